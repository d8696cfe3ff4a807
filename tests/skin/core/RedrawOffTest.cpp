// The redraw-off scope: drawing comes back however the scope ends, hidden
// windows stay hidden, nested scopes switch once, a control freed or hidden
// inside is treated as such, and what waited to be painted when drawing went
// off is painted once it is back (and nothing more), memory running out
// included; the scope's look at the queue leaves the message loop's wait
// awake to a waiting paint.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <vector>

#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/core/sRedrawOff.h"
#include "support/HeapWatch.h"
#include "support/PumpMessages.h"

namespace {

// Notes the WM_SETREDRAW it gets and counts its paints; with OwnFlag it
// keeps the flag to itself as the system's list and tree views do
// (WS_VISIBLE untouched).
class TRedrawPanel : public TPanel {
    KV_CLASS(TRedrawPanel)
public:
    explicit TRedrawPanel(TComponent* AOwner) : TPanel(AOwner) {}
    std::vector<WPARAM> Redraws;
    bool OwnFlag = false;
    int Paints = 0, FramePaints = 0;
    void WndProc(TMessage& Message) override
    {
        Paints += Message.Msg == WM_PAINT;
        FramePaints += Message.Msg == WM_NCPAINT;
        if (Message.Msg == WM_SETREDRAW) {
            Redraws.push_back(Message.WParam);
            if (OwnFlag)
                return;
        }
        TPanel::WndProc(Message);
    }
};

bool HasVisibleStyle(HWND Wnd) { return (::GetWindowLongW(Wnd, GWL_STYLE) & WS_VISIBLE) != 0; }

class RedrawOff : public ::testing::Test {
protected:
    TOwned<TForm> Form{TForm::CreateNew(nullptr)};
    TRedrawPanel* Panel = nullptr;

    void SetUp() override
    {
        Form->SetBounds(0, 0, 200, 150);
        Panel = New<TRedrawPanel>(Form.get());
        Panel->SetParent(Form.get());
        Panel->SetBounds(10, 10, 50, 50);
        Form->Show();
    }
};

TEST_F(RedrawOff, DrawingComesBackAlsoWhenTheScopeEndsByAnException)
{
    const HWND wnd = Panel->Handle();
    try {
        TsRedrawOff off(Panel);
        EXPECT_TRUE(off.Holds());
        EXPECT_FALSE(HasVisibleStyle(wnd)) << "drawing off";
        throw Exception(L"from a handler");
    } catch (const Exception&) {
    }
    EXPECT_EQ(Panel->Redraws, (std::vector<WPARAM>{0, 1}));
    EXPECT_TRUE(HasVisibleStyle(wnd));
    // Restore ends the scope early, once.
    Panel->Redraws.clear();
    {
        TsRedrawOff off(wnd);
        off.Restore();
        EXPECT_EQ(Panel->Redraws, (std::vector<WPARAM>{0, 1}));
    }
    EXPECT_EQ(Panel->Redraws.size(), 2u);
}

// Switching drawing off validates the window and its children: the paints a
// show or a size had asked for come back with drawing, the panel's own part
// and the child's whole window, frame included; a scope with nothing
// waiting asks for no paint (it runs on every focus change).
TEST_F(RedrawOff, WhatWaitedToBePaintedIsPaintedWhenDrawingComesBackAndNothingMore)
{
    auto* child = New<TRedrawPanel>(Form.get());
    child->SetParent(Panel);
    child->SetBorderStyle(bsSingle);
    child->SetBounds(5, 5, 30, 30);
    DispatchPendingMessages();
    const RECT part{0, 0, 4, 4};
    ::InvalidateRect(Panel->Handle(), &part, TRUE);
    ::RedrawWindow(child->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    {
        TsRedrawOff off(Panel);
        ASSERT_TRUE(off.Holds());
    }
    RECT waiting{};
    EXPECT_TRUE(::GetUpdateRect(Panel->Handle(), &waiting, FALSE));
    EXPECT_TRUE(::EqualRect(&waiting, &part)) << "the panel's part, not all of it";
    Panel->Paints = child->Paints = child->FramePaints = 0;
    DispatchPendingMessages();
    EXPECT_EQ(Panel->Paints, 1);
    EXPECT_EQ(child->Paints, 1);
    EXPECT_EQ(child->FramePaints, 1);

    Panel->Paints = child->Paints = child->FramePaints = 0;
    {
        TsRedrawOff off(Panel);
        ASSERT_TRUE(off.Holds());
    }
    DispatchPendingMessages();
    EXPECT_EQ(Panel->Paints + child->Paints + child->FramePaints, 0);
}

// Memory running out while the scope keeps what waits, at the window's own
// part (kept outside the system's child enumeration) or at a child's
// (inside it): the scope still holds and lets go, nothing that waited is
// lost (every window is asked for whole instead), and the list of held
// scopes is left sound for the next one.
TEST_F(RedrawOff, WhatWaitedIsNotLostWhenMemoryRunsOutWhileItIsKept)
{
    auto* first = New<TPanel>(Form.get());
    first->SetParent(Panel);
    first->SetBounds(2, 2, 20, 20);
    auto* second = New<TPanel>(Form.get());
    second->SetParent(Panel);
    second->SetBounds(25, 2, 20, 20);
    DispatchPendingMessages();
    const HWND waiting[] = {Panel->Handle(), first->Handle(), second->Handle()};
    const RECT part{0, 0, 4, 4};
    for (long failAt : {0L, 1L, 2L}) {
        for (HWND w : waiting)
            ::InvalidateRect(w, &part, TRUE);
        Panel->Redraws.clear();
        Panel->Redraws.reserve(4);  // the panel's own notes allocate nothing meanwhile
        bool held = false, threw = false;
        long refused = 0;
        {
            TAllocationFailure failing(failAt);
            try {
                TsRedrawOff off(Panel->Handle());
                held = off.Holds();
            } catch (...) {
                threw = true;
            }
            refused = failing.Refused();
        }
        EXPECT_GT(refused, 0) << failAt;
        EXPECT_FALSE(threw) << failAt;
        EXPECT_TRUE(held) << failAt;
        EXPECT_EQ(Panel->Redraws, (std::vector<WPARAM>{0, 1})) << failAt;
        for (HWND w : waiting) {
            RECT r{}, both{};
            EXPECT_TRUE(::GetUpdateRect(w, &r, FALSE) && ::UnionRect(&both, &r, &part) && ::EqualRect(&both, &r))
                << "what waited still waits, " << failAt;
        }
        {
            TsRedrawOff again(Panel->Handle());
            EXPECT_TRUE(again.Holds()) << "no scope left in the list of held ones, " << failAt;
        }
        DispatchPendingMessages();
    }
}

// What waits only deep down, or only in a frame (under Wine switching
// drawing off drops both), is given back, and nothing else is painted.
TEST_F(RedrawOff, WhatWaitsOnlyInAGrandchildOrInAFrameIsGivenBack)
{
    auto* child = New<TRedrawPanel>(Form.get());
    child->SetParent(Panel);
    child->SetBorderStyle(bsSingle);
    child->SetBounds(5, 5, 40, 40);
    auto* grandchild = New<TRedrawPanel>(Form.get());
    grandchild->SetParent(child);
    grandchild->SetBounds(2, 2, 20, 20);
    DispatchPendingMessages();
    // The child's frame: its window less its client area, in client coordinates.
    RECT w{}, c{};
    ::GetWindowRect(child->Handle(), &w);
    ::GetClientRect(child->Handle(), &c);
    POINT origin{0, 0};
    ::ClientToScreen(child->Handle(), &origin);
    ::OffsetRect(&w, -origin.x, -origin.y);
    GdiObject<HRGN> frame(::CreateRectRgnIndirect(&w)), client(::CreateRectRgnIndirect(&c));
    ASSERT_NE(::CombineRgn(frame.Get(), frame.Get(), client.Get(), RGN_DIFF), ERROR);
    const RECT part{0, 0, 4, 4};
    const struct {
        const char* What;
        std::function<void()> Wait;
        int GrandchildPaints, ChildFramePaints;
    } cases[] = {
        {"a grandchild's part", [&] { ::InvalidateRect(grandchild->Handle(), &part, TRUE); }, 1, 0},
        {"the child's frame alone",
         [&] { ::RedrawWindow(child->Handle(), nullptr, frame.Get(), RDW_INVALIDATE | RDW_FRAME); }, 0, 1},
    };
    for (const auto& k : cases) {
        k.Wait();
        {
            TsRedrawOff off(Panel);
            ASSERT_TRUE(off.Holds()) << k.What;
        }
        Panel->Paints = grandchild->Paints = child->FramePaints = 0;
        DispatchPendingMessages();
        EXPECT_EQ(grandchild->Paints, k.GrandchildPaints) << k.What;
        EXPECT_EQ(child->FramePaints, k.ChildFramePaints) << k.What;
        EXPECT_EQ(Panel->Paints, 0) << k.What;
    }
}

// An idle handler of the application's loop: a paint comes to wait on
// another window, then a scope runs; whether the loop's wait that follows
// would return at once.
struct TIdleScope {
    TWinControl* Held;
    HWND Other;
    bool Ran = false;
    bool WaitReturns = false;
    void Idle(TObject*)
    {
        if (Ran)
            return;
        Ran = true;
        ::RedrawWindow(Other, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
        {
            TsRedrawOff off(Held);
        }
        WaitReturns = ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT) != WAIT_TIMEOUT;
    }
};

// A scope looks at the thread's queue for waiting paints, which takes the
// queue's note of a new one, the note the loop's wait (WaitMessage) wakes
// on: a scope between the loop's last look and its wait must not leave it
// asleep with a paint waiting.
TEST_F(RedrawOff, TheMessageLoopDoesNotSleepWithAPaintWaitingAfterAScope)
{
    auto* other = New<TRedrawPanel>(Form.get());
    other->SetParent(Form.get());
    other->SetBounds(100, 10, 50, 50);
    DispatchPendingMessages();
    TIdleScope idle{Panel, other->Handle()};
    const TNotifyEvent saved = Application->OnIdle;
    Application->OnIdle = Bind(&idle, &TIdleScope::Idle);
    // Should the loop sleep after all, this ends its wait.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 2000, nullptr);
    while (!idle.Ran)
        Application->HandleMessage();
    ::KillTimer(nullptr, timer);
    Application->OnIdle = saved;
    EXPECT_TRUE(idle.WaitReturns);
}

TEST_F(RedrawOff, AHiddenWindowOrOneWithoutAHandleIsLeftAlone)
{
    Panel->SetVisible(false);
    {
        TsRedrawOff off(Panel);
        TsRedrawOff byHandle(Panel->Handle());
        EXPECT_FALSE(off.Holds());
        EXPECT_FALSE(byHandle.Holds());
    }
    EXPECT_TRUE(Panel->Redraws.empty());
    EXPECT_FALSE(HasVisibleStyle(Panel->Handle())) << "not shown by the scope";

    auto* later = New<TRedrawPanel>(Form.get());  // no parent yet, so no window
    {
        TsRedrawOff off(later);
        EXPECT_FALSE(off.Holds());
    }
    EXPECT_FALSE(later->HandleAllocated());
}

TEST_F(RedrawOff, NestedScopesOnOneWindowSwitchItOnceEvenWhenItKeepsItsOwnFlag)
{
    for (bool ownFlag : {false, true}) {
        Panel->OwnFlag = ownFlag;
        Panel->Redraws.clear();
        {
            TsRedrawOff outer(Panel);
            {
                TsRedrawOff inner(Panel->Handle());
                EXPECT_FALSE(inner.Holds()) << ownFlag;
            }
            EXPECT_EQ(Panel->Redraws, std::vector<WPARAM>{0}) << "still off after the inner scope, " << ownFlag;
        }
        EXPECT_EQ(Panel->Redraws, (std::vector<WPARAM>{0, 1})) << ownFlag;
    }
}

TEST_F(RedrawOff, AControlHiddenInsideStaysHiddenAndShowsAgainWithItsVisible)
{
    const HWND wnd = Panel->Handle();
    {
        TsRedrawOff off(Panel);
        Panel->SetVisible(false);
    }
    EXPECT_FALSE(HasVisibleStyle(wnd));
    Panel->SetVisible(true);
    EXPECT_TRUE(HasVisibleStyle(wnd));
}

TEST_F(RedrawOff, AControlFreedInsideIsNotTouchedAgain)
{
    const HWND wnd = Panel->Handle();
    TFreedMemoryWatch freed;
    {
        TsRedrawOff off(Panel);
        TObject* o = Panel;
        FreeAndNil(o);
        EXPECT_FALSE(off.Alive());
    }
    EXPECT_GT(freed.Held(), 0u);
    EXPECT_EQ(freed.Writes(), 0u);
    EXPECT_FALSE(::IsWindow(wnd));
}

} // namespace
