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

#include "classlib/controls/ImeApi.h"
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
#include "tests/support/OnExceptionScope.h"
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
    void Measure(TWinControl*, int Index, int& Height)
    {
        Log.push_back(L"measure " + IntToStr(Index) + L" from " + IntToStr(Height));
        Height = 20 + Index;
    }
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

// The older control look (no new-style controls) for a scope.
struct TOlderLookScope {
    bool Saved = NewStyleControls;
    TOlderLookScope() { NewStyleControls = false; }
    ~TOlderLookScope() { NewStyleControls = Saved; }
};

// A form that takes F9 and 'z' meant for its controls' inner windows.
class TKeyForm : public TForm {
    KV_CLASS(TKeyForm)
public:
    TKeyForm(TComponent* AOwner, int Dummy) : TForm(AOwner, Dummy) {}
    std::vector<TControl*> Asked;
    bool WantChildKey(TControl* Child, TMessage& Message) override
    {
        Asked.push_back(Child);
        return (Message.Msg == WM_KEYDOWN && Message.WParam == VK_F9) ||
               (Message.Msg == WM_CHAR && Message.WParam == L'z');
    }
};

// The window as the screen shows it (read back from the window's surface).
TOwned<TBitmap> OnScreen(TWinControl* C)
{
    TOwned<TBitmap> b(New<TBitmap>(C->Width(), C->Height(), pf24bit));
    HDC dc = ::GetWindowDC(C->Handle());
    ::BitBlt(b->Canvas()->Handle(), 0, 0, C->Width(), C->Height(), dc, 0, 0, SRCCOPY);
    ::ReleaseDC(C->Handle(), dc);
    ::GdiFlush();
    return b;
}

// The input method's calls that change the keyboard layout, as lines.
std::vector<UnicodeString> ImeLog;
const HKL KoreanLayout = reinterpret_cast<HKL>(0x04120412);
const HKL UsersLayout = reinterpret_cast<HKL>(0x04090409);
HIMC WINAPI NoContext(HWND) { return nullptr; }
BOOL WINAPI Done(HWND, HIMC) { return TRUE; }
BOOL WINAPI DoneAssociate(HWND, HIMC, DWORD) { return TRUE; }
BOOL WINAPI DoneOpen(HIMC, BOOL) { return TRUE; }
BOOL WINAPI DoneGet(HIMC, DWORD*, DWORD*) { return TRUE; }
BOOL WINAPI DoneSet(HIMC, DWORD, DWORD) { return TRUE; }
HKL FindKorean(const UnicodeString& Name) { return Name == L"한국어 입력기" ? KoreanLayout : nullptr; }
HKL UsersOwn() { return UsersLayout; }
void Activated(HKL Layout) { ImeLog.push_back(Layout == KoreanLayout ? L"korean" : L"users"); }
const TImeApi FakeIme = {NoContext, Done, DoneAssociate, DoneOpen, DoneGet, DoneSet, FindKorean, UsersOwn, Activated};

class Combos : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->Show();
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
    TOnExceptionScope errors(Bind(&ev, &TEvents::Failed));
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

// An OnDropDown that gives the focus to another control: the list that
// would open under a control without the focus is closed again.
TEST_F(Combos, AnOnDropDownThatMovesTheFocusAwayClosesTheList)
{
    TsCommonComboBox* c = Place(csDropDownList);
    TsCommonComboBox* other = Place(csDropDownList, 50);
    struct TMover : TObject {
        TWinControl* To = nullptr;
        int Calls = 0;
        void DropDown(TObject*)
        {
            ++Calls;
            if (To)
                To->SetFocus();
        }
    } mover;
    c->OnDropDown = Bind(&mover, &TMover::DropDown);
    for (TWinControl* to : {static_cast<TWinControl*>(nullptr), static_cast<TWinControl*>(other)}) {
        SCOPED_TRACE(to ? "focus moved" : "focus kept");
        mover.To = to;
        c->SetFocus();
        c->SetDroppedDown(true);
        Application->ProcessMessages();
        EXPECT_EQ(c->DroppedDown(), to == nullptr);
        EXPECT_EQ(c->Focused(), to == nullptr);
        c->SetDroppedDown(false);
    }
    EXPECT_EQ(mover.Calls, 2);
}

// The edit part's selection, the text limit, and selected items copied,
// moved and deleted between two combos.
TEST_F(Combos, SelectionLimitAndItemsMovedBetweenCombos)
{
    TsCommonComboBox* c = Place(csDropDown);
    c->SetText(L"strawberry");
    c->SetSelStart(3);
    EXPECT_EQ(EditSel(c), std::make_pair(DWORD(3), DWORD(3)));
    c->SetSelLength(4);
    EXPECT_EQ(EditSel(c), std::make_pair(DWORD(3), DWORD(7))) << "from the start on";
    EXPECT_EQ(c->SelStart(), 3);
    EXPECT_EQ(c->SelLength(), 4);
    EXPECT_EQ(c->SelText(), L"awbe");
    c->SelectAll();
    EXPECT_EQ(EditSel(c), std::make_pair(DWORD(0), DWORD(10)));

    c->SetMaxLength(-5);
    EXPECT_EQ(c->MaxLength(), 0) << "no limit";
    c->SetMaxLength(4);
    c->SetSorted(true); // the limit goes to a new window too
    EXPECT_EQ(::SendMessageW(c->EditHandle(), EM_GETLIMITTEXT, 0, 0), 4);
    c->SetText(L"");
    for (wchar_t ch : {L'x', L'y', L'z', L'q', L'w'})
        ::SendMessageW(c->EditHandle(), WM_CHAR, ch, 1);
    EXPECT_EQ(c->Text(), L"xyzq");

    TsCommonComboBox* to = Place(csDropDownList, 50, {});
    c->SetItemIndex(c->Items()->IndexOf(L"bread"));
    c->Items()->SetObjects(c->ItemIndex(), c);
    c->CopySelection(to);
    ASSERT_EQ(to->Items()->Count(), 1);
    EXPECT_EQ(to->Items()->Strings(0), L"bread");
    EXPECT_EQ(to->Items()->Objects(0), c) << "with its object";
    EXPECT_EQ(c->Items()->Count(), int(Fruit.size()));
    c->MoveSelection(to);
    EXPECT_EQ(to->Items()->Count(), 2);
    EXPECT_EQ(c->Items()->Count(), int(Fruit.size()) - 1);
    EXPECT_EQ(c->Items()->IndexOf(L"bread"), -1);
    // Nothing selected: nothing copied, moved or deleted.
    c->SetItemIndex(-1);
    c->MoveSelection(to);
    c->DeleteSelected();
    EXPECT_EQ(to->Items()->Count(), 2);
    EXPECT_EQ(c->Items()->Count(), int(Fruit.size()) - 1);
    c->SetItemIndex(0);
    c->DeleteSelected();
    EXPECT_EQ(c->Items()->Count(), int(Fruit.size()) - 2);
    EXPECT_EQ(c->Items()->IndexOf(L"apple"), -1);
}

// The form sees the keys of the edit part first and keeps those it takes.
TEST_F(Combos, TheFormSeesTheEditPartsKeysFirst)
{
    TOwned<TKeyForm> form(TForm::CreateNew<TKeyForm>(Application));
    auto* c = New<TsCommonComboBox>(form.get());
    c->SetParent(form.get());
    c->HandleNeeded();
    struct TDowns : TObject {
        std::vector<WORD> Keys;
        void KeyDown(TObject*, WORD& Key, TShiftState) { Keys.push_back(Key); }
    } downs;
    c->OnKeyDown = Bind(&downs, &TDowns::KeyDown);
    HWND edit = c->EditHandle();
    ASSERT_NE(edit, nullptr);
    for (WPARAM key : {WPARAM(VK_F9), WPARAM(VK_F8)})
        ::SendMessageW(edit, WM_KEYDOWN, key, 1);
    for (wchar_t ch : {L'z', L'a'})
        ::SendMessageW(edit, WM_CHAR, ch, 1);
    EXPECT_EQ(downs.Keys, std::vector<WORD>{VK_F8}) << "F9 was the form's";
    EXPECT_EQ(c->Text(), L"a") << "and so was 'z'";
    ASSERT_EQ(form->Asked.size(), 4u);
    EXPECT_EQ(form->Asked[0], c) << "asked for the combo";
}

// The input method follows the focus of the edit part, which the combo's
// own window never gets.
TEST_F(Combos, TheInputMethodFollowsTheEditPartsFocus)
{
    TImeApiScope fake(FakeIme);
    TsCommonComboBox* c = Place(csDropDown);
    TsCommonComboBox* other = Place(csDropDownList, 50);
    ::SetForegroundWindow(Form->Handle());
    other->SetFocus();
    c->SetImeName(L"한국어 입력기");
    ImeLog.clear();
    ::SetFocus(c->EditHandle());
    EXPECT_EQ(ImeLog, std::vector<UnicodeString>{L"korean"});
    other->SetFocus();
    EXPECT_EQ(ImeLog, (std::vector<UnicodeString>{L"korean", L"users"}));
}

// With DragMode dmAutomatic a drop-down list is dragged from its field and
// a combo with an edit part from that part; the button still drops the list.
TEST_F(Combos, AnAutomaticDragStartsFromTheFieldAndTheButtonDropsTheList)
{
    struct TStarts : TObject {
        int N = 0;
        void Start(TObject*, TDragObject*&) { ++N; }
    } starts;
    TsCommonComboBox* list = Place(csDropDownList);
    TsCommonComboBox* edit = Place(csDropDown, 50);
    TsCommonComboBox* other = Place(csDropDownList, 90);
    for (TsCommonComboBox* c : {list, edit}) {
        c->SetDragMode(dmAutomatic);
        c->OnStartDrag = Bind(&starts, &TStarts::Start);
    }
    other->SetFocus();
    auto press = [](HWND Wnd, int X) {
        ::SendMessageW(Wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, 8));
    };
    press(list->Handle(), 10);
    EXPECT_TRUE(list->Dragging()) << "the field";
    EXPECT_TRUE(list->Focused());
    EXPECT_FALSE(list->DroppedDown());
    CancelDrag();
    press(list->Handle(), list->Width() - 5);
    EXPECT_FALSE(list->Dragging()) << "the button";
    EXPECT_TRUE(list->DroppedDown());
    list->SetDroppedDown(false);
    ::ReleaseCapture();

    press(edit->EditHandle(), 5);
    EXPECT_TRUE(edit->Dragging()) << "the edit part";
    EXPECT_NE(::GetCapture(), edit->EditHandle()) << "the edit part let the mouse go";
    CancelDrag();
    press(edit->Handle(), edit->Width() - 5);
    EXPECT_FALSE(edit->Dragging()) << "the button";
    EXPECT_TRUE(edit->DroppedDown());
    edit->SetDroppedDown(false);
    ::ReleaseCapture();
    EXPECT_EQ(starts.N, 2);
}

// The older look: the edit styles answer their colour messages with the
// parent's brush and repaint when the parent's colour changes.
TEST_F(Combos, InTheOlderLookTheEditStylesStandOnTheParentsColour)
{
    TsCommonComboBox* edit = Place(csDropDown);
    TsCommonComboBox* list = Place(csDropDownList, 50);
    TBitmap dc(4, 4, pf24bit);
    const LRESULT parentBrush = reinterpret_cast<LRESULT>(Form->Brush()->Handle());
    auto answer = [&](TsCommonComboBox* C) {
        return C->Perform(CN_CTLCOLOREDIT, WPARAM(dc.Canvas()->Handle()), LPARAM(C->EditHandle()));
    };
    auto repaints = [&](TsCommonComboBox* C) {
        ::ValidateRect(C->Handle(), nullptr);
        C->Perform(CM_PARENTCOLORCHANGED, 0, 0);
        return ::GetUpdateRect(C->Handle(), nullptr, FALSE) != FALSE;
    };
    EXPECT_NE(answer(edit), parentBrush);
    EXPECT_FALSE(repaints(edit));
    TOlderLookScope older;
    EXPECT_EQ(answer(edit), parentBrush);
    EXPECT_TRUE(repaints(edit));
    EXPECT_NE(answer(list), parentBrush);
    EXPECT_FALSE(repaints(list));
}

// Unskinned with a bevel: the system's sunken field edge gives way to the
// bevel around the control, the text stays, and the arrow cell is flat.
TEST_F(Combos, UnskinnedABevelTakesThePlaceOfTheFieldsEdge)
{
    Manager->SetActive(false);
    TsCommonComboBox* plain = Place(csDropDownList);
    TsCommonComboBox* bevelled = Place(csDropDownList, 50);
    bevelled->SetBevelKind(bkFlat);
    for (TsCommonComboBox* c : {plain, bevelled}) {
        c->SetItemIndex(3);
        ::RedrawWindow(c->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    }
    TOwned<TBitmap> a = OnScreen(plain), b = OnScreen(bevelled);
    SaveArtifact(b.get(), "common_combo_bevel.png");
    const TColor face = ColorToRGB(bevelled->Color());
    const int e = 2; // a raised inner and a lowered outer bevel, one pixel each
    const int w = bevelled->Width(), h = bevelled->Height();
    const int cell = ::GetSystemMetrics(SM_CXHTHUMB) + 1;
    // The field's two outer rows, left of the arrow cell: the control's colour.
    const TRect rows(e, e, w - e - cell, e + 2);
    EXPECT_EQ(CountColor(b.get(), rows, face), rows.Width() * rows.Height());
    EXPECT_LT(CountColor(a.get(), TRect(0, 0, w - cell, 2), face), (w - cell) * 2) << "the system's edge";
    // The bevel in the frame, the item's text in the field.
    EXPECT_GT(CountColor(b.get(), TRect(0, 0, w, 1), ColorToRGB(clBtnShadow)), w / 2);
    EXPECT_GT(CountColor(b.get(), TRect(e + 2, e + 2, w - e - cell, h - e - 2), ColorToRGB(clWindowText)), 0);
    // The arrow cell as the system draws a flat one.
    TOwned<TBitmap> want(New<TBitmap>(cell, h - 2 * e, pf24bit));
    TRect r(0, 0, cell, h - 2 * e);
    ::DrawFrameControl(want->Canvas()->Handle(), &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
    int differ = 0;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < cell; ++x)
            differ += Px(b.get(), w - e - cell + x, e + y) != Px(want.get(), x, y);
    EXPECT_EQ(differ, 0);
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
    EXPECT_EQ(many->ListWrapper()->CommonData()->SkinSection(), L"EDIT");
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

// The window asks for each item's height as the item comes, through the
// form; the event answers it, starting from ItemHeight.
TEST_F(Combos, OwnerDrawnVariableItemsAreMeasuredByTheEvent)
{
    TEvents ev;
    auto* c = New<TsCommonComboBox>(Form.get());
    c->SetParent(Form.get());
    c->SetStyle(csOwnerDrawVariable);
    c->OnMeasureItem = Bind(&ev, &TEvents::Measure);
    c->Items()->Add(L"apple");
    c->Items()->Add(L"banana");
    c->HandleNeeded();
    c->Items()->Add(L"cherry");
    EXPECT_EQ(ev.Log, (std::vector<UnicodeString>{L"measure 0 from 16", L"measure 1 from 16", L"measure 2 from 16"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(::SendMessageW(c->Handle(), CB_GETITEMHEIGHT, WPARAM(i), 0), 20 + i) << i;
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
