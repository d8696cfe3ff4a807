// The colour form's arithmetic as tables: the field's pixels and what a
// click on it chooses, the brightness bar's rows, the colour a click on a
// row chooses and the row a colour is found on, the edits' values, the
// hexadecimal text (red first) and the marker's shape.
#include <gtest/gtest.h>

#include <cmath>

#include "skin/editors/sColorDialog_Maths.h"

namespace {

constexpr TColor Red = 0x0000FF;
constexpr TColor Green = 0x00FF00;
constexpr TColor Blue = 0xFF0000;
constexpr TColor White = 0xFFFFFF;
constexpr TColor Unread = TColor(0x7E7E7E7E);   // a value no text reads as

struct TRgb {
    int R, G, B;
};
TRgb RgbOf(TColor C)
{
    return {RedOf(C), GreenOf(C), BlueOf(C)};
}

// The field of the form's size.
constexpr int W = 260;
constexpr int H = 260;

TEST(ColorFormField, PixelsRunThroughHueAcrossAndSaturationDown)
{
    // A field 360 pixels wide has a whole degree a column.
    struct Case {
        int X, Y;
        TColor Want;
    } cases[] = {
        {0, 0, Red},          // hue 0, saturation 1, value 1
        {60, 0, 0x00FFFF},    // yellow
        {120, 0, Green},
        {240, 0, Blue},
        {300, 0, 0xFF00FF},   // magenta
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldColor(c.X, c.Y, 360, 360), c.Want) << c.X << "," << c.Y;
    // Down the field the saturation falls to 0 and the value to 2/3: the
    // bottom row is (almost) grey at two thirds of white, whatever the hue.
    for (int x : {0, 50, 130, 259}) {
        const TRgb bottom = RgbOf(FieldColor(x, H - 1, W, H));
        EXPECT_NEAR(bottom.R, 170, 2) << x;
        EXPECT_NEAR(bottom.G, 170, 2) << x;
        EXPECT_NEAR(bottom.B, 170, 2) << x;
    }
    // Half way down: value 5/6, saturation 1/2 (red keeps its channel).
    const TRgb mid = RgbOf(FieldColor(0, H / 2, W, H));
    EXPECT_NEAR(mid.R, 212.5, 1);
    EXPECT_NEAR(mid.G, 106, 1);
    EXPECT_EQ(mid.G, mid.B);
    EXPECT_EQ(FieldColor(0, 0, 0, H), 0) << "an empty field";
}

TEST(ColorFormField, AClickChoosesHueAndSaturationAndTheRingComesBack)
{
    struct Case {
        int X, Y;
        int h;
        double s;
    } cases[] = {
        {0, 0, 0, 1.0},                // the top-left corner: pure hue 0
        {130, 0, 180, 1.0},
        {W - 1, 0, 359, 1.0},          // 259 * 360 / 260 = 358.6
        {0, H - 1, 0, 1.0 / H},        // the bottom row: saturation near 0
        {65, 130, 90, 0.5},
        {-20, -5, 0, 1.0},             // a drag beyond the field: its edge
        {W + 40, H + 40, 359, 1.0 / H},
    };
    for (const Case& c : cases) {
        const TsFieldPick p = FieldPick(c.X, c.Y, W, H);
        EXPECT_EQ(p.h, c.h) << c.X << "," << c.Y;
        EXPECT_NEAR(p.s, c.s, 1e-12) << c.X << "," << c.Y;
    }
    // The ring stands where the click was, within the rounding of the hue.
    for (int x : {0, 13, 100, 200, 259})
        for (int y : {0, 1, 77, 130, 259}) {
            const TsFieldPick p = FieldPick(x, y, W, H);
            const TsFieldPoint at = FieldCoord(p.h, p.s, W, H);
            EXPECT_NEAR(at.x, x, 1) << x << "," << y;
            EXPECT_EQ(at.y, y) << x << "," << y;
        }
    EXPECT_EQ(FieldPick(5, 5, 0, 0).h, 0) << "an empty field chooses nothing";
}

TEST(ColorFormBar, RowsRunFromWhiteThroughTheColourToBlack)
{
    // Pure red on the form's bar (260 rows, the lower part from row 129).
    EXPECT_EQ(BarTop(260), 129);
    EXPECT_EQ(BarTop(1), 0);
    const TRgb top = RgbOf(BarRowColor(Red, 0, 260));
    EXPECT_EQ(top.R, 255);
    EXPECT_EQ(top.G, 253);
    EXPECT_EQ(top.B, 253);
    const TRgb middle = RgbOf(BarRowColor(Red, 128, 260));
    EXPECT_EQ(middle.R, 255);
    EXPECT_EQ(middle.G, 2);
    // The bottom row: red went below zero (kept at 0), the other channels
    // stayed where the upper part left them.
    const TRgb bottom = RgbOf(BarRowColor(Red, 259, 260));
    EXPECT_EQ(bottom.R, 0);
    EXPECT_EQ(bottom.G, 2);
    // Every channel falls (or stays) row by row, for several colours.
    for (TColor c : {Red, Green, TColor(0x80C040), TColor(0x123456), White, TColor(0)}) {
        TRgb last{256, 256, 256};
        for (int row = 0; row < 260; ++row) {
            const TRgb v = RgbOf(BarRowColor(c, row, 260));
            EXPECT_LE(v.R, last.R) << std::hex << c << std::dec << " row " << row;
            EXPECT_LE(v.G, last.G);
            EXPECT_LE(v.B, last.B);
            last = v;
        }
    }
    // The unrounded row behind it.
    const TsBarRGB real = BarRowReal(Red, 0, 260);
    EXPECT_NEAR(real.g, 255 - 255 / 130.0, 1e-9);
    EXPECT_NEAR(BarRowReal(Red, 129, 260).r, 255 - 255 / 130.0, 1e-9);
}

TEST(ColorFormBar, AClickOnARowChoosesItsSnappedColour)
{
    struct Case {
        const char* What;
        TColor C;
        int Row;
        TColor Want;
    } cases[] = {
        {"the middle gives the pure colour", Red, 128, Red},
        {"the top row is nearly white", Red, 0, TColor(0xFDFDFF)},
        // A red of 128: 255 - 127 / 130 rounds to 254 on the top row.
        {"254 in the upper part shows as 255", 0x000080, 0, TColor(0xFDFDFF)},
        {"below 3 in the upper part shows as 0", Green, 128, Green},
        {"the lower part is not snapped", Red, 257, BarRowColor(Red, 257, 260)},
        {"the bottom row can be chosen", Red, 259, BarRowColor(Red, 259, 260)},
        {"above the bar", Red, -1, White},
        {"below the bar", Red, 260, White},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GradToColor(c.C, c.Row, 260), c.Want) << c.What;
    EXPECT_EQ(BarRowColor(0x000080, 0, 260), TColor(0xFDFDFE)) << "as painted, before the snap";
    EXPECT_EQ(GradToColor(Red, 0, 0), White) << "an empty bar";
}

TEST(ColorFormBar, AColourIsFoundOnItsRow)
{
    struct Case {
        const char* What;
        TColor Internal;
        TColor Target;
        int Want;
    } cases[] = {
        {"the pure colour in the middle", Red, Red, 128},
        {"white at the top", Red, White, 0},
        {"black is the first row that is dark enough", Red, 0, 257},
        {"a colour that is not on the bar", Red, Green, 0},
        {"a negative colour counts as black", -5, 0, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetColorCoord(c.Internal, c.Target, 260), c.Want) << c.What;
    // A click on any row finds the marker back on that row or within a
    // couple of rows of it (rows whose colours round alike).
    for (TColor c : {Red, TColor(0x40A0F0), TColor(0x808080)})
        for (int row : {3, 60, 128, 140, 200, 250}) {
            const int found = GetColorCoord(c, GradToColor(c, row, 260), 260);
            EXPECT_LE(std::abs(found - row), 2) << std::hex << c << std::dec << " row " << row;
        }
}

TEST(ColorFormBar, TheEditsShowTheRowsBrightnessAndSaturation)
{
    struct Case {
        int GradY;
        double Value;
    } values[] = {{0, 100}, {129, 100}, {130, 100}, {195, 50}, {259, 100 * (1 - 129 / 130.0)}, {260, 0}};
    for (const Case& c : values)
        EXPECT_NEAR(BarValuePercent(c.GradY, 260), c.Value, 1e-9) << c.GradY;
    EXPECT_EQ(BarValuePercent(5, 1), 100) << "a bar of one row";
    EXPECT_NEAR(BarSaturationPercent(1.0, 129, 260), 100, 1e-9);
    EXPECT_NEAR(BarSaturationPercent(0.5, 64, 260), 25, 1e-9);
    EXPECT_NEAR(BarSaturationPercent(0.5, 64, 0), 50, 1e-9);
}

TEST(ColorFormEdits, HexadecimalTextIsRedFirst)
{
    struct Case {
        TColor C;
        const wchar_t* Text;
    } cases[] = {
        {Red, L"FF0000"}, {Green, L"00FF00"}, {Blue, L"0000FF"}, {White, L"FFFFFF"}, {0, L"000000"},
        {0x563412, L"123456"}, {TColor(0x1F000080), L"800000"},  // the top byte is no colour
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorToHexText(c.C), UnicodeString(c.Text)) << std::hex << c.C;

    struct Parse {
        const wchar_t* Text;
        TColor Want;   // Unread: no number
    } parses[] = {
        {L"00FF00", Green},
        {L"FF0000", Red},
        {L"ff8000", TColor(0x0080FF)},
        {L"FF    ", Blue},                           // a half-typed mask: 0000FF
        {L"  8080FF cell 3", TColor(0xFF8080)},      // the first word only
        {L"1FF0000", Red},                           // the low three bytes
        {L"", Unread},
        {L"      ", Unread},                         // an emptied mask
        {L"GG0000", Unread},                         // not hexadecimal
        {L"12X4", Unread},
    };
    for (const Parse& p : parses) {
        TColor c = Unread;
        EXPECT_EQ(TryHexTextToColor(p.Text, c), p.Want != Unread) << &p - parses;
        EXPECT_EQ(c, p.Want) << &p - parses;
    }
    // Text and value go round.
    for (TColor c : {Red, Green, Blue, TColor(0x0A0B0C), TColor(0xFEDCBA)}) {
        TColor back = Unread;
        EXPECT_TRUE(TryHexTextToColor(ColorToHexText(c), back));
        EXPECT_EQ(back, c);
    }
}

TEST(ColorFormEdits, TheHexEditTakesOnlyHexadecimalDigitsAndItsKeys)
{
    for (wchar_t k : {L'0', L'9', L'A', L'F', L'a', L'f', L'\r', wchar_t(0x1B), wchar_t(0x08)})
        EXPECT_TRUE(HexEditKeyAllowed(k)) << int(k);
    for (wchar_t k : {L'G', L'g', L'Z', L' ', L'-', L'x', wchar_t(0x16), wchar_t(0)})
        EXPECT_FALSE(HexEditKeyAllowed(k)) << int(k);
}

TEST(ColorFormEdits, ValuesOutOfRangeAreKeptInTheirRange)
{
    EXPECT_EQ(HsvEditsToColor(0, 100, 100), Red);
    EXPECT_EQ(HsvEditsToColor(120, 100, 100), Green);
    EXPECT_EQ(HsvEditsToColor(500, 100, 100), Red) << "360 is 0";
    EXPECT_EQ(HsvEditsToColor(-30, 100, 100), Red);
    EXPECT_EQ(HsvEditsToColor(0, 250, 100), Red);
    EXPECT_EQ(HsvEditsToColor(0, 0, 100), White);
    EXPECT_EQ(HsvEditsToColor(0, 100, -8), 0);
    EXPECT_EQ(HsvEditsToColor(0, NAN, 100), White) << "no number: no saturation";

    EXPECT_EQ(RgbEditsToColor(255, 0, 0), Red);
    EXPECT_EQ(RgbEditsToColor(0, 255, 0), Green);
    EXPECT_EQ(RgbEditsToColor(300, -4, 1000), TColor(0xFF00FF));

    EXPECT_EQ(DecimalToColor(65280), Green);
    EXPECT_EQ(DecimalToColor(255), Red);
    EXPECT_EQ(DecimalToColor(-1), 0);
    EXPECT_EQ(DecimalToColor(int64_t(1) << 40), White);
}

TEST(ColorFormMarker, ATrianglePointingLeftAtTheBar)
{
    struct Case {
        int Offset, First, Last;
    } cases[] = {{0, 1, 5}, {-1, 2, 5}, {1, 2, 5}, {-4, 5, 5}, {4, 5, 5}, {3, 4, 5}};
    for (const Case& c : cases) {
        const TsMarkerRun r = MarkerRun(c.Offset);
        EXPECT_EQ(r.First, c.First) << c.Offset;
        EXPECT_EQ(r.Last, c.Last) << c.Offset;
    }
    EXPECT_EQ(MarkerReach, 4);
}

} // namespace
