#include "skin/base/sMessages.h"

UINT SM_KORVEXCMD = 0xA100;
