/*
 * Reads rectangles of the screen into pictures, saves them as PNG files and waits until a viewer's
 * drawing has reached the screen. ReadDrawnPicture covers the area with a window in a colour the
 * area lacks and waits until every pixel shows it. It then removes the window and reads again
 * until no pixel of that colour is left. Both waits share one deadline, and Failure names the step
 * that ran out of time.
 */
#include "Picture.h"

#include "support/WineHost.h"

#ifndef KV_ARTIFACTS
#error "KV_ARTIFACTS names the folder of test pictures"
#endif

TRect WindowArea(HWND Wnd)
{
    RECT r{};
    ::GetWindowRect(Wnd, &r);
    return r;
}

std::wstring ArtifactsFolder()
{
    // The host's folder, reached through the drive that maps the host's root.
    std::wstring path = RunningUnderWine() ? L"Z:" : L"";
    // Slashes become backslashes, so under Wine "/tmp/art" gives "Z:\tmp\art".
    for (char c : std::string(KV_ARTIFACTS))
        path += c == '/' ? L'\\' : wchar_t(c);
    return path;
}

TScreenPicture TScreenPicture::OfScreen(const TRect& Area)
{
    TScreenPicture p;
    p.FReading = ReadScreen(Area);
    return p;
}

bool TScreenPicture::Save(const std::string& Name) const
{
    const std::wstring dir = ArtifactsFolder();
    ::CreateDirectoryW(dir.c_str(), nullptr);
    std::string path;
    // Each wide character is narrowed to one char for the std::string path that SavePng takes.
    for (wchar_t c : dir + L"\\")
        path += char(c);
    return FReading.SavePng(path + Name + ".png");
}

namespace {

int PixelsOf(const TScreenPicture& Picture, uint32_t Colour)
{
    int n = 0;
    for (int y = Picture.Area().top; y < Picture.Area().bottom; ++y)
        for (int x = Picture.Area().left; x < Picture.Area().right; ++x)
            n += Picture.At(x, y) == Colour;
    return n;
}

} // namespace

TScreenPicture ReadDrawnPicture(const TRect& Area, std::string& Failure, DWORD TimeoutMs)
{
    Failure.clear();
    TScreenPicture picture = TScreenPicture::OfScreen(Area);
    if (picture.Empty()) {
        Failure = "the area is off the screen, or the screen cannot be read";
        return picture;
    }
    const TRect area = picture.Area();
    const int all = area.Width() * area.Height();
    // Colours no skin of ours draws; the first the area does not show now.
    uint32_t cover = 0;
    for (uint32_t c : {0x13F75Au, 0xF7135Au, 0x5A13F7u, 0x02FD01u})
        if (PixelsOf(picture, c) == 0) {
            cover = c;
            break;
        }
    if (cover == 0) {
        Failure = "the area shows every colour of the cover";
        return picture;
    }
    const DWORD start = ::GetTickCount();
    // Both waits are measured from one start, so together they take at most TimeoutMs, and 0 is
    // returned once it is spent. Unsigned subtraction keeps the elapsed time right across a
    // GetTickCount wrap.
    auto timeLeft = [&] {
        const DWORD spent = ::GetTickCount() - start;
        return spent < TimeoutMs ? TimeoutMs - spent : 0;
    };
    {
        // The cover 0x13F75A splits into RGB(0x13, 0xF7, 0x5A).
        TColourWindow window(area, RGB(cover >> 16, (cover >> 8) & 0xFF, cover & 0xFF));
        int covered = 0;
        PumpMessagesUntil(
            [&] {
                // The screen is read only when no message is waiting, so the cover's painting is
                // handled first; otherwise the last count stands.
                if (NothingWaiting())
                    covered = PixelsOf(TScreenPicture::OfScreen(area), cover);
                return covered == all;
            },
            timeLeft());
        if (covered < all) {
            Failure = "the cover reached " + std::to_string(covered) + " of the area's " + std::to_string(all) +
                      " pixels on the screen";
            return picture;
        }
    }
    // The cover window was destroyed at the end of the block above, so the viewer's windows show
    // through again.
    int left = all;
    PumpMessagesUntil(
        [&] {
            picture = TScreenPicture::OfScreen(area);
            left = PixelsOf(picture, cover);
            return left == 0;
        },
        timeLeft());
    if (left > 0)
        Failure = std::to_string(left) + " of the area's " + std::to_string(all) +
                  " pixels still show the cover on the screen";
    // The last reading is returned even when Failure is set.
    return picture;
}
