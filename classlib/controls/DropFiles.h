// Files dropped from the shell onto a window: the window says it takes them
// (AcceptDroppedFiles), and its WM_DROPFILES carries a drop handle whose
// names TDroppedFiles reads.  A drop handle must be released once whatever
// happens to the names, so the reader owns it and releases it when it goes.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "classlib/rtl/System.h"

// The window takes (or no longer takes) files dropped from the shell.
void AcceptDroppedFiles(HWND Wnd, bool Accept);
// Whether the window says it takes them.
bool AcceptsDroppedFiles(HWND Wnd);

// The names of one drop, each read whole whatever its length.
class TDroppedFiles {
public:
    // Takes over Drop (a WM_DROPFILES message's WParam); nil is an empty drop.
    explicit TDroppedFiles(HDROP Drop) : FDrop(Drop) {}
    ~TDroppedFiles();
    TDroppedFiles(const TDroppedFiles&) = delete;
    TDroppedFiles& operator=(const TDroppedFiles&) = delete;

    int Count() const;
    // Name Index (0-based); empty when there is no such name.
    UnicodeString Name(int Index) const;
    // The point of the drop in the window's client area.
    POINT Point() const;

private:
    HDROP FDrop;
};
