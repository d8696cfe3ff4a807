// sGroupBox_Layout: where a skinned group box writes its caption and where
// its frame starts, from plain facts (the caption's measured size given).
#pragma once

#include <windows.h>

#include "classlib/graphics/Types.h"

// The unit's own names: TsGroupBox takes them into its scope.
namespace sGroupBox {
enum TsCaptionLayout { clTopLeft, clTopCenter, clTopRight };
}

struct TsGroupCaptionFacts {
    int Width = 0;
    // The caption's width and the caption line's height (TextHeight).
    int TextWidth = 0;
    int TextHeight = 0;
    int CaptionYOffset = 0;
    bool Skinned = true;
    sGroupBox::TsCaptionLayout Layout = sGroupBox::clTopLeft;
    bool RightToLeft = false;
    int BevelWidth = 1;
};
// The caption's rectangle: six pixels in from the near edge (the left, or
// the right for clTopRight and for clTopLeft read right to left), or
// centred; four pixels either side of the text, never past the box's right
// edge.  A negative CaptionYOffset lifts its top.
TRect GroupCaptionRect(const TsGroupCaptionFacts& F);
// The top of the frame: half the caption's height down, or the box's top
// edge when the caption is lifted.
int GroupFrameTop(const TRect& CaptionRect, int CaptionYOffset);
