#include "skin/controls/sRadioButton.h"

#include "skin/core/sMessages.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sFade.h"

TsRadioButton::TsRadioButton(TComponent* AOwner)
    : TRadioButton(AOwner), FCommonData(std::make_unique<TsCommonData>(this, false)),
      FFrame(std::make_unique<TsCtrlFrame>(*this)), FCore(std::make_unique<TsCheckCore>(*this, *this, *FFrame))
{
    FCommonData->COC = COC_TsRadioButton;
    FCommonData->FOwnerControl = this;
    FAutoSize = true;
}

TsRadioButton::~TsRadioButton()
{
    FFrame->StopFade();
    FCore.reset();
    FFrame.reset();
    FCommonData.reset();
}

void TsRadioButton::AfterConstruction()
{
    TRadioButton::AfterConstruction();
    FCommonData->Loaded();
}

void TsRadioButton::Loaded()
{
    TRadioButton::Loaded();
    FCommonData->Loaded();
    AdjustSize();
}

void TsRadioButton::CreateWnd()
{
    TRadioButton::CreateWnd();
    if (FCommonData)
        FCommonData->BGChanged = true;
}

void TsRadioButton::Invalidate()
{
    TRadioButton::Invalidate();
    // Not while the window is being made again: the change would make it anew inside that.
    const TComponentState s = ComponentState();
    const TControlState c = ControlState();
    if (AutoSize() && WordWrap() && !s.Contains(csLoading) && !s.Contains(csDestroying) &&
        !c.Contains(csRecreating) && !c.Contains(csCreating) && !c.Contains(csDestroyingHandle))
        SetWordWrap(false);
}

TAlignment TsRadioButton::GetControlsAlignment() const
{
    const TAlignment a = Alignment() == taLeftJustify ? taLeftJustify : taRightJustify;
    if (!UseRightToLeftAlignment())
        return a;
    return a == taRightJustify ? taLeftJustify : taRightJustify;
}

bool TsRadioButton::CanAutoSize(int& NewWidth, int& NewHeight)
{
    if (!AutoSize())
        return TRadioButton::CanAutoSize(NewWidth, NewHeight);
    if (!FCore || !FCommonData->Skinned() || ComponentState().Contains(csLoading))
        return false;
    return FCore->SkinnedAutoSize(NewWidth, NewHeight);
}

void TsRadioButton::SizeChanged()
{
    if (AutoSize())
        AdjustSize();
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

void TsRadioButton::SetMargin(int Value)
{
    if (Value == FCore->Margin)
        return;
    FCore->Margin = Value;
    SizeChanged();
    FCommonData->BGChanged = true;
    Invalidate();
}

void TsRadioButton::SetTextIndent(int Value)
{
    if (Value == FCore->TextIndent)
        return;
    FCore->TextIndent = Value;
    SizeChanged();
    FCommonData->BGChanged = true;
    Invalidate();
}

void TsRadioButton::SetShowFocus(bool Value)
{
    if (Value == FCore->ShowFocus)
        return;
    FCore->ShowFocus = Value;
    FCommonData->BGChanged = true;
    Invalidate();
}

void TsRadioButton::SetDisabledKind(TsDisabledKind Value)
{
    if (Value == FFrame->DisabledKind)
        return;
    FFrame->DisabledKind = Value;
    FCommonData->Invalidate();
}

TBitmap* TsRadioButton::StateGlyph()
{
    TBitmap* g = Checked() ? FCore->GlyphChecked.get() : FCore->GlyphUnChecked.get();
    return g->Empty() || g->Width() == 0 ? nullptr : g;
}

int TsRadioButton::StateMask(int& Mode)
{
    Mode = 1;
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

void TsRadioButton::FocusWithoutClick()
{
    if (!CanFocus())
        return;
    SetClicksDisabled(true);
    try {
        SetFocus();
    } catch (...) {
        SetClicksDisabled(false);
        throw;
    }
    SetClicksDisabled(false);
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
    TControlLifeWatch life(this);
    TRadioButton::WndProc(Message);
    if (!life.Alive())
        return;
    FCommonData->BGChanged = true;
    if (FFrame->FadeTimer && FFrame->FadeTimer->Enabled()) {
        FFrame->StopFade();
        Repaint();
    }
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

void TsRadioButton::WndProc(TMessage& Message) { FFrame->WndProc(Message); }

KV_BEGIN_PUBLISHED(TsRadioButton, TRadioButton)
    B.Object(L"SkinData", &C::SkinData);
    B.Bool(L"AutoSize", &C::AutoSize, &C::SetAutoSize, true);
    B.Set(L"AnimatEvents", &C::AnimatEvents, &C::SetAnimatEvents, TkvAnimatEvents{aeGlobalDef}.Ord(),
          {L"aeMouseEnter", L"aeMouseLeave", L"aeMouseDown", L"aeMouseUp", L"aeGlobalDef"}, L"TkvAnimatEvents");
    B.Set(L"DisabledKind", &C::DisabledKind, &C::SetDisabledKind, 1, {L"dkBlended", L"dkGrayed"}, L"TsDisabledKind");
    B.Object(L"GlyphChecked", &C::GlyphChecked, &C::SetGlyphChecked);
    B.Object(L"GlyphUnChecked", &C::GlyphUnChecked, &C::SetGlyphUnChecked);
    B.Int(L"Margin", &C::Margin, &C::SetMargin, 2);
    B.Bool(L"ReadOnly", &C::ReadOnly, &C::SetReadOnly, false);
    B.Bool(L"ShowFocus", &C::ShowFocus, &C::SetShowFocus, true);
    B.Int(L"TextIndent", &C::TextIndent, &C::SetTextIndent, 0);
KV_END_PUBLISHED

void RegisterRadioButtonClasses() { RegisterClasses<TsRadioButton>(); }

namespace {
[[maybe_unused]] const bool kRegistered = (RegisterRadioButtonClasses(), true);
} // namespace
