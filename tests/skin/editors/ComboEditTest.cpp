// The edit with a button on the built-in skin: the button inside the right
// edge with its glyph, the text kept off it, the button pressed through the
// edit's own mouse routing, the pop-up opened where the placement function
// says (where it stands for an edit on no form) and closed by every way the
// edit knows, no OnChange while it
// is open, the keys, read-only, teardown in several orders, and a contact
// sheet of every edit of the library.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "classlib/controls/Clipbrd.h"
#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/ImgList.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/streaming/FormReader.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/controls/sLabel.h"
#include "skin/editors/sComboEdit.h"
#include "skin/editors/sCustomComboEdit_Popup.h"
#include "skin/editors/sEdit.h"
#include "skin/editors/sMaskEdit.h"
#include "skin/paint/kvAlphaImageList.h"
#include "support/ControlsFixture.h"
#include "support/FakeInput.h"
#include "tests/support/ResourceCount.h"

using namespace ctltest;

namespace {

// A pop-up as the calculator and the calendar are: a borderless form owned
// by its edit, that tells the edit when it hides.
class TTestPopup : public TForm {
    KV_CLASS(TTestPopup)
public:
    TTestPopup(TComponent* AOwner, int Dummy) : TForm(AOwner, Dummy)
    {
        SetBorderStyle(bsNone);
        SetBounds(0, 0, 150, 120);
        OnHide = Bind(this, &TTestPopup::Hidden);
    }
    TsCustomComboEdit* Edit = nullptr;
    int Hides = 0;
    // The windows it was placed after in the z-order.
    std::vector<HWND> PlacedAfter;
    // Every move it was given, as the system asked it.
    std::vector<WINDOWPOS> Moves;
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == WM_WINDOWPOSCHANGING) {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
            if (!(pos->flags & SWP_NOZORDER))
                PlacedAfter.push_back(pos->hwndInsertAfter);
            Moves.push_back(*pos);
        }
        TForm::WndProc(Message);
    }
    void Hidden(TObject*) { ++Hides; }
};

// An editor with a pop-up: it makes its pop-up on the first opening and
// hands it to the edit before the edit shows it.
class TPopupEdit : public TsCustomComboEdit {
    KV_CLASS(TPopupEdit)
public:
    explicit TPopupEdit(TComponent* AOwner) : TsCustomComboEdit(AOwner) { FDefBmpID = 2; }
    TTestPopup* Popup = nullptr;
    void PopupWindowShow() override
    {
        if (!Popup) {
            Popup = TForm::CreateNew<TTestPopup>(this);
            Popup->Edit = this;
        }
        SetPopupWindow(Popup);
        TsCustomComboEdit::PopupWindowShow();
    }
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TsCustomComboEdit::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == Popup)
            Popup = nullptr;
    }
};

// A button that shows no glyph (as the currency edit's).
class TNoGlyphEdit : public TPopupEdit {
    KV_CLASS(TNoGlyphEdit)
public:
    using TPopupEdit::TPopupEdit;
    bool ButtonHasGlyph() override { return false; }
};

TOwned<TBitmap> Print(TWinControl* C)
{
    C->HandleNeeded();
    TOwned<TBitmap> b(New<TBitmap>(C->Width(), C->Height(), pf24bit));
    C->Perform(WM_PRINT, reinterpret_cast<WPARAM>(b->Canvas()->Handle()), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    ::GdiFlush();
    return b;
}

bool SamePixels(TBitmap* A, TBitmap* B, const TRect& R)
{
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x)
            if (Px(A, x, y) != Px(B, x, y))
                return false;
    return true;
}

// The button's place in the edit's window picture.
TRect ButtonArea(TsCustomComboEdit* E)
{
    TsEditButton* b = E->Button();
    return Bounds(b->Left() + EditButtonOffset, b->Top() + EditButtonOffset, b->Width(), b->Height());
}

class ComboEdits : public ControlsTest {
protected:
    TsEdit* Other = nullptr;
    int Clicks = 0, Changes = 0;

    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->SetBounds(0, 0, 420, 300);
        Form->Show();
        Other = New<TsEdit>(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(300, 260, 100, 22);
    }
    template <class T = TPopupEdit> T* Place(int X, int Y, const wchar_t* Text = L"")
    {
        auto* e = New<T>(Form.get());
        e->SetParent(Form.get());
        e->SetBounds(X, Y, 150, 21);
        e->SetText(Text);
        e->HandleNeeded();
        e->OnButtonClick = Bind(this, &ComboEdits::Clicked);
        e->OnChange = Bind(this, &ComboEdits::Changed);
        return e;
    }
    void Clicked(TObject*) { ++Clicks; }
    void Changed(TObject*) { ++Changes; }

    // The mouse on the button, through the edit's window (client
    // coordinates), with the injected cursor there too.
    TPoint OverButton(TsCustomComboEdit* E)
    {
        TsEditButton* b = E->Button();
        return TPoint{b->Left() + b->Width() / 2, b->Top() + b->Height() / 2};
    }
    void Mouse(TsCustomComboEdit* E, UINT Msg, const TPoint& P, TFakeInput& Input)
    {
        Input.Cursor = E->ClientToScreen(P);
        ::SendMessageW(E->Handle(), Msg, Msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(P.x, P.y));
    }
    void ClickButton(TsCustomComboEdit* E, TFakeInput& Input)
    {
        const TPoint p = OverButton(E);
        Mouse(E, WM_MOUSEMOVE, p, Input);
        Mouse(E, WM_LBUTTONDOWN, p, Input);
        Mouse(E, WM_LBUTTONUP, p, Input);
    }
    static TRect ScreenRect(TControl* C)
    {
        const TPoint p = C->Parent()->ClientToScreen(TPoint{C->Left(), C->Top()});
        return Bounds(p.x, p.y, C->Width(), C->Height());
    }
};

} // namespace

TEST_F(ComboEdits, TheButtonStandsInsideTheRightEdgeAndTheTextStopsBeforeIt)
{
    TsComboEdit* e = Place<TsComboEdit>(10, 10, L"텍스트가 아주 긴 편집 상자 abcdefghij");
    TsEditButton* b = e->Button();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Parent(), e);
    EXPECT_EQ(b->SkinData()->SkinSection(), L"SPEEDBUTTON_SMALL");
    EXPECT_EQ(e->SkinData()->SkinSection(), L"EDIT");
    EXPECT_EQ(e->SkinData()->COC, COC_TsCustomComboEdit);
    EXPECT_EQ(b->Width(), 18) << "the built-in glyph, 16 wide, and 2";
    EXPECT_EQ(b->Left() + b->Width(), e->ClientWidth());
    EXPECT_EQ(b->Top(), 0);
    EXPECT_EQ(b->Height(), e->ClientHeight());
    EXPECT_TRUE(::GetWindowLongW(e->Handle(), GWL_STYLE) & ES_MULTILINE);

    RECT r{};
    ::SendMessageW(e->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_LE(r.right, b->Left()) << "the text stops before the button";

    // The plain combo edit shows the built-in glyph; the base shows none.
    TPopupEdit* withGlyph = Place(10, 50);
    auto* none = Place<TsCustomComboEdit>(10, 90);
    auto* bare = Place<TsCustomComboEdit>(10, 130);
    bare->SetShowButton(false);
    Other->SetFocus();
    TOwned<TBitmap> glyph = Print(withGlyph);
    TOwned<TBitmap> noGlyph = Print(none);
    TOwned<TBitmap> hidden = Print(bare);
    EXPECT_FALSE(SamePixels(glyph.get(), noGlyph.get(), ButtonArea(withGlyph)));
    EXPECT_TRUE(SamePixels(noGlyph.get(), hidden.get(), ButtonArea(none))) << "no glyph: the edit's own picture";
    SaveArtifact(glyph.get(), "comboedit_normal.png");

    // Without the button the text takes the whole width.
    EXPECT_FALSE(bare->Button()->Visible());
    ::SendMessageW(bare->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_GT(r.right, bare->ClientWidth() - bare->Button()->Width());
    bare->SetShowButton(true);
    EXPECT_TRUE(bare->Button()->Visible());
    ::SendMessageW(bare->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_LE(r.right, bare->Button()->Left());
}

TEST_F(ComboEdits, TheButtonIsHotAndPressedAndTheEditFollowsItsHotLook)
{
    TFakeInput input;
    TPopupEdit* e = Place(10, 10, L"abc");
    Other->SetFocus();
    TOwned<TBitmap> normal = Print(e);
    ASSERT_FALSE(e->IsActive());

    Mouse(e, WM_MOUSEMOVE, OverButton(e), input);
    EXPECT_TRUE(e->Button()->SkinData()->MouseAbove());
    EXPECT_TRUE(e->IsActive()) << "the edit is hot with its button";
    TOwned<TBitmap> hot = Print(e);
    EXPECT_NE(Colours(normal.get(), TRect(2, 0, 140, 1)), Colours(hot.get(), TRect(2, 0, 140, 1))) << "the hot frame";

    Mouse(e, WM_LBUTTONDOWN, OverButton(e), input);
    EXPECT_EQ(e->Button()->CurrentState(), 2);
    TOwned<TBitmap> pressed = Print(e);
    EXPECT_FALSE(SamePixels(normal.get(), pressed.get(), ButtonArea(e))) << "the pressed glyph";
    SaveArtifact(pressed.get(), "comboedit_pressed.png");

    Mouse(e, WM_LBUTTONUP, OverButton(e), input);
    EXPECT_EQ(Clicks, 1);
    EXPECT_TRUE(e->DroppedDown());

    // Leaving the button leaves the hot look.
    Mouse(e, WM_MOUSEMOVE, TPoint{5, 5}, input);
    EXPECT_FALSE(e->Button()->SkinData()->MouseAbove());
}

TEST_F(ComboEdits, ThePopupOpensWhereThePlacementSaysAndClosesOnTheSecondClick)
{
    TFakeInput input;
    const TRect work = MonitorWorkAreaOf(Bounds(0, 0, 10, 10));
    struct Case {
        const char* What;
        int FormTop;
        TPopupWindowAlign Align;
        bool Above;
    };
    const Case cases[] = {
        {"below, right edges", work.top, pwaRight, false},
        {"below, left edges", work.top, pwaLeft, false},
        {"no room below: above", int(work.bottom) - 110, pwaRight, true},
    };
    for (const Case& c : cases) {
        Form->SetBounds(40, c.FormTop, 420, 300);
        TPopupEdit* e = Place(200, 40);
        e->SetPopupAlign(c.Align);
        ClickButton(e, input);
        ASSERT_TRUE(e->DroppedDown()) << c.What;
        TTestPopup* p = e->Popup;
        EXPECT_EQ(p->Width(), e->PopupWidth()) << c.What;
        const TRect edit = ScreenRect(e);
        const TPoint want = PopupWindowPlace(edit, TSize{p->Width(), p->Height()}, c.Align, MonitorWorkAreaOf(edit));
        EXPECT_EQ(p->Left(), want.x) << c.What;
        EXPECT_EQ(p->Top(), want.y) << c.What;
        if (c.Above)
            EXPECT_LE(p->Top() + p->Height(), edit.top) << c.What;
        else
            EXPECT_GE(p->Top(), edit.bottom) << c.What;

        // Placed after the main form (here the edit's form), then shown over it.
        TCustomForm* after = Application->MainForm() ? Application->MainForm() : Form.get();
        EXPECT_NE(std::find(p->PlacedAfter.begin(), p->PlacedAfter.end(), after->Handle()), p->PlacedAfter.end())
            << c.What;
        // One move gives it its place, its size and its place in the
        // z-order, and shows it.
        const bool oneMove = std::any_of(p->Moves.begin(), p->Moves.end(), [&](const WINDOWPOS& m) {
            return !(m.flags & (SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER)) && (m.flags & SWP_SHOWWINDOW) &&
                   m.hwndInsertAfter == after->Handle() && m.x == want.x && m.y == want.y && m.cx == p->Width() &&
                   m.cy == p->Height();
        });
        EXPECT_TRUE(oneMove) << c.What;
        p->Moves.clear();
        bool above = false;
        for (HWND w = ::GetWindow(p->Handle(), GW_HWNDNEXT); w; w = ::GetWindow(w, GW_HWNDNEXT))
            above = above || w == Form->Handle();
        EXPECT_TRUE(above) << c.What << ": the pop-up stands over the edit's form";

        ClickButton(e, input);
        EXPECT_FALSE(e->DroppedDown()) << c.What << ": the second click closes";
        EXPECT_EQ(p->Hides, 1) << c.What;
        FreeAndNil(e);
    }
    EXPECT_EQ(Clicks, 6);
}

// An edit on no form (its top container is a window of another program)
// opens its pop-up where the pop-up stands: there is no form to place it by.
TEST_F(ComboEdits, AnEditOnNoFormOpensItsPopupWhereItStands)
{
    TFakeInput input;
    HWND host = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 200, 200, 300, 100, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    {
        TOwned<TPanel> panel(New<TPanel>(nullptr));
        panel->SetBounds(0, 0, 300, 100);
        panel->SetParentWindow(host);
        auto* e = New<TPopupEdit>(panel.get());
        e->SetParent(panel.get());
        e->SetBounds(20, 20, 150, 21);
        e->HandleNeeded();
        ASSERT_EQ(GetParentForm(e), nullptr);
        ClickButton(e, input);
        ASSERT_TRUE(e->DroppedDown());
        TTestPopup* p = e->Popup;
        EXPECT_EQ(p->Left(), 0);
        EXPECT_EQ(p->Top(), 0);
        EXPECT_EQ(p->Width(), e->PopupWidth());
        ClickButton(e, input);
        EXPECT_FALSE(e->DroppedDown());
    }
    ::DestroyWindow(host);
}

// While the pop-up is open a change of the text raises no OnChange, and
// none follows when it closes (a pop-up that puts a value in raises it).
TEST_F(ComboEdits, NoOnChangeWhileThePopupIsOpen)
{
    TFakeInput input;
    TPopupEdit* e = Place(10, 10, L"start");
    e->SetText(L"typed");
    EXPECT_EQ(Changes, 1) << "closed, every change is told";

    // Closed by the button.
    ClickButton(e, input);
    e->SetText(L"one");
    e->SetText(L"two");
    EXPECT_EQ(Changes, 1);
    ClickButton(e, input);
    EXPECT_EQ(Changes, 1);

    // The pop-up closes by itself.
    ClickButton(e, input);
    e->SetText(L"chosen");
    e->Popup->Close();
    EXPECT_FALSE(e->DroppedDown());
    EXPECT_EQ(Changes, 1);

    // The pop-up is freed while open: forgotten; later changes are told.
    ClickButton(e, input);
    TTestPopup* p = e->Popup;
    FreeAndNil(p);
    EXPECT_EQ(e->PopupWindow(), nullptr);
    EXPECT_FALSE(e->DroppedDown());
    e->SetText(L"after");
    EXPECT_EQ(Changes, 2);
}

TEST_F(ComboEdits, FocusLeavingAClickOnTheEditOrACancelFromOutsideCloseThePopup)
{
    TFakeInput input;
    TPopupEdit* e = Place(10, 10, L"abc");
    ClickButton(e, input);
    ASSERT_TRUE(e->DroppedDown());
    Form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Other));
    EXPECT_FALSE(e->DroppedDown()) << "the focus went elsewhere";

    ClickButton(e, input);
    Form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(e));
    EXPECT_TRUE(e->DroppedDown()) << "the focus on the edit itself";
    Mouse(e, WM_LBUTTONDOWN, TPoint{5, 5}, input);
    Mouse(e, WM_LBUTTONUP, TPoint{5, 5}, input);
    EXPECT_FALSE(e->DroppedDown()) << "a click on the edit";

    ClickButton(e, input);
    auto* inside = New<TButton>(e->Popup);
    inside->SetParent(e->Popup);
    e->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(inside));
    e->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(e->Button()));
    EXPECT_TRUE(e->DroppedDown()) << "from inside the pop-up or from the button";
    e->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Other));
    EXPECT_FALSE(e->DroppedDown()) << "from outside";
}

TEST_F(ComboEdits, KeysReadOnlyAndAButtonWithoutGlyph)
{
    TPopupEdit* e = Place(10, 10, L"abc");
    const LPARAM alt = 0x20000001;
    ::SendMessageW(e->Handle(), WM_SYSKEYDOWN, VK_DOWN, alt);
    EXPECT_TRUE(e->DroppedDown()) << "Alt+Down clicks";
    EXPECT_EQ(Clicks, 1);
    ::SendMessageW(e->Handle(), WM_SYSKEYDOWN, VK_DOWN, alt);
    EXPECT_FALSE(e->DroppedDown());
    ::SendMessageW(e->Handle(), WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_FALSE(e->DroppedDown()) << "Down alone moves nothing";
    e->SetClickKey(ShortCut(VK_F4, TShiftState{}));
    ::SendMessageW(e->Handle(), WM_KEYDOWN, VK_F4, 1);
    EXPECT_TRUE(e->DroppedDown()) << "another click key";
    e->PopupWindowClose();

    // Read-only: no click, no click key, no pop-up from code either.
    // Set by name, as a form resource sets it: the edit's own state.
    TFakeInput input;
    SetOrdProp(e, L"ReadOnly", 1);
    EXPECT_TRUE(e->GetReadOnly());
    EXPECT_TRUE(e->ReadOnly());
    ClickButton(e, input);
    ::SendMessageW(e->Handle(), WM_KEYDOWN, VK_F4, 1);
    e->PopupWindowShow();
    EXPECT_FALSE(e->DroppedDown());
    EXPECT_EQ(Clicks, 3) << "the three before";
    Clipboard()->SetAsText(L"pasted");
    e->PasteFromClipboard();
    EXPECT_EQ(e->Text(), L"abc");
    e->SetReadOnly(false);

    // No glyph (the currency edit): the click key does nothing.
    TNoGlyphEdit* ng = Place<TNoGlyphEdit>(10, 50);
    ::SendMessageW(ng->Handle(), WM_SYSKEYDOWN, VK_DOWN, alt);
    EXPECT_FALSE(ng->DroppedDown());
    EXPECT_EQ(ng->Button()->Width(), 2);
}

TEST_F(ComboEdits, EnterReachesTheDefaultButtonAndIsNotTyped)
{
    auto* ok = New<TButton>(Form.get());
    ok->SetParent(Form.get());
    ok->SetBounds(300, 200, 80, 25);
    ok->SetDefault(true);
    int pressed = 0;
    struct TCounter {
        int& N;
        void Click(TObject*) { ++N; }
    } counter{pressed};
    ok->OnClick = Bind(&counter, &TCounter::Click);

    TsComboEdit* e = Place<TsComboEdit>(10, 10, L"abc");
    e->SetFocus();
    e->SetSelStart(3);
    ::SendMessageW(e->Handle(), WM_CHAR, L'\r', 1);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(e->Text(), L"abc");
    EXPECT_EQ(::SendMessageW(e->Handle(), EM_GETLINECOUNT, 0, 0), 1) << "no new line in the multi-line edit";
}

TEST_F(ComboEdits, TheEditsPublishedMembersFromAFormResource)
{
    TOwned<TForm> f(TForm::CreateNew(Application));
    ReadComponentFromText(L"object F: TForm\n"
                          L"  object E: TsComboEdit\n"
                          L"    OEMConvert = True\n"
                          L"    HelpContext = 31\n"
                          L"    DragKind = dkDock\n"
                          L"    DragCursor = crMultiDrag\n"
                          L"    ImeMode = imHanguel\n"
                          L"    ImeName = '한국어'\n"
                          L"    PasswordChar = '*'\n"
                          L"  end\n"
                          L"end",
                          f.get());
    auto* e = dynamic_cast<TsComboEdit*>(f->FindComponent(L"E"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->HelpContext(), 31);
    EXPECT_EQ(e->DragKind(), dkDock);
    EXPECT_EQ(e->DragCursor(), crMultiDrag);
    EXPECT_EQ(e->ImeMode(), imHanguel);
    EXPECT_EQ(e->ImeName(), L"한국어");
    ASSERT_TRUE(e->OEMConvert());
    EXPECT_TRUE(::GetWindowLongW(e->Handle(), GWL_STYLE) & ES_OEMCONVERT);
}

TEST_F(ComboEdits, TeardownInAnyOrderLeavesNothing)
{
    TFakeInput input;
    TOwned<TsAlphaImageList> keep;
    auto make = [&](int Order) {
        TPopupEdit* e = Place(10, 10, L"abc");
        e->BoundLabel()->SetText(L"라벨");
        e->BoundLabel()->SetActive(true);
        if (Order == 3) {
            keep.reset(New<TsAlphaImageList>(nullptr));
            keep->SetWidth(16);
            keep->SetHeight(16);
            TOwned<TBitmap> bmp(New<TBitmap>(16, 16, pf32bit));
            keep->Add(bmp.get(), nullptr);
            e->GlyphMode()->SetImages(keep.get());
            e->GlyphMode()->SetImageIndex(0);
        }
        ClickButton(e, input);
        Print(e);
        return e;
    };
    {
        TPopupEdit* first = make(0); // warm-up: what every later edit shares
        FreeAndNil(first);
    }
    const TResourceCount before = CountResources();
    for (int order = 0; order < 6; ++order) {
        TPopupEdit* e = make(order);
        switch (order) {
        case 0: FreeAndNil(e); break; // the pop-up open
        case 1: {
            TTestPopup* p = e->Popup;
            FreeAndNil(p);
            Print(e);
            FreeAndNil(e);
            break;
        }
        case 2: {
            TsEditButton* b = e->Button();
            FreeAndNil(b);
            EXPECT_EQ(e->Button(), nullptr);
            Print(e);
            e->Perform(WM_PAINT, 0, 0);
            FreeAndNil(e);
            break;
        }
        case 3:
            keep.reset();
            EXPECT_EQ(e->GlyphMode()->Images(), nullptr);
            Print(e);
            FreeAndNil(e);
            break;
        case 4: delete e; break; // without BeforeDestruction
        case 5:
            Manager->SetActive(false);
            Print(e);
            FreeAndNil(e);
            Manager->SetActive(true);
            break;
        }
    }
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

namespace {

// The rows of R in B that a text covers: those with a pixel at least half
// as far from the field's ground (its most common colour) as the text's
// darkest, so that a pale disabled text and a dark one measure alike.
// (-1, -1) when R shows no text.
std::pair<int, int> TextRows(TBitmap* B, const TRect& R)
{
    std::map<TColor, int> counts;
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x)
            ++counts[Px(B, x, y)];
    const TColor ground =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    auto sum = [](TColor c) { return int(c & 0xFF) + int((c >> 8) & 0xFF) + int((c >> 16) & 0xFF); };
    int darkest = 0;
    for (const auto& [c, n] : counts)
        darkest = std::max(darkest, sum(ground) - sum(c));
    int top = -1, bottom = -1;
    if (darkest < 60)
        return {top, bottom};
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x)
            if ((sum(ground) - sum(Px(B, x, y))) * 2 >= darkest) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    return {top, bottom};
}

} // namespace

// Every edit of the library in its states, with the bound label on each
// side, in one picture: build/artifacts/edits_contact_sheet.png.  A
// disabled masked edit's text stands where the enabled one shows its own,
// and the sheet holds every edit and label whole.
TEST_F(ComboEdits, ContactSheet)
{
    TFakeInput input;
    Form->SetClientSize(640, 340);
    Other->SetBounds(700, 400, 100, 22); // takes the focus, off the sheet
    const wchar_t* states[] = {L"normal", L"focused", L"disabled", L"read-only"};
    std::vector<TWinControl*> edits;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            const int x = 10 + col * 155, y = 30 + row * 50;
            TWinControl* e;
            if (row == 0) {
                auto* ed = New<TsEdit>(Form.get());
                ed->SetText(states[col]);
                ed->SetReadOnly(col == 3);
                e = ed;
            } else if (row == 1) {
                auto* m = New<TsMaskEdit>(Form.get());
                m->SetEditMask(L"00-00-0000;1;_");
                m->SetText(col == 0 ? L"12252024" : L"1225");
                m->SetReadOnly(col == 3);
                e = m;
            } else {
                auto* c = Place<TsComboEdit>(x, y, states[col]);
                c->SetReadOnly(col == 3);
                e = c;
            }
            e->SetParent(Form.get());
            e->SetBounds(x, y, 145, 22);
            e->HandleNeeded();
            edits.push_back(e);
        }
    }
    const TsCaptionLayout layouts[] = {sclLeft, sclTopLeft, sclTopCenter, sclTopRight};
    const wchar_t* names[] = {L"왼쪽", L"위 왼쪽", L"위 가운데", L"위 오른쪽"};
    for (int i = 0; i < 4; ++i) {
        auto* m = New<TsMaskEdit>(Form.get());
        m->SetParent(Form.get());
        m->SetBounds(i == 0 ? 70 : 10 + i * 155, 230, i == 0 ? 85 : 145, 22);
        m->SetText(L"bound");
        m->BoundLabel()->SetText(names[i]);
        m->BoundLabel()->SetLayout(layouts[i]);
        m->BoundLabel()->SetActive(true);
        edits.push_back(m);
    }
    auto* pressed = Place(10, 300, L"pressed");
    ::SendMessageW(pressed->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(OverButton(pressed).x, OverButton(pressed).y));
    edits.push_back(pressed);
    auto* hot = Place(165, 300, L"button hot");
    edits.push_back(hot);

    for (int i = 0; i < 12; ++i)
        if (i % 4 == 2)
            edits[size_t(i)]->SetEnabled(false);
    Other->SetFocus();
    TOwned<TBitmap> sheet = Painted();
    HDC dc = sheet->Canvas()->Handle();
    for (size_t i = 0; i < edits.size(); ++i) {
        TWinControl* e = edits[i];
        if (i < 12 && i % 4 == 1)
            e->SetFocus();
        if (e == pressed)
            Mouse(pressed, WM_LBUTTONDOWN, OverButton(pressed), input);
        if (e == hot)
            Mouse(hot, WM_MOUSEMOVE, OverButton(hot), input);
        TOwned<TBitmap> b = Print(e);
        ::BitBlt(dc, e->Left(), e->Top(), e->Width(), e->Height(), b->Canvas()->Handle(), 0, 0, SRCCOPY);
        if (e == pressed)
            Mouse(pressed, WM_LBUTTONUP, TPoint{-50, -50}, input);
        Other->SetFocus();
    }
    ::GdiFlush();
    SaveArtifact(sheet.get(), "edits_contact_sheet.png");
    EXPECT_GT(Colours(sheet.get(), TRect(0, 0, sheet->Width(), sheet->Height())).size(), 20u);

    const TRect all(0, 0, sheet->Width(), sheet->Height());
    for (TWinControl* e : edits) {
        TRect in;
        const TRect b = e->BoundsRect();
        EXPECT_TRUE(::IntersectRect(&in, &b, &all) && ::EqualRect(&in, &b)) << "an edit cut off at " << b.right;
    }
    // The masked edits (the plain edit centres its disabled text in its
    // field instead: EditTest).
    for (int row = 1; row < 3; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        // The field, left of a combo edit's button.
        auto field = [&](int col) {
            const TRect b = edits[size_t(row * 4 + col)]->BoundsRect();
            return TRect(b.left + 3, b.top + 3, b.right - 24, b.bottom - 3);
        };
        const auto normal = TextRows(sheet.get(), field(0)), disabled = TextRows(sheet.get(), field(2));
        ASSERT_GE(normal.first, 0);
        ASSERT_GE(disabled.first, 0);
        EXPECT_EQ(disabled.first - field(2).top, normal.first - field(0).top) << "the disabled text's top";
    }
}
