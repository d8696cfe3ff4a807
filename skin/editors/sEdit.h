// sEdit: the skinned single-line edit.  While enabled the system's edit
// paints the client area in the skin's colours (so typing, the caret and the
// selection are the system's own); the frame is always drawn from the cache
// bitmap, and so is the whole control while it is disabled or printed.
// It runs on the skinned control frame (TsSkinFrame, skin/controls/
// FRAME.md) through the edit-like controls' host (sEditFrame); the system's
// edit paints, so the cache frame's protocol is not used.  GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/StdCtrls.h"
#include "skin/base/sConst.h"
#include "skin/core/sCommonData.h"
#include "skin/editors/sEditFrame.h"

// The widths the edit paints with, from its border and bevel settings.
int EditFrameWidth(TCustomEdit* Edit);       // the frame copied at WM_NCPAINT
int EditPrintFrameWidth(TCustomEdit* Edit);  // the frame of a WM_PRINT
int EditTextInset(TCustomEdit* Edit);        // the text's inset in the cache

// The class-of-control code of the edit (section "EDIT").
constexpr int COC_TsEdit = 3;

class TsEdit : public TEdit, public TsEditFrameHost {
    KV_CLASS(TsEdit)
    KV_PUBLISHED
public:
    explicit TsEdit(TComponent* AOwner);
    ~TsEdit() override;
    void AfterConstruction() override;
    void Loaded() override;

    // The frame's window procedure; descendants deviate through its hooks.
    void WndProc(TMessage& Message) override { FFrame.WndProc(Message); }
    // Rebuilds the cache: the section, the text, the disabled look.
    void PrepareCache() override;
    virtual void PaintText();
    // Copies the cache to DC (the whole window when 0); an urgent paint
    // pending keeps the cache as it is.
    void OurPaintHandler(HDC DC) { PaintCache(DC, true); }
    // Copies the cache's frame to the window's frame.
    void PaintBorder();

protected:
    // TsSkinFrameHost: sub-command 3 redraws the window with its frame; 19
    // and, unskinned, 21 are answered here; the system's painting in the
    // skin's colours, the frame from the cache, the print of both; the
    // steps after the ancestor.
    TWinControl* FrameControl() override { return this; }
    void InheritedWndProc(TMessage& Message) override { TEdit::WndProc(Message); }
    bool SkinCommandAfter(TMessage& Message) override;
    bool OwnCommand(TMessage& Message) override;
    bool DoPaint(TsPaintRequest& Request) override;
    bool OwnSkinnedMessage(TMessage& Message) override;
    void AfterInherited(TMessage& Message) override;

private:
    void ApplySkinColours();
    void PaintSkinned(TMessage& Message);
    // The erase and CN_DRAWITEM reach the system's edit unless the edit
    // waits for its parent or a form animation runs.
    void PassUnlessWaiting(TMessage& Message);
    void PrintWithFrame(TMessage& Message);
};
