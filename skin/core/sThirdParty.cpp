/*
 * Draws a tool button's image onto the bar's background bitmap BG. ToolDrawMode turns the
 * custom-draw state into a mode, which picks the hot or normal image list. ToolImagePos places the
 * image from the bar's layout. The image is then drawn by the list itself, or copied as a
 * colour-keyed bitmap.
 */
#include "skin/core/sThirdParty.h"

#include <algorithm>

#include "skin/paint/kvAlphaImageList.h"
#include "skin/paint/sBtnGlyph.h"
#include "skin/paint/sGraphUtils.h"

namespace {

// 0 normal, 1 hot, 2 pressed.
int ToolDrawMode(TCustomDrawState State)
{
    // An empty state, or one holding only cdsDisabled, is drawn as normal (0); any other state
    // without selected or checked counts as hot.
    if (State.Empty() || State == TCustomDrawState{cdsDisabled})
        return 0;
    if (State.Contains(cdsSelected) || State.Contains(cdsChecked))
        return 2;
    return 1;
}

TPoint ToolImagePos(TToolBar* Bar, TToolButton* Button, TCustomImageList* List, TBitmap* BG, int Mode)
{
    const int bw = Button->Width(), bh = Button->Height();
    const int iw = List->Width(), ih = List->Height();
    TPoint p;
    if (Bar->List()) {
        // A list-style bar puts the image 5 px from the left, centred vertically: button height
        // 22, image 16 gives y 3.
        p = TPoint(5, (bh - ih) / 2);
    } else {
        // Centred with one extra pixel: width 23, image 16 gives x 4; a drop-down button moves 8
        // px left.
        p.x = (bw - iw) / 2 + 1 - (Button->Style() == tbsDropDown ? 8 : 0);
        auto* skinned = dynamic_cast<TsToolBarGlyphSeam*>(Bar);
        TCanvas* measure = skinned && skinned->BarCacheCanvas() ? skinned->BarCacheCanvas() : BG->Canvas();
        // Room for a caption is the height of "A" plus 3, measured on the bar's cache canvas when
        // it has one, else on BG's.
        const int caption = Bar->ShowCaptions() ? measure->TextHeight(L"A") + 3 : 0;
        p.y = (bh - ih - caption) / 2;
    }
    // A pressed image sits one pixel right and down.
    if (Mode == 2) {
        ++p.x;
        ++p.y;
    }
    return p;
}

} // namespace

void CopyToolBtnGlyph(TToolBar* ToolBar, TToolButton* Button, TCustomDrawState State, TCustomDrawStage Stage,
                      TTBCustomDrawFlags Flags, TBitmap* BG)
{
    if (!ToolBar || !Button || !BG)
        return;
    const int mode = ToolDrawMode(State);
    TCustomImageList* hot = ToolBar->HotImages();
    // The hot list serves hot and pressed only when the index is below its count; a negative index
    // is rejected just after.
    TCustomImageList* list =
        mode != 0 && hot && Button->ImageIndex() < GetImageCount(hot) ? hot : ToolBar->Images();
    if (!list || Button->ImageIndex() < 0 || Button->ImageIndex() >= GetImageCount(list))
        return;
    const TPoint p = ToolImagePos(ToolBar, Button, list, BG, mode);
    // A bar that is no TsToolBarGlyphSeam always takes the keyed copy below.
    if (auto* bar = dynamic_cast<TsToolBarGlyphSeam*>(ToolBar))
        if (dynamic_cast<TsAlphaImageList*>(list) || !bar->BarSkinned()) {
            list->Draw(BG->Canvas(), p.x, p.y, Button->ImageIndex(), true);
            return;
        }
    // KeyedListImage returns the picture and sets key, which CopyTransBitmaps uses as the
    // transparent colour.
    TColor key;
    TOwned<TBitmap> bmp(KeyedListImage(list, ToolBar->Images(), Button->ImageIndex(), key));
    TsColor trans;
    trans.C = key;
    CopyTransBitmaps(BG, bmp.get(), p.x, p.y, trans);
}

int GetImageCount(TCustomImageList* ImageList)
{
    return ImageList ? ImageList->Count() : 0;
}

void InitDevEx(bool)
{
}

bool CheckDevEx(TControl*)
{
    return false;
}
