// The gauge's painting: the skinned picture (section, text, bar with its
// light band, pie, needle) and the classic look.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "classlib/graphics/GdiHandles.h"
#include "classlib/rtl/Streams.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sSkinProps.h"
#include "skin/controls/sGauge.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/kvPNG.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"

namespace {

constexpr const wchar_t* s_LightRegion = L"LRGN";

UINT TextFlags(TControl* Control)
{
    return GetStringFlags(Control, taCenter) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
}

TOwned<TBitmap> Bmp(int W, int H, TPixelFormat Format = pf24bit)
{
    return TOwned<TBitmap>(New<TBitmap>(W, H, Format));
}

void Copy(TBitmap* Dst, int X, int Y, TBitmap* Src)
{
    ::BitBlt(Dst->Canvas()->Handle(), X, Y, Src->Width(), Src->Height(), Src->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void Fill(TCanvas* C, const TRect& R, TColor Color)
{
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color);
    C->FillRect(R);
}

// The bitmap turned by 90 degrees, the source kept.
TOwned<TBitmap> Rotated(TBitmap* Src, bool CW)
{
    TBitmap* copy = Src;
    return TOwned<TBitmap>(MakeRotated90(copy, CW, false));
}

} // namespace

// ---------------------------------------------------------------------------
// Paint.

void TsGauge::Paint()
{
    TsCommonData* d = FCommonData.get();
    if (!d->Skinned()) {
        PaintClassic();
        return;
    }
    if (Width() <= 0 || Height() <= 0)
        return;
    d->SetUpdating(d->GetUpdating());
    // While the skin data is updating only the first pixel is marked with
    // the key colour; the rest keeps what the screen shows until the update
    // ends (SMC_PARENT_UPDATED repaints).
    if (d->IsUpdating()) {
        Canvas()->SetPixels(0, 0, clFuchsia);
        return;
    }
    PrepareCache();
    UpdateCorners(d, 0);
    ::BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), d->CacheBmp()->Canvas()->Handle(), 0, 0, SRCCOPY);
    d->FreeCacheBmp();
}

void TsGauge::PrepareCache()
{
    TsCommonData* d = FCommonData.get();
    InitCacheBmp(d);
    TBitmap* cache = d->CacheBmp();
    const TRect R(0, 0, Width(), Height());
    PaintItem(d, GetParentCache(d), true, 0, R, TPoint(Left(), Top()), cache, false);
    if (FShowText)
        PaintSkinnedText(cache, R);
    switch (FKind) {
    case gkHorizontalBar:
    case gkVerticalBar: PaintSkinnedBar(cache, R); break;
    case gkPie: PaintPie(cache->Canvas(), R, false); break;
    case gkNeedle: PaintNeedle(cache->Canvas(), R, false); break;
    case gkText: break;
    }
    d->BGChanged = false;
}

void TsGauge::PaintSkinnedText(TBitmap* Cache, const TRect& R)
{
    TCanvas* c = Cache->Canvas();
    c->Font()->Assign(Font());
    c->Pen()->SetStyle(psInsideFrame);
    c->Brush()->SetStyle(bsClear);
    TRect r = R;
    WriteTextEx(c, Text().c_str(), Enabled(), r, TextFlags(this), FCommonData.get(), false);
}

void TsGauge::WriteBarText(TBitmap* Bar, const TPoint& Origin, int I)
{
    if (!FShowText)
        return;
    // The text lies where it lies in the whole gauge: only the part over
    // the filled bar is written here, in the bar section's colours.
    TCanvas* c = Bar->Canvas();
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsClear);
    TRect r(-Origin.x, -Origin.y, Width() - Origin.x, Height() - Origin.y);
    WriteTextEx(c, Text().c_str(), Enabled(), r, TextFlags(this), I, false, FCommonData->GetSkinManager());
}

// ---------------------------------------------------------------------------
// The bar.

void TsGauge::PaintSkinnedBar(TBitmap* Cache, const TRect& R)
{
    TsSkinManager* m = FCommonData->GetSkinManager();
    const bool vertical = FKind == gkVerticalBar;
    UnicodeString S = !FProgressSkin.empty() ? UpperCase(FProgressSkin)
                                             : UnicodeString(vertical && !FAnimated ? s_ProgressV : s_ProgressH);
    int I = m->GetSkinIndex(S.c_str());
    if (vertical && !FAnimated && I >= 0) {
        PaintUprightBar(Cache, R, S, I);
        return;
    }
    if (vertical && I < 0) {
        S = s_ProgressH;
        I = m->GetSkinIndex(S.c_str());
    }
    PaintLyingBar(Cache, R, S, I, vertical);
}

void TsGauge::PaintUprightBar(TBitmap* Cache, const TRect& R, const UnicodeString& S, int I)
{
    const int h = R.Height();
    const int F = std::min(LengthFromPercent(GetPercentDone(), h), h);
    if (F <= 0)
        return;
    TsSkinManager* m = FCommonData->GetSkinManager();
    const TPoint origin(R.left, Height() - F);
    auto bar = Bmp(R.Width(), R.bottom - origin.y);
    PaintItem(I, S, MakeCacheInfo(Cache), true, 0, TRect(0, 0, bar->Width(), bar->Height()), origin, bar.get(), m);
    WriteBarText(bar.get(), origin, I);
    Copy(Cache, origin.x, origin.y, bar.get());
}

void TsGauge::PaintLyingBar(TBitmap* Cache, const TRect& R, const UnicodeString& S, int I, bool Vertical)
{
    // A vertical bar is painted lying on the cache turned clockwise, and
    // turned back upright afterwards.
    TOwned<TBitmap> turned;
    TBitmap* back = Cache;
    if (Vertical) {
        turned = Rotated(Cache, true);
        if (!turned)
            return;
        back = turned.get();
    }
    const int length = Vertical ? R.Height() : R.Width();
    const int thickness = Vertical ? R.Width() : R.Height();
    const int F = std::min(LengthFromPercent(GetPercentDone(), length), length);
    if (F <= 0 || I < 0 || thickness <= 0)
        return;
    TsSkinManager* m = FCommonData->GetSkinManager();
    const TPoint origin = Vertical ? TPoint(0, 0) : TPoint(R.left, R.top);
    auto bar = Bmp(F, thickness);
    if (FTmpProgressBmp && FTmpProgressBmp->Width() == F && FTmpProgressBmp->Height() == thickness) {
        Copy(bar.get(), 0, 0, FTmpProgressBmp);
    } else {
        PaintItem(I, S, MakeCacheInfo(back), true, 0, TRect(0, 0, F, thickness), origin, bar.get(), m);
        if (!FTmpProgressBmp)
            FTmpProgressBmp = New<TBitmap>();
        FTmpProgressBmp->Assign(bar.get());
    }
    // The kept pictures (the filled part, the band) keep their pixels
    // between paints, not a drawing context each: one is made for the copy
    // and let go after it.
    FTmpProgressBmp->Dormant();
    if (FAnimated && FAnimPos < AnimSize + F) {
        PaintBand(bar.get(), thickness, S, I);
        if (Light)
            Light->Dormant();
    }
    if (Vertical) {
        TBitmap* lying = bar.release();
        bar.reset(MakeRotated90(lying, false, true));
        if (!bar)
            return;
        const TPoint upright(0, Height() - F);
        WriteBarText(bar.get(), upright, I);
        Copy(Cache, upright.x, upright.y, bar.get());
        return;
    }
    WriteBarText(bar.get(), origin, I);
    Copy(Cache, origin.x, origin.y, bar.get());
}

void TsGauge::PaintBand(TBitmap* Bar, int Thickness, const UnicodeString& S, int I)
{
    if (!Light || Light->Width() != AnimSize || Light->Height() != Thickness)
        UpdateLighting(Thickness);
    if (!Light || Light->Empty())
        return;
    TRect band(0, 0, AnimSize, Light->Height());
    ::OffsetRect(&band, FAnimPos, 0);
    TRect B;
    const TRect whole(0, 0, Bar->Width(), Bar->Height());
    if (!::IntersectRect(&B, &band, &whole))
        return;
    TsSkinManager* m = FCommonData->GetSkinManager();
    const int region = m->GetMaskIndex(I, S, s_LightRegion);
    const TRect src(B.left - FAnimPos, B.top, B.right - FAnimPos, B.bottom);
    if (!m->IsValidImgIndex(region)) {
        CopyBmp32(B, src, Bar, Light, EmptyCI, false, clNone, 0, false);
        return;
    }
    // The section's light region: where its picture is not white the band
    // shows.  Band and mask laid out over the whole bar.
    auto mask = Bmp(Bar->Width(), Bar->Height());
    Fill(mask->Canvas(), whole, clWhite);
    DrawSkinRect(mask.get(), whole, true, EmptyCI, m->ma[size_t(region)], 0, false, m);
    auto light = Bmp(Bar->Width(), Bar->Height(), pf32bit);
    ::BitBlt(light->Canvas()->Handle(), B.left, B.top, B.Width(), B.Height(), Light->Canvas()->Handle(), src.left,
             src.top, SRCCOPY);
    ::GdiFlush();
    SumByMaskWith32(Bar, light.get(), mask.get(), B);
}

void TsGauge::UpdateLighting(int Thickness)
{
    FreeAndNil(Light);
    if (Thickness <= 0)
        return;
    std::unique_ptr<TPNGGraphic> png;
    try {
        TResourceStream s(::GetModuleHandleW(nullptr), L"KVGL", rtRCData);
        png.reset(New<TPNGGraphic>());
        png->LoadFromStream(&s);
    } catch (const Exception&) {
        // No picture, no band.
        return;
    }
    if (png->Width() <= 0 || png->Height() <= 0 || png->PixelFormat() != pf32bit)
        return;
    // The picture's middle rows when it is thicker than the bar.
    int y0 = 0;
    if (png->Height() > Thickness) {
        y0 = (png->Height() - Thickness) / 2 + 1;
        if (png->Height() - y0 <= 0)
            y0 = 0;
    }
    Light = New<TBitmap>(AnimSize, Thickness, pf32bit);
    const TBitmapRows src = png->Rows();
    const TBitmapRows dst = Light->Rows();
    const int rows = src.Height - y0;
    // A plain nearest-pixel stretch that keeps the alpha bytes.
    for (int y = 0; y < dst.Height; ++y) {
        const int sy = y0 + int(int64_t(y) * rows / dst.Height);
        for (int x = 0; x < dst.Width; ++x) {
            const int sx = int(int64_t(x) * src.Width / dst.Width);
            std::copy_n(src.Pixel(sx, sy), 4, dst.Pixel(x, y));
        }
    }
}

// ---------------------------------------------------------------------------
// Pie and needle.

void TsGauge::PaintPie(TCanvas* C, const TRect& R, bool Classic)
{
    const int extra = Classic && FBorderStyle == bsSingle ? 1 : 0;
    const int w = R.Width() + extra, h = R.Height() + extra;
    C->Pen()->SetWidth(1);
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetColor(FForeColor);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(FBackColor);
    C->Ellipse(R.left, R.top, w, h);
    C->Brush()->SetColor(FForeColor);
    const int P = GetPercentDone();
    if (P < 1)
        return;
    const double A = (P / 50.0 + 0.5) * std::numbers::pi;
    C->Pie(R.left, R.top, w, h, int(std::lround(w / 2 * (1 - std::cos(A)))),
           int(std::lround(h / 2 * (1 - std::sin(A)))), w / 2, 0);
}

void TsGauge::PaintNeedle(TCanvas* C, const TRect& R, bool Classic)
{
    const int extra = Classic && FBorderStyle == bsSingle ? 1 : 0;
    const int w = R.Width() + extra, h = R.Height() + extra;
    C->Pen()->SetWidth(1);
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetColor(FForeColor);
    if (Classic) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(FBackColor);
    } else {
        C->Brush()->SetStyle(bsClear);
    }
    C->Pie(R.left, R.top, w, 2 * h - 1, R.left + w, R.bottom - 1, R.left, R.bottom - 1);
    C->MoveTo(R.left, R.bottom);
    C->LineTo(R.left + w, R.bottom);
    const int P = GetPercentDone();
    if (P < 1)
        return;
    const double A = P / 100.0 * std::numbers::pi;
    const int M = Width() / 2;
    C->MoveTo(M, R.bottom - 1);
    C->LineTo(int(std::lround(M * (1 - std::cos(A)))), int(std::lround((R.bottom - 1) * (1 - std::sin(A)))));
}

// ---------------------------------------------------------------------------
// The classic gauge: a black image, the kind's drawing combined into it
// with SRCINVERT, the text inverted over it the same way.

void TsGauge::PaintClassic()
{
    const int W = Width(), H = Height();
    if (W <= 0 || H <= 0)
        return;
    TRect R(0, 0, W, H);
    if (FBorderStyle == bsSingle)
        ::InflateRect(&R, -1, -1);
    auto image = Bmp(W, H);
    Fill(image->Canvas(), TRect(0, 0, W, H), clBlack);
    auto overlay = Bmp(W, H);
    TCanvas* c = overlay->Canvas();
    Fill(c, TRect(0, 0, W, H), clBlack);
    const int P = GetPercentDone();
    switch (FKind) {
    case gkText: Fill(c, R, FBackColor); break;
    case gkHorizontalBar:
    case gkVerticalBar: {
        Fill(c, R, FBackColor);
        const int w = R.right - R.left + 1, h = R.bottom - R.top + 1;
        if (FKind == gkHorizontalBar) {
            const int F = std::min(LengthFromPercent(P, w), w);
            if (F > 0)
                Fill(c, TRect(R.left, R.top, F, h), FForeColor);
        } else {
            int F = LengthFromPercent(P, h);
            if (F >= h)
                F = h - 1;
            if (F > 0)
                Fill(c, TRect(R.left, h - F, w, h), FForeColor);
        }
        break;
    }
    case gkPie:
        Fill(c, R, ColorToRGB(Color()));
        PaintPie(c, R, true);
        break;
    case gkNeedle:
        Fill(c, R, ColorToRGB(Color()));
        PaintNeedle(c, R, true);
        break;
    }
    ::GdiFlush();
    ::BitBlt(image->Canvas()->Handle(), 0, 0, W, H, c->Handle(), 0, 0, SRCINVERT);
    if (FShowText) {
        auto text = Bmp(W, H);
        TCanvas* t = text->Canvas();
        Fill(t, TRect(0, 0, W, H), clBlack);
        t->Font()->Assign(Font());
        t->Font()->SetColor(clWhite);
        t->Brush()->SetStyle(bsClear);
        const UnicodeString s = Text();
        const TSize size = t->TextExtent(s);
        const int x = (R.right - R.left + 1 - int(size.cx)) / 2;
        const int y = (R.bottom - R.top + 1 - int(size.cy)) / 2;
        t->TextRect(R, x, y, s);
        ::GdiFlush();
        ::BitBlt(image->Canvas()->Handle(), 0, 0, W, H, t->Handle(), 0, 0, SRCINVERT);
    }
    Canvas()->Draw(0, 0, image.get());
}
