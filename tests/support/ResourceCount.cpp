/*
 * Compares two resource counts kind by kind through a table of member pointers, so that one loop
 * covers each counted field and the failure message names every kind that grew past its allowance.
 */
#include "ResourceCount.h"

namespace {

struct TKindOf {
    const char* Name;
    int TResourceCount::*Field;
};

constexpr TKindOf kKinds[] = {
    {"GDI objects", &TResourceCount::Gdi},     {"regions", &TResourceCount::Regions},
    {"windows", &TResourceCount::Windows},
    {"icons and cursors", &TResourceCount::Icons}, {"menus", &TResourceCount::Menus},
    {"timers", &TResourceCount::Timers},       {"hooks", &TResourceCount::Hooks},
};

} // namespace

testing::AssertionResult NoResourceGrowth(const TResourceCount& Before, const TResourceCount& After,
                                          const TResourceCount& Allowed)
{
    testing::AssertionResult result = testing::AssertionSuccess();
    bool grew = false;
    for (const TKindOf& kind : kKinds) {
        // Growth may be negative: a kind that shrank, or grew within Allowed, passes.
        const int growth = After.*kind.Field - Before.*kind.Field;
        if (growth <= Allowed.*kind.Field)
            continue;
        // The first excess turns success into failure; each later one appends to its message.
        if (!grew)
            result = testing::AssertionFailure();
        grew = true;
        result << kind.Name << ": " << Before.*kind.Field << " -> " << After.*kind.Field << " (+" << growth
               << ", allowed +" << Allowed.*kind.Field << "); ";
    }
    return result;
}
