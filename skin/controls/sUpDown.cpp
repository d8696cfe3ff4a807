// The skinned up-down control: state tracking and painting of its buttons.
#include "skin/controls/sUpDown.h"

#include <algorithm>

#include "classlib/controls/Forms.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sInputSource.h"
#include "skin/base/sMaskData.h"
#include "skin/base/sMessages.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/sSkinFrame.h"

// ---------------------------------------------------------------------------
// Geometry and rules.

TRect UpDownFirstRect(const TSize& Size, bool Vertical)
{
    // An odd size gives the extra pixel to the second button: a height of 21 yields a first
    // rectangle 0..10 and a second 10..21.
    return Vertical ? TRect(0, 0, Size.cx, Size.cy / 2) : TRect(0, 0, Size.cx / 2, Size.cy);
}

TRect UpDownSecondRect(const TSize& Size, bool Vertical)
{
    return Vertical ? TRect(0, Size.cy / 2, Size.cx, Size.cy) : TRect(Size.cx / 2, 0, Size.cx, Size.cy);
}

int UpDownLimit(TsBtnKind Kind, int Min, int Max)
{
    // For example, with Min 0 and Max 10 the top and right buttons stop at 10, the bottom and left
    // ones at 0.
    return Kind == sbkTop || Kind == sbkRight ? Max : Min;
}

TsDrawingState UpDownHotState(const TPoint& P, const TSize& Size, bool Vertical, bool FirstInaccessible,
                              bool SecondInaccessible)
{
    const TRect first = UpDownFirstRect(Size, Vertical), second = UpDownSecondRect(Size, Vertical);
    // The first rectangle is tested first, so a point on the shared edge, if both contain it,
    // counts for the first button.
    if (first.Contains(P))
        return FirstInaccessible ? dsDefault : dsPrevUp;
    if (second.Contains(P))
        return SecondInaccessible ? dsDefault : dsNextUp;
    return dsDefault;
}

TPoint UpDownArrowPos(const TSize& Btn, const TSize& Arrow)
{
    // Halved toward zero: an arrow one pixel larger than its button is
    // still drawn (cut by the button's edge).
    return TPoint((Btn.cx - Arrow.cx) / 2, (Btn.cy - Arrow.cy) / 2);
}

namespace {

// What painting one button needs: the section index, its section name, the mask index of its
// arrow, and whether it is the first button.
struct TButtonLook {
    int Section;
    const wchar_t* Name;
    int Arrow;
    bool First;
};

TButtonLook LookOf(const TConstantSkinData& C, TsBtnKind Kind)
{
    switch (Kind) {
    case sbkTop: return {C.IndexScrollTop, L"SCROLLBTNTOP", C.MaskArrowTop, true};
    case sbkLeft: return {C.IndexScrollLeft, L"SCROLLBTNLEFT", C.MaskArrowLeft, true};
    case sbkBottom: return {C.IndexScrollBottom, L"SCROLLBTNBOTTOM", C.MaskArrowBottom, false};
    case sbkRight: return {C.IndexScrollRight, L"SCROLLBTNRIGHT", C.MaskArrowRight, false};
    }
    // An unknown kind gets -1 for both the section and the arrow.
    return {-1, L"", -1, true};
}

} // namespace

// ---------------------------------------------------------------------------
// TsUpDown

TsUpDown::TsUpDown(TComponent* AOwner) : TCustomUpDown(AOwner)
{
    // A double click arrives as a second button-down.
    FControlStyle -= csDoubleClicks;
}

void TsUpDown::SetButtonSkin(const UnicodeString& Value)
{
    if (FButtonSkin == Value)
        return;
    FButtonSkin = Value;
    Invalidate();
}

void TsUpDown::SetDisabledKind(TsDisabledKind Value)
{
    if (FDisabledKind == Value)
        return;
    FDisabledKind = Value;
    Repaint();
}

void TsUpDown::SetShowInaccessibility(bool Value)
{
    if (FShowInaccessibility == Value)
        return;
    FShowInaccessibility = Value;
    Repaint();
}

void TsUpDown::SetDrawingState(TsDrawingState Value)
{
    if (FDrawingState == Value)
        return;
    FDrawingState = Value;
    Repaint();
}

TRect TsUpDown::BtnRect()
{
    return UpDownFirstRect(TSize(Width(), Height()), Vertical());
}

// SendAMessage answers 0 from a parent that does not handle the query.
TsSkinManager* TsUpDown::Manager()
{
    // A page control answers with its own manager; anything else leaves
    // the default one.
    if (TWinControl* p = Parent(); p && p->HandleAllocated())
        if (LRESULT m = SendAMessage(p, SMC_GET_MANAGER))
            return reinterpret_cast<TsSkinManager*>(m);
    return DefaultManager;
}

bool TsUpDown::SkinPainting()
{
    TsSkinManager* m = Manager();
    // No painting without a manager, with an inactive skin, or while the manager is being
    // destroyed.
    if (!m || !m->SkinData || !m->SkinData->Active || m->IsDestroying())
        return false;
    const TConstantSkinData& c = m->ConstData;
    return Vertical() ? c.IndexScrollTop >= 0 && c.IndexScrollBottom >= 0
                      : c.IndexScrollLeft >= 0 && c.IndexScrollRight >= 0;
}

bool TsUpDown::Inaccessible(TsBtnKind Kind)
{
    // Without ShowInaccessibility no button is ever inaccessible, whatever the position.
    return FShowInaccessibility && Position() == UpDownLimit(Kind, Min(), Max());
}

int TsUpDown::ButtonSection(TsBtnKind Kind)
{
    TsSkinManager* m = Manager();
    if (!m)
        return -1;
    const int own = FButtonSkin.empty() ? -1 : m->GetSkinIndex(FButtonSkin);
    // A ButtonSkin the skin lacks (index below 0) falls back to the scroll-button section of Kind.
    return own >= 0 ? own : LookOf(m->ConstData, Kind).Section;
}

void TsUpDown::DrawBtn(TBitmap* Btn, TsBtnKind Kind)
{
    TsSkinManager* m = Manager();
    if (!m || !Parent())
        return;
    const TButtonLook look = LookOf(m->ConstData, Kind);
    const int section = ButtonSection(Kind);
    if (!m->IsValidSkinIndex(section))
        return;
    // The name must match the section actually chosen: the scroll-button name for the kind's own
    // section, else ButtonSkin.
    const UnicodeString name = section == look.Section ? UnicodeString(look.Name) : FButtonSkin;
    // The second button takes what the first leaves of the control.
    TPoint place(0, 0);
    if (!look.First) {
        if (Vertical()) {
            // With a height of 21 the bitmap arrives 10 high, becomes 11 high and is placed at y
            // 10, matching UpDownSecondRect.
            Btn->SetHeight(Height() - Btn->Height());
            place.y = Height() - Btn->Height();
        } else {
            Btn->SetWidth(Width() - Btn->Width());
            place.x = Width() - Btn->Width();
        }
    }
    // State 0 is normal, 1 hot and 2 pressed; each button reads only its own pair of drawing
    // states.
    int state = 0;
    if (look.First)
        state = FDrawingState == dsPrevUp ? 1 : FDrawingState == dsPrevDown ? 2 : 0;
    else
        state = FDrawingState == dsNextUp ? 1 : FDrawingState == dsNextDown ? 2 : 0;
    const TCacheInfo ci = GetParentCacheHwnd(Handle());
    const TRect r(0, 0, Btn->Width(), Btn->Height());
    // The position in the parent lets the section's background be taken from the parent's cache at
    // the button's place.
    PaintItem(section, name, ci, true, state, r, TPoint(Left() + place.x, Top() + place.y), Btn, m, -1, -1);
    // An arrow too large for the button is left out; the rest of the look stays.
    if (m->IsValidImgIndex(look.Arrow)) {
        const TsMaskData& md = m->ma[size_t(look.Arrow)];
        const TPoint p = UpDownArrowPos(TSize(r.Width(), r.Height()), TSize(WidthOfImage(md), HeightOfImage(md)));
        if (p.x >= 0 && p.y >= 0)
            DrawSkinGlyph(Btn, p, state, 1, md, MakeCacheInfo(Btn));
    }
    // The disabled look is applied when the control is disabled or when this button's limit is
    // reached.
    if (Enabled() && !Inaccessible(Kind))
        return;
    const TPoint at(Left() + place.x, Top() + place.y);
    // With the parent's cached bitmap the chosen DisabledKind is applied; otherwise the button is
    // faded by 60 toward the parent's colour.
    if (ci.Ready && ci.Bmp)
        BmpDisabledKind(Btn, FDisabledKind, Parent(), ci, at);
    else
        FadeBmp(Btn, TRect(0, 0, Btn->Width() + 1, Btn->Height() + 1), 60, ColorToSColor(ColorToRGB(Parent()->Color())), 0,
                0);
}

void TsUpDown::PaintSkinned(HDC DC)
{
    PAINTSTRUCT ps{};
    const HDC given = DC;
    const HDC dc = given ? given : ::BeginPaint(Handle(), &ps);
    {
        SavedDC saved(dc);
        const TRect first = BtnRect();
        if (first.Width() > 0 && first.Height() > 0) {
            const bool vertical = Vertical();
            // Both buttons are drawn in turn into one 24-bit bitmap.
            TOwned<TBitmap> bmp(CreateBmp24(first.Width(), first.Height()));
            DrawBtn(bmp.get(), UpDownFirstKind(vertical));
            ::BitBlt(dc, 0, 0, bmp->Width(), bmp->Height(), bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
            // DrawBtn derives the second button's size from the bitmap's size, so the bitmap must
            // start from the first button's size again.
            bmp->SetSize(first.Width(), first.Height());
            DrawBtn(bmp.get(), UpDownSecondKind(vertical));
            const TRect second = UpDownSecondRect(TSize(Width(), Height()), vertical);
            ::BitBlt(dc, second.left, second.top, bmp->Width(), bmp->Height(), bmp->Canvas()->Handle(), 0, 0,
                     SRCCOPY);
        }
    }
    // EndPaint is paired only with the BeginPaint made above.
    if (!given)
        ::EndPaint(Handle(), &ps);
}

void TsUpDown::HitTest(TMessage& Message)
{
    // While pressed the hot state is frozen, so the pressed look stays as the mouse moves.
    if (ComponentState().Contains(csDesigning) || Pressed)
        return;
    // The screen coordinates are signed 16-bit values, so points left of or above the primary
    // monitor stay negative.
    const TPoint p = ScreenToClient(TPoint(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))));
    const bool vertical = Vertical();
    const TsDrawingState hot = UpDownHotState(p, TSize(Width(), Height()), vertical,
                                              Inaccessible(UpDownFirstKind(vertical)),
                                              Inaccessible(UpDownSecondKind(vertical)));
    // A point outside both buttons (the system asks about its edges too)
    // leaves the state to the mouse's leaving.
    if (!TRect(0, 0, Width(), Height()).Contains(p))
        return;
    SetDrawingState(hot);
}

void TsUpDown::Press()
{
    Pressed = true;
    const bool vertical = Vertical();
    const int pos = Position();
    // A button turns pressed only while it can still step.
    auto canStep = [&](TsBtnKind Kind) { return Kind == sbkTop || Kind == sbkRight ? pos < Max() : pos > Min(); };
    if (FDrawingState == dsPrevUp && canStep(UpDownFirstKind(vertical)))
        SetDrawingState(dsPrevDown);
    else if (FDrawingState == dsNextUp && canStep(UpDownSecondKind(vertical)))
        SetDrawingState(dsNextDown);
}

void TsUpDown::Release()
{
    // Without a preceding Press nothing changes.
    if (!Pressed)
        return;
    Pressed = false;
    // Back to the hot look of whatever button the cursor is over now: the
    // button that was pressed, the other one or none.
    const TPoint p = ScreenToClient(kvCursorPos());
    const bool vertical = Vertical();
    SetDrawingState(UpDownHotState(p, TSize(Width(), Height()), vertical, Inaccessible(UpDownFirstKind(vertical)),
                                   Inaccessible(UpDownSecondKind(vertical))));
}

bool TsUpDown::ForeignSkinCommand(TMessage& Message)
{
    // Without skin data every skin message arrives here; the removal and the
    // refresh of the manager the buttons are painted with repaint them.
    switch (Message.WParamHi) {
    case SMC_SKIN_REMOVE:
    case SMC_SKIN_REFRESH:
        // The LParam names the manager the command is for; commands for any other manager are left
        // unhandled.
        if (Message.LParam != reinterpret_cast<LPARAM>(Manager()))
            return false;
        Repaint();
        return true;
    }
    return false;
}

bool TsUpDown::DoPaint(TsPaintRequest& Request)
{
    // When the skin is not painting, the system draws its own buttons.
    if (!Request.Skinned)
        return false;
    // Both buttons cover the whole control: nothing to erase.
    if (!Request.Erase()) {
        PaintSkinned(Request.DC());
        Request.Message.Result = 0;
    }
    return true;
}

bool TsUpDown::OwnSkinnedMessage(TMessage& Message)
{
    return Message.Msg == WM_NCPAINT;
}

void TsUpDown::WndProc(TMessage& Message) { FFrame.WndProc(Message); }

bool TsUpDown::BeforeFrame(TMessage& Message)
{
    // Each handled case lets the system window act first and only then updates the drawing state.
    const bool designing = ComponentState().Contains(csDesigning);
    switch (Message.Msg) {
    case WM_NCHITTEST:
        TCustomUpDown::WndProc(Message);
        HitTest(Message);
        return true;
    case WM_LBUTTONDOWN: {
        // The system's handling may free the control, so the watcher is checked before touching
        // any member.
        TLifeWatch alive(this);
        TCustomUpDown::WndProc(Message);
        if (!alive.Alive() || designing)
            return true;
        Press();
        // A result of 1 marks the click as handled.
        Message.Result = 1;
        return true;
    }
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK: {
        TLifeWatch alive(this);
        TCustomUpDown::WndProc(Message);
        // A double click presses again, even at design time, since the first click's release ended
        // the previous press.
        if (alive.Alive())
            Press();
        return true;
    }
    case WM_LBUTTONUP: {
        TLifeWatch alive(this);
        TCustomUpDown::WndProc(Message);
        if (!alive.Alive() || designing)
            return true;
        // Release restores the hot state from the cursor's position once the button comes up.
        Release();
        Message.Result = 1;
        return true;
    }
    case CM_MOUSELEAVE:
        TCustomUpDown::WndProc(Message);
        if (!designing) {
            // Leaving the control drops both the press and the hot look.
            Pressed = false;
            SetDrawingState(dsDefault);
        }
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Published properties

KV_BEGIN_PUBLISHED(TsUpDown, TCustomUpDown)
    B.Str(L"ButtonSkin", &C::ButtonSkin, &C::SetButtonSkin);
    B.Set(L"DisabledKind", &C::DisabledKind, &C::SetDisabledKind, 1, {L"dkBlended", L"dkGrayed"}, L"TsDisabledKind");
    B.Bool(L"ShowInaccessibility", &C::ShowInaccessibility, &C::SetShowInaccessibility, true);
KV_END_PUBLISHED

namespace {
// Runs during static initialisation, so linking the unit registers the class.
[[maybe_unused]] const bool kRegistered = (RegisterClasses<TsUpDown>(), true);
} // namespace
