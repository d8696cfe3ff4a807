// A label that paints its text from the skin itself (the library's labels):
// the control adapter leaves its colours and transparency alone.  The
// adapter asks through this query and never names the label's class, which
// lives in a higher layer.  GUI thread only.
#pragma once

class TsOwnSkinLook {
public:
    virtual ~TsOwnSkinLook() = default;
};
