// Photographs of the screen as the reader sees it: the pixels of a part of
// the screen, read back from the X server through Wine's screen device
// context, and written as PNG files under the artifacts folder.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "classlib/graphics/Types.h"
#include "support/PumpMessages.h"
#include "support/ScreenReading.h"

class TScreenPicture {
public:
    TScreenPicture() = default;
    // The screen's pixels in Area (screen coordinates), cut to the screen.
    static TScreenPicture OfScreen(const TRect& Area);

    // Screen coordinates of the picture.
    const TRect& Area() const { return FReading.Area; }
    // Off the screen, or the screen could not be read.
    bool Empty() const { return FReading.Pixels.empty(); }
    bool Holds(int X, int Y) const { return FReading.Holds(X, Y); }
    // The pixel at screen point (X, Y) as 0xRRGGBB; 0 outside the picture.
    uint32_t At(int X, int Y) const { return FReading.At(X, Y); }

    // Writes KV_ARTIFACTS/<Name>.png; false when it cannot be written.
    bool Save(const std::string& Name) const;

private:
    TScreenReading FReading;
};

// The screen within Area as the viewer's windows hold it now.  The viewer
// is another process: its drawing reaches the screen when its own thread
// goes idle, so no reading of ours alone can tell an older picture from
// the newest.  Instead a window of the test's own, in a colour Area does
// not show, covers Area until the screen shows it, and is taken away: what
// shows there afterwards the viewer's windows show afresh (Wine hands their
// present pictures on, or they paint again).  Area is read until none of
// that colour is left.  Failure tells what went wrong when the cover did
// not reach the screen or did not leave it within TimeoutMs; empty else.
TScreenPicture ReadDrawnPicture(const TRect& Area, std::string& Failure, DWORD TimeoutMs = pump::LongWaitMs);

// A window's rectangle on the screen.
TRect WindowArea(HWND Wnd);
// The artifacts folder as this process names it.
std::wstring ArtifactsFolder();
