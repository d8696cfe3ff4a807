// sButton_Layout: the geometry and painting state of the library's push
// buttons, computed from plain facts so that painters, hit tests and tests
// share one answer.  Text sizes are given, never measured here.
#pragma once

#include <windows.h>

#include <array>

#include "classlib/controls/Buttons.h"
#include "classlib/graphics/Types.h"
// The caption-only button's geometry (ButtonCaptionRect) and the bit
// button's (TsBitBtnGeometry, BitBtnGlyphSize) are the painter's, which the wrappers of
// standard buttons and of class-library bit buttons share.
#include "skin/core/sButtonPainter.h"

// What a push button's painting state is made of.
struct TsPushStateFacts {
    bool Pushed = false;          // BM_GETSTATE answers BST_PUSHED
    bool ForcedPressed = false;   // a cut-short fade is being redrawn pressed
    bool MouseAbove = false;
    bool LButtonDownHeld = false; // csLButtonDown in ControlState
    bool Down = false;
    bool IsFocused = false;       // the default or focused button
    bool DefPushStyle = false;    // the window style says BS_DEFPUSHBUTTON
    bool ControlActive = false;
    bool DesigningDefault = false;
};
// 2 pressed, 1 hot, 0 normal.
int PushButtonState(const TsPushStateFacts& F);

// The corner areas a button's old bounds leave behind when it shrinks
// (top-right, bottom-right, bottom-left), from the border mask's corner
// sizes; the parent repaints them when it has no cache to cover them.
std::array<TRect, 3> OldCornerRects(const TRect& LastRect, int WL, int WT, int WR, int WB);
bool ButtonShrank(const TRect& LastRect, int Width, int Height);
