// The edit-like wrappers: base, edit, list box and memo.
#include "skin/wrappers/kvSBUtils_Edits.h"

#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/graphics/GdiHandles.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sConst.h"
#include "skin/base/sMessages.h"
#include "skin/core/kvGlow.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Paint.h"

namespace {

// True only when the skin data has a manager and LParam carries that very manager's pointer; skin
// data without a manager, or a broadcast from another manager, answers false.
bool IsOwnManager(TsCommonData* SkinData, LPARAM LParam)
{
    TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
    return m && reinterpret_cast<LPARAM>(m) == LParam;
}

// WM_NCPAINT goes with wParam 0 and is sent, not posted, so the frame is redrawn before this
// returns; a hidden window is skipped.
void NCPaintIfVisible(HWND Wnd)
{
    if (::IsWindowVisible(Wnd))
        ::SendMessageW(Wnd, WM_NCPAINT, 0, 0);
}

// Null skin data counts as not skinned, so callers need no separate null test.
bool Skinned(TsCommonData* SkinData)
{
    return SkinData && SkinData->Skinned();
}

} // namespace

// ---------------------------------------------------------------------------
// TkvBaseWnd

void TkvBaseWnd::kvWndProc(TMessage& Message)
{
    // A destroyed wrapper or unskinned data hands every message to the scroll wrapper untouched,
    // so nothing below runs.
    if (Destroyed || !Skinned(SkinData)) {
        TkvScrollWnd::kvWndProc(Message);
        return;
    }
    if (Message.Msg == SM_KORVEXCMD) {
        // A refresh from this wrapper's own manager is finished here, frame included, and skips
        // the steps after the base call; a refresh from another manager takes the ordinary path.
        if (Message.WParamHi == SMC_SKIN_REFRESH && IsOwnManager(SkinData, Message.LParam)) {
            if (Survives([&] { TkvScrollWnd::kvWndProc(Message); }))
                NCPaintIfVisible(CtrlHandle);
            return;
        }
        // Preparing the cache does not end the message: it still reaches the base handling below.
        if (Message.WParamHi == SMC_PREPARE_CACHE)
            ::PrepareCache(SkinData, CtrlHandle, false);
    }
    switch (Message.Msg) {
    case WM_SIZE:
        // A new size makes the cached frame stale, so the next paint builds the cache again.
        SkinData->BGChanged = true;
        break;
    case WM_SETCURSOR:
        // The cursor request goes to PassOn and gets no scroll update afterwards.
        PassOn(Message);
        return;
    // A reflected key-down is swallowed: neither the base handling nor the bar update sees it.
    case OCM_REFLECTED_KEYDOWN:
        return;
    }
    // Survives is false when the wrapper went during the base call; from then on no member may be
    // touched.
    if (!Survives([&] { TkvScrollWnd::kvWndProc(Message); }))
        return;
    switch (Message.Msg) {
    case WM_SIZE:
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Size and scroll changes move the control's own bars, so the skinned bars are drawn again
        // unless DontRepaint holds.
        if (!DontRepaint)
            UpdateScrolls(this, true);
        break;
    case WM_ENABLE:
    // The frame shows the enabled state, so it is repainted when that state changes.
    case CM_ENABLEDCHANGED:
        NCPaintIfVisible(CtrlHandle);
        break;
    }
}

// ---------------------------------------------------------------------------
// TkvEditWnd: life and colours

void TkvEditWnd::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                        const UnicodeString& SkinSection, bool Repaint)
{
    // With Destroyed set, each later message goes straight to the base handling.
    if (!AHandle) {
        Destroyed = true; // an object without window: nothing to do
        return;
    }
    // The section is upper-cased, so "memo" becomes "MEMO"; an empty one becomes "EDIT"; the skin
    // data is changed only when its section differs.
    const UnicodeString section = SkinSection.empty() ? UnicodeString(L"EDIT") : UpperCase(SkinSection);
    if (ASkinData && ASkinData->SkinSection() != section)
        ASkinData->SetSkinSection(section);
    TkvBaseWnd::Create(AHandle, ASkinData, ASkinManager, section, Repaint);
    // A list view's wrapper leaves its control's opaqueness as it was.
    if (dynamic_cast<TCustomListView*>(SkinData ? SkinData->OwnerControl() : nullptr))
        GiveOpaqueBack();
}

void TkvEditWnd::SaveStdParams()
{
    // Without an owner control nothing is read, and the fields keep their previous values.
    TControl* c = SkinData ? SkinData->OwnerControl() : nullptr;
    if (!c)
        return;
    StdColor = c->Color();
    StdFontColor = c->Font()->Color();
    // FocusColor is only read when the control publishes it; otherwise it stays as it was.
    if (kvntUtils::HasProperty(c, L"FocusColor"))
        FocusColor = kvntUtils::GetIntProp(c, L"FocusColor");
}

void TkvEditWnd::SetSkinParams()
{
    bPreventStyleChange = true;
    // ParamsChanged keeps Paint, EraseBkgnd, NCPaint and PrintWindow from applying the skin's
    // colours again.
    ParamsChanged = true;
    TsSkinManager* m = SkinData->GetSkinManager();
    // The section index must be valid before gd is indexed; an invalid index leaves the font alone
    // and gives clWindow below.
    const bool valid = m && m->IsValidSkinIndex(SkinData->SkinIndex);
    if (TControl* c = SkinData->OwnerControl()) {
        if (!SkinData->CustomColor()) {
            // The background is the section's colour for the active state (1) or the normal one
            // (0); FocusColor gets the same value, so focusing the control does not switch to
            // another background.
            const TColor v = GetBGColor(SkinData, ControlIsActive(SkinData) ? 1 : 0);
            if (c->Color() != v)
                c->SetColor(v);
            if (kvntUtils::HasProperty(c, L"FocusColor"))
                kvntUtils::SetIntProp(c, L"FocusColor", v);
        }
        if (!SkinData->CustomFont() && valid) {
            // Element 1 of the section's HotFontColor is the font colour used for every state.
            const TColor f = m->gd[std::size_t(SkinData->SkinIndex)].HotFontColor[1];
            if (c->Font()->Color() != f)
                c->Font()->SetColor(f);
        }
    } else {
        // A window without owner control keeps its colour in the wrapper: the section's colour, or
        // clWindow in dialog mode or with an invalid index.
        Color = !DlgMode && valid ? m->gd[std::size_t(SkinData->SkinIndex)].Color : clWindow;
        FrameColor = 0;
    }
    // BGChanged makes the next frame paint rebuild the cache in the new colours.
    SkinData->BGChanged = true;
    bPreventStyleChange = false;
}

void TkvEditWnd::RestoreStdParams()
{
    // SWP_FRAMECHANGED makes the visible window recompute and repaint its frame without the skin.
    if (::IsWindow(CtrlHandle) && ::IsWindowVisible(CtrlHandle))
        ::SetWindowPos(CtrlHandle, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    TControl* c = SkinData ? SkinData->OwnerControl() : nullptr;
    // A StdColor of clNone, or a control being destroyed, stops the restore before any colour is
    // written.
    if (!c || c->IsDestroying() || StdColor == clNone)
        return;
    // A colour the control keeps as its own was never the skin's to give back.
    if (!SkinData->CustomColor())
        c->SetColor(StdColor);
    if (!SkinData->CustomFont())
        c->Font()->SetColor(StdFontColor);
    // The focus colour follows the background's custom-colour rule, because SetSkinParams sets
    // both together.
    if (kvntUtils::HasProperty(c, L"FocusColor") && !SkinData->CustomColor())
        kvntUtils::SetIntProp(c, L"FocusColor", FocusColor);
}

// ---------------------------------------------------------------------------
// TkvEditWnd: painting

TRect TkvEditWnd::ClientPart() const
{
    // Example: WndSize 200×100, edge 2 and a visible 17-pixel vertical bar give w 179 and h 96.
    const int e = cxLeftEdge;
    int w = WndSize.cx - 2 * e, h = WndSize.cy - 2 * e;
    if (sBarVert && sBarVert->fScrollVisible)
        w -= GetScrollMetric(sBarVert, 1, true);
    if (sBarHorz && sBarHorz->fScrollVisible)
        h -= GetScrollMetric(sBarHorz, 1, true);
    // With the bar on the left, left = 2 + 196 − 179 = 19, giving (19,2,198,98); with the bar on
    // the right the rect is (2,2,181,98).
    const int left = fLeftScrollbar && sBarVert && sBarVert->fScrollVisible ? e + WndSize.cx - 2 * e - w : e;
    // std::max stops a window smaller than its edges and bars from giving a negative size.
    return TRect(left, e, left + std::max(0, w), e + std::max(0, h));
}

void TkvEditWnd::ToClient(HDC DC, UINT Msg, LPARAM LParam)
{
    // Moving the viewport to the client part's corner and clipping to its size let the control
    // paint in its own coordinates without covering the printed frame.
    const TRect c = ClientPart();
    SavedDC saved(DC);
    ::OffsetViewportOrgEx(DC, c.left, c.top, nullptr);
    ::IntersectClipRect(DC, 0, 0, c.Width(), c.Height());
    ::SendMessageW(CtrlHandle, Msg, WPARAM(DC), LParam);
}

void TkvEditWnd::PrintWindow(HDC DC)
{
    InitCtrlData(this);
    // Updating is cleared so the cache is built for the print even when the window is in the
    // middle of an update.
    SkinData->SetUpdating(false);
    SkinData->BGChanged = true;
    if (!ParamsChanged)
        SetSkinParams();
    ::PrepareCache(SkinData, CtrlHandle, DlgMode);
    if (!DlgMode)
        FillWrapperCorners(SkinData, 0, this);
    // The frame comes from the cache as a border cxLeftEdge wide; Kv_NCPaint then draws the bars
    // into the same DC.
    BitBltBorder(DC, 0, 0, WndSize.cx, WndSize.cy, SkinData->CacheBmp()->Canvas()->Handle(), 0, 0, cxLeftEdge);
    Kv_NCPaint(this, CtrlHandle, 0, 0, -1, DC);
    // The control paints its client area itself.
    TLifeWatch life(this);
    // Any of the three messages can destroy the wrapper, so life is checked before each later
    // step.
    ToClient(DC, WM_ERASEBKGND, 0);
    if (life.Alive())
        ToClient(DC, WM_PAINT, 0);
    if (life.Alive())
        ToClient(DC, WM_PRINTCLIENT, PRF_CLIENT | PRF_OWNED);
}

void TkvEditWnd::Paint(TMessage& Message)
{
    SkinData->SetUpdating(SkinData->GetUpdating());
    const auto dc = reinterpret_cast<HDC>(Message.WParam);
    // A paint happens only when not updating, and during an animation only for the print DC; the
    // frame and bars are drawn before the control paints its client area.
    if (!SkinData->IsUpdating() && (!InAnimationProcess || (dc && dc == kvPrintDC))) {
        Kv_NCPaint(this, CtrlHandle, 0, 0, -1, dc);
        if (!ParamsChanged)
            SetSkinParams();
        // A list view lays its items out at its first paint and draws the
        // system's bars with it, whether their state changed or not: the
        // skin's go over them again.
        if (!Survives([&] { TkvBaseWnd::kvWndProc(Message); }) || dc || FPaintedOnce)
            return;
        // The flag limits the bar redraw to the first paint that has no DC.
        FPaintedOnce = true;
        UpdateScrolls(this, true);
        return;
    }
    // Not now: the request is only validated.
    PAINTSTRUCT ps;
    ::BeginPaint(CtrlHandle, &ps);
    ::EndPaint(CtrlHandle, &ps);
}

void TkvEditWnd::EraseBkgnd(TMessage& Message)
{
    // While updating, the erase is reported as done (Result 1) and nothing is drawn.
    if (RecheckUpdating(SkinData)) {
        Message.Result = 1;
        return;
    }
    if (!ParamsChanged)
        SetSkinParams();
    // On Windows major version 6 and later, an erase during an animation is also suppressed unless
    // it targets the print DC.
    if (Win32MajorVersion >= 6 && InAnimationProcess && reinterpret_cast<HDC>(Message.WParam) != kvPrintDC) {
        Message.Result = 1;
        return;
    }
    TkvBaseWnd::kvWndProc(Message);
}

void TkvEditWnd::NCPaint(TMessage& Message)
{
    InitCtrlData(this);
    if (RecheckUpdating(SkinData))
        return;
    // The cache is rebuilt only when marked stale; the border is copied only from a non-empty
    // cache, though the bars are always drawn.
    if (SkinData->BGChanged) {
        if (!ParamsChanged)
            SetSkinParams();
        ::PrepareCache(SkinData, CtrlHandle, DlgMode);
    }
    HDC dc = ::GetWindowDC(CtrlHandle);
    {
        SavedDC saved(dc);
        if (SkinData->CacheBmp() && !SkinData->CacheBmp()->Empty())
            BitBltBorder(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->CacheBmp()->Canvas()->Handle(), 0, 0,
                         cxLeftEdge);
        Kv_NCPaint(this, CtrlHandle, 0, 0, -1, dc);
    }
    ::ReleaseDC(CtrlHandle, dc);
    Message.Result = 0;
}

// ---------------------------------------------------------------------------
// TkvEditWnd: the window procedure

bool TkvEditWnd::Command(TMessage& Message)
{
    // Returning true ends kvWndProc for the message; false lets it take the ordinary path.
    switch (Message.WParamHi) {
    case SMC_SKIN_REFRESH:
        if (!IsOwnManager(SkinData, Message.LParam))
            return false;
        {
            if (Survives([&] { TkvBaseWnd::kvWndProc(Message); }))
                SetSkinParams();
        }
        return true;
    case SMC_PARENT_UPDATED:
        // When a parent finishes updating, this window is redrawn at once with its frame and
        // children, unless RecheckUpdating finds it still updating.
        if (SkinData->IsUpdating()) {
            SkinData->SetUpdating(false);
            if (!RecheckUpdating(SkinData))
                ::RedrawWindow(CtrlHandle, nullptr, nullptr,
                               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        }
        TkvBaseWnd::kvWndProc(Message);
        return true;
    case SMC_IS_SKINNED:
        Message.Result = 1;
        return true;
    case SMC_GET_SKIN_INDEX:
        // The index is answered plus one, so index −1 answers 0 and index 0 answers 1.
        Message.Result = SkinData->SkinIndex + 1;
        return true;
    case SMC_GET_APPLICATION:
        Message.Result = reinterpret_cast<LRESULT>(Application);
        return true;
    case SMC_PREPARE_CACHE:
        // Unlike PrintWindow, the corners are filled here in dialog mode too.
        InitCtrlData(this);
        ::PrepareCache(SkinData, CtrlHandle, DlgMode);
        FillWrapperCorners(SkinData, 0, this);
        return true;
    }
    return false;
}

bool TkvEditWnd::DoPaint(TsPaintRequest& Request)
{
    if (!Skinned(SkinData) || Destroyed)
        return TkvBaseWnd::DoPaint(Request);
    // Paint and erase act only on a visible window, and a print needs a DC; a print without a DC
    // is still claimed and nothing is drawn.
    const bool visible = ::IsWindowVisible(CtrlHandle) != 0;
    if (Request.Paint() && visible)
        Paint(Request.Message);
    else if (Request.Erase() && visible)
        EraseBkgnd(Request.Message);
    else if (Request.Print() && Request.DC())
        PrintWindow(Request.DC());
    else if (!Request.Print())
        return TkvBaseWnd::DoPaint(Request);
    return true;
}

bool TkvEditWnd::PaintAsEdit(TsPaintRequest& Request)
{
    // The qualified calls skip the descendants' overrides, so a grid can call this from its own
    // DoPaint without recursing.
    return Survives([&] {
        if (!TkvEditWnd::DoPaint(Request))
            TkvEditWnd::kvWndProc(Request.Message);
    });
}

void TkvEditWnd::kvWndProc(TMessage& Message)
{
    if (!Skinned(SkinData) || Destroyed) {
        TkvBaseWnd::kvWndProc(Message);
        return;
    }
    // Only commands that Command handles stop here; the others go on like ordinary messages.
    if (Message.Msg == SM_KORVEXCMD && Command(Message))
        return;
    const bool visible = ::IsWindowVisible(CtrlHandle) != 0;
    switch (Message.Msg) {
    case WM_NCPAINT:
        // A visible window's frame is painted only by the wrapper, and not at all during an
        // animation; a hidden window's request goes to the base.
        if (visible) {
            if (!InAnimationProcess)
                NCPaint(Message);
            return;
        }
        break;
    case CM_FONTCHANGED:
        if (!SkinData->IsUpdating())
            ::RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        break;
    }
    // AfterBase runs only if the wrapper outlived the base handling.
    if (Survives([&] { TkvBaseWnd::kvWndProc(Message); }))
        AfterBase(Message);
}

void TkvEditWnd::FocusChanged(bool Focused)
{
    auto* w = dynamic_cast<TWinControl*>(SkinData->OwnerControl());
    // Only controls that may be hot and that can take focus as tab stops change their look on
    // focus.
    if (!MayBeHot(SkinData) || !w || !w->CanFocus() || !w->TabStop())
        return;
    SkinData->BGChanged = true;
    SkinData->SetFocused(Focused);
    ::RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

void TkvEditWnd::HoverChanged(bool Above)
{
    if (!MayBeHot(SkinData))
        return;
    SkinData->SetMouseAbove(Above);
    // The glow is shown on enter, and cleared on leave only after the redraw.
    if (Above && SkinData->Has(trGlowsOnHover))
        ShowGlowingIfNeeded(SkinData, false, CtrlHandle);
    SkinData->BGChanged = true;
    if (auto* w = dynamic_cast<TWinControl*>(SkinData->OwnerControl()); w && w->HandleAllocated())
        ::RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    if (!Above)
        ClearGlows();
}

void TkvEditWnd::AfterBase(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SIZE:
        NCPaintIfVisible(CtrlHandle);
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        FocusChanged(Message.Msg == WM_SETFOCUS);
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_LBUTTONDOWN:
    case CN_KEYDOWN:
    case CN_KEYUP:
        if (!DontRepaint)
            UpdateScrolls(this, true);
        break;
    case EM_REPLACESEL:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_SETCURSEL:
    case LB_SETTOPINDEX:
        UpdateScrolls(this, true);
        break;
    case LB_GETTOPINDEX:
        // A result of 0 from an empty list box becomes −1.
        if (Message.Result == 0)
            if (auto* lb = dynamic_cast<TCustomListBox*>(SkinData->OwnerControl()); lb && lb->Items()->Count() == 0)
                Message.Result = -1;
        break;
    case WM_MOUSEMOVE: {
        TsSkinManager* m = DefaultManager;
        // Skipped at design time and for a disabled window; otherwise the control becomes the
        // manager's active control.
        if (!m || m->ComponentState().Contains(csDesigning) || !::IsWindowEnabled(CtrlHandle))
            break;
        if (m->ActiveControl() != CtrlHandle)
            m->SetActiveControl(CtrlHandle);
        // While some window holds the mouse capture, as during a drag, the bars follow each mouse
        // move.
        if (!SkinData->IsUpdating() && ::GetCapture())
            UpdateScrolls(this, true);
        break;
    }
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        HoverChanged(Message.Msg == CM_MOUSEENTER);
        break;
    }
}

// ---------------------------------------------------------------------------
// The refresh routines of the skinned views: no loading test and no flat
// bars, unlike those of the scrolling controls.

void RefreshEditScrolls(TsCommonData* SkinData, TkvScrollWnd*& ListSW)
{
    RefreshWrapperScrolls(SkinData, ListSW, TkvWndClass::Of<TkvEditWnd>(), false, false);
}

void RefreshTreeScrolls(TsCommonData* SkinData, TkvScrollWnd*& ListSW)
{
    RefreshWrapperScrolls(SkinData, ListSW, TkvWndClass::Of<TkvTreeViewWnd>(), false, false);
}
