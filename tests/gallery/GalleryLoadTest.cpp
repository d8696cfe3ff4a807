// The gallery under load: many skin changes while it shows, with the
// (injected) mouse moved over its controls between them; the form freed
// and made again, its controls freed in several orders; every pop-up
// opened and closed many times.  After each run the process's GDI and USER
// objects, timers and hooks are back where they started (within the small
// slack of caches that settle), and so is the memory the program owns
// (tests/support/HeapWatch):
// - the blocks operator new holds, our code's own allocations;
// - the bytes in busy blocks of the process's Win32 heaps, where operator
//   new, the C runtime's malloc and the system's Windows-side code (a GDI
//   object's or a window's data included) allocate.
// A leak in our code moves one or both.  The process's memory counters
// (GetProcessMemoryInfo) are not used: under Wine they count the Linux
// process's memory, and where 32-bit code is emulated that process is the
// emulator, whose translated code and bookkeeping grow as it runs.  There
// they grew by 4.4, 16.4 and 16.2 MB over these three runs while the live
// blocks and the handle counts did not move.
//
// The counts are what shows a fault, not the length.  Fails: a leak of one
// GDI object a form, in three skin changes or in ten pop-ups; of one block
// a form, in two skin changes (a run of them may end 18 blocks below its
// start) or in ten pop-ups; of more heap than the 16 KB allowance over a
// run (about 300 bytes a change, 1.1 KB a form, 170 bytes a pop-up).
// Each run's warm-up puts the mouse over every control once first, so that
// what the first hover of a kind keeps (the manager's caches) is in place
// before the count.  After it a run keeps, measured over several runs: the
// skin changes -18 to -1 blocks and -3.3 to -1.3 KB (what the hovered
// control holds varies), the forms 0 blocks and up to 240 bytes, the
// pop-ups 0 blocks and up to 82 bytes.
//
// Under Wine emulated on a shared machine a skin change with the gallery
// showing takes 0.9 to 1.3 s, a form made, shown and freed 3.6 to 4.5 s, a
// list or a menu opened and closed under 0.1 s, so the runs stay short: 60
// changes (each step 20 times), 15 forms (each freeing order 5 times), 100
// times each pop-up but 30 each dialog and the message box.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string_view>

#include "support/Gallery.h"
#include "GalleryLook.h"
#include "classlib/controls/Dialogs.h"
#include "skin/core/sSkinManager.h"
#include "skin/forms/kvDials.h"
#include "support/ManagerFixture.h"
#include "support/FakeInput.h"
#include "support/HeapWatch.h"
#include "support/ResourceCount.h"

using namespace gallery;

namespace {

// What a long run may keep beyond its start: caches that settle (fonts and
// brushes of the system, the skin's shared pictures).  A region, a window,
// a timer or a hook more is a leak.
constexpr TResourceCount Slack{.Gdi = 8, .Regions = 0, .Windows = 0, .Icons = 2, .Menus = 1, .Timers = 0, .Hooks = 0};

// What a run may keep of the memory it owns (see above).
constexpr long SlackBlocks = 8;
constexpr std::ptrdiff_t SlackBytes = 16 * 1024;

class GalleryLoad : public ::testing::Test {
protected:
    TFakeInput Input;
    // No message box waits on the screen: an error shown is recorded.
    TDialogSeamScope Dialogs;
    std::unique_ptr<TsSkinManager> Manager;

    void SetUp() override
    {
        // The clock moves at every reading, so that a fade started by the
        // mouse runs to its end.
        Input.Step = 10;
        Input.Cursor = Away;
        RegisterSkinFormsServices();
        Manager.reset(managertest::NewManager());
        // Each skin shows at once, without the fade into it: the fade
        // repaints every window some dozens of times a change.
        Manager->AnimEffects()->SkinChanging()->SetActive(false);
    }
    void TearDown() override
    {
        Manager.reset();
        for (const TDialogRequest& r : Dialogs.Requests)
            ADD_FAILURE() << "a message shown: " << r.Text;
    }

    // The cursor over the middle of Item, told to the window under it.
    void MoveOver(TGallery& G, const TGalleryItem& Item)
    {
        const TRect r = G.ScreenRect(Item);
        Input.Cursor = TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        const HWND w = Item.Wnd();
        POINT p = Input.Cursor;
        ::ScreenToClient(w, &p);
        ::SendMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    }
    // The cursor off every control, and what the mouse started (the hot
    // controls' fades) allowed to end: the messages pumped until no more
    // timers run than Timers, or a generous while has passed (the count
    // that follows then tells of the timer left).
    void Settle(TGallery& G, int Timers)
    {
        Input.Cursor = Away;
        ::SendMessageW(G.Form()->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
        for (int i = 0; i < 400; ++i) {
            Pump(1);
            ::Sleep(5);
            if (i % 10 == 9 && CountResources().Timers <= Timers)
                break;
        }
        Pump(3);
    }
    // The cursor over every control once, then away.
    void HoverEach(TGallery& G)
    {
        for (const TGalleryItem& item : G.Items()) {
            MoveOver(G, item);
            Pump(1);
        }
    }
    const TPoint Away{1270, 1010};
};

} // namespace

// The skin is changed in turn to the second skin, removed, and put back as
// the built-in skin, the mouse moved onto the next control after each.
TEST_F(GalleryLoad, SkinChangesWithTheMouseOverTheControls)
{
    TGallery g(Manager.get(), TPoint(10, 10));
    const int timers = CountResources().Timers;
    const std::vector<TGalleryItem>& items = g.Items();
    size_t next = 0;
    auto change = [&](int Step) {
        switch (Step % 3) {
        case 0:
            Manager->SetHueOffset(120);  // the second skin
            break;
        case 1:
            Manager->SetActive(false);  // removed
            break;
        default:
            Manager->SetHueOffset(0);  // kept for the next load
            Manager->SetActive(true);  // the built-in skin
            break;
        }
        MoveOver(g, items[next++ % items.size()]);
        Application->ProcessMessages();
    };
    // Warm-up: every step twice, the mouse over a few controls, then over
    // every one.
    for (int i = 0; i < 6; ++i)
        change(i);
    HoverEach(g);
    Settle(g, timers);
    const TResourceCount before = CountResources();
    const TOwnedMemory memory = OwnedMemory();

    constexpr int Changes = 60;
    for (int i = 0; i < Changes; ++i)
        change(i);
    Settle(g, timers);
    EXPECT_TRUE(Manager->Active());
    EXPECT_EQ(Manager->HueOffset(), 0);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources(), Slack));
    EXPECT_TRUE(NoMemoryGrowth(memory, OwnedMemory(), SlackBlocks, SlackBytes));

    // And the gallery still shows the built-in skin everywhere.
    ::RedrawWindow(g.Form()->Handle(), nullptr, nullptr,
                   RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump(5);
    RECT fr;
    ::GetWindowRect(g.Form()->Handle(), &fr);
    const TPhoto photo = TPhoto::OfScreen(fr);
    ASSERT_TRUE(photo.Shown());
    for (const TGalleryItem& item : items) {
        SCOPED_TRACE(item.Kind->Name);
        EXPECT_TRUE(ShowsItsSection(g, item, photo));
    }
}

// Made, shown with the mouse over one of its controls, and freed: by the
// form alone, or its controls first, the last made first or the first made
// first.
TEST_F(GalleryLoad, TheFormFreedAndMadeAgain)
{
    auto round = [&](int Round) {
        auto g = std::make_unique<TGallery>(Manager.get(), TPoint(10, 10));
        if (Round == 0)
            HoverEach(*g);
        MoveOver(*g, g->Items()[size_t(Round) % g->Items().size()]);
        Pump(2);
        if (Round % 3 != 0)
            g->FreeControls(Round % 3 == 1);
        g.reset();
        Pump(3);
    };
    // Warm-up: each freeing order once, the mouse over every control in the
    // first.
    for (int i = 0; i < 3; ++i)
        round(i);
    const TResourceCount before = CountResources();
    const TOwnedMemory memory = OwnedMemory();

    constexpr int Rounds = 15;
    for (int i = 0; i < Rounds; ++i)
        round(i + 1);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources(), Slack));
    EXPECT_TRUE(NoMemoryGrowth(memory, OwnedMemory(), SlackBlocks, SlackBytes));
}

TEST_F(GalleryLoad, EveryPopupOpenedAndClosedAgain)
{
    TGallery g(Manager.get(), TPoint(10, 10));
    const int timers = CountResources().Timers;
    const auto nothing = [](HWND) { return true; };
    for (const TGalleryPopup& p : GalleryPopups())
        ASSERT_TRUE(p.Show(g, nothing)) << p.Name;
    Settle(g, timers);
    const TResourceCount before = CountResources();
    const TOwnedMemory memory = OwnedMemory();

    // A dialog or the message box is a whole form made and freed each
    // time, ten times the work of a list or a menu.
    for (const TGalleryPopup& p : GalleryPopups()) {
        const std::string_view name = p.Name;
        const int times = name.ends_with("dialog") || name == "message box" ? 30 : 100;
        int shown = 0;
        for (int i = 0; i < times; ++i)
            shown += p.Show(g, nothing);
        EXPECT_EQ(shown, times) << p.Name;
    }
    Settle(g, timers);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources(), Slack));
    EXPECT_TRUE(NoMemoryGrowth(memory, OwnedMemory(), SlackBlocks, SlackBytes));
}
