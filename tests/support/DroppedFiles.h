// A drop of files as the shell hands it to a window: global memory holding
// a DROPFILES header and the wide names, each ending in a zero, the list
// ending in another (two zeros for an empty list).  The window's
// WM_DROPFILES handler releases it (DragFinish), as it must a real one.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace droptest {

inline HDROP MakeDrop(const std::vector<std::wstring>& Names, POINT At = {5, 5})
{
    // The list ends in two zeros even when it holds no name.
    size_t chars = 2;
    for (const std::wstring& n : Names)
        chars += n.size() + 1;
    const size_t bytes = sizeof(DROPFILES) + chars * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GHND, bytes);
    if (!memory)
        return nullptr;
    auto* header = static_cast<DROPFILES*>(::GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->pt = At;
    header->fNC = FALSE;
    header->fWide = TRUE;
    auto* p = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(header) + sizeof(DROPFILES));
    for (const std::wstring& n : Names) {
        std::memcpy(p, n.c_str(), (n.size() + 1) * sizeof(wchar_t));
        p += n.size() + 1;
    }
    p[0] = 0;
    p[1] = 0;
    ::GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// Sends the drop to Wnd as the shell would post it.
inline LRESULT SendDrop(HWND Wnd, const std::vector<std::wstring>& Names)
{
    return ::SendMessageW(Wnd, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(Names)), 0);
}

// Whether the drop's memory was given back (GlobalFlags answers
// GMEM_INVALID_HANDLE for a freed handle).
inline bool Released(HDROP Drop)
{
    return ::GlobalFlags(static_cast<HGLOBAL>(Drop)) == GMEM_INVALID_HANDLE;
}

} // namespace droptest
