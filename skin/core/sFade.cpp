/*
 * Shows a skinned control's change of look as a cross-fade from the picture cached before the
 * change to the one cached after it. DoChangePaint decides between fading and a plain repaint.
 * AnimChange creates or reuses a TsFadeTimer. Its SetOwnerData copies the present cache into
 * BmpFrom before the control is asked to prepare its new cache, and SetDirection then starts the
 * 10 ms ticks. Each tick mixes BmpFrom with the current cache by the frame's weight (MakeFrame)
 * and advances FadeLevel until it passes Iterations. TsAnimTimer follows the same steps but keeps
 * each frame in TmpBmp for the control to paint.
 */
#include "skin/core/sFade.h"

#include "classlib/controls/Forms.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"
#include "skin/paint/sGraphUtils.h"

namespace {

// The section of a skinned control; nullptr when it has none.
const TsGeneralData* SectionOf(TsCommonData* SkinData)
{
    if (!SkinData)
        return nullptr;
    TsSkinManager* m = SkinData->GetSkinManager();
    // The index is checked before gd is indexed, so an unskinned or out-of-range SkinIndex gives
    // nullptr.
    return m && m->IsValidSkinIndex(SkinData->SkinIndex) ? &m->gd[size_t(SkinData->SkinIndex)] : nullptr;
}

bool FadingEnabled(TsCommonData* SkinData)
{
    const TsGeneralData* s = SectionOf(SkinData);
    return s && s->FadingEnabled;
}

int FadingIterations(TsCommonData* SkinData)
{
    const TsGeneralData* s = SectionOf(SkinData);
    // Without a section the count is 0, and Change and DoFade then paint nothing.
    return s ? s->FadingIterations : 0;
}

// The control of a fade, when it is there and not going away.
TControl* LiveControl(TsCommonData* SkinData)
{
    TControl* c = SkinData ? SkinData->OwnerControl() : nullptr;
    return c && !c->IsDestroying() ? c : nullptr;
}

bool Terminating()
{
    return Application && Application->Terminated();
}

LRESULT Command(TControl* Control, int Cmd, LPARAM LParam = 0)
{
    return Control->Perform(SM_KORVEXCMD, MakeKorvexWParam(Cmd), LParam);
}

// The old picture mixed with the new one by the weight of frame Level;
// nullptr when there is no old picture. Pictures of different sizes (the
// control was resized meanwhile) are not mixed: the frame is the old picture
// until the last one. Pictures of different pixel formats are mixed by their
// colours in a 24-bit frame.
TBitmap* MakeFrame(TBitmap* From, TBitmap* To, int Level, int Iterations)
{
    // From must exist; an empty From means there is no old picture to mix.
    if (!To || From->Empty())
        return nullptr;
    TOwned<TBitmap> frame(New<TBitmap>());
    const int weight = FadeWeight(Level, Iterations);
    // The last frame is the new picture itself, not a mix that rounds short of it.
    frame->Assign(weight == 0 ? To : From);
    frame->SetHandleType(bmDIB);
    // A size mismatch returns the old picture unmixed, and weight 0 returns the new picture.
    if (weight == 0 || From->Width() != To->Width() || From->Height() != To->Height())
        return frame.release();
    TsColor w;
    w.I = 0;
    // The same weight for each of the three colour channels.
    w.R = w.G = w.B = uint8_t(weight);
    if (From->PixelFormat() == To->PixelFormat()) {
        SumBitmaps(frame.get(), To, w);
        return frame.release();
    }
    // Both pictures become 24-bit for the mix; To is copied first so the control's own cache keeps
    // its format.
    frame->SetPixelFormat(pf24bit);
    TOwned<TBitmap> to(New<TBitmap>());
    to->Assign(To);
    to->SetHandleType(bmDIB);
    to->SetPixelFormat(pf24bit);
    SumBitmaps(frame.get(), to.get(), w);
    return frame.release();
}

// The magnifier shows what the screen shows.
void RefreshMagnifier()
{
    if (kvMagnForm && kvMagnForm->HandleAllocated())
        ::SendMessageW(kvMagnForm->Handle(), SM_KORVEXCMD, MakeKorvexWParam(SMC_SKIN_REFRESH), 0);
}

} // namespace

int FadeWeight(int Level, int Iterations)
{
    // Level 0 gives weight 255, all old picture; with 10 iterations, level 5 gives 255 - 1280/10 =
    // 127. No iterations gives 0, the new picture at once.
    return Iterations == 0 ? 0 : IntToByte(255 - Level * 256 / Iterations);
}

// ---------------------------------------------------------------------------
TsFadeTimer::TsFadeTimer(TComponent* AOwner) : TTimer(AOwner), BmpFrom(New<TBitmap>())
{
    SetEnabled(false);
    SetOnTimer(Bind(this, &TsFadeTimer::Idle));
}

TsFadeTimer::~TsFadeTimer()
{
    SetEnabled(false);
    FreeAndNil(BmpFrom);
}

void TsFadeTimer::SetDirection(TFadeDirection Value)
{
    FDirection = Value;
    // This setter is how the timer starts and stops.
    SetEnabled(Value != fdNone);
}

void TsFadeTimer::SetOwnerData(TsCommonData* Value)
{
    FOwnerData = Value;
    FFinalShown = false;
    if (!Value)
        return;
    // A changed background with no cached picture yet has the control build one first, so that
    // BmpFrom has a look to fade from.
    if (Value->BGChanged && (!Value->CacheBmp() || Value->CacheBmp()->Empty()) && Value->OwnerControl())
        Command(Value->OwnerControl(), SMC_PREPARE_CACHE);
    if (Value->CacheBmp())
        BmpFrom->Assign(Value->CacheBmp());
    else
        BmpFrom->SetSize(0, 0);
    SetInterval(10);
    const int full = FadingIterations(Value);
    // FDirection here is still the previous one, because AnimChange sets the direction after this
    // call; a new timer's fdNone gives the full count. With full 10 and FadeLevel 3: fdUp gives 3,
    // fdDown gives 7.
    Iterations = FDirection == fdUp ? FadeLevel : FDirection == fdDown ? full - FadeLevel : full;
}

void TsFadeTimer::Timer()
{
    if (!FOwnerData || IsDestroying() || ToEnd())
        return;
    if (FDirection == fdUp || FDirection == fdDown)
        Change();
}

bool TsFadeTimer::ToEnd()
{
    TControl* c = LiveControl(FOwnerData);
    // The direction is now fdNone, so Timer does not go on to Change.
    if (!c || Terminating()) {
        SetDirection(fdNone);
        return false;
    }
    if (FadeLevel >= 0 && FadeLevel <= Iterations)
        return false;
    // The fade is over: the timer stops itself, so that a control that does
    // not stop it (or fails to) leaves no timer ticking.
    SetDirection(fdNone);
    ShowFinalLook();
    try {
        // The control's own stop handling; an exception from it is swallowed and the tick reports
        // false.
        Command(c, SMC_STOP_FADING);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

void TsFadeTimer::ShowFinalLook()
{
    if (FFinalShown || !FOwnerData)
        return;
    // Set before invalidating, so that only one invalidation is made per binding.
    FFinalShown = true;
    if (TControl* c = LiveControl(FOwnerData))
        c->Invalidate();
}

void TsFadeTimer::Change()
{
    TControl* c = LiveControl(FOwnerData);
    if (!c || Iterations == 0)
        return;
    // A disabled control gets no fade: the ticks stop, Iterations 0 keeps Change idle, and the
    // control is redrawn in its disabled look.
    if (!c->Enabled()) {
        SetEnabled(false);
        Iterations = 0;
        FOwnerData->Invalidate();
        return;
    }
    // The next tick shows the next frame, also when painting this one fails.
    struct NextLevel {
        int& Level;
        ~NextLevel() { ++Level; }
    } next{FadeLevel};
    TOwned<TBitmap> frame(MakeFrame(BmpFrom, FOwnerData->CacheBmp(), FadeLevel, Iterations));
    if (frame)
        PaintFrame(frame.get());
    // The final look counts as shown only if the last frame was painted; otherwise ShowFinalLook
    // invalidates the control when ToEnd runs.
    if (FadeLevel >= Iterations)
        FFinalShown = frame != nullptr;
}

void TsFadeTimer::PaintFrame(TBitmap* Frame)
{
    TControl* c = FOwnerData->OwnerControl();
    // A zero answer means the control did not take the frame, so it is copied straight onto the
    // window's DC at its origin.
    if (Command(c, SMC_FADE_FRAME, reinterpret_cast<LPARAM>(Frame)) == 0) {
        auto* w = dynamic_cast<TWinControl*>(c);
        // Checked again because the command above may have started the control's destruction.
        if (w && w->HandleAllocated() && LiveControl(FOwnerData)) {
            WindowDC dc(w->Handle());
            SavedDC saved(dc);
            ::BitBlt(dc, 0, 0, Frame->Width(), Frame->Height(), Frame->Canvas()->Handle(), 0, 0, SRCCOPY);
        }
    }
    RefreshMagnifier();
}

// ---------------------------------------------------------------------------
TsAnimTimer::TsAnimTimer(TComponent* AOwner) : TTimer(AOwner), BmpFrom(New<TBitmap>()), TmpBmp(New<TBitmap>())
{
    SetEnabled(false);
    SetOnTimer(Bind(this, &TsAnimTimer::Idle));
}

TsAnimTimer::~TsAnimTimer()
{
    SetEnabled(false);
    FreeAndNil(BmpFrom);
    FreeAndNil(TmpBmp);
}

void TsAnimTimer::SetOwnerData(TsCommonData* Value)
{
    FOwnerData = Value;
    SetInterval(10);
    // FadeLevel is left as it is; the caller sets it.
    Iterations = FadingIterations(Value);
}

void TsAnimTimer::Timer()
{
    if (!IsDestroying() && !ToEnd())
        DoFade();
}

bool TsAnimTimer::ToEnd()
{
    TControl* c = LiveControl(FOwnerData);
    // A missing control or a closing application counts as the end, so Timer skips DoFade.
    if (IsDestroying() || !c || Terminating())
        return true;
    if (FadeLevel >= 0 && FadeLevel <= Iterations)
        return false;
    SetEnabled(false);  // no ticks after the end, whatever the control does
    try {
        Command(c, SMC_STOP_FADING);
    } catch (const Exception&) {
    }
    return true;
}

void TsAnimTimer::DoFade()
{
    // FadeInProcess keeps DoFade from being entered again while a frame is still being made.
    if (!FadeInProcess && LiveControl(FOwnerData) && Iterations != 0 && FadeLevel >= 0) {
        FadeInProcess = true;
        try {
            TOwned<TBitmap> frame(MakeFrame(BmpFrom, FOwnerData->CacheBmp(), FadeLevel, Iterations));
            if (frame)
                TmpBmp->Assign(frame.get());
            Repaint();
            RefreshMagnifier();
        } catch (...) {
            ++FadeLevel;
            FadeInProcess = false;
            throw;
        }
        FadeInProcess = false;
    }
    // Also reached when the guard above skipped the frame, so the fade always moves toward its
    // end.
    ++FadeLevel;
}

void TsAnimTimer::Repaint()
{
    if (TControl* c = LiveControl(FOwnerData)) {
        // The control is told it is updating before it is asked to repaint at once.
        Command(c, SMC_SET_UPDATING);
        Command(c, SMC_REPAINT_NOW);
    }
}

// ---------------------------------------------------------------------------
bool EventEnabled(TkvAnimatEvent Event, TkvAnimatEvents CurrentProperty, TsSkinManager* SkinManager)
{
    if (CurrentProperty.Contains(Event))
        return true;
    // Outside the explicit set, only aeGlobalDef passes, and then the manager's button events
    // decide through the kvBtnEvents mapping.
    if (!CurrentProperty.Contains(aeGlobalDef))
        return false;
    TsSkinManager* m = SkinManager ? SkinManager : DefaultManager;
    return m && m->AnimEffects() && m->AnimEffects()->Buttons() &&
           m->AnimEffects()->Buttons()->Events.Contains(kvBtnEvents[Event]);
}

void DoChangePaint(TsFadeTimer*& Timer, TsCommonData* SkinData, bool Clicked, bool AllowAnimation,
                   TFadeDirection Direction)
{
    if (!SkinData || !SkinData->Skinned())
        return;
    // A fade needs a cache that still holds the old look, so BGChanged must be clear on entry.
    const bool fade = AllowAnimation && !aSkinChanging && FadingEnabled(SkinData) && !FadingForbidden &&
                      SkinData->CacheBmp() && !SkinData->BGChanged;
    // Set in both branches, so the control's next paint rebuilds its cache.
    SkinData->BGChanged = true;
    if (fade) {
        AnimChange(Timer, SkinData, Clicked, Direction);
    } else {
        StopFading(Timer, SkinData);
        if (TControl* c = LiveControl(SkinData))
            c->Repaint();
    }
    ShowGlowingIfNeeded(SkinData, Clicked);
}

void AnimChange(TsFadeTimer*& Timer, TsCommonData* SkinData, bool Clicked, TFadeDirection Direction)
{
    if (!FadingEnabled(SkinData))
        return;
    // A new timer is owned by the control and starts at level 1. A reused one restarts from the
    // full count, which the clamp below brings back to 1.
    if (!Timer) {
        Timer = New<TsFadeTimer>(SkinData->OwnerControl());
        Timer->FadeLevel = 1;
    } else {
        Timer->FadeLevel = FadingIterations(SkinData);
    }
    Timer->SetOwnerData(SkinData);
    if (Clicked)
        Timer->Iterations /= 2;
    // For example, level 10 of 10 or level 0 becomes 1.
    if (Timer->FadeLevel >= Timer->Iterations || Timer->FadeLevel <= 0)
        Timer->FadeLevel = 1;
    if (SkinData->OwnerControl())
        Command(SkinData->OwnerControl(), SMC_PREPARE_CACHE);
    Timer->SetDirection(Direction);
}

void StopFading(TsFadeTimer*& Timer, TsCommonData*)
{
    if (!Timer || Timer->IsDestroying())
        return;
    Timer->SetEnabled(false);
    Timer->SetDirection(fdNone);
    // FreeAndNil also sets the caller's variable to nil, so the next AnimChange creates a fresh
    // timer.
    FreeAndNil(Timer);
}
