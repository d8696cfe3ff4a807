// sSpinEdit: skinned edits with a pair of up and down buttons inside their
// right edge: the integer spin edit (TsSpinEdit), the decimal one with a
// fixed number of decimals (TsDecimalSpinEdit) and the time picker
// (TsTimePicker), which edits hours, minutes and seconds one two-digit
// field at a time.  The buttons are a small window (TsSpinButton) holding
// two auto-repeating speed buttons (TsRepeatSpeedButton): a held button
// steps once after 400 ms and then every 100 ms, through a class-library
// timer, so a test drives the repeat with its own timer clock.
//
// TsBaseSpinEdit is a skinned edit (sEdit): the system's edit paints the
// text while the control is enabled; disabled, the edit's cache holds the
// whole picture, the buttons included (the real buttons are hidden then).
//
// One rule for every spin edit: a text that is no number (or no time)
// reads as 0 held in the range, and leaving the edit writes the value back
// over a text that does not show it.  Numbers, separators and times are
// read and written with FormatSettings, which a caller (or a test) may
// replace for a while.
//
// GUI thread only.
#pragma once

#include <windows.h>

#include <type_traits>

#include "classlib/controls/ExtCtrls.h"
#include "classlib/rtl/ComponentRef.h"
#include "classlib/rtl/DateTime.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/editors/sEdit.h"

class TsSpinButton;
class TsBaseSpinEdit;

// The first repeat of a held spin button, and the repeats after it.
constexpr unsigned SpinRepeatDelay = 400;
constexpr unsigned SpinRepeatInterval = 100;

enum TTimeBtnStateItem { tbFocusRect, tbAllowTimer };
using TTimeBtnState = TSet<TTimeBtnStateItem>;

class TsRepeatSpeedButton : public TsSpeedButton {
    KV_CLASS(TsRepeatSpeedButton)
    KV_PUBLISHED
public:
    // AOwner is the container that holds the button.
    explicit TsRepeatSpeedButton(TComponent* AOwner);

    // Which arrow the button shows.
    bool Up = true;
    TTimeBtnState TimeBtnState() const { return FTimeBtnState; }
    void SetTimeBtnState(TTimeBtnState Value);
    // The repeat timer (nil before the first press).
    TTimer* RepeatTimer() const { return FRepeatTimer; }

    // A glyph when it has one, else the arrow in the font colour.
    void DrawGlyph() override;
    // The button's picture onto DC at P.
    void PaintTo(HDC DC, const TPoint& P);

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void TimerExpired(TObject* Sender);
    TsSpinButton* FOwner;                 // the container (not owned)
    TTimer* FRepeatTimer = nullptr;       // owned as a component of the button
    TTimeBtnState FTimeBtnState;
};

// The buttons' container runs on the frame every skinned control shares,
// without skin data of its own: its parent edit's waiting and background
// answered for the buttons, focus and size before the frame.
class TsSpinButton : public TWinControl, public TsSkinFrameHost {
    KV_CLASS(TsSpinButton)
    KV_PUBLISHED
public:
    // AOwner is the spin edit (or nil for a container on its own).
    explicit TsSpinButton(TComponent* AOwner);
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void WndProc(TMessage& Message) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    TsRepeatSpeedButton* UpButton() const { return FUpButton; }
    TsRepeatSpeedButton* DownButton() const { return FDownButton; }
    // The button that shows the focus rectangle while the container is focused.
    TsRepeatSpeedButton* FocusedButton() const { return FFocusedButton; }
    TBitmap* UpGlyph() const;
    void SetUpGlyph(TBitmap* Value);
    TBitmap* DownGlyph() const;
    void SetDownGlyph(TBitmap* Value);
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);
    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;

    // The two buttons onto DC, the up button at P.
    void PaintTo(HDC DC, const TPoint& P);
    // The buttons' places for a width and height: each button takes half.
    void AdjustButtons(int& W, int& H);
    TsBaseSpinEdit* SpinEdit() const { return FOwner; }

private:
    TsRepeatSpeedButton* CreateButton(bool IsUp);
    void BtnClick(TObject* Sender);
    void BtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SetFocusBtn(TsRepeatSpeedButton* Btn);

    // TsSkinFrameHost
    TControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return nullptr; }
    void InheritedWndProc(TMessage& Message) override { TWinControl::WndProc(Message); }
    bool FrameAnswersQueries() override { return false; }
    bool OwnCommand(TMessage& Message) override;
    bool BeforeFrame(TMessage& Message) override;

    TsSkinFrame FFrame{*this};

    TsBaseSpinEdit* FOwner;
    TsRepeatSpeedButton* FUpButton = nullptr;     // owned as components
    TsRepeatSpeedButton* FDownButton = nullptr;
    TsRepeatSpeedButton* FFocusedButton = nullptr;
    TComponentRef<TWinControl> FFocusControl;     // nullptr once it is freed
};

class TsBaseSpinEdit : public TsEdit {
    KV_CLASS(TsBaseSpinEdit)
    KV_PUBLISHED
public:
    explicit TsBaseSpinEdit(TComponent* AOwner);
    ~TsBaseSpinEdit() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TsSpinButton* Button() const { return FButton; }
    // False: nothing can be typed (the buttons still step).
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;

    // Whether a typed key may go into the text.
    virtual bool IsValidChar(wchar_t Key);
    virtual void UpClick(TObject* Sender) {}
    virtual void DownClick(TObject* Sender) {}

    // The section with the text, and the buttons while disabled.
    void PrepareCache() override;
    // The text stops before the buttons.
    void SetEditRect();
    // The updating state the buttons follow.
    bool Updating() const { return SkinData() && SkinData()->IsUpdating(); }

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(wchar_t& Key) override;
    void WMPaste(TMessage& Message) override;
    void WMCut(TMessage& Message) override;
    // The text without the part a typed key replaces: the selection.
    UnicodeString TextOutsideSelection();
    void Beep();

    // What the flavours do after the edit's handling: a wheel's notches
    // step the value (true: the message is answered 1; never while
    // read-only), and leaving the edit writes the value back over a text
    // that does not show it.
    virtual bool WheelStep(int /*Notches*/) { return false; }
    virtual void ShowValueOnExit() {}

    // The frame's hooks over the edit's: the skin messages reach the
    // buttons; after every message the buttons, the edit rectangle and the
    // colours follow (FRAME.md).
    bool SkinCommandAfter(TMessage& Message) override;
    bool DoPaint(TsPaintRequest& Request) override;
    void AfterMessage(TMessage& Message) override;

private:
    void PlaceButton();
    void ButtonsOf(void (*Act)(TsRepeatSpeedButton*));
    TsSpinButton* FButton = nullptr;   // owned as a component, not streamed
    bool FEditorEnabled = true;
};

// What the integer and the decimal spin edits share over their value's
// type T: the range and the increment, the range check, and the steps of
// the buttons and the wheel.
template <class T>
class TsRangeSpinEdit : public TsBaseSpinEdit {
public:
    using TsBaseSpinEdit::TsBaseSpinEdit;

    T MinValue() const { return FMinValue; }
    void SetMinValue(T Value) { FMinValue = Value; }
    T MaxValue() const { return FMaxValue; }
    void SetMaxValue(T Value) { FMaxValue = Value; }
    T Increment() const { return FIncrement; }
    void SetIncrement(T Value) { FIncrement = Value; }
    // V held in MinValue..MaxValue: no range when they are equal; with
    // MaxValue below MinValue every value becomes one of the two.
    T CheckValue(T V) const
    {
        if (FMaxValue == FMinValue)
            return V;
        if (V < FMinValue)
            return FMinValue;
        return V <= FMaxValue ? V : FMaxValue;
    }

    // Read-only: a beep; else OnUpClick (OnDownClick) when assigned instead
    // of the step by Increment.
    void UpClick(TObject*) override { StepClick(TStep(FIncrement), OnUpClick); }
    void DownClick(TObject*) override { StepClick(-TStep(FIncrement), OnDownClick); }

protected:
    // A step of any size the value's type allows (an integer's reaches past
    // its ends and is held there by Step).
    using TStep = std::conditional_t<std::is_integral_v<T>, long long, T>;
    // Value := Value + Delta.
    virtual void Step(TStep Delta) = 0;
    // A button is about to act (the decimal edit reads its typed text from
    // now on).
    virtual void ButtonActs() {}
    bool WheelStep(int Notches) override
    {
        Step(TStep(Notches) * FIncrement);
        return true;
    }

    T FMinValue{};
    T FMaxValue{};
    T FIncrement{1};

private:
    void StepClick(TStep Delta, const TNotifyEvent& Handler)
    {
        if (ReadOnly()) {
            Beep();
            return;
        }
        ButtonActs();
        if (Handler)
            Handler(this);
        else
            Step(Delta);
    }
};

class TsSpinEdit : public TsRangeSpinEdit<int> {
    KV_CLASS(TsSpinEdit)
    KV_PUBLISHED
public:
    explicit TsSpinEdit(TComponent* AOwner);

    // The text's number; a text that is no number reads as MinValue.
    int Value();
    void SetValue(int Value);

    // Digits and control characters other than Enter; no sign.
    bool IsValidChar(wchar_t Key) override;

protected:
    // Held at the ends of the integers rather than wrapping round them.
    void Step(long long Delta) override;
    void ShowValueOnExit() override;
};

class TsDecimalSpinEdit : public TsRangeSpinEdit<Extended> {
    KV_CLASS(TsDecimalSpinEdit)
    KV_PUBLISHED
public:
    explicit TsDecimalSpinEdit(TComponent* AOwner);

    int DecimalPlaces() const { return FDecimalPlaces; }
    void SetDecimalPlaces(int Value);
    // Only the system's decimal separator may be typed; off, ',' and '.'
    // both stand for it.
    bool UseSystemDecSeparator() const { return FUseSystemDecSeparator; }
    void SetUseSystemDecSeparator(bool Value) { FUseSystemDecSeparator = Value; }
    // The typed text's number while ChangedManually (0 when it is none),
    // else the value last set.
    Extended Value();
    void SetValue(Extended Value);
    bool ChangedManually() const { return FChangedManually; }

    bool IsValidChar(wchar_t Key) override;

protected:
    void Step(Extended Delta) override;
    void ButtonActs() override { FChangedManually = true; }
    void ShowValueOnExit() override;

private:
    bool IsSeparator(wchar_t Key) const;
    bool TextValue(Extended& V);
    Extended FValue = 0;
    int FDecimalPlaces = 2;
    bool FUseSystemDecSeparator = true;
    bool FChangedManually = false;
};

// The fields of the time picker.
enum TkvTimePortion { tvHours, tvMinutes, tvSeconds };

// A time of day as "hh:mm:ss" (or "hh:mm"), one field at a time: the
// buttons and the arrow keys step the field under the caret, carrying from
// seconds to minutes to hours and round the clock; typed digits replace the
// highlighted one and move on, checked against the field (hours up to 23,
// minutes and seconds up to 59).  With Use12Hour the hour field turns round
// at 12 instead of 24 (a second past 11:59:59 is 00:00:00); the text keeps
// its form and whatever hour it shows.
//
// A picker made in code holds no text until it is given a time; one read
// from a form resource shows midnight when nothing else was stored.
class TsTimePicker : public TsBaseSpinEdit {
    KV_CLASS(TsTimePicker)
    KV_PUBLISHED
public:
    explicit TsTimePicker(TComponent* AOwner);
    void Loaded() override;

    // The time of the text; 0 when the text holds none.
    TDateTime Value();
    void SetValue(TDateTime Value);
    TDateTime CheckValue(TDateTime V) const { return V.Val < 0 ? TDateTime(0) : V; }
    bool DoBeep() const { return FDoBeep; }
    void SetDoBeep(bool Value) { FDoBeep = Value; }
    bool ShowSeconds() const { return FShowSeconds; }
    void SetShowSeconds(bool Value);
    // Sets MaxHour to 12 (else 24); the text is left as it is.
    bool Use12Hour() const { return FUse12Hour; }
    void SetUse12Hour(bool Value);

    // The field under the caret.
    TkvTimePortion Portion();
    // The highlighted position, 1-based.
    int Pos() const { return FPos; }
    int TextLength() const { return FShowSeconds ? 8 : 5; }
    UnicodeString EmptyText() const { return FShowSeconds ? L"00:00:00" : L"00:00"; }

    bool IsValidChar(wchar_t Key) override;
    void UpClick(TObject* Sender) override;
    void DownClick(TObject* Sender) override;

    // The hours the hour field steps round: 24, or 12 with Use12Hour.
    int MaxHour = 24;

protected:
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(wchar_t& Key) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void ShowValueOnExit() override;

private:
    // Hour, minute and second from the text; false when it holds no time.
    bool DecodeValue();
    void SetHour(int H);
    void SetMin(int M);
    void SetSec(int S);
    int Sec() const { return FShowSeconds ? fSec : 0; }
    void WriteFields();
    void Step(int Delta);
    void SetPos(int P, bool Highlight);
    void HighlightPos(int P);
    void IncPos();
    void ReplaceAtPos(int P, wchar_t C);
    bool AllSelected();
    bool MayHighlight();
    // Typing may change the text: the editor enabled and not read-only.
    bool Editable() const { return EditorEnabled() && !ReadOnly(); }

    int fHour = 0;
    int fMin = 0;
    int fSec = 0;
    bool FDoBeep = false;
    bool FShowSeconds = true;
    bool FUse12Hour = false;
    int FPos = 1;
    // Fields set while the picker was read, written to the text once loaded.
    bool FPendingFields = false;
};
