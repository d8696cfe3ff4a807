// sMemo: the skinned memo (TsMemo).  The system's edit keeps painting its
// text; the skin gives it the section's frame and colours and the library's
// skinned scroll bars through an edit wrapper kept in ListSW (skin/wrappers
// kvSBUtils_Edits), which also gives the memo's own colours back when it
// goes.  It runs on the skinned control frame (TsSkinFrame, FRAME.md); the
// native edit paints, so the frame's cache protocol is not used.  GUI
// thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/StdCtrls.h"
#include "skin/base/sConst.h"
#include "skin/core/sCommonData.h"
#include "skin/wrappers/sSkinFrame.h"

class TsBoundLabel;
class TkvScrollWnd;

// The class-of-control code of the memo (section "EDIT").
constexpr int COC_TsMemo = 7;

class TsMemo : public TMemo, public TsSkinFrameHost {
    KV_CLASS(TsMemo)
    KV_PUBLISHED
public:
    explicit TsMemo(TComponent* AOwner);
    ~TsMemo() override;
    void AfterConstruction() override;
    void Loaded() override;
    void WndProc(TMessage& Message) override;

    TsCommonData* SkinData() const { return FCommonData.get(); }
    TsBoundLabel* BoundLabel() const { return FBoundLabel; }
    TsDisabledKind DisabledKind() const { return FDisabledKind; }
    void SetDisabledKind(TsDisabledKind Value);
    TNotifyEvent OnVScroll;
    TNotifyEvent OnScrollCaret;

    // The skinned bars' wrapper; nil while unskinned.
    TkvScrollWnd* ListSW = nullptr;

protected:
    // TsSkinFrameHost
    TControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return FCommonData.get(); }
    void InheritedWndProc(TMessage& Message) override { TMemo::WndProc(Message); }
    bool SkinCommandBefore(TMessage& Message) override;
    bool SkinCommandAfter(TMessage& Message) override;
    bool BeforeFrame(TMessage& Message) override;
    bool DoPaint(TsPaintRequest& Request) override;
    void AfterInherited(TMessage& Message) override;
    void AfterMessage(TMessage& Message) override;

private:
    void Redraw();

    TsSkinFrame FFrame{*this};
    TOwned<TsCommonData> FCommonData;  // owned, freed last
    TsDisabledKind FDisabledKind{dkBlended};
    TsBoundLabel* FBoundLabel = nullptr;  // owned
};

// Registers the memo with the form reader (also done when the unit is linked).
void RegisterMemoClasses();
