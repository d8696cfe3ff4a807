// The control adapter of a skinned form: which controls it wraps (by the
// manager's class lists, by Tag and by the provider's OnSkinItem), what it
// gives back when the skin goes (colours, transparency, WindowProc), controls
// coming and going while skinned, teardown in every order, and the viewer's
// message form, whose push buttons it wraps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/controls/Buttons.h"
#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/Dialogs.h"
#include "classlib/controls/Menus.h"
#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/Streams.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sLabel.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sSkinManager_Anim.h"
#include "skin/core/sVclUtils_Anim.h"
#include "skin/forms/kvDials.h"
#include "skin/forms/sFrameAdapter.h"
#include "skin/forms/sSkinProvider.h"
#include "skin/forms/sSkinProvider_Adapter.h"
#include "skin/wrappers/kvSBUtils_Buttons.h"
#include "skin/wrappers/kvSBUtils_Edits.h"
#include "skin/wrappers/kvSBUtils_ListView.h"
#include "support/HostileSkin.h"
#include "skin/wrappers/kvSBUtils_Panels.h"
#include "skin/wrappers/kvSBUtils_Scroll.h"
#include "skin/wrappers/kvSBUtils_SpeedButton.h"
#include "support/FakeInput.h"
#include "support/MenuWatch.h"
#include "support/ManagerFixture.h"
#include "support/ResourceCount.h"
#include "support/StdWrapFixture.h"

using namespace managertest;
using stdwraptest::DiffCount;
using stdwraptest::Printed;
using stdwraptest::SaveArtifact;
using stdwraptest::Section;

namespace {

const bool Registered = [] {
    RegisterSkinFormsServices();
    return true;
}();

// A WindowProc of the application's own on a control, put there before the
// skin comes.
struct TAppProc {
    TControl* Control = nullptr;
    TWndMethod Old;
    int Heard = 0;
    void Attach(TControl* C)
    {
        Control = C;
        Old = C->WindowProc;
        C->WindowProc = Method();
    }
    void Proc(TMessage& Message)
    {
        ++Heard;
        Old(Message);
    }
    TWndMethod Method() { return TWndMethod(this, &TAppProc::Proc); }
};

bool Skinned(TWinControl* C)
{
    return C->HandleAllocated() && C->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_IS_SKINNED), 0) == 1;
}

TkvMainWnd* WrapperOf(TWinControl* C)
{
    return C->HandleAllocated() ? Kv_GetScrollWndFromHwnd(C->Handle()) : nullptr;
}

template <class T>
T* Place(TComponent* Owner, TWinControl* Parent, int Left, int Top, int Width = 75, int Height = 25)
{
    T* c = New<T>(Owner);
    c->SetParent(Parent);
    c->SetBounds(Left, Top, Width, Height);
    return c;
}

// A form with what a skinned application typically holds.
struct TTestForm {
    TForm* Form;
    TButton* Button;         // listed ("TButton"), on the form
    TButton* Nested;         // listed, inside a panel
    TButton* Own;            // Tag -98: one of the library's own
    TEdit* Edit;             // listed by the test, with a colour of its own
    TListBox* List;          // listed by the test
    TPanel* Panel;           // not listed
    TLabel* Label;           // red, opaque
    TLabel* Kept;            // Tag 98, on the form
    TLabel* KeptInPanel;     // Tag 98, inside the panel (owned by the form)
    TLabel* PanelLabel;      // inside the panel
    TsLabel* LibLabel;       // one of the library's labels, green without the skin's colour, opaque, in the panel
    // What the provider's OnSkinItem answers: Veto is refused, Renamed gets
    // RenamedTo; the others keep the section their wrapper names.
    TControl* Veto = nullptr;
    TControl* Renamed = nullptr;
    UnicodeString RenamedTo;

    void Choose(TObject* Item, bool& CanBeAdded, UnicodeString& SkinSection)
    {
        if (Item == Veto)
            CanBeAdded = false;
        if (Item == Renamed)
            SkinSection = RenamedTo;
    }

    // FormProc: a WindowProc of the application's own put on the form
    // before the skin takes it.
    explicit TTestForm(TFormBorderStyle Style = bsSizeable, TAppProc* FormProc = nullptr)
    {
        Form = TForm::CreateNew(Application);
        Form->SetBorderStyle(Style);
        Form->SetBounds(60, 60, 360, 260);
        Button = Place<TButton>(Form, Form, 8, 8);
        Own = Place<TButton>(Form, Form, 8, 40);
        Own->SetTag(-98);
        Edit = Place<TEdit>(Form, Form, 100, 8, 120, 21);
        Edit->SetColor(clYellow);
        List = Place<TListBox>(Form, Form, 100, 40, 120, 60);
        for (int i = 0; i < 20; ++i)
            List->Items()->Add(L"line");
        Label = Place<TLabel>(Form, Form, 8, 110);
        Label->Font()->SetColor(clRed);
        Label->SetTransparent(false);
        Kept = Place<TLabel>(Form, Form, 8, 130);
        Kept->SetTag(98);
        Kept->Font()->SetColor(clGreen);
        Kept->SetTransparent(false);
        Panel = Place<TPanel>(Form, Form, 230, 8, 110, 150);
        Nested = Place<TButton>(Form, Panel, 8, 8);
        KeptInPanel = Place<TLabel>(Form, Panel, 8, 50);
        KeptInPanel->SetTag(98);
        KeptInPanel->Font()->SetColor(clGreen);
        KeptInPanel->SetTransparent(false);
        PanelLabel = Place<TLabel>(Form, Panel, 8, 70);
        PanelLabel->SetTransparent(false);
        LibLabel = Place<TsLabel>(Form, Panel, 8, 90);
        LibLabel->SetUseSkinColor(false); // its own colour, which the adapter must not take over either
        LibLabel->Font()->SetColor(clGreen);
        LibLabel->SetTransparent(false);
        if (FormProc)
            FormProc->Attach(Form);
        // The provider comes with the window; the controls are wrapped when
        // the form shows.
        Form->HandleNeeded();
        if (TsSkinProvider* sp = Provider())
            sp->OnSkinItem = TAddItemEvent(this, &TTestForm::Choose);
    }
    TTestForm(const TTestForm&) = delete;
    void Show()
    {
        Form->Show();
        Application->ProcessMessages();
        ::UpdateWindow(Form->Handle());
        Application->ProcessMessages();
    }
    TsSkinProvider* Provider() const { return GetSkinProvider(Form); }
    TkvCtrlAdapter* Adapter() const
    {
        TsSkinProvider* sp = Provider();
        return sp ? sp->Adapter.get() : nullptr;
    }
};

class Adapter : public testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(Registered);
        ::SetCursorPos(0, 0);  // no real mouse over the forms (the cursor is the Wine server's)
        Manager.reset(NewManager());
        ASSERT_EQ(DefaultManager, Manager.get());
        List(tpEdit, L"TEdit\nTListBox");
    }
    void TearDown() override
    {
        Manager.reset();
        Application->ProcessMessages();
    }
    void List(TkvThirdPartyTypes Kind, const wchar_t* Names) { Manager->ThirdLists[Kind]->SetText(Names); }
    TColor SkinFont() const { return Manager->GetGlobalFontColor(); }
    void Free(TObject* O) { FreeAndNil(O); }

    std::unique_ptr<TsSkinManager> Manager;
};

} // namespace

TEST_F(Adapter, WrapsTheListedControlsOfEveryBorderStyle)
{
    for (TFormBorderStyle style : {bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin}) {
        SCOPED_TRACE(int(style));
        TTestForm f(style);
        TOwned<TForm> owned(f.Form);
        f.Show();
        ASSERT_NE(f.Adapter(), nullptr);
        EXPECT_NE(dynamic_cast<TkvBtnWnd*>(WrapperOf(f.Button)), nullptr);
        EXPECT_NE(dynamic_cast<TkvBtnWnd*>(WrapperOf(f.Nested)), nullptr) << "found inside the panel";
        EXPECT_NE(dynamic_cast<TkvEditWnd*>(WrapperOf(f.Edit)), nullptr);
        EXPECT_NE(dynamic_cast<TkvEditWnd*>(WrapperOf(f.List)), nullptr);
        EXPECT_FALSE(Skinned(f.Own)) << "Tag -98";
        EXPECT_FALSE(Skinned(f.Panel)) << "not listed";
        EXPECT_EQ(f.Adapter()->Count(), 4) << "one item per wrapper, none left for the others";

        for (TLabel* l : {f.Label, f.PanelLabel}) {
            EXPECT_EQ(l->Font()->Color(), SkinFont());
            EXPECT_TRUE(l->Transparent());
        }
        for (TLabel* l : {f.Kept, f.KeptInPanel}) {
            EXPECT_EQ(l->Font()->Color(), clGreen) << "Tag 98 keeps its look wherever the label is";
            EXPECT_FALSE(l->Transparent());
        }
        EXPECT_EQ(f.LibLabel->Font()->Color(), clGreen) << "the library's labels paint from the skin themselves";
        EXPECT_FALSE(f.LibLabel->Transparent());
    }
}

TEST_F(Adapter, ClassListsAreExactAndRulesCanSwitchTheAdapterOff)
{
    List(tpEdit, L"tedit\nTListBox");  // case counts
    List(tpButton, L" ");
    List(tpSpeedButton, L"TEdit");     // a list without a wrapper
    {
        TTestForm f;
        TOwned<TForm> owned(f.Form);
        f.Show();
        EXPECT_FALSE(Skinned(f.Edit));
        EXPECT_FALSE(Skinned(f.Button));
        EXPECT_TRUE(Skinned(f.List));
        EXPECT_EQ(f.Adapter()->Count(), 1);
    }
    Manager->SetFSkinningRules(TkvSkinningRules{srStdForms, srStdDialogs});
    List(tpButton, L"TButton");
    TTestForm f;
    TOwned<TForm> owned(f.Form);
    f.Show();
    ASSERT_NE(f.Provider(), nullptr);
    EXPECT_FALSE(Skinned(f.Button));
    EXPECT_EQ(f.Label->Font()->Color(), clRed) << "without srThirdParty labels are left alone too";
}

TEST_F(Adapter, OnSkinItemVetoesAndNamesTheSection)
{
    TTestForm f;
    TOwned<TForm> owned(f.Form);
    f.Veto = f.Button;
    f.Renamed = f.Nested;
    f.RenamedTo = L"CHECKBOX";
    f.Show();
    EXPECT_FALSE(Skinned(f.Button));
    ASSERT_TRUE(Skinned(f.Nested));
    EXPECT_EQ(WrapperOf(f.Nested)->CommonData()->SkinSection(), UnicodeString(L"CHECKBOX"));
    EXPECT_EQ(WrapperOf(f.Edit)->CommonData()->SkinSection(), UnicodeString(L"EDIT")) << "left as it was";

    // Without the event: the wrapper's own section.
    f.Provider()->OnSkinItem = TAddItemEvent();
    TEdit* plain = Place<TEdit>(f.Form, f.Form, 8, 200, 80, 21);
    plain->HandleNeeded();
    ASSERT_NE(WrapperOf(plain), nullptr);
    EXPECT_EQ(WrapperOf(plain)->CommonData()->SkinSection(), UnicodeString(L"EDIT"));
    EXPECT_TRUE(Skinned(plain));

    TTestForm g;
    TOwned<TForm> owned2(g.Form);
    g.Veto = g.Label;
    g.Show();
    EXPECT_EQ(g.Label->Font()->Color(), clRed) << "a vetoed label keeps its colour";
    EXPECT_EQ(g.PanelLabel->Font()->Color(), SkinFont());
}

TEST_F(Adapter, FramesGetAFrameAdapterOnceAndTheirControlsAreWrapped)
{
    auto frameAdapters = [](TFrame* F) {
        int n = 0;
        for (int i = 0; i < F->ComponentCount(); ++i)
            if (auto* a = dynamic_cast<TsFrameAdapter*>(F->Components(i))) {
                ++n;
                EXPECT_EQ(a->SkinData()->SkinSection(), UnicodeString(L"GROUPBOX"));
            }
        return n;
    };
    TTestForm f;
    TOwned<TForm> owned(f.Form);
    auto* frame = Place<TFrame>(f.Form, f.Form, 8, 160, 200, 80);
    auto* onFrame = Place<TButton>(f.Form, frame, 8, 8);
    auto* refused = Place<TFrame>(f.Form, f.Form, 220, 160, 100, 80);
    f.Veto = refused;
    f.Show();
    EXPECT_EQ(frameAdapters(frame), 1);
    EXPECT_TRUE(Skinned(frame));
    EXPECT_TRUE(Skinned(onFrame)) << "the walk goes into the frame";
    EXPECT_EQ(frameAdapters(refused), 0) << "OnSkinItem refused it";

    // Skin changes walk the form again: the frame keeps its one adapter.
    Manager->SetActive(false);
    Manager->SetActive(true);
    Application->ProcessMessages();
    EXPECT_EQ(frameAdapters(frame), 1);
    EXPECT_TRUE(Skinned(onFrame));
}

TEST_F(Adapter, SkinRemovalGivesBackWhatTheApplicationSet)
{
    TTestForm f;
    TOwned<TForm> owned(f.Form);
    TAppProc app;
    app.Attach(f.Button);
    const TColor panelLabelOwn = f.PanelLabel->Font()->Color();
    f.Show();
    ASSERT_TRUE(Skinned(f.Button));
    ::UpdateWindow(f.Edit->Handle());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_NE(f.Edit->Color(), clYellow) << "the skin's colour while skinned";
        Manager->SetActive(false);
        EXPECT_EQ(f.Provider()->Adapter, nullptr);
        EXPECT_FALSE(Skinned(f.Button));
        EXPECT_TRUE(f.Button->WindowProc == app.Method());
        app.Heard = 0;
        f.Button->Perform(WM_APP, 0, 0);
        EXPECT_EQ(app.Heard, 1);
        EXPECT_EQ(f.Edit->Color(), clYellow);
        EXPECT_EQ(f.Label->Font()->Color(), clRed) << "not clWindowText";
        EXPECT_FALSE(f.Label->Transparent());
        EXPECT_EQ(f.PanelLabel->Font()->Color(), panelLabelOwn);
        EXPECT_FALSE(f.PanelLabel->Transparent());
        EXPECT_EQ(f.Kept->Font()->Color(), clGreen);

        Manager->SetActive(true);
        Application->ProcessMessages();
        ::UpdateWindow(f.Edit->Handle());
        EXPECT_TRUE(Skinned(f.Button));
        EXPECT_EQ(f.Label->Font()->Color(), SkinFont());
    }

    // A colour the application gives while skinned is the one that stays.
    f.Label->Font()->SetColor(clBlue);
    Manager->SetActive(false);
    EXPECT_EQ(f.Label->Font()->Color(), clBlue);
}

TEST_F(Adapter, ListedListViewsAndSpeedButtonsAreSkinnedAndGivenBack)
{
    List(tpListView, L"TListView");
    List(tpSpeedButton, L"TSpeedButton");
    TTestForm f;
    TOwned<TForm> owned(f.Form);
    auto* view = Place<TListView>(f.Form, f.Form, 8, 160, 200, 80);
    view->SetViewStyle(vsReport);
    view->Columns()->Add()->SetCaption(L"Name");
    auto* speed = Place<TSpeedButton>(f.Form, f.Form, 220, 170);
    TAppProc app;
    app.Attach(speed);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        f.Show();
        auto* w = dynamic_cast<TkvListViewWnd*>(WrapperOf(view));
        ASSERT_NE(w, nullptr);
        EXPECT_NE(w->FhWndHeader, nullptr) << "the report view's header is taken";
        EXPECT_EQ(speed->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_IS_SKINNED), 0), 1);
        EXPECT_FALSE(speed->WindowProc == app.Method());

        Manager->SetActive(false);
        EXPECT_FALSE(Skinned(view));
        EXPECT_TRUE(speed->WindowProc == app.Method()) << "the speed button's own WindowProc back";
        Manager->SetActive(true);
        Application->ProcessMessages();
    }
}

TEST_F(Adapter, ProviderGoingWhileItsFormStaysGivesTheControlsBack)
{
    TTestForm f;
    TOwned<TForm> owned(f.Form);
    TAppProc app;
    app.Attach(f.Edit);
    f.Show();
    ::UpdateWindow(f.Edit->Handle());
    ASSERT_TRUE(Skinned(f.Edit));
    ASSERT_NE(f.Edit->Color(), clYellow);
    Free(f.Provider());
    EXPECT_FALSE(Skinned(f.Edit));
    EXPECT_TRUE(f.Edit->WindowProc == app.Method());
    EXPECT_EQ(f.Edit->Color(), clYellow);
    EXPECT_EQ(f.Label->Font()->Color(), clRed);
    EXPECT_FALSE(f.Label->Transparent());
}

TEST_F(Adapter, ControlsInsertedAndRemovedWhileSkinned)
{
    TTestForm f;
    TOwned<TForm> owned(f.Form);
    f.Show();
    TkvCtrlAdapter* a = f.Adapter();
    ASSERT_NE(a, nullptr);
    const int items = a->Count();

    // Made later on the form: wrapped as its window comes.  Deep inside a
    // container the form hears nothing of the new window (the system tells
    // only the direct parent): wrapped at the next walk.
    TButton* late = Place<TButton>(f.Form, f.Form, 8, 160);
    late->HandleNeeded();
    EXPECT_TRUE(Skinned(late));
    TButton* deep = Place<TButton>(f.Form, f.Panel, 8, 100);
    deep->HandleNeeded();
    ::SendMessageW(f.Form->Handle(), SM_KORVEXCMD, MakeKorvexWParam(SMC_ADD_TO_ADAPTER), 0);
    EXPECT_TRUE(Skinned(deep));
    EXPECT_EQ(a->Count(), items + 2);
    TLabel* lateLabel = Place<TLabel>(f.Form, f.Form, 8, 190);
    ::SendMessageW(f.Form->Handle(), SM_KORVEXCMD, MakeKorvexWParam(SMC_ADD_TO_ADAPTER), 0);
    EXPECT_EQ(lateLabel->Font()->Color(), SkinFont());
    EXPECT_EQ(a->Labels().size(), 3u);

    // Freed: its item and label record go at once.
    Free(late);
    Free(lateLabel);
    EXPECT_EQ(a->Count(), items + 1);
    EXPECT_EQ(a->Labels().size(), 2u);

    // Taken out of the form: its wrapper and item go with the window at
    // once, and the control is wrapped again when it comes back.
    deep->SetParent(nullptr);
    EXPECT_EQ(a->Count(), items);
    deep->SetParent(f.Form);
    deep->HandleNeeded();
    Application->ProcessMessages();
    EXPECT_TRUE(Skinned(deep));
    EXPECT_EQ(a->Count(), items + 1);

    // A new window for the same control is wrapped again.
    f.Button->RecreateWnd();
    f.Button->HandleNeeded();
    Application->ProcessMessages();
    EXPECT_TRUE(Skinned(f.Button));
    EXPECT_EQ(a->Count(), items + 1);
    EXPECT_EQ(a->IndexOf(f.Button) >= 0, true);
}

// The manager's class lists are read afresh at each walk of the form (a walk
// may remember a class's list only while it lasts): a class listed while the
// form shows is taken at the next window made on it, one taken off the list
// is no longer taken, one kept is.
TEST_F(Adapter, ClassListsChangedWhileTheFormShowsHoldFromTheNextWalk)
{
    TTestForm f;
    TOwned<TForm> owned(f.Form);
    f.Show();
    ASSERT_FALSE(Skinned(f.Panel));

    List(tpPanel, L"TPanel");
    List(tpEdit, L"TListBox");
    TButton* late = Place<TButton>(f.Form, f.Form, 8, 160);
    late->HandleNeeded();
    EXPECT_TRUE(Skinned(late)) << "still listed";
    EXPECT_TRUE(Skinned(f.Panel)) << "listed since the last walk";
    EXPECT_NE(dynamic_cast<TkvPanelWnd*>(WrapperOf(f.Panel)), nullptr);

    TEdit* lateEdit = Place<TEdit>(f.Form, f.Form, 100, 160, 80, 21);
    lateEdit->HandleNeeded();
    EXPECT_FALSE(Skinned(lateEdit)) << "no longer listed";
    TListBox* lateList = Place<TListBox>(f.Form, f.Form, 100, 190, 80, 40);
    lateList->HandleNeeded();
    EXPECT_TRUE(Skinned(lateList));
}

TEST_F(Adapter, FormsFreedInEveryOrder)
{
    struct TCase {
        const char* What;
        void (*Before)(Adapter*, TTestForm&);
    } cases[] = {
        {"form alone", [](Adapter*, TTestForm&) {}},
        {"provider first", [](Adapter* t, TTestForm& f) { t->Free(f.Provider()); }},
        {"manager first", [](Adapter* t, TTestForm&) { t->Manager.reset(); }},
        {"skin removed first", [](Adapter* t, TTestForm&) { t->Manager->SetActive(false); }},
        {"wrapped controls first",
         [](Adapter* t, TTestForm& f) {
             t->Free(f.Button);
             t->Free(f.Panel);  // with the nested button and two labels
             t->Free(f.Label);
         }},
        {"window first", [](Adapter*, TTestForm& f) { ::DestroyWindow(f.Form->Handle()); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        if (!Manager)
            Manager.reset(NewManager());
        Manager->SetActive(true);
        List(tpEdit, L"TEdit\nTListBox");
        TTestForm f;
        TAppProc app;
        app.Attach(f.Edit);
        f.Show();
        EXPECT_TRUE(Skinned(f.Edit));  // the form is freed below whatever happens
        c.Before(this, f);
        Application->ProcessMessages();
        Free(f.Form);
        Application->ProcessMessages();
    }
}

TEST_F(Adapter, AutoScrollingFormGetsSkinnedBarsThatGoBeforeTheProvider)
{
    TAppProc app;
    TTestForm f(bsSizeable, &app);
    TOwned<TForm> owned(f.Form);
    Place<TButton>(f.Form, f.Form, 500, 400);  // beyond the client area: bars
    f.Show();
    TsSkinProvider* sp = f.Provider();
    ASSERT_NE(sp, nullptr);
    ASSERT_NE(sp->ListSW, nullptr);
    EXPECT_EQ(Kv_GetScrollWrapper(f.Form->Handle()), sp->ListSW.get());
    {
        // The frame's geometry counts the bars: the client area lies where
        // the window image puts it, and the square between the bars is known.
        const TsFrameMetrics m = sp->Metrics();
        EXPECT_GT(m.Facts().VScrollWidth, 0);
        EXPECT_GT(m.Facts().HScrollHeight, 0);
        EXPECT_FALSE(m.Facts().ScrollCorner.IsEmpty());
        RECT w;
        ::GetWindowRect(f.Form->Handle(), &w);
        POINT client{0, 0};
        ::ClientToScreen(f.Form->Handle(), &client);
        EXPECT_EQ(m.OffsetX(), int(client.x - w.left));
        EXPECT_EQ(m.OffsetY(), int(client.y - w.top));
        EXPECT_EQ(m.Facts().ScrollCorner.right, int(w.right - w.left) - m.OffsetX());
    }

    sp->SetDrawNonClientArea(false);
    EXPECT_EQ(sp->ListSW, nullptr) << "the bars live in the frame the provider draws";
    sp->SetDrawNonClientArea(true);
    EXPECT_NE(sp->ListSW, nullptr);

    Manager->SetActive(false);
    EXPECT_EQ(sp->ListSW, nullptr);
    EXPECT_EQ(Kv_GetScrollWndFromHwnd(f.Form->Handle()), nullptr);
    Manager->SetActive(true);
    Application->ProcessMessages();
    ASSERT_NE(sp->ListSW, nullptr);

    Free(sp);
    EXPECT_EQ(Kv_GetScrollWndFromHwnd(f.Form->Handle()), nullptr);
    EXPECT_TRUE(f.Form->WindowProc == app.Method()) << "the scroll wrapper left the chain before the provider";

    TTestForm g;
    TOwned<TForm> owned2(g.Form);
    g.Form->SetAutoScroll(false);
    g.Show();
    EXPECT_EQ(g.Provider()->ListSW, nullptr);
}

TEST_F(Adapter, NoResourceGrowthOverRepeatedSkinChanges)
{
    TTestForm f;
    TOwned<TForm> owned(f.Form);
    Place<TButton>(f.Form, f.Form, 500, 400);
    f.Show();
    auto cycle = [&] {
        Manager->SetActive(false);
        Application->ProcessMessages();
        Manager->SetActive(true);
        Application->ProcessMessages();
        ::UpdateWindow(f.Form->Handle());
        ::RedrawWindow(f.Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    };
    for (int i = 0; i < 3; ++i)
        cycle();
    ASSERT_TRUE(Skinned(f.Button));
    const TResourceCount before = CountResources();
    for (int i = 0; i < 30; ++i)
        cycle();
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
    EXPECT_TRUE(Skinned(f.List));
}

TEST_F(Adapter, MessageFormPushButtonsAreWrappedAndPaintedFromTheSkin)
{
    List(tpEdit, L" ");  // the manager's own lists: only "TButton"
    TOwned<TForm> form(CreateMessageDialog(L"Save the changes?", mtConfirmation,
                                           TMsgDlgButtons{mbYes, mbNo, mbCancel}));
    auto* mf = dynamic_cast<TMessageForm*>(form.get());
    ASSERT_NE(mf, nullptr);
    form->Show();
    Application->ProcessMessages();
    ::UpdateWindow(form->Handle());
    for (TMsgDlgBtn b : {mbYes, mbNo, mbCancel}) {
        TButton* button = mf->Button(b);
        ASSERT_NE(button, nullptr);
        auto* w = dynamic_cast<TkvBtnWnd*>(WrapperOf(button));
        ASSERT_NE(w, nullptr) << int(b);
        // The button's frame is the skin's BUTTON section (its caption aside).
        const int width = button->Width(), height = button->Height();
        TOwned<TBitmap> got = Printed(button->Handle());
        TOwned<TBitmap> want = Section(Manager.get(), L"BUTTON", button->Default() ? 1 : 0, width, height);
        EXPECT_EQ(DiffCount(got.get(), want.get(), TRect(4, 0, width - 4, 2)), 0) << int(b);
        EXPECT_EQ(DiffCount(got.get(), want.get(), TRect(4, height - 2, width - 4, height)), 0) << int(b);
    }
    EXPECT_EQ(mf->Message()->Font()->Color(), SkinFont());

    // The form as it shows on screen.
    TRect r;
    ::GetWindowRect(form->Handle(), &r);
    TOwned<TBitmap> shot(New<TBitmap>(r.Width(), r.Height(), pf24bit));
    HDC dc = ::GetWindowDC(form->Handle());
    ::BitBlt(shot->Canvas()->Handle(), 0, 0, r.Width(), r.Height(), dc, 0, 0, SRCCOPY);
    ::ReleaseDC(form->Handle(), dc);
    SaveArtifact(shot.get(), "adapter-message-form.png");
}

namespace {

// One control of every list kind, the list, the class it is listed by, and
// the wrapper it gets.  Kinds whose controls the class library lacks are
// listed with a stand-in control of their own.
struct TKind {
    TkvThirdPartyTypes List;
    const wchar_t* ClassName;
    const wchar_t* Wrapper;
    TWinControl* (*Make)(TForm*);
};

template <class T>
TWinControl* MakeOne(TForm* F)
{
    return New<T>(F);
}

const TKind EveryKind[] = {
    {tpEdit, L"TEdit", L"TkvEditWnd", MakeOne<TEdit>},
    {tpButton, L"TButton", L"TkvBtnWnd", MakeOne<TButton>},
    {tpBitBtn, L"TBitBtn", L"TkvBitBtnWnd", MakeOne<TBitBtn>},
    {tpCheckBox, L"TCheckBox", L"TkvCheckBoxWnd", MakeOne<TCheckBox>},
    {tpComboBox, L"TComboBox", L"TkvComboBoxWnd", MakeOne<TComboBox>},
    {tpGrid, L"TMemo", L"TkvGridWnd", MakeOne<TMemo>},
    {tpGroupBox, L"TGroupBox", L"TkvGroupBoxWnd", MakeOne<TGroupBox>},
    {tpListView, L"TListView", L"TkvListViewWnd", MakeOne<TListView>},
    {tpPanel, L"TPanel", L"TkvPanelWnd", MakeOne<TPanel>},
    {tpTreeView, L"TTreeView", L"TkvTreeViewWnd", MakeOne<TTreeView>},
    {tpwwEdit, L"TComboBoxEx", L"TkvWWComboBoxWnd", MakeOne<TComboBoxEx>},
    {tpGridEh, L"TListBox", L"TkvGridEhWnd", MakeOne<TListBox>},
    {tpVirtualTree, L"TScrollBox", L"TkvVirtualTreeViewWnd", MakeOne<TScrollBox>},
    {tpPageControl, L"TPageControl", L"TkvPageControlWnd", MakeOne<TPageControl>},
    {tpTabControl, L"TTabControl", L"TkvTabControlWnd", MakeOne<TTabControl>},
    {tpToolBar, L"TToolBar", L"TkvToolBarVCLWnd", MakeOne<TToolBar>},
    {tpStatusBar, L"TStatusBar", L"TkvStatusBarWnd", MakeOne<TStatusBar>},
};

// Each kind listed by its class, one control of each placed on Form in a
// grid, in the table's order; a page control gets a page, a tab control a tab.
std::vector<TWinControl*> PlaceEveryKind(TsSkinManager* Manager, TForm* Form)
{
    std::vector<TWinControl*> controls;
    int row = 0;
    for (const TKind& k : EveryKind) {
        Manager->ThirdLists[k.List]->SetText(k.ClassName);
        TWinControl* c = k.Make(Form);
        c->SetParent(Form);
        c->SetBounds(8 + (row % 4) * 150, 8 + (row / 4) * 90, 140, 80);
        ++row;
        if (auto* pc = dynamic_cast<TPageControl*>(c)) {
            auto* sheet = New<TTabSheet>(Form);
            sheet->SetPageControl(pc);
            sheet->SetCaption(L"Page");
        } else if (auto* tc = dynamic_cast<TTabControl*>(c)) {
            tc->Tabs()->Add(L"Tab");
        }
        controls.push_back(c);
    }
    return controls;
}

} // namespace

// Every list kind, one control of each on one form: each is wrapped by the
// wrapper of its list and answers "skinned".
TEST_F(Adapter, EveryListKindGetsTheWrapperOfItsList)
{
    ASSERT_EQ(std::size(EveryKind), size_t(tpSpeedButton)) << "a row for each windowed kind";
    TForm* form = TForm::CreateNew(Application);
    TOwned<TForm> owned(form);
    form->SetBounds(20, 20, 640, 480);
    const std::vector<TWinControl*> controls = PlaceEveryKind(Manager.get(), form);
    form->Show();
    Application->ProcessMessages();
    ASSERT_NE(GetSkinProvider(form), nullptr);
    ASSERT_NE(GetSkinProvider(form)->Adapter, nullptr);
    for (size_t i = 0; i < std::size(EveryKind); ++i) {
        SCOPED_TRACE(EveryKind[i].ClassName);
        ASSERT_EQ(controls[i]->ClassName(), UnicodeString(EveryKind[i].ClassName));
        TkvMainWnd* w = WrapperOf(controls[i]);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->ClassName(), UnicodeString(EveryKind[i].Wrapper));
        EXPECT_TRUE(Skinned(controls[i]));
    }
    EXPECT_EQ(GetSkinProvider(form)->Adapter->Count(), int(std::size(EveryKind)));

    // The skin going gives every one of them back.
    Manager->SetActive(false);
    for (TWinControl* c : controls)
        EXPECT_FALSE(Skinned(c)) << c->ClassName().c_str();
}

namespace {

// A skin folder that is not the built-in skin: its description without the
// sections named, beside the same pictures.
struct TFolderSkin {
    static constexpr const wchar_t* Name = L"Lacking";
    UnicodeString Dir = GetCurrentDir() + L"\\lackingskins-" + IntToStr(static_cast<int>(::GetTickCount()));

    // Edit, when given, rewrites the description's text last.
    explicit TFolderSkin(std::initializer_list<const char*> Without,
                         const std::function<std::string(std::string)>& Edit = {})
    {
        const UnicodeString skin = Dir + L"\\" + Name + L"\\";
        CreateDir(Dir);
        CreateDir(skin);
        ::CopyFileW(Widen(KV_BUILT_SKIN "/builtin/MASTER.BMP").c_str(), (skin + L"MASTER.BMP").c_str(), FALSE);
        // A JPEG pattern and a PNG picture besides the master bitmap.
        ::CopyFileW(Widen(KV_FIXTURES "/load/pattern299.jpg").c_str(), (skin + L"P.JPG").c_str(), FALSE);
        ::CopyFileW(Widen(KV_FIXTURES "/glow/closeglow.png").c_str(), (skin + L"CLOSEGLOW.PNG").c_str(), FALSE);
        std::string text;
        {
            TFileStream in(Widen(KV_BUILT_SKIN "/builtin/Options.dat"), fmOpenRead | fmShareDenyWrite);
            text.resize(std::size_t(in.Size()));
            in.ReadBuffer(text.data(), int32_t(text.size()));
        }
        for (const char* section : Without) {
            const std::string head = std::string("[") + section + "]";
            const std::size_t at = text.find(head);
            EXPECT_NE(at, std::string::npos) << section;
            if (at == std::string::npos)
                continue;
            const std::size_t next = text.find("\n[", at);
            text.erase(at, next == std::string::npos ? std::string::npos : next + 1 - at);
        }
        const auto add = [&](const std::string& Head, const std::string& Lines) {
            const std::size_t at = text.find(Head);
            EXPECT_NE(at, std::string::npos) << Head;
            if (at != std::string::npos)
                text.insert(at + Head.size(), Lines);
        };
        add("[GLOBALINFO]\r\n", "BICONCLOSEGLOW0=!CLOSEGLOW.PNG!1!0!3\r\nBICONCLOSEGLOWMARGIN=7\r\n");
        add("[FORM]\r\n", "PATTERN=P.JPG\r\nHOTPATTERN=P.JPG\r\n");
        if (Edit)
            text = Edit(std::move(text));
        TFileStream out(skin + L"Options.dat", fmCreate);
        out.WriteBuffer(text.data(), int32_t(text.size()));
    }
    ~TFolderSkin() { ClearDir(Dir, true); }
};

} // namespace

namespace {

// The controls of one standard kind each, every kind listed with the
// manager, on a shown skinned form.
struct TEveryControlForm {
    TTestForm F;
    std::vector<TWinControl*> All;

    explicit TEveryControlForm(bool Maximised)
    {
        All = {F.Button, F.Edit, F.List, F.Nested};
        All.push_back(Place<TCheckBox>(F.Form, F.Form, 8, 160, 90, 20));
        All.push_back(Place<TRadioButton>(F.Form, F.Form, 8, 180, 90, 20));
        auto* group = Place<TGroupBox>(F.Form, F.Form, 8, 200, 110, 60);
        All.push_back(group);
        All.push_back(Place<TButton>(F.Form, group, 8, 20));
        All.push_back(Place<TMemo>(F.Form, F.Form, 120, 110, 100, 50));
        All.push_back(Place<TComboBox>(F.Form, F.Form, 120, 170, 100, 21));
        auto* view = Place<TListView>(F.Form, F.Form, 120, 200, 100, 60);
        view->SetViewStyle(vsReport);
        view->Columns()->Add()->SetCaption(L"Name");
        All.push_back(view);
        All.push_back(Place<TTreeView>(F.Form, F.Form, 230, 170, 100, 60));
        auto* pages = Place<TPageControl>(F.Form, F.Form, 340, 8, 150, 100);
        for (int i = 0; i < 3; ++i) {
            auto* sheet = New<TTabSheet>(F.Form);
            sheet->SetPageControl(pages);
            sheet->SetCaption(L"Sheet");
        }
        All.push_back(pages);
        auto* status = Place<TStatusBar>(F.Form, F.Form, 0, 0, 100, 20);
        status->SetSimplePanel(true);
        status->SetSimpleText(L"Ready");
        F.Form->SetBounds(60, 60, 520, 320);
        F.Show();
        if (Maximised) {
            F.Form->SetWindowState(wsMaximized);
            Application->ProcessMessages();
        }
    }
    ~TEveryControlForm()
    {
        TObject* o = F.Form;
        FreeAndNil(o);
        Application->ProcessMessages();
    }
    // The mouse over each control in turn, and each that can take the focus focused.
    void HoverAndFocus(TFakeInput& Input)
    {
        for (TWinControl* c : All) {
            RECT r;
            ::GetWindowRect(c->Handle(), &r);
            Input.Cursor = TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            ::SendMessageW(c->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
            if (c->CanFocus())
                c->SetFocus();
            Application->ProcessMessages();
        }
    }
};

// The sections of the built-in skin the folder skin of ten sections lacks:
// it keeps GLOBALINFO, FORM, BUTTON, PANEL, DIALOG, PANEL_LOW, TABTOP,
// TABBOTTOM, SCROLLBTNTOP and COMBOBTN, so that the check box, the radio
// button, the group box, the edits and the tool bar have no section of
// their own.
const std::initializer_list<const char*> AllButTen = {
    "FORMTITLE", "SPEEDBUTTON_SMALL", "SPEEDBUTTON", "MAINMENU", "MENULINE", "MENUITEM", "ICOLINE", "TOOLBAR",
    "DIVIDERV", "SCROLLBAR1H", "SCROLLBAR2H", "SCROLLBAR1V", "SCROLLBAR2V", "SCROLLBTNLEFT", "SCROLLBTNRIGHT",
    "SCROLLBTNBOTTOM", "SCROLLSLIDERH", "SCROLLSLIDERV", "CHECKBOX", "RADIOBUTTON", "GROUPBOX", "TABLEFT", "TABRIGHT",
    "UPDOWNBTN", "PAGECONTROL", "PAGECONTROLBOTTOM", "PAGECONTROLLEFT", "PAGECONTROLRIGHT", "TOOLBUTTON", "WEBBUTTON",
    "DIVIDER", "STATUSBAR", "DRAGBAR", "SPLITTER", "COMBOBOX", "EDIT", "GAUGE", "PROGRESSH", "PROGRESSV"};

} // namespace

// One of each standard control the adapter takes, every kind listed, while
// the skin goes back and forth between the built-in skin and a folder skin
// of ten sections (a JPEG pattern, a PNG glow, no CHECKBOX or EDIT section;
// the check box and the radio button, without captions, are then painted
// by the system into each change's picture of the form): nothing
// grows from one change to the next, nor when the folder skin is removed
// and put back, regions counted apart, and nothing is left once the form
// and the manager are gone; with the form fading into
// each new look, its controls hovered and focused between the changes,
// extended borders, and maximised.
TEST_F(Adapter, EveryStandardControlOverSkinChangesBetweenTwoSkins)
{
    TFolderSkin folder(AllButTen);
    struct TCase {
        const char* Name;
        bool Fading, Hovered, ExBorders, Maximised;
    };
    const TCase cases[] = {
        {"warming the caches", true, true, true, true},
        {"fading", true, false, false, false},
        {"hovered and focused", false, true, false, false},
        {"extended borders", false, false, true, false},
        {"maximised", false, false, false, true},
    };
    TFakeInput input;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool warming = &c == &cases[0];
        Manager.reset();
        Application->ProcessMessages();
        const TResourceCount start = CountResources();
        Manager.reset(NewManager());
        List(tpEdit, L"TEdit\nTMemo\nTListBox");
        List(tpCheckBox, L"TCheckBox\nTRadioButton");
        List(tpGroupBox, L"TGroupBox");
        List(tpComboBox, L"TComboBox");
        List(tpListView, L"TListView");
        List(tpTreeView, L"TTreeView");
        List(tpPanel, L"TPanel");
        List(tpPageControl, L"TPageControl");
        List(tpStatusBar, L"TStatusBar");
        Manager->SetExtendedBorders(c.ExBorders);
        Manager->SetSkinDirectory(folder.Dir);
        const UnicodeString builtin = Manager->SkinName();
        {
            TEveryControlForm f(c.Maximised);
            ASSERT_TRUE(Skinned(f.F.Button));
            // Each change fades the form into its new look, every step at once.
            Manager->AnimEffects()->SkinChanging()->SetActive(c.Fading);
            struct TPauseScope {
                void (*Saved)(DWORD) = kvAnimPause;
                TPauseScope() { kvAnimPause = [](DWORD) {}; }
                ~TPauseScope() { kvAnimPause = Saved; }
            } pause;
            auto change = [&](const UnicodeString& Name) {
                Manager->SetSkinName(Name);
                Application->ProcessMessages();
                ::RedrawWindow(f.F.Form->Handle(), nullptr, nullptr,
                               RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                if (c.Hovered)
                    f.HoverAndFocus(input);
            };
            change(TFolderSkin::Name);
            ASSERT_EQ(Manager->SkinName(), UnicodeString(TFolderSkin::Name));
            ASSERT_EQ(Manager->gd.size(), 10u);
            change(builtin);
            ASSERT_EQ(Manager->SkinName(), builtin);
            const TResourceCount before = CountResources();
            for (int i = 0; i < (warming ? 2 : 40); ++i)
                change(i % 2 ? builtin : UnicodeString(TFolderSkin::Name));
            EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
            EXPECT_TRUE(Skinned(f.F.List));
            // The folder skin removed and put back.
            change(TFolderSkin::Name);
            const TResourceCount beforeRemovals = CountResources();
            for (int i = 0; i < (warming ? 1 : 10); ++i) {
                Manager->SetActive(false);
                Application->ProcessMessages();
                Manager->SetActive(true);
                Application->ProcessMessages();
            }
            EXPECT_EQ(Manager->SkinName(), UnicodeString(TFolderSkin::Name));
            EXPECT_TRUE(NoResourceGrowth(beforeRemovals, CountResources())) << "removals";
        }
        Manager.reset();
        Application->ProcessMessages();
        if (!warming) {
            EXPECT_LE(CountResources().Regions, start.Regions) << "regions left behind";
        }
    }
    Manager.reset(NewManager());
}

using hostiletest::BordersAtTheLimit;

// Under a skin whose border images all have margins of 32767, the message
// form and a form of one window of each wrapped kind are painted, printed
// and a popup menu opened: each corner fill looks at no more than the four
// corners of its window (the most the frame and the window can share),
// counted in pixels.
TEST_F(Adapter, MarginsAtTheLimitKeepTheCornerFillWithinTheWindow)
{
    TFolderSkin folder({}, BordersAtTheLimit);
    Manager->SetSkinDirectory(folder.Dir);
    Manager->SetSkinName(TFolderSkin::Name);
    ASSERT_EQ(Manager->SkinName(), UnicodeString(TFolderSkin::Name));
    const int button = Manager->GetMaskIndex(L"BUTTON", L"BORDERSMASK");
    ASSERT_EQ(Manager->MaskWidthLeft(button), 32767);
    ASSERT_EQ(Manager->MaskWidthBottom(button), 32767);

    const auto area = [](HWND Wnd) {
        RECT r;
        ::GetWindowRect(Wnd, &r);
        return uint64_t(r.right - r.left) * uint64_t(r.bottom - r.top);
    };
    // Fills since Start, each within four times the largest window's area.
    const auto bounded = [&](const TkvCornerWork& Start, const std::vector<TWinControl*>& Windows,
                             uint64_t Largest = 0) {
        for (TWinControl* w : Windows)
            Largest = std::max(Largest, area(w->Handle()));
        const TkvCornerWork now = CornerWork();
        const uint64_t fills = now.Fills - Start.Fills, pixels = now.Pixels - Start.Pixels;
        EXPECT_GT(fills, 0u) << "the corners were reached";
        EXPECT_LE(pixels, fills * 4 * Largest) << fills << " fills";
    };
    const auto paint = [](TForm* Form, const std::vector<TWinControl*>& Windows) {
        Form->Show();
        Application->ProcessMessages();
        ::RedrawWindow(Form->Handle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        for (TWinControl* w : Windows)
            TOwned<TBitmap> printed(Printed(w->Handle()));
    };
    {
        SCOPED_TRACE("the message form");
        List(tpEdit, L" "); // the manager's own lists: only "TButton"
        const TkvCornerWork start = CornerWork();
        TOwned<TForm> form(CreateMessageDialog(L"Save the changes?", mtConfirmation,
                                               TMsgDlgButtons{mbYes, mbNo, mbCancel}));
        auto* mf = dynamic_cast<TMessageForm*>(form.get());
        ASSERT_NE(mf, nullptr);
        std::vector<TWinControl*> buttons;
        for (TMsgDlgBtn b : {mbYes, mbNo, mbCancel})
            buttons.push_back(mf->Button(b));
        paint(form.get(), buttons);
        EXPECT_NE(dynamic_cast<TkvBtnWnd*>(WrapperOf(buttons[0])), nullptr);
        bounded(start, buttons);
    }
    {
        SCOPED_TRACE("one window of each kind, and a popup menu");
        const TkvCornerWork start = CornerWork();
        TForm* form = TForm::CreateNew(Application);
        TOwned<TForm> owned(form);
        form->SetBounds(20, 20, 640, 480);
        const std::vector<TWinControl*> controls = PlaceEveryKind(Manager.get(), form);
        paint(form, controls);
        for (TWinControl* c : controls)
            EXPECT_NE(WrapperOf(c), nullptr) << c->ClassName().c_str();
        auto* menu = New<TPopupMenu>(form);
        for (const wchar_t* caption : {L"Open", L"Save", L"Close"}) {
            auto* item = New<TMenuItem>(menu);
            item->SetCaption(caption);
            menu->Items()->Add(item);
        }
        uint64_t popup = 0;
        TMenuWatch watch([&](HWND Popup) { popup = area(Popup); });
        menu->Popup(100, 100);
        EXPECT_EQ(watch.Opened, 1);
        bounded(start, controls, popup);
    }
}
