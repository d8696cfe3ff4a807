// The folder model on Wine's shell, in a folder tree the test makes: items
// listed with their names, paths and kinds, the mask applied to files only,
// names of a missing folder, and items freed without leaking handles; items
// under the desktop's item, renaming in the folder that holds the item; and
// on folders of the test's own, the ways a child's folder is bound and
// details read through IShellDetails.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "FakeShellFolder.h"
#include "support/TempDir.h"
#include "classlib/rtl/DateTime.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/editors/kvShellFolder.h"
#include "support/KernelHandleCount.h"
#include "support/ResourceCount.h"

namespace {

void MakeFile(const std::wstring& Path)
{
    HANDLE h = ::CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ::CloseHandle(h);
}

class ShellFolder : public testing::Test {
protected:
    TTempDir Dir;
    void SetUp() override
    {
        ::CreateDirectoryW(Dir.File(L"하위 폴더").c_str(), nullptr);
        MakeFile(Dir.File(L"문서.txt"));
        MakeFile(Dir.File(L"B.DOC"));
        MakeFile(Dir.File(L"c.bmp"));
        MakeFile(Dir.File(L"하위 폴더\\inner.txt"));
    }
    struct TList {
        std::vector<TkvShellFolder*> Items;
        ~TList()
        {
            for (auto* f : Items)
                delete f;
        }
        std::vector<std::wstring> Names()
        {
            std::vector<std::wstring> n;
            for (auto* f : Items)
                n.push_back(f->DisplayName(TkvShowExtension::seShow));
            std::sort(n.begin(), n.end());
            return n;
        }
    };
};

}  // namespace

TEST_F(ShellFolder, ListsTheTreeWithNamesPathsAndKinds)
{
    std::unique_ptr<TkvShellFolder> root(FolderFromPath(Dir.Path()));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->PathName(), Dir.Path());
    EXPECT_TRUE(root->IsFileFolder());
    EXPECT_TRUE(root->SubFolders());
    EXPECT_TRUE(root->Properties().Contains(TkvShellFolderProperty::fpFileSystem));

    TList all;
    all.Items = EnumerateFolder(root.get(), {TkvShellObjectType::otFolders, TkvShellObjectType::otNonFolders}, L"");
    EXPECT_EQ(all.Names(), (std::vector<std::wstring>{L"B.DOC", L"c.bmp", L"문서.txt", L"하위 폴더"}));
    for (auto* f : all.Items) {
        UnicodeString name = f->DisplayName(TkvShowExtension::seShow);
        EXPECT_EQ(f->PathName(), Dir.File(name)) << name;
        EXPECT_EQ(f->Level(), 1);
        bool folder = name == L"하위 폴더";
        EXPECT_EQ(f->IsFolder(), folder) << name;
        EXPECT_EQ(f->IsFile(), !folder) << name;
        EXPECT_EQ(f->ShellFolder() != nullptr, folder) << name;
        EXPECT_GE(f->ImageIndex(false), 0) << name;
    }

    // Folders alone, then one level down through the folder's own interface.
    TList folders;
    folders.Items = EnumerateFolder(root.get(), {TkvShellObjectType::otFolders}, L"");
    ASSERT_EQ(folders.Items.size(), 1u);
    TList inner;
    inner.Items = EnumerateFolder(folders.Items[0], {TkvShellObjectType::otNonFolders}, L"");
    EXPECT_EQ(inner.Names(), (std::vector<std::wstring>{L"inner.txt"}));
    EXPECT_EQ(inner.Items[0]->Level(), 2);
}

TEST_F(ShellFolder, MaskKeepsFoldersAndMatchingFilesIgnoringCase)
{
    std::unique_ptr<TkvShellFolder> root(FolderFromPath(Dir.Path()));
    ASSERT_TRUE(root);
    TList list;
    list.Items = EnumerateFolder(root.get(), {TkvShellObjectType::otFolders, TkvShellObjectType::otNonFolders},
                                 L"*.txt;*.doc");
    EXPECT_EQ(list.Names(), (std::vector<std::wstring>{L"B.DOC", L"문서.txt", L"하위 폴더"}));
}

TEST_F(ShellFolder, MissingPathsAndFoldersGiveEmptyResults)
{
    EXPECT_EQ(FolderFromPath(Dir.File(L"없음\\없음")), nullptr);
    EXPECT_EQ(ItemDisplayName(nullptr, nullptr, SHGDN_NORMAL, TkvShowExtension::seShow), L"parentfolder = nil");
    EXPECT_TRUE(EnumerateFolder(nullptr, {TkvShellObjectType::otFolders}, L"").empty());

    // An item under a parent without a folder interface (a file) is asked
    // of nobody, not of the desktop.
    std::unique_ptr<TkvShellFolder> root(FolderFromPath(Dir.Path()));
    ASSERT_TRUE(root);
    TList files;
    files.Items = EnumerateFolder(root.get(), {TkvShellObjectType::otNonFolders}, L"c.bmp");
    ASSERT_EQ(files.Items.size(), 1u);
    TkvShellFolder orphan(files.Items[0], files.Items[0]->RelativeID(), nullptr);
    EXPECT_EQ(orphan.DisplayName(), L"parentfolder = nil");
    EXPECT_EQ(orphan.Properties(), TkvShellFolderProperties());
    EXPECT_FALSE(orphan.IsFile());
}

TEST_F(ShellFolder, ItemsWithoutAParentHangUnderTheDesktopsItem)
{
    TkvShellFolder* desktop = DesktopFolder();
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(DesktopFolder(), desktop) << "one for the unit";
    EXPECT_EQ(desktop->Parent(), nullptr);
    EXPECT_EQ(PidlCount(desktop->AbsoluteID()), 0);
    ASSERT_NE(desktop->ShellFolder(), nullptr);
    // No binding gives the desktop's details (its list is empty): the
    // folder is its own second interface.
    EXPECT_NE(desktop->GetShellFolder2(), nullptr);

    std::unique_ptr<TkvShellFolder> root(FolderFromPath(Dir.Path()));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Parent(), desktop);
    EXPECT_EQ(root->Level(), 0);
    EXPECT_EQ(root->DisplayName(), ExtractFileName(Dir.Path()));
    // The desktop's item given as the parent makes the same item.
    TkvShellFolder same(desktop, root->AbsoluteID(), root->ShellFolder());
    EXPECT_TRUE(PidlBytesEqual(same.AbsoluteID(), root->AbsoluteID()));
    EXPECT_EQ(same.Level(), 0);
    EXPECT_EQ(same.PathName(), Dir.Path());
    // A level counts the ancestors of the parent: here the desktop.
    TList folders;
    folders.Items = EnumerateFolder(root.get(), {TkvShellObjectType::otFolders}, L"");
    ASSERT_EQ(folders.Items.size(), 1u);
    EXPECT_EQ(folders.Items[0]->Parent(), root.get());
    EXPECT_EQ(folders.Items[0]->Level(), 1);
}

// The shell tree's top node is made so: no parent object, the folder's
// whole absolute list.
TEST_F(ShellFolder, AnItemOfADeepListRenamesInTheFolderThatHoldsIt)
{
    std::unique_ptr<TkvShellFolder> top(FolderFromPath(Dir.File(L"하위 폴더")));
    ASSERT_TRUE(top);
    ASSERT_GT(PidlCount(top->RelativeID()), 1);
    EXPECT_TRUE(top->Capabilities().Contains(TkvShellFolderCapability::fcCanRename));
    EXPECT_TRUE(top->Rename(L"새 이름"));
    EXPECT_NE(::GetFileAttributesW(Dir.File(L"새 이름").c_str()), INVALID_FILE_ATTRIBUTES);
    // Its lists are the parent folder's list with the new child.
    EXPECT_EQ(top->PathName(), Dir.File(L"새 이름"));
    std::unique_ptr<TkvShellFolder> parsed(FolderFromPath(Dir.File(L"새 이름")));
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(PidlsMatch(top->AbsoluteID(), parsed->AbsoluteID()));
    EXPECT_TRUE(PidlBytesEqual(top->RelativeID(), top->AbsoluteID()));
    EXPECT_EQ(top->DisplayName(), L"새 이름");
    EXPECT_TRUE(top->IsFileFolder());
    // And back again, from the new lists.
    EXPECT_TRUE(top->Rename(L"하위 폴더"));
    EXPECT_EQ(top->PathName(), Dir.File(L"하위 폴더"));
}

namespace {
struct TFreeList {
    void operator()(uint8_t* P) const { DisposePIDL(P); }
};
using TOwnedList = std::unique_ptr<uint8_t, TFreeList>;
}  // namespace

TEST(ShellBinding, AChildsFolderComesFromTheFirstWayThatGivesOne)
{
    fakeshell::TFakeShellFolder parent, bound, ui, view;
    TOwnedList child(fakeshell::MakeItem(L"child"));
    struct {
        IShellFolder* Bound;
        IShellFolder* UIObject;
        IShellFolder* ViewObject;
        IShellFolder* Want;
    } cases[] = {
        {&bound, &ui, &view, &bound},
        {nullptr, &ui, &view, &ui},
        {nullptr, nullptr, &view, &view},
    };
    for (auto& c : cases) {
        parent.Bound = c.Bound;
        parent.UIObject = c.UIObject;
        parent.ViewObject = c.ViewObject;
        IShellFolder* got = BindSubFolder(&parent, child.get(), nullptr);
        EXPECT_EQ(got, c.Want);
        if (got)
            got->Release();
    }

    // No way of the parent's: the desktop binds the list, here one of its
    // own children (My Computer).
    parent.Bound = parent.UIObject = parent.ViewObject = nullptr;
    LPITEMIDLIST drives = nullptr;
    ASSERT_EQ(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives), S_OK);
    IShellFolder* got = BindSubFolder(&parent, reinterpret_cast<PCItemIDList>(drives), nullptr);
    ASSERT_NE(got, nullptr);
    IPersistFolder2* persist = nullptr;
    if (SUCCEEDED(got->QueryInterface(IID_IPersistFolder2, reinterpret_cast<void**>(&persist)))) {
        LPITEMIDLIST at = nullptr;
        ASSERT_EQ(persist->GetCurFolder(&at), S_OK);
        EXPECT_TRUE(PidlsMatch(reinterpret_cast<PCItemIDList>(at), reinterpret_cast<PCItemIDList>(drives)));
        ::CoTaskMemFree(at);
        persist->Release();
    }
    got->Release();
    ::CoTaskMemFree(drives);
    EXPECT_EQ(BindSubFolder(nullptr, child.get(), nullptr), nullptr);
    for (auto* f : {&parent, &bound, &ui, &view})
        EXPECT_EQ(f->Refs, 1) << "every reference given back";
}

TEST(ShellBinding, AFolderWithoutASecondInterfaceGivesDetailsThroughIShellDetails)
{
    fakeshell::TFakeDetails details;
    fakeshell::TFakeShellFolder folder;
    folder.Details = &details;
    TOwnedList rootId(fakeshell::MakeItem(L"가짜")), a(fakeshell::MakeItem(L"a")), b(fakeshell::MakeItem(L"b"));
    {
        TkvShellFolder root(nullptr, rootId.get(), &folder);
        TkvShellFolder itemA(&root, a.get(), nullptr);
        TkvShellFolder itemB(&root, b.get(), nullptr);
        EXPECT_EQ(root.GetShellFolder2(), nullptr);
        EXPECT_EQ(root.GetShellDetails(), &details);
        EXPECT_EQ(root.GetDetailInterface(), static_cast<IUnknown*>(&details));
        itemA.LoadColumnDetails(&root, nullptr, 3);
        itemB.LoadColumnDetails(&root, nullptr, 2);
        EXPECT_EQ(itemA.GetDetails(1), L"a:1");
        EXPECT_EQ(itemA.GetDetails(3), L"a:3");
        EXPECT_EQ(itemB.GetDetails(2), L"b:2");
        EXPECT_THROW(itemB.GetDetails(3), EStringListError) << "not loaded for this item";
        EXPECT_EQ(folder.DetailsAsked, 1) << "looked for once";
        // An item without a folder interface of its own has none.
        EXPECT_EQ(itemA.GetDetailInterface(), nullptr);
    }
    EXPECT_EQ(details.Refs, 1);
    EXPECT_EQ(folder.Refs, 1);
}

// A folder's second interface: the desktop binds the list first; where it
// gives none (an empty list), the item's UI object from the folder asked,
// then that folder's binding.  An item looks for its own the same way, with
// its folder interface as the folder asked.
TEST(ShellBinding, ASecondInterfaceComesFromTheDesktopThenTheUIObjectThenTheBinding)
{
    fakeshell::TFakeShellFolder parent, plain, ui, bound;
    ui.Second = bound.Second = true;
    TOwnedList empty(ShellAllocZero(2));
    struct {
        IShellFolder* UIObject;
        IShellFolder* Bound;
        IShellFolder* Want;
    } cases[] = {
        {&ui, &bound, &ui},
        {&plain, &bound, &bound},  // a UI object that is no second interface
        {nullptr, &bound, &bound},
        {&ui, nullptr, &ui},
        {&plain, &plain, nullptr},
    };
    for (auto& c : cases) {
        parent.UIObject = c.UIObject;
        parent.Bound = c.Bound;
        const auto row = &c - cases;
        IShellFolder2* got = BindShellFolder2(&parent, empty.get(), nullptr);
        EXPECT_EQ(static_cast<IShellFolder*>(got), c.Want) << "row " << row;
        if (got)
            got->Release();
        {
            TkvShellFolder item(nullptr, empty.get(), &parent);
            EXPECT_EQ(static_cast<IShellFolder*>(item.GetShellFolder2()), c.Want) << "row " << row;
            EXPECT_EQ(item.GetDetailInterface(), static_cast<IUnknown*>(item.GetShellFolder2()));
        }
    }

    // A list the desktop binds: its answer, whatever the folder would give.
    TTempDir dir;
    std::unique_ptr<TkvShellFolder> real(FolderFromPath(dir.Path()));
    ASSERT_TRUE(real);
    parent.UIObject = &ui;
    parent.Bound = &bound;
    IShellFolder2* got = BindShellFolder2(&parent, real->AbsoluteID(), nullptr);
    ASSERT_NE(got, nullptr);
    EXPECT_NE(static_cast<IShellFolder*>(got), &ui);
    EXPECT_NE(static_cast<IShellFolder*>(got), &bound);
    got->Release();
    for (auto* f : {&parent, &plain, &ui, &bound})
        EXPECT_EQ(f->Refs, 1) << "every reference given back";
}

// A file-system root without a details interface: the columns come from
// the file itself (size, extension, local modification time, attribute
// bits), a folder's size and time read -1, and a file gone since it was
// listed is reported with its name and the system's error code.
TEST_F(ShellFolder, WithoutDetailsAFileSystemRootReadsTheColumnsFromTheFile)
{
    auto stamp = [](const std::wstring& Path, WORD Year, WORD Month, WORD Day, WORD Hour, WORD Minute, WORD Second) {
        const SYSTEMTIME local{Year, Month, 0, Day, Hour, Minute, Second, 0};
        FILETIME localTime, utc;
        ASSERT_TRUE(::SystemTimeToFileTime(&local, &localTime));
        ASSERT_TRUE(::LocalFileTimeToFileTime(&localTime, &utc));
        HANDLE h = ::CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        ::SetFileTime(h, nullptr, nullptr, &utc);
        ::CloseHandle(h);
    };
    auto write = [](const std::wstring& Path, LONGLONG Size) {
        HANDLE h = ::CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        LARGE_INTEGER at;
        at.QuadPart = Size;
        ::SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
        ::SetEndOfFile(h);
        ::CloseHandle(h);
    };
    write(Dir.File(L"보고서.txt"), 1234);
    stamp(Dir.File(L"보고서.txt"), 2021, 3, 4, 5, 6, 8);
    ::SetFileAttributesW(Dir.File(L"보고서.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    write(Dir.File(L"큰.bin"), (LONGLONG(1) << 32) + 5);  // sparse: no room taken
    stamp(Dir.File(L"큰.bin"), 2021, 3, 4, 5, 6, 8);
    ::CreateDirectoryW(Dir.File(L"묶음.d").c_str(), nullptr);
    MakeFile(Dir.File(L"gone.txt"));

    // No folder interface of its own: no details to bind.  Its parent says
    // it is a file-system folder.
    std::unique_ptr<TkvShellFolder> listed(FolderFromPath(Dir.Path()));
    ASSERT_TRUE(listed);
    TkvShellFolder root(nullptr, listed->AbsoluteID(), nullptr);
    ASSERT_EQ(root.GetDetailInterface(), nullptr);
    ASSERT_TRUE(root.Properties().Contains(TkvShellFolderProperty::fpFileSystem));

    auto attributes = [&](const wchar_t* Name) { return IntToStr(int64_t(::GetFileAttributesW(Dir.File(Name).c_str()))); };
    const UnicodeString time = FormatDateTime(L"c", TDateTime(double(EncodeDate(2021, 3, 4)) + double(EncodeTime(5, 6, 8, 0))));
    struct {
        const wchar_t* Name;
        std::vector<UnicodeString> Want;  // columns 1 to 5
    } rows[] = {
        {L"보고서.txt", {L"1234", L".txt", time, attributes(L"보고서.txt"), L""}},
        {L"큰.bin", {L"4294967301", L".bin", time, attributes(L"큰.bin"), L""}},
        {L"묶음.d", {L"-1", L".d", L"-1", attributes(L"묶음.d"), L""}},
    };
    EXPECT_NE(::GetFileAttributesW(Dir.File(L"묶음.d").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    for (auto& r : rows) {
        std::unique_ptr<TkvShellFolder> item(FolderFromPath(Dir.File(r.Name)));
        ASSERT_TRUE(item) << r.Name;
        item->LoadColumnDetails(&root, nullptr, 5);
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(item->GetDetails(i), r.Want[size_t(i - 1)]) << r.Name << " column " << i;
    }

    std::unique_ptr<TkvShellFolder> gone(FolderFromPath(Dir.File(L"gone.txt")));
    ASSERT_TRUE(gone);
    ASSERT_TRUE(::DeleteFileW(Dir.File(L"gone.txt").c_str()));
    try {
        gone->LoadColumnDetails(&root, nullptr, 4);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"Unable to retrieve folder details for \"gone.txt\". Error code $2");
    }
}

// A root with no details interface that is not a file-system folder: its
// items still load their columns, empty, so reading them raises nothing.
TEST(ShellBinding, AFolderWithoutDetailsOrFilesGivesEmptyColumns)
{
    // The root has no folder interface of its own to ask (Wine's desktop
    // binds details for any list), and its parent says it is no file-system
    // folder.
    fakeshell::TFakeShellFolder folder;
    TOwnedList parentId(fakeshell::MakeItem(L"위")), rootId(fakeshell::MakeItem(L"가짜")),
        a(fakeshell::MakeItem(L"a"));
    {
        TkvShellFolder parent(nullptr, parentId.get(), &folder);
        TkvShellFolder root(&parent, rootId.get(), nullptr);
        TkvShellFolder item(&root, a.get(), nullptr);
        ASSERT_EQ(root.GetDetailInterface(), nullptr);
        ASSERT_FALSE(root.Properties().Contains(TkvShellFolderProperty::fpFileSystem));
        item.LoadColumnDetails(&root, nullptr, 3);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(item.GetDetails(i), L"") << i;
        item.SetDetails(2, L"x");
        EXPECT_EQ(item.GetDetails(2), L"x");
    }
    EXPECT_EQ(folder.Refs, 1);
}

// Columns are read and written by the number the loading gave them: one
// outside raises the string list's index error, naming the entry (the
// column less one); writing the column after the last adds it.
TEST(ShellBinding, AColumnOutsideTheLoadedOnesIsAnIndexError)
{
    fakeshell::TFakeShellFolder folder;
    TOwnedList parentId(fakeshell::MakeItem(L"위")), rootId(fakeshell::MakeItem(L"가짜")),
        a(fakeshell::MakeItem(L"a"));
    TkvShellFolder parent(nullptr, parentId.get(), &folder);
    TkvShellFolder root(&parent, rootId.get(), nullptr);
    TkvShellFolder item(&root, a.get(), nullptr);
    item.LoadColumnDetails(&root, nullptr, 3);
    auto indexError = [](auto&& Call) -> UnicodeString {
        try {
            Call();
        } catch (const EStringListError& e) {
            return e.Message();
        }
        return L"no error";
    };
    struct Case {
        int Index;
        const wchar_t* Message;
    } const reads[] = {{0, L"List index out of bounds (-1)"}, {-2, L"List index out of bounds (-3)"},
                       {4, L"List index out of bounds (3)"}};
    for (const Case& c : reads)
        EXPECT_EQ(indexError([&] { item.GetDetails(c.Index); }), c.Message) << c.Index;
    const Case writes[] = {{0, L"List index out of bounds (-1)"}, {5, L"List index out of bounds (4)"}};
    for (const Case& c : writes)
        EXPECT_EQ(indexError([&] { item.SetDetails(c.Index, L"x"); }), c.Message) << c.Index;
    item.SetDetails(4, L"넷");
    EXPECT_EQ(item.GetDetails(4), L"넷");
    item.SetDetails(1, L"하나");
    EXPECT_EQ(item.GetDetails(1), L"하나");
    EXPECT_EQ(indexError([&] { item.GetDetails(5); }), L"List index out of bounds (4)");
}

TEST_F(ShellFolder, ItemsFreedLeaveNoHandles)
{
    {  // warm-up: the shell's own caches
        std::unique_ptr<TkvShellFolder> root(FolderFromPath(Dir.Path()));
        TList list;
        list.Items = EnumerateFolder(root.get(), {TkvShellObjectType::otFolders, TkvShellObjectType::otNonFolders}, L"");
        for (auto* f : list.Items)
            f->ImageIndex(true);
    }
    const int handles = CountKernelHandles();
    const TResourceCount resources = CountResources();
    for (int i = 0; i < 20; ++i) {
        std::unique_ptr<TkvShellFolder> root(FolderFromPath(Dir.Path()));
        TList list;
        list.Items = EnumerateFolder(root.get(), {TkvShellObjectType::otFolders, TkvShellObjectType::otNonFolders}, L"*.txt");
        for (auto* f : list.Items)
            f->DisplayName(TkvShowExtension::seHide);
    }
    EXPECT_LE(CountKernelHandles(), handles);
    EXPECT_TRUE(NoResourceGrowth(resources, CountResources()));
}

TEST_F(ShellFolder, RenameTakesTheNewListsOrRaisesAndKeepsTheOld)
{
    std::unique_ptr<TkvShellFolder> root(FolderFromPath(Dir.Path()));
    ASSERT_TRUE(root);
    TList list;
    list.Items = EnumerateFolder(root.get(), {TkvShellObjectType::otNonFolders}, L"*.bmp");
    ASSERT_EQ(list.Items.size(), 1u);
    TkvShellFolder* item = list.Items[0];

    EXPECT_TRUE(item->Capabilities().Contains(TkvShellFolderCapability::fcCanRename));
    EXPECT_TRUE(item->Rename(L"그림.bmp"));
    EXPECT_EQ(item->DisplayName(TkvShowExtension::seShow), L"그림.bmp");
    EXPECT_EQ(item->PathName(), Dir.File(L"그림.bmp"));
    EXPECT_NE(::GetFileAttributesW(Dir.File(L"그림.bmp").c_str()), INVALID_FILE_ATTRIBUTES);

    // A name that is taken: refused, and the item still names its file.
    try {
        item->Rename(L"B.DOC");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"Rename to B.DOC failed");
    }
    EXPECT_EQ(item->PathName(), Dir.File(L"그림.bmp"));
}

TEST_F(ShellFolder, RootsByNameByPathAndFailuresThatKeepTheOldRoot)
{
    TkvRoot root = Dir.Path();
    TkvShellFolder* folder = ResolveRootFolder(nullptr, L"", root);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->PathName(), Dir.Path());

    root = L"C:";
    folder = ResolveRootFolder(folder, Dir.Path(), root);  // the old one is freed
    EXPECT_EQ(folder->PathName(), L"C:\\");

    root = L"rfDesktop";
    folder = ResolveRootFolder(folder, L"C:", root);
    EXPECT_EQ(PidlCount(folder->AbsoluteID()), 0);

    for (const wchar_t* bad : {L"", L"Q:\\없는\\폴더", L"rfNoSuchFolder\\x"}) {
        root = bad;
        try {
            ResolveRootFolder(folder, L"rfDesktop", root);
            ADD_FAILURE() << "no exception for " << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), L"Error Setting Path");
        }
        EXPECT_EQ(root, L"rfDesktop");
        EXPECT_EQ(PidlCount(folder->AbsoluteID()), 0);  // still there
    }
    delete folder;
}

TEST_F(ShellFolder, ZipNamesAreFilesWhenZipFilesAreNotOpened)
{
    MakeFile(Dir.File(L"ARCHIVE.ZIP"));
    std::unique_ptr<TkvShellFolder> root(FolderFromPath(Dir.Path()));
    TList list;
    list.Items = EnumerateFolder(root.get(), {TkvShellObjectType::otNonFolders}, L"*.zip");
    ASSERT_EQ(list.Items.size(), 1u);
    EXPECT_FALSE(list.Items[0]->IsFolder(L"ARCHIVE.ZIP", false));
    EXPECT_TRUE(list.Items[0]->IsFile(L"ARCHIVE.ZIP", false));
}

TEST_F(ShellFolder, DetailColumnsAreLoadedOnceAndMissingOnesReported)
{
    std::unique_ptr<TkvShellFolder> root(FolderFromPath(Dir.Path()));
    ASSERT_TRUE(root);
    TList list;
    list.Items = EnumerateFolder(root.get(), {TkvShellObjectType::otNonFolders}, L"*.txt");
    ASSERT_EQ(list.Items.size(), 1u);
    TkvShellFolder* item = list.Items[0];
    try {
        item->GetDetails(1);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"문서.txt: Missing call to LoadColumnDetails");
    }
    // The folder's second interface, bound by the desktop from its list.
    IShellFolder2* bound = BindShellFolder2(nullptr, root->AbsoluteID(), nullptr);
    ASSERT_NE(bound, nullptr);
    bound->Release();
    EXPECT_NE(root->GetShellFolder2(), nullptr);
    EXPECT_EQ(root->GetDetailInterface(), static_cast<IUnknown*>(root->GetShellFolder2()));
    item->LoadColumnDetails(root.get(), nullptr, 3);
    // Wine's folder answers size, type and time ("0 KB", "txt file", ...).
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(item->GetDetails(i).empty()) << i;
    EXPECT_THROW(item->GetDetails(4), EStringListError);
    item->SetDetails(2, L"x");
    EXPECT_EQ(item->GetDetails(2), L"x");
    item->LoadColumnDetails(root.get(), nullptr, 3);  // kept: loaded already
    EXPECT_EQ(item->GetDetails(2), L"x");
}
