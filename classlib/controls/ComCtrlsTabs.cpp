// Tab controls and page controls with their sheets.
#include "classlib/controls/ComCtrls.h"

#include <algorithm>

#include "classlib/controls/Forms.h"

namespace comctrls_detail {
void InitCommonControls();
}

// ---------------------------------------------------------------------------
// The tabs of a tab control: TCM_* messages once the window exists.
#pragma push_macro("GetObject")
#undef GetObject
class TTabStrings : public TStrings {
    TCustomTabControl* FControl;
    TStringList FSaved;

    // This never creates the handle. A null result is what sends each method to FSaved instead of
    // the window.
    HWND Wnd() const { return FControl->HandleAllocated() ? FControl->Handle() : nullptr; }
    void CheckIndex(int Index) const
    {
        // Only the window paths call this. There the count comes from TCM_GETITEMCOUNT.
        if (Index < 0 || Index >= GetCount())
            Error(L"List index out of bounds (%d)", Index);
    }

public:
    explicit TTabStrings(TCustomTabControl* Control) : FControl(Control) {}

    void Insert(int Index, const UnicodeString& S) override { InsertObject(Index, S, nullptr); }

    void InsertObject(int Index, const UnicodeString& S, TObject* AObject) override
    {
        if (HWND wnd = Wnd()) {
            TCITEMW item{};
            item.mask = TCIF_TEXT | TCIF_PARAM | TCIF_IMAGE;
            item.pszText = const_cast<wchar_t*>(S.c_str());
            item.lParam = reinterpret_cast<LPARAM>(AObject);
            // The image is asked of the control by tab position. In a page control, InsertPage
            // adds the sheet to FPages before adding its tab, so GetImageIndex can already find
            // the new sheet's image.
            item.iImage = FControl->GetImageIndex(Index);
            // TCM_INSERTITEMW answers -1 when the item could not be added.
            if (SendMessageW(wnd, TCM_INSERTITEMW, Index, reinterpret_cast<LPARAM>(&item)) < 0)
                throw EOutOfResources(L"Unable to insert a line");
        } else {
            // Until the window exists, tabs wait in FSaved with their text and object.
            // WindowCreated later moves them into the control.
            FSaved.InsertObject(Index, S, AObject);
        }
        // TabsChanged realigns only when a handle exists, so tabs held in FSaved cost no layout.
        FControl->TabsChanged();
    }

    void Delete(int Index) override
    {
        if (HWND wnd = Wnd()) {
            CheckIndex(Index);
            SendMessageW(wnd, TCM_DELETEITEM, Index, 0);
        } else {
            FSaved.Delete(Index);
        }
        FControl->TabsChanged();
    }

    void Clear() override
    {
        if (HWND wnd = Wnd())
            SendMessageW(wnd, TCM_DELETEALLITEMS, 0, 0);
        else
            FSaved.Clear();
        FControl->TabsChanged();
    }

    // The window was made: the saved tabs go into it.
    void WindowCreated()
    {
        // The saved tabs are copied out and FSaved is emptied before the loop. Wnd() now returns
        // the handle, so each InsertObject goes to the window. Inserting at i in order keeps the
        // saved order.
        TStringList saved;
        saved.Assign(&FSaved);
        FSaved.Clear();
        for (int i = 0; i < saved.Count(); ++i)
            InsertObject(i, saved.Strings(i), saved.Objects(i));
    }

    // DestroyWnd calls this before the window goes. Get, GetObject and GetCount therefore still
    // read from the window here. Only text and object are kept; images come again from
    // GetImageIndex when the tabs are inserted.
    void WindowDestroying()
    {
        FSaved.Clear();
        for (int i = 0; i < GetCount(); ++i)
            FSaved.AddObject(Get(i), GetObject(i));
    }

protected:
    UnicodeString Get(int Index) const override
    {
        HWND wnd = Wnd();
        if (!wnd)
            return FSaved.Strings(Index);
        CheckIndex(Index);
        // The buffer holds at most 4095 characters plus the terminator. Longer tab text comes back
        // cut to that length.
        wchar_t buffer[4096] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        item.cchTextMax = 4096;
        SendMessageW(wnd, TCM_GETITEMW, Index, reinterpret_cast<LPARAM>(&item));
        // The text is read through item.pszText rather than buffer, and a null pointer gives an
        // empty string.
        return item.pszText ? UnicodeString(item.pszText) : UnicodeString();
    }

    int GetCount() const override
    {
        HWND wnd = Wnd();
        return wnd ? int(SendMessageW(wnd, TCM_GETITEMCOUNT, 0, 0)) : FSaved.Count();
    }

    TObject* GetObject(int Index) const override
    {
        HWND wnd = Wnd();
        if (!wnd)
            return FSaved.Objects(Index);
        CheckIndex(Index);
        TCITEMW item{};
        item.mask = TCIF_PARAM;
        // Only TCIF_PARAM is asked for, so lParam carries back the object stored at insertion.
        SendMessageW(wnd, TCM_GETITEMW, Index, reinterpret_cast<LPARAM>(&item));
        return reinterpret_cast<TObject*>(item.lParam);
    }

    void Put(int Index, const UnicodeString& S) override
    {
        HWND wnd = Wnd();
        if (!wnd) {
            FSaved.SetStrings(Index, S);
            return;
        }
        CheckIndex(Index);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(S.c_str());
        // Only the text changes. Image and object stay as they were, because the mask names only
        // TCIF_TEXT.
        SendMessageW(wnd, TCM_SETITEMW, Index, reinterpret_cast<LPARAM>(&item));
        FControl->TabsChanged();
    }

    void PutObject(int Index, TObject* AObject) override
    {
        HWND wnd = Wnd();
        if (!wnd) {
            FSaved.SetObjects(Index, AObject);
            return;
        }
        CheckIndex(Index);
        TCITEMW item{};
        item.mask = TCIF_PARAM;
        item.lParam = reinterpret_cast<LPARAM>(AObject);
        // No TabsChanged here: only lParam changes, which the control does not show.
        SendMessageW(wnd, TCM_SETITEMW, Index, reinterpret_cast<LPARAM>(&item));
    }
};
#pragma pop_macro("GetObject")

// ---------------------------------------------------------------------------
// TCustomTabControl

TCustomTabControl::TCustomTabControl(TComponent* AOwner)
    : TWinControl(AOwner), FTabs(new TTabStrings(this)), FCanvas(new TControlCanvas())
{
    // csAcceptsControls lets child controls, such as the sheets of a page control, be placed on
    // the tab control.
    FControlStyle = {csAcceptsControls, csDoubleClicks, csOpaque};
    FWidth = 289;
    FHeight = 193;
    FTabStop = true;
    // FCanvas paints on this control. CNDrawItem points it at the system's DC for each owner-drawn
    // tab.
    FCanvas->SetControl(this);
}

TCustomTabControl::~TCustomTabControl()
{
    // FTabs and FCanvas were made in the constructor and belong to this control alone.
    delete FTabs;
    delete FCanvas;
}

void TCustomTabControl::CreateParams(TCreateParams& Params)
{
    // The common control classes are set up before WC_TABCONTROLW is used as the subclassed window
    // class.
    comctrls_detail::InitCommonControls();
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, WC_TABCONTROLW);
    // FStyle indexes this table, so the TTabStyle order must stay tsTabs, tsButtons,
    // tsFlatButtons. For example, tsButtons (1) gives TCS_BUTTONS.
    static const DWORD styles[] = {TCS_TABS, TCS_BUTTONS, TCS_BUTTONS | TCS_FLATBUTTONS};
    Params.Style |= WS_CLIPCHILDREN | styles[FStyle];
    switch (FTabPosition) {
    case tpTop: break;
    case tpBottom: Params.Style |= TCS_BOTTOM; break;
    // Vertical tabs are given TCS_MULTILINE as well, whatever FMultiLine says.
    case tpLeft: Params.Style |= TCS_VERTICAL | TCS_MULTILINE; break;
    case tpRight: Params.Style |= TCS_VERTICAL | TCS_RIGHT | TCS_MULTILINE; break;
    }
    if (FMultiLine)
        Params.Style |= TCS_MULTILINE;
    if (FHotTrack)
        Params.Style |= TCS_HOTTRACK;
    if (FOwnerDraw)
        Params.Style |= TCS_OWNERDRAWFIXED;
    // With CS_HREDRAW and CS_VREDRAW cleared, a resize does not force the whole window to repaint.
    Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

void TCustomTabControl::CreateWnd()
{
    TWinControl::CreateWnd();
    // The image list is set before WindowCreated inserts the tabs, so their image indexes can show
    // at once.
    if (FImages)
        SendMessageW(FHandle, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(FImages->Handle()));
    if (FTabHeight > 0)
        UpdateTabSize();
    static_cast<TTabStrings*>(FTabs)->WindowCreated();
    // The selection is restored only after the tabs are back, because TCM_SETCURSEL needs an
    // existing tab.
    if (FSavedTabIndex >= 0)
        SendMessageW(FHandle, TCM_SETCURSEL, FSavedTabIndex, 0);
    // Realign comes last so children fit the display area left by the final tab rows.
    Realign();
}

void TCustomTabControl::DestroyWnd()
{
    // The selection and tabs are read while the handle still exists. After the base DestroyWnd
    // only FSavedTabIndex and FSaved keep them.
    FSavedTabIndex = TabIndex();
    static_cast<TTabStrings*>(FTabs)->WindowDestroying();
    TWinControl::DestroyWnd();
}

int TCustomTabControl::TabIndex()
{
    // TCM_GETCURSEL answers -1 when no tab is selected.
    return HandleAllocated() ? int(SendMessageW(FHandle, TCM_GETCURSEL, 0, 0)) : FSavedTabIndex;
}

void TCustomTabControl::SetTabIndex(int Value)
{
    if (HandleAllocated())
        SendMessageW(FHandle, TCM_SETCURSEL, Value, 0);
    else
        FSavedTabIndex = Value;
}

TRect TCustomTabControl::TabRect(int Index)
{
    TRect r;
    // A missing handle, or an Index the control rejects, gives an empty TRect.
    if (!HandleAllocated() || !SendMessageW(FHandle, TCM_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&r)))
        return TRect();
    return r;
}

int TCustomTabControl::IndexOfTabAt(int X, int Y)
{
    if (!HandleAllocated())
        return -1;
    TCHITTESTINFO info{};
    info.pt = {X, Y};
    // X and Y are client coordinates. TCM_HITTEST answers -1 when no tab lies at the point, as
    // does a missing handle.
    return int(SendMessageW(FHandle, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
}

TRect TCustomTabControl::DisplayRect()
{
    TRect r = GetClientRect();
    if (HandleAllocated())
        SendMessageW(FHandle, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return r;
}

void TCustomTabControl::AdjustClientRect(TRect& Rect)
{
    // Child controls, such as alClient sheets, are aligned inside the display area and not over
    // the tabs.
    Rect = DisplayRect();
    TWinControl::AdjustClientRect(Rect);
}

void TCustomTabControl::TabsChanged()
{
    if (HandleAllocated())
        Realign();
}

namespace {
// This serves properties that only take effect through window styles in CreateParams. An equal
// value does nothing. Otherwise the window is made anew, and DestroyWnd and CreateWnd carry the
// tabs and selection across.
template <class T>
void SetAndRecreate(TWinControl* Control, T& Field, T Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Control->RecreateWnd();
}
} // namespace

void TCustomTabControl::SetTabPosition(TTabPosition Value) { SetAndRecreate(this, FTabPosition, Value); }
void TCustomTabControl::SetStyle(TTabStyle Value) { SetAndRecreate(this, FStyle, Value); }
void TCustomTabControl::SetMultiLine(bool Value) { SetAndRecreate(this, FMultiLine, Value); }
void TCustomTabControl::SetHotTrack(bool Value) { SetAndRecreate(this, FHotTrack, Value); }
void TCustomTabControl::SetOwnerDraw(bool Value) { SetAndRecreate(this, FOwnerDraw, Value); }

void TCustomTabControl::SetTabHeight(int Value)
{
    // Negative heights become 0. For example, SetTabHeight(-5) stores 0 and so asks for the system
    // height.
    Value = std::max(Value, 0);
    if (FTabHeight == Value)
        return;
    FTabHeight = Value;
    if (HandleAllocated()) {
        UpdateTabSize();
        TabsChanged();
    }
}

// A height of 0 gives the system's own back.
void TCustomTabControl::UpdateTabSize()
{
    // Callers call this only with a handle: CreateWnd after the base made the window, and
    // SetTabHeight after its HandleAllocated check.
    SendMessageW(FHandle, TCM_SETITEMSIZE, 0, MAKELPARAM(0, FTabHeight));
}

void TCustomTabControl::SetImages(TCustomImageList* Value)
{
    // The old list stops notifying this control, and the new one is asked to report its freeing
    // through Notification.
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (Value)
        Value->FreeNotification(this);
    if (HandleAllocated())
        SendMessageW(FHandle, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(Value ? Value->Handle() : nullptr));
}

void TCustomTabControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    // When the image list is freed, the field is cleared and the window drops the list too.
    if (Operation == opRemove && AComponent == FImages)
        SetImages(nullptr);
}

void TCustomTabControl::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_NOTIFY: CNNotify(Message); break;
    case CN_DRAWITEM: CNDrawItem(Message); break;
    default: TWinControl::WndProc(Message);
    }
}

void TCustomTabControl::CNNotify(TMessage& Message)
{
    auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
    switch (hdr->code) {
    // A non-zero answer keeps the current tab.
    case TCN_SELCHANGING: {
        // A control its OnChanging freed keeps its tab: the system's tab
        // control went with the window and must not go on selecting.
        TLifeWatch life(this);
        // CanChange runs OnChanging, which may forbid the change or free this control.
        const bool allow = CanChange();
        Message.Result = allow && life.Alive() ? 0 : 1;
        break;
    }
    // The new tab is already selected when TCN_SELCHANGE arrives.
    case TCN_SELCHANGE: Change(); break;
    default: DefaultHandler(Message); break;
    }
}

void TCustomTabControl::CNDrawItem(TMessage& Message)
{
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
    // The scope binds FCanvas to the DC the system passes for this one tab, for the length of the
    // draw.
    TCanvasPaintScope scope(FCanvas, dis->hDC);
    FCanvas->Font()->Assign(Font());
    FCanvas->Brush()->Assign(Brush());
    DrawTab(int(dis->itemID), dis->rcItem, (dis->itemState & ODS_SELECTED) != 0);
    // TRUE tells the system the tab was drawn.
    Message.Result = TRUE;
}

bool TCustomTabControl::CanChange()
{
    // A change is allowed unless OnChanging clears allow.
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

void TCustomTabControl::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomTabControl::DrawTab(int TabIndex, const TRect& Rect, bool Active)
{
    if (OnDrawTab)
        OnDrawTab(this, TabIndex, Rect, Active);
    else
        FCanvas->FillRect(Rect);
}

// ---------------------------------------------------------------------------
// TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    // alClient makes each sheet fill the display area that AdjustClientRect leaves.
    FAlign = alClient;
    // Only the active page shows.
    FVisible = false;
}

TTabSheet::~TTabSheet()
{
    // A sheet outside any page control has no page list or tab to leave.
    if (!FPageControl)
        return;
    // The next page's activation runs the application's code, which may
    // free the page control or this page's owner: the page leaves both
    // first, or they would free it a second time.
    if (FParent)
        FParent->RemoveControl(this);
    if (TComponent* owner = Owner())
        owner->RemoveComponent(this);
    // RemovePage may choose and show another page here.
    FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value)
{
    if (FPageControl == Value)
        return;
    // RemovePage first picks another active page for the old control. InsertPage then appends this
    // sheet as the last page of the new one.
    if (FPageControl)
        FPageControl->RemovePage(this);
    SetParent(Value);
    if (Value)
        Value->InsertPage(this);
}

void TTabSheet::SetParentComponent(TComponent* Value)
{
    // A page control given as parent component makes the sheet one of its pages, not only a child
    // window.
    if (auto* pages = dynamic_cast<TPageControl*>(Value))
        SetPageControl(pages);
    else
        TWinControl::SetParentComponent(Value);
}

int TTabSheet::PageIndex() const
{
    if (!FPageControl)
        return -1;
    auto& pages = FPageControl->FPages;
    // The position counts sheets with hidden tabs too, unlike TabIndex.
    return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int Value)
{
    if (FPageControl)
        FPageControl->MovePage(this, Value);
}

int TTabSheet::TabIndex() const
{
    if (!FPageControl || !FTabVisible)
        return -1;
    // Only earlier pages with visible tabs are counted. For example, with A visible, B hidden and
    // C visible, C has tab 1 and B has -1.
    int n = 0;
    for (TTabSheet* p : FPageControl->FPages) {
        if (p == this)
            return n;
        if (p->FTabVisible)
            ++n;
    }
    return -1;
}

void TTabSheet::SetTabVisible(bool Value)
{
    if (FTabVisible == Value)
        return;
    FTabVisible = Value;
    // A tab that appears or disappears shifts the ones after it, so all tabs are rebuilt.
    if (FPageControl)
        FPageControl->UpdateTabs();
}

void TTabSheet::SetImageIndex(int Value)
{
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    // The tabs are rebuilt because a tab's image is read from GetImageIndex only when it is
    // inserted.
    if (FPageControl)
        FPageControl->UpdateTabs();
}

void TTabSheet::CMTextChanged(TMessage& Message)
{
    TWinControl::CMTextChanged(Message);
    // Only this sheet's own tab gets the new caption.
    if (FPageControl && FTabVisible)
        FPageControl->Tabs()->SetStrings(TabIndex(), Caption());
}

// ---------------------------------------------------------------------------
// TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {}

TPageControl::~TPageControl()
{
    // The sheets outlive this part of the control (the parent frees them
    // later): they forget it now.
    for (TTabSheet* p : FPages)
        p->FPageControl = nullptr;
    FPages.clear();
    FActivePage = nullptr;
}

void TPageControl::InsertPage(TTabSheet* Page)
{
    FPages.push_back(Page);
    Page->FPageControl = this;
    // One tab more at the end: the others stay as they are.
    if (Page->FTabVisible) {
        Tabs()->AddObject(Page->Caption(), Page);
        // The new tab is always last, matching the sheet's place at the end of FPages. The
        // selection is set again from the active page, or -1 without one.
        SetTabIndex(FActivePage ? FActivePage->TabIndex() : -1);
    }
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    // The next page is found while Page is still in FPages, because the search starts from its
    // position. Outside design mode, pages with hidden tabs are passed over.
    TTabSheet* next = FindNextPage(Page, true, !ComponentState().Contains(csDesigning));
    // FindNextPage tries the starting page last, so it returns Page itself when no other page
    // qualifies.
    if (next == Page)
        next = nullptr;
    // The tab position is read before the erase, because TabIndex needs the sheet's page control
    // and the page list.
    const int tab = Page->TabIndex();
    FPages.erase(std::remove(FPages.begin(), FPages.end(), Page), FPages.end());
    Page->FPageControl = nullptr;
    // While this control is being destroyed, neither the tabs nor the active page are touched.
    const bool destroying = ComponentState().Contains(csDestroying);
    // Only the page's own tab goes: the others stay as they are.
    if (!destroying && tab >= 0 && tab < Tabs()->Count())
        Tabs()->Delete(tab);
    if (FActivePage == Page) {
        FActivePage = nullptr;
        if (!destroying)
            SetActivePage(next);
    } else if (!destroying) {
        SetTabIndex(FActivePage ? FActivePage->TabIndex() : -1);
    }
}

void TPageControl::MovePage(TTabSheet* Page, int NewIndex)
{
    auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end())
        return;
    const int oldTab = Page->TabIndex();
    FPages.erase(it);
    // The index is clamped against the list without the page. For example, with three pages, a
    // move to 10 becomes 2, the last place.
    NewIndex = std::clamp(NewIndex, 0, int(FPages.size()));
    FPages.insert(FPages.begin() + NewIndex, Page);
    // Only the page's own tab moves: the system measures every tab again at
    // each insertion, so laying them all out anew would cost a control with
    // many pages the square of their number at each move.
    const int newTab = Page->TabIndex();
    // A page whose tab is hidden has -1 both times, so no tab moves.
    if (oldTab != newTab) {
        TStrings* tabs = Tabs();
        tabs->Delete(oldTab);
        tabs->InsertObject(newTab, Page->Caption(), Page);
    }
    SetTabIndex(FActivePage ? FActivePage->TabIndex() : -1);
}

void TPageControl::UpdateTabs()
{
    TStrings* tabs = Tabs();
    tabs->BeginUpdate();
    // Clear drops the selection, so it is set again from the active page at the end.
    tabs->Clear();
    for (TTabSheet* p : FPages)
        if (p->FTabVisible)
            tabs->AddObject(p->Caption(), p);
    tabs->EndUpdate();
    SetTabIndex(FActivePage ? FActivePage->TabIndex() : -1);
}

int TPageControl::GetImageIndex(int TabIndex)
{
    int n = 0;
    for (TTabSheet* p : FPages)
        if (p->FTabVisible && n++ == TabIndex)
            return p->FImageIndex;
    return -1;
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible)
{
    int n = PageCount();
    if (n == 0)
        return nullptr;
    auto it = std::find(FPages.begin(), FPages.end(), CurPage);
    // When CurPage is not in the list, a forward search starts from the last index, so it tries 0
    // first. A backward search starts from 0, so it tries n-1 first.
    int start = it == FPages.end() ? (GoForward ? n - 1 : 0) : int(it - FPages.begin());
    int i = start;
    do {
        // The walk wraps around and tries the starting page last. For example, with n 3 and start
        // 1 going forward, it tries 2, then 0, then 1.
        i = GoForward ? (i + 1) % n : (i + n - 1) % n;
        if (!CheckTabVisible || FPages[i]->FTabVisible)
            return FPages[i];
    } while (i != start);
    return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible)
{
    TTabSheet* page = FindNextPage(FActivePage, GoForward, CheckTabVisible);
    if (!page || page == FActivePage)
        return;
    // OnChanging may free this control or the page.
    TLifeWatch life(this), pageLife(page);
    if (!CanChange() || !life.Alive() || !pageLife.Alive())
        return;
    SetActivePage(page);
    // The base Change runs OnChange alone, because the page is already active and UpdateActivePage
    // has nothing to do.
    if (life.Alive())
        TCustomTabControl::Change();
}

// Each step runs the application's code (OnExit on the old page, the pages
// shown and hidden), which may free this control or the new page: both are
// watched, and nothing goes on once either went.
void TPageControl::ChangeActivePage(TTabSheet* Page)
{
    if (FActivePage == Page)
        return;
    TLifeWatch life(this), pageLife(Page);
    auto gone = [&] { return !life.Alive() || (Page && !pageLife.Alive()); };
    // The focus leaves a page that goes away.
    TCustomForm* form = GetParentForm(this);
    // When the focused control lies on the page that goes, focus moves to that page if it can take
    // focus. Otherwise no control is active.
    if (form && FActivePage && form->ActiveControl() && FActivePage->ContainsControl(form->ActiveControl())) {
        form->SetActiveControl(FActivePage->CanFocus() ? FActivePage : nullptr);
        if (gone())
            return;
    }
    if (Page) {
        // The new page is put on top before it shows, so it does not appear beneath the old one.
        Page->BringToFront();
        Page->SetVisible(true);
        if (gone())
            return;
    }
    // Read now: a page freed meanwhile made another one active.
    TTabSheet* old = FActivePage;
    // Set before the old page hides, so that the old page, freed there,
    // leaves as an inactive page.
    FActivePage = Page;
    if (old && old != Page)
        old->SetVisible(false);
}

void TPageControl::SetActivePage(TTabSheet* Page)
{
    // A sheet of another page control is ignored. A null Page leaves no page active.
    if (Page && Page->FPageControl != this)
        return;
    TLifeWatch life(this);
    ChangeActivePage(Page);
    if (life.Alive())
        SetTabIndex(FActivePage ? FActivePage->TabIndex() : -1);
}

void TPageControl::SetActivePageIndex(int Value)
{
    // An index out of range leaves no page active.
    SetActivePage(Value >= 0 && Value < PageCount() ? FPages[Value] : nullptr);
}

void TPageControl::UpdateActivePage()
{
    int i = TabIndex();
    // Each tab's object is its sheet, as put there by AddObject, so the selected tab leads
    // straight to its page.
    SetActivePage(i >= 0 ? static_cast<TTabSheet*>(Tabs()->Objects(i)) : nullptr);
}

void TPageControl::Change()
{
    TLifeWatch life(this);
    // UpdateActivePage may run code that frees this control, so OnChange runs only if the control
    // is still alive.
    UpdateActivePage();
    if (life.Alive())
        TCustomTabControl::Change();
}

void TPageControl::Loaded()
{
    TCustomTabControl::Loaded();
    // A resource names its active page; without one the first page shows.
    if (!FActivePage && !FPages.empty())
        SetActivePage(FindNextPage(nullptr, true, true));
}

// ---------------------------------------------------------------------------
// Published properties

KV_BEGIN_PUBLISHED(TCustomTabControl, TWinControl)
    B.Bool(L"HotTrack", &C::HotTrack, &C::SetHotTrack, false);
    // Images is kept as a reference to another component, not as an owned object.
    B.Ref(L"Images", &C::Images, &C::SetImages);
    B.Bool(L"MultiLine", &C::MultiLine, &C::SetMultiLine, false);
    B.Bool(L"OwnerDraw", &C::OwnerDraw, &C::SetOwnerDraw, false);
    // The default 0 keeps the system's tab height.
    B.Int(L"TabHeight", &C::TabHeight, &C::SetTabHeight, 0);
    // The names follow the TTabStyle order, which also indexes the style table in CreateParams.
    B.Enum(L"Style", &C::Style, &C::SetStyle, tsTabs, {L"tsTabs", L"tsButtons", L"tsFlatButtons"}, L"TTabStyle");
    B.Enum(L"TabPosition", &C::TabPosition, &C::SetTabPosition, tpTop, {L"tpTop", L"tpBottom", L"tpLeft", L"tpRight"},
           L"TTabPosition");
    B.Event(L"OnChange", &C::OnChange);
    B.Event(L"OnChanging", &C::OnChanging);
    B.Event(L"OnDrawTab", &C::OnDrawTab);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TTabControl, TCustomTabControl)
    B.Object(L"Tabs", &C::Tabs, &C::SetTabs);
    // -1 means no tab is selected.
    B.Int(L"TabIndex", &C::TabIndex, &C::SetTabIndex, -1);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TTabSheet, TWinControl)
    B.Int(L"ImageIndex", &C::ImageIndex, &C::SetImageIndex, -1);
    // PageIndex reads -1 for a sheet outside any page control, and setting it then does nothing.
    B.Int(L"PageIndex", &C::PageIndex, &C::SetPageIndex, -1);
    B.Bool(L"TabVisible", &C::TabVisible, &C::SetTabVisible, true);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TPageControl, TCustomTabControl)
    B.Ref(L"ActivePage", &C::ActivePage, &C::SetActivePage);
KV_END_PUBLISHED
