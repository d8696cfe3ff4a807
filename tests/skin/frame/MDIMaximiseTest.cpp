// An MDI program as its user sees it: a main form with a main menu and
// three tiled children.  However a child is maximised (its WindowState,
// WM_MDIMAXIMIZE, its caption button, the system command, a double click
// on its caption, or while the skin was off), the main form's title and
// menu line show what the caption button gives them, and after a restore
// what they showed before;
// under extended borders the title does so on the border window.  The MDI
// client's edge stays the skin's after the program is left and
// activated again.  Every picture is read from the windows once their
// messages have run, with nothing repainted for the reading.
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "classlib/rtl/SysUtils.h"
#include "skin/forms/sSkinMenus.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_MDI.h"
#include "support/FrameFixture.h"
#include "support/PumpMessages.h"

using namespace frametest;

namespace {

// The window's whole picture as it shows now, rows Top to Bottom (window
// coordinates).
TOwned<TBitmap> ShownRows(HWND Wnd, int Top, int Bottom)
{
    const TRect r = WindowRectOf(Wnd);
    TOwned<TBitmap> bmp(New<TBitmap>(r.Width(), Bottom - Top, pf24bit));
    const HDC dc = ::GetWindowDC(Wnd);
    ::BitBlt(bmp->Canvas()->Handle(), 0, 0, r.Width(), Bottom - Top, dc, 0, Top, SRCCOPY);
    ::ReleaseDC(Wnd, dc);
    return bmp;
}

// The pixels where A and B differ: how many, and the first; empty when none.
std::string Differences(TBitmap* A, TBitmap* B)
{
    if (A->Width() != B->Width() || A->Height() != B->Height())
        return "sizes differ";
    int n = 0;
    std::ostringstream first;
    for (int y = 0; y < A->Height(); ++y)
        for (int x = 0; x < A->Width(); ++x)
            if (!(PixelAt(A, x, y) == PixelAt(B, x, y)) && n++ == 0)
                first << PixelAt(A, x, y) << " against " << PixelAt(B, x, y) << " at (" << x << ", " << y << ")";
    return n ? std::to_string(n) + " of " + std::to_string(A->Width() * A->Height()) + " pixels, first " + first.str()
             : std::string();
}

// What each layered window was last given to show: the system keeps its
// picture out of reach of the window's device context.
TUpdateLayeredWindow RealUpdateLayered = nullptr;
std::map<HWND, std::unique_ptr<TBitmap>> LayeredPictures;
BOOL WINAPI RecordUpdateLayered(HWND Wnd, HDC Screen, POINT* Pos, SIZE* Size, HDC Src, POINT* SrcPos, COLORREF Key,
                                BLENDFUNCTION* Blend, DWORD Flags)
{
    if (Src && Size) {
        auto bmp = std::make_unique<TBitmap>(int(Size->cx), int(Size->cy), pf24bit);
        ::BitBlt(bmp->Canvas()->Handle(), 0, 0, Size->cx, Size->cy, Src, SrcPos ? SrcPos->x : 0,
                 SrcPos ? SrcPos->y : 0, SRCCOPY);
        LayeredPictures[Wnd] = std::move(bmp);
    }
    return RealUpdateLayered(Wnd, Screen, Pos, Size, Src, SrcPos, Key, Blend, Flags);
}

} // namespace

class MDIMaximise : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        BeforeForms();
        ASSERT_EQ(Application->MainForm(), nullptr);
        Application->CreateForm(Main);
        Main->SetFormStyle(fsMDIForm);
        Main->SetCaption(L"MDI main");
        Main->SetBounds(0, 0, 640, 480);
        AddMenu(Main, {L"File", L"Window", L"Help"});
        Main->Show();
        for (int i = 0; i < 3; ++i) {
            Children[i] = TForm::CreateNew(Main);
            Children[i]->SetFormStyle(fsMDIChild);
            Children[i]->SetCaption(L"Child " + IntToStr(i + 1));
            Children[i]->SetBounds(10 + 20 * i, 10 + 20 * i, 240, 160);
            Children[i]->Show();
        }
        Main->Tile();
        // The user picks the first child.
        ::SendMessageW(Main->ClientHandle(), WM_MDIACTIVATE, WPARAM(Children[0]->Handle()), 0);
        Settle();
        ASSERT_EQ(Main->ActiveMDIChild(), Children[0]);
    }
    void TearDown() override
    {
        TObject* o = Main;
        FreeAndNil(o);
        Application->ProcessMessages();
        FrameTest::TearDown();
    }
    // What the forms are made under is set here (the built-in skin by default).
    virtual void BeforeForms() {}
    // The messages run until none waits, as the application's loop runs them.
    static void Settle() { EXPECT_TRUE(PumpMessagesUntil(NothingWaiting)); }
    // The main form's title and menu line as they show: the rows of its
    // window above its MDI client.
    TOwned<TBitmap> TitleAndMenuLine()
    {
        const int clientTop = WindowRectOf(Main->ClientHandle()).top - WindowRectOf(Main->Handle()).top;
        return ShownRows(Main->Handle(), 0, clientTop);
    }
    // A press and release of the left button at a point of the form's
    // window image, as the mouse makes them; the hit code found there.
    static int ClickAt(TForm* Form, const TPoint& InImage)
    {
        const TPoint o = GetSkinProvider(Form)->Frame().ImageOrigin();
        const TRect w = WindowRectOf(Form->Handle());
        const LPARAM at = MAKELPARAM(w.left + InImage.x - o.x, w.top + InImage.y - o.y);
        const int code = int(::SendMessageW(Form->Handle(), WM_NCHITTEST, 0, at));
        ::SendMessageW(Form->Handle(), WM_NCLBUTTONDOWN, WPARAM(code), at);
        ::SendMessageW(Form->Handle(), WM_NCLBUTTONUP, WPARAM(code), at);
        return code;
    }
    // The child's maximise button clicked.
    static void ClickMaximise(TForm* Child)
    {
        EXPECT_EQ(ClickAt(Child, CentreOf(GetSkinProvider(Child)->ButtonMax.Rect)), HTMAXBUTTON);
    }
    // The restore button of the maximised child in the main form's menu line.
    void ClickMenuLineRestore()
    {
        EXPECT_EQ(ClickAt(Main, CentreOf(GetSkinProvider(Main)->MDIMax.Rect)), HTMDIMAX);
    }
    // A double click on the child's caption, left of its buttons.
    static void DoubleClickCaption(TForm* Child)
    {
        TsSkinProvider* csp = GetSkinProvider(Child);
        const TRect max = csp->ButtonMax.Rect;
        const TPoint o = csp->Frame().ImageOrigin();
        const TRect w = WindowRectOf(Child->Handle());
        const LPARAM at = MAKELPARAM(w.left + max.left - 30 - o.x, w.top + CentreOf(max).y - o.y);
        const int code = int(::SendMessageW(Child->Handle(), WM_NCHITTEST, 0, at));
        EXPECT_EQ(code, HTCAPTION);
        ::SendMessageW(Child->Handle(), WM_NCLBUTTONDBLCLK, WPARAM(code), at);
    }

    // Where the client's 2-pixel edge as it shows differs from the form's
    // window image where the client lies; empty when nowhere.
    std::string EdgeDifferences()
    {
        const HWND client = Main->ClientHandle();
        auto* wrapper = dynamic_cast<TkvMDIWnd*>(Kv_GetScrollWndFromHwnd(client));
        if (!wrapper)
            return "the client has no wrapper";
        const TRect cw = WindowRectOf(client);
        const TOwned<TBitmap> shown(ShownRows(client, 0, cw.Height()));
        TBitmap* img = GetSkinProvider(Main)->SkinData()->CacheBmp();
        const TRect r = wrapper->MDIClientRect();
        int n = 0, all = 0;
        std::ostringstream first;
        for (int y = 0; y < cw.Height(); ++y)
            for (int x = 0; x < cw.Width(); ++x) {
                if (x >= 2 && y >= 2 && x < cw.Width() - 2 && y < cw.Height() - 2)
                    continue;
                ++all;
                if (!(PixelAt(shown.get(), x, y) == PixelAt(img, r.left + x, r.top + y)) && n++ == 0)
                    first << PixelAt(shown.get(), x, y) << " at (" << x << ", " << y << ")";
            }
        return n ? std::to_string(n) + " of " + std::to_string(all) + ", first " + first.str() : std::string();
    }

    TForm* Main = nullptr;
    TForm* Children[3] = {};
};

// Each way of maximising the first child, and a way of restoring it: the
// main form's title and menu line as the caption button leaves them, then
// as before.
TEST_F(MDIMaximise, EveryPathShowsTheTitleAndMenuLineOfTheCaptionButton)
{
    TForm* child = Children[0];
    const TOwned<TBitmap> before = TitleAndMenuLine();
    ClickMaximise(child);
    Settle();
    ASSERT_TRUE(::IsZoomed(child->Handle()));
    const TOwned<TBitmap> maximised = TitleAndMenuLine();
    ASSERT_FALSE(Differences(maximised.get(), before.get()).empty()) << "the maximised child shows in the main form";
    ClickMenuLineRestore();
    Settle();
    ASSERT_FALSE(::IsZoomed(child->Handle()));
    EXPECT_EQ(Differences(TitleAndMenuLine().get(), before.get()), "") << "restored from the menu line";

    const HWND client = Main->ClientHandle();
    const struct {
        const char* Name;
        std::function<void()> Maximise, Restore;
    } paths[] = {
        {"WindowState", [&] { child->SetWindowState(wsMaximized); }, [&] { child->SetWindowState(wsNormal); }},
        {"WM_MDIMAXIMIZE", [&] { ::SendMessageW(client, WM_MDIMAXIMIZE, WPARAM(child->Handle()), 0); },
         [&] { ::SendMessageW(client, WM_MDIRESTORE, WPARAM(child->Handle()), 0); }},
        {"caption button", [&] { ClickMaximise(child); }, [&] { ClickMenuLineRestore(); }},
        {"system command", [&] { ::SendMessageW(child->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0); },
         [&] { ::SendMessageW(child->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0); }},
        {"double click", [&] { DoubleClickCaption(child); }, [&] { ClickMenuLineRestore(); }},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.Name);
        p.Maximise();
        Settle();
        ASSERT_TRUE(::IsZoomed(child->Handle()));
        ASSERT_EQ(Main->ActiveMDIChild(), child);
        EXPECT_EQ(Differences(TitleAndMenuLine().get(), maximised.get()), "") << "maximised";
        p.Restore();
        Settle();
        ASSERT_FALSE(::IsZoomed(child->Handle()));
        EXPECT_EQ(Differences(TitleAndMenuLine().get(), before.get()), "") << "restored";
    }
}

// A child maximised while the skin was off, then the skin set again: the
// main form's title and menu line show it as the caption button leaves
// them, and restored (by its WindowState, or by the menu line's restore
// button) as before.
TEST_F(MDIMaximise, AChildMaximisedWhileTheSkinWasOffIsShownAndRestoredAsTheCaptionButtonDoes)
{
    TForm* child = Children[0];
    const TOwned<TBitmap> before = TitleAndMenuLine();
    ClickMaximise(child);
    Settle();
    const TOwned<TBitmap> maximised = TitleAndMenuLine();
    ClickMenuLineRestore();
    Settle();
    ASSERT_FALSE(::IsZoomed(child->Handle()));

    const struct {
        const char* Name;
        std::function<void()> Restore;
    } restores[] = {
        {"WindowState", [&] { child->SetWindowState(wsNormal); }},
        {"the menu line's button", [&] { ClickMenuLineRestore(); }},
    };
    for (const auto& r : restores) {
        SCOPED_TRACE(r.Name);
        Manager->SetActive(false);
        Settle();
        child->SetWindowState(wsMaximized);
        Settle();
        Manager->SetActive(true);
        Settle();
        ASSERT_TRUE(::IsZoomed(child->Handle()));
        ASSERT_EQ(Main->ActiveMDIChild(), child);
        EXPECT_EQ(Differences(TitleAndMenuLine().get(), maximised.get()), "") << "maximised";
        r.Restore();
        Settle();
        ASSERT_FALSE(::IsZoomed(child->Handle()));
        EXPECT_EQ(Differences(TitleAndMenuLine().get(), before.get()), "") << "restored";
    }
}

// The user goes to another window and comes back: the client's edge is
// still the skin's, as the form's window image has it.
TEST_F(MDIMaximise, TheClientsEdgeStaysTheSkinsAcrossAnActivationRoundTrip)
{
    ASSERT_NE(dynamic_cast<TkvMDIWnd*>(Kv_GetScrollWndFromHwnd(Main->ClientHandle())), nullptr);
    ASSERT_TRUE(::GetWindowLongW(Main->ClientHandle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    ASSERT_EQ(EdgeDifferences(), "") << "the edge before";

    TOwned<TForm> other(NewForm(bsSizeable, L"Other"));
    Settle();
    ASSERT_EQ(::GetActiveWindow(), other->Handle());
    ::SetActiveWindow(Main->Handle());
    Settle();
    ASSERT_EQ(::GetActiveWindow(), Main->Handle());
    EXPECT_EQ(EdgeDifferences(), "") << "the edge after";
}

// The main form grows while a child is maximised (the user drags its
// corner, the program sets its bounds): the client's edge where it is new
// is the skin's too, as on a main form made at that size.
TEST_F(MDIMaximise, TheClientsEdgeIsTheSkinsWhereTheMainFormGrowsWhileAChildIsMaximised)
{
    Children[0]->SetWindowState(wsMaximized);
    Settle();
    ASSERT_TRUE(::IsZoomed(Children[0]->Handle()));
    for (const TRect& bounds : {TRect(0, 0, 760, 560), TRect(0, 0, 700, 620)}) {
        SCOPED_TRACE(testing::Message() << "grown to " << bounds.Width() << " x " << bounds.Height());
        Main->SetBounds(bounds.left, bounds.top, bounds.Width(), bounds.Height());
        Settle();
        EXPECT_EQ(EdgeDifferences(), "");
    }
}

// The same under extended borders: the main form's title shows on its
// border window, a layered window.
class MDIMaximiseExBorders : public MDIMaximise {
protected:
    void BeforeForms() override
    {
        RealUpdateLayered = kvUpdateLayeredWindow;
        ASSERT_NE(RealUpdateLayered, nullptr) << "layered windows";
        kvUpdateLayeredWindow = &RecordUpdateLayered;
        UseBuiltShadowImages();
        Manager->SetExtendedBorders(true);
    }
    void TearDown() override
    {
        MDIMaximise::TearDown();
        if (RealUpdateLayered)
            kvUpdateLayeredWindow = RealUpdateLayered;
        RealUpdateLayered = nullptr;
        LayeredPictures.clear();
    }
    // The border window's picture as it was last put up, down to the MDI
    // client.
    TOwned<TBitmap> BorderWindowTitle()
    {
        TkvBorderForm* bf = GetSkinProvider(Main)->BorderForm.get();
        const auto shown = bf ? LayeredPictures.find(bf->Handle()) : LayeredPictures.end();
        TOwned<TBitmap> b(New<TBitmap>(1, 1, pf24bit));
        EXPECT_TRUE(shown != LayeredPictures.end()) << "a picture put up on the border window";
        if (shown == LayeredPictures.end())
            return b;
        TBitmap* pic = shown->second.get();
        const int clientTop = WindowRectOf(Main->ClientHandle()).top - WindowRectOf(bf->Handle()).top;
        b->SetSize(pic->Width(), clientTop);
        ::BitBlt(b->Canvas()->Handle(), 0, 0, pic->Width(), clientTop, pic->Canvas()->Handle(), 0, 0, SRCCOPY);
        return b;
    }
};

TEST_F(MDIMaximiseExBorders, WindowStateShowsTheTitleOfTheCaptionButtonOnTheBorderWindow)
{
    TForm* child = Children[0];
    const TOwned<TBitmap> before = BorderWindowTitle();
    ClickMaximise(child);
    Settle();
    ASSERT_TRUE(::IsZoomed(child->Handle()));
    const TOwned<TBitmap> maximised = BorderWindowTitle();
    ASSERT_FALSE(Differences(maximised.get(), before.get()).empty()) << "the maximised child shows in the title";
    ClickMenuLineRestore();
    Settle();
    EXPECT_EQ(Differences(BorderWindowTitle().get(), before.get()), "") << "restored from the menu line";
    child->SetWindowState(wsMaximized);
    Settle();
    EXPECT_EQ(Differences(BorderWindowTitle().get(), maximised.get()), "") << "maximised";
    child->SetWindowState(wsNormal);
    Settle();
    EXPECT_EQ(Differences(BorderWindowTitle().get(), before.get()), "") << "restored";
}
