// The tests' leak check on the resource count (count/CountObjects.h says
// what is counted and how):
//
//   const TResourceCount before = CountResources();
//   ... work that must release what it makes ...
//   EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
#pragma once

#include <gtest/gtest.h>

#include "count/CountObjects.h"

// Success when no kind grew by more than Allowed's figure for it (a kind may
// shrink); the failure message names each kind that grew and by how much.
testing::AssertionResult NoResourceGrowth(const TResourceCount& Before, const TResourceCount& After,
                                          const TResourceCount& Allowed = {});
