/*
 * Collects GDI helpers for the skin painter: colour wrappers, rectangle and border fills on device
 * contexts, and per-pixel bitmap operations that hand row views to kvPaint. It also holds
 * nine-piece template painting and the drawing of glyph strips with a transparent key colour.
 * Template painting builds a TTemplate from the rectangles and draws the corners, then the sides,
 * then optionally the centre. Glyph strips pick a frame from the button state with GlyphFrame and
 * take their transparent colour from a bottom pixel of the bitmap.
 */
#include "skin/paint/sGraphUtils.h"

#include <commctrl.h>

#include <algorithm>

#include "classlib/controls/Controls.h"
#include "classlib/controls/ImgList.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/kvntUtils.h"

// ---------------------------------------------------------------------------
// Colours.

bool kvLayered()
{
    // Layered windows count as available exactly when kvUpdateLayeredWindow was resolved.
    return kvUpdateLayeredWindow != nullptr;
}

TsColor ColorToSColor(TColor Color)
{
    return TsColor{.C = Color};
}

TsColor AverageColor(TsColor C1, TsColor C2)
{
    return TsColor{.C = AverageColor(C1.C, C2.C)};
}

TColor ChangeHue(int Delta, TColor Color)
{
    return ChangeHueRGB(Delta, ColorToRGB(Color));
}

// ---------------------------------------------------------------------------
// Device contexts.

void FillDC(HDC DC, const TRect& R, TColor Color)
{
    // SavedDC restores the DC's state when the function returns.
    SavedDC saved(DC);
    GdiObject<HBRUSH> brush(::CreateSolidBrush(COLORREF(ColorToRGB(Color))));
    ::FillRect(DC, &R, brush.Get());
}

void FillDCBorder(HDC DC, const TRect& R, int WL, int WT, int WR, int WB, TColor Color)
{
    SavedDC saved(DC);
    GdiObject<HBRUSH> brush(::CreateSolidBrush(COLORREF(ColorToRGB(Color))));
    // The top strip spans the full width, and the left and right strips start below it, so no
    // pixel is filled twice. With R = 0,0,10,10 and all widths 1: top 0..10 x 0..1, left 0..1 x
    // 1..10, bottom 1..10 x 9..10, right 9..10 x 1..9.
    const TRect strips[] = {
        {R.left, R.top, R.right, R.top + WT},
        {R.left, R.top + WT, R.left + WL, R.bottom},
        {R.left + WL, R.bottom - WB, R.right, R.bottom},
        {R.right - WR, R.top + WT, R.right, R.bottom - WB},
    };
    for (const TRect& s : strips)
        ::FillRect(DC, &s, brush.Get());
}

void BitBltBorder(HDC DestDC, int X, int Y, int Width, int Height, HDC SrcDC, int XSrc, int YSrc, int BorderWidth)
{
    const int b = BorderWidth;
    // Each row is x, y, w, h relative to both origins, and the four strips do not overlap. With b
    // = 2 and 10 x 8: left 0,0,2,8; top 2,0,8,2; right 8,2,2,6; bottom 2,6,6,2.
    const int strips[4][4] = {
        {0, 0, b, Height},
        {b, 0, Width - b, b},
        {Width - b, b, b, Height - b},
        {b, Height - b, Width - 2 * b, b},
    };
    for (const auto& s : strips)
        ::BitBlt(DestDC, X + s[0], Y + s[1], s[2], s[3], SrcDC, XSrc + s[0], YSrc + s[1], SRCCOPY);
}

void DrawRectangleOnDC(HDC DC, TRect& R, TColor ColorTop, TColor ColorBottom, int& Width)
{
    GdiObject<HPEN> top(::CreatePen(PS_SOLID, 1, COLORREF(ColorToRGB(ColorTop))));
    GdiObject<HPEN> bottom(::CreatePen(PS_SOLID, 1, COLORREF(ColorToRGB(ColorBottom))));
    // Restored before the pens go, so neither is selected when deleted.
    SavedDC saved(DC);
    ::SelectObject(DC, ::GetStockObject(NULL_BRUSH));
    // The right and bottom edges are drawn inside R, so R shrinks by one before the loop and grows
    // back after it.
    --R.right;
    --R.bottom;
    // Each ring uses up one unit of Width and shrinks R by one on every side. On return, R is the
    // innermost rectangle, and a positive Width has dropped to 0.
    while (Width > 0) {
        --Width;
        ::SelectObject(DC, top.Get());
        const POINT t[3] = {{R.left, R.bottom}, {R.left, R.top}, {R.right, R.top}};
        ::Polyline(DC, t, 3);
        ::SelectObject(DC, bottom.Get());
        // The bottom line runs to left - 1 because GDI lines leave out their end point, so the
        // pixel at left, bottom still gets drawn.
        const POINT b[3] = {{R.right, R.top}, {R.right, R.bottom}, {R.left - 1, R.bottom}};
        ::Polyline(DC, b, 3);
        ::InflateRect(&R, -1, -1);
    }
    ++R.right;
    ++R.bottom;
}

// ---------------------------------------------------------------------------
// Whole bitmaps.

void GrayScale(TBitmap* Bmp)
{
    // The bitmap's pixels are passed to kvPaint as a row view.
    kvPaint::GrayScale(RowsOf(Bmp));
}

void GrayScaleTrans(TBitmap* Bmp, TsColor TransColor)
{
    kvPaint::GrayScaleTrans(RowsOf(Bmp), TransColor.C);
}

void CopyChannel32(TBitmap* Dst, TBitmap* Src, int Channel)
{
    kvPaint::CopyChannel32(RowsOf(Dst), RowsOf(Src), Channel);
}

void CopyChannel(TBitmap* Bmp32, TBitmap* Bmp8, int Channel, bool From32To8)
{
    kvPaint::CopyChannel(RowsOf(Bmp32), RowsOf(Bmp8), Channel, From32To8);
}

void CopyImage(TBitmap* Bmp, TCustomImageList* ImageList, int Index)
{
    if (!Bmp || !ImageList)
        return;
    // The bitmap takes the list's image size, and a zero size leaves nothing to draw.
    Bmp->SetSize(ImageList->Width(), ImageList->Height());
    if (Bmp->Empty())
        return;
    // A list without a background colour fills with kvKeyColor.
    const TColor bk = ImageList->BkColor() == clNone ? kvKeyColor : ImageList->BkColor();
    FillDC(Bmp->Canvas()->Handle(), TRect(0, 0, Bmp->Width(), Bmp->Height()), bk);
    // An index outside the list leaves only the background.
    if (Index >= 0 && Index < ImageList->Count())
        ::ImageList_DrawEx(ImageList->Handle(), Index, Bmp->Canvas()->Handle(), 0, 0, 0, 0, CLR_NONE, CLR_DEFAULT,
                           ILD_TRANSPARENT);
}

// ---------------------------------------------------------------------------
// Nine-piece templates.

namespace {

// dL, dT, dR and dB are the border thicknesses, each the corner size capped by the border size. MW
// and MH are the size of the source's middle part.
struct TTemplate {
    HDC Dst, Src;
    TRect D, S, C;   // destination, source, corner sizes
    int dL, dT, dR, dB, MW, MH;

    // Zero or negative sizes are skipped, so thin templates with empty pieces paint nothing there.
    void Copy(int X, int Y, int W, int H, int SX, int SY) const
    {
        if (W > 0 && H > 0)
            ::BitBlt(Dst, X, Y, W, H, Src, SX, SY, SRCCOPY);
    }
    void StretchCopy(int X, int Y, int W, int H, int SX, int SY, int SW, int SH) const
    {
        if (W > 0 && H > 0 && SW > 0 && SH > 0)
            ::StretchBlt(Dst, X, Y, W, H, Src, SX, SY, SW, SH, SRCCOPY);
    }
    // Cells of CW x CH from (SX, SY) over the area, cut at its right and bottom.
    void Tile(int X, int Y, int W, int H, int SX, int SY, int CW, int CH) const
    {
        if (CW <= 0 || CH <= 0)
            return;
        // Cells at the right and bottom are cut short: W 10 with CW 4 copies widths 4, 4 and 2.
        for (int y = Y; y < Y + H; y += CH)
            for (int x = X; x < X + W; x += CW)
                Copy(x, y, std::min(CW, X + W - x), std::min(CH, Y + H - y), SX, SY);
    }
    void Side(int Mode, int X, int Y, int W, int H, int SX, int SY, int CW, int CH) const
    {
        // Mode 0 tiles and mode 1 stretches; any other mode leaves the side unpainted.
        if (Mode == 0)
            Tile(X, Y, W, H, SX, SY, CW, CH);
        else if (Mode == 1)
            StretchCopy(X, Y, W, H, SX, SY, CW, CH);
    }
    void Corners() const;
    void Sides(const TRect& Modes) const;
    void Centre(bool Stretched) const;
};

void TTemplate::Corners() const
{
    // Each corner is an L: the full corner width along the edge, the border
    // thickness down (or up) the side.
    Copy(D.left, D.top, C.left, dT, S.left, S.top);
    // The second leg of the L is drawn only when the corner is taller than the border.
    if (dT != C.top)
        Copy(D.left, D.top + dT, dL, C.top - dT, S.left, S.top + dT);
    Copy(D.left, D.bottom - dB, C.left, dB, S.left, S.bottom - dB);
    if (dB != C.bottom)
        Copy(D.left, D.bottom - C.bottom, dL, C.bottom - dB, S.left, S.bottom - C.bottom);
    Copy(D.right - C.right, D.top, C.right, dT, S.right - C.right, S.top);
    if (dT != C.top)
        Copy(D.right - dR, D.top + dT, dR, C.top - dT, S.right - dR, S.top + dT);
    Copy(D.right - C.right, D.bottom - dB, C.right, dB, S.right - C.right, S.bottom - dB);
    if (dB != C.bottom)
        Copy(D.right - dR, D.bottom - C.bottom, dR, C.bottom - dB, S.right - dR, S.bottom - C.bottom);
}

void TTemplate::Sides(const TRect& Modes) const
{
    // Sides span the distance between the corners and are filled from a source length of MH or MW.
    const int midH = D.Height() - C.top - C.bottom, midW = D.Width() - C.left - C.right;
    Side(Modes.left, D.left, D.top + C.top, dL, midH, S.left, S.top + C.top, dL, MH);
    Side(Modes.right, D.right - dR, D.top + C.top, dR, midH, S.right - dR, S.top + C.top, dR, MH);
    Side(Modes.top, D.left + C.left, D.top, midW, dT, S.left + C.left, S.top, MW, dT);
    Side(Modes.bottom, D.left + C.left, D.bottom - dB, midW, dB, S.left + C.left, S.bottom - dB, MW, dB);
}

void TTemplate::Centre(bool Stretched) const
{
    const int x = D.left + C.left, y = D.top + C.top;
    const int w = D.Width() - C.left - C.right, h = D.Height() - C.top - C.bottom;
    if (Stretched)
        StretchCopy(x, y, w, h, S.left + C.left, S.top + C.top, MW, MH);
    else
        Tile(x, y, w, h, S.left + C.left, S.top + C.top, MW, MH);
}

} // namespace

void PaintControlByTemplate(TBitmap* DstBmp, TBitmap* SrcBmp, const TRect& DstRect, const TRect& SrcRect,
                            const TRect& CornerRect, const TRect& BorderRect, const TRect& SideModes,
                            bool StretchCenter, bool DrawCenter)
{
    if (!DstBmp || !SrcBmp || DstBmp->Empty() || SrcBmp->Empty())
        return;
    // With corner 6 and border 2, dL is 2; with SrcRect 30 wide and corners 6 and 6, MW is 18.
    TTemplate t{DstBmp->Canvas()->Handle(), SrcBmp->Canvas()->Handle(), DstRect, SrcRect, CornerRect,
                int(std::min(CornerRect.left, BorderRect.left)), int(std::min(CornerRect.top, BorderRect.top)),
                int(std::min(CornerRect.right, BorderRect.right)), int(std::min(CornerRect.bottom, BorderRect.bottom)),
                SrcRect.Width() - int(CornerRect.left + CornerRect.right),
                SrcRect.Height() - int(CornerRect.top + CornerRect.bottom)};
    ::SetStretchBltMode(t.Dst, BLACKONWHITE);
    t.Corners();
    t.Sides(SideModes);
    if (DrawCenter)
        t.Centre(StretchCenter);
}

// ---------------------------------------------------------------------------
// Glyph strips.

namespace {

// The bottom pixel of column X, as a colour.
TColor BottomPixel(TBitmap* Bmp, int X)
{
    const TBitmapRows rows = RowsOf(Bmp);
    // Empty or palette bitmaps, or a column outside the bitmap, give kvKeyColor.
    if (rows.Empty() || rows.BytesPerPixel < 3 || X < 0 || X >= rows.Width)
        return kvKeyColor;
    const uint8_t* p = rows.Pixel(X, rows.Height - 1);
    // Pixel bytes are stored blue, green, red.
    return MakeColor(p[2], p[1], p[0]);
}

int GlyphFrame(TBitmap* Glyph, int NumGlyphs, bool Enabled, int State, bool Down)
{
    // The old order applies when kvOldGlyphsOrder is set or the glyph has 4-bit pixels.
    const bool oldOrder = kvOldGlyphsOrder || Glyph->PixelFormat() == pf4bit;
    // Disabled and normal states use frame 0.
    if (!Enabled || State == 0)
        return 0;
    if (State == 1)
        return oldOrder ? 0 : 1;
    if (State == 2) {
        // Pressed uses frame 2, or 3 when Down, if the strip has that frame; otherwise it uses
        // frame 1, or 0 in the old order or for a single frame. With NumGlyphs 3 and Down: 3 is
        // not above 3, so frame 1 is used.
        const int pressed = Down ? 3 : 2;
        if (NumGlyphs > pressed)
            return pressed;
        return oldOrder ? 0 : std::min(NumGlyphs - 1, 1);
    }
    return 0;
}

void DrawSingleGlyph(TBitmap* Copy, TBitmap* DstBmp, const TRect& R, bool Enabled,
                     TsDisabledGlyphKind DisabledGlyphKind, int State, int Blend)
{
    // A single glyph keys on its bottom-left pixel.
    const TsColor trans{.C = BottomPixel(Copy, 0)};
    const double k = Blend / 100.0;
    if (Enabled) {
        // An enabled glyph is copied straight unless it is in the normal state with Blend of at
        // least 1.
        if (State != 0 || Blend < 1)
            CopyTransBitmaps(DstBmp, Copy, R.left, R.top, trans);
        else
            BlendTransRectangle(DstBmp, R.left, R.top, Copy, TRect(0, 0, R.Width(), R.Height()), k, trans);
        return;
    }
    // Greying keeps the key colour, so the glyph stays cut out.
    if (DisabledGlyphKind.Contains(dgGrayed))
        GrayScaleTrans(Copy, trans);
    if (DisabledGlyphKind.Contains(dgBlended))
        BlendTransRectangle(DstBmp, R.left, R.top, Copy, TRect(0, 0, Copy->Width() - 1, Copy->Height() - 1), 0.5,
                            trans);
    else
        CopyTransBitmaps(DstBmp, Copy, R.left, R.top, trans);
}

} // namespace

void DrawGlyphEx(TBitmap* Glyph, TBitmap* DstBmp, const TRect& R, int NumGlyphs, bool Enabled,
                 TsDisabledGlyphKind DisabledGlyphKind, int State, int Blend, bool Down, bool Reflected)
{
    if (!Glyph || Glyph->Empty() || !DstBmp || DstBmp->Empty())
        return;
    // The work copy leaves the caller's glyph unchanged and gives 24-bit pixels for the key and
    // blend routines.
    TOwned<TBitmap> copy(New<TBitmap>());
    copy->Assign(Glyph);
    copy->SetPixelFormat(pf24bit);
    if (NumGlyphs <= 1) {
        DrawSingleGlyph(copy.get(), DstBmp, R, Enabled, DisabledGlyphKind, State, Blend);
        return;
    }
    // A 64-pixel strip of 4 glyphs has frames 16 wide, so frame 2 gives the rectangle 32, 0, 47, h
    // - 1.
    const int fw = copy->Width() / NumGlyphs, h = copy->Height();
    const int f = GlyphFrame(Glyph, NumGlyphs, Enabled, State, Down);
    const TRect frame(f * fw, 0, (f + 1) * fw - 1, h - 1);
    // A disabled glyph in the normal state with Blend is blended from frame 0, since GlyphFrame
    // returns 0 when disabled.
    if (!Enabled && State == 0 && Blend > 0) {
        BlendTransRectangle(DstBmp, R.left, R.top, copy.get(), frame, Blend / 100.0,
                            TsColor{.C = BottomPixel(copy.get(), f * fw)});
        return;
    }
    // The key is the bottom pixel of the chosen frame's left column.
    const TColor trans = BottomPixel(copy.get(), Enabled ? f * fw : 0);
    CopyTransRectA(DstBmp, copy.get(), R.left, R.top, frame, trans, MakeCacheInfo(DstBmp, 0, 0));
}
