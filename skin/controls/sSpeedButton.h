// sSpeedButton: the skinned speed button (TsSpeedButton) and its timer
// variant (TsTimerSpeedButton).  A graphic control: it paints on its
// parent's canvas from a cache bitmap and hears the skin command message by
// Perform from its parent.  Besides the class library's speed button it has
// the tool-button styles (button, check, drop-down with a menu, separator,
// divider, text button), a glyph from Glyph or an image list, grey, blended
// and reflected glyphs, a caption that can be hidden, and fades through an
// animation timer.
//
// The virtual interface below (PrepareCache, DrawGlyph, DrawCaption,
// CurrentState, CaptionRect, ImgRect, GraphRepaint and the text and glyph
// measures) is what the tab sheets' close buttons, the spin and edit buttons
// and the calendar's buttons override; the glyph painter reaches the button
// through TsBtnGlyphSource, the glyph settings of combo edits through
// TsGlyphModeButton.  GUI thread only.
#pragma once

#include <windows.h>

#include <utility>

#include "classlib/controls/Buttons.h"
#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/ImgList.h"
#include "classlib/controls/Menus.h"
#include "classlib/rtl/ComponentRef.h"
#include "skin/base/sConst.h"
#include "skin/controls/sCtrlFrame.h"
#include "skin/core/sCommonData.h"
#include "skin/paint/sBtnGlyph.h"
#include "skin/paint/sGlyphUtils.h"

class TsAnimTimer;

// Width of the drop-down arrow zone at the button's right edge.
constexpr int sArrowZoneWidth = 16;

// The image list a skinned button may take its glyph from and the index of
// the glyph's image there.  The list is not owned: the button gets its free
// notification (and then stores nil).
class TsButtonImages {
public:
    TCustomImageList* List() const { return FList; }
    int Index = -1;
    // Told when the list is freed elsewhere (List() is nullptr by then).
    TNotifyEvent& OnListFreed() { return FList.OnFreed; }
    // Stores Value (watched for its freeing); false when it was the list
    // already.
    bool SetList(TCustomImageList* Value);
    // The list holds Index.
    bool Valid() const;
    // One glyph frame's size, of Glyph (NumGlyphs frames side by side) or
    // of the list's image: ImagesFirst (the bit button) takes a valid list
    // before the glyph, else (the speed button) the glyph comes first.
    TSize GlyphSize(TBitmap* Glyph, int NumGlyphs, bool ImagesFirst) const;

private:
    TComponentRef<TCustomImageList> FList;
};

class TsSpeedButton : public TSpeedButton,
                      public TsBtnGlyphSource,
                      public TsGlyphModeButton,
                      public TsSkinFrameHost {
    KV_CLASS(TsSpeedButton)
    KV_PUBLISHED
public:
    explicit TsSpeedButton(TComponent* AOwner);
    ~TsSpeedButton() override;
    void AfterConstruction() override;
    void Loaded() override;
    void WndProc(TMessage& Message) override;
    void Invalidate() override;

    // --- the interface descendants override
    virtual void DoDrawText(TRect& R, UINT Flags);
    virtual void DrawCaption();
    // The caption's size, measured for MaxCaptionWidth.
    virtual TSize TextRectSize();
    virtual void DrawGlyph();
    virtual int GlyphWidth();
    virtual int GlyphHeight();
    // Rebuilds the cache bitmap for the present state.
    virtual void PrepareCache();
    // The unskinned look; Full paints the button face too.
    virtual void StdPaint(bool Full = true);
    // 0 normal, 1 hot, 2 pressed.
    virtual int CurrentState();
    virtual TRect CaptionRect();
    virtual TRect ImgRect();
    // Repaints from the cache without invalidating (setters, messages).
    virtual void GraphRepaint();

    // --- derived values
    int ArrowWidth() const { return FButtonStyle == tbsDropDown ? sArrowZoneWidth : 0; }
    int GenMargin() const { return Margin() < 0 ? 0 : Margin() + 3; }
    bool ImageValid() const;
    int MaxCaptionWidth();

    // --- published
    TsCommonData* SkinData() const { return FCommonData.get(); }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { StoreLook(FAlignment, Value); }
    TkvAnimatEvents AnimatEvents() const { return FAnimatEvents; }
    void SetAnimatEvents(TkvAnimatEvents Value) { FAnimatEvents = Value; }
    int Blend() override { return FBlend; }
    int GetBlend() const { return FBlend; }
    void SetBlend(int Value) override;
    TToolButtonStyle ButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TToolButtonStyle Value);
    TsDisabledGlyphKind DisabledGlyphKind() const { return FDisabledGlyphKind; }
    void SetDisabledGlyphKind(TsDisabledGlyphKind Value) { StoreLook(FDisabledGlyphKind, Value); }
    TsDisabledKind DisabledKind() const { return FDisabledKind; }
    void SetDisabledKind(TsDisabledKind Value) { StoreLook(FDisabledKind, Value); }
    TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* Value);
    bool Grayed() override { return FGrayed; }
    bool GetGrayed() const { return FGrayed; }
    void SetGrayed(bool Value) override;
    int ImageIndex() const { return FImages.Index; }
    void SetImageIndex(int Value) { StoreLook(FImages.Index, Value, true); }
    TCustomImageList* Images() const { return FImages.List(); }
    void SetImages(TCustomImageList* Value);
    bool Reflected() const { return FReflected; }
    void SetReflected(bool Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    bool DrawOverBorder() const { return FDrawOverBorder; }
    void SetDrawOverBorder(bool Value) { StoreLook(FDrawOverBorder, Value); }
    int TextOffset() const { return FOffset; }
    void SetTextOffset(int Value) { StoreLook(FOffset, Value); }
    TAlignment TextAlignment() const { return FTextAlignment; }
    void SetTextAlignment(TAlignment Value);
    TBmpPaintEvent OnPaint;

    // The caption as drawn: empty while ShowCaption is off (Caption itself
    // is kept, so that it is stored with the form).
    UnicodeString ShownCaption();
    // True while the drop-down menu is open.
    bool IsDroppedDown() const { return DroppedDown; }
    // The fade running now (nil when none).
    TsAnimTimer* Fade() const { return FadeTimer; }

    // --- TsBtnGlyphSource
    TsBtnGlyphInfo GlyphInfo() override;
    // --- TsGlyphModeButton
    TControl* ButtonControl() override { return this; }
    void SetNumGlyphs(int Value) override { TSpeedButton::SetNumGlyphs(Value); }
    void InvalidateButton() override;


protected:
    void Paint() override;
    // Paint's skinned part: the cache, rebuilt when out of date, copied to DC.
    void SkinnedPaint(HDC DC);
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // The action's caption, state and hint, and its image from the list's images.
    void ActionChange(TObject* Sender, bool CheckDefaults) override;

    // Paints the siblings that overlap the button onto Canvas (the cache), so
    // that the picture copied straight to the parent shows them.
    void PaintOverlappingSiblings(TCanvas* Canvas);
    // Fades: ChangeStatePaint starts one where allowed, else repaints at once.
    void ChangeStatePaint(bool Clicked, TkvAnimatEvent Event);
    void StartFade(bool Clicked);
    void StopFade();
    // ShowCaption changed: the caption is kept, only its drawing follows.
    void SetFakeCaption();
    // Opens the drop-down menu below the button; returns when it closed.
    void DropDown();

    // TsSkinFrameHost: the frame's order with the button's own fade (no
    // cache protocol of the windowed controls).
    TControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return FCommonData.get(); }
    void InheritedWndProc(TMessage& Message) override { TSpeedButton::WndProc(Message); }
    bool SkinCommandBefore(TMessage& Message) override;
    bool SkinCommandAfter(TMessage& Message) override;
    bool OwnCommand(TMessage& Message) override;
    bool BeforeFrame(TMessage& Message) override;
    void NotSkinnedMessage(TMessage& Message) override;
    bool DoPaint(TsPaintRequest& Request) override;
    bool OwnSkinnedMessage(TMessage& Message) override;
    void AfterInherited(TMessage& Message) override;

    int FOldNumGlyphs = 1;
    int FOldSpacing = 4;
    bool FStoredDown = false;
    TsSkinFrame FFrame{*this};
    TOwned<TsCommonData> FCommonData;
    TsDisabledKind FDisabledKind{dkBlended};
    TsAnimTimer* FadeTimer = nullptr;
    TsDisabledGlyphKind FDisabledGlyphKind{dgBlended};
    bool FGrayed = false;
    int FBlend = 0;
    int FOffset = 0;
    TsButtonImages FImages;
    bool FShowCaption = true;
    TAlignment FAlignment = taCenter;
    int FTextLayout = 0;
    TToolButtonStyle FButtonStyle = tbsButton;
    TComponentRef<TPopupMenu> FDropdownMenu;  // not owned; nullptr once it is freed
    bool FDrawOverBorder = true;
    TAlignment FTextAlignment = taCenter;
    TkvAnimatEvents FAnimatEvents{aeGlobalDef};
    bool FReflected = false;
    bool DroppedDown = false;
    TNotifyEvent OldOnChange;
    TButtonLayout OldLayout = blGlyphLeft;
    TsHintHold FHints;

private:
    void GlyphChanged(TObject* Sender);
    // Store, then the look is rebuilt when the button shows.
    void LookChanged(bool SkipInUpdate = false);
    void ImagesFreed(TObject*) { LookChanged(true); }
    template <class T>
    void StoreLook(T& Field, T Value, bool SkipInUpdate = false)
    {
        if (std::exchange(Field, Value) != Value)
            LookChanged(SkipInUpdate);
    }
    bool Creating() const;
    bool Designing() const { return ComponentState().Contains(csDesigning); }
    bool Loading() const { return ComponentState().Contains(csLoading); }
    void SkinnedMouse(TMessage& Message);
    void PaintArrowZone(const TCacheInfo& CI);
    void StdPaintFace(HDC DC, const TRect& R, bool Pressed, bool Hot);
    // The face in the visual style's look; false when styles are off.
    bool StdPaintThemedFace(HDC DC, const TRect& R, bool Pressed, bool Hot);
    void StdPaintDivider(HDC DC);
    bool FCreated = false;
    // The caption's size, measured once while the cache is rebuilt.
    TSize TextSize();
    TSize FTextSize{0, 0};
    bool FTextSizeKnown = false;
    bool FInCache = false;
};

// The speed button of a spin or calendar: created Height - 4 wide.
class TsTimerSpeedButton : public TsSpeedButton {
    KV_CLASS(TsTimerSpeedButton)
    KV_PUBLISHED
public:
    explicit TsTimerSpeedButton(TComponent* AOwner);
    bool AllowTimer() const { return FAllowTimer; }
    void SetAllowTimer(bool Value) { FAllowTimer = Value; }

private:
    bool FAllowTimer = true;
};

// True while some speed button's drop-down menu is open (one at a time).
bool SpeedButtonDropDownOpen();
