// sSkinFrame: the window procedure every skinned control of the library
// shares, written once: the command message (SM_KORVEXCMD) first whatever
// the skin state, the skin messages 1 to 3 acted on only for the control's
// own manager, the split into the skinned and the unskinned way, and on the
// skinned way the control's own entries, CommonWndProc, the ancestor's
// procedure and the steps after it.  A control implements
// TsSkinFrameHost (its hooks) and owns one TsSkinFrame; it then writes only
// its deviations.  The controls that paint through a cache bitmap build on
// the TsCtrlFrame of skin/controls (sCtrlFrame), which adds the cache
// protocol, mouse, focus and fades to this frame.  The contract in prose is
// skin/controls/FRAME.md.
//
// It lives here, below the controls, because its paint request
// (TsPaintRequest) is also the wrappers' paint hook (TkvMainWnd::DoPaint).
// GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/Controls.h"
#include "skin/core/sCommonData.h"

// ---------------------------------------------------------------------------
// One paint message as the frame hands it to the control's paint hook
// (TsSkinFrameHost::DoPaint): WM_PAINT, WM_PRINT, WM_PRINTCLIENT or
// WM_ERASEBKGND, the DC it names (0: the window's own) and the way it came
// (skinned or not).  The hook sets Message.Result where it answers.
struct TsPaintRequest {
    TMessage& Message;
    bool Skinned;

    HDC DC() const { return reinterpret_cast<HDC>(Message.WParam); }
    bool Paint() const { return Message.Msg == WM_PAINT; }
    bool Print() const { return Message.Msg == WM_PRINT; }
    bool PrintClient() const { return Message.Msg == WM_PRINTCLIENT; }
    bool Erase() const { return Message.Msg == WM_ERASEBKGND; }
    // A picture of the control asked for (WM_PRINT or WM_PRINTCLIENT).
    bool Printing() const { return Print() || PrintClient(); }
};

// WM_PAINT, WM_PRINT, WM_PRINTCLIENT and WM_ERASEBKGND: the messages the
// frame routes through the paint hook.
bool IsPaintMessage(UINT Msg);

// ---------------------------------------------------------------------------
// What the frame needs of a skinned control: the control, its skin data and
// its ancestor's procedure, and the hooks where it deviates.  Every hook has
// the frame's common behaviour as its default.
class TsSkinFrameHost {
public:
    virtual ~TsSkinFrameHost() = default;

    // The control itself and its skin data (nil once the destructor dropped it).
    virtual TControl* FrameControl() = 0;
    virtual TsCommonData* FrameSkinData() = 0;
    // The class-library ancestor's window procedure.
    virtual void InheritedWndProc(TMessage& Message) = 0;

    // --- the command message, first whatever the skin state
    // Sub-commands 1 to 3 (SMC_SKIN_SET, SMC_SKIN_REMOVE, SMC_SKIN_REFRESH)
    // of the control's own manager run SkinCommandBefore, CommonWndProc and
    // SkinCommandAfter.  Before answers false when the control does not act
    // on it now (the message goes on as an ordinary one); After answers
    // whether the message is finished.
    virtual bool SkinCommandBefore(TMessage&) { return true; }
    virtual bool SkinCommandAfter(TMessage&) { return true; }
    // Sub-commands 1 to 3 naming another manager (or arriving without skin
    // data): false lets them go on as ordinary messages; containers pass
    // them to their children and finish.
    virtual bool ForeignSkinCommand(TMessage&) { return false; }
    // The control's own sub-commands answered first, besides the frame's
    // table; true when the message is finished.
    virtual bool OwnCommand(TMessage&) { return false; }
    // Sub-commands 7 and 60 answered by the frame (AnswerFrameQuery); parts
    // of another control that never told they are skinned answer false.
    virtual bool FrameAnswersQueries() { return true; }

    // --- the paint hook: every paint message, skinned or not, comes here
    // once (after BeforeFrame).  The control paints into its cache or into
    // the request's DC and answers true; false leaves the message to the
    // frame's default for the way: on the skinned way the cache frame
    // paints from the cache (and answers the erase), other frames pass it
    // on like any skinned message; unskinned, NotSkinnedMessage.
    virtual bool DoPaint(TsPaintRequest&) { return false; }

    // --- the window procedure
    // Before everything, the command message included; true when finished.
    virtual bool BeforeFrame(TMessage&) { return false; }
    // The skinned way: by default ready (ControlIsReady) and skinned.
    virtual bool FrameSkinned();
    // The unskinned way: by default the ancestor's procedure alone.
    virtual void NotSkinnedMessage(TMessage& Message) { InheritedWndProc(Message); }
    // The control's own entries on the skinned way, after CommonWndProc
    // when CommonWndProcFirst, else before it; true when finished.
    virtual bool OwnSkinnedMessage(TMessage&) { return false; }
    virtual bool CommonWndProcFirst() { return false; }
    // False: the control runs CommonWndProc itself, among its own entries
    // (or before the skin test), and the frame does not.
    virtual bool FrameRunsCommonWndProc() { return true; }
    // After the ancestor's procedure on the skinned way, while the control
    // and its skin data live.
    virtual void AfterInherited(TMessage&) {}
    // After every message but a finished command, skinned or not, while the
    // control lives (bound labels follow, mouse events).
    virtual void AfterMessage(TMessage&) {}
};

// ---------------------------------------------------------------------------
// The frame of one skinned control.  The control owns it and calls its
// WndProc from its own.
class TsSkinFrame {
public:
    explicit TsSkinFrame(TsSkinFrameHost& Host) : FHost(Host) {}
    virtual ~TsSkinFrame() = default;
    TsSkinFrame(const TsSkinFrame&) = delete;
    TsSkinFrame& operator=(const TsSkinFrame&) = delete;

    // The window procedure in the frame's order (FRAME.md).
    void WndProc(TMessage& Message);
    // The command table (FRAME.md); true when the message is finished.
    virtual bool Command(TMessage& Message);
    // What a skinned message that the control's own entries did not finish
    // gets: CommonWndProc (unless it ran), the ancestor's procedure and the
    // steps after it.
    void PassOn(TMessage& Message, bool CommonRan = false);

    // AfterConstruction and Loaded: the cache bitmap's font takes the
    // control's (controls that draw text), then the skin data's Loaded.
    void Loaded(bool CacheFont = false);

    // A paint message the control's hook left: the frame's default for the
    // way (see TsSkinFrameHost::DoPaint).  A hook that adds a step after
    // the painting runs this itself first.
    virtual void DefaultPaint(TsPaintRequest& Request);

protected:
    TsCommonData* Data() { return FHost.FrameSkinData(); }
    TControl* Ctrl() { return FHost.FrameControl(); }
    bool Designing();

    // The steps of a derived frame: a message ignored before anything else,
    // the skin messages' steps around the control's hooks, the common
    // entries of the skinned way and the steps after the ancestor.
    virtual bool Ignored(TMessage&) { return false; }
    virtual bool SkinCommandBefore(TMessage& Message) { return FHost.SkinCommandBefore(Message); }
    virtual bool SkinCommandAfter(TMessage& Message) { return FHost.SkinCommandAfter(Message); }
    virtual bool CommonEntries(TMessage&) { return false; }
    virtual void AfterSteps(TMessage&) {}

    TsSkinFrameHost& FHost;

private:
    void SkinnedMessage(TMessage& Message);
    void PaintMessage(TMessage& Message, bool Skinned);
};

// The control's sub-commands 1, 2 and 3 are acted on only when LParam is
// its own manager.
bool OwnManagerCommand(const TMessage& Message, TsCommonData* SkinData);
// Sub-commands 7 (skinned: yes, also unskinned) and 60 (the application),
// answered alike by every skinned control, also by those without skin data
// of their own; true when answered.
bool AnswerFrameQuery(TMessage& Message);
