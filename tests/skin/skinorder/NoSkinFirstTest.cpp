// Controls made while the manager has no skin (none named yet, a damaged
// first skin, a skin not found, a skin removed) take the skin when it comes,
// and let it go again, without a parent and its children repainting one
// another for ever: each skin change and removal ends, and no window hears
// more than a bound of parent-updated notices in it (tests/support/
// NoticeLimit.h, which ends such a cycle and names the window).
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/HostileSkin.h"
#include "classlib/controls/Dialogs.h"
#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sGroupBox.h"
#include "skin/controls/sPageControl.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sRadioButton.h"
#include "skin/controls/sScrollBox.h"
#include "skin/controls/sStatusBar.h"
#include "skin/controls/sTabControl.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sSkinManager_Anim.h"
#include "skin/core/sVclUtils.h"
#include "skin/forms/kvDials.h"
#include "skin/forms/sFrameAdapter.h"
#include "skin/forms/sOwnSkinLook.h"
#include "support/FakeInput.h"
#include "support/Gallery.h"
#include "support/ManagerFixture.h"
#include "support/NoticeLimit.h"
#include "support/PumpMessages.h"
#include "support/TempDir.h"

using namespace hostiletest;

namespace {

const bool Registered = [] {
    RegisterSkinFormsServices();
    return true;
}();

// The skins of the folder: the built-in skin as the build drew it, the same
// with every section see-through, and one whose master bitmap is no image.
constexpr const wchar_t* Builtin = L"Builtin";
constexpr const wchar_t* SeeThrough = L"SeeThrough";
constexpr const wchar_t* Damaged = L"Damaged";
constexpr const wchar_t* Missing = L"Missing";

struct TSkinFolder : THostileSkin {
    TSkinFolder()
    {
        const std::string master = BuiltinMaster(), text = BuiltinOptions();
        Add(Builtin, master, text);
        Add(SeeThrough, master, WithKeys(text, {"TRANSPARENCY", "HOTTRANSPARENCY"}, "100"));
        Add(Damaged, "not a bitmap at all", text);
    }
};

class NoSkinFirst : public testing::Test {
protected:
    // The cursor away from every control: nothing is hot.
    TFakeInput Input;
    // No message box waits on the screen: an error shown is recorded.
    TDialogSeamScope Dialogs;
    TSkinFolder Skins;
    TOwned<TsSkinManager> Manager;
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
        for (const TDialogRequest& r : Dialogs.Requests)
            ADD_FAILURE() << "a message shown: " << r.Text;
    }

    // A manager of the folder's skins, with no skin named and no internal
    // skin, that shows a new skin at once (no fade into it).
    void FreshManager()
    {
        Manager.reset();
        Manager.reset(New<TsSkinManager>(nullptr));
        ASSERT_EQ(DefaultManager, Manager.get());
        Manager->AnimEffects()->SkinChanging()->SetActive(false);
        Manager->SetSkinDirectory(Skins.Dir.Path());
    }

    // What the program asks of the manager, as a step of its own: the
    // form's messages run and it paints whole after it (in the bounded
    // dispatch, so that paints that ask for paints end too).
    void Step(TForm* Form, const std::string& Name, const std::function<void()>& Ask)
    {
        Limit.Step(Name, [&] {
            Ask();
            DispatchPendingMessages();
            ::RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            DispatchPendingMessages();
        });
    }
    // The skin named and the manager on (a manager that turned itself off
    // takes a name without loading it).
    void SetSkin(TForm* Form, const wchar_t* Name)
    {
        Step(Form, "the skin " + UnicodeToAnsi(Name) + " set", [&] {
            Manager->SetSkinName(Name);
            Manager->SetActive(true);
        });
        EXPECT_TRUE(Manager->SkinData->Active);
    }
    // Off, on, and a skin not found, which turns the manager off and
    // removes the skin.
    void OffOnAndNotFound(TForm* Form)
    {
        Step(Form, "the manager turned off", [&] { Manager->SetActive(false); });
        EXPECT_FALSE(Manager->SkinData->Active);
        Step(Form, "the manager turned on", [&] { Manager->SetActive(true); });
        EXPECT_TRUE(Manager->SkinData->Active);
        Step(Form, "a skin not found", [&] { Manager->SetSkinName(Missing); });
        EXPECT_FALSE(Manager->Active());
        EXPECT_FALSE(Manager->SkinData->Active);
    }
};

// How the program came to make its forms with no skin on the manager.
struct TStart {
    const char* Name;
    void (*Prepare)(TsSkinManager* M);
};

const TStart NoSkinStarts[] = {
    {"no skin named", [](TsSkinManager*) {}},
    {"a damaged first skin",
     [](TsSkinManager* M) {
         EXPECT_ANY_THROW(M->SetSkinName(Damaged));
         EXPECT_FALSE(M->SkinData->Active);
     }},
    {"a first skin not found",
     [](TsSkinManager* M) {
         M->SetSkinName(Missing);
         EXPECT_FALSE(M->Active());
     }},
};

// A radio button and a check box in each kind of container, on one form.
struct TPlace {
    TWinControl* Parent;
    TPoint At;  // where the two go in Parent
};

template <class T>
T* Placed(TForm* F, TWinControl* Parent, const TRect& B)
{
    T* c = New<T>(F);
    c->SetParent(Parent);
    c->SetBounds(B.left, B.top, B.Width(), B.Height());
    return c;
}

template <class T>
TPlace Box(TForm* F, const TRect& B)
{
    auto* c = Placed<T>(F, F, B);
    c->SetCaption(L"");
    return {c, TPoint(8, 20)};
}

struct TContainer {
    const char* Name;
    TPlace (*Make)(TForm* F, const TRect& B);
};

const TContainer Containers[] = {
    {"form", [](TForm* F, const TRect& B) { return TPlace{F, B.TopLeft()}; }},
    {"group box", Box<TsGroupBox>},
    {"panel", Box<TsPanel>},
    {"scroll box", Box<TsScrollBox>},
    {"tab sheet",
     [](TForm* F, const TRect& B) {
         auto* pc = Placed<TsPageControl>(F, F, B);
         auto* sheet = New<TsTabSheet>(F);
         sheet->SetCaption(L"Sheet");
         sheet->SetPageControl(pc);
         pc->SetActivePageIndex(0);
         return TPlace{sheet, TPoint(4, 4)};
     }},
    {"tab control",
     [](TForm* F, const TRect& B) {
         auto* t = Placed<TsTabControl>(F, F, B);
         t->Tabs()->Add(L"Tab");
         t->SetTabIndex(0);
         return TPlace{t, TPoint(8, 28)};
     }},
    {"status bar",
     [](TForm* F, const TRect& B) {
         auto* bar = New<TsStatusBar>(F);
         bar->SetAlign(alNone);
         bar->SetSizeGrip(false);
         bar->SetParent(F);
         bar->SetBounds(B.left, B.top, B.Width(), B.Height());
         return TPlace{bar, TPoint(8, 8)};
     }},
    {"frame",
     [](TForm* F, const TRect& B) {
         auto* frame = Placed<TFrame>(F, F, B);
         New<TsFrameAdapter>(frame);
         return TPlace{frame, TPoint(8, 8)};
     }},
    {"standard panel", Box<TPanel>},
    {"standard group box", Box<TGroupBox>},
};

struct TContainersForm {
    TOwned<TForm> Form;
    // The radio buttons and check boxes, with their skin data.
    std::vector<std::pair<TWinControl*, TsCommonData*>> Checks;
};

// The containers in rows of four, each holding a radio button and a check
// box named after it.
TContainersForm ContainersForm()
{
    TContainersForm f{TOwned<TForm>(TForm::CreateNew(Application)), {}};
    TForm* form = f.Form.get();
    form->SetBounds(20, 20, 680, 360);
    constexpr int W = 160, H = 90, Gap = 8;
    int i = 0;
    for (const TContainer& c : Containers) {
        const TRect b(Gap + (i % 4) * (W + Gap), Gap + (i / 4) * (H + Gap), 0, 0);
        const TPlace p = c.Make(form, TRect(b.left, b.top, b.left + W, b.top + H));
        // "group box": GroupBox.
        UnicodeString name;
        for (const char* s = c.Name; *s; ++s)
            if (*s != ' ')
                name += wchar_t(s == c.Name || s[-1] == ' ' ? std::toupper(*s) : *s);
        if (p.Parent != form)
            p.Parent->SetName(name);
        auto* radio = Placed<TsRadioButton>(form, p.Parent, TRect(p.At.x, p.At.y, p.At.x + 100, p.At.y + 20));
        radio->SetName(name + L"Radio");
        radio->SetCaption(L"Radio");
        auto* check = Placed<TsCheckBox>(form, p.Parent, TRect(p.At.x, p.At.y + 24, p.At.x + 100, p.At.y + 44));
        check->SetName(name + L"Check");
        check->SetCaption(L"Check");
        f.Checks.push_back({radio, radio->SkinData()});
        f.Checks.push_back({check, check->SkinData()});
        ++i;
    }
    form->Show();
    DispatchPendingMessages();
    return f;
}

// The names of the controls that do not show the skin.
std::string NotSkinned(const TContainersForm& F)
{
    std::string names;
    for (const auto& [c, data] : F.Checks)
        if (!data->Skinned(true))
            names += " " + UnicodeToAnsi(c->Name());
    return names;
}

// The kinds of the gallery whose control, one of the library's own, does
// not answer as skinned (labels keep no skin state: they take their look
// from the manager at each paint).
std::string NotSkinned(const gallery::TGallery& G)
{
    std::string names;
    for (const gallery::TGalleryItem& i : G.Items())
        if (i.Control && i.Control->ClassName().starts_with(L"Ts") && !dynamic_cast<TsOwnSkinLook*>(i.Control) &&
            SendAMessage(i.Control, SMC_IS_SKINNED) != 1)
            names += std::string(" ") + i.Kind->Name;
    return names;
}

} // namespace

// The smallest case: a radio group of two items on a form made with no
// skin named.
TEST_F(NoSkinFirst, ARadioGroupMadeWithNoSkinTakesTheSkinWhenItComes)
{
    TOwned<TForm> form(TForm::CreateNew(Application));
    form->SetBounds(40, 40, 300, 200);
    auto* group = New<TsRadioGroup>(form.get());
    group->SetParent(form.get());
    group->SetBounds(10, 10, 150, 80);
    group->Items()->Add(L"One");
    group->Items()->Add(L"Two");
    form->Show();
    DispatchPendingMessages();
    SetSkin(form.get(), Builtin);
    EXPECT_TRUE(group->SkinData()->Skinned(true));
    OffOnAndNotFound(form.get());
    EXPECT_FALSE(group->SkinData()->Skinned(true));
}

// Every control of the gallery, made with no skin on the manager.
TEST_F(NoSkinFirst, EveryControlMadeWithNoSkinTakesTheSkinAndLetsItGo)
{
    for (const TStart& s : NoSkinStarts) {
        SCOPED_TRACE(s.Name);
        ASSERT_NO_FATAL_FAILURE(FreshManager());
        s.Prepare(Manager.get());
        gallery::TGallery g(Manager.get());
        SetSkin(g.Form(), Builtin);
        EXPECT_EQ(NotSkinned(g), "");
        OffOnAndNotFound(g.Form());
    }
}

// A radio button and a check box in each container, under the built-in
// skin and under one whose every section is see-through, the form made
// with no skin named or under a skin that was removed.
TEST_F(NoSkinFirst, CheckControlsInEveryContainerTakeTheSkinAndLetItGo)
{
    for (const wchar_t* skin : {Builtin, SeeThrough}) {
        for (const bool removed : {false, true}) {
            SCOPED_TRACE(UnicodeToAnsi(skin) + (removed ? ", made under a skin removed" : ", made with no skin"));
            ASSERT_NO_FATAL_FAILURE(FreshManager());
            if (removed) {
                Manager->SetSkinName(skin);
                ASSERT_TRUE(Manager->SkinData->Active);
                Manager->SetActive(false);
            }
            const TContainersForm f = ContainersForm();
            TForm* form = f.Form.get();
            SetSkin(form, skin);
            EXPECT_EQ(NotSkinned(f), "");
            Step(form, "the skin removed", [&] { Manager->SetActive(false); });
            Step(form, "the skin back", [&] { Manager->SetActive(true); });
            EXPECT_EQ(NotSkinned(f), "");
        }
    }
}
