// Drawing popup items on their popup's background and the items of a main
// menu's bar.  Each item is composed in a small bitmap and copied to the
// menu's canvas at once.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "classlib/controls/Forms.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sConst.h"
#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/forms/sSkinMenus.h"
#include "skin/forms/sSkinProvider.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"

namespace {

constexpr int PopupFrame = 3;  // the popup frame, pixels on each side

// Returns the font set in CustomMenuFont when there is one, else the screen's menu font;
// DrawSystemLineItem takes its bar captions' font from here.
TFont* MenuFont()
{
    return CustomMenuFont ? CustomMenuFont : Screen->MenuFont();
}

// Copies a W by H block from Src at (SX, SY) to Dst at (X, Y); a zero or negative size copies
// nothing, so callers can pass computed sizes without checking them first.
void Copy(HDC Dst, int X, int Y, int W, int H, TBitmap* Src, int SX, int SY)
{
    if (W > 0 && H > 0)
        ::BitBlt(Dst, X, Y, W, H, Src->Canvas()->Handle(), SX, SY, SRCCOPY);
}

// The first or last visible item of its parent.
bool IsEdgeItem(TMenuItem* Item, bool First)
{
    // An item without a parent counts as both first and last, so PaintFrameStrips then copies both
    // the top and the bottom strip for it.
    TMenuItem* parent = Item->Parent();
    if (!parent)
        return true;
    const int n = parent->Count();
    // Scans from the front when First is set, else from the back, and stops at the first visible
    // item, so hidden items at either end are skipped. If no item is visible the result is false.
    for (int k = 0; k < n; ++k) {
        TMenuItem* it = parent->Items(First ? k : n - 1 - k);
        if (it->Visible())
            return it == Item;
    }
    return false;
}

UnicodeString FirstDashWord(const UnicodeString& Caption)
{
    // Leading dashes are skipped and the word ends at the next dash, e.g. "--Tools-x" gives start
    // 2 and end 7, so "Tools"; a caption made only of dashes, or an empty one, gives an empty
    // string.
    const size_t start = Caption.find_first_not_of(L'-');
    if (start == UnicodeString::npos)
        return UnicodeString();
    const size_t end = Caption.find(L'-', start);
    return Caption.substr(start, end == UnicodeString::npos ? UnicodeString::npos : end - start);
}

// Text in the section's colours (hot or normal).
void WriteText(TCanvas* Canvas, const UnicodeString& Text, TRect R, UINT Flags, TsSkinManager* sm, int Section,
               bool Hot, bool Enabled = true)
{
    // Enabled is passed through to kvWriteTextEx together with the section and hot state, which
    // pick the colours.
    kvWriteTextEx(Canvas, Text.c_str(), Enabled, R, Flags, Section, Hot, sm);
}

// Relative luminance of a colour, 0 (black) to 1 (white).
double Luminance(TColor Color)
{
    const auto channel = [](uint32_t V) {
        // Each 8-bit channel is scaled to 0..1 and linearised: small values are divided by 12.92
        // and larger ones go through the 2.4 power curve.
        const double c = double(V & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto rgb = uint32_t(ColorToRGB(Color));
    // ColorToRGB gives red in the low byte, green in the next and blue in the third, so the shifts
    // pick the channels weighted 0.2126, 0.7152 and 0.0722. White gives 1 and black 0.
    return 0.2126 * channel(rgb) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb >> 16);
}

// Contrast ratio of two colours, 1 to 21.
double Contrast(TColor A, TColor B)
{
    const double a = Luminance(A), b = Luminance(B);
    // The brighter luminance is always the numerator, so the order of A and B does not matter.
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21, and equal colours give 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Text at this contrast against its background reads comfortably.
constexpr double ReadableContrast = 4.5;

// The first candidate that reads on Back (the skin's key colour, a lookup's
// "none", is never one); black or white, whichever reads better, when none
// does.
TColor FirstReadableColor(TColor Back, std::initializer_list<TColor> Candidates)
{
    // Candidates are tried in the order given. A candidate equal to kvKeyColor, which
    // LineCaptionColor's lookup returns for a missing section, is skipped whatever its contrast.
    for (TColor c : Candidates)
        if (ColorToRGB(c) != kvKeyColor && Contrast(c, Back) >= ReadableContrast)
            return ColorToRGB(c);
    // When no candidate reaches 4.5, black or white is chosen by contrast against Back; on a tie
    // black wins.
    return Contrast(clBlack, Back) >= Contrast(clWhite, Back) ? clBlack : clWhite;
}

// The mean colour of a 24-bit bitmap.
TColor MeanColor(TBitmap* Bmp)
{
    const TBitmapRows rows = Bmp->Rows();
    // An empty bitmap, or one with fewer than three bytes per pixel, gives white rather than
    // dividing by a zero pixel count.
    if (rows.Empty() || rows.BytesPerPixel < 3)
        return clWhite;
    uint64_t sum[3] = {};
    for (int y = 0; y < rows.Height; ++y)
        for (int x = 0; x < rows.Width; ++x) {
            const uint8_t* p = rows.Pixel(x, y);
            // The three bytes of each pixel are summed separately in 64-bit totals, so even large
            // bitmaps cannot overflow.
            for (int i = 0; i < 3; ++i)
                sum[i] += p[i];
        }
    const uint64_t n = uint64_t(rows.Width) * uint64_t(rows.Height);
    // The bytes are stored blue, green, red, so sum[2] becomes the red argument of RGB. Each mean
    // is an integer division, truncated toward zero.
    return TColor(RGB(sum[2] / n, sum[1] / n, sum[0] / n));
}

// A bar caption's colour in a skin without a section for the menu line:
// the first of the menus' and the skin's text colours that reads on the
// item's background.
TColor LineCaptionColor(TsSkinManager* Sm, TColor Back, bool Hot)
{
    // Looks up a section's normal or hot font colour; a section the skin lacks yields kvKeyColor,
    // which FirstReadableColor then passes over.
    const auto font = [Sm](const wchar_t* Section, bool HotFont) {
        const int i = Sm->GetSkinIndex(Section);
        if (!Sm->IsValidSkinIndex(i))
            return kvKeyColor;
        const TsGeneralData& gd = Sm->gd[std::size_t(i)];
        return HotFont ? gd.HotFontColor[1] : gd.FontColor[1];
    };
    const TColor global = Sm->GetGlobalFontColor();
    // A hot item prefers the menu item's hot colour, then its normal colour, then the main menu's,
    // then the skin's global font colour. A normal item starts with the main menu's colour and
    // never uses a hot one.
    if (Hot)
        return FirstReadableColor(Back, {font(s_MenuItem, true), font(s_MenuItem, false), font(s_MainMenu, false),
                                         global});
    return FirstReadableColor(Back, {font(s_MainMenu, false), font(s_MenuItem, false), global});
}

// The image list of the item's glyph, nullptr when it has none.
TCustomImageList* ImagesOf(TMenuItem* Item)
{
    // Submenu images of the parent item take precedence over the image list of the whole menu.
    if (Item->Parent() && Item->Parent()->SubMenuImages())
        return Item->Parent()->SubMenuImages();
    TMenu* menu = Item->GetParentMenu();
    return menu ? menu->Images() : nullptr;
}

bool HasImage(TMenuItem* Item)
{
    // An item counts as having an image only when some image list applies and its ImageIndex is
    // not negative; sAdvancedDrawItem then draws no check mark for it.
    return ImagesOf(Item) && Item->ImageIndex() >= 0;
}

const wchar_t* SysMenuGlyph(intptr_t Tag)
{
    // Maps the four system commands to single characters that PaintGlyph draws in the Webdings
    // font; any other tag gets nullptr and no glyph.
    switch (Tag) {
    case SC_MINIMIZE:
        return L"0";
    case SC_MAXIMIZE:
        return L"1";
    case SC_CLOSE:
        return L"r";
    case SC_RESTORE:
        return L"2";
    default:
        return nullptr;
    }
}

// The context of a whole window, frame included.
struct TWholeWindowDC {
    HWND Wnd;
    HDC DC;
    // GetWindowDC covers the whole window, non-client frame included, which PaintFrameStrips needs
    // to reach the popup's border.
    explicit TWholeWindowDC(HWND W) : Wnd(W), DC(::GetWindowDC(W)) {}
    ~TWholeWindowDC()
    {
        // A failed GetWindowDC leaves DC null, and then nothing is released.
        if (DC)
            ::ReleaseDC(Wnd, DC);
    }
    // Copying is deleted so that exactly one object releases the context.
    TWholeWindowDC(const TWholeWindowDC&) = delete;
    TWholeWindowDC& operator=(const TWholeWindowDC&) = delete;
};

// The drop-down button whose menu is drawing gets the hints it held back
// (the hints are no longer stored) and is told, once.
void ReleaseTempControl()
{
    TControl* button = TempControl;
    if (!button)
        return;
    // The hints are given back before the button is told the menu is shown.
    GiveBackHints();
    SendAMessage(button, SMC_DROPDOWN_MENU_SHOWN);
    // Clearing TempControl makes any later drawn item return early, so the button is told only
    // once.
    TempControl = nullptr;
}

// The menu reads right to left when the control that owns it does.
bool RightToLeft(TMenuItem* Item)
{
    TMenu* menu = Item ? Item->GetParentMenu() : nullptr;
    // The owner chain is walked upward from the menu's owner, and the first TControl found
    // decides; a chain with no control, or a null item or menu, reads left to right.
    for (TComponent* c = menu ? menu->Owner() : nullptr; c; c = c->Owner())
        if (auto* control = dynamic_cast<TControl*>(c))
            return control->UseRightToLeftAlignment();
    return false;
}

UINT AlignmentFlag(TAlignment A)
{
    // Any alignment other than right or centre maps to DT_LEFT.
    return A == taRightJustify ? DT_RIGHT : A == taCenter ? DT_CENTER : DT_LEFT;
}

} // namespace

// Copies the frame of the cached popup background onto the window's frame beside one item. The top
// strip goes only with the first visible item and the bottom strip only with the last, while the
// side strips cover just the item's rows.
void TsSkinableMenus::PaintFrameStrips(HWND Wnd, TBitmap* Bmp, TMenuItem* Item, const TRect& ARect, int Extra)
{
    TWholeWindowDC windowDC(Wnd);
    HDC dc = windowDC.DC;
    if (!dc)
        return;
    const int bw = FBorderWidth, h = ARect.Height();
    if (IsEdgeItem(Item, true))
        Copy(dc, 0, 0, Bmp->Width(), bw, Bmp, 0, 0);
    if (IsEdgeItem(Item, false))
        Copy(dc, 0, Bmp->Height() - bw, Bmp->Width(), bw, Bmp, 0, Bmp->Height() - bw);
    // The left strip also covers the wider of the frame and the skin border plus the extra line's
    // width, so the extra line shows next to every row.
    const int left = std::max(bw, GetSkinBorderWidth()) + Extra;
    // Item rectangles are in client coordinates, so rows are shifted down by the border width;
    // e.g. with bw 3 and an item at top 20, height 18, rows 23 to 40 are copied.
    Copy(dc, 0, bw + ARect.top, left, h, Bmp, 0, bw + ARect.top);
    Copy(dc, Bmp->Width() - bw, bw + ARect.top, bw, h, Bmp, Bmp->Width() - bw, bw + ARect.top);
}

void TsSkinableMenus::AskForPopupWindow(TMenuItem* Item)
{
    if (!Application || !Application->Handle())
        return;
    MSG pending;
    // PM_NOREMOVE only looks: a request is posted only when no message from WM_KV_MENUITEM_DRAWN
    // to WM_KV_MENUWINDOW is already waiting, so repeated draws queue at most one. The item
    // pointer travels in lParam.
    if (!::PeekMessageW(&pending, Application->Handle(), WM_KV_MENUITEM_DRAWN, WM_KV_MENUWINDOW, PM_NOREMOVE))
        ::PostMessageW(Application->Handle(), WM_KV_MENUITEM_DRAWN, 0, reinterpret_cast<LPARAM>(Item));
}

void TsSkinableMenus::sAdvancedDrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    TsSkinManager* sm = Manager();
    if (!item || !sm || !sm->Active())
        return;
    // A popup with column breaks gets fc 0, which zeroes the extra line's offset for all its
    // items.
    const int fc = Breaked(item) ? 0 : 1;
    ReleaseTempControl();
    // Only on NT is the popup window found from the canvas's DC; otherwise wnd stays null and the
    // size is estimated below.
    HWND wnd = IsNT ? ::WindowFromDC(ACanvas->Handle()) : nullptr;
    RECT wr{};
    if (!wnd || !::GetWindowRect(wnd, &wr)) {
        // Without a window rectangle, the popup's size is taken from the parent's width and height
        // plus a frame width on each side.
        wr = RECT{0, 0, ParentWidth(ACanvas, item) + 2 * FBorderWidth, ParentHeight(ACanvas, item) + 2 * FBorderWidth};
    }
    // GetMenuInfo builds and caches the background on the first item drawn in a popup and returns
    // the cached entry afterwards.
    const TkvMenuInfo mi = GetMenuInfo(item, wr.right - wr.left, wr.bottom - wr.top, wnd);
    TBitmap* bmp = mi.Bmp;
    const int extra = ExtraWidth(mi) * fc;
    // Frame strips need both the window and the background. Without a window, the application is
    // asked to find the popup instead.
    if (wnd && bmp)
        PaintFrameStrips(wnd, bmp, item, ARect, extra);
    else if (!wnd)
        AskForPopupWindow(item);

    // Dividers and caption items have their own painters and return here, before the column
    // filling that normal items get.
    if (item->IsLine()) {
        PaintDivider(ACanvas, ARect, bmp, mi);
        return;
    }
    if (IsDivText(item)) {
        PaintCaption(ACanvas, ARect, item, bmp, mi);
        return;
    }
    CurrentItemType = smNormal;
    // Without a cached background nothing is drawn for a normal item, not even its text.
    if (!bmp)
        return;
    FillColumns(ACanvas, ARect, item, bmp);
    const int w = ARect.Width() - extra, h = ARect.Height();
    if (w <= 0 || h <= 0)
        return;
    // The item is composed off screen in this order: background, check mark, glyph, text, the
    // user's handler, then the disabled blend. It reaches the menu in a single copy.
    auto b = std::make_unique<TBitmap>(w, h, pf24bit);
    const bool hot = item->Enabled() && (State.Contains(odSelected) || State.Contains(odHotLight));
    PaintItemBackground(b.get(), bmp, ARect, extra, item->Enabled() && State.Contains(odSelected));
    // The check mark is drawn only for items without a bitmap or image; a checked item that has
    // one gets a pressed frame behind its glyph in PaintGlyph instead.
    if (State.Contains(odChecked) && !item->HasBitmap() && !HasImage(item))
        PaintCheckMark(b.get(), item, item->Enabled() && State.Contains(odSelected));
    const int glyphWidth = PaintGlyph(b.get(), item, ARect, hot, State.Contains(odChecked));
    PaintItemText(b.get(), item, State, glyphWidth, hot);
    if (OnDrawItem.Assigned())
        OnDrawItem(item, b->Canvas(), TRect(0, 0, b->Width(), b->Height()), State, CurrentItemType);
    if (!item->Enabled()) {
        TRect src = ARect;
        ::OffsetRect(&src, extra + FBorderWidth, FBorderWidth);
        BlendTransRectangle(b.get(), 0, 0, bmp, src, 0.4, TsColor(sFuchsia));
    }
    // The item is placed right of the extra line, at ARect.left plus extra, with the width already
    // reduced by extra.
    Copy(ACanvas->Handle(), extra + ARect.left, ARect.top, w, h, b.get(), 0, 0);
    // The extra line reaches the client area through the popup's first item.
    if (item == GetFirstItem(item) && ExtraWidth(mi) > 0 && (!IsNT || !OldWindows()))
        Copy(ACanvas->Handle(), 0, 0, ExtraWidth(mi) * fc + PopupFrame, bmp->Height(), bmp, PopupFrame, PopupFrame);
}

void TsSkinableMenus::FillColumns(TCanvas* ACanvas, const TRect& ARect, TMenuItem* Item, TBitmap* Bmp)
{
    // Without a parent, idx is -1 and both flags below are false, so only the break strip can be
    // copied.
    TMenuItem* parent = Item->Parent();
    const int idx = parent ? parent->IndexOf(Item) : -1;
    const bool nextBreaks = parent && idx + 1 < parent->Count() && parent->Items(idx + 1)->Break() != mbNone;
    const bool last = parent && idx == parent->Count() - 1;
    const int inner = Bmp->Height() - 2 * PopupFrame;
    HDC dc = ACanvas->Handle();
    // Before a column break, or after the last item when the background reaches lower, the space
    // from the item's bottom down to the inner height is filled from the background. The inner
    // height is the bitmap height less the frame on both sides.
    if (nextBreaks || (last && inner > ARect.bottom))
        Copy(dc, ARect.left, ARect.bottom, ARect.Width(), inner - ARect.bottom, Bmp, ARect.left + PopupFrame,
             ARect.bottom + PopupFrame);
    // An item that starts a new column also gets a 4-pixel strip of the background just left of
    // it, full inner height, covering the gap between columns.
    if (Item->Break() != mbNone)
        Copy(dc, ARect.left - 4, ARect.top, 4, inner, Bmp, ARect.left - 1, ARect.top + PopupFrame);
}

void TsSkinableMenus::PaintItemBackground(TBitmap* B, TBitmap* Bmp, const TRect& ARect, int Extra, bool Selected)
{
    // The cached background includes the popup frame and the extra line, so the item's area in it
    // is offset by PopupFrame and Extra.
    Copy(B->Canvas()->Handle(), 0, 0, B->Width(), B->Height(), Bmp, Extra + ARect.left + PopupFrame,
         ARect.top + PopupFrame);
    TsSkinManager* sm = Manager();
    const int section = sm->GetSkinIndex(L"MENUITEM");
    // Without a MENUITEM section only the background copy remains. State 1 is painted for a
    // selected item and 0 otherwise.
    if (sm->IsValidSkinIndex(section))
        PaintItem(section, L"MENUITEM", MakeCacheInfo(Bmp, Extra + ARect.left + PopupFrame, ARect.top + PopupFrame),
                  true, Selected ? 1 : 0, TRect(0, 0, B->Width(), B->Height()), TPoint{0, 0}, B, sm);
}

void TsSkinableMenus::PaintCheckMark(TBitmap* B, TMenuItem* Item, bool Hot)
{
    TsSkinManager* sm = Manager();
    const int info = sm->GetSkinIndex(L"GLOBALINFO");
    // Radio items ask for the radio mark and others for the check mark; when the chosen mask is
    // missing the box mark is used, and with neither nothing is drawn.
    int mask = sm->GetMaskIndex(info, L"GLOBALINFO", Item->RadioItem() ? L"RADIOCHECKED" : L"CHECK");
    if (!sm->IsValidImgIndex(mask))
        mask = sm->GetMaskIndex(info, L"GLOBALINFO", L"BOXCHECKED");
    if (!sm->IsValidImgIndex(mask))
        return;
    const TSize size = sm->MaskSize(mask);
    // The mark sits FMargin from the left and is centred vertically on the mask's height.
    DrawSkinGlyph(B, TPoint{FMargin, (B->Height() - size.cy) / 2}, Hot ? 1 : 0, 1, sm->ma[mask], MakeCacheInfo(B));
}

int TsSkinableMenus::PaintGlyph(TBitmap* B, TMenuItem* Item, const TRect& ARect, bool Hot, bool Checked)
{
    // The returned width comes from GlyphSize and is the same whether a bitmap, an image, a system
    // glyph or nothing is drawn, so text lines up across items.
    const TSize size = GlyphSize(Item, false);
    TMenu* menu = Item->GetParentMenu();
    TCustomImageList* images = ImagesOf(Item);
    const bool rtl = RightToLeft(Item);
    // Right to left, the glyph sits as far from the right edge as it would from the left.
    auto left = [&](int Top, int Width) { return rtl ? B->Width() - Top - Width : Top; };
    if (Item->HasBitmap()) {
        TBitmap* g = Item->Bitmap();
        const int top = (B->Height() - g->Height()) / 2;
        const TRect r = Bounds(left(top, g->Width()), top, g->Width(), g->Height());
        if (Checked)
            PaintPressedFrame(B, r);
        // Bitmaps with 32 bits per pixel are copied through their alpha mask; other formats are
        // drawn directly.
        if (g->PixelFormat() == pf32bit)
            CopyByMask(r, TRect(0, 0, g->Width(), g->Height()), B, g, EmptyCI, false);
        else
            B->Canvas()->Draw(r.left, r.top, g);
    } else if (images && Item->ImageIndex() >= 0) {
        const int top = (B->Height() - images->Height()) / 2;
        const TRect r = Bounds(left(top, images->Width()), top, images->Width(), images->Height());
        if (Checked)
            PaintPressedFrame(B, r);
        images->Draw(B->Canvas(), r.left, r.top, Item->ImageIndex(), true);
    } else if (menu && menu->Name() == L"SysMenu") {
        if (const wchar_t* glyph = SysMenuGlyph(Item->Tag())) {
            TCanvas* c = B->Canvas();
            c->Font()->SetName(L"Webdings");
            c->Font()->SetStyle({});
            c->Font()->SetSize(10);
            const int th = c->TextHeight(glyph);
            const int top = (B->Height() - th) / 2;
            // The glyph cell is the text height plus 10 pixels wide and starts 4 pixels from the
            // near edge.
            const int x = left(4, th + 10);
            WriteText(c, glyph, TRect(x, top, x + th + 10, top + th), 0, Manager(),
                      Manager()->GetSkinIndex(L"MENUITEM"), Hot);
        }
    }
    return size.cx;
}

// A checked item's glyph stands on a pressed small speed button.
void TsSkinableMenus::PaintPressedFrame(TBitmap* B, TRect Glyph)
{
    TsSkinManager* sm = Manager();
    const int section = sm->GetSkinIndex(L"SPEEDBUTTON_SMALL");
    if (!sm->IsValidSkinIndex(section))
        return;
    ::InflateRect(&Glyph, 1, 1);
    PaintItem(section, L"SPEEDBUTTON_SMALL", MakeCacheInfo(B), true, 2, Glyph, Glyph.TopLeft(), B, sm);
}

void TsSkinableMenus::PaintItemText(TBitmap* B, TMenuItem* Item, TOwnerDrawState State, int GlyphWidth, bool Hot)
{
    TCanvas* c = B->Canvas();
    // The canvas font is set up by UseMenuFont; default items are drawn in bold.
    UseMenuFont(c, Item);
    if (State.Contains(odDefault))
        c->Font()->SetStyle(c->Font()->Style() + fsBold);
    const int section = Manager()->GetSkinIndex(L"MENUITEM");
    const bool rtl = RightToLeft(Item);
    // The text starts after the glyph column, both margins and the spacing; right to left, the
    // same indent is kept at the right edge instead.
    const int indent = GlyphWidth + 2 * FMargin + FSpacing;
    TRect r = rtl ? TRect(0, 0, B->Width() - indent, B->Height()) : TRect(indent, 0, B->Width(), B->Height());
    UnicodeString caption = Item->Caption();
    UINT align = AlignmentFlag(FAlignment);
    // A caption that starts with a backspace is right-aligned.
    if (!caption.empty() && caption.front() == L'\b') {
        // The backspace is removed, six spaces are added to keep the right-aligned text off the
        // edge, and DT_RIGHT replaces the configured alignment.
        caption = caption.substr(1) + L"      ";
        align = DT_RIGHT;
    }
    UINT flags = align | DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP;
    // Right to left, the text is always right-aligned, whatever FAlignment says.
    if (rtl)
        flags = (flags & ~(DT_LEFT | DT_CENTER)) | DT_RIGHT;
    if (State.Contains(odNoAccel))
        flags |= DT_HIDEPREFIX;
    WriteText(c, caption, r, flags, Manager(), section, Hot);
    const UnicodeString shortcut = ShortCutToText(Item->ShortCut());
    if (!shortcut.empty()) {
        // DT_CALCRECT only measures, so the shortcut's width can be known before it is placed.
        RECT calc{0, 0, 1, 0};
        ::DrawTextW(c->Handle(), shortcut.c_str(), static_cast<int>(shortcut.size()), &calc,
                    DT_CALCRECT | DT_EXPANDTABS | DT_SINGLELINE);
        const int sw = calc.right - calc.left;
        // The shortcut sits 8 pixels from the right edge, or 6 from the left when right to left.
        const int x = rtl ? 6 : B->Width() - sw - 8;
        WriteText(c, shortcut, TRect(x, 0, x + sw, B->Height()), DT_SINGLELINE | DT_VCENTER, Manager(), section, Hot);
    }
}

void TsSkinableMenus::PaintDivider(TCanvas* Canvas, const TRect& ARect, TBitmap* Bmp, const TkvMenuInfo& mi)
{
    TsSkinManager* sm = Manager();
    const int mask = sm->GetMaskIndex(sm->GetSkinIndex(L"DIVIDERV"), L"DIVIDERV", L"BORDERSMASK");
    const int w = ARect.Width(), h = ARect.Height();
    // Without a DIVIDERV mask, or with an empty rectangle, a plain gray and white rectangle is
    // drawn instead.
    if (!sm->IsValidImgIndex(mask) || w <= 0 || h <= 0) {
        TRect r = ARect;
        int width = 1;
        DrawRectangleOnDC(Canvas->Handle(), r, clGray, clWhite, width);
        return;
    }
    TBitmap b(w, h, pf24bit);
    if (Bmp)
        Copy(b.Canvas()->Handle(), 0, 0, w, h, Bmp, ARect.left + PopupFrame, ARect.top + PopupFrame);
    const int extra = ExtraWidth(mi);
    int left = extra + FMargin + FSpacing;
    // The divider starts after the margin and spacing but never inside the glyph column; e.g.
    // extra 0, margin 2, spacing 4 and a glyph column of 26 give 6, which is raised to 28.
    if (left < extra + GlyphColumnWidth)
        left = extra + GlyphColumnWidth + 2;
    DrawSkinRect(&b, TRect(left, 0, w - FMargin, h), true, MakeCacheInfo(&b), sm->ma[mask], 0, true, sm);
    Copy(Canvas->Handle(), ARect.left, ARect.top, w, h, &b, 0, 0);
}

void TsSkinableMenus::PaintCaption(TCanvas* Canvas, const TRect& ARect, TMenuItem* Item, TBitmap* Bmp,
                                   const TkvMenuInfo& mi)
{
    // CurrentItemType is set before the size check, so the handler's type is smCaption even for an
    // empty rectangle.
    CurrentItemType = smCaption;
    const int w = ARect.Width(), h = ARect.Height();
    if (w <= 0 || h <= 0)
        return;
    auto b = std::make_unique<TBitmap>(w, h, pf24bit);
    if (Bmp)
        Copy(b->Canvas()->Handle(), 0, 0, w, h, Bmp, ARect.left + PopupFrame, ARect.top + PopupFrame);
    const int extra = ExtraWidth(mi);
    const int toolbar = Manager()->GetSkinIndex(L"TOOLBAR");
    // The TOOLBAR band is inset one pixel on each side and starts past the extra line, so it is
    // painted only when that inset rectangle is not empty.
    if (Manager()->IsValidSkinIndex(toolbar) && w - 1 > extra + 1 && h > 2)
        PaintItem(toolbar, L"TOOLBAR", MakeCacheInfo(Bmp ? Bmp : b.get(), extra + ARect.left + PopupFrame,
                                                     ARect.top + PopupFrame),
                  true, 0, TRect(extra + 1, 1, w - 1, h - 1), TPoint{0, 0}, b.get(), Manager());
    TCanvas* c = b->Canvas();
    c->SetFont(FCaptionFont);
    // Only the first dash-delimited word of the caption is shown, centred right of the extra line,
    // with prefixes hidden.
    WriteText(c, FirstDashWord(Item->Caption()), TRect(ExtraWidth(mi), 0, w, h),
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_HIDEPREFIX, Manager(), Manager()->GetSkinIndex(L"TOOLBAR"),
              false);
    Copy(Canvas->Handle(), ARect.left, ARect.top, w, h, b.get(), 0, 0);
}

// The provider whose menu line the bar item belongs to: the MDI main
// form's, else the one of the menu's window; nullptr when none keeps an image.
TsSkinProvider* LineProvider(TMenuItem* Item)
{
    // The MDI main form's provider is tried first; the menu's window is looked up only when there
    // is none.
    TsSkinProvider* sp = MDISkinProvider.Get();
    if (!sp) {
        TMenu* menu = Item->GetParentMenu();
        if (menu && menu->WindowHandle())
            if (TsProviderSeam* seam = ProviderOf(menu->WindowHandle()))
                sp = dynamic_cast<TsSkinProvider*>(seam->ProviderComponent());
    }
    // A provider is returned only when it has a window image and a non-empty menu line image,
    // which sAdvancedDrawLineItem copies from.
    return sp && sp->SkinData()->CacheBmp() && sp->MenuLineBmp && !sp->MenuLineBmp->Empty() ? sp : nullptr;
}

// Without a provider's menu line, the bar item is drawn in the system's
// menu colours, so that the bar stays readable.
void TsSkinableMenus::DrawSystemLineItem(TMenuItem* Item, TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State)
{
    const bool hot = Item->Enabled() && (State.Contains(odSelected) || State.Contains(odHotLight));
    HDC dc = ACanvas->Handle();
    ::FillRect(dc, &ARect, ::GetSysColorBrush(hot ? COLOR_HIGHLIGHT : COLOR_MENU));
    ACanvas->SetFont(MenuFont());
    if (State.Contains(odDefault))
        ACanvas->Font()->SetStyle(ACanvas->Font()->Style() + fsBold);
    dc = ACanvas->Handle();
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(!Item->Enabled() ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP;
    if (State.Contains(odNoAccel))
        flags |= DT_HIDEPREFIX;
    RECT r = ARect;
    const UnicodeString caption = Item->Caption();
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r, flags);
    // The handler gets the same canvas and rectangle that were drawn on, with the type smTopLine.
    if (OnDrawItem.Assigned())
        OnDrawItem(Item, ACanvas, ARect, State, smTopLine);
}

// A bar item drawn on the provider's menu line: into its window image
// while the provider paints it, or onto the window when the system draws
// the item (ARect in window coordinates then).
void TsSkinableMenus::sAdvancedDrawLineItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    TsSkinManager* sm = Manager();
    if (!item || !sm)
        return;
    TsSkinProvider* sp = LineProvider(item);
    const int w = ARect.Width(), h = ARect.Height();
    // Without a usable provider the item is drawn in system colours, even if the rectangle is
    // empty.
    if (!sp) {
        DrawSystemLineItem(item, ACanvas, ARect, State);
        return;
    }
    if (w <= 0 || h <= 0)
        return;
    TBitmap* line = sp->MenuLineBmp.get();
    TBitmap* cache = sp->SkinData()->CacheBmp();
    // The item's place in the image, then in the menu line.
    TPoint inImage = ARect.TopLeft();
    // When drawing onto the window rather than into the provider's image, ARect is in window
    // coordinates and the image origin is added.
    if (ACanvas->Handle() != cache->Canvas()->Handle()) {
        const TPoint origin = sp->Frame().ImageOrigin();
        inImage = TPoint(inImage.x + origin.x, inImage.y + origin.y);
    }
    // The place in the image less the menu line's origin gives the place in the line image; e.g.
    // ARect.left 40 plus origin 4 is 44, and less a line origin of 4 gives x 40.
    const int x = inImage.x - sp->MenuLineOrigin.x, y = inImage.y - sp->MenuLineOrigin.y;
    TBitmap b(w, h, pf24bit);
    ::BitBlt(b.Canvas()->Handle(), 0, 0, w, h, line->Canvas()->Handle(), x, y, SRCCOPY);
    const bool hot = item->Enabled() && (State.Contains(odSelected) || State.Contains(odHotLight));
    const int section = sm->GetSkinIndex(L"MENUITEM");
    if (sm->IsValidSkinIndex(section))
        PaintItem(section, L"MENUITEM", MakeCacheInfo(line, x, y), true,
                  (item->Enabled() && State.Contains(odSelected)) || State.Contains(odHotLight) ? 1 : 0,
                  TRect(0, 0, w, h), TPoint{0, 0}, &b, sm);
    // The captions take the colours of the section the line was painted
    // with; without one, a colour that reads on what they are written on.
    const int lineSection = sp->MenuLineSkinIndex();
    const bool ownColors = sm->IsValidSkinIndex(lineSection);
    // The mean colour of the item as painted so far is computed only when the line has no section,
    // for LineCaptionColor to test contrast against.
    const TColor back = ownColors ? clNone : MeanColor(&b);
    const bool rtl = RightToLeft(item);
    int glyphWidth = 0;
    TCustomImageList* images = ImagesOf(item);
    if (item->HasBitmap()) {
        TBitmap* g = item->Bitmap();
        // A disabled item's bitmap is drawn at y 1 rather than centred vertically.
        b.Canvas()->Draw(rtl ? w - g->Width() - 3 : 3, item->Enabled() ? (h - g->Height()) / 2 : 1, g);
        glyphWidth = g->Width() - 1;
    } else if (images && item->ImageIndex() >= 0) {
        images->Draw(b.Canvas(), rtl ? w - images->Width() - 3 : 3, (h - images->Height()) / 2, item->ImageIndex(),
                     true);
        glyphWidth = images->Width() + 3;
    }
    TCanvas* c = b.Canvas();
    UseMenuFont(c, item);
    c->Font()->SetStyle(State.Contains(odDefault) ? TFontStyles{fsBold} : TFontStyles{});
    // The text area starts after the glyph, or ends before it right to left.
    const TRect text = rtl ? TRect(2, 0, w - glyphWidth - 2, h) : TRect(glyphWidth + 2, 0, w - 2 * FMargin + 2, h);
    UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP | AlignmentFlag(FAlignment);
    if (State.Contains(odNoAccel))
        flags |= DT_HIDEPREFIX;
    if (ownColors) {
        WriteText(c, item->Caption(), text, flags, sm, lineSection, hot);
    } else {
        const HDC dc = c->Handle();
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ColorToRGB(LineCaptionColor(sm, back, hot)));
        TRect r = text;
        kvDrawText(dc, item->Caption(), r, flags);
    }
    if (OnDrawItem.Assigned())
        OnDrawItem(item, c, TRect(0, 0, w, h), State, smTopLine);
    if (!item->Enabled()) {
        TsColor factor{};
        // Only the red component of the factor is set when the disabled item is mixed with its
        // area of the line image.
        factor.R = 102;
        SumBmpRect(&b, line, factor, TRect(x, y, x + w, y + h), TPoint{0, 0});
    }
    ::BitBlt(ACanvas->Handle(), ARect.left, ARect.top, w, h, b.Canvas()->Handle(), 0, 0, SRCCOPY);
}

// True only when the MDI main form's active child is maximized and has a system menu icon and an
// icon.
bool ChildIconPresent()
{
    if (!MDISkinProvider || !MDISkinProvider->Form ||
        MDISkinProvider->Form->FormStyle() != fsMDIForm)
        return false;
    TForm* child = MDISkinProvider->Form->ActiveMDIChild();
    return child && child->HandleAllocated() && ::IsZoomed(child->Handle()) &&
           child->BorderIcons().Contains(biSystemMenu) && child->Icon();
}
