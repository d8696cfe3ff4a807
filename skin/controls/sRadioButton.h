// sRadioButton: the skinned radio button (TsRadioButton), painted and
// pressed like the skinned check box (TsCheckCore, sCheckBox) with the
// skin's radio glyphs; the base of the radio group's buttons (sGroupBox).
// GUI thread only.
#pragma once

#include <windows.h>

#include <memory>

#include "classlib/controls/StdCtrls.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sCtrlFrame.h"
#include "skin/core/sCommonData.h"

class TsRadioButton : public TsCheckControl<TRadioButton> {
    KV_CLASS(TsRadioButton)
    KV_PUBLISHED
public:
    explicit TsRadioButton(TComponent* AOwner);
    // An auto-sized radio button never wraps its caption.
    void Invalidate() override;
    // Whether the user may check the button; the radio group's buttons ask
    // their group.
    virtual bool CanModify() { return true; }

    void SetGlyphChecked(TBitmap* Value);
    void SetGlyphUnChecked(TBitmap* Value);

protected:
    // TsFrameHost
    void SkinRemovedAdapt() override { FCore->SkinRemoved(Checked() ? BST_CHECKED : BST_UNCHECKED); }
    bool SkinCommandBefore(TMessage& Message) override;
    bool BeforeFrame(TMessage& Message) override;

    // TsCheckHost
    int StateMask() override;
    void PressCompleted() override;
    bool IsRadio() const override { return true; }
    void ParentUpdatedPaint() override;

private:
    void CheckMessage(TMessage& Message);
};

// Registers the radio button with the form reader (also done when the unit
// is linked).
void RegisterRadioButtonClasses();
