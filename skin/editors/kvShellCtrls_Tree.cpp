// TkvCustomShellTreeView: the shell's folders below a root in a skinned tree.
#include <algorithm>
#include <utility>

#include "classlib/controls/Menus.h"
#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/core/sVclUtils.h"
#include "skin/editors/kvShellCtrls_Private.h"

using namespace kvshell_detail;

namespace {

// WM_DEFFEREDREFRESH is posted by the change notifier's handler: the selected
// node is refreshed on the GUI thread, never from the watcher.
// WM_REFRESHEDITED is posted after a node was renamed in place: its parent is
// built anew once the tree has finished with the edit.

bool SameVerb(const UnicodeString& A, const wchar_t* B) { return SameText(A, B); }

} // namespace

// FImage keeps the system image list handle for the TVM_SETIMAGELIST handler in BeforeFrame and
// for SetImageListBackground. A change notifier is made at once as an owned subcomponent.
// Right-click select lets the shell context menu in DoContextPopup act on the node under the
// mouse.
TkvCustomShellTreeView::TkvCustomShellTreeView(TComponent* AOwner) : TsTreeView(AOwner)
{
    FImage = SystemImageList(false);
    SetRightClickSelect(true);
    FNotifier = New<TkvShellChangeNotifier>(this);
    FNotifier->SetSubComponent(true);
}

TkvCustomShellTreeView::~TkvCustomShellTreeView()
{
    // The view links go first. Then each node's folder is freed and its data pointer nulled, so a
    // later Delete call for that node finds no folder and frees nothing twice.
    FLinks.ClearAll();
    // The nodes' folders go while the tree can still tell its nodes apart.
    for (TTreeNode* n = Items()->GetFirstNode(); n; n = n->GetNext()) {
        delete FolderOf(n);
        n->SetData(nullptr);
    }
    // FRootFolder is a separate object from the root node's folder (CreateRoot gives the node its
    // own copy), so it is freed here on its own.
    delete FRootFolder;
    FRootFolder = nullptr;
}

TkvShellFolder* TkvCustomShellTreeView::FolderOf(TTreeNode* Node) const
{
    // A null node gives a null folder, so callers can pass Selected() or TopItem() straight in.
    return Node ? static_cast<TkvShellFolder*>(Node->Data()) : nullptr;
}

// ---------------------------------------------------------------------------
// Properties

void TkvCustomShellTreeView::SetRoot(const TkvRoot& Value)
{
    // SameText compares case-insensitively, so setting the same root in other letter case neither
    // stores nor rebuilds anything.
    if (SameText(Value, FRoot))
        return;
    // FOldRoot is what ResolveRootFolder writes back into FRoot when the new root cannot be
    // resolved.
    FOldRoot = FRoot;
    FRoot = Value;
    // While an update is running, only the value is stored; the tree is not rebuilt.
    if (!FUpdating)
        RootChanged();
}

void TkvCustomShellTreeView::RootChanged()
{
    // The FUpdating flag makes a nested call a no-op. The tree is rebuilt first, then the combo
    // and then the list are given the new root, each under FUpdating, so a SetRoot that reaches
    // this tree during their update only stores the value.
    if (FUpdating)
        return;
    {
        TFlagScope updating(FUpdating);
        CreateRoot();
    }
    for (auto kind : {TkvShellViewKind::Combo, TkvShellViewKind::List})
        if (IkvShellView* v = FLinks.Get(kind)) {
            TFlagScope updating(FUpdating);
            v->ViewSetRoot(FRoot);
        }
}

void TkvCustomShellTreeView::SetObjectTypes(TkvShellObjectTypes Value)
{
    // The tree is rebuilt even when the set is unchanged, because enumeration flags come from
    // FObjectTypes in PopulateNode and InitNode.
    FObjectTypes = Value;
    RootChanged();
}

TkvCustomShellComboBox* TkvCustomShellTreeView::ShellComboBox() const
{
    IkvShellView* v = FLinks.Get(TkvShellViewKind::Combo);
    // The static_cast relies on the link of kind Combo being a combo box; ViewLink files views by
    // their own ViewKind.
    return v ? static_cast<TkvCustomShellComboBox*>(v) : nullptr;
}

void TkvCustomShellTreeView::SetShellComboBox(TkvCustomShellComboBox* Value)
{
    FLinks.Set(TkvShellViewKind::Combo, Value, FRoot);
}

TkvCustomShellListView* TkvCustomShellTreeView::ShellListView() const
{
    IkvShellView* v = FLinks.Get(TkvShellViewKind::List);
    return v ? static_cast<TkvCustomShellListView*>(v) : nullptr;
}

void TkvCustomShellTreeView::SetShellListView(TkvCustomShellListView* Value)
{
    FLinks.Set(TkvShellViewKind::List, Value, FRoot);
}

void TkvCustomShellTreeView::ViewLink(IkvShellView* View)
{
    // A view of any kind other than Combo or List is ignored.
    if (View->ViewKind() == TkvShellViewKind::Combo)
        SetShellComboBox(static_cast<TkvCustomShellComboBox*>(View));
    else if (View->ViewKind() == TkvShellViewKind::List)
        SetShellListView(static_cast<TkvCustomShellListView*>(View));
}

void TkvCustomShellTreeView::Notification(TComponent* AComponent, TOperation Operation)
{
    TsTreeView::Notification(AComponent, Operation);
    // Only removals matter. Clearing FNotifier here keeps FreeAndNil in SetAutoRefresh and
    // NewNotifier from freeing a component that is already gone.
    if (Operation != opRemove)
        return;
    // The owned notifier goes first when the tree is freed.
    if (AComponent == FNotifier)
        FNotifier = nullptr;
}

void TkvCustomShellTreeView::SetUseShellImages(bool Value)
{
    FUseShellImages = Value;
    SendImageList();
}

void TkvCustomShellTreeView::SendImageList()
{
    // The null list in lParam is only a trigger. BeforeFrame catches TVM_SETIMAGELIST and sends
    // the list that actually applies.
    if (HandleAllocated())
        Perform(TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
}

void TkvCustomShellTreeView::SetImageListBackground(TColor Color)
{
    // The system list's background follows the control's colour, so icons blend with the skinned
    // tree. Nothing happens when no system list was obtained.
    if (FImage)
        ImageList_SetBkColor(FImage, COLORREF(ColorToRGB(Color)));
}

UnicodeString TkvCustomShellTreeView::Path()
{
    TkvShellFolder* f = SelectedFolder();
    // With nothing selected the path is empty rather than an error.
    return f ? f->PathName() : UnicodeString();
}

void TkvCustomShellTreeView::SetPath(const UnicodeString& Value)
{
    // A relative path is expanded against the current directory. A path the shell cannot parse
    // raises even during an update, but a parsed one is dropped while FUpdating is set.
    TPidl list = ParsePath(ExpandFileName(Value));
    if (!list)
        throw Exception(L"Error Setting Path");
    if (!FUpdating)
        SetPathFromID(list.get());
}

TkvShellFolder* TkvCustomShellTreeView::SelectedFolder() { return FolderOf(Selected()); }

TkvShellFolder* TkvCustomShellTreeView::GetFolder(int Index)
{
    // Index counts every node of the tree in order, not just top-level ones. An out-of-range index
    // gives null.
    return Index >= 0 && Index < Items()->Count() ? FolderOf(Items()->Item(Index)) : nullptr;
}

// ---------------------------------------------------------------------------
// Change notification

void TkvCustomShellTreeView::SetAutoRefresh(bool Value)
{
    FAutoRefresh = Value;
    // The value is only stored while loading or designing, so the notifier is started only at run
    // time.
    if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning))
        return;
    if (Value)
        NewNotifier();
    else
        FreeAndNil(FNotifier);
}

void TkvCustomShellTreeView::NewNotifier()
{
    FreeAndNil(FNotifier);
    // FNodeToMonitor is set only inside CanChange. Otherwise the root folder is watched. With
    // neither, the tree is left with no notifier at all.
    TkvShellFolder* watched = FNodeToMonitor ? FolderToShow(FNodeToMonitor) : FRootFolder;
    if (!watched)
        return;
    FNotifier = New<TkvShellChangeNotifier>(this);
    FNotifier->SetSubComponent(true);
    // Only the watched folder itself is observed, not its subfolders. The change handler does
    // nothing but post a message.
    FNotifier->SetWatchSubTree(false);
    FNotifier->SetRoot(watched->PathName());
    FNotifier->SetOnChange(TThreadMethod(this, &TkvCustomShellTreeView::DefferedRefreshEvent));
}

void TkvCustomShellTreeView::DefferedRefreshEvent()
{
    // A change seen while the window has no handle is dropped.
    if (HandleAllocated())
        ::PostMessageW(Handle(), WM_DEFFEREDREFRESH, 0, 0);
}

void TkvCustomShellTreeView::RefreshEvent()
{
    // The selected node is rebuilt, not necessarily the folder that was watched.
    if (TTreeNode* node = Selected())
        Refresh(node);
}

// ---------------------------------------------------------------------------
// The window

void TkvCustomShellTreeView::CreateWnd()
{
    TsTreeView::CreateWnd();
    // A recreated window starts empty and is rebuilt from the root. The image list is sent again
    // unless a user list is assigned.
    ClearItems();
    if (!Images())
        SetUseShellImages(FUseShellImages);
    // FLoadingRoot is set while CreateRoot builds nodes, so a window made during that build does
    // not start a second build.
    if (!FLoadingRoot)
        CreateRoot();
}

void TkvCustomShellTreeView::DestroyWnd()
{
    // The nodes are cleared while the handle still exists.
    ClearItems();
    TsTreeView::DestroyWnd();
}

void TkvCustomShellTreeView::Loaded()
{
    TsTreeView::Loaded();
    // CreateRoot refuses to run while csLoading is set, so the first build happens here once
    // loading ends.
    CreateRoot();
}

void TkvCustomShellTreeView::ClearItems()
{
    // Both the tree's update count and the skin data's update count wrap the clear, and they are
    // closed in reverse order.
    Items()->BeginUpdate();
    FCommonData->BeginUpdate();
    Items()->Clear();
    FCommonData->EndUpdate(false);
    Items()->EndUpdate();
}

void TkvCustomShellTreeView::Delete(TTreeNode* Node)
{
    // Cached pointers to the node are cleared before its folder is freed, so a later posted
    // refresh or notifier rebuild never uses a dead node.
    if (Node == FNodeToMonitor)
        FNodeToMonitor = nullptr;
    if (Node == FEditedParent)
        FEditedParent = nullptr;
    delete FolderOf(Node);
    Node->SetData(nullptr);
}

bool TkvCustomShellTreeView::BeforeFrame(TMessage& Message)
{
    // A true result means the message is fully handled here. A false result lets normal processing
    // go on.
    switch (Message.Msg) {
    case WM_MEASUREITEM:
    case WM_INITMENUPOPUP:
    case WM_MENUCHAR:
        // The shell's menu draws its own items while it is up.
        if (IContextMenu2* menu = TrackedContextMenu())
            menu->HandleMenuMsg(Message.Msg, Message.WParam, Message.LParam);
        // Menu messages are swallowed with result 0 even when no shell menu is being tracked.
        Message.Result = 0;
        return true;
    case TVM_SETIMAGELIST:
        // The Perform below re-enters this handler. The flag lets that inner message pass to
        // default handling. The list chosen is the user's Images first, then the system list when
        // FUseShellImages is set, else none.
        if (!FImageListChanging) {
            TFlagScope guard(FImageListChanging);
            HIMAGELIST list = Images() ? Images()->Handle() : FUseShellImages ? FImage : nullptr;
            Message.Result = Perform(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list));
            return true;
        }
        return false;
    case WM_DEFFEREDREFRESH:
        RefreshEvent();
        return true;
    case WM_REFRESHEDITED:
        // std::exchange clears FEditedParent before the refresh, so a second posted message finds
        // nothing to do.
        if (TTreeNode* parent = std::exchange(FEditedParent, nullptr))
            Refresh(parent);
        return true;
    case CM_SHOWINGCHANGED:
        SetImageListBackground(Color());
        // Returning false lets the showing change run on after the background is set.
        return false;
    case WM_NCPAINT:
        // The frame is left unpainted only while a skin animation is running.
        return InAnimationProcess;
    default:
        return false;
    }
}

bool TkvCustomShellTreeView::SkinCommandAfter(TMessage& Message)
{
    const bool finished = TsTreeView::SkinCommandAfter(Message);
    // The background is reset only when the base class handled the command and it was a skin
    // refresh.
    if (finished && Message.WParamHi == SMC_SKIN_REFRESH)
        SetImageListBackground(Color());
    return finished;
}

void TkvCustomShellTreeView::AfterMessage(TMessage& Message)
{
    TsTreeView::AfterMessage(Message);
    // After the frame's painting, and after a refresh that went on as an
    // ordinary message (another manager's).
    if (Message.Msg == WM_NCPAINT || (Message.Msg == SM_KORVEXCMD && Message.WParamHi == SMC_SKIN_REFRESH))
        SetImageListBackground(Color());
}

// ---------------------------------------------------------------------------
// Building the nodes

void TkvCustomShellTreeView::CreateRoot()
{
    // Resolving the root is skipped while loading or designing. An error from ResolveRootFolder is
    // held: FRootFolder keeps the old folder and FRoot is restored, the tree is rebuilt from that,
    // and only then does the error go to the caller.
    if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning))
        return;
    UnicodeString failure;
    bool failed = false;
    try {
        FRootFolder = ResolveRootFolder(FRootFolder, FOldRoot, FRoot);
    } catch (const Exception& e) {
        failure = e.Message();
        failed = true;
    }
    if (FRootFolder && HandleAllocated()) {
        TFlagScope loading(FLoadingRoot);
        ClearItems();
        IShellFolder* desktop = GetDesktopInterface();
        const UnicodeString text = ItemDisplayName(desktop, FRootFolder->AbsoluteID(), SHGDN_NORMAL, FShowExtension);
        desktop->Release();
        // The node gets its own folder copy, so freeing the node's folder in Delete never frees
        // FRootFolder.
        auto* folder = new TkvShellFolder(nullptr, FRootFolder->AbsoluteID(), FRootFolder->ShellFolder());
        TTreeNode* node = Items()->AddChildObject(nullptr, text, folder);
        if (FUseShellImages && !Images()) {
            node->SetImageIndex(ShellIconOf(folder->AbsoluteID(), false, false));
            node->SetSelectedIndex(ShellIconOf(folder->AbsoluteID(), false, true));
        }
        // The expand button comes from the shell's has-subfolder attribute, before any child is
        // listed.
        node->SetHasChildren(folder->SubFolders());
        node->Expand(false);
        node->SetSelected(true);
    }
    if (failed)
        throw Exception(failure);
}

void TkvCustomShellTreeView::PopulateNode(TTreeNode* Node)
{
    TkvShellFolder* folder = FolderOf(Node);
    // A node with no bound folder interface (a file item) gets no children.
    if (!folder || !folder->ShellFolder())
        return;
    TWaitCursor wait;
    Items()->BeginUpdate();
    try {
        std::vector<TPidl> items;
        try {
            // The enumeration is parented to the application window when there is one.
            items = EnumItems(folder->ShellFolder(), Application ? Application->Handle() : nullptr,
                              ObjectTypesToFlags(FObjectTypes));
        } catch (const Exception&) {
            items.clear();  // a folder the shell will not list shows nothing
        }
        // The shell's own order of the folder, before the nodes are made.
        IShellFolder* sf = folder->ShellFolder();
        // stable_sort keeps the enumeration order for items the folder ranks as equal.
        std::stable_sort(items.begin(), items.end(), [sf](const TPidl& a, const TPidl& b) {
            return CompareInFolder(sf, a.get(), b.get()) < 0;
        });
        for (const TPidl& id : items) {
            // Each child is added with empty text. InitNode sets its name and may delete it again.
            TTreeNode* child = Items()->AddChild(Node, UnicodeString());
            InitNode(child, id.get(), Node);
        }
    } catch (...) {
        // EndUpdate is balanced before the error goes on, so the tree does not stay locked.
        Items()->EndUpdate();
        throw;
    }
    Items()->EndUpdate();
}

void TkvCustomShellTreeView::InitNode(TTreeNode* Node, PCItemIDList ID, TTreeNode* ParentNode)
{
    TkvShellFolder* parent = FolderOf(ParentNode);
    // A parent node with no folder gives a null parent interface, and BindSubFolder then returns
    // null. The new folder takes its own reference, so the local one is released.
    IShellFolder* own = BindSubFolder(parent ? parent->ShellFolder() : nullptr, ID, Handle());
    auto* folder = new TkvShellFolder(parent, ID, own);
    if (own)
        own->Release();
    Node->SetData(folder);
    Node->SetText(folder->DisplayName(FShowExtension));
    if (FUseShellImages && !Images()) {
        Node->SetImageIndex(folder->ImageIndex(false));
        Node->SetSelectedIndex(ShellIconOf(folder->AbsoluteID(), false, true));
    }
    // When no selected image was set, the plain image stands in for it.
    if (Node->SelectedIndex() == 0)
        Node->SetSelectedIndex(Node->ImageIndex());
    Node->SetHasChildren(folder->SubFolders());
    // A shared folder shows the system list's first overlay (the hand).
    if (folder->Properties().Contains(TkvShellFolderProperty::fpShared))
        Node->SetOverlayIndex(0);
    // When non-folders are shown, files count as children too, so the button comes from actually
    // enumerating with the same flags rather than from the subfolder attribute.
    if (FObjectTypes.Contains(TkvShellObjectType::otNonFolders) && folder->ShellFolder())
        Node->SetHasChildren(FolderHasChildren(folder->ShellFolder(), ObjectTypesToFlags(FObjectTypes)));
    bool canAdd = true;
    if (OnAddFolder)
        OnAddFolder(this, folder, canAdd);
    // A folder refused by OnAddFolder loses its node at once. Delete then frees its folder.
    if (!canAdd)
        Node->Delete();
}

bool TkvCustomShellTreeView::CanExpand(TTreeNode* Node)
{
    bool result = true;
    // At design time only top-level nodes go through expansion.
    if (!ComponentState().Contains(csDesigning) || !Node->Parent()) {
        result = TsTreeView::CanExpand(Node);  // OnExpanding may forbid
        if (result) {
            TkvShellFolder* folder = FolderOf(Node);
            if (folder && folder->IsFolder(UnicodeString(), true)) {
                // Children are listed lazily, on the first expansion of a node that has the button
                // but no child nodes yet.
                if (Node->HasChildren() && Node->Count() == 0)
                    PopulateNode(Node);
            } else if (folder) {
                // An item that is no folder opens, shown (as the list's does).
                const UnicodeString path = folder->PathName();
                // The item is opened with its containing directory as the working folder.
                ShellOpenPath(Handle(), path, ExtractFilePath(path), SW_SHOW);
            }
        }
    }
    // The button follows the real child count. A folder whose listing came back empty loses its
    // button here.
    Node->SetHasChildren(Node->Count() > 0);
    return result;
}

// ---------------------------------------------------------------------------
// Finding nodes

TTreeNode* TkvCustomShellTreeView::NodeFromRelativeID(TTreeNode* ParentNode, PCItemIDList ID)
{
    TkvShellFolder* parent = FolderOf(ParentNode);
    // Only direct children are searched, and comparison goes through the parent's shell folder.
    // Children without a folder are skipped.
    if (!parent || !parent->ShellFolder())
        return nullptr;
    for (int i = 0; i < ParentNode->Count(); ++i) {
        TTreeNode* child = ParentNode->Item(i);
        if (TkvShellFolder* f = FolderOf(child))
            if (CompareInFolder(parent->ShellFolder(), f->RelativeID(), ID) == 0)
                return child;
    }
    return nullptr;
}

TTreeNode* TkvCustomShellTreeView::NodeFromAbsoluteID(TTreeNode* StartNode, PCItemIDList ID)
{
    // The search runs from StartNode to the end of the whole tree in node order, not only through
    // StartNode's subtree.
    for (TTreeNode* n = StartNode; n; n = n->GetNext())
        if (TkvShellFolder* f = FolderOf(n))
            if (PidlsMatch(f->AbsoluteID(), ID))
                return n;
    return nullptr;
}

TTreeNode* TkvCustomShellTreeView::FolderExists(PCItemIDList ID, TTreeNode* StartNode)
{
    if (!StartNode)
        return nullptr;
    // StartNode's subtree ends at the first node whose level is not deeper.
    const int level = StartNode->Level();
    for (TTreeNode* n = StartNode; n; n = n->GetNext()) {
        if (n != StartNode && n->Level() <= level)
            break;
        if (TkvShellFolder* f = FolderOf(n))
            if (PidlsMatch(f->AbsoluteID(), ID))
                return n;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Following the current folder

void TkvCustomShellTreeView::SetPathFromID(PCItemIDList ID)
{
    // The call does nothing during an update, while loading, for a null list, or on an empty tree.
    // It also stops when the selection already stands for this item.
    if (FUpdating || ComponentState().Contains(csLoading) || !ID)
        return;
    TTreeNode* first = Items()->GetFirstNode();
    if (!first)
        return;
    if (TkvShellFolder* sel = SelectedFolder())
        if (PidlsMatch(sel->AbsoluteID(), ID))
            return;
    TTreeNode* found = nullptr;
    {
        TFlagScope updating(FUpdating);
        Items()->BeginUpdate();
        FCommonData->BeginUpdate();
        try {
            TPidlChain chain(PidlChainList(ID));
            TTreeNode* current = first;
            // Each ancestor found is expanded, which lists its children, and the search moves
            // below it. An ancestor not found is skipped and the search stays under the last one
            // found.
            for (PItemIDList ancestor : *chain) {
                if (TTreeNode* n = FolderExists(ancestor, current)) {
                    n->Expand(false);
                    current = n;
                }
            }
            found = FolderExists(ID, current);
            // SetSelected may receive null when the item itself is not in the tree. FUpdating
            // keeps CanChange from pushing this change to the views.
            SetSelected(found);
        } catch (...) {
            FCommonData->EndUpdate(false);
            Items()->EndUpdate();
            throw;
        }
        FCommonData->EndUpdate(false);
        Items()->EndUpdate();
    }
    // The views are told only when the node was found, list first, then combo. FUpdating keeps
    // their answers from re-entering SetPathFromID.
    if (!found)
        return;
    TPidl abs = CopyPidl(FolderOf(found)->AbsoluteID());
    TFlagScope updating(FUpdating);
    if (IkvShellView* list = FLinks.Get(TkvShellViewKind::List))
        list->ViewTreeUpdate(abs.get());
    if (IkvShellView* combo = FLinks.Get(TkvShellViewKind::Combo))
        combo->ViewTreeUpdate(abs.get());
}

// The folder a node stands for in the other views: its own, or its
// parent's when it is no folder.
TkvShellFolder* TkvCustomShellTreeView::FolderToShow(TTreeNode* Node)
{
    TkvShellFolder* f = FolderOf(Node);
    if (f && !f->IsFolder(UnicodeString(), true) && f->Parent())
        return f->Parent();
    return f;
}

bool TkvCustomShellTreeView::CanChange(TTreeNode* Node)
{
    // When the base class refuses, during an update, or for a null node, nothing is pushed to the
    // views.
    bool result = TsTreeView::CanChange(Node);
    if (!result || FUpdating || !Node)
        return result;
    const bool refresh = FAutoRefresh;
    // The notifier is stopped while the views follow the new node, and is then restarted on the
    // new node's folder through FNodeToMonitor. When auto refresh was off, both calls only free
    // the notifier.
    SetAutoRefresh(false);
    if (TkvShellFolder* f = FolderToShow(Node)) {
        TPidl abs = CopyPidl(f->AbsoluteID());
        TFlagScope updating(FUpdating);
        if (IkvShellView* combo = FLinks.Get(TkvShellViewKind::Combo))
            combo->ViewTreeUpdate(abs.get());
        if (IkvShellView* list = FLinks.Get(TkvShellViewKind::List))
            list->ViewTreeUpdate(abs.get());
    }
    FNodeToMonitor = Node;
    SetAutoRefresh(refresh);
    FNodeToMonitor = nullptr;
    return result;
}

// ---------------------------------------------------------------------------
// Refreshing

// A new folder object for Node's item, under Node's parent's folder.
TkvShellFolder* TkvCustomShellTreeView::NewNodeFolder(TTreeNode* Node)
{
    // The old folder's relative ID and interface are reused. The TkvShellFolder constructor clones
    // the ID and adds its own reference, so the old folder can be freed afterwards.
    TkvShellFolder* old = FolderOf(Node);
    return new TkvShellFolder(FolderOf(Node->Parent()), old->RelativeID(), old->ShellFolder());
}

// The node is rebuilt rather than patched. A fresh node is inserted next to it, filled, and
// re-expanded, the old node is deleted, and then selection and top item are found again by
// absolute ID, because every node below is new.
void TkvCustomShellTreeView::Refresh(TTreeNode* Node)
{
    TkvShellFolder* folder = FolderOf(Node);
    if (!folder || !folder->ShellFolder())
        return;
    // IDs are copied now because deleting the old node frees the folders they live in.
    TPidl top = TopItem() && FolderOf(TopItem()) ? CopyPidl(FolderOf(TopItem())->AbsoluteID()) : nullptr;
    TPidl selected = SelectedFolder() ? CopyPidl(SelectedFolder()->AbsoluteID()) : nullptr;
    // The expanded folders of Node's subtree, parents first.
    std::vector<TPidl> expanded;
    // The expanded list is parents first. For example, [A, A\B]: expanding A lists its children,
    // so A\B can then be found under the new node.
    const int level = Node->Level();
    for (TTreeNode* n = Node; n; n = n->GetNext()) {
        if (n != Node && n->Level() <= level)
            break;
        if (n->Expanded() && FolderOf(n))
            expanded.push_back(CopyPidl(FolderOf(n)->AbsoluteID()));
    }
    TWaitCursor wait;
    TFlagScope updating(FUpdating);
    Items()->BeginUpdate();
    FCommonData->BeginUpdate();
    try {
        TkvShellFolder* fresh = NewNodeFolder(Node);
        TTreeNode* node = Items()->Insert(Node, fresh->DisplayName(FShowExtension));
        node->SetData(fresh);
        PopulateNode(node);
        if (FUseShellImages && !Images()) {
            node->SetImageIndex(ShellIconOf(fresh->AbsoluteID(), false, false));
            node->SetSelectedIndex(ShellIconOf(fresh->AbsoluteID(), false, true));
        }
        // The button shows when the shell reports subfolders or when listing produced child nodes.
        node->SetHasChildren(fresh->SubFolders() || node->Count() > 0);
        for (const TPidl& id : expanded)
            if (TTreeNode* n = FolderExists(id.get(), node))
                n->Expand(false);
        // Deleting the old node may move the selection, which is why it is restored afterwards.
        Items()->Delete(Node);
        if (selected)
            SetSelected(NodeFromAbsoluteID(Items()->GetFirstNode(), selected.get()));
        if (top)
            if (TTreeNode* n = NodeFromAbsoluteID(Items()->GetFirstNode(), top.get()))
                SetTopItem(n);
    } catch (...) {
        FCommonData->EndUpdate(false);
        Items()->EndUpdate();
        throw;
    }
    FCommonData->EndUpdate(false);
    Items()->EndUpdate();
}

// ---------------------------------------------------------------------------
// Editing and the context menu

void TkvCustomShellTreeView::Edit(const TVITEMW& Item)
{
    // The notification's lParam carries the tree node. Cancelled edits (null text) and nodes
    // without a folder are ignored.
    TTreeNode* node = reinterpret_cast<TTreeNode*>(Item.lParam);
    if (!Item.pszText || !node || !FolderOf(node))
        return;
    UnicodeString text = Item.pszText;
    // OnEdited may change the name before the rename.
    if (OnEdited)
        OnEdited(this, node, text);
    // A refused name raises and leaves the node as it was.
    if (!FolderOf(node)->Rename(text))
        return;
    // The parent is rebuilt later through the posted message, after the tree has finished the
    // edit. A top-level node has no parent, so it is not rebuilt.
    node->SetText(text);
    if (TTreeNode* parent = node->Parent()) {
        FEditedParent = parent;
        ::PostMessageW(Handle(), WM_REFRESHEDITED, 0, 0);
    }
}

void TkvCustomShellTreeView::DoContextPopup(const TPoint& MousePos, bool& Handled)
{
    // The shell menu is used only when auto context menus are on and no auto-popup menu is
    // assigned. It acts on the selected folder, which right-click select has already moved to the
    // clicked node.
    if (FAutoContext && (!PopupMenu() || !PopupMenu()->AutoPopup())) {
        InvokeContextMenu(this, SelectedFolder(), MousePos.x, MousePos.y);
        Handled = true;
        return;
    }
    TsTreeView::DoContextPopup(MousePos, Handled);
}

void TkvCustomShellTreeView::GetImageIndex(TTreeNode* Node)
{
    // Without a user image list, the base event is skipped, so the shell indexes set in InitNode
    // and Refresh stay as they are.
    if (Images())
        TsTreeView::GetImageIndex(Node);
}

void TkvCustomShellTreeView::GetSelectedIndex(TTreeNode* Node)
{
    if (Images())
        TsTreeView::GetSelectedIndex(Node);
}

void TkvCustomShellTreeView::ExecuteCommand(const UnicodeString& Verb, bool& Handled)
{
    if (SameVerb(Verb, L"rename") && Selected()) {
        // Rename starts in-place editing, which ends in Edit.
        Selected()->EditText();
        Handled = true;
    } else if (SameVerb(Verb, L"open")) {
        // For open, the current directory is saved and set to the item's containing directory.
        // Handled stays false so the shell still runs the verb. CommandCompleted restores the
        // directory.
        FSavePath = GetCurrentDir();
        FSavedPath = true;
        if (TkvShellFolder* f = SelectedFolder())
            SetCurrentDir(ExtractFilePath(f->PathName()));
    }
}

void TkvCustomShellTreeView::CommandCompleted(const UnicodeString& Verb, bool Succeeded)
{
    // The process's folder comes back whether or not "open" worked.
    if (SameVerb(Verb, L"open") && FSavedPath) {
        SetCurrentDir(FSavePath);
        FSavedPath = false;
    }
    TTreeNode* node = Selected();
    if (!Succeeded || !node)
        return;
    if (SameVerb(Verb, L"delete")) {
        // Only a node whose item is really gone goes (a folder is no file).
        TkvShellFolder* f = FolderOf(node);
        // The node goes only when its parsing path no longer exists on disk.
        if (f && ::GetFileAttributesW(f->PathName().c_str()) == INVALID_FILE_ATTRIBUTES)
            Items()->Delete(node);
    } else if (SameVerb(Verb, L"paste")) {
        // A paste rebuilds the selected node to show the new items.
        Refresh(node);
    }
}

// ---------------------------------------------------------------------------
// Published

KV_BEGIN_PUBLISHED(TkvCustomShellTreeView, TsTreeView)
    static_assert(sizeof(C) > 0);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsShellTreeView, TkvCustomShellTreeView)
    B.Str(L"Root", &C::Root, &C::SetRoot, L"rfDesktop");
    B.Set(L"ObjectTypes", &C::ObjectTypes, &C::SetObjectTypes, 1, {L"otFolders", L"otNonFolders", L"otHidden"},
          L"TkvShellObjectTypes");
    B.Bool(L"AutoContextMenus", &C::AutoContextMenus, &C::SetAutoContextMenus, true);
    B.Bool(L"AutoRefresh", &C::AutoRefresh, &C::SetAutoRefresh, false);
    B.Bool(L"UseShellImages", &C::UseShellImages, &C::SetUseShellImages, true);
    B.Enum(L"ShowExt", &C::ShowExt, &C::SetShowExt, 0, {L"seSystem", L"seShow", L"seHide"}, L"TkvShowExtension");
    // The two references use the same setters as code, so a streamed link is registered in FLinks
    // the same way.
    B.Ref(L"ShellComboBox", &C::ShellComboBox, &C::SetShellComboBox);
    B.Ref(L"ShellListView", &C::ShellListView, &C::SetShellListView);
    B.Event(L"OnAddFolder", &C::OnAddFolder);
KV_END_PUBLISHED
