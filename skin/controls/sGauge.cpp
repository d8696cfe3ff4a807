// The skinned gauge: values, properties, the light band's timer and the
// window procedure.  The painting is in sGauge_Paint.cpp.
#include "skin/controls/sGauge.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "classlib/controls/Forms.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/sInputSource.h"
#include "skin/base/sMessages.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"

int AnimLongDelay = 2222;

namespace {

// The class library's range message (string resource 65253).
constexpr UINT SOutOfRangeId = 65253;

UnicodeString OutOfRangeText()
{
    const wchar_t* text = nullptr;
    // With a zero buffer size LoadStringW hands back a pointer into the
    // resource itself.
    const int len = ::LoadStringW(::GetModuleHandleW(nullptr), SOutOfRangeId, reinterpret_cast<LPWSTR>(&text), 0);
    if (len > 0 && text)
        return UnicodeString(text, size_t(len));
    return L"Value must be between %d and %d";
}

[[noreturn]] void RangeError(int64_t Low, int64_t High)
{
    throw EInvalidOperation(Format(OutOfRangeText(), {static_cast<long long>(Low), static_cast<long long>(High)}));
}

} // namespace

int LengthFromPercent(int Percent, int Length)
{
    // Integer arithmetic: Length * (Percent * 0.01) in floating point gives
    // 55.999... for 56 % of 100.
    return int(int64_t(Length) * Percent / 100);
}

int PercentFromValue(int64_t Value, int64_t Range)
{
    if (Range == 0)
        return 0;
    return int(Value * 100 / Range);
}

int GaugeAnimStep(int BarLength)
{
    const double sweeps = AnimLongDelay / 44.0;
    return std::max(15, int(std::lround(BarLength / sweeps)));
}

UnicodeString GaugeText(int N, const UnicodeString& Suffix)
{
    // The format "%d%" ends in a lone "%", which adds nothing: the number
    // and the suffix alone, with no format string to misread.
    return IntToStr(N) + Suffix;
}

// ---------------------------------------------------------------------------
// Construction and lifetime.

TsGauge::TsGauge(TComponent* AOwner) : TGraphicControl(AOwner)
{
    Timer = New<TTimer>(nullptr);
    Timer->SetEnabled(false);
    Timer->SetInterval(AnimInterval);
    Timer->SetOnTimer(Bind(this, &TsGauge::TimerAction));
    FLongTime = AnimLongDelay + 1;
    FAnimPos = 9999;
    FCommonData.reset(New<TsCommonData>(this, false));
    FCommonData->COC = COC_TsGauge;
    FControlStyle += csOpaque;
    FSuffix = L"%";
    FWidth = 120;
    FHeight = 30;
}

TsGauge::~TsGauge()
{
    FCommonData.reset();
    FreeAndNil(Timer);
    FreeAndNil(Light);
    FreeAndNil(FTmpProgressBmp);
}

void TsGauge::AfterConstruction()
{
    TGraphicControl::AfterConstruction();
    FFrame.Loaded();
}

void TsGauge::Loaded()
{
    TGraphicControl::Loaded();
    // Both range checks are skipped while reading: a stream may hold the
    // bounds the wrong way round.  Ordered here, the range is never negative.
    if (FMinValue > FMaxValue)
        std::swap(FMinValue, FMaxValue);
    FCurValue = std::clamp(FCurValue, FMinValue, FMaxValue);
    FFrame.Loaded();
    if (!Designing() && FAnimated && !Timer->Enabled())
        StartTimer();
}

// ---------------------------------------------------------------------------
// Values.

int TsGauge::GetPercentDone() const
{
    return PercentFromValue(int64_t(FCurValue) - FMinValue, int64_t(FMaxValue) - FMinValue);
}

UnicodeString TsGauge::Text() const
{
    return GaugeText(FCalcPercents ? GetPercentDone() : FCurValue, FSuffix);
}

int TsGauge::BarLength() const
{
    return FKind == gkVerticalBar ? Height() : Width();
}

void TsGauge::SetMinValue(int Value)
{
    if (Value == FMinValue)
        return;
    if (Value > FMaxValue && !Loading())
        RangeError(-2147483647, int64_t(FMaxValue) - 1);
    FMinValue = Value;
    if (FCurValue < Value)
        FCurValue = Value;
    Refresh();
}

void TsGauge::SetMaxValue(int Value)
{
    if (Value == FMaxValue)
        return;
    if (Value < FMinValue && !Loading())
        RangeError(int64_t(FMinValue) + 1, 2147483647);
    FMaxValue = Value;
    if (FCurValue > Value)
        FCurValue = Value;
    Refresh();
}

void TsGauge::SetProgress(int Value)
{
    // While loading the bounds may still be in the wrong order.
    Value = FMinValue <= FMaxValue ? std::clamp(Value, FMinValue, FMaxValue) : Value;
    if (Value == FCurValue)
        return;
    const int before = GetPercentDone();
    FCurValue = Value;
    if (GetPercentDone() != before) {
        if (!RestrictDrawing)
            FCommonData->BGChanged = true;
        Refresh();
    }
    if (OnChange)
        OnChange(this);
}

void TsGauge::AddProgress(int Value)
{
    // The sum is limited to the range, not wrapped.
    const int64_t sum = std::clamp<int64_t>(int64_t(FCurValue) + Value, std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max());
    SetProgress(int(sum));
    Refresh();
}

// ---------------------------------------------------------------------------
// Properties.

void TsGauge::FreeTmpProgress() { FreeAndNil(FTmpProgressBmp); }

void TsGauge::SetKind(TsGaugeKind Value)
{
    if (FKind == Value)
        return;
    FKind = Value;
    // The kept filled part belongs to the old bar's axis.
    FreeTmpProgress();
    Refresh();
}

void TsGauge::SetShowText(bool Value)
{
    if (FShowText == Value)
        return;
    FShowText = Value;
    Refresh();
}

void TsGauge::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    Refresh();
}

void TsGauge::SetBackColor(TColor Value)
{
    if (FBackColor == Value)
        return;
    FBackColor = Value;
    Refresh();
}

void TsGauge::SetForeColor(TColor Value)
{
    if (FForeColor == Value)
        return;
    FForeColor = Value;
    Repaint();
}

void TsGauge::SetCalcPercents(bool Value)
{
    if (FCalcPercents == Value)
        return;
    FCalcPercents = Value;
    FCommonData->Invalidate();
}

void TsGauge::SetSuffix(const UnicodeString& Value)
{
    if (FSuffix == Value)
        return;
    FSuffix = Value;
    FCommonData->Invalidate();
}

void TsGauge::SetProgressSkin(const UnicodeString& Value)
{
    FProgressSkin = Value;
    // The kept filled part was painted from the old section.
    FreeTmpProgress();
    FCommonData->BGChanged = true;
    Repaint();
}

void TsGauge::SetAnimated(bool Value)
{
    FAnimated = Value;
    if (Designing())
        return;
    FreeTmpProgress();
    if (Value)
        StartTimer();
    else
        StopTimer();
}

// ---------------------------------------------------------------------------
// The light band.

void TsGauge::StartTimer()
{
    FLastTick = kvTickCount();
    Timer->SetEnabled(true);
}

void TsGauge::StopTimer() { Timer->SetEnabled(false); }

void TsGauge::TimerAction(TObject*)
{
    if (!FCommonData->Skinned()) {
        StopTimer();
        return;
    }
    // The band moves by the clock, one step for every 22 ms that passed: a
    // late tick catches up instead of slowing the band down.  After a long
    // pause (a suspended machine) the band starts over once.
    const DWORD now = kvTickCount();
    DWORD steps = (now - FLastTick) / AnimInterval;
    if (steps == 0)
        return;
    FLastTick += steps * AnimInterval;
    const DWORD maxSteps = DWORD(AnimLongDelay / AnimInterval + 2);
    if (steps > maxSteps) {
        FLongTime = AnimLongDelay + 1;
        steps = 1;
    }
    for (DWORD i = 1; i <= steps; ++i)
        AnimStep(i == steps);
}

void TsGauge::AnimStep(bool Paint)
{
    if (FLongTime > AnimLongDelay) {
        FAnimPos = -AnimSize;
        FLongTime = 0;
    }
    FLongTime += AnimInterval;
    const int length = BarLength();
    if (FAnimPos >= length)
        return;
    // A frame only while there is a filled part for the band to cross.
    if (Paint && Visible() && GetPercentDone() > 0)
        PaintFrame();
    FAnimPos += GaugeAnimStep(length);
}

void TsGauge::PaintFrame()
{
    TWinControl* parent = Parent();
    if (!parent || !parent->HandleAllocated() || Width() <= 0 || Height() <= 0)
        return;
    TsCommonData* d = FCommonData.get();
    d->SetUpdating(d->GetUpdating());
    if (d->IsUpdating())
        return;
    PrepareCache();
    UpdateCorners(d, 0);
    HWND wnd = parent->Handle();
    if (HDC dc = ::GetDC(wnd)) {
        ::BitBlt(dc, Left(), Top(), Width(), Height(), d->CacheBmp()->Canvas()->Handle(), 0, 0, SRCCOPY);
        ::ReleaseDC(wnd, dc);
    }
    d->FreeCacheBmp();
}

// ---------------------------------------------------------------------------
// Window procedure.

bool TsGauge::SkinCommandBefore(TMessage& Message)
{
    const int cmd = Message.WParamHi;
    if (cmd == SMC_SKIN_REMOVE && FAnimated)
        StopTimer();
    if (cmd != SMC_SKIN_SET)
        FreeTmpProgress();
    return true;
}

bool TsGauge::SkinCommandAfter(TMessage& Message)
{
    const int cmd = Message.WParamHi;
    if (cmd == SMC_SKIN_SET)
        return true;
    Repaint();
    if (cmd == SMC_SKIN_REFRESH && !Designing() && FAnimated)
        StartTimer();
    return true;
}

bool TsGauge::OwnCommand(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    if (Message.WParamHi != SMC_PARENT_UPDATED || !d || !d->IsUpdating())
        return false;
    d->SetUpdating(false);
    Repaint();
    return true;
}

bool TsGauge::DoPaint(TsPaintRequest& Request)
{
    // The gauge paints all of itself: the erase is taken, nothing drawn.
    return Request.Skinned && Request.Erase();
}

void TsGauge::WndProc(TMessage& Message) { FFrame.WndProc(Message); }

// ---------------------------------------------------------------------------

KV_BEGIN_PUBLISHED(TsGauge, TGraphicControl)
    B.Enum(L"Kind", &C::Kind, &C::SetKind, gkHorizontalBar,
           {L"gkText", L"gkHorizontalBar", L"gkVerticalBar", L"gkPie", L"gkNeedle"}, L"TsGaugeKind");
    B.Event(L"OnChange", &C::OnChange);
    B.Bool(L"CalcPercents", &C::CalcPercents, &C::SetCalcPercents, true);
    B.Enum(L"BorderStyle", &C::BorderStyle, &C::SetBorderStyle, bsSingle, {L"bsNone", L"bsSingle"}, L"TBorderStyle");
    B.Bool(L"Animated", &C::Animated, &C::SetAnimated, true);
    B.Object(L"SkinData", &C::SkinData);
    B.Int(L"BackColor", &C::BackColor, &C::SetBackColor, 0xFFFFFF, L"TColor");
    B.Int(L"ForeColor", &C::ForeColor, &C::SetForeColor, 0, L"TColor");
    B.Int(L"MinValue", &C::MinValue, &C::SetMinValue, 0);
    B.Int(L"MaxValue", &C::MaxValue, &C::SetMaxValue, 100);
    B.Int(L"Progress", &C::Progress, &C::SetProgress, 47);
    B.Str(L"ProgressSkin", &C::ProgressSkin, &C::SetProgressSkin);
    B.Bool(L"ShowText", &C::ShowText, &C::SetShowText, true);
    B.Str(L"Suffix", &C::Suffix, &C::SetSuffix);
KV_END_PUBLISHED

void RegisterGaugeClasses() { RegisterClasses<TsGauge>(); }

namespace {
[[maybe_unused]] const bool kRegistered = (RegisterGaugeClasses(), true);
} // namespace
