// Where a text shows in a picture: the columns its letters' ink takes,
// told from the ground behind them row by row, so that a gradient behind a
// text (a column header's) is not taken for ink.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

namespace textink {

// 0xRRGGBB colours.
inline int Distance(uint32_t A, uint32_t B)
{
    return std::abs(int(A >> 16) - int(B >> 16)) + std::abs(int((A >> 8) & 0xFF) - int((B >> 8) & 0xFF)) +
           std::abs(int(A & 0xFF) - int(B & 0xFF));
}

// The first and last column of a text's ink; -1 both when none shows.
struct TInkSpan {
    int First = -1, Last = -1;
};

// The ink of a text of colour Text (0xRRGGBB) within Area, At(x, y)
// answering a pixel as 0xRRGGBB: a pixel at least half way from its row's
// ground (the row's commonest colour within Area) towards Text.
template <class TAt>
TInkSpan InkColumns(const RECT& Area, uint32_t Text, TAt At)
{
    TInkSpan s;
    for (int y = Area.top; y < Area.bottom; ++y) {
        std::unordered_map<uint32_t, int> counts;
        for (int x = Area.left; x < Area.right; ++x)
            ++counts[At(x, y)];
        if (counts.empty())
            continue;
        const uint32_t ground =
            std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->first;
        const int span = Distance(Text, ground);
        if (span < 60)
            continue;
        for (int x = Area.left; x < Area.right; ++x) {
            const uint32_t c = At(x, y);
            if (Distance(c, ground) * 2 >= span && Distance(c, Text) < Distance(c, ground)) {
                s.First = s.First < 0 ? x : std::min(s.First, x);
                s.Last = std::max(s.Last, x);
            }
        }
    }
    return s;
}

// A COLORREF (0x00BBGGRR) as 0xRRGGBB.
inline uint32_t RgbOfColorRef(COLORREF C)
{
    return (uint32_t(GetRValue(C)) << 16) | (uint32_t(GetGValue(C)) << 8) | GetBValue(C);
}

} // namespace textink
