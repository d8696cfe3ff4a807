#include "skin/controls/sRadioButton.h"

#include "skin/base/sConst.h"
#include "skin/base/sMessages.h"
#include "skin/core/sFade.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"

TsRadioButton::TsRadioButton(TComponent* AOwner) : TsCheckControl(AOwner, COC_TsRadioButton)
{
}

void TsRadioButton::Invalidate()
{
    TRadioButton::Invalidate();
    // Not while the window is being made again: the change would make it anew inside that.
    const TComponentState s = ComponentState();
    const TControlState c = ControlState();
    if (AutoSize() && WordWrap() && !s.Contains(csLoading) && !IsDestroying() &&
        !c.Contains(csRecreating) && !c.Contains(csCreating) && !c.Contains(csDestroyingHandle))
        SetWordWrap(false);
}

void TsRadioButton::SetGlyphChecked(TBitmap* Value)
{
    FCore->GlyphChecked->Assign(Value);
    SizeChanged();
    // Only the picture of the state it belongs to changes.
    if (Checked())
        FCommonData->Invalidate();
}

void TsRadioButton::SetGlyphUnChecked(TBitmap* Value)
{
    FCore->GlyphUnChecked->Assign(Value);
    SizeChanged();
    if (!Checked())
        FCommonData->Invalidate();
}

int TsRadioButton::StateMask()
{
    TsSkinManager* m = FCommonData->GetSkinManager();
    if (!m)
        return -1;
    const int mask = Checked() ? m->ConstData.RadioButtonChecked : m->ConstData.RadioButtonUnChecked;
    return m->IsValidImgIndex(mask) ? mask : -1;
}

void TsRadioButton::PressCompleted()
{
    if (CanModify())
        SetChecked(true);
}

void TsRadioButton::ParentUpdatedPaint()
{
    // Straight onto the window, not waiting for its next paint message.
    if (!HandleAllocated())
        return;
    HDC dc = ::GetDC(Handle());
    FCore->PaintHandler(dc);
    ::ReleaseDC(Handle(), dc);
}

// BM_SETCHECK while skinned: the native button keeps the state (the system
// reads it when the button gets the focus), the control takes it and shows it.
void TsRadioButton::CheckMessage(TMessage& Message)
{
    TLifeWatch life(this);
    TRadioButton::WndProc(Message);
    if (!life.Alive())
        return;
    FCommonData->BGChanged = true;
    if (FFrame->FadeTimer && FFrame->FadeTimer->Enabled()) {
        FFrame->StopFade();
        Repaint();
    }
    // Only the two states a radio button has.
    if (Message.WParam == BST_UNCHECKED || Message.WParam == BST_CHECKED)
        SetChecked(Message.WParam == BST_CHECKED);
    if (!life.Alive())
        return;
    if (ComponentState().Contains(csDesigning))
        FCommonData->Invalidate();
    else
        FFrame->ChangePaint(true, aeMouseUp);
}

bool TsRadioButton::SkinCommandBefore(TMessage& Message)
{
    const int cmd = Message.WParamHi;
    if (cmd == SMC_SKIN_REFRESH && HandleAllocated()) {
        // A resize need not repaint the whole button: the cache covers it.
        const ULONG_PTR style = ::GetClassLongPtrW(Handle(), GCL_STYLE);
        ::SetClassLongPtrW(Handle(), GCL_STYLE, style & ~ULONG_PTR(CS_HREDRAW | CS_VREDRAW));
    }
    return true;
}

bool TsRadioButton::BeforeFrame(TMessage& Message)
{
    if (FCore->BeforeFrame(Message))
        return true;
    if (FCommonData->Skinned(true) && ControlIsReady(this) && Message.Msg == BM_SETCHECK) {
        CheckMessage(Message);
        return true;
    }
    return false;
}

KV_BEGIN_PUBLISHED(TsRadioButton, TRadioButton)
    PublishCheckSkin(B);
    PublishCheckLayout(B);
KV_END_PUBLISHED

void RegisterRadioButtonClasses() { RegisterClasses<TsRadioButton>(); }

namespace {
[[maybe_unused]] const bool kRegistered = (RegisterRadioButtonClasses(), true);
} // namespace
