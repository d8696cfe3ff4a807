// The gallery under load: many skin changes while it shows, with the
// (injected) mouse moved over its controls between them; the form freed
// and made again, its controls freed in several orders; every pop-up
// opened and closed many times.  After each run the process's GDI and USER
// objects, timers and hooks are back where they started (within the small
// slack of caches that settle) and its memory has not grown past a bound.
//
// The counts are what shows a fault, not the length: a leak of one object
// in ten changes, or of one a form or a pop-up, passes the slack below
// within each run, and so does a heap leak of a few kilobytes a change (the
// bound on memory, 1 MB, is some fifty times what a run grows by after its
// warm-up).  Measured on Xvfb under a native 32-bit Wine on 8 cores shared
// with other builds (load 25 to 48): a skin change with the gallery showing
// takes 0.23 to 0.28 s (its 52 controls repaint), the gallery made, shown
// and freed 0.9 to 1.7 s, a pop-up opened and closed about 12 ms.  1,000
// changes would take four to five minutes, more than this whole program may,
// so it makes 150 (each step 50 times, about 40 s) and 30 forms (each
// freeing order 10 times, 30 to 50 s).
#include <gtest/gtest.h>

#define PSAPI_VERSION 2
#include <windows.h>
#include <psapi.h>

#include <memory>

#include "Gallery.h"
#include "GalleryLook.h"
#include "classlib/controls/Dialogs.h"
#include "skin/core/sSkinManager.h"
#include "skin/forms/kvDials.h"
#include "support/ManagerFixture.h"
#include "support/FakeInput.h"
#include "support/ResourceCount.h"

using namespace gallery;

namespace {

// What a long run may keep beyond its start: caches that settle (fonts and
// brushes of the system, the skin's shared pictures).  A window, a timer or
// a hook more is a leak.
constexpr TResourceCount Slack{/*Gdi*/ 8, /*Windows*/ 0, /*Icons*/ 2, /*Menus*/ 1, /*Timers*/ 0, /*Hooks*/ 0};

// The memory the process has committed for itself.
SIZE_T PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof(c);
    return ::GetProcessMemoryInfo(::GetCurrentProcess(), &c, sizeof(c)) ? c.PagefileUsage : 0;
}

constexpr SIZE_T MB = 1024 * 1024;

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
    // Warm-up: every step twice, the mouse over a few controls.
    for (int i = 0; i < 6; ++i)
        change(i);
    Settle(g, timers);
    const TResourceCount before = CountResources();
    const SIZE_T memory = PrivateBytes();

    constexpr int Changes = 150;
    for (int i = 0; i < Changes; ++i)
        change(i);
    Settle(g, timers);
    EXPECT_TRUE(Manager->Active());
    EXPECT_EQ(Manager->HueOffset(), 0);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources(), Slack));
    EXPECT_LT(PrivateBytes(), memory + 1 * MB) << "grew by " << (PrivateBytes() - memory) / 1024 << " KB";

    // And the gallery still shows the built-in skin everywhere.
    ::RedrawWindow(g.Form()->Handle(), nullptr, nullptr,
                   RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump(5);
    RECT fr;
    ::GetWindowRect(g.Form()->Handle(), &fr);
    const TPhoto photo = TPhoto::OfScreen(fr);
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
        MoveOver(*g, g->Items()[size_t(Round) % g->Items().size()]);
        Pump(2);
        if (Round % 3 != 0)
            g->FreeControls(Round % 3 == 1);
        g.reset();
        Pump(3);
    };
    for (int i = 0; i < 3; ++i)
        round(i);
    const TResourceCount before = CountResources();
    const SIZE_T memory = PrivateBytes();

    constexpr int Rounds = 30;
    for (int i = 0; i < Rounds; ++i)
        round(i);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources(), Slack));
    EXPECT_LT(PrivateBytes(), memory + 1 * MB) << "grew by " << (PrivateBytes() - memory) / 1024 << " KB";
}

TEST_F(GalleryLoad, EveryPopupOpenedAndClosedAgain)
{
    TGallery g(Manager.get(), TPoint(10, 10));
    const int timers = CountResources().Timers;
    const auto nothing = [](HWND) {};
    for (const TGalleryPopup& p : GalleryPopups())
        ASSERT_TRUE(p.Show(g, nothing)) << p.Name;
    Settle(g, timers);
    const TResourceCount before = CountResources();
    const SIZE_T memory = PrivateBytes();

    constexpr int Times = 100;
    for (const TGalleryPopup& p : GalleryPopups()) {
        int shown = 0;
        for (int i = 0; i < Times; ++i)
            shown += p.Show(g, nothing);
        EXPECT_EQ(shown, Times) << p.Name;
    }
    Settle(g, timers);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources(), Slack));
    EXPECT_LT(PrivateBytes(), memory + 1 * MB) << "grew by " << (PrivateBytes() - memory) / 1024 << " KB";
}
