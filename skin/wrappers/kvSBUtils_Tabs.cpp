// Tab geometry and the painting of tab strips shared by the tab wrappers
// and the skinned tab control.
#include "skin/wrappers/kvSBUtils_Tabs.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "classlib/graphics/GdiHandles.h"
#include "skin/base/kvntUtils.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Paint.h"
#include "skin/wrappers/kvSBUtils_Statics.h"

// ---------------------------------------------------------------------------
// TkvTabLayout

TRect TkvTabLayout::PageRect() const
{
    // The page starts as the whole window, and stays so when there are no tabs. Otherwise one side
    // moves to the display area's edge on the tabs' side, so the page and TabsRect share that
    // boundary.
    TRect r(0, 0, Size.cx, Size.cy);
    if (Tabs.empty())
        return r;
    // For tabs on top, Client.top is already 2 lower (see Layout), so the page's top lies 2 pixels
    // above the system display area. For example, Client.top 30 gives a page top of 26.
    switch (Position) {
    case tpTop: r.top = Client.top - 4; break;
    case tpBottom: r.bottom = Client.bottom + 1; break;
    case tpLeft: r.left = Client.left - 1; break;
    case tpRight: r.right = Client.right + 1; break;
    }
    return r;
}

TRect TkvTabLayout::TabsRect() const
{
    TRect r(0, 0, Size.cx, Size.cy);
    if (Tabs.empty())
        return r;
    // This is the page's complement: the side that PageRect moved becomes the opposite side here.
    // With Client.top 30 on top, the strip runs from 0 down to 26.
    switch (Position) {
    case tpTop: r.bottom = Client.top - 4; break;
    case tpBottom: r.top = Client.bottom + 1; break;
    case tpLeft: r.right = Client.left - 1; break;
    case tpRight: r.left = Client.right + 1; break;
    }
    return r;
}

int TkvTabLayout::TabRow(int Index) const
{
    // One row, or an index outside the tabs, answers row 1.
    if (Rows < 2 || Index < 0 || Index >= Count())
        return 1;
    const TRect r = Tabs[size_t(Index)];
    // At least 1 pixel, so an empty rectangle (a failed TCM_GETITEMRECT) cannot divide by zero.
    const int w = std::max<int>(r.Width(), 1), h = std::max<int>(r.Height(), 1);
    const TRect t = TabsRect();
    switch (Position) {
    // Rounds the tab's far edge to whole tab heights. With h 20, a tab whose bottom is 20 gives
    // (20+10)/20 = 1 and one ending at 40 gives 2; the row at the window's top is farthest from
    // the page.
    case tpTop: return (r.bottom + h / 2) / h;
    case tpLeft: return (r.right + w / 2) / w;
    case tpRight: return Rows - (r.right - t.left + w / 2) / w + 1;
    // Counts from the strip's top and mirrors, so the row next to the page gets the highest
    // number. With Rows 2 and h 20, a bottom 40 below t.top gives (40+10)/20 = 2, so row 2-2+1 =
    // 1.
    case tpBottom: return Rows - (r.bottom - t.top + h / 2) / h + 1;
    }
    return 1;
}

TRect TkvTabLayout::SkinTabRect(int Index, bool IsActive) const
{
    // An index outside the tabs, or a layout flagged EmptyWithoutActive while nothing is selected,
    // answers an empty rectangle. Callers treat that as "nothing to paint".
    if (Index < 0 || Index >= Count() || (EmptyWithoutActive && Active < 0))
        return TRect();
    TRect r = Tabs[size_t(Index)];
    // Button styles and tabs of zero width keep the system rectangle unchanged.
    if (Style != tsTabs || r.Width() == 0)
        return r;
    // a grows only the active tab. For example, a top tab (10,2,60,22) becomes (8,0,62,24) when
    // active; inactive it becomes (10,2,59,26), reaching 4 pixels down into the page area.
    const int a = IsActive ? 1 : 0;
    if (IsActive) {
        r.bottom -= 1;
    } else {
        r.bottom += 3;
        r.right -= 1;
    }
    switch (Position) {
    case tpTop:
        ::InflateRect(&r, 2 * a, 2 * a);
        r.bottom += 1;
        break;
    case tpBottom:
        ::InflateRect(&r, 2 * a, a);
        r.top -= 2;
        r.bottom += IsActive ? 1 : -3;
        break;
    case tpLeft:
        ::InflateRect(&r, 0, 1);
        r.right += 2;
        if (IsActive) {
            ::InflateRect(&r, 1, 1);
        } else {
            r.bottom -= 4;
            r.right += 2;
        }
        break;
    case tpRight:
        ::InflateRect(&r, 1, 0);
        ::OffsetRect(&r, -1, -1);
        if (IsActive) {
            ::InflateRect(&r, 1, 1);
            r.bottom += 3;
        } else {
            r.bottom -= 2;
        }
        break;
    }
    return r;
}

// Checks tabs in index order against their inactive rectangles, so where two of them overlap the
// lower index wins.
int TkvTabLayout::TabAt(const TPoint& P) const
{
    for (int i = 0; i < Count(); ++i) {
        const TRect r = SkinTabRect(i, false);
        if (::PtInRect(&r, P))
            return i;
    }
    return -1;
}

TTabPosition TabPositionOfStyle(DWORD Style)
{
    // TCS_BOTTOM and TCS_RIGHT are the same bit in commctrl, so the vertical bit has to be tested
    // first to tell which one it means.
    if (!(Style & TCS_VERTICAL))
        return Style & TCS_BOTTOM ? tpBottom : tpTop;
    return Style & TCS_RIGHT ? tpRight : tpLeft;
}

TTabStyle TabStyleOfStyle(DWORD Style)
{
    // TCS_FLATBUTTONS is tested before TCS_BUTTONS, so a window with both bits gets the flat
    // style.
    if (Style & TCS_FLATBUTTONS)
        return tsFlatButtons;
    return Style & TCS_BUTTONS ? tsButtons : tsTabs;
}

void TabTextAndImage(HWND Wnd, int Index, UnicodeString& Text, int& Image)
{
    // The fixed 4096-character buffer caps the text. cchTextMax tells the control that limit.
    std::wstring buffer(4096, L'\0');
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_STATE;
    item.dwStateMask = TCIS_HIGHLIGHTED;
    item.pszText = buffer.data();
    item.cchTextMax = int(buffer.size());
    // Stays -1 (no image) unless the control fills it.
    item.iImage = -1;
    // A failed request answers an empty text and no image rather than the buffer's contents.
    if (!::SendMessageW(Wnd, TCM_GETITEMW, WPARAM(Index), reinterpret_cast<LPARAM>(&item))) {
        Text.clear();
        Image = -1;
        return;
    }
    // The last character is forced to zero, so a text filling the whole buffer still ends there.
    buffer.back() = L'\0';
    // The control may point pszText at its own copy of the text instead of filling the buffer, so
    // the text is read through the item.
    Text = UnicodeString(item.pszText ? item.pszText : L"");
    Image = item.iImage;
}

// ---------------------------------------------------------------------------
// TkvRotatedFont

TkvRotatedFont::TkvRotatedFont(TCanvas* Canvas, int Escapement, TColor Color) : FCanvas(Canvas), FSaved(new TFont)
{
    // The canvas font is saved whole, and the destructor assigns it back.
    TFont* font = Canvas->Font();
    FSaved->Assign(font);
    // The new font starts from the LOGFONT of the font's current handle, so height and charset
    // carry over.
    LOGFONTW lf{};
    ::GetObjectW(font->Handle(), sizeof(lf), &lf);
    // Escapement and orientation are set equal, so each glyph turns with the line.
    lf.lfEscapement = lf.lfOrientation = Escapement;
    // Rotated captions are written in the normal weight, bold fonts too.
    lf.lfWeight = FW_NORMAL;
    lf.lfItalic = font->Style().Contains(fsItalic);
    lf.lfUnderline = font->Style().Contains(fsUnderline);
    lf.lfStrikeOut = font->Style().Contains(fsStrikeOut);
    // Width 0 lets GDI choose the width that matches the height.
    lf.lfWidth = 0;
    lf.lfOutPrecision = lf.lfClipPrecision = lf.lfQuality = lf.lfPitchAndFamily = 0;
    // A bitmap font cannot be rotated.
    const UnicodeString face = font->Name() == L"MS Sans Serif" ? UnicodeString(L"Arial") : font->Name();
    // The face name is cut to LF_FACESIZE-1 characters and always terminated on the next line.
    wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    // The colour first: a change of the font's values drops its handle.
    font->SetColor(Color);
    // If CreateFontIndirectW fails, the font keeps its new colour and its unrotated handle.
    if (HFONT rotated = ::CreateFontIndirectW(&lf))
        font->SetHandle(rotated);
}

TkvRotatedFont::~TkvRotatedFont()
{
    // Assigning the saved font back also replaces the rotated handle set by the constructor.
    FCanvas->Font()->Assign(FSaved);
    delete FSaved;
}

// ---------------------------------------------------------------------------
// TkvTabPainter

TkvTabPainter::~TkvTabPainter()
{
    // Frees the arrow buttons' wrapper if one is still held.
    FreeUpDown();
}

namespace {

// The page area's section for tabs at Position.
UnicodeString PositionSection(TTabPosition Position)
{
    // The table is indexed by Position's value, so its order must follow TTabPosition's: top,
    // bottom, left, right.
    static const wchar_t* const sections[] = {L"PAGECONTROL", L"PAGECONTROLBOTTOM", L"PAGECONTROLLEFT",
                                              L"PAGECONTROLRIGHT"};
    return sections[Position];
}

} // namespace

UnicodeString TkvTabPainter::NoTabsSection(TTabPosition Position) const
{
    // By default a control without tabs uses the same page section as one with tabs on that side.
    return PositionSection(Position);
}

TkvTabLayout TkvTabPainter::Layout()
{
    const HWND h = TabWnd();
    TkvTabLayout l;
    TRect w;
    ::GetWindowRect(h, &w);
    l.Size = TSize(w.Width(), w.Height());
    const DWORD style = DWORD(::GetWindowLongW(h, GWL_STYLE));
    l.Position = TabPositionOfStyle(style);
    l.Style = TabStyleOfStyle(style);
    const int n = int(::SendMessageW(h, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        TRect r;
        // A tab whose rectangle cannot be had is kept as an empty rectangle, so indices stay
        // aligned with the control's items.
        if (!::SendMessageW(h, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r)))
            r = TRect();
        l.Tabs.push_back(r);
    }
    l.Active = int(::SendMessageW(h, TCM_GETCURSEL, 0, 0));
    // TCM_GETCURSEL answers -1 with no selection. A selection past the count is also treated as
    // none.
    if (l.Active >= n)
        l.Active = -1;
    // At least one row, which TabRow relies on.
    l.Rows = std::max(1, int(::SendMessageW(h, TCM_GETROWCOUNT, 0, 0)));
    l.Client = TRect(0, 0, l.Size.cx, l.Size.cy);
    ::SendMessageW(h, TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&l.Client));
    l.Client.top += 2;
    return l;
}

TkvTabSkin TkvTabPainter::TabSkin(const TkvTabLayout& L) const
{
    TkvTabSkin s;
    TsSkinManager* m = TabData()->GetSkinManager();
    // A skin without the top tabs' section has no tab pictures at all; the
    // first section of a skin (index 0) is a section like any other.
    if (!m || m->ConstData.IndexTabTop < 0)
        return s;
    const TConstantSkinData& c = m->ConstData;
    switch (L.Style) {
    case tsTabs:
        switch (L.Position) {
        case tpTop: s = {c.IndexTabTop, c.MaskTabTop, L"TABTOP"}; break;
        case tpBottom: s = {c.IndexTabBottom, c.MaskTabBottom, L"TABBOTTOM"}; break;
        case tpLeft: s = {c.IndexTabLeft, c.MaskTabLeft, L"TABLEFT"}; break;
        case tpRight: s = {c.IndexTabRight, c.MaskTabRight, L"TABRIGHT"}; break;
        }
        break;
    case tsButtons:
        s.Section = L"BUTTON";
        s.Index = m->GetSkinIndex(s.Section);
        s.Mask = m->GetMaskIndex(s.Index, s.Section, L"BORDERSMASK");
        break;
    case tsFlatButtons:
        s.Section = L"TOOLBUTTON";
        s.Index = m->GetSkinIndex(s.Section);
        s.Mask = m->GetMaskIndex(s.Index, s.Section, L"BORDERSMASK");
        break;
    }
    // A mask the manager does not accept is cleared, making the skin invalid rather than painting
    // with a bad image.
    if (!m->IsValidImgIndex(s.Mask))
        s.Mask = -1;
    return s;
}

UnicodeString TkvTabPainter::PageSection(const TkvTabLayout& L) const
{
    const UnicodeString own = TabData()->SkinSection();
    // A section of the control's own, anything but "PAGECONTROL", is used as it is. Otherwise the
    // section follows the tabs' side.
    if (own != L"PAGECONTROL")
        return own;
    return L.Count() == 0 ? NoTabsSection(L.Position) : PositionSection(L.Position);
}

void TkvTabPainter::CopyCache(HDC DC)
{
    TBitmap* cache = TabData()->CacheBmp();
    ::BitBlt(DC, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, SRCCOPY);
}

bool TkvTabPainter::PaintSuspended()
{
    return RecheckUpdating(TabData());
}

void TkvTabPainter::UsePageSection(const UnicodeString& Section, int SkinIndex)
{
    (void)Section;
    // Only the index is kept, in the control's skin data. It is the fallback text index for tabs
    // without a skin of their own.
    TabData()->SkinIndex = SkinIndex;
}

void TkvTabPainter::PaintControl(HDC Given)
{
    TsCommonData* data = TabData();
    TsSkinManager* m = data->GetSkinManager();
    // Nothing is painted without a skin manager or while painting is suspended.
    if (!m || PaintSuspended())
        return;
    const TkvTabLayout l = Layout();
    if (l.Size.cx <= 0 || l.Size.cy <= 0)
        return;
    TkvTargetDC dc(TabWnd(), Given);
    SavedDC saved(dc);
    // BGChanged decides below whether PaintBody rebuilds the cache. It is cleared once the rebuild
    // is done.
    data->BGChanged = CacheOutdated();
    const UnicodeString section = PageSection(l);
    const int index = m->GetSkinIndex(section);
    UsePageSection(section, index);
    const TCacheInfo ci = ParentCI();
    ::InitCacheBmp(data);
    TBitmap* cache = data->CacheBmp();
    // The cache is resized to the window on every paint before it is used or rebuilt.
    cache->SetSize(l.Size.cx, l.Size.cy);
    const bool rebuilt = data->BGChanged;
    if (rebuilt) {
        PaintBody(l, ci, index, section);
        data->BGChanged = false;
    }
    const bool active = l.Count() > 0 && l.Active >= 0;
    const TRect activeRect = active ? l.SkinTabRect(l.Active, true) : TRect();
    {
        SavedDC clip(dc);
        if (!activeRect.IsEmpty())
            ::ExcludeClipRect(dc, activeRect.left, activeRect.top, activeRect.right, activeRect.bottom);
        for (int i = 0; i < l.Count(); ++i) {
            // The active tab's close button is not excluded here; the active tab is painted over
            // that area anyway.
            const TRect b = i == l.Active ? TRect() : CloseBtnRect(l, i);
            if (!b.IsEmpty())
                ::ExcludeClipRect(dc, b.left, b.top, b.right, b.bottom);
        }
        CopyCache(dc);
    }
    for (int i = 0; i < l.Count(); ++i)
        if (i != l.Active && !CloseBtnRect(l, i).IsEmpty())
            PaintCloseBtn(l, i, dc);
    // The hot tab is repainted unless it is the active one, which is painted last and on top of
    // everything else.
    const int hot = HotTab(l);
    if (hot >= 0 && hot < l.Count() && hot != l.Active)
        DrawTabInPlace(l, hot, 1, dc);
    BeforeActiveTab(dc);
    if (active)
        DrawSkinTab(l, l.Active, 2, dc);
    AfterPaint(dc, l, rebuilt);
}

void TkvTabPainter::PaintBody(const TkvTabLayout& L, const TCacheInfo& CI, int SkinIndex, const UnicodeString& Section)
{
    // The tabs go into the cache before the page. The page is painted after them and covers
    // whatever of an inactive tab reaches into it.
    if (L.Count() > 0)
        DrawSkinTabs(L, CI);
    const TRect page = L.PageRect();
    const TPoint pos = PosInParent();
    // The page's place in the parent is passed, so the backdrop taken from CI lines up with the
    // page rather than the window.
    PaintItem(SkinIndex, Section, CI, false, 0, page, TPoint(pos.x + page.left, pos.y + page.top), TabData()->CacheBmp(),
              TabData()->GetSkinManager(), -1, -1);
}

void TkvTabPainter::DrawSkinTabs(const TkvTabLayout& L, const TCacheInfo& CI)
{
    TBitmap* cache = TabData()->CacheBmp();
    const TRect t = L.TabsRect();
    const HDC dc = cache->Canvas()->Handle();
    if (CI.Ready && CI.Bmp) {
        const TPoint pos = PosInParent();
        // The strip's origin in the parent's picture. For example, CI.X 0, a control at (100,50)
        // and t.left 0 give sx 100.
        const int sx = CI.X + pos.x + t.left, sy = CI.Y + pos.y + t.top;
        // Width and height are cut where the parent's bitmap ends; what lies beyond keeps the fill
        // colour painted on the next line.
        const int w = std::min<int>(t.Width(), CI.Bmp->Width() - sx);
        const int h = std::min<int>(t.Height(), CI.Bmp->Height() - sy);
        FillDC(dc, t, CI.FillColor);
        if (w > 0 && h > 0)
            ::BitBlt(dc, t.left, t.top, w, h, CI.Bmp->Canvas()->Handle(), sx, sy, SRCCOPY);
    } else {
        FillDC(dc, t, CI.FillColor);
    }
    // Rows are painted from the farthest to the nearest, so nearer rows overlap farther ones. The
    // active tab is left for PaintControl.
    for (int row = 1; row <= L.Rows; ++row)
        for (int i = 0; i < L.Count(); ++i)
            if (i != L.Active && L.TabRow(i) == row)
                DrawSkinTab(L, i, 0, cache, TPoint(0, 0));
}

void TkvTabPainter::DrawTabBackground(const TkvTabLayout& L, const TkvTabSkin& Skin, int Index, int State,
                                      bool Active, const TRect& R, TBitmap* Bmp, const TPoint& Offset)
{
    (void)Index;
    TsSkinManager* m = TabData()->GetSkinManager();
    TBitmap* cache = TabData()->CacheBmp();
    const int w = R.Width(), h = R.Height();
    TOwned<TBitmap> work(CreateBmp24(w, h));
    const HDC bdc = Bmp->Canvas()->Handle();
    // The active tab is drawn over a copy of the cache's picture of its place, in state 2,
    // straight at R moved by Offset.
    if (Active) {
        ::BitBlt(work->Canvas()->Handle(), 0, 0, w, h, cache->Canvas()->Handle(), R.left, R.top, SRCCOPY);
        const TRect at(R.left + Offset.x, R.top + Offset.y, R.right + Offset.x, R.bottom + Offset.y);
        ::BitBlt(bdc, at.left, at.top, w, h, work->Canvas()->Handle(), 0, 0, SRCCOPY);
        PaintItem(Skin.Index, Skin.Section, MakeCacheInfo(work.get(), 0, 0), true, 2, at, TPoint(0, 0), Bmp, m, -1,
                  -1);
        return;
    }
    // An inactive tab is drawn into a work bitmap of its own size with the cache as its backdrop,
    // then copied.
    PaintItem(Skin.Index, Skin.Section, MakeCacheInfo(cache, 0, 0), true, State, TRect(0, 0, w, h), R.TopLeft(),
              work.get(), m, -1, -1);
    SavedDC saved(bdc);
    if (L.Position == tpTop || L.Position == tpLeft) {
        // The tab stays off the page's border.
        const TRect page = L.PageRect();
        ::ExcludeClipRect(bdc, page.left + Offset.x, page.top + Offset.y, page.right + Offset.x,
                          page.bottom + Offset.y);
    }
    ::BitBlt(bdc, R.left + Offset.x, R.top + Offset.y, w, h, work->Canvas()->Handle(), 0, 0, SRCCOPY);
}

TRect TkvTabPainter::DrawSkinTab(const TkvTabLayout& L, int Index, int State, TBitmap* Bmp, const TPoint& Offset)
{
    if (Index < 0 || Index >= L.Count())
        return TRect();
    const TRect r0 = L.SkinTabRect(Index, Index == L.Active);
    // A hot tab whose painted rectangle begins left of the window is skipped.
    if (State == 1 && r0.left < 0)
        return TRect(); // scrolled out to the left
    // State 2 counts as active only for the selected tab; for any other tab it gets the inactive
    // rectangle.
    const bool active = State == 2 && Index == L.Active;
    const TRect r = L.SkinTabRect(Index, active);
    if (r.IsEmpty())
        return TRect();
    const TkvTabSkin skin = TabSkinOf(L, Index);
    if (skin.Valid())
        DrawTabBackground(L, skin, Index, State, active, r, Bmp, Offset);
    TRect moved = r;
    ::OffsetRect(&moved, Offset.x, Offset.y);
    // A tab without a skin section writes its caption in the control's own skin index, the one
    // stored by UsePageSection.
    const int textIndex = skin.Index >= 0 ? skin.Index : TabData()->SkinIndex;
    return DrawTabCaption(L, textIndex, State, active, moved, Bmp, Index);
}

TRect TkvTabPainter::DrawTabCaption(const TkvTabLayout& L, int TextIndex, int State, bool Active, TRect R,
                                    TBitmap* Bmp, int Index)
{
    // When the owner draws the tab itself, no caption is written and the caption rectangle is
    // empty.
    if (OwnerDrawTab(Bmp, Index, State, R))
        return TRect();
    AdjustCaptionRect(L, Index, R);
    TsSkinManager* m = TabData()->GetSkinManager();
    UnicodeString text;
    int image = -1;
    TabTextAndImage(TabWnd(), Index, text, image);
    TCanvas* canvas = Bmp->Canvas();
    AssignTabFont(canvas);
    canvas->Brush()->SetStyle(bsClear);
    const TSize icon = image >= 0 ? IconSize() : TSize(0, 0);
    const bool hasImage = icon.cx > 0 && icon.cy > 0;
    if (L.Position == tpTop || L.Position == tpBottom) {
        if (hasImage) {
            const int tw = canvas->TextWidth(text);
            // The image is centred together with the text, the two counted as one block with 8
            // pixels of room. R width 100, tw 40 and icon 16 put it at R.left + (100-64)/2 =
            // R.left+18.
            DrawTabImage(canvas, R.left + (R.Width() - (tw + icon.cx + 8)) / 2, R.top + (R.Height() - icon.cy) / 2,
                         image, false);
            R.left += icon.cx;
        }
        kvWriteTextEx(canvas, text.c_str(), CaptionsEnabled(), R, DT_CENTER | DT_VCENTER | DT_SINGLELINE, TextIndex,
                      State != 0, m);
        if (text.empty())
            return TRect();
        const TSize ext = kvTextExtent(canvas, text);
        // The same centring as DT_CENTER | DT_VCENTER, so DecorateTab gets where the text actually
        // went.
        TRect t(0, 0, ext.cx, ext.cy);
        ::OffsetRect(&t, R.left + (R.Width() - t.Width()) / 2, R.top + (R.Height() - t.Height()) / 2);
        return t;
    }
    const bool left = L.Position == tpLeft;
    TColor color = clBlack;
    if (m && m->IsValidSkinIndex(TextIndex)) {
        const TsGeneralData& g = m->gd[size_t(TextIndex)];
        // Element 1 of the skin's font colours is used, the hot one in any state but 0.
        color = State != 0 ? g.HotFontColor[1] : g.FontColor[1];
    }
    if (!CaptionsEnabled())
        color = TColor(0x808080);
    // Left tabs turn the text 270 degrees and right ones 90 degrees, both clockwise, so left text
    // reads upward and right text downward.
    TkvRotatedFont rotated(canvas, left ? -2700 : -900, color);
    const TSize ext = kvTextExtent(canvas, text);
    const int tw = ext.cx, th = ext.cy;
    // The text runs up from its starting point on the left, down on the
    // right; its line stands across the tab, th wide.
    int y;
    if (left) {
        if (Active)
            ::OffsetRect(&R, 2, 0);
        const int x = R.left + (R.Width() - th) / 2;
        if (hasImage) {
            // y is where the text begins, read upward. R.bottom 200, height 100, icon 16 and tw 40
            // give slack (100-60)/2 = 20, so y = 164 for the icon; the text then starts at 160 and
            // ends at 120.
            y = R.bottom - (R.Height() - (icon.cy + tw + 4)) / 2 - icon.cy;
            DrawTabImage(canvas, R.left + (R.Width() - icon.cx) / 2, y, image, true);
            y -= 4;
        } else {
            y = R.bottom - (R.Height() - tw) / 2;
        }
        kvTextRect(canvas, R, x, y, text);
        return text.empty() ? TRect() : TRect(x, y - tw, x + th, y);
    }
    ::OffsetRect(&R, -2, -1);
    const int x = R.left + (R.Width() - th) / 2;
    if (hasImage) {
        y = R.top + (R.Height() - (icon.cy + tw + 4)) / 2;
        DrawTabImage(canvas, R.left + (R.Width() - icon.cx) / 2, y, image, true);
        y += icon.cy + 4;
    } else {
        y = R.top + (R.Height() - tw) / 2;
    }
    // x + th is passed because text turned down starts at the right edge of its line.
    kvTextRect(canvas, R, x + th, y, text);
    return text.empty() ? TRect() : TRect(x, y, x + th, y + tw);
}

void TkvTabPainter::DrawSkinTab(const TkvTabLayout& L, int Index, int State, HDC DC)
{
    if (Index < 0)
        return;
    // The active rectangle is used only for the selected tab in state 2, matching the choice that
    // DrawSkinTab(Bmp) makes.
    const TRect r = L.SkinTabRect(Index, State == 2 && Index == L.Active);
    if (r.IsEmpty())
        return;
    TOwned<TBitmap> bmp(CreateBmp24(r.Width(), r.Height()));
    // What the tab leaves uncovered (the page area below an inactive tab)
    // shows the cache.
    if (TBitmap* cache = TabData()->CacheBmp())
        ::BitBlt(bmp->Canvas()->Handle(), 0, 0, r.Width(), r.Height(), cache->Canvas()->Handle(), r.left, r.top,
                 SRCCOPY);
    // The offset moves the tab's top-left to the bitmap's (0, 0), so Caption comes back in the
    // bitmap's own coordinates.
    const TRect caption = DrawSkinTab(L, Index, State, bmp.get(), TPoint(-r.left, -r.top));
    DecorateTab(L, Index, State, bmp.get(), caption);
    ::BitBlt(DC, r.left, r.top, r.Width(), r.Height(), bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TkvTabPainter::DrawTabInPlace(const TkvTabLayout& L, int Index, int State, HDC DC)
{
    if (Index < 0 || Index >= L.Count())
        return;
    SavedDC saved(DC);
    // Clipping to the system rectangle keeps the larger skin rectangle from spilling onto
    // neighbouring tabs.
    const TRect r = L.Tabs[size_t(Index)];
    ::IntersectClipRect(DC, r.left, r.top, r.right, r.bottom);
    // With no active tab, SkinTabRect answers empty and nothing is excluded.
    const TRect active = L.SkinTabRect(L.Active, true);
    if (!active.IsEmpty())
        ::ExcludeClipRect(DC, active.left, active.top, active.right, active.bottom);
    DrawSkinTab(L, Index, State, DC);
}

void TkvTabPainter::FreeUpDown()
{
    TkvMainWnd* w = BtnSW;
    // The field is cleared before the wrapper is freed, so nothing reached while it is being freed
    // finds the old wrapper.
    BtnSW = nullptr;
    if (w)
        FreeAndNil(w);
}

void TkvTabPainter::CheckUpDown()
{
    // The arrows are looked up as a child of the tab window with the standard up-down class.
    const HWND updown = ::FindWindowExW(TabWnd(), nullptr, UPDOWN_CLASSW, nullptr);
    // A control with room for its tabs hides its arrows rather than destroying them.
    if (!updown || !(::GetWindowLongW(updown, GWL_STYLE) & WS_VISIBLE)) {
        FreeUpDown();
        return;
    }
    TsSkinManager* m = TabData()->GetSkinManager();
    // The arrows keep a wrapper that still serves them with this manager.
    if (BtnSW && !BtnSW->IsDestroyed() && BtnSW->Handle() == updown && BtnSW->Manager() == m)
        return;
    FreeUpDown();
    BtnSW = CreateWnd<TkvSpinWnd>(updown, nullptr, m, L"UPDOWNBTN", false);
}
