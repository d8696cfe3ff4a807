/*
 * Implements the push-button core that TsButton and TsBitBtn share, and TsButton on top of it. The
 * frame hands paint requests to DoPaint, which runs PaintHandler. Unless the skin data is updating
 * or a fade is running, PaintHandler has the host rebuild its cache bitmap when the background
 * changed, hands a due region to the window and copies the cache to the window. The host's
 * PrepareCache runs inside a TRebuild and makes the region through NewRegionIfChanged. FRegion
 * then belongs to the core until ApplyRegion passes it to the window or DropRegion deletes it.
 */
#include "skin/controls/sButton.h"

#include "classlib/controls/ActnList.h"
#include "classlib/controls/Forms.h"
#include "skin/base/sConst.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sButton_Layout.h"
#include "skin/core/kvGlow.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sBorders.h"
#include "skin/core/sButtonPainter.h"
#include "skin/core/sFade.h"
#include "skin/core/sRedrawOff.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"

// ---------------------------------------------------------------------------
// TsPushButtonCore

TsPushButtonCore::TsPushButtonCore(TButton& Button, TsFrameHost& Host, TsCtrlFrame& Frame)
    : FButton(Button), FHost(Host), FFrame(Frame)
{
}

TsPushButtonCore::~TsPushButtonCore() { DeleteHeldRegion(); }

// The NoRegionYet marker is never deleted; FRegion is left as it is, so callers set it afterwards.
void TsPushButtonCore::DeleteHeldRegion()
{
    if (FRegion && FRegion != NoRegionYet())
        ::DeleteObject(FRegion);
}

// Inside a rebuild this is the state read at its start, so every part drawn in one rebuild shows
// the same state.
int TsPushButtonCore::CurrentState() { return FRebuilding ? FState : ReadState(); }

TsPushButtonCore::TRebuild::TRebuild(TsPushButtonCore& Core) : FCore(Core), FOutermost(!Core.FRebuilding)
{
    // A nested rebuild changes nothing; only the outermost reads the state, forgets caption and
    // text size, and ends the rebuild.
    if (!FOutermost)
        return;
    FCore.FState = FCore.ReadState();
    FCore.FTextKnown = FCore.FTextSizeKnown = false;
    FCore.FRebuilding = true;
}

TsPushButtonCore::TRebuild::~TRebuild()
{
    if (!FOutermost)
        return;
    FCore.FRebuilding = false;
    // The caption is forgotten so that the next rebuild reads it anew.
    FCore.FText.clear();
}

UnicodeString TsPushButtonCore::Text()
{
    // Outside a rebuild the caption is read at every call; inside one, only once.
    if (!FRebuilding)
        return FButton.Caption();
    if (!FTextKnown) {
        FText = FButton.Caption();
        FTextKnown = true;
    }
    return FText;
}

bool TsPushButtonCore::HasFocus() { return FButton.MayHaveFocus() && FButton.Focused(); }

int TsPushButtonCore::ReadState()
{
    TsCommonData* d = Data();
    TsPushStateFacts f;
    if (FButton.HandleAllocated()) {
        HWND wnd = FButton.Handle();
        // Straight to the system's button: the answer is its own, and the
        // message need not travel the skinning chain at every paint.
        WNDPROC sys = FButton.DefWndProc() ? FButton.DefWndProc() : ::DefWindowProcW;
        f.Pushed = (::CallWindowProcW(sys, wnd, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
        // The low four bits hold the button type; for an owner-drawn TsButton, DefPushStyle is
        // therefore false.
        f.DefPushStyle = (::GetWindowLongW(wnd, GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON;
    }
    // Without a window, Pushed and DefPushStyle keep the facts' initial values.
    f.ForcedPressed = ForcedPressed;
    f.MouseAbove = d && d->MouseAbove();
    f.LButtonDownHeld = FButton.ControlState().Contains(csLButtonDown);
    f.Down = Down;
    f.IsFocused = IsFocused;
    f.ControlActive = d && ControlIsActive(d);
    f.DesigningDefault = FButton.ComponentState().Contains(csDesigning) && FButton.Default();
    return PushButtonState(f);
}

void TsPushButtonCore::NewRegionIfChanged()
{
    if (!RegionChanged)
        return;
    // A region made by a rebuild outside painting (a fade's) and never
    // applied goes before its successor is made.
    DeleteHeldRegion();
    // The full rectangle, e.g. (0,0)-(75,25) for a 75x25 button; the painter cuts the border's
    // corners from it.
    FRegion = ::CreateRectRgn(0, 0, FButton.Width(), FButton.Height());
}

// The NoRegionYet marker gives no region, so the painter cuts nothing.
HRGN TsPushButtonCore::RegionToCut() const { return FRegion != NoRegionYet() ? FRegion : nullptr; }

void TsPushButtonCore::DropRegion()
{
    DeleteHeldRegion();
    FRegion = nullptr;
}

void TsPushButtonCore::RemoveWindowRegion()
{
    DropRegion();
    // A null region gives the window back its full rectangle.
    if (FButton.HandleAllocated())
        ::SetWindowRgn(FButton.Handle(), nullptr, FALSE);
}

void TsPushButtonCore::ApplyRegion(HDC DC, bool Redraw)
{
    TsCommonData* d = Data();
    // Corners are updated on every call, even when the region is not applied.
    UpdateCorners(d, CurrentState());
    // No region is applied for a print DC, at design time or while alignment is pending; the
    // region then stays with the core.
    const bool mayApply = DC != kvPrintDC && !FButton.ComponentState().Contains(csDesigning) &&
                          !FButton.ControlState().Contains(csAlignmentNeeded);
    if (!mayApply || !FRegion || FRegion == NoRegionYet())
        return;
    // The window owns the region from here on.
    ApplyingRegion = true;
    ::SetWindowRgn(FButton.Handle(), FRegion, Redraw);
    ApplyingRegion = false;
    // After SetWindowRgn the system owns the region, so the core must not delete it.
    FRegion = nullptr;
    RegionChanged = false;

    const TRect bounds = FButton.BoundsRect();
    TWinControl* parent = FButton.Parent();
    TsSkinManager* m = d->GetSkinManager();
    // When the button shrank and the parent has no ready cache, the parent repaints the old
    // corners, which the smaller button no longer covers.
    if (parent && parent->HandleAllocated() && !LastRect.IsEmpty() &&
        ButtonShrank(LastRect, bounds.Width(), bounds.Height()) && !GetParentCache(d).Ready && m &&
        m->IsValidImgIndex(d->BorderIndex)) {
        const TsMaskData& mask = m->ma[d->BorderIndex];
        for (const TRect& r : OldCornerRects(LastRect, mask.WL, mask.WT, mask.WR, mask.WB))
            ::InvalidateRect(parent->Handle(), &r, TRUE);
    }
    LastRect = bounds;
}

void TsPushButtonCore::BoundsMayChange(bool Changed)
{
    if (ApplyingRegion)
        return;
    RegionChanged = true;
    if (Changed)
        Data()->BGChanged = true;
}

bool TsPushButtonCore::PassOn(TButton& Button, TsFrameHost& Host, TMessage& Message)
{
    // Reports whether the button survived the inherited handling, which may free it.
    TLifeWatch life(&Button);
    Host.InheritedWndProc(Message);
    return life.Alive();
}

void TsPushButtonCore::PaintHandler(HDC DC)
{
    TsCommonData* d = Data();
    // During an animation, only a print DC is painted.
    if (InAnimationProcess && (!DC || DC != kvPrintDC))
        return;
    HWND wnd = FButton.Handle();
    PAINTSTRUCT ps{};
    // A paint into a given DC (a print, a picture of the form) leaves the
    // window's own update region alone.
    const bool bracket = !InAnimationProcess && !DC;
    if (bracket)
        ::BeginPaint(wnd, &ps);
    HDC dc = DC;
    const bool own = !dc;
    if (own)
        dc = ::GetDC(wnd);
    d->SetUpdating(d->GetUpdating());
    // Nothing is rebuilt or copied while the skin data is updating or the fade timer runs.
    if (!d->IsUpdating() && !(FFrame.FadeTimer && FFrame.FadeTimer->Enabled())) {
        d->BGChanged = HalfVisibleChanged(&FButton, d) || d->BGChanged;
        // The window redraws at SetWindowRgn for its first region, or while the skin changes.
        const bool redraw = FRegion == NoRegionYet() || aSkinChanging;
        // A region a rebuild outside painting left behind is not ours to keep.
        DropRegion();
        if (RegionChanged)
            d->BGChanged = true;
        // The cache is rebuilt only when the background changed; a due region forces that.
        if (d->BGChanged)
            FHost.PrepareCache();
        if (RegionChanged)
            ApplyRegion(DC, redraw);
        // A region made for a print is not handed to the window.
        DropRegion();
        // A copy changes nothing of the context's state: nothing to save.
        if (d->CacheBmp())
            ::BitBlt(dc, 0, 0, FButton.Width(), FButton.Height(), d->CacheBmp()->Canvas()->Handle(), 0, 0, SRCCOPY);
    }
    if (own)
        ::ReleaseDC(wnd, dc);
    if (bracket)
        ::EndPaint(wnd, &ps);
}

void TsPushButtonCore::MouseDown(TMouseButton Button)
{
    TsCommonData* d = Data();
    // Any mouse button ends updating; only the left one goes on.
    d->SetUpdating(false);
    if (Button != mbLeft)
        return;
    FFrame.Hints.Hold();
    MouseClicked = true;
    // A Down button already looks pressed, so only a button that is not down changes its paint for
    // the press.
    if (!Down) {
        RegionChanged = true;
        d->SetUpdating(d->GetUpdating());
        d->BGChanged = false;
        FFrame.ChangePaint(true, aeMouseDown);
    }
    // The pressed look is drawn: hints may come back.
    FFrame.Hints.Release();
}

bool TsPushButtonCore::MouseUp(TMouseButton Button, bool InheritedWithoutPress)
{
    TsCommonData* d = Data();
    if (Button == mbLeft)
        FFrame.Hints.Release();
    // No recorded press, or the button is going: with InheritedWithoutPress the fade stops and
    // true is returned; otherwise false, which makes TsButton skip its inherited MouseUp.
    if (!MouseClicked || FButton.IsDestroying()) {
        if (!InheritedWithoutPress)
            return false;
        FFrame.StopFade();
        return true;
    }
    MouseClicked = false;
    if (Button != mbLeft || !FButton.Enabled())
        return true;
    TsFadeTimer* t = FFrame.FadeTimer;
    if (t && t->FadeLevel < t->Iterations) {
        // The fade is cut short: the pressed look is shown at once.
        t->SetEnabled(false);
        d->BGChanged = true;
        // Set only around the synchronous RedrawWindow, so ReadState reports pressed for exactly
        // that paint.
        ForcedPressed = true;
        ::RedrawWindow(FButton.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ForcedPressed = false;
        ::Sleep(30);
    }
    d->SetUpdating(false);
    if (!FButton.IsDestroying()) {
        RegionChanged = true;
        d->BGChanged = false;
        FFrame.ChangePaint(true, aeMouseUp);
    }
    return true;
}

bool TsPushButtonCore::DoPaint(TsPaintRequest& Request)
{
    if (!Request.Skinned)
        return false;
    const bool designing = FButton.ComponentState().Contains(csDesigning);
    if (Request.Erase()) {
        // A hidden button outside design leaves the erase unhandled; otherwise EraseAnswer becomes
        // the result.
        if (!FButton.Visible() && !designing)
            return false;
        Request.Message.Result = EraseAnswer;
        return true;
    }
    // A picture asked for gets the region made for it.
    if (Request.Printing())
        RegionChanged = true;
    PaintHandler(Request.DC());
    // At design time, the inherited paint also runs after the skin's.
    if (Request.Paint() && designing)
        FHost.InheritedWndProc(Request.Message);
    return true;
}

bool TsPushButtonCore::SkinnedMessage(TMessage& Message)
{
    TsCommonData* d = Data();
    const bool designing = FButton.ComponentState().Contains(csDesigning);
    switch (Message.Msg) {
    case WM_SIZE:
    case WM_WINDOWPOSCHANGING:
        // A size change marks the region; a finished move or resize marks the background as well.
        BoundsMayChange(false);
        return false;
    case WM_WINDOWPOSCHANGED:
        BoundsMayChange(true);
        return false;
    case CN_COMMAND:
    case WM_LBUTTONUP:
        // A click may free the button: nothing of it is touched afterwards.
        if (!CommonWndProc(Message, d))
            PassOn(FButton, FHost, Message);
        return true;
    case WM_UPDATEUISTATE:
        if (!FButton.Visible() && !designing)
            return false;
        Message.Result = EraseAnswer;
        return true;
    case CM_DIALOGCHAR:
        // Space on a focused, enabled button: the fade stops and the pressed look is painted now.
        if (Message.WParam == VK_SPACE && FButton.Enabled() && FButton.Focused()) {
            FFrame.StopFade();
            RegionChanged = true;
            d->BGChanged = true;
            FButton.Repaint();
        }
        return false;
    case CM_TEXTCHANGED:
        if (FButton.IsDestroying())
            return false;
        // A new caption invalidates the skin data; while the button is being destroyed, nothing is
        // done.
        d->Invalidate();
        return true;
    case CM_UIACTIVATE:
        d->SetUpdating(false);
        return false;
    case CN_DRAWITEM:
        // The skinned button draws itself.
        Message.Result = 1;
        return true;
    case WM_KEYUP:
        // If the inherited handling freed the button, nothing more of it is touched.
        if (!PassOn(FButton, FHost, Message))
            return true;
        // Only the space key's release ends a keyboard press.
        if (Message.WParam == VK_SPACE) {
            RegionChanged = true;
            d->BGChanged = true;
            FButton.Repaint();
        }
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// TsButton

TsButton::TsButton(TComponent* AOwner)
    : TButton(AOwner), FCommonData(new TsCommonData(this, true)),
      FFrame(std::make_unique<TsCtrlFrame>(*this)), FCore(std::make_unique<TsPushButtonCore>(*this, *this, *FFrame))
{
    FControlStyle -= csOpaque;
    FControlStyle -= csDoubleClicks;
    FCommonData->COC = COC_TsButton;
    // Matches the WordWrap default published below.
    SetWordWrap(true);
}

TsButton::~TsButton()
{
    // The fade is stopped while frame, core and skin data all exist; the core then goes before the
    // frame it refers to.
    FFrame->StopFade();
    FCore.reset();
    FFrame.reset();
    FCommonData.reset();
}

void TsButton::AfterConstruction()
{
    TButton::AfterConstruction();
    FFrame->Loaded(true);
}

void TsButton::Loaded()
{
    TButton::Loaded();
    FFrame->Loaded(true);
}

bool TsButton::Skinned() const { return FCommonData && FCommonData->Skinned(true); }

void TsButton::CreateParams(TCreateParams& Params)
{
    TButton::CreateParams(Params);
    TsSkinManager* m = FCommonData ? FCommonData->GetSkinManager() : nullptr;
    const bool designedInFrame = ComponentState().Contains(csDesigning) && dynamic_cast<TCustomFrame*>(Owner());
    // Owner-drawn only with an active manager that has a skin name, except at design time inside a
    // frame; only the type bits are replaced.
    if (m && m->Active() && !m->SkinName().empty() && !designedInFrame)
        Params.Style = (Params.Style & ~BS_TYPEMASK) | BS_OWNERDRAW;
}

void TsButton::SetOwnerDrawn(bool Value)
{
    // No window yet: CreateParams picks the style when the window is made.
    if (!HandleAllocated())
        return;
    DWORD style = ::GetWindowLongW(Handle(), GWL_STYLE) & BS_TYPEMASK;
    if (Value && style != BS_OWNERDRAW)
        ::SendMessageW(Handle(), BM_SETSTYLE, BS_OWNERDRAW, 1);
    else if (!Value && style == BS_OWNERDRAW)
        ::SendMessageW(Handle(), BM_SETSTYLE, FCore->IsFocused ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, 1);
}

void TsButton::SetButtonStyle(bool ADefault)
{
    // Unskinned, the system draws the default frame: the ordinary style
    // moves it.  Skinned, the button stays owner-drawn and paints it itself.
    FCore->IsFocused = ADefault;
    if (!Skinned())
        TButton::SetButtonStyle(ADefault);
    FCommonData->Invalidate();
}

void TsButton::SetDown(bool Value)
{
    if (Value == FCore->Down)
        return;
    FCore->Down = Value;
    FCore->RegionChanged = true;
    // While loading, only the state is stored.
    if (!ComponentState().Contains(csLoading))
        FCommonData->Invalidate();
}

void TsButton::SetShowFocus(bool Value)
{
    if (Value != FShowFocus) {
        FShowFocus = Value;
        FCommonData->Invalidate();
    }
}

void TsButton::SetDisabledKind(TsDisabledKind Value)
{
    if (Value != FFrame->DisabledKind) {
        FFrame->DisabledKind = Value;
        if (!ComponentState().Contains(csLoading))
            FCommonData->Invalidate();
    }
}

bool TsButton::ActionDisabled()
{
    auto* a = dynamic_cast<TCustomAction*>(Action());
    return a && !a->Enabled();
}

void TsButton::CNMeasureItem(TMessage& Message)
{
    if (auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam)) {
        // The item is measured as the whole button.
        mis->itemWidth = UINT(Width());
        mis->itemHeight = UINT(Height());
    }
}

void TsButton::AfterInherited(TMessage& Message)
{
    if (Message.Msg == CM_ACTIONUPDATE)
        if (auto* a = dynamic_cast<TCustomAction*>(Action()))
            SetEnabled(a->Enabled());
}

void TsButton::ActionChange(TObject* Sender, bool CheckDefaults)
{
    TButton::ActionChange(Sender, CheckDefaults);
    // Only the action's Enabled is copied here.
    if (auto* a = dynamic_cast<TCustomAction*>(Sender))
        SetEnabled(a->Enabled());
}

// --- painting

void TsButton::PrepareCache()
{
    // TRebuild keeps one state and caption for both the face and the caption.
    TsPushButtonCore::TRebuild rebuild(*FCore);
    TCacheInfo ci = FFrame->BeginCache(false);
    FCore->NewRegionIfChanged();
    // The button owns its window region: the border's corners are cut out of it.
    TsPushButtonPainter(FCommonData.get(), ci, TPoint{Left(), Top()}, CurrentState())
        .Face(TsButtonBorder::CutRegion, FCore->RegionToCut());
    DrawCaption();
    FFrame->EndCache();
}

int TsButton::MaxCaptionWidth() { return ButtonMaxCaptionWidth(Width(), !FCore->Text().empty()); }

TSize TsButton::TextRectSize()
{
    return FCore->TextSize([this] {
        TCanvas* c = FCommonData->CacheBmp()->Canvas();
        c->Font()->Assign(Font());
        // Without word wrap, the caption is measured on one line.
        const UINT flags = DT_EXPANDTABS | DT_CENTER | (WordWrap() ? DT_WORDBREAK : DT_SINGLELINE);
        return TsPushButtonPainter::MeasureCaption(c, FCore->Text(), MaxCaptionWidth(), flags);
    });
}

TRect TsButton::CaptionRect() { return ButtonCaptionRect(Width(), Height(), TextRectSize(), CurrentState() == 2); }

void TsButton::DoDrawText(TRect& R, UINT Flags)
{
    TsPushButtonPainter(FCommonData.get(), CurrentState()).Caption(FCore->Text(), R, DrawTextBiDiModeFlags(Flags));
}

void TsButton::DrawCaption()
{
    FCommonData->CacheBmp()->Canvas()->Font()->Assign(Font());
    TRect r = CaptionRect();
    DoDrawText(r, WordWrap() ? DT_CENTER | DT_EXPANDTABS | DT_WORDBREAK : DT_CENTER | DT_EXPANDTABS);
    TsPushButtonPainter painter(FCommonData.get(), CurrentState());
    // The focus frame needs an enabled button, a section showing focus, ShowFocus, a caption and
    // real keyboard focus.
    if (Enabled() && painter.SectionShowsFocus() && FShowFocus && !FCore->Text().empty() && FCore->HasFocus())
        painter.FocusFrame(CaptionRect(), FFocusMargin);
}

bool TsButton::DoPaint(TsPaintRequest& Request)
{
    // PaintHandler skips all work while updating, so a print clears updating first to be painted
    // at all.
    if (Request.Skinned && Request.Print())
        FCommonData->SetUpdating(false);
    return FCore->DoPaint(Request);
}

// --- messages

void TsButton::SkinSetAdapt()
{
    FCore->RegionChanged = true;
    // The same design-in-frame exception as in CreateParams.
    if (!(ComponentState().Contains(csDesigning) && dynamic_cast<TCustomFrame*>(Owner())))
        SetOwnerDrawn(true);
}

void TsButton::SkinRemovedAdapt()
{
    // The system style comes back before the region is removed.
    SetOwnerDrawn(false);
    FCore->RemoveWindowRegion();
    FCore->RegionChanged = true;
}

void TsButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Skinned() && Enabled() && !ComponentState().Contains(csDesigning))
        FCore->MouseDown(Button);
    TButton::MouseDown(Button, Shift, X, Y);
}

void TsButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // When the core reports no press, the inherited MouseUp is skipped.
    if (Skinned() && Enabled() && !ComponentState().Contains(csDesigning) && !FCore->MouseUp(Button, false))
        return;
    TButton::MouseUp(Button, Shift, X, Y);
}

bool TsButton::OwnSkinnedMessage(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    switch (Message.Msg) {
    case WM_SIZE:
        // Glows are cleared on resize, and the core still gets the message.
        ClearGlows();
        break;
    case WM_KILLFOCUS:
    case CM_EXIT:
        // Focus loss marks the region, and the message goes on.
        FCore->RegionChanged = true;
        return false;
    case CM_DIALOGCHAR:
        // A space press hides the button's glow; the core then repaints the button.
        if (Message.WParam == VK_SPACE && Enabled() && Focused() && d->GlowID >= 0) {
            HideGlow(d->GlowID);
            d->GlowID = -1;
        }
        break;
    case CM_FOCUSCHANGED:
        // IsFocused changes when SetButtonStyle runs during the inherited handling. Only such a
        // change invalidates, and a button freed meanwhile is left alone.
        if (Visible()) {
            // The class library's own focus painting never reaches the screen.
            const bool wasFocused = FCore->IsFocused;
            {
                TsRedrawOff off(this);
                TButton::WndProc(Message);
                if (!off.Alive())
                    return true;
            }
            if (wasFocused != FCore->IsFocused)
                d->Invalidate();
            return true;
        }
        return false;
    }
    return FCore->SkinnedMessage(Message);
}

bool TsButton::SkinCommandBefore(TMessage& Message)
{
    const int cmd = Message.WParamHi;
    if (cmd == SMC_SKIN_REFRESH)
        FCore->RegionChanged = true;
    return true;
}

void TsButton::WndProc(TMessage& Message) { FFrame->WndProc(Message); }

KV_BEGIN_PUBLISHED(TsButton, TButton)
    B.Object(L"SkinData", &C::SkinData);
    B.Set(L"AnimatEvents", &C::AnimatEvents, &C::SetAnimatEvents, TkvAnimatEvents{aeGlobalDef}.Ord(),
          {L"aeMouseEnter", L"aeMouseLeave", L"aeMouseDown", L"aeMouseUp", L"aeGlobalDef"}, L"TkvAnimatEvents");
    B.Set(L"DisabledKind", &C::DisabledKind, &C::SetDisabledKind, 1, {L"dkBlended", L"dkGrayed"}, L"TsDisabledKind");
    B.Bool(L"ShowFocus", &C::ShowFocus, &C::SetShowFocus, true);
    B.Bool(L"Down", &C::Down, &C::SetDown, false);
    B.Int(L"FocusMargin", &C::FocusMargin, &C::SetFocusMargin, 1);
    B.Bool(L"WordWrap", &C::WordWrap, &C::SetWordWrap, true);
KV_END_PUBLISHED

namespace {
// Registers the class during static initialization.
[[maybe_unused]] const bool kRegistered = (RegisterClasses<TsButton>(), true);
} // namespace
