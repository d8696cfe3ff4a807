// The decoding core on crafted files: CRC, filters, chunk rules, Adam7,
// transparency, and damaged input that must be refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "tests/native/png/PngTestSupport.h"

using pngtest::Decoding;
using pngtest::SimplePng;
using pngtest::Writer;

namespace {

// Decodes Data with a fresh Decoding and returns the message of any Exception it raises. It
// returns an empty string when the image loads.
std::wstring MessageOf(const std::vector<uint8_t>& Data)
{
    Decoding d;
    try {
        d.Run(Data);
    } catch (const Exception& e) {
        return e.Message();
    }
    return L"";
}

// Every row starts with the byte Filter, followed by pixels x * 16 + y wrapping mod 256. With
// Filter 1 (Sub) the stored bytes are differences, so the decoded pixels are running sums of them.
std::vector<uint8_t> Gray8Rows(int W, int H, uint8_t Filter = 0)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < H; ++y) {
        raw.push_back(Filter);
        for (int x = 0; x < W; ++x)
            raw.push_back(uint8_t(x * 16 + y));
    }
    return raw;
}

// Forward PNG filter of one row (the encoder's side), for test images.
std::vector<uint8_t> FilterRow(uint8_t Type, const std::vector<uint8_t>& Row, const std::vector<uint8_t>& Prev, int Bpp)
{
    // The output starts with Type. Here a is the byte Bpp to the left, b the byte above and c the
    // byte above-left; a and c are 0 in the first pixel. Prev must be at least as long as Row.
    std::vector<uint8_t> out{Type};
    for (size_t i = 0; i < Row.size(); ++i) {
        const int a = i >= size_t(Bpp) ? Row[i - Bpp] : 0, b = Prev[i], c = i >= size_t(Bpp) ? Prev[i - Bpp] : 0;
        int pred = 0;
        switch (Type) {
        case 1: pred = a; break;
        case 2: pred = b; break;
        // Average uses truncating division of the sum, as the PNG standard does.
        case 3: pred = (a + b) / 2; break;
        case 4: pred = PaethPredictor(uint8_t(a), uint8_t(b), uint8_t(c)); break;
        }
        // The difference wraps mod 256 when it is stored.
        out.push_back(uint8_t(Row[i] - pred));
    }
    return out;
}

// Adam7 data of an 8-bit image of Bpp-byte pixels (rows of bytes), the
// pass rows given the filter types of Types in turn.
std::vector<uint8_t> Adam7Rows(const std::vector<std::vector<uint8_t>>& Image, int Bpp,
                               const std::vector<uint8_t>& Types)
{
    // These are each pass's start row, start column, row step and column step, for the seven Adam7
    // passes in order.
    static const int rs[7] = {0, 0, 4, 0, 2, 0, 1}, cs[7] = {0, 4, 0, 2, 0, 1, 0};
    static const int ri[7] = {8, 8, 8, 4, 4, 2, 2}, ci[7] = {8, 8, 4, 4, 2, 2, 1};
    const int h = int(Image.size()), w = int(Image[0].size()) / Bpp;
    std::vector<uint8_t> raw;
    size_t n = 0;
    for (int p = 0; p < 7; ++p) {
        // A pass whose first column lies past the width has no pixels. A pass whose first row lies
        // past the height produces no rows through the loop bound.
        if (cs[p] >= w)
            continue;
        // The zeroed previous row has the pass's width in pixels, rounded up, times Bpp, so each
        // pass's first row filters against zeros. With w = 13 the second pass (column 4, step 8)
        // has (13 - 4 + 7) / 8 = 2 pixels.
        std::vector<uint8_t> prev(size_t((w - cs[p] + ci[p] - 1) / ci[p] * Bpp), 0);
        for (int y = rs[p]; y < h; y += ri[p]) {
            std::vector<uint8_t> row;
            for (int x = cs[p]; x < w; x += ci[p])
                row.insert(row.end(), Image[y].begin() + x * Bpp, Image[y].begin() + (x + 1) * Bpp);
            // The counter n runs across all passes, so the filter types cycle over the whole image
            // rather than restarting at each pass.
            const auto f = FilterRow(Types[n++ % Types.size()], row, prev, Bpp);
            raw.insert(raw.end(), f.begin(), f.end());
            prev = row;
        }
    }
    return raw;
}

// Each pass row with filter type 2, 3 or 4 in turn, so that every pass
// starts from a zero previous row.
std::vector<uint8_t> Adam7Gray8(const std::vector<std::vector<uint8_t>>& Image)
{
    // Types 2, 3 and 4 all read the previous row, so they show whether each pass's first row sees
    // zeros.
    return Adam7Rows(Image, 1, {2, 3, 4});
}

// The IHDR body has 13 bytes: width, height, depth, colour type, then the compression, filter and
// interlace bytes set to 0. The compression byte sits at offset 10.
std::vector<uint8_t> IHDRData(uint32_t W, uint32_t H, uint8_t Depth, uint8_t Type)
{
    std::vector<uint8_t> d;
    pngtest::Put32(d, W);
    pngtest::Put32(d, H);
    d.insert(d.end(), {Depth, Type, 0, 0, 0});
    return d;
}

} // namespace

TEST(PngCore, CrcChainsAndMatchesTheStandardCheckValue)
{
    const char* text = "123456789";
    // 0xCBF43926 is the published CRC-32 check value for "123456789". Passing a running CRC back
    // in continues it across pieces.
    EXPECT_EQ(UpdateCrc(0, text, 9), 0xCBF43926u);
    EXPECT_EQ(UpdateCrc(UpdateCrc(0, text, 4), text + 4, 5), 0xCBF43926u);
    // A zero length returns the given CRC unchanged.
    EXPECT_EQ(UpdateCrc(0x12345678, text, 0), 0x12345678u);
    EXPECT_EQ(SwapLong(0x11223344u), 0x44332211u);
    // Every length around the rounds of sixteen bytes, from odd addresses too.
    std::mt19937 rng(3);
    std::vector<uint8_t> data(300);
    for (auto& v : data)
        v = uint8_t(rng());
    // This compares against zlib's crc32 for every length from offsets 0, 1 and 7, so unaligned
    // starts and short tails are covered.
    for (size_t from : {size_t(0), size_t(1), size_t(7)})
        for (size_t n = 0; n + from <= data.size(); ++n)
            ASSERT_EQ(UpdateCrc(0, data.data() + from, n), crc32(0, data.data() + from, uInt(n))) << from << " " << n;
    EXPECT_EQ(UpdateCrc(UpdateCrc(0, data.data(), 37), data.data() + 37, 200), crc32(0, data.data(), 237));
}

// The zlib wrapper around the image data, whatever the pieces it comes in:
// a damaged header is refused, a preset dictionary too.  The check is read
// only while inflate reaches it: after the last row's data, in the same
// piece of input.
TEST(PngCore, TheZlibHeaderAndCheckAreCheckedWhereInflateReachesThem)
{
    const std::wstring damaged = L"Cannot load image. Compression error found in PNG file.";
    const std::wstring incomplete = L"Cannot load image. Image data in PNG file is incomplete.";
    // The 40 by 30 grey rows use filter Sub, compressed as one zlib stream.
    const std::vector<uint8_t> raw = Gray8Rows(40, 30, 1);
    const std::vector<uint8_t> z = pngtest::Compress(raw);
    auto png = [](const std::vector<std::vector<uint8_t>>& Pieces) {
        Writer w;
        w.IHDR(40, 30, 8, 0);
        for (const auto& p : Pieces)
            w.Chunk("IDAT", p);
        return w.IEND().Bytes;
    };
    auto split = [](const std::vector<uint8_t>& Z, size_t Piece) {
        std::vector<std::vector<uint8_t>> pieces;
        for (size_t i = 0; i < Z.size(); i += Piece)
            pieces.emplace_back(Z.begin() + long(i), Z.begin() + long(std::min(i + Piece, Z.size())));
        return pieces;
    };
    // A header with the given first byte and flags, its check bits made right.
    auto header = [&](uint8_t Cmf, uint8_t Flags) {
        std::vector<uint8_t> h = z;
        h[0] = Cmf;
        h[1] = uint8_t(Flags & 0xE0);
        h[1] = uint8_t(h[1] + (31 - (Cmf * 256 + h[1]) % 31) % 31);
        return h;
    };
    std::vector<uint8_t> badCheck = z;
    // Flipping a bit of the last byte spoils the Adler-32 check value.
    badCheck.back() ^= 1;
    // The body is the stream without its four Adler-32 bytes, and check is those four bytes.
    const std::vector<uint8_t> body(z.begin(), z.end() - 4), check(z.end() - 4, z.end());
    std::vector<uint8_t> badCheckAlone = check;
    badCheckAlone.back() ^= 1;
    std::vector<uint8_t> badBits = z;
    // Flipping a bit of the flag byte breaks the multiple of 31.
    badBits[1] ^= 1;
    // Flags 0xA0 include 0x20, the preset-dictionary bit of the zlib header.
    const std::vector<uint8_t> dictionary = header(0x78, 0xA0);
    struct Case {
        const char* Name;
        std::vector<uint8_t> Data;
        std::wstring Message; // empty: decodes
    };
    const std::vector<Case> cases = {
        {"whole", png({z}), L""},
        {"a byte a chunk", png(split(z, 1)), L""},
        {"the check in a chunk of its own", png({body, check}), L""},
        {"a wrong check after the data", png({badCheck}), damaged},
        {"a wrong check in a chunk of its own, never reached", png({body, badCheckAlone}), L""},
        {"a wrong check a byte a chunk", png(split(badCheck, 1)), L""},
        {"header check bits", png({badBits}), damaged},
        {"method 7", png({header(0x77, 0x80)}), damaged},
        {"a 64K window", png({header(0x88, 0x80)}), damaged},
        {"a 256-byte window", png({header(0x08, 0x80)}), L""},
        {"a preset dictionary", png({dictionary}), damaged},
        {"the stream cut inside the header", png({{0x78}}), incomplete},
        {"the stream cut inside the dictionary id", png({{dictionary.begin(), dictionary.begin() + 4}}), incomplete},
    };
    // This reference decode is what every case that loads must reproduce bit for bit.
    Decoding whole;
    whole.Run(png({z}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MessageOf(c.Data), c.Message);
        if (c.Message.empty()) {
            Decoding d;
            d.Run(c.Data);
            EXPECT_EQ(d.Image.Bits, whole.Image.Bits);
        }
    }
}

TEST(PngCore, FiltersReverseTheEncodersFilters)
{
    std::mt19937 rng(7);
    for (int bpp : {1, 2, 3, 4, 6, 8})
        for (uint8_t type = 0; type <= 4; ++type) {
            // The 37-byte rows are not a whole number of pixels for most Bpp, so a partial last
            // pixel is filtered too.
            std::vector<uint8_t> prev(37), row(37);
            for (auto& v : prev)
                v = uint8_t(rng());
            for (auto& v : row)
                v = uint8_t(rng());
            std::vector<uint8_t> f = FilterRow(type, row, prev, bpp);
            // Input and output share f.data() + 1, so the filter is reversed in place against the
            // random previous row.
            ApplyFilter(f[0], f.data() + 1, prev.data(), f.data() + 1, bpp, 37);
            EXPECT_TRUE(std::equal(row.begin(), row.end(), f.begin() + 1)) << bpp << " " << int(type);
        }
    // An unknown filter type leaves the bytes alone.
    uint8_t line[3] = {5, 6, 7}, prev[3] = {1, 1, 1};
    // Type 9 is past the PNG types 0 to 4, and the bytes are left as they came.
    ApplyFilter(9, line, prev, line, 1, 3);
    EXPECT_EQ(line[2], 7);
}

// The unfiltering paths (word-wise, SSE2 for 3- and 4-byte pixels) give
// the plain byte-by-byte result for every filter type, pixel size and
// width, in place and into another row.
TEST(PngCore, EveryFilterPathMatchesThePlainOneByteForByte)
{
    std::mt19937 rng(9);
    // Type 5 is included so that an out-of-range type gets the same treatment on every path.
    for (int bpp : {1, 2, 3, 4, 6, 8})
        for (uint8_t type = 0; type <= 5; ++type)
            for (int pixels : {1, 2, 3, 5, 7, 8, 13, 31, 64, 101}) {
                const int n = pixels * bpp;
                std::vector<uint8_t> line(n), prev(n);
                for (auto& v : line)
                    v = uint8_t(rng());
                for (auto& v : prev)
                    v = uint8_t(rng());
                // Three results are kept: the plain reference, the fast path into another buffer,
                // and the fast path in place.
                std::vector<uint8_t> plain(n), fast(n), inPlace = line;
                ApplyFilterPlain(type, line.data(), prev.data(), plain.data(), bpp, n);
                ApplyFilter(type, line.data(), prev.data(), fast.data(), bpp, n);
                ApplyFilter(type, inPlace.data(), prev.data(), inPlace.data(), bpp, n);
                ASSERT_EQ(fast, plain) << "bpp " << bpp << " type " << int(type) << " pixels " << pixels;
                ASSERT_EQ(inPlace, plain) << "bpp " << bpp << " type " << int(type) << " pixels " << pixels;
            }
}

// Rows of 8-bit grey, palette, RGB and RGBA are unfiltered straight into
// the bitmap, red and blue exchanged; interlaced, each pass's pixels land in
// their columns.  Every filter type over odd sizes.
TEST(PngCore, RowsOfTheBitmapsOwnBytesAreUnfilteredIntoTheBitmap)
{
    std::mt19937 rng(4);
    std::vector<uint8_t> palette(768);
    for (auto& v : palette)
        v = uint8_t(rng());
    struct Kind {
        uint8_t ColorType;
        int Samples;
    };
    // These are PNG colour types 0 (grey), 3 (palette), 2 (RGB) and 6 (RGBA), with their samples
    // per pixel.
    for (const Kind k : {Kind{0, 1}, Kind{3, 1}, Kind{2, 3}, Kind{6, 4}})
        for (uint8_t interlace : {0, 1})
            for (const auto& [w, h] : {std::pair{1, 1}, {3, 12}, {7, 5}, {33, 17}, {2, 9}}) {
                std::vector<std::vector<uint8_t>> rows(size_t(h), std::vector<uint8_t>(size_t(w * k.Samples)));
                for (auto& r : rows)
                    for (auto& v : r)
                        v = uint8_t(rng());
                std::vector<uint8_t> raw, prev(size_t(w * k.Samples), 0);
                if (interlace) {
                    // Interlaced rows cycle through filters 0 to 4 across pass rows; plain rows
                    // use y mod 5.
                    raw = Adam7Rows(rows, k.Samples, {0, 1, 2, 3, 4});
                } else {
                    for (int y = 0; y < h; ++y) {
                        const auto f = FilterRow(uint8_t(y % 5), rows[size_t(y)], prev, k.Samples);
                        raw.insert(raw.end(), f.begin(), f.end());
                        prev = rows[size_t(y)];
                    }
                }
                std::vector<std::pair<std::string, std::vector<uint8_t>>> before;
                // Palette images need a PLTE before the data or they are refused, as the
                // damaged-input test shows.
                if (k.ColorType == 3)
                    before.push_back({"PLTE", palette});
                Decoding d;
                d.Run(SimplePng(uint32_t(w), uint32_t(h), 8, k.ColorType, raw, before, interlace));
                // Bits per pixel equal 8 times the samples, so none of these formats is converted.
                ASSERT_EQ(d.Image.Layout.BitsPerPixel, k.Samples * 8);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        for (int c = 0; c < k.Samples; ++c)
                            ASSERT_EQ(d.Image.Row(y)[x * k.Samples + c],
                                      rows[size_t(y)][size_t(x * k.Samples + (k.Samples > 1 && c < 3 ? 2 - c : c))])
                                << int(k.ColorType) << " " << int(interlace) << " " << w << "x" << h << " " << x
                                << "," << y;
            }
}

TEST(PngCore, ChunkNamesIgnoreCaseAndUnknownAncillaryChunksAreSkipped)
{
    Writer w;
    // The lower-case idat and iend are accepted. teXt begins with a lower-case letter, which in
    // PNG marks an ancillary chunk, and is skipped. Row 0 is filter 0 with pixels 7 and 9.
    w.IHDR(2, 1, 8, 0).Chunk("teXt", {'a', 0, 'b'}).Chunk("idat", pngtest::Compress({0, 7, 9})).Chunk("iend", {});
    Decoding d;
    d.Run(w.Bytes);
    EXPECT_EQ(d.Image.Row(0)[1], 9);

    Writer critical;
    // ZZZZ begins with an upper-case letter, which in PNG marks a critical chunk, so an unknown
    // one stops the load.
    critical.IHDR(2, 1, 8, 0).Chunk("ZZZZ", {}).Chunk("IDAT", pngtest::Compress({0, 7, 9})).IEND();
    EXPECT_EQ(MessageOf(critical.Bytes), L"Cannot load PNG image. Unexpected but critical chunk detected.");
}

TEST(PngCore, ImageDataSplitOverManyChunksDecodesTheSame)
{
    const std::vector<uint8_t> raw = Gray8Rows(9, 7, 1);
    const std::vector<uint8_t> z = pngtest::Compress(raw);
    Writer w;
    // Empty IDAT chunks lead off the data and follow each 3-byte piece, so zero-length input must
    // be accepted between pieces.
    w.IHDR(9, 7, 8, 0).Chunk("IDAT", {});
    for (size_t i = 0; i < z.size(); i += 3) {
        w.Chunk("IDAT", std::vector<uint8_t>(z.begin() + long(i), z.begin() + long(std::min(i + 3, z.size()))));
        w.Chunk("IDAT", {});
    }
    w.IEND();
    Decoding split, whole;
    split.Run(w.Bytes);
    whole.Run(SimplePng(9, 7, 8, 0, raw));
    EXPECT_EQ(split.Image.Bits, whole.Image.Bits);
    // Under Sub, pixel 1 is its stored 16 plus the decoded pixel 0, which is 0.
    EXPECT_EQ(whole.Image.Row(0)[1], uint8_t(0 + 16)); // Sub: the sum of the row's first two bytes
}

TEST(PngCore, Adam7PassesStartFromAZeroRowAndOtherInterlaceBytesReadAsPlain)
{
    // The 13 by 11 size leaves passes with partial last columns and rows.
    std::vector<std::vector<uint8_t>> image(11, std::vector<uint8_t>(13));
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x)
            image[y][x] = uint8_t(x * 19 + y * 7 + (x * y) % 5);
    Decoding d;
    d.Run(SimplePng(13, 11, 8, 0, Adam7Gray8(image), {}, 1));
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ(d.Image.Row(y)[x], image[y][x]) << x << "," << y;

    Decoding plain;
    // Interlace byte 2 is not Adam7's 1, and the data is decoded as plain rows.
    plain.Run(SimplePng(2, 1, 8, 0, {0, 3, 4}, {}, 2));
    EXPECT_TRUE(plain.Decoder.ImageProperties().Interlaced); // as the header says, though read as plain
    EXPECT_EQ(plain.Image.Row(0)[1], 4);
}

TEST(PngCore, TwoBitGreyBecomesFourBitIndexesOfSixteenGreys)
{
    Decoding d;
    // The 2-bit levels 0 to 3 are stored as 4-bit indexes 0, 5, 10 and 15 with a 16-grey palette;
    // entry 5 is 5 * 17 = 85.
    d.Run(SimplePng(4, 1, 2, 0, {0, 0x1B}));
    EXPECT_EQ(d.Image.Layout.BitsPerPixel, 4);
    ASSERT_EQ(d.Image.Layout.Palette.size(), 16u);
    EXPECT_EQ(d.Image.Layout.Palette[5].Red, 85);
    EXPECT_EQ(d.Image.Row(0)[0], 0x05);
    EXPECT_EQ(d.Image.Row(0)[1], 0xAF);
}

// Only RGBA keeps its alpha: grey with alpha becomes the opaque 8-bit grey
// bitmap (the alpha sample skipped), and a palette's tRNS is kept for the
// picture's users but not applied.
TEST(PngCore, GreyWithAlphaAndPaletteTransparencyLoadOpaque)
{
    Decoding ga;
    // The grey-alpha pixels (10, 200) and (20, 0) keep only their grey values; the alpha of 0
    // makes no pixel transparent.
    ga.Run(SimplePng(2, 1, 8, 4, {0, 10, 200, 20, 0}));
    ASSERT_EQ(ga.Image.Layout.BitsPerPixel, 8);
    EXPECT_EQ(ga.Image.Row(0)[0], 10);
    EXPECT_EQ(ga.Image.Row(0)[1], 20);
    ASSERT_EQ(ga.Image.Layout.Palette.size(), 256u);
    EXPECT_EQ(ga.Image.Layout.Palette[20], (TPaletteEntry{20, 20, 20, 0}));
    EXPECT_EQ(ga.Image.Layout.TransparentColor, PNGNoColor);

    Decoding ga16;
    ga16.Run(SimplePng(1, 1, 16, 4, {0, 0x12, 0x34, 0x00, 0x00}));
    ASSERT_EQ(ga16.Image.Layout.BitsPerPixel, 8);
    EXPECT_EQ(ga16.Image.Row(0)[0], 18); // 0x1234 * 255 div 65535

    const std::vector<uint8_t> plte{255, 0, 0, 0, 0, 255};
    Decoding pal;
    // The tRNS lists only entry 0 (128); entry 1, which it does not cover, reports 255.
    pal.Run(SimplePng(2, 1, 8, 3, {0, 0, 1}, {{"PLTE", plte}, {"tRNS", {128}}}));
    ASSERT_EQ(pal.Image.Layout.BitsPerPixel, 8);
    EXPECT_EQ(pal.Image.Row(0)[0], 0);
    EXPECT_EQ(pal.Image.Row(0)[1], 1);
    EXPECT_EQ(pal.Image.Layout.TransparentColor, PNGNoColor);
    EXPECT_EQ(pal.Decoder.Transparency()[0], 128);
    EXPECT_EQ(pal.Decoder.Transparency()[1], 255);
}

// A grey level from tRNS: grey images of up to 8 bits keep their format and
// are drawn without that level's colour, unless the gamma table shows
// another level in the same colour; then, as for 16-bit grey, the stored
// levels decide, in 32-bit pixels.  tRNS after the image data changes nothing.
TEST(PngCore, GreyLevelFromTRNSIsTheBitmapsTransparentColour)
{
    Decoding plain;
    // The key grey 7 gives a transparent colour of 0x070707. ToRGBA then gives alpha 0 to both
    // 7-pixels and 255 to the 8.
    plain.Run(SimplePng(3, 1, 8, 0, {0, 7, 8, 7}, {{"tRNS", {0, 7}}}));
    EXPECT_EQ(plain.Image.Layout.BitsPerPixel, 8);
    EXPECT_EQ(plain.Image.Layout.TransparentColor, 0x070707u);
    EXPECT_EQ(plain.Image.Row(0)[0], 7);
    EXPECT_EQ(pngsuite::ToRGBA(plain.Image.ToDecoded()),
              (std::vector<uint8_t>{7, 7, 7, 0, 8, 8, 8, 255, 7, 7, 7, 0}));

    // Two-bit levels stand on the 4-bit ramp: level 2 is index 10, grey 170.
    Decoding packed;
    // The 2-bit key 2 becomes index 10, grey 10 * 17 = 170 = 0xAA.
    packed.Run(SimplePng(4, 1, 2, 0, {0, 0x1B}, {{"tRNS", {0, 2}}}));
    EXPECT_EQ(packed.Image.Layout.BitsPerPixel, 4);
    EXPECT_EQ(packed.Image.Layout.TransparentColor, 0xAAAAAAu);

    // gAMA 45455 on the 2.2 display is near identity: levels 7 and 8 stay apart.
    std::vector<uint8_t> nearOne;
    pngtest::Put32(nearOne, 45455);
    Decoding gamma;
    // Near identity, levels 7 and 8 stay distinct, so the image keeps its 8 bits and its key.
    gamma.Run(SimplePng(3, 1, 8, 0, {0, 7, 8, 7}, {{"gAMA", nearOne}, {"tRNS", {0, 7}}}));
    EXPECT_EQ(gamma.Image.Layout.BitsPerPixel, 8);
    EXPECT_NE(gamma.Image.Layout.TransparentColor, PNGNoColor);

    // gAMA 1.0 on a 2.2 display shows levels 254 and 255 alike: level 255
    // alone is transparent.
    std::vector<uint8_t> one;
    pngtest::Put32(one, 100000);
    ASSERT_EQ(pngsuite::GammaTable(100000)[254], pngsuite::GammaTable(100000)[255]);
    Decoding merged;
    // In 32-bit pixels, bytes 0 to 3 are the 254-pixel and bytes 4 to 7 the 255-pixel. Only the
    // stored 255 gets alpha 0, though both show the same colour.
    merged.Run(SimplePng(2, 1, 8, 0, {0, 254, 255}, {{"gAMA", one}, {"tRNS", {0, 255}}}));
    ASSERT_EQ(merged.Image.Layout.BitsPerPixel, 32);
    EXPECT_EQ(merged.Image.Layout.TransparentColor, PNGNoColor);
    EXPECT_EQ(merged.Image.Row(0)[3], 255);
    EXPECT_EQ(merged.Image.Row(0)[7], 0);
    EXPECT_EQ(merged.Image.Row(0)[0], merged.Image.Row(0)[4]);

    Writer late;
    // Here tRNS follows IDAT, so the rows were decoded before the key could be known.
    late.IHDR(2, 1, 8, 0).Chunk("IDAT", pngtest::Compress({0, 0, 1})).Chunk("tRNS", {0, 0}).IEND();
    Decoding after;
    after.Run(late.Bytes);
    EXPECT_EQ(after.Image.Layout.BitsPerPixel, 8);
    EXPECT_EQ(after.Image.Layout.TransparentColor, PNGNoColor);
}

// Packed grey of 2 and 4 bits whose gamma merges the transparent level
// with its neighbours becomes 32-bit pixels through the expansion table:
// rows of every width (a part-filled last byte too), plain and interlaced.
TEST(PngCore, PackedGreyWithMergedKeyExpandsToColoursAndAlpha)
{
    std::mt19937 rng(12);
    static const int rs[7] = {0, 0, 4, 0, 2, 0, 1}, cs[7] = {0, 4, 0, 2, 0, 1, 0};
    static const int ri[7] = {8, 8, 8, 4, 4, 2, 2}, ci[7] = {8, 8, 4, 4, 2, 2, 1};
    // The row starts with filter byte 0, then values are packed high bits first, 8 / Bits per
    // byte, with a new byte begun at each multiple. Bits 2 with values 1, 2, 3 give 0x40 | 0x20 |
    // 0x0C = 0x6C.
    auto pack = [](const std::vector<int>& Values, int Bits) {
        std::vector<uint8_t> row{0}; // filter type None
        for (size_t i = 0; i < Values.size(); ++i) {
            if (i % size_t(8 / Bits) == 0)
                row.push_back(0);
            row.back() = uint8_t(row.back() | Values[i] << (8 - Bits * int(i % size_t(8 / Bits) + 1)));
        }
        return row;
    };
    // gAMA 0.01: an exponent of about 45 shows every level but the top as black.
    std::vector<uint8_t> gama;
    // 1000 in gAMA units is 0.01.
    pngtest::Put32(gama, 1000);
    const std::vector<uint8_t> table = pngsuite::GammaTable(1000);
    for (int bits : {2, 4})
        for (uint8_t interlace : {0, 1})
            for (int w : {1, 3, 5, 7, 9, 13}) {
                // Here high is the top level, and the tRNS below marks level 1 transparent.
                const int h = 9, levels = 1 << bits, high = levels - 1;
                std::vector<std::vector<int>> image(static_cast<size_t>(h), std::vector<int>(static_cast<size_t>(w)));
                for (auto& r : image)
                    for (auto& v : r)
                        v = int(rng() % unsigned(levels));
                std::vector<uint8_t> raw;
                // One pass of whole rows is used when plain, and the seven Adam7 passes,
                // unfiltered, when interlaced.
                for (int p = 0; p < (interlace ? 7 : 1); ++p) {
                    const int r0 = interlace ? rs[p] : 0, c0 = interlace ? cs[p] : 0;
                    const int rstep = interlace ? ri[p] : 1, cstep = interlace ? ci[p] : 1;
                    if (c0 >= w)
                        continue;
                    for (int y = r0; y < h; y += rstep) {
                        std::vector<int> values;
                        for (int x = c0; x < w; x += cstep)
                            values.push_back(image[size_t(y)][size_t(x)]);
                        const auto row = pack(values, bits);
                        raw.insert(raw.end(), row.begin(), row.end());
                    }
                }
                Decoding d;
                d.Run(SimplePng(uint32_t(w), uint32_t(h), uint8_t(bits), 0, raw, {{"gAMA", gama}, {"tRNS", {0, 1}}},
                                interlace));
                ASSERT_EQ(d.Image.Layout.BitsPerPixel, 32);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const int v = image[size_t(y)][size_t(x)];
                        // The expected grey is the level scaled to 0 to 255 and then looked up in
                        // the gamma table. With 2 bits, level 2 gives 2 * 255 / 3 = 170, looked up
                        // as table[170].
                        const uint8_t grey = table[size_t(v * 255 / high)];
                        const uint8_t* px = d.Image.Row(y) + x * 4;
                        ASSERT_EQ(std::vector<uint8_t>(px, px + 4),
                                  (std::vector<uint8_t>{grey, grey, grey, uint8_t(v == 1 ? 0 : 255)}))
                            << bits << " " << int(interlace) << " " << w << " " << x << "," << y;
                    }
            }
}

TEST(PngCore, ColourKeyFromTRNSComparesTheStoredSamples)
{
    // 16-bit grey: 0x1234 and 0x1235 show the same 8-bit grey, only the
    // first is transparent.
    Decoding d;
    // Stored as 16 bits, the key 0x1234 matches only the first pixel, which gets alpha 0. The
    // second (0x1235) keeps 255 in the same colour.
    d.Run(SimplePng(2, 1, 16, 0, {0, 0x12, 0x34, 0x12, 0x35}, {{"tRNS", {0x12, 0x34}}}));
    ASSERT_EQ(d.Image.Layout.BitsPerPixel, 32);
    EXPECT_EQ(d.Image.Row(0)[3], 0);
    EXPECT_EQ(d.Image.Row(0)[7], 255);
    EXPECT_EQ(d.Image.Row(0)[4], d.Image.Row(0)[0]);
    // The reported colour uses the key's high byte 0x12 in each channel.
    EXPECT_EQ(d.Decoder.TransparentColor(), 0x121212u);

    // A level outside the image's range keys nothing.
    Decoding none;
    // Level 16 does not fit in 4 bits, so the image stays 4-bit with no transparent colour.
    none.Run(SimplePng(2, 1, 4, 0, {0, 0x1F}, {{"tRNS", {0, 16}}}));
    EXPECT_EQ(none.Image.Layout.BitsPerPixel, 4);
    EXPECT_EQ(none.Decoder.TransparentColor(), PNGNoColor);
}

TEST(PngCore, PaletteIndexesPastThePaletteShowBlack)
{
    Decoding d;
    // The one-entry PLTE is padded to 256 entries with zeros, so index 200 is kept and shows
    // black.
    d.Run(SimplePng(2, 1, 8, 3, {0, 0, 200}, {{"PLTE", {10, 20, 30}}}));
    ASSERT_EQ(d.Image.Layout.Palette.size(), 256u);
    EXPECT_EQ(d.Image.Row(0)[1], 200);
    EXPECT_EQ(d.Image.Layout.Palette[200], (TPaletteEntry{0, 0, 0, 0}));
    EXPECT_EQ(d.Image.Layout.Palette[0], (TPaletteEntry{10, 20, 30, 0}));
}

TEST(PngCore, GammaAppliesToColoursAndASecondImageStartsAfresh)
{
    std::vector<uint8_t> gama;
    pngtest::Put32(gama, 100000);
    const std::vector<uint8_t> rgb = {0, 64, 128, 200};
    // A single decoder and manager load both images, and the second must equal a fresh decode (f),
    // so nothing from the 4-bit grey load may linger.
    TColorManager manager;
    TPNGDecoder decoder(manager);
    auto load = [&](const std::vector<uint8_t>& Bytes, pngtest::MemoryImage& Image) {
        TPNGMemorySource s(Bytes.data(), Bytes.size());
        decoder.Load(s, Image);
    };
    pngtest::MemoryImage first, second, fresh;
    // 0x3F holds the 4-bit levels 3 and 15, and level 3 is grey 3 * 17 = 51 before gamma.
    load(SimplePng(2, 1, 4, 0, {0, 0x3F}, {{"gAMA", gama}}), first);
    load(SimplePng(1, 1, 8, 2, rgb, {{"gAMA", gama}}), second);
    Decoding f;
    f.Run(SimplePng(1, 1, 8, 2, rgb, {{"gAMA", gama}}));
    const std::vector<uint8_t> table = pngsuite::GammaTable(100000);
    // Red and blue trade places, so byte 0 comes from blue (200) and byte 2 from red (64).
    EXPECT_EQ(second.Row(0)[0], table[200]);
    EXPECT_EQ(second.Row(0)[2], table[64]);
    EXPECT_EQ(std::memcmp(second.Row(0), f.Image.Row(0), 3), 0);
    EXPECT_EQ(first.Layout.Palette[3].Red, table[51]);
}

TEST(PngCore, DamagedOrIncompleteDataIsRefused)
{
    const std::wstring incomplete = L"Cannot load image. Image data in PNG file is incomplete.";
    const std::wstring invalid = L"Cannot load image. Invalid or unexpected PNG image format.";
    const std::wstring tooLarge = L"Cannot load image. Image in PNG file is too large.";
    const std::vector<uint8_t> raw = Gray8Rows(8, 8);
    // Forty bytes are four whole 9-byte rows plus four bytes of the fifth. With the Adler-32
    // removed, the stream stops mid-image.
    std::vector<uint8_t> shortData = pngtest::Compress(std::vector<uint8_t>(raw.begin(), raw.begin() + 40), 0);
    shortData.resize(shortData.size() - 4); // no Adler-32: the stream simply stops
    Writer hugeLength;
    hugeLength.IHDR(8, 8, 8, 0);
    // The length 0xFFFFFFF0 is beyond PNG's 2^31 - 1 limit for a chunk length, and is refused
    // before its data is read.
    hugeLength.Bytes.insert(hugeLength.Bytes.end(), {0xFF, 0xFF, 0xFF, 0xF0, 'I', 'D', 'A', 'T', 1, 2, 3});
    Writer shortIHDR;
    std::vector<uint8_t> ihdr12 = IHDRData(8, 8, 8, 0);
    // Dropping the last byte leaves 12 bytes, one short of the 13-byte IHDR.
    ihdr12.pop_back();
    shortIHDR.Chunk("IHDR", ihdr12);
    // This is a complete zlib stream that holds only 40 of the 72 row bytes.
    const std::vector<uint8_t> early = pngtest::Compress(std::vector<uint8_t>(raw.begin(), raw.begin() + 40));
    Writer twoRuns;
    // The second IDAT comes after teXt, so it forms a second run of image data.
    twoRuns.IHDR(8, 8, 8, 0).Chunk("IDAT", pngtest::Compress(raw)).Chunk("teXt", {'a', 0}).Chunk(
        "IDAT", pngtest::Compress(raw));
    twoRuns.IEND();
    Writer noData;
    noData.IHDR(8, 8, 8, 0).IEND();
    struct Case {
        const char* Name;
        std::vector<uint8_t> Data;
        std::wstring Message;
    };
    const std::vector<Case> cases = {
        {"data stops before the last row", [&] {
             Writer w;
             w.IHDR(8, 8, 8, 0).Chunk("IDAT", shortData).IEND();
             return w.Bytes;
         }(), incomplete},
        {"no image data", noData.Bytes, incomplete},
        {"chunk length past the format's limit", hugeLength.Bytes, invalid},
        {"IHDR shorter than its fields", shortIHDR.Bytes, invalid},
        {"width past the format's limit", SimplePng(0x80000000u, 1, 8, 0, raw), invalid},
        {"bitmap larger than the bound", SimplePng(0x7FFFFFFF, 0x7FFFFFFF, 8, 6, raw), tooLarge},
        {"size that the data cannot fill", SimplePng(8000, 8000, 8, 0, raw), incomplete},
        {"zlib stream ends before the last row", [&] {
             Writer w;
             w.IHDR(8, 8, 8, 0).Chunk("IDAT", early).IEND();
             return w.Bytes;
         }(), L"Cannot load image. Extra compressed data found in PNG file."},
        {"a second run of image data", twoRuns.Bytes, L"Cannot load image. Extra compressed data found in PNG file."},
        {"palette image without a palette", SimplePng(8, 8, 8, 3, raw), L"Cannot load image. Palette in PNG file is invalid."},
        {"compression method 1", [&] {
             std::vector<uint8_t> d = IHDRData(8, 8, 8, 0);
             // Offset 10 is the IHDR compression byte.
             d[10] = 1;
             Writer w;
             w.Chunk("IHDR", d).Chunk("IDAT", pngtest::Compress(raw)).IEND();
             return w.Bytes;
         }(), L"Cannot load image. The compression scheme is not supported for PNG files."},
        {"garbage instead of zlib data", [&] {
             Writer w;
             w.IHDR(8, 8, 8, 0).Chunk("IDAT", std::vector<uint8_t>(60, 0xEE)).IEND();
             return w.Bytes;
         }(), L"Cannot load image. Compression error found in PNG file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Decoding d;
        try {
            d.Run(c.Data);
            ADD_FAILURE() << "loaded";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        // Nothing was allocated for an image that cannot be right.
        if (c.Message == tooLarge || c.Message == invalid) {
            EXPECT_FALSE(d.Image.Prepared);
        }
    }
}

TEST(PngCore, ShortAncillaryChunksArePassedOver)
{
    const std::vector<uint8_t> raw = {0, 1, 2, 3};
    Decoding d;
    // gAMA needs 4 bytes, bKGD for RGB 6 and tRNS for RGB 6; the shorter chunks leave the gamma
    // off, the background at its 0xFFFFFF default and the image 24-bit.
    d.Run(SimplePng(1, 1, 8, 2, raw, {{"gAMA", {0, 1}}, {"bKGD", {0}}, {"tRNS", {0, 1, 0}}}));
    EXPECT_FALSE(d.Decoder.ImageProperties().Options.Contains(ioUseGamma));
    EXPECT_EQ(d.Decoder.BackgroundColor(), 0xFFFFFFu);
    EXPECT_EQ(d.Image.Layout.BitsPerPixel, 24);
    // The RGB pixel 1, 2, 3 is stored reversed, so byte 0 is 3.
    EXPECT_EQ(d.Image.Row(0)[0], 3);

    // Full-length ones take effect; a PLTE of an RGB image is only checked.
    Decoding full;
    // The 16-bit bKGD samples 10, 20 and 30 land as red in the low byte and blue in the third.
    full.Run(SimplePng(1, 1, 8, 2, raw, {{"PLTE", {1, 2, 3}}, {"bKGD", {0, 10, 0, 20, 0, 30}}}));
    EXPECT_EQ(full.Decoder.BackgroundColor(), 10u | 20u << 8 | 30u << 16);
    EXPECT_EQ(full.Image.Layout.BitsPerPixel, 24);
}

TEST(PngCore, ReadImagePropertiesStopsAtTheFirstGamma)
{
    std::vector<uint8_t> gama;
    pngtest::Put32(gama, 45455);
    // A 16-bit RGBA row of 3 pixels is 1 + 3 * 8 = 25 bytes, and there are two rows.
    const std::vector<uint8_t> png = SimplePng(3, 2, 16, 6, std::vector<uint8_t>(2 * 25), {{"gAMA", gama}});
    TColorManager m;
    TPNGDecoder d(m);
    TPNGMemorySource s(png.data(), png.size());
    ASSERT_TRUE(d.ReadImageProperties(s));
    const TImageProperties& p = d.ImageProperties();
    EXPECT_EQ(p.ColorScheme, csRGBA);
    EXPECT_EQ(p.BitsPerPixel, 64);
    EXPECT_TRUE(p.HasAlpha);
    EXPECT_FLOAT_EQ(p.FileGamma, 0.45455f);
    const uint8_t junk[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    TPNGMemorySource bad(junk, sizeof junk);
    // Nine bytes that are not a PNG make it return false rather than throw.
    EXPECT_FALSE(d.ReadImageProperties(bad));
}

TEST(PngCore, ImagesLargerThanOneInflateBlockDecodeExactly)
{
    // RGB rows of 901 bytes with every filter type in turn: rows straddle
    // the blocks that image data is inflated in.
    const int w = 300, h = 300;
    std::mt19937 rng(3);
    std::vector<std::vector<uint8_t>> rows(h, std::vector<uint8_t>(w * 3));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x)
            rows[y][x] = uint8_t(x / 3 + y * 2 + (x % 3) * 60 + int(rng() % 9));
    std::vector<uint8_t> raw, prev(w * 3, 0);
    for (int y = 0; y < h; ++y) {
        const auto f = FilterRow(uint8_t(y % 5), rows[y], prev, 3);
        raw.insert(raw.end(), f.begin(), f.end());
        prev = rows[y];
    }
    Decoding d;
    d.Run(SimplePng(w, h, 8, 2, raw));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(d.Image.Row(y)[x * 3 + c], rows[y][x * 3 + 2 - c]) << x << "," << y;

    std::vector<std::vector<uint8_t>> grey(500, std::vector<uint8_t>(700));
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 700; ++x)
            grey[y][x] = uint8_t(x * 3 + y * 5 + int(rng() % 4));
    Decoding interlaced;
    // The 700 by 500 interlaced image takes all seven passes across several inflate blocks.
    interlaced.Run(SimplePng(700, 500, 8, 0, Adam7Gray8(grey), {}, 1));
    for (int y = 0; y < 500; ++y)
        ASSERT_EQ(std::memcmp(interlaced.Image.Row(y), grey[y].data(), 700), 0) << y;
}

namespace {

// The memory bound holds for what is really allocated: the bitmap in its
// final format (a transparent colour widens 16-bit grey and RGB images to
// 32 bits) and the two rows of filtered data.
TEST(PngCore, TheMemoryBoundCountsTheFinalFormatAndTheRowBuffers)
{
    const std::vector<uint8_t> plte{255, 0, 0, 0, 0, 255};
    // Bpp is the stored bytes per pixel and sizes the raw data. Bound is the byte limit set on
    // both the decoder and the image, and Fits says whether the load should succeed.
    const struct {
        const char* Name;
        uint32_t W, H;
        uint8_t Depth, Type, Bpp;
        std::vector<std::pair<std::string, std::vector<uint8_t>>> Before;
        uint64_t Bound;
        bool Fits;
    } cases[] = {
        // 8-bit grey: 100 000 bytes of rows, keyed or not; 16-bit grey and
        // RGB 400 000 once keyed; palette images stay 8-bit whatever their tRNS.
        {"grey", 1000, 100, 8, 0, 1, {}, 200000, true},
        {"keyed grey", 1000, 100, 8, 0, 1, {{"tRNS", {0, 7}}}, 200000, true},
        {"keyed 16-bit grey", 1000, 100, 16, 0, 2, {{"tRNS", {0, 7}}}, 300000, false},
        {"keyed 16-bit RGB", 500, 100, 16, 2, 6, {{"tRNS", {0, 1, 0, 2, 0, 3}}}, 180000, false},
        {"palette with tRNS", 1000, 100, 8, 3, 1, {{"PLTE", plte}, {"tRNS", {128}}}, 200000, true},
        {"grey with alpha", 1000, 100, 8, 4, 2, {}, 200000, true},
        // RGBA: 4 000 bytes of pixels and 2 x 401 of row buffers.
        {"rows counted", 100, 10, 8, 6, 4, {}, 4500, false},
        {"rows fit", 100, 10, 8, 6, 4, {}, 4802, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Decoding d;
        // The decoder's own bound decides whether the load goes on. The image's MaxBytes makes any
        // allocation past the bound fail even if the decoder lets it through.
        d.Decoder.MaxImageBytes = c.Bound;
        d.Image.MaxBytes = c.Bound; // a request past the bound fails the test's own way
        // Each zero row is a filter byte plus W * Bpp data bytes.
        const std::vector<uint8_t> raw(size_t(c.W * c.Bpp + 1) * c.H, 0);
        try {
            d.Run(SimplePng(c.W, c.H, c.Depth, c.Type, raw, c.Before));
            EXPECT_TRUE(c.Fits) << "decoded " << d.Image.Layout.BitsPerPixel << " bits per pixel";
        } catch (const Exception& e) {
            EXPECT_FALSE(c.Fits);
            // A refusal must be one of the size messages, which all contain "large".
            EXPECT_NE(e.Message().find(L"large"), std::wstring::npos) << std::string(e.Message().begin(), e.Message().end());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

} // namespace
