// sPageControl: the skinned page control (TsPageControl), its pages
// (TsTabSheet) and the tabs' close buttons.
//
// The page control is painted whole from the skin by the same tab layout
// and painter as the tab wrappers and the skinned tab control
// (skin/wrappers kvSBUtils_Tabs: TkvTabLayout, TkvTabPainter's
// PaintControl), which it tells what it adds through the painter's hooks.
// TsPageTabs below adds to that layout what pages bring: tabs that are
// hidden (so a page's index and its tab's index differ), the close buttons
// and the scroll position.  The system's tab scroller is replaced by a
// skinned TsUpDown.  Hot tabs and close buttons change state in the mouse
// messages and are painted by invalidation, never by pumping messages.
//
// The pages keep no skin of their own: they show the part of the page
// control's cache they cover.  Without a skin each tab with a close button
// gets a small flat TsTabBtn; with one the buttons are painted on the tabs.
// A close button's page is freed or hidden after OnCloseBtnClick agrees.
//
// Files: sPageControl.cpp (construction, geometry, scroller, window
// procedure), sPageControl_Paint.cpp (the painter's hooks, the frame's
// paint), sPageControl_Close.cpp (close buttons), sPageControl_Sheet.cpp
// (TsTabSheet, TsTabBtn).
// GUI thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "classlib/controls/ComCtrls.h"
#include "classlib/rtl/ComponentRef.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/controls/sUpDown.h"
#include "skin/core/sCommonData.h"
#include "skin/wrappers/kvSBUtils_Tabs.h"
#include "skin/wrappers/sSkinFrame.h"

class TsPageControl;
class TsTabSheet;

// Class-of-control code of the page control (section "PAGECONTROL").
constexpr int COC_TsPageControl = 141;
// The size of the unskinned close buttons and of a close button painted
// from a section of its own.
constexpr int sTabBtnSize = 15;

enum TkvCloseAction { kvaHide, kvaFree };
// TabIndex is the index of the page's tab among the tabs shown.
using TkvCloseBtnClick =
    TMethod<void(TComponent* Sender, int TabIndex, bool& CanClose, TkvCloseAction& Action)>;

// ---------------------------------------------------------------------------
// Where a page control's tabs and close buttons lie, from plain values: the
// tab layout (by tab index) and, for each page, its tab index (-1 for a
// hidden tab) and whether it has a close button.
struct TsPageTabs {
    TkvTabLayout Layout;
    std::vector<int> TabOfPage;
    std::vector<bool> CloseOfPage;
    int ActivePage = -1;
    TSize CloseBtn{0, 0};  // (0, 0): no close buttons

    int PageCount() const { return int(TabOfPage.size()); }
    int TabIndex(int Page) const;
    // The page whose tab is Tab; -1 none.
    int PageOfTab(int Tab) const;
    // Where the page's tab is painted (as the active tab for the active page
    // when AsActive); empty for a hidden tab.
    TRect SkinTabRect(int Page, bool AsActive) const;
    // The first page, in page order, whose inactive tab rectangle holds P.
    int PageAt(const TPoint& P) const;
    // The close button in a tab painted in T.
    TRect CloseBtnRect(const TRect& T) const;
    // The page's close button as painted; empty when it has none.
    TRect CloseBtnOf(int Page) const;
    // The first page whose tab (as painted) holds P and whose close button
    // holds it too; -1 none.
    int CloseBtnAt(const TPoint& P) const;
    // The scroller's position: the tab index of the first tab whose system
    // rectangle starts right of 0; the tab count when none does.
    int ScrollPosition() const;
    // Tabs out of view: those whose system rectangle is not empty and whose
    // right edge passes Limit or lies at most 4 pixels from the left.
    int HiddenByScroll(int Limit) const;
};

// ---------------------------------------------------------------------------
// The skin settings of one page (stored; painting does not read them).
class TsTabSkinData : public TPersistent {
    KV_CLASS(TsTabSkinData)
    KV_PUBLISHED
public:
    bool CustomColor() const { return FCustomColor; }
    void SetCustomColor(bool Value) { FCustomColor = Value; }
    bool CustomFont() const { return FCustomFont; }
    void SetCustomFont(bool Value) { FCustomFont = Value; }
    const UnicodeString& SkinSection() const { return FSkinSection; }
    void SetSkinSection(const UnicodeString& Value) { FSkinSection = Value; }

private:
    bool FCustomColor = false;
    bool FCustomFont = false;
    UnicodeString FSkinSection;
};

// The unskinned close button of one tab: a flat red bold "X", or the
// themed small close button when visual styles are on.  Owned by the page
// control; freed with its page.
class TsTabBtn : public TsSpeedButton {
    KV_CLASS(TsTabBtn)
public:
    explicit TsTabBtn(TComponent* AOwner);
    ~TsTabBtn() override;
    void UpdateGlyph();
    // The page it closes (nil once the page is gone).
    TsTabSheet* Page = nullptr;

protected:
    void Paint() override;
};

// A page runs on the frame every skinned control shares with its page
// control's skin data, not its own: the frame never runs CommonWndProc for
// it, and its own command table answers the skin messages (queries 7 and 60
// by AnswerFrameQuery).  Skinned means that its page control is; the page
// is painted in the erase, from the page control's cache.
class TsTabSheet : public TTabSheet, public TsSkinFrameHost {
    KV_CLASS(TsTabSheet)
    KV_PUBLISHED
public:
    explicit TsTabSheet(TComponent* AOwner);
    ~TsTabSheet() override;
    void WndProc(TMessage& Message) override;

    TsTabSkinData* SkinData() const { return FCommonData.get(); }
    const UnicodeString& ButtonSkin() const { return FButtonSkin; }
    void SetButtonSkin(const UnicodeString& Value);
    // A section for this page's tab in place of the page control's.
    const UnicodeString& TabSkin() const { return FTabSkin; }
    void SetTabSkin(const UnicodeString& Value);
    bool UseCloseBtn() const { return FUseCloseBtn; }
    void SetUseCloseBtn(bool Value);
    // The skinned page control the page belongs to; nil for another one.
    TsPageControl* SkinnedPages() const;

    // The unskinned close button; nil when there is none.
    TsTabBtn* Btn = nullptr;

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    bool Command(TMessage& Message);
    bool PagesSkinned() const;
    bool PagesDestroying() const;

    // TsSkinFrameHost
    TControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return nullptr; }
    void InheritedWndProc(TMessage& Message) override { TTabSheet::WndProc(Message); }
    bool BeforeFrame(TMessage& Message) override;
    bool ForeignSkinCommand(TMessage& Message) override;
    bool OwnCommand(TMessage& Message) override;
    bool FrameSkinned() override;
    bool DoPaint(TsPaintRequest& Request) override;
    bool OwnSkinnedMessage(TMessage& Message) override;
    // The page control's cache behind the page into DC, then its graphic children.
    void EraseFromPages(HDC DC);
    void PaintBorder(HDC Given);

    UnicodeString FTabSkin;
    UnicodeString FButtonSkin;
    bool FUseCloseBtn = true;
    std::unique_ptr<TsTabSkinData> FCommonData{new TsTabSkinData()};
    TsSkinFrame FFrame{*this};
};

// ---------------------------------------------------------------------------
class TsPageControl : public TPageControl, public TkvTabPainter, public TsSkinFrameHost {
    KV_CLASS(TsPageControl)
    KV_PUBLISHED
public:
    explicit TsPageControl(TComponent* AOwner);
    ~TsPageControl() override;
    void AfterConstruction() override;
    void Loaded() override;
    void WndProc(TMessage& Message) override;

    // --- published
    TsCommonData* SkinData() const { return FCommonData.get(); }
    TkvAnimatEvents AnimatEvents() const { return FAnimatEvents; }
    void SetAnimatEvents(TkvAnimatEvents Value) { FAnimatEvents = Value; }
    const UnicodeString& CloseBtnSkin() const { return FCloseBtnSkin; }
    void SetCloseBtnSkin(const UnicodeString& Value);
    bool ShowCloseBtns() const { return FShowCloseBtns; }
    void SetShowCloseBtns(bool Value);
    TkvCloseBtnClick OnCloseBtnClick;

    // The active page when it is a skinned page.
    TsTabSheet* ActiveSheet() const;
    int VisibleTabsCount() const;
    // The page's index; -1 for a page not (or no longer) here.
    int IndexOfPage(const TTabSheet* Page) const;

    // --- geometry (window coordinates)
    TsPageTabs PageTabs();
    TRect TabsRect();
    TRect PageRect();
    // Row 1 is the row farthest from the page.
    int TabRow(int TabIndex);
    TRect SkinTabRect(int TabIndex, bool Active);
    // The page whose tab holds P; -1 none.
    int GetTabUnderMouse(const TPoint& P);
    // The image's place in a tab; empty without images.
    TRect GlyphRect();
    // The close button of the page's tab (skinned); empty otherwise.
    TRect BtnRect(int PageIndex);

    // --- painting (the whole control: the shared painter's PaintControl)
    // A close button over a tab painted in T, its background from CI at
    // the tab's origin (State 0 normal, 1 hot, 2 pressed).
    virtual void PaintButton(HDC DC, const TRect& T, int State, const TCacheInfo& CI);

    // --- close buttons
    // Looks up the close-button picture (BtnIndex, BtnWidth, BtnHeight).
    void UpdateBtnData();
    // Makes, places, shows or frees the unskinned close buttons.
    void ArrangeButtons();
    // The unskinned button's click.
    void CloseClick(TObject* Sender);
    // The state page PageIndex's close button is painted in.
    int CloseBtnState(int PageIndex) const;
    // The page whose close button is held down; -1 none.
    int PressedBtn() const;

    // --- the scroller
    void CheckUpDown();
    int GetInVisibleItemCount();
    void UpdateUpDown();
    void OnUpDownClick(TObject* Sender, TUDBtnType Button);

    // --- state
    // The page area's section of the last paint.
    UnicodeString ChangedSkinSection;
    // The skinned scroller (owned); nil while the system's is in use or none is needed.
    TComponentRef<TsUpDown> UpDown;
    // The page of the hot tab, -1 none.
    int CurItem = -1;
    // The close-button picture: skin index (-1 none) and size.
    int BtnIndex = -1;
    int BtnWidth = 0;
    int BtnHeight = 0;

    // --- TkvTabPainter
    TkvTabLayout Layout() override;
    HWND TabWnd() const override { return const_cast<TsPageControl*>(this)->Handle(); }
    TsCommonData* TabData() const override { return FCommonData.get(); }
    TPoint PosInParent() override { return TPoint(Left(), Top()); }
    TCacheInfo ParentCI() override { return GetParentCache(FCommonData.get()); }
    void AssignTabFont(TCanvas* Canvas) override;
    TSize IconSize() override;
    bool DrawTabImage(TCanvas* Canvas, int X, int Y, int Image, bool Transparent) override;
    bool OwnerDrawTab(TBitmap* Bmp, int Index, int State, const TRect& R) override;
    TkvTabSkin TabSkinOf(const TkvTabLayout& L, int Index) const override;
    bool CaptionsEnabled() override { return Enabled(); }
    // A tab with a close button centres its caption beside the button.
    void AdjustCaptionRect(const TkvTabLayout& L, int Index, TRect& R) override;
    // A tab painted alone: the focus frame, the close button.
    void DecorateTab(const TkvTabLayout& L, int Index, int State, TBitmap* Bmp, const TRect& Caption) override;
    // Not while unskinned, reading, updating (itself or its parent) or
    // while the parent goes.
    bool PaintSuspended() override;
    // The picture is kept between paints: made anew when changed or when
    // the control or its parent lies partly outside its parent.
    bool CacheOutdated() override;
    // The section goes to ChangedSkinSection; the skin index stays.
    void UsePageSection(const UnicodeString& Section, int SkinIndex) override;
    // The tab of the hot page (hot tracking).
    int HotTab(const TkvTabLayout& L) override;
    TRect CloseBtnRect(const TkvTabLayout& L, int Index) override;
    void PaintCloseBtn(const TkvTabLayout& L, int Index, HDC DC) override;
    // The graphic children, under the active tab.
    void BeforeActiveTab(HDC DC) override;
    // A new picture shows on the active page too.
    void AfterPaint(HDC DC, const TkvTabLayout& L, bool Rebuilt) override;
    // The cache around the pages (they paint themselves).
    void CopyCache(HDC DC) override;

    // The system's padding beside a tab's caption (each side): the
    // system's own, grown by the room a close button takes.
    int TabPadding() const;

    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    void UpdateActivePage() override;
    void CreateWnd() override;

    // TsSkinFrameHost: a container passes the skin messages on to its
    // pages, of any manager; every other command ends here.  Skinned, the
    // control runs CommonWndProc before its paint entries.
    TControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return FCommonData.get(); }
    void InheritedWndProc(TMessage& Message) override { TPageControl::WndProc(Message); }
    bool SkinCommandBefore(TMessage& Message) override;
    bool SkinCommandAfter(TMessage& Message) override;
    bool ForeignSkinCommand(TMessage& Message) override;
    bool OwnCommand(TMessage& Message) override;
    bool BeforeFrame(TMessage& Message) override;
    bool FrameSkinned() override;
    void NotSkinnedMessage(TMessage& Message) override;
    bool DoPaint(TsPaintRequest& Request) override;
    bool OwnSkinnedMessage(TMessage& Message) override;
    bool FrameRunsCommonWndProc() override { return false; }
    void AfterInherited(TMessage& Message) override;

private:
    friend class TsTabSheet;
    bool Skinned() const;
    bool Reading() const;
    bool SkinnedWindowMessage(TMessage& Message);
    bool CommonSkinned(TMessage& Message);
    void AnswerBGInfo(PkvBGInfo Info);
    void PaintMessage(TMessage& Message);
    void CNNotifySkinned(TMessage& Message);
    void HintShow(TMessage& Message);
    void InvalidateTab(int PageIndex);
    void InvalidateBtn(int PageIndex);
    void SetHotState(int Item, int HotBtn);
    void MouseMove(TMessage& Message);
    void MouseLeft(TMessage& Message);
    bool CloseBtnMouse(TMessage& Message);
    void ClosePage(TTabSheet* Page, TkvCloseAction Action);
    void FreeButtons();
    void ShowSkinUpDown();
    void DestroySystemScroller();
    // The page geometry over layout L.
    TsPageTabs PageTabsOf(const TkvTabLayout& L) const;
    // While focused, the frame around the caption of a tab painted in State
    // (the active tab's; on vertical tabs the hot one's too), in Bmp (the
    // tab's picture); Caption: where the caption's text went.
    void DrawFocusFrame(TBitmap* Bmp, int PageIndex, int State, const TRect& Caption);
    // A page that goes is no longer hot or held.
    void ForgetPage(TObject* Page);
    // The tabs changed: the scroller and the unskinned buttons are arranged
    // once the messages in hand are done (ArrangeNow, or before a paint).
    void LayoutChanged();
    void ArrangeNow();
    // Gives the tabs the padding TabPadding asks for (the system lays them
    // out again).
    void UpdateTabPadding();
    // WM_NCPAINT: the picture outside the strip, the page and the active
    // tab onto the window's context.
    void PaintNonClient();
    int FPaddingSet = -1;
    bool FArrangePending = false;

    TsSkinFrame FFrame{*this};
    TOwned<TsCommonData> FCommonData;  // owned, freed last
    // The page count before a CM_CONTROLLISTCHANGE reached the class library.
    int FPagesBeforeChange = 0;
    TkvAnimatEvents FAnimatEvents{aeGlobalDef};
    bool FShowCloseBtns = false;
    UnicodeString FCloseBtnSkin;
    // The close button under the mouse and the one held down, by page
    // (weak: cleared when the page goes).
    TTabSheet* FHotBtnPage = nullptr;
    TTabSheet* FPressedPage = nullptr;
    // The page whose close event runs (weak: a handler may free it).
    TTabSheet* FClosingPage = nullptr;
    // The hot tab was pressed (a button style): it shows hot without hot
    // tracking until the mouse leaves it.
    bool FHotByPress = false;
};

// Frees Sheet (any page, the first included); when it was the active page
// its left neighbour becomes active, or its right one when it was first.
void DeletePage(TTabSheet* Sheet);
