// The unit routines of the providers: desktop composition, finding a
// component's provider, holding back a form's drawing, repainting the
// caption, the caption cover form and the layered hiding of a form.
#include "skin/forms/sSkinProvider.h"

#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sMessages.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/forms/sMDIForm.h"
#include "skin/forms/sSkinMenus.h"
#include "skin/paint/sGraphUtils.h"

namespace {

HMODULE hDWMAPI = nullptr;
using TDwmSetWindowAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
TDwmSetWindowAttribute DwmSetWindowAttributeProc = nullptr;

// The module goes with the program.
struct TDwmUnitEnd {
    ~TDwmUnitEnd()
    {
        if (hDWMAPI)
            ::FreeLibrary(hDWMAPI);
    }
} DwmUnitEnd;

constexpr DWORD DWMWA_TRANSITIONS_FORCEDISABLED_ = 3;

} // namespace

void InitDwmApi()
{
    if (!hDWMAPI)
        hDWMAPI = ::LoadLibraryW(L"DWMAPI.DLL");
}

HRESULT CallDwmSetWindowAttribute(HWND Handle, DWORD Attribute, const void* Value, DWORD Size)
{
    if (!DwmSetWindowAttributeProc) {
        InitDwmApi();
        if (hDWMAPI)
            DwmSetWindowAttributeProc = reinterpret_cast<TDwmSetWindowAttribute>(
                reinterpret_cast<void*>(::GetProcAddress(hDWMAPI, "DwmSetWindowAttribute")));
    }
    return DwmSetWindowAttributeProc ? DwmSetWindowAttributeProc(Handle, Attribute, Value, Size) : E_NOTIMPL;
}

void InitDwm(HWND Handle, bool Enable, bool Refresh)
{
    (void)Refresh;
    if (!AeroIsEnabled())
        return;
    const DWORD value = Enable ? 1 : 0;
    CallDwmSetWindowAttribute(Handle, DWMWA_TRANSITIONS_FORCEDISABLED_, &value, sizeof(value));
}

TsStyleBitsScope::TsStyleBitsScope(HWND Wnd, int Index, LONG Bits, bool On, bool Active)
    : FWnd(Wnd), FIndex(Index), FOn(On)
{
    if (!Active || !::IsWindow(Wnd))
        return;
    const LONG style = ::GetWindowLongW(Wnd, Index);
    FChanged = On ? Bits & ~style : Bits & style;
    if (FChanged)
        ::SetWindowLongW(Wnd, Index, style ^ FChanged);
}

TsStyleBitsScope::~TsStyleBitsScope()
{
    if (!FChanged || !::IsWindow(FWnd))
        return;
    const LONG style = ::GetWindowLongW(FWnd, FIndex);
    const LONG before = FOn ? style & ~FChanged : style | FChanged;
    if (before != style)
        ::SetWindowLongW(FWnd, FIndex, before);
}

TsSkinProvider* GetSkinProvider(TComponent* Component)
{
    TCustomForm* form = Component ? GetOwnerForm(Component) : nullptr;
    if (auto* f = dynamic_cast<TCustomForm*>(Component))
        form = f;
    if (!form || !form->HandleAllocated())
        return nullptr;
    auto* provider = dynamic_cast<TsSkinProvider*>(ProviderOf(form->Handle()));
    return provider && !provider->IsDestroying() ? provider : nullptr;
}

bool CtrlIsReadyForHook(TWinControl* Control)
{
    return Control && Control->HandleAllocated();
}

TsDrawingForbidden::TForbidden::TForbidden(TsSkinProvider* Provider) : FProvider(Provider), FLife(Provider)
{
    Provider->SkinData()->BeginUpdate();
    FRedraw.emplace(Provider->Form);
}

TsDrawingForbidden::TForbidden::~TForbidden()
{
    // The window's drawing comes back after this, with FRedraw.
    if (FLife.Alive())
        FProvider->SkinData()->EndUpdate(false);
}

TsDrawingForbidden::TsDrawingForbidden(TsSkinProvider* Provider, bool MDIAlso)
{
    FForm.emplace(Provider);
    if (MDIAlso && Provider->Form->FormStyle() == fsMDIChild && MDISkinProvider)
        FMain.emplace(MDISkinProvider.Get());
}

void TsDrawingForbidden::Permit()
{
    FForm.reset();
    FMain.reset();
}

void UpdateSkinCaption(TsSkinProvider* Provider)
{
    TForm* form = Provider ? Provider->Form : nullptr;
    if (!form || InAnimation(Provider) || !form->Visible() || !Provider->FDrawNonClientArea ||
        !form->HandleAllocated() || form->ControlState().Contains(csDestroyingHandle))
        return;
    // A maximised child's caption and icon show in the main form's title
    // and menu line: that form is painted again.
    TsSkinProvider* main = MDISkinProvider.Get();
    if (form->FormStyle() == fsMDIChild && ::IsZoomed(form->Handle()) && main) {
        if (main->IsDestroying() || !main->Form || !main->Form->HandleAllocated())
            return;
        main->SkinData()->BGChanged = true;
        // With a border window the form's own frame is only its menu line
        // and inner bands (the image's title lies in the border window).
        if (main->BorderForm)
            main->UpdateExBordersPos(true, 255);
        const HWND wnd = main->Form->Handle();
        HDC dc = ::GetWindowDC(wnd);
        const int saved = ::SaveDC(dc);
        if (main->BorderForm)
            main->PaintBorderWindowBands(dc);
        else
            main->PaintCaption(dc);
        ::RestoreDC(dc, saved);
        ::ReleaseDC(wnd, dc);
        return;
    }
    Provider->SkinData()->BGChanged = true;
    if (Provider->BorderForm) {
        Provider->UpdateExBordersPos(true, 255);
        return;
    }
    if (!Provider->SkinData()->CacheBmp() && Provider->SkinData()->GetSkinManager())
        Provider->InitExBorders(Provider->SkinData()->GetSkinManager()->ExtendedBorders());
    HDC dc = ::GetWindowDC(form->Handle());
    const int saved = ::SaveDC(dc);
    Provider->PaintCaption(dc);
    ::RestoreDC(dc, saved);
    ::ReleaseDC(form->Handle(), dc);
}

void UpdateMainForm(bool Repaint)
{
    TsSkinProvider* p = MDISkinProvider;
    if (!p || !p->Form)
        return;
    // The menu line (with the maximised child's icon) is marked for making
    // again while the form's drawing is held: the redraws below show it once.
    p->SkinData()->BeginUpdate();
    if (auto* support = dynamic_cast<TsMDIForm*>(p->MDIForm.get()))
        support->UpdateMDIIconItem();
    p->SkinData()->BGChanged = true;
    p->MenuChanged = true;
    p->LinesChanged();
    p->SkinData()->EndUpdate(false);
    // The client shows the form's picture too (its wall and skinned bars).
    if (const HWND client = p->Form->HandleAllocated() ? p->Form->ClientHandle() : nullptr)
        ::RedrawWindow(client, nullptr, nullptr,
                       RDW_FRAME | RDW_ERASE | RDW_INTERNALPAINT | RDW_INVALIDATE | (Repaint ? RDW_UPDATENOW : 0));
    ::RedrawWindow(p->Form->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    if (Repaint && p->BorderForm)
        p->UpdateExBordersPos(true, 255);
}

void ShowCaptionCover(TsSkinProvider* Provider, bool FullHeight)
{
    TForm* form = Provider->Form;
    if (!Provider->FDrawNonClientArea || InAnimation(Provider) || Provider->LockCount > 0 || !form ||
        !form->HandleAllocated())
        return;
    if (form->FormStyle() == fsMDIChild && MDISkinProvider && MDISkinProvider->LockCount > 0)
        return;
    if (!Provider->CaptForm) {
        TForm* cover = TForm::CreateNew(Application);
        cover->SetTag(-98);
        cover->SetBorderStyle(bsNone);
        Provider->OldCaptFormProc = cover->WindowProc;
        cover->WindowProc = TWndMethod(Provider, &TsSkinProvider::NewCaptFormProc);
        Provider->CaptForm = cover;
    }
    TForm* cover = Provider->CaptForm;
    ::ShowWindow(cover->Handle(), SW_HIDE);
    // The cover is a top-level window: it goes where the form lies on the
    // screen (an MDI child inside its main form's client window), just above
    // the form, or above everything for an MDI child, whose z-order is
    // among the children of the client window.
    const HWND wnd = form->Handle();
    TRect r = Provider->Metrics().CaptionCoverRect(FullHeight);
    RECT w;
    ::GetWindowRect(wnd, &w);
    ::OffsetRect(&r, w.left, w.top);
    HWND after = HWND_TOP;
    if (form->FormStyle() != fsMDIChild)
        after = (::GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST) ? HWND_TOPMOST : ::GetWindow(wnd, GW_HWNDPREV);
    ::SetWindowPos(cover->Handle(), after, r.left, r.top, r.Width(), r.Height(),
                   SWP_NOREDRAW | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
}

void FreeCaptionCover(TsSkinProvider* Provider)
{
    TForm* cover = std::exchange(Provider->CaptForm, nullptr);
    if (!cover)
        return;
    cover->WindowProc = Provider->OldCaptFormProc;
    Provider->OldCaptFormProc = TWndMethod();
    FreeAndNil(cover);
}

// The cover's paint hook: it shows what lay beneath it, so it never
// erases; painting and printing go on to the cover's own procedure.
bool TsSkinProvider::CaptFormPaint(TsPaintRequest& Request)
{
    return Request.Erase();
}

void TsSkinProvider::NewCaptFormProc(TMessage& Message)
{
    if (IsPaintMessage(Message.Msg)) {
        TsPaintRequest request{Message, true};
        if (CaptFormPaint(request))
            return;
    }
    OldCaptFormProc(Message);
}

bool HaveBorder(TsSkinProvider* Provider)
{
    TForm* f = Provider->Form;
    return f && (f->BorderStyle() != bsNone || f->FormStyle() == fsMDIChild);
}

bool InAnimation(TsSkinProvider* Provider)
{
    return Provider->FInAnimation;
}

bool IsBorderUnchanged(int MaskIndex, TsSkinManager* Manager)
{
    return MaskIndex < 0 || (Manager && Manager->IsValidImgIndex(MaskIndex) && Manager->ma[MaskIndex].ImageCount == 1);
}

bool HideByLayering(TWinControl* Control, bool Hide)
{
    const HWND wnd = Control->Handle();
    if (Hide && kvLayered()) {
        const LONG ex = ::GetWindowLongW(wnd, GWL_EXSTYLE);
        if (ex & WS_EX_LAYERED)
            return false;
        ::SetWindowLongW(wnd, GWL_EXSTYLE, ex | WS_EX_LAYERED);
        TBitmap empty;
        empty.SetPixelFormat(pf32bit);
        empty.SetSize(1, 1);
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 10, AC_SRC_ALPHA};
        SIZE size{0, 0};
        POINT src{0, 0};
        ScreenDC screen;
        if (kvUpdateLayeredWindow)
            kvUpdateLayeredWindow(wnd, screen, nullptr, &size, empty.Canvas()->Handle(), &src, 0x1FFFFFFF, &blend,
                                  ULW_ALPHA);
        return true;
    }
    ::SetWindowLongW(wnd, GWL_STYLE, ::GetWindowLongW(wnd, GWL_STYLE) & ~WS_VISIBLE);
    ::SetWindowLongW(wnd, GWL_EXSTYLE, ::GetWindowLongW(wnd, GWL_EXSTYLE) & ~WS_EX_LAYERED);
    return false;
}
