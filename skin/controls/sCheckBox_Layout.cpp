/*
 * Computes the check box and radio button geometry from plain numbers, with no window or canvas
 * involved. CheckTextRect builds on CheckTextRoom, and CheckFocusRect starts from the rectangle
 * CheckTextRect returns, so callers go in that order.
 */
#include "skin/controls/sCheckBox_Layout.h"

#include <algorithm>

TsGlyphFrames OwnGlyphFrames(int BmpWidth, int BmpHeight)
{
    if (BmpWidth <= 0 || BmpHeight <= 0)
        return {};
    // A 48x16 bitmap gives three 16x16 frames. A 20x16 bitmap gives one 20x16 frame.
    if (BmpWidth % BmpHeight == 0)
        return {BmpHeight, BmpHeight, BmpWidth / BmpHeight};
    return {BmpWidth, BmpHeight, 1};
}

int GlyphFrameIndex(int Count, bool Pressed, bool Active)
{
    if (Count <= 0)
        return 0;
    // The result is capped at Count - 1, so a two-frame strip shows frame 1 while pressed.
    if (Pressed)
        return std::min(2, Count - 1);
    if (!Active)
        return 0;
    return std::min(1, Count - 1);
}

TRect CheckGlyphRect(TSize Frame, int Width, int Height, int Margin, TAlignment ControlsAlignment)
{
    // The x offset is measured from the left edge when the caption is on the right, and from the
    // right edge otherwise.
    const int x = ControlsAlignment == taRightJustify ? Margin : Width - int(Frame.cx) - Margin;
    const int y = (Height - int(Frame.cy)) / 2;
    return TRect(x, y, x + int(Frame.cx), y + int(Frame.cy));
}

int CheckTextRoom(const TsCheckTextFacts& F)
{
    // The last 2 pixels are a fixed gap. For example, Width 100, GlyphWidth 13, TextIndent 0 and
    // Margin 2 give 100-13-0-4-2 = 81.
    return F.Width - F.GlyphWidth - F.TextIndent - 2 * F.Margin - 2;
}

TRect CheckTextRect(const TsCheckTextFacts& F, TSize Text)
{
    const int a = CheckTextRoom(F);
    const int tw = int(Text.cx), th = int(Text.cy);
    // The top is held at least Margin from the top edge, even when the text is taller than the
    // box.
    const int top = std::max((F.Height - th) / 2, F.Margin);
    const int bottom = top + th;
    TRect r;
    if (F.Alignment == taRightJustify) {
        // With Width 100, a room of 81 and Margin 2, the caption starts at x 19, past a 13-pixel
        // glyph placed at x 2.
        const int x = F.Width - a - F.Margin + 2;
        r = TRect(x, top, F.Radio ? F.Width - F.Margin : x + tw, bottom);
    } else {
        r = TRect(F.Margin, top, F.Margin + a, bottom);
    }
    // The whole caption rectangle moves up one pixel, and one pixel left as well when it wraps.
    OffsetRect(&r, F.WordWrap ? -1 : 0, -1);
    return r;
}

TRect CheckFocusRect(const TsCheckTextFacts& F, TSize Text, TRect TextRect, bool RightAligned)
{
    TRect r = TextRect;
    // A single-line caption's frame is first shrunk one pixel top and bottom, so after the inflate
    // it hugs the text rectangle.
    if (!F.WordWrap) {
        r.top += 1;
        r.bottom -= 1;
    }
    // A radio caption's frame is cut to the measured text width, taken from whichever side the
    // text stands on.
    if (F.Radio) {
        if (RightAligned)
            r.left = r.right - int(Text.cx);
        else
            r.right = r.left + int(Text.cx);
    }
    InflateRect(&r, 1, 1);
    return r;
}

UINT CheckTextFlags(bool WordWrap)
{
    return WordWrap ? DT_CENTER | DT_WORDBREAK : DT_SINGLELINE;
}

TSize CheckAutoSize(TSize Glyph, TSize Text, bool HasCaption, int Margin, int TextIndent)
{
    // With a 13x13 glyph, 40x13 text, Margin 2 and TextIndent 0: w = 13+4+40+8 = 65 and h =
    // max(13, 17)+2 = 19.
    const int w = int(Glyph.cx) + 2 * Margin + (HasCaption ? int(Text.cx) + TextIndent + 8 : 0);
    const int h = std::max(int(Glyph.cy), (HasCaption ? int(Text.cy) : 0) + 2 * Margin) + 2;
    return TSize(w, h);
}
