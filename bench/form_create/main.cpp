// Making a form, skinned against unskinned.  A form of N = 50, 200 and 500
// controls (the library's own and wrapped standard ones, bench/support),
// read by the form reader from the text a form resource holds, made, shown
// and painted once (until nothing is left to paint); freeing it is not
// timed.  The reference, in the same run and in turn with it: the same form
// with the manager inactive.  Best of the rounds for each; "ratio" =
// skinned / unskinned in time (the goal is at most 1.5 at every N), and
// the slope of each, microseconds a control from N = 50 to N = 500.
//
//   form_create.exe [rounds]     (default 5)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "bench/support/BenchForms.h"
#include "skin/core/sSkinManager.h"
#include "skin/forms/sSkinProvider.h"

namespace {

using namespace bench;

// The time of one form made, shown and painted; Skinned says whether the
// form came out skinned as it should.
double MakeOne(const std::string& Text, bool& Skinned)
{
    const double t0 = Now();
    TForm* form = ReadForm(Text);
    form->Show();
    Settle(form);
    const double t = Now() - t0;
    TsSkinProvider* sp = GetSkinProvider(form);
    Skinned = sp && sp->SkinData()->Skinned();
    OnScreen(form);
    delete form;
    Application->ProcessMessages();
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TBenchSkins skins = NewBenchSkins();
    TsSkinManager* sm = skins.Manager.get();
    if (!sm->Active()) {
        std::printf("the built-in skin did not load\n");
        return 1;
    }
    const int sizes[] = {50, 200, 500};
    double skinned[std::size(sizes)], plain[std::size(sizes)];
    for (size_t i = 0; i < std::size(sizes); ++i) {
        const std::string text = FormText(MixedKinds(), sizes[i]);
        skinned[i] = plain[i] = 1e30;
        for (int round = -1; round < rounds; ++round) {  // round -1 warms up
            bool isSkinned = false;
            sm->SetActive(true);
            const double s = MakeOne(text, isSkinned);
            if (!isSkinned) {
                std::printf("the form is not skinned\n");
                return 1;
            }
            sm->SetActive(false);
            const double p = MakeOne(text, isSkinned);
            if (isSkinned) {
                std::printf("the form is skinned with the manager inactive\n");
                return 1;
            }
            if (round >= 0) {
                skinned[i] = std::min(skinned[i], s);
                plain[i] = std::min(plain[i], p);
            }
        }
        std::printf("N = %d: skinned %.1f ms, unskinned %.1f ms, ratio %.2f\n", sizes[i], skinned[i] * 1e3,
                    plain[i] * 1e3, skinned[i] / plain[i]);
    }
    const size_t last = std::size(sizes) - 1;
    const double controls = sizes[last] - sizes[0];
    const double slopeSkinned = (skinned[last] - skinned[0]) / controls,
                 slopePlain = (plain[last] - plain[0]) / controls;
    std::printf("slope from N = %d to %d: skinned %.0f us a control, unskinned %.0f us a control, ratio %.2f\n",
                sizes[0], sizes[last], slopeSkinned * 1e6, slopePlain * 1e6, slopeSkinned / slopePlain);
    sm->SetActive(true);
    return 0;
}
