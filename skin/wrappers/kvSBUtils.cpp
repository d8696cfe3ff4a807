// The root wrapper: creation, taking a window over and giving it back, the
// root window procedure and the unit's start-up.
#include "skin/wrappers/kvSBUtils.h"

#include <utility>


#include "classlib/controls/Forms.h"
#include "skin/base/kvWndMethodHook.h"
#include "skin/base/sMessages.h"
#include "skin/core/kvGlow.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Scroll.h"

bool kvDlgMode = false;
bool bRemoving = false;

// ---------------------------------------------------------------------------
// Unit start-up: the optional system entries.
namespace {

struct TUnitLibraries {
    HMODULE User32 = ::LoadLibraryW(L"user32.dll");
    HMODULE Comctl32 = ::LoadLibraryW(L"comctl32.dll");
    ~TUnitLibraries()
    {
        if (Comctl32)
            ::FreeLibrary(Comctl32);
        if (User32)
            ::FreeLibrary(User32);
    }
    template <class F>
    static F Find(HMODULE Lib, const char* Name)
    {
        return Lib ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(Lib, Name))) : nullptr;
    }
};
TUnitLibraries Libraries;

} // namespace

TKvGetScrollBarInfo Kv_GetScrollBarInfo =
    TUnitLibraries::Find<TKvGetScrollBarInfo>(Libraries.User32, "GetScrollBarInfo");
TKvFlatSBProc Kv_UninitializeFlatSB = TUnitLibraries::Find<TKvFlatSBProc>(Libraries.Comctl32, "UninitializeFlatSB");
TKvFlatSBProc Kv_InitializeFlatSB = TUnitLibraries::Find<TKvFlatSBProc>(Libraries.Comctl32, "InitializeFlatSB");

namespace {

// The window's text.
UnicodeString WindowText(HWND Handle)
{
    const int n = ::GetWindowTextLengthW(Handle);
    if (n <= 0)
        return {};
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    const int got = ::GetWindowTextW(Handle, s.data(), n + 1);
    s.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return UnicodeString(s);
}

TsSkinManager* ManagerOf(TsCommonData* SkinData)
{
    return SkinData ? SkinData->GetSkinManager() : nullptr;
}

bool IsManager(TsCommonData* SkinData, LPARAM LParam)
{
    TsSkinManager* m = ManagerOf(SkinData);
    return m && reinterpret_cast<LPARAM>(m) == LParam;
}

} // namespace

// ---------------------------------------------------------------------------
TkvMainWnd* TkvWndClass::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                                const UnicodeString& SkinSection, bool Repaint) const
{
    if (!FNew)
        return nullptr;
    TkvMainWnd* w = FNew();
    try {
        w->Create(AHandle, ASkinData, ASkinManager, SkinSection, Repaint);
    } catch (...) {
        // A failed set-up gives the window back and leaves nothing behind.
        FreeAndNil(w);
        throw;
    }
    return w;
}

TkvMainWnd::~TkvMainWnd()
{
    if (!Destroyed)
        UnhookKVWnd(this);
}

void TkvMainWnd::BeforeDestruction()
{
    TObject::BeforeDestruction();
    // While an adapter frees the items of a form being destroyed, only the
    // hook goes (no message may reach a freed wrapper); the look stays.
    if (!Destroyed)
        GiveBack(!bRemoving || aSkinRemoving, false, false);
    Destroyed = true;
    SkinData = nullptr;
    FOwnSkinData.reset();
    SkinManager = nullptr;
}

void TkvMainWnd::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                        const UnicodeString& SkinSection, bool Repaint)
{
    CtrlHandle = AHandle;
    OldWndProc = nullptr;
    OldProc = nullptr;
    FPassOn = nullptr;
    if (uxthemeLib && Kv_SetWindowTheme && StylesOffWanted(SkinSection, Repaint)) {
        Kv_SetWindowTheme(AHandle, L" ", L" ");
        FStylesOff = true;
    }
    SkinManager = ASkinManager;
    Destroyed = false;
    if (ASkinData) {
        SkinData = ASkinData;
        if (!ASkinManager)
            SkinManager = ASkinData->GetSkinManager();
    } else {
        FOwnSkinData.reset(new TsCommonData(nullptr, true));
        SkinData = FOwnSkinData.get();
        if (ASkinManager)
            SkinData->StoreManager(ASkinManager == DefaultManager ? nullptr : ASkinManager);
    }
    if (SkinData->SkinSection().empty() && !SkinSection.empty())
        SkinData->SetSkinSection(SkinSection);
    DlgMode = kvDlgMode;
    SaveStdParams();
    ParamsChanged = false;
    Caption = WindowText(AHandle);
    if (auto* scroll = dynamic_cast<TkvScrollWnd*>(this))
        InitializeKVScrolls(scroll, AHandle, Repaint);
    else
        InitializeKVWnd(this, AHandle);
    TakeOpaque();
}

void TkvMainWnd::TakeOpaque()
{
    FOpaqueReturned = false;
    TControl* c = SkinData ? SkinData->OwnerControl() : nullptr;
    if (!c || c->ControlStyle().Contains(csOpaque))
        return;
    c->SetControlStyle(c->ControlStyle() + csOpaque);
    FOpaqueSet = true;
}

void TkvMainWnd::GiveOpaqueBack(bool ForNow)
{
    // The control's own bit, as it was before the wrapper came.
    TControl* c = SkinData ? SkinData->OwnerControl() : nullptr;
    if (FOpaqueSet && c && !c->IsDestroying())
        c->SetControlStyle(c->ControlStyle() - csOpaque);
    FOpaqueReturned = FOpaqueSet && ForNow;
    FOpaqueSet = false;
}

void TkvMainWnd::SkinComesBack()
{
    ParamsChanged = false;
    if (SkinData)
        SkinData->BGChanged = true;
    if (FOpaqueReturned)
        TakeOpaque();
}

bool TkvMainWnd::StylesOffWanted(const UnicodeString& SkinSection, bool) const
{
    return SkinSection != L"DIALOG";
}

TControl* TkvMainWnd::WindowProcOwner() const
{
    if (!SkinData)
        return nullptr;
    // Only the control whose window this is: a wrapper given the skin data
    // of another control (a combo box's list) subclasses its window instead.
    if (auto* w = dynamic_cast<TWinControl*>(SkinData->OwnerControl()))
        return w->HandleAllocated() && w->Handle() == CtrlHandle ? w : nullptr;
    if (SkinData->OwnerControl())
        return nullptr;
    TCustomForm* form = ProviderForm(SkinData->OwnerProvider());
    return form && form->HandleAllocated() && form->Handle() == CtrlHandle ? form : nullptr;
}

TWndMethod TkvMainWnd::HookMethod() const
{
    return FProcHook ? FProcHook->Method() : TWndMethod();
}

LRESULT TkvMainWnd::CallPrevWndProc(HWND, UINT Msg, WPARAM WParam, LPARAM& LParam)
{
    if (!FPassOn)
        return 0;
    TMessage m = MakeMessage(Msg, WParam, LParam);
    FPassOn(m);
    LParam = m.LParam;
    return m.Result;
}

// The window's own procedure holds the wrapper: no second wrapper, no
// taking over a window of another thread.
bool TkvMainWnd::TakeOverByHandle(HWND Handle)
{
    auto subclass = std::make_unique<TSubclassedWindow>(Bind(this, &TkvMainWnd::WrapperProc));
    const auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(Handle, GWLP_WNDPROC));
    if (!subclass->Subclass(Handle, KVSBSC))
        return false;
    OldProc = previous;
    FSubclass = std::move(subclass);
    FPassOn = FSubclass->Previous();
    return true;
}

LRESULT TkvMainWnd::CallPrevWndProc(TMessage& Message)
{
    LPARAM lp = Message.LParam;
    const LRESULT r = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, lp);
    Message.LParam = lp;
    return r;
}

void TkvMainWnd::GiveBack(bool RestoreLook, bool RedrawFrame, bool Repaint)
{
    if (Destroyed)
        return;
    UnhookKVWnd(this);
    const bool alive = ::IsWindow(CtrlHandle);
    if (RestoreLook) {
        if (FStylesOff && alive && Kv_SetWindowTheme)
            Kv_SetWindowTheme(CtrlHandle, nullptr, nullptr);
        FStylesOff = false;
        RestoreStdParams();
        GiveOpaqueBack();
    }
    if (RedrawFrame && alive && ::IsWindowVisible(CtrlHandle))
        Kv_RedrawNonClient(CtrlHandle, Repaint);
    Destroyed = true;
}

// ---------------------------------------------------------------------------
// The root window procedure.

void TkvMainWnd::WrapperProc(TMessage& Message)
{
    // The wrapped control's menu is about to open: one made after the skin
    // was set is taken now, as a skinned control takes its own.
    if (Message.Msg == WM_CONTEXTMENU && !Destroyed)
        TakePopupMenuOf(SkinData);
    if (IsPaintMessage(Message.Msg)) {
        TsPaintRequest request{Message, !Destroyed && SkinData && SkinData->Skinned()};
        if (DoPaint(request))
            return;
    }
    kvWndProc(Message);
}

void TkvMainWnd::PaintNow()
{
    TMessage paint = MakeMessage(WM_PAINT);
    WrapperProc(paint);
}

namespace {
// The window whose client print is being made from its whole print (the
// system's own print, reached meanwhile, asks for the client again).
HWND PrintingClientOf = nullptr;

// WM_PRINTCLIENT of a skinned wrapper: the client part of its whole print
// (WrapperProc with WM_PRINT) onto DC.
void PrintClientPart(TkvMainWnd* Wnd, HDC DC)
{
    const HWND h = Wnd->Handle();
    RECT w, c;
    ::GetWindowRect(h, &w);
    ::GetClientRect(h, &c);
    POINT at{0, 0};
    ::ClientToScreen(h, &at);
    TOwned<TBitmap> whole(CreateBmp24(w.right - w.left, w.bottom - w.top));
    TMessage print =
        MakeMessage(WM_PRINT, WPARAM(whole->Canvas()->Handle()), PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
    const HWND outer = std::exchange(PrintingClientOf, h);
    const bool alive = Wnd->Survives([&] { Wnd->WrapperProc(print); });
    PrintingClientOf = outer;
    if (alive)
        ::BitBlt(DC, 0, 0, c.right, c.bottom, whole->Canvas()->Handle(), at.x - w.left, at.y - w.top, SRCCOPY);
}
} // namespace

bool TkvMainWnd::DoPaint(TsPaintRequest& Request)
{
    if (Destroyed)
        return false;
    // A skinned client print: the client part of the window's print, as the
    // skin paints it, not the system's own look.
    if (Request.PrintClient() && Request.Skinned && Request.DC() && PrintingClientOf != CtrlHandle) {
        PrintClientPart(this, Request.DC());
        return true;
    }
    if (!Request.Print())
        return false;
    // The given device context is painted like a normal paint.
    TMessage paint = Request.Message;
    paint.Msg = WM_PAINT;
    paint.Result = 0;
    WrapperProc(paint);
    Request.Message.Result = paint.Result;
    return true;
}

void TkvMainWnd::kvWndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_DESTROY:
    case WM_NCDESTROY:
        WMDestroy(Message);
        return;
    case WM_UPDATEUISTATE:
        return;
    case WM_SIZE:
        if (SkinData)
            SkinData->BGChanged = true;
        break;
    case WM_SETTEXT:
        WMSetText(Message);
        return;
    case WM_MOUSEMOVE:
        WMMouseMove(Message);
        break;
    }
    TsSkinManager* m = ManagerOf(SkinData);
    if (!m || !m->Active()) {
        PassOn(Message);
        return;
    }
    if (Message.Msg == SM_KORVEXCMD)
        KorvexCommand(Message);
    else
        PassOn(Message);
}

void TkvMainWnd::WMDestroy(TMessage& Message)
{
    if (SkinData && SkinData->GlowID >= 0) {
        HideGlow(SkinData->GlowID);
        SkinData->GlowID = -1;
    }
    // A control that lives on (its window is made anew) gets its own
    // colours back; the window itself is not asked to recompute its frame.
    if (!PassOnAlive(Message))
        return;
    GiveBack(true, true, false);
    WindowGone();
}

void TkvMainWnd::WindowGone()
{
    const TNotifyEvent gone = OnWindowGone;
    if (gone)
        gone(this);
}

void TkvMainWnd::WMSetText(TMessage& Message)
{
    if (PassOnAlive(Message))
        Caption = WindowText(CtrlHandle);
}

void TkvMainWnd::WMMouseMove(TMessage&)
{
    TsSkinManager* m = DefaultManager;
    if (m && !m->ComponentState().Contains(csDesigning) && ::IsWindowEnabled(CtrlHandle) &&
        m->ActiveControl() != CtrlHandle)
        m->SetActiveControl(CtrlHandle);
}

void TkvMainWnd::KorvexCommand(TMessage& Message)
{
    switch (Message.WParamHi) {
    case SMC_SKIN_SET:
        SkinSet(Message);
        return;
    case SMC_SKIN_REMOVE:
        if (IsManager(SkinData, Message.LParam))
            RestoreStdParams();
        break;
    case SMC_SKIN_REFRESH:
        SkinRefresh(Message);
        return;
    case SMC_PARENT_UPDATED:
        ParentUpdated(Message);
        return;
    case SMC_IS_SKINNED:
        Message.Result = 1;
        return;
    case SMC_GET_UPDATING:
        Message.Result = SkinData->IsUpdating() ? 1 : 0;
        return;
    case SMC_GET_TEXTURED:
        if (SkinData->OwnerControl()) {
            CommonMessage(Message, SkinData);
            return;
        }
        break;
    case SMC_GET_BG_COLOR:
        GetBGColorAnswer(Message);
        return;
    case SMC_PREPARE_CACHE:
        PrepareCache(SkinData, CtrlHandle, false);
        break;
    case SMC_GET_BG_INFO:
        InitBGInfo(SkinData, reinterpret_cast<PkvBGInfo>(Message.LParam), 0, CtrlHandle);
        return;
    case SMC_GET_APPLICATION:
        Message.Result = reinterpret_cast<LRESULT>(Application);
        return;
    }
    PassOn(Message);
}

void TkvMainWnd::SkinSet(TMessage& Message)
{
    if (IsManager(SkinData, Message.LParam)) {
        SkinData->UpdateIndexes();
        SkinComesBack();
        KorvexBroadCastCheck(SkinData->OwnerControl(), CtrlHandle, Message);
    }
    PassOn(Message);
}

void TkvMainWnd::SkinRefresh(TMessage& Message)
{
    if (!IsManager(SkinData, Message.LParam)) {
        PassOn(Message);
        return;
    }
    SkinData->UpdateIndexes();
    SkinData->BGChanged = true;
    SkinData->SetUpdating(false);
    PaintNow();
}

void TkvMainWnd::ParentUpdated(TMessage& Message)
{
    if (!SkinData->IsUpdating()) {
        PassOn(Message);
        return;
    }
    SkinData->SetUpdating(false);
    SkinData->SetUpdating(SkinData->GetUpdating());
    if (!SkinData->IsUpdating())
        ::RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
}

void TkvMainWnd::GetBGColorAnswer(TMessage& Message)
{
    Message.Result = 0;
    if (PassOnAlive(Message) && Message.Result == 0)
        Message.Result = static_cast<LRESULT>(GetBGColor(SkinData, 0, CtrlHandle));
}

// ---------------------------------------------------------------------------
// Hooking and unhooking.

TkvMainWnd* Kv_GetScrollWndFromHwnd(HWND Handle)
{
    return Handle ? static_cast<TkvMainWnd*>(::GetPropW(Handle, KVSBSC)) : nullptr;
}

void InitializeKVWnd(TkvMainWnd* Wnd, HWND Handle)
{
    Wnd->DontRepaint = false;
    Wnd->CtrlHandle = Handle;
    // A window carries one wrapper; a second one stays unhooked.
    const TkvMainWnd* other = Kv_GetScrollWndFromHwnd(Handle);
    if (!::IsWindow(Handle) || (other && other != Wnd)) {
        Wnd->Destroyed = true;
        return;
    }
    ::SetPropW(Handle, KVSBSC, Wnd);
    if (TControl* owner = Wnd->WindowProcOwner()) {
        Wnd->FProcHook = new TkvWndMethodHook(owner, Bind(Wnd, &TkvMainWnd::WrapperProc));
        Wnd->OldWndProc = Wnd->FProcHook->Old();
        Wnd->FPassOn = Wnd->OldWndProc;
        return;
    }
    if (!Wnd->TakeOverByHandle(Handle)) {
        ::RemovePropW(Handle, KVSBSC);
        Wnd->Destroyed = true;
    }
}

void UnhookKVWnd(TkvMainWnd* Wnd)
{
    // A later subclasser keeps its place: the hook passes on until it can go.
    TkvWndMethodHook::Release(Wnd->FProcHook);
    // The subclassing steps out of the window's chain for good.
    if (Wnd->FSubclass)
        Wnd->FSubclass->Release();
    const HWND h = Wnd->CtrlHandle;
    if (h && ::IsWindow(h) && Kv_GetScrollWndFromHwnd(h) == Wnd)
        ::RemovePropW(h, KVSBSC);
}

void UninitializeKVWnd(HWND Handle, bool FreeIt, bool Repaint, TkvMainWnd*& Wnd)
{
    if (!Wnd)
        return;
    if (!Wnd->Destroyed) {
        (void)Handle; // the wrapper's own window
        Wnd->GiveBack(true, true, Repaint);
    }
    if (FreeIt) {
        Wnd->OldProc = nullptr;
        Wnd->OldWndProc = nullptr;
        FreeAndNil(Wnd);
    }
}

void Kv_RedrawNonClient(HWND Handle, bool FrameChanged)
{
    if (FrameChanged)
        ::SetWindowPos(Handle, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    else
        ::SendMessageW(Handle, WM_NCPAINT, 1, 0);
}
