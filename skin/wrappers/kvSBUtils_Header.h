// The skinned column header of a list view ("SysHeader32" child): every
// column painted from the skin's section "COLHEADER" ("BUTTON" when the skin
// lacks it) in its normal, hot or pressed state, with its sort arrow, its
// image of the list's small images and its text in the section's colours,
// aligned as the column's format asks; the area after the last column as
// an empty column.  Shared by the
// list-view wrapper (any list view) and the skinned list view
// (skin/controls/sListView); each keeps its own header subclassing and
// hover and press states and asks these routines for the geometry, the
// column under the mouse or pressed, and the pictures.  Both answer the
// header's paint messages through one entry (HeaderPaintMessage), giving
// it only what differs between them (TkvHeaderPaintHost).
//
// Part of unit kvSBUtils.  GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/ImgList.h"
#include "classlib/controls/Messages.h"
#include "classlib/graphics/Graphics.h"

class TsSkinManager;

// What the header's pictures are made of.
struct TkvHeaderLook {
    HWND Header = nullptr;
    TsSkinManager* Manager = nullptr;
    HWND List = nullptr;                 // the list: the text takes its font
    TColor BackColor = clWindow;         // what lies behind the section (the list's colour)
    TCustomImageList* Images = nullptr;  // the list's small images (nil: no column images)
    bool ImagesEnabled = true;           // images drawn enabled (as the list is)
    int Hover = -1;                      // column index under the mouse (-1, -2: none)
    int Pressed = -1;                    // column index pressed (-1: none)
};

// The column index shown at display position Position (-1 for none).
int HeaderIndexOfPosition(HWND Header, int Position);
// The rectangle (header client) of the column shown at display position
// Position; empty when there is none.
TRect HeaderPositionRect(HWND Header, int Position);
// The display position of the column under the screen point P; -2 for none.
int HeaderPositionAt(HWND Header, const TPoint& P);
// The column index under the mouse as a WM_NCHITTEST tells it (the screen
// point in LParam); -2 for none.
int HeaderHotColumn(HWND Header, LPARAM ScreenPoint);
// The column index a left press at the header-client point of a
// WM_LBUTTONDOWN's LParam presses: -1 on a divider or outside the columns.
int HeaderPressedColumn(HWND Header, LPARAM ClientPoint);
// The state a column paints in: 2 pressed (while a column is pressed only
// that one), 1 hot, 0 normal.  Index below 0 (the free area) is always 0.
int HeaderColumnState(int Index, int Hover, int Pressed);
// One column (Index: its item index; below 0 the free area after the last
// column) at R of DC.
void PaintHeaderColumn(const TkvHeaderLook& Look, const TRect& R, int Index, HDC DC);
// Every column and the free area after them into DC (header client
// coordinates); answers the height of the header's row.
int PaintHeaderColumns(const TkvHeaderLook& Look, HDC DC);

// ---------------------------------------------------------------------------
// The one paint entry of a skinned, subclassed header.

// What the header's owner (the list view, the list-view wrapper) gives the
// paint entry: where the picture's facts come from and the header's own
// procedure.
class TkvHeaderPaintHost {
public:
    virtual ~TkvHeaderPaintHost() = default;
    // The header and its look now: hover and pressed columns, the list
    // (font, rows), colour, images.
    virtual TkvHeaderLook HeaderLook() = 0;
    // The columns are painted now; false: the paint is answered with
    // nothing drawn (the owner's picture is not ready).
    virtual bool HeaderPaintable() { return true; }
    // The height of the header's row, after a paint that drew columns.
    virtual void HeaderRowPainted(int Height) = 0;
    // The header's own procedure (the one it had before the subclassing).
    virtual void PassOnHeader(TMessage& Message) = 0;
};

// Answers a paint message of the header Host holds, once for every owner:
// WM_PAINT (into the DC it brings, else between BeginPaint and EndPaint)
// and WM_PRINTCLIENT paint every column from the skin, WM_ERASEBKGND
// answers 1 (the columns cover the client area), WM_PRINT goes to the
// header's own procedure, whose print draws the non-client part (if any)
// and asks for the erase and the client through the header's procedure,
// so through this entry: a printed header is the picture the screen
// shows.  False (nothing done) for any other message.
bool HeaderPaintMessage(TkvHeaderPaintHost& Host, TMessage& Message);
// Every column into DC (header client coordinates) while Host lets them
// paint; the row's height goes to Host.
void PaintHeaderFor(TkvHeaderPaintHost& Host, HDC DC);
