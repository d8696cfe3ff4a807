// The alpha image list: image files kept with their bytes, 32-bit alpha
// through the system list and back, resampling, streaming from a form
// text, drawing frames of any list, and the built-in glyph list.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "skin/paint/kvAlphaImageList.h"
#include "skin/paint/sGlyphUtils.h"
#include "tests/skin/effects/EffectsTestUtil.h"

using namespace fxtest;

namespace {

// Background of every destination in these tests; a pixel still equal to it means nothing was
// drawn there.
const Px kBg = Rgb(0, 0, 200);

// Three 4 x 4 frames: red, green and blue, each with a transparent right column.
Px Frames(int x, int)
{
    // The last column of each frame is fully transparent, e.g. x = 7 ends frame 1.
    if (x % 4 == 3)
        return Rgb(0, 0, 0, 0);
    // The frame number picks the channel: x = 5 gives f = 1, so the pixel is Rgb(0, 255, 0, 128),
    // green at half alpha.
    const int f = x / 4;
    return Rgb(f == 0 ? 255 : 0, f == 1 ? 255 : 0, f == 2 ? 255 : 0, 128);
}

// Each test gets its own temporary directory, and image files are written into it.
struct ListFixture : ::testing::Test {
    TTempDir dir;
    std::wstring Write(const std::wstring& Name, const std::string& Bytes)
    {
        // Files are named inside the fixture's directory, so all tests in this fixture can reuse
        // the same names.
        const std::wstring path = dir.Path() + L"\\" + Name;
        loadtest::WriteBytes(path, Bytes);
        return path;
    }
    // Builds an empty alpha list of W x H: AfterConstruction runs before the size is set, and the
    // handle is requested last so the system list exists at that size before anything is loaded.
    std::unique_ptr<TsAlphaImageList> List(int W, int H)
    {
        auto list = std::make_unique<TsAlphaImageList>(nullptr);
        list->AfterConstruction();
        list->SetWidth(W);
        list->SetHeight(H);
        list->Handle();
        return list;
    }
};

// Each byte becomes two upper-case hex digits, e.g. bytes 0x89 0x0A give "890A". This is the form
// of a binary property inside braces in a form text.
std::string Hex(const std::string& Bytes)
{
    std::string hex;
    for (unsigned char c : Bytes) {
        // Three chars hold the two digits and snprintf's terminating zero.
        char b[3];
        std::snprintf(b, sizeof b, "%02X", c);
        hex += b;
    }
    return hex;
}

// A list of W x H read from a form text, one PNG item per entry of Items.
TComponent* ListFromText(int W, int H, const std::vector<std::string>& Items)
{
    // The form text declares the object, its Height and Width, and then an Items collection. Each
    // entry adds one "item ... end" block whose ImgData holds the item's bytes in hex.
    std::string text = "object L: TsAlphaImageList\r\n  Height = " + std::to_string(H) +
                       "\r\n  Width = " + std::to_string(W) + "\r\n  Items = <";
    for (const std::string& item : Items)
        text += "\r\n    item\r\n      ImgData = {" + Hex(item) + "}\r\n    end";
    text += ">\r\nend\r\n";
    // The class named in the text is registered before reading, so the reader can create it by
    // name.
    RegisterAlphaImageListClasses();
    TStringStream stream(text);
    // The caller owns the returned root component; the tests hold it in a unique_ptr.
    return ReadComponentResFromStream(&stream, nullptr);
}

// Little-endian: V = 40 writes 0x28 then 0x00.
void Put16(std::string& S, int V)
{
    S += char(V & 0xFF);
    S += char((V >> 8) & 0xFF);
}

// Low half first, so 22 writes 16 00 00 00.
void Put32(std::string& S, int V)
{
    Put16(S, V & 0xFFFF);
    Put16(S, (V >> 16) & 0xFFFF);
}

// A 32 x 32 ICO file of one image: the left half red, the right half
// transparent (by alpha at 32 bits, by the AND mask at 24).
std::string IcoBytes(int Bpp)
{
    // 32 pixels fill whole DWORDs at 24 and 32 bits and in the mask.
    const int n = 32, maskRow = 4;
    std::string dib;
    // A 40-byte bitmap info header opens the icon image.
    Put32(dib, 40);
    Put32(dib, n);
    // The height is doubled because an icon's bitmap height counts the colour rows and the AND
    // mask rows together.
    Put32(dib, n * 2);
    // One plane, then the bit count that was asked for.
    Put16(dib, 1);
    Put16(dib, Bpp);
    // Compression, image size, both resolutions and both colour counts are all zero.
    Put32(dib, 0);
    Put32(dib, 0);
    Put32(dib, 0);
    Put32(dib, 0);
    Put32(dib, 0);
    Put32(dib, 0);
    // Each pixel is written blue, green, red, and at 32 bits an alpha byte follows; the left 16
    // columns are red and opaque, the right 16 black with alpha 0.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const bool red = x < n / 2;
            dib += char(0);
            dib += char(0);
            dib += char(red ? 255 : 0);
            if (Bpp == 32)
                dib += char(red ? 255 : 0);
        }
    // Each mask row is 4 bytes for 32 pixels. Two zero bytes leave the left 16 pixels shown, and
    // two 0xFF bytes mask the right 16.
    for (int y = 0; y < n; ++y) {
        dib += std::string(2, char(0x00));
        dib += std::string(maskRow - 2, char(0xFF));
    }
    // The icon directory: reserved 0, type 1, one entry.
    std::string ico;
    Put16(ico, 0);
    Put16(ico, 1);
    Put16(ico, 1);
    // The entry gives width and height 32, colour count 0, reserved 0, one plane, the bit count,
    // and the size of the bitmap that follows.
    ico += char(n);
    ico += char(n);
    ico += char(0);
    ico += char(0);
    Put16(ico, 1);
    Put16(ico, Bpp);
    Put32(ico, int(dib.size()));
    // The bitmap starts at offset 22: 6 bytes of directory plus the 16-byte entry.
    Put32(ico, 22);
    return ico + dib;
}

} // namespace

// A PNG load keeps the file's exact bytes in the item together with its format and a 32-bit pixel
// format. GetBitmap32 then returns the frames with their own alpha.
TEST_F(ListFixture, PngFileKeepsItsBytesAndItsAlpha)
{
    const std::string bytes = loadtest::PngBytes(12, 4, Frames);
    auto list = List(12, 4);
    ASSERT_TRUE(list->TryLoadFromFile(Write(L"f.png", bytes)));
    ASSERT_EQ(list->Count(), 1);
    ASSERT_EQ(list->Items()->Count(), 1);
    TsImgListItem* item = list->Items()->GetItem(0);
    EXPECT_EQ(item->ImageFormat(), ifPNG);
    EXPECT_EQ(item->PixelFormat(), pf32bit);
    EXPECT_EQ(std::string(static_cast<const char*>(item->ImgData->Memory()), size_t(item->ImgData->Size())), bytes);

    TBitmap image;
    ASSERT_TRUE(list->GetBitmap32(0, &image));
    EXPECT_EQ(image.PixelFormat(), pf32bit);
    // (5, 2) lies in frame 1, which is green at alpha 128, and (3, 2) is frame 0's transparent
    // column.
    EXPECT_EQ(PixelOf(&image, 5, 2), Rgb(0, 255, 0, 128));
    EXPECT_EQ(PixelOf(&image, 3, 2).A, 0);

    // Without the kept bytes the system list still answers with the alpha.
    list->DoubleData = false;
    TBitmap fromSystem;
    ASSERT_TRUE(list->GetBitmap32(0, &fromSystem));
    EXPECT_EQ(PixelOf(&fromSystem, 5, 2).A, 128);
    EXPECT_EQ(PixelOf(&fromSystem, 3, 2).A, 0);
}

// An empty list refuses index 0 and -1. A cut-off PNG, a text file and a missing path are all
// refused and leave no image and no item behind. A null destination is refused too.
TEST_F(ListFixture, BadCallsAndFilesAreRefused)
{
    auto list = List(8, 8);
    TBitmap image;
    EXPECT_FALSE(list->GetBitmap32(0, &image));
    EXPECT_FALSE(list->GetBitmap32(-1, &image));
    // The first 40 bytes keep the PNG signature but cut the data short.
    const std::wstring truncated = Write(L"t.png", loadtest::PngBytes(8, 8, Frames).substr(0, 40));
    EXPECT_FALSE(list->TryLoadFromFile(truncated));
    EXPECT_FALSE(list->TryLoadFromFile(Write(L"x.txt", "plain text")));
    EXPECT_FALSE(list->TryLoadFromFile(dir.Path() + L"\\missing.png"));
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->Items()->Count(), 0) << "no item is kept for an image that was not added";
    EXPECT_FALSE(list->GetBitmap32(0, nullptr));
}

TEST_F(ListFixture, ImageFormatComesFromMagicAndExtension)
{
    // Ten bytes that open like IcoBytes' directory.
    const std::string ico("\0\0\1\0\1\0\0\0\0\0", 10);
    struct Case {
        const wchar_t* Name;
        std::string Bytes;
        bool Ok;
        TsImageFormat Format;
    } cases[] = {
        {L"a.png", loadtest::PngBytes(2, 2, Frames), true, ifPNG},
        {L"a.dat", loadtest::PngBytes(2, 2, Frames), true, ifPNG},
        {L"a.ico", ico, true, ifICO},
        {L"A.ICO", ico, true, ifICO},
        {L"a.bin", ico, false, ifPNG},
        {L"short.png", std::string("\x89PNG\r\n\x1a\n", 8), false, ifPNG},
        {L"empty.ico", std::string(), false, ifPNG},
    };
    for (const Case& c : cases) {
        // f starts at a defined value and is checked only when the call succeeds.
        TsImageFormat f = ifPNG;
        // The streamed pointer difference is the index of the failing case.
        EXPECT_EQ(GetImageFormat(Write(c.Name, c.Bytes), f), c.Ok) << &c - cases;
        if (c.Ok) {
            EXPECT_EQ(f, c.Format);
        }
    }
}

// A 32 x 32 picture, opaque red on the left and transparent on the right, goes into a 16 x 16
// list. After halving, the seam falls at column 8. Columns 2 and 14 sit far enough from it that
// the filter's blur does not reach them.
TEST_F(ListFixture, LargerPictureIsResampledToTheListSize)
{
    auto list = List(16, 16);
    ASSERT_TRUE(list->TryLoadFromFile(
        Write(L"big.png", loadtest::PngBytes(32, 32, [](int x, int) { return x < 16 ? Rgb(255, 0, 0) : Rgb(0, 0, 0, 0); }))));
    auto image = loadtest::Solid(16, 16, Rgb(0, 0, 0, 0), pf32bit);
    ASSERT_TRUE(list->GetBitmap32(0, image.get()));
    EXPECT_EQ(image->Width(), 16);
    EXPECT_TRUE(Near(PixelOf(image.get(), 2, 8), Rgb(255, 0, 0)));
    // The alpha bound leaves room for the filter's small loss on a plain area.
    EXPECT_GE(PixelOf(image.get(), 2, 8).A, 250);
    EXPECT_EQ(PixelOf(image.get(), 14, 8).A, 0);
}

TEST_F(ListFixture, PictureWithoutAlphaLosesItsBottomLeftColour)
{
    // A 24-bit picture: the bottom-left colour fills the left half; a
    // colour one step from it stays.
    const Px key = Rgb(9, 9, 9), step = Rgb(9, 9, 10), body = Rgb(200, 100, 0);
    // Columns 0 and 1 hold the key, so the bottom-left pixel (0, 3) is the key. (3, 0) is one blue
    // step away from it.
    const auto colour = [&](int x, int y) { return x < 2 ? key : x == 3 && y == 0 ? step : body; };
    auto list = List(4, 4);
    ASSERT_TRUE(list->TryLoadFromFile(Write(L"rgb.png", RgbPngBytes(4, 4, colour))));
    TBitmap image;
    ASSERT_TRUE(list->GetBitmap32(0, &image));
    EXPECT_EQ(image.PixelFormat(), pf32bit);
    auto dest = loadtest::Solid(8, 8, kBg);
    // Frame 0 of a one-frame list is drawn at (2, 2) onto kBg; the keyed columns must leave the
    // background untouched.
    DrawAlphaImgList(list.get(), dest.get(), 2, 2, 0, 0, clNone, 0, 1, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(PixelOf(&image, x, y).A, x < 2 ? 0 : 255);
            // The glyph on a coloured background: no box around it.
            if (x < 2)
                EXPECT_EQ(PixelOf(dest.get(), 2 + x, 2 + y), kBg);
            else
                EXPECT_TRUE(Near(PixelOf(dest.get(), 2 + x, 2 + y), colour(x, y)));
        }
}

// Of another size than the list, a 24-bit picture is keyed at its own size
// and resampled with that alpha: the bottom-left colour (here the bottom
// half) goes however the picture was scaled, a grey key too, which the
// filter's rounding would leave a step off at a fractional ratio.
TEST_F(ListFixture, PictureWithoutAlphaOfAnotherSizeLosesItsBottomLeftColourToo)
{
    // The key is black in one case and mid grey in the others; the body differs from both.
    const Px black = Rgb(0, 0, 0), grey = Rgb(128, 128, 128), body = Rgb(200, 100, 40);
    // The filter's weights sum a little under one: a plain area loses a
    // few steps, alpha included.
    const int filterLoss = 6;
    const struct {
        const char* Name;
        int W, H;
        Px Key;
    } cases[] = {
        {"shrunk by half", 32, 32, black},   {"shrunk to two thirds", 24, 24, grey},
        {"shrunk to four fifths", 20, 20, grey}, {"enlarged by a third", 12, 12, grey},
        {"a column", 1, 20, grey},           {"a column strip", 6, 20, grey},
    };
    // Every case is loaded into a 16 x 16 list with the body in the top half and the key in the
    // bottom half, so the bottom-left pixel is always the key.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto list = List(16, 16);
        const int h = c.H;
        ASSERT_TRUE(list->TryLoadFromFile(
            Write(L"rgb.png", RgbPngBytes(c.W, c.H, [&](int, int y) { return y < h / 2 ? body : c.Key; }))));
        TBitmap image;
        ASSERT_TRUE(list->GetBitmap32(0, &image));
        EXPECT_EQ(image.PixelFormat(), pf32bit);
        int opaqueKeys = 0, seeThroughBody = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const Px p = PixelOf(&image, x, y);
                // Rows whose filter reaches only the body, or only the key.
                if (y < 5)
                    seeThroughBody += p.A < 255 - filterLoss || !Near(p, body, filterLoss);
                else if (y > 10)
                    opaqueKeys += p.A != 0;
            }
        EXPECT_EQ(seeThroughBody, 0);
        EXPECT_EQ(opaqueKeys, 0);
    }
}

TEST_F(ListFixture, ItemsStreamFromAFormText)
{
    // One item with the three-frame strip, read from a 4 x 4 list's form text; (0, 0) is frame 0,
    // red at half alpha.
    std::unique_ptr<TComponent> root(ListFromText(4, 4, {loadtest::PngBytes(4, 4, Frames)}));
    auto* list = dynamic_cast<TsAlphaImageList*>(root.get());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 1);
    TBitmap image;
    ASSERT_TRUE(list->GetBitmap32(0, &image));
    EXPECT_EQ(PixelOf(&image, 0, 0), Rgb(255, 0, 0, 128));
}

TEST_F(ListFixture, AssignCopiesItemsAndImages)
{
    auto a = List(12, 4);
    ASSERT_TRUE(a->TryLoadFromFile(Write(L"f.png", loadtest::PngBytes(12, 4, Frames))));
    auto b = List(8, 8);
    // b is 8 x 8 before Assign, so the width of 12 and the one item can only come from a. (9, 0)
    // lies in frame 2, blue at half alpha.
    b->Assign(a.get());
    EXPECT_EQ(b->Width(), 12);
    EXPECT_EQ(b->Count(), 1);
    EXPECT_EQ(b->Items()->Count(), 1);
    TBitmap image;
    ASSERT_TRUE(b->GetBitmap32(0, &image));
    EXPECT_EQ(PixelOf(&image, 9, 0), Rgb(0, 0, 255, 128));
}

TEST_F(ListFixture, DrawAlphaImgListDrawsOneFrameWithBlendGreyAndMirror)
{
    auto list = List(12, 4);
    // An opaque strip of three 4 x 4 frames: red, green, blue.
    ASSERT_TRUE(list->TryLoadFromFile(Write(L"f.png", loadtest::PngBytes(12, 4, [](int x, int) {
        return Rgb(x < 4 ? 255 : 0, x >= 4 && x < 8 ? 255 : 0, x >= 8 ? 255 : 0);
    }))));
    auto dest = loadtest::Solid(20, 20, kBg);
    // State 5 of 3 frames: the last frame.
    const TSize size = DrawAlphaImgList(list.get(), dest.get(), 1, 1, 0, 0, clNone, 5, 3, false);
    // The returned size is one frame, not the whole strip.
    EXPECT_EQ(size.cx, 4);
    EXPECT_EQ(size.cy, 4);
    EXPECT_TRUE(Near(PixelOf(dest.get(), 2, 2), Rgb(0, 0, 255)));
    // The frame drawn at x = 1 covers columns 1 to 4, so column 5 keeps the background.
    EXPECT_EQ(PixelOf(dest.get(), 5, 2), kBg);

    auto blended = loadtest::Solid(20, 20, Rgb(0, 0, 0));
    // Blend 50 over black turns red 255 into about 128. The last argument set to true adds a
    // reflection below the 4-pixel frame, so row 5 is no longer black.
    DrawAlphaImgList(list.get(), blended.get(), 0, 0, 0, 50, clNone, 0, 3, true);
    const Px half = PixelOf(blended.get(), 1, 1);
    EXPECT_NEAR(half.R, 128, 3);
    EXPECT_NE(PixelOf(blended.get(), 1, 5), Rgb(0, 0, 0)) << "mirror below";

    auto grey = loadtest::Solid(20, 20, Rgb(0, 0, 0));
    // With clGray as the colour argument, the frame comes out with equal red, green and blue.
    DrawAlphaImgList(list.get(), grey.get(), 0, 0, 0, 0, clGray, 0, 3, false);
    const Px g = PixelOf(grey.get(), 1, 1);
    EXPECT_TRUE(g.R == g.G && g.G == g.B) << int(g.R) << " " << int(g.G) << " " << int(g.B);

    EXPECT_EQ(DrawAlphaImgList(list.get(), dest.get(), 0, 0, 0, 0, clNone, 0, 3, false).cx, 4);
    TBitmap empty;
    // An empty bitmap gets nothing drawn, and the reported width is 0.
    EXPECT_EQ(DrawAlphaImgList(list.get(), &empty, 0, 0, 0, 0, clNone, 0, 3, false).cx, 0);
}

TEST_F(ListFixture, DrawAlphaImgListDrawsOtherListsThroughTheirOwnDrawing)
{
    // A plain list holds one 8 x 4 bitmap, which the draw treats as two 4 x 4 frames: red, then
    // green.
    TImageList plain(nullptr);
    plain.SetWidth(8);
    plain.SetHeight(4);
    auto bmp = loadtest::MakeBitmap(8, 4, pf24bit, [](int x, int) { return x < 4 ? Rgb(255, 0, 0) : Rgb(0, 255, 0); });
    ASSERT_EQ(plain.Add(bmp.get(), nullptr), 0);
    auto dest = loadtest::Solid(10, 10, kBg);
    // State 1 of 2 is the green frame. Drawn at x = 2, it covers columns 2 to 5, so column 7 keeps
    // the background.
    DrawAlphaImgList(&plain, dest.get(), 2, 2, 0, 0, clNone, 1, 2, false);
    EXPECT_EQ(PixelOf(dest.get(), 3, 3), Rgb(0, 255, 0));
    EXPECT_EQ(PixelOf(dest.get(), 7, 3), kBg);

    auto onDC = loadtest::Solid(10, 10, kBg);
    // The device-context variant draws state 0, the red frame, at the origin.
    DrawAlphaImgListDC(&plain, onDC->Canvas()->Handle(), 0, 0, 0, 0, clNone, 0, 2, false);
    EXPECT_EQ(PixelOf(onDC.get(), 1, 1), Rgb(255, 0, 0));
}

// The shared glyph list holds kvGlyphsCount images of 48 x 16. Each must have some fully
// transparent and some opaque pixels, and must match its PNG resource.
TEST(GlyphList, HoldsTheFiveBuiltInPicturesWithTheirAlpha)
{
    TsAlphaImageList* list = kvResImgList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), kvGlyphsCount);
    EXPECT_EQ(list->Width(), 48);
    EXPECT_EQ(list->Height(), 16);
    for (int i = 0; i < list->Count(); ++i) {
        TBitmap image;
        ASSERT_TRUE(list->GetBitmap32(i, &image));
        int transparent = 0, opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 48; ++x) {
                const int a = PixelOf(&image, x, y).A;
                transparent += a == 0;
                opaque += a == 255;
            }
        EXPECT_GT(transparent, 0) << kvGlyphsResNames[i];
        EXPECT_GT(opaque, 0) << kvGlyphsResNames[i];
        // Image i is the picture of the i-th resource, alpha for alpha.
        TResourceStream res(::GetModuleHandleW(nullptr), kvGlyphsResNames[i]);
        TPNGGraphic png;
        png.LoadFromStream(&res);
        int differing = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 48; ++x) {
                const Px want = PixelOf(&png, x, y), got = PixelOf(&image, x, y);
                // Alpha must match everywhere, but colour is compared only where the resource
                // pixel is fully opaque.
                differing += want.A != got.A || (want.A == 255 && !Near(want, got));
            }
        EXPECT_EQ(differing, 0) << kvGlyphsResNames[i];
    }
    // After freeing, kvResImgList builds the list again; the last free leaves nothing allocated
    // for later tests.
    FreeResImgList();
    EXPECT_EQ(kvResImgList()->Count(), kvGlyphsCount) << "made again after being freed";
    FreeResImgList();
}

TEST_F(ListFixture, ListsLeakNoGdiObjects)
{
    const std::wstring file = Write(L"f.png", loadtest::PngBytes(12, 4, Frames));
    auto dest = loadtest::Solid(20, 20, kBg);
    // One round loads, draws blended and reflected, draws onto a device context, and reads back
    // from the system list.
    auto round = [&] {
        auto list = List(12, 4);
        list->TryLoadFromFile(file);
        DrawAlphaImgList(list.get(), dest.get(), 0, 0, 0, 30, clNone, 1, 3, true);
        DrawAlphaImgListDC(list.get(), dest->Canvas()->Handle(), 0, 0, 0, 0, clNone, 0, 3, false);
        list->DoubleData = false;
        TBitmap image;
        list->GetBitmap32(0, &image);
    };
    // A first round runs before counting, so one-time allocations do not count as growth over the
    // 50 rounds.
    round();
    const TResourceCount before = CountResources();
    for (int i = 0; i < 50; ++i)
        round();
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

TEST_F(ListFixture, ListDrawsItselfWithTheImagesAlpha)
{
    auto list = List(12, 4);
    ASSERT_TRUE(list->TryLoadFromFile(Write(L"f.png", loadtest::PngBytes(12, 4, Frames))));
    auto canvas = loadtest::Solid(20, 10, Rgb(0, 0, 0));
    // Draw puts the whole 12-pixel image at (2, 2), covering columns 2 to 13. Column 5 is image
    // column 3, which is transparent, and column 15 lies beyond the image.
    list->Draw(canvas->Canvas(), 2, 2, 0);
    EXPECT_NEAR(PixelOf(canvas.get(), 2, 2).R, 128, 3) << "half-transparent red over black";
    EXPECT_EQ(PixelOf(canvas.get(), 5, 2), Rgb(0, 0, 0)) << "a transparent column";
    EXPECT_EQ(PixelOf(canvas.get(), 15, 2), Rgb(0, 0, 0)) << "nothing beyond the image";
}

TEST_F(ListFixture, DamagedItemKeepsTheOtherImagesAtTheirIndexes)
{
    auto solid = [](Px C) { return loadtest::PngBytes(4, 4, [C](int, int) { return C; }); };
    // 45 bytes of a green PNG: too short to decode.
    const std::string damaged = solid(Rgb(0, 255, 0)).substr(0, 45);
    std::unique_ptr<TComponent> root(ListFromText(4, 4, {solid(Rgb(255, 0, 0)), damaged, solid(Rgb(0, 0, 255))}));
    auto* list = dynamic_cast<TsAlphaImageList*>(root.get());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 3) << "the damaged item holds its place";
    // Both reading paths are checked: kept bytes, then the system list. The middle item must read
    // as transparent while its neighbours keep their colours.
    for (bool kept : {true, false}) {
        list->DoubleData = kept;
        TBitmap first, blank, last;
        ASSERT_TRUE(list->GetBitmap32(0, &first));
        ASSERT_TRUE(list->GetBitmap32(1, &blank));
        ASSERT_TRUE(list->GetBitmap32(2, &last));
        EXPECT_EQ(PixelOf(&first, 1, 1), Rgb(255, 0, 0)) << kept;
        EXPECT_EQ(PixelOf(&blank, 1, 1).A, 0) << kept;
        EXPECT_EQ(PixelOf(&last, 1, 1), Rgb(0, 0, 255)) << kept;
    }
    // An image added by other means makes the list give alpha to its system
    // images: the damaged one's place stays transparent.
    list->DoubleData = true;
    auto opaque = loadtest::Solid(4, 4, Rgb(0, 255, 0));
    // The new image goes after the three streamed ones, at index 3, and comes back fully opaque.
    ASSERT_EQ(list->Add(opaque.get(), nullptr), 3);
    TBitmap blank, added;
    ASSERT_TRUE(list->GetBitmap32(1, &blank));
    EXPECT_EQ(PixelOf(&blank, 1, 1).A, 0);
    ASSERT_TRUE(list->GetBitmap32(3, &added));
    EXPECT_EQ(PixelOf(&added, 1, 1), Rgb(0, 255, 0, 255));
}

TEST_F(ListFixture, IcoFilesKeepTheirBytesAndDrawTransparent)
{
    // Both icon depths keep all their bytes and record their own pixel format. Drawn at the
    // origin, column 4 is red and column 28 stays background.
    for (int bpp : {32, 24}) {
        const std::string bytes = IcoBytes(bpp);
        auto list = List(32, 32);
        ASSERT_TRUE(list->TryLoadFromFile(Write(L"i.ico", bytes))) << bpp;
        ASSERT_EQ(list->Items()->Count(), 1);
        TsImgListItem* item = list->Items()->GetItem(0);
        EXPECT_EQ(item->ImageFormat(), ifICO);
        EXPECT_EQ(item->PixelFormat(), bpp == 32 ? pf32bit : pf24bit);
        EXPECT_EQ(item->ImgData->Size(), int64_t(bytes.size()));
        auto canvas = loadtest::Solid(40, 40, kBg);
        list->Draw(canvas->Canvas(), 0, 0, 0);
        EXPECT_EQ(PixelOf(canvas.get(), 4, 16), Rgb(255, 0, 0)) << bpp;
        EXPECT_EQ(PixelOf(canvas.get(), 28, 16), kBg) << bpp;
    }
    auto list = List(32, 32);
    // 30 bytes are the 22-byte directory plus 8 bytes of the bitmap header.
    EXPECT_FALSE(list->TryLoadFromFile(Write(L"bad.ico", IcoBytes(32).substr(0, 30)))) << "a cut-off icon";
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(ListFixture, AlphaListAssignedThroughTheGenericPathTakesTheItems)
{
    auto a = List(12, 4);
    ASSERT_TRUE(a->TryLoadFromFile(Write(L"f.png", loadtest::PngBytes(12, 4, Frames))));
    auto b = List(8, 8);
    // The qualified call skips b's own Assign and runs the base TPersistent version; the item
    // count shows the kept bytes still arrive by that route.
    static_cast<TPersistent*>(b.get())->TPersistent::Assign(a.get());
    EXPECT_EQ(b->Count(), 1);
    EXPECT_EQ(b->Items()->Count(), 1) << "the bytes travel, not only the system image";
}

// A 24-bit icon has no alpha: its mask says what shows, wherever its
// bottom-left pixel lies.
TEST_F(ListFixture, TwentyFourBitIconsTakeTheirTransparencyFromTheirMask)
{
    auto list = List(32, 32);
    ASSERT_TRUE(list->TryLoadFromFile(Write(L"i.ico", IcoBytes(24))));
    TBitmap image;
    ASSERT_TRUE(list->GetBitmap32(0, &image));
    // Row pixels are read in blue, green, red, alpha order, so [2] is red and [3] is alpha.
    const TBitmapRows rows = image.Rows();
    EXPECT_EQ(rows.Pixel(4, 16)[3], 255) << "the red half shows";
    EXPECT_EQ(rows.Pixel(4, 16)[2], 255);
    EXPECT_EQ(rows.Pixel(28, 16)[3], 0) << "the masked half is transparent";

    auto canvas = loadtest::Solid(40, 40, kBg);
    DrawAlphaImgList(list.get(), canvas.get(), 0, 0, 0, 0, clNone, 0, 1, false);
    EXPECT_TRUE(Near(PixelOf(canvas.get(), 4, 16), Rgb(255, 0, 0)));
    // Drawing follows the mask too: the masked half leaves the background.
    EXPECT_EQ(PixelOf(canvas.get(), 28, 16), kBg);
}

TEST_F(ListFixture, ClearRemovesTheKeptItemsToo)
{
    for (bool kept : {true, false}) {
        auto list = List(12, 4);
        list->DoubleData = kept;
        ASSERT_TRUE(list->TryLoadFromFile(Write(L"f.png", loadtest::PngBytes(12, 4, Frames))));
        ASSERT_EQ(list->Count(), 1);
        // Clear is called through the base image-list class. The kept items must empty whether or
        // not DoubleData is on.
        static_cast<TCustomImageList*>(list.get())->Clear();
        EXPECT_EQ(list->Count(), 0) << kept;
        EXPECT_EQ(list->Items()->Count(), 0) << kept;
    }
}
