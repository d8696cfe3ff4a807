// An input source the tests steer: the cursor where they put it, buttons
// held as they say, and a clock that moves only when told (or by Step on
// every reading, for code that waits on the clock).  A window's request to
// be told when the mouse leaves is kept (Tracked), for the test to answer
// as the system would (Leave).
#pragma once

#include <set>
#include <utility>

#include "skin/base/sInputSource.h"

class TFakeInput final : public TsInputSource {
public:
    TFakeInput() : FScope(*this) {}

    TPoint Cursor{0, 0};
    DWORD Now = 1000;
    DWORD Step = 0;
    std::set<int> Held;

    TPoint CursorPos() override { return Cursor; }
    DWORD TickCount() override
    {
        DWORD t = Now;
        Now += Step;
        return t;
    }
    bool KeyDown(int VirtualKey) override { return Held.count(VirtualKey) != 0; }
    void TrackLeave(HWND Wnd, DWORD Flags) override
    {
        Tracked = Wnd;
        TrackedFlags = Flags | TME_LEAVE;
    }

    // The window that asked last to be told when the mouse leaves it, and how.
    HWND Tracked = nullptr;
    DWORD TrackedFlags = 0;
    // The mouse leaves: the window that asked is told, once.
    void Leave()
    {
        if (const HWND w = std::exchange(Tracked, nullptr))
            ::SendMessageW(w, (TrackedFlags & TME_NONCLIENT) ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    }

    void Advance(DWORD MSecs) { Now += MSecs; }

private:
    TsInputSourceScope FScope;
};
