// sComboBoxes: the library's own combo-box family, written on the class
// library's windowed control around a native "COMBOBOX" window.
//
//   TsCustomListControl   a list control on the combo boxes' frame
//                         (sComboFrame: skin data, bound label, read-only)
//   TsCommonCombo         the native combo: its edit and list children
//                         subclassed, the dropped list sized, notifications
//                         turned into events, the skinned drop-down button
//   TsCustomComboBoxStrings / TsComboBoxStrings
//                         the items, kept by the native window (or, while
//                         there is none, in a list that waits for it)
//   TsCommonComboBox      the string combo: styles, sorting, letter case,
//                         type-ahead, owner drawing, and the skinned
//                         picture of the whole control
//
// The pickers (colour box, image combo, shell combo) descend from
// TsCommonComboBox and draw their items in DrawSkinItem and DrawItem.
// GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/Controls.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/ComponentRef.h"
#include "classlib/rtl/Lists.h"
#include "skin/base/sConst.h"
#include "skin/core/sCommonData.h"
#include "skin/editors/sComboFrame.h"

class TSubclassedWindow;
class TkvComboListWnd;

// Prints the visible child windows of Parent (a combo's edit part and list)
// into DC, each at its place in Parent: what WM_PRINT with PRF_CHILDREN
// adds to a picture the combo painted itself.
void PrintChildWindows(HWND Parent, HDC DC, LPARAM Flags);

// ---------------------------------------------------------------------------
// A list control with skin data (section "COMBOBOX") and a bound label, on
// the combo boxes' frame (sComboFrame).
constexpr int COC_TsCustomListControl = 1;

class TsCustomListControl : public TWinControl, public TsComboFrameHost {
    KV_CLASS(TsCustomListControl)
    KV_PUBLISHED
public:
    explicit TsCustomListControl(TComponent* AOwner);
    // Frees the bound label, then the skin data.
    ~TsCustomListControl() override;
    void AfterConstruction() override;
    void Loaded() override;
    // The frame's window procedure; the family deviates through its hooks.
    void WndProc(TMessage& Message) override { FFrame.WndProc(Message); }

    int ItemIndex() { return GetItemIndex(); }
    void SetItemIndexValue(int Value) { SetItemIndex(Value); }

    virtual int GetCount() = 0;
    virtual int GetItemIndex() = 0;
    virtual void SetItemIndex(int Value) = 0;
    virtual void AddItem(const UnicodeString& Item, TObject* AObject) = 0;
    virtual void Clear() = 0;
    virtual void ClearSelection() = 0;
    virtual void CopySelection(TsCustomListControl* Destination) = 0;
    virtual void DeleteSelected() = 0;
    // CopySelection, then DeleteSelected.
    virtual void MoveSelection(TsCustomListControl* Destination);
    virtual void SelectAll() = 0;

protected:
    // The class's own message handlers, then the windowed control's: the
    // frame's ancestor procedure.
    virtual void MessageHandlers(TMessage& Message) { TWinControl::WndProc(Message); }

    // TsSkinFrameHost: the frame's way is taken once the control is ready,
    // skinned or not, with CommonWndProc first; the family's own entries
    // (background changes, the swallowed WM_VSCROLL, the skinned print) and
    // the steps after every message (focus, size, font and mouse repaint
    // the control with its frame) act only while skinned.
    TWinControl* FrameControl() override { return this; }
    void InheritedWndProc(TMessage& Message) override { MessageHandlers(Message); }
    bool FrameSkinned() override;
    bool CommonWndProcFirst() override { return true; }
    bool DoPaint(TsPaintRequest& Request) override;
    bool OwnSkinnedMessage(TMessage& Message) override;
    void AfterMessage(TMessage& Message) override;

private:
    void Print(HDC DC, LPARAM Flags);
    void SkinnedAfter(TMessage& Message);
};

// ---------------------------------------------------------------------------
// The native combo box under the family.
class TsCommonCombo : public TsCustomListControl {
    KV_CLASS(TsCommonCombo)
    KV_PUBLISHED
public:
    explicit TsCommonCombo(TComponent* AOwner);
    // Frees the list's wrapper, the window, the subclassers and the canvas.
    ~TsCommonCombo() override;
    void Loaded() override;

    // TsCustomListControl
    int GetCount() override { return GetItemCount(); }
    int GetItemIndex() override;
    void SetItemIndex(int Value) override;
    void AddItem(const UnicodeString& Item, TObject* AObject) override;
    void Clear() override;
    void ClearSelection() override { SetItemIndex(-1); }
    void CopySelection(TsCustomListControl* Destination) override;
    void DeleteSelected() override;
    void SelectAll() override;

    TStrings* Items() const { return FItems; }
    virtual void SetItems(TStrings* Value);
    int ItemHeight() const { return FItemHeight; }
    // Values below 1 are ignored; a change makes the window anew.
    virtual void SetItemHeight(int Value);
    int DropDownCount() const { return FDropDownCount; }
    virtual void SetDropDownCount(int Value) { FDropDownCount = Value; }
    int MaxLength() const { return FMaxLength; }
    // Negative becomes 0 (no limit).
    void SetMaxLength(int Value);
    bool ShowButton() const { return FShowButton; }
    void SetShowButton(bool Value);
    bool DroppedDown();
    void SetDroppedDown(bool Value);
    int SelStart();
    void SetSelStart(int Value);
    int SelLength();
    void SetSelLength(int Value);
    HWND EditHandle() const { return FEditHandle; }
    HWND ListHandle() const { return FListHandle; }
    TCanvas* Canvas() const;

    // The drop-down button in the control: the scroll bar's width and one
    // more pixel, 2 pixels in from the right (from the left for
    // right-to-left alignment); empty without ShowButton.
    TRect ButtonRect();
    // The control, its edit part or its list has the focus.
    bool Focused() override;
    // The list wrapper made at the first drop-down of a list that scrolls.
    TkvComboListWnd* ListWrapper() const { return ListSW; }

    // A control that has nothing to list is disabled without touching its
    // Enabled: a picker sets this flag, and the window is enabled again as
    // soon as it has something, unless the application disabled it.
    bool NothingToList() const { return FNothingToList; }
    void SetNothingToList(bool Value);
    // Enabled, and something to list.
    bool ListEnabled() const { return Enabled() && !FNothingToList; }

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TMeasureItemEvent OnMeasureItem;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void DestroyWindowHandle() override;
    void MessageHandlers(TMessage& Message) override;
    // The combo's own layer before the frame (run time): the window's size
    // left alone while the dropped list is sized, the key press events,
    // the colours of the edit part and the list (the list wrapped at its
    // first colouring when it will scroll).
    bool ComboBeforeFrame(TMessage& Message) override;
    // After the family's steps: a closed list's wrapper repaints its
    // background next time.
    void AfterMessage(TMessage& Message) override;
    // A left press of a control whose DragMode is dmAutomatic (no drag
    // running): the press handling as for any press (the drag is not
    // started for it); descendants start the drag where they want one.
    virtual void AutomaticDragPress(TMessage& Message);

    virtual void MeasureItem(int Index, int& Height);
    // Sizes the dropped list to its items (at most DropDownCount, at least one).
    virtual void AdjustDropDown();
    // Messages of the edit and list children, inside an exception guard.
    virtual void ComboWndProc(TMessage& Message, HWND ComboWnd, TSubclassedWindow& ComboProc);
    // The height of one list item.
    virtual int GetItemHt() = 0;
    virtual int GetItemCount() = 0;
    virtual void UpdateMargins() {}
    // The button painted into the cache (CB_GETDROPPEDSTATE pressed, active hot).
    virtual void PaintButton();
    virtual void Change();
    virtual void Select();
    virtual void DropDown();
    virtual void CloseUp();

    // Subclasses the edit part and, for the simple style, the list.
    void SubclassChildren(HWND Edit, HWND List);
    // Items kept while there is no window (made on demand), and the index
    // to select when it comes back.
    TStringList* SavedItems(bool Create);
    void RestoreSavedItems();
    void ReleaseListWrapper();

    TControlCanvas* FCanvas = nullptr; // owned
    int FMaxLength = 0;
    int FDropDownCount = 14;
    int FItemIndex = -1; // the stored index while loading
    int FItemHeight = 16;
    TStrings* FItems = nullptr; // owned, made by the descendant
    bool FShowButton = true;
    HWND lboxhandle = nullptr;
    TkvComboListWnd* ListSW = nullptr; // owned
    HWND FListHandle = nullptr;
    HWND FDropHandle = nullptr;
    HWND FEditHandle = nullptr;
    TSubclassedWindow* FEditInstance = nullptr; // owned
    TSubclassedWindow* FListInstance = nullptr; // owned
    bool FDroppingDown = false;
    bool FFocusChanged = false;
    bool FIsFocused = false;
    int FSaveIndex = -1;
    TStringList* FSaveItems = nullptr; // owned
    bool FNothingToList = false;

private:
    friend class TsCustomComboBoxStrings;
    void EditWndProc(TMessage& Message);
    void ListWndProc(TMessage& Message);
    void GuardedComboWndProc(TMessage& Message, HWND ComboWnd, TSubclassedWindow& ComboProc);
    void CNCommand(TMessage& Message);
    void SelChange();
    void CtlColor(TMessage& Message);
    void WrapListOnce(HWND List);
    bool SkinnedAndReady();
};

// ---------------------------------------------------------------------------
// The items of a combo of the family.
#pragma push_macro("GetObject")
#undef GetObject
class TsCustomComboBoxStrings : public TStrings {
    KV_CLASS(TsCustomComboBoxStrings)
public:
    explicit TsCustomComboBoxStrings(TsCommonCombo* ComboBox) : FComboBox(ComboBox) {}
    void Clear() override;
    void Delete(int Index) override;
    // The first item equal to S, case ignored (CB_FINDSTRINGEXACT).
    int IndexOf(const UnicodeString& S) const override;

protected:
    UnicodeString Get(int Index) const override;
    int GetCount() const override;
    TObject* GetObject(int Index) const override;
    void PutObject(int Index, TObject* AObject) override;
    void SetUpdateState(bool Updating) override;
    // The window, nullptr while there is none (the saved list serves).
    HWND Wnd() const;
    TStringList* Saved() const { return FComboBox->SavedItems(true); }
    void CheckIndex(int Index) const;
    TsCommonCombo* FComboBox; // not owned
};

class TsComboBoxStrings : public TsCustomComboBoxStrings {
    KV_CLASS(TsComboBoxStrings)
public:
    using TsCustomComboBoxStrings::TsCustomComboBoxStrings;
    // A refused item raises EOutOfResources "Unable to insert a line".
    int Add(const UnicodeString& S) override;
    void Insert(int Index, const UnicodeString& S) override;
};
#pragma pop_macro("GetObject")

// ---------------------------------------------------------------------------
// The string combo.
class TsCommonComboBox : public TsCommonCombo {
    KV_CLASS(TsCommonComboBox)
    KV_PUBLISHED
public:
    explicit TsCommonComboBox(TComponent* AOwner);
    ~TsCommonComboBox() override;

    TComboBoxStyle Style() const { return FStyle; }
    virtual void SetStyle(TComboBoxStyle Value);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    bool AutoComplete() const { return FAutoComplete; }
    void SetAutoComplete(bool Value) { FAutoComplete = Value; }
    bool AutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool Value) { FAutoDropDown = Value; }
    // The selected part of the edit part's text (edit styles only).
    UnicodeString SelText();
    void SetSelText(const UnicodeString& Value);
    // The list styles' type-ahead prefix.
    const UnicodeString& Filter() const { return FFilter; }

    TDrawItemEvent OnDrawItem;

    // The skinned picture without the selected item: the section over what
    // lies behind, the button, the disabled look.
    void PrepareCache() override;
    // Paints the skinned control onto DC: the cache, then the selected item.
    virtual void SkinPaint(HDC DC);
    // An owner-drawn item (unskinned, or OnDrawItem): OnDrawItem, else the
    // item's text on the brush's colour.
    virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);
    // An item of the skinned control: a list item, or with odComboBoxEdit
    // the selected item in the control's field.  Here its text; the pickers
    // draw their own.
    virtual void DrawSkinItem(int Index, const TRect& Rect, TOwnerDrawState State);

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void MessageHandlers(TMessage& Message) override;
    // The older look's edit styles answer their colour messages with the
    // parent's brush; then the combo's own layer.
    bool ComboBeforeFrame(TMessage& Message) override;
    // A drop-down list pressed left of its button starts the drag; any
    // other press is an ordinary one.
    void AutomaticDragPress(TMessage& Message) override;
    void ComboWndProc(TMessage& Message, HWND ComboWnd, TSubclassedWindow& ComboProc) override;
    void MeasureItem(int Index, int& Height) override;
    int GetItemHt() override;
    int GetItemCount() override { return FItems->Count(); }
    // Type-ahead and auto-complete after the key events.
    void KeyPress(wchar_t& Key) override;
    // Selects the first item beginning with S (case ignored); false when none.
    bool SelectItem(const UnicodeString& S);
    bool IsOwnerDraw() const { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
    bool HasEdit() const { return FStyle == csDropDown || FStyle == csSimple; }

private:
    bool SkinnedAndReadyForPaint();
    // They replace the class library's handlers of the same names: without
    // the skin they go on to those by name, never back through WndProc.
    void WMPaint(TMessage& Message) override;
    void WMEraseBkgnd(TMessage& Message) override;
    void CNDrawItem(TMessage& Message);
    void MouseDown(TMessage& Message);
    void ReleaseCaptureUnlessActive();
    // Unskinned with a bevel: the bevel in place of the system's field edge,
    // and a flat arrow cell.
    void PaintBevel();
    void BackSpace();
    bool FAutoComplete = true;
    bool FAutoDropDown = false;
    DWORD FLastTime = 0;
    UnicodeString FFilter;
    TEditCharCase FCharCase = ecNormal;
    bool FSorted = false;
    TComboBoxStyle FStyle = csDropDown;
};

// ---------------------------------------------------------------------------
// The image combo: items from a collection, each with pictures of an image
// list and an indent, drawn by the control (skinned or not).
class TCustomImageList;
class TChangeLink;
class TsCustomComboBoxEx;

class TsComboItem : public TCollectionItem {
    KV_CLASS(TsComboItem)
    KV_PUBLISHED
public:
    explicit TsComboItem(TCollection* Collection);

    const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    int SelectedImageIndex() const { return FSelectedImageIndex; }
    void SetSelectedImageIndex(int Value);
    int OverlayImageIndex() const { return FOverlayImageIndex; }
    void SetOverlayImageIndex(int Value);
    // The indent in steps of 16 pixels (list items only); the name is spelt so.
    int Indend() const { return FIndend; }
    void SetIndend(int Value);
    void* Data() const { return FData; }
    void SetData(void* Value) { FData = Value; }
    // Copies every field of another combo item.
    void Assign(TPersistent* Source) override;

protected:
    UnicodeString GetDisplayName() override;

private:
    UnicodeString FCaption;
    int FSelectedImageIndex = -1;
    int FImageIndex = -1;
    int FOverlayImageIndex = -1;
    int FIndend = -1;
    void* FData = nullptr;
};

class TsComboItems : public TCollection {
    KV_CLASS(TsComboItems)
public:
    explicit TsComboItems(TsCustomComboBoxEx* AOwner);
    ~TsComboItems() override;
    TsComboItem* Add() { return static_cast<TsComboItem*>(TCollection::Add()); }
    TsComboItem* AddItem(const UnicodeString& Caption, int ImageIndex, int SelectedImageIndex, int OverlayImageIndex,
                         int Indent, void* Data);
    TsComboItem* Items(int Index) const { return static_cast<TsComboItem*>(TCollection::Items(Index)); }
    void SetItems(int Index, TsComboItem* Value) { Items(Index)->Assign(Value); }
    TPersistent* GetOwner() override;

protected:
    // Any change made outside BeginUpdate/EndUpdate (or their end) rebuilds
    // the combo's strings, so the list never shows stale captions.
    void Update(TCollectionItem* Item) override;
    // An item joins from its base constructor, before its fields exist: the
    // combo hears of it once the item is whole (Added).
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override;
    void Added(TCollectionItem* Item) override;

private:
    friend class TsCustomComboBoxEx;
    TsCustomComboBoxEx* FOwner;  // not owned; cleared when the collection goes
    bool FJoining = false;
};

class TsCustomComboBoxEx : public TsCommonComboBox {
    KV_CLASS(TsCustomComboBoxEx)
    KV_PUBLISHED
public:
    explicit TsCustomComboBoxEx(TComponent* AOwner);
    ~TsCustomComboBoxEx() override;

    void Clear() override;
    // Rebuilds the strings from ItemsEx (when there is a window; else later).
    void UpdateList();
    void UpdateMargins() override;

    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    TsComboItems* ItemsEx() const { return FItemsEx; }
    void SetItemsEx(TsComboItems* Value);
    // The image to show for Item in State: -1 without images or item.
    int CurrentImage(TsComboItem* Item, TOwnerDrawState State);
    // Where Item's picture goes in the control (list items indented).
    TRect ImgRect(TsComboItem* Item, TOwnerDrawState State);
    TsComboItem* GetSelectedItem();
    void ImageListChange(TObject* Sender);

    void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
    void DrawSkinItem(int Index, const TRect& Rect, TOwnerDrawState State) override;

protected:
    void CreateWnd() override;
    bool NeedToUpdate = false;

private:
    void DrawPicture(TsComboItem* Item, TOwnerDrawState State, const TRect& P);
    TRect ListPictureRect(TsComboItem* Item, TOwnerDrawState State, const TRect& R);
    bool FieldFocused(TOwnerDrawState State);
    TChangeLink* FImageChangeLink = nullptr;  // owned
    TComponentRef<TCustomImageList> FImages;  // not owned; nullptr once it is freed
    TsComboItems* FItemsEx = nullptr;         // owned
};

class TsComboBoxEx : public TsCustomComboBoxEx {
    KV_CLASS(TsComboBoxEx)
    KV_PUBLISHED
public:
    explicit TsComboBoxEx(TComponent* AOwner) : TsCustomComboBoxEx(AOwner) {}
};
