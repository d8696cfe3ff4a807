// sBtnGlyph: the glyph or image-list image of a button drawn onto the
// button's picture.  One routine (DrawBtnGlyph) for every owner of one: the
// library's bit and speed buttons (skin/controls) and the wrappers of the
// class library's bit and speed buttons (skin/wrappers) each fill a
// TsBtnGlyphInfo from their button and hand it over.
#pragma once

#include "classlib/controls/Controls.h"
#include "classlib/controls/ImgList.h"
#include "classlib/graphics/Graphics.h"
#include "skin/base/sConst.h"

// What a button painter knows of its glyph when it calls DrawBtnGlyph.
struct TsBtnGlyphInfo {
    TBitmap* Glyph = nullptr;            // may be empty
    TCustomImageList* Images = nullptr;  // used when there is no glyph
    int ImageIndex = -1;
    TRect ImgRect;                       // where the glyph goes
    int NumGlyphs = 1;
    bool Enabled = true;
    int Blend = 0;                       // percent
    bool Down = false;
    bool Grayed = false;
    int State = 0;                       // 0 normal, 1 hot, 2 pressed
    TsDisabledGlyphKind DisabledGlyphKind;
    bool Reflected = false;
    bool Skinned = false;                // the button paints from a skin section
    TColor SectionColor = clNone;        // that section's Color
    bool Active = false;                 // focused or under the mouse
    int Width = 0, Height = 0;           // the button's size
    TBitmap* Cache = nullptr;            // the button's skinned picture
};

// Draws the glyph of Info onto Canvas, or onto Info.Cache when Canvas is nil.
// A glyph bitmap: a 32-bit one by its alpha (frame by State), any other by
// its transparent colour (the bottom-left pixel of the frame) and frame
// rules (DrawGlyphEx); else image ImageIndex of Images.  Blend fades the
// normal look; Grayed greys it, DisabledGlyphKind the disabled one.
void DrawBtnGlyph(const TsBtnGlyphInfo& Info, TCanvas* Canvas = nullptr);

// What the library's bit and speed buttons offer the glyph painter; they
// sit in a higher layer and implement it alongside their control class.
class TsBtnGlyphSource {
public:
    virtual ~TsBtnGlyphSource() = default;
    // The button's glyph, images, state and skinned picture, as of now.
    virtual TsBtnGlyphInfo GlyphInfo() = 0;
};

// The glyph of a library button (a control implementing TsBtnGlyphSource);
// nothing for other controls.
void DrawBtnGlyph(TControl* Control, TCanvas* Canvas = nullptr);

// Image Index of List as a new 24-bit bitmap on the background colour of
// ColorFrom (the key colour 0xFF00FF when it has none or is nil); Key
// receives that colour.  The caller owns the bitmap.
TBitmap* KeyedListImage(TCustomImageList* List, TCustomImageList* ColorFrom, int Index, TColor& Key);
