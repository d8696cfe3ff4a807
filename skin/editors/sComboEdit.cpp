#include "skin/editors/sComboEdit.h"

TsComboEdit::TsComboEdit(TComponent* AOwner) : TsCustomComboEdit(AOwner)
{
    FCommonData->COC = COC_TsCustomComboEdit;
    FDefBmpID = ComboEditGlyph;
}

// The class library's edit already publishes Alignment, CharCase, MaxLength,
// PasswordChar and the rest; the edit with a button its own.
KV_BEGIN_PUBLISHED(TsComboEdit, TsCustomComboEdit)
    static_assert(sizeof(C) > 0); // all inherited
KV_END_PUBLISHED

namespace {
[[maybe_unused]] const bool kRegistered = (RegisterClasses<TsComboEdit>(), true);
} // namespace
