// TsLabelFX: a label whose text stands over a blurred shadow of itself;
// TsShadow and TsKind, its settings.
#include <algorithm>

#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sLabel.h"
#include "skin/controls/sLabel_Private.h"
#include "skin/core/sSkinManager.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"

using namespace slabel_detail;

// ---------------------------------------------------------------------------
// TsShadow, TsKind

TsShadow::TsShadow(TComponent*, TControl* Control) : ParentControl(Control) {}

// Each shadow setting ends here. The label's bounds are refitted only when the control is a
// TCustomLabel, because the shadow's blur and distance change how much room the text needs. Any
// control is then repainted.
void TsShadow::Changed()
{
    // A shadow made without a control has nothing to resize or repaint.
    if (!ParentControl)
        return;
    // The label's room for the shadow is this shadow's.
    if (auto* l = dynamic_cast<TCustomLabel*>(ParentControl))
        l->AdjustBounds();
    ParentControl->Invalidate();
}

void TsShadow::SetMode(TsShadowMode Value)
{
    if (Value != FMode) {
        FMode = Value;
        Changed();
    }
}

void TsShadow::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    // ColorToRGB turns system colours into plain RGB, so sr, sg and sb always hold real channel
    // values.
    const TColor rgb = ColorToRGB(Value);
    sr = GetRValue(rgb);
    sg = GetGValue(rgb);
    sb = GetBValue(rgb);
    Changed();
}

void TsShadow::SetBlurCount(int Value)
{
    if (Value != FBlurCount) {
        FBlurCount = Value;
        Changed();
    }
}

void TsShadow::SetDistance(int Value)
{
    if (Value != FDistance) {
        FDistance = Value;
        Changed();
    }
}

// Kind settings only change the text colour, not its size, so a repaint is enough and bounds are
// left alone.
void TsKind::SetKindType(TsKindType Value)
{
    if (Value != FKindType) {
        FKindType = Value;
        if (FOwner)
            FOwner->Invalidate();
    }
}

void TsKind::SetColor(TColor Value)
{
    if (Value != FColor) {
        FColor = Value;
        if (FOwner)
            FOwner->Invalidate();
    }
}

// ---------------------------------------------------------------------------
// TsLabelFX

TsLabelFX::TsLabelFX(TComponent* AOwner)
    : TsCustomLabel(AOwner), FMask(CreateBmp32(0, 0)), FShadow(new TsShadow(AOwner, this)), FKind(new TsKind(this))
{
}

TsLabelFX::~TsLabelFX()
{
    delete FShadow;
    delete FMask;
    delete FKind;
}

// In smSkin1 mode, the skin's shadow is used only when a manager is active and its Shadow1Blur is
// not -1. In every other case, smSkin1 without a skin included, the shadow's own settings apply.
TsLabelFX::TShadowParams TsLabelFX::ShadowParams() const
{
    if (FShadow->Mode() == smSkin1)
        if (TsSkinManager* m = ActiveManager(); m && m->SkinData->Shadow1Blur != -1)
            return {m->SkinData->Shadow1Color, m->SkinData->Shadow1Blur, m->SkinData->Shadow1Offset};
    return {FShadow->Color(), FShadow->BlurCount(), FShadow->Distance()};
}

void TsLabelFX::TakeRoom(const TShadowParams& Shadow)
{
    // Room for the blur on both sides and for the distance.
    OffsTopLeft = std::min(Shadow.Distance - Shadow.Blur, 0);
    // For example, Distance 1 and Blur 4 give OffsTopLeft = min(-3, 0) = -3 and OffsRightBottom =
    // max(5, 0) = 5. Both values stay at zero or on their own side, so the room is never negative.
    OffsRightBottom = std::max(Shadow.Distance + Shadow.Blur, 0);
}

void TsLabelFX::WndProc(TMessage& Message)
{
    // The base class handles the message first, so a refreshed or removed skin is already in place
    // when ShadowParams reads it again.
    TsCustomLabel::WndProc(Message);
    // A shadow of the skin's takes the room the new skin's (or no skin's)
    // shadow takes.
    switch (KorvexCommand(Message)) {
    case SMC_SKIN_REFRESH:
    case SMC_SKIN_REMOVE:
        // Only smSkin1 depends on the skin. Refitting is skipped while the label is being
        // destroyed.
        if (!IsDestroying() && FShadow->Mode() == smSkin1)
            AdjustBounds();
        break;
    default:
        break;
    }
}

TColor TsLabelFX::TextColor() const
{
    switch (FKind->KindType()) {
    // The font's colour: the label's Color is its background, and text in
    // it would not be seen on an opaque label nor on the usual form.
    case ktStandard: return ColorToRGB(Font()->Color());
    case ktCustom: return FKind->Color();
    case ktSkin: break;
    }
    TsSkinManager* m = ActiveManager();
    // FontColor[2] of the global-info section is used when that index is valid. A value of -1
    // means the skin gives no colour, and the Kind's own colour is used instead.
    if (m && m->IsValidSkinIndex(m->ConstData.IndexGLobalInfo)) {
        const TColor c = m->gd[size_t(m->ConstData.IndexGLobalInfo)].FontColor[2];
        if (c != TColor(-1))
            return c;
    }
    return FKind->Color();
}

void TsLabelFX::DoDrawText(TRect& Rect, UINT Flags)
{
    // With no shadow, both drawing and measuring are left entirely to the base label, so no room
    // is kept.
    if (FShadow->Mode() == smNone) {
        TsCustomLabel::DoDrawText(Rect, Flags);
        return;
    }
    const TShadowParams shadow = ShadowParams();
    const UnicodeString text = PrepareDrawText(Flags);
    HDC dc = Canvas()->Handle();
    SelectedObject font(dc, Font()->Handle());
    BkModeScope mode(dc, TRANSPARENT);
    // A disabled label draws the two-tone text and no shadow.
    if (!Enabled()) {
        // The class library's disabled look: a highlight copy under the text.
        TextColorScope colour(dc, ColorToRGB(clBtnHighlight));
        OffsetRect(&Rect, 1, 1);
        ::DrawTextW(dc, text.c_str(), int(text.size()), &Rect, Flags);
        OffsetRect(&Rect, -1, -1);
        colour.Set(ColorToRGB(clBtnShadow));
        ::DrawTextW(dc, text.c_str(), int(text.size()), &Rect, Flags);
        return;
    }
    const TColor textColor = ColorToRGB(TextColor());
    // A shadow is drawn only when it has a colour and a positive blur. Otherwise the text is drawn
    // plainly and no room is added.
    const bool blurred = shadow.Color != clNone && shadow.Blur > 0;
    if ((Flags & DT_CALCRECT) || !blurred) {
        TextColorScope colour(dc, textColor);
        ::DrawTextW(dc, text.c_str(), int(text.size()), &Rect, Flags);
        if ((Flags & DT_CALCRECT) && blurred) {
            TakeRoom(shadow);
            // Each axis grows by OffsRightBottom - OffsTopLeft. In the example above that is 5 -
            // (-3) = 8 pixels wider and 8 taller.
            Rect.right += OffsRightBottom - OffsTopLeft;
            Rect.bottom += OffsRightBottom - OffsTopLeft;
        }
        return;
    }
    DrawShadowed(text, Rect, Flags, shadow, textColor);
}

void TsLabelFX::DrawShadowed(const UnicodeString& Text, TRect& Rect, UINT Flags, const TShadowParams& Shadow,
                             TColor TextColor)
{
    // A reversed rectangle clamps to a 0 by 0 mask.
    const int w = std::max<int>(Rect.Width(), 0), h = std::max<int>(Rect.Height(), 0);
    // The text's place without the room kept for the shadow drawn now,
    // whatever shadow the label was last measured with.
    TakeRoom(Shadow);
    // Subtracting the negative OffsTopLeft moves the text inward. In the example the text
    // rectangle is the label's rectangle shrunk by 3 at the left and top and by 5 at the right and
    // bottom.
    const TRect textRect(Rect.left - OffsTopLeft, Rect.top - OffsTopLeft, Rect.right - OffsRightBottom,
                         Rect.bottom - OffsRightBottom);
    // The mask is black, with the text drawn white and shifted by Distance. Its pixels are the
    // seed for the blur.
    FMask->SetSize(w, h);
    HDC mask = FMask->Canvas()->Handle();
    {
        const TRect all(0, 0, w, h);
        ::FillRect(mask, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        SelectedObject font(mask, Font()->Handle());
        BkModeScope mode(mask, TRANSPARENT);
        TextColorScope colour(mask, RGB(255, 255, 255));
        TRect r = textRect;
        OffsetRect(&r, Shadow.Distance, Shadow.Distance);
        ::DrawTextW(mask, Text.c_str(), int(Text.size()), &r, Flags);
    }
    ::GdiFlush();
    // The blurred strengths are kept in FMaskBits, so after this step FMask can be reused for
    // compositing: it is overwritten with the background below.
    BlurMask(w, h, Shadow.Blur);
    HDC dc = Canvas()->Handle();
    if (Transparent())
        ::BitBlt(mask, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    else
        FillDC(mask, TRect(0, 0, w, h), ColorToRGB(Color()));
    ::GdiFlush();
    // The shadow is blended into the background copy, which is copied to the label. The text is
    // then drawn unshifted over it.
    BlendShadow(w, h, ColorToRGB(Shadow.Color));
    ::BitBlt(dc, 0, 0, w, h, mask, 0, 0, SRCCOPY);
    TextColorScope colour(dc, TextColor);
    TRect r = textRect;
    ::DrawTextW(dc, Text.c_str(), int(Text.size()), &r, Flags);
}

// The blur works on a buffer with a one-pixel zero border. For example, W 10 and H 4 give a stride
// of 12 and 72 bytes. The buffer only ever grows and is zeroed on each call.
void TsLabelFX::BlurMask(int W, int H, int Passes)
{
    const int stride = W + 2;
    const size_t size = size_t(stride) * size_t(H + 2);
    if (FMaskBits.size() < size)
        FMaskBits.resize(size);
    std::fill_n(FMaskBits.begin(), size, uint8_t(0));
    // The text's pixels, found once: each pass stamps them in again.
    std::vector<size_t> text;
    const TBitmapRows rows = RowsOf(FMask);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (rows.Pixel(x, y)[0] != 0)
                text.push_back(size_t(y + 1) * size_t(stride) + size_t(x + 1));
    uint8_t* b = FMaskBits.data();
    // Each pass first restamps the text at 255, then sets each pixel to the average of its four
    // neighbours, not counting itself. More passes spread the glow further out.
    for (int pass = 0; pass < Passes; ++pass) {
        for (size_t i : text)
            b[i] = 255;
        // In place, row by row: the left and upper neighbours already hold
        // this pass's values.  The border stays 0.
        for (int y = 1; y <= H; ++y) {
            uint8_t* row = b + size_t(y) * size_t(stride);
            for (int x = 1; x <= W; ++x)
                row[x] = uint8_t((row[x - stride] + row[x + stride] + row[x - 1] + row[x + 1]) >> 2);
        }
    }
}

void TsLabelFX::BlendShadow(int W, int H, TColor Shadow)
{
    const int stride = W + 2;
    // The shadow colour is ordered blue, green, red to match the byte order of the mask's pixels.
    const uint8_t s[3] = {GetBValue(Shadow), GetGValue(Shadow), GetRValue(Shadow)};
    const TBitmapRows rows = RowsOf(FMask);
    for (int y = 0; y < H; ++y) {
        const uint8_t* e = FMaskBits.data() + size_t(y + 1) * size_t(stride) + 1;
        for (int x = 0; x < W; ++x) {
            uint8_t* p = rows.Pixel(x, y);
            // k is the blurred strength from FMaskBits, in the range 0 to 255.
            const int k = e[x];
            // Rounded by 255, not shifted by 8: where no shadow falls (k 0)
            // the background stays exactly as it was.
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t((p[c] * (255 - k) + s[c] * k + 127) / 255);
        }
    }
}

// The shadow defaults are the skin's shadow, colour 0, blur 4 and distance 1.
KV_BEGIN_PUBLISHED(TsShadow, TPersistent)
    B.Enum(L"Mode", &C::Mode, &C::SetMode, smSkin1, {L"smNone", L"smCustom", L"smSkin1"}, L"TsShadowMode");
    B.Int(L"Color", &C::Color, &C::SetColor, 0, L"TColor");
    B.Int(L"BlurCount", &C::BlurCount, &C::SetBlurCount, 4);
    B.Int(L"Distance", &C::Distance, &C::SetDistance, 1);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsKind, TPersistent)
    B.Enum(L"KindType", &C::KindType, &C::SetKindType, ktSkin, {L"ktStandard", L"ktCustom", L"ktSkin"}, L"TsKindType");
    // The Kind colour defaults to white. It is the text colour in ktCustom, and the fallback in
    // ktSkin when the skin gives none.
    B.Int(L"Color", &C::Color, &C::SetColor, 0xFFFFFF, L"TColor");
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsLabelFX, TsCustomLabel)
    B.Object(L"Kind", &C::Kind);
    // Kind and Shadow are published without setters. Their contents are streamed, but the label
    // keeps ownership of both objects.
    B.Object(L"Shadow", &C::Shadow);
KV_END_PUBLISHED
