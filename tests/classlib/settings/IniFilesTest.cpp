/*
 * Exercises the class library's INI classes: TMemIniFile, which holds parsed text in memory, and
 * TIniFile, which reads and writes a file on disk. Fill loads a memory file line by line through a
 * TStringList and SetStrings. Lines copies any TStrings into a vector, so a whole result compares
 * and prints in one assertion. The tests cover parsing and lookup rules, number and boolean
 * reading, and edits followed by UpdateFile and a reload. They also cover large texts with
 * thousands of sections and a round trip through a file in a temporary directory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/IniFiles.h"
#include "classlib/rtl/Lists.h"
#include "support/CodePage.h"
#include "support/TempDir.h"

namespace {

// Copies the strings by index, in order, so gtest can compare and print a whole list at once.
std::vector<std::wstring> Lines(TStrings& s)
{
    std::vector<std::wstring> v;
    for (int i = 0; i < s.Count(); ++i)
        v.push_back(s[i]);
    return v;
}

// Splits Text into lines with TStringList::SetText and hands them to SetStrings, which builds the
// ini content from them.
void Fill(TMemIniFile& ini, const wchar_t* Text)
{
    TStringList l;
    l.SetText(Text);
    ini.SetStrings(&l);
}

} // namespace

TEST(MemIniFile, ParsesLikeTheClassLibrary)
{
    TMemIniFile ini;
    // Lines before the first header, here orphan=1 and the comment, belong to no section. The
    // later [second] continues Second, and [ First ] is trimmed to First.
    Fill(ini, L"orphan=1\n"
              L"; comment\n"
              L"[Second]\n"
              L"  Key One  =  spaced value  \n"
              L"dup=first\n"
              L"dup=second\n"
              L"no equals sign\n"
              L"\n"
              L"[ First ]\n"
              L"a=1\n"
              L"[second]\n"
              L"late=yes\n");
    TStringList s;
    ini.ReadSections(&s);
    // Second is listed once, though its header occurs twice.
    EXPECT_EQ(Lines(s), (std::vector<std::wstring>{L"Second", L"First"})); // file order
    EXPECT_EQ(ini.ReadString(L"SECOND", L"key one", L"-"), L"spaced value");
    EXPECT_EQ(ini.ReadString(L"Second", L"dup", L"-"), L"first");
    EXPECT_EQ(ini.ReadString(L"Second", L"late", L"-"), L"yes"); // repeated section kept
    EXPECT_EQ(ini.ReadString(L"Second", L"orphan", L"-"), L"-");
    EXPECT_EQ(ini.ReadString(L"Nowhere", L"a", L"def"), L"def");
    ini.ReadSection(L"Second", &s);
    // ReadSection keeps both dup lines, gives the line without "=" an empty name and skips the
    // blank line. late, from the repeated header, comes last.
    EXPECT_EQ(Lines(s), (std::vector<std::wstring>{L"Key One", L"dup", L"dup", L"", L"late"}));
    // ReadSectionValues returns name=value lines, found here through a lowercase section name.
    ini.ReadSectionValues(L"first", &s);
    EXPECT_EQ(Lines(s), (std::vector<std::wstring>{L"a=1"}));
    EXPECT_TRUE(ini.SectionExists(L"first"));
    EXPECT_TRUE(ini.ValueExists(L"first", L"A"));
    EXPECT_FALSE(ini.ValueExists(L"first", L"b"));
}

// Text read whole splits at CR, LF and CR LF as a string list does, and
// gives the content SetStrings gives for the same lines.
TEST(MemIniFile, SetTextReadsAsSetStrings)
{
    // The text mixes lone CR, CR LF and LF endings. The double CR after x yields an empty line,
    // and [ C\t] has a tab inside its brackets.
    const wchar_t* const text = L"orphan=1\r[A]\r\n k = v \n\n\r\nx\r\r[B]\nq=1\r\n[a]\nlast=z\n[ C\t]\nc=1\n[]\ne=2";
    TMemIniFile fromText, fromList;
    fromText.SetText(text);
    Fill(fromList, text);
    TStringList a, b;
    fromText.GetStrings(&a);
    fromList.GetStrings(&b);
    EXPECT_EQ(Lines(a), Lines(b));
    // GetStrings writes each section as its header, its lines and a blank line. The orphan and
    // blank lines are gone and k = v is trimmed to k=v. x stays as a line without a value, last=z
    // from [a] joins A, the tab is trimmed from C, and [] is a section with an empty name.
    EXPECT_EQ(Lines(a), (std::vector<std::wstring>{L"[A]", L"k=v", L"x", L"last=z", L"", L"[B]", L"q=1", L"", L"[C]",
                                                   L"c=1", L"", L"[]", L"e=2", L""}));
    // Empty text leaves no section, so GetStrings gives no lines at all, not even a blank one.
    fromText.SetText(L"");
    fromText.GetStrings(&a);
    EXPECT_EQ(a.Count(), 0);
}

// Keys are matched whole, up to the first "=", however the line was written.
TEST(MemIniFile, KeysMatchWholeNames)
{
    TMemIniFile ini;
    // AB and A share a prefix, abc has a space before "=", x's value holds a second "=", one key
    // is empty and k is padded with tabs.
    Fill(ini, L"[S]\nAB=long\nA=short\nabc =spaced\nx=a=b\n=nameless\nk\t=\ttab\n");
    struct Case {
        const wchar_t* Key;
        const wchar_t* Expected;
    };
    // a finds A rather than AB and abcd finds nothing, so names are compared whole. x=a misses
    // because the name ends at the first "=", and the empty name reads nameless.
    for (const Case& c : {Case{L"a", L"short"}, Case{L"ab", L"long"}, Case{L"ABC", L"spaced"}, Case{L"x", L"a=b"},
                          Case{L"x=a", L"-"}, Case{L"", L"nameless"}, Case{L"k", L"tab"}, Case{L"abcd", L"-"},
                          Case{L"b", L"-"}})
        EXPECT_EQ(ini.ReadString(L"s", c.Key, L"-"), c.Expected) << c.Key;
    // With case sensitivity on, ab no longer matches AB.
    ini.SetCaseSensitive(true);
    EXPECT_EQ(ini.ReadString(L"S", L"ab", L"-"), L"-");
    EXPECT_EQ(ini.ReadString(L"S", L"AB", L"-"), L"long");
}

TEST(MemIniFile, ReadIntegerAndBool)
{
    TMemIniFile ini;
    // Values use decimal, $ and 0x hex prefixes in either case. There is also a trailing letter,
    // an empty value, a bare 0x, a negative hex number, and hex values at and beyond 32 bits.
    Fill(ini, L"[S]\ndec=12\nneg=-5\ndollar=$1F\nhex=0x1f\nupper=0X10\nbad=12x\nempty=\nzero=0\nbare=0x\nneghex=-0x10\n"
              L"wide=0xFFFFFFFF\nlong=0x100000000\n");
    struct Case {
        const wchar_t* Key;
        int Expected;
    };
    // 77 is the default: unparsable, empty, missing and bare-prefix values fall back to it.
    // 0xFFFFFFFF fits 32 bits and reads as -1, while 0x100000000 needs 33 and falls back to 77.
    for (const Case& c : {Case{L"dec", 12}, Case{L"neg", -5}, Case{L"dollar", 31}, Case{L"hex", 31}, Case{L"upper", 16},
                          Case{L"bad", 77}, Case{L"empty", 77}, Case{L"missing", 77}, Case{L"bare", 77},
                          Case{L"neghex", -16}, Case{L"wide", -1}, Case{L"long", 77}})
        EXPECT_EQ(ini.ReadInteger(L"S", c.Key, 77), c.Expected) << c.Key;
    // ReadBool reads 12 as true and 0 as false. With true as the default, the unparsable 12x reads
    // as true.
    EXPECT_TRUE(ini.ReadBool(L"S", L"dec", false));
    EXPECT_FALSE(ini.ReadBool(L"S", L"zero", true));
    EXPECT_TRUE(ini.ReadBool(L"S", L"bad", true));
}

TEST(MemIniFile, EditsAndWritesBack)
{
    TTempDir dir;
    std::wstring name = dir.File(L"a.ini");
    // The file is in the ANSI code page: text it holds survives.
    const std::wstring nonAscii = AnsiCodePageText();
    {
        TMemIniFile ini(name); // no file yet: empty
        ini.WriteString(L"B", L"x", L"1");
        ini.WriteString(L"A", L"k", nonAscii);
        ini.WriteInteger(L"B", L"y", -3);
        ini.WriteString(L"B", L"X", L"2"); // replaces the line in place, ignoring case
        ini.WriteBool(L"B", L"z", true);
        ini.DeleteKey(L"B", L"y");
        ini.WriteString(L"C", L"gone", L"1");
        // EraseSection matches c to C and removes the section with its key, so C never reaches the
        // file.
        ini.EraseSection(L"c");
        // The edits so far stay in memory; only UpdateFile writes the file.
        EXPECT_FALSE(FileExists(name));
        ini.UpdateFile();
    }
    TMemIniFile again(name);
    TStringList text;
    again.GetStrings(&text);
    // Sections keep their order of creation. X=2 replaced x where it stood, in its new spelling, y
    // is gone, and true was written as 1.
    EXPECT_EQ(Lines(text), (std::vector<std::wstring>{L"[B]", L"X=2", L"z=1", L"", L"[A]", L"k=" + nonAscii, L""}));

    // Without a file name nothing reaches the disk.
    TMemIniFile memory;
    // With no name given, UpdateFile has no file to write, and the value stays readable from
    // memory.
    memory.WriteString(L"S", L"k", L"v");
    memory.UpdateFile();
    EXPECT_EQ(memory.ReadString(L"S", L"k", L""), L"v");
}

// A text of many sections and a long one, looked up through their indexes:
// the first of a name wins, with or without case; a section met again
// continues the first; edits, a removed key and a removed section leave
// every other lookup right.
TEST(MemIniFile, ManySectionsAndLongSectionsReadAsFew)
{
    // 3000 sections S0 to S2999 each hold k=i; Long with key0 to key39 follows.
    std::wstring text;
    for (int i = 0; i < 3000; ++i)
        text += L"[S" + std::to_wstring(i) + L"]\nk=" + std::to_wstring(i) + L"\n";
    text += L"[Long]\n";
    for (int i = 0; i < 40; ++i)
        text += L"key" + std::to_wstring(i) + L"=" + std::to_wstring(i) + L"\n";
    // Long then gains a second KEY7, a line without "=" and key40. [s5] appears twice more and
    // continues S5, whose own k stays first.
    text += L"KEY7=again\nno equals sign\nkey40=40\n[s5]\nlate=yes\n[s5]\nk=not first\n";
    TMemIniFile ini;
    ini.SetText(text);
    TStringList s;
    ini.ReadSections(&s);
    // The count is S0 to S2999 plus Long, because both later [s5] headers merged into S5.
    ASSERT_EQ(s.Count(), 3001);
    EXPECT_EQ(s[2999], L"S2999");
    EXPECT_EQ(s[3000], L"Long");
    struct TCase {
        const wchar_t* Section;
        const wchar_t* Key;
        const wchar_t* Expected;
    };
    // s2999 and long find their sections ignoring case. S5's k reads 5, not the later "not first",
    // and S3000 was never written.
    const TCase reads[] = {
        {L"s2999", L"K", L"2999"}, {L"S5", L"k", L"5"},        {L"S5", L"late", L"yes"}, {L"long", L"key0", L"0"},
        {L"Long", L"key7", L"7"},  {L"Long", L"KEY39", L"39"}, {L"Long", L"key40", L"40"}, {L"Long", L"key41", L"-"},
        {L"S3000", L"k", L"-"},
    };
    for (const TCase& c : reads)
        EXPECT_EQ(ini.ReadString(c.Section, c.Key, L"-"), c.Expected) << "case " << &c - reads;

    ini.WriteString(L"LONG", L"Key7", L"written");   // the first line of the key, in place
    // A new key goes to the end of Long, after key40.
    ini.WriteString(L"Long", L"key41", L"new");
    ini.DeleteKey(L"Long", L"key3");
    EXPECT_EQ(ini.ReadString(L"Long", L"key7", L"-"), L"written");
    EXPECT_EQ(ini.ReadString(L"Long", L"key41", L"-"), L"new");
    EXPECT_EQ(ini.ReadString(L"Long", L"key3", L"-"), L"-");
    EXPECT_EQ(ini.ReadString(L"Long", L"key4", L"-"), L"4");
    ini.ReadSection(L"Long", &s);
    // 43 = 40 keys + KEY7 again + the empty name + key40 + key41 - key3. With key3 gone, key4 to
    // key6 move to indices 3 to 5, so Key7 sits at 6 in its new spelling.
    EXPECT_EQ(s.Count(), 43);
    EXPECT_EQ(s[6], L"Key7");
    EXPECT_EQ(s[42], L"key41");
    // Only the first key7 line is deleted.
    ini.DeleteKey(L"Long", L"key7");
    EXPECT_EQ(ini.ReadString(L"Long", L"key7", L"-"), L"again"); // the second line now
    EXPECT_EQ(ini.ReadString(L"Long", L"key8", L"-"), L"8");

    // Erasing S10 shifts the later sections down by one, so S11 is now at index 10. Writing to S10
    // again makes a new section at the end, index 3000.
    ini.EraseSection(L"s10");
    ini.WriteString(L"S10", L"k", L"anew");
    ini.ReadSections(&s);
    EXPECT_EQ(s[10], L"S11");
    EXPECT_EQ(s[3000], L"S10");
    for (const TCase& c : {TCase{L"S9", L"k", L"9"}, TCase{L"S11", L"k", L"11"}, TCase{L"S10", L"k", L"anew"},
                           TCase{L"long", L"key39", L"39"}})
        EXPECT_EQ(ini.ReadString(c.Section, c.Key, L"-"), c.Expected) << c.Section;

    // Case-sensitive: names of another case are other names.
    ini.SetCaseSensitive(true);
    // s9 no longer reaches S9, and KEY7 reaches only the line spelled that way.
    EXPECT_EQ(ini.ReadString(L"s9", L"k", L"-"), L"-");
    EXPECT_EQ(ini.ReadString(L"Long", L"KEY7", L"-"), L"again");
    EXPECT_EQ(ini.ReadString(L"Long", L"key39", L"-"), L"39");
    EXPECT_EQ(ini.ReadString(L"Long", L"KEY39", L"-"), L"-");
    // Writing to s9 makes a section of its own; S9 keeps 9.
    ini.WriteString(L"s9", L"k", L"lower");
    EXPECT_EQ(ini.ReadString(L"s9", L"k", L"-"), L"lower");
    EXPECT_EQ(ini.ReadString(L"S9", L"k", L"-"), L"9");
}

TEST(IniFile, RoundTripOnTheFile)
{
    TTempDir dir;
    std::wstring name = dir.File(L"viewer.ini");
    // The system starts the file in the ANSI code page: text it holds survives.
    const std::wstring scale = AnsiCodePageText() + L" ShowAll";
    {
        // Before any write the file does not exist: reads give their defaults and no section
        // exists.
        TIniFile missing(name);
        EXPECT_EQ(missing.ReadString(L"MainForm", L"BorderStyle", L""), L"");
        EXPECT_EQ(missing.ReadInteger(L"ChildForm", L"Width", 1024), 1024);
        EXPECT_FALSE(missing.SectionExists(L"MainForm"));
    }
    {
        TIniFile ini(name);
        ini.WriteString(L"MainForm", L"BorderStyle", L"bsNone");
        ini.WriteString(L"ChildForm", L"Scale", scale);
        ini.WriteInteger(L"ChildForm", L"Width", 800);
        ini.WriteBool(L"ChildForm", L"Flag", true);
        ini.WriteString(L"Other", L"x", L"1");
    }
    // A new object reads back what the earlier one wrote. Names match ignoring case, and sections
    // and keys list in the order they were first written.
    TIniFile ini(name);
    EXPECT_EQ(ini.ReadString(L"mainform", L"borderstyle", L""), L"bsNone");
    EXPECT_EQ(ini.ReadString(L"ChildForm", L"Scale", L""), scale);
    EXPECT_EQ(ini.ReadInteger(L"ChildForm", L"Width", 0), 800);
    EXPECT_TRUE(ini.ReadBool(L"ChildForm", L"Flag", false));
    // Scale holds text, so ReadInteger gives the default 5.
    EXPECT_EQ(ini.ReadInteger(L"ChildForm", L"Scale", 5), 5);
    TStringList s;
    ini.ReadSections(&s);
    EXPECT_EQ(Lines(s), (std::vector<std::wstring>{L"MainForm", L"ChildForm", L"Other"}));
    ini.ReadSection(L"ChildForm", &s);
    EXPECT_EQ(Lines(s), (std::vector<std::wstring>{L"Scale", L"Width", L"Flag"}));
    ini.ReadSectionValues(L"MainForm", &s);
    EXPECT_EQ(Lines(s), (std::vector<std::wstring>{L"BorderStyle=bsNone"}));
    // DeleteKey and EraseSection act on the file, and the queries that follow see the changes.
    ini.DeleteKey(L"ChildForm", L"Width");
    ini.EraseSection(L"Other");
    EXPECT_FALSE(ini.ValueExists(L"ChildForm", L"Width"));
    EXPECT_TRUE(ini.ValueExists(L"ChildForm", L"Scale"));
    EXPECT_FALSE(ini.SectionExists(L"Other"));

    // A file in a folder that does not exist cannot be written, so WriteString throws
    // EIniFileException.
    TIniFile nowhere(dir.File(L"no such folder\\x.ini"));
    EXPECT_THROW(nowhere.WriteString(L"S", L"k", L"v"), EIniFileException);

    // A long value comes back whole.
    std::wstring longValue(5000, L'v');
    // 5000 characters are written and read back unchanged.
    ini.WriteString(L"Long", L"v", longValue);
    EXPECT_EQ(ini.ReadString(L"Long", L"v", L""), longValue);
}
