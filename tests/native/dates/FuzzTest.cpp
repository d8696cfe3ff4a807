// Fuzz run of the date parsers and the date formatter: random texts made
// mostly of date material (digits, long runs of them, separators, blanks,
// month names, letters of other scripts), random formats (long runs of one
// letter among them) and settings, and a clock anywhere from year 1 to 9999.
// Every call must end without a sanitizer report, and what is accepted must
// be a real date by a calendar counted here, apart from the code's own.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "skin/editors/sDateUtils.h"
#include "tests/support/DateLocales.h"

using namespace datetest;

namespace {

constexpr int KRounds = 100000;

struct Fuzzer {
    std::mt19937 Rng{20261211};

    int Below(int N) { return N > 0 ? int(Rng() % unsigned(N)) : 0; }

    UnicodeString Text(int MaxLen)
    {
        static const wchar_t* const pieces[] = {
            L"0", L"1", L"2", L"9", L"12", L"31", L"29", L"2024", L"99", L"00", L"10000", L"/", L".", L"-",
            L" ", L"  ", L"Dec", L"january", L"MÄRZ", L"12월", L"월", L"'", L"\"", L"d", L"M", L"y", L"\x00ff",
            L"\x0131", L"\xd800", L"\t", L"+", L"$1",
        };
        UnicodeString s;
        const int n = Below(MaxLen + 1);
        while (int(s.size()) < n) {
            switch (Below(10)) {
            case 0: s += wchar_t(1 + Below(0xFFFF)); break;
            case 1: s += Run(L"0123456789"[Below(10)], 24); break;   // more digits than an int holds
            default: s += pieces[Below(int(std::size(pieces)))]; break;
            }
        }
        return s;
    }

    // One character repeated up to MaxLen times, often ten or more.
    UnicodeString Run(wchar_t C, int MaxLen) { return UnicodeString(size_t(1 + Below(MaxLen)), C); }

    // A text laid over Format: digits where it has letters, so that every
    // field is read, the long ones too; now and then a blank or a stray
    // character.
    UnicodeString FittedText(const UnicodeString& Format)
    {
        UnicodeString t;
        for (wchar_t c : Format) {
            const int r = Below(16);
            if (r == 0)
                t += L' ';
            else if (r == 1)
                t += Text(1);
            else
                t += (c >= L'A' && c <= L'z') ? wchar_t(L'0' + Below(10)) : c;
        }
        return t.substr(0, size_t(Below(4) == 0 ? Below(int(t.size()) + 1) : int(t.size())));
    }

    // A format of runs of one letter each ("DDDDDDDDDDDD/MM"), as long as
    // the field reader reads (fewer than 20 characters).
    UnicodeString RunFormat()
    {
        static const wchar_t letters[] = L"dDmMyY/.- ";
        UnicodeString f;
        const int runs = 1 + Below(3);
        for (int i = 0; i < runs; ++i)
            f += Run(letters[Below(int(std::size(letters)) - 1)], 14);
        return f.substr(0, size_t(1 + Below(19)));
    }

    UnicodeString Format()
    {
        static const wchar_t* const formats[] = {
            L"DD/MM/YYYY", L"MM/DD/YYYY", L"YYYY/MM/DD", L"DD/MM/YY", L"YY/MM/DD", L"DD-MMM-YYYY",
            L"d.M.yy",     L"",           L"M",          L"yyyy",     L"MMMMMMMMMMMMMMMMMMMMMMMM",
        };
        switch (Below(8)) {
        case 0:
        case 1: return Text(24);
        case 2:
        case 3: return RunFormat();
        default: return formats[Below(int(std::size(formats)))];
        }
    }

    TFormatSettings Settings()
    {
        TFormatSettings s;
        switch (Below(3)) {
        case 0: s = English(); break;
        case 1: s = Korean(); break;
        default: s = German(); break;
        }
        static const wchar_t seps[] = {L'/', L'.', L'-', L' ', L'\0', L'1'};
        if (Below(4) == 0)
            s.DateSeparator = seps[Below(int(std::size(seps)))];
        if (Below(4) == 0)
            s.ShortDateFormat = Text(16);
        if (Below(8) == 0)
            s.LongMonthNames[Below(12)] = Text(6);
        s.TwoDigitYearCenturyWindow = Below(5) == 0 ? Below(200) - 50 : 50;
        return s;
    }

    double Value()
    {
        static const double odd[] = {0,
                                     -0.5,
                                     MinDateTime,
                                     MaxDateTime,
                                     MaxDateTime + 1,
                                     -693594.0,
                                     1e300,
                                     -1e300,
                                     std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::denorm_min()};
        if (Below(8) == 0)
            return odd[Below(int(std::size(odd)))];
        return (double(Rng()) / 4294967296.0) * 3700000.0 - 700000.0;
    }
};

// The calendar of the oracle, counted apart from the code under test.
bool Leap(int Y)
{
    return Y % 4 == 0 && (Y % 100 != 0 || Y % 400 == 0);
}

bool RealDate(int Y, int M, int D)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return Y >= 1 && Y <= 9999 && M >= 1 && M <= 12 && D >= 1 && D <= days[M - 1] + (M == 2 && Leap(Y));
}

// The day's number counted from 30 December 1899, as the date values are.
double Serial(int Y, int M, int D)
{
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const long long y = Y - 1;
    const long long fromYearOne = y * 365 + y / 4 - y / 100 + y / 400 + before[M - 1] + (M > 2 && Leap(Y)) + D - 1;
    return double(fromYearOne - 693593);
}

// A whole day from 1 January 1 to 31 December 9999.
bool IsDay(TDateTime V)
{
    return V.Val >= Serial(1, 1, 1) && V.Val <= Serial(9999, 12, 31) && V.Val == std::floor(V.Val);
}

TEST(DatesFuzzTest, ParsersAcceptOnlyRealDatesAndNeverFault)
{
    Fuzzer f;
    for (int round = 0; round < KRounds; ++round) {
        const int year = f.Below(10) == 0 ? 1 + f.Below(9999) : 1990 + f.Below(60);
        TodayIs today(f.Below(50) == 0 ? TDateTime(f.Value()) : EncodeDate(year, 1 + f.Below(12), 1 + f.Below(28)));
        const TFormatSettings s = f.Settings();
        const UnicodeString format = f.Format();
        const UnicodeString text = f.Below(3) == 0 ? f.FittedText(format) : f.Text(16);

        // What the edit's parser accepts is the day its fields name.
        TDateTime d = 0.5;
        if (InternalStrToDate(format, text, d, s) && !text.empty()) {
            int dd = 0, m = 0, y = 0;
            ASSERT_TRUE(ScanDateStr(format, text, dd, m, y, s));
            ASSERT_TRUE(RealDate(y, m, dd)) << testing::PrintToString(format) << " " << testing::PrintToString(text)
                                            << " " << y << "-" << m << "-" << dd;
            ASSERT_EQ(d.Val, Serial(y, m, dd)) << testing::PrintToString(format) << " " << testing::PrintToString(text);
        }
        d = 0.5;
        if (TryStrToDate(text, d, s)) {
            ASSERT_TRUE(IsDay(d)) << testing::PrintToString(text);
        }

        int i = 0;
        const int cnt = f.Below(6) - 1;
        ExtractMask(format, text, wchar_t(f.Below(2) ? L"dmyDMYx"[f.Below(7)] : f.Below(0x10000)), cnt, i, -2, -3, s);
        ASSERT_TRUE(i == -2 || i == -3 || i >= -1) << i;

        int pos = f.Below(int(text.size()) + 3) - 1, y, m, dd;
        if (ScanDate(text, format, pos, y, m, dd, s)) {
            ASSERT_TRUE(RealDate(y, m, dd)) << testing::PrintToString(text) << " " << y << "-" << m << "-" << dd;
        }
    }
}

TEST(DatesFuzzTest, FormatterEndsOnEveryFormatAndValue)
{
    Fuzzer f;
    for (int round = 0; round < KRounds; ++round) {
        TFormatSettings s = f.Settings();
        if (f.Below(4) == 0)
            s.LongDateFormat = f.Text(12);
        if (f.Below(4) == 0)
            s.LongTimeFormat = f.Text(12);
        const UnicodeString format = f.Text(24);
        const UnicodeString text = FormatDateTime(format, f.Value(), s);
        // Names and nested formats grow the text, but only so far.
        ASSERT_LT(text.size(), 64 + 40 * (format.size() + 1)) << testing::PrintToString(format);
    }
}

TEST(DatesFuzzTest, DatesWrittenInTheEditsFormatReadBack)
{
    Fuzzer f;
    for (int round = 0; round < KRounds / 4; ++round) {
        const int year = 1 + f.Below(9999);
        TodayIs today(year, 6, 15);
        TFormatSettings s = f.Settings();
        const UnicodeString format = DefDateFormat(true, s);
        TDateTime d;
        // Years below 100 too: written with four digits, they are no two-digit years.
        if (!TryEncodeDate(1 + f.Below(9999), 1 + f.Below(12), 1 + f.Below(31), d))
            continue;
        const UnicodeString text = FormatDateTime(format, d, s);
        TDateTime back;
        // A separator that is a digit or nothing makes the text ambiguous;
        // the positional reading still takes it apart.
        ASSERT_TRUE(InternalStrToDate(format, text, back, s)) << testing::PrintToString(text);
        ASSERT_EQ(back.Val, d.Val) << testing::PrintToString(text);
    }
}

} // namespace
