// The weekday types of the month calendar and the date edit.  Windows-free:
// the calendar's grid geometry, which the native build compiles, uses them.
#pragma once

#include "classlib/rtl/Classes.h"

enum TCalDayOfWeek { dowMonday, dowTuesday, dowWednesday, dowThursday, dowFriday, dowSaturday, dowSunday, dowLocaleDefault };
using TDaysOfWeek = TSet<TCalDayOfWeek>;
