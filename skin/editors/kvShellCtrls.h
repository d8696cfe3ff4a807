// kvShellCtrls: the shell views.  A skinned tree of the shell's folders
// below a root (TkvCustomShellTreeView, published as TsShellTreeView), an
// image combo of the root, its children and the chain down to the current
// folder (TkvCustomShellComboBox / TsShellComboBox), and a skinned list of
// one folder's items in virtual mode (TkvCustomShellListView /
// TsShellListView, TsDlgShellListView).  Each node, combo item and list
// entry owns one TkvShellFolder (kvShellFolder).
//
// Linked views follow each other's root and current folder.  They know one
// another only through IkvShellView, so no view depends on another's class;
// each link is free-notified, and each view's updating flag stops a change
// from travelling round the group more than once.
//
// Implementation by topic: kvShellCtrls_Tree.cpp, _Combo.cpp, _List.cpp,
// _Links.cpp.  GUI thread only; the change notifier's handler arrives on it.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "classlib/rtl/ComponentRef.h"
#include "skin/controls/sListView.h"
#include "skin/controls/sTreeView.h"
#include "skin/editors/kvShellFolder.h"
#include "skin/editors/kvShellMenu.h"
#include "skin/editors/kvShellNotify.h"
#include "skin/editors/sComboBoxes.h"

class TkvCustomShellTreeView;
class TkvCustomShellComboBox;
class TkvCustomShellListView;

using TkvAddFolderEvent = TMethod<void(TObject* Sender, TkvShellFolder* AFolder, bool& CanAdd)>;
using TkvGetImageIndexEvent = TMethod<void(TObject* Sender, int Index, int& ImageIndex)>;

enum class TkvShellViewKind { Tree, Combo, List };

// What one shell view asks of a linked one.
class IkvShellView {
public:
    virtual TComponent* ViewComponent() = 0;
    virtual TkvShellViewKind ViewKind() const = 0;
    // The partner's Root setter.
    virtual void ViewSetRoot(const TkvRoot& Root) = 0;
    // Show ID (an absolute list) as the current folder: the tree and the
    // list view select or show it (SetPathFromID), the combo box and the
    // list view only when it is not what they show (TreeUpdate).
    virtual void ViewSetPathFromID(PCItemIDList ID) = 0;
    virtual void ViewTreeUpdate(PCItemIDList ID) = 0;
    // Links View as the partner of its kind (the partner's setter).
    virtual void ViewLink(IkvShellView* View) = 0;
    // Clears the link of View's kind when it is View.
    virtual void ViewUnlink(IkvShellView* View) = 0;

protected:
    ~IkvShellView() = default;
};

// The links of one view to its partners, with the rules every view's
// partner setters share: nothing when unchanged; the old partner's link to
// this view cleared; the new partner watched, given this view's root
// and linked back.
class TkvShellLinks {
public:
    explicit TkvShellLinks(IkvShellView* Self) : FSelf(Self) {}
    IkvShellView* Get(TkvShellViewKind Kind) const
    {
        const TLink& slot = FViews[int(Kind)];
        return slot.Component ? slot.View : nullptr;
    }
    void Set(TkvShellViewKind Kind, IkvShellView* Value, const TkvRoot& Root);
    // Clears the link of View's kind when it is View.
    void Unlink(IkvShellView* View);
    // Lets go of every partner (the view is being freed).
    void ClearAll();

private:
    struct TLink {
        IkvShellView* View = nullptr;  // read only while Component lives
        TComponentRef<TComponent> Component;  // the same object; nullptr once it is freed
    };
    IkvShellView* FSelf;
    TLink FViews[3];
};

// ---------------------------------------------------------------------------
// The shell tree.
class TkvCustomShellTreeView : public TsTreeView, public IkvShellCommandVerb, public IkvShellView {
    KV_CLASS(TkvCustomShellTreeView)
    KV_PUBLISHED
public:
    explicit TkvCustomShellTreeView(TComponent* AOwner);
    ~TkvCustomShellTreeView() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    const TkvRoot& Root() const { return FRoot; }
    void SetRoot(const TkvRoot& Value);
    TkvShellObjectTypes ObjectTypes() const { return FObjectTypes; }
    void SetObjectTypes(TkvShellObjectTypes Value);
    bool AutoContextMenus() const { return FAutoContext; }
    void SetAutoContextMenus(bool Value) { FAutoContext = Value; }
    bool AutoRefresh() const { return FAutoRefresh; }
    void SetAutoRefresh(bool Value);
    bool UseShellImages() const { return FUseShellImages; }
    void SetUseShellImages(bool Value);
    TkvShowExtension ShowExt() const { return FShowExtension; }
    void SetShowExt(TkvShowExtension Value) { FShowExtension = Value; }
    TkvCustomShellComboBox* ShellComboBox() const;
    void SetShellComboBox(TkvCustomShellComboBox* Value);
    TkvCustomShellListView* ShellListView() const;
    void SetShellListView(TkvCustomShellListView* Value);
    // The selected folder's path; setting it parses the path and selects it
    // ("Error Setting Path" when the shell cannot parse it).
    UnicodeString Path();
    void SetPath(const UnicodeString& Value);

    TkvShellFolder* SelectedFolder();
    TkvShellFolder* GetFolder(int Index);
    TkvShellFolder* FolderOf(TTreeNode* Node) const;
    TkvShellFolder* RootFolder() const { return FRootFolder; }
    TkvShellChangeNotifier* Notifier() const { return FNotifier; }
    bool Updating() const { return FUpdating; }

    void RootChanged();
    void CreateRoot();
    void PopulateNode(TTreeNode* Node);
    void InitNode(TTreeNode* Node, PCItemIDList ID, TTreeNode* ParentNode);
    void SetPathFromID(PCItemIDList ID);
    // Builds Node anew from the shell, its expanded subfolders expanded
    // again and the selection and top node kept where they still exist.
    void Refresh(TTreeNode* Node);
    TTreeNode* NodeFromRelativeID(TTreeNode* ParentNode, PCItemIDList ID);
    TTreeNode* NodeFromAbsoluteID(TTreeNode* StartNode, PCItemIDList ID);
    TTreeNode* FolderExists(PCItemIDList ID, TTreeNode* StartNode);

    // IkvShellCommandVerb
    void ExecuteCommand(const UnicodeString& Verb, bool& Handled) override;
    void CommandCompleted(const UnicodeString& Verb, bool Succeeded) override;

    TkvAddFolderEvent OnAddFolder;

    // IkvShellView
    TComponent* ViewComponent() override { return this; }
    TkvShellViewKind ViewKind() const override { return TkvShellViewKind::Tree; }
    void ViewSetRoot(const TkvRoot& Root) override { SetRoot(Root); }
    void ViewSetPathFromID(PCItemIDList ID) override { SetPathFromID(ID); }
    void ViewTreeUpdate(PCItemIDList ID) override { SetPathFromID(ID); }
    void ViewLink(IkvShellView* View) override;
    void ViewUnlink(IkvShellView* View) override { FLinks.Unlink(View); }

protected:
    void CreateWnd() override;
    void DestroyWnd() override;
    bool CanExpand(TTreeNode* Node) override;
    bool CanChange(TTreeNode* Node) override;
    void Edit(const TVITEMW& Item) override;
    void Delete(TTreeNode* Node) override;
    void DoContextPopup(const TPoint& MousePos, bool& Handled) override;
    // OnGetImageIndex and OnGetSelectedIndex are asked only with Images:
    // otherwise the nodes show the shell's own icons.
    void GetImageIndex(TTreeNode* Node) override;
    void GetSelectedIndex(TTreeNode* Node) override;

    // The frame's hooks: the shell menu's and the view's own messages, the
    // image list's background after showing, the frame and a refresh.
    bool BeforeFrame(TMessage& Message) override;
    bool SkinCommandAfter(TMessage& Message) override;
    void AfterMessage(TMessage& Message) override;

private:
    void ClearItems();
    void DefferedRefreshEvent();
    void RefreshEvent();
    void SendImageList();
    void SetImageListBackground(TColor Color);
    void NewNotifier();
    TkvShellFolder* FolderToShow(TTreeNode* Node);
    TkvShellFolder* NewNodeFolder(TTreeNode* Node);

    TkvRoot FRoot = L"rfDesktop";
    TkvRoot FOldRoot;
    TkvShellFolder* FRootFolder = nullptr;  // owned
    TkvShellObjectTypes FObjectTypes{TkvShellObjectType::otFolders};
    HIMAGELIST FImage = nullptr;            // the system's small icons (not ours to free)
    bool FLoadingRoot = false;
    bool FAutoContext = true;
    bool FUpdating = false;
    TkvShellLinks FLinks{this};
    bool FAutoRefresh = false;
    bool FImageListChanging = false;
    bool FUseShellImages = true;
    TkvShellChangeNotifier* FNotifier = nullptr;  // owned (a sub-component)
    UnicodeString FSavePath;
    bool FSavedPath = false;
    TTreeNode* FNodeToMonitor = nullptr;
    TTreeNode* FEditedParent = nullptr;  // to refresh once an edit has ended
    TkvShowExtension FShowExtension = TkvShowExtension::seSystem;
};

class TsShellTreeView : public TkvCustomShellTreeView {
    KV_CLASS(TsShellTreeView)
    KV_PUBLISHED
public:
    explicit TsShellTreeView(TComponent* AOwner) : TkvCustomShellTreeView(AOwner) {}
};

// ---------------------------------------------------------------------------
// The shell combo box.
class TkvCustomShellComboBox : public TsComboBoxEx, public IkvShellView {
    KV_CLASS(TkvCustomShellComboBox)
    KV_PUBLISHED
public:
    explicit TkvCustomShellComboBox(TComponent* AOwner);
    ~TkvCustomShellComboBox() override;
    void Loaded() override;

    const TkvRoot& Root() const { return FRoot; }
    void SetRoot(const TkvRoot& Value);
    TkvShellObjectTypes ObjectTypes() const { return FObjectTypes; }
    void SetObjectTypes(TkvShellObjectTypes Value);
    bool UseShellImages() const { return FUseShellImages; }
    void SetUseShellImages(bool Value);
    TkvCustomShellTreeView* ShellTreeView() const;
    void SetShellTreeView(TkvCustomShellTreeView* Value);
    TkvCustomShellListView* ShellListView() const;
    void SetShellListView(TkvCustomShellListView* Value);
    // The current folder's path with a closing '\'; "." sets the
    // application's folder; a path the shell cannot parse raises
    // "Error setting path: \"%s\"".
    UnicodeString Path();
    void SetPath(const UnicodeString& Value);

    // The folder of item Index (the last item's past the end); nil for an
    // empty list or a negative index.
    TkvShellFolder* GetFolder(int Index);
    // The last item showing AbsoluteID; -1 when none.
    int IndexFromID(PCItemIDList AbsoluteID);
    int GetShellImageIndex(TkvShellFolder* Folder);
    void RootChanged();
    void CreateRoot();
    void SetPathFromID(PCItemIDList ID);
    void TreeUpdate(PCItemIDList ID);
    bool GetUpdating() const { return FUpdating || ExtUpdating; }

    // True from construction until the control is loaded or its window made.
    bool ExtUpdating = true;
    TkvGetImageIndexEvent OnGetImageIndex;

    // IkvShellView
    TComponent* ViewComponent() override { return this; }
    TkvShellViewKind ViewKind() const override { return TkvShellViewKind::Combo; }
    void ViewSetRoot(const TkvRoot& Root) override { SetRoot(Root); }
    void ViewSetPathFromID(PCItemIDList ID) override { SetPathFromID(ID); }
    void ViewTreeUpdate(PCItemIDList ID) override { TreeUpdate(ID); }
    void ViewLink(IkvShellView* View) override;
    void ViewUnlink(IkvShellView* View) override { FLinks.Unlink(View); }

protected:
    // The frame's hooks: the icons' background follows the colour after
    // showing and a refresh.
    bool SkinCommandAfter(TMessage& Message) override;
    void AfterMessage(TMessage& Message) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Click() override;
    void Change() override;
    virtual void Init();
    // Lists ParentFolder's children right below item Index.
    void AddItems(int Index, TkvShellFolder* ParentFolder);

private:
    void ClearItems();
    int InsertFolder(int Index, TkvShellFolder* Folder);

    HIMAGELIST FImagesHandle = nullptr;  // the system's small icons
    int FImageHeight = 16;
    int FImageWidth = 16;
    TkvRoot FOldRoot;
    TkvRoot FRoot = L"rfDesktop";
    TkvShellFolder* FRootFolder = nullptr;  // owned
    TkvShellLinks FLinks{this};
    TkvShellObjectTypes FObjectTypes{TkvShellObjectType::otFolders};
    bool FUseShellImages = true;
    bool FUpdating = false;
};

class TsShellComboBox : public TkvCustomShellComboBox {
    KV_CLASS(TsShellComboBox)
    KV_PUBLISHED
public:
    explicit TsShellComboBox(TComponent* AOwner) : TkvCustomShellComboBox(AOwner) {}
};

// ---------------------------------------------------------------------------
// The shell list view (virtual mode).
class TkvCustomShellListView : public TsCustomListView, public IkvShellCommandVerb, public IkvShellView {
    KV_CLASS(TkvCustomShellListView)
    KV_PUBLISHED
public:
    explicit TkvCustomShellListView(TComponent* AOwner);
    ~TkvCustomShellListView() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    bool OwnerDataFetch(TListItem* Item, TItemRequest Request) override;
    int OwnerDataFind(TItemFind Find, const UnicodeString& FindString, const TPoint& FindPosition, void* FindData,
                      int StartIndex, TSearchDirection Direction, bool Wrap) override;

    const TkvRoot& Root() const { return FRoot; }
    void SetRoot(const TkvRoot& Value);
    TkvShellObjectTypes ObjectTypes() const { return FObjectTypes; }
    void SetObjectTypes(TkvShellObjectTypes Value);
    bool AutoContextMenus() const { return FAutoContext; }
    void SetAutoContextMenus(bool Value) { FAutoContext = Value; }
    bool AutoRefresh() const { return FAutoRefresh; }
    void SetAutoRefresh(bool Value);
    bool AutoNavigate() const { return FAutoNavigate; }
    void SetAutoNavigate(bool Value) { FAutoNavigate = Value; }
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    // Wildcard masks separated by ';' ("*.txt;*.doc"); folders always show.
    const UnicodeString& Mask() const { return FMask; }
    void SetMask(const UnicodeString& Value);
    TkvShowExtension ShowExt() const { return FShowExtension; }
    void SetShowExt(TkvShowExtension Value) { FShowExtension = Value; }
    TkvCustomShellTreeView* ShellTreeView() const;
    void SetShellTreeView(TkvCustomShellTreeView* Value);
    TkvCustomShellComboBox* ShellComboBox() const;
    void SetShellComboBox(TkvCustomShellComboBox* Value);

    TkvShellFolder* RootFolder() const { return FRootFolder; }
    TkvShellFolder* SelectedFolder();
    TkvShellFolder* GetFolder(int Index);
    int FolderCount() const { return int(FFolders.size()); }
    TkvShellChangeNotifier* Notifier() const { return FNotifier; }

    void RootChanged();
    void SetPathFromID(PCItemIDList ID);
    void TreeUpdate(PCItemIDList NewRoot);
    // Shows the root's parent (nothing at the desktop).
    void Back();
    // Lists the folder anew, the selection kept where the index still exists.
    void Refresh();
    // Makes "New Folder" (or "New Folder(N)") in the shown folder, selects it
    // and starts editing its name; a folder that cannot be made raises.
    void MakeNewFolder();
    void EditText();
    virtual void Populate();

    // IkvShellCommandVerb
    void ExecuteCommand(const UnicodeString& Verb, bool& Handled) override;
    void CommandCompleted(const UnicodeString& Verb, bool Succeeded) override;

    bool FUpdating = false;
    TkvAddFolderEvent OnAddFolder;

    // IkvShellView
    TComponent* ViewComponent() override { return this; }
    TkvShellViewKind ViewKind() const override { return TkvShellViewKind::List; }
    void ViewSetRoot(const TkvRoot& Root) override { SetRoot(Root); }
    void ViewSetPathFromID(PCItemIDList ID) override { SetPathFromID(ID); }
    void ViewTreeUpdate(PCItemIDList ID) override { TreeUpdate(ID); }
    void ViewLink(IkvShellView* View) override;
    void ViewUnlink(IkvShellView* View) override { FLinks.Unlink(View); }

protected:
    void CreateWnd() override;
    void DestroyWnd() override;
    void DblClick() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void DoContextPopup(const TPoint& MousePos, bool& Handled) override;
    void Edit(const LVITEMW& Item) override;
    // Shows Folder (taken over) in place of the shown folder: the second
    // half of SetPathFromID, once the item is made.
    void ShowFolder(TkvShellFolder* Folder);
    // The frame's hooks: the shell menu's and the view's own messages; the
    // columns listed again when the view becomes the report.
    bool BeforeFrame(TMessage& Message) override;
    void AfterMessage(TMessage& Message) override;

private:
    void CreateRoot();
    void ClearItems();
    void SynchPaths();
    void EnumColumns();
    void SortFolders(const std::vector<bool>& IsFolder);
    void EnterSelected(bool DefaultAction);
    void NotifiedChange();

    TkvRoot FOldRoot;
    TkvRoot FRoot = L"rfDesktop";
    TkvShellFolder* FRootFolder = nullptr;  // owned
    bool FAutoContext = true;
    bool FAutoRefresh = false;
    bool FAutoNavigate = true;
    bool FSorted = true;
    TkvShellObjectTypes FObjectTypes{TkvShellObjectType::otFolders, TkvShellObjectType::otNonFolders};
    HIMAGELIST FLargeImages = nullptr;  // the system's icons (not ours to free)
    HIMAGELIST FSmallImages = nullptr;
    std::vector<TkvShellFolder*> FFolders;  // owned, in display order
    TkvShellLinks FLinks{this};
    TkvShellChangeNotifier* FNotifier = nullptr;  // owned while AutoRefresh
    bool FSettingRoot = false;
    UnicodeString FSavePath;
    bool FSavedPath = false;
    UnicodeString FMask;
    TkvShowExtension FShowExtension = TkvShowExtension::seSystem;
};

class TsShellListView : public TkvCustomShellListView {
    KV_CLASS(TsShellListView)
    KV_PUBLISHED
public:
    explicit TsShellListView(TComponent* AOwner) : TkvCustomShellListView(AOwner) {}
};

// The list inside dialogs: a double click only raises OnDblClick.
class TsDlgShellListView : public TsShellListView {
    KV_CLASS(TsDlgShellListView)
    KV_PUBLISHED
public:
    explicit TsDlgShellListView(TComponent* AOwner) : TsShellListView(AOwner) {}

protected:
    void DblClick() override;
};

// The system's image lists of file icons (small or large), shared by every
// view and never freed by them.
HIMAGELIST SystemImageList(bool Large);
