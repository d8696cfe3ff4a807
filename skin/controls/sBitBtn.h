// sBitBtn: the skinned bit button, a push button with a glyph placed by the
// speed button's rules and drawn by the library's glyph painter.
#pragma once

#include <windows.h>

#include <memory>
#include <utility>

#include "classlib/controls/Buttons.h"
#include "classlib/controls/ImgList.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/paint/sBtnGlyph.h"

// Only declared here: Geometry returns it by value, so its full definition must be visible
// wherever Geometry is defined or called.
struct TsBitBtnGeometry;

// TsFrameHost gives the frame the hooks it calls from WndProc; TsBtnGlyphSource gives the glyph
// painter GlyphInfo.
class TsBitBtn : public TBitBtn, public TsFrameHost, public TsBtnGlyphSource {
    KV_CLASS(TsBitBtn)
    KV_PUBLISHED
public:
    explicit TsBitBtn(TComponent* AOwner);
    ~TsBitBtn() override;
    void AfterConstruction() override;
    void Loaded() override;

    TsCommonData* SkinData() const { return FCommonData.get(); }
    bool Down() const { return FCore->Down; }
    void SetDown(bool Value);
    int FocusMargin() const { return FFocusMargin; }
    // Stored without Changed: a new margin shows only once the cache is rebuilt for some other
    // reason.
    void SetFocusMargin(int Value) { FFocusMargin = Value; }
    TsDisabledKind DisabledKind() const { return FFrame->DisabledKind; }
    void SetDisabledKind(TsDisabledKind Value) { StoreLook(FFrame->DisabledKind, Value); }
    TkvAnimatEvents AnimatEvents() const { return FFrame->AnimatEvents; }
    // Like SetOnPaint below, a plain store into the frame with no repaint.
    void SetAnimatEvents(TkvAnimatEvents Value) { FFrame->AnimatEvents = Value; }
    const TBmpPaintEvent& OnPaint() const { return FFrame->OnPaint; }
    void SetOnPaint(const TBmpPaintEvent& Value) { FFrame->OnPaint = Value; }
    TsDisabledGlyphKind DisabledGlyphKind() const { return FDisabledGlyphKind; }
    void SetDisabledGlyphKind(TsDisabledGlyphKind Value) { StoreLook(FDisabledGlyphKind, Value); }
    bool Grayed() const { return FGrayed; }
    void SetGrayed(bool Value) { StoreLook(FGrayed, Value); }
    int Blend() const { return FBlend; }
    void SetBlend(int Value);
    int TextOffset() const { return FOffset; }
    void SetTextOffset(int Value) { StoreLook(FOffset, Value); }
    int ImageIndex() const { return FImages.Index; }
    // The index lives in FImages beside the list; StoreLook repaints only on a change.
    void SetImageIndex(int Value) { StoreLook(FImages.Index, Value); }
    TCustomImageList* Images() const { return FImages.List(); }
    void SetImages(TCustomImageList* Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value) { StoreLook(FShowCaption, Value); }
    bool ShowFocus() const { return FShowFocus; }
    void SetShowFocus(bool Value) { StoreLook(FShowFocus, Value); }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { StoreLook(FAlignment, Value); }
    bool DrawOverBorder() const { return FDrawOverBorder; }
    void SetDrawOverBorder(bool Value) { StoreLook(FDrawOverBorder, Value); }
    TAlignment TextAlignment() const { return FTextAlignment; }
    void SetTextAlignment(TAlignment Value) { StoreLook(FTextAlignment, Value); }
    bool Reflected() const { return FReflected; }
    void SetReflected(bool Value) { StoreLook(FReflected, Value); }

    void WndProc(TMessage& Message) override;
    void SetButtonStyle(bool ADefault) override;
    void Invalidate() override;
    // Virtual so a subclass can change the state; PaintState and the state checks in this class go
    // through it.
    virtual int CurrentState() { return FCore->CurrentState(); }
    void PrepareCache() override;
    // The glyph's rectangle and the caption's.
    TRect ImgRect();
    TRect CaptionRect();
    int GlyphWidth();
    int GlyphHeight();
    // The image list holds ImageIndex.
    bool ImageValid() const;

    // True while a new window region is due; ApplyRegion clears it when it hands one to the
    // window.
    bool RegionChanged() const { return FCore->RegionChanged; }
    TsPushButtonCore& Core() { return *FCore; }

    // TsBtnGlyphSource
    TsBtnGlyphInfo GlyphInfo() override;

protected:
    void CNDrawItem(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void ActionChange(TObject* Sender, bool CheckDefaults) override;
    virtual void DoDrawText(TCanvas* Canvas, TRect& R, UINT Flags);
    // With a null Canvas, the caption is drawn on the cache bitmap.
    virtual void DrawCaption(TCanvas* Canvas = nullptr);
    TSize TextRectSize();
    TsBitBtnGeometry Geometry();
    int MaxCaptionWidth();

    // TsFrameHost
    TWinControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return FCommonData.get(); }
    // The base window procedure, used by the core's PassOn and by the frame for inherited
    // handling.
    void InheritedWndProc(TMessage& Message) override { TBitBtn::WndProc(Message); }
    bool DoPaint(TsPaintRequest& Request) override;
    void SkinSetAdapt() override { FCore->RegionChanged = true; }
    void SkinRemovedAdapt() override;
    bool SkinCommandBefore(TMessage& Message) override;
    bool OwnSkinnedMessage(TMessage& Message) override;
    void AfterInherited(TMessage& Message) override;
    bool IgnoresKillFocusWhileDestroying() override { return true; }
    // Any region the core still holds is deleted.
    void FadeFrameArrived() override { FCore->DropRegion(); }
    int PaintState() override { return CurrentState(); }
    bool ActionDisabled() override;

private:
    bool Skinned() const;
    void Changed();
    // Stores Value in Field; a change shows at the next paint.
    template <class T>
    void StoreLook(T& Field, T Value)
    {
        // std::exchange returns the old value: with FBlend at 30, setting 30 calls no Changed and
        // setting 40 calls it once; T needs operator!=.
        if (std::exchange(Field, Value) != Value)
            Changed();
    }
    void StdDrawItem(const DRAWITEMSTRUCT& Dis);
    bool StdDrawThemedFace(const DRAWITEMSTRUCT& Dis, RECT& Focus);
    void StdDrawClassicFace(const DRAWITEMSTRUCT& Dis, RECT& Focus);
    // Declaration order is initialization order: FCommonData, FFrame, then FCore, which the
    // constructor builds from the frame.
    TOwned<TsCommonData> FCommonData;
    std::unique_ptr<TsCtrlFrame> FFrame;
    std::unique_ptr<TsPushButtonCore> FCore;
    // Start value only; the constructor overwrites it, like OldLayout, with the real Spacing and
    // Layout.
    int FOldSpacing = 4;
    int FFocusMargin = 1;
    TsDisabledGlyphKind FDisabledGlyphKind{dgBlended};
    bool FGrayed = false;
    // Always within 0..100 after SetBlend.
    int FBlend = 0;
    int FOffset = 0;
    TsButtonImages FImages;
    bool FShowCaption = true;
    bool FShowFocus = true;
    TAlignment FAlignment = taCenter;
    bool FDrawOverBorder = true;
    TAlignment FTextAlignment = taCenter;
    bool FReflected = false;
    TButtonLayout OldLayout = blGlyphLeft;
};
