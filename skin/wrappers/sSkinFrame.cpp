// The window procedure every skinned control shares (contract in
// skin/controls/FRAME.md).
#include "skin/wrappers/sSkinFrame.h"

#include "classlib/controls/Forms.h"
#include "skin/base/sMessages.h"
#include "skin/core/sVclUtils.h"

bool OwnManagerCommand(const TMessage& Message, TsCommonData* SkinData)
{
    return SkinData && reinterpret_cast<TsSkinManager*>(Message.LParam) == SkinData->GetSkinManager();
}

bool AnswerFrameQuery(TMessage& Message)
{
    if (Message.Msg != SM_KORVEXCMD)
        return false;
    switch (Message.WParamHi) {
    case SMC_IS_SKINNED:
        Message.Result = 1;
        return true;
    case SMC_GET_APPLICATION:
        Message.Result = reinterpret_cast<LRESULT>(Application);
        return true;
    }
    return false;
}

bool IsPaintMessage(UINT Msg)
{
    return Msg == WM_PAINT || Msg == WM_PRINT || Msg == WM_PRINTCLIENT || Msg == WM_ERASEBKGND;
}

namespace {

// The messages that change what the skin data keeps of the focus and the mouse.
bool ChangesKeptState(UINT Msg)
{
    return Msg == WM_SETFOCUS || Msg == WM_KILLFOCUS || Msg == CM_MOUSEENTER || Msg == CM_MOUSELEAVE ||
           Msg == CM_ENABLEDCHANGED;
}

} // namespace

bool TsSkinFrameHost::FrameSkinned()
{
    TsCommonData* d = FrameSkinData();
    return d && ControlIsReady(FrameControl()) && d->Skinned();
}

// ---------------------------------------------------------------------------
// TsSkinFrame

bool TsSkinFrame::Designing() { return Ctrl()->ComponentState().Contains(csDesigning); }

void TsSkinFrame::Loaded(bool CacheFont)
{
    TsCommonData* d = Data();
    if (!d)
        return;
    if (CacheFont && d->CacheBmp())
        d->CacheBmp()->Canvas()->Font()->Assign(Ctrl()->Font());
    d->Loaded();
}

bool TsSkinFrame::Command(TMessage& Message)
{
    switch (Message.WParamHi) {
    case SMC_SKIN_SET:
    case SMC_SKIN_REMOVE:
    case SMC_SKIN_REFRESH:
        if (!OwnManagerCommand(Message, Data()))
            return FHost.ForeignSkinCommand(Message);
        if (!SkinCommandBefore(Message))
            return false;
        CommonWndProc(Message, Data());
        return SkinCommandAfter(Message);
    }
    return (FHost.FrameAnswersQueries() && AnswerFrameQuery(Message)) || FHost.OwnCommand(Message);
}

void TsSkinFrame::PassOn(TMessage& Message, bool CommonRan)
{
    // The control's handlers may have freed the skin data (a destroying control).
    if (!CommonRan && FHost.FrameRunsCommonWndProc() && Data() && CommonWndProc(Message, Data()))
        return;
    // The ancestor may free the control (a click handler): nothing of it,
    // this frame included, is touched afterwards.
    TLifeWatch life(Ctrl());
    FHost.InheritedWndProc(Message);
    if (!life.Alive() || !Data())
        return;
    AfterSteps(Message);
    FHost.AfterInherited(Message);
}

void TsSkinFrame::SkinnedMessage(TMessage& Message)
{
    const bool first = FHost.FrameRunsCommonWndProc() && FHost.CommonWndProcFirst();
    if (first && CommonWndProc(Message, Data()))
        return;
    if (FHost.OwnSkinnedMessage(Message) || CommonEntries(Message))
        return;
    PassOn(Message, first);
}

void TsSkinFrame::DefaultPaint(TsPaintRequest& Request)
{
    if (Request.Skinned)
        SkinnedMessage(Request.Message);
    else
        FHost.NotSkinnedMessage(Request.Message);
}

void TsSkinFrame::PaintMessage(TMessage& Message, bool Skinned)
{
    TsPaintRequest request{Message, Skinned};
    if (!FHost.DoPaint(request))
        DefaultPaint(request);
}

void TsSkinFrame::WndProc(TMessage& Message)
{
    if (Ignored(Message))
        return;
    // Unskinned, the skinned way's handlers that keep the focus and the
    // mouse in the skin data hear nothing: the state follows here, before a
    // control's own hook may take the message, so that a skin coming back
    // does not show a focus or a hover that has gone.
    if (ChangesKeptState(Message.Msg) && !FHost.FrameSkinned())
        FollowStateUnskinned(Message, Data());
    if (FHost.BeforeFrame(Message))
        return;
    if (Message.Msg == SM_KORVEXCMD && Command(Message))
        return;
    TLifeWatch life(Ctrl());
    if (IsPaintMessage(Message.Msg))
        PaintMessage(Message, FHost.FrameSkinned());
    else if (FHost.FrameSkinned())
        SkinnedMessage(Message);
    else
        FHost.NotSkinnedMessage(Message);
    if (life.Alive())
        FHost.AfterMessage(Message);
}
