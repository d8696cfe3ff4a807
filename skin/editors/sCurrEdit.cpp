/*
 * Keeps a floating-point value in FValue and shows it in an edit with a button that opens a
 * calculator. Text becomes a value through TextToValText, StrToFloat and the MinValue/MaxValue
 * range in CheckNumRange, and DataChanged writes the value back as text with NumEditFormat. The
 * painted text uses DisplayFormat only while the edit is not focused. Entering and leaving
 * reformat the text with FFormatting set so OnChange stays quiet, and leaving first checks and
 * parses the text, keeping the focus if that throws. PopupWindowShow makes a TsCalcForm tied to
 * this edit; CalcAccept writes its result through SetValue and CalcWindowClose detaches it.
 */
#include "skin/editors/sCurrEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <utility>

#include "classlib/controls/Forms.h"
#include "skin/base/kvntUtils.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"

namespace {

// FormatFloat shows no more decimals than an Extended holds.
constexpr unsigned MaxFormatDecimals = 18;

UnicodeString ReplaceChar(UnicodeString S, wchar_t From, wchar_t To)
{
    std::replace(S.begin(), S.end(), From, To);
    return S;
}

UnicodeString WithoutChars(UnicodeString S, const wchar_t* Chars)
{
    // wcschr also matches the terminating null when c is 0, so the && c test keeps embedded null
    // characters.
    S.erase(std::remove_if(S.begin(), S.end(), [&](wchar_t c) { return std::wcschr(Chars, c) && c; }), S.end());
    return S;
}

// FadingForbidden for the time a pop-up opens.
class TFadingForbiddenScope {
    // The value is saved when the scope is made and restored when it ends, so nested scopes put
    // back what their outer scope found.
    bool FSaved = FadingForbidden;

public:
    TFadingForbiddenScope() { FadingForbidden = true; }
    ~TFadingForbiddenScope() { FadingForbidden = FSaved; }
    TFadingForbiddenScope(const TFadingForbiddenScope&) = delete;
    TFadingForbiddenScope& operator=(const TFadingForbiddenScope&) = delete;
};

} // namespace

// ---------------------------------------------------------------------------
// Number text

UnicodeString TextToValText(const UnicodeString& S, const TFormatSettings& Settings)
{
    const wchar_t dec = Settings.DecimalSeparator;
    const wchar_t thousand = Settings.ThousandSeparator;
    // Trailing spaces go, then thousand separators, then both '.' and ',' become the decimal
    // separator unless one of them is a separator itself. For example, with '.' decimal and ','
    // thousand, "1,234.5 " becomes "1234.5". When both separators are the same character, it is
    // kept.
    UnicodeString r = DelRSpace(S);
    if (dec != thousand)
        r.erase(std::remove(r.begin(), r.end(), thousand), r.end());
    if (dec != L'.' && thousand != L'.')
        r = ReplaceChar(r, L'.', dec);
    if (dec != L',' && thousand != L',')
        r = ReplaceChar(r, L',', dec);
    // An empty text reads as "0" and a lone minus as "-0", so StrToFloat always gets a number.
    if (r.empty())
        return L"0";
    if (r == L"-")
        return L"-0";
    return r;
}

Extended CheckNumRange(Extended Value, Extended MinValue, Extended MaxValue)
{
    // Equal bounds, 0 and 0 included, mean no range. For an upside-down range with MaxValue 0 and
    // MinValue 5, 3 becomes 5 and 9 stays 9; with both bounds nonzero the value passes unchanged.
    if (MaxValue == MinValue)
        return Value;
    if (MaxValue > MinValue)
        return std::clamp(Value, MinValue, MaxValue);
    // An upside-down range: one bound applies when the other is 0.
    if (MaxValue == 0)
        return Value < MinValue ? MinValue : Value;
    if (MinValue == 0)
        return Value > MaxValue ? MaxValue : Value;
    return Value;
}

UnicodeString NumEditFormat(unsigned DecimalPlaces)
{
    // For example, 2 places gives "0.##" and 25 places gives "0." followed by 18 '#'.
    UnicodeString f = L"0";
    if (DecimalPlaces > 0)
        f += L"." + UnicodeString(std::min(DecimalPlaces, MaxFormatDecimals), L'#');
    return f;
}

// ---------------------------------------------------------------------------
// Life

TsCustomNumEdit::TsCustomNumEdit(TComponent* AOwner) : TsCustomComboEdit(AOwner)
{
    FDisplayFormat = DefFormat();
    SetMaxLength(0);
    TsCustomComboEdit::SetText(UnicodeString());
    // Typing is always left-aligned; FAlignment is the painted value's.
    TCustomEdit::SetAlignment(taLeftJustify);
    DataChanged();
    SetPopupWidth(CalcPopupWidth);
}

TsCustomNumEdit::~TsCustomNumEdit()
{
    // An open calculator goes first, while the edit it talks to is whole.
    if (TsCalcForm* calc = Calculator()) {
        // The editor link and OnClose are cleared before the delete, so the closing calculator
        // calls nothing on this edit.
        calc->SetEditor(nullptr);
        calc->OnClose = TCloseEvent();
        SetPopupWindow(nullptr);
        delete calc;
    }
}

// ---------------------------------------------------------------------------
// Value and range

Extended TsCustomNumEdit::CheckValue(Extended NewValue) const
{
    return CheckNumRange(NewValue, FMinValue, FMaxValue);
}

// Throws whatever StrToFloat throws on text that is no number, leaving FValue unchanged.
void TsCustomNumEdit::UpdateData()
{
    // The signed number, then the range: "-5" with MinValue 0 is 0, not -5.
    FValue = CheckValue(StrToFloat(TextToValText(GetText())));
}

Extended TsCustomNumEdit::Value()
{
    // At design time the stored value is returned without parsing the text.
    if (!ComponentState().Contains(csDesigning)) {
        try {
            UpdateData();
        } catch (const EConvertError&) {
            // Text that is no number reads as MinValue, and FValue becomes it.
            FValue = FMinValue;
        }
    }
    return FValue;
}

int64_t TsCustomNumEdit::AsInteger()
{
    // trunc rounds toward zero. The negated comparison also catches NaN, which goes to INT64_MIN
    // because NaN > 0 is false; 1e30 gives INT64_MAX.
    const Extended v = std::trunc(Value());
    if (!(v >= Extended(INT64_MIN)))
        return v > 0 ? INT64_MAX : INT64_MIN;
    return v >= Extended(INT64_MAX) ? INT64_MAX : int64_t(v);
}

void TsCustomNumEdit::SetValue(Extended Value)
{
    // Every value set here is clamped, then the text is rewritten and the control repainted.
    FValue = CheckValue(Value);
    DataChanged();
    FCommonData->Invalidate();
}

void TsCustomNumEdit::SetMinValue(Extended Value)
{
    if (FMinValue == Value)
        return;
    FMinValue = Value;
    // Re-setting the current value clamps and reformats it under the new bound. For example, Value
    // 10 with MinValue 0 becomes 5 once MaxValue is set to 5.
    SetValue(FValue);
}

void TsCustomNumEdit::SetMaxValue(Extended Value)
{
    if (FMaxValue == Value)
        return;
    FMaxValue = Value;
    SetValue(FValue);
}

void TsCustomNumEdit::CheckRange()
{
    // Text that is no number throws from StrToFloat before any range test; a value equal to its
    // clamped self is in range.
    const Extended v = StrToFloat(TextToValText(GetText()));
    if (CheckValue(v) == v)
        return;
    const UnicodeString fmt = NumEditFormat(FDecimalPlaces);
    const UnicodeString lo = FormatFloat(fmt, FMinValue), hi = FormatFloat(fmt, FMaxValue);
    // The messages follow CheckNumRange's cases. Equal bounds, and an upside-down range with both
    // bounds nonzero, never reach here because CheckValue returns v unchanged.
    if (FMaxValue > FMinValue)
        throw EConvertError(L"Value must be between " + lo + L" and " + hi);
    if (FMaxValue == 0)
        throw EConvertError(L"Value must be at least " + lo);
    throw EConvertError(L"Value must be at most " + hi);
}

// ---------------------------------------------------------------------------
// Text

UnicodeString TsCustomNumEdit::GetText()
{
    // '?', CR and LF are dropped from the window's text before any parsing.
    return WithoutChars(TsCustomComboEdit::GetText(), L"?\r\n");
}

void TsCustomNumEdit::SetText(const UnicodeString& Value)
{
    // The text is not applied while the component is being read from a stream.
    if (ComponentState().Contains(csReading))
        return;
    FValue = CheckValue(StrToFloat(TextToValText(Value)));
    DataChanged();
    FCommonData->Invalidate();
}

void TsCustomNumEdit::Reset()
{
    DataChanged();
    SelectAll();
}

void TsCustomNumEdit::DataChanged()
{
    // With an edit mask set, the text is left to the mask.
    if (!EditMask().empty())
        return;
    // The format has no group separators, so the edit text parses back through TextToValText.
    TsCustomComboEdit::SetText(FormatFloat(NumEditFormat(FDecimalPlaces), FValue));
}

UnicodeString TsCustomNumEdit::DefFormat() const
{
    // Three sections for positive, negative and zero values, with digit groups separated by spaces
    // and two decimals.
    return L"### ### ##0.00;-### ### ##0.00;0";
}

UnicodeString TsCustomNumEdit::FormatDisplayText(Extended Value) const
{
    return FDisplayFormat.empty() ? FloatToStr(Value) : FormatFloat(FDisplayFormat, Value);
}

UnicodeString TsCustomNumEdit::GetDisplayText()
{
    // While focused, the raw edit text shows, exactly as typed.
    if (FFocused)
        return EditText();
    // Painted, a text that is no number is shown as it stands.
    Extended v = 0;
    const UnicodeString text = GetText();
    return TryStrToFloat(TextToValText(text), v) ? FormatDisplayText(v) : text;
}

bool TsCustomNumEdit::IsValidChar(wchar_t Key)
{
    UnicodeString s = EditText();
    // The selection is clamped into the text, then the key replaces it as typing would. For
    // example, "12.3" with the caret at 4 and '4' gives "12.34"; with DecimalPlaces 1 that is 2
    // decimals and is refused.
    const size_t start = std::min(size_t(std::max(0, SelStart())), s.size());
    const size_t length = std::min(size_t(std::max(0, SelLength())), s.size() - start);
    s = TextToValText(s.substr(0, start) + Key + s.substr(start + length));
    const size_t point = s.find(FormatSettings.DecimalSeparator);
    if (point != UnicodeString::npos) {
        const size_t exponent = s.find_first_of(L"Ee", point + 1);
        // Decimals are counted up to any exponent, so "1.5E10" counts 1 decimal.
        const size_t decimals = (exponent == UnicodeString::npos ? s.size() : exponent) - point - 1;
        if (decimals > FDecimalPlaces)
            return false;
    }
    Extended v = 0;
    if (!IsValidFloat(s, v))
        return false;
    // A range of non-negative numbers takes no minus sign.
    if (FMinValue >= 0 && FMaxValue > 0 && (v < 0 || s[0] == L'-'))
        return false;
    return true;
}

// ---------------------------------------------------------------------------
// Properties

void TsCustomNumEdit::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    // Alignment only affects painting, so the text itself is left as it is.
    FAlignment = Value;
    FCommonData->Invalidate();
}

void TsCustomNumEdit::SetDecimalPlaces(unsigned Value)
{
    if (FDecimalPlaces == Value)
        return;
    FDecimalPlaces = Value;
    DataChanged();
    FCommonData->Invalidate();
}

void TsCustomNumEdit::SetDisplayFormat(const UnicodeString& Value)
{
    if (FDisplayFormat == Value)
        return;
    FDisplayFormat = Value;
    FCommonData->Invalidate();
    DataChanged();
}

// ---------------------------------------------------------------------------
// Keys, focus and clipboard

bool TsCustomNumEdit::BeforeFrame(TMessage& Message)
{
    TsCommonData* d = SkinData();
    // Only CM_MOUSEENTER on a skinned control at run time is handled here; everything else goes to
    // the base handler.
    if (Message.Msg != CM_MOUSEENTER || !d || !d->Skinned() || ComponentState().Contains(csDesigning))
        return TsCustomComboEdit::BeforeFrame(Message);
    d->SetMouseAbove(true);
    if (DefaultManager && HandleAllocated())
        DefaultManager->SetActiveControl(Handle());
    ShowGlowingIfNeeded(d);
    d->BGChanged = true;
    if (HandleAllocated())
        ::SendMessageW(Handle(), WM_NCPAINT, 0, 0);
    return true;
}

void TsCustomNumEdit::KeyPress(wchar_t& Key)
{
    // ',' and '.' become the decimal separator unless the key is the thousand separator. With ','
    // decimal and '.' thousand, '.' stays '.' and TextToValText later removes it.
    if ((Key == L',' || Key == L'.') && Key != FormatSettings.ThousandSeparator)
        Key = FormatSettings.DecimalSeparator;
    TsCustomComboEdit::KeyPress(Key);
    // Every printable character is checked (a letter or a Hangul syllable
    // as much as a digit); control keys pass.
    if (Key >= 0x20 && !IsValidChar(Key)) {
        if (FBeepOnError)
            ::MessageBeep(0);
        Key = 0;
    } else if (Key == 0x1B) {
        // Escape puts back the text of the last stored value and selects it.
        Reset();
        Key = 0;
    }
}

void TsCustomNumEdit::SetFocused(bool Value)
{
    if (FFocused == Value)
        return;
    FFocused = Value;
    if (!(Focused() && AutoSelect()))
        FCommonData->Invalidate();
    // The text changes its form, not its value: no OnChange.
    FFormatting = true;
    try {
        DataChanged();
    } catch (...) {
        // The flag is cleared on a throw too, so later Change calls are not swallowed.
        FFormatting = false;
        throw;
    }
    FFormatting = false;
}

void TsCustomNumEdit::TakeFocusBack()
{
    if (HandleAllocated() && CanFocus())
        SetFocus();
}

void TsCustomNumEdit::CMEnter(TMessage& Message)
{
    SetFocused(true);
    TsCustomComboEdit::CMEnter(Message);
}

void TsCustomNumEdit::CMExit(TMessage& Message)
{
    try {
        // The range is checked only with FCheckOnExit. UpdateData then stores the parsed value
        // before SetFocused(false) reformats the text from it.
        if (FCheckOnExit)
            CheckRange();
        UpdateData();
    } catch (...) {
        // The edit keeps the focus with its text selected; the application
        // shows the error.
        SelectAll();
        // The exception is rethrown, so SetFocused(false) and the base CMExit do not run and the
        // edit stays in its focused form.
        TakeFocusBack();
        throw;
    }
    SetFocused(false);
    if (HandleAllocated())
        ::SendMessageW(Handle(), EM_SETSEL, 0, 0);
    TsCustomComboEdit::CMExit(Message);
}

void TsCustomNumEdit::WMPaste(TMessage& Message)
{
    // The text before the paste is kept so it can be restored.
    const UnicodeString saved = EditText();
    try {
        TsCustomComboEdit::WMPaste(Message);
        UpdateData();
    } catch (const std::exception&) {
        // A paste that makes the text no number is undone.
        SetEditText(saved);
        SelectAll();
        TakeFocusBack();
        if (FBeepOnError)
            ::MessageBeep(0);
    }
}

void TsCustomNumEdit::Change()
{
    // Reformatting on focus changes raises no OnChange.
    if (FFormatting)
        return;
    TsCustomComboEdit::Change();
}

// ---------------------------------------------------------------------------
// Painting

void TsCustomNumEdit::PaintText()
{
    TsCommonData* d = FCommonData.get();
    TCanvas* c = d->CacheBmp()->Canvas();
    c->Font()->Assign(Font());
    const int w = BorderWidth();
    // The button's width is taken off the text rectangle.
    const int button = ShowButton() && Button() ? Button()->Width() : 0;
    TRect r(w, w, Width() - w - button, Height() - w);
    // Active, the text sits where the system's edit types it.
    const UINT flags = GetStringFlags(this, IsActive() ? taLeftJustify : FAlignment);
    if (!PasswordChar()) {
        const UnicodeString text = GetDisplayText();
        kvWriteTextEx(c, text.c_str(), true, r, flags | DT_NOPREFIX, d, ControlIsActive(d));
        return;
    }
    // One password character is painted for each character of the edit text.
    const UnicodeString hidden(EditText().size(), PasswordChar());
    kvWriteTextEx(c, hidden.c_str(), true, r, flags | DT_NOPREFIX | DT_SINGLELINE | DT_WORDBREAK, d,
                  ControlIsActive(d));
}

// ---------------------------------------------------------------------------
// The calculator

void TsCustomNumEdit::PopupWindowShow()
{
    // Only one calculator at a time, and none for a read-only edit.
    if (PopupWindow() || GetReadOnly())
        return;
    TFadingForbiddenScope noFades;
    auto* calc = New<TsCalcForm>(this);
    // Placed by the edit, not centred when it first shows.
    calc->SetPosition(poDesigned);
    if (calc->sDragBar1) {
        calc->sDragBar1->SetVisible(false);
        calc->SetHeight(calc->Height() - 24);
    }
    calc->SetPrecision(16);
    calc->SetEditor(this);
    // The calculator starts from the edit's current text.
    calc->SetCaption(GetText());
    calc->OnClose = Bind(this, &TsCustomNumEdit::CalcWindowClose);
    SetPopupWindow(calc);
    TsCustomComboEdit::PopupWindowShow();
    // The calculator is kept only if the list dropped down and it is still the pop-up.
    if (DroppedDown() || PopupWindow() != calc)
        return;
    // Not shown after all: nothing is left waiting for a close.
    calc->SetEditor(nullptr);
    calc->OnClose = TCloseEvent();
    SetPopupWindow(nullptr);
    delete calc;
}

void TsCustomNumEdit::CalcWindowClose(TObject* Sender, TCloseAction& Action)
{
    // caFree lets the form free itself after closing; the edit only forgets it.
    Action = caFree;
    // A closed calculator asks the edit nothing more.
    if (auto* calc = dynamic_cast<TsCalcForm*>(Sender))
        calc->SetEditor(nullptr);
    if (PopupWindow() == Sender)
        SetPopupWindow(nullptr);
}

void TsCustomNumEdit::CalcAccept(Extended Value)
{
    // The calculator is still open, so the text's change raised nothing.
    SetValue(Value);
    // TakeFocusBack runs OnExit and OnEnter, which may free the edit, so OnChange fires only if it
    // survives.
    TLifeWatch alive(this);
    TakeFocusBack();
    if (!alive.Alive())
        return;
    if (AutoSelect())
        SelectAll();
    if (OnChange)
        OnChange(this);
}

void TsCustomNumEdit::CalcCancel()
{
    TakeFocusBack();
}

TsSkinManager* TsCustomNumEdit::CalcSkinManager()
{
    // Null when there is no skin data.
    return FCommonData ? FCommonData->GetSkinManager() : nullptr;
}

// ---------------------------------------------------------------------------
// TsCalcEdit

TsCalcEdit::TsCalcEdit(TComponent* AOwner) : TsCustomNumEdit(AOwner)
{
    FDefBmpID = CalcEditGlyph;
}

// ---------------------------------------------------------------------------

KV_BEGIN_PUBLISHED(TsCustomNumEdit, TsCustomComboEdit)
    static_assert(sizeof(C) > 0); // the descendants publish
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsCalcEdit, TsCustomNumEdit)
    B.Enum(L"Alignment", &C::Alignment, &C::SetAlignment, taRightJustify,
           {L"taLeftJustify", L"taRightJustify", L"taCenter"}, L"TAlignment");
    PublishNumSettings(B);
    B.Enum(L"PopupAlign", &C::PopupAlign, &C::SetPopupAlign, pwaRight, {L"pwaRight", L"pwaLeft"},
           L"TPopupWindowAlign");
    B.Float(L"Value", &C::Value, &C::SetValue);
KV_END_PUBLISHED

void RegisterNumEditClasses()
{
    // The calculator classes are registered before the edit that uses them; kRegistered runs this
    // once at static initialisation.
    RegisterCalcClasses();
    RegisterClasses<TsCalcEdit>();
}

namespace {
[[maybe_unused]] const bool kRegistered = (RegisterNumEditClasses(), true);
} // namespace
