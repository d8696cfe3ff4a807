// sCtrlFrame: what the skinned controls that paint through a cache do
// alike, written once.  Such a control derives from a class-library
// control, owns one TsCommonData, paints itself from the skin into a cache
// bitmap and copies that bitmap to the screen.  The control implements
// TsFrameHost (what the frame needs of it) and owns one TsCtrlFrame, which
// adds to the window procedure every skinned control shares (TsSkinFrame,
// skin/wrappers sSkinFrame) the cache protocol around the control's own
// drawing, mouse enter and leave, focus, the disabled look, fades and hints
// while a button is held.  Each control then writes only its deviations and
// its drawing.  FRAME.md beside this file is the contract in prose.
//
// Graphic controls (the speed button and its descendants) have no window
// and paint on their parent's canvas; they use the pieces they share with
// the windowed controls (the command table, hints, the background, the
// disabled look) and keep their own fade protocol.  GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/Controls.h"
#include "classlib/graphics/Graphics.h"
#include "skin/base/sConst.h"
#include "skin/core/sCommonData.h"
#include "skin/wrappers/sSkinFrame.h"

class TsFadeTimer;

// ---------------------------------------------------------------------------
// Hints while a button is held: the application's hints are off from the
// press until the pressed look is drawn or the button is released.  Each
// control holds one; a control freed while it holds the hints (freed in its
// own OnClick, say) gives them back in its destructor.
class TsHintHold {
public:
    TsHintHold() = default;
    ~TsHintHold() { Release(); }
    TsHintHold(const TsHintHold&) = delete;
    TsHintHold& operator=(const TsHintHold&) = delete;

    // Saves Application.ShowHint and switches hints off, unless some control
    // already holds them.
    void Hold();
    // Gives the saved setting back when this control took it.
    void Release();
    // Gives the saved setting back whoever took it (the speed button's
    // release does so).
    void ReleaseAny();
    bool Holding() const { return FHolding; }

private:
    bool FHolding = false;
};

// ---------------------------------------------------------------------------
// What the frame needs of a skinned windowed control that paints through its
// cache, besides what every skinned control gives (TsSkinFrameHost).
class TsFrameHost : public TsSkinFrameHost {
public:
    // The control itself.
    TWinControl* FrameControl() override = 0;
    // Rebuilds the cache bitmap: TsCtrlFrame::BeginCache, the control's own
    // drawing, TsCtrlFrame::EndCache.
    virtual void PrepareCache() = 0;

    // Control-specific steps of the skin messages (buttons renew their window
    // region, restore their native style); nothing by default.
    virtual void SkinSetAdapt() {}
    virtual void SkinRemovedAdapt() {}
    // Sub-command 3 after CommonWndProc: Repaint unless painting into
    // kvPrintDC (check boxes size themselves again first).
    virtual void SkinRefreshed();
    // Buttons ignore WM_KILLFOCUS while they are being destroyed.
    virtual bool IgnoresKillFocusWhileDestroying() { return false; }
    // Sub-command 24: buttons delete the region their last cache made.
    virtual void FadeFrameArrived() {}
    // The control's action is disabled (it paints the disabled look).
    virtual bool ActionDisabled() { return false; }
    // The painting state the cache shows (0 normal, 1 hot, 2 pressed): the
    // border corners are mended from that state's frame.  Hot while the
    // control is active by default; buttons answer their CurrentState.
    virtual int PaintState();

    // TsSkinFrameHost: the endings of the skin messages by the hooks above
    // (sub-command 2 repaints after SkinRemovedAdapt); skinned with an
    // active skin.
    bool SkinCommandAfter(TMessage& Message) override;
    bool FrameSkinned() override;
};

// ---------------------------------------------------------------------------
// The frame of one windowed skinned control that paints through its cache.
// The control owns it (after its skin data, so that it goes first) and
// publishes the fields below under the frame's names (DisabledKind,
// AnimatEvents, OnPaint).
class TsCtrlFrame : public TsSkinFrame {
public:
    explicit TsCtrlFrame(TsFrameHost& Host);
    // Stops a running fade and gives held hints back.
    ~TsCtrlFrame() override;

    TsDisabledKind DisabledKind{dkBlended};
    TkvAnimatEvents AnimatEvents{aeGlobalDef};
    TsFadeTimer* FadeTimer = nullptr;  // owned through StopFade
    TBmpPaintEvent OnPaint;
    TsHintHold Hints;

    // The cache protocol.  BeginCache asks the parent what lies behind the
    // control (PleaseDraw lets an unskinned parent paint into the cache) and
    // sizes the cache bitmap; EndCache adds the disabled look, calls OnPaint
    // and clears BGChanged.
    TCacheInfo BeginCache(bool PleaseDraw = false);
    void EndCache();

    // Copies the cache to DC (or the window's own DC when 0), rebuilding it
    // first when it is out of date.
    void PaintHandler(HDC DC);

    // The ancestor's handling of a focus message with redraw off around it,
    // so that the class library's focus painting never reaches the screen;
    // a focus message inside another leaves redraw to the outer scope.
    // False when the control was freed meanwhile.
    bool InheritedRedrawOff(TMessage& Message);

    // Repaints after a state change, faded where the events and the skin
    // allow it.
    void ChangePaint(bool Clicked, TkvAnimatEvent Event);
    void StopFade();

    // The frame's table with the fading sub-commands 16, 23 and 24
    // (FRAME.md); true when the message is finished.
    bool Command(TMessage& Message) override;
    // Skinned: WM_PAINT, WM_PRINT and WM_PRINTCLIENT copy the cache
    // (PaintHandler), WM_ERASEBKGND answers 1.
    void DefaultPaint(TsPaintRequest& Request) override;

protected:
    bool Ignored(TMessage& Message) override;
    bool SkinCommandBefore(TMessage& Message) override;
    bool CommonEntries(TMessage& Message) override;
    void AfterSteps(TMessage& Message) override;

private:
    TsFrameHost& FCtrlHost;

    TWinControl* WinCtrl() { return FCtrlHost.FrameControl(); }
    void MouseEnterLeave(TMessage& Message);
    void FocusGained(TMessage& Message);
    void FocusLost(TMessage& Message);
    void MoveRepaint();
};

// ---------------------------------------------------------------------------
// Pieces shared with graphic controls.

// The disabled look over the cache: grey, then mixed with what lies behind.
void PaintDisabledLook(TControl* Control, TsCommonData* SkinData, TsDisabledKind Kind);
// What lies behind Control as cache info; PleaseDraw asks an unskinned
// parent to paint into the cache.
TCacheInfo ControlBackground(TControl* Control, TsCommonData* SkinData, bool PleaseDraw);
// Recomputes HalfVisible and tells whether the cache must be rebuilt for it:
// the control was, or its parent is, only partly visible.
bool HalfVisibleChanged(TControl* Control, TsCommonData* SkinData);
