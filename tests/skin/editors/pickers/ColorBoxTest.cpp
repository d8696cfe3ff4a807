// The colour box on the built-in skin: the colour list for a table of
// styles, display names, selection by value with and without the custom
// entry, rebuilding keeps the custom colour and the selection, the custom
// colour through the colour dialog (a stand-in form), the nothing-to-list
// state, swatch borders, the items and the field by pixels skinned and not,
// a form resource, teardown and resources, and a contact sheet.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "classlib/controls/Dialogs.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/streaming/FormReader.h"
#include "support/ControlsFixture.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/editors/sComboBoxes_Color.h"
#include "skin/editors/sDialogs.h"
#include "tests/support/ResourceCount.h"

using namespace ctltest;

namespace {

using TStyle = TsColorBoxStyle;

// The colour form's stand-in: what the dialog set it up with, and the
// colour the user "chose".
struct TColourFormStandIn;
TColourFormStandIn* ShownForm = nullptr;

struct TColourFormStandIn : TsColorDialogFormSeam {
    TOwned<TForm> FForm{TForm::CreateNew(Application)};
    TButton* Define = New<TButton>(FForm.get());
    TButton* Help = New<TButton>(FForm.get());
    TColor Shown = clNone;    // the colour the form was opened on
    TColor Choice = clNone;   // what SelectedColor answers after OK
    TColorDialog* Owner = nullptr;

    TColourFormStandIn()
    {
        FForm->HandleNeeded(); // a form left behind shows in the resource count
        ShownForm = this;
    }
    ~TColourFormStandIn() override { ShownForm = nullptr; }
    TForm* Form() override { return FForm.get(); }
    void InitLngCaptions() override {}
    void SetOwnerDialog(TColorDialog* Dialog) override { Owner = Dialog; }
    void SetAddColors(TStrings*) override {}
    void SetMainColors(TStrings*) override {}
    void GetAddColors(TStrings*) override {}
    TControl* DefineButton() override { return Define; }
    TControl* HelpButton() override { return Help; }
    void PrepareForm() override {}
    TColor SelectedColor() override { return Choice; }
    void SetSelectedColor(TColor Value) override
    {
        if (Shown == clNone)
            Shown = Value;
        Choice = Value;
    }
};

std::unique_ptr<TsColorDialogFormSeam> MakeStandIn() { return std::make_unique<TColourFormStandIn>(); }

// The stand-in is the colour form while it lives.
class TStandInRegistration {
    TsColorDialogFormMaker FPrevious = RegisterColorDialogForm(&MakeStandIn);

public:
    ~TStandInRegistration() { RegisterColorDialogForm(FPrevious); }
};

// One shown colour dialog: the colour it opened on and its owner.
struct TShown {
    TColor Opened;
    TColorDialog* Dialog;
};

// Answers the colour form as the user would: OK with Choice, or Cancel.
struct TUser {
    TStandInRegistration Registration;
    std::vector<TShown> Shown;
    bool Ok = true;
    TColor Choice = clBlack;
    TDialogSeamScope Seam{[this](TDialogRequest& R) {
        if (R.Kind != TDialogKind::ModalForm || !ShownForm)
            return int(mrCancel);
        Shown.push_back({ShownForm->Shown, ShownForm->Owner});
        ShownForm->Choice = Choice;
        return int(Ok ? mrOk : mrCancel);
    }};
};

struct TEvents : TObject {
    std::vector<UnicodeString> Log;
    std::vector<TColor> Extra;
    void Select(TObject*) { Log.push_back(L"select"); }
    void Change(TObject*) { Log.push_back(L"change"); }
    // The application's colours: two of its own first, black removed.
    void GetColors(TsCustomColorBox*, TStrings* Items)
    {
        Items->InsertObject(0, L"Brand", reinterpret_cast<TObject*>(intptr_t(0x3366CC)));
        Items->InsertObject(1, L"Paper", reinterpret_cast<TObject*>(intptr_t(0xF0F0E8)));
        const int black = Items->IndexOf(L"clBlack");
        if (black >= 0)
            Items->Delete(black);
    }
};

TOwned<TBitmap> Print(TWinControl* C)
{
    TOwned<TBitmap> b(New<TBitmap>(C->Width(), C->Height(), pf24bit));
    FillDC(b->Canvas()->Handle(), TRect(0, 0, C->Width(), C->Height()), 0x00FF00);
    C->Perform(WM_PRINT, reinterpret_cast<WPARAM>(b->Canvas()->Handle()), PRF_CLIENT | PRF_NONCLIENT);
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

// Draws item Index of C as the system asks an owner-drawn combo to, into
// the rectangle R of Bmp.
void DrawItemInto(TsCustomColorBox* C, TBitmap* Bmp, const TRect& R, int Index, UINT State)
{
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.itemID = UINT(Index);
    dis.itemState = State;
    dis.hDC = Bmp->Canvas()->Handle();
    dis.rcItem = R;
    dis.hwndItem = C->Handle();
    C->Perform(CN_DRAWITEM, 0, LPARAM(&dis));
    ::GdiFlush();
}

class ColourBoxes : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->Show();
    }
    TsColorBox* Place(TStyle Style = TStyle{cbStandardColors, cbExtendedColors, cbSystemColors}, int Y = 10)
    {
        auto* c = New<TsColorBox>(Form.get());
        c->SetParent(Form.get());
        c->SetStyle(Style);
        c->SetBounds(10, Y, 150, 22);
        c->HandleNeeded();
        return c;
    }
    static int IndexOfColour(TsCustomColorBox* C, TColor Colour)
    {
        for (int i = 0; i < C->Items()->Count(); ++i)
            if (C->GetColor(i) == Colour)
                return i;
        return -1;
    }
    // The item strip of a dropped list: every item from First on, Count of
    // them, the one at Hot selected and focused.
    TOwned<TBitmap> Strip(TsCustomColorBox* C, int First, int Count, int Hot)
    {
        const int h = C->ItemHeight();
        TOwned<TBitmap> b(New<TBitmap>(150, Count * h, pf24bit));
        for (int i = 0; i < Count; ++i)
            DrawItemInto(C, b.get(), TRect(0, i * h, 150, (i + 1) * h), First + i,
                         First + i == Hot ? ODS_SELECTED | ODS_FOCUS : 0);
        return b;
    }
    void TearDownOnce(int Order);
};

} // namespace

TEST_F(ColourBoxes, TheListFollowsTheStyle)
{
    struct TCase {
        TStyle Style;
        int Count;
        std::vector<std::pair<int, const wchar_t*>> Names; // index, name
        bool Listing;
    } cases[] = {
        {TStyle{cbStandardColors, cbExtendedColors, cbSystemColors}, 50,
         {{0, L"clBlack"}, {15, L"clWhite"}, {16, L"clMoneyGreen"}, {20, L"clActiveBorder"}, {49, L"clWindowText"}},
         true},
        {TStyle{cbStandardColors}, 16, {{0, L"clBlack"}, {15, L"clWhite"}}, true},
        {TStyle{cbExtendedColors, cbPrettyNames}, 4, {{0, L"Money Green"}, {3, L"Med Gray"}}, true},
        {TStyle{cbSystemColors, cbPrettyNames}, 30, {{0, L"Active Border"}, {28, L"Window Frame"}}, true},
        {TStyle{cbSystemColors, cbIncludeNone, cbIncludeDefault}, 32, {{9, L"clDefault"}, {25, L"clNone"}}, true},
        // clNone goes with the system block whatever the include bit says.
        {TStyle{cbStandardColors, cbIncludeNone}, 16, {{15, L"clWhite"}}, true},
        {TStyle{cbCustomColor}, 1, {{0, L"Custom..."}}, true},
        {TStyle{cbCustomColor, cbExtendedColors}, 5, {{0, L"Custom..."}, {1, L"clMoneyGreen"}}, true},
        {TStyle{cbIncludeNone}, 0, {}, false},
        {TStyle{}, 0, {}, false},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "style " << k.Style.Ord());
        TsColorBox* c = Place(k.Style);
        ASSERT_EQ(c->Items()->Count(), k.Count);
        for (auto [i, name] : k.Names)
            EXPECT_EQ(c->GetColorName(i), name) << i;
        for (int i = 0; i < c->Items()->Count(); ++i) {
            const UnicodeString name = c->GetColorName(i);
            if (name.rfind(L"cl", 0) == 0) {
                EXPECT_EQ(c->GetColor(i), StringToColor(name)) << "the item's object is its colour";
            }
        }
        EXPECT_EQ(::IsWindowEnabled(c->Handle()) != 0, k.Listing);
        EXPECT_TRUE(c->Enabled()) << "the application's Enabled is left alone";
        FreeAndNil(c);
    }
}

TEST_F(ColourBoxes, PrettyNamesDropClAndSpaceTheCapitals)
{
    struct TCase {
        const wchar_t* Name;
        bool Pretty;
        const wchar_t* Shown;
    } cases[] = {
        {L"clMoneyGreen", true, L"Money Green"},   {L"cl3DDkShadow", true, L"3 D Dk Shadow"},
        {L"cl3DLight", true, L"3 D Light"},        {L"clBtnHighlight", true, L"Btn Highlight"},
        {L"OwnColour", true, L"Own Colour"},       {L"clMoneyGreen", false, L"clMoneyGreen"},
        {L"cl", true, L""},
    };
    for (const TCase& k : cases)
        EXPECT_EQ(TsCustomColorBox::DisplayName(k.Name, k.Pretty), k.Shown) << k.Name;
}

TEST_F(ColourBoxes, SelectionByValue)
{
    const TColor odd = 0x123456;
    TsColorBox* plain = Place(TStyle{cbStandardColors});
    TsColorBox* custom = Place(TStyle{cbCustomColor, cbStandardColors}, 40);
    TsColorBox* only = Place(TStyle{cbCustomColor}, 70);

    // A new box selects black, the named entry rather than "Custom...".
    EXPECT_EQ(plain->ItemIndex(), 0);
    EXPECT_EQ(custom->ItemIndex(), 1);
    EXPECT_EQ(custom->Selected(), clBlack);

    custom->SetSelected(odd);
    EXPECT_EQ(custom->ItemIndex(), 0) << "the custom entry takes a colour not in the list";
    EXPECT_EQ(custom->GetColor(0), odd);
    EXPECT_EQ(custom->Selected(), odd);
    custom->SetSelected(clRed);
    EXPECT_EQ(custom->ItemIndex(), IndexOfColour(custom, clRed));
    EXPECT_EQ(custom->GetColor(0), odd) << "and keeps it";
    custom->SetSelected(kvNoColorSelected);
    EXPECT_EQ(custom->ItemIndex(), -1);
    EXPECT_EQ(custom->GetColor(0), odd);
    custom->SetSelected(clBlack);
    EXPECT_EQ(custom->ItemIndex(), 1);

    plain->SetSelected(odd);
    EXPECT_EQ(plain->ItemIndex(), -1);
    EXPECT_EQ(plain->Selected(), kvNoColorSelected);

    // Black with only the custom entry: the entry takes it.
    only->SetSelected(odd);
    only->SetSelected(clBlack);
    EXPECT_EQ(only->ItemIndex(), 0);
    EXPECT_EQ(only->GetColor(0), clBlack);

    // Before the window the colour waits, and is selected when it comes.
    auto* later = New<TsColorBox>(Form.get());
    later->SetSelected(clNavy);
    EXPECT_EQ(later->Selected(), clNavy);
    EXPECT_EQ(later->Items()->Count(), 0);
    later->SetParent(Form.get());
    later->HandleNeeded();
    EXPECT_EQ(later->Items()->Count(), 50);
    EXPECT_EQ(later->GetColorName(later->ItemIndex()), L"clNavy");
    EXPECT_EQ(later->GetColor(-1), clNone);
}

TEST_F(ColourBoxes, RebuildingKeepsTheCustomColourAndTheChoiceOnScreen)
{
    TEvents ev;
    TsColorBox* c = Place(TStyle{cbCustomColor, cbStandardColors});
    c->OnSelect = Bind(&ev, &TEvents::Select);
    c->SetSelected(0x123456);
    c->SetStyle(TStyle{cbCustomColor, cbStandardColors, cbPrettyNames});
    EXPECT_EQ(c->GetColorName(1), L"Black");
    EXPECT_EQ(c->GetColor(0), 0x123456);
    EXPECT_EQ(c->ItemIndex(), 0);

    // A colour chosen in the list is the one that comes back, not the one
    // given last.
    const int teal = IndexOfColour(c, clTeal);
    ::SendMessageW(c->Handle(), CB_SETCURSEL, teal, 0);
    c->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), LPARAM(c->Handle()));
    EXPECT_EQ(ev.Log, std::vector<UnicodeString>{L"select"});
    c->SetStyle(TStyle{cbCustomColor, cbStandardColors, cbSystemColors});
    EXPECT_EQ(c->Selected(), clTeal);
    c->SetItemHeight(20); // a new window
    EXPECT_EQ(c->Selected(), clTeal);
    EXPECT_EQ(c->Items()->Count(), 47);
    EXPECT_EQ(c->GetColor(0), 0x123456);
}

TEST_F(ColourBoxes, TheCustomEntryOpensTheSharedColourDialogWhenChosenInTheList)
{
    TUser user;
    TEvents ev;
    TsColorBox* a = Place(TStyle{cbCustomColor, cbStandardColors});
    TsColorBox* b = Place(TStyle{cbCustomColor}, 40);
    a->OnSelect = Bind(&ev, &TEvents::Select);
    a->SetSelected(clSilver);
    a->Items()->SetObjects(0, reinterpret_cast<TObject*>(intptr_t(clBtnFace)));
    auto chooseInList = [&](TsColorBox* C, int Index) {
        C->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_CLOSEUP), LPARAM(C->Handle()));
        ::SendMessageW(C->Handle(), CB_SETCURSEL, Index, 0);
        C->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), LPARAM(C->Handle()));
    };

    // OK: the entry takes the choice, and the selection's events follow.
    user.Choice = 0x00AA55;
    chooseInList(a, 0);
    ASSERT_EQ(user.Shown.size(), 1u);
    EXPECT_EQ(user.Shown[0].Opened, ColorToRGB(clBtnFace)) << "opened on the entry's colour as RGB";
    EXPECT_EQ(a->GetColor(0), 0x00AA55);
    EXPECT_EQ(a->Selected(), 0x00AA55);
    EXPECT_EQ(ev.Log, std::vector<UnicodeString>{L"select"});

    // Cancel: the entry stays, and the choice raises no events.
    user.Ok = false;
    user.Choice = clRed;
    chooseInList(a, 0);
    EXPECT_EQ(user.Shown.size(), 2u);
    EXPECT_EQ(a->GetColor(0), 0x00AA55);
    EXPECT_EQ(ev.Log.size(), 1u);

    // Another item chosen in the list opens nothing.
    chooseInList(a, 3);
    EXPECT_EQ(user.Shown.size(), 2u);
    EXPECT_EQ(ev.Log.size(), 2u);

    // Every colour box shows the one dialog.
    user.Ok = true;
    chooseInList(b, 0);
    ASSERT_EQ(user.Shown.size(), 3u);
    EXPECT_NE(user.Shown[0].Dialog, nullptr);
    EXPECT_EQ(user.Shown[2].Dialog, user.Shown[0].Dialog);
    EXPECT_EQ(b->GetColor(0), clRed);
}

TEST_F(ColourBoxes, KeysReachTheCustomEntryWithoutTheDialogAndEnterOpensIt)
{
    TUser user;
    TEvents ev;
    TsColorBox* c = Place(TStyle{cbCustomColor, cbStandardColors});
    TsColorBox* plain = Place(TStyle{cbStandardColors}, 40);
    c->OnSelect = Bind(&ev, &TEvents::Select);
    ASSERT_EQ(c->ItemIndex(), 1);
    // A list closed earlier does not make the next key a list choice.
    c->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_CLOSEUP), LPARAM(c->Handle()));
    ::SendMessageW(c->Handle(), WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(c->ItemIndex(), 0);
    EXPECT_EQ(ev.Log, std::vector<UnicodeString>{L"select"});
    EXPECT_TRUE(user.Shown.empty());

    user.Choice = 0x445566;
    ::SendMessageW(c->Handle(), WM_CHAR, VK_RETURN, 0);
    ASSERT_EQ(user.Shown.size(), 1u);
    EXPECT_EQ(c->GetColor(0), 0x445566);

    // Enter elsewhere, or a box without the entry, opens nothing.
    c->SetItemIndexValue(2);
    ::SendMessageW(c->Handle(), WM_CHAR, VK_RETURN, 0);
    ::SendMessageW(plain->Handle(), WM_CHAR, VK_RETURN, 0);
    EXPECT_FALSE(plain->PickCustomColor()) << "nothing to take a choice";
    EXPECT_EQ(user.Shown.size(), 1u);
}

TEST_F(ColourBoxes, NothingToListDisablesTheWindowAndTheApplicationsColoursCount)
{
    TEvents ev;
    TsColorBox* c = Place(TStyle{cbIncludeNone});
    HWND h = c->Handle();
    EXPECT_FALSE(::IsWindowEnabled(h));
    c->SetStyle(TStyle{cbStandardColors});
    EXPECT_TRUE(::IsWindowEnabled(h));

    // The application's own colours are something to list.
    c->OnGetColors = Bind(&ev, &TEvents::GetColors);
    c->SetStyle(TStyle{cbCustomColors, cbStandardColors});
    EXPECT_EQ(c->Items()->Count(), 17);
    EXPECT_EQ(c->GetColorName(0), L"Brand");
    EXPECT_EQ(c->GetColor(1), 0xF0F0E8);
    EXPECT_EQ(c->GetColorName(2), L"clMaroon");
    c->SetStyle(TStyle{cbCustomColors});
    EXPECT_EQ(c->Items()->Count(), 2);
    EXPECT_TRUE(::IsWindowEnabled(h));
    c->SetSelected(0x3366CC);
    EXPECT_EQ(c->ItemIndex(), 0);

    // Without the bit the event is not asked.
    c->SetStyle(TStyle{cbExtendedColors});
    EXPECT_EQ(c->Items()->Count(), 4);

    // What the application disabled stays so.
    c->SetEnabled(false);
    c->SetStyle(TStyle{});
    c->SetStyle(TStyle{cbStandardColors});
    EXPECT_FALSE(::IsWindowEnabled(h));
    c->SetEnabled(true);
    EXPECT_TRUE(::IsWindowEnabled(h));
}

TEST_F(ColourBoxes, MarginIsCutToHalfTheHeight)
{
    TsColorBox* c = Place();
    const int h = c->Height();
    struct TCase {
        int Value, Kept;
    } cases[] = {{3, 3}, {h, h / 2}, {h / 2 + 1, h / 2}, {-4, 0}};
    for (const TCase& k : cases) {
        c->SetMargin(k.Value);
        EXPECT_EQ(c->Margin(), k.Kept) << k.Value;
    }
}

TEST_F(ColourBoxes, SwatchBorders)
{
    struct TCase {
        TColor Colour;
        bool Selected;
        TColor Border;
    } cases[] = {
        {clWhite, false, clBlack}, {clWhite, true, clBlack},   {clNavy, false, clNavy},
        {clNavy, true, clWhite},   {0x0000C1, false, clBlack}, {0xC10000, true, clBlack},
        {clSilver, false, clSilver}, {clSilver, true, clWhite}, {clBlack, true, clWhite},
    };
    for (const TCase& k : cases)
        EXPECT_EQ(TsCustomColorBox::SwatchBorderColor(k.Colour, k.Selected), k.Border)
            << std::hex << k.Colour << " selected " << k.Selected;
}

TEST_F(ColourBoxes, ListItemsShowASwatchAndTheName)
{
    TsColorBox* c = Place(TStyle{cbStandardColors, cbSystemColors, cbIncludeDefault});
    c->SetDefaultColorColor(clMaroon);
    const int h = c->ItemHeight();
    TBitmap item(150, h, pf24bit);
    const TRect all(0, 0, 150, h);
    struct TCase {
        TColor Colour;
        UINT State;
        TColor Border, Inside;
    } cases[] = {
        {clWhite, 0, clBlack, clWhite},
        {clNavy, 0, clNavy, clNavy},
        {clNavy, ODS_SELECTED | ODS_FOCUS, clWhite, clNavy},
        {clDefault, 0, clMaroon, clMaroon}, // drawn as DefaultColorColor
    };
    for (bool skinned : {true, false}) {
        Manager->SetActive(skinned);
        for (const TCase& k : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << k.Colour << " state " << k.State << " skinned " << skinned);
            FillDC(item.Canvas()->Handle(), all, 0x00FF00);
            DrawItemInto(c, &item, all, IndexOfColour(c, k.Colour), k.State);
            // The swatch: the item's square inset by one, framed.
            EXPECT_EQ(Px(&item, 1, 1), k.Border);
            EXPECT_EQ(Px(&item, h - 2, h - 2), k.Border);
            EXPECT_EQ(Px(&item, h / 2, h / 2), k.Inside);
            const bool hot = k.State & ODS_FOCUS;
            const TColor back = ColorToRGB(hot ? clHighlight : c->Color());
            EXPECT_EQ(Px(&item, h + 1, h / 2), back) << "the background around it";
            EXPECT_EQ(CountColor(&item, all, 0x00FF00), 0) << "all of the item drawn";
            // The name from five pixels right of the swatch.
            const TRect text(h - 1 + 5, 0, 150, h);
            EXPECT_GT(Colours(&item, text).size(), 1u);
            // Inside the focus rectangle's dots.
            EXPECT_EQ(Commonest(&item, TRect(h - 1, 1, h - 1 + 5, h - 1), back), clNone) << "the gap is background";
        }
    }
}

TEST_F(ColourBoxes, TheSkinnedFieldShowsTheSelectedColourOverTheSkin)
{
    TsColorBox* c = Place(TStyle{cbStandardColors});
    TsColorBox* other = Place(TStyle{cbStandardColors}, 40);
    other->SetFocus();
    const int w = c->Width(), h = c->Height();
    const int side = h - 6; // the field: the client inset by 3
    const TRect b = c->ButtonRect();

    c->SetSelected(kvNoColorSelected);
    TOwned<TBitmap> empty = Print(c);
    c->SetSelected(clMaroon);
    TOwned<TBitmap> got = Print(c);
    // The square at the field's left, inset by one, in maroon (dark: its own border).
    const TRect sq(3 + 1, 3 + 1, 3 + side - 1, 3 + side - 1);
    EXPECT_EQ(CountColor(got.get(), TRect(0, 0, w, h), clMaroon), sq.Width() * sq.Height());
    EXPECT_EQ(CountColor(got.get(), sq, clMaroon), sq.Width() * sq.Height());
    // The name right of it, the frame and the button as the skin paints them.
    EXPECT_GT(Diff(got.get(), empty.get(), TRect(sq.right + 5, 3, b.left, h - 3)), 10);
    EXPECT_EQ(Diff(got.get(), empty.get(), TRect(sq.right, 3, sq.right + 5, h - 3)), 0);
    EXPECT_EQ(Diff(got.get(), empty.get(), TRect(0, 0, w, 3)), 0);
    EXPECT_EQ(Diff(got.get(), empty.get(), b), 0);

    // A white swatch is framed in black.
    c->SetSelected(clWhite);
    TOwned<TBitmap> white = Print(c);
    EXPECT_EQ(Px(white.get(), sq.left, sq.top), clBlack);
    EXPECT_EQ(Px(white.get(), sq.left + 5, sq.top + 5), clWhite);

    // The margin insets the swatch further.
    c->SetSelected(clMaroon);
    c->SetMargin(3);
    TOwned<TBitmap> inset = Print(c);
    EXPECT_EQ(CountColor(inset.get(), TRect(0, 0, w, h), clMaroon), (sq.Width() - 6) * (sq.Height() - 6));
    c->SetMargin(0);

    // Without the name the swatch is a bar that ends a button's width and
    // three pixels short of the field's end.
    c->SetShowColorName(false);
    TOwned<TBitmap> bar = Print(c);
    const int fieldRight = (w - 6) - (b.Width() + 3);
    const int barWidth = fieldRight - (b.Width() + 3) - 2;
    EXPECT_EQ(CountColor(bar.get(), TRect(0, 0, w, h), clMaroon), barWidth * sq.Height());
    EXPECT_EQ(Px(bar.get(), sq.left + barWidth - 1, h / 2), clMaroon);
    EXPECT_NE(Px(bar.get(), sq.left + barWidth, h / 2), clMaroon);
    c->SetShowColorName(true);

    // Disabled, the field is blended with what lies behind: no pure maroon.
    c->SetEnabled(false);
    TOwned<TBitmap> off = Print(c);
    EXPECT_EQ(CountColor(off.get(), TRect(0, 0, w, h), clMaroon), 0);
    EXPECT_GT(Diff(off.get(), got.get(), sq), 0);
}

TEST_F(ColourBoxes, AFocusedFieldOfAFocusShowingSectionIsHighlighted)
{
    TsColorBox* c = Place(TStyle{cbStandardColors});
    c->SetSelected(clMaroon);
    TsGeneralData& gd = Manager->gd[std::size_t(c->SkinData()->SkinIndex)];
    const bool kept = gd.ShowFocus;
    gd.ShowFocus = true;
    c->SetFocus();
    ASSERT_TRUE(c->SkinData()->Focused());
    TOwned<TBitmap> got = Print(c);
    const int w = c->Width(), h = c->Height();
    const TColor hi = ColorToRGB(clHighlight);
    // The band from x 3 of the field, one pixel in from its top and bottom.
    EXPECT_GT(CountColor(got.get(), TRect(3 + 3, 3 + 1, w - 3, h - 3 - 1), hi), 20);
    EXPECT_EQ(CountColor(got.get(), TRect(0, 0, w, 3), hi), 0);
    // The swatch follows the band: the band's square, inset by one.
    const int side = h - 6 - 2;
    const TRect sq(3 + 3 + 1, 3 + 1 + 1, 3 + 3 + side - 1, 3 + 1 + side - 1);
    EXPECT_EQ(CountColor(got.get(), sq, clMaroon), sq.Width() * sq.Height());
    gd.ShowFocus = kept;
}

TEST_F(ColourBoxes, UnskinnedTheSystemPaintsTheBoxAndAsksForTheField)
{
    TsColorBox* c = Place(TStyle{cbStandardColors});
    Manager->SetActive(false);
    c->SetSelected(clMaroon);
    // The system's picture of the box, with the field drawn by the box.
    TOwned<TBitmap> shown = Print(c);
    EXPECT_GT(CountColor(shown.get(), TRect(0, 0, c->Width(), c->Height()), clMaroon), 9 * 9);
    EXPECT_EQ(CountColor(shown.get(), TRect(0, 0, c->Width(), c->Height()), 0x00FF00), 0);

    // Without the name the field's swatch is one bar and has no text.
    c->SetShowColorName(false);
    TBitmap item(120, 16, pf24bit);
    DrawItemInto(c, &item, TRect(0, 0, 120, 16), c->ItemIndex(), ODS_COMBOBOXEDIT);
    const int bar = 120 - c->ButtonRect().Width() - 2;
    EXPECT_EQ(CountColor(&item, TRect(0, 0, 120, 16), clMaroon), bar * 14);
    EXPECT_EQ(Colours(&item, TRect(bar + 1, 0, 120, 16)).size(), 1u) << "no text";
}

TEST_F(ColourBoxes, ReadFromAFormResource)
{
    TOwned<TForm> form(TForm::CreateNew(Application));
    ReadComponentFromText(L"object F: TForm\n"
                          L"  object Colours: TsColorBox\n"
                          L"    Style = [cbStandardColors, cbCustomColor, cbPrettyNames]\n"
                          L"    Selected = clNavy\n"
                          L"    ShowColorName = False\n"
                          L"    NoneColorColor = clRed\n"
                          L"  end\n"
                          L"end",
                          form.get());
    auto* c = dynamic_cast<TsColorBox*>(form->FindComponent(L"Colours"));
    ASSERT_NE(c, nullptr);
    c->SetParent(form.get());
    c->HandleNeeded();
    EXPECT_EQ(c->Items()->Count(), 17);
    EXPECT_EQ(c->GetColorName(0), L"Custom...");
    EXPECT_EQ(c->GetColorName(c->ItemIndex()), L"Navy");
    EXPECT_FALSE(c->ShowColorName());
    EXPECT_EQ(c->NoneColorColor(), clRed);
    EXPECT_EQ(c->SkinData()->COC, 9);
    EXPECT_EQ(c->TsCommonComboBox::Style(), csOwnerDrawFixed);
}

TEST_F(ColourBoxes, TeardownInAnyOrderLeavesNothing)
{
    TUser user;
    auto cycle = [&] {
        for (int order = 0; order < 4; ++order)
            TearDownOnce(order);
    };
    // Warm-up: the skin's painting caches and the shared colour dialog.
    cycle();
    const TResourceCount before = CountResources();
    cycle();
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

void ColourBoxes::TearDownOnce(int Order)
{
    SCOPED_TRACE(Order);
    TOwned<TForm> form(TForm::CreateNew(Application));
    form->SetBounds(0, 0, 300, 200);
    form->Show();
    auto* c = New<TsColorBox>(form.get());
    c->SetParent(form.get());
    c->SetStyle(TStyle{cbCustomColor, cbStandardColors, cbSystemColors, cbPrettyNames});
    c->BoundLabel()->SetText(L"색");
    c->BoundLabel()->SetActive(true);
    c->HandleNeeded();
    c->SetSelected(0x123456);
    EXPECT_TRUE(c->PickCustomColor());
    Print(c);
    TBitmap strip(150, 16, pf24bit);
    DrawItemInto(c, &strip, TRect(0, 0, 150, 16), 3, ODS_SELECTED | ODS_FOCUS);
    if (Order == 0) {
        FreeAndNil(c);
    } else if (Order == 1) {
        form.reset(); // the form frees the box with its window
    } else if (Order == 2) {
        Manager->SetActive(false);
        Print(c);
        FreeAndNil(c);
        Manager->SetActive(true);
    } else {
        c->SetItemHeight(18); // a new window, then the box goes
        delete c;
    }
}

TEST_F(ColourBoxes, ContactSheet)
{
    Form->SetBounds(0, 0, 520, 420);
    struct TBox {
        TStyle Style;
        TColor Selected;
        bool Name;
        int Margin;
        bool Enabled;
    } boxes[] = {
        {TStyle{cbStandardColors, cbExtendedColors, cbSystemColors}, clNavy, true, 0, true},
        {TStyle{cbStandardColors, cbPrettyNames}, clWhite, true, 0, true},
        {TStyle{cbCustomColor, cbStandardColors, cbPrettyNames}, 0x3366CC, true, 0, true},
        {TStyle{cbExtendedColors, cbPrettyNames}, clMoneyGreen, false, 0, true},
        {TStyle{cbStandardColors, cbPrettyNames}, clMaroon, true, 3, true},
        {TStyle{cbStandardColors, cbPrettyNames}, clTeal, true, 0, false},
        {TStyle{cbIncludeNone}, clBlack, true, 0, true},
    };
    std::vector<TsColorBox*> placed;
    for (const TBox& k : boxes) {
        TsColorBox* c = Place(k.Style, 10 + int(placed.size()) * 30);
        c->SetSelected(k.Selected);
        c->SetShowColorName(k.Name);
        c->SetMargin(k.Margin);
        c->SetEnabled(k.Enabled);
        placed.push_back(c);
    }
    // The skinned form with its boxes on the left, the dropped lists beside.
    TOwned<TBitmap> sheet(New<TBitmap>(520, 460, pf24bit));
    FillDC(sheet->Canvas()->Handle(), TRect(0, 0, 520, 460), 0xE0E0E0);
    TOwned<TBitmap> form = Painted();
    ::BitBlt(sheet->Canvas()->Handle(), 0, 0, 170, 230, form->Canvas()->Handle(), 0, 0, SRCCOPY);
    TOwned<TBitmap> list = Strip(placed[1], 0, 16, 4);
    ::BitBlt(sheet->Canvas()->Handle(), 180, 10, list->Width(), list->Height(), list->Canvas()->Handle(), 0, 0,
             SRCCOPY);
    TOwned<TBitmap> custom = Strip(placed[2], 0, 6, 0);
    ::BitBlt(sheet->Canvas()->Handle(), 340, 10, custom->Width(), custom->Height(), custom->Canvas()->Handle(), 0, 0,
             SRCCOPY);
    // The same without the skin, below: each box as the system paints it.
    Manager->SetActive(false);
    for (TsColorBox* c : placed) {
        TOwned<TBitmap> box = Print(c);
        ::BitBlt(sheet->Canvas()->Handle(), c->Left(), 240 + c->Top() - 10, box->Width(), box->Height(),
                 box->Canvas()->Handle(), 0, 0, SRCCOPY);
    }
    TOwned<TBitmap> plainList = Strip(placed[1], 0, 10, 4);
    ::BitBlt(sheet->Canvas()->Handle(), 340, 240, plainList->Width(), plainList->Height(),
             plainList->Canvas()->Handle(), 0, 0, SRCCOPY);
    ::GdiFlush();
    SaveArtifact(sheet.get(), "colour_box_sheet.png");
    EXPECT_GT(CountColor(sheet.get(), TRect(0, 0, 170, 230), clNavy), 50) << "the navy swatch is on the sheet";
}
