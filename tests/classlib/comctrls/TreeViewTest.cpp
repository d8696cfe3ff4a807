// The tree view over its "SysTreeView32" window: the node tree, expansion
// and selection with their events, colours and custom drawing.
#include <gtest/gtest.h>

#include <vector>

#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/Forms.h"

namespace {

// An owned, unparented 400x300 form that each tree test builds its tree on.
TOwned<TForm> NewForm()
{
    TOwned<TForm> f(TForm::CreateNew(nullptr));
    f->SetBounds(0, 0, 400, 300);
    return f;
}

// The window's tree as text: "a(b c(d)) e", children in brackets.
UnicodeString WindowTree(HWND Wnd, HTREEITEM First)
{
    // Walks the siblings from First with TVGN_NEXT and reads each label into a 64-character
    // buffer. It then recurses into the first child found with TVGN_CHILD. A null First gives an
    // empty string. Spaces go only between siblings: root a with children b and c, c holding d,
    // then root e gives "a(b c(d)) e".
    UnicodeString s;
    for (HTREEITEM item = First; item;
         item = reinterpret_cast<HTREEITEM>(SendMessageW(Wnd, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        wchar_t buffer[64] = {};
        TVITEMW tv{};
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = item;
        tv.pszText = buffer;
        tv.cchTextMax = 64;
        SendMessageW(Wnd, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
        if (!s.empty())
            s += L" ";
        s += buffer;
        auto child = reinterpret_cast<HTREEITEM>(SendMessageW(Wnd, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
        if (child)
            s += L"(" + WindowTree(Wnd, child) + L")";
    }
    return s;
}

UnicodeString WindowTree(HWND Wnd)
{
    // Starts at the window's first root item, so an empty tree gives "".
    return WindowTree(Wnd, reinterpret_cast<HTREEITEM>(SendMessageW(Wnd, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
}

// Expanding and Changing log the node and answer with Allow, so one flag refuses both. Change logs
// only after a change is accepted.
struct TTreeEvents : TObject {
    std::vector<UnicodeString> Log;
    bool Allow = true;
    void Expanding(TObject*, TTreeNode* Node, bool& AllowExpansion)
    {
        Log.push_back(L"expanding " + Node->Text());
        AllowExpansion = Allow;
    }
    void Changing(TObject*, TTreeNode* Node, bool& AllowChange)
    {
        Log.push_back(L"changing " + Node->Text());
        AllowChange = Allow;
    }
    void Change(TObject*, TTreeNode* Node) { Log.push_back(L"change " + Node->Text()); }
    void Draw(TCustomTreeView* Sender, const TRect& R, TCustomDrawStage Stage, bool& DefaultDraw)
    {
        // Only at the pre-paint stage does it fill the whole rectangle blue. It also clears
        // DefaultDraw so the window draws nothing over the fill.
        if (Stage != cdPrePaint)
            return;
        Sender->Canvas()->Brush()->SetColor(clBlue);
        Sender->Canvas()->FillRect(R);
        DefaultDraw = false;
    }
};

} // namespace

TEST(TreeView, NodesBuiltBeforeAndAfterTheWindowAreTheWindowsItems)
{
    TOwned<TForm> form = NewForm();
    auto* tv = New<TTreeView>(form.get());
    tv->SetParent(form.get());
    TTreeNodes* nodes = tv->Items();
    // Before the window.
    TTreeNode* a = nodes->Add(nullptr, L"a");
    TTreeNode* c = nodes->AddChild(a, L"c");
    // AddChildFirst puts b ahead of c. Add(a, "e") makes e a sibling of a at the end, not a child
    // of a.
    nodes->AddChildFirst(a, L"b");
    TTreeNode* e = nodes->Add(a, L"e");
    HWND wnd = tv->Handle();
    EXPECT_EQ(WindowTree(wnd), L"a(b c) e");
    // After it.
    nodes->AddChild(c, L"d");
    // Insert places x just before e.
    nodes->Insert(e, L"x");
    EXPECT_EQ(WindowTree(wnd), L"a(b c(d)) x e");
    EXPECT_EQ(nodes->Count(), 6);
    // Item and AbsoluteIndex count in tree order a, b, c, d, x, e, so d is 3 and c is 2.
    EXPECT_EQ(nodes->Item(3)->Text(), L"d");
    EXPECT_EQ(c->AbsoluteIndex(), 2);
    EXPECT_EQ(c->Level(), 1);
    EXPECT_TRUE(c->HasChildren());

    // A deleted subtree leaves the window; the parent keeps no button.
    c->Delete();
    EXPECT_EQ(WindowTree(wnd), L"a(b) x e");
    EXPECT_EQ(nodes->Count(), 4);
    a->getFirstChild()->Delete();
    EXPECT_FALSE(a->HasChildren());
    // Only a, x and e remain, so index 9 is out of range.
    EXPECT_THROW(nodes->Item(9), EListError);
    nodes->Clear();
    EXPECT_EQ(WindowTree(wnd), L"");
    EXPECT_EQ(nodes->GetFirstNode(), nullptr);
}

TEST(TreeView, ExpansionAndSelectionSurviveANewWindow)
{
    TOwned<TForm> form = NewForm();
    auto* tv = New<TTreeView>(form.get());
    tv->SetParent(form.get());
    TTreeNode* a = tv->Items()->Add(nullptr, L"a");
    TTreeNode* b = tv->Items()->AddChild(a, L"b");
    tv->Items()->AddChild(b, L"c");
    HWND wnd = tv->Handle();
    // Expand(false) opens a only, so b stays closed in the new window too.
    a->Expand(false);
    tv->SetSelected(b);
    EXPECT_TRUE(a->Expanded());
    EXPECT_FALSE(b->Expanded());

    // Changing ShowLines recreates the window. The nodes, their open state and the selection must
    // be copied into the new window.
    tv->SetShowLines(false);
    HWND again = tv->Handle();
    EXPECT_NE(again, wnd);
    EXPECT_EQ(WindowTree(again), L"a(b(c))");
    EXPECT_TRUE(a->Expanded());
    EXPECT_FALSE(b->Expanded());
    EXPECT_EQ(tv->Selected(), b);
    // A non-empty rectangle shows b is visible in the new window, because its parent stayed open.
    EXPECT_NE(b->DisplayRect(true), TRect());
}

TEST(TreeView, ExpandingAndSelectingAskTheControlFirst)
{
    TOwned<TForm> form = NewForm();
    form->Show();
    TTreeEvents events;
    auto* tv = New<TTreeView>(form.get());
    tv->SetParent(form.get());
    tv->SetBounds(10, 10, 200, 200);
    tv->OnExpanding = Bind(&events, &TTreeEvents::Expanding);
    tv->OnChanging = Bind(&events, &TTreeEvents::Changing);
    tv->OnChange = Bind(&events, &TTreeEvents::Change);
    TTreeNode* a = tv->Items()->Add(nullptr, L"a");
    tv->Items()->AddChild(a, L"b");
    TTreeNode* c = tv->Items()->Add(nullptr, L"c");

    // Refused, nothing changes.
    events.Allow = false;
    a->Expand(false);
    tv->SetSelected(c);
    EXPECT_FALSE(a->Expanded());
    EXPECT_NE(tv->Selected(), c);
    EXPECT_EQ(events.Log, (std::vector<UnicodeString>{L"expanding a", L"changing c"}));

    events.Log.clear();
    events.Allow = true;
    tv->SetSelected(a);
    // The user opens the selected node from the keyboard.
    SendMessageW(tv->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_TRUE(a->Expanded());
    EXPECT_EQ(events.Log, (std::vector<UnicodeString>{L"changing a", L"change a", L"expanding a"}));
}

TEST(TreeView, ColoursReachTheWindowAndCustomDrawCanPaintTheWhole)
{
    TOwned<TForm> form = NewForm();
    auto* tv = New<TTreeView>(form.get());
    tv->SetParent(form.get());
    tv->SetBounds(0, 0, 120, 100);
    tv->Items()->Add(nullptr, L"node");
    // The window reports the same numbers that were set as TColor values.
    tv->SetColor(TColor(0x102030));
    tv->Font()->SetColor(TColor(0x405060));
    HWND wnd = tv->Handle();
    EXPECT_EQ(SendMessageW(wnd, TVM_GETBKCOLOR, 0, 0), 0x102030);
    EXPECT_EQ(SendMessageW(wnd, TVM_GETTEXTCOLOR, 0, 0), 0x405060);

    TTreeEvents events;
    tv->OnAdvancedCustomDraw = Bind(&events, &TTreeEvents::Draw);
    // A 24-bit bitmap the size of the control receives WM_PRINTCLIENT. The pixel at (60, 80) lies
    // below the single node's row, so blue there shows the handler filled the whole client area
    // and not just the item.
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(120, 100);
    HDC dc = bmp.Canvas()->Handle();
    SendMessageW(wnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    EXPECT_EQ(GetPixel(dc, 60, 80), RGB(0, 0, 255));
}

namespace {
// A tree that records the nodes it is told are going.
class TRecordingTree : public TTreeView {
public:
    using TTreeView::TTreeView;
    // Texts of the nodes passed to Delete, in the order they were passed.
    std::vector<UnicodeString> Deleted;

protected:
    void Delete(TTreeNode* Node) override { Deleted.push_back(Node->Text()); }
};

// Editing answers with Allow. Edited wraps the text in brackets, so the node's new text shows it
// went through OnEdited.
struct TEditEvents : TObject {
    bool Allow = true;
    void Editing(TObject*, TTreeNode*, bool& AllowEdit) { AllowEdit = Allow; }
    void Edited(TObject*, TTreeNode*, UnicodeString& S) { S = L"[" + S + L"]"; }
};
} // namespace

TEST(TreeView, NodesGoingAreToldEditsPassTheControlAndARightClickSelects)
{
    TOwned<TForm> form = NewForm();
    form->Show();
    auto* tv = New<TRecordingTree>(form.get());
    tv->SetParent(form.get());
    tv->SetBounds(10, 10, 200, 200);
    TTreeNode* a = tv->Items()->Add(nullptr, L"a");
    tv->Items()->AddChild(a, L"b");
    TTreeNode* c = tv->Items()->Add(nullptr, L"c");
    tv->Items()->Add(nullptr, L"d");
    // Deleting a reports a first and then its child b.
    tv->Items()->Delete(a);
    EXPECT_EQ(tv->Deleted, (std::vector<UnicodeString>{L"a", L"b"}));
    tv->Deleted.clear();

    // Editing is asked first, and its end reaches the node through OnEdited.
    TEditEvents events;
    tv->OnEditing = Bind(&events, &TEditEvents::Editing);
    tv->OnEdited = Bind(&events, &TEditEvents::Edited);
    events.Allow = false;
    // OnEditing refuses, so no edit box opens and the result is 0.
    EXPECT_EQ(SendMessageW(tv->Handle(), TVM_EDITLABELW, 0, LPARAM(c->ItemId())), 0);
    NMTVDISPINFOW end{};
    end.hdr.hwndFrom = tv->Handle();
    end.hdr.code = TVN_ENDLABELEDITW;
    end.item.hItem = c->ItemId();
    end.item.lParam = LPARAM(c);
    wchar_t text[] = L"새 이름";
    end.item.pszText = text;
    // Even after the refusal, an end notification carrying text still reaches the node through
    // OnEdited, which adds the brackets.
    tv->Perform(CN_NOTIFY, 0, LPARAM(&end));
    EXPECT_EQ(c->Text(), L"[새 이름]");
    end.item.pszText = nullptr;  // cancelled
    tv->Perform(CN_NOTIFY, 0, LPARAM(&end));
    // The cancelled end leaves the text as it was.
    EXPECT_EQ(c->Text(), L"[새 이름]");

    // A right click selects the node under it first (the up lets the
    // window's own tracking end at once).
    tv->SetRightClickSelect(true);
    // Clearing the selection first means only the click can select c.
    tv->SetSelected(nullptr);
    const TRect r = c->DisplayRect(true);
    const LPARAM at = MAKELPARAM(r.left + 2, r.top + 2);
    // The up message is posted rather than sent, so it already waits in the queue when the down is
    // handled.
    PostMessageW(tv->Handle(), WM_RBUTTONUP, 0, at);
    SendMessageW(tv->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, at);
    EXPECT_EQ(tv->Selected(), c);

    tv->Items()->Clear();
    // Clear reports c under its edited text, then d.
    EXPECT_EQ(tv->Deleted, (std::vector<UnicodeString>{L"[새 이름]", L"d"}));
}

namespace {
// GetImage gives 1 to a closed node and 2 to an open one. GetSelected adds 10 to the image index
// it finds, so it relies on GetImage having run first: a closed node gets 1 and 11.
struct TImageAsker : TObject {
    std::vector<UnicodeString> Log;
    void GetImage(TObject*, TTreeNode* Node)
    {
        Log.push_back(L"image " + Node->Text());
        Node->SetImageIndex(Node->Expanded() ? 2 : 1);
    }
    void GetSelected(TObject*, TTreeNode* Node)
    {
        Log.push_back(L"selected " + Node->Text());
        Node->SetSelectedIndex(Node->ImageIndex() + 10);
    }
};

// The images the window shows for a node (it asks the control for them).
std::pair<int, int> WindowImages(TTreeNode* Node)
{
    // Asks the window for the node's image and selected image. When handlers are bound, the window
    // gets these values from the control.
    TVITEMW tv{};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    tv.hItem = Node->ItemId();
    SendMessageW(Node->TreeView()->Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return {tv.iImage, tv.iSelectedImage};
}
} // namespace

TEST(TreeView, TheWindowAsksForImagesSoOnGetImageIndexCanFollowTheNode)
{
    TOwned<TForm> form(NewForm());
    auto* tv = New<TTreeView>(form.get());
    tv->SetParent(form.get());
    TTreeNode* a = tv->Items()->Add(nullptr, L"a");
    tv->Items()->AddChild(a, L"a1");
    TTreeNode* b = tv->Items()->Add(nullptr, L"b");
    b->SetImageIndex(6);
    b->SetSelectedIndex(7);
    tv->HandleNeeded();
    // Without a handler the node's own images.
    EXPECT_EQ(WindowImages(b), std::make_pair(6, 7));

    TImageAsker asker;
    tv->OnGetImageIndex = Bind(&asker, &TImageAsker::GetImage);
    tv->OnGetSelectedIndex = Bind(&asker, &TImageAsker::GetSelected);
    EXPECT_EQ(WindowImages(a), std::make_pair(1, 11));
    EXPECT_EQ(asker.Log, (std::vector<UnicodeString>{L"image a", L"selected a"}));
    a->Expand(false);
    // The window asks again after expansion, so an open node gets 2 and 2 + 10.
    EXPECT_EQ(WindowImages(a), std::make_pair(2, 12)) << "asked again: an open node";
    // A new window asks the same way.
    tv->RecreateWnd();
    // After recreation the first node is a again, still open, so the handlers give 2 and 12.
    EXPECT_EQ(WindowImages(tv->Items()->GetFirstNode()), std::make_pair(2, 12));
}

TEST(TreeView, ANodesOverlayReachesTheWindowAndANewOne)
{
    TOwned<TForm> form(NewForm());
    auto* tv = New<TTreeView>(form.get());
    tv->SetParent(form.get());
    TTreeNode* a = tv->Items()->Add(nullptr, L"a");
    TTreeNode* b = tv->Items()->Add(nullptr, L"b");
    // The window stores overlays one-based: index 0 shows as overlay 1 and index 2 as overlay 3.
    a->SetOverlayIndex(0);  // before the window
    tv->HandleNeeded();
    b->SetOverlayIndex(2);  // with it
    auto overlay = [&](TTreeNode* Node) {
        TVITEMW item{};
        item.mask = TVIF_STATE | TVIF_HANDLE;
        item.hItem = Node->ItemId();
        item.stateMask = TVIS_OVERLAYMASK;
        SendMessageW(tv->Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return item.state & TVIS_OVERLAYMASK;
    };
    EXPECT_EQ(overlay(a), UINT(INDEXTOOVERLAYMASK(1)));
    EXPECT_EQ(overlay(b), UINT(INDEXTOOVERLAYMASK(3)));
    tv->RecreateWnd();
    EXPECT_EQ(overlay(tv->Items()->GetFirstNode()), UINT(INDEXTOOVERLAYMASK(1)));
    // b is looked up again through the first node's next sibling.
    b = tv->Items()->GetFirstNode()->getNextSibling();
    // -1 clears the overlay bits, so the window reports 0.
    b->SetOverlayIndex(-1);
    EXPECT_EQ(overlay(b), 0u);
}
