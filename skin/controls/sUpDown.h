// sUpDown: the skinned up-down control (TsUpDown).  The system's
// "msctls_updown32" window keeps clicking, auto-repeat, the position and the
// associate; TsUpDown tracks which of its two buttons is hot or pressed and
// paints both from the skin's scroll-button sections, with their arrows.
// It keeps no skin data of its own: it follows the skin manager its parent
// answers with (a page control) or the default manager.  The page control
// puts one in place of the tab control's own scroller.  GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/ComCtrls.h"
#include "skin/base/sConst.h"
#include "skin/wrappers/sSkinFrame.h"

class TsSkinManager;

// Which button is hot or pressed.  The first button is the upper one of a
// vertical control and the left one of a horizontal control.
enum TsDrawingState { dsDefault, dsPrevUp, dsNextUp, dsPrevDown, dsNextDown };
enum TsBtnKind { sbkTop, sbkLeft, sbkBottom, sbkRight };

// ---------------------------------------------------------------------------
// The two buttons' geometry and rules, from plain values.

// The first button's rectangle: the upper half (rounded down) of a vertical
// control, the left half of a horizontal one.
TRect UpDownFirstRect(const TSize& Size, bool Vertical);
// The rest of the control.
TRect UpDownSecondRect(const TSize& Size, bool Vertical);
// The position at which a button can go no further: Max for the upper and
// the right button, Min for the lower and the left one.
int UpDownLimit(TsBtnKind Kind, int Min, int Max);
// The kinds of the first and the second button.
inline TsBtnKind UpDownFirstKind(bool Vertical) { return Vertical ? sbkTop : sbkLeft; }
inline TsBtnKind UpDownSecondKind(bool Vertical) { return Vertical ? sbkBottom : sbkRight; }
// The hot state for the point P (client coordinates): the button under it,
// unless that button is inaccessible; dsDefault outside the control.
TsDrawingState UpDownHotState(const TPoint& P, const TSize& Size, bool Vertical, bool FirstInaccessible,
                              bool SecondInaccessible);
// Where an arrow of Arrow's size is centred in a button of Btn's size; a
// negative coordinate means that the arrow does not fit (two pixels or more
// larger than the button).
TPoint UpDownArrowPos(const TSize& Btn, const TSize& Arrow);

// ---------------------------------------------------------------------------
// It runs on the frame every skinned control shares without skin data of its
// own: "skinned" there means that the skin paints the buttons now.
class TsUpDown : public TCustomUpDown, public TsSkinFrameHost {
    KV_CLASS(TsUpDown)
    KV_PUBLISHED
public:
    explicit TsUpDown(TComponent* AOwner);
    void WndProc(TMessage& Message) override;

    // A section for both buttons in place of the scroll-button sections
    // (when the skin has it).
    const UnicodeString& ButtonSkin() const { return FButtonSkin; }
    void SetButtonSkin(const UnicodeString& Value);
    TsDisabledKind DisabledKind() const { return FDisabledKind; }
    void SetDisabledKind(TsDisabledKind Value);
    // A button whose limit the position has reached looks disabled and
    // never turns hot or pressed.
    bool ShowInaccessibility() const { return FShowInaccessibility; }
    void SetShowInaccessibility(bool Value);
    TsDrawingState DrawingState() const { return FDrawingState; }
    void SetDrawingState(TsDrawingState Value);

    // The first button's rectangle.
    TRect BtnRect();
    // The section the button of Kind is painted from: ButtonSkin when the
    // skin has it, else the scroll button's of Kind; -1 without a manager.
    int ButtonSection(TsBtnKind Kind);
    // Paints the button of Kind into Btn (sized to the first button; the
    // second button's bitmap takes the rest of the control).
    void DrawBtn(TBitmap* Btn, TsBtnKind Kind);
    // The manager the buttons are painted with: the parent's, else the default.
    TsSkinManager* Manager();
    // The skin paints the buttons now (both sections of the orientation).
    bool SkinPainting();

protected:
    // The left button went down on the control and has not come up.
    bool Pressed = false;

private:
    bool Vertical() const { return Orientation() == udVertical; }
    bool Inaccessible(TsBtnKind Kind);
    // Both buttons from the skin onto DC (the window's own, through
    // BeginPaint, when 0).
    void PaintSkinned(HDC DC);
    void HitTest(TMessage& Message);
    void Press();
    void Release();

    // TsSkinFrameHost: the queries 7 and 60 and the own manager's removal
    // and refresh (a repaint) answered without skin data; hit test and mouse
    // before the frame, skinned or not; the paint hook while the skin paints.
    TControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return nullptr; }
    void InheritedWndProc(TMessage& Message) override { TCustomUpDown::WndProc(Message); }
    bool ForeignSkinCommand(TMessage& Message) override;
    bool BeforeFrame(TMessage& Message) override;
    bool FrameSkinned() override { return HandleAllocated() && SkinPainting(); }
    bool DoPaint(TsPaintRequest& Request) override;
    bool OwnSkinnedMessage(TMessage& Message) override;

    TsSkinFrame FFrame{*this};

    bool FShowInaccessibility = true;
    TsDisabledKind FDisabledKind{dkBlended};
    TsDrawingState FDrawingState = dsDefault;
    UnicodeString FButtonSkin;
};
