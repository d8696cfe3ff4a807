// A skinned parentless dialog on a real screen (Xvfb, Wine's X11 driver):
// a dialog from a template with standard children is shown, the screen is
// taken into KV_ARTIFACTS/dialog-screen.png once it shows what the dialog
// drew, and the skin's title and close button are checked to have reached
// the screen.
#include <gtest/gtest.h>

#include <memory>

#include "support/DialogTemplate.h"
#include "support/ManagerFixture.h"
#include "support/PaintTestUtils.h"
#include "support/ScreenReading.h"
#include "classlib/controls/Forms.h"
#include "skin/forms/kvDials.h"
#include "skin/forms/kvDials_Dialog.h"
#include "skin/paint/sGraphUtils.h"

using namespace managertest;
using namespace dlgtest;

TEST(DialogScreens, SkinnedParentlessDialogOnTheScreen)
{
    RegisterSkinFormsServices();
    std::unique_ptr<TsSkinManager> manager(NewManager());
    TDialogTemplate t(kBoxStyle, L"A skinned dialog", 20, 20, 220, 120);
    t.Add({kStatic, SS_LEFT | WS_VISIBLE, 8, 8, 200, 10, 100, L"A parentless dialog with standard children"})
        .Add({kButton, BS_AUTOCHECKBOX | WS_VISIBLE, 8, 24, 90, 10, 101, L"Check box"})
        .Add({kButton, BS_AUTORADIOBUTTON | WS_VISIBLE, 110, 24, 90, 10, 102, L"Radio button"})
        .Add({kEdit, ES_AUTOHSCROLL | WS_BORDER | WS_VISIBLE, 8, 40, 120, 12, 103, L"Edit"})
        .Add({kButton, BS_AUTO3STATE | WS_VISIBLE, 8, 58, 90, 10, 104, L"Three states"})
        .Add({kButton, BS_DEFPUSHBUTTON | WS_VISIBLE, 110, 96, 50, 14, IDOK, L"OK"})
        .Add({kButton, BS_PUSHBUTTON | WS_VISIBLE, 164, 96, 50, 14, IDCANCEL, L"Cancel"});
    // The dialog has no parent window, so the skin must find and wrap it through its own hooks.
    HWND d = CreateParentless(t);
    ASSERT_NE(d, nullptr);
    TOwnedWindow dialog(d);
    ::CheckDlgButton(d, 104, BST_INDETERMINATE);
    ::ShowWindow(d, SW_SHOW);
    ::SetForegroundWindow(d);
    // Twenty rounds of messages let the show, activation and skinning messages run; the forced
    // redraw that follows then paints the frame and all the children at once.
    for (int i = 0; i < 20; ++i)
        Application->ProcessMessages();
    ::RedrawWindow(d, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);

    // The skin's entry for the dialog; its wrapper's cached bitmap is the frame as the skin
    // painted it, in window coordinates.
    TkvProvider* entry = FindFormInList(d);
    ASSERT_NE(entry, nullptr);
    TkvDialogWnd* dw = entry->ListSW.get();
    ASSERT_NE(dw, nullptr);
    RECT w;
    ::GetWindowRect(d, &w);
    // The capture runs from the screen's origin to 20 pixels past the dialog's bottom-right
    // corner, so all of the dialog lies inside it.
    const int width = w.right + 20, height = w.bottom + 20;
    const TScreenReading shot = ReadScreenWhenShown(TRect(0, 0, width, height));
    ::CreateDirectoryW(Widen(KV_ARTIFACTS).c_str(), nullptr);
    const std::string path = std::string(KV_ARTIFACTS) + "/dialog-screen.png";
    // The picture is saved before the check on Shown, so a failing run still leaves it to look at.
    EXPECT_TRUE(shot.SavePng(path)) << path;
    ASSERT_TRUE(shot.Shown());

    TBitmap* img = dw->CommonData()->CacheBmp();
    ASSERT_NE(img, nullptr);
    const TsFrameMetrics m = dw->Metrics();
    // Halfway across, and 6 pixels below the middle of the caption band: with a 4-pixel border and
    // a 22-pixel caption, y is 4 + 11 + 6 = 21.
    const TPoint title(img->Width() / 2, m.SysBorderHeight(false) + m.CaptionHeight(true) / 2 + 6);
    // Adding the window's corner maps the bitmap point to the screen, and only the low 24 bits of
    // the bitmap pixel are compared.
    EXPECT_EQ(shot.At(w.left + title.x, w.top + title.y), (PixelOf(img, title.x, title.y) & 0xFFFFFF))
        << "the title on the screen";
    const TRect close = dw->ButtonClose.Rect;
    // An empty rectangle means the skin placed no close button, and the next check would then be
    // meaningless.
    ASSERT_FALSE(close.IsEmpty());
    const TPoint c((close.left + close.right) / 2, (close.top + close.bottom) / 2);
    EXPECT_EQ(shot.At(w.left + c.x, w.top + c.y), (PixelOf(img, c.x, c.y) & 0xFFFFFF))
        << "the close button on the screen";
}
