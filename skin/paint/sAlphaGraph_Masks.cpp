#include "skin/paint/sAlphaGraph_Masks.h"

#include <algorithm>
#include <iterator>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvPaint {

namespace {

bool IsKey(const uint8_t* p)
{
    return p[0] == 0xFF && p[1] == 0x00 && p[2] == 0xFF;
}

// ((d - s) * m + s * 256) shr 8: m = 0 gives the source, 255 nearly keeps d.
inline uint8_t MaskMix(int d, int s, int m)
{
    return uint8_t(((d - s) * m + s * 256) >> 8);
}

// A W x H copy from (SX, SY) to (DX, DY), cut to both bitmaps; false when
// nothing is left.
struct TSpan {
    int SX, SY, DX, DY, W, H;
};

bool Cut(const TBitmapRows& Dst, const TBitmapRows& Src, TSpan& s)
{
    if (Dst.Empty() || Src.Empty())
        return false;
    // Negative origins on either side move both; in 64 bits, so that any int
    // is accepted without overflow.
    const int64_t cx = std::max({int64_t(0), -int64_t(s.SX), -int64_t(s.DX)});
    const int64_t cy = std::max({int64_t(0), -int64_t(s.SY), -int64_t(s.DY)});
    const int64_t sx = s.SX + cx, dx = s.DX + cx, sy = s.SY + cy, dy = s.DY + cy;
    const int64_t w = std::min({s.W - cx, Src.Width - sx, Dst.Width - dx});
    const int64_t h = std::min({s.H - cy, Src.Height - sy, Dst.Height - dy});
    if (w <= 0 || h <= 0)
        return false;
    // Both origins lie inside their bitmaps now.
    s = {int(sx), int(sy), int(dx), int(dy), int(w), int(h)};
    return true;
}

bool Is24or32(const TBitmapRows& B)
{
    return B.BytesPerPixel == 3 || B.BytesPerPixel == 4;
}

// MaskMix over N bytes of D, whose mask bytes M and source terms T were
// worked out beforehand (T = s * (256 - m)).  (d - s) * m + s * 256 is
// d * m + s * (256 - m): two products without a sign whose sum is at most
// 255 * 256, so 16-bit lanes hold it exactly and every byte comes out as
// MaskMix gives it.
void MixRow(uint8_t* D, const uint16_t* M, const uint16_t* T, int N)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    auto half = [](__m128i d, const uint16_t* m, const uint16_t* t) {
        const __m128i mv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m));
        const __m128i tv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, mv), tv), 8);
    };
    for (; i + 16 <= N; i += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(D + i));
        const __m128i lo = half(_mm_unpacklo_epi8(d, zero), M + i, T + i);
        const __m128i hi = half(_mm_unpackhi_epi8(d, zero), M + i + 8, T + i + 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(D + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < N; ++i)
        D[i] = uint8_t((D[i] * M[i] + T[i]) >> 8);
}

// Out (N bytes) filled with the Period bytes at In over and over (In
// nullptr: Out holds them already): one period, then what is laid
// doubled, so that a narrow piece costs a few copies, not one per pixel.
void Repeat(uint8_t* Out, const uint8_t* In, int Period, int N)
{
    int laid = std::min(Period, N);
    if (In)
        std::copy_n(In, laid, Out);
    while (laid < N) {
        const int k = std::min(laid, N - laid);
        std::copy_n(Out, k, Out + laid);
        laid += k;
    }
}

} // namespace

void BlendGlyph(const TBitmapRows& Dst, int DX, int DY, const TBitmapRows& Src, int SX, int SY, int W, int H,
                int MaskOffset, bool Faint)
{
    TSpan s{SX, SY, DX, DY, W, H};
    if (!Is24or32(Dst) || Src.BytesPerPixel != 3 || MaskOffset < 0 || !Cut(Dst, Src, s))
        return;
    s.H = std::min(s.H, Src.Height - MaskOffset - s.SY);
    const int db = Dst.BytesPerPixel;
    for (int y = 0; y < s.H; ++y) {
        uint8_t* d = Dst.Pixel(s.DX, s.DY + y);
        const uint8_t* p = Src.Pixel(s.SX, s.SY + y);
        const uint8_t* m = Src.Pixel(s.SX, s.SY + y + MaskOffset);
        for (int x = 0; x < s.W; ++x, d += db, p += 3, m += 3) {
            if (IsKey(p))
                continue;
            for (int c = 0; c < 3; ++c)
                d[c] = MaskMix(d[c], p[c], Faint ? std::min(255, m[c] + 100) : m[c]);
            if (db == 4)
                d[3] = 255;
        }
    }
}

void CopyPiece(const TBitmapRows& Dst, int DX, int DY, const TBitmapRows& Src, int SX, int SY, int W, int H,
               int MaskOffset, bool KeyHoles, std::vector<TKeyRun>* Holes)
{
    TSpan s{SX, SY, DX, DY, W, H};
    if (Dst.BytesPerPixel != 3 || Src.BytesPerPixel != 3 || MaskOffset < 0 || !Cut(Dst, Src, s))
        return;
    if (MaskOffset > 0)
        s.H = std::min(s.H, Src.Height - MaskOffset - s.SY);
    for (int y = 0; y < s.H; ++y) {
        uint8_t* d = Dst.Pixel(s.DX, s.DY + y);
        const uint8_t* p = Src.Pixel(s.SX, s.SY + y);
        const uint8_t* m = MaskOffset > 0 ? Src.Pixel(s.SX, s.SY + y + MaskOffset) : nullptr;
        int run = -1;  // first column of the current key run
        for (int x = 0; x < s.W; ++x, d += 3, p += 3) {
            if (KeyHoles && IsKey(p)) {
                if (run < 0)
                    run = x;
                continue;
            }
            if (run >= 0 && Holes)
                Holes->push_back({s.DX + run, s.DY + y, x - run});
            run = -1;
            if (m)
                for (int c = 0; c < 3; ++c)
                    d[c] = MaskMix(d[c], p[c], m[3 * x + c]);
            else
                std::copy_n(p, 3, d);
        }
        if (run >= 0 && Holes)
            Holes->push_back({s.DX + run, s.DY + y, s.W - run});
    }
}

void RepairCorner(const TBitmapRows& Cache, int CX, int CY, const TBitmapRows& Image, int SX, int SY, int W, int H,
                  const TkvBack& Back)
{
    TSpan s{SX, SY, CX, CY, W, H};
    if (!Is24or32(Cache) || Image.BytesPerPixel != 3 || !Cut(Cache, Image, s))
        return;
    const bool fromBmp = Back.Ready;
    if (fromBmp && !Is24or32(Back.Bmp))
        return;
    const int cb = Cache.BytesPerPixel;
    for (int y = 0; y < s.H; ++y) {
        const int cy = s.DY + y;
        const int64_t by = int64_t(cy) + Back.Y;
        if (fromBmp && (by < 0 || by >= Back.Bmp.Height))
            continue;
        uint8_t* d = Cache.Pixel(s.DX, cy);
        const uint8_t* p = Image.Pixel(s.SX, s.SY + y);
        for (int x = 0; x < s.W; ++x, d += cb, p += 3) {
            if (!IsKey(p))
                continue;
            if (!fromBmp) {
                d[0] = BlueOf(Back.FillColor);
                d[1] = GreenOf(Back.FillColor);
                d[2] = RedOf(Back.FillColor);
                continue;
            }
            const int64_t bx = int64_t(s.DX) + x + Back.X;
            if (bx >= Back.Bmp.Width)
                break;
            if (bx >= 0)
                std::copy_n(Back.Bmp.Pixel(int(bx), int(by)), 3, d);
        }
    }
}

std::vector<TKeyRun> KeyRuns(const TBitmapRows& Bmp, const TkvRect& Area, TColor Key)
{
    std::vector<TKeyRun> runs;
    // A pixel read as a colour has a top byte of 0, so a key with another
    // top byte matches nothing.
    if (Bmp.Empty() || Bmp.BytesPerPixel != 3 || TopOf(Key) != 0)
        return runs;
    const int x0 = std::max(Area.Left, 0), x1 = std::min(Area.Right, Bmp.Width);
    const int y0 = std::max(Area.Top, 0), y1 = std::min(Area.Bottom, Bmp.Height);
    const uint8_t kb = BlueOf(Key), kg = GreenOf(Key), kr = RedOf(Key);
    for (int y = y0; y < y1; ++y) {
        int run = -1;
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = Bmp.Pixel(x, y);
            const bool key = p[0] == kb && p[1] == kg && p[2] == kr;
            if (key && run < 0)
                run = x;
            else if (!key && run >= 0) {
                runs.push_back({run, y, x - run});
                run = -1;
            }
        }
        if (run >= 0)
            runs.push_back({run, y, x1 - run});
    }
    return runs;
}

bool TilePiece(const TBitmapRows& Dst, const TkvRect& Area, const TBitmapRows& Src, int SX, int SY, int W, int H,
               int MaskOffset)
{
    if (Dst.Empty() || Src.Empty() || Dst.BytesPerPixel != 3 || Src.BytesPerPixel != 3 || W <= 0 || H <= 0 ||
        Area.Left < 0 || Area.Top < 0 || Area.Right > Dst.Width || Area.Bottom > Dst.Height || SX < 0 || SY < 0 ||
        int64_t(SX) + W > Src.Width || MaskOffset < 0 || int64_t(SY) + MaskOffset + H > Src.Height)
        return false;
    const int n = 3 * std::max(Area.Width(), 0);
    if (n == 0)
        return true;
    // Each source row laid out once over the area's width: the bytes to
    // copy, or the mask bytes and source terms of the mix.  The rows of a
    // control's border fit on the stack.
    const std::size_t need = std::size_t(MaskOffset > 0 ? 2 * n : (n + 1) / 2);
    uint16_t small[4096];
    std::vector<uint16_t> large(need > std::size(small) ? need : 0);
    uint16_t* m16 = need > std::size(small) ? large.data() : small;
    uint16_t* t16 = m16 + n;
    auto* wide = reinterpret_cast<uint8_t*>(m16);
    const int period = 3 * W;
    int laid = -1;
    for (int y = Area.Top; y < Area.Bottom; ++y) {
        const int sy = SY + (y - Area.Top) % H;
        if (sy != laid) {
            const uint8_t* p = Src.Pixel(SX, sy);
            if (MaskOffset > 0) {
                const uint8_t* m = Src.Pixel(SX, sy + MaskOffset);
                const int once = std::min(period, n);
                for (int i = 0; i < once; ++i) {
                    m16[i] = m[i];
                    t16[i] = uint16_t(p[i] * (256 - m[i]));
                }
                Repeat(reinterpret_cast<uint8_t*>(m16), nullptr, 2 * period, 2 * n);
                Repeat(reinterpret_cast<uint8_t*>(t16), nullptr, 2 * period, 2 * n);
            } else
                Repeat(wide, p, period, n);
            laid = sy;
        }
        uint8_t* d = Dst.Pixel(Area.Left, y);
        if (MaskOffset > 0)
            MixRow(d, m16, t16, n);
        else
            std::copy_n(wide, n, d);
    }
    return true;
}

bool TileByMask(const TBitmapRows& Dst, const TkvRect& Area, const TBitmapRows& Src, int SX, int SY, int W, int H,
                int MaskOffset)
{
    const int db = Dst.BytesPerPixel;
    if (Dst.Empty() || Src.Empty() || Src.BytesPerPixel != 3 || (db != 3 && db != 4) || W <= 0 || H <= 0 ||
        Area.Left < 0 || Area.Top < 0 || Area.Right > Dst.Width || Area.Bottom > Dst.Height || SX < 0 || SY < 0 ||
        int64_t(SX) + W > Src.Width || MaskOffset < 0 || int64_t(SY) + MaskOffset + H > Src.Height)
        return false;
    for (int y = Area.Top; y < Area.Bottom; ++y) {
        const int sy = SY + (y - Area.Top) % H;
        const uint8_t* srow = Src.Pixel(SX, sy);
        const uint8_t* krow = Src.Pixel(SX, sy + MaskOffset);
        uint8_t* d = Dst.Pixel(Area.Left, y);
        for (int x = Area.Left, i = 0; x < Area.Right; ++x, d += db) {
            const uint8_t* s = srow + 3 * i;
            const uint8_t* k = krow + 3 * i;
            if (++i == W)
                i = 0;
            if (s[0] == 0xFF && s[1] == 0x00 && s[2] == 0xFF)
                continue;
            for (int c = 0; c < 3; ++c)
                d[c] = uint8_t(((d[c] - s[c]) * k[c] + s[c] * 256) >> 8);
        }
    }
    return true;
}

} // namespace kvPaint
