// The shell views on Wine's shell and the built-in skin, in a folder tree
// the test makes: the tree and the combo box list it with the system's
// icons, the list view shows it in virtual mode with its detail columns,
// folders first; linked views follow one another; files made, renamed and
// deleted reach the views through the change notifier; the commands give
// back what they change; teardown leaves nothing.  The views together are
// photographed into build/artifacts/shell-views.png.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "FakeShellFolder.h"
#include "classlib/controls/ImgList.h"
#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/streaming/FormReader.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/editors/kvShellCtrls.h"
#include "support/ControlsFixture.h"
#include "support/HeapWatch.h"
#include "support/KernelHandleCount.h"
#include "support/PumpMessages.h"
#include "support/ResourceCount.h"
#include "support/TempDir.h"

using namespace ctltest;

namespace {

void MakeFile(const std::wstring& Path)
{
    HANDLE h = ::CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(h, "12345", 5, &written, nullptr);
    ::CloseHandle(h);
}

UnicodeString ListText(TWinControl* List, int Item, int SubItem)
{
    wchar_t buffer[260] = {};
    LVITEMW lv{};
    lv.iSubItem = SubItem;
    lv.pszText = buffer;
    lv.cchTextMax = 260;
    ::SendMessageW(List->Handle(), LVM_GETITEMTEXTW, WPARAM(Item), reinterpret_cast<LPARAM>(&lv));
    return buffer;
}

std::vector<UnicodeString> ListNames(TkvCustomShellListView* List)
{
    std::vector<UnicodeString> names;
    const int n = int(::SendMessageW(List->Handle(), LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        names.push_back(ListText(List, i, 0));
    return names;
}

std::vector<UnicodeString> ChildTexts(TTreeNode* Node)
{
    std::vector<UnicodeString> texts;
    for (int i = 0; Node && i < Node->Count(); ++i)
        texts.push_back(Node->Item(i)->Text());
    return texts;
}

TTreeNode* ChildNamed(TTreeNode* Node, const UnicodeString& Text)
{
    for (int i = 0; Node && i < Node->Count(); ++i)
        if (Node->Item(i)->Text() == Text)
            return Node->Item(i);
    return nullptr;
}

// What the views asked the shell to execute (nothing is started).
struct TExecuted {
    static inline std::vector<std::pair<UnicodeString, int>> Calls;
    static bool Record(SHELLEXECUTEINFOW& Info)
    {
        Calls.emplace_back(Info.lpFile ? Info.lpFile : L"(item list)", Info.nShow);
        return true;
    }
};

// Chooses the context menu's command whose verb is Wanted.
struct TChooseVerb {
    static inline UnicodeString Wanted;
    static inline std::vector<UnicodeString> Offered;
    static UINT Choose(HMENU Menu, IContextMenu* Shell, HWND, POINT)
    {
        UINT chosen = 0;
        for (int i = 0; i < ::GetMenuItemCount(Menu); ++i) {
            const UINT id = ::GetMenuItemID(Menu, i);
            const UnicodeString verb = ContextMenuVerb(Shell, id);
            if (verb.empty())
                continue;
            Offered.push_back(verb);
            if (SameText(verb, Wanted) && !chosen)
                chosen = id;
        }
        return chosen;
    }
};

// An OnAddFolder that fails on the item numbered FailAt (from 1).
struct TFailingAdd : TObject {
    int FailAt = 0;
    int Asked = 0;
    void Add(TObject*, TkvShellFolder*, bool&)
    {
        if (++Asked == FailAt)
            throw Exception(L"add failed");
    }
};

// An OnAddFolder that records each offer and turns some decisions round.
struct TTakeBack : TObject {
    std::map<UnicodeString, bool> Offered;  // name: the mask's decision
    std::set<UnicodeString> Flip;
    void Add(TObject*, TkvShellFolder* Folder, bool& CanAdd)
    {
        const UnicodeString name = Folder->DisplayName(TkvShowExtension::seShow);
        Offered[name] = CanAdd;
        if (Flip.count(name))
            CanAdd = !CanAdd;
    }
};

// A form whose handlers a resource binds to the views.
class TShellForm : public TForm {
    KV_CLASS(TShellForm)
    KV_PUBLISHED
public:
    explicit TShellForm(TComponent* AOwner) : TForm(AOwner, 0) {}
    std::vector<UnicodeString> Asked;
    void TreeGetImageIndex(TObject*, TTreeNode* Node)
    {
        Asked.push_back(L"image " + Node->Text());
        Node->SetImageIndex(0);
    }
    void TreeGetSelectedIndex(TObject*, TTreeNode* Node) { Asked.push_back(L"selected " + Node->Text()); }
};

KV_BEGIN_PUBLISHED(TShellForm, TForm)
    B.Method(L"TreeGetImageIndex", &C::TreeGetImageIndex);
    B.Method(L"TreeGetSelectedIndex", &C::TreeGetSelectedIndex);
KV_END_PUBLISHED

// A folder tree of its own: two folders (one with a subfolder and a file),
// four files of which one has an upper-case extension.
class ShellViews : public ControlsTest {
protected:
    TTempDir Dir;
    TkvShellExecuteFunc OldExecute = nullptr;

    void SetUp() override
    {
        ControlsTest::SetUp();
        OldExecute = SetShellExecuteFunc(&TExecuted::Record);
        TExecuted::Calls.clear();
        Form->SetBounds(0, 0, 640, 480);
        Form->Show();
        ::CreateDirectoryW(Dir.File(L"가 폴더").c_str(), nullptr);
        ::CreateDirectoryW(Dir.File(L"가 폴더\\안쪽").c_str(), nullptr);
        MakeFile(Dir.File(L"가 폴더\\inner.txt"));
        ::CreateDirectoryW(Dir.File(L"Beta").c_str(), nullptr);
        MakeFile(Dir.File(L"c.txt"));
        MakeFile(Dir.File(L"B.DOC"));
        MakeFile(Dir.File(L"z.bmp"));
        MakeFile(Dir.File(L"문서.txt"));
    }
    void TearDown() override
    {
        SetShellExecuteFunc(OldExecute);
        ControlsTest::TearDown();
    }
    template <class T>
    T* Place(const TRect& R, const UnicodeString& Root)
    {
        auto* v = New<T>(Form.get());
        v->SetParent(Form.get());
        v->SetBounds(R.left, R.top, R.Width(), R.Height());
        v->SetRoot(Root);
        v->HandleNeeded();
        return v;
    }
    UnicodeString Leaf() const { return ExtractFileName(Dir.Path()); }
};

} // namespace

TEST_F(ShellViews, TheTreeListsTheFoldersWithTheSystemsIcons)
{
    auto* tree = Place<TsShellTreeView>(TRect(0, 0, 200, 300), Dir.Path());
    TTreeNode* root = tree->Items()->GetFirstNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Text(), Leaf());
    EXPECT_TRUE(root->Expanded());
    EXPECT_EQ(tree->Selected(), root);
    EXPECT_EQ(tree->Path(), Dir.Path());
    // Folders only (the default), in the shell's order.
    EXPECT_EQ(ChildTexts(root), (std::vector<UnicodeString>{L"Beta", L"가 폴더"}));
    for (TTreeNode* n : {root, root->Item(0), root->Item(1)}) {
        EXPECT_GE(n->ImageIndex(), 0) << n->Text();
        EXPECT_EQ(n->ImageIndex(), tree->FolderOf(n)->ImageIndex(false)) << n->Text();
        EXPECT_GE(n->SelectedIndex(), 0) << n->Text();
    }
    EXPECT_EQ(::SendMessageW(tree->Handle(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0),
              reinterpret_cast<LRESULT>(SystemImageList(false)));

    // A folder opens on demand; an empty one loses its button.
    TTreeNode* ga = root->Item(1);
    EXPECT_TRUE(ga->HasChildren());
    EXPECT_EQ(ga->Count(), 0);
    ga->Expand(false);
    EXPECT_EQ(ChildTexts(ga), (std::vector<UnicodeString>{L"안쪽"}));
    EXPECT_EQ(tree->FolderOf(ga->Item(0))->Level(), tree->FolderOf(ga)->Level() + 1);
    TTreeNode* beta = root->Item(0);
    beta->Expand(false);
    EXPECT_FALSE(beta->HasChildren());

    // A path selects its node, opening the way there.
    tree->SetPath(Dir.File(L"가 폴더\\안쪽"));
    ASSERT_NE(tree->Selected(), nullptr);
    EXPECT_EQ(tree->Selected()->Text(), L"안쪽");
    EXPECT_EQ(tree->Path(), Dir.File(L"가 폴더\\안쪽"));

    // A root that does not exist: the old tree stays, the error is raised.
    try {
        tree->SetRoot(Dir.File(L"없는 폴더"));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"Error Setting Path");
    }
    EXPECT_EQ(tree->Root(), Dir.Path());
    ASSERT_NE(tree->Items()->GetFirstNode(), nullptr);
    EXPECT_EQ(tree->Items()->GetFirstNode()->Text(), Leaf());
    EXPECT_THROW(tree->SetPath(Dir.File(L"없는 폴더\\또")), Exception);

    // With files too, a folder with only a file still has a button.
    tree->SetObjectTypes({TkvShellObjectType::otFolders, TkvShellObjectType::otNonFolders});
    root = tree->Items()->GetFirstNode();
    EXPECT_EQ(ChildTexts(root).size(), 6u);
    TTreeNode* file = ChildNamed(root, L"c.txt");
    ASSERT_NE(file, nullptr);
    // Expanding a file opens it, shown (not hidden).
    file->SetHasChildren(true);
    file->Expand(false);
    ASSERT_EQ(TExecuted::Calls.size(), 1u);
    EXPECT_EQ(TExecuted::Calls[0].first, Dir.File(L"c.txt"));
    EXPECT_EQ(TExecuted::Calls[0].second, SW_SHOW);
}

TEST_F(ShellViews, RefreshBuildsTheNodeAnewWithWhatWasExpandedExpanded)
{
    ::CreateDirectoryW(Dir.File(L"Beta\\속").c_str(), nullptr);
    auto* tree = Place<TsShellTreeView>(TRect(0, 0, 200, 300), Dir.Path());
    TTreeNode* root = tree->Items()->GetFirstNode();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(ChildNamed(root, L"가 폴더"), nullptr);
    ChildNamed(root, L"가 폴더")->Expand(false);
    TTreeNode* beta = ChildNamed(root, L"Beta");
    ASSERT_NE(beta, nullptr);
    beta->Expand(false);
    beta->Collapse(false);  // listed, but closed again
    ::CreateDirectoryW(Dir.File(L"다 폴더").c_str(), nullptr);

    tree->Refresh(root);
    root = tree->Items()->GetFirstNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree->Items()->GetFirstNode()->getNextSibling(), nullptr) << "the old node is gone";
    EXPECT_EQ(ChildTexts(root), (std::vector<UnicodeString>{L"Beta", L"가 폴더", L"다 폴더"}));
    EXPECT_TRUE(root->Expanded());
    TTreeNode* ga = ChildNamed(root, L"가 폴더");
    ASSERT_NE(ga, nullptr);
    EXPECT_TRUE(ga->Expanded());
    EXPECT_EQ(ChildTexts(ga), (std::vector<UnicodeString>{L"안쪽"}));
    EXPECT_FALSE(ChildNamed(root, L"Beta")->Expanded());
    EXPECT_EQ(tree->Selected(), root);
}

// With files in the tree, a folder shows a button when it holds anything the
// tree would list: a file counts, a hidden one only with otHidden.
TEST_F(ShellViews, WithFilesAFoldersButtonFollowsWhatItHolds)
{
    ::CreateDirectoryW(Dir.File(L"파일만").c_str(), nullptr);
    MakeFile(Dir.File(L"파일만\\a.txt"));
    ::CreateDirectoryW(Dir.File(L"숨김만").c_str(), nullptr);
    MakeFile(Dir.File(L"숨김만\\.숨은.txt"));
    ::SetFileAttributesW(Dir.File(L"숨김만\\.숨은.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_NE(::GetFileAttributesW(Dir.File(L"숨김만\\.숨은.txt").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    auto* tree = Place<TsShellTreeView>(TRect(0, 0, 200, 300), Dir.Path());
    using OT = TkvShellObjectType;
    struct {
        TkvShellObjectTypes Types;
        bool FilesOnly, Empty, HiddenOnly;
    } rows[] = {
        {{OT::otFolders, OT::otNonFolders}, true, false, false},
        {{OT::otFolders, OT::otNonFolders, OT::otHidden}, true, false, true},
    };
    for (auto& r : rows) {
        tree->SetObjectTypes(r.Types);
        TTreeNode* root = tree->Items()->GetFirstNode();
        const bool hidden = r.Types.Contains(OT::otHidden);
        for (auto [name, want] : {std::pair(L"파일만", r.FilesOnly), std::pair(L"Beta", r.Empty),
                                  std::pair(L"숨김만", r.HiddenOnly)}) {
            TTreeNode* node = ChildNamed(root, name);
            ASSERT_NE(node, nullptr) << name;
            EXPECT_EQ(node->HasChildren(), want) << name << (hidden ? " with hidden files" : "");
        }
    }
}

// A shared folder is marked with the system list's first overlay.  Wine's
// shell calls no folder shared: the parent here is a folder of the test's
// own.
TEST_F(ShellViews, ASharedFolderGetsTheFirstOverlay)
{
    auto* tree = Place<TsShellTreeView>(TRect(0, 0, 200, 300), Dir.Path());
    tree->SetUseShellImages(false);  // the test's items have no icons
    fakeshell::TFakeShellFolder fake;
    fake.Bound = &fake;
    fake.Shared = {L"공유"};
    PItemIDList top = fakeshell::MakeItem(L"가짜");
    TTreeNode* parent = tree->Items()->AddChildObject(nullptr, L"가짜", new TkvShellFolder(nullptr, top, &fake));
    DisposePIDL(top);
    auto overlayState = [&](TTreeNode* Node) {
        TVITEMW item{};
        item.mask = TVIF_STATE | TVIF_HANDLE;
        item.hItem = Node->ItemId();
        item.stateMask = TVIS_OVERLAYMASK;
        ::SendMessageW(tree->Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return item.state & TVIS_OVERLAYMASK;
    };
    for (const wchar_t* name : {L"공유", L"보통"}) {
        PItemIDList id = fakeshell::MakeItem(name);
        TTreeNode* node = tree->Items()->AddChild(parent, UnicodeString());
        tree->InitNode(node, id, parent);
        DisposePIDL(id);
        const bool shared = UnicodeString(name) == L"공유";
        EXPECT_EQ(node->Text(), name);
        EXPECT_EQ(node->OverlayIndex(), shared ? 0 : -1) << node->Text();
        EXPECT_EQ(overlayState(node), shared ? UINT(INDEXTOOVERLAYMASK(1)) : 0u) << node->Text();
    }
    parent->Delete();
    EXPECT_EQ(fake.Refs, 1) << "the nodes' folders let go of the test's folder";
}

TEST_F(ShellViews, FromAFormResourceTheTreeAsksItsImageEventsOnlyWithImages)
{
    RegisterImgListClasses();
    TOwned<TShellForm> f(New<TShellForm>(nullptr));
    f->SetBounds(0, 0, 500, 300);
    ReadComponentFromText(L"object F: TShellForm\n"
                          L"  object Tree: TsShellTreeView\n"
                          L"    Width = 200\n"
                          L"    Height = 250\n"
                          L"    Root = '" + Dir.Path() + L"'\n"
                          L"    OnGetImageIndex = TreeGetImageIndex\n"
                          L"    OnGetSelectedIndex = TreeGetSelectedIndex\n"
                          L"  end\n"
                          L"  object List: TsShellListView\n"
                          L"    Left = 210\n"
                          L"    Width = 250\n"
                          L"    Height = 250\n"
                          L"    Root = '" + Dir.Path() + L"'\n"
                          L"    IconOptions.Arrangement = iaLeft\n"
                          L"    IconOptions.WrapText = False\n"
                          L"  end\n"
                          L"  object Icons: TImageList\n"
                          L"  end\n"
                          L"end",
                          f.get());
    auto* tree = dynamic_cast<TsShellTreeView*>(f->FindComponent(L"Tree"));
    auto* list = dynamic_cast<TsShellListView*>(f->FindComponent(L"List"));
    ASSERT_TRUE(tree && list);
    tree->HandleNeeded();
    list->HandleNeeded();
    const DWORD style = DWORD(::GetWindowLongW(list->Handle(), GWL_STYLE));
    EXPECT_EQ(style & (LVS_ALIGNLEFT | LVS_NOLABELWRAP), DWORD(LVS_ALIGNLEFT | LVS_NOLABELWRAP));

    TTreeNode* root = tree->Items()->GetFirstNode();
    ASSERT_NE(root, nullptr);
    TVITEMW item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    item.hItem = root->ItemId();
    ::SendMessageW(tree->Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // The shell's icons: the events are not asked.
    EXPECT_EQ(item.iImage, tree->FolderOf(root)->ImageIndex(false));
    EXPECT_TRUE(f->Asked.empty());
    // With images of the program's own, the events choose.
    tree->SetImages(static_cast<TImageList*>(f->FindComponent(L"Icons")));
    ::SendMessageW(tree->Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.iImage, 0);
    EXPECT_EQ(f->Asked, (std::vector<UnicodeString>{L"image " + Leaf(), L"selected " + Leaf()}));
}

TEST_F(ShellViews, TheComboListsTheRootItsChildrenAndTheChainDown)
{
    auto* combo = Place<TsShellComboBox>(TRect(0, 0, 250, 22), Dir.Path());
    auto captions = [&] {
        std::vector<UnicodeString> c;
        for (int i = 0; i < combo->ItemsEx()->Count(); ++i)
            c.push_back(IntToStr(combo->ItemsEx()->Items(i)->Indend()) + L" " + combo->ItemsEx()->Items(i)->Caption());
        return c;
    };
    EXPECT_EQ(captions(), (std::vector<UnicodeString>{L"0 " + Leaf(), L"1 Beta", L"1 가 폴더"}));
    EXPECT_EQ(combo->Items()->Count(), 3) << "the strings follow the items";
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(combo->Path(), Dir.Path() + L"\\");
    for (int i = 0; i < 3; ++i) {
        TsComboItem* item = combo->ItemsEx()->Items(i);
        EXPECT_GE(item->ImageIndex(), 0);
        EXPECT_EQ(item->ImageIndex(), combo->GetFolder(i)->ImageIndex(false));
    }
    ASSERT_NE(combo->Images(), nullptr);
    EXPECT_EQ(combo->Images()->Handle(), SystemImageList(false));

    // A path below lists the chain down to it, indented by depth.
    combo->SetPath(Dir.File(L"가 폴더\\안쪽"));
    EXPECT_EQ(captions(), (std::vector<UnicodeString>{L"0 " + Leaf(), L"1 Beta", L"1 가 폴더", L"2 안쪽"}));
    EXPECT_EQ(combo->ItemIndex(), 3);
    EXPECT_EQ(combo->Path(), Dir.File(L"가 폴더\\안쪽\\"));
    EXPECT_EQ(combo->GetFolder(99), combo->GetFolder(3)) << "past the end: the last";

    try {
        combo->SetPath(Dir.File(L"없음"));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"Error setting path: \"" + Dir.File(L"없음") + L"\"");
    }

    // An empty combo has no folder at any index.
    TOwned<TsShellComboBox> empty(New<TsShellComboBox>(nullptr));
    EXPECT_EQ(empty->GetFolder(0), nullptr);
    EXPECT_EQ(empty->GetFolder(-1), nullptr);
    EXPECT_EQ(combo->GetFolder(-1), nullptr);
}

// On the desktop, its default root, the combo lists the drives below the
// computer's item, one step further in; "." is the program's own folder.
TEST_F(ShellViews, TheComboOnTheDesktopListsTheDrivesBelowTheComputer)
{
    auto* combo = Place<TsShellComboBox>(TRect(0, 0, 250, 22), L"rfDesktop");
    LPITEMIDLIST drives = nullptr;
    ASSERT_EQ(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives), S_OK);
    const int computer = combo->IndexFromID(reinterpret_cast<PCItemIDList>(drives));
    ::CoTaskMemFree(drives);
    ASSERT_GT(computer, 0);
    const int indent = combo->ItemsEx()->Items(computer)->Indend();
    EXPECT_EQ(indent, 1);
    std::vector<UnicodeString> below;
    for (int i = computer + 1; i < combo->ItemsEx()->Count() && combo->ItemsEx()->Items(i)->Indend() > indent; ++i) {
        EXPECT_EQ(combo->ItemsEx()->Items(i)->Indend(), indent + 1);
        below.push_back(combo->GetFolder(i)->PathName());
    }
    EXPECT_TRUE(std::find(below.begin(), below.end(), L"C:\\") != below.end())
        << below.size() << " items below the computer";

    // "." is not the process's current folder.
    const UnicodeString current = GetCurrentDir();
    SetCurrentDir(Dir.Path());
    combo->SetPath(L".");
    SetCurrentDir(current);
    EXPECT_EQ(combo->Path(), GetAppPath());
}

// OnGetImageIndex chooses the pictures of the folders listed below one (the
// root's stays the shell's), and is asked only while the combo shows
// pictures.
TEST_F(ShellViews, TheCombosImageHandlerChoosesTheChildrensPictures)
{
    struct TPictures : TObject {
        std::vector<int> Asked;
        void Get(TObject*, int Index, int& ImageIndex)
        {
            Asked.push_back(Index);
            ImageIndex = 40 + Index;
        }
    } pictures;
    auto* combo = Place<TsShellComboBox>(TRect(0, 0, 250, 22), Dir.Path());
    combo->OnGetImageIndex = Bind(&pictures, &TPictures::Get);
    combo->SetObjectTypes({TkvShellObjectType::otFolders});  // listed anew
    EXPECT_EQ(pictures.Asked, (std::vector<int>{1, 2}));
    ASSERT_EQ(combo->ItemsEx()->Count(), 3);
    EXPECT_EQ(combo->ItemsEx()->Items(0)->ImageIndex(), combo->GetFolder(0)->ImageIndex(false));
    EXPECT_EQ(combo->ItemsEx()->Items(1)->ImageIndex(), 41);
    EXPECT_EQ(combo->ItemsEx()->Items(2)->ImageIndex(), 42);

    pictures.Asked.clear();
    combo->SetUseShellImages(false);
    combo->SetObjectTypes({TkvShellObjectType::otFolders});
    EXPECT_TRUE(pictures.Asked.empty());
    EXPECT_EQ(combo->ItemsEx()->Items(1)->ImageIndex(), -1);
    combo->OnGetImageIndex = {};
}

// The combo draws its items' pictures itself, from Images: the system's
// small icons come as one image list object over the system's list, shared
// by every shell combo; a list of the user's own is kept either way.
TEST_F(ShellViews, TheCombosPicturesComeFromTheSharedSystemListOrTheUsersOwn)
{
    auto* combo = Place<TsShellComboBox>(TRect(0, 0, 250, 22), Dir.Path());
    auto* other = Place<TsShellComboBox>(TRect(0, 30, 250, 22), Dir.Path());
    ASSERT_NE(combo->Images(), nullptr);
    EXPECT_EQ(combo->Images()->Handle(), SystemImageList(false));
    EXPECT_EQ(other->Images(), combo->Images()) << "one object for every combo";

    combo->SetUseShellImages(false);
    EXPECT_EQ(combo->Images(), nullptr);
    EXPECT_EQ(other->Images()->Handle(), SystemImageList(false)) << "still the other's";
    combo->SetRoot(Dir.File(L"가 폴더"));
    EXPECT_EQ(combo->ItemsEx()->Items(0)->ImageIndex(), -1);

    auto* own = New<TImageList>(Form.get());
    combo->SetImages(own);
    combo->SetUseShellImages(true);
    EXPECT_EQ(combo->Images(), own);
    combo->SetUseShellImages(false);
    EXPECT_EQ(combo->Images(), own);
}

// A combo freed while its window lives lets go of every folder it listed,
// freed by a plain delete or the class library's way: letting go of the
// shared images must not make the window again, and with it a new list.
TEST_F(ShellViews, AComboFreedWithItsWindowKeepsNoFolder)
{
    auto round = [&](bool ByFree) {
        auto* combo = Place<TsShellComboBox>(TRect(0, 0, 250, 22), Dir.Path());
        ASSERT_TRUE(combo->HandleAllocated());
        ASSERT_EQ(combo->ItemsEx()->Count(), 3);
        ASSERT_NE(combo->Images(), nullptr) << "the shared system images";
        if (ByFree)
            FreeAndNil(combo);
        else
            delete combo;
        Application->ProcessMessages();
    };
    round(false);
    round(true);
    const TOwnedMemory before = OwnedMemory();
    for (int i = 0; i < 6; ++i)
        round(i % 2 == 1);
    // Each round left four folders (the root twice, its two children) and
    // the shell's objects behind them, some 4 KB.
    EXPECT_TRUE(NoMemoryGrowth(before, OwnedMemory(), 0, 2048));
}

// The folder's columns are listed when the report view is entered: a
// change of the window's style that leaves the view as it was (a skin
// changing the borders makes them) keeps the columns and the width the
// user gave one.
TEST_F(ShellViews, ColumnsAreListedAgainOnlyWhenTheReportViewIsEntered)
{
    auto* list = Place<TsShellListView>(TRect(0, 0, 500, 300), Dir.Path());
    list->SetViewStyle(vsReport);
    const int count = list->Columns()->Count();
    ASSERT_GE(count, 3);
    list->Columns()->Items(0)->SetWidth(222);
    const HWND w = list->Handle();
    ::SetWindowLongW(w, GWL_STYLE, ::GetWindowLongW(w, GWL_STYLE) ^ WS_BORDER);
    ::SetWindowLongW(w, GWL_EXSTYLE, ::GetWindowLongW(w, GWL_EXSTYLE) ^ WS_EX_CLIENTEDGE);
    ::SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    EXPECT_EQ(list->Columns()->Count(), count);
    EXPECT_EQ(list->Columns()->Items(0)->Width(), 222) << "kept";

    list->SetViewStyle(vsIcon);
    list->SetViewStyle(vsReport);
    EXPECT_EQ(list->Columns()->Count(), count);
    EXPECT_NE(list->Columns()->Items(0)->Width(), 222) << "listed anew";
}

namespace {
// A list that shows a folder item made here (a folder of the test's own).
struct TFolderList : TsShellListView {
    explicit TFolderList(TComponent* AOwner) : TsShellListView(AOwner) {}
    using TkvCustomShellListView::ShowFolder;
};
} // namespace

// The report's columns come from the shown folder's details lookup, which
// binds the folder's IShellDetails first and hands the shell the list's
// window; here a folder that is its own second interface, but one that
// answers no column, gives its columns through its view object.  The
// folder's items are listed over the application's window.
TEST_F(ShellViews, ColumnsComeFromTheFoldersDetailsLookupWithTheListsWindow)
{
    fakeshell::TFakeDetails details;
    fakeshell::TFakeShellFolder fake;
    fake.Second = true;
    fake.Details = &details;
    auto* list = Place<TFolderList>(TRect(0, 0, 500, 300), Dir.Path());
    list->SetViewStyle(vsReport);
    PItemIDList id = fakeshell::MakeItem(L"가짜");
    list->ShowFolder(new TkvShellFolder(nullptr, id, &fake));
    DisposePIDL(id);
    ASSERT_NE(Application->Handle(), nullptr);
    EXPECT_EQ(fake.EnumAsked, 1);
    EXPECT_EQ(fake.EnumOwner, Application->Handle());
    EXPECT_EQ(fake.DetailsAsked, 1);
    EXPECT_EQ(fake.ViewWnd, list->Handle());
    std::vector<UnicodeString> captions;
    for (int i = 0; i < list->Columns()->Count(); ++i)
        captions.push_back(list->Columns()->Items(i)->Caption());
    EXPECT_EQ(captions, (std::vector<UnicodeString>{L"column 0", L"column 1", L"column 2", L"column 3"}));
    delete list;
    EXPECT_EQ(fake.Refs, 1) << "the folder let go of what it took";
    EXPECT_EQ(details.Refs, 1);
}

TEST_F(ShellViews, TheListShowsDetailsInVirtualModeFoldersFirst)
{
    auto* list = Place<TsShellListView>(TRect(0, 0, 500, 300), Dir.Path());
    list->SetViewStyle(vsReport);
    EXPECT_TRUE(list->OwnerData());
    EXPECT_NE(::GetWindowLongW(list->Handle(), GWL_STYLE) & LVS_OWNERDATA, 0);
    // The folder's own detail columns, from the shell.
    // (Their titles are the shell's, in the system's language.)
    ASSERT_GE(list->Columns()->Count(), 3);
    for (int i = 0; i < list->Columns()->Count(); ++i) {
        EXPECT_FALSE(list->Columns()->Items(i)->Caption().empty());
        EXPECT_GT(list->Columns()->Items(i)->Width(), 0);
    }
    EXPECT_EQ(::SendMessageW(list->Handle(), LVM_GETIMAGELIST, LVSIL_SMALL, 0),
              reinterpret_cast<LRESULT>(SystemImageList(false)));

    const std::vector<UnicodeString> names = ListNames(list);
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(std::vector<UnicodeString>(names.begin(), names.begin() + 2),
              (std::vector<UnicodeString>{L"Beta", L"가 폴더"}))
        << "folders first";
    EXPECT_EQ(std::vector<UnicodeString>(names.begin() + 2, names.end()),
              (std::vector<UnicodeString>{L"B.DOC", L"c.txt", L"z.bmp", L"문서.txt"}));
    // A file's details: its size in the second column.
    const int c = int(std::find(names.begin(), names.end(), L"c.txt") - names.begin());
    EXPECT_FALSE(ListText(list, c, 1).empty());
    EXPECT_EQ(list->GetFolder(c)->PathName(), Dir.File(L"c.txt"));

    // Masks keep folders and the files whose names match, any case.
    list->SetMask(L"*.txt;*.doc");
    EXPECT_EQ(ListNames(list), (std::vector<UnicodeString>{L"Beta", L"가 폴더", L"B.DOC", L"c.txt", L"문서.txt"}));
    list->SetMask(L"?.txt");
    EXPECT_EQ(ListNames(list), (std::vector<UnicodeString>{L"Beta", L"가 폴더", L"c.txt"}));
    list->SetMask(L"");

    // Type-ahead: from the last item with wrap, and the last item itself.
    const int last = list->FolderCount() - 1;
    EXPECT_EQ(list->OwnerDataFind(ifPartialString, L"bet", TPoint(), nullptr, last, sdAll, true), 0);
    EXPECT_EQ(list->OwnerDataFind(ifPartialString, L"bet", TPoint(), nullptr, last, sdAll, false), -1);
    EXPECT_EQ(list->OwnerDataFind(ifExactString, L"문서", TPoint(), nullptr, last, sdAll, false), last);

    // Into a folder and back; a refresh keeps the last item selected.
    list->SetPathFromID(list->GetFolder(1)->AbsoluteID());
    EXPECT_EQ(ListNames(list), (std::vector<UnicodeString>{L"안쪽", L"inner.txt"}));
    WORD back = VK_BACK;
    list->Perform(WM_KEYDOWN, back, 0);
    EXPECT_EQ(ListNames(list).size(), 6u);
    list->SelectItem(last);
    list->Refresh();
    EXPECT_EQ(list->SelectedFolder(), list->GetFolder(last));

    // A double click on a folder enters it, on a file opens it shown; in a
    // dialog's list it only raises the event.
    list->SelectItem(last);
    list->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    ASSERT_EQ(TExecuted::Calls.size(), 1u);
    EXPECT_EQ(TExecuted::Calls[0], std::make_pair(Dir.File(L"문서.txt"), int(SW_SHOW)));
    auto* dlg = Place<TsDlgShellListView>(TRect(0, 310, 300, 460), Dir.Path());
    dlg->SelectItem(0);
    dlg->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    EXPECT_EQ(dlg->RootFolder()->PathName(), Dir.Path());
}

// Backspace goes up a folder; at the desktop there is none, and nothing
// changes, not even the selection.
TEST_F(ShellViews, BackspaceAtTheDesktopChangesNothing)
{
    auto* list = Place<TsShellListView>(TRect(0, 0, 400, 300), L"rfDesktop");
    ASSERT_GE(list->FolderCount(), 2);
    list->SetFocus();
    list->SelectItem(1);
    ::SendMessageW(list->Handle(), WM_KEYDOWN, VK_BACK, 0);
    EXPECT_EQ(PidlCount(list->RootFolder()->AbsoluteID()), 0);
    EXPECT_EQ(::SendMessageW(list->Handle(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 1);
}

// A root that cannot be resolved is refused with "Error Setting Path" and
// the old root kept: the list still shows the old folder; the combo, which
// cleared its items first, stays empty.
TEST_F(ShellViews, TheComboAndTheListRefuseARootThatCannotBeResolved)
{
    auto* combo = Place<TsShellComboBox>(TRect(0, 0, 250, 22), Dir.Path());
    auto* list = Place<TsShellListView>(TRect(0, 30, 400, 300), Dir.Path());
    auto refused = [](const std::function<void()>& Set) {
        try {
            Set();
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), L"Error Setting Path");
        }
    };
    const UnicodeString missing = Dir.File(L"없는 폴더");
    refused([&] { combo->SetRoot(missing); });
    EXPECT_EQ(combo->Root(), Dir.Path());
    EXPECT_EQ(combo->ItemsEx()->Count(), 0);
    EXPECT_EQ(combo->Items()->Count(), 0);
    refused([&] { list->SetRoot(missing); });
    EXPECT_EQ(list->Root(), Dir.Path());
    EXPECT_EQ(list->RootFolder()->PathName(), Dir.Path());
    EXPECT_EQ(ListNames(list).size(), 6u);
}

// The exception of an OnAddFolder handler reaches the caller, and the items
// listed after the failing one are freed with those before it.
TEST_F(ShellViews, AFailingAddFolderHandlerLeavesNoItemBehind)
{
    auto* list = Place<TsShellListView>(TRect(0, 0, 500, 300), Dir.Path());
    ASSERT_EQ(list->FolderCount(), 6);
    TFailingAdd add;
    add.FailAt = 3;
    list->OnAddFolder = Bind(&add, &TFailingAdd::Add);
    auto failedRound = [&] {
        add.Asked = 0;
        EXPECT_THROW(list->Populate(), Exception);
        EXPECT_EQ(add.Asked, 3);
    };
    failedRound();
    list->OnAddFolder = {};
    list->Populate();
    const long before = LiveAllocations();
    list->OnAddFolder = Bind(&add, &TFailingAdd::Add);
    failedRound();
    list->OnAddFolder = {};
    list->Populate();
    EXPECT_EQ(list->FolderCount(), 6);
    EXPECT_EQ(LiveAllocations(), before);
}

// OnAddFolder hears of every item with the mask's decision and may turn it
// round: an item the mask refused is taken back, one it took is left out.
TEST_F(ShellViews, TheAddFolderHandlerMayTakeBackWhatTheMaskRefused)
{
    auto* list = Place<TsShellListView>(TRect(0, 0, 500, 300), Dir.Path());
    TTakeBack add;
    add.Flip = {L"z.bmp", L"c.txt"};
    list->OnAddFolder = Bind(&add, &TTakeBack::Add);
    list->SetMask(L"*.txt");
    EXPECT_EQ(add.Offered, (std::map<UnicodeString, bool>{{L"Beta", true},
                                                          {L"가 폴더", true},
                                                          {L"B.DOC", false},
                                                          {L"c.txt", true},
                                                          {L"z.bmp", false},
                                                          {L"문서.txt", true}}));
    EXPECT_EQ(ListNames(list), (std::vector<UnicodeString>{L"Beta", L"가 폴더", L"z.bmp", L"문서.txt"}));
    list->OnAddFolder = {};
}

// The tree's OnAddFolder hears of each folder and may refuse it: the
// refused folder gets no node.
TEST_F(ShellViews, TheTreeLeavesOutAFolderItsAddFolderHandlerRefuses)
{
    auto* tree = Place<TsShellTreeView>(TRect(0, 0, 200, 300), Dir.Path());
    TTakeBack add;
    add.Flip = {L"Beta"};
    tree->OnAddFolder = Bind(&add, &TTakeBack::Add);
    tree->SetObjectTypes({TkvShellObjectType::otFolders});  // listed anew
    EXPECT_EQ(add.Offered, (std::map<UnicodeString, bool>{{L"Beta", true}, {L"가 폴더", true}}));
    EXPECT_EQ(ChildTexts(tree->Items()->GetFirstNode()), (std::vector<UnicodeString>{L"가 폴더"}));
    tree->OnAddFolder = {};
}

TEST_F(ShellViews, LinkedViewsFollowOneAnother)
{
    auto* tree = Place<TsShellTreeView>(TRect(0, 30, 200, 300), Dir.Path());
    auto* combo = Place<TsShellComboBox>(TRect(0, 0, 200, 22), L"rfDesktop");
    auto* list = Place<TsShellListView>(TRect(210, 30, 400, 300), L"rfDesktop");
    tree->SetShellComboBox(combo);
    tree->SetShellListView(list);
    // The partners took the tree's root and link back.
    EXPECT_EQ(combo->Root(), Dir.Path());
    EXPECT_EQ(list->Root(), Dir.Path());
    EXPECT_EQ(combo->ShellTreeView(), tree);
    EXPECT_EQ(list->ShellTreeView(), tree);
    combo->SetShellListView(list);
    EXPECT_EQ(list->ShellComboBox(), combo);

    // Choosing a folder in the combo box: the tree selects it, the list shows it.
    const int ga = 2;
    ASSERT_EQ(combo->ItemsEx()->Items(ga)->Caption(), L"가 폴더");
    ::SendMessageW(combo->Handle(), CB_SETCURSEL, ga, 0);
    combo->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), LPARAM(combo->Handle()));
    ASSERT_NE(tree->Selected(), nullptr);
    EXPECT_EQ(tree->Selected()->Text(), L"가 폴더");
    EXPECT_EQ(list->RootFolder()->PathName(), Dir.File(L"가 폴더"));
    EXPECT_EQ(ListNames(list).size(), 2u);

    // Selecting in the tree: the combo lists the chain, the list the folder.
    TTreeNode* inner = ChildNamed(tree->Selected(), L"안쪽");
    ASSERT_NE(inner, nullptr);
    tree->SetSelected(inner);
    EXPECT_EQ(combo->Path(), Dir.File(L"가 폴더\\안쪽\\"));
    EXPECT_EQ(list->RootFolder()->PathName(), Dir.File(L"가 폴더\\안쪽"));
    EXPECT_TRUE(ListNames(list).empty());

    // Navigating in the list: the tree and the combo follow.
    list->Back();
    EXPECT_EQ(tree->Path(), Dir.File(L"가 폴더"));
    EXPECT_EQ(combo->Path(), Dir.File(L"가 폴더\\"));

    // A partner freed elsewhere is let go.
    FreeAndNil(combo);
    EXPECT_EQ(tree->ShellComboBox(), nullptr);
    EXPECT_EQ(list->ShellComboBox(), nullptr);
    tree->SetShellListView(nullptr);
    EXPECT_EQ(list->ShellTreeView(), nullptr);
}

TEST_F(ShellViews, FilesMadeRenamedAndDeletedReachTheViewsThroughTheNotifier)
{
    auto* list = Place<TsShellListView>(TRect(0, 0, 300, 300), Dir.Path());
    auto* tree = Place<TsShellTreeView>(TRect(310, 0, 610, 300), Dir.Path());
    list->SetAutoRefresh(true);
    tree->SetAutoRefresh(true);
    ASSERT_NE(list->Notifier(), nullptr);
    ASSERT_NE(tree->Notifier(), nullptr);
    // Settled on the folder before the first change.
    ASSERT_TRUE(list->Notifier()->Thread()->WaitSettled(pump::LongWaitMs));
    ASSERT_TRUE(tree->Notifier()->Thread()->WaitSettled(pump::LongWaitMs));
    auto listed = [&](const UnicodeString& Name) {
        auto names = ListNames(list);
        return std::find(names.begin(), names.end(), Name) != names.end();
    };
    auto inTree = [&](const UnicodeString& Name) {
        return ChildNamed(tree->Items()->GetFirstNode(), Name) != nullptr;
    };
    // A change passes the watching thread, the system's notification and
    // this thread's loop, each late on a loaded machine.
    auto reached = [](auto Done) { return PumpMessagesUntil(Done, pump::LongWaitMs); };

    MakeFile(Dir.File(L"새 파일.txt"));
    EXPECT_TRUE(reached([&] { return listed(L"새 파일.txt"); })) << "made";
    ASSERT_TRUE(::MoveFileW(Dir.File(L"새 파일.txt").c_str(), Dir.File(L"보고서.txt").c_str()));
    EXPECT_TRUE(reached([&] { return listed(L"보고서.txt") && !listed(L"새 파일.txt"); })) << "renamed";
    ASSERT_TRUE(::DeleteFileW(Dir.File(L"보고서.txt").c_str()));
    EXPECT_TRUE(reached([&] { return !listed(L"보고서.txt"); })) << "deleted";
    EXPECT_TRUE(list->AutoRefresh()) << "still watching after its refreshes";

    ::CreateDirectoryW(Dir.File(L"새 폴더").c_str(), nullptr);
    EXPECT_TRUE(reached([&] { return inTree(L"새 폴더"); })) << "a folder made reaches the tree";
    ASSERT_TRUE(::MoveFileW(Dir.File(L"새 폴더").c_str(), Dir.File(L"다른 폴더").c_str()));
    EXPECT_TRUE(reached([&] { return inTree(L"다른 폴더") && !inTree(L"새 폴더"); }));
    ASSERT_TRUE(::RemoveDirectoryW(Dir.File(L"다른 폴더").c_str()));
    EXPECT_TRUE(reached([&] { return !inTree(L"다른 폴더"); }));
}

TEST_F(ShellViews, CommandsGiveBackWhatTheyChange)
{
    auto* tree = Place<TsShellTreeView>(TRect(0, 0, 200, 300), Dir.Path());
    TTreeNode* root = tree->Items()->GetFirstNode();

    // "delete" takes a node away only when its folder is gone.
    tree->SetSelected(ChildNamed(root, L"Beta"));
    tree->CommandCompleted(L"delete", true);
    EXPECT_NE(ChildNamed(root, L"Beta"), nullptr) << "the folder is still there";
    ASSERT_TRUE(::RemoveDirectoryW(Dir.File(L"Beta").c_str()));
    tree->CommandCompleted(L"Delete", true);
    EXPECT_EQ(ChildNamed(root, L"Beta"), nullptr);

    // "open" gives the process's folder back, also when it failed.
    const UnicodeString before = GetCurrentDir();
    tree->SetSelected(ChildNamed(root, L"가 폴더"));
    bool handled = false;
    tree->ExecuteCommand(L"open", handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(GetCurrentDir() + L"\\", ExtractFilePath(Dir.File(L"가 폴더")));
    tree->CommandCompleted(L"open", false);
    EXPECT_EQ(GetCurrentDir(), before);

    // New folders: the name, then the next free number; AutoRefresh as it was.
    auto* list = Place<TsShellListView>(TRect(210, 0, 400, 300), Dir.Path());
    for (bool refresh : {false, true}) {
        list->SetAutoRefresh(refresh);
        list->MakeNewFolder();
        EXPECT_EQ(list->AutoRefresh(), refresh);
        if (list->IsEditing())
            ::SendMessageW(list->Handle(), LVM_CANCELEDITLABEL, 0, 0);
    }
    EXPECT_TRUE(DirectoryExists(Dir.File(L"New Folder")));
    EXPECT_TRUE(DirectoryExists(Dir.File(L"New Folder(2)")));
    ASSERT_NE(list->SelectedFolder(), nullptr);
    EXPECT_EQ(list->SelectedFolder()->DisplayName(TkvShowExtension::seShow), L"New Folder(2)");

    // A folder that cannot be made is reported, and AutoRefresh comes back.
    list->SetPathFromID(list->GetFolder(0)->AbsoluteID());  // into "New Folder"
    ASSERT_TRUE(::RemoveDirectoryW(Dir.File(L"New Folder").c_str()));
    EXPECT_THROW(list->MakeNewFolder(), Exception);
    EXPECT_TRUE(list->AutoRefresh());
    list->SetAutoRefresh(false);
}

// The new folder takes the focus to the list: an OnEnter that frees the list
// ends the command there, with the folder made.
TEST_F(ShellViews, ANewFolderWhoseFocusFreesTheListStopsThere)
{
    auto* other = Place<TsShellListView>(TRect(0, 0, 200, 300), Dir.Path());
    auto* list = Place<TsShellListView>(TRect(210, 0, 400, 300), Dir.Path());
    other->SetFocus();
    ASSERT_EQ(::GetFocus(), other->Handle());
    struct TFreeOnEnter : TObject {
        TObject* Target = nullptr;
        void Enter(TObject*)
        {
            TObject* o = std::exchange(Target, nullptr);
            FreeAndNil(o);
        }
    } handler;
    handler.Target = list;
    list->OnEnter = Bind(&handler, &TFreeOnEnter::Enter);
    const HWND wnd = list->Handle();
    {
        TFreedMemoryWatch freed;
        list->MakeNewFolder();
        EXPECT_EQ(freed.Writes(), 0u) << "written to after it was freed";
    }
    EXPECT_EQ(handler.Target, nullptr) << "OnEnter ran";
    EXPECT_FALSE(::IsWindow(wnd));
    EXPECT_TRUE(DirectoryExists(Dir.File(L"New Folder")));
}

namespace {
// A list that records what its context menu's commands told it.
class TRecordingList : public TsShellListView {
public:
    using TsShellListView::TsShellListView;
    std::vector<UnicodeString> Log;
    void ExecuteCommand(const UnicodeString& Verb, bool& Handled) override
    {
        Log.push_back(L"execute " + Verb);
        TsShellListView::ExecuteCommand(Verb, Handled);
    }
    void CommandCompleted(const UnicodeString& Verb, bool Succeeded) override
    {
        Log.push_back(L"completed " + Verb + (Succeeded ? L" ok" : L" failed"));
        TsShellListView::CommandCompleted(Verb, Succeeded);
    }
};
} // namespace

TEST_F(ShellViews, AContextMenuVerbReachesTheViewBeforeAndAfterTheShell)
{
    auto* list = Place<TRecordingList>(TRect(0, 0, 400, 300), Dir.Path());
    TkvContextMenuTracker old = SetContextMenuTracker(&TChooseVerb::Choose);
    TChooseVerb::Wanted = L"copy";  // harmless: the file goes to the clipboard
    TChooseVerb::Offered.clear();
    list->SetFocus();
    list->SelectItem(3);
    // The menu key's request (no point): the view's own context menu.
    list->Perform(WM_CONTEXTMENU, WPARAM(list->Handle()), MAKELPARAM(-1, -1));
    SetContextMenuTracker(old);
    EXPECT_NE(std::find(TChooseVerb::Offered.begin(), TChooseVerb::Offered.end(), L"delete"),
              TChooseVerb::Offered.end());
    EXPECT_EQ(list->Log, (std::vector<UnicodeString>{L"execute copy", L"completed copy ok"}));
    EXPECT_EQ(TrackedContextMenu(), nullptr) << "held only while the menu is up";

    // Without AutoContextMenus the shell's menu is not asked for.
    list->Log.clear();
    list->SetAutoContextMenus(false);
    TChooseVerb::Offered.clear();
    SetContextMenuTracker(&TChooseVerb::Choose);
    list->Perform(WM_CONTEXTMENU, WPARAM(list->Handle()), MAKELPARAM(-1, -1));
    SetContextMenuTracker(old);
    EXPECT_TRUE(TChooseVerb::Offered.empty());
    EXPECT_TRUE(list->Log.empty());
}

TEST_F(ShellViews, TeardownInAnyOrderLeavesNoResourcesOrHandles)
{
    auto cycle = [&] {
        for (int order = 0; order < 3; ++order) {
            TOwned<TForm> form(TForm::CreateNew(Application));
            form->SetBounds(0, 0, 600, 400);
            form->Show();
            auto* tree = New<TsShellTreeView>(form.get());
            auto* combo = New<TsShellComboBox>(form.get());
            auto* list = New<TsShellListView>(form.get());
            int x = 0;
            for (TWinControl* c : std::initializer_list<TWinControl*>{tree, combo, list}) {
                c->SetParent(form.get());
                c->SetBounds(x, 0, 190, 300);
                x += 200;
            }
            tree->SetRoot(Dir.Path());
            tree->HandleNeeded();
            combo->HandleNeeded();
            list->HandleNeeded();
            tree->SetShellComboBox(combo);
            tree->SetShellListView(list);
            list->SetViewStyle(vsReport);
            list->SetAutoRefresh(true);
            tree->SetAutoRefresh(true);
            tree->Items()->GetFirstNode()->Item(1)->Expand(false);
            form->PaintTo(form->Canvas()->Handle(), 0, 0);
            if (order == 0)
                FreeAndNil(list);
            else if (order == 1)
                FreeAndNil(tree);
            // order 2: the form frees them all
        }
        Application->ProcessMessages();
    };
    cycle();
    const int handles = CountKernelHandles();
    const TResourceCount before = CountResources();
    cycle();
    EXPECT_LE(CountKernelHandles(), handles);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

TEST_F(ShellViews, ContactSheet)
{
    auto* combo = Place<TsShellComboBox>(TRect(5, 5, 255, 27), Dir.Path());
    auto* tree = Place<TsShellTreeView>(TRect(5, 35, 255, 235), Dir.Path());
    auto* list = Place<TsShellListView>(TRect(265, 35, 625, 235), Dir.Path());
    list->SetViewStyle(vsReport);
    tree->SetShellComboBox(combo);
    tree->SetShellListView(list);
    tree->SetPath(Dir.File(L"가 폴더"));
    list->Back();
    list->SelectItem(2);
    auto* icons = Place<TsShellListView>(TRect(5, 245, 625, 445), Dir.Path());
    icons->SetViewStyle(vsIcon);
    Application->ProcessMessages();
    TOwned<TBitmap> sheet = Painted();
    // The report's header is a window of its own, printed at its place.
    if (HWND header = list->HeaderHandle()) {
        TRect hr;
        ::GetWindowRect(header, &hr);
        POINT at{hr.left, hr.top};
        ::ScreenToClient(Form->Handle(), &at);
        TBitmap part(hr.Width(), hr.Height(), pf24bit);
        ::SendMessageW(header, WM_PRINT, WPARAM(part.Canvas()->Handle()), PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
        ::BitBlt(sheet->Canvas()->Handle(), at.x, at.y, hr.Width(), hr.Height(), part.Canvas()->Handle(), 0, 0, SRCCOPY);
    }
    SaveArtifact(sheet.get(), "shell-views.png");
    // The system's icons are drawn: the tree's root row holds colours other
    // than the view's ground and its text.
    const TRect rootRow(tree->Left() + 2, tree->Top() + 2, tree->Left() + 40, tree->Top() + 18);
    EXPECT_GE(Colours(sheet.get(), rootRow).size(), 3u);
}

// The shell's icons are drawn on the tree's colour: the list's background
// takes it again after a skin refresh, of the tree's own manager (a
// finished command) or of another (an ordinary message).
TEST_F(ShellViews, TheTreesIconsTakeItsColourAgainAfterARefresh)
{
    auto* tree = Place<TsShellTreeView>(TRect(0, 0, 200, 300), Dir.Path());
    auto list = reinterpret_cast<HIMAGELIST>(::SendMessageW(tree->Handle(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
    ASSERT_NE(list, nullptr);
    for (LPARAM manager : {reinterpret_cast<LPARAM>(Manager), LPARAM(0)}) {
        ::ImageList_SetBkColor(list, RGB(1, 2, 3));
        tree->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_SKIN_REFRESH), manager);
        EXPECT_EQ(::ImageList_GetBkColor(list), COLORREF(ColorToRGB(tree->Color()))) << manager;
    }
}
