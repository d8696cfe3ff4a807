// The painting engine's hot kernels on full-HD bitmaps, each beside the same
// operation done by a reference in the same run, by the best method we know
// for it: pixman (with its SSE2 paths) for the blends and the composition,
// a one-row-then-copy fill for the gradient (the method our kernel uses
// too), and for the resampler both plain textbook code and pixman's
// separable convolution with its cubic kernel (the same Mitchell filter).
// Before it is timed, each kernel's output is checked against its
// reference's on the same input: every byte within the rounding the two
// methods differ by (a kernel whose output differs more is not timed, and
// the program fails).  One line a kernel: megapixels per second of both,
// the largest difference of a byte, and "ratio" (ours / reference, higher
// is better).
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/BenchRounds.h"
#include "skin/paint/sGradient_Fill.h"
#include "skin/paint/sGraphUtils_Compose.h"
#include "skin/paint/sGraphUtils_Stretch.h"

namespace {

constexpr int W = 1920, H = 1080;

// A top-down image whose memory both we and pixman address.
struct TImage {
    std::vector<uint32_t> Mem;
    TBitmapRows Rows;

    TImage(int Width, int Height, int Bpp)
    {
        const int stride = (Width * Bpp + 3) / 4 * 4;
        Mem.assign(std::size_t(stride / 4) * Height + 1, 0);
        Rows.First = reinterpret_cast<uint8_t*>(Mem.data());
        Rows.Step = stride;
        Rows.Width = Width;
        Rows.Height = Height;
        Rows.BytesPerPixel = Bpp;
        // Each image its own noise (images of one size once had the same).
        static uint32_t images = 0;
        uint32_t seed = 12345u + 7919u * ++images;
        for (int y = 0; y < Height; ++y)
            for (int i = 0; i < Width * Bpp; ++i) {
                seed = seed * 1103515245u + 12345u;
                Rows.Row(y)[i] = uint8_t(seed >> 16);
            }
    }
    TImage(const TImage& Other) : Mem(Other.Mem), Rows(Other.Rows)
    {
        Rows.First = reinterpret_cast<uint8_t*>(Mem.data());
    }
    TImage& operator=(const TImage&) = delete;
    // A smooth picture instead of noise: waves of some tens of pixels, each
    // byte of a pixel its own.  Resamplers are compared on it, since on noise
    // the smallest difference of two filters' weights shows.
    void Smooth()
    {
        for (int y = 0; y < Rows.Height; ++y)
            for (int x = 0; x < Rows.Width; ++x)
                for (int c = 0; c < Rows.BytesPerPixel; ++c)
                    Rows.Pixel(x, y)[c] =
                        uint8_t(std::lround(127.5 + 120 * std::sin(x / (23.0 + 7 * c) + y / (31.0 + 5 * c) + c)));
    }
    // Every Step-th byte of each pixel (the alpha of 32-bit pixels) set to Value.
    void SetAlpha(uint8_t Value)
    {
        for (int y = 0; y < Rows.Height; ++y)
            for (int x = 0; x < Rows.Width; ++x)
                Rows.Pixel(x, y)[3] = Value;
    }
    pixman_image_t* Pixman(pixman_format_code_t Format)
    {
        return pixman_image_create_bits(Format, Rows.Width, Rows.Height, Mem.data(), int(Rows.Step));
    }
};

bool AllSame = true;

// The largest difference of the first Channels bytes of any pixel of A and
// B (of one size and format).
int MaxDifference(const TBitmapRows& A, const TBitmapRows& B, int Channels)
{
    if (std::memcmp(A.First, B.First, std::size_t(A.Step) * A.Height) == 0)
        return 0;
    int most = 0;
    for (int y = 0; y < A.Height; ++y)
        for (int x = 0; x < A.Width; ++x)
            for (int c = 0; c < Channels; ++c)
                most = std::max(most, std::abs(int(A.Pixel(x, y)[c]) - int(B.Pixel(x, y)[c])));
    return most;
}

// MaxDifference of ours and the reference's output, or -1 when ours is
// still the input (the kernel did nothing, as when it refused the bitmaps).
int OutputDifference(const TImage& Input, const TImage& Ours, const TImage& Ref, int Channels)
{
    if (MaxDifference(Input.Rows, Ours.Rows, Channels) == 0)
        return -1;
    return MaxDifference(Ours.Rows, Ref.Rows, Channels);
}

// Ours and the reference take turns in short rounds (6 of 0.15 s), so that
// both meet the same load of the machine, and each keeps its best round;
// one line with the megapixels per second of both.  Difference is the
// largest difference of their outputs, found beforehand; beyond Tolerance
// the kernel is not timed.
void Compare(const char* Name, const std::function<void()>& Ours, const std::function<void()>& Reference,
             double Pixels, int Difference, int Tolerance)
{
    if (Difference < 0 || Difference > Tolerance) {
        AllSame = false;
        if (Difference < 0)
            std::printf("%-40s OUR KERNEL CHANGED NOTHING; not timed\n", Name);
        else
            std::printf("%-40s OUTPUT DIFFERS: a byte by %d (tolerance %d); not timed\n", Name, Difference, Tolerance);
        return;
    }
    double ours = 0, ref = 0;
    bench::TakeTurns(Ours, Reference, ours, ref, 6, 0.15);
    ours *= Pixels / 1e6;
    ref *= Pixels / 1e6;
    std::printf("%-40s ours %9.1f MP/s   reference %9.1f MP/s   same output (bytes within %d)   ratio %.2f\n", Name,
                ours, ref, Difference, ours / ref);
}

// ---------------------------------------------------------------------------
void TwoImageBlend()
{
    TImage dst(W, H, 4), src(W, H, 4);
    // d * w + s * (255 - w): an opaque source OVER the destination through a
    // constant mask of 255 - w.  Ours divides by 256, pixman by 255: the
    // colour bytes agree within 2 (pixman's x8r8g8b8 source has no alpha).
    pixman_color_t weight = {0, 0, 0, uint16_t((255 - 100) * 257)};
    pixman_image_t* m = pixman_image_create_solid_fill(&weight);
    pixman_image_t* s = src.Pixman(PIXMAN_x8r8g8b8);
    TImage ours(dst), ref(dst);
    kvPaint::SumBitmaps(ours.Rows, src.Rows, 100);
    pixman_image_t* r = ref.Pixman(PIXMAN_a8r8g8b8);
    pixman_image_composite32(PIXMAN_OP_OVER, s, m, r, 0, 0, 0, 0, 0, 0, W, H);
    pixman_image_unref(r);
    pixman_image_t* d = dst.Pixman(PIXMAN_a8r8g8b8);
    Compare(
        "two-image blend (32-bit)", [&] { kvPaint::SumBitmaps(dst.Rows, src.Rows, 100); },
        [&] { pixman_image_composite32(PIXMAN_OP_OVER, s, m, d, 0, 0, 0, 0, 0, 0, W, H); }, double(W) * H,
        OutputDifference(dst, ours, ref, 3), 2);
    pixman_image_unref(d);
    pixman_image_unref(s);
    pixman_image_unref(m);
}

// CopyBmp32 of a 32-bit image with alpha over a cache of DstBpp bits against
// pixman's OVER of the same image (its SSE2 fast path for a 32-bit
// destination; a 24-bit one goes its general path, pixman having no fast
// path for it).  Ours takes straight alpha, pixman premultiplied: pixman is
// given the same pixels premultiplied.  The destination is opaque, as a
// cache is.  Ours divides by 256, pixman by 255: within 2.
void Compose32(int DstBpp, const char* Name)
{
    TImage dst(W, H, DstBpp), src(W, H, 4);
    if (DstBpp == 4)
        dst.SetAlpha(255);
    TImage premultiplied(src);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* p = src.Rows.Pixel(x, y);
            // No key colour (magenta), which ours would leave out.
            if (p[0] == 255 && p[1] == 0 && p[2] == 255)
                p[1] = 1;
            uint8_t* q = premultiplied.Rows.Pixel(x, y);
            for (int c = 0; c < 3; ++c)
                q[c] = uint8_t((p[c] * p[3] + 127) / 255);
            q[3] = p[3];
        }
    const TkvRect all{0, 0, W, H};
    const pixman_format_code_t format = DstBpp == 4 ? PIXMAN_a8r8g8b8 : PIXMAN_r8g8b8;
    pixman_image_t* s = premultiplied.Pixman(PIXMAN_a8r8g8b8);
    TImage ours(dst), ref(dst);
    kvPaint::CopyBmp32(all, all, ours.Rows, src.Rows, TkvBack{}, false, kvNoColor, 0, false);
    pixman_image_t* r = ref.Pixman(format);
    pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, r, 0, 0, 0, 0, 0, 0, W, H);
    pixman_image_unref(r);
    pixman_image_t* d = dst.Pixman(format);
    Compare(
        Name, [&] { kvPaint::CopyBmp32(all, all, dst.Rows, src.Rows, TkvBack{}, false, kvNoColor, 0, false); },
        [&] { pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, W, H); }, double(W) * H,
        OutputDifference(dst, ours, ref, DstBpp), 2);
    pixman_image_unref(d);
    pixman_image_unref(s);
}

void MaskedCopy()
{
    // A skin image with its mask in the lower half (a mask byte k lets k/256
    // of the destination through), copied onto a 24-bit cache, against the
    // same pixels and the mask's complement as a component-alpha mask.  Ours
    // divides by 256, pixman by 255: within 2.
    TImage dst(W, H, 3), img(W, 2 * H, 3);
    const TkvRect area{0, 0, W, H};
    TImage src(W, H, 3), mask(W, H, 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c) {
                src.Rows.Pixel(x, y)[c] = img.Rows.Pixel(x, y)[c];
                mask.Rows.Pixel(x, y)[c] = uint8_t(255 - img.Rows.Pixel(x, H + y)[c]);
            }
    pixman_image_t* s = src.Pixman(PIXMAN_r8g8b8);
    pixman_image_t* m = mask.Pixman(PIXMAN_a8r8g8b8);
    pixman_image_set_component_alpha(m, 1);
    TImage ours(dst), ref(dst);
    kvPaint::CopyByMask(area, area, ours.Rows, img.Rows, TkvBack{}, false);
    pixman_image_t* r = ref.Pixman(PIXMAN_r8g8b8);
    pixman_image_composite32(PIXMAN_OP_OVER, s, m, r, 0, 0, 0, 0, 0, 0, W, H);
    pixman_image_unref(r);
    pixman_image_t* d = dst.Pixman(PIXMAN_r8g8b8);
    Compare(
        "masked copy (24-bit)", [&] { kvPaint::CopyByMask(area, area, dst.Rows, img.Rows, TkvBack{}, false); },
        [&] { pixman_image_composite32(PIXMAN_OP_OVER, s, m, d, 0, 0, 0, 0, 0, 0, W, H); }, double(W) * H,
        OutputDifference(dst, ours, ref, 3), 2);
    pixman_image_unref(d);
    pixman_image_unref(s);
    pixman_image_unref(m);
}

// ---------------------------------------------------------------------------
// Textbook separable resampling in floats, rows then columns, with the
// weights ours is defined by (destination pixel i centred on source
// position i * Src / Dst, the filter widened by the scale when shrinking and
// its weights multiplied by the scale, not normalised, the edges mirrored),
// so that the two outputs agree to the rounding.  Its taps are worked out
// at every call, as ours are.
int Mirror(int J, int Count)
{
    while (J < 0 || J >= Count)
        J = J < 0 ? -J : 2 * Count - 1 - J;
    return J;
}

struct TTaps {
    std::vector<int> First, Index;
    std::vector<float> Weight;
};

TTaps TextbookTaps(int Dst, int Src)
{
    const double scale = double(Dst) / Src, support = 2.0 * std::max(1.0, 1.0 / scale);
    TTaps taps;
    for (int i = 0; i < Dst; ++i) {
        taps.First.push_back(int(taps.Index.size()));
        const double centre = double(Src) * i / Dst;
        for (int j = int(std::floor(centre - support)); j <= int(std::ceil(centre + support)); ++j) {
            const double x = std::fabs(centre - j) * std::min(1.0, scale);
            const double w = FilterWeight(ftMitchell, x, x);
            if (x >= 2 || w == 0)
                continue;
            taps.Index.push_back(Mirror(j, Src));
            taps.Weight.push_back(float(w * std::min(1.0, scale)));
        }
    }
    taps.First.push_back(int(taps.Index.size()));
    return taps;
}

void TextbookStretch(const TBitmapRows& Src, const TBitmapRows& Dst)
{
    const int bpp = Src.BytesPerPixel;
    const TTaps across = TextbookTaps(Dst.Width, Src.Width), down = TextbookTaps(Dst.Height, Src.Height);
    std::vector<float> temp(std::size_t(Dst.Width) * Src.Height * bpp);
    for (int y = 0; y < Src.Height; ++y)
        for (int x = 0; x < Dst.Width; ++x)
            for (int c = 0; c < bpp; ++c) {
                float s = 0;
                for (int k = across.First[x]; k < across.First[x + 1]; ++k)
                    s += across.Weight[k] * Src.Pixel(across.Index[k], y)[c];
                temp[(std::size_t(y) * Dst.Width + x) * bpp + c] = s;
            }
    for (int y = 0; y < Dst.Height; ++y)
        for (int x = 0; x < Dst.Width; ++x)
            for (int c = 0; c < bpp; ++c) {
                float s = 0;
                for (int k = down.First[y]; k < down.First[y + 1]; ++k)
                    s += down.Weight[k] * temp[(std::size_t(down.Index[k]) * Dst.Width + x) * bpp + c];
                Dst.Pixel(x, y)[c] = uint8_t(std::clamp(std::lround(s), 0L, 255L));
            }
}

// Ours in 16.16 fixed point against the same filter in floats: within 2.
void StretchMitchell()
{
    TImage src(W, H, 4), dst(1280, 720, 4);
    src.Smooth();
    TImage ours(dst), ref(dst);
    kvPaint::StretchRows(src.Rows, ours.Rows, ftMitchell);
    TextbookStretch(src.Rows, ref.Rows);
    Compare(
        "the same stretch, textbook resampler", [&] { kvPaint::StretchRows(src.Rows, dst.Rows, ftMitchell); },
        [&] { TextbookStretch(src.Rows, dst.Rows); }, 1280.0 * 720, OutputDifference(dst, ours, ref, 4), 2);
}

// pixman's resampler with its cubic kernel (Mitchell-Netravali, B = C =
// 1/3): a separable convolution whose sampling kernel is widened by the
// scale, as ours is when it shrinks, taken at 16 subpixel phases.  pixman
// normalises its weights, while ours are the filter's values times the
// scale, as the resampler is defined; at this scale their sum ripples by a
// few per cent, so the outputs of a smooth picture differ by up to 6.
void StretchPixmanCubic()
{
    TImage src(W, H, 4), dst(1280, 720, 4);
    src.Smooth();
    pixman_image_t* s = src.Pixman(PIXMAN_a8r8g8b8);
    pixman_image_t* d = dst.Pixman(PIXMAN_a8r8g8b8);
    const double sx = double(W) / 1280, sy = double(H) / 720;
    int n = 0;
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &n, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy), PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE,
        PIXMAN_KERNEL_CUBIC, PIXMAN_KERNEL_CUBIC, 4, 4);
    pixman_image_set_filter(s, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
    std::free(params);
    // pixman samples destination pixel i at source position (i + 0.5) * s -
    // 0.5 (pixel centres); moved by 0.5 - 0.5 * s it samples ours, i * s.
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
    t.matrix[0][2] = pixman_double_to_fixed(0.5 - 0.5 * sx);
    t.matrix[1][2] = pixman_double_to_fixed(0.5 - 0.5 * sy);
    pixman_image_set_transform(s, &t);
    pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);
    TImage ours(dst), ref(dst);
    kvPaint::StretchRows(src.Rows, ours.Rows, ftMitchell);
    pixman_image_t* r = ref.Pixman(PIXMAN_a8r8g8b8);
    pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, r, 0, 0, 0, 0, 0, 0, 1280, 720);
    pixman_image_unref(r);
    Compare(
        "Mitchell stretch to 1280x720, pixman", [&] { kvPaint::StretchRows(src.Rows, dst.Rows, ftMitchell); },
        [&] { pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, 1280, 720); },
        1280.0 * 720, OutputDifference(dst, ours, ref, 4), 6);
    pixman_image_unref(d);
    pixman_image_unref(s);
}

// ---------------------------------------------------------------------------
// One row interpolated per pixel between the pieces' colours, then copied
// to every row: the method a horizontal gradient calls for.
void RowThenCopyGradient(const TBitmapRows& Bmp, const std::vector<TkvGradPiece>& Pieces)
{
    std::vector<uint8_t> row(std::size_t(Bmp.Width) * 4);
    int x = 0;
    for (std::size_t p = 0; p < Pieces.size(); ++p) {
        const TColor from = Pieces[p].Color1, to = Pieces[p].Color2;
        const int end = p + 1 == Pieces.size() ? Bmp.Width : x + Pieces[p].Percent * Bmp.Width / 100;
        for (int i = x; i < end; ++i) {
            const float t = float(i - x) / float(std::max(1, end - x - 1));
            uint8_t* px = &row[std::size_t(i) * 4];
            px[0] = uint8_t(std::lround(BlueOf(from) + (BlueOf(to) - BlueOf(from)) * t));
            px[1] = uint8_t(std::lround(GreenOf(from) + (GreenOf(to) - GreenOf(from)) * t));
            px[2] = uint8_t(std::lround(RedOf(from) + (RedOf(to) - RedOf(from)) * t));
            px[3] = 255;
        }
        x = end;
    }
    for (int y = 0; y < Bmp.Height; ++y)
        std::memcpy(Bmp.Row(y), row.data(), row.size());
}

void GradientFill()
{
    TImage bmp(W, H, 4);
    const std::vector<TkvGradPiece> pieces = {{0x204060, 0xF0C080, 40, 1, 0}, {0xF0C080, 0x102030, 60, 1, 0}};
    TImage ours(bmp), ref(bmp);
    kvPaint::PaintGradRows(ours.Rows, {0, 0, W, H}, pieces, 0);
    RowThenCopyGradient(ref.Rows, pieces);
    Compare(
        "horizontal gradient fill", [&] { kvPaint::PaintGradRows(bmp.Rows, {0, 0, W, H}, pieces, 0); },
        [&] { RowThenCopyGradient(bmp.Rows, pieces); }, double(W) * H, OutputDifference(bmp, ours, ref, 4), 1);
}

} // namespace

int main()
{
    std::printf("paint kernels on %dx%d bitmaps (pixman %s)\n", W, H, pixman_version_string());
    TwoImageBlend();
    Compose32(4, "32-bit over 32-bit composition");
    Compose32(3, "32-bit over 24-bit composition");
    MaskedCopy();
    StretchPixmanCubic();
    StretchMitchell();
    GradientFill();
    return AllSame ? 0 : 1;
}
