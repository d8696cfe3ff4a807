/*
 * The skin manager component: its published property table, its construction and teardown, the
 * handover of the default role, and the unit's one-time start-up. The first manager constructed
 * becomes DefaultManager and hooks the main window, and destroying that manager unhooks it and
 * frees the program-wide glows and glyph list. Loaded finishes the settings read from a form
 * resource and makes the skin's first announcement. Start-up runs once, either during static
 * initialisation or, when no Application existed then, from the first constructor.
 */
#include "skin/core/sSkinManager.h"

#include <shellapi.h>

#include "classlib/controls/Dialogs.h"
#include "classlib/controls/Forms.h"
#include "classlib/rtl/Lists.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/kvntUtils.h"
#include "skin/core/kvGlow.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sGlyphUtils.h"

// The manager IsDefault compares against: set by the first constructor or by SetIsDefault, and
// cleared only when that manager is destroyed.
TsSkinManager* DefaultManager = nullptr;
bool IsNT = false;
bool NonAutoUpdate = false;
bool UnPackedFirst = false;

// Each entry names a published property with its getter and setter; the last argument of a Bool,
// Int or Str entry is its default.
KV_BEGIN_PUBLISHED(TsSkinManager, TComponent)
    B.Bool(L"ExtendedBorders", &C::ExtendedBorders, &C::SetExtendedBorders, false);
    B.Bool(L"SkinnedPopups", &C::SkinnedPopups, &C::SetSkinnedPopups, true);
    B.Bool(L"AllowGlowing", &C::AllowGlowing, &C::SetAllowGlowing, true);
    B.Object(L"AnimEffects", &C::AnimEffects);
    B.Bool(L"IsDefault", &C::IsDefault, &C::SetIsDefault, true);
    B.Bool(L"Active", &C::Active, &C::SetActive, true);
    B.Object(L"CommonSections", &C::CommonSections, &C::SetCommonSections);
    B.Int(L"Saturation", &C::Saturation, &C::SetSaturation, 0);
    B.Int(L"HueOffset", &C::HueOffset, &C::SetHueOffset, 0);
    B.Object(L"InternalSkins", &C::InternalSkins, &C::SetBuiltInSkins);
    B.Object(L"MenuSupport", &C::MenuSupport);
    B.Str(L"SkinDirectory", &C::SkinDirectory, &C::SetSkinDirectory);
    B.Str(L"SkinName", &C::SkinName, &C::SetSkinName);
    B.Str(L"SkinInfo", &C::GetSkinInfo, &C::SetSkinInfo);
    B.Set(L"SkinningRules", &C::SkinningRules, &C::SetFSkinningRules, 7,
          {L"srStdForms", L"srStdDialogs", L"srThirdParty"}, L"TkvSkinningRules");
    B.Object(L"ThirdParty", &C::ThirdParty);
    // Never stored: the default is the value itself.
    B.Str(L"Version", &C::Version, nullptr, L"6.53");
    B.Event(L"OnAfterChange", &C::OnAfterChange);
    B.Event(L"OnBeforeChange", &C::OnBeforeChange);
    B.Event(L"OnGetMenuExtraLineData", &C::OnGetMenuExtraLineData);
KV_END_PUBLISHED

namespace {

// The number of string lists the constructor makes and the destructor frees; LoadThirdNames and
// UpdateThirdNames receive them together with FThirdParty.
constexpr int ThirdListCount = 18;

// Extended borders and glows need layered windows.
bool LayeredWindowsAvailable()
{
    // The export is looked up once per process, and the result is cached in the function-local
    // static.
    static const bool found = ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "UpdateLayeredWindow") != nullptr;
    return found;
}

void FillPlatform()
{
    OSVERSIONINFOW info{};
    // GetVersionExW needs the structure's size set before the call, and 276 is the size of
    // OSVERSIONINFOW.
    info.dwOSVersionInfoSize = 276;
    // A failed call leaves IsNT false.
    IsNT = ::GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

std::vector<UnicodeString> CommandLineParameters()
{
    std::vector<UnicodeString> params;
    int count = 0;
    // Entry 0 is the program itself, so it is skipped. A failed split gives an empty list, and the
    // array is released with LocalFree.
    LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!args)
        return params;
    for (int i = 1; i < count; ++i)
        params.emplace_back(args[i]);
    ::LocalFree(args);
    return params;
}

// What the unit does once, at the program's start: the platform, the
// program's icons and the version switch.  The version box is a message
// form of the class library, so this waits for the library's application,
// which the library's own start-up makes (in this program it starts before
// this unit); without it the first manager made does this.
void StartUnit()
{
    // The flag is set only once Application exists, so a call made too early returns without it
    // and a later call tries again.
    static bool started = false;
    if (started || !Application)
        return;
    started = true;
    FillPlatform();
    const UnicodeString exe = Application->ExeName();
    // Without an executable name the icons are left as they were.
    if (!exe.empty()) {
        AppIcon = GetIconForFile(exe, 1);
        AppIconLarge = GetIconForFile(exe, 0);
    }
    CheckVersionSwitch(CommandLineParameters());
}

// The constructor of this static object runs StartUnit during static initialisation.
struct TUnitStart {
    TUnitStart()
    {
        // Nothing handles an error before the entry function: the program
        // starts without what failed.
        try {
            StartUnit();
        } catch (...) {
        }
    }
} UnitStart;

} // namespace

TsSkinManager::TsSkinManager(TComponent* AOwner) : TComponent(AOwner)
{
    // This covers the case where static initialisation ran before Application existed.
    StartUnit();
    FThirdParty = new ThirdPartyList;
    for (int i = 0; i < ThirdListCount; ++i)
        ThirdLists.push_back(new TStringList);
    SkinData = new TsSkinData;
    StoreOwner = this;
    FBuiltInSkins = new TsStoredSkins(this);
    FCommonSections = new TStringList;
    FAnimEffects = new TkvAnimEffects;
    FAnimEffects->Manager = this;
    FAnimEffects->Buttons()->Manager = this;
    // Later managers neither take the default role here nor hook the main window; they become
    // default only through SetIsDefault.
    if (!DefaultManager) {
        DefaultManager = this;
        HookMainWindow();
    }
    TakeFormsServices();
}

void TsSkinManager::TakeFormsServices()
{
    const TsFormsServices& forms = FormsServices();
    // Each object is made only when it is still null and FormsServices provides a factory for it,
    // so repeated calls create nothing twice.
    if (!FMenuSupport && forms.CreateMenuSupport)
        FMenuSupport = forms.CreateMenuSupport();
    if (!FSkinableMenus && forms.CreateMenus)
        FSkinableMenus = forms.CreateMenus(this);
}

TsSkinManager::~TsSkinManager()
{
    // The manager is deactivated before any member is freed; the lists that the skin's removal may
    // use still exist at this point.
    SetActive(false);
    FExtendedBorders = false;
    FreeAndNil(FAnimEffects);
    FreeAndNil(FBuiltInSkins);
    delete FSkinableMenus;
    FSkinableMenus = nullptr;
    FreeAndNil(FCommonSections);
    ClearSkin();
    FreeAndNil(SkinData);
    FreeAndNil(FMenuSupport);
    if (DefaultManager == this) {
        UnhookMainWindow();
        DefaultManager = nullptr;
        // The program's skinning ends with its default manager: the glow
        // windows and the built-in glyph list go with it.
        ClearGlows();
        FreeResImgList();
    }
    // The names are written back from the lists before those lists are deleted.
    UpdateThirdNames(FThirdParty, ThirdLists);
    for (TStringList* list : ThirdLists)
        delete list;
    ThirdLists.clear();
    FreeAndNil(FThirdParty);
}

void TsSkinManager::AfterConstruction()
{
    TComponent::AfterConstruction();
    LoadThirdNames(FThirdParty, ThirdLists, false);
    if (FSkinDirectory.empty())
        FSkinDirectory = L"c:\\Skins";
}

void TsSkinManager::Loaded()
{
    TComponent::Loaded();
    if (FSkinDirectory.empty())
        FSkinDirectory = L"c:\\Skins";
    // A menu support that has no icon-line section name gets "ICOLINE".
    if (FMenuSupport && FMenuSupport->IcoLineSkin().empty())
        FMenuSupport->SetIcoLineSkin(L"ICOLINE");
    LoadThirdNames(FThirdParty, ThirdLists, false);
    // The skin was loaded while its name was read; this is its first announcement.
    if (FActive && !FSkinName.empty())
        SendNewSkin(false);
    UpdateCommonDlgs(this);
}

void TsSkinManager::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
}

bool TsSkinManager::LoadingOrReading() const
{
    const TComponentState state = ComponentState();
    return state.Contains(csLoading) || state.Contains(csReading);
}

bool TsSkinManager::Designing() const
{
    return ComponentState().Contains(csDesigning);
}

bool TsSkinManager::IsDefault() const
{
    return DefaultManager == this;
}

// ---------------------------------------------------------------------------
// Properties

bool TsSkinManager::ExtendedBorders() const
{
    // Setting the property true has no effect where layered windows are unavailable; AllowGlowing
    // behaves the same way.
    return FExtendedBorders && LayeredWindowsAvailable();
}

bool TsSkinManager::AllowGlowing() const
{
    return FAllowGlowing && LayeredWindowsAvailable();
}

void TsSkinManager::SetSkinnedPopups(bool Value)
{
    if (FSkinnedPopups == Value)
        return;
    FSkinnedPopups = Value;
    // Menus are refreshed only when popups are switched on, outside design time, and only by the
    // default manager.
    if (!Designing() && Value && FSkinableMenus && IsDefault())
        FSkinableMenus->UpdateMenus();
}

void TsSkinManager::SetIsDefault(bool Value)
{
    // False is ignored while any default exists, so a manager loses the role through its
    // destruction or through another manager taking it.
    if (!Value && DefaultManager)
        return;
    TsSkinManager* previous = DefaultManager;
    if (previous != this)
        TakeOverFrom(previous);
    DefaultManager = this;
    // While the form is being loaded only the role moves, and the skin is announced later in
    // Loaded.
    if (LoadingOrReading())
        return;
    if (!FActive) {
        SendRemoveSkin();
    } else {
        SendNewSkin(true);
        RepaintForms();
    }
}

void TsSkinManager::SetCommonSections(TStringList* Value)
{
    FCommonSections->Assign(Value);
    // Lines that are not comments (comments start with ';') have their spaces removed, so "Button
    // = Sel" becomes "Button=Sel".
    for (int i = 0; i < FCommonSections->Count(); ++i) {
        const UnicodeString line = FCommonSections->Strings(i);
        if (!line.empty() && line[0] != L';')
            FCommonSections->SetStrings(i, DelChars(line, L' '));
    }
    // While the form resource is read the skin name comes later and loads then.
    if (!ComponentState().Contains(csReading))
        SetSkinName(FSkinName);
}

void TsSkinManager::SetBuiltInSkins(TsStoredSkins* Value)
{
    FBuiltInSkins->Assign(Value);
}

void TsSkinManager::SetSkinDirectory(const UnicodeString& Value)
{
    if (FSkinDirectory == Value)
        return;
    FSkinDirectory = Value;
    // The skin data's path follows every change of the directory.
    SkinData->SkinPath = GetFullSkinDirectory();
}

void TsSkinManager::SetFSkinningRules(TkvSkinningRules Value)
{
    FSkinningRules = Value;
    UpdateCommonDlgs(this);
}

void TsSkinManager::SetActiveControl(HWND Handle)
{
    if (Handle == FActiveControl)
        return;
    const HWND previous = FActiveControl;
    FActiveControl = Handle;
    // The previous window gets SMC_MOUSE_LEAVE before the new one gets SMC_MOUSE_ENTER; both
    // messages carry this manager.
    const LPARAM self = reinterpret_cast<LPARAM>(this);
    if (previous)
        SendAMessage(previous, SMC_MOUSE_LEAVE, self);
    if (Handle)
        SendAMessage(Handle, SMC_MOUSE_ENTER, self);
}

bool TsSkinManager::ShadowsWanted() const
{
    return FActive && ExtendedBorders();
}

void TsSkinManager::CheckVersion(double Version)
{
    // At design time a skin older than 6.0 only shows the notice and skips the base check.
    if (Designing() && Version < 6.0) {
        ShowMessage(L"You are using an old version of the \"" + FSkinName +
                    L"\" skin. Please, update a skins to latest or link with the Korvex support for upgrading of "
                    L"existing skin.\r\n\r\nThis notification occurs in design-time only for your information and "
                    L"will not occur in real-time.");
        return;
    }
    TsSkinStore::CheckVersion(Version);
}

// ---------------------------------------------------------------------------

void UpdateCommonDlgs(TsSkinManager* Manager)
{
    if (!Manager || !Manager->IsDefault())
        return;
    // Only the default manager sets this flag. The latest common dialogs are turned off only when
    // the srStdDialogs rule is set and the manager is active.
    UseLatestCommonDialogs = !(Manager->SkinningRules().Contains(srStdDialogs) && Manager->Active());
}

void CheckVersionSwitch(const std::vector<UnicodeString>& Params)
{
    // The switch is matched without regard to case, and its box is shown at most once.
    for (const UnicodeString& p : Params)
        if (LowerCase(p) == L"/kvver") {
            ShowMessage(L"Korvex v6.53");
            return;
        }
}

void RegisterSkinManagerClasses()
{
    RegisterClasses<TsSkinManager>();
}
