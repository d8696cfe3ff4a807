// Painting the skinned bars into a window's frame: each bar is composed in a
// bitmap of its size (tracks, arrow buttons, thumb and their glyphs over the
// window's background, faded when the bar cannot be used) and copied in one
// BitBlt, so it never flickers part by part; and the routines that keep a
// control's scroll wrapper and its bars up to date.
#include <algorithm>

#include "skin/base/kvntUtils.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Scroll.h"

namespace {

// The window's whole-window context, taken for one paint when none was given.
class TNonClientDC {
public:
    // Holds a null handle when Wnd is null. Kv_NCDrawScrollbar and Kv_NCPaint rely on this: they
    // pass null whenever the caller supplied a DC, and then use that DC instead of Handle().
    explicit TNonClientDC(HWND Wnd) : FWnd(Wnd), FDC(Wnd ? ::GetWindowDC(Wnd) : nullptr) {}
    // ReleaseDC must get the same window the context came from, so FWnd is kept alongside it, and
    // only a context actually obtained is released.
    ~TNonClientDC()
    {
        if (FDC)
            ::ReleaseDC(FWnd, FDC);
    }
    // Copying is forbidden so that exactly one object releases the context; a copy would release
    // it a second time.
    TNonClientDC(const TNonClientDC&) = delete;
    TNonClientDC& operator=(const TNonClientDC&) = delete;
    HDC Handle() const { return FDC; }

private:
    HWND FWnd;
    HDC FDC;
};

// The skin of one part of a bar: section, border image, textures, glyph.
struct TPartSkin {
    const wchar_t* Name;
    // Section must be a valid skin index or the part is skipped. Glyph is -1 for the track halves,
    // and PaintTrack never reads it.
    int Section, Mask, BG, HotBG, Glyph;
};

// Track 1 lies before the split near the thumb and track 2 after it, with separate members for
// each orientation; ComposeBar picks the H or V member from Bar->Vertical().
enum TPart { ptTrack1H, ptTrack2H, ptTrack1V, ptTrack2V, ptLeft, ptRight, ptTop, ptBottom, ptThumbH, ptThumbV };

TPartSkin PartSkin(TsSkinManager* M, TPart Part)
{
    const TConstantSkinData& c = M->ConstData;
    switch (Part) {
    case ptTrack1H: return {s_ScrollBar1H, c.IndexScrollBar1H, c.MaskScrollBar1H, c.BGScrollBar1H, c.BGHotScrollBar1H, -1};
    case ptTrack2H: return {s_ScrollBar2H, c.IndexScrollBar2H, c.MaskScrollBar2H, c.BGScrollBar2H, c.BGHotScrollBar2H, -1};
    case ptTrack1V: return {s_ScrollBar1V, c.IndexScrollBar1V, c.MaskScrollBar1V, c.BGScrollBar1V, c.BGHotScrollBar1V, -1};
    case ptTrack2V: return {s_ScrollBar2V, c.IndexScrollBar2V, c.MaskScrollBar2V, c.BGScrollBar2V, c.BGHotScrollBar2V, -1};
    case ptLeft:
        return {s_ScrollBtnLeft, c.IndexScrollLeft, c.MaskScrollLeft, c.IndexBGScrollLeft, c.IndexBGHotScrollLeft,
                c.MaskArrowLeft};
    case ptRight:
        return {s_ScrollBtnRight, c.IndexScrollRight, c.MaskScrollRight, c.IndexBGScrollRight,
                c.IndexBGHotScrollRight, c.MaskArrowRight};
    case ptTop:
        return {s_ScrollBtnTop, c.IndexScrollTop, c.MaskScrollTop, c.IndexBGScrollTop, c.IndexBGHotScrollTop,
                c.MaskArrowTop};
    case ptBottom:
        return {s_ScrollBtnBottom, c.IndexScrollBottom, c.MaskScrollBottom, c.IndexBGScrollBottom,
                c.IndexBGHotScrollBottom, c.MaskArrowBottom};
    case ptThumbH:
        return {s_ScrollSliderH, c.IndexSliderHorz, c.MaskSliderHorz, c.ScrollSliderBGHorz, c.ScrollSliderBGHotHorz,
                c.MaskSliderGlyphHorz};
    case ptThumbV:
        return {s_ScrollSliderV, c.IndexSliderVert, c.MaskSliderVert, c.ScrollSliderBGVert, c.ScrollSliderBGHotVert,
                c.MaskSliderGlyphVert};
    }
    // No enumerator reaches this line. Anything else gets Section -1, which both painters test
    // with IsValidSkinIndex before painting.
    return {L"", -1, -1, -1, -1, -1};
}

// Where a part's glyph goes inside the part (R at the origin): an arrow in
// the button's first or last arrow length, a thumb's in its middle.
TRect GlyphArea(TPart Part, const TRect& R)
{
    // b is one arrow length, so a button longer than that keeps its glyph at its outer end.
    // Example: b = 17 and a button 40 wide give a left glyph area of x 0..17 and a right one of
    // 23..40. The min and max clip the area when the button is shorter than b.
    const int b = kvScrollBtnLength;
    switch (Part) {
    case ptLeft: return TRect(0, 0, std::min<int>(b, R.Width()), R.Height());
    case ptRight: return TRect(std::max<int>(R.Width() - b, 0), 0, R.Width(), R.Height());
    case ptTop: return TRect(0, 0, R.Width(), std::min<int>(b, R.Height()));
    case ptBottom: return TRect(0, std::max<int>(R.Height() - b, 0), R.Width(), R.Height());
    default: return TRect(0, 0, R.Width(), R.Height());
    }
}

// A button or the thumb: painted aside over the bar bitmap, then copied in.
void PaintPart(TPart Part, const TRect& R, int State, TBitmap* BarBitmap, TsSkinManager* Manager)
{
    // Empty rectangles are skipped before any bitmap of their size is created.
    if (!Manager || R.Width() <= 0 || R.Height() <= 0)
        return;
    const TPartSkin s = PartSkin(Manager, Part);
    if (!Manager->IsValidSkinIndex(s.Section))
        return;
    TOwned<TBitmap> part(CreateBmp24(R.Width(), R.Height()));
    // The cache info points into BarBitmap at the part's own offset, so the part's background is
    // whatever the tracks already drew there; this is why ComposeBar paints the tracks first.
    TCacheInfo ci = MakeCacheInfo(BarBitmap, R.left, R.top);
    const TRect whole(0, 0, R.Width(), R.Height());
    PaintItemFast(s.Section, s.Mask, s.BG, s.HotBG, s.Name, ci, true, State, whole, TPoint(0, 0), part.get(), Manager);
    // The glyph goes over the finished body, centred in its area. Only after that is the part
    // copied over its rectangle of the bar bitmap.
    DrawArrowGlyph(part.get(), s.Glyph, State, GlyphArea(Part, whole), Manager);
    ::BitBlt(BarBitmap->Canvas()->Handle(), R.left, R.top, R.Width(), R.Height(), part->Canvas()->Handle(), 0, 0,
             SRCCOPY);
}

// A track half straight into the bar bitmap over the window's background.
void PaintTrack(TPart Part, const TRect& R, int State, TBitmap* BarBitmap, TCacheInfo CI, const TPoint& BarOrigin,
                TsSkinManager* Manager)
{
    // Manager is not null-tested here, unlike PaintPart; ComposeBar gets its manager from callers
    // that have already passed CanPaintBar.
    const TPartSkin s = PartSkin(Manager, Part);
    if (R.Width() <= 0 || R.Height() <= 0 || !Manager->IsValidSkinIndex(s.Section))
        return;
    // The background point is BarOrigin + R.left/top: the bar's top-left in window coordinates
    // plus the track's offset. That is where this track lies within the window background held by
    // CI.
    PaintItemFast(s.Section, s.Mask, s.BG, s.HotBG, s.Name, CI, true, State, R,
                  TPoint(BarOrigin.x + R.left, BarOrigin.y + R.top), BarBitmap, Manager);
}

// The stretch [A, B) along the bar as a rectangle of the bar bitmap.
TRect Span(bool Vertical, int A, int B, int Thickness)
{
    // Thickness spans the cross axis. Example: vertical, A = 17, B = 60, thickness 17 gives
    // TRect(0, 17, 17, 60).
    return Vertical ? TRect(0, A, Thickness, B) : TRect(A, 0, B, Thickness);
}

TsSkinManager* ManagerOf(TkvScrollWnd* W)
{
    // Null without a wrapper or skin data; CanPaintBar treats a null manager as nothing to paint.
    return W && W->SkinData ? W->SkinData->GetSkinManager() : nullptr;
}

int BarIndex(TkvScrollBar* Bar)
{
    // 0 for horizontal and 1 for vertical, the numbering used by ActiveBar and HoverBar, which
    // LookOf and Kv_NCPaint compare against.
    return Bar->Vertical() ? 1 : 0;
}

// What the bar stands on; with a background bitmap its pixels at R (window
// coordinates) come back in Behind.
TCacheInfo BarBackground(TkvScrollWnd* W, bool ProviderAtOrigin)
{
    TkvBGInfo info;
    W->BarBackground(info);
    // Only FadeInactive asks for a zero offset, and only when the skin data has an owner provider.
    // ComposeBar and PaintCorner keep the offset the wrapper reported.
    if (ProviderAtOrigin && W->SkinData->OwnerProvider())
        info.Offset = TPoint(0, 0);
    return BGInfoToCI(&info);
}

// A bar that cannot be used is drawn at 40 % over its background.
void FadeInactive(TkvScrollWnd* W, TBitmap* Bmp, const TRect& R)
{
    const TCacheInfo ci = BarBackground(W, true);
    // With a background bitmap, the pixels behind R are copied out and blended over the composed
    // bar at 0.4. Without one, FadeBmp fades the bar toward the fill colour.
    if (ci.Ready && ci.Bmp) {
        TsColor none;
        none.I = -1;
        TOwned<TBitmap> behind(CreateBmp24(R.Width(), R.Height()));
        ::BitBlt(behind->Canvas()->Handle(), 0, 0, R.Width(), R.Height(), ci.Bmp->Canvas()->Handle(), ci.X + R.left,
                 ci.Y + R.top, SRCCOPY);
        BlendTransRectangle(Bmp, 0, 0, behind.get(), TRect(0, 0, R.Width() - 1, R.Height() - 1), 0.4, none);
    } else {
        FadeBmp(Bmp, TRect(0, 0, R.Width() + 1, R.Height() + 1), 60, ColorToSColor(ci.FillColor), 0, 0);
    }
}

// Part states as LookOf assigns them: 0 normal, 1 hot, 2 pressed.
struct TBarLook {
    int Before = 0, After = 0, Thumb = 0; // part states
    int Track1 = 0, Track2 = 0;
    bool Active = false;
};

TBarLook LookOf(TkvScrollBar* Bar, HWND Wnd, int Pressed)
{
    const TkvScrollInteraction& s = kvScrollState;
    TBarLook look;
    TControl* owner = Bar->sw->SkinData ? Bar->sw->SkinData->OwnerControl() : nullptr;
    look.Active = Kv_IsScrollbarActive(Bar) && (!owner || owner->Enabled());
    // Pressed and hover states belong only to the window holding the mouse (MouseWnd); any other
    // window's bars are drawn as if nothing were pressed.
    const bool mine = Wnd == s.MouseWnd;
    if (!mine)
        Pressed = -1;
    // Hover needs an active bar, this window as HoverWnd, and HoverBar naming this bar. So a faded
    // bar never lights up, and the other bar of the same window stays normal.
    const bool hovered = mine && look.Active && s.HoverWnd == Wnd && s.HoverBar == BarIndex(Bar);
    // Pressed outranks hover. Example: with the after arrow pressed and the cursor over it, After
    // is 2 rather than 1.
    const auto state = [&](int Portion) { return Pressed == Portion ? 2 : hovered && s.HoverPortion == Portion ? 1 : 0; };
    look.Before = state(SBP_LINE_BEFORE);
    look.After = state(SBP_LINE_AFTER);
    // The thumb here is only ever normal or hot. Its pressed look comes from Kv_DrawDraggedBar,
    // which passes 2 while it is dragged.
    look.Thumb = hovered && s.HoverPortion == SBP_THUMB ? 1 : 0;
    // Track halves never show hover, only the pressed state of their page portion.
    look.Track1 = Pressed == SBP_PAGE_BEFORE ? 2 : 0;
    look.Track2 = Pressed == SBP_PAGE_AFTER ? 2 : 0;
    return look;
}

void RefreshInfo(TkvScrollBar* Bar, HWND Wnd)
{
    // cbSize and fMask must be set before each GetScrollInfo, so every field is read fresh from
    // the window.
    Bar->ScrollInfo.cbSize = sizeof(SCROLLINFO);
    Bar->ScrollInfo.fMask = SIF_ALL;
    ::GetScrollInfo(Wnd, Bar->nBarType, &Bar->ScrollInfo);
}

// The bar's bitmap: tracks split at the thumb's centre, the arrow buttons
// and (shown) the thumb.
void ComposeBar(TkvScrollBar* Bar, TBitmap* Bmp, const TRect& R, const TkvBarGeometry& G, const TBarLook& Look,
                bool ShowThumb, int ThumbState, TsSkinManager* M)
{
    TkvScrollWnd* w = Bar->sw;
    const bool v = Bar->Vertical();
    // thick is the bar's cross-axis size; len (G.Length) is its extent along the bar.
    const int thick = v ? R.Width() : R.Height();
    const int len = G.Length;
    const TCacheInfo ci = BarBackground(w, false);
    const TPoint origin = R.TopLeft();
    // When the buttons do not fit, the tracks split at the middle and their pressed states are
    // dropped, since no thumb marks a split.
    const int split = G.ButtonsFit ? G.ThumbCentre() : len / 2;
    PaintTrack(v ? ptTrack1V : ptTrack1H, Span(v, 0, split, thick), G.ButtonsFit ? Look.Track1 : 0, Bmp, ci, origin, M);
    PaintTrack(v ? ptTrack2V : ptTrack2H, Span(v, split, len, thick), G.ButtonsFit ? Look.Track2 : 0, Bmp, ci, origin,
               M);
    // The arrow buttons come after the tracks, each G.Arrow long at one end, so they cover the
    // tracks there.
    PaintPart(v ? ptTop : ptLeft, Span(v, 0, G.Arrow, thick), Look.Before, Bmp, M);
    PaintPart(v ? ptBottom : ptRight, Span(v, len - G.Arrow, len, thick), Look.After, Bmp, M);
    if (ShowThumb) {
        // Subtracting G.Start turns the thumb's start into an offset within the bar bitmap.
        // Example: ThumbStart 57 and Start 40 put the thumb at 17.
        const int t = G.ThumbStart - G.Start;
        PaintPart(v ? ptThumbV : ptThumbH, Span(v, t, t + G.ThumbSize, thick), ThumbState, Bmp, M);
    }
}

bool CanPaintBar(TkvScrollBar* Bar, const TRect& R, TsSkinManager* M)
{
    if (!Bar || !Bar->sw || !Bar->fScrollVisible || !M)
        return false;
    // Only the first track section is tested, as the sign that the skin has scroll bars at all.
    // The bar must also be more than one pixel long.
    const int section = Bar->Vertical() ? M->ConstData.IndexScrollBar1V : M->ConstData.IndexScrollBar1H;
    const int len = Bar->Vertical() ? R.Height() : R.Width();
    return M->IsValidSkinIndex(section) && len > 1 && R.Width() > 0 && R.Height() > 0;
}

// The square between both bars: the window's background, and the size grip
// when the corner sizes a top-level window.
void PaintCorner(TkvScrollWnd* W, HWND Wnd, HDC DC, const TRect& WindowRect)
{
    TRect c = KV_GetCornerRect(W, Wnd);
    if (c.IsEmpty())
        return;
    // The grip test uses the corner in the same coordinates KV_GetCornerRect returned, before c is
    // shifted to window coordinates.
    const bool grip = IsAtParentCorner(W, Wnd, c);
    ::OffsetRect(&c, -WindowRect.left, -WindowRect.top);
    TOwned<TBitmap> bmp(CreateBmp24(c.Width(), c.Height()));
    const TCacheInfo ci = BarBackground(W, false);
    if (ci.Ready && ci.Bmp)
        ::BitBlt(bmp->Canvas()->Handle(), 0, 0, c.Width(), c.Height(), ci.Bmp->Canvas()->Handle(), ci.X + c.left,
                 ci.Y + c.top, SRCCOPY);
    else
        FillDC(bmp->Canvas()->Handle(), TRect(0, 0, c.Width(), c.Height()), ci.FillColor);
    TsSkinManager* m = ManagerOf(W);
    // The grip image is looked up only when the corner sizes a parent and a manager exists;
    // otherwise the index stays -1.
    const int image = grip && m ? m->GetMaskIndex(m->ConstData.IndexGLobalInfo, s_GlobalInfo, s_GripImage) : -1;
    if (m && m->IsValidImgIndex(image)) {
        const TsMaskData& md = m->ma[std::size_t(image)];
        // The grip is anchored to the corner's bottom-right.
        const TPoint p(c.Width() - WidthOfImage(md), c.Height() - HeightOfImage(md));
        DrawSkinGlyph(bmp.get(), p, 0, 1, md, MakeCacheInfo(bmp.get(), 0, 0));
    }
    ::BitBlt(DC, c.left, c.top, c.Width(), c.Height(), bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// The real rectangle of a shown bar in window coordinates; empty when hidden.
TRect BarInWindow(TkvScrollWnd* W, TkvScrollBar* Bar, HWND Wnd, const TRect& WindowRect)
{
    if (!Bar || !Bar->fScrollVisible)
        return TRect();
    TRect r;
    GetBarRectByType(W, Bar->nBarType, Wnd, r);
    // Drops the extra buttons, giving the rectangle the bar itself is drawn in, then shifts it to
    // window coordinates.
    Kv_GetRealScrollRect(Bar, r);
    ::OffsetRect(&r, -WindowRect.left, -WindowRect.top);
    return r;
}

} // namespace

// ---------------------------------------------------------------------------
void PaintBtnLeft(const TRect& R, int State, TBitmap* BarBitmap, TsSkinManager* Manager)
{
    // Each of these exported painters draws one fixed part through PaintPart.
    PaintPart(ptLeft, R, State, BarBitmap, Manager);
}

void PaintBtnRight(const TRect& R, int State, TBitmap* BarBitmap, TsSkinManager* Manager)
{
    PaintPart(ptRight, R, State, BarBitmap, Manager);
}

void PaintBtnTop(const TRect& R, int State, TBitmap* BarBitmap, TsSkinManager* Manager)
{
    PaintPart(ptTop, R, State, BarBitmap, Manager);
}

void PaintBtnBottom(const TRect& R, int State, TBitmap* BarBitmap, TsSkinManager* Manager)
{
    PaintPart(ptBottom, R, State, BarBitmap, Manager);
}

void PaintSliderH(const TRect& R, int State, TBitmap* BarBitmap, TsSkinManager* Manager)
{
    PaintPart(ptThumbH, R, State, BarBitmap, Manager);
}

void PaintSliderV(const TRect& R, int State, TBitmap* BarBitmap, TsSkinManager* Manager)
{
    PaintPart(ptThumbV, R, State, BarBitmap, Manager);
}

void DrawArrowGlyph(TBitmap* Bitmap, int MaskIndex, int State, const TRect& R, TsSkinManager* Manager)
{
    if (!Bitmap || !Manager || !Manager->IsValidImgIndex(MaskIndex))
        return;
    const TsMaskData& md = Manager->ma[std::size_t(MaskIndex)];
    // Centres the glyph. Example: a 17×17 area and a 7×4 image put it at (5, 6).
    const TPoint p(R.left + (R.Width() - WidthOfImage(md)) / 2, R.top + (R.Height() - HeightOfImage(md)) / 2);
    DrawSkinGlyph(Bitmap, p, State, 1, md, MakeCacheInfo(Bitmap, 0, 0));
}

bool Kv_NCDrawScrollbar(TkvScrollBar* Bar, HWND Wnd, HDC DC, const TRect& R, int Pressed, int ThumbPos)
{
    TsSkinManager* m = Bar ? ManagerOf(Bar->sw) : nullptr;
    // Nothing is drawn while the thumb is dragged, so press and hover redraws cannot overwrite the
    // bar Kv_DrawDraggedBar shows.
    if (!CanPaintBar(Bar, R, m) || Bar->sw->fThumbTracking)
        return false;
    RefreshInfo(Bar, Wnd);
    const TBarLook look = LookOf(Bar, Wnd, Pressed);
    TkvBarGeometry g = Kv_BarGeometry(Bar, R);
    // A ThumbPos other than -1 overrides the computed thumb start.
    if (ThumbPos != -1)
        g.ThumbStart = ThumbPos;
    TOwned<TBitmap> bmp(CreateBmp24(R.Width(), R.Height()));
    // The thumb appears only on an active bar whose geometry has one; a faded bar shows only
    // tracks and buttons.
    ComposeBar(Bar, bmp.get(), R, g, look, look.Active && g.HasThumb, look.Thumb, m);
    if (!look.Active)
        FadeInactive(Bar->sw, bmp.get(), R);
    TNonClientDC own(DC ? nullptr : Wnd);
    HDC dc = DC ? DC : own.Handle();
    ::BitBlt(dc, R.left, R.top, R.Width(), R.Height(), bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
    return true;
}

bool Kv_NCDrawHScrollbar(TkvScrollBar* Bar, HWND Wnd, HDC DC, const TRect& R, int Pressed, int ThumbPos)
{
    // Draws only when the bar's type matches, otherwise returns false without drawing.
    return Bar && Bar->nBarType == SB_HORZ && Kv_NCDrawScrollbar(Bar, Wnd, DC, R, Pressed, ThumbPos);
}

bool Kv_NCDrawVScrollbar(TkvScrollBar* Bar, HWND Wnd, HDC DC, const TRect& R, int Pressed, int ThumbPos)
{
    return Bar && Bar->nBarType == SB_VERT && Kv_NCDrawScrollbar(Bar, Wnd, DC, R, Pressed, ThumbPos);
}

// Used while the thumb is dragged. ThumbStart comes from Kv_ThumbTrack in window coordinates along
// the bar, and the size is the one saved at the press, so the thumb keeps its size as the scroll
// info changes.
void Kv_DrawDraggedBar(TkvScrollBar* Bar, HWND Wnd, int ThumbStart)
{
    TkvScrollWnd* w = Bar ? Bar->sw : nullptr;
    // ManagerOf accepts null, so taking m before testing w is harmless.
    TsSkinManager* m = ManagerOf(w);
    if (!w)
        return;
    TRect wr;
    ::GetWindowRect(Wnd, &wr);
    const TRect r = BarInWindow(w, Bar, Wnd, wr);
    if (!CanPaintBar(Bar, r, m))
        return;
    TkvBarGeometry g = Kv_BarGeometry(Bar, r);
    g.ThumbStart = ThumbStart;
    g.ThumbSize = kvScrollState.DragThumbSize;
    TOwned<TBitmap> bmp(CreateBmp24(r.Width(), r.Height()));
    // A default look leaves the buttons and tracks normal, with the thumb pressed (2). Unlike
    // Kv_NCDrawScrollbar, there is no fThumbTracking test and no fading.
    ComposeBar(Bar, bmp.get(), r, g, TBarLook{}, true, 2, m);
    TNonClientDC dc(Wnd);
    ::BitBlt(dc.Handle(), r.left, r.top, r.Width(), r.Height(), bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void Kv_NCPaint(TkvScrollWnd* ScrollWnd, HWND Wnd, int, int, int ThumbPos, HDC DC)
{
    if (!ScrollWnd || ScrollWnd->Destroyed)
        return;
    if (TsCommonData* d = ScrollWnd->SkinData) {
        // Nothing is painted while the skin data is updating, or while the owner control is being
        // created or is not showing.
        if (d->GetUpdating())
            return;
        if (TControl* c = d->OwnerControl())
            if (c->ControlState().Contains(csCreating) || !c->IsShowing())
                return;
        // A changed background is prepared before painting, so BarBackground reads the current
        // one.
        if (d->BGChanged)
            ::SendMessageW(Wnd, SM_KORVEXCMD, MakeKorvexWParam(SMC_PREPARE_CACHE), 0);
    }
    if (!ScrollWnd->sBarHorz || !ScrollWnd->sBarVert)
        return;
    TRect wr;
    ::GetWindowRect(Wnd, &wr);
    TNonClientDC own(DC ? nullptr : Wnd);
    HDC dc = DC ? DC : own.Handle();
    const TkvScrollInteraction& s = kvScrollState;
    for (TkvScrollBar* bar : {ScrollWnd->sBarHorz, ScrollWnd->sBarVert}) {
        const TRect r = BarInWindow(ScrollWnd, bar, Wnd, wr);
        if (!r.IsEmpty())
            Kv_NCDrawScrollbar(bar, Wnd, dc, r, s.ActiveBar == BarIndex(bar) ? s.ShownPortion : -1, ThumbPos);
    }
    PaintCorner(ScrollWnd, Wnd, dc, wr);
}

void UpdateScrolls(TkvScrollWnd* ScrollWnd, bool Repaint)
{
    if (!ScrollWnd || ScrollWnd->Destroyed || !ScrollWnd->SkinData || ScrollWnd->SkinData->GetUpdating())
        return;
    if (!ScrollWnd->sBarHorz || !ScrollWnd->sBarVert)
        return;
    RefreshInfo(ScrollWnd->sBarHorz, ScrollWnd->CtrlHandle);
    RefreshInfo(ScrollWnd->sBarVert, ScrollWnd->CtrlHandle);
    // Scroll info is refreshed even while an animation runs; only the repaint is held back then.
    if (Repaint && !InAnimationProcess)
        Kv_NCPaint(ScrollWnd, ScrollWnd->CtrlHandle, 1, 0, -1, nullptr);
}

// ---------------------------------------------------------------------------
void RefreshWrapperScrolls(TsCommonData* SkinData, TOwned<TkvScrollWnd>& ListSW, const TkvWndClass& WndClass,
                           bool WithLoadingTest, bool WithFlatSB)
{
    // Only windowed owner controls get scroll wrappers.
    auto* owner = SkinData ? dynamic_cast<TWinControl*>(SkinData->OwnerControl()) : nullptr;
    if (!owner)
        return;
    if (WithLoadingTest) {
        const TComponentState s = owner->ComponentState();
        if (s.Contains(csLoading) || owner->IsDestroying() || s.Contains(csDesigning))
            return;
    }
    // An unskinned control loses its wrapper, which is given a null handle when none is allocated.
    // The flat scroll bars are restored only when asked for and available.
    if (!SkinData->Skinned()) {
        UninitializeKVScroll(owner->HandleAllocated() ? owner->Handle() : nullptr, true, true, ListSW);
        if (WithFlatSB && Kv_InitializeFlatSB && owner->HandleAllocated())
            Kv_InitializeFlatSB(owner->Handle());
        return;
    }
    if (WithFlatSB && Kv_UninitializeFlatSB)
        Kv_UninitializeFlatSB(owner->Handle());
    // A wrapper already destroyed is dropped and replaced by a new one.
    if (ListSW && ListSW->Destroyed)
        ListSW.reset();
    if (!ListSW)
        ListSW.reset(static_cast<TkvScrollWnd*>(
            WndClass.Create(owner->Handle(), SkinData, SkinData->GetSkinManager(), SkinData->SkinSection(), true)));
}

void RefreshWrapperScrolls(TsCommonData* SkinData, TkvScrollWnd*& ListSW, const TkvWndClass& WndClass,
                           bool WithLoadingTest, bool WithFlatSB)
{
    // Ownership moves into a TOwned for the call and is handed back afterward. The raw pointer
    // thus ends as the kept, the new or a null wrapper.
    TOwned<TkvScrollWnd> owned(std::exchange(ListSW, nullptr));
    RefreshWrapperScrolls(SkinData, owned, WndClass, WithLoadingTest, WithFlatSB);
    ListSW = owned.release();
}

void RefreshScrolls(TsCommonData* SkinData, TOwned<TkvScrollWnd>& ListSW)
{
    // Both overloads test the loading state, handle flat scroll bars and create the plain
    // TkvScrollWnd class.
    RefreshWrapperScrolls(SkinData, ListSW, TkvWndClass::Of<TkvScrollWnd>(), true, true);
}

void RefreshScrolls(TsCommonData* SkinData, TkvScrollWnd*& ListSW)
{
    RefreshWrapperScrolls(SkinData, ListSW, TkvWndClass::Of<TkvScrollWnd>(), true, true);
}
