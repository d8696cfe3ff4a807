/*
 * Implements the spin edits' buttons and the integer and decimal edits. A held repeat speed button
 * clicks again from its own timer. The container splits its height between the up and down buttons
 * and turns their clicks into OnUpClick or OnDownClick. The base edit owns the container and wires
 * those events to UpClick and DownClick, so a click runs through StepClick and Step to SetValue
 * and SetText. The edit also keeps the text rectangle clear of the buttons, filters typed keys,
 * and passes skin commands on to the buttons. The container has no skin data, so it asks its edit
 * for the updating state, the background and the colour.
 */
#include "skin/editors/sSpinEdit.h"

#include <algorithm>
#include <climits>

#include "classlib/controls/Forms.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sCtrlFrame.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/paint/sGraphUtils_Colors.h"

// ---------------------------------------------------------------------------
// TsRepeatSpeedButton

TsRepeatSpeedButton::TsRepeatSpeedButton(TComponent* AOwner)
    : TsSpeedButton(AOwner), FOwner(dynamic_cast<TsSpinButton*>(AOwner))
{
}

// Unchanged states return early, so no repaint is made. Otherwise BGChanged is set so that the
// cached background is redrawn before the Invalidate.
void TsRepeatSpeedButton::SetTimeBtnState(TTimeBtnState Value)
{
    if (FTimeBtnState == Value)
        return;
    FTimeBtnState = Value;
    FCommonData->BGChanged = true;
    Invalidate();
}

void TsRepeatSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TsSpeedButton::MouseDown(Button, Shift, X, Y);
    // The base press runs first. Only a left press on an enabled button with tbAllowTimer starts
    // the repeat.
    if (Button != mbLeft || !Enabled() || !FTimeBtnState.Contains(tbAllowTimer))
        return;
    // The timer is made on the first press and owned by the button. It stays disabled until its
    // handler is bound and its interval is set.
    if (!FRepeatTimer) {
        FRepeatTimer = New<TTimer>(this);
        FRepeatTimer->SetEnabled(false);
        FRepeatTimer->SetOnTimer(Bind(this, &TsRepeatSpeedButton::TimerExpired));
    }
    // Every press restarts with the longer first delay, and TimerExpired shortens it. Held for 650
    // ms, the button gets timer clicks at 400, 500 and 600 ms, and the release then stops the
    // timer.
    FRepeatTimer->SetInterval(SpinRepeatDelay);
    FRepeatTimer->SetEnabled(true);
}

void TsRepeatSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The release over the button clicks once more (the speed button's
    // own click), and may free the button.
    TLifeWatch alive(this);
    TsSpeedButton::MouseUp(Button, Shift, X, Y);
    // The timer is touched only after the Alive check, because the base call may have freed the
    // button and its timer with it.
    if (alive.Alive() && FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
}

void TsRepeatSpeedButton::TimerExpired(TObject*)
{
    // The mouse went elsewhere without a release here: no more repeats.
    if (!MouseCapture()) {
        FRepeatTimer->SetEnabled(false);
        return;
    }
    // The interval is switched before Click, so every tick after the first comes at
    // SpinRepeatInterval even when Click takes time.
    FRepeatTimer->SetInterval(SpinRepeatInterval);
    try {
        Click();
    } catch (...) {
        // A failing step stops the repeat; the application hears of it.
        FRepeatTimer->SetEnabled(false);
        // The timer is disabled before the exception goes on, so a step that failed is not
        // repeated.
        throw;
    }
}

void TsRepeatSpeedButton::DrawGlyph()
{
    // A glyph that has a picture is drawn by the base. The arrow below is drawn only without one.
    if (Glyph() && !Glyph()->Empty()) {
        TsSpeedButton::DrawGlyph();
        return;
    }
    TsCommonData* d = FCommonData.get();
    const bool skinned = d && d->Skinned();
    TColor colour;
    if (!skinned) {
        colour = Enabled() ? Font()->Color() : clGrayText;
    } else {
        TsSkinManager* m = d->GetSkinManager();
        TsCommonData* edit = FOwner && FOwner->SpinEdit() ? FOwner->SpinEdit()->SkinData() : nullptr;
        // In state 0 with an edit present, the arrow takes the edit's section colour. In any other
        // state, or without an edit, it takes the button's own section. An invalid index falls
        // back to the font colour.
        const int index = CurrentState() != 0 || !edit ? d->SkinIndex : edit->SkinIndex;
        colour = m && m->IsValidSkinIndex(index) ? m->gd[index].FontColor[1] : Font()->Color();
    }
    // A skinned button draws into its cache bitmap, and an unskinned one draws straight onto its
    // canvas.
    TCanvas* c = skinned ? d->CacheBmp()->Canvas() : Canvas();
    c->Pen()->SetColor(colour);
    c->Pen()->SetStyle(psSolid);
    c->Brush()->SetColor(colour);
    c->Brush()->SetStyle(bsSolid);
    // The arrow sits in a 9 by 5 box centred in the button. For an 18 by 10 button, x0 is 4 and y0
    // is 2, so the up triangle is (5,6), (11,6), (8,3) and the down one is (5,3), (11,3), (8,6).
    const int x0 = (Width() - 9) / 2, y0 = (Height() - 5) / 2;
    const TPoint up[3] = {{x0 + 1, y0 + 4}, {x0 + 7, y0 + 4}, {x0 + 4, y0 + 1}};
    const TPoint down[3] = {{x0 + 1, y0 + 1}, {x0 + 7, y0 + 1}, {x0 + 4, y0 + 4}};
    c->Polygon(Up ? up : down, 3);
}

void TsRepeatSpeedButton::Paint()
{
    const TComponentState s = ComponentState();
    // Nothing is painted while the button is read from a resource or is being destroyed.
    if (s.Contains(csLoading) || IsDestroying())
        return;
    TsSpeedButton::Paint();
    if (!FTimeBtnState.Contains(tbFocusRect))
        return;
    // The focus rectangle is inset 3 pixels. It moves 1 pixel right and down while pressed, so it
    // follows the pressed face.
    RECT r{3, 3, Width() - 3, Height() - 3};
    if (ButtonState() == bsDown)
        ::OffsetRect(&r, 1, 1);
    ::DrawFocusRect(Canvas()->Handle(), &r);
}

void TsRepeatSpeedButton::PaintTo(HDC DC, const TPoint& P)
{
    // Paints with the skinned path only when skin data exists and is skinned.
    PaintButtonTo(this, DC, P, FCommonData && FCommonData->Skinned());
}

KV_BEGIN_PUBLISHED(TsRepeatSpeedButton, TsSpeedButton)
    static_assert(sizeof(C) > 0); // all inherited
KV_END_PUBLISHED

// ---------------------------------------------------------------------------
// TsSpinButton

TsSpinButton::TsSpinButton(TComponent* AOwner) : TWinControl(AOwner), FOwner(dynamic_cast<TsBaseSpinEdit*>(AOwner))
{
    // The container takes no caption and accepts no dropped controls. Its two buttons are created
    // and parented in code.
    SetControlStyle(ControlStyle() - csAcceptsControls - csSetCaption);
    FUpButton = CreateButton(true);
    FDownButton = CreateButton(false);
    SetTabStop(false);
    // The width starts at 18. AdjustButtons later holds it at 15 or more, and the edit sets the
    // height.
    SetWidth(18);
    // The up button holds the focus rectangle until a press moves it (SetFocusBtn).
    FFocusedButton = FUpButton;
}

TsRepeatSpeedButton* TsSpinButton::CreateButton(bool IsUp)
{
    auto* b = New<TsRepeatSpeedButton>(this);
    b->SkinData()->SetSkinSection(L"SPEEDBUTTON_SMALL");
    b->Up = IsUp;
    b->SetParent(this);
    // Both buttons share one click handler, and BtnClick tells them apart by Sender.
    b->OnClick = Bind(this, &TsSpinButton::BtnClick);
    b->SetNumGlyphs(1);
    b->OnMouseDown = Bind(this, &TsSpinButton::BtnMouseDown);
    b->SetVisible(true);
    b->SetEnabled(true);
    b->SetFlat(false);
    b->SetTransparent(true);
    b->SetShowCaption(false);
    // The repeat is allowed, and no focus rectangle is set until focus arrives.
    b->SetTimeBtnState(TTimeBtnState{tbAllowTimer});
    return b;
}

void TsSpinButton::Loaded()
{
    TWinControl::Loaded();
    // When loaded, the buttons take their skin manager from the edit's skin data. Without an edit
    // they keep their own.
    TsCommonData* edit = FOwner ? FOwner->SkinData() : nullptr;
    for (TsRepeatSpeedButton* b : {FUpButton, FDownButton})
        if (b && edit)
            b->SkinData()->SetSkinManager(edit->GetSkinManager());
    // AdjustButtons may widen w. The bounds are set again only when the size actually changed, and
    // that call runs AdjustButtons once more.
    int w = Width(), h = Height();
    AdjustButtons(w, h);
    if (w != Width() || h != Height())
        SetBounds(Left(), Top(), w, h);
}

void TsSpinButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Each pointer is cleared when its button is freed. That is why the getters, setters and
    // PaintTo all test for null.
    if (AComponent == FUpButton)
        FUpButton = nullptr;
    if (AComponent == FDownButton)
        FDownButton = nullptr;
    if (AComponent == FFocusedButton)
        FFocusedButton = nullptr;
}

void TsSpinButton::SetFocusControl(TWinControl* Value)
{
    FFocusControl = Value;
}

TBitmap* TsSpinButton::UpGlyph() const { return FUpButton ? FUpButton->Glyph() : nullptr; }
void TsSpinButton::SetUpGlyph(TBitmap* Value)
{
    if (FUpButton)
        FUpButton->SetGlyph(Value);
}
TBitmap* TsSpinButton::DownGlyph() const { return FDownButton ? FDownButton->Glyph() : nullptr; }
void TsSpinButton::SetDownGlyph(TBitmap* Value)
{
    if (FDownButton)
        FDownButton->SetGlyph(Value);
}

void TsSpinButton::AdjustButtons(int& W, int& H)
{
    // Nothing moves while loading, with a button gone, or with zero height, and W then stays as
    // given.
    if (ComponentState().Contains(csLoading) || !FUpButton || !FDownButton || H == 0)
        return;
    // With H 21 and W 12, W becomes 15 and half is 10. The up button then spans 0 to 10, and the
    // down button starts at 10 and is 11 high, taking the odd pixel.
    W = std::max(W, 15);
    const int half = H / 2;
    FUpButton->SetBounds(0, 0, W, half);
    FDownButton->SetBounds(0, half, W, H - half);
}

void TsSpinButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // The layout runs first, so the base gets the width as AdjustButtons widened it.
    AdjustButtons(AWidth, AHeight);
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TsSpinButton::PaintTo(HDC DC, const TPoint& P)
{
    if (FUpButton)
        FUpButton->PaintTo(DC, P);
    // The down button is painted below the up button by the up button's height, or at P when the
    // up button is gone.
    if (FDownButton)
        FDownButton->PaintTo(DC, TPoint{P.x, P.y + (FUpButton ? FUpButton->Height() : 0)});
}

void TsSpinButton::BtnClick(TObject* Sender)
{
    // Any sender other than the up button, the down button included, counts as a down click.
    if (Sender == FUpButton) {
        if (OnUpClick)
            OnUpClick(this);
    } else if (OnDownClick) {
        OnDownClick(this);
    }
}

void TsSpinButton::SetFocusBtn(TsRepeatSpeedButton* Btn)
{
    // Does nothing unless the container is a focusable tab stop. The constructor clears TabStop,
    // so by default the rectangle never moves.
    if (!TabStop() || !CanFocus() || Btn == FFocusedButton)
        return;
    if (FFocusedButton)
        FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() - tbFocusRect);
    FFocusedButton = Btn;
    // While the container is unfocused, the choice is only recorded. BeforeFrame shows the
    // rectangle on WM_SETFOCUS.
    if (Focused()) {
        Btn->SetTimeBtnState(Btn->TimeBtnState() + tbFocusRect);
        Invalidate();
    }
}

void TsSpinButton::BtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int, int)
{
    if (Button != mbLeft)
        return;
    SetFocusBtn(dynamic_cast<TsRepeatSpeedButton*>(Sender));
    // A press moves focus to FocusControl, which is the edit when the edit built the container, if
    // it can take focus. The container focuses itself only when it has no focus control.
    TWinControl* f = FFocusControl;
    if (f && f->TabStop() && f->CanFocus() && !f->Focused())
        f->SetFocus();
    else if (!f && TabStop() && !Focused() && CanFocus())
        SetFocus();
}

bool TsSpinButton::OwnCommand(TMessage& Message)
{
    // Answers the skin queries the frame cannot answer from skin data of its own, using the owning
    // edit.
    switch (Message.WParamHi) {
    case SMC_GET_UPDATING:
        Message.Result = FOwner && FOwner->Updating() ? 1 : 0;
        return true;
    case SMC_GET_BG_INFO: {
        auto* info = reinterpret_cast<PkvBGInfo>(Message.LParam);
        // A null info pointer counts as answered, with nothing filled in.
        if (!info)
            return true;
        TsCommonData* edit = FOwner ? FOwner->SkinData() : nullptr;
        if (edit && edit->CacheBmp() && edit->CacheBmp()->Width() > 0) {
            info->BgType = btCache;
            info->Bmp = edit->CacheBmp();
            // The buttons use the edit's cache as their background, offset by the container's
            // position plus 2. At Left 80 and Top 0, the offset is (82, 2).
            info->Offset = TPoint{Left() + 2, Top() + 2};
        } else {
            info->BgType = btFill;
        }
        // The colour is asked from the edit with SMC_GET_BG_COLOR, which AfterMessage answers.
        // Without an edit, it is the button face colour.
        info->Color = FOwner ? TColor(FOwner->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_GET_BG_COLOR), 0))
                             : ColorToRGB(clBtnFace);
        return true;
    }
    default:
        // Other commands are left to the frame.
        return false;
    }
}

// Every message goes through the frame, which calls the hooks OwnCommand and BeforeFrame.
void TsSpinButton::WndProc(TMessage& Message) { FFrame.WndProc(Message); }

bool TsSpinButton::BeforeFrame(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // The container asks for the arrow keys, so dialog navigation does not take them from it.
        Message.Result = DLGC_WANTARROWS;
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The base handles the focus change first. Then the remembered button gains or loses the
        // rectangle.
        TWinControl::WndProc(Message);
        if (FFocusedButton) {
            TTimeBtnState s = FFocusedButton->TimeBtnState();
            FFocusedButton->SetTimeBtnState(Message.Msg == WM_SETFOCUS ? s + tbFocusRect : s - tbFocusRect);
            FFocusedButton->Invalidate();
        }
        return true;
    case WM_SIZE: {
        // After the base resize, the buttons are laid out again. The container is resized only
        // when AdjustButtons changed the size.
        TWinControl::WndProc(Message);
        int w = Width(), h = Height();
        AdjustButtons(w, h);
        if (w != Width() || h != Height())
            SetBounds(Left(), Top(), w, h);
        Message.Result = 0;
        return true;
    }
    default:
        return false;
    }
}

KV_BEGIN_PUBLISHED(TsSpinButton, TWinControl)
    B.Object(L"UpGlyph", &C::UpGlyph, &C::SetUpGlyph);
    B.Object(L"DownGlyph", &C::DownGlyph, &C::SetDownGlyph);
    B.Ref(L"FocusControl", &C::FocusControl, &C::SetFocusControl);
    B.Event(L"OnUpClick", &C::OnUpClick);
    B.Event(L"OnDownClick", &C::OnDownClick);
KV_END_PUBLISHED

// ---------------------------------------------------------------------------
// TsBaseSpinEdit

TsBaseSpinEdit::TsBaseSpinEdit(TComponent* AOwner) : TsEdit(AOwner)
{
    // csAcceptsControls is on only while the container is created and parented, and is taken off
    // again at the end of the constructor.
    SetControlStyle(ControlStyle() - csSetCaption + csAcceptsControls);
    FButton = New<TsSpinButton>(this);
    FButton->SetVisible(false);
    FButton->SetParent(this);
    // A press on either button focuses the edit (BtnMouseDown).
    FButton->SetFocusControl(this);
    // The container's clicks become this edit's virtual UpClick and DownClick, which the flavours
    // override.
    FButton->OnUpClick = Bind(this, &TsBaseSpinEdit::UpClick);
    FButton->OnDownClick = Bind(this, &TsBaseSpinEdit::DownClick);
    FButton->SetVisible(true);
    SetControlStyle(ControlStyle() - csAcceptsControls);
}

TsBaseSpinEdit::~TsBaseSpinEdit()
{
    // The component ownership frees the container; its clicks end here.
    if (FButton) {
        // The handlers are emptied so that no click reaches this edit's overrides while it is torn
        // down.
        FButton->OnUpClick = TNotifyEvent();
        FButton->OnDownClick = TNotifyEvent();
    }
}

void TsBaseSpinEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TsEdit::Notification(AComponent, Operation);
    // FButton is cleared when the container is freed, and every use of it tests for null.
    if (Operation == opRemove && AComponent == FButton)
        FButton = nullptr;
}

void TsBaseSpinEdit::Loaded()
{
    TsEdit::Loaded();
    // The text rectangle is set again once the streamed size is known.
    SetEditRect();
}

void TsBaseSpinEdit::CreateParams(TCreateParams& Params)
{
    TsEdit::CreateParams(Params);
    // A multi-line edit takes a text rectangle that keeps off the buttons.
    Params.Style = (Params.Style & ~DWORD(WS_BORDER)) | ES_MULTILINE | WS_CLIPCHILDREN;
}

void TsBaseSpinEdit::CreateWnd()
{
    TsEdit::CreateWnd();
    // Both steps need the handle. They run again on each WM_SIZE (AfterMessage).
    PlaceButton();
    SetEditRect();
}

void TsBaseSpinEdit::SetEditRect()
{
    if (!HandleAllocated() || !FButton)
        return;
    // The text stops 3 pixels before the buttons: an edit 121 wide with a button 18 wide gets a
    // right edge of 100. A narrow edit is held at 0. EM_SETRECTNP sets the rectangle without
    // repainting.
    RECT r{0, 0, std::max(0, Width() - FButton->Width() - 3), ClientHeight() + 1};
    ::SendMessageW(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TsBaseSpinEdit::PlaceButton()
{
    // The container sits 4 pixels in from the right and is 4 shorter than the edit. An edit of 121
    // by 23 puts it at x 99 with height 19.
    if (FButton)
        FButton->SetBounds(Width() - FButton->Width() - 4, 0, FButton->Width(), std::max(0, Height() - 4));
}

UnicodeString TsBaseSpinEdit::TextOutsideSelection()
{
    const UnicodeString t = Text();
    // The selection is clamped to the text. For "12.5" with start 1 and length 2, the result is
    // "1" + "5" = "15".
    const int start = std::clamp(SelStart(), 0, int(t.size()));
    const int length = std::clamp(SelLength(), 0, int(t.size()) - start);
    return t.substr(0, size_t(start)) + t.substr(size_t(start + length));
}

void TsBaseSpinEdit::Beep() { ::MessageBeep(0); }

bool TsBaseSpinEdit::IsValidChar(wchar_t Key)
{
    const bool control = Key < L' ';
    // With the editor off, only control characters pass, such as Ctrl+C, and never backspace or
    // Enter. Enter is refused in every case, because the edit is multi-line and Enter would break
    // the line.
    if (!FEditorEnabled)
        return control && Key != L'\b' && Key != L'\r';
    return Key == FormatSettings.DecimalSeparator || Key == L'+' || Key == L'-' || (Key >= L'0' && Key <= L'9') ||
           (control && Key != L'\r');
}

void TsBaseSpinEdit::KeyDown(WORD& Key, TShiftState Shift)
{
    // Without the editor, Delete would take text away like a typed key.
    if (Key == VK_DELETE && !FEditorEnabled)
        Key = 0;
    // The base sees the key first and may clear it. Up and down then step like the buttons.
    TsEdit::KeyDown(Key, Shift);
    if (Key == VK_UP)
        UpClick(this);
    else if (Key == VK_DOWN)
        DownClick(this);
    if (Key)
        SetEditRect();
}

void TsBaseSpinEdit::KeyPress(wchar_t& Key)
{
    // A refused key is cleared and beeps, and a cleared key never reaches the base.
    if (Key && !IsValidChar(Key)) {
        Key = 0;
        Beep();
    }
    if (Key)
        TsEdit::KeyPress(Key);
}

void TsBaseSpinEdit::WMPaste(TMessage& Message)
{
    // Pasting and cutting do nothing with the editor off or when read-only. Pasted text is not
    // filtered here, because IsValidChar sees only typed keys.
    if (FEditorEnabled && !ReadOnly())
        TsEdit::WMPaste(Message);
}

void TsBaseSpinEdit::WMCut(TMessage& Message)
{
    if (FEditorEnabled && !ReadOnly())
        TsEdit::WMCut(Message);
}

void TsBaseSpinEdit::PrepareCache()
{
    TsCommonData* d = SkinData();
    InitCacheBmp(d);
    // The skin section is painted into the cache in state 1 when the control is active and state 0
    // otherwise, over the parent's cache.
    PaintItem(d, GetParentCache(d), true, ControlIsActive(d) ? 1 : 0, TRect(0, 0, Width(), Height()),
              TPoint{Left(), Top()}, d->CacheBmp(), false);
    PaintText();
    if (!Enabled()) {
        // The real buttons are hidden: their picture goes into the cache.
        if (FButton) {
            // The buttons are offset by the border: 0 without a single border, 2 with Ctl3D, and 1
            // flat.
            const int b = BorderStyle() != bsSingle ? 0 : Ctl3D() ? 2 : 1;
            TCanvas* c = d->CacheBmp()->Canvas();
            // The canvas is locked while the container paints onto its handle.
            c->Lock();
            FButton->PaintTo(c->Handle(), TPoint{b + FButton->Left(), b + FButton->Top()});
            c->Unlock();
        }
        // The disabled look goes over the whole cache, the painted buttons included.
        PaintDisabledLook(this, d, DisabledKind());
    }
    // The cache counts as current until something sets BGChanged again.
    d->BGChanged = false;
}

// Takes a plain function pointer, so only lambdas without captures fit. It skips a container or
// button that is gone.
void TsBaseSpinEdit::ButtonsOf(void (*Act)(TsRepeatSpeedButton*))
{
    if (!FButton)
        return;
    for (TsRepeatSpeedButton* b : {FButton->UpButton(), FButton->DownButton()})
        if (b)
            Act(b);
}

bool TsBaseSpinEdit::SkinCommandAfter(TMessage& Message)
{
    TsEdit::SkinCommandAfter(Message);
    if (!FButton)
        return true;
    for (TsRepeatSpeedButton* b : {FButton->UpButton(), FButton->DownButton()}) {
        if (!b)
            continue;
        // Each button gets the same skin command. After SMC_SKIN_SET a button is enabled again,
        // and after any other command it is only invalidated.
        b->Perform(Message.Msg, Message.WParam, Message.LParam);
        if (Message.WParamHi == SMC_SKIN_SET)
            b->SetEnabled(true);
        else
            b->Invalidate();
    }
    // Disabled and skinned, the edit draws the buttons itself.
    FButton->SetVisible(Enabled() || !FCommonData->Skinned());
    // The visibility may have changed, so the text rectangle is set again.
    SetEditRect();
    return true;
}

namespace {
// The wheel's notches (toward zero, as integer division goes).
int WheelNotches(const TMessage& Message) { return int(short(Message.WParamHi)) / WHEEL_DELTA; }
} // namespace

bool TsBaseSpinEdit::DoPaint(TsPaintRequest& Request)
{
    // Requests that do not paint pass straight to the edit.
    if (!Request.Paint())
        return TsEdit::DoPaint(Request);
    // After the edit's painting the buttons, their fades stopped, paint
    // themselves anew over it.
    TLifeWatch life(this);
    // When the edit does not paint, the frame paints by default.
    if (!TsEdit::DoPaint(Request))
        FFrame.DefaultPaint(Request);
    TsCommonData* d = FCommonData.get();
    // The painting may free the edit, so nothing below runs unless it is still alive and skinned.
    if (!life.Alive() || !d || !d->Skinned())
        return true;
    d->SetUpdating(d->GetUpdating());
    // While the edit is neither updating nor disabled, each button's fade is stopped and its
    // background is marked changed, so it redraws from the fresh picture.
    if (!d->IsUpdating() && Enabled())
        ButtonsOf([](TsRepeatSpeedButton* b) {
            b->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_STOP_FADING), 0);
            b->SkinData()->BGChanged = true;
        });
    return true;
}

void TsBaseSpinEdit::AfterMessage(TMessage& Message)
{
    TsEdit::AfterMessage(Message);
    TsCommonData* d = FCommonData.get();
    if (!d)
        return;
    // Skin commands are handled in this switch and return. The window messages are handled below.
    if (Message.Msg == SM_KORVEXCMD) {
        switch (Message.WParamHi) {
        case SMC_PARENT_UPDATED:
            if (FButton)
                FButton->Repaint();
            break;
        case SMC_GET_BG_COLOR:
            if (d->Skinned()) {
                const TColor c = GetBGColor(d, 0);
                // When disabled, the skinned background is mixed half and half with the parent's
                // colour. The container passes this colour on to the buttons.
                Message.Result = Enabled() ? c : MixColors(GetControlColor(Parent()), c, 0.5);
            }
            break;
        case SMC_GET_BG_INFO:
            if (d->Skinned())
                InitBGInfo(d, reinterpret_cast<PkvBGInfo>(Message.LParam), 0);
            break;
        default:
            break;
        }
        return;
    }
    switch (Message.Msg) {
    case WM_SIZE:
        // A resize places the container again before the text rectangle.
        PlaceButton();
        SetEditRect();
        break;
    case CM_FONTCHANGED:
        SetEditRect();
        break;
    case WM_SETFOCUS:
        if (AutoSelect())
            SelectAll();
        break;
    case CM_ENABLEDCHANGED:
        // When skinned, disabled buttons are hidden and PrepareCache paints them instead. When not
        // skinned, each button follows the container's Enabled, which was just set.
        if (FButton) {
            FButton->SetEnabled(Enabled());
            if (d->Skinned())
                FButton->SetVisible(Enabled());
            else
                ButtonsOf([](TsRepeatSpeedButton* b) {
                    b->SetEnabled(b->Parent() && b->Parent()->Enabled());
                });
        }
        break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        ButtonsOf([](TsRepeatSpeedButton* b) {
            // When the mouse enters or leaves the edit, each button drops its hover state, stops
            // fading and repaints.
            b->SkinData()->SetMouseAbove(false);
            b->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_STOP_FADING), 0);
            b->GraphRepaint();
        });
        break;
    case CM_MOUSEWHEEL:
        // The wheel steps only when not read-only. The base WheelStep refuses, and a range edit
        // steps even by 0 notches and answers 1.
        if (!ReadOnly() && WheelStep(WheelNotches(Message)))
            Message.Result = 1;
        break;
    case CM_EXIT:
        ShowValueOnExit();
        break;
    default:
        break;
    }
}

KV_BEGIN_PUBLISHED(TsBaseSpinEdit, TsEdit)
    B.Bool(L"EditorEnabled", &C::EditorEnabled, &C::SetEditorEnabled, true);
    B.Event(L"OnUpClick", &C::OnUpClick);
    B.Event(L"OnDownClick", &C::OnDownClick);
KV_END_PUBLISHED

// ---------------------------------------------------------------------------
// TsSpinEdit

namespace {
bool Loading(TComponent* C) { return C->ComponentState().Contains(csLoading); }
} // namespace

TsSpinEdit::TsSpinEdit(TComponent* AOwner) : TsRangeSpinEdit(AOwner) {}

// A non-number reads as MinValue, and a number is returned unheld: "-5" gives -5 even with
// MinValue 0.
int TsSpinEdit::Value()
{
    int v = 0;
    return TryStrToInt(Text(), v) ? v : FMinValue;
}

void TsSpinEdit::SetValue(int V)
{
    // While reading from a resource, nothing is written to the text.
    if (!Loading(this))
        SetText(IntToStr(CheckValue(V)));
}

void TsSpinEdit::Step(long long Delta)
{
    // The sum is taken in long long and clamped to int. INT_MAX + 1 stays INT_MAX. With range 0 to
    // 10, 9 + 5 gives 14, and SetValue writes "10".
    const long long v = std::clamp<long long>(Value() + Delta, INT_MIN, INT_MAX);
    SetValue(int(v));
}

bool TsSpinEdit::IsValidChar(wchar_t Key)
{
    const bool control = Key < L' ';
    // With the editor off, the rule matches the base class: only control characters other than
    // backspace and Enter.
    if (!EditorEnabled())
        return control && Key != L'\b' && Key != L'\r';
    // Digits only: a value below zero is reached by the buttons, the arrow
    // keys and the wheel.
    return (Key >= L'0' && Key <= L'9') || (control && Key != L'\r');
}

void TsSpinEdit::ShowValueOnExit()
{
    // A value outside the range is written back held in it.
    const int v = Value();
    // With range 0 to 10, the text "25" reads 25, and CheckValue gives 10, so "10" is written. The
    // text "abc" reads 0, which is already in range, so the text stays.
    if (CheckValue(v) != v)
        SetValue(v);
}

KV_BEGIN_PUBLISHED(TsSpinEdit, TsBaseSpinEdit)
    B.Int(L"Increment", &C::Increment, &C::SetIncrement, 1);
    B.Int(L"MaxValue", &C::MaxValue, &C::SetMaxValue, 0);
    B.Int(L"MinValue", &C::MinValue, &C::SetMinValue, 0);
    B.Int(L"Value", &C::Value, &C::SetValue, 0);
KV_END_PUBLISHED

// ---------------------------------------------------------------------------
// TsDecimalSpinEdit

TsDecimalSpinEdit::TsDecimalSpinEdit(TComponent* AOwner) : TsRangeSpinEdit(AOwner) {}

bool TsDecimalSpinEdit::IsSeparator(wchar_t Key) const
{
    // When set, only the system separator counts. Otherwise both ',' and '.' count, whatever the
    // system uses.
    return FUseSystemDecSeparator ? Key == FormatSettings.DecimalSeparator : Key == L',' || Key == L'.';
}

bool TsDecimalSpinEdit::TextValue(Extended& V)
{
    UnicodeString t = Text();
    // Without the system's separator either one may have been typed.
    if (!FUseSystemDecSeparator)
        for (wchar_t& c : t)
            if (c == L',' || c == L'.')
                c = FormatSettings.DecimalSeparator;
    // With ',' as the system separator, "1.5" becomes "1,5" before parsing and reads as 1.5.
    return TryStrToFloat(t, V);
}

Extended TsDecimalSpinEdit::Value()
{
    // Until a key is typed or a button acts, the stored value is returned. After that the text is
    // parsed, and text that does not parse reads 0, not held in the range.
    if (!FChangedManually)
        return FValue;
    Extended v = 0;
    return TextValue(v) ? v : 0;
}

void TsDecimalSpinEdit::SetValue(Extended V)
{
    // Value reads the stored value again until the next accepted key or button.
    FChangedManually = false;
    // The value is held only when MaxValue is above MinValue. With range 0 to 1 and places 2, 2.5
    // is stored as 1 and shown as "1.00", with the separator from FormatSettings.
    FValue = FMaxValue > FMinValue ? std::min(std::max(V, FMinValue), FMaxValue) : V;
    if (!Loading(this))
        SetText(FloatToStrF(CheckValue(FValue), ffFixed, 18, FDecimalPlaces));
}

void TsDecimalSpinEdit::SetDecimalPlaces(int Value)
{
    if (Value == FDecimalPlaces)
        return;
    // Stored as given; the text shows no more places than a number holds.
    FDecimalPlaces = Value;
    // The current value, typed text included, is written again with the new number of places.
    SetValue(CheckValue(this->Value()));
}

void TsDecimalSpinEdit::Step(Extended Delta)
{
    // Value reads the typed text only once FChangedManually is set. A button sets it first in
    // ButtonActs, but the wheel calls Step directly.
    SetValue(Value() + Delta);
}

bool TsDecimalSpinEdit::IsValidChar(wchar_t Key)
{
    const bool control = Key < L' ';
    const bool separator = IsSeparator(Key);
    const bool sign = Key == L'+' || Key == L'-';
    // A separator or sign is checked against the text that stays once the selection is replaced.
    bool valid = separator || (control && Key != L'\r') || sign || (Key >= L'0' && Key <= L'9');
    if (valid && (separator || sign)) {
        // What stays of the text when the key replaces the selection.
        const UnicodeString rest = TextOutsideSelection();
        const size_t signAt = rest.find_first_of(L"+-");
        if (separator) {
            const bool hasSeparator = FUseSystemDecSeparator ? rest.find(FormatSettings.DecimalSeparator) != UnicodeString::npos
                                                             : rest.find_first_of(L",.") != UnicodeString::npos;
            // A separator is refused when no decimal places are allowed, when one is already
            // there, or when a sign stands at or after the caret. In "-12" with the caret at 0,
            // the sign is at 0, so the separator is refused.
            if (FDecimalPlaces <= 0 || hasSeparator || (signAt != UnicodeString::npos && int(signAt) >= SelStart()))
                valid = false;
        } else if (SelStart() != 0 || signAt != UnicodeString::npos) {
            valid = false;
        }
    }
    // With the editor off, the outcome matches the other edits: only control characters other than
    // backspace are accepted.
    if (!EditorEnabled() && (!control || Key == L'\b'))
        valid = false;
    // Every accepted key, control characters included, makes Value read the text from now on.
    if (valid)
        FChangedManually = true;
    return valid;
}

void TsDecimalSpinEdit::ShowValueOnExit()
{
    const Extended v = Value();
    // With range 0 to 10, a typed "12.5" reads 12.5, and the stored 10 is shown as "10.00" with
    // the system separator.
    if (CheckValue(v) != v)
        SetValue(v);
}

KV_BEGIN_PUBLISHED(TsDecimalSpinEdit, TsBaseSpinEdit)
    B.Float(L"Increment", &C::Increment, &C::SetIncrement);
    B.Float(L"MaxValue", &C::MaxValue, &C::SetMaxValue);
    B.Float(L"MinValue", &C::MinValue, &C::SetMinValue);
    B.Float(L"Value", &C::Value, &C::SetValue);
    // The value properties are streamed without defaults. DecimalPlaces defaults to 2 and
    // UseSystemDecSeparator to true.
    B.Int(L"DecimalPlaces", &C::DecimalPlaces, &C::SetDecimalPlaces, 2);
    B.Bool(L"UseSystemDecSeparator", &C::UseSystemDecSeparator, &C::SetUseSystemDecSeparator, true);
KV_END_PUBLISHED

namespace {
// The comma expression registers the four classes once, during static initialisation.
[[maybe_unused]] const bool kRegistered =
    (RegisterClasses<TsSpinButton, TsSpinEdit, TsDecimalSpinEdit, TsTimePicker>(), true);
} // namespace
