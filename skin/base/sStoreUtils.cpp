/*
 * Stores settings in INI files and the registry for the functions declared in sStoreUtils.h. Every
 * INI read and write goes through the anonymous helpers ReadInteger, ReadStrings and WriteStrings.
 * These take a TCustomIniFile, so a file opened here by name and an in-memory INI object of the
 * caller are handled the same way; the file opened by name is a TIniFile that lives for one call.
 * Fonts and form placements are spread over several keys named from a prefix or from the form's
 * name, and each reader knows only the keys its writer produces.
 */
#include "skin/base/sStoreUtils.h"

#include <algorithm>

#include "classlib/controls/Forms.h"
#include "classlib/graphics/Graphics.h"
#include "classlib/rtl/IniFiles.h"
#include "classlib/rtl/Lists.h"
#include "classlib/rtl/Registry.h"
#include "classlib/rtl/SysUtils.h"

namespace {

// Paired with FontStyleOrder by position: the key at index i stores the style at index i. Both
// arrays must keep the same order and their length of four, which the loops over them assume.
const wchar_t* const FontStyleKeys[] = {L"_Bold", L"_Italic", L"_Underline", L"_StrikeOut"};
const TFontStyle FontStyleOrder[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};

// Tells three cases apart: no INI object gives -1, a missing or empty value gives Default, and
// text that is not an integer gives -1. A stored "-1" therefore can't be told from a bad value.
int ReadInteger(TCustomIniFile* Ini, const UnicodeString& Section, const UnicodeString& Key, int Default)
{
    if (!Ini)
        return -1;
    UnicodeString s = Ini->ReadString(Section, Key, UnicodeString());
    return s.empty() ? Default : StrToIntDef(s, -1);
}

void ReadStrings(TStrings* List, const UnicodeString& Section, const UnicodeString& Name, TCustomIniFile* Ini)
{
    // The count defaults to 0, so a missing list returns here and List keeps its items. A negative
    // count gets past this check, clears List and adds nothing; this covers a stored negative
    // number, text that is no integer and a missing INI object.
    int count = ReadInteger(Ini, Section, Name + L"Count", 0);
    if (count == 0 || !List)
        return;
    List->Clear();
    // A damaged count ("SkinsCount=2000000000") must not make us add
    // millions of empty items: a list never has more items than its
    // section has keys.
    if (count > 0) {
        TStringList keys;
        Ini->ReadSection(Section, &keys);
        // The bound counts every key of the section, including the Count key and any keys of other
        // lists, so it caps a damaged count without making it exact. For example, a stored
        // 2000000000 in a section of 5 keys reads Item0 to Item4, with empty text for any that are
        // missing.
        count = std::min(count, keys.Count());
    }
    for (int i = 0; i < count; ++i)
        List->Add(Ini->ReadString(Section, Name + L"Item" + IntToStr(i), UnicodeString()));
}

void WriteStrings(const UnicodeString& Section, const UnicodeString& Name, TStrings* List, TCustomIniFile* Ini)
{
    // A null List is stored as an empty list (Count=0) rather than skipped, and reading a count of
    // 0 back leaves the target list alone. Ini is not checked for null here, and every caller in
    // this file passes a non-null one.
    int count = List ? List->Count() : 0;
    Ini->WriteInteger(Section, Name + L"Count", count);
    for (int i = 0; i < count; ++i)
        Ini->WriteString(Section, Name + L"Item" + IntToStr(i), List->Strings(i));
}

} // namespace

UnicodeString ReadIniString(const UnicodeString& Section, const UnicodeString& Key, const UnicodeString& FileName)
{
    // Opens the named file for this one read; a missing section or key gives empty text.
    TIniFile ini(FileName);
    return ini.ReadString(Section, Key, UnicodeString());
}

UnicodeString ReadIniString(const UnicodeString& Section, const UnicodeString& Key, TMemIniFile* IniFile)
{
    return IniFile ? IniFile->ReadString(Section, Key, UnicodeString()) : UnicodeString();
}

int ReadIniInteger(const UnicodeString& Section, const UnicodeString& Key, int Default, const UnicodeString& FileName)
{
    TIniFile ini(FileName);
    return ReadInteger(&ini, Section, Key, Default);
}

int ReadIniInteger(const UnicodeString& Section, const UnicodeString& Key, int Default, TMemIniFile* IniFile)
{
    return ReadInteger(IniFile, Section, Key, Default);
}

void ReadIniStrings(TStrings* List, const UnicodeString& Section, const UnicodeString& Name,
                    const UnicodeString& FileName)
{
    TIniFile ini(FileName);
    ReadStrings(List, Section, Name, &ini);
}

void ReadIniStrings(TStrings* List, const UnicodeString& Section, const UnicodeString& Name, TMemIniFile* IniFile)
{
    ReadStrings(List, Section, Name, IniFile);
}

void WriteIniStrings(const UnicodeString& Section, const UnicodeString& Name, TStrings* List, TMemIniFile* IniFile)
{
    if (IniFile)
        WriteStrings(Section, Name, List, IniFile);
}

void WriteIniStrings(const UnicodeString& Section, const UnicodeString& Name, const UnicodeString& FileName,
                     TStrings* List)
{
    // Key by key through the system, which leaves the rest of the file (its
    // other sections, comments and encoding) as it was; a rewrite from
    // memory would not.
    TIniFile ini(FileName);
    WriteStrings(Section, Name, List, &ini);
}

void WriteIniStr(const UnicodeString& Section, const UnicodeString& Key, const UnicodeString& Value,
                 const UnicodeString& FileName)
{
    TIniFile ini(FileName);
    ini.WriteString(Section, Key, Value);
}

void WriteIniStr(const UnicodeString& Section, const UnicodeString& Key, const UnicodeString& Value,
                 TMemIniFile* IniFile)
{
    if (IniFile)
        IniFile->WriteString(Section, Key, Value);
}

void WriteIniFont(const UnicodeString& Section, const UnicodeString& Name, TFont* Font, TMemIniFile* IniFile)
{
    if (!Font || !IniFile)
        return;
    // Color, name and size come first under their suffixes, then one key per style holding 1 or 0,
    // so ReadIniFont finds each style by the same suffix.
    IniFile->WriteInteger(Section, Name + L"_Color", Font->Color());
    IniFile->WriteString(Section, Name + L"_Name", Font->Name());
    IniFile->WriteInteger(Section, Name + L"_Size", Font->Size());
    TFontStyles style = Font->Style();
    for (size_t i = 0; i < 4; ++i)
        IniFile->WriteInteger(Section, Name + FontStyleKeys[i], style.Contains(FontStyleOrder[i]) ? 1 : 0);
}

void ReadIniFont(const UnicodeString& Section, const UnicodeString& Name, TFont* Font, TMemIniFile* IniFile)
{
    if (!Font || !IniFile)
        return;
    // Missing keys fall back to color 0, an empty name and size 8. A color or size that is not an
    // integer becomes -1 through ReadInteger.
    Font->SetColor(ReadInteger(IniFile, Section, Name + L"_Color", 0));
    Font->SetName(IniFile->ReadString(Section, Name + L"_Name", UnicodeString()));
    Font->SetSize(ReadInteger(IniFile, Section, Name + L"_Size", 8));
    // Starts from the font's current styles and only includes the stored ones. For example, a bold
    // font read with _Bold=0 and _Italic=1 comes out bold and italic.
    TFontStyles style = Font->Style();
    for (size_t i = 0; i < 4; ++i)
        if (ReadInteger(IniFile, Section, Name + FontStyleKeys[i], 0) == 1)
            style.Include(FontStyleOrder[i]);
    Font->SetStyle(style);
}

void SaveFormPlacement(TForm* Form, const UnicodeString& FileName)
{
    if (!Form)
        return;
    TIniFile ini(FileName);
    const UnicodeString section = Form->Name();
    // Bounds are only written while the form is normal. A minimised or maximised form therefore
    // keeps the bounds of its last normal save, and only State is updated.
    TWindowState state = Form->WindowState();
    if (state == wsNormal) {
        ini.WriteInteger(section, L"Left", Form->Left());
        ini.WriteInteger(section, L"Top", Form->Top());
        ini.WriteInteger(section, L"Width", Form->Width());
        ini.WriteInteger(section, L"Height", Form->Height());
    }
    ini.WriteInteger(section, L"State", static_cast<int>(state));
}

void RestoreFormPlacement(TForm* Form, const UnicodeString& FileName)
{
    if (!Form)
        return;
    TIniFile ini(FileName);
    const UnicodeString section = Form->Name();
    // A missing State and an unreadable one both read as -1, fail the range check below and leave
    // the form untouched.
    int state = ReadInteger(&ini, section, L"State", -1);
    // Only the three window states mean anything; other values were not
    // written by SaveFormPlacement and must not reach the form.
    if (state < wsNormal || state > wsMaximized)
        return;
    // The state is set before any bounds, and for a minimised or maximised state the stored bounds
    // are not read at all.
    Form->SetWindowState(static_cast<TWindowState>(state));
    if (state != wsNormal)
        return;
    int left = ReadInteger(&ini, section, L"Left", -1);
    int top = ReadInteger(&ini, section, L"Top", -1);
    int width = ReadInteger(&ini, section, L"Width", -1);
    int height = ReadInteger(&ini, section, L"Height", -1);
    // -1 marks a missing key, so each bound is applied on its own; a stored Left=-1 is skipped the
    // same way.
    if (left != -1)
        Form->SetLeft(left);
    if (top != -1)
        Form->SetTop(top);
    if (width != -1)
        Form->SetWidth(width);
    if (height != -1)
        Form->SetHeight(height);
}

UnicodeString ReadRegString(HKEY Key, const UnicodeString& Section, const UnicodeString& Named)
{
    // Opens the registry for reading only, under the root Key with an empty base path, so Section
    // is the subkey path below the root and Named is the value in it.
    TRegIniFile reg(UnicodeString(), KEY_READ);
    reg.SetRootKey(Key);
    return reg.ReadString(Section, Named, UnicodeString());
}

void WriteRegString(HKEY Key, const UnicodeString& Section, const UnicodeString& Named, const UnicodeString& Value)
{
    TRegistry reg;
    reg.SetRootKey(Key);
    // Creates Section when it is missing; if the key can't be opened, nothing is written and no
    // error is returned.
    if (reg.OpenKey(Section, true))
        reg.WriteString(Named, Value);
}

void DeleteRegParam(HKEY Key, const UnicodeString& Section, const UnicodeString& Named)
{
    TRegistry reg;
    reg.SetRootKey(Key);
    // Passing false means a missing Section is not created, and then nothing is deleted.
    if (reg.OpenKey(Section, false))
        reg.DeleteValue(Named);
}

void WriteRegInteger(const UnicodeString& Section, const UnicodeString& Named, int Value)
{
    TRegistry reg;
    // Always writes under HKEY_CURRENT_USER and creates Section when it is missing, as
    // WriteRegString does.
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (reg.OpenKey(Section, true))
        reg.WriteInteger(Named, Value);
}
