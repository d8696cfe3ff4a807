// The skinned memo.
#include "skin/controls/sMemo.h"

#include <utility>

#include "classlib/controls/Forms.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/controls/sCtrlFrame.h"
#include "skin/core/sMessages.h"
#include "skin/core/sVclUtils.h"
#include "skin/wrappers/kvSBUtils_Edits.h"

TsMemo::TsMemo(TComponent* AOwner) : TMemo(AOwner)
{
    FCommonData = New<TsCommonData>(this, true);
    // Its code's default section is "EDIT".
    FCommonData->COC = COC_TsMemo;
    FBoundLabel = new TsBoundLabel(this, FCommonData);
    FControlStyle -= csOpaque;
}

TsMemo::~TsMemo()
{
    if (ListSW)
        UninitializeKVScroll(HandleAllocated() ? Handle() : nullptr, true, false, ListSW);
    delete std::exchange(FBoundLabel, nullptr);
    delete std::exchange(FCommonData, nullptr);
}

void TsMemo::AfterConstruction()
{
    TMemo::AfterConstruction();
    FCommonData->Loaded();
}

void TsMemo::Loaded()
{
    TMemo::Loaded();
    FCommonData->Loaded();
    RefreshEditScrolls(FCommonData, ListSW);
}

void TsMemo::SetDisabledKind(TsDisabledKind Value)
{
    if (FDisabledKind == Value)
        return;
    FDisabledKind = Value;
    FCommonData->Invalidate();
}

void TsMemo::Redraw()
{
    if (HandleAllocated())
        ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

bool TsMemo::Command(TMessage& Message)
{
    TsCommonData* d = FCommonData;
    switch (Message.WParamHi) {
    case SMC_SKIN_SET:
        if (!OwnManagerCommand(Message, d))
            return false;
        CommonWndProc(Message, d);
        return true;
    case SMC_SKIN_REMOVE:
        if (!OwnManagerCommand(Message, d))
            return false;
        // The wrapper gives the memo's own colours back as it goes.
        if (ListSW)
            UninitializeKVScroll(HandleAllocated() ? Handle() : nullptr, true, true, ListSW);
        CommonWndProc(Message, d);
        if (HandleAllocated())
            RecreateWnd();
        return true;
    case SMC_SKIN_REFRESH:
        if (!OwnManagerCommand(Message, d))
            return false;
        CommonWndProc(Message, d);
        RefreshEditScrolls(d, ListSW);
        Redraw();
        return true;
    case SMC_IS_SKINNED:
        Message.Result = 1;
        return true;
    case SMC_GET_APPLICATION:
        Message.Result = reinterpret_cast<LRESULT>(Application);
        return true;
    }
    return false;
}

void TsMemo::AfterInherited(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFONT:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED: FCommonData->Invalidate(); break;
    case EM_SCROLLCARET:
        if (OnScrollCaret)
            OnScrollCaret(this);
        break;
    case WM_VSCROLL:
        if (OnVScroll)
            OnVScroll(this);
        break;
    case CM_TEXTCHANGED:
    case CM_CHANGED:
        if (ListSW)
            UpdateScrolls(ListSW, true);
        break;
    case CM_SHOWINGCHANGED: RefreshEditScrolls(FCommonData, ListSW); break;
    }
}

void TsMemo::WndProc(TMessage& Message)
{
    TsCommonData* d = FCommonData;
    if (!d) {
        TMemo::WndProc(Message);
        return;
    }
    if (Message.Msg == CM_FONTCHANGED && Showing())
        Redraw();
    if (Message.Msg == SM_KORVEXCMD && Command(Message))
        return;
    TControlLifeWatch life(this);
    if (ControlIsReady(this) && d->Skinned()) {
        if (Message.Msg == WM_PAINT) {
            d->FUpdating = d->GetUpdating();
            if (d->FUpdating) {
                // Not now: the request is only validated.
                PAINTSTRUCT ps{};
                ::BeginPaint(Handle(), &ps);
                ::EndPaint(Handle(), &ps);
                return;
            }
            TMemo::WndProc(Message);
        } else if (!CommonWndProc(Message, d)) {
            TMemo::WndProc(Message);
            if (life.Alive() && FCommonData)
                AfterInherited(Message);
        }
    } else {
        TMemo::WndProc(Message);
    }
    if (life.Alive() && FCommonData)
        BoundLabelFollows(FBoundLabel, this, FDisabledKind, Message);
}

KV_BEGIN_PUBLISHED(TsMemo, TMemo)
    B.Object(L"SkinData", &C::SkinData);
    B.Object(L"BoundLabel", &C::BoundLabel);
    B.Set(L"DisabledKind", &C::DisabledKind, &C::SetDisabledKind, 1, {L"dkBlended", L"dkGrayed"}, L"TsDisabledKind");
    B.Event(L"OnVScroll", &C::OnVScroll);
    B.Event(L"OnScrollCaret", &C::OnScrollCaret);
KV_END_PUBLISHED

void RegisterMemoClasses() { RegisterClasses<TsMemo>(); }

namespace {
[[maybe_unused]] const bool kRegistered = (RegisterMemoClasses(), true);
} // namespace
