// The colour form's arithmetic, apart from its windows: the hue-saturation
// field, the brightness bar with its marker row, the values the edits show
// and take, and the hexadecimal colour text.  Free of Windows headers, so
// that every rule is a table in the tests.
//
// Colours are TColor values (red in the lowest byte).  The hexadecimal text
// is written red first (RRGGBB), so text and value differ by exchanging the
// first and third bytes.
#pragma once

#include <cstdint>

#include "classlib/rtl/System.h"
#include "skin/paint/sGraphUtils_Colors.h"

// ---------------------------------------------------------------------------
// The hue-saturation field of W x H pixels: hue grows to the right,
// saturation falls from 1 at the top to 0 at the bottom, and the value falls
// from 1 to 2/3 with it.

// The field's pixel in column X and row Y.
TColor FieldColor(int X, int Y, int W, int H);

struct TsFieldPick {
    int h = 0;     // whole degrees, 0..360
    double s = 0;  // 0..1
};
// What a click at (X, Y) chooses: the nearest whole degree of X * 360 / W and
// 1 - Y / H.  A point outside the field (a drag that left it) counts as the
// nearest point inside it.
TsFieldPick FieldPick(int X, int Y, int W, int H);
struct TsFieldPoint {
    int x = 0, y = 0;
    bool operator==(const TsFieldPoint&) const = default;
};
// Where the cursor ring of hue h and saturation s stands.
TsFieldPoint FieldCoord(int h, double s, int W, int H);

// ---------------------------------------------------------------------------
// The brightness bar of height H for the colour C at full brightness: the
// upper rows run from white toward C, the lower ones on from there toward
// black.

// The first row of the lower part: (H - 1) div 2.
int BarTop(int H);
struct TsBarRGB {
    double r = 0, g = 0, b = 0;
};
// The row's channels before rounding (what the marker search compares).
TsBarRGB BarRowReal(TColor C, int Row, int H);
// The row as painted: the channels rounded and kept in 0..255.
TColor BarRowColor(TColor C, int Row, int H);
// The colour a click on the row chooses: the painted row, with the channels
// of the upper part snapped (below 3 to 0, above 253 to 255).  A row outside
// the bar answers white.
TColor GradToColor(TColor C, int Row, int H);
// The first row whose unrounded channels all lie less than 2 away from
// those of Target; 0 when none does.
int GetColorCoord(TColor C, TColor Target, int H);

// The brightness edit's value (percent) for the marker row: 100 in the upper
// part, falling to 0 at the bottom.
double BarValuePercent(int GradY, int H);
// The saturation edit's value (percent) for a marker row of the upper part,
// with the chosen saturation s (0..1).
double BarSaturationPercent(double s, int GradY, int H);

// ---------------------------------------------------------------------------
// The edits.

// RRGGBB of the colour's low three bytes.
UnicodeString ColorToHexText(TColor C);
// The first blank-delimited word of Text read as RRGGBB, the low three
// bytes of a longer number; false, and Color untouched, when there is no
// word or it is not hexadecimal.
bool TryHexTextToColor(const UnicodeString& Text, TColor& Color);
// The keys the hexadecimal edit takes: Enter, Esc, Backspace and the
// hexadecimal digits.
bool HexEditKeyAllowed(wchar_t Key);
// Hue in degrees, saturation and brightness in percent, each kept in its
// range (0..360, 0..100).
TColor HsvEditsToColor(int64_t H, double S, double V);
// Red, green and blue, each kept in 0..255.
TColor RgbEditsToColor(int64_t R, int64_t G, int64_t B);
// A decimal colour number kept in 0..0xFFFFFF.
TColor DecimalToColor(int64_t Value);

// ---------------------------------------------------------------------------
// The bar's marker: a solid triangle pointing left at the bar.  For a row
// offset -4..4 from the marker row, the columns First..Last (inclusive),
// counted from the bar's right edge.
struct TsMarkerRun {
    int Offset = 0;
    int First = 0;
    int Last = 0;
};
TsMarkerRun MarkerRun(int Offset);
constexpr int MarkerReach = 4;  // rows above and below the marker row
