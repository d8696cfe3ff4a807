// Theme services: whether visual styles are in use, and the system's
// theme functions looked up at run time (uxtheme may be missing).  Without
// a theme they are off, and the controls draw their classic look.
#pragma once

#include <windows.h>

#include "classlib/rtl/System.h"

class TThemeServices : public TObject {
    KV_CLASS(TThemeServices)
public:
    TThemeServices();
    ~TThemeServices() override;

    // The visual-styles library is there.
    bool ThemesAvailable() const { return FLibrary != nullptr; }
    // Visual styles are in use: available, a theme active, this program
    // themed and the common controls of version 6 loaded.
    bool ThemesEnabled() const { return FThemesEnabled; }
    // Reads the state again (after WM_THEMECHANGED).
    void UpdateThemes();
    HRESULT SetWindowTheme(HWND Wnd, const wchar_t* SubAppName, const wchar_t* SubIdList) const;
    // Draws part Part in state State of the theme class ClassList over R
    // of DC; false when the library or the class is missing.
    bool DrawElement(HWND Wnd, HDC DC, const wchar_t* ClassList, int Part, int State, const RECT& R) const;
    // Where an element drawn over R puts its content (R less its borders);
    // R itself when the library or the class is missing.
    RECT ContentRect(HWND Wnd, HDC DC, const wchar_t* ClassList, int Part, int State, const RECT& R) const;
    // Paints what Wnd's parent shows behind R (Wnd's client coordinates)
    // into DC; false without the library.
    bool DrawParentBackground(HWND Wnd, HDC DC, const RECT& R) const;

private:
    using TSetWindowTheme = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
    using TBoolProc = BOOL(WINAPI*)();
    HMODULE FLibrary = nullptr;
    TSetWindowTheme FSetWindowTheme = nullptr;
    TBoolProc FIsThemeActive = nullptr;
    TBoolProc FIsAppThemed = nullptr;
    using TOpenThemeData = HANDLE(WINAPI*)(HWND, LPCWSTR);
    using TCloseThemeData = HRESULT(WINAPI*)(HANDLE);
    using TDrawThemeBackground = HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, const RECT*);
    TOpenThemeData FOpenThemeData = nullptr;
    TCloseThemeData FCloseThemeData = nullptr;
    TDrawThemeBackground FDrawThemeBackground = nullptr;
    using TGetThemeBackgroundContentRect = HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, RECT*);
    using TDrawThemeParentBackground = HRESULT(WINAPI*)(HWND, HDC, const RECT*);
    TGetThemeBackgroundContentRect FGetThemeBackgroundContentRect = nullptr;
    TDrawThemeParentBackground FDrawThemeParentBackground = nullptr;
    bool FThemesEnabled = false;
};

// The process's theme services, made when first asked for.
TThemeServices* ThemeServices();
inline bool ThemesEnabled() { return ThemeServices()->ThemesEnabled(); }
// The window class's small close button (part 19 of "WINDOW") and its states.
constexpr int twSmallCloseButtonPart = 19;
enum TThemedSmallClose { twSmallCloseButtonNormal = 1, twSmallCloseButtonHot = 2, twSmallCloseButtonPushed = 3 };
// The button class's push button (part 1 of "BUTTON") and its states.
constexpr int tbPushButtonPart = 1;
enum TThemedPushButton {
    tbPushButtonNormal = 1, tbPushButtonHot = 2, tbPushButtonPressed = 3, tbPushButtonDisabled = 4,
    tbPushButtonDefaulted = 5
};
// The tool bar class's button (part 1 of "TOOLBAR") and separator (part 5),
// and their states.
constexpr int ttbButtonPart = 1;
constexpr int ttbSeparatorPart = 5;
enum TThemedToolBar {
    ttbNormal = 1, ttbHot = 2, ttbPressed = 3, ttbDisabled = 4, ttbChecked = 5, ttbHotChecked = 6
};
// Gives a window another visual-style association (nullptr, nullptr: its
// default); E_NOTIMPL without the library.  Stands in for the system's
// declaration, so <uxtheme.h> is not included beside this header.
HRESULT SetWindowTheme(HWND Wnd, const wchar_t* SubAppName, const wchar_t* SubIdList);
