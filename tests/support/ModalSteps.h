// Drives a modal form from the test without anything waiting: steps queued
// with Then run one by one inside the next modal loop, each on a message
// posted behind whatever the step before posted (a button click, a key),
// so the form has handled those first.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <utility>

#include "classlib/controls/Forms.h"
#include "classlib/controls/UtilWindow.h"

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

} // namespace modaltest
