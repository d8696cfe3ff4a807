// The image combo on the built-in skin and unskinned: items with pictures
// and indents drawn where they belong (list and field), the collection as
// the one source of the strings (edited at run time, assigned, cleared),
// the image list's size and removal, teardown and resources.
#include <gtest/gtest.h>

#include <vector>

#include "classlib/controls/ActnList.h"
#include "classlib/controls/ImgList.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/streaming/FormReader.h"
#include "skin/editors/sComboBoxes.h"
#include "support/ControlsFixture.h"
#include "tests/support/ResourceCount.h"

using namespace ctltest;

namespace {

// Pure colours the pictures are painted in, so that they can be found.
constexpr TColor Red = 0x0000FF, Blue = 0xFF0000, Green = 0x00FF00;

TOwned<TImageList> Pictures(int Size, std::initializer_list<TColor> Colours)
{
    TOwned<TImageList> list(New<TImageList>(nullptr));
    list->SetWidth(Size);
    list->SetHeight(Size);
    for (TColor c : Colours) {
        TBitmap b(Size, Size, pf24bit);
        FillDC(b.Canvas()->Handle(), TRect(0, 0, Size, Size), c);
        list->Add(&b, nullptr);
    }
    return list;
}

// Leftmost column of R holding Colour, -1 when none.
int FirstColumn(TBitmap* B, const TRect& R, TColor Colour)
{
    for (int x = R.left; x < R.right; ++x)
        for (int y = R.top; y < R.bottom; ++y)
            if (Px(B, x, y) == Colour)
                return x;
    return -1;
}

class ImageCombo : public ControlsTest {
protected:
    TOwned<TImageList> Images = Pictures(16, {Red, Blue});
    TsComboBoxEx* C = nullptr;

    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->Show();
        C = New<TsComboBoxEx>(Form.get());
        C->SetParent(Form.get());
        C->SetBounds(10, 10, 180, 22);
        C->SetImages(Images.get());
        C->ItemsEx()->AddItem(L"빨강", 0, -1, -1, 0, nullptr);
        C->ItemsEx()->AddItem(L"파랑 안쪽", 1, 0, -1, 2, nullptr);
        C->ItemsEx()->AddItem(L"그림 없음", -1, -1, -1, -1, nullptr);
        C->HandleNeeded();
    }
    // One list item drawn through the control's CN_DRAWITEM into a bitmap.
    TOwned<TBitmap> DrawListItem(int Index, UINT State)
    {
        TOwned<TBitmap> b(New<TBitmap>(180, 18, pf24bit));
        FillDC(b->Canvas()->Handle(), TRect(0, 0, 180, 18), Green);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.itemID = UINT(Index);
        dis.itemState = State;
        dis.hDC = b->Canvas()->Handle();
        dis.rcItem = TRect(0, 0, 180, 18);
        dis.hwndItem = C->Handle();
        C->Perform(CN_DRAWITEM, 0, LPARAM(&dis));
        ::GdiFlush();
        return b;
    }
    TOwned<TBitmap> PrintControl()
    {
        TOwned<TBitmap> b(New<TBitmap>(C->Width(), C->Height(), pf24bit));
        FillDC(b->Canvas()->Handle(), TRect(0, 0, C->Width(), C->Height()), Green);
        C->Perform(WM_PRINT, WPARAM(b->Canvas()->Handle()), PRF_CLIENT | PRF_NONCLIENT);
        ::GdiFlush();
        return b;
    }
    std::vector<UnicodeString> Strings()
    {
        std::vector<UnicodeString> s;
        for (int i = 0; i < C->Items()->Count(); ++i)
            s.push_back(C->Items()->Strings(i));
        return s;
    }
};

} // namespace

TEST_F(ImageCombo, DefaultsAndTheItemsCollection)
{
    TOwned<TsComboBoxEx> plain(New<TsComboBoxEx>(nullptr));
    EXPECT_EQ(plain->Style(), csOwnerDrawFixed);
    EXPECT_EQ(plain->ItemHeight(), 16);
    EXPECT_EQ(plain->SkinData()->COC, 1);
    TsComboItem* item = plain->ItemsEx()->Add();
    EXPECT_EQ(item->ImageIndex(), -1);
    EXPECT_EQ(item->SelectedImageIndex(), -1);
    EXPECT_EQ(item->OverlayImageIndex(), -1);
    EXPECT_EQ(item->Indend(), -1);
    EXPECT_EQ(item->DisplayName(), L"TsComboItem") << "the item's default name without a caption";
    item->SetCaption(L"이름");
    EXPECT_EQ(item->DisplayName(), L"이름");
    EXPECT_EQ(plain->GetSelectedItem(), nullptr);

    EXPECT_EQ(Strings(), (std::vector<UnicodeString>{L"빨강", L"파랑 안쪽", L"그림 없음"}));
    C->SetItemIndex(1);
    EXPECT_EQ(C->GetSelectedItem(), C->ItemsEx()->Items(1));
}

TEST_F(ImageCombo, TextAndActionFromAFormResource)
{
    RegisterActnListClasses();
    TOwned<TForm> f(TForm::CreateNew(Application));
    ReadComponentFromText(L"object F: TForm\n"
                          L"  object Act: TAction\n"
                          L"    Hint = 'pick a colour'\n"
                          L"  end\n"
                          L"  object Ex: TsComboBoxEx\n"
                          L"    Style = csDropDown\n"
                          L"    Action = Act\n"
                          L"    Text = '하늘색'\n"
                          L"  end\n"
                          L"end",
                          f.get());
    auto* ex = dynamic_cast<TsComboBoxEx*>(f->FindComponent(L"Ex"));
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->Action(), f->FindComponent(L"Act"));
    EXPECT_EQ(ex->Hint(), L"pick a colour");
    ex->SetParent(Form.get());
    ex->HandleNeeded();
    EXPECT_EQ(ex->Text(), L"하늘색") << "the typed text, no item of the list";
}

TEST_F(ImageCombo, EditsAtRunTimeReachTheListAndKeepTheSelection)
{
    C->SetItemIndex(1);
    C->ItemsEx()->Items(1)->SetCaption(L"새 이름");
    C->ItemsEx()->Add()->SetCaption(L"넷째");
    EXPECT_EQ(Strings(), (std::vector<UnicodeString>{L"빨강", L"새 이름", L"그림 없음", L"넷째"}));
    EXPECT_EQ(C->ItemIndex(), 1);
    C->ItemsEx()->Items(3)->SetIndex(0);
    EXPECT_EQ(Strings(), (std::vector<UnicodeString>{L"넷째", L"빨강", L"새 이름", L"그림 없음"}));
    C->ItemsEx()->Delete(0);
    EXPECT_EQ(Strings().size(), 3u);

    // Many edits in one update rebuild once at its end.
    C->ItemsEx()->BeginUpdate();
    for (int i = 0; i < 3; ++i)
        C->ItemsEx()->Items(i)->SetCaption(L"항목 " + IntToStr(i));
    EXPECT_EQ(C->Items()->Strings(0), L"빨강");
    C->ItemsEx()->EndUpdate();
    EXPECT_EQ(Strings(), (std::vector<UnicodeString>{L"항목 0", L"항목 1", L"항목 2"}));

    // Items made while there is no window arrive with it, and so does the
    // item selected among them.
    C->SetSorted(true);  // a new window
    EXPECT_EQ(Strings().size(), 3u);
    TOwned<TsComboBoxEx> late(New<TsComboBoxEx>(Form.get()));
    late->ItemsEx()->AddItem(L"나중", 0, -1, -1, 0, nullptr);
    late->ItemsEx()->AddItem(L"더 나중", 1, -1, -1, 0, nullptr);
    late->SetItemIndex(1);
    late->SetParent(Form.get());
    late->HandleNeeded();
    EXPECT_EQ(late->Items()->Count(), 2);
    EXPECT_EQ(late->ItemIndex(), 1);
    EXPECT_EQ(late->GetSelectedItem(), late->ItemsEx()->Items(1));

    C->Clear();
    EXPECT_EQ(C->ItemsEx()->Count(), 0);
    EXPECT_EQ(C->Items()->Count(), 0);
}

TEST_F(ImageCombo, AssigningTheCollectionCopiesEveryField)
{
    int tag = 7;
    C->ItemsEx()->Items(1)->SetData(&tag);
    C->ItemsEx()->Items(1)->SetOverlayImageIndex(3);
    TOwned<TsComboBoxEx> copy(New<TsComboBoxEx>(Form.get()));
    copy->SetParent(Form.get());
    copy->HandleNeeded();
    copy->SetItemsEx(C->ItemsEx());
    ASSERT_EQ(copy->ItemsEx()->Count(), 3);
    TsComboItem* a = C->ItemsEx()->Items(1);
    TsComboItem* b = copy->ItemsEx()->Items(1);
    EXPECT_EQ(b->Caption(), a->Caption());
    EXPECT_EQ(b->ImageIndex(), 1);
    EXPECT_EQ(b->SelectedImageIndex(), 0);
    EXPECT_EQ(b->OverlayImageIndex(), 3);
    EXPECT_EQ(b->Indend(), 2);
    EXPECT_EQ(b->Data(), &tag);
    EXPECT_EQ(copy->Items()->Strings(2), L"그림 없음");
}

TEST_F(ImageCombo, PictureRulesAndTheImageListsSize)
{
    TsComboItem* inner = C->ItemsEx()->Items(1);
    const TOwnerDrawState edit{odComboBoxEdit}, selected{odSelected};
    EXPECT_EQ(C->CurrentImage(inner, TOwnerDrawState{}), 1);
    EXPECT_EQ(C->CurrentImage(inner, selected), 0) << "the selected picture in the list";
    EXPECT_EQ(C->CurrentImage(inner, edit + odSelected), 1) << "not in the field";
    EXPECT_EQ(C->CurrentImage(nullptr, selected), -1);
    // Centred in the control's height; two indent steps in the list only.
    const int m = (C->Height() - 16) / 2;
    EXPECT_EQ(C->ImgRect(inner, TOwnerDrawState{}), TRect(m + 32, m, m + 32 + 16, m + 16));
    EXPECT_EQ(C->ImgRect(inner, edit), TRect(m, m, m + 16, m + 16));

    // A list of bigger pictures raises the item height; a smaller one leaves it.
    TOwned<TImageList> big = Pictures(24, {Red});
    C->SetImages(big.get());
    EXPECT_EQ(C->ItemHeight(), 24);
    TOwned<TImageList> small = Pictures(8, {Red});
    C->SetImages(small.get());
    EXPECT_EQ(C->ItemHeight(), 24);

    // A list freed elsewhere is let go; no picture then.
    small.reset();
    EXPECT_EQ(C->Images(), nullptr);
    EXPECT_EQ(C->CurrentImage(inner, TOwnerDrawState{}), -1);
    EXPECT_EQ(C->ImgRect(inner, TOwnerDrawState{}), TRect(0, 0, 0, 0));
}

// The system measures the items of an owner-drawn list while it makes the
// window, before the control can answer: the rows the dropped list shows
// are nonetheless as high as the control's ItemHeight, so that the list
// made room for three items shows them all, without a scroll bar of its
// own (a list that scrolls is the one with more items than DropDownCount,
// whose bar the skin paints).
TEST_F(ImageCombo, TheDroppedListsRowsAreAsHighAsTheItemHeight)
{
    // A window of the form's own without an id: while the combo's window
    // is made again (bigger pictures raise the item height) the system's
    // measuring may reach it instead of the control.
    HWND plain = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, Form->Handle(), nullptr, nullptr, nullptr);
    const struct {
        int Picture, FontHeight;
    } cases[] = {{16, -11}, {24, -11}, {32, -24}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.Picture << "-pixel pictures, font " << k.FontHeight);
        auto* c = New<TsComboBoxEx>(Form.get());
        c->SetParent(Form.get());
        c->SetBounds(10, 40, 180, 22);
        c->Font()->SetHeight(k.FontHeight);
        c->SetImages(Images.get());
        for (int i = 0; i < 3; ++i)
            c->ItemsEx()->AddItem(L"항목 " + IntToStr(i), 0, -1, -1, 0, nullptr);
        c->HandleNeeded();
        TOwned<TImageList> pictures = Pictures(k.Picture, {Red});
        c->SetImages(pictures.get());
        EXPECT_EQ(c->ItemHeight(), k.Picture);
        EXPECT_EQ(::SendMessageW(c->Handle(), CB_GETITEMHEIGHT, 0, 0), c->ItemHeight());
        c->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_DROPDOWN), LPARAM(c->Handle()));
        TRect r;
        ::SendMessageW(c->Handle(), CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&r));
        EXPECT_GE(r.Height(), 3 * int(::SendMessageW(c->Handle(), CB_GETITEMHEIGHT, 0, 0)) + 2) << "every row shown";
        c->SetImages(nullptr);
        delete c;
    }
    ::DestroyWindow(plain);
}

// The list's items and the field, skinned and plain, found by pixels: the
// picture where ImgRect puts it, the section's colour (or the control's)
// behind, the selected item on the highlight colour.
TEST_F(ImageCombo, ItemsDrawTheirPicturesWithIndentsSkinnedAndPlain)
{
    ASSERT_TRUE(Manager->IsValidSkinIndex(C->SkinData()->SkinIndex));
    const int m = (C->Height() - 16) / 2;  // the pictures' margin in the control
    const TsGeneralData& g = Manager->gd[std::size_t(C->SkinData()->SkinIndex)];
    TOwned<TBitmap> sheet(New<TBitmap>(190, 6 * 20 + 2 * 26, pf24bit));
    FillDC(sheet->Canvas()->Handle(), TRect(0, 0, sheet->Width(), sheet->Height()), clWhite);
    int row = 0;
    auto keep = [&](TBitmap* B) {
        ::BitBlt(sheet->Canvas()->Handle(), 5, row, B->Width(), B->Height(), B->Canvas()->Handle(), 0, 0, SRCCOPY);
        row += B->Height() + 2;
    };
    for (bool skinned : {true, false}) {
        SCOPED_TRACE(skinned ? "skinned" : "plain");
        Manager->SetActive(skinned);
        const TColor back = skinned ? ColorToRGB(g.Color) : ColorToRGB(C->Color());

        TOwned<TBitmap> first = DrawListItem(0, 0);
        keep(first.get());
        EXPECT_EQ(FirstColumn(first.get(), TRect(0, 0, 180, 18), Red), m);
        EXPECT_EQ(Px(first.get(), m - 1, 9), back);
        EXPECT_EQ(Px(first.get(), 170, 9), back);
        EXPECT_EQ(CountColor(first.get(), TRect(0, 0, 180, 18), Green), 0) << "the whole item is filled";

        // Indent 2: 32 pixels further right; selected: its selected picture.
        TOwned<TBitmap> inner = DrawListItem(1, 0);
        keep(inner.get());
        EXPECT_EQ(FirstColumn(inner.get(), TRect(0, 0, 180, 18), Blue), m + 32);
        TOwned<TBitmap> chosen = DrawListItem(1, ODS_SELECTED);
        keep(chosen.get());
        EXPECT_EQ(FirstColumn(chosen.get(), TRect(0, 0, 180, 18), Red), m + 32);
        EXPECT_EQ(Px(chosen.get(), 20, 9), ColorToRGB(clHighlight));

        // The field: the selected item's picture without its indent.
        // (Skinned, the control's picture holds it; plain, the system asks.)
        C->SetItemIndex(1);
        TOwned<TBitmap> field = skinned ? PrintControl() : DrawListItem(1, ODS_COMBOBOXEDIT);
        keep(field.get());
        EXPECT_EQ(FirstColumn(field.get(), TRect(0, 0, field->Width(), field->Height()), Blue), m);
        EXPECT_EQ(FirstColumn(field.get(), TRect(0, 0, field->Width(), field->Height()), Red), -1);
        if (!skinned) {
            EXPECT_EQ(Px(field.get(), 100, 1), back);
        }
        C->SetItemIndex(-1);
    }
    Manager->SetActive(true);
    SaveArtifact(sheet.get(), "image_combo_items.png");
}

TEST_F(ImageCombo, TeardownInAnyOrderLeavesNoResources)
{
    auto cycle = [&] {
        for (int order = 0; order < 3; ++order) {
            TOwned<TForm> form(TForm::CreateNew(Application));
            form->Show();
            TOwned<TImageList> list = Pictures(16, {Red, Blue});
            auto* c = New<TsComboBoxEx>(form.get());
            c->SetParent(form.get());
            c->SetImages(list.get());
            for (int i = 0; i < 20; ++i)
                c->ItemsEx()->AddItem(L"항목 " + IntToStr(i), i % 2, -1, -1, i % 3, nullptr);
            c->HandleNeeded();
            c->SetItemIndex(3);
            c->Perform(WM_PRINT, WPARAM(form->Canvas()->Handle()), PRF_CLIENT);
            if (order == 0)
                list.reset();  // the list first: the combo lets go
            else if (order == 1)
                FreeAndNil(c);
            // order 2: the form frees the combo, then the list goes
        }
    };
    cycle();
    const TResourceCount before = CountResources();
    cycle();
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}
