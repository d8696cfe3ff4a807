/*
 * Looks up the visual-styles library's functions at run time and wraps each so that a missing
 * library or entry point gives a fallback answer instead of a call through a null pointer. The
 * process's one instance is made on the first call to ThemeServices. Its constructor loads the
 * library, fetches every entry point and works out whether themes are enabled; UpdateThemes works
 * that out again later. Each drawing call opens theme data for its class list, uses it and closes
 * it before returning, so no theme handle outlives a call.
 */
#include "classlib/controls/Themes.h"

#include <memory>

namespace {
// The major version of the loaded common controls (6 with visual styles).
DWORD CommonControlsMajorVersion()
{
    // The system's DLLVERSIONINFO layout, declared here; cbSize must be set before DllGetVersion
    // is called.
    struct TDllVersionInfo {
        DWORD cbSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformID;
    };
    using TDllGetVersion = HRESULT(CALLBACK*)(TDllVersionInfo*);
    // Only a copy of comctl32 that is already loaded is asked; none is loaded here, and without
    // one the version is 0.
    HMODULE comctl = ::GetModuleHandleW(L"comctl32.dll");
    auto get = comctl ? reinterpret_cast<TDllGetVersion>(::GetProcAddress(comctl, "DllGetVersion")) : nullptr;
    TDllVersionInfo info{sizeof(TDllVersionInfo), 0, 0, 0, 0};
    // A missing export or a failed call also gives 0, which leaves the decision in UpdateThemes to
    // the side-by-side test.
    return get && SUCCEEDED(get(&info)) ? info.dwMajorVersion : 0;
}

// The program asked for the common controls of version 6 in its manifest:
// the activation context sends comctl32 to the side-by-side assembly.
// (Wine's copy there answers version 5.81 all the same.)
bool CommonControlsSideBySide()
{
    ACTCTX_SECTION_KEYED_DATA data{};
    data.cbSize = sizeof(data);
    // Asks the active activation context whether it redirects comctl32.dll; true when the manifest
    // names a side-by-side copy.
    return ::FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll",
                                      &data) != FALSE;
}
} // namespace

TThemeServices::TThemeServices()
{
    // Held until the destructor frees it; any entry point not found stays nullptr and its wrapper
    // returns its fallback.
    FLibrary = ::LoadLibraryW(L"uxtheme.dll");
    if (FLibrary) {
        FSetWindowTheme = reinterpret_cast<TSetWindowTheme>(::GetProcAddress(FLibrary, "SetWindowTheme"));
        FIsThemeActive = reinterpret_cast<TBoolProc>(::GetProcAddress(FLibrary, "IsThemeActive"));
        FIsAppThemed = reinterpret_cast<TBoolProc>(::GetProcAddress(FLibrary, "IsAppThemed"));
        FOpenThemeData = reinterpret_cast<TOpenThemeData>(::GetProcAddress(FLibrary, "OpenThemeData"));
        FCloseThemeData = reinterpret_cast<TCloseThemeData>(::GetProcAddress(FLibrary, "CloseThemeData"));
        FDrawThemeBackground =
            reinterpret_cast<TDrawThemeBackground>(::GetProcAddress(FLibrary, "DrawThemeBackground"));
        FGetThemeBackgroundContentRect = reinterpret_cast<TGetThemeBackgroundContentRect>(
            ::GetProcAddress(FLibrary, "GetThemeBackgroundContentRect"));
        FDrawThemeParentBackground =
            reinterpret_cast<TDrawThemeParentBackground>(::GetProcAddress(FLibrary, "DrawThemeParentBackground"));
    }
    UpdateThemes();
}

TThemeServices::~TThemeServices()
{
    if (FLibrary)
        ::FreeLibrary(FLibrary);
}

void TThemeServices::UpdateThemes()
{
    // Both pointers are checked before either is called, and the version lookup runs only when a
    // theme is active and the program themed. For example, with comctl32 version 5 loaded but a
    // manifest redirect present, themes are still enabled.
    FThemesEnabled = FIsThemeActive && FIsAppThemed && FIsThemeActive() && FIsAppThemed() &&
                     (CommonControlsMajorVersion() >= 6 || CommonControlsSideBySide());
}

HRESULT TThemeServices::SetWindowTheme(HWND Wnd, const wchar_t* SubAppName, const wchar_t* SubIdList) const
{
    return FSetWindowTheme ? FSetWindowTheme(Wnd, SubAppName, SubIdList) : E_NOTIMPL;
}

bool TThemeServices::DrawElement(HWND Wnd, HDC DC, const wchar_t* ClassList, int Part, int State,
                                 const RECT& R) const
{
    if (!FOpenThemeData || !FCloseThemeData || !FDrawThemeBackground)
        return false;
    HANDLE theme = FOpenThemeData(Wnd, ClassList);
    if (!theme)
        return false;
    const bool drawn = SUCCEEDED(FDrawThemeBackground(theme, DC, Part, State, &R, nullptr));
    // Closed whether or not the drawing succeeded.
    FCloseThemeData(theme);
    return drawn;
}

RECT TThemeServices::ContentRect(HWND Wnd, HDC DC, const wchar_t* ClassList, int Part, int State,
                                 const RECT& R) const
{
    RECT content = R;
    if (!FOpenThemeData || !FCloseThemeData || !FGetThemeBackgroundContentRect)
        return content;
    HANDLE theme = FOpenThemeData(Wnd, ClassList);
    if (!theme)
        return content;
    // A failed call may have written part of content, so it goes back to R.
    if (FAILED(FGetThemeBackgroundContentRect(theme, DC, Part, State, &R, &content)))
        content = R;
    FCloseThemeData(theme);
    return content;
}

bool TThemeServices::DrawParentBackground(HWND Wnd, HDC DC, const RECT& R) const
{
    return FDrawThemeParentBackground && SUCCEEDED(FDrawThemeParentBackground(Wnd, DC, &R));
}

TThemeServices* ThemeServices()
{
    // Made on the first call and destroyed at process exit, which frees the library.
    static std::unique_ptr<TThemeServices> services(new TThemeServices());
    return services.get();
}

HRESULT SetWindowTheme(HWND Wnd, const wchar_t* SubAppName, const wchar_t* SubIdList)
{
    return ThemeServices()->SetWindowTheme(Wnd, SubAppName, SubIdList);
}
