// Words, strings and numbers.
#include "skin/base/kvntUtils.h"

#include <windows.h>

#include <cmath>
#include <cwchar>

#include "classlib/rtl/SysUtils.h"

namespace {

wchar_t UpperCaseCharLocale(wchar_t c)
{
    // CharUpperBuffW converts the single character in place, so letters beyond ASCII are
    // upper-cased too.
    CharUpperBuffW(&c, 1);
    return c;
}

// Walks S word by word, a word being a run of characters that IsDelim
// rejects. Answers the 1-based start of word N, or 0 when S has fewer words
// (always for N <= 0); Count receives the number of words passed.
template <typename DelimTest>
int ScanWords(const UnicodeString& S, DelimTest IsDelim, int N, int& Count)
{
    const size_t len = S.size();
    size_t i = 0;
    Count = 0;
    while (i < len) {
        while (i < len && IsDelim(S[i]))
            ++i;
        if (i == len)
            break;
        // Example: S = "  ab cd" with space as delimiter and N = 2: the first word starts at index
        // 2, the second at index 5, so 6 is answered. With N = 0 the match never fires and Count
        // ends at the number of words.
        if (++Count == N)
            return static_cast<int>(i) + 1;
        while (i < len && !IsDelim(S[i]))
            ++i;
    }
    return 0;
}

int ScanWords(const UnicodeString& S, const TsCharSet& Delims, int N, int& Count)
{
    return ScanWords(S, [&Delims](wchar_t c) { return Delims.Contains(c); }, N, Count);
}

// The kv word routines test delimiters by the character's low byte.
int ScanWordsByLowByte(const UnicodeString& S, const TsCharSet& Delims, int N, int& Count)
{
    return ScanWords(S, [&Delims](wchar_t c) { return WideCharInSet(c, Delims); }, N, Count);
}

} // namespace

// ---------------------------------------------------------------------------
// Character sets

TsCharSet::TsCharSet(const wchar_t* chars)
{
    // A null pointer gives an empty set; reading stops at the terminating zero.
    for (; chars && *chars; ++chars)
        Include(*chars);
}

TsCharSet::TsCharSet(std::initializer_list<wchar_t> chars)
{
    for (wchar_t c : chars)
        Include(c);
}

TsCharSet& TsCharSet::Include(unsigned c)
{
    // Codes of 256 and above are dropped silently, so only the first 256 characters can be
    // members.
    if (c < 256)
        FBits.set(c);
    return *this;
}

bool WideCharInSet(wchar_t C, const TsCharSet& CharSet)
{
    // Characters up to U+F8F7 are tested by their low byte, so U+0120 counts
    // as a blank; characters above that are never members.
    const unsigned code = static_cast<unsigned>(C);
    return code <= 0xF8F7 && CharSet.Contains(code & 0xFFu);
}

// ---------------------------------------------------------------------------
// Words

int WordPosition(int N, const UnicodeString& S, const TsCharSet& Delims)
{
    int count = 0;
    return ScanWords(S, Delims, N, count);
}

int kvWordPosition(int N, const UnicodeString& S, const TsCharSet& WordDelims)
{
    int count = 0;
    return ScanWordsByLowByte(S, WordDelims, N, count);
}

UnicodeString ExtractWord(int N, const UnicodeString& S, const TsCharSet& WordDelims)
{
    int i = WordPosition(N, S, WordDelims);
    if (i == 0)
        return UnicodeString();
    UnicodeString result;
    // Copies from the word's start until a delimiter or the end of S, using the same
    // full-character Contains test as WordPosition.
    for (size_t k = static_cast<size_t>(i - 1); k < S.size() && !WordDelims.Contains(S[k]); ++k)
        result += S[k];
    return result;
}

int WordCount(const UnicodeString& S, const TsCharSet& Delims)
{
    int count = 0;
    ScanWords(S, Delims, 0, count);
    return count;
}

int kvWordCount(const UnicodeString& S, const TsCharSet& WordDelims)
{
    int count = 0;
    ScanWordsByLowByte(S, WordDelims, 0, count);
    return count;
}

int GetWordNumber(const UnicodeString& W, const UnicodeString& S, const TsCharSet& WordDelims)
{
    int n = WordCount(S, WordDelims);
    // Each word is extracted afresh, so S is rescanned once per word; the first match wins and -1
    // means not found.
    for (int i = 1; i <= n; ++i)
        if (ExtractWord(i, S, WordDelims) == W)
            return i;
    return -1;
}

bool IsWordPresent(const UnicodeString& W, const UnicodeString& S, const TsCharSet& WordDelims)
{
    return GetWordNumber(W, S, WordDelims) > 0;
}

UnicodeString ExtractSubStr(const UnicodeString& S, int& Pos, const TsCharSet& Delims)
{
    const int len = static_cast<int>(S.size());
    if (Pos < 1)
        Pos = 1;
    // Example: S = "ab,cd", comma as delimiter, Pos = 1: answers "ab" and moves Pos to 4; the next
    // call answers "cd" and leaves Pos at 6, one past the end, where further calls answer empty.
    int i = Pos;
    while (i <= len && !Delims.Contains(S[i - 1]))
        ++i;
    UnicodeString result = i > Pos && Pos <= len ? S.substr(static_cast<size_t>(Pos - 1), static_cast<size_t>(i - Pos)) : UnicodeString();
    Pos = i <= len ? i + 1 : len + 1;
    return result;
}

bool IsEmptyStr(const UnicodeString& S, const TsCharSet& EmptyChars)
{
    for (wchar_t c : S)
        if (!EmptyChars.Contains(c))
            return false;
    // An empty S counts as empty for any set.
    return true;
}

UnicodeString AnsiProperCase(const UnicodeString& S, const TsCharSet& WordDelims)
{
    // Lowering the whole string first means only each word's first character ends up upper case,
    // e.g. "hELLO world" gives "Hello World".
    UnicodeString result = AnsiLowerCase(S);
    size_t i = 0;
    while (i < result.size()) {
        while (i < result.size() && WordDelims.Contains(result[i]))
            ++i;
        if (i < result.size())
            result[i] = UpperCaseCharLocale(result[i]);
        while (i < result.size() && !WordDelims.Contains(result[i]))
            ++i;
    }
    return result;
}

bool SubStrInclude(const UnicodeString& SubString, const UnicodeString& S, bool CaseInsensitive)
{
    if (CaseInsensitive)
        return UpperCase(S).find(UpperCase(SubString)) != UnicodeString::npos;
    return S.find(SubString) != UnicodeString::npos;
}

UnicodeString ReplaceStr(const UnicodeString& S, const UnicodeString& Srch, const UnicodeString& Replace)
{
    // An empty search string would match at every position without advancing, so S is returned
    // unchanged.
    if (Srch.empty())
        return S;
    UnicodeString result;
    size_t from = 0;
    // Matches are taken left to right without overlap: replacing "aa" with "b" in "aaa" gives
    // "ba".
    for (size_t at; (at = S.find(Srch, from)) != UnicodeString::npos; from = at + Srch.size())
        result.append(S, from, at - from).append(Replace);
    return result.append(S, from, UnicodeString::npos);
}

UnicodeString DelChars(const UnicodeString& S, wchar_t Chr)
{
    UnicodeString result;
    for (wchar_t c : S)
        if (c != Chr)
            result += c;
    return result;
}

UnicodeString DelBSpace(const UnicodeString& S)
{
    // Only the space character is trimmed, not tabs or other blanks; an all-space string becomes
    // empty.
    size_t i = S.find_first_not_of(L' ');
    return i == UnicodeString::npos ? UnicodeString() : S.substr(i);
}

UnicodeString DelESpace(const UnicodeString& S)
{
    size_t i = S.find_last_not_of(L' ');
    return i == UnicodeString::npos ? UnicodeString() : S.substr(0, i + 1);
}

UnicodeString DelRSpace(const UnicodeString& S)
{
    return DelBSpace(DelESpace(S));
}

UnicodeString CorrectString(const UnicodeString& S)
{
    UnicodeString result = S;
    for (wchar_t& c : result) {
        switch (c) {
        case L'\'': c = L'`'; break;
        case L'?': c = L'I'; break;
        case L'\r':
        case L'\n': c = L' '; break;
        default: break;
        }
    }
    // Carriage returns and line feeds become spaces before the outer spaces are trimmed, so a
    // trailing line break disappears.
    return DelRSpace(result);
}

AnsiString MakeStr(char C, int N)
{
    // N below 1 gives an empty string instead of a conversion to a huge size.
    return N < 1 ? AnsiString() : AnsiString(static_cast<size_t>(N), C);
}

AnsiString AddChar(char C, const AnsiString& S, int N)
{
    int len = static_cast<int>(S.size());
    // Pads on the left up to N characters: AddChar('0', "7", 3) gives "007"; a string already N
    // long or longer is returned as is.
    return len < N ? MakeStr(C, N - len) + S : S;
}

AnsiString AddCharR(char C, const AnsiString& S, int N)
{
    int len = static_cast<int>(S.size());
    return len < N ? S + MakeStr(C, N - len) : S;
}

void kvFillString(UnicodeString& S, int Count, wchar_t Ch)
{
    S = kvMakeString(Ch, Count);
}

UnicodeString kvMakeString(wchar_t Ch, int Count)
{
    return Count <= 0 ? UnicodeString() : UnicodeString(static_cast<size_t>(Count), Ch);
}

bool kvSameText(const UnicodeString& S1, const UnicodeString& S2)
{
    return AnsiSameText(S1, S2);
}

AnsiString OemToAnsiStr(const AnsiString& OemStr)
{
    // OEM and ANSI code pages may use a different number of bytes for the
    // same character (code page 949 is a double-byte page), so convert
    // through UTF-16 instead of in place.
    if (OemStr.empty())
        return AnsiString();
    // The first call only measures the UTF-16 length; a failed measure or conversion returns the
    // input unchanged.
    int n = MultiByteToWideChar(CP_OEMCP, 0, OemStr.data(), static_cast<int>(OemStr.size()), nullptr, 0);
    if (n <= 0)
        return OemStr;
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_OEMCP, 0, OemStr.data(), static_cast<int>(OemStr.size()), wide.data(), n);
    int m = WideCharToMultiByte(CP_ACP, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    if (m <= 0)
        return OemStr;
    AnsiString result(static_cast<size_t>(m), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), n, result.data(), m, nullptr, nullptr);
    return result;
}

UnicodeString BoolToStr(bool B)
{
    // Answers "TRUE" or "FALSE" from sBoolArray, not words of the locale.
    return sBoolArray[B ? 1 : 0];
}

// ---------------------------------------------------------------------------
// Numbers

int IntToByte(int Value)
{
    // Clamps into 0..255, e.g. -5 gives 0 and 300 gives 255.
    return Value < 0 ? 0 : Value > 255 ? 255 : Value;
}

int CheckLimits(int Value, int MinValue, int MaxValue)
{
    return Value < MinValue ? MinValue : Value > MaxValue ? MaxValue : Value;
}

int LimitIt(int Value, int MinValue, int MaxValue)
{
    return CheckLimits(Value, MinValue, MaxValue);
}

bool Between(int Value, int MinValue, int MaxValue)
{
    return MinValue <= Value && Value <= MaxValue;
}

int Maxi(int A, int B) { return A > B ? A : B; }
int Mini(int A, int B) { return A < B ? A : B; }

void Changei(int& A, int& B)
{
    int t = A;
    A = B;
    B = t;
}

UnicodeString iff(bool L, const UnicodeString& S1, const UnicodeString& S2) { return L ? S1 : S2; }
int iffi(bool L, int A, int B) { return L ? A : B; }
TObject* iffo(bool L, TObject* O1, TObject* O2) { return L ? O1 : O2; }

int SumTrans(int A, int B)
{
    // Example: A = 200, B = 50 gives 50 percent of 200 plus 50, that is 150, rounded to the
    // nearest integer.
    return static_cast<int>(std::llrint((100 - B) * A / 100.0 + B));
}

int GetCents(long double X)
{
    long double whole;
    long double frac = std::modf(X, &whole);
    // modf keeps the sign of X, so 3.456 gives 46 and -3.25 gives -25.
    return static_cast<int>(std::llrint(frac * 100));
}

long double CurRound(long double X)
{
    // Beyond the 64-bit integer range the rounding has no integer to give.
    const long double cents = (X + 0.000001L) * 100;
    // The negated test also rejects NaN. Example: 2.345 plus the small nudge is 234.5001 cents,
    // which rounds to 235 and answers 2.35.
    if (!(std::fabs(cents) < 0x1p63L))
        throw EConvertError(L"Cannot round " + FloatToStr(X) + L" to cents");
    return std::llrint(cents) / 100.0L;
}

long double StringToFloat(const UnicodeString& S)
{
    // Either separator reads as a decimal point, whatever the locale says.
    UnicodeString t = Trim(S);
    for (wchar_t& c : t)
        if (c == L',')
            c = L'.';
    // A copy of the global settings with '.' as separator, so the global FormatSettings stay
    // untouched; unparsable text answers 0.
    TFormatSettings dot = FormatSettings;
    dot.DecimalSeparator = L'.';
    long double v = 0;
    return TryStrToFloat(t, v, dot) ? v : 0;
}

bool IsValidFloat(const UnicodeString& Value, long double& RetValue)
{
    const wchar_t sep = FormatSettings.DecimalSeparator;
    if (Value.empty())
        return false;
    for (wchar_t c : Value)
        if (!((c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'E' || c == L'e' || c == sep))
            return false;
    return TryStrToFloat(Value.substr(0, 127), RetValue);
}

UnicodeString FormatFloatStr(const UnicodeString& S, bool Thousands)
{
    const wchar_t sep = FormatSettings.DecimalSeparator;
    const wchar_t thousand = FormatSettings.ThousandSeparator;
    size_t end = S.size();
    // The integer part ends at the first decimal separator or exponent letter.
    for (size_t i = 0; i < S.size(); ++i)
        if (S[i] == sep || S[i] == L'E' || S[i] == L'e') {
            end = i;
            break;
        }
    size_t start = 0;
    UnicodeString sign;
    if (end > 0 && (S[0] == L'+' || S[0] == L'-')) {
        sign = S.substr(0, 1);
        start = 1;
    }
    UnicodeString digits = S.substr(start, end - start);
    UnicodeString grouped;
    if (Thousands) {
        const size_t n = digits.size();
        for (size_t i = 0; i < n; ++i) {
            // Example with '.' and ',' as separators: "-1234567.89" has sign "-" and digits
            // "1234567" (n = 7); a separator goes before positions 1 and 4, giving
            // "-1,234,567.89".
            if (i > 0 && (n - i) % 3 == 0)
                grouped += thousand;
            grouped += digits[i];
        }
    } else {
        grouped = digits;
    }
    return sign + grouped + S.substr(end);
}

int64_t HexToInt(const UnicodeString& S)
{
    if (S.empty())
        return 0;
    UnicodeString t = UpperCase(S);
    // A trailing H is dropped; any other non-hex character makes the whole answer 0, e.g. "1FH"
    // gives 31 and "1G" gives 0.
    if (t.back() == L'H')
        t.pop_back();
    uint64_t v = 0;
    for (wchar_t c : t) {
        int d;
        if (c >= L'0' && c <= L'9')
            d = c - L'0';
        else if (c >= L'A' && c <= L'F')
            d = c - L'A' + 10;
        else
            return 0;
        // Unsigned arithmetic, so more than 16 digits wrap around instead of overflowing.
        v = v * 16 + static_cast<uint64_t>(d);
    }
    return static_cast<int64_t>(v);
}

TMessage MakeMessage(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT Result)
{
    // Builds the three-field message with the other overload, then sets Result.
    TMessage m = MakeMessage(Msg, WParam, LParam);
    m.Result = Result;
    return m;
}
