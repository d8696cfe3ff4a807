// The skinned masked edit on the built-in skin: typing through its window
// procedure follows the mask, the whole picture (frame and edit text, with
// the mask's literals and blanks) comes from the cache while the edit is
// inactive, the hot frame with the focus, the disabled blend, the section's
// background alone without a border, and the bound label beside every
// edit on each of its sides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "classlib/controls/StdCtrls.h"
#include "support/ControlsFixture.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/controls/sLabel.h"
#include "skin/editors/sComboEdit.h"
#include "skin/editors/sEdit.h"
#include "skin/editors/sMaskEdit.h"
#include "tests/support/ResourceCount.h"

using namespace ctltest;

namespace {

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

std::map<TColor, int> TopRow(TBitmap* B) { return Colours(B, TRect(2, 0, B->Width() - 2, 1)); }

class MaskEdits : public ControlsTest {
protected:
    TsEdit* Other = nullptr;  // takes the focus away

    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->SetBounds(0, 0, 420, 300);
        Form->Show();
        Other = New<TsEdit>(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(300, 260, 100, 22);
    }
    template <class T = TsMaskEdit> T* Place(int X, int Y, const wchar_t* Mask = L"", const wchar_t* Text = L"")
    {
        auto* e = New<T>(Form.get());
        e->SetParent(Form.get());
        e->SetBounds(X, Y, 140, 22);
        e->SetEditMask(Mask);
        e->SetText(Text);
        e->HandleNeeded();
        return e;
    }
    static void Type(TWinControl* E, const std::wstring& Keys)
    {
        for (wchar_t k : Keys)
            ::SendMessageW(E->Handle(), WM_CHAR, k, 1);
    }
    // The text area of the cached picture, inside the frame.
    static TRect Inside(TWinControl* E) { return TRect(4, 4, E->Width() - 4, E->Height() - 4); }
};

} // namespace

// The mask language itself is the class library's (its own tables); these
// rows check that the skinned edits hand every key to it, and what a
// skinned edit with a button changes: typing needs DirectInput.
TEST_F(MaskEdits, TypedKeysGoThroughTheMask)
{
    struct Case {
        const char* What;
        const wchar_t* Mask;
        std::wstring Keys;
        const wchar_t* EditText;
        const wchar_t* Text;
    };
    const Case cases[] = {
        {"literals skipped, saved", L"(999)000-0000;1;_", L"5551234567", L"(555)123-4567", L"(555)123-4567"},
        {"literals dropped from Text", L">LL-00;0;*", L"ab12", L"AB-12", L"AB12"},
        {"a refused key leaves a blank", L"000;1; ", L"1x2", L"12 ", L"12 "},
        {"backspace over a literal", L"00-00;1;_", L"1234\b\b", L"12-__", L"12-  "},
        {"no mask: a plain edit", L"", L"a1-", L"a1-", L"a1-"},
    };
    for (const Case& c : cases) {
        for (int kind = 0; kind < 2; ++kind) {
            TsMaskEdit* e = kind == 0 ? Place(10, 10, c.Mask) : Place<TsComboEdit>(10, 50, c.Mask);
            e->SetFocus();
            e->SetSelStart(0);
            Type(e, c.Keys);
            EXPECT_EQ(e->EditText(), c.EditText) << c.What << " / " << e->ClassName();
            EXPECT_EQ(e->Text(), c.Text) << c.What << " / " << e->ClassName();
            e->SetModified(false); // leaving must not raise over an incomplete text
            Other->SetFocus();
            FreeAndNil(e);
        }
    }

    // Without direct input the edit with a button takes no keys (its pop-up
    // sets the value); read-only, neither keys nor its button.
    auto* combo = Place<TsComboEdit>(10, 90, L"000;1;_");
    combo->SetDirectInput(false);
    EXPECT_TRUE(combo->ReadOnly()) << "the edit control itself";
    EXPECT_FALSE(combo->GetReadOnly()) << "the published state";
    combo->SetFocus();
    Type(combo, L"12");
    EXPECT_EQ(combo->EditText(), L"___");
    combo->SetDirectInput(true);
    Type(combo, L"12");
    EXPECT_EQ(combo->EditText(), L"12_");
    combo->SetModified(false);
}

TEST_F(MaskEdits, LeavingAnIncompleteTextRaisesAndTheCaretWaitsOnTheBlank)
{
    TsMaskEdit* e = Place(10, 10, L"00-00;1;_");
    e->SetFocus();
    e->SetSelStart(0);
    Type(e, L"123");
    EXPECT_THROW(e->ValidateEdit(), EDBEditError);
    EXPECT_EQ(e->SelStart(), 4);
    Type(e, L"4");
    EXPECT_NO_THROW(e->ValidateEdit());
    EXPECT_EQ(e->Text(), L"12-34");
}

TEST_F(MaskEdits, InactiveTheWholePictureComesFromTheCache)
{
    TsMaskEdit* e = Place(10, 10, L"00-00;1;_", L"1234");
    Other->SetFocus();
    EXPECT_EQ(e->SkinData()->SkinSection(), L"EDIT");
    ASSERT_TRUE(Manager->IsValidSkinIndex(e->SkinData()->SkinIndex));

    // The form's own painting of the edit is the library's picture.
    TOwned<TBitmap> printed = Print(e);
    TOwned<TBitmap> form = Painted();
    TOwned<TBitmap> there(New<TBitmap>(e->Width(), e->Height(), pf24bit));
    ::BitBlt(there->Canvas()->Handle(), 0, 0, e->Width(), e->Height(), form->Canvas()->Handle(), e->Left(), e->Top(),
             SRCCOPY);
    EXPECT_TRUE(SamePixels(printed.get(), there.get(), TRect(0, 0, e->Width(), e->Height())));
    EXPECT_NE(Commonest(printed.get(), TRect(0, 0, e->Width(), 1), clNone), FormColour()) << "the skin's border";
    EXPECT_GT(Colours(printed.get(), Inside(e)).size(), 2u) << "the edit text is drawn";

    // An empty mask still shows its literals and blanks; an edit with no
    // edit text shows nothing inside.
    TsMaskEdit* blank = Place(10, 50, L"00-00;1;_");
    TsMaskEdit* empty = Place(10, 90);
    EXPECT_GT(Colours(Print(blank).get(), Inside(blank)).size(), 2u);
    EXPECT_LE(Colours(Print(empty).get(), Inside(empty)).size(), 2u);

    // Password characters, one a character, never the text.
    TsMaskEdit* a = Place(10, 130, L"", L"abcdef");
    TsMaskEdit* b = Place(10, 170, L"", L"XYZ#@!");
    a->SetPasswordChar(L'*');
    b->SetPasswordChar(L'*');
    EXPECT_TRUE(SamePixels(Print(a).get(), Print(b).get(), Inside(a)));
    b->SetText(L"XYZ");
    EXPECT_FALSE(SamePixels(Print(a).get(), Print(b).get(), Inside(a)));
}

TEST_F(MaskEdits, HotFrameDisabledBlendAndNoBorder)
{
    TsMaskEdit* e = Place(10, 10, L"", L"마스크 123");
    Other->SetFocus();
    TOwned<TBitmap> normal = Print(e);
    e->SetFocus();
    ASSERT_TRUE(e->IsActive());
    TOwned<TBitmap> focused = Print(e);
    EXPECT_NE(TopRow(normal.get()), TopRow(focused.get())) << "the hot frame";
    Other->SetFocus();
    EXPECT_EQ(TopRow(normal.get()), TopRow(Print(e).get())) << "and back";

    // Under the mouse it is hot too.
    e->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(e->IsActive());
    EXPECT_EQ(TopRow(focused.get()), TopRow(Print(e).get()));
    e->Perform(CM_MOUSELEAVE, 0, 0);

    // Read-only changes nothing of the look.
    e->SetReadOnly(true);
    EXPECT_TRUE(SamePixels(normal.get(), Print(e).get(), TRect(0, 0, e->Width(), e->Height())));
    e->SetReadOnly(false);

    e->SetEnabled(false);
    TOwned<TBitmap> disabled = Print(e);
    EXPECT_FALSE(SamePixels(normal.get(), disabled.get(), TRect(0, 0, e->Width(), e->Height())));
    EXPECT_GT(Colours(disabled.get(), Inside(e)).size(), 2u) << "the text is still drawn, blended";
    e->SetEnabled(true);

    // Without a border, the section's background alone: no border colour
    // on the top row, and the frame is not drawn at WM_NCPAINT.
    const TColor border = Commonest(normal.get(), TRect(2, 0, e->Width() - 2, 1), clNone);
    e->SetBorderStyle(bsNone);
    TOwned<TBitmap> bare = Print(e);
    EXPECT_EQ(CountColor(bare.get(), TRect(2, 0, e->Width() - 2, 1), border), 0);
    EXPECT_EQ(Commonest(bare.get(), TRect(0, 0, e->Width(), 1), clNone), ColorToRGB(Manager->gd[e->SkinData()->SkinIndex].Color));
}

// Every edit of the library carries the same bound label; on each side it
// stands clear of the edit, follows it when it moves, and is painted there.
TEST_F(MaskEdits, TheBoundLabelStandsOnEverySideOfEveryEdit)
{
    struct Edit {
        const char* Kind;
        std::function<TWinControl*(TForm*)> Make;
        std::function<TsBoundLabel*(TWinControl*)> Bound;
    };
    const Edit edits[] = {
        {"TsEdit", [](TForm* F) -> TWinControl* { return New<TsEdit>(F); },
         [](TWinControl* E) { return static_cast<TsEdit*>(E)->BoundLabel(); }},
        {"TsMaskEdit", [](TForm* F) -> TWinControl* { return New<TsMaskEdit>(F); },
         [](TWinControl* E) { return static_cast<TsMaskEdit*>(E)->BoundLabel(); }},
        {"TsComboEdit", [](TForm* F) -> TWinControl* { return New<TsComboEdit>(F); },
         [](TWinControl* E) { return static_cast<TsComboEdit*>(E)->BoundLabel(); }},
    };
    // Where the label stands against the edit's rectangle E, given its own L.
    struct Side {
        TsCaptionLayout Layout;
        const char* Name;
        std::function<bool(const TRect& E, const TRect& L)> Beside;
    };
    const Side sides[] = {
        {sclLeft, "left",
         [](const TRect& E, const TRect& L) {
             return L.right <= E.left - 4 && L.top >= E.top - 2 && L.bottom <= E.bottom + 2;
         }},
        {sclTopLeft, "top left", [](const TRect& E, const TRect& L) { return L.bottom <= E.top && L.left == E.left; }},
        {sclTopCenter, "top centre",
         [](const TRect& E, const TRect& L) {
             return L.bottom <= E.top && std::abs((L.left + L.right) - (E.left + E.right)) <= 1;
         }},
        {sclTopRight, "top right",
         [](const TRect& E, const TRect& L) { return L.bottom <= E.top && L.right == E.right; }},
    };
    for (const Edit& ed : edits) {
        for (const Side& s : sides) {
            TWinControl* e = ed.Make(Form.get());
            e->SetParent(Form.get());
            e->SetBounds(150, 60, 140, 22);
            e->HandleNeeded();
            TsBoundLabel* bl = ed.Bound(e);
            bl->SetText(L"이름 Name");
            bl->SetLayout(s.Layout);
            bl->SetActive(true);
            TsEditLabel* l = bl->TheLabel();
            ASSERT_NE(l, nullptr);
            const std::string what = std::string(ed.Kind) + " / " + s.Name;
            EXPECT_TRUE(s.Beside(e->BoundsRect(), l->BoundsRect())) << what;

            // Moved, through the edit's own window procedure.
            e->SetBounds(170, 120, 140, 22);
            EXPECT_TRUE(s.Beside(e->BoundsRect(), l->BoundsRect())) << what << " after a move";

            // The label's text is painted where the label stands.
            TOwned<TBitmap> b = Painted();
            const TRect lr = l->BoundsRect();
            EXPECT_GT(Colours(b.get(), lr).size(), 1u) << what << ": the label is painted";
            FreeAndNil(e);
        }
    }
}

TEST_F(MaskEdits, TeardownInAnyOrderLeavesNothing)
{
    auto make = [&] {
        TsMaskEdit* e = Place(10, 10, L"00-00;1;_", L"1234");
        e->BoundLabel()->SetText(L"라벨");
        e->BoundLabel()->SetActive(true);
        e->SetFocus();
        Print(e);
        Other->SetFocus();
        e->SetEnabled(false);
        Print(e);
        return e;
    };
    {
        TsMaskEdit* first = make(); // warm-up: what every later edit shares
        FreeAndNil(first);
    }
    const TResourceCount before = CountResources();
    for (int order = 0; order < 4; ++order) {
        TsMaskEdit* e = make();
        switch (order) {
        case 0: FreeAndNil(e); break;
        case 1: delete e; break;  // without BeforeDestruction
        case 2:
            delete e->BoundLabel()->TheLabel();
            FreeAndNil(e);
            break;
        case 3:
            Manager->SetActive(false);
            FreeAndNil(e);
            Manager->SetActive(true);
            break;
        }
    }
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}
