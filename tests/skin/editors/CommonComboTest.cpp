// The combo family's base and its string combo on the built-in skin: items
// kept by the native window (long texts, any item data, refusals, items
// waiting for the window), a selection whose click fails, the "nothing to
// list" state, the dropped list's height, type-ahead as a table of keys on
// the steered clock, read-only, the skinned picture with its button, the
// skinned list once it scrolls, owner-drawn items, teardown and resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/controls/sPanel.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/editors/sComboBoxes.h"
#include "skin/editors/sComboBoxes_Color.h"
#include "skin/wrappers/kvSBUtils.h"
#include "skin/wrappers/kvSBUtils_Combo.h"
#include "support/ControlsFixture.h"
#include "tests/support/FakeInput.h"
#include "tests/support/HeapWatch.h"
#include "tests/support/ResourceCount.h"

using namespace ctltest;

namespace {

const std::initializer_list<const wchar_t*> Fruit = {L"apple", L"banana", L"bread", L"brown", L"cherry", L"rose"};

HWND ListOf(HWND Combo)
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ::GetComboBoxInfo(Combo, &info);
    return info.hwndList;
}

std::pair<DWORD, DWORD> EditSel(TWinControl* C)
{
    DWORD s = 0, e = 0;
    ::SendMessageW(C->Handle(), CB_GETEDITSEL, WPARAM(&s), LPARAM(&e));
    return {s, e};
}

TOwned<TBitmap> Print(TWinControl* C, TColor Marker = 0x00FF00, LPARAM Flags = PRF_CLIENT | PRF_NONCLIENT)
{
    TOwned<TBitmap> b(New<TBitmap>(C->Width(), C->Height(), pf24bit));
    FillDC(b->Canvas()->Handle(), TRect(0, 0, C->Width(), C->Height()), Marker);
    C->Perform(WM_PRINT, reinterpret_cast<WPARAM>(b->Canvas()->Handle()), Flags);
    ::GdiFlush();
    return b;
}

int Diff(TBitmap* A, TBitmap* B, const TRect& R)
{
    int n = 0;
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x)
            n += Px(A, x, y) != Px(B, x, y);
    return n;
}

// What the events of a combo did.
struct TEvents : TObject {
    std::vector<UnicodeString> Log;
    bool FailClick = false;
    void Click(TObject*)
    {
        Log.push_back(L"click");
        if (FailClick)
            throw Exception(L"click failed");
    }
    void Select(TObject*) { Log.push_back(L"select"); }
    void Change(TObject*) { Log.push_back(L"change"); }
    void DropDown(TObject*) { Log.push_back(L"dropdown"); }
    void DblClick(TObject*) { Log.push_back(L"dblclick"); }
    void Failed(TObject*, Exception* E) { Log.push_back(L"handled: " + E->Message()); }
    void Draw(TWinControl*, int Index, TRect, TOwnerDrawState) { Log.push_back(L"draw " + IntToStr(Index)); }
};

// An OnKeyPress that frees the panel holding the combo on Enter.
struct TFreeOnEnter : TObject {
    TsPanel* Container = nullptr;
    int Keys = 0;
    void KeyPress(TObject*, wchar_t& Key)
    {
        ++Keys;
        if (Key == VK_RETURN)
            FreeAndNil(Container);
    }
};

class Combos : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->Show();
    }
    void TearDown() override
    {
        Application->OnException = {};
        ControlsTest::TearDown();
    }
    TsCommonComboBox* Place(TComboBoxStyle Style, int Y = 10,
                            std::initializer_list<const wchar_t*> Items = Fruit)
    {
        auto* c = New<TsCommonComboBox>(Form.get());
        c->SetParent(Form.get());
        c->SetStyle(Style);
        c->SetBounds(10, Y, 150, 22);
        for (const wchar_t* s : Items)
            c->Items()->Add(s);
        c->HandleNeeded();
        return c;
    }
    template <class T> static void Free(T* Object) { FreeAndNil(Object); }
    // One combo with its bound label and list wrapper, freed in the given order.
    void TearDownOnce(int Order);
};

} // namespace

TEST_F(Combos, ItemsLiveInTheWindowAndWaitWhileThereIsNone)
{
    // Before the window the items and the index wait, and arrive with it.
    auto* c = New<TsCommonComboBox>(Form.get());
    c->Items()->Add(L"one");
    c->Items()->Add(L"two");
    c->SetItemIndex(1);
    EXPECT_EQ(c->Items()->Count(), 2);
    c->SetParent(Form.get());
    c->HandleNeeded();
    EXPECT_EQ(::SendMessageW(c->Handle(), CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(c->ItemIndex(), 1);

    // A text longer than any fixed buffer comes back whole.
    const UnicodeString longText(5000, L'가');
    const int at = c->Items()->Add(longText);
    EXPECT_EQ(c->Items()->Strings(at), longText);

    // Item data 0xFFFFFFFF is data like any other; a bad index is an error.
    auto* odd = reinterpret_cast<TObject*>(UINT_PTR(0xFFFFFFFF));
    c->Items()->SetObjects(0, odd);
    EXPECT_EQ(c->Items()->Objects(0), odd);
    try {
        c->Items()->Objects(99);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"List index out of bounds (99)");
    }
    EXPECT_THROW(c->Items()->Insert(50, L"far"), EOutOfResources);

    EXPECT_EQ(c->Items()->IndexOf(L"TWO"), 1) << "the window's search ignores case";

    // Clearing keeps the typed text.
    c->SetText(L"typed");
    c->Items()->Clear();
    EXPECT_EQ(c->Items()->Count(), 0);
    EXPECT_EQ(c->Text(), L"typed");
}

TEST_F(Combos, ANewWindowKeepsTheItemsAndTheSelection)
{
    TsCommonComboBox* c = Place(csDropDownList);
    c->SetItemIndex(3);
    c->Items()->SetObjects(3, c);
    c->SetSorted(true); // a new window
    EXPECT_EQ(c->Items()->Count(), int(Fruit.size()));
    EXPECT_EQ(c->ItemIndex(), 3);
    EXPECT_EQ(c->Items()->Objects(3), c);
    c->SetStyle(csDropDown);
    EXPECT_EQ(c->Text(), L"brown");
    EXPECT_NE(c->EditHandle(), nullptr) << "the new edit part is taken";
}

TEST_F(Combos, AFailingClickIsTheApplicationsToShowAndTheSelectionGoesOn)
{
    TEvents ev;
    TsCommonComboBox* c = Place(csDropDown);
    c->OnClick = Bind(&ev, &TEvents::Click);
    c->OnSelect = Bind(&ev, &TEvents::Select);
    Application->OnException = Bind(&ev, &TEvents::Failed);
    ev.FailClick = true;
    ::SendMessageW(c->Handle(), CB_SETCURSEL, 4, 0);
    c->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), LPARAM(c->Handle()));
    EXPECT_EQ(ev.Log, (std::vector<UnicodeString>{L"click", L"handled: click failed", L"select"}));
    EXPECT_EQ(c->Text(), L"cherry");
}

TEST_F(Combos, NothingToListLeavesTheApplicationsEnabledAlone)
{
    TsCommonComboBox* c = Place(csDropDownList);
    HWND h = c->Handle();
    c->SetNothingToList(true);
    EXPECT_FALSE(::IsWindowEnabled(h));
    EXPECT_TRUE(c->Enabled());
    c->SetEnabled(false);
    c->SetEnabled(true);
    EXPECT_FALSE(::IsWindowEnabled(h)) << "still nothing to list";

    // Something to list again does not enable what the application disabled.
    c->SetEnabled(false);
    c->SetNothingToList(false);
    EXPECT_FALSE(::IsWindowEnabled(h));
    EXPECT_FALSE(c->Enabled());
    c->SetEnabled(true);
    EXPECT_TRUE(::IsWindowEnabled(h));

    c->SetNothingToList(true);
    c->SetSorted(true); // a new window is made disabled too
    EXPECT_FALSE(::IsWindowEnabled(c->Handle()));
}

TEST_F(Combos, TheDroppedListHoldsItsItemsUpToTheCountButAtLeastOne)
{
    struct TCase {
        int Items, Count, Rows;
    } cases[] = {{3, 14, 3}, {0, 14, 1}, {30, 14, 14}, {30, 5, 5}};
    for (const TCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.Items << " items, count " << k.Count);
        TsCommonComboBox* c = Place(csDropDownList, 10, {});
        for (int i = 0; i < k.Items; ++i)
            c->Items()->Add(L"item " + IntToStr(i));
        c->SetDropDownCount(k.Count);
        const int height = c->Height();
        c->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_DROPDOWN), LPARAM(c->Handle()));
        EXPECT_EQ(c->Height(), height) << "the control keeps its bounds";
        TRect r;
        ::SendMessageW(c->Handle(), CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&r));
        const int item = int(::SendMessageW(c->Handle(), CB_GETITEMHEIGHT, 0, 0));
        EXPECT_EQ(r.Height(), k.Rows * item + 2) << "the list below the field";
        Free(c);
    }
}

TEST_F(Combos, ListStylesTypeAheadByThePrefixOfKeysLessThanHalfASecondApart)
{
    TFakeInput input;
    TEvents ev;
    TsCommonComboBox* c = Place(csDropDownList);
    c->OnSelect = Bind(&ev, &TEvents::Select);
    struct TKey {
        DWORD At;
        wchar_t Key;
        int Index;
        const wchar_t* Filter;
    } keys[] = {
        {0, L'b', 1, L"b"},       // banana
        {100, L'r', 2, L"br"},    // bread (the first "br")
        {200, L'o', 3, L"bro"},   // brown
        {699, L'x', 3, L"bro"},   // 499 ms later: still one word; "brox" is nothing
        {1199, L'c', 4, L"c"},    // 500 ms: a new word
        {1300, VK_BACK, 4, L""},  // the word shortens, the selection stays
        {1400, L'r', 5, L"r"},    // rose
    };
    for (const TKey& k : keys) {
        SCOPED_TRACE(testing::Message() << "at " << k.At << " key " << int(k.Key));
        input.Now = 5000 + k.At;
        ::SendMessageW(c->Handle(), WM_CHAR, k.Key, 1);
        EXPECT_EQ(c->ItemIndex(), k.Index);
        EXPECT_EQ(c->Filter(), k.Filter);
    }
    EXPECT_EQ(std::count(ev.Log.begin(), ev.Log.end(), UnicodeString(L"select")), 5);
}

TEST_F(Combos, EditStylesCompleteTheTextAndBackspaceCutsTheCompletion)
{
    TFakeInput input;
    TsCommonComboBox* c = Place(csDropDown);
    HWND edit = c->EditHandle();
    ASSERT_NE(edit, nullptr);
    struct TKey {
        wchar_t Key;
        const wchar_t* Text;
        int Index;
        DWORD SelStart, SelEnd;
    } keys[] = {
        {L'B', L"Banana", 1, 1, 6},  // the typed letter keeps its case
        {L'r', L"Bread", 2, 2, 5},   // the completion is replaced
        {L'o', L"Brown", 3, 3, 5},
        {VK_BACK, L"Bro", -1, 3, 3}, // the completion goes
        {VK_BACK, L"Br", -1, 2, 2},  // then a letter
        {L'x', L"Brx", -1, 3, 3},    // nothing begins so: typed as it is
    };
    for (const TKey& k : keys) {
        SCOPED_TRACE(testing::Message() << "key " << int(k.Key));
        ::SendMessageW(edit, WM_CHAR, k.Key, 1);
        EXPECT_EQ(c->Text(), k.Text);
        EXPECT_EQ(c->ItemIndex(), k.Index);
        EXPECT_EQ(EditSel(c), std::make_pair(k.SelStart, k.SelEnd));
    }
}

TEST_F(Combos, ReadOnlyRefusesTypingAndTheDropDownButTakesTheFocusAndDoubleClicks)
{
    TEvents ev;
    TsCommonComboBox* c = Place(csDropDown);
    TsCommonComboBox* other = Place(csDropDown, 50);
    c->OnDropDown = Bind(&ev, &TEvents::DropDown);
    c->OnDblClick = Bind(&ev, &TEvents::DblClick);
    c->SetText(L"fixed");
    c->SetReadOnly(true);
    other->SetFocus();
    for (wchar_t ch : {L'a', L'b'}) {
        ::SendMessageW(c->EditHandle(), WM_CHAR, ch, 1);
        ::SendMessageW(c->Handle(), WM_CHAR, ch, 1);
    }
    ::SendMessageW(c->EditHandle(), WM_KEYDOWN, VK_DELETE, 1);
    ::SendMessageW(c->EditHandle(), WM_CLEAR, 0, 0);
    EXPECT_EQ(c->Text(), L"fixed");
    c->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_DROPDOWN), LPARAM(c->Handle()));
    ::SendMessageW(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(140, 10));
    EXPECT_FALSE(c->DroppedDown());
    EXPECT_TRUE(c->Focused()) << "a click still focuses";
    ::SendMessageW(c->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 10));
    EXPECT_EQ(ev.Log, (std::vector<UnicodeString>{L"dblclick"}));

    c->SetReadOnly(false);
    ::SendMessageW(c->EditHandle(), WM_CHAR, L'!', 1);
    EXPECT_NE(c->Text(), L"fixed");
}

// Enter in the field of an editable image combo, or in a colour box, whose
// OnKeyPress frees the panel the combo lies on: nothing of the combo (or of
// its field's subclass) is touched once the handler returns.
TEST_F(Combos, AKeyWhoseHandlerFreesTheComboEndsThere)
{
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "image combo, field" : "colour box");
        TFreeOnEnter ev;
        ev.Container = New<TsPanel>(Form.get());
        ev.Container->SetParent(Form.get());
        ev.Container->SetBounds(0, 0, 200, 60);
        TsCommonComboBox* c = nullptr;
        if (kind == 0) {
            auto* ex = New<TsComboBoxEx>(ev.Container);
            ex->SetStyle(csDropDown);
            ex->ItemsEx()->AddItem(L"하나", -1, -1, -1, 0, nullptr);
            c = ex;
        } else {
            c = New<TsColorBox>(ev.Container);
        }
        c->SetParent(ev.Container);
        c->SetBounds(10, 10, 150, 22);
        c->HandleNeeded();
        c->OnKeyPress = Bind(&ev, &TFreeOnEnter::KeyPress);
        HWND target = kind == 0 ? c->EditHandle() : c->Handle();
        ASSERT_NE(target, nullptr);
        ::SendMessageW(target, WM_CHAR, L'a', 1);
        EXPECT_EQ(ev.Keys, 1);
        {
            TFreedMemoryWatch freed;
            ::SendMessageW(target, WM_CHAR, VK_RETURN, 1);
            EXPECT_GT(freed.Held(), 0u);
            EXPECT_EQ(freed.Writes(), 0u) << "written to after it was freed";
        }
        EXPECT_EQ(ev.Keys, 2);
        EXPECT_EQ(ev.Container, nullptr);
        EXPECT_FALSE(::IsWindow(target));
    }
}

TEST_F(Combos, TheSkinnedPictureIsTheSectionWithTheSkinsButton)
{
    TsCommonComboBox* c = Place(csDropDownList);
    TsCommonComboBox* other = Place(csDropDownList, 50);
    other->SetFocus();
    ASSERT_TRUE(Manager->IsValidSkinIndex(c->SkinData()->SkinIndex));
    EXPECT_EQ(c->SkinData()->SkinSection(), L"COMBOBOX");
    const int w = c->Width(), h = c->Height();
    const TRect b = c->ButtonRect();
    EXPECT_EQ(b, TRect(w - ::GetSystemMetrics(SM_CXVSCROLL) - 3, 2, w - 2, h - 2));

    // Nothing selected: the section over what lies behind, then the button.
    TOwned<TBitmap> got = Print(c);
    TOwned<TBitmap> want(New<TBitmap>(w, h, pf24bit));
    const TCacheInfo ci = GetParentCache(c->SkinData());
    FillDC(want->Canvas()->Handle(), TRect(0, 0, w, h), ci.Ready ? clBlack : ci.FillColor);
    PaintItem(c->SkinData(), ci, false, 0, TRect(0, 0, w, h), TPoint(c->Left(), c->Top()), want.get(), true);
    PaintComboButton(want.get(), b, 0, h, Manager);
    EXPECT_EQ(Diff(got.get(), want.get(), TRect(0, 0, w, h)), 0);
    SaveArtifact(got.get(), "common_combo_normal.png");

    // A selected item writes its text in the field, nowhere else.
    c->SetItemIndex(4);
    TOwned<TBitmap> text = Print(c);
    EXPECT_GT(Diff(text.get(), want.get(), TRect(3, 3, b.left - 1, h - 3)), 10);
    EXPECT_EQ(Diff(text.get(), want.get(), TRect(0, 0, w, 3)), 0);
    EXPECT_EQ(Diff(text.get(), want.get(), b), 0);

    // Without ShowButton the button's place is the section's.
    c->SetShowButton(false);
    c->SetItemIndex(-1);
    EXPECT_EQ(c->ButtonRect().Width(), 0);
    TOwned<TBitmap> plain = Print(c);
    EXPECT_GT(Diff(plain.get(), want.get(), b), 0);
}

TEST_F(Combos, WithoutTheSkinTheNativeComboPaintsItself)
{
    TsCommonComboBox* c = Place(csDropDownList);
    c->SetItemIndex(0);
    Manager->SetActive(false);
    // Its own paint handler passes the message to the class library's,
    // which must not hand it back.
    ::RedrawWindow(c->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_FALSE(::GetUpdateRect(c->Handle(), nullptr, FALSE)) << "painted";
    TOwned<TBitmap> got = Print(c);
    EXPECT_GT(CountColor(got.get(), TRect(4, 4, 100, 18), ColorToRGB(clWindowText)), 0) << "the item's text";
}

TEST_F(Combos, TheListIsWrappedAtItsFirstDropDownOnlyWhenItScrolls)
{
    TsCommonComboBox* few = Place(csDropDownList);
    TsCommonComboBox* many = Place(csDropDownList, 50, {});
    for (int i = 0; i < 20; ++i)
        many->Items()->Add(L"item " + IntToStr(i));
    TBitmap dc(4, 4, pf24bit);
    for (TsCommonComboBox* c : {few, many})
        ::SendMessageW(c->Handle(), WM_CTLCOLORLISTBOX, WPARAM(dc.Canvas()->Handle()), LPARAM(ListOf(c->Handle())));
    EXPECT_EQ(few->ListWrapper(), nullptr);
    ASSERT_NE(many->ListWrapper(), nullptr);
    HWND list = ListOf(many->Handle());
    EXPECT_EQ(Kv_GetScrollWndFromHwnd(list), many->ListWrapper());
    EXPECT_EQ(many->ListWrapper()->SkinData->SkinSection(), L"EDIT");
    // The list's colours are the control's.
    EXPECT_EQ(::GetBkColor(dc.Canvas()->Handle()), COLORREF(ColorToRGB(many->Color())));

    // A new window gets a new wrapper; the old one is gone with its list.
    many->SetSorted(true);
    EXPECT_EQ(many->ListWrapper(), nullptr);
    EXPECT_EQ(Kv_GetScrollWndFromHwnd(list), nullptr);
    ::SendMessageW(many->Handle(), WM_CTLCOLORLISTBOX, WPARAM(dc.Canvas()->Handle()),
                   LPARAM(ListOf(many->Handle())));
    EXPECT_NE(many->ListWrapper(), nullptr);
}

TEST_F(Combos, OwnerDrawnItemsDrawTheirOwnTextOrTheEvent)
{
    TEvents ev;
    TsCommonComboBox* c = Place(csOwnerDrawFixed);
    TBitmap item(120, 16, pf24bit);
    auto draw = [&](int Index, UINT State) {
        FillDC(item.Canvas()->Handle(), TRect(0, 0, 120, 16), 0x00FF00);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.itemID = UINT(Index);
        dis.itemState = State;
        dis.hDC = item.Canvas()->Handle();
        dis.rcItem = TRect(0, 0, 120, 16);
        dis.hwndItem = c->Handle();
        c->Perform(CN_DRAWITEM, 0, LPARAM(&dis));
        ::GdiFlush();
        return Colours(&item, TRect(0, 0, 120, 16));
    };
    // Skinned, nothing selected: a list item shows its own text.
    ASSERT_EQ(c->ItemIndex(), -1);
    auto skinned = draw(2, 0);
    EXPECT_EQ(skinned.count(0x00FF00), 0u) << "the item is filled";
    EXPECT_GE(skinned.size(), 2u) << "and written";
    draw(0, ODS_COMBOBOXEDIT);
    EXPECT_EQ(CountColor(&item, TRect(0, 0, 120, 16), 0x00FF00), 120 * 16) << "the field is the picture's";

    // Unskinned: the application's event, else the text.
    Manager->SetActive(false);
    auto plain = draw(1, 0);
    EXPECT_GE(plain.size(), 2u);
    c->OnDrawItem = Bind(&ev, &TEvents::Draw);
    draw(3, ODS_SELECTED);
    EXPECT_EQ(ev.Log, (std::vector<UnicodeString>{L"draw 3"}));
}

TEST_F(Combos, TeardownInAnyOrderLeavesNothing)
{
    auto cycle = [&] {
        for (int order = 0; order < 4; ++order)
            TearDownOnce(order);
    };
    // Warm-up: the first round loads what every later one shares (the skin's
    // painting caches, which the skin's removal in order 2 also empties).
    cycle();
    const TResourceCount before = CountResources();
    cycle();
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

void Combos::TearDownOnce(int order)
{
    {
        SCOPED_TRACE(order);
        TOwned<TForm> form(TForm::CreateNew(Application));
        form->SetBounds(0, 0, 300, 200);
        form->Show();
        auto* c = New<TsCommonComboBox>(form.get());
        c->SetParent(form.get());
        c->SetStyle(order == 2 ? csSimple : csDropDown);
        for (int i = 0; i < 30; ++i)
            c->Items()->Add(L"item " + IntToStr(i));
        c->BoundLabel()->SetText(L"라벨");
        c->BoundLabel()->SetActive(true);
        c->HandleNeeded();
        TBitmap dc(4, 4, pf24bit);
        ::SendMessageW(c->Handle(), WM_CTLCOLORLISTBOX, WPARAM(dc.Canvas()->Handle()), LPARAM(ListOf(c->Handle())));
        EXPECT_NE(c->ListWrapper(), nullptr);
        Print(c);
        if (order == 0) {
            Free(c);
        } else if (order == 1) {
            form.reset(); // the form frees the combo with its window
        } else if (order == 2) {
            Manager->SetActive(false);
            Free(c);
            Manager->SetActive(true);
        } else {
            c->SetStyle(csDropDownList); // a new window, then the control goes
            delete c;
        }
    }
}
