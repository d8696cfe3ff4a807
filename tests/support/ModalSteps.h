// Drives a modal form from the test without anything waiting: steps queued
// with Then run one by one inside the next modal loop, each on a message
// posted behind whatever the step before posted (a button click, a key),
// so the form has handled those first.
//
// TIdleSteps runs its steps on the loop's idle turns instead: a step runs
// once the loop has nothing left to do (the form shown, activated and
// painted, all that the step before caused handled), however long that
// took; a watch ends a modal loop that its steps leave running.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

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
// needs nothing more).  A step given with ThenWhen waits until its Ready
// answers true, looking again at each idle turn without waking the loop:
// the next message of any kind brings the next look, the watch's tick at
// the latest.
//
// The watch guards every modal loop while the object lives.  It looks at
// the modal forms on each idle turn and each tick; should the same forms
// still be modal its limit after it first saw them so (a step that could
// not do its part, a step that keeps queueing itself), it fails the test
// and ends their loops with mrCancel, so the test never hangs.  A loop that
// begins on the same form right after the last one ended, with no look
// between them, counts as going on.  Steps are for the loops of the class
// library's forms (ShowModal), whose idle turns run OnIdle.  The limit is
// pump::WaitLimitMs, or longer (LimitMs) for steps that skin whole forms
// inside the loop.
class TIdleSteps {
public:
    explicit TIdleSteps(DWORD LimitMs = pump::WaitLimitMs) : FSaved(Application->OnIdle), FLimitMs(LimitMs)
    {
        FWnd = AllocateHWnd(Bind(this, &TIdleSteps::Proc));
        ::SetTimer(FWnd, WatchTimer, WatchMs, nullptr);
        Application->OnIdle = Bind(this, &TIdleSteps::Idle);
    }
    ~TIdleSteps()
    {
        Application->OnIdle = FSaved;
        ::KillTimer(FWnd, WatchTimer);
        DeallocateHWnd(FWnd);
    }
    TIdleSteps(const TIdleSteps&) = delete;
    TIdleSteps& operator=(const TIdleSteps&) = delete;

    TIdleSteps& Then(std::function<void()> Step) { return ThenWhen(nullptr, std::move(Step)); }
    // Step on the first idle turn at which Ready answers true.
    TIdleSteps& ThenWhen(std::function<bool()> Ready, std::function<void()> Step)
    {
        FSteps.push_back({std::move(Ready), std::move(Step)});
        return *this;
    }
    bool Done() const { return FSteps.empty(); }

private:
    struct TStep {
        std::function<bool()> Ready;
        std::function<void()> Run;
    };
    static constexpr UINT_PTR WatchTimer = 1;
    // Often enough for a step waiting on its Ready; rare enough to cost
    // nothing.
    static constexpr UINT WatchMs = 50;

    std::deque<TStep> FSteps;
    TNotifyEvent FSaved;
    DWORD FLimitMs;
    HWND FWnd = nullptr;
    // The modal forms at the watch's last look, and since when they are.
    std::vector<TCustomForm*> FModal;
    DWORD FSince = 0;

    static std::vector<TCustomForm*> ModalForms()
    {
        std::vector<TCustomForm*> forms;
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (Screen->Forms(i)->FormState().Contains(fsModal))
                forms.push_back(Screen->Forms(i));
        return forms;
    }
    void Idle(TObject*)
    {
        Watch();
        if (FSteps.empty() || (FSteps.front().Ready && !FSteps.front().Ready()))
            return;
        std::function<void()> step = std::move(FSteps.front().Run);
        FSteps.pop_front();
        // Posted before the step runs: a step that throws still wakes the loop.
        ::PostMessageW(Application->Handle(), WM_NULL, 0, 0);
        step();
    }
    void Proc(TMessage& M)
    {
        if (M.Msg == WM_TIMER && M.WParam == WatchTimer)
            Watch();
        else
            M.Result = ::DefWindowProcW(FWnd, M.Msg, M.WParam, M.LParam);
    }
    void Watch()
    {
        std::vector<TCustomForm*> modal = ModalForms();
        if (modal.empty() || modal != FModal) {
            FModal = std::move(modal);
            FSince = ::GetTickCount();
            return;
        }
        if (::GetTickCount() - FSince < FLimitMs)
            return;
        ADD_FAILURE() << "a modal loop still ran after " << FLimitMs << " ms, " << FSteps.size()
                      << " idle steps left";
        FSteps.clear();
        for (TCustomForm* form : FModal)
            form->SetModalResult(mrCancel);
        FModal.clear();
    }
};

} // namespace modaltest
