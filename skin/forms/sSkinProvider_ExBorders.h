// The extended-border window of a skinned window and the fade animation of
// its caption buttons.  Part of sSkinProvider.
//
// Both serve a skinned frame (TsSkinnedFrame), which a form's provider or
// a dialog's skinner owns; they reach the owner only through the frame.
//
// The border window (TkvBorderForm) is a layered top-level window right
// behind its owner that shows the owner's whole window image, with the
// shadow, rounded corners and wide frame the skin gives it.  Clicks on its
// frame reach the owner as non-client messages with WParam -1; over the
// shadow the mouse falls through to the window below.
//
// A caption button's fade (TkvSBAnimation) lays a small layered window over
// the button that shows its new face, or its glow, with an opacity that
// rises or falls a step per timer tick.  The animation belongs to the
// button's record alone (TsCaptionButton::Timer): whoever frees the record
// or its owner frees the animation first (KillAnimations), and an
// animation whose owner or window went stops where it is.
// GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/graphics/Graphics.h"
#include "skin/core/sCommonData.h"
#include "skin/forms/sSkinProvider_Metrics.h"
#include "skin/forms/sSkinProvider_SkinnedFrame.h"
#include "skin/wrappers/sSkinFrame.h"

struct TsCaptionButton;
class TsSkinManager;
class TkvBorderForm;

// Gives Wnd the owner that Form has.  The system keeps an owned window above
// its owner: a window of the library's own that must lie right behind Form
// (or between Form and its border window) is never owned by Form itself,
// whoever the class library would make its owner.
void OwnLikeForm(HWND Wnd, HWND Form);

class TkvBorderForm : public TPersistent {
    KV_CLASS(TkvBorderForm)
public:
    explicit TkvBorderForm(TsSkinnedFrame* AFrame);
    ~TkvBorderForm() override;

    // Repaints and places the window right behind its owner; Blend is the
    // constant alpha of the window.
    void UpdateExBordersPos(bool Redraw = true, int Blend = 255);
    // The hit code at the message's screen point in the owner's frame as
    // the border window shows it (-1: nothing there, or the owner is
    // disabled); a caption button there becomes hot.
    int Ex_WMNCHitTest(TMessage& Message);
    bool Ex_WMSetCursor(TMessage& Message);
    // The point of a mouse message (screen for non-client messages, the
    // window's own for client ones) lies over the shadow.
    bool MouseAboveTheShadow(TMessage& Message);
    // The region of the window (0: none).
    HRGN MakeRgn();
    HWND Handle() const;

    // --- the owner's, as the border window's callers know them
    HWND OwnerHandle() const { return FFrame ? FFrame->Handle() : nullptr; }
    int OffsetX() { return FFrame->Current().OffsetX(); }
    int OffsetY() { return FFrame->Current().OffsetY(); }
    TRect ShadowSize() const { return FFrame->ShadowSize(); }
    int CaptionHeight(bool CheckSkin = true) { return FFrame->Current().CaptionHeight(CheckSkin); }
    TRect IconRect() { return FFrame->Current().IconRect(); }
    // 0 for a dialog, which has no menu line.
    int MenuHeight() { return FFrame->Current().MenuHeight(); }
    void PaintAll() { FFrame->Owner().PaintAll(); }
    void KillAnimations() { FFrame->CaptionBar().KillAnimations(); }
    // The owner's buttons are always repainted.
    void SetHotHT(int HitCode, bool Repaint = true)
    {
        (void)Repaint;
        FFrame->CaptionBar().SetHotHT(HitCode, true);
    }
    // Copies of the owner's button records.
    TsCaptionButton ButtonMin() { return FFrame->CaptionBar().ButtonMin; }
    TsCaptionButton ButtonMax() { return FFrame->CaptionBar().ButtonMax; }
    TsCaptionButton ButtonClose() { return FFrame->CaptionBar().ButtonClose; }
    TsCaptionButton ButtonHelp() { return FFrame->CaptionBar().ButtonHelp; }
    // A button's fade ends by itself; nothing to finish here.
    void FinishAnimation(int BtnIndex) { (void)BtnIndex; }

    TsSkinnedFrame* FFrame;
    TsCommonData* SkinData;
    bool kvInMouseMsg = false;
    TForm* AForm = nullptr;
    TWndMethod OldBorderProc;
    bool ExBorderShowing = false;
    TBitmap* ShadowTemplate = nullptr;  // not owned

private:
    void BorderProc(TMessage& Message);
    // WM_PAINT, WM_PRINT, WM_PRINTCLIENT and WM_ERASEBKGND; false: the
    // window's own procedure.
    bool DoPaint(TsPaintRequest& Request);
    void PassThroughShadow(TMessage& Message);
    void ForwardClick(TMessage& Message, WPARAM Code);
    void DoubleClick(TMessage& Message);
    // The screen point of a message relative to the border window.
    TPoint LocalPoint(TMessage& Message, bool ClientMessage);
};

class TkvSBAnimation : public TTimer {
    KV_CLASS(TkvSBAnimation)
public:
    explicit TkvSBAnimation(TsSkinnedFrame* AFrame);
    ~TkvSBAnimation() override;

    void StartAnimation(int NewState, bool ToUp);
    void ChangeState(int NewState, bool ToUp);
    // One timer step (the timer calls it every 12 ms; tests call it by hand).
    void OnAnimTimer(TObject* Sender);
    int Step() const;
    int Offset();
    TRect GetFormBounds();
    void MakeForm();
    void MakeImg();
    void UpdateForm(int Blend);
    void CheckMouseLeave();

    TsSkinnedFrame* Frame;
    TkvBorderForm* BorderForm = nullptr;
    TsCommonData* SkinData = nullptr;
    HWND FormHandle = nullptr;
    TsCaptionButton* PBtnData = nullptr;
    int CurrentLevel = 0;
    int CurrentState = 0;
    bool Up = false;
    int MaxIterations = 0;
    TForm* AForm = nullptr;
    TBitmap* ABmp = nullptr;
    // The constant alpha shown last (0 before the first step).
    int ShownBlend = 0;

private:
    bool Glowing();
    int GlowMask();
    void FreeWindow();
};

// Gives a window image the alpha a border window shows: the shadow's
// margins see-through, the window inside them opaque, the skin's shadow
// template (active or inactive) around it, and the template's pixels where
// the frame's masks leave the corners transparent (the top corners from
// TopMask, the bottom ones from BottomMask; TopLeftMax > 0 keeps the
// top-left corner within that square).  Answers the template it used.
TBitmap* PaintExBorderAlpha(TBitmap* Image, const TRect& Shadow, TsSkinManager* Sm, bool Active, int TopMask,
                            int BottomMask, int TopLeftMax = 0);

// The same with a skin that draws its whole frame and title in the
// extended-border picture (ExDrawMode 1): the template is laid over the
// whole image with the corner sizes of that picture's mask (the side ones
// kept within SideLimit + the shadow unless SideLimit < 0; a skin without
// the mask frames it by the shadow widened by ExContentOffs).  The title's
// pieces are painted over it afterwards (KeepAlphaOfChangedPixels).
// Answers the template it used (nullptr: none, the image only prepared).
TBitmap* PaintExModeTemplate(TBitmap* Image, const TRect& Shadow, TsSkinManager* Sm, bool Active, int SideLimit);
// Every pixel of a 32-bit image that differs from the 32-bit copy Saved
// taken of its top-left part gets back the alpha it had there: what was
// painted over the copy shows with the opacity the picture below gave it.
void KeepAlphaOfChangedPixels(TBitmap* Image, TBitmap* Saved);

// Starts or redirects the fade of one caption button of Frame.
void StartSBAnimation(TsCaptionButton* Btn, int State, int Iterations, bool Up, TsSkinnedFrame* Frame);
// Frees the fade of one caption button (nothing when it has none).
void KillAnimation(TsCaptionButton& Btn);
