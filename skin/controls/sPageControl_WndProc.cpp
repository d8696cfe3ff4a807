// The skinned page control's window procedure: the command message, the
// skinned messages, hot tracking, page changes and hints.
#include <windows.h>

#include <commctrl.h>

#include "classlib/controls/Forms.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sPageControl.h"
#include "skin/controls/sPageControl_Private.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sSkinManager_Anim.h"
#include "skin/core/sVclUtils.h"
#include "skin/core/sVclUtils_Anim.h"

namespace {

TPoint PointOf(const TMessage& M)
{
    // Mouse coordinates are signed 16-bit values. The short casts keep negatives, so a low word of
    // 0xFFF6 gives x = -10.
    return TPoint(short(LOWORD(M.LParam)), short(HIWORD(M.LParam)));
}

void Redraw(TWinControl* Control, UINT Flags)
{
    if (Control->HandleAllocated())
        ::RedrawWindow(Control->Handle(), nullptr, nullptr, Flags);
}

} // namespace

// ---------------------------------------------------------------------------
// The command message.

bool TsPageControl::SkinCommandBefore(TMessage& Message)
{
    // Skin set is broadcast before the inherited handling as well as after it in SkinCommandAfter.
    // Other commands are broadcast only after.
    if (HIWORD(Message.WParam) == SMC_SKIN_SET)
        KorvexBroadCast(this, Message);
    return true;
}

bool TsPageControl::SkinCommandAfter(TMessage& Message)
{
    switch (HIWORD(Message.WParam)) {
    case SMC_SKIN_SET:
        // After a new skin, the layout, the close-button data and the tab padding are worked out
        // again.
        LayoutChanged();
        UpdateBtnData();
        UpdateTabPadding();
        return true;
    case SMC_SKIN_REMOVE: {
        // Recorded before the updates below change the scroller's state.
        const bool hadScroller = UpDown && UpDown->Visible();
        UpdateTabPadding();
        CheckUpDown();
        ArrangeButtons();
        // The system's scroller comes back with a new window.
        if (hadScroller && HandleAllocated())
            RecreateWnd();
        // UPDATENOW paints at once, after any window re-creation above.
        Redraw(this, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
        break;
    }
    case SMC_SKIN_REFRESH: {
        if (Showing())
            Redraw(this, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
        if (TTabSheet* page = ActivePage())
            AddToAdapter(page);
        UpdateBtnData();
        UpdateTabPadding();
        CheckUpDown();
        ArrangeButtons();
        TsSkinManager* m = FCommonData->GetSkinManager();
        if (UpDown)
            UpDown->SetButtonSkin(m && m->GetSkinIndex(L"UPDOWNBTN") >= 0 ? L"UPDOWNBTN" : L"BUTTON");
        break;
    }
    }
    // Every command, including ones not handled by the switch, reaches the broadcast.
    KorvexBroadCast(this, Message);
    return true;
}

bool TsPageControl::ForeignSkinCommand(TMessage& Message)
{
    // A command from another manager goes to the broadcast first; a skin set also refreshes the
    // close-button data.
    KorvexBroadCast(this, Message);
    if (HIWORD(Message.WParam) == SMC_SKIN_SET)
        UpdateBtnData();
    return true;
}

// Every other command ends here: the class library gets what the skin data
// does not answer.
bool TsPageControl::OwnCommand(TMessage& Message)
{
    TsSkinManager* m = FCommonData->GetSkinManager();
    switch (HIWORD(Message.WParam)) {
    case SMC_PARENT_UPDATED:
        // If the control was holding its painting, updating ends, the whole tree repaints at once,
        // and the active page is told too. CommonWndProc runs in every case.
        if (FCommonData->IsUpdating()) {
            FCommonData->SetUpdating(false);
            Redraw(this, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            if (TTabSheet* page = ActivePage())
                SendAMessage(page, SMC_PARENT_UPDATED);
        }
        CommonWndProc(Message, FCommonData.get());
        return true;
    case SMC_GET_UPDATING:
        Message.Result = FCommonData->IsUpdating() ? 1 : 0;
        return true;
    case SMC_GET_MANAGER:
        // The scroller paints with this control's manager.
        Message.Result = reinterpret_cast<LRESULT>(m);
        return true;
    case SMC_GET_BG_INFO:
        if (!Skinned() || !Message.LParam)
            break;
        AnswerBGInfo(reinterpret_cast<PkvBGInfo>(Message.LParam));
        Message.Result = 1;
        return true;
    case SMC_CTRL_STATE:
        // Any LParam other than 1 only reads the state.
        if (Message.LParam != 1) {
            Message.Result = FCommonData->CtrlSkinState;
            return true;
        }
        // The refresh needs the parent's window. It reaches only the controls of the active page;
        // other pages are not sent the request.
        if (Parent() && Parent()->HandleAllocated()) {
            UpdateSkinState(FCommonData.get(), false);
            if (TTabSheet* page = ActivePage())
                for (int i = 0; i < page->ControlCount(); ++i)
                    SendAMessage(page->Controls(i), SMC_CTRL_STATE, 1);
        }
        return true;
    }
    // Whatever the common handler does not take goes to TPageControl.
    if (!CommonMessage(Message, FCommonData.get()))
        TPageControl::WndProc(Message);
    return true;
}

// What a child sees behind it: the control's own picture, tab strip and
// page area alike (the scroller stands on the strip).
void TsPageControl::AnswerBGInfo(PkvBGInfo Info)
{
    TBitmap* cache = FCommonData->CacheBmp();
    // The cache is used only if it matches the control's size and BGChanged is clear. For example,
    // a control grown from 300x200 to 320x200 that still holds a 300x200 cache falls back to
    // InitBGInfo.
    const bool ready = cache && cache->Width() == Width() && cache->Height() == Height() && !FCommonData->BGChanged;
    if (!ready) {
        InitBGInfo(FCommonData.get(), Info, 0, HandleAllocated() ? Handle() : nullptr);
        return;
    }
    Info->BgType = btCache;
    // A drawing request gets the cache blitted from the asker's offset. Otherwise the asker gets
    // the bitmap itself, with offset 0,0, that is, in control coordinates.
    if (Info->PleaseDraw) {
        const TRect& r = Info->R;
        ::BitBlt(Info->DrawDC, r.left, r.top, r.Width(), r.Height(), cache->Canvas()->Handle(), Info->Offset.x,
                 Info->Offset.y, SRCCOPY);
        return;
    }
    Info->Bmp = cache;
    Info->Offset = TPoint(0, 0);
}

// ---------------------------------------------------------------------------
// Hot tracking and close buttons under the mouse.  State changes invalidate
// what changed; the paint draws the hot tab and the buttons' states.

void TsPageControl::InvalidateTab(int PageIndex)
{
    // -1, meaning no tab, and indices past the last page are ignored.
    if (PageIndex < 0 || PageIndex >= PageCount() || !HandleAllocated())
        return;
    // The page index is turned into the tab control's index, which TabRect expects.
    const int tab = Pages(PageIndex)->TabIndex();
    // The system's rectangle (a hot tab is painted within it), and the
    // larger one the active tab is painted in.
    TRect r = TabRect(tab);
    const TRect painted = PageIndex == ActivePageIndex() ? PageTabs().SkinTabRect(PageIndex, true) : TRect();
    if (!painted.IsEmpty())
        ::UnionRect(&r, &r, &painted);
    if (!r.IsEmpty())
        ::InvalidateRect(Handle(), &r, TRUE);
    // The close button on that tab repaints too.
    InvalidateBtn(PageIndex);
}

// Erased too: a control that keeps no cache of its own paints when erased.
void TsPageControl::InvalidateBtn(int PageIndex)
{
    // An index at or past PageCount is not tested here; an empty rect invalidates nothing.
    if (PageIndex < 0 || !HandleAllocated())
        return;
    const TRect r = BtnRect(PageIndex);
    if (!r.IsEmpty())
        ::InvalidateRect(Handle(), &r, TRUE);
}

void TsPageControl::SetHotState(int Item, int HotBtn)
{
    // On a change of hot tab, a hot state set by a press is cleared, and both the old and the new
    // tab repaint. -1 stands for none.
    if (Item != CurItem) {
        const int old = CurItem;
        CurItem = Item;
        FHotByPress = false;
        InvalidateTab(old);
        InvalidateTab(Item);
    }
    // The hot close button is held as a page, so it stays right when pages move. HotBtn 2 with 3
    // pages picks the third page; any index outside 0..PageCount-1 clears it.
    TTabSheet* page = HotBtn >= 0 && HotBtn < PageCount() ? Pages(HotBtn) : nullptr;
    if (page != FHotBtnPage) {
        const int old = IndexOfPage(FHotBtnPage);
        FHotBtnPage = page;
        InvalidateBtn(old);
        InvalidateBtn(HotBtn);
    }
}

int TsPageControl::CloseBtnState(int PageIndex) const
{
    // Returns 0 normal, 1 hot, 2 pressed. Pressed shows only while the mouse is on the button that
    // went down. For example, press page 1's button and drag onto page 2's: page 2 gives 1 and
    // page 1 gives 0.
    if (PageIndex < 0 || PageIndex >= PageCount() || Pages(PageIndex) != FHotBtnPage)
        return 0;
    return FPressedPage == FHotBtnPage ? 2 : 1;
}

int TsPageControl::PressedBtn() const
{
    return IndexOfPage(FPressedPage);
}

void TsPageControl::MouseMove(TMessage& Message)
{
    if (DefaultManager)
        DefaultManager->SetActiveControl(nullptr);
    // Plain tabs with neither hot tracking nor close buttons have nothing to show hot, so the
    // message goes straight on.
    if (!HotTrack() && Style() == tsTabs && !FShowCloseBtns) {
        TPageControl::WndProc(Message);
        return;
    }
    const TPoint p = PointOf(Message);
    const TsPageTabs tabs = PageTabs();
    // Outside the tab strip, no tab or button is hot.
    if (!tabs.Layout.TabsRect().Contains(p)) {
        SetHotState(-1, -1);
        TPageControl::WndProc(Message);
        return;
    }
    int item = tabs.PageAt(p);
    // The active tab never turns hot; its close button does.
    if (item == tabs.ActivePage)
        item = -1;
    SetHotState(item, tabs.CloseBtnAt(p));
    TPageControl::WndProc(Message);
}

void TsPageControl::MouseLeft(TMessage& Message)
{
    TLifeWatch alive(this);
    // The inherited handler may free the control, so it is checked before the fields are touched.
    TPageControl::WndProc(Message);
    if (!alive.Alive())
        return;
    // Any press ends when the mouse leaves, and that button repaints unpressed.
    const int pressed = PressedBtn();
    FPressedPage = nullptr;
    InvalidateBtn(pressed);
    SetHotState(-1, -1);
}

// A press or release on a close button; false when the point is elsewhere
// and the message goes on to the tab control.
bool TsPageControl::CloseBtnMouse(TMessage& Message)
{
    const bool down = Message.Msg == WM_LBUTTONDOWN;
    const TPoint p = PointOf(Message);
    const TsPageTabs tabs = PageTabs();
    // A point outside the strip counts as no button.
    const int page = tabs.Layout.TabsRect().Contains(p) ? tabs.CloseBtnAt(p) : -1;
    if (!down) {
        // A release ends any press, here or elsewhere.
        TTabSheet* pressed = FPressedPage;
        FPressedPage = nullptr;
        InvalidateBtn(IndexOfPage(pressed));
        if (page < 0)
            return false;
        Message.Result = 0;
        // Only the button that went down closes its page.
        if (pressed != Pages(page))
            return true;
        // FClosingPage is cleared when the page leaves the control, so a page freed by the handler
        // is read back as null below.
        FClosingPage = pressed;
        TLifeWatch alive(this);
        bool canClose = true;
        // The page is freed unless the handler picks another action or sets canClose to false.
        TkvCloseAction action = kvaFree;
        if (OnCloseBtnClick)
            OnCloseBtnClick(this, pressed->TabIndex(), canClose, action);
        if (!alive.Alive())
            return true;
        // The handler may have freed the page itself.
        TTabSheet* closing = FClosingPage;
        FClosingPage = nullptr;
        if (canClose && closing)
            ClosePage(closing, action);
        return true;
    }
    if (page < 0)
        return false;
    // The pressed button also becomes the hot one, and the hot tab is kept as it was.
    FPressedPage = Pages(page);
    SetHotState(CurItem, page);
    InvalidateBtn(page);
    Message.Result = 0;
    return true;
}

// ---------------------------------------------------------------------------
// Page changes, hints.

namespace {
// A page control freed by a handler of its page change took the animation's
// cover with it (its owner); the screen copy of the old page goes too, or
// the next animation would start from it.
void ScreenCopyGone(bool Animating)
{
    if (Animating)
        FreeAndNil(kvSrcBmp);
}
} // namespace

void TsPageControl::CNNotifySkinned(TMessage& Message)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(Message.LParam);
    TsSkinManager* m = FCommonData->GetSkinManager();
    const bool designing = ComponentState().Contains(csDesigning);
    // Page-change animation runs only outside design time, with a manager whose page-change effect
    // is active.
    const bool animate = !designing && m && m->AnimEffects()->PageChange()->Active();
    TLifeWatch alive(this);
    switch (hdr->code) {
    case TCN_SELCHANGING:
        if (animate)
            PrepareForAnimation(this);
        UpdateUpDown();
        TPageControl::WndProc(Message);
        if (!alive.Alive()) {
            ScreenCopyGone(animate);
            return;
        }
        // Result 1 means the change was refused. Redraw is turned back on, the cover and the
        // screen copy are freed, and a mouse move recomputes the hot state.
        if (Message.Result == 1 && animate) {
            // Refused: the cover goes at once.
            ::SendMessageW(Handle(), WM_SETREDRAW, 1, 0);
            if (ow) {
                TObject* cover = ow;
                ow = nullptr;
                FreeAndNil(cover);
            }
            FreeAndNil(kvSrcBmp);
            Perform(WM_MOUSEMOVE, 0, 0);
        }
        return;
    case TCN_SELCHANGE:
        TPageControl::WndProc(Message);
        if (!alive.Alive()) {
            ScreenCopyGone(animate);
            return;
        }
        UpdateUpDown();
        if (animate) {
            // The new page fades in over the animation's time; the page is then repainted at once
            // with its children.
            AnimShowControl(this, m->AnimEffects()->PageChange()->Time(), 255, atFading);
            if (TTabSheet* page = ActivePage())
                Redraw(page, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        }
        return;
    }
    // Other notifications go to the class library unchanged.
    TPageControl::WndProc(Message);
}

void TsPageControl::HintShow(TMessage& Message)
{
    auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
    // -1 when there is no hint info or no tab under the cursor; the class library then handles the
    // hint.
    const int page = info ? GetTabUnderMouse(info->CursorPos) : -1;
    if (page < 0) {
        TPageControl::WndProc(Message);
        return;
    }
    info->HintStr = Pages(page)->Hint();
    // Another tab asks again.
    info->CursorRect = PageTabs().SkinTabRect(page, page == ActivePageIndex());
    const TPoint cur = kvMousePos();
    // The hint stands half a cursor right of and below the mouse. For example, a 32x32 cursor at
    // 100,50 places it at 116,66.
    info->HintPos = TPoint(cur.x + ::GetSystemMetrics(SM_CXCURSOR) / 2, cur.y + ::GetSystemMetrics(SM_CYCURSOR) / 2);
    Message.Result = 0;
}

// ---------------------------------------------------------------------------
// The window procedure.

bool TsPageControl::SkinnedWindowMessage(TMessage& Message)
{
    const bool designing = ComponentState().Contains(csDesigning);
    switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        if (designing)
            return false;
        // BGChanged is kept across the inherited handling, so a focus change alone does not force
        // the picture to be rebuilt. Only the affected tabs repaint.
        const bool changed = FCommonData->BGChanged;
        TLifeWatch alive(this);
        TPageControl::WndProc(Message);
        if (!alive.Alive())
            return true;
        FCommonData->BGChanged = changed;
        // The active tab shows or drops its focus frame, and so does a hot
        // vertical tab.
        InvalidateTab(ActivePageIndex());
        if (TabPosition() == tpLeft || TabPosition() == tpRight)
            InvalidateTab(CurItem);
        return true;
    }
    case WM_MOUSEMOVE:
        if (designing)
            return false;
        MouseMove(Message);
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        // Handled only outside design time, with close buttons shown, and when the point is on a
        // button. Otherwise false passes the message on.
        return !designing && FShowCloseBtns && CloseBtnMouse(Message);
    case WM_MOUSELEAVE:
    case CM_MOUSELEAVE:
        // The same early exit as MouseMove: plain tabs with nothing hot let the class library
        // handle the leave.
        if (!HotTrack() && !FShowCloseBtns && Style() == tsTabs)
            return false;
        MouseLeft(Message);
        return true;
    case TCM_INSERTITEMA:
    case TCM_INSERTITEMW:
    case TCM_DELETEALLITEMS:
        // The picture is marked stale; false still lets the insert go through.
        FCommonData->BGChanged = true;
        return false;
    case CN_NOTIFY:
        CNNotifySkinned(Message);
        return true;
    case CM_HINTSHOW:
        HintShow(Message);
        return true;
    }
    return false;
}

void TsPageControl::PaintMessage(TMessage& Message)
{
    // Pending layout is applied before painting, so tabs and buttons are drawn where they now
    // stand.
    ArrangeNow();
    const bool cached = IsCached(FCommonData.get());
    if (Message.Msg == WM_ERASEBKGND) {
        // A control without a cache paints during the erase, and a cached one paints during
        // WM_PAINT. Neither paints while an animation runs or, in the erase, while kv_v5PaintMode
        // is set.
        if (!InAnimationProcess && !kv_v5PaintMode && !cached)
            PaintControl(reinterpret_cast<HDC>(Message.WParam));
        Message.Result = 1;
        return;
    }
    PAINTSTRUCT ps{};
    const HDC given = reinterpret_cast<HDC>(Message.WParam);
    // A DC passed in WParam is used as is; otherwise BeginPaint supplies one, and EndPaint is
    // called only for that case.
    const HDC dc = given ? given : ::BeginPaint(Handle(), &ps);
    if (cached && !InAnimationProcess)
        PaintControl(dc);
    if (!given)
        ::EndPaint(Handle(), &ps);
    Message.Result = 0;
}

bool TsPageControl::DoPaint(TsPaintRequest& Request)
{
    if (!Request.Skinned) {
        // The class library paints the tabs where the layout puts them.
        if (Request.Paint() || Request.Print())
            ArrangeNow();
        return false;
    }
    if (Request.Paint()) {
        // At design time, a hidden control still paints.
        if (!Visible() && !ComponentState().Contains(csDesigning))
            return false;
        PaintMessage(Request.Message);
        return true;
    }
    if (Request.Erase()) {
        PaintMessage(Request.Message);
        return true;
    }
    if (Request.Print()) {
        ArrangeNow();
        // Updating is cleared so the print always gets a full picture.
        FCommonData->SetUpdating(false);
        PaintControl(Request.DC());
        return true;
    }
    return false;
}

// CommonWndProc and the frame's paint; true when the message is finished.
bool TsPageControl::CommonSkinned(TMessage& Message)
{
    // If CommonWndProc finishes the message, none of the cases below run.
    if (CommonWndProc(Message, FCommonData.get()))
        return true;
    const bool loading = Reading();
    switch (Message.Msg) {
    case WM_NCPAINT:
        PaintNonClient();
        Message.Result = 0;
        break;
    case WM_HSCROLL:
    case WM_STYLECHANGING:
    case WM_STYLECHANGED:
        // Scrolling and style changes mark the picture stale and redraw, except while reading.
        if (!loading) {
            FCommonData->BGChanged = true;
            Redraw(this, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
        }
        break;
    case TCM_SETCURSEL:
        FCommonData->BGChanged = true;
        break;
    case CM_CONTROLLISTCHANGE:
        // The page count before the change, compared in AfterInherited once the list has changed.
        FPagesBeforeChange = PageCount();
        break;
    }
    return false;
}

bool TsPageControl::OwnSkinnedMessage(TMessage& Message)
{
    // The window messages are tried first; CommonSkinned runs only for those they leave.
    return SkinnedWindowMessage(Message) || CommonSkinned(Message);
}

void TsPageControl::AfterInherited(TMessage& Message)
{
    if (!HandleAllocated())
        return;
    switch (Message.Msg) {
    case WM_SIZE:
        if (!Reading()) {
            // The arrangement is flagged pending before ArrangeNow, so it does the layout for the
            // new size.
            FArrangePending = true;
            ArrangeNow();
        }
        break;
    case WM_LBUTTONDOWN:
        // A button pressed and still there (its page refused) shows hot.
        if (Style() != tsTabs && CurItem >= 0) {
            FHotByPress = true;
            InvalidateTab(CurItem);
        }
        break;
    case TCM_DELETEITEM:
        // While the control is updating, a deleted item does not mark the picture stale.
        if (!FCommonData->IsUpdating())
            FCommonData->BGChanged = true;
        break;
    case CM_ENABLEDCHANGED:
        // The captions of the kept picture take the other look.
        FCommonData->Invalidate();
        break;
    case TCM_SETCURSEL:
    case CM_DIALOGCHAR:
        FCommonData->BGChanged = true;
        Redraw(this, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
        SetParentUpdated(this);
        break;
    case CM_CONTROLLISTCHANGE:
        // The control is adapted again only when the page count really changed and the manager's
        // rules include srThirdParty.
        if (PageCount() != FPagesBeforeChange && FCommonData->GetSkinManager() &&
            FCommonData->GetSkinManager()->SkinningRules().Contains(srThirdParty))
            AddToAdapter(this);
        break;
    }
}

bool TsPageControl::BeforeFrame(TMessage& Message)
{
    switch (Message.Msg) {
    // PCM_ARRANGE is answered here and goes no further.
    case PCM_ARRANGE:
        ArrangeNow();
        return true;
    case CM_CONTROLLISTCHANGE:
        // A page that leaves is no longer hot, held or being closed.
        if (!Message.LParam)
            ForgetPage(reinterpret_cast<TObject*>(Message.WParam));
        LayoutChanged();
        break;
    case TCM_INSERTITEMA:
    case TCM_INSERTITEMW:
    case TCM_DELETEITEM:
    case TCM_DELETEALLITEMS:
        LayoutChanged();
        break;
    }
    // With skin data, false sends the message on through the frame. Without it, the class library
    // handles the message here.
    if (FCommonData)
        return false;
    TPageControl::WndProc(Message);
    return true;
}

// ControlIsReady is tested before the skin data is read.
bool TsPageControl::FrameSkinned() { return ControlIsReady(this) && FCommonData->Skinned(true); }

void TsPageControl::NotSkinnedMessage(TMessage& Message)
{
    TLifeWatch alive(this);
    TPageControl::WndProc(Message);
    // After position or size changes, even an unskinned control marks its layout changed, unless
    // the inherited handler freed it.
    if (alive.Alive() && (Message.Msg == WM_WINDOWPOSCHANGING || Message.Msg == CM_INVALIDATE || Message.Msg == WM_SIZE))
        LayoutChanged();
}

// Every message is routed through FFrame, which calls BeforeFrame and the other handlers of this
// class.
void TsPageControl::WndProc(TMessage& Message) { FFrame.WndProc(Message); }
