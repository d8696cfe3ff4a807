// The input-method calls the controls make (ImeMode, ImeName), in one
// replaceable table: the system's by default, a test's own through
// TImeApiScope (a window under Wine has no input context to look at).
#pragma once

#include <windows.h>

#include <imm.h>

#include "classlib/rtl/SysUtils.h"

struct TImeApi {
    HIMC(WINAPI* GetContext)(HWND Wnd);
    BOOL(WINAPI* ReleaseContext)(HWND Wnd, HIMC Context);
    // Context nullptr with Flags 0 takes the window's input method away;
    // IACE_DEFAULT gives its own back.
    BOOL(WINAPI* AssociateContextEx)(HWND Wnd, HIMC Context, DWORD Flags);
    BOOL(WINAPI* SetOpenStatus)(HIMC Context, BOOL Open);
    BOOL(WINAPI* GetConversionStatus)(HIMC Context, DWORD* Conversion, DWORD* Sentence);
    BOOL(WINAPI* SetConversionStatus)(HIMC Context, DWORD Conversion, DWORD Sentence);
    // The keyboard layout of the installed input method called Name
    // (ignoring case); nullptr when there is none.
    HKL (*FindLayout)(const UnicodeString& Name);
    HKL (*CurrentLayout)();
    void (*ActivateLayout)(HKL Layout);
};

// Puts Api in use for the scope.
class TImeApiScope {
public:
    explicit TImeApiScope(const TImeApi& Api);
    ~TImeApiScope();
    TImeApiScope(const TImeApiScope&) = delete;
    TImeApiScope& operator=(const TImeApiScope&) = delete;

private:
    const TImeApi* FOld;
};
