// sFormParts: what the library's streamed forms of this folder do alike
// (the pop-up calculator, the pop-up calendar, the colour form): finding
// their streamed components once read, and, for the pop-ups, leaving the
// background to their panels while a skin is active.  GUI thread only.
#pragma once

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
