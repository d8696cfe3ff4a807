// What a skinned control costs.  For each kind of control (bench/support),
// a form of N = 500 of that kind made, shown and painted, skinned and with
// the manager inactive (its unskinned twin); per control, from counts of
// the whole process taken before and after (tests/support/count, the tests'
// resource count: GDI objects by the handle table, since the system's
// GUI-resource count answers 0 under Wine):
//   GDI objects, USER objects (windows, menus, icons and cursors) and heap
//   bytes (busy blocks of the process's heaps; the pixels of a bitmap are
//   a section of their own, outside the heaps);
// then, skinned, the counts after the skin is changed to the second skin
// and back with the form showing (against those before the change), and
// after the form is freed (against those before it was made), each way.
// What the form itself holds (its own window image, the provider's
// pictures) is measured on the same form without its controls and taken
// off before dividing by N.
// The goals: at most 2 GDI objects a skinned control beyond its unskinned
// twin, and the counts back where they were after the change and after
// freeing.  Each line ends with how many such controls one process could
// hold before the system's limit of 10,000 GDI objects, and "ratio" (GDI
// objects of a skinned control / its twin's; "-" when the twin holds none).
//
//   control_resources.exe [N]     (default 500)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/BenchForms.h"
#include "skin/controls/sGauge.h"
#include "skin/core/sSkinManager.h"
#include "skin/forms/sSkinProvider.h"
#include "tests/support/count/CountObjects.h"

namespace {

using namespace bench;

struct TCount {
    TResourceCount Objects;
    TGdiKinds Kinds;
    long long Heap = 0;
    int User() const { return Objects.Windows + Objects.Menus + Objects.Icons; }
};

TCount Take()
{
    Application->ProcessMessages();
    TCount c;
    c.Objects = CountResources();
    c.Kinds = CountGdiKinds();
    c.Heap = static_cast<long long>(HeapBusyBytes());
    return c;
}

// Growth from Before to After.
struct TGrowth {
    int Gdi, User, Timers, Hooks;
    long long Heap;
};

TGrowth Growth(const TCount& Before, const TCount& After)
{
    return {After.Objects.Gdi - Before.Objects.Gdi, After.User() - Before.User(),
            After.Objects.Timers - Before.Objects.Timers, After.Objects.Hooks - Before.Objects.Hooks,
            After.Heap - Before.Heap};
}

bool NoGrowth(const TGrowth& G)
{
    return G.Gdi <= 0 && G.User <= 0 && G.Timers <= 0 && G.Hooks <= 0;
}

std::string Describe(const TGrowth& G)
{
    char s[160];
    std::snprintf(s, sizeof s, "%+d GDI, %+d USER, %+d timers, %+d hooks, %+lld heap bytes", G.Gdi, G.User, G.Timers,
                  G.Hooks, G.Heap);
    return s;
}

struct TMeasured {
    TGrowth Made;        // the form of N made, shown and painted
    TGdiKinds MadeKinds; // the GDI objects it made, by kind
    TGrowth Changed;     // after a skin change and back (skinned only)
    TGdiKinds ChangedKinds;
    TGrowth Freed;       // after the form is freed
};

// Lets the message loop run for Ms milliseconds.
void RunFor(int Ms)
{
    const DWORD end = ::GetTickCount() + DWORD(Ms);
    while (int(::GetTickCount() - end) < 0) {
        Application->ProcessMessages();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

TForm* MakeShown(const std::string& Text)
{
    TForm* form = ReadForm(Text);
    form->Show();
    Settle(form);
    OnScreen(form);
    return form;
}

TMeasured Measure(TBenchSkins& Skins, const std::string& Text, bool Skinned)
{
    TsSkinManager* sm = Skins.Manager.get();
    sm->SetActive(Skinned);
    // Warm-up: what the first form of a kind leaves (the manager's caches,
    // the system's fonts and brushes) is in place before the counts.
    delete MakeShown(Text);
    TMeasured m{};
    const TCount start = Take();
    TForm* form = MakeShown(Text);
    // A gauge makes the picture of its light band the first time the band
    // runs, some two seconds after it is shown: counted once it has run, so
    // that a skin change is not charged with it.
    if (Skinned && Text.find("TsGauge") != std::string::npos)
        RunFor(AnimLongDelay + 500);
    const TCount made = Take();
    m.Made = Growth(start, made);
    for (int k = 0; k < 16; ++k)
        m.MadeKinds.Count[k] = made.Kinds.Count[k] - start.Kinds.Count[k];
    if (Skinned) {
        sm->SetSkinName(Skins.Folder);
        Settle(form);
        sm->SetSkinName(Skins.Builtin);
        Settle(form);
        const TCount changed = Take();
        m.Changed = Growth(made, changed);
        for (int k = 0; k < 16; ++k)
            m.ChangedKinds.Count[k] = changed.Kinds.Count[k] - made.Kinds.Count[k];
    }
    delete form;
    m.Freed = Growth(start, Take());
    return m;
}

// Text with its controls left out: the form alone, of the same size.
std::string FormAlone(const std::string& Text)
{
    const size_t first = Text.find("\n  object ");
    return first == std::string::npos ? Text : Text.substr(0, first + 1) + "end\n";
}

// What Skinned holds beyond Plain, by kind, per control ("+1.00 bitmaps,
// +1.00 memory DCs").
std::string KindsBeyond(const TGdiKinds& Skinned, const TGdiKinds& Plain, int N)
{
    static const char* const names[16] = {"",        "pens",        "brushes",   "DCs",       "metafile DCs",
                                          "palettes", "fonts",      "bitmaps",   "regions",   "metafiles",
                                          "memory DCs", "extended pens", "enhanced metafile DCs",
                                          "enhanced metafiles", "colour spaces", ""};
    std::string text;
    for (int k = 1; k < 16; ++k) {
        const int d = Skinned.Count[k] - Plain.Count[k];
        if (d == 0)
            continue;
        char part[64];
        std::snprintf(part, sizeof part, "%s%+.2f %s", text.empty() ? "" : ", ", double(d) / N, names[k]);
        text += part;
    }
    return text.empty() ? "none" : text;
}

} // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    TBenchSkins skins = NewBenchSkins();
    if (!skins.Manager->Active()) {
        std::printf("the built-in skin did not load\n");
        return 1;
    }
    std::printf("%d controls of each kind; per control: GDI objects, USER objects, heap bytes, skinned / unskinned\n",
                n);
    struct TKindLine {
        std::string Name;
        std::vector<TControlKind> Kinds;
    };
    std::vector<TKindLine> lines;
    for (const TControlKind& k : MixedKinds())
        lines.push_back({k.Class + std::string(k.Standard ? " (wrapped)" : ""), {k}});
    lines.push_back({"mixed (every kind in turn)", MixedKinds()});
    bool met = true;
    for (const TKindLine& line : lines) {
        const std::string text = FormText(line.Kinds, n);
        const TMeasured plain = Measure(skins, text, false);
        const TMeasured skinned = Measure(skins, text, true);
        const TMeasured plainForm = Measure(skins, FormAlone(text), false);
        const TMeasured skinnedForm = Measure(skins, FormAlone(text), true);
        const double gdiS = double(skinned.Made.Gdi - skinnedForm.Made.Gdi) / n,
                     gdiP = double(plain.Made.Gdi - plainForm.Made.Gdi) / n;
        const double beyond = gdiS - gdiP;
        TGdiKinds ownS{}, ownP{};   // the controls' own, by kind
        for (int k = 0; k < 16; ++k) {
            ownS.Count[k] = skinned.MadeKinds.Count[k] - skinnedForm.MadeKinds.Count[k];
            ownP.Count[k] = plain.MadeKinds.Count[k] - plainForm.MadeKinds.Count[k];
        }
        const bool kindMet = beyond <= 2.0 && NoGrowth(skinned.Changed) && NoGrowth(skinned.Freed) &&
                             NoGrowth(plain.Freed);
        met = met && kindMet;
        char holds[64], ratio[32];
        if (gdiS > 0)
            std::snprintf(holds, sizeof holds, "%d", int(10000 / gdiS));
        else
            std::snprintf(holds, sizeof holds, "no GDI limit");
        if (gdiP > 0)
            std::snprintf(ratio, sizeof ratio, "%.2f", gdiS / gdiP);
        else
            std::snprintf(ratio, sizeof ratio, "-");
        std::printf("%s: the form alone GDI %d / %d; GDI a control %.2f / %.2f (%+.2f beyond its twin: %s), USER %.2f / %.2f, heap %.0f / %.0f bytes; "
                    "after a skin change: %s (%s); freed: %s (unskinned: %s); %s; holds %s; ratio %s\n",
                    line.Name.c_str(), skinnedForm.Made.Gdi, plainForm.Made.Gdi, gdiS, gdiP, beyond,
                    KindsBeyond(ownS, ownP, n).c_str(), double(skinned.Made.User) / n,
                    double(plain.Made.User) / n, double(skinned.Made.Heap) / n, double(plain.Made.Heap) / n,
                    Describe(skinned.Changed).c_str(), KindsBeyond(skinned.ChangedKinds, TGdiKinds{}, n).c_str(),
                    Describe(skinned.Freed).c_str(),
                    Describe(plain.Freed).c_str(), kindMet ? "goals met" : "GOAL MISSED", holds, ratio);
    }
    skins.Manager->SetActive(true);
    std::printf("%s\n", met ? "every goal met" : "a goal is missed");
    return 0;
}
