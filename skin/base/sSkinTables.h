// The tables of a loaded skin and their lookups.  The skin manager carries
// them (it derives from TsSkinTables); every skinned control, wrapper and
// painting routine addresses the skin through the indexes found here.
#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "classlib/rtl/System.h"
#include "skin/base/sMaskData.h"
#include "skin/base/sNameIndex.h"

// The indexes of the sections and images that the most frequent painting
// paths use, so that those paths need no string search.
struct TConstantSkinData {
    int16_t IndexGLobalInfo = -1;
    int16_t ExBorder = -1;
    int16_t IndexTabTop = -1, IndexTabBottom = -1, IndexTabLeft = -1, IndexTabRight = -1;
    int16_t MaskTabTop = -1, MaskTabBottom = -1, MaskTabLeft = -1, MaskTabRight = -1;
    int16_t IndexScrollTop = -1, IndexScrollBottom = -1, IndexScrollLeft = -1, IndexScrollRight = -1;
    int16_t MaskScrollTop = -1, MaskScrollBottom = -1, MaskScrollLeft = -1, MaskScrollRight = -1;
    int16_t IndexBGScrollTop = -1, IndexBGScrollBottom = -1, IndexBGScrollLeft = -1, IndexBGScrollRight = -1;
    int16_t IndexBGHotScrollTop = -1, IndexBGHotScrollBottom = -1, IndexBGHotScrollLeft = -1, IndexBGHotScrollRight = -1;
    int16_t MaskArrowTop = -1, MaskArrowBottom = -1, MaskArrowLeft = -1, MaskArrowRight = -1;
    int16_t IndexSliderVert = -1, IndexSliderHorz = -1;
    int16_t MaskSliderVert = -1, MaskSliderHorz = -1;
    int16_t MaskSliderGlyphVert = -1, MaskSliderGlyphHorz = -1;
    int16_t ScrollSliderBGHorz = -1, ScrollSliderBGHotHorz = -1;
    int16_t ScrollSliderBGVert = -1, ScrollSliderBGHotVert = -1;
    int16_t IndexScrollBar1H = -1, IndexScrollBar1V = -1, IndexScrollBar2H = -1, IndexScrollBar2V = -1;
    int16_t MaskScrollBar1H = -1, MaskScrollBar1V = -1, MaskScrollBar2H = -1, MaskScrollBar2V = -1;
    int16_t BGScrollBar1H = -1, BGScrollBar1V = -1, BGScrollBar2H = -1, BGScrollBar2V = -1;
    int16_t BGHotScrollBar1H = -1, BGHotScrollBar1V = -1, BGHotScrollBar2H = -1, BGHotScrollBar2V = -1;
    int16_t CheckBoxChecked = -1, CheckBoxUnChecked = -1, CheckBoxGrayed = -1;
    int16_t RadioButtonChecked = -1, RadioButtonUnChecked = -1, RadioButtonGrayed = -1;
    int16_t SmallCheckBoxChecked = -1, SmallCheckBoxUnChecked = -1, SmallCheckBoxGrayed = -1;
    int32_t ComboBtnIndex = -1;
    int32_t ComboBtnBorder = -1;
    int32_t ComboBtnBG = -1;
    int32_t ComboBtnBGHot = -1;
    int32_t ComboGlyph = -1;
};
static_assert(sizeof(TConstantSkinData) == 65 * 2 + 2 + 5 * 4, "65 small fields, then 5 integers");

// Global values of the loaded skin, filled by the skin loader.
class TsSkinData : public TObject {
    KV_CLASS(TsSkinData)
public:
    UnicodeString SkinPath;      // folder of the image files with "\"; empty for internal skins
    bool Active = false;         // a skin is loaded and announced
    double Version = 0;
    UnicodeString Author;
    UnicodeString Description;
    TColor Shadow1Color = 0;
    int16_t Shadow1Offset = 0;
    int16_t Shadow1Blur = 0;
    int16_t Shadow1Transparency = 0;
    int16_t ExBorderWidth = 0;
    int16_t ExTitleHeight = 0;
    int16_t ExMaxHeight = 0;
    int16_t ExContentOffs = 0;
    int16_t ExCenterOffs = 0;
    int16_t ExDrawMode = 0;
    TColor FXColor = 0;
    TColor BorderColor = 0;
    int16_t BISpacing = 0;
    int16_t BIVAlign = 0;
    int16_t BIRightMargin = 0;
    int16_t BILeftMargin = 0;
    int16_t BIKeepHUE = 0;
    int16_t BICloseGlow = 0;
    int16_t BICloseGlowMargin = 0;
    int16_t BIMaxGlow = 0;
    int16_t BIMaxGlowMargin = 0;
    int16_t BIMinGlow = 0;
    int16_t BIMinGlowMargin = 0;
};

// What the painting engine keeps of one skin between paints (finished
// section pictures, looked-up textures, gradient lines, glows, scratch
// bitmaps).  The engine makes it on first use; the tables drop it whenever
// the skin they hold changes.
class TsSkinPaintCache {
public:
    virtual ~TsSkinPaintCache() = default;
};

class TsSkinTables {
public:
    TsGeneralDataArray gd;       // one entry per skin section
    TsMaskArray ma;              // one entry per skin image
    TsPatternArray pa;           // one entry per JPEG pattern
    TConstantSkinData ConstData; // indexes of the often used sections and images
    TsSkinData* SkinData = nullptr; // global values of the skin (owned by the manager)

    TsSkinTables() = default;
    TsSkinTables(const TsSkinTables&) = delete;
    TsSkinTables& operator=(const TsSkinTables&) = delete;
    virtual ~TsSkinTables() = default;

    // Index of the section named exactly SkinSection (case-sensitive); -1 when none.
    int GetSkinIndex(std::wstring_view SkinSection) const;
    // The image mask of the section, else of its parent sections; -1 when none.
    int GetMaskIndex(int SkinIndex, const UnicodeString& SkinSection, const UnicodeString& mask) const;
    // The image mask of the section itself (no parent search); -1 when none.
    int GetMaskIndex(std::wstring_view SkinSection, std::wstring_view mask) const;
    // As GetMaskIndex with parents, over texture images only.
    int GetTextureIndex(int SkinIndex, const UnicodeString& SkinSection, const UnicodeString& PropName) const;
    // As GetMaskIndex with parents, over the JPEG patterns.
    int GetPatternIndex(int SkinIndex, const UnicodeString& SkinSection, const UnicodeString& pattern) const;

    // Border widths of a nine-piece image; 0 for an index outside ma.
    int MaskWidthLeft(int MaskIndex);
    int MaskWidthTop(int MaskIndex) const;
    int MaskWidthRight(int MaskIndex) const;
    int MaskWidthBottom(int MaskIndex) const;
    // Size of one frame of an image: for one with its own bitmap a third of
    // the bitmap's width and half its height; (0, 0) for an index outside ma.
    TSize MaskSize(int MaskIndex) const;

    // The painting engine's work kept for this skin (see TsSkinPaintCache);
    // released, with every bitmap it holds, when the skin is replaced,
    // removed or has an image changed, and with the tables.
    mutable std::unique_ptr<TsSkinPaintCache> PaintCache;
    void ReleasePaintCache() const { PaintCache.reset(); }

    bool IsValidSkinIndex(int SkinIndex) const;
    bool IsValidImgIndex(int ImageIndex) const;

    TColor GetGlobalColor() const;
    TColor GetGlobalFontColor() const;
    TColor GetActiveEditColor() const;
    TColor GetActiveEditFontColor() const;
    TColor GetHighLightColor() const;
    TColor GetHighLightFontColor() const;

    // Recomputes ConstData from the tables, then CheckShadows.
    void InitConstantIndexes();

protected:
    // Prepares the extended-border shadow templates after the indexes are known.
    virtual void CheckShadows() {}

private:
    const TsGeneralData* GlobalInfo() const;
};

// The section and mask lookups of tables that stay as they are while it is
// used (a load finding the indexes of every section): the names are hashed
// once instead of the tables being scanned per lookup.  Answers as
// TsSkinTables' own lookups do.
class TsTableIndex {
public:
    explicit TsTableIndex(const TsSkinTables& Tables);
    // As GetSkinIndex.
    int SkinIndex(std::wstring_view Section) const;
    // As GetMaskIndex without parents.
    int MaskIndex(std::wstring_view Section, std::wstring_view Key) const;
    // As GetMaskIndex with parents.
    int MaskIndex(int Index, std::wstring_view Section, std::wstring_view Key) const;
    // The sections MaskIndex(Index, Section, Key) searches, in its order (the
    // first ma entry of each, -1 for one without), so that several keys of
    // one section are looked up without walking its chain again.
    void ChainMasks(int Index, std::wstring_view Section, std::vector<int>& Firsts) const;
    // As MaskIndex over the sections of ChainMasks.
    int MaskIndex(const std::vector<int>& Firsts, std::wstring_view Key) const;

private:
    const TsSkinTables& FTables;
    // The first gd entry of a name; the first ma entry of a section, and
    // for each ma entry the next one of the same section (-1 at the end).
    TsNameIndex FSections;
    TsNameIndex FFirstMask;
    std::vector<int> FNextMask;
};
