// Radio groups: the buttons' places in columns, the group and its buttons.
#include <algorithm>

#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Forms.h"

// ---------------------------------------------------------------------------
// Layout

int RadioGroupButtonsPerColumn(const TRadioGroupLayout& L)
{
    // This is a rounded-up division: 5 buttons in 2 columns give 3 per column. It is never less
    // than 1, even with no buttons, because callers divide by it.
    const int columns = std::max(L.Columns, 1);
    return std::max((L.Count + columns - 1) / columns, 1);
}

TRect RadioGroupButtonRect(const TRadioGroupLayout& L, int Index)
{
    const int columns = std::max(L.Columns, 1);
    const int perCol = RadioGroupButtonsPerColumn(L);
    // A group lower or narrower than its buttons need still gives each a
    // pixel: no button gets an empty or inverted rectangle.
    const int width = std::max((L.Width - 10) / columns, 1);
    // Five pixels below the caption line are kept free; a negative room is raised to 0.
    const int room = std::max(L.Height - L.TextHeight - 5, 0);
    const int height = std::max(room / perCol, 1);
    // Rows that do not divide evenly leave a remainder, and half of it goes above the first row.
    const int top0 = L.TextHeight + 1 + (room % perCol) / 2;
    // For example, in a group 200 x 100 with TextHeight 13, 2 columns and 5 buttons, each cell is
    // 95 wide and 27 high with top0 14. Button 4 then gets (103,41,198,68), or left 2 when
    // mirrored.
    int left = (Index / perCol) * width + 8;
    if (L.Mirror)
        left = L.Width - left - width;
    const int top = (Index % perCol) * height + top0;
    return TRect(left, top, left + width, top + height);
}

int RadioGroupTextHeight(TFont* Font)
{
    // Measuring on the screen DC needs no window of the group's own, so the layout works before
    // the group has a handle.
    ScreenDC dc;
    SelectedObject font(dc, Font->Handle());
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    return tm.tmHeight;
}

// ---------------------------------------------------------------------------
// TGroupButton

TGroupButton::TGroupButton(TCustomRadioGroup* Group) : TRadioButton(Group), FGroup(Group)
{
    // A button joins the group's list when it is made and leaves it in its destructor.
    // SetButtonCount relies on this to grow and shrink the list.
    Group->FButtons.push_back(this);
    // Buttons stay hidden until ArrangeButtons has placed them.
    SetVisible(false);
    SetEnabled(Group->Enabled());
    SetParentShowHint(false);
    OnClick = Bind(Group, &TCustomRadioGroup::ButtonClick);
    // With no tab stop, the group is reached once, and the arrow keys move among its buttons.
    SetTabStop(false);
    SetParent(Group);
}

TGroupButton::~TGroupButton()
{
    auto& list = FGroup->FButtons;
    // Deleting a button is enough to take it out of FButtons, which is what ends SetButtonCount's
    // shrinking loop.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TGroupButton::CNCommand(TMessage& Message)
{
    // A CN_COMMAND that arrives while this button is still handling its own click is ignored.
    if (FInClick)
        return;
    FInClick = true;
    try {
        const WORD code = HIWORD(Message.WParam);
        // Click codes are passed on only while the group allows changes; anything else is
        // swallowed and the button stays as it was.
        if ((code == BN_CLICKED || code == BN_DOUBLECLICKED) && FGroup->CanModify())
            TRadioButton::CNCommand(Message);
    } catch (...) {
        // The click's exception ends here, not in the system's dispatch.
        if (Application)
            Application->HandleException(this);
    }
    FInClick = false;
}

void TGroupButton::KeyDown(WORD& Key, TShiftState Shift)
{
    TRadioButton::KeyDown(Key, Shift);
    // The key goes to the group as well, so the group's own key handling sees keys typed on any of
    // its buttons.
    FGroup->KeyDown(Key, Shift);
}

void TGroupButton::KeyPress(wchar_t& Key)
{
    TRadioButton::KeyPress(Key);
    FGroup->KeyPress(Key);
    // When the group refuses changes, these keys are cleared after both handlers have seen them,
    // so nothing further acts on them.
    if ((Key == L'\b' || Key == L' ') && !FGroup->CanModify())
        Key = 0;
}

// ---------------------------------------------------------------------------
// TCustomRadioGroup

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner) : TCustomGroupBox(AOwner)
{
    FControlStyle = {csSetCaption, csDoubleClicks, csParentBackground};
    auto* items = New<TStringList>();
    // Every change to the item list rebuilds the buttons through ItemsChange.
    items->OnChange = Bind(this, &TCustomRadioGroup::ItemsChange);
    FItems = items;
}

TCustomRadioGroup::~TCustomRadioGroup()
{
    // The buttons go first; clearing OnChange then keeps the list from calling back into this
    // group while it is deleted.
    SetButtonCount(0);
    static_cast<TStringList*>(FItems)->OnChange = TNotifyEvent();
    delete FItems;
}

TRadioButton* TCustomRadioGroup::Buttons(int Index) const
{
    return Index >= 0 && Index < ButtonCount() ? FButtons[size_t(Index)] : nullptr;
}

int TCustomRadioGroup::IndexOfButton(const TGroupButton* Button) const
{
    auto it = std::find(FButtons.begin(), FButtons.end(), Button);
    return it == FButtons.end() ? -1 : int(it - FButtons.begin());
}

// The strings are copied into the group's own list, which the group keeps owning; Value is not
// taken over.
void TCustomRadioGroup::SetItems(TStrings* Value) { FItems->Assign(Value); }

void TCustomRadioGroup::SetItemIndex(int Value)
{
    // While reading, the buttons may not exist yet, so the raw value is kept and UpdateButtons
    // clamps it afterwards.
    if (FReading) {
        FItemIndex = Value;
        return;
    }
    // For example, with 3 buttons a value of 7 becomes 2; with no buttons any value becomes -1.
    Value = std::clamp(Value, -1, ButtonCount() - 1);
    if (Value == FItemIndex)
        return;
    if (FItemIndex >= 0 && FItemIndex < ButtonCount())
        FButtons[size_t(FItemIndex)]->SetChecked(false);
    FItemIndex = Value;
    if (FItemIndex >= 0)
        FButtons[size_t(FItemIndex)]->SetChecked(true);
}

void TCustomRadioGroup::SetColumns(int Value)
{
    // Values outside 1 to 16 are clamped: 0 becomes 1 and 20 becomes 16.
    Value = std::clamp(Value, 1, 16);
    if (Value == FColumns)
        return;
    FColumns = Value;
    ArrangeButtons();
    Invalidate();
}

bool TCustomRadioGroup::CanModify() { return true; }

void TCustomRadioGroup::ButtonClick(TObject* Sender)
{
    // UpdateButtons sets FUpdating while it checks buttons itself, so those checks are not taken
    // as user clicks.
    if (FUpdating)
        return;
    // The index comes from the button's place in FButtons, which matches its item.
    FItemIndex = IndexOfButton(static_cast<TGroupButton*>(Sender));
    Changed();
    Click();
}

void TCustomRadioGroup::ItemsChange(TObject*)
{
    // Changes made during loading wait for Loaded or ReadState, which call UpdateButtons.
    if (FReading || ComponentState().Contains(csLoading))
        return;
    // For example, if 5 items shrink to 3 while ItemIndex is 4, ItemIndex becomes 2.
    if (FItemIndex >= FItems->Count())
        FItemIndex = FItems->Count() - 1;
    UpdateButtons();
}

void TCustomRadioGroup::SetButtonCount(int Value)
{
    // Each new button adds itself to FButtons in its constructor, which is what ends this loop.
    while (ButtonCount() < Value)
        New<TGroupButton>(this);
    while (ButtonCount() > Value)
        delete FButtons.back();
}

void TCustomRadioGroup::UpdateButtons()
{
    if (FReading || ComponentState().Contains(csLoading))
        return;
    SetButtonCount(FItems->Count());
    // An index read beyond the items is the last one.
    FItemIndex = std::clamp(FItemIndex, -1, ButtonCount() - 1);
    for (int i = 0; i < ButtonCount(); ++i)
        FButtons[size_t(i)]->SetCaption(FItems->Strings(i));
    // The checked button follows ItemIndex, without a click.
    FUpdating = true;
    for (int i = 0; i < ButtonCount(); ++i)
        FButtons[size_t(i)]->SetChecked(i == FItemIndex);
    FUpdating = false;
    ArrangeButtons();
    Invalidate();
}

void TCustomRadioGroup::ArrangeButtons()
{
    // There is nothing to place while the group has no buttons or is being read.
    if (FButtons.empty() || FReading || ComponentState().Contains(csLoading))
        return;
    TRadioGroupLayout layout;
    layout.Count = ButtonCount();
    layout.Columns = FColumns;
    layout.Width = Width();
    layout.Height = Height();
    layout.TextHeight = RadioGroupTextHeight(Font());
    // With right-to-left alignment the first column is placed on the right.
    layout.Mirror = UseRightToLeftAlignment();
    for (int i = 0; i < ButtonCount(); ++i) {
        TGroupButton* b = FButtons[size_t(i)];
        b->SetBiDiMode(BiDiMode());
        const TRect r = RadioGroupButtonRect(layout, i);
        b->SetBounds(r.left, r.top, r.Width(), r.Height());
        b->SetVisible(true);
    }
}

void TCustomRadioGroup::Loaded()
{
    TCustomGroupBox::Loaded();
    UpdateButtons();
}

void TCustomRadioGroup::ReadState(TReader* Reader)
{
    // FReading makes SetItemIndex keep raw values and keeps the updates from running. It is
    // cleared again if reading throws, before the exception goes on.
    FReading = true;
    try {
        TCustomGroupBox::ReadState(Reader);
    } catch (...) {
        FReading = false;
        throw;
    }
    FReading = false;
    // The buttons are built once, from the complete items and ItemIndex.
    UpdateButtons();
}

void TCustomRadioGroup::WMSize(TMessage& Message)
{
    TCustomGroupBox::WMSize(Message);
    // The cells depend on the group's size, so every resize places the buttons again.
    ArrangeButtons();
}

void TCustomRadioGroup::CMEnabledChanged(TMessage& Message)
{
    TCustomGroupBox::CMEnabledChanged(Message);
    // The buttons follow the group's enabled state, as each one did when it was made.
    for (TGroupButton* b : FButtons)
        b->SetEnabled(Enabled());
}

void TCustomRadioGroup::CMFontChanged(TMessage& Message)
{
    TCustomGroupBox::CMFontChanged(Message);
    // A new font changes the caption's text height, which moves every cell.
    ArrangeButtons();
}

// ---------------------------------------------------------------------------
// Published properties

KV_BEGIN_PUBLISHED(TCustomRadioGroup, TCustomGroupBox)
    B.Int(L"Columns", &C::Columns, &C::SetColumns, 1);
    B.Object(L"Items", &C::Items, &C::SetItems);
    B.Int(L"ItemIndex", &C::ItemIndex, &C::SetItemIndex, -1);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TRadioGroup, TCustomRadioGroup)
    static_assert(sizeof(C) > 0); // all inherited
KV_END_PUBLISHED
