// The combo box's focus through its edit part, its letter case, closing the
// list on a selection, and typing that completes the text from the items
// (edit styles) or selects by the prefix typed within the delay (list
// styles, on a clock the test steers).
#include <gtest/gtest.h>

#include <vector>

#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"

namespace {

class TClockedCombo : public TComboBox {
public:
    explicit TClockedCombo(TComponent* AOwner) : TComboBox(AOwner) {}
    DWORD Now = 1000;
    int Selects = 0;
    void Selected(TObject*) { ++Selects; }

protected:
    DWORD TypeAheadClock() override { return Now; }
};

TClockedCombo* Place(TForm* Form, TComboBoxStyle Style, int Top = 10)
{
    auto* c = New<TClockedCombo>(Form);
    c->SetParent(Form);
    c->SetStyle(Style);
    c->SetBounds(10, Top, 150, 22);
    for (const wchar_t* s : {L"apple", L"banana", L"brown", L"bread", L"cherry", L"rose"})
        c->Items()->Add(s);
    c->OnSelect = Bind(c, &TClockedCombo::Selected);
    c->HandleNeeded();
    return c;
}

std::pair<DWORD, DWORD> EditSel(TComboBox* C)
{
    DWORD s = 0, e = 0;
    SendMessageW(C->Handle(), CB_GETEDITSEL, WPARAM(&s), LPARAM(&e));
    return {s, e};
}

TEST(ComboTyping, ListStylesSelectByThePrefixTypedWithinTheDelay)
{
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    auto* c = Place(form.get(), csDropDownList);
    struct TKey {
        DWORD At;
        wchar_t Key;
        int Index;
    } keys[] = {
        {0, L'b', 1},     // banana
        {100, L'r', 2},   // "br": brown
        {200, L'e', 3},   // "bre": bread
        {900, L'r', 5},   // a pause: "r" alone, rose
        {1000, L'x', 5},  // "rx" is nothing: the selection stays
        {1100, VK_BACK, 5}, // the prefix loses its "r", the selection stays
        {1200, L'c', 4},  // "c": cherry
    };
    int selects = 0;
    for (const TKey& k : keys) {
        SCOPED_TRACE(testing::Message() << "at " << k.At << " key " << int(k.Key));
        c->Now = 1000 + k.At;
        SendMessageW(c->Handle(), WM_CHAR, k.Key, 1);
        EXPECT_EQ(c->ItemIndex(), k.Index);
        if (k.Index != -1 && k.Key != VK_BACK && k.Key != L'x')
            ++selects;
    }
    EXPECT_EQ(c->Selects, selects) << "one selection event per change";

    // Without AutoComplete the list's own one-letter search is left alone;
    // its notification comes back to the combo box through its form.
    c->SetAutoComplete(false);
    c->Now += 1000;
    SendMessageW(c->Handle(), WM_CHAR, L'a', 1);
    EXPECT_EQ(c->ItemIndex(), 0);
    EXPECT_EQ(c->Selects, selects + 1);
}

TEST(ComboTyping, EditStylesCompleteTheTextAndSelectTheRest)
{
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    for (TComboBoxStyle style : {csDropDown, csSimple}) {
        SCOPED_TRACE(int(style));
        auto* c = Place(form.get(), style);
        HWND edit = c->EditHandle();
        ASSERT_NE(edit, nullptr);
        SendMessageW(edit, WM_CHAR, L'b', 1);
        EXPECT_EQ(c->Text(), L"banana");
        EXPECT_EQ(c->ItemIndex(), 1);
        EXPECT_EQ(EditSel(c), std::make_pair(DWORD(1), DWORD(6)));
        // The selection is replaced: "br" completes to brown.
        SendMessageW(edit, WM_CHAR, L'r', 1);
        EXPECT_EQ(c->Text(), L"brown");
        EXPECT_EQ(EditSel(c), std::make_pair(DWORD(2), DWORD(5)));
        // Nothing begins with "brx": the key is typed as it is.
        SendMessageW(edit, WM_CHAR, L'x', 1);
        EXPECT_EQ(c->Text(), L"brx");
        delete c;
    }
}

TEST(ComboTyping, FocusOfTheEditPartIsTheCombosAndLetterCaseIsTheWindows)
{
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    form->SetBounds(0, 0, 300, 200);
    auto* c = Place(form.get(), csDropDown);
    auto* other = Place(form.get(), csDropDownList, 50);
    form->Show();
    c->SetFocus();
    EXPECT_EQ(GetFocus(), c->EditHandle());
    EXPECT_TRUE(c->Focused());
    EXPECT_FALSE(other->Focused());

    // A click into the edit part focuses it without the combo box: the
    // form still learns its control.
    other->SetFocus();
    EXPECT_EQ(form->ActiveControl(), other);
    SetFocus(c->EditHandle());
    EXPECT_EQ(form->ActiveControl(), c);
    EXPECT_TRUE(c->Focused());

    c->SetItemIndex(2);
    c->SetCharCase(ecUpperCase);
    EXPECT_TRUE(GetWindowLongW(c->Handle(), GWL_STYLE) & CBS_UPPERCASE);
    EXPECT_EQ(c->Items()->Count(), 6) << "the items survive the new window";
    EXPECT_EQ(c->ItemIndex(), 2);
    SetWindowTextW(c->Handle(), L"");
    SendMessageW(c->EditHandle(), WM_CHAR, L'q', 1);
    EXPECT_EQ(c->Text(), L"Q");

    // AutoCloseUp: a selection made while the list is down closes it.
    for (bool close : {false, true}) {
        other->SetAutoCloseUp(close);
        other->SetDroppedDown(true);
        ASSERT_TRUE(other->DroppedDown());
        other->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), LPARAM(other->Handle()));
        EXPECT_EQ(other->DroppedDown(), !close);
        other->SetDroppedDown(false);
    }
    form->Hide();
}

} // namespace
