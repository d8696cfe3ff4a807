// The date edit on the built-in skin, with today standing on Wednesday
// 15 May 2024 and the locale injected: the format and mask of each date
// order, typed dates read back under a Korean year-first and a dotted
// day-first setting, the date written, the keys, the range and the check on
// leaving, the settings change, the pop-up accepted, refused and cancelled,
// pixels of the button and the pop-up, teardown in several orders with the
// resources counted, and a contact sheet.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "CalendarFixture.h"
#include "support/DateLocales.h"
#include "classlib/controls/Dialogs.h"
#include "classlib/rtl/TypInfo.h"
#include "skin/base/sMessages.h"
#include "skin/editors/sComboEdit.h"
#include "skin/editors/sTooledit.h"
#include "support/ResourceCount.h"
#include "support/SheetCells.h"

using namespace caltest;
using namespace datetest;

namespace {

TOwned<TBitmap> Print(TWinControl* C)
{
    C->HandleNeeded();
    TOwned<TBitmap> b(New<TBitmap>(C->Width(), C->Height(), pf24bit));
    C->Perform(WM_PRINT, reinterpret_cast<WPARAM>(b->Canvas()->Handle()), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    ::GdiFlush();
    return b;
}

bool SamePixels(TBitmap* A, TBitmap* B, const TRect& R)
{
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x)
            if (Px(A, x, y) != Px(B, x, y))
                return false;
    return true;
}

// A combo edit whose button shows a chosen image of the built-in glyphs.
class TGlyphEdit : public TsComboEdit {
public:
    TGlyphEdit(TComponent* AOwner, int Image) : TsComboEdit(AOwner) { FDefBmpID = Image; }
};

struct TEvents : TObject {
    int Changes = 0;
    int Offers = 0;
    bool Refuse = false;
    TDateTime Replace = 0;
    void Changed(TObject*) { ++Changes; }
    void Accept(TObject*, TDateTime& D, bool& CanAccept)
    {
        ++Offers;
        if (Replace.Val != 0)
            D = Replace;
        if (Refuse)
            CanAccept = false;
    }
};

class DateEdits : public CalendarTest {
protected:
    TsEdit* Other = nullptr;   // takes the focus away
    TEvents Events;

    void SetUp() override
    {
        CalendarTest::SetUp();
        Other = New<TsEdit>(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(300, 280, 100, 22);
    }
    TsDateEdit* Place(int X = 10, int Y = 10)
    {
        auto* e = New<TsDateEdit>(Form.get());
        e->SetParent(Form.get());
        e->SetBounds(X, Y, 120, 21);
        e->HandleNeeded();
        e->OnChange = Bind(&Events, &TEvents::Changed);
        e->OnAcceptDate = Bind(&Events, &TEvents::Accept);
        return e;
    }
    static void Type(TWinControl* E, const std::wstring& Keys)
    {
        for (wchar_t k : Keys)
            ::SendMessageW(E->Handle(), WM_CHAR, k, 1);
    }
    static bool AllSelected(TsCustomDateEdit* E)
    {
        return E->SelStart() == 0 && E->SelLength() == int(E->EditText().size()) && E->SelLength() > 0;
    }
    static TsCalendGrid* GridOf(TsCustomDateEdit* E) { return E->Calendar()->sMonthCalendar1->Grid(); }
};

} // namespace

TEST_F(DateEdits, TheFormatAndTheMaskFollowTheLocalesOrder)
{
    struct Case {
        const char* What;
        TFormatSettings Settings;
        TYearDigits Digits;
        wchar_t Blanks;
        const wchar_t* Format;
        const wchar_t* Mask;
        const wchar_t* Empty;   // the edit text of an empty edit
    };
    const Case cases[] = {
        {"Korean", Korean(), dyFour, L' ', L"YYYY/MM/DD", L"!9999/99/99;1; ", L"    -  -  "},
        {"Korean, two digits", Korean(), dyTwo, L' ', L"YY/MM/DD", L"!99/99/99;1; ", L"  -  -  "},
        {"dotted", Dotted(), dyFour, L' ', L"DD/MM/YYYY", L"!99/99/9999;1; ", L"  .  .    "},
        {"dotted, two digits", Dotted(), dyTwo, L' ', L"DD/MM/YY", L"!99/99/99;1; ", L"  .  .  "},
        {"dotted, the locale's two", Dotted(L"dd.MM.yy"), dyDefault, L' ', L"DD/MM/YY", L"!99/99/99;1; ",
         L"  .  .  "},
        {"dotted, the locale's four", Dotted(), dyDefault, L'_', L"DD/MM/YYYY", L"!99/99/9999;1;_",
         L"__.__.____"},
        {"English", EnglishSettings(), dyFour, L'\n', L"MM/DD/YYYY", L"!99/99/9999;1; ", L"  /  /    "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        TFormatSettingsScope scope(k.Settings);
        TsDateEdit* e = Place();
        e->SetYearDigits(k.Digits);
        e->SetBlanksChar(k.Blanks);
        EXPECT_EQ(e->DateFormat(), k.Format);
        EXPECT_EQ(e->EditMask(), k.Mask);
        EXPECT_EQ(e->EditText(), k.Empty);
        EXPECT_EQ(e->Date().Val, NullDate.Val);
        FreeAndNil(e);
    }
}

TEST_F(DateEdits, TypedDatesReadBackUnderTwoSettings)
{
    struct Case {
        const char* What;
        bool Korean;
        int SelStart;          // where typing starts
        const wchar_t* Keys;
        const wchar_t* Shown;
        int Date;              // yyyymmdd, 0 for none
        int Checked;           // the date the check reads (the locale's way), 0 for none
    };
    const Case cases[] = {
        {"a leap day", true, 0, L"20240229", L"2024-02-29", 20240229, 20240229},
        {"no leap day", true, 0, L"20230229", L"2023-02-29", 0, 0},
        {"month 13", true, 0, L"20241301", L"2024-13-01", 0, 0},
        {"the last day", true, 0, L"99991231", L"9999-12-31", 99991231, 99991231},
        {"a blank day", true, 0, L"202405", L"2024-05-  ", 0, 0},
        {"a blank year is no year", true, 5, L"0515", L"    -05-15", 0, 0},
        {"letters are refused", true, 0, L"ab2024x0515", L"2024-05-15", 20240515, 20240515},
        {"a leap day", false, 0, L"29022024", L"29.02.2024", 20240229, 20240229},
        {"31 April", false, 0, L"31042024", L"31.04.2024", 0, 0},
        {"a blank year is no year", false, 0, L"1505", L"15.05.    ", 0, 0},
        {"a two-digit year", false, 0, L"150599", L"15.05.99  ", 19990515, 19990515},
        // The edit puts a two-digit year into the 100 years from 60 years
        // back, the locale into those from its century window (50) back.
        {"a two-digit year of two readings", false, 0, L"150570", L"15.05.70  ", 19700515, 20700515},
        {"a blank day", false, 3, L"052024", L"  .05.2024", 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.What) + (k.Korean ? ", Korean" : ", dotted"));
        TFormatSettingsScope scope(k.Korean ? Korean() : Dotted());
        TsDateEdit* e = Place();
        e->SetFocus();
        e->SetSelStart(k.SelStart);
        e->SetSelLength(0);
        Type(e, k.Keys);
        EXPECT_EQ(e->EditText(), k.Shown);
        EXPECT_EQ(k.Date ? Ymd(e->Date()) : 0, k.Date);
        if (!k.Date) {
            EXPECT_EQ(e->Date().Val, NullDate.Val);
        }
        EXPECT_TRUE(e->TextStored());
        // The check on leaving reads the text as the locale writes dates,
        // and writes what it read back in the edit's format.
        if (k.Checked) {
            EXPECT_TRUE(e->CheckValidDate());
            EXPECT_EQ(Ymd(e->Date()), k.Checked);
        } else {
            EXPECT_THROW(e->CheckValidDate(), EConvertError);
            EXPECT_EQ(e->EditText(), k.Shown) << "the text stays for mending";
        }
        // With DefaultToday a text that is no date reads as today.
        e->SetDefaultToday(true);
        EXPECT_EQ(Ymd(e->Date()), k.Checked ? k.Checked : 20240515);
        FreeAndNil(e);
    }
}

TEST_F(DateEdits, TheDateIsWrittenInTheEditsFormat)
{
    struct Case {
        TDateTime Value;
        const wchar_t* Korean;
        const wchar_t* Dotted;
    };
    const Case cases[] = {
        {EncodeDate(2024, 2, 29), L"2024-02-29", L"29.02.2024"},
        {EncodeDate(2024, 2, 29) + 0.75, L"2024-02-29", L"29.02.2024"},   // the time goes
        {EncodeDate(1, 1, 1), L"0001-01-01", L"01.01.0001"},
        {EncodeDate(50, 6, 1), L"0050-06-01", L"01.06.0050"},   // four digits: no two-digit year
        {EncodeDate(99, 12, 31), L"0099-12-31", L"31.12.0099"},
        {EncodeDate(9999, 12, 31), L"9999-12-31", L"31.12.9999"},
        {NullDate, L"    -  -  ", L"  .  .    "},
        {MaxDateTime + 5, L"    -  -  ", L"  .  .    "},
        {std::nan(""), L"    -  -  ", L"  .  .    "},
    };
    for (int korean = 0; korean < 2; ++korean) {
        TFormatSettingsScope scope(korean ? Korean() : Dotted());
        TsDateEdit* e = Place();
        for (const Case& k : cases) {
            SCOPED_TRACE(korean ? "Korean" : "dotted");
            e->SetDate(k.Value);
            EXPECT_EQ(e->EditText(), korean ? k.Korean : k.Dotted);
            // and reads back as the same day.
            if (ValidDate(k.Value) && k.Value.Val != NullDate.Val) {
                EXPECT_EQ(Ymd(e->Date()), Ymd(k.Value));
            }
        }
        // Modified says whether the date changed.
        e->SetDate(EncodeDate(2020, 1, 2));
        EXPECT_TRUE(e->Modified());
        e->SetDate(EncodeDate(2020, 1, 2) + 0.5);
        EXPECT_FALSE(e->Modified());
        // With DefaultToday no date shows today.
        e->SetDefaultToday(true);
        e->SetDate(NullDate);
        EXPECT_EQ(e->EditText(), korean ? L"2024-05-15" : L"15.05.2024");
        // The published Date is the same value.
        SetFloatProp(e, L"Date", EncodeDate(2021, 7, 8));
        EXPECT_EQ(Ymd(TDateTime(GetFloatProp(e, L"Date"))), 20210708);
        FreeAndNil(e);
    }
}

TEST_F(DateEdits, PlusMinusAndTodayKeys)
{
    TFormatSettingsScope scope(Korean());
    Clock.Moment = EncodeDate(2024, 5, 15) + 0.9;   // late in the evening
    TsDateEdit* e = Place();
    e->SetFocus();
    Key(e, VK_ADD);
    EXPECT_EQ(e->EditText(), L"2024-05-16") << "an empty edit: tomorrow";
    EXPECT_TRUE(AllSelected(e));
    Key(e, VK_SUBTRACT);
    Key(e, VK_SUBTRACT);
    EXPECT_EQ(e->EditText(), L"2024-05-14");
    Char(e, L'+');
    Char(e, L'-');
    EXPECT_EQ(e->EditText(), L"2024-05-14") << "the characters themselves are swallowed";
    e->SetSelStart(0);
    e->SetSelLength(0);
    Char(e, L't');
    EXPECT_EQ(e->EditText(), L"2024-05-15");
    EXPECT_TRUE(AllSelected(e));

    // The first and the last day stay where they are, their text kept; a
    // year below 100 stays itself.
    struct Step {
        TDateTime From;
        WORD Key;
        const wchar_t* Shown;
    };
    const Step steps[] = {
        {EncodeDate(9999, 12, 31), VK_ADD, L"9999-12-31"},
        {EncodeDate(9999, 12, 30), VK_ADD, L"9999-12-31"},
        {EncodeDate(1, 1, 1), VK_SUBTRACT, L"0001-01-01"},
        {EncodeDate(1, 1, 2), VK_SUBTRACT, L"0001-01-01"},
        {EncodeDate(1, 1, 1), VK_ADD, L"0001-01-02"},
        {EncodeDate(50, 1, 1), VK_SUBTRACT, L"0049-12-31"},
    };
    for (const Step& k : steps) {
        e->SetDate(k.From);
        Key(e, k.Key);
        EXPECT_EQ(e->EditText(), k.Shown) << Ymd(k.From);
    }

    // Read-only, or without direct input, the keys change nothing.
    e->SetDate(EncodeDate(2000, 1, 1));
    e->SetReadOnly(true);
    Key(e, VK_ADD);
    Char(e, L'T');
    EXPECT_EQ(e->EditText(), L"2000-01-01");
    e->SetReadOnly(false);
    e->SetDirectInput(false);
    Key(e, VK_ADD);
    Char(e, L'T');
    EXPECT_EQ(e->EditText(), L"2000-01-01");
}

TEST_F(DateEdits, TheRangeRefusesCrossedBoundsAndHoldsTheDate)
{
    TFormatSettingsScope scope(Dotted());
    TsDateEdit* e = Place();
    const TDateTime max = EncodeDate(2024, 6, 30);
    e->SetMaxDate(max);
    e->SetMinDate(max + 10);
    EXPECT_EQ(e->MinDate().Val, NullDate.Val) << "a minimum after the maximum is refused";
    e->SetMinDate(EncodeDate(2024, 6, 1));
    e->SetMaxDate(EncodeDate(2024, 5, 1));
    EXPECT_EQ(e->MaxDate().Val, max.Val) << "a maximum before the minimum is refused";
    EXPECT_EQ(e->EditText(), L"  .  .    ") << "an empty edit holds no date to move";

    // A bound moves a date outside it; NullDate lifts a bound.
    e->SetDate(EncodeDate(2024, 8, 1));
    e->SetMaxDate(EncodeDate(2024, 7, 31));
    EXPECT_EQ(e->EditText(), L"31.07.2024");
    e->SetMaxDate(NullDate);
    EXPECT_EQ(e->MaxDate().Val, NullDate.Val);
    e->SetDate(EncodeDate(2024, 1, 1));
    e->SetMinDate(EncodeDate(2024, 6, 2));
    EXPECT_EQ(e->EditText(), L"02.06.2024");

    // The range holds only on leaving with CheckOnExit.
    e->SetMaxDate(EncodeDate(2024, 12, 31));
    e->SetFocus();
    e->SelectAll();
    Type(e, L"01012025");
    Other->SetFocus();
    EXPECT_EQ(e->EditText(), L"01.01.2025");
    e->SetCheckOnExit(true);
    e->SetFocus();
    Other->SetFocus();
    EXPECT_EQ(e->EditText(), L"31.12.2024") << "a date after MaxDate becomes MaxDate";
    e->SetFocus();
    e->SelectAll();
    Type(e, L"01012000");
    Other->SetFocus();
    EXPECT_EQ(e->EditText(), L"02.06.2024") << "a date before MinDate becomes MinDate";
}

TEST_F(DateEdits, LeavingWithATextThatIsNoDateRaisesAndKeepsTheFocus)
{
    TFormatSettingsScope scope(Korean());
    TDialogSeamScope seam;   // the application's exception display
    TsDateEdit* e = Place();
    e->SetCheckOnExit(true);
    e->SetFocus();
    Type(e, L"202402");   // the day left blank
    Other->SetFocus();
    ASSERT_EQ(seam.Count(), 1u);
    EXPECT_EQ(seam.Last().Text, L"Invalid Date.");
    EXPECT_EQ(::GetFocus(), e->Handle());
    EXPECT_EQ(e->EditText(), L"2024-02-  ") << "the text stays for mending";

    // An empty edit leaves without a word.
    e->SetDate(NullDate);
    Other->SetFocus();
    EXPECT_EQ(seam.Count(), 1u);
    EXPECT_EQ(::GetFocus(), Other->Handle());
    EXPECT_THROW(StrToDateFmt(L"YYYY/MM/DD", L"2024-02-  "), EConvertError);
    EXPECT_EQ(Ymd(StrToDateFmtDef(L"YYYY/MM/DD", L"2024-02-  ", EncodeDate(2001, 2, 3) + 0.5)), 20010203);
    EXPECT_EQ(StrToDateFmt(L"DD/MM/YYYY", L"").Val, NullDate.Val);

    // Leaving, the text is read as the locale reads dates and written back
    // in the edit's format: a two-digit year by the locale's century window.
    TFormatSettingsScope dotted(Dotted());
    TsDateEdit* d = Place(10, 40);
    d->SetCheckOnExit(true);
    d->SetFocus();
    Type(d, L"150570");
    EXPECT_EQ(Ymd(d->Date()), 19700515);
    Other->SetFocus();
    EXPECT_EQ(seam.Count(), 1u);
    EXPECT_EQ(d->EditText(), L"15.05.2070");
}

TEST_F(DateEdits, SettingsThatChangeRebuildTheMaskAndKeepTheDate)
{
    TFormatSettingsScope korean(Korean());
    TsDateEdit* e = Place();
    e->SetDate(EncodeDate(2024, 2, 29));
    ASSERT_EQ(e->EditText(), L"2024-02-29");
    EXPECT_EQ(Events.Changes, 1);
    Events.Changes = 0;
    e->SetBlanksChar(L'_');
    EXPECT_EQ(e->EditText(), L"2024-02-29");
    e->SetYearDigits(dyTwo);
    EXPECT_EQ(e->EditText(), L"24-02-29");
    e->SetYearDigits(dyFour);
    EXPECT_GT(Events.Changes, 0) << "the text written anew in the new mask is a change like any other";

    {
        TFormatSettingsScope dotted(Dotted());
        // The system tells the application; the application tells the edit.
        Application->UpdateFormatSettings = false;
        ::SendMessageW(Application->Handle(), WM_WININICHANGE, 0, 0);
        EXPECT_EQ(e->EditText(), L"2024-02-29") << "UpdateFormatSettings off";
        Application->UpdateFormatSettings = true;
        ::SendMessageW(Application->Handle(), WM_WININICHANGE, 0, 0);
        EXPECT_EQ(e->EditMask(), L"!99/99/9999;1;_");
        EXPECT_EQ(e->EditText(), L"29.02.2024");
        EXPECT_EQ(Ymd(e->Date()), 20240229);
    }
    // A program that changed the settings itself says so.
    DateFormatChanged();
    EXPECT_EQ(e->EditText(), L"2024-02-29");

    // A new window hooks once; a freed edit hears nothing more.
    e->RecreateWnd();
    e->HandleNeeded();
    FreeAndNil(e);
    TFormatSettingsScope dotted(Dotted());
    ::SendMessageW(Application->Handle(), WM_WININICHANGE, 0, 0);
}

TEST_F(DateEdits, TheSkinMessagesRenewTheMaskAndReachThePopup)
{
    TFormatSettingsScope korean(Korean());
    TsDateEdit* e = Place();
    e->SetDate(EncodeDate(2024, 2, 29));
    e->DoClick();
    ASSERT_TRUE(e->DroppedDown());
    e->PopupWindowClose();
    TsMonthCalendar* c = e->Calendar()->sMonthCalendar1;
    const LPARAM own = reinterpret_cast<LPARAM>(Manager);

    TFormatSettingsScope dotted(Dotted());
    int other = 0;
    e->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_SKIN_REFRESH), reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(e->EditText(), L"2024-02-29") << "another manager's message";
    e->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_SKIN_REFRESH), own);
    EXPECT_EQ(e->EditText(), L"29.02.2024") << "the new format, the same date";

    e->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_SKIN_REMOVE), own);
    EXPECT_FALSE(c->SkinData()->Skinned());
    e->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_SKIN_SET), own);
    EXPECT_TRUE(c->SkinData()->Skinned());
}

TEST_F(DateEdits, CalendarHintsStopAtFourAndReachTheButtons)
{
    TsDateEdit* e = Place();
    e->SetShowHint(true);
    for (const wchar_t* h : {L"이전 해", L"이전 달", L"다음 달", L"다음 해", L"더", L"또"})
        e->CalendarHints()->Add(h);
    EXPECT_EQ(e->CalendarHints()->Count(), 4);
    e->DoClick();
    ASSERT_TRUE(e->DroppedDown());
    TsMonthCalendar* cal = e->Calendar()->sMonthCalendar1;
    EXPECT_EQ(cal->NavButton(0)->Hint(), L"이전 해");
    EXPECT_EQ(cal->NavButton(3)->Hint(), L"다음 해");
    EXPECT_TRUE(cal->NavButton(2)->ShowHint());
    e->CalendarHints()->Delete(3);
    EXPECT_EQ(cal->NavButton(3)->Hint(), L"") << "a line that went takes its hint";
    EXPECT_EQ(e->DialogTitle(), L"Date select");
    e->SetDialogTitle(L"날짜 선택");
    EXPECT_EQ(GetStrProp(e, L"DialogTitle"), L"날짜 선택") << "the title is UTF-16";
}

TEST_F(DateEdits, ThePopupOpensOnTheEditsDateWithItsSettings)
{
    TFormatSettingsScope scope(Korean());
    TsDateEdit* e = Place();
    e->SetFocus();
    Key(e, VK_DOWN, false);
    EXPECT_FALSE(e->DroppedDown());
    // Alt+Down opens it: an empty edit on today.
    ::SendMessageW(e->Handle(), WM_SYSKEYDOWN, VK_DOWN, 0x20000001);
    ASSERT_TRUE(e->DroppedDown());
    TsPopupCalendar* p = e->Calendar();
    EXPECT_EQ(p->Owner(), e);
    EXPECT_EQ(p->Editor(), e);
    EXPECT_EQ(Ymd(p->sMonthCalendar1->CalendarDate()), 20240515);
    EXPECT_EQ(p->Width(), 197);
    EXPECT_EQ(p->Height(), 160) << "with the today button";
    EXPECT_TRUE(p->sMonthCalendar1->ShowTodayBtn());
    EXPECT_TRUE(p->FourDigitYear());
    EXPECT_FALSE(p->sMonthCalendar1->ControlStyle().Contains(csDoubleClicks));
    EXPECT_EQ(p->Color(), Manager->GetGlobalColor());
    e->PopupWindowClose();

    // The next opening keeps the same pop-up, on the edit's date, with the
    // edit's settings.
    e->SetDate(EncodeDate(2024, 2, 29));
    e->SetShowTodayBtn(false);
    e->SetShowWeeks(true);
    e->SetStartOfWeek(dowMonday);
    e->SetWeekends(TDaysOfWeek{dowSaturday});
    e->SetWeekendColor(clBlue);
    e->DoClick();
    ASSERT_TRUE(e->DroppedDown());
    EXPECT_EQ(e->Calendar(), p);
    TsMonthCalendar* cal = p->sMonthCalendar1;
    EXPECT_EQ(Ymd(cal->CalendarDate()), 20240229);
    EXPECT_EQ(p->Height(), 144);
    EXPECT_TRUE(cal->ShowWeeks());
    EXPECT_EQ(cal->StartOfWeek(), dowMonday);

    // By pixels: the weekend column in the edit's colour, the edit's date in
    // the skin's selection colour.
    TOwned<TBitmap> b(New<TBitmap>(p->Width(), p->Height(), pf24bit));
    p->PaintTo(b->Canvas()->Handle(), 0, 0);
    ::GdiFlush();
    auto onPopup = [&](int Col, int Row) {
        TRect r = cal->Grid()->CellRect(Col, Row);
        ::OffsetRect(&r, cal->Left() + cal->Grid()->Left(), cal->Top() + cal->Grid()->Top());
        return r;
    };
    // Monday first with a week column: Saturday is column 6; 29 February
    // 2024, a Thursday, in row 5, column 4.
    EXPECT_GT(CountColor(b.get(), onPopup(6, 0), clBlue), 0);
    EXPECT_EQ(CountColor(b.get(), onPopup(7, 0), clBlue), 0);
    EXPECT_EQ(cal->Grid()->Col(), 4);
    EXPECT_EQ(cal->Grid()->Row(), 5);
    const TRect sel = onPopup(4, 5);
    EXPECT_GT(CountColor(b.get(), sel, Manager->GetHighLightColor()), sel.Width() * sel.Height() / 3);
    SaveArtifact(b.get(), "dateedit_popup.png");

    // Read-only: the button opens nothing.
    e->PopupWindowClose();
    e->SetReadOnly(true);
    e->DoClick();
    EXPECT_FALSE(e->DroppedDown());
}

TEST_F(DateEdits, APickedDayIsAcceptedRefusedOrCancelled)
{
    TsDateEdit* e = Place();
    e->SetDate(EncodeDate(2024, 5, 3));
    const int changesBefore = Events.Changes;
    e->DoClick();
    ASSERT_TRUE(e->DroppedDown());
    ClickCell(GridOf(e), 5, 2);   // Friday 10 May
    EXPECT_EQ(Events.Offers, 1);
    EXPECT_FALSE(e->DroppedDown());
    EXPECT_EQ(e->EditText(), L"05/10/2024");
    EXPECT_EQ(Events.Changes, changesBefore + 1) << "one OnChange, from the pop-up";
    EXPECT_EQ(::GetFocus(), e->Handle());

    // Refused: a click leaves the pop-up open, Enter closes it, and the
    // edit keeps its date; a handler may put another date in place.
    Events.Refuse = true;
    e->DoClick();
    ClickCell(GridOf(e), 6, 2);
    EXPECT_EQ(Events.Offers, 2);
    EXPECT_TRUE(e->DroppedDown());
    Key(GridOf(e), VK_RETURN);
    EXPECT_FALSE(e->DroppedDown()) << "Enter closes it";
    EXPECT_EQ(e->EditText(), L"05/10/2024");
    Events.Refuse = false;
    Events.Replace = EncodeDate(2024, 12, 24);
    e->DoClick();
    Key(GridOf(e), VK_RETURN);
    EXPECT_FALSE(e->DroppedDown());
    EXPECT_EQ(e->EditText(), L"12/24/2024");
    Events.Replace = 0;

    // Cancelled with Esc: no offer, no change.
    const int changes = Events.Changes;
    e->DoClick();
    Key(GridOf(e), VK_RIGHT);
    Key(GridOf(e), VK_ESCAPE);
    EXPECT_FALSE(e->DroppedDown());
    EXPECT_EQ(Events.Offers, 4);
    EXPECT_EQ(e->EditText(), L"12/24/2024");
    EXPECT_EQ(Events.Changes, changes);
    EXPECT_EQ(::GetFocus(), e->Handle());

    // The today button accepts today.
    e->SetShowTodayBtn(true);
    e->DoClick();
    Press(e->Calendar()->sMonthCalendar1->TodayButton());
    EXPECT_FALSE(e->DroppedDown());
    EXPECT_EQ(e->EditText(), L"05/15/2024");
}

TEST_F(DateEdits, KeysOfTheEditReachTheOpenCalendar)
{
    TsDateEdit* e = Place();
    e->SetDate(EncodeDate(2024, 5, 10));
    e->SetFocus();
    e->DoClick();
    ASSERT_TRUE(e->DroppedDown());
    // Keys that still reach the edit while its pop-up is open.
    TsMonthCalendar* cal = e->Calendar()->sMonthCalendar1;
    Key(e, VK_RIGHT);
    EXPECT_EQ(Ymd(cal->CalendarDate()), 20240511);
    Key(e, VK_NEXT);
    EXPECT_EQ(Ymd(cal->CalendarDate()), 20240611);
    Key(e, VK_SUBTRACT);
    EXPECT_EQ(Ymd(cal->CalendarDate()), 20240610);
    Char(e, L'T');
    EXPECT_EQ(Ymd(cal->CalendarDate()), 20240515);
    EXPECT_EQ(e->EditText(), L"05/10/2024") << "nothing is accepted yet";
}

TEST_F(DateEdits, TheButtonShowsTheBuiltInCalendarGlyph)
{
    TsDateEdit* e = Place(10, 10);
    auto* same = New<TGlyphEdit>(Form.get(), DateEditGlyph);
    auto* other = New<TGlyphEdit>(Form.get(), 3);
    for (TsComboEdit* c : {same, other}) {
        c->SetParent(Form.get());
        c->SetBounds(10, 50 + 40 * (c == other), 120, 21);
        c->HandleNeeded();
    }
    Other->SetFocus();
    EXPECT_EQ(e->SkinData()->COC, COC_TsDateEdit);
    EXPECT_EQ(e->SkinData()->SkinSection(), L"EDIT");
    TOwned<TBitmap> mine = Print(e), glyph2 = Print(same), glyph3 = Print(other);
    TsEditButton* b = e->Button();
    const TRect button = Bounds(b->Left() + EditButtonOffset, b->Top() + EditButtonOffset, b->Width(), b->Height());
    EXPECT_EQ(b->Width(), 18);
    EXPECT_TRUE(SamePixels(mine.get(), glyph2.get(), button));
    EXPECT_FALSE(SamePixels(mine.get(), glyph3.get(), button));

    // The text is drawn from the cache in the skin's colours: a date shows.
    TOwned<TBitmap> empty = Print(e);
    e->SetDate(EncodeDate(2024, 5, 15));
    TOwned<TBitmap> dated = Print(e);
    const TRect text(4, 4, b->Left(), e->Height() - 4);
    EXPECT_FALSE(SamePixels(empty.get(), dated.get(), text));
    EXPECT_TRUE(SamePixels(empty.get(), dated.get(), button));
}

TEST_F(DateEdits, FreedInAnyOrderWithNothingLeftBehind)
{
    TFormatSettingsScope scope(Korean());
    auto work = [this](int Order) {
        TsDateEdit* e = Place(10, 40);
        e->SetDate(EncodeDate(2024, 2, 29));
        e->DoClick();
        ClickCell(GridOf(e), 3, 3);
        e->DoClick();
        TOwned<TBitmap> b = Print(e);
        switch (Order) {
        case 0:   // the edit with its open pop-up
            FreeAndNil(e);
            break;
        case 1: {   // the pop-up first, then the edit
            TsPopupCalendar* p = e->Calendar();
            FreeAndNil(p);
            EXPECT_EQ(e->Calendar(), nullptr);
            EXPECT_FALSE(e->DroppedDown());
            e->DoClick();   // a new one
            EXPECT_TRUE(e->DroppedDown());
            FreeAndNil(e);
            break;
        }
        default: {   // the window first, then the edit
            e->SetParent(nullptr);
            FreeAndNil(e);
            break;
        }
        }
        // No hook of a freed edit remains.
        ::SendMessageW(Application->Handle(), WM_WININICHANGE, 0, 0);
    };
    for (int order = 0; order < 3; ++order)
        work(order);   // warms caches up
    const TResourceCount before = CountResources();
    for (int round = 0; round < 2; ++round)
        for (int order = 0; order < 3; ++order)
            work(order);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

// The edits for a reader to look at, as the form paints them: Korean and
// dotted dates, empty, with blanks shown, two-digit years, disabled; then
// unskinned, and the open pop-up.  Each skinned cell shows its section's
// colours (mixed when disabled) and its text, the unskinned ones their text
// and none of the section's colours, the pop-up its section and its days.
TEST_F(DateEdits, ContactSheet)
{
    Other->SetBounds(700, 400, 100, 22);   // takes the focus, off the sheet
    const TDateTime leap = EncodeDate(2024, 2, 29);
    int slot = 0;
    std::vector<TsDateEdit*> placed;
    auto place = [&](const TFormatSettings& Settings, auto&& Setup) {
        TFormatSettingsScope scope(Settings);
        TsDateEdit* e = Place(10 + (slot % 2) * 200, 10 + (slot / 2) * 30);
        e->SetWidth(150);
        Setup(e);
        placed.push_back(e);
        ++slot;
    };
    for (const TFormatSettings& s : {Korean(), Dotted()}) {
        const bool korean = s.DateSeparator == L'-';
        place(s, [&](TsDateEdit* e) { e->SetDate(leap); });
        place(s, [&](TsDateEdit*) {});
        place(s, [&](TsDateEdit* e) {
            e->SetBlanksChar(L'_');
            e->SetFocus();
            Type(e, korean ? L"2024" : L"2902");
        });
        place(s, [&](TsDateEdit* e) {
            e->SetYearDigits(dyTwo);
            e->SetDate(leap);
        });
        place(s, [&](TsDateEdit* e) {
            e->SetDate(leap);
            e->SetEnabled(false);
        });
    }
    Other->SetFocus();
    TOwned<TBitmap> skinned = Painted();
    Manager->SetActive(false);
    TOwned<TBitmap> plain = Painted();
    Manager->SetActive(true);

    const int rows = 5 * 30 + 10, W = 400;
    TOwned<TBitmap> sheet(New<TBitmap>(W, rows + 40 + 170, pf24bit));
    HDC dc = sheet->Canvas()->Handle();
    sheet->Canvas()->Brush()->SetColor(clWhite);
    sheet->Canvas()->FillRect(TRect(0, 0, sheet->Width(), sheet->Height()));
    ::BitBlt(dc, 0, 0, W, rows, skinned->Canvas()->Handle(), 0, 0, SRCCOPY);
    ::BitBlt(dc, 0, rows, W, 40, plain->Canvas()->Handle(), 0, 0, SRCCOPY);
    TFormatSettingsScope scope(Korean());
    TsDateEdit* e = Place(10, 250);
    e->SetDate(leap);
    e->DoClick();
    e->Calendar()->PaintTo(dc, 10, rows + 45);
    ::GdiFlush();
    SaveArtifact(sheet.get(), "dateedit_sheet.png");
    ASSERT_EQ(slot, 10);

    for (TsDateEdit* d : placed) {
        const UnicodeString section = d->SkinData()->SkinSection();
        SCOPED_TRACE(testing::Message() << "date edit at " << d->Left() << "," << d->Top() << " " << section.c_str());
        const TRect cell(d->Left(), d->Top(), d->Left() + d->Width(), d->Top() + d->Height());
        const TRect field(cell.left, cell.top, cell.right - 24, cell.bottom);   // less the button
        const TRect text(cell.left + 2, cell.top + 3, cell.right - 30, cell.bottom - 3);
        // An empty date shows its separators alone, a few smoothed pixels.
        const bool empty = d->Text().find_first_of(L"0123456789") == UnicodeString::npos;
        const int glyphs = empty ? 2 : 20;
        EXPECT_TRUE(d->Enabled() ? sheettest::ShowsSection(sheet.get(), field, Manager, section, 20)
                                 : sheettest::ShowsOwnColours(sheet.get(), field, 20));
        EXPECT_TRUE(sheettest::ShowsText(
            sheet.get(), text, d->Enabled() && !empty ? sheettest::SectionText(Manager, section) : clNone, glyphs));
        if (cell.bottom <= 40) {   // the first row, unskinned
            EXPECT_TRUE(sheettest::ShowsNoSection(sheet.get(), sheettest::Moved(cell, 0, rows), Manager, section));
            EXPECT_TRUE(sheettest::ShowsText(sheet.get(), sheettest::Moved(text, 0, rows),
                                             empty ? clNone : clWindowText, glyphs));
        }
    }
    TsMonthCalendar* calendar = e->Calendar()->sMonthCalendar1;
    const TRect popup = Bounds(10, rows + 45, e->Calendar()->Width(), e->Calendar()->Height());
    EXPECT_TRUE(sheettest::ShowsSection(sheet.get(), popup, Manager, calendar->SkinData()->SkinSection(), 100));
    EXPECT_TRUE(sheettest::ShowsText(sheet.get(), popup, clNone, 300));
}
