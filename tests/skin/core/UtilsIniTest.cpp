/*
 * Checks the INI helpers that split a list of text lines into named sections and read string,
 * integer and key-list values from them. Load fills Source and rebuilds Sections, whose entries
 * are section names that each own a TStrings of that section's lines. Every read needs both lists,
 * so Load must run before Str. Str returns "?" for a missing value so that an empty value can be
 * told apart from an absent one.
 */
#include <gtest/gtest.h>

#include "classlib/rtl/Lists.h"
#include "skin/base/kvntUtils.h"

namespace {

// Section lists are freed with their sections after each test.
class UtilsIniTest : public ::testing::Test {
protected:
    TStringList Source;
    TStringList Sections;

    void Load(std::initializer_list<const wchar_t*> lines)
    {
        Source.Clear();
        for (const wchar_t* l : lines)
            Source.Add(l);
        GetIniSections(&Source, &Sections);
    }
    UnicodeString Str(const wchar_t* section, const wchar_t* key, const wchar_t* def = L"?")
    {
        return ReadIniString(&Source, &Sections, section, key, def);
    }
    void TearDown() override { FreeIniSections(&Sections); }
};

TEST_F(UtilsIniTest, SectionsCommentsAndStrayLines)
{
    Load({L"STRAY=1", L"[GLOBALINFO]", L"VERSION=6.4", L";comment", L"", L"[Button]", L"COLOR=255",
          L" [NotASection]", L"[]", L"KEY=v", L"[", L"x"});
    // Only "[GLOBALINFO]", "[Button]" and "[]" count as headers: "STRAY=1" comes before any
    // header, " [NotASection]" has a leading space and "[" has no closing bracket.
    ASSERT_EQ(Sections.Count(), 3);
    EXPECT_EQ(Sections[0], L"GLOBALINFO");
    EXPECT_EQ(Sections[1], L"Button");
    EXPECT_EQ(Sections[2], L"");
    // The comment and blank lines are not stored, so GLOBALINFO keeps only "VERSION=6.4".
    EXPECT_EQ(static_cast<TStrings*>(Sections.Objects(0))->Count(), 1);
    // " [NotASection]" is an ordinary line of Button; "[" and "x" belong to "".
    EXPECT_EQ(static_cast<TStrings*>(Sections.Objects(1))->Count(), 2);
    EXPECT_EQ(static_cast<TStrings*>(Sections.Objects(2))->Count(), 3);

    // Section and key names are matched without regard to case.
    EXPECT_EQ(Str(L"button", L"color"), L"255");
    EXPECT_EQ(Str(L"GLOBALINFO", L"VERSION"), L"6.4");
    EXPECT_EQ(Str(L"GLOBALINFO", L"STRAY"), L"?");       // lines before any section are dropped
    EXPECT_EQ(Str(L"MISSING", L"COLOR"), L"?");
    EXPECT_EQ(Str(L"", L"KEY"), L"v");

    // Loading again replaces the sections.
    Load({L"[ONLY]", L"A=1"});
    ASSERT_EQ(Sections.Count(), 1);
    EXPECT_EQ(Str(L"Button", L"COLOR"), L"?");
}

TEST_F(UtilsIniTest, KeysAreNotTrimmedAndValuesKeepTheirText)
{
    Load({L"[S]", L"Color = 5", L"Name=a=b", L"NoEquals", L"=anonymous", L"Empty=", L"Name=second"});
    // The key is everything before the first "=", spaces included, so "Color = 5" has key "Color "
    // and value " 5".
    EXPECT_EQ(Str(L"S", L"Color"), L"?");
    EXPECT_EQ(Str(L"S", L"Color "), L" 5");
    EXPECT_EQ(Str(L"S", L"name"), L"a=b");               // first match, split at the first "="
    EXPECT_EQ(Str(L"S", L"NoEquals"), L"?");
    EXPECT_EQ(Str(L"S", L""), L"anonymous");
    EXPECT_EQ(Str(L"S", L"Empty"), L"");

    TStringList keys;
    keys.Add(L"old");
    // GetIniSection replaces the list's old contents with the section's keys, one per line, with
    // duplicates kept; "NoEquals" and "=anonymous" both give an empty key.
    GetIniSection(L"s", &Sections, &keys);
    ASSERT_EQ(keys.Count(), 6);
    EXPECT_EQ(keys[0], L"Color ");
    EXPECT_EQ(keys[2], L"");
    EXPECT_EQ(keys[3], L"");
    GetIniSection(L"missing", &Sections, &keys);
    EXPECT_EQ(keys.Count(), 0);
}

TEST_F(UtilsIniTest, Integers)
{
    Load({L"[N]", L"Hex=0x1F", L"HEX=0X10", L"Plain=1F", L"Empty=", L"Neg=-12", L"Short=0x", L"Dollar=$20",
          L"Big=99999999999"});
    // Without a "0x", "0X" or "$" prefix hex digits are not read, and "0x" alone, an empty value
    // or one beyond int's range all fall back to the default -7.
    struct Case {
        const wchar_t* Key;
        int Want;
    } cases[] = {
        {L"Hex", 31}, {L"Plain", -7}, {L"Empty", -7}, {L"Missing", -7}, {L"Neg", -12},
        {L"Short", -7}, {L"Dollar", 32}, {L"Big", -7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadIniInteger(&Source, &Sections, L"N", c.Key, -7), c.Want) << c.Key;
    // Keys ignore case: "HEX" is a second line of the key "Hex", never reached.
    EXPECT_EQ(ReadIniInteger(&Source, &Sections, L"n", L"hex", -7), 31);
}

} // namespace
