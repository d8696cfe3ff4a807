// The tests of paths, the rows of odd place (support/PathCheck.h, the rows
// in support/PathRows.h): the table's other half, a program of its own so
// that each keeps well inside its time limit.
#include <gtest/gtest.h>

#include "support/PathCheck.h"

using namespace paths;

namespace {

INSTANTIATE_TEST_SUITE_P(Rows, Paths, testing::Range(1, RowCount, 2),
                         [](const testing::TestParamInfo<int>& I) { return NameOf(Rows[I.param]); });

} // namespace
