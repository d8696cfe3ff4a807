// Skinned forms on the screen's terms: their frame metrics agree with the
// system frame Wine gives them, their hit test answers through the window's
// own WM_NCHITTEST, and their caption buttons light up, press and act with
// the cursor injected.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "classlib/controls/Menus.h"
#include "skin/core/kvGlow.h"
#include "skin/forms/kvDials_Dialog.h"
#include "support/DialogTemplate.h"
#include "support/FakeInput.h"
#include "support/FrameFixture.h"
#include "support/ResourceCount.h"

using namespace frametest;

namespace {

TRect WindowRectOf(TForm* Form)
{
    RECT r;
    ::GetWindowRect(Form->Handle(), &r);
    return TRect(r);
}

// Counts the clicks a title button reports.
struct TClicks : TObject {
    int Down = 0, Up = 0;
    void OnDown(TObject*, TMouseButton, TShiftState, int, int) { ++Down; }
    void OnUp(TObject*, TMouseButton, TShiftState, int, int) { ++Up; }
};

// Mouse messages at the injected cursor.
struct TMouse {
    TFakeInput& Input;
    TForm* Form;
    // The cursor moves to P (relative to the window); the window hit-tests there.
    int MoveTo(const TPoint& P)
    {
        const TRect w = WindowRectOf(Form);
        Input.Cursor = TPoint(w.left + P.x, w.top + P.y);
        return int(::SendMessageW(Form->Handle(), WM_NCHITTEST, 0, LParam()));
    }
    void Down(int Code) { ::SendMessageW(Form->Handle(), WM_NCLBUTTONDOWN, WPARAM(Code), LParam()); }
    void Up(int Code) { ::SendMessageW(Form->Handle(), WM_NCLBUTTONUP, WPARAM(Code), LParam()); }
    // A click where the cursor is: hit test, press, hit test, release.
    void Click(const TPoint& P)
    {
        const int code = MoveTo(P);
        Down(code);
        Up(MoveTo(P));
    }
    LPARAM LParam() const { return MAKELPARAM(Input.Cursor.x, Input.Cursor.y); }
};

} // namespace

class FrameForm : public FrameTest {};

// Where the metrics put the client area is where Wine puts it, for every
// style, normal and maximised, with and without a menu line; the menu item
// is drawn into the image where the system placed it.
TEST_F(FrameForm, MetricsAgreeWithTheSystemFrame)
{
    for (const TStyleCase& c : AllStyles)
        for (bool zoomed : {false, true})
            for (bool menu : {false, true}) {
                SCOPED_TRACE(std::string(c.Name) + (zoomed ? " maximised" : " normal") + (menu ? " menu" : ""));
                TOwned<TForm> form(NewForm(c.Style, L"Frame", [menu](TForm* f) {
                    if (menu)
                        AddMenu(f, {L"File", L"Edit"});
                }));
                if (zoomed)
                    form->SetWindowState(wsMaximized);
                TsSkinProvider* sp = ProviderOf(form.get());
                const TsFrameMetrics m = sp->Metrics();
                POINT origin{0, 0};
                ::ClientToScreen(form->Handle(), &origin);
                const TRect w = WindowRectOf(form.get());
                EXPECT_EQ(m.OffsetX(), origin.x - w.left);
                EXPECT_EQ(m.OffsetY(), origin.y - w.top);
                EXPECT_EQ(m.ImageWidth(), w.Width());
                EXPECT_EQ(sp->MenuPresent(), menu && c.Style != bsDialog);
                if (!sp->MenuPresent())
                    continue;
                EXPECT_EQ(sp->LinesCount(), 1);
                RECT item;
                ASSERT_TRUE(::GetMenuItemRect(form->Handle(), form->Menu()->Handle(), 1, &item));
                ::OffsetRect(&item, -w.left, -w.top);
                EXPECT_GE(item.top, m.TitleBottom());
                EXPECT_LE(item.bottom, m.OffsetY());
                TBitmap* img = Image(sp);
                // The item lies on the skin's menu line, its caption written over it.
                const TRgb ground = PixelAt(img, item.left + 1, item.top + 1);
                const TRgb menuColor = {GetBValue(::GetSysColor(COLOR_MENU)), GetGValue(::GetSysColor(COLOR_MENU)),
                                        GetRValue(::GetSysColor(COLOR_MENU))};
                EXPECT_FALSE(ground == menuColor) << "the skin's ground, not the system's";
                int text = 0;
                for (int y = item.top; y < item.bottom; ++y)
                    for (int x = item.left; x < item.right; ++x)
                        text += !(PixelAt(img, x, y) == ground);
                EXPECT_GT(text, 10) << "the item's caption";
            }
}

// The window's own hit test answers the skin's buttons, title buttons
// (hidden or shown), borders and the caption in each of the viewer's
// styles; the button under the cursor is hot.
TEST_F(FrameForm, WindowHitTestAnswersTheSkinsFrame)
{
    for (const TStyleCase& c : ViewerStyles) {
        SCOPED_TRACE(c.Name);
        TOwned<TForm> form(NewForm(c.Style));
        TsSkinProvider* sp = ProviderOf(form.get());
        Image(sp);
        if (c.Style == bsNone) {
            EXPECT_EQ(HitAt(form.get(), {5, 5}), HTCLIENT) << "the system answers a borderless form";
            continue;
        }
        for (int code : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON}) {
            TsCaptionButton* b = sp->ButtonByCode(code);
            if (b->Rect.IsEmpty()) {
                EXPECT_NE(code, HTCLOSE) << "every style with a caption has a close button";
                continue;
            }
            EXPECT_EQ(HitAt(form.get(), CentreOf(b->Rect)), code);
            EXPECT_EQ(sp->CurrentHT, code);
            EXPECT_EQ(b->State, 1) << "hot";
        }
        EXPECT_EQ(HitAt(form.get(), {sp->Metrics().IconRect().right + 20, 10}), HTCAPTION);
        EXPECT_EQ(sp->ButtonClose.State, 0) << "no longer hot";
        const bool sizing = c.Style == bsSizeable || c.Style == bsSizeToolWin;
        EXPECT_EQ(HitAt(form.get(), {1, 100}) == HTLEFT, sizing);
        EXPECT_EQ(HitAt(form.get(), {form->Width() - 1, form->Height() - 1}) == HTBOTTOMRIGHT, sizing);
        if (sizing) {
            // The skin leaves the inner column and row of the right and
            // bottom edges to the system's frame, which answers the same.
            const int sbw = sp->Metrics().SysBorderWidth(false);
            EXPECT_EQ(HitAt(form.get(), {form->Width() - sbw, 100}), HTRIGHT);
            EXPECT_EQ(HitAt(form.get(), {100, form->Height() - sbw}), HTBOTTOM);
        }

        // Title buttons: a hidden one in front leaves the next its own code.
        TsTitleButton* first = sp->TitleButtons()->Add();
        TsTitleButton* second = sp->TitleButtons()->Add();
        first->SetVisible(false);
        Image(sp);
        const TPoint at = CentreOf(second->BtnData.Rect);
        EXPECT_EQ(HitAt(form.get(), at), HTUDBTN + 1);
        first->SetVisible(true);
        Image(sp);
        EXPECT_EQ(HitAt(form.get(), at), HTUDBTN) << "the first takes the place next to the system buttons";
        const TPoint secondAt = CentreOf(second->BtnData.Rect);
        EXPECT_EQ(HitAt(form.get(), secondAt), HTUDBTN + 1);
        second->SetVisible(false);
        Image(sp);
        EXPECT_TRUE(second->BtnData.Rect.IsEmpty()) << "a hidden button has no place";
        EXPECT_EQ(HitAt(form.get(), secondAt), HTCAPTION);
    }
}

// The frame keeps its metrics between questions: whatever changes a fact,
// through the form, the provider or its title buttons, the kept metrics
// are those of the facts as they are now, without a message in between.
TEST_F(FrameForm, KeptMetricsFollowEveryChangeOfAFact)
{
    TOwned<TForm> form(NewForm(bsSizeable));
    TsSkinProvider* sp = ProviderOf(form.get());
    TsTitleButton* title = nullptr;
    const struct {
        const char* What;
        std::function<void()> Change;
    } changes[] = {
        {"size", [&] { form->SetBounds(70, 70, 360, 240); }},
        {"title button added", [&] { title = sp->TitleButtons()->Add(); }},
        {"title button's glyph", [&] { title->Glyph()->SetSize(30, 12); }},
        {"title button hidden", [&] { title->SetVisible(false); }},
        {"title button disabled", [&] { title->SetEnabled(false); }},
        {"title buttons cleared", [&] { sp->TitleButtons()->Clear(); }},
        {"grip", [&] { sp->SetGripMode(gmRightBottom); }},
        {"application icon", [&] { sp->SetShowAppIcon(false); }},
        {"title icon", [&] { sp->TitleIcon()->SetWidth(12); }},
        {"border icons", [&] { form->SetBorderIcons({biSystemMenu}); }},
        {"main menu", [&] { AddMenu(form.get(), {L"File"}); }},
        {"maximised", [&] { form->SetWindowState(wsMaximized); }},
        {"extended borders", [&] { Manager->SetExtendedBorders(true); }},
        {"border style", [&] { form->SetBorderStyle(bsDialog); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.What);
        (void)sp->Metrics();  // kept now
        c.Change();
        EXPECT_TRUE(sp->Metrics().Facts() == sp->Frame().ReadFacts());
    }
}

namespace {

// An application's own answer to the hit test, before the skin's.
struct TExtHitTest : TObject {
    LRESULT Answer = 0;
    int Calls = 0;
    void OnExtHitTest(TMessage& Msg)
    {
        ++Calls;
        Msg.Result = Answer;
    }
};

} // namespace

// The application's own hit test is the extended-border window's: a form
// whose frame is its own answers with the skin's code alone.
TEST_F(FrameForm, ApplicationsHitTestNotAskedWithoutBorderWindow)
{
    TOwned<TForm> form(NewForm(bsSizeable));
    TsSkinProvider* sp = ProviderOf(form.get());
    Image(sp);
    ASSERT_EQ(sp->BorderForm.get(), nullptr);
    TExtHitTest ext;
    ext.Answer = HTBORDER;
    sp->OnExtHitTest = Bind(&ext, &TExtHitTest::OnExtHitTest);
    EXPECT_EQ(HitAt(form.get(), CentreOf(sp->ButtonClose.Rect)), HTCLOSE);
    EXPECT_EQ(HitAt(form.get(), TPoint(2, 100)), HTLEFT);
    EXPECT_EQ(ext.Calls, 0);
    sp->OnExtHitTest = nullptr;
}

namespace {

// A skinned window whose caption bar the mouse drives: a form's provider or
// a parentless dialog's skinner, asked the same questions.
struct TCaptionWindow {
    HWND Wnd;
    TsCaptionButton* Close;
    TsCaptionButton* Max;
    const int* Hot;  // the hot or pressed button's code
    std::function<TBitmap*()> Image;
};

TCaptionWindow CaptionOf(TsSkinProvider* Sp)
{
    Sp->FormActive = true;
    return {Sp->Form->Handle(), &Sp->ButtonClose, &Sp->ButtonMax, &Sp->CurrentHT, [Sp] {
                Sp->SkinData()->BGChanged = true;
                Sp->PaintAll();
                return Sp->SkinData()->CacheBmp();
            }};
}

TCaptionWindow CaptionOf(TkvDialogWnd* Dw)
{
    Dw->FFormActive = true;
    return {Dw->Handle(), &Dw->ButtonClose, &Dw->ButtonMax, &Dw->CurrentHT, [Dw] {
                Dw->CommonData()->BGChanged = true;
                Dw->PaintAll();
                return Dw->CommonData()->CacheBmp();
            }};
}

} // namespace

// A caption button lights up under the cursor, shows its pressed face while
// held, and goes dark when the mouse leaves the frame (over its edge, where
// no hit test follows), at once while fades are off: the same for a form
// and a dialog.  The system tells of the leaving only a window that asked
// for it: a lit button asks.
TEST_F(FrameForm, HotPressedAndLeaveForFormsAndDialogs)
{
    Manager->SetAllowGlowing(false);
    TFakeInput input;
    TOwned<TForm> form(NewForm(bsSizeable));
    dlgtest::TDialogLog log;
    dlgtest::CurrentLog = &log;
    constexpr DWORD sizeable = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    const HWND dialog = dlgtest::CreateParentless(dlgtest::TDialogTemplate(sizeable, L"Dialog", 10, 10, 200, 100));
    ::ShowWindow(dialog, SW_SHOW);
    Application->ProcessMessages();
    TkvProvider* entry = FindFormInList(dialog);
    ASSERT_TRUE(entry && entry->ListSW);
    const struct {
        const char* Name;
        TCaptionWindow W;
    } windows[] = {{"form", CaptionOf(ProviderOf(form.get()))}, {"dialog", CaptionOf(entry->ListSW.get())}};

    enum TAction { Hover, Press, Leave };
    enum TWhere { OnClose, OnMax, OnCaption };
    const struct {
        const char* What;
        TAction Do;
        TWhere Where;
        int CloseState, Hot;
    } steps[] = {
        {"hovered", Hover, OnClose, 1, HTCLOSE},
        {"the mouse leaves over the frame's edge", Leave, OnClose, 0, 0},
        {"hovered again", Hover, OnClose, 1, HTCLOSE},
        {"pressed", Press, OnClose, 2, HTCLOSE},
        {"dragged onto the caption", Hover, OnCaption, 0, 0},
        {"another button hovered", Hover, OnMax, 0, HTMAXBUTTON},
        {"the mouse leaves from there", Leave, OnMax, 0, 0},
    };
    const TsMaskData& face = Mask(s_GlobalInfo, s_BiconClose);
    for (const auto& w : windows) {
        SCOPED_TRACE(w.Name);
        TBitmap* img = w.W.Image();
        const TRect close = w.W.Close->Rect;
        ASSERT_FALSE(close.IsEmpty());
        ASSERT_FALSE(w.W.Max->Rect.IsEmpty());
        // The close button's pixels in the image that the face of State
        // paints and that differ from the normal face; all of them agree.
        auto showsFace = [&](int State) {
            int painted = 0, wrong = 0;
            for (int y = 0; y < close.Height(); ++y)
                for (int x = 0; x < close.Width(); ++x) {
                    if (!(MaskMask(face, State, x, y) == TRgb{}))
                        continue;
                    const TRgb p = MaskPicture(face, State, x, y);
                    if (State != 0 && p == MaskPicture(face, 0, x, y))
                        continue;
                    ++painted;
                    wrong += !(PixelAt(img, close.left + x, close.top + y) == p);
                }
            return painted > 0 && wrong == 0;
        };
        ASSERT_TRUE(showsFace(0));
        const TRect wr = WindowRectOf(w.W.Wnd);
        for (const auto& s : steps) {
            SCOPED_TRACE(s.What);
            const TPoint at = s.Where == OnClose ? CentreOf(close)
                              : s.Where == OnMax ? CentreOf(w.W.Max->Rect)
                                                 : TPoint(60, close.top + 2);
            input.Cursor = TPoint(wr.left + at.x, wr.top + at.y);
            const LPARAM lp = MAKELPARAM(input.Cursor.x, input.Cursor.y);
            switch (s.Do) {
            case Hover: ::SendMessageW(w.W.Wnd, WM_NCHITTEST, 0, lp); break;
            case Press: ::SendMessageW(w.W.Wnd, WM_NCLBUTTONDOWN, HTCLOSE, lp); break;
            case Leave:
                // The system tells the window that asked.
                EXPECT_EQ(input.Tracked, w.W.Wnd) << "the lit button asked to be told";
                input.Leave();
                break;
            }
            EXPECT_EQ(w.W.Close->State, s.CloseState);
            EXPECT_EQ(*w.W.Hot, s.Hot);
            EXPECT_TRUE(showsFace(s.CloseState)) << "the close button's face in the image";
        }
    }
    ::DestroyWindow(dialog);
    dlgtest::CurrentLog = nullptr;
}

// A press acts only when released on the same button: released elsewhere
// nothing happens; released on it, it acts once.
TEST_F(FrameForm, TitleButtonPressReleaseOutsideAndInside)
{
    TFakeInput input;
    TOwned<TForm> form(NewForm(bsSizeable));
    TsSkinProvider* sp = ProviderOf(form.get());
    TClicks clicks;
    TsTitleButton* b = sp->TitleButtons()->Add();
    b->OnMouseDown = Bind(&clicks, &TClicks::OnDown);
    b->OnMouseUp = Bind(&clicks, &TClicks::OnUp);
    b->SetHint(L"Bookmarks");
    TsTitleButton* quiet = sp->TitleButtons()->Add();  // no hint
    Image(sp);
    TMouse mouse{input, form.get()};
    const TPoint on = CentreOf(b->BtnData.Rect), off(100, 10);

    EXPECT_EQ(mouse.MoveTo(CentreOf(quiet->BtnData.Rect)), HTUDBTN + 1);
    EXPECT_EQ(quiet->HintWnd, nullptr) << "no hint to show";

    // Hovering shows the hint beside the cursor.
    EXPECT_EQ(mouse.MoveTo(on), HTUDBTN);
    ASSERT_NE(b->HintWnd, nullptr);
    RECT hr;
    ::GetWindowRect(b->HintWnd->Handle(), &hr);
    EXPECT_EQ(hr.left, input.Cursor.x + 8);
    EXPECT_EQ(hr.top, input.Cursor.y + 16);
    // The hint is the button's alone: the application, which frees its
    // components when it ends, holds none (a hint showing then would be
    // freed twice).
    for (int i = 0; i < Application->ComponentCount(); ++i)
        EXPECT_NE(Application->Components(i), b->HintWnd.get()) << "the application owns the hint";

    mouse.Down(HTUDBTN);
    EXPECT_EQ(b->BtnData.State, 2);
    EXPECT_EQ(clicks.Down, 1);
    EXPECT_EQ(mouse.MoveTo(off), HTCAPTION);
    mouse.Up(HTCAPTION);
    EXPECT_EQ(b->BtnData.State, 0);
    EXPECT_EQ(b->HintWnd, nullptr) << "the hint goes with the hot state";
    // Back on the button, a release without a press there does nothing.
    mouse.Up(mouse.MoveTo(on));
    EXPECT_EQ(clicks.Up, 0);

    mouse.Click(on);
    EXPECT_EQ(clicks.Down, 2);
    EXPECT_EQ(clicks.Up, 1);
    mouse.Up(mouse.MoveTo(on));
    EXPECT_EQ(clicks.Up, 1) << "one press acts once";
}

TEST_F(FrameForm, SystemButtonsActOnRelease)
{
    TFakeInput input;
    TOwned<TForm> form(NewForm(bsSizeable));
    TsSkinProvider* sp = ProviderOf(form.get());
    Image(sp);
    TMouse mouse{input, form.get()};
    const HWND wnd = form->Handle();

    mouse.Click(CentreOf(sp->ButtonMax.Rect));
    EXPECT_TRUE(::IsZoomed(wnd));
    Image(sp);
    EXPECT_EQ(mouse.MoveTo(CentreOf(sp->ButtonMax.Rect)), HTMAXBUTTON) << "the restore face";
    mouse.Click(CentreOf(sp->ButtonMax.Rect));
    EXPECT_FALSE(::IsZoomed(wnd));

    Image(sp);
    mouse.Click(CentreOf(sp->ButtonMin.Rect));
    EXPECT_TRUE(::IsIconic(wnd));
    ::ShowWindow(wnd, SW_RESTORE);
    Application->ProcessMessages();

    Image(sp);
    const TPoint close = CentreOf(sp->ButtonClose.Rect);
    mouse.Down(mouse.MoveTo(close));
    mouse.Up(mouse.MoveTo({100, 10}));
    EXPECT_TRUE(form->Visible()) << "released outside";
    mouse.Click(close);
    EXPECT_FALSE(form->Visible()) << "closed";
}

// Forms of every style come, are painted, hovered and pressed, and go
// without leaving objects behind; so do title buttons with their hints.
TEST_F(FrameForm, FramesComeAndGoWithoutLeaks)
{
    TFakeInput input;
    auto once = [&] {
        for (const TStyleCase& c : AllStyles) {
            TOwned<TForm> form(NewForm(c.Style));
            TsSkinProvider* sp = ProviderOf(form.get());
            TsTitleButton* b = sp->TitleButtons()->Add();
            b->SetHint(L"Tip");
            Image(sp);
            TMouse mouse{input, form.get()};
            if (c.Style != bsNone) {
                mouse.MoveTo(CentreOf(b->BtnData.Rect));
                mouse.Down(HTCLOSE);
                mouse.MoveTo(CentreOf(sp->ButtonClose.Rect));
            }
            form->SetWindowState(wsMaximized);
            form->Perform(WM_NCPAINT, 1, 0);
            Application->ProcessMessages();
        }
    };
    once();
    const TResourceCount before = CountResources();
    for (int i = 0; i < 5; ++i)
        once();
    Application->ProcessMessages();
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

// A button repainted directly keeps a glow window only while it is a hot
// minimize, maximize or close button.
TEST_F(FrameForm, DirectRepaintHidesTheGlowOfAButtonNoLongerHot)
{
    Manager->SetAllowGlowing(false);
    // A glow picture of the test's own.
    auto image = std::make_unique<TBitmap>(36, 48, pf24bit);
    TsMaskData m;
    m.ClassName = L"BUTTON";
    m.PropertyName = L"TESTGLOW0";
    m.Bmp = image.get();
    m.R = TRect(0, 0, 36, 24);
    m.ImageCount = 3;
    m.MaskType = 1;
    m.WL = m.WT = m.WR = m.WB = 4;
    m.Manager = Manager.get();
    Manager->ma.push_back(m);
    const size_t glowMask = Manager->ma.size() - 1;
    auto glow = [&] { return ShowGlow(TRect(10, 10, 50, 30), TRect(0, 0, 40, 20), L"BUTTON", L"TESTGLOW", 1, 255,
                                      nullptr, Manager.get()); };

    TOwned<TForm> form(NewForm(bsSizeable));
    TsSkinProvider* sp = ProviderOf(form.get());
    sp->FormActive = true;
    Image(sp);
    struct TCase {
        int Code, State;
        bool Kept;
    } cases[] = {{HTCLOSE, 1, true}, {HTMAXBUTTON, 1, true}, {HTCLOSE, 0, false}, {HTMINBUTTON, 2, false},
                 {HTMINBUTTON, -1, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Code << " in state " << c.State);
        TsCaptionButton* b = sp->ButtonByCode(c.Code);
        ASSERT_NE(b, nullptr);
        const int id = glow();
        ASSERT_NE(GlowOf(id), nullptr);
        b->GlowID = id;
        b->State = c.State;
        sp->RepaintButton(c.Code);
        EXPECT_EQ(GlowOf(id) != nullptr, c.Kept);
        EXPECT_EQ(b->GlowID, c.Kept ? id : -1);
        HideGlow(id);
        b->GlowID = -1;
        b->State = 0;
    }
    ClearGlows();
    Manager->ma.erase(Manager->ma.begin() + std::ptrdiff_t(glowMask));  // the image belongs to the test
}

// A new title button is named after its class; a copy takes everything of
// the button it copies but its visibility, which stays its own.
// A double click on the caption maximises, and then restores, only a form
// that may be maximised; one on the icon closes the form.  The system's
// own handling never sees it.
TEST_F(FrameForm, DoubleClickOnTheCaptionMaximisesOnlyWhatMayBe)
{
    const struct {
        const char* Name;
        TFormBorderStyle Style;
        TBorderIcons Icons;
        bool Maximises;
    } cases[] = {
        {"sizeable", bsSizeable, {biSystemMenu, biMinimize, biMaximize}, true},
        {"sizeable without maximise", bsSizeable, {biSystemMenu, biMinimize}, false},
        {"dialog", bsDialog, {biSystemMenu, biMaximize}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TOwned<TForm> form(NewForm(c.Style, L"Twice", [&](TForm* f) { f->SetBorderIcons(c.Icons); }));
        TsSkinProvider* sp = ProviderOf(form.get());
        Image(sp);
        auto twice = [&](const TPoint& P) {
            const TRect w = WindowRectOf(form.get());
            const LPARAM at = MAKELPARAM(w.left + P.x, w.top + P.y);
            const int code = HitAt(form.get(), P);
            ::SendMessageW(form->Handle(), WM_NCLBUTTONDBLCLK, WPARAM(code), at);
            Application->ProcessMessages();
            return code;
        };
        const TPoint caption(sp->Metrics().IconRect().right + 20, 10);
        ASSERT_EQ(twice(caption), HTCAPTION);
        EXPECT_EQ(::IsZoomed(form->Handle()) != 0, c.Maximises);
        twice(caption);
        EXPECT_FALSE(::IsZoomed(form->Handle())) << "restored, or never maximised";
        if (c.Style == bsSizeable) {
            ASSERT_EQ(twice(CentreOf(sp->Metrics().IconRect())), HTSYSMENU);
            EXPECT_FALSE(form->Visible()) << "closed from its icon";
        }
    }
}

namespace {

// The system commands a form is sent, seen before its provider.
struct TSysCommands : TObject {
    TWndMethod Old;
    std::vector<WPARAM> Got;
    void Proc(TMessage& M)
    {
        if (M.Msg == WM_SYSCOMMAND)
            Got.push_back(M.WParam & 0xFFF0);
        Old(M);
    }
};

} // namespace

// A maximised form cannot be dragged by its caption: a press there starts
// no move; an inactive form is activated by it.
TEST_F(FrameForm, PressOnAMaximisedFormsCaptionMovesNothing)
{
    TOwned<TForm> form(NewForm(bsSizeable));
    form->SetWindowState(wsMaximized);
    TOwned<TForm> other(NewForm(bsSizeable));
    ::SetActiveWindow(other->Handle());
    Application->ProcessMessages();
    ASSERT_NE(::GetActiveWindow(), form->Handle());
    TsSkinProvider* sp = ProviderOf(form.get());
    Image(sp);
    const TPoint caption(sp->Metrics().IconRect().right + 20, sp->Metrics().CaptionHeight(true) / 2 + 2);
    ASSERT_EQ(HitAt(form.get(), caption), HTCAPTION);
    TSysCommands seen;
    seen.Old = form->WindowProc;
    form->WindowProc = Bind(&seen, &TSysCommands::Proc);
    const TRect w = WindowRectOf(form.get());
    // (a move loop, were one to start, ends at the posted Escape)
    ::PostMessageW(form->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    ::SendMessageW(form->Handle(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(w.left + caption.x, w.top + caption.y));
    Application->ProcessMessages();
    form->WindowProc = seen.Old;
    EXPECT_TRUE(seen.Got.empty()) << "a system command: " << (seen.Got.empty() ? 0 : seen.Got[0]);
    EXPECT_EQ(::GetActiveWindow(), form->Handle());
}

TEST(TitleButtons, NamedAfterTheirClassAndCopiedButForTheirVisibility)
{
    TsTitleButtons buttons(nullptr);
    TsTitleButton* a = buttons.Add();
    EXPECT_EQ(a->Name(), UnicodeString(L"TsTitleButton"));
    a->SetName(L"");
    EXPECT_EQ(a->DisplayName(), UnicodeString()) << "the name is what the button is shown by";
    TClicks clicks;
    a->SetName(L"Pin");
    a->SetHint(L"Keep on top");
    a->SetEnabled(false);
    a->SetUseSkinData(false);
    a->SetVisible(false);
    a->Glyph()->SetSize(5, 4);
    a->OnMouseDown = Bind(&clicks, &TClicks::OnDown);
    a->OnMouseUp = Bind(&clicks, &TClicks::OnUp);
    TsTitleButton* b = buttons.Add();
    b->Assign(a);
    EXPECT_EQ(b->Name(), UnicodeString(L"Pin"));
    EXPECT_EQ(b->Hint(), UnicodeString(L"Keep on top"));
    EXPECT_FALSE(b->Enabled());
    EXPECT_FALSE(b->UseSkinData());
    EXPECT_EQ(b->Glyph()->Width(), 5);
    EXPECT_EQ(b->Glyph()->Height(), 4);
    EXPECT_TRUE(b->OnMouseDown == a->OnMouseDown);
    EXPECT_TRUE(b->OnMouseUp == a->OnMouseUp);
    EXPECT_TRUE(b->Visible()) << "the copy keeps its own visibility";
    // A collection copied whole (a provider's TitleButtons set) likewise.
    TsTitleButtons copy(nullptr);
    copy.Assign(&buttons);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Items(0)->Name(), UnicodeString(L"Pin"));
    EXPECT_TRUE(copy.Items(0)->Visible());
}

// The close button alone on its caption: a frame of big faces takes the
// skin's lone close face, and its buttons are spaced by the skin's
// BISpacing.  A tool window on a skin without the small close face falls
// back to the big faces: a form's close button then takes the big close
// face and its buttons stay unspaced (they are spaced by a single or
// sizing border alone); a dialog's takes the lone face, spaced only while
// it shows the big close face.  The gap is the one between the close
// button and the next button to its left (a form's title button, 8 pixels
// further, or a dialog's help button).
TEST_F(FrameForm, CloseButtonAloneTakesItsFaceAndSpacing)
{
    Manager->SetAllowGlowing(false);
    const int spacing = Manager->SkinData->BISpacing;
    ASSERT_GT(spacing, 0);
    const int bigClose = Manager->GetMaskIndex(s_GlobalInfo, s_BiconClose);
    const int smallClose = Manager->GetMaskIndex(s_GlobalInfo, s_SiconClose);
    ASSERT_TRUE(Manager->IsValidImgIndex(bigClose));
    ASSERT_TRUE(Manager->IsValidImgIndex(smallClose));
    ASSERT_FALSE(Manager->IsValidImgIndex(Manager->GetMaskIndex(s_GlobalInfo, s_BiCloseAlone)));
    // The lone close face: the minimise face's picture under that name.
    TsMaskData alone = Manager->ma[std::size_t(Manager->GetMaskIndex(s_GlobalInfo, s_BiconMin))];
    ASSERT_EQ(alone.Bmp, nullptr) << "a piece of the skin's master picture";
    alone.PropertyName = s_BiCloseAlone;
    Manager->ma.push_back(alone);
    const int loneClose = int(Manager->ma.size()) - 1;

    enum TKind { Sizeable, ToolWindow, Dialog };
    const struct {
        const char* Name;
        TKind Kind;
        bool SmallFace;  // the skin has the small close face
        bool LoneFace;   // ... and the lone close face
        int Face, Gap;
    } cases[] = {
        {"sizeable form", Sizeable, true, true, loneClose, spacing},
        {"sizeable form, skin without the lone face", Sizeable, true, false, bigClose, spacing},
        {"tool window", ToolWindow, true, true, smallClose, 0},
        {"tool window, skin without the small face", ToolWindow, false, true, bigClose, 0},
        {"dialog", Dialog, true, true, smallClose, 0},
        {"dialog, skin without the small face", Dialog, false, true, loneClose, 0},
        {"dialog, skin with neither", Dialog, false, false, bigClose, spacing},
    };
    dlgtest::TDialogLog log;
    dlgtest::CurrentLog = &log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Manager->ma[std::size_t(smallClose)].PropertyName = c.SmallFace ? s_SiconClose : L"-";
        Manager->ma[std::size_t(loneClose)].PropertyName = c.LoneFace ? s_BiCloseAlone : L"-";
        TRect close, next;
        int face = -1;
        if (c.Kind == Dialog) {
            const HWND dialog = dlgtest::CreateParentless(
                dlgtest::TDialogTemplate(dlgtest::kBoxStyle, L"Dialog", 10, 10, 200, 100, WS_EX_CONTEXTHELP));
            ::ShowWindow(dialog, SW_SHOW);
            Application->ProcessMessages();
            TkvProvider* entry = FindFormInList(dialog);
            ASSERT_TRUE(entry && entry->ListSW);
            TkvDialogWnd* dw = entry->ListSW.get();
            CaptionOf(dw).Image();
            face = dw->ButtonClose.ImageIndex;
            close = dw->ButtonClose.Rect;
            next = dw->ButtonHelp.Rect;
            ::DestroyWindow(dialog);
            Application->ProcessMessages();
        } else {
            TOwned<TForm> form(NewForm(c.Kind == Sizeable ? bsSizeable : bsToolWindow, L"Alone",
                                       [](TForm* f) { f->SetBorderIcons({biSystemMenu}); }));
            TsSkinProvider* sp = ProviderOf(form.get());
            TsTitleButton* title = sp->TitleButtons()->Add();
            Image(sp);
            face = sp->ButtonClose.ImageIndex;
            close = sp->ButtonClose.Rect;
            next = title->BtnData.Rect;
            next.right += 8;
        }
        EXPECT_EQ(face, c.Face);
        ASSERT_FALSE(close.IsEmpty());
        ASSERT_FALSE(next.IsEmpty());
        EXPECT_EQ(close.left - next.right, c.Gap);
    }
    dlgtest::CurrentLog = nullptr;
    Manager->ma[std::size_t(smallClose)].PropertyName = s_SiconClose;
    Manager->ma.pop_back();
}

namespace {

// A button's place on the window as it shows now.
std::vector<COLORREF> OnWindow(HWND Wnd, const TRect& R)
{
    std::vector<COLORREF> px;
    const HDC dc = ::GetWindowDC(Wnd);
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x)
            px.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(Wnd, dc);
    return px;
}

// The messages a form's WindowProc gets, seen before its provider; the
// help command is taken here (the system's help mode stays out), noting
// what the help button showed on the window then.
struct THelpMode : TObject {
    TWndMethod Old;
    HWND Wnd = nullptr;
    TRect Button;
    std::vector<UINT> Seen;
    std::vector<COLORREF> ShownInHelp;
    void Proc(TMessage& M)
    {
        Seen.push_back(M.Msg);
        if (M.Msg == WM_SYSCOMMAND && (M.WParam & 0xFFF0) == SC_CONTEXTHELP) {
            ShownInHelp = OnWindow(Wnd, Button);
            return;
        }
        Old(M);
    }
};

} // namespace

// The help button acts on release: it shows pressed while the help mode
// runs, and the frame is painted again after it.
TEST_F(FrameForm, HelpButtonStaysPressedThroughTheHelpModeAndTheFrameIsPaintedAfter)
{
    Manager->SetAllowGlowing(false);  // the states drawn on the window at once
    TFakeInput input;
    TOwned<TForm> form(NewForm(bsDialog, L"Help", [](TForm* f) { f->SetBorderIcons({biSystemMenu, biHelp}); }));
    TsSkinProvider* sp = ProviderOf(form.get());
    sp->FormActive = true;
    Image(sp);
    const TRect help = sp->ButtonHelp.Rect;
    ASSERT_FALSE(help.IsEmpty()) << "the help button is shown";
    ::SendMessageW(form->Handle(), WM_NCPAINT, 1, 0);
    const std::vector<COLORREF> normal = OnWindow(form->Handle(), help);
    TMouse mouse{input, form.get()};
    ASSERT_EQ(mouse.MoveTo(CentreOf(help)), HTHELP);
    mouse.Down(HTHELP);
    const std::vector<COLORREF> pressed = OnWindow(form->Handle(), help);
    ASSERT_NE(pressed, normal) << "the press shows";

    THelpMode mode;
    mode.Old = form->WindowProc;
    mode.Wnd = form->Handle();
    mode.Button = help;
    form->WindowProc = Bind(&mode, &THelpMode::Proc);
    mouse.Up(mouse.MoveTo(CentreOf(help)));
    form->WindowProc = mode.Old;
    EXPECT_EQ(mode.ShownInHelp, pressed) << "pressed while the help mode runs";
    const auto help_ = std::find(mode.Seen.begin(), mode.Seen.end(), UINT(WM_SYSCOMMAND));
    ASSERT_NE(help_, mode.Seen.end()) << "the help command";
    EXPECT_NE(std::find(help_, mode.Seen.end(), UINT(WM_NCPAINT)), mode.Seen.end()) << "the frame painted after";
    EXPECT_NE(OnWindow(form->Handle(), help), pressed) << "released afterwards";
}
