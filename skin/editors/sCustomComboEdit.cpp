/*
 * Holds the edit with a button and that button. TsEditButton is a flat speed button aligned right
 * inside its TsCustomComboEdit. For each paint it takes its glyph from the owner's GlyphMode and
 * its background from the edit's cached picture. The edit is a mask edit made multi-line so that
 * SetEditRect can narrow its text rectangle by the button's width; that is redone after creation,
 * loading, resizing, font and skin changes, keys and mouse clicks. A button click, or the click
 * key, calls ButtonClick, which shows or closes PopupWindow; a focus change, a cancel-mode message
 * or a mouse click on the edit closes it.
 */
#include "skin/editors/sCustomComboEdit.h"

#include <algorithm>
#include <utility>

#include "classlib/controls/Forms.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sVclUtils.h"
#include "skin/editors/sCustomComboEdit_Popup.h"
#include "skin/paint/kvAlphaImageList.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"

// ---------------------------------------------------------------------------
// TsEditButton

TsEditButton::TsEditButton(TComponent* AOwner)
    : TsSpeedButton(AOwner), FOwner(dynamic_cast<TsCustomComboEdit*>(AOwner))
{
    FCommonData->SetSkinSection(L"SPEEDBUTTON_SMALL");
    SetDisabledGlyphKind(TsDisabledGlyphKind{dgBlended});
    SetFlat(true);
    SetCursor(crArrow);
    // Right-aligned inside the edit; this width is what SetEditRect and PaintText keep the text
    // away from.
    SetAlign(alRight);
    SetWidth(22);
    SetShowCaption(false);
    SetAnimatEvents(TkvAnimatEvents{aeMouseEnter, aeMouseLeave});
}

bool TsEditButton::GlyphReady() const
{
    const TComponentState s = ComponentState();
    // Glyph setup is skipped while loading or destroying, and when the owner is no combo edit (the
    // cast in the constructor gave null) or has no glyph mode.
    return FOwner && FOwner->GlyphMode() && FCommonData && !s.Contains(csLoading) && !IsDestroying();
}

int TsEditButton::GlyphWidth()
{
    return FOwner && FOwner->GlyphMode() ? FOwner->GlyphMode()->Width() : 0;
}

int TsEditButton::GlyphHeight()
{
    return FOwner && FOwner->GlyphMode() ? FOwner->GlyphMode()->Height() : 0;
}

// Before painting, points the button at the owner's glyph. A usable glyph-mode image list gives
// the plain, hot or pressed index by CurrentState (1 hot, 2 pressed); without one, the built-in
// resource list at the owner's DefBmpID is used.
void TsEditButton::BeginInitGlyph()
{
    if (!GlyphReady())
        return;
    TsGlyphMode* g = FOwner->GlyphMode();
    // The setters below must not repaint the button in the middle of a paint.
    FCommonData->CtrlSkinState |= CSS_INUPDATE;
    TCustomImageList* images = g->Images();
    if (images && g->ImageIndex() >= 0 && g->ImageIndex() < images->Count()) {
        SetImages(images);
        int index = g->ImageIndex();
        switch (CurrentState()) {
        case 1: index = g->ImageIndexHot(); break;
        case 2: index = g->ImageIndexPressed(); break;
        default: break;
        }
        // An out-of-range state index falls back to the plain one: ImageIndex 3 with ImageIndexHot
        // -1 gives 3 when hot.
        if (index < 0 || index >= images->Count())
            index = g->ImageIndex();
        SetImageIndex(index);
    } else {
        SetImages(kvResImgList());
        SetImageIndex(FOwner->DefBmpID());
    }
    // The frames the button was sized for (GlyphMode.Width is one frame).
    if (NumGlyphs() != g->ImageCount())
        SetNumGlyphs(g->ImageCount());
    FCommonData->CtrlSkinState &= WORD(~CSS_INUPDATE);
}

// Detaches the image list again under the same no-repaint flag, so the button holds the list only
// between BeginInitGlyph and EndInitGlyph.
void TsEditButton::EndInitGlyph()
{
    if (!GlyphReady())
        return;
    FCommonData->CtrlSkinState |= CSS_INUPDATE;
    SetImages(nullptr);
    FCommonData->CtrlSkinState &= WORD(~CSS_INUPDATE);
}

// Builds the button's cache from the edit's: its area is copied out of the edit's cache at the
// button's position, then the glyph is drawn on top and, when disabled, blended by DisabledKind.
void TsEditButton::PrepareCache()
{
    TsCommonData* d = FCommonData.get();
    TsCommonData* ed = FOwner ? FOwner->SkinData() : nullptr;
    if (!d || !ed) {
        TsSpeedButton::PrepareCache();
        return;
    }
    // The edit's cache is rebuilt first when missing or sized differently, so the copy below reads
    // a current picture of the right size.
    if (!ed->CacheBmp() || ed->CacheBmp()->Width() != FOwner->Width() || ed->CacheBmp()->Height() != FOwner->Height())
        FOwner->PrepareCache();
    BeginInitGlyph();
    InitCacheBmp(d);
    HDC dc = d->CacheBmp()->Canvas()->Handle();
    ::BitBlt(dc, 0, 0, Width(), Height(), ed->CacheBmp()->Canvas()->Handle(), Left() + EditButtonOffset,
             Top() + EditButtonOffset, SRCCOPY);
    DrawGlyph();
    d->BGChanged = false;
    EndInitGlyph();
    if (!Enabled())
        BmpDisabledKind(d->CacheBmp(), DisabledKind(), Parent(),
                        MakeCacheInfo(ed->CacheBmp(), EditButtonOffset, EditButtonOffset), TPoint{Left(), Top()});
}

void TsEditButton::Paint()
{
    TsCommonData* ed = FOwner ? FOwner->SkinData() : nullptr;
    // Skinned owner: the speed button paints itself, except during an animation unless printing to
    // kvPrintDC; unskinned: standard painting with the glyph set up around it.
    if (ed && ed->Skinned()) {
        if (InAnimationProcess && Canvas()->Handle() != kvPrintDC)
            return;
        TsSpeedButton::Paint();
        return;
    }
    BeginInitGlyph();
    StdPaint(false);
    EndInitGlyph();
}

void TsEditButton::PaintTo(HDC DC, const TPoint& P)
{
    TsCommonData* ed = FOwner ? FOwner->SkinData() : nullptr;
    // Skinned painting is used only when both the edit and the button are skinned.
    PaintButtonTo(this, DC, P, ed && ed->Skinned() && FCommonData->Skinned());
}

// ---------------------------------------------------------------------------
// TsCustomComboEdit: life

TsCustomComboEdit::TsCustomComboEdit(TComponent* AOwner) : TsMaskEdit(AOwner)
{
    FCommonData->COC = COC_TsCustomComboEdit;
    SetAutoSize(false);
    // Owned and parented by the edit; its click and mouse events go to the edit's handlers.
    FButton = New<TsEditButton>(this);
    FButton->SetParent(this);
    FButton->SetVisible(true);
    FButton->OnClick = Bind(this, &TsCustomComboEdit::EditButtonClick);
    FButton->OnMouseDown = Bind(this, &TsCustomComboEdit::EditButtonMouseDown);
    FButton->OnMouseUp = Bind(this, &TsCustomComboEdit::EditButtonMouseUp);
    // Owned by the edit and deleted in the destructor; Btn links it to the button.
    FGlyphMode = new TsGlyphMode(this);
    FGlyphMode->Btn = FButton;
    SetHeight(21);
}

TsCustomComboEdit::~TsCustomComboEdit()
{
    SetPopupWindow(nullptr);
    if (FButton) {
        // The button's events are emptied so that none of them can call back into the edit being
        // destroyed.
        FButton->OnClick = TNotifyEvent();
        FButton->OnMouseDown = TMouseEvent();
        FButton->OnMouseUp = TMouseEvent();
    }
    delete std::exchange(FGlyphMode, nullptr);
}

void TsCustomComboEdit::AfterConstruction()
{
    TsMaskEdit::AfterConstruction();
    FFrame.Loaded();
}

void TsCustomComboEdit::Loaded()
{
    TsMaskEdit::Loaded();
    FFrame.Loaded();
    // SetEditRect does nothing until the edit has a parent and a window handle, so it is repeated
    // here and in CreateWnd.
    SetEditRect();
}

void TsCustomComboEdit::CreateParams(TCreateParams& Params)
{
    TsMaskEdit::CreateParams(Params);
    // A multi-line edit takes a text rectangle (SetEditRect); the
    // alignment style is the class library's.
    Params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
}

void TsCustomComboEdit::CreateWnd()
{
    TsMaskEdit::CreateWnd();
    UpdateButton();
    SetEditRect();
}

void TsCustomComboEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TsMaskEdit::Notification(AComponent, Operation);
    // Only removals matter. A removed button clears both pointers, so nothing sizes or paints
    // through it afterwards.
    if (Operation != opRemove || !AComponent)
        return;
    if (AComponent == FButton) {
        FButton = nullptr;
        if (FGlyphMode)
            FGlyphMode->Btn = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Properties

bool TsCustomComboEdit::GetReadOnly()
{
    // The published flag, not the window's read-only state, which also depends on DirectInput.
    return FReadOnly;
}

void TsCustomComboEdit::UpdateReadOnly()
{
    // The window is read-only when either setting asks for it. ReadOnly false with DirectInput
    // false gives a read-only window whose button still works, because EditButtonClick checks
    // FReadOnly alone.
    TsMaskEdit::SetReadOnly(FReadOnly || !FDirectInput);
}

void TsCustomComboEdit::SetReadOnly(bool Value)
{
    if (FReadOnly == Value)
        return;
    FReadOnly = Value;
    UpdateReadOnly();
}

void TsCustomComboEdit::SetDirectInput(bool Value)
{
    FDirectInput = Value;
    UpdateReadOnly();
}

void TsCustomComboEdit::SetShowButton(bool Value)
{
    if (FShowButton == Value)
        return;
    FShowButton = Value;
    // Order: the button's visibility, then the text rectangle that depends on ShowButton, then a
    // redraw.
    UpdateButton();
    SetEditRect();
    FCommonData->Invalidate();
}

void TsCustomComboEdit::UpdateButton()
{
    if (!FButton)
        return;
    if (FButton->Visible() != FShowButton)
        FButton->SetVisible(FShowButton);
    if (FGlyphMode)
        FGlyphMode->Invalidate();
}

void TsCustomComboEdit::Invalidate()
{
    TsMaskEdit::Invalidate();
    // FInInvalidate stops re-entry while the button is updated from here.
    if (!FButton || FInInvalidate)
        return;
    // The glyph settings size the button, which may realign inside the edit.
    FInInvalidate = true;
    // Unless drawing is restricted, the button's background is marked stale, so its next
    // PrepareCache copies the edit's new picture.
    if (!RestrictDrawing && FButton->SkinData())
        FButton->SkinData()->BGChanged = true;
    UpdateButton();
    FInInvalidate = false;
}

// ---------------------------------------------------------------------------
// Painting

bool TsCustomComboEdit::IsActive()
{
    if (TsMaskEdit::IsActive())
        return true;
    TsCommonData* b = FButton ? FButton->SkinData() : nullptr;
    // The edit also counts as active while the mouse is over its button or the button is active.
    return b && (b->MouseAbove() || ControlIsActive(b));
}

void TsCustomComboEdit::SetEditRect()
{
    if (!Parent() || !HandleAllocated())
        return;
    const int button = FShowButton && FButton ? FButton->Width() : 0;
    // A client width of 100 with a shown 22-wide button gives a text rectangle 78 wide. A hidden
    // button leaves all 100, and the width never drops below 0.
    RECT r{0, 0, std::max(0, ClientWidth() - button), ClientHeight()};
    ::SendMessageW(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TsCustomComboEdit::PaintText()
{
    TsCommonData* d = FCommonData.get();
    TCanvas* c = d->CacheBmp()->Canvas();
    c->Font()->Assign(Font());
    const int w = BorderWidth();
    const int button = FShowButton && FButton ? FButton->Width() : 0;
    TRect r(w, w, Width() - w - button, Height() - w);
    UnicodeString text = EditText();
    // Each character becomes the password char, so the length stays the same.
    if (PasswordChar())
        text = UnicodeString(text.size(), PasswordChar());
    kvWriteTextEx(c, text.c_str(), Enabled() || d->Skinned(), r, GetStringFlags(this, Alignment()) | DT_NOPREFIX, d,
                  ControlIsActive(d));
}

void TsCustomComboEdit::OurPaintHandler(HDC DC)
{
    TsMaskEdit::OurPaintHandler(DC);
    // While printing, PrintWithButton paints the button itself, so it is left out here.
    if (FPrinting || !FButton || !FButton->Visible() || FCommonData->IsUpdating() || !HandleAllocated())
        return;
    // Active, the system's painting has drawn the button with the client area.
    if (ControlIsActive(FCommonData.get()) && DC != kvPrintDC)
        return;
    // Button positions are client coordinates; EditButtonOffset is added to both to paint in the
    // window DC.
    const TPoint at{FButton->Left() + EditButtonOffset, FButton->Top() + EditButtonOffset};
    OnWindowDC(DC, [&](HDC dc) { FButton->PaintTo(dc, at); });
}

void TsCustomComboEdit::PaintBorder(HDC DC)
{
    if (!BorderMayPaint())
        return;
    OnWindowDC(DC, [&](HDC dc) {
        CopyBorder(dc, MaskEditFrame);
        // While active, the button is drawn here with the border, since OurPaintHandler leaves it
        // out then.
        if (FButton && FButton->Visible() && ControlIsActive(FCommonData.get()))
            FButton->PaintTo(dc, TPoint{FButton->Left() + EditButtonOffset, FButton->Top() + EditButtonOffset});
    });
}

void TsCustomComboEdit::PrintWithButton(HDC DC)
{
    TsCommonData* d = FCommonData.get();
    // Updating is cleared so that the cache below is actually made.
    d->SetUpdating(false);
    if (d->BGChanged)
        PrepareCache();
    UpdateCorners(d, 0);
    // The button goes over the finished picture, once.
    FPrinting = true;
    OurPaintHandler(DC);
    FPrinting = false;
    TBitmap* cache = d->CacheBmp();
    // The cache's border is copied over what OurPaintHandler drew, then the button is painted last
    // so the border does not cover it.
    BitBltBorder(DC, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, BorderWidth());
    if (FShowButton && FButton && FButton->Visible())
        FButton->PaintTo(DC, TPoint{FButton->Left() + EditButtonOffset, FButton->Top() + EditButtonOffset});
}

// ---------------------------------------------------------------------------
// The pop-up

void TsCustomComboEdit::SetPopupWindow(TWinControl* Value)
{
    // Only the pointer is stored; the destructor clears it.
    FPopupWindow = Value;
}

bool TsCustomComboEdit::DroppedDown() const
{
    return FPopupWindow && FPopupWindow->Visible();
}

void TsCustomComboEdit::PopupWindowShow()
{
    TWinControl* p = FPopupWindow;
    // Nothing happens without a pop-up, while read-only, or when it is already showing.
    if (!p || GetReadOnly() || DroppedDown())
        return;
    p->SetVisible(false);
    p->SetWidth(FPopupWidth);
    // The edit's top-left in screen coordinates; with no parent, Left and Top are used as they
    // are.
    const TPoint topLeft = Parent() ? Parent()->ClientToScreen(TPoint{Left(), Top()}) : TPoint{Left(), Top()};
    const TRect edit = Bounds(topLeft.x, topLeft.y, Width(), Height());
    const TPoint at =
        PopupWindowPlace(edit, TSize{p->Width(), p->Height()}, FPopupWindowAlign, MonitorWorkAreaOf(edit));
    // The place is applied only by the edit's form: one move puts the
    // pop-up there, after the main form (the edit's form when there is
    // none) in the z-order, and shows it.  An edit on no form leaves its
    // pop-up where it stands.
    if (TCustomForm* owner = GetParentForm(this)) {
        auto* form = dynamic_cast<TForm*>(p);
        if (form && owner->FormStyle() == fsStayOnTop)
            form->SetFormStyle(fsStayOnTop);
        TCustomForm* after = Application && Application->MainForm() ? Application->MainForm() : owner;
        ::SetWindowPos(p->Handle(), after->Handle(), at.x, at.y, p->Width(), p->Height(), SWP_SHOWWINDOW);
    }
    p->SetVisible(true);
}

void TsCustomComboEdit::PopupWindowClose()
{
    if (!DroppedDown())
        return;
    // A form is closed through Close so its close handling runs; any other control is just hidden.
    if (auto* form = dynamic_cast<TCustomForm*>(FPopupWindow.Get()))
        form->Close();
    else
        FPopupWindow->SetVisible(false);
}

void TsCustomComboEdit::Change()
{
    // No OnChange while the pop-up is open: a pop-up that puts a value in
    // raises it itself.
    if (!DroppedDown())
        TsMaskEdit::Change();
}

// ---------------------------------------------------------------------------
// Clicks and keys

void TsCustomComboEdit::DoClick()
{
    EditButtonClick(this);
}

void TsCustomComboEdit::EditButtonClick(TObject*)
{
    // Only ReadOnly blocks the button; DirectInput false still lets it open the pop-up.
    if (!FReadOnly)
        ButtonClick();
}

void TsCustomComboEdit::EditButtonMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}

void TsCustomComboEdit::EditButtonMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}

void TsCustomComboEdit::ButtonClick()
{
    // The handler runs before the toggle, so it can still set PopupWindow for PopupWindowShow.
    if (OnButtonClick)
        OnButtonClick(this);
    if (DroppedDown())
        PopupWindowClose();
    else
        PopupWindowShow();
}

void TsCustomComboEdit::KeyDown(WORD& Key, TShiftState Shift)
{
    TsMaskEdit::KeyDown(Key, Shift);
    // The click key acts only while the glyph mode has a width above 0, and the key is consumed
    // once it clicks.
    if (Key && ShortCut(Key, Shift) == FClickKey && FGlyphMode && FGlyphMode->Width() > 0) {
        EditButtonClick(this);
        Key = 0;
    }
    SetEditRect();
}

void TsCustomComboEdit::KeyPress(wchar_t& Key)
{
    // A multi-line edit wants Enter and Esc itself: the form's default and
    // cancel buttons hear of them here.
    if (Key == L'\r' || Key == 0x1B)
        if (TCustomForm* form = GetParentForm(this))
            form->Perform(CM_DIALOGKEY, WPARAM(Key) & 0xFF, 0);
    // After the mask edit has seen Enter, Key is cleared so that the multi-line window inserts no
    // line break.
    if (Key == L'\r') {
        TsMaskEdit::KeyPress(Key);
        Key = 0;
        return;
    }
    TsMaskEdit::KeyPress(Key);
}

void TsCustomComboEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A click marks the background stale and closes any open pop-up.
    if (!RestrictDrawing)
        FCommonData->BGChanged = true;
    TsMaskEdit::MouseDown(Button, Shift, X, Y);
    PopupWindowClose();
    SetEditRect();
}

void TsCustomComboEdit::WMPaste(TMessage& Message)
{
    // Pasting and cutting need direct input and a writable edit.
    if (FDirectInput && !GetReadOnly())
        TsMaskEdit::WMPaste(Message);
}

void TsCustomComboEdit::WMCut(TMessage& Message)
{
    if (FDirectInput && !GetReadOnly())
        TsMaskEdit::WMCut(Message);
}

void TsCustomComboEdit::CMFocusChanged(TMessage& Message)
{
    // LParam is the newly focused control; focus moving anywhere but this edit closes the pop-up.
    if (DroppedDown() && reinterpret_cast<TWinControl*>(Message.LParam) != this)
        PopupWindowClose();
    TsMaskEdit::CMFocusChanged(Message);
}

void TsCustomComboEdit::CMCancelMode(TMessage& Message)
{
    auto* sender = reinterpret_cast<TControl*>(Message.LParam);
    // Cancel mode caused by the edit or its own button is ignored, so a button click is not undone
    // here.
    if (!FPopupWindow || sender == this || sender == FButton)
        return;
    // A click inside the pop-up leaves it open.
    for (TControl* c = sender; c; c = c->Parent())
        if (c == FPopupWindow)
            return;
    PopupWindowClose();
}

// ---------------------------------------------------------------------------
// The frame's hooks

bool TsCustomComboEdit::BeforeFrame(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    if (!d)
        return false;
    // Only CM_CANCELMODE is acted on; the result is false for every message.
    if (Message.Msg == CM_CANCELMODE)
        CMCancelMode(Message);
    return false;
}

bool TsCustomComboEdit::DoPaint(TsPaintRequest& Request)
{
    // Skinned, the skin active or not: a shown edit waiting for its parent
    // swallows the erase, and a print shows the button.
    TsCommonData* d = FCommonData.get();
    if (d && d->Skinned() && ControlIsReady(this)) {
        if (Request.Erase() && HandleAllocated() && ::IsWindowVisible(Handle())) {
            // The updating state is read again; while it holds, the erase is reported handled and
            // nothing is painted.
            d->SetUpdating(d->GetUpdating());
            if (d->IsUpdating())
                return true;
        } else if (Request.Print()) {
            PrintWithButton(Request.DC());
            return true;
        }
    }
    return TsMaskEdit::DoPaint(Request);
}

bool TsCustomComboEdit::OwnCommand(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    if (!d)
        return false;
    switch (Message.WParamHi) {
    case SMC_GET_BG_INFO:
        if (auto* info = reinterpret_cast<PkvBGInfo>(Message.LParam)) {
            InitBGInfo(d, info, 0);
            // The background offset is the border width on both axes.
            info->Offset = TPoint{BorderWidth(), BorderWidth()};
        }
        return true;
    case SMC_GET_UPDATING:
        // The button never waits for the edit.
        Message.Result = 0;
        return true;
    default:
        return TsMaskEdit::OwnCommand(Message);
    }
}

bool TsCustomComboEdit::SkinCommandAfter(TMessage& Message)
{
    TsMaskEdit::SkinCommandAfter(Message);
    // A copy goes to the child controls, so their replies leave Message as it was; the text
    // rectangle is then set again for the new skin.
    TMessage copy = Message;
    KorvexBroadCast(this, copy);
    SetEditRect();
    return true;
}

void TsCustomComboEdit::AfterMessage(TMessage& Message)
{
    TsMaskEdit::AfterMessage(Message);
    if (!FCommonData)
        return;
    switch (Message.Msg) {
    case WM_SIZE:
    case CM_FONTCHANGED:
        SetEditRect();
        break;
    case WM_SETFOCUS:
        // Focusing selects all text when AutoSelect is on and the text is not empty.
        if (AutoSelect() && !EditText().empty())
            SelectAll();
        break;
    case CM_ENABLEDCHANGED:
        // The button's enabled state follows the edit's.
        if (FButton)
            FButton->SetEnabled(Enabled());
        break;
    case CM_EXIT:
        if (Visible())
            Repaint();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------

KV_BEGIN_PUBLISHED(TsEditButton, TsSpeedButton)
    static_assert(sizeof(C) > 0); // all inherited
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsCustomComboEdit, TsMaskEdit)
    B.Event(L"OnButtonClick", &C::OnButtonClick);
    B.Bool(L"ShowButton", &C::ShowButton, &C::SetShowButton, true);
    // ReadOnly is published through GetReadOnly, so the stored value is the flag, not the window's
    // state.
    B.Int(L"ClickKey", &C::ClickKey, &C::SetClickKey, DefaultClickKey, L"TShortCut");
    B.Object(L"GlyphMode", &C::GlyphMode);
    B.Bool(L"DirectInput", &C::DirectInput, &C::SetDirectInput, true);
    B.Bool(L"ReadOnly", &C::GetReadOnly, &C::SetReadOnly, false);
KV_END_PUBLISHED
