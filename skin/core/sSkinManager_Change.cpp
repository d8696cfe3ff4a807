// Loading and announcing skins: the name, activity and colour settings,
// the four broadcasts, and the flags and locks that a change raises, put
// back on every path out of it.
#include <windows.h>

#include <utility>

#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/kvntUtils.h"
#include "skin/core/kvGlow.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"

namespace {

void Broadcast(int Cmd, LPARAM LParam)
{
    TMessage m = MakeMessage(SM_KORVEXCMD, MakeKorvexWParam(Cmd), LParam);
    AppBroadCastS(m);
}

} // namespace

// The form skinning registers itself only when the program asks it to; a
// skin set without it would leave the forms unskinned, their caption
// buttons as letters and the library's buttons black, with nothing said.
// So a skin is refused, with the remedy, before anything changes.  A
// manager made before the registration takes its menu skinner and menu
// settings here, before its first skin reaches the forms, so that its
// menus are skinned as a later manager's are.
void TsSkinManager::RequireFormsServices()
{
    if (!FormsServicesRegistered())
        throw EInvalidOperation(
            L"The form skinning is not registered: call RegisterSkinFormsServices() "
            L"(skin/forms/kvDials.h) once before the first skin is set "
            L"(or RegisterFormsServices({}) to skin without it)");
    TakeFormsServices();
}

void TsSkinManager::SetSkinName(const UnicodeString& Value)
{
    if (FActive && !Value.empty())
        RequireFormsServices();
    const UnicodeString previous = FSkinName;
    FSkinName = Value;
    if (FActive)
        ChangeSkin(previous);
    UpdateCommonDlgs(this);
}

void TsSkinManager::ChangeSkin(const UnicodeString& PreviousName)
{
    if (OnBeforeChange.Assigned())
        OnBeforeChange(this);
    {
        // Raises aSkinChanging; a failure gives the skin in place its Active back.
        TsSkinChangeScope change(SkinData);
        // A handler that turned the manager off stops the change: nothing
        // is loaded, and the skin is removed from every window.
        if (!FActive || !Reload(PreviousName)) {
            FActive = false;
            SendRemoveSkin();
        } else if (!NonAutoUpdate) {
            SendNewSkin(true);
        }
    }
    if (OnAfterChange.Assigned())
        OnAfterChange(this);
}

TsSkinLoadSettings TsSkinManager::LoadSettings() const
{
    return {FCommonSections, FHueOffset, FSaturation};
}

bool TsSkinManager::Reload(const UnicodeString& PreviousName)
{
    const UnicodeString dir = NormalDir(FSkinDirectory);
    const UnicodeString packed = dir + FSkinName + L".plz";
    SkinIsPacked = false;
    const bool folderFirst = UnPackedFirst && DirectoryExists(dir + FSkinName);
    try {
        if (!folderFirst && FileExists(packed)) {
            ReloadPackedSkin(packed, GetFullSkinDirectory(), LoadSettings());
            return true;
        }
        return ReloadSkin(GetFullSkinDirectory(), FSkinName, FBuiltInSkins, LoadSettings()) == rrLoaded;
    } catch (...) {
        // The previous skin stays in place, and so does its name.
        FSkinName = PreviousName;
        throw;
    }
}

void TsSkinManager::ReloadForSettings()
{
    if (!SkinData->Active)
        return;
    {
        TFlagScope changing(aSkinChanging, true);
        // UnPackedFirst holds here too: a colour change must not swap a
        // folder skin for a packed one of the same name.
        Reload(FSkinName);
    }
    if (!LoadingOrReading())
        RepaintForms();
}

void TsSkinManager::ReloadForSetting(int& Setting, int Value)
{
    if (Setting == Value)
        return;
    const int previous = std::exchange(Setting, Value);
    try {
        ReloadForSettings();
    } catch (...) {
        // The skin in place keeps the colours it was loaded with.
        Setting = previous;
        throw;
    }
}

void TsSkinManager::SetHueOffset(int Value)
{
    ReloadForSetting(FHueOffset, Value);
}

void TsSkinManager::SetSaturation(int Value)
{
    ReloadForSetting(FSaturation, Value);
}

void TsSkinManager::SetExtendedBorders(bool Value)
{
    if (FExtendedBorders == Value)
        return;
    FExtendedBorders = Value;
    ReloadForSettings();
}

void TsSkinManager::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    if (Value && !FSkinName.empty())
        RequireFormsServices();
    FActive = Value;
    if (Value) {
        SetSkinName(FSkinName);
        return;
    }
    if (!ComponentState().Contains(csLoading))
        SendRemoveSkin();
    InitConstantIndexes();
    UpdateCommonDlgs(this);
}

void TsSkinManager::UpdateSkin()
{
    if (FActive)
        SendNewSkin(true);
}

void TsSkinManager::BeginUpdate()
{
    NonAutoUpdate = true;
}

void TsSkinManager::EndUpdate(bool Repaint)
{
    NonAutoUpdate = false;
    UpdateSkin();
    if (Repaint)
        RepaintForms();
}

// ---------------------------------------------------------------------------
// Broadcasts

void TsSkinManager::SendNewSkin(bool Repaint)
{
    if (LoadingOrReading())
        return;
    ClearGlows();
    const bool lock = Repaint && !Designing();
    if (lock)
        LockForms(this);
    try {
        if (FSkinableMenus)
            FSkinableMenus->SetSkinBorderWidth(-1);
        SkinData->Active = false;
        {
            TFlagScope restrict(RestrictDrawing, true);
            InitConstantIndexes();
            Broadcast(SMC_SKIN_SET, reinterpret_cast<LPARAM>(this));
        }
        SkinData->Active = true;
        if (IsDefault() && !GlobalHookInstalled) {
            InstallHook();
            // The forms on screen would get their skinners from the hook
            // only when next activated, half drawn by the skin until then.
            if (const auto skinForms = FormsServices().SkinFormsOnScreen; skinForms && GlobalHookInstalled)
                skinForms();
        }
        if (Repaint)
            RepaintForms();
    } catch (...) {
        // Frozen forms would stay blank.
        if (lock)
            UnLockForms(this, false);
        throw;
    }
}

void TsSkinManager::SendRemoveSkin()
{
    TFlagScope removing(aSkinRemoving, true);
    TFlagScope going(FRemovingSkin, true);
    ClearGlows();
    UnInstallHook();
    SkinData->Active = false;
    // The control under the mouse is the skin's to track: without a skin
    // nothing follows the mouse, and the wrappers a later skin makes would
    // take a control the mouse left meanwhile for the hot one.
    FActiveControl = nullptr;
    Broadcast(SMC_SKIN_REMOVE, reinterpret_cast<LPARAM>(this));
    ClearSkin();
}

void TsSkinManager::RepaintForms()
{
    const LPARAM self = reinterpret_cast<LPARAM>(this);
    if (!Designing())
        Broadcast(SMC_STOP_FADING, self);
    const bool lock = !ComponentState().Contains(csLoading);
    if (lock)
        LockForms(this);
    try {
        Broadcast(SMC_SKIN_REFRESH, self);
    } catch (...) {
        if (lock)
            UnLockForms(this, false);
        throw;
    }
    if (lock)
        UnLockForms(this, true);
    if (kvMagnForm && kvMagnForm->HandleAllocated())
        ::SendMessageW(kvMagnForm->Handle(), SM_KORVEXCMD, MakeKorvexWParam(SMC_SKIN_REFRESH), self);
    if (const auto visible = FormsServices().VisibleSkinnedDialogs)
        for (HWND dlg : visible())
            ::RedrawWindow(dlg, nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TsSkinManager::UpdateSkinSection(const UnicodeString& SectionName)
{
    GlobalSectionName = UpperCase(SectionName);
    Broadcast(SMC_SECTION_UPDATE, 0);
}
