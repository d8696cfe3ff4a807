// A recording window with both bars, wrapped by a scroll wrapper, with the
// cursor steered by the test: what the scroll-bar tests share.
#pragma once

#include <memory>

#include "support/WrapperFixture.h"
#include "skin/wrappers/kvSBUtils_Scroll.h"
#include "support/FakeInput.h"

namespace wraptest {

// Range sets SIF_ALL, so one SetScrollInfo call sets the range, page and position together. For
// example, Range(0, 99, 10, 45) gives 100 units, a 10-unit page and the thumb at 45; the bar can
// scroll because the page is smaller than the range.
inline SCROLLINFO Range(int Min, int Max, UINT Page, int Pos)
{
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    si.nMin = Min;
    si.nMax = Max;
    si.nPage = Page;
    si.nPos = Pos;
    return si;
}

// Thick is read once, when the program starts. It is the bar thickness for both bars: OnV uses it
// across the vertical bar and OnH uses it down the horizontal one.
inline const int Thick = ::GetSystemMetrics(SM_CXVSCROLL);

// A recording window with both bars on the hidden form, wrapped.
class ScrollTest : public WrapperTest {
protected:
    TFakeInput Input;
    std::unique_ptr<TTarget> T;
    TkvScrollWnd* W = nullptr;

    // Make gives each bar a scrollable range before the wrapper is created, so the wrapper starts
    // with the bars shown. T->Clear() after hooking drops the messages recorded during setup, so
    // Scrolls sees only what the test itself causes.
    void Make(DWORD ExStyle = 0, int Width = 160, int Height = 120, DWORD Style = WS_HSCROLL | WS_VSCROLL)
    {
        T = std::make_unique<TTarget>(Host(), WS_CHILD | WS_VISIBLE | Style, Width, Height);
        if (ExStyle)
            ::SetWindowLongW(T->Handle, GWL_EXSTYLE, LONG(ExStyle));
        // (setting a range shows a hidden bar)
        if (Style & WS_VSCROLL)
            SetRange(SB_VERT, Range(0, 99, 10, 0));
        if (Style & WS_HSCROLL)
            SetRange(SB_HORZ, Range(0, 99, 10, 0));
        W = CreateWnd<TkvScrollWnd>(T->Handle, nullptr, Manager, L"COMBOBOX", true);
        ASSERT_TRUE(W->Hooked());
        T->Clear();
    }
    void SetRange(int Bar, SCROLLINFO SI) { ::SetScrollInfo(T->Handle, Bar, &SI, FALSE); }
    // The wrapper is removed while T's window still exists, because it is hooked to that window;
    // resetting T first would leave it hooked to a destroyed handle.
    void TearDown() override
    {
        if (W)
            UninitializeKVScroll(T->Handle, true, false, W);
        T.reset();
        WrapperTest::TearDown();
    }
    TRect VBar()
    {
        TRect r;
        KV_GetVScrollRect(W, T->Handle, r);
        return r;
    }
    TRect HBar()
    {
        TRect r;
        KV_GetHScrollRect(W, T->Handle, r);
        return r;
    }
    // Client gives the client area relative to the window's top-left corner: it maps to the
    // screen, then subtracts the window rectangle's origin.
    TRect Client()
    {
        TRect c;
        ::GetClientRect(T->Handle, &c);
        ::MapWindowPoints(T->Handle, nullptr, reinterpret_cast<POINT*>(&c), 2);
        TRect w;
        ::GetWindowRect(T->Handle, &w);
        ::OffsetRect(&c, -w.left, -w.top);
        return c;
    }
    // P must be in screen coordinates, because WM_NCHITTEST takes them in its lParam.
    LRESULT HitTest(const TPoint& P) { return ::SendMessageW(T->Handle, WM_NCHITTEST, 0, MAKELPARAM(P.x, P.y)); }
    // The fake cursor is set before the message is sent, so anything that reads the cursor while
    // the press is handled finds P.
    void Press(UINT Hit, const TPoint& P)
    {
        Input.Cursor = P;
        ::SendMessageW(T->Handle, WM_NCLBUTTONDOWN, Hit, MAKELPARAM(P.x, P.y));
    }
    // The lParam is 0, so the new position reaches the handler only through Input.Cursor.
    void MoveTo(const TPoint& P)
    {
        Input.Cursor = P;
        ::SendMessageW(T->Handle, WM_MOUSEMOVE, MK_LBUTTON, 0);
    }
    void Tick(UINT_PTR Id) { ::SendMessageW(T->Handle, WM_TIMER, Id, 0); }
    void Release() { ::SendMessageW(T->Handle, WM_LBUTTONUP, 0, 0); }
    // A point on the vertical bar, At pixels from its top.
    TPoint OnV(int At) { return TPoint(VBar().left + Thick / 2, VBar().top + At); }
    TPoint OnH(int At) { return TPoint(HBar().left + At, HBar().top + Thick / 2); }
    std::vector<TReceived> Scrolls(UINT Msg) { return T->All(Msg); }
};

inline int Arrow()
{
    return kvScrollBtnLength;
}


} // namespace wraptest
