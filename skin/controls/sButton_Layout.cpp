/*
 * Pure functions over given facts: the push button's painting state, the three corner rectangles
 * its old bounds leave, and whether it shrank.
 */
#include "skin/controls/sButton_Layout.h"

int PushButtonState(const TsPushStateFacts& F)
{
    // A press shows while the mouse is over the button or the left button is no longer held; Down
    // always shows pressed.
    if (((F.Pushed || F.ForcedPressed) && (F.MouseAbove || !F.LButtonDownHeld)) || F.Down)
        return 2;
    if (F.IsFocused || F.DefPushStyle || F.ControlActive || F.DesigningDefault)
        return 1;
    return 0;
}

std::array<TRect, 3> OldCornerRects(const TRect& L, int WL, int WT, int WR, int WB)
{
    return {TRect(L.right - WR, L.top, L.right, L.top + WT), TRect(L.right - WR, L.bottom - WB, L.right, L.bottom),
            TRect(L.left, L.bottom - WB, L.left + WL, L.bottom)};
}

bool ButtonShrank(const TRect& LastRect, int Width, int Height)
{
    return Width < LastRect.Width() || Height < LastRect.Height();
}
