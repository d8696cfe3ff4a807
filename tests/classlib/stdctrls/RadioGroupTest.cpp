// The class library's radio group: where its buttons go, the item that is
// checked, clicks and keys, form resources; and the click a check box or
// radio button ignores while it changes its own state.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/streaming/FormReader.h"
#include "tests/support/ResourceCount.h"

namespace {

// Formats a rect as (left,top,right,bottom), so a failed layout case prints the whole rectangle.
std::string Str(const TRect& R)
{
    return "(" + std::to_string(R.left) + "," + std::to_string(R.top) + "," + std::to_string(R.right) + "," +
           std::to_string(R.bottom) + ")";
}

// Records the group's ItemIndex at each OnClick. Group must point at the group before any click,
// as NewGroup sets it.
struct TGroupEvents : TObject {
    std::vector<int> Clicks;  // ItemIndex at each click
    TCustomRadioGroup* Group = nullptr;
    void Click(TObject*) { Clicks.push_back(Group->ItemIndex()); }
};

// A group that lets no button be checked by the user while Locked.
class TLockedGroup : public TRadioGroup {
    KV_CLASS(TLockedGroup)
public:
    using TRadioGroup::TRadioGroup;
    bool Locked = false;
    // Returning false while Locked makes the group refuse a user's click: the check marks and
    // ItemIndex stay, and OnClick is not fired.
    bool CanModify() override { return !Locked; }
};

// Exposes the protected SetClicksDisabled so the test can switch click handling off and on.
class TClicklessCheck : public TCheckBox {
    KV_CLASS(TClicklessCheck)
public:
    using TCheckBox::TCheckBox;
    using TCheckBox::SetClicksDisabled;
};

// The same for a radio button.
class TClicklessRadio : public TRadioButton {
    KV_CLASS(TClicklessRadio)
public:
    using TRadioButton::TRadioButton;
    using TRadioButton::SetClicksDisabled;
};

// Each test gets a fresh 400 x 300 form. NewGroup places a group of type T at (10,10) sized 250 x
// 130 and fills it with Item 0 to Item Count-1. It wires the group's OnClick to Events, which then
// follows only the group made last.
class RadioGroup : public ::testing::Test {
protected:
    TOwned<TForm> Form{TForm::CreateNew(nullptr)};
    TGroupEvents Events;
    void SetUp() override { Form->SetBounds(0, 0, 400, 300); }
    template <class T = TRadioGroup>
    T* NewGroup(int Count, int Columns = 1)
    {
        T* g = New<T>(Form.get());
        g->SetParent(Form.get());
        g->SetBounds(10, 10, 250, 130);
        g->SetColumns(Columns);
        for (int i = 0; i < Count; ++i)
            g->Items()->Add(UnicodeString(L"Item ") + UnicodeString(std::to_wstring(i).c_str()));
        Events.Group = g;
        g->OnClick = Bind(&Events, &TGroupEvents::Click);
        return g;
    }
    // BM_CLICK makes the system click the button through its window, so the press passes through
    // the button's own message handling.
    static void Click(TRadioButton* B)
    {
        ::SendMessageW(B->Handle(), BM_CLICK, 0, 0);
    }
};

} // namespace

TEST(RadioGroupLayout, ButtonsFillColumnsTopToBottomInsideTheGroup)
{
    // 250 x 130, caption line 15: columns (250 - 10) / C wide from x = 8;
    // rows share 130 - 15 - 5 = 110 pixels, the rest split above and below.
    TRadioGroupLayout l;
    l.Width = 250;
    l.Height = 130;
    l.TextHeight = 15;
    struct Case {
        int Count, Columns, Index;
        const char* Rect;
    } const cases[] = {
        {3, 1, 0, "(8,17,248,53)"},    // 110 / 3 = 36, 2 left over: one above
        {3, 1, 2, "(8,89,248,125)"},
        // Nine in four columns: three to a column, the fourth holds none.
        {9, 4, 0, "(8,17,68,53)"},
        {9, 4, 3, "(68,17,128,53)"},
        {9, 4, 8, "(128,89,188,125)"},
        {5, 2, 4, "(128,53,248,89)"},   // three to a column: the second row of the second
        {1, 16, 0, "(8,16,23,126)"},
    };
    // Traced for three rows in one column: each row is 110 / 3 = 36 high, and the band runs from y
    // 16 to 126. The 2 spare pixels put one above, so item 0 spans 17 to 53 and item 2 spans 89 to
    // 125. Four columns are 240 / 4 = 60 wide.
    for (const Case& c : cases) {
        l.Count = c.Count;
        l.Columns = c.Columns;
        EXPECT_EQ(Str(RadioGroupButtonRect(l, c.Index)), c.Rect) << c.Count << " in " << c.Columns << ", #" << c.Index;
    }
    l.Count = 9;
    l.Columns = 4;
    // Nine items in four columns: 9 / 4 rounded up gives 3 per column, which fills three columns
    // and leaves the fourth empty.
    EXPECT_EQ(RadioGroupButtonsPerColumn(l), 3);
    // Mirrored, the first column is the rightmost one.
    l.Mirror = true;
    // Mirroring reflects across the width 250, so the first column's 8..68 becomes 250-68 = 182 to
    // 250-8 = 242.
    EXPECT_EQ(Str(RadioGroupButtonRect(l, 0)), "(182,17,242,53)");
}

TEST(RadioGroupLayout, ALowOrNarrowGroupStillGivesEveryButtonAPixel)
{
    TRadioGroupLayout l;
    l.Count = 4;
    l.Columns = 2;
    l.TextHeight = 15;
    // Heights and widths run from 0 to a little past what the caption needs, and every button is
    // checked at each size.
    for (int h : {0, 10, 19, 20, 24}) {
        for (int w : {0, 5, 11, 12}) {
            l.Width = w;
            l.Height = h;
            for (int i = 0; i < l.Count; ++i) {
                const TRect r = RadioGroupButtonRect(l, i);
                EXPECT_GE(r.Width(), 1) << w << "x" << h << " #" << i;
                EXPECT_GE(r.Height(), 1) << w << "x" << h << " #" << i;
            }
        }
    }
    // No columns is one column.
    l.Columns = 0;
    l.Width = 250;
    l.Height = 130;
    // With one column, all four items stand in it.
    EXPECT_EQ(RadioGroupButtonsPerColumn(l), 4);
}

TEST_F(RadioGroup, ItemsMakeTheButtonsAndItemIndexIsClamped)
{
    auto* g = NewGroup(3);
    ASSERT_EQ(g->ButtonCount(), 3);
    EXPECT_EQ(g->Buttons(1)->Caption(), UnicodeString(L"Item 1"));
    EXPECT_EQ(g->Buttons(2)->Parent(), g);
    EXPECT_TRUE(g->Buttons(0)->Visible());
    struct Case {
        int Set, Want;
    } const cases[] = {{1, 1}, {7, 2}, {-2, -1}, {0, 0}};
    for (const Case& c : cases) {
        g->SetItemIndex(c.Set);
        EXPECT_EQ(g->ItemIndex(), c.Want) << c.Set;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g->Buttons(i)->Checked(), i == c.Want) << c.Set << " #" << i;
    }
    // Fewer items: a checked item that went takes the last one's place.
    g->SetItemIndex(2);
    // Deleting the checked last item moves ItemIndex to the new last one, 1, and removes its
    // button.
    g->Items()->Delete(2);
    EXPECT_EQ(g->ButtonCount(), 2);
    EXPECT_EQ(g->ItemIndex(), 1);
    // Columns stay within 1 .. 16.
    const std::pair<int, int> columns[] = {{0, 1}, {-3, 1}, {20, 16}, {4, 4}};
    for (auto [set, want] : columns) {
        g->SetColumns(set);
        EXPECT_EQ(g->Columns(), want) << set;
    }
}

TEST_F(RadioGroup, AClickChecksTheItemAndClicksTheGroupUnlessItMayNotChange)
{
    auto* g = NewGroup<TLockedGroup>(3, 2);
    // The click checks item 2, and OnClick already sees ItemIndex at 2.
    Click(g->Buttons(2));
    EXPECT_EQ(g->ItemIndex(), 2);
    EXPECT_EQ(Events.Clicks, std::vector<int>{2});
    g->Locked = true;
    // While Locked, the click changes neither the check marks nor ItemIndex and fires no OnClick.
    Click(g->Buttons(0));
    EXPECT_EQ(g->ItemIndex(), 2);
    EXPECT_TRUE(g->Buttons(2)->Checked());
    EXPECT_FALSE(g->Buttons(0)->Checked());
    EXPECT_EQ(Events.Clicks.size(), 1u);
}

TEST_F(RadioGroup, ArrowKeysMoveTheCheckedItemAcrossColumns)
{
    auto* g = NewGroup(5, 2);
    g->SetItemIndex(0);
    Form->Show();
    g->Buttons(0)->SetFocus();
    Events.Clicks.clear();
    std::vector<int> seen;
    // Each key goes to whichever control the form has active at that moment. With five items in
    // two columns, Down and Right move to the next item and Up and Left to the previous one, even
    // across a column: 0→1→2→3→2→1, with one OnClick each.
    for (WORD key : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_UP, VK_LEFT}) {
        TWinControl* focused = Form->ActiveControl();
        ASSERT_NE(focused, nullptr);
        focused->Perform(CN_KEYDOWN, key, 0);
        seen.push_back(g->ItemIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 2, 1}));
    EXPECT_EQ(Events.Clicks.size(), 5u);
}

TEST_F(RadioGroup, ReadFromAFormResourceByName)
{
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    // Group1 has three items in two columns with item 1 checked. Group2 asks for index 9 with only
    // two items.
    ReadComponentFromText(LR"(object F: TForm
  object Group1: TRadioGroup
    Left = 8
    Top = 8
    Width = 200
    Height = 120
    Caption = 'Sizes'
    Columns = 2
    ItemIndex = 1
    Items.Strings = ('small' 'medium' 'large')
  end
  object Group2: TRadioGroup
    ItemIndex = 9
    Items.Strings = ('a' 'b')
  end
end)",
                          form.get());
    auto* g = dynamic_cast<TRadioGroup*>(form->FindComponent(L"Group1"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Columns(), 2);
    ASSERT_EQ(g->ButtonCount(), 3);
    EXPECT_EQ(g->ItemIndex(), 1);
    EXPECT_TRUE(g->Buttons(1)->Checked());
    EXPECT_EQ(g->Buttons(2)->Caption(), UnicodeString(L"large"));
    EXPECT_GT(g->Buttons(2)->Left(), g->Buttons(0)->Left()) << "the third item opens the second column";
    // An index read beyond the items is the last one.
    auto* g2 = dynamic_cast<TRadioGroup*>(form->FindComponent(L"Group2"));
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(g2->ItemIndex(), 1);
    EXPECT_TRUE(g2->Buttons(1)->Checked());
}

TEST_F(RadioGroup, FreedWithItsButtonsInAnyOrder)
{
    // Order 0 frees the group as it is, 1 clears its items first, and 2 deletes one button
    // directly before the group.
    auto round = [&](int order) {
        auto* g = NewGroup(6, 3);
        g->SetItemIndex(4);
        g->HandleNeeded();
        if (order == 1)
            g->Items()->Clear();
        if (order == 2) {
            delete g->Buttons(1);  // a button freed by someone else leaves the group
            EXPECT_EQ(g->ButtonCount(), 5);
        }
        delete g;
    };
    // One round runs before the count is taken, so resources made on first use are not counted as
    // growth.
    round(0);
    const TResourceCount before = CountResources();
    for (int order = 0; order < 3; ++order)
        round(order);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

TEST(ButtonControl, TheSystemsClickIsIgnoredWhileTheControlChangesItsOwnState)
{
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    auto* check = New<TClicklessCheck>(form.get());
    check->SetParent(form.get());
    auto* radio = New<TClicklessRadio>(form.get());
    radio->SetParent(form.get());
    const WPARAM clicked = MAKEWPARAM(0, BN_CLICKED);
    // While clicks are disabled, BN_CLICKED through CN_COMMAND leaves both controls unchecked.
    // Once they are enabled, the same notification checks both.
    check->SetClicksDisabled(true);
    radio->SetClicksDisabled(true);
    check->Perform(CN_COMMAND, clicked, 0);
    radio->Perform(CN_COMMAND, clicked, 0);
    EXPECT_FALSE(check->Checked());
    EXPECT_FALSE(radio->Checked());
    check->SetClicksDisabled(false);
    radio->SetClicksDisabled(false);
    check->Perform(CN_COMMAND, clicked, 0);
    radio->Perform(CN_COMMAND, clicked, 0);
    EXPECT_TRUE(check->Checked());
    EXPECT_TRUE(radio->Checked());
}
