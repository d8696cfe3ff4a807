// Handlers that raise or free their control in the middle of its own message:
// the focus handlers, run while the control's drawing is switched off, and
// OnDblClick, run inside the button-down handling.  A raising handler leaves
// the control drawing (and visible); a freeing one leaves it untouched, under
// the freed-memory poison.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "classlib/controls/Buttons.h"
#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/StdCtrls.h"
#include "skin/controls/sBitBtn.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sLabel.h"
#include "skin/controls/sListView.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sRadioButton.h"
#include "skin/controls/sSpeedButton.h"
#include "support/ControlsFixture.h"
#include "support/HeapWatch.h"

using namespace ctltest;

namespace {

// The WM_SETREDRAW a control gets, heard in front of its WindowProc.
struct TRedrawSpy : TObject {
    // Saved keeps the control's earlier WindowProc. Proc passes every message on to it, and the
    // test puts it back before it frees the control.
    TWndMethod Saved;
    std::vector<WPARAM> Redraws;
    void Install(TControl* C)
    {
        Saved = C->WindowProc;
        C->WindowProc = Bind(this, &TRedrawSpy::Proc);
    }
    void Proc(TMessage& Message)
    {
        // WParam 0 switches drawing off and any other value switches it back on, so the last value
        // recorded shows the state a raising handler left behind.
        if (Message.Msg == WM_SETREDRAW)
            Redraws.push_back(Message.WParam);
        Saved(Message);
    }
};

enum TAct { actRaise, actFree };

struct THandler : TObject {
    TAct Act = actRaise;
    int Runs = 0;
    // Each call is counted first. FreeAndNil clears only the local copy of Sender, so the
    // control's caller still holds the freed pointer, and the heap watch reports any write through
    // it.
    void Run(TObject* Sender)
    {
        ++Runs;
        if (Act == actRaise)
            throw Exception(L"refused by the handler");
        TObject* o = Sender;
        FreeAndNil(o);
    }
};

// Pairs a name for the failure messages with a factory, so one loop drives every control class in
// a table.
struct TKind {
    const char* Name;
    std::function<TControl*(TWinControl*)> Make;
};

template <class T>
TControl* Make(TWinControl* Parent)
{
    // The parent is both owner and parent, so freeing the parent or the form also frees any
    // control a test leaves behind.
    T* c = New<T>(Parent);
    c->SetParent(Parent);
    c->SetBounds(10, 10, 120, 60);
    c->SetCaption(L"확인");
    return c;
}

// Reads WS_VISIBLE straight from the window, so the answer does not depend on the control's own
// Visible flag.
bool HasVisibleStyle(HWND Wnd) { return (::GetWindowLongW(Wnd, GWL_STYLE) & WS_VISIBLE) != 0; }

// On a shown form: the controls' windows are visible.
class HandlerTeardown : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // The form is shown so the controls' windows are visible and can take the focus.
        Form->Show();
    }
};

} // namespace

// OnEnter runs inside WM_SETFOCUS, OnExit inside CM_EXIT; the skinned
// controls switch their drawing off around both.
TEST_F(HandlerTeardown, AFocusHandlerThatRaisesOrFreesItsControl)
{
    const TKind kinds[] = {
        {"TsButton", Make<TsButton>},       {"TsBitBtn", Make<TsBitBtn>},
        {"TsCheckBox", Make<TsCheckBox>},   {"TsRadioButton", Make<TsRadioButton>},
        {"TsListView", Make<TsListView>},   {"TRadioButton", Make<TRadioButton>},
    };
    struct TWay {
        const char* Name;
        UINT Msg;
        bool Enter;
    } ways[] = {{"OnEnter", WM_SETFOCUS, true}, {"OnExit", CM_EXIT, false}};
    for (const TKind& k : kinds) {
        for (const TWay& w : ways) {
            for (TAct act : {actRaise, actFree}) {
                const std::string what = std::string(k.Name) + " " + w.Name + (act == actRaise ? " raises" : " frees");
                // Every kind in this table is a windowed control, so the cast holds.
                auto* c = static_cast<TWinControl*>(k.Make(Form.get()));
                THandler handler;
                handler.Act = act;
                (w.Enter ? c->OnEnter : c->OnExit) = Bind(&handler, &THandler::Run);
                // The handle is taken before the spy goes in, so that IsWindow can still test it
                // after the control is gone.
                const HWND wnd = c->Handle();
                TRedrawSpy spy;
                spy.Install(c);
                if (act == actRaise) {
                    EXPECT_THROW(c->Perform(w.Msg, 0, 0), Exception) << what;
                    EXPECT_EQ(handler.Runs, 1) << what;
                    EXPECT_TRUE(HasVisibleStyle(wnd)) << what;
                    // A control that never switched its drawing off sends no WM_SETREDRAW, so the
                    // check runs only when one was heard.
                    if (!spy.Redraws.empty()) {
                        EXPECT_EQ(spy.Redraws.back(), 1u) << what << ": drawing left off";
                    }
                    // The original WindowProc goes back before the control is freed, so no message
                    // sent during its destruction reaches the spy.
                    c->WindowProc = spy.Saved;
                    TObject* o = c;
                    FreeAndNil(o);
                    // Clears the form's record of the focused control, so the next round does not
                    // refer to the freed one.
                    Form->SetFocusedControl(nullptr);
                    continue;
                }
                // The watch spans the whole message. Held above zero shows that memory was freed
                // under it, and Writes counts any store into that memory afterwards.
                TFreedMemoryWatch freed;
                // WM_SETFOCUS goes through the window procedure, and CM_EXIT is delivered with
                // Perform.
                if (w.Enter)
                    ::SendMessageW(wnd, w.Msg, 0, 0);
                else
                    c->Perform(w.Msg, 0, 0);
                EXPECT_EQ(handler.Runs, 1) << what;
                EXPECT_FALSE(::IsWindow(wnd)) << what;
                EXPECT_GT(freed.Held(), 0u) << what;
                EXPECT_EQ(freed.Writes(), 0u) << what << ": written to after it was freed";
                Form->SetFocusedControl(nullptr);
            }
        }
    }
}

TEST_F(HandlerTeardown, AControlFreedByItsOnDblClickIsNotTouchedAgain)
{
    auto* holder = New<TPanel>(Form.get());
    holder->SetParent(Form.get());
    holder->SetBounds(0, 0, 300, 200);
    const TKind kinds[] = {
        {"TPanel", Make<TPanel>},   {"TsPanel", Make<TsPanel>},       {"TSpeedButton", Make<TSpeedButton>},
        {"TLabel", Make<TLabel>},   {"TsSpeedButton", Make<TsSpeedButton>}, {"TsLabel", Make<TsLabel>},
        {"TsCheckBox", Make<TsCheckBox>},
    };
    for (const TKind& k : kinds) {
        TControl* c = k.Make(holder);
        TControlStyle style = c->ControlStyle();
        // Without csDoubleClicks the double click would not reach OnDblClick.
        style += csDoubleClicks;
        c->SetControlStyle(style);
        THandler handler;
        handler.Act = actFree;
        c->OnDblClick = Bind(&handler, &THandler::Run);
        auto* win = dynamic_cast<TWinControl*>(c);
        // A graphic control hears the mouse through its parent.
        const HWND wnd = win ? win->Handle() : holder->Handle();
        // A graphic control has no window, so the point is given in the parent's client
        // coordinates, offset by the control's Left and Top.
        const LPARAM at = win ? MAKELPARAM(5, 5) : MAKELPARAM(c->Left() + 5, c->Top() + 5);
        const int before = holder->ControlCount();
        {
            TFreedMemoryWatch freed;
            ::SendMessageW(wnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            EXPECT_EQ(freed.Writes(), 0u) << k.Name << ": written to after it was freed";
        }
        EXPECT_EQ(handler.Runs, 1) << k.Name;
        // The count falls by one only if the freed control left its parent. The button-up and
        // ReleaseCapture below clear any capture the button-down took, so the next kind starts
        // clean.
        EXPECT_EQ(holder->ControlCount(), before - 1) << k.Name;
        ::SendMessageW(holder->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        ::ReleaseCapture();
    }
}
