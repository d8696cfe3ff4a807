// sMaskEdit: the skinned masked edit.  Unlike the plain skinned edit it
// draws its whole picture, text included, from the cache bitmap whenever it
// is neither focused nor under the mouse, and hands the client area to the
// system's painting only while it is active (the frame still comes from the
// cache).  The base of the edit with a button (sCustomComboEdit) and through
// it of every editor with a pop-up.  It runs on the skinned control frame
// (TsSkinFrame, skin/controls/FRAME.md) through the edit-like controls'
// host (sEditFrame).  GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/Mask.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sConst.h"
#include "skin/core/sCommonData.h"
#include "skin/editors/sEdit.h"
#include "skin/editors/sEditFrame.h"

// The class-of-control code of the masked edit (section "EDIT").
constexpr int COC_TsMaskEdit = 3;
// The frame copied from the cache is always this wide.
constexpr int MaskEditFrame = 2;

class TsMaskEdit : public TMaskEdit, public TsEditFrameHost {
    KV_CLASS(TsMaskEdit)
    KV_PUBLISHED
public:
    explicit TsMaskEdit(TComponent* AOwner);
    ~TsMaskEdit() override;
    void AfterConstruction() override;
    void Loaded() override;

    // The frame's window procedure; descendants deviate through its hooks.
    void WndProc(TMessage& Message) override { FFrame.WndProc(Message); }

    // --- what descendants override
    // Narrows the text area (nothing here; the edit with a button keeps its
    // text off the button).
    virtual void SetEditRect() {}
    // The frame from the cache onto DC (the whole window's DC when 0).
    virtual void PaintBorder(HDC DC);
    // The edit text at the top of the cache, in the section's font colours.
    virtual void PaintText();
    // The whole cached picture onto DC (the whole window's DC when 0).
    virtual void OurPaintHandler(HDC DC);
    // Focused or under the mouse: the hot look.
    virtual bool IsActive();

    // Rebuilds the cache: the section (its background alone without a
    // border), the text, the disabled look.
    void PrepareCache() override;
    // The inset of the text: 3 with the 3-D single border, 2 with the flat
    // one, 0 without.  (Hides the class library's BorderWidth, which the
    // edit never sets.)
    int BorderWidth() const;

protected:
    // No OnChange while the edit is being read from a form resource.
    void Change() override;
    // The shared part of PaintBorder: false when the frame may not be drawn now.
    bool BorderMayPaint();

    // TsSkinFrameHost: sub-command 2 invalidates, 3 repaints with the frame,
    // 6 ends the updating; the painting of the active and the inactive
    // edit, the frame from the cache, the print; the steps after the
    // ancestor.
    TWinControl* FrameControl() override { return this; }
    void InheritedWndProc(TMessage& Message) override { TMaskEdit::WndProc(Message); }
    bool SkinCommandAfter(TMessage& Message) override;
    bool OwnCommand(TMessage& Message) override;
    bool DoPaint(TsPaintRequest& Request) override;
    bool OwnSkinnedMessage(TMessage& Message) override;
    void AfterInherited(TMessage& Message) override;

private:
    // The erase and CN_DRAWITEM reach the system's edit unless the edit
    // waits for its parent or a form animation runs.
    void PassUnlessWaiting(TMessage& Message);
    // WM_PRINT: the cached picture and its frame onto DC.
    void PrintSkinned(HDC DC);
    // WM_PRINTCLIENT: the client part of the printed picture onto DC.
    void PrintClientPart(HDC DC);
};
