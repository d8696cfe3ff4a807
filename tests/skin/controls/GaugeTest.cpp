// The skinned gauge: its values in 64 bits, the range errors, a stream with
// the bounds the wrong way round, the classic look, the skinned bar against
// the built-in skin's GAUGE, PROGRESSH and PROGRESSV sections, the light
// band stepped by the injected clock, the key pixel while updating,
// skin removal and teardown.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <vector>

#include "classlib/streaming/FormReader.h"
#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/controls/sGauge.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "support/ControlsFixture.h"
#include "support/FakeInput.h"
#include "support/ResourceCount.h"

using namespace ctltest;

namespace {

// ---------------------------------------------------------------------------
// Values.

TEST(GaugeValues, PercentLengthStepAndTextTables)
{
    struct Pct {
        int64_t Value, Range;
        int Percent;
    };
    const Pct pcts[] = {
        {47, 100, 47},
        {0, 0, 0},                    // MinValue = MaxValue
        {1, 300, 0},
        {30000000, 60000000, 50},     // Value * 100 is past 32 bits
        {int64_t(INT_MAX) - INT_MIN, int64_t(INT_MAX) - INT_MIN, 100},
        {int64_t(0) - INT_MIN, int64_t(INT_MAX) - INT_MIN, 50},
    };
    for (const Pct& p : pcts)
        EXPECT_EQ(PercentFromValue(p.Value, p.Range), p.Percent) << p.Value << " of " << p.Range;

    struct Len {
        int Percent, Length, Filled;
    };
    const Len lens[] = {{47, 120, 56}, {29, 100, 29}, {100, 119, 119}, {0, 120, 0}, {47, 119, 55}};
    for (const Len& l : lens)
        EXPECT_EQ(LengthFromPercent(l.Percent, l.Length), l.Filled) << l.Percent << "% of " << l.Length;

    EXPECT_EQ(GaugeAnimStep(120), 15);
    EXPECT_EQ(GaugeAnimStep(1000), 20);
    EXPECT_EQ(GaugeAnimStep(2000), 40);

    EXPECT_EQ(GaugeText(47, L"%"), UnicodeString(L"47%"));
    EXPECT_EQ(GaugeText(-3, L" %d%s"), UnicodeString(L"-3 %d%s")) << "the suffix is text, never a format";
}

TEST(GaugeValues, RangeErrorsLeaveTheValuesAndProgressStaysInRange)
{
    TOwned<TsGauge> g(New<TsGauge>(nullptr));
    EXPECT_EQ(g->Width(), 120);
    EXPECT_EQ(g->Height(), 30);
    EXPECT_EQ(g->Progress(), 47);
    EXPECT_EQ(g->Text(), UnicodeString(L"47%"));

    try {
        g->SetMaxValue(-5);
        ADD_FAILURE() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), UnicodeString(L"Value must be between 1 and 2147483647"));
    }
    EXPECT_EQ(g->MaxValue(), 100);
    try {
        g->SetMinValue(200);
        ADD_FAILURE() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), UnicodeString(L"Value must be between -2147483647 and 99"));
    }
    EXPECT_EQ(g->MinValue(), 0);

    int changes = 0;
    struct Counter {
        int* N;
        void Changed(TObject*) { ++*N; }
    } counter{&changes};
    g->OnChange = Bind(&counter, &Counter::Changed);

    g->SetProgress(1000);
    EXPECT_EQ(g->Progress(), 100);
    g->AddProgress(INT_MAX);  // no wrap to a negative value
    EXPECT_EQ(g->Progress(), 100);
    g->SetProgress(-1000);
    EXPECT_EQ(g->Progress(), 0);
    EXPECT_EQ(changes, 2);

    // The widest range.
    g->SetMaxValue(INT_MAX);
    g->SetMinValue(INT_MIN);
    g->SetProgress(0);
    EXPECT_EQ(g->GetPercentDone(), 50);
    g->SetProgress(INT_MAX);
    EXPECT_EQ(g->GetPercentDone(), 100);
    g->SetMinValue(INT_MAX);  // MinValue = MaxValue
    EXPECT_EQ(g->GetPercentDone(), 0);

    // Every change of the value is told, also one that keeps the percentage.
    g->SetMinValue(0);
    g->SetMaxValue(1000);
    g->SetProgress(500);
    changes = 0;
    g->SetProgress(501);
    g->AddProgress(1);
    EXPECT_EQ(g->GetPercentDone(), 50);
    EXPECT_EQ(changes, 2);

    g->SetMaxValue(50);
    EXPECT_EQ(g->Progress(), 50) << "lowered to the new top";
    g->SetProgress(35);
    g->SetCalcPercents(false);
    EXPECT_EQ(g->Text(), UnicodeString(L"35%"));
    g->SetCalcPercents(true);
    EXPECT_EQ(g->Text(), UnicodeString(L"70%"));
}

TEST(GaugeValues, StreamedBoundsTheWrongWayRoundAreOrdered)
{
    TOwned<TForm> form(TForm::CreateNew(Application));
    ReadComponentFromText(L"object F: TForm\n"
                          L"  object G: TsGauge\n"
                          L"    MinValue = 100\n"
                          L"    MaxValue = 0\n"
                          L"    Progress = 20\n"
                          L"    Suffix = ' pct'\n"
                          L"    Kind = gkVerticalBar\n"
                          L"    Animated = False\n"
                          L"  end\n"
                          L"end",
                          form.get());
    auto* g = dynamic_cast<TsGauge*>(form->FindComponent(L"G"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->MinValue(), 0);
    EXPECT_EQ(g->MaxValue(), 100);
    EXPECT_EQ(g->Progress(), 20);
    EXPECT_EQ(g->GetPercentDone(), 20);
    EXPECT_EQ(g->Text(), UnicodeString(L"20 pct"));
    EXPECT_EQ(g->Kind(), gkVerticalBar);
    EXPECT_FALSE(g->AnimTimer()->Enabled());
}

// ---------------------------------------------------------------------------
// Painted on a form.

class Gauges : public ControlsTest {
protected:
    TFakeInput Input;

    TsGauge* NewGauge(const TRect& R, int Progress = 47, bool Animated = false)
    {
        TsGauge* g = New<TsGauge>(Form.get());
        g->SetParent(Form.get());
        g->SetBounds(R.left, R.top, R.Width(), R.Height());
        g->SetAnimated(Animated);
        g->SetProgress(Progress);
        return g;
    }
    // Section as the skin paints it, W x H.
    TOwned<TBitmap> Section(const wchar_t* Name, int W, int H)
    {
        TOwned<TBitmap> b(New<TBitmap>(W, H, pf24bit));
        PaintSection(b.get(), Name, L"", 0, Manager, TPoint(0, 0), FormColour(), nullptr);
        ::GdiFlush();
        return b;
    }
    // The pixels of row Y of the gauge (at G's place in Painted) from X0 to X1.
    static bool RowMatches(TBitmap* Painted, TsGauge* G, int Y, int X0, int X1, TBitmap* Ref, int RefX0, int RefY)
    {
        for (int x = X0; x < X1; ++x)
            if (Px(Painted, G->Left() + x, G->Top() + Y) != Px(Ref, RefX0 + x - X0, RefY))
                return false;
        return true;
    }
    static int Brightness(TColor C) { return (C & 0xFF) + ((C >> 8) & 0xFF) + ((C >> 16) & 0xFF); }
};

TEST_F(Gauges, ClassicLookWithoutItsSection)
{
    TsGauge* g = NewGauge(TRect(10, 10, 130, 40));
    g->SkinData()->SetSkinSection(L"NOSUCHSECTION");
    ASSERT_FALSE(g->SkinData()->Skinned());
    auto b = Painted();
    const int x0 = g->Left(), y0 = g->Top();
    // A black frame, the bar 119 long filled 55 (x 1 to 54) in black over white.
    EXPECT_EQ(Px(b.get(), x0, y0 + 3), clBlack);
    EXPECT_EQ(Px(b.get(), x0 + 119, y0 + 3), clBlack);
    EXPECT_EQ(Px(b.get(), x0 + 54, y0 + 3), clBlack);
    EXPECT_EQ(Px(b.get(), x0 + 55, y0 + 3), clWhite);
    EXPECT_EQ(Px(b.get(), x0 + 118, y0 + 3), clWhite);
    // The text "47%" straddles the bar's end, inverted on both sides.
    EXPECT_GT(CountColor(b.get(), TRect(x0 + 1, y0 + 5, x0 + 55, y0 + 25), clWhite), 0);
    EXPECT_GT(CountColor(b.get(), TRect(x0 + 55, y0 + 5, x0 + 119, y0 + 25), clBlack), 0);
}

TEST_F(Gauges, SkinnedBarFillsFromProgressHOverTheGaugeSection)
{
    TsGauge* g = NewGauge(TRect(10, 10, 130, 40));
    ASSERT_TRUE(g->SkinData()->Skinned());
    EXPECT_EQ(g->SkinData()->SkinSection(), UnicodeString(L"GAUGE"));
    auto track = Section(s_Gauge, 120, 30);
    for (int percent : {0, 50, 100}) {
        SCOPED_TRACE(percent);
        g->SetProgress(percent);
        auto b = Painted();
        const int F = 120 * percent / 100;
        auto bar = Section(s_ProgressH, std::max(F, 1), 30);
        // Above the text: the bar's section up to F, the track after it.
        for (int y : {0, 2, 28, 29}) {
            EXPECT_TRUE(RowMatches(b.get(), g, y, 0, F, bar.get(), 0, y)) << "row " << y;
            EXPECT_TRUE(RowMatches(b.get(), g, y, F, 120, track.get(), F, y)) << "row " << y;
        }
        // The text over the bar in the bar's font colour, over the track in
        // the gauge's.
        const TRect text(g->Left(), g->Top() + 6, g->Left() + 120, g->Top() + 24);
        const TColor white = ColorToRGB(Manager->gd[size_t(Manager->GetSkinIndex(s_ProgressH))].FontColor[1]);
        const TColor dark = ColorToRGB(Manager->gd[size_t(Manager->GetSkinIndex(s_Gauge))].FontColor[1]);
        EXPECT_EQ(CountColor(b.get(), text, white) > 0, percent >= 50);
        if (percent != 50) {
            EXPECT_EQ(CountColor(b.get(), text, dark) > 0, percent == 0);
        }
    }
}

TEST_F(Gauges, VerticalBarsUprightOrTurned)
{
    struct Case {
        bool Animated;
        const wchar_t* ProgressSkin;
        bool Upright;  // from PROGRESSV as it stands, else PROGRESSH turned upright
    };
    const Case cases[] = {{false, L"", true}, {true, L"", false}, {false, L"NOSUCHSECTION", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "animated " << c.Animated << " skin " << UnicodeString(c.ProgressSkin));
        TsGauge* g = NewGauge(TRect(200, 10, 230, 130), 50, c.Animated);
        g->SetKind(gkVerticalBar);
        g->SetShowText(false);
        g->SetProgressSkin(c.ProgressSkin);
        auto b = Painted();
        TOwned<TBitmap> ref;
        if (c.Upright) {
            ref = Section(s_ProgressV, 30, 60);
        } else {
            auto lying = Section(s_ProgressH, 60, 30);
            TBitmap* l = lying.release();
            ref.reset(MakeRotated90(l, false, true));
        }
        for (int y = 60; y < 120; y += 7)
            EXPECT_TRUE(RowMatches(b.get(), g, y, 0, 30, ref.get(), 0, y - 60)) << "row " << y;
        // The empty half is the track.
        auto track = Section(s_Gauge, 30, 120);
        EXPECT_TRUE(RowMatches(b.get(), g, 30, 0, 30, track.get(), 0, 30));
        delete g;
    }
}

TEST_F(Gauges, LightBandSteppedByTheInjectedClock)
{
    TsGauge* g = NewGauge(TRect(10, 10, 130, 40), 100, false);
    g->SetShowText(false);
    auto plain = Painted();
    g->SetAnimated(true);
    ASSERT_TRUE(g->AnimTimer()->Enabled());
    EXPECT_EQ(g->AnimTimer()->Interval(), 22u);

    // No time, no step; 22 ms, one: the band starts at once 300 px before
    // the bar and moves 15 px.
    g->TimerAction(nullptr);
    EXPECT_EQ(g->AnimPos(), 9999);
    Input.Advance(22);
    g->TimerAction(nullptr);
    EXPECT_EQ(g->AnimPos(), -285);
    EXPECT_EQ(g->LongTime(), 22);
    // A late tick catches up: nine steps at once.
    Input.Advance(22 * 9 + 5);
    g->TimerAction(nullptr);
    EXPECT_EQ(g->AnimPos(), -150);
    EXPECT_EQ(g->LongTime(), 220);

    // The band (its bright part 60 to 240 px into its 300) lies over x 0 to
    // 89, inside the bar's outline only.
    auto b = Painted();
    SaveArtifact(b.get(), "gauge-band.png");
    const int x0 = g->Left(), y0 = g->Top();
    int brighter = 0;
    for (int x = 1; x < 90; ++x)
        brighter += Brightness(Px(b.get(), x0 + x, y0 + 15)) > Brightness(Px(plain.get(), x0 + x, y0 + 15));
    EXPECT_GT(brighter, 60);
    for (int x = 0; x < 120; ++x) {
        EXPECT_EQ(Px(b.get(), x0 + x, y0), Px(plain.get(), x0 + x, y0)) << "outline, x " << x;
        EXPECT_EQ(Px(b.get(), x0 + x, y0 + 29), Px(plain.get(), x0 + x, y0 + 29)) << "outline, x " << x;
    }
    for (int x = 95; x < 120; ++x)
        EXPECT_EQ(Px(b.get(), x0 + x, y0 + 15), Px(plain.get(), x0 + x, y0 + 15)) << "beyond the band, x " << x;

    // Past the bar the band rests: 18 more steps bring it to 120.
    Input.Advance(22 * 18);
    g->TimerAction(nullptr);
    EXPECT_EQ(g->AnimPos(), 120);
    Input.Advance(22);
    g->TimerAction(nullptr);
    EXPECT_EQ(g->AnimPos(), 120);
    b = Painted();
    EXPECT_TRUE(RowMatches(b.get(), g, 15, 0, 120, plain.get(), x0, y0 + 15));
    // 2222 ms after its start it starts again.
    Input.Advance(22 * (102 - 29));
    g->TimerAction(nullptr);
    EXPECT_EQ(g->LongTime(), 2244);
    Input.Advance(22);
    g->TimerAction(nullptr);
    EXPECT_EQ(g->AnimPos(), -285);
    EXPECT_EQ(g->LongTime(), 22);
    // After a long pause the band starts over once instead of replaying.
    Input.Advance(600000);
    g->TimerAction(nullptr);
    EXPECT_EQ(g->AnimPos(), -285);
    EXPECT_EQ(g->LongTime(), 22);

    // Without the skin the timer stops.
    Manager->SetActive(false);
    EXPECT_FALSE(g->AnimTimer()->Enabled());
    g->SetAnimated(true);
    Input.Advance(22);
    g->TimerAction(nullptr);
    EXPECT_FALSE(g->AnimTimer()->Enabled());
}

// While the skin data waits for its parent, a paint marks only the first
// pixel with the key colour and leaves the rest as the screen shows it.
TEST_F(Gauges, WhileUpdatingOnlyTheKeyPixelIsSet)
{
    TsGauge* g = NewGauge(TRect(10, 10, 130, 40), 30);
    auto before = Painted();
    TOwned<TBitmap> shown(New<TBitmap>(120, 30, pf24bit));
    ::BitBlt(shown->Canvas()->Handle(), 0, 0, 120, 30, before->Canvas()->Handle(), 10, 10, SRCCOPY);
    g->SkinData()->SetUpdating(true);
    g->SetProgress(90);
    g->Perform(WM_PAINT, reinterpret_cast<WPARAM>(shown->Canvas()->Handle()), 0);
    ::GdiFlush();
    EXPECT_EQ(Px(shown.get(), 0, 0), TColor(0xFF00FF));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) {
            if (x || y) {
                ASSERT_EQ(Px(shown.get(), x, y), Px(before.get(), 10 + x, 10 + y)) << x << ", " << y;
            }
        }
    // The parent's picture is ready: the gauge paints again.
    g->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_PARENT_UPDATED), 0);
    EXPECT_FALSE(g->SkinData()->IsUpdating());
    g->Perform(WM_PAINT, reinterpret_cast<WPARAM>(shown->Canvas()->Handle()), 0);
    ::GdiFlush();
    auto bar = Section(s_ProgressH, 108, 30);
    EXPECT_EQ(Px(shown.get(), 100, 2), Px(bar.get(), 100, 2));
}

TEST_F(Gauges, ContactSheetAndTeardownReleaseEverything)
{
    struct Item {
        TsGaugeKind Kind;
        int Progress;
        bool Skinned;
    };
    const Item items[] = {
        {gkHorizontalBar, 0, true},  {gkHorizontalBar, 50, true}, {gkHorizontalBar, 100, true},
        {gkText, 47, true},          {gkPie, 70, true},           {gkNeedle, 70, true},
        {gkHorizontalBar, 47, false}, {gkVerticalBar, 60, false}, {gkPie, 70, false},
        {gkNeedle, 70, false},       {gkText, 47, false},         {gkVerticalBar, 60, true},
    };
    Form->SetBounds(0, 0, 560, 300);
    auto round = [&](bool Save) {
        std::vector<TsGauge*> made;
        int i = 0;
        for (const Item& it : items) {
            const bool vertical = it.Kind == gkVerticalBar;
            const TRect r(10 + (i % 4) * 135, 10 + (i / 4) * 75, 10 + (i % 4) * 135 + (vertical ? 40 : 120),
                          10 + (i / 4) * 75 + (vertical ? 66 : (it.Kind >= gkPie ? 60 : 30)));
            TsGauge* g = NewGauge(r, it.Progress, it.Kind == gkHorizontalBar && it.Progress == 50);
            g->SetKind(it.Kind);
            if (!it.Skinned)
                g->SkinData()->SetSkinSection(L"NOSUCHSECTION");
            made.push_back(g);
            ++i;
        }
        // The animated one with its band under way.
        for (int s = 0; s < 12; ++s) {
            Input.Advance(22);
            made[1]->TimerAction(nullptr);
        }
        auto b = Painted();
        if (Save)
            SaveArtifact(b.get(), "gauges.png");
        for (TsGauge* g : made)
            delete g;
    };
    round(true);
    const TResourceCount before = CountResources();
    round(false);
    round(false);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

} // namespace
