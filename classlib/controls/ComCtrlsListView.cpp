// List views over the system's "SysListView32" window: columns, items and
// the whole control's custom drawing.
#include "classlib/controls/ComCtrls.h"

#include <algorithm>

#include "classlib/rtl/SysUtils.h"

namespace comctrls_detail {
void InitCommonControls();
}

namespace {
// Indexed by TAlignment in UpdateColumns, in the same left, right, centre order.
const int ColumnFormats[] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_CENTER};
// Indexed by TViewStyle, in the order vsIcon, vsSmallIcon, vsList, vsReport, both in CreateParams
// and in SetViewStyle.
const DWORD ViewStyles[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};

[[noreturn]] void ItemIndexError(int Index)
{
    throw EListError(L"List index out of bounds (" + IntToStr(Index) + L")");
}

// Thrown when a call belongs to the other mode: SetCount on a list that keeps its own items, or
// Insert and Delete on a virtual list.
[[noreturn]] void VirtualModeError()
{
    throw EListError(L"A virtual list view keeps no items of its own");
}
} // namespace

// ---------------------------------------------------------------------------
// TListColumn

TListColumn::TListColumn(TCollection* Collection) : TCollectionItem(Collection) {}

// Returns null for a column that has no collection.
TCustomListView* TListColumn::ListView() const
{
    auto* columns = static_cast<TListColumns*>(Collection());
    return columns ? columns->ListView() : nullptr;
}

void TListColumn::SetCaption(const UnicodeString& Value)
{
    if (FCaption != Value) {
        FCaption = Value;
        Changed(false);
    }
}

// With a window, the width the user dragged is read back and cached in FWidth, so it survives the
// window's destruction; DestroyWnd calls this for every column for that reason. Index() is also
// the window's column number because UpdateColumns inserts in collection order.
int TListColumn::Width()
{
    TCustomListView* lv = ListView();
    if (lv && lv->HandleAllocated())
        FWidth = int(SendMessageW(lv->Handle(), LVM_GETCOLUMNWIDTH, Index(), 0));
    return FWidth;
}

// Only the cached width changes; Changed(false) leads to UpdateColumns, which sends it to the
// window.
void TListColumn::SetWidth(int Value)
{
    if (FWidth != Value) {
        FWidth = Value;
        Changed(false);
    }
}

void TListColumn::SetAlignment(TAlignment Value)
{
    if (FAlignment != Value) {
        FAlignment = Value;
        Changed(false);
    }
}

void TListColumn::SetImageIndex(int Value)
{
    if (FImageIndex != Value) {
        FImageIndex = Value;
        Changed(false);
    }
}

void TListColumn::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TListColumn*>(Source);
    if (!other) {
        TCollectionItem::Assign(Source);
        return;
    }
    FCaption = other->FCaption;
    FWidth = other->FWidth;
    FAlignment = other->FAlignment;
    FImageIndex = other->FImageIndex;
    Changed(false);
}

// ---------------------------------------------------------------------------
// TListColumns

TListColumns::TListColumns(TCustomListView* ListView)
    : TCollection(TCollectionItemClass::Of<TListColumn>()), FListView(ListView)
{
}

TPersistent* TListColumns::GetOwner() { return FListView; }

// Same scheme as the groups: the Update that follows cnAdded is skipped and Added does the
// rebuild.
void TListColumns::Notify(TCollectionItem*, TCollectionNotification Action)
{
    if (Action == cnAdded)
        FJoining = true;
}

void TListColumns::Update(TCollectionItem*)
{
    if (FJoining) {
        FJoining = false;
        return;
    }
    FListView->UpdateColumns();
}

// Rebuilds the window's columns unless an update is in progress.
void TListColumns::Added(TCollectionItem*)
{
    FJoining = false;
    if (UpdateCount() == 0)
        FListView->UpdateColumns();
}

// ---------------------------------------------------------------------------
// TListItem

TListItem::TListItem(TListItems* Owner) : FOwner(Owner), FSubItems(new TStringList())
{
    // Any change to the sub-item list pushes the item's text to the window.
    FSubItems->OnChange = Bind(this, &TListItem::SubItemsChanged);
}

TListItem::~TListItem() { delete FSubItems; }

TCustomListView* TListItem::ListView() const { return FOwner->Owner(); }

// FVirtualIndex is set only on the scratch items of a virtual list; a real item's position is
// looked up, and an item not in the list gives -1.
int TListItem::Index() const { return FVirtualIndex >= 0 ? FVirtualIndex : FOwner->IndexOf(this); }

void TListItem::SetCaption(const UnicodeString& Value)
{
    if (FCaption != Value) {
        FCaption = Value;
        ListView()->UpdateItemWindow(this);
    }
}

void TListItem::SetImageIndex(int Value)
{
    if (FImageIndex != Value) {
        FImageIndex = Value;
        ListView()->UpdateItemWindow(this);
    }
}

void TListItem::SubItemsChanged(TObject*) { ListView()->UpdateItemWindow(this); }

// With no window the state kept in FSavedState answers; otherwise the window's state is the only
// one read.
UINT TListItem::State(UINT Mask) const
{
    TCustomListView* lv = ListView();
    if (!lv->HandleAllocated())
        return FSavedState & Mask;
    return UINT(SendMessageW(lv->Handle(), LVM_GETITEMSTATE, Index(), Mask));
}

// With no window the bits outside Mask are kept; e.g. saved SELECTED|FOCUSED, Mask FOCUSED, Value
// 0 leaves SELECTED.
void TListItem::SetStateBits(UINT Mask, UINT Value)
{
    TCustomListView* lv = ListView();
    if (!lv->HandleAllocated()) {
        FSavedState = (FSavedState & ~Mask) | (Value & Mask);
        return;
    }
    LVITEMW item{};
    item.stateMask = Mask;
    item.state = Value;
    SendMessageW(lv->Handle(), LVM_SETITEMSTATE, Index(), reinterpret_cast<LPARAM>(&item));
}

// Sets every bit of Bits, or clears every one of them.
void TListItem::SetState(UINT Bits, bool On) { SetStateBits(Bits, On ? Bits : 0); }

bool TListItem::Selected() const { return State(LVIS_SELECTED) != 0; }
void TListItem::SetSelected(bool Value) { SetState(LVIS_SELECTED, Value); }
bool TListItem::Focused() const { return State(LVIS_FOCUSED) != 0; }
void TListItem::SetFocused(bool Value) { SetState(LVIS_FOCUSED, Value); }

// The check box is the item's state image: 1 clear, 2 ticked.
bool TListItem::Checked() const { return State(LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2); }

// Image 1 is a clear box and 2 a ticked one; with no window this is stored and used by
// InsertItemWindow.
void TListItem::SetChecked(bool Value) { SetStateBits(LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(Value ? 2 : 1)); }

// The field changes first, so a window made later still gets the group; only a real item that is
// in a list with a window is sent on at once, and a negative ID is sent as I_GROUPIDNONE.
void TListItem::SetGroupID(int Value)
{
    if (FGroupID == Value)
        return;
    FGroupID = Value;
    TCustomListView* lv = ListView();
    const int index = Index();
    if (!lv->HandleAllocated() || lv->OwnerData() || index < 0)
        return;
    LVITEMW item{};
    item.mask = LVIF_GROUPID;
    item.iItem = index;
    item.iGroupId = Value >= 0 ? Value : I_GROUPIDNONE;
    SendMessageW(lv->Handle(), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// LVM_GETITEMRECT takes the rectangle kind in left, so codes is indexed by TDisplayCode; with no
// window or on failure an empty rectangle is returned.
TRect TListItem::DisplayRect(TDisplayCode Code) const
{
    static const int codes[] = {LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL, LVIR_SELECTBOUNDS};
    TCustomListView* lv = ListView();
    TRect r;
    r.left = codes[Code];
    if (!lv->HandleAllocated() || !SendMessageW(lv->Handle(), LVM_GETITEMRECT, Index(), reinterpret_cast<LPARAM>(&r)))
        return TRect();
    return r;
}

void TListItem::MakeVisible(bool PartialOK)
{
    TCustomListView* lv = ListView();
    if (lv->HandleAllocated())
        SendMessageW(lv->Handle(), LVM_ENSUREVISIBLE, Index(), PartialOK);
}

// Frees this item, so the object must not be used after the call.
void TListItem::Delete() { FOwner->Delete(Index()); }

// Caption, image, data, sub-items and group are copied, but not selection, focus or check state.
void TListItem::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TListItem*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    FCaption = other->FCaption;
    FImageIndex = other->FImageIndex;
    FData = other->FData;
    FSubItems->Assign(other->FSubItems);
    ListView()->UpdateItemWindow(this);
    // Done last through the setter, so the window also gets the new group ID.
    SetGroupID(other->FGroupID);
}

// ---------------------------------------------------------------------------
// TListItems

TListItems::TListItems(TCustomListView* Owner) : FOwner(Owner) {}

TListItems::~TListItems()
{
    for (TListItem* item : FItems)
        delete item;
    delete FTempItem;
}

// The virtual count is used in owner-data mode, the vector otherwise; the two are never mixed.
int TListItems::Count() const { return FOwner->OwnerData() ? FVirtualCount : int(FItems.size()); }

// A negative count is stored as 0, e.g. -5 gives 0, and the window is told the new count at once.
void TListItems::SetCount(int Value)
{
    if (!FOwner->OwnerData())
        VirtualModeError();
    FVirtualCount = std::max(0, Value);
    if (FOwner->HandleAllocated())
        SendMessageW(FOwner->Handle(), LVM_SETITEMCOUNT, WPARAM(FVirtualCount), 0);
}

// A virtual list has no item objects: the one FTempItem is reset and filled by OnData on every
// call, so a returned pointer holds only until the next call.
TListItem* TListItems::Item(int Index) const
{
    if (Index < 0 || Index >= Count())
        ItemIndexError(Index);
    if (!FOwner->OwnerData())
        return FItems[size_t(Index)];
    auto* self = const_cast<TListItems*>(this);
    if (!self->FTempItem)
        self->FTempItem = new TListItem(self);
    TListItem* item = FTempItem;
    item->FCaption.clear();
    item->FSubItems->Clear();
    item->FImageIndex = -1;
    item->FData = nullptr;
    item->FVirtualIndex = Index;
    FOwner->OwnerDataFetch(item, TItemRequest{irText, irImage, irParam, irState, irIndent});
    return item;
}

TListItem* TListItems::Add() { return Insert(Count()); }

// Index may equal Count, which appends; the vector and the window are changed at the same index so
// both orders stay equal.
TListItem* TListItems::Insert(int Index)
{
    if (FOwner->OwnerData())
        VirtualModeError();
    if (Index < 0 || Index > Count())
        ItemIndexError(Index);
    auto* item = new TListItem(this);
    FItems.insert(FItems.begin() + Index, item);
    if (FOwner->HandleAllocated())
        FOwner->InsertItemWindow(item, Index);
    return item;
}

// Item(Index) checks the bounds before anything changes; the row leaves the window first, then the
// vector, then the object is freed.
void TListItems::Delete(int Index)
{
    if (FOwner->OwnerData())
        VirtualModeError();
    TListItem* item = Item(Index);
    if (FOwner->HandleAllocated())
        SendMessageW(FOwner->Handle(), LVM_DELETEITEM, Index, 0);
    FItems.erase(FItems.begin() + Index);
    delete item;
}

// Also resets the virtual count. The vector is swapped out first, so the list already reads as
// empty while the items are freed.
void TListItems::Clear()
{
    FVirtualCount = 0;
    if (FOwner->HandleAllocated())
        SendMessageW(FOwner->Handle(), LVM_DELETEALLITEMS, 0, 0);
    std::vector<TListItem*> items;
    items.swap(FItems);
    for (TListItem* item : items)
        delete item;
}

// Linear search; -1 when the item is not in the list.
int TListItems::IndexOf(const TListItem* Value) const
{
    auto it = std::find(FItems.begin(), FItems.end(), Value);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

// Nested calls are counted, and only the outermost pair turns redrawing off and on again; an extra
// EndUpdate at count 0 does nothing.
void TListItems::BeginUpdate()
{
    if (FUpdateCount++ == 0 && FOwner->HandleAllocated())
        SendMessageW(FOwner->Handle(), WM_SETREDRAW, FALSE, 0);
}

void TListItems::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FOwner->HandleAllocated()) {
        SendMessageW(FOwner->Handle(), WM_SETREDRAW, TRUE, 0);
        FOwner->Invalidate();
    }
}

void TListItems::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TListItems*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    // Assigning to itself would clear the source before copying it.
    if (other == this)
        return;
    BeginUpdate();
    Clear();
    for (TListItem* item : other->FItems)
        Add()->Assign(item);
    EndUpdate();
}

// ---------------------------------------------------------------------------
// TCustomListView

TCustomListView::TCustomListView(TComponent* AOwner)
    : TWinControl(AOwner), FColumns(new TListColumns(this)), FItems(new TListItems(this)),
      FGroups(new TListGroups(this)), FIconOptions(new TIconOptions(this)), FCanvas(new TControlCanvas())
{
    FControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks};
    FWidth = 250;
    FHeight = 150;
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    FBrush->SetColor(FColor);
    FCanvas->SetControl(this);
}

// FDispItem is the scratch item of GetDispInfo and is owned here, not by FItems.
TCustomListView::~TCustomListView()
{
    delete FDispItem;
    delete FItems;
    delete FColumns;
    delete FGroups;
    delete FIconOptions;
    delete FCanvas;
}

// Common controls are set up before the class is named. Several fields are negative flags: e.g.
// MultiSelect false adds LVS_SINGLESEL and HideSelection false adds LVS_SHOWSELALWAYS.
void TCustomListView::CreateParams(TCreateParams& Params)
{
    comctrls_detail::InitCommonControls();
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, WC_LISTVIEWW);
    // The list's image lists are the components', not the window's to free.
    Params.Style |= LVS_SHAREIMAGELISTS | ViewStyles[FViewStyle];
    if (!FMultiSelect)
        Params.Style |= LVS_SINGLESEL;
    if (!FReadOnly)
        Params.Style |= LVS_EDITLABELS;
    if (!FShowColumnHeaders)
        Params.Style |= LVS_NOCOLUMNHEADER;
    if (!FColumnClick)
        Params.Style |= LVS_NOSORTHEADER;
    if (FOwnerData)
        Params.Style |= LVS_OWNERDATA;
    if (!FHideSelection)
        Params.Style |= LVS_SHOWSELALWAYS;
    if (FIconOptions->Arrangement() == iaLeft)
        Params.Style |= LVS_ALIGNLEFT;
    if (FIconOptions->AutoArrange())
        Params.Style |= LVS_AUTOARRANGE;
    if (!FIconOptions->WrapText())
        Params.Style |= LVS_NOLABELWRAP;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
    // With these class styles removed, a change of size does not redraw the whole client area.
    Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

namespace {
// The extended styles the list sets (the others are left as they are).
constexpr DWORD OwnExtendedStyles = LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES;
} // namespace

// Matched by OwnExtendedStyles as the mask, so only these two bits are changed in the window.
DWORD TCustomListView::ExtendedStyle() const
{
    return (FRowSelect ? LVS_EX_FULLROWSELECT : 0) | (FCheckboxes ? LVS_EX_CHECKBOXES : 0);
}

// Columns and groups are set before any item is inserted, so items land in their columns and
// groups; a virtual list only gets its count and asks for each row through LVN_GETDISPINFO.
void TCustomListView::CreateWnd()
{
    TWinControl::CreateWnd();
    SendMessageW(FHandle, LVM_SETEXTENDEDLISTVIEWSTYLE, OwnExtendedStyles, ExtendedStyle());
    UpdateColours();
    UpdateImageLists();
    UpdateColumns();
    UpdateGroups();
    if (FGroupView)
        SendMessageW(FHandle, LVM_ENABLEGROUPVIEW, TRUE, 0);
    if (FOwnerData) {
        SendMessageW(FHandle, LVM_SETITEMCOUNT, WPARAM(FItems->FVirtualCount), 0);
        return;
    }
    for (int i = 0; i < FItems->Count(); ++i)
        InsertItemWindow(FItems->FItems[size_t(i)], i);
}

// Reading Width() caches each column's width before the window goes.
void TCustomListView::DestroyWnd()
{
    // The window's selection and focus stay with the items.
    for (TListItem* item : FItems->FItems)
        item->FSavedState = item->State(LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK);
    for (int i = 0; i < FColumns->Count(); ++i)
        FColumns->Items(i)->Width();
    TWinControl::DestroyWnd();
}

void TCustomListView::UpdateColumns()
{
    if (!HandleAllocated())
        return;
    // Column 0 is removed until the call fails, which empties the header.
    while (SendMessageW(FHandle, LVM_DELETECOLUMN, 0, 0)) {
    }
    for (int i = 0; i < FColumns->Count(); ++i) {
        TListColumn* c = FColumns->Items(i);
        LVCOLUMNW col{};
        col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        col.fmt = ColumnFormats[c->Alignment()];
        // FWidth, not Width(): Width() would ask the window, whose columns were just removed.
        col.cx = c->FWidth;
        col.pszText = const_cast<wchar_t*>(c->Caption().c_str());
        if (c->ImageIndex() >= 0) {
            col.mask |= LVCF_IMAGE;
            col.fmt |= LVCFMT_IMAGE;
            col.iImage = c->ImageIndex();
        }
        SendMessageW(FHandle, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&col));
    }
}

// lParam carries the item object itself. Selection and focus come from the state saved while there
// was no window.
void TCustomListView::InsertItemWindow(TListItem* Item, int Index)
{
    LVITEMW lv{};
    lv.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE | LVIF_STATE;
    lv.iItem = Index;
    lv.pszText = const_cast<wchar_t*>(Item->FCaption.c_str());
    lv.lParam = reinterpret_cast<LPARAM>(Item);
    lv.iImage = Item->FImageIndex;
    lv.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    lv.state = Item->FSavedState & (LVIS_SELECTED | LVIS_FOCUSED);
    // The check box's state, kept also while the list shows no boxes; with
    // boxes every item gets one, ticked as it was.
    UINT box = Item->FSavedState & LVIS_STATEIMAGEMASK;
    // E.g. a saved clear box or none becomes a clear box when boxes are shown; a saved tick stays
    // 2; with boxes off a saved tick is still set, so it survives until boxes come back.
    if (FCheckboxes && box != INDEXTOSTATEIMAGEMASK(2))
        box = INDEXTOSTATEIMAGEMASK(1);
    if (box) {
        lv.stateMask |= LVIS_STATEIMAGEMASK;
        lv.state |= box;
    }
    if (Item->FGroupID >= 0) {
        lv.mask |= LVIF_GROUPID;
        lv.iGroupId = Item->FGroupID;
    }
    SendMessageW(FHandle, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&lv));
    // Some lists give a new item a clear box whatever it asks for: the box
    // is set again, which is no change the program hears of.
    if (box && UINT(SendMessageW(FHandle, LVM_GETITEMSTATE, Index, LVIS_STATEIMAGEMASK)) != box) {
        LVITEMW state{};
        state.stateMask = LVIS_STATEIMAGEMASK;
        state.state = box;
        FFillingBoxes = true;
        SendMessageW(FHandle, LVM_SETITEMSTATE, Index, reinterpret_cast<LPARAM>(&state));
        FFillingBoxes = false;
    }
    // Sub-item s goes to window column s + 1.
    for (int s = 0; s < Item->FSubItems->Count(); ++s) {
        UnicodeString text = Item->FSubItems->Strings(s);
        LVITEMW sub{};
        sub.iSubItem = s + 1;
        sub.pszText = const_cast<wchar_t*>(text.c_str());
        SendMessageW(FHandle, LVM_SETITEMTEXTW, Index, reinterpret_cast<LPARAM>(&sub));
    }
}

void TCustomListView::UpdateItemWindow(TListItem* Item)
{
    // A virtual list's items are asked for, never set.
    if (FOwnerData)
        return;
    int index = Item->Index();
    if (!HandleAllocated() || index < 0)
        return;
    LVITEMW lv{};
    lv.mask = LVIF_TEXT | LVIF_IMAGE;
    lv.iItem = index;
    lv.pszText = const_cast<wchar_t*>(Item->FCaption.c_str());
    lv.iImage = Item->FImageIndex;
    SendMessageW(FHandle, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&lv));
    // Every column after the first: a sub-item that went shows empty.
    for (int s = 1; s < std::max(FColumns->Count(), Item->FSubItems->Count() + 1); ++s) {
        UnicodeString text = s <= Item->FSubItems->Count() ? Item->FSubItems->Strings(s - 1) : UnicodeString();
        LVITEMW sub{};
        sub.iSubItem = s;
        sub.pszText = const_cast<wchar_t*>(text.c_str());
        SendMessageW(FHandle, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&sub));
    }
}

void TCustomListView::UpdateColours()
{
    if (!HandleAllocated())
        return;
    // The same colour is used for the background and behind text, so text shows no band of another
    // colour.
    COLORREF back = ColorToRGB(FColor);
    SendMessageW(FHandle, LVM_SETBKCOLOR, 0, LPARAM(back));
    SendMessageW(FHandle, LVM_SETTEXTBKCOLOR, 0, LPARAM(back));
    SendMessageW(FHandle, LVM_SETTEXTCOLOR, 0, LPARAM(ColorToRGB(FFont->Color())));
}

void TCustomListView::UpdateImageLists()
{
    if (!HandleAllocated())
        return;
    // A missing small or large list is sent as null, which takes it off the window; the group
    // header list is sent only when one is set.
    SendMessageW(FHandle, LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(FSmallImages ? FSmallImages->Handle() : nullptr));
    SendMessageW(FHandle, LVM_SETIMAGELIST, LVSIL_NORMAL,
                 reinterpret_cast<LPARAM>(FLargeImages ? FLargeImages->Handle() : nullptr));
    if (FGroupHeaderImages)
        SendMessageW(FHandle, LVM_SETIMAGELIST, LVSIL_GROUPHEADER, reinterpret_cast<LPARAM>(FGroupHeaderImages->Handle()));
}

// The base handler runs first, so FColor and the font already hold the new values.
void TCustomListView::CMColorChanged(TMessage& Message)
{
    TWinControl::CMColorChanged(Message);
    UpdateColours();
}

void TCustomListView::CMFontChanged(TMessage& Message)
{
    TWinControl::CMFontChanged(Message);
    UpdateColours();
}

void TCustomListView::SetViewStyle(TViewStyle Value)
{
    if (FViewStyle == Value)
        return;
    FViewStyle = Value;
    // The window changes its view in place.
    if (HandleAllocated()) {
        DWORD style = DWORD(GetWindowLongW(FHandle, GWL_STYLE));
        // Only the view bits of LVS_TYPEMASK are replaced, so no window needs to be made again.
        SetWindowLongW(FHandle, GWL_STYLE, LONG((style & ~DWORD(LVS_TYPEMASK)) | ViewStyles[Value]));
        Invalidate();
    }
}

namespace {
template <class T>
void SetAndRecreate(TWinControl* Control, T& Field, T Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Control->RecreateWnd();
}

// The free notification moves from the old list to the new one, so Notification hears only of the
// list in use.
void SetImageList(TComponent* Owner, TCustomImageList*& Field, TCustomImageList* Value)
{
    if (Field)
        Field->RemoveFreeNotification(Owner);
    Field = Value;
    if (Value)
        Value->FreeNotification(Owner);
}
} // namespace

void TCustomListView::SetMultiSelect(bool Value) { SetAndRecreate(this, FMultiSelect, Value); }
void TCustomListView::SetReadOnly(bool Value) { SetAndRecreate(this, FReadOnly, Value); }
void TCustomListView::SetShowColumnHeaders(bool Value) { SetAndRecreate(this, FShowColumnHeaders, Value); }
void TCustomListView::SetColumnClick(bool Value) { SetAndRecreate(this, FColumnClick, Value); }
void TCustomListView::SetHideSelection(bool Value) { SetAndRecreate(this, FHideSelection, Value); }

void TCustomListView::SetGroupView(bool Value)
{
    if (FGroupView == Value)
        return;
    FGroupView = Value;
    if (HandleAllocated())
        SendMessageW(FHandle, LVM_ENABLEGROUPVIEW, Value ? TRUE : FALSE, 0);
}

// Items are cleared while the old mode still holds, then the count is reset and a window of the
// new mode is made.
void TCustomListView::SetOwnerData(bool Value)
{
    if (FOwnerData == Value)
        return;
    // The items of one mode mean nothing in the other.
    FItems->Clear();
    FOwnerData = Value;
    FItems->FVirtualCount = 0;
    RecreateWnd();
}

void TCustomListView::SetCheckboxes(bool Value)
{
    // Made anew: every item gets its box (or loses it), ticks kept.
    SetAndRecreate(this, FCheckboxes, Value);
}

void TCustomListView::SetGroupHeaderImages(TCustomImageList* Value)
{
    SetImageList(this, FGroupHeaderImages, Value);
    if (HandleAllocated())
        SendMessageW(FHandle, LVM_SETIMAGELIST, LVSIL_GROUPHEADER,
                     reinterpret_cast<LPARAM>(Value ? Value->Handle() : nullptr));
}

// A change of extended style that applies in place, with no new window.
void TCustomListView::SetRowSelect(bool Value)
{
    if (FRowSelect == Value)
        return;
    FRowSelect = Value;
    if (HandleAllocated())
        SendMessageW(FHandle, LVM_SETEXTENDEDLISTVIEWSTYLE, OwnExtendedStyles, ExtendedStyle());
}

void TCustomListView::SetSmallImages(TCustomImageList* Value)
{
    SetImageList(this, FSmallImages, Value);
    UpdateImageLists();
}

void TCustomListView::SetLargeImages(TCustomImageList* Value)
{
    SetImageList(this, FLargeImages, Value);
    UpdateImageLists();
}

// A freed image list is dropped through its setter, which also takes it off the window.
void TCustomListView::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FSmallImages)
        SetSmallImages(nullptr);
    if (AComponent == FLargeImages)
        SetLargeImages(nullptr);
    if (AComponent == FGroupHeaderImages)
        SetGroupHeaderImages(nullptr);
}

// With no window the first item saved as selected answers; otherwise the window's first selected
// row does. On a virtual list Item returns the scratch item.
TListItem* TCustomListView::Selected()
{
    if (!HandleAllocated()) {
        for (TListItem* item : FItems->FItems)
            if (item->FSavedState & LVIS_SELECTED)
                return item;
        return nullptr;
    }
    int i = int(SendMessageW(FHandle, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    return i >= 0 && i < FItems->Count() ? FItems->Item(i) : nullptr;
}

// With a window, index -1 with a zero state clears selection on every row in one message; then
// Value is selected and focused. Null only clears.
void TCustomListView::SetSelected(TListItem* Value)
{
    if (HandleAllocated()) {
        // Every item at once (a virtual list has no item objects to visit).
        LVITEMW none{};
        none.stateMask = LVIS_SELECTED;
        SendMessageW(FHandle, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&none));
    } else {
        for (TListItem* item : FItems->FItems)
            if (item != Value && item->Selected())
                item->SetSelected(false);
    }
    if (Value) {
        Value->SetSelected(true);
        Value->SetFocused(true);
    }
}

int TCustomListView::ItemIndex()
{
    TListItem* item = Selected();
    return item ? item->Index() : -1;
}

// An index out of range selects nothing and clears the selection.
void TCustomListView::SetItemIndex(int Value)
{
    SetSelected(Value >= 0 && Value < FItems->Count() ? FItems->Item(Value) : nullptr);
}

int TCustomListView::SelCount()
{
    if (HandleAllocated())
        return int(SendMessageW(FHandle, LVM_GETSELECTEDCOUNT, 0, 0));
    return int(std::count_if(FItems->FItems.begin(), FItems->FItems.end(),
                             [](TListItem* i) { return (i->FSavedState & LVIS_SELECTED) != 0; }));
}

// The window has an edit control only while a label is being edited.
bool TCustomListView::IsEditing()
{
    return HandleAllocated() && SendMessageW(FHandle, LVM_GETEDITCONTROL, 0, 0) != 0;
}

// A hit beside an item, not on it, gives null.
TListItem* TCustomListView::GetItemAt(int X, int Y)
{
    if (!HandleAllocated())
        return nullptr;
    LVHITTESTINFO info{};
    info.pt = {X, Y};
    int i = int(SendMessageW(FHandle, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    return i >= 0 && i < FItems->Count() && (info.flags & LVHT_ONITEM) ? FItems->Item(i) : nullptr;
}

// Control notifications go only to CNNotify, which passes unhandled ones to DefaultHandler.
void TCustomListView::WndProc(TMessage& Message)
{
    if (Message.Msg == CN_NOTIFY)
        CNNotify(Message);
    else
        TWinControl::WndProc(Message);
}

void TCustomListView::CNNotify(TMessage& Message)
{
    auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
    switch (hdr->code) {
    case NM_CUSTOMDRAW: Message.Result = CustomDrawNotify(*reinterpret_cast<NMLVCUSTOMDRAW*>(Message.LParam)); return;
    case LVN_GETDISPINFOW:
    case LVN_GETDISPINFOA:
        if (FOwnerData) {
            // Both records keep the item at the same place; only the text
            // pointer's type differs.
            GetDispInfo(reinterpret_cast<NMLVDISPINFOW*>(Message.LParam)->item, hdr->code == LVN_GETDISPINFOW);
            return;
        }
        break;
    case LVN_ODFINDITEMW:
        if (FOwnerData) {
            Message.Result = FindItem(*reinterpret_cast<NMLVFINDITEMW*>(Message.LParam));
            return;
        }
        break;
    // A nonzero result stops the edit; an index outside the list stops it too.
    case LVN_BEGINLABELEDITW: {
        const int i = reinterpret_cast<NMLVDISPINFOW*>(Message.LParam)->item.iItem;
        Message.Result = i >= 0 && i < FItems->Count() && CanEdit(FItems->Item(i)) ? 0 : 1;
        return;
    }
    // Result 0 tells the window to drop the typed label; the text reaches the window only through
    // SetCaption in Edit, after OnEdited has seen it.
    case LVN_ENDLABELEDITW:
        Edit(reinterpret_cast<NMLVDISPINFOW*>(Message.LParam)->item);
        Message.Result = 0;
        return;
    // Handled and then passed on to DefaultHandler as well.
    case LVN_ITEMCHANGED: ItemChanged(*reinterpret_cast<NMLISTVIEW*>(Message.LParam)); break;
    default: break;
    }
    DefaultHandler(Message);
}

// A check box's state image went from clear to ticked or back (an item
// getting its first box is no change).
void TCustomListView::ItemChanged(const NMLISTVIEW& Change)
{
    // Changes made by InsertItemWindow, or while the window is being destroyed or made again, are
    // not the user's.
    if (!(Change.uChanged & LVIF_STATE) || FFillingBoxes || ComponentState().Contains(csDestroying) ||
        FControlState.Contains(csRecreating))
        return;
    const UINT before = Change.uOldState & LVIS_STATEIMAGEMASK, after = Change.uNewState & LVIS_STATEIMAGEMASK;
    // Both states must be nonzero and different: clear to ticked (1 to 2) fires, but none to clear
    // (0 to 1) does not.
    if (before == after || !before || !after || Change.iItem < 0 || Change.iItem >= FItems->Count())
        return;
    DoItemChecked(FItems->Item(Change.iItem));
}

void TCustomListView::DoItemChecked(TListItem* Item)
{
    if (OnItemChecked)
        OnItemChecked(this, Item);
}

// Editing is allowed unless OnEditing sets the flag to false.
bool TCustomListView::CanEdit(TListItem* Item)
{
    bool allow = true;
    if (OnEditing)
        OnEditing(this, Item, allow);
    return allow;
}

// A null text means the edit was cancelled. OnEdited may change the text. A virtual list's item is
// a scratch object, so its caption is not set.
void TCustomListView::Edit(const LVITEMW& Item)
{
    if (!Item.pszText || Item.iItem < 0 || Item.iItem >= FItems->Count())
        return;
    TListItem* item = FItems->Item(Item.iItem);
    UnicodeString text = Item.pszText;
    if (OnEdited)
        OnEdited(this, item, text);
    if (!FOwnerData)
        item->SetCaption(text);
}

// Without OnData the request is unanswered and false lets GetDispInfo leave the record as it is;
// the request kinds are not passed to the handler.
bool TCustomListView::OwnerDataFetch(TListItem* Item, TItemRequest)
{
    if (!OnData)
        return false;
    OnData(this, Item);
    return true;
}

// -1 means no match, and is also the result when there is no handler.
int TCustomListView::OwnerDataFind(TItemFind Find, const UnicodeString& FindString, const TPoint& FindPosition,
                                   void* FindData, int StartIndex, TSearchDirection Direction, bool Wrap)
{
    int index = -1;
    if (OnDataFind)
        OnDataFind(this, Find, FindString, FindPosition, FindData, StartIndex, Direction, Wrap, index);
    return index;
}

// FDispItem is kept apart from FTempItem, so a call to Items() made while answering does not
// overwrite the item being answered.
void TCustomListView::GetDispInfo(LVITEMW& Item, bool Wide)
{
    if (Item.iItem < 0 || Item.iItem >= FItems->FVirtualCount)
        return;
    if (!FDispItem)
        FDispItem = new TListItem(FItems);
    TListItem* it = FDispItem;
    it->FCaption.clear();
    it->FSubItems->Clear();
    it->FImageIndex = -1;
    it->FData = nullptr;
    it->FVirtualIndex = Item.iItem;
    TItemRequest request;
    if (Item.mask & LVIF_TEXT)
        request += irText;
    if (Item.mask & LVIF_IMAGE)
        request += irImage;
    if (Item.mask & LVIF_PARAM)
        request += irParam;
    if (Item.mask & LVIF_STATE)
        request += irState;
    if (Item.mask & LVIF_INDENT)
        request += irIndent;
    if (!OwnerDataFetch(it, request))
        return;
    if ((Item.mask & LVIF_TEXT) && Item.pszText && Item.cchTextMax > 0) {
        const int sub = Item.iSubItem;
        // Column 0 is the caption, column n is sub-item n - 1, and a column past the sub-items is
        // empty; e.g. iSubItem 2 with one sub-item gives "".
        FDispText = sub == 0 ? it->FCaption
                             : sub - 1 < it->FSubItems->Count() ? it->FSubItems->Strings(sub - 1) : UnicodeString();
        if (Wide) {
            // lstrcpyn cuts the text to fit cchTextMax, terminator included.
            lstrcpynW(Item.pszText, FDispText.c_str(), Item.cchTextMax);
        } else {
            FDispTextA = UnicodeToAnsi(FDispText);
            lstrcpynA(reinterpret_cast<LPSTR>(Item.pszText), FDispTextA.c_str(), Item.cchTextMax);
        }
    }
    // Only column 0 has an image.
    if ((Item.mask & LVIF_IMAGE) && Item.iSubItem == 0)
        Item.iImage = it->FImageIndex;
    if (Item.mask & LVIF_PARAM)
        Item.lParam = reinterpret_cast<LPARAM>(it->FData);
}

LRESULT TCustomListView::FindItem(const NMLVFINDITEMW& Find)
{
    const LVFINDINFOW& f = Find.lvfi;
    // Partial is tested before string, since a partial search also sets the string flag; with
    // neither string nor point flag the search is by data.
    TItemFind kind = ifData;
    if (f.flags & LVFI_PARTIAL)
        kind = ifPartialString;
    else if (f.flags & LVFI_STRING)
        kind = ifExactString;
    else if (f.flags & LVFI_NEARESTXY)
        kind = ifNearest;
    TSearchDirection dir = sdAll;
    switch (f.vkDirection) {
    case VK_LEFT: dir = sdLeft; break;
    case VK_RIGHT: dir = sdRight; break;
    case VK_UP: dir = sdAbove; break;
    case VK_DOWN: dir = sdBelow; break;
    default: break;
    }
    // Only string searches carry text; other searches get an empty string.
    const UnicodeString text = (kind == ifPartialString || kind == ifExactString) && f.psz ? f.psz : L"";
    return OwnerDataFind(kind, text, TPoint(f.pt.x, f.pt.y), reinterpret_cast<void*>(f.lParam), Find.iStart, dir,
                         (f.flags & LVFI_WRAP) != 0);
}

// The whole control's stages go to CustomDraw on a canvas over the stage's
// device context; the items are left to the window.
LRESULT TCustomListView::CustomDrawNotify(NMLVCUSTOMDRAW& Draw)
{
    NMCUSTOMDRAW& cd = Draw.nmcd;
    // Without a handler every stage is left to the window.
    if (!OnAdvancedCustomDraw)
        return CDRF_DODEFAULT;
    TCustomDrawStage stage;
    switch (cd.dwDrawStage) {
    case CDDS_PREPAINT: stage = cdPrePaint; break;
    case CDDS_POSTPAINT: stage = cdPostPaint; break;
    case CDDS_PREERASE: stage = cdPreErase; break;
    case CDDS_POSTERASE: stage = cdPostErase; break;
    // Item and sub-item stages are not handled here.
    default: return CDRF_DODEFAULT;
    }
    bool defaultDraw;
    {
        // The canvas draws on the stage's DC only inside this scope, with the control's font and
        // brush.
        TCanvasPaintScope scope(FCanvas, cd.hdc);
        FCanvas->Font()->Assign(Font());
        FCanvas->Brush()->Assign(Brush());
        defaultDraw = CustomDraw(cd.rc, stage);
    }
    if (!defaultDraw)
        return CDRF_SKIPDEFAULT;
    // After a default pre-paint the window is asked for the post-paint stage, so the handler also
    // sees cdPostPaint.
    return stage == cdPrePaint ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
}

bool TCustomListView::CustomDraw(const TRect& ARect, TCustomDrawStage Stage)
{
    bool defaultDraw = true;
    if (OnAdvancedCustomDraw)
        OnAdvancedCustomDraw(this, ARect, Stage, defaultDraw);
    return defaultDraw;
}

// ---------------------------------------------------------------------------
// Published properties

KV_BEGIN_PUBLISHED(TListColumn, TCollectionItem)
    B.Enum(L"Alignment", &C::Alignment, &C::SetAlignment, taLeftJustify,
           {L"taLeftJustify", L"taRightJustify", L"taCenter"}, L"TAlignment");
    B.Str(L"Caption", &C::Caption, &C::SetCaption);
    B.Int(L"ImageIndex", &C::ImageIndex, &C::SetImageIndex, -1);
    // Read through Width(), which asks the window for the current width when it has one.
    B.Int(L"Width", &C::Width, &C::SetWidth, 50);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TCustomListView, TWinControl)
    B.Object(L"Columns", &C::Columns, &C::SetColumns);
    B.Ref(L"LargeImages", &C::LargeImages, &C::SetLargeImages);
    B.Bool(L"MultiSelect", &C::MultiSelect, &C::SetMultiSelect, false);
    B.Bool(L"ReadOnly", &C::ReadOnly, &C::SetReadOnly, false);
    B.Bool(L"RowSelect", &C::RowSelect, &C::SetRowSelect, false);
    B.Bool(L"ShowColumnHeaders", &C::ShowColumnHeaders, &C::SetShowColumnHeaders, true);
    B.Bool(L"ColumnClick", &C::ColumnClick, &C::SetColumnClick, true);
    B.Bool(L"Checkboxes", &C::Checkboxes, &C::SetCheckboxes, false);
    B.Bool(L"GroupView", &C::GroupView, &C::SetGroupView, false);
    B.Bool(L"HideSelection", &C::HideSelection, &C::SetHideSelection, true);
    B.Object(L"IconOptions", &C::IconOptions, &C::SetIconOptions);
    B.Bool(L"OwnerData", &C::OwnerData, &C::SetOwnerData, false);
    B.Ref(L"SmallImages", &C::SmallImages, &C::SetSmallImages);
    B.Enum(L"ViewStyle", &C::ViewStyle, &C::SetViewStyle, vsIcon, {L"vsIcon", L"vsSmallIcon", L"vsList", L"vsReport"},
           L"TViewStyle");
    B.Event(L"OnAdvancedCustomDraw", &C::OnAdvancedCustomDraw);
    B.Event(L"OnData", &C::OnData);
    B.Event(L"OnDataFind", &C::OnDataFind);
    B.Event(L"OnEditing", &C::OnEditing);
    B.Event(L"OnEdited", &C::OnEdited);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TListView, TCustomListView)
    static_assert(sizeof(C) > 0); // all inherited
KV_END_PUBLISHED
