// The geometry of skinned check boxes, radio buttons and group boxes as
// tables, text sizes given.
#include <gtest/gtest.h>

#include <string>

#include "skin/controls/sCheckBox_Layout.h"
#include "skin/controls/sGroupBox_Layout.h"

namespace {

std::string Str(const TRect& R)
{
    return "(" + std::to_string(R.left) + "," + std::to_string(R.top) + "," + std::to_string(R.right) + "," +
           std::to_string(R.bottom) + ")";
}

TEST(CheckGlyph, OwnStripsAreSquareFramesAnyOtherBitmapOneFrame)
{
    struct Case {
        int W, H;
        int FrameW, FrameH, Count;
    } const cases[] = {
        {48, 16, 16, 16, 3},  // normal, hot, pressed
        {32, 16, 16, 16, 2},
        {16, 16, 16, 16, 1},
        {40, 16, 40, 16, 1},  // not a multiple: the whole bitmap
        {10, 16, 10, 16, 1},
        {0, 0, 0, 0, 0},      // no glyph
        {16, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const TsGlyphFrames f = OwnGlyphFrames(c.W, c.H);
        EXPECT_EQ(f.Width, c.FrameW) << c.W << "x" << c.H;
        EXPECT_EQ(f.Height, c.FrameH) << c.W << "x" << c.H;
        EXPECT_EQ(f.Count, c.Count) << c.W << "x" << c.H;
    }
}

TEST(CheckGlyph, FrameByStateFallsBackToTheLastFrame)
{
    struct Case {
        int Count;
        bool Pressed, Active;
        int Frame;
    } const cases[] = {
        {3, false, false, 0}, {3, false, true, 1}, {3, true, false, 2}, {3, true, true, 2},
        {2, true, true, 1},   {2, false, true, 1}, {1, true, true, 0},  {1, false, true, 0},
        {4, true, false, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlyphFrameIndex(c.Count, c.Pressed, c.Active), c.Frame)
            << c.Count << " frames, pressed " << c.Pressed << ", active " << c.Active;
}

TEST(CheckGlyph, RectangleAtTheMarginOfTheGlyphsSideCentredVertically)
{
    EXPECT_EQ(Str(CheckGlyphRect(TSize(13, 13), 100, 21, 2, taRightJustify)), "(2,4,15,17)");
    EXPECT_EQ(Str(CheckGlyphRect(TSize(13, 13), 100, 21, 2, taLeftJustify)), "(85,4,98,17)");
    EXPECT_EQ(Str(CheckGlyphRect(TSize(16, 16), 40, 12, 0, taRightJustify)), "(0,-2,16,14)");
}

TEST(CheckText, PlacedBesideTheGlyphWrappedInTheRoomLeft)
{
    // 120 x 40, glyph 13 wide, margin 2, indent 3: the caption may take
    // 120 - 13 - 3 - 4 - 2 = 98 pixels.
    TsCheckTextFacts f;
    f.Width = 120;
    f.Height = 40;
    f.Margin = 2;
    f.TextIndent = 3;
    f.GlyphWidth = 13;
    EXPECT_EQ(CheckTextRoom(f), 98);
    struct Case {
        const char* What;
        TAlignment Alignment;
        bool WordWrap, Radio;
        TSize Text;
        const char* Rect;
        const char* Focus;
    } const cases[] = {
        // Right of the glyph: x = 120 - 98 - 2 + 2 = 22; one line centred.
        {"right, one line", taRightJustify, false, false, TSize(50, 13), "(22,12,72,25)", "(21,12,73,25)"},
        // The radio button's rectangle runs to the margin; its focus frame fits the text.
        {"radio, one line", taRightJustify, false, true, TSize(50, 13), "(22,12,118,25)", "(21,12,73,25)"},
        // Wrapped: moved one pixel left and up, the focus frame keeps its height.
        {"right, wrapped", taRightJustify, true, false, TSize(90, 26), "(21,6,111,32)", "(20,5,112,33)"},
        // Left of the glyph: from the margin, the whole room.
        {"left, one line", taLeftJustify, false, false, TSize(50, 13), "(2,12,100,25)", "(1,12,101,25)"},
        // Taller than the box: the top stays at the margin.
        {"right, too tall", taRightJustify, true, false, TSize(90, 60), "(21,1,111,61)", "(20,0,112,62)"},
    };
    for (const Case& c : cases) {
        f.Alignment = c.Alignment;
        f.WordWrap = c.WordWrap;
        f.Radio = c.Radio;
        const TRect r = CheckTextRect(f, c.Text);
        EXPECT_EQ(Str(r), c.Rect) << c.What;
        EXPECT_EQ(Str(CheckFocusRect(f, c.Text, r)), c.Focus) << c.What;
    }
    // Read right to left, the radio button's focus frame stays on its text
    // at the right of the room.
    f.Alignment = taLeftJustify;
    f.WordWrap = false;
    f.Radio = true;
    const TRect left = CheckTextRect(f, TSize(50, 13));
    EXPECT_EQ(Str(CheckFocusRect(f, TSize(50, 13), left, true)), "(49,12,101,25)");
    EXPECT_EQ(CheckTextFlags(true), UINT(DT_CENTER | DT_WORDBREAK));
    EXPECT_EQ(CheckTextFlags(false), UINT(DT_SINGLELINE));
}

TEST(CheckAutoSize, GlyphMarginsAndCaption)
{
    // Without a caption: glyph + 2 x margin wide, max(glyph, 2 x margin) + 2 high.
    EXPECT_TRUE(CheckAutoSize(TSize(13, 13), TSize(40, 13), false, 2, 5) == TSize(17, 15));
    EXPECT_TRUE(CheckAutoSize(TSize(4, 4), TSize(), false, 6, 0) == TSize(16, 14));
    // With one: its width, the indent and eight pixels more; its height and the margins.
    EXPECT_TRUE(CheckAutoSize(TSize(13, 13), TSize(40, 13), true, 2, 5) == TSize(13 + 4 + 40 + 5 + 8, 13 + 4 + 2));
    EXPECT_TRUE(CheckAutoSize(TSize(20, 20), TSize(40, 8), true, 1, 0) == TSize(70, 22));
}

TEST(GroupCaption, PlacedByLayoutAndReadingOrderWithinTheBox)
{
    using namespace sGroupBox;
    struct Case {
        const char* What;
        TsCaptionLayout Layout;
        bool RightToLeft;
        int Width, TextWidth, YOffset;
        const char* Rect;
    } const cases[] = {
        {"top left", clTopLeft, false, 200, 40, 0, "(6,0,54,15)"},
        {"top centre", clTopCenter, false, 200, 40, 0, "(75,0,123,15)"},
        {"top right", clTopRight, false, 200, 40, 0, "(146,0,194,15)"},
        {"top left, right to left", clTopLeft, true, 200, 40, 0, "(146,0,194,15)"},
        {"top right, right to left", clTopRight, true, 200, 40, 0, "(6,0,54,15)"},
        // Narrower than its caption: the rectangle ends at the right edge.
        {"narrow", clTopLeft, false, 30, 40, 0, "(6,0,30,15)"},
        {"narrow, right", clTopRight, false, 30, 40, 0, "(0,0,30,15)"},
        // An offset moves the bottom; a negative one lifts the top too.
        {"offset down", clTopLeft, false, 200, 40, 4, "(6,0,54,19)"},
        {"offset up", clTopLeft, false, 200, 40, -5, "(6,-5,54,10)"},
        // No text: eight pixels, widened by the bevel when that is wider.
        {"empty", clTopLeft, false, 200, 0, 0, "(6,0,14,15)"},
    };
    for (const Case& c : cases) {
        TsGroupCaptionFacts f;
        f.Width = c.Width;
        f.TextWidth = c.TextWidth;
        f.TextHeight = 15;
        f.CaptionYOffset = c.YOffset;
        f.Layout = c.Layout;
        f.RightToLeft = c.RightToLeft;
        EXPECT_EQ(Str(GroupCaptionRect(f)), c.Rect) << c.What;
    }
    TsGroupCaptionFacts wide;
    wide.Width = 200;
    wide.TextHeight = 15;
    wide.BevelWidth = 6;
    EXPECT_EQ(Str(GroupCaptionRect(wide)), "(0,0,20,15)") << "eight pixels are less than two bevels";
    // Unskinned the offset does not move the caption.
    wide.BevelWidth = 1;
    wide.Skinned = false;
    wide.CaptionYOffset = -5;
    EXPECT_EQ(Str(GroupCaptionRect(wide)), "(6,0,14,15)");
}

TEST(GroupCaption, TheFrameStartsHalfwayDownTheCaptionOrAtTheTopWhenLifted)
{
    EXPECT_EQ(GroupFrameTop(TRect(6, 0, 54, 15), 0), 7);
    EXPECT_EQ(GroupFrameTop(TRect(6, 0, 54, 19), 4), 9);
    EXPECT_EQ(GroupFrameTop(TRect(6, -5, 54, 10), -5), 0);
}

} // namespace
