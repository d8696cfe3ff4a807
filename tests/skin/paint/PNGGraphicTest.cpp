// TPNGGraphic on real DIB sections: the PNG suite through the picture
// class, its bitmap formats and palettes, failures that leave no half
// image, and the "png" picture format.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "skin/paint/kvPNG.h"
#include "tests/native/png/PngTestSupport.h"
#include "tests/support/LoadTestUtil.h"

namespace {

std::string Suite()
{
    // This yields an empty string when the suite directory is not found, and every test that needs
    // it asserts on that.
    return pngsuite::SuiteDir(KV_FIXTURES);
}

void LoadBytes(TGraphic* G, const std::vector<uint8_t>& Data)
{
    TMemoryStream s;
    // Empty data leaves the stream empty. The position is reset to 0 so the load reads from the
    // start.
    if (!Data.empty())
        s.WriteBuffer(Data.data(), int32_t(Data.size()));
    s.SetPosition(0);
    G->LoadFromStream(&s);
}

// The picture's pixels in the suite's terms, read through the bitmap's row
// view and colour table.
pngsuite::Decoded Pixels(TPNGGraphic& P)
{
    pngsuite::Decoded d;
    d.Width = P.Width();
    d.Height = P.Height();
    d.Bits = BitsPerPixel(P.PixelFormat());
    for (const RGBQUAD& q : P.ColorTable())
        d.Palette.push_back(uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue);
    const TBitmapRows rows = P.Rows();
    // The row length is rounded up to whole bytes: 3 pixels at 4 bits take (12 + 7) / 8 = 2 bytes.
    const size_t bytes = (size_t(d.Width) * d.Bits + 7) / 8;
    for (int y = 0; y < d.Height; ++y)
        d.Rows.emplace_back(rows.Row(y), rows.Row(y) + bytes);
    d.Keyed = P.Transparent();
    if (d.Keyed) {
        const TColor c = P.TransparentColor();
        // The TColor key is repacked as 0xRRGGBB, the same form as the palette.
        d.Key = uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    }
    return d;
}

} // namespace

TEST(PNGGraphic, SuiteImagesLoadWithTheirSizeFormatAndPixels)
{
    const std::string dir = Suite();
    ASSERT_FALSE(dir.empty()) << "PNG suite not found";
    for (const pngsuite::Entry& e : pngsuite::Entries(dir)) {
        SCOPED_TRACE(e.File);
        TOwned<TPNGGraphic> png(New<TPNGGraphic>());
        ASSERT_NO_THROW(LoadBytes(png.get(), pngsuite::ReadFile(dir + "/" + e.File)));
        EXPECT_EQ(png->Width(), e.Width);
        EXPECT_EQ(png->Height(), e.Height);
        const std::vector<uint8_t> reference = pngsuite::Expected(dir, e);
        EXPECT_EQ(BitsPerPixel(png->PixelFormat()), pngsuite::ReaderBits(e, reference));
        // FirstDifference returns an empty string when every pixel matches the reference.
        EXPECT_EQ(pngsuite::FirstDifference(pngsuite::ToRGBA(Pixels(*png)), pngsuite::ReaderPixels(e, reference),
                                            e.Width),
                  "");
    }
}

TEST(PNGGraphic, DamagedFilesRaiseAndLeaveThePictureEmpty)
{
    const std::string dir = Suite();
    ASSERT_FALSE(dir.empty());
    const std::vector<uint8_t> good = pngsuite::ReadFile(dir + "/primary/basn2c08.png");
    for (const auto& f : std::filesystem::directory_iterator(dir + "/corrupt")) {
        SCOPED_TRACE(f.path().string());
        TOwned<TPNGGraphic> png(New<TPNGGraphic>());
        // A good image is loaded first, so the later Empty check shows that a failed load drops
        // the earlier image too.
        LoadBytes(png.get(), good);
        ASSERT_FALSE(png->Empty());
        EXPECT_THROW(LoadBytes(png.get(), pngsuite::ReadFile(f.path().string())), Exception);
        EXPECT_TRUE(png->Empty());
    }
}

TEST(PNGGraphic, MessagesNameTheFormat)
{
    TOwned<TPNGGraphic> png(New<TPNGGraphic>());
    struct Case {
        std::vector<uint8_t> Data;
        const wchar_t* Message;
    };
    std::vector<uint8_t> badCrc = pngtest::SimplePng(1, 1, 8, 0, {0, 0});
    // The 8-byte signature, then the 8-byte length and type, then the 13 data bytes put IHDR's CRC
    // at byte 29.
    badCrc[8 + 8 + 13] ^= 1; // IHDR's CRC
    // The cases are: bytes without the PNG signature, a broken CRC, bit depth 3 for grey, and a
    // PLTE of 2 bytes, which is not a multiple of 3.
    const Case cases[] = {
        {{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}, L"Cannot load image. Invalid or unexpected PNG image format."},
        {badCrc, L"Cannot load image. CRC error found in PNG file."},
        {pngtest::SimplePng(1, 1, 3, 0, {0, 0}), L"Invalid color format in PNG file."},
        {pngtest::SimplePng(1, 1, 8, 2, {0, 1, 2, 3}, {{"PLTE", {1, 2}}}),
         L"Cannot load image. Palette in PNG file is invalid."},
    };
    // One picture object is reused for every case. Each load must raise EInvalidGraphic with the
    // exact message.
    for (const Case& c : cases) {
        try {
            LoadBytes(png.get(), c.Data);
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
}

TEST(PNGGraphic, PaletteImageGetsItsColourTable)
{
    // 2-bit palette of three colours: the table is spread to 16 entries and
    // the index past the palette shows black.
    TOwned<TPNGGraphic> png(New<TPNGGraphic>());
    // After filter byte 0, 0x1B holds the 2-bit indices 0, 1, 2 and 3. In the 4-bit table index i
    // becomes 5 * i, so the row reads 0x05 0xAF.
    LoadBytes(png.get(), pngtest::SimplePng(4, 1, 2, 3, {0, 0x1B}, {{"PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255}}}));
    ASSERT_EQ(png->PixelFormat(), pf4bit);
    const std::vector<RGBQUAD> table = png->ColorTable();
    ASSERT_EQ(table.size(), 16u);
    EXPECT_EQ(table[0].rgbRed, 255);
    EXPECT_EQ(table[5].rgbGreen, 255);
    EXPECT_EQ(table[10].rgbBlue, 255);
    EXPECT_EQ(table[15].rgbRed + table[15].rgbGreen + table[15].rgbBlue, 0);
    const TBitmapRows rows = png->Rows();
    EXPECT_EQ(rows.Row(0)[0], 0x05);
    EXPECT_EQ(rows.Row(0)[1], 0xAF);
}

// Only RGBA keeps alpha: a grey level from tRNS is the grey bitmap's
// transparent colour, drawn without it; grey with alpha and a palette with
// tRNS draw opaque (the palette's tRNS is kept, not applied).
TEST(PNGGraphic, TransparencyOfGreyAndPaletteImages)
{
    using loadtest::Px;
    using loadtest::Rgb;
    // The two expected pixels are checked after drawing the picture over a red canvas, so a
    // transparent pixel shows red.
    struct Case {
        const char* What;
        std::vector<uint8_t> Data;
        TPixelFormat Format;
        bool Transparent;
        Px First, Second; // drawn over red
    } cases[] = {
        {"4-bit grey, level 3 transparent", pngtest::SimplePng(2, 1, 4, 0, {0, 0x35}, {{"tRNS", {0, 3}}}), pf4bit,
         true, Rgb(255, 0, 0), Rgb(85, 85, 85)},
        {"grey with alpha", pngtest::SimplePng(2, 1, 8, 4, {0, 10, 0, 20, 255}), pf8bit, false, Rgb(10, 10, 10),
         Rgb(20, 20, 20)},
        {"palette with tRNS", pngtest::SimplePng(2, 1, 8, 3, {0, 0, 1}, {{"PLTE", {0, 0, 255, 0, 255, 0}}, {"tRNS", {0}}}),
         pf8bit, false, Rgb(0, 0, 255), Rgb(0, 255, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TOwned<TPNGGraphic> png(New<TPNGGraphic>());
        // In the first case, 0x35 holds the levels 3 and 5. Level 3 is keyed and shows red, and
        // level 5 scales to 5 * 17 = 85.
        LoadBytes(png.get(), c.Data);
        EXPECT_EQ(png->PixelFormat(), c.Format);
        EXPECT_EQ(png->Transparent(), c.Transparent);
        auto canvas = loadtest::Solid(2, 1, Rgb(255, 0, 0));
        canvas->Canvas()->Draw(0, 0, png.get());
        EXPECT_EQ(loadtest::PixelOf(canvas.get(), 0, 0), c.First);
        EXPECT_EQ(loadtest::PixelOf(canvas.get(), 1, 0), c.Second);
    }
    TOwned<TPNGGraphic> png(New<TPNGGraphic>());
    LoadBytes(png.get(), cases[0].Data);
    // The key level 3 scales to 3 * 17 = 51, which is 0x33 in each channel.
    EXPECT_EQ(png->TransparentColor(), TColor(0x333333));
    LoadBytes(png.get(), cases[2].Data);
    // The tRNS entry for index 0 is kept as 0, and index 1 without an entry reads 255.
    EXPECT_EQ(png->Transparency()[0], 0);
    EXPECT_EQ(png->Transparency()[1], 255);
}

TEST(PNGGraphic, RegisteredAsThePngPictureFormat)
{
    // Registered by the program itself: nobody asked for it here.
    EXPECT_EQ(TPicture::FindFileFormat(L"PNG"), GraphicClass<TPNGGraphic>());
    // The PNG entry, under its description, must appear in the filter list of registered formats.
    EXPECT_NE(GraphicFilter(nullptr).find(L"Portable network graphics (Korvex) (*.png)"), UnicodeString::npos);

    const std::string dir = Suite();
    ASSERT_FALSE(dir.empty());
    TPicture picture;
    picture.LoadFromFile(UnicodeString(dir.begin(), dir.end()) + L"/primary/basn6a08.png");
    auto* png = dynamic_cast<TPNGGraphic*>(picture.Graphic());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->PixelFormat(), pf32bit);

    // A copy keeps the class and the image properties.
    TPicture copy;
    copy.Assign(&picture);
    auto* copied = dynamic_cast<TPNGGraphic*>(copy.Graphic());
    ASSERT_NE(copied, nullptr);
    // Assign keeps the image properties as well as the class and the size.
    EXPECT_EQ(copied->ImageProperties().ColorScheme, csRGBA);
    EXPECT_EQ(copied->Width(), 32);

    // The format is registered again afterwards, so later tests still find it.
    UnregisterPNGFormat();
    EXPECT_EQ(TPicture::FindFileFormat(L"png"), nullptr);
    RegisterPNGFormat();
}

TEST(PNGGraphic, CanLoadKeepsTheStreamPosition)
{
    const std::vector<uint8_t> data = pngtest::SimplePng(1, 1, 8, 0, {0, 7});
    TMemoryStream s;
    s.WriteBuffer(data.data(), int32_t(data.size()));
    s.SetPosition(0);
    // Probing a valid stream returns true and puts the position back where it was.
    EXPECT_TRUE(TPNGGraphic::CanLoad(&s));
    EXPECT_EQ(s.Position(), 0);
    // With 8 bytes left, CanLoad returns false, and the position is left where it was.
    s.SetPosition(int64_t(data.size()) - 8); // exactly 8 bytes left
    EXPECT_FALSE(TPNGGraphic::CanLoad(&s));
    EXPECT_EQ(s.Position(), int64_t(data.size()) - 8);
    // With UseKVPng off, the class refuses even a valid stream. The flag is restored for the tests
    // that follow.
    UseKVPng = false;
    s.SetPosition(0);
    EXPECT_FALSE(TPNGGraphic::CanLoad(&s));
    UseKVPng = true;
}

TEST(PNGGraphic, LoadLeavesTheStreamAfterIENDAndReportsProgress)
{
    struct Recorder : TObject {
        int Starting = 0, Running = 0, Ending = 0;
        void OnProgress(TObject*, TProgressStage Stage, uint8_t, bool, const TRect&, const UnicodeString&)
        {
            (Stage == psStarting ? Starting : Stage == psRunning ? Running : Ending)++;
        }
    } rec;
    // Each row of a 2-pixel RGB image is 1 filter byte plus 6 data bytes, so 3 rows take 21 bytes.
    std::vector<uint8_t> data = pngtest::SimplePng(2, 3, 8, 2, std::vector<uint8_t>(3 * 7, 0));
    const size_t end = data.size();
    // The three bytes added after IEND must stay unread.
    data.insert(data.end(), {1, 2, 3});
    TOwned<TPNGGraphic> png(New<TPNGGraphic>());
    png->OnProgress = Bind(&rec, &Recorder::OnProgress);
    TMemoryStream s;
    s.WriteBuffer(data.data(), int32_t(data.size()));
    s.SetPosition(0);
    png->LoadFromStream(&s);
    EXPECT_EQ(s.Position(), int64_t(end));
    // psRunning is reported once per row of the 3-row image.
    EXPECT_EQ(rec.Running, 3); // one per row
    EXPECT_EQ(rec.Starting, 2);
    EXPECT_GE(rec.Ending, 2);
}
