// The objects this process links to its windows: a window's control, its
// chain of subclassers, a utility window's method.  Kept in the process, not
// in the windows' properties: the window procedures look their object up at
// every message, and under Wine each reading of a property is a round trip
// to the window server, which a busy machine makes slow.  A window of
// another process has no link here (its property would hold an address of
// that process).
#pragma once

#include <windows.h>

namespace window_links {

enum class TLink { Control, Chain, Method };

// Links Value to Wnd (replacing an earlier link of the kind); nullptr
// removes the link.
void Set(HWND Wnd, TLink Kind, void* Value);
// The object linked to Wnd, or nullptr.
void* Get(HWND Wnd, TLink Kind);
// Removes the link and answers what it held (nullptr when none).
void* Remove(HWND Wnd, TLink Kind);
// Removes the link only while it holds Value, for an object letting go of a
// window that may be gone unheard: a later window given the same handle
// value may be linked to another object by now.
void Remove(HWND Wnd, TLink Kind, const void* Value);

} // namespace window_links
