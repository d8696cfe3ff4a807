// Tree views over the system's "SysTreeView32" window: the node tree, the
// expansion and selection events, and the whole control's custom drawing.
#include "classlib/controls/ComCtrls.h"

#include <algorithm>

#include "classlib/rtl/SysUtils.h"

namespace comctrls_detail {
// CreateParams calls this before the tree-view window class is used for the window.
void InitCommonControls();
}

namespace {
// Holds a flag for a scope.
class TFlagScope {
    // The flag is set for the scope's lifetime, so it must outlive the scope.
    bool& FFlag;
    // This is the value seen on entry. A nested scope therefore restores true, and the outer scope
    // still holds the flag until it ends.
    bool FOld;

public:
    explicit TFlagScope(bool& Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
    ~TFlagScope() { FFlag = FOld; }
    // Copies are deleted so that the saved value is restored exactly once.
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;
};

// The item state bits of a node's overlay (-1: none).
UINT OverlayState(int OverlayIndex)
{
    // Overlay indexes 0 to 14 map to overlay images 1 to 15, the range the four overlay bits hold.
    // For example, index 2 gives INDEXTOOVERLAYMASK(3), which is 3 shifted left by 8, 0x300. Any
    // index outside the range, such as -1, gives 0. Callers still set TVIS_OVERLAYMASK in
    // stateMask, so that 0 also clears an overlay already shown.
    return OverlayIndex >= 0 && OverlayIndex < 15 ? INDEXTOOVERLAYMASK(UINT(OverlayIndex) + 1) : 0;
}
} // namespace

// ---------------------------------------------------------------------------
// TTreeNode

TTreeNode::TTreeNode(TTreeNodes* Owner, TTreeNode* Parent) : FOwner(Owner), FParent(Parent) {}

// A node owns its children, so deleting a node frees its whole subtree depth first. It does not
// unlink itself from its list of siblings. TTreeNodes::Delete does that before the delete.
TTreeNode::~TTreeNode()
{
    for (TTreeNode* child : FChildren)
        delete child;
}

// The view is reached through the owning collection, so every node of one TTreeNodes reports the
// same view.
TCustomTreeView* TTreeNode::TreeView() const { return FOwner->Owner(); }

TTreeNode* TTreeNode::Item(int Index) const
{
    // Only the direct children are counted. An index out of range throws EListError with the index
    // in the text.
    if (Index < 0 || Index >= Count())
        throw EListError(L"List index out of bounds (" + IntToStr(Index) + L")");
    return FChildren[size_t(Index)];
}

int TTreeNode::Index() const
{
    // SiblingsOf gives the root list when FParent is null. The position is found by a linear
    // search of that list.
    const auto& siblings = FOwner->SiblingsOf(FParent);
    return int(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// Counts the nodes that come before this one in depth-first pre-order, walking from the first
// node, so the cost grows with the tree. For a root A with children B and C, C's absolute index is
// 2.
int TTreeNode::AbsoluteIndex() const
{
    int i = 0;
    for (TTreeNode* n = FOwner->GetFirstNode(); n && n != this; n = n->GetNext())
        ++i;
    return i;
}

// Roots are level 0, and each step up to a parent adds one.
int TTreeNode::Level() const
{
    int level = 0;
    for (TTreeNode* p = FParent; p; p = p->FParent)
        ++level;
    return level;
}

TTreeNode* TTreeNode::getNextSibling() const
{
    const auto& siblings = FOwner->SiblingsOf(FParent);
    // Index() searches the sibling list again, so each call is linear in the number of siblings.
    size_t i = size_t(Index()) + 1;
    return i < siblings.size() ? siblings[i] : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const
{
    int i = Index();
    return i > 0 ? FOwner->SiblingsOf(FParent)[size_t(i - 1)] : nullptr;
}

// Returns the pre-order successor. That is the first child if there is one, otherwise the next
// sibling of this node or of the nearest ancestor that has one. In A(B(C)), D, after C comes D:
// neither C nor B has a next sibling, but A does. The last node returns null.
TTreeNode* TTreeNode::GetNext() const
{
    if (!FChildren.empty())
        return FChildren.front();
    for (const TTreeNode* n = this; n; n = n->FParent)
        if (TTreeNode* next = n->getNextSibling())
            return next;
    return nullptr;
}

// Pushes the cached fields named by Mask to the window's item. A node with no item, or a view with
// no handle, is skipped. CreateWnd later inserts such nodes with all their fields.
void TTreeNode::UpdateItem(UINT Mask)
{
    TCustomTreeView* tv = TreeView();
    if (!FItemId || !tv->HandleAllocated())
        return;
    TVITEMW item{};
    // TVIF_HANDLE makes the window find the item by hItem. Fields outside Mask are filled in but
    // not applied.
    item.mask = Mask | TVIF_HANDLE;
    item.hItem = FItemId;
    // The window reads the text only during the synchronous SendMessageW, so the buffer must last
    // only until the call returns.
    item.pszText = const_cast<wchar_t*>(FText.c_str());
    // The window asks for the images when it shows the node (GetDispInfo).
    item.iImage = I_IMAGECALLBACK;
    item.iSelectedImage = I_IMAGECALLBACK;
    item.cChildren = HasChildren() ? 1 : 0;
    // Only the overlay bits are written, so the window's selection and expansion bits stay as they
    // are.
    item.stateMask = TVIS_OVERLAYMASK;
    item.state = OverlayState(FOverlayIndex);
    SendMessageW(tv->Handle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// Each setter updates the cache and then only the matching item field. Setting an equal value
// sends nothing.
void TTreeNode::SetText(const UnicodeString& Value)
{
    if (FText != Value) {
        FText = Value;
        UpdateItem(TVIF_TEXT);
    }
}

void TTreeNode::SetImageIndex(int Value)
{
    if (FImageIndex != Value) {
        FImageIndex = Value;
        // UpdateItem sends I_IMAGECALLBACK again, so the index reaches the window only through
        // GetDispInfo when the window asks for it.
        UpdateItem(TVIF_IMAGE);
    }
}

void TTreeNode::SetSelectedIndex(int Value)
{
    if (FSelectedIndex != Value) {
        FSelectedIndex = Value;
        UpdateItem(TVIF_SELECTEDIMAGE);
    }
}

void TTreeNode::SetOverlayIndex(int Value)
{
    if (FOverlayIndex != Value) {
        FOverlayIndex = Value;
        UpdateItem(TVIF_STATE);
    }
}

void TTreeNode::SetHasChildren(bool Value)
{
    if (FHasChildren != Value) {
        FHasChildren = Value;
        UpdateItem(TVIF_CHILDREN);
    }
}

// While an item exists, the window's TVIS_EXPANDED bit is what counts. Otherwise the cached
// FExpanded is used, which DestroyWnd saves and InsertNodeWindow replays.
bool TTreeNode::Expanded() const
{
    TCustomTreeView* tv = TreeView();
    if (!FItemId || !tv->HandleAllocated())
        return FExpanded;
    return (SendMessageW(tv->Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(FItemId), TVIS_EXPANDED) &
            TVIS_EXPANDED) != 0;
}

// Programmatic expansion asks the tree as the user's does, then acts.
void TTreeNode::ExpandItem(bool Expand)
{
    // If the node is already in the wanted state, no event is raised.
    if (Expanded() == Expand)
        return;
    TCustomTreeView* tv = TreeView();
    // Runs the same OnExpanding or OnCollapsing check that a user's click triggers. A refusal
    // leaves both the cache and the window unchanged.
    if (Expand ? !tv->CanExpand(this) : !tv->CanCollapse(this))
        return;
    FExpanded = Expand;
    if (FItemId && tv->HandleAllocated()) {
        // With FQuiet set, CNNotify allows the TVN_ITEMEXPANDING that TVM_EXPAND sends back, so
        // the handlers are not asked a second time.
        TFlagScope quiet(tv->FQuiet);
        SendMessageW(tv->Handle(), TVM_EXPAND, Expand ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(FItemId));
    }
}

void TTreeNode::SetExpanded(bool Value) { ExpandItem(Value); }

void TTreeNode::Expand(bool Recurse)
{
    // The parent is tried first, then each child in order. A refused expansion of the parent does
    // not stop the children from being asked.
    ExpandItem(true);
    if (Recurse)
        for (TTreeNode* child : FChildren)
            child->Expand(true);
}

void TTreeNode::Collapse(bool Recurse)
{
    ExpandItem(false);
    if (Recurse)
        for (TTreeNode* child : FChildren)
            child->Collapse(true);
}

// Compares with the view's selection. That is the window's caret item, or the saved selection when
// there is no handle.
bool TTreeNode::Selected() const { return TreeView()->Selected() == this; }

// Clearing acts only when this node is the selected one. Deselecting any other node leaves the
// selection alone.
void TTreeNode::SetSelected(bool Value)
{
    TCustomTreeView* tv = TreeView();
    if (Value)
        tv->SetSelected(const_cast<TTreeNode*>(this));
    else if (Selected())
        tv->SetSelected(nullptr);
}

// Returns the item's rectangle in client coordinates. It is empty when the node has no item, or
// when the window returns FALSE, as it does for items not currently visible.
TRect TTreeNode::DisplayRect(bool TextOnly) const
{
    TCustomTreeView* tv = TreeView();
    if (!FItemId || !tv->HandleAllocated())
        return TRect();
    // The window reads the item from the rectangle's first bytes.
    union {
        RECT Rect;
        HTREEITEM Item;
    } query{};
    query.Item = FItemId;
    // TextOnly is passed as wParam, which picks the label's box instead of the full row.
    if (!SendMessageW(tv->Handle(), TVM_GETITEMRECT, TextOnly, reinterpret_cast<LPARAM>(&query.Rect)))
        return TRect();
    return query.Rect;
}

// Any parents the window expands for this go through CNNotify without FQuiet, so OnExpanding is
// asked for them.
void TTreeNode::MakeVisible()
{
    TCustomTreeView* tv = TreeView();
    if (FItemId && tv->HandleAllocated())
        SendMessageW(tv->Handle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(FItemId));
}

bool TTreeNode::EditText()
{
    TCustomTreeView* tv = TreeView();
    // Starts in-place editing. The TVN_BEGINLABELEDIT answer from CanEdit can still refuse, and
    // the window then returns no edit control, so this returns false.
    return FItemId && tv->HandleAllocated() &&
           SendMessageW(tv->Handle(), TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(FItemId)) != 0;
}

void TTreeNode::EndEdit(bool Cancel)
{
    TCustomTreeView* tv = TreeView();
    // Ends whatever label edit the view has, not only this node's. With Cancel true the window
    // reports no text, and Edit keeps the old one.
    if (tv->HandleAllocated())
        SendMessageW(tv->Handle(), TVM_ENDEDITLABELNOW, Cancel, 0);
}

void TTreeNode::Delete() { FOwner->Delete(this); }

void TTreeNode::DeleteChildren()
{
    // Deletes from the back, so each Delete removes the last element and the loop sees the list
    // shrink. Each call also removes that child's subtree.
    while (!FChildren.empty())
        FOwner->Delete(FChildren.back());
}

// Copies this node's fields but not its children, its expansion or its window item.
// TTreeNodes::Assign copies the subtrees.
void TTreeNode::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TTreeNode*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    FText = other->FText;
    FData = other->FData;
    FImageIndex = other->FImageIndex;
    FSelectedIndex = other->FSelectedIndex;
    FOverlayIndex = other->FOverlayIndex;
    FHasChildren = other->FHasChildren;
    UpdateItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_STATE);
}

// ---------------------------------------------------------------------------
// TTreeNodes

TTreeNodes::TTreeNodes(TCustomTreeView* Owner) : FOwner(Owner) {}

TTreeNodes::~TTreeNodes()
{
    // Each root frees its own subtree. Window items are not touched here.
    for (TTreeNode* n : FRoots)
        delete n;
}

int TTreeNodes::Count() const
{
    // Walks the whole tree in pre-order, so the cost is linear in the number of nodes on all
    // levels.
    int n = 0;
    for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext())
        ++n;
    return n;
}

// Counts in the same pre-order as AbsoluteIndex, across all levels and not just the roots. A
// negative or past-the-end index throws.
TTreeNode* TTreeNodes::Item(int Index) const
{
    TTreeNode* node = GetFirstNode();
    for (int i = 0; node && i < Index; ++i)
        node = node->GetNext();
    if (Index < 0 || !node)
        throw EListError(L"List index out of bounds (" + IntToStr(Index) + L")");
    return node;
}

// Creates the node and links it into its parent's list at Index, which must lie in 0..size of that
// list. If the view has a window and the parent already has an item, the node's item is inserted
// at once. Otherwise CreateWnd inserts it later.
TTreeNode* TTreeNodes::InsertAt(TTreeNode* Parent, int Index, const UnicodeString& S, void* Data)
{
    auto& siblings = SiblingsOf(Parent);
    auto* node = new TTreeNode(this, Parent);
    node->FText = S;
    node->FData = Data;
    siblings.insert(siblings.begin() + Index, node);
    if (FOwner->HandleAllocated() && (!Parent || Parent->FItemId)) {
        // The list is already updated here, so siblings[Index-1] is the node in front. For
        // example, index 3 inserts after siblings[2]'s item, and index 0 uses TVI_FIRST.
        HTREEITEM after = Index == 0 ? TVI_FIRST : siblings[size_t(Index - 1)]->FItemId;
        FOwner->InsertNodeWindow(node, after);
        // The parent shows its button now.
        if (Parent && siblings.size() == 1)
            Parent->UpdateItem(TVIF_CHILDREN);
    }
    return node;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const UnicodeString& S) { return AddObject(Sibling, S, nullptr); }

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const UnicodeString& S, void* Data)
{
    // Appends to the end of Sibling's own list. A null Sibling appends a root.
    TTreeNode* parent = Sibling ? Sibling->FParent : nullptr;
    return InsertAt(parent, int(SiblingsOf(parent).size()), S, Data);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const UnicodeString& S)
{
    return InsertAt(Sibling ? Sibling->FParent : nullptr, 0, S, nullptr);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const UnicodeString& S)
{
    return AddChildObject(Parent, S, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const UnicodeString& S, void* Data)
{
    return InsertAt(Parent, int(SiblingsOf(Parent).size()), S, Data);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const UnicodeString& S) { return InsertAt(Parent, 0, S, nullptr); }

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const UnicodeString& S)
{
    // With no sibling, a root is appended. Otherwise the new node takes Sibling's position and
    // pushes Sibling one place down.
    if (!Sibling)
        return Add(nullptr, S);
    return InsertAt(Sibling->FParent, Sibling->Index(), S, nullptr);
}

void TTreeNodes::Delete(TTreeNode* Node)
{
    // Null nodes and nodes of another collection are ignored.
    if (!Node || Node->FOwner != this)
        return;
    // A kept selection inside the node goes with it.
    for (TTreeNode* p = FOwner->FSavedSelected; p; p = p->FParent)
        if (p == Node) {
            FOwner->FSavedSelected = nullptr;
            break;
        }
    // NodesDeleting calls Delete on the node and on every descendant, parent first, while all of
    // them are still linked.
    FOwner->NodesDeleting(Node);
    // The window lets go of the node's items (and may select another node)
    // while the node is still whole.
    if (Node->FItemId && FOwner->HandleAllocated())
        SendMessageW(FOwner->Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(Node->FItemId));
    TTreeNode* parent = Node->FParent;
    auto& siblings = SiblingsOf(parent);
    // The node is unlinked before the delete, because its destructor frees its children but not
    // its entry in this list.
    siblings.erase(std::find(siblings.begin(), siblings.end(), Node));
    delete Node;
    // A parent left with no children loses its expand button.
    if (parent && siblings.empty())
        parent->UpdateItem(TVIF_CHILDREN);
}

void TTreeNodes::Clear()
{
    // Iterates over a copy of FRoots, so changes to the roots during the calls do not disturb the
    // loop.
    for (TTreeNode* n : std::vector<TTreeNode*>(FRoots))
        FOwner->NodesDeleting(n);
    FOwner->FSavedSelected = nullptr;
    if (FOwner->HandleAllocated()) {
        TFlagScope quiet(FOwner->FQuiet);
        // TVI_ROOT removes every item at once. FQuiet lets the selection loss pass without
        // OnChanging or OnChange.
        SendMessageW(FOwner->Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    }
    std::vector<TTreeNode*> roots;
    // FRoots is emptied before the nodes are freed, so the collection never lists a freed node.
    roots.swap(FRoots);
    for (TTreeNode* n : roots)
        delete n;
}

void TTreeNodes::BeginUpdate()
{
    // Calls nest, and only the outermost pair toggles WM_SETREDRAW. Begin, Begin, End, End sends
    // FALSE once and TRUE once.
    if (FUpdateCount++ == 0 && FOwner->HandleAllocated())
        SendMessageW(FOwner->Handle(), WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate()
{
    // An unmatched EndUpdate at count 0 does nothing. When redraw resumes, the whole control is
    // invalidated, since nothing was painted in the meantime.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FOwner->HandleAllocated()) {
        SendMessageW(FOwner->Handle(), WM_SETREDRAW, TRUE, 0);
        FOwner->Invalidate();
    }
}

void TTreeNodes::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TTreeNodes*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    // Assigning to itself returns at once, because Clear would otherwise wipe the source.
    if (other == this)
        return;
    BeginUpdate();
    Clear();
    // Recursive copier: each source node becomes the last child of its parent's copy and takes the
    // source's fields through TTreeNode::Assign, then its children follow. Order is kept.
    // Expansion is not copied.
    struct TCopy {
        TTreeNodes* Into;
        void Nodes(const std::vector<TTreeNode*>& From, TTreeNode* Parent)
        {
            for (TTreeNode* n : From) {
                TTreeNode* copy = Into->AddChild(Parent, n->FText);
                copy->Assign(n);
                Nodes(n->FChildren, copy);
            }
        }
    } copy{this};
    copy.Nodes(other->FRoots, nullptr);
    EndUpdate();
}

// ---------------------------------------------------------------------------
// TCustomTreeView

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TWinControl(AOwner), FNodes(new TTreeNodes(this)), FCanvas(new TControlCanvas())
{
    // Defaults: 121 by 97, a tab stop, and the window colour as its own colour.
    FControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks};
    FWidth = 121;
    FHeight = 97;
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    FBrush->SetColor(FColor);
    FCanvas->SetControl(this);
}

TCustomTreeView::~TCustomTreeView()
{
    delete FNodes;
    delete FCanvas;
}

void TCustomTreeView::CreateParams(TCreateParams& Params)
{
    // The common controls are initialised before the tree-view class is used. The flags then map
    // onto window styles, and labels are editable only when not ReadOnly.
    comctrls_detail::InitCommonControls();
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, WC_TREEVIEWW);
    if (FShowLines)
        Params.Style |= TVS_HASLINES;
    if (FShowRoot)
        Params.Style |= TVS_LINESATROOT;
    if (FShowButtons)
        Params.Style |= TVS_HASBUTTONS;
    if (!FReadOnly)
        Params.Style |= TVS_EDITLABELS;
    if (!FHideSelection)
        Params.Style |= TVS_SHOWSELALWAYS;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
    // Dropping CS_HREDRAW and CS_VREDRAW keeps a resize from repainting the whole tree.
    Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

// Inserts Node and, recursively, its subtree. The node pointer is sent as lParam, which the
// notifications hand back. Images are callbacks supplied by GetDispInfo.
void TCustomTreeView::InsertNodeWindow(TTreeNode* Node, HTREEITEM After)
{
    TVINSERTSTRUCTW ins{};
    ins.hParent = Node->FParent ? Node->FParent->FItemId : TVI_ROOT;
    ins.hInsertAfter = After;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_STATE;
    ins.item.stateMask = TVIS_OVERLAYMASK;
    ins.item.state = OverlayState(Node->FOverlayIndex);
    ins.item.pszText = const_cast<wchar_t*>(Node->FText.c_str());
    ins.item.lParam = reinterpret_cast<LPARAM>(Node);
    ins.item.iImage = I_IMAGECALLBACK;
    ins.item.iSelectedImage = I_IMAGECALLBACK;
    ins.item.cChildren = Node->HasChildren() ? 1 : 0;
    // The handle is stored before the children are inserted, because they use it as hParent.
    Node->FItemId = reinterpret_cast<HTREEITEM>(SendMessageW(FHandle, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    for (TTreeNode* child : Node->FChildren)
        InsertNodeWindow(child, TVI_LAST);
    // Expansion is replayed only once the children exist. A node without children is not expanded.
    if (Node->FExpanded && !Node->FChildren.empty())
        SendMessageW(FHandle, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Node->FItemId));
}

void TCustomTreeView::CreateWnd()
{
    // Restores everything kept while there was no window: colours, indent, image list, every node
    // and then the saved selection.
    TWinControl::CreateWnd();
    UpdateColours();
    if (FIndent > 0)
        SendMessageW(FHandle, TVM_SETINDENT, WPARAM(FIndent), 0);
    if (FImages)
        SendMessageW(FHandle, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(FImages->Handle()));
    // Keeps the inserts, expands and selection here from raising events.
    TFlagScope quiet(FQuiet);
    for (TTreeNode* n : FNodes->FRoots)
        InsertNodeWindow(n, TVI_LAST);
    if (FSavedSelected && FSavedSelected->FItemId)
        SendMessageW(FHandle, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(FSavedSelected->FItemId));
    // FSavedSelected is used only while there is no handle. From here on, Selected reads the
    // window.
    FSavedSelected = nullptr;
}

void TCustomTreeView::DestroyWnd()
{
    // Expansion and selection stay with the nodes.
    for (TTreeNode* n = FNodes->GetFirstNode(); n; n = n->GetNext())
        n->FExpanded = n->Expanded();
    // Read while the window still exists.
    FSavedSelected = Selected();
    {
        // Notifications the window sends while it is destroyed are answered quietly.
        TFlagScope quiet(FQuiet);
        TWinControl::DestroyWnd();
    }
    // The item handles are dead now. Clearing them makes every node method fall back to its cached
    // fields.
    for (TTreeNode* n = FNodes->GetFirstNode(); n; n = n->GetNext())
        n->FItemId = nullptr;
}

void TCustomTreeView::UpdateColours()
{
    // Without a handle nothing is sent, and CreateWnd calls this again later.
    if (!HandleAllocated())
        return;
    SendMessageW(FHandle, TVM_SETBKCOLOR, 0, LPARAM(ColorToRGB(FColor)));
    SendMessageW(FHandle, TVM_SETTEXTCOLOR, 0, LPARAM(ColorToRGB(FFont->Color())));
}

void TCustomTreeView::CMColorChanged(TMessage& Message)
{
    TWinControl::CMColorChanged(Message);
    UpdateColours();
}

void TCustomTreeView::CMFontChanged(TMessage& Message)
{
    TWinControl::CMFontChanged(Message);
    UpdateColours();
}

TTreeNode* TCustomTreeView::Selected()
{
    // Without a handle this is the saved selection. With one, the caret item's lParam is turned
    // back into a node.
    if (!HandleAllocated())
        return FSavedSelected;
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(FHandle, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item)
        return nullptr;
    TVITEMW tv{};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    SendMessageW(FHandle, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return NodeOf(tv);
}

void TCustomTreeView::SetSelected(TTreeNode* Value)
{
    // Nodes of another tree are ignored, and null clears the selection. TVN_SELCHANGING can still
    // refuse through CanChange.
    if (Value && Value->FOwner != FNodes)
        return;
    if (!HandleAllocated()) {
        FSavedSelected = Value;
        return;
    }
    SendMessageW(FHandle, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Value ? Value->FItemId : nullptr));
}

TTreeNode* TCustomTreeView::TopItem()
{
    // Without a handle, the first node is returned. Otherwise the first visible item is mapped
    // back by scanning every node.
    if (!HandleAllocated())
        return FNodes->GetFirstNode();
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(FHandle, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
    for (TTreeNode* n = FNodes->GetFirstNode(); n; n = n->GetNext())
        if (n->FItemId == item)
            return n;
    return nullptr;
}

void TCustomTreeView::SetTopItem(TTreeNode* Value)
{
    if (Value && Value->FItemId && HandleAllocated())
        SendMessageW(FHandle, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(Value->FItemId));
}

void TCustomTreeView::SetImages(TCustomImageList* Value)
{
    // The free notification moves from the old list to the new one, so Notification can clear the
    // pointer when a list is freed.
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (Value)
        Value->FreeNotification(this);
    if (HandleAllocated())
        SendMessageW(FHandle, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(Value ? Value->Handle() : nullptr));
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    // When the image list in use is freed, the view drops it and detaches it from the window.
    if (Operation == opRemove && AComponent == FImages)
        SetImages(nullptr);
}

namespace {
// These flags are fixed in window styles by CreateParams, so a change recreates the window.
// DestroyWnd and CreateWnd carry nodes, expansion and selection across.
template <class T>
void SetAndRecreate(TWinControl* Control, T& Field, T Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Control->RecreateWnd();
}
} // namespace

void TCustomTreeView::SetShowLines(bool Value) { SetAndRecreate(this, FShowLines, Value); }
void TCustomTreeView::SetShowRoot(bool Value) { SetAndRecreate(this, FShowRoot, Value); }
void TCustomTreeView::SetShowButtons(bool Value) { SetAndRecreate(this, FShowButtons, Value); }
void TCustomTreeView::SetReadOnly(bool Value) { SetAndRecreate(this, FReadOnly, Value); }
void TCustomTreeView::SetHideSelection(bool Value) { SetAndRecreate(this, FHideSelection, Value); }

int TCustomTreeView::Indent()
{
    if (HandleAllocated())
        return int(SendMessageW(FHandle, TVM_GETINDENT, 0, 0));
    // 19 is reported when no indent was set and there is no window. It matches the published
    // default.
    return FIndent > 0 ? FIndent : 19;
}

void TCustomTreeView::SetIndent(int Value)
{
    // Zero or negative values are stored but not sent, so the window keeps its own indent.
    FIndent = Value;
    if (HandleAllocated() && Value > 0)
        SendMessageW(FHandle, TVM_SETINDENT, WPARAM(Value), 0);
}

bool TCustomTreeView::IsEditing()
{
    // The view counts as editing while the window has a live edit control.
    return HandleAllocated() && SendMessageW(FHandle, TVM_GETEDITCONTROL, 0, 0) != 0;
}

TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y)
{
    if (!HandleAllocated())
        return nullptr;
    TVHITTESTINFO info{};
    info.pt = {X, Y};
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(FHandle, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    // Only hits on an item's icon, label or state icon count. Indent, buttons and the space right
    // of the label return null.
    if (!item || !(info.flags & TVHT_ONITEM))
        return nullptr;
    for (TTreeNode* n = FNodes->GetFirstNode(); n; n = n->GetNext())
        if (n->FItemId == item)
            return n;
    return nullptr;
}

void TCustomTreeView::FullExpand()
{
    for (TTreeNode* n : FNodes->FRoots)
        n->Expand(true);
}

void TCustomTreeView::FullCollapse()
{
    for (TTreeNode* n : FNodes->FRoots)
        n->Collapse(true);
}

void TCustomTreeView::WndProc(TMessage& Message)
{
    // Notifications reach CNNotify and are answered there without the base WndProc.
    if (Message.Msg == CN_NOTIFY) {
        CNNotify(Message);
        return;
    }
    if (Message.Msg == WM_RBUTTONDOWN && FRightClickSelect && HandleAllocated()) {
        // The coordinates are cast to short, so points left of or above the client area keep their
        // sign. Selecting before the base handles the press lets later handlers see the new
        // selection.
        if (TTreeNode* node = GetNodeAt(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))))
            SetSelected(node);
    }
    TWinControl::WndProc(Message);
}

// (While the tree itself is freed, its own Delete is the base's: nothing.)
void TCustomTreeView::NodesDeleting(TTreeNode* Node)
{
    Delete(Node);
    // The children are walked from a copy, so a Delete that changes the list does not break the
    // loop.
    for (TTreeNode* child : std::vector<TTreeNode*>(Node->FChildren))
        NodesDeleting(child);
}

void TCustomTreeView::Delete(TTreeNode*) {}

TTreeNode* TCustomTreeView::NodeFromItem(HTREEITEM Item)
{
    // A linear scan in pre-order. A null Item returns null at once.
    for (TTreeNode* n = FNodes->GetFirstNode(); n && Item; n = n->GetNext())
        if (n->FItemId == Item)
            return n;
    return nullptr;
}

bool TCustomTreeView::CanEdit(TTreeNode* Node)
{
    bool allow = true;
    if (OnEditing)
        OnEditing(this, Node, allow);
    return allow;
}

void TCustomTreeView::Edit(const TVITEMW& Item)
{
    TTreeNode* node = NodeOf(Item);
    if (!node)
        node = NodeFromItem(Item.hItem);
    // A null pszText means the edit was cancelled, and the node keeps its text. OnEdited may
    // change the text before SetText stores it and sends it to the window.
    if (!Item.pszText || !node)
        return;
    UnicodeString text = Item.pszText;
    if (OnEdited)
        OnEdited(this, node, text);
    node->SetText(text);
}

void TCustomTreeView::CNNotify(TMessage& Message)
{
    auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
    auto* tv = reinterpret_cast<NMTREEVIEWW*>(Message.LParam);
    // Events are quiet during the view's own changes, its destruction and recreation. The window's
    // requests are then simply allowed.
    bool quiet = FQuiet || ComponentState().Contains(csDestroying) || FControlState.Contains(csRecreating);
    switch (hdr->code) {
    case NM_CUSTOMDRAW:
        Message.Result = CustomDrawNotify(*reinterpret_cast<NMTVCUSTOMDRAW*>(Message.LParam));
        break;
    // A non-zero answer keeps the node as it is.
    case TVN_ITEMEXPANDINGW: {
        TTreeNode* node = NodeOf(tv->itemNew);
        // An item with no matching node is allowed.
        bool allow = quiet || !node || (tv->action & TVE_EXPAND ? CanExpand(node) : CanCollapse(node));
        Message.Result = allow ? 0 : 1;
        break;
    }
    case TVN_SELCHANGINGW: Message.Result = quiet || CanChange(NodeOf(tv->itemNew)) ? 0 : 1; break;
    case TVN_SELCHANGEDW:
        if (!quiet)
            Change(NodeOf(tv->itemNew));
        break;
    case TVN_BEGINLABELEDITW: {
        const TVITEMW& item = reinterpret_cast<NMTVDISPINFOW*>(Message.LParam)->item;
        TTreeNode* node = NodeOf(item) ? NodeOf(item) : NodeFromItem(item.hItem);
        Message.Result = node && CanEdit(node) ? 0 : 1;
        break;
    }
    case TVN_ENDLABELEDITW:
        Edit(reinterpret_cast<NMTVDISPINFOW*>(Message.LParam)->item);
        // Returning 0 keeps the window from applying the typed text itself. Edit has already set
        // the node's text, which OnEdited may have changed.
        Message.Result = 0;
        break;
    // The images only: the texts are the window's own.  The two forms carry
    // the image fields in the same places.
    case TVN_GETDISPINFOW: case TVN_GETDISPINFOA:
        GetDispInfo(reinterpret_cast<NMTVDISPINFOW*>(Message.LParam)->item);
        break;
    default: DefaultHandler(Message); break;
    }
}

void TCustomTreeView::GetDispInfo(TVITEMW& Item)
{
    TTreeNode* node = NodeOf(Item);
    if (!node)
        node = NodeFromItem(Item.hItem);
    if (!node)
        return;
    // Each handler may destroy the view, so life.Alive() is checked after each one, and the method
    // returns before reading the node again.
    TLifeWatch life(this);
    if (Item.mask & TVIF_IMAGE) {
        GetImageIndex(node);
        if (!life.Alive())
            return;
        Item.iImage = node->FImageIndex;
    }
    if (Item.mask & TVIF_SELECTEDIMAGE) {
        GetSelectedIndex(node);
        if (!life.Alive())
            return;
        Item.iSelectedImage = node->FSelectedIndex;
    }
}

void TCustomTreeView::GetImageIndex(TTreeNode* Node)
{
    if (OnGetImageIndex)
        OnGetImageIndex(this, Node);
}

void TCustomTreeView::GetSelectedIndex(TTreeNode* Node)
{
    if (OnGetSelectedIndex)
        OnGetSelectedIndex(this, Node);
}

bool TCustomTreeView::CanExpand(TTreeNode* Node)
{
    bool allow = true;
    if (OnExpanding)
        OnExpanding(this, Node, allow);
    return allow;
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node)
{
    bool allow = true;
    if (OnCollapsing)
        OnCollapsing(this, Node, allow);
    return allow;
}

bool TCustomTreeView::CanChange(TTreeNode* Node)
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, Node, allow);
    return allow;
}

void TCustomTreeView::Change(TTreeNode* Node)
{
    if (OnChange)
        OnChange(this, Node);
}

// The whole control's stages go to CustomDraw on a canvas over the stage's
// device context; the items are left to the window.
LRESULT TCustomTreeView::CustomDrawNotify(NMTVCUSTOMDRAW& Draw)
{
    NMCUSTOMDRAW& cd = Draw.nmcd;
    // Without a handler, every stage is drawn by the window alone. Item stages also fall through
    // to the default.
    if (!OnAdvancedCustomDraw)
        return CDRF_DODEFAULT;
    TCustomDrawStage stage;
    switch (cd.dwDrawStage) {
    case CDDS_PREPAINT: stage = cdPrePaint; break;
    case CDDS_POSTPAINT: stage = cdPostPaint; break;
    case CDDS_PREERASE: stage = cdPreErase; break;
    case CDDS_POSTERASE: stage = cdPostErase; break;
    default: return CDRF_DODEFAULT;
    }
    bool defaultDraw;
    {
        // The canvas wraps this stage's device context with the control's font and brush, and is
        // released before the answer is returned.
        TCanvasPaintScope scope(FCanvas, cd.hdc);
        FCanvas->Font()->Assign(Font());
        FCanvas->Brush()->Assign(Brush());
        defaultDraw = CustomDraw(cd.rc, stage);
    }
    if (!defaultDraw)
        return CDRF_SKIPDEFAULT;
    // After a default prepaint, the window is asked to send CDDS_POSTPAINT as well. A handler that
    // answers false at prepaint skips the window's painting and gets no post-paint.
    return stage == cdPrePaint ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
}

bool TCustomTreeView::CustomDraw(const TRect& ARect, TCustomDrawStage Stage)
{
    bool defaultDraw = true;
    if (OnAdvancedCustomDraw)
        OnAdvancedCustomDraw(this, ARect, Stage, defaultDraw);
    return defaultDraw;
}

// ---------------------------------------------------------------------------
// Published properties

KV_BEGIN_PUBLISHED(TCustomTreeView, TWinControl)
    B.Bool(L"HideSelection", &C::HideSelection, &C::SetHideSelection, true);
    // Each entry binds a name to its getter and setter. A trailing value is the default, such as
    // 19 for Indent.
    B.Ref(L"Images", &C::Images, &C::SetImages);
    B.Int(L"Indent", &C::Indent, &C::SetIndent, 19);
    B.Bool(L"ReadOnly", &C::ReadOnly, &C::SetReadOnly, false);
    B.Bool(L"ShowButtons", &C::ShowButtons, &C::SetShowButtons, true);
    B.Bool(L"ShowLines", &C::ShowLines, &C::SetShowLines, true);
    B.Bool(L"ShowRoot", &C::ShowRoot, &C::SetShowRoot, true);
    B.Event(L"OnAdvancedCustomDraw", &C::OnAdvancedCustomDraw);
    B.Event(L"OnChange", &C::OnChange);
    B.Event(L"OnChanging", &C::OnChanging);
    B.Event(L"OnCollapsing", &C::OnCollapsing);
    B.Event(L"OnExpanding", &C::OnExpanding);
    B.Event(L"OnGetImageIndex", &C::OnGetImageIndex);
    B.Event(L"OnGetSelectedIndex", &C::OnGetSelectedIndex);
    B.Event(L"OnEditing", &C::OnEditing);
    B.Event(L"OnEdited", &C::OnEdited);
    B.Bool(L"RightClickSelect", &C::RightClickSelect, &C::SetRightClickSelect, false);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TTreeView, TCustomTreeView)
    static_assert(sizeof(C) > 0); // all inherited
KV_END_PUBLISHED
