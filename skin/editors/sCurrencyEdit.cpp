/*
 * Builds the currency edit on the number edit. The constructor sets its class-of-control code, a
 * width of 80 and auto-size, and shrinks the inherited button to zero width. CreateParams takes
 * the multi-line style back out. The published list and the link-time registration follow.
 */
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
    PublishNumSettings(B);
    B.Float(L"Value", &C::Value, &C::SetValue);
KV_END_PUBLISHED

namespace {
// Registration runs during static initialisation, so linking the unit is enough.
[[maybe_unused]] const bool kRegistered = (RegisterClasses<TsCurrencyEdit>(), true);
} // namespace
