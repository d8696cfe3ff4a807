// The frame of the library's combo boxes.
#include "skin/editors/sComboFrame.h"

#include "classlib/controls/Messages.h"
#include "skin/base/sMessages.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"

namespace {

// Keys that select an item (space, page keys, End, Home, arrows, digits,
// letters, keypad digits), drop the list down (F4) or edit the text.
bool ChangingKey(WPARAM Key)
{
    // Only the key code's low word counts. VK_SPACE through VK_DOWN is one contiguous run of
    // codes: space, Page Up, Page Down, End, Home and the four arrows.
    const unsigned k = LOWORD(Key);
    return (k >= VK_SPACE && k <= VK_DOWN) || (k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z') ||
           (k >= VK_NUMPAD0 && k <= VK_NUMPAD9) || k == VK_F4 || k == VK_BACK || k == VK_DELETE || k == VK_INSERT;
}

// With Alt: Backspace undoes in the edit part, Up and Down drop the list.
bool ChangingSystemKey(WPARAM Key)
{
    const unsigned k = LOWORD(Key);
    // With Alt, only these three are refused; any other Alt key passes.
    return k == VK_BACK || k == VK_UP || k == VK_DOWN;
}

} // namespace

bool ReadOnlyComboRefuses(const TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CHAR:
    case CN_CHAR:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
        return true;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case CN_KEYDOWN:
    case CN_KEYUP:
        return ChangingKey(Message.WParam);
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case CN_SYSKEYDOWN:
        return ChangingSystemKey(Message.WParam);
    case WM_COMMAND:
    case CN_COMMAND:
        // The notification code is in the high word; only CBN_DROPDOWN is refused, so the list
        // cannot open, while other notifications pass.
        return HIWORD(Message.WParam) == CBN_DROPDOWN;
    default:
        return false;
    }
}

void TsComboFrameHost::CreateComboSkinData(int COC)
{
    CreateSkinData(COC);
    // The default section is stored only when CreateSkinData left none.
    if (FCommonData->SkinSection().empty())
        FCommonData->StoreSection(ComboSection);
}

void TsComboFrameHost::ComboLoaded()
{
    // The frame's Loaded runs first so the skin data is complete before its colours are read.
    FFrame.Loaded();
    ApplySectionColours();
}

void TsComboFrameHost::ApplySectionColours()
{
    TsCommonData* d = FCommonData.get();
    if (!d || !d->Skinned())
        return;
    TWinControl* c = FrameControl();
    const TsGeneralData& g = d->GetSkinManager()->gd[std::size_t(d->SkinIndex)];
    // Colours are compared before they are set, so an equal value is not assigned again.
    if (!d->CustomColor() && c->Color() != g.Color)
        c->SetColor(g.Color);
    const TColor font = ColorToRGB(g.FontColor[1]);
    if (!d->CustomFont() && c->Font()->Color() != font)
        c->Font()->SetColor(font);
}

bool TsComboFrameHost::ReadOnlyMouse(TMessage& Message)
{
    // Only left presses and double clicks are taken in read-only mode. Returning true keeps both
    // from the control's own procedure, so they can neither drop the list nor move the caret.
    if (!FReadOnly || (Message.Msg != WM_LBUTTONDOWN && Message.Msg != WM_LBUTTONDBLCLK))
        return false;
    TWinControl* c = FrameControl();
    // The focus moving runs the application's OnExit and OnEnter, which may
    // free the control.
    TLifeWatch alive(c);
    if (c->CanFocus())
        c->SetFocus();
    if (alive.Alive() && Message.Msg == WM_LBUTTONDBLCLK && c->OnDblClick)
        c->OnDblClick(c);
    return true;
}

bool TsComboFrameHost::BeforeFrame(TMessage& Message)
{
    // Without skin data, the class library's procedure handles the message, and true ends the
    // frame's processing.
    if (!FCommonData) {
        InheritedWndProc(Message);
        return true;
    }
    // Read-only refusals come before the mouse handling and before the control's own
    // ComboBeforeFrame.
    if (ReadOnlyRefuses(Message) || ReadOnlyMouse(Message))
        return true;
    return ComboBeforeFrame(Message);
}

bool TsComboFrameHost::SkinCommandAfter(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    TWinControl* c = FrameControl();
    switch (Message.WParamHi) {
    case SMC_SKIN_REMOVE:
        if (!d->CustomColor())
            c->SetColor(clWindow);
        if (!d->CustomFont())
            c->Font()->SetColor(clWindowText);
        break;
    case SMC_SKIN_REFRESH:
        ApplySectionColours();
        c->Repaint();
        break;
    default:
        break;
    }
    // Every sub-command counts as handled after this step.
    return true;
}

bool TsComboFrameHost::OwnCommand(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    // Only SMC_PARENT_UPDATED while the skin data is updating is taken; anything else goes on to
    // the frame.
    if (Message.WParamHi != SMC_PARENT_UPDATED || !d || !d->IsUpdating())
        return false;
    d->SetUpdating(false);
    FrameControl()->Repaint();
    return true;
}
