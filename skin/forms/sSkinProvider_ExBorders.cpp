// The extended-border window: a layered window right behind its owner that
// shows the owner's whole window image with the skin's shadow and wide
// frame.  It serves a skinned frame, owned by a form's provider or a
// dialog's skinner; its hit test reads the frame's metrics.
#include "skin/forms/sSkinProvider_ExBorders.h"

#include <algorithm>
#include <cstring>

#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/forms/sSkinProvider.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"

namespace {

// A window's screen rectangle, all zero when GetWindowRect fails.
TRect WindowRectOf(HWND Wnd)
{
    RECT r{};
    ::GetWindowRect(Wnd, &r);
    return TRect(r);
}

// The client-area mouse messages, whose coordinates are client coordinates; the wheel and
// non-client messages are outside this range.
bool IsClientMouseMessage(UINT Msg)
{
    return Msg >= WM_MOUSEMOVE && Msg <= WM_MBUTTONDBLCLK;
}

// nullptr for codes without their own cursor, which leaves the choice to the window's default
// handling.
LPCWSTR CursorOf(int HitCode)
{
    switch (HitCode) {
    case HTCAPTION: case HTMENU: return IDC_ARROW;
    case HTLEFT: case HTRIGHT: return IDC_SIZEWE;
    case HTTOP: case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT: case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT: case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return nullptr;
    }
}

} // namespace

// Gives Wnd the same owner as Form; GWLP_HWNDPARENT sets the owner of a top-level window. Nothing
// changes when the owner already matches.
void OwnLikeForm(HWND Wnd, HWND Form)
{
    if (!Wnd || !Form)
        return;
    const HWND owner = ::GetWindow(Form, GW_OWNER);
    if (::GetWindow(Wnd, GW_OWNER) != owner)
        ::SetWindowLongPtrW(Wnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
}

// A borderless form without owner that never takes activation and has no taskbar button. Reading
// Handle creates its window at once, so the styles can be set here.
TkvBorderForm::TkvBorderForm(TsSkinnedFrame* AFrame) : FFrame(AFrame), SkinData(AFrame->SkinData())
{
    AForm = TForm::CreateNew(nullptr);
    AForm->SetTag(-98);
    AForm->SetBorderStyle(bsNone);
    const HWND h = AForm->Handle();
    ::SetWindowLongW(h, GWL_EXSTYLE, ::GetWindowLongW(h, GWL_EXSTYLE) | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW);
    // The saved procedure takes the messages BorderProc does not handle, and is put back by the
    // destructor.
    OldBorderProc = AForm->WindowProc;
    AForm->WindowProc = Bind(this, &TkvBorderForm::BorderProc);
}

TkvBorderForm::~TkvBorderForm()
{
    // Animations stop before the window and its procedure go.
    FFrame->CaptionBar().KillAnimations();
    AForm->WindowProc = OldBorderProc;
    FreeAndNil(AForm);
}

HWND TkvBorderForm::Handle() const
{
    return AForm && AForm->HandleAllocated() ? AForm->Handle() : nullptr;
}

void TkvBorderForm::UpdateExBordersPos(bool Redraw, int Blend)
{
    const HWND owner = FFrame->Handle();
    // Skipped while the application ends, while a call is already running, while printing, or when
    // the frame has no window.
    if (!AForm || (Application && Application->Terminated()) || ExBorderShowing || !owner || kvPrintDC)
        return;
    RECT ownerRect;
    if (!::GetWindowRect(owner, &ownerRect))
        return;
    // A hidden owner hides the border window as well.
    if (!::IsWindowVisible(owner)) {
        ::ShowWindow(AForm->Handle(), SW_HIDE);
        return;
    }
    // The flag holds for the rest of the call. It stops the WM_WINDOWPOSCHANGED handling of the
    // moves below from coming back in here.
    TFlagScope showing(ExBorderShowing, true);
    // The owner's whole image is painted first; the border window shows that image.
    FFrame->Owner().PaintAll();
    Redraw = true;
    TBitmap* image = SkinData->CacheBmp();
    if (!image || image->Empty())
        return;
    // The owner's window sits at origin inside the image, so the border window starts that far up
    // and left of it.
    const TPoint origin = FFrame->ImageOrigin();
    if (::GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_TOPMOST)
        AForm->SetFormStyle(fsStayOnTop);
    UINT flags = SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;
    const bool changed = Redraw || image->Width() != AForm->Width() || image->Height() != AForm->Height();
    if (!changed)
        flags |= SWP_NOSIZE;
    if (!Redraw)
        flags |= SWP_NOREDRAW;
    const HWND h = AForm->Handle();
    OwnLikeForm(h, owner);
    int height = image->Height();
    // A maximised window shows neither shadow nor outer frame at the bottom.
    if (::IsZoomed(owner))
        height -= FFrame->ShadowSize().bottom + FFrame->SysBorderWidth();
    ::SetWindowPos(h, nullptr, ownerRect.left - origin.x, ownerRect.top - origin.y, image->Width(),
                   std::max(1, height), flags | SWP_NOZORDER);
    // Without layered windows, or inside a forwarded mouse message, the window is only put right
    // below its owner in the z-order.
    if (!kvLayered() || !changed || kvInMouseMsg) {
        ::SetWindowPos(h, owner, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    // A form's own alpha blend value, when it is not 255, takes the place of Blend.
    const int alpha = FFrame->Owner().FrameAlpha() != 255 ? FFrame->Owner().FrameAlpha() : Blend;
    ::SetWindowLongW(h, GWL_EXSTYLE, ::GetWindowLongW(h, GWL_EXSTYLE) | WS_EX_LAYERED | WS_EX_NOACTIVATE);
    ::SetWindowPos(h, owner, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE);
    // The window is cut to MakeRgn's region before the image goes in.
    SetWindowRegion(h, MakeRgn(), false);
    if (kvUpdateLayeredWindow) {
        BLENDFUNCTION blend{AC_SRC_OVER, 0, BYTE(std::clamp(alpha, 0, 255)), AC_SRC_ALPHA};
        SIZE size{image->Width(), std::max(1, height)};
        POINT src{0, 0};
        HDC screen = ::GetDC(nullptr);
        // Per-pixel alpha of the image, scaled by the constant alpha, from image point (0,0).
        kvUpdateLayeredWindow(h, screen, nullptr, &size, image->Canvas()->Handle(), &src, 0, &blend, ULW_ALPHA);
        ::ReleaseDC(nullptr, screen);
    }
    ::ShowWindow(h, SW_SHOWNOACTIVATE);
}

// The region of the border window, or nullptr for the whole of it. A zoomed owner keeps only the
// part inside shadow and system border. A client hole, present while alpha blending or animating,
// is cut out with XOR. The caller owns the returned region.
HRGN TkvBorderForm::MakeRgn()
{
    const HWND owner = FFrame->Handle();
    const int w = AForm->Width(), h = AForm->Height();
    const TRect s = FFrame->ShadowSize();
    HRGN rgn = nullptr;
    if (owner && ::IsZoomed(owner)) {
        const int sbw = FFrame->SysBorderWidth();
        const int diff = FFrame->ImageOrigin().x - s.left;
        rgn = ::CreateRectRgn(sbw + diff + s.left, s.top + 4, w - sbw - diff - s.right, h - sbw - diff - s.bottom);
    }
    const TRect hole = FFrame->Owner().FrameClientHole();
    if (hole.IsEmpty())
        return rgn;
    if (!rgn)
        rgn = ::CreateRectRgn(0, 0, w, h);
    GdiObject<HRGN> client(::CreateRectRgn(hole.left, hole.top, hole.right, hole.bottom));
    ::CombineRgn(rgn, rgn, client.Get(), RGN_XOR);
    return rgn;
}

// Non-client messages carry screen points, so the window's corner is subtracted from them.
TPoint TkvBorderForm::LocalPoint(TMessage& Message, bool ClientMessage)
{
    const TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    if (ClientMessage)
        return p;  // the border window has no frame: its client point is its window point
    const TRect w = WindowRectOf(AForm->Handle());
    return TPoint(p.x - w.left, p.y - w.top);
}

bool TkvBorderForm::MouseAboveTheShadow(TMessage& Message)
{
    TsSkinManager* sm = SkinData ? SkinData->GetSkinManager() : nullptr;
    const HWND owner = FFrame->Handle();
    // With no active skin or with a zoomed owner there is no shadow to test.
    if (!sm || !sm->Active() || (owner && ::IsZoomed(owner)))
        return false;
    const TPoint p = LocalPoint(Message, IsClientMouseMessage(Message.Msg));
    const TRect s = FFrame->ShadowSize();
    const int w = AForm->Width(), h = AForm->Height();
    // The inner edges count as inside: with a 10-pixel left shadow, x 10 is over the window and x
    // 9 is over the shadow.
    if (p.y >= s.top && p.y <= h - s.bottom && p.x >= s.left && p.x <= w - s.right)
        return false;
    // Over the shadow, no caption button stays hot.
    FFrame->CaptionBar().SetHotHT(-1, true);
    return true;
}

int TkvBorderForm::Ex_WMNCHitTest(TMessage& Message)
{
    // A nonzero code from the user's hook decides alone.
    if (const int code = FFrame->Owner().FrameExtHitTest(Message))
        return code;
    const HWND owner = FFrame->Handle();
    // -1 when the frame has no window or its window is disabled.
    if (!owner || !::IsWindowEnabled(owner))
        return -1;
    const int code = FFrame->Metrics().BorderWindowHitTest(LocalPoint(Message, false), AForm->Width(),
                                                                 AForm->Height());
    // Only caption-button codes become hot; any other area clears the hot button.
    FFrame->CaptionBar().SetHotHT(IsCaptionButtonCode(code) ? code : 0, true);
    return code;
}

bool TkvBorderForm::Ex_WMSetCursor(TMessage& Message)
{
    const TPoint mouse = kvMousePos();
    // WM_SETCURSOR carries no point, so a hit test is built from the mouse position.
    TMessage hit{WM_NCHITTEST, 0, MAKELPARAM(mouse.x, mouse.y), 0};
    const int code = Ex_WMNCHitTest(hit);
    // The low word of LParam gets the hit code; the message keeps its high word.
    Message.LParam = MAKELPARAM(code, HIWORD(Message.LParam));
    // Over the shadow, or for a code without a cursor, the default handling picks the cursor.
    if (MouseAboveTheShadow(hit))
        return false;
    const LPCWSTR cursor = CursorOf(code);
    if (!cursor)
        return false;
    ::SetCursor(::LoadCursorW(nullptr, cursor));
    return true;
}

// The mouse falls through the shadow: the window's region loses the point,
// and the window below it gets the message at its own client point.
void TkvBorderForm::PassThroughShadow(TMessage& Message)
{
    TFlagScope inMouse(kvInMouseMsg, true);
    const TPoint p = LocalPoint(Message, true);
    // The current region loses the single pixel under the mouse, so the next message at that point
    // goes to the window below.
    HRGN rgn = MakeRgn();
    if (!rgn)
        rgn = ::CreateRectRgn(0, 0, AForm->Width(), AForm->Height());
    GdiObject<HRGN> point(::CreateRectRgn(p.x, p.y, p.x + 1, p.y + 1));
    ::CombineRgn(rgn, rgn, point.Get(), RGN_XOR);
    // A modal form keeps its region; the region built here is then deleted instead of being handed
    // over.
    if (!FFrame->Owner().FrameModal())
        SetWindowRegion(AForm->Handle(), rgn, false);
    else
        ::DeleteObject(rgn);
    const TRect w = WindowRectOf(AForm->Handle());
    POINT screen{w.left + p.x, w.top + p.y};
    const HWND below = ::WindowFromPoint(screen);
    // Nothing is sent when the point finds no window, or finds this window or the owner.
    if (!below || below == AForm->Handle() || below == FFrame->Handle())
        return;
    POINT local = screen;
    ::ScreenToClient(below, &local);
    ::SendMessageW(below, Message.Msg, Message.WParam, MAKELPARAM(local.x, local.y));
}

// The owner gets the message with Code as wParam, unless the point lies over the shadow.
void TkvBorderForm::ForwardClick(TMessage& Message, WPARAM Code)
{
    if (MouseAboveTheShadow(Message))
        return;
    if (const HWND owner = FFrame->Handle())
        Message.Result = ::SendMessageW(owner, Message.Msg, Code, Message.LParam);
}

void TkvBorderForm::DoubleClick(TMessage& Message)
{
    const int code = Ex_WMNCHitTest(Message);
    FFrame->Owner().FrameDoubleClick(code);
}

// The paint hook of the border window: its picture is the layered
// window's image, so it never erases; painting and printing go on to the
// window's own procedure.
bool TkvBorderForm::DoPaint(TsPaintRequest& Request)
{
    return Request.Erase();
}

// Client mouse messages over the shadow pass through before any other handling; paint messages go
// to DoPaint next, and the rest are switched on below.
void TkvBorderForm::BorderProc(TMessage& Message)
{
    if (IsClientMouseMessage(Message.Msg) && MouseAboveTheShadow(Message)) {
        PassThroughShadow(Message);
        return;
    }
    if (IsPaintMessage(Message.Msg)) {
        TsPaintRequest request{Message, true};
        if (!DoPaint(request))
            OldBorderProc(Message);
        return;
    }
    switch (Message.Msg) {
    // The frameless window has no non-client area to paint.
    case WM_NCPAINT:
        return;
    case WM_SETCURSOR:
        if (!Ex_WMSetCursor(Message))
            OldBorderProc(Message);
        return;
    // A click never activates the border window; the owner comes to the front instead.
    case WM_MOUSEACTIVATE:
        Message.Result = MA_NOACTIVATE;
        if (const HWND owner = FFrame->Handle())
            ::SetForegroundWindow(owner);
        return;
    case WM_WINDOWPOSCHANGED:
        FFrame->CaptionBar().KillAnimations();
        OldBorderProc(Message);
        // After a move the image is placed again, except when the move comes from the pass-through
        // of a mouse message.
        if (!kvInMouseMsg)
            UpdateExBordersPos(false, 255);
        return;
    case WM_NCHITTEST:
        // HTTRANSPARENT lets the system send the mouse message to the window below the shadow.
        Message.Result = MouseAboveTheShadow(Message) ? HTTRANSPARENT : HTBORDERWND;
        return;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
        // The left button and right-button release reach the owner with -1 as hit code.
        ForwardClick(Message, WPARAM(-1));
        return;
    case WM_NCRBUTTONDOWN:
        // A right press reaches the owner with the frame's own hit code.
        if (!MouseAboveTheShadow(Message))
            ForwardClick(Message, WPARAM(Ex_WMNCHitTest(Message)));
        return;
    case WM_NCLBUTTONDBLCLK:
        DoubleClick(Message);
        return;
    default:
        OldBorderProc(Message);
    }
}

// ---------------------------------------------------------------------------
// The image's alpha.

namespace {

// The shadow's margins see-through and black, the window inside them
// opaque; the template of the state, nullptr when the skin has none.
TBitmap* PrepareExImage(TBitmap* Image, const TRect& Shadow, TsSkinManager* Sm, bool Active)
{
    // The border painting makes the skin data's cache 24-bit again.
    if (Image->PixelFormat() != pf32bit)
        Image->SetPixelFormat(pf32bit);
    // Example: in a 400x300 image with a 10-pixel shadow on every side, the margins turn black
    // with alpha 0, and (10,10)-(390,290) turns opaque.
    const TRect& s = Shadow;
    const HDC dc = Image->Canvas()->Handle();
    const int w = Image->Width(), h = Image->Height();
    for (const TRect& margin : {TRect(0, 0, w, s.top), TRect(0, h - s.bottom, w, h), TRect(0, 0, s.left, h),
                                TRect(w - s.right, 0, w, h)})
        if (!margin.IsEmpty()) {
            FillDC(dc, margin, clBlack);
            FillAlphaRect(Image, margin, 0);
        }
    FillAlphaRect(Image, TRect(s.left, s.top, w - s.right, h - s.bottom), 255);
    // The template follows the active or inactive state.
    TBitmap* tmpl = Active ? Sm->ShdaTemplate : Sm->ShdiTemplate;
    return tmpl && !tmpl->Empty() ? tmpl : nullptr;
}

} // namespace

// Draws the shadow template over the whole image, with its margins set by the shadow widened by
// ExContentOffs. The edge masks then fill the corners they leave transparent. Returns the
// template, or nullptr when the skin has none and only the plain alpha is set.
TBitmap* PaintExBorderAlpha(TBitmap* Image, const TRect& Shadow, TsSkinManager* Sm, bool Active, int TopMask,
                            int BottomMask, int TopLeftMax)
{
    const TRect& s = Shadow;
    const int w = Image->Width(), h = Image->Height();
    TBitmap* tmpl = PrepareExImage(Image, Shadow, Sm, Active);
    if (!tmpl)
        return nullptr;
    const int offs = Sm->SkinData ? Sm->SkinData->ExContentOffs : 0;
    PaintControlByTemplate(Image, tmpl, TRect(0, 0, w, h), TRect(0, 0, tmpl->Width(), tmpl->Height()),
                           TRect(s.left + offs, s.top + offs, s.right + offs, s.bottom + offs), s, TRect(1, 1, 1, 1),
                           false, false);
    const int tw = tmpl->Width(), th = tmpl->Height();
    // The corners of one edge from one mask, where it leaves them transparent.
    const auto corners = [&](int Mask, bool Top) {
        if (!Sm->IsValidImgIndex(Mask))
            return;
        int ml = Sm->MaskWidthLeft(Mask), mr = Sm->MaskWidthRight(Mask);
        const int mh = Top ? Sm->MaskWidthTop(Mask) : Sm->MaskWidthBottom(Mask);
        const int y = Top ? s.top : h - s.bottom - mh, ty = Top ? s.top : th - s.bottom - mh;
        int lh = mh;
        // TopLeftMax limits only the top-left corner, both in width and height.
        if (Top && TopLeftMax > 0) {
            ml = std::min(ml, TopLeftMax);
            lh = std::min(lh, TopLeftMax);
        }
        FillTransPixels32(Image, tmpl, TRect(s.left, y, s.left + ml, y + lh), TPoint(s.left, ty), Mask, Sm,
                          Top ? HTTOPLEFT : HTBOTTOMLEFT);
        // The right corner is read from the template's right end: x tw - s.right - mr.
        FillTransPixels32(Image, tmpl, TRect(w - s.right - mr, y, w - s.right, y + mh), TPoint(tw - s.right - mr, ty),
                          Mask, Sm, Top ? HTTOPRIGHT : HTBOTTOMRIGHT);
    };
    corners(TopMask, true);
    corners(BottomMask, false);
    return tmpl;
}

// Draws the template with corner sizes taken from the ExBorder mask, or from the widened shadow
// when there is no such mask. Returns the template, or nullptr when the skin has none.
TBitmap* PaintExModeTemplate(TBitmap* Image, const TRect& Shadow, TsSkinManager* Sm, bool Active, int SideLimit)
{
    TBitmap* tmpl = PrepareExImage(Image, Shadow, Sm, Active);
    if (!tmpl)
        return nullptr;
    const TRect& s = Shadow;
    TRect corners;
    const int ex = Sm->ConstData.ExBorder;
    if (Sm->IsValidImgIndex(ex)) {
        const TsMaskData& md = Sm->ma[std::size_t(ex)];
        corners = TRect(md.WL, md.WT, md.WR, md.WB);
        // A non-negative SideLimit caps the side corners at the limit plus the shadow. For
        // example, WL 30, SideLimit 8 and a 12-pixel left shadow give 20.
        if (SideLimit >= 0) {
            corners.left = std::min<int>(corners.left, SideLimit + s.left);
            corners.right = std::min<int>(corners.right, SideLimit + s.right);
        }
    } else {
        // The template is the shadow's own picture: its margins frame it.
        const int offs = Sm->SkinData ? Sm->SkinData->ExContentOffs : 0;
        corners = TRect(s.left + offs, s.top + offs, s.right + offs, s.bottom + offs);
    }
    PaintControlByTemplate(Image, tmpl, TRect(0, 0, Image->Width(), Image->Height()),
                           TRect(0, 0, tmpl->Width(), tmpl->Height()), corners, TRect(255, 255, 255, 255),
                           TRect(1, 1, 1, 1), false, false);
    return tmpl;
}

// Each pixel whose four bytes differ from Saved takes back Saved's alpha but keeps its new colour.
// Only the common area of two 32-bit images is compared.
void KeepAlphaOfChangedPixels(TBitmap* Image, TBitmap* Saved)
{
    if (!Image || !Saved || Image->PixelFormat() != pf32bit || Saved->PixelFormat() != pf32bit)
        return;
    const TBitmapRows img = Image->Rows(), old = Saved->Rows();
    const int rows = std::min(img.Height, old.Height), cols = std::min(img.Width, old.Width);
    for (int y = 0; y < rows; ++y) {
        uint8_t* p = img.Row(y);
        const uint8_t* q = old.Row(y);
        for (int x = 0; x < cols; ++x, p += 4, q += 4)
            if (std::memcmp(p, q, 4) != 0)
                p[3] = q[3];
    }
}

// ---------------------------------------------------------------------------
// The provider as the border window's owner.

void TsSkinProvider::InitExBorders(bool Active)
{
    TBitmap* cache = FCommonData->CacheBmp();
    // The border window exists only for a top-level, non-MDI-child form with border, non-client
    // drawing, allowed extended borders and a window handle.
    if (Active && HaveBorder(this) && FDrawNonClientArea && Form && !Form->Parent() &&
        Form->FormStyle() != fsMDIChild && FAllowExtBorders && Form->HandleAllocated()) {
        // An existing border window is kept as it is.
        if (BorderForm)
            return;
        BorderForm.reset(new TkvBorderForm(&FFrame));
        FactsChanged();
        BackgroundChanged();
        RgnChanged = RegionChanged = true;
        // The image is 32-bit while a border window exists and 24-bit otherwise.
        if (cache)
            cache->SetPixelFormat(pf32bit);
        UpdateExBordersPos(true, 255);
        return;
    }
    if (BorderForm) {
        // Out of the field first: the window's going asks its owner.
        TOwned<TkvBorderForm> old = std::move(BorderForm);
        old.reset();
        FactsChanged();
        BackgroundChanged();
        RgnChanged = RegionChanged = true;
    }
    if (cache)
        cache->SetPixelFormat(pf24bit);
}

void TsSkinProvider::UpdateExBordersPos(bool Redraw, int Blend)
{
    if (!BorderForm || !Form || !Form->HandleAllocated())
        return;
    // A provider or form that is being destroyed drops the border window instead of moving it.
    if (IsDestroying() || Form->IsDestroying()) {
        InitExBorders(false);
        return;
    }
    // Deferred while the form shows, animates or updates, while non-client drawing is off, or
    // while the 0x800 bit of CtrlSkinState is set.
    if (Form->FormState().Contains(fsShowing) || (FCommonData->CtrlSkinState & 0x800) || FInAnimation ||
        FCommonData->IsUpdating() || !FDrawNonClientArea)
        return;
    BorderForm->UpdateExBordersPos(Redraw, Blend);
}

HWND TsSkinProvider::FrameHandle()
{
    return Form && Form->HandleAllocated() ? Form->Handle() : nullptr;
}

BYTE TsSkinProvider::FrameAlpha()
{
    return Form && Form->AlphaBlend() ? Form->AlphaBlendValue() : 255;
}

TRect TsSkinProvider::FrameClientHole()
{
    // A client hole exists only while animating or while the form blends its alpha.
    if (!Form || (!FInAnimation && !Form->AlphaBlend()))
        return TRect();
    const TsFrameMetrics m = Metrics();
    // The hole starts above the offset by the height of the menu lines. For example, OffsetY 40
    // and one line of a 20-pixel menu give top 20. The hole is one pixel taller than the client
    // area.
    const int left = m.OffsetX(), top = m.OffsetY() - LinesCount() * MenuHeight();
    return TRect(left, top, left + Form->ClientWidth(), top + Form->ClientHeight() + 1);
}

bool TsSkinProvider::FrameModal()
{
    return Form && Form->FormState().Contains(fsModal);
}

void TsSkinProvider::FrameDoubleClick(int HitCode)
{
    Drag.StartPending = false;
    // A double click ends a border drag in progress.
    if (FResizeMode == rmBorder && Drag.InProcess) {
        const TPoint p = kvMousePos();
        StopMove(p.x, p.y);
        ::ReleaseCapture();
        Drag.InProcess = false;
    }
    if (HitCode == HTCAPTION && SystemMenu()) {
        const TsSysMenuState state = SysMenuState();
        // A double click on the caption maximises or restores only when close is visible and
        // maximising or restoring is enabled, or when a borderless form is minimised.
        if ((state.VisibleClose && (state.EnabledMax || state.EnabledRestore)) ||
            (!HaveBorder(this) && ::IsIconic(Form->Handle()))) {
            // A maximised or minimised form is restored; any other is maximised.
            const bool restore = Form->WindowState() == wsMaximized || ::IsIconic(Form->Handle());
            const HWND wnd = Form->Handle();
            if (Survives([&] { ::SendMessageW(wnd, WM_SYSCOMMAND, restore ? SC_RESTORE : SC_MAXIMIZE, 0); }) &&
                SystemMenu())
                SystemMenu()->UpdateItems(false);
        }
    } else if (HitCode == HTSYSMENU) {
        ::SendMessageW(Form->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

// The user's own hit test of the border window's point comes first.
int TsSkinProvider::FrameExtHitTest(TMessage& Message)
{
    if (!OnExtHitTest)
        return 0;
    // The result is cleared first, so a handler that leaves it alone gives 0, which means no code
    // of its own.
    Message.Result = 0;
    OnExtHitTest(Message);
    return int(Message.Result);
}
