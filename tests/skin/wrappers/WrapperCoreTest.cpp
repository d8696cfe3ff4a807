// The root wrapper: taking a window over and giving it back by each route,
// teardown in every order, the command-message answers, the cache and
// corners of a wrapped window.
#include <gtest/gtest.h>

#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/StdCtrls.h"
#include "skin/base/kvWndMethodHook.h"
#include "skin/core/sFormsSeam.h"
#include "skin/core/sStyleSimply.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "support/ResourceCount.h"
#include "support/WrapperFixture.h"

using namespace wraptest;

namespace {

// Someone else's subclassing put on top of a wrapper.
WNDPROC TopPrevious = nullptr;
// Counts every message TopProc sees; the test zeroes it only after installing TopProc, so the
// later check counts just the messages sent once the wrapper is freed.
int TopMessages = 0;
// Counts the message, then forwards it to TopPrevious, the procedure that was in place when
// TopProc was installed; in the test that is the wrapper's procedure, and the edit is still
// expected to get the text through it after the wrapper is freed.
LRESULT CALLBACK TopProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    ++TopMessages;
    return ::CallWindowProcW(TopPrevious, Wnd, Msg, WParam, LParam);
}

// A class-library component that puts its own method in a control's
// WindowProc and puts the saved one back later.
struct THooker {
    // The control whose WindowProc is replaced; Unhook writes Saved back to it whatever WindowProc
    // holds by then.
    TControl* Control;
    TWndMethod Saved;
    int Messages = 0;
    // Saved is read before WindowProc is overwritten, so Proc chains to the previous method;
    // reading it afterwards would make Proc call itself forever.
    explicit THooker(TControl* C) : Control(C), Saved(C->WindowProc) { C->WindowProc = Bind(this, &THooker::Proc); }
    void Proc(TMessage& M)
    {
        ++Messages;
        Saved(M);
    }
    void Unhook() { Control->WindowProc = Saved; }
};

// A form's skin provider as the engine sees it.
class TFakeProvider : public TComponent, public TsProviderSeam {
    KV_CLASS(TFakeProvider)
public:
    using TComponent::TComponent;
    // The provider is its own component and reports DefaultManager; every other override is a
    // no-op or a fixed answer, so the test depends only on the wrapper hooking the form's
    // WindowProc.
    TComponent* ProviderComponent() override { return this; }
    TComponent* ProviderManager() override { return DefaultManager; }
    void SetInAnimation(bool) override {}
    bool HasBorderForm() override { return false; }
    void FreezeBorderForm() override {}
    bool DrawsNonClientArea() override { return true; }
    void UpdateRegion() override {}
    void UpdateBorderPos() override {}
    int OffsetX() override { return 0; }
    int OffsetY() override { return 0; }
    void DsgnWndProc(TMessage&) override {}
};

// A wrapper that gives its window back while it handles the next
// WM_GETTEXT, and then passes the message on as every wrapper does.
class TLeavingWnd : public TkvMainWnd {
    KV_CLASS(TLeavingWnd)
public:
    // Armed for one message only: kvWndProc clears it the first time it acts.
    bool LeaveOnText = true;
    void kvWndProc(TMessage& Message) override
    {
        // std::exchange returns the old value and stores false, so GiveBack runs on the first
        // WM_GETTEXT alone; the base kvWndProc still runs afterwards, which is how the test sees a
        // message passed on by a wrapper that has already let go.
        if (Message.Msg == WM_GETTEXT && std::exchange(LeaveOnText, false))
            GiveBack(false, false, false);
        TkvMainWnd::kvWndProc(Message);
    }
};

// Reads through GDI on the bitmap's canvas context, so results are plain RGB values and are
// compared against ColorToRGB of palette colours.
TColor PixelAt(TBitmap* Bmp, int X, int Y)
{
    return ::GetPixel(Bmp->Canvas()->Handle(), X, Y);
}

} // namespace

// ---------------------------------------------------------------------------
// Taking over and giving back.

TEST_F(WrapperTest, RawWindowIsGivenBackExactlyAsItWas)
{
    HWND edit = Child(L"EDIT");
    // Captured before wrapping so the exact same procedure can be checked after the give-back, not
    // merely some non-wrapper procedure.
    const WNDPROC before = ProcOf(edit);
    TkvMainWnd* w = CreateWnd<TkvMainWnd>(edit, nullptr, Manager, L"EDIT", false);
    ASSERT_TRUE(w->Hooked());
    EXPECT_EQ(Kv_GetScrollWndFromHwnd(edit), w);
    EXPECT_NE(ProcOf(edit), before);
    EXPECT_EQ(Command(edit, SMC_IS_SKINNED), 1);

    // With the free flag true the call frees the wrapper and clears the caller's pointer, as the
    // next check shows.
    UninitializeKVWnd(edit, true, false, w);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(ProcOf(edit), before);
    // The property KVSBSC links the window to its wrapper; it must go with the wrapper or a lookup
    // would find a freed object.
    EXPECT_EQ(::GetPropW(edit, KVSBSC), nullptr);
    EXPECT_EQ(Command(edit, SMC_IS_SKINNED), 0);
    ::DestroyWindow(edit);
}

TEST_F(WrapperTest, FactoryRunsTheOverridesInOrder)
{
    HWND edit = Child(L"EDIT");
    // The class record names the concrete type and creates it through its factory, so the
    // overrides of TRecordingWnd run rather than the base ones.
    const TkvWndClass cls = TkvWndClass::Of<TRecordingWnd>();
    EXPECT_STREQ(cls.Name(), L"TRecordingWnd");
    TOwned<TkvMainWnd> w(cls.Create(edit, nullptr, Manager, L"EDIT", false));
    auto* r = dynamic_cast<TRecordingWnd*>(w.get());
    ASSERT_NE(r, nullptr);
    // Create must come before SaveStdParams: the standard look is saved only once the object is
    // built.
    ASSERT_GE(r->Calls.size(), 2u);
    EXPECT_STREQ(r->Calls[0], "Create");
    EXPECT_STREQ(r->Calls[1], "SaveStdParams");
    EXPECT_EQ(r->Messages, 0);
    ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"text"));
    // Messages counts calls into the override's window procedure, which proves the hook routes
    // through the virtual method.
    EXPECT_GT(r->Messages, 0); // the override's procedure gets the messages
    EXPECT_EQ(w->Caption, UnicodeString(L"text"));
    // Resetting the owner frees the wrapper while the window still lives, so the give-back path
    // with RestoreStdParams runs.
    w.reset(); // gives back with RestoreStdParams reached
    ::DestroyWindow(edit);
}

TEST_F(WrapperTest, SecondWrapperOnOneWindowIsRefused)
{
    HWND edit = Child(L"EDIT");
    TOwned<TkvMainWnd> first(CreateWnd<TkvMainWnd>(edit, nullptr, Manager, L"EDIT", false));
    // A second wrapper on an already wrapped window is created but marks itself destroyed instead
    // of hooking.
    TOwned<TkvMainWnd> second(CreateWnd<TkvMainWnd>(edit, nullptr, Manager, L"EDIT", false));
    EXPECT_TRUE(first->Hooked());
    EXPECT_TRUE(second->Destroyed);
    EXPECT_EQ(Kv_GetScrollWndFromHwnd(edit), first.get());
    // Freeing the refused wrapper must not unhook the first one, so the window still answers as
    // skinned.
    second.reset();
    EXPECT_EQ(Command(edit, SMC_IS_SKINNED), 1);
    ::DestroyWindow(edit);
}

TEST_F(WrapperTest, FreedWrapperLeavesALaterSubclasserInTheChain)
{
    HWND edit = Child(L"EDIT");
    bool gone = false;
    auto* w = CreateWnd<TRecordingWnd>(edit, nullptr, Manager, L"EDIT", false);
    w->Gone = &gone;
    // TopProc now sits above the wrapper in the window's chain.
    TopPrevious = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(edit, GWLP_WNDPROC, LONG_PTR(&TopProc)));
    TopMessages = 0;

    FreeAndNil(w);
    ASSERT_TRUE(gone);
    // Freeing the wrapper must not write its saved procedure back over TopProc; that would cut the
    // later subclasser out.
    EXPECT_EQ(ProcOf(edit), &TopProc); // not cut out of the chain
    ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"still works"));
    wchar_t text[32] = {};
    ::GetWindowTextW(edit, text, 32);
    EXPECT_STREQ(text, L"still works");
    EXPECT_GT(TopMessages, 0);
    // Zero means the command reached no skinned handler on its way down the chain.
    EXPECT_EQ(Command(edit, SMC_IS_SKINNED), 0); // no freed wrapper answers
    EXPECT_EQ(TRecordingWnd::Alive, 0);

    ::SetWindowLongPtrW(edit, GWLP_WNDPROC, LONG_PTR(TopPrevious));
    ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"again"));
    EXPECT_TRUE(::DestroyWindow(edit));
}

// A wrapper that lets go of a raw window while it handles a message still
// passes that message on from its place in the window's chain (through the
// subclasser below it, to the window); once let go it passes nothing on.
TEST_F(WrapperTest, AWrapperLettingGoMidMessageStillPassesThatMessageOn)
{
    HWND edit = Child(L"EDIT");
    ::SetWindowTextW(edit, L"text");
    const WNDPROC original = ProcOf(edit);
    // Subclassed before the wrapper is made, so it sits below the wrapper in the chain and sees
    // what the wrapper passes on.
    struct TBelow {
        int Texts = 0;
        TSubclassedWindow Sub{Bind(this, &TBelow::Proc)};
        void Proc(TMessage& M)
        {
            // Counts WM_GETTEXT only, then hands every message on down.
            Texts += M.Msg == WM_GETTEXT;
            Sub.CallPrevious(M);
        }
    } below;
    ASSERT_TRUE(below.Sub.Subclass(edit, L"below"));
    TOwned<TLeavingWnd> w(CreateWnd<TLeavingWnd>(edit, nullptr, Manager, L"EDIT", false));
    ASSERT_TRUE(w->Hooked());

    // Zeroed because subclassing and wrapping may themselves have sent WM_GETTEXT.
    below.Texts = 0;
    wchar_t text[16] = {};
    ::SendMessageW(edit, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"text");
    // Exactly one: the wrapper gave the window back during this message and still passed it on
    // once.
    EXPECT_EQ(below.Texts, 1);
    EXPECT_TRUE(w->Destroyed);
    LPARAM none = 0;
    // After letting go the wrapper's previous-procedure call reaches nothing and returns 0.
    EXPECT_EQ(w->CallPrevWndProc(edit, WM_GETTEXTLENGTH, 0, none), 0);
    EXPECT_EQ(below.Texts, 1);

    below.Sub.Release();
    // Releasing the subclasser brings back the original procedure, so the wrapper left nothing of
    // its own in the chain.
    EXPECT_EQ(ProcOf(edit), original);
    w.reset();
    ::DestroyWindow(edit);
}

TEST_F(WrapperTest, WindowDestroyedFirstLeavesAnInertWrapper)
{
    HWND edit = Child(L"EDIT");
    auto* w = CreateWnd<TRecordingWnd>(edit, nullptr, Manager, L"EDIT", false);
    ::DestroyWindow(edit);
    EXPECT_TRUE(w->Destroyed);
    EXPECT_FALSE(w->Hooked());
    EXPECT_EQ(w->CallsOf("RestoreStdParams"), 1);

    // A second unhook only frees when asked to; freeing touches no window.
    UninitializeKVWnd(edit, false, false, w);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CallsOf("RestoreStdParams"), 1);
    UninitializeKVWnd(edit, true, false, w);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(TRecordingWnd::Alive, 0);
}

TEST_F(WrapperTest, ManagerFreedFirstLeavesTheWrapperPassingOn)
{
    HWND edit = Child(L"EDIT");
    TOwned<TkvMainWnd> w(CreateWnd<TkvMainWnd>(edit, nullptr, Manager, L"EDIT", false));
    EXPECT_EQ(w->SkinManager, Manager);
    // Freeing the manager clears the wrapper's pointer to it, so the wrapper does not reach a
    // freed manager.
    FreeAndNil(Manager);
    EXPECT_EQ(w->SkinManager, nullptr);
    EXPECT_EQ(Command(edit, SMC_IS_SKINNED), 0); // passed on: no manager, no skin
    ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"x"));
    // Freeing the wrapper later still removes the window's property.
    w.reset();
    EXPECT_EQ(::GetPropW(edit, KVSBSC), nullptr);
    ::DestroyWindow(edit);
}

TEST_F(WrapperTest, AdapterRemovalLetsTheWindowGoButKeepsItsLook)
{
    HWND edit = Child(L"EDIT");
    const WNDPROC before = ProcOf(edit);
    auto* w = CreateWnd<TRecordingWnd>(edit, nullptr, Manager, L"EDIT", false);
    // Restores is a static counter; zeroing it makes the checks count only this test's restores.
    TRecordingWnd::Restores = 0;
    {
        // bRemoving alone unhooks the window but skips RestoreStdParams, so the skinned look
        // stays.
        TFlagScope removing(bRemoving, true);
        FreeAndNil(w);
    }
    EXPECT_EQ(TRecordingWnd::Restores, 0);
    EXPECT_EQ(ProcOf(edit), before); // no message reaches the freed wrapper
    EXPECT_EQ(Command(edit, SMC_IS_SKINNED), 0);

    // With the skin being removed the look goes back as well.
    w = CreateWnd<TRecordingWnd>(edit, nullptr, Manager, L"EDIT", false);
    {
        TFlagScope removing(bRemoving, true);
        // With aSkinRemoving also set, the look goes back: RestoreStdParams runs exactly once.
        TFlagScope skinGoing(aSkinRemoving, true);
        FreeAndNil(w);
    }
    EXPECT_EQ(TRecordingWnd::Restores, 1);
    ::DestroyWindow(edit);
}

TEST_F(WrapperTest, ClassLibraryControlIsTakenOverThroughWindowProc)
{
    // A class-library control gets its WindowProc method hooked instead of its window procedure.
    TEdit* edit = New<TEdit>(Form.get());
    edit->SetParent(Form.get());
    TsCommonData data(edit, true);
    const TWndMethod original = edit->WindowProc;
    const WNDPROC proc = ProcOf(edit->Handle());

    auto* w = CreateWnd<TkvMainWnd>(edit->Handle(), &data, Manager, L"EDIT", false);
    // The wrapper keeps the control's previous method to pass messages to and to put back.
    EXPECT_TRUE(w->OldWndProc == original);
    EXPECT_TRUE(edit->WindowProc == w->HookMethod());
    EXPECT_EQ(ProcOf(edit->Handle()), proc); // the window's own procedure untouched
    // Perform goes through WindowProc, so the wrapper's hook answers the command.
    EXPECT_EQ(edit->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_IS_SKINNED)), 1);
    // Wrapping marks the control opaque in its control style.
    EXPECT_TRUE(edit->ControlStyle().Contains(csOpaque));

    UninitializeKVWnd(edit->Handle(), true, false, w);
    EXPECT_TRUE(edit->WindowProc == original);
    EXPECT_EQ(edit->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_IS_SKINNED)), 0);
}

TEST_F(WrapperTest, WindowProcHookStaysAsPassThroughUnderALaterHooker)
{
    TEdit* edit = New<TEdit>(Form.get());
    edit->SetParent(Form.get());
    TsCommonData data(edit, true);
    const TWndMethod original = edit->WindowProc;
    auto* w = CreateWnd<TkvMainWnd>(edit->Handle(), &data, Manager, L"EDIT", false);
    // Hooked after the wrapper: WindowProc now holds the hooker's method, and the hooker's Saved
    // holds the wrapper's hook.
    THooker hooker(edit);

    FreeAndNil(w);
    // Freeing the wrapper leaves WindowProc alone, since writing its saved method back would drop
    // the hooker.
    EXPECT_TRUE(edit->WindowProc == Bind(&hooker, &THooker::Proc)); // never replaced
    edit->SetText(L"through");
    EXPECT_EQ(edit->Text(), UnicodeString(L"through"));
    EXPECT_EQ(edit->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_IS_SKINNED)), 0);

    // The wrapper's hook stays behind as a pass-through object, counted here.
    const size_t kept = TkvWndMethodHook::PassThroughCount();
    EXPECT_GE(kept, 1u);
    hooker.Unhook();         // puts back what it saved: the wrapper's old hook
    // WM_NULL gives the pass-through a message, on which it takes itself out and puts back the
    // original method.
    edit->Perform(WM_NULL);  // which steps out on its next message
    EXPECT_TRUE(edit->WindowProc == original);
    // The step-out also frees the pass-through, so the count drops by one.
    EXPECT_EQ(TkvWndMethodHook::PassThroughCount(), kept - 1) << "and is freed";
}

// A pass-through whose control goes is freed with it, not kept for the
// rest of the program.
TEST_F(WrapperTest, PassThroughGoesWithItsControl)
{
    const size_t before = TkvWndMethodHook::PassThroughCount();
    TEdit* edit = New<TEdit>(Form.get());
    edit->SetParent(Form.get());
    TsCommonData data(edit, true);
    auto* w = CreateWnd<TkvMainWnd>(edit->Handle(), &data, Manager, L"EDIT", false);
    THooker hooker(edit);
    FreeAndNil(w);
    // The pass-through exists until its control is freed.
    EXPECT_EQ(TkvWndMethodHook::PassThroughCount(), before + 1);
    FreeAndNil(edit);  // its last messages pass through the hooker and the pass-through
    // Freeing the control frees its pass-through, bringing the count back to where it started.
    EXPECT_EQ(TkvWndMethodHook::PassThroughCount(), before);
}

TEST_F(WrapperTest, ProviderSkinDataHooksTheFormsWindowProc)
{
    // Skin data whose component is a provider makes the wrapper hook the form's WindowProc rather
    // than the window procedure.
    TFakeProvider* provider = New<TFakeProvider>(Form.get());
    TsCommonData data(provider, true);
    const TWndMethod original = Form->WindowProc;
    const WNDPROC proc = ProcOf(Host());
    auto* w = CreateWnd<TkvMainWnd>(Host(), &data, Manager, L"FORM", false);
    EXPECT_TRUE(Form->WindowProc == w->HookMethod());
    EXPECT_EQ(ProcOf(Host()), proc);
    EXPECT_EQ(Command(Host(), SMC_IS_SKINNED), 1);
    UninitializeKVWnd(Host(), true, false, w);
    EXPECT_TRUE(Form->WindowProc == original);
}

// ---------------------------------------------------------------------------
// The root window procedure.

struct TCommandCase {
    const char* Name;
    int Cmd;
    enum { NoParam, OwnManager, OtherManager } Param;
    // What the target window returns when it receives this command.
    LRESULT TargetAnswer;
    // Whether the wrapper is expected to pass the command on to the target.
    bool PassedOn;
};

TEST_F(WrapperTest, CommandMessageAnswers)
{
    const TCommandCase cases[] = {
        {"is skinned", SMC_IS_SKINNED, TCommandCase::NoParam, 0, false},
        {"application", SMC_GET_APPLICATION, TCommandCase::NoParam, 0, false},
        {"updating", SMC_GET_UPDATING, TCommandCase::NoParam, 0, false},
        {"bg colour of the window", SMC_GET_BG_COLOR, TCommandCase::NoParam, 0x123456, true},
        {"bg colour of the skin", SMC_GET_BG_COLOR, TCommandCase::NoParam, 0, true},
        {"refresh own", SMC_SKIN_REFRESH, TCommandCase::OwnManager, 0, false},
        {"refresh other", SMC_SKIN_REFRESH, TCommandCase::OtherManager, 0, true},
        {"set own", SMC_SKIN_SET, TCommandCase::OwnManager, 0, true},
        {"remove own", SMC_SKIN_REMOVE, TCommandCase::OwnManager, 0, true},
        {"prepare cache", SMC_PREPARE_CACHE, TCommandCase::NoParam, 0, true},
        {"unknown", SMC_GET_DROPPED, TCommandCase::NoParam, 77, true},
    };
    for (const TCommandCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTarget t(Host());
        // Answers maps a command to the target's reply, letting a case tell a passed-on answer
        // from the wrapper's own.
        t.Answers[c.Cmd] = c.TargetAnswer;
        auto* w = CreateWnd<TRecordingWnd>(t.Handle, nullptr, Manager, L"SCROLLBAR1H", false);
        // Updating is set so the SMC_GET_UPDATING case has a known answer of 1.
        w->SkinData->SetUpdating(true);
        // OtherManager sends a value that differs from Manager's pointer, so the wrapper must
        // treat the refresh as not its own.
        const LPARAM lp = c.Param == TCommandCase::OwnManager     ? LPARAM(Manager)
                          : c.Param == TCommandCase::OtherManager ? LPARAM(0x1234)
                                                                  : 0;
        const int paintsBefore = t.Count(WM_PAINT);
        const LRESULT r = Command(t.Handle, c.Cmd, lp);
        EXPECT_EQ(t.Count(SM_KORVEXCMD, c.Cmd), c.PassedOn ? 1 : 0);
        switch (c.Cmd) {
        case SMC_IS_SKINNED:
        case SMC_GET_UPDATING:
            EXPECT_EQ(r, 1);
            break;
        case SMC_GET_APPLICATION:
            EXPECT_EQ(r, LRESULT(Application));
            break;
        case SMC_GET_BG_COLOR:
            // A nonzero target answer, as 0x123456, comes back unchanged; with 0 from the target
            // the wrapper answers the skin's background colour.
            EXPECT_EQ(r, c.TargetAnswer ? c.TargetAnswer : LRESULT(GetBGColor(w->SkinData, 0, t.Handle)));
            EXPECT_NE(r, 0);
            break;
        case SMC_SKIN_REFRESH:
            // A refresh for its own manager repaints once and is not passed on; one for another
            // manager is passed on without a repaint.
            EXPECT_EQ(t.Count(WM_PAINT) - paintsBefore, c.PassedOn ? 0 : 1);
            break;
        case SMC_SKIN_REMOVE:
            EXPECT_EQ(w->CallsOf("RestoreStdParams"), 1);
            break;
        case SMC_PREPARE_CACHE:
            EXPECT_FALSE(w->SkinData->BGChanged);
            break;
        case SMC_GET_DROPPED:
            EXPECT_EQ(r, 77);
            break;
        }
        UninitializeKVWnd(t.Handle, true, false, w);
    }
}

TEST_F(WrapperTest, BackgroundRequestIsAnsweredWithoutThePreviousProcedure)
{
    TTarget t(Host());
    TOwned<TkvMainWnd> w(CreateWnd<TkvMainWnd>(t.Handle, nullptr, Manager, L"SCROLLBAR1H", false));
    TkvBGInfo info;
    // The wrapper fills info itself, and the target count below checks that the request was not
    // passed on.
    Command(t.Handle, SMC_GET_BG_INFO, LPARAM(&info));
    EXPECT_NE(info.BgType, btUnknown);
    EXPECT_EQ(t.Count(SM_KORVEXCMD, SMC_GET_BG_INFO), 0);
}

TEST_F(WrapperTest, InactiveManagerPassesEverythingOn)
{
    TTarget t(Host());
    TOwned<TkvMainWnd> w(CreateWnd<TkvMainWnd>(t.Handle, nullptr, Manager, L"EDIT", false));
    // With the manager inactive the wrapper passes the command on and the target's reply of 0
    // comes back.
    Manager->SetActive(false);
    EXPECT_EQ(Command(t.Handle, SMC_IS_SKINNED), 0);
    EXPECT_EQ(t.Count(SM_KORVEXCMD, SMC_IS_SKINNED), 1);
}

TEST_F(WrapperTest, WindowMessagesOfTheRootProcedure)
{
    TTarget t(Host());
    TOwned<TkvMainWnd> w(CreateWnd<TkvMainWnd>(t.Handle, nullptr, Manager, L"EDIT", false));
    ::SendMessageW(t.Handle, WM_UPDATEUISTATE, 0, 0);
    // The wrapper swallows WM_UPDATEUISTATE: the target never sees it.
    EXPECT_EQ(t.Count(WM_UPDATEUISTATE), 0);

    ::SendMessageW(t.Handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"new caption"));
    EXPECT_EQ(w->Caption, UnicodeString(L"new caption"));

    // WM_PRINT paints the given context as a paint would.
    TBitmap bmp(20, 20, pf24bit);
    ::SendMessageW(t.Handle, WM_PRINT, WPARAM(bmp.Canvas()->Handle()), PRF_CLIENT);
    EXPECT_EQ(t.Count(WM_PRINT), 0);
    EXPECT_EQ(t.Count(WM_PAINT), 1);

    // Cleared first so the check shows WM_SIZE itself marks the background as changed.
    w->SkinData->BGChanged = false;
    ::SendMessageW(t.Handle, WM_SIZE, 0, 0);
    EXPECT_TRUE(w->SkinData->BGChanged);

    ::SendMessageW(t.Handle, WM_MOUSEMOVE, 0, 0);
    // Mouse movement makes the window the manager's active control; it is cleared afterwards so
    // later tests start without one.
    EXPECT_EQ(Manager->ActiveControl(), t.Handle);
    Manager->SetActiveControl(nullptr);
}

// ---------------------------------------------------------------------------
// Cache and corners.

TEST_F(WrapperTest, PrepareCacheByLook)
{
    // A 30 by 20 window, so the cache bitmap's size can be checked against it.
    HWND h = Child(L"STATIC", 0, 30, 20);
    TsCommonData data(nullptr, true);
    data.SetSkinSection(L"SCROLLBAR1H");
    const TColor section = ColorToRGB(Manager->gd[std::size_t(data.SkinIndex)].Color);

    data.BGChanged = false;
    PrepareCache(&data, h, false);
    // With BGChanged false, PrepareCache returns at once and the cache stays empty.
    EXPECT_TRUE(data.CacheBmp()->Empty()); // nothing to do

    data.BGChanged = true;
    PrepareCache(&data, h, false);
    // A rebuild clears the flag, so the next call does no work until something marks it again.
    EXPECT_FALSE(data.BGChanged);
    ASSERT_EQ(data.CacheBmp()->Width(), 30);
    EXPECT_EQ(PixelAt(data.CacheBmp(), 15, 10), section);

    // The plain dialog look needs a skin border colour; the key colour means none.
    TColor& border = Manager->SkinData->BorderColor;
    // The key colour as border means the skin has none, so the dialog look below must fall back to
    // the section's fill.
    ASSERT_EQ(border, clFuchsia);
    // Black is painted first, so the check shows the cache was drawn again rather than left from
    // the last call.
    FillDC(data.CacheBmp()->Canvas()->Handle(), TRect(0, 0, 30, 20), 0);
    data.BGChanged = true;
    PrepareCache(&data, h, true);
    EXPECT_EQ(PixelAt(data.CacheBmp(), 15, 10), section);

    // With a real border colour the dialog look draws that border at the edge and the window
    // colour inside.
    border = 0x0000FF;
    data.BGChanged = true;
    PrepareCache(&data, h, true);
    EXPECT_EQ(PixelAt(data.CacheBmp(), 0, 0), TColor(0x0000FF));
    EXPECT_EQ(PixelAt(data.CacheBmp(), 15, 10), ColorToRGB(clWindow));
    // The manager's skin data is shared, so the border colour is put back for later tests.
    border = clFuchsia;
    ::DestroyWindow(h);
}

TEST_F(WrapperTest, WrapperCornersShowWhatLiesBehind)
{
    HWND h = Child(L"STATIC", 0, 40, 24);
    // Wrapped with the BUTTON section, whose border mask has cut corners, while the window itself
    // is a STATIC.
    TOwned<TkvMainWnd> w(CreateWnd<TkvMainWnd>(h, nullptr, Manager, L"BUTTON", false));
    // Fills the skin data, BorderIndex included, which the mask lookup below needs.
    InitCtrlData(w.get());
    TsCommonData* d = w->SkinData;
    ASSERT_TRUE(Manager->IsValidImgIndex(d->BorderIndex));
    const TsMaskData& md = Manager->ma[std::size_t(d->BorderIndex)];
    const TBitmapRows image = RowsOf(ImageBitmapOf(md));
    const uint8_t* corner = image.Pixel(md.R.left, md.R.top);
    // The mask's top-left pixel must be the cut colour; otherwise the cases below would have no
    // corner to fill.
    ASSERT_TRUE(corner[0] == 255 && corner[1] == 0 && corner[2] == 255) << "the button's corner is cut";
    // The colour the parent's cache shows behind this window, which a filled corner must take.
    const TColor behind = GetParentCacheHwnd(h).FillColor;

    struct TCase {
        const char* Name;
        int Width, Height;
        bool DlgMode, Filled;
    } cases[] = {
        {"normal", 40, 24, false, true},
        {"one pixel wide", 1, 24, false, false},
        {"one pixel high", 40, 1, false, false},
        {"dialog", 40, 24, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        w->WndSize = {c.Width, c.Height};
        w->DlgMode = c.DlgMode;
        // Each case starts from a black 40 by 24 cache, so any colour at (0, 0) comes from
        // FillWrapperCorners alone.
        d->CacheBmp()->SetSize(40, 24);
        FillDC(d->CacheBmp()->Canvas()->Handle(), TRect(0, 0, 40, 24), 0);
        FillWrapperCorners(d, 0, w.get());
        EXPECT_EQ(PixelAt(d->CacheBmp(), 0, 0), c.Filled ? ColorToRGB(behind) : TColor(0));
        // The centre must stay black: only the corners are filled.
        EXPECT_EQ(PixelAt(d->CacheBmp(), 20, 12), TColor(0));
    }
}

TEST(WrapperRoutines, FindControlByHandleSearchesOwnedComponentsDeep)
{
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    // The holder is a plain component, not a window, so the search has to go through owned
    // components and not the parent chain.
    TComponent* holder = New<TComponent>(form.get());
    TPanel* panel = New<TPanel>(holder);
    panel->SetParent(form.get());
    TEdit* edit = New<TEdit>(panel);
    edit->SetParent(panel);
    EXPECT_EQ(FindControlByHandle(edit->Handle(), form.get()), edit);
    EXPECT_EQ(FindControlByHandle(panel->Handle(), form.get()), panel);
    // A handle that no owned control has gives nullptr.
    EXPECT_EQ(FindControlByHandle(::GetDesktopWindow(), form.get()), nullptr);
}

TEST_F(WrapperTest, WrapAndUnwrapLeakNothing)
{
    HWND edit = Child(L"EDIT");
    const TResourceCount before = CountResources();
    // A thousand wrap, cache and unwrap cycles would turn any handle or bitmap left behind per
    // cycle into clear growth.
    for (int i = 0; i < 1000; ++i) {
        TkvMainWnd* w = CreateWnd<TkvMainWnd>(edit, nullptr, Manager, L"EDIT", false);
        w->SkinData->BGChanged = true;
        PrepareCache(w->SkinData, edit, false);
        UninitializeKVWnd(edit, true, false, w);
    }
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
    ::DestroyWindow(edit);
}
