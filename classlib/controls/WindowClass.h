// Window class names: the names of the classes the class library registers
// for windows that are no control, and one way to compare class names.  The
// system treats class names without regard to case ("Static", "STATIC" and
// "static" are one class), and so does every comparison here.
#pragma once

#include <windows.h>

#include <string_view>

#include "classlib/rtl/System.h"

// The hidden utility windows (AllocateHWnd): timers, the popup menus'
// command window.  The skinning hook leaves them alone.
inline constexpr wchar_t UtilWindowClass[] = L"TPUtilWindow";
// The application's hidden main window.
inline constexpr wchar_t ApplicationWindowClass[] = L"TApplication";
// The system's dialog class (message boxes, common dialogs), by its name.
inline constexpr wchar_t DialogWindowClass[] = L"#32770";

// The class name of Wnd; empty for no window.
UnicodeString WindowClassName(HWND Wnd);
// Two class names name the same class.
bool SameWindowClass(std::wstring_view A, std::wstring_view B);
// Wnd is a window of class Name.
bool IsWindowClass(HWND Wnd, std::wstring_view Name);
