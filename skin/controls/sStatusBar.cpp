// The skinned status bar.
#include "skin/controls/sStatusBar.h"

#include <commctrl.h>

#include <algorithm>

#include "classlib/controls/Forms.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Paint.h"
#include "skin/wrappers/kvSBUtils_StatusBar.h"

TsStatusBar::TsStatusBar(TComponent* AOwner) : TStatusBar(AOwner), FCommonData(new TsCommonData(this, true))
{
    FCommonData->COC = COC_TsStatusBar;
    // csAcceptsControls and csOpaque are added to the inherited style.
    SetControlStyle(ControlStyle() + csAcceptsControls + csOpaque);
}

TsStatusBar::~TsStatusBar()
{
    FCommonData.reset();
}

void TsStatusBar::AfterConstruction()
{
    TStatusBar::AfterConstruction();
    FFrame.Loaded();
}

void TsStatusBar::Loaded()
{
    TStatusBar::Loaded();
    FFrame.Loaded();
}

int TsStatusBar::PanelOffset(int Index) const
{
    int x = 0;
    // Sums the widths of the panels before Index, capped at the panel count: with widths 50, 80
    // and 100, Index 2 gives 130 and any Index of 3 or more gives 230.
    for (int i = 0; i < Index && i < Panels()->Count(); ++i)
        x += Panels()->Items(i)->Width();
    return x;
}

// ---------------------------------------------------------------------------
// The picture.

void TsStatusBar::InternalDrawPanel(TStatusPanel* Panel, const UnicodeString& Text, const TRect& P)
{
    TsSkinManager* m = FCommonData->GetSkinManager();
    // The frame or divider is drawn only with a valid skin index; the owner draw or the text below
    // follows in either case.
    if (m && m->IsValidSkinIndex(FCommonData->SkinIndex)) {
        const int mask = kvStatusPanels::PanelMask(FCommonData.get());
        const bool last = !Panel || Panel->Index() == Panels()->Count() - 1;
        // A panel mask gives each panel its own frame, or the whole bar one for simple text;
        // without a mask, a divider strip goes at the right border of every panel but the last.
        if (mask >= 0) {
            kvStatusPanels::DrawPanelFrame(FCommonData.get(), mask, Panel ? P : TRect(0, 0, Width(), Height()));
        } else if (Panel && !last) {
            int divider;
            const int dm = kvStatusPanels::DividerMask(m, divider);
            if (dm >= 0) {
                // Centred on the border between the panels.
                const int w = std::max(m->ma[size_t(dm)].WL + m->ma[size_t(dm)].WR, 2);
                const int x = P.right - w / 2 - 1;
                kvStatusPanels::DrawDividerStrip(FCommonData.get(), divider, TRect(x, 1, x + w, 1 + Height() - 2));
            }
        }
    }
    // Owner-draw panels get the event after the frame is drawn, and no text is drawn for them.
    if (Panel && Panel->Style() == psOwnerDraw && OnDrawPanel) {
        OnDrawPanel(this, Panel, P);
        return;
    }
    // A panel's own Text is used and the Text argument is ignored; DrawPanel passes an empty
    // string.
    const UnicodeString text = Panel ? Panel->Text() : Text;
    if (text.empty())
        return;
    TCanvas* canvas = FCommonData->CacheBmp()->Canvas();
    canvas->Font()->Assign(Font());
    const TRect t = kvStatusPanels::TextRect(P);
    // The text is cut to the width of kvStatusPanels::TextRect(P) before it is drawn.
    DoDrawText(CutText(canvas, text, t.Width()), t,
               GetStringFlags(this, Panel ? Panel->Alignment() : taLeftJustify));
}

void TsStatusBar::DoDrawText(const UnicodeString& Text, TRect R, UINT Flags)
{
    TCanvas* canvas = FCommonData->CacheBmp()->Canvas();
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetStyle(bsClear);
    // Single line and vertically centred, with the bidi flags added; the last argument picks the
    // active look from ControlIsActive.
    kvWriteTextEx(canvas, Text.c_str(), true, R, DrawTextBiDiModeFlags(Flags | DT_SINGLELINE | DT_VCENTER),
                  FCommonData.get(), ControlIsActive(FCommonData.get()));
}

void TsStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect)
{
    // An unskinned bar paints as the inherited bar does, and a skinned one without a cache bitmap
    // paints nothing.
    if (!FCommonData->Skinned()) {
        TStatusBar::DrawPanel(Panel, Rect);
        return;
    }
    if (!FCommonData->CacheBmp())
        return;
    auto* canvas = dynamic_cast<TControlCanvas*>(Canvas());
    // The scope ties the bar's canvas to the cache's DC while the panel is drawn, so an owner-draw
    // handler that uses Canvas draws into the cache.
    TCanvasPaintScope scope(canvas, FCommonData->CacheBmp()->Canvas()->Handle());
    TRect r = Rect;
    ::InflateRect(&r, -1, -1);
    InternalDrawPanel(Panel, UnicodeString(), r);
}

void TsStatusBar::PaintPanels()
{
    const int n = Panels()->Count();
    // In simple mode, or with no panels, one area runs across the bar, starting one pixel down.
    if (SimplePanel() || n == 0) {
        InternalDrawPanel(nullptr, SimpleText(), TRect(0, 1, Width() - 1, Height() - 1));
        return;
    }
    for (int i = 0; i < n; ++i) {
        TStatusPanel* p = Panels()->Items(i);
        const int x = PanelOffset(i);
        // The last panel stretches to the bar's right edge whatever its Width.
        DrawPanel(p, TRect(x, 0, i == n - 1 ? Width() : x + p->Width(), Height()));
    }
}

void TsStatusBar::PaintGrip()
{
    TsSkinManager* m = FCommonData->GetSkinManager();
    if (!m)
        return;
    // The grip image is looked up in GLOBALINFO first, then in the FORM section of the bar's own
    // skin.
    int g = m->GetMaskIndex(m->ConstData.IndexGLobalInfo, L"GLOBALINFO", L"GRIPIMAGE");
    if (g < 0)
        g = m->GetMaskIndex(FCommonData->SkinIndex, L"FORM", L"GRIPIMAGE");
    if (!m->IsValidImgIndex(g))
        return;
    const TsMaskData& md = m->ma[size_t(g)];
    TPoint p;
    if (md.Bmp) {
        // A bitmap mask holds 3 frames across and 2 down, and the first is placed at the bottom
        // right inside the border: a 30x20 image on a 200x22 bar with no border lands at (190,
        // 12).
        p = TPoint(Width() - md.Bmp->Width() / 3 - BorderWidth(), Height() - md.Bmp->Height() / 2 - BorderWidth());
    } else {
        // Otherwise the image has ImageCount frames across, taken as at least one to avoid a
        // division by zero, and MaskType + 1 rows.
        const int frames = std::max<int>(md.ImageCount, 1);
        p = TPoint(Width() - md.R.Width() / frames - BorderWidth(),
                   Height() - md.R.Height() / (md.MaskType + 1) - BorderWidth());
    }
    TBitmap* cache = FCommonData->CacheBmp();
    DrawSkinGlyph(cache, p, 0, 1, md, MakeCacheInfo(cache, 0, 0));
}

// True when the bar is not wholly inside the parent's client area; a bar without a parent or a
// parent handle counts as half visible.
bool TsStatusBar::CheckHalfVisible()
{
    TWinControl* parent = Parent();
    if (!parent || !parent->HandleAllocated())
        return true;
    TRect client;
    ::GetClientRect(parent->Handle(), &client);
    // A bar reaching the client area's right or bottom edge is still inside.
    const bool topLeftIn = ::PtInRect(&client, TPoint(Left(), Top())) != 0;
    // The right and bottom edges may equal the client's edges because those edges are exclusive.
    const bool bottomRightIn = Left() + Width() <= client.right && Top() + Height() <= client.bottom &&
                               Left() + Width() > client.left && Top() + Height() > client.top;
    return !topLeftIn || !bottomRightIn;
}

void TsStatusBar::PrepareCache()
{
    FCommonData->HalfVisible = CheckHalfVisible();
    // The cache is rebuilt when the background changed or when the bar or its parent is half
    // visible; urgent painting skips the rebuild.
    const bool need = FCommonData->BGChanged || FCommonData->HalfVisible ||
                      (Parent() && GetBoolMsg(Parent(), SMC_GET_HALFVISIBLE));
    if (!need || FCommonData->UrgentPainting)
        return;
    const TCacheInfo ci = GetParentCache(FCommonData.get());
    FCommonData->InitCacheBmp();
    // The order is background section, panels, then grip, and BGChanged is cleared once all three
    // are done.
    PaintItem(FCommonData.get(), ci, false, 0, TRect(0, 0, Width(), Height()), TPoint(Left(), Top()),
              FCommonData->CacheBmp(), true);
    PaintPanels();
    if (SizeGrip())
        PaintGrip();
    FCommonData->BGChanged = false;
}

void TsStatusBar::CopyCacheTo(HDC DC)
{
    const int b = BorderWidth();
    CopyWinControlCache(this, FCommonData.get(), TRect(b, b, Width(), Height()), TRect(0, 0, Width(), Height()), DC, true);
}

void TsStatusBar::OurPaintHandler(HDC DC)
{
    PAINTSTRUCT ps{};
    // BeginPaint is called only when a handle exists and is ended only when it succeeded; drawing
    // goes through TkvTargetDC in either case.
    const bool begun = HandleAllocated() && ::BeginPaint(Handle(), &ps) != nullptr;
    {
        TkvTargetDC dc(Handle(), DC);
        SavedDC saved(dc);
        // The updating flag is refreshed from GetUpdating; while updating nothing is drawn and the
        // parent is not told the bar is updated.
        FCommonData->SetUpdating(FCommonData->GetUpdating());
        if (!FCommonData->IsUpdating()) {
            PrepareCache();
            CopyCacheTo(dc);
            ::PaintControls(dc, this, true, TPoint(0, 0));
            SetParentUpdated(this);
            FCommonData->BGChanged = false;
        }
    }
    if (begun)
        ::EndPaint(Handle(), &ps);
}

void TsStatusBar::PaintWindow(HDC DC)
{
    // The inherited painting runs first and the skinned picture is then laid over it.
    TStatusBar::PaintWindow(DC);
    if (FCommonData->Skinned())
        OurPaintHandler(DC);
}

// ---------------------------------------------------------------------------
// The window procedure.

bool TsStatusBar::SkinCommandBefore(TMessage& Message)
{
    // Removing the skin brings back a solid brush; any other command clears the brush and passes
    // the message on to the child controls.
    if (Message.WParamHi == SMC_SKIN_REMOVE) {
        Canvas()->Brush()->SetStyle(bsSolid);
        return true;
    }
    Canvas()->Brush()->SetStyle(bsClear);
    KorvexBroadCast(this, Message);
    return true;
}

bool TsStatusBar::SkinCommandAfter(TMessage& Message)
{
    switch (Message.WParamHi) {
    case SMC_SKIN_REMOVE:
        // After the skin is removed the window is recreated, and the children get the message
        // after that.
        RecreateWnd();
        KorvexBroadCast(this, Message);
        break;
    case SMC_SKIN_REFRESH:
        Repaint();
        Perform(WM_NCPAINT);
        break;
    }
    return true;
}

bool TsStatusBar::OwnCommand(TMessage& Message)
{
    // Only a parent-updated command is handled, and only while the bar waits in the updating
    // state.
    if (Message.WParamHi != SMC_PARENT_UPDATED || !FCommonData->IsUpdating())
        return false;
    FCommonData->SetUpdating(false);
    Repaint();
    Perform(WM_NCPAINT);
    return true;
}

void TsStatusBar::EraseBkgnd(TMessage& Message)
{
    // Result is 1 even when nothing is copied, so the background is never erased in the default
    // way.
    Message.Result = 1;
    FCommonData->SetUpdating(FCommonData->GetUpdating());
    if (FCommonData->IsUpdating() || FCommonData->BGChanged)
        return;
    const auto dc = reinterpret_cast<HDC>(Message.WParam);
    CopyCacheTo(dc);
    ::PaintControls(dc, this, true, TPoint(0, 0));
}

void TsStatusBar::NCPaint()
{
    const bool designing = ComponentState().Contains(csDesigning);
    // Only the border ring is painted from the cache, and only when a border exists and the bar is
    // visible or being designed.
    if (BorderWidth() <= 0 || !(Visible() || designing))
        return;
    FCommonData->SetUpdating(FCommonData->GetUpdating());
    if (InAnimationProcess || FCommonData->IsUpdating())
        return;
    PrepareCache();
    if (!FCommonData->CacheBmp())
        return;
    TkvTargetDC dc(Handle(), nullptr, true);
    SavedDC saved(dc);
    BitBltBorder(dc, 0, 0, Width(), Height(), FCommonData->CacheBmp()->Canvas()->Handle(), 0, 0, BorderWidth());
}

void TsStatusBar::PrintClient(TMessage& Message)
{
    if (!(Visible() || ComponentState().Contains(csDesigning)))
        return;
    FCommonData->SetUpdating(FCommonData->GetUpdating());
    if (FCommonData->IsUpdating())
        return;
    const auto dc = reinterpret_cast<HDC>(Message.WParam);
    PrepareCache();
    const int b = BorderWidth();
    if (b > 0 && FCommonData->CacheBmp())
        BitBltBorder(dc, 0, 0, Width(), Height(), FCommonData->CacheBmp()->Canvas()->Handle(), 0, 0, b);
    SavedDC saved(dc);
    ::OffsetViewportOrgEx(dc, b, b, nullptr);
    const TRect client = GetClientRect();
    ::IntersectClipRect(dc, 0, 0, client.Width(), client.Height());
    OurPaintHandler(dc);
}

bool TsStatusBar::DoPaint(TsPaintRequest& Request)
{
    if (!Request.Skinned)
        return false;
    if (Request.Paint()) {
        // During an animation the paint is reported as handled without drawing.
        if (InAnimationProcess)
            return true;
        // The picture first, then the bar's own painting with csCustomPaint.
        SetControlState(ControlState() + csCustomPaint);
        OurPaintHandler(Request.DC());
        TLifeWatch life(this);
        FFrame.PassOn(Request.Message);
        if (life.Alive())
            SetControlState(ControlState() - csCustomPaint);
        return true;
    }
    if (Request.Erase())
        EraseBkgnd(Request.Message);
    else if (Request.PrintClient())
        PrintClient(Request.Message);
    else
        return false;  // WM_PRINT: the system's, which asks for WM_PRINTCLIENT
    return true;
}

bool TsStatusBar::OwnSkinnedMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_MOVE: {
        TsSkinManager* m = FCommonData->GetSkinManager();
        const TsGeneralData& g = m->gd[size_t(FCommonData->SkinIndex)];
        // Only a section with some transparency, normal or hot, needs a new background after a
        // move, and at design time it repaints at once; returning false lets the move go on to the
        // inherited handling.
        if (g.Transparency > 0 || g.HotTransparency > 0) {
            FCommonData->BGChanged = true;
            if (ComponentState().Contains(csDesigning)) {
                Repaint();
                Perform(WM_NCPAINT);
            }
        }
        return false;
    }
    case WM_NCPAINT:
        NCPaint();
        return true;
    }
    return false;
}

void TsStatusBar::AfterInherited(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SIZE:
        // The border is painted again after a resize when the bar is visible and has one.
        if (Visible() && BorderWidth() > 0)
            Perform(WM_NCPAINT);
        break;
    // What the bar shows changed (a mere query such as SB_GETRECT changes nothing).
    case SB_SETTEXTA:
    case SB_SETTEXTW:
    case SB_SETPARTS:
    case SB_SIMPLE:
        FCommonData->BGChanged = true;
        break;
    }
}

void TsStatusBar::WndProc(TMessage& Message) { FFrame.WndProc(Message); }

KV_BEGIN_PUBLISHED(TsStatusBar, TStatusBar)
    B.Object(L"SkinData", &C::SkinData);
KV_END_PUBLISHED
