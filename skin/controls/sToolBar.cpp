// The skinned tool bar.
#include "skin/controls/sToolBar.h"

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
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Paint.h"

namespace {

bool Designing(TComponent* C)
{
    // A null component counts as not designing.
    return C && C->ComponentState().Contains(csDesigning);
}

} // namespace

// ---------------------------------------------------------------------------
// Unit routines.

void PaintDivider(HDC DC, TsToolBar* ToolBar)
{
    // For each visible, unwrapped separator or divider button, the background under it is copied
    // into a 24-bit bitmap of the button's size. Where needed a skin divider strip is drawn on it,
    // and the bitmap is copied to DC at the button's place.
    TsCommonData* data = ToolBar->SkinData();
    TsSkinManager* m = data->GetSkinManager();
    const int index = ToolDividerIndex(m);
    // When the skin has no divider, nothing is drawn, not even the backgrounds.
    if (index < 0)
        return;
    for (int i = 0; i < ToolBar->ButtonCount(); ++i) {
        TToolButton* b = ToolBar->Buttons(i);
        const TToolButtonStyle style = b->Style();
        if (!b->Visible() || b->Wrap() || (style != tbsSeparator && style != tbsDivider))
            continue;
        const TRect r = b->BoundsRect();
        const int w = r.Width(), h = r.Height();
        // Buttons with no area are skipped.
        if (w <= 0 || h <= 0)
            continue;
        TOwned<TBitmap> bmp(CreateBmp24(w, h));
        TkvBGInfo bg{};
        bg.R = TRect(0, 0, w, h);
        GetBGInfo(&bg, ToolBar, false);
        // The cached background is taken at the button's position, shifted by the offset that
        // GetBGInfo reports. Without a cache the reported colour fills the bitmap.
        if (bg.BgType == btCache && bg.Bmp)
            ::BitBlt(bmp->Canvas()->Handle(), 0, 0, w, h, bg.Bmp->Canvas()->Handle(), r.left + bg.Offset.x,
                     r.top + bg.Offset.y, SRCCOPY);
        else
            FillDC(bmp->Canvas()->Handle(), TRect(0, 0, w, h), bg.Color);
        // On a non-flat bar, plain separators get only the background. The strip is 4 pixels wide
        // and centred with a 2-pixel margin: for w=8, h=22 it is (2,2,6,20).
        if (ToolBar->Flat() || style == tbsDivider)
            PaintToolDivider(m, index, BGInfoToCI(&bg), TRect(w / 2 - 2, 2, w / 2 + 2, h - 2), r.TopLeft(),
                             bmp.get());
        ::BitBlt(DC, r.left, r.top, w, h, bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
    }
}

// ---------------------------------------------------------------------------
// TsToolBar

TsToolBar::TsToolBar(TComponent* AOwner) : TToolBar(AOwner), FCommonData(new TsCommonData(this, true))
{
    FCommonData->COC = COC_TsToolBar;
    // Flat starts on, matching the published default below.
    SetFlat(true);
}

TsToolBar::~TsToolBar()
{
    FCommonData.reset();
}

void TsToolBar::AfterConstruction()
{
    TToolBar::AfterConstruction();
    FFrame.Loaded();
    // The custom-draw handlers are bound once the frame knows whether the bar is skinned.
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
    // FCommonData is checked because notifications can arrive after the destructor has released
    // it.
    if (Designing(this) || !FCommonData || !FCommonData->Skinned())
        return;
    auto* menu = dynamic_cast<TPopupMenu*>(AComponent);
    if (menu && DefaultManager && DefaultManager->SkinableMenus())
        DefaultManager->SkinableMenus()->HookPopupMenu(menu, Operation == opInsert);
}

void TsToolBar::SetDisabledKind(TsDisabledKind Value)
{
    // Only a real change repaints the bar.
    if (FDisabledKind == Value)
        return;
    FDisabledKind = Value;
    Repaint();
}

void TsToolBar::UpdateEvents()
{
    const bool designing = Designing(this);
    // When skinned, the skin's custom-draw handlers replace any others. When not skinned, they are
    // cleared. At design time the button handler is left as it is.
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
    // Returns null when there is no cache bitmap yet.
    return FCommonData && FCommonData->CacheBmp() ? FCommonData->CacheBmp()->Canvas() : nullptr;
}

void TsToolBar::OurAdvancedCustomDraw(TToolBar*, TRect&, TCustomDrawStage Stage, bool& DefaultDraw)
{
    if (!FCommonData->Skinned()) {
        DefaultDraw = true;
        return;
    }
    // The updating flag is refreshed from the current state before painting.
    FCommonData->SetUpdating(FCommonData->GetUpdating());
    // Stages after pre-paint turn off default drawing and draw nothing. Pre-paint paints the
    // skinned background.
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
    // Default button drawing is always turned off when skinned. Buttons are painted only at
    // pre-paint, and not while the bar waits for its parent.
    DefaultDraw = false;
    if (Stage != cdPrePaint || FCommonData->IsUpdating())
        return;
    PaintButton(Button, State, Flags);
}

void TsToolBar::DrawButtonEvent(TToolButton* Button, TCustomDrawState State, TTBCustomDrawFlags& Flags)
{
    // Drives the skinned button paint directly as a pre-paint stage. The default-draw result is
    // not used.
    bool defaultDraw = true;
    OurAdvancedCustomDrawButton(this, Button, State, cdPrePaint, Flags, defaultDraw);
}

void TsToolBar::SetVisualStyles(bool On)
{
    if (Designing(this) || !HandleAllocated() || !Kv_SetWindowTheme)
        return;
    // Null names restore the window's visual style. Single-space names turn visual styles off for
    // the bar.
    if (On)
        Kv_SetWindowTheme(Handle(), nullptr, nullptr);
    else
        Kv_SetWindowTheme(Handle(), L" ", L" ");
}

bool TsToolBar::SkinCommandBefore(TMessage& Message)
{
    if (Message.WParamHi == SMC_SKIN_SET) {
        SetVisualStyles(false);
        KorvexBroadCast(this, Message);
    } else {
        // Any command other than a skin change forgets the dropped-down button.
        DroppedButton = nullptr;
    }
    return true;
}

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
        // Older systems only repaint. Elsewhere the window is recreated so the restored theme
        // takes effect.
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

bool TsToolBar::OwnCommand(TMessage& Message)
{
    // Only a parent-updated command received while updating is handled. Everything else is left to
    // the frame.
    if (Message.WParamHi != SMC_PARENT_UPDATED || !FCommonData->IsUpdating())
        return false;
    FCommonData->SetUpdating(false);
    FCommonData->BGChanged = true;
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    Repaint();
    return true;
}

void TsToolBar::AnswerBGInfo(TMessage& Message)
{
    auto* bg = reinterpret_cast<PkvBGInfo>(Message.LParam);
    // The offset is reset before the common data fills in the info. Then the client offset is
    // added, so children map into the bar's cache, which includes the frame.
    bg->Offset = TPoint(0, 0);
    InitBGInfo(FCommonData.get(), bg, 0, nullptr);
    bg->Offset.x += OffsetX();
    bg->Offset.y += OffsetY();
    Message.Result = 1;
}

void TsToolBar::WMNCPaint()
{
    if (IsDestroying() || !HandleAllocated())
        return;
    FCommonData->SetUpdating(FCommonData->GetUpdating());
    if (FCommonData->IsUpdating())
        return;
    // The cache is rebuilt when the background changed, or when it is missing or empty, before the
    // frame bands are painted.
    if (FCommonData->BGChanged || !FCommonData->CacheBmp() || FCommonData->CacheBmp()->Empty())
        PrepareCache();
    TkvTargetDC dc(Handle(), nullptr, true);
    PaintFrameBands(dc);
}

void TsToolBar::PaintDividers(HDC DC)
{
    if (InAnimationProcess)
        return;
    TkvTargetDC dc(Handle(), DC);
    PaintDivider(dc, this);
}

void TsToolBar::PrintAndDividers(HDC DC)
{
    Print(DC);
    SavedDC saved(DC);
    // The viewport is shifted by the client offset, so divider client coordinates land inside the
    // printed frame. SavedDC restores the DC afterwards.
    const TPoint off = ClientOffset();
    ::OffsetViewportOrgEx(DC, off.x, off.y, nullptr);
    PaintDivider(DC, this);
}

bool TsToolBar::DoPaint(TsPaintRequest& Request)
{
    if (!Request.Skinned)
        return false;
    if (Request.Paint()) {
        // During an animation, paints are swallowed unless a print DC is set.
        if (InAnimationProcess && !kvPrintDC)
            return true;
        // The bar paints, then its dividers over it.
        TLifeWatch life(this);
        FFrame.PassOn(Request.Message);
        // The inherited paint can destroy the bar, so dividers are drawn only if it is still alive
        // and ready.
        if (life.Alive() && FCommonData && ControlIsReady(this))
            PaintDividers(Request.DC());
        return true;
    }
    if (Request.Erase()) {
        if (Designing(this))
            return false;
        FCommonData->SetUpdating(FCommonData->GetUpdating());
        // The erase is reported as done. The background comes from the custom-draw handlers
        // instead.
        Request.Message.Result = 1;
        return true;
    }
    if (Request.Print()) {
        PrintAndDividers(Request.DC());
        return true;
    }
    return false;
}

bool TsToolBar::OwnSkinnedMessage(TMessage& Message)
{
    if (Message.Msg == SM_KORVEXCMD) {
        // Only background-info requests are answered here. Other commands go on.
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
        // Colour changes are swallowed, since the skin supplies the colours.
        return true;
    case CM_TEXTCHANGED:
        Repaint();
        return true;
    case CN_NOTIFY:
        // Notifications are inspected here and then still reach the class library.
        Notified(Message);
        return false;
    }
    return false;
}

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
        // Coordinates are read as signed shorts, like other mouse positions.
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

void TsToolBar::WndProc(TMessage& Message) { FFrame.WndProc(Message); }

KV_BEGIN_PUBLISHED(TsToolBar, TToolBar)
    B.Set(L"BtnDisabledKind", &C::BtnDisabledKind, &C::SetDisabledKind, 1, {L"dkBlended", L"dkGrayed"},
          L"TsDisabledKind");
    B.Bool(L"Flat", &C::Flat, &C::SetFlat, true);
    B.Object(L"SkinData", &C::SkinData);
KV_END_PUBLISHED
