// TsCustomComboBoxEx: the image combo of the family, its item collection and
// its drawing (skinned and plain).
#include "skin/editors/sComboBoxes.h"

#include <algorithm>

#include "classlib/controls/ActnList.h"
#include "classlib/controls/ImgList.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/paint/sGraphUtils.h"

namespace {

// How far one indent step moves a list item's picture and text.
constexpr int IndentStep = 16;
// DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER.
constexpr unsigned FieldTextFlags = 0x824;

// Vertically centres one line of text in R, starting at R.left, and TextRect clips it to R; for
// example, with R.top 0, a height of 20 and a text height of 14, y is 3.
void TextCentred(TCanvas* C, const TRect& R, const UnicodeString& Text)
{
    const int y = R.top + (R.Height() - C->TextHeight(Text)) / 2;
    C->TextRect(R, R.left, y, Text);
}

} // namespace

// ---------------------------------------------------------------------------
// TsComboItem

TsComboItem::TsComboItem(TCollection* Collection) : TCollectionItem(Collection) {}

// Only a real change calls Changed(false), which reaches TsComboItems::Update, so setting the same
// caption again does not rebuild the combo's string list; the other setters below follow the same
// rule.
void TsComboItem::SetCaption(const UnicodeString& Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    Changed(false);
}

void TsComboItem::SetImageIndex(int Value)
{
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    Changed(false);
}

void TsComboItem::SetSelectedImageIndex(int Value)
{
    if (FSelectedImageIndex == Value)
        return;
    FSelectedImageIndex = Value;
    Changed(false);
}

void TsComboItem::SetOverlayImageIndex(int Value)
{
    if (FOverlayImageIndex == Value)
        return;
    FOverlayImageIndex = Value;
    Changed(false);
}

void TsComboItem::SetIndend(int Value)
{
    if (FIndend == Value)
        return;
    FIndend = Value;
    Changed(false);
}

// Copies all six fields at once and then signals a single change, instead of going through the
// setters, which would signal up to six changes; the Data pointer is copied as a pointer. Sources
// of any other class are handed to the base Assign.
void TsComboItem::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TsComboItem*>(Source);
    if (!other) {
        TCollectionItem::Assign(Source);
        return;
    }
    FCaption = other->FCaption;
    FSelectedImageIndex = other->FSelectedImageIndex;
    FImageIndex = other->FImageIndex;
    FOverlayImageIndex = other->FOverlayImageIndex;
    FIndend = other->FIndend;
    FData = other->FData;
    Changed(false);
}

// An item with an empty caption shows the base class's display name instead.
UnicodeString TsComboItem::GetDisplayName()
{
    return FCaption.empty() ? TCollectionItem::GetDisplayName() : FCaption;
}

// ---------------------------------------------------------------------------
// TsComboItems

TsComboItems::TsComboItems(TsCustomComboBoxEx* AOwner)
    : TCollection(TCollectionItemClass::Of<TsComboItem>()), FOwner(AOwner)
{
}

TsComboItems::~TsComboItems()
{
    // The items that go with the collection tell no combo.
    FOwner = nullptr;
}

TPersistent* TsComboItems::GetOwner() { return FOwner; }

// BeginUpdate holds the update count above zero while the setters run, so Added and the setters'
// change notices do not rebuild the list item by item; EndUpdate is called on the throw path too,
// which keeps the count balanced.
TsComboItem* TsComboItems::AddItem(const UnicodeString& Caption, int ImageIndex, int SelectedImageIndex,
                                   int OverlayImageIndex, int Indent, void* Data)
{
    BeginUpdate();
    TsComboItem* item = nullptr;
    try {
        item = Add();
        item->SetCaption(Caption);
        item->SetImageIndex(ImageIndex);
        item->SetSelectedImageIndex(SelectedImageIndex);
        item->SetOverlayImageIndex(OverlayImageIndex);
        item->SetIndend(Indent);
        item->SetData(Data);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return item;
}

// cnAdded arrives while an item is still joining the collection; FJoining makes Update ignore
// notices until Added has run.
void TsComboItems::Notify(TCollectionItem*, TCollectionNotification Action)
{
    if (Action == cnAdded)
        FJoining = true;
}

// Any change to any item rebuilds the whole string list, unless an item is joining or the owner is
// gone.
void TsComboItems::Update(TCollectionItem*)
{
    if (FJoining || !FOwner)
        return;
    FOwner->UpdateList();
}

// Inside AddItem or another BeginUpdate block the update count is above zero, so no rebuild
// happens here.
void TsComboItems::Added(TCollectionItem*)
{
    FJoining = false;
    if (UpdateCount() == 0 && FOwner)
        FOwner->UpdateList();
}

// ---------------------------------------------------------------------------
// TsCustomComboBoxEx

TsCustomComboBoxEx::TsCustomComboBoxEx(TComponent* AOwner) : TsCommonComboBox(AOwner)
{
    // Owner-drawn rows let DrawItem or DrawSkinItem paint each picture and caption. The item
    // collection must exist before UpdateList; without a window, UpdateList only sets
    // NeedToUpdate.
    SetStyle(csOwnerDrawFixed);
    FItemsEx = new TsComboItems(this);
    FImageChangeLink = new TChangeLink();
    FImageChangeLink->OnChange = Bind(this, &TsCustomComboBoxEx::ImageListChange);
    UpdateList();
}

TsCustomComboBoxEx::~TsCustomComboBoxEx()
{
    // Unregistering first stops the image list from calling ImageListChange through a link that is
    // about to be deleted.
    try {
        if (FImages)
            FImages->UnRegisterChanges(FImageChangeLink);
    } catch (...) {
        // The list may be half gone; the link is freed below either way.
    }
    delete FImageChangeLink;
    FImageChangeLink = nullptr;
    FImages = nullptr;
    delete FItemsEx;
    FItemsEx = nullptr;
}

void TsCustomComboBoxEx::CreateWnd()
{
    // The item selected while there was no window: the strings it points
    // at are listed only by the rebuild below, after the window took (and
    // lost) the index.
    const int selected = GetItemIndex();
    TsCommonComboBox::CreateWnd();
    // NeedToUpdate is set when UpdateList ran before any window existed.
    if (NeedToUpdate) {
        UpdateList();
        if (selected >= 0 && selected < FItems->Count())
            SetItemIndex(selected);
    }
    // The edit margin needs FEditHandle, which exists only once the window does.
    UpdateMargins();
}

void TsCustomComboBoxEx::Clear()
{
    TsCommonComboBox::Clear();
    if (FItemsEx)
        FItemsEx->Clear();
}

// The window's string list mirrors FItemsEx by index. The collection is checked because UpdateList
// can be reached when FItemsEx is null.
void TsCustomComboBoxEx::UpdateList()
{
    if (!FItemsEx)
        return;
    if (!HandleAllocated()) {
        NeedToUpdate = true;
        return;
    }
    // A rebuild after an edit keeps the selection where it still exists.
    const int selected = GetItemIndex();
    FItems->BeginUpdate();
    try {
        FItems->Clear();
        // Items come in index order, so each Insert lands at the end; three items are inserted at
        // 0, 1 and 2.
        for (int i = 0; i < FItemsEx->Count(); ++i) {
            TsComboItem* item = FItemsEx->Items(i);
            FItems->Insert(item->Index(), item->Caption());
        }
    } catch (...) {
        FItems->EndUpdate();
        throw;
    }
    FItems->EndUpdate();
    // The old index is put back only if it still fits. If it was 4 and three strings remain, it is
    // not restored.
    if (selected >= 0 && selected < FItems->Count())
        SetItemIndex(selected);
    NeedToUpdate = false;
}

// Moves the change link from the old list to the new one. Item height grows to fit the images but
// never shrinks here; removing the images recreates the window when there is one and the control
// is not being destroyed.
void TsCustomComboBoxEx::SetImages(TCustomImageList* Value)
{
    if (FImages == Value)
        return;
    if (FImages) {
        FImages->UnRegisterChanges(FImageChangeLink);
    }
    FImages = Value;
    if (FImages) {
        FImages->RegisterChanges(FImageChangeLink);
        if (GetItemHt() < FImages->Height())
            SetItemHeight(FImages->Height());
    } else if (HandleAllocated() && !IsDestroying()) {
        RecreateWnd();
    }
    UpdateMargins();
}

void TsCustomComboBoxEx::SetItemsEx(TsComboItems* Value) { FItemsEx->Assign(Value); }

// A null Sender drops the image list; any other change only repaints.
void TsCustomComboBoxEx::ImageListChange(TObject* Sender)
{
    if (!Sender)
        SetImages(nullptr);
    else if (HandleAllocated())
        Invalidate();
}

// When images are set and something is selected, the edit's left margin becomes the image width,
// so typed text starts past the picture (a width of 16 sends MAKELPARAM(16, 0)); otherwise the
// margin is 0 and the control repaints.
void TsCustomComboBoxEx::UpdateMargins()
{
    if (!HandleAllocated())
        return;
    if (FImages && GetItemIndex() >= 0) {
        if (FEditHandle)
            ::SendMessageW(FEditHandle, EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(FImages->Width(), 0));
    } else {
        if (FEditHandle)
            ::SendMessageW(FEditHandle, EM_SETMARGINS, EC_LEFTMARGIN, 0);
        Invalidate();
    }
}

TsComboItem* TsCustomComboBoxEx::GetSelectedItem()
{
    const int i = GetItemIndex();
    // Checked against FItemsEx, because the window's index can point past the end of the
    // collection.
    return i >= 0 && i < FItemsEx->Count() ? FItemsEx->Items(i) : nullptr;
}

int TsCustomComboBoxEx::CurrentImage(TsComboItem* Item, TOwnerDrawState State)
{
    if (!FImages || !Item)
        return -1;
    // The selected picture is used only for highlighted rows in the drop-down, never for the edit
    // field, and only when it is 0 or more; otherwise ImageIndex is used, and DrawPicture skips it
    // when it is negative.
    if (!State.Contains(odComboBoxEdit) && State.Contains(odSelected) && Item->SelectedImageIndex() >= 0)
        return Item->SelectedImageIndex();
    return Item->ImageIndex();
}

TRect TsCustomComboBoxEx::ImgRect(TsComboItem* Item, TOwnerDrawState State)
{
    if (!FImages || !Item)
        return TRect(0, 0, 0, 0);
    TRect r;
    // Left and top share one offset, so the picture sits as far from the left as from the top;
    // with a Height of 22 and 16-pixel images the rect is 3..19 on both axes.
    r.left = r.top = (Height() - FImages->Height()) / 2;
    r.right = r.left + FImages->Width();
    r.bottom = r.top + FImages->Height();
    // Indent applies only to drop-down rows; an indent of 2 moves the rect 32 pixels right, and an
    // indent of 0 or less moves nothing.
    if (!State.Contains(odComboBoxEdit) && Item->Indend() > 0)
        ::OffsetRect(&r, Item->Indend() * IndentStep, 0);
    return r;
}

// A list item's picture: ImgRect, centred in the item's rectangle.
TRect TsCustomComboBoxEx::ListPictureRect(TsComboItem* Item, TOwnerDrawState State, const TRect& R)
{
    // Keeps ImgRect's horizontal place and width, but re-centres the top in R; with R.top 40, a
    // height of 20 and h of 16, top becomes 42, and bottom runs to R.bottom.
    TRect p = ImgRect(Item, State);
    const int h = p.Height();
    p.top = R.top + (R.Height() - h) / 2;
    p.bottom = R.bottom;
    return p;
}

void TsCustomComboBoxEx::DrawPicture(TsComboItem* Item, TOwnerDrawState State, const TRect& P)
{
    const int image = CurrentImage(Item, State);
    // Draws at the rect's top-left corner only; the rect's size does not scale the image.
    if (image >= 0)
        FImages->Draw(FCanvas, P.left, P.top, image, Enabled());
}

bool TsCustomComboBoxEx::FieldFocused(TOwnerDrawState State)
{
    // The edit field is painted as highlighted only while focused and while the list is closed.
    return (FCommonData->Focused() || Focused() || State.Contains(odFocused)) && !DroppedDown();
}

// ---------------------------------------------------------------------------
// Plain drawing

void TsCustomComboBoxEx::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    // A handler on OnDrawItem replaces all of the painting below.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    TCanvas* c = FCanvas;
    TsComboItem* item = Index >= 0 && Index < FItemsEx->Count() ? FItemsEx->Items(Index) : nullptr;
    const UnicodeString text = item ? item->Caption() : UnicodeString();
    TRect r = Rect;
    c->Brush()->SetStyle(bsSolid);
    // The edit field is filled first even when nothing is selected, so an empty field is still
    // cleared.
    if (State.Contains(odComboBoxEdit)) {
        r.right -= 1;
        c->Brush()->SetColor(FieldFocused(State) ? TColor(clHighlight) : Color());
        c->FillRect(r);
        r.right -= 3;
        if (Index < 0)
            return;
        // With no image list, ImgRect is empty, so the caption starts 5 pixels from the left.
        TRect p = ImgRect(GetSelectedItem(), State);
        if (CurrentImage(item, State) >= 0)
            DrawPicture(item, State, p);
        else
            p.bottom = r.bottom;
        // The text stops 3 pixels short of the drop-down button when the button is shown, or short
        // of the control's right edge when it is not.
        TRect t(p.right + 5, r.top, Width() - (ShowButton() ? ButtonRect().Width() : 0) - 3, r.bottom);
        c->Brush()->SetStyle(bsClear);
        c->Font()->Assign(Font());
        if (State.Contains(odFocused))
            c->Font()->SetColor(clHighlightText);
        TextCentred(c, t, text);
        return;
    }
    if (State.Contains(odSelected)) {
        c->Brush()->SetColor(clHighlight);
        c->Font()->SetColor(clHighlightText);
        c->FillRect(r);
        ::DrawFocusRect(c->Handle(), &r);
    } else {
        c->Brush()->SetColor(Color());
        c->Font()->SetColor(Font()->Color());
        c->FillRect(r);
    }
    // p has zero width when there is no image list or no item, and then the picture is skipped.
    const TRect p = ListPictureRect(item, State, r);
    if (p.Width() > 0)
        DrawPicture(item, State, p);
    c->Brush()->SetStyle(bsClear);
    TextCentred(c, TRect(p.right + 5, r.top, r.right, r.bottom), text);
}

// ---------------------------------------------------------------------------
// Skinned drawing

void TsCustomComboBoxEx::DrawSkinItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    TCanvas* c = FCanvas;
    TsCommonData* d = FCommonData.get();
    // The skin's general data for this control gives the background and font colour of drop-down
    // rows.
    const TsGeneralData& g = d->GetSkinManager()->gd[std::size_t(d->SkinIndex)];
    if (State.Contains(odComboBoxEdit)) {
        const TRect r = Rect;
        c->Font()->Assign(Font());
        c->Brush()->SetStyle(bsSolid);
        TsComboItem* item = GetSelectedItem();
        TRect p;
        if (Index < 0 || !item)
            p = TRect(r.left - 3, r.top, r.left - 3, r.bottom);
        else if (CurrentImage(item, State) < 0)
            p = TRect(r.left, r.top, r.left - 3, r.bottom);
        else
            p = ImgRect(item, State);
        // The button's width is always subtracted, with 2 more pixels when the button is shown.
        TRect t(p.right + 3, r.top, Width() - ButtonRect().Width() - (ShowButton() ? 2 : 0) - 3, r.bottom);
        const bool focused = FieldFocused(State);
        // The highlight band runs from the field's left edge to the end of the text rect, covering
        // the picture and the caption.
        if (focused) {
            c->Brush()->SetColor(clHighlight);
            c->Font()->SetColor(clHighlightText);
            const TRect band(r.left, r.top, t.right, r.bottom);
            c->FillRect(band);
            FocusRect(c, band);
        }
        if (Index >= 0 && item)
            DrawPicture(item, State, p);
        if (!item)
            return;
        c->Brush()->SetStyle(bsClear);
        t.left += 2;
        // The focused caption keeps the highlight font; otherwise WriteTextEx draws it with the
        // skin's colours and active state.
        if (focused)
            TextCentred(c, t, item->Caption());
        else
            WriteTextEx(c, item->Caption().c_str(), true, t, FieldTextFlags, d, ControlIsActive(d));
        return;
    }
    // Rows outside the collection draw nothing.
    if (Index < 0 || Index >= FItemsEx->Count())
        return;
    TsComboItem* item = FItemsEx->Items(Index);
    const TRect r = Rect;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(g.Color);
    c->FillRect(r);
    c->Font()->Assign(Font());
    c->Font()->SetColor(g.FontColor[1]);
    const TRect p = ListPictureRect(item, State, r);
    TRect t = r;
    t.left = p.right + 5;
    if (State.Contains(odSelected)) {
        c->Brush()->SetColor(clHighlight);
        c->Font()->SetColor(clHighlightText);
        // The caption's clip rect narrows to its width plus 6, but never past the row: a 50-pixel
        // caption at 30 ends at 86.
        t.right = std::min(t.left + c->TextWidth(item->Caption()) + 6, t.right);
        c->FillRect(r);
        FocusRect(c, r);
    }
    if (p.Width() > 0)
        DrawPicture(item, State, p);
    c->Brush()->SetStyle(bsClear);
    TextCentred(c, t, item->Caption());
}

// ---------------------------------------------------------------------------
// Published

KV_BEGIN_PUBLISHED(TsComboItem, TCollectionItem)
    B.Str(L"Caption", &C::Caption, &C::SetCaption);
    // Every index defaults to -1; an Indend of -1 counts as no indent, since ImgRect shifts only
    // for values above 0.
    B.Int(L"ImageIndex", &C::ImageIndex, &C::SetImageIndex, -1);
    B.Int(L"Indend", &C::Indend, &C::SetIndend, -1);
    B.Int(L"OverlayImageIndex", &C::OverlayImageIndex, &C::SetOverlayImageIndex, -1);
    B.Int(L"SelectedImageIndex", &C::SelectedImageIndex, &C::SetSelectedImageIndex, -1);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsCustomComboBoxEx, TsCommonComboBox)
    B.Ref(L"Images", &C::Images, &C::SetImages);
    // The setter copies the given items into the combo's own collection and keeps that collection
    // object.
    B.Object(L"ItemsEx", &C::ItemsEx, &C::SetItemsEx);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsComboBoxEx, TsCustomComboBoxEx)
    B.Ref(L"Action", &C::Action, &C::SetAction);
    B.Str(L"Text", &C::Text, &C::SetText);
KV_END_PUBLISHED

namespace {
// Form resources may name the image combo as soon as this unit is linked in.
[[maybe_unused]] const bool kRegistered = (RegisterClasses<TsComboBoxEx>(), true);
} // namespace
