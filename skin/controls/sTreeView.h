// sTreeView: the skinned tree view (TsTreeView) and GetNodeByText.  The
// system's tree keeps painting its nodes; the skin gives it the section's
// colours and the library's skinned scroll bars through a tree-view wrapper
// kept in ListSW (skin/wrappers kvSBUtils_Edits).  It is the base of the
// shell tree view.  It runs on the skinned control frame (TsSkinFrame,
// FRAME.md); the native tree paints, so the frame's cache protocol is not
// used.  GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/ComCtrls.h"
#include "skin/base/sConst.h"
#include "skin/core/sCommonData.h"
#include "skin/wrappers/sSkinFrame.h"

class TsBoundLabel;
class TkvScrollWnd;

// The class-of-control code of the tree view (section "EDIT").
constexpr int COC_TsTreeView = 96;

class TsTreeView : public TTreeView, public TsSkinFrameHost {
    KV_CLASS(TsTreeView)
    KV_PUBLISHED
public:
    explicit TsTreeView(TComponent* AOwner);
    ~TsTreeView() override;
    void AfterConstruction() override;
    void Loaded() override;
    void WndProc(TMessage& Message) override;

    TsCommonData* SkinData() const { return FCommonData.get(); }
    TsBoundLabel* BoundLabel() const { return FBoundLabel; }

    // The skinned bars' wrapper; nil while unskinned.
    TkvScrollWnd* ListSW = nullptr;

protected:
    // TsSkinFrameHost
    TControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return FCommonData.get(); }
    void InheritedWndProc(TMessage& Message) override { TTreeView::WndProc(Message); }
    bool SkinCommandBefore(TMessage& Message) override;
    bool SkinCommandAfter(TMessage& Message) override;
    bool OwnCommand(TMessage& Message) override;
    // Ready, skinned or not: CommonWndProc runs for an unskinned tree too.
    bool FrameSkinned() override;
    bool OwnSkinnedMessage(TMessage& Message) override;
    void AfterInherited(TMessage& Message) override;
    void AfterMessage(TMessage& Message) override;

    TsSkinFrame FFrame{*this};
    TOwned<TsCommonData> FCommonData;  // owned, freed last

private:
    TsBoundLabel* FBoundLabel = nullptr;  // owned
};

// The first node, top down, whose text is Text ignoring case; nil when none.
TTreeNode* GetNodeByText(TCustomTreeView* TreeView, const UnicodeString& Text);

// Registers the tree view with the form reader (also done when the unit is linked).
void RegisterTreeViewClasses();
