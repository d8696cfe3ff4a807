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

class TsRadioButton : public TRadioButton, public TsCheckHost {
    KV_CLASS(TsRadioButton)
    KV_PUBLISHED
public:
    explicit TsRadioButton(TComponent* AOwner);
    ~TsRadioButton() override;
    void AfterConstruction() override;
    void Loaded() override;
    void WndProc(TMessage& Message) override;
    // An auto-sized radio button never wraps its caption.
    void Invalidate() override;
    TAlignment GetControlsAlignment() const override;
    bool CanAutoSize(int& NewWidth, int& NewHeight) override;
    // Whether the user may check the button; the radio group's buttons ask
    // their group.
    virtual bool CanModify() { return true; }
    void PrepareCache() override { FCore->PrepareCache(); }
    TRect CheckRect() { return FCore->CheckRect(); }

    TsCommonData* SkinData() const { return FCommonData.get(); }
    TBitmap* GlyphChecked() const { return FCore->GlyphChecked.get(); }
    void SetGlyphChecked(TBitmap* Value);
    TBitmap* GlyphUnChecked() const { return FCore->GlyphUnChecked.get(); }
    void SetGlyphUnChecked(TBitmap* Value);
    int Margin() const { return FCore->Margin; }
    void SetMargin(int Value);
    int TextIndent() const { return FCore->TextIndent; }
    void SetTextIndent(int Value);
    bool ShowFocus() const { return FCore->ShowFocus; }
    void SetShowFocus(bool Value);
    bool ReadOnly() const { return FCore->ReadOnly; }
    // Stored; the next paint shows the box without its hot look.
    void SetReadOnly(bool Value)
    {
        FCore->ReadOnly = Value;
        FCommonData->BGChanged = true;
    }
    TsDisabledKind DisabledKind() const { return FFrame->DisabledKind; }
    void SetDisabledKind(TsDisabledKind Value);
    TkvAnimatEvents AnimatEvents() const { return FFrame->AnimatEvents; }
    void SetAnimatEvents(TkvAnimatEvents Value) { FFrame->AnimatEvents = Value; }

    bool Pressed() const { return FCore->Pressed; }
    TsFadeTimer* Fade() const { return FFrame->FadeTimer; }

    // TsCheckHost
    bool GetReadOnly() override { return FCore->ReadOnly; }

protected:
    void CreateWnd() override;

    // TsFrameHost
    TWinControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return FCommonData.get(); }
    void InheritedWndProc(TMessage& Message) override { TRadioButton::WndProc(Message); }
    bool OwnSkinnedMessage(TMessage& Message) override { return FCore->SkinnedMessage(Message); }
    void SkinSetAdapt() override { FCommonData->BGChanged = true; }
    void SkinRemovedAdapt() override { FCore->SkinRemoved(Checked() ? BST_CHECKED : BST_UNCHECKED); }
    void SkinRefreshed() override { FCore->SkinRefreshed(); }
    bool SkinCommandBefore(TMessage& Message) override;
    bool BeforeFrame(TMessage& Message) override;
    bool CommonWndProcFirst() override { return true; }

    // TsCheckHost
    TBitmap* StateGlyph() override;
    int StateMask(int& Mode) override;
    void PressCompleted() override;
    bool IsRadio() const override { return true; }
    void FocusWithoutClick() override;
    void ParentUpdatedPaint() override;

private:
    void SizeChanged();
    void CheckMessage(TMessage& Message);
    std::unique_ptr<TsCommonData> FCommonData;
    std::unique_ptr<TsCtrlFrame> FFrame;
    std::unique_ptr<TsCheckCore> FCore;
};

// Registers the radio button with the form reader (also done when the unit
// is linked).
void RegisterRadioButtonClasses();
