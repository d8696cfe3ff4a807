// The messages that keep a skinned form's window image in step with the
// form: sizing, activation, caption changes, painting, printing and the
// form's first showing with its show animation.
#include "skin/forms/sSkinProvider.h"

#include <deque>

#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sRedrawOff.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/core/sVclUtils_Anim.h"
#include "skin/forms/sMDIForm.h"
#include "skin/forms/sSkinMenus.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"

namespace {

bool EmptyClip(HDC DC)
{
    RECT r;
    const int kind = ::GetClipBox(DC, &r);
    return kind == NULLREGION || r.right <= r.left || r.bottom <= r.top;
}

void InvalidateSquare(HWND Wnd, int Right, int Bottom, int W, int H, bool Erase)
{
    RECT r{Right - W, Bottom - H, Right, Bottom};
    ::InvalidateRect(Wnd, &r, Erase);
}

bool Iconic(TCustomForm* Form)
{
    return Form->HandleAllocated() && ::IsIconic(Form->Handle());
}

bool Zoomed(TCustomForm* Form)
{
    return Form->HandleAllocated() && ::IsZoomed(Form->Handle());
}

} // namespace

void TsSkinProvider::WMSize(TMessage& Message)
{
    const HWND wnd = Form->Handle();
    TsSkinManager* sm = Manager();
    const TRect client = Form->GetClientRect();
    const bool grew = client.Width() > LastClientRect.Width() || client.Height() > LastClientRect.Height();
    const bool shrank = client.Width() < LastClientRect.Width() || client.Height() < LastClientRect.Height();
    const bool cached = IsCached(FCommonData.get());
    if (IsGripVisible()) {
        const int grip = sm->GetMaskIndex(s_GlobalInfo, s_GripImage);
        if (sm->IsValidImgIndex(grip)) {
            const TSize s = sm->MaskSize(grip);
            if (grew && !cached && !LastClientRect.IsEmpty())
                InvalidateSquare(wnd, LastClientRect.right, LastClientRect.bottom, s.cx, s.cy, true);
            if (shrank)
                InvalidateSquare(wnd, client.right, client.bottom, s.cx, s.cy, !cached);
        }
    }
    if (shrank || LastClientRect.IsEmpty()) {
        for (const wchar_t* mask : {s_ImgTopRight, s_ImgBtmRight}) {
            const int i = sm->GetMaskIndex(FCommonData->SkinIndex, s_Form, mask);
            if (sm->IsValidImgIndex(i)) {
                const TSize s = sm->MaskSize(i);
                InvalidateSquare(wnd, LastClientRect.right, LastClientRect.bottom, s.cx, s.cy, !cached);
            }
        }
        if (sm->gd[FCommonData->SkinIndex].GradientPercent > 0)
            ::InvalidateRect(wnd, nullptr, TRUE);
    }
    LastClientRect = TRect(0, 0, client.Width(), client.Height());
    FreeAndNil(FGlow1);
    FreeAndNil(FGlow2);
    if (!PassOnAlive(Message) || InAnimationProcess || Form->IsDestroying())
        return;
    if (Form->FormStyle() == fsMDIChild)
        MDIChildSized(Message.WParam);
    if (Form->Showing()) {
        if (!FormChanged() || (Iconic(Form) && AeroIsEnabled())) {
            if (Form->FormStyle() == fsMDIForm && IsCached(FCommonData.get())) {
                ::SendMessageW(wnd, WM_NCPAINT, 0, 0);
            } else if (Message.WParam == SIZE_MAXIMIZED && Form->FormStyle() == fsMDIChild && Zoomed(Form) &&
                       MDISkinProvider) {
                // The maximised child's buttons go into the main form's menu line.
                MDISkinProvider->BackgroundChanged();
                MDISkinProvider->MenuChanged = true;
                ::RedrawWindow(wnd, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_INVALIDATE);
            }
        } else {
            RgnChanged = true;
            BackgroundChanged();
            LinesChanged();
            TBitmap* cache = FCommonData->CacheBmp();
            const bool big = !cache || (IsCached(FCommonData.get()) && (cache->Width() > Form->Width() ||
                                                                  cache->Height() > Form->Height()));
            if (FDrawNonClientArea) {
                if (BorderForm)
                    UpdateExBordersPos(true, 255);
                ::UpdateWindow(wnd);
                ::RedrawWindow(wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
            }
            if (big && !AeroIsEnabled())
                ::InvalidateRect(wnd, nullptr, FALSE);
            return;
        }
    } else {
        BackgroundChanged();
    }
    if (BorderForm)
        UpdateExBordersPos(true, 255);
}

// A child maximised, or no longer maximised, by anything but a system
// command of its own (its WindowState, WM_MDIMAXIMIZE): the system has
// changed the main form's title and menu under the form's picture, which
// is made again as the command would make it.  A child made maximised gets
// its command at its first paint.
void TsSkinProvider::MDIChildSized(WPARAM Kind)
{
    if (Kind != SIZE_RESTORED && Kind != SIZE_MINIMIZED && Kind != SIZE_MAXIMIZED)
        return;
    const bool zoomed = Kind == SIZE_MAXIMIZED;
    if (zoomed == SizedZoomed)
        return;
    SizedZoomed = zoomed;
    if (InMDICommand || MDICreating || !Form->Showing())
        return;
    if (zoomed)
        MaxChildProvider = this;
    // Painted from the message loop: the system may be changing other
    // children meanwhile (a child made maximised restores the one before).
    // A border window, which shows the title, is given its picture now.
    if (MDISkinProvider && MDISkinProvider->MDIForm) {
        UpdateMainForm(false);
        MDISkinProvider->UpdateExBordersPos(true, 255);
    }
    if (SystemMenu())
        SystemMenu()->UpdateItems(true);
}

void TsSkinProvider::WMActivate(TMessage& Message)
{
    if (!PassOnAlive(Message) || !Form->Showing() || Form->IsDestroying())
        return;
    if (!ListSW && FDrawNonClientArea)
        UpdateScrollWrapper(this, ListSW);
    if (Form->FormState().Contains(fsCreating))
        return;
    LinesChanged();
    if (Form->FormStyle() == fsMDIChild && MDISkinProvider && MDISkinProvider->Form) {
        // The other children show their captions inactive now.
        TForm* main = MDISkinProvider->Form;
        for (int i = 0; i < main->MDIChildCount(); ++i)
            if (TForm* other = main->MDIChildren(i); other && other != Form && other->HandleAllocated() &&
                                                     ::IsWindowVisible(other->Handle()))
                ::SendMessageW(other->Handle(), WM_NCPAINT, 0, 0);
        MDISkinProvider->BackgroundChanged();
    }
    if (!Manager()->ComponentState().Contains(csDesigning))
        InitMenuItems(FCommonData->Skinned());
    if (SystemMenu())
        SystemMenu()->UpdateItems(false);
    if (Form->BorderStyle() == bsNone)
        SetParentUpdated(Form);
}

void TsSkinProvider::WMSetText(TMessage& Message)
{
    if (!Form->Showing() || Form->FormState().Contains(fsCreating) || !FDrawNonClientArea) {
        OldWndProc(Message);
        return;
    }
    FreeAndNil(FGlow1);
    FreeAndNil(FGlow2);
    if (Form->FormStyle() == fsMDIChild && Zoomed(Form) && MDISkinProvider) {
        // A maximised child's caption shows in the main form's title.
        TsSkinProvider* main = MDISkinProvider;
        main->BackgroundChanged();
        ShowCaptionCover(main, false);
        TLifeWatch mainLife(main);
        OldWndProc(Message);
        if (mainLife.Alive() && !main->IsDestroying())
            FreeCaptionCover(main);
    } else if (AeroIsEnabled()) {
        OldWndProc(Message);
        UpdateSkinCaption(this);
    } else {
        BackgroundChanged();
        ShowCaptionCover(this, false);
        OldWndProc(Message);
        FreeCaptionCover(this);
        if (Form->AlphaBlend())
            ::SendMessageW(Form->Handle(), WM_NCPAINT, 0, 0);
    }
    if (BorderForm)
        UpdateExBordersPos(true, 255);
}

// The paint hook: the skinned form paints from its image, erases and
// prints itself, and keeps the system's client print away; unskinned, the
// form's own procedure.
bool TsSkinProvider::DoPaint(TsPaintRequest& Request)
{
    if (!Request.Skinned) {
        // The first paint ends a child's creation, skinned or not.
        if (Request.Paint() || Request.Erase())
            MDICreating = false;
        return false;
    }
    if (Request.Paint())
        WMPaint(Request.Message);
    else if (Request.Erase())
        WMEraseBkgnd(Request.Message);
    else if (Request.Print())
        WMPrint(Request.Message);
    // A client print is answered by nothing: the whole print has the client.
    return true;
}

void TsSkinProvider::WMPaint(TMessage& Message)
{
    if (Form->ControlState().Contains(csPaintCopy))
        return;
    // A border window that is not showing (hidden, or not made yet) comes
    // with the form's paint; a shown one keeps its picture and place.
    if (BorderForm && !FInAnimation &&
        (!BorderForm->AForm || !BorderForm->AForm->HandleAllocated() || !::IsWindowVisible(BorderForm->AForm->Handle())))
        UpdateExBordersPos(false, 255);
    TLifeWatch life(this);
    if (IsCached(FCommonData.get())) {
        if (!Form->Showing()) {
            if (BorderForm || Form->AlphaBlend())
                OldWndProc(Message);
            return;
        }
        OurPaintHandler(Message);
        if (life.Alive() && !IsDestroying() && std::exchange(MDICreating, false))
            ComeUpMaximised();
        if (life.Alive() && !IsDestroying() && Form->FormStyle() == fsMDIForm && !Message.WParam) {
            const HDC dc = ::GetDC(Form->Handle());
            PaintControls(dc, Form, true, TPoint(0, 0));
            ::ReleaseDC(Form->Handle(), dc);
        }
        Message.Result = 0;
    } else {
        if (!Form->Showing()) {
            OldWndProc(Message);
            return;
        }
        if (FCommonData->BGChanged)
            ::InvalidateRect(Form->Handle(), nullptr, TRUE);
        PAINTSTRUCT ps;
        ::BeginPaint(Form->Handle(), &ps);
        ::EndPaint(Form->Handle(), &ps);
        Message.Result = 0;
    }
    if (life.Alive() && !IsDestroying() && !FInAnimation && Form->OnPaint)
        Form->OnPaint(Form);
}

void TsSkinProvider::WMEraseBkgnd(TMessage& Message)
{
    if (!Form->Showing()) {
        OldWndProc(Message);
        return;
    }
    if (FCommonData->CtrlSkinState & CSS_INUPDATE)
        return;
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    // The class library's own erase into a given device context.
    if (Form->ControlState().Contains(csPaintCopy) || Message.WParam == WPARAM(Message.LParam)) {
        if (dc) {
            if (FCommonData->BGChanged)
                PaintAll();
            if (!FCommonData->BGChanged) {
                TBitmap* cache = FCommonData->CacheBmp();
                if (IsCached(FCommonData.get()) && cache)
                    ::BitBlt(dc, 0, 0, Form->Width(), Form->Height(), cache->Canvas()->Handle(), OffsetX(),
                             OffsetY(), SRCCOPY);
                else
                    FillDC(dc, TRect(0, 0, Form->Width(), Form->Height()), GetControlColor(Form));
            }
        }
        Message.Result = 1;
        return;
    }
    TForm* activeChild = Form->FormStyle() == fsMDIForm ? Form->ActiveMDIChild() : nullptr;
    if (!IsCached(FCommonData.get()) || (activeChild && Zoomed(activeChild))) {
        const bool own = !dc || (AeroIsEnabled() && EmptyClip(dc));
        if (own)
            dc = ::GetDC(Form->Handle());
        KV_WMEraseBkGnd(Message, dc);
        if (own)
            ::ReleaseDC(Form->Handle(), dc);
        // After the erase, whose grip is still taken from the whole image.
        CutMDIChildCache();
        // A child made behind a maximised one shows its buttons in the
        // main form's menu line from its first paint.
        if (std::exchange(MDICreating, false))
            MaxChildProvider = this;
        Message.Result = 1;
        return;
    }
    if (!FCommonData->GetUpdating() && dc && EmptyClip(dc)) {
        SetParentUpdated(Form);
        return;
    }
    Message.Result = 1;
}

// An MDI child that keeps no image of its client area, lying inside its
// main form's client area, needs no more of its image than the frame's top
// rows until the image is made again.
void TsSkinProvider::CutMDIChildCache()
{
    TBitmap* cache = FCommonData->CacheBmp();
    if (Form->FormStyle() != fsMDIChild || !cache || !MDISkinProvider || !MDISkinProvider->Form)
        return;
    const TRect client = MDISkinProvider->Form->ClientRect(), b = Form->BoundsRect();
    if (b.left < client.left || b.top < client.top || b.right > client.right || b.bottom > client.bottom)
        return;
    const TsFrameMetrics m = Metrics();
    const int top = m.SysBorderHeight(true) + m.CaptionHeight(true) + m.LinesHeight() + 1;
    if (cache->Height() > top)
        cache->SetHeight(top);
    FCommonData->BGChanged = true;
}

// A shown MDI child: skinned from now on, and the main form's menu line
// shows what the child brings to it.
void TsSkinProvider::MDIChildActivated()
{
    const TFormState fs = Form->FormState();
    if (!fs.Contains(fsCreatedMDIChild) || !fs.Contains(fsShowing) || !MDISkinProvider ||
        !MDISkinProvider->MDIForm)
        return;
    if (!SystemMenu())
        PrepareForm();
    TsSkinProvider* main = MDISkinProvider;
    main->BackgroundChanged();
    main->LinesChanged();
    if (auto* support = dynamic_cast<TsMDIForm*>(main->MDIForm.get()))
        support->UpdateMDIIconItem();
    if (main->Form && main->Form->HandleAllocated()) {
        ::SendMessageW(main->Form->Handle(), WM_NCPAINT, 0, 0);
        if (main->Form->ClientHandle())
            ::SendMessageW(main->Form->ClientHandle(), WM_NCPAINT, 0, 0);
    }
}

void TsSkinProvider::WMNCActivate(TMessage& Message)
{
    if (IsDestroying()) {
        OldWndProc(Message);
        return;
    }
    FormActive = Message.WParam != 0;
    if (FormActive || ShowAction != saMaximize) {
        if (ShowAction == saMaximize) {
            FCommonData->SetUpdating(!BorderForm);
        } else {
            BackgroundChanged();
            FCommonData->SetUpdating(false);
        }
    } else {
        ShowAction = saIgnore;
    }
    const HWND wnd = Form->Handle();
    if (Form->Showing() && AeroIsEnabled()) {
        // The system draws its own caption on activation; to the default
        // handling the form is hidden for that time, so none is drawn and
        // no cover is needed.  Drawing is held back while the form is shown
        // animated, and comes back after the style.
        TsRedrawOff off(Form, fAnimating);
        TsStyleBitsScope hidden(wnd, GWL_STYLE, WS_VISIBLE, false);
        if (!PassOnAlive(Message))
            return;
    } else if (Form->Showing()) {
        const bool hold = fAnimating || RTInit;
        // The form's drawing comes back however the activation ends (a
        // handler that raises or frees the provider).
        TsRedrawOff off(Form, hold);
        const bool cover = !hold && (!BorderForm || Form->Menu());
        if (cover)
            ShowCaptionCover(this, false);
        if (BorderForm && !Manager()->AnimEffects()->FormShow()->Active() && !AeroIsEnabled())
            UpdateRegion();
        if (!PassOnAlive(Message))
            return;
        if (cover)
            FreeCaptionCover(this);
    } else if (!PassOnAlive(Message)) {
        return;
    }
    if (Form->FormStyle() == fsMDIChild && Form->Visible())
        MDIChildActivated();
    if (::GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_LAYERED)
        ::SendMessageW(wnd, WM_NCPAINT, 0, 0);
    if (Form->FormState().Contains(fsCreating))
        return;
    if (HaveBorder(this) && MDIButtonsNeeded()) {
        // The menu line shows the active child's buttons: its state follows the child's.
        TForm* child = Form->ActiveMDIChild();
        const bool active = LOWORD(Message.WParam) != 0 || (child && child->Active());
        if (active || FormActive) {
            FormActive = active;
            LinesChanged();
        }
    }
    ::SendMessageW(wnd, WM_NCPAINT, 0, 0);
    if (BorderForm)
        UpdateExBordersPos(true, 255);
    if (!Manager()->ComponentState().Contains(csDesigning))
        InitMenuItems(FCommonData->Skinned());
    if (!MenusInitialized && UpdateMenu())
        MenusInitialized = true;
    if (FCommonData->Skinned() && !Adapter)
        AdapterCreate();
}

void TsSkinProvider::WMPrint(TMessage& Message)
{
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    if (!Form->Visible() || ComponentState().Contains(csLoading) || Form->FormState().Contains(fsCreating) ||
        Form->IsDestroying() || !dc || BehindMaximisedChild())
        return;
    if (!MenusInitialized && UpdateMenu())
        MenusInitialized = true;
    FCommonData->SetUpdating(false);
    if (BorderForm)
        PrintWithBorderWindow(dc);
    else
        PrintWithoutBorderWindow(dc);
    if (Form->FormStyle() == fsMDIForm && Form->ClientHandle())
        ::SendMessageW(Form->ClientHandle(), WM_PRINT, WPARAM(dc), Message.LParam);
    if (Form->OnPaint) {
        Form->Canvas()->SetHandle(dc);
        try {
            Form->OnPaint(Form);
        } catch (...) {
            Form->Canvas()->SetHandle(nullptr);
            throw;
        }
        Form->Canvas()->SetHandle(nullptr);
    }
}

void TsSkinProvider::PrintWithoutBorderWindow(HDC DC)
{
    if (FDrawNonClientArea) {
        if (!HaveBorder(this) && (::GetWindowLongW(Form->Handle(), GWL_STYLE) & WS_THICKFRAME))
            PaintThinFrame(DC);
        else
            PaintCaption(DC);
    }
    // The client part, and the children that the caller prints next, stand
    // in the client area: the origin stays there for the caller.
    ::OffsetViewportOrgEx(DC, OffsetX(), OffsetY(), nullptr);
    const TRect client = Form->GetClientRect();
    ::IntersectClipRect(DC, 0, 0, client.Width(), client.Height());
    const bool ownChildren = (FCommonData->CtrlSkinState & CSS_NOCACHE) && Form->FormStyle() != fsMDIForm;
    if (ownChildren)
        ExcludeControls(DC, Form, kvtGraphic, 0, 0);
    PaintForm(DC, true);
    if (ownChildren)
        PaintControls(DC, Form, true, TPoint(0, 0));
}

// With a border window the print is the whole image, shadow and frame
// included (the border window's picture), with the children over its client
// part: the origin is left at the client area for the caller.
void TsSkinProvider::PrintWithBorderWindow(HDC DC)
{
    if (FCommonData->BGChanged)
        PaintAll();
    TBitmap* cache = FCommonData->CacheBmp();
    if (!cache)
        return;
    ::BitBlt(DC, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, SRCCOPY);
    ::OffsetViewportOrgEx(DC, OffsetX(), OffsetY() + (Metrics().MenuHeight() != 0 ? 1 : 0), nullptr);
    const TRect client = Form->GetClientRect();
    ::IntersectClipRect(DC, 0, 0, client.Width(), client.Height());
    if (Form->FormStyle() != fsMDIForm)
        PaintControls(DC, Form, true, TPoint(0, 0));
}

void TsSkinProvider::CMShowingChanged(TMessage& Message)
{
    if (!FCommonData->BGChanged || !Form->Showing() || !FDrawNonClientArea) {
        OldWndProc(Message);
        return;
    }
    InitMenuItems(FCommonData->Skinned());
    AddAllItems(Form);
    TsSkinManager* sm = Manager();
    fAnimating = Form->FormStyle() != fsMDIChild && !Form->Parent() && sm->AnimEffects()->FormShow()->Active();
    if (fAnimating) {
        ShowAnimated(Message);
        return;
    }
    FCommonData->SetUpdating(false);
    InitExBorders(sm->ExtendedBorders());
    if (!PassOnAlive(Message))
        return;
    UpdateScrollWrapper(this, ListSW);
    // A child shown maximised puts its icon and buttons in the main form's
    // menu line.
    if (Form->FormStyle() == fsMDIChild && Zoomed(Form) && MDISkinProvider && !MDISkinProvider->IsDestroying())
        MDISkinProvider->RepaintMenu();
}

// The form comes up hidden (by layering, or at alpha 0) with its children
// not drawing, and the show animation paints it in.
void TsSkinProvider::ShowAnimated(TMessage& Message)
{
    TsSkinManager* sm = Manager();
    FCommonData->SetUpdating(true);
    FInAnimation = true;
    const bool layered = HideByLayering(Form, true);
    int alpha = 255;
    if (layered) {
        UpdateRegion();
        RgnChanging = false;
    } else {
        alpha = Form->AlphaBlendValue();
        Form->SetAlphaBlendValue(0);
    }
    bool alive;
    {
        // The children's drawing comes back with the end of the show, or of
        // an OnShow that raises; a child freed meanwhile is left alone.
        std::deque<TsRedrawOff> held;
        for (int i = 0; i < Form->ControlCount(); ++i)
            if (auto* w = dynamic_cast<TWinControl*>(Form->Controls(i));
                w && w->Visible() && w->HandleAllocated())
                held.emplace_back(w);
        InitExBorders(sm->ExtendedBorders());
        // Showing the form runs the application's OnShow: it may free it.
        alive = PassOnAlive(Message);
    }
    if (!alive || Form->IsDestroying())
        return;
    UpdateScrollWrapper(this, ListSW);
    if (layered)
        HideByLayering(Form, false);
    fAnimating = false;
    const TkvFormShow* show = sm->AnimEffects()->FormShow();
    // The animation pumps messages: the provider may go meanwhile.
    const bool shown = Survives([&] {
        if (BorderForm) {
            AnimShowForm(*this, show->Time(), alpha, show->Mode());
        } else {
            AnimShowControl(Form, show->Time(), alpha, show->Mode());
            UpdateRegion();
            // The animation is over: the settled picture is the form's own,
            // what its OnPaint draws over the client included (no paint
            // during the animation runs it).
            FInAnimation = false;
            ::RedrawWindow(Form->Handle(), nullptr, nullptr, IsCached(FCommonData.get()) ? KV_REDRAW_ALL_NOERASE : KV_REDRAW_ALL);
        }
    });
    if (!shown)
        return;
    if (!layered && !Form->IsDestroying())
        Form->SetAlphaBlendValue(BYTE(alpha));
    FInAnimation = false;
    RgnChanging = false;
}
