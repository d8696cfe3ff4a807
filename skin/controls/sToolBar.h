// The skinned tool bar (TsToolBar), painted from its custom-draw events by
// the painter it shares with the wrapper of a class-library tool bar
// (TkvToolBarPainter, skin/wrappers kvSBUtils_ToolBarPainter); it adds
// skinned dividers, a published disabled look and the hooking of its popup
// menus.  GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/ComCtrls.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sThirdParty.h"
#include "skin/wrappers/kvSBUtils_ToolBarPainter.h"
#include "skin/wrappers/sSkinFrame.h"

class TsToolBar;
// The skinned separators and dividers of ToolBar into DC (client
// coordinates), over the background the bar gives its children.
void PaintDivider(HDC DC, TsToolBar* ToolBar);

constexpr int COC_TsToolBar = 54;

class TsToolBar : public TToolBar, public TsToolBarGlyphSeam, public TkvToolBarPainter, public TsSkinFrameHost {
    KV_CLASS(TsToolBar)
    KV_PUBLISHED
public:
    explicit TsToolBar(TComponent* AOwner);
    ~TsToolBar() override;
    void AfterConstruction() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void WndProc(TMessage& Message) override;

    TsCommonData* SkinData() const { return FCommonData.get(); }
    TsDisabledKind BtnDisabledKind() const { return FDisabledKind; }
    void SetDisabledKind(TsDisabledKind Value);

    // The custom-draw events follow the skin: ours while skinned, none otherwise.
    void UpdateEvents();
    // Where the client area lies in the window.
    int OffsetX() const;
    int OffsetY() const;

    void OurAdvancedCustomDraw(TToolBar* Sender, TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw);
    void OurAdvancedCustomDrawButton(TToolBar* Sender, TToolButton* Button, TCustomDrawState State,
                                     TCustomDrawStage Stage, TTBCustomDrawFlags& Flags, bool& DefaultDraw);

    // TkvToolBarPainter
    TToolBar* PaintedBar() const override { return const_cast<TsToolBar*>(this); }
    TsCommonData* PainterData() const override { return FCommonData.get(); }
    TPoint BarPosition() override { return TPoint(Left(), Top()); }
    void DrawButtonEvent(TToolButton* Button, TCustomDrawState State, TTBCustomDrawFlags& Flags) override;
    TsDisabledKind ButtonDisabledKind() const override { return FDisabledKind; }

    // TsToolBarGlyphSeam
    bool BarSkinned() override { return FCommonData && FCommonData->Skinned(); }
    TCanvas* BarCacheCanvas() override;

protected:
    // TsSkinFrameHost
    TControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return FCommonData.get(); }
    void InheritedWndProc(TMessage& Message) override { TToolBar::WndProc(Message); }
    bool SkinCommandBefore(TMessage& Message) override;
    bool SkinCommandAfter(TMessage& Message) override;
    bool OwnCommand(TMessage& Message) override;
    bool DoPaint(TsPaintRequest& Request) override;
    bool OwnSkinnedMessage(TMessage& Message) override;
    void AfterInherited(TMessage& Message) override;

private:
    void WMNCPaint();
    void PrintAndDividers(HDC DC);
    void PaintDividers(HDC DC);
    void AnswerBGInfo(TMessage& Message);
    void SetVisualStyles(bool On);
    TsSkinFrame FFrame{*this};
    TOwned<TsCommonData> FCommonData;
    TsDisabledKind FDisabledKind{dkBlended};
};
