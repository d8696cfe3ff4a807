/*
 * Pure arithmetic behind the colour form, with no state between calls. It maps pixels of the
 * hue-saturation field to hue and saturation and back, and computes each brightness-bar row from a
 * base colour. It also finds the bar row nearest a target colour, turns marker rows into the
 * edits' percentages, and converts colours to and from hex text and clamped edit values. Every bar
 * function goes through BarChannel, split at BarTop, so painting, picking and searching agree on
 * which row holds which colour.
 */
#include "skin/editors/sColorDialog_Maths.h"

#include <algorithm>
#include <cmath>

#include "classlib/rtl/SysUtils.h"

namespace {

int ChannelOf(TColor C, int Index)
{
    // Index 0 is the lowest byte, so indexes 0, 1 and 2 give the first three bytes of the colour.
    return (static_cast<uint32_t>(C) >> (8 * Index)) & 0xFF;
}

template <class T>
T Clamped(T Value, T Low, T High)
{
    // If Low were above High the result would be High.
    return std::min(std::max(Value, Low), High);
}

// One channel of the bar's row: the upper rows move from 255 toward the
// channel, the lower ones go on from the last upper row toward 0, each by
// its own step per row.
double BarChannel(int Channel, int Row, int H)
{
    // half is not rounded but top is, so for H = 10 we get half 5 and top 4. With Channel 100 the
    // step up is 31: row 0 gives 224 and row 3 gives 131. The lower part falls by 20 per row, so
    // row 4 gives 111 and row 9 gives 11.
    const double half = H / 2.0;
    const int top = BarTop(H);
    const double upStep = (255 - Channel) / half;
    if (Row < top)
        return 255 - (Row + 1) * upStep;
    return 255 - top * upStep - (Row - top + 1) * (Channel / half);
}

int HexDigit(wchar_t C)
{
    if (C >= L'0' && C <= L'9')
        return C - L'0';
    if (C >= L'A' && C <= L'F')
        return C - L'A' + 10;
    if (C >= L'a' && C <= L'f')
        return C - L'a' + 10;
    // -1 marks a non-hex character; callers test for a negative result.
    return -1;
}

bool IsBlank(wchar_t C)
{
    return C == L' ' || C == L'\t' || C == L'\r' || C == L'\n';
}

} // namespace

// ---------------------------------------------------------------------------
// The field

TColor FieldColor(int X, int Y, int W, int H)
{
    // An empty field gives black rather than dividing by zero.
    if (W <= 0 || H <= 0)
        return 0;
    // For W = 360, H = 300 and the pixel (90, 150): hue 90, saturation 0.5, value 1 - 150/900,
    // about 0.83.
    return Hsv2Rgb(X * 360.0 / W, 1 - double(Y) / H, 1 - Y / (3.0 * H));
}

TsFieldPick FieldPick(int X, int Y, int W, int H)
{
    TsFieldPick p;
    if (W <= 0 || H <= 0)
        return p;
    // Clamping to W - 1 keeps h below 360 for wide fields: W = 360 gives at most 359. Clamping Y
    // to H - 1 keeps s at least 1/H.
    X = Clamped(X, 0, W - 1);
    Y = Clamped(Y, 0, H - 1);
    p.h = RoundEven(X * 360.0 / W);
    p.s = 1 - double(Y) / H;
    return p;
}

TsFieldPoint FieldCoord(int h, double s, int W, int H)
{
    TsFieldPoint p;
    // Integer division truncates: W = 200 and h = 90 give x = 50. There is no guard here against W
    // or H being zero or negative, unlike FieldPick.
    p.x = W * h / 360;
    p.y = RoundEven((1 - s) * H);
    return p;
}

// ---------------------------------------------------------------------------
// The bar

int BarTop(int H)
{
    // H = 10 gives 4, H = 11 gives 5, and H = 0 or less gives 0.
    return std::max(H - 1, 0) / 2;
}

TsBarRGB BarRowReal(TColor C, int Row, int H)
{
    TsBarRGB v;
    // Without a height there are no rows; all three channels stay 0.
    if (H <= 0)
        return v;
    v.r = BarChannel(ChannelOf(C, 0), Row, H);
    v.g = BarChannel(ChannelOf(C, 1), Row, H);
    v.b = BarChannel(ChannelOf(C, 2), Row, H);
    return v;
}

TColor BarRowColor(TColor C, int Row, int H)
{
    const TsBarRGB v = BarRowReal(C, Row, H);
    return MakeColor(ClampByte(RoundEven(v.r)), ClampByte(RoundEven(v.g)), ClampByte(RoundEven(v.b)));
}

TColor GradToColor(TColor C, int Row, int H)
{
    // Every painted row can be chosen, the bottom one too.
    if (Row < 0 || Row >= H)
        return 0xFFFFFF;
    const TColor painted = BarRowColor(C, Row, H);
    if (Row >= BarTop(H))
        return painted;
    // Only the upper part is snapped; rows from BarTop down return the painted colour as it is.
    auto snap = [](int V) { return V < 3 ? 0 : (V > 253 ? 255 : V); };
    return MakeColor(snap(RedOf(painted)), snap(GreenOf(painted)), snap(BlueOf(painted)));
}

int GetColorCoord(TColor C, TColor Target, int H)
{
    // A negative colour is searched as black.
    if (C < 0)
        C = 0;
    const double r = RedOf(Target), g = GreenOf(Target), b = BlueOf(Target);
    // The scan is linear in H, and it stops at the first row within tolerance. A miss also returns
    // 0, so it cannot be told apart from a match on row 0.
    for (int row = 0; row < H; ++row) {
        const TsBarRGB v = BarRowReal(C, row, H);
        if (std::fabs(v.r - r) < 2 && std::fabs(v.g - g) < 2 && std::fabs(v.b - b) < 2)
            return row;
    }
    return 0;
}

double BarValuePercent(int GradY, int H)
{
    // Integer half: for H = 10, rows below 5 give 100, row 7 gives 40 and row 10 gives 0. Row 4 is
    // already in the bar's lower part but still gives 100.
    const int half = H / 2;
    if (half <= 0 || GradY < half)
        return 100;
    return (1 - std::abs(half - GradY) / double(half)) * 100;
}

double BarSaturationPercent(double s, int GradY, int H)
{
    if (H <= 0)
        return s * 100;
    // Each row adds 2*s*100/H. With s = 0.5 and H = 10 that is 10 per row, so GradY 3 gives 40 and
    // GradY 4 gives the full 50.
    return (GradY + 1) * (s * 100 * 2 / H);
}

// ---------------------------------------------------------------------------
// The edits

UnicodeString ColorToHexText(TColor C)
{
    // Masking first drops any high byte; the 6 pads the text to six digits.
    return IntToHex(SwapInteger(C & 0xFFFFFF), 6);
}

bool TryHexTextToColor(const UnicodeString& Text, TColor& Color)
{
    size_t i = 0;
    while (i < Text.size() && IsBlank(Text[i]))
        ++i;
    uint32_t v = 0;
    bool any = false;
    // Only the first word counts: reading stops at a blank, and anything after it is ignored. Any
    // non-hex character inside the word rejects the whole text.
    for (; i < Text.size() && !IsBlank(Text[i]); ++i) {
        const int d = HexDigit(Text[i]);
        if (d < 0)
            return false;
        // The mask keeps only the last six digits read: "1234567" gives 0x234567.
        v = ((v << 4) | uint32_t(d)) & 0xFFFFFF;
        any = true;
    }
    if (!any)
        return false;
    Color = SwapInteger(int(v));
    return true;
}

bool HexEditKeyAllowed(wchar_t Key)
{
    // 0x1B is Esc and 0x08 is Backspace; Enter arrives as a carriage return.
    return Key == L'\r' || Key == 0x1B || Key == 0x08 || HexDigit(Key) >= 0;
}

TColor HsvEditsToColor(int64_t H, double S, double V)
{
    // isfinite also catches NaN, which min and max could not clamp.
    if (!std::isfinite(S))
        S = 0;
    if (!std::isfinite(V))
        V = 0;
    return Hsv2Rgb(double(Clamped<int64_t>(H, 0, 360)), Clamped(S, 0.0, 100.0) / 100, Clamped(V, 0.0, 100.0) / 100);
}

TColor RgbEditsToColor(int64_t R, int64_t G, int64_t B)
{
    return MakeColor(int(Clamped<int64_t>(R, 0, 255)), int(Clamped<int64_t>(G, 0, 255)),
                     int(Clamped<int64_t>(B, 0, 255)));
}

TColor DecimalToColor(int64_t Value)
{
    // Negative numbers become black, and anything above 0xFFFFFF becomes 0xFFFFFF.
    return TColor(Clamped<int64_t>(Value, 0, 0xFFFFFF));
}

TsMarkerRun MarkerRun(int Offset)
{
    TsMarkerRun r;
    r.Offset = Offset;
    // Offset 0 spans columns 1..5 and offset ±4 only column 5, which draws the triangle. An offset
    // beyond ±4 gives First > Last, an empty run.
    r.First = 1 + std::abs(Offset);
    r.Last = 5;
    return r;
}
