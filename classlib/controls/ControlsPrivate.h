// Internal state and helpers shared by the controls' source files; not part
// of the public interface.
#pragma once

#include "classlib/controls/Controls.h"

namespace controls_detail {
// The control under the mouse (sent CM_MOUSEENTER, not yet CM_MOUSELEAVE).
extern TControl* MouseInControl;

// Ends Control's hold on the mouse, if it has it.
void ReleaseControlCapture(const TControl* Control);

inline bool IsWinControl(const TControl* c) { return dynamic_cast<const TWinControl*>(c) != nullptr; }

UnicodeString WindowText(HWND Wnd);

// The control whose window is being made on this thread (CreateWindowEx has
// not returned yet); nil when none.
TWinControl* WindowBeingCreated();

// Marks the press a control is handling (a button-down message at Pos, in
// its client area) for the scope: a drag its OnMouseDown begins starts
// where the button went down, not where the mouse has got to since.
class TPressScope {
public:
    TPressScope(TControl* Control, LPARAM Pos);
    ~TPressScope();
    TPressScope(const TPressScope&) = delete;
    TPressScope& operator=(const TPressScope&) = delete;

private:
    const TControl* FOldControl;
    TPoint FOldPoint;
};

// DragMode dmAutomatic: the left button down at Pos starts the drag.
void BeginAutoDrag(TControl* Control, LPARAM Pos);
} // namespace controls_detail

// Implemented with the application object.
void ControlsHandleException(TObject* Sender);
