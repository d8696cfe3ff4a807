// An MDI main form whose active child is maximised: the child's buttons
// in the main form's menu line, pressed as the child allows, and the menu
// line counted and painted whatever place the system gives the child's icon.
// An MDI program whose children have main menus: the active child's menu
// in the main form's menu line, with the maximised child's icon and buttons.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "skin/forms/sSkinMenus.h"
#include "support/FrameFixture.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/paint/sGraphUtils.h"
#include "support/PumpMessages.h"
#include "support/ResourceCount.h"

using namespace frametest;

class FrameMDI : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_EQ(Application->MainForm(), nullptr);
        Application->CreateForm(Main);
        Main->SetFormStyle(fsMDIForm);
        Main->SetBounds(0, 0, 600, 450);
        AddMenu(Main, {L"File", L"Edit"});
        Main->Show();
        Child = TForm::CreateNew(Main);
        Child->SetFormStyle(fsMDIChild);
        Child->SetBounds(10, 10, 200, 150);
        Child->Show();
        Child->SetWindowState(wsMaximized);
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        MDISkinProvider = nullptr;
        TObject* o = Main;
        FreeAndNil(o);
        FrameTest::TearDown();
    }
    TForm* Main = nullptr;
    TForm* Child = nullptr;
};

TEST_F(FrameMDI, ChildButtonsPressAsTheChildAllows)
{
    TsSkinProvider* sp = ProviderOf(Main);
    ASSERT_EQ(MaxChildProvider, ProviderOf(Child));
    ASSERT_TRUE(sp->MDIButtonsNeeded());
    Image(sp);
    ASSERT_FALSE(sp->MDIMax.Rect.IsEmpty());
    for (int code : {HTMDICLOSE, HTMDIMAX, HTMDIMIN})
        EXPECT_EQ(sp->Metrics().HitTest(CentreOf(sp->ButtonByCode(code)->Rect)), code);

    // The main form allows no maximising of its own; the child may be restored.
    Main->SetBorderIcons({biSystemMenu, biMinimize});
    sp->SetPressedHT(HTMDIMAX);
    EXPECT_EQ(sp->MDIMax.State, 2);
    sp->SetHotHT(0, true);
    // The child may not be restored; the main form may maximise.
    Main->SetBorderIcons({biSystemMenu, biMinimize, biMaximize});
    Child->SetBorderIcons({biSystemMenu, biMinimize});
    ASSERT_TRUE(::IsZoomed(Child->Handle()));
    ASSERT_EQ(MaxChildProvider, ProviderOf(Child));
    ASSERT_NE(MaxChildProvider->SystemMenu(), nullptr);
    ASSERT_FALSE(MaxChildProvider->SystemMenu()->EnabledRestore());
    sp->SetPressedHT(HTMDIMAX);
    EXPECT_NE(sp->MDIMax.State, 2);
}

// A child that may not be maximised shows its maximise button disabled,
// where the system's own caption boxes (placed by the system's metrics,
// not the skin's) put its minimise box.  No point of the drawn button
// answers a system box, and a press and release there leave the child as
// it is.
TEST_F(FrameMDI, NoSystemBoxAnswersUnderADisabledMaximiseButton)
{
    Child->SetWindowState(wsNormal);
    Child->SetBorderIcons({biSystemMenu, biMinimize});
    Application->ProcessMessages();
    TsSkinProvider* sp = ProviderOf(Child);
    Image(sp);
    ASSERT_TRUE(sp->SystemMenu()->VisibleMax());
    ASSERT_FALSE(sp->SystemMenu()->EnabledMax());
    const TRect max = sp->ButtonMax.Rect;
    ASSERT_FALSE(max.IsEmpty()) << "the disabled maximise button is drawn";
    int boxes = 0;
    for (int y = max.top; y < max.bottom; ++y)
        for (int x = max.left; x < max.right; ++x) {
            const int code = HitAt(Child, {x, y});
            if (code == HTMINBUTTON || code == HTMAXBUTTON || code == HTCLOSE || code == HTHELP) {
                if (++boxes == 1)
                    ADD_FAILURE() << "(" << x << "," << y << ") answers the system's box " << code;
            }
        }
    EXPECT_EQ(boxes, 0) << "points of the button answering a system box";

    // A press and release at the button's centre, as the mouse makes them.
    // The press on a caption starts the system's move loop: a posted
    // Escape ends it.
    RECT w;
    ::GetWindowRect(Child->Handle(), &w);
    const TPoint c = CentreOf(max);
    const LPARAM at = MAKELPARAM(w.left + c.x, w.top + c.y);
    const int code = int(::SendMessageW(Child->Handle(), WM_NCHITTEST, 0, at));
    ::PostMessageW(Child->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    ::SendMessageW(Child->Handle(), WM_NCLBUTTONDOWN, WPARAM(code), at);
    ::SendMessageW(Child->Handle(), WM_NCLBUTTONUP, WPARAM(code), at);
    Application->ProcessMessages();
    EXPECT_FALSE(::IsIconic(Child->Handle())) << "minimised by its maximise button";
    EXPECT_FALSE(::IsZoomed(Child->Handle())) << "maximised by a disabled button";
}

// A press that reaches a maximise button with its code (its hit test
// answered before the button was disabled) shows it pressed only while the
// child may be maximised or restored: a minimised child without a maximise
// button may be restored, but not by that button.  The picture of the
// button shows it.
TEST_F(FrameMDI, MaximiseButtonShownPressedOnlyWhileItCanAct)
{
    Manager->SetAllowGlowing(false);  // the press drawn into the image, not faded over it
    const struct {
        const char* Name;
        TBorderIcons Icons;
        TWindowState State;
        bool Pressed;
    } cases[] = {
        {"may be maximised", {biSystemMenu, biMinimize, biMaximize}, wsNormal, true},
        {"may not be maximised", {biSystemMenu, biMinimize}, wsNormal, false},
        {"minimised, may not be maximised", {biSystemMenu, biMinimize}, wsMinimized, false},
    };
    TsSkinProvider* sp = ProviderOf(Child);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Child->SetWindowState(wsNormal);
        Child->SetBorderIcons(c.Icons);
        Child->SetWindowState(c.State);
        Application->ProcessMessages();
        sp->FormActive = true;
        TBitmap* img = Image(sp);
        const TRect r = sp->ButtonMax.Rect;
        ASSERT_FALSE(r.IsEmpty()) << "the maximise button is drawn";
        std::vector<TRgb> before;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                before.push_back(PixelAt(img, x, y));
        RECT w;
        ::GetWindowRect(Child->Handle(), &w);
        const TPoint at = CentreOf(r);
        ::SendMessageW(Child->Handle(), WM_NCLBUTTONDOWN, HTMAXBUTTON, MAKELPARAM(w.left + at.x, w.top + at.y));
        int changed = 0;
        for (int y = r.top, i = 0; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x, ++i)
                changed += !(PixelAt(img, x, y) == before[std::size_t(i)]);
        EXPECT_EQ(changed > 0, c.Pressed) << changed << " pixels changed";
        sp->SetHotHT(0, true);
    }
}

// A maximised child's icon heads the menu bar; when the system has no place
// for it (here the bar's items are taken away), the count still ends and
// the menu line is still painted.
TEST_F(FrameMDI, MenuLinesCountedWhateverTheIconsPlace)
{
    TsSkinProvider* sp = ProviderOf(Main);
    MDISkinProvider = sp;
    const HMENU bar = Main->Menu()->Handle();
    for (TPassLimit pass(::GetMenuItemCount(bar), "emptying the menu bar"); ::GetMenuItemCount(bar) > 0 && pass.Next();)
        ::RemoveMenu(bar, 0, MF_BYPOSITION);
    RECT r{};
    ASSERT_FALSE(::GetMenuItemRect(Main->Handle(), bar, 0, &r)) << "the icon has no place";
    sp->FLinesCount = -1;
    EXPECT_EQ(sp->LinesCount(), 1);
    Image(sp);
    EXPECT_FALSE(sp->SkinData()->BGChanged) << "the image was painted";
}

// While the menu loop of the main form runs, the child's buttons are shown
// by a small form of the library's own over the menu line's right end; it
// goes with the loop, or with the main form when that goes inside the loop.
TEST_F(FrameMDI, IconFormCoversTheChildsButtonsDuringTheMenuLoop)
{
    ASSERT_EQ(CurrentMDIIconsForm(), nullptr);
    ::SendMessageW(Main->Handle(), WM_ENTERMENULOOP, 0, 0);
    TForm* icons = CurrentMDIIconsForm();
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->Tag(), -98);
    EXPECT_EQ(GetSkinProvider(icons), nullptr) << "the library's own form stays unskinned";
    EXPECT_TRUE(::IsWindowVisible(icons->Handle()));
    RECT r;
    ::GetWindowRect(icons->Handle(), &r);
    EXPECT_EQ(r.right - r.left, 60);
    EXPECT_EQ(r.bottom - r.top, ::GetSystemMetrics(SM_CYMENU) + 3);
    EXPECT_LE(r.right, Main->BoundsRect().right);
    EXPECT_GT(r.top, Main->Top());
    // A second loop message keeps the one form.
    ::SendMessageW(Main->Handle(), WM_ENTERMENULOOP, 0, 0);
    EXPECT_EQ(CurrentMDIIconsForm(), icons);
    ::SendMessageW(Main->Handle(), WM_EXITMENULOOP, 0, 0);
    EXPECT_EQ(CurrentMDIIconsForm(), nullptr);

    // Without a maximised child there is nothing to cover.
    Child->SetWindowState(wsNormal);
    Application->ProcessMessages();
    ::SendMessageW(Main->Handle(), WM_ENTERMENULOOP, 0, 0);
    EXPECT_EQ(CurrentMDIIconsForm(), nullptr);
    ::SendMessageW(Main->Handle(), WM_EXITMENULOOP, 0, 0);

    // The main form freed inside the loop takes the icon form with it.
    Child->SetWindowState(wsMaximized);
    Application->ProcessMessages();
    ::SendMessageW(Main->Handle(), WM_ENTERMENULOOP, 0, 0);
    ASSERT_NE(CurrentMDIIconsForm(), nullptr);
    TObject* o = Main;
    FreeAndNil(o);
    Main = nullptr;
    EXPECT_EQ(CurrentMDIIconsForm(), nullptr);
}

// The child's icon heads the main form's bar only while the main form has a
// provider and its active child is maximised with a system menu.
TEST_F(FrameMDI, ChildIconHeadsTheBarOfAMaximisedChildWithASystemMenu)
{
    MDISkinProvider = nullptr;
    EXPECT_FALSE(ChildIconPresent()) << "no MDI main form's provider";
    MDISkinProvider = ProviderOf(Main);
    EXPECT_TRUE(ChildIconPresent());
    Child->SetBorderIcons({});
    EXPECT_FALSE(ChildIconPresent());
    Child->SetBorderIcons({biSystemMenu, biMinimize, biMaximize});
    Child->SetWindowState(wsNormal);
    Application->ProcessMessages();
    EXPECT_FALSE(ChildIconPresent());
}

namespace {

// The messages a few windows are sent, each with whether the main form's
// drawing was held (its skin data in an update) when it arrived.
struct TSeen {
    HWND Wnd;
    UINT Msg;
    bool Held;
};
std::vector<HWND> SpiedWnds;
std::vector<TSeen> SeenMessages;
TsCommonData* HeldData = nullptr;

LRESULT CALLBACK SeeMessages(int Code, WPARAM WParam, LPARAM LParam)
{
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(LParam);
    if (Code == HC_ACTION && std::find(SpiedWnds.begin(), SpiedWnds.end(), m->hwnd) != SpiedWnds.end())
        SeenMessages.push_back({m->hwnd, m->message, HeldData && (HeldData->CtrlSkinState & CSS_INUPDATE) != 0});
    return ::CallNextHookEx(nullptr, Code, WParam, LParam);
}

class TMessageSpy {
public:
    TMessageSpy(std::vector<HWND> Wnds, TsCommonData* Held)
    {
        SpiedWnds = std::move(Wnds);
        SeenMessages.clear();
        HeldData = Held;
        FHook = ::SetWindowsHookExW(WH_CALLWNDPROC, &SeeMessages, nullptr, ::GetCurrentThreadId());
    }
    ~TMessageSpy()
    {
        ::UnhookWindowsHookEx(FHook);
        SpiedWnds.clear();
        HeldData = nullptr;
    }
    TMessageSpy(const TMessageSpy&) = delete;
    TMessageSpy& operator=(const TMessageSpy&) = delete;
    bool Hooked() const { return FHook != nullptr; }
    static int Count(HWND Wnd, UINT Msg)
    {
        return int(std::count_if(SeenMessages.begin(), SeenMessages.end(),
                                 [&](const TSeen& s) { return s.Wnd == Wnd && s.Msg == Msg; }));
    }
    static int CountHeld(HWND Wnd, UINT Msg)
    {
        return int(std::count_if(SeenMessages.begin(), SeenMessages.end(),
                                 [&](const TSeen& s) { return s.Wnd == Wnd && s.Msg == Msg && s.Held; }));
    }

private:
    HHOOK FHook = nullptr;
};

} // namespace

// The main form made again after a child's state change: its menu line,
// the maximised child's icon with it, is asked for while the form's
// drawing is held (the redraws after it show it once), and its MDI client,
// whose wall and skinned bars show the form's picture, is redrawn frame
// and all: at once when a repaint is asked for, else with the next paint.
TEST_F(FrameMDI, MainFormUpdateAsksForItsMenuLineAndRedrawsItsClient)
{
    TsSkinProvider* sp = ProviderOf(Main);
    ASSERT_EQ(MDISkinProvider, sp);
    ASSERT_TRUE(ChildIconPresent());
    const HWND wnd = Main->Handle(), client = Main->ClientHandle();
    for (const bool repaint : {true, false}) {
        SCOPED_TRACE(repaint ? "repaint" : "no repaint");
        Application->ProcessMessages();
        ASSERT_FALSE(::GetUpdateRect(client, nullptr, FALSE)) << "nothing owed before";
        TMessageSpy spy({wnd, client}, sp->SkinData());
        ASSERT_TRUE(spy.Hooked());
        UpdateMainForm(repaint);
        EXPECT_EQ(TMessageSpy::CountHeld(wnd, WM_NCPAINT), 1) << "the menu line asked for within the hold";
        EXPECT_FALSE(sp->SkinData()->IsUpdating()) << "the hold ends";
        EXPECT_EQ(TMessageSpy::Count(client, WM_NCPAINT), repaint ? 1 : 0) << "the client's frame and bars";
        // (the maximised child covers the wall: the client's paint has nothing to erase)
        EXPECT_EQ(TMessageSpy::Count(client, WM_PAINT), repaint ? 1 : 0) << "the client's paint";
        EXPECT_EQ(::GetUpdateRect(client, nullptr, FALSE) != 0, !repaint) << "the client's paint left for later";
        Application->ProcessMessages();
        EXPECT_GE(TMessageSpy::Count(client, WM_NCPAINT), 1);
        EXPECT_FALSE(::GetUpdateRect(client, nullptr, FALSE)) << "painted";
    }
}

namespace {

// An icon all of one colour (the caller owns it).
HICON SolidIcon(COLORREF Colour)
{
    TBitmap colour(32, 32, pf24bit);
    FillDC(colour.Canvas()->Handle(), TRect(0, 0, 32, 32), TColor(Colour));
    GdiObject<HBITMAP> mask(::CreateBitmap(32, 32, 1, 1, nullptr));
    HBITMAP picture = colour.ReleaseHandle();
    ICONINFO info{TRUE, 0, 0, mask.Get(), picture};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(picture);
    return icon;
}

// A pixel of the window as it shows now (window coordinates).
TRgb WindowPixel(HWND Wnd, const TPoint& P)
{
    const HDC dc = ::GetWindowDC(Wnd);
    const COLORREF c = ::GetPixel(dc, P.x, P.y);
    ::ReleaseDC(Wnd, dc);
    return {GetBValue(c), GetGValue(c), GetRValue(c)};
}

// The middle of the maximised child's icon at the head of the main form's
// menu line, in window coordinates.
TPoint ChildIconCentre(TsSkinProvider* Sp)
{
    const TsFrameMetrics m = Sp->Metrics();
    const int size = m.MenuHeight() - 2;
    const TPoint origin = m.ImageOrigin();
    return TPoint(m.Facts().Shadow.left + m.SysBorderWidth(true) + 1 + size / 2 - origin.x,
                  m.TitleBottom() + 1 + size / 2 - origin.y);
}

} // namespace

// A maximised child's new icon shows at once at the head of the main form's
// menu line, on the main form's window, with a border window or without.
TEST_F(FrameMDI, AMaximisedChildsNewIconShowsInTheMainFormsMenuLine)
{
    UseBuiltShadowImages();
    TsSkinProvider* sp = ProviderOf(Main);
    ASSERT_EQ(MDISkinProvider, sp);
    ASSERT_TRUE(ChildIconPresent());
    const struct {
        const char* Name;
        bool Extended;
        COLORREF Icon;
    } cases[] = {{"without border window", false, RGB(255, 0, 0)}, {"with border window", true, RGB(0, 0, 255)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Manager->SetExtendedBorders(c.Extended);
        Application->ProcessMessages();
        ASSERT_EQ(sp->BorderForm.get() != nullptr, c.Extended);
        const TPoint at = ChildIconCentre(sp);
        const TRgb colour{GetBValue(c.Icon), GetGValue(c.Icon), GetRValue(c.Icon)};
        ASSERT_FALSE(WindowPixel(Main->Handle(), at) == colour);
        // The form tells its window of its new icon (WM_SETICON).
        Child->Icon()->SetHandle(SolidIcon(c.Icon));
        EXPECT_EQ(WindowPixel(Main->Handle(), at), colour) << "before any paint the queue holds";
    }
}

namespace {

// A rectangle of the window image (image coordinates) as the window shows
// it now, row by row.
std::vector<TRgb> ShownAt(TsSkinProvider* Sp, const TRect& R)
{
    const TPoint origin = Sp->Metrics().ImageOrigin();
    std::vector<TRgb> px;
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x)
            px.push_back(WindowPixel(Sp->Form->Handle(), TPoint(x - origin.x, y - origin.y)));
    return px;
}

int Differing(const std::vector<TRgb>& A, const std::vector<TRgb>& B)
{
    int n = 0;
    for (std::size_t i = 0; i < std::min(A.size(), B.size()); ++i)
        n += !(A[i] == B[i]);
    return n + int(std::max(A.size(), B.size()) - std::min(A.size(), B.size()));
}

struct TRefuseClose : TObject {
    void Query(TObject*, bool& CanClose) { CanClose = false; }
};

} // namespace

// The maximised child's skinner goes and the child stays: the main form's
// menu line, which showed the child's buttons, shows them no longer, as a
// fresh paint of the frame shows it.
TEST_F(FrameMDI, TheChildsButtonsLeaveTheMenuLineWithItsSkinner)
{
    TsSkinProvider* sp = ProviderOf(Main);
    ASSERT_TRUE(sp->MDIButtonsNeeded());
    DispatchPendingMessages();
    const TRect close = sp->MDIClose.Rect;
    ASSERT_FALSE(close.IsEmpty());
    const std::vector<TRgb> withButton = ShownAt(sp, close);
    TObject* o = ProviderOf(Child);
    FreeAndNil(o);
    ASSERT_TRUE(::IsZoomed(Child->Handle())) << "the child stays maximised";
    EXPECT_FALSE(sp->MDIButtonsNeeded());
    DispatchPendingMessages();
    const std::vector<TRgb> shown = ShownAt(sp, close);
    // The frame made again from the skin, as any later change of it would.
    sp->SkinData()->BGChanged = true;
    ::RedrawWindow(Main->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    const std::vector<TRgb> fresh = ShownAt(sp, close);
    EXPECT_GT(Differing(withButton, fresh), 0) << "the button was shown";
    EXPECT_EQ(Differing(shown, fresh), 0) << "of " << fresh.size();
}

// A close from the menu line that the child refuses: the close button,
// pressed and released, shows normal again while the child stays.
TEST_F(FrameMDI, ARefusedCloseLeavesTheMenuLinesCloseButtonNormal)
{
    TRefuseClose refuse;
    Child->OnCloseQuery = Bind(&refuse, &TRefuseClose::Query);
    TsSkinProvider* sp = ProviderOf(Main);
    DispatchPendingMessages();
    const TRect close = sp->MDIClose.Rect;
    ASSERT_FALSE(close.IsEmpty());
    const std::vector<TRgb> normal = ShownAt(sp, close);
    const TRect w = WindowRectOf(Main->Handle());
    const TPoint origin = sp->Metrics().ImageOrigin(), c = CentreOf(close);
    const LPARAM at = MAKELPARAM(w.left + c.x - origin.x, w.top + c.y - origin.y);
    ASSERT_EQ(HitAt(Main, TPoint(c.x - origin.x, c.y - origin.y)), HTMDICLOSE);
    ::SendMessageW(Main->Handle(), WM_NCLBUTTONDOWN, HTMDICLOSE, at);
    EXPECT_GT(Differing(ShownAt(sp, close), normal), 0) << "shown pressed";
    ::SendMessageW(Main->Handle(), WM_NCLBUTTONUP, HTMDICLOSE, at);
    DispatchPendingMessages();
    Child->OnCloseQuery = TCloseQueryEvent();
    ASSERT_EQ(Main->MDIChildCount(), 1);
    ASSERT_TRUE(::IsZoomed(Child->Handle())) << "the child stays";
    EXPECT_EQ(Differing(ShownAt(sp, close), normal), 0);
}

// ---------------------------------------------------------------------------
// An MDI program of the library's user: a main form with a main menu and
// three children with main menus of their own, made as the application
// makes them.

namespace {

// A main menu of top items with these captions and group indexes; each
// item opens a sub-menu, as a program's menus do.
TMainMenu* GroupMenu(TForm* Form, std::initializer_list<std::pair<const wchar_t*, int>> Items)
{
    auto* menu = New<TMainMenu>(Form);
    for (const auto& [caption, group] : Items) {
        auto* item = New<TMenuItem>(Form);
        item->SetCaption(caption);
        item->SetGroupIndex(group);
        auto* sub = New<TMenuItem>(Form);
        sub->SetCaption(L"Command");
        item->Add(sub);
        menu->Items()->Add(item);
    }
    Form->SetMenu(menu);
    return menu;
}

class MDIProgram : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_EQ(Application->MainForm(), nullptr);
        Application->CreateForm(Main);
        Main->SetFormStyle(fsMDIForm);
        Main->SetBounds(0, 0, 640, 480);
        GroupMenu(Main, {{L"File", 0}, {L"Window", 9}});
        Main->Show();
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        TObject* o = Main;
        FreeAndNil(o);
        Application->ProcessMessages();
        FrameTest::TearDown();
    }
    // A child as the application makes one: its form (menu included) first,
    // then shown; closed, it goes.
    TForm* NewChild(const wchar_t* Caption, const wchar_t* MenuCaption)
    {
        TForm* child = TForm::CreateNew(Main);
        child->SetFormStyle(fsMDIChild);
        child->SetCaption(Caption);
        child->SetBounds(10, 10, 240, 160);
        GroupMenu(child, {{MenuCaption, 1}});
        child->OnClose = TCloseEvent(this, &MDIProgram::FreeOnClose);
        child->Show();
        Application->ProcessMessages();
        return child;
    }
    void FreeOnClose(TObject*, TCloseAction& Action) { Action = caFree; }
    // A click on a caption button of the form or its menu line.
    static void Click(TForm* Form, int Code)
    {
        TsSkinProvider* sp = GetSkinProvider(Form);
        sp->SetPressedHT(Code);
        ::SendMessageW(Form->Handle(), WM_NCLBUTTONUP, WPARAM(Code), 0);
        Application->ProcessMessages();
    }
    static bool Zoomed(TForm* F) { return ::IsZoomed(F->Handle()) != 0; }
    // The captions of the entries the main form's bar shows.
    std::vector<UnicodeString> Bar()
    {
        std::vector<UnicodeString> captions;
        for (TMenuItem* i : Main->Menu()->BarItems())
            captions.push_back(i->Caption());
        return captions;
    }
    // How many pixels of each bar entry's place in the window image differ
    // from the bare menu line there: its caption drawn by its own handler.
    std::vector<int> DrawnEntries(TsSkinProvider* Sp)
    {
        TBitmap* img = Image(Sp);
        TBitmap* line = Sp->MenuLineBmp.get();
        const TPoint o = Sp->Frame().ImageOrigin();
        RECT w;
        ::GetWindowRect(Main->Handle(), &w);
        std::vector<int> drawn;
        const int first = ChildIconPresent() ? 1 : 0;
        for (std::size_t i = 0; i < Main->Menu()->BarItems().size(); ++i) {
            RECT r{};
            EXPECT_TRUE(::GetMenuItemRect(Main->Handle(), Main->Menu()->Handle(), UINT(first + int(i)), &r));
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    const int ix = x - w.left + o.x, iy = y - w.top + o.y;
                    const int lx = ix - Sp->MenuLineOrigin.x, ly = iy - Sp->MenuLineOrigin.y;
                    // The entry's last row may lie below the line's picture.
                    if (lx < 0 || ly < 0 || lx >= line->Width() || ly >= line->Height() || ix >= img->Width() ||
                        iy >= img->Height())
                        continue;
                    n += !(PixelAt(img, ix, iy) == PixelAt(line, lx, ly));
                }
            drawn.push_back(n);
        }
        return drawn;
    }
    // Every entry's caption shows (a few dozen pixels of text at least).
    void ExpectEveryEntryDrawn(TsSkinProvider* Sp)
    {
        const std::vector<int> drawn = DrawnEntries(Sp);
        for (std::size_t i = 0; i < drawn.size(); ++i)
            EXPECT_GE(drawn[i], 20) << "entry " << i << " drawn in the menu line";
    }
    TForm* Main = nullptr;
};

} // namespace

TEST_F(MDIProgram, ChildrensMenusShowInTheMenuLineWithTheMaximisedChildsIconAndButtons)
{
    TsSkinProvider* sp = ProviderOf(Main);
    ASSERT_NE(sp, nullptr);
    using TBar = std::vector<UnicodeString>;
    // What the clicks start (the caption buttons' fades) ends on its own
    // timers, later on a loaded machine: each count waits for them to end,
    // up to the tests' common limit.  A leak never goes away.
    const int timers = CountResources().Timers;
    auto settled = [&] {
        PumpMessagesUntil([&] { return CountResources().Timers <= timers; });
        return CountResources();
    };
    auto cycle = [&] {
        std::vector<TForm*> kids;
        const wchar_t* menus[] = {L"Sheet", L"Picture", L"Tables"};
        const wchar_t* captions[] = {L"One", L"Two", L"Three"};
        for (int i = 0; i < 3; ++i) {
            TForm* child = NewChild(captions[i], menus[i]);
            SCOPED_TRACE(testing::Message() << "child " << i);
            TsSkinProvider* csp = GetSkinProvider(child);
            EXPECT_NE(csp, nullptr) << "skinned";
            if (!csp)
                return;
            EXPECT_EQ(Bar(), (TBar{L"File", menus[i], L"Window"})) << "the active child's menu merged";
            kids.push_back(child);
        }
        // The bare line: the active child's merged items, no icon, no buttons.
        ExpectEveryEntryDrawn(sp);
        TBitmap* img = Image(sp);
        const auto plain = std::unique_ptr<TBitmap>(new TBitmap(img->Width(), img->Height() / 4, pf24bit));
        ::BitBlt(plain->Canvas()->Handle(), 0, 0, plain->Width(), plain->Height(), img->Canvas()->Handle(), 0, 0,
                 SRCCOPY);

        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "child " << i);
            TForm* kid = kids[std::size_t(i)];
            ::SendMessageW(Main->ClientHandle(), WM_MDIACTIVATE, WPARAM(kid->Handle()), 0);
            Application->ProcessMessages();
            ASSERT_EQ(Main->ActiveMDIChild(), kid);
            // Maximised from its caption: the line takes its icon, its buttons
            // and still its menu.
            Click(kid, HTMAXBUTTON);
            ASSERT_TRUE(Zoomed(kid));
            EXPECT_TRUE(sp->MDIButtonsNeeded());
            EXPECT_TRUE(ChildIconPresent());
            EXPECT_EQ(Bar(), (TBar{L"File", menus[i], L"Window"}));
            ExpectEveryEntryDrawn(sp);
            img = Image(sp);
            for (int code : {HTMDICLOSE, HTMDIMAX, HTMDIMIN}) {
                const TRect r = sp->ButtonByCode(code)->Rect;
                ASSERT_FALSE(r.IsEmpty()) << code;
                int changed = 0;
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x)
                        changed += !(PixelAt(img, x, y) == PixelAt(plain.get(), x, y));
                // (the minimise glyph is a short bar)
                EXPECT_GE(changed, 10) << "button " << code << " drawn in the menu line";
            }
            const TsFrameMetrics m = sp->Metrics();
            const int size = m.MenuHeight() - 2, x0 = m.Facts().Shadow.left + m.SysBorderWidth(true) + 1,
                      y0 = m.TitleBottom() + 1;
            int icon = 0;
            for (int y = y0; y < y0 + size; ++y)
                for (int x = x0; x < x0 + size; ++x)
                    icon += !(PixelAt(img, x, y) == PixelAt(plain.get(), x, y));
            EXPECT_GT(icon, size * size / 10) << "the child's icon heads the menu line";
            // Restored from the menu line: no icon, no buttons, the menu stays.
            Click(Main, HTMDIMAX);
            EXPECT_FALSE(Zoomed(kid));
            EXPECT_FALSE(sp->MDIButtonsNeeded());
            EXPECT_EQ(Bar(), (TBar{L"File", menus[i], L"Window"}));
            ExpectEveryEntryDrawn(sp);
        }

        // Closed from its caption: the next child's menu comes.
        TForm* active = Main->ActiveMDIChild();
        Click(active, HTCLOSE);
        ASSERT_EQ(Main->MDIChildCount(), 2);
        active = Main->ActiveMDIChild();
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(Bar(), (TBar{L"File", active->Menu()->Items()->Items(0)->Caption(), L"Window"}));
        // Maximised, then closed from the menu line.
        active->SetWindowState(wsMaximized);
        Application->ProcessMessages();
        ASSERT_TRUE(sp->MDIButtonsNeeded());
        ExpectEveryEntryDrawn(sp);
        Click(Main, HTMDICLOSE);
        ASSERT_EQ(Main->MDIChildCount(), 1);
        TForm* left = Main->ActiveMDIChild();
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(Bar(), (TBar{L"File", left->Menu()->Items()->Items(0)->Caption(), L"Window"}));
        ExpectEveryEntryDrawn(sp);
        Click(Zoomed(left) ? Main : left, Zoomed(left) ? HTMDICLOSE : HTCLOSE);
        EXPECT_EQ(Main->MDIChildCount(), 0);
        EXPECT_EQ(Bar(), (TBar{L"File", L"Window"}));
        ExpectEveryEntryDrawn(sp);
    };
    cycle();
    const TResourceCount before = settled();
    cycle();
    EXPECT_TRUE(NoResourceGrowth(before, settled()));
}

// A child's main menu shows in the main form's bar, not in the child: the
// child has no menu band to paint or to answer for.
TEST_F(MDIProgram, AChildsMenuLeavesTheChildNoMenuBand)
{
    TForm* child = NewChild(L"One", L"Sheet");
    TsSkinProvider* csp = ProviderOf(child);
    ASSERT_NE(csp, nullptr);
    EXPECT_EQ(csp->MenuHeight(), 0);
    const TsFrameMetrics m = csp->Metrics();
    EXPECT_EQ(m.MenuHeight(), 0);
    const int below = m.SysBorderHeight(true) + m.CaptionHeight(true) + 4;
    EXPECT_EQ(csp->Metrics().HitTest(TPoint(child->Width() / 2, below)), HTCLIENT);
}

// An MDI child that keeps no image of its client area lets go of the image
// below its frame's top rows when it erases, while it lies inside the main
// form's client area.
TEST_F(MDIProgram, AnUncachedChildKeepsOnlyItsFramesTopRowsAfterAnErase)
{
    TForm* child = NewChild(L"One", L"Sheet");
    TsSkinProvider* csp = ProviderOf(child);
    ASSERT_NE(csp, nullptr);
    TsCommonData* sd = csp->SkinData();
    const TsFrameMetrics m = csp->Metrics();
    const int top = m.SysBorderHeight(true) + m.CaptionHeight(true) + 1;
    struct TCase {
        const char* Name;
        int Left;
        bool Cut;
    };
    for (const TCase& c : {TCase{"inside", 10, true}, TCase{"partly outside", -40, false}}) {
        SCOPED_TRACE(c.Name);
        child->SetBounds(c.Left, 10, 240, 160);
        Application->ProcessMessages();
        Image(csp);
        ASSERT_EQ(sd->CacheBmp()->Height(), child->Height());
        sd->CtrlSkinState |= CSS_NOCACHE;
        const HDC dc = ::GetDC(child->Handle());
        ::SendMessageW(child->Handle(), WM_ERASEBKGND, WPARAM(dc), 0);
        ::ReleaseDC(child->Handle(), dc);
        sd->CtrlSkinState &= ~CSS_NOCACHE;
        EXPECT_EQ(sd->CacheBmp()->Height(), c.Cut ? top : child->Height());
        if (c.Cut) {
            EXPECT_TRUE(sd->BGChanged) << "made whole again before it is shown";
        }
    }
}

