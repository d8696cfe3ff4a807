#include <windows.h>

#include <algorithm>
#include <memory>

#include "classlib/controls/Forms.h"
#include "classlib/graphics/Graphics.h"
#include "skin/core/sFormsSeam.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"
#include "skin/core/sVclUtils.h"
#include "skin/core/sVclUtils_Anim.h"

UnicodeString GlobalSectionName;
bool RestrictDrawing = false;
TIcon* AppIcon = nullptr;
TIcon* AppIconLarge = nullptr;

namespace {

// HookedComponents' storage: changed only by IntSkinForm and IntUnSkinForm.
std::vector<TCustomForm*> HookedForms;

// Frees the program's icons when the process ends.
struct TAppIconsOwner {
    ~TAppIconsOwner()
    {
        FreeAndNil(AppIcon);
        FreeAndNil(AppIconLarge);
    }
} AppIconsOwner;

// Every form of the program now, whoever owns it (Application, another
// form, a frame or data module, nothing): a broadcast checks each again
// before it sends, since receivers may free forms meanwhile.
std::vector<TCustomForm*> ProgramForms()
{
    std::vector<TCustomForm*> list;
    if (Screen)
        for (int i = 0; i < Screen->CustomFormCount(); ++i)
            list.push_back(Screen->CustomForms(i));
    return list;
}

bool StillAForm(TCustomForm* Form)
{
    if (!Screen)
        return false;
    for (int i = 0; i < Screen->CustomFormCount(); ++i)
        if (Screen->CustomForms(i) == Form)
            return true;
    return false;
}

// The form, its controls and, for an MDI main form, its MDI client: the
// client is no control of the form, and its wrapper must hear of the skin
// like the form's own controls.
void SendToForm(TCustomForm* Form, TMessage& Message)
{
    const TLifeWatch life(Form);
    // A notice makes no window: a form never shown hears through its
    // WindowProc (its skinner's, when it has one).
    if (Form->HandleAllocated())
        ::SendMessageW(Form->Handle(), Message.Msg, Message.WParam, Message.LParam);
    else
        Form->Perform(Message.Msg, Message.WParam, Message.LParam);
    if (!life.Alive() || Form->IsDestroying())
        return;
    KorvexBroadCast(Form, Message);
    // A receiver may have freed the form meanwhile.
    if (!life.Alive() || Form->IsDestroying() || Form->FormStyle() != fsMDIForm || !Form->HandleAllocated())
        return;
    if (const HWND client = Form->ClientHandle())
        ::SendMessageW(client, Message.Msg, Message.WParam, Message.LParam);
}

// A top-level, visible, not minimised skinned form whose provider serves
// Manager: the provider, else nullptr.
TsProviderSeam* LockableProvider(TCustomForm* Form, TComponent* Manager)
{
    if (!Form || Form->IsDestroying() || Form->FormStyle() == fsMDIChild || Form->Parent() || !Form->Visible() ||
        !Form->HandleAllocated() || ::IsIconic(Form->Handle()))
        return nullptr;
    TsProviderSeam* provider = ProviderOf(Form->Handle());
    return provider && provider->ProviderManager() == Manager ? provider : nullptr;
}

bool StillHooked(TCustomForm* Form)
{
    const std::vector<TCustomForm*>& forms = HookedComponents();
    return std::find(forms.begin(), forms.end(), Form) != forms.end();
}

// The forms LockForms froze, by the manager that froze them, until UnLockForms.
struct TFrozenForm {
    TComponent* Manager;
    TCustomForm* Form;
};
std::vector<TFrozenForm> FrozenForms;

bool IsFrozen(TComponent* Manager, TCustomForm* Form)
{
    return std::any_of(FrozenForms.begin(), FrozenForms.end(),
                       [&](const TFrozenForm& f) { return f.Manager == Manager && f.Form == Form; });
}

bool ApplicationMinimized()
{
    return ::IsIconic(Application->Handle()) != FALSE;
}

void ShowMaximizedAgain(HWND Wnd)
{
    const LONG style = ::GetWindowLongW(Wnd, GWL_STYLE);
    ::SetWindowLongW(Wnd, GWL_STYLE, style & ~WS_VISIBLE);
    const HWND active = ::GetActiveWindow();
    ::ShowWindow(Wnd, SW_SHOWMAXIMIZED);
    ::SetWindowLongW(Wnd, GWL_STYLE, ::GetWindowLongW(Wnd, GWL_STYLE) | WS_VISIBLE);
    if (active)
        ::SetActiveWindow(active);
}

// Fades the form into its new look when the manager animates skin changes.
void AnimateNewLook(TCustomForm* Form, TsProviderSeam* Provider, TComponent* Manager)
{
    auto* sm = dynamic_cast<TsSkinManager*>(Manager);
    if (!sm || !sm->AnimEffects()->SkinChanging()->Active())
        return;
    const TkvSkinChanging* anim = sm->AnimEffects()->SkinChanging();
    if (Provider->DrawsNonClientArea())
        AnimShowControl(Form, anim->Time(), 255, anim->Mode());
    else
        AnimShowControl(Form, 0, 255, atFading);
}

void ShowNewLook(TCustomForm* Form, TsProviderSeam* Provider, TComponent* Manager)
{
    AnimateNewLook(Form, Provider, Manager);
    const HWND wnd = Form->Handle();
    if (Provider->HasBorderForm() && ::IsZoomed(wnd))
        ShowMaximizedAgain(wnd);
    ::SendMessageW(wnd, WM_SETREDRAW, 1, 0);
    Provider->SetInAnimation(false);
    if (Provider->DrawsNonClientArea()) {
        if (OldWindows())
            ::SetWindowRgn(wnd, nullptr, FALSE);
        Provider->UpdateRegion();
        ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        if (Provider->HasBorderForm())
            Provider->UpdateBorderPos();
    } else {
        ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}

// A fade held back the painting of every control and the parent-updated
// notices that would have made them paint: a form without a skinner, which
// the lock did not freeze and the fade does not redraw, is drawn again with
// what it holds.
void RedrawFormsWithoutSkinner()
{
    if (!Screen)
        return;
    std::vector<HWND> forms;
    for (int i = 0; i < Screen->CustomFormCount(); ++i) {
        TCustomForm* form = Screen->CustomForms(i);
        if (form && !form->IsDestroying() && !form->Parent() && form->FormStyle() != fsMDIChild &&
            form->HandleAllocated() && ::IsWindowVisible(form->Handle()) && !::IsIconic(form->Handle()) &&
            !ProviderOf(form->Handle()))
            forms.push_back(form->Handle());
    }
    for (HWND wnd : forms) {
        // The notices may free forms: each is looked up again.
        TWinControl* form = FindControl(wnd);
        if (!form)
            continue;
        SetParentUpdated(form);
        if (::IsWindow(wnd))
            ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

} // namespace

const std::vector<TCustomForm*>& HookedComponents()
{
    return HookedForms;
}

void IntSkinForm(TCustomForm* Form)
{
    HookedForms.push_back(Form);
}

void IntUnSkinForm(TCustomForm* Form)
{
    std::erase_if(FrozenForms, [Form](const TFrozenForm& f) { return f.Form == Form; });
    auto it = std::find(HookedForms.begin(), HookedForms.end(), Form);
    if (it == HookedForms.end())
        return;
    *it = HookedForms.back();
    HookedForms.pop_back();
}

void AppBroadCastS(TMessage& Message)
{
    if (!Application)
        return;
    // Every form hears, not only those Application owns: a form owned by
    // another form that gets its skinner after the first skin's notice
    // would keep its controls plain, and one without a skinner would keep
    // a removed skin.  An MDI child without a skinner is reached here too:
    // its main form's client passes notices on to the child's window alone.
    const std::vector<TCustomForm*> forms = ProgramForms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        TCustomForm* form = *it;
        // A form freed by an earlier receiver is skipped; the rest still hear.
        if (!StillAForm(form) || form->IsDestroying() || form->ComponentState().Contains(csLoading))
            continue;
        // A form inside another control hears through its parent's controls.
        if (form->Parent())
            continue;
        if (StillHooked(form))
            continue;  // reached once, through SendToHooked
        SendToForm(form, Message);
    }
    SendToHooked(Message);
}

void SendToHooked(TMessage& Message)
{
    // A copy: a receiver that unskins a form reorders the list, and every
    // form still skinned must hear the message once.
    const std::vector<TCustomForm*> forms = HookedComponents();
    for (TCustomForm* form : forms) {
        if (!StillHooked(form) || form->IsDestroying())
            continue;
        SendToForm(form, Message);
    }
    if (const auto visible = FormsServices().VisibleSkinnedDialogs)
        for (HWND dlg : visible())
            ::SendMessageW(dlg, Message.Msg, Message.WParam, Message.LParam);
}

void LockForms(TComponent* Manager)
{
    if (!Application || ApplicationMinimized())
        return;
    auto* sm = dynamic_cast<TsSkinManager*>(Manager);
    if (sm && sm == DefaultManager && sm->AnimEffects()->SkinChanging()->Active())
        InAnimationProcess = true;
    const std::vector<TCustomForm*> forms = HookedComponents();
    for (TCustomForm* form : forms) {
        TsProviderSeam* provider = LockableProvider(form, Manager);
        if (!provider)
            continue;
        if (!IsFrozen(Manager, form))
            FrozenForms.push_back({Manager, form});
        provider->SetInAnimation(true);
        if (provider->HasBorderForm())
            provider->FreezeBorderForm();
        ::SendMessageW(form->Handle(), WM_SETREDRAW, 0, 0);
    }
}

void UnLockForms(TComponent* Manager, bool Repaint)
{
    if (!Application)
        return;
    const bool faded = Manager && Manager == DefaultManager && InAnimationProcess;
    if (Manager && Manager == DefaultManager)
        InAnimationProcess = false;
    // The forms this manager froze, whatever became of them since: a form
    // hidden meanwhile must lose its frozen mark too.
    std::vector<TCustomForm*> frozen;
    std::erase_if(FrozenForms, [&](const TFrozenForm& f) {
        if (f.Manager != Manager)
            return false;
        frozen.push_back(f.Form);
        return true;
    });
    const bool minimized = ApplicationMinimized();
    for (TCustomForm* form : frozen) {
        // A form unskinned meanwhile is no longer ours to touch (it may be freed).
        if (!StillHooked(form) || form->IsDestroying() || !form->HandleAllocated())
            continue;
        TsProviderSeam* provider = ProviderOf(form->Handle());
        if (!provider)
            continue;
        if (!form->Visible()) {
            // Hidden: redraw comes back with showing (turning it on here
            // would mark the window visible); only the mark goes.
            provider->SetInAnimation(false);
        } else if (Repaint && !minimized && LockableProvider(form, Manager)) {
            ShowNewLook(form, provider, Manager);
        } else {
            ::SendMessageW(form->Handle(), WM_SETREDRAW, 1, 0);
            // A form left marked as frozen would skip its painting for good.
            provider->SetInAnimation(false);
        }
    }
    if (faded && Repaint && !minimized)
        RedrawFormsWithoutSkinner();
}
