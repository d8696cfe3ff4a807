// sCheckBox: the skinned check box (TsCheckBox) and what it shares with the
// skinned radio button (TsCheckCore).  While skinned the native button
// never paints and never sees the mouse or the space key: the control
// paints its cache itself (its section over what lies behind it, the
// caption in the section's font colours, the check glyph from the skin's
// "GLOBALINFO" section, its own glyph strips or an image pair) and does
// pressing, toggling and read-only itself.  It follows the control frame
// (sCtrlFrame, FRAME.md) with the deviations told below.  GUI thread only.
#pragma once

#include <windows.h>

#include <memory>

#include "classlib/controls/ImgList.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/ComponentRef.h"
#include "skin/controls/sCheckBox_Layout.h"
#include "skin/controls/sCtrlFrame.h"
#include "skin/core/sCommonData.h"

class TsFadeTimer;

// What the check core asks of the check box or radio button it serves.
class TsCheckHost : public TsFrameHost {
public:
    // The state's own glyph strip, nil when that bitmap is empty.
    virtual TBitmap* StateGlyph() = 0;
    // What sizes the glyph area when the state has no glyph of its own: the
    // check box measures its checked glyph (its own, else the skin's) in
    // every state, the radio button the skin's glyph of its state.  Either
    // is nil / -1 when missing.
    virtual TBitmap* MeasureGlyph() { return nullptr; }
    virtual int MeasureMask() { return StateMask(); }
    // The skin's glyph image for the state; -1 when the skin has none (the
    // glyph area then shows nothing).
    virtual int StateMask() = 0;
    // The check box's image pair (a list and both indexes): the list and
    // the state's index; nil when no pair is used.
    virtual TCustomImageList* StateImage(int& Index)
    {
        Index = -1;
        return nullptr;
    }
    // A press (left button or space) was released on the control: the check
    // box toggles, the radio button is checked when it may be.
    virtual void PressCompleted() = 0;
    virtual bool GetReadOnly() = 0;
    virtual bool IsRadio() const = 0;
    // Takes the focus without the system's click (ClicksDisabled).
    virtual void FocusWithoutClick() = 0;
    // A paint from sub-command 6: the check box repaints, the radio button
    // paints straight away.
    virtual void ParentUpdatedPaint() = 0;
};

// The state, drawing, pressing and window-procedure entries the check box
// and the radio button share.  The control owns it after its frame.
class TsCheckCore {
public:
    TsCheckCore(TButtonControl& Control, TsCheckHost& Host, TsCtrlFrame& Frame);
    TsCheckCore(const TsCheckCore&) = delete;
    TsCheckCore& operator=(const TsCheckCore&) = delete;

    TOwned<TBitmap> GlyphChecked;    // own glyph strips (empty: the skin's)
    TOwned<TBitmap> GlyphUnChecked;
    int Margin = 2;
    int TextIndent = 0;
    bool ShowFocus = true;
    // A press (mouse or space) is in progress.
    bool Pressed = false;
    bool ReadOnly = false;

    // The glyph area: where an own glyph is drawn, and what the caption and
    // the auto size leave room for.
    TRect CheckRect();
    // Where the skin's glyph image Mask is drawn: its own size, placed like
    // the glyph area.
    TRect SkinCheckRect(int Mask);
    // The auto size of a skinned, ready box (false otherwise).
    bool SkinnedAutoSize(int& NewWidth, int& NewHeight);
    // The size the application gave the box (made, streamed, set, aligned),
    // not the one it took by sizing itself: what it has without the skin.
    TSize GivenSize;
    void PrepareCache();
    void PaintHandler(HDC DC);

    // Entries before the frame's window procedure (focus, mouse enter and
    // leave, the unskinned press); true when finished.
    bool BeforeFrame(TMessage& Message);
    // The control's own entries while ready and skinned (after
    // CommonWndProc); true when finished.
    bool SkinnedMessage(TMessage& Message);
    // The paint hook while skinned: the erase answered, the paint and the
    // prints from the cache (never the native button's own picture).
    bool DoPaint(TsPaintRequest& Request);
    // Skin refresh: sized again and repainted.
    void SkinRefreshed();
    // Skin removal: the box's given size (when it sizes itself), the native
    // check mark and visual style come back.
    void SkinRemoved(WPARAM NativeCheck);

    // Hot or focused, and not read-only: the look of an active box.
    bool Active();
    bool Skinned();
    // The caption's layout facts with the control's values.
    TsCheckTextFacts TextFacts();

private:
    TsCommonData* Data() { return FHost.FrameSkinData(); }
    bool Designing();
    TSize SkinGlyphSize(int Mask);
    void DrawCheckText();
    void DrawCheckArea();
    void DrawImagePair(TCustomImageList* Images, int Index);
    void PaintGlyph(TBitmap* Bmp, const TsGlyphFrames& Frames);
    void DrawSkinGlyph(int Mask);
    void RepaintLook();
    void FocusGained(TMessage& Message);
    void FocusLost(TMessage& Message);
    bool UnskinnedMessage(TMessage& Message);
    bool MouseDown(TMessage& Message);
    bool MouseUp(TMessage& Message);
    // A press released on the box: completed (toggled or checked) and
    // shown; false when the control was freed meanwhile.
    bool ReleasePress();
    bool KeyDown(TMessage& Message);
    bool KeyUp(TMessage& Message);
    void PassOn(TMessage& Message);

    TButtonControl& FControl;
    TsCheckHost& FHost;
    TsCtrlFrame& FFrame;
};

// ---------------------------------------------------------------------------
// What the check box and the radio button are alike, on their class-library
// ancestor: the skin data, the frame and the check core, their life, the
// glyph, margin, indent and focus settings, the alignment and the auto size.
template <class TAncestor>
class TsCheckControl : public TAncestor, public TsCheckHost {
public:
    TsCheckControl(TComponent* AOwner, int COC);
    ~TsCheckControl() override;
    void AfterConstruction() override;
    void Loaded() override;
    void WndProc(TMessage& Message) override { FFrame->WndProc(Message); }
    // Alignment, mirrored for right-to-left alignment: taRightJustify puts
    // the glyph at the left edge and the caption right of it.
    TAlignment GetControlsAlignment() const override;
    // Sizing itself: measured under the skin, the given size without it
    // (as a box made without the skin keeps it).
    bool CanAutoSize(int& NewWidth, int& NewHeight) override;
    void AdjustSize() override;
    // A size the application gives is kept as the box's given size.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // Rebuilds the cache bitmap.
    void PrepareCache() override { FCore->PrepareCache(); }
    TRect CheckRect() { return FCore->CheckRect(); }

    TsCommonData* SkinData() const { return FCommonData.get(); }
    TBitmap* GlyphChecked() const { return FCore->GlyphChecked.get(); }
    TBitmap* GlyphUnChecked() const { return FCore->GlyphUnChecked.get(); }
    int Margin() const { return FCore->Margin; }
    void SetMargin(int Value);
    int TextIndent() const { return FCore->TextIndent; }
    void SetTextIndent(int Value);
    bool ShowFocus() const { return FCore->ShowFocus; }
    void SetShowFocus(bool Value);
    bool ReadOnly() const { return FCore->ReadOnly; }
    // Stored; the next paint shows the box without its hot look.
    void SetReadOnly(bool Value)
    {
        FCore->ReadOnly = Value;
        FCommonData->BGChanged = true;
    }
    TsDisabledKind DisabledKind() const { return FFrame->DisabledKind; }
    void SetDisabledKind(TsDisabledKind Value);
    TkvAnimatEvents AnimatEvents() const { return FFrame->AnimatEvents; }
    void SetAnimatEvents(TkvAnimatEvents Value) { FFrame->AnimatEvents = Value; }

    bool Pressed() const { return FCore->Pressed; }
    // The running fade, nil when none.
    TsFadeTimer* Fade() const { return FFrame->FadeTimer; }

    // TsCheckHost
    bool GetReadOnly() override { return FCore->ReadOnly; }

protected:
    // A new window (alignment, word wrap, reading order): a new picture.
    void CreateWnd() override;
    // Setters that change the size first when the box sizes itself.
    void SizeChanged();
    // A setting of the layout changed: the size (when Sizes), then the picture.
    void LayoutChanged(bool Sizes);

    // TsFrameHost
    TWinControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return FCommonData.get(); }
    void InheritedWndProc(TMessage& Message) override { TAncestor::WndProc(Message); }
    bool OwnSkinnedMessage(TMessage& Message) override { return FCore->SkinnedMessage(Message); }
    bool DoPaint(TsPaintRequest& Request) override { return FCore->DoPaint(Request); }
    void SkinSetAdapt() override { FCommonData->BGChanged = true; }
    void SkinRefreshed() override { FCore->SkinRefreshed(); }
    bool CommonWndProcFirst() override { return true; }

    // TsCheckHost
    TBitmap* StateGlyph() override;
    void FocusWithoutClick() override;

    TOwned<TsCommonData> FCommonData;
    // After the skin data, so that they go first.
    std::unique_ptr<TsCtrlFrame> FFrame;
    std::unique_ptr<TsCheckCore> FCore;

private:
    // AdjustSize runs: the size set is the box's own, not a given one.
    bool FSizingItself = false;
};

// The published properties the check box and the radio button share, in
// their stored order: the skin's and the glyphs' first, the layout's last.
template <class C>
void PublishCheckSkin(TPublisher<C>& B)
{
    B.Object(L"SkinData", &C::SkinData);
    B.Bool(L"AutoSize", &C::AutoSize, &C::SetAutoSize, true);
    B.Set(L"AnimatEvents", &C::AnimatEvents, &C::SetAnimatEvents, TkvAnimatEvents{aeGlobalDef}.Ord(),
          {L"aeMouseEnter", L"aeMouseLeave", L"aeMouseDown", L"aeMouseUp", L"aeGlobalDef"}, L"TkvAnimatEvents");
    B.Set(L"DisabledKind", &C::DisabledKind, &C::SetDisabledKind, 1, {L"dkBlended", L"dkGrayed"}, L"TsDisabledKind");
    B.Object(L"GlyphChecked", &C::GlyphChecked, &C::SetGlyphChecked);
    B.Object(L"GlyphUnChecked", &C::GlyphUnChecked, &C::SetGlyphUnChecked);
}

template <class C>
void PublishCheckLayout(TPublisher<C>& B)
{
    B.Int(L"Margin", &C::Margin, &C::SetMargin, 2);
    B.Bool(L"ReadOnly", &C::ReadOnly, &C::SetReadOnly, false);
    B.Bool(L"ShowFocus", &C::ShowFocus, &C::SetShowFocus, true);
    B.Int(L"TextIndent", &C::TextIndent, &C::SetTextIndent, 0);
}

// ---------------------------------------------------------------------------
class TsCheckBox : public TsCheckControl<TCustomCheckBox> {
    KV_CLASS(TsCheckBox)
    KV_PUBLISHED
public:
    explicit TsCheckBox(TComponent* AOwner);
    ~TsCheckBox() override;
    void SetChecked(bool Value) override;

    void SetGlyphChecked(TBitmap* Value);
    void SetGlyphUnChecked(TBitmap* Value);
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    int ImgChecked() const { return FImgChecked; }
    void SetImgChecked(int Value);
    int ImgUnchecked() const { return FImgUnchecked; }
    void SetImgUnchecked(int Value);

protected:
    void ActionChange(TObject* Sender, bool CheckDefaults) override;

    // TsFrameHost
    void SkinRemovedAdapt() override { FCore->SkinRemoved(WPARAM(State())); }
    bool BeforeFrame(TMessage& Message) override;

    // TsCheckHost
    int StateMask() override;
    TBitmap* MeasureGlyph() override;
    int MeasureMask() override;
    TCustomImageList* StateImage(int& Index) override;
    void PressCompleted() override { Toggle(); }
    bool IsRadio() const override { return false; }
    void ParentUpdatedPaint() override;

private:
    void ImagesFreed(TObject* Sender);
    TComponentRef<TCustomImageList> FImages;  // not owned; nullptr once it is freed
    int FImgChecked = -1;
    int FImgUnchecked = -1;
};

// Registers the check box with the form reader (also done when the unit is
// linked).
void RegisterCheckBoxClasses();
