/*
 * Binds the class library's bitmaps to the Windows-free kvPaint kernels. RowsOf turns a bitmap
 * into rows, BackOf turns a TCacheInfo into a kernel background and MaskTableOf finds a manager's
 * image table, and most routines here only convert their arguments and pass them on. The fast
 * accessors bind a bitmap only when it is at least 2 x 2 and of their own pixel format.
 * MasterBitmapOf is nil until it is installed, and every routine that needs the master image then
 * does nothing or falls back to no image.
 */
#include "skin/paint/sAlphaGraph.h"

#include <algorithm>

#include "classlib/controls/Controls.h"
#include "skin/base/sSkinTables.h"
#include "skin/paint/sGraphUtils.h"

// Installed by the skin store when the first one is made.
TMasterBitmapOf MasterBitmapOf = nullptr;

namespace {

// A 24- or 32-bit accessor binds only its own format.
template <class Fast>
bool AttachBitmap(Fast& F, TBitmap* Bmp, TPixelFormat Format)
{
    // A missing bitmap, or one under 2 x 2, returns false without raising, with FWidth 0 so the
    // accessor reads as unbound.
    if (!Bmp || Bmp->Width() < 2 || Bmp->Height() < 2) {
        F.FWidth = 0;
        return false;
    }
    F.FBitmap = Bmp;
    // FWidth is cleared before raising, so a caller that catches the error holds an accessor that
    // draws nothing.
    if (Bmp->PixelFormat() != Format) {
        F.FWidth = 0;
        RaiseFormatNotSupported();
    }
    return F.Attach(Bmp->Rows());
}

} // namespace

bool TkvFast24::Attach(TBitmap* Bmp)
{
    return AttachBitmap(*this, Bmp, pf24bit);
}

bool TkvFast32::Attach(TBitmap* Bmp)
{
    return AttachBitmap(*this, Bmp, pf32bit);
}

bool TkvFastSum::Attach(TBitmap* BmpSrc, TBitmap* BmpDst)
{
    // The row accessor is attached only when both bitmaps exist, and the bitmaps are stored only
    // after it succeeds.
    if (!BmpSrc || !BmpDst || !Attach(BmpSrc->Rows(), BmpDst->Rows()))
        return false;
    FBmpSrc = BmpSrc;
    FBmpDst = BmpDst;
    return true;
}

TBitmapRows RowsOf(TBitmap* Bmp)
{
    return Bmp && !Bmp->Empty() ? Bmp->Rows() : TBitmapRows{};
}

TkvBack BackOf(const TCacheInfo& CI)
{
    TkvBack back;
    // A background that is not ready gets empty rows, so no kernel reads a bitmap that is not
    // meant to be shown.
    back.Bmp = CI.Ready ? RowsOf(CI.Bmp) : TBitmapRows{};
    back.X = CI.X;
    back.Y = CI.Y;
    back.FillColor = CI.FillColor;
    back.Ready = CI.Ready;
    return back;
}

TsMaskArray* MaskTableOf(TObject* Manager)
{
    // A manager of another class has no table, and callers then draw nothing or skip the key.
    auto* tables = dynamic_cast<TsSkinTables*>(Manager);
    return tables ? &tables->ma : nullptr;
}

// ---------------------------------------------------------------------------
uint32_t SwapColor(TColor Color)
{
    return kvPaint::SwapColor(Color);
}

namespace {

// The origin of a skin image's corner (window hit-test codes).
TkvPoint CornerOrigin(const TsMaskData& Md, unsigned Corner)
{
    TkvPoint p{int(Md.R.left), int(Md.R.top)};
    // Right and bottom corners move by the picture size less the border width: left 10, width 30
    // and WR 6 give X = 34.
    if (Corner == HTTOPRIGHT || Corner == HTBOTTOMRIGHT)
        p.X += WidthOfImage(Md) - Md.WR;
    if (Corner == HTBOTTOMLEFT || Corner == HTBOTTOMRIGHT)
        p.Y += HeightOfImage(Md) - Md.WB;
    return p;
}

} // namespace

void FillTransPixels32(TBitmap* DstBmp, TBitmap* SrcBmp, const TRect& R, const TPoint& Offset, int MaskIndex,
                       TObject* SkinManager, unsigned Corner)
{
    // Index -1 gives the kernel no key bitmap, so it tests the destination pixels themselves.
    if (MaskIndex == -1) {
        kvPaint::FillTransPixels32(RowsOf(DstBmp), RowsOf(SrcBmp), KvRect(R), KvPoint(Offset), nullptr, {});
        return;
    }
    TsMaskArray* ma = MaskTableOf(SkinManager);
    // With no table, or an index outside it, nothing is drawn.
    if (!ma || MaskIndex < 0 || MaskIndex >= int(ma->size()))
        return;
    const TsMaskData& md = (*ma)[std::size_t(MaskIndex)];
    // The image's own bitmap comes first and the master image second; with neither, the key rows
    // are empty.
    TBitmap* image = md.Bmp ? md.Bmp : (MasterBitmapOf ? MasterBitmapOf(SkinManager) : nullptr);
    const TBitmapRows key = RowsOf(image);
    kvPaint::FillTransPixels32(RowsOf(DstBmp), RowsOf(SrcBmp), KvRect(R), KvPoint(Offset), &key,
                               CornerOrigin(md, Corner));
}

void BlendColorRect(TBitmap* Bmp, const TRect& R, uint8_t Percent, TColor Color)
{
    kvPaint::BlendColorRect(RowsOf(Bmp), KvRect(R), Percent, ColorToRGB(Color));
}

void FillRect32(TBitmap* Bmp, const TRect& R, TColor Color)
{
    TkvFast32 fast;
    // A missing or tiny bitmap is skipped quietly, while another pixel format raises from Attach.
    if (fast.Attach(Bmp))
        fast.FillRect(KvRect(R), SwapColor(Color));
}

void FillAlphaRect(TBitmap* Bmp, const TRect& R, uint8_t Value)
{
    kvPaint::FillAlphaRect(RowsOf(Bmp), KvRect(R), Value);
}

void WeightByAlpha(TBitmap* Bmp, const TRect& R)
{
    const TBitmapRows rows = RowsOf(Bmp);
    // The rectangle is clamped to the bitmap, so parts of R outside it are ignored.
    const int x0 = std::max(0, int(R.left)), x1 = std::min(rows.Width, int(R.right));
    const int y0 = std::max(0, int(R.top)), y1 = std::min(rows.Height, int(R.bottom));
    // Each colour byte becomes c * a / 255, rounded: c 200 and a 128 give 25727 / 255 = 100. Alpha
    // 255 keeps the byte and alpha 0 clears it.
    for (int y = y0; y < y1; ++y) {
        uint8_t* p = rows.Row(y) + 4 * x0;
        for (int x = x0; x < x1; ++x, p += 4)
            for (int k = 0; k < 3; ++k)
                p[k] = uint8_t((p[k] * p[3] + 127) / 255);
    }
}

void CopyMasterRect(const TRect& R1, const TRect& R2, TBitmap* Bmp, const TCacheInfo& CI, const TsMaskData& MaskData)
{
    // Without a manager or an installed lookup, nothing is copied.
    if (!MaskData.Manager || !MasterBitmapOf)
        return;
    const TBitmapRows master = RowsOf(MasterBitmapOf(MaskData.Manager));
    // The kernel is given the full height of the image rectangle.
    const int maskHeight = MaskData.R.Height();
    TkvBack back = BackOf(CI);
    bool update = true;
    if (!CI.Ready) {
        // Without a background a hole takes the fill colour, if one is given.
        update = CI.FillColor != kvKeyColor;
    } else if (back.Bmp.BytesPerPixel == 4 && CI.FillColor != kvKeyColor) {
        // A ready 32-bit background is set aside when a fill colour is given, so holes take that
        // colour.
        back = TkvBack{};
        back.FillColor = CI.FillColor;
    } else if (back.Bmp.BytesPerPixel != 3 && back.Bmp.BytesPerPixel != 4) {
        // A ready background whose depth is neither 24 nor 32 bits draws nothing.
        return;
    }
    kvPaint::CopyByMaskData(KvRect(R1), KvRect(R2), RowsOf(Bmp), master, back, update, maskHeight);
}
