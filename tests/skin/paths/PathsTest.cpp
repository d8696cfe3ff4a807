// The tests of paths: a form looks the same whichever way it got there
// (support/PathCheck.h, the rows in support/PathRows.h).  This program
// checks the table and the rows of even place; paths/more the others.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/PathCheck.h"

using namespace paths;

namespace {

// The table pairs every two values that a valid path can take, and puts
// every kind of the gallery in every container kind.
TEST(PathsTable, EveryPairOfValuesIsOnARowAndEveryKindInEveryContainer)
{
    const auto values = [](const TRow& R) {
        return std::vector<int>{int(R.Owner), int(R.Source), int(R.Between), int(R.Tall)};
    };
    const int sizes[] = {6, 6, 6, 2};
    std::set<std::tuple<int, int, int, int>> onARow, possible;
    for (const TRow& r : Rows) {
        EXPECT_TRUE(Valid(r)) << NameOf(r);
        const std::vector<int> v = values(r);
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                onARow.insert({i, v[size_t(i)], j, v[size_t(j)]});
    }
    for (int o = 0; o < sizes[0]; ++o)
        for (int s = 0; s < sizes[1]; ++s)
            for (int b = 0; b < sizes[2]; ++b)
                for (int t = 0; t < sizes[3]; ++t) {
                    const TRow r{TOwner(o), TSource(s), TBetween(b), t != 0};
                    if (!Valid(r))
                        continue;
                    const std::vector<int> v = values(r);
                    for (int i = 0; i < 4; ++i)
                        for (int j = i + 1; j < 4; ++j)
                            possible.insert({i, v[size_t(i)], j, v[size_t(j)]});
                }
    for (const auto& p : possible)
        EXPECT_TRUE(onARow.count(p)) << "no row pairs value " << std::get<1>(p) << " of column " << std::get<0>(p)
                                     << " with value " << std::get<3>(p) << " of column " << std::get<2>(p);
    const int hosts = int(Spread(0).Hosts.size());
    for (int k = 0; k < gallery::KindCount(); ++k)
        for (int h = 0; h < hosts; ++h) {
            bool found = false;
            for (int r = 0; r < RowCount && !found; ++r)
                found = TScene::HoldsTheGallery(Rows[r]) && Spread(ContentsOf(r)).Where(k) == h;
            EXPECT_TRUE(found) << "kind " << k << " is in container " << h << " on no row";
        }
}

INSTANTIATE_TEST_SUITE_P(Rows, Paths, testing::Range(0, RowCount, 2),
                         [](const testing::TestParamInfo<int>& I) { return NameOf(Rows[I.param]); });

} // namespace
