// The frame of the edit-like skinned controls.
#include "skin/editors/sEditFrame.h"

#include <utility>

#include "skin/controls/sBoundLabel.h"
#include "skin/core/sVclUtils.h"

void TsEditFrameHost::SetDisabledKind(TsDisabledKind Value)
{
    if (FDisabledKind == Value)
        return;
    FDisabledKind = Value;
    FCommonData->Invalidate();
}

void TsEditFrameHost::CreateSkinData(int COC)
{
    FCommonData = new TsCommonData(FrameControl(), true);
    FCommonData->COC = COC;
    FBoundLabel = new TsBoundLabel(FrameControl(), FCommonData);
}

void TsEditFrameHost::FreeSkinData()
{
    delete std::exchange(FBoundLabel, nullptr);
    delete std::exchange(FCommonData, nullptr);
}

bool TsEditFrameHost::FrameSkinned()
{
    return FCommonData && ControlIsReady(FrameControl()) && FCommonData->Skinned(true);
}

void TsEditFrameHost::AfterMessage(TMessage& Message)
{
    if (FCommonData)
        BoundLabelFollows(FBoundLabel, FrameControl(), FDisabledKind, Message);
}
