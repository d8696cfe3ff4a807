// The caption bar of a skinned frame: what the title band shows and what
// the mouse does there, one object for forms and dialogs alike, owned by
// the frame (TsSkinnedFrame::Caption).  It holds the caption buttons (the
// system's four, and an MDI main form's three for its maximised child in
// the menu line) with their faces, their hot and pressed states and the
// mouse tracking that puts a hot button out when the mouse leaves; it
// paints the title band into the window image (the title section, the
// icon, the caption text, the strip kept behind the buttons, the buttons)
// and shows one button's new state on the window, at once or as a fade.
//
// Where forms and dialogs differ it asks the frame's owner (TkvFrameOwner):
// where the icon comes from, the text and a form's added title, the title
// section, a form's title buttons and MDI buttons.  Places come from the
// frame's metrics, the same the hit test answers.  Part of sSkinProvider.
// GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/graphics/Graphics.h"
#include "classlib/rtl/Classes.h"
#include "skin/forms/sSkinProvider_Metrics.h"
#include "skin/forms/sSkinProvider_Title.h"

class TsSkinnedFrame;
class TsSkinManager;

// The caption's icon as its owner gives it.
struct TsCaptionIcon {
    // A glyph of the owner's own: drawn through its mask when 32-bit, else
    // stretched to GlyphSize with the key colour 0xFF00FF left out.
    TBitmap* Glyph = nullptr;
    TSize GlyphSize{};
    // Otherwise an icon at Size.  FromResource: the icon's own picture of
    // that size is taken from its resource (the system's application icon
    // when there is none).
    HICON Icon = nullptr;
    TSize Size{};
    bool FromResource = false;
};

// The caption's text as its owner gives it.
struct TsCaptionText {
    UnicodeString Text;
    bool Enabled = true;
    TAlignment Alignment = taLeftJustify;
    TkvAddedTitle* Added = nullptr;  // a text after the caption (a form's)
};

// The maximised MDI child whose buttons an MDI main form's menu line shows.
struct TsMDIChildState {
    bool Zoomed = false;   // the active child is maximised
    bool HasMenu = false;  // the child's system menu answers the two below
    bool EnabledMin = false, EnabledRestore = false;
};

// The skin's faces of the caption buttons (mask indexes of "GLOBALINFO",
// -1 where the skin has none), as a caption bar takes them: the small ones
// for a frame without a single or sizing border, else the big ones; with
// CloseAlone the close button takes the skin's lone close face wherever it
// takes a big face and the skin has one.  A skin without the close face
// asked for gives every button its big face (FellBack, Big).
struct TsCaptionFaces {
    int Close = -1, Min = -1, Max = -1, Help = -1;
    bool Big = false;
    bool FellBack = false;
};
TsCaptionFaces CaptionFaces(TsSkinManager* Manager, bool Small, bool CloseAlone);

// The one picture of a caption button: the face Face at P of Dst in State
// (0 normal, 1 hot, 2 pressed), faint while the button is disabled or
// normal on an inactive window.  Frames and the library's own title bars
// (the calculator's) draw their buttons with it.
void DrawCaptionFace(TsSkinManager* Manager, TBitmap* Dst, const TPoint& P, int Face, int State, bool Faint);

class TsCaptionBar {
public:
    explicit TsCaptionBar(TsSkinnedFrame& Frame);
    ~TsCaptionBar();
    TsCaptionBar(const TsCaptionBar&) = delete;
    TsCaptionBar& operator=(const TsCaptionBar&) = delete;

    // --- the buttons
    TsCaptionButton ButtonMin, ButtonMax, ButtonClose, ButtonHelp, MDIMin, MDIMax, MDIClose;
    // The code of the button that is hot or pressed (0 none; -1 the mouse
    // left for the border window's shadow).
    int CurrentHT = 0;
    // A caption button is held down (set by SetPressedHT, cleared by SetHotHT).
    bool Pressed() const { return FPressed; }
    // The record of a hit code (a title button's for 1000 + i); nullptr for
    // any other code.
    TsCaptionButton* ButtonByCode(int HitCode);
    // The skin's faces of the buttons, of the title buttons and the caption
    // frame's section, looked up again (after every skin change).
    void UpdateIconsIndexes();
    // What the buttons add to the frame's facts: the width of each face, the
    // height of the row, the title buttons, the MDI buttons' sizes.
    void ReadButtonFacts(TsFrameFacts& F);
    // The face a button shows now (-1 none) and whether it is disabled.
    int FaceOf(int HitCode, bool& Disabled);
    // The same by the facts F (those the window image is painted from).
    int FaceOf(int HitCode, bool& Disabled, const TsFrameFacts& F);
    int FaceOf(int HitCode)
    {
        bool disabled;
        return FaceOf(HitCode, disabled);
    }
    // The fades of every button are freed.
    void KillAnimations();

    // --- the mouse
    // The mouse is over the button HitCode now (0: none; -1: it left for
    // the shadow).  A button that becomes hot asks the system to say when
    // the mouse leaves the window's frame, where no hit test follows.
    void SetHotHT(int HitCode, bool Repaint = true);
    // The button HitCode is pressed.
    void SetPressedHT(int HitCode);
    // Shows one button's new state on the window: as a fade while the
    // manager allows glowing or a border window shows the frame, else drawn
    // into the image on the strip kept behind the buttons and copied to the
    // window.
    void RepaintButton(int HitCode);

    // --- the window image
    // The title band: the title section (not in ExMode, where the
    // extended-border picture is the title's ground), the icon and the
    // skin's bar behind the buttons.
    void PaintTitle(const TsFrameMetrics& M);
    // The caption text.  TitleBand: the title band as the extended-border
    // picture left it, which a caption frame goes over.
    void PaintText(const TsFrameMetrics& M, TBitmap* TitleBand = nullptr);
    // Keeps the title band while the skin's border looks the same in every
    // state (made again when the image's width changes).
    void KeepTitleBG(const TsFrameMetrics& M);
    // Saves the strip behind the buttons and draws every button.
    void PaintButtons(const TsFrameMetrics& M);
    // The image behind a button without the button, into Dst at (0, 0).
    void ButtonBackground(const TsCaptionButton& Btn, TBitmap* Dst);
    // A title button's glyph centred in Dst (nothing for other codes).
    void ButtonGlyph(int HitCode, TBitmap* Dst, bool Pressed);
    // The icon into the image at the metrics' icon place.
    void DrawIcon(const TsFrameMetrics& M);
    // Keeps the strip behind the buttons (TempBmp), aligned with the
    // image's right edge, over the title and menu rows.
    void SaveBGForBtns(const TsFrameMetrics& M);

    // --- sizes
    // A caption button's face width (21 when the skin has no face for it).
    int SysButtonWidth(const TsCaptionButton& Btn);
    // A title button's width: its glyph's or the skin's "TITLEBUTTON" face's.
    int UserButtonWidth(TsTitleButton* Button);
    // The width of the skin's bar (mask MaskIndex) behind the buttons: the
    // buttons' room and the bar's two ends.
    int BarWidth(const TsFrameMetrics& M, int MaskIndex);

    // The strip behind the buttons as the last rebuild left it, aligned
    // with the image's right edge, and the kept title band.
    TOwned<TBitmap> TempBmp;
    TOwned<TBitmap> TitleBG;
    // The glow mask of the caption text, kept for the active (FGlow1) and
    // the inactive caption (FGlow2).
    TOwned<TBitmap> FGlow1, FGlow2;
    // The skin's "TITLEBUTTON" face and "CAPTION" section (-1 none).
    int UserBtnIndex = -1;
    int CaptionSkinIndex = -1;

private:
    TsSkinnedFrame& FFrame;
    bool FPressed = false;

    TsSkinManager* Manager() const;
    TBitmap* Image() const;
    bool Active();
    TsTitleButtons* TitleButtons();
    TsTitleButton* TitleButton(int HitCode);
    int NormFace(const TsCaptionButton& Btn);
    bool Fades(int HitCode);
    void DrawButton(TsCaptionButton& Btn, int Face, bool Enabled);
    void DrawTitleGlyph(TsTitleButton* Button, const TRect& R, bool Pressed, TBitmap* Dst);
    void DrawMDIButtons(const TsFrameMetrics& M);
    void DrawTitleBar(const TsFrameMetrics& M);
    void PaintAddedTitle(TkvAddedTitle* Added, TRect TextR, int AddWidth, int Section);
    void CopyButtonToWindow(const TRect& R);
    void DropGlow(TsCaptionButton& Btn);
    void TrackLeave();
};
