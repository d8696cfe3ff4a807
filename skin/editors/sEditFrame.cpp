// The frame of the edit-like skinned controls.
#include "skin/editors/sEditFrame.h"

#include <optional>
#include <utility>

#include "classlib/graphics/GdiHandles.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/controls/sCtrlFrame.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sGraphUtils.h"

void TsEditFrameHost::SetDisabledKind(TsDisabledKind Value)
{
    // An equal value returns early, so nothing is invalidated needlessly.
    if (FDisabledKind == Value)
        return;
    FDisabledKind = Value;
    FCommonData->Invalidate();
}

void TsEditFrameHost::CreateSkinData(int COC)
{
    // The skin data must be made before the bound label, which receives it.
    FCommonData.reset(new TsCommonData(FrameControl(), true));
    FCommonData->COC = COC;
    FBoundLabel = new TsBoundLabel(FrameControl(), FCommonData.get());
}

void TsEditFrameHost::FreeSkinData()
{
    // std::exchange clears the field before the delete, so nothing can reach a half-destroyed
    // label.
    delete std::exchange(FBoundLabel, nullptr);
    FCommonData.reset();
}

void TsEditFrameHost::PaintCache(HDC DC, bool UrgentWaits)
{
    TWinControl* c = FrameControl();
    TsCommonData* d = FCommonData.get();
    if (!c->HandleAllocated())
        return;
    std::optional<WindowPaint> paint;
    // Only a window paint, with no DC and no animation running, opens a WindowPaint for the
    // handle; prints leave the update region alone.
    if (!InAnimationProcess && !DC)
        paint.emplace(c->Handle());
    // The updating check comes after the paint is opened, so a waiting control still validates its
    // region.
    d->SetUpdating(d->GetUpdating());
    if (d->IsUpdating())
        return;
    // A change in how much of the control is visible also forces a rebuild, and a BGChanged that
    // was already set stays set.
    d->BGChanged = HalfVisibleChanged(c, d) || d->BGChanged;
    // With UrgentWaits set and an urgent paint pending, the stale cache is copied as it is.
    if (d->BGChanged && !(UrgentWaits && d->UrgentPainting))
        PrepareCache();
    UpdateCorners(d, 0);
    OnWindowDC(DC, [&](HDC dc) {
        ::BitBlt(dc, 0, 0, c->Width(), c->Height(), d->CacheBmp()->Canvas()->Handle(), 0, 0, SRCCOPY);
    });
}

void TsEditFrameHost::CopyBorder(HDC DC, int Width)
{
    TWinControl* c = FrameControl();
    TsCommonData* d = FCommonData.get();
    // Unlike PaintCache, this does no updating check; its callers make that test.
    if (d->BGChanged)
        PrepareCache();
    UpdateCorners(d, 0);
    BitBltBorder(DC, 0, 0, c->Width(), c->Height(), d->CacheBmp()->Canvas()->Handle(), 0, 0, Width);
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
        // Rebuilds the button's cache every time before copying it at P.
        Button->PrepareCache();
        ::BitBlt(DC, P.x, P.y, Button->Width(), Button->Height(), Button->SkinData()->CacheBmp()->Canvas()->Handle(), 0,
                 0, SRCCOPY);
        return;
    }
    // SavedDC restores the DC on return, so the offset and the clip do not reach the caller.
    SavedDC saved(DC);
    ::OffsetViewportOrgEx(DC, P.x, P.y, nullptr);
    ::IntersectClipRect(DC, 0, 0, Button->Width(), Button->Height());
    Button->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
}
