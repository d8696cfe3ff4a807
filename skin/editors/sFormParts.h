// sFormParts: what the library's streamed forms of this folder do alike
// (the pop-up calculator, the pop-up calendar, the colour form): finding
// their streamed components once read, and, for the pop-ups, leaving the
// background to their panels while a skin is active and the window region
// cut from the skin's border.  GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/Controls.h"

// Field := the component of Form named Name, nil when there is none of that
// class.
template <class T> void FindPart(TComponent* Form, T*& Field, const wchar_t* Name)
{
    Field = dynamic_cast<T*>(Form->FindComponent(Name));
}

// A pop-up form's WM_ERASEBKGND while the default manager's skin is active:
// answered without erasing (its panels paint the whole client area); true
// when answered.
bool PopupSkipsErase(TMessage& Message);

// A pop-up form's window region cut from a skin's border mask, cut once per
// change of what it is cut for (the manager, the mask, the window's size),
// not at every frame paint.  The window owns a region it took; one it
// refused is deleted here, and cut again at the next Update.
class TsPopupRegion {
public:
    // What a region is cut for; no manager: the whole window.
    struct TKey {
        const void* Manager = nullptr;
        int Mask = -1;
        int Width = -1;
        int Height = -1;
        bool operator==(const TKey&) const = default;
    };

    // Gives Wnd the region Make answers (a new one, nil for the whole
    // window; asked only when Key has a manager), unless Wnd holds the one
    // cut for Key.  Redraw as SetWindowRgn's.  Answers whether Wnd holds
    // the region for Key.
    template <class TMake> bool Update(HWND Wnd, const TKey& Key, bool Redraw, TMake&& Make)
    {
        if (!Wnd)
            return false;
        if (FHeld && Key == FKey)
            return true;
        return Apply(Wnd, Key, Key.Manager ? Make() : nullptr, Redraw);
    }
    // The next Update cuts anew (a skin changed under the same manager).
    void Forget() { FHeld = false; }
    // Forgets on the skin messages (set, removal, refresh) that a pop-up
    // form hears.
    void Heard(const TMessage& Message);

private:
    bool Apply(HWND Wnd, const TKey& Key, HRGN Rgn, bool Redraw);
    TKey FKey;
    bool FHeld = false;
};
