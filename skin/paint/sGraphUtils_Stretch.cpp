/*
 * Resamples 24- or 32-bit pixel rows in two separable passes, first along rows into a temporary
 * buffer and then down its columns into the destination. For each pass, BuildContributors works
 * out, for every destination pixel, the source byte offsets and 16.16 fixed-point weights taken
 * from FilterWeight; the filter is widened when shrinking. ApplyPass then sums the weighted bytes
 * for each channel and clamps each sum to a byte. Each offset already includes the pixel step, so
 * the same pass code walks either rows or columns.
 */
#include "skin/paint/sGraphUtils_Stretch.h"

#include <cmath>
#include <vector>

// Filter radius, indexed by the TFilterType value; taps at a distance of radius or more are
// dropped.
const float kvFilterRadius[ftMitchell + 1] = {0.51f, 1.0f, 1.0f, 1.5f, 2.0f, 3.0f, 2.0f};

namespace {

constexpr double Pi = 3.14159265358979323846;

} // namespace

// H is the absolute distance and SignedH keeps its sign; only the box filter reads SignedH, so
// that of two taps exactly 0.5 away it counts only the one at +0.5.
double FilterWeight(TFilterType Filter, double H, double SignedH)
{
    switch (Filter) {
    case ftBox:
        return H <= 0.5 && SignedH != -0.5 ? 1 : 0;
    case ftTriangle:
        return 1 - H;
    case ftHermite:
        return H * H * (2 * H - 3) + 1;
    case ftBell:
        return H < 0.5 ? 0.75 - H * H : 0.5 * (H - 1.5) * (H - 1.5);
    case ftSpline:
        return H < 1 ? H * H * (H / 2 - 1) + 2.0 / 3 : (2 - H) * (2 - H) * (2 - H) / 6;
    case ftLanczos3:
        // sin(pi h) / (pi h), windowed by sin(h) / h.
        return H == 0 ? 1 : std::sin(Pi * H) * std::sin(H) / (Pi * H * H);
    case ftMitchell:
        return H < 1 ? H * H * (7.0 / 6 * H - 2) + 8.0 / 9 : H * H * (-7.0 / 18 * H + 2) - 10.0 / 3 * H + 16.0 / 9;
    }
    // Any other filter value weighs nothing.
    return 0;
}

namespace kvPaint {

namespace {

struct TContribution {
    std::ptrdiff_t Offset;  // bytes from the start of the line
    // 1.0 is stored as 65536.
    int32_t Weight;         // 16.16
};

// Contributions of every destination pixel, one block per pass.
struct TContributors {
    std::vector<TContribution> Items;
    // Items[First[i]] up to Items[First[i+1]] are the taps of destination pixel i.
    std::vector<int> First;  // Count + 1 entries into Items
};

// Mirrors an index at the edges until it lies inside 0..Count-1 (one
// mirror is not enough when a wide filter shrinks to a few pixels).
int MirrorIndex(int J, int Count)
{
    // Example with Count 3: J=-4 becomes 4 and then 1, and J=7 becomes -2 and then 2; after 64
    // reflections the index is clamped instead.
    for (int n = 0; n < 64 && (J < 0 || J >= Count); ++n)
        J = J < 0 ? -J : 2 * Count - 1 - J;
    return J < 0 ? 0 : (J >= Count ? Count - 1 : J);
}

TContributors BuildContributors(int DestCount, int SourceCount, std::ptrdiff_t ByteStep, TFilterType Filter)
{
    const float radius = kvFilterRadius[Filter];
    // When shrinking 200 to 100, scale is 0.5, so the triangle filter spans 2 source pixels each
    // way and a tap at distance d weighs (1 - d/2) * 0.5.
    const float scale = SourceCount > DestCount ? float(double(DestCount) / SourceCount) : 1.0f;
    const float width = float(radius / scale);
    TContributors list;
    list.First.reserve(std::size_t(DestCount) + 1);
    for (int i = 0; i < DestCount; ++i) {
        list.First.push_back(int(list.Items.size()));
        // There is no half-pixel offset: destination pixel i sits at source position
        // SourceCount*i/DestCount, so pixel 0 maps to source 0.
        const float centre = float(double(SourceCount) * i / DestCount);
        const int lo = int(std::floor(double(centre) - width)), hi = int(std::ceil(double(centre) + width));
        for (int j = lo; j <= hi; ++j) {
            const double signedH = (double(centre) - j) * scale;
            const double h = std::fabs(signedH);
            if (h >= radius)
                continue;
            const double w = FilterWeight(Filter, h, signedH);
            if (w == 0)
                continue;
            const int32_t weight = int32_t(std::nearbyint(w * scale * 65536));
            list.Items.push_back({MirrorIndex(j, SourceCount) * ByteStep, weight});
        }
    }
    list.First.push_back(int(list.Items.size()));
    return list;
}

inline uint8_t ToByte(int32_t S)
{
    // Negative sums, which the negative lobes of Lanczos3 and Mitchell can produce, become 0, and
    // sums from 0xFF0001 up become 255; for example 0x808000 gives 128.
    return S < 0 ? 0 : (S < 0xFF0001 ? uint8_t(S >> 16) : 255);
}

// Filters Lines lines of Count pixels: pixel i of line l is at
// Base + l * LineStep + i * PixelStep.
void ApplyPass(const TContributors& List, int Bpp, int Lines, const uint8_t* SrcBase, std::ptrdiff_t SrcLineStep,
               uint8_t* DstBase, std::ptrdiff_t DstLineStep, std::ptrdiff_t DstPixelStep)
{
    const int count = int(List.First.size()) - 1;
    for (int l = 0; l < Lines; ++l) {
        const uint8_t* src = SrcBase + l * SrcLineStep;
        uint8_t* dst = DstBase + l * DstLineStep;
        for (int i = 0; i < count; ++i, dst += DstPixelStep) {
            // One sum per byte of the pixel, so a 32-bit alpha byte is filtered like the colours.
            int32_t sum[4] = {0, 0, 0, 0};
            for (int k = List.First[i]; k < List.First[i + 1]; ++k) {
                const uint8_t* p = src + List.Items[k].Offset;
                const int32_t w = List.Items[k].Weight;
                for (int c = 0; c < Bpp; ++c)
                    sum[c] += w * p[c];
            }
            for (int c = 0; c < Bpp; ++c)
                dst[c] = ToByte(sum[c]);
        }
    }
}

} // namespace

void StretchRows(const TBitmapRows& Src, const TBitmapRows& Dst, TFilterType Filter)
{
    // A source that is too small throws, while an unsupported format, a format mismatch or an
    // unknown filter returns without touching Dst.
    if (Src.Empty() || Src.Width < 2 || Src.Height < 2)
        throw Exception(L"Source bitmap is too small");
    const int bpp = Src.BytesPerPixel;
    if ((bpp != 3 && bpp != 4) || Dst.Empty() || Dst.BytesPerPixel != bpp || Filter < ftBox || Filter > ftMitchell)
        return;
    // Rows first into a Dst.Width x Src.Height buffer, then its columns.
    const std::ptrdiff_t tempStep = std::ptrdiff_t(Dst.Width) * bpp;
    std::vector<uint8_t> temp(std::size_t(tempStep) * Src.Height);
    const TContributors rows = BuildContributors(Dst.Width, Src.Width, bpp, Filter);
    // The row pass's taps step by bpp along each source line and write packed pixels into temp.
    ApplyPass(rows, bpp, Src.Height, Src.First, Src.Step, temp.data(), tempStep, bpp);
    const TContributors cols = BuildContributors(Dst.Height, Src.Height, tempStep, Filter);
    // The column pass treats each destination column as a line, so it starts bpp apart, writes
    // Dst.Step apart, and its taps step tempStep down a temp column.
    ApplyPass(cols, bpp, Dst.Width, temp.data(), bpp, Dst.First, bpp, Dst.Step);
}

} // namespace kvPaint
