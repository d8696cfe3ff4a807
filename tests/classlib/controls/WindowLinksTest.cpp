// The links from windows to their controls, subclass chains and utility
// windows' methods, kept in the process: each goes when its window goes, and
// when its object lets go of a window whose WM_NCDESTROY went unheard (a
// procedure above ours kept it).  A link left behind would answer for a
// later window given the same handle value with a freed object, so each
// case asks for the old handle value after the object is gone.
#include <gtest/gtest.h>

#include <map>

#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/SubclassWindow.h"
#include "classlib/controls/UtilWindow.h"
#include "classlib/controls/WindowLinks.h"

namespace {

using window_links::TLink;

// The procedures below each swallower, by window.
std::map<HWND, WNDPROC>& SwallowedBelow()
{
    static std::map<HWND, WNDPROC> below;
    return below;
}

LRESULT CALLBACK SwallowingProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    const WNDPROC below = SwallowedBelow()[Wnd];
    if (Msg == WM_NCDESTROY) {
        SwallowedBelow().erase(Wnd);
        return 0;
    }
    return ::CallWindowProcW(below, Wnd, Msg, WParam, LParam);
}

// A foreign subclasser on top of Wnd that passes on everything but
// WM_NCDESTROY.
void SwallowNcDestroy(HWND Wnd)
{
    SwallowedBelow()[Wnd] =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SwallowingProc)));
}

bool Linked(HWND Wnd, TLink Kind) { return window_links::Get(Wnd, Kind) != nullptr; }

struct TProbe {
    TSubclassedWindow Sub{Bind(this, &TProbe::Proc)};
    void Proc(TMessage& m) { Sub.CallPrevious(m); }
};

struct TUtilTarget {
    void Proc(TMessage&) {}
};

} // namespace

// Destroyed by anyone, a control's window takes its link along, and its
// children's; the control lives on without a window.
TEST(WindowLinks, AControlsWindowDestroyedByAnyoneTakesItsLinkAlong)
{
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    TPanel* panel = New<TPanel>(form.get());
    panel->SetParent(form.get());
    const HWND formWnd = form->Handle(), panelWnd = panel->Handle();
    ASSERT_EQ(TWinControl::FindControl(panelWnd), panel);
    ::DestroyWindow(formWnd);
    EXPECT_EQ(TWinControl::FindControl(formWnd), nullptr);
    EXPECT_EQ(TWinControl::FindControl(panelWnd), nullptr);
    EXPECT_FALSE(form->HandleAllocated());
    EXPECT_FALSE(panel->HandleAllocated());
}

// However a control goes (freed the library's way or deleted outright) and
// whatever became of its window (heard going, destroyed unheard with the
// control, or already gone unheard before), nothing answers for its old
// handle afterwards.
TEST(WindowLinks, AFreedControlLeavesNoLinkWhateverBecameOfItsWindow)
{
    enum TSubject { Form, Panel, MDIChild };
    const struct {
        const char* Name;
        TSubject Subject;
        bool Unheard;    // a procedure above ours keeps WM_NCDESTROY
        bool GoneFirst;  // the window is destroyed before the control is freed
        bool Delete;     // deleted without BeforeDestruction
    } cases[] = {
        {"a form freed", Form, false, false, false},
        {"a form freed, its WM_NCDESTROY unheard", Form, true, false, false},
        {"a form freed after its window went unheard", Form, true, true, false},
        {"a panel deleted outright", Panel, false, false, true},
        {"a panel deleted outright, its WM_NCDESTROY unheard", Panel, true, false, true},
        {"a panel deleted after its window went unheard", Panel, true, true, true},
        {"a panel freed after its window went unheard", Panel, true, true, false},
        {"an MDI child freed, its WM_NCDESTROY unheard", MDIChild, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // An MDI child is made in the main form's client.
        TForm* frame = nullptr;
        if (c.Subject == MDIChild)
            Application->CreateForm(frame);
        else
            frame = TForm::CreateNew(nullptr);
        TOwned<TForm> host(frame);
        TWinControl* subject = nullptr;
        switch (c.Subject) {
        case Form:
            subject = TForm::CreateNew(nullptr);
            break;
        case Panel:
            subject = New<TPanel>(nullptr);
            subject->SetParent(host.get());
            break;
        case MDIChild: {
            host->SetFormStyle(fsMDIForm);
            host->Show();
            TForm* child = TForm::CreateNew(nullptr);
            child->SetFormStyle(fsMDIChild);
            child->Show();
            subject = child;
            break;
        }
        }
        const HWND wnd = subject->Handle();
        ASSERT_EQ(TWinControl::FindControl(wnd), subject);
        if (c.Unheard)
            SwallowNcDestroy(wnd);
        if (c.GoneFirst) {
            ::DestroyWindow(wnd);
            ASSERT_FALSE(::IsWindow(wnd));
        }
        if (c.Delete) {
            delete subject;
        } else {
            TObject* obj = subject;
            FreeAndNil(obj);
        }
        EXPECT_FALSE(::IsWindow(wnd));
        EXPECT_EQ(TWinControl::FindControl(wnd), nullptr);
    }
}

// A subclass chain goes with its window, or, when the window went unheard
// under a foreign procedure, when its last subclasser lets go.
TEST(WindowLinks, ASubclassChainLeavesNoLinkOnceItsWindowIsGone)
{
    for (bool unheard : {false, true}) {
        SCOPED_TRACE(unheard ? "WM_NCDESTROY unheard" : "WM_NCDESTROY heard");
        const HWND wnd = ::CreateWindowExW(0, L"BUTTON", L"Press", WS_POPUP, 0, 0, 80, 24, nullptr, nullptr,
                                           nullptr, nullptr);
        ASSERT_TRUE(wnd);
        TProbe probe;
        ASSERT_TRUE(probe.Sub.Subclass(wnd, L"probe"));
        ASSERT_TRUE(Linked(wnd, TLink::Chain));
        if (unheard)
            SwallowNcDestroy(wnd);
        ::DestroyWindow(wnd);
        probe.Sub.Release();
        EXPECT_FALSE(probe.Sub.Active());
        EXPECT_FALSE(Linked(wnd, TLink::Chain));
    }
}

// A utility window's method goes with DeallocateHWnd, with a window
// destroyed without it, and with DeallocateHWnd after the window went
// unheard.
TEST(WindowLinks, AUtilityWindowLeavesNoLinkHoweverItGoes)
{
    const struct {
        const char* Name;
        bool Unheard;
        bool Destroyed;    // DestroyWindow by hand first
        bool Deallocated;  // then DeallocateHWnd
    } cases[] = {
        {"deallocated", false, false, true},
        {"destroyed without DeallocateHWnd", false, true, false},
        {"deallocated after going unheard", true, true, true},
    };
    TUtilTarget target;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const HWND wnd = AllocateHWnd(Bind(&target, &TUtilTarget::Proc));
        ASSERT_TRUE(Linked(wnd, TLink::Method));
        if (c.Unheard)
            SwallowNcDestroy(wnd);
        if (c.Destroyed)
            ::DestroyWindow(wnd);
        if (c.Deallocated)
            DeallocateHWnd(wnd);
        EXPECT_FALSE(::IsWindow(wnd));
        EXPECT_FALSE(Linked(wnd, TLink::Method));
    }
}
