// sMemo: the skinned memo (TsMemo).  The system's edit keeps painting its
// text; the skin gives it the section's frame and colours and the library's
// skinned scroll bars through an edit wrapper kept in ListSW (skin/wrappers
// kvSBUtils_Edits), which also gives the memo's own colours back when it
// goes.  It takes from the skinned control frame (FRAME.md) its skin data,
// bound label and the command message first; its window procedure is its
// own.  GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/StdCtrls.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sConst.h"

class TsBoundLabel;
class TkvScrollWnd;

// The class-of-control code of the memo (section "EDIT").
constexpr int COC_TsMemo = 7;

class TsMemo : public TMemo {
    KV_CLASS(TsMemo)
    KV_PUBLISHED
public:
    explicit TsMemo(TComponent* AOwner);
    ~TsMemo() override;
    void AfterConstruction() override;
    void Loaded() override;
    void WndProc(TMessage& Message) override;

    TsCommonData* SkinData() const { return FCommonData; }
    TsBoundLabel* BoundLabel() const { return FBoundLabel; }
    TsDisabledKind DisabledKind() const { return FDisabledKind; }
    void SetDisabledKind(TsDisabledKind Value);
    TNotifyEvent OnVScroll;
    TNotifyEvent OnScrollCaret;

    // The skinned bars' wrapper; nil while unskinned.
    TkvScrollWnd* ListSW = nullptr;

private:
    bool Command(TMessage& Message);
    void AfterInherited(TMessage& Message);
    void Redraw();

    TsCommonData* FCommonData = nullptr;  // owned, freed last
    TsDisabledKind FDisabledKind{dkBlended};
    TsBoundLabel* FBoundLabel = nullptr;  // owned
};

// Registers the memo with the form reader (also done when the unit is linked).
void RegisterMemoClasses();
