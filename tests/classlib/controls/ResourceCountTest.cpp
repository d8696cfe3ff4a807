// The leak checks' resource count: one object of each kind made on purpose
// shows in its own figure and in no other, and goes when it is released.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/ResourceCount.h"

namespace {

// Passes every call straight on, so installing it changes no message handling and only the hook's
// existence is measured.
LRESULT CALLBACK PassHook(int Code, WPARAM W, LPARAM L)
{
    return ::CallNextHookEx(nullptr, Code, W, L);
}

// Each mask is 32 rows of 32 one-bit pixels, which is 4 bytes a row and 128 bytes in all; TRUE
// makes an icon, FALSE a cursor with its hotspot at 0,0.
HICON MakeIcon(BOOL Icon)
{
    BYTE andBits[32 * 4] = {}, xorBits[32 * 4] = {};
    return Icon ? ::CreateIcon(nullptr, 32, 32, 1, 1, andBits, xorBits)
                : ::CreateCursor(nullptr, 0, 0, 32, 32, andBits, xorBits);
}

// One case of the table: the label shown by SCOPED_TRACE, a pointer to the one figure of
// TResourceCount that should rise, and callbacks that make one object (returned as void*) and
// release it again.
struct TLeakCase {
    const char* Name;
    int TResourceCount::*Field;
    std::function<void*()> Make;
    std::function<void(void*)> Release;
};

// A 10×10 STATIC window that is a popup when no parent is given and a child of Parent otherwise.
HWND MakeWindow(HWND Parent = nullptr)
{
    return ::CreateWindowExW(0, L"STATIC", L"", Parent ? WS_CHILD : WS_POPUP, 0, 0, 10, 10, Parent, nullptr,
                             nullptr, nullptr);
}

} // namespace

TEST(ResourceCount, EachKindOfLeakShowsInItsOwnFigure)
{
    // Static, so the window is made once, before any count is taken; it is part of every "before"
    // figure and never shows as growth, and the child-window and window-timer cases need it as
    // parent.
    static HWND host = MakeWindow();
    // The timer cases hand back a timer id cast to void* rather than a handle; the window timer's
    // release ignores that value and kills id 77 on the host.
    const TLeakCase cases[] = {
        {"GDI object", &TResourceCount::Gdi, [] { return static_cast<void*>(::CreateSolidBrush(RGB(1, 2, 3))); },
         [](void* h) { ::DeleteObject(static_cast<HGDIOBJ>(h)); }},
        {"region", &TResourceCount::Regions, [] { return static_cast<void*>(::CreateRectRgn(0, 0, 5, 5)); },
         [](void* h) { ::DeleteObject(static_cast<HGDIOBJ>(h)); }},
        {"window", &TResourceCount::Windows, [] { return static_cast<void*>(MakeWindow()); },
         [](void* h) { ::DestroyWindow(static_cast<HWND>(h)); }},
        {"message-only window", &TResourceCount::Windows,
         [] {
             // HWND_MESSAGE as parent makes a message-only window; the case checks that such
             // windows are counted as windows too.
             return static_cast<void*>(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                                         nullptr, nullptr));
         },
         [](void* h) { ::DestroyWindow(static_cast<HWND>(h)); }},
        {"child window", &TResourceCount::Windows, [] { return static_cast<void*>(MakeWindow(host)); },
         [](void* h) { ::DestroyWindow(static_cast<HWND>(h)); }},
        {"icon", &TResourceCount::Icons, [] { return static_cast<void*>(MakeIcon(TRUE)); },
         [](void* h) { ::DestroyIcon(static_cast<HICON>(h)); }},
        {"cursor", &TResourceCount::Icons, [] { return static_cast<void*>(MakeIcon(FALSE)); },
         [](void* h) { ::DestroyCursor(static_cast<HCURSOR>(h)); }},
        {"menu", &TResourceCount::Menus, [] { return static_cast<void*>(::CreatePopupMenu()); },
         [](void* h) { ::DestroyMenu(static_cast<HMENU>(h)); }},
        {"window timer", &TResourceCount::Timers,
         [] { return reinterpret_cast<void*>(::SetTimer(host, 77, 100000, nullptr)); },
         [](void*) { ::KillTimer(host, 77); }},
        {"thread timer", &TResourceCount::Timers,
         [] { return reinterpret_cast<void*>(::SetTimer(nullptr, 0, 100000, nullptr)); },
         [](void* id) { ::KillTimer(nullptr, reinterpret_cast<UINT_PTR>(id)); }},
        {"hook", &TResourceCount::Hooks,
         [] {
             return static_cast<void*>(::SetWindowsHookExW(WH_CALLWNDPROC, PassHook, nullptr,
                                                           ::GetCurrentThreadId()));
         },
         [](void* h) { ::UnhookWindowsHookEx(static_cast<HHOOK>(h)); }},
    };
    for (const TLeakCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Counted just before each object is made, so objects left from earlier cases cannot blur
        // the difference.
        const TResourceCount before = CountResources();
        void* leaked = c.Make();
        ASSERT_TRUE(leaked);
        const TResourceCount after = CountResources();
        EXPECT_EQ(after.*c.Field, before.*c.Field + 1);
        // A default TResourceCount allows no growth, as the last test's "allowed +0" shows; only
        // the case's own figure is raised to 1.
        TResourceCount allowed;
        allowed.*c.Field = 1;
        // An icon keeps its pictures in bitmaps of its own.
        if (c.Field == &TResourceCount::Icons)
            allowed.Gdi = 2;
        // A region is a GDI object too.
        if (c.Field == &TResourceCount::Regions)
            allowed.Gdi = 1;
        // With the case's own growth allowed the comparison must pass, so any other figure that
        // moved would fail it.
        EXPECT_TRUE(NoResourceGrowth(before, after, allowed)) << "only its own kind grew";
        // Without any allowance the same counts must fail, which proves the figure really rose.
        EXPECT_FALSE(NoResourceGrowth(before, after)) << "the leak is reported";
        c.Release(leaked);
        // After release every figure must be back at or under the "before" counts.
        EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
    }
}

// SetTimer with an id the window already has replaces that timer instead of adding one, so three
// calls make two timers; destroying the window must take both with it.
TEST(ResourceCount, AWindowsTimersGoWithIt)
{
    HWND w = MakeWindow();
    const TResourceCount before = CountResources();
    ::SetTimer(w, 1, 100000, nullptr);
    ::SetTimer(w, 1, 50000, nullptr); // the same timer again
    ::SetTimer(w, 2, 100000, nullptr);
    EXPECT_EQ(CountResources().Timers, before.Timers + 2);
    ::DestroyWindow(w);
    EXPECT_EQ(CountResources().Timers, before.Timers);
}

TEST(ResourceCount, TheFailureNamesTheKindThatGrew)
{
    TResourceCount before, after;
    after.Menus = 2;
    // A negative difference is a drop, not growth, so GDI is left out of the message and only
    // menus are named.
    after.Gdi = -3;
    const testing::AssertionResult r = NoResourceGrowth(before, after);
    EXPECT_FALSE(r);
    // The failure text lists each grown figure as "name: before -> after (+growth, allowed +N); ".
    EXPECT_STREQ(r.message(), "menus: 0 -> 2 (+2, allowed +0); ");
}
