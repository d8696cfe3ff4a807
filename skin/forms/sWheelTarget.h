// A control that takes the wheel turns no other control of its form took:
// the form skinner hands such a turn to the innermost control under the
// cursor that asks for it (the skinned scroll box with AutoMouseWheel).  The
// form skinner asks through this query and never names the control's class,
// which lives in a higher layer.  GUI thread only.
#pragma once

#include "classlib/controls/Controls.h"

class TsWheelTarget {
public:
    virtual ~TsWheelTarget() = default;
    // The control wants the turns nobody took.
    virtual bool TakesLeftoverWheel() const = 0;
    // One such turn, as one that reached the control itself; true when taken.
    virtual bool LeftoverWheel(TShiftState Shift, int WheelDelta, const TPoint& MousePos) = 0;
};
