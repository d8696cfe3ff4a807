// The tests' look at a wrapper's private state that no caller of the
// library needs: the WindowProc it took over, whether the skin's values went
// into the control, and a size set without a window to measure.
#pragma once

#include "skin/wrappers/kvSBUtils.h"

struct TkvMainWndPeek {
    static const TWndMethod& OldWndProc(const TkvMainWnd* W) { return W->OldWndProc; }
    static bool ParamsChanged(const TkvMainWnd* W) { return W->ParamsChanged; }
    static void SetWndSize(TkvMainWnd* W, const TSize& Size) { W->WndSize = Size; }
};
