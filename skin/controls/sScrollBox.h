// The skinned scroll box (TsScrollBox): a framed scrolling area painted from
// the skin ("PANEL_LOW" by default) with the library's skinned scroll bars,
// events around scrolling, and an optional wheel that gives the form's
// active control the first turn and otherwise scrolls the box (turns of the
// wheel smaller than a notch add up).  GUI thread only.
#pragma once

#include "classlib/controls/Forms.h"
#include "skin/core/sCommonData.h"
#include "skin/forms/sWheelTarget.h"
#include "skin/wrappers/sSkinFrame.h"

class TkvScrollWnd;

using TsPaintEvent = TMethod<void(TBitmap* ControlBmp)>;

constexpr int COC_TsScrollBox = 58;

class TsScrollBox : public TScrollingWinControl, public TsSkinFrameHost, public TsWheelTarget {
    KV_CLASS(TsScrollBox)
    KV_PUBLISHED
public:
    explicit TsScrollBox(TComponent* AOwner);
    ~TsScrollBox() override;
    void AfterConstruction() override;
    void Loaded() override;
    void SetParent(TWinControl* AParent) override;
    void WndProc(TMessage& Message) override;
    void ScrollBy(int DeltaX, int DeltaY) override;

    TsCommonData* SkinData() const { return FCommonData.get(); }
    TControlCanvas* Canvas() const { return FCanvas; }
    bool AutoMouseWheel() const { return FAutoMouseWheel; }
    void SetAutoMouseWheel(bool Value) { FAutoMouseWheel = Value; }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    // The width of the frame round the client area.
    int FrameWidth() const;

    TsPaintEvent OnPaint;
    TNotifyEvent OnBeforeScroll;
    TNotifyEvent OnAfterScroll;

    // The skinned scroll bars, nil while there are none.
    TkvScrollWnd* ListSW = nullptr;

    virtual void PrepareCache();
    // The client area (and, direct, the frame) into aDC, the window's
    // context when 0.
    virtual void Paint(HDC aDC, bool SendUpdated);
    // TsWheelTarget: with AutoMouseWheel the box takes the turns no control
    // of its form took (its form's provider finds the box under the
    // cursor), handled as turns that reached the box itself.
    bool TakesLeftoverWheel() const override { return FAutoMouseWheel; }
    bool LeftoverWheel(TShiftState Shift, int WheelDelta, const TPoint& MousePos) override
    {
        return DoMouseWheel(Shift, WheelDelta, MousePos);
    }

protected:
    void CreateParams(TCreateParams& Params) override;
    // The class library's own painting never runs.
    void PaintWindow(HDC) override {}
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, const TPoint& MousePos) override;
    void CMCtl3DChanged(TMessage& Message) override;

    // TsSkinFrameHost: a container passes the skin messages on to its
    // children, of any manager.  Ready, skinned or not, the box paints its
    // frame and runs CommonWndProc itself, after its skinned entries.
    TControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return FCommonData.get(); }
    void InheritedWndProc(TMessage& Message) override { TScrollingWinControl::WndProc(Message); }
    bool SkinCommandBefore(TMessage& Message) override;
    bool SkinCommandAfter(TMessage& Message) override;
    bool ForeignSkinCommand(TMessage& Message) override;
    bool OwnCommand(TMessage& Message) override;
    bool FrameSkinned() override;
    bool DoPaint(TsPaintRequest& Request) override;
    bool OwnSkinnedMessage(TMessage& Message) override;
    bool FrameRunsCommonWndProc() override { return false; }
    void AfterInherited(TMessage& Message) override;

private:
    void PaintCached(HDC DC);
    void PaintDirect(HDC DC);
    bool SkinnedCommand(TMessage& Message);
    bool SkinnedMessage(TMessage& Message);
    void PaintSkinned(HDC DC);
    void WMNCPaint(TMessage& Message);
    // The erase, from the paint hook: without the skin it goes on to the
    // class library's handler by name, never back through WndProc.
    void EraseBackground(TMessage& Message);
    void WMPrint(TMessage& Message);
    void ScrollBegin(const TMessage& Message);
    void ScrollEnd(const TMessage& Message);
    bool Cached() const;
    TsSkinFrame FFrame{*this};
    TOwned<TsCommonData> FCommonData;
    TControlCanvas* FCanvas;
    bool FAutoMouseWheel = false;
    TBorderStyle FBorderStyle = bsSingle;
    bool FAutoFrameSize = false;
    // Wheel turns not yet worth a notch (120).
    int FWheelRest = 0;
    // ScrollBegin switched redrawing off (a thumb drag of a cached box):
    // ScrollEnd switches it on whatever became of the drag meanwhile.
    bool FRedrawOff = false;
};

// Scrolls Box so that AControl shows.
void SkinScrollInView(TControl* AControl, TsScrollBox* Box);
