// The built-in skin loaded the way the main form's manager loads it: the
// packed data of an internal skin unpacked, its description parsed, its
// images decoded, the tables and the constant indexes built.  Beside it, in
// the same run, its floor: the same container inflated and its images
// decoded, nothing else.  One line each: loads per second, and "ratio"
// (whole load / floor, in time; the goal is at most 1.5).
//
// Then loading that stays linear: the built-in skin as a folder skin with
// 400 and with 40,000 generated sections added, loaded as a change of skin
// loads a folder skin.  The folder skin without them is the same run's
// reference, so that the time per added section is what each one costs:
// (load - reference) / sections, and the ratio of the two (the goal is at
// most 2).
//
//   skin_load.exe [steps]
// "steps" also prints the best time of each step of a load, in
// microseconds, the way the store's LoadSkin runs them.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "bench/BenchRounds.h"
#include "classlib/graphics/Graphics.h"
#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/IniFiles.h"
#include "classlib/rtl/Lists.h"
#include "classlib/rtl/Streams.h"
#include "skin/base/kvSkinPack.h"
#include "skin/base/kvntUtils.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sSkinManager_Load.h"
#include "skin/paint/kvPNG.h"

namespace {

using bench::Now;
using bench::Widen;

// Rounds of 0.25 s, 12 turns each.
void TakeTurns(const std::function<void()>& A, const std::function<void()>& B, double& BestA, double& BestB)
{
    bench::TakeTurns(A, B, BestA, BestB, 12, 0.25);
}

// Inflates the container and decodes every image in it.
void Floor(TMemoryStream& Packed)
{
    TkvSkinConvertor sc;
    sc.PackedData = new TMemoryStream;
    sc.PackedData->LoadFromStream(&Packed);
    ExtractPackedData(&sc);
    for (const TkvImageItem& item : sc.Files) {
        item.FileStream->SetPosition(0);
        TBitmap bmp;
        if (item.IsBitmap) {
            bmp.LoadFromStream(item.FileStream);
        } else {
            TPNGGraphic png;
            png.LoadFromStream(item.FileStream);
            bmp.Assign(&png);
        }
    }
}

// The best time of each step of a load over many loads, in microseconds.
void Steps(TsSkinManager& Sm, TMemoryStream& Packed, const TsSkinLoadSettings& Settings)
{
    const char* names[] = {"inflate the container", "decode the images alone", "description into lines",
                           "images (decoded and entries)", "patterns", "globals, sections, mask indexes",
                           "constant indexes", "free the skin and the description"};
    constexpr int count = std::size(names);
    double best[count];
    std::fill(best, best + count, 1e30);
    for (int round = 0; round < 300; ++round) {
        double t[count + 1];
        int n = 0;
        t[n++] = Now();
        auto sc = std::make_unique<TkvSkinConvertor>();
        sc->PackedData = new TMemoryStream;
        sc->PackedData->LoadFromStream(&Packed);
        ExtractPackedData(sc.get());
        t[n++] = Now();
        for (const TkvImageItem& item : sc->Files) {
            item.FileStream->SetPosition(0);
            TBitmap bmp;
            if (item.IsBitmap) {
                bmp.LoadFromStream(item.FileStream);
            } else {
                TPNGGraphic png;
                png.LoadFromStream(item.FileStream);
                bmp.Assign(&png);
            }
        }
        t[n++] = Now();
        auto ini = std::make_unique<TMemIniFile>();
        LoadDescription(ini.get(), sc->Options);
        t[n++] = Now();
        {
            TsSkinSource source;
            source.sc = sc.get();
            source.SkinFile = ini.get();
            TsSkinData data;
            auto staged = std::make_unique<TsSkinStore>();
            staged->SkinData = &data;
            staged->StoreOwner = &Sm;
            TsSkinLoader loader(Sm, *staged, source, Settings);
            loader.LoadAllMasks();
            t[n++] = Now();
            loader.LoadAllPatterns();
            t[n++] = Now();
            loader.LoadAllGeneralData();
            t[n++] = Now();
            staged->InitConstantIndexes();
            t[n++] = Now();
            staged.reset();
            ini.reset();
            sc.reset();
            t[n++] = Now();
        }
        for (int i = 0; i < count; ++i)
            best[i] = std::min(best[i], t[i + 1] - t[i]);
    }
    for (int i = 0; i < count; ++i)
        std::printf("  %-36s %8.1f us\n", names[i], best[i] * 1e6);
    double reload = 1e30, floor = 1e30, exists = 1e30;
    std::vector<double> loads, floors;
    const UnicodeString dir = Sm.GetFullSkinDirectory();
    for (int round = 0; round < 300; ++round) {
        UnicodeString skin = Sm.InternalSkins()->GetItem(0)->Name();
        double t0 = Now();
        Sm.ReloadSkin(dir, skin, Sm.InternalSkins(), Settings);
        double t1 = Now();
        Floor(Packed);
        double t2 = Now();
        FileExists(dir + L"\\" + skin + L"\\Options.dat");
        double t3 = Now();
        loads.push_back(t1 - t0);
        floors.push_back(t2 - t1);
        reload = std::min(reload, t1 - t0);
        floor = std::min(floor, t2 - t1);
        exists = std::min(exists, t3 - t2);
    }
    std::printf("  single load %.1f us, floor %.1f us, ratio %.2f; the folder check %.1f us\n", reload * 1e6,
                floor * 1e6, reload / floor, exists * 1e6);
    // The middle of each: how much a load moves besides its best.
    std::sort(loads.begin(), loads.end());
    std::sort(floors.begin(), floors.end());
    const double load50 = loads[loads.size() / 2], floor50 = floors[floors.size() / 2];
    std::printf("  median load %.1f us, median floor %.1f us, ratio %.2f\n", load50 * 1e6, floor50 * 1e6,
                load50 / floor50);
}

// ---- loading that stays linear

// The built-in skin as a folder skin under Dir\Name, with Added sections
// generated after its own: each names a parent (the one before it, in
// chains of ten, else BUTTON), a few values and a border of the master image.
void WriteGeneratedSkin(const TkvSkinConvertor& Sc, const std::wstring& Dir, const std::wstring& Name, int Added)
{
    const std::wstring folder = Dir + L"\\" + Name;
    ForceDirectories(folder);
    for (const TkvImageItem& item : Sc.Files)
        item.FileStream->SaveToFile(folder + L"\\" + std::wstring(item.FileName));
    std::string text(static_cast<const char*>(Sc.Options->Memory()), size_t(Sc.Options->Size()));
    text += "\r\n";
    char line[256];
    for (int i = 0; i < Added; ++i) {
        char parent[16] = "BUTTON";
        if (i % 10)
            std::snprintf(parent, sizeof parent, "GEN%05d", i - 1);
        std::snprintf(line, sizeof line,
                      "[GEN%05d]\r\nPARENTCLASS=%s\r\nCOLOR=%d\r\nFONTCOLOR=%d\r\nGLOW=%d\r\n"
                      "BORDERSMASK=^0180,0169,0207,0187,0004,0004,0004,0004,3,1,4,4\r\n",
                      i, parent, (i * 7919) & 0xFFFFFF, (i * 104729) & 0xFFFFFF, i % 5);
        text += line;
    }
    TMemoryStream out;
    out.WriteBuffer(text.data(), int32_t(text.size()));
    out.SaveToFile(folder + L"\\Options.dat");
}

// The best time of one load of the folder skin Name, over at least Rounds
// loads and Seconds.
double BestLoad(TsSkinManager& Sm, const std::wstring& Dir, const std::wstring& Name, const TsSkinLoadSettings& Settings,
                int Rounds, double Seconds)
{
    double best = 1e30, spent = 0;
    for (int n = 0; n < Rounds || spent < Seconds; ++n) {
        UnicodeString skin = Name;
        const double t0 = Now();
        Sm.ReloadSkin(Dir, skin, nullptr, Settings);
        const double t = Now() - t0;
        best = std::min(best, t);
        spent += t;
    }
    return best;
}

void LinearLoads(TMemoryStream& Packed, TsSkinManager& Sm, const TsSkinLoadSettings& Settings)
{
    TkvSkinConvertor sc;
    sc.PackedData = new TMemoryStream;
    sc.PackedData->LoadFromStream(&Packed);
    ExtractPackedData(&sc);
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring dir = std::wstring(temp) + L"kv_skin_load_" + std::to_wstring(::GetCurrentProcessId());
    const int sizes[] = {400, 40000};
    WriteGeneratedSkin(sc, dir, L"Base", 0);
    for (int n : sizes)
        WriteGeneratedSkin(sc, dir, L"Gen" + std::to_wstring(n), n);
    // The reference and the small skin take turns over many loads; the
    // large one, a load of a good part of a second, over a few.
    double base = 1e30, perSection[2] = {};
    for (int round = 0; round < 4; ++round)
        base = std::min(base, BestLoad(Sm, dir, L"Base", Settings, 20, 0.5));
    double small = 1e30;
    for (int round = 0; round < 4; ++round)
        small = std::min(small, BestLoad(Sm, dir, L"Gen400", Settings, 20, 0.5));
    base = std::min(base, BestLoad(Sm, dir, L"Base", Settings, 20, 0.5));
    const double large = BestLoad(Sm, dir, L"Gen40000", Settings, 5, 2.0);
    const double loads[] = {small, large};
    for (int i = 0; i < 2; ++i) {
        perSection[i] = (loads[i] - base) / sizes[i];
        std::printf("skin load, %d sections added: %.1f ms a load, %.2f us per added section (the skin alone: %.1f ms)\n",
                    sizes[i], loads[i] * 1e3, perSection[i] * 1e6, base * 1e3);
    }
    std::printf("skin load per section, 40000 against 400: ratio %.2f (time per section at 40000 / at 400; goal at "
                "most 2)\n",
                perSection[1] / perSection[0]);
    ClearDir(dir, true);
}

} // namespace

int main(int argc, char** argv)
{
    const std::wstring name = Widen(KV_INTERNAL_SKIN_NAME);
    TMemoryStream packed;
    packed.LoadFromFile(Widen(KV_INTERNAL_SKIN_FILE));

    std::unique_ptr<TsSkinManager> sm(New<TsSkinManager>(nullptr));
    sm->SetActive(false);  // loads are measured alone, nobody is told
    auto* item = static_cast<TsStoredSkin*>(sm->InternalSkins()->Add());
    item->SetName(name);
    item->PackedData->LoadFromStream(&packed);
    const TsSkinLoadSettings settings{sm->CommonSections(), 0, 0};
    const UnicodeString dir = sm->GetFullSkinDirectory();

    double whole = 0, floor = 0;
    TakeTurns(
        [&] {
            UnicodeString skin = name;
            sm->ReloadSkin(dir, skin, sm->InternalSkins(), settings);
        },
        [&] { Floor(packed); }, whole, floor);
    std::printf("skin load: %.1f loads/s, floor (inflate and decode): %.1f loads/s, ratio %.2f\n", whole, floor,
                floor / whole);
    LinearLoads(packed, *sm, settings);
    if (argc > 1 && std::string(argv[1]) == "steps")
        Steps(*sm, packed, settings);
    return 0;
}
