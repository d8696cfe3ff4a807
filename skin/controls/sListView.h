// sListView: the skinned list view (TsCustomListView, published as
// TsListView).  The system's list keeps painting its own items; the skin
// gives it the section's background and font colours, the library's skinned
// scroll bars (an edit wrapper kept in ListSW, skin/wrappers) and, in report
// view, a column header painted from the skin (skin/wrappers
// kvSBUtils_Header).  It is the base of the shell list view, which uses it
// in virtual mode.
//
// It runs on the skinned control frame (TsSkinFrame, FRAME.md); the native
// list paints, so the frame's cache protocol is not used.  The header
// ("SysHeader32" child) is subclassed when the list makes it and let go
// when it goes or the list does.  GUI thread only.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/SubclassWindow.h"
#include "skin/base/sConst.h"
#include "skin/core/sCommonData.h"
#include "skin/wrappers/kvSBUtils_Header.h"
#include "skin/wrappers/sSkinFrame.h"

class TsBoundLabel;
class TkvScrollWnd;

// The class-of-control code of the list view (section "EDIT").
constexpr int COC_TsListView = 10;

class TsCustomListView : public TCustomListView, public TsSkinFrameHost, private TkvHeaderPaintHost {
    KV_CLASS(TsCustomListView)
    KV_PUBLISHED
public:
    explicit TsCustomListView(TComponent* AOwner);
    ~TsCustomListView() override;
    void AfterConstruction() override;
    void Loaded() override;
    void WndProc(TMessage& Message) override;

    // Puts the list's own custom-draw handler in front of the user's (True)
    // or gives the user's back (False).
    void InitControl(bool Skinned);
    // Selects, focuses and shows the item; nothing for an index outside the items.
    void SelectItem(int Index);
    // The columns' widths added up, stopping before an unreasonable one.
    int AllColWidth();
    // Paints the skinned header on its window (nothing while unskinned, out
    // of report view or before the list's picture is ready).
    void PaintHeader();
    // The rectangle (header client) of the column shown at position Index.
    TRect GetHeaderColumnRect(int Index);
    // One column (Index below 0: the free area) on the header's window.
    void ColumnSkinPaint(const TRect& R, int Index);
    // The section's picture in the skin data's cache bitmap.
    void PrepareCache();

    // True while the list is read from a stream; sub-command 3 takes the
    // skin's colours only when it is False.
    bool Loading = true;
    // The header row's height as last painted.
    int ListLineHeight = 0;
    // Header item under the mouse (-2: none) and under the pressed button (-1: none).
    int HoverColIndex = -2;
    int PressedColumn() const { return FPressedColumn; }
    HWND HeaderHandle() const { return FhWndHeader; }
    TkvScrollWnd* ScrollWrapper() const { return ListSW; }

    // --- published
    TsCommonData* SkinData() const { return FCommonData.get(); }
    TsBoundLabel* BoundLabel() const { return FBoundLabel; }
    bool HighlightHeaders() const { return FHighlightHeaders; }
    void SetHighlightHeaders(bool Value) { FHighlightHeaders = Value; }

protected:
    void CreateWnd() override;
    void CMMouseLeave(TMessage& Message) override;
    // The header's window procedure (while it is subclassed).
    void HeaderWndProc(TMessage& Message);
    void NewAdvancedCustomDraw(TCustomListView* Sender, const TRect& ARect, TCustomDrawStage Stage,
                               bool& DefaultDraw);
    // Skinned: the list is being skinned now (not while it is being created).
    bool SkinnedNow();
    // Read from a stream now (the field, or the component's own state).
    bool IsLoading() const;

    // TsSkinFrameHost
    TControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return FCommonData.get(); }
    void InheritedWndProc(TMessage& Message) override { TCustomListView::WndProc(Message); }
    bool SkinCommandBefore(TMessage& Message) override;
    bool SkinCommandAfter(TMessage& Message) override;
    bool OwnCommand(TMessage& Message) override;
    bool BeforeFrame(TMessage& Message) override;
    bool FrameSkinned() override { return FCommonData && SkinnedNow(); }
    bool DoPaint(TsPaintRequest& Request) override;
    bool OwnSkinnedMessage(TMessage& Message) override;
    void AfterInherited(TMessage& Message) override;
    void AfterMessage(TMessage& Message) override;

    TsSkinFrame FFrame{*this};
    TOwned<TsCommonData> FCommonData;  // owned, freed last
    TkvScrollWnd* ListSW = nullptr;       // owned: the skinned bars; nil while unskinned

private:
    bool ColumnWithoutImage(TMessage& Message);
    void ParentNotify(TMessage& Message);
    void HoldHeader(HWND Header);
    void ReleaseHeader();
    void HeaderMessage(TMessage& Message);
    void HeaderHitTest(TMessage& Message);
    void HeaderButtonDown(TMessage& Message);
    void PrintHeader(HDC DC);
    // TkvHeaderPaintHost: the header's paint messages go through the
    // shared entry (skin/wrappers/kvSBUtils_Header).
    TkvHeaderLook HeaderLook() override;
    bool HeaderPaintable() override;
    void HeaderRowPainted(int Height) override;
    void PassOnHeader(TMessage& Message) override;
    void ThumbTrack(TMessage& Message, bool Vertical);
    void ClearHotColumn();
    void UpdateBars();
    void FreeScrollWrapper();

    HWND FhWndHeader = nullptr;             // the subclassed header, 0 when none
    TObjectInstance FhHeaderProc = nullptr;  // owned: the header's subclassing
    WNDPROC FhDefHeaderProc = nullptr;      // the header's procedure when it was taken
    int FPressedColumn = -1;
    TsBoundLabel* FBoundLabel = nullptr;    // owned
    bool FHighlightHeaders = true;
    TLVAdvancedCustomDrawEvent FOldAdvancedCustomDraw;
    bool FFlag = false;                     // the left button went down on the header
};

class TsListView : public TsCustomListView {
    KV_CLASS(TsListView)
    KV_PUBLISHED
public:
    explicit TsListView(TComponent* AOwner) : TsCustomListView(AOwner) {}
};

// Registers the list views with the form reader (also done when the unit is linked).
void RegisterListViewClasses();
