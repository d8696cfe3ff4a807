// sButton: the skinned push button.  Owner-drawn while skinned, it paints
// from its cache bitmap, cuts its window region to the shape of the skin's
// button border, and shows a pressed look that survives a fade cut short.
// TsPushButtonCore is what it shares with the skinned bit button; the
// picture is drawn by the painter the button wrappers use too
// (TsPushButtonPainter, skin/core sButtonPainter).
#pragma once

#include <windows.h>

#include <memory>

#include "classlib/controls/StdCtrls.h"
#include "skin/controls/sCtrlFrame.h"
#include "skin/core/sCommonData.h"

// ---------------------------------------------------------------------------
// The window region, the paint handler that applies it, the painting state
// and the press and release of a skinned windowed push button.
class TsPushButtonCore {
public:
    TsPushButtonCore(TButton& Button, TsFrameHost& Host, TsCtrlFrame& Frame);
    // Deletes a region still held (one never handed to the window).
    ~TsPushButtonCore();
    TsPushButtonCore(const TsPushButtonCore&) = delete;
    TsPushButtonCore& operator=(const TsPushButtonCore&) = delete;

    // The window region must be rebuilt at the next paint; cleared once the
    // new region is applied.
    bool RegionChanged = true;
    // The bounds when the region was last applied.
    TRect LastRect;
    bool Down = false;
    // The default or focused button (SetButtonStyle).
    bool IsFocused = false;
    bool MouseClicked = false;
    // Set while the button redraws itself at once with its release fade cut
    // short: its state then reads as pressed.
    bool ForcedPressed = false;
    // Set while the region is handed to the window: the position messages
    // SetWindowRgn sends are not a change of bounds.
    bool ApplyingRegion = false;
    // A position message that may mean new bounds: the region is renewed.
    void BoundsMayChange(bool Changed);
    // Passes Message to the class library's button, which may click it and
    // so free it; true while the button lives.
    static bool PassOn(TButton& Button, TsFrameHost& Host, TMessage& Message);

    // 2 pressed, 1 hot, 0 normal.
    int CurrentState();

    // One cache rebuild.  While one runs, what the drawing asks of the
    // button again and again (its state, its caption, whether it has the
    // focus, the caption's measured size) is read once, at its start or
    // when first asked, and answered from here: each question of the window
    // costs a trip into the system, and the drawing asks each several times.
    class TRebuild {
    public:
        explicit TRebuild(TsPushButtonCore& Core);
        ~TRebuild();
        TRebuild(const TRebuild&) = delete;
        TRebuild& operator=(const TRebuild&) = delete;

    private:
        TsPushButtonCore& FCore;
        bool FOutermost;
    };
    // The caption, and whether the button has the focus (the system is
    // asked only when it may have it).
    UnicodeString Text();
    bool HasFocus();
    // The caption's size: Measure's answer, once per rebuild.
    template <class F>
    TSize TextSize(F Measure)
    {
        if (!FRebuilding)
            return Measure();
        if (!FTextSizeKnown) {
            FTextSize = Measure();
            FTextSizeKnown = true;
        }
        return FTextSize;
    }
    // The region held between a cache rebuild and the next paint (nullptr
    // when none); NoRegionYet before the first one is applied.
    HRGN Region() const { return FRegion; }
    bool RegionApplied() const { return FRegion != NoRegionYet(); }

    // Cache steps: a fresh region when it must be renewed; the region the
    // border's transparent pixels are cut out of (nullptr before the first
    // one is made).
    void NewRegionIfChanged();
    HRGN RegionToCut() const;
    // Sub-command 24 and skin removal: the held region goes.
    void DropRegion();
    // Skin removal: the window gets its full rectangle back.
    void RemoveWindowRegion();

    // The paint handler (WM_PAINT, WM_PRINT) with the region's renewal.
    void PaintHandler(HDC DC);
    // The paint hook both push buttons answer while skinned: the erase
    // (EraseAnswer while shown), the paint and the prints from the cache.
    bool DoPaint(TsPaintRequest& Request);

    // The press and release, with their fades and hints.  Answer false when
    // the inherited handling must not follow (a release whose press began
    // elsewhere, for the caption-only button).
    void MouseDown(TMouseButton Button);
    bool MouseUp(TMouseButton Button, bool InheritedWithoutPress);

    // The window-procedure entries both push buttons have while skinned
    // (bounds, clicks, the space key, the caption, the owner drawing); true when the message is finished.
    bool SkinnedMessage(TMessage& Message);
    // The answer to WM_ERASEBKGND and WM_UPDATEUISTATE of a shown button (the
    // bit button answers 0).
    LRESULT EraseAnswer = 1;

private:
    static HRGN NoRegionYet() { return reinterpret_cast<HRGN>(1); }
    int ReadState();
    void DeleteHeldRegion();
    void ApplyRegion(HDC DC, bool Redraw);
    TsCommonData* Data() { return FHost.FrameSkinData(); }
    TButton& FButton;
    TsFrameHost& FHost;
    TsCtrlFrame& FFrame;
    HRGN FRegion = NoRegionYet();
    // The facts of the rebuild running (TRebuild).
    bool FRebuilding = false;
    int FState = 0;
    UnicodeString FText;
    bool FTextKnown = false;
    TSize FTextSize;
    bool FTextSizeKnown = false;
};

// ---------------------------------------------------------------------------
class TsButton : public TButton, public TsFrameHost {
    KV_CLASS(TsButton)
    KV_PUBLISHED
public:
    explicit TsButton(TComponent* AOwner);
    ~TsButton() override;
    void AfterConstruction() override;
    void Loaded() override;

    TsCommonData* SkinData() const { return FCommonData.get(); }
    bool Down() const { return FCore->Down; }
    void SetDown(bool Value);
    bool ShowFocus() const { return FShowFocus; }
    void SetShowFocus(bool Value);
    int FocusMargin() const { return FFocusMargin; }
    void SetFocusMargin(int Value) { FFocusMargin = Value; }
    TsDisabledKind DisabledKind() const { return FFrame->DisabledKind; }
    void SetDisabledKind(TsDisabledKind Value);
    TkvAnimatEvents AnimatEvents() const { return FFrame->AnimatEvents; }
    void SetAnimatEvents(TkvAnimatEvents Value) { FFrame->AnimatEvents = Value; }
    // Kept for the applications that set it; the button does not read it.
    bool Active = false;

    void WndProc(TMessage& Message) override;
    void SetButtonStyle(bool ADefault) override;
    virtual int CurrentState() { return FCore->CurrentState(); }
    // Rebuilds the cache bitmap.
    void PrepareCache() override;

    // The parts the tests and painters read.
    bool RegionChanged() const { return FCore->RegionChanged; }
    TsPushButtonCore& Core() { return *FCore; }
    // The running fade, nil when none.
    TsFadeTimer* Fade() const { return FFrame->FadeTimer; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void ActionChange(TObject* Sender, bool CheckDefaults) override;
    // An owner-drawn item is the whole button.
    void CNMeasureItem(TMessage& Message) override;
    virtual void DoDrawText(TRect& R, UINT Flags);
    virtual void DrawCaption();
    virtual TRect CaptionRect();
    TSize TextRectSize();
    int MaxCaptionWidth();

    // TsFrameHost
    TWinControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return FCommonData.get(); }
    void InheritedWndProc(TMessage& Message) override { TButton::WndProc(Message); }
    bool DoPaint(TsPaintRequest& Request) override;
    void SkinSetAdapt() override;
    void SkinRemovedAdapt() override;
    bool SkinCommandBefore(TMessage& Message) override;
    bool OwnSkinnedMessage(TMessage& Message) override;
    void AfterInherited(TMessage& Message) override;
    bool IgnoresKillFocusWhileDestroying() override { return true; }
    void FadeFrameArrived() override { FCore->DropRegion(); }
    int PaintState() override { return CurrentState(); }
    bool ActionDisabled() override;

private:
    bool Skinned() const;
    void SetOwnerDrawn(bool Value);
    TOwned<TsCommonData> FCommonData;
    // After the skin data, so that it goes first.
    std::unique_ptr<TsCtrlFrame> FFrame;
    std::unique_ptr<TsPushButtonCore> FCore;
    bool FShowFocus = true;
    int FFocusMargin = 1;
};
