// The frame of the edit-like skinned controls.
#include "skin/editors/sEditFrame.h"

#include <utility>

#include "classlib/graphics/GdiHandles.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/controls/sSpeedButton.h"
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

void PaintButtonTo(TsSpeedButton* Button, HDC DC, const TPoint& P, bool FromCache)
{
    if (FromCache) {
        Button->PrepareCache();
        ::BitBlt(DC, P.x, P.y, Button->Width(), Button->Height(), Button->SkinData()->FCacheBmp->Canvas()->Handle(), 0,
                 0, SRCCOPY);
        return;
    }
    SavedDC saved(DC);
    ::OffsetViewportOrgEx(DC, P.x, P.y, nullptr);
    ::IntersectClipRect(DC, 0, 0, Button->Width(), Button->Height());
    Button->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
}
