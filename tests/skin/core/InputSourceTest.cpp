/*
 * Tests that a TFakeInput replaces the source behind InputSource() for as long as it lives, so
 * kvMousePos, kvKeyDown, kvTickCount and Delay read its cursor, held keys and clock, and that the
 * system source returns when the fake goes.
 */
#include <gtest/gtest.h>

#include "skin/base/kvntUtils.h"
#include "skin/core/sVclUtils.h"
#include "support/FakeInput.h"

namespace {

TEST(InputSource, AScopeReplacesTheSystemSourceAndPutsItBack)
{
    TsInputSource* system = &InputSource();
    {
        TFakeInput fake;
        fake.Cursor = TPoint(12, 34);
        fake.Held.insert(VK_LBUTTON);
        EXPECT_EQ(&InputSource(), &fake);
        EXPECT_EQ(kvMousePos().x, 12);
        EXPECT_EQ(kvMousePos().y, 34);
        EXPECT_TRUE(kvKeyDown(VK_LBUTTON));
        EXPECT_FALSE(kvKeyDown(VK_RBUTTON));
        fake.Advance(250);
        // Advancing by 250 gives 1250, so the fake clock starts at 1000.
        EXPECT_EQ(kvTickCount(), 1250u);
    }
    EXPECT_EQ(&InputSource(), system);
}

TEST(InputSource, DelayWaitsOnTheInjectedClock)
{
    TFakeInput fake;
    fake.Step = 50;
    DWORD start = fake.Now;
    Delay(200);
    EXPECT_GE(fake.Now - start, 200u);
    // The upper bound lets Delay overshoot by at most two 50-tick steps.
    EXPECT_LE(fake.Now - start, 300u);
}

} // namespace
