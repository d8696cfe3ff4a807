// The first skin set on a running application, as a program sets it from a
// button: a manager made with no skin name, forms made and shown without
// a skinner of their own (they get theirs through the window-creation hook,
// which goes in with the first skin), then the skin named.  What each form
// holds 0.6 s later, read from its surface once the messages have run (no
// repaint, print or update of the test's own), is what the same form made
// under the skin shows: every control kind in every container kind, the
// frame of the active form and of one behind it, a form whose own show sets
// the skin, a form that gets its skinner when it is activated later, forms
// whoever owns them (an MDI child among them; and one left without a
// skinner when the skin is taken off again), a form with a skinner of its
// own behind the active one, windows the application wrapped by hand, and a
// popup menu made after the set.
// The same with the skin change faded in: tests/skin/firstskin/faded.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/Menus.h"
#include "classlib/controls/StdCtrls.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sGroupBox.h"
#include "skin/controls/sPageControl.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sRadioButton.h"
#include "skin/editors/sEdit.h"
#include "skin/core/sCommonData.h"
#include "skin/forms/sSkinProvider.h"
#include "skin/wrappers/kvSBUtils_Statics.h"
#include "support/FirstSkinFixture.h"
#include "support/MenuWatch.h"

using namespace firstskin;

namespace {

// A small form of the kinds whose plain look shows most: a page control's
// tab strip and sheet with a check box, a group box with a radio button, a
// panel with an edit, a push button, a standard check box and a standard
// push button
// (which the manager's lists have wrapped), and room on the form itself
// (its right-hand part) for a right click.
struct TSmallForm {
    TForm* Form = nullptr;
    TsPanel* Panel = nullptr;
    TButton* Button = nullptr;
    std::vector<TControl*> Controls;
};

TSmallForm MakeSmallForm(const TPoint& Origin, int Tag = 0, TComponent* Owner = Application)
{
    TSmallForm s;
    TForm* f = s.Form = TForm::CreateNew(Owner);
    // Before the window is made: the creation hook reads it.
    f->SetTag(Tag);
    f->SetCaption(L"Small form");
    f->SetBounds(Origin.x, Origin.y, 480, 260);
    const auto place = [&](TControl* C, TWinControl* Parent, const TRect& B) {
        C->SetParent(Parent);
        C->SetBounds(B.left, B.top, B.Width(), B.Height());
        s.Controls.push_back(C);
    };
    auto* pages = New<TsPageControl>(f);
    place(pages, f, TRect(8, 8, 188, 128));
    auto* sheet = New<TsTabSheet>(f);
    sheet->SetCaption(L"Sheet");
    sheet->SetPageControl(pages);
    pages->SetActivePageIndex(0);
    auto* check = New<TsCheckBox>(f);
    check->SetCaption(L"Check");
    check->SetChecked(true);
    place(check, sheet, TRect(8, 8, 140, 28));
    auto* group = New<TsGroupBox>(f);
    group->SetCaption(L"Group");
    place(group, f, TRect(196, 8, 356, 128));
    auto* radio = New<TsRadioButton>(f);
    radio->SetCaption(L"Radio");
    radio->SetChecked(true);
    place(radio, group, TRect(10, 28, 140, 48));
    s.Panel = New<TsPanel>(f);
    place(s.Panel, f, TRect(8, 136, 356, 216));
    auto* edit = New<TsEdit>(f);
    edit->SetText(L"Edit");
    place(edit, s.Panel, TRect(8, 8, 140, 30));
    auto* button = New<TsButton>(f);
    button->SetCaption(L"Skinned");
    place(button, s.Panel, TRect(8, 40, 140, 68));
    auto* stdCheck = New<TCheckBox>(f);
    stdCheck->SetCaption(L"Standard");
    place(stdCheck, s.Panel, TRect(160, 8, 300, 28));
    s.Button = New<TButton>(f);
    s.Button->SetCaption(L"Button");
    place(s.Button, s.Panel, TRect(160, 40, 260, 68));
    return s;
}

std::vector<TPlace> PlacesOf(const TSmallForm& S)
{
    std::vector<TPlace> places;
    for (TControl* c : S.Controls)
        places.push_back({UnicodeToAnsi(c->ClassName()), ScreenRectOf(c)});
    return places;
}

// Every control kind in every container kind, the change shown at once.
class FirstSkinIn : public FirstSkin, public testing::WithParamInterface<gallery::TGalleryHost> {};

TEST_P(FirstSkinIn, EveryControlInEveryContainerShowsTheFirstSkinAtOnce)
{
    ExpectTheGalleryShowsTheFirstSkin(GetParam(), false, std::string("firstskin-") + GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(Containers, FirstSkinIn, testing::ValuesIn(gallery::ContainerHosts()),
                         [](const testing::TestParamInfo<gallery::TGalleryHost>& I) {
                             return gallery::HostCaseName(I.param);
                         });

// The active form and one behind it, each with its frame: both show the
// skin at once, the active one's frame drawn active, without the user
// activating either again.
TEST_F(FirstSkin, TheActiveFormShowsTheFirstSkinAtOnce)
{
    for (const bool faded : {false, true}) {
        SCOPED_TRACE(faded ? "faded in" : "at once");
        // Each round starts with no skin, as the application does.
        FreshManager();
        const auto show = [&] {
            TSmallForm behind = MakeSmallForm(TPoint(0, 300));
            behind.Form->Show();
            TSmallForm active = MakeSmallForm(TPoint(0, 0));
            active.Form->Show();
            ::SetForegroundWindow(active.Form->Handle());
            RunUntilIdle();
            return std::pair(behind, active);
        };
        auto [behind, active] = show();
        ASSERT_EQ(::GetActiveWindow(), active.Form->Handle());
        SetTheFirstSkin(faded);
        const TWindowPicture shownActive = Picture(active.Form->Handle()), shownBehind = Picture(behind.Form->Handle());
        const std::vector<TPlace> placesActive = PlacesOf(active), placesBehind = PlacesOf(behind);
        EXPECT_EQ(::GetActiveWindow(), active.Form->Handle());
        Free(active.Form);
        Free(behind.Form);

        auto [madeBehind, madeActive] = show();
        const TWindowPicture refActive = Picture(madeActive.Form->Handle()), refBehind = Picture(madeBehind.Form->Handle());
        ASSERT_EQ(refActive.Width, shownActive.Width);
        ASSERT_EQ(refBehind.Height, shownBehind.Height);
        const std::string how = faded ? "-faded" : "";
        Expect(Examine(shownActive, refActive, madeActive.Form->Handle(), placesActive), shownActive, refActive,
               "firstskin-active" + how);
        Expect(Examine(shownBehind, refBehind, madeBehind.Form->Handle(), placesBehind), shownBehind, refBehind,
               "firstskin-behind" + how);
        Free(madeActive.Form);
        Free(madeBehind.Form);
    }
}

// Who owns a form on screen at the first skin, and whether it showed at the
// set: the library's own controls on it take the skin with its frame and
// its standard controls, as on the same form made under the skin.
struct TOwnedCase {
    const char* Name;
    enum TOwner { ByTheMainForm, ByAComponent, ByNothing } Owner;
    // Hidden at the set, shown again after it.
    bool Hidden;
};

const TOwnedCase OwnedCases[] = {
    {"owned by the main form", TOwnedCase::ByTheMainForm, false},
    {"owned by nothing", TOwnedCase::ByNothing, false},
    {"owned by a component, hidden at the set", TOwnedCase::ByAComponent, true},
    {"owned by the main form, hidden at the set", TOwnedCase::ByTheMainForm, true},
};

void PrintTo(const TOwnedCase& C, std::ostream* Out)
{
    *Out << C.Name;
}

class FirstSkinOwned : public FirstSkin, public testing::WithParamInterface<TOwnedCase> {
protected:
    // The main form the user sets the skin from, and a component as a data
    // module is: the owners.
    TForm* Main = nullptr;
    TOwned<TComponent> Module;

    void TearDown() override
    {
        if (Main)
            Free(Main);
        Module.reset();
        FirstSkin::TearDown();
    }
    TComponent* Owner() const
    {
        switch (GetParam().Owner) {
        case TOwnedCase::ByTheMainForm:
            return Main;
        case TOwnedCase::ByAComponent:
            return Module.get();
        default:
            return nullptr;
        }
    }
    // The form shown, and the main form active again, as the user leaves it.
    TSmallForm ShowOwned()
    {
        TSmallForm s = MakeSmallForm(TPoint(0, 0), 0, Owner());
        s.Form->Show();
        ::SetForegroundWindow(Main->Handle());
        RunUntilIdle();
        return s;
    }
};

TEST_P(FirstSkinOwned, TheLibrarysControlsShowTheFirstSkin)
{
    Main = TForm::CreateNew(Application);
    Main->SetCaption(L"Main form");
    Main->SetBounds(500, 0, 300, 200);
    Main->Show();
    Module.reset(New<TComponent>(nullptr));
    TSmallForm owned = ShowOwned();
    if (GetParam().Hidden) {
        owned.Form->Hide();
        RunUntilIdle();
    }
    SetTheFirstSkin(false);
    if (GetParam().Hidden)
        Limit.Step("the form shown again", [&] {
            owned.Form->Show();
            ::SetForegroundWindow(Main->Handle());
            RunUntilIdle();
            Timers.Advance(AfterTheSet);
            RunUntilIdle();
        });
    ASSERT_EQ(::GetActiveWindow(), Main->Handle());
    const TWindowPicture shown = Picture(owned.Form->Handle());
    const std::vector<TPlace> places = PlacesOf(owned);
    Free(owned.Form);

    TSmallForm made = ShowOwned();
    const TWindowPicture reference = Picture(made.Form->Handle());
    ASSERT_EQ(reference.Width, shown.Width);
    ASSERT_EQ(reference.Height, shown.Height);
    Expect(Examine(shown, reference, made.Form->Handle(), places), shown, reference,
           FileName(std::string("firstskin-") + GetParam().Name));
    Free(made.Form);
}

INSTANTIATE_TEST_SUITE_P(Owners, FirstSkinOwned, testing::ValuesIn(OwnedCases),
                         [](const testing::TestParamInfo<TOwnedCase>& I) {
                             std::string n;
                             for (const char* c = I.param.Name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     n += *c;
                             return n;
                         });

// A form owned by the main form and left without a skinner (Tag -98), made
// under the skin: when the user takes the skin off, the library's controls
// on it go back to their plain look, as on the same form made without it.
TEST_F(FirstSkin, AFormOwnedByAnotherLeftWithoutASkinnerLosesTheRemovedSkin)
{
    TOwned<TForm> main(TForm::CreateNew(Application));
    main->SetCaption(L"Main form");
    main->SetBounds(500, 0, 300, 200);
    main->Show();
    const auto show = [&] {
        TSmallForm s = MakeSmallForm(TPoint(0, 0), -98, main.get());
        s.Form->Show();
        ::SetForegroundWindow(main->Handle());
        RunUntilIdle();
        return s;
    };
    SetTheFirstSkin(false);
    TSmallForm owned = show();
    Limit.Step("the skin taken off", [&] {
        Manager->SetActive(false);
        RunUntilIdle();
        Timers.Advance(AfterTheSet);
        RunUntilIdle();
    });
    const TWindowPicture shown = Picture(owned.Form->Handle());
    const std::vector<TPlace> places = PlacesOf(owned);
    Free(owned.Form);

    TSmallForm made = show();
    const TWindowPicture reference = Picture(made.Form->Handle());
    ASSERT_EQ(reference.Width, shown.Width);
    ASSERT_EQ(reference.Height, shown.Height);
    Expect(Examine(shown, reference, made.Form->Handle(), places), shown, reference, "skin-removed-owned-form");
    Free(made.Form);
}

// An MDI child its main form made (CreateNew(MainForm)), shown before the
// first skin: its library controls take the skin with the rest, as in the
// same MDI forms made under the skin.
TEST_F(FirstSkin, AnMDIChildShowsTheFirstSkin)
{
    ASSERT_EQ(Application->MainForm(), nullptr);
    std::vector<TControl*> controls;
    const auto make = [&] {
        TForm* main = nullptr;
        Application->CreateForm(main);
        main->SetFormStyle(fsMDIForm);
        main->SetCaption(L"MDI main");
        main->SetBounds(0, 0, 520, 360);
        main->Show();
        TForm* child = TForm::CreateNew(main);
        child->SetFormStyle(fsMDIChild);
        child->SetCaption(L"Child");
        child->SetBounds(10, 10, 300, 200);
        controls.clear();
        const auto place = [&](TControl* C, const TRect& B) {
            C->SetParent(child);
            C->SetBounds(B.left, B.top, B.Width(), B.Height());
            controls.push_back(C);
        };
        auto* edit = New<TsEdit>(child);
        edit->SetText(L"Edit");
        place(edit, TRect(8, 8, 140, 30));
        auto* button = New<TsButton>(child);
        button->SetCaption(L"Skinned");
        place(button, TRect(8, 40, 140, 68));
        auto* standard = New<TButton>(child);
        standard->SetCaption(L"Standard");
        place(standard, TRect(150, 40, 260, 68));
        child->Show();
        ::SetForegroundWindow(main->Handle());
        RunUntilIdle();
        return std::pair(main, child);
    };
    auto [main, child] = make();
    SetTheFirstSkin(false);
    const TWindowPicture shown = Picture(child->Handle());
    std::vector<TPlace> places;
    for (TControl* c : controls)
        places.push_back({UnicodeToAnsi(c->ClassName()), ScreenRectOf(c)});
    Free(main);

    auto [madeMain, madeChild] = make();
    const TWindowPicture reference = Picture(madeChild->Handle());
    ASSERT_EQ(reference.Width, shown.Width);
    ASSERT_EQ(reference.Height, shown.Height);
    // The child's controls and client area; its frame's corners show the
    // main form's MDI client behind them.
    const TFindings f = Examine(shown, reference, madeChild->Handle(), places);
    EXPECT_EQ(f.Places, "") << "what differs from the child made under the skin:";
    EXPECT_EQ(f.Inside.Differ, 0) << Describe("inside the child's frame", f.Inside);
    if (!f.Places.empty() || f.Inside.Differ) {
        Save(shown, "firstskin-mdi-child-shown.png");
        Save(reference, "firstskin-mdi-child-made-under-the-skin.png");
    }
    Free(madeMain);
}

// A form with a skinner of its own, behind the active form: its frame shows
// inactive, as on the same forms made under the skin, whichever way the
// skin came: the first skin; the skin removed while the form was active and
// set again after the user left it; the skinner made by the application on
// the form already shown under the skin (a form the skinning rules leave
// to it, Tag -98).
TEST_F(FirstSkin, AFormWithItsOwnSkinnerBehindTheActiveOneShowsItsFrameInactive)
{
    enum TPath { FirstSkinSet, LeftWhileOff, MadeOnTheShownForm };
    const struct {
        const char* Name;
        TPath Path;
    } paths[] = {
        {"own-skinner", FirstSkinSet},
        {"own-skinner-left-while-off", LeftWhileOff},
        {"own-skinner-made-on-the-shown-form", MadeOnTheShownForm},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.Name);
        FreshManager();
        const int tag = p.Path == MadeOnTheShownForm ? -98 : 0;
        // The forms as made under the skin: the skinner made with its form.
        const auto show = [&](bool WithSkinner) {
            TSmallForm own = MakeSmallForm(TPoint(0, 300), tag);
            if (WithSkinner)
                New<TsSkinProvider>(own.Form);
            own.Form->Show();
            TSmallForm active = MakeSmallForm(TPoint(0, 0));
            active.Form->Show();
            ::SetForegroundWindow(active.Form->Handle());
            RunUntilIdle();
            return std::pair(own, active);
        };
        auto [own, active] = show(p.Path != MadeOnTheShownForm);
        if (p.Path == LeftWhileOff) {
            ::SetForegroundWindow(own.Form->Handle());
            RunUntilIdle();
        }
        SetTheFirstSkin(false);
        if (p.Path == LeftWhileOff)
            Limit.Step("the skin removed, the form left, the skin set again", [&] {
                Manager->SetActive(false);
                RunUntilIdle();
                ::SetForegroundWindow(active.Form->Handle());
                RunUntilIdle();
                Manager->SetActive(true);
                RunUntilIdle();
                Timers.Advance(AfterTheSet);
                RunUntilIdle();
            });
        if (p.Path == MadeOnTheShownForm)
            Limit.Step("the skinner made", [&] {
                New<TsSkinProvider>(own.Form);
                RunUntilIdle();
                Timers.Advance(AfterTheSet);
                RunUntilIdle();
            });
        ASSERT_EQ(::GetActiveWindow(), active.Form->Handle());
        const TWindowPicture shown = Picture(own.Form->Handle());
        const std::vector<TPlace> places = PlacesOf(own);
        Free(active.Form);
        Free(own.Form);

        auto [madeOwn, madeActive] = show(true);
        const TWindowPicture reference = Picture(madeOwn.Form->Handle());
        ASSERT_EQ(reference.Width, shown.Width);
        ASSERT_EQ(reference.Height, shown.Height);
        Expect(Examine(shown, reference, madeOwn.Form->Handle(), places), shown, reference,
               std::string("firstskin-") + p.Name);
        Free(madeActive.Form);
        Free(madeOwn.Form);
    }
}

// A form on screen that the skin left alone at the set (its Tag -98) is
// allowed later and activated by the user: the skinner the creation hook
// gives it then draws the whole form at once (frame, client colour, every
// control's background, the tab strip), with no mouse pass, resize or
// second activation.
TEST_F(FirstSkin, AFormOnScreenSkinnedAtItsActivationShowsTheSkinAtOnce)
{
    TSmallForm other = MakeSmallForm(TPoint(0, 300));
    TSmallForm late = MakeSmallForm(TPoint(0, 0), -98);
    late.Form->Show();
    other.Form->Show();
    ::SetForegroundWindow(other.Form->Handle());
    RunUntilIdle();
    SetTheFirstSkin(false);
    TWindowPicture shown;
    Limit.Step("the form activated", [&] {
        late.Form->SetTag(0);
        ::SetForegroundWindow(late.Form->Handle());
        RunUntilIdle();
        Timers.Advance(AfterTheSet);
        RunUntilIdle();
    });
    ASSERT_EQ(::GetActiveWindow(), late.Form->Handle());
    shown = Picture(late.Form->Handle());
    const std::vector<TPlace> places = PlacesOf(late);
    Free(late.Form);

    TSmallForm made = MakeSmallForm(TPoint(0, 0));
    made.Form->Show();
    ::SetForegroundWindow(made.Form->Handle());
    RunUntilIdle();
    const TWindowPicture reference = Picture(made.Form->Handle());
    ASSERT_EQ(reference.Width, shown.Width);
    ASSERT_EQ(reference.Height, shown.Height);
    Expect(Examine(shown, reference, made.Form->Handle(), places), shown, reference, "firstskin-activated");
    Free(made.Form);
    Free(other.Form);
}

// A program that names its skin as its form comes up (the form's
// OnActivate, inside its first show): the creation hook goes in after the
// form's activation, with its first non-client messages gone by, and the
// form shows the skin all the same.
TEST_F(FirstSkin, AFormWhoseShowSetsTheSkinShowsIt)
{
    struct TSetter {
        TsSkinManager* Manager;
        int Sets = 0;
        void Activated(TObject*)
        {
            if (Manager->SkinData->Active)
                return;
            ++Sets;
            Manager->SetSkinName(managertest::BuiltinName());
        }
    } setter{Manager.get()};
    Manager->AnimEffects()->SkinChanging()->SetActive(false);
    TSmallForm form = MakeSmallForm(TPoint(0, 0));
    form.Form->OnActivate = Bind(&setter, &TSetter::Activated);
    Limit.Step("the form shown", [&] {
        form.Form->Show();
        ::SetForegroundWindow(form.Form->Handle());
        RunUntilIdle();
        Timers.Advance(AfterTheSet);
        RunUntilIdle();
    });
    ASSERT_EQ(setter.Sets, 1) << "the skin set as the form came up";
    ASSERT_TRUE(Manager->SkinData->Active);
    const TWindowPicture shown = Picture(form.Form->Handle());
    const std::vector<TPlace> places = PlacesOf(form);
    Free(form.Form);

    TSmallForm made = MakeSmallForm(TPoint(0, 0));
    made.Form->Show();
    ::SetForegroundWindow(made.Form->Handle());
    RunUntilIdle();
    const TWindowPicture reference = Picture(made.Form->Handle());
    ASSERT_EQ(reference.Width, shown.Width);
    ASSERT_EQ(reference.Height, shown.Height);
    Expect(Examine(shown, reference, made.Form->Handle(), places), shown, reference, "firstskin-own-show");
    Free(made.Form);
}

// Windows that are none of the class library's controls, made by the
// application and wrapped by hand before the first skin (a static text on
// the form and one in a radio group): they take the skin with the form, as
// the same windows wrapped under the skin show it, the change shown at once
// or faded in.
struct THandWrappedForm {
    TForm* Form = nullptr;
    std::vector<HWND> Statics;
    std::vector<std::unique_ptr<TsCommonData>> Data;
    std::vector<TkvMainWnd*> Wrappers;
};

THandWrappedForm MakeHandWrappedForm(TsSkinManager* Manager)
{
    THandWrappedForm s;
    TForm* f = s.Form = TForm::CreateNew(Application);
    f->SetCaption(L"Wrapped by hand");
    f->SetBounds(0, 0, 320, 180);
    auto* group = New<TsRadioGroup>(f);
    group->SetParent(f);
    group->SetBounds(8, 40, 200, 80);
    group->SetCaption(L"Group");
    for (TWinControl* parent : {static_cast<TWinControl*>(f), static_cast<TWinControl*>(group)}) {
        const HWND w = ::CreateWindowExW(0, L"STATIC", L"Static text", WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 20, 100,
                                         18, parent->Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ::SendMessageW(w, WM_SETFONT, WPARAM(f->Font()->Handle()), 0);
        s.Statics.push_back(w);
        s.Data.push_back(std::make_unique<TsCommonData>(nullptr, true));
        s.Wrappers.push_back(CreateWnd<TkvStaticWnd>(w, s.Data.back().get(), Manager, L"CHECKBOX", true));
    }
    return s;
}

// The wrappers let go of their windows before the form goes.
void FreeWrapped(THandWrappedForm& S)
{
    for (TkvMainWnd*& w : S.Wrappers)
        FreeAndNil(w);
    Free(S.Form);
    S.Data.clear();
}

TEST_F(FirstSkin, WindowsWrappedByHandBeforeTheSkinTakeIt)
{
    for (const bool faded : {false, true}) {
        SCOPED_TRACE(faded ? "faded in" : "at once");
        FreshManager();
        const auto show = [&] {
            THandWrappedForm s = MakeHandWrappedForm(Manager.get());
            s.Form->Show();
            ::SetForegroundWindow(s.Form->Handle());
            RunUntilIdle();
            return s;
        };
        THandWrappedForm form = show();
        SetTheFirstSkin(faded);
        const TWindowPicture shown = Picture(form.Form->Handle());
        std::vector<TPlace> places;
        for (HWND w : form.Statics) {
            RECT r{};
            ::GetWindowRect(w, &r);
            places.push_back({places.empty() ? "static on the form" : "static in the radio group", r});
        }
        FreeWrapped(form);

        THandWrappedForm made = show();
        const TWindowPicture reference = Picture(made.Form->Handle());
        ASSERT_EQ(reference.Width, shown.Width);
        ASSERT_EQ(reference.Height, shown.Height);
        Expect(Examine(shown, reference, made.Form->Handle(), places), shown, reference,
               std::string("firstskin-wrapped-by-hand") + (faded ? "-faded" : ""));
        FreeWrapped(made);
    }
}

// Where a right click opens the popup menu: the control the menu is given
// to, and where in it the click lands (client coordinates).
struct TRightClick {
    const char* Name;
    TControl* (*Target)(const TSmallForm& S);
    TPoint At;
};

const TRightClick RightClicks[] = {
    {"form", [](const TSmallForm& S) -> TControl* { return S.Form; }, TPoint(420, 100)},
    {"skinned panel", [](const TSmallForm& S) -> TControl* { return S.Panel; }, TPoint(320, 60)},
    {"standard button", [](const TSmallForm& S) -> TControl* { return S.Button; }, TPoint(50, 14)},
};

void PrintTo(const TRightClick& C, std::ostream* Out)
{
    *Out << C.Name;
}

class FirstSkinMenu : public FirstSkin, public testing::WithParamInterface<TRightClick> {
protected:
    // The application's menu, made now and given to the click's target.
    static void AddMenu(const TSmallForm& S)
    {
        auto* menu = New<TPopupMenu>(S.Form);
        for (const wchar_t* s : {L"Open", L"Save", L"-", L"Close"}) {
            auto* item = New<TMenuItem>(menu);
            item->SetCaption(s);
            menu->Items()->Add(item);
        }
        GetParam().Target(S)->SetPopupMenu(menu);
    }
    // The popup's picture once it shows, opened by the user's right click
    // (the button's messages; the system turns its release into the
    // request for the context menu).
    static TWindowPicture RightClick(const TSmallForm& S)
    {
        auto* target = dynamic_cast<TWinControl*>(GetParam().Target(S));
        TWindowPicture popup;
        auto watch = TMenuWatch::Until(
            [&](HWND Popup) {
                popup = Picture(Popup);
                return true;
            },
            1);
        const LPARAM at = MAKELPARAM(GetParam().At.x, GetParam().At.y);
        ::PostMessageW(target->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, at);
        ::PostMessageW(target->Handle(), WM_RBUTTONUP, 0, at);
        RunUntilIdle();
        EXPECT_EQ(watch->Opened, 1) << "the popup menu opened";
        return popup;
    }
};

// A popup menu the application makes after the first skin, opened by a
// right click, shows as the same menu made under the skin.
TEST_P(FirstSkinMenu, APopupMenuMadeAfterTheFirstSkinShowsIt)
{
    TSmallForm form = MakeSmallForm(TPoint(0, 0));
    form.Form->Show();
    ::SetForegroundWindow(form.Form->Handle());
    RunUntilIdle();
    SetTheFirstSkin(false);
    AddMenu(form);
    const TWindowPicture shown = RightClick(form);
    Free(form.Form);

    TSmallForm made = MakeSmallForm(TPoint(0, 0));
    AddMenu(made);
    made.Form->Show();
    ::SetForegroundWindow(made.Form->Handle());
    RunUntilIdle();
    const TWindowPicture reference = RightClick(made);
    Free(made.Form);
    ASSERT_FALSE(reference.Pixels.empty());
    ASSERT_EQ(shown.Width, reference.Width);
    ASSERT_EQ(shown.Height, reference.Height);
    const TDifference d = Compare(shown, reference, shown.Window);
    EXPECT_EQ(d.Differ, 0) << Describe("the popup menu", d);
    if (d.Differ > 0) {
        const std::string name = FileName(std::string("firstskin-popup-") + GetParam().Name);
        Save(shown, name + "-shown.png");
        Save(reference, name + "-made-under-the-skin.png");
    }
}

INSTANTIATE_TEST_SUITE_P(RightClicks, FirstSkinMenu, testing::ValuesIn(RightClicks),
                         [](const testing::TestParamInfo<TRightClick>& I) {
                             std::string n;
                             for (const char* c = I.param.Name; *c; ++c)
                                 if (*c != ' ')
                                     n += *c;
                             return n;
                         });

} // namespace
