// INI text held in memory.
#include "skin/base/kvntUtils.h"

#include <memory>

#include "classlib/rtl/Lists.h"
#include "classlib/rtl/SysUtils.h"

namespace {

// IndexOf follows the list's own case rule. A missing section, or an object that is no TStrings,
// gives nullptr.
TStrings* SectionLines(TStringList* Sections, const UnicodeString& Section)
{
    if (!Sections)
        return nullptr;
    int i = Sections->IndexOf(Section);
    return i >= 0 ? dynamic_cast<TStrings*>(Sections->Objects(i)) : nullptr;
}

// The key of an INI line: the text before its first "=" (empty without one).
UnicodeString KeyOf(const UnicodeString& Line)
{
    // Nothing is trimmed: "Key = v" gives "Key ".
    size_t eq = Line.find(L'=');
    return eq == UnicodeString::npos ? UnicodeString() : Line.substr(0, eq);
}

} // namespace

void FreeIniSections(TStringList* Sections)
{
    if (!Sections)
        return;
    // An owning list frees its objects in Clear; otherwise each is freed here and its slot emptied
    // first.
    if (!Sections->OwnsObjects())
        for (int i = 0; i < Sections->Count(); ++i) {
            delete Sections->Objects(i);
            Sections->SetObjects(i, nullptr);
        }
    Sections->Clear();
}

void GetIniSections(TStrings* Source, TStringList* Sections)
{
    if (!Sections)
        return;
    FreeIniSections(Sections);
    if (!Source)
        return;
    TStringList* current = nullptr;
    for (int i = 0; i < Source->Count(); ++i) {
        UnicodeString line = Source->Strings(i);
        // Lines are not trimmed, so " [Colors]" is an ordinary line. Lines before the first header
        // belong to no section and are dropped.
        if (line.empty() || line[0] == L';')
            continue;
        if (line.size() >= 2 && line.front() == L'[' && line.back() == L']') {
            // Owned by the section list only once it holds it (a sorted list
            // may refuse a duplicate name).
            auto lines = std::make_unique<TStringList>();
            int at = Sections->AddObject(line.substr(1, line.size() - 2), lines.get());
            // When the list keeps an existing entry instead, its slot holds another list. Ours is
            // then freed and current becomes nullptr, so the duplicate section's lines are dropped
            // up to the next header.
            current = at >= 0 && Sections->Objects(at) == lines.get() ? lines.release() : nullptr;
        } else if (current) {
            current->Add(line);
        }
    }
}

void GetIniSection(const UnicodeString& Section, TStringList* Sections, TStrings* Keys)
{
    if (!Keys)
        return;
    Keys->Clear();
    if (TStrings* lines = SectionLines(Sections, Section))
        for (int i = 0; i < lines->Count(); ++i)
            Keys->Add(KeyOf(lines->Strings(i)));
}

UnicodeString ReadIniString(TStrings* Source, TStringList* Sections, const UnicodeString& Section,
                            const UnicodeString& Key, const UnicodeString& Default)
{
    TStrings* lines = SectionLines(Sections, Section);
    if (!lines)
        return Default;
    for (int i = 0; i < lines->Count(); ++i) {
        UnicodeString line = lines->Strings(i);
        size_t eq = line.find(L'=');
        // The first line whose key matches, ignoring case, wins. Its value is everything after the
        // first "=", untrimmed.
        if (eq != UnicodeString::npos && AnsiSameText(line.substr(0, eq), Key))
            return line.substr(eq + 1);
    }
    return Default;
}

// A missing key reads as an empty string, which fails to parse and gives Default. "0x1F" gives 31,
// and "12a" gives Default.
int ReadIniInteger(TStrings* Source, TStringList* Sections, const UnicodeString& Section, const UnicodeString& Key,
                   int Default)
{
    // The integer parser takes "0x" as it takes "$".
    return StrToIntDef(ReadIniString(Source, Sections, Section, Key, UnicodeString()), Default);
}
