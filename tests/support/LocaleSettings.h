// Format settings the editor tests inject, so that nothing depends on the
// machine's locale: a Korean year-first setting and a dotted day-first one
// with a decimal comma.
#pragma once

#include "classlib/rtl/DateTime.h"
#include "classlib/rtl/SysUtils.h"

namespace localetest {

// Year first with dashes, Korean month and day names, a decimal point.
inline TFormatSettings KoreanSettings()
{
    TFormatSettings s = DefaultDateSettings();
    s.ShortDateFormat = L"yyyy-MM-dd";
    s.DateSeparator = L'-';
    s.DecimalSeparator = L'.';
    s.ThousandSeparator = L',';
    static const wchar_t* const days[7] = {L"일", L"월", L"화", L"수", L"목", L"금", L"토"};
    for (int i = 0; i < 12; ++i)
        s.LongMonthNames[i] = s.ShortMonthNames[i] = IntToStr(i + 1) + L"월";
    for (int i = 0; i < 7; ++i)
        s.ShortDayNames[i] = s.LongDayNames[i] = days[i];
    s.FirstDayOfWeek = 6;
    return s;
}

// Day first with dots, and a comma for decimals.
inline TFormatSettings DottedSettings(const wchar_t* Format = L"dd.MM.yyyy")
{
    TFormatSettings s = DefaultDateSettings();
    s.ShortDateFormat = Format;
    s.DateSeparator = L'.';
    s.DecimalSeparator = L',';
    s.ThousandSeparator = L'.';
    s.FirstDayOfWeek = 6;
    return s;
}

} // namespace localetest
