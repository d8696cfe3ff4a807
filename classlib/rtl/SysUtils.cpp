/*
 * Converts text between the ANSI code page and UTF-16, parses and prints integers, and provides a
 * small printf-like Format, string helpers with 1-based positions, and file-name splitting.
 * Integer parsing runs through one routine, ParseInteger, for both 32 and 64 bits, and hex output
 * through Hex. FormatSettings, SysLocale and the Win32 version constants are filled during static
 * initialization from the user's locale and the system version. GetFormatSettings can be called
 * again later to re-read the locale.
 */
#include "classlib/rtl/SysUtils.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "classlib/rtl/DateTime.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

// ---------------------------------------------------------------------------
// Code pages

AnsiString UnicodeToAnsi(const UnicodeString& S)
{
    // Empty input returns at once, so the system is never called with a zero length.
    if (S.empty())
        return AnsiString();
    // The first call, with no buffer, returns the byte count needed and the second call fills it.
    // A failure gives n <= 0; clamping with max keeps the size_t cast from turning a negative into
    // a huge size, so the result is empty.
    int n = WideCharToMultiByte(CP_ACP, 0, S.data(), int(S.size()), nullptr, 0, nullptr, nullptr);
    AnsiString out(size_t(std::max(n, 0)), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, S.data(), int(S.size()), out.data(), n, nullptr, nullptr);
    return out;
}

UnicodeString AnsiToUnicode(const AnsiString& S)
{
    return AnsiToUnicode(S.data(), S.size());
}

UnicodeString AnsiToUnicode(const char* Text, size_t Length)
{
    if (Length == 0)
        return UnicodeString();
    // Every ANSI code page keeps 0-127 as they are: text of those alone
    // (skin descriptions, settings) is widened without the system's two
    // passes over it, sixteen characters a step where they are 16 bits
    // wide, and checked on the way.
    {
        // In the ASCII path each byte becomes exactly one UTF-16 unit, so Length units are enough.
        UnicodeString out(Length, L'\0');
        wchar_t* w = out.data();
        size_t i = 0;
        bool ascii = true;
#if defined(__SSE2__)
        if constexpr (sizeof(wchar_t) == 2) {
            const __m128i zero = _mm_setzero_si128();
            // Each 16-byte load has the top bit of every byte gathered by movemask. A nonzero mask
            // means some byte is 0x80 or above, and the fast path stops there. Otherwise
            // interleaving with zero widens 8 bytes per store, e.g. bytes 0x41 0x42 become units
            // 0x0041 0x0042.
            for (; i + 16 <= Length; i += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Text + i));
                if (_mm_movemask_epi8(v) != 0) {
                    ascii = false;
                    break;
                }
                _mm_storeu_si128(reinterpret_cast<__m128i*>(w + i), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(w + i + 8), _mm_unpackhi_epi8(v, zero));
            }
        }
#endif
        // Handles the tail of fewer than 16 bytes, or every byte when SSE2 is absent. It stops
        // right after the first byte of 0x80 or above.
        for (; ascii && i < Length; ++i) {
            const unsigned char c = static_cast<unsigned char>(Text[i]);
            ascii = c < 0x80;
            w[i] = wchar_t(c);
        }
        // Only all-ASCII text returns here; otherwise the partly filled string is dropped and the
        // system converts the whole text from the start.
        if (ascii)
            return out;
    }
    // Same two-call sizing as UnicodeToAnsi.
    int n = MultiByteToWideChar(CP_ACP, 0, Text, int(Length), nullptr, 0);
    UnicodeString out(size_t(std::max(n, 0)), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, Text, int(Length), out.data(), n);
    return out;
}

UnicodeString SysErrorMessage(uint32_t ErrorCode)
{
    wchar_t* buf = nullptr;
    // With ALLOCATE_BUFFER the system writes the address of a buffer it allocated into buf, hence
    // the cast of &buf, and that buffer must be released with LocalFree.
    DWORD len = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, ErrorCode, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    UnicodeString text;
    if (buf) {
        text.assign(buf, len);
        LocalFree(buf);
    }
    // Strips the trailing CR LF, blanks and periods, so a message ending in ".\r\n" loses all
    // three characters.
    while (!text.empty() && (text.back() <= L' ' || text.back() == L'.'))
        text.pop_back();
    return text;
}

// ---------------------------------------------------------------------------
// Integers

namespace {

// Parses S into a value of Bits (32 or 64) bits.
bool ParseInteger(std::wstring_view S, int Bits, int64_t& Value)
{
    size_t i = 0, n = S.size();
    // Only leading blanks and tabs are skipped; a trailing blank is not a digit and makes the
    // parse fail.
    while (i < n && (S[i] == L' ' || S[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < n && (S[i] == L'-' || S[i] == L'+'))
        negative = S[i++] == L'-';
    bool hex = false;
    // The hex prefix comes after the sign, so "-$10" parses to -16.
    if (i < n && S[i] == L'$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && S[i] == L'0' && (S[i + 1] == L'x' || S[i + 1] == L'X')) {
        hex = true;
        i += 2;
    }
    // Fails on empty text, or on a sign or prefix with no digits after it, such as "-" or "0x".
    if (i == n)
        return false;

    // Magnitude limits: hex spells the whole unsigned range, decimal the
    // signed one (one more on the negative side).
    uint64_t limit;
    if (hex)
        limit = Bits == 32 ? 0xFFFFFFFFull : ~0ull;
    else
        limit = (Bits == 32 ? 0x7FFFFFFFull : 0x7FFFFFFFFFFFFFFFull) + (negative ? 1 : 0);
    // acc * base + d > limit, told without a (library) 64-bit division per
    // digit: acc beyond limit / base, or equal to it with d beyond the rest.
    const uint64_t base = hex ? 16 : 10;
    // For 32-bit decimal, limit is 2147483647, so most is 214748364 and rest is 7. In
    // "2147483648", the last digit 8 meets acc == most with 8 > 7 and is refused. With a minus
    // sign, limit is 2147483648 and rest is 8, so the same digits are accepted.
    const uint64_t most = limit / base;
    const unsigned rest = unsigned(limit % base);
    uint64_t acc = 0;
    for (; i < n; ++i) {
        wchar_t c = S[i];
        unsigned d;
        if (c >= L'0' && c <= L'9')
            d = unsigned(c - L'0');
        else if (hex && c >= L'a' && c <= L'f')
            d = unsigned(c - L'a' + 10);
        else if (hex && c >= L'A' && c <= L'F')
            d = unsigned(c - L'A' + 10);
        else
            return false;
        if (acc > most || (acc == most && d > rest))
            return false;
        acc = acc * base + d;
    }
    // 32-bit hex spells a bit pattern: "$FFFFFFFF" gives acc 0xFFFFFFFF, which is reinterpreted as
    // int32 -1 and sign-extended.
    if (Bits == 32 && hex)
        acc = uint64_t(int64_t(int32_t(uint32_t(acc))));
    // Negation is done in unsigned arithmetic, so a magnitude of 2^63 becomes INT64_MIN without
    // signed overflow.
    Value = negative ? int64_t(0 - acc) : int64_t(acc);
    // Keeps a 32-bit result in int range. For "-$80000000", acc becomes -2147483648 sign-extended;
    // negating gives 2147483648, which truncates back to -2147483648.
    if (Bits == 32)
        Value = int32_t(uint32_t(uint64_t(Value)));
    return true;
}

[[noreturn]] void RaiseNotInteger(const UnicodeString& S)
{
    throw EConvertError(L"'" + S + L"' is not a valid integer value");
}

// Builds the digits from the lowest nibble up, inserting each at the front. The do-while makes 0
// print as "0".
UnicodeString Hex(uint64_t v, int Digits)
{
    static const wchar_t digits[] = L"0123456789ABCDEF";
    UnicodeString out;
    do {
        out.insert(out.begin(), digits[v & 15]);
        v >>= 4;
    } while (v);
    // Digits is capped at 32; zero or negative Digits adds no padding. For example, Hex(255, 4)
    // gives "00FF".
    Digits = std::min(Digits, 32);
    if (int(out.size()) < Digits)
        out.insert(0, size_t(Digits) - out.size(), L'0');
    return out;
}

} // namespace

// Same as TryStrToInt but reads a view, with no string copy.
bool TryTextToInt(std::wstring_view S, int& Value)
{
    int64_t v;
    if (!ParseInteger(S, 32, v))
        return false;
    Value = int(v);
    return true;
}

bool TryStrToInt(const UnicodeString& S, int& Value)
{
    int64_t v;
    if (!ParseInteger(S, 32, v))
        return false;
    Value = int(v);
    return true;
}

int StrToInt(const UnicodeString& S)
{
    int v;
    if (!TryStrToInt(S, v))
        RaiseNotInteger(S);
    return v;
}

// Default is returned for any failure, overflow included: "99999999999" gives Default.
int StrToIntDef(const UnicodeString& S, int Default)
{
    int v;
    return TryStrToInt(S, v) ? v : Default;
}

bool TryStrToInt64(const UnicodeString& S, int64_t& Value)
{
    return ParseInteger(S, 64, Value);
}

int64_t StrToInt64(const UnicodeString& S)
{
    int64_t v;
    if (!TryStrToInt64(S, v))
        RaiseNotInteger(S);
    return v;
}

int64_t StrToInt64Def(const UnicodeString& S, int64_t Default)
{
    int64_t v;
    return TryStrToInt64(S, v) ? v : Default;
}

UnicodeString IntToStr(int Value)
{
    return std::to_wstring(Value);
}

UnicodeString IntToStr(int64_t Value)
{
    return std::to_wstring(Value);
}

UnicodeString IntToStr(uint64_t Value)
{
    return std::to_wstring(Value);
}

// Casting to uint32 makes -1 print as "FFFFFFFF" rather than sixteen F's.
UnicodeString IntToHex(int Value, int Digits)
{
    return Hex(uint32_t(Value), Digits);
}

UnicodeString IntToHex(int64_t Value, int Digits)
{
    return Hex(uint64_t(Value), Digits);
}

// ---------------------------------------------------------------------------
// Format

TFormatArg::TFormatArg(const char* V) : FKind(fkString), FStr(AnsiToUnicode(V ? V : ""))
{
}

// The ANSI text is widened through AnsiToUnicode, using the system code page.
TFormatArg::TFormatArg(const AnsiString& V) : FKind(fkString), FStr(AnsiToUnicode(V))
{
}

namespace {

[[noreturn]] void RaiseBadFormat(const UnicodeString& Fmt)
{
    throw EConvertError(L"Format '" + Fmt + L"' invalid or incompatible with argument");
}

UnicodeString FormatOne(const UnicodeString& Fmt, wchar_t Type, int Precision, const TFormatArg& Arg)
{
    bool isInt = Arg.Kind() == TFormatArg::fkInt || Arg.Kind() == TFormatArg::fkInt64;
    bool is64 = Arg.Kind() == TFormatArg::fkInt64;
    UnicodeString body;
    switch (Type) {
    case L'd':
    case L'i':
    case L'u': {
        if (!isInt)
            RaiseBadFormat(Fmt);
        bool negative = false;
        uint64_t magnitude;
        // For %u a 32-bit argument is read as unsigned, so -1 prints as 4294967295.
        if (Type == L'u')
            magnitude = is64 ? uint64_t(Arg.Int()) : uint64_t(uint32_t(Arg.Int()));
        else {
            negative = Arg.Int() < 0;
            // Takes the magnitude by unsigned negation, so INT64_MIN does not overflow.
            magnitude = negative ? 0 - uint64_t(Arg.Int()) : uint64_t(Arg.Int());
        }
        body = std::to_wstring(magnitude);
        // Precision pads the digits with zeros (at most 64) before the sign goes on: "%.5d" with
        // -42 gives "-00042".
        if (Precision > int(body.size()))
            body.insert(0, size_t(std::min(Precision, 64)) - body.size(), L'0');
        if (negative)
            body.insert(body.begin(), L'-');
        return body;
    }
    case L'x':
        if (!isInt)
            RaiseBadFormat(Fmt);
        // For %x, precision is the minimum digit count, passed to Hex.
        return Hex(is64 ? uint64_t(Arg.Int()) : uint64_t(uint32_t(Arg.Int())), std::max(Precision, 0));
    case L's':
        // %s also takes a character argument, printed as one character.
        if (Arg.Kind() == TFormatArg::fkString)
            body = Arg.Str();
        else if (Arg.Kind() == TFormatArg::fkChar)
            body = UnicodeString(1, wchar_t(Arg.Int()));
        else
            RaiseBadFormat(Fmt);
        // For strings, precision truncates: "%.2s" with "abcd" gives "ab".
        if (Precision >= 0 && Precision < int(body.size()))
            body.resize(size_t(Precision));
        return body;
    // Any other type letter, such as f or e, raises EConvertError.
    default:
        RaiseBadFormat(Fmt);
    }
}

} // namespace

UnicodeString Format(const UnicodeString& Fmt, std::initializer_list<TFormatArg> Args)
{
    UnicodeString out;
    const TFormatArg* next = Args.begin();
    size_t i = 0, n = Fmt.size();
    while (i < n) {
        wchar_t c = Fmt[i++];
        if (c != L'%') {
            out += c;
            continue;
        }
        // "%%" emits one percent sign and uses no argument.
        if (i < n && Fmt[i] == L'%') {
            out += L'%';
            ++i;
            continue;
        }
        bool left = false;
        if (i < n && Fmt[i] == L'-') {
            left = true;
            ++i;
        }
        int width = 0;
        // Width and precision are each capped at 4096 while digits accumulate, so a long digit run
        // cannot overflow int.
        while (i < n && Fmt[i] >= L'0' && Fmt[i] <= L'9')
            width = std::min(width * 10 + (Fmt[i++] - L'0'), 4096);
        int precision = -1;
        if (i < n && Fmt[i] == L'.') {
            ++i;
            precision = 0;
            while (i < n && Fmt[i] >= L'0' && Fmt[i] <= L'9')
                precision = std::min(precision * 10 + (Fmt[i++] - L'0'), 4096);
        }
        // A "%" at the very end, or a spec with no argument left, raises; arguments left unused
        // are ignored.
        if (i == n || next == Args.end())
            RaiseBadFormat(Fmt);
        wchar_t type = Fmt[i++];
        // The type letter is lower-cased, so "%D" works like "%d".
        if (type >= L'A' && type <= L'Z')
            type = wchar_t(type + 32);
        UnicodeString field = FormatOne(Fmt, type, precision, *next++);
        // Pads with spaces to the width: "%-4d|" with 7 gives "7   |".
        if (int(field.size()) < width) {
            size_t pad = size_t(width) - field.size();
            if (left)
                field.append(pad, L' ');
            else
                field.insert(0, pad, L' ');
        }
        out += field;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Strings

UnicodeString Trim(const UnicodeString& S)
{
    // Every character up to and including the space is dropped, control characters among them.
    return TrimLeft(TrimRight(S));
}

UnicodeString TrimLeft(const UnicodeString& S)
{
    size_t i = 0;
    while (i < S.size() && S[i] <= L' ')
        ++i;
    return S.substr(i);
}

UnicodeString TrimRight(const UnicodeString& S)
{
    size_t n = S.size();
    while (n > 0 && S[n - 1] <= L' ')
        --n;
    return S.substr(0, n);
}

// Only ASCII letters change here; AnsiUpperCase uses the system's case mapping for all letters.
UnicodeString UpperCase(const UnicodeString& S)
{
    UnicodeString r = S;
    for (wchar_t& c : r)
        if (c >= L'a' && c <= L'z')
            c = wchar_t(c - 32);
    return r;
}

UnicodeString LowerCase(const UnicodeString& S)
{
    UnicodeString r = S;
    for (wchar_t& c : r)
        if (c >= L'A' && c <= L'Z')
            c = wchar_t(c + 32);
    return r;
}

UnicodeString AnsiUpperCase(const UnicodeString& S)
{
    UnicodeString r = S;
    if (!r.empty())
        CharUpperBuffW(r.data(), DWORD(r.size()));
    return r;
}

UnicodeString AnsiLowerCase(const UnicodeString& S)
{
    UnicodeString r = S;
    if (!r.empty())
        CharLowerBuffW(r.data(), DWORD(r.size()));
    return r;
}

int CompareStr(const UnicodeString& S1, const UnicodeString& S2)
{
    // Returns exactly -1, 0 or 1.
    return S1.compare(S2) < 0 ? -1 : S1 == S2 ? 0 : 1;
}

// Folds only ASCII letters and returns the difference of the first unequal pair. When one string
// is a prefix of the other, the shorter one orders first.
int CompareText(std::wstring_view S1, std::wstring_view S2)
{
    size_t n = std::min(S1.size(), S2.size());
    for (size_t i = 0; i < n; ++i) {
        wchar_t a = S1[i], b = S2[i];
        if (a >= L'a' && a <= L'z') a = wchar_t(a - 32);
        if (b >= L'a' && b <= L'z') b = wchar_t(b - 32);
        if (a != b)
            return int(a) - int(b);
    }
    return int(S1.size()) - int(S2.size());
}

namespace {
int LocaleCompare(const UnicodeString& S1, const UnicodeString& S2, DWORD Flags)
{
    // CompareStringW returns 1, 2 or 3 for less, equal or greater, so subtracting CSTR_EQUAL (2)
    // maps the result to -1, 0 or 1.
    int r = CompareStringW(LOCALE_USER_DEFAULT, Flags, S1.data(), int(S1.size()), S2.data(), int(S2.size()));
    if (r == 0) // the system refused: fall back to code-unit order
        return CompareStr(S1, S2);
    return r - CSTR_EQUAL;
}
}

int AnsiCompareStr(const UnicodeString& S1, const UnicodeString& S2)
{
    return LocaleCompare(S1, S2, 0);
}

int AnsiCompareText(const UnicodeString& S1, const UnicodeString& S2)
{
    return LocaleCompare(S1, S2, NORM_IGNORECASE);
}

bool AnsiSameText(const UnicodeString& S1, const UnicodeString& S2)
{
    return AnsiCompareText(S1, S2) == 0;
}

bool AnsiSameStr(const UnicodeString& S1, const UnicodeString& S2)
{
    // Compares code unit by code unit, with no locale involved.
    return S1 == S2;
}

UnicodeString StringReplace(const UnicodeString& S, const UnicodeString& OldPattern,
                            const UnicodeString& NewPattern, TReplaceFlags Flags)
{
    // An empty pattern returns S unchanged, since an empty needle would match at every position.
    if (OldPattern.empty())
        return S;
    // Case folding keeps the length of UTF-16 text, so positions in the
    // folded copy are positions in S.
    bool ignoreCase = Flags & rfIgnoreCase;
    UnicodeString hay = ignoreCase ? AnsiUpperCase(S) : S;
    UnicodeString needle = ignoreCase ? AnsiUpperCase(OldPattern) : OldPattern;
    UnicodeString out;
    size_t from = 0;
    for (;;) {
        size_t at = hay.find(needle, from);
        if (at == UnicodeString::npos)
            break;
        // Copies from S, not from the folded hay, so unmatched text keeps its case: "aXa" with "x"
        // ignoring case gives "a" + NewPattern + "a".
        out.append(S, from, at - from);
        out += NewPattern;
        from = at + needle.size();
        if (!(Flags & rfReplaceAll))
            break;
    }
    out.append(S, from, UnicodeString::npos);
    return out;
}

int Pos(const UnicodeString& Sub, const UnicodeString& S)
{
    // Positions are 1-based; 0 means not found, and is also the result for an empty Sub.
    if (Sub.empty())
        return 0;
    size_t at = S.find(Sub);
    return at == UnicodeString::npos ? 0 : int(at) + 1;
}

UnicodeString Copy(const UnicodeString& S, int Index, int Count)
{
    // An Index below 1 counts as 1, and a Count past the end is cut by substr: Copy("abc", 2, 10)
    // gives "bc".
    if (Index < 1)
        Index = 1;
    if (Count <= 0 || size_t(Index) > S.size())
        return UnicodeString();
    return S.substr(size_t(Index) - 1, size_t(Count));
}

void Delete(UnicodeString& S, int Index, int Count)
{
    // An out-of-range Index or a nonpositive Count leaves S untouched.
    if (Index < 1 || size_t(Index) > S.size() || Count <= 0)
        return;
    S.erase(size_t(Index) - 1, size_t(Count));
}

void Insert(const UnicodeString& Source, UnicodeString& S, int Index)
{
    // Index is clamped to the string, so 0 inserts at the front and any Index past the end
    // appends.
    size_t at = Index < 1 ? 0 : std::min(size_t(Index) - 1, S.size());
    S.insert(at, Source);
}

UnicodeString QuotedStr(const UnicodeString& S)
{
    UnicodeString r = L"'";
    // Each apostrophe is doubled: it's becomes 'it''s'.
    for (wchar_t c : S) {
        r += c;
        if (c == L'\'')
            r += c;
    }
    return r + L"'";
}

// ---------------------------------------------------------------------------
// File names

namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// 0-based index of the last folder or drive delimiter, npos when none.
size_t LastPathDelimiter(const UnicodeString& S)
{
    // The colon counts as a delimiter, so "C:a.txt" splits into "C:" and "a.txt".
    return S.find_last_of(L"\\/:");
}

} // namespace

UnicodeString ExtractFilePath(const UnicodeString& FileName)
{
    size_t i = LastPathDelimiter(FileName);
    return i == UnicodeString::npos ? UnicodeString() : FileName.substr(0, i + 1);
}

UnicodeString ExtractFileDir(const UnicodeString& FileName)
{
    size_t i = LastPathDelimiter(FileName);
    if (i == UnicodeString::npos)
        return UnicodeString();
    // Keep the separator of a root ("C:\", "\"), drop any other.
    if (i > 0 && IsSeparator(FileName[i]) && !IsSeparator(FileName[i - 1]) && FileName[i - 1] != L':')
        return FileName.substr(0, i);
    return FileName.substr(0, i + 1);
}

UnicodeString ExtractFileDrive(const UnicodeString& FileName)
{
    // A drive letter form yields "C:"; the UNC form yields "\\server\share".
    if (FileName.size() >= 2 && FileName[1] == L':')
        return FileName.substr(0, 2);
    if (FileName.size() >= 2 && IsSeparator(FileName[0]) && IsSeparator(FileName[1])) {
        // \\server\share
        size_t server = FileName.find_first_of(L"\\/", 2);
        // "\\server" with no share part comes back whole.
        if (server == UnicodeString::npos)
            return FileName;
        size_t share = FileName.find_first_of(L"\\/", server + 1);
        // When no separator follows the share, substr with npos returns the whole name.
        return FileName.substr(0, share);
    }
    return UnicodeString();
}

UnicodeString ExtractFileName(const UnicodeString& FileName)
{
    size_t i = LastPathDelimiter(FileName);
    return i == UnicodeString::npos ? FileName : FileName.substr(i + 1);
}

UnicodeString ExtractFileExt(const UnicodeString& FileName)
{
    // The dot must come after the last delimiter, so "dir.d\file" has no extension.
    size_t i = FileName.find_last_of(L".\\/:");
    if (i == UnicodeString::npos || FileName[i] != L'.')
        return UnicodeString();
    return FileName.substr(i);
}

UnicodeString ChangeFileExt(const UnicodeString& FileName, const UnicodeString& Extension)
{
    size_t i = FileName.find_last_of(L".\\/:");
    if (i == UnicodeString::npos || FileName[i] != L'.')
        return FileName + Extension;
    return FileName.substr(0, i) + Extension;
}

bool IsPathDelimiter(const UnicodeString& S, int Index)
{
    return Index >= 1 && size_t(Index) <= S.size() && IsSeparator(S[size_t(Index) - 1]);
}

UnicodeString IncludeTrailingPathDelimiter(const UnicodeString& S)
{
    // Checks the last character, 1-based, for either slash kind; a backslash is added only when it
    // is missing.
    if (IsPathDelimiter(S, int(S.size())))
        return S;
    return S + L"\\";
}

UnicodeString ExcludeTrailingPathDelimiter(const UnicodeString& S)
{
    if (IsPathDelimiter(S, int(S.size())))
        return S.substr(0, S.size() - 1);
    return S;
}

UnicodeString ExpandFileName(const UnicodeString& FileName)
{
    if (FileName.empty())
        return UnicodeString();
    // The first call reports the size needed including the terminating null. The second returns
    // the length without it, so n >= size means the path no longer fits, and an empty string comes
    // back.
    DWORD n = GetFullPathNameW(FileName.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return UnicodeString();
    UnicodeString out(n, L'\0');
    wchar_t* filePart = nullptr;
    n = GetFullPathNameW(FileName.c_str(), n, out.data(), &filePart);
    if (n == 0 || n >= out.size())
        return UnicodeString();
    // Drops the terminating null counted in the buffer size.
    out.resize(n);
    return out;
}

// ---------------------------------------------------------------------------
// Locale

namespace {

void ReadLocaleChar(LCTYPE Type, wchar_t& Value)
{
    wchar_t buf[8] = {};
    // The count returned includes the terminating null, so > 1 means at least one character came
    // back. Only the first character is kept, and on failure Value is left as it was.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, Type, buf, 8) > 1)
        Value = buf[0];
}

void ReadLocaleString(LCTYPE Type, UnicodeString& Value)
{
    wchar_t buf[16] = {};
    // Takes strings of up to 15 characters; on failure Value is left as it was.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, Type, buf, 16) > 1)
        Value = buf;
}

// The settings follow the user's locale from start-up on.
struct TLocaleAtStartup {
    // Constructed during static initialization, so FormatSettings holds the user's locale before
    // main runs.
    TLocaleAtStartup() { GetFormatSettings(); }
} LocaleAtStartup;

} // namespace

void GetFormatSettings()
{
    // Each item is read separately; one that fails keeps its earlier value.
    ReadLocaleChar(LOCALE_SDECIMAL, FormatSettings.DecimalSeparator);
    ReadLocaleChar(LOCALE_STHOUSAND, FormatSettings.ThousandSeparator);
    ReadLocaleString(LOCALE_SCURRENCY, FormatSettings.CurrencyString);
    GetDateFormatSettings(FormatSettings);
}

// ---------------------------------------------------------------------------
namespace {
TSysLocale ReadSysLocale()
{
    TSysLocale l;
    LCID id = ::GetUserDefaultLCID();
    l.DefaultLCID = id;
    // The LANGID is split into its primary and sublanguage parts.
    l.PriLangID = PRIMARYLANGID(LANGIDFROMLCID(id));
    l.SubLangID = SUBLANGID(LANGIDFROMLCID(id));
    l.FarEast = ::GetSystemMetrics(SM_DBCSENABLED) != 0;
    l.MiddleEast = ::GetSystemMetrics(SM_MIDEASTENABLED) != 0;
    return l;
}
} // namespace

// Computed once, at static initialization.
TSysLocale SysLocale = ReadSysLocale();

namespace {
OSVERSIONINFOW ReadVersion()
{
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof(v);
    // On failure the struct is zeroed, so every Win32 version constant below comes out 0.
    if (!::GetVersionExW(&v))
        v = OSVERSIONINFOW{};
    return v;
}
const OSVERSIONINFOW Version = ReadVersion();
} // namespace

const int Win32Platform = int(Version.dwPlatformId);
const int Win32MajorVersion = int(Version.dwMajorVersion);
const int Win32MinorVersion = int(Version.dwMinorVersion);
// The NT family keeps the whole build number; the older family its low word.
const int Win32BuildNumber = int(Version.dwPlatformId == VER_PLATFORM_WIN32_NT ? Version.dwBuildNumber
                                                                                : LOWORD(Version.dwBuildNumber));
const UnicodeString Win32CSDVersion = Version.szCSDVersion;

bool CheckWin32Version(int Major, int Minor)
{
    // Compares major, then minor: for (6, 1) this is true on 6.1, 6.2 or 10.0 and false on 6.0.
    return Win32MajorVersion > Major || (Win32MajorVersion == Major && Win32MinorVersion >= Minor);
}
