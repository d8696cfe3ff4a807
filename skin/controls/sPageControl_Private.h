// What the files of unit sPageControl share besides its header.
#pragma once

#include <windows.h>

// PCM_ARRANGE, posted to the page control once its tabs changed, is one of
// the library's private messages.
#include "skin/base/sMessages.h"
