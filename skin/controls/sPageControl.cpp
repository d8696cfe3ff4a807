// The skinned page control: tab geometry over pages, construction,
// properties and the skinned tab scroller.
#include "skin/controls/sPageControl.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "classlib/controls/Forms.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sPageControl_Private.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"

// ---------------------------------------------------------------------------
// TsPageTabs

int TsPageTabs::TabIndex(int Page) const
{
    // An index outside 0..PageCount-1 gives -1; TabOfPage holds each page's tab index as filled in
    // by PageTabsOf.
    return Page >= 0 && Page < PageCount() ? TabOfPage[size_t(Page)] : -1;
}

int TsPageTabs::PageOfTab(int Tab) const
{
    // A negative tab matches no page; otherwise the search is linear, and the first page that maps
    // to the tab wins.
    if (Tab < 0)
        return -1;
    for (int p = 0; p < PageCount(); ++p)
        if (TabOfPage[size_t(p)] == Tab)
            return p;
    return -1;
}

TRect TsPageTabs::SkinTabRect(int Page, bool AsActive) const
{
    return Layout.SkinTabRect(TabIndex(Page), AsActive);
}

int TsPageTabs::PageAt(const TPoint& P) const
{
    for (int p = 0; p < PageCount(); ++p) {
        // Every page is tested with its inactive rectangle, in page order, and the first one that
        // contains the point wins.
        const TRect r = SkinTabRect(p, false);
        if (r.Contains(P))
            return p;
    }
    return -1;
}

TRect TsPageTabs::CloseBtnRect(const TRect& T) const
{
    // The button sits in the tab's top-right corner, 1 pixel in from the edges: a tab
    // (100,0,180,20) with a 16x16 button gives (163,1,179,17).
    return TRect(T.right - CloseBtn.cx - 1, T.top + 1, T.right - 1, T.top + CloseBtn.cy + 1);
}

TRect TsPageTabs::CloseBtnOf(int Page) const
{
    // The result is empty when there is no button size, the page is out of range or the page has
    // no close button.
    if (CloseBtn.cx <= 0 || CloseBtn.cy <= 0 || Page < 0 || Page >= PageCount() || !CloseOfPage[size_t(Page)])
        return TRect();
    // The active page is measured as active, because its tab rectangle can differ from the
    // inactive one.
    const TRect t = SkinTabRect(Page, Page == ActivePage);
    return t.IsEmpty() ? TRect() : CloseBtnRect(t);
}

int TsPageTabs::CloseBtnAt(const TPoint& P) const
{
    for (int p = 0; p < PageCount(); ++p) {
        const TRect t = SkinTabRect(p, p == ActivePage);
        if (t.IsEmpty() || !t.Contains(P) || !CloseOfPage[size_t(p)])
            continue;
        // The first tab under the point decides, whether or not its button holds it.
        const TRect b = CloseBtnOf(p);
        return b.Contains(P) ? p : -1;
    }
    return -1;
}

int TsPageTabs::ScrollPosition() const
{
    // After scrolling, the first tab with a positive left edge is the first one shown: lefts -50,
    // -10, 2 give 2.
    for (int t = 0; t < Layout.Count(); ++t)
        if (Layout.Tabs[size_t(t)].left > 0)
            return t;
    // When no tab starts right of 0, Count is returned.
    return Layout.Count();
}

int TsPageTabs::HiddenByScroll(int Limit) const
{
    int n = 0;
    for (const TRect& r : Layout.Tabs)
        if (!r.IsEmpty() && (r.right > Limit || r.right <= 4))
            ++n;
    return n;
}

// ---------------------------------------------------------------------------
// Construction and properties.

TsPageControl::TsPageControl(TComponent* AOwner) : TPageControl(AOwner)
{
    FCommonData.reset(New<TsCommonData>(this, true));
    FCommonData->COC = COC_TsPageControl;
}

TsPageControl::~TsPageControl()
{
    // The field is cleared before the up-down is deleted, so nothing reached during its
    // destruction sees it.
    FreeButtons();
    TsUpDown* ud = UpDown;
    UpDown = nullptr;
    delete ud;
    // The pages outlive this part of the control: they stop asking it.
    FHotBtnPage = FPressedPage = FClosingPage = nullptr;
    FCommonData.reset();
}

void TsPageControl::AfterConstruction()
{
    TPageControl::AfterConstruction();
    FFrame.Loaded();
}

void TsPageControl::Loaded()
{
    TPageControl::Loaded();
    // Nothing more is done without skin data.
    if (!FCommonData)
        return;
    FCommonData->Loaded();
    if (TTabSheet* page = ActivePage())
        AddToAdapter(page);
    // The scroller is settled before the buttons are arranged.
    CheckUpDown();
    ArrangeButtons();
}

void TsPageControl::CreateWnd()
{
    TPageControl::CreateWnd();
    // A new window has the system's scroller and padding again, and its
    // tabs move.
    FPaddingSet = 6;
    UpdateTabPadding();
    LayoutChanged();
}

void TsPageControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TPageControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // A page being removed must not stay behind as the hot, pressed or closing page.
    ForgetPage(AComponent);
}

void TsPageControl::ForgetPage(TObject* Page)
{
    if (Page == FHotBtnPage)
        FHotBtnPage = nullptr;
    if (Page == FPressedPage)
        FPressedPage = nullptr;
    if (Page == FClosingPage)
        FClosingPage = nullptr;
}

bool TsPageControl::Skinned() const
{
    return FCommonData && FCommonData->Skinned();
}

bool TsPageControl::Reading() const
{
    const TComponentState s = ComponentState();
    // Both reading and loading count as reading.
    return s.Contains(csReading) || s.Contains(csLoading);
}

TsTabSheet* TsPageControl::ActiveSheet() const
{
    // The result is null when there is no active page or the active page is not a TsTabSheet.
    return dynamic_cast<TsTabSheet*>(ActivePage());
}

int TsPageControl::VisibleTabsCount() const
{
    int n = 0;
    for (int i = 0; i < PageCount(); ++i)
        if (Pages(i)->TabVisible())
            ++n;
    return n;
}

int TsPageControl::IndexOfPage(const TTabSheet* Page) const
{
    for (int i = 0; i < PageCount(); ++i)
        if (Pages(i) == Page)
            return i;
    return -1;
}

void TsPageControl::SetCloseBtnSkin(const UnicodeString& Value)
{
    if (FCloseBtnSkin == Value)
        return;
    FCloseBtnSkin = Value;
    // The picture is looked up again now, so that the next paint shows it.
    if (Skinned()) {
        UpdateBtnData();
        UpdateTabPadding();
    }
    // The skin data is invalidated even while the control is unskinned.
    FCommonData->Invalidate();
}

void TsPageControl::SetShowCloseBtns(bool Value)
{
    if (FShowCloseBtns == Value)
        return;
    FShowCloseBtns = Value;
    const bool skinned = Skinned();
    // Button data is looked up only when the buttons are shown on a skinned control; padding and
    // arrangement are updated either way.
    if (skinned && Value)
        UpdateBtnData();
    UpdateTabPadding();
    ArrangeButtons();
    if (skinned && HandleAllocated()) {
        // The background is marked as changed before RDW_UPDATENOW paints it straight away.
        FCommonData->BGChanged = true;
        ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

// ---------------------------------------------------------------------------
// Geometry.

TkvTabLayout TsPageControl::Layout()
{
    TkvTabLayout l = TkvTabPainter::Layout();
    l.Size = TSize(Width(), Height());
    l.Position = TabPosition();
    l.Style = Style();
    l.Active = TabIndex();
    // A TabIndex beyond the laid-out tabs becomes -1, meaning no active tab.
    if (l.Active >= l.Count())
        l.Active = -1;
    return l;
}

TsPageTabs TsPageControl::PageTabs()
{
    // Without a window the result has no tabs.
    return HandleAllocated() ? PageTabsOf(Layout()) : TsPageTabs();
}

TsPageTabs TsPageControl::PageTabsOf(const TkvTabLayout& L) const
{
    TsPageTabs t;
    t.Layout = L;
    for (int i = 0; i < PageCount(); ++i) {
        TTabSheet* page = Pages(i);
        // TabOfPage and CloseOfPage run in parallel, one entry for each page in page order.
        t.TabOfPage.push_back(page->TabIndex());
        auto* sheet = dynamic_cast<TsTabSheet*>(page);
        // A page shows a close button only when ShowCloseBtns is set and it is a TsTabSheet with
        // UseCloseBtn.
        t.CloseOfPage.push_back(FShowCloseBtns && sheet && sheet->UseCloseBtn());
    }
    t.ActivePage = ActivePageIndex();
    // Otherwise CloseBtn keeps a zero size, so CloseBtnOf is empty for every page.
    if (FShowCloseBtns && BtnIndex >= 0 && Skinned())
        t.CloseBtn = TSize(BtnWidth, BtnHeight);
    return t;
}

TRect TsPageControl::TabsRect()
{
    return HandleAllocated() ? Layout().TabsRect() : TRect(0, 0, Width(), Height());
}

TRect TsPageControl::PageRect()
{
    return HandleAllocated() ? Layout().PageRect() : TRect(0, 0, Width(), Height());
}

int TsPageControl::TabRow(int TabIndex)
{
    // Without a window a single row is assumed.
    return HandleAllocated() ? Layout().TabRow(TabIndex) : 1;
}

TRect TsPageControl::SkinTabRect(int TabIndex, bool Active)
{
    if (!HandleAllocated() || !ActivePage())
        return TRect();
    return Layout().SkinTabRect(TabIndex, Active);
}

int TsPageControl::GetTabUnderMouse(const TPoint& P)
{
    // The result is a page index, as found by PageAt.
    return PageTabs().PageAt(P);
}

TRect TsPageControl::GlyphRect()
{
    TCustomImageList* images = Images();
    if (!images)
        return TRect();
    // TabHeight, or with the system's own height (0) the first tab's as
    // the tabs are laid out.
    const int height = TabHeight() > 0 ? TabHeight() : TabRect(0).Height();
    // The glyph is offset equally in both directions: a height of 24 and a 16x16 image give
    // a=(24-16+4)/2=6, so (6,6,22,22).
    const int a = (height - images->Height() + 4) / 2;
    return TRect(a, a, a + images->Width(), a + images->Height());
}

TRect TsPageControl::BtnRect(int PageIndex)
{
    if (!Skinned())
        return TRect();
    return PageTabs().CloseBtnOf(PageIndex);
}

// ---------------------------------------------------------------------------
// The skinned scroller in place of the system's.

namespace {

BOOL CALLBACK DestroyScroller(HWND Child, LPARAM Param)
{
    const HWND control = reinterpret_cast<HWND>(Param);
    wchar_t cls[32] = {};
    ::GetClassNameW(Child, cls, 32);
    // Our own TsUpDown's class is "TsUpDown": only the system's goes.
    if (::GetParent(Child) == control && ::lstrcmpiW(cls, UPDOWN_CLASSW) == 0)
        ::DestroyWindow(Child);
    // EnumChildWindows also visits grandchildren, so the parent check limits deletion to direct
    // children; returning TRUE goes on to the next child.
    return TRUE;
}

} // namespace

void TsPageControl::DestroySystemScroller()
{
    if (HandleAllocated())
        ::EnumChildWindows(Handle(), DestroyScroller, reinterpret_cast<LPARAM>(Handle()));
}

int TsPageControl::GetInVisibleItemCount()
{
    if (!Skinned() || !HandleAllocated())
        return 0;
    // The limit is the width less the up-down's width and 3 pixels.
    const int limit = Width() - (UpDown ? UpDown->Width() : 0) - 3;
    return PageTabs().HiddenByScroll(limit);
}

void TsPageControl::CheckUpDown()
{
    // Nothing happens while the control is reading, being created, without a window or being
    // destroyed.
    if (Reading() || ControlState().Contains(csCreating) || !HandleAllocated() ||
        IsDestroying())
        return;
    const bool skinned = Skinned();
    // While skinned, the system's scroller is destroyed on every check, including any one the
    // system has made again.
    if (skinned)
        DestroySystemScroller();
    const bool strip = TabPosition() == tpTop || TabPosition() == tpBottom;
    // An up-down is kept only on a skinned, single-line top or bottom strip with hidden tabs; in
    // every other case it is deleted below.
    if (skinned && strip && !MultiLine() && GetInVisibleItemCount() > 0) {
        if (UpDown)
            UpdateUpDown();
        else
            ShowSkinUpDown();
        return;
    }
    TsUpDown* ud = UpDown;
    UpDown = nullptr;
    delete ud;
}

void TsPageControl::ShowSkinUpDown()
{
    TComponent* owner = ComponentState().Contains(csDesigning) ? static_cast<TComponent*>(Application) : this;
    auto* ud = New<TsUpDown>(owner);
    UpDown = ud;
    ud->SetVisible(false);
    ud->SetOrientation(udHorizontal);
    // The width is two horizontal arrow widths plus 2; the height is one arrow height plus 1.
    ud->SetBounds(0, 0, 2 * ::GetSystemMetrics(SM_CXHSCROLL) + 2, ::GetSystemMetrics(SM_CYHSCROLL) + 1);
    TsSkinManager* m = FCommonData->GetSkinManager();
    // The up-down falls back to the "BUTTON" section when the skin has no "UPDOWNBTN".
    ud->SetButtonSkin(m && m->GetSkinIndex(L"UPDOWNBTN") >= 0 ? L"UPDOWNBTN" : L"BUTTON");
    ud->SetParent(this);
    // The window keeps the range and position, and paints from the start.
    ud->HandleNeeded();
    ud->SetMin(0);
    ud->SetIncrement(1);
    ud->SetShowInaccessibility(false);
    // The up-down is placed and ranged before the click handler is set and before it becomes
    // visible.
    UpdateUpDown();
    ud->OnClick = Bind(this, &TsPageControl::OnUpDownClick);
    ud->SetVisible(true);
}

void TsPageControl::UpdateUpDown()
{
    if (!UpDown)
        return;
    // The up-down is right-aligned, at the top for tpTop and at the bottom for every other
    // position.
    const int top = TabPosition() == tpTop ? 0 : Height() - UpDown->Height();
    UpDown->SetBounds(Width() - UpDown->Width(), top, UpDown->Width(), UpDown->Height());
    // Max is the number of hidden tabs.
    UpDown->SetMax(GetInVisibleItemCount());
    // The system scrolls by tab index: hidden tabs have none.
    UpDown->SetPosition(PageTabs().ScrollPosition());
}

void TsPageControl::OnUpDownClick(TObject*, TUDBtnType)
{
    if (!UpDown || !HandleAllocated())
        return;
    // The position goes in the high word with SB_THUMBPOSITION (4) in the low word, so position 3
    // sends 0x00030004 and scrolls the strip to that tab.
    Perform(WM_HSCROLL, WPARAM((UpDown->Position() << 16) | SB_THUMBPOSITION), 0);
    UpdateActivePage();
}

void TsPageControl::LayoutChanged()
{
    // The pending flag folds several changes into one posted PCM_ARRANGE; without a window nothing
    // is posted.
    if (FArrangePending || !HandleAllocated())
        return;
    FArrangePending = true;
    ::PostMessageW(Handle(), PCM_ARRANGE, 0, 0);
}

void TsPageControl::UpdateTabPadding()
{
    if (!HandleAllocated() || IsDestroying())
        return;
    const int pad = TabPadding();
    // Unchanged padding sends nothing and starts no new layout.
    if (pad == FPaddingSet)
        return;
    FPaddingSet = pad;
    ::SendMessageW(Handle(), TCM_SETPADDING, 0, MAKELPARAM(pad, 3));
    // The system lays its tabs out again when its font is set.
    ::SendMessageW(Handle(), WM_SETFONT, WPARAM(::SendMessageW(Handle(), WM_GETFONT, 0, 0)), FALSE);
    if (FCommonData)
        FCommonData->BGChanged = true;
    LayoutChanged();
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

void TsPageControl::ArrangeNow()
{
    if (!FArrangePending)
        return;
    // The flag is cleared before the work, so a LayoutChanged during CheckUpDown or ArrangeButtons
    // posts again.
    FArrangePending = false;
    CheckUpDown();
    ArrangeButtons();
}

// ---------------------------------------------------------------------------
// Page deletion.

void DeletePage(TTabSheet* Sheet)
{
    if (!Sheet)
        return;
    // One place to the left first, so that an active page gives way to the
    // page that stood left of it (the next one after its new place); the
    // first page gives way to the one after it.
    if (Sheet->PageIndex() > 0)
        Sheet->SetPageIndex(Sheet->PageIndex() - 1);
    TObject* o = Sheet;
    // The page is freed through a local copy, so the caller's Sheet still points to the freed page
    // and must not be used.
    FreeAndNil(o);
}

// ---------------------------------------------------------------------------
// Published properties

KV_BEGIN_PUBLISHED(TsPageControl, TPageControl)
    B.Set(L"AnimatEvents", &C::AnimatEvents, &C::SetAnimatEvents, TkvAnimatEvents{aeGlobalDef}.Ord(),
          {L"aeMouseEnter", L"aeMouseLeave", L"aeMouseDown", L"aeMouseUp", L"aeGlobalDef"}, L"TkvAnimatEvents");
    B.Str(L"CloseBtnSkin", &C::CloseBtnSkin, &C::SetCloseBtnSkin);
    B.Bool(L"ShowCloseBtns", &C::ShowCloseBtns, &C::SetShowCloseBtns, false);
    B.Object(L"SkinData", &C::SkinData);
    B.Event(L"OnCloseBtnClick", &C::OnCloseBtnClick);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsTabSkinData, TPersistent)
    B.Bool(L"CustomColor", &C::CustomColor, &C::SetCustomColor, false);
    B.Bool(L"CustomFont", &C::CustomFont, &C::SetCustomFont, false);
    B.Str(L"SkinSection", &C::SkinSection, &C::SetSkinSection);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsTabSheet, TTabSheet)
    B.Object(L"SkinData", &C::SkinData);
    B.Str(L"ButtonSkin", &C::ButtonSkin, &C::SetButtonSkin);
    B.Str(L"TabSkin", &C::TabSkin, &C::SetTabSkin);
    B.Bool(L"UseCloseBtn", &C::UseCloseBtn, &C::SetUseCloseBtn, true);
KV_END_PUBLISHED

namespace {
// Both classes are registered during static initialisation; the flag is never read.
[[maybe_unused]] const bool kRegistered = (RegisterClasses<TsPageControl, TsTabSheet>(), true);
} // namespace
