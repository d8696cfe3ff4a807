// Checks of contact sheets cell by cell, so that a picture for people also
// fails when a cell does not show what it is for: a skinned cell shows its
// section's own colours (what the skin paints for the section at the cell's
// size, less the system's colours, white and black, which an unskinned
// control shows as well), an unskinned cell none of them, and a cell shows
// its text (pixels of the text colour, or of anything but the cell's
// ground).
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <set>

#include "classlib/graphics/Graphics.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sSkinManager.h"
#include "skin/paint/sGraphUtils.h"

namespace sheettest {

inline TColor CellPx(TBitmap* Bmp, int X, int Y)
{
    return TColor(::GetPixel(Bmp->Canvas()->Handle(), X, Y));
}

// R moved by Dx, Dy.
inline TRect Moved(const TRect& R, int Dx, int Dy)
{
    return TRect(R.left + Dx, R.top + Dy, R.right + Dx, R.bottom + Dy);
}

// The colours Section paints at W x H, normal and hot, less the system's
// colours, white and black; empty when the skin has no such section.
inline std::set<TColor> SectionColours(TsSkinManager* Manager, const UnicodeString& Section, int W, int H)
{
    std::set<TColor> out;
    const int index = Manager->GetSkinIndex(Section);
    if (!Manager->IsValidSkinIndex(index) || W <= 0 || H <= 0)
        return out;
    const TColor ground = TColor(RGB(0xFF, 0x00, 0xFF));
    TCacheInfo ci;
    ci.FillColor = ground;
    ci.Ready = false;
    for (int state = 0; state < 2; ++state) {
        TBitmap b(W, H, pf24bit);
        FillDC(b.Canvas()->Handle(), TRect(0, 0, W, H), ground);
        PaintItem(index, Section, ci, true, state, TRect(0, 0, W, H), TPoint(0, 0), &b, Manager);
        ::GdiFlush();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                out.insert(CellPx(&b, x, y));
    }
    for (int i = COLOR_SCROLLBAR; i <= COLOR_MENUBAR; ++i)
        out.erase(TColor(::GetSysColor(i)));
    for (TColor c : {ground, TColor(0xFFFFFF), TColor(0)})
        out.erase(c);
    return out;
}

// The section's text colour (clNone when the skin has no such section).
inline TColor SectionText(TsSkinManager* Manager, const UnicodeString& Section)
{
    const int index = Manager->GetSkinIndex(Section);
    return Manager->IsValidSkinIndex(index) ? ColorToRGB(Manager->gd[size_t(index)].FontColor[1]) : clNone;
}

inline int PixelsOf(TBitmap* Sheet, const TRect& Cell, const std::set<TColor>& Colours)
{
    int n = 0;
    for (int y = Cell.top; y < Cell.bottom; ++y)
        for (int x = Cell.left; x < Cell.right; ++x)
            n += Colours.count(CellPx(Sheet, x, y)) != 0;
    return n;
}

inline testing::Message CellName(const TRect& Cell)
{
    return testing::Message() << "cell (" << Cell.left << "," << Cell.top << ")-(" << Cell.right << ","
                              << Cell.bottom << ")";
}

// Success when Cell shows at least AtLeast pixels of Section's own colours.
inline testing::AssertionResult ShowsSection(TBitmap* Sheet, const TRect& Cell, TsSkinManager* Manager,
                                             const UnicodeString& Section, int AtLeast)
{
    const std::set<TColor> colours = SectionColours(Manager, Section, Cell.Width(), Cell.Height());
    if (colours.empty())
        return testing::AssertionFailure() << "the skin paints no colours of its own for " << Section.c_str();
    const int n = PixelsOf(Sheet, Cell, colours);
    if (n < AtLeast)
        return testing::AssertionFailure() << CellName(Cell) << " shows " << n << " pixels of "
                                           << Section.c_str() << "'s colours, wanted " << AtLeast;
    return testing::AssertionSuccess();
}

// Success when Cell shows at least AtLeast pixels of colours that are not
// the system's, white or black: a skinned look that mixes its section's
// colours (a disabled control's).
inline testing::AssertionResult ShowsOwnColours(TBitmap* Sheet, const TRect& Cell, int AtLeast)
{
    std::set<TColor> system{TColor(0xFFFFFF), TColor(0)};
    for (int i = COLOR_SCROLLBAR; i <= COLOR_MENUBAR; ++i)
        system.insert(TColor(::GetSysColor(i)));
    int n = 0;
    for (int y = Cell.top; y < Cell.bottom; ++y)
        for (int x = Cell.left; x < Cell.right; ++x)
            n += system.count(CellPx(Sheet, x, y)) == 0;
    if (n < AtLeast)
        return testing::AssertionFailure() << CellName(Cell) << " shows " << n
                                           << " pixels of colours other than the system's, wanted " << AtLeast;
    return testing::AssertionSuccess();
}

// Success when Cell shows none of Section's own colours: the system's look.
inline testing::AssertionResult ShowsNoSection(TBitmap* Sheet, const TRect& Cell, TsSkinManager* Manager,
                                               const UnicodeString& Section)
{
    const int n = PixelsOf(Sheet, Cell, SectionColours(Manager, Section, Cell.Width(), Cell.Height()));
    if (n)
        return testing::AssertionFailure() << CellName(Cell) << " shows " << n << " pixels of "
                                           << Section.c_str() << "'s colours";
    return testing::AssertionSuccess();
}

// Success when Area shows text: at least AtLeast pixels of Colour, or, for
// clNone, of anything but the area's commonest colour (its ground).
inline testing::AssertionResult ShowsText(TBitmap* Sheet, const TRect& Area, TColor Colour, int AtLeast)
{
    std::map<TColor, int> counts;
    for (int y = Area.top; y < Area.bottom; ++y)
        for (int x = Area.left; x < Area.right; ++x)
            ++counts[CellPx(Sheet, x, y)];
    int n = 0;
    if (Colour != clNone) {
        n = counts.count(ColorToRGB(Colour)) ? counts[ColorToRGB(Colour)] : 0;
    } else {
        int ground = 0;
        for (const auto& [c, k] : counts) {
            n += k;
            ground = std::max(ground, k);
        }
        n -= ground;
    }
    if (n < AtLeast)
        return testing::AssertionFailure() << CellName(Area) << " shows " << n << " pixels of text, wanted "
                                           << AtLeast;
    return testing::AssertionSuccess();
}

} // namespace sheettest
