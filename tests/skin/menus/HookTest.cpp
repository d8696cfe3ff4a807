// The window-creation hook: one per thread, installed and removed with its
// lists, and the rule that picks what a window gets.
#include <gtest/gtest.h>

#include <windows.h>
// (after windows.h)
#include <commctrl.h>

#include <functional>
#include <memory>

#include "classlib/controls/Dialogs.h"
#include "classlib/controls/SubclassWindow.h"
#include "classlib/controls/UtilWindow.h"
#include "classlib/controls/WindowsHook.h"
#include "skin/base/sMessages.h"
#include "skin/forms/kvDials.h"
#include "skin/forms/sSkinMenus.h"
#include "skin/wrappers/kvSBUtils_Menu.h"
#include "support/DialogTemplate.h"
#include "support/ManagerFixture.h"

using namespace managertest;

namespace {

const bool Registered = [] {
    RegisterSkinFormsServices();
    return true;
}();

// A top-level or child window of a standard class, destroyed with the object.
struct TWindow {
    HWND Handle;
    TWindow(const wchar_t* Class, HWND Parent = nullptr, DWORD Style = WS_POPUP)
        : Handle(::CreateWindowExW(0, Class, L"", Style, 0, 0, 50, 40, Parent, nullptr, HInstance, nullptr))
    {
    }
    ~TWindow() { ::DestroyWindow(Handle); }
};

// Answers SMC_IS_SKINNED as a skinned window does.
class TSkinnedAnswer {
public:
    explicit TSkinnedAnswer(HWND Wnd) : FWindow(TWndMethod(this, &TSkinnedAnswer::WndProc)) { FWindow.Subclass(Wnd, L"test"); }

private:
    void WndProc(TMessage& Message)
    {
        if (Message.Msg == SM_KORVEXCMD && HIWORD(Message.WParam) == SMC_IS_SKINNED)
            Message.Result = 1;
        else
            FWindow.CallPrevious(Message);
    }
    TSubclassedWindow FWindow;
};

class CreationHook : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Registered);
        Manager.reset(NewManager());
        ASSERT_EQ(DefaultManager, Manager.get());
    }
    void TearDown() override { Manager.reset(); }

    TkvSkinnerKind Rule(HWND Wnd, TCustomForm** Found = nullptr)
    {
        TCustomForm* form = nullptr;
        const TkvSkinnerKind kind = SkinnerFor(Wnd, nullptr, form);
        if (Found)
            *Found = form;
        return kind;
    }

    std::unique_ptr<TsSkinManager> Manager;
};

bool Skinned(HWND Wnd)
{
    return ::SendMessageW(Wnd, SM_KORVEXCMD, MakeKorvexWParam(SMC_IS_SKINNED), 0) == 1;
}

// A modeless dialog from a template, shown (and so activated), destroyed
// with the object.
struct TShownDialog {
    HWND Handle;
    explicit TShownDialog(const dlgtest::TDialogTemplate& T, HWND Owner = nullptr)
        : Handle(::CreateDialogIndirectParamW(HInstance, T.Get(), Owner, &dlgtest::RecordingProc, 0))
    {
        ::ShowWindow(Handle, SW_SHOW);
        Application->ProcessMessages();
    }
    ~TShownDialog() { ::DestroyWindow(Handle); }
};

dlgtest::TDialogTemplate PlainDialog()
{
    return dlgtest::TDialogTemplate(dlgtest::kBoxStyle, L"Plain", 10, 10, 120, 60);
}

dlgtest::TDialogTemplate ToolbarDialog()
{
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    dlgtest::TDialogTemplate t(dlgtest::kBoxStyle, L"Toolbar", 10, 10, 120, 60);
    t.Add({0, WS_VISIBLE, 0, 0, 120, 14, 101, L"", TOOLBARCLASSNAMEW});
    return t;
}

// A form made and shown (so activated); the owner frees it.
TForm* ShownForm(TForm* Form)
{
    Form->SetBounds(40, 40, 200, 120);
    Form->Show();
    Application->ProcessMessages();
    return Form;
}

} // namespace

// What the hook takes, rule by rule: parentless standard dialogs with
// srStdDialogs, a further one while a skinned one shows only with a tool
// bar; forms with srStdForms, the message box form with srStdDialogs
// alone, never one of the library's own; nothing at creation while the
// main form has no window, and the main form whose window was made before
// the hook when it is activated.  (Shown windows are activated: what the
// creation rule passes over, activation may take.)
TEST_F(CreationHook, EachRuleTakesOrLeavesItsWindow)
{
    const TkvSkinningRules all{srStdForms, srStdDialogs};
    const struct {
        const char* Name;
        TkvSkinningRules Rules;
        std::function<bool()> Taken;
        bool Expected;
    } cases[] = {
        {"parentless dialog", all, [] { return Skinned(TShownDialog(PlainDialog()).Handle); }, true},
        {"owned dialog", all,
         [] {
             TOwned<TForm> owner(ShownForm(TForm::CreateNew(Application)));
             return Skinned(TShownDialog(PlainDialog(), owner->Handle()).Handle);
         },
         false},
        {"parentless dialog without srStdDialogs", {srStdForms},
         [] { return Skinned(TShownDialog(PlainDialog()).Handle); }, false},
        {"second dialog while a skinned one shows", all,
         [] {
             TShownDialog first(PlainDialog());
             EXPECT_TRUE(Skinned(first.Handle));
             return Skinned(TShownDialog(PlainDialog()).Handle);
         },
         false},
        {"second dialog with a tool bar while a skinned one shows", all,
         [] {
             TShownDialog first(PlainDialog());
             EXPECT_TRUE(Skinned(first.Handle));
             TShownDialog second(ToolbarDialog());
             EXPECT_NE(::GetDlgItem(second.Handle, 101), nullptr) << "the tool bar";
             return Skinned(second.Handle);
         },
         true},
        {"parentless window of another class", all,
         [] {
             TWindow other(L"STATIC");
             ::ShowWindow(other.Handle, SW_SHOW);
             return Skinned(other.Handle);
         },
         false},
        {"form", all,
         [] { return Skinned(TOwned<TForm>(ShownForm(TForm::CreateNew(Application)))->Handle()); }, true},
        {"form without srStdForms", {srStdDialogs},
         [] { return Skinned(TOwned<TForm>(ShownForm(TForm::CreateNew(Application)))->Handle()); }, false},
        {"message box form with srStdDialogs alone", {srStdDialogs},
         [] { return Skinned(TOwned<TForm>(ShownForm(New<TMessageForm>(Application)))->Handle()); }, true},
        {"message box form without srStdDialogs", {srStdForms},
         [] { return Skinned(TOwned<TForm>(ShownForm(New<TMessageForm>(Application)))->Handle()); }, false},
        {"form tagged -98", all,
         [] {
             TOwned<TForm> form(TForm::CreateNew(Application));
             form->SetTag(-98);
             return Skinned(ShownForm(form.get())->Handle());
         },
         false},
        {"form made while the main form has no window", all,
         [] {
             TForm* main = nullptr;
             Application->CreateForm(main);
             TOwned<TForm> owned(main);
             EXPECT_FALSE(main->HandleAllocated());
             TOwned<TForm> form(TForm::CreateNew(Application));
             const bool taken = Skinned(form->Handle());
             EXPECT_FALSE(main->HandleAllocated()) << "no search made the main form's window";
             EXPECT_TRUE(Skinned(ShownForm(form.get())->Handle())) << "taken when activated";
             return taken;
         },
         false},
        // (the last row: it makes the manager again)
        {"main form whose window was made before the hook, activated", all,
         [this] {
             Manager.reset();
             EXPECT_EQ(HookCallback, nullptr);
             TForm* main = nullptr;
             Application->CreateForm(main);
             TOwned<TForm> owned(main);
             const HWND wnd = main->Handle();
             Manager.reset(NewManager());
             EXPECT_NE(HookCallback, nullptr);
             EXPECT_FALSE(Skinned(wnd)) << "before its activation";
             return Skinned(ShownForm(main)->Handle());
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(Application->MainForm(), nullptr);
        ASSERT_EQ(VisibleDlgCount(), 0);
        Manager->SetFSkinningRules(c.Rules);
        EXPECT_EQ(c.Taken(), c.Expected);
        Application->ProcessMessages();
    }
}

// A utility window (a timer's, a component's) is never looked at: no
// form's window is made by a search for it.
TEST_F(CreationHook, UtilityWindowsAreLeftAlone)
{
    struct TIdle {
        void Proc(TMessage&) {}
    } idle;
    TOwned<TForm> form(TForm::CreateNew(Application));
    ASSERT_FALSE(form->HandleAllocated());
    const HWND util = AllocateHWnd(TWndMethod(&idle, &TIdle::Proc));
    ASSERT_NE(util, nullptr);
    EXPECT_FALSE(form->HandleAllocated());
    DeallocateHWnd(util);
}

// The search for the form of a window passes over forms without a window: a
// hidden form that never had one gets none from it, whether the hook looks
// at a window made, at a window activated or at the forms on screen when
// the first skin comes (which finds the form shown unskinned before it).
// The hidden form is made last, so that the search, from the newest form,
// meets it first.
TEST_F(CreationHook, ASearchMakesNoWindowForAFormThatNeverHadOne)
{
    const struct {
        const char* Name;
        std::function<void()> Run;
    } cases[] = {
        {"a parentless window made",
         [] {
             const HWND wnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 50, 40, nullptr,
                                                nullptr, HInstance, nullptr);
             ::DestroyWindow(wnd);
         }},
        {"a window of another class activated",
         [] {
             TWindow other(L"STATIC");
             ::ShowWindow(other.Handle, SW_SHOW);
             Application->ProcessMessages();
         }},
        {"the forms on screen skinned", [] { SkinFormsOnScreen(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Manager->SetFSkinningRules(TkvSkinningRules{});
        TOwned<TForm> shown(ShownForm(TForm::CreateNew(Application)));
        ASSERT_FALSE(Skinned(shown->Handle()));
        Manager->SetFSkinningRules(TkvSkinningRules{srStdForms, srStdDialogs});
        TOwned<TForm> hidden(TForm::CreateNew(Application));
        ASSERT_FALSE(hidden->HandleAllocated());
        c.Run();
        EXPECT_FALSE(hidden->HandleAllocated());
    }
}

TEST_F(CreationHook, OneHookPerThreadInstalledAndRemovedWithItsLists)
{
    // The default manager installed the hook when it announced its skin.
    ASSERT_NE(HookCallback, nullptr);
    ASSERT_NE(kvSupportedList, nullptr);
    EXPECT_EQ(TWindowsHook::Current(WH_CBT)->Handle(), HookCallback);
    const HHOOK first = HookCallback;
    EXPECT_FALSE(InstallSkinHook());  // a second one is refused, the first stays
    EXPECT_EQ(HookCallback, first);

    UnInstallSkinHook();
    EXPECT_EQ(HookCallback, nullptr);
    EXPECT_EQ(kvSupportedList, nullptr);
    EXPECT_EQ(TWindowsHook::Current(WH_CBT), nullptr);
    UnInstallSkinHook();  // twice is harmless

    ASSERT_TRUE(InstallSkinHook());
    EXPECT_NE(kvSupportedList, nullptr);
    // Windows are still made, activated and destroyed normally through it.
    TForm* form = TForm::CreateNew(Application);
    form->Show();
    ::SetActiveWindow(form->Handle());
    EXPECT_TRUE(::IsWindow(form->Handle()));
    FreeAndNil(form);
    { TWindow dialog(L"#32770"); EXPECT_NE(dialog.Handle, nullptr); }
    UnInstallSkinHook();
}

TEST_F(CreationHook, FormsAreTakenByTheirKindAndTheRules)
{
    TForm* plain = TForm::CreateNew(Application);
    TForm* own = TForm::CreateNew(Application);
    own->SetTag(-98);  // the library's own auxiliary windows
    auto* box = New<TMessageForm>(Application);
    // Made while no rule holds, so that the hook attaches nothing yet.
    Manager->SetFSkinningRules(TkvSkinningRules{});
    for (TCustomForm* f : {static_cast<TCustomForm*>(plain), static_cast<TCustomForm*>(own),
                           static_cast<TCustomForm*>(box)})
        f->Handle();
    Manager->SetFSkinningRules(TkvSkinningRules{srStdForms, srStdDialogs});

    TCustomForm* found = nullptr;
    EXPECT_EQ(Rule(plain->Handle(), &found), skForm);
    EXPECT_EQ(found, plain);
    EXPECT_EQ(Rule(own->Handle()), skNone);
    EXPECT_EQ(Rule(box->Handle()), skForm);

    // A message box needs srStdDialogs, every other form srStdForms.
    Manager->SetFSkinningRules(TkvSkinningRules{srStdDialogs});
    EXPECT_EQ(Rule(plain->Handle()), skNone);
    EXPECT_EQ(Rule(box->Handle()), skForm);
    Manager->SetFSkinningRules(TkvSkinningRules{srStdForms});
    EXPECT_EQ(Rule(plain->Handle()), skForm);
    EXPECT_EQ(Rule(box->Handle()), skNone);

    // A window that is skinned already is left alone.
    TSkinnedAnswer skinned(plain->Handle());
    Manager->SetFSkinningRules(TkvSkinningRules{srStdForms, srStdDialogs});
    EXPECT_EQ(Rule(plain->Handle()), skNone);
    FreeAndNil(box);
    FreeAndNil(own);
    FreeAndNil(plain);
}

TEST_F(CreationHook, OnlyParentlessStandardDialogsAreTaken)
{
    TWindow lone(L"#32770");
    TWindow owner(L"STATIC");
    TWindow child(L"#32770", owner.Handle, WS_CHILD);
    TWindow other(L"STATIC");
    EXPECT_EQ(Rule(lone.Handle), skDialog);
    EXPECT_EQ(Rule(child.Handle), skNone);
    EXPECT_EQ(Rule(other.Handle), skNone);
    Manager->SetFSkinningRules(TkvSkinningRules{srStdForms});
    EXPECT_EQ(Rule(lone.Handle), skNone);
    // Without a default manager nothing is taken.
    Manager.reset();
    EXPECT_EQ(Rule(lone.Handle), skNone);
}

TEST_F(CreationHook, TopLevelWindowsAreTakenAtCreationOnlyWithStylesAndNoParent)
{
    TWindow top(L"STATIC");
    TWindow owner(L"STATIC");
    TWindow child(L"STATIC", owner.Handle, WS_CHILD);
    CREATESTRUCTW cs{};
    cs.style = WS_POPUP;
    cs.dwExStyle = WS_EX_TOOLWINDOW;
    ASSERT_EQ(Application->MainForm(), nullptr);
    EXPECT_TRUE(TakenAtCreation(top.Handle, cs));
    EXPECT_FALSE(TakenAtCreation(child.Handle, cs));
    CREATESTRUCTW noStyle = cs;
    noStyle.style = 0;
    EXPECT_FALSE(TakenAtCreation(top.Handle, noStyle));
    CREATESTRUCTW noExStyle = cs;
    noExStyle.dwExStyle = 0;
    EXPECT_FALSE(TakenAtCreation(top.Handle, noExStyle));
}

TEST(CreationHookSearch, ClassNamesAndDescendantsAreFound)
{
    // A class name longer than the 127 characters asked for is cut there.
    const std::wstring longName(200, L'K');
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = HInstance;
    wc.lpszClassName = longName.c_str();
    ASSERT_NE(::RegisterClassW(&wc), 0);
    {
        TWindow dialog(L"#32770");
        TWindow panel(L"STATIC", dialog.Handle, WS_CHILD);
        TWindow deep(longName.c_str(), panel.Handle, WS_CHILD);
        TWindow bar(L"ToolbarWindow32", panel.Handle, WS_CHILD);
        EXPECT_EQ(GetWndClassName(deep.Handle), longName.substr(0, 127));
        EXPECT_EQ(GetWndClassName(dialog.Handle), L"#32770");
        // Compared lower-cased, at any depth.
        EXPECT_TRUE(ControlExists(dialog.Handle, L"toolbarwindow32"));
        EXPECT_FALSE(ControlExists(dialog.Handle, L"edit"));
        EXPECT_FALSE(ControlExists(bar.Handle, L"toolbarwindow32"));
    }
    ::UnregisterClassW(longName.c_str(), HInstance);
    EXPECT_EQ(VisibleDlgCount(), 0);
}

TEST_F(CreationHook, PopupMenuWindowsGetAWrapperThatGoesWithThem)
{
    const auto menuClass = reinterpret_cast<const wchar_t*>(MAKEINTATOM(32768));
    kvCanHookMenu = true;
    HWND first = ::CreateWindowExW(0, menuClass, L"", WS_POPUP, 0, 0, 80, 60, nullptr, nullptr, HInstance, nullptr);
    HWND second = ::CreateWindowExW(0, menuClass, L"", WS_POPUP, 0, 0, 80, 60, nullptr, nullptr, HInstance, nullptr);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(MnuArray.size(), 2u);
    EXPECT_EQ(Kv_GetScrollWndFromHwnd(first), MnuArray[0]);
    EXPECT_EQ(Kv_GetScrollWndFromHwnd(second), MnuArray[1]);
    EXPECT_EQ(::SendMessageW(first, SM_KORVEXCMD, MakeKorvexWParam(SMC_IS_SKINNED), 0), 1);

    // A submenu closes: its slot empties, the other menu stays open, and
    // menus are no longer skinned.
    ::DestroyWindow(second);
    EXPECT_EQ(MnuArray[1], nullptr);
    EXPECT_NE(MnuArray[0], nullptr);
    EXPECT_FALSE(kvCanHookMenu);
    // The last one closes: the open menus are forgotten.
    kvCanHookMenu = true;
    ::DestroyWindow(first);
    EXPECT_TRUE(MnuArray.empty());
    EXPECT_FALSE(kvCanHookMenu);

    // Popup menus the manager does not skin keep their own look.
    Manager->SetSkinnedPopups(false);
    HWND plain = ::CreateWindowExW(0, menuClass, L"", WS_POPUP, 0, 0, 80, 60, nullptr, nullptr, HInstance, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(MnuArray.empty());
    EXPECT_EQ(Kv_GetScrollWndFromHwnd(plain), nullptr);
    ::DestroyWindow(plain);
}
