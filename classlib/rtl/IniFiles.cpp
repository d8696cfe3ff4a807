#include "classlib/rtl/IniFiles.h"

#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/Lists.h"
#include "classlib/rtl/SysUtils.h"

// ---------------------------------------------------------------------------
// TCustomIniFile

int TCustomIniFile::ReadInteger(const UnicodeString& Section, const UnicodeString& Ident, int Default)
{
    // The integer parser takes "0x" as it takes "$".
    return StrToIntDef(ReadString(Section, Ident, UnicodeString()), Default);
}

void TCustomIniFile::WriteInteger(const UnicodeString& Section, const UnicodeString& Ident, int Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const UnicodeString& Section, const UnicodeString& Ident, bool Default)
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const UnicodeString& Section, const UnicodeString& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? L"1" : L"0");
}

void TCustomIniFile::FillStrings(TStrings* Strings, const std::vector<UnicodeString>& Lines)
{
    Strings->BeginUpdate();
    try {
        Strings->Clear();
        for (const UnicodeString& line : Lines)
            Strings->Add(line);
    } catch (...) {
        Strings->EndUpdate();
        throw;
    }
    Strings->EndUpdate();
}

bool TCustomIniFile::SectionExists(const UnicodeString& Section)
{
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const UnicodeString& Section, const UnicodeString& Ident)
{
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.IndexOf(Ident) >= 0;
}

// ---------------------------------------------------------------------------
// TMemIniFile

TMemIniFile::TMemIniFile(const UnicodeString& FileName) : TCustomIniFile(FileName)
{
    LoadValues();
}

TMemIniFile::~TMemIniFile() = default;

namespace {

// "key=value" as SetStrings keeps it: no blanks around the key or the value.
bool IsTrimmedPair(std::wstring_view S, size_t Eq)
{
    return (Eq == 0 || S[Eq - 1] > L' ') && (Eq + 1 == S.size() || S[Eq + 1] > L' ');
}

} // namespace

// The first CR or LF from From on (the text's size when there is none),
// eight characters a step where they are 16 bits wide.
static size_t LineEnd(std::wstring_view Text, size_t From)
{
    const wchar_t* p = Text.data();
    const size_t n = Text.size();
    size_t i = From;
#if defined(__SSE2__)
    if constexpr (sizeof(wchar_t) == 2) {
        const __m128i cr = _mm_set1_epi16(L'\r'), lf = _mm_set1_epi16(L'\n');
        for (; i + 8 <= n; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            if (const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf))))
                return i + size_t(__builtin_ctz(unsigned(m)) >> 1);
        }
    }
#endif
    while (i < n && p[i] != L'\r' && p[i] != L'\n')
        ++i;
    return i;
}

bool TMemIniFile::Same(std::wstring_view a, std::wstring_view b) const
{
    return FCaseSensitive ? a == b : SameText(a, b);
}

TMemIniFile::Section* TMemIniFile::FindSection(std::wstring_view Name)
{
    return const_cast<Section*>(std::as_const(*this).FindSection(Name));
}

const TMemIniFile::Section* TMemIniFile::FindSection(std::wstring_view Name) const
{
    const int at = FSectionIndex.Find(Name, [&](int i) { return Same(FSections[size_t(i)].Name, Name); });
    return at < 0 ? nullptr : &FSections[size_t(at)];
}

TMemIniFile::Section& TMemIniFile::NewSection(std::wstring_view Name)
{
    FSectionIndex.Add(Name, int(FSections.size()));
    return FSections.emplace_back(Section{Name, std::pmr::vector<std::wstring_view>(&FPool), nullptr});
}

bool TMemIniFile::FindValue(std::wstring_view SectionName, std::wstring_view Ident, std::wstring_view& Value) const
{
    const Section* s = FindSection(SectionName);
    const int i = s ? FindKey(*s, Ident) : -1;
    if (i < 0)
        return false;
    const std::wstring_view line = s->Lines[static_cast<size_t>(i)];
    Value = line.substr(line.find(L'=') + 1);
    return true;
}

namespace {

// Sections of more lines than this get an index of their keys.
constexpr size_t IndexedLines = 16;

// The key of a "key=value" line, the text before its first "=".
bool KeyOf(std::wstring_view Line, std::wstring_view& Key)
{
    const size_t eq = Line.find(L'=');
    if (eq == std::wstring_view::npos)
        return false;
    Key = Line.substr(0, eq);
    return true;
}

} // namespace

int TMemIniFile::FindKey(const Section& Sec, std::wstring_view Ident) const
{
    // The key of a line is the text before its first "=": compared in
    // place, a copy of every key would cost more than the search.
    const auto matches = [&](size_t i) {
        const std::wstring_view line = Sec.Lines[i];
        return line.size() > Ident.size() && line[Ident.size()] == L'=' && line.find(L'=') == Ident.size() &&
               Same(line.substr(0, Ident.size()), Ident);
    };
    if (Sec.Lines.size() > IndexedLines) {
        if (!Sec.Keys) {
            Sec.Keys = std::make_unique<TTextIndex>();
            std::wstring_view key;
            for (size_t i = 0; i < Sec.Lines.size(); ++i)
                if (KeyOf(Sec.Lines[i], key))
                    Sec.Keys->Add(key, int(i));
        }
        return Sec.Keys->Find(Ident, [&](int i) { return matches(size_t(i)); });
    }
    for (size_t i = 0; i < Sec.Lines.size(); ++i)
        if (matches(i))
            return static_cast<int>(i);
    return -1;
}

void TMemIniFile::AddTo(Section& Sec, std::wstring_view Line)
{
    Sec.Lines.push_back(Line);
    std::wstring_view key;
    if (Sec.Keys && KeyOf(Line, key))
        Sec.Keys->Add(key, int(Sec.Lines.size() - 1));
}

void TMemIniFile::LoadValues()
{
    if (!FileName().empty() && FileExists(FileName())) {
        TStringList list;
        list.LoadFromFile(FileName());
        SetStrings(&list);
    } else {
        Clear();
    }
}

void TMemIniFile::Clear()
{
    FSections.clear();
    FSectionIndex.Clear();
    FText.clear();
    FPool.release();
}

std::wstring_view TMemIniFile::Keep(UnicodeString Line)
{
    return FText.emplace_back(std::move(Line));
}

void TMemIniFile::SetStrings(TStrings* List)
{
    Clear();
    Section* current = nullptr;
    for (int i = 0; i < List->Count(); ++i)
        AddLine(Keep(List->Strings(i)), current);
}

void TMemIniFile::SetText(const UnicodeString& Text)
{
    SetText(UnicodeString(Text));
}

void TMemIniFile::SetText(UnicodeString&& Text)
{
    // Lines end at CR, LF or CR LF, as a string list splits them.  The
    // lines stay views of one copy of the text.
    Clear();
    const std::wstring_view text = Keep(std::move(Text));
    Section* current = nullptr;
    const size_t n = text.size();
    FSections.reserve(16);
    size_t i = 0;
    while (i < n) {
        const size_t start = i;
        i = LineEnd(text, i);
        AddLine(text.substr(start, i - start), current);
        if (i < n && text[i] == L'\r')
            ++i;
        if (i < n && text[i] == L'\n')
            ++i;
    }
}

void TMemIniFile::AddLine(std::wstring_view s, Section*& Current)
{
    // Blanks and control characters at the ends go, as Trim drops them:
    // the view shrinks, nothing is copied.
    while (!s.empty() && s.front() <= L' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() <= L' ')
        s.remove_suffix(1);
    if (s.empty() || s[0] == L';')
        return;
    if (s[0] == L'[' && s.back() == L']') {
        // The name between the brackets, without blanks at its ends, taken
        // in one copy.
        size_t from = 1, to = s.size() - 1;
        while (from < to && s[from] <= L' ')
            ++from;
        while (to > from && s[to - 1] <= L' ')
            --to;
        // The line is a view of FText: so is the name.
        const std::wstring_view name = s.substr(from, to - from);
        // A repeated section continues the first one, so that none of
        // its keys becomes unreachable.
        Current = FindSection(name);
        if (!Current) {
            Current = &NewSection(name);
            // Room for a usual section's lines at once.
            Current->Lines.reserve(8);
        }
        return;
    }
    if (!Current)
        return;
    size_t eq = s.find(L'=');
    if (eq != std::wstring_view::npos && !IsTrimmedPair(s, eq))
        AddTo(*Current, Keep(Trim(UnicodeString(s.substr(0, eq))) + L"=" + Trim(UnicodeString(s.substr(eq + 1)))));
    else
        AddTo(*Current, s);
}

void TMemIniFile::GetStrings(TStrings* List)
{
    std::vector<UnicodeString> text;
    for (const Section& s : FSections) {
        text.push_back(L"[" + UnicodeString(s.Name) + L"]");
        for (std::wstring_view line : s.Lines)
            text.emplace_back(line);
        text.emplace_back();
    }
    FillStrings(List, text);
}

void TMemIniFile::Rename(const UnicodeString& FileName, bool Reload)
{
    SetFileName(FileName);
    if (Reload)
        LoadValues();
}

UnicodeString TMemIniFile::ReadString(const UnicodeString& SectionName, const UnicodeString& Ident,
                                      const UnicodeString& Default)
{
    Section* s = FindSection(SectionName);
    if (!s)
        return Default;
    int i = FindKey(*s, Ident);
    if (i < 0)
        return Default;
    const std::wstring_view line = s->Lines[static_cast<size_t>(i)];
    return UnicodeString(line.substr(line.find(L'=') + 1));
}

void TMemIniFile::WriteString(const UnicodeString& SectionName, const UnicodeString& Ident, const UnicodeString& Value)
{
    Section* s = FindSection(SectionName);
    if (!s)
        s = &NewSection(Keep(SectionName));
    const std::wstring_view line = Keep(Ident + L"=" + Value);
    int i = FindKey(*s, Ident);
    if (i >= 0)
        s->Lines[static_cast<size_t>(i)] = line; // the same key, its index entry holds
    else
        AddTo(*s, line);
}

void TMemIniFile::ReadSection(const UnicodeString& SectionName, TStrings* Strings)
{
    std::vector<UnicodeString> keys;
    if (Section* s = FindSection(SectionName))
        for (std::wstring_view line : s->Lines) {
            size_t eq = line.find(L'=');
            keys.push_back(eq == std::wstring_view::npos ? UnicodeString() : UnicodeString(line.substr(0, eq)));
        }
    FillStrings(Strings, keys);
}

void TMemIniFile::ReadSections(TStrings* Strings)
{
    std::vector<UnicodeString> names;
    for (const Section& s : FSections)
        names.emplace_back(s.Name);
    FillStrings(Strings, names);
}

void TMemIniFile::ReadSectionValues(const UnicodeString& SectionName, TStrings* Strings)
{
    std::vector<UnicodeString> lines;
    if (Section* s = FindSection(SectionName))
        lines.assign(s->Lines.begin(), s->Lines.end());
    FillStrings(Strings, lines);
}

void TMemIniFile::EraseSection(const UnicodeString& SectionName)
{
    const Section* s = FindSection(SectionName);
    if (!s)
        return;
    FSections.erase(FSections.begin() + (s - FSections.data()));
    // The sections after it moved up: indexed again.
    FSectionIndex.Clear();
    for (size_t i = 0; i < FSections.size(); ++i)
        FSectionIndex.Add(FSections[i].Name, int(i));
}

void TMemIniFile::DeleteKey(const UnicodeString& SectionName, const UnicodeString& Ident)
{
    if (Section* s = FindSection(SectionName)) {
        int i = FindKey(*s, Ident);
        if (i >= 0) {
            s->Lines.erase(s->Lines.begin() + i);
            s->Keys.reset(); // the lines after it moved up
        }
    }
}

void TMemIniFile::UpdateFile()
{
    if (FileName().empty())
        return;
    TStringList list;
    GetStrings(&list);
    list.SaveToFile(FileName());
}
