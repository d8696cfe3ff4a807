// sComboEdit: the edit with a button for forms (TsComboEdit): the button
// shows the built-in ellipsis glyph and only raises OnButtonClick; there is
// no pop-up.  GUI thread only.
#pragma once

#include "skin/editors/sCustomComboEdit.h"

// The built-in glyph a plain combo edit's button shows.
constexpr int ComboEditGlyph = 3;

class TsComboEdit : public TsCustomComboEdit {
    KV_CLASS(TsComboEdit)
    KV_PUBLISHED
public:
    explicit TsComboEdit(TComponent* AOwner);
};
