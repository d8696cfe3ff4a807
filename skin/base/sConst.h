// Process-wide records, enumerations, sets, tables and flags of the skin
// library.  No behaviour lives here beyond the start-up values.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "classlib/controls/Controls.h"
#include "classlib/graphics/Graphics.h"
#include "classlib/rtl/Classes.h"
#include "classlib/rtl/System.h"
#include "skin/base/sCalendarTypes.h"

class TBitmap;
class TCanvas;
class TForm;
class TCustomImageList;

// ---------------------------------------------------------------------------
// A set of class-of-control codes (256 members; other codes are in none).
class TsCodeSet {
    uint32_t FBits[8] = {};

public:
    constexpr TsCodeSet() = default;
    // Pairs of (first, last) code ranges.
    constexpr TsCodeSet(std::initializer_list<std::pair<int, int>> ranges)
    {
        for (auto r : ranges)
            for (int c = r.first; c <= r.second; ++c)
                if (c >= 0 && c < 256)
                    FBits[c >> 5] |= 1u << (c & 31);
    }
    constexpr bool Contains(int code) const
    {
        return code >= 0 && code < 256 && ((FBits[code >> 5] >> (code & 31)) & 1u);
    }
};

// ---------------------------------------------------------------------------
// What lies behind an area that is being painted: a piece of the parent's
// cache bitmap when Ready, otherwise the plain FillColor (0xFF00FF: none).
struct TCacheInfo {
    TBitmap* Bmp = nullptr;
    int X = 0;
    int Y = 0;
    TColor FillColor = 0;
    bool Ready = false;
};

// No parent background.
extern TCacheInfo EmptyCI;

enum TkvBGType { btUnknown, btFill, btCache };

// A parent's answer when a child asks what lies behind it.
struct TkvBGInfo {
    TBitmap* Bmp = nullptr;
    TColor Color = 0;
    TPoint Offset{};
    TRect R{};
    TkvBGType BgType = btUnknown;
    bool PleaseDraw = false;
    HDC DrawDC = nullptr;
};
using PkvBGInfo = TkvBGInfo*;

// ---------------------------------------------------------------------------
// Colour records.  A TColor holds R in its lowest byte, a pixel B.
#pragma pack(push, 1)
struct TsRGB {
    uint8_t B, G, R;
};
struct TsRGBA {
    uint8_t B, G, R, A;
};
#pragma pack(pop)

// Four bytes in TColor order.
union TsColor {
    TColor C;
    int32_t I;
    struct { uint8_t R, G, B, A; };
    TsRGB sBGR;
    TsRGBA sBGRA;
    struct { uint8_t Pad_[3], T; };
};

// Four bytes in pixel order.
union TsColor_ {
    TColor C;
    int32_t I;
    struct { uint8_t B, G, R, A; };
    TsRGB sBGR;
    TsRGBA sBGRA;
    struct { uint8_t Pad_[3], T; };
};
static_assert(sizeof(TsColor) == 4 && sizeof(TsColor_) == 4 && sizeof(TsRGB) == 3);

using TRGBArray = TsRGB[1];
using PRGBArray = TsRGB*;
using TRGBAArray = TsColor_[1];
using PRGBAArray = TsColor_*;

// The key colour: a hole in skin images, "no colour" in fills and answers.
extern TsColor sFuchsia;

// One piece of a gradient and a parsed gradient.
struct TsGradPie {
    TColor Color1 = 0;
    TColor Color2 = 0;
    int32_t Percent = 0;
    int32_t Mode1 = 0;
    int32_t Mode2 = 0;
};
using TsGradArray = std::vector<TsGradPie>;

// ---------------------------------------------------------------------------
// Enumerations and sets.
enum TkvAnimType { atFading, atAero };
enum TkvImgType { itisaBorder, itisaTexture, itisaGlyph, itisaGlow, itisaPngGlyph };
enum TkvFillMode {
    fmTiled, fmStretched, fmTiledHorz, fmTiledVert, fmStretchHorz, fmStretchVert, fmTileHorBtm,
    fmTileVertRight, fmStretchHorBtm, fmStretchVertRight, fmDisTiled, fmDiscHorTop, fmDiscVertLeft,
    fmDiscHorBottom, fmDiscVertRight
};
enum TkvBtnEvent { beMouseEnter, beMouseLeave, beMouseDown, beMouseUp };
using TkvBtnEvents = TSet<TkvBtnEvent>;
enum TkvAnimatEvent { aeMouseEnter, aeMouseLeave, aeMouseDown, aeMouseUp, aeGlobalDef };
using TkvAnimatEvents = TSet<TkvAnimatEvent>;
enum TkvCtrlType { kvtGraphic };
enum TFadeDirection { fdNone, fdUp, fdDown };
using TPercent = int;   // 0..100
enum TsHintStyle { hsSimply, hsComics, hsEllipse, hsBalloon, hsStandard, hsNone };
enum TsHintsPredefinitions {
    shSimply, shGradient, shTransparent, shEllipse, shBalloon, shComicsGradient, shComicsTransparent,
    shStandard, shNone, shCustom
};
enum TGradientTypes { gtTopBottom, gtLeftRight, gtAsBorder };
enum TsShadowingShape { ssRectangle, ssEllipse };
enum TsWindowShowMode {
    soHide, soNormal, soShowMinimized, soMaximize, soShowNoActivate, soShow, soMinimize,
    soShowMinNoActive, soShowNA, soRestore, soDefault
};
enum TsDisabledKindItem { dkBlended, dkGrayed };
using TsDisabledKind = TSet<TsDisabledKindItem>;
enum TsDisabledGlyphKindItem { dgBlended, dgGrayed };
using TsDisabledGlyphKind = TSet<TsDisabledGlyphKindItem>;
enum TsCaptionLayout { sclLeft, sclTopLeft, sclTopCenter, sclTopRight };
enum TDateOrder { doMDY, doDMY, doYMD };
enum TPopupWindowAlign { pwaRight, pwaLeft };

using TAOR = std::vector<TRect>;
using TPoints = std::vector<TPoint>;
using PPoints = TPoints*;
using TPaintEvent = TMethod<void(TObject* Sender, TCanvas* Canvas)>;
using TBmpPaintEvent = TMethod<void(TObject* Sender, TBitmap* Bmp)>;
// Asked before a radio group checks another button; AllowChange starts True.
using TkvIndexChangingEvent = TMethod<void(TObject* Sender, int NewIndex, bool& AllowChange)>;
using TkvRoot = UnicodeString;

// ---------------------------------------------------------------------------
// Class-of-control codes of higher subsystems' classes that the traits table
// of the skin data names (TraitsOfCode); the classes set them in their skin
// data, and lower layers ask the traits.
constexpr int COC_TsCheckBox = 32;      // section "CHECKBOX"
constexpr int COC_TsRadioButton = 33;   // section "RADIOBUTTON"
constexpr int COC_TsGroupBox = 74;      // section "GROUPBOX"; the radio group shares it
constexpr int COC_TsSplitter = 75;      // paints over its parent's picture as a part of it
constexpr int COC_TsSpeedButton = 92;   // section "SPEEDBUTTON", and the classes built on it
constexpr int COC_TsButton = 93;
constexpr int COC_TsBitBtn = 94;
constexpr int COC_TsFrameAdapter = 226; // a frame adapter's skin data
constexpr int COC_TkvAdapterItem = 227; // an adapter item's skin data
// An edit that is no TCustomEdit (no class of the library sets it): its
// skin data gives it the section's colours as to an edit.
constexpr int COC_EditLike = 97;

// ---------------------------------------------------------------------------
// Kind-code sets: how a control with a given class-of-control code reacts to
// the mouse and to focus.  The codes come in ranges by kind of control.
using TsCodeRange = std::pair<int, int>;                // first and last code
inline constexpr TsCodeRange COC_Edits{2, 18};          // edits, lists and views 2 to 10, combo boxes 11 to 18
inline constexpr TsCodeRange COC_Bar{19, 19};
inline constexpr TsCodeRange COC_Currency{41, 41};      // the currency edit
inline constexpr TsCodeRange COC_Containers{51, 74};    // panels, tool bars, tab sheets, scroll boxes, group boxes
inline constexpr TsCodeRange COC_ToolEdits{76, 84};     // edits and combo boxes of tool and grid controls
inline constexpr TsCodeRange COC_TreeEdits{96, COC_EditLike}; // the tree view and COC_EditLike
inline constexpr TsCodeRange COC_Unlisted{110, 110};    // a container with no default section
inline constexpr TsCodeRange COC_PopupEdits{131, 140};  // file, directory, date and combo edits
inline constexpr TsCodeRange COC_TabsAndBars{141, 161}; // page and tab controls, status bars, gauges
inline constexpr TsCodeRange COC_FrameAdapter{COC_TsFrameAdapter, COC_TsFrameAdapter};

inline constexpr TsCodeSet sForbidMouse{COC_Bar, COC_Containers, COC_Unlisted, COC_TabsAndBars};
// Of those, the controls that show no glow.
inline constexpr TsCodeSet sCanNotBeHot{{51, 52}, {54, 54}, {56, 60}, {68, 68}, {73, 74}, COC_Unlisted,
                                       {141, 141}, {143, 143}, {151, 151}, {161, 161}, COC_FrameAdapter};
inline constexpr TsCodeSet sEditCtrls{COC_Edits, COC_Currency, COC_ToolEdits, COC_TreeEdits, COC_PopupEdits};

// ---------------------------------------------------------------------------
// Index tables.
inline constexpr TkvFillMode kvFillModes[15] = {
    fmTiled, fmStretched, fmTiledHorz, fmTiledVert, fmStretchHorz, fmStretchVert, fmTileHorBtm,
    fmTileVertRight, fmStretchHorBtm, fmStretchVertRight, fmDisTiled, fmDiscHorTop, fmDiscVertLeft,
    fmDiscHorBottom, fmDiscVertRight};
inline constexpr TkvBtnEvent kvBtnEvents[5] = {beMouseEnter, beMouseLeave, beMouseDown, beMouseUp, beMouseUp};
inline constexpr const wchar_t* sBoolArray[2] = {L"FALSE", L"TRUE"};

// ---------------------------------------------------------------------------
// Global flags and values.
extern bool kv_v5PaintMode;
extern bool kvOldGlyphsOrder;
extern int kvScrollBtnLength;
// Saves Application.ShowHint and switches hints off, unless they are
// already held back; true when this call held them.
bool HoldBackHints();
// Gives the saved setting back if hints are held back, whoever held them.
void GiveBackHints();
// The application's hints are held back.
bool HintsHeldBack();
// The drop-down speed button whose menu is opening; the menu skinner hands
// the hints back to it and tells it once the menu draws (then clears it).
extern TControl* TempControl;
extern bool FadingForbidden;
extern bool StdTransparency;
extern bool MouseForbidden;
extern bool DrawSkinnedMDIWall;
extern bool DrawSkinnedMDIScrolls;
extern TForm* kvMagnForm;
extern TsDisabledKind kvGlobalDisabledKind;
extern TCustomImageList* LargeShellImages;
extern TCustomImageList* SmallShellImages;

// Makes LargeShellImages and SmallShellImages when missing: lists that share
// the system's large and small file-icon lists.  Both are made whatever the
// arguments say.
void InitShellImageLists(bool Large, bool Small);
