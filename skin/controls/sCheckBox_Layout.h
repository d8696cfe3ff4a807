// sCheckBox_Layout: the geometry of the skinned check box and radio button
// (where the glyph and the caption go, which glyph frame a state shows, the
// size an auto-sized box takes), computed from plain facts so that the
// painters and the tests share one answer.  Text sizes are given, never
// measured here.
#pragma once

#include <windows.h>

#include "classlib/controls/Controls.h"
#include "classlib/graphics/Types.h"

// The frames of a glyph strip.  Count 0: no glyph.
struct TsGlyphFrames {
    int Width = 0;
    int Height = 0;
    int Count = 0;
};
// An own glyph bitmap: a width that is a multiple of the height makes a
// strip of square frames, any other size one frame (the whole bitmap).
TsGlyphFrames OwnGlyphFrames(int BmpWidth, int BmpHeight);
// The frame a state shows of Count frames: the third (or the last) while
// pressed, the first while not Active (not hot and not focused, or read
// only), else the second (or the last).  A one-frame glyph shows its only
// frame in every state.
int GlyphFrameIndex(int Count, bool Pressed, bool Active);
// The same for a skin glyph of three frames.
inline int SkinGlyphFrame(bool Pressed, bool Active) { return GlyphFrameIndex(3, Pressed, Active); }

// Where the glyph of Frame's size goes: Margin from the left edge when the
// caption stands right of it (taRightJustify), else Margin from the right
// edge; centred vertically.
TRect CheckGlyphRect(TSize Frame, int Width, int Height, int Margin, TAlignment ControlsAlignment);

// What places the caption of a check box or radio button.
struct TsCheckTextFacts {
    int Width = 0;
    int Height = 0;
    int Margin = 2;
    int TextIndent = 0;
    int GlyphWidth = 0;
    // taRightJustify: the caption right of the glyph.
    TAlignment Alignment = taRightJustify;
    bool WordWrap = false;
    bool Radio = false;
};
// The width the caption may take (and wraps in).
int CheckTextRoom(const TsCheckTextFacts& F);
// The rectangle the caption is written in, for a caption that measures
// Text in the room above.
TRect CheckTextRect(const TsCheckTextFacts& F, TSize Text);
// The focus frame around the caption written in TextRect; RightAligned:
// the text stands at the rectangle's right (right-to-left reading).
TRect CheckFocusRect(const TsCheckTextFacts& F, TSize Text, TRect TextRect, bool RightAligned = false);
// The text-drawing flags of the caption.
UINT CheckTextFlags(bool WordWrap);

// The size an auto-sized skinned box takes: the glyph, the margins and, with
// a caption, its text, indent and eight pixels.
TSize CheckAutoSize(TSize Glyph, TSize Text, bool HasCaption, int Margin, int TextIndent);
