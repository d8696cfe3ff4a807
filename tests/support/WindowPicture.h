// What a top-level window holds once its messages have run, read from its
// surface (GetWindowDC and BitBlt: nothing is asked to paint, print or
// update), and how two such pictures differ over an area.  The tests of
// forms shown or skinned with nothing forced compare the picture with a
// reference: the same form repainted whole, or the same form made under
// the skin.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "classlib/controls/Controls.h"
#include "classlib/graphics/GdiHandles.h"
#include "classlib/graphics/Graphics.h"
#include "support/PngFile.h"
#include "support/PumpMessages.h"

#ifndef KV_ARTIFACTS
#error "KV_ARTIFACTS names the folder of test pictures"
#endif

namespace winpicture {

// A top-level window's picture as its surface holds it (frame and children
// included, also where the window reaches past the screen): 0xRRGGBB, row by
// row from the top.
struct TWindowPicture {
    RECT Window{};
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;

    uint32_t At(int X, int Y) const { return Pixels[std::size_t(Y) * std::size_t(Width) + std::size_t(X)]; }
};

inline TWindowPicture Picture(HWND Wnd)
{
    TWindowPicture p;
    ::GetWindowRect(Wnd, &p.Window);
    p.Width = p.Window.right - p.Window.left;
    p.Height = p.Window.bottom - p.Window.top;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = p.Width;
    bi.bmiHeader.biHeight = -p.Height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    GdiObject<HBITMAP> dib(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    MemoryDC mem(nullptr);
    if (!dib || !bits || !mem)
        return p;
    {
        SelectedObject sel(mem, dib.Get());
        const HDC dc = ::GetWindowDC(Wnd);
        ::BitBlt(mem, 0, 0, p.Width, p.Height, dc, 0, 0, SRCCOPY);
        ::ReleaseDC(Wnd, dc);
    }
    ::GdiFlush();
    const auto* px = static_cast<const uint32_t*>(bits);
    p.Pixels.assign(px, px + std::size_t(p.Width) * std::size_t(p.Height));
    for (uint32_t& v : p.Pixels)
        v &= 0xFFFFFF;
    return p;
}

// The pixels outside the window's region (a skinned frame's cut corners),
// which the user never sees and the surface keeps whatever it last held
// in, made black.
inline void BlackOutsideTheRegion(TWindowPicture& P, HWND Wnd)
{
    GdiObject<HRGN> rgn(::CreateRectRgn(0, 0, 0, 0));
    if (P.Pixels.empty() || !rgn || ::GetWindowRgn(Wnd, rgn.Get()) == ERROR)
        return;
    const DWORD size = ::GetRegionData(rgn.Get(), 0, nullptr);
    std::vector<char> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (size == 0 || ::GetRegionData(rgn.Get(), size, data) != size)
        return;
    std::vector<bool> inside(P.Pixels.size());
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    for (DWORD i = 0; i < data->rdh.nCount; ++i)
        for (LONG y = std::max(rects[i].top, 0L); y < std::min(rects[i].bottom, LONG(P.Height)); ++y)
            for (LONG x = std::max(rects[i].left, 0L); x < std::min(rects[i].right, LONG(P.Width)); ++x)
                inside[std::size_t(y) * std::size_t(P.Width) + std::size_t(x)] = true;
    for (std::size_t i = 0; i < P.Pixels.size(); ++i)
        if (!inside[i])
            P.Pixels[i] = 0;
}

// How a picture differs from a reference over an area: the pixels that
// differ, and of them the black ones.
struct TDifference {
    int Compared = 0, Differ = 0, Black = 0;
};

// Area is in the screen coordinates of Shown; the reference's pixel at the
// same place in its window is compared (the reference may be another window
// of the same size, shown elsewhere).  Nothing is compared when the sizes
// differ.
inline TDifference Compare(const TWindowPicture& Shown, const TWindowPicture& Reference, const TRect& Area)
{
    TDifference d;
    RECT r{};
    if (!::IntersectRect(&r, &Area, &Shown.Window) || Shown.Pixels.empty() || Reference.Width != Shown.Width ||
        Reference.Pixels.size() != Shown.Pixels.size())
        return d;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const int px = x - Shown.Window.left, py = y - Shown.Window.top;
            const uint32_t a = Shown.At(px, py), b = Reference.At(px, py);
            ++d.Compared;
            if (a != b) {
                ++d.Differ;
                d.Black += a == 0;
            }
        }
    return d;
}

// Writes the picture under KV_ARTIFACTS for a reader to look at.
inline void Save(const TWindowPicture& P, const std::string& Name)
{
    if (P.Pixels.empty())
        return;
    TBitmap bmp(P.Width, P.Height, pf24bit);
    const TBitmapRows rows = bmp.Rows();
    for (int y = 0; y < P.Height; ++y)
        for (int x = 0; x < P.Width; ++x) {
            const uint32_t v = P.At(x, y);
            uint8_t* px = rows.Pixel(x, y);
            px[0] = uint8_t(v);
            px[1] = uint8_t(v >> 8);
            px[2] = uint8_t(v >> 16);
        }
    const std::string dir = KV_ARTIFACTS;
    ::CreateDirectoryA(dir.c_str(), nullptr);
    pngfile::Write(&bmp, dir + "/" + Name);
}

inline std::string Describe(const std::string& Name, const TDifference& D)
{
    std::ostringstream s;
    s << "\n  " << Name << ": " << D.Differ << " of " << D.Compared << " pixels (" << D.Black << " of them black)";
    return s.str();
}

// A name fit for a file: spaces become dashes.
inline std::string FileName(std::string Name)
{
    for (char& c : Name)
        if (c == ' ')
            c = '-';
    return Name;
}

// The form's client area with its scroll bars (screen coordinates): the
// frame around it shows whether the form is active, which a program running
// beside the test may change between two pictures.
inline TRect InsideTheFrame(HWND Form)
{
    RECT r{};
    ::GetClientRect(Form, &r);
    POINT o{0, 0};
    ::ClientToScreen(Form, &o);
    ::OffsetRect(&r, o.x, o.y);
    const LONG style = ::GetWindowLongW(Form, GWL_STYLE);
    if (style & WS_VSCROLL)
        r.right += ::GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        r.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
    return r;
}

// Runs the messages until none is waiting (a bounded dispatch: paints that
// ask for paints for ever fail the test).
inline void RunUntilIdle()
{
    EXPECT_TRUE(PumpMessagesUntil(NothingWaiting)) << "messages kept coming";
}

// The whole form painted again by the skin, as the reference.
inline TWindowPicture RepaintedWhole(HWND Form)
{
    ::RedrawWindow(Form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    RunUntilIdle();
    return Picture(Form);
}

// A control's rectangle on the screen (a control without a window: its
// bounds in its parent's client area).
inline TRect ScreenRectOf(TControl* C)
{
    if (auto* w = dynamic_cast<TWinControl*>(C); w && w->HandleAllocated()) {
        RECT r{};
        ::GetWindowRect(w->Handle(), &r);
        return r;
    }
    TRect r = C->BoundsRect();
    const TPoint o = C->Parent()->ClientToScreen(TPoint(0, 0));
    ::OffsetRect(&r, o.x, o.y);
    return r;
}

} // namespace winpicture
