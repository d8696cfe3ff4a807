// A form that comes back (restored from minimised, activated again) gives
// the focus back to the control that had it, whichever way it came back and
// whether it is a form of its own, an MDI child or an MDI main form.
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>

#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"
#include "support/PumpMessages.h"

namespace {

// Where the focused button sits: on a form of its own, on an MDI child, or
// on a panel of an MDI main form with no child.
enum class TWhere { Form, MDIChild, MDIMain };
// How the form comes back.
enum class TBack { SysCommand, WindowState, ShowWindow, Foreground, Click };

struct TCase {
    TWhere Where;
    TBack Back;
};

std::string NameOf(const TCase& C)
{
    static const char* const where[] = {"Form", "MDIChild", "MDIMain"};
    static const char* const back[] = {"SysCommand", "WindowState", "ShowWindow", "Foreground", "Click"};
    return std::string(where[int(C.Where)]) + "_" + back[int(C.Back)];
}

void PrintTo(const TCase& C, std::ostream* Out) { *Out << NameOf(C); }

void RunUntilIdle()
{
    EXPECT_TRUE(PumpMessagesUntil(NothingWaiting)) << "messages kept coming";
}

// A click of the left button at a point of the screen, through the system's
// input queue: the system activates the window under it as for a user.
void ClickAt(POINT At)
{
    const int w = ::GetSystemMetrics(SM_CXSCREEN) - 1, h = ::GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT in[3] = {};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = At.x * 65535 / w;
        i.mi.dy = At.y * 65535 / h;
        i.mi.dwFlags = MOUSEEVENTF_ABSOLUTE;
    }
    in[0].mi.dwFlags |= MOUSEEVENTF_MOVE;
    in[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(::SendInput(3, in, sizeof(INPUT)), 3u);
}

class FormFocus : public testing::TestWithParam<TCase> {
protected:
    // The top-level form, the form holding the buttons, and the one in front.
    TForm* Top = nullptr;
    TForm* Holder = nullptr;
    TForm* Other = nullptr;
    TButton* First = nullptr;
    TButton* Second = nullptr;

    void SetUp() override
    {
        const TCase& c = GetParam();
        // The application's main form: an MDI child is made in it.
        ASSERT_EQ(Application->MainForm(), nullptr);
        Application->CreateForm(Top);
        Top->SetBounds(20, 20, 420, 320);
        TWinControl* parent = Top;
        if (c.Where != TWhere::Form) {
            Top->SetFormStyle(fsMDIForm);
            if (c.Where == TWhere::MDIMain) {
                auto* bar = New<TPanel>(Top);
                bar->SetParent(Top);
                bar->SetHeight(40);
                bar->SetAlign(alTop);
                parent = bar;
            }
        }
        Top->Show();
        Holder = Top;
        if (c.Where == TWhere::MDIChild) {
            Holder = TForm::CreateNew(Top);
            Holder->SetFormStyle(fsMDIChild);
            Holder->SetBounds(10, 10, 300, 200);
            Holder->Show();
            parent = Holder;
        }
        First = New<TButton>(Holder);
        First->SetParent(parent);
        First->SetBounds(8, 8, 90, 24);
        Second = New<TButton>(Holder);
        Second->SetParent(parent);
        Second->SetBounds(108, 8, 90, 24);
        ::SetForegroundWindow(Top->Handle());
        RunUntilIdle();
        // The user clicks the second button: it takes the focus.
        const LPARAM at = MAKELPARAM(10, 10);
        ::PostMessageW(Second->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageW(Second->Handle(), WM_LBUTTONUP, 0, at);
        RunUntilIdle();
        ASSERT_EQ(::GetFocus(), Second->Handle());
        ASSERT_EQ(Holder->ActiveControl(), Second);
    }
    void TearDown() override
    {
        for (TForm** f : {&Other, &Top}) {
            TObject* o = *f;
            *f = nullptr;
            FreeAndNil(o);
        }
        RunUntilIdle();
    }

    // Another form of the application comes in front and takes the focus.
    void OtherInFront()
    {
        Other = TForm::CreateNew(nullptr);
        Other->SetBounds(500, 20, 200, 120);
        Other->Show();
        ::SetForegroundWindow(Other->Handle());
        RunUntilIdle();
        ASSERT_EQ(::GetForegroundWindow(), Other->Handle());
        ASSERT_NE(::GetFocus(), Second->Handle());
    }
    void Minimise(TBack How)
    {
        switch (How) {
        case TBack::SysCommand:
            ::PostMessageW(Top->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
            break;
        case TBack::WindowState:
            Top->SetWindowState(wsMinimized);
            break;
        default:
            ::ShowWindow(Top->Handle(), SW_MINIMIZE);
            break;
        }
        RunUntilIdle();
        ASSERT_TRUE(::IsIconic(Top->Handle()));
    }
    void Restore(TBack How)
    {
        switch (How) {
        case TBack::SysCommand:
            // What a click on the taskbar button of a minimised window sends.
            ::PostMessageW(Top->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
            break;
        case TBack::WindowState:
            Top->SetWindowState(wsNormal);
            break;
        default:
            ::ShowWindow(Top->Handle(), SW_RESTORE);
            break;
        }
        RunUntilIdle();
        ASSERT_FALSE(::IsIconic(Top->Handle()));
    }
};

TEST_P(FormFocus, TheControlThatHadTheFocusHasItAgainWhenTheFormComesBack)
{
    const TCase& c = GetParam();
    switch (c.Back) {
    case TBack::SysCommand:
    case TBack::WindowState:
    case TBack::ShowWindow:
        ASSERT_NO_FATAL_FAILURE(Minimise(c.Back));
        ASSERT_NO_FATAL_FAILURE(Restore(c.Back));
        break;
    case TBack::Foreground:
        // As a switch between programs does.
        ASSERT_NO_FATAL_FAILURE(OtherInFront());
        ::SetForegroundWindow(Top->Handle());
        RunUntilIdle();
        break;
    case TBack::Click: {
        ASSERT_NO_FATAL_FAILURE(OtherInFront());
        // On the form's empty client area, below the buttons.
        POINT at{150, 120};
        ::ClientToScreen(Holder->Handle(), &at);
        ASSERT_NO_FATAL_FAILURE(ClickAt(at));
        RunUntilIdle();
        ASSERT_EQ(::GetForegroundWindow(), Top->Handle()) << "the click did not activate the form";
        break;
    }
    }
    EXPECT_EQ(::GetFocus(), Second->Handle());
    EXPECT_EQ(Holder->ActiveControl(), Second);
    EXPECT_TRUE(Holder->Active());
}

const TCase Cases[] = {
    {TWhere::Form, TBack::SysCommand},       {TWhere::Form, TBack::WindowState},
    {TWhere::Form, TBack::ShowWindow},       {TWhere::Form, TBack::Foreground},
    {TWhere::Form, TBack::Click},            {TWhere::MDIChild, TBack::SysCommand},
    {TWhere::MDIChild, TBack::WindowState},  {TWhere::MDIChild, TBack::ShowWindow},
    {TWhere::MDIChild, TBack::Foreground},   {TWhere::MDIChild, TBack::Click},
    {TWhere::MDIMain, TBack::SysCommand},    {TWhere::MDIMain, TBack::WindowState},
    {TWhere::MDIMain, TBack::ShowWindow},    {TWhere::MDIMain, TBack::Foreground},
    {TWhere::MDIMain, TBack::Click},
};

INSTANTIATE_TEST_SUITE_P(Paths, FormFocus, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TCase>& I) { return NameOf(I.param); });

} // namespace
