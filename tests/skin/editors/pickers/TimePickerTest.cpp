// The time picker: fields stepped by the buttons and the arrow keys across
// midnight, with the carries and the stepped field selected; typed digits
// checked against their field; Backspace, Delete and the caret keys;
// control characters that pass without touching the text; texts that hold
// no time; the value, its three published names and ShowSeconds; the
// 12-hour clock's hour field; read-only.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "classlib/controls/Clipbrd.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/streaming/FormReader.h"
#include "skin/editors/sSpinEdit.h"
#include "support/ControlsFixture.h"

using namespace ctltest;

namespace {

struct TClicks : TObject {
    int Ups = 0;
    void Up(TObject*) { ++Ups; }
};

class TimePickers : public ControlsTest {
protected:
    TsTimePicker* P = nullptr;

    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->SetBounds(0, 0, 320, 200);
        Form->Show();
        P = New<TsTimePicker>(Form.get());
        P->SetParent(Form.get());
        P->SetBounds(10, 10, 120, 22);
        P->HandleNeeded();
        P->SetFocus();
    }
    void Key(WORD VirtualKey) { ::SendMessageW(P->Handle(), WM_KEYDOWN, VirtualKey, 0); }
    void Type(const std::wstring& Keys)
    {
        for (wchar_t k : Keys)
            ::SendMessageW(P->Handle(), WM_CHAR, k, 1);
    }
    void Caret(int At)
    {
        P->SetSelStart(At);
        P->SetSelLength(0);
    }
    // The highlighted position: Home, then Right until there (a key per
    // position at most: a Right that stays put fails here).
    void Highlight(int Pos)
    {
        Key(VK_HOME);
        for (int keys = 0; keys < Pos && P->Pos() < Pos; ++keys)
            Key(VK_RIGHT);
        EXPECT_EQ(P->Pos(), Pos) << "Right did not reach position " << Pos;
    }
};

} // namespace

TEST_F(TimePickers, FieldsStepAcrossMidnight)
{
    struct Case {
        const char* What;
        bool Seconds;
        const wchar_t* Text;
        int Caret;
        bool Up;
        const wchar_t* Result;
        int SelStart;   // the stepped field, selected
    };
    const Case cases[] = {
        {"seconds carry round midnight", true, L"23:59:59", 7, true, L"00:00:00", 6},
        {"minutes back over midnight", true, L"00:00:00", 4, false, L"23:59:00", 3},
        {"seconds back over midnight", true, L"00:00:00", 8, false, L"23:59:59", 6},
        {"an hour up", true, L"12:30:45", 0, true, L"13:30:45", 0},
        {"an hour back over midnight", true, L"00:10:00", 2, false, L"23:10:00", 0},
        {"minutes carry into the hour", true, L"10:59:30", 5, true, L"11:00:30", 3},
        {"the last hour up", true, L"23:00:00", 1, true, L"00:00:00", 0},
        {"without seconds", false, L"23:59", 4, true, L"00:00", 3},
        {"without seconds the tail is minutes", false, L"00:00", 5, false, L"23:59", 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        P->SetShowSeconds(k.Seconds);
        P->SetText(k.Text);
        Caret(k.Caret);
        if (k.Up)
            P->Button()->UpButton()->Click();
        else
            P->Button()->DownButton()->Click();
        EXPECT_EQ(P->Text(), k.Result);
        EXPECT_EQ(P->SelStart(), k.SelStart);
        EXPECT_EQ(P->SelLength(), 2);
        EXPECT_EQ(P->Pos(), k.SelStart + 2);
    }
    // The arrow keys step the field under the caret too.
    P->SetShowSeconds(true);
    P->SetText(L"08:15:00");
    Caret(3);
    Key(VK_UP);
    Key(VK_UP);
    EXPECT_EQ(P->Text(), L"08:17:00");
    Key(VK_DOWN);
    EXPECT_EQ(P->Text(), L"08:16:00");
}

TEST_F(TimePickers, ATextThatHoldsNoTimeReadsAsMidnightAndStaysPut)
{
    for (const wchar_t* text : {L"1:5", L"", L"ab:cd:ef", L"12:34:5x", L"12:34"}) {
        SCOPED_TRACE(UnicodeString(text).c_str());
        P->SetText(text);
        EXPECT_EQ(P->Value().Val, 0.0);
        Caret(0);
        P->Button()->UpButton()->Click();
        Key(VK_DOWN);
        EXPECT_EQ(P->Text(), text) << "the buttons leave it";
    }
    // A text beyond the clock reads as no time.
    P->SetText(L"25:00:00");
    EXPECT_EQ(P->Value().Val, 0.0);
    // Leaving writes a time back only when the check changes it, which a
    // time of day never needs: a pasted text that holds none stays.
    Key(VK_HOME);
    P->SelectAll();
    Clipboard()->SetAsText(L"1:5");
    ::SendMessageW(P->Handle(), WM_PASTE, 0, 0);
    ASSERT_EQ(P->Text(), L"1:5");
    auto* other = New<TsTimePicker>(Form.get());
    other->SetParent(Form.get());
    other->SetBounds(10, 60, 120, 22);
    other->SetFocus();
    EXPECT_EQ(P->Text(), L"1:5");
    EXPECT_EQ(P->Value().Val, 0.0);
}

TEST_F(TimePickers, TypedDigitsAreCheckedAgainstTheirField)
{
    struct Case {
        const char* What;
        const wchar_t* Text;
        int Pos;
        const wchar_t* Keys;
        const wchar_t* Result;
    };
    const Case cases[] = {
        {"0 fits before 5", L"15:00:00", 1, L"0", L"05:00:00"},
        {"1 fits before 5", L"15:00:00", 1, L"1", L"15:00:00"},
        {"25 is no hour", L"15:00:00", 1, L"2", L"15:00:00"},
        {"35 is no hour", L"15:00:00", 1, L"3", L"15:00:00"},
        {"24 is no hour", L"20:00:00", 2, L"4", L"20:00:00"},
        {"a minute of 60 is none", L"12:00:00", 4, L"6", L"12:00:00"},
        {"59 seconds", L"12:00:09", 7, L"5", L"12:00:59"},
        {"typing runs on over the colons", L"00:00:00", 1, L"123456", L"12:34:56"},
        {"letters and Enter are refused", L"00:00:00", 1, L"a\r1", L"10:00:00"},
        {"a digit into a text that holds no time", L"ab:cd:ef", 1, L"1", L"1b:cd:ef"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        P->SetText(k.Text);
        Highlight(k.Pos);
        ASSERT_EQ(P->Pos(), k.Pos);
        Type(k.Keys);
        EXPECT_EQ(P->Text(), k.Result);
    }
    // Over a whole selection typing starts at the first digit, checked there.
    P->SetText(L"15:00:00");
    P->SelectAll();
    Type(L"3");
    EXPECT_EQ(P->Text(), L"15:00:00") << "35 is no hour";
    P->SelectAll();
    Type(L"1");
    EXPECT_EQ(P->Text(), L"15:00:00");
    EXPECT_EQ(P->Pos(), 2);
    // Control characters pass on to the edit without entering the text,
    // whatever the text holds.
    for (const wchar_t* text : {L"12:34:56", L"ab:cd:ef", L"1"}) {
        P->SetText(text);
        Highlight(1);
        Type(L"\x03\x01");
        EXPECT_EQ(P->Text(), text);
    }
    // Without the editor nothing is typed.
    P->SetText(L"12:34:56");
    P->SetEditorEnabled(false);
    Highlight(1);
    Type(L"0");
    EXPECT_EQ(P->Text(), L"12:34:56");
}

TEST_F(TimePickers, BackspaceDeleteAndTheCaretKeys)
{
    P->SetShowSeconds(false);
    P->SetText(L"12:34");
    Highlight(4);
    Key(VK_BACK);
    EXPECT_EQ(P->Text(), L"12:04");
    EXPECT_EQ(P->Pos(), 2) << "the second hour digit";
    EXPECT_EQ(P->SelStart(), 1);
    EXPECT_EQ(P->SelLength(), 1);
    Key(VK_DELETE);
    EXPECT_EQ(P->Text(), L"10:04");
    EXPECT_EQ(P->Pos(), 2);
    // The caret keys skip the colon and stop at the ends.
    Key(VK_RIGHT);
    EXPECT_EQ(P->Pos(), 4);
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    EXPECT_EQ(P->Pos(), 5);
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_EQ(P->Pos(), 2);
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_EQ(P->Pos(), 1);
    Key(VK_END);
    EXPECT_EQ(P->Pos(), 5);
    EXPECT_EQ(P->SelStart(), 4);
    // Shift+Home selects from the start through the highlighted digit.
    P->SetText(L"12:34");
    Highlight(4);
    {
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_SHIFT] = 0x80;
        ::SetKeyboardState(keys);
        Key(VK_HOME);
        keys[VK_SHIFT] = 0;
        ::SetKeyboardState(keys);
    }
    EXPECT_EQ(P->SelStart(), 0);
    EXPECT_EQ(P->SelLength(), 4);
    EXPECT_EQ(P->Pos(), 1);
    // Over the whole text, Backspace empties it.
    P->SelectAll();
    Key(VK_BACK);
    EXPECT_EQ(P->Text(), L"00:00");
    EXPECT_EQ(P->Pos(), 1);
}

TEST_F(TimePickers, TheValueItsNamesAndShowSeconds)
{
    P->SetValue(EncodeDate(2024, 5, 15) + EncodeTime(7, 8, 9, 400));
    EXPECT_EQ(P->Text(), L"07:08:09");
    EXPECT_DOUBLE_EQ(P->Value().Val, EncodeTime(7, 8, 9, 0).Val);
    for (const wchar_t* name : {L"Value", L"Time", L"Date"})
        EXPECT_DOUBLE_EQ(GetFloatProp(P, name), EncodeTime(7, 8, 9, 0).Val) << UnicodeString(name).c_str();
    SetFloatProp(P, L"Time", EncodeTime(21, 0, 30, 0));
    EXPECT_EQ(P->Text(), L"21:00:30");
    P->SetShowSeconds(false);
    EXPECT_EQ(P->Text(), L"21:00");
    EXPECT_DOUBLE_EQ(P->Value().Val, EncodeTime(21, 0, 0, 0).Val);
    P->SetShowSeconds(true);
    EXPECT_EQ(P->Text(), L"21:00:00");

    // The buttons step the time even with OnUpClick assigned.
    TClicks clicks;
    P->OnUpClick = Bind(&clicks, &TClicks::Up);
    Caret(0);
    P->Button()->UpButton()->Click();
    EXPECT_EQ(P->Text(), L"22:00:00");
    EXPECT_EQ(clicks.Ups, 0);
    // Read-only steps nothing.
    P->SetReadOnly(true);
    P->Button()->UpButton()->Click();
    EXPECT_EQ(P->Text(), L"22:00:00");
    // A picker made in code holds no text until it is given a time (one read
    // from a form resource shows midnight); its buttons leave it empty.
    auto* fresh = New<TsTimePicker>(Form.get());
    fresh->SetParent(Form.get());
    fresh->SetBounds(10, 60, 120, 22);
    EXPECT_EQ(fresh->Text(), L"");
    fresh->Button()->DownButton()->Click();
    EXPECT_EQ(fresh->Text(), L"");
    fresh->SetValue(0);
    fresh->Button()->DownButton()->Click();
    EXPECT_EQ(fresh->Text(), L"23:00:00");
}

// Use12Hour turns the hour field round at twelve; the text stays a time of
// "hh:mm[:ss]", whatever hour it shows, and typed hours still go up to 23.
TEST_F(TimePickers, TwelveHoursTurnTheHourFieldRoundAtTwelve)
{
    P->SetText(L"15:04:05");
    P->SetUse12Hour(true);
    EXPECT_EQ(P->MaxHour, 12);
    EXPECT_EQ(P->Text(), L"15:04:05") << "the text is left as it is";
    struct Case {
        const char* What;
        bool Seconds;
        const wchar_t* Text;
        int Caret;
        bool Up;
        const wchar_t* Result;
        int SelStart;   // the stepped field, selected
    };
    const Case cases[] = {
        {"a second past 11:59:59", true, L"11:59:59", 7, true, L"00:00:00", 6},
        {"an hour up from 11", true, L"11:30:00", 0, true, L"00:30:00", 0},
        {"an hour down from 0", true, L"00:10:00", 1, false, L"11:10:00", 0},
        {"minutes back over 0", false, L"00:00", 4, false, L"11:59", 3},
        {"an hour up from 15", true, L"15:04:05", 0, true, L"04:04:05", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        P->SetShowSeconds(k.Seconds);
        P->SetText(k.Text);
        Caret(k.Caret);
        if (k.Up)
            P->Button()->UpButton()->Click();
        else
            P->Button()->DownButton()->Click();
        EXPECT_EQ(P->Text(), k.Result);
        EXPECT_EQ(P->SelStart(), k.SelStart);
        EXPECT_EQ(P->SelLength(), 2);
    }
    // Values are written and read as in the 24-hour clock.
    P->SetShowSeconds(true);
    P->SetValue(EncodeTime(15, 4, 5, 0));
    EXPECT_EQ(P->Text(), L"15:04:05");
    EXPECT_DOUBLE_EQ(P->Value().Val, EncodeTime(15, 4, 5, 0).Val);
    // The hour field takes typed hours up to 23.
    P->SetText(L"10:00:00");
    Highlight(2);
    Type(L"9");
    EXPECT_EQ(P->Text(), L"19:00:00");
    Highlight(1);
    Type(L"3");
    EXPECT_EQ(P->Text(), L"19:00:00") << "39 is no hour";
    P->SetUse12Hour(false);
    EXPECT_EQ(P->MaxHour, 24);
    P->SetText(L"11:59:59");
    Caret(7);
    P->Button()->UpButton()->Click();
    EXPECT_EQ(P->Text(), L"12:00:00");
}

// Read-only, nothing typed changes the text, with either clock.
TEST_F(TimePickers, ReadOnlyTypesNothing)
{
    for (bool twelve : {false, true}) {
        SCOPED_TRACE(twelve);
        P->SetUse12Hour(twelve);
        P->SetValue(EncodeTime(9, 30, 45, 0));
        const UnicodeString before = P->Text();
        P->SetReadOnly(true);
        Highlight(1);
        Type(L"12");
        Key(VK_BACK);
        Key(VK_DELETE);
        P->SelectAll();
        Key(VK_BACK);
        EXPECT_EQ(P->Text(), before);
        P->SetReadOnly(false);
    }
}

TEST_F(TimePickers, TwelveHoursAndTheTimeFromAFormResource)
{
    TOwned<TForm> f(TForm::CreateNew(Application));
    ReadComponentFromText(L"object F: TForm\n"
                          L"  object T: TsTimePicker\n"
                          L"    ShowSeconds = False\n"
                          L"    Use12Hour = True\n"
                          L"    Time = 0.4375\n"
                          L"  end\n"
                          L"end",
                          f.get());
    auto* t = dynamic_cast<TsTimePicker*>(f->FindComponent(L"T"));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->Use12Hour());
    // The streamed time in the streamed format (it was lost, and the text
    // kept seconds the picker did not show, so it could not step).
    EXPECT_EQ(t->Text(), L"10:30");
    t->SetParent(Form.get());
    t->HandleNeeded();
    t->SetSelStart(0);
    t->Button()->UpButton()->Click();
    EXPECT_EQ(t->Text(), L"11:30");
    t->Button()->UpButton()->Click();
    EXPECT_EQ(t->Text(), L"00:30") << "round at twelve";
}
