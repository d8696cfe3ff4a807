#include "support/ScreenReading.h"

#include <algorithm>
#include <sstream>

#include "classlib/graphics/GdiHandles.h"
#include "classlib/graphics/Graphics.h"
#include "classlib/rtl/SysUtils.h"
#include "support/PngFile.h"
#include "support/TextInk.h"

namespace {

TRect Intersection(const TRect& A, const TRect& B)
{
    TRect r;
    ::IntersectRect(&r, &A, &B);
    return r;
}

std::string Hex(uint32_t V)
{
    std::ostringstream s;
    s << "0x" << std::hex << V;
    return s.str();
}

// The pixels of Source from (X, Y), Width x Height, as 0xRRGGBB row by row.
std::vector<uint32_t> ReadPixels(HDC Source, int X, int Y, int Width, int Height)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = Width;
    bi.bmiHeader.biHeight = -Height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    GdiObject<HBITMAP> dib(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    MemoryDC mem(nullptr);
    if (!dib || !bits || !mem || !Source)
        return {};
    {
        SelectedObject sel(mem, dib.Get());
        ::BitBlt(mem, 0, 0, Width, Height, Source, X, Y, SRCCOPY);
    }
    ::GdiFlush();
    const auto* px = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> out(px, px + std::size_t(Width) * std::size_t(Height));
    for (uint32_t& v : out)
        v &= 0xFFFFFF;  // BGRA in memory reads as 0xAARRGGBB
    return out;
}

std::vector<uint32_t> ScreenPixels(const TRect& Area)
{
    ScreenDC screen;
    return ReadPixels(screen, Area.left, Area.top, Area.Width(), Area.Height());
}

// What a window of this thread holds within Area (screen coordinates): its
// picture in Wine's memory, children and frame included.
std::vector<uint32_t> ReadWindow(HWND Wnd, const TRect& Area)
{
    RECT w{};
    ::GetWindowRect(Wnd, &w);
    HDC dc = ::GetWindowDC(Wnd);
    std::vector<uint32_t> out = ReadPixels(dc, Area.left - w.left, Area.top - w.top, Area.Width(), Area.Height());
    if (dc)
        ::ReleaseDC(Wnd, dc);
    return out;
}

BOOL CALLBACK CollectTopWindow(HWND Wnd, LPARAM Param)
{
    reinterpret_cast<std::vector<HWND>*>(Param)->push_back(Wnd);
    return TRUE;
}

// The shown top-level windows from the topmost down.
std::vector<HWND> TopWindowsInZOrder()
{
    std::vector<HWND> all, shown;
    ::EnumWindows(CollectTopWindow, reinterpret_cast<LPARAM>(&all));
    for (HWND w : all)
        if (::IsWindowVisible(w) && !::IsIconic(w))
            shown.push_back(w);
    return shown;
}

// The rectangles of the screen a window covers: its rectangle, cut by its
// window region when it has one.
std::vector<TRect> ShapeOf(HWND Wnd)
{
    RECT w{};
    ::GetWindowRect(Wnd, &w);
    std::vector<TRect> out;
    GdiObject<HRGN> shape(::CreateRectRgn(0, 0, 0, 0));
    if (!shape || ::GetWindowRgn(Wnd, shape.Get()) == ERROR) {
        out.push_back(w);
        return out;
    }
    ::OffsetRgn(shape.Get(), w.left, w.top);
    const DWORD size = ::GetRegionData(shape.Get(), 0, nullptr);
    std::vector<char> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (size == 0 || ::GetRegionData(shape.Get(), size, data) != size)
        return out;
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        const TRect r = Intersection(rects[i], w);
        if (!r.IsEmpty())
            out.push_back(r);
    }
    return out;
}

// The screen within R.Area compared with this thread's windows where each
// is seen: the windows from the topmost down claim the pixels of their
// shape that no window above claimed.
void Compare(TScreenReading& R)
{
    const TRect& area = R.Area;
    const int width = area.Width();
    const std::vector<HWND> windows = TopWindowsInZOrder();
    std::vector<int> owner(R.Pixels.size(), -1);
    for (std::size_t i = 0; i < windows.size(); ++i)
        for (const TRect& s : ShapeOf(windows[i])) {
            const TRect r = Intersection(s, area);
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    int& o = owner[std::size_t(y - area.top) * std::size_t(width) + std::size_t(x - area.left)];
                    if (o < 0)
                        o = int(i);
                }
        }
    const DWORD thread = ::GetCurrentThreadId();
    int compared = 0, differ = 0;
    std::string first;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (::GetWindowThreadProcessId(windows[i], nullptr) != thread)
            continue;
        RECT w{};
        ::GetWindowRect(windows[i], &w);
        const TRect part = Intersection(w, area);
        if (part.IsEmpty())
            continue;
        std::vector<uint32_t> own;
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x) {
                const std::size_t at = std::size_t(y - area.top) * std::size_t(width) + std::size_t(x - area.left);
                if (owner[at] != int(i))
                    continue;
                // Read only once the window is seen somewhere in the area.
                if (own.empty())
                    own = ReadWindow(windows[i], part);
                if (own.empty()) {
                    R.Difference = "the window's own picture cannot be read";
                    return;
                }
                ++compared;
                const uint32_t held =
                    own[std::size_t(y - part.top) * std::size_t(part.Width()) + std::size_t(x - part.left)];
                if (held != R.Pixels[at] && differ++ == 0) {
                    wchar_t cls[64] = {};
                    ::GetClassNameW(windows[i], cls, 64);
                    const std::string name = UnicodeToAnsi(cls);
                    first = "the first at (" + std::to_string(x) + ", " + std::to_string(y) + "): the screen " +
                            Hex(R.Pixels[at]) + ", the window (" + name + ") " + Hex(held);
                }
            }
    }
    R.Compared = compared;
    if (compared == 0)
        R.Difference = "none of this thread's windows is seen in the area";
    else if (differ > 0)
        R.Difference = std::to_string(differ) + " of " + std::to_string(compared) +
                       " pixels of this thread's windows differ on the screen; " + first;
    else
        R.Difference.clear();
    R.Settled = compared > 0 && differ == 0;
}

// A look for a message that never comes: no message is handled, and Wine
// hands the windows' drawing to the screen as at any idle moment.
void HandDrawingOn()
{
    MSG none;
    ::PeekMessageW(&none, nullptr, WM_APP + 0x3FFE, WM_APP + 0x3FFE, PM_NOREMOVE);
}

// Whether a window's own picture and the screen read apart, as the
// comparison needs (otherwise it could compare the screen with itself): a
// window drawn into while the thread stays busy shows the new drawing in
// its own device context and still the old one on the screen.  Tried a
// few times: a drawing that itself takes over 50 ms reaches the screen.
bool WindowsReadApart(std::string& Why)
{
    const COLORREF before = RGB(0x21, 0xC3, 0x5A), after = RGB(0xC3, 0x21, 0x9E);
    const TRect screen = ScreenArea();
    const TRect at(screen.right - 8, screen.bottom - 8, screen.right, screen.bottom);
    const TRect dot(at.left + 4, at.top + 4, at.left + 5, at.top + 5);
    for (int attempt = 0; attempt < 5; ++attempt) {
        TColourWindow probe(at, before);
        bool shown = false;
        const DWORD start = ::GetTickCount();
        while (!shown && ::GetTickCount() - start < 10000) {
            probe.Fill(before);
            HandDrawingOn();
            const std::vector<uint32_t> s = ScreenPixels(dot);
            shown = !s.empty() && s[0] == textink::RgbOfColorRef(before);
            if (!shown)
                ::Sleep(10);
        }
        if (!shown) {
            Why = "a window of one colour did not reach the screen in 10 s";
            continue;
        }
        probe.Fill(after);
        // The screen first: reading the window may pass its drawing on.
        const std::vector<uint32_t> s = ScreenPixels(dot);
        const std::vector<uint32_t> own = ReadWindow(probe.Handle(), dot);
        if (s.empty() || own.empty()) {
            Why = "the screen or a window cannot be read";
            continue;
        }
        const uint32_t was = textink::RgbOfColorRef(before), now = textink::RgbOfColorRef(after);
        if (own[0] == now && s[0] == was)
            return true;
        Why = "a window's new drawing read " + Hex(own[0]) + " from the window and " + Hex(s[0]) +
              " from the screen before the thread went idle (" + Hex(now) + " drawn over " + Hex(was) + ")";
    }
    return false;
}

// What the probe found, once a process.
struct TReadApart {
    bool Proved = false;
    bool Apart = false;
    std::string Why;
};

TReadApart& ReadApart()
{
    static TReadApart state;
    return state;
}

// Proves it on the first call; the reason when it cannot be proved.
const std::string* ReadApartFailure()
{
    TReadApart& s = ReadApart();
    if (!s.Proved) {
        s.Apart = WindowsReadApart(s.Why);
        s.Proved = true;
    }
    return s.Apart ? nullptr : &s.Why;
}

TScreenReading Reading(const TRect& Area)
{
    TScreenReading r;
    r.Area = Intersection(Area, ScreenArea());
    return r;
}

// Takes one reading into R: the screen first, then the windows.
void ReadInto(TScreenReading& R)
{
    ++R.Readings;
    R.Pixels = ScreenPixels(R.Area);
    R.Settled = false;
    if (R.Pixels.size() != std::size_t(R.Area.Width()) * std::size_t(R.Area.Height())) {
        R.Difference = "the screen cannot be read";
        return;
    }
    Compare(R);
}

LRESULT CALLBACK ColourWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    switch (Msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        WindowPaint paint(Wnd);
        GdiObject<HBRUSH> brush(::CreateSolidBrush(COLORREF(::GetWindowLongPtrW(Wnd, GWLP_USERDATA))));
        if (paint.DC)
            ::FillRect(paint.DC, &paint.PaintStruct().rcPaint, brush.Get());
        return 0;
    }
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return ::DefWindowProcW(Wnd, Msg, WParam, LParam);
    }
}

// The colour windows' class, registered while the process runs.
class TColourWindowClass {
public:
    TColourWindowClass()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ColourWindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = Name;
        FAtom = ::RegisterClassW(&wc);
    }
    ~TColourWindowClass()
    {
        if (FAtom)
            ::UnregisterClassW(Name, ::GetModuleHandleW(nullptr));
    }
    TColourWindowClass(const TColourWindowClass&) = delete;
    TColourWindowClass& operator=(const TColourWindowClass&) = delete;
    static constexpr const wchar_t* Name = L"KvColourWindow";

private:
    ATOM FAtom = 0;
};

} // namespace

TRect ScreenArea()
{
    return TRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

TScreenReading ReadScreen(const TRect& Area)
{
    TScreenReading r = Reading(Area);
    if (!r.Area.IsEmpty())
        r.Pixels = ScreenPixels(r.Area);
    return r;
}

void PrepareScreenReading()
{
    ReadApartFailure();
}

uint32_t TScreenReading::At(int X, int Y) const
{
    if (!Holds(X, Y) || Pixels.empty())
        return 0;
    return Pixels[std::size_t(Y - Area.top) * std::size_t(Area.Width()) + std::size_t(X - Area.left)];
}

testing::AssertionResult TScreenReading::Shown() const
{
    if (Settled)
        return testing::AssertionSuccess() << "the screen showed the windows' drawing at reading " << Readings
                                           << " (" << Compared << " pixels compared)";
    return testing::AssertionFailure() << "the screen did not come to show what the windows drew, after "
                                       << Readings << " readings: " << Difference;
}

bool TScreenReading::SavePng(const std::string& Path) const
{
    if (Area.IsEmpty() || Pixels.empty())
        return false;
    TBitmap bmp(Area.Width(), Area.Height(), pf24bit);
    const TBitmapRows rows = bmp.Rows();
    for (int y = 0; y < rows.Height; ++y)
        for (int x = 0; x < rows.Width; ++x) {
            const uint32_t v = Pixels[std::size_t(y) * std::size_t(rows.Width) + std::size_t(x)];
            uint8_t* p = rows.Pixel(x, y);
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
            p[2] = uint8_t(v >> 16);
        }
    return pngfile::Write(&bmp, Path);
}

TScreenReading ReadScreenWhenShown(const TRect& Area, DWORD TimeoutMs)
{
    TScreenReading r = Reading(Area);
    if (r.Area.IsEmpty()) {
        r.Difference = "the area is off the screen";
        return r;
    }
    if (const std::string* why = ReadApartFailure()) {
        r.Difference = *why;
        return r;
    }
    // Each reading waits until the thread finds nothing to do, when Wine
    // has handed every window's drawing on.
    bool idle = false;
    PumpMessagesUntil(
        [&] {
            if (!NothingWaiting())
                return false;
            idle = true;
            ReadInto(r);
            return r.Settled;
        },
        TimeoutMs);
    if (!idle)
        r.Difference = "the thread never went idle";
    return r;
}

TScreenReading ReadScreenOnce(const TRect& Area)
{
    TScreenReading r = Reading(Area);
    // The probe makes a window and waits: never inside the loop this runs in.
    if (!ReadApart().Proved) {
        r.Difference = "read once before PrepareScreenReading";
        ADD_FAILURE() << "ReadScreenOnce " << r.Difference;
        return r;
    }
    if (const std::string* why = ReadApartFailure()) {
        r.Difference = *why;
        return r;
    }
    HandDrawingOn();
    ReadInto(r);
    return r;
}

TColourWindow::TColourWindow(const TRect& Area, COLORREF Colour)
{
    static TColourWindowClass windowClass;
    FWnd = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, TColourWindowClass::Name, L"",
                             WS_POPUP, Area.left, Area.top, Area.Width(), Area.Height(), nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
    if (!FWnd)
        return;
    ::SetWindowLongPtrW(FWnd, GWLP_USERDATA, LONG_PTR(Colour));
    ::SetWindowPos(FWnd, HWND_TOPMOST, Area.left, Area.top, Area.Width(), Area.Height(),
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Fill(Colour);
}

TColourWindow::~TColourWindow()
{
    if (FWnd)
        ::DestroyWindow(FWnd);
}

void TColourWindow::Fill(COLORREF Colour)
{
    if (!FWnd)
        return;
    ::SetWindowLongPtrW(FWnd, GWLP_USERDATA, LONG_PTR(Colour));
    RECT r{};
    ::GetClientRect(FWnd, &r);
    {
        WindowDC dc(FWnd);
        if (!dc)
            return;
        GdiObject<HBRUSH> brush(::CreateSolidBrush(Colour));
        ::FillRect(dc, &r, brush.Get());
    }
    ::GdiFlush();
}
