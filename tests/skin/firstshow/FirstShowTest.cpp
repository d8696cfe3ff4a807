// Forms shown with nothing forced: what a control painted by itself, read
// from the window's surface once the messages have run (no repaint, print
// or update of the test's own), is what the skin paints when the form is
// repainted whole.  Every control kind of the gallery in every kind of
// container; the push buttons of panels beside those that were always
// drawn; a push button of a form without a skinner minimised and restored.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "classlib/controls/Buttons.h"
#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"
#include "skin/controls/sBitBtn.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sGroupBox.h"
#include "skin/controls/sPanel.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sSkinManager_Anim.h"
#include "skin/forms/kvDials.h"
#include "skin/forms/sSkinProvider.h"
#include "support/FakeInput.h"
#include "support/FakeTimers.h"
#include "support/Gallery.h"
#include "support/GalleryHosts.h"
#include "support/ManagerFixture.h"
#include "support/NoticeLimit.h"
#include "support/PumpMessages.h"
#include "support/WindowPicture.h"

using namespace winpicture;

namespace {

const bool Registered = [] {
    RegisterSkinFormsServices();
    return true;
}();

class FirstShow : public testing::Test {
protected:
    // The cursor away from every control: nothing is hot.
    TFakeInput Input;
    // No fade or moving band runs between the two pictures.
    TFakeTimers Timers;
    TOwned<TsSkinManager> Manager;
    TNoticeLimit Limit;

    void SetUp() override
    {
        ASSERT_TRUE(Registered);
        ASSERT_TRUE(Limit.Hooked());
        Input.Cursor = TPoint(3000, 3000);
        Manager.reset(managertest::NewManager());
        ASSERT_EQ(DefaultManager, Manager.get());
    }
    void TearDown() override
    {
        Manager.reset();
        Application->ProcessMessages();
    }
};

// The push buttons of the three panels were black at the first show, those
// of the form and the group box drawn, as were a bit button and a standard
// button in a panel.
TEST_F(FirstShow, PushButtonsInPanelsAreDrawnAtTheFirstShow)
{
    TOwned<TForm> form(TForm::CreateNew(Application));
    form->SetBounds(40, 40, 560, 300);
    struct TPlaced {
        std::string Name;
        TControl* Control;
    };
    std::vector<TPlaced> placed;
    const auto container = [&](TWinControl* C, const TRect& B, const wchar_t* Caption) {
        C->SetParent(form.get());
        C->SetBounds(B.left, B.top, B.Width(), B.Height());
        if (auto* p = dynamic_cast<TCustomPanel*>(C)) {
            p->SetCaption(Caption);
            p->SetShowCaption(*Caption != 0);
        } else if (auto* g = dynamic_cast<TCustomGroupBox*>(C)) {
            g->SetCaption(Caption);
        }
        return C;
    };
    const auto button = [&](const std::string& Name, TButtonControl* B, TWinControl* Parent, int Top) {
        B->SetParent(Parent);
        B->SetBounds(10, Top, 100, 28);
        B->SetCaption(L"Button");
        placed.push_back({Name, B});
    };
    TWinControl* panel = container(New<TsPanel>(form.get()), TRect(130, 10, 250, 130), L"");
    TWinControl* stdPanel = container(New<TPanel>(form.get()), TRect(260, 10, 380, 130), L"");
    TWinControl* captioned = container(New<TsPanel>(form.get()), TRect(390, 10, 510, 130), L"Panel");
    TWinControl* group = container(New<TsGroupBox>(form.get()), TRect(130, 140, 250, 250), L"Group");
    button("on the form", New<TsButton>(form.get()), form.get(), 10);
    button("in a panel", New<TsButton>(form.get()), panel, 10);
    button("in a standard panel", New<TsButton>(form.get()), stdPanel, 10);
    button("in a captioned panel", New<TsButton>(form.get()), captioned, 10);
    button("in a group box", New<TsButton>(form.get()), group, 30);
    button("bit button in a panel", New<TsBitBtn>(form.get()), panel, 60);
    button("standard button in a panel", New<TButton>(form.get()), stdPanel, 60);

    TWindowPicture shown;
    Limit.Step("the form shown", [&] {
        form->Show();
        RunUntilIdle();
        shown = Picture(form->Handle());
    });
    ASSERT_NE(GetSkinProvider(form.get()), nullptr) << "the form is skinned";
    const TWindowPicture full = RepaintedWhole(form->Handle());
    std::string differ;
    for (const TPlaced& p : placed)
        if (const TDifference d = Compare(shown, full, ScreenRectOf(p.Control)); d.Differ > 0 || d.Compared == 0)
            differ += Describe(p.Name, d);
    EXPECT_EQ(differ, "") << "buttons that differ from the full repaint:";
    EXPECT_EQ(Compare(shown, full, InsideTheFrame(form->Handle())).Differ, 0) << "the form inside its frame";
}

// A skinned push button on a form the skin leaves alone (no skinner) comes
// back drawn from the minimised form; the focus is in an edit beside it, so
// that the button's own focus does not change (which repaints it).
TEST_F(FirstShow, PushButtonOfAFormWithoutASkinnerIsDrawnWhenTheFormIsRestored)
{
    Manager->SetFSkinningRules(TkvSkinningRules{});
    TOwned<TForm> form(TForm::CreateNew(Application));
    form->SetBounds(40, 40, 300, 200);
    auto* b = New<TsButton>(form.get());
    b->SetParent(form.get());
    b->SetBounds(20, 20, 100, 28);
    b->SetCaption(L"Button");
    auto* e = New<TEdit>(form.get());
    e->SetParent(form.get());
    e->SetBounds(20, 80, 100, 22);
    form->SetActiveControl(e);
    form->Show();
    RunUntilIdle();
    ASSERT_EQ(GetSkinProvider(form.get()), nullptr);
    ASSERT_TRUE(b->SkinData()->Skinned());
    TWindowPicture restored;
    Limit.Step("the form minimised and restored", [&] {
        ::SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        RunUntilIdle();
        ASSERT_TRUE(::IsIconic(form->Handle()));
        ::SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        RunUntilIdle();
        ASSERT_FALSE(::IsIconic(form->Handle()));
        restored = Picture(form->Handle());
    });
    const TWindowPicture full = RepaintedWhole(form->Handle());
    const TDifference d = Compare(restored, full, ScreenRectOf(b));
    EXPECT_GT(d.Compared, 0);
    EXPECT_EQ(d.Differ, 0) << Describe("the push button", d);
    EXPECT_EQ(Compare(restored, full, InsideTheFrame(form->Handle())).Differ, 0) << "the form inside its frame";
}

// An MDI child whose window is made at its show comes up with its
// controls' windows, and the system draws some of them before the child's
// skinner wraps them at its first paint (a list box's wrapper lays its frame
// out again, and the system erases the pages beside it at once): a standard
// page control beside a standard list box in every container kind of a
// child, shown with its main form, both made while the skin is on.  The
// pages showed the system's background, and the main form's client the
// system's edge.
TEST_F(FirstShow, StandardPageControlsOfAnMDIChildAreDrawnAtItsFirstShow)
{
    Manager->AnimEffects()->FormShow()->SetActive(false);
    ASSERT_EQ(Application->MainForm(), nullptr);
    TForm* main = nullptr;
    Application->CreateForm(main);
    TOwned<TForm> owned(main);
    main->SetFormStyle(fsMDIForm);
    std::unique_ptr<gallery::TGallery> g;
    TWindowPicture shown;
    Limit.Step("the child made and shown", [&] {
        TForm* child = TForm::CreateNew(main);
        child->SetFormStyle(fsMDIChild);
        gallery::TGallerySpread spread;
        for (const gallery::TGalleryHost& h : gallery::ContainerHosts())
            spread.Hosts.push_back(&h);
        spread.Where = [](int) { return -1; };
        spread.Everywhere = {"standard list box", "standard page control"};
        spread.Columns = 5;
        spread.Width = 188;
        spread.WindowsAtOnce = false;
        g = std::make_unique<gallery::TGallery>(Manager.get(), child, TPoint(0, 0), spread);
        child->SetClientSize(g->SpreadEnd().x, g->SpreadEnd().y);
        main->SetClientSize(child->Width() + 8, child->Height() + 8);
        child->SetBounds(0, 0, child->Width(), child->Height());
        ASSERT_FALSE(child->HandleAllocated());
        main->Show();
        child->Show();
        ::SetForegroundWindow(main->Handle());
        RunUntilIdle();
        shown = Picture(main->Handle());
    });
    ASSERT_NE(GetSkinProvider(g->Form()), nullptr) << "the child is skinned";
    const TWindowPicture full = RepaintedWhole(main->Handle());
    std::string differ;
    for (const gallery::TGalleryItem& i : g->Items())
        if (const TDifference d = Compare(shown, full, g->PictureRect(i)); d.Differ > 0 || d.Compared == 0)
            differ += Describe(std::string(i.Kind->Name) + " in " + i.Host->Name, d);
    EXPECT_EQ(differ, "") << "controls that differ from the full repaint:";
    const TDifference whole = Compare(shown, full, InsideTheFrame(main->Handle()));
    EXPECT_EQ(whole.Differ, 0) << Describe("the main form inside its frame", whole);
    if (!differ.empty() || whole.Differ > 0) {
        Save(shown, "firstshow-mdi-child-shown.png");
        Save(full, "firstshow-mdi-child-repainted.png");
    }
    g->FreeHandWrapped();
    owned.reset();
    RunUntilIdle();
}

class FirstShowIn : public FirstShow, public testing::WithParamInterface<gallery::TGalleryHost> {};

// The form shows at once: the show's animation ends by painting the whole
// form, which would hide what the controls painted by themselves.
TEST_P(FirstShowIn, EveryKindIsDrawnAtTheFirstShow)
{
    const gallery::TGalleryHost& host = GetParam();
    Manager->AnimEffects()->FormShow()->SetActive(false);
    std::unique_ptr<gallery::TGallery> g;
    TWindowPicture shown;
    Limit.Step(std::string("the gallery shown in a ") + host.Name, [&] {
        g = std::make_unique<gallery::TGallery>(Manager.get(), TPoint(0, 0), &host);
        RunUntilIdle();
        shown = Picture(g->Form()->Handle());
    });
    ASSERT_NE(GetSkinProvider(g->Form()), nullptr) << "the form is skinned";
    const TWindowPicture full = RepaintedWhole(g->Form()->Handle());
    std::string differ;
    int compared = 0;
    for (const gallery::TGalleryItem& i : g->Items()) {
        const TDifference d = Compare(shown, full, g->ScreenRect(i));
        compared += d.Compared > 0;
        if (d.Differ > 0)
            differ += Describe(i.Kind->Name, d);
    }
    EXPECT_EQ(differ, "") << "kinds that differ from the full repaint:";
    EXPECT_GT(compared, int(g->Items().size()) - 3) << "kinds on the form's picture";
    const TDifference whole = Compare(shown, full, InsideTheFrame(g->Form()->Handle()));
    EXPECT_EQ(whole.Differ, 0) << Describe("the form inside its frame", whole);
    if (!differ.empty() || whole.Differ > 0) {
        const std::string name = FileName(std::string("firstshow-") + host.Name);
        Save(shown, name + "-shown.png");
        Save(full, name + "-repainted.png");
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, FirstShowIn, testing::ValuesIn(gallery::ContainerHosts()),
                         [](const testing::TestParamInfo<gallery::TGalleryHost>& I) {
                             return gallery::HostCaseName(I.param);
                         });

} // namespace

