// The speed button's unskinned look: the class library's faces for the
// button and its arrow zone, the divider's sunken line, caption and glyph.
#include "skin/controls/sSpeedButton.h"

#include "classlib/controls/Themes.h"
#include "skin/core/sVclUtils.h"

namespace {

// The window the theme's data is opened for: the parent's (a speed button
// has none of its own).
HWND ThemeWindow(TControl* Button)
{
    // Gives nullptr when the button has no parent or the parent's window is not created yet, and
    // DrawElement then gets that nullptr as its window.
    TWinControl* p = Button->Parent();
    return p && p->HandleAllocated() ? p->Handle() : nullptr;
}

} // namespace

// Returns whether the themed face was drawn; with themes off it returns false at once, and
// StdPaintFace then paints the classic face itself.
bool TsSpeedButton::StdPaintThemedFace(HDC DC, const TRect& R, bool Pressed, bool Hot)
{
    if (!ThemesEnabled())
        return false;
    const bool disabled = ButtonState() == bsDisabled;
    // Flat buttons are the tool bar's buttons, the others push buttons.
    if (Flat()) {
        // Disabled wins over pressed and pressed wins over hot, so a disabled button under the
        // mouse still gets ttbDisabled.
        const int state = disabled ? ttbDisabled : Pressed ? ttbPressed : Hot ? ttbHot : ttbNormal;
        return ThemeServices()->DrawElement(ThemeWindow(this), DC, L"TOOLBAR", ttbButtonPart, state, R);
    }
    const int state = disabled  ? tbPushButtonDisabled
                      : Pressed ? tbPushButtonPressed
                      : Hot     ? tbPushButtonHot
                                : tbPushButtonNormal;
    // DrawElement's result is passed on, so a theme that fails to draw also lets the classic face
    // be painted.
    return ThemeServices()->DrawElement(ThemeWindow(this), DC, L"BUTTON", tbPushButtonPart, state, R);
}

// Paints one face rectangle; StdPaint calls it once for the button part and again for the
// drop-down arrow zone with that zone's own pressed flag.
void TsSpeedButton::StdPaintFace(HDC DC, const TRect& R, bool Pressed, bool Hot)
{
    if (StdPaintThemedFace(DC, R, Pressed, Hot))
        return;
    RECT r{R.left, R.top, R.right, R.bottom};
    const TButtonState s = ButtonState();
    if (Flat()) {
        // A transparent flat button keeps what lies behind it, so neither the fill nor the edge's
        // BF_MIDDLE paints its interior.
        if (!Transparent()) {
            GdiObject<HBRUSH> face(::CreateSolidBrush(ColorToRGB(Color())));
            ::FillRect(DC, &r, face.Get());
        }
        // A flat face gets a sunken edge when pressed and a raised one when hot or at design time;
        // a normal flat button at run time gets no edge.
        if (Pressed)
            ::DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT | (Transparent() ? 0 : BF_MIDDLE));
        else if (Hot || Designing())
            ::DrawEdge(DC, &r, BDR_RAISEDINNER, BF_RECT | (Transparent() ? 0 : BF_MIDDLE));
        return;
    }
    ::DrawFrameControl(DC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (Pressed ? DFCS_PUSHED : 0));
    // s comes from ButtonState, not from Pressed, so the arrow zone of a held-down drop-down
    // button gets the pattern too.
    if (s == bsExclusive) {
        // The held-down face: the dotted pattern of face and highlight.
        static const WORD pattern[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        GdiObject<HBITMAP> bits(::CreateBitmap(8, 8, 1, 1, pattern));
        GdiObject<HBRUSH> brush(::CreatePatternBrush(bits.Get()));
        // A monochrome pattern brush takes its two colours from the DC's text and background
        // colours, so both are set before the fill and restored after it.
        const COLORREF oldText = ::SetTextColor(DC, ColorToRGB(clBtnFace));
        const COLORREF oldBk = ::SetBkColor(DC, ColorToRGB(clBtnHighlight));
        ::FillRect(DC, &r, brush.Get());
        ::SetTextColor(DC, oldText);
        ::SetBkColor(DC, oldBk);
    }
}

// x is half the width less one: for a 10-pixel button x is 4, the themed separator covers 4 to 8
// and the classic sunken line covers 4 to 6.
void TsSpeedButton::StdPaintDivider(HDC DC)
{
    // Themed: the tool bar's separator, 4 pixels wide, over the parent's
    // picture that lies behind the button already.
    const int x = ClientWidth() / 2 - 1;
    if (ThemesEnabled() && ThemeServices()->DrawElement(ThemeWindow(this), DC, L"TOOLBAR", ttbSeparatorPart,
                                                         ttbNormal, TRect(x, 0, x + 4, ClientHeight())))
        return;
    RECT r{x, 0, x + 2, ClientHeight()};
    ::DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT);
}

void TsSpeedButton::StdPaint(bool Full)
{
    // FState is brought in line with Enabled before painting: a disabled button drops any drag,
    // and a re-enabled one goes back to bsExclusive when it is down in a group, else to bsUp.
    if (!Enabled()) {
        FState = bsDisabled;
        FDragging = false;
    } else if (FState == bsDisabled) {
        FState = Down() && GroupIndex() != 0 ? bsExclusive : bsUp;
    }
    TCanvas* c = Canvas();
    c->Font()->Assign(Font());
    HDC dc = c->Handle();
    // A separator paints nothing at all, no caption and no glyph; the font has been assigned
    // already.
    if (FButtonStyle == tbsSeparator)
        return;
    if (FButtonStyle == tbsDivider) {
        StdPaintDivider(dc);
        return;
    }
    const TButtonState s = ButtonState();
    const bool pressed = s == bsDown || s == bsExclusive;
    const bool hot = FMouseInControl && s != bsDisabled;
    if (Full) {
        // The face stops ArrowWidth() short of the right edge, so in the drop-down style the last
        // 16 pixels are left to the arrow zone.
        StdPaintFace(dc, TRect(0, 0, Width() - ArrowWidth(), Height()), pressed, hot);
        if (FButtonStyle == tbsDropDown) {
            const bool zonePressed = pressed || DroppedDown;
            const TRect zone(Width() - sArrowZoneWidth, 0, Width(), Height());
            StdPaintFace(dc, zone, zonePressed, hot);
            // The arrow is a 5-pixel triangle centred in the zone: with the zone 16 wide x0 is the
            // zone's left plus 5, and with Height 22 y0 is 8; both move one pixel when the zone is
            // pressed, like the pushed face.
            const int x0 = zone.left + (sArrowZoneWidth - 5) / 2 + (zonePressed ? 1 : 0);
            const int y0 = (Height() - 5) / 2 + (zonePressed ? 1 : 0);
            const POINT pts[3] = {{x0, y0}, {x0 + 5, y0}, {x0 + 2, y0 + 5}};
            GdiObject<HBRUSH> brush(::CreateSolidBrush(ColorToRGB(clBtnText)));
            GdiObject<HPEN> pen(::CreatePen(PS_SOLID, 1, ColorToRGB(clBtnText)));
            SelectedObject b(dc, brush.Get()), p(dc, pen.Get());
            ::Polygon(dc, pts, 3);
        }
    }
    // Caption and glyph are drawn after the faces so that they lie on top, and they are drawn even
    // when Full is false.
    DrawCaption();
    DrawGlyph();
}
