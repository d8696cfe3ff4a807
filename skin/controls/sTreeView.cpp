// The skinned tree view.
#include "skin/controls/sTreeView.h"

#include <utility>

#include "classlib/controls/Forms.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/wrappers/kvSBUtils_Edits.h"

// The bound label is handed the same skin data object, so both follow one section and one skinned
// state.
TsTreeView::TsTreeView(TComponent* AOwner) : TTreeView(AOwner)
{
    // Its code's default section is "EDIT".
    FCommonData.reset(New<TsCommonData>(this, true));
    FCommonData->COC = COC_TsTreeView;
    FBoundLabel = new TsBoundLabel(this, FCommonData.get());
}

TsTreeView::~TsTreeView()
{
    // The scroll-bar wrapper is released first, passing the window handle only while one exists;
    // the label, which holds the skin data pointer, is deleted before that data is reset.
    if (ListSW)
        UninitializeKVScroll(HandleAllocated() ? Handle() : nullptr, true, false, ListSW);
    delete std::exchange(FBoundLabel, nullptr);
    FCommonData.reset();
}

void TsTreeView::AfterConstruction()
{
    TTreeView::AfterConstruction();
    FFrame.Loaded();
}

void TsTreeView::Loaded()
{
    TTreeView::Loaded();
    FFrame.Loaded();
    if (FCommonData->Skinned())
        FCommonData->ApplySectionColors();
    RefreshTreeScrolls(FCommonData.get(), ListSW);
}

// --- the frame's hooks

bool TsTreeView::SkinCommandBefore(TMessage& Message)
{
    // The skin command sits in the high word of WParam.
    const int cmd = Message.WParamHi;
    if (cmd == SMC_SKIN_REMOVE && ListSW)
        UninitializeKVScroll(HandleAllocated() ? Handle() : nullptr, true, true, ListSW);
    return true;
}

bool TsTreeView::SkinCommandAfter(TMessage& Message)
{
    const int cmd = Message.WParamHi;
    TsCommonData* d = FCommonData.get();
    if (cmd == SMC_SKIN_REMOVE) {
        // After removal, a colour or font colour the user did not set goes back to the system
        // window colours.
        if (!d->CustomColor())
            SetColor(clWindow);
        if (!d->CustomFont())
            Font()->SetColor(clWindowText);
    } else if (cmd == SMC_SKIN_REFRESH) {
        // A refresh reapplies the section colours only while still skinned, but the scroll bars
        // are refreshed either way.
        if (d->Skinned())
            FCommonData->ApplySectionColors();
        RefreshTreeScrolls(d, ListSW);
    }
    return true;
}

bool TsTreeView::OwnCommand(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    // Only a parent-updated notice that arrives while the tree is marked updating is handled here;
    // anything else returns false so the frame goes on with it.
    if (Message.WParamHi != SMC_PARENT_UPDATED || !d || !d->IsUpdating())
        return false;
    d->SetUpdating(false);
    // The non-client area (border and skinned bars) is repainted once the update ends.
    Perform(WM_NCPAINT, 0, 0);
    return true;
}

bool TsTreeView::FrameSkinned() { return FCommonData && ControlIsReady(this); }

bool TsTreeView::OwnSkinnedMessage(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    if (d->Skinned()) {
        switch (Message.Msg) {
        case WM_MOVE:
        case CM_VISIBLECHANGED:
        case CM_ENABLEDCHANGED: d->BGChanged = true; break;
        // Any WM_SETREDRAW value other than 1 marks the tree as updating, which OwnCommand later
        // clears on the parent-updated notice.
        case WM_SETREDRAW: d->SetUpdating(Message.WParam != 1); break;
        }
    }
    // Always false: these messages are only noted here and still reach the rest of the frame.
    return false;
}

void TsTreeView::AfterInherited(TMessage& Message)
{
    if (Message.Msg == CM_SHOWINGCHANGED)
        RefreshTreeScrolls(FCommonData.get(), ListSW);
}

void TsTreeView::AfterMessage(TMessage& Message)
{
    // The label does not follow the enabled state here.
    if (FCommonData && Message.Msg != CM_ENABLEDCHANGED)
        BoundLabelFollows(FBoundLabel, this, TsDisabledKind{dkBlended}, Message);
}

void TsTreeView::WndProc(TMessage& Message) { FFrame.WndProc(Message); }

TTreeNode* GetNodeByText(TCustomTreeView* TreeView, const UnicodeString& Text)
{
    if (!TreeView)
        return nullptr;
    // GetNext walks the nodes depth first, so a child is met before its parent's next sibling; a
    // null tree yields nil.
    for (TTreeNode* n = TreeView->Items()->GetFirstNode(); n; n = n->GetNext())
        if (kvSameText(n->Text(), Text))
            return n;
    return nullptr;
}

KV_BEGIN_PUBLISHED(TsTreeView, TTreeView)
    B.Object(L"SkinData", &C::SkinData);
    B.Object(L"BoundLabel", &C::BoundLabel);
KV_END_PUBLISHED

void RegisterTreeViewClasses() { RegisterClasses<TsTreeView>(); }

namespace {
// Runs during static initialisation, so linking the unit registers the class.
[[maybe_unused]] const bool kRegistered = (RegisterTreeViewClasses(), true);
} // namespace
