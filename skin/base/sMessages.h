// The skin library's command message: one window message whose high word of
// WParam carries a sub-command and whose low word a small argument; LParam
// carries the skin manager, a record or a control; the answer is the
// message's result (0 from a window that does not know the sub-command).
#pragma once

#include <windows.h>

// 0xA100; every sender and receiver compares with this variable.
extern UINT SM_KORVEXCMD;

// Sub-commands ("down": manager or parent to forms and controls; "up": child
// to its parent window; "self": to the window concerned).
constexpr int SMC_SKIN_SET = 1;          // down, LParam = the manager
constexpr int SMC_SKIN_REMOVE = 2;       // down, LParam = the manager
constexpr int SMC_SKIN_REFRESH = 3;      // down, LParam = the manager
constexpr int SMC_GET_PROVIDER = 4;      // self: the form's skin provider, 0 when none
constexpr int SMC_PARENT_UPDATED = 6;    // down
constexpr int SMC_IS_SKINNED = 7;        // self: 1 from every skinned window
constexpr int SMC_SET_UPDATING = 8;      // argument 1 = updating on
constexpr int SMC_SET_URGENT = 9;        // argument 1 = on
constexpr int SMC_GET_UPDATING = 10;     // 1 when the picture is not ready
constexpr int SMC_GET_HALFVISIBLE = 11;
constexpr int SMC_BG_MAY_CHANGE = 12;    // argument 1 = yes
constexpr int SMC_SECTION_UPDATE = 13;   // down, section in GlobalSectionName
constexpr int SMC_GET_DROPPED = 14;
constexpr int SMC_STOP_FADING = 16;
constexpr int SMC_BG_CHANGED = 17;
constexpr int SMC_REPAINT_NOW = 18;
constexpr int SMC_GET_TEXTURED = 19;
constexpr int SMC_REPAINT_IF_MOVED = 20; // argument 1 = redraw now
constexpr int SMC_GET_BG_COLOR = 21;
constexpr int SMC_SET_HALFVISIBLE = 22;
constexpr int SMC_PREPARE_CACHE = 23;
constexpr int SMC_FADE_FRAME = 24;       // LParam = the frame bitmap
constexpr int SMC_ADD_TO_ADAPTER = 25;   // up, LParam = the control
constexpr int SMC_GET_SKIN_INDEX = 26;   // section index + 1, 0 = not skinned
constexpr int SMC_GET_MANAGER = 27;      // self: the window's skin manager, never anything else
constexpr int SMC_MOUSE_ENTER = 29;      // LParam = the manager
constexpr int SMC_MOUSE_LEAVE = 30;      // LParam = the manager
constexpr int SMC_BEGIN_UPDATE = 31;
constexpr int SMC_END_UPDATE = 32;
constexpr int SMC_GET_BG_INFO = 34;      // up, LParam = a TkvBGInfo record
constexpr int SMC_CTRL_STATE = 36;       // LParam 1: recompute and tell children
constexpr int SMC_UPDATE_BORDER_POS = 37;
// The height of a group box's caption band, asked by cache copies that leave
// out a group box's frame.  It has its own number so that whoever asks
// SMC_GET_MANAGER always gets a manager.
constexpr int SMC_GET_CAPTION_HEIGHT = 38;
// Self: 1 from a control that paints its text from the skin itself (the
// library's labels), so that the adapter leaves its colours alone.
constexpr int SMC_OWN_SKIN_LOOK = 39;
// Self, to a dialog's skinner: walks the dialog's controls again.
constexpr int SMC_WALK_CONTROLS = 28;
constexpr int SMC_SCROLL_BEGIN = 51;
constexpr int SMC_SCROLL_END = 52;
constexpr int SMC_GET_APPLICATION = 60;
constexpr int SMC_GET_OFFSETS = 61;      // OffsetY shl 16 or OffsetX
// Self, to the drop-down button whose menu the menu skinner has begun to
// draw (TempControl).
constexpr int SMC_DROPDOWN_MENU_SHOWN = 675;

// ---------------------------------------------------------------------------
// The library's private window messages, all of them here.
//
// Where numbers belong (classlib/controls/MESSAGES.md): WM_USER .. 0x7FFF is
// each window class's own (a list view's and a tree view's messages live
// there), 0xB000 .. 0xBFFF the class library's (CM_BASE, CN_BASE), 0xC000
// and up registered names.  The library's own messages are numbered from
// WM_APP up, in the block below.  Four numbers are fixed because other
// programs' windows meet them: the command message 0xA100 above and the
// three below in the class library's reflection range, where they stand on
// messages that no parent ever reflects.

// The block of messages a window of the library posts to itself.
constexpr UINT KV_PRIVATE_FIRST = WM_APP + 0x2A0;
// To a shell list view, from its change notifier: list the folder anew.
constexpr UINT WM_NOTIFIEDREFRESH = KV_PRIVATE_FIRST + 0;
// To a page control once its tabs changed: arrange the scroller and the
// unskinned close buttons.
constexpr UINT PCM_ARRANGE = KV_PRIVATE_FIRST + 1;
// To a shell tree view, from its change notifier: refresh the selected node.
constexpr UINT WM_DEFFEREDREFRESH = KV_PRIVATE_FIRST + 2;
// To a shell tree view after a node was renamed in place: build its parent anew.
constexpr UINT WM_REFRESHEDITED = KV_PRIVATE_FIRST + 3;
constexpr UINT KV_PRIVATE_LAST = WM_REFRESHEDITED;
static_assert(KV_PRIVATE_FIRST >= WM_APP && KV_PRIVATE_LAST < 0xA100, "the block stays below the command message");

// Posted to the application window by the menu skinner's item drawing when
// the popup window is not known yet (LParam = the item), or with the popup
// window (LParam); the skin manager's hook of that window draws the border.
constexpr UINT WM_KV_MENUITEM_DRAWN = 0xBCB3;
constexpr UINT WM_KV_MENUWINDOW = 0xBCB4;
// Sent before a skinned form or dialog sets its window region: a window that
// answers KV_OWN_REGION to it (WParam KV_OWN_REGION) keeps its own region.
constexpr UINT KV_OWN_REGION_MSG = 0xBC4D;
constexpr WPARAM KV_OWN_REGION = 16802;

// ---------------------------------------------------------------------------
// System messages, commands and flag sets the system headers leave unnamed.
constexpr UINT WM_UAHINITMENU = 0x0093;      // a themed menu bar is about to be drawn
constexpr UINT WM_POPUPSYSTEMMENU = 0x0313;  // the taskbar asks for the window menu
// A key press that an ActiveX container reflects back to a control it hosts
// (the OLE control reflection base, OCM__BASE of <olectl.h>, + WM_KEYDOWN).
constexpr UINT OCM_REFLECTED_KEYDOWN = WM_USER + 0x1C00 + WM_KEYDOWN;
static_assert(OCM_REFLECTED_KEYDOWN == 0x2100);
constexpr WPARAM SC_DRAGMOVE = 0xF012;       // SC_MOVE by the mouse: drag without the move loop's keyboard step
// A whole window with its frame and children, repainted at once.
constexpr UINT KV_REDRAW_ALL = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW;
// The same without erasing (a cached picture covers every pixel).
constexpr UINT KV_REDRAW_ALL_NOERASE = RDW_INVALIDATE | RDW_NOERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW;
static_assert(KV_REDRAW_ALL == 0x585 && KV_REDRAW_ALL_NOERASE == 0x5A1);

// The WParam of a sub-command with its argument.
constexpr WPARAM MakeKorvexWParam(int Cmd, int Arg = 0)
{
    return (static_cast<WPARAM>(static_cast<WORD>(Cmd)) << 16) | static_cast<WORD>(Arg);
}
