// What the gallery's controls must look like on the screen, and what they
// do: a photograph of the screen, the colours a skin section paints (the
// section painted by the skin at the control's size, its text colours and
// the glyph a see-through control draws over it), and the check that a
// control's pixels show them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "support/Gallery.h"
#include "support/ScreenReading.h"

namespace gallery {

// The screen's pixels within Area, as 0xRRGGBB, row by row.
class TPhoto {
public:
    TPhoto() = default;
    explicit TPhoto(TScreenReading Reading);
    // Taken once the screen shows what the windows drew (ReadScreenWhenShown).
    static TPhoto OfScreen(const TRect& Area);
    // Success when the photo shows what the windows drew.
    testing::AssertionResult Shown() const { return FReading.Shown(); }
    const TRect& Area() const { return FReading.Area; }
    uint32_t At(int X, int Y) const { return FReading.At(X, Y); }  // screen coordinates; 0 outside
    // The pixels of this photo within Area (screen coordinates), as a photo of its own.
    TPhoto Part(const TRect& Area) const;
    // Writes KV_ARTIFACTS/<Name>.png.
    bool Save(const std::string& Name) const;

private:
    TScreenReading FReading;
};

// A colour as the photographs hold it, 0xRRGGBB.
uint32_t RgbOf(TColor Colour);

// The colours that are the section's own, for a control of Size on Ground:
// what the section paints in its normal and hot states, less the system's
// colours, which a control left with the system's look shows as well; its
// text colours and the colours of Glyph (an image of "GLOBALINFO", or of
// the section); less Ground and black.
std::unordered_set<uint32_t> SectionColours(TsSkinManager* Manager, const wchar_t* Section, const TSize& Size,
                                            const wchar_t* Glyph, TColor Ground);

// The colour of the section of what lies behind Item (the form's, or the
// panel's it lies on).
TColor GroundOf(const TGallery& G, const TGalleryItem& Item);

// The index of the section Item shows (its skin data's, its wrapper's, for
// a label the section of its text colour, "GLOBALINFO" when the form gives
// none, for the skinned up-down its first button's); -1 when none.
int ShownSection(const TGallery& G, const TGalleryItem& Item);

// Success when the pixels of Area in Photo show the section's own colours
// (at least a few) and are not black.
testing::AssertionResult ShowsSection(const TPhoto& Photo, const TRect& Area,
                                      const std::unordered_set<uint32_t>& Colours);

// The same for a control of the gallery: the colours of the section its
// kind shows, in the manager's skin now, over what lies behind it.
testing::AssertionResult ShowsItsSection(const TGallery& G, const TGalleryItem& Item, const TPhoto& Photo);

// A part of a control or pop-up, checked on its own pixels: at least Share
// percent of them show Colours, and at least TextPixels of them lie near
// one of Texts (a text drawn in it).  An empty Area is a part that should
// be there and is not.
struct TLookPart {
    std::string Name;
    TRect Area;
    std::unordered_set<uint32_t> Colours;
    int Share = 0;
    std::vector<uint32_t> Texts;
    int TextPixels = 0;
};

testing::AssertionResult ShowsPart(const TPhoto& Photo, const TLookPart& Part);

// The parts of a pop-up of the kind Look on the screen now (Popup is its
// window): a list's area in its section's background, its scroll bar in
// the skin's bar colours whenever the list has more items than it shows,
// its selected row (when wholly shown) in the selection's band with its
// text; the colour dialog's brightness marker beside its bar.
std::vector<TLookPart> PopupParts(TsSkinManager* Manager, TPopupLook Look, HWND Popup);

// The edit field of a control that has one (an edit or a combo box): its
// text in the field's text colour.  None for any other kind.
std::vector<TLookPart> ControlParts(const TGallery& G, const TGalleryItem& Item);

} // namespace gallery
