// The skinned scroll box.
#include "skin/controls/sScrollBox.h"

#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sMessages.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sBorders.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Paint.h"
#include "skin/wrappers/kvSBUtils_Scroll.h"

namespace {

// The wheel is being handed to the form's active control.
bool WheelForwarding = false;
// The position of the scrolled bar when a scroll began.
int ScrollStartPos = 0;

// Wraps RedrawWindow with no update region; a null R means the whole window.
void Redraw(HWND Wnd, UINT Flags, const TRect* R = nullptr)
{
    ::RedrawWindow(Wnd, R, nullptr, Flags);
}

} // namespace

// The common data is created with this box's control code, child controls may be dropped on the
// box, and it starts 185 by 41 pixels with automatic scrolling, at whatever Left and Top it
// already has.
TsScrollBox::TsScrollBox(TComponent* AOwner)
    : TScrollingWinControl(AOwner), FCommonData(new TsCommonData(this, true)), FCanvas(new TControlCanvas())
{
    FCommonData->COC = COC_TsScrollBox;
    SetControlStyle(ControlStyle() + csAcceptsControls);
    FCanvas->SetControl(this);
    SetBounds(Left(), Top(), 185, 41);
    SetAutoScroll(true);
}

// Frees the skinned scroll bars first, then the skin data, then the canvas, in that order.
TsScrollBox::~TsScrollBox()
{
    if (ListSW)
        FreeAndNil(ListSW);
    FCommonData.reset();
    delete FCanvas;
    FCanvas = nullptr;
}

// FFrame.Loaded runs both here and in Loaded, so the frame is set up whether the box is made in
// code or read from a form.
void TsScrollBox::AfterConstruction()
{
    TScrollingWinControl::AfterConstruction();
    FFrame.Loaded();
}

void TsScrollBox::Loaded()
{
    TScrollingWinControl::Loaded();
    FFrame.Loaded();
}

// The skin data is told it is loaded only when the box gets a parent; taking the parent away does
// nothing more.
void TsScrollBox::SetParent(TWinControl* AParent)
{
    TScrollingWinControl::SetParent(AParent);
    if (AParent && FCommonData)
        FCommonData->Loaded();
}

// For example, a BorderWidth of 3 gives 5 with bsSingle and 3 with bsNone.
int TsScrollBox::FrameWidth() const
{
    return BorderWidth() + (FBorderStyle == bsSingle ? 2 : 0);
}

// The same value returns at once, because every change recreates the window so that CreateParams
// can apply the new border.
void TsScrollBox::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    RecreateWnd();
}

// bsSingle gives a plain WS_BORDER, or, with new-style controls and Ctl3D, the sunken client edge
// in its place.
void TsScrollBox::CreateParams(TCreateParams& Params)
{
    TScrollingWinControl::CreateParams(Params);
    if (FBorderStyle != bsSingle)
        return;
    Params.Style |= WS_BORDER;
    if (NewStyleControls && Ctl3D()) {
        Params.Style &= ~DWORD(WS_BORDER);
        Params.ExStyle |= WS_EX_CLIENTEDGE;
    }
}

// Recreates the window only when the border depends on Ctl3D, that is bsSingle on new-style
// controls.
void TsScrollBox::CMCtl3DChanged(TMessage& Message)
{
    if (NewStyleControls && FBorderStyle == bsSingle)
        RecreateWnd();
    TScrollingWinControl::CMCtl3DChanged(Message);
}

// Wraps the base scroll in SMC_SCROLL_BEGIN and SMC_SCROLL_END sent to its own window, so
// ScrollBegin and ScrollEnd also run around scrolls made in code. Their LParam is 0, so they count
// as vertical.
void TsScrollBox::ScrollBy(int DeltaX, int DeltaY)
{
    if (HandleAllocated())
        ::SendMessageW(Handle(), SM_KORVEXCMD, MakeKorvexWParam(SMC_SCROLL_BEGIN), 0);
    TScrollingWinControl::ScrollBy(DeltaX, DeltaY);
    if (HandleAllocated())
        ::SendMessageW(Handle(), SM_KORVEXCMD, MakeKorvexWParam(SMC_SCROLL_END), 0);
}

// Without AutoMouseWheel the base class handles the wheel. Otherwise the form's active control
// gets the turn first, as a WM_MOUSEWHEEL with the shift state and the point packed into 16-bit
// halves. WheelForwarding returns false to a turn that comes back to the box while it is being
// forwarded, so it cannot go round in a loop.
bool TsScrollBox::DoMouseWheel(TShiftState Shift, int WheelDelta, const TPoint& MousePos)
{
    if (!FAutoMouseWheel)
        return TScrollingWinControl::DoMouseWheel(Shift, WheelDelta, MousePos);
    if (WheelForwarding)
        return false;
    LRESULT handled = 0;
    TCustomForm* form = GetOwnerForm(this);
    TWinControl* active = form ? form->ActiveControl() : nullptr;
    if (active && active != this && active->HandleAllocated()) {
        TFlagScope forwarding(WheelForwarding, true);
        handled = ::SendMessageW(active->Handle(), WM_MOUSEWHEEL,
                                 MAKEWPARAM(WORD(Shift.Ord() & 0xFFFF), WORD(short(WheelDelta))),
                                 MAKELPARAM(WORD(short(MousePos.x)), WORD(short(MousePos.y))));
    }
    // A result of 0 from the active control, or no control to send to, lets the box scroll itself.
    if (handled == 0) {
        // Turns smaller than a notch add up until they make one.
        FWheelRest += WheelDelta;
        // Example: a first turn of 60 leaves 0 notches and 60 at rest; a second turn of 60 makes
        // 120, so 1 notch with 0 left. Division truncates toward zero, so -180 gives -1 notch and
        // keeps -60.
        const int notches = FWheelRest / WHEEL_DELTA;
        FWheelRest -= notches * WHEEL_DELTA;
        if (notches != 0) {
            TControlScrollBar* bar = VertScrollBar();
            // A positive notch count (the wheel turned away from the user) lowers the position by
            // Increment for each notch, so the box scrolls up; a negative count scrolls it down.
            bar->SetPosition(bar->Position() - notches * bar->Increment());
        }
    }
    // With AutoMouseWheel the turn counts as used whether or not anything moved.
    return true;
}

// ---------------------------------------------------------------------------
// Painting.

bool TsScrollBox::Cached() const
{
    // An OnPaint handler forces caching, because it draws onto the cache bitmap.
    return (IsCached(FCommonData.get()) && !FCommonData->CustomColor()) || OnPaint;
}

// Paints the skin for the whole box, frame included, into the cache bitmap and clears BGChanged.
// OnPaint then draws on top of that picture.
void TsScrollBox::PrepareCache()
{
    FCommonData->InitCacheBmp();
    PaintSkinControl(FCommonData.get(), Parent(), false, 0, TRect(0, 0, Width(), Height()), TPoint(Left(), Top()),
                     FCommonData->CacheBmp(), true);
    FCommonData->BGChanged = false;
    if (OnPaint)
        OnPaint(FCommonData->CacheBmp());
}

void TsScrollBox::PaintCached(HDC DC)
{
    if (RecheckUpdating(FCommonData.get()))
        return;
    // need is read before HalfVisible is worked out again below, so a paint that was only half
    // visible last time rebuilds the cache now.
    const bool need = FCommonData->HalfVisible || FCommonData->BGChanged;
    const bool ifMoved = FCommonData->RepaintIfMoved();
    if (ifMoved) {
        // Half visible: the context shows less than the whole client area.
        TRect clip;
        ::GetClipBox(DC, &clip);
        const TRect client = GetClientRect();
        // For example, a clip box of 100 by 37 against a client area of 181 by 37 marks the box
        // half visible.
        FCommonData->HalfVisible = clip.Width() != client.Width() || clip.Height() != client.Height();
    } else {
        FCommonData->HalfVisible = false;
    }
    if (need || !FCommonData->CacheBmp() || FCommonData->CacheBmp()->Empty())
        PrepareCache();
    UpdateCorners(FCommonData.get(), 0);
    const int d = FrameWidth();
    // The cache holds the whole box, so the client picture is taken from (d, d). With 185 by 41
    // and d = 2, a 181 by 37 block goes to the client origin.
    CopyWinControlCache(this, FCommonData.get(), TRect(d, d, Width(), Height()), TRect(0, 0, Width() - 2 * d, Height() - 2 * d),
                        DC, false);
    ::PaintControls(DC, this, need && ifMoved, TPoint(0, 0));
}

// Paints without keeping a cache: the bitmap is made and freed within this call. Graphic children
// are kept out of the fill and painted after the saved context is restored.
void TsScrollBox::PaintDirect(HDC DC)
{
    FCommonData->SetUpdating(false);
    TsSkinManager* m = FCommonData->GetSkinManager();
    const int w = SkinBorderMaxWidth(FCommonData.get());
    const int d = FrameWidth();
    {
        SavedDC saved(DC);
        ExcludeControls(DC, this, kvtGraphic, 0, 0);
        ::OffsetViewportOrgEx(DC, -d, -d, nullptr);
        TkvBGInfo bg{};
        if (FCommonData->CustomColor()) {
            bg.BgType = btFill;
            bg.Color = ColorToRGB(Color());
        } else {
            GetBGInfo(&bg, this, false);
        }
        const TsGeneralData& g = m->gd[size_t(FCommonData->SkinIndex)];
        const TRect all(0, 0, Width(), Height());
        FCommonData->InitCacheBmp();
        // A fully transparent skin over a parent that keeps a cache copies the parent's pixels at
        // the offset it reported. When there is a border it is painted first and the copy is moved
        // in by w on each side.
        if (g.Transparency == 100 && bg.BgType == btCache && bg.Bmp) {
            const HDC parent = bg.Bmp->Canvas()->Handle();
            if (w > 0) {
                PaintBorderFast(DC, all, w, FCommonData.get(), 0);
                ::BitBlt(DC, w, w, Width() - 2 * w, Height() - 2 * w, parent, bg.Offset.x + w, bg.Offset.y + w,
                         SRCCOPY);
            } else {
                ::BitBlt(DC, 0, 0, Width(), Height(), parent, bg.Offset.x, bg.Offset.y, SRCCOPY);
            }
        } else if (w > 0) {
            // PaintBorderFast returns the area inside the border, which is filled with the
            // parent's colour when transparent and the skin's colour otherwise.
            const TRect client = PaintBorderFast(DC, all, w, FCommonData.get(), 0);
            FillDC(DC, client, g.Transparency == 100 ? bg.Color : GetBGColor(FCommonData.get(), 0));
        } else {
            FillDC(DC, all, bg.Color);
        }
    }
    ::PaintControls(DC, this, true, TPoint(0, 0));
    FCommonData->FreeCacheBmp();
}

void TsScrollBox::Paint(HDC aDC, bool SendUpdated)
{
    if (!HandleAllocated())
        return;
    // A null aDC makes TkvTargetDC use the window's own context.
    TkvTargetDC dc(Handle(), aDC);
    if (Cached())
        PaintCached(dc);
    else
        PaintDirect(dc);
    // SendUpdated passes SetParentUpdated on to the box's children after it has painted.
    if (SendUpdated)
        SetParentUpdated(this);
}

// Unskinned, borderless or hidden boxes go to the base class. Nothing is painted during an
// animation. At design time the base class paints first and the skin paints over it.
void TsScrollBox::WMNCPaint(TMessage& Message)
{
    if (!FCommonData->Skinned() || FBorderStyle == bsNone || !Visible()) {
        TScrollingWinControl::WndProc(Message);
        return;
    }
    if (InAnimationProcess)
        return;
    if (ComponentState().Contains(csDesigning))
        TScrollingWinControl::WndProc(Message);
    const int d = FrameWidth();
    TkvTargetDC dc(Handle(), nullptr, true);
    SavedDC saved(dc);
    if (Cached()) {
        if (!ControlIsReady(this) || RecheckUpdating(FCommonData.get()))
            return;
        if (FCommonData->BGChanged || !FCommonData->CacheBmp() || FCommonData->CacheBmp()->Empty())
            PrepareCache();
        UpdateCorners(FCommonData.get(), 0);
        // Only the frame ring d pixels wide is copied from the cache; the skinned vertical bar is
        // then painted over it.
        BitBltBorder(dc, 0, 0, Width(), Height(), FCommonData->CacheBmp()->Canvas()->Handle(), 0, 0, d);
        if (ListSW && ListSW->sBarVert)
            Kv_NCPaint(ListSW, Handle(), 0, 0, -1, dc);
        return;
    }
    FCommonData->InitCacheBmp();
    PaintBorderFast(dc, TRect(0, 0, Width(), Height()), d, FCommonData.get(), 0);
    FCommonData->FreeCacheBmp();
}

// Result 1 reports the background as erased even when nothing is painted. During an animation only
// the print context is painted. Otherwise painting happens only for an opaque skin, or when the
// parent's SMC_CTRL_STATE answer has its low bit set.
void TsScrollBox::EraseBackground(TMessage& Message)
{
    if (!FCommonData->Skinned()) {
        TScrollingWinControl::WMEraseBkgnd(Message);
        return;
    }
    Message.Result = 1;
    const auto dc = reinterpret_cast<HDC>(Message.WParam);
    if (InAnimationProcess && dc != kvPrintDC)
        return;
    TsSkinManager* m = FCommonData->GetSkinManager();
    const bool opaque = m->gd[size_t(FCommonData->SkinIndex)].Transparency == 0;
    if (opaque || (Parent() && (SendAMessage(Parent(), SMC_CTRL_STATE, 0) & 1)))
        Paint(dc, true);
}

// Printing always rebuilds the cache. It draws the frame and the bars at the window origin, then
// moves and clips the context to the client area so the client picture lands inside the frame.
// HalfVisible is cleared because the whole image is wanted.
void TsScrollBox::WMPrint(TMessage& Message)
{
    if (!FCommonData->Skinned()) {
        DefaultHandler(Message);
        return;
    }
    FCommonData->SetUpdating(false);
    if (!ControlIsReady(this))
        return;
    const auto dc = reinterpret_cast<HDC>(Message.WParam);
    const int d = FrameWidth();
    PrepareCache();
    UpdateCorners(FCommonData.get(), 0);
    BitBltBorder(dc, 0, 0, Width(), Height(), FCommonData->CacheBmp()->Canvas()->Handle(), 0, 0, d);
    if (ListSW)
        Kv_NCPaint(ListSW, Handle(), 0, 0, -1, dc);
    SavedDC saved(dc);
    ::OffsetViewportOrgEx(dc, d, d, nullptr);
    const TRect client = GetClientRect();
    ::IntersectClipRect(dc, 0, 0, client.Width(), client.Height());
    FCommonData->HalfVisible = false;
    Paint(dc, true);
}

// ---------------------------------------------------------------------------
// The window procedure.

void TsScrollBox::ScrollBegin(const TMessage& Message)
{
    if (OnBeforeScroll)
        OnBeforeScroll(this);
    // The high word of LParam picks the bar. ScrollBy sends 0, which means vertical.
    const bool horz = HIWORD(Message.LParam) == WM_HSCROLL;
    ScrollStartPos = (horz ? HorzScrollBar() : VertScrollBar())->Position();
    // A cached box whose thumb is being dragged while it is visible stops redrawing until
    // ScrollEnd. That saves rebuilding the picture at every step.
    if (Cached() && IsThumbTracking(Handle()) && (::GetWindowLongW(Handle(), GWL_STYLE) & WS_VISIBLE)) {
        ::SendMessageW(Handle(), WM_SETREDRAW, 0, 0);
        FRedrawOff = true;
    }
}

void TsScrollBox::ScrollEnd(const TMessage& Message)
{
    const bool horz = HIWORD(Message.LParam) == WM_HSCROLL;
    const bool tracked = IsThumbTracking(Handle());
    if (FRedrawOff) {
        // A drag that ended inside the request (capture lost) ends here too.
        FRedrawOff = false;
        ::SendMessageW(Handle(), WM_SETREDRAW, 1, 0);
        Redraw(Handle(), RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
    } else if (Cached()) {
        Redraw(Handle(), RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE | (tracked ? RDW_ALLCHILDREN : 0));
    } else if (tracked) {
        // Example (vertical): started at 100, now at 130, gives delta -30, so the bottom 30 pixels
        // are redrawn. Started at 130, now at 100, gives 30, so the top 30 are redrawn. Only the
        // newly exposed strip is repainted.
        const int delta = ScrollStartPos - (horz ? HorzScrollBar() : VertScrollBar())->Position();
        const int w = Width(), h = Height();
        TRect strip;
        if (horz)
            strip = delta < 0 ? TRect(w + delta, 0, w, h) : TRect(0, 0, delta, h);
        else
            strip = delta < 0 ? TRect(0, h + delta, w, h) : TRect(0, 0, w, delta);
        Redraw(Handle(), RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE, &strip);
    }
    if (OnAfterScroll)
        OnAfterScroll(this);
}

// A new skin reaches the children before the box handles it. A removed skin frees the skinned bars
// and sets the flat scroll bars up again when that function is there.
bool TsScrollBox::SkinCommandBefore(TMessage& Message)
{
    switch (Message.WParamHi) {
    case SMC_SKIN_SET:
        KorvexBroadCast(this, Message);
        break;
    case SMC_SKIN_REMOVE:
        if (ListSW) {
            FreeAndNil(ListSW);
            if (Kv_InitializeFlatSB && HandleAllocated())
                Kv_InitializeFlatSB(Handle());
        }
        break;
    }
    return true;
}

bool TsScrollBox::SkinCommandAfter(TMessage& Message)
{
    switch (Message.WParamHi) {
    // A new skin was already broadcast in SkinCommandBefore, so it returns here without passing it
    // on a second time.
    case SMC_SKIN_SET:
        return true;
    case SMC_SKIN_REMOVE:
        // Without a skin the indexes are cleared and csOpaque is dropped, so the plain background
        // is painted again.
        if (!IsDestroying()) {
            FCommonData->BorderIndex = -1;
            FCommonData->SkinIndex = -1;
            SetControlStyle(ControlStyle() - csOpaque);
            if (HandleAllocated())
                Redraw(Handle(), RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
        }
        break;
    case SMC_SKIN_REFRESH: {
        const bool updating = FCommonData->GetUpdating();
        if (HandleAllocated())
            Redraw(Handle(), RDW_FRAME | RDW_ERASE | RDW_INVALIDATE |
                                 (updating || InAnimationProcess ? 0 : RDW_UPDATENOW));
        RefreshScrolls(FCommonData.get(), ListSW);
        break;
    }
    }
    KorvexBroadCast(this, Message);
    return true;
}

bool TsScrollBox::ForeignSkinCommand(TMessage& Message)
{
    KorvexBroadCast(this, Message);
    return true;
}

// Returns true only for SMC_PARENT_UPDATED; the other commands return false after acting. While
// updating, a parent update just invalidates the frame and ends the update.
bool TsScrollBox::OwnCommand(TMessage& Message)
{
    switch (Message.WParamHi) {
    case SMC_PARENT_UPDATED:
        if (FCommonData->IsUpdating()) {
            if (HandleAllocated())
                Redraw(Handle(), RDW_FRAME | RDW_INVALIDATE);
            FCommonData->SetUpdating(false);
        } else {
            CommonMessage(Message, FCommonData.get());
        }
        return true;
    case SMC_REPAINT_NOW:
        if (HandleAllocated())
            Redraw(Handle(), RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
        return false;
    case SMC_SCROLL_BEGIN:
        ScrollBegin(Message);
        return false;
    case SMC_SCROLL_END:
        ScrollEnd(Message);
        return false;
    }
    return false;
}

bool TsScrollBox::SkinnedCommand(TMessage& Message)
{
    switch (Message.WParamHi) {
    case SMC_GET_UPDATING:
        // Answers 1 only for a cached box that is updating.
        Message.Result = Cached() && FCommonData->IsUpdating() ? 1 : 0;
        return true;
    case SMC_GET_BG_INFO: {
        auto* bg = reinterpret_cast<PkvBGInfo>(Message.LParam);
        // Without a cache bitmap it answers 0 and fills nothing.
        if (!FCommonData->CacheBmp()) {
            Message.Result = 0;
            return true;
        }
        const bool drawing = bg->PleaseDraw;
        InitBGInfo(FCommonData.get(), bg, 0);
        // The cache includes the frame, so when the caller does not ask for drawing, a cache
        // offset is moved in by the frame width on each side.
        if (bg->BgType == btCache && !drawing) {
            bg->Offset.x += FrameWidth();
            bg->Offset.y += FrameWidth();
        }
        Message.Result = 1;
        return true;
    }
    }
    CommonMessage(Message, FCommonData.get());
    return true;
}

// With no context, a cached box paints inside a paint scope. An uncached box invalidates with
// erase, so the erase paints the background, and the paint itself then draws only the child
// controls.
void TsScrollBox::PaintSkinned(HDC DC)
{
    if (DC) {
        Paint(DC, true);
    } else if (Cached()) {
        TkvPaintScope paint(Handle(), nullptr);
        Paint(nullptr, true);
    } else {
        ::InvalidateRect(Handle(), nullptr, TRUE);
        WindowPaint paint(Handle());
        if (paint.DC)
            ::PaintControls(paint.DC, this, true, TPoint(0, 0));
    }
}

bool TsScrollBox::DoPaint(TsPaintRequest& Request)
{
    // Ready, skinned or not: the erase and the print decide by the skin
    // themselves; the paint is the box's own only while skinned. Not ready
    // yet, a skinned box still answers the erase with its picture.
    if (Request.Erase() && (Request.Skinned || FCommonData->Skinned())) {
        EraseBackground(Request.Message);
        return true;
    }
    if (!Request.Skinned)
        return false;
    if (Request.Paint()) {
        // The request may be skinned while the box is not yet; its own paint then goes to the
        // default handling.
        if (!FCommonData->Skinned())
            return false;
        PaintSkinned(Request.DC());
    } else if (Request.Print()) {
        WMPrint(Request.Message);
    } else {
        return false;
    }
    return true;
}

bool TsScrollBox::SkinnedMessage(TMessage& Message)
{
    if (Message.Msg == SM_KORVEXCMD)
        return SkinnedCommand(Message);
    switch (Message.Msg) {
    case CM_VISIBLECHANGED:
        FCommonData->BGChanged = true;
        return false;
    // The focus change runs between BeginUpdate and EndUpdate(false) and returns true, so the base
    // class does not handle it a second time.
    case CM_ENTER:
    case CM_EXIT:
        FCommonData->BeginUpdate();
        TScrollingWinControl::WndProc(Message);
        FCommonData->EndUpdate(false);
        return true;
    }
    return false;
}

void TsScrollBox::AfterInherited(TMessage& Message)
{
    if (!FCommonData->Skinned() || !HandleAllocated())
        return;
    // Scroll bars are refreshed only when there are skinned bars, the box is auto-scrolling and no
    // update is running.
    const bool canUpdate = ListSW && !FCommonData->IsUpdating() && AutoScroll();
    switch (Message.Msg) {
    case WM_SIZE:
        Redraw(Handle(), RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
        break;
    case WM_WINDOWPOSCHANGING:
    case WM_MOUSEWHEEL:
    case CM_CONTROLLISTCHANGE:
    case CM_CONTROLCHANGE:
        if (canUpdate)
            UpdateScrolls(ListSW, true);
        break;
    case WM_PARENTNOTIFY:
        // Only a child window being created or destroyed changes what there is to scroll.
        if ((Message.WParamLo == WM_CREATE || Message.WParamLo == WM_DESTROY) && AutoScroll() && ListSW)
            UpdateScrolls(ListSW, true);
        break;
    case CM_FOCUSCHANGED:
        if (ListSW)
            UpdateScrolls(ListSW, true);
        break;
    case CM_SHOWINGCHANGED:
        RefreshScrolls(FCommonData.get(), ListSW);
        break;
    }
}

// The skin data is null once the destructor has reset it, so the frame stops treating the box as
// skinned.
bool TsScrollBox::FrameSkinned() { return FCommonData && ControlIsReady(this); }

// Order: the skinned entries come first, then CommonWndProc, then hit testing goes to the default
// handler and the non-client paint to WMNCPaint.
bool TsScrollBox::OwnSkinnedMessage(TMessage& Message)
{
    if (FCommonData->Skinned() && SkinnedMessage(Message))
        return true;
    if (CommonWndProc(Message, FCommonData.get()))
        return true;
    switch (Message.Msg) {
    case WM_NCHITTEST:
        DefaultHandler(Message);
        return true;
    case WM_NCPAINT:
        WMNCPaint(Message);
        return true;
    }
    return false;
}

// Every message goes through FFrame, which calls the host hooks around the base window procedure.
void TsScrollBox::WndProc(TMessage& Message) { FFrame.WndProc(Message); }

void SkinScrollInView(TControl* AControl, TsScrollBox* Box)
{
    // Does nothing when either pointer is null.
    if (Box && AControl)
        Box->ScrollInView(AControl);
}

KV_BEGIN_PUBLISHED(TsScrollBox, TScrollingWinControl)
    B.Bool(L"AutoMouseWheel", &C::AutoMouseWheel, &C::SetAutoMouseWheel, false);
    B.Bool(L"AutoScroll", &C::AutoScroll, &C::SetAutoScroll, true);
    B.Enum(L"BorderStyle", &C::BorderStyle, &C::SetBorderStyle, bsSingle, {L"bsNone", L"bsSingle"}, L"TBorderStyle");
    B.Event(L"OnAfterScroll", &C::OnAfterScroll);
    B.Event(L"OnBeforeScroll", &C::OnBeforeScroll);
    B.Event(L"OnPaint", &C::OnPaint);
    B.Object(L"SkinData", &C::SkinData);
KV_END_PUBLISHED
