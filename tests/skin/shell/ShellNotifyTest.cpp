// The change notifier under Wine, in folders the test makes: changes reach
// the handler on the GUI thread, new settings take effect at once, and a
// notifier freed in the middle of a change neither hangs nor leaks.
#include <windows.h>

#include <gtest/gtest.h>

#include "classlib/controls/Forms.h"
#include "classlib/streaming/FormReader.h"
#include "skin/editors/kvShellNotify.h"
#include "support/KernelHandleCount.h"
#include "support/PumpMessages.h"
#include "support/ResourceCount.h"
#include "support/TempDir.h"

namespace {

class TChangeCounter {
public:
    int Changes = 0;
    DWORD LastThread = 0;
    void Changed()
    {
        ++Changes;
        LastThread = ::GetCurrentThreadId();
    }
};

// Serves the GUI thread's loop until Counter has seen more than Before
// changes.  A change passes the watching thread, the system's notification
// and this thread's loop, each late on a loaded machine: the long wait.
bool WaitForChange(TChangeCounter& Counter, int Before)
{
    return PumpMessagesUntil([&] { return Counter.Changes > Before; }, pump::LongWaitMs);
}

void MakeFile(const std::wstring& Path)
{
    HANDLE h = ::CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(h, "x", 1, &written, nullptr);
    ::CloseHandle(h);
}

TOwned<TkvShellChangeNotifier> Watch(const std::wstring& Dir, TChangeCounter& Counter)
{
    TOwned<TkvShellChangeNotifier> n(New<TkvShellChangeNotifier>(nullptr));
    n->SetRoot(Dir);
    n->SetOnChange(TThreadMethod(&Counter, &TChangeCounter::Changed));
    return n;
}

}  // namespace

TEST(ShellNotify, DefaultsAndNoThreadWithoutAHandler)
{
    TOwned<TkvShellChangeNotifier> n(New<TkvShellChangeNotifier>(nullptr));
    EXPECT_EQ(n->Root(), L"C:\\");
    EXPECT_TRUE(n->WatchSubTree());
    EXPECT_EQ(NotifyFilterFlags(n->NotifyFilters()), 0x03u);
    EXPECT_EQ(n->Thread(), nullptr);
}

TEST(ShellNotify, CreateRenameAndDeleteReachTheHandlerOnTheGuiThread)
{
    TTempDir dir;
    TChangeCounter counter;
    auto n = Watch(dir.Path(), counter);
    ASSERT_NE(n->Thread(), nullptr);
    ASSERT_TRUE(n->Thread()->WaitSettled(pump::LongWaitMs));

    int before = counter.Changes;
    MakeFile(dir.File(L"새 문서.txt"));
    EXPECT_TRUE(WaitForChange(counter, before)) << "create";
    EXPECT_EQ(counter.LastThread, ::GetCurrentThreadId());

    before = counter.Changes;
    ASSERT_TRUE(::MoveFileW(dir.File(L"새 문서.txt").c_str(), dir.File(L"보고서.txt").c_str()));
    EXPECT_TRUE(WaitForChange(counter, before)) << "rename";

    before = counter.Changes;
    ASSERT_TRUE(::DeleteFileW(dir.File(L"보고서.txt").c_str()));
    EXPECT_TRUE(WaitForChange(counter, before)) << "delete";
    // Changes in subfolders (WatchSubTree) are not checked: Wine does not
    // report them.
}

TEST(ShellNotify, NewRootTakesEffectWithoutWaitingForAChangeInTheOldOne)
{
    TTempDir first, second;
    TChangeCounter counter;
    auto n = Watch(first.Path(), counter);
    n->SetRoot(second.Path());
    // The thread takes the new settings while nothing happens in the old root.
    ASSERT_TRUE(n->Thread()->WaitSettled(pump::LongWaitMs));
    int before = counter.Changes;
    MakeFile(second.File(L"b.txt"));
    EXPECT_TRUE(WaitForChange(counter, before));
    before = counter.Changes;
    MakeFile(first.File(L"a.txt"));
    ::Sleep(200);
    Application->ProcessMessages();
    EXPECT_EQ(counter.Changes, before) << "the old root is no longer watched";
}

TEST(ShellNotify, AFolderThatCannotBeWatchedWaitsForABetterRoot)
{
    TTempDir dir;
    TChangeCounter counter;
    auto n = Watch(dir.File(L"없는 폴더"), counter);
    EXPECT_FALSE(n->Thread()->Finished());
    EXPECT_FALSE(n->Thread()->Watching());
    n->SetRoot(dir.Path());
    int before = counter.Changes;
    ASSERT_TRUE(n->Thread()->WaitSettled(pump::LongWaitMs));
    EXPECT_TRUE(n->Thread()->Watching());
    MakeFile(dir.File(L"c.txt"));
    EXPECT_TRUE(WaitForChange(counter, before));
}

namespace {
// A form whose handler the resource binds to the notifier.
class TWatchForm : public TForm {
    KV_CLASS(TWatchForm)
    KV_PUBLISHED
public:
    explicit TWatchForm(TComponent* AOwner) : TForm(AOwner, 0) {}
    TChangeCounter Counter;
    void FolderChanged() { Counter.Changed(); }
};

KV_BEGIN_PUBLISHED(TWatchForm, TForm)
    B.Method(L"FolderChanged", &C::FolderChanged);
KV_END_PUBLISHED
} // namespace

TEST(ShellNotify, AFormResourceGivesTheSettingsAndTheHandlerAndTheFirstSettingsCountAsSettled)
{
    TTempDir dir;
    TOwned<TWatchForm> f(New<TWatchForm>(nullptr));
    ReadComponentFromText(L"object F: TWatchForm\n"
                          L"  object Watcher: TkvShellChangeNotifier\n"
                          L"    NotifyFilters = [nfFileNameChange, nfWriteChange]\n"
                          L"    Root = '" + dir.Path() + L"'\n"
                          L"    WatchSubTree = False\n"
                          L"    OnChange = FolderChanged\n"
                          L"  end\n"
                          L"end",
                          f.get());
    auto* n = dynamic_cast<TkvShellChangeNotifier*>(f->FindComponent(L"Watcher"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(NotifyFilterFlags(n->NotifyFilters()), 0x11u);
    EXPECT_FALSE(n->WatchSubTree());
    EXPECT_EQ(n->Root(), dir.Path());
    ASSERT_NE(n->Thread(), nullptr);
    // The settings it started with are settled on, not only later ones.
    ASSERT_TRUE(n->Thread()->WaitSettled(pump::LongWaitMs));
    EXPECT_TRUE(n->Thread()->Watching());
    MakeFile(dir.File(L"새 파일.txt"));
    EXPECT_TRUE(WaitForChange(f->Counter, 0));
}

TEST(ShellNotify, FreedMidChangeTwoHundredTimesWithoutAHangOrLeak)
{
    TTempDir dir;
    TChangeCounter counter;
    {  // warm-up: the synchronize queue's own event
        auto n = Watch(dir.Path(), counter);
        ASSERT_TRUE(n->Thread()->WaitSettled(pump::LongWaitMs));
        MakeFile(dir.File(L"warm.txt"));
        ASSERT_TRUE(WaitForChange(counter, 0));
    }
    const int handles = CountKernelHandles();
    const TResourceCount resources = CountResources();
    for (int i = 0; i < 200; ++i) {
        auto n = Watch(dir.Path(), counter);
        // A change in flight: the thread is woken and asks the GUI thread to
        // run the handler while the notifier goes.
        MakeFile(dir.File(L"f" + std::to_wstring(i % 7) + L".txt"));
        if (i % 3 == 1)
            ::Sleep(1);
        if (i % 3 == 2)
            ::DeleteFileW(dir.File(L"f" + std::to_wstring(i % 7) + L".txt").c_str());
    }
    // Requests left over from freed notifiers do nothing.
    int seen = counter.Changes;
    Application->ProcessMessages();
    EXPECT_EQ(counter.Changes, seen);
    EXPECT_LE(CountKernelHandles(), handles);
    EXPECT_TRUE(NoResourceGrowth(resources, CountResources()));
}
