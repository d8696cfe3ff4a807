// An MDI main form with two children: its MDI client wrapped while the
// form is skinned, the wall painted from the form's window image, the
// children's system menus taken away when they are tiled, the maximised
// child's buttons in the main form's menu line, the MDI support made once
// and freed without leaving anything behind, and the client's skinned bars
// over the form's picture at the client's place, also after a skin change.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "skin/base/sMessages.h"
#include "skin/controls/sPanel.h"
#include "skin/forms/sMDIForm.h"
#include "skin/forms/sSkinMenus.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_MDI.h"
#include "skin/controls/sSplitter.h"
#include "support/FakeInput.h"
#include "support/FrameFixture.h"
#include "SkinCopy.h"

using namespace frametest;

class MDIWall : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        BeforeForms();
        ASSERT_EQ(Application->MainForm(), nullptr);
        Application->CreateForm(Main);
        Main->SetFormStyle(fsMDIForm);
        Main->SetBounds(0, 0, 600, 450);
        AddMenu(Main, {L"File", L"Window"});
        Main->Show();
        for (TForm*& child : Children) {
            child = TForm::CreateNew(Main);
            child->SetFormStyle(fsMDIChild);
            child->SetBounds(10, 10, 200, 150);
            child->Show();
        }
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        MDISkinProvider = nullptr;
        TObject* o = Main;
        FreeAndNil(o);
        FrameTest::TearDown();
    }
    // The skin the forms are made under is set here (the built-in one by default).
    virtual void BeforeForms() {}
    TsMDIForm* Support() { return dynamic_cast<TsMDIForm*>(ProviderOf(Main)->MDIForm.get()); }
    TkvMDIWnd* ClientWrapper() { return dynamic_cast<TkvMDIWnd*>(Kv_GetScrollWndFromHwnd(Main->ClientHandle())); }

    TForm* Main = nullptr;
    TForm* Children[2] = {};
};

TEST_F(MDIWall, ClientWrappedAndPaintedFromTheFormsImage)
{
    ASSERT_NE(Support(), nullptr) << "the skinned MDI form has its MDI support";
    EXPECT_EQ(MDISkinProvider, ProviderOf(Main));
    TkvMDIWnd* w = ClientWrapper();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w, Support()->ListSW.get());
    EXPECT_EQ(w->MDISkinData, ProviderOf(Main)->SkinData());
    ASSERT_TRUE(w->WallEnabled());
    ASSERT_FALSE(w->MaximisedChild());

    RECT cr;
    ::GetClientRect(Main->ClientHandle(), &cr);
    TOwned<TBitmap> wall(New<TBitmap>(int(cr.right), int(cr.bottom), pf24bit));
    FillDC(wall->Canvas()->Handle(), TRect(0, 0, cr.right, cr.bottom), TColor(0x00FF00));
    EXPECT_EQ(::SendMessageW(Main->ClientHandle(), WM_ERASEBKGND, WPARAM(wall->Canvas()->Handle()), 0), 1);
    TsSkinProvider* sp = ProviderOf(Main);
    TBitmap* img = sp->SkinData()->CacheBmp();
    ASSERT_NE(img, nullptr);
    const TRect r = w->MDIClientRect();
    const int edge = (::GetWindowLongW(Main->ClientHandle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) ? 2 : 0;
    for (const TPoint& p : {TPoint(5, 5), TPoint(cr.right / 2, cr.bottom / 2), TPoint(cr.right - 3, cr.bottom - 3)})
        EXPECT_EQ(PixelAt(wall.get(), p.x, p.y), PixelAt(img, r.left + edge + p.x, r.top + edge + p.y))
            << p.x << "," << p.y;
    EXPECT_NE(PixelAt(wall.get(), 5, 5), (TRgb{0, 255, 0})) << "the wall was painted";
}

TEST_F(MDIWall, TilingTakesTheSystemMenuFromTheActiveChild)
{
    TForm* active = Main->ActiveMDIChild();
    ASSERT_NE(active, nullptr);
    const LONG s = ::GetWindowLongW(active->Handle(), GWL_STYLE);
    ::SetWindowLongW(active->Handle(), GWL_STYLE, s | WS_SYSMENU);
    Main->Tile();
    EXPECT_FALSE(::GetWindowLongW(active->Handle(), GWL_STYLE) & WS_SYSMENU);
}

TEST_F(MDIWall, MaximisedChildsButtonsInTheMenuLineAndNoWall)
{
    Children[1]->SetWindowState(wsMaximized);
    Application->ProcessMessages();
    TsSkinProvider* sp = ProviderOf(Main);
    ASSERT_TRUE(ClientWrapper()->MaximisedChild());
    ASSERT_TRUE(sp->MDIButtonsNeeded());
    Image(sp);
    EXPECT_FALSE(sp->MDIClose.Rect.IsEmpty());
    EXPECT_EQ(sp->Metrics().HitTest(CentreOf(sp->MDIClose.Rect)), HTMDICLOSE);
    // The maximised child covers the wall: nothing is painted into the context.
    TOwned<TBitmap> wall(New<TBitmap>(20, 20, pf24bit));
    FillDC(wall->Canvas()->Handle(), TRect(0, 0, 20, 20), TColor(0x00FF00));
    ::SendMessageW(Main->ClientHandle(), WM_ERASEBKGND, WPARAM(wall->Canvas()->Handle()), 0);
    EXPECT_EQ(PixelAt(wall.get(), 5, 5), (TRgb{0, 255, 0}));
}

// With a maximised child the client's erase asks the form to draw what lies
// behind each visible splitter of the form (the library's splitter, a part
// of its parent's picture by its trait), and behind no other skinned control.
TEST_F(MDIWall, MaximisedChildsEraseRedrawsTheFormBehindItsSplitters)
{
    auto* splitter = new TsSplitter(Main);
    splitter->SetParent(Main);
    splitter->SetBounds(0, 0, 6, 120);
    auto* panel = new TsPanel(Main);
    panel->SetParent(Main);
    panel->SetBounds(10, 0, 40, 40);
    Children[1]->SetWindowState(wsMaximized);
    Application->ProcessMessages();
    ASSERT_TRUE(ClientWrapper()->MaximisedChild());

    struct TSpy {
        TWndMethod Old;
        std::vector<TRect> Asked;
        void Proc(TMessage& M)
        {
            if (M.Msg == SM_KORVEXCMD && M.WParamHi == SMC_GET_BG_INFO)
                if (auto* bg = reinterpret_cast<TkvBGInfo*>(M.LParam); bg && bg->PleaseDraw)
                    Asked.push_back(bg->R);
            Old(M);
        }
    } spy;
    spy.Old = Main->WindowProc;
    Main->WindowProc = Bind(&spy, &TSpy::Proc);
    TOwned<TBitmap> wall(New<TBitmap>(20, 20, pf24bit));
    ::SendMessageW(Main->ClientHandle(), WM_ERASEBKGND, WPARAM(wall->Canvas()->Handle()), 0);
    Main->WindowProc = spy.Old;
    EXPECT_EQ(spy.Asked, std::vector<TRect>{splitter->BoundsRect()});
}

TEST_F(MDIWall, SupportMadeOnceAndFreedWithoutLeaks)
{
    TsSkinProvider* sp = ProviderOf(Main);
    TObject* first = sp->MDIForm.get();
    ASSERT_NE(first, nullptr);
    sp->HookMDI(true);
    EXPECT_EQ(sp->MDIForm.get(), first) << "a second hook keeps the first support";
    const TResourceCount before = CountResources();
    for (int i = 0; i < 20; ++i) {
        sp->HookMDI(false);
        EXPECT_EQ(sp->MDIForm.get(), nullptr);
        EXPECT_EQ(MDISkinProvider, sp) << "unhooking leaves MDISkinProvider";
        EXPECT_EQ(Kv_GetScrollWndFromHwnd(Main->ClientHandle()), nullptr);
        sp->HookMDI(true);
        ASSERT_NE(ClientWrapper(), nullptr);
    }
    Application->ProcessMessages();
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
    // The skin's removal takes the support and the client's wrapper away.
    Manager->SetActive(false);
    EXPECT_EQ(sp->MDIForm.get(), nullptr);
    EXPECT_EQ(Kv_GetScrollWndFromHwnd(Main->ClientHandle()), nullptr);
}

TEST_F(MDIWall, NewMDIMenuMarksTheMenuLineForRebuilding)
{
    TsSkinProvider* sp = ProviderOf(Main);
    Image(sp);
    sp->MenuChanged = false;
    sp->FLinesCount = 1;
    ASSERT_FALSE(sp->SkinData()->BGChanged);
    const HMENU menu = ::GetMenu(Main->Handle());
    ::SendMessageW(Main->ClientHandle(), WM_MDISETMENU, WPARAM(menu), 0);
    EXPECT_TRUE(sp->SkinData()->BGChanged);
    EXPECT_TRUE(sp->MenuChanged);
    EXPECT_EQ(sp->FLinesCount, -1);
    EXPECT_EQ(::GetMenu(Main->Handle()), menu) << "the message still reaches the client";
}

namespace {

// WM_ERASEBKGND and WM_NCPAINT that reach one window.
HWND Watched = nullptr;
int Paints = 0;
LRESULT CALLBACK CountPaints(int Code, WPARAM WParam, LPARAM LParam)
{
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(LParam);
    if (Code == HC_ACTION && m->hwnd == Watched && (m->message == WM_ERASEBKGND || m->message == WM_NCPAINT))
        ++Paints;
    return ::CallNextHookEx(nullptr, Code, WParam, LParam);
}

} // namespace

TEST_F(MDIWall, ScrollingFreezesTheClientUntilItEnds)
{
    const HWND client = Main->ClientHandle();
    ASSERT_NE(ClientWrapper(), nullptr);
    Application->ProcessMessages();
    Watched = client;
    const HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &CountPaints, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    struct TStep {
        const char* Name;
        int Cmd;
        WORD Code;
        bool Visible;  // WS_VISIBLE: cleared while redrawing is off
        bool Repaint;  // the client was redrawn at once
    };
    const TStep steps[] = {{"begin", SMC_SCROLL_BEGIN, SB_LINEDOWN, false, false},
                           {"thumb drag ends", SMC_SCROLL_END, SB_THUMBTRACK, true, false},
                           {"begin again", SMC_SCROLL_BEGIN, SB_LINEDOWN, false, false},
                           {"line scroll ends", SMC_SCROLL_END, SB_LINEDOWN, true, true}};
    for (const TStep& s : steps) {
        Paints = 0;
        ::SendMessageW(client, SM_KORVEXCMD, MakeKorvexWParam(s.Cmd), MAKELPARAM(s.Code, 0));
        EXPECT_EQ((::GetWindowLongW(client, GWL_STYLE) & WS_VISIBLE) != 0, s.Visible) << s.Name;
        EXPECT_EQ(Paints > 0, s.Repaint) << s.Name;
    }
    ::UnhookWindowsHookEx(hook);
    Watched = nullptr;
}

TEST_F(MDIWall, HeldScrollKeepsTheMouseAndPaintsWhileAnimatingAreTakenAsDone)
{
    const HWND client = Main->ClientHandle();
    ASSERT_NE(ClientWrapper(), nullptr);
    // An arrow held down: the end of each request leaves the mouse to the
    // press, which ends on the release.
    ::SetCapture(client);
    kvScrollState.MouseWnd = client;
    kvScrollState.ActivePortion = SBP_LINE_AFTER;
    ::SendMessageW(client, SM_KORVEXCMD, MakeKorvexWParam(SMC_SCROLL_BEGIN), MAKELPARAM(SB_LINEDOWN, 0));
    ::SendMessageW(client, SM_KORVEXCMD, MakeKorvexWParam(SMC_SCROLL_END), MAKELPARAM(SB_LINEDOWN, 0));
    EXPECT_EQ(::GetCapture(), client) << "the press goes on";
    kvScrollState.ActivePortion = -1;  // released
    ::SendMessageW(client, SM_KORVEXCMD, MakeKorvexWParam(SMC_SCROLL_BEGIN), MAKELPARAM(SB_ENDSCROLL, 0));
    ::SendMessageW(client, SM_KORVEXCMD, MakeKorvexWParam(SMC_SCROLL_END), MAKELPARAM(SB_ENDSCROLL, 0));
    EXPECT_NE(::GetCapture(), client);
    kvScrollState.MouseWnd = nullptr;

    TsSkinProvider* sp = ProviderOf(Main);
    sp->fAnimating = true;
    ::InvalidateRect(client, nullptr, TRUE);
    ::UpdateWindow(client);
    EXPECT_FALSE(::GetUpdateRect(client, nullptr, FALSE)) << "a paint swallowed comes back for ever";
    sp->fAnimating = false;
}

// ---------------------------------------------------------------------------
// The client's bars under a folder skin: the form in a top-to-bottom
// gradient, so that what stands behind a bar differs by place, and the
// bars' tracks see-through.  Its sections are numbered otherwise than the
// built-in skin's: some before "CHECKBOX" (the client wrapper's section)
// are left out, and every one after it, so that the built-in skin's index
// of "CHECKBOX" lies beyond the new skin's sections.

namespace {

constexpr TColor GradientTop = 0x0000C0, GradientBottom = 0xC08000;

void GradientSkin(std::string& T)
{
    for (const char* s : {"DIALOG", "SPEEDBUTTON_SMALL", "SPEEDBUTTON", "ICOLINE", "TOOLBAR", "DIVIDERV"})
        DropSection(T, s);
    T.erase(SectionSpan(T, "CHECKBOX").second);
    const std::string grad = std::to_string(GradientTop) + ";" + std::to_string(GradientBottom) + ";100;0;0";
    AddKey(T, "FORM", "GRADIENTPERCENT", "100");
    AddKey(T, "FORM", "HOTGRADIENTPERCENT", "100");
    AddKey(T, "FORM", "GRADIENTDATA", grad);
    AddKey(T, "FORM", "HOTGRADIENTDATA", grad);
    AddKey(T, "SCROLLBAR1H", "TRANSPARENCY", "100");
    AddKey(T, "SCROLLBAR1H", "HOTTRANSPARENCY", "100");
}

// The command sub-commands that reach one window.
HWND SpiedWnd = nullptr;
std::vector<int> SpiedCommands;
LRESULT CALLBACK SpyCommands(int Code, WPARAM WParam, LPARAM LParam)
{
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(LParam);
    if (Code == HC_ACTION && m->hwnd == SpiedWnd && m->message == SM_KORVEXCMD)
        SpiedCommands.push_back(int(HIWORD(m->wParam)));
    return ::CallNextHookEx(nullptr, Code, WParam, LParam);
}

class TCommandSpy {
public:
    explicit TCommandSpy(HWND Wnd)
    {
        SpiedWnd = Wnd;
        SpiedCommands.clear();
        FHook = ::SetWindowsHookExW(WH_CALLWNDPROC, &SpyCommands, nullptr, ::GetCurrentThreadId());
    }
    ~TCommandSpy()
    {
        ::UnhookWindowsHookEx(FHook);
        SpiedWnd = nullptr;
    }
    TCommandSpy(const TCommandSpy&) = delete;
    TCommandSpy& operator=(const TCommandSpy&) = delete;
    bool Hooked() const { return FHook != nullptr; }
    static long Count(int Cmd) { return std::count(SpiedCommands.begin(), SpiedCommands.end(), Cmd); }

private:
    HHOOK FHook = nullptr;
};

// The window's whole image as it shows now.
TOwned<TBitmap> OnScreen(HWND Wnd)
{
    const TRect r = WindowRectOf(Wnd);
    TOwned<TBitmap> bmp(New<TBitmap>(r.Width(), r.Height(), pf24bit));
    const HDC dc = ::GetWindowDC(Wnd);
    ::BitBlt(bmp->Canvas()->Handle(), 0, 0, r.Width(), r.Height(), dc, 0, 0, SRCCOPY);
    ::ReleaseDC(Wnd, dc);
    return bmp;
}

} // namespace

class MDIBars : public MDIWall {
protected:
    void SetUp() override
    {
        MDIWall::SetUp();
        // A child far below the client's bottom: the client scrolls, with a
        // short thumb at the top of its vertical bar.  (Wine's MDI client
        // drops its scroll styles while its children fit and shows no bar
        // again by itself: they are given back first.)
        ::ShowScrollBar(Main->ClientHandle(), SB_VERT, TRUE);
        Children[1]->SetBounds(10, 1500, 220, 160);
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        MDIWall::TearDown();
        Skin.reset();
    }
    void UseGradientSkin()
    {
        Skin = std::make_unique<TSkinCopy>(GradientSkin, L"MDI gradient");
        Manager->SetSkinDirectory(Skin->Dir);
        Manager->SetSkinName(Skin->Name);
        ASSERT_EQ(Manager->SkinName(), Skin->Name);
    }
    // Points of the vertical bar's track below its thumb, as the client
    // shows them, each equal to the form's window image where it lies in
    // the form: the bar is painted over what stands behind it there.
    void ExpectTrackOverTheFormsPicture()
    {
        const HWND client = Main->ClientHandle();
        ASSERT_TRUE(::GetWindowLongW(client, GWL_STYLE) & WS_VSCROLL) << "the client scrolls";
        TkvMDIWnd* w = ClientWrapper();
        ASSERT_NE(w, nullptr);
        TRect bar;
        KV_GetVScrollRect(w, client, bar);
        const TRect cw = WindowRectOf(client);
        ::OffsetRect(&bar, -cw.left, -cw.top);
        ASSERT_GT(bar.Height(), 100);
        const TOwned<TBitmap> shown(OnScreen(client));
        TBitmap* img = Image(ProviderOf(Main));
        const TPoint at = w->MDIClientRect().TopLeft();
        int differing = 0;
        for (int percent : {55, 65, 75, 85}) {
            const TPoint p(bar.left + bar.Width() / 2, bar.top + bar.Height() * percent / 100);
            EXPECT_EQ(PixelAt(shown.get(), p.x, p.y), PixelAt(img, at.x + p.x, at.y + p.y)) << percent << "%";
            differing += !(PixelAt(img, at.x + p.x, at.y + p.y) == PixelAt(img, at.x + p.x, at.y + bar.top));
        }
        EXPECT_GT(differing, 0) << "the form's picture differs along the bar";
    }

    std::unique_ptr<TSkinCopy> Skin;
};

// A skin change reaches the MDI client, which is no control of the form:
// its wrapper takes the new skin's section (numbered otherwise), still
// answers as skinned, and its bars show the new skin over the form's new
// picture at once.
TEST_F(MDIBars, SkinChangeReachesTheClient)
{
    const HWND client = Main->ClientHandle();
    const int before = Manager->GetSkinIndex(L"CHECKBOX");
    TCommandSpy spy(client);
    ASSERT_TRUE(spy.Hooked());
    UseGradientSkin();
    ASSERT_FALSE(Manager->IsValidSkinIndex(before)) << "the built-in skin's index is none of the new skin's";
    EXPECT_EQ(TCommandSpy::Count(SMC_SKIN_SET), 1);
    EXPECT_EQ(TCommandSpy::Count(SMC_SKIN_REFRESH), 1);
    EXPECT_EQ(::SendMessageW(client, SM_KORVEXCMD, MakeKorvexWParam(SMC_IS_SKINNED), 0), 1);
    ExpectTrackOverTheFormsPicture();

    // The bars are the skin's to the mouse too: the down arrow lights up
    // under it and is drawn normal again once it has gone.
    TFakeInput input;
    TRect bar;
    KV_GetVScrollRect(ClientWrapper(), client, bar);
    const TRect cw = WindowRectOf(client);
    const TRect arrow(bar.left - cw.left, bar.bottom - bar.Width() - cw.top, bar.right - cw.left, bar.bottom - cw.top);
    const auto arrowLook = [&] {
        const TOwned<TBitmap> shown(OnScreen(client));
        std::vector<TRgb> px;
        for (int y = arrow.top; y < arrow.bottom; ++y)
            for (int x = arrow.left; x < arrow.right; ++x)
                px.push_back(PixelAt(shown.get(), x, y));
        return px;
    };
    const std::vector<TRgb> normal = arrowLook();
    const auto changed = [&] {
        const std::vector<TRgb> now = arrowLook();
        int n = 0;
        for (std::size_t i = 0; i < now.size(); ++i)
            n += !(now[i] == normal[i]);
        return n;
    };
    input.Cursor = TPoint(bar.left + bar.Width() / 2, bar.bottom - 3);
    ::SendMessageW(client, WM_NCMOUSEMOVE, HTVSCROLL, MAKELPARAM(input.Cursor.x, input.Cursor.y));
    ::SendMessageW(client, WM_TIMER, SB_TIMER_HOVER, 0);
    EXPECT_GT(changed(), 0) << "hot";
    input.Cursor = TPoint(cw.left + 5, cw.top + 5);
    ::SendMessageW(client, WM_TIMER, SB_TIMER_HOVER, 0);
    EXPECT_EQ(changed(), 0);
}

// The form made under the gradient skin: its client's bars stand on the
// form's picture at the client's place in the form.
class MDIGradient : public MDIBars {
protected:
    void BeforeForms() override { UseGradientSkin(); }
};

TEST_F(MDIGradient, BarsStandOnTheFormsPictureAtTheClientsPlace)
{
    ::RedrawWindow(Main->ClientHandle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    ExpectTrackOverTheFormsPicture();
}

// The skin's removal leaves the MDI client, once its pending paint has run
// through the message loop, as a fresh paint shows it, and not with the
// skin's wall.  Only the wall is compared: the children paint themselves.
TEST_F(MDIWall, SkinRemovalRepaintsTheClient)
{
    const HWND client = Main->ClientHandle();
    DispatchPendingMessages();
    const TOwned<TBitmap> skinned(OnScreen(client));
    Manager->SetActive(false);
    ASSERT_EQ(ClientWrapper(), nullptr);
    DispatchPendingMessages();
    const TOwned<TBitmap> shown(OnScreen(client));
    ::RedrawWindow(client, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const TOwned<TBitmap> fresh(OnScreen(client));

    const TRect cw = WindowRectOf(client);
    std::vector<TRect> children;
    for (TForm* child : Children) {
        TRect r = WindowRectOf(child->Handle());
        ::OffsetRect(&r, -cw.left, -cw.top);
        children.push_back(r);
    }
    int wall = 0, differing = 0, wasSkin = 0;
    for (int y = 0; y < cw.Height(); y += 4)
        for (int x = 0; x < cw.Width(); x += 4) {
            const POINT p{x, y};
            if (std::any_of(children.begin(), children.end(), [&](const TRect& r) { return ::PtInRect(&r, p); }))
                continue;
            ++wall;
            differing += !(PixelAt(shown.get(), x, y) == PixelAt(fresh.get(), x, y));
            wasSkin += !(PixelAt(skinned.get(), x, y) == PixelAt(fresh.get(), x, y));
        }
    ASSERT_GT(wall, 1000);
    EXPECT_GT(wasSkin, wall / 2) << "the skin's wall differs from the system's";
    EXPECT_EQ(differing, 0) << "of " << wall << " points of the wall";
}
