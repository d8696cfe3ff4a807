// sCurrEdit: the number edits.  TsCustomNumEdit turns the edit with a
// button into an edit for one floating-point value: it filters the keys
// that may be typed, keeps the value in a range, shows it with a display
// format while unfocused and in a plain form while focused, and opens the
// pop-up calculator (sCalcUnit) from its button.  TsCalcEdit publishes it
// with the calculator glyph; the currency edit (sCurrencyEdit) without a
// button.
//
// The value is the truth: the edit text is made from it after every change
// of value, format, decimal places or focus, and read back into it on exit,
// on paste and whenever Value is read.  Numbers are read and written with
// the class library's format settings (FormatSettings: decimal and
// thousands separators).
//
// The range: with MinValue = MaxValue (both 0 at creation) any value goes;
// with MaxValue > MinValue values are kept in [MinValue, MaxValue]; with
// MaxValue < MinValue only the lower bound applies when MaxValue is 0, only
// the upper one when MinValue is 0, none otherwise.  A typed "-5" is the
// number -5, which the range then clamps.  GUI thread only.
#pragma once

#include <windows.h>

#include "skin/editors/sCalcUnit.h"
#include "skin/editors/sCustomComboEdit.h"

// The calculator edit's glyph among the built-in ones; its pop-up's width.
constexpr int CalcEditGlyph = 4;
constexpr int CalcPopupWidth = 213;

// Text as typed into number text (Algorithms of the number edit): blanks
// around it removed; thousands separators removed (when they differ from
// the decimal one); '.' and ',' that are neither separator read as the
// decimal separator; empty gives "0" and "-" gives "-0".
UnicodeString TextToValText(const UnicodeString& S, const TFormatSettings& Settings = FormatSettings);
// Value kept in the range of MinValue and MaxValue (see above).
Extended CheckNumRange(Extended Value, Extended MinValue, Extended MaxValue);
// The plain edit text's format: "0", with DecimalPlaces '#' after a ".".
UnicodeString NumEditFormat(unsigned DecimalPlaces);

class TsCustomNumEdit : public TsCustomComboEdit, public TsCalcEditor {
    KV_CLASS(TsCustomNumEdit)
    KV_PUBLISHED
public:
    explicit TsCustomNumEdit(TComponent* AOwner);
    ~TsCustomNumEdit() override;

    // --- the value
    // Reads the text back first; a text that is no number gives MinValue.
    Extended Value();
    void SetValue(Extended Value);
    // Value truncated, kept inside the 64-bit range.
    int64_t AsInteger();
    Extended MinValue() const { return FMinValue; }
    void SetMinValue(Extended Value);
    Extended MaxValue() const { return FMaxValue; }
    void SetMaxValue(Extended Value);
    // Value kept in this edit's range.
    Extended CheckValue(Extended NewValue) const;
    // The text read as a signed number, then kept in the range; raises
    // EConvertError when it is no number.
    void UpdateData();
    // With CheckOnExit: raises EConvertError when the text is no number or
    // its number lies outside the range.
    void CheckRange();

    // --- text
    // The edit text without '?', CR and LF.
    UnicodeString GetText() override;
    // Ignored while read from a form resource; else the value of S (raises
    // EConvertError when S is no number).
    void SetText(const UnicodeString& Value) override;
    void Clear() { SetText(UnicodeString()); }
    // The text back from the value, selected.
    void Reset();
    // The edit text := the value in the plain format (without an edit mask).
    virtual void DataChanged();
    virtual UnicodeString DefFormat() const;
    // Whether the text with the selection replaced by Key is still a number
    // the edit takes.
    virtual bool IsValidChar(wchar_t Key);
    // Focused: the text as typed; else the value in the display format (the
    // text as it stands when it is no number).
    virtual UnicodeString GetDisplayText();
    UnicodeString FormatDisplayText(Extended Value) const;

    // --- properties
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    unsigned DecimalPlaces() const { return FDecimalPlaces; }
    void SetDecimalPlaces(unsigned Value);
    bool BeepOnError() const { return FBeepOnError; }
    void SetBeepOnError(bool Value) { FBeepOnError = Value; }
    bool CheckOnExit() const { return FCheckOnExit; }
    void SetCheckOnExit(bool Value) { FCheckOnExit = Value; }
    UnicodeString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const UnicodeString& Value);
    bool IsFormatStored() const { return FDisplayFormat != DefFormat(); }
    bool FocusedEdit() const { return FFocused; }

    // --- the calculator
    // Opens a new calculator under the edit (nothing while one is open).
    void PopupWindowShow() override;
    // The open calculator (nil when none).
    TsCalcForm* Calculator() const { return dynamic_cast<TsCalcForm*>(PopupWindow()); }

    // --- painting: the display text, left-aligned while active
    void PaintText() override;

    // --- TsCalcEditor
    Extended CalcValue() override { return Value(); }
    void CalcAccept(Extended Value) override;
    void CalcCancel() override;
    TsSkinManager* CalcSkinManager() override;

protected:
    void CMEnter(TMessage& Message) override;
    void CMExit(TMessage& Message) override;
    void WMPaste(TMessage& Message) override;
    void Change() override;
    void KeyPress(wchar_t& Key) override;
    void SetFocused(bool Value);
    void CalcWindowClose(TObject* Sender, TCloseAction& Action);
    // A descendant's hook for reformatting the text while it is typed; this
    // class never formats while editing, so nothing here calls it.
    virtual void ReformatEditText() {}
    // The mouse entering a skinned edit at run time is taken here alone: the
    // edit becomes the active control, glows and redraws its frame hot; the
    // client keeps its picture and OnMouseEnter is not raised.
    bool BeforeFrame(TMessage& Message) override;

private:
    TAlignment FAlignment = taRightJustify;
    bool FFocused = false;
    Extended FValue = 0;
    Extended FMinValue = 0;
    Extended FMaxValue = 0;
    unsigned FDecimalPlaces = 2;
    bool FBeepOnError = true;
    bool FCheckOnExit = false;
    bool FFormatting = false;
    UnicodeString FDisplayFormat;

    void TakeFocusBack();
};

// The number settings both number edits publish, in their stored order
// (each puts its alignment before them and its value after them).
template <class C>
void PublishNumSettings(TPublisher<C>& B)
{
    B.Bool(L"BeepOnError", &C::BeepOnError, &C::SetBeepOnError, true);
    B.Bool(L"CheckOnExit", &C::CheckOnExit, &C::SetCheckOnExit, false);
    B.Int(L"DecimalPlaces", &C::DecimalPlaces, &C::SetDecimalPlaces, 2, L"Cardinal");
    B.Str(L"DisplayFormat", &C::DisplayFormat, &C::SetDisplayFormat, L"### ### ##0.00;-### ### ##0.00;0");
    B.Float(L"MaxValue", &C::MaxValue, &C::SetMaxValue);
    B.Float(L"MinValue", &C::MinValue, &C::SetMinValue);
}

class TsCalcEdit : public TsCustomNumEdit {
    KV_CLASS(TsCalcEdit)
    KV_PUBLISHED
public:
    explicit TsCalcEdit(TComponent* AOwner);
};

// Registers the number edits with the form reader (also done when the unit
// is linked).
void RegisterNumEditClasses();
