// The window procedure every skinned control shares, through the smallest
// control built on it: the command table with the hooks around the skin
// messages, the order of the skinned and the unskinned way, and a control
// freed by its ancestor's handling, which the frame leaves alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "skin/base/sMessages.h"
#include "skin/wrappers/sSkinFrame.h"
#include "support/WrapperFixture.h"

using namespace wraptest;

namespace {

// Probe is a message the frame has no entry for. It and SM_KORVEXCMD are the only messages the
// control logs (see Watched).
const UINT Probe = WM_APP + 17;

using TLog = std::vector<std::string>;

// TFramed logs each hook that the frame calls on it, so tests can check the order of calls; its
// flags steer what the hooks answer.
class TFramed : public TCustomControl, public TsSkinFrameHost {
public:
    TFramed(TComponent* AOwner, TLog& Log) : TCustomControl(AOwner), FLog(Log)
    {
        FCommonData = new TsCommonData(this, false);
    }
    // The skin data is left dangling on purpose: a frame that went on with a
    // freed control would find it and run the steps after the ancestor.
    ~TFramed() override { delete FCommonData; }
    TsSkinFrame Frame{*this};
    TsCommonData* FCommonData = nullptr;
    // BeforeAnswer and AfterAnswer are what the two command hooks return. First answers
    // CommonWndProcFirst and RunsCommon answers FrameRunsCommonWndProc. FreeInInherited makes the
    // inherited step free the control.
    bool BeforeAnswer = true, AfterAnswer = true, First = false, RunsCommon = true, FreeInInherited = false;
    // The skin data's updating flag when the control's own entries ran.
    bool UpdatingSeen = false;

    void WndProc(TMessage& Message) override { Frame.WndProc(Message); }

    TControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return FCommonData; }
    // Unwatched messages go straight to the base class and are not logged, so creation and
    // painting stay out of the log. When FreeInInherited is set, the control frees itself and
    // returns at once, without touching a member again.
    void InheritedWndProc(TMessage& Message) override
    {
        if (!Watched(Message)) {
            TCustomControl::WndProc(Message);
            return;
        }
        Note("inherited");
        if (FreeInInherited) {
            TObject* self = this;
            FreeAndNil(self);
            return;
        }
        TCustomControl::WndProc(Message);
    }
    bool SkinCommandBefore(TMessage&) override
    {
        Note("before");
        return BeforeAnswer;
    }
    bool SkinCommandAfter(TMessage&) override
    {
        Note("after");
        return AfterAnswer;
    }
    bool ForeignSkinCommand(TMessage&) override
    {
        Note("foreign");
        return false;
    }
    // This forwards to InheritedWndProc, so the unskinned way logs "unskinned" followed by
    // "inherited".
    void NotSkinnedMessage(TMessage& Message) override
    {
        if (Watched(Message))
            Note("unskinned");
        InheritedWndProc(Message);
    }
    // Returning false lets the frame go on to the inherited handling. The updating flag saved here
    // shows whether CommonWndProc had already run.
    bool OwnSkinnedMessage(TMessage& Message) override
    {
        if (Watched(Message)) {
            Note("own");
            UpdatingSeen = FCommonData->IsUpdating();
        }
        return false;
    }
    bool CommonWndProcFirst() override { return First; }
    bool FrameRunsCommonWndProc() override { return RunsCommon; }
    void AfterInherited(TMessage& Message) override
    {
        if (Watched(Message))
            Note("after inherited");
    }
    void AfterMessage(TMessage& Message) override
    {
        if (Watched(Message))
            Note("after message");
    }

private:
    static bool Watched(const TMessage& M) { return M.Msg == Probe || M.Msg == SM_KORVEXCMD; }
    void Note(const char* What) { FLog.push_back(What); }
    TLog& FLog;
};

class SkinFrame : public WrapperTest {
protected:
    TLog Log;
    // The log is cleared only after the handle exists, so construction messages are not counted. A
    // section the skin lacks leaves the control unskinned.
    TFramed* NewControl(const wchar_t* Section = L"BUTTON")
    {
        auto* c = New<TFramed>(Form.get(), Log);
        c->FCommonData->SetSkinSection(Section);
        c->SetBounds(10, 10, 60, 24);
        c->SetParent(Form.get());
        c->HandleNeeded();
        Log.clear();
        return c;
    }
    // MakeKorvexWParam packs the sub-command and Arg into WParam; L says which manager the command
    // comes from.
    LRESULT Cmd(TControl* C, int Sub, LPARAM L = 0, int Arg = 0)
    {
        return C->Perform(SM_KORVEXCMD, MakeKorvexWParam(Sub, Arg), L);
    }
    LPARAM Own() { return reinterpret_cast<LPARAM>(Manager); }
};

TEST_F(SkinFrame, CommandTableAndTheHooksAroundTheSkinMessages)
{
    TFramed* unskinned = NewControl(L"NOSUCHSECTION");
    ASSERT_FALSE(unskinned->FCommonData->Skinned());
    EXPECT_EQ(Cmd(unskinned, SMC_IS_SKINNED), 1) << "answered unskinned too";
    EXPECT_EQ(Cmd(unskinned, SMC_GET_APPLICATION), reinterpret_cast<LRESULT>(Application));
    EXPECT_TRUE(Log.empty()) << "both finish in the table";

    TFramed* c = NewControl();
    ASSERT_TRUE(c->FCommonData->Skinned());
    int other = 0;
    // The address of a local int is not any manager, so the frame treats this command as foreign.
    Cmd(c, SMC_SKIN_REFRESH, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(Log, (TLog{"foreign", "own", "inherited", "after inherited", "after message"}))
        << "another manager's goes on as an ordinary message";

    Log.clear();
    Cmd(c, SMC_SKIN_REFRESH, Own());
    EXPECT_EQ(Log, (TLog{"before", "after"})) << "the own manager's finishes";

    Log.clear();
    c->BeforeAnswer = false;
    Cmd(c, SMC_SKIN_REFRESH, Own());
    EXPECT_EQ(Log, (TLog{"before", "own", "inherited", "after inherited", "after message"}))
        << "not acted on: on as an ordinary message";

    Log.clear();
    c->BeforeAnswer = true;
    c->AfterAnswer = false;
    Cmd(c, SMC_SKIN_REMOVE, Own());
    // AfterAnswer is false, so after the hooks the command goes on through the unskinned way,
    // because the skin was just removed.
    EXPECT_FALSE(c->FCommonData->Skinned()) << "CommonWndProc ran between the hooks";
    EXPECT_EQ(Log, (TLog{"before", "after", "unskinned", "inherited", "after message"}))
        << "acted on, then on as an ordinary message";
}

TEST_F(SkinFrame, TheSkinnedWayRunsTheOwnEntriesAroundCommonWndProcAsTheControlAsks)
{
    TFramed* c = NewControl();
    c->Perform(Probe, 0, 0);
    EXPECT_EQ(Log, (TLog{"own", "inherited", "after inherited", "after message"}));

    // CommonWndProc sets the updating flag of sub-command 8 (SMC_SET_UPDATING).
    Cmd(c, SMC_SET_UPDATING, 0, 1);
    // With First false, the own entries run before CommonWndProc sets the flag, so they still see
    // it cleared.
    EXPECT_FALSE(c->UpdatingSeen) << "after the own entries";
    EXPECT_TRUE(c->FCommonData->IsUpdating());

    c->FCommonData->SetUpdating(false);
    c->First = true;
    Cmd(c, SMC_SET_UPDATING, 0, 1);
    EXPECT_TRUE(c->UpdatingSeen) << "before them";

    c->FCommonData->SetUpdating(false);
    c->First = false;
    c->RunsCommon = false;
    Cmd(c, SMC_SET_UPDATING, 0, 1);
    EXPECT_FALSE(c->FCommonData->IsUpdating()) << "the control runs it itself";

    TFramed* unskinned = NewControl(L"NOSUCHSECTION");
    unskinned->Perform(Probe, 0, 0);
    // The unskinned way never calls AfterInherited, so "after inherited" is missing here.
    EXPECT_EQ(Log, (TLog{"unskinned", "inherited", "after message"}));
}

TEST_F(SkinFrame, AControlFreedByItsAncestorIsLeftAlone)
{
    TFramed* c = NewControl();
    c->FreeInInherited = true;
    c->Perform(Probe, 0, 0);
    // The log stops at "inherited": once the control has freed itself, neither AfterInherited nor
    // AfterMessage is called. ControlCount 0 shows that the form lost the control as well.
    EXPECT_EQ(Log, (TLog{"own", "inherited"})) << "nothing of the control runs after it is freed";
    EXPECT_EQ(Form->ControlCount(), 0);
}

} // namespace
