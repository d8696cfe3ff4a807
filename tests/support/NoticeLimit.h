// A bound on the parent-updated notices (the command message with
// SMC_PARENT_UPDATED) a window hears in one step of a test.  A parent that
// notifies its children from its paint, and children that ask it to paint
// again, would otherwise hang the test; with the limit, past Limit notices
// in one step a window hears no more (the step ends) and is recorded, so
// that the test fails naming it.
//
// The notices are counted by a hook on this thread's sent messages; only a
// window that went over the limit is subclassed, to swallow its further
// notices, and given back at the next step.  Notices a control hears by a
// straight call to its WindowProc (no trip through the system) are not
// counted until it is subclassed: the cycle's notices are sent.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "classlib/controls/Controls.h"
#include "classlib/controls/SubclassWindow.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/sMessages.h"

class TNoticeLimit {
public:
    static constexpr int DefaultLimit = 50;

    explicit TNoticeLimit(int Limit = DefaultLimit) : FLimit(Limit)
    {
        Current() = this;
        FHook = ::SetWindowsHookExW(WH_CALLWNDPROC, &TNoticeLimit::Proc, nullptr, ::GetCurrentThreadId());
    }
    ~TNoticeLimit()
    {
        if (FHook)
            ::UnhookWindowsHookEx(FHook);
        Current() = nullptr;
        FSwallowers.clear();
    }
    TNoticeLimit(const TNoticeLimit&) = delete;
    TNoticeLimit& operator=(const TNoticeLimit&) = delete;

    bool Hooked() const { return FHook != nullptr; }

    // Runs Step as a step of its own and fails the test when a window went
    // over the limit in it.
    template <class F>
    void Step(const std::string& Name, F Step)
    {
        // A cycle between steps (a form shown, say) is cut short too.
        Report("before " + Name);
        NextStep();
        Step();
        Report(Name);
    }

private:
    // Fails the test with the windows that went over the limit since the
    // last report (their notices stay swallowed until the next step).
    void Report(const std::string& When)
    {
        std::ostringstream over;
        for (const std::string& w : FOver)
            over << "\n  " << w;
        EXPECT_TRUE(FOver.empty()) << When << ": more than " << FLimit << " parent-updated notices to" << over.str();
        FOver.clear();
    }

    // A new step: the counts back to 0, every window hears its notices again.
    void NextStep()
    {
        FCounts.clear();
        FSwallowers.clear();
        FOver.clear();
    }

    // Takes the window's notices from the top of its subclass chain and
    // passes everything else on.
    struct TSwallower {
        TSubclassedWindow Sub{Bind(this, &TSwallower::Proc)};
        void Proc(TMessage& Message)
        {
            if (IsNotice(Message.Msg, Message.WParam)) {
                Message.Result = 0;
                return;
            }
            Sub.CallPrevious(Message);
        }
    };

    static bool IsNotice(UINT Msg, WPARAM WParam)
    {
        return Msg == SM_KORVEXCMD && HIWORD(WParam) == SMC_PARENT_UPDATED;
    }

    // The window's class, and its control's class, name and parent.
    static std::string Describe(HWND Wnd)
    {
        wchar_t cls[128] = {};
        ::GetClassNameW(Wnd, cls, 127);
        std::string s = "window of class " + UnicodeToAnsi(cls);
        if (TWinControl* c = FindControl(Wnd)) {
            s += " (" + UnicodeToAnsi(c->ClassName()) + " \"" + UnicodeToAnsi(c->Name()) + "\"";
            if (TWinControl* p = c->Parent())
                s += " in " + UnicodeToAnsi(p->ClassName()) + " \"" + UnicodeToAnsi(p->Name()) + "\"";
            s += ")";
        }
        return s;
    }

    void Heard(HWND Wnd)
    {
        const int n = ++FCounts[Wnd];
        if (n != FLimit + 1)
            return;
        FOver.push_back(Describe(Wnd));
        // From here on (from the next notice, where the system picked the
        // procedure before the hook ran) the notices stop at the swallower.
        auto s = std::make_unique<TSwallower>();
        if (s->Sub.Subclass(Wnd, L"TNoticeLimit"))
            FSwallowers.push_back(std::move(s));
    }

    static TNoticeLimit*& Current()
    {
        static TNoticeLimit* current = nullptr;
        return current;
    }
    static LRESULT CALLBACK Proc(int Code, WPARAM WParam, LPARAM LParam)
    {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(LParam);
        if (Code == HC_ACTION && Current() && IsNotice(m->message, m->wParam))
            Current()->Heard(m->hwnd);
        return ::CallNextHookEx(nullptr, Code, WParam, LParam);
    }

    int FLimit;
    HHOOK FHook = nullptr;
    std::map<HWND, int> FCounts;
    std::vector<std::unique_ptr<TSwallower>> FSwallowers;
    std::vector<std::string> FOver;
};
