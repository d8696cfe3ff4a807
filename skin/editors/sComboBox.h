// sComboBox: the skinned form of the class library's combo box, which keeps
// its items, styles, auto-complete and owner drawing.  It paints around the
// native window: unfocused, the whole picture (the item text included) comes
// from its cache bitmap; focused, a drop-down combo shows its native edit
// inside the frame and button taken from the cache.  It adds a read-only
// mode, the alignment of the drawn text, a skinned drop-down list with a
// skinned scroll bar (once the list scrolls) and the hover glow.
//
// It runs on the combo boxes' frame (sComboFrame, over the control frame of
// skin/controls/FRAME.md).  The drop-down button and the list's wrapper are
// those the window wrappers give foreign combo boxes (skin/wrappers
// kvSBUtils_Combo).  GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/StdCtrls.h"
#include "skin/base/sConst.h"
#include "skin/core/sCommonData.h"
#include "skin/editors/sComboFrame.h"

class TkvComboListWnd;

// The class-of-control code of the skinned combo box (an edit's).
constexpr int COC_TsCustomComboBox = 3;

class TsCustomComboBox : public TCustomComboBox, public TsComboFrameHost {
    KV_CLASS(TsCustomComboBox)
    KV_PUBLISHED
public:
    explicit TsCustomComboBox(TComponent* AOwner);
    // Gives the list back its own frame and frees its wrapper, then the
    // bound label and the skin data.
    ~TsCustomComboBox() override;
    void AfterConstruction() override;
    void Loaded() override;
    // The frame's window procedure (sComboFrame); the combo box deviates
    // through its hooks.
    void WndProc(TMessage& Message) override { FFrame.WndProc(Message); }
    void Invalidate() override;
    // The control, its edit part or its list has the focus, or its skin
    // data says so.
    bool Focused() override;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool ShowButton() const { return FShowButton; }
    void SetShowButton(bool Value);

    // The first item whose text is S exactly (case counts), -1 for none.
    int IndexOf(const UnicodeString& S);
    // The drop-down button: the scroll bar's width, 3 pixels in from the
    // right (2 from the left for right-to-left alignment); empty for the
    // simple style and without ShowButton.
    TRect ButtonRect();
    // The height of the skin's combo glyph (16 unskinned or without one).
    int ButtonHeight();
    // Copies the cache to DC (the window's own when 0) by the style.
    void OurPaintHandler(HDC DC);
    // Rebuilds the cache: section, button and the selected item's text.
    void PrepareCache() override;
    // The field's text into the cache.
    void DrawSkinItem(int Index, const TRect& Rect, TOwnerDrawState State);
    // The list wrapper, made at the first drop-down of a list that scrolls.
    TkvComboListWnd* ListWrapper() const { return ListSW; }
    // The list is down (from the notifications).
    bool DropDownShown() const { return FDropDown; }

    // Free for the application: the control itself neither sets nor reads
    // them (they start empty).
    HWND FChildHandle = nullptr;
    WNDPROC FDefListProc = nullptr;
    HWND bFormHandle = nullptr;
    void* bFormDefProc = nullptr;

protected:
    void CreateWnd() override;
    void DestroyWnd() override;
    void ComboWndProc(TMessage& Message, HWND ComboWnd, TSubclassedWindow& ComboProc) override;
    void CNDrawItem(TMessage& Message) override;
    void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
    // An owner-draw style with OnDrawItem assigned.
    bool HasOwnerDrawEvent() const { return IsOwnerDraw() && bool(OnDrawItem); }
    void PaintButton();

    // TsSkinFrameHost: the list wrapper hears a skin set and goes with a
    // removal (the window is made anew); sub-command 30 tells the control
    // the mouse left; the skinned entries paint around the native parts;
    // after the ancestor, 14 answers whether the list is down and a changed
    // selection or text repaints.
    TWinControl* FrameControl() override { return this; }
    void InheritedWndProc(TMessage& Message) override { TCustomComboBox::WndProc(Message); }
    bool SkinCommandAfter(TMessage& Message) override;
    bool OwnCommand(TMessage& Message) override;
    bool DoPaint(TsPaintRequest& Request) override;
    bool OwnSkinnedMessage(TMessage& Message) override;
    void AfterInherited(TMessage& Message) override;

private:
    void MouseEnterLeave(TMessage& Message);
    void CtlColorListBox(TMessage& Message);
    void FocusChange(TMessage& Message);
    bool Printing(TMessage& Message);
    void ReleaseListWrapper();
    void DrawEditField(int Index, const TRect& Rect, TOwnerDrawState State);
    void DrawItemText(int Index, const TRect& Rect);
    bool IsFocusedNow();

    TAlignment FAlignment = taLeftJustify;
    bool FShowButton = true;
    HWND lboxhandle = nullptr;
    TkvComboListWnd* ListSW = nullptr; // owned
    bool FDropDown = false;
};

class TsComboBox : public TsCustomComboBox {
    KV_CLASS(TsComboBox)
    KV_PUBLISHED
public:
    explicit TsComboBox(TComponent* AOwner) : TsCustomComboBox(AOwner) {}
};
