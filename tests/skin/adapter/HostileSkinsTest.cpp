// Controls made on a form created under a hostile folder skin (sizes at the
// integer limits, a master bitmap stored top-down, values out of range) show
// what the same controls show when that skin reaches a form already shown:
// printed (WM_PRINT) and painted to a bitmap (PaintTo), pixel for pixel.
// (An edit given the skin later has taken the section's font colour as its
// own, which its text must then still show.)
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "classlib/rtl/Streams.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sSplitter.h"
#include "skin/editors/sMaskEdit.h"
#include "skin/editors/sMonthCalendar.h"
#include "support/FrameFixture.h"
#include "support/StdWrapFixture.h"
#include "support/TempDir.h"

using namespace frametest;
using stdwraptest::CountColor;
using stdwraptest::DiffCount;

namespace {

constexpr TColor Marker = 0x00FF00;

std::string ReadAll(const std::wstring& Path)
{
    TFileStream in(Path, fmOpenRead | fmShareDenyWrite);
    std::string text(std::size_t(in.Size()), '\0');
    in.ReadBuffer(text.data(), int32_t(text.size()));
    return text;
}

void WriteAll(const std::wstring& Path, const std::string& Text)
{
    TFileStream out(Path, fmCreate);
    out.WriteBuffer(Text.data(), int32_t(Text.size()));
}

// The description with Keys set to Value in every section but GLOBALINFO
// (or in GLOBALINFO alone): a section's own lines of those keys dropped,
// the new ones right below its head.
std::string WithKeys(const std::string& Text, std::initializer_list<const char*> Keys, const std::string& Value,
                     bool Global = false)
{
    std::string out;
    for (std::size_t from = 0; from < Text.size();) {
        std::size_t end = Text.find('\n', from);
        end = end == std::string::npos ? Text.size() : end + 1;
        const std::string line = Text.substr(from, end - from);
        from = end;
        bool drop = false;
        for (const char* k : Keys)
            drop = drop || line.rfind(std::string(k) + "=", 0) == 0;
        if (drop)
            continue;
        out += line;
        if (line.empty() || line[0] != '[' || (line.rfind("[GLOBALINFO]", 0) == 0) != Global)
            continue;
        for (const char* k : Keys)
            out += std::string(k) + "=" + Value + "\r\n";
    }
    return out;
}

// Every BORDERSMASK (the built-in skin's are "^" values: left, top, right,
// bottom, four widths, frames, mask type, draw mode, border width) as a
// region of the same place with the largest border width a skin can give.
std::string BordersAtTheLimit(const std::string& Text)
{
    const std::string key = "\nBORDERSMASK=^";
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = Text.find(key, from)) != std::string::npos;) {
        const std::size_t value = at + key.size(), end = Text.find_first_of("\r\n", value);
        std::vector<int> f;
        for (std::size_t p = value; p < end;) {
            const std::size_t comma = std::min(Text.find(',', p), end);
            f.push_back(std::stoi(Text.substr(p, comma - p)));
            p = comma + 1;
        }
        EXPECT_EQ(f.size(), 12u);
        out += Text.substr(from, value - 1 - from);
        if (f.size() == 12u)
            out += "#MASTER (" + std::to_string(f[0]) + "," + std::to_string(f[1]) + "," + std::to_string(f[2]) +
                   "," + std::to_string(f[3]) + ") " + std::to_string(f[8]) + "," + std::to_string(f[9]) + ",32767,1";
        from = end;
    }
    return out + Text.substr(from);
}

// A BMP file with its rows stored top-down (a negative height).
std::string TopDown(const std::string& Bmp)
{
    const auto i32 = [&](std::size_t At) {
        int32_t v;
        std::memcpy(&v, Bmp.data() + At, 4);
        return v;
    };
    const int32_t bits = i32(10), width = i32(18), height = i32(22);
    const int depth = uint8_t(Bmp[28]) | (uint8_t(Bmp[29]) << 8);
    const std::size_t row = ((std::size_t(width) * std::size_t(depth) + 31) / 32) * 4;
    std::string out = Bmp;
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(out.data() + bits + std::size_t(y) * row, Bmp.data() + bits + std::size_t(height - 1 - y) * row,
                    row);
    const int32_t negative = -height;
    std::memcpy(out.data() + 22, &negative, 4);
    return out;
}

struct THostile {
    const char* Name;
    std::function<std::string(const std::string&)> Options;
    bool TopDownMaster = false;
};

const std::string IntMax = "2147483647";

const THostile Hostiles[] = {
    {"border images at the limit", BordersAtTheLimit},
    {"sizes at the limit",
     [](const std::string& T) {
         const std::string s = WithKeys(T, {"GSIZE", "HGSIZE", "GLOWMARGIN", "FADINGITERATIONS"}, IntMax);
         return WithKeys(s, {"BORDERWIDTH", "TITLEHEIGHT", "MAXHEIGHT", "SHADOW1BLUR", "SHADOW1OFFSET"}, IntMax, true);
     }},
    {"master bitmap stored top-down", nullptr, true},
    {"transparencies above 100",
     [](const std::string& T) { return WithKeys(T, {"TRANSPARENCY", "HOTTRANSPARENCY"}, "250"); }},
    {"layer shares below 0",
     [](const std::string& T) {
         return WithKeys(T, {"GRADIENTPERCENT", "HOTGRADIENTPERCENT", "IMAGEPERCENT", "HOTIMAGEPERCENT"}, "-40");
     }},
    {"layer shares above 100",
     [](const std::string& T) {
         return WithKeys(T, {"GRADIENTPERCENT", "HOTGRADIENTPERCENT", "IMAGEPERCENT", "HOTIMAGEPERCENT"}, "300");
     }},
};

// The built-in skin's folder, edited, under a folder of its own.
struct THostileSkin {
    static constexpr const wchar_t* Name = L"Hostile";
    TTempDir Dir;
    explicit THostileSkin(const THostile& H)
    {
        const std::wstring skin = Dir.Path() + L"\\" + Name + L"\\";
        ::CreateDirectoryW(skin.c_str(), nullptr);
        const std::string master = ReadAll(Widen(KV_BUILT_SKIN "/builtin/MASTER.BMP"));
        WriteAll(skin + L"MASTER.BMP", H.TopDownMaster ? TopDown(master) : master);
        const std::string text = ReadAll(Widen(KV_BUILT_SKIN "/builtin/Options.dat"));
        WriteAll(skin + L"Options.dat", H.Options ? H.Options(text) : text);
    }
};

// A month calendar, a panel holding a splitter between two panels, and a
// mask edit.
std::vector<TWinControl*> PlaceControls(TForm* F)
{
    auto* calendar = New<TsMonthCalendar>(F);
    calendar->SetParent(F);
    calendar->SetBounds(8, 8, 178, 139);
    auto* host = New<TsPanel>(F);
    host->SetParent(F);
    host->SetBounds(200, 8, 150, 50);
    auto* left = New<TsPanel>(F);
    left->SetParent(host);
    left->SetAlign(alLeft);
    left->SetWidth(71);
    auto* bar = New<TsSplitter>(F);
    bar->SetAlign(alLeft);
    bar->SetBounds(71, 0, 8, 50);
    bar->SetParent(host);
    auto* rest = New<TsPanel>(F);
    rest->SetParent(host);
    rest->SetAlign(alClient);
    auto* edit = New<TsMaskEdit>(F);
    edit->SetParent(F);
    edit->SetBounds(200, 70, 140, 22);
    edit->SetText(L"1234");
    // Not focused when its form shows: focused, the system draws its text.
    edit->SetTabStop(false);
    return {calendar, host, edit};
}

TOwned<TBitmap> PaintedTo(TWinControl* C)
{
    TOwned<TBitmap> b(New<TBitmap>(C->Width(), C->Height(), pf24bit));
    FillDC(b->Canvas()->Handle(), TRect(0, 0, C->Width(), C->Height()), Marker);
    C->PaintTo(b->Canvas()->Handle(), 0, 0);
    return b;
}

struct TPictures {
    std::vector<TOwned<TBitmap>> Printed, Painted;
};

class HostileSkins : public FrameTest {
protected:
    // The controls under the skin named Hostile: made on a form created
    // under it, or on a form shown under the built-in skin before it came.
    TPictures Pictures(bool MadeUnderTheSkin)
    {
        Manager->SetSkinName(MadeUnderTheSkin ? UnicodeString(THostileSkin::Name) : UnicodeString(BuiltinName()));
        TOwned<TForm> form(TForm::CreateNew(Application));
        form->SetBounds(20, 20, 400, 220);
        const std::vector<TWinControl*> controls = PlaceControls(form.get());
        form->Show();
        Application->ProcessMessages();
        if (!MadeUnderTheSkin) {
            Manager->SetSkinName(THostileSkin::Name);
            Application->ProcessMessages();
        }
        EXPECT_EQ(Manager->SkinName(), UnicodeString(THostileSkin::Name));
        ::RedrawWindow(form->Handle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        TPictures p;
        for (TWinControl* c : controls) {
            p.Printed.push_back(stdwraptest::Printed(c->Handle(), Marker, PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND));
            p.Painted.push_back(PaintedTo(c));
        }
        return p;
    }
};

} // namespace

TEST_F(HostileSkins, ControlsMadeUnderTheSkinShowWhatTheyShowWhenTheSkinComesLater)
{
    const char* const names[] = {"month calendar", "panel with a splitter", "mask edit"};
    for (const THostile& h : Hostiles) {
        SCOPED_TRACE(h.Name);
        THostileSkin skin(h);
        Manager->SetSkinDirectory(skin.Dir.Path());
        const TPictures under = Pictures(true), later = Pictures(false);
        for (std::size_t i = 0; i < std::size(names); ++i) {
            SCOPED_TRACE(names[i]);
            TBitmap* a = under.Painted[i].get();
            EXPECT_EQ(CountColor(a, TRect(0, 0, a->Width(), a->Height()), Marker), 0) << "painted whole";
            EXPECT_EQ(DiffCount(a, later.Painted[i].get()), 0) << "painted to a bitmap";
            EXPECT_EQ(DiffCount(under.Printed[i].get(), later.Printed[i].get()), 0) << "printed";
        }
        // Printed, the panel's own picture stands behind its children too.
        TBitmap* host = under.Printed[1].get();
        EXPECT_EQ(CountColor(host, TRect(0, 0, host->Width(), host->Height()), Marker), 0);
        Manager->SetSkinName(BuiltinName());
    }
}
