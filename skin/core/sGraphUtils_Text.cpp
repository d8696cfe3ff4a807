/*
 * Draws text on canvases and device contexts: thin DrawTextW wrappers, text fitted to its box with
 * a raised look when disabled, skin-coloured text with one-pixel contours, and glowing text. The
 * skin-aware WriteTextEx clips to R inside a saved context, picks the section whose font colours
 * apply (CaptionSection), blends a glow into the owner's cache bitmap, then draws the contours and
 * the main colour on top. A glow mask is an 8-bit white bitmap with the text in black, blurred,
 * then blended in the glow colour. DrawTextGlow keeps these masks in the skin's paint cache under
 * GlowKey, while kvDrawGlowForText reuses a caller-held mask whenever its size still matches.
 */
#include "skin/core/sGraphUtils_Text.h"

#include <algorithm>
#include <cwchar>

#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sSkinTables.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sSkinManager.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils_Blur.h"
#include "skin/paint/sGraphUtils_Cache.h"
#include "skin/paint/sGraphUtils_Colors.h"

namespace {

int TextLength(const wchar_t* Text)
{
    // A null Text counts as empty, so DrawTextW is handed a length of 0.
    return Text ? int(std::wcslen(Text)) : 0;
}

void DrawOnce(HDC DC, const wchar_t* Text, const TRect& R, unsigned Flags)
{
    // DrawTextW takes a non-const rectangle; drawing on a copy leaves the caller's R unchanged
    // whatever the flags.
    TRect r = R;
    ::DrawTextW(DC, Text, TextLength(Text), &r, Flags);
}

// The context takes the colour too: a drawing restores its context's state
// afterwards (SavedDC) while the canvas's font keeps the colour it was given
// there, so setting that colour again changes nothing and the context would
// draw in the colour it held before.
void DrawIn(TCanvas* Canvas, const wchar_t* Text, const TRect& R, unsigned Flags, TColor Color)
{
    Canvas->Font()->SetColor(Color);
    ::SetTextColor(Canvas->Handle(), ColorToRGB(Color));
    DrawOnce(Canvas->Handle(), Text, R, Flags);
}

// The four one-pixel copies left, up, right and down in the contour colours
// (entries 2 to 5; -1 skips one).
void DrawContours(TCanvas* Canvas, const wchar_t* Text, const TRect& R, unsigned Flags, const TsFontColors& Colors)
{
    // The shifts go left, up, right, down, pairing with colour entries 2, 3, 4 and 5 in that
    // order.
    static constexpr POINT shifts[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        const TColor c = Colors[i + 2];
        if (c == TColor(-1))
            continue;
        TRect r = R;
        ::OffsetRect(&r, shifts[i].x, shifts[i].y);
        DrawIn(Canvas, Text, r, Flags, c);
    }
}

// The text box of WriteText: fitted to the text unless it breaks words.
TRect FitTextBox(HDC DC, const wchar_t* Text, TRect& R, unsigned Flags)
{
    // With DT_WORDBREAK, R is kept as given, since a single-line extent says nothing about wrapped
    // text.
    if (!(Flags & DT_WORDBREAK)) {
        SIZE ext{};
        ::GetTextExtentPoint32W(DC, Text ? Text : L"", TextLength(Text), &ext);
        // Example: R is 100x20 and the text 60x14, so dy = 3; centred, R shrinks by 20 on each
        // side and 3 at the top and bottom. Text larger than R gives negative values, and the box
        // grows.
        const int dy = (R.Height() - ext.cy) / 2;
        if (Flags & DT_CENTER) {
            ::InflateRect(&R, -(R.Width() - ext.cx) / 2, -dy);
        } else {
            R.top += dy;
            R.bottom -= dy;
            if (Flags & DT_RIGHT)
                R.left = R.right - ext.cx;
            else
                R.right = R.left + ext.cx;
        }
    }
    // The text is drawn in the returned box, while the caller's R comes back one pixel larger on
    // every side.
    const TRect box = R;
    ::InflateRect(&R, 1, 1);
    return box;
}

} // namespace

// R goes straight to DrawTextW, so any rectangle it computes (DT_CALCRECT) reaches the caller;
// Enabled is not read.
void kvWriteText(TCanvas* Canvas, const wchar_t* Text, bool /*Enabled*/, TRect& R, unsigned Flags)
{
    ::DrawTextW(Canvas->Handle(), Text, TextLength(Text), &R, Flags);
}

int kvDrawText(HDC DC, const UnicodeString& Text, TRect& R, unsigned Flags)
{
    return ::DrawTextW(DC, Text.c_str(), int(Text.size()), &R, Flags);
}

int kvTextWidth(TCanvas* Canvas, const UnicodeString& Text)
{
    return Canvas->TextExtent(Text).cx;
}

int kvTextHeight(TCanvas* Canvas, const UnicodeString& Text)
{
    return Canvas->TextExtent(Text).cy;
}

TSize kvTextExtent(TCanvas* Canvas, const UnicodeString& Text)
{
    return Canvas->TextExtent(Text);
}

void kvTextRect(TCanvas* Canvas, const TRect& R, int X, int Y, const UnicodeString& Text)
{
    Canvas->TextRect(R, X, Y, Text);
}

// MaxWidth of 0 or less gives an empty string; text that fits is returned whole; otherwise
// characters are dropped from the end until the rest plus "..." fits. When not even one character
// fits, the result is empty rather than a lone ellipsis.
UnicodeString CutText(TCanvas* Canvas, const UnicodeString& Text, int MaxWidth)
{
    UnicodeString result = MaxWidth > 0 ? Text : UnicodeString();
    if (result.empty() || Canvas->TextWidth(result) <= MaxWidth)
        return result;
    while (!result.empty() && Canvas->TextWidth(result + L"...") > MaxWidth)
        result.pop_back();
    if (!result.empty())
        result += L"...";
    return result;
}

void WriteText(TCanvas* Canvas, const wchar_t* Text, bool Enabled, TRect& R, unsigned Flags)
{
    HDC dc = Canvas->Handle();
    TRect box = FitTextBox(dc, Text, R, Flags);
    // The brush is made clear, and R already resized, before the empty-text return, so both happen
    // even when nothing is drawn.
    Canvas->Brush()->SetStyle(bsClear);
    if (TextLength(Text) == 0)
        return;
    // Disabled: a clBtnHighlight copy one pixel down and right, then the font colour is set to
    // clBtnShadow before the copy in place.
    if (!Enabled) {
        TRect shifted = box;
        ::OffsetRect(&shifted, 1, 1);
        DrawIn(Canvas, Text, shifted, Flags, clBtnHighlight);
        Canvas->Font()->SetColor(clBtnShadow);
    }
    DrawOnce(Canvas->Handle(), Text, box, Flags);
}

void WriteTextOnDC(HDC DC, const wchar_t* Text, bool Enabled, TRect& R, unsigned Flags)
{
    ::SetBkMode(DC, TRANSPARENT);
    TRect box = FitTextBox(DC, Text, R, Flags);
    if (TextLength(Text) == 0)
        return;
    // On a bare context, the disabled look is only a second copy offset by one pixel, both copies
    // in the context's current text colour.
    if (!Enabled) {
        TRect shifted = box;
        ::OffsetRect(&shifted, 1, 1);
        DrawOnce(DC, Text, shifted, Flags);
    }
    DrawOnce(DC, Text, box, Flags);
}

void WriteTextEx(TCanvas* Canvas, const wchar_t* Text, bool Enabled, TRect& R, unsigned Flags, int SkinIndex,
                 bool Hot, TObject* SkinManager)
{
    // Without skin tables, with an invalid index or with empty text, nothing is drawn and the
    // canvas brush stays as it was.
    const TsSkinTables* sm = SkinTablesOf(SkinManager);
    if (!sm || !sm->IsValidSkinIndex(SkinIndex) || TextLength(Text) == 0)
        return;
    const TsGeneralData& gd = sm->gd[std::size_t(SkinIndex)];
    Canvas->Brush()->SetStyle(bsClear);
    if (!Enabled) {
        DrawIn(Canvas, Text, R, Flags, MixColors(gd.FontColor[1], gd.Color, 0.4));
        return;
    }
    const TsFontColors& colors = Hot ? gd.HotFontColor : gd.FontColor;
    // Contours go first, so the main colour (entry 1) drawn in place covers their inner edges.
    DrawContours(Canvas, Text, R, Flags, colors);
    DrawIn(Canvas, Text, R, Flags, colors[1]);
}

void kvWriteTextEx(TCanvas* Canvas, const wchar_t* Text, bool Enabled, TRect& R, unsigned Flags, int SkinIndex,
                   bool Hot, TObject* SkinManager)
{
    WriteTextEx(Canvas, Text, Enabled, R, Flags, SkinIndex, Hot, SkinManager);
}

namespace {

// The section whose colours a control's caption takes.
int CaptionSection(TsCommonData* SkinData, TsSkinManager* Manager, bool Hot)
{
    // The caption takes another section's colours only when it is drawn on the parent
    // (trCaptionOnParent, or an owner that is not a windowed control), the owner uses its parent's
    // font, has a parent, and the section's transparency for this state is at least 1. In that
    // case GetFontIndex gives the index.
    const int index = SkinData->SkinIndex;
    TControl* owner = SkinData->OwnerControl();
    if (!owner || !Manager->IsValidSkinIndex(index))
        return index;
    const bool kind = SkinData->Has(trCaptionOnParent) || !dynamic_cast<TWinControl*>(owner);
    const TsGeneralData& gd = Manager->gd[std::size_t(index)];
    if (kind && owner->ParentFont() && owner->Parent() && (Hot ? gd.HotTransparency : gd.Transparency) >= 1)
        return GetFontIndex(owner, index, Manager);
    return index;
}

void DrawGlow(TsCommonData* SkinData, const TsGeneralData& gd, const wchar_t* Text, const TRect& R, unsigned Flags,
              bool Hot)
{
    // Side 15 sets all four low bits, so DrawMaskText draws the mask text shifted in every
    // direction as well as in place. A zero glow size or a missing cache bitmap means no glow.
    const int size = Hot ? gd.HotGlowSize : gd.GlowSize;
    if (!SkinData->CacheBmp() || size == 0)
        return;
    DrawTextGlow(SkinData->GetSkinManager(), SkinData->CacheBmp(), Text, R, Flags, 15, size,
                 Hot ? gd.HotGlowColor : gd.GlowColor);
}

} // namespace

void WriteTextEx(TCanvas* Canvas, const wchar_t* Text, bool Enabled, TRect& R, unsigned Flags, TsCommonData* SkinData,
                 bool Hot)
{
    // A nil SkinData or manager returns before the canvas is touched.
    TsSkinManager* sm = SkinData ? SkinData->GetSkinManager() : nullptr;
    if (!sm)
        return;
    // The owner's font is copied first so the underline and the colour changes below apply to it.
    if (TControl* owner = SkinData->OwnerControl())
        Canvas->Font()->Assign(owner->Font());
    if (Hot && SkinData->SkinSection() == L"WEBBUTTON") {
        TFontStyles style = Canvas->Font()->Style();
        style.Include(fsUnderline);
        Canvas->Font()->SetStyle(style);
    }
    HDC dc = Canvas->Handle();
    // No text, nothing drawn: the context is left as it is.
    if (TextLength(Text) == 0)
        return;
    // SavedDC restores the context, clip included, when the function returns. The clip to R still
    // bounds the DT_NOCLIP drawings below.
    SavedDC saved(dc);
    ::IntersectClipRect(dc, R.left, R.top, R.right, R.bottom);
    const int index = CaptionSection(SkinData, sm, Hot);
    Canvas->Brush()->SetStyle(bsClear);
    if (!sm->IsValidSkinIndex(index)) {
        DrawIn(Canvas, Text, R, Flags, Canvas->Font()->Color());
        return;
    }
    const TsGeneralData& gd = sm->gd[std::size_t(index)];
    // The glow goes first, so the text is drawn over it.
    DrawGlow(SkinData, gd, Text, R, Flags, Hot);
    if (!Enabled) {
        // The disabled colour is mixed with the manager's global colour, whereas the skin-index
        // overload mixes with the section's own Color.
        DrawIn(Canvas, Text, R, Flags, MixColors(gd.FontColor[1], sm->GetGlobalColor(), 0.4));
        return;
    }
    // A custom font keeps its own colour and gets no contours.
    if (SkinData->CustomFont()) {
        DrawIn(Canvas, Text, R, Flags | DT_NOCLIP, Canvas->Font()->Color());
        return;
    }
    const TsFontColors& colors = Hot ? gd.HotFontColor : gd.FontColor;
    DrawContours(Canvas, Text, R, Flags, colors);
    DrawIn(Canvas, Text, R, Flags | DT_NOCLIP, colors[1]);
}

void kvWriteTextEx(TCanvas* Canvas, const wchar_t* Text, bool Enabled, TRect& R, unsigned Flags,
                   TsCommonData* SkinData, bool Hot, TObject* /*SkinManager*/)
{
    WriteTextEx(Canvas, Text, Enabled, R, Flags, SkinData, Hot);
}

// ---------------------------------------------------------------------------
namespace {

// Each row fills Width*BytesPerPixel bytes, so any row padding beyond them is not written.
void FillRows(const TBitmapRows& Rows, uint8_t Value)
{
    for (int y = 0; y < Rows.Height; ++y)
        std::fill_n(Rows.Row(y), std::size_t(Rows.Width) * std::size_t(Rows.BytesPerPixel), Value);
}

// Black text on white, once for each Side bit shifted by a pixel, then in place.
void DrawMaskText(TBitmap* Mask, TBitmap* DstBmp, const wchar_t* Text, const TRect& Box, unsigned Flags,
                  unsigned Side)
{
    TCanvas* c = Mask->Canvas();
    c->Font()->Assign(DstBmp->Canvas()->Font());
    c->Font()->SetColor(clBlack);
    c->Brush()->SetStyle(bsClear);
    static constexpr POINT shifts[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        if (Side & (1u << i)) {
            TRect r = Box;
            ::OffsetRect(&r, shifts[i].x, shifts[i].y);
            DrawOnce(c->Handle(), Text, r, Flags);
        }
    DrawOnce(c->Handle(), Text, Box, Flags);
}

void BlurOf(TBitmap* Bmp, double Radius, TPixelFormat Format)
{
    if (!Bmp || Bmp->Empty() || Bmp->HandleType() != bmDIB || Bmp->PixelFormat() != Format)
        return;
    kvPaint::Blur(Bmp->Rows(), Radius);
}

// The glow mask's margin around R.
int GlowMargin(int BlurSize)
{
    // Example: BlurSize 6 gives a margin of 10 pixels around R.
    return BlurSize + 4;
}

// Makes MaskBmp the glow mask of Text over R (8-bit, white, the text in
// black, blurred); false when it has no pixels.
bool MakeGlowMask(TBitmap* MaskBmp, TBitmap* DstBmp, const wchar_t* Text, const TRect& R, unsigned Flags,
                  unsigned Side, int BlurSize)
{
    const int d = GlowMargin(BlurSize);
    MaskBmp->SetPixelFormat(pf8bit);
    // Example: R 80x20 with BlurSize 6 makes a 100x40 mask, with the text box at (10,10)-(90,30).
    MaskBmp->SetSize(std::max(0, R.Width() + 2 * d), std::max(0, R.Height() + 2 * d));
    if (MaskBmp->Empty())
        return false;
    FillRows(MaskBmp->Rows(), 255);
    DrawMaskText(MaskBmp, DstBmp, Text, TRect(d, d, R.Width() + d, R.Height() + d), Flags, Side);
    Blur8(MaskBmp, BlurSize);
    return true;
}

// What a glow mask is made from: the text, the font the mask text is drawn
// in, the flags, the sides, the blur and the size of R.
std::wstring GlowKey(TBitmap* DstBmp, const wchar_t* Text, const TRect& R, unsigned Flags, unsigned Side,
                     int BlurSize)
{
    // Parts are joined with NUL separators, so "ab" with font "c" cannot collide with "a" with
    // font "bc". R's position is not part of the key, so the same text at another place reuses the
    // mask.
    TFont* f = DstBmp->Canvas()->Font();
    std::wstring key = Text ? Text : L"";
    key += L'\0';
    key += f->Name();
    for (long long v : {(long long)f->Height(), (long long)f->Style().Ord(), (long long)f->Charset(),
                        (long long)f->Pitch(), (long long)f->PixelsPerInch(), (long long)Flags, (long long)Side,
                        (long long)BlurSize, (long long)R.Width(), (long long)R.Height()})
        key += L'\0' + std::to_wstring(v);
    return key;
}

} // namespace

void kvDrawGlowForText(TBitmap* DstBmp, const wchar_t* Text, const TRect& R, unsigned Flags, unsigned Side,
                       int BlurSize, TColor Color, TOwned<TBitmap>& MaskBmp)
{
    // The raw overload may create the mask; because TGiveBack holds a reference to the pointer,
    // even a new bitmap is handed back to MaskBmp, also when an exception passes through.
    TBitmap* mask = MaskBmp.release();
    // The mask comes back to its owner however the drawing ends.
    struct TGiveBack {
        TOwned<TBitmap>& To;
        TBitmap*& Mask;
        ~TGiveBack() { To.reset(Mask); }
    } giveBack{MaskBmp, mask};
    kvDrawGlowForText(DstBmp, Text, R, Flags, Side, BlurSize, Color, mask);
}

void kvDrawGlowForText(TBitmap* DstBmp, const wchar_t* Text, const TRect& R, unsigned Flags, unsigned Side,
                       int BlurSize, TColor Color, TBitmap*& MaskBmp)
{
    if (!DstBmp)
        return;
    const int d = GlowMargin(BlurSize);
    const int w = std::max(0, R.Width() + 2 * d), h = std::max(0, R.Height() + 2 * d);
    // Only the size is compared, so a mask of equal size is reused as it is, whatever text or font
    // it was made from.
    if (!MaskBmp || MaskBmp->Width() != w || MaskBmp->Height() != h) {
        // A new bitmap stays in MaskBmp for the caller to own, even when MakeGlowMask fails and
        // nothing is blended.
        if (!MaskBmp)
            MaskBmp = New<TBitmap>();
        if (!MakeGlowMask(MaskBmp, DstBmp, Text, R, Flags, Side, BlurSize))
            return;
    }
    // The mask's top-left corner is placed a margin above and left of R, which centres the text
    // box on R.
    kvPaint::BlendGlow(RowsOf(DstBmp), RowsOf(MaskBmp), R.left - d, R.top - d, ColorToRGB(Color));
}

void DrawTextGlow(TObject* SkinManager, TBitmap* DstBmp, const wchar_t* Text, const TRect& R, unsigned Flags,
                  unsigned Side, int BlurSize, TColor Color)
{
    // The skin keeps the blurred masks: a glow is made once for each text,
    // font and size, and blended where its mask is not white.
    TsPaintCache* cache = DstBmp ? TsPaintCache::Of(SkinTablesOf(SkinManager)) : nullptr;
    if (cache) {
        const std::wstring key = GlowKey(DstBmp, Text, R, Flags, Side, BlurSize);
        const TsPaintCache::TGlowMask* mask = cache->FindGlow(key);
        TsPaintCache::TGlowMask made;
        // On a miss, the mask is built in a temporary bitmap and turned into runs. KeepGlow is
        // passed even an empty mask when the bitmap had no pixels; if it keeps nothing, the local
        // copy serves this call only.
        if (!mask) {
            TBitmap bmp;
            if (MakeGlowMask(&bmp, DstBmp, Text, R, Flags, Side, BlurSize))
                made = TsPaintCache::TGlowMask::Of(bmp.Rows());
            mask = cache->KeepGlow(key, made);
            if (!mask)
                mask = &made;
        }
        const TBitmapRows dst = RowsOf(DstBmp);
        const int d = GlowMargin(BlurSize);
        const TColor rgb = ColorToRGB(Color);
        // One table per channel, ordered blue, green, red to match the order in which the tables
        // are passed to BlendGlow.
        const kvPaint::TGlowTable* tables[3] = {&cache->GlowTable(BlueOf(rgb)), &cache->GlowTable(GreenOf(rgb)),
                                                &cache->GlowTable(RedOf(rgb))};
        for (const TsPaintCache::TGlowMask::TRun& run : mask->Runs) {
            TBitmapRows part;
            // Each run becomes a one-row view into the mask bytes, with the mask width as its
            // step, blended at the run's offset from the mask's corner.
            part.First = const_cast<uint8_t*>(&mask->Bytes[std::size_t(run.Y) * std::size_t(mask->W) + run.X]);
            part.Step = mask->W;
            part.Width = run.Length;
            part.Height = 1;
            part.BytesPerPixel = 1;
            kvPaint::BlendGlow(dst, part, R.left - d + run.X, R.top - d + run.Y, tables);
        }
        return;
    }
    // Without a cache, a temporary mask is built and freed whether or not the drawing throws.
    TBitmap* mask = nullptr;
    try {
        kvDrawGlowForText(DstBmp, Text, R, Flags, Side, BlurSize, Color, mask);
    } catch (...) {
        FreeAndNil(mask);
        throw;
    }
    FreeAndNil(mask);
}

// Blurs only a non-empty DIB that already has the requested pixel format; anything else is left
// untouched.
void Blur8(TBitmap* Bmp, double Radius)
{
    BlurOf(Bmp, Radius, pf8bit);
}

void Blur24(TBitmap* Bmp, double Radius)
{
    BlurOf(Bmp, Radius, pf24bit);
}
