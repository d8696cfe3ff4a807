// A skin change on a form full of controls.  A form of N = 100 and N = 500
// controls (the library's own and wrapped standard ones, bench/support),
// shown; timed from the call that changes the skin until the form is idle
// with nothing left to paint:
//   skin     SetSkinName from the built-in skin to the second skin (the
//            same look read from the folder the build drew) and back;
//   colour   SetHueOffset to 120 and back to 0.
// The reference, in the same run and in turn with it: loading the same skin
// with the same settings alone (on a second manager that tells nobody) plus
// one forced full redraw of the same form under the new skin (every
// control's picture and the frame rebuilt, the form and all its children
// painted).  Best of the rounds for each; "ratio" = change / reference in
// time (the goal is at most 1.5), with microseconds a control.
//
//   skin_change.exe [rounds]     (default 5)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "bench/support/BenchForms.h"
#include "skin/core/sSkinManager.h"
#include "skin/forms/sSkinProvider.h"

namespace {

using namespace bench;

// The time of Run, in seconds.
double Time(const std::function<void()>& Run)
{
    const double t0 = Now();
    Run();
    return Now() - t0;
}

struct TBest {
    double Value = 1e30;
    void Take(double T) { Value = std::min(Value, T); }
};

// What one kind of change measures: the change both ways, and the
// reference for each way: its load alone and the forced redraw.
struct TChangeTimes {
    TBest Change[2], Load[2], Redraw[2];
    double ChangeSum() const { return Change[0].Value + Change[1].Value; }
    double ReferenceSum() const { return Load[0].Value + Load[1].Value + Redraw[0].Value + Redraw[1].Value; }
};

void Report(const char* What, int N, const TChangeTimes& T)
{
    const double ours = T.ChangeSum() / 2, ref = T.ReferenceSum() / 2;
    const double load = (T.Load[0].Value + T.Load[1].Value) / 2;
    std::printf("N = %d, %s: change %.1f ms (%.1f us a control), reference %.1f ms (load alone %.2f ms, "
                "forced full redraw %.1f ms; %.1f us a control), ratio %.2f\n",
                N, What, ours * 1e3, ours * 1e6 / N, ref * 1e3, load * 1e3, (ref - load) * 1e3, ref * 1e6 / N,
                ours / ref);
}

bool Measure(TBenchSkins& Skins, TsSkinManager& Loader, int N, int Rounds)
{
    TsSkinManager* sm = Skins.Manager.get();
    TForm* form = ReadForm(FormText(MixedKinds(), N));
    form->Show();
    Settle(form);
    if (!OnScreen(form)) {
        delete form;
        return false;
    }
    TsSkinProvider* sp = GetSkinProvider(form);
    if (!sp || !sp->SkinData()->Skinned()) {
        std::printf("the form is not skinned\n");
        delete form;
        return false;
    }
    const UnicodeString dir = Loader.GetFullSkinDirectory();
    auto loadAlone = [&](const std::wstring& Name, int Hue) {
        UnicodeString skin = Name;
        Loader.ReloadSkin(dir, skin, Loader.InternalSkins(), TsSkinLoadSettings{Loader.CommonSections(), Hue, 0});
    };
    const std::wstring names[2] = {Skins.Folder, Skins.Builtin};
    const int hues[2] = {120, 0};
    TChangeTimes skin, colour;
    for (int round = 0; round < Rounds; ++round) {
        for (int way = 0; way < 2; ++way) {
            skin.Change[way].Take(Time([&] {
                sm->SetSkinName(names[way]);
                Settle(form);
            }));
            skin.Load[way].Take(Time([&] { loadAlone(names[way], 0); }));
            skin.Redraw[way].Take(Time([&] { ForceFullRedraw(form); }));
        }
        for (int way = 0; way < 2; ++way) {
            colour.Change[way].Take(Time([&] {
                sm->SetHueOffset(hues[way]);
                Settle(form);
            }));
            colour.Load[way].Take(Time([&] { loadAlone(Skins.Builtin, hues[way]); }));
            colour.Redraw[way].Take(Time([&] { ForceFullRedraw(form); }));
        }
    }
    if (sm->SkinName() != Skins.Builtin || !sm->Active()) {
        std::printf("the skin did not change back\n");
        delete form;
        return false;
    }
    Report("SetSkinName to the second skin and back", N, skin);
    Report("SetHueOffset to 120 and back", N, colour);
    delete form;
    Application->ProcessMessages();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TBenchSkins skins = NewBenchSkins();
    if (!skins.Manager->Active()) {
        std::printf("the built-in skin did not load\n");
        return 1;
    }
    const std::unique_ptr<TsSkinManager> loader = NewLoader();
    for (int n : {100, 500})
        if (!Measure(skins, *loader, n, rounds))
            return 1;
    return 0;
}
