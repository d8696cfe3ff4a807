// sEditFrame: what the edit-like skinned controls have alike on the control
// frame (TsSkinFrame, contract in skin/controls/FRAME.md): the skin data,
// the disabled kind and the bound label with their life, the skinned way
// taken only with an active skin, and the bound label following the
// control after every message.  The edit (sEdit) and the masked edit
// (sMaskEdit), and through them every editor built on them, are made of
// it; each writes only its own command entries, painting and steps.
// GUI thread only.
#pragma once

#include <windows.h>

#include "skin/core/sCommonData.h"
#include "skin/core/sConst.h"
#include "skin/wrappers/sSkinFrame.h"

class TsBoundLabel;
class TsSpeedButton;

class TsEditFrameHost : public TsSkinFrameHost {
public:
    TsCommonData* SkinData() const { return FCommonData; }
    TsBoundLabel* BoundLabel() const { return FBoundLabel; }
    TsDisabledKind DisabledKind() const { return FDisabledKind; }
    // Stored, then SkinData.Invalidate.
    void SetDisabledKind(TsDisabledKind Value);

protected:
    // From the control's constructor, after its own style changes: the skin
    // data (with a cache bitmap) and at once its class-of-control code, then
    // the bound label.
    void CreateSkinData(int COC);
    // From the control's destructor: the bound label, then the skin data,
    // each reference cleared before it is freed.
    void FreeSkinData();

    // TsSkinFrameHost
    TsCommonData* FrameSkinData() override { return FCommonData; }
    // Ready, skinned and the skin active.
    bool FrameSkinned() override;
    // The bound label follows (while the skin data lives).
    void AfterMessage(TMessage& Message) override;

    TsSkinFrame FFrame{*this};
    TsCommonData* FCommonData = nullptr;  // owned, freed last
    TsDisabledKind FDisabledKind{dkBlended};
    TsBoundLabel* FBoundLabel = nullptr;  // owned
};

// A button that lives inside an edit (the combo edit's, the spin buttons)
// painted onto DC at P, the edit's window coordinates: from its cache when
// FromCache (skinned), else by its own painting, moved there and clipped
// to its size; DC comes back as it was.
void PaintButtonTo(TsSpeedButton* Button, HDC DC, const TPoint& P, bool FromCache);
