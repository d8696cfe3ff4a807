// The skin taken off and put back by the user of a running application, as
// its buttons (or a key of its form) do it: what each control holds once
// the messages have run (read from the form's surface, nothing repainted,
// printed or updated by the test) is what the same form shows when made
// fresh in the final state and worked the same way.
// - Taken off: the standard controls, those the manager's class-name lists
//   wrapped and those left alone, lose the skin's picture in every kind of
//   container, nested too, whether the skin came with the form or from a
//   button, the change shown at once or faded; and the library's controls
//   that keep something between paints (speed buttons, a page control's
//   close button, labels' colours and room) show what the same form made
//   with no skin ever on shows.
// - Put back after the focus moved while there was no skin: the control
//   that had the focus, or the mouse, when the skin went is drawn without
//   it when the skin comes back, and one that took the focus meanwhile
//   with it.
// - Check boxes and radio buttons that size themselves have the size of
//   the same boxes made in the final state: their given one without the
//   skin, their measured one under it.
// - Set while the mouse rests over a control (the first skin, the skin set
//   again, shown at once or faded): the control shows hot at once.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "classlib/controls/Buttons.h"
#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/DateTime.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/controls/sBitBtn.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sGroupBox.h"
#include "skin/controls/sLabel.h"
#include "skin/controls/sPageControl.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sRadioButton.h"
#include "skin/controls/sScrollBox.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/controls/sTabControl.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sSkinManager_Anim.h"
#include "skin/editors/sEdit.h"
#include "skin/editors/sSpinEdit.h"
#include "skin/forms/kvDials.h"
#include "support/FakeInput.h"
#include "support/FakeTimers.h"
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

// Long enough for any fade of a skin change to end.
constexpr DWORD Later = 3000;

// The keys the application's form takes the skin off and sets it again
// with (its key preview).
constexpr WPARAM SkinOffKey = VK_F2;
constexpr WPARAM SkinOnKey = VK_F3;

// A case's name for the test's name: letters and digits only.
std::string CaseName(const char* Name)
{
    std::string n;
    for (const char* c = Name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            n += *c;
    return n;
}

// Frees a form and lets its going run.
void Free(TForm*& Form)
{
    TObject* o = std::exchange(Form, nullptr);
    FreeAndNil(o);
    RunUntilIdle();
}

template <class T>
T* Placed(TForm* Form, TWinControl* Parent, const TRect& B, const wchar_t* Caption = nullptr)
{
    T* c = New<T>(Form);
    c->SetParent(Parent);
    c->SetBounds(B.left, B.top, B.Width(), B.Height());
    if (Caption)
        c->SetCaption(Caption);
    return c;
}

// The application's own handlers: a button that takes the skin off, one
// that sets it (the first skin, or the skin again), and keys that do the
// same.  Each does nothing when the skin already is as it asks.
struct TSwitches {
    TsSkinManager* Manager = nullptr;

    void Off(TObject*)
    {
        if (Manager->SkinData->Active)
            Manager->SetActive(false);
    }
    void On(TObject*)
    {
        if (Manager->SkinData->Active)
            return;
        if (Manager->Active())
            Manager->SetSkinName(managertest::BuiltinName());
        else
            Manager->SetActive(true);
    }
    void Key(TObject* Sender, WORD& Key, TShiftState)
    {
        if (Key == SkinOffKey)
            Off(Sender);
        else if (Key == SkinOnKey)
            On(Sender);
        else
            return;
        Key = 0;
    }
};

// The pixels of named places (screen rectangles) of a form's picture that
// differ from the reference, with the client area as a whole.
struct TPlace {
    std::string Name;
    TRect Area;
};

std::string Differences(const TWindowPicture& Shown, const TWindowPicture& Reference, HWND Form,
                        const std::vector<TPlace>& Places)
{
    std::string differ;
    for (const TPlace& p : Places)
        if (const TDifference d = Compare(Shown, Reference, p.Area); d.Differ > 0 || d.Compared == 0)
            differ += Describe(p.Name, d);
    if (const TDifference d = Compare(Shown, Reference, InsideTheFrame(Form)); d.Differ > 0)
        differ += Describe("inside the frame", d);
    return differ;
}

class SkinOffAndOn : public testing::Test {
protected:
    // The cursor away from every control until a test moves it.
    TFakeInput Input;
    // The fades run on the test's clock.
    TFakeTimers Timers{&Input.Now};
    TOwned<TsSkinManager> Manager;
    TSwitches Switches;
    TNoticeLimit Limit;

    void SetUp() override
    {
        ASSERT_TRUE(Registered);
        ASSERT_TRUE(Limit.Hooked());
        Input.Cursor = TPoint(3000, 3000);
        FreshManager();
    }
    void TearDown() override
    {
        Manager.reset();
        Application->ProcessMessages();
    }

    // The application's manager: the skin among its internal skins, none
    // named yet, panels, group boxes, check boxes, edits and speed buttons
    // taken by class name besides push buttons, and forms shown at once.
    void FreshManager()
    {
        Manager.reset();
        RunUntilIdle();
        Manager.reset(New<TsSkinManager>(nullptr));
        ASSERT_EQ(DefaultManager, Manager.get());
        managertest::AddBuiltin(Manager.get());
        Manager->ThirdLists[tpPanel]->Add(L"TPanel");
        Manager->ThirdLists[tpGroupBox]->Add(L"TGroupBox");
        Manager->ThirdLists[tpCheckBox]->Add(L"TCheckBox");
        Manager->ThirdLists[tpEdit]->Add(L"TEdit");
        Manager->ThirdLists[tpSpeedButton]->Add(L"TSpeedButton");
        Manager->AnimEffects()->FormShow()->SetActive(false);
        Switches.Manager = Manager.get();
    }

    // Shown and made the active window, its messages run.
    void Show(TForm* Form)
    {
        Form->Show();
        ::SetForegroundWindow(Form->Handle());
        RunUntilIdle();
        ASSERT_EQ(::GetActiveWindow(), Form->Handle());
    }

    // The user moves the mouse onto the control's middle and clicks it (in
    // its parent's window for a control without one), then the application
    // runs for a while (its timers, its fades).
    void Click(TControl* Control)
    {
        auto* own = dynamic_cast<TWinControl*>(Control);
        TWinControl* wnd = own ? own : Control->Parent();
        const TPoint middle(Control->Width() / 2, Control->Height() / 2);
        const TPoint at = own ? middle : TPoint(Control->Left() + middle.x, Control->Top() + middle.y);
        Input.Cursor = wnd->ClientToScreen(at);
        const LPARAM pos = MAKELPARAM(at.x, at.y);
        ::PostMessageW(wnd->Handle(), WM_MOUSEMOVE, 0, pos);
        ::PostMessageW(wnd->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, pos);
        ::PostMessageW(wnd->Handle(), WM_LBUTTONUP, 0, pos);
        RunUntilIdle();
        Timers.Advance(Later);
        RunUntilIdle();
    }
    // The user presses a key: it goes to the window with the focus.
    void Press(HWND Form, WPARAM Key)
    {
        const HWND focus = ::GetFocus() ? ::GetFocus() : Form;
        ::PostMessageW(focus, WM_KEYDOWN, Key, 1);
        ::PostMessageW(focus, WM_KEYUP, Key, LPARAM(0xC0000001));
        RunUntilIdle();
        Timers.Advance(Later);
        RunUntilIdle();
    }
};

// ---------------------------------------------------------------------------
// The skin taken off

// Where the skin came from, and whether its changes fade.
struct TOrigin {
    const char* Name;
    bool WithTheForm;  // set as the form is made (before its window), else by a button later
    bool Faded;
};

const TOrigin Origins[] = {
    {"set with the form", true, false},
    {"set with the form, faded", true, true},
    {"set by a button", false, false},
    {"set by a button, faded", false, true},
};

void PrintTo(const TOrigin& O, std::ostream* Out)
{
    *Out << O.Name;
}

// A container kind on the form at B, holding what it is given at its
// client origin plus Inside.
struct TContainer {
    const char* Name;
    TWinControl* (*Make)(TForm* F, const TRect& B);
    TPoint Inside{8, 8};
};

TWinControl* OnTheForm(TForm* F, const TRect&)
{
    return F;
}

template <class T>
TWinControl* Box(TForm* F, const TRect& B)
{
    T* c = Placed<T>(F, F, B, L"");
    if constexpr (std::is_base_of_v<TCustomGroupBox, T>)
        c->SetCaption(L"Group");
    return c;
}

// A page control's only sheet.
template <class TPages, class TSheet>
TWinControl* Sheet(TForm* F, const TRect& B)
{
    auto* pages = Placed<TPages>(F, F, B);
    auto* sheet = New<TSheet>(F);
    sheet->SetCaption(L"Sheet");
    sheet->SetPageControl(pages);
    pages->SetActivePageIndex(0);
    return sheet;
}

const TContainer Containers[] = {
    {"form", OnTheForm},
    {"standard panel", Box<TPanel>},
    {"panel", Box<TsPanel>},
    {"standard group box", Box<TGroupBox>, TPoint(8, 20)},
    {"group box", Box<TsGroupBox>, TPoint(8, 20)},
    {"scroll box", Box<TsScrollBox>},
    {"standard scroll box", Box<TScrollBox>},
    {"frame", Box<TFrame>},
    {"tab sheet", Sheet<TsPageControl, TsTabSheet>, TPoint(4, 4)},
    {"standard tab sheet", Sheet<TPageControl, TTabSheet>, TPoint(4, 4)},
    {"standard panel in a panel",
     [](TForm* F, const TRect& B) -> TWinControl* {
         auto* outer = Placed<TsPanel>(F, F, B, L"");
         return Placed<TPanel>(F, outer, TRect(6, 6, B.Width() - 6, B.Height() - 6), L"");
     }},
    {"panel in a standard group box",
     [](TForm* F, const TRect& B) -> TWinControl* {
         auto* outer = Placed<TGroupBox>(F, F, B, L"Group");
         return Placed<TsPanel>(F, outer, TRect(6, 18, B.Width() - 6, B.Height() - 6), L"");
     }},
    {"tab control",
     [](TForm* F, const TRect& B) -> TWinControl* {
         auto* tabs = Placed<TsTabControl>(F, F, B);
         tabs->Tabs()->Add(L"Tab");
         tabs->SetTabIndex(0);
         return tabs;
     },
     TPoint(8, 28)},
};

// The containers' cells, four to a row, in client coordinates.
constexpr int CellWidth = 176, CellHeight = 112, Gap = 6;

TRect Cell(int Index)
{
    const int left = Gap + (Index % 4) * (CellWidth + Gap), top = Gap + (Index / 4) * (CellHeight + Gap);
    return TRect(left, top, left + CellWidth, top + CellHeight);
}

// Every container kind holding a standard push button, speed button and
// check box and a push button of the library, and the application's two
// buttons below them.
struct TContainersForm {
    TForm* Form = nullptr;
    TsButton* Off = nullptr;
    TsButton* On = nullptr;
};

TContainersForm MakeContainersForm(TsSkinManager* Manager, TSwitches& Switches, bool SkinWithTheForm)
{
    TContainersForm s;
    TForm* f = s.Form = TForm::CreateNew(Application);
    f->SetCaption(L"Containers");
    f->SetBounds(0, 0, 760, 560);
    // As a program sets it in its form's constructor: before the window.
    if (SkinWithTheForm)
        Manager->SetSkinName(managertest::BuiltinName());
    int i = 0;
    for (const TContainer& c : Containers) {
        const TRect b = Cell(i++);
        TWinControl* parent = c.Make(f, b);
        const TPoint o = parent == f ? TPoint(b.left + c.Inside.x, b.top + c.Inside.y) : c.Inside;
        Placed<TButton>(f, parent, TRect(o.x, o.y, o.x + 100, o.y + 26), L"Button");
        Placed<TSpeedButton>(f, parent, TRect(o.x + 106, o.y, o.x + 150, o.y + 26), L"Speed");
        Placed<TCheckBox>(f, parent, TRect(o.x, o.y + 32, o.x + 120, o.y + 52), L"Check");
        Placed<TsButton>(f, parent, TRect(o.x, o.y + 56, o.x + 100, o.y + 82), L"Skinned");
    }
    const int top = Cell(i - 1).bottom + Gap;
    s.Off = Placed<TsButton>(f, f, TRect(Gap, top, Gap + 100, top + 26), L"Skin off");
    s.Off->OnClick = Bind(&Switches, &TSwitches::Off);
    s.On = Placed<TsButton>(f, f, TRect(Gap + 110, top, Gap + 210, top + 26), L"Skin on");
    s.On->OnClick = Bind(&Switches, &TSwitches::On);
    return s;
}

// Each container's cell on the screen, with what it holds.
std::vector<TPlace> PlacesOf(const TContainersForm& S)
{
    std::vector<TPlace> places;
    int i = 0;
    for (const TContainer& c : Containers) {
        TRect r = Cell(i++);
        const TPoint o = S.Form->ClientToScreen(TPoint(0, 0));
        ::OffsetRect(&r, o.x, o.y);
        places.push_back({c.Name, r});
    }
    return places;
}

class SkinOff : public SkinOffAndOn, public testing::WithParamInterface<TOrigin> {};

// The user takes the skin off with a button: every control, wherever it
// sits, shows what it shows on the same form made without the skin, with no
// mouse pass or repaint.
TEST_P(SkinOff, ControlsInEveryContainerLoseTheSkinAtOnce)
{
    const TOrigin& origin = GetParam();
    Manager->AnimEffects()->SkinChanging()->SetActive(origin.Faded);
    TContainersForm form = MakeContainersForm(Manager.get(), Switches, origin.WithTheForm);
    ASSERT_NO_FATAL_FAILURE(Show(form.Form));
    if (!origin.WithTheForm)
        Limit.Step("the skin set by a button", [&] { Click(form.On); });
    ASSERT_TRUE(Manager->SkinData->Active);
    Limit.Step("the skin taken off by a button", [&] { Click(form.Off); });
    ASSERT_FALSE(Manager->SkinData->Active);
    const TWindowPicture shown = Picture(form.Form->Handle());
    const std::vector<TPlace> places = PlacesOf(form);
    Free(form.Form);

    TContainersForm made = MakeContainersForm(Manager.get(), Switches, origin.WithTheForm);
    ASSERT_NO_FATAL_FAILURE(Show(made.Form));
    Click(made.Off);
    ASSERT_FALSE(Manager->SkinData->Active);
    const TWindowPicture reference = Picture(made.Form->Handle());
    ASSERT_EQ(reference.Width, shown.Width);
    ASSERT_EQ(reference.Height, shown.Height);
    const std::string differ = Differences(shown, reference, made.Form->Handle(), places);
    EXPECT_EQ(differ, "") << "what differs from the form made without the skin:";
    if (!differ.empty()) {
        const std::string name = FileName(std::string("skin-off-") + origin.Name);
        Save(shown, name + "-shown.png");
        Save(reference, name + "-made-without.png");
    }
    Free(made.Form);
}

INSTANTIATE_TEST_SUITE_P(Origins, SkinOff, testing::ValuesIn(Origins),
                         [](const testing::TestParamInfo<TOrigin>& I) { return CaseName(I.param.Name); });

// ---------------------------------------------------------------------------
// The skin taken off: nothing of it kept

// The library's controls that keep something of their own between paints,
// each as a user of the library places it: a speed button in a captioned
// panel, a spin edit and a time picker (their buttons are speed buttons), a
// page control with its close button, a link, a label with effects whose
// shadow is set after its caption, and a label in a colour the application
// gave it; with the application's two buttons below them.
struct TKeepersForm {
    TForm* Form = nullptr;
    TsButton* Off = nullptr;
    TsButton* On = nullptr;
    std::vector<TControl*> Controls;
};

TKeepersForm MakeKeepersForm(TsSkinManager* Manager, TSwitches& Switches, bool SkinWithTheForm)
{
    TKeepersForm s;
    TForm* f = s.Form = TForm::CreateNew(Application);
    f->SetCaption(L"Keepers");
    f->SetBounds(0, 0, 560, 260);
    if (SkinWithTheForm)
        Manager->SetSkinName(managertest::BuiltinName());
    auto* panel = Placed<TsPanel>(f, f, TRect(8, 8, 188, 88), L"Panel");
    s.Controls.push_back(Placed<TsSpeedButton>(f, panel, TRect(8, 8, 108, 36), L"Speed"));
    auto* spin = Placed<TsSpinEdit>(f, f, TRect(200, 8, 310, 30));
    spin->SetValue(42);
    s.Controls.push_back(spin);
    auto* time = Placed<TsTimePicker>(f, f, TRect(200, 40, 310, 62));
    time->SetValue(EncodeTime(14, 30, 15, 0));
    s.Controls.push_back(time);
    auto* pages = Placed<TsPageControl>(f, f, TRect(320, 8, 540, 108));
    auto* sheet = New<TsTabSheet>(f);
    sheet->SetCaption(L"Page");
    sheet->SetPageControl(pages);
    pages->SetShowCloseBtns(true);
    pages->SetActivePageIndex(0);
    s.Controls.push_back(pages);
    s.Controls.push_back(Placed<TsWebLabel>(f, f, TRect(8, 100, 98, 118), L"Web label"));
    auto* fx = Placed<TsLabelFX>(f, f, TRect(8, 124, 118, 146), L"Label FX");
    fx->Kind()->SetKindType(ktCustom);
    fx->Kind()->SetColor(TColor(0x804020));
    fx->Shadow()->SetMode(smCustom);
    fx->Shadow()->SetColor(TColor(0xBDB3A9));
    fx->Shadow()->SetBlurCount(2);
    s.Controls.push_back(fx);
    auto* own = Placed<TsLabel>(f, f, TRect(8, 152, 98, 170), L"Own colour");
    own->Font()->SetColor(TColor(0x0000C0));
    s.Controls.push_back(own);
    s.Off = Placed<TsButton>(f, f, TRect(8, 190, 108, 216), L"Skin off");
    s.Off->OnClick = Bind(&Switches, &TSwitches::Off);
    s.On = Placed<TsButton>(f, f, TRect(118, 190, 218, 216), L"Skin on");
    s.On->OnClick = Bind(&Switches, &TSwitches::On);
    return s;
}

class SkinOffLikeNever : public SkinOffAndOn, public testing::WithParamInterface<TOrigin> {};

// The user takes the skin off with a button: each of them shows what it
// shows on the same form made while no skin was ever on, its picture,
// colours and size kept from the skinned time gone.
TEST_P(SkinOffLikeNever, TheLibrarysControlsKeepNothingOfTheSkin)
{
    const TOrigin& origin = GetParam();
    Manager->AnimEffects()->SkinChanging()->SetActive(origin.Faded);
    TKeepersForm form = MakeKeepersForm(Manager.get(), Switches, origin.WithTheForm);
    ASSERT_NO_FATAL_FAILURE(Show(form.Form));
    if (!origin.WithTheForm)
        Limit.Step("the skin set by a button", [&] { Click(form.On); });
    ASSERT_TRUE(Manager->SkinData->Active);
    Limit.Step("the skin taken off by a button", [&] { Click(form.Off); });
    ASSERT_FALSE(Manager->SkinData->Active);
    const TWindowPicture shown = Picture(form.Form->Handle());
    std::vector<TPlace> places;
    for (TControl* c : form.Controls)
        places.push_back({UnicodeToAnsi(c->ClassName()), ScreenRectOf(c)});
    Free(form.Form);

    // A manager that never had a skin; the same button clicked.
    ASSERT_NO_FATAL_FAILURE(FreshManager());
    TKeepersForm made = MakeKeepersForm(Manager.get(), Switches, false);
    ASSERT_NO_FATAL_FAILURE(Show(made.Form));
    Click(made.Off);
    const TWindowPicture reference = Picture(made.Form->Handle());
    ASSERT_EQ(reference.Width, shown.Width);
    ASSERT_EQ(reference.Height, shown.Height);
    const std::string differ = Differences(shown, reference, made.Form->Handle(), places);
    EXPECT_EQ(differ, "") << "what differs from the form made with no skin ever on:";
    if (!differ.empty()) {
        const std::string name = FileName(std::string("skin-off-like-never-") + origin.Name);
        Save(shown, name + "-shown.png");
        Save(reference, name + "-made-without.png");
    }
    Free(made.Form);
}

INSTANTIATE_TEST_SUITE_P(Origins, SkinOffLikeNever, testing::ValuesIn(Origins),
                         [](const testing::TestParamInfo<TOrigin>& I) { return CaseName(I.param.Name); });

// ---------------------------------------------------------------------------
// The skin put back after the focus moved

// What the user sets the skin again with, which has the focus then: a
// button of the library, a standard button (wrapped by the manager's
// class-name list), or the form's key typed in a standard edit (wrapped too).
enum class TBack { Button, StandardButton, KeyInStandardEdit };

// A control that the user gives the focus (or the mouse) before the skin
// goes, how the skin goes (the control's own click, or the form's key) and
// how it comes back.
struct TKind {
    const char* Name;
    TControl* (*Make)(TForm* F, const TRect& B);
    bool ClickTakesTheSkinOff;
    TBack Back = TBack::Button;
};

template <class T>
TControl* Made(TForm* F, const TRect& B)
{
    return Placed<T>(F, F, B, L"Control");
}

const TKind Kinds[] = {
    {"skin-off button", Made<TsButton>, true},
    {"skin-off button, a standard one sets it", Made<TsButton>, true, TBack::StandardButton},
    {"skin-off button, a key in a standard edit sets it", Made<TsButton>, true, TBack::KeyInStandardEdit},
    {"standard skin-off button", Made<TButton>, true},
    {"button", Made<TsButton>, false},
    {"bit button", Made<TsBitBtn>, false},
    {"check box", Made<TsCheckBox>, false},
    {"radio button", Made<TsRadioButton>, false},
    {"edit", [](TForm* F, const TRect& B) -> TControl* { return Placed<TsEdit>(F, F, B); }, false},
    {"speed button", Made<TsSpeedButton>, false},
};

void PrintTo(const TKind& K, std::ostream* Out)
{
    *Out << K.Name;
}

struct TFocusForm {
    TForm* Form = nullptr;
    TControl* Control = nullptr;
    // What sets the skin again.
    TWinControl* On = nullptr;
};

TFocusForm MakeFocusForm(const TKind& Kind, TsSkinManager* Manager, TSwitches& Switches)
{
    TFocusForm s;
    TForm* f = s.Form = TForm::CreateNew(Application);
    f->SetCaption(L"Focus");
    f->SetBounds(0, 0, 320, 160);
    f->SetKeyPreview(true);
    f->OnKeyDown = Bind(&Switches, &TSwitches::Key);
    if (!Manager->SkinData->Active)
        Manager->SetSkinName(managertest::BuiltinName());
    s.Control = Kind.Make(f, TRect(16, 24, 136, 52));
    if (Kind.ClickTakesTheSkinOff)
        static_cast<TButton*>(s.Control)->OnClick = Bind(&Switches, &TSwitches::Off);
    const TRect on(160, 24, 280, 52);
    if (Kind.Back == TBack::KeyInStandardEdit) {
        s.On = Placed<TEdit>(f, f, on);
    } else {
        TButton* b = Kind.Back == TBack::StandardButton ? Placed<TButton>(f, f, on, L"On")
                                                        : Placed<TsButton>(f, f, on, L"On");
        b->OnClick = Bind(&Switches, &TSwitches::On);
        s.On = b;
    }
    return s;
}

class FocusMovedWhileUnskinned : public SkinOffAndOn, public testing::WithParamInterface<TKind> {
protected:
    // The user's click on the button, or click in the edit and key.
    void SetAgain(const TFocusForm& F, const TKind& Kind)
    {
        Click(F.On);
        if (Kind.Back == TBack::KeyInStandardEdit)
            Press(F.Form->Handle(), SkinOnKey);
    }
};

// The skin on; the user clicks the control (it takes the focus, the mouse
// is over it), the skin goes (the control's click, or the form's key), the
// user sets the skin again (a button, or a key in an edit, which takes the
// focus).  Both show what they show on the same form made under the skin
// and worked the same way with the skin staying: the control neither
// focused nor under the mouse, what set the skin again focused.
TEST_P(FocusMovedWhileUnskinned, EachControlShowsTheFocusAsItIsWhenTheSkinComesBack)
{
    const TKind& kind = GetParam();
    Manager->AnimEffects()->SkinChanging()->SetActive(false);
    TFocusForm form = MakeFocusForm(kind, Manager.get(), Switches);
    ASSERT_NO_FATAL_FAILURE(Show(form.Form));
    ASSERT_TRUE(Manager->SkinData->Active);
    Limit.Step("the control clicked", [&] { Click(form.Control); });
    if (!kind.ClickTakesTheSkinOff)
        Limit.Step("the skin taken off by a key", [&] { Press(form.Form->Handle(), SkinOffKey); });
    ASSERT_FALSE(Manager->SkinData->Active);
    Limit.Step("the skin set again", [&] { SetAgain(form, kind); });
    ASSERT_TRUE(Manager->SkinData->Active);
    ASSERT_EQ(::GetFocus(), form.On->Handle());
    const TWindowPicture shown = Picture(form.Form->Handle());
    const std::vector<TPlace> places = {{kind.Name, ScreenRectOf(form.Control)},
                                        {"what set the skin again", ScreenRectOf(form.On)}};
    Free(form.Form);

    // The same clicks with the skin staying (a check box checked as well),
    // but a click that would take it off.
    TFocusForm made = MakeFocusForm(kind, Manager.get(), Switches);
    ASSERT_NO_FATAL_FAILURE(Show(made.Form));
    if (!kind.ClickTakesTheSkinOff)
        Click(made.Control);
    SetAgain(made, kind);
    ASSERT_TRUE(Manager->SkinData->Active);
    ASSERT_EQ(::GetFocus(), made.On->Handle());
    const TWindowPicture reference = Picture(made.Form->Handle());
    ASSERT_EQ(reference.Width, shown.Width);
    ASSERT_EQ(reference.Height, shown.Height);
    const std::string differ = Differences(shown, reference, made.Form->Handle(), places);
    EXPECT_EQ(differ, "") << "what differs from the form made under the skin:";
    if (!differ.empty()) {
        const std::string name = FileName(std::string("focus-moved-unskinned-") + kind.Name);
        Save(shown, name + "-shown.png");
        Save(reference, name + "-made-under-the-skin.png");
    }
    Free(made.Form);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FocusMovedWhileUnskinned, testing::ValuesIn(Kinds),
                         [](const testing::TestParamInfo<TKind>& I) { return CaseName(I.param.Name); });

// ---------------------------------------------------------------------------
// The size of check boxes and radio buttons that size themselves

// The skin's coming and going by the user's buttons, from the skin the form
// was made in; the last state is the final one.
struct TSizePath {
    const char* Name;
    bool MadeUnderTheSkin;
    std::vector<bool> Steps;  // true: the skin set, false: taken off
};

const TSizePath SizePaths[] = {
    {"taken off", true, {false}},
    {"taken off and set again", true, {false, true}},
    {"set", false, {true}},
    {"set and taken off", false, {true, false}},
};

void PrintTo(const TSizePath& P, std::ostream* Out)
{
    *Out << P.Name;
}

struct TSizeForm {
    TForm* Form = nullptr;
    std::vector<TControl*> Boxes;
    TsButton* Off = nullptr;
    TsButton* On = nullptr;
};

// Check boxes and radio buttons given a width of their own, sizing
// themselves and not, on a tab control (a parent of another colour).
TSizeForm MakeSizeForm(TsSkinManager* Manager, TSwitches& Switches, bool UnderTheSkin)
{
    TSizeForm s;
    TForm* f = s.Form = TForm::CreateNew(Application);
    f->SetCaption(L"Sizes");
    f->SetBounds(0, 0, 480, 260);
    if (UnderTheSkin && !Manager->SkinData->Active)
        Switches.On(nullptr);
    auto* tabs = Placed<TsTabControl>(f, f, TRect(8, 8, 464, 180));
    tabs->Tabs()->Add(L"Tab");
    tabs->SetTabIndex(0);
    int i = 0;
    const auto place = [&](TButtonControl* C, bool AutoSize) {
        C->SetParent(tabs);
        C->SetAutoSize(AutoSize);
        C->SetBounds(12 + (i % 2) * 220, 36 + (i / 2) * 40, 200, 30);
        C->SetCaption(AutoSize ? L"Sizes itself" : L"Keeps its size");
        s.Boxes.push_back(C);
        ++i;
    };
    place(New<TsCheckBox>(f), true);
    place(New<TsCheckBox>(f), false);
    place(New<TsRadioButton>(f), true);
    place(New<TsRadioButton>(f), false);
    s.Off = Placed<TsButton>(f, f, TRect(8, 190, 108, 216), L"Skin off");
    s.Off->OnClick = Bind(&Switches, &TSwitches::Off);
    s.On = Placed<TsButton>(f, f, TRect(118, 190, 218, 216), L"Skin on");
    s.On->OnClick = Bind(&Switches, &TSwitches::On);
    return s;
}

class SkinnedSize : public SkinOffAndOn, public testing::WithParamInterface<TSizePath> {};

// The user takes the skin off or sets it: each box has the size, and shows
// the picture, of the same box made in the final state: its own width
// without the skin, its measured one under the skin when it sizes itself.
TEST_P(SkinnedSize, ChecksSizeThemselvesByTheSkinTheyHaveNow)
{
    const TSizePath& path = GetParam();
    Manager->AnimEffects()->SkinChanging()->SetActive(false);
    TSizeForm form = MakeSizeForm(Manager.get(), Switches, path.MadeUnderTheSkin);
    ASSERT_NO_FATAL_FAILURE(Show(form.Form));
    ASSERT_EQ(Manager->SkinData->Active, path.MadeUnderTheSkin);
    for (bool on : path.Steps)
        Limit.Step(on ? "the skin set" : "the skin taken off", [&] { Click(on ? form.On : form.Off); });
    const bool skinned = path.Steps.back();
    ASSERT_EQ(Manager->SkinData->Active, skinned);
    const TWindowPicture shown = Picture(form.Form->Handle());
    const std::vector<TPlace> places = {{"the tab control", ScreenRectOf(form.Boxes.front()->Parent())}};
    std::vector<TRect> bounds;
    for (TControl* c : form.Boxes)
        bounds.push_back(c->BoundsRect());
    Free(form.Form);

    TSizeForm made = MakeSizeForm(Manager.get(), Switches, skinned);
    ASSERT_NO_FATAL_FAILURE(Show(made.Form));
    Click(skinned ? made.On : made.Off);
    ASSERT_EQ(Manager->SkinData->Active, skinned);
    for (size_t i = 0; i < made.Boxes.size(); ++i)
        EXPECT_EQ(bounds[i], made.Boxes[i]->BoundsRect())
            << UnicodeToAnsi(made.Boxes[i]->ClassName()) << " " << UnicodeToAnsi(made.Boxes[i]->Caption());
    const TWindowPicture reference = Picture(made.Form->Handle());
    ASSERT_EQ(reference.Width, shown.Width);
    ASSERT_EQ(reference.Height, shown.Height);
    const std::string differ = Differences(shown, reference, made.Form->Handle(), places);
    EXPECT_EQ(differ, "") << "what differs from the form made in the final state:";
    if (!differ.empty()) {
        const std::string name = FileName(std::string("check-size-") + path.Name);
        Save(shown, name + "-shown.png");
        Save(reference, name + "-made-so.png");
    }
    Free(made.Form);
}

INSTANTIATE_TEST_SUITE_P(Paths, SkinnedSize, testing::ValuesIn(SizePaths),
                         [](const testing::TestParamInfo<TSizePath>& I) { return CaseName(I.param.Name); });

// ---------------------------------------------------------------------------
// The skin comes while the mouse rests over a control

// A control the user rests the mouse on: a standard one (wrapped by the
// manager's class-name lists) or one of the library's.
struct THotKind {
    const char* Name;
    TControl* (*Make)(TForm* F, const TRect& B);
};

template <class T>
TControl* Captioned(TForm* F, const TRect& B)
{
    return Placed<T>(F, F, B, L"Hover");
}

const THotKind HotKinds[] = {
    {"standard button", Captioned<TButton>},
    {"standard check box", Captioned<TCheckBox>},
    {"standard speed button", Captioned<TSpeedButton>},
    {"standard edit", [](TForm* F, const TRect& B) -> TControl* { return Placed<TEdit>(F, F, B); }},
    {"button", Captioned<TsButton>},
    {"check box", Captioned<TsCheckBox>},
    {"speed button", Captioned<TsSpeedButton>},
    {"edit", [](TForm* F, const TRect& B) -> TControl* { return Placed<TsEdit>(F, F, B); }},
};

// How the skin comes while the mouse rests: the first skin, or the skin
// set again after the user took it off, by keys of the form.
struct THotPath {
    const char* Name;
    bool FirstSkin;
    bool Faded;
};

const THotPath HotPaths[] = {{"first skin", true, false}, {"set again", false, false}, {"set again, faded", false, true}};

struct THotCase {
    THotKind Kind;
    THotPath Path;
};

std::vector<THotCase> HotCases()
{
    std::vector<THotCase> cases;
    for (const THotPath& p : HotPaths)
        for (const THotKind& k : HotKinds)
            cases.push_back({k, p});
    return cases;
}

void PrintTo(const THotCase& C, std::ostream* Out)
{
    *Out << C.Kind.Name << ", " << C.Path.Name;
}

struct THotForm {
    TForm* Form = nullptr;
    TControl* Control = nullptr;
    TWinControl* Focus = nullptr;
};

// The control beside an edit that has the focus (the form's keys go
// there), the form taking the skin keys.
THotForm MakeHotForm(const THotKind& Kind, TsSkinManager* Manager, TSwitches& Switches, bool UnderTheSkin)
{
    THotForm s;
    TForm* f = s.Form = TForm::CreateNew(Application);
    f->SetCaption(L"Hover");
    f->SetBounds(0, 0, 320, 160);
    f->SetKeyPreview(true);
    f->OnKeyDown = Bind(&Switches, &TSwitches::Key);
    if (UnderTheSkin && !Manager->SkinData->Active)
        Switches.On(nullptr);
    s.Focus = Placed<TsEdit>(f, f, TRect(16, 80, 136, 102));
    s.Control = Kind.Make(f, TRect(16, 24, 136, 52));
    f->SetActiveControl(s.Focus);
    return s;
}

class SkinComesUnderTheMouse : public SkinOffAndOn, public testing::WithParamInterface<THotCase> {
protected:
    // The user moves the mouse onto the control's middle and leaves it there.
    void RestOn(TControl* Control)
    {
        auto* own = dynamic_cast<TWinControl*>(Control);
        TWinControl* wnd = own ? own : Control->Parent();
        const TPoint middle(Control->Width() / 2, Control->Height() / 2);
        const TPoint at = own ? middle : TPoint(Control->Left() + middle.x, Control->Top() + middle.y);
        Input.Cursor = wnd->ClientToScreen(at);
        ::PostMessageW(wnd->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        RunUntilIdle();
        Timers.Advance(Later);
        RunUntilIdle();
    }
};

// The mouse rests over a control when the skin comes: the control shows
// hot, as on the same form made under the skin with the mouse moved onto
// it, with no further mouse move.
TEST_P(SkinComesUnderTheMouse, TheControlIsHotAtOnce)
{
    const THotCase& c = GetParam();
    Manager->AnimEffects()->SkinChanging()->SetActive(c.Path.Faded);
    THotForm form = MakeHotForm(c.Kind, Manager.get(), Switches, !c.Path.FirstSkin);
    ASSERT_NO_FATAL_FAILURE(Show(form.Form));
    ASSERT_EQ(::GetFocus(), form.Focus->Handle());
    if (!c.Path.FirstSkin)
        Limit.Step("the skin taken off", [&] { Press(form.Form->Handle(), SkinOffKey); });
    ASSERT_FALSE(Manager->SkinData->Active);
    Limit.Step("the mouse rested on the control", [&] { RestOn(form.Control); });
    Limit.Step("the skin set", [&] { Press(form.Form->Handle(), SkinOnKey); });
    ASSERT_TRUE(Manager->SkinData->Active);
    const TWindowPicture shown = Picture(form.Form->Handle());
    const std::vector<TPlace> places = {{c.Kind.Name, ScreenRectOf(form.Control)}};
    Free(form.Form);

    // The same form with the mouse away shows the control otherwise: the
    // kind has a hot look to lose.
    THotForm away = MakeHotForm(c.Kind, Manager.get(), Switches, true);
    ASSERT_NO_FATAL_FAILURE(Show(away.Form));
    Press(away.Form->Handle(), SkinOnKey);
    const TWindowPicture notHot = Picture(away.Form->Handle());
    Free(away.Form);

    THotForm made = MakeHotForm(c.Kind, Manager.get(), Switches, true);
    ASSERT_NO_FATAL_FAILURE(Show(made.Form));
    RestOn(made.Control);
    Press(made.Form->Handle(), SkinOnKey);
    const TWindowPicture reference = Picture(made.Form->Handle());
    EXPECT_GT(Compare(reference, notHot, places.front().Area).Differ, 0) << "no hot look under the mouse";
    ASSERT_EQ(reference.Width, shown.Width);
    ASSERT_EQ(reference.Height, shown.Height);
    const std::string differ = Differences(shown, reference, made.Form->Handle(), places);
    EXPECT_EQ(differ, "") << "what differs from the form made under the skin:";
    if (!differ.empty()) {
        const std::string name = FileName(std::string("hot-at-skin-") + c.Kind.Name + "-" + c.Path.Name);
        Save(shown, name + "-shown.png");
        Save(reference, name + "-made-under-the-skin.png");
    }
    Free(made.Form);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SkinComesUnderTheMouse, testing::ValuesIn(HotCases()),
                         [](const testing::TestParamInfo<THotCase>& I) {
                             return CaseName(I.param.Kind.Name) + "_" + CaseName(I.param.Path.Name);
                         });

} // namespace
