// sCustomComboEdit: the skinned mask edit with a small button at its right
// edge (TsCustomComboEdit) and that button (TsEditButton), the base of every
// editor with a button or a pop-up: number, calculator, date, file and
// folder edits.
//
// The button is a flat speed button inside the edit's client area that
// draws only its glyph, over the edit's own picture: the glyph settings'
// image (GlyphMode) or, without one, image DefBmpID of the built-in glyphs.
// The edit keeps its text off the button (a multi-line edit's text
// rectangle), follows the button's hot look, and opens a click key (Alt+Down)
// like a click.
//
// The pop-up.  A descendant supplies the window (a borderless form: the
// calculator, the calendar) and hands it over with SetPopupWindow before
// calling PopupWindowShow; the edit places it below or above itself in the
// work area of its monitor (PopupWindowPlace), shows it, and closes it on a
// second click, a click on the edit, a focus change away or a cancel-mode
// notice from outside.  The edit only watches the pop-up (a pop-up freed
// elsewhere is forgotten) and names none of the pop-up classes; the pop-ups
// reach their edit as a TsCustomComboEdit, so neither unit needs the
// other's header.  While the pop-up is open the edit raises no OnChange: a
// pop-up that puts a value into the edit raises it itself.
//
// GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/Menus.h"
#include "classlib/rtl/ComponentRef.h"
#include "skin/base/sConst.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/editors/sMaskEdit.h"
#include "skin/paint/sGlyphUtils.h"

class TsCustomComboEdit;

// The class-of-control code of the edit with a button.
constexpr int COC_TsCustomComboEdit = 138;
// Alt+Down.
constexpr TShortCut DefaultClickKey = 32808;
// The edit's frame: the button stands this far right and down of its
// place in the client area.
constexpr int EditButtonOffset = 2;

class TsEditButton : public TsSpeedButton {
    KV_CLASS(TsEditButton)
    KV_PUBLISHED
public:
    // AOwner is the edit that holds the button.
    explicit TsEditButton(TComponent* AOwner);

    // The glyph settings' measures (0 wide for an edit whose button shows
    // no glyph).
    int GlyphWidth() override;
    int GlyphHeight() override;
    // The edit's picture under the button, then the glyph.
    void PrepareCache() override;
    // The button's picture onto DC at P (the edit's window coordinates).
    void PaintTo(HDC DC, const TPoint& P);

    // Around every drawing of the glyph: the glyph settings' images (or the
    // built-in glyphs) are the button's while it draws, and only then, so
    // the button keeps no reference to a list between paints.
    void BeginInitGlyph();
    void EndInitGlyph();

protected:
    void Paint() override;

private:
    TsCustomComboEdit* FOwner;  // the edit (not owned)
    bool GlyphReady() const;
};

class TsCustomComboEdit : public TsMaskEdit, public TsGlyphModeOwner {
    KV_CLASS(TsCustomComboEdit)
    KV_PUBLISHED
public:
    explicit TsCustomComboEdit(TComponent* AOwner);
    ~TsCustomComboEdit() override;
    void AfterConstruction() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Invalidate() override;

    // --- the mask edit's painting, with the button
    void SetEditRect() override;
    void PaintBorder(HDC DC) override;
    void PaintText() override;
    void OurPaintHandler(HDC DC) override;
    // Also hot while the mouse is over the button.
    bool IsActive() override;

    // --- the pop-up
    // The window the edit opens (nil when none).
    TWinControl* PopupWindow() const { return FPopupWindow; }
    void SetPopupWindow(TWinControl* Value);
    // The pop-up is there and shows.
    bool DroppedDown() const;
    // Places and shows the pop-up; nothing without one, while read-only or
    // when it already shows.
    virtual void PopupWindowShow();
    // Closes a pop-up that shows (a form by Close, any other window by
    // hiding it).
    virtual void PopupWindowClose();

    // --- the button
    TsEditButton* Button() const { return FButton; }
    TsGlyphMode* GlyphMode() const { return FGlyphMode; }
    // The image of the built-in glyphs the button shows without glyph
    // settings; -1: none.
    int DefBmpID() const { return FDefBmpID; }
    // A click on the button, from code.
    void DoClick();

    // --- properties
    TShortCut ClickKey() const { return FClickKey; }
    void SetClickKey(TShortCut Value) { FClickKey = Value; }
    bool DirectInput() const { return FDirectInput; }
    void SetDirectInput(bool Value);
    // The published read-only state; the edit control itself is also
    // read-only while typing is not allowed (DirectInput off).
    virtual bool GetReadOnly();
    void SetReadOnly(bool Value);
    bool ShowButton() const { return FShowButton; }
    void SetShowButton(bool Value);
    TPopupWindowAlign PopupAlign() const { return FPopupWindowAlign; }
    void SetPopupAlign(TPopupWindowAlign Value) { FPopupWindowAlign = Value; }
    int PopupWidth() const { return FPopupWidth; }
    void SetPopupWidth(int Value) { FPopupWidth = Value; }

    TNotifyEvent OnButtonClick;

    // --- TsGlyphModeOwner
    TsGlyphModeButton* GlyphButton() override { return FButton; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    // No OnChange while the pop-up is open.
    void Change() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(wchar_t& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WMPaste(TMessage& Message) override;
    void WMCut(TMessage& Message) override;
    void CMFocusChanged(TMessage& Message) override;
    // OnButtonClick, then the pop-up opens or closes.
    virtual void ButtonClick();
    void EditButtonClick(TObject* Sender);
    // The button's OnMouseDown and OnMouseUp: nothing here (the press and
    // its look are the button's own); an application may bind its own.
    void EditButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void EditButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    int FDefBmpID = -1;

private:
    TsEditButton* FButton = nullptr;     // owned as a component of the edit
    TsGlyphMode* FGlyphMode = nullptr;   // owned
    TComponentRef<TWinControl> FPopupWindow; // not owned; a freed one is forgotten
    TShortCut FClickKey = DefaultClickKey;
    bool FReadOnly = false;
    bool FDirectInput = true;
    bool FShowButton = true;
    TPopupWindowAlign FPopupWindowAlign = pwaRight;
    int FPopupWidth = 197;
    bool FInInvalidate = false;
    bool FPrinting = false;  // WM_PRINT paints the button itself, last

    void UpdateReadOnly();
    void UpdateButton();
    void CMCancelMode(TMessage& Message);
    void PrintWithButton(HDC DC);

protected:
    // The frame's hooks over the mask edit's: a cancel-mode notice and, skinned
    // (the skin active or not), erasing while updating and the print with the
    // button come first; sub-command 34 answers with the frame's offset, 10
    // with "not updating"; the skin messages reach the button and the edit
    // rectangle follows; the steps after every message.
    bool BeforeFrame(TMessage& Message) override;
    bool DoPaint(TsPaintRequest& Request) override;
    bool OwnCommand(TMessage& Message) override;
    bool SkinCommandAfter(TMessage& Message) override;
    void AfterMessage(TMessage& Message) override;
};
