/*
 * Helpers that paint with a skin manager or a control's skin data. They pick the manager to use
 * (DefaultManager for nil), give a glyph its disabled look, refill the corners of a control's
 * cache from what lies behind it, and clip graphic children out of a device context. UpdateCorners
 * first asks CornerBackground for the parent's cached image or colour. It then reads the corner
 * pieces of the border image through CornerImage and hands each one, with that background, to
 * kvPaint::RepairCorner. A nil manager always reads the global DefaultManager.
 */
#include "skin/core/sAlphaGraph_Control.h"

#include "classlib/controls/Controls.h"
#include "skin/base/sSkinTables.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph_Masks.h"
#include "skin/paint/sGraphUtils.h"

TObject* ManagerOrDefault(TObject* Manager)
{
    return Manager ? Manager : static_cast<TObject*>(DefaultManager);
}

TsSkinTables* SkinTablesOf(TObject* Manager)
{
    // The dynamic_cast gives nil when the manager in use is not a TsSkinTables, and also when both
    // Manager and DefaultManager are nil.
    return dynamic_cast<TsSkinTables*>(ManagerOrDefault(Manager));
}

void BmpDisabledKind(TBitmap* Bmp, TsDisabledKind DisabledKind, TControl* Parent, const TCacheInfo& CI,
                     const TPoint& Offset)
{
    if (!Bmp || Bmp->Empty())
        return;
    if (DisabledKind.Contains(dkGrayed))
        GrayScale(Bmp);
    if (!DisabledKind.Contains(dkBlended))
        return;
    const int w = Bmp->Width(), h = Bmp->Height();
    // With the parent's cached image the glyph is blended over the matching part of it; otherwise
    // it is mixed half and half with a flat colour.
    if (CI.Ready && CI.Bmp) {
        // 60 % background, 40 % glyph; no key colour.
        const int x = CI.X + Offset.x, y = CI.Y + Offset.y;
        TsColor noKey{.C = TColor(0xFF000000)};
        // Right and bottom are given as x + w - 1 and y + h - 1: for a 16 x 16 glyph at x = 10 the
        // rectangle runs from 10 to 25.
        BlendTransRectangle(Bmp, 0, 0, CI.Bmp, TRect(x, y, x + w - 1, y + h - 1), 0.4, noKey);
        return;
    }
    // A fill colour equal to the key colour tells nothing, so the parent's control colour is used
    // in its place.
    const TColor c = CI.FillColor == kvKeyColor ? GetControlColor(Parent) : CI.FillColor;
    BlendColorRect(Bmp, TRect(0, 0, w, h), 50, c);
}

namespace {

// What lies behind the control, in the cache's coordinates: the parent's
// cached image (Ready) or its colour.  False when nothing can be told.
bool CornerBackground(TsCommonData* SkinData, TkvBGInfo& Info, TkvBack& Back)
{
    TControl* owner = SkinData->OwnerControl();
    if (!owner->Parent())
        return false;
    GetBGInfo(&Info, owner->Parent(), false);
    if (Info.BgType == btCache) {
        if (!Info.Bmp || Info.Bmp->Empty())
            return false;
        Back.Bmp = RowsOf(Info.Bmp);
        // The control's own position in its parent is added, so Back.X and Back.Y point at the
        // control's top-left within the parent's cache.
        Back.X = Info.Offset.x + owner->Left();
        Back.Y = Info.Offset.y + owner->Top();
        Back.Ready = true;
        return true;
    }
    Back.FillColor = ColorToRGB(Info.Color);
    // A key-coloured parent colour gives no usable background, and the corners are then left as
    // they are.
    return Back.FillColor != kvKeyColor;
}

// The border image as UpdateCorners reads it: an own bitmap without frames
// counts as three masked frames over the whole bitmap.
TsMaskData CornerImage(const TsMaskData& Md)
{
    TsMaskData m = Md;
    if (m.ImageCount == 0 && m.Bmp) {
        m.ImageCount = 3;
        m.MaskType = 1;
        m.R = TRect(0, 0, m.Bmp->Width(), m.Bmp->Height());
    }
    return m;
}

} // namespace

void UpdateCorners(TsCommonData* SkinData, int State, TsCorners Corners)
{
    TsSkinManager* sm = SkinData ? SkinData->GetSkinManager() : nullptr;
    TControl* owner = SkinData ? SkinData->OwnerControl() : nullptr;
    // Only a 24-bit cache of a control larger than 1 x 1 with a valid border image is repaired;
    // anything else returns untouched.
    if (!sm || SkinData->BorderIndex < 0 || !sm->IsValidImgIndex(SkinData->BorderIndex) || !SkinData->CacheBmp() ||
        SkinData->CacheBmp()->Empty() || SkinData->CacheBmp()->PixelFormat() != pf24bit || !owner ||
        owner->Width() <= 1 || owner->Height() <= 1)
        return;
    TkvBGInfo info;
    TkvBack back;
    if (!CornerBackground(SkinData, info, back))
        return;
    const TsMaskData md = CornerImage(sm->ma[std::size_t(SkinData->BorderIndex)]);
    TBitmap* image = ImageBitmapOf(md);
    const int fw = WidthOfImage(md), fh = HeightOfImage(md);
    // An image without picture height (no mask type) has no corners to read.
    if (!image || image->Empty() || md.ImageCount <= 0 || fh <= 0)
        return;
    // x0 is the left edge of frame State: with R 300 wide and 3 frames, frame 1 starts at R.left +
    // 100.
    const int x0 = md.R.left + FrameOf(md, State) * md.R.Width() / md.ImageCount;
    // mw is the width of the frame's middle part, so x0 + WL + mw is where the right corners begin
    // in the image.
    const int mw = fw - md.WL - md.WR, w = owner->Width(), h = owner->Height();
    // bottom is the top of the lower corner pieces: the picture height less the bottom border
    // width.
    const int top = md.R.top, bottom = md.R.top + fh - md.WB;
    const TBitmapRows cache = RowsOf(SkinData->CacheBmp()), src = RowsOf(image);
    // Each corner lands on the same corner of the cache: for a control 50 wide with WR = 4, the
    // right corners start at cache x 46.
    if (Corners.Contains(scLeftTop))
        kvPaint::RepairCorner(cache, 0, 0, src, x0, top, md.WL, md.WT, back);
    if (Corners.Contains(scLeftBottom))
        kvPaint::RepairCorner(cache, 0, h - md.WB, src, x0, bottom, md.WL, md.WB, back);
    if (Corners.Contains(scRightBottom))
        kvPaint::RepairCorner(cache, w - md.WR, h - md.WB, src, x0 + md.WL + mw, bottom, md.WR, md.WB, back);
    if (Corners.Contains(scRightTop))
        kvPaint::RepairCorner(cache, w - md.WR, 0, src, x0 + md.WL + mw, top, md.WR, md.WT, back);
}

void ExcludeControls(HDC DC, TWinControl* Ctrl, TkvCtrlType CtrlType, int OffsetX, int OffsetY)
{
    if (StdTransparency || !Ctrl)
        return;
    for (int i = 0; i < Ctrl->ControlCount(); ++i) {
        TControl* child = Ctrl->Controls(i);
        // Only visible, non-windowed children are clipped out.
        if (dynamic_cast<TWinControl*>(child) || !child->Visible())
            continue;
        // A splitter paints over its parent's picture as a part of it.
        if (TsCommonData* sd = SkinDataOf(child); sd && sd->Has(trPartOfParentPicture))
            continue;
        // BoundsRect is in Ctrl's client coordinates; OffsetX and OffsetY move it into the
        // context's.
        const TRect b = child->BoundsRect();
        ::ExcludeClipRect(DC, b.left + OffsetX, b.top + OffsetY, b.right + OffsetX, b.bottom + OffsetY);
    }
}
