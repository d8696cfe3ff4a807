// What the files of unit sPageControl share besides its header.
#pragma once

#include <windows.h>

// Posted to the page control once its tabs changed: the scroller and the
// unskinned close buttons are arranged when it arrives.
constexpr UINT PCM_ARRANGE = WM_APP + 0x2A1;
