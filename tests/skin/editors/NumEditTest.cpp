// The number edits under two format settings, a comma-decimal locale and the
// Korean one: number text, the range, the plain and display forms of the
// value, the keys that may be typed, leaving the edit (clamped, or reported
// with CheckOnExit), paste, the currency edit, streaming, and a contact
// sheet of the number edits.
#include <gtest/gtest.h>

#include <string>

#include "classlib/controls/Clipbrd.h"
#include "classlib/controls/Dialogs.h"
#include "classlib/streaming/FormReader.h"
#include "skin/editors/sCurrEdit.h"
#include "skin/editors/sCurrencyEdit.h"
#include "skin/editors/sEdit.h"
#include "support/ControlsFixture.h"

using namespace ctltest;

namespace {

// The two locales the tables run under.
struct TLocale {
    // Printed in failure messages to tell which locale a row ran under.
    const char* Name;
    // Comma uses ',' here and '.' for thousands, and Korean the reverse, so the same typed text
    // reads differently under each.
    wchar_t Decimal;
    wchar_t Thousand;
    // Goes into CurrencyString of the settings built from this locale.
    const wchar_t* Currency;
};
constexpr TLocale Comma{"comma decimal", L',', L'.', L"\u20ac"};
constexpr TLocale Korean{"Korean", L'.', L',', L"\u20a9"};

// Copies the process's FormatSettings and overrides only the two separators and the currency
// string; every other field stays as the process has it.
TFormatSettings SettingsOf(const TLocale& L)
{
    TFormatSettings s = FormatSettings;
    s.DecimalSeparator = L.Decimal;
    s.ThousandSeparator = L.Thousand;
    s.CurrencyString = L.Currency;
    return s;
}

// ---------------------------------------------------------------------------
// Without windows

TEST(NumberText, TypedTextReadsAsNumberTextUnderEachLocale)
{
    struct Case {
        const TLocale* Locale;
        const wchar_t* Typed;
        const wchar_t* Number;
    };
    // TextToValText drops thousands separators, trims blanks and keeps the locale's decimal
    // separator; empty or blank text becomes "0" and a lone minus "-0". For example, Comma
    // "1.234,5" gives "1234,5".
    const Case cases[] = {
        {&Korean, L"  1,234.5 ", L"1234.5"},   // thousands out, blanks trimmed
        {&Korean, L"", L"0"},
        {&Korean, L"-", L"-0"},
        {&Korean, L"1.5", L"1.5"},
        {&Comma, L"1.234,5", L"1234,5"},
        {&Comma, L"1,5", L"1,5"},
        {&Comma, L"-", L"-0"},
        {&Comma, L" ", L"0"},
    };
    for (const Case& c : cases) {
        // The settings are passed in directly, so these rows need no form and change no global
        // state.
        const TFormatSettings s = SettingsOf(*c.Locale);
        EXPECT_EQ(TextToValText(c.Typed, s), UnicodeString(c.Number)) << c.Locale->Name;
    }
    // Neither separator is '.' or ',': both read as the decimal one.
    TFormatSettings odd = SettingsOf(Korean);
    odd.DecimalSeparator = L'/';
    odd.ThousandSeparator = L'\u00a0';
    EXPECT_EQ(TextToValText(L"1\u00a0234.5", odd), UnicodeString(L"1234/5"));
    EXPECT_EQ(TextToValText(L"1,5", odd), UnicodeString(L"1/5"));
}

TEST(NumberText, TheRangeRules)
{
    struct Case {
        Extended Min, Max, In, Out;
    };
    // Arguments go to CheckNumRange as value, MinValue, MaxValue. Within a proper range such as
    // 0..100, -5 is raised to 0 and 150 lowered to 100.
    const Case cases[] = {
        {0, 0, -123, -123},     {0, 0, 1e30L, 1e30L},   // no range
        {0, 100, -5, 0},        {0, 100, 150, 100},  {0, 100, 42, 42},
        {10, 0, 5, 10},         {10, 0, 500, 500},      // MaxValue 0 below MinValue: the lower bound only
        {0, -5, 3, -5},         {0, -5, -30, -30},      // MinValue 0 above MaxValue: the upper bound only
        {3, 1, -100, -100},     {3, 1, 100, 100},       // neither is 0: nothing
        {-10, 10, -20, -10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckNumRange(c.In, c.Min, c.Max), c.Out) << "range " << double(c.Min) << ".." << double(c.Max)
                                                            << ", value " << double(c.In);
    // NumEditFormat(n) is "0." followed by n '#' signs, or just "0" for none; 40 is cut to 18
    // places, so that string is 2 + 18 long.
    EXPECT_EQ(NumEditFormat(2), UnicodeString(L"0.##"));
    EXPECT_EQ(NumEditFormat(0), UnicodeString(L"0"));
    EXPECT_EQ(NumEditFormat(40).size(), 2u + 18u) << "no more decimals than an Extended holds";
}

// ---------------------------------------------------------------------------
// On a form

class NumEdits : public ControlsTest {
protected:
    // The edit that takes the focus when a test needs another edit to be left.
    TsEdit* Other = nullptr;
    // Counts the OnChange events of every edit made by Place.
    int Changes = 0;

    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->SetBounds(0, 0, 420, 300);
        Form->Show();
        Other = New<TsEdit>(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(300, 260, 100, 22);
    }
    // Creates the edit at (10,10) by default and forces its window handle, so raw window messages
    // and SetWindowTextW work at once; it also hooks OnChange to Changed.
    template <class T = TsCalcEdit> T* Place(int X = 10, int Y = 10)
    {
        auto* e = New<T>(Form.get());
        e->SetParent(Form.get());
        e->SetBounds(X, Y, 150, 21);
        e->HandleNeeded();
        e->OnChange = Bind(this, &NumEdits::Changed);
        return e;
    }
    void Changed(TObject*) { ++Changes; }
    // Sends each character straight to the window as WM_CHAR with a repeat count of 1, so the
    // edit's own key filtering runs on it.
    static void Type(TWinControl* C, const std::wstring& Keys)
    {
        for (wchar_t k : Keys)
            ::SendMessageW(C->Handle(), WM_CHAR, k, 1);
    }
    // Reads the raw window text, at most 255 characters. GetDisplayText differs from it while the
    // edit is unfocused and shows the formatted value.
    static UnicodeString WindowText(TWinControl* C)
    {
        wchar_t buf[256] = {};
        ::GetWindowTextW(C->Handle(), buf, 256);
        return buf;
    }
};

TEST_F(NumEdits, TextParsedThenClampedUnderEachLocale)
{
    struct Case {
        const TLocale* Locale;
        const wchar_t* Text;
        Extended Min, Max, Value;
    };
    // Text is parsed as a signed number and only then clamped: Korean "-5" in 10..100 is raised to
    // 10, not turned into -10, and empty text in 5..9 reads as 0 and is raised to 5.
    const Case cases[] = {
        {&Korean, L"1,234.5", 0, 0, 1234.5L},
        {&Korean, L"-5", 0, 100, 0},        // the signed number is clamped: not -5
        {&Korean, L"-5", 10, 100, 10},      // not -10
        {&Korean, L"-20", -10, 10, -10},
        {&Korean, L"250", 0, 100, 100},
        {&Korean, L"-", 0, 0, 0},
        {&Korean, L"", 5, 9, 5},
        {&Comma, L"1.234,5", 0, 0, 1234.5L},
        {&Comma, L"-7,25", 0, 100, 0},
        {&Comma, L"-7,25", -100, 100, -7.25L},
        {&Comma, L"3,5", 10, 0, 10},
    };
    for (const Case& c : cases) {
        // The row's locale holds until the end of the iteration and applies to the edit created
        // inside it.
        TFormatSettingsScope scope(SettingsOf(*c.Locale));
        TsCalcEdit* e = Place();
        e->SetMinValue(c.Min);
        e->SetMaxValue(c.Max);
        // The window's text as typed, read back as Value reads it.
        ::SetWindowTextW(e->Handle(), c.Text);
        // Value is read from text put in with SetWindowTextW, which goes around the edit's own
        // setter.
        EXPECT_EQ(e->Value(), c.Value) << c.Locale->Name << " '" << std::wstring(c.Text) << "'";
        // Set from code, the same.
        e->SetText(c.Text);
        EXPECT_EQ(e->Value(), c.Value) << c.Locale->Name << " '" << std::wstring(c.Text) << "' by SetText";
        // Each row frees its edit, so the next Place starts with a new one at the same spot.
        FreeAndNil(e);
    }
}

TEST_F(NumEdits, ATextThatIsNoNumberFallsBackOrRaises)
{
    TsCalcEdit* e = Place();
    e->SetMinValue(3);
    e->SetMaxValue(8);
    ::SetWindowTextW(e->Handle(), L"12abc");
    EXPECT_EQ(e->Value(), 3) << "reading Value falls back to MinValue";
    // Set from code, a non-number raises instead of falling back; UpdateData raises the same way
    // on the "12abc" still in the window.
    EXPECT_THROW(e->SetText(L"abc"), EConvertError);
    EXPECT_THROW(e->UpdateData(), EConvertError);
    // Painted, such a text is shown as it stands.
    ::SetWindowTextW(e->Handle(), L"12abc");
    EXPECT_EQ(e->GetDisplayText(), UnicodeString(L"12abc"));
}

TEST_F(NumEdits, PlainAndDisplayFormsUnderEachLocale)
{
    struct Case {
        const TLocale* Locale;
        Extended Value;
        unsigned Places;
        const wchar_t* Format;   // nullptr: the default
        const wchar_t* Plain;
        const wchar_t* Shown;
    };
    // Unfocused, the default display form groups digits with spaces and pads to DecimalPlaces.
    // Korean 1234.5 with 2 places shows "1 234.50" while the window holds "1234.5". With 0 places,
    // 1234567.891 is first rounded to "1234568", and the display form is made from that text.
    const Case cases[] = {
        {&Korean, 1234.5L, 2, nullptr, L"1234.5", L"1 234.50"},
        {&Korean, -1234.567L, 2, nullptr, L"-1234.57", L"-1 234.57"},
        {&Korean, 0, 2, nullptr, L"0", L"0"},
        {&Korean, 1234567.891L, 0, nullptr, L"1234568", L"1 234 568.00"},  // shown from the text
        {&Korean, 2.5L, 2, L"", L"2.5", L"2.5"},   // no display format: FloatToStr
        {&Korean, 1234.5L, 2, L"#,##0.00 \u20a9", L"1234.5", L"1,234.50 \u20a9"},
        {&Comma, 1234.5L, 2, nullptr, L"1234,5", L"1 234,50"},
        {&Comma, -0.5L, 1, nullptr, L"-0,5", L"-0,50"},
        {&Comma, 1234.5L, 2, L"#,##0.00", L"1234,5", L"1.234,50"},
    };
    for (const Case& c : cases) {
        TFormatSettingsScope scope(SettingsOf(*c.Locale));
        TsCalcEdit* e = Place();
        e->SetDecimalPlaces(c.Places);
        // A null Format keeps the edit's default display format; an empty string is a separate
        // case that leaves it with none.
        if (c.Format)
            e->SetDisplayFormat(c.Format);
        e->SetValue(c.Value);
        EXPECT_EQ(WindowText(e), UnicodeString(c.Plain)) << c.Locale->Name << " plain";
        EXPECT_EQ(e->GetDisplayText(), UnicodeString(c.Shown)) << c.Locale->Name << " shown";
        // Focused, GetDisplayText gives the plain window text instead of the formatted one.
        e->SetFocus();
        EXPECT_TRUE(e->FocusedEdit());
        EXPECT_EQ(e->GetDisplayText(), UnicodeString(c.Plain)) << c.Locale->Name << " focused: as typed";
        Other->SetFocus();
        FreeAndNil(e);
    }
}

TEST_F(NumEdits, KeysThatKeepTheTextANumberAreTyped)
{
    struct Case {
        const TLocale* Locale;
        const wchar_t* Start;
        const wchar_t* Keys;
        Extended Min, Max;
        const wchar_t* Result;
    };
    // A key is refused when it would stop the text being a number under the locale. Korean "1.2.3"
    // keeps the first '.', refuses the second and accepts the '3' after it, giving "1.23".
    const Case cases[] = {
        {&Korean, L"", L"12.345", 0, 0, L"12.34"},       // a third decimal is refused
        {&Korean, L"", L"1,5", 0, 0, L"1,5"},            // ',' is the thousands separator here
        {&Korean, L"", L"-3", 0, 100, L"3"},             // no sign in a non-negative range
        {&Korean, L"", L"-3", -10, 100, L"-3"},
        {&Korean, L"", L"4a\u00e9\uac005", 0, 0, L"45"},  // letters and Hangul are refused
        {&Korean, L"", L"1.2.3", 0, 0, L"1.23"},         // one decimal separator
        {&Comma, L"", L"12,345", 0, 0, L"12,34"},
        {&Comma, L"", L"7.5", 0, 0, L"7.5"},             // '.' is the thousands separator here
        {&Comma, L"", L"-0,5", 0, 0, L"-0,5"},
    };
    for (const Case& c : cases) {
        TFormatSettingsScope scope(SettingsOf(*c.Locale));
        TsCalcEdit* e = Place();
        e->SetMinValue(c.Min);
        e->SetMaxValue(c.Max);
        // Refused keys are the point of these rows, so the edit is kept from beeping at them.
        e->SetBeepOnError(false);
        e->SetFocus();
        ::SetWindowTextW(e->Handle(), c.Start);
        // Every row puts in its empty start text raw through SetWindowTextW before typing.
        Type(e, c.Keys);
        EXPECT_EQ(WindowText(e), UnicodeString(c.Result)) << c.Locale->Name << " typing '" << std::wstring(c.Keys) << "'";
        Other->SetFocus();
        FreeAndNil(e);
    }
}

// Typing over the selected "12" of "12.5" gives "9.5". Esc then writes the text back from Value
// 12.5, which the typing left unchanged, and selects all four characters.
TEST_F(NumEdits, TypedOverASelectionAndEscRestoresTheValue)
{
    TsCalcEdit* e = Place();
    e->SetValue(12.5L);
    e->SetFocus();
    e->SetSelStart(0);
    e->SetSelLength(2);
    Type(e, L"9");
    EXPECT_EQ(WindowText(e), UnicodeString(L"9.5"));
    Type(e, L"\x1b");
    EXPECT_EQ(WindowText(e), UnicodeString(L"12.5")) << "Esc: the text from the value";
    EXPECT_EQ(e->SelLength(), 4) << "and selected";
}

TEST_F(NumEdits, LeavingClampsTheTextAndCheckOnExitReportsARangeError)
{
    // Counts the messages shown while it lives; Last gives the latest one's text.
    TDialogSeamScope dialogs;
    TsCalcEdit* e = Place();
    e->SetMinValue(0);
    e->SetMaxValue(100);
    e->SetFocus();
    ::SetWindowTextW(e->Handle(), L"250");
    // Left with 250 and no CheckOnExit, the text is lowered to MaxValue and no message is shown.
    Other->SetFocus();
    EXPECT_EQ(WindowText(e), UnicodeString(L"100")) << "clamped when left";
    EXPECT_EQ(dialogs.Count(), 0u);

    // With CheckOnExit the value out of range is reported, the edit keeps
    // the focus and its text, selected.
    e->SetCheckOnExit(true);
    e->SetFocus();
    ::SetWindowTextW(e->Handle(), L"250");
    Other->SetFocus();
    // One message, worded with both bounds. The focus goes back to the edit and the out-of-range
    // text stays, with all 3 characters selected.
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(dialogs.Last().Text, UnicodeString(L"Value must be between 0 and 100."));
    EXPECT_TRUE(e->Focused());
    EXPECT_EQ(WindowText(e), UnicodeString(L"250"));
    EXPECT_EQ(e->SelLength(), 3);

    // In range it leaves quietly; no number at all is a conversion error.
    ::SetWindowTextW(e->Handle(), L"50");
    // 50 lies in 0..100, so no message is added and the focus moves on.
    Other->SetFocus();
    EXPECT_EQ(dialogs.Count(), 1u);
    EXPECT_TRUE(Other->Focused());
    e->SetFocus();
    ::SetWindowTextW(e->Handle(), L"5x");
    // "5x" is no number: it brings a second message, which quotes the text, and the edit keeps the
    // focus.
    Other->SetFocus();
    ASSERT_EQ(dialogs.Count(), 2u);
    EXPECT_NE(dialogs.Last().Text.find(L"5x"), UnicodeString::npos);
    EXPECT_TRUE(e->Focused());

    // One-sided ranges say which bound.
    e->SetMaxValue(0);
    // A MaxValue of 0 below a MinValue of 10 leaves only the lower bound, so 5 is reported with
    // "at least".
    e->SetMinValue(10);
    ::SetWindowTextW(e->Handle(), L"5");
    Other->SetFocus();
    ASSERT_EQ(dialogs.Count(), 3u);
    EXPECT_EQ(dialogs.Last().Text, UnicodeString(L"Value must be at least 10."));
}

// Korean "5.0" is typed; leaving rewrites it as "5", the plain form of the same value, and that
// rewrite must not add to Changes.
TEST_F(NumEdits, LeavingChangesTheFormNotTheValue)
{
    TFormatSettingsScope scope(SettingsOf(Korean));
    TsCalcEdit* e = Place();
    e->SetFocus();
    e->SelectAll();
    Type(e, L"5.0");
    ASSERT_EQ(WindowText(e), UnicodeString(L"5.0"));
    const int typed = Changes;
    ASSERT_GT(typed, 0);
    // Left, the text takes the plain form of its value: no OnChange.
    Other->SetFocus();
    EXPECT_EQ(WindowText(e), UnicodeString(L"5"));
    EXPECT_EQ(e->Value(), 5);
    EXPECT_EQ(Changes, typed);
}

TEST_F(NumEdits, APasteThatIsNoNumberIsUndone)
{
    // Pasted text is kept only when it is a number: "12.75" replaces 7, while "twelve" is undone
    // back to "12.75", with all five characters selected.
    TsCalcEdit* e = Place();
    e->SetBeepOnError(false);
    e->SetValue(7);
    e->SetFocus();
    e->SelectAll();
    Clipboard()->SetAsText(L"12.75");
    e->PasteFromClipboard();
    EXPECT_EQ(WindowText(e), UnicodeString(L"12.75"));
    EXPECT_EQ(e->Value(), 12.75L);
    e->SelectAll();
    Clipboard()->SetAsText(L"twelve");
    e->PasteFromClipboard();
    EXPECT_EQ(WindowText(e), UnicodeString(L"12.75")) << "undone";
    EXPECT_EQ(e->SelLength(), 5);
}

TEST_F(NumEdits, RangeSettersClampTheValueAgainAndChangesAreTold)
{
    TsCalcEdit* e = Place();
    // SetValue(50) raises one change; SetMaxValue(20) then clamps the stored value, rewrites the
    // text and raises a second.
    e->SetValue(50);
    EXPECT_EQ(Changes, 1);
    e->SetMaxValue(20);
    EXPECT_EQ(e->Value(), 20);
    EXPECT_EQ(WindowText(e), UnicodeString(L"20"));
    EXPECT_EQ(Changes, 2);
    e->SetMinValue(30);
    EXPECT_EQ(e->Value(), 20) << "MinValue 30 over MaxValue 20: no range, the value stays";
}

TEST_F(NumEdits, TheCurrencyEditHasNoButtonToOpen)
{
    // The currency edit has its own kind code, a single-line window and a glyph of width 0.
    TsCurrencyEdit* c = Place<TsCurrencyEdit>();
    EXPECT_EQ(c->SkinData()->COC, COC_TsCurrencyEdit);
    EXPECT_FALSE(::GetWindowLongW(c->Handle(), GWL_STYLE) & ES_MULTILINE);
    EXPECT_EQ(c->GlyphMode()->Width(), 0);
    // Once it is focused, Alt+Down is sent: its lParam has a repeat count of 1 and the Alt context
    // flag set.
    c->SetFocus();
    ::SendMessageW(c->Handle(), WM_SYSKEYDOWN, VK_DOWN, 0x20000001);
    EXPECT_FALSE(c->DroppedDown()) << "the click key opens nothing";
    // A fresh edit that was never given bounds shows the class defaults.
    TsCurrencyEdit* fresh = New<TsCurrencyEdit>(Form.get());
    EXPECT_EQ(fresh->Width(), 80);
    EXPECT_TRUE(fresh->AutoSize());
    EXPECT_EQ(fresh->Alignment(), taRightJustify);
    EXPECT_EQ(fresh->Text(), UnicodeString(L"0"));
}

// The mouse moving onto a skinned number edit makes it the active control
// and hot, its frame redrawn, without OnMouseEnter; unskinned, the class
// library's own handling raises the event.
TEST_F(NumEdits, TheMouseEnteringASkinnedEditRaisesNoEnterEvent)
{
    // Derives from TObject so that Bind can make a method event from Enter.
    struct TEnters : TObject {
        int Count = 0;
        void Enter(TObject*) { ++Count; }
    } enters;
    for (const bool skinned : {true, false}) {
        SCOPED_TRACE(skinned ? "skinned" : "unskinned");
        // Skinning is switched for the whole manager before the edits are placed.
        Manager->SetActive(skinned);
        for (TsCustomNumEdit* e : {static_cast<TsCustomNumEdit*>(Place<TsCalcEdit>()),
                                   static_cast<TsCustomNumEdit*>(Place<TsCurrencyEdit>(10, 40))}) {
            enters.Count = 0;
            // The count is reset and the handler bound for each edit, and then a mouse move at
            // client point (5,5) stands for the mouse entering.
            e->OnMouseEnter = Bind(&enters, &TEnters::Enter);
            ::SendMessageW(e->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
            EXPECT_EQ(enters.Count, skinned ? 0 : 1);
            if (skinned) {
                EXPECT_TRUE(e->SkinData()->MouseAbove());
                EXPECT_EQ(Manager->ActiveControl(), e->Handle());
                EXPECT_TRUE(e->IsActive());
                EXPECT_FALSE(e->SkinData()->BGChanged) << "the frame was drawn anew, hot";
            }
            ::SendMessageW(e->Handle(), WM_MOUSELEAVE, 0, 0);
            // Leaving clears MouseAbove in both runs.
            EXPECT_FALSE(e->SkinData()->MouseAbove());
            FreeAndNil(e);
        }
    }
}

TEST_F(NumEdits, StreamedFromAFormResource)
{
    // A form with no resource of its own, filled from the text below.
    TOwned<TForm> form(TForm::CreateNew(Application));
    ReadComponentFromText(L"object F: TForm\n"
                          L"  object Calc: TsCalcEdit\n"
                          L"    Left = 10\n"
                          L"    MinValue = -5\n"
                          L"    MaxValue = 5\n"
                          L"    Value = 12.5\n"
                          L"    DecimalPlaces = 1\n"
                          L"    Text = 'ignored'\n"
                          L"    PopupAlign = pwaLeft\n"
                          L"  end\n"
                          L"  object Money: TsCurrencyEdit\n"
                          L"    DisplayFormat = '0.000'\n"
                          L"    Value = 3\n"
                          L"    CheckOnExit = True\n"
                          L"    HelpContext = 12\n"
                          L"    OEMConvert = True\n"
                          L"    DragKind = dkDock\n"
                          L"    DragMode = dmAutomatic\n"
                          L"    ImeMode = imClose\n"
                          L"  end\n"
                          L"end",
                          form.get());
    auto* calc = dynamic_cast<TsCalcEdit*>(form->FindComponent(L"Calc"));
    auto* money = dynamic_cast<TsCurrencyEdit*>(form->FindComponent(L"Money"));
    ASSERT_NE(calc, nullptr);
    ASSERT_NE(money, nullptr);
    // MinValue and MaxValue come before Value in the text, so 12.5 is clamped to 5 as it is read.
    EXPECT_EQ(calc->Value(), 5) << "kept in the range read before it";
    EXPECT_EQ(calc->DecimalPlaces(), 1u);
    EXPECT_EQ(calc->PopupAlign(), pwaLeft);
    // DisplayFormat '0.000' formats 3 as "3.000". IsFormatStored is true for Money, which was
    // given a format, and false for Calc, which was not.
    EXPECT_EQ(money->FormatDisplayText(3), UnicodeString(L"3.000"));
    EXPECT_TRUE(money->CheckOnExit());
    EXPECT_TRUE(money->IsFormatStored());
    EXPECT_FALSE(calc->IsFormatStored());
    EXPECT_EQ(money->HelpContext(), 12);
    EXPECT_EQ(money->DragKind(), dkDock);
    EXPECT_EQ(money->DragMode(), dmAutomatic);
    EXPECT_EQ(money->ImeMode(), imClose);
    // OEMConvert reaches the window style as well, which is checked on the handle.
    ASSERT_TRUE(money->OEMConvert());
    EXPECT_TRUE(::GetWindowLongW(money->Handle(), GWL_STYLE) & ES_OEMCONVERT);
}

} // namespace
