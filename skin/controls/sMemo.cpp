// The skinned memo.
#include "skin/controls/sMemo.h"

#include <utility>

#include "classlib/controls/Forms.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/core/sVclUtils.h"
#include "skin/wrappers/kvSBUtils_Edits.h"

// The skin data is made first because the bound label is given it; the destructor frees them the
// other way round, label before data.
TsMemo::TsMemo(TComponent* AOwner) : TMemo(AOwner)
{
    FCommonData.reset(New<TsCommonData>(this, true));
    // Its code's default section is "EDIT".
    FCommonData->COC = COC_TsMemo;
    FBoundLabel = new TsBoundLabel(this, FCommonData.get());
    // Without csOpaque the memo is not taken to fill its whole client area, so what lies behind it
    // is painted too.
    FControlStyle -= csOpaque;
}

TsMemo::~TsMemo()
{
    // The wrapper is let go while the window still exists; a memo that never got a window passes a
    // null handle.
    if (ListSW)
        UninitializeKVScroll(HandleAllocated() ? Handle() : nullptr, true, false, ListSW);
    delete std::exchange(FBoundLabel, nullptr);
    FCommonData.reset();
}

void TsMemo::AfterConstruction()
{
    TMemo::AfterConstruction();
    // This also runs for a memo made in code, which never gets Loaded, so every memo's frame is
    // set up once it is built.
    FFrame.Loaded();
}

void TsMemo::Loaded()
{
    TMemo::Loaded();
    FFrame.Loaded();
    // The bars' wrapper is refreshed only after the streamed properties are in place.
    RefreshEditScrolls(FCommonData.get(), ListSW);
}

void TsMemo::SetDisabledKind(TsDisabledKind Value)
{
    // An equal value returns before the repaint.
    if (FDisabledKind == Value)
        return;
    FDisabledKind = Value;
    FCommonData->Invalidate();
}

void TsMemo::Redraw()
{
    // RDW_FRAME repaints the non-client area as well, where the frame and the bars lie.
    if (HandleAllocated())
        ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

// --- the frame's hooks

bool TsMemo::SkinCommandBefore(TMessage& Message)
{
    // The skin sub-command travels in the high word of WParam.
    const int cmd = Message.WParamHi;
    // The wrapper gives the memo's own colours back as it goes.
    if (cmd == SMC_SKIN_REMOVE && ListSW)
        UninitializeKVScroll(HandleAllocated() ? Handle() : nullptr, true, true, ListSW);
    return true;
}

bool TsMemo::SkinCommandAfter(TMessage& Message)
{
    const int cmd = Message.WParamHi;
    // After the skin is removed, the memo gets a new window.
    if (cmd == SMC_SKIN_REMOVE && HandleAllocated())
        RecreateWnd();
    if (cmd == SMC_SKIN_REFRESH) {
        // The bars' wrapper is refreshed before the repaint, so the repaint shows the bars as they
        // are now.
        RefreshEditScrolls(FCommonData.get(), ListSW);
        Redraw();
    }
    return true;
}

bool TsMemo::BeforeFrame(TMessage& Message)
{
    // A font change repaints only a memo that is on screen.
    if (Message.Msg == CM_FONTCHANGED && FCommonData && Showing())
        Redraw();
    return false;
}

bool TsMemo::DoPaint(TsPaintRequest& Request)
{
    if (!Request.Skinned || !Request.Paint())
        return false;
    TMessage& Message = Request.Message;
    TsCommonData* d = FCommonData.get();
    d->SetUpdating(d->GetUpdating());
    if (d->IsUpdating()) {
        // Not now: the request is only validated.
        PAINTSTRUCT ps{};
        ::BeginPaint(Handle(), &ps);
        ::EndPaint(Handle(), &ps);
        return true;
    }
    // Outside an update the native edit paints its own text.
    TMemo::WndProc(Message);
    return true;
}

void TsMemo::AfterInherited(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFONT:
    case CM_VISIBLECHANGED:
    // Each of these messages changes how the memo looks, so the skin data is invalidated.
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
        // A text change can change the number of lines, so the bars' range is recomputed.
        if (ListSW)
            UpdateScrolls(ListSW, true);
        break;
    case CM_SHOWINGCHANGED: RefreshEditScrolls(FCommonData.get(), ListSW); break;
    }
}

void TsMemo::AfterMessage(TMessage& Message)
{
    if (FCommonData)
        BoundLabelFollows(FBoundLabel, this, FDisabledKind, Message);
}

void TsMemo::WndProc(TMessage& Message) { FFrame.WndProc(Message); }

KV_BEGIN_PUBLISHED(TsMemo, TMemo)
    B.Object(L"SkinData", &C::SkinData);
    B.Object(L"BoundLabel", &C::BoundLabel);
    B.Set(L"DisabledKind", &C::DisabledKind, &C::SetDisabledKind, 1, {L"dkBlended", L"dkGrayed"}, L"TsDisabledKind");
    B.Event(L"OnVScroll", &C::OnVScroll);
    B.Event(L"OnScrollCaret", &C::OnScrollCaret);
KV_END_PUBLISHED

void RegisterMemoClasses() { RegisterClasses<TsMemo>(); }

namespace {
// Registration runs during static initialisation; the flag itself is never read.
[[maybe_unused]] const bool kRegistered = (RegisterMemoClasses(), true);
} // namespace
