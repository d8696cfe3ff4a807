// What a redraw-off scope costs when nothing waits to be painted, as on
// every focus change of a settled form.  On a skinned form (bench/support),
// shown and settled, for three windows (a lone push button, a panel of 10
// push buttons, a form of 300 mixed controls), in turn in short rounds, best
// round of each:
//   ours       a TsRedrawOff scope on the window, opened and closed;
//   reference  a bare WM_SETREDRAW 0 and 1 sent to the same window;
//   floor      the same pair and one look at the thread's queue: the least
//              a scope that gives back waiting paints must add (it has to
//              ask the system once whether anything waits).
// "ratio" = ours / reference in time (goals: at most 1.3 on the button, 1.5
// on the panel, 3 on the form); the floor's ratio beside it.
//
// Then a Tab walk: Tab pressed (WM_KEYDOWN and WM_KEYUP through the
// application's loop and the real window procedures) on a form of 500 push
// buttons until no message or paint is left, skinned against the same form
// with the manager inactive; median milliseconds a press, "ratio" = skinned
// / unskinned in time (no goal).
//
//   redraw_off.exe [presses]     (default 40)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/BenchForms.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sPanel.h"
#include "skin/core/sRedrawOff.h"
#include "skin/core/sSkinManager.h"

namespace {

using namespace bench;

bool PaintWaits() { return (LOWORD(::GetQueueStatus(QS_PAINT)) & QS_PAINT) != 0; }

// One window's three measures; false when something waited to be painted,
// which would not be the case measured.
bool Measure(const char* What, TForm* Form, HWND Wnd, double Goal)
{
    Settle(Form);
    auto scope = [&] { TsRedrawOff off(Wnd); };
    auto pair = [&] {
        ::SendMessageW(Wnd, WM_SETREDRAW, 0, 0);
        ::SendMessageW(Wnd, WM_SETREDRAW, 1, 0);
    };
    auto floor = [&] {
        ::GetQueueStatus(QS_PAINT);
        pair();
    };
    const std::vector<double> best = TakeTurns({scope, pair, floor}, 10, 0.2);
    if (PaintWaits()) {
        std::printf("%s: a paint waited while measuring\n", What);
        return false;
    }
    const double ours = 1e6 / best[0], ref = 1e6 / best[1], fl = 1e6 / best[2];
    std::printf("%s: scope %.1f us, bare WM_SETREDRAW pair %.1f us, ratio %.2f (goal at most %.1f); "
                "floor (the pair and one look at the queue) %.1f us, ratio %.2f\n",
                What, ours, ref, ours / ref, Goal, fl, fl / ref);
    return true;
}

TForm* ShownForm(const std::string& Text)
{
    TForm* form = ReadForm(Text);
    form->Show();
    Settle(form);
    return form;
}

bool MeasureScopes()
{
    bool ok = true;
    {
        TForm* form = ShownForm(FormText({{"TsButton", false, "Caption = 'Button'"}}, 1));
        ok &= Measure("a lone button", form, static_cast<TWinControl*>(form->Components(0))->Handle(), 1.3);
        delete form;
    }
    {
        TForm* form = ShownForm(FormText({{"TsPanel", false, "Caption = ''"}}, 1));
        auto* panel = static_cast<TsPanel*>(form->Components(0));
        panel->SetBounds(2, 2, 10 * CellWidth + 4, ControlHeight + 6);
        for (int i = 0; i < 10; ++i) {
            auto* b = New<TsButton>(form);
            b->SetParent(panel);
            b->SetBounds(2 + i * CellWidth, 2, ControlWidth, ControlHeight);
            b->SetCaption(L"Button");
        }
        form->SetClientWidth(panel->Width() + 4);
        ok &= Measure("a panel of 10 buttons", form, panel->Handle(), 1.5);
        delete form;
    }
    {
        TForm* form = ShownForm(FormText(MixedKinds(), 300));
        ok &= OnScreen(form) && Measure("a form of 300 controls", form, form->Handle(), 3);
        delete form;
    }
    return ok;
}

// Runs the application's messages until none is left and no window waits
// to be painted (timers aside): one look at the queue, where Settle asks
// every window.
void Drain()
{
    do
        Application->ProcessMessages();
    while (LOWORD(::GetQueueStatus(QS_ALLINPUT)) & ~QS_TIMER);
}

// Median milliseconds of a Tab press on Form, until its messages and paints
// are done.
double TabWalk(TForm* Form, int Presses)
{
    Form->Show();
    Settle(Form);
    std::vector<double> times;
    for (int i = 0; i < Presses + 1; ++i) {
        const double t0 = Now();
        const HWND focus = ::GetFocus();
        ::PostMessageW(focus, WM_KEYDOWN, VK_TAB, 0x000F0001);
        ::PostMessageW(focus, WM_KEYUP, VK_TAB, 0xC00F0001);
        Drain();
        if (i > 0)  // the first press warms up
            times.push_back((Now() - t0) * 1e3);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool MeasureTabWalk(TsSkinManager* Manager, int Presses)
{
    TForm* form = ReadForm(FormText({{"TsButton", false, "Caption = 'Button'"}}, 500));
    form->Show();
    Settle(form);
    if (!OnScreen(form)) {
        delete form;
        return false;
    }
    static_cast<TWinControl*>(form->Components(0))->SetFocus();
    const double skinned = TabWalk(form, Presses);
    Manager->SetActive(false);
    const double unskinned = TabWalk(form, Presses);
    Manager->SetActive(true);
    std::printf("Tab walk over 500 buttons: %.1f ms a press skinned, %.1f ms unskinned (manager inactive), "
                "ratio %.2f (no goal; median of %d presses)\n",
                skinned, unskinned, skinned / unskinned, Presses);
    delete form;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    TBenchSkins skins = NewBenchSkins();
    if (!skins.Manager->Active()) {
        std::printf("the built-in skin did not load\n");
        return 1;
    }
    bool ok = MeasureScopes();
    ok &= MeasureTabWalk(skins.Manager.get(), presses);
    return ok ? 0 : 1;
}
