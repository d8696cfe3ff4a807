// The skinned tab control (TsTabControl): a class-library tab control that
// paints its page area and tabs from the skin as the tab wrappers do, with
// hot tracking of single tabs (without leaving the mouse message it is
// handling) and owner-drawn tabs over their skinned backgrounds.
// GUI thread only.
#pragma once

#include "classlib/controls/ComCtrls.h"
#include "skin/core/sCommonData.h"
#include "skin/wrappers/kvSBUtils_Tabs.h"
#include "skin/wrappers/sSkinFrame.h"

constexpr int COC_TsTabControl = 143;

class TsTabControl : public TTabControl, public TkvTabPainter, public TsSkinFrameHost {
    KV_CLASS(TsTabControl)
    KV_PUBLISHED
public:
    explicit TsTabControl(TComponent* AOwner);
    ~TsTabControl() override;
    void AfterConstruction() override;
    void Loaded() override;
    void WndProc(TMessage& Message) override;

    TsCommonData* SkinData() const { return FCommonData.get(); }

    // The hot-tracked tab, -1 none.
    int CurItem = -1;
    UnicodeString ChangedSkinSection;

    TRect GetClRect();
    TRect PageRect();
    TRect TabsRect();
    int TabRow(int TabIndex);
    TRect SkinTabRect(int Index, bool Active);
    // The tab whose rectangle holds P (client coordinates), -1 none.
    int GetTabUnderMouse(const TPoint& P);
    // Tab i painted in State now: into TabDC, or into the window clipped
    // to the tab and around the selected one.
    void RepaintTab(int i, int State, HDC TabDC);
    void KV_WMPaint(HDC DC);
    // The arrow buttons' wrapper, once the control is placed and has its window.
    void CheckTabUpDown();

    // TkvTabPainter
    TkvTabLayout Layout() override;
    HWND TabWnd() const override { return const_cast<TsTabControl*>(this)->Handle(); }
    TsCommonData* TabData() const override { return FCommonData.get(); }
    TPoint PosInParent() override { return TPoint(Left(), Top()); }
    TCacheInfo ParentCI() override { return GetParentCache(FCommonData.get()); }
    void AssignTabFont(TCanvas* Canvas) override;
    TSize IconSize() override;
    bool DrawTabImage(TCanvas* Canvas, int X, int Y, int Image, bool SideTab) override;
    bool OwnerDrawTab(TBitmap* Bmp, int Index, int State, const TRect& R) override;
    void AfterPaint(HDC DC, const TkvTabLayout& L, bool Rebuilt) override;
    void CopyCache(HDC DC) override;

protected:
    // TsSkinFrameHost: CommonWndProc runs for every message before the skin
    // test (the control runs it itself); the skin removal of any manager
    // reaches the children and the class library.
    TControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return FCommonData.get(); }
    void InheritedWndProc(TMessage& Message) override { TTabControl::WndProc(Message); }
    bool SkinCommandBefore(TMessage& Message) override;
    bool SkinCommandAfter(TMessage& Message) override;
    bool ForeignSkinCommand(TMessage& Message) override;
    bool OwnCommand(TMessage& Message) override;
    void NotSkinnedMessage(TMessage& Message) override;
    bool DoPaint(TsPaintRequest& Request) override;
    bool OwnSkinnedMessage(TMessage& Message) override;
    bool FrameRunsCommonWndProc() override { return false; }
    void AfterInherited(TMessage& Message) override;

private:
    bool Reading() const;
    bool SkinnedMessage(TMessage& Message);
    void FocusChanged(const TMessage& Message);
    void MouseMove(TMessage& Message);
    void MouseLeft(TMessage& Message);
    TsSkinFrame FFrame{*this};
    TOwned<TsCommonData> FCommonData;
    // The size before a WM_SIZE reached the class library.
    TSize FSizeBefore;
};
