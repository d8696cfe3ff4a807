// One paint path: every windowed kind of the library answers WM_PAINT,
// WM_PRINT, WM_PRINTCLIENT and WM_ERASEBKGND through its frame's one paint
// hook, so a picture asked for (a print of the whole window, a print of the
// client area) shows exactly what the window paints itself (the erase, then
// the paint, into the same kind of bitmap).
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "skin/controls/sBitBtn.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sGroupBox.h"
#include "skin/controls/sListView.h"
#include "skin/controls/sMemo.h"
#include "skin/controls/sPageControl.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sRadioButton.h"
#include "skin/controls/sTreeView.h"
#include "skin/controls/sUpDown.h"
#include "skin/editors/sComboBox.h"
#include "skin/editors/sComboEdit.h"
#include "skin/editors/sEdit.h"
#include "skin/editors/sMaskEdit.h"
#include "skin/editors/sMonthCalendar.h"
#include "skin/editors/sSpinEdit.h"
#include "skin/controls/sScrollBox.h"
#include "skin/controls/sStatusBar.h"
#include "skin/controls/sTabControl.h"
#include "skin/controls/sToolBar.h"
#include "classlib/graphics/GdiHandles.h"
#include "support/ControlsFixture.h"

using namespace ctltest;

namespace {

struct Kind {
    const char* Name;
    std::function<TWinControl*(TForm*)> Make;
    int W, H;
};

template <class T> TWinControl* Make(TForm* Form)
{
    auto* c = New<T>(Form);
    c->SetParent(Form);
    return c;
}

TWinControl* MakePages(TForm* Form)
{
    auto* pc = New<TsPageControl>(Form);
    pc->SetParent(Form);
    for (const wchar_t* caption : {L"One", L"Two"}) {
        auto* s = New<TsTabSheet>(Form);
        s->SetCaption(caption);
        s->SetPageControl(pc);
    }
    pc->SetActivePage(pc->Pages(0));
    return pc;
}

template <class T> TWinControl* MakeCaptioned(TForm* Form)
{
    auto* c = New<T>(Form);
    c->SetParent(Form);
    c->SetCaption(L"Caption");
    return c;
}

const Kind kKinds[] = {
    {"button", MakeCaptioned<TsButton>, 90, 26},
    {"bit-button", MakeCaptioned<TsBitBtn>, 90, 26},
    {"check-box", MakeCaptioned<TsCheckBox>, 110, 20},
    {"radio-button", MakeCaptioned<TsRadioButton>, 110, 20},
    {"panel", MakeCaptioned<TsPanel>, 120, 60},
    {"group-box", MakeCaptioned<TsGroupBox>, 120, 70},
    {"page-control", MakePages, 160, 100},
    {"list-view", Make<TsListView>, 140, 80},
    {"tree-view", Make<TsTreeView>, 140, 80},
    {"memo", Make<TsMemo>, 140, 60},
    {"edit", Make<TsEdit>, 120, 22},
    {"mask-edit", Make<TsMaskEdit>, 120, 22},
    {"combo-edit", Make<TsComboEdit>, 120, 22},
    {"spin-edit", Make<TsSpinEdit>, 120, 22},
    {"combo-box", Make<TsComboBox>, 120, 22},
    {"month-calendar", Make<TsMonthCalendar>, 200, 160},
    {"status-bar", Make<TsStatusBar>, 200, 22},
    {"tool-bar", Make<TsToolBar>, 200, 30},
    {"tab-control", Make<TsTabControl>, 160, 80},
    {"scroll-box", Make<TsScrollBox>, 120, 80},
    {"up-down", Make<TsUpDown>, 17, 30},
};

class PaintHook : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->SetBounds(0, 0, 400, 300);
        Form->Show();
    }
    static void Settle() { DispatchPendingMessages(); }
    // A bitmap W x H filled with a colour no skin uses, so that what a
    // message leaves unpainted shows.
    static TOwned<TBitmap> Blank(int W, int H)
    {
        TOwned<TBitmap> b(New<TBitmap>(W, H, pf24bit));
        FillDC(b->Canvas()->Handle(), TRect(0, 0, W, H), TColor(0xFF00FF));
        return b;
    }
    // The client area at (0, 0) of a whole-window picture.
    static TOwned<TBitmap> ClientOf(TWinControl* C, TBitmap* Window)
    {
        RECT w, c;
        ::GetWindowRect(C->Handle(), &w);
        ::GetClientRect(C->Handle(), &c);
        POINT o{0, 0};
        ::ClientToScreen(C->Handle(), &o);
        TOwned<TBitmap> b = Blank(c.right, c.bottom);
        ::BitBlt(b->Canvas()->Handle(), 0, 0, c.right, c.bottom, Window->Canvas()->Handle(), o.x - w.left,
                 o.y - w.top, SRCCOPY);
        return b;
    }
    // The pixels that differ, outside Skip (child windows, which a client
    // print leaves out).
    static int Differences(TBitmap* A, TBitmap* B, HRGN Skip)
    {
        int n = 0;
        for (int y = 0; y < A->Height(); ++y)
            for (int x = 0; x < A->Width(); ++x)
                n += !::PtInRegion(Skip, x, y) && Px(A, x, y) != Px(B, x, y);
        return n;
    }
    // The visible child windows of Wnd, at Origin (Wnd's screen point that
    // is (0, 0) in the picture).
    static GdiObject<HRGN> Children(HWND Wnd, POINT Origin)
    {
        GdiObject<HRGN> all(::CreateRectRgn(0, 0, 0, 0));
        for (HWND c = ::GetWindow(Wnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(c))
                continue;
            RECT r;
            ::GetWindowRect(c, &r);
            GdiObject<HRGN> one(::CreateRectRgn(r.left - Origin.x, r.top - Origin.y, r.right - Origin.x,
                                                r.bottom - Origin.y));
            ::CombineRgn(all.Get(), all.Get(), one.Get(), RGN_OR);
        }
        return all;
    }
};

// The window's own painting (the system's erase, paint and non-client
// paint, read back from its window context), a print of the whole window
// and a print of the client area show the same pixels, and the picture is
// the control's (not left blank).
TEST_F(PaintHook, EveryKindPrintsWhatItPaints)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.Name);
        TWinControl* c = k.Make(Form.get());
        c->SetBounds(10, 10, k.W, k.H);
        c->HandleNeeded();
        Settle();
        const HWND h = c->Handle();
        ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
        RECT w, cr;
        ::GetWindowRect(h, &w);
        ::GetClientRect(h, &cr);
        const int ww = w.right - w.left, wh = w.bottom - w.top;

        TOwned<TBitmap> own = Blank(ww, wh);
        HDC wdc = ::GetWindowDC(h);
        ::BitBlt(own->Canvas()->Handle(), 0, 0, ww, wh, wdc, 0, 0, SRCCOPY);
        ::ReleaseDC(h, wdc);

        TOwned<TBitmap> window = Blank(ww, wh);
        ::SendMessageW(h, WM_PRINT, WPARAM(window->Canvas()->Handle()),
                       PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CHILDREN);

        TOwned<TBitmap> client = Blank(cr.right, cr.bottom);
        ::SendMessageW(h, WM_PRINTCLIENT, WPARAM(client->Canvas()->Handle()), PRF_CLIENT | PRF_ERASEBKGND);
        ::GdiFlush();

        POINT clientAt{0, 0};
        ::ClientToScreen(h, &clientAt);
        GdiObject<HRGN> inWindow = Children(h, POINT{w.left, w.top});
        GdiObject<HRGN> inClient = Children(h, clientAt);

        SaveArtifact(window.get(), std::string("painthook-") + k.Name + ".png");
        EXPECT_EQ(Differences(own.get(), window.get(), inWindow.Get()), 0);
        EXPECT_EQ(Differences(ClientOf(c, own.get()).get(), client.get(), inClient.Get()), 0);
        EXPECT_LT(CountColor(own.get(), TRect(0, 0, ww, wh), TColor(0xFF00FF)), ww * wh / 2);
        FreeAndNil(c);
    }
}

} // namespace
