// Timers on a clock the test moves: while a TFakeTimers lives, every
// TTimer that starts runs on it, and Advance fires the ticks that fall due,
// in time order, through the timer's own tick path.  The clock is the
// fake's own, or a counter the test shares (a TFakeInput's Now), so that
// the cursor-and-clock source and the timers tell the same time.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <map>

#include "classlib/controls/ExtCtrls.h"

class TFakeTimers final : public TTimerSource {
public:
    explicit TFakeTimers(DWORD* Clock = nullptr) : FClock(Clock ? Clock : &FOwnClock), FScope(*this) {}
    ~TFakeTimers() override
    {
        for (auto& [timer, entry] : FTimers)
            Forget(timer);
    }
    TFakeTimers(const TFakeTimers&) = delete;
    TFakeTimers& operator=(const TFakeTimers&) = delete;

    bool StartTimer(TTimer* Timer, unsigned Interval) override
    {
        FTimers[Timer] = TEntry{Interval, *FClock + Interval, ++FStarted};
        return true;
    }
    void StopTimer(TTimer* Timer) override { FTimers.erase(Timer); }

    DWORD Now() const { return *FClock; }
    bool Running(TTimer* Timer) const { return FTimers.count(Timer) != 0; }
    // The interval Timer runs at; 0 when it does not run here.
    unsigned IntervalOf(TTimer* Timer) const
    {
        auto it = FTimers.find(Timer);
        return it == FTimers.end() ? 0 : it->second.Interval;
    }
    int RunningCount() const { return int(FTimers.size()); }

    // Moves the clock on by MSecs, firing each tick when its time comes (a
    // handler may stop, restart or free timers on the way).  Ticks that keep
    // falling due at one instant (a timer running at interval 0) never let
    // the clock move: after MaxTicksAtOneInstant of them the test fails and
    // the clock jumps to the end.
    void Advance(DWORD MSecs)
    {
        const DWORD end = *FClock + MSecs;
        DWORD instant = *FClock;
        int atInstant = 0;
        for (;;) {
            TTimer* next = nullptr;
            TEntry* due = nullptr;
            for (auto& [timer, entry] : FTimers)
                if (int(end - entry.Due) >= 0 &&
                    (!due || int(due->Due - entry.Due) > 0 || (due->Due == entry.Due && entry.Order < due->Order))) {
                    next = timer;
                    due = &entry;
                }
            if (!next)
                break;
            atInstant = due->Due == instant ? atInstant + 1 : 1;
            instant = due->Due;
            if (atInstant > MaxTicksAtOneInstant) {
                ADD_FAILURE() << "timers fired " << MaxTicksAtOneInstant << " ticks at " << instant
                              << " ms without the clock moving (an interval of " << due->Interval << ")";
                break;
            }
            *FClock = due->Due;
            due->Due += due->Interval;
            Fire(next);
        }
        *FClock = end;
    }

    static constexpr int MaxTicksAtOneInstant = 1000;

private:
    struct TEntry {
        unsigned Interval;
        DWORD Due;
        unsigned Order;
    };
    DWORD FOwnClock = 0;
    DWORD* FClock;
    unsigned FStarted = 0;
    std::map<TTimer*, TEntry> FTimers;
    TTimerSourceScope FScope;
};
