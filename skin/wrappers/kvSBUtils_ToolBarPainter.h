// The painting of a class-library tool bar from its custom-draw events,
// one painter for its two owners: the skinned tool bar (TsToolBar,
// skin/controls sToolBar) and the wrapper of a class-library tool bar
// (TkvToolBarVCLWnd, kvSBUtils_ToolBar).  The bar from its section over the
// parent's background, each button from "TOOLBUTTON" with its caption,
// image and drop-down arrow; a non-flat bar's hot button is tracked here.
// Where the owners differ they say so: where the bar stands in its parent,
// the look of a disabled button, their own custom-draw handler.
//
// The wrapper of a standard tool-bar window (TkvToolBarWnd) draws from what
// the window reports, not from a class-library bar: it shares the divider
// and the glyph frames below and keeps its own button picture (the whole
// "TOOLBUTTON" item, the caption on two lines, the image list's own
// drawing, one blend for a disabled button).
//
// Part of unit kvSBUtils.  GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/ComCtrls.h"
#include "skin/base/sMaskData.h"
#include "skin/core/sCommonData.h"

// The painter names the bar, its skin data and where the bar stands in its
// parent; the rest lives here.
class TkvToolBarPainter {
public:
    virtual ~TkvToolBarPainter() = default;

    // The button under the mouse of a non-flat bar (-1 none), and the
    // drop-down button whose menu is open (nil none).
    int HotButtonIndex = -1;
    TToolButton* DroppedButton = nullptr;

    // The bar painted; nil while there is none.
    virtual TToolBar* PaintedBar() const = 0;
    virtual TsCommonData* PainterData() const = 0;
    // The bar's top-left corner in its parent's client area.
    virtual TPoint BarPosition() = 0;
    // The painter's custom-draw handler of one button.
    virtual void DrawButtonEvent(TToolButton* Button, TCustomDrawState State, TTBCustomDrawFlags& Flags) = 0;
    // The look of a disabled button.
    virtual TsDisabledKind ButtonDisabledKind() const { return TsDisabledKind{dkBlended}; }

    // Where the bar's client area lies in its window (its edges and border):
    // one offset for the cache under the buttons and for the background
    // the bar's children are given.
    TPoint ClientOffset() const;
    // The section over the parent's background, window-sized.
    void PrepareCache();
    TRect GetButtonRect(int Index) const;
    // The first button whose rectangle holds P when it is a button, a check
    // button or a drop-down button; -1 otherwise.
    int IndexByMouse(const TPoint& P) const;
    // The bar's background into its canvas, over the whole client area.
    void PaintBackground();
    // One button into the bar's canvas.
    void PaintButton(TToolButton* Button, TCustomDrawState State, TTBCustomDrawFlags& Flags);
    // The button painted at once into the bar's window.
    void RepaintButton(int Index);
    // Hot tracking of a non-flat bar and the drop-down state.
    void TrackMouse(const TPoint& P);
    void MouseLeft();
    void DropDownClosed();
    void Notified(const TMessage& Message);
    // The four bands of the cache around the client area into DC (window
    // coordinates), the client area clipped out.
    void PaintFrameBands(HDC DC);
    // A print into DC: the bands, then the client area through WM_PAINT.
    void Print(HDC DC);

private:
    TToolButton* ButtonByCommand(int Command) const;
    void RepaintUnlessDown(int Index);
};

// The bar's background: the cache from R.TopLeft (the client area's place
// in the window) into ARect of DC, children that paint themselves clipped out.
void PaintBarBackground(TWinControl* Control, TsCommonData* SkinData, const TRect& R, HDC DC, const TRect& ARect);

class TsSkinManager;

// The skin's divider between tool buttons: the section "DIVIDER" when it
// has a border image, else -1 (the bars then draw no divider).
int ToolDividerIndex(TsSkinManager* Manager);
// The divider (section Index) over the rectangle Divider of Bmp, over what
// lies behind it (CI), Offset being Divider's place in CI.  Each bar says
// where its dividers stand.
void PaintToolDivider(TsSkinManager* Manager, int Index, const TCacheInfo& CI, const TRect& Divider,
                      const TPoint& Offset, TBitmap* Bmp);

// One frame of a skin image (at least one frame, the picture part of a
// masked one): the size of a glyph the tool bars draw.
TSize ToolGlyphFrameSize(const TsMaskData& MD);
