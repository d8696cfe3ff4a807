// Painting routines that reach the skin manager or a control's skin data:
// the manager a routine paints with, a glyph's disabled look over its
// parent, a cache's corners over what lies behind the control, graphic
// children clipped out of a context.  The painting engine below (skin/paint)
// works on bitmaps and skin images alone.
#pragma once

#include <windows.h>

#include "classlib/graphics/Graphics.h"
#include "skin/base/sConst.h"
#include "skin/paint/sAlphaGraph.h"

class TControl;
class TWinControl;
class TsCommonData;
class TsSkinTables;

// Manager, or DefaultManager when it is nil.
TObject* ManagerOrDefault(TObject* Manager);
// The skin tables of Manager (the default one for nil); nil when it has none.
TsSkinTables* SkinTablesOf(TObject* Manager);

// A glyph's disabled look: greyed, then mixed with what lies behind it.
void BmpDisabledKind(TBitmap* Bmp, TsDisabledKind DisabledKind, TControl* Parent, const TCacheInfo& CI,
                     const TPoint& Offset);

// Gives the key-colour pixels of the corners of the control's border image
// (frame State) in its cache bitmap what lies behind the control: the
// parent's cached image or its colour.
void UpdateCorners(TsCommonData* SkinData, int State, TsCorners Corners = AllCorners);

// Clips out the visible graphic children of Ctrl (unless StdTransparency);
// a splitter paints over its parent's picture as a part of it and stays.
void ExcludeControls(HDC DC, TWinControl* Ctrl, TkvCtrlType CtrlType, int OffsetX, int OffsetY);
