// The provider's life: construction (taking over the form's WindowProc),
// the lazy start of run-time providers, applying the current skin to the
// form, and destruction (giving the form back).
#include "skin/forms/sSkinProvider.h"

#include <algorithm>
#include <utility>

#include "skin/base/kvWndMethodHook.h"
#include "skin/base/sConst.h"
#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"
#include "skin/core/sVclUtils.h"
#include "skin/forms/sMDIForm.h"
#include "skin/forms/sSkinMenus.h"
#include "skin/forms/sSkinProvider_Adapter.h"

TComponentRef<TsSkinProvider> MaxChildProvider;

namespace {

// Keeps UpdateMenu from running inside itself, whichever provider's it is
// (a menu told it changed tells its form again).
bool UpdatingMenu = false;

// The provider the form answers SMC_GET_PROVIDER with, when it is one that exists.
TsSkinProvider* ProviderOnForm(TCustomForm* Form)
{
    const LRESULT answer = Form->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_GET_PROVIDER), 0);
    auto* p = dynamic_cast<TsSkinProvider*>(ProviderAnswering(answer));
    return p && !p->IsDestroying() ? p : nullptr;
}

bool Designing(const TComponent* C)
{
    return C->ComponentState().Contains(csDesigning);
}

// The form's window shows, and not in the middle of its show (whose own
// messages reach a skinner made now).
bool AlreadyShown(TForm* Form)
{
    return Form && !Form->IsDestroying() && Form->HandleAllocated() && ::IsWindowVisible(Form->Handle()) &&
           !Form->FormState().Contains(fsShowing);
}

// Whether the system shows the form's frame active now (an MDI child: the
// MDI client's active child).
bool FrameShownActive(TForm* Form)
{
    const HWND wnd = Form->Handle();
    if (Form->FormStyle() == fsMDIChild)
        return reinterpret_cast<HWND>(::SendMessageW(::GetParent(wnd), WM_MDIGETACTIVE, 0, 0)) == wnd;
    WINDOWINFO info{};
    info.cbSize = sizeof(info);
    return ::GetWindowInfo(wnd, &info) && info.dwWindowStatus == WS_ACTIVECAPTION;
}

bool HasChild(TWinControl* Parent, TControl* Child)
{
    for (int i = 0; i < Parent->ControlCount(); ++i)
        if (Parent->Controls(i) == Child)
            return true;
    return false;
}

// Every control inside Parent, at any depth, hears that what lies behind it
// changed: the pictures they keep are made again at their next paint.  A
// control that an earlier one's answer freed or moved away is passed over.
void TellBackgroundChanged(TWinControl* Parent)
{
    std::vector<TControl*> children;
    for (int i = 0; i < Parent->ControlCount(); ++i)
        children.push_back(Parent->Controls(i));
    for (TControl* child : children) {
        if (!HasChild(Parent, child))
            continue;
        TMessage m = MakeMessage(SM_KORVEXCMD, MakeKorvexWParam(SMC_BG_CHANGED), 0);
        KorvexSendTo(child, m);
        if (!HasChild(Parent, child))
            continue;
        if (auto* w = dynamic_cast<TWinControl*>(child))
            TellBackgroundChanged(w);
    }
}

} // namespace

TsSkinProvider::TsSkinProvider(TComponent* AOwner) : TComponent(AOwner)
{
    auto* form = dynamic_cast<TForm*>(AOwner);
    // Said plainly: a provider put anywhere else is a programming error
    // the developer must see.
    if (!form)
        throw Exception(L"TsSkinProvider component may be used with forms only!");
    Form = form;
    if (Designing(this)) {
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (form->Components(i) != this && dynamic_cast<TsSkinProvider*>(form->Components(i))) {
                Form = nullptr;
                throw Exception(L"Only one instance of the TsSkinProvider component is allowed!");
            }
    } else if (TsSkinProvider* other = ProviderOnForm(form)) {
        // A run-time provider that never started gives way; a started one
        // keeps the form, and this one stays inert.
        if (other->RTInit)
            FreeAndNil(other);
        else
            RTEmpty = true;
    }
    Form = dynamic_cast<TForm*>(GetOwnerForm(this));
    FCommonData.reset(new TsCommonData(this, false));
    FCommonData->COC = COC_TsSkinProvider;
    FCommonData->SetSkinSection(s_Form);
    if (Form && !Form->ControlState().Empty())
        FCommonData->SetUpdating(true);
    FAddedTitle.reset(new TkvAddedTitle(this));
    FTitleIcon.reset(new TsTitleIcon(this));
    FTitleButtons.reset(new TsTitleButtons(this));
    if (!Designing(this) && Form && !RTEmpty)
        TakeOverForm();
}

TsSkinProvider* TsSkinProvider::CreateRT(TComponent* AOwner, bool InitRT)
{
    (void)InitRT;
    auto* p = new TsSkinProvider(AOwner);
    p->RTInit = true;
    try {
        p->AfterConstruction();
    } catch (...) {
        TObject* o = p;
        FreeAndNil(o);
        throw;
    }
    return p;
}

void TsSkinProvider::TakeOverForm()
{
    Form->SetDoubleBuffered(false);
    MenuLineBmp.reset(new TBitmap);
    MenuLineBmp->SetPixelFormat(pf24bit);
    ClearButtons = true;
    FFormHook = new TkvWndMethodHook(Form, TWndMethod(this, &TsSkinProvider::NewWndProc));
    OldWndProc = FFormHook->Old();
    FHooked = true;
    IntSkinForm(Form);
    // A form without a window, or one not shown yet, hears its activation;
    // one already shown does not.
    if (AlreadyShown(Form))
        ReadWindowState();
    else
        FormActive = false;
}

void TsSkinProvider::ReadWindowState()
{
    if (!Form || Form->IsDestroying() || !Form->HandleAllocated())
        return;
    FormActive = FrameShownActive(Form);
    // A child maximised before its skinner came: its first real change is
    // told apart from none (MDIChildSized).
    if (Form->FormStyle() == fsMDIChild)
        SizedZoomed = ::IsZoomed(Form->Handle()) != 0;
}

TsSkinProvider::~TsSkinProvider()
{
    // A form that showed the skin and stays gets its own look back (its
    // skin data answers unskinned once the provider is destroying).
    TsSkinManager* sm = Manager();
    const bool showedSkin = !RTInit && !Designing(this) && sm && !sm->IsDestroying() && sm->SkinData->Active &&
                            sm->IsValidSkinIndex(FCommonData->SkinIndex);
    // Freed by a plain delete too: from here on the provider is destroying.
    Destroying();
    // The main form's and the maximised child's provider are no longer.
    if (MDISkinProvider == this)
        MDISkinProvider = nullptr;
    if (MaxChildProvider == this)
        MaxChildProvider = nullptr;
    CancelOutline();
    FreeMDIIcons();
    // The wrappers go first: the form's scroll wrapper sits in its
    // WindowProc in front of this provider.
    ReleaseWrappers();
    if (FAddedTitle) {
        InitExBorders(false);
        FreeAndNil(FAddedTitle);
        if (!Designing(this)) {
            KillAnimations();
            GiveBackForm(showedSkin);
            FFrame.FreeSystemMenu();
            FreeAndNil(MenuLineBmp);
            CaptionBar().TitleBG.reset();
        }
    }
    if (MaxChildProvider == this)
        MaxChildProvider = nullptr;
    FreeOwned();
}

void TsSkinProvider::GiveBackForm(bool ShowedSkin)
{
    FreeCaptionCover(this);
    if (!Form)
        return;
    const bool stays = !Form->IsDestroying();
    const bool wasHooked = FHooked;
    if (FHooked) {
        // The form's menus go back to the system's drawing, as a form
        // without a skinner has them.
        if (ShowedSkin && stays)
            InitMenuItems(false);
        IntUnSkinForm(Form);
        // Only what was taken is given back: an inert provider never took
        // the form's WindowProc.
        // A method put in front of the provider since keeps its place: the
        // hook passes its messages on to OldWndProc until it is on top.
        TkvWndMethodHook::Release(FFormHook);
        FHooked = false;
        // The caption buttons and corners the skin took go back to the
        // system's frame.
        if (Form->HandleAllocated() && !Form->IsDestroying()) {
            CheckSysMenu(false);
            ::SetWindowRgn(Form->Handle(), nullptr, TRUE);
        }
        // The main form's menu line may show this child: its menu, or, when
        // it is maximised, its icon and buttons (read through
        // MaxChildProvider, cleared already).  It is drawn again without.
        if (Form->FormStyle() == fsMDIChild)
            if (TsSkinProvider* main = MDISkinProvider.Get();
                main && main != this && !main->IsDestroying() && main->Form && !main->Form->IsDestroying())
                main->RepaintMenu();
    }
    if (MDIForm)
        HookMDI(false);
    if (MDISkinProvider == this)
        MDISkinProvider = nullptr;
    if (wasHooked && ShowedSkin && stays)
        ShowOwnLook();
}

void TsSkinProvider::ShowOwnLook()
{
    if (FUseGlobalColor && !FCommonData->CustomColor())
        Form->SetColor(clBtnFace);
    if (!Form->HandleAllocated())
        return;
    InitDwm(Form->Handle(), false);
    // The library's controls keep pictures made on the skin's background,
    // and the skin's picture lay behind every control: all of it is drawn
    // again in the form's own look when the message loop runs.
    TellBackgroundChanged(Form);
    const UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;
    if (const HWND client = Form->ClientHandle())
        ::RedrawWindow(client, nullptr, nullptr, flags);
    ::RedrawWindow(Form->Handle(), nullptr, nullptr, flags);
}

void TsSkinProvider::FreeOwned()
{
    FreeAndNil(FTitleIcon);
    FreeAndNil(FTitleButtons);
    FreeAndNil(FCommonData);
}

void TsSkinProvider::AfterConstruction()
{
    TComponent::AfterConstruction();
    if (RTEmpty || RTInit || Designing(this))
        return;
    TsSkinManager* sm = Manager();
    if (!sm || !sm->Active())
        return;
    if (!AlreadyShown(Form)) {
        PrepareForm();
        return;
    }
    // Made on a form the user sees: no first non-client message will start
    // it, so it starts and draws the form now.
    LoadInit();
    DrawAgainWhole();
}

void TsSkinProvider::Loaded()
{
    TComponent::Loaded();
    if (RTEmpty || RTInit || Designing(this) || !Manager())
        return;
    if (FCommonData->Skinned(true))
        LoadInit();
}

void TsSkinProvider::StartRT()
{
    RTInit = false;
    LoadInit();
}

void TsSkinProvider::StartOnScreen()
{
    if (!RTInit || !Form || Form->IsDestroying() || !Form->HandleAllocated())
        return;
    // No activation reaches the provider for the state the form is in.
    ReadWindowState();
    StartRT();
    DrawAgainWhole();
}

void TsSkinProvider::DrawAgainWhole()
{
    // The controls keep pictures made on the form's plain background; the
    // paints themselves come from the message loop, after the system's
    // activation when the start runs inside one.
    TellBackgroundChanged(Form);
    ::RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void TsSkinProvider::LoadInit()
{
    if (Form && Form->HandleAllocated())
        InitDwm(Form->Handle(), true);
    PrepareForm();
    if (!Adapter)
        AdapterCreate();
    // The form's scroll bars as they stand: a provider the hook started at
    // the form's first non-client message heard nothing of its show.
    if (FDrawNonClientArea)
        UpdateScrollWrapper(this, ListSW);
    if (SystemMenu())
        SystemMenu()->UpdateItems(false);
    TsSkinManager* sm = Manager();
    const int titleButton = sm ? sm->GetMaskIndex(s_GlobalInfo, s_TitleButtonMask) : -1;
    for (int i = 0; i < FTitleButtons->Count(); ++i) {
        TsTitleButton* b = FTitleButtons->Items(i);
        b->BtnData.ImageIndex = b->UseSkinData() ? titleButton : -1;
    }
}

void TsSkinProvider::PrepareForm()
{
    TsSkinManager* sm = Manager();
    if (RTInit || RTEmpty || !sm || !Form || !Form->HandleAllocated())
        return;
    FCommonData->Loaded();
    if (!SystemMenu()) {
        FFrame.MakeSystemMenu(this, true)->UpdateItems(false);
        FactsChanged();
    }
    CheckSysMenu(sm->Active());
    if (ClearButtons && sm->Active()) {
        ClearButtons = false;
        if (Form->FormStyle() == fsMDIForm && !Designing(this))
            HookMDI(true);
    }
    FCommonData->UpdateIndexes();
    FTitleSkinIndex = TitleSkinIndex();
    UpdateIconsIndexes();
    RegionChanged = CaptChanged = CaptRgnChanged = true;
    if (Form->FormStyle() == fsMDIChild && MDISkinProvider && !MDISkinProvider->IsDestroying() &&
        FCommonData->Skinned()) {
        MDISkinProvider->BackgroundChanged();
        MDISkinProvider->LinesChanged();
    }
    const TControlState cs = Form->ControlState();
    if (!cs.Contains(csCreating) && !cs.Contains(csReadingState) && !ComponentState().Contains(csLoading))
        ApplyGlobalColor();
    InitMenuItems(FCommonData->Skinned());
    if (!MenusInitialized && UpdateMenu())
        MenusInitialized = true;
    SystemMenu()->UpdateGlyphs();
    if (!Form->ComponentState().Contains(csLoading) && Form->Showing())
        InitExBorders(sm->ExtendedBorders());
}

void TsSkinProvider::ApplyGlobalColor()
{
    TsSkinManager* sm = Manager();
    if (FUseGlobalColor && !FCommonData->CustomColor() && sm)
        Form->SetColor(sm->GetGlobalColor());
}

void TsSkinProvider::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (!FCommonData)
        return;
    if (auto* sm = dynamic_cast<TsSkinManager*>(AComponent)) {
        if (Operation == opInsert && !FCommonData->StoredManager())
            FCommonData->SetSkinManager(sm);
        else if (Operation == opRemove && FCommonData->StoredManager() == sm)
            FCommonData->SetSkinManager(nullptr);
        return;
    }
    if (Operation == opInsert && Adapter)
        if (auto* w = dynamic_cast<TWinControl*>(AComponent))
            AddNewItem(w);
}

void TsSkinProvider::CheckSysMenu(bool Skinned)
{
    if (!Form || !Form->HandleAllocated())
        return;
    const HWND wnd = Form->Handle();
    const LONG style = ::GetWindowLongW(wnd, GWL_STYLE);
    if (Skinned && ((style & WS_SYSMENU) || HaveSysMenu)) {
        // The system's caption buttons go while the skin draws its own.
        const bool hide = FDrawNonClientArea;
        const LONG wanted = hide ? (style & ~WS_SYSMENU) : (style | WS_SYSMENU);
        if (wanted != style)
            ::SetWindowLongW(wnd, GWL_STYLE, wanted);
        HaveSysMenu = true;
        FactsChanged();
        return;
    }
    if (HaveSysMenu && !Skinned && !(style & WS_SYSMENU))
        ::SetWindowLongW(wnd, GWL_STYLE, style | WS_SYSMENU);
    HaveSysMenu = false;
    FactsChanged();
}

namespace {

void InitComponentMenus(TComponent* Owner, TsSkinableMenus* Menus, bool Active, bool LineActive, bool Popups)
{
    for (int i = 0; i < Owner->ComponentCount(); ++i) {
        TComponent* c = Owner->Components(i);
        if (auto* main = dynamic_cast<TMainMenu*>(c)) {
            Menus->InitMenuLine(main, LineActive);
            for (int k = 0; k < main->Items()->Count(); ++k)
                Menus->HookItem(main->Items()->Items(k), Active && Popups);
        } else if (auto* popup = dynamic_cast<TPopupMenu*>(c)) {
            Menus->HookPopupMenu(popup, Active && Popups);
        } else if (auto* item = dynamic_cast<TMenuItem*>(c)) {
            if (dynamic_cast<TMainMenu*>(item->GetParentMenu()))
                InitComponentMenus(item, Menus, Active, LineActive, Popups);
            else
                Menus->HookItem(item, Active && Popups);
        }
    }
}

} // namespace

void TsSkinProvider::InitMenuItems(bool Active)
{
    TsSkinManager* sm = Manager();
    if (!sm || Designing(this) || !sm->IsDefault() || !Form)
        return;
    auto* menus = dynamic_cast<TsSkinableMenus*>(sm->SkinableMenus());
    if (!menus)
        return;
    InitComponentMenus(Form, menus, Active, Active && FDrawNonClientArea, sm->SkinnedPopups());
}

bool TsSkinProvider::UpdateMenu()
{
    if (UpdatingMenu)
        return false;
    TFlagScope guard(UpdatingMenu, true);
    TMainMenu* menu = Form ? Form->Menu() : nullptr;
    if (!menu || menu->Items()->Count() == 0)
        return false;
    menu->Items()->Items(0)->MenuChanged(true);
    return true;
}

void TsSkinProvider::RepaintMenu()
{
    BackgroundChanged();
    MenuChanged = true;
    LinesChanged();
    if (Form && Form->HandleAllocated())
        ::SendMessageW(Form->Handle(), WM_NCPAINT, 0, 0);
}

void TsSkinProvider::RepaintMenuItem(TMenuItem* Item, const TRect& R, TOwnerDrawState State)
{
    TMainMenu* menu = Form ? Form->Menu() : nullptr;
    TBitmap* cache = FCommonData->CacheBmp();
    if (!MenuPresent() || !menu || !Item || !cache || !Item->OnAdvancedDrawItem)
        return;
    // The form's own items, or the active MDI child's merged into its bar.
    if (Item->GetParentMenu() != menu && (!menu->Merged() || Item->GetParentMenu() != menu->Merged()))
        return;
    Item->OnAdvancedDrawItem(Item, cache->Canvas(), R, State);
    HDC dc = ::GetWindowDC(Form->Handle());
    ::BitBlt(dc, R.left, R.top, R.Width(), R.Height(), cache->Canvas()->Handle(), R.left, R.top, SRCCOPY);
    ::ReleaseDC(Form->Handle(), dc);
}

UnicodeString TsSkinProvider::TitleSkinSection() const
{
    return FTitleSkin.empty() ? UnicodeString(s_FormTitle) : FTitleSkin;
}

int TsSkinProvider::TitleSkinIndex()
{
    if (FTitleSkinIndex != -1)
        return FTitleSkinIndex;
    TsSkinManager* sm = Manager();
    return sm ? sm->GetSkinIndex(TitleSkinSection()) : -1;
}

TsSkinManager* TsSkinProvider::Manager() const
{
    return FCommonData ? FCommonData->GetSkinManager() : nullptr;
}

bool TsSkinProvider::ManagerOf(LPARAM LParam)
{
    return reinterpret_cast<LPARAM>(Manager()) == LParam;
}

void TsSkinProvider::AdapterRemove()
{
    if (Designing(this) || !Adapter)
        return;
    // The wrapped controls hear that the skin goes (their own colours come
    // back), then the adapter lets go of them and of the labels.  Controls
    // of a form being destroyed only lose their wrappers.
    if (!Form->IsDestroying()) {
        TMessage m{SM_KORVEXCMD, MakeKorvexWParam(SMC_SKIN_REMOVE), reinterpret_cast<LPARAM>(Manager()), 0};
        SendToAdapter(m);
    }
    // Out of the field first: freeing the adapter sends messages.
    TOwned<TkvCtrlAdapter> adapter = std::move(Adapter);
    adapter.reset();
}

// The MDI support object wraps the MDI client while the form is skinned.
void TsSkinProvider::HookMDI(bool Active)
{
    if (Active) {
        if (MDIForm)
            return;
        MDISkinProvider = this;
        auto* support = new TsMDIForm(this);
        MDIForm.reset(support);
        support->ConnectToClient();
        return;
    }
    // MDISkinProvider keeps pointing at this provider.
    FreeAndNil(MDIForm);
}
