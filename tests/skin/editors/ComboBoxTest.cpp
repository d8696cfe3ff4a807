// The skinned combo box on the built-in skin: its three styles by pixels
// (section, button, the native edit showing through only while focused),
// the edit part's colours, the dropped list framed and with skinned bars
// once it scrolls, the read-only keys as a table, owner-drawn items with
// nothing selected, the hot look kept over the edit part, the skin's
// removal, teardown in several orders and resource counts, the focus frame
// of a dropped owner-drawn field, and a contact sheet of the whole family.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/editors/sComboBox.h"
#include "skin/editors/sComboBoxes.h"
#include "skin/wrappers/kvSBUtils.h"
#include "skin/wrappers/kvSBUtils_Combo.h"
#include "skin/wrappers/kvSBUtils_Scroll.h"
#include "support/ControlsFixture.h"
#include "tests/support/FakeInput.h"
#include "tests/support/ResourceCount.h"
#include "tests/support/SheetCells.h"

using namespace ctltest;

namespace {

// Returns the drop-down list window of a combo box via COMBOBOXINFO; because info is
// zero-initialised, a failed call leaves hwndList null rather than garbage.
HWND ListOf(HWND Combo)
{
    COMBOBOXINFO info{};
    // GetComboBoxInfo checks cbSize, so it must be filled in before the call.
    info.cbSize = sizeof(info);
    ::GetComboBoxInfo(Combo, &info);
    return info.hwndList;
}

// Renders C through WM_PRINT into a new 24-bit bitmap of C's size. The bitmap is first filled with
// Marker (pure green by default), so any pixel the control leaves unpainted still shows the
// marker. Tests count that colour to find the native parts or holes. GdiFlush makes the batched
// drawing finish before pixels are read.
TOwned<TBitmap> Print(TWinControl* C, LPARAM Flags = PRF_CLIENT | PRF_NONCLIENT, TColor Marker = 0x00FF00)
{
    TOwned<TBitmap> b(New<TBitmap>(C->Width(), C->Height(), pf24bit));
    FillDC(b->Canvas()->Handle(), TRect(0, 0, C->Width(), C->Height()), Marker);
    C->Perform(WM_PRINT, reinterpret_cast<WPARAM>(b->Canvas()->Handle()), Flags);
    ::GdiFlush();
    return b;
}

// Same as Print, but for a raw window, and sized from its window rectangle so the non-client frame
// is included; the marker is always pure green.
TOwned<TBitmap> PrintWnd(HWND Wnd)
{
    TRect r;
    ::GetWindowRect(Wnd, &r);
    TOwned<TBitmap> b(New<TBitmap>(r.Width(), r.Height(), pf24bit));
    FillDC(b->Canvas()->Handle(), TRect(0, 0, r.Width(), r.Height()), 0x00FF00);
    ::SendMessageW(Wnd, WM_PRINT, WPARAM(b->Canvas()->Handle()), PRF_CLIENT | PRF_NONCLIENT);
    ::GdiFlush();
    return b;
}

// Counts the pixels inside R where A and B differ, so 0 means the area is identical; R must lie
// within both bitmaps.
int Diff(TBitmap* A, TBitmap* B, const TRect& R)
{
    int n = 0;
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x)
            n += Px(A, x, y) != Px(B, x, y);
    return n;
}

// The 3-pixel frame of a W x H picture.
std::vector<TRect> Frame(int W, int H)
{
    // Top and bottom strips span the full width, and the side strips fill only the space between
    // them, so no corner pixel is counted twice. For 150 x 22: (0,0,150,3), (0,19,150,22),
    // (0,3,3,19), (147,3,150,19).
    return {TRect(0, 0, W, 3), TRect(0, H - 3, W, H), TRect(0, 3, 3, H - 3), TRect(W - 3, 3, W, H - 3)};
}

// Event sink bound to the combo's handlers: Keys collects key-down codes, and Log records
// characters, drop-downs, close-ups and double clicks in the order they arrive.
struct TRecorder : TObject {
    std::vector<int> Keys;
    std::vector<UnicodeString> Log;
    void KeyDown(TObject*, WORD& Key, TShiftState) { Keys.push_back(Key); }
    void KeyPress(TObject*, wchar_t& Key) { Log.push_back(UnicodeString(L"char ") + Key); }
    void DropDown(TObject*) { Log.push_back(L"dropdown"); }
    void CloseUp(TObject*) { Log.push_back(L"closeup"); }
    void DblClick(TObject*) { Log.push_back(L"dblclick"); }
    // Ignores the index and state and fills the whole item rectangle red, so an owner-drawn field
    // shows up as red pixels in a print.
    void Fill(TWinControl* C, int, TRect R, TOwnerDrawState)
    {
        static_cast<TCustomComboBox*>(C)->Canvas()->Brush()->SetColor(clRed);
        static_cast<TCustomComboBox*>(C)->Canvas()->FillRect(R);
    }
};

// SetUp shows the form so controls can take the focus. Other is a second drop-down list at y=200;
// tests move the focus to it to put the combo under test in its unfocused state.
class SkinnedCombos : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->Show();
        Other = Place(csDropDownList, 200);
    }
    // Creates a combo that the form both owns and parents, at x=10 and 150 wide, with Items
    // numbered entries. HandleNeeded forces the window to exist, so the skin data and native parts
    // are in place before a test inspects them.
    TsComboBox* Place(TComboBoxStyle Style, int Y = 10, int Items = 6, int Height = 22)
    {
        auto* c = New<TsComboBox>(Form.get());
        c->SetParent(Form.get());
        c->SetStyle(Style);
        c->SetBounds(10, Y, 150, Height);
        for (int i = 0; i < Items; ++i)
            c->Items()->Add(L"항목 " + IntToStr(i));
        c->HandleNeeded();
        return c;
    }
    // The section with the control's button, as the skin paints them.
    TOwned<TBitmap> Expected(TsComboBox* C, int State, int Height)
    {
        const int w = C->Width();
        TOwned<TBitmap> b(New<TBitmap>(w, Height, pf24bit));
        const TCacheInfo ci = GetParentCache(C->SkinData());
        FillDC(b->Canvas()->Handle(), TRect(0, 0, w, Height), ci.FillColor);
        PaintItem(C->SkinData(), ci, true, State, TRect(0, 0, w, Height), TPoint(C->Left(), C->Top()), b.get(), true);
        if (C->Style() != csSimple)
            PaintComboButton(b.get(), C->ButtonRect(), State, C->Height(), Manager);
        return b;
    }
    // The manager's data for the control's section, which the colour checks compare against.
    const TsGeneralData& Section(TsComboBox* C) { return Manager->gd[std::size_t(C->SkinData()->SkinIndex)]; }
    template <class T> static void Free(T* Object) { FreeAndNil(Object); }
    // One combo with its bound label and list wrapper, freed in the given order.
    void TearDownOnce(int Order);
    TsComboBox* Other = nullptr;
};

} // namespace

// Compares each style's print against the skinned reference, at least on the 3-pixel frame.
TEST_F(SkinnedCombos, ThreeStylesPaintTheSectionAndTheButtonAroundTheNativeParts)
{
    // Keeps every combo placed below unfocused, so each one paints in state 0.
    Other->SetFocus();
    struct TCase {
        TComboBoxStyle Style;
        bool Whole; // the whole picture is the cache's (no native part shows)
    } cases[] = {{csDropDownList, true}, {csDropDown, true}, {csSimple, false}};
    // Stacks the combos with a 10-pixel gap so they do not overlap.
    int y = 10;
    for (const TCase& k : cases) {
        SCOPED_TRACE(int(k.Style));
        // The simple style gets 120 pixels of height so that its permanent list fits below the
        // edit row.
        TsComboBox* c = Place(k.Style, y, 6, k.Style == csSimple ? 120 : 22);
        y += c->Height() + 10;
        ASSERT_TRUE(Manager->IsValidSkinIndex(c->SkinData()->SkinIndex));
        const int w = c->Width(), sw = ::GetSystemMetrics(SM_CXVSCROLL);
        // For csSimple only the edit row (item height + 8) is compared, since the list under it is
        // the system's; the other styles are compared over their full height.
        const int h = k.Style == csSimple ? c->ItemHeight() + 8 : c->Height();
        // The simple style's button rectangle has zero width at w-3. The other styles use a
        // scroll-bar-wide button inset 3 on the right and 2 at top and bottom: with w=150, a
        // scroll bar width of 17 and height 22, that is (130,2,147,20).
        EXPECT_EQ(c->ButtonRect(), k.Style == csSimple ? TRect(w - 3, 2, w - 3, c->Height() - 2)
                                                        : TRect(w - sw - 3, 2, w - 3, c->Height() - 2));
        TOwned<TBitmap> got = Print(c);
        TOwned<TBitmap> want = Expected(c, 0, h);
        for (const TRect& r : Frame(w, h))
            EXPECT_EQ(Diff(got.get(), want.get(), r), 0) << "the frame";
        // For styles without a visible native part, the whole picture must match the reference and
        // no marker pixel may survive.
        if (k.Whole) {
            EXPECT_EQ(Diff(got.get(), want.get(), TRect(0, 0, w, h)), 0) << "nothing selected: all the cache";
            EXPECT_EQ(CountColor(got.get(), TRect(0, 0, w, h), 0x00FF00), 0);
        } else {
            // The simple style's edit and list are the system's.
            EXPECT_EQ(CountColor(got.get(), TRect(3, 3, w - 3, h - 3), 0x00FF00), (w - 6) * (h - 6));
        }
    }
}

// A drop-down's field is painted from the cache while it is unfocused; once focused, the native
// edit shows through.
TEST_F(SkinnedCombos, FocusedADropDownShowsItsNativeEditInTheSkinsColours)
{
    TsComboBox* c = Place(csDropDown);
    c->SetItemIndex(2);
    const int w = c->Width(), h = c->Height();
    const TRect b = c->ButtonRect();
    // Unfocused, the cache draws the item's text, so the field between the frame and the button
    // holds more than two colours.
    Other->SetFocus();
    TOwned<TBitmap> unfocused = Print(c);
    EXPECT_EQ(CountColor(unfocused.get(), TRect(0, 0, w, h), 0x00FF00), 0) << "the text from the cache";
    EXPECT_GT(Colours(unfocused.get(), TRect(4, 4, b.left - 1, h - 4)).size(), 2u) << "with the item's text";

    // Focused, the frame and button match state 1, while every pixel of the field stays marker
    // green because the native edit paints there instead.
    c->SetFocus();
    ASSERT_TRUE(c->Focused());
    TOwned<TBitmap> focused = Print(c);
    TOwned<TBitmap> want = Expected(c, 1, h);
    for (const TRect& r : Frame(w, h))
        EXPECT_EQ(Diff(focused.get(), want.get(), r), 0) << "the hot frame";
    EXPECT_EQ(Diff(focused.get(), want.get(), b), 0) << "the button";
    EXPECT_EQ(CountColor(focused.get(), TRect(3, 3, b.left, h - 3), 0x00FF00), (b.left - 3) * (h - 6))
        << "the native edit's place is left to it";

    // Printed with its children, the native edit paints in the skin's colours.
    TOwned<TBitmap> edit = Print(c, PRF_CLIENT | PRF_NONCLIENT | PRF_CHILDREN);
    // Marker pixels are excluded here, so the commonest colour left in the field is the edit's
    // background, which must be the section colour.
    EXPECT_EQ(Commonest(edit.get(), TRect(3, 3, b.left, h - 3), 0x00FF00), ColorToRGB(Section(c).Color));
    SaveArtifact(focused.get(), "combo_dropdown_focused.png");
}

// WM_CTLCOLOREDIT is sent by hand; the combo's answer sets the DC's background and text colours,
// which are then read back.
TEST_F(SkinnedCombos, TheEditPartAndTheListTakeTheSectionsColoursUntilTheSkinGoes)
{
    TsComboBox* c = Place(csDropDown);
    EXPECT_EQ(c->Color(), Section(c).Color);
    EXPECT_EQ(c->Font()->Color(), ColorToRGB(Section(c).FontColor[1]));
    TBitmap dc(4, 4, pf24bit);
    HDC hdc = dc.Canvas()->Handle();
    ::SendMessageW(c->Handle(), WM_CTLCOLOREDIT, WPARAM(hdc), LPARAM(c->EditHandle()));
    EXPECT_EQ(::GetBkColor(hdc), COLORREF(ColorToRGB(Section(c).Color)));
    EXPECT_EQ(::GetTextColor(hdc), COLORREF(ColorToRGB(Section(c).FontColor[1])));

    // The skin's removal gives the window colours back, in a new window.
    HWND before = c->Handle();
    Manager->SetActive(false);
    EXPECT_EQ(c->Color(), clWindow);
    EXPECT_EQ(c->Font()->Color(), clWindowText);
    // The skin's removal recreates the window, so the handle changes.
    EXPECT_NE(c->Handle(), before);
    ::SendMessageW(c->Handle(), WM_CTLCOLOREDIT, WPARAM(hdc), LPARAM(c->EditHandle()));
    EXPECT_EQ(::GetBkColor(hdc), COLORREF(ColorToRGB(clWindow)));
    // Reactivation brings the section colour back on the same control.
    Manager->SetActive(true);
    EXPECT_EQ(c->Color(), Section(c).Color);
}

// few holds 5 items and c holds 40, so only c's dropped list needs to scroll.
TEST_F(SkinnedCombos, ADroppedListThatScrollsIsFramedAndGetsSkinnedBars)
{
    TsComboBox* few = Place(csDropDownList, 10, 5);
    TsComboBox* c = Place(csDropDownList, 50, 40);
    TBitmap dc(4, 4, pf24bit);
    // Dropped, the list asks for its colours when it paints first.
    for (TsComboBox* x : {few, c}) {
        x->SetDroppedDown(true);
        ::SendMessageW(x->Handle(), WM_CTLCOLORLISTBOX, WPARAM(dc.Canvas()->Handle()), LPARAM(ListOf(x->Handle())));
    }
    // The existing message explains why few keeps the system list; c's list, by contrast, must
    // have a wrapper in the EDIT section.
    few->SetDroppedDown(false);
    EXPECT_EQ(few->ListWrapper(), nullptr) << "fewer items than DropDownCount keep the system's list";
    ASSERT_NE(c->ListWrapper(), nullptr);
    HWND list = ListOf(c->Handle());
    ASSERT_TRUE(::IsWindowVisible(list));
    EXPECT_EQ(Kv_GetScrollWndFromHwnd(list), c->ListWrapper());
    EXPECT_EQ(c->ListWrapper()->CommonData()->SkinSection(), L"EDIT");
    TRect lr;
    ::GetWindowRect(list, &lr);
    const int item = int(::SendMessageW(c->Handle(), CB_GETITEMHEIGHT, 0, 0));
    // The dropped list must be at least DropDownCount item heights tall.
    EXPECT_GE(lr.Height(), c->DropDownCount() * item) << "a list of DropDownCount items";
    ::SendMessageW(list, WM_NCPAINT, 1, 0);
    TOwned<TBitmap> shown = PrintWnd(list);
    TRect bar;
    // The bar rectangle comes back in screen coordinates and is then shifted by the list's window
    // origin into picture coordinates.
    KV_GetVScrollRect(c->ListWrapper(), list, bar);
    ASSERT_FALSE(bar.IsEmpty()) << "the skinned vertical bar";
    ::OffsetRect(&bar, -lr.left, -lr.top);
    const TsGeneralData& track = Manager->gd[std::size_t(Manager->ConstData.IndexScrollBar2V)];
    EXPECT_GT(CountColor(shown.get(), bar, ColorToRGB(track.Color)), 0) << "the skin's track";
    const int edit = Manager->GetSkinIndex(L"EDIT");
    const TColor field = ColorToRGB(Manager->gd[std::size_t(edit)].Color);
    // Column 0 is the one-pixel black frame line, and column 1 is already the EDIT section's fill
    // colour.
    EXPECT_EQ(Px(shown.get(), 0, lr.Height() / 2), TColor(0)) << "the frame line";
    EXPECT_EQ(Px(shown.get(), 1, lr.Height() / 2), field) << "the field's colour inside it";
    SaveArtifact(shown.get(), "combo_list.png");
    c->SetDroppedDown(false);
}

// Repeated for a list short enough to need no scroll bar (6 items) and one long enough to need one
// (12).
TEST_F(SkinnedCombos, ADroppedListPaintsItsItemsWhileAnotherControlHasTheFocus)
{
    // Dropped from code: the combo box does not take the focus.  Its
    // picture covers its own window only, so the list must paint itself.
    for (int items : {6, 12}) {
        SCOPED_TRACE(items);
        TsComboBox* c = Place(csDropDownList, 50, items);
        Other->SetFocus();
        c->SetDroppedDown(true);
        HWND list = ListOf(c->Handle());
        ASSERT_TRUE(::IsWindowVisible(list));
        TRect cr;
        ::GetClientRect(list, &cr);
        {
            // Something else where the items go; the list paints over it.
            HDC dc = ::GetDC(list);
            FillDC(dc, cr, 0x00FF00);
            ::ReleaseDC(list, dc);
        }
        ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        HDC dc = ::GetDC(list);
        int marker = 0;
        // Samples every second pixel in both directions, i.e. a quarter of the client area; any
        // green left means the list skipped painting.
        for (int y = 0; y < cr.bottom; y += 2)
            for (int x = 0; x < cr.right; x += 2)
                marker += (::GetPixel(dc, x, y) & 0xFFFFFF) == 0x00FF00;
        ::ReleaseDC(list, dc);
        EXPECT_EQ(marker, 0) << "the list painted its items";
        c->SetDroppedDown(false);
        delete c;
    }
}

// Read-only must block every key that would change the selection or open the list, while letting
// navigation and function keys through.
TEST_F(SkinnedCombos, ReadOnlyRefusesTheKeysThatWouldSelectAndTheDropDown)
{
    TRecorder rec;
    TsComboBox* c = Place(csDropDownList);
    // Entries beginning with digits and letters let a typed character select by its first letter
    // if read-only failed to block it.
    c->Items()->Clear();
    for (const wchar_t* s : {L"0", L"1 one", L"5 five", L"9 nine", L"a", L"b"})
        c->Items()->Add(s);
    c->SetItemIndex(0);
    c->OnKeyDown = Bind(&rec, &TRecorder::KeyDown);
    c->OnKeyPress = Bind(&rec, &TRecorder::KeyPress);
    c->OnDropDown = Bind(&rec, &TRecorder::DropDown);
    c->OnCloseUp = Bind(&rec, &TRecorder::CloseUp);
    c->SetReadOnly(true);
    struct TKey {
        int Key;
        // Refused means OnKeyDown never fires for that key.
        bool Refused;
    } keys[] = {
        {VK_SPACE, true}, {VK_PRIOR, true}, {VK_NEXT, true}, {VK_END, true}, {VK_HOME, true},
        {VK_LEFT, true},  {VK_UP, true},    {VK_RIGHT, true}, {VK_DOWN, true}, {'0', true},
        {'1', true},      {'5', true},      {'8', true},      {'9', true},      {VK_NUMPAD0, true},
        {VK_NUMPAD9, true}, {'A', true},    {'Z', true},      {VK_F4, true},    {VK_TAB, false},
        {VK_F1, false},   {VK_SHIFT, false}, {VK_ESCAPE, false}, {VK_F5, false},
    };
    for (const TKey& k : keys) {
        SCOPED_TRACE(k.Key);
        rec.Keys.clear();
        // An lParam of 1 is a repeat count of one. The WM_CHAR that follows uses the same code,
        // and ItemIndex must stay at 0 after both.
        c->Perform(WM_KEYDOWN, WPARAM(k.Key), 1);
        EXPECT_EQ(rec.Keys.empty(), k.Refused);
        c->Perform(WM_CHAR, WPARAM(k.Key), 1);
        EXPECT_EQ(c->ItemIndex(), 0) << "the selection stays";
    }
    EXPECT_TRUE(rec.Log.empty()) << "no character gets through";
    // The drop-down notification is swallowed but the close-up still reaches OnCloseUp, so the log
    // holds exactly one close-up.
    c->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_DROPDOWN), LPARAM(c->Handle()));
    c->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_CLOSEUP), LPARAM(c->Handle()));
    EXPECT_EQ(rec.Log, (std::vector<UnicodeString>{L"closeup"}));

    // The edit part of a read-only drop-down takes no keys either.
    TsComboBox* d = Place(csDropDown, 50);
    d->SetText(L"fixed");
    d->SetReadOnly(true);
    for (UINT msg : {UINT(WM_CHAR), UINT(WM_KEYDOWN)})
        ::SendMessageW(d->EditHandle(), msg, L'x', 1);
    ::SendMessageW(d->EditHandle(), WM_CLEAR, 0, 0);
    EXPECT_EQ(d->Text(), L"fixed");
    // Still a double click and the focus.
    d->OnDblClick = Bind(&rec, &TRecorder::DblClick);
    Other->SetFocus();
    // A double click on a read-only drop-down still takes the focus and reaches OnDblClick.
    d->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_TRUE(d->Focused());
    EXPECT_EQ(rec.Log.back(), L"dblclick");
}

// With ItemIndex -1 and empty text, each item drawn by the control itself must still show its
// text.
TEST_F(SkinnedCombos, OwnerDrawnItemsShowTheirTextWhenNothingIsSelected)
{
    TRecorder rec;
    TsComboBox* c = Place(csOwnerDrawFixed);
    ASSERT_EQ(c->ItemIndex(), -1);
    ASSERT_TRUE(c->Text().empty());
    TBitmap item(120, 16, pf24bit);
    // Fills a 120 x 16 bitmap with green, sends CN_DRAWITEM for item Index with State, and returns
    // the set of colours that result.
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
    for (int i : {0, 3}) {
        auto colours = draw(i, 0);
        // No green may remain, there must be at least two colours (background and text), and the
        // background is the control's colour.
        EXPECT_EQ(colours.count(0x00FF00), 0u);
        EXPECT_GE(colours.size(), 2u) << "item " << i << " is written";
        EXPECT_EQ(Commonest(&item, TRect(0, 0, 120, 16), clNone), ColorToRGB(c->Color()));
    }
    // ODS_SELECTED switches the background to the highlight colour.
    auto selected = draw(1, ODS_SELECTED);
    EXPECT_EQ(Commonest(&item, TRect(0, 0, 120, 16), clNone), ColorToRGB(clHighlight));

    // The application's drawing fills the field of the picture.
    c->OnDrawItem = Bind(&rec, &TRecorder::Fill);
    // Through Fill, the application's handler paints the field red in the printed picture.
    c->SetItemIndex(1);
    Other->SetFocus();
    TOwned<TBitmap> got = Print(c);
    const TRect b = c->ButtonRect();
    EXPECT_GT(CountColor(got.get(), TRect(3, 3, b.left, c->Height() - 3), clRed), 0);
    SaveArtifact(got.get(), "combo_ownerdraw.png");
}

// Focused and dropped down, an owner-drawn combo box frames its field with
// the dotted focus frame, drawn by the application or not, and keeps it
// through every paint.
TEST_F(SkinnedCombos, ADroppedFocusedOwnerDrawnFieldShowsItsFocusFrame)
{
    TRecorder rec;
    for (bool handler : {true, false}) {
        SCOPED_TRACE(handler ? "the application draws" : "the control draws");
        TsComboBox* c = Place(csOwnerDrawFixed, 50);
        if (handler)
            c->OnDrawItem = Bind(&rec, &TRecorder::Fill);
        c->SetItemIndex(1);
        c->SetFocus();
        c->SetDroppedDown(true);
        ASSERT_TRUE(c->DroppedDown());
        ASSERT_TRUE(c->Focused());
        // The field lies inside the 3-pixel frame and ends where the button begins.
        const TRect field(3, 3, c->ButtonRect().left, c->Height() - 3);
        // Printed twice, to check that the focus frame survives a repaint.
        for (int print = 0; print < 2; ++print) {
            SCOPED_TRACE(print);
            TOwned<TBitmap> got = Print(c);
            int dots = 0, wanted = 0;
            // Samples every third pixel along the field's top row, and each must be black. With a
            // field from x=3 up to a button at 130, that is 43 samples: x=3, 6, ..., 129.
            for (int x = field.left; x < field.right; x += 3, ++wanted)
                dots += Px(got.get(), x, field.top) == clBlack;
            EXPECT_EQ(dots, wanted) << "the frame's dots along the field's top";
        }
        c->SetDroppedDown(false);
        Other->SetFocus();
        delete c;
    }
}

TEST_F(SkinnedCombos, TheMouseOverTheEditPartKeepsTheHotLook)
{
    TFakeInput input;
    TsComboBox* c = Place(csDropDown);
    Other->SetFocus();
    TRect r;
    ::GetWindowRect(c->Handle(), &r);
    TOwned<TBitmap> normal = Print(c);
    // The fake cursor sits inside the combo, so CM_MOUSEENTER marks the mouse as above it.
    input.Cursor = TPoint(r.left + 20, r.top + 5);
    c->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(c->SkinData()->MouseAbove());
    TOwned<TBitmap> hot = Print(c);
    EXPECT_GT(Diff(hot.get(), normal.get(), TRect(0, 0, c->Width(), 3)), 0) << "the hot frame";
    // The edit part took the mouse: the control still has it.
    c->Perform(CM_MOUSELEAVE, 0, 0);
    // The cursor is still over the control, so a leave message alone does not drop the hot look.
    EXPECT_TRUE(c->SkinData()->MouseAbove());
    // With the cursor moved outside the window, the leave message clears the hot look and the
    // print matches the normal picture again.
    input.Cursor = TPoint(r.right + 20, r.top + 5);
    c->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(c->SkinData()->MouseAbove());
    EXPECT_EQ(Diff(Print(c).get(), normal.get(), TRect(0, 0, c->Width(), c->Height())), 0);
}

// The combo's own IndexOf matches case exactly and does not match prefixes; Items()->IndexOf
// ignores case and returns the first entry.
TEST_F(SkinnedCombos, IndexOfCountsTheCase)
{
    TsComboBox* c = Place(csDropDownList, 10, 0);
    for (const wchar_t* s : {L"Alpha", L"alpha", L"ALPHA"})
        c->Items()->Add(s);
    EXPECT_EQ(c->IndexOf(L"alpha"), 1);
    EXPECT_EQ(c->IndexOf(L"ALPHA"), 2);
    EXPECT_EQ(c->IndexOf(L"Alph"), -1);
    EXPECT_EQ(c->Items()->IndexOf(L"ALPHA"), 0) << "the items' own search ignores case";
}

TEST_F(SkinnedCombos, TeardownInAnyOrderLeavesNothing)
{
    auto cycle = [&] {
        for (int order = 0; order < 4; ++order)
            TearDownOnce(order);
    };
    // Warm-up: the first round loads what every later one shares (the skin's
    // painting caches, which the skin's removal in order 2 also empties).
    cycle();
    // Resources are counted only after the warm-up round, so caches that are loaded once do not
    // count as growth.
    const TResourceCount before = CountResources();
    cycle();
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

// Builds a combo with an active bound label and a list wrapper on its own form, then tears it down
// in one of four orders.
void SkinnedCombos::TearDownOnce(int order)
{
    {
        SCOPED_TRACE(order);
        // Each round gets its own form, so that order 1 can free the form with the combo still
        // inside it.
        TOwned<TForm> form(TForm::CreateNew(Application));
        form->SetBounds(0, 0, 300, 200);
        form->Show();
        auto* c = New<TsComboBox>(form.get());
        c->SetParent(form.get());
        // Order 3 starts as csSimple so that its later style change recreates the window before
        // deletion.
        c->SetStyle(order == 3 ? csSimple : csDropDown);
        for (int i = 0; i < 30; ++i)
            c->Items()->Add(L"item " + IntToStr(i));
        c->BoundLabel()->SetText(L"라벨");
        c->BoundLabel()->SetActive(true);
        c->HandleNeeded();
        TBitmap dc(4, 4, pf24bit);
        ::SendMessageW(c->Handle(), WM_CTLCOLORLISTBOX, WPARAM(dc.Canvas()->Handle()), LPARAM(ListOf(c->Handle())));
        EXPECT_NE(c->ListWrapper(), nullptr);
        c->SetFocus();
        // Printing with children runs the painting paths, so their caches exist before teardown.
        Print(c, PRF_CLIENT | PRF_CHILDREN);
        // Order 0 frees the combo alone; order 1 frees the form, which frees the combo it owns;
        // order 2 removes the skin (which must drop the list wrapper) before the free; and the
        // last order changes the style before deleting.
        if (order == 0) {
            Free(c);
        } else if (order == 1) {
            form.reset();
        } else if (order == 2) {
            Manager->SetActive(false);
            EXPECT_EQ(c->ListWrapper(), nullptr);
            Free(c);
            Manager->SetActive(true);
        } else {
            c->SetStyle(csDropDownList);
            delete c;
        }
    }
}

// One row per look for a reader: the skinned combo box in every style and
// state, then the family's string combo.  Each row shows its section's
// colours (mixed when disabled) and its text (an owner-drawn one its fill).
TEST_F(SkinnedCombos, ContactSheet)
{
    std::vector<TOwned<TBitmap>> looks;
    struct TLook {
        UnicodeString Section;
        bool Enabled;
        bool Text;
    };
    std::vector<TLook> wanted;
    TFakeInput input;
    // Prints with the form's colour as the marker so unpainted spots blend into the sheet.
    // Alongside each picture it records the section, whether the control is enabled, and whether
    // text is expected (not for owner-drawn fixed).
    auto add = [&](TWinControl* C, LPARAM Flags = PRF_CLIENT | PRF_NONCLIENT | PRF_CHILDREN) {
        looks.push_back(Print(C, Flags, FormColour()));
        TsCommonData* d = nullptr;
        if (auto* combo = dynamic_cast<TsComboBox*>(C))
            d = combo->SkinData();
        else if (auto* common = dynamic_cast<TsCommonComboBox*>(C))
            d = common->SkinData();
        ASSERT_NE(d, nullptr);
        auto* box = dynamic_cast<TCustomComboBox*>(C);
        wanted.push_back({d->SkinSection(), C->Enabled(), !box || box->Style() != csOwnerDrawFixed});
    };
    // The drop-down list is captured normal, hot, focused and disabled, in that order.
    TsComboBox* list = Place(csDropDownList, 10);
    list->SetItemIndex(1);
    Other->SetFocus();
    add(list);
    TRect r;
    ::GetWindowRect(list->Handle(), &r);
    input.Cursor = TPoint(r.left + 5, r.top + 5);
    list->Perform(CM_MOUSEENTER, 0, 0);
    add(list);
    input.Cursor = TPoint(-100, -100);
    list->Perform(CM_MOUSELEAVE, 0, 0);
    list->SetFocus();
    add(list);
    Other->SetFocus();
    list->SetEnabled(false);
    add(list);
    TsComboBox* drop = Place(csDropDown, 40);
    drop->SetText(L"편집 abc");
    add(drop);
    drop->SetFocus();
    add(drop);
    TsComboBox* simple = Place(csSimple, 70, 6, 100);
    simple->SetItemIndex(2);
    add(simple);
    TRecorder rec;
    TsComboBox* owner = Place(csOwnerDrawFixed, 180);
    owner->OnDrawItem = Bind(&rec, &TRecorder::Fill);
    owner->SetItemIndex(0);
    Other->SetFocus();
    add(owner);
    auto* common = New<TsCommonComboBox>(Form.get());
    common->SetParent(Form.get());
    common->SetStyle(csDropDownList);
    common->SetBounds(170, 10, 150, 22);
    for (const wchar_t* s : {L"하나", L"둘", L"셋"})
        common->Items()->Add(s);
    common->SetItemIndex(1);
    common->HandleNeeded();
    add(common);
    common->SetEnabled(false);
    add(common);

    // A 4-pixel top margin, plus each picture followed by a 4-pixel gap.
    int height = 4;
    for (auto& b : looks)
        height += b->Height() + 4;
    TOwned<TBitmap> sheet(New<TBitmap>(160, height, pf24bit));
    FillDC(sheet->Canvas()->Handle(), TRect(0, 0, 160, height), clWhite);
    int y = 4;
    for (auto& b : looks) {
        ::BitBlt(sheet->Canvas()->Handle(), 5, y, b->Width(), b->Height(), b->Canvas()->Handle(), 0, 0, SRCCOPY);
        y += b->Height() + 4;
    }
    ::GdiFlush();
    SaveArtifact(sheet.get(), "combo-sheet.png");
    // 4 list looks, 2 drop-down, 1 simple, 1 owner-drawn and 2 common looks make ten.
    ASSERT_EQ(looks.size(), 10u);

    y = 4;
    for (size_t i = 0; i < looks.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "look " << i << " " << wanted[i].Section.c_str());
        const TRect row = Bounds(5, y, looks[i]->Width(), looks[i]->Height());
        // The field is inset 2 pixels, stops 22 pixels short of the right edge for the button, and
        // is capped at 20 pixels of row height so that the simple style's list is left out.
        const TRect field(row.left + 2, row.top + 2, row.right - 22, std::min<int>(row.bottom, row.top + 20) - 2);
        // Enabled rows must show their section's colours, and disabled rows only colours of their
        // own.
        EXPECT_TRUE(wanted[i].Enabled ? sheettest::ShowsSection(sheet.get(), row, Manager, wanted[i].Section, 20)
                                      : sheettest::ShowsOwnColours(sheet.get(), row, 20));
        if (wanted[i].Text)
            EXPECT_TRUE(sheettest::ShowsText(sheet.get(), field, clNone, 15));
        else
            EXPECT_GT(sheettest::PixelsOf(sheet.get(), field, {TColor(clRed)}), field.Width() * field.Height() / 2);
        y += looks[i]->Height() + 4;
    }
}
