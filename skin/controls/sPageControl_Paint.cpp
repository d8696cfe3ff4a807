// The skinned page control's painting: what it adds to the shared tab
// painter (skin/wrappers kvSBUtils_Tabs), whose PaintControl paints the
// whole control: its own tab sections, captions beside close buttons, the
// focus frame, the close buttons, the hot tab, the cache kept between
// paints; and the frame's paint.
#include <algorithm>

#include "classlib/graphics/GdiHandles.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sPageControl.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Paint.h"

// ---------------------------------------------------------------------------
// What the shared tab painter asks of the control.

void TsPageControl::AssignTabFont(TCanvas* Canvas)
{
    Canvas->Font()->Assign(Font());
}

TSize TsPageControl::IconSize()
{
    return Images() ? TSize(Images()->Width(), Images()->Height()) : TSize(0, 0);
}

bool TsPageControl::DrawTabImage(TCanvas* Canvas, int X, int Y, int Image, bool)
{
    if (!Images())
        return false;
    Images()->Draw(Canvas, X, Y, Image, Enabled());
    return true;
}

// An owner-drawn tab is the handler's alone (without one it shows only its
// background); the handler hears whether the tab is hot or active.
bool TsPageControl::OwnerDrawTab(TBitmap* Bmp, int Index, int State, const TRect& R)
{
    if (!OwnerDraw())
        return false;
    if (OnDrawTab) {
        TCanvasPaintScope scope(dynamic_cast<TControlCanvas*>(Canvas()), Bmp->Canvas()->Handle());
        OnDrawTab(this, Index, R, State != 0);
    }
    return true;
}

TkvTabSkin TsPageControl::TabSkinOf(const TkvTabLayout& L, int Index) const
{
    const TkvTabSkin common = TabSkin(L);
    TsSkinManager* m = FCommonData ? FCommonData->GetSkinManager() : nullptr;
    if (!m || m->ConstData.IndexTabTop < 0)
        return common;
    const TsTabSheet* sheet = nullptr;
    for (int i = 0; i < PageCount() && !sheet; ++i)
        if (Pages(i)->TabIndex() == Index)
            sheet = dynamic_cast<const TsTabSheet*>(Pages(i));
    if (!sheet || sheet->TabSkin().empty())
        return common;
    TkvTabSkin own;
    own.Section = sheet->TabSkin();
    own.Index = m->GetSkinIndex(own.Section);
    // A section the skin lacks has no border: the tab gets no background.
    if (own.Index < 0)
        return own;
    // The section's border, or its parent section's.
    own.Mask = m->GetMaskIndex(own.Index, own.Section, L"BORDERSMASK");
    if (!m->IsValidImgIndex(own.Mask))
        own.Mask = -1;
    return own;
}

namespace {
// The system's own padding beside a tab's caption, and the room between a
// caption and its close button.
constexpr int SystemTabPadding = 6;
constexpr int CaptionGap = 2;
} // namespace

int TsPageControl::TabPadding() const
{
    if (!FShowCloseBtns)
        return SystemTabPadding;
    if (Skinned()) {
        if (BtnIndex < 0 || BtnWidth <= 0 || BtnHeight <= 0)
            return SystemTabPadding;
        // The caption is centred in what the button leaves: half the
        // button's room on each side.
        const bool upright = TabPosition() == tpLeft || TabPosition() == tpRight;
        const int room = (upright ? BtnHeight : BtnWidth) + 1 + CaptionGap;
        return SystemTabPadding + (room + 1) / 2;
    }
    // The system centres the caption in the whole tab: the flat button's
    // room on both sides.
    return sTabBtnSize + 1 + CaptionGap;
}

void TsPageControl::AdjustCaptionRect(const TkvTabLayout& L, int Index, TRect& R)
{
    if (!FShowCloseBtns || BtnIndex < 0 || BtnWidth <= 0 || BtnHeight <= 0)
        return;
    const TsTabSheet* sheet = nullptr;
    for (int i = 0; i < PageCount() && !sheet; ++i)
        if (Pages(i)->TabIndex() == Index)
            sheet = dynamic_cast<const TsTabSheet*>(Pages(i));
    if (!sheet || !sheet->UseCloseBtn())
        return;
    // The button stands in the tab's upper right corner.
    if (L.Position == tpLeft || L.Position == tpRight)
        R.top += BtnHeight + 1 + CaptionGap;
    else
        R.right -= BtnWidth + 1 + CaptionGap;
}

// ---------------------------------------------------------------------------
// Tabs.

void TsPageControl::DecorateTab(const TkvTabLayout& L, int Index, int State, TBitmap* Bmp, const TRect& Caption)
{
    (void)L;
    int page = -1;
    for (int i = 0; i < PageCount() && page < 0; ++i)
        if (Pages(i)->TabIndex() == Index)
            page = i;
    if (page < 0)
        return;
    DrawFocusFrame(Bmp, page, State, Caption);
    auto* sheet = dynamic_cast<TsTabSheet*>(Pages(page));
    if (FShowCloseBtns && sheet && sheet->UseCloseBtn())
        PaintButton(Bmp->Canvas()->Handle(), TRect(0, 0, Bmp->Width(), Bmp->Height()), CloseBtnState(page),
                    MakeCacheInfo(Bmp));
}

void TsPageControl::DrawFocusFrame(TBitmap* Bmp, int PageIndex, int State, const TRect& Caption)
{
    if (!Focused() || OwnerDraw() || State == 0)
        return;
    if (TabPosition() == tpLeft || TabPosition() == tpRight) {
        // Around the rotated text, a little longer than it along its line.
        if (Caption.IsEmpty())
            return;
        TRect r = Caption;
        ::InflateRect(&r, 1, 2);
        FocusRect(Bmp->Canvas(), r);
        return;
    }
    if (State != 2)
        return;
    TTabSheet* page = Pages(PageIndex);
    const UnicodeString text = page->Caption();
    if (text.empty())
        return;
    TCanvas* c = Bmp->Canvas();
    c->Font()->Assign(Font());
    TRect t(0, 0, Bmp->Width(), Bmp->Height());
    AdjustCaptionRect(Layout(), page->TabIndex(), t);
    TRect size = t;
    ::InflateRect(&size, -3, -3);
    ::DrawTextW(c->Handle(), text.c_str(), -1, &size, DT_CALCRECT | DT_SINGLELINE);
    TRect r(0, 0, size.Width(), size.Height());
    ::OffsetRect(&r, t.left + (t.Width() - r.Width()) / 2, t.top + (t.Height() - r.Height()) / 2);
    ::InflateRect(&r, 2, 1);
    if (Images() && page->ImageIndex() >= 0 && page->ImageIndex() < Images()->Count())
        ::OffsetRect(&r, Images()->Width() / 2, 0);
    FocusRect(c, r);
}

// ---------------------------------------------------------------------------
// Close buttons.

void TsPageControl::PaintButton(HDC DC, const TRect& T, int State, const TCacheInfo& CI)
{
    TsSkinManager* m = FCommonData->GetSkinManager();
    if (BtnIndex < 0 || !m || BtnWidth <= 0 || BtnHeight <= 0)
        return;
    const int w = BtnWidth, h = BtnHeight;
    TOwned<TBitmap> bmp(CreateBmp24(w, h));
    const HDC bdc = bmp->Canvas()->Handle();
    if (CI.Bmp)
        ::BitBlt(bdc, 0, 0, w, h, CI.Bmp->Canvas()->Handle(), CI.X + T.Width() - w - 1, CI.Y + 1, SRCCOPY);
    else
        FillDC(bdc, TRect(0, 0, w, h), CI.FillColor);
    if (!FCloseBtnSkin.empty()) {
        if (!m->IsValidSkinIndex(BtnIndex))
            return;
        TOwned<TBitmap> back(CreateBmp24(w, h));
        ::BitBlt(back->Canvas()->Handle(), 0, 0, w, h, bdc, 0, 0, SRCCOPY);
        PaintItem(BtnIndex, FCloseBtnSkin, MakeCacheInfo(back.get()), true, State, TRect(0, 0, w, h), TPoint(0, 0),
                  bmp.get(), m, -1, -1);
        TCanvas* c = bmp->Canvas();
        c->Font()->Assign(Font());
        c->Font()->SetStyle(TFontStyles{fsBold});
        c->Font()->SetColor(TColor(255));
        c->Brush()->SetStyle(bsClear);
        const TSize ext = c->TextExtent(L"X");
        const int shift = State == 2 ? 1 : 0;
        c->TextOut((sTabBtnSize - ext.cx) / 2 + shift, (sTabBtnSize - ext.cy) / 2 + shift, L"X");
    } else {
        if (!m->IsValidImgIndex(BtnIndex))
            return;
        DrawSkinGlyph(bmp.get(), TPoint(0, 0), State, 1, m->ma[size_t(BtnIndex)], MakeCacheInfo(bmp.get()));
    }
    const TRect b(T.right - w - 1, T.top + 1, T.right - 1, T.top + h + 1);
    ::BitBlt(DC, b.left, b.top, w, h, bdc, 0, 0, SRCCOPY);
}

TRect TsPageControl::CloseBtnRect(const TkvTabLayout& L, int Index)
{
    const TsPageTabs tabs = PageTabsOf(L);
    return tabs.CloseBtnOf(tabs.PageOfTab(Index));
}

void TsPageControl::PaintCloseBtn(const TkvTabLayout& L, int Index, HDC DC)
{
    const TsPageTabs tabs = PageTabsOf(L);
    const TRect t = L.SkinTabRect(Index, false);
    PaintButton(DC, t, CloseBtnState(tabs.PageOfTab(Index)), MakeCacheInfo(FCommonData->CacheBmp(), t.left, t.top));
}

// ---------------------------------------------------------------------------
// The whole control.

bool TsPageControl::PaintSuspended()
{
    TWinControl* parent = Parent();
    if (!Skinned() || !HandleAllocated() || (parent && parent->IsDestroying()) || Reading())
        return true;
    TsCommonData* d = FCommonData.get();
    d->SetUpdating(d->GetUpdating());
    if (!d->IsUpdating() && parent)
        d->SetUpdating(GetBoolMsg(parent, SMC_GET_UPDATING));
    return d->IsUpdating();
}

bool TsPageControl::CacheOutdated()
{
    TsCommonData* d = FCommonData.get();
    TWinControl* parent = Parent();
    const bool outdated = d->BGChanged || d->HalfVisible || (parent && GetBoolMsg(parent, SMC_GET_HALFVISIBLE));
    if (parent) {
        const TRect pc = parent->ClientRect();
        const TPoint a(Left(), Top()), b(Left() + Width(), Top() + Height());
        auto inside = [&](const TPoint& P) { return P.x >= pc.left && P.y >= pc.top && P.x < pc.right && P.y < pc.bottom; };
        d->HalfVisible = !(inside(a) && inside(b));
    }
    return outdated;
}

void TsPageControl::UsePageSection(const UnicodeString& Section, int SkinIndex)
{
    (void)SkinIndex;
    ChangedSkinSection = Section;
}

int TsPageControl::HotTab(const TkvTabLayout& L)
{
    (void)L;
    if ((!HotTrack() && !FHotByPress) || CurItem < 0 || CurItem >= PageCount())
        return -1;
    return Pages(CurItem)->TabIndex();
}

void TsPageControl::BeforeActiveTab(HDC DC)
{
    ::PaintControls(DC, this, true, TPoint(0, 0));
}

void TsPageControl::AfterPaint(HDC DC, const TkvTabLayout& L, bool Rebuilt)
{
    (void)DC;
    // The page shows the new picture too (a hot tab leaves it alone).
    TTabSheet* page = ActivePage();
    if (Rebuilt && L.Count() > 0 && page && page->HandleAllocated() && !ControlState().Contains(csPaintCopy))
        ::InvalidateRect(page->Handle(), nullptr, TRUE);
}

void TsPageControl::CopyCache(HDC DC)
{
    CopyWinControlCache(this, FCommonData.get(), TRect(0, 0, 0, 0), TRect(0, 0, Width(), Height()), DC, false, 0, 0);
}

void TsPageControl::PaintNonClient()
{
    TsCommonData* d = FCommonData.get();
    TTabSheet* page = ActivePage();
    if (InAnimationProcess || !HandleAllocated() || !IsCached(d) || !page || d->IsUpdating())
        return;
    // A picture out of date waits for the paint that rebuilds it.
    TBitmap* cache = d->CacheBmp();
    if (!cache || d->BGChanged || cache->Width() != Width() || cache->Height() != Height())
        return;
    const TsPageTabs tabs = PageTabs();
    TkvTargetDC dc(Handle(), nullptr, true);
    SavedDC saved(dc);
    const TRect strip = tabs.Layout.TabsRect();
    const TRect sheet = page->BoundsRect();
    const TRect active = tabs.SkinTabRect(ActivePageIndex(), true);
    for (const TRect& r : {strip, sheet, active})
        if (!r.IsEmpty())
            ::ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    ::BitBlt(dc, 0, 0, Width(), Height(), cache->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TsPageControl::UpdateActivePage()
{
    // The pages shown and hidden may free the control.
    TLifeWatch life(this);
    TPageControl::UpdateActivePage();
    if (!life.Alive())
        return;
    CurItem = -1;
    FHotByPress = false;
    if (!FCommonData || !Skinned() || FCommonData->IsUpdating() || !HandleAllocated())
        return;
    // The strip shows the new active tab: the picture is rebuilt at the next paint.
    FCommonData->BGChanged = true;
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}
