// sComboFrame: what the library's combo boxes have alike on the control
// frame (TsSkinFrame, through the edit-like controls' host of sEditFrame;
// contract in skin/controls/FRAME.md): the skin data in the section
// "COMBOBOX", the class library's procedure alone once the skin data is
// gone, the section's colours applied on a refresh and the standard ones
// back when the skin is removed, a repaint when the parent's picture is
// ready again, and the read-only mode with the one list of messages it
// refuses.  The owner-drawn combo family (sComboBoxes) and the skinned
// combo box (sComboBox) are made of it and write only their own entries
// and drawing.  GUI thread only.
#pragma once

#include <windows.h>

#include "skin/editors/sEditFrame.h"

// The section every combo box of the library paints with, unless the
// application names another.
inline constexpr const wchar_t* ComboSection = L"COMBOBOX";

// Whether a read-only combo refuses Message, sent to its own window or to
// its edit part or list: typed characters and clipboard edits; the keys
// that select an item, drop the list down or edit the text (space, the page
// keys, End, Home, the arrows, digits, letters, keypad digits, F4,
// Backspace, Delete, Insert) down and up; Alt with Backspace (undo), Up or
// Down (the list); and the drop-down notification.  Every other key passes:
// Tab and Enter reach the form, Alt with a letter its menu, Alt+F4 closes it.
bool ReadOnlyComboRefuses(const TMessage& Message);

class TsComboFrameHost : public TsEditFrameHost {
public:
    // Refuses what ReadOnlyComboRefuses names; a press only focuses the
    // control, a double click focuses it and fires OnDblClick.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }

protected:
    // From the control's constructor: the skin data with its class-of-control
    // code and the bound label (CreateSkinData), the section ComboSection
    // unless one is named.
    void CreateComboSkinData(int COC);
    // Loaded: the skin data's, then the section's colours.
    void ComboLoaded();
    // The section's colour and font colour, each unless the control keeps
    // its own; nothing unskinned.
    void ApplySectionColours();
    // What the edit part's and the list's procedures refuse now.
    bool ReadOnlyRefuses(const TMessage& Message) const { return FReadOnly && ReadOnlyComboRefuses(Message); }

    // TsSkinFrameHost
    // Once the skin data is gone, the class library's procedure alone; then
    // the read-only refusals and mouse; then ComboBeforeFrame.
    bool BeforeFrame(TMessage& Message) final;
    // Sub-command 2: the standard colours back (clWindow, clWindowText),
    // each unless custom; 3: the section's colours and Repaint.
    bool SkinCommandAfter(TMessage& Message) override;
    // Sub-command 6 while updating: updating off and Repaint, finished.
    bool OwnCommand(TMessage& Message) override;

    // Before the frame, after the read-only steps; true when finished.
    virtual bool ComboBeforeFrame(TMessage&) { return false; }

private:
    bool ReadOnlyMouse(TMessage& Message);
    bool FReadOnly = false;
};
