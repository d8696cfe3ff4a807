/*
 * Looks up a skin's images, textures and patterns by section, first in the section itself and then
 * up its chain of ParentClass sections; every chained lookup goes through FindInSections. The
 * TsSkinTables methods scan gd, ma and pa linearly. TsTableIndex hashes the same tables once,
 * keeping each section's first gd entry and a list of its ma entries, so InitConstantIndexes can
 * fill ConstData quickly. The index keeps views of the tables' names, so gd and ma must stay
 * unchanged while it lives. The colour getters read GLOBALINFO through ConstData, so they give
 * useful answers only after InitConstantIndexes.
 */
#include "skin/base/sSkinTables.h"

#include <algorithm>
#include <iterator>

#include "classlib/graphics/Graphics.h"
#include "skin/base/sSkinProps.h"

namespace {

// The answer of the font-colour getters when the skin lacks the section; it also counts as no
// colour at all.
constexpr TColor NoColor = 0xFF00FF;

// -1, NoColor and white count as "no colour given", and the highlight getters then fall back to
// the system colours.
bool IsNeutralColor(TColor c)
{
    return c == -1 || c == NoColor || c == 0xFFFFFF;
}

// A border width of a nine-piece image: its own side's, else the uniform
// one, else a whole frame.
int BorderOr(int Side, int Uniform, int Frame)
{
    // For example, side 0, uniform 4 and frame 12 gives 4; side 3 gives 3 whatever the others are;
    // side 0 and uniform 0 give the frame width, 12.
    return Side > 0 ? Side : Uniform > 0 ? Uniform : Frame;
}

// Looks up Section with Match, then the chain of its parent sections (the
// ParentClass of its gd entry, whose own index IndexOf finds).  A section
// met twice ends the chain, so a cycle in the description answers -1
// instead of recursing forever.  The names stay in gd (or are the
// caller's) for the whole search; chains are short, so the names passed
// are kept on the stack while they fit.
template <class IndexOf, class Match>
int FindInSections(const TsGeneralDataArray& gd, int Index, std::wstring_view Section, IndexOf indexOf, Match match)
{
    // The first 16 section names passed sit in kept and any further ones in more; seen checks
    // both.
    std::wstring_view kept[16];
    std::vector<std::wstring_view> more;
    size_t passed = 0;
    auto seen = [&](std::wstring_view Name) {
        // Past 16 names, passed exceeds the size of kept, so only kept's 16 slots are compared
        // here and the rest are found in more.
        for (size_t i = 0; i < passed && i < std::size(kept); ++i)
            if (kept[i] == Name)
                return true;
        return std::find(more.begin(), more.end(), Name) != more.end();
    };
    // Index is Section's own gd entry, which the caller supplies. With Index -1 not even Section
    // itself is searched, so a section with images in ma but no gd entry answers -1.
    while (Index >= 0 && !Section.empty()) {
        const int found = match(Section);
        if (found >= 0)
            return found;
        // A name is recorded only after its own search failed, so a chain that comes back to it is
        // caught before that section is searched again.
        if (passed < std::size(kept))
            kept[passed] = Section;
        else
            more.push_back(Section);
        ++passed;
        // An Index past the end of gd ends the search instead of reading beyond the table.
        if (Index >= static_cast<int>(gd.size()))
            return -1;
        const std::wstring_view parent = gd[static_cast<size_t>(Index)].ParentClass;
        // A cycle ends here. For example, A has parent B and B has parent A: A is searched, then
        // B, then parent A is already seen, so the answer is -1.
        if (parent.empty() || seen(parent))
            return -1;
        // A parent named but missing from gd gets -1, and the loop stops before its images are
        // searched.
        Index = indexOf(parent);
        Section = parent;
    }
    return -1;
}

} // namespace

// Answers the first matching entry when a name appears twice in gd, the same entry TsTableIndex
// keeps.
int TsSkinTables::GetSkinIndex(std::wstring_view SkinSection) const
{
    for (size_t i = 0; i < gd.size(); ++i)
        if (gd[i].ClassName == SkinSection)
            return static_cast<int>(i);
    return -1;
}

// The chained form: the section's own images first, then its parents' images, nearest parent
// first.
int TsSkinTables::GetMaskIndex(int SkinIndex, const UnicodeString& SkinSection, const UnicodeString& mask) const
{
    return FindInSections(gd, SkinIndex, SkinSection, [this](std::wstring_view p) { return GetSkinIndex(p); },
                          [this, &mask](std::wstring_view s) { return GetMaskIndex(s, mask); });
}

// Searches only this one section, with no parents; the first match in ma order wins.
int TsSkinTables::GetMaskIndex(std::wstring_view SkinSection, std::wstring_view mask) const
{
    if (SkinSection.empty())
        return -1;
    for (size_t i = 0; i < ma.size(); ++i)
        if (ma[i].ClassName == SkinSection && ma[i].PropertyName == mask)
            return static_cast<int>(i);
    return -1;
}

// Only entries of texture type match, so an image of another type under the same key is passed
// over.
int TsSkinTables::GetTextureIndex(int SkinIndex, const UnicodeString& SkinSection, const UnicodeString& PropName) const
{
    if (ma.empty())
        return -1;
    return FindInSections(gd, SkinIndex, SkinSection, [this](std::wstring_view p) { return GetSkinIndex(p); },
                          [this, &PropName](std::wstring_view s) {
        for (size_t i = 0; i < ma.size(); ++i)
            if (ma[i].ImgType == itisaTexture && ma[i].ClassName == s && ma[i].PropertyName == PropName)
                return static_cast<int>(i);
        return -1;
    });
}

// Searches pa, the JPEG patterns, rather than ma, with the same parent chain.
int TsSkinTables::GetPatternIndex(int SkinIndex, const UnicodeString& SkinSection, const UnicodeString& pattern) const
{
    if (pa.empty())
        return -1;
    return FindInSections(gd, SkinIndex, SkinSection, [this](std::wstring_view p) { return GetSkinIndex(p); },
                          [this, &pattern](std::wstring_view s) {
        for (size_t i = 0; i < pa.size(); ++i)
            if (pa[i].ClassName == s && pa[i].PropertyName == pattern)
                return static_cast<int>(i);
        return -1;
    });
}

// Not const, because it repairs the entry: an image with no left width, no border width and no
// frames gets ImageCount 1, so WidthOfImage gives the whole rectangle instead of 0. For example,
// with WL 0, BorderWidth 0, ImageCount 0 and R 30 wide, the answer is 30. The other sides make no
// such repair.
int TsSkinTables::MaskWidthLeft(int MaskIndex)
{
    if (!IsValidImgIndex(MaskIndex))
        return 0;
    TsMaskData& m = ma[static_cast<size_t>(MaskIndex)];
    if (m.WL <= 0 && m.BorderWidth <= 0 && m.ImageCount == 0)
        m.ImageCount = 1;  // the entry is repaired as it is measured
    return BorderOr(m.WL, m.BorderWidth, WidthOfImage(m));
}

int TsSkinTables::MaskWidthTop(int MaskIndex) const
{
    if (!IsValidImgIndex(MaskIndex))
        return 0;
    const TsMaskData& m = ma[static_cast<size_t>(MaskIndex)];
    // For a masked image (MaskType 1), HeightOfImage gives half the rectangle, so only the picture
    // part counts.
    return BorderOr(m.WT, m.BorderWidth, HeightOfImage(m));
}

int TsSkinTables::MaskWidthRight(int MaskIndex) const
{
    if (!IsValidImgIndex(MaskIndex))
        return 0;
    const TsMaskData& m = ma[static_cast<size_t>(MaskIndex)];
    return BorderOr(m.WR, m.BorderWidth, WidthOfImage(m));
}

int TsSkinTables::MaskWidthBottom(int MaskIndex) const
{
    if (!IsValidImgIndex(MaskIndex))
        return 0;
    const TsMaskData& m = ma[static_cast<size_t>(MaskIndex)];
    return BorderOr(m.WB, m.BorderWidth, HeightOfImage(m));
}

TSize TsSkinTables::MaskSize(int MaskIndex) const
{
    // An image with a bitmap of its own is a three-state picture over its
    // mask; one in the master bitmap is measured by its frames.
    if (!IsValidImgIndex(MaskIndex))
        return TSize(0, 0);
    const TsMaskData& m = ma[static_cast<size_t>(MaskIndex)];
    // For example, a bitmap 90 by 40 gives a size of 30 by 20.
    if (m.Bmp)
        return TSize(m.Bmp->Width() / 3, m.Bmp->Height() / 2);
    return TSize(WidthOfImage(m), HeightOfImage(m));
}

bool TsSkinTables::IsValidSkinIndex(int SkinIndex) const
{
    // False whenever SkinData is unset, whatever the index.
    return SkinData && SkinIndex >= 0 && SkinIndex < static_cast<int>(gd.size());
}

bool TsSkinTables::IsValidImgIndex(int ImageIndex) const
{
    return ImageIndex >= 0 && ImageIndex < static_cast<int>(ma.size());
}

const TsGeneralData* TsSkinTables::GlobalInfo() const
{
    // The index comes from ConstData; one outside gd, such as -1 for a skin without GLOBALINFO,
    // gives null.
    int i = ConstData.IndexGLobalInfo;
    return i >= 0 && i < static_cast<int>(gd.size()) ? &gd[static_cast<size_t>(i)] : nullptr;
}

TColor TsSkinTables::GetGlobalColor() const
{
    const TsGeneralData* g = GlobalInfo();
    // ColorToRGB turns the system colour of the fallback, or a system colour named by the skin,
    // into plain RGB.
    return ColorToRGB(g ? g->Color : clBtnFace);
}

TColor TsSkinTables::GetGlobalFontColor() const
{
    const TsGeneralData* g = GlobalInfo();
    // NoColor comes back unconverted when there is no GLOBALINFO entry.
    return g ? ColorToRGB(g->FontColor[1]) : NoColor;
}

TColor TsSkinTables::GetActiveEditColor() const
{
    const TsGeneralData* g = GlobalInfo();
    return ColorToRGB(g ? g->HotColor : clWindow);
}

TColor TsSkinTables::GetActiveEditFontColor() const
{
    int i = GetSkinIndex(s_Edit);
    // Entry 1 is the text colour, here the hot one of the Edit section.
    return i >= 0 ? ColorToRGB(gd[static_cast<size_t>(i)].HotFontColor[1]) : NoColor;
}

TColor TsSkinTables::GetHighLightColor() const
{
    int i = GetSkinIndex(s_MenuItem);
    // Unlike the skin's colour, the fallback clHighlight is returned as a system colour, without
    // ColorToRGB.
    if (i >= 0 && !IsNeutralColor(gd[static_cast<size_t>(i)].HotColor))
        return ColorToRGB(gd[static_cast<size_t>(i)].HotColor);
    return clHighlight;
}

TColor TsSkinTables::GetHighLightFontColor() const
{
    int i = GetSkinIndex(s_MenuItem);
    if (i >= 0) {
        const TsGeneralData& g = gd[static_cast<size_t>(i)];
        TColor c = g.HotFontColor[1];
        // Black text is rejected as well, and the text colour is used only when the hot background
        // is also the skin's own. A skin that leaves the highlight background to the system thus
        // keeps the system's highlight text too.
        if (!IsNeutralColor(c) && c != 0 && !IsNeutralColor(g.HotColor))
            return ColorToRGB(c);
    }
    return clHighlightText;
}

// Both name indexes start with room for every entry, and FNextMask starts at -1, meaning the end
// of a list, for each ma entry.
TsTableIndex::TsTableIndex(const TsSkinTables& Tables)
    : FTables(Tables), FSections(Tables.gd.size()), FFirstMask(Tables.ma.size()), FNextMask(Tables.ma.size(), -1)
{
    const TsGeneralDataArray& gd = Tables.gd;
    // Add keeps the first index of a duplicate name, matching GetSkinIndex's first-match scan.
    for (size_t i = 0; i < gd.size(); ++i)
        FSections.Add(gd[i].ClassName, static_cast<int>(i));
    // Linked from the last entry back, so that each section's list keeps
    // the order of ma.
    const TsMaskArray& ma = Tables.ma;
    // Trace for ma entries 2, 5 and 7 of one section: i=7 is added as the head; at i=5 Add answers
    // 7, so next[5]=7 and the head becomes 5; at i=2, next[2]=5 and the head becomes 2. The list
    // is 2, 5, 7.
    for (size_t i = ma.size(); i-- > 0;) {
        const int first = FFirstMask.Add(ma[i].ClassName, static_cast<int>(i));
        if (first != static_cast<int>(i)) {
            FNextMask[i] = first;
            FFirstMask.Set(ma[i].ClassName, static_cast<int>(i));
        }
    }
}

int TsTableIndex::SkinIndex(std::wstring_view Section) const
{
    return FSections.Find(Section);
}

int TsTableIndex::MaskIndex(std::wstring_view Section, std::wstring_view Key) const
{
    // An empty section answers -1, as the linear GetMaskIndex does.
    if (Section.empty())
        return -1;
    for (int i = FFirstMask.Find(Section); i >= 0; i = FNextMask[static_cast<size_t>(i)])
        if (FTables.ma[static_cast<size_t>(i)].PropertyName == Key)
            return i;
    return -1;
}

// The same search as TsSkinTables::GetMaskIndex, with each step done through the hashes.
int TsTableIndex::MaskIndex(int Index, std::wstring_view Section, std::wstring_view Key) const
{
    return FindInSections(FTables.gd, Index, Section, [this](std::wstring_view p) { return SkinIndex(p); },
                          [this, Key](std::wstring_view s) { return MaskIndex(s, Key); });
}

void TsTableIndex::ChainMasks(int Index, std::wstring_view Section, std::vector<int>& Firsts) const
{
    // The search itself, told that nothing matches, passes every section.
    Firsts.clear();
    // Firsts gets one list head per section, in the order of the chain, with -1 for a section that
    // has no images. The chain stops where the search would stop: at a cycle or a parent missing
    // from gd.
    FindInSections(FTables.gd, Index, Section, [this](std::wstring_view p) { return SkinIndex(p); },
                   [this, &Firsts](std::wstring_view s) {
                       Firsts.push_back(FFirstMask.Find(s));
                       return -1;
                   });
}

// The lists are walked section by section and each in ma order, so the answer is the one
// MaskIndex(Index, Section, Key) gives for the same chain.
int TsTableIndex::MaskIndex(const std::vector<int>& Firsts, std::wstring_view Key) const
{
    for (const int first : Firsts)
        for (int i = first; i >= 0; i = FNextMask[static_cast<size_t>(i)])
            if (FTables.ma[static_cast<size_t>(i)].PropertyName == Key)
                return i;
    return -1;
}

void TsSkinTables::InitConstantIndexes()
{
    TConstantSkinData& c = ConstData;
    const TsTableIndex tables(*this);
    auto idx = [&tables](const wchar_t* section) { return static_cast<int16_t>(tables.SkinIndex(section)); };
    // Keys of one section mostly come one after another: its chain is
    // walked once for them.
    std::vector<int> chain;
    // -2 can never be a real index, not even the -1 of a missing section, so the first call always
    // builds the chain.
    int chainIndex = -2;
    const wchar_t* chainSection = nullptr;
    auto mask = [&](int index, const wchar_t* section, const wchar_t* key) {
        // The section is compared by pointer, so calls that pass the same constant reuse the
        // cached chain.
        if (index != chainIndex || section != chainSection) {
            tables.ChainMasks(index, section, chain);
            chainIndex = index;
            chainSection = section;
        }
        return static_cast<int16_t>(tables.MaskIndex(chain, key));
    };

    // Check boxes, radio buttons and the extended border of GLOBALINFO.
    c.IndexGLobalInfo = idx(s_GlobalInfo);
    // When GLOBALINFO is missing, g is -1, the chain is empty, and every index below becomes -1.
    int g = c.IndexGLobalInfo;
    c.CheckBoxChecked = mask(g, s_GlobalInfo, s_BoxChecked);
    c.CheckBoxUnChecked = mask(g, s_GlobalInfo, s_BoxUnchecked);
    c.CheckBoxGrayed = mask(g, s_GlobalInfo, s_BoxGrayed);
    c.RadioButtonChecked = mask(g, s_GlobalInfo, s_RadioChecked);
    c.RadioButtonUnChecked = mask(g, s_GlobalInfo, s_RadioUnchecked);
    c.RadioButtonGrayed = mask(g, s_GlobalInfo, s_RadioGrayed);
    c.SmallCheckBoxChecked = mask(g, s_GlobalInfo, s_SmallChecked);
    c.SmallCheckBoxUnChecked = mask(g, s_GlobalInfo, s_SmallUnchecked);
    c.SmallCheckBoxGrayed = mask(g, s_GlobalInfo, s_SmallGrayed);
    c.ExBorder = mask(g, s_GlobalInfo, s_ExBorder);

    // Combo button.
    c.ComboBtnIndex = tables.SkinIndex(s_ComboBtn);
    // These lookups use only the section's own images, not its parents'.
    c.ComboBtnBorder = tables.MaskIndex(s_ComboBtn, s_BordersMask);
    // Unlike the mask lambda's pattern lookups below, this one accepts only entries of texture
    // type and searches ma linearly.
    c.ComboBtnBG = GetTextureIndex(c.ComboBtnIndex, s_ComboBtn, s_Pattern);
    c.ComboBtnBGHot = GetTextureIndex(c.ComboBtnIndex, s_ComboBtn, s_HotPattern);
    c.ComboGlyph = tables.MaskIndex(s_ComboBox, s_GlyphMask);

    // Tabs.
    c.IndexTabTop = idx(s_TabTop);
    c.IndexTabBottom = idx(s_TabBottom);
    c.IndexTabLeft = idx(s_TabLeft);
    c.IndexTabRight = idx(s_TabRight);
    c.MaskTabTop = mask(c.IndexTabTop, s_TabTop, s_BordersMask);
    c.MaskTabBottom = mask(c.IndexTabBottom, s_TabBottom, s_BordersMask);
    c.MaskTabLeft = mask(c.IndexTabLeft, s_TabLeft, s_BordersMask);
    c.MaskTabRight = mask(c.IndexTabRight, s_TabRight, s_BordersMask);

    // Scroll buttons and sliders (a missing section has no image at all).
    c.IndexScrollTop = idx(s_ScrollBtnTop);
    c.IndexScrollBottom = idx(s_ScrollBtnBottom);
    c.IndexScrollLeft = idx(s_ScrollBtnLeft);
    c.IndexScrollRight = idx(s_ScrollBtnRight);
    c.IndexSliderVert = idx(s_ScrollSliderV);
    c.IndexSliderHorz = idx(s_ScrollSliderH);
    c.MaskScrollTop = mask(c.IndexScrollTop, s_ScrollBtnTop, s_BordersMask);
    c.MaskArrowTop = mask(c.IndexScrollTop, s_ScrollBtnTop, s_GlyphMask);
    c.MaskScrollBottom = mask(c.IndexScrollBottom, s_ScrollBtnBottom, s_BordersMask);
    c.MaskArrowBottom = mask(c.IndexScrollBottom, s_ScrollBtnBottom, s_GlyphMask);
    c.MaskScrollLeft = mask(c.IndexScrollLeft, s_ScrollBtnLeft, s_BordersMask);
    c.MaskArrowLeft = mask(c.IndexScrollLeft, s_ScrollBtnLeft, s_GlyphMask);
    c.MaskScrollRight = mask(c.IndexScrollRight, s_ScrollBtnRight, s_BordersMask);
    c.MaskArrowRight = mask(c.IndexScrollRight, s_ScrollBtnRight, s_GlyphMask);
    c.MaskSliderVert = mask(c.IndexSliderVert, s_ScrollSliderV, s_BordersMask);
    c.MaskSliderGlyphVert = mask(c.IndexSliderVert, s_ScrollSliderV, s_GlyphMask);
    c.MaskSliderHorz = mask(c.IndexSliderHorz, s_ScrollSliderH, s_BordersMask);
    c.MaskSliderGlyphHorz = mask(c.IndexSliderHorz, s_ScrollSliderH, s_GlyphMask);

    // Their textures.
    c.IndexBGScrollTop = mask(c.IndexScrollTop, s_ScrollBtnTop, s_Pattern);
    c.IndexBGScrollBottom = mask(c.IndexScrollBottom, s_ScrollBtnBottom, s_Pattern);
    c.IndexBGScrollLeft = mask(c.IndexScrollLeft, s_ScrollBtnLeft, s_Pattern);
    c.IndexBGScrollRight = mask(c.IndexScrollRight, s_ScrollBtnRight, s_Pattern);
    c.IndexBGHotScrollTop = mask(c.IndexScrollTop, s_ScrollBtnTop, s_HotPattern);
    c.IndexBGHotScrollBottom = mask(c.IndexScrollBottom, s_ScrollBtnBottom, s_HotPattern);
    c.IndexBGHotScrollLeft = mask(c.IndexScrollLeft, s_ScrollBtnLeft, s_HotPattern);
    c.IndexBGHotScrollRight = mask(c.IndexScrollRight, s_ScrollBtnRight, s_HotPattern);
    c.ScrollSliderBGHorz = mask(c.IndexSliderHorz, s_ScrollSliderH, s_Pattern);
    c.ScrollSliderBGHotHorz = mask(c.IndexSliderHorz, s_ScrollSliderH, s_HotPattern);
    c.ScrollSliderBGVert = mask(c.IndexSliderVert, s_ScrollSliderV, s_Pattern);
    c.ScrollSliderBGHotVert = mask(c.IndexSliderVert, s_ScrollSliderV, s_HotPattern);

    // Scroll-bar tracks.
    struct Bar {
        const wchar_t* Section;
        int16_t *Index, *Mask, *BG, *BGHot;
    } bars[] = {
        {s_ScrollBar1H, &c.IndexScrollBar1H, &c.MaskScrollBar1H, &c.BGScrollBar1H, &c.BGHotScrollBar1H},
        {s_ScrollBar1V, &c.IndexScrollBar1V, &c.MaskScrollBar1V, &c.BGScrollBar1V, &c.BGHotScrollBar1V},
        {s_ScrollBar2H, &c.IndexScrollBar2H, &c.MaskScrollBar2H, &c.BGScrollBar2H, &c.BGHotScrollBar2H},
        {s_ScrollBar2V, &c.IndexScrollBar2V, &c.MaskScrollBar2V, &c.BGScrollBar2V, &c.BGHotScrollBar2V},
    };
    // Each row writes through its pointers into ConstData, so the four bars are filled like the
    // sections above.
    for (Bar& b : bars) {
        *b.Index = idx(b.Section);
        *b.Mask = mask(*b.Index, b.Section, s_BordersMask);
        *b.BG = mask(*b.Index, b.Section, s_Pattern);
        *b.BGHot = mask(*b.Index, b.Section, s_HotPattern);
    }

    CheckShadows();
}
