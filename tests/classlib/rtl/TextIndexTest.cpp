// The hash index of names behind the INI text's lookups: the first
// position of a name wins, a-z match A-Z and nothing else is folded, and
// names that hash alike keep their order through the index's growth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/rtl/TextIndex.h"

namespace {

// First position whose name equals Name as the owner compares them.
int Find(const TTextIndex& Index, const std::vector<std::wstring>& Names, const std::wstring& Name, bool Exact)
{
    return Index.Find(Name, [&](int i) {
        const std::wstring& n = Names[size_t(i)];
        if (Exact)
            return n == Name;
        if (n.size() != Name.size())
            return false;
        for (size_t k = 0; k < n.size(); ++k) {
            wchar_t a = n[k], b = Name[k];
            if (a >= L'a' && a <= L'z')
                a = wchar_t(a - 32);
            if (b >= L'a' && b <= L'z')
                b = wchar_t(b - 32);
            if (a != b)
                return false;
        }
        return true;
    });
}

} // namespace

TEST(TextIndex, FirstOfANameWinsWithOrWithoutCase)
{
    // Positions with gaps, as the keys of a section's lines have them.
    const std::vector<std::wstring> names = {L"Color", L"", L"COLOR", L"color", L"Glow", L"\u00E9t\u00E9",
                                             L"\u00C9T\u00C9", L"x"};
    TTextIndex index;
    for (int i = 0; i < int(names.size()); ++i)
        if (i != 1)
            index.Add(names[size_t(i)], i);
    struct TCase {
        const wchar_t* Name;
        bool Exact;
        int Expected;
    };
    const TCase cases[] = {
        {L"COLOR", false, 0},  {L"COLOR", true, 2},        {L"color", true, 3},       {L"cOLOR", true, -1},
        {L"glow", false, 4},   {L"\u00C9T\u00C9", false, 6}, {L"\u00E9t\u00E9", true, 5}, {L"", false, -1},
        {L"X", false, 7},      {L"Colo", false, -1},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Find(index, names, c.Name, c.Exact), c.Expected) << "case " << &c - cases;
    EXPECT_EQ(TTextIndex::Hash(L"Section"), TTextIndex::Hash(L"SECTION"));
    index.Clear();
    EXPECT_EQ(Find(index, names, L"Color", false), -1);
}

// Many names, each added twice in two spellings: every lookup finds the
// first spelling after the table has grown many times over.
TEST(TextIndex, OrderHoldsThroughGrowth)
{
    std::vector<std::wstring> names;
    TTextIndex index;
    for (int i = 0; i < 5000; ++i) {
        names.push_back(L"Section" + std::to_wstring(i));
        index.Add(names.back(), int(names.size() - 1));
    }
    for (int i = 0; i < 5000; ++i) {
        names.push_back(L"SECTION" + std::to_wstring(i));
        index.Add(names.back(), int(names.size() - 1));
    }
    EXPECT_EQ(index.Count(), 10000u);
    for (int i = 0; i < 5000; i += 7) {
        EXPECT_EQ(Find(index, names, L"section" + std::to_wstring(i), false), i);
        EXPECT_EQ(Find(index, names, L"SECTION" + std::to_wstring(i), true), 5000 + i);
    }
    EXPECT_EQ(Find(index, names, L"Section5000", false), -1);
}
