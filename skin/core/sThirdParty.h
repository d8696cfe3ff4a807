// sThirdParty: the image of a tool button drawn onto its bar's picture.  A
// button's glyph is drawn by skin/paint sBtnGlyph.
#pragma once

#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/ImgList.h"
#include "classlib/graphics/Graphics.h"
#include "skin/base/sConst.h"

// What the library's tool bar (a TToolBar, in a higher layer) offers the
// tool-button painter.
class TsToolBarGlyphSeam {
public:
    virtual ~TsToolBarGlyphSeam() = default;
    // The bar paints from a skin section.
    virtual bool BarSkinned() = 0;
    // The canvas of the bar's skinned picture, where captions are measured.
    virtual TCanvas* BarCacheCanvas() = 0;
};

// The image of a tool button drawn into the bar's background picture BG;
// the library's tool bar (TsToolBarGlyphSeam) lets an alpha image list, or
// any list on an unskinned bar, draw the image itself.
void CopyToolBtnGlyph(TToolBar* ToolBar, TToolButton* Button, TCustomDrawState State, TCustomDrawStage Stage,
                      TTBCustomDrawFlags Flags, TBitmap* BG);
// The number of images, 0 for nil.
int GetImageCount(TCustomImageList* ImageList);
// Hooks for a foreign control package, which this system does not carry.
void InitDevEx(bool Active);
bool CheckDevEx(TControl* Control);
