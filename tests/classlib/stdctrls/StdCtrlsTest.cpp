// Edits, memos, list boxes, combo boxes, check boxes, radio buttons and
// group boxes, checked through their windows' own messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/graphics/GdiHandles.h"
#include "classlib/graphics/Graphics.h"
#include "classlib/streaming/FormReader.h"
#include "tests/support/ResourceCount.h"

namespace {

// Each test gets its own form with no owner and fixed 400x300 bounds; TOwned holds it for the
// test's scope, and Place makes the form the owner of the controls put on it.
TOwned<TForm> NewForm()
{
    TOwned<TForm> f(TForm::CreateNew(nullptr));
    f->SetBounds(0, 0, 400, 300);
    return f;
}

// The owner is the parent's owner when it has one, else the parent itself: a radio button placed
// in a group box on the form is owned by the form, not the group box. The ComboBox text test
// asserts that a control placed this way has no window yet, so properties set before Handle() or
// Show are held by the object.
template <class T>
T* Place(TWinControl* Parent, int Left = 0, int Top = 0)
{
    T* c = New<T>(Parent->Owner() ? Parent->Owner() : Parent);
    c->SetParent(Parent);
    c->SetLeft(Left);
    c->SetTop(Top);
    return c;
}

// The tests compare this with the control's class name, so each control type is expected to
// register a window class of its own; a name longer than 63 characters would be cut by the
// 64-character buffer.
UnicodeString WindowClassOf(HWND wnd)
{
    wchar_t name[64] = {};
    GetClassNameW(wnd, name, 64);
    return name;
}

// Goes through Handle(), so the bits read are those of the window the control has at that moment.
LONG StyleOf(TWinControl* c) { return GetWindowLongW(c->Handle(), GWL_STYLE); }

// An event sink: each handler appends its name to Log, so a test can compare both which events
// fired and their order.
struct TEvents : TObject {
    std::vector<UnicodeString> Log;
    void Click(TObject*) { Log.push_back(L"click"); }
    void Change(TObject*) { Log.push_back(L"change"); }
    void Select(TObject*) { Log.push_back(L"select"); }
    void DropDown(TObject*) { Log.push_back(L"dropdown"); }
    void CloseUp(TObject*) { Log.push_back(L"closeup"); }
    // Answers 20 plus the index: item 0 is 20 high, item 1 is 21 and item 2 is 22.
    void Measure(TWinControl*, int Index, int& Height) { Height = 20 + Index; }
};

} // namespace

TEST(Edit, SelectionLivesInTheWindowAndSurvivesANewWindow)
{
    TOwned<TForm> form = NewForm();
    auto* edit = Place<TEdit>(form.get());
    edit->SetText(L"Hello world");
    // Before the window: kept by the object, applied when it is made.
    edit->SetSelStart(6);
    edit->SetSelLength(5);
    EXPECT_EQ(edit->SelText(), L"world");
    // EM_GETSEL gives the end past the last selected character: start 6 plus length 5 is 11.
    DWORD start = 0, end = 0;
    SendMessageW(edit->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 6u);
    EXPECT_EQ(end, 11u);

    // Replacing the five selected characters with "there" leaves the caret after it, at 6 + 5 =
    // 11, with nothing selected, and marks the text as modified.
    edit->SetSelText(L"there");
    EXPECT_EQ(edit->Text(), L"Hello there");
    EXPECT_EQ(edit->SelStart(), 11);
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_TRUE(edit->Modified());

    // The selection is set through the window, past the object, so SelText must read it back from
    // the window.
    SendMessageW(edit->Handle(), EM_SETSEL, 0, 5);
    EXPECT_EQ(edit->SelText(), L"Hello");
    edit->SetAlignment(taRightJustify); // makes the window anew
    // After the window is made anew, the style carries ES_RIGHT and the text, the selection set
    // through the old window and the Modified flag are all carried over.
    EXPECT_TRUE(StyleOf(edit) & ES_RIGHT);
    EXPECT_EQ(edit->Text(), L"Hello there");
    EXPECT_EQ(edit->SelText(), L"Hello");
    EXPECT_TRUE(edit->Modified());
}

TEST(Edit, ReadOnlyPasswordAndChangeEvents)
{
    TOwned<TForm> form = NewForm();
    TEvents events;
    auto* edit = Place<TEdit>(form.get());
    edit->OnChange = Bind(&events, &TEvents::Change);
    edit->SetReadOnly(true);
    edit->SetPasswordChar(L'*');
    // Both properties were set before any window existed, so they must be applied when it is made.
    EXPECT_EQ(WindowClassOf(edit->Handle()), L"TEdit");
    EXPECT_TRUE(StyleOf(edit) & ES_READONLY);
    EXPECT_EQ(SendMessageW(edit->Handle(), EM_GETPASSWORDCHAR, 0, 0), L'*');

    edit->SetReadOnly(false);
    EXPECT_FALSE(StyleOf(edit) & ES_READONLY);
    // A password character of 0 turns masking off; EM_GETPASSWORDCHAR then answers 0.
    edit->SetPasswordChar(0);
    EXPECT_EQ(SendMessageW(edit->Handle(), EM_GETPASSWORDCHAR, 0, 0), 0);

    // Cleared so that only the two changes below count: SetText from code and EM_REPLACESEL
    // through the window each raise OnChange once.
    events.Log.clear();
    edit->SetText(L"abc");
    SendMessageW(edit->Handle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(L"d"));
    EXPECT_EQ(events.Log, (std::vector<UnicodeString>{L"change", L"change"}));
}

TEST(Memo, LinesBeforeAndAfterTheWindow)
{
    TOwned<TForm> form = NewForm();
    auto* memo = Place<TMemo>(form.get());
    TStrings* lines = memo->Lines();
    // With no window yet the lines are held by the object, and Insert(1) puts "two" between "one"
    // and "three".
    lines->Add(L"one");
    lines->Add(L"three");
    lines->Insert(1, L"two");
    EXPECT_EQ(lines->Count(), 3);
    // Text ends each line with CR LF, the last one included.
    EXPECT_EQ(memo->Text(), L"one\r\ntwo\r\nthree\r\n");

    // Making the window moves the lines into it; count and strings read the same afterwards.
    HWND wnd = memo->Handle();
    EXPECT_TRUE(GetWindowLongW(wnd, GWL_STYLE) & ES_MULTILINE);
    EXPECT_EQ(lines->Count(), 3);
    EXPECT_EQ(lines->Strings(2), L"three");
    // These edits now go to the window, and Text reads them back from it.
    lines->Add(L"four");
    lines->Delete(0);
    EXPECT_EQ(SendMessageW(wnd, EM_GETLINECOUNT, 0, 0), 4); // three lines and the empty one
    EXPECT_EQ(lines->Text(), L"two\r\nthree\r\nfour\r\n");
    lines->Clear();
    EXPECT_EQ(lines->Count(), 0);
}

TEST(ListBox, ItemsAndIndexThroughTheWindow)
{
    TOwned<TForm> form = NewForm();
    TEvents events;
    auto* list = Place<TListBox>(form.get());
    list->SetBounds(10, 10, 120, 120);
    list->OnClick = Bind(&events, &TEvents::Click);
    TObject marker;
    list->Items()->Add(L"cherry");
    // The marker is only compared by address, to show that the object stays with its string
    // through the resort below.
    list->Items()->AddObject(L"apple", &marker);
    // The index is set before the window exists; LB_GETCURSEL shows it was applied when the window
    // was made.
    list->SetItemIndex(1);

    HWND wnd = list->Handle();
    EXPECT_EQ(WindowClassOf(wnd), L"TListBox");
    EXPECT_EQ(SendMessageW(wnd, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(wnd, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(list->Items()->Objects(1), &marker);

    // Sorted remakes the window: items, objects and selection stay.
    list->SetSorted(true);
    EXPECT_TRUE(StyleOf(list) & LBS_SORT);
    // Sorting puts "apple" before "cherry", so apple moves to index 0 and takes its object with
    // it.
    EXPECT_EQ(list->Items()->Strings(0), L"apple");
    EXPECT_EQ(list->Items()->Objects(0), &marker);
    // IndexOf ignores case: "CHERRY" is found at 1.
    EXPECT_EQ(list->Items()->IndexOf(L"CHERRY"), 1);

    // A click on the first item selects it and tells OnClick.
    form->Show();
    // ItemRect gives the first row in client coordinates; the point 5 right of and 2 below its
    // top-left corner lies inside it.
    TRect r = list->ItemRect(0);
    LPARAM at = MAKELPARAM(r.left + 5, r.top + 2);
    // Button down and up are sent straight to the window; the selection and the single OnClick
    // must come from the window's own handling of them.
    SendMessageW(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list->Handle(), WM_LBUTTONUP, 0, at);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(events.Log, std::vector<UnicodeString>{L"click"});
    // Index 5 is past the two items, so the list raises EStringListError.
    EXPECT_THROW(list->Items()->Strings(5), EStringListError);
}

TEST(ListBox, OwnerDrawnItemsAreMeasuredThroughTheirParent)
{
    TOwned<TForm> form = NewForm();
    TEvents events;
    // A second list with an item of its own shares the form, so the measure questions for the list
    // below must reach that list's handler and not its sibling.
    auto* other = Place<TListBox>(form.get(), 200, 0);
    other->Items()->Add(L"x");
    auto* list = Place<TListBox>(form.get());
    // With variable owner-drawn rows each item's height is asked for; Measure answers 20 for item
    // 0 and 21 for item 1.
    list->SetStyle(lbOwnerDrawVariable);
    list->OnMeasureItem = Bind(&events, &TEvents::Measure);
    list->Items()->Add(L"a");
    list->Items()->Add(L"b");
    list->HandleNeeded();
    other->HandleNeeded();
    EXPECT_EQ(SendMessageW(list->Handle(), LB_GETITEMHEIGHT, 0, 0), 20);
    EXPECT_EQ(SendMessageW(list->Handle(), LB_GETITEMHEIGHT, 1, 0), 21);
    // An item added after the window exists is measured too: item 2 is 22 high.
    list->Items()->Add(L"c");
    EXPECT_EQ(SendMessageW(list->Handle(), LB_GETITEMHEIGHT, 2, 0), 22);
}

// The system asks for an owner-drawn list's row height while it makes the
// window, before the child carries the id its parent finds it by; another
// child of the form answering to the id it has then (0) must not take the
// question: the list being made answers it, with its item height.
struct TMeasuredList : TListBox {
    explicit TMeasuredList(TComponent* AOwner) : TListBox(AOwner) {}
    // How many times the list was asked for a row height.
    int Asked = 0;
    void CNMeasureItem(TMessage& Message) override
    {
        // Counts the question, then lets the list answer it as usual.
        ++Asked;
        TListBox::CNMeasureItem(Message);
    }
};

TEST(ListBox, OwnerDrawnRowsAreMeasuredWhileTheWindowIsMade)
{
    TOwned<TForm> form = NewForm();
    // The form needs a window before a raw child can be made on it.
    form->HandleNeeded();
    // A plain child window made with no id, which answers to 0.
    HWND other = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, form->Handle(), nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    auto* list = new TMeasuredList(form.get());
    list->SetParent(form.get());
    list->SetStyle(lbOwnerDrawFixed);
    // With integral height the client area shrinks to a whole number of rows, so its height shows
    // which row height the list knew while its window was made.
    list->SetIntegralHeight(true);
    list->SetItemHeight(30);
    list->SetBounds(10, 10, 100, 110);
    list->HandleNeeded();
    EXPECT_EQ(list->Asked, 1) << "the list is asked, once";
    RECT client{};
    ::GetClientRect(list->Handle(), &client);
    EXPECT_EQ(SendMessageW(list->Handle(), LB_GETITEMHEIGHT, 0, 0), 30);
    // A client height of 90 would be three rows of 30; any multiple of 30 passes.
    EXPECT_EQ(client.bottom % 30, 0) << "client height " << client.bottom;
    ::DestroyWindow(other);
}

TEST(ComboBox, StylesMapToTheWindowsStyles)
{
    TOwned<TForm> form = NewForm();
    struct Case {
        TComboBoxStyle Style;
        DWORD Expected;
    } cases[] = {
        {csDropDown, CBS_DROPDOWN},
        {csSimple, CBS_SIMPLE},
        {csDropDownList, CBS_DROPDOWNLIST},
        {csOwnerDrawFixed, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED},
        {csOwnerDrawVariable, CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE},
    };
    for (const Case& c : cases) {
        auto* combo = Place<TComboBox>(form.get());
        combo->SetStyle(c.Style);
        LONG style = StyleOf(combo);
        // The mask keeps only the type and owner-draw bits; CBS_DROPDOWNLIST contains the bits of
        // CBS_SIMPLE and CBS_DROPDOWN, so the three plain styles are told apart by it.
        EXPECT_EQ(style & (CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE), LONG(c.Expected))
            << int(c.Style);
        // Only the styles that let the user type have an edit part.
        EXPECT_EQ(combo->EditHandle() != nullptr, c.Style == csDropDown || c.Style == csSimple) << int(c.Style);
        EXPECT_EQ(WindowClassOf(combo->Handle()), L"TComboBox");
    }
}

TEST(ComboBox, ItemsIndexDropDownAndSelectionEvents)
{
    TOwned<TForm> form = NewForm();
    form->Show();
    TEvents events;
    auto* combo = Place<TComboBox>(form.get(), 10, 10);
    combo->SetStyle(csDropDownList);
    combo->OnSelect = Bind(&events, &TEvents::Select);
    combo->OnClick = Bind(&events, &TEvents::Click);
    combo->OnDropDown = Bind(&events, &TEvents::DropDown);
    combo->OnCloseUp = Bind(&events, &TEvents::CloseUp);
    combo->Items()->Add(L"red");
    combo->Items()->Add(L"green");
    combo->Items()->Add(L"blue");
    // The index is set before the window exists; CB_GETCURSEL and Text show that it was applied.
    combo->SetItemIndex(0);
    HWND wnd = combo->Handle();
    EXPECT_EQ(SendMessageW(wnd, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(wnd, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(combo->Text(), L"red");

    // The keyboard moves the selection: the window tells of it.
    SendMessageW(wnd, WM_KEYDOWN, VK_DOWN, 0);
    // In a drop-down list the down key moves from item 0 to item 1, and the window reports it:
    // OnClick comes before OnSelect.
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(events.Log, (std::vector<UnicodeString>{L"click", L"select"}));

    events.Log.clear();
    // Dropping down shows the list part, whose handle can then be had.
    combo->SetDroppedDown(true);
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_NE(combo->ListHandle(), nullptr);
    combo->SetDroppedDown(false);
    EXPECT_FALSE(combo->DroppedDown());
    // Each toggle fires exactly one event, first dropdown and then closeup.
    EXPECT_EQ(events.Log, (std::vector<UnicodeString>{L"dropdown", L"closeup"}));
}

TEST(ComboBox, TextSetBeforeTheWindowShowsWhenItIsMade)
{
    TOwned<TForm> form = NewForm();
    struct Case {
        const char* Name;
        TComboBoxStyle Style;
        int Index;        // given before the window (-1: none)
        bool IndexFirst;  // the index given before the text
        const wchar_t* Shown;
    } cases[] = {
        {"drop-down, text alone", csDropDown, -1, false, L"typed"},
        {"simple, text alone", csSimple, -1, false, L"typed"},
        {"drop-down, index after the text", csDropDown, 1, false, L"green"},
        {"drop-down, index before the text", csDropDown, 1, true, L"green"},
        {"drop-down list, text alone", csDropDownList, -1, false, L""},
        {"drop-down list, index", csDropDownList, 2, false, L"blue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TEvents events;
        auto* combo = Place<TComboBox>(form.get(), 10, 10);
        combo->SetStyle(c.Style);
        combo->OnChange = Bind(&events, &TEvents::Change);
        for (const wchar_t* s : {L"red", L"green", L"blue"})
            combo->Items()->Add(s);
        // The two orders give the same result in the drop-down cases: the chosen item's text shows
        // whether the index came before or after "typed".
        if (c.IndexFirst)
            combo->SetItemIndex(c.Index);
        combo->SetText(L"typed");
        if (!c.IndexFirst && c.Index >= 0)
            combo->SetItemIndex(c.Index);
        // No window yet, so everything set above is held by the object until Show makes the
        // window.
        ASSERT_FALSE(combo->HandleAllocated());
        form->Show();
        ASSERT_TRUE(combo->HandleAllocated());
        EXPECT_EQ(combo->Text(), c.Shown);
        EXPECT_EQ(combo->ItemIndex(), c.Index);
        // A drop-down list has no edit part, so only the styles that have one check its text.
        if (HWND edit = combo->EditHandle()) {
            wchar_t buf[32] = {};
            GetWindowTextW(edit, buf, 32);
            EXPECT_EQ(UnicodeString(buf), c.Shown) << "the edit part";
        }
        EXPECT_TRUE(events.Log.empty()) << "making the window is no change";
        // Hidden again, so that the next case's combo is placed on a hidden form and stays
        // windowless until Show.
        form->Hide();
    }

    // Typed text, nothing selected, outlives a new window.
    auto* combo = Place<TComboBox>(form.get(), 10, 10);
    // "b" then "a": the sort below reorders the items, while the typed text matches neither.
    combo->Items()->Add(L"b");
    combo->Items()->Add(L"a");
    form->Show();
    combo->SetText(L"own words");
    combo->SetSorted(true); // makes the window anew
    EXPECT_EQ(combo->Text(), L"own words");
    // The typed text matches no item, so nothing is selected.
    EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST(ComboBox, OwnerDrawnVariableItemsAskForTheirHeight)
{
    TOwned<TForm> form = NewForm();
    TEvents events;
    auto* combo = Place<TComboBox>(form.get());
    combo->SetStyle(csOwnerDrawVariable);
    combo->OnMeasureItem = Bind(&events, &TEvents::Measure);
    combo->Items()->Add(L"a");
    combo->Items()->Add(L"b");
    // Item 1 is measured through Measure: 20 + 1 = 21.
    EXPECT_EQ(SendMessageW(combo->Handle(), CB_GETITEMHEIGHT, 1, 0), 21);
}

// What a window paints of itself through WM_PRINTCLIENT, read back by pixel.
struct TPrinted {
    // Width and Height are those of the client rectangle; Pixels holds the rows one after another,
    // top row first.
    int Width, Height;
    std::vector<COLORREF> Pixels;
    // Pixel (3, 2) of a 10-wide picture is at 2 * 10 + 3 = 23.
    COLORREF At(int X, int Y) const { return Pixels[size_t(Y * Width + X)]; }
    // Text is smoothed: its strokes come near its colour without always reaching it.
    bool HasNear(COLORREF C) const
    {
        // A pixel counts as near when each of its red, green and blue values is within 0x40 of the
        // target's.
        auto close = [C](COLORREF P) {
            return std::abs(GetRValue(P) - GetRValue(C)) <= 0x40 && std::abs(GetGValue(P) - GetGValue(C)) <= 0x40 &&
                   std::abs(GetBValue(P) - GetBValue(C)) <= 0x40;
        };
        return std::any_of(Pixels.begin(), Pixels.end(), close);
    }
};

TPrinted PrintClient(HWND Wnd)
{
    RECT r{};
    GetClientRect(Wnd, &r);
    TPrinted p{r.right, r.bottom, {}};
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen, not with the memory DC, whose initial bitmap
    // is monochrome; a bitmap compatible with the memory DC would lose the colours.
    HBITMAP bmp = CreateCompatibleBitmap(screen, p.Width, p.Height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    // PRF_ERASEBKGND has the window paint its background too, so the field colour can be read.
    SendMessageW(Wnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x)
            p.Pixels.push_back(GetPixel(dc, x, y));
    // The bitmap is taken out of the DC before being deleted, since a bitmap still selected into a
    // DC cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return p;
}

COLORREF BrushColor(HBRUSH Brush)
{
    LOGBRUSH lb{};
    // GetObjectW fills a LOGBRUSH only for a brush; any other size returned, failure included,
    // gives CLR_INVALID.
    return GetObjectW(Brush, sizeof(lb), &lb) == sizeof(lb) ? lb.lbColor : CLR_INVALID;
}

TEST(ComboBox, EditPartAndListTakeTheControlsColours)
{
    const COLORREF back = RGB(0x20, 0x80, 0x40), text = RGB(0xC0, 0x10, 0x30);
    TOwned<TForm> form = NewForm();
    form->Show();
    for (TComboBoxStyle style : {csDropDown, csSimple, csDropDownList}) {
        SCOPED_TRACE(int(style));
        auto* combo = Place<TComboBox>(form.get(), 10, 10);
        combo->SetStyle(style);
        // A simple combo box shows its list below the edit part, so it is given room for it.
        if (style == csSimple)
            combo->SetHeight(120);
        combo->SetColor(TColor(back));
        combo->Font()->SetColor(TColor(text));
        for (const wchar_t* s : {L"WWWW", L"MMMM"})
            combo->Items()->Add(s);
        combo->SetItemIndex(0);
        const HWND wnd = combo->Handle(), edit = combo->EditHandle(), list = combo->ListHandle();
        ASSERT_TRUE(list);
        const HBRUSH own = combo->Brush()->Handle();

        // The list asks its combo box: Font colour on Color, with the control's brush.
        HDC dc = CreateCompatibleDC(nullptr);
        // The DC's colours are first set to values no answer would give, so any colours read
        // afterwards were set by the combo box; the message carries the part that asks, as the
        // system's own would.
        auto answer = [&](UINT msg, HWND part) {
            SetTextColor(dc, RGB(1, 2, 3));
            SetBkColor(dc, RGB(4, 5, 6));
            return reinterpret_cast<HBRUSH>(SendMessageW(wnd, msg, reinterpret_cast<WPARAM>(dc),
                                                         reinterpret_cast<LPARAM>(part)));
        };
        EXPECT_EQ(answer(WM_CTLCOLORLISTBOX, list), own);
        EXPECT_EQ(GetTextColor(dc), text);
        EXPECT_EQ(GetBkColor(dc), back);
        EXPECT_EQ(BrushColor(own), back);
        // The same handle a second time: the brush is the control's own and not one made for each
        // answer.
        EXPECT_EQ(answer(WM_CTLCOLORLISTBOX, list), own) << "one brush for every paint";

        if (edit) {
            // The edit part paints its field and text in them.
            const TPrinted field = PrintClient(edit);
            ASSERT_GT(field.Width, 4);
            // A point 2 pixels inside the right edge at mid height lies in the field, away from
            // the left-aligned text.
            EXPECT_EQ(field.At(field.Width - 2, field.Height / 2), back);
            EXPECT_TRUE(field.HasNear(text));
            // A new Font colour is the next answer.
            combo->Font()->SetColor(clBlue);
            EXPECT_EQ(answer(WM_CTLCOLOREDIT, edit), combo->Brush()->Handle());
            EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0xFF));
            combo->Font()->SetColor(TColor(text));

            // Disabled, the edit part keeps the system's look.
            combo->SetEnabled(false);
            const TPrinted off = PrintClient(edit);
            EXPECT_NE(off.At(off.Width - 2, off.Height / 2), back);
            EXPECT_FALSE(off.HasNear(text));
            // A disabled edit asks with WM_CTLCOLORSTATIC, and the answer must not be the
            // control's brush.
            EXPECT_NE(answer(WM_CTLCOLORSTATIC, edit), own);
            combo->SetEnabled(true);
        }
        // A window that is neither part is not coloured by the combo box.
        EXPECT_NE(answer(WM_CTLCOLOREDIT, form->Handle()), own);

        // Answering leaks nothing.
        answer(WM_CTLCOLORLISTBOX, list);
        const TResourceCount before = CountResources();
        // 500 rounds of two answers each.
        for (int i = 0; i < 500; ++i) {
            answer(WM_CTLCOLORLISTBOX, list);
            answer(edit ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX, edit ? edit : list);
        }
        EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
        DeleteDC(dc);
        // The DC is deleted, and the combo with it, so each style starts without the previous
        // one's control.
        delete combo;
    }
}

TEST(CheckBox, ClicksStepThroughTheStates)
{
    TOwned<TForm> form = NewForm();
    struct Case {
        bool AllowGrayed;
        // BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE after each BM_CLICK, starting from
        // unchecked.
        std::vector<int> States; // BM_GETCHECK after each click
    } cases[] = {
        {false, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
        {true, {BST_INDETERMINATE, BST_CHECKED, BST_UNCHECKED}},
    };
    for (const Case& c : cases) {
        TEvents events;
        auto* box = Place<TCheckBox>(form.get());
        box->SetAllowGrayed(c.AllowGrayed);
        box->OnClick = Bind(&events, &TEvents::Click);
        // The window is BS_3STATE even when graying is off; the system does not step such a button
        // on a click, so the states below are set by the control's own handling of it.
        EXPECT_EQ(StyleOf(box) & BS_TYPEMASK, BS_3STATE);
        std::vector<int> seen;
        for (size_t i = 0; i < c.States.size(); ++i) {
            SendMessageW(box->Handle(), BM_CLICK, 0, 0);
            seen.push_back(int(SendMessageW(box->Handle(), BM_GETCHECK, 0, 0)));
        }
        EXPECT_EQ(seen, c.States);
        // One OnClick for each click.
        EXPECT_EQ(events.Log.size(), c.States.size());
        EXPECT_EQ(box->Checked(), c.States.back() == BST_CHECKED);
    }
}

TEST(CheckBox, StateAndAlignmentBeforeTheWindow)
{
    TOwned<TForm> form = NewForm();
    auto* box = Place<TCheckBox>(form.get());
    box->SetState(cbGrayed);
    // Left justified puts the caption left of the box, which is the BS_LEFTTEXT style.
    box->SetAlignment(taLeftJustify);
    EXPECT_EQ(SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    EXPECT_TRUE(StyleOf(box) & BS_LEFTTEXT);
    // A change of alignment after the window exists drops BS_LEFTTEXT and keeps the grayed state.
    box->SetAlignment(taRightJustify);
    EXPECT_FALSE(StyleOf(box) & BS_LEFTTEXT);
    EXPECT_EQ(SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_INDETERMINATE);
}

TEST(RadioButton, CheckingOneUnchecksItsSiblingsOnly)
{
    TOwned<TForm> form = NewForm();
    auto* a = Place<TRadioButton>(form.get(), 0, 0);
    auto* b = Place<TRadioButton>(form.get(), 0, 20);
    auto* group = Place<TGroupBox>(form.get(), 150, 0);
    auto* inner = Place<TRadioButton>(group, 10, 20);
    // The inner button is checked first, then a, so each parent starts with one checked button.
    inner->SetChecked(true);
    a->SetChecked(true);
    // BS_RADIOBUTTON is not the automatic kind, so the unchecking below is done by the control's
    // own handling.
    EXPECT_EQ(StyleOf(a) & BS_TYPEMASK, BS_RADIOBUTTON);

    // Clicking b unchecks a, its sibling on the form; the button inside the group box has another
    // parent and stays checked.
    SendMessageW(b->Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
    EXPECT_EQ(SendMessageW(a->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(b->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(inner->Checked());
    // The checked button of a group is the one Tab stops at.
    EXPECT_TRUE(b->TabStop());
    EXPECT_FALSE(a->TabStop());
}

// A check box or radio button without a caption, painted by the system into
// a clipped context (as a form's picture asks it): the clipping holds, and
// the system's painter is left no clip region to lose a copy of.
TEST(CheckBox, PaintedWithoutCaptionIntoAClippedContextKeepsNoRegion)
{
    TOwned<TForm> form = NewForm();
    // One check box and one radio button, neither given a caption.
    TWinControl* buttons[] = {Place<TCheckBox>(form.get(), 10, 10), Place<TRadioButton>(form.get(), 10, 40)};
    // A 24-bit bitmap is the target; its canvas's DC is painted into directly.
    TOwned<TBitmap> picture(New<TBitmap>(200, 100, pf24bit));
    HDC dc = picture->Canvas()->Handle();
    for (TWinControl* b : buttons) {
        SCOPED_TRACE(b->ClassName().c_str());
        ASSERT_TRUE(b->Caption().empty());
        ::PatBlt(dc, 0, 0, 200, 100, BLACKNESS);
        // The window, its font and brushes made before the count.
        b->PaintTo(dc, 0, 0);
        ::SendMessageW(b->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        const TResourceCount before = CountResources();
        for (int i = 0; i < 10; ++i) {
            // Each pass clips the DC to the 30x10 area at the origin, inside a scope of its own.
            SavedDC saved(dc);
            ::IntersectClipRect(dc, 0, 0, 30, 10);
            b->PaintTo(dc, 0, 0);
            ::SendMessageW(b->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        }
        EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
        ::PatBlt(dc, 0, 0, 200, 100, BLACKNESS);
        {
            SavedDC saved(dc);
            ::IntersectClipRect(dc, 0, 0, 30, 10);
            b->PaintTo(dc, 0, 0);
        }
        // (5, 5) lies inside the 30x10 clipping, (40, 5) right of it and (5, 12) below it.
        EXPECT_NE(::GetPixel(dc, 5, 5), RGB(0, 0, 0)) << "painted inside the clipping";
        EXPECT_EQ(::GetPixel(dc, 40, 5), RGB(0, 0, 0)) << "nothing right of it";
        EXPECT_EQ(::GetPixel(dc, 5, 12), RGB(0, 0, 0)) << "nothing below it";
    }
}

TEST(GroupBox, ChildrenAlignBelowTheCaptionInsideTheFrame)
{
    TOwned<TForm> form = NewForm();
    auto* group = Place<TGroupBox>(form.get(), 10, 10);
    group->SetBounds(10, 10, 200, 120);
    group->SetCaption(L"Options");
    auto* panel = Place<TPanel>(group);
    panel->SetAlign(alClient);

    // The screen DC with the group box's font selected gives the height of a line of caption text.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, group->Font()->Handle());
    TEXTMETRICW tm{};
    SIZE size{};
    GetTextExtentPoint32W(dc, L"0", 1, &size);
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // A client-aligned panel fills the frame less 2 pixels each side, below the caption: left 2,
    // top text height + 2, right 200 - 2 = 198, bottom 120 - 2 = 118; a 16-pixel text height gives
    // a top of 18.
    EXPECT_EQ(panel->BoundsRect(), TRect(2, size.cy + 2, 198, 118));
    EXPECT_EQ(WindowClassOf(group->Handle()), L"TGroupBox");
}

TEST(StdCtrlsResource, ControlsReadTheirPublishedProperties)
{
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    // Nested objects become children of the object they are written inside: Radio1 belongs to
    // Group1.
    ReadComponentFromText(LR"(object Form1: TForm
  object Edit1: TEdit
    PasswordChar = '#'
    ReadOnly = True
    Text = 'secret'
  end
  object List1: TListBox
    Items.Strings = ('b' 'a')
    Sorted = True
  end
  object Combo1: TComboBox
    Style = csDropDownList
    Items.Strings = ('x' 'y' 'z')
    ItemIndex = 2
  end
  object Check1: TCheckBox
    State = cbChecked
  end
  object Group1: TGroupBox
    Caption = 'G'
    object Radio1: TRadioButton
      Checked = True
    end
  end
  object Memo1: TMemo
    Lines.Strings = ('first' 'second')
    ScrollBars = ssVertical
  end
end)",
                          form.get());
    auto* edit = static_cast<TEdit*>(form->FindComponent(L"Edit1"));
    auto* list = static_cast<TListBox*>(form->FindComponent(L"List1"));
    auto* combo = static_cast<TComboBox*>(form->FindComponent(L"Combo1"));
    auto* check = static_cast<TCheckBox*>(form->FindComponent(L"Check1"));
    auto* radio = static_cast<TRadioButton*>(form->FindComponent(L"Radio1"));
    auto* memo = static_cast<TMemo*>(form->FindComponent(L"Memo1"));
    EXPECT_EQ(SendMessageW(edit->Handle(), EM_GETPASSWORDCHAR, 0, 0), L'#');
    EXPECT_TRUE(StyleOf(edit) & ES_READONLY);
    EXPECT_EQ(edit->Text(), L"secret");
    // Sorted puts "a" before "b".
    EXPECT_EQ(list->Items()->Strings(0), L"a");
    // ItemIndex 2 selects "z".
    EXPECT_EQ(SendMessageW(combo->Handle(), CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(check->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(radio->Parent()->Name(), L"Group1");
    EXPECT_EQ(SendMessageW(radio->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(memo->Lines()->Count(), 2);
    // ssVertical shows as WS_VSCROLL on the memo's window.
    EXPECT_TRUE(StyleOf(memo) & WS_VSCROLL);
}
