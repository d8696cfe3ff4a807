// The painting of class-library tool bars from their custom-draw events,
// and the skinned tool bar.
#include "skin/wrappers/sToolBar.h"

#include <commctrl.h>

#include <algorithm>

#include "classlib/controls/Forms.h"
#include "classlib/controls/Menus.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sFormsSeam.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Paint.h"

namespace {

// True only for a non-null component whose state has csDesigning.
bool Designing(TComponent* C)
{
    return C && C->ComponentState().Contains(csDesigning);
}

// One frame of a skin image.
TSize FrameSize(const TsMaskData& MD)
{
    // ImageCount of 0 counts as one frame, so the division is safe. The height is split into
    // MaskType + 1 rows. Example: R 60x40 with ImageCount 3 and MaskType 1 gives a 20x20 frame.
    const int frames = std::max<int>(MD.ImageCount, 1);
    return TSize(MD.R.Width() / frames, MD.R.Height() / (MD.MaskType + 1));
}

// The paint state of a button: 2 pressed (selected, checked, marked or
// indeterminate), 1 hot, 0 normal.
int ButtonPaintState(TToolButton* Button, TCustomDrawState State)
{
    // A marked or indeterminate button is always state 2. Otherwise an empty state, or a state
    // holding only cdsDisabled, gives 0. Example: {cdsHot} gives 1, {cdsHot, cdsSelected} gives 2,
    // {cdsDisabled} gives 0, and {cdsDisabled, cdsHot} gives 1.
    const bool special = Button->Marked() || Button->Indeterminate();
    if (!special && (State.Empty() || State == TCustomDrawState{cdsDisabled}))
        return 0;
    return State.Contains(cdsSelected) || State.Contains(cdsChecked) || special ? 2 : 1;
}

} // namespace

// ---------------------------------------------------------------------------
// TkvToolBarPainter

TPoint TkvToolBarPainter::ClientOffset() const
{
    // The bar's client area can sit inside a border. Its top-left in window coordinates is the
    // shift between the cache bitmap, which spans the whole bar, and the button rects, which are
    // in client coordinates. Without a bar or a handle the shift is zero.
    TToolBar* bar = PaintedBar();
    if (!bar || !bar->HandleAllocated())
        return TPoint(0, 0);
    return KVClientRect(bar->Handle()).TopLeft();
}

// Renders the bar's whole skinned background from the parent's cache into the cache bitmap at the
// bar's position, then clears BGChanged. Callers test BGChanged or an empty cache first, so the
// cache is rebuilt only when it is stale.
void TkvToolBarPainter::PrepareCache()
{
    TToolBar* bar = PaintedBar();
    TsCommonData* data = PainterData();
    const TPoint pos = BarPosition();
    data->InitCacheBmp();
    const TCacheInfo ci = GetParentCache(data);
    PaintItem(data, ci, false, 0, TRect(0, 0, bar->Width(), bar->Height()), pos, data->FCacheBmp, false);
    data->BGChanged = false;
}

TRect TkvToolBarPainter::GetButtonRect(int Index) const
{
    TRect r;
    // TB_GETITEMRECT answers zero for an index it does not know. The empty rect returned then
    // makes PaintButton skip the button.
    if (!PaintedBar()->Perform(TB_GETITEMRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r)))
        return TRect();
    return r;
}

int TkvToolBarPainter::IndexByMouse(const TPoint& P) const
{
    TToolBar* bar = PaintedBar();
    // The first button whose rect holds P decides the result. When that button is not a plain,
    // check or drop-down button (a separator, for example), the answer is -1 and no later button
    // is tested.
    for (int i = 0; i < bar->ButtonCount(); ++i) {
        const TRect r = GetButtonRect(i);
        if (!::PtInRect(&r, P))
            continue;
        const TToolButtonStyle s = bar->Buttons(i)->Style();
        return s == tbsButton || s == tbsCheck || s == tbsDropDown ? i : -1;
    }
    return -1;
}

// A linear search over the buttons; the first match by CommandId wins, and nullptr is returned
// when none matches.
TToolButton* TkvToolBarPainter::ButtonByCommand(int Command) const
{
    TToolBar* bar = PaintedBar();
    for (int i = 0; i < bar->ButtonCount(); ++i)
        if (bar->Buttons(i)->CommandId() == Command)
            return bar->Buttons(i);
    return nullptr;
}

// Runs from the bar's pre-paint custom-draw stage. It rebuilds a stale cache, gives the cache
// canvas the bar's font, and copies the background for the whole client area.
void TkvToolBarPainter::PaintBackground()
{
    TToolBar* bar = PaintedBar();
    TsCommonData* data = PainterData();
    if (data->BGChanged || !data->FCacheBmp || data->FCacheBmp->Empty())
        PrepareCache();
    data->FCacheBmp->Canvas()->Font()->Assign(bar->Font());
    const TRect r = KVClientRect(bar->Handle());
    const HDC dc = bar->Canvas()->Handle();
    // The whole client area: what the bar reports with its custom drawing
    // may cover its buttons only; the context is clipped to what needs painting.
    PaintBarBackground(bar, data, r, dc, TRect(0, 0, r.Width(), r.Height()));
    PaintControls(dc, bar, true, TPoint(0, 0));
    SetParentUpdated(bar);
    // When the client area does not fill the window, the border bands also need painting;
    // WM_NCPAINT with wParam 1 repaints them from the cache.
    if (r.left > 0 || r.top > 0 || r.right != bar->Width() || r.bottom != bar->Height())
        ::SendMessageW(bar->Handle(), WM_NCPAINT, 1, 0);
}

void TkvToolBarPainter::PaintButton(TToolButton* Button, TCustomDrawState State, TTBCustomDrawFlags& Flags)
{
    TToolBar* bar = PaintedBar();
    TsCommonData* data = PainterData();
    TsSkinManager* m = data->GetSkinManager();
    const int index = Button->Index();
    // On non-flat bars the hot look comes from HotButtonIndex, which TrackMouse keeps, rather than
    // from State.
    if (!bar->Flat() && !Designing(bar) && index == HotButtonIndex)
        State += cdsHot;
    // The flags are set before the early return, so the common control draws no edges or etching
    // even when this method paints nothing.
    Flags += tbNoEdges;
    Flags += tbNoEtchedEffect;
    const TRect r = GetButtonRect(index);
    if (!m || r.IsEmpty())
        return;
    if (data->BGChanged || !data->FCacheBmp || data->FCacheBmp->Empty())
        PrepareCache();
    const int w = r.Width(), h = r.Height();
    TOwned<TBitmap> work(CreateBmp24(w, h));
    TCanvas* canvas = work->Canvas();
    canvas->Font()->Assign(bar->Font());
    const int s = ButtonPaintState(Button, State);
    const TPoint off = ClientOffset();
    // ci reads the bar's cache at the client offset. buttonCI also adds the button's position, so
    // the border and glyph drawing blend against the background right behind this button.
    const TCacheInfo ci = MakeCacheInfo(data->FCacheBmp, off.x, off.y);
    TCacheInfo buttonCI = ci;
    buttonCI.X += r.left;
    buttonCI.Y += r.top;
    // aw is the width of the drop-down arrow part, and ww is what remains for the face and
    // caption. Example: with SM_CXVSCROLL at 17, aw is 15, so a 40 px button keeps 25 px.
    const int aw = Button->Style() == tbsDropDown ? ::GetSystemMetrics(SM_CXVSCROLL) - 2 : 0;
    const int ww = w - aw;

    // Without a TOOLBUTTON skin section, no face or border is drawn; only the caption, glyph and
    // arrow go onto the fresh bitmap.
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
            // In list mode the caption sits to the right of the image, starting 6 px past the
            // image width, or at 1 px when the bar has no images.
            t = TRect(images ? images->Width() + 6 : 1, 2, ww - 2, h - 2);
        } else {
            // Otherwise the caption is centred across ww, and the image, a 3 px gap and one text
            // line are centred together vertically. Example: h 40, image height 16 and text height
            // 13 give y = (40-16-13-3)/2 = 4, a caption top of 23 and a bottom of 36.
            const int x0 = (ww - canvas->TextWidth(caption)) / 2;
            const int th = canvas->TextHeight(L"A");
            int y, top;
            if (images) {
                y = (h - images->Height() - th - 3) / 2;
                top = y + images->Height() + 3;
            } else {
                y = top = (h - th) / 2;
            }
            t = TRect(x0 - 1, top, ww - x0 + 2, h - y);
        }
        // A pressed caption moves 1 px right and 1 px down.
        if (s == 2)
            ::OffsetRect(&t, 1, 1);
        canvas->Brush()->SetStyle(bsClear);
        kvWriteTextEx(canvas, caption.c_str(), true, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                      GetFontIndex(Button, tb, m), s > 0, nullptr);
    }
    if (images && Button->ImageIndex() >= 0 && Button->ImageIndex() < images->Count())
        CopyToolBtnGlyph(bar, Button, State, cdPrePaint, Flags, work.get());

    if (Button->Style() == tbsDropDown && m->ConstData.MaskArrowBottom >= 0) {
        // The arrow part has its own state: 2 while its menu is dropped or the button is down, 1
        // when hot, and 0 otherwise.
        const bool dropped = (Button == DroppedButton && Button->DropdownMenu()) || Button->Down();
        const int a = dropped ? 2 : State.Contains(cdsHot) ? 1 : 0;
        if (m->IsValidImgIndex(border))
            DrawSkinRect(work.get(), TRect(ww, 0, w, h), true, buttonCI, m->ma[size_t(border)], a, true, m);
        // Every valid index is drawn, the last image of the table too.
        const int arrow = m->ConstData.MaskArrowBottom;
        if (m->IsValidImgIndex(arrow)) {
            const TsMaskData& md = m->ma[size_t(arrow)];
            const TSize g = FrameSize(md);
            // The arrow glyph is centred in the arrow part (with a 2 px inset) and vertically on
            // ButtonHeight rather than on the rect height.
            DrawSkinGlyph(work.get(), TPoint(ww + 2 + (aw - g.cx - 3) / 2, (bar->ButtonHeight() - g.cy) / 2), a, 1,
                          md, buttonCI);
        }
    }
    // Disabled and indeterminate buttons are blended in the bar's disabled kind, against the
    // parent's background at the button's place.
    if (!Button->Enabled() || Button->Indeterminate())
        BmpDisabledKind(work.get(), ButtonDisabledKind(), bar->Parent(), buttonCI, TPoint(0, 0));
    ::BitBlt(bar->Canvas()->Handle(), r.left, r.top, w, h, canvas->Handle(), 0, 0, SRCCOPY);
}

// Paints one button outside a custom-draw cycle. The viewport moves by the client offset because
// button rects are client coordinates. The bar canvas is bound to this DC for the scope, and the
// button hook runs with an empty state; PaintButton adds hot from HotButtonIndex itself.
void TkvToolBarPainter::RepaintButton(int Index)
{
    TToolBar* bar = PaintedBar();
    if (!bar || !bar->HandleAllocated() || Index < 0 || Index >= bar->ButtonCount())
        return;
    TToolButton* b = bar->Buttons(Index);
    if (!b->Visible())
        return;
    TkvTargetDC dc(bar->Handle(), nullptr, true);
    SavedDC saved(dc);
    const TPoint off = ClientOffset();
    ::OffsetViewportOrgEx(dc, off.x, off.y, nullptr);
    TCanvasPaintScope scope(dynamic_cast<TControlCanvas*>(bar->Canvas()), dc);
    TTBCustomDrawFlags flags{tbNoEdges, tbNoEtchedEffect};
    DrawButtonEvent(b, TCustomDrawState{}, flags);
}

// A button that is down keeps its pressed look and is not repainted when the hot button changes.
// An index of -1 or one out of range does nothing.
void TkvToolBarPainter::RepaintUnlessDown(int Index)
{
    TToolBar* bar = PaintedBar();
    if (Index >= 0 && Index < bar->ButtonCount() && !bar->Buttons(Index)->Down())
        RepaintButton(Index);
}

// Hot tracking here is only for non-flat bars outside design. Moving onto the same button, or onto
// a disabled one, changes nothing. Otherwise both the old and the new hot buttons are repainted.
void TkvToolBarPainter::TrackMouse(const TPoint& P)
{
    TToolBar* bar = PaintedBar();
    if (!bar || bar->Flat() || Designing(bar))
        return;
    const int i = IndexByMouse(P);
    if (i == HotButtonIndex || (i >= 0 && !bar->Buttons(i)->Enabled()))
        return;
    const int old = HotButtonIndex;
    HotButtonIndex = i;
    RepaintUnlessDown(old);
    RepaintUnlessDown(i);
}

// Clears the hot button and repaints the one that was hot.
void TkvToolBarPainter::MouseLeft()
{
    const int old = HotButtonIndex;
    HotButtonIndex = -1;
    RepaintUnlessDown(old);
}

// Clears the dropped and hot state. The dropped button is repainted only if it is still one of the
// bar's buttons, found by pointer, since its index may have changed.
void TkvToolBarPainter::DropDownClosed()
{
    TToolBar* bar = PaintedBar();
    TToolButton* b = DroppedButton;
    if (!b || !bar)
        return;
    HotButtonIndex = -1;
    DroppedButton = nullptr;
    // The button may have gone while its menu was open.
    for (int i = 0; i < bar->ButtonCount(); ++i)
        if (bar->Buttons(i) == b)
            RepaintButton(i);
}

// Only two notifications matter here. A button deletion drops a hot index that points past the
// remaining buttons. A drop-down records the button only when the common control confirms the
// command maps to a button.
void TkvToolBarPainter::Notified(const TMessage& Message)
{
    TToolBar* bar = PaintedBar();
    const auto* hdr = reinterpret_cast<const NMHDR*>(Message.LParam);
    if (!bar || !hdr)
        return;
    if (hdr->code == UINT(TBN_DELETINGBUTTON)) {
        if (HotButtonIndex >= bar->ButtonCount())
            HotButtonIndex = -1;
        return;
    }
    if (hdr->code != UINT(TBN_DROPDOWN))
        return;
    const auto* nt = reinterpret_cast<const NMTOOLBARW*>(Message.LParam);
    const LRESULT at = bar->Perform(TB_COMMANDTOINDEX, WPARAM(nt->iItem), 0);
    TBBUTTON tb{};
    if (at < 0 || !bar->Perform(TB_GETBUTTON, WPARAM(at), reinterpret_cast<LPARAM>(&tb)))
        return;
    DroppedButton = ButtonByCommand(nt->iItem);
    if (DroppedButton)
        RepaintButton(DroppedButton->Index());
}

// Copies the four strips outside the client rect from the cache; there is nothing to do when the
// client rect covers the whole bar. Example: client (2,2,98,28) in a 100x30 bar gives the top band
// (0,0,100,2), left (0,2,2,28), bottom (0,28,100,30) and right (98,2,100,28).
void TkvToolBarPainter::PaintFrameBands(HDC DC)
{
    TToolBar* bar = PaintedBar();
    TsCommonData* data = PainterData();
    const TRect r = KVClientRect(bar->Handle());
    const int w = bar->Width(), h = bar->Height();
    if (r == TRect(0, 0, w, h) || !data->FCacheBmp)
        return;
    SavedDC saved(DC);
    ::ExcludeClipRect(DC, r.left, r.top, r.right, r.bottom);
    const HDC cache = data->FCacheBmp->Canvas()->Handle();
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

// Paints a picture of the bar into DC: first the border bands from the cache, then the client
// area. WM_PAINT is sent with DC as its wParam, after the origin moves to the client's top-left
// and clipping is set to its size.
void TkvToolBarPainter::Print(HDC DC)
{
    TToolBar* bar = PaintedBar();
    TsCommonData* data = PainterData();
    if (data->BGChanged || !data->FCacheBmp)
        PrepareCache();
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
    // Copies the cache region ARect, shifted by R's top-left, to ARect in DC. Children that paint
    // themselves are clipped out first. Skipped, and so painted over, are: tool buttons in design,
    // non-windowed children under StdTransparency, invisible children, children outside ARect, and
    // windowed children without csOpaque outside design.
    if (!SkinData->FCacheBmp)
        return;
    UpdateCorners(SkinData, 0);
    SavedDC saved(DC);
    ::IntersectClipRect(DC, ARect.left, ARect.top, ARect.right, ARect.bottom);
    const bool designing = Designing(Control);
    for (int i = 0; i < Control->ControlCount(); ++i) {
        TControl* c = Control->Controls(i);
        const bool windowed = dynamic_cast<TWinControl*>(c) != nullptr;
        if ((designing && dynamic_cast<TToolButton*>(c)) || (!windowed && StdTransparency) || !c->Visible() ||
            !RectIsVisible(ARect, c->BoundsRect()) ||
            (windowed && !c->ControlStyle().Contains(csOpaque) && !designing))
            continue;
        const TRect b = c->BoundsRect();
        ::ExcludeClipRect(DC, b.left, b.top, b.right, b.bottom);
    }
    ::BitBlt(DC, ARect.left, ARect.top, ARect.Width(), ARect.Height(), SkinData->FCacheBmp->Canvas()->Handle(),
             R.left + ARect.left, R.top + ARect.top, SRCCOPY);
}

// Each visible, non-wrapping separator or divider of positive size is composed in its own bitmap.
// The background comes from the cache when GetBGInfo offers one, else from its colour. The 4 px
// DIVIDER stripe in the middle is drawn only on flat bars or for tbsDivider, so separators on
// other bars get the background alone.
void PaintDivider(HDC DC, TsToolBar* ToolBar)
{
    TsCommonData* data = ToolBar->SkinData();
    TsSkinManager* m = data->GetSkinManager();
    const int index = m ? m->GetSkinIndex(L"DIVIDER") : -1;
    // Without a DIVIDER section and a valid border mask, nothing is painted, not even the
    // separators' backgrounds.
    if (index < 0 || !m->IsValidImgIndex(m->GetMaskIndex(index, L"DIVIDER", L"BORDERSMASK")))
        return;
    for (int i = 0; i < ToolBar->ButtonCount(); ++i) {
        TToolButton* b = ToolBar->Buttons(i);
        const TToolButtonStyle style = b->Style();
        if (!b->Visible() || b->Wrap() || (style != tbsSeparator && style != tbsDivider))
            continue;
        const TRect r = b->BoundsRect();
        const int w = r.Width(), h = r.Height();
        if (w <= 0 || h <= 0)
            continue;
        TOwned<TBitmap> bmp(CreateBmp24(w, h));
        TkvBGInfo bg{};
        bg.R = TRect(0, 0, w, h);
        GetBGInfo(&bg, ToolBar, false);
        if (bg.BgType == btCache && bg.Bmp)
            ::BitBlt(bmp->Canvas()->Handle(), 0, 0, w, h, bg.Bmp->Canvas()->Handle(), r.left + bg.Offset.x,
                     r.top + bg.Offset.y, SRCCOPY);
        else
            FillDC(bmp->Canvas()->Handle(), TRect(0, 0, w, h), bg.Color);
        if (ToolBar->Flat() || style == tbsDivider)
            PaintItem(index, L"DIVIDER", BGInfoToCI(&bg), true, 0, TRect(w / 2 - 2, 2, w / 2 + 2, h - 2),
                      r.TopLeft(), bmp.get(), m, -1, -1);
        ::BitBlt(DC, r.left, r.top, w, h, bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
    }
}

// ---------------------------------------------------------------------------
// TsToolBar

TsToolBar::TsToolBar(TComponent* AOwner) : TToolBar(AOwner), FCommonData(new TsCommonData(this, true))
{
    FCommonData->COC = 54;
    SetFlat(true);
}

// The pointer is nulled after deletion, so later frame hooks and BarCacheCanvas see no skin data
// instead of freed memory.
TsToolBar::~TsToolBar()
{
    delete FCommonData;
    FCommonData = nullptr;
}

// The frame loads the skin data first; the custom-draw handlers are then chosen from the skin
// state.
void TsToolBar::AfterConstruction()
{
    TToolBar::AfterConstruction();
    FFrame.Loaded();
    UpdateEvents();
}

void TsToolBar::Loaded()
{
    TToolBar::Loaded();
    FFrame.Loaded();
    UpdateEvents();
}

void TsToolBar::Notification(TComponent* AComponent, TOperation Operation)
{
    TToolBar::Notification(AComponent, Operation);
    // Popup menus added to or removed from the form are hooked into, or released from, the default
    // manager's menu skinning, but only while the bar is skinned and not in design.
    if (Designing(this) || !FCommonData || !FCommonData->Skinned())
        return;
    auto* menu = dynamic_cast<TPopupMenu*>(AComponent);
    if (menu && DefaultManager && DefaultManager->SkinableMenus())
        DefaultManager->SkinableMenus()->HookPopupMenu(menu, Operation == opInsert);
}

// Repaints only on a real change.
void TsToolBar::SetDisabledKind(TsDisabledKind Value)
{
    if (FDisabledKind == Value)
        return;
    FDisabledKind = Value;
    Repaint();
}

// The skinned way paints through the custom-draw events, so they are installed only while skinned
// and cleared otherwise. In design the button handler is left as it is.
void TsToolBar::UpdateEvents()
{
    const bool designing = Designing(this);
    if (FCommonData->Skinned()) {
        OnAdvancedCustomDraw = Bind(this, &TsToolBar::OurAdvancedCustomDraw);
        if (!designing)
            OnAdvancedCustomDrawButton = Bind(this, &TsToolBar::OurAdvancedCustomDrawButton);
    } else {
        OnAdvancedCustomDraw = nullptr;
        if (!designing)
            OnAdvancedCustomDrawButton = nullptr;
    }
}

int TsToolBar::OffsetX() const
{
    return ClientOffset().x;
}

int TsToolBar::OffsetY() const
{
    return ClientOffset().y;
}

TCanvas* TsToolBar::BarCacheCanvas()
{
    return FCommonData && FCommonData->FCacheBmp ? FCommonData->FCacheBmp->Canvas() : nullptr;
}

// The updating flag is refreshed on every stage. Only the pre-paint stage paints the background;
// later stages turn default drawing off.
void TsToolBar::OurAdvancedCustomDraw(TToolBar*, TRect&, TCustomDrawStage Stage, bool& DefaultDraw)
{
    if (!FCommonData->Skinned()) {
        DefaultDraw = true;
        return;
    }
    FCommonData->SetUpdating(FCommonData->GetUpdating());
    if (Stage != cdPrePaint) {
        DefaultDraw = false;
        return;
    }
    PaintBackground();
}

void TsToolBar::OurAdvancedCustomDrawButton(TToolBar*, TToolButton* Button, TCustomDrawState State,
                                            TCustomDrawStage Stage, TTBCustomDrawFlags& Flags, bool& DefaultDraw)
{
    if (!FCommonData->Skinned()) {
        DefaultDraw = true;
        return;
    }
    DefaultDraw = false;
    // While the skin data is updating, buttons are left unpainted and default drawing stays off.
    if (Stage != cdPrePaint || FCommonData->FUpdating)
        return;
    PaintButton(Button, State, Flags);
}

// Runs the button handler directly as a pre-paint stage, for repaints outside a custom-draw cycle;
// its DefaultDraw answer is not used.
void TsToolBar::DrawButtonEvent(TToolButton* Button, TCustomDrawState State, TTBCustomDrawFlags& Flags)
{
    bool defaultDraw = true;
    OurAdvancedCustomDrawButton(this, Button, State, cdPrePaint, Flags, defaultDraw);
}

// The one-space theme names switch visual styles off for the window, and null names restore the
// default. Nothing happens in design, without a handle, or when the function is unavailable.
void TsToolBar::SetVisualStyles(bool On)
{
    if (Designing(this) || !HandleAllocated() || !Kv_SetWindowTheme)
        return;
    if (On)
        Kv_SetWindowTheme(Handle(), nullptr, nullptr);
    else
        Kv_SetWindowTheme(Handle(), L" ", L" ");
}

// On skin set, theming goes off before the children receive the message. Remove and refresh forget
// the dropped button. The answer is always true, so the frame always runs CommonWndProc next.
bool TsToolBar::SkinCommandBefore(TMessage& Message)
{
    if (Message.WParamHi == SMC_SKIN_SET) {
        SetVisualStyles(false);
        KorvexBroadCast(this, Message);
    } else {
        DroppedButton = nullptr;
    }
    return true;
}

// Remove turns theming back on, then updates the children, the event handlers and both client and
// nonclient painting. Refresh repaints on old Windows and otherwise recreates the window. Both
// finish the message.
bool TsToolBar::SkinCommandAfter(TMessage& Message)
{
    switch (Message.WParamHi) {
    case SMC_SKIN_REMOVE:
        SetVisualStyles(true);
        KorvexBroadCast(this, Message);
        UpdateEvents();
        Repaint();
        Perform(WM_NCPAINT);
        break;
    case SMC_SKIN_REFRESH:
        KorvexBroadCast(this, Message);
        UpdateEvents();
        if (OldWindows()) {
            Repaint();
            Perform(WM_NCPAINT);
        } else {
            RecreateWnd();
        }
        break;
    }
    return true;
}

// Only SMC_PARENT_UPDATED arriving while the bar waits on updating is taken. It ends the wait,
// marks the background stale, and redraws the whole window, frame included, at once.
bool TsToolBar::OwnCommand(TMessage& Message)
{
    if (Message.WParamHi != SMC_PARENT_UPDATED || !FCommonData->FUpdating)
        return false;
    FCommonData->SetUpdating(false);
    FCommonData->BGChanged = true;
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    Repaint();
    return true;
}

// The offset is reset before InitBGInfo; the client offset is then added, so a requester with
// client coordinates reads the right place in the bar's cache.
void TsToolBar::AnswerBGInfo(TMessage& Message)
{
    auto* bg = reinterpret_cast<PkvBGInfo>(Message.LParam);
    bg->Offset = TPoint(0, 0);
    InitBGInfo(FCommonData, bg, 0, nullptr);
    bg->Offset.x += OffsetX();
    bg->Offset.y += OffsetY();
    Message.Result = 1;
}

// Paints only the border bands from the cache; the ancestor's nonclient painting never runs,
// because OwnSkinnedMessage finishes WM_NCPAINT.
void TsToolBar::WMNCPaint()
{
    if (ComponentState().Contains(csDestroying) || !HandleAllocated())
        return;
    FCommonData->SetUpdating(FCommonData->GetUpdating());
    if (FCommonData->FUpdating)
        return;
    if (FCommonData->BGChanged || !FCommonData->FCacheBmp || FCommonData->FCacheBmp->Empty())
        PrepareCache();
    TkvTargetDC dc(Handle(), nullptr, true);
    PaintFrameBands(dc);
}

void TsToolBar::PaintDividers(HDC DC)
{
    // Dividers are skipped while an animation is in progress.
    if (InAnimationProcess)
        return;
    TkvTargetDC dc(Handle(), DC);
    PaintDivider(dc, this);
}

// Print restores its own DC state, so the viewport is shifted again by the client offset for the
// dividers, whose rects are client coordinates.
void TsToolBar::PrintAndDividers(HDC DC)
{
    Print(DC);
    SavedDC saved(DC);
    const TPoint off = ClientOffset();
    ::OffsetViewportOrgEx(DC, off.x, off.y, nullptr);
    PaintDivider(DC, this);
}

// The unskinned way keeps the frame's default. During an animation, WM_PAINT is swallowed unless
// kvPrintDC is set. The life watch guards the divider step, since PassOn may destroy the control.
// The erase is answered without painting, because custom draw paints the background.
// WM_PRINTCLIENT falls to the frame's default.
bool TsToolBar::DoPaint(TsPaintRequest& Request)
{
    if (!Request.Skinned)
        return false;
    if (Request.Paint()) {
        if (InAnimationProcess && !kvPrintDC)
            return true;
        // The bar paints, then its dividers over it.
        TControlLifeWatch life(this);
        FFrame.PassOn(Request.Message);
        if (life.Alive() && FCommonData && ControlIsReady(this))
            PaintDividers(Request.DC());
        return true;
    }
    if (Request.Erase()) {
        if (Designing(this))
            return false;
        FCommonData->SetUpdating(FCommonData->GetUpdating());
        Request.Message.Result = 1;
        return true;
    }
    if (Request.Print()) {
        PrintAndDividers(Request.DC());
        return true;
    }
    return false;
}

// WM_SIZE and CN_NOTIFY go on after being noted, so the ancestor still sees them. A colour change
// is swallowed, as the skin decides colours. A text change only repaints.
bool TsToolBar::OwnSkinnedMessage(TMessage& Message)
{
    if (Message.Msg == SM_KORVEXCMD) {
        if (Message.WParamHi != SMC_GET_BG_INFO)
            return false;
        AnswerBGInfo(Message);
        return true;
    }
    switch (Message.Msg) {
    case WM_SIZE:
        FCommonData->BGChanged = true;
        return false;
    case WM_NCPAINT:
        WMNCPaint();
        return true;
    case CM_COLORCHANGED:
        return true;
    case CM_TEXTCHANGED:
        Repaint();
        return true;
    case CN_NOTIFY:
        Notified(Message);
        return false;
    }
    return false;
}

// Runs only while the control is ready. Size, visibility and enabled changes stale the cache and
// invalidate the window without erasing.
void TsToolBar::AfterInherited(TMessage& Message)
{
    if (!ControlIsReady(this))
        return;
    switch (Message.Msg) {
    case WM_SIZE:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
        FCommonData->BGChanged = true;
        if (HandleAllocated())
            ::InvalidateRect(Handle(), nullptr, FALSE);
        break;
    case WM_MOUSEMOVE:
        // The coordinates are read as signed 16-bit values, so positions left of or above the bar
        // stay negative.
        TrackMouse(TPoint(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))));
        break;
    case CN_DROPDOWNCLOSED:
        DropDownClosed();
        break;
    case CM_MOUSELEAVE:
        MouseLeft();
        break;
    }
}

// Every message goes through the frame, which calls back the hooks above.
void TsToolBar::WndProc(TMessage& Message) { FFrame.WndProc(Message); }

KV_BEGIN_PUBLISHED(TsToolBar, TToolBar)
    B.Set(L"BtnDisabledKind", &C::BtnDisabledKind, &C::SetDisabledKind, 1, {L"dkBlended", L"dkGrayed"},
          L"TsDisabledKind");
    // The Flat default of true matches the constructor's SetFlat(true).
    B.Bool(L"Flat", &C::Flat, &C::SetFlat, true);
    B.Object(L"SkinData", &C::SkinData);
KV_END_PUBLISHED
