// Controls made on a form created under a hostile folder skin (sizes at the
// integer limits, a master bitmap stored top-down, values out of range) show
// what the same controls show when that skin reaches a form already shown:
// printed (WM_PRINT) and painted to a bitmap (PaintTo), pixel for pixel.
// (An edit given the skin later has taken the section's font colour as its
// own, which its text must then still show.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HostileSkin.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sSplitter.h"
#include "skin/editors/sMaskEdit.h"
#include "skin/editors/sMonthCalendar.h"
#include "support/FrameFixture.h"
#include "support/StdWrapFixture.h"

using namespace frametest;
using namespace hostiletest;
using stdwraptest::CountColor;
using stdwraptest::DiffCount;

namespace {

constexpr TColor Marker = 0x00FF00;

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
