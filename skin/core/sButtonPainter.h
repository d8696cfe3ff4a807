// sButtonPainter: the picture of a push button, painted by one painter for
// every owner of one: the library's push and bit buttons (skin/controls
// sButton, sBitBtn) and the wrappers of standard push buttons and buttons
// with an image (skin/wrappers kvSBUtils_Buttons).  The owner says what it
// knows of its button (state, caption, place, focus); where the owners
// legitimately differ, the painter is told:
// - how the border meets what lies behind: the library's buttons own their
//   window region and cut the border's transparent pixels out of it; a
//   wrapper leaves the window its rectangle and lets the parent's picture
//   show in them;
// - the caption's text flags and place (a bit button places it beside its
//   glyph by its layout, alignment, margin and spacing);
// - the focus frame's margin and whether the button wants one.
// A bit button's glyph and caption are placed by one geometry
// (TsBitBtnGeometry) for the library's bit button and the wrapper of a
// class-library bit button, and its glyph is drawn by one routine for both
// (DrawBtnGlyph, skin/paint sBtnGlyph), each filling the glyph's
// description from its button.  The disabled look stays with the owner:
// the library's bit button greys or blends its glyph by its published
// kinds, the wrapper of a class-library one has no such settings and
// blends its whole picture.
#pragma once

#include <windows.h>

#include "classlib/controls/Buttons.h"
#include "classlib/graphics/Graphics.h"
#include "skin/base/sConst.h"

class TsCommonData;

// How a push button's border meets what lies behind the button.
enum class TsButtonBorder {
    // The button owns its window region: the border's transparent pixels
    // are cut out of the region given (the library's push buttons).
    CutRegion,
    // The window keeps its rectangle: what lies behind shows through the
    // border's transparent pixels, and the section's corner glyphs are
    // drawn (the wrappers of standard buttons).
    OverBackground,
};

// The caption rectangle of a caption-only push button whose caption
// measures Text: centred, one pixel wider at the left and two at the
// right, moved by (1, 1) when pressed.
TRect ButtonCaptionRect(int Width, int Height, TSize Text, bool Pressed);
// The width a caption-only button's caption may wrap in: the button less a
// pixel on each side, less a glyph and its gap of two when there is one;
// 0 without a caption.
int ButtonMaxCaptionWidth(int Width, bool HasCaption, int GlyphWidth = 0);

// The size of one glyph frame: the image list's image when the index is one
// of its images, else the glyph bitmap's frame (NumGlyphs side by side, 0
// counting as 1), else nothing.
TSize BitBtnGlyphSize(bool ImageValid, TSize ImageSize, TSize GlyphBitmapSize, int NumGlyphs);

// What places a bit button's glyph.  Text is the caption's measured size
// ((0, 0) when no caption is shown).
struct TsBitBtnGeometry {
    int Width = 0, Height = 0;
    TSize Text;
    int GlyphWidth = 0, GlyphHeight = 0;
    TButtonLayout Layout = blGlyphLeft;
    TAlignment Alignment = taCenter;
    int Margin = -1;
    int Spacing = 4;
    bool ShowCaption = true;
    bool HasCaption = false;
    bool Reflected = false;
    bool Pressed = false;
};
// Where the glyph goes (GlyphWidth x GlyphHeight).
TRect BitBtnImgRect(const TsBitBtnGeometry& G);
// Where the caption goes (Text), beside the glyph by the layout,
// alignment, margin and spacing (CalcButtonLayout; BiDiFlags as the
// caption's text flags); moved by (1, 1) when Pressed.
TRect BitBtnCaptionRect(const TsBitBtnGeometry& G, int BiDiFlags = 0);
// The width the caption may wrap in; 0 when no caption is shown.
int BitBtnMaxCaptionWidth(const TsBitBtnGeometry& G);
// One picture of one button into its skin data's cache bitmap, which the
// owner has sized to the button.  State: 0 normal, 1 hot, 2 pressed.
class TsPushButtonPainter {
public:
    // Back: what lies behind the button; Pos: the button's top-left in it.
    TsPushButtonPainter(TsCommonData* SkinData, const TCacheInfo& Back, const TPoint& Pos, int State);
    // For the caption and the focus frame alone.
    TsPushButtonPainter(TsCommonData* SkinData, int State) : TsPushButtonPainter(SkinData, TCacheInfo{}, TPoint{}, State)
    {
    }

    // The face: the section's background in the state, then its border
    // mask (none in state 0 when the mask's draw mode says so).  Nothing
    // without a section of the skin.  Region: the window region a
    // CutRegion border cuts (nullptr: the border is only painted).
    void Face(TsButtonBorder How, HRGN Region = nullptr);
    // The two steps of a CutRegion face apart, for a button that draws its
    // caption and glyph under its border.
    void Background();
    void RegionBorder(HRGN Region);

    // The caption in the section's text colours (the hot ones in any state
    // but 0) into Canvas, the cache's canvas by default, with the canvas's
    // font; R is not changed.
    void Caption(const UnicodeString& Text, const TRect& R, UINT Flags, TCanvas* Canvas = nullptr);
    // The section wants a focus frame around a focused button's caption.
    bool SectionShowsFocus() const;
    // The focus frame around R, Margin pixels outside it.
    void FocusFrame(const TRect& R, int Margin, TCanvas* Canvas = nullptr);
    // Text measured on Canvas for a width of MaxWidth (DT_CALCRECT with
    // Flags): the size the caption takes.
    static TSize MeasureCaption(TCanvas* Canvas, const UnicodeString& Text, int MaxWidth, UINT Flags);

private:
    TCanvas* CanvasOr(TCanvas* Canvas) const;
    TRect Whole() const;
    TsCommonData* FSkinData;
    TCacheInfo FBack;
    TPoint FPos;
    int FState;
};
