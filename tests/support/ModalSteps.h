// Drives a modal form from the test without anything waiting: steps queued
// with Then run one by one inside the next modal loop, each on a message
// posted behind whatever the step before posted (a button click, a key),
// so the form has handled those first.
//
// TIdleSteps runs its steps on the loop's idle turns instead: a step runs
// once the loop has nothing left to do (the form shown, activated and
// painted, all that the step before caused handled), however long that
// took.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <functional>
#include <utility>

#include "classlib/controls/Forms.h"
#include "classlib/controls/UtilWindow.h"
#include "support/PumpMessages.h"

namespace modaltest {

class TModalSteps {
public:
    TModalSteps()
    {
        FWnd = AllocateHWnd(Bind(this, &TModalSteps::Proc));
        Application->OnModalBegin = Bind(this, &TModalSteps::Began);
    }
    ~TModalSteps()
    {
        Application->OnModalBegin = TNotifyEvent();
        DeallocateHWnd(FWnd);
    }
    TModalSteps(const TModalSteps&) = delete;
    TModalSteps& operator=(const TModalSteps&) = delete;

    TModalSteps& Then(std::function<void()> Step)
    {
        FSteps.push_back(std::move(Step));
        return *this;
    }
    // Modal loops begun so far.
    int Loops = 0;
    bool Done() const { return FSteps.empty(); }

    static void PostClick(TWinControl* Button) { ::PostMessageW(Button->Handle(), BM_CLICK, 0, 0); }

private:
    static constexpr UINT WM_STEP = WM_APP + 77;
    HWND FWnd = nullptr;
    std::deque<std::function<void()>> FSteps;
    bool FPending = false;

    void Began(TObject*)
    {
        ++Loops;
        PostNext();
    }
    void PostNext()
    {
        if (!FSteps.empty() && !FPending)
            FPending = ::PostMessageW(FWnd, WM_STEP, 0, 0) != 0;
    }
    void Proc(TMessage& M)
    {
        if (M.Msg != WM_STEP) {
            M.Result = ::DefWindowProcW(FWnd, M.Msg, M.WParam, M.LParam);
            return;
        }
        FPending = false;
        if (FSteps.empty())
            return;
        std::function<void()> step = std::move(FSteps.front());
        FSteps.pop_front();
        // The next step goes behind what this one posts.
        step();
        PostNext();
    }
};

// Steps run from Application->OnIdle, one an idle turn, for the life of the
// object.  A loop that goes idle waits for the next message, so each step
// posts one to wake it for its next look (a step that ends the modal loop
// needs nothing more).  Should a modal loop still run once
// pump::WaitLimitMs passed (a step that could not do its part), a safety
// timer fails the test and ends every modal loop with mrCancel, so the
// test never hangs.
class TIdleSteps {
public:
    TIdleSteps() : FSaved(Application->OnIdle)
    {
        Application->OnIdle = Bind(this, &TIdleSteps::Idle);
        Current() = this;
        FSafety = ::SetTimer(nullptr, 0, pump::WaitLimitMs, &TIdleSteps::Expired);
    }
    ~TIdleSteps()
    {
        ::KillTimer(nullptr, FSafety);
        Current() = nullptr;
        Application->OnIdle = FSaved;
    }
    TIdleSteps(const TIdleSteps&) = delete;
    TIdleSteps& operator=(const TIdleSteps&) = delete;

    TIdleSteps& Then(std::function<void()> Step)
    {
        FSteps.push_back(std::move(Step));
        return *this;
    }
    bool Done() const { return FSteps.empty(); }

private:
    std::deque<std::function<void()>> FSteps;
    TNotifyEvent FSaved;
    UINT_PTR FSafety = 0;

    // The system's timer procedure takes no data of ours; one object at a time.
    static TIdleSteps*& Current()
    {
        static TIdleSteps* current = nullptr;
        return current;
    }
    void Idle(TObject*)
    {
        if (FSteps.empty())
            return;
        std::function<void()> step = std::move(FSteps.front());
        FSteps.pop_front();
        // Posted before the step runs: a step that throws still wakes the loop.
        ::PostMessageW(Application->Handle(), WM_NULL, 0, 0);
        step();
    }
    static void CALLBACK Expired(HWND, UINT, UINT_PTR Id, DWORD)
    {
        ::KillTimer(nullptr, Id);
        TIdleSteps* self = Current();
        if (!self)
            return;
        self->FSafety = 0;
        bool running = false;
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (Screen->Forms(i)->FormState().Contains(fsModal)) {
                Screen->Forms(i)->SetModalResult(mrCancel);
                running = true;
            }
        if (running)
            ADD_FAILURE() << "a modal loop still ran after " << pump::WaitLimitMs << " ms, " << self->FSteps.size()
                          << " idle steps left";
        self->FSteps.clear();
    }
};

} // namespace modaltest
