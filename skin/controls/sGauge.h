// sGauge: the skinned gauge (TsGauge), a graphic control that shows a
// progress value as text, a horizontal or vertical bar, a pie or a needle.
// Without a skin it draws the classic gauge (black frame, ForeColor bar over
// BackColor, the text inverted over the bar).  With a skin it paints its
// section ("GAUGE") as the background, the filled part of a bar from
// "PROGRESSH" or "PROGRESSV" (or ProgressSkin), and while Animated a light
// band (the RCDATA picture "KVGL") sweeps along the filled part.
//
// The gauge keeps no cache between paints: the picture is rebuilt on every
// paint, and only the painted filled part is kept for the band's frames.
// The band's clock is the input source's (skin/base/sInputSource.h): a tick
// moves the band by as many 22 ms steps as that clock has run since the last
// one.  GUI thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "classlib/controls/Controls.h"
#include "classlib/controls/ExtCtrls.h"
#include "classlib/graphics/Graphics.h"
#include "skin/base/sConst.h"
#include "skin/core/sCommonData.h"
#include "skin/wrappers/sSkinFrame.h"

// The class-of-control code of the gauge (section "GAUGE").
constexpr int COC_TsGauge = 161;

enum TsGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle };

// Milliseconds between two starts of the light band, the band's length in
// pixels and the timer's step.
extern int AnimLongDelay;
constexpr int AnimSize = 300;
constexpr int AnimInterval = 22;

// Trunc(Length * Percent / 100), exact for every Percent in 0..100.
int LengthFromPercent(int Percent, int Length);
// 0 when Range is 0, else Trunc(Value * 100 / Range), computed in 64 bits.
int PercentFromValue(int64_t Value, int64_t Range);
// Pixels the band moves in one step along a bar BarLength long.
int GaugeAnimStep(int BarLength);
// The text the gauge shows for N: N followed by Suffix.
UnicodeString GaugeText(int N, const UnicodeString& Suffix);

class TsGauge : public TGraphicControl, public TsSkinFrameHost {
    KV_CLASS(TsGauge)
    KV_PUBLISHED
public:
    explicit TsGauge(TComponent* AOwner);
    ~TsGauge() override;
    void AfterConstruction() override;
    void Loaded() override;
    void WndProc(TMessage& Message) override;

    // The percentage done: (Progress - MinValue) of (MaxValue - MinValue).
    int GetPercentDone() const;
    void AddProgress(int Value);
    // One tick of the band's timer (public so that a test can step it).
    void TimerAction(TObject* Sender);
    // The band's state.
    int AnimPos() const { return FAnimPos; }
    int LongTime() const { return FLongTime; }
    TTimer* AnimTimer() const { return Timer; }
    // The bar's length along its axis: Width, or Height for a vertical bar.
    int BarLength() const;

    // --- published
    TsCommonData* SkinData() const { return FCommonData.get(); }
    TsGaugeKind Kind() const { return FKind; }
    void SetKind(TsGaugeKind Value);
    bool ShowText() const { return FShowText; }
    void SetShowText(bool Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    TColor ForeColor() const { return FForeColor; }
    void SetForeColor(TColor Value);
    int MinValue() const { return FMinValue; }
    void SetMinValue(int Value);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int Value);
    int Progress() const { return FCurValue; }
    void SetProgress(int Value);
    bool CalcPercents() const { return FCalcPercents; }
    void SetCalcPercents(bool Value);
    const UnicodeString& Suffix() const { return FSuffix; }
    void SetSuffix(const UnicodeString& Value);
    const UnicodeString& ProgressSkin() const { return FProgressSkin; }
    void SetProgressSkin(const UnicodeString& Value);
    bool Animated() const { return FAnimated; }
    void SetAnimated(bool Value);
    TNotifyEvent OnChange;

    // The text shown now.
    UnicodeString Text() const;

protected:
    void Paint() override;
    // Builds the skinned picture in the skin data's cache bitmap.
    void PrepareCache();

    TTimer* Timer = nullptr;             // owned (the gauge is its owner)
    TBitmap* FTmpProgressBmp = nullptr;  // owned: the last painted filled part
    TBitmap* Light = nullptr;            // owned: the band, 32-bit with alpha

    // TsSkinFrameHost
    TControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return FCommonData.get(); }
    void InheritedWndProc(TMessage& Message) override { TGraphicControl::WndProc(Message); }
    bool SkinCommandBefore(TMessage& Message) override;
    bool SkinCommandAfter(TMessage& Message) override;
    bool OwnCommand(TMessage& Message) override;
    bool DoPaint(TsPaintRequest& Request) override;

private:
    bool Designing() const { return ComponentState().Contains(csDesigning); }
    bool Loading() const { return ComponentState().Contains(csLoading); }
    void StartTimer();
    void StopTimer();
    void FreeTmpProgress();
    // The band's picture for a bar Thickness pixels thick.
    void UpdateLighting(int Thickness);
    // One step of the band; Paint draws the frame.
    void AnimStep(bool Paint);
    void PaintFrame();

    // Skinned parts, into the cache.
    void PaintSkinnedText(TBitmap* Cache, const TRect& R);
    void PaintSkinnedBar(TBitmap* Cache, const TRect& R);
    void PaintUprightBar(TBitmap* Cache, const TRect& R, const UnicodeString& S, int I);
    void PaintLyingBar(TBitmap* Cache, const TRect& R, const UnicodeString& S, int I, bool Vertical);
    void PaintBand(TBitmap* Bar, int Thickness, const UnicodeString& S, int I);
    void PaintPie(TCanvas* C, const TRect& R, bool Classic);
    void PaintNeedle(TCanvas* C, const TRect& R, bool Classic);
    void WriteBarText(TBitmap* Bar, const TPoint& Origin, int I);
    // The classic look.
    void PaintClassic();

    int FMinValue = 0;
    int FMaxValue = 100;
    int FCurValue = 47;
    TsGaugeKind FKind = gkHorizontalBar;
    bool FShowText = true;
    UnicodeString FSuffix;
    TsSkinFrame FFrame{*this};
    TOwned<TsCommonData> FCommonData;  // owned, freed first
    TColor FForeColor = clBlack;
    TBorderStyle FBorderStyle = bsSingle;
    TColor FBackColor = clWhite;
    UnicodeString FProgressSkin;
    bool FCalcPercents = true;
    bool FAnimated = true;
    int FLongTime = 0;
    int FAnimPos = 9999;
    DWORD FLastTick = 0;  // the clock's reading at the last step taken
};

// Registers the gauge with the form reader (also done when the unit is linked).
void RegisterGaugeClasses();
