#include "skin/editors/sCurrencyEdit.h"

TsCurrencyEdit::TsCurrencyEdit(TComponent* AOwner) : TsCustomNumEdit(AOwner)
{
    FCommonData->COC = COC_TsCurrencyEdit;
    SetWidth(80);
    SetAutoSize(true);
    if (TsEditButton* b = Button()) {
        // Nothing repaints while the button shrinks.
        const TControlState saved = ControlState();
        SetControlState(saved + csCreating);
        b->SetWidth(0);
        SetControlState(saved);
    }
}

void TsCurrencyEdit::CreateParams(TCreateParams& Params)
{
    TsCustomNumEdit::CreateParams(Params);
    Params.Style &= ~DWORD(ES_MULTILINE);
}

KV_BEGIN_PUBLISHED(TsCurrencyEdit, TsCustomNumEdit)
    B.Enum(L"Alignment", &C::Alignment, &C::SetAlignment, taRightJustify,
           {L"taLeftJustify", L"taRightJustify", L"taCenter"}, L"TAlignment");
    B.Bool(L"AutoSize", &C::AutoSize, &C::SetAutoSize, true);
    B.Bool(L"BeepOnError", &C::BeepOnError, &C::SetBeepOnError, true);
    B.Bool(L"CheckOnExit", &C::CheckOnExit, &C::SetCheckOnExit, false);
    B.Int(L"DecimalPlaces", &C::DecimalPlaces, &C::SetDecimalPlaces, 2, L"Cardinal");
    B.Str(L"DisplayFormat", &C::DisplayFormat, &C::SetDisplayFormat, L"### ### ##0.00;-### ### ##0.00;0");
    B.Float(L"MaxValue", &C::MaxValue, &C::SetMaxValue);
    B.Float(L"MinValue", &C::MinValue, &C::SetMinValue);
    B.Float(L"Value", &C::Value, &C::SetValue);
KV_END_PUBLISHED

namespace {
[[maybe_unused]] const bool kRegistered = (RegisterClasses<TsCurrencyEdit>(), true);
} // namespace
