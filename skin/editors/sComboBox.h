// sComboBox: the skinned form of the class library's combo box, which keeps
// its items, styles, auto-complete and owner drawing.  It paints around the
// native window: unfocused, the whole picture (the item text included) comes
// from its cache bitmap; focused, a drop-down combo shows its native edit
// inside the frame and button taken from the cache.  It adds a read-only
// mode, the alignment of the drawn text, a skinned drop-down list with a
// skinned scroll bar (once the list scrolls) and the hover glow.
//
// The drop-down button and the list's wrapper are those the window wrappers
// give foreign combo boxes (skin/wrappers kvSBUtils_Combo).  GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/StdCtrls.h"
#include "skin/base/sConst.h"
#include "skin/core/sCommonData.h"

class TsBoundLabel;
class TkvComboListWnd;

class TsCustomComboBox : public TCustomComboBox {
    KV_CLASS(TsCustomComboBox)
    KV_PUBLISHED
public:
    explicit TsCustomComboBox(TComponent* AOwner);
    // Gives the list back its own frame and frees its wrapper, then the
    // bound label and the skin data.
    ~TsCustomComboBox() override;
    void AfterConstruction() override;
    void Loaded() override;
    void WndProc(TMessage& Message) override;
    void Invalidate() override;
    // The control, its edit part or its list has the focus, or its skin
    // data says so.
    bool Focused() override;

    TsCommonData* SkinData() const { return FCommonData; }
    TsBoundLabel* BoundLabel() const { return FBoundLabel; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TsDisabledKind DisabledKind() const { return FDisabledKind; }
    void SetDisabledKind(TsDisabledKind Value);
    bool ShowButton() const { return FShowButton; }
    void SetShowButton(bool Value);
    // Keys that would change the selection, typing, clipboard edits and the
    // drop-down are refused; focus and double clicks still work.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }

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
    void PrepareCache();
    // The field's text into the cache.
    void DrawSkinItem(int Index, const TRect& Rect, TOwnerDrawState State);
    // The list wrapper, made at the first drop-down of a list that scrolls.
    TkvComboListWnd* ListWrapper() const { return ListSW; }
    // The list is down (from the notifications).
    bool DropDownShown() const { return FDropDown; }

protected:
    void CreateWnd() override;
    void DestroyWnd() override;
    void ComboWndProc(TMessage& Message, HWND ComboWnd, TSubclassedWindow& ComboProc) override;
    void CNDrawItem(TMessage& Message) override;
    void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
    // An owner-draw style with OnDrawItem assigned.
    bool HasOwnerDrawEvent() const { return IsOwnerDraw() && bool(OnDrawItem); }
    void PaintButton();

private:
    bool ReadOnlyRefuses(const TMessage& Message) const;
    bool Command(TMessage& Message);
    bool SkinnedBefore(TMessage& Message);
    void SkinnedAfter(TMessage& Message);
    void MouseEnterLeave(TMessage& Message);
    void CtlColorListBox(TMessage& Message);
    void FocusChange(TMessage& Message);
    bool Printing(TMessage& Message);
    void ApplySectionColours();
    void ReleaseListWrapper();
    void DrawEditField(int Index, const TRect& Rect, TOwnerDrawState State);
    void DrawItemText(int Index, const TRect& Rect);
    bool IsFocusedNow();

    TAlignment FAlignment = taLeftJustify;
    bool FReadOnly = false;
    TsDisabledKind FDisabledKind{dkBlended};
    TsCommonData* FCommonData = nullptr; // owned, freed last
    TsBoundLabel* FBoundLabel = nullptr; // owned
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
