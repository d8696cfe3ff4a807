// sCurrencyEdit: the money edit (TsCurrencyEdit): a number edit without a
// button, its value painted right-aligned in the display format while it
// is not focused.  The colour dialog uses seven of them.  GUI thread only.
#pragma once

#include "skin/editors/sCurrEdit.h"

// The class-of-control code of the currency edit.
constexpr int COC_TsCurrencyEdit = 41;

class TsCurrencyEdit : public TsCustomNumEdit {
    KV_CLASS(TsCurrencyEdit)
    KV_PUBLISHED
public:
    explicit TsCurrencyEdit(TComponent* AOwner);
    // Its button shows no glyph, so the click key opens nothing.
    bool ButtonHasGlyph() override { return false; }

protected:
    // A single-line edit: there is no button to keep the text off.
    void CreateParams(TCreateParams& Params) override;
};
