// TkvCustomShellListView: one shell folder's items in a skinned list view in
// virtual mode, with the folder's detail columns.
#include <algorithm>
#include <memory>
#include <numeric>

#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/core/sRedrawOff.h"
#include "skin/editors/kvShellCtrls_Private.h"
#include "skin/editors/kvShellMask.h"

using namespace kvshell_detail;

namespace {

// WM_NOTIFIEDREFRESH is posted by the change notifier's handler: the list is
// listed anew from the window's queue, not inside the notifier's own call
// (which would then be freed, and its thread joined, from within itself).

bool SameVerb(const UnicodeString& A, const wchar_t* B) { return SameText(A, B); }

// Maps the LVCFMT justify bits to a TAlignment; any other value, LVCFMT_LEFT included, gives left.
TAlignment ColumnAlignment(int Format)
{
    switch (Format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return taRightJustify;
    case LVCFMT_CENTER: return taCenter;
    default: return taLeftJustify;
    }
}

} // namespace

TkvCustomShellListView::TkvCustomShellListView(TComponent* AOwner) : TsCustomListView(AOwner)
{
    // Both system image lists are fetched once here and attached to each new window in CreateWnd.
    FLargeImages = SystemImageList(true);
    FSmallImages = SystemImageList(false);
    // Owner-data mode: the list view stores no items, and OwnerDataFetch fills each one from
    // FFolders by index.
    SetOwnerData(true);
    SetHideSelection(false);
}

TkvCustomShellListView::~TkvCustomShellListView()
{
    // Links go first so linked views stop using this list; the listed items go before their parent
    // folder, as in CreateRoot.
    FLinks.ClearAll();
    FreeAndNil(FNotifier);
    ClearItems();
    delete FRootFolder;
    FRootFolder = nullptr;
}

// ---------------------------------------------------------------------------
// Properties

void TkvCustomShellListView::SetRoot(const TkvRoot& Value)
{
    // Compared without case, so a root that differs only in letter case changes nothing.
    if (SameText(Value, FRoot))
        return;
    // The previous root is kept for ResolveRootFolder in CreateRoot.
    FOldRoot = FRoot;
    FRoot = Value;
    CreateRoot();
    // Set after CreateRoot so that SynchPaths hands linked views the root itself rather than the
    // shown folder's path.
    FSettingRoot = true;
    RootChanged();
}

// The listed items hold their folder as parent: they go before it does.
void TkvCustomShellListView::CreateRoot()
{
    // While loading or designing no folder is resolved; CreateWnd calls this again once the window
    // exists.
    if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning))
        return;
    // The new folder is resolved before anything is cleared, so if resolving raises, the old
    // folder and items stay shown.
    TkvShellFolder* fresh = ResolveRootFolder(nullptr, FOldRoot, FRoot);
    ClearItems();
    delete FRootFolder;
    FRootFolder = fresh;
}

void TkvCustomShellListView::SetObjectTypes(TkvShellObjectTypes Value)
{
    FObjectTypes = Value;
    if (!ComponentState().Contains(csLoading))
        RootChanged();
}

void TkvCustomShellListView::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    FSorted = Value;
    Populate();
}

void TkvCustomShellListView::SetMask(const UnicodeString& Value)
{
    if (FMask == Value)
        return;
    FMask = Value;
    if (!ComponentState().Contains(csLoading))
        Populate();
}

void TkvCustomShellListView::SetAutoRefresh(bool Value)
{
    FAutoRefresh = Value;
    // The value is stored regardless; while loading, Loaded calls this again with it to build the
    // notifier.
    if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning) || !FRootFolder)
        return;
    FreeAndNil(FNotifier);
    if (!Value)
        return;
    FNotifier = New<TkvShellChangeNotifier>(this);
    FNotifier->SetSubComponent(true);
    FNotifier->SetWatchSubTree(false);
    // Only the shown folder is watched, without its subfolders, so the notifier must be rebuilt
    // whenever the folder changes.
    FNotifier->SetRoot(FRootFolder->PathName());
    FNotifier->SetOnChange(TThreadMethod(this, &TkvCustomShellListView::NotifiedChange));
}

void TkvCustomShellListView::NotifiedChange()
{
    // Without a window nothing is posted and that change brings no refresh.
    if (HandleAllocated())
        ::PostMessageW(Handle(), WM_NOTIFIEDREFRESH, 0, 0);
}

TkvCustomShellTreeView* TkvCustomShellListView::ShellTreeView() const
{
    IkvShellView* v = FLinks.Get(TkvShellViewKind::Tree);
    return v ? static_cast<TkvCustomShellTreeView*>(v) : nullptr;
}

void TkvCustomShellListView::SetShellTreeView(TkvCustomShellTreeView* Value)
{
    // Set gives the tree this list's root and calls its ViewLink with this list.
    FLinks.Set(TkvShellViewKind::Tree, Value, FRoot);
}

TkvCustomShellComboBox* TkvCustomShellListView::ShellComboBox() const
{
    IkvShellView* v = FLinks.Get(TkvShellViewKind::Combo);
    return v ? static_cast<TkvCustomShellComboBox*>(v) : nullptr;
}

void TkvCustomShellListView::SetShellComboBox(TkvCustomShellComboBox* Value)
{
    FLinks.Set(TkvShellViewKind::Combo, Value, FRoot);
}

// Called by a view linking to this one. The mutual calls end after one round: Set stores the view
// before calling ViewLink, so the answering Set finds the same view already in its slot and
// returns.
void TkvCustomShellListView::ViewLink(IkvShellView* View)
{
    if (View->ViewKind() == TkvShellViewKind::Tree)
        SetShellTreeView(static_cast<TkvCustomShellTreeView*>(View));
    else if (View->ViewKind() == TkvShellViewKind::Combo)
        SetShellComboBox(static_cast<TkvCustomShellComboBox*>(View));
}

void TkvCustomShellListView::Notification(TComponent* AComponent, TOperation Operation)
{
    TsCustomListView::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // The owned notifier goes first when the list is freed.
    if (AComponent == FNotifier)
        FNotifier = nullptr;
}

TkvShellFolder* TkvCustomShellListView::SelectedFolder()
{
    // LVM_GETNEXTITEM from -1 with LVNI_SELECTED gives the first selected index, or -1; without a
    // window -1 is used, so GetFolder yields nullptr.
    const int i = HandleAllocated() ? int(::SendMessageW(Handle(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)) : -1;
    return GetFolder(i);
}

TkvShellFolder* TkvCustomShellListView::GetFolder(int Index)
{
    // Any index out of range, -1 included, gives nullptr.
    return Index >= 0 && Index < int(FFolders.size()) ? FFolders[size_t(Index)] : nullptr;
}

// ---------------------------------------------------------------------------
// Following the shown folder

void TkvCustomShellListView::TreeUpdate(PCItemIDList NewRoot)
{
    // Ignored while updating, so linked views answering the path this list sent them in SynchPaths
    // do not reload it; the same folder is not reloaded either.
    if (FUpdating || !NewRoot || (FRootFolder && PidlsMatch(FRootFolder->AbsoluteID(), NewRoot)))
        return;
    SetPathFromID(NewRoot);
}

void TkvCustomShellListView::SetPathFromID(PCItemIDList ID)
{
    if (FUpdating || !ID || (FRootFolder && PidlsMatch(FRootFolder->AbsoluteID(), ID)))
        return;
    ShowFolder(FolderFromAbsolutePidl(ID));  // ID may be the old root's own list
}

void TkvCustomShellListView::ShowFolder(TkvShellFolder* Folder)
{
    // Items are cleared before their parent folder is deleted; FSettingRoot is cleared so
    // SynchPaths sends the new folder's path.
    ClearItems();
    delete FRootFolder;
    FRootFolder = Folder;
    FSettingRoot = false;
    RootChanged();
}

void TkvCustomShellListView::Back()
{
    if (!FRootFolder)
        return;
    // A copy, because cutting it alters the list and SetPathFromID deletes the root. Trimming the
    // last id gives the parent, e.g. a folder's list becomes that of the drive holding it.
    TPidl parent = CopyPidl(FRootFolder->AbsoluteID());
    PidlCutLast(parent.get());
    SetPathFromID(parent.get());
}

void TkvCustomShellListView::RootChanged()
{
    if (FUpdating || ComponentState().Contains(csLoading))
        return;
    // SetAutoRefresh(false) also clears FAutoRefresh, so the old value is saved and reapplied
    // afterwards, which points a fresh notifier at the new folder.
    const bool refresh = FAutoRefresh;
    {
        // FUpdating stays set until the block ends, even on a raise, so calls back from linked
        // views are ignored and owner-draw painting waits (see BeforeFrame).
        TFlagScope updating(FUpdating);
        SetAutoRefresh(false);
        SynchPaths();
        Populate();
        if (ViewStyle() == vsReport)
            EnumColumns();
    }
    SetAutoRefresh(refresh);
}

void TkvCustomShellListView::SynchPaths()
{
    IkvShellView* tree = FLinks.Get(TkvShellViewKind::Tree);
    IkvShellView* combo = FLinks.Get(TkvShellViewKind::Combo);
    // After SetRoot the linked views get the root; otherwise they are sent the absolute id of the
    // shown folder.
    if (FSettingRoot) {
        if (tree)
            tree->ViewSetRoot(FRoot);
        if (combo)
            combo->ViewSetRoot(FRoot);
    } else if (FRootFolder) {
        TPidl abs = CopyPidl(FRootFolder->AbsoluteID());
        if (tree)
            tree->ViewSetPathFromID(abs.get());
        if (combo)
            combo->ViewTreeUpdate(abs.get());
    }
    FSettingRoot = false;
}

void TkvCustomShellListView::Refresh()
{
    // The selection is remembered by position: if 5 was selected and the relisted folder has only
    // 3 items, nothing is selected.
    const int selected = HandleAllocated() ? int(::SendMessageW(Handle(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)) : -1;
    SetItemIndex(-1);
    if (!FRootFolder)
        return;
    // The id is copied before the root is deleted, and FRootFolder is left null so SetPathFromID's
    // same-folder test cannot stop the reload.
    TPidl abs = CopyPidl(FRootFolder->AbsoluteID());
    ClearItems();
    delete FRootFolder;
    FRootFolder = nullptr;
    SetPathFromID(abs.get());
    if (selected >= 0 && selected < Items()->Count())
        SelectItem(selected);
}

// ---------------------------------------------------------------------------
// Listing

void TkvCustomShellListView::ClearItems()
{
    // While the control is being destroyed its item count is left alone; FFolders owns its folders
    // and deletes each.
    if (!IsDestroying())
        Items()->SetCount(0);
    for (TkvShellFolder* f : FFolders)
        delete f;
    FFolders.clear();
}

void TkvCustomShellListView::Populate()
{
    // Nothing is listed while DontFoldersGenerate is set, or while loading with no window yet.
    if (DontFoldersGenerate || (ComponentState().Contains(csLoading) && !HandleAllocated()))
        return;
    TWaitCursor wait;
    // Both updates are ended in the catch and after the try, so an exception cannot leave them
    // begun.
    FCommonData->BeginUpdate();
    Items()->BeginUpdate();
    try {
        ClearItems();
        // Owned here until taken: an OnAddFolder that raises leaves the rest.
        // The handler hears of every item with the mask's decision, and may
        // take back one the mask refused.
        // The shell may ask the user (a disk to insert, a log-in) over the
        // application's window.
        const std::vector<TkvListedItem> listed =
            ListFolder(FRootFolder, FObjectTypes, FMask, Application ? Application->Handle() : nullptr);
        std::vector<std::unique_ptr<TkvShellFolder>> found;
        found.reserve(listed.size());
        for (const TkvListedItem& item : listed)
            found.emplace_back(item.Folder);
        std::vector<bool> kinds;
        FFolders.reserve(found.size());
        kinds.reserve(found.size());
        for (size_t i = 0; i < found.size(); ++i) {
            bool canAdd = listed[i].Taken;
            if (OnAddFolder)
                OnAddFolder(this, found[i].get(), canAdd);
            if (canAdd) {
                FFolders.push_back(found[i].release());  // room reserved: no throw
                kinds.push_back(listed[i].IsFolder);
            } else {
                // A refused item is freed at once rather than when the loop ends.
                found[i].reset();
            }
        }
        // kinds runs parallel to FFolders, same index for the same item, which SortFolders relies
        // on.
        if (FSorted)
            SortFolders(kinds);
        // The count is set after sorting; the list view then asks OwnerDataFetch for each shown
        // index.
        Items()->SetCount(int(FFolders.size()));
    } catch (...) {
        Items()->EndUpdate();
        FCommonData->EndUpdate(false);
        throw;
    }
    Items()->EndUpdate();
    FCommonData->EndUpdate(false);
    if (HandleAllocated())
        Invalidate();
}

// Folders first, then the shell's own order of the shown folder.
void TkvCustomShellListView::SortFolders(const std::vector<bool>& IsFolder)
{
    // Without a root folder sf is null, CompareInFolder gives 0, and only folders-first applies;
    // the stable sort keeps listing order among equals.
    IShellFolder* sf = FRootFolder ? FRootFolder->ShellFolder() : nullptr;
    std::vector<size_t> order(FFolders.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Indices are sorted rather than FFolders itself, because IsFolder is indexed by each item's
    // position before sorting.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        // Of a folder and a non-folder, the folder comes first whichever argument it is.
        if (IsFolder[a] != IsFolder[b])
            return bool(IsFolder[a]);
        return CompareInFolder(sf, FFolders[a]->RelativeID(), FFolders[b]->RelativeID()) < 0;
    });
    std::vector<TkvShellFolder*> sorted;
    sorted.reserve(order.size());
    for (size_t i : order)
        sorted.push_back(FFolders[i]);
    FFolders.swap(sorted);
}

bool TkvCustomShellListView::OwnerDataFetch(TListItem* Item, TItemRequest Request)
{
    TkvShellFolder* f = GetFolder(Item->Index());
    if (!f)
        return false;
    // The caption is set on every request, whatever the request asks for.
    Item->SetCaption(f->DisplayName(FShowExtension));
    // The index is into the system image list: large icons in icon view, small ones otherwise.
    if (Request.Contains(irImage))
        Item->SetImageIndex(f->ImageIndex(ViewStyle() == vsIcon));
    // Details are loaded only in report view with more than the name column.
    if (ViewStyle() == vsReport && Columns()->Count() > 1) {
        try {
            f->LoadColumnDetails(FRootFolder, HandleAllocated() ? Handle() : nullptr, Columns()->Count());
            // Column 0 is the caption, so column i goes into sub-item i-1.
            for (int i = 1; i < Columns()->Count(); ++i)
                Item->SubItems()->Add(f->GetDetails(i));
        } catch (const Exception&) {
            // An item gone since it was listed shows no details (the next
            // refresh drops it), rather than an error at every paint.
            Item->SubItems()->Clear();
        }
    }
    return true;
}

int TkvCustomShellListView::OwnerDataFind(TItemFind Find, const UnicodeString& FindString, const TPoint&, void*,
                                          int StartIndex, TSearchDirection, bool Wrap)
{
    // Finding by position or data is not supported and gives -1.
    if ((Find != ifPartialString && Find != ifExactString) || FFolders.empty())
        return -1;
    const int count = int(FFolders.size());
    // Both sides are upper-cased, so the match ignores case.
    const UnicodeString wanted = AnsiUpperCase(FindString);
    // A start index out of range is taken as 0.
    int i = StartIndex < 0 || StartIndex >= count ? 0 : StartIndex;
    const int start = i;
    do {
        const UnicodeString name = AnsiUpperCase(FFolders[size_t(i)]->DisplayName(FShowExtension));
        // Both find kinds match on the start of the name: "DOC" finds "Documents".
        if (name.compare(0, wanted.size(), wanted) == 0)
            return i;
        // With Wrap the search goes round once: count 3, start 2 checks 2, 0, 1 then stops.
        if (++i >= count) {
            if (!Wrap)
                return -1;
            i = 0;
        }
    } while (i != start);
    return -1;
}

void TkvCustomShellListView::EnumColumns()
{
    // Without a shell folder the existing columns are kept.
    if (!FRootFolder || !FRootFolder->ShellFolder())
        return;
    TListColumns* columns = Columns();
    columns->BeginUpdate();
    try {
        columns->Clear();
        // Widths come in characters: cxChar 20 with an 'X' 7 pixels wide gives a 140-pixel column;
        // at least 1 pixel per character.
        const int x = std::max(1, Canvas()->TextWidth(L"X"));
        auto add = [&](const UnicodeString& Title, int Format, int Chars) {
            // An empty title is skipped but counts as success; a repeated title returns false,
            // which ends only the IShellDetails listing.
            if (Title.empty())
                return true;
            for (int i = 0; i < columns->Count(); ++i)
                if (SameText(columns->Items(i)->Caption(), Title))
                    return false;
            TListColumn* c = columns->Add();
            c->SetCaption(Title);
            c->SetAlignment(ColumnAlignment(Format));
            c->SetWidth(Chars * x);
            return true;
        };
        // The folder's details interfaces, bound with the list's window (they
        // stay the folder's: no reference to give back here).
        FRootFolder->SetViewHandle(HandleAllocated() ? Handle() : nullptr);
        IShellFolder2* details = FRootFolder->GetShellFolder2();
        IShellDetails* plain = details ? nullptr : FRootFolder->GetShellDetails();
        // IShellFolder2 is preferred; IShellDetails is asked for only when the folder has none.
        if (details) {
            bool secondarySeen = false;
            SHELLDETAILS d{};
            // A null item id asks for the column headers; the listing ends at the first index the
            // folder refuses.
            for (UINT i = 0; SUCCEEDED(details->GetDetailsOf(nullptr, i, &d)); ++i) {
                SHCOLSTATEF state = 0;
                details->GetDefaultColumnState(i, &state);
                const bool secondary = (state & SHCOLSTATE_SECONDARYUI) != 0;
                const UnicodeString title = StrRetText(nullptr, d.str);
                // Columns are taken up to the end of the first run of secondary ones: with states
                // default, default, secondary, secondary, default, the first four are added.
                if (secondarySeen && !secondary)
                    break;
                secondarySeen = secondarySeen || secondary;
                add(title, d.fmt, d.cxChar);
                // Cleared so each call starts from an empty SHELLDETAILS.
                d = SHELLDETAILS{};
            }
        } else if (plain) {
            SHELLDETAILS d{};
            for (UINT i = 0; SUCCEEDED(plain->GetDetailsOf(nullptr, i, &d)); ++i) {
                if (!add(StrRetText(nullptr, d.str), d.fmt, d.cxChar))
                    break;
                d = SHELLDETAILS{};
            }
        } else if (FRootFolder->Properties().Contains(TkvShellFolderProperty::fpFileSystem)) {
            add(L"Name", LVCFMT_LEFT, 25);
            add(L"Size", LVCFMT_RIGHT, 10);
            add(L"Type", LVCFMT_LEFT, 10);
            add(L"Modified", LVCFMT_LEFT, 14);
        } else {
            add(L"Name", LVCFMT_LEFT, 25);
        }
    } catch (...) {
        columns->EndUpdate();
        throw;
    }
    columns->EndUpdate();
}

// ---------------------------------------------------------------------------
// Commands

void TkvCustomShellListView::EditText()
{
    // Only the first selected item is edited.
    const int i = HandleAllocated() ? int(::SendMessageW(Handle(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)) : -1;
    if (i >= 0)
        ::SendMessageW(Handle(), LVM_EDITLABELW, WPARAM(i), 0);
}

void TkvCustomShellListView::MakeNewFolder()
{
    if (!FRootFolder)
        return;
    // Auto-refresh is turned off while the folder is created and the list refreshed, and turned
    // back on below.
    const bool refresh = FAutoRefresh;
    SetAutoRefresh(false);
    const UnicodeString dir = NormalDir(FRootFolder->PathName());
    auto taken = [&](const UnicodeString& Name) {
        return ::GetFileAttributesW((dir + Name).c_str()) != INVALID_FILE_ATTRIBUTES;
    };
    // The first free name is taken: "New Folder", then "New Folder(2)", "New Folder(3)" and so on,
    // a name being free when its path has no attributes.
    UnicodeString name = L"New Folder";
    for (int n = 2; taken(name); ++n)
        name = L"New Folder(" + IntToStr(n) + L")";
    if (!CreateDir(dir + name)) {
        SetAutoRefresh(refresh);
        throw Exception(Format(L"Unable to create the folder \"%s\"", dir + name));
    }
    // A window is made so that the refresh, the selection and the label edit below have one.
    HandleNeeded();
    int found = -1;
    {
        // Refreshing and focusing run the application's handlers (OnAddFolder,
        // OnEnter): one may raise, or free the list.
        TsRedrawOff off(this);
        try {
            Refresh();
            if (off.Alive() && CanFocus())
                SetFocus();
            // If the list was freed, return at once without touching its members.
            if (!off.Alive())
                return;
            for (int i = 0; i < int(FFolders.size()) && found < 0; ++i)
                if (FFolders[size_t(i)]->DisplayName(TkvShowExtension::seShow) == name)
                    found = i;
            if (found >= 0)
                SelectItem(found);
        } catch (...) {
            if (off.Alive())
                SetAutoRefresh(refresh);
            throw;
        }
    }
    Invalidate();
    // The label edit starts only if CanEdit allows it for the new item.
    if (found >= 0 && CanEdit(Items()->Item(found)))
        EditText();
    SetAutoRefresh(refresh);
}

void TkvCustomShellListView::EnterSelected(bool DefaultAction)
{
    TkvShellFolder* f = SelectedFolder();
    if (!f)
        return;
    // The id is copied because SetPathFromID clears the items, f among them, which frees its list.
    if (f->IsFolder(UnicodeString(), true)) {
        TPidl abs = CopyPidl(f->AbsoluteID());
        SetPathFromID(abs.get());
    } else if (DefaultAction) {
        ExecuteDefault(f);
    } else {
        const UnicodeString path = f->PathName();
        // The file is opened by path, with its own folder as working directory.
        ShellOpenPath(Handle(), path, ExtractFilePath(path), SW_SHOW);
    }
}

void TkvCustomShellListView::DblClick()
{
    // A double click opens a non-folder by path rather than by its default verb.
    if (FAutoNavigate)
        EnterSelected(false);
    TsCustomListView::DblClick();
}

void TkvCustomShellListView::KeyDown(WORD& Key, TShiftState Shift)
{
    if (FAutoNavigate) {
        switch (Key) {
        case VK_BACK:
            // Backspace goes up a level unless a label is being edited.
            if (!IsEditing())
                Back();
            break;
        case VK_RETURN:
            if (Shift.Contains(ssAlt)) {
                InvokeVerb(SelectedFolder(), "properties");
                // Key is cleared after Alt+Enter so the base class does not act on it too.
                Key = 0;
            } else {
                EnterSelected(true);
            }
            break;
        case VK_F5:
            Refresh();
            break;
        default:
            break;
        }
    }
    // The base class always gets the key, perhaps cleared above.
    TsCustomListView::KeyDown(Key, Shift);
}

void TkvCustomShellListView::DoContextPopup(const TPoint& MousePos, bool& Handled)
{
    // The shell's menu is shown only for a selected item; otherwise the base popup runs.
    if (FAutoContext && SelectedFolder()) {
        InvokeContextMenu(this, SelectedFolder(), MousePos.x, MousePos.y);
        Handled = true;
        return;
    }
    TsCustomListView::DoContextPopup(MousePos, Handled);
}

void TkvCustomShellListView::Edit(const LVITEMW& Item)
{
    TkvShellFolder* f = GetFolder(Item.iItem);
    // A null text means label editing was cancelled.
    if (!f || !Item.pszText)
        return;
    // A refused name raises "Rename to %s failed"; the item keeps its name.
    f->Rename(Item.pszText);
    ::SendMessageW(Handle(), LVM_REDRAWITEMS, WPARAM(Item.iItem), LPARAM(Item.iItem));
}

void TkvCustomShellListView::ExecuteCommand(const UnicodeString& Verb, bool& Handled)
{
    // "rename" is done as an in-place label edit and handled here.
    if (SameVerb(Verb, L"rename")) {
        EditText();
        Handled = true;
    } else if (SameVerb(Verb, L"open")) {
        // For "open" the current folder is saved and set to the item's folder; CommandCompleted
        // puts it back.
        FSavePath = GetCurrentDir();
        FSavedPath = true;
        if (TkvShellFolder* f = SelectedFolder())
            SetCurrentDir(ExtractFilePath(f->PathName()));
    }
}

void TkvCustomShellListView::CommandCompleted(const UnicodeString& Verb, bool Succeeded)
{
    // The process's folder comes back whether or not "open" worked.
    if (SameVerb(Verb, L"open") && FSavedPath) {
        SetCurrentDir(FSavePath);
        FSavedPath = false;
    }
    // A successful delete or paste changes the folder, so it is listed again.
    if (Succeeded && (SameVerb(Verb, L"delete") || SameVerb(Verb, L"paste")))
        Refresh();
}

// ---------------------------------------------------------------------------
// The window

bool TkvCustomShellListView::BeforeFrame(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_INITMENUPOPUP:
    case WM_MENUCHAR:
        // While a shell context menu is tracked, owner-draw and menu messages go to it so its own
        // items draw and respond.
        if (IContextMenu2* menu = TrackedContextMenu()) {
            menu->HandleMenuMsg(Message.Msg, Message.WParam, Message.LParam);
            Message.Result = 0;
        }
        // Owner-drawn items are not painted while the list updates; true ends handling here.
        if (Message.Msg == WM_DRAWITEM && FUpdating)
            return true;
        break;
    case WM_NOTIFIEDREFRESH:
        // The posted refresh runs here, on the window's own thread.
        Refresh();
        return true;
    default:
        break;
    }
    return TsCustomListView::BeforeFrame(Message);
}

void TkvCustomShellListView::AfterMessage(TMessage& Message)
{
    TsCustomListView::AfterMessage(Message);
    // The columns are listed when the view becomes the report: any other
    // change of style (the skin's borders) keeps them, with the widths the
    // user gave them, and spares a listing of the shell's details.
    if (Message.Msg != WM_STYLECHANGED || Message.WParam != WPARAM(GWL_STYLE) || !Message.LParam)
        return;
    const auto* change = reinterpret_cast<const STYLESTRUCT*>(Message.LParam);
    // Old and new styles differ within LVS_TYPEMASK only when the view type changed, e.g. icon to
    // report.
    const bool viewChanged = ((change->styleOld ^ change->styleNew) & LVS_TYPEMASK) != 0;
    if (viewChanged && !ControlState().Contains(csReadingState) && !ComponentState().Contains(csLoading) &&
        ViewStyle() == vsReport)
        EnumColumns();
}

void TkvCustomShellListView::CreateWnd()
{
    TsCustomListView::CreateWnd();
    if (!HandleAllocated())
        return;
    // The image lists are attached to each new window, since a recreated window has none.
    if (FSmallImages)
        ::SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(FSmallImages));
    if (FLargeImages)
        ::SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(FLargeImages));
    // The root is resolved and listed now, having been skipped while loading.
    CreateRoot();
    RootChanged();
}

void TkvCustomShellListView::DestroyWnd()
{
    // The items go with the window; CreateWnd lists them again.
    ClearItems();
    TsCustomListView::DestroyWnd();
}

void TkvCustomShellListView::Loaded()
{
    TsCustomListView::Loaded();
    // The notifier skipped while loading is built now from the stored value.
    SetAutoRefresh(FAutoRefresh);
}

void TsDlgShellListView::DblClick()
{
    // Only OnDblClick is raised: no navigation and no base handling.
    if (OnDblClick)
        OnDblClick(this);
}

// ---------------------------------------------------------------------------
// Published

KV_BEGIN_PUBLISHED(TkvCustomShellListView, TsCustomListView)
    static_assert(sizeof(C) > 0);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsShellListView, TkvCustomShellListView)
    B.Str(L"Root", &C::Root, &C::SetRoot, L"rfDesktop");
    B.Set(L"ObjectTypes", &C::ObjectTypes, &C::SetObjectTypes, 3, {L"otFolders", L"otNonFolders", L"otHidden"},
          L"TkvShellObjectTypes");
    B.Bool(L"AutoContextMenus", &C::AutoContextMenus, &C::SetAutoContextMenus, true);
    B.Bool(L"AutoRefresh", &C::AutoRefresh, &C::SetAutoRefresh, false);
    B.Bool(L"AutoNavigate", &C::AutoNavigate, &C::SetAutoNavigate, true);
    B.Bool(L"Sorted", &C::Sorted, &C::SetSorted, true);
    B.Str(L"Mask", &C::Mask, &C::SetMask);
    B.Enum(L"ShowExt", &C::ShowExt, &C::SetShowExt, 0, {L"seSystem", L"seShow", L"seHide"}, L"TkvShowExtension");
    B.Ref(L"ShellTreeView", &C::ShellTreeView, &C::SetShellTreeView);
    B.Ref(L"ShellComboBox", &C::ShellComboBox, &C::SetShellComboBox);
    B.Event(L"OnAddFolder", &C::OnAddFolder);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsDlgShellListView, TsShellListView)
    static_assert(sizeof(C) > 0);
KV_END_PUBLISHED

namespace {
// Form resources may name the shell views as soon as this unit is linked in.
[[maybe_unused]] const bool kRegistered =
    (RegisterClasses<TsShellTreeView, TsShellComboBox, TsShellListView, TsDlgShellListView>(), true);
} // namespace
