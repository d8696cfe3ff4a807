// The resampler on bitmaps, button layout, text metrics, picture loading,
// the focus frame, and the unit's start-up and shut-down.
#include "skin/paint/sGraphUtils.h"

#include <tuple>
#include <utility>

#include "classlib/graphics/Jpeg.h"
#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/SysUtils.h"

// Callers test this pointer before using layered windows; it is nullptr until the start-up object
// binds it and goes back to nullptr at shut-down.
TUpdateLayeredWindow kvUpdateLayeredWindow = nullptr;

namespace {

// Non-null only when this unit loaded the library itself; the handle is kept so the bound entry
// point stays valid.
HMODULE User32Lib = nullptr;

// Binds the layered-window entry point at start-up; gives it back at the end.
struct TUnitLife {
    TUnitLife()
    {
        // When the pointer is already set, nothing is loaded, so User32Lib stays nullptr and
        // shut-down leaves the pointer alone.
        if (!kvUpdateLayeredWindow) {
            User32Lib = ::LoadLibraryW(L"user32.dll");
            // If the export is absent, the pointer stays nullptr but the library handle is still
            // kept until shut-down.
            if (User32Lib)
                kvUpdateLayeredWindow =
                    reinterpret_cast<TUpdateLayeredWindow>(::GetProcAddress(User32Lib, "UpdateLayeredWindow"));
        }
    }
    ~TUnitLife()
    {
        if (User32Lib) {
            // The pointer is cleared before the library is freed, so it never refers into a freed
            // module.
            kvUpdateLayeredWindow = nullptr;
            ::FreeLibrary(User32Lib);
            User32Lib = nullptr;
        }
    }
} UnitLife;

} // namespace

// ---------------------------------------------------------------------------
void Stretch(TBitmap* Src, TBitmap* Dst, int Width, int Height, TFilterType Filter, int Param)
{
    if (!Src || !Dst)
        return;
    // At least 2 x 2 pixels are required; null bitmaps, by contrast, are ignored without an error.
    if (Src->Empty() || Src->Width() < 2 || Src->Height() < 2)
        throw Exception(L"Source bitmap is too small");
    // Equal sizes are simply copied with no filtering and no format change; when Dst is Src
    // nothing happens at all.
    if (Src->Width() == Width && Src->Height() == Height) {
        if (Dst != Src)
            Dst->Assign(Src);
        return;
    }
    // Src is converted in place, so any format other than 32-bit leaves it 24-bit, and the target
    // gets the same format so both have equal bytes per pixel.
    const TPixelFormat format = Src->PixelFormat() == pf32bit ? pf32bit : pf24bit;
    Src->SetPixelFormat(format);
    // Resampling a bitmap into itself goes through a second one.
    TOwned<TBitmap> own;
    TBitmap* target = Dst;
    if (Dst == Src) {
        own.reset(New<TBitmap>());
        target = own.get();
    }
    target->SetPixelFormat(format);
    target->SetHandleType(bmDIB);
    // Negative sizes clamp to 0, and an empty target skips the kernel.
    target->SetSize(std::max(Width, 0), std::max(Height, 0));
    if (!target->Empty())
        kvPaint::StretchRows(Src->Rows(), target->Rows(), Filter);
    if (own)
        Dst->Assign(own.get());
}

namespace {

// Glyph and caption along the layout's axis: client extent C, glyph and
// text extents G and T, then the margin and spacing the rules settle on.
struct TLayoutAxis {
    int C, G, T, Margin, Spacing;

    void Settle(TAlignment Alignment)
    {
        // Both automatic, with C=100, G=16, T=40: Margin=(100-56)/3=14 and Spacing=14, giving
        // three equal gaps.
        if (Margin == -1 && Spacing < 0) {
            Margin = (C - (G + T)) / 3;
            Spacing = Margin;
        } else if (Margin == -1) {
            // With Spacing 4 and centred alignment, Margin is (100-60+1)/2=20; any other alignment
            // gets a margin of 2.
            Margin = Alignment == taCenter ? (C - (G + Spacing + T) + 1) / 2 : 2;
        } else if (Spacing < 0) {
            // With Margin 14, Spacing=(100-14-16-40)/2=15.
            Spacing = (C - Margin - G - T) / 2;
        }
    }
    // Glyph left of the text (or right of it when Mirrored); positions of both.
    std::pair<int, int> Across(TAlignment Alignment, bool Mirrored) const
    {
        // The first item and the second along the axis.
        const int first = Mirrored ? T : G, second = Mirrored ? G : T;
        int a;
        // Centring ignores Margin. Right-justified with C=100, G=16, T=40, Spacing 4, Margin 2:
        // a=38 and b=58, so the text ends at 98.
        if (Alignment == taLeftJustify)
            a = Margin;
        else if (Alignment == taRightJustify)
            a = C - Margin - second - Spacing - first;
        else
            a = (C - T - Spacing - G) / 2;
        const int b = a + first + Spacing;
        // The result is always ordered as (glyph, text).
        return Mirrored ? std::pair{b, a} : std::pair{a, b};
    }
};

} // namespace

void CalcButtonLayout(const TRect& Client, const TPoint& GlyphSize, const TSize& TextSize, TButtonLayout Layout,
                      TAlignment Alignment, int Margin, int Spacing, TPoint& GlyphPos, TRect& TextBounds,
                      int BiDiFlags)
{
    // Right-to-left reading swaps only the left and right layouts.
    if ((BiDiFlags & DT_RIGHT) && (Layout == blGlyphLeft || Layout == blGlyphRight))
        Layout = Layout == blGlyphLeft ? blGlyphRight : blGlyphLeft;
    const bool across = Layout == blGlyphLeft || Layout == blGlyphRight;
    const int cw = Client.Width(), ch = Client.Height();
    // Setting this before Settle also cancels automatic spacing, since 0 is not negative.
    if (TextSize.cx == 0 || GlyphSize.x == 0)
        Spacing = 0;
    TLayoutAxis axis{across ? cw : ch, int(across ? GlyphSize.x : GlyphSize.y), int(across ? TextSize.cx : TextSize.cy),
                     Margin, Spacing};
    axis.Settle(Alignment);
    // Centred across the axis, placed along it.
    TPoint glyph, text;
    if (across) {
        // The +1 rounds halves up: a height of 21 with a 16-pixel glyph gives 3.
        glyph.y = (ch - GlyphSize.y + 1) / 2;
        text.y = (ch - TextSize.cy + 1) / 2;
        std::tie(glyph.x, text.x) = axis.Across(Alignment, Layout == blGlyphRight);
    } else {
        glyph.x = (cw - GlyphSize.x + 1) / 2;
        text.x = (cw - TextSize.cx + 1) / 2;
        // Vertical layouts ignore Margin and Alignment. With ch=60, G=16, T=14, Spacing 4, gap is
        // 13: top gives glyph 13 and text 33; bottom gives glyph 31 and text 13.
        const int gap = (axis.C - axis.G - axis.Spacing - axis.T) / 2;
        glyph.y = Layout == blGlyphTop ? gap : (axis.C - axis.G) - gap;
        text.y = Layout == blGlyphTop ? glyph.y + axis.G + axis.Spacing : glyph.y - axis.Spacing - axis.T;
    }
    GlyphPos = TPoint(glyph.x + Client.left, glyph.y + Client.top);
    TextBounds = Bounds(Client.left + text.x, Client.top + text.y, TextSize.cx, TextSize.cy);
}

int GetFontHeight(HFONT Font)
{
    ScreenDC dc;
    SelectedObject sel(dc, Font);
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(dc, &tm);
    // Height is read from the screen context with Font selected, plus 6 pixels.
    return tm.tmHeight + 6;
}

TSize GetStringSize(HFONT Font, const UnicodeString& Text)
{
    ScreenDC dc;
    SelectedObject sel(dc, Font);
    SIZE size = {};
    // On failure a zero size is returned rather than an error.
    if (!::GetTextExtentPoint32W(dc, Text.c_str(), int(Text.size()), &size))
        return TSize();
    return TSize(size);
}

void LoadJpegOrBmp(TPicture* Image, const UnicodeString& FileName, bool Gray)
{
    if (!Image)
        return;
    // A missing file clears the picture; extensions other than JPG, JPEG and BMP leave it
    // unchanged.
    if (!FileExists(FileName)) {
        Image->Assign(nullptr);
        return;
    }
    // Upper-casing makes the extension test case-insensitive.
    const UnicodeString ext = UpperCase(ExtractFileExt(FileName));
    if (ext == L".JPG" || ext == L".JPEG") {
        TOwned<TJPEGImage> jpeg(New<TJPEGImage>());
        jpeg->LoadFromFile(FileName);
        jpeg->SetGrayscale(Gray);
        Image->Assign(jpeg.get());
    } else if (ext == L".BMP") {
        Image->LoadFromFile(FileName);
        // Forced to 24-bit before the optional grey conversion.
        Image->Bitmap()->SetPixelFormat(pf24bit);
        if (Gray)
            GrayScale(Image->Bitmap());
    }
}

void FocusRect(TCanvas* Canvas, const TRect& R)
{
    if (!Canvas)
        return;
    // Black goes on every third pixel, with white one pixel up and left of each. A width of 10
    // gives offsets 0, 3, 6 and 9, and R.bottom and R.right themselves are drawn on.
    for (int i = 0; i <= R.Width() / 3; ++i) {
        const int x = R.left + 3 * i;
        Canvas->SetPixels(x, R.top, clBlack);
        Canvas->SetPixels(x, R.bottom, clBlack);
        Canvas->SetPixels(x - 1, R.top - 1, clWhite);
        Canvas->SetPixels(x - 1, R.bottom - 1, clWhite);
    }
    for (int i = 0; i <= R.Height() / 3; ++i) {
        const int y = R.top + 3 * i;
        Canvas->SetPixels(R.left, y, clBlack);
        Canvas->SetPixels(R.right, y, clBlack);
        Canvas->SetPixels(R.left - 1, y - 1, clWhite);
        Canvas->SetPixels(R.right - 1, y - 1, clWhite);
    }
}
