// An MDI program of the library's user: a main form with a main menu and
// children made as the application makes them.  Each child is skinned; the
// menu line shows a maximised child's icon and buttons; the children are
// maximised, restored, cascaded and closed from their caption and from the
// menu line, and nothing of theirs stays behind.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classlib/controls/ExtCtrls.h"
#include "skin/forms/sMDIForm.h"
#include "skin/forms/sSkinMenus.h"
#include "support/FrameFixture.h"
#include "support/ResourceCount.h"
#include "SkinCopy.h"

using namespace frametest;

namespace {

class MDIChildren : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_EQ(Application->MainForm(), nullptr);
        Application->CreateForm(Main);
        Main->SetFormStyle(fsMDIForm);
        Main->SetBounds(0, 0, 640, 480);
        AddMenu(Main, {L"File", L"Window"});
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
    TForm* NewChild(const wchar_t* Caption)
    {
        TForm* child = TForm::CreateNew(Main);
        child->SetFormStyle(fsMDIChild);
        child->SetCaption(Caption);
        child->SetBounds(10, 10, 240, 160);
        child->OnClose = TCloseEvent(this, &MDIChildren::FreeOnClose);
        child->Show();
        Application->ProcessMessages();
        return child;
    }
    // As an MDI program does: a closed child goes.
    void FreeOnClose(TObject*, TCloseAction& Action) { Action = caFree; }
    // A click on a caption button of the form: pressed and released there.
    static void Click(TForm* Form, int Code)
    {
        TsSkinProvider* sp = GetSkinProvider(Form);
        sp->SetPressedHT(Code);
        ::SendMessageW(Form->Handle(), WM_NCLBUTTONUP, WPARAM(Code), 0);
        Application->ProcessMessages();
    }
    static bool Zoomed(TForm* F) { return ::IsZoomed(F->Handle()) != 0; }
    TForm* Main = nullptr;
};

} // namespace

TEST_F(MDIChildren, MaximisedRestoredCascadedAndClosedFromTheirButtons)
{
    TsSkinProvider* sp = ProviderOf(Main);
    ASSERT_NE(sp, nullptr);
    auto cycle = [&] {
        std::vector<TForm*> kids;
        for (const wchar_t* caption : {L"One", L"Two", L"Three"}) {
            TForm* child = NewChild(caption);
            SCOPED_TRACE(testing::Message() << "child " << caption);
            TsSkinProvider* csp = GetSkinProvider(child);
            EXPECT_NE(csp, nullptr);
            if (!csp)
                return;
            EXPECT_NE(csp->SystemMenu(), nullptr) << "prepared when shown";
            kids.push_back(child);
        }
        ASSERT_EQ(Main->ActiveMDIChild(), kids[2]);
        TBitmap* img = Image(sp);
        const TRect line(0, 0, img->Width(), img->Height() / 4);
        const auto plain = std::unique_ptr<TBitmap>(new TBitmap(img->Width(), line.Height(), pf24bit));
        ::BitBlt(plain->Canvas()->Handle(), 0, 0, line.Width(), line.Height(), img->Canvas()->Handle(), 0, 0, SRCCOPY);

        // Maximised from its caption: the menu line takes its icon and buttons.
        Click(kids[2], HTMAXBUTTON);
        EXPECT_TRUE(Zoomed(kids[2]));
        EXPECT_TRUE(sp->MDIButtonsNeeded());
        EXPECT_TRUE(ChildIconPresent());
        img = Image(sp);
        for (int code : {HTMDICLOSE, HTMDIMAX}) {
            const TRect r = sp->ButtonByCode(code)->Rect;
            ASSERT_FALSE(r.IsEmpty()) << code;
            int changed = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    changed += !(PixelAt(img, x, y) == PixelAt(plain.get(), x, y));
            EXPECT_GE(changed, r.Width() * r.Height() / 10) << "button " << code << " drawn in the menu line";
        }

        {
            // The child's icon heads the menu line.
            const TsFrameMetrics m = sp->Metrics();
            const int size = m.MenuHeight() - 2, x0 = m.Facts().Shadow.left + m.SysBorderWidth(true) + 1,
                      y0 = m.TitleBottom() + 1;
            int changed = 0;
            for (int y = y0; y < y0 + size; ++y)
                for (int x = x0; x < x0 + size; ++x)
                    changed += !(PixelAt(img, x, y) == PixelAt(plain.get(), x, y));
            EXPECT_GT(changed, size * size / 10) << "the child's icon drawn in the menu line";
        }

        // Restored from the menu line: the line is plain again.
        Click(Main, HTMDIMAX);
        EXPECT_FALSE(Zoomed(kids[2]));
        EXPECT_FALSE(sp->MDIButtonsNeeded());
        EXPECT_FALSE(ChildIconPresent());

        // Cascaded: each child below and right of the one before.
        Main->Cascade();
        Application->ProcessMessages();
        std::vector<int> tops;
        for (TForm* k : kids)
            tops.push_back(k->Top());
        std::sort(tops.begin(), tops.end());
        EXPECT_LT(tops[0], tops[1]);
        EXPECT_LT(tops[1], tops[2]);

        // Closed from its caption, then (maximised) from the menu line.
        TForm* active = Main->ActiveMDIChild();
        Click(active, HTCLOSE);
        EXPECT_EQ(Main->MDIChildCount(), 2);
        active = Main->ActiveMDIChild();
        ASSERT_NE(active, nullptr);
        active->SetWindowState(wsMaximized);
        Application->ProcessMessages();
        ASSERT_TRUE(sp->MDIButtonsNeeded());
        Click(Main, HTMDICLOSE);
        EXPECT_EQ(Main->MDIChildCount(), 1);
        // The system maximises the child it activates next.
        TForm* left = Main->ActiveMDIChild();
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(sp->MDIButtonsNeeded(), Zoomed(left));
        Click(Zoomed(left) ? Main : left, Zoomed(left) ? HTMDICLOSE : HTCLOSE);
        EXPECT_EQ(Main->MDIChildCount(), 0);
        Image(sp);
    };
    cycle();
    const TResourceCount before = CountResources();
    cycle();
    Application->ProcessMessages();
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

// Restoring a maximised child holds back the drawing of the child and of
// the main form; a handler the restore runs that frees the child's skinner
// gives both their drawing back all the same.
TEST_F(MDIChildren, ARestoreWhoseHandlerFreesTheChildsSkinnerLeavesBothFormsDrawing)
{
    TsSkinProvider* sp = ProviderOf(Main);
    ASSERT_NE(sp, nullptr);
    TForm* child = NewChild(L"One");
    child->SetWindowState(wsMaximized);
    Application->ProcessMessages();
    ASSERT_TRUE(Zoomed(child));
    struct TFreeSkinner : TObject {
        TObject* Target = nullptr;
        void Resize(TObject*)
        {
            TObject* o = std::exchange(Target, nullptr);
            if (o)
                FreeAndNil(o);
        }
    } handler;
    handler.Target = GetSkinProvider(child);
    ASSERT_NE(handler.Target, nullptr);
    child->OnResize = Bind(&handler, &TFreeSkinner::Resize);
    ::SendMessageW(child->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    Application->ProcessMessages();
    EXPECT_EQ(handler.Target, nullptr) << "the handler ran";
    EXPECT_FALSE(Zoomed(child));
    EXPECT_TRUE(::GetWindowLongW(child->Handle(), GWL_STYLE) & WS_VISIBLE) << "the child drawing";
    EXPECT_TRUE(::GetWindowLongW(Main->Handle(), GWL_STYLE) & WS_VISIBLE) << "the main form drawing";
    EXPECT_FALSE(sp->SkinData()->IsUpdating()) << "the main form's skin data painting";
    child->OnResize = TNotifyEvent();
}

// A skin with an "MDIAREA" section paints it where the MDI client shows:
// the client area below the menu line, less what aligned controls take.
TEST_F(MDIChildren, TheSkinsMDIAreaFillsTheClientsRoom)
{
    TsSkinProvider* sp = ProviderOf(Main);
    ASSERT_NE(sp, nullptr);
    ASSERT_NE(sp->MDIForm.get(), nullptr);
    const int form = Manager->GetSkinIndex(L"FORM");
    ASSERT_GE(form, 0);
    TsGeneralData area = Manager->gd[size_t(form)];
    area.ClassName = L"MDIAREA";
    area.ParentClass.clear();
    area.Color = area.HotColor = TColor(0x3060C0);
    area.GradientPercent = area.HotGradientPercent = area.ImagePercent = area.HotImagePercent = 0;
    area.Transparency = area.HotTransparency = 0;
    area.BorderIndex = area.ImgTL = area.ImgTR = area.ImgBL = area.ImgBR = -1;
    Manager->gd.push_back(area);
    auto* bar = New<TPanel>(Main);
    bar->SetParent(Main);
    bar->SetAlign(alTop);
    bar->SetHeight(30);
    Application->ProcessMessages();

    TBitmap* img = Image(sp);
    const TRgb blue{0x30, 0x60, 0xC0};  // B, G, R of 0x3060C0
    RECT client;
    ::GetWindowRect(Main->ClientHandle(), &client);
    RECT w;
    ::GetWindowRect(Main->Handle(), &w);
    const TPoint o = sp->Frame().ImageOrigin();
    const TPoint mid(o.x + (client.left + client.right) / 2 - w.left, o.y + (client.top + client.bottom) / 2 - w.top);
    EXPECT_EQ(PixelAt(img, mid.x, mid.y), blue) << "inside the client's room";
    EXPECT_FALSE(PixelAt(img, mid.x, o.y + client.top - w.top - 10) == blue) << "the aligned bar's room";
    Manager->gd.pop_back();
}

// The skin comes back while the user works in a child picked while the
// skin was off: the main form, which heard of no activation meanwhile,
// shows its title active.
TEST_F(MDIChildren, TheMainFormShowsActiveWhenTheSkinComesBackOverItsFocusedChild)
{
    TsSkinProvider* sp = ProviderOf(Main);
    ASSERT_NE(sp, nullptr);
    TForm* one = NewChild(L"One");
    NewChild(L"Two");
    // Another window taken: the main form's title shows inactive.
    TOwned<TForm> other(NewForm(bsSizeable, L"Other"));
    ::SetActiveWindow(other->Handle());
    Application->ProcessMessages();
    Manager->SetActive(false);
    Application->ProcessMessages();
    // Back in the program, the first child picked.
    ::SetActiveWindow(Main->Handle());
    ::SendMessageW(Main->ClientHandle(), WM_MDIACTIVATE, WPARAM(one->Handle()), 0);
    Application->ProcessMessages();
    ASSERT_EQ(Main->ActiveMDIChild(), one);
    ASSERT_EQ(Screen->ActiveForm(), one);
    Manager->SetActive(true);
    Application->ProcessMessages();
    ASSERT_EQ(GetSkinProvider(Main), sp);
    // The title band between the title gradient's active colours.
    const TsGeneralData& title = Manager->gd[std::size_t(Manager->GetSkinIndex(s_FormTitle))];
    ASSERT_FALSE(title.HotGradientArray.empty());
    const auto rgb = [](TColor C) { return TRgb{uint8_t(C >> 16), uint8_t(C >> 8), uint8_t(C)}; };
    const TRgb a = rgb(title.HotGradientArray.front().Color1), b = rgb(title.HotGradientArray.front().Color2);
    const auto between = [](uint8_t V, uint8_t A, uint8_t B) { return V >= std::min(A, B) && V <= std::max(A, B); };
    const TsFrameMetrics m = sp->Metrics();
    std::unique_ptr<TBitmap> shown(Shown(Main));
    const TRgb t = PixelAt(shown.get(), m.IconRect().right + 2, m.SysBorderHeight(false) + m.CaptionHeight(true) / 2);
    EXPECT_TRUE(between(t.R, a.R, b.R) && between(t.G, a.G, b.G) && between(t.B, a.B, b.B)) << t;
}

// An MDI main form taken by the hook after its children were made (the skin
// came later) brings its children with it.
TEST_F(FrameTest, AnMDIFormTakenLaterBringsItsChildren)
{
    Manager.reset();
    ASSERT_EQ(Application->MainForm(), nullptr);
    TForm* main = nullptr;
    Application->CreateForm(main);
    TOwned<TForm> owned(main);
    main->SetFormStyle(fsMDIForm);
    main->SetBounds(0, 0, 500, 400);
    main->Show();
    TForm* kids[2] = {};
    for (TForm*& k : kids) {
        k = TForm::CreateNew(main);
        k->SetFormStyle(fsMDIChild);
        k->Show();
    }
    Application->ProcessMessages();
    ASSERT_EQ(GetSkinProvider(kids[0]), nullptr) << "no skin yet";

    Manager.reset(NewManager());
    AddSupportedForm(main->Handle(), nullptr);  // as the hook does when the main form is activated
    ASSERT_NE(GetSkinProvider(main), nullptr);
    for (TForm* k : kids)
        EXPECT_NE(GetSkinProvider(k), nullptr);
    owned.reset();
    Application->ProcessMessages();
}

// ---------------------------------------------------------------------------
// A child made while the active child is maximised, under a skin whose
// forms keep a picture of their own (a gradient): the MDI client restores
// the old child and maximises the new one in its place.

namespace {

void GradientForms(std::string& T)
{
    const std::string grad = std::to_string(0x0000C0) + ";" + std::to_string(0xC08000) + ";100;0;0";
    AddKey(T, "FORM", "GRADIENTPERCENT", "100");
    AddKey(T, "FORM", "HOTGRADIENTPERCENT", "100");
    AddKey(T, "FORM", "GRADIENTDATA", grad);
    AddKey(T, "FORM", "HOTGRADIENTDATA", grad);
}

// Runs Step after each message of the watched form (its window may be
// made while the hook is in place).
TForm* Watched = nullptr;
std::function<void(const CWPRETSTRUCT&)> Step;
LRESULT CALLBACK AfterMessage(int Code, WPARAM WParam, LPARAM LParam)
{
    const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(LParam);
    if (Code == HC_ACTION && Watched && Step && Watched->HandleAllocated() && m->hwnd == Watched->Handle())
        Step(*m);
    return ::CallNextHookEx(nullptr, Code, WParam, LParam);
}

class TAfterMessage {
public:
    TAfterMessage(TForm* Form, std::function<void(const CWPRETSTRUCT&)> AStep)
    {
        Watched = Form;
        Step = std::move(AStep);
        FHook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, &AfterMessage, nullptr, ::GetCurrentThreadId());
    }
    ~TAfterMessage()
    {
        ::UnhookWindowsHookEx(FHook);
        Watched = nullptr;
        Step = nullptr;
    }
    TAfterMessage(const TAfterMessage&) = delete;
    TAfterMessage& operator=(const TAfterMessage&) = delete;
    bool Hooked() const { return FHook != nullptr; }

private:
    HHOOK FHook = nullptr;
};

} // namespace

class MDICreation : public MDIChildren {
protected:
    void SetUp() override
    {
        MDIChildren::SetUp();
        Skin = std::make_unique<TSkinCopy>(GradientForms, L"MDI creation");
        Manager->SetSkinDirectory(Skin->Dir);
        Manager->SetSkinName(Skin->Name);
        ASSERT_EQ(Manager->SkinName(), Skin->Name);
        Old = NewChild(L"Old");
        Old->SetWindowState(wsMaximized);
        Application->ProcessMessages();
        ASSERT_TRUE(Zoomed(Old));
    }
    void TearDown() override
    {
        MDIChildren::TearDown();
        Skin.reset();
    }
    // A child made as the application makes one, shown by the caller.
    TForm* MadeChild()
    {
        TForm* child = TForm::CreateNew(Main);
        child->SetFormStyle(fsMDIChild);
        child->SetCaption(L"New");
        child->SetBounds(30, 30, 240, 160);
        child->OnClose = TCloseEvent(static_cast<MDIChildren*>(this), &MDICreation::FreeOnClose);
        return child;
    }
    std::unique_ptr<TSkinCopy> Skin;
    TForm* Old = nullptr;
};

// The new child paints no frame at the size it is made with (it would show
// for a moment over the old child before it is maximised): its window
// image is first made at its maximised size.  It comes up maximised with
// its buttons in the main form's menu line, and the main form keeps its
// size.
TEST_F(MDICreation, TheNewChildComesUpMaximisedWithoutAFrameAtItsFirstSize)
{
    TForm* child = MadeChild();
    int smallFrames = 0, ncPaints = 0;
    TAfterMessage spy(child, [&](const CWPRETSTRUCT& M) {
        if (M.message != WM_NCPAINT || Zoomed(child))
            return;
        ++ncPaints;
        TsSkinProvider* csp = GetSkinProvider(child);
        TBitmap* img = csp ? csp->SkinData()->CacheBmp() : nullptr;
        smallFrames += img && !csp->SkinData()->BGChanged && img->Height() == WindowRectOf(M.hwnd).Height();
    });
    ASSERT_TRUE(spy.Hooked());
    child->Show();
    Application->ProcessMessages();
    EXPECT_GT(ncPaints, 0) << "the frame was asked for before the child was maximised";
    EXPECT_EQ(smallFrames, 0) << "and not painted";
    TsSkinProvider* csp = ProviderOf(child);
    ASSERT_NE(csp, nullptr);
    EXPECT_TRUE(IsCached(csp->SkinData())) << "the skin's forms keep their pictures";
    EXPECT_TRUE(Zoomed(child));
    EXPECT_FALSE(Zoomed(Old));
    EXPECT_FALSE(Zoomed(Main)) << "the main form keeps its size";
    EXPECT_EQ(MaxChildProvider, csp);
    EXPECT_TRUE(ProviderOf(Main)->MDIButtonsNeeded());
}

// A restore asked for the new child before its first paint (here as soon
// as the client has maximised it) is dropped: nothing reaches the child
// (no drawing held, nothing repainted), it comes up maximised, and the
// main form's drawing is not held by the dropped command.
TEST_F(MDICreation, ARestoreOfTheNewChildBeforeItsFirstPaintIsDropped)
{
    TForm* child = MadeChild();
    int restores = 0, reached = 0;
    bool restoring = false;
    TAfterMessage spy(child, [&](const CWPRETSTRUCT& M) {
        if (restoring && M.message != WM_SYSCOMMAND)
            ++reached;
        if (M.message == WM_CHILDACTIVATE && Zoomed(child) && restores++ == 0) {
            restoring = true;
            ::SendMessageW(M.hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
            restoring = false;
        }
    });
    ASSERT_TRUE(spy.Hooked());
    child->Show();
    Application->ProcessMessages();
    ASSERT_GE(restores, 1);
    EXPECT_EQ(reached, 0) << "the restore went no further";
    EXPECT_TRUE(Zoomed(child));
    TsSkinProvider* sp = ProviderOf(Main);
    EXPECT_FALSE(sp->SkinData()->CtrlSkinState & CSS_INUPDATE) << "the main form draws";
    sp->SkinData()->BGChanged = true;
    ::SendMessageW(Main->Handle(), WM_NCPAINT, 1, 0);
    EXPECT_FALSE(sp->SkinData()->BGChanged) << "its frame painted";
}
