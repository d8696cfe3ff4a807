/*
 * Works out a group box's caption rectangle and frame top from measured facts alone, with no
 * window or device context involved.
 */
#include "skin/controls/sGroupBox_Layout.h"

#include <algorithm>

TRect GroupCaptionRect(const TsGroupCaptionFacts& F)
{
    using namespace sGroupBox;
    TRect r;
    r.top = 0;
    r.bottom = F.TextHeight;
    if (F.Skinned) {
        r.bottom += F.CaptionYOffset;
        if (F.CaptionYOffset < 0)
            r.top = F.CaptionYOffset;
    }
    const bool nearLeft = F.RightToLeft ? F.Layout == clTopRight : F.Layout == clTopLeft;
    // Example: Width 100 and TextWidth 30, centred, give left (100 - 30 - 10) / 2 = 30 and right
    // 68.
    if (F.Layout == clTopCenter)
        r.left = (F.Width - F.TextWidth - 10) / 2;
    else if (nearLeft)
        r.left = 6;
    else
        r.left = F.Width - F.TextWidth - 14;
    r.left = std::max<LONG>(r.left, 0);
    r.right = std::min<LONG>(r.left + F.TextWidth + 8, F.Width);
    // A rectangle squeezed below both bevels' width is widened by one bevel on each side.
    if (r.Width() < 2 * F.BevelWidth) {
        r.left -= F.BevelWidth;
        r.right += F.BevelWidth;
    }
    return r;
}

int GroupFrameTop(const TRect& CaptionRect, int CaptionYOffset)
{
    return CaptionYOffset < 0 ? 0 : CaptionRect.Height() / 2;
}
