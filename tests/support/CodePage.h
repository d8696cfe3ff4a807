// The process's ANSI code page in tests.  A Wine process takes it from the
// locale it starts under (LANG=ko_KR.UTF-8 gives 949, as tools/test runs
// the tests; C.UTF-8 gives 1252) and cannot change it afterwards.
// - A test whose subject is Korean text in the ANSI code page (file
//   contents and names the viewer writes in it) needs code page 949: it
//   skips, saying why, under another (SKIP_WITHOUT_KOREAN_ANSI_CODE_PAGE).
// - A test that only needs text beyond ASCII in a file written in the ANSI
//   code page takes AnsiCodePageText, which that code page holds, and holds
//   under any.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <initializer_list>
#include <string>

constexpr UINT KoreanAnsiCodePage = 949;

inline bool HasKoreanAnsiCodePage() { return ::GetACP() == KoreanAnsiCodePage; }

// The first statement of such a test (or of its fixture's SetUp); more may
// be streamed after it.
#define SKIP_WITHOUT_KOREAN_ANSI_CODE_PAGE()                                                                    \
    switch (0)                                                                                                  \
    case 0:                                                                                                     \
    default:                                                                                                    \
        if (HasKoreanAnsiCodePage()) {                                                                          \
        } else                                                                                                  \
            GTEST_SKIP() << "Korean text in the ANSI code page needs code page 949; this process has "         \
                         << ::GetACP()                                                                          \
                         << ", fixed by the locale Wine started under (run it with LANG=ko_KR.UTF-8 "           \
                            "LC_ALL=ko_KR.UTF-8, as tools/test does)"

// Text beyond ASCII that the process's ANSI code page holds whole: Hangul
// under 949, accented Latin letters under 1252 and its neighbours, and so
// on; empty for a code page that holds none of them.
inline std::wstring AnsiCodePageText()
{
    for (const wchar_t* text : {L"\uD55C\uAE00", L"Gr\u00FC\u00DFe", L"\u041F\u0440\u0438\u0432\u0435\u0442",
                                L"\u03B1\u03B2\u03B3", L"\u65E5\u672C", L"\u0E01\u0E02", L"\u05D0\u05D1",
                                L"\u0627\u0628"}) {
        BOOL lost = FALSE;
        const int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, nullptr, &lost);
        if (n > 0 && !lost)
            return text;
    }
    return std::wstring();
}

// Text as the system writes it in the ANSI code page.
inline std::string SystemAnsiBytes(const std::wstring& Text)
{
    const int n = ::WideCharToMultiByte(CP_ACP, 0, Text.data(), int(Text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_ACP, 0, Text.data(), int(Text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}
