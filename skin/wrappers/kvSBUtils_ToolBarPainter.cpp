// The painting of class-library tool bars from their custom-draw events.
#include "skin/wrappers/kvSBUtils_ToolBarPainter.h"

#include <commctrl.h>

#include <algorithm>

#include "classlib/graphics/GdiHandles.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sThirdParty.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Paint.h"

namespace {

bool Designing(TComponent* C)
{
    // Null is treated as not designing.
    return C && C->ComponentState().Contains(csDesigning);
}

// The paint state of a button: 2 pressed (selected, checked, marked or
// indeterminate), 1 hot, 0 normal.
int ButtonPaintState(TToolButton* Button, TCustomDrawState State)
{
    // A marked or indeterminate button always paints as pressed. Otherwise an empty state, or one
    // holding only cdsDisabled, paints as normal.
    const bool special = Button->Marked() || Button->Indeterminate();
    if (!special && (State.Empty() || State == TCustomDrawState{cdsDisabled}))
        return 0;
    // Example: a state of {cdsHot} gives 1, and {cdsHot, cdsChecked} gives 2.
    return State.Contains(cdsSelected) || State.Contains(cdsChecked) || special ? 2 : 1;
}

} // namespace

int ToolDividerIndex(TsSkinManager* Manager)
{
    const int index = Manager ? Manager->GetSkinIndex(L"DIVIDER") : -1;
    // Gives -1 when there is no manager, no DIVIDER section, or no valid borders mask for it.
    // Callers then skip the divider.
    if (index < 0 || !Manager->IsValidImgIndex(Manager->GetMaskIndex(index, L"DIVIDER", L"BORDERSMASK")))
        return -1;
    return index;
}

void PaintToolDivider(TsSkinManager* Manager, int Index, const TCacheInfo& CI, const TRect& Divider,
                      const TPoint& Offset, TBitmap* Bmp)
{
    PaintItem(Index, L"DIVIDER", CI, true, 0, Divider, Offset, Bmp, Manager, -1, -1);
}

TSize ToolGlyphFrameSize(const TsMaskData& MD)
{
    // The strip is split into ImageCount frames across, at least one, and MaskType + 1 rows down.
    // Example: R 28×14, ImageCount 4, MaskType 1 gives 7×7.
    const int frames = std::max<int>(MD.ImageCount, 1);
    return TSize(MD.R.Width() / frames, MD.R.Height() / (MD.MaskType + 1));
}

// ---------------------------------------------------------------------------
// TkvToolBarPainter

TPoint TkvToolBarPainter::ClientOffset() const
{
    TToolBar* bar = PaintedBar();
    // Without a window handle, no offset can be measured, so (0,0) is used.
    if (!bar || !bar->HandleAllocated())
        return TPoint(0, 0);
    return KVClientRect(bar->Handle()).TopLeft();
}

void TkvToolBarPainter::PrepareCache()
{
    TToolBar* bar = PaintedBar();
    TsCommonData* data = PainterData();
    const TPoint pos = BarPosition();
    data->InitCacheBmp();
    const TCacheInfo ci = GetParentCache(data);
    // The section is painted over the whole bar, frame included, at the bar's position in its
    // parent, so the cache lines up with the parent's background.
    PaintItem(data, ci, false, 0, TRect(0, 0, bar->Width(), bar->Height()), pos, data->CacheBmp(), false);
    data->BGChanged = false;
}

TRect TkvToolBarPainter::GetButtonRect(int Index) const
{
    TRect r;
    if (!PaintedBar()->Perform(TB_GETITEMRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r)))
        return TRect();
    return r;
}

int TkvToolBarPainter::IndexByMouse(const TPoint& P) const
{
    TToolBar* bar = PaintedBar();
    // The first button whose rectangle holds P decides the result.
    for (int i = 0; i < bar->ButtonCount(); ++i) {
        const TRect r = GetButtonRect(i);
        if (!::PtInRect(&r, P))
            continue;
        const TToolButtonStyle s = bar->Buttons(i)->Style();
        // A hit on a separator or divider gives -1 rather than a later match, because button
        // rectangles do not overlap.
        return s == tbsButton || s == tbsCheck || s == tbsDropDown ? i : -1;
    }
    return -1;
}

TToolButton* TkvToolBarPainter::ButtonByCommand(int Command) const
{
    TToolBar* bar = PaintedBar();
    for (int i = 0; i < bar->ButtonCount(); ++i)
        if (bar->Buttons(i)->CommandId() == Command)
            return bar->Buttons(i);
    return nullptr;
}

void TkvToolBarPainter::PaintBackground()
{
    TToolBar* bar = PaintedBar();
    TsCommonData* data = PainterData();
    // The cache is rebuilt when marked changed, missing or empty.
    if (data->BGChanged || !data->CacheBmp() || data->CacheBmp()->Empty())
        PrepareCache();
    data->CacheBmp()->Canvas()->Font()->Assign(bar->Font());
    const TRect r = KVClientRect(bar->Handle());
    const HDC dc = bar->Canvas()->Handle();
    // The whole client area: what the bar reports with its custom drawing
    // may cover its buttons only; the context is clipped to what needs painting.
    PaintBarBackground(bar, data, r, dc, TRect(0, 0, r.Width(), r.Height()));
    PaintControls(dc, bar, true, TPoint(0, 0));
    SetParentUpdated(bar);
    // When the client does not fill the window, the frame bands are repainted through WM_NCPAINT
    // as well.
    if (r.left > 0 || r.top > 0 || r.right != bar->Width() || r.bottom != bar->Height())
        ::SendMessageW(bar->Handle(), WM_NCPAINT, 1, 0);
}

void TkvToolBarPainter::PaintButton(TToolButton* Button, TCustomDrawState State, TTBCustomDrawFlags& Flags)
{
    TToolBar* bar = PaintedBar();
    TsCommonData* data = PainterData();
    TsSkinManager* m = data->GetSkinManager();
    const int index = Button->Index();
    // Flat bars report hot themselves. Other bars, outside design mode, take hot from
    // HotButtonIndex, which is how RepaintButton's empty state still shows hot.
    if (!bar->Flat() && !Designing(bar) && index == HotButtonIndex)
        State += cdsHot;
    Flags += tbNoEdges;
    Flags += tbNoEtchedEffect;
    const TRect r = GetButtonRect(index);
    if (!m || r.IsEmpty())
        return;
    if (data->BGChanged || !data->CacheBmp() || data->CacheBmp()->Empty())
        PrepareCache();
    const int w = r.Width(), h = r.Height();
    TOwned<TBitmap> work(CreateBmp24(w, h));
    TCanvas* canvas = work->Canvas();
    canvas->Font()->Assign(bar->Font());
    const int s = ButtonPaintState(Button, State);
    const TPoint off = ClientOffset();
    const TCacheInfo ci = MakeCacheInfo(data->CacheBmp(), off.x, off.y);
    // The same cache info moved to the button's corner, for the borders, arrow glyph and disabled
    // fade drawn in work-bitmap coordinates.
    TCacheInfo buttonCI = ci;
    buttonCI.X += r.left;
    buttonCI.Y += r.top;
    // A drop-down button keeps a strip for its arrow. Example: a scroll-bar width of 17 gives aw =
    // 15, and the button face takes w - 15.
    const int aw = Button->Style() == tbsDropDown ? ::GetSystemMetrics(SM_CXVSCROLL) - 2 : 0;
    const int ww = w - aw;

    const int tb = m->GetSkinIndex(L"TOOLBUTTON");
    const int border = tb >= 0 ? m->GetMaskIndex(tb, L"TOOLBUTTON", L"BORDERSMASK") : -1;
    if (tb >= 0) {
        PaintItemBG(tb, L"TOOLBUTTON", ci, s, TRect(0, 0, w, h), r.TopLeft(), work.get(), m);
        if (m->IsValidImgIndex(border))
            DrawSkinRect(work.get(), TRect(0, 0, ww, h), true, buttonCI, m->ma[size_t(border)], s, true, m);
    }

    TCustomImageList* images = bar->Images();
    if (bar->ShowCaptions()) {
        const UnicodeString caption = Button->Caption();
        TRect t;
        if (bar->List()) {
            // In list layout, the text sits to the right of the image with a 6-pixel gap; without
            // images it starts at 1.
            t = TRect(images ? images->Width() + 6 : 1, 2, ww - 2, h - 2);
        } else {
            const int x0 = (ww - canvas->TextWidth(caption)) / 2;
            const int th = canvas->TextHeight(L"A");
            int y, top;
            if (images) {
                // Image and text are stacked with a 3-pixel gap and centred together. Example: h =
                // 36, a 16-pixel image and 13-pixel text give y = 2 and text from 21 to 34.
                y = (h - images->Height() - th - 3) / 2;
                top = y + images->Height() + 3;
            } else {
                y = top = (h - th) / 2;
            }
            t = TRect(x0 - 1, top, ww - x0 + 2, h - y);
        }
        if (s == 2)
            ::OffsetRect(&t, 1, 1);
        canvas->Brush()->SetStyle(bsClear);
        kvWriteTextEx(canvas, caption.c_str(), true, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                      GetFontIndex(Button, tb, m), s > 0, nullptr);
    }
    if (images && Button->ImageIndex() >= 0 && Button->ImageIndex() < images->Count())
        CopyToolBtnGlyph(bar, Button, State, cdPrePaint, Flags, work.get());

    if (Button->Style() == tbsDropDown && m->ConstData.MaskArrowBottom >= 0) {
        // The arrow part shows pressed while this button's menu is open or while the button is
        // down.
        const bool dropped = (Button == DroppedButton && Button->DropdownMenu()) || Button->Down();
        const int a = dropped ? 2 : State.Contains(cdsHot) ? 1 : 0;
        if (m->IsValidImgIndex(border))
            DrawSkinRect(work.get(), TRect(ww, 0, w, h), true, buttonCI, m->ma[size_t(border)], a, true, m);
        // Every valid index is drawn, the last image of the table too.
        const int arrow = m->ConstData.MaskArrowBottom;
        if (m->IsValidImgIndex(arrow)) {
            const TsMaskData& md = m->ma[size_t(arrow)];
            const TSize g = ToolGlyphFrameSize(md);
            DrawSkinGlyph(work.get(), TPoint(ww + 2 + (aw - g.cx - 3) / 2, (bar->ButtonHeight() - g.cy) / 2), a, 1,
                          md, buttonCI);
        }
    }
    // Disabled and indeterminate buttons are faded. This happens after all their parts are drawn.
    if (!Button->Enabled() || Button->Indeterminate())
        BmpDisabledKind(work.get(), ButtonDisabledKind(), bar->Parent(), buttonCI, TPoint(0, 0));
    ::BitBlt(bar->Canvas()->Handle(), r.left, r.top, w, h, canvas->Handle(), 0, 0, SRCCOPY);
}

void TkvToolBarPainter::RepaintButton(int Index)
{
    TToolBar* bar = PaintedBar();
    if (!bar || !bar->HandleAllocated() || Index < 0 || Index >= bar->ButtonCount())
        return;
    TToolButton* b = bar->Buttons(Index);
    if (!b->Visible())
        return;
    // Paints straight to the bar's window outside any paint message, with the viewport moved to
    // the client origin so that client-coordinate button rectangles land right.
    TkvTargetDC dc(bar->Handle(), nullptr, true);
    SavedDC saved(dc);
    const TPoint off = ClientOffset();
    ::OffsetViewportOrgEx(dc, off.x, off.y, nullptr);
    TCanvasPaintScope scope(dynamic_cast<TControlCanvas*>(bar->Canvas()), dc);
    TTBCustomDrawFlags flags{tbNoEdges, tbNoEtchedEffect};
    // An empty state is passed; PaintButton adds hot from HotButtonIndex itself.
    DrawButtonEvent(b, TCustomDrawState{}, flags);
}

void TkvToolBarPainter::RepaintUnlessDown(int Index)
{
    TToolBar* bar = PaintedBar();
    // Down buttons are skipped because their look does not change with hot; out-of-range indexes
    // such as -1 are ignored.
    if (Index >= 0 && Index < bar->ButtonCount() && !bar->Buttons(Index)->Down())
        RepaintButton(Index);
}

void TkvToolBarPainter::TrackMouse(const TPoint& P)
{
    TToolBar* bar = PaintedBar();
    if (!bar || bar->Flat() || Designing(bar))
        return;
    const int i = IndexByMouse(P);
    // Moving onto a disabled button keeps the previous hot button as it is.
    if (i == HotButtonIndex || (i >= 0 && !bar->Buttons(i)->Enabled()))
        return;
    const int old = HotButtonIndex;
    HotButtonIndex = i;
    // The old button is repainted after HotButtonIndex changes, so it draws as no longer hot.
    RepaintUnlessDown(old);
    RepaintUnlessDown(i);
}

void TkvToolBarPainter::MouseLeft()
{
    const int old = HotButtonIndex;
    HotButtonIndex = -1;
    RepaintUnlessDown(old);
}

void TkvToolBarPainter::DropDownClosed()
{
    TToolBar* bar = PaintedBar();
    TToolButton* b = DroppedButton;
    // Nothing is open, or the bar is gone.
    if (!b || !bar)
        return;
    HotButtonIndex = -1;
    DroppedButton = nullptr;
    // The button may have gone while its menu was open.
    for (int i = 0; i < bar->ButtonCount(); ++i)
        if (bar->Buttons(i) == b)
            RepaintButton(i);
}

void TkvToolBarPainter::Notified(const TMessage& Message)
{
    TToolBar* bar = PaintedBar();
    const auto* hdr = reinterpret_cast<const NMHDR*>(Message.LParam);
    if (!bar || !hdr)
        return;
    // During a deletion, a hot index beyond the remaining buttons is dropped.
    if (hdr->code == UINT(TBN_DELETINGBUTTON)) {
        if (HotButtonIndex >= bar->ButtonCount())
            HotButtonIndex = -1;
        return;
    }
    if (hdr->code != UINT(TBN_DROPDOWN))
        return;
    const auto* nt = reinterpret_cast<const NMTOOLBARW*>(Message.LParam);
    // Checks that the notified command still maps to a button before recording it.
    const LRESULT at = bar->Perform(TB_COMMANDTOINDEX, WPARAM(nt->iItem), 0);
    TBBUTTON tb{};
    if (at < 0 || !bar->Perform(TB_GETBUTTON, WPARAM(at), reinterpret_cast<LPARAM>(&tb)))
        return;
    // The dropped button is repainted at once, so its arrow shows pressed while the menu is open.
    DroppedButton = ButtonByCommand(nt->iItem);
    if (DroppedButton)
        RepaintButton(DroppedButton->Index());
}

void TkvToolBarPainter::PaintFrameBands(HDC DC)
{
    TToolBar* bar = PaintedBar();
    TsCommonData* data = PainterData();
    const TRect r = KVClientRect(bar->Handle());
    const int w = bar->Width(), h = bar->Height();
    // When the client fills the window, there is no frame to paint.
    if (r == TRect(0, 0, w, h) || !data->CacheBmp())
        return;
    SavedDC saved(DC);
    ::ExcludeClipRect(DC, r.left, r.top, r.right, r.bottom);
    const HDC cache = data->CacheBmp()->Canvas()->Handle();
    // Top, left, bottom and right strips around the client. Example: a 100×30 bar with client
    // (2,2,98,28) gives (0,0,100,2), (0,2,2,28), (0,28,100,30) and (98,2,100,28).
    const TRect bands[4] = {
        TRect(0, 0, w, r.top),
        TRect(0, r.top, r.left, r.bottom),
        TRect(0, r.bottom, w, h),
        TRect(r.right, r.top, w, r.bottom),
    };
    for (const TRect& b : bands)
        if (!b.IsEmpty())
            ::BitBlt(DC, b.left, b.top, b.Width(), b.Height(), cache, b.left, b.top, SRCCOPY);
}

void TkvToolBarPainter::Print(HDC DC)
{
    TToolBar* bar = PaintedBar();
    TsCommonData* data = PainterData();
    if (data->BGChanged || !data->CacheBmp())
        PrepareCache();
    // The frame comes from the cache. The client is then painted by the bar itself, into DC moved
    // to the client origin and clipped to it.
    PaintFrameBands(DC);
    SavedDC saved(DC);
    const TRect r = KVClientRect(bar->Handle());
    ::OffsetViewportOrgEx(DC, r.left, r.top, nullptr);
    ::IntersectClipRect(DC, 0, 0, r.Width(), r.Height());
    ::SendMessageW(bar->Handle(), WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
}

// ---------------------------------------------------------------------------
// Unit routines.

void PaintBarBackground(TWinControl* Control, TsCommonData* SkinData, const TRect& R, HDC DC, const TRect& ARect)
{
    // Without a cache there is nothing to copy.
    if (!SkinData->CacheBmp())
        return;
    UpdateCorners(SkinData, 0);
    SavedDC saved(DC);
    ::IntersectClipRect(DC, ARect.left, ARect.top, ARect.right, ARect.bottom);
    const bool designing = Designing(Control);
    for (int i = 0; i < Control->ControlCount(); ++i) {
        TControl* c = Control->Controls(i);
        const bool windowed = dynamic_cast<TWinControl*>(c) != nullptr;
        // A child is cut out of the copy only if it paints itself over its area. Skipped are
        // hidden children, children outside ARect, tool buttons in design mode, non-windowed
        // controls under standard transparency, and non-opaque windowed children outside design
        // mode.
        if ((designing && dynamic_cast<TToolButton*>(c)) || (!windowed && StdTransparency) || !c->Visible() ||
            !RectIsVisible(ARect, c->BoundsRect()) ||
            (windowed && !c->ControlStyle().Contains(csOpaque) && !designing))
            continue;
        // Bounds are in the parent's client coordinates, the same as DC's.
        const TRect b = c->BoundsRect();
        ::ExcludeClipRect(DC, b.left, b.top, b.right, b.bottom);
    }
    ::BitBlt(DC, ARect.left, ARect.top, ARect.Width(), ARect.Height(), SkinData->CacheBmp()->Canvas()->Handle(),
             R.left + ARect.left, R.top + ARect.top, SRCCOPY);
}
