#include "classlib/controls/WindowClass.h"

UnicodeString WindowClassName(HWND Wnd)
{
    // Class names are at most 256 characters long.
    wchar_t name[257] = {};
    const int n = Wnd ? ::GetClassNameW(Wnd, name, 257) : 0;
    return UnicodeString(name, n > 0 ? size_t(n) : 0);
}

bool SameWindowClass(std::wstring_view A, std::wstring_view B)
{
    // The system's own folding of names, as it compares class names.
    return ::CompareStringOrdinal(A.data(), int(A.size()), B.data(), int(B.size()), TRUE) == CSTR_EQUAL;
}

bool IsWindowClass(HWND Wnd, std::wstring_view Name)
{
    return Wnd && SameWindowClass(WindowClassName(Wnd), Name);
}
