/*
 * Runs timers and draws panels, and registers this unit's classes while the program starts up. A
 * TTimer owns a hidden window made by AllocateHWnd, and that window's WM_TIMER arrives in Tick,
 * which calls Timer and then OnTimer. Every property setter goes through UpdateTimer, which stops
 * the timer on the source recorded in FSource and starts it again on the current TTimerSource.
 * That source is the system's SetTimer unless a TTimerSourceScope has put another one in place. A
 * panel reserves its bevels and border in AdjustClientRect, and Paint draws them in the same order
 * with Frame3D before the caption.
 */
#include "classlib/controls/ExtCtrls.h"

#include <utility>

#include "classlib/controls/Forms.h"
#include "classlib/controls/UtilWindow.h"
#include "classlib/graphics/GdiHandles.h"

namespace {
// Each timer has a window of its own, so one id per window is enough; WndProc takes only WM_TIMER
// carrying this id.
constexpr UINT_PTR kTimerId = 1;

// The system's timers, one per timer window.
class TSystemTimerSource final : public TTimerSource {
public:
    bool StartTimer(TTimer* Timer, unsigned Interval) override
    {
        return ::SetTimer(Timer->WindowHandle(), kTimerId, Interval, nullptr) != 0;
    }
    void StopTimer(TTimer* Timer) override { ::KillTimer(Timer->WindowHandle(), kTimerId); }
};

TSystemTimerSource SystemTimers;
// This is global to all timers; a TTimerSourceScope swaps it and puts it back, so scopes must end
// in the reverse order of their start.
TTimerSource* CurrentTimerSource = &SystemTimers;
} // namespace

TTimerSource& TimerSource() { return *CurrentTimerSource; }

TTimerSourceScope::TTimerSourceScope(TTimerSource& Source) : FPrevious(CurrentTimerSource)
{
    CurrentTimerSource = &Source;
}

TTimerSourceScope::~TTimerSourceScope() { CurrentTimerSource = FPrevious; }

// This goes through Tick, so a tick from another source is dropped the same way and its exceptions
// are handled the same way.
void TTimerSource::Fire(TTimer* Timer) { Timer->Tick(); }

// Once FSource is cleared, neither UpdateTimer nor the destructor calls StopTimer on a source that
// has gone.
void TTimerSource::Forget(TTimer* Timer) { Timer->FSource = nullptr; }

// ---------------------------------------------------------------------------
// TTimer

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    FWindowHandle = AllocateHWnd(Bind(this, &TTimer::WndProc));
}

TTimer::~TTimer()
{
    // The window is cut off from this object first: nothing queued for it
    // may reach a freed timer.
    if (FSource)
        FSource->StopTimer(this);
    DeallocateHWnd(FWindowHandle);
}

// Setting the value it already has does nothing, so the running count is not restarted.
void TTimer::SetEnabled(bool Value)
{
    if (Value != FEnabled) {
        FEnabled = Value;
        UpdateTimer();
    }
}

void TTimer::SetInterval(unsigned Value)
{
    if (Value != FInterval) {
        FInterval = Value;
        UpdateTimer();
    }
}

// This always calls UpdateTimer, even for an equal handler, so assigning OnTimer restarts the
// count.
void TTimer::SetOnTimer(const TNotifyEvent& Value)
{
    FOnTimer = Value;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    // FSource is cleared before StopTimer and is set again only after a successful start, so a
    // failed start leaves the timer with no source.
    if (TTimerSource* s = std::exchange(FSource, nullptr))
        s->StopTimer(this);
    // For example, Enabled true with Interval 0 only stops the timer; the count begins again from
    // this call whenever it restarts.
    if (FEnabled && FInterval != 0 && FOnTimer) {
        TTimerSource& s = TimerSource();
        if (!s.StartTimer(this, FInterval))
            throw EOutOfResources(L"Not enough timers available");
        FSource = &s;
    }
}

void TTimer::Timer()
{
    if (FOnTimer)
        FOnTimer(this);
}

void TTimer::Tick()
{
    // A tick fetched before the timer stopped is dropped.
    if (!FEnabled || FInterval == 0 || !FOnTimer)
        return;
    // The exception stops here, so it never travels back through the window procedure or a test
    // source's Fire.
    try {
        Timer();
    } catch (...) {
        // Reported with the timer as the sender.
        if (Application)
            Application->HandleException(this);
    }
}

void TTimer::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_TIMER && Message.WParam == kTimerId) {
        Tick();
        return;
    }
    // Any other message gets the default handling of the hidden window.
    Message.Result = DefWindowProcW(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
}

// These defaults match the field initialisers in the header.
KV_BEGIN_PUBLISHED(TTimer, TComponent)
    B.Bool(L"Enabled", &C::Enabled, &C::SetEnabled, true);
    B.Int(L"Interval", &C::Interval, &C::SetInterval, 1000, L"Cardinal");
    B.Event(L"OnTimer", &C::OnTimer, &C::SetOnTimer);
KV_END_PUBLISHED

// ---------------------------------------------------------------------------
// Panels

void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width)
{
    // The right and bottom edges move in by one so that the lines fall on the last pixels inside
    // Rect; the two lines further down undo this.
    --Rect.bottom;
    --Rect.right;
    TPen* pen = Canvas->Pen();
    pen->SetWidth(1);
    pen->SetStyle(psSolid);
    for (; Width > 0; --Width) {
        TPoint topRight(Rect.right, Rect.top);
        TPoint bottomLeft(Rect.left, Rect.bottom);
        pen->SetColor(TopColor);
        Canvas->Polyline({bottomLeft, TPoint(Rect.left, Rect.top), topRight});
        pen->SetColor(BottomColor);
        // Polyline leaves out its last point, so moving one step left makes the bottom line reach
        // the left column. For example, with Rect (0,0,100,50) and Width 1, the lines run
        // (0,49)-(0,0)-(99,0) and (99,0)-(99,49)-(-1,49), and Rect ends as (1,1,99,49).
        --bottomLeft.x;
        Canvas->Polyline({topRight, TPoint(Rect.right, Rect.bottom), bottomLeft});
        InflateRect(&Rect, -1, -1);
    }
    ++Rect.bottom;
    ++Rect.right;
}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                     csDoubleClicks, csReplicatable, csParentBackground};
    FWidth = 185;
    FHeight = 41;
    FColor = clBtnFace;
    FParentColor = false;
}

void TCustomPanel::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    if (FBorderStyle == bsSingle)
        Params.ExStyle |= WS_EX_CLIENTEDGE;
    // Without these class styles, a change of size does not force the whole window to be redrawn.
    Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TCustomPanel::AdjustClientRect(TRect& Rect)
{
    TCustomControl::AdjustClientRect(Rect); // takes off BorderWidth
    // This must match what Paint draws. For example, BevelWidth 2 with both bevels set takes 4
    // pixels from each side, inside BorderWidth.
    int bevel = 0;
    if (FBevelOuter != bvNone)
        bevel += FBevelWidth;
    if (FBevelInner != bvNone)
        bevel += FBevelWidth;
    InflateRect(&Rect, -bevel, -bevel);
}

namespace {

void BevelColors(TBevelCut Bevel, TColor& TopColor, TColor& BottomColor)
{
    // Only bvLowered puts the shadow at the top and left; every other cut gets the raised colours.
    TopColor = Bevel == bvLowered ? clBtnShadow : clBtnHighlight;
    BottomColor = Bevel == bvLowered ? clBtnHighlight : clBtnShadow;
}

} // namespace

void TCustomPanel::Paint()
{
    // This is indexed by FAlignment in the enum's order: left, right, centre.
    static const UINT alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    TCanvas* canvas = Canvas();
    TRect rect = ClientRect();
    TColor top, bottom;
    if (FBevelOuter != bvNone) {
        BevelColors(FBevelOuter, top, bottom);
        Frame3D(canvas, rect, top, bottom, FBevelWidth);
    }
    // The border is drawn in the panel's own colour, between the outer and inner bevels, in the
    // same order AdjustClientRect takes them off.
    Frame3D(canvas, rect, Color(), Color(), BorderWidth());
    if (FBevelInner != bvNone) {
        BevelColors(FBevelInner, top, bottom);
        Frame3D(canvas, rect, top, bottom, FBevelWidth);
    }
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(rect);

    UnicodeString caption = Caption();
    if (FShowCaption && !caption.empty()) {
        HDC dc = canvas->Handle();
        SelectedObject font(dc, Font()->Handle());
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        // This centres one line of text by hand. For example, with top 2, bottom 39 and tmHeight
        // 13, the new top is (41-13)/2 = 14 and the new bottom is 27.
        rect.top = (rect.bottom + rect.top - tm.tmHeight) / 2;
        rect.bottom = rect.top + tm.tmHeight;
        BkModeScope mode(dc, TRANSPARENT);
        TextColorScope colour(dc, ColorToRGB(Font()->Color()));
        DrawTextW(dc, caption.c_str(), int(caption.size()), &rect,
                  DT_EXPANDTABS | DT_VCENTER | alignments[FAlignment]);
    }
}

void TCustomPanel::CMTextChanged(TMessage& Message)
{
    TCustomControl::CMTextChanged(Message);
    // Paint draws the caption, so a change of text needs a repaint.
    Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value)
{
    if (Value != FAlignment) {
        FAlignment = Value;
        Invalidate();
    }
}

void TCustomPanel::SetBevelInner(TBevelCut Value)
{
    if (Value != FBevelInner) {
        FBevelInner = Value;
        // The client rectangle depends on the bevels, so aligned children are placed again before
        // the redraw.
        Realign();
        Invalidate();
    }
}

void TCustomPanel::SetBevelOuter(TBevelCut Value)
{
    if (Value != FBevelOuter) {
        FBevelOuter = Value;
        Realign();
        Invalidate();
    }
}

void TCustomPanel::SetBevelWidth(TBevelWidth Value)
{
    if (Value != FBevelWidth) {
        FBevelWidth = Value;
        Realign();
        Invalidate();
    }
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value)
{
    if (Value != FBorderStyle) {
        FBorderStyle = Value;
        // The border style is a window style chosen in CreateParams, so it needs a new window;
        // without a handle, the next window creation picks it up.
        if (HandleAllocated())
            RecreateWnd();
    }
}

void TCustomPanel::SetShowCaption(bool Value)
{
    if (Value != FShowCaption) {
        FShowCaption = Value;
        Invalidate();
    }
}

KV_BEGIN_PUBLISHED(TCustomPanel, TCustomControl)
    static const std::initializer_list<const wchar_t*> bevels = {L"bvNone", L"bvLowered", L"bvRaised", L"bvSpace"};
    B.Enum(L"Alignment", &C::Alignment, &C::SetAlignment, taCenter,
           {L"taLeftJustify", L"taRightJustify", L"taCenter"}, L"TAlignment");
    B.Enum(L"BevelInner", &C::BevelInner, &C::SetBevelInner, bvNone, bevels, L"TBevelCut");
    B.Enum(L"BevelOuter", &C::BevelOuter, &C::SetBevelOuter, bvRaised, bevels, L"TBevelCut");
    B.Int(L"BevelWidth", &C::BevelWidth, &C::SetBevelWidth, 1, L"TBevelWidth");
    B.Enum(L"BorderStyle", &C::BorderStyle, &C::SetBorderStyle, bsNone, {L"bsNone", L"bsSingle"}, L"TBorderStyle");
    B.Bool(L"FullRepaint", &C::FullRepaint, &C::SetFullRepaint, true);
    B.Bool(L"ShowCaption", &C::ShowCaption, &C::SetShowCaption, true);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TPanel, TCustomPanel)
    static_assert(sizeof(C) > 0); // all inherited
KV_END_PUBLISHED

void RegisterExtCtrlsClasses()
{
    // Form resources can create these classes by name only after they are registered.
    RegisterClasses<TPanel, TSplitter, TTimer, TRadioGroup>();
}

namespace {
// Form resources may name these classes as soon as this unit is linked in.
[[maybe_unused]] const bool kRegistered = (RegisterExtCtrlsClasses(), true);
} // namespace
