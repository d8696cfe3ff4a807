// Skinned combo boxes on a real screen (Xvfb, Wine's X11 driver): a skinned
// form with a drop-down combo, a drop-down list and a simple combo, and a
// parentless dialog with a drop-down list, shown and taken into
// KV_ARTIFACTS/combo-screen.png once the screen shows what they drew.  A
// smoke run: each combo's field shows its text in the skin's frame, the
// drop-down ones their skinned button, and the strip below a simple combo's
// list what lies behind it.
#include <gtest/gtest.h>

#include <memory>

#include "support/DialogTemplate.h"
#include "support/ManagerFixture.h"
#include "support/PaintTestUtils.h"
#include "support/ScreenReading.h"
#include "support/TextInk.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"
#include "skin/forms/kvDials.h"
#include "skin/forms/sSkinProvider.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Combo.h"

using namespace managertest;
using namespace dlgtest;

namespace {

// Pixels of R on the screen dark enough for text: the skin's text colour
// and the system's are both near black, the field white.
int TextPixels(const TScreenReading& Shot, const RECT& R)
{
    int n = 0;
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x) {
            const uint32_t c = Shot.At(x, y);
            n += (c >> 16) < 0x50 && ((c >> 8) & 0xFF) < 0x50 && (c & 0xFF) < 0x50;
        }
    return n;
}

} // namespace

TEST(ComboScreens, SkinnedCombosOnTheScreen)
{
    RegisterSkinFormsServices();
    std::unique_ptr<TsSkinManager> manager(NewManager());
    // The application names the class-library combo boxes it wants skinned.
    manager->ThirdLists[tpComboBox]->SetText(L"TComboBox");
    TOwned<TForm> owned(TForm::CreateNew(Application));
    TForm* form = owned.get();
    form->SetCaption(L"Combo boxes");
    form->SetBounds(30, 30, 360, 260);
    struct TCombo {
        TComboBoxStyle Style;
        const wchar_t* Text;
        TComboBox* Box = nullptr;
    } combos[] = {{csDropDown, L"Typed text"}, {csDropDownList, L"Second"}, {csSimple, L"Simple"}};
    int top = 16;
    for (TCombo& c : combos) {
        c.Box = New<TComboBox>(form);
        c.Box->SetStyle(c.Style);
        c.Box->SetParent(form);
        c.Box->SetBounds(16, top, 200, c.Style == csSimple ? 110 : 24);
        for (const wchar_t* s : {L"First", L"Second", L"Third"})
            c.Box->Items()->Add(s);
        // Given before the window is made: kept and shown once it is.
        if (c.Style == csDropDownList)
            c.Box->SetItemIndex(1);
        else
            c.Box->SetText(c.Text);
        top += 40;
    }

    TDialogTemplate t(kBoxStyle, L"A dialog with a combo", 260, 20, 160, 80);
    t.Add({kComboBox, CBS_DROPDOWNLIST | WS_VSCROLL | WS_VISIBLE | WS_TABSTOP, 8, 8, 120, 60, 100, L""})
        .Add({kButton, BS_DEFPUSHBUTTON | WS_VISIBLE, 100, 56, 50, 14, IDOK, L"OK"});
    HWND d = CreateParentless(t);
    ASSERT_NE(d, nullptr);
    TOwnedWindow dialog(d);
    HWND dlgCombo = ::GetDlgItem(d, 100);
    for (const wchar_t* s : {L"Alpha", L"Beta"})
        ::SendMessageW(dlgCombo, CB_ADDSTRING, 0, LPARAM(s));
    ::SendMessageW(dlgCombo, CB_SETCURSEL, 0, 0);

    form->Show();
    for (const TCombo& c : combos)
        EXPECT_EQ(c.Box->Text(), UnicodeString(c.Text));
    ::ShowWindow(d, SW_SHOW);
    ::SetForegroundWindow(d);
    ::SetFocus(::GetDlgItem(d, IDOK)); // the combo shows its text unselected
    for (int i = 0; i < 20; ++i)
        Application->ProcessMessages();
    for (HWND h : {form->Handle(), d})
        ::RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);

    const int width = 1024, height = 400;
    const TScreenReading shot = ReadScreenWhenShown(TRect(0, 0, width, height));
    ::CreateDirectoryW(Widen(KV_ARTIFACTS).c_str(), nullptr);
    const std::string path = std::string(KV_ARTIFACTS) + "/combo-screen.png";
    EXPECT_TRUE(shot.SavePng(path)) << path;
    ASSERT_TRUE(shot.Shown());

    auto check = [&](HWND Combo, const char* Name) {
        SCOPED_TRACE(Name);
        auto* w = dynamic_cast<TkvComboBoxWnd*>(Kv_GetScrollWndFromHwnd(Combo));
        ASSERT_NE(w, nullptr) << "wrapped";
        RECT r;
        ::GetWindowRect(Combo, &r);
        const TRect b = w->ButtonRect();
        // The field: its first rows, short of the button.
        RECT field{r.left + 3, r.top + 3, r.left + (b.IsEmpty() ? r.right - r.left : b.left) - 1, r.top + 18};
        EXPECT_GT(TextPixels(shot, field), 10) << "the field shows its text";
        // The frame's top edge is the wrapper's picture of the skin's section.
        TBitmap* img = w->CommonData()->CacheBmp();
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(shot.At(r.left + 20, r.top), PixelOf(img, 20, 0) & 0xFFFFFF) << "the skin's frame";
        if (!b.IsEmpty()) {
            // The skinned button, not the system's: its middle as painted.
            std::unique_ptr<TBitmap> printed(CreateBmp24(r.right - r.left, r.bottom - r.top));
            w->PaintButton(printed->Canvas()->Handle());
            const TPoint c((b.left + b.right) / 2, b.top + 2);
            EXPECT_EQ(shot.At(r.left + c.x, r.top + c.y), textink::RgbOfColorRef(::GetPixel(printed->Canvas()->Handle(), c.x, c.y)))
                << "the skinned button";
        }
    };
    check(combos[0].Box->Handle(), "drop-down");
    check(combos[1].Box->Handle(), "drop-down list");
    check(combos[2].Box->Handle(), "simple");
    check(dlgCombo, "dialog's drop-down list");
    {
        // Below the simple combo box's list: the form, as beside the combo.
        RECT r;
        ::GetWindowRect(combos[2].Box->Handle(), &r);
        EXPECT_EQ(shot.At((r.left + r.right) / 2, r.bottom - 2), shot.At(r.left - 3, r.bottom - 2))
            << "the strip below the simple combo's list";
    }

}
