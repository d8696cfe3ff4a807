// The skin-mask renderer on bitmaps: nine-piece borders, glyphs and masked
// copies out of skin images.  Geometry and pixel loops are the kernels of
// sAlphaGraph_Pieces and sAlphaGraph_Masks.
#include <algorithm>

#include "classlib/graphics/GdiHandles.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sAlphaGraph_Masks.h"
#include "skin/paint/sAlphaGraph_Pieces.h"
#include "skin/paint/sGraphUtils.h"

using kvPaint::TPiece;

// With no own bitmap, the result is nil when there is no manager or no lookup installed.
TBitmap* ImageBitmapOf(const TsMaskData& MaskData)
{
    if (MaskData.Bmp)
        return MaskData.Bmp;
    return MaskData.Manager && MasterBitmapOf ? MasterBitmapOf(MaskData.Manager) : nullptr;
}

// PictureHeight comes from HeightOfImage, not from the height of R.
kvPaint::TNineImage NineImageOf(const TsMaskData& MaskData)
{
    kvPaint::TNineImage i;
    i.R = KvRect(MaskData.R);
    i.ImageCount = MaskData.ImageCount;
    i.PictureHeight = HeightOfImage(MaskData);
    i.WL = MaskData.WL;
    i.WT = MaskData.WT;
    i.WR = MaskData.WR;
    i.WB = MaskData.WB;
    return i;
}

// The frame is clamped to [0, ImageCount - 1]: State 2 with 2 frames gives 1, and ImageCount 0
// gives min(State, -1), which the max lifts to 0.
int FrameOf(const TsMaskData& MaskData, int State)
{
    return std::max(0, std::min(State, MaskData.ImageCount - 1));
}

namespace {

TRect WinRect(const TkvRect& R)
{
    return TRect(R.Left, R.Top, R.Right, R.Bottom);
}

// CopyTransRect takes inclusive rectangles: (0, 0, 4, 4) becomes (0, 0, 3, 3).
TRect Inclusive(const TkvRect& R)
{
    return TRect(R.Left, R.Top, R.Right - 1, R.Bottom - 1);
}

// Pieces of an image with a mask: every piece mixed through the mask; only
// corners see the background.  The rows are taken once: narrow side pieces
// make hundreds of copies per border.
class TMaskedSink : public kvPaint::TPieceSink {
public:
    // The rows are taken once at construction, so the bitmaps must keep their storage while the
    // sink is in use.
    TBitmapRows Dst, Src;
    // Empty is the background given to pieces other than the corners.
    TkvBack Back, Empty;
    int MaskHeight;
    bool UpdateCorners;
    TMaskedSink(TBitmap* D, TBitmap* S, const TCacheInfo& C, const TsMaskData& M, bool U)
        : Dst(RowsOf(D)), Src(RowsOf(S)), Back(BackOf(C)), Empty(BackOf(EmptyCI)), MaskHeight(M.R.Height()),
          UpdateCorners(U)
    {
    }
    void Copy(TPiece Piece, const TkvRect& D, const TkvRect& S, bool) override
    {
        const bool corner = kvPaint::IsCorner(Piece);
        // Only corners get the real background, and only corners update their key pixels, and only
        // when UpdateCorners is set.
        kvPaint::CopyByMaskData(D, S, Dst, Src, corner ? Back : Empty, corner && UpdateCorners, MaskHeight);
    }
    bool Tile(TPiece, const TkvRect& Area, TkvPoint Origin, int W, int H) override
    {
        // The mask lies half the image rectangle's height below the piece, and the kernel's false
        // is passed back when the area or the piece falls outside the bitmaps.
        return kvPaint::TileByMask(Dst, Area, Src, Origin.X, Origin.Y, W, H, MaskHeight / 2);
    }
};

// Pieces of a key-colour image: corners let the background through their
// key pixels, sides and centre are opaque block copies.
class TKeyedSink : public kvPaint::TPieceSink {
public:
    TBitmap* Dst;
    TBitmap* Src;
    const TCacheInfo& CI;
    bool UpdateCorners;
    // The device contexts are taken once from the canvases and serve every blit of the plan.
    HDC DstDC, SrcDC;
    TKeyedSink(TBitmap* D, TBitmap* S, const TCacheInfo& C, bool U)
        : Dst(D), Src(S), CI(C), UpdateCorners(U), DstDC(D->Canvas()->Handle()), SrcDC(S->Canvas()->Handle())
    {
    }
    void Copy(TPiece Piece, const TkvRect& D, const TkvRect& S, bool Stretch) override
    {
        // Corners go through the fuchsia key copy with CI. Sides and centre are stretched from S's
        // size when asked, else copied at D's size, so S's own size is not used.
        if (kvPaint::IsCorner(Piece))
            CopyTransRect(Dst, Src, D.Left, D.Top, Inclusive(S), sFuchsia.C, CI, UpdateCorners);
        else if (Stretch)
            ::StretchBlt(DstDC, D.Left, D.Top, D.Width(), D.Height(), SrcDC, S.Left, S.Top, S.Width(), S.Height(),
                         SRCCOPY);
        else
            ::BitBlt(DstDC, D.Left, D.Top, D.Width(), D.Height(), SrcDC, S.Left, S.Top, SRCCOPY);
    }
};

// Pieces of a master-image border drawn in thirds: every piece through
// CopyMasterRect (the centre without background).
class TMasterSink : public kvPaint::TPieceSink {
public:
    TBitmap* Dst;
    const TCacheInfo& CI;
    const TsMaskData& MaskData;
    TMasterSink(TBitmap* D, const TCacheInfo& C, const TsMaskData& M) : Dst(D), CI(C), MaskData(M) {}
    void Copy(TPiece Piece, const TkvRect& D, const TkvRect& S, bool) override
    {
        // The centre is drawn against EmptyCI, so only border pieces see the cached background.
        CopyMasterRect(WinRect(D), WinRect(S), Dst, Piece == TPiece::Center ? EmptyCI : CI, MaskData);
    }
};

void SetHalftone(TBitmap* Bmp)
{
    // The brush origin is reset after HALFTONE is chosen, as that stretch mode requires.
    HDC dc = Bmp->Canvas()->Handle();
    ::SetStretchBltMode(dc, HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
}

// Passes every piece on, listing the corner copies on the way.
class TCornerList : public kvPaint::TPieceSink {
public:
    kvPaint::TPieceSink& Inner;
    std::vector<TsCornerCopy>* Corners;
    TBitmap* Src;
    TCornerList(kvPaint::TPieceSink& I, std::vector<TsCornerCopy>* C, TBitmap* S) : Inner(I), Corners(C), Src(S) {}
    void Copy(TPiece Piece, const TkvRect& D, const TkvRect& S, bool Stretch) override
    {
        // Corners are listed only when a list is given, and every piece is passed on to the inner
        // sink either way.
        if (Corners && kvPaint::IsCorner(Piece))
            Corners->push_back({D, S, Src});
        Inner.Copy(Piece, D, S, Stretch);
    }
    bool Tile(TPiece Piece, const TkvRect& Area, TkvPoint Origin, int W, int H) override
    {
        return Inner.Tile(Piece, Area, Origin, W, H);
    }
};

void PlanImage(TBitmap* Bmp, TBitmap* Src, const TRect& R, const kvPaint::TNineImage& Image,
               const kvPaint::TNineOptions& Options, const TCacheInfo& CI, const TsMaskData& MaskData,
               bool UpdateCorners, std::vector<TsCornerCopy>* Corners = nullptr)
{
    // A masked image mixes through its mask. A key-colour image uses block copies, with halftone
    // stretching set up only when something stretches.
    if (MaskData.MaskType != 0) {
        TMaskedSink sink(Bmp, Src, CI, MaskData, UpdateCorners);
        TCornerList list(sink, Corners, Src);
        kvPaint::PlanNinePieces(KvRect(R), Image, Options, list);
        return;
    }
    if (Options.StretchSides || Options.StretchCenter)
        SetHalftone(Bmp);
    TKeyedSink sink(Bmp, Src, CI, UpdateCorners);
    TCornerList list(sink, Corners, Src);
    kvPaint::PlanNinePieces(KvRect(R), Image, Options, list);
}

} // namespace

namespace {

void DrawBorder(TBitmap* Bmp, const TRect& R, bool Filling, const TCacheInfo& CI, const TsMaskData& MaskData,
                int State, bool UpdateCorners, std::vector<TsCornerCopy>* Corners)
{
    // DrawMode bit 2 hides state 0. A rectangle under 2 x 2, no manager, no frames or an empty
    // target also draws nothing.
    if ((State == 0 && (MaskData.DrawMode & 2)) || R.Width() < 2 || R.Height() < 2 || !MaskData.Manager ||
        MaskData.ImageCount <= 0 || !Bmp || Bmp->Empty())
        return;
    TBitmap* src = ImageBitmapOf(MaskData);
    if (!src || src->Empty())
        return;
    // Only key-colour images stretch, and then sides and centre both do. The centre is drawn only
    // when Filling and DrawMode bit 4 is set.
    const bool keyed = MaskData.MaskType == 0, stretch = keyed && (MaskData.DrawMode & 1);
    const kvPaint::TNineOptions options{FrameOf(MaskData, State), stretch, stretch,
                                        Filling && (MaskData.DrawMode & 4)};
    PlanImage(Bmp, src, R, NineImageOf(MaskData), options, CI, MaskData, UpdateCorners, Corners);
}

} // namespace

void DrawSkinRect(TBitmap* Bmp, const TRect& R, bool Filling, const TCacheInfo& CI, const TsMaskData& MaskData,
                  int State, bool UpdateCorners, TObject* /*SkinManager*/)
{
    // No corner list is made.
    DrawBorder(Bmp, R, Filling, CI, MaskData, State, UpdateCorners, nullptr);
}

void DrawSkinRectCorners(TBitmap* Bmp, const TRect& R, bool Filling, const TsMaskData& MaskData, int State,
                         std::vector<TsCornerCopy>& Corners)
{
    // Key pixels stay: a masked copy leaves them without a background, a
    // key-colour copy skips them over one that is ready.
    TCacheInfo ci = EmptyCI;
    ci.Ready = MaskData.MaskType == 0;
    // UpdateCorners is off, so corner key pixels are left for RepairCorner to fill later.
    DrawBorder(Bmp, R, Filling, ci, MaskData, State, false, &Corners);
}

void DrawSmallSkinRect(TBitmap* Bmp, const TRect& R, bool Filling, const TCacheInfo& CI, const TsMaskData& MaskData,
                       int State)
{
    // Images of the master bitmap only, and only those with a picture part.
    if (MaskData.Bmp || !MaskData.Manager || R.Width() <= 1 || R.Height() <= 1 || MaskData.ImageCount <= 0 ||
        MaskData.MaskType < 0 || !Bmp || Bmp->Empty())
        return;
    TBitmap* src = ImageBitmapOf(MaskData);
    if (!src || src->Empty())
        return;
    // The border is a third of a frame each way; its own widths are not used.
    kvPaint::TNineImage image = NineImageOf(MaskData);
    // ImageCount above 0 and MaskType 0 or more keep the divisors nonzero. Width 90 with 3 frames
    // gives WL = WR = 10, and height 60 with MaskType 1 gives WT = WB = 60 / 6 = 10.
    image.WL = image.WR = MaskData.R.Width() / (MaskData.ImageCount * 3);
    image.WT = image.WB = MaskData.R.Height() / (3 * (MaskData.MaskType + 1));
    // Only sides may stretch here; the centre never does.
    const bool stretch = MaskData.MaskType == 0 && (MaskData.DrawMode & 1);
    const kvPaint::TNineOptions options{FrameOf(MaskData, State), stretch, false,
                                        Filling && (MaskData.DrawMode & 4)};
    // Masked images go piece by piece through CopyMasterRect. Key-colour images use the keyed sink
    // with corners always updated.
    if (MaskData.MaskType != 0) {
        TMasterSink sink(Bmp, CI, MaskData);
        kvPaint::PlanNinePieces(KvRect(R), image, options, sink);
        return;
    }
    if (stretch)
        SetHalftone(Bmp);
    TKeyedSink sink(Bmp, src, CI, true);
    kvPaint::PlanNinePieces(KvRect(R), image, options, sink);
}

void CopyMasterRectA(const TRect& R1, const TRect& R2, TBitmap* Bmp, const TCacheInfo& /*CI*/,
                     const TsMaskData& MaskData)
{
    if (!MaskData.Manager || !MasterBitmapOf)
        return;
    // Not ready and not updating: key-colour pixels leave the destination alone.
    kvPaint::CopyByMaskData(KvRect(R1), KvRect(R2), RowsOf(Bmp), RowsOf(MasterBitmapOf(MaskData.Manager)), TkvBack{},
                            false, MaskData.R.Height());
}

void BlendGlyphByMask(const TRect& R1, const TRect& R2, TBitmap* Bmp1, TBitmap* Bmp2, TColor /*TransColor*/, int Mode,
                      const TsMaskData& MaskData)
{
    if (!Bmp1 || !Bmp2 || Bmp1->Empty() || Bmp2->Empty())
        return;
    const int fh = HeightOfImage(MaskData);
    // The rectangles are inclusive, hence the + 1: R1 (0, 0, 9, 9) allows 10 rows. Bmp2's limit
    // also keeps the mask fh rows below inside it: height 40, top 5 and fh 16 give 18 + 1 = 19
    // rows, so mask rows end at 39.
    int rows = std::min<int>({R1.Height(), R2.Height(), Bmp1->Height() - R1.top - 1, Bmp2->Height() - R2.top - fh - 1}) + 1;
    int cols = std::min<int>({R1.Width(), R2.Width(), Bmp1->Width() - R1.left - 1, Bmp2->Width() - R2.left - 1}) + 1;
    // A frameless image is also held to its own picture.
    if (MaskData.ImageCount < 1) {
        // An image without frames: no further than its own picture.
        rows = std::min(rows, int(MaskData.R.top) + fh - int(R2.top));
        cols = std::min(cols, int(MaskData.R.right) - int(R2.left));
    }
    // A rectangle with no rows or columns left draws nothing.
    if (rows <= 0 || cols <= 0)
        return;
    if (MaskData.MaskType == 0) {
        // Key-colour images take the fuchsia key copy against EmptyCI, with no mask mixing.
        CopyTransRectA(Bmp1, Bmp2, R1.left, R1.top, TRect(R2.left, R2.top, R2.left + cols - 1, R2.top + rows - 1),
                       sFuchsia.C, EmptyCI);
        return;
    }
    if (Bmp2->Height() < R2.top + rows - 1)
        return;
    // The mask lies fh rows below the glyph, and any Mode other than 1 draws faint.
    kvPaint::BlendGlyph(RowsOf(Bmp1), R1.left, R1.top, RowsOf(Bmp2), R2.left, R2.top, cols, rows, fh, Mode != 1);
}

void DrawSkinGlyph(TBitmap* Bmp, const TPoint& P, int State, int Mode, const TsMaskData& MaskData,
                   const TCacheInfo& CI)
{
    if (!Bmp || Bmp->Empty())
        return;
    const int fw = WidthOfImage(MaskData), fh = HeightOfImage(MaskData);
    // Frames sit side by side, so the source moves right one frame width per frame.
    const int sx = MaskData.R.left + FrameOf(MaskData, State) * fw, sy = MaskData.R.top;
    // Inclusive rectangles of the frame and of its place.
    const TRect dst(P.x, P.y, P.x + fw - 1, P.y + fh - 1), src(sx, sy, sx + fw - 1, sy + fh - 1);
    if (MaskData.Bmp) {
        // An own bitmap is drawn only when R fits inside it, and that path always ends here.
        if (MaskData.Bmp->Width() >= MaskData.R.right && MaskData.Bmp->Height() >= MaskData.R.bottom)
            BlendGlyphByMask(dst, src, Bmp, MaskData.Bmp, sFuchsia.C, Mode, MaskData);
        return;
    }
    TBitmap* master = ImageBitmapOf(MaskData);
    // Without the master image, frames or a positive frame size, nothing is drawn.
    if (!master || MaskData.ImageCount == 0 || fw <= 0 || fh <= 0)
        return;
    // Masked images blend. Key-colour images copy with CI in mode 1 and draw half-transparent
    // otherwise, and a negative MaskType draws nothing.
    if (MaskData.MaskType > 0)
        BlendGlyphByMask(dst, src, Bmp, master, sFuchsia.C, Mode, MaskData);
    else if (MaskData.MaskType == 0 && Mode == 1)
        CopyTransRect(Bmp, master, P.x, P.y, src, sFuchsia.C, CI, true);
    else if (MaskData.MaskType == 0)
        BlendTransRectangle(Bmp, P.x, P.y, master, src, 0.5, sFuchsia);
}
