// The wrappers of tab controls, page controls and their pages.
#include "skin/wrappers/kvSBUtils_Tabs.h"

#include <commctrl.h>

#include <algorithm>

#include "classlib/controls/Forms.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sMessages.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Paint.h"
#include "skin/wrappers/kvSBUtils_Tabs.h"

namespace {

bool OwnManager(TsCommonData* SkinData, const TMessage& Message)
{
    // A skin command concerns this control itself only when its LParam carries this control's
    // manager; other commands are only passed on.
    return SkinData && Message.LParam == reinterpret_cast<LPARAM>(SkinData->GetSkinManager());
}

void Redraw(HWND Wnd, UINT Flags)
{
    ::RedrawWindow(Wnd, nullptr, nullptr, Flags);
}

// The page wrappers, freed when the program ends.
struct TPageWrapperList {
    // The list owns these raw pointers. Each one is freed either by SweepPageWrappers, once its
    // window is destroyed, or by this destructor at program end.
    std::vector<TkvPageWnd*> Items;
    ~TPageWrapperList()
    {
        for (TkvPageWnd*& w : Items)
            FreeAndNil(w);
    }
};

TPageWrapperList& PageList()
{
    // The list is built on first use and destroyed at program end.
    static TPageWrapperList list;
    return list;
}

bool IsUpDownWindow(HWND Wnd)
{
    // GetClassNameW writes at most 31 characters plus the terminator; lstrcmpiW ignores case.
    wchar_t cls[32] = {};
    ::GetClassNameW(Wnd, cls, 32);
    return ::lstrcmpiW(cls, UPDOWN_CLASSW) == 0;
}

} // namespace

std::vector<TkvPageWnd*>& PageWrappers()
{
    return PageList().Items;
}

void SweepPageWrappers()
{
    std::vector<TkvPageWnd*>& items = PageWrappers();
    std::vector<TkvPageWnd*> gone;
    // The same predicate runs twice: the dead wrappers are first copied out, then removed from the
    // list, and only then freed, so remove_if never reads a freed pointer.
    auto dead = [](TkvPageWnd* w) { return w->IsDestroyed(); };
    std::copy_if(items.begin(), items.end(), std::back_inserter(gone), dead);
    items.erase(std::remove_if(items.begin(), items.end(), dead), items.end());
    for (TkvPageWnd*& w : gone)
        FreeAndNil(w);
}

// ---------------------------------------------------------------------------
// TkvTabControlWnd

TkvTabControlWnd::~TkvTabControlWnd()
{
    FreeUpDown();
}

void TkvTabControlWnd::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                              const UnicodeString& SkinSection, bool Repaint)
{
    // An unnamed section becomes "PAGECONTROL" before the base sees it.
    TkvMainWnd::Create(AHandle, ASkinData, ASkinManager, SkinSection.empty() ? UnicodeString(L"PAGECONTROL") : SkinSection,
                       Repaint);
}

TCustomTabControl* TkvTabControlWnd::OwnerTabs() const
{
    return SkinData ? dynamic_cast<TCustomTabControl*>(SkinData->OwnerControl()) : nullptr;
}

bool TkvTabControlWnd::Painting() const
{
    // Painting needs skin data, a wrapper that is not destroyed, and an active skin. Most handlers
    // below fall back to the root behaviour without it.
    return SkinData && !Destroyed && SkinData->Skinned();
}

int TkvTabControlWnd::TabCount() const
{
    return int(::SendMessageW(CtrlHandle, TCM_GETITEMCOUNT, 0, 0));
}

int TkvTabControlWnd::ActiveTabIndex() const
{
    return int(::SendMessageW(CtrlHandle, TCM_GETCURSEL, 0, 0));
}

TTabPosition TkvTabControlWnd::TabPosition() const
{
    return TabPositionOfStyle(DWORD(::GetWindowLongW(CtrlHandle, GWL_STYLE)));
}

TTabStyle TkvTabControlWnd::Style() const
{
    return TabStyleOfStyle(DWORD(::GetWindowLongW(CtrlHandle, GWL_STYLE)));
}

TkvTabLayout TkvTabControlWnd::Layout()
{
    TkvTabLayout l = TkvTabPainter::Layout();
    l.EmptyWithoutActive = true;
    return l;
}

TRect TkvTabControlWnd::ClientRect()
{
    return Layout().Client;
}

TRect TkvTabControlWnd::PageRect()
{
    return Layout().PageRect();
}

TPoint TkvTabControlWnd::PosInParent()
{
    InitCtrlData(this);
    return WndPos;
}

TCacheInfo TkvTabControlWnd::ParentCI()
{
    return GetParentCacheHwnd(CtrlHandle);
}

UnicodeString TkvTabControlWnd::NoTabsSection(TTabPosition) const
{
    return L"CHECKBOX";
}

void TkvTabControlWnd::AssignTabFont(TCanvas* Canvas)
{
    AssignControlFont(Canvas, SkinData, CtrlHandle);
}

TSize TkvTabControlWnd::IconSize()
{
    // A class-library owner answers from its Images list and a raw control from TCM_GETIMAGELIST.
    // Either gives 0x0 when there is no list.
    if (TCustomTabControl* tabs = OwnerTabs())
        return tabs->Images() ? TSize(tabs->Images()->Width(), tabs->Images()->Height()) : TSize(0, 0);
    auto list = reinterpret_cast<HIMAGELIST>(::SendMessageW(CtrlHandle, TCM_GETIMAGELIST, 0, 0));
    int w = 0, h = 0;
    if (list)
        ::ImageList_GetIconSize(list, &w, &h);
    return TSize(w, h);
}

bool TkvTabControlWnd::DrawTabImage(TCanvas* Canvas, int X, int Y, int Image, bool Transparent)
{
    if (TCustomTabControl* tabs = OwnerTabs()) {
        if (!tabs->Images())
            return false;
        // Here the image is drawn enabled, and Transparent is ignored; it applies only to the raw
        // image-list path.
        tabs->Images()->Draw(Canvas, X, Y, Image, true);
        return true;
    }
    auto list = reinterpret_cast<HIMAGELIST>(::SendMessageW(CtrlHandle, TCM_GETIMAGELIST, 0, 0));
    if (!list)
        return false;
    ::ImageList_Draw(list, Image, Canvas->Handle(), X, Y, Transparent ? ILD_TRANSPARENT : ILD_NORMAL);
    return true;
}

void TkvTabControlWnd::AfterPaint(HDC DC, const TkvTabLayout&, bool)
{
    if (auto* owner = dynamic_cast<TWinControl*>(SkinData->OwnerControl()))
        PaintControls(DC, owner, true, TPoint(0, 0));
}

void TkvTabControlWnd::KV_WMPaint(HDC DC)
{
    InitCtrlData(this);
    PaintControl(DC);
}

void TkvTabControlWnd::Command(TMessage& Message)
{
    // This is computed once, because the handling differs between the own manager and other
    // managers in several cases.
    const bool own = OwnManager(SkinData, Message);
    switch (Message.WParamHi) {
    // The skin is applied only for the own manager, but the message is always broadcast so that
    // the children can react.
    case SMC_SKIN_SET:
        if (own)
            CommonWndProc(Message, SkinData);
        KorvexBroadCastCheck(SkinData->OwnerControl(), CtrlHandle, Message);
        return;
    case SMC_SKIN_REMOVE:
        if (own) {
            // On removal the common handling runs first, then the up-down is checked if the
            // control still paints. The children are told, and for the own manager the control,
            // its frame and its children are redrawn at once.
            CommonWndProc(Message, SkinData);
            if (Painting())
                CheckUpDown();
        }
        KorvexBroadCastCheck(SkinData->OwnerControl(), CtrlHandle, Message);
        if (own) {
            ::InvalidateRect(CtrlHandle, nullptr, TRUE);
            Redraw(CtrlHandle, RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW |
                                   RDW_ERASENOW | RDW_FRAME);
        }
        return;
    case SMC_SKIN_REFRESH:
        if (own) {
            // On refresh the common handling runs, the control is invalidated and the up-down is
            // checked; the broadcast follows for any manager.
            CommonWndProc(Message, SkinData);
            ::InvalidateRect(CtrlHandle, nullptr, TRUE);
            if (Painting())
                CheckUpDown();
        }
        KorvexBroadCastCheck(SkinData->OwnerControl(), CtrlHandle, Message);
        return;
    case SMC_PARENT_UPDATED:
        if (Painting()) {
            // Once the parent has finished updating, the flag is cleared and the control repaints.
            SkinData->SetUpdating(false);
            ::InvalidateRect(CtrlHandle, nullptr, TRUE);
        }
        return;
    case SMC_IS_SKINNED:
        Message.Result = 1;
        return;
    case SMC_GET_UPDATING:
        // When the control is not painting, these queries fall through to the root procedure at
        // the end.
        if (!Painting())
            break;
        Message.Result = SkinData->IsUpdating() ? 1 : 0;
        return;
    case SMC_GET_MANAGER:
        Message.Result = reinterpret_cast<LRESULT>(SkinData->GetSkinManager());
        return;
    case SMC_GET_BG_INFO:
        if (!Painting())
            break;
        CommonWndProc(Message, SkinData);
        return;
    }
    TkvMainWnd::kvWndProc(Message);
}

bool TkvTabControlWnd::SkinnedMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCPAINT:
        // The non-client paint is taken over and left undrawn while the control paints.
        return true;
    }
    return false;
}

bool TkvTabControlWnd::DoPaint(TsPaintRequest& Request)
{
    if (!SkinData || !Painting())
        return TkvMainWnd::DoPaint(Request);
    const HDC dc = Request.DC();
    if (Request.Paint()) {
        // A paint with a given DC is drawn straight into it; a screen paint goes through the
        // erase.
        if (dc) {
            KV_WMPaint(dc);
        } else {
            // Painted in the erase that BeginPaint asks for.
            ::InvalidateRect(CtrlHandle, nullptr, TRUE);
            TkvPaintScope paint(CtrlHandle, nullptr);
        }
    } else if (Request.Erase() && ::IsWindowVisible(CtrlHandle)) {
        // During an animation the erase draws nothing, but the up-down check still runs.
        if (!InAnimationProcess)
            KV_WMPaint(dc);
        CheckUpDown();
        Request.Message.Result = 0;
    } else if (Request.Print()) {
        CheckUpDown();
        KV_WMPaint(dc);
    } else {
        return TkvMainWnd::DoPaint(Request);
    }
    return true;
}

void TkvTabControlWnd::AfterRoot(const TMessage& Message, const TSize& OldSize)
{
    switch (Message.Msg) {
    case WM_SIZE: {
        // A resize can change whether the up-down is needed, so it is checked first.
        CheckUpDown();
        TRect r;
        ::GetWindowRect(CtrlHandle, &r);
        // A smaller control redraws its frame; a larger one needs nothing more.
        if (r.Width() < OldSize.cx || r.Height() < OldSize.cy)
            Redraw(CtrlHandle, RDW_INVALIDATE | RDW_NOINTERNALPAINT | RDW_NOERASE | RDW_NOCHILDREN | RDW_FRAME);
        break;
    }
    case TCM_SETCURSEL:
        // A new selection redraws the client area and the frame.
        Redraw(CtrlHandle, RDW_INVALIDATE | RDW_FRAME);
        break;
    case CM_CONTROLLISTCHANGE:
        // A child that is added or removed may be the up-down.
        CheckUpDown();
        break;
    }
}

void TkvTabControlWnd::kvWndProc(TMessage& Message)
{
    if (!SkinData) {
        TkvMainWnd::kvWndProc(Message);
        return;
    }
    if (Message.Msg == SM_KORVEXCMD) {
        Command(Message);
        return;
    }
    const bool painting = Painting();
    if (painting && SkinnedMessage(Message))
        return;
    // The size from before the root procedure is kept for AfterRoot's shrink test.
    const TSize oldSize = WndSize;
    // AfterRoot runs only if the wrapper survived the root procedure and is not destroyed.
    if (Survives([&] { TkvMainWnd::kvWndProc(Message); }) && painting && !Destroyed)
        AfterRoot(Message, oldSize);
}

// ---------------------------------------------------------------------------
// TkvPageControlWnd

void TkvPageControlWnd::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                               const UnicodeString& SkinSection, bool Repaint)
{
    TkvTabControlWnd::Create(AHandle, ASkinData, ASkinManager, SkinSection, Repaint);
    // The pages are wrapped right after creation, unless the base creation left the wrapper
    // destroyed.
    if (!Destroyed)
        InitPages(Painting());
}

namespace {

BOOL CALLBACK AddPageWrapper(HWND Child, LPARAM Param)
{
    // Param is the page control's handle. EnumChildWindows walks all descendants, so the parent
    // test keeps only direct children.
    const HWND control = reinterpret_cast<HWND>(Param);
    // Pages only: the control's scroll arrows have a wrapper of their own.
    if (::GetParent(Child) != control || IsUpDownWindow(Child))
        return TRUE;
    // The callback has no wrapper, so the manager is asked from the control itself by skin
    // command.
    auto* manager = reinterpret_cast<TsSkinManager*>(
        ::SendMessageW(control, SM_KORVEXCMD, MakeKorvexWParam(SMC_GET_MANAGER), 0));
    // A wrapped page answers SMC_IS_SKINNED with 1 through TkvPageWnd::Command, so repeated scans
    // do not wrap the same page twice.
    if (!manager || GetBoolMsg(Child, SMC_IS_SKINNED))
        return TRUE;
    // The wrapper is created with no skin data passed in and the "CHECKBOX" section; the list owns
    // it.
    PageWrappers().push_back(CreateWnd<TkvPageWnd>(Child, nullptr, manager, L"CHECKBOX", false));
    return TRUE;
}

} // namespace

void TkvPageControlWnd::InitPages(bool)
{
    // Dead wrappers are freed before the scan, so the list holds only live pages.
    SweepPageWrappers();
    ::EnumChildWindows(CtrlHandle, AddPageWrapper, reinterpret_cast<LPARAM>(CtrlHandle));
}

bool TkvPageControlWnd::DoPaint(TsPaintRequest& Request)
{
    // Only the erase of a visible, painting control is handled here; everything else goes to the
    // tab-control handling.
    if (!Painting() || !Request.Erase() || !::IsWindowVisible(CtrlHandle))
        return TkvTabControlWnd::DoPaint(Request);
    if (!InAnimationProcess)
        KV_WMPaint(Request.DC());
    Request.Message.Result = 1;
    return true;
}

void TkvPageControlWnd::kvWndProc(TMessage& Message)
{
    if (Painting()) {
        switch (Message.Msg) {
        case WM_NCPAINT:
            // Each non-client paint rescans the pages so that new ones get wrappers, and it never
            // reaches the root procedure.
            InitPages(true);
            return;
        case WM_PARENTNOTIFY:
            // When a child is created, the pages are rescanned and the message still goes on.
            if (Message.WParamLo == WM_CREATE)
                InitPages(true);
            break;
        case TCM_SETCURSEL:
            if (auto* owner = dynamic_cast<TWinControl*>(SkinData->OwnerControl()))
                AddToAdapter(owner);
            break;
        }
    }
    TkvTabControlWnd::kvWndProc(Message);
}

// ---------------------------------------------------------------------------
// TkvPageWnd

void TkvPageWnd::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                        const UnicodeString& SkinSection, bool Repaint)
{
    TkvMainWnd::Create(AHandle, ASkinData, ASkinManager, SkinSection, Repaint);
    // The position and size are filled in at once; the page's erase and its background answer both
    // use them.
    InitCtrlData(this);
}

TTabPosition TkvPageWnd::TabPosition() const
{
    // A page's tab position is read from its parent's style.
    return TabPositionOfStyle(DWORD(::GetWindowLongW(::GetParent(CtrlHandle), GWL_STYLE)));
}

void TkvPageWnd::KV_WMEraseBKGnd(HDC DC)
{
    InitCtrlData(this);
    const int cx = WndSize.cx, cy = WndSize.cy;
    TkvBGInfo bg{};
    // The background comes from the tab control, which is not asked to draw.
    GetBGInfo(&bg, ParentWnd, false);
    // For a cached background, the page's rectangle is copied from the parent's bitmap at the
    // page's position plus the bitmap's offset.
    if (bg.BgType == btCache && bg.Bmp) {
        ::BitBlt(DC, 0, 0, cx, cy, bg.Bmp->Canvas()->Handle(), WndPos.x + bg.Offset.x, WndPos.y + bg.Offset.y,
                 SRCCOPY);
        return;
    }
    // Otherwise the page is filled with the background colour, and a 3-pixel band on the tab side
    // is copied from the bitmap without the offset. For example, a 200x150 page with tabs on top
    // copies (0,0)-(200,3) from (WndPos.x, WndPos.y).
    FillDC(DC, TRect(0, 0, cx, cy), bg.Color);
    if (!bg.Bmp)
        return;
    // The band along the tabs shows the control's own picture (its page frame).
    TRect band;
    switch (TabPosition()) {
    case tpTop: band = TRect(0, 0, cx, 3); break;
    case tpBottom: band = TRect(0, cy - 3, cx, cy); break;
    case tpLeft: band = TRect(0, 0, 3, cy); break;
    case tpRight: band = TRect(cx - 3, 0, cx, cy); break;
    }
    ::BitBlt(DC, band.left, band.top, band.Width(), band.Height(), bg.Bmp->Canvas()->Handle(), WndPos.x + band.left,
             WndPos.y + band.top, SRCCOPY);
}

bool TkvPageWnd::Own(const TMessage& Message) const
{
    return OwnManager(SkinData, Message);
}

void TkvPageWnd::Command(TMessage& Message)
{
    switch (Message.WParamHi) {
    case SMC_SKIN_SET:
        // The broadcast comes before the skin is applied here, the reverse of the tab control's
        // order.
        KorvexBroadCastCheck(SkinData->OwnerControl(), CtrlHandle, Message);
        if (Own(Message))
            CommonWndProc(Message, SkinData);
        return;
    case SMC_SKIN_REMOVE:
    case SMC_SKIN_REFRESH:
        if (Own(Message)) {
            CommonWndProc(Message, SkinData);
            ::InvalidateRect(CtrlHandle, nullptr, TRUE);
        }
        KorvexBroadCastCheck(SkinData->OwnerControl(), CtrlHandle, Message);
        // A removal goes on to the root procedure after the broadcast, while a refresh stops here.
        if (Message.WParamHi == SMC_SKIN_REMOVE)
            break;
        return;
    case SMC_PARENT_UPDATED:
        // A page that is not updating leaves the notice to the root procedure.
        if (!SkinData->IsUpdating())
            break;
        SkinData->SetUpdating(false);
        ::InvalidateRect(CtrlHandle, nullptr, TRUE);
        return;
    case SMC_IS_SKINNED:
        Message.Result = 1;
        return;
    case SMC_GET_UPDATING:
        Message.Result = SkinData->IsUpdating() ? 1 : 0;
        return;
    case SMC_GET_BG_INFO: {
        // The page shows what its tab control shows there.
        auto* bg = reinterpret_cast<PkvBGInfo>(Message.LParam);
        InitCtrlData(this);
        GetBGInfo(bg, ParentWnd, bg->PleaseDraw);
        // The offset is shifted by the page's position, so a caller reading the tab control's
        // picture in page coordinates lands on the right pixels.
        bg->Offset.x += WndPos.x;
        bg->Offset.y += WndPos.y;
        Message.Result = 1;
        return;
    }
    }
    TkvMainWnd::kvWndProc(Message);
}

bool TkvPageWnd::DoPaint(TsPaintRequest& Request)
{
    if (!SkinData || !SkinData->Skinned() || Destroyed)
        return TkvMainWnd::DoPaint(Request);
    if (Request.Erase() && ::IsWindowVisible(CtrlHandle)) {
        // A visible page's erase paints its background and reports the erase as done.
        KV_WMEraseBKGnd(Request.DC());
        Request.Message.Result = 1;
        return true;
    }
    // A print: the page's background, then its paint into the same context.
    if (Request.Print())
        KV_WMEraseBKGnd(Request.DC());
    return TkvMainWnd::DoPaint(Request);
}

void TkvPageWnd::kvWndProc(TMessage& Message)
{
    if (!SkinData) {
        TkvMainWnd::kvWndProc(Message);
        return;
    }
    if (Message.Msg == SM_KORVEXCMD) {
        Command(Message);
        return;
    }
    // The non-client paint of a skinned, live page is swallowed.
    if (SkinData->Skinned() && !Destroyed && Message.Msg == WM_NCPAINT)
        return;
    TLifeWatch life(this);
    // The handle is copied before the root procedure runs; the top parent is notified only if the
    // life watch shows the wrapper is still alive.
    const HWND h = CtrlHandle;
    TkvMainWnd::kvWndProc(Message);
    if (life.Alive() && Message.Msg == WM_PARENTNOTIFY && Message.WParamLo == WM_CREATE)
        SendCommandToTopParent(h);
}
