// The skinned frame of a window: what a form's provider and a dialog's
// skinner share of their frames, held in one object each of them owns.
// It reads the facts the frame's geometry depends on (the window, the
// system's metrics, the skin's layout values; the owner adds its own) and
// keeps the metrics made of them until a fact changes; it cuts the window
// region from the skin's transparent corners; it owns the system menu and
// the caption bar (TsCaptionBar); and it is what the extended-border window
// and the caption buttons' fades talk to.  What differs between a form and a dialog the frame asks its
// owner through TkvFrameOwner.  Part of sSkinProvider.
//
// The metrics are read again after FactsChanged: the owner calls it on
// every message its window procedure gets (the window's size, styles and
// state, the system's metrics and the skin change only through messages)
// and whenever it changes a fact of its own (button faces, the border
// window, the menu lines).
// GUI thread only.
#pragma once

#include <windows.h>

#include <optional>

#include "classlib/graphics/Graphics.h"
#include "skin/base/sMessages.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/forms/sCaptionBar.h"
#include "skin/forms/sSkinProvider_Metrics.h"
#include "skin/forms/sSkinProvider_SysMenu.h"

class TsSkinManager;
class TkvBorderForm;

// A window that answers KV_OWN_REGION_MSG (sMessages) keeps its own region.
bool KeepsOwnRegion(HWND Wnd);

// The size of one frame of a skin image (0 x 0 for none): an image with a
// bitmap of its own keeps its frames side by side over two rows (picture
// and mask).
TSize FrameFaceSize(const TsSkinManager* Manager, int MaskIndex);

// What a skinned frame asks of the window that owns it: a form's provider
// or a dialog's skinner.  Hit codes are those of the skinned caption.
class TkvFrameOwner {
public:
    virtual ~TkvFrameOwner() = default;
    // The owner's window (0 when it has none).
    virtual HWND FrameHandle() = 0;
    // The owner's skin data; its cache bitmap is the window image.
    virtual TsCommonData* FrameSkinData() = 0;
    virtual TkvBorderForm* FrameBorderForm() = 0;
    // The facts only the owner knows: the border style, menus, which
    // caption buttons there are and how wide, the icon, the grip.
    virtual void ReadFrameFacts(TsFrameFacts& F) = 0;
    // Which system-menu entries and caption buttons the window allows now.
    virtual TsSysMenuState SysMenuState() = 0;
    // A system command chosen from the system menu.
    virtual void SysMenuCommand(WPARAM Command);
    // Rebuilds the window image when its background changed.
    virtual void PaintAll() = 0;

    // --- what the caption bar asks, where forms and dialogs differ
    // The skin draws the caption (False: a form that leaves its non-client
    // area to the system; its caption buttons then never light up).
    virtual bool CaptionDrawn();
    // The window is active: its caption shows so.
    virtual bool CaptionActive() = 0;
    virtual TsCaptionText CaptionText() = 0;
    // The section of the title band and its text (-1 none: the text then
    // takes the frame's own section).
    virtual int CaptionTitleIndex() = 0;
    // The icon at the caption's left.
    virtual TsCaptionIcon CaptionIcon(const TsFrameMetrics& M) = 0;
    // A frame of small faces on a skin without the small close face takes
    // the big faces as a big frame does: the close button alone takes the
    // skin's lone close face, and the buttons are spaced while the close
    // button shows the big close face (a dialog's).  False: the frame then
    // takes the big close face whatever buttons it shows, and only a form
    // of a single or sizing border spaces its buttons (a form's).
    virtual bool CaptionBigOnFallBack();
    // A form's title buttons (nullptr: none).
    virtual TsTitleButtons* CaptionTitleButtons();
    // An MDI main form: it shows its maximised child's buttons in its menu
    // line, and this is that child.
    virtual bool CaptionMDIForm();
    virtual TsMDIChildState CaptionMDIChild();

    // A hit code the owner's user answers first (0: none).
    virtual int FrameExtHitTest(TMessage& Message);
    // A double click on the caption's icon or title that the border window passes on.
    virtual void FrameDoubleClick(int HitCode) = 0;
    // Constant alpha of the whole window (255 unless the form is translucent).
    virtual BYTE FrameAlpha();
    // The rectangle of the client area in the border window, for a hole
    // there (empty: no hole).
    virtual TRect FrameClientHole();
    // The modal loop runs over the owner (the border window keeps its region).
    virtual bool FrameModal();
};

class TsSkinnedFrame {
public:
    explicit TsSkinnedFrame(TkvFrameOwner& Owner);
    ~TsSkinnedFrame();
    TsSkinnedFrame(const TsSkinnedFrame&) = delete;
    TsSkinnedFrame& operator=(const TsSkinnedFrame&) = delete;

    TkvFrameOwner& Owner() const { return FOwner; }
    HWND Handle() const { return FOwner.FrameHandle(); }
    TsCommonData* SkinData() const { return FOwner.FrameSkinData(); }
    TsSkinManager* Manager() const;
    TkvBorderForm* BorderForm() const { return FOwner.FrameBorderForm(); }
    // The skin's shadow around the image while a border window exists.
    TRect ShadowSize() const;

    // --- facts and metrics
    // The facts as they are now (the owner's added).
    TsFrameFacts ReadFacts() const;
    // The layout values of the skin, and the system's metrics.
    void ReadSkinFacts(TsFrameFacts& F) const;
    static void ReadSystemFacts(TsFrameFacts& F);
    // A fact may have changed: the metrics are read again when next asked.
    void FactsChanged() { FStale = true; }
    // The metrics of the facts (kept until a fact changes).  Metrics()
    // answers a copy that a caller may keep across calls that change them.
    const TsFrameMetrics& Current();
    TsFrameMetrics Metrics() { return Current(); }
    // Where the window's top-left lies in the image, and the system
    // frame's width (without the skin's).
    TPoint ImageOrigin() { return Current().ImageOrigin(); }
    int SysBorderWidth() { return Current().SysBorderWidth(false); }

    // --- window region
    // The skin's transparent corners of the window image: the border's
    // top and bottom bands and the title's (TitleIndex, TitleSection) top band.
    TAOR ArOR;
    void FillArOR(int TitleIndex, const UnicodeString& TitleSection);
    // The window image's rectangle without ArOR (the caller owns it).
    HRGN CornerRegion();
    // The region the window takes: the window without its system frame
    // and caption while a border window shows them; with CutZoomedFrame
    // a maximised window without one loses its system frame; else the
    // corners.
    HRGN WindowRegion(bool CutZoomedFrame);
    // Rgn becomes the window's region; a region the system refuses is
    // freed.  True when it was set.
    bool SetRegion(HRGN Rgn, bool Repaint);

    // --- caption bar
    TsCaptionBar& CaptionBar() { return FCaption; }

    // --- system menu
    TsSystemMenu* SystemMenu() const { return FSystemMenu.get(); }
    // Makes the menu when there is none yet (see TsSystemMenu).
    TsSystemMenu* MakeSystemMenu(TComponent* MenuOwner, bool FromWindow);
    void FreeSystemMenu();

private:
    TkvFrameOwner& FOwner;
    std::optional<TsFrameMetrics> FMetrics;
    bool FStale = true;
    TOwned<TsSystemMenu> FSystemMenu;
    TsCaptionBar FCaption{*this};
};
