// The loader's sections: the global values of "GLOBALINFO", one gd entry per
// section of the description (or of an internal skin, or of the common
// sections), the mask indexes of every section and the recolouring.
#include <algorithm>
#include <bit>
#include <deque>
#include <list>
#include <iterator>
#include <memory_resource>
#include <string_view>
#include <memory>
#include <unordered_map>
#include <vector>

#include "classlib/graphics/Graphics.h"
#include "classlib/rtl/IniFiles.h"
#include "classlib/rtl/Lists.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sNameIndex.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sSkinManager_Colors.h"
#include "skin/core/sSkinManager_Description.h"
#include "skin/core/sSkinManager_ImageValue.h"
#include "skin/core/sSkinManager_Load.h"
#include "skin/core/sSkinManager_Stored.h"
#include "skin/paint/sGradient.h"

namespace {

// "TRUE" in any case.  Only t, r, u and e upper-case to those letters, so
// the system's (slow) upper-casing is not needed to tell.
bool IsTrue(std::wstring_view S)
{
    return SameText(S, L"TRUE");
}

// A gradient text other than one blank becomes its pieces.
void SetGradient(UnicodeString& Text, TsGradArray& Array, std::wstring_view Value)
{
    Text.assign(Value);
    Array.clear();
    if (Value != L" ")
        PrepareGradArray(Text, Array);
}

// One key of a section: how it is read, its default, where it goes.  Set
// takes the value read (the integer, or the text for text keys); Copy takes
// the parent entry's value (common sections inherit from loaded entries).
struct TsSectionKey {
    const wchar_t* Key;
    bool Text;
    int IntDefault;
    std::wstring_view TextDefault; // a view: its length is known without measuring
    void (*Set)(TsGeneralData& g, int i, std::wstring_view s);
    void (*Copy)(TsGeneralData& g, const TsGeneralData& parent);
};

#define KV_INT_KEY(key, def, field) \
    {key, false, def, L"", [](TsGeneralData& g, int i, std::wstring_view) { g.field = i; }, \
     [](TsGeneralData& g, const TsGeneralData& p) { g.field = p.field; }}
#define KV_RGB_KEY(key, def, field) \
    {key, false, def, L"", [](TsGeneralData& g, int i, std::wstring_view) { g.field = ColorToRGB(i); }, \
     [](TsGeneralData& g, const TsGeneralData& p) { g.field = p.field; }}
#define KV_BYTE_KEY(key, def, field) \
    {key, false, def, L"", [](TsGeneralData& g, int i, std::wstring_view) { g.field = ClampTo<uint8_t>(i); }, \
     [](TsGeneralData& g, const TsGeneralData& p) { g.field = p.field; }}
#define KV_BOUND_KEY(key, def, field, low, high) \
    {key, false, def, L"", [](TsGeneralData& g, int i, std::wstring_view) { g.field = BoundTo(i, low, high); }, \
     [](TsGeneralData& g, const TsGeneralData& p) { g.field = p.field; }}
#define KV_BOOL_KEY(key, def, field) \
    {key, true, 0, def, [](TsGeneralData& g, int, std::wstring_view s) { g.field = IsTrue(s); }, \
     [](TsGeneralData& g, const TsGeneralData& p) { g.field = p.field; }}
#define KV_FONT_KEY(key, def, field, n) \
    {key, false, def, L"", [](TsGeneralData& g, int i, std::wstring_view) { g.field[n] = i; }, \
     [](TsGeneralData& g, const TsGeneralData& p) { g.field[n] = p.field[n]; }}
#define KV_GRAD_KEY(key, def, text, array) \
    {key, true, 0, def, [](TsGeneralData& g, int, std::wstring_view s) { SetGradient(g.text, g.array, s); }, \
     [](TsGeneralData& g, const TsGeneralData& p) { g.text = p.text; g.array = p.array; }}

const TsSectionKey SectionKeys[] = {
    KV_RGB_KEY(s_Color, 0xFFFFFF, Color),
    KV_BOOL_KEY(s_ReservedBoolean, L"FALSE", ReservedBoolean),
    KV_BOOL_KEY(s_GiveOwnFont, L"FALSE", GiveOwnFont),
    KV_INT_KEY(s_Glow, 0, GlowCount),
    KV_BOUND_KEY(s_GlowMargin, 0, GlowMargin, 0, kvMaxSkinGlow),
    KV_FONT_KEY(s_FontColor, 0, FontColor, 1),
    KV_FONT_KEY(s_TcLeft, -1, FontColor, 2),
    KV_FONT_KEY(s_TcTop, -1, FontColor, 3),
    KV_FONT_KEY(s_TcRight, -1, FontColor, 4),
    KV_FONT_KEY(s_TcBottom, -1, FontColor, 5),
    KV_FONT_KEY(s_HotFontColor, 0, HotFontColor, 1),
    KV_FONT_KEY(s_HotTcLeft, -1, HotFontColor, 2),
    KV_FONT_KEY(s_HotTcTop, -1, HotFontColor, 3),
    KV_FONT_KEY(s_HotTcRight, -1, HotFontColor, 4),
    KV_FONT_KEY(s_HotTcBottom, -1, HotFontColor, 5),
    KV_BOUND_KEY(s_Transparency, 0, Transparency, 0, kvMaxPercent),
    KV_BOUND_KEY(s_GradientPercent, 0, GradientPercent, 0, kvMaxPercent),
    KV_BOUND_KEY(s_ImagePercent, 0, ImagePercent, 0, kvMaxPercent),
    KV_GRAD_KEY(s_GradientData, L" ", GradientData, GradientArray),
    KV_BOOL_KEY(s_ShowFocus, L"FALSE", ShowFocus),
    KV_BOOL_KEY(s_FadingEnabled, L"FALSE", FadingEnabled),
    KV_BOUND_KEY(s_FadingIterations, 5, FadingIterations, 0, kvMaxFadeIterations),
    KV_INT_KEY(s_HotColor, 0xFFFFFF, HotColor),
    KV_BOUND_KEY(s_HotTransparency, 0, HotTransparency, 0, kvMaxPercent),
    KV_BOUND_KEY(s_HotGradientPercent, 0, HotGradientPercent, 0, kvMaxPercent),
    KV_GRAD_KEY(s_HotGradientData, L"", HotGradientData, HotGradientArray),
    KV_BOUND_KEY(s_HotImagePercent, 0, HotImagePercent, 0, kvMaxPercent),
    KV_RGB_KEY(s_Hgcol, 0xFFFFFF, HotGlowColor),
    KV_BOUND_KEY(s_Hgsize, 0, HotGlowSize, 0, kvMaxSkinGlow),
    KV_RGB_KEY(s_Gcol, 0xFFFFFF, GlowColor),
    KV_BOUND_KEY(s_Gsize, 0, GlowSize, 0, kvMaxSkinGlow),
};

#undef KV_INT_KEY
#undef KV_RGB_KEY
#undef KV_BYTE_KEY
#undef KV_BOUND_KEY
#undef KV_BOOL_KEY
#undef KV_FONT_KEY
#undef KV_GRAD_KEY

void SetDefault(TsGeneralData& g, const TsSectionKey& k)
{
    k.Set(g, k.IntDefault, k.TextDefault);
}

// The section of the global values, made once rather than on every read.
const UnicodeString& GlobalSection()
{
    static const UnicodeString name = s_GlobalInfo;
    return name;
}

// A key of GLOBALINFO as ReadString gives it; a description in memory is
// read in place, without the copies of the names and the value.
class TsGlobalValues {
public:
    explicit TsGlobalValues(TCustomIniFile* Ini) : FIni(Ini), FMem(dynamic_cast<TMemIniFile*>(Ini)) {}
    // The value, or Default when there is none; Buffer holds it when it
    // is not read in place.
    std::wstring_view Read(const wchar_t* Key, std::wstring_view Default, UnicodeString& Buffer) const
    {
        std::wstring_view v;
        if (FMem)
            return FMem->FindValue(GlobalSection(), Key, v) ? v : Default;
        Buffer = FIni->ReadString(GlobalSection(), Key, UnicodeString(Default));
        return Buffer;
    }

private:
    TCustomIniFile* FIni;
    TMemIniFile* FMem;
};

// A decimal-text key: unreadable text raises, as a damaged skin should.
int16_t TextNumber(const TsGlobalValues& Ini, const wchar_t* Key, const wchar_t* Default)
{
    UnicodeString buffer;
    const std::wstring_view v = Ini.Read(Key, Default, buffer);
    int value;
    if (TryTextToInt(v, value))
        return ClampTo<int16_t>(value);
    try {
        return ClampTo<int16_t>(StrToInt(UnicodeString(v)));
    } catch (const EConvertError& e) {
        throw EConvertError(UnicodeString(L"Skin section GLOBALINFO, key ") + Key + L": " + QuotedValue(e.Message()));
    }
}

// An integer key: Default when it is missing or no number (ReadInteger).
int IntValue(const TsGlobalValues& Ini, const wchar_t* Key, int Default)
{
    UnicodeString buffer;
    int value;
    return TryTextToInt(Ini.Read(Key, std::wstring_view(), buffer), value) ? value : Default;
}

int16_t IntNumber(const TsGlobalValues& Ini, const wchar_t* Key, int Default)
{
    return ClampTo<int16_t>(IntValue(Ini, Key, Default));
}

// A size within [-Bound, Bound] (Low: the smallest instead).
int16_t SizeNumber(int Value, int Bound, int Low = 0)
{
    return int16_t(BoundTo(Value, Low, Bound));
}

// "main left top right bottom"; any other text gives 0 and four times -1.
void ParseFontColors(const UnicodeString& Text, TsFontColors& Colors)
{
    const TsCharSet blank{L' '};
    int values[5];
    bool ok = WordCount(Text, blank) == 5;
    for (int i = 0; ok && i < 5; ++i)
        ok = TryStrToInt(ExtractWord(i + 1, Text, blank), values[i]);
    for (int i = 0; i < 5; ++i)
        Colors[i + 1] = ok ? values[i] : (i == 0 ? 0 : -1);
}

} // namespace

void TsSkinLoader::LoadAllGeneralData()
{
    if (FSource.SkinFile) {
        ReadGlobals();
        FTarget.CheckVersion(FSkin.SkinData->Version);
        AddDescriptionSections();
    } else if (FSource.Stored) {
        ReadStoredGlobals();
        FTarget.CheckVersion(FSkin.SkinData->Version);
        AddStoredSections();
    } else {
        return;
    }
    AddCommonSections();
    InitMaskIndexes();
    ChangeSkinHue(&FSkin, FSettings.HueOffset);
    ChangeSkinSaturation(&FSkin, FSettings.Saturation);
}

void TsSkinLoader::ReadGlobals()
{
    const TsGlobalValues ini(FSource.SkinFile);
    TsSkinData& d = *FSkin.SkinData;
    UnicodeString buffer;
    // The version is read with a point whatever the locale: float parsing
    // takes only the decimal separator from the settings, so a plain one
    // serves (a copy of the process-wide settings copies every month name).
    TFormatSettings point;
    point.DecimalSeparator = L'.';
    Extended version = 0;
    d.Version = TryStrToFloat(UnicodeString(ini.Read(s_Version, L"0", buffer)), version, point) ? double(version) : 0;
    d.Author = ini.Read(s_Author, std::wstring_view(), buffer);
    d.Description = ini.Read(s_Description, std::wstring_view(), buffer);
    d.ExBorderWidth = SizeNumber(IntNumber(ini, s_BorderWidth, 4), kvMaxSkinBorder);
    d.ExTitleHeight = SizeNumber(IntNumber(ini, s_TitleHeight, 30), kvMaxSkinTitle);
    d.ExMaxHeight = SizeNumber(IntNumber(ini, s_MaxHeight, 0), kvMaxSkinTitle);
    if (d.ExMaxHeight == 0)
        d.ExMaxHeight = d.ExTitleHeight;
    d.ExContentOffs = SizeNumber(IntNumber(ini, s_FormOffset, 8), kvMaxSkinBorder, -kvMaxSkinBorder);
    d.ExCenterOffs = SizeNumber(IntNumber(ini, s_CenterOffset, 0), kvMaxSkinTitle, -kvMaxSkinTitle);
    d.ExDrawMode = IntNumber(ini, s_BorderMode, 0);
    d.Shadow1Color = IntValue(ini, s_Shadow1Color, 0);
    d.Shadow1Offset = SizeNumber(TextNumber(ini, s_Shadow1Offset, L"0"), kvMaxSkinGlow, -kvMaxSkinGlow);
    d.Shadow1Blur = SizeNumber(TextNumber(ini, s_Shadow1Blur, L"-1"), kvMaxSkinGlow, -1);
    d.Shadow1Transparency = TextNumber(ini, s_Shadow1Transparency, L"0");
    d.BISpacing = SizeNumber(IntNumber(ini, s_BiSpace, 0), kvMaxSkinBorder, -kvMaxSkinBorder);
    d.BIVAlign = SizeNumber(IntNumber(ini, s_BiValign, 0), kvMaxSkinBorder, -kvMaxSkinBorder);
    d.BIRightMargin = SizeNumber(IntNumber(ini, s_BiRight, 0), kvMaxSkinBorder, -kvMaxSkinBorder);
    d.BILeftMargin = SizeNumber(IntNumber(ini, s_BiLeft, 0), kvMaxSkinBorder, -kvMaxSkinBorder);
    d.BorderColor = IntValue(ini, s_BorderColor, 0);
    d.BIKeepHUE = IntNumber(ini, s_BiKeepHue, 0);
    d.BICloseGlow = TextNumber(ini, s_BiconCloseGlow, L"0");
    d.BICloseGlowMargin = SizeNumber(TextNumber(ini, s_BiconCloseGlowMargin, L"0"), kvMaxSkinGlow);
    d.BIMaxGlow = TextNumber(ini, s_BiconMaxGlow, L"0");
    d.BIMaxGlowMargin = SizeNumber(TextNumber(ini, s_BiconMaxGlowMargin, L"0"), kvMaxSkinGlow);
    d.BIMinGlow = TextNumber(ini, s_BiconMinGlow, L"0");
    d.BIMinGlowMargin = SizeNumber(TextNumber(ini, s_BiconMinGlowMargin, L"0"), kvMaxSkinGlow);
}

void TsSkinLoader::ReadStoredGlobals()
{
    const TsStoredSkin& s = *FSource.Stored;
    TsSkinData& d = *FSkin.SkinData;
    d.Version = s.FVersion;
    d.Author = s.FAuthor;
    d.Description = s.FDescription;
    d.Shadow1Color = s.FShadow1Color;
    d.Shadow1Offset = SizeNumber(s.FShadow1Offset, kvMaxSkinGlow, -kvMaxSkinGlow);
    d.Shadow1Blur = SizeNumber(s.FShadow1Blur, kvMaxSkinGlow, -1);
    d.Shadow1Transparency = ClampTo<int16_t>(s.FShadow1Transparency);
    d.BorderColor = s.FBorderColor;
}

namespace {

// The description's sections with the values of SectionKeys and PARENTCLASS
// held by the key's position: every section reads every key up its parent
// chain, and by name each read would cost a search per step.  The values
// stay in the entries they are read from.
class TsSectionSlots {
public:
    static constexpr size_t ParentSlot = std::size(SectionKeys);
    struct TSection {
        const std::wstring_view* Values[ParentSlot + 1] = {};
        const TSection* Parent = nullptr;
        uint64_t Given = 0; // a bit for each slot of Values that is set
    };
    static_assert(ParentSlot < 64);
    // The slots given by S or a section up its chain.
    uint64_t GivenInChain(const TSection* S) const
    {
        uint64_t given = 0;
        for (size_t steps = 0; S && steps <= FSections.size(); S = S->Parent, ++steps)
            given |= S->Given;
        return given;
    }

    explicit TsSectionSlots(const TsDescriptionEntries& Entries);
    // The section of that name (in any case); nullptr when it has no keys.
    const TSection* Find(std::wstring_view Section) const;
    // The first value of Slot from s up its chain that Accept takes; nullptr
    // when none.  A cycle of parents ends by the step count, as a chain
    // without one cannot have more steps than there are sections.
    template <class Accept>
    const std::wstring_view* Lookup(const TSection* s, size_t Slot, Accept accept) const
    {
        for (size_t steps = 0; s && steps <= FSections.size(); s = s->Parent, ++steps)
            if (const std::wstring_view* v = s->Values[Slot]; v && accept(*v))
                return v;
        return nullptr;
    }

private:
    // The names are views of the description's text, or of FUpper for
    // those with small letters.
    std::list<UnicodeString> FUpper;
    // Upper-cased section name -> its values in FSections; sections of
    // equal names are one, the first value of a key counting, as in
    // TsSkinDescription.  FSections never grows past the room made for it,
    // so the parents' addresses hold.
    TsNameIndex FIndex;
    std::vector<TSection> FSections;
};

// A view of S upper-cased (a-z): S itself when it has no small letters
// (names mostly have none), else Buffer.
std::wstring_view UpperView(std::wstring_view S, UnicodeString& Buffer)
{
    if (std::none_of(S.begin(), S.end(), [](wchar_t c) { return c >= L'a' && c <= L'z'; }))
        return S;
    Buffer = UpperCase(UnicodeString(S));
    return Buffer;
}

// Upper-cased key name -> its slot, made once.
const TsNameIndex& SlotOfKey()
{
    static const std::deque<UnicodeString> names = [] {
        std::deque<UnicodeString> n;
        for (const TsSectionKey& k : SectionKeys)
            n.push_back(UpperCase(k.Key));
        n.push_back(UpperCase(s_ParentClass));
        return n;
    }();
    static const TsNameIndex slots = [] {
        TsNameIndex m(names.size());
        for (size_t n = 0; n < names.size(); ++n)
            m.Add(names[n], static_cast<int>(n));
        return m;
    }();
    return slots;
}

TsSectionSlots::TsSectionSlots(const TsDescriptionEntries& Entries)
{
    const TsNameIndex& slots = SlotOfKey();
    // Entries come section by section: a section is looked up once per run
    // of its keys, and there are no more sections than runs.
    size_t runs = 0;
    std::wstring_view lastSection;
    for (const TsDescriptionEntry& e : Entries)
        if (runs == 0 || e.Section != lastSection)
            ++runs, lastSection = e.Section;
    FSections.reserve(runs);
    FIndex = TsNameIndex(runs);
    TSection* section = nullptr;
    UnicodeString buffer;
    for (const TsDescriptionEntry& e : Entries) {
        if (!section || e.Section != lastSection) {
            std::wstring_view name = UpperView(e.Section, buffer);
            int at = FIndex.Find(name);
            if (at < 0) {
                if (name.data() == buffer.data())
                    name = FUpper.emplace_back(buffer);
                at = FIndex.Add(name, static_cast<int>(FSections.size()));
                FSections.emplace_back();
            }
            section = &FSections[static_cast<size_t>(at)];
            lastSection = e.Section;
        }
        if (!e.HasValue)
            continue;
        const int slot = slots.Find(UpperView(e.Key, buffer));
        if (slot >= 0 && !section->Values[slot]) {
            section->Values[slot] = &e.Value;
            section->Given |= uint64_t(1) << slot;
        }
    }
    for (TSection& s : FSections) {
        const std::wstring_view* parent = s.Values[ParentSlot];
        if (parent && !parent->empty() && *parent != std::wstring_view(L"?", 1))
            s.Parent = Find(*parent);
    }
}

const TsSectionSlots::TSection* TsSectionSlots::Find(std::wstring_view Section) const
{
    UnicodeString buffer;
    const int at = FIndex.Find(UpperView(Section, buffer));
    return at < 0 ? nullptr : &FSections[static_cast<size_t>(at)];
}

// An entry with every key at its default, made once: a section starts from
// it and reads only the keys its chain gives.
const TsGeneralData& DefaultSection()
{
    static const TsGeneralData defaults = [] {
        TsGeneralData g;
        for (const TsSectionKey& k : SectionKeys)
            SetDefault(g, k);
        return g;
    }();
    return defaults;
}

// One gd entry of Section, its keys read up its parent chain.
void AddDescriptionSection(TsGeneralDataArray& Gd, const TsSectionSlots& Slots, std::wstring_view Section)
{
    const TsSectionSlots::TSection* own = Slots.Find(Section);
    // Filled where it stays: no entry moved into the table afterwards.
    TsGeneralData& g = Gd.emplace_back(DefaultSection());
    g.ClassName.assign(Section);
    if (own && own->Values[TsSectionSlots::ParentSlot])
        g.ParentClass.assign(*own->Values[TsSectionSlots::ParentSlot]);
    // A key that no section of the chain gives keeps its default.
    const uint64_t keys = (uint64_t(1) << std::size(SectionKeys)) - 1;
    for (uint64_t given = Slots.GivenInChain(own) & keys; given != 0; given &= given - 1) {
        const size_t n = size_t(std::countr_zero(given));
        const TsSectionKey& k = SectionKeys[n];
        try {
            if (k.Text) {
                const std::wstring_view* v =
                    Slots.Lookup(own, n, [](std::wstring_view t) { return t != std::wstring_view(L"?", 1); });
                if (v)
                    k.Set(g, 0, *v);
                else
                    k.Set(g, 0, k.TextDefault);
            } else {
                // -1 (written, or text that is no number) counts as missing.
                int value = k.IntDefault;
                Slots.Lookup(own, n, [&value](std::wstring_view t) {
                    const int v = DescriptionInteger(t);
                    if (v != -1)
                        value = v;
                    return v != -1;
                });
                k.Set(g, value, std::wstring_view());
            }
        } catch (const EConvertError& e) {
            Gd.pop_back(); // a section that cannot be read makes no entry
            throw EConvertError(L"Skin section " + QuotedValue(UnicodeString(Section)) + L", key " + k.Key + L": " +
                                QuotedValue(e.Message()));
        }
    }
}

} // namespace

void TsSkinLoader::AddDescriptionSections()
{
    const TsSectionSlots slots(Entries());
    FSkin.gd.clear();
    // A description in memory is walked in place, without a list of its
    // section names.
    if (auto* mem = dynamic_cast<TMemIniFile*>(FSource.SkinFile)) {
        size_t count = 0;
        mem->ForEachSection([&count](std::wstring_view, const auto&) { ++count; });
        FSkin.gd.reserve(count);
        mem->ForEachSection([&](std::wstring_view Section, const auto&) {
            AddDescriptionSection(FSkin.gd, slots, Section);
        });
        return;
    }
    std::unique_ptr<TStringList> sections(new TStringList);
    FSource.SkinFile->ReadSections(sections.get());
    FSkin.gd.reserve(static_cast<size_t>(sections->Count()));
    for (int i = 0; i < sections->Count(); ++i)
        AddDescriptionSection(FSkin.gd, slots, sections->Strings(i));
}

void TsSkinLoader::AddStoredSections()
{
    TsSkinGenerals* sections = FSource.Stored->GeneralData();
    for (int i = 0; i < sections->Count(); ++i) {
        const TsSkinGeneral& s = *sections->GetItem(i);
        TsGeneralData g;
        g.ClassName = s.FSectionName;
        g.ParentClass = s.FParentClass;
        g.Color = s.FColor;
        g.ReservedBoolean = s.FReservedBoolean;
        g.GiveOwnFont = s.FGiveOwnFont;
        g.GlowCount = s.FGlowCount;
        g.GlowMargin = BoundTo(s.FGlowMargin, 0, kvMaxSkinGlow);
        ParseFontColors(s.FFontColor, g.FontColor);
        ParseFontColors(s.FHotFontColor, g.HotFontColor);
        g.Transparency = BoundTo(s.FTransparency, 0, kvMaxPercent);
        g.GradientPercent = BoundTo(s.FGradientPercent, 0, kvMaxPercent);
        g.ImagePercent = BoundTo(s.FImagePercent, 0, kvMaxPercent);
        g.GradientData = s.FGradientData;
        PrepareGradArray(g.GradientData, g.GradientArray);
        g.ShowFocus = s.FShowFocus;
        g.FadingEnabled = s.FFadingEnabled;
        g.FadingIterations = BoundTo(s.FFadingIterations, 0, kvMaxFadeIterations);
        g.HotColor = s.FHotColor;
        g.HotTransparency = BoundTo(s.FHotTransparency, 0, kvMaxPercent);
        g.HotGradientPercent = BoundTo(s.FHotGradientPercent, 0, kvMaxPercent);
        g.HotGradientData = s.FHotGradientData;
        PrepareGradArray(g.HotGradientData, g.HotGradientArray);
        g.HotImagePercent = BoundTo(s.FHotImagePercent, 0, kvMaxPercent);
        g.HotGlowColor = s.FHotGlowColor;
        g.GlowColor = s.FGlowColor;
        g.HotGlowSize = static_cast<uint8_t>(BoundTo(s.FHotGlowSize, 0, kvMaxSkinGlow));
        g.GlowSize = static_cast<uint8_t>(BoundTo(s.FGlowSize, 0, kvMaxSkinGlow));
        FSkin.gd.push_back(std::move(g));
    }
}

void TsSkinLoader::AddCommonSections()
{
    TStrings* lines = FSettings.CommonSections;
    if (!lines || lines->Count() == 0)
        return;
    std::unique_ptr<TStringList> sections(new TStringList(true));
    GetIniSections(lines, sections.get());
    // The sections by name as written and upper-cased, the first of each,
    // kept up as common sections join: a skin may have thousands.
    std::deque<UnicodeString> names;
    const size_t room = FSkin.gd.size() + size_t(sections->Count());
    TsNameIndex exact(room), upper(room);
    const auto index = [&](size_t At) {
        exact.Add(names.emplace_back(FSkin.gd[At].ClassName), static_cast<int>(At));
        upper.Add(names.emplace_back(AnsiUpperCase(FSkin.gd[At].ClassName)), static_cast<int>(At));
    };
    for (size_t i = 0; i < FSkin.gd.size(); ++i)
        index(i);
    for (int i = 0; i < sections->Count(); ++i) {
        const UnicodeString section = sections->Strings(i);
        if (exact.Find(section) >= 0)
            continue;   // the skin's own section stays as it is
        TsGeneralData g;
        g.ClassName = section;
        g.ParentClass = AnsiUpperCase(ReadIniString(lines, sections.get(), section, s_ParentClass, L"-1"));
        const int parentAt = upper.Find(g.ParentClass);
        const TsGeneralData* parent = parentAt < 0 ? nullptr : &FSkin.gd[static_cast<size_t>(parentAt)];
        for (const TsSectionKey& k : SectionKeys) {
            bool present;
            if (k.Text) {
                const UnicodeString v = ReadIniString(lines, sections.get(), section, k.Key, L"?");
                present = v != L"?";
                if (present)
                    k.Set(g, 0, v);
            } else {
                const int v = ReadIniInteger(lines, sections.get(), section, k.Key, -1);
                present = v != -1;
                if (present)
                    k.Set(g, v, std::wstring_view());
            }
            if (!present) {
                if (parent)
                    k.Copy(g, *parent);
                else
                    SetDefault(g, k);
            }
        }
        FSkin.gd.push_back(std::move(g));
        index(FSkin.gd.size() - 1);
    }
}

void TsSkinLoader::InitMaskIndexes()
{
    const TsTableIndex tables(FSkin);
    // The five keys of a section are looked up over one walk of its chain.
    static const std::wstring_view global = s_GlobalInfo, borders = s_BordersMask, topLeft = s_ImgTopLeft,
                                    topRight = s_ImgTopRight, bottomLeft = s_ImgBtmLeft, bottomRight = s_ImgBtmRight;
    std::vector<int> chain;
    for (size_t i = 0; i < FSkin.gd.size(); ++i) {
        TsGeneralData& g = FSkin.gd[i];
        if (g.ClassName == global)
            continue;
        tables.ChainMasks(static_cast<int>(i), g.ClassName, chain);
        g.BorderIndex = tables.MaskIndex(chain, borders);
        g.ImgTL = tables.MaskIndex(chain, topLeft);
        g.ImgTR = tables.MaskIndex(chain, topRight);
        g.ImgBL = tables.MaskIndex(chain, bottomLeft);
        g.ImgBR = tables.MaskIndex(chain, bottomRight);
    }
}
