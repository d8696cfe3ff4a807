// A form's own skinner freed by the application while the skin stays: the
// form then shows what the same form made without a skinner shows under the
// skin (read from its surface once the messages have run, nothing asked to
// paint): its own colour and frame, its standard controls unwrapped and its
// labels as the application set them, its menu bar the system's, the
// library's controls still skinned on the form's own colour; an MDI main
// form its own client and children too.  A form the creation hook leaves
// alone (Tag -98) keeps no skinner after its own goes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/Menus.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sLabel.h"
#include "skin/controls/sPanel.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sSkinManager_Anim.h"
#include "skin/editors/sEdit.h"
#include "skin/forms/kvDials.h"
#include "skin/forms/sSkinProvider.h"
#include "support/FakeInput.h"
#include "support/FakeTimers.h"
#include "support/ManagerFixture.h"
#include "support/PumpMessages.h"
#include "support/ResourceCount.h"
#include "support/WindowPicture.h"

using namespace winpicture;

namespace {

const bool Registered = [] {
    RegisterSkinFormsServices();
    return true;
}();

// Long enough for any fade to end.
constexpr DWORD Later = 3000;

// The creation hook gives no skinner to a form with this tag.
constexpr int LeftAlone = -98;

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

void Free(TForm*& Form)
{
    TObject* o = std::exchange(Form, nullptr);
    FreeAndNil(o);
    RunUntilIdle();
}

struct TPlace {
    std::string Name;
    TRect Area;
};

// The application's handler that frees the form's skinner.
struct TFreeSkinner {
    TForm* Form = nullptr;
    void Click(TObject*)
    {
        if (TsSkinProvider* sp = GetSkinProvider(Form)) {
            TObject* o = sp;
            FreeAndNil(o);
        }
    }
};

// The forms the skinner is freed on.
enum class TKind { Plain, AutoScroll, MDIMain, MDIMainMaximisedChild };

struct TFormCase {
    const char* Name;
    TKind Kind;
};

const TFormCase FormCases[] = {
    {"plain", TKind::Plain},
    {"auto-scrolling", TKind::AutoScroll},
    {"MDI main form", TKind::MDIMain},
    {"MDI main form, its child maximised", TKind::MDIMainMaximisedChild},
};

void PrintTo(const TFormCase& C, std::ostream* Out)
{
    *Out << C.Name;
}

struct TTestForm {
    TForm* Form = nullptr;
    TsButton* Plain = nullptr;
    TForm* Child = nullptr;
    std::vector<TPlace> Places;  // filled once shown
    std::vector<TControl*> Controls;
};

class ProviderFreed : public testing::TestWithParam<TFormCase> {
protected:
    TFakeInput Input;
    TFakeTimers Timers{&Input.Now};
    TOwned<TsSkinManager> Manager;
    TFreeSkinner Freer;

    void SetUp() override
    {
        ASSERT_TRUE(Registered);
        Input.Cursor = TPoint(3000, 3000);
        Manager.reset(New<TsSkinManager>(nullptr));
        ASSERT_EQ(DefaultManager, Manager.get());
        managertest::AddBuiltin(Manager.get());
        Manager->ThirdLists[tpPanel]->Add(L"TPanel");
        Manager->ThirdLists[tpCheckBox]->Add(L"TCheckBox");
        Manager->ThirdLists[tpEdit]->Add(L"TEdit");
        Manager->AnimEffects()->FormShow()->SetActive(false);
        Manager->AnimEffects()->SkinChanging()->SetActive(false);
        Manager->SetSkinName(managertest::BuiltinName());
        ASSERT_TRUE(Manager->SkinData->Active);
    }
    void TearDown() override
    {
        Manager.reset();
        Application->ProcessMessages();
    }

    // A form the hook leaves alone, with its own skinner or none, holding a
    // main menu and standard controls (on the lists and not, in a standard
    // and a library panel), labels and the library's controls; or an MDI
    // main form holding its menu and a child with such controls.
    TTestForm Make(TKind Kind, bool OwnSkinner)
    {
        const bool mdi = Kind == TKind::MDIMain || Kind == TKind::MDIMainMaximisedChild;
        TTestForm t;
        // An MDI main form is the application's main form.
        TForm* f = nullptr;
        if (mdi)
            Application->CreateForm(f);
        else
            f = TForm::CreateNew(Application);
        t.Form = f;
        f->SetTag(LeftAlone);
        f->SetCaption(L"Own skinner");
        f->SetBounds(0, 0, 520, 360);
        if (mdi)
            f->SetFormStyle(fsMDIForm);
        if (OwnSkinner)
            New<TsSkinProvider>(f);
        auto* menu = New<TMainMenu>(f);
        for (const wchar_t* caption : {L"&File", L"&Edit", L"&Help"}) {
            auto* item = New<TMenuItem>(f);
            item->SetCaption(caption);
            auto* sub = New<TMenuItem>(f);
            sub->SetCaption(L"Item");
            item->Add(sub);
            menu->Items()->Add(item);
        }
        f->SetMenu(menu);
        // The user's button that frees the skinner sits on the form, or on
        // the MDI main form's panel.
        TWinControl* bar = f;
        if (mdi) {
            auto* panel = Placed<TsPanel>(f, f, TRect(0, 0, 0, 40), L"");
            panel->SetAlign(alTop);
            bar = panel;
            t.Child = TForm::CreateNew(f);
            t.Child->SetFormStyle(fsMDIChild);
            t.Child->SetCaption(L"Child");
            t.Child->SetBounds(10, 10, 300, 200);
        }
        TForm* holder = mdi ? t.Child : f;
        auto add = [&](TControl* C) {
            t.Controls.push_back(C);
            return C;
        };
        add(Placed<TButton>(holder, holder, TRect(8, 8, 108, 34), L"Button"));
        add(Placed<TCheckBox>(holder, holder, TRect(116, 8, 236, 28), L"Check"));
        auto* edit = Placed<TEdit>(holder, holder, TRect(8, 44, 128, 66));
        edit->SetText(L"Edit");
        add(edit);
        add(Placed<TLabel>(holder, holder, TRect(136, 48, 236, 64), L"Label"));
        add(Placed<TsButton>(holder, holder, TRect(8, 76, 108, 104), L"Skinned"));
        add(Placed<TsCheckBox>(holder, holder, TRect(116, 80, 236, 100), L"Skinned"));
        if (!mdi) {
            add(Placed<TMemo>(f, f, TRect(372, 30, 500, 90)));
            auto* panel = static_cast<TPanel*>(add(Placed<TPanel>(f, f, TRect(8, 120, 240, 216), L"")));
            add(Placed<TButton>(f, panel, TRect(8, 8, 108, 34), L"In panel"));
            add(Placed<TCheckBox>(f, panel, TRect(8, 44, 128, 64), L"Check"));
            add(Placed<TLabel>(f, panel, TRect(120, 12, 200, 28), L"Label"));
            auto* spanel = static_cast<TsPanel*>(add(Placed<TsPanel>(f, f, TRect(248, 100, 500, 200), L"")));
            add(Placed<TButton>(f, spanel, TRect(8, 8, 108, 34), L"In panel"));
            add(Placed<TsCheckBox>(f, spanel, TRect(116, 8, 236, 28), L"Skinned"));
            auto* sedit = Placed<TsEdit>(f, f, TRect(248, 210, 368, 232));
            sedit->SetText(L"Skinned");
            add(sedit);
            add(Placed<TsLabel>(f, f, TRect(8, 226, 108, 242), L"Skinned label"));
        }
        // Contents taller than the form: it scrolls.
        if (Kind == TKind::AutoScroll)
            Placed<TButton>(f, f, TRect(8, 420, 108, 446), L"Far below");
        t.Plain = Placed<TsButton>(f, bar, mdi ? TRect(380, 6, 500, 34) : TRect(8, 260, 148, 288), L"No skinner");
        Freer.Form = f;
        t.Plain->OnClick = Bind(&Freer, &TFreeSkinner::Click);
        return t;
    }

    void Show(TTestForm& T, TKind Kind)
    {
        T.Form->Show();
        if (T.Child) {
            T.Child->Show();
            if (Kind == TKind::MDIMainMaximisedChild)
                T.Child->SetWindowState(wsMaximized);
        }
        ::SetForegroundWindow(T.Form->Handle());
        RunUntilIdle();
        ASSERT_EQ(::GetActiveWindow(), T.Form->Handle());
        for (TControl* c : T.Controls)
            T.Places.push_back({UnicodeToAnsi(c->ClassName()) + " " + UnicodeToAnsi(c->Caption()), ScreenRectOf(c)});
        if (T.Child)
            T.Places.push_back({"the child", ScreenRectOf(T.Child)});
        if (const HWND client = T.Form->ClientHandle()) {
            RECT r{};
            ::GetWindowRect(client, &r);
            T.Places.push_back({"the MDI client", r});
        }
    }

    // The user clicks the control, then the application runs a while.
    void Click(TControl* Control)
    {
        auto* own = dynamic_cast<TWinControl*>(Control);
        const TPoint at(Control->Width() / 2, Control->Height() / 2);
        Input.Cursor = own->ClientToScreen(at);
        const LPARAM pos = MAKELPARAM(at.x, at.y);
        ::PostMessageW(own->Handle(), WM_MOUSEMOVE, 0, pos);
        ::PostMessageW(own->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, pos);
        ::PostMessageW(own->Handle(), WM_LBUTTONUP, 0, pos);
        RunUntilIdle();
        Timers.Advance(Later);
        RunUntilIdle();
    }
};

std::string Differences(const TWindowPicture& Shown, const TWindowPicture& Reference, HWND Form,
                        const std::vector<TPlace>& Places)
{
    std::string differ;
    for (const TPlace& p : Places)
        if (const TDifference d = Compare(Shown, Reference, p.Area); d.Differ > 0 || d.Compared == 0)
            differ += Describe(p.Name, d);
    const TDifference inside = Compare(Shown, Reference, InsideTheFrame(Form));
    if (inside.Differ > 0)
        differ += Describe("inside the frame", inside);
    const TDifference whole = Compare(Shown, Reference, Shown.Window);
    if (whole.Differ > inside.Differ)
        differ += Describe("the frame and menu bar", {whole.Compared - inside.Compared, whole.Differ - inside.Differ,
                                                      whole.Black - inside.Black});
    return differ;
}

// How the system draws the form's menu: each bar item's and each item of
// its drop-downs' type ("o" owner-drawn, "s" the system's), bar by bar.
std::string MenuDrawing(HWND Form)
{
    std::string s;
    const auto items = [&](HMENU Menu, auto&& Self) -> void {
        for (int i = 0; i < ::GetMenuItemCount(Menu); ++i) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE | MIIM_SUBMENU;
            if (!::GetMenuItemInfoW(Menu, UINT(i), TRUE, &info))
                continue;
            s += (info.fType & MFT_OWNERDRAW) ? 'o' : 's';
            if (info.hSubMenu) {
                s += '(';
                Self(info.hSubMenu, Self);
                s += ')';
            }
        }
    };
    if (const HMENU bar = ::GetMenu(Form))
        items(bar, items);
    return s;
}

} // namespace

// The application frees the form's own skinner, the skin staying: the form
// looks as the same form made without a skinner, its menu drawn as that
// form's is.
TEST_P(ProviderFreed, TheFormLooksAsOneMadeWithoutASkinner)
{
    const TFormCase& c = GetParam();
    TTestForm form = Make(c.Kind, true);
    ASSERT_NO_FATAL_FAILURE(Show(form, c.Kind));
    ASSERT_NE(GetSkinProvider(form.Form), nullptr);
    Click(form.Plain);
    ASSERT_EQ(GetSkinProvider(form.Form), nullptr);
    ASSERT_TRUE(Manager->SkinData->Active);
    const TWindowPicture shown = Picture(form.Form->Handle());
    const std::string menu = MenuDrawing(form.Form->Handle());
    const std::vector<TPlace> places = form.Places;
    Free(form.Form);

    TTestForm made = Make(c.Kind, false);
    ASSERT_NO_FATAL_FAILURE(Show(made, c.Kind));
    ASSERT_EQ(GetSkinProvider(made.Form), nullptr);
    Click(made.Plain);
    const TWindowPicture reference = Picture(made.Form->Handle());
    // The menu the system shows (its drop-downs drawn when opened) too.
    EXPECT_EQ(menu, MenuDrawing(made.Form->Handle())) << "how the system draws the menu";
    ASSERT_EQ(reference.Width, shown.Width);
    ASSERT_EQ(reference.Height, shown.Height);
    const std::string differ = Differences(shown, reference, made.Form->Handle(), places);
    EXPECT_EQ(differ, "") << "what differs from the form made without a skinner:";
    if (!differ.empty()) {
        const std::string name = "skinner-freed-" + FileName(c.Name);
        Save(shown, name + "-shown.png");
        Save(reference, name + "-made-without.png");
    }
    Free(made.Form);
}

// Freeing the skinner of a form that stays, then the form, again and again,
// leaves no GDI or USER object behind.
TEST_P(ProviderFreed, FreeingTheSkinnerLeaksNothing)
{
    const TFormCase& c = GetParam();
    const auto once = [&] {
        TTestForm form = Make(c.Kind, true);
        ASSERT_NO_FATAL_FAILURE(Show(form, c.Kind));
        Click(form.Plain);
        ASSERT_EQ(GetSkinProvider(form.Form), nullptr);
        // Restored first: a main form freed with its child maximised leaves
        // the system's picture of the child in its menu bar behind, with a
        // skinner or without one, with the skin or without it.
        if (form.Child) {
            form.Child->SetWindowState(wsNormal);
            RunUntilIdle();
        }
        Free(form.Form);
    };
    for (int i = 0; i < 2; ++i)
        ASSERT_NO_FATAL_FAILURE(once());
    const TResourceCount before = CountResources();
    for (int i = 0; i < 5; ++i)
        ASSERT_NO_FATAL_FAILURE(once());
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

INSTANTIATE_TEST_SUITE_P(Forms, ProviderFreed, testing::ValuesIn(FormCases),
                         [](const testing::TestParamInfo<TFormCase>& I) {
                             std::string n;
                             for (const char* ch = I.param.Name; *ch; ++ch)
                                 if (std::isalnum(static_cast<unsigned char>(*ch)))
                                     n += *ch;
                             return n;
                         });
