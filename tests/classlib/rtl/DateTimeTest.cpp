// Dates and times: encoding, the clock, FormatDateTime and TryStrToDate.
// Portable: the native sanitizer build runs this file too.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "classlib/rtl/DateTime.h"
#include "tests/support/DateLocales.h"

using namespace datetest;

namespace {

struct Ymd {
    int Y, M, D;
};

Ymd Decoded(TDateTime V)
{
    Ymd r;
    DecodeDate(V, r.Y, r.M, r.D);
    return r;
}

// A serial is a count of days from 30 December 1899, which is serial 0, so 1 January 1900 is 2 (31
// December is 1). Exact equality holds because whole days need no rounding. Each date is also
// decoded from 18:00 of its day, to show that the time fraction never moves the date: serial
// -109512, for example, is decoded from -109512.75.
TEST(DateTimeTest, EncodesDaysFromTheEpochAndDecodesThemBack)
{
    struct Case {
        int Y, M, D;
        double Serial;
    } const cases[] = {
        {1899, 12, 30, 0},   {1900, 1, 1, 2},        {2000, 1, 1, 36526},    {2024, 12, 25, 45651},
        {2024, 2, 29, 45351}, {1, 1, 1, -693593},    {9999, 12, 31, 2958465}, {1600, 2, 29, -109512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Y << "-" << c.M << "-" << c.D);
        EXPECT_EQ(EncodeDate(c.Y, c.M, c.D).Val, c.Serial);
        // 18:00 of that day; before the epoch the fraction counts forward too.
        const Ymd d = Decoded(c.Serial < 0 ? c.Serial - 0.75 : c.Serial + 0.75);
        EXPECT_EQ(d.Y, c.Y);
        EXPECT_EQ(d.M, c.M);
        EXPECT_EQ(d.D, c.D);
    }
}

// Years run from 1 to 9999 and follow the Gregorian leap rule, so 1900 and 2100 have no 29
// February. Each bad date must fail in both ways: TryEncodeDate returns false and EncodeDate
// throws EConvertError.
TEST(DateTimeTest, RefusesDatesAndTimesThatDoNotExist)
{
    const Ymd bad[] = {{2023, 2, 29}, {1900, 2, 29}, {2100, 2, 29}, {2024, 4, 31}, {2024, 13, 1},
                       {2024, 0, 1},  {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}, {-1, 1, 1}};
    for (const Ymd& d : bad) {
        // Seeded with 7 so the check below proves that a refused date leaves the output untouched.
        TDateTime v = 7;
        EXPECT_FALSE(TryEncodeDate(d.Y, d.M, d.D, v)) << d.Y << "-" << d.M << "-" << d.D;
        EXPECT_EQ(v.Val, 7);
        EXPECT_THROW(EncodeDate(d.Y, d.M, d.D), EConvertError);
    }
    // Hours must be 0–23, minutes and seconds 0–59 and milliseconds 0–999; a negative part is
    // refused as well.
    TDateTime t;
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, t));
    EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, t));
    EXPECT_FALSE(TryEncodeTime(0, 0, 60, 0, t));
    EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, t));
    EXPECT_FALSE(TryEncodeTime(-1, 0, 0, 0, t));
    EXPECT_THROW(EncodeTime(25, 0, 0, 0), EConvertError);
}

// Years divisible by 4 are leap, except centuries not divisible by 400: 2000 and 1600 are leap,
// 1900 and 2100 are not. DaysInAMonth answers 0 for month 13 instead of throwing.
TEST(DateTimeTest, LeapYearsAndMonthLengths)
{
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(1600));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(1900, 2), 28);
    EXPECT_EQ(DaysInAMonth(2023, 12), 31);
    EXPECT_EQ(DaysInAMonth(2023, 11), 30);
    EXPECT_EQ(DaysInAMonth(2023, 13), 0);
}

TEST(DateTimeTest, ArithmeticIsInDays)
{
    // 2024 is a leap year, so the difference is 366 days rather than 365.
    EXPECT_EQ(EncodeDate(2025, 1, 1) - EncodeDate(2024, 1, 1), 366);
    const Ymd next = Decoded(EncodeDate(2024, 2, 28) + 1);
    EXPECT_EQ(next.M, 2);
    EXPECT_EQ(next.D, 29);
    TDateTime d = EncodeDate(2024, 12, 31);
    d += 1;
    EXPECT_EQ(Decoded(d).Y, 2025);
    EXPECT_LT(EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 2));
}

// Serial -1.25 has whole part -1, which is 29 December 1899. The .25 is counted forward from that
// day's midnight, so the time is 06:00, not 18:00.
TEST(DateTimeTest, TimeOfDayBeforeTheEpochCountsForwardFromMidnight)
{
    int y, m, d, h, n, s, ms;
    DecodeDateTime(-1.25, y, m, d, h, n, s, ms);
    EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(n, 0);
    // DayOfWeek numbers the days from 1 for Sunday, so 6 is Friday.
    EXPECT_EQ(DayOfWeek(-1.25), 6);   // a Friday
}

TEST(DateTimeTest, TimeRoundsToTheMillisecondAndCarriesIntoTheNextDay)
{
    int h, n, s, ms;
    DecodeTime(EncodeTime(13, 45, 30, 250), h, n, s, ms);
    // The packed value puts each part in its own digits: 13, 45, 30 and 250 give 134530250.
    EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 134530250);
    // This is 0.2 ms short of the end of 31 December. It rounds up to the next whole millisecond,
    // which is midnight of 1 January 2025, so the date moves forward and every time part is zero.
    const TDateTime almost = EncodeDate(2024, 12, 31).Val + (MSecsPerDay - 0.2) / MSecsPerDay;
    const Ymd d = Decoded(almost);
    EXPECT_EQ(d.Y * 10000 + d.M * 100 + d.D, 20250101);
    DecodeTime(almost, h, n, s, ms);
    EXPECT_EQ(h + n + s + ms, 0);
}

// The valid range is -693593 (1 January 0001) to 2958465 (31 December 9999); NaN and both
// infinities also fall outside it. Such values decode to zeros, DayOfWeek gives 0, and the day and
// month names format as empty text, which leaves only the blank between them.
TEST(DateTimeTest, ValuesOutsideTheRangeDecodeAsZeros)
{
    const double outside[] = {-693594.5, 2958466.0, 1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()};
    for (double v : outside) {
        const Ymd d = Decoded(v);
        EXPECT_EQ(d.Y + d.M + d.D, 0) << v;
        EXPECT_EQ(DayOfWeek(v), 0);
        EXPECT_EQ(FormatDateTime(L"dddd mmmm", v, English()), L" ");
    }
}

TEST(DateTimeTest, DayOfWeekCountsFromSunday)
{
    // The numbering runs from 1 for Sunday to 7 for Saturday.
    EXPECT_EQ(DayOfWeek(0), 7);                          // 30 December 1899, a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 12, 25)), 4);   // a Wednesday
    EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);        // a Monday
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 13)), 1);   // a Sunday
}

// TodayIs replaces the clock for as long as it lives. A nested TodayIs brings the outer moment
// back when it is destroyed, and the system clock returns after the last one goes.
TEST(DateTimeTest, TheClockIsInjectedAndPutBack)
{
    const TDateTime moment = EncodeDate(2026, 12, 11) + EncodeTime(9, 30, 0, 0);
    {
        TodayIs today(moment);
        EXPECT_EQ(Now().Val, moment.Val);
        EXPECT_EQ(Date().Val, EncodeDate(2026, 12, 11).Val);
        // EXPECT_DOUBLE_EQ is used here because a fraction taken back out of the sum date + time
        // can differ from EncodeTime's value in its last bits.
        EXPECT_DOUBLE_EQ(Time().Val, EncodeTime(9, 30, 0, 0).Val);
        EXPECT_EQ(CurrentYear(), 2026);
        {
            TodayIs inner(1999, 1, 1);
            EXPECT_EQ(CurrentYear(), 1999);
        }
        EXPECT_EQ(CurrentYear(), 2026);
    }
    // The system's clock again: some year of this millennium.
    EXPECT_GE(CurrentYear(), 2000);
}

// 5 March 2024 (a Tuesday), 14:07:09.045.
const TDateTime KAfternoon = EncodeDate(2024, 3, 5).Val + EncodeTime(14, 7, 9, 45).Val;

// Two y's give a two-digit year and three or more give four. An m right after an hour means
// minutes, otherwise the month. am/pm and a/p keep the case they are written in and switch to a
// 12-hour clock. Quoted text and letters with no meaning are copied as they stand; an unclosed
// quote runs to the end of the format.
TEST(DateTimeTest, FormatsEveryLetter)
{
    const TFormatSettings en = English();
    struct Case {
        const wchar_t* Format;
        const wchar_t* Text;
    } const cases[] = {
        {L"d", L"5"},
        {L"dd", L"05"},
        {L"ddd", L"Tue"},
        {L"dddd", L"Tuesday"},
        {L"ddddd", L"3/5/2024"},
        {L"dddddd", L"Tuesday, March 5, 2024"},
        {L"m", L"3"},
        {L"mm", L"03"},
        {L"mmm", L"Mar"},
        {L"mmmm", L"March"},
        {L"MMMM", L"March"},
        {L"y", L"24"},
        {L"yy", L"24"},
        {L"yyy", L"2024"},
        {L"yyyy", L"2024"},
        {L"h", L"14"},
        {L"hh", L"14"},
        {L"n", L"7"},
        {L"nn", L"07"},
        {L"s", L"9"},
        {L"ss", L"09"},
        {L"z", L"45"},
        {L"zzz", L"045"},
        {L"hh:mm:ss", L"14:07:09"},        // m right after h is minutes
        {L"h-m", L"14-7"},
        {L"mm hh", L"03 14"},
        {L"h am/pm", L"2 pm"},
        {L"hh AM/PM", L"02 PM"},
        {L"h a/p", L"2 p"},
        {L"h:nn ampm", L"2:07 PM"},
        {L"t", L"2:07 PM"},
        {L"tt", L"2:07:09 PM"},
        {L"c", L"3/5/2024 2:07:09 PM"},
        {L"", L"3/5/2024 2:07:09 PM"},
        {L"yyyy/mm/dd", L"2024/03/05"},
        {L"'d' \"m\" e g x", L"d m e g x"},
        {L"'unclosed d", L"unclosed d"},
        {L"aa", L"aa"},
    };
    // An empty format behaves like "c", as the table shows.
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(c.Format, KAfternoon, en), c.Text) << "format \"" << testing::PrintToString(UnicodeString(c.Format)) << "\"";
}

// The "/" in a format stands for the locale's DateSeparator: German turns dd/mm/yy into 05.03.24.
// Hour 0 on a 12-hour clock shows as 12. "c" leaves out the time when it is exactly midnight. yyyy
// pads year 33 to four digits.
TEST(DateTimeTest, FormatsInTheSettingsOfEachLocale)
{
    struct Case {
        TFormatSettings Settings;
        const wchar_t* Format;
        TDateTime Value;
        const wchar_t* Text;
    } const cases[] = {
        {Korean(), L"ddddd", KAfternoon, L"2024-03-05"},
        {Korean(), L"dddddd", KAfternoon, L"2024년 3월 5일 화요일"},
        {Korean(), L"c", KAfternoon, L"2024-03-05 오후 2:07:09"},
        {Korean(), L"yyyy/mm/dd ddd", KAfternoon, L"2024-03-05 화"},
        {Korean(), L"mmmm", KAfternoon, L"3월"},
        {German(), L"ddddd", KAfternoon, L"05.03.2024"},
        {German(), L"dddddd", KAfternoon, L"Dienstag, 5. März 2024"},
        {German(), L"dd/mm/yy t", KAfternoon, L"05.03.24 14:07"},
        {German(), L"c", EncodeDate(2024, 3, 5), L"05.03.2024"},   // midnight: no time
        {English(), L"h:nn am/pm", EncodeDate(2024, 3, 5).Val + EncodeTime(0, 30, 0, 0).Val, L"12:30 am"},
        {English(), L"yyyy-mm-dd hh:nn", -1.25, L"1899-12-29 06:00"},
        {English(), L"yyyy", EncodeDate(33, 1, 1), L"0033"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(c.Format, c.Value, c.Settings), c.Text);
}

// A named format is expanded only once. Inside the expansion, the names c, ddddd and t are copied
// as literal text, while plain letters such as d are still formatted. So "c" gives the
// ShortDateFormat text with "5" for d, then a blank and the LongTimeFormat "tt", copied as is.
TEST(DateTimeTest, FormatsNamedByFormatsExpandOneLevelDeep)
{
    TFormatSettings s = English();
    s.ShortDateFormat = L"c ddddd t d";
    s.LongTimeFormat = L"tt";
    EXPECT_EQ(FormatDateTime(L"ddddd", KAfternoon, s), L"c ddddd t 5");
    EXPECT_EQ(FormatDateTime(L"c", KAfternoon, s), L"c ddddd t 5 tt");
    UnicodeString text;
    DateTimeToString(text, L"d/m", KAfternoon, s);
    EXPECT_EQ(text, L"5/3");
    EXPECT_EQ(DateToStr(KAfternoon, German()), L"05.03.2024");
}

// Y of 0 means the text must be refused; otherwise Y, M and D are the expected date.
struct ParseCase {
    const wchar_t* Text;
    int Y, M, D;   // Y 0: no date
};

// The value is seeded with -5 so that every refusal can be shown to leave the output unchanged.
void ExpectParses(const TFormatSettings& S, std::initializer_list<ParseCase> Cases)
{
    for (const ParseCase& c : Cases) {
        TDateTime v = -5;
        const bool ok = TryStrToDate(c.Text, v, S);
        SCOPED_TRACE(testing::PrintToString(UnicodeString(c.Text)));
        EXPECT_EQ(ok, c.Y != 0);
        if (ok && c.Y) {
            const Ymd d = Decoded(v);
            EXPECT_EQ(d.Y * 10000 + d.M * 100 + d.D, c.Y * 10000 + c.M * 100 + c.D);
        } else {
            EXPECT_EQ(v.Val, -5);
        }
    }
}

// The clock is pinned so that a date written without a year takes 2026. English parts follow the
// order of M/d/yyyy. Blanks may surround each part and one closing separator is allowed, but not
// two. A four-digit "0024" stays year 24 and is not moved by the century window.
TEST(DateTimeTest, ReadsDatesInTheOrderOfTheShortFormat)
{
    TodayIs today(2026, 12, 11);
    ExpectParses(English(), {
                                {L"12/25/2024", 2024, 12, 25},
                                {L" 12 / 25 / 2024 ", 2024, 12, 25},
                                {L"1/2", 2026, 1, 2},
                                {L"2/29/2024", 2024, 2, 29},
                                {L"1/1/0024", 24, 1, 1},
                                {L"2/29/2023", 0, 0, 0},
                                {L"2/30/2024", 0, 0, 0},
                                {L"13/1/2024", 0, 0, 0},
                                {L"0/1/2024", 0, 0, 0},
                                {L"12/25/", 0, 0, 0},
                                {L"12//2024", 0, 0, 0},
                                {L"12/  /2024", 0, 0, 0},
                                {L"/25/2024", 0, 0, 0},
                                {L"12/25/2024/ ", 2024, 12, 25},   // a closing separator
                                {L"12/25/2024//", 0, 0, 0},
                                {L"12/25/2024x", 0, 0, 0},
                                {L"12/25/20245", 0, 0, 0},
                                {L"12-25-2024", 0, 0, 0},
                                {L"-1/25/2024", 0, 0, 0},
                                {L"", 0, 0, 0},
                                {L"   ", 0, 0, 0},
                                {L"12", 0, 0, 0},
                            });
    // Korean dates are written year first with '-'. A two-digit year is moved into the window
    // ("24" becomes 2024), and '/' is refused.
    ExpectParses(Korean(), {
                               {L"2024-12-25", 2024, 12, 25},
                               {L"24-12-25", 2024, 12, 25},
                               {L"12-25", 2026, 12, 25},
                               {L"2024/12/25", 0, 0, 0},
                               {L"2024-02-30", 0, 0, 0},
                           });
    // Blanks after each dot are optional, so "2024.12.25" parses just like "2024. 12. 25.".
    TFormatSettings dotted = Korean();   // as some systems write the Korean date
    dotted.DateSeparator = L'.';
    dotted.ShortDateFormat = L"yyyy. MM. dd.";
    ExpectParses(dotted, {
                             {L"2024. 12. 25.", 2024, 12, 25},
                             {L"2024.12.25", 2024, 12, 25},
                             {L"12. 25.", 0, 0, 0},
                         });
    // German dates are read day first; a year the format does not fit, such as 29.02.2100, fails.
    ExpectParses(German(), {
                               {L"25.12.2024", 2024, 12, 25},
                               {L"1.2", 2026, 2, 1},
                               {L"29.02.2024", 2024, 2, 29},
                               {L"29.02.2100", 0, 0, 0},
                               {L"31.04.2024", 0, 0, 0},
                               {L"25/12/2024", 0, 0, 0},
                           });
}

// Today is pinned to 2026.
TEST(DateTimeTest, TwoDigitYearsFallInTheCenturyWindow)
{
    TodayIs today(2026, 12, 11);
    TFormatSettings s = English();
    // Window 50: the hundred years from 1976 on.
    ExpectParses(s, {{L"1/1/76", 1976, 1, 1}, {L"1/1/75", 2075, 1, 1}, {L"1/1/0", 2000, 1, 1},
                     {L"1/1/00", 2000, 1, 1}, {L"1/1/99", 1999, 1, 1}, {L"1/1/5", 2005, 1, 1}});
    // Window 0: the current century.
    s.TwoDigitYearCenturyWindow = 0;
    ExpectParses(s, {{L"1/1/99", 2099, 1, 1}, {L"1/1/26", 2026, 1, 1}});
    // A blank separator is the blanks themselves.
    TFormatSettings blank = German();
    blank.DateSeparator = L' ';
    // Any run of blanks counts as one separator, so "25  12" parses. "2512" has no separator at
    // all and is refused.
    ExpectParses(blank, {{L"25 12 2024", 2024, 12, 25}, {L"25  12", 2026, 12, 25}, {L"2512", 0, 0, 0}});
}

TEST(DateTimeTest, StrToDateRaisesWithTheText)
{
    try {
        StrToDate(L"31/31", English());
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        // The message quotes the text exactly as it was given.
        EXPECT_EQ(e.Message(), L"'31/31' is not a valid date");
    }
    TodayIs today(2026, 12, 11);
    EXPECT_EQ(StrToDate(L"25.12.2024", German()).Val, EncodeDate(2024, 12, 25).Val);
}

// Case is ignored for Latin letters with accents, Cyrillic and Greek alike. The sign follows the
// usual compare order, and a prefix sorts before the longer name.
TEST(DateTimeTest, NamesCompareWithoutCaseInEveryScript)
{
    EXPECT_EQ(CompareNameText(L"MÄRZ", L"märz"), 0);
    EXPECT_EQ(CompareNameText(L"ÉTÉ", L"été"), 0);
    EXPECT_EQ(CompareNameText(L"ЯНВАРЬ", L"январь"), 0);
    EXPECT_EQ(CompareNameText(L"ΜΆΡΤΙΟΣ", L"μάρτιος"), 0);
    EXPECT_EQ(CompareNameText(L"ŁÓDŹ", L"łódź"), 0);
    EXPECT_EQ(CompareNameText(L"1월", L"1월"), 0);
    EXPECT_LT(CompareNameText(L"Jan", L"January"), 0);
    EXPECT_GT(CompareNameText(L"Feb", L"Apr"), 0);
    EXPECT_NE(CompareNameText(L"Mai", L"März"), 0);
}

TEST(DateTimeTest, DefaultSettingsAreTheEnglishOnes)
{
    const TFormatSettings s = DefaultDateSettings();
    EXPECT_EQ(s.ShortDateFormat, L"M/d/yyyy");
    EXPECT_EQ(s.DateSeparator, L'/');
    // Month and day name arrays start at index 0, so index 11 is December and index 0 is Sunday.
    EXPECT_EQ(s.LongMonthNames[11], L"December");
    EXPECT_EQ(s.ShortDayNames[0], L"Sun");
    EXPECT_EQ(s.FirstDayOfWeek, 6);
}

} // namespace
