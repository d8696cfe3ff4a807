/*
 * Tests TTimer: its defaults and hidden window, when it runs, and what happens to a queued tick
 * when the timer is freed by the test, by its owner or by its own handler. It also checks that
 * exceptions from OnTimer go to the application. The first group runs on the real system timer and
 * dispatches this thread's messages with Pump, TickDue and PumpMessagesUntil. The second group
 * creates a TFakeTimers, which timers started while it lives use instead of the system. Its
 * Advance moves that clock and fires the due ticks before returning, so exact tick times can be
 * checked.
 */
#include <gtest/gtest.h>

#include "classlib/controls/Dialogs.h"
#include "classlib/controls/ExtCtrls.h"
#include "support/Bounded.h"
#include "support/FakeTimers.h"
#include "support/PumpMessages.h"

#include <vector>

namespace {

// With FreeOnTick set, the handler frees its own timer during the tick and nulls the pointer. This
// shows how the timer behaves when destroyed inside its own OnTimer.
struct TTickCounter : TObject {
    int Ticks = 0;
    TTimer* FreeOnTick = nullptr;
    void Tick(TObject*)
    {
        ++Ticks;
        if (FreeOnTick)
            FreeAndNil(FreeOnTick);
    }
};

// Throws on every tick after counting it, so Ticks is also the number of exceptions raised.
struct TFailingHandler : TObject {
    int Ticks = 0;
    void Tick(TObject*)
    {
        ++Ticks;
        throw Exception(L"타이머 오류");
    }
};

// A timer that overrides Timer(), like the fade timers.
class TCountingTimer : public TTimer {
public:
    using TTimer::TTimer;
    // Counted by the overridden Timer, not by any handler.
    int Ticks = 0;
    // Assigned as OnTimer only so that the timer starts; the override does the counting.
    void DoNothing(TObject*) {}

protected:
    void Timer() override { ++Ticks; }
};

// Dispatches this thread's messages for about ms milliseconds: long enough
// for a tick that should not come to show, were it coming.  A tick that
// should come is waited for (PumpMessagesUntil), however late it is.
void Pump(DWORD ms)
{
    // The int cast of the unsigned difference keeps the loop correct when GetTickCount wraps past
    // its maximum.
    DWORD end = GetTickCount() + ms;
    while (int(end - GetTickCount()) > 0) {
        DispatchPendingMessages();
        // Sleep(1) keeps the loop from spinning between dispatches.
        Sleep(1);
    }
}

// Waits until a tick of the timer's window is due: its WM_TIMER waits in
// the queue, left there.
bool TickDue(HWND Wnd)
{
    return WaitUntil([Wnd] {
        MSG msg;
        // PM_NOREMOVE leaves the WM_TIMER queued, so the test decides what happens to it.
        // Filtering on Wnd ignores timers of other windows.
        return ::PeekMessageW(&msg, Wnd, WM_TIMER, WM_TIMER, PM_NOREMOVE) != FALSE;
    });
}

} // namespace

TEST(Timer, DefaultsAndHiddenUtilityWindow)
{
    // A new timer is enabled with an interval of 1000 and owns a hidden window that receives its
    // WM_TIMER.
    TTimer* t = New<TTimer>(nullptr);
    EXPECT_TRUE(t->Enabled());
    EXPECT_EQ(t->Interval(), 1000u);
    wchar_t cls[64] = {};
    GetClassNameW(t->WindowHandle(), cls, 64);
    EXPECT_STREQ(cls, L"TPUtilWindow");
    EXPECT_FALSE(IsWindowVisible(t->WindowHandle()));
    FreeAndNil(t);
}

TEST(Timer, RunsOnlyWhileEnabledWithIntervalAndOnTimer)
{
    TCountingTimer* t = New<TCountingTimer>(nullptr);
    t->SetInterval(10);
    Pump(80);
    EXPECT_EQ(t->Ticks, 0) << "no OnTimer: the timer stays idle";

    t->SetOnTimer(Bind(t, &TCountingTimer::DoNothing));
    EXPECT_TRUE(PumpMessagesUntil([t] { return t->Ticks > 0; }))
        << "an empty handler is enough to run the overridden Timer";

    // Pump(20) lets any tick already queued arrive first, so only ticks after the stop count
    // against the check.
    t->SetEnabled(false);
    Pump(20);
    int stopped = t->Ticks;
    Pump(80);
    EXPECT_EQ(t->Ticks, stopped);

    t->SetEnabled(true);
    // Interval 0 keeps the timer idle even though Enabled is true.
    t->SetInterval(0);
    Pump(80);
    EXPECT_EQ(t->Ticks, stopped);
    FreeAndNil(t);
}

TEST(Timer, TickPendingForAFreedTimerDoesNotFire)
{
    TTickCounter counter;
    TTimer* t = New<TTimer>(nullptr);
    t->SetInterval(1);
    t->SetOnTimer(Bind(&counter, &TTickCounter::Tick));
    // A WM_TIMER for the window is queued but not dispatched when the timer is freed; the pump
    // after that shows it never reaches OnTimer.
    EXPECT_TRUE(TickDue(t->WindowHandle()));
    FreeAndNil(t);
    Pump(50);
    EXPECT_EQ(counter.Ticks, 0);
}

TEST(Timer, TimerFreedByItsOwnHandler)
{
    TTickCounter counter;
    TTimer* t = New<TTimer>(nullptr);
    counter.FreeOnTick = t;
    t->SetInterval(5);
    t->SetOnTimer(Bind(&counter, &TTickCounter::Tick));
    EXPECT_TRUE(PumpMessagesUntil([&] { return counter.Ticks > 0; }));
    Pump(50);   // no second tick
    EXPECT_EQ(counter.Ticks, 1);
    // The handler's FreeAndNil has nulled the counter's pointer.
    EXPECT_EQ(counter.FreeOnTick, nullptr);
}

TEST(Timer, OwnerFreesItsTimer)
{
    TTickCounter counter;
    TComponent* owner = New<TComponent>(nullptr);
    TTimer* t = New<TTimer>(owner);
    t->SetInterval(1);
    t->SetOnTimer(Bind(&counter, &TTickCounter::Tick));
    HWND wnd = t->WindowHandle();
    EXPECT_TRUE(TickDue(wnd));
    FreeAndNil(owner);
    // Freeing the owner frees the timer and destroys its window, and the queued tick goes with it.
    EXPECT_FALSE(IsWindow(wnd));
    Pump(30);
    EXPECT_EQ(counter.Ticks, 0);
}

TEST(Timer, ExceptionFromOnTimerGoesToTheApplicationAndTheTimerRunsOn)
{
    TDialogSeamScope seam;   // the application's exception display
    TFailingHandler handler;
    TTimer* t = New<TTimer>(nullptr);
    t->SetInterval(5);
    t->SetOnTimer(Bind(&handler, &TFailingHandler::Tick));
    // Waiting for two ticks shows the timer keeps running after the first exception.
    EXPECT_TRUE(PumpMessagesUntil([&] { return handler.Ticks > 1; }));
    FreeAndNil(t);
    EXPECT_GT(handler.Ticks, 1);
    // Each exception becomes one MessageBox request, and the shown text ends with a period added
    // to the exception's message.
    ASSERT_EQ(seam.Count(), size_t(handler.Ticks));
    EXPECT_EQ(seam.Last().Kind, TDialogKind::MessageBox);
    EXPECT_EQ(seam.Last().Text, L"타이머 오류.");
}

// ---------------------------------------------------------------------------
// Timers on a test's clock (the auto-repeat of spin buttons: a first tick
// after 400 ms, then the handler shortens the interval to 100 ms).

namespace {

// Records the fake clock's time at each tick. Then replaces the interval from inside the handler,
// and StopOnTick disables the timer from inside it.
struct TRepeater : TObject {
    TTimer* Timer = nullptr;
    std::vector<DWORD> Ticks;
    TFakeTimers* Clock = nullptr;
    unsigned Then = 0;          // the interval the first tick sets
    bool StopOnTick = false;
    void Tick(TObject*)
    {
        Ticks.push_back(Clock->Now());
        if (Then)
            Timer->SetInterval(Then);
        if (StopOnTick)
            Timer->SetEnabled(false);
    }
};

} // namespace

TEST(FakeClockTimer, TheFirstTickSetsTheRepeatInterval)
{
    TFakeTimers clock;
    TRepeater r;
    r.Clock = &clock;
    r.Then = 100;
    TOwned<TTimer> t(New<TTimer>(nullptr));
    r.Timer = t.get();
    t->SetInterval(400);
    t->SetOnTimer(Bind(&r, &TRepeater::Tick));
    ASSERT_TRUE(clock.Running(t.get()));
    // Nothing fires at 399. The tick at 400 sets the interval to 100, and moving on 350 to 750
    // adds ticks at 500, 600 and 700.
    clock.Advance(399);
    EXPECT_TRUE(r.Ticks.empty());
    clock.Advance(1);
    clock.Advance(350);
    EXPECT_EQ(r.Ticks, (std::vector<DWORD>{400, 500, 600, 700}));
    EXPECT_EQ(clock.IntervalOf(t.get()), 100u);

    // Stopped, it keeps still; started again, it counts from then.
    t->SetEnabled(false);
    EXPECT_FALSE(clock.Running(t.get()));
    clock.Advance(1000);
    EXPECT_EQ(r.Ticks.size(), 4u);
    t->SetInterval(400);
    t->SetEnabled(true);
    // The clock stood at 750 and moved 1000 while stopped, reaching 1750. Restarting with 400 puts
    // the next tick at 2150.
    clock.Advance(400);
    EXPECT_EQ(r.Ticks.back(), 2150u);
}

TEST(FakeClockTimer, AnIntervalChangedWhileRunningCountsFromTheChange)
{
    TFakeTimers clock;
    TRepeater r;
    r.Clock = &clock;
    TOwned<TTimer> t(New<TTimer>(nullptr));
    r.Timer = t.get();
    t->SetInterval(400);
    t->SetOnTimer(Bind(&r, &TRepeater::Tick));
    clock.Advance(300);
    // Changing the interval at 300 restarts the count: the tick comes at 300 + 200 = 500, not at
    // the old 400.
    t->SetInterval(200);
    clock.Advance(199);
    EXPECT_TRUE(r.Ticks.empty()) << "the old due time is gone";
    clock.Advance(1);
    EXPECT_EQ(r.Ticks, std::vector<DWORD>{500});
}

TEST(FakeClockTimer, StoppedOrFreedTimersLeaveTheClock)
{
    TFakeTimers clock;
    TRepeater r;
    r.Clock = &clock;
    r.StopOnTick = true;
    TTimer* t = New<TTimer>(nullptr);
    r.Timer = t;
    t->SetInterval(50);
    t->SetOnTimer(Bind(&r, &TRepeater::Tick));
    // The tick is due at 50, and the handler stops the timer then, so nothing else fires up to
    // 500.
    clock.Advance(500);
    EXPECT_EQ(r.Ticks, std::vector<DWORD>{50}) << "stopped by its own handler";

    t->SetEnabled(true);
    // Enabled again, the timer is back on the clock; freeing it takes it off.
    ASSERT_EQ(clock.RunningCount(), 1);
    FreeAndNil(t);
    EXPECT_EQ(clock.RunningCount(), 0);
    clock.Advance(500);
    EXPECT_EQ(r.Ticks.size(), 1u);

    // An interval of 0 stops the timer, running or started anew.
    TTimer* z = New<TTimer>(nullptr);
    r.Timer = z;
    r.StopOnTick = false;
    z->SetInterval(50);
    z->SetOnTimer(Bind(&r, &TRepeater::Tick));
    ASSERT_TRUE(clock.Running(z));
    z->SetInterval(0);
    EXPECT_FALSE(clock.Running(z));
    z->SetEnabled(false);
    z->SetEnabled(true);
    EXPECT_FALSE(clock.Running(z));
    clock.Advance(500);
    EXPECT_EQ(r.Ticks.size(), 1u);
    FreeAndNil(z);

    // A handler that frees its timer.
    TTickCounter counter;
    TTimer* u = New<TTimer>(nullptr);
    counter.FreeOnTick = u;
    u->SetInterval(10);
    u->SetOnTimer(Bind(&counter, &TTickCounter::Tick));
    // Interval 10 over 100 would give ten ticks, but the first tick frees the timer, leaving one
    // tick and nothing on the clock.
    clock.Advance(100);
    EXPECT_EQ(counter.Ticks, 1);
    EXPECT_EQ(clock.RunningCount(), 0);
}

TEST(FakeClockTimer, TimersTickInTimeOrderAndAnExceptionGoesToTheApplication)
{
    TDialogSeamScope seam;
    TFakeTimers clock;
    std::vector<int> order;
    struct TTagged : TObject {
        std::vector<int>* Order;
        int Tag;
        TTagged(std::vector<int>* O, int T) : Order(O), Tag(T) {}
        void Tick(TObject*) { Order->push_back(Tag); }
    } a(&order, 1), b(&order, 2);
    TOwned<TTimer> ta(New<TTimer>(nullptr)), tb(New<TTimer>(nullptr));
    ta->SetInterval(30);
    ta->SetOnTimer(Bind(&a, &TTagged::Tick));
    tb->SetInterval(20);
    tb->SetOnTimer(Bind(&b, &TTagged::Tick));
    clock.Advance(60);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 2, 1, 2})) << "20, 30, 40, then both at 60: the first started first";

    TFailingHandler failing;
    // Swapping tb's handler keeps tb's schedule. From 60 to 100, tb ticks at 80 and 100, each tick
    // throws, and each exception is one seam request.
    tb->SetOnTimer(Bind(&failing, &TFailingHandler::Tick));
    clock.Advance(40);
    EXPECT_EQ(failing.Ticks, 2);
    EXPECT_EQ(seam.Count(), 2u);
}

TEST(FakeClockTimer, EachTimerKeepsToTheSourceThatStartedIt)
{
    TTickCounter counter;
    TOwned<TTimer> t(New<TTimer>(nullptr));
    t->SetInterval(5);
    t->SetOnTimer(Bind(&counter, &TTickCounter::Tick));
    TTimer* kept = nullptr;
    {
        // The fake clock lives only inside this block. t was started before it, so it stays on the
        // system timer, as the zero count shows.
        TFakeTimers clock;
        EXPECT_EQ(clock.RunningCount(), 0) << "started before: the system's";
        kept = New<TTimer>(nullptr);
        kept->SetInterval(5);
        kept->SetOnTimer(Bind(&counter, &TTickCounter::Tick));
        EXPECT_TRUE(clock.Running(kept));
    }
    // The fake went while a timer ran on it: the timer forgot it, and its
    // next start is the system's.
    kept->SetInterval(500);
    FreeAndNil(kept);
    EXPECT_TRUE(PumpMessagesUntil([&] { return counter.Ticks > 0; })) << "the first timer ran on with the system";
}
