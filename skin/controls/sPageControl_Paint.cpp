// The skinned page control's painting: the cache (strip, inactive tabs,
// page area), the active and the hot tab, and the close buttons.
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

bool TsPageControl::OwnerDrawTab(TBitmap* Bmp, int Index, const TRect& R)
{
    if (!OwnerDraw() || !OnDrawTab)
        return false;
    TCanvasPaintScope scope(dynamic_cast<TControlCanvas*>(Canvas()), Bmp->Canvas()->Handle());
    OnDrawTab(this, Index, R, Index == TabIndex());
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
    // A section the skin lacks leaves the tab its common look.
    if (own.Index < 0)
        return common;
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

TCacheInfo TsPageControl::CacheAt(const TRect& R) const
{
    return MakeCacheInfo(FCommonData->CacheBmp(), R.left, R.top);
}

void TsPageControl::DrawSkinTab(int PageIndex, int State, TBitmap* Bmp, const TPoint& Offset)
{
    if (PageIndex < 0 || PageIndex >= PageCount() || !HandleAllocated())
        return;
    const int tab = Pages(PageIndex)->TabIndex();
    if (tab < 0)
        return;
    TkvTabPainter::DrawSkinTab(Layout(), tab, State, Bmp, Offset);
}

void TsPageControl::DrawSkinTab(int PageIndex, int State, HDC DC)
{
    if (PageIndex < 0 || PageIndex >= PageCount() || !HandleAllocated() || !FCommonData->CacheBmp())
        return;
    const int tab = Pages(PageIndex)->TabIndex();
    if (tab < 0)
        return;
    TkvTabPainter::DrawSkinTab(Layout(), tab, State, DC);
}

void TsPageControl::DecorateTab(const TkvTabLayout& L, int Index, int State, TBitmap* Bmp)
{
    (void)L;
    int page = -1;
    for (int i = 0; i < PageCount() && page < 0; ++i)
        if (Pages(i)->TabIndex() == Index)
            page = i;
    if (page < 0)
        return;
    if (State == 2)
        DrawFocusFrame(Bmp, page);
    auto* sheet = dynamic_cast<TsTabSheet*>(Pages(page));
    if (FShowCloseBtns && sheet && sheet->UseCloseBtn())
        PaintButton(Bmp->Canvas()->Handle(), TRect(0, 0, Bmp->Width(), Bmp->Height()), CloseBtnState(page),
                    MakeCacheInfo(Bmp));
}

void TsPageControl::DrawFocusFrame(TBitmap* Bmp, int PageIndex)
{
    // Captions of vertical tabs go without one.
    if (!Focused() || OwnerDraw() || TabPosition() == tpLeft || TabPosition() == tpRight)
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

void TsPageControl::PaintButtons(HDC DC)
{
    if (!FShowCloseBtns || BtnIndex < 0)
        return;
    const TsPageTabs tabs = PageTabs();
    for (int p = 0; p < tabs.PageCount(); ++p) {
        if (!tabs.CloseOfPage[size_t(p)] || p == tabs.ActivePage || tabs.TabIndex(p) < 0)
            continue;
        const TRect t = tabs.SkinTabRect(p, false);
        if (!t.IsEmpty())
            PaintButton(DC, t, CloseBtnState(p), CacheAt(t));
    }
}

// ---------------------------------------------------------------------------
// The whole control.

void TsPageControl::SectionForPosition()
{
    static const wchar_t* const sides[] = {L"PAGECONTROL", L"PAGECONTROLBOTTOM", L"PAGECONTROLLEFT",
                                           L"PAGECONTROLRIGHT"};
    const UnicodeString own = FCommonData->SkinSection();
    ChangedSkinSection = own != L"PAGECONTROL" ? own : UnicodeString(sides[TabPosition()]);
    TsSkinManager* m = FCommonData->GetSkinManager();
    // Only the page area goes without a picture when the skin lacks its
    // side's section; the control stays skinned.
    FBodyIndex = m ? m->GetSkinIndex(ChangedSkinSection) : -1;
}

void TsPageControl::KvPaint(HDC DC)
{
    TWinControl* parent = Parent();
    if (!Skinned() || !HandleAllocated() || (parent && parent->IsDestroying()) || Reading())
        return;
    TsCommonData* d = FCommonData.get();
    d->SetUpdating(d->GetUpdating());
    if (!d->IsUpdating() && parent)
        d->SetUpdating(GetBoolMsg(parent, SMC_GET_UPDATING));
    if (d->IsUpdating())
        return;
    d->BGChanged = d->BGChanged || d->HalfVisible || (parent && GetBoolMsg(parent, SMC_GET_HALFVISIBLE));
    if (parent) {
        const TRect pc = parent->ClientRect();
        const TPoint a(Left(), Top()), b(Left() + Width(), Top() + Height());
        auto inside = [&](const TPoint& P) { return P.x >= pc.left && P.y >= pc.top && P.x < pc.right && P.y < pc.bottom; };
        d->HalfVisible = !(inside(a) && inside(b));
    }
    SectionForPosition();
    const TCacheInfo ci = GetParentCache(d);
    d->InitCacheBmp();
    const TsPageTabs tabs = PageTabs();
    const bool hasTabs = tabs.Layout.Count() > 0;
    const bool rebuilt = d->BGChanged;
    if (d->BGChanged) {
        PaintBody(tabs.Layout, ci, FBodyIndex, ChangedSkinSection);
        d->BGChanged = false;
    }
    TkvTargetDC dc(Handle(), DC);
    SavedDC saved(dc);
    const int active = ActivePageIndex();
    const TRect activeRect = tabs.TabIndex(active) >= 0 ? tabs.SkinTabRect(active, true) : TRect();
    {
        SavedDC clip(dc);
        if (!activeRect.IsEmpty())
            ::ExcludeClipRect(dc, activeRect.left, activeRect.top, activeRect.right, activeRect.bottom);
        for (int p = 0; p < tabs.PageCount(); ++p) {
            const TRect b = p == active ? TRect() : tabs.CloseBtnOf(p);
            if (!b.IsEmpty())
                ::ExcludeClipRect(dc, b.left, b.top, b.right, b.bottom);
        }
        CopyWinControlCache(this, d, TRect(0, 0, 0, 0), TRect(0, 0, Width(), Height()), dc, false, 0, 0);
    }
    PaintButtons(dc);
    // The hot tab over its own place, under the active one.
    if (HotTrack() && CurItem >= 0 && CurItem != active && tabs.TabIndex(CurItem) >= 0) {
        SavedDC clip(dc);
        const TRect r = tabs.Layout.Tabs[size_t(tabs.TabIndex(CurItem))];
        ::IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        if (!activeRect.IsEmpty())
            ::ExcludeClipRect(dc, activeRect.left, activeRect.top, activeRect.right, activeRect.bottom);
        DrawSkinTab(CurItem, 1, dc);
    }
    ::PaintControls(dc, this, true, TPoint(0, 0));
    if (hasTabs && active >= 0) {
        DrawSkinTab(active, 2, dc);
        // The page shows the new picture too (a hot tab leaves it alone).
        TTabSheet* page = ActivePage();
        if (rebuilt && page->HandleAllocated() && !ControlState().Contains(csPaintCopy))
            ::InvalidateRect(page->Handle(), nullptr, TRUE);
    }
    StoredVisiblePageCount = VisibleTabsCount();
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
    if (!FCommonData || !Skinned() || FCommonData->IsUpdating() || !HandleAllocated())
        return;
    // The strip shows the new active tab: the picture is rebuilt at the next paint.
    FCommonData->BGChanged = true;
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}
