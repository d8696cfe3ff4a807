// The library's date routines.  Windows-free: the native sanitizer build
// compiles this file as it stands.
#include "skin/editors/sDateUtils.h"

#include <climits>

namespace {

wchar_t UpCase(wchar_t c)
{
    // ASCII only: 'a' (97) becomes 'A' (65); every other character, accented letters included,
    // comes back unchanged.
    return c >= L'a' && c <= L'z' ? wchar_t(c - 32) : c;
}

// a-z only, as the format letters are (UpperCase lives with the system's
// locale routines, which this unit does without).
UnicodeString UpperLetters(std::wstring_view S)
{
    UnicodeString u(S);
    for (wchar_t& c : u)
        c = UpCase(c);
    return u;
}

// A 1-based character of S, or 0 past its end.
wchar_t At(std::wstring_view S, int Pos)
{
    // A Pos of zero or below also gives 0, so the scanners can test one place past either end
    // without checking bounds first.
    return Pos >= 1 && size_t(Pos) <= S.size() ? S[size_t(Pos) - 1] : L'\0';
}

// Only digits, and few enough of them for an int: the field's number, else -1.
int DigitsValue(std::wstring_view S)
{
    // Nine digits at most keeps n within an int: 999999999 is the largest value accepted.
    if (S.empty() || S.size() > 9)
        return -1;
    int n = 0;
    for (wchar_t c : S) {
        if (c < L'0' || c > L'9')
            return -1;
        n = n * 10 + (c - L'0');
    }
    return n;
}

// ScanNumber, and how many digits it read (blanks before them not counted).
bool ScanDigits(std::wstring_view S, int& Pos, int& Number, int& Digits)
{
    int p = Pos;
    ScanBlanks(S, p);
    const int start = p;
    if (!ScanNumber(S, INT_MAX, p, Number))
        return false;
    // Only the characters read after the blanks count: " 0050" gives Number 50 and Digits 4, so
    // ScanDate can tell a four-digit year from a two-digit one. Pos moves only on success.
    Digits = p - start;
    Pos = p;
    return true;
}

} // namespace

bool NormalYears(const TFormatSettings& Settings)
{
    // Example: "dd.MM.yyyy" upper-cases to "DD.MM.YYYY" and is found; "d/M/yy" is not.
    return UpperLetters(Settings.ShortDateFormat).find(L"YYYY") != UnicodeString::npos;
}

int GetKvartal(TDateTime Date)
{
    // Month 8: (8 - 1) / 3 + 1 = 3; months 1 to 3 give 1.
    return (ExtractMonth(Date) - 1) / 3 + 1;
}

TDateTime FirstDayOfCurrMonth(TDateTime Date)
{
    int y, m, d;
    DecodeDate(Date, y, m, d);
    TDateTime r;
    // NullDate comes back when the decoded year and month do not encode.
    return TryEncodeDate(y, m, 1, r) ? r : NullDate;
}

TDateTime LastDayOfPrMonth(TDateTime Date)
{
    // One day before the first of the month: for 15 March this gives the last day of February.
    return FirstDayOfCurrMonth(Date) - 1;
}

int DaysPerMonth(int Year, int Month)
{
    return DaysInAMonth(Year, Month);
}

int ExtractDay(TDateTime Date)
{
    int y, m, d;
    DecodeDate(Date, y, m, d);
    return d;
}

int ExtractMonth(TDateTime Date)
{
    int y, m, d;
    DecodeDate(Date, y, m, d);
    return m;
}

int ExtractYear(TDateTime Date)
{
    int y, m, d;
    DecodeDate(Date, y, m, d);
    return y;
}

int GetDateOrder(std::wstring_view Format)
{
    for (wchar_t c : Format) {
        switch (UpCase(c)) {
        case L'D': return 1;
        case L'M': return 0;
        case L'Y': return 2;
        }
    }
    return 1;
}

UnicodeString DefDateFormat(bool FourDigitYear, const TFormatSettings& Settings)
{
    const wchar_t* year = FourDigitYear ? L"YYYY" : L"YY";
    switch (GetDateOrder(Settings.ShortDateFormat)) {
    // Example: "d.M.yyyy" has order 1, so with FourDigitYear set the result is "DD/MM/YYYY".
    case 0: return UnicodeString(L"MM/DD/") + year;
    case 2: return UnicodeString(year) + L"/MM/DD";
    default: return UnicodeString(L"DD/MM/") + year;
    }
}

UnicodeString DefDateMask(wchar_t BlanksChar, bool FourDigitYear, const TFormatSettings& Settings)
{
    UnicodeString mask;
    // The two-digit mask is the same for every order; only a four-digit year-first order moves the
    // wide field to the front. With BlanksChar '_' the usual mask ends "...;1;_".
    if (!FourDigitYear)
        mask = L"!99/99/99;1;";
    else if (GetDateOrder(Settings.ShortDateFormat) == 2)
        mask = L"!9999/99/99;1;";
    else
        mask = L"!99/99/9999;1;";
    return mask + BlanksChar;
}

bool IsValidDate(int Year, int Month, int Day)
{
    // The month is range-checked before DaysPerMonth is reached, through short-circuit evaluation;
    // 2023-02-29 fails on the day.
    return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 && Day <= DaysPerMonth(Year, Month);
}

bool ValidDate(TDateTime Date)
{
    int y, m, d;
    DecodeDate(Date, y, m, d);   // zeros when the value does not decode
    return IsValidDate(y, m, d);
}

int ExpandYear(int Year)
{
    // Only a written two-digit year is expanded: a blank field (-1) stays
    // invalid instead of turning into 1999.
    if (Year < 0 || Year >= 100)
        return Year;
    // Example with CurrentYear 2025: the pivot is 1965. 50 becomes 1950, which is below 1965, so
    // it becomes 2050; 70 becomes 1970.
    const int pivot = CurrentYear() - 60;
    Year += pivot / 100 * 100;
    if (Year < pivot)
        Year += 100;
    return Year;
}

namespace {

// The characters of S, blanks left out, where Format holds Cnt copies of
// Ch (upper case) and on; false when S is longer than Format or Format has
// no such field.
bool CollectField(std::wstring_view Format, std::wstring_view S, wchar_t Ch, int Cnt, UnicodeString& Collected)
{
    Collected.clear();
    if (S.size() > Format.size() || Cnt < 1 || size_t(Cnt) > Format.size())
        return false;
    const int L = int(S.size());
    const UnicodeString upper = UpperLetters(Format);
    // The first run of Cnt copies of Ch in the upper-cased format. In "DD/MM/YYYY", 'M' with Cnt 3
    // finds nothing; with Cnt 1 it is found at index 3, so P is 4.
    const size_t found = upper.find(UnicodeString(size_t(Cnt), Ch));
    if (found == UnicodeString::npos)
        return false;
    int P = int(found) + 1;
    // The field stops at the end of S or at the first format character that is not Ch. Example:
    // "DD/MM/YYYY" with S "05/ 3/2024" skips the blank at 4 and collects "3".
    if (int(Format.size()) >= Cnt && int(Format.size()) >= P && Format.size() < 20) {
        while (P <= L && UpCase(At(Format, P)) == Ch && Collected.size() < 20) {
            if (At(S, P) != L' ')
                Collected += At(S, P);
            ++P;
        }
    }
    return true;
}

} // namespace

void ExtractMask(std::wstring_view Format, std::wstring_view S, wchar_t Ch, int Cnt, int& I, int Blank, int Default,
                 const TFormatSettings& Settings)
{
    I = Default;
    UnicodeString collected;
    // Ch is upper-cased because CollectField matches against the upper-cased format.
    if (!CollectField(Format, S, UpCase(Ch), Cnt, collected))
        return;
    if (collected.empty())
        I = Blank;
    else if (Cnt == 1)
        I = DigitsValue(collected);
    else {
        // The collected length serves as MaxLen, so an abbreviation such as "Mar" matches the
        // start of a long name.
        I = MonthFromName(collected, int(collected.size()), Settings);
        if (I == 0)
            I = -1;
    }
}

bool ScanDateStr(std::wstring_view Format, std::wstring_view S, int& D, int& M, int& Y, const TFormatSettings& Settings)
{
    // The month-name field is tried first. The numeric field is read only when there is none,
    // which leaves M at its Default of 0. A blank name field gives -1, which stops the fallback.
    ExtractMask(Format, S, L'm', 3, M, -1, 0, Settings);
    if (M == 0)
        ExtractMask(Format, S, L'm', 1, M, -1, 0, Settings);
    ExtractMask(Format, S, L'd', 1, D, -1, 1, Settings);
    ExtractMask(Format, S, L'y', 1, Y, -1, CurrentYear(), Settings);
    // Only a year written with one or two digits is a two-digit year: "0050"
    // is the year 50.
    UnicodeString yearText;
    // The year text is collected again only to count the digits actually written.
    if (CollectField(Format, S, L'Y', 1, yearText) && yearText.size() <= 2)
        Y = ExpandYear(Y);
    if (M > 0 && D > 0 && IsValidDate(Y, M, D))
        return true;
    // When the positional reading gives no valid date, free scanning of the whole text decides.
    int pos = 1;
    return ScanDate(S, Format, pos, Y, M, D, Settings);
}

bool InternalStrToDate(std::wstring_view Format, std::wstring_view S, TDateTime& Date, const TFormatSettings& Settings)
{
    // Empty text counts as success, with no date, rather than as a failure.
    if (S.empty()) {
        Date = NullDate;
        return true;
    }
    int d, m, y;
    return ScanDateStr(Format, S, d, m, y, Settings) && TryEncodeDate(y, m, d, Date);
}

bool ScanDate(std::wstring_view S, std::wstring_view DateFormat, int& Pos, int& Y, int& M, int& D,
              const TFormatSettings& Settings)
{
    // The zeros mean a failed scan leaves an invalid date behind.
    Y = M = D = 0;
    const wchar_t sep = Settings.DateSeparator;
    const int order = GetDateOrder(DateFormat);
    int n1, n2, n3, l1, l2, l3;
    if (!ScanDigits(S, Pos, n1, l1) || !ScanChar(S, Pos, sep) || !ScanDigits(S, Pos, n2, l2))
        return false;
    if (ScanChar(S, Pos, sep)) {
        if (!ScanDigits(S, Pos, n3, l3))
            return false;
        int yearDigits;
        switch (order) {
        // Example with order 1, "5/3/24": D 5, M 3, Y 24 with 2 digits, so the year is expanded.
        case 0: M = n1, D = n2, Y = n3, yearDigits = l3; break;
        case 1: D = n1, M = n2, Y = n3, yearDigits = l3; break;
        default: Y = n1, M = n2, D = n3, yearDigits = l1; break;
        }
        // "0050" is the year 50; "50" a two-digit year.
        if (yearDigits <= 2)
            Y = ExpandYear(Y);
    } else {
        Y = CurrentYear();
        // With two numbers, the year-first order (2) reads month then day, the same as order 0.
        if (order == 1)
            D = n1, M = n2;
        else
            M = n1, D = n2;
    }
    ScanChar(S, Pos, sep);
    ScanBlanks(S, Pos);
    // Pos past the end means nothing but blanks, after at most one separator, may follow the last
    // number.
    return IsValidDate(Y, M, D) && Pos > int(S.size());
}

int MonthFromName(std::wstring_view S, int MaxLen, const TFormatSettings& Settings)
{
    if (S.empty() || MaxLen < 1)
        return 0;
    const std::wstring_view head = S.substr(0, size_t(MaxLen));
    for (int i = 0; i < 12; ++i) {
        const UnicodeString& name = Settings.LongMonthNames[i];
        // Empty names are skipped, so a locale with missing names matches nothing through them.
        if (!name.empty() && CompareNameText(head, std::wstring_view(name).substr(0, size_t(MaxLen))) == 0)
            return i + 1;
    }
    return 0;
}

bool ScanNumber(std::wstring_view S, int MaxLength, int& Pos, int& Number)
{
    int p = Pos;
    ScanBlanks(S, p);
    int n = 0, read = 0;
    // n < 1000 is checked before each digit, so "12345" reads 1234 and leaves the '5' behind.
    while (read < MaxLength && n < 1000 && At(S, p) >= L'0' && At(S, p) <= L'9') {
        n = n * 10 + (At(S, p) - L'0');
        ++read;
        ++p;
    }
    if (read == 0)
        return false;
    Pos = p;
    Number = n;
    return true;
}

bool ScanChar(std::wstring_view S, int& Pos, wchar_t Ch)
{
    ScanBlanks(S, Pos);
    // ScanBlanks has already raised Pos to at least 1; Pos stays put when Ch is absent.
    if (Pos < 1 || Pos > int(S.size()) || S[size_t(Pos) - 1] != Ch)
        return false;
    ++Pos;
    return true;
}

void ScanBlanks(std::wstring_view S, int& Pos)
{
    if (Pos < 1)
        Pos = 1;
    while (Pos <= int(S.size()) && S[size_t(Pos) - 1] == L' ')
        ++Pos;
}
