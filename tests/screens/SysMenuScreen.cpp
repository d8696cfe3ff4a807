// The skinned system menu open on a real screen (Xvfb, Wine's X11 driver):
// dropped from the caption's icon of a skinned form, drawn by the skinned
// menus; the screen is written to KV_ARTIFACTS/sysmenu-screen.png while the
// menu shows.  A smoke run: the popup shows its background picture from
// the skin.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "support/MenuWatch.h"
#include "support/ManagerFixture.h"
#include "support/PngFile.h"
#include "classlib/controls/Forms.h"
#include "skin/forms/kvDials.h"
#include "skin/forms/sSkinMenus.h"
#include "skin/forms/sSkinProvider.h"
#include "skin/paint/sGraphUtils.h"

using namespace managertest;

TEST(SysMenuScreen, TheOpenSystemMenuOnTheScreen)
{
    RegisterSkinFormsServices();
    std::unique_ptr<TsSkinManager> manager(NewManager());
    TForm* form = TForm::CreateNew(Application);
    form->SetCaption(L"System menu");
    form->SetBounds(30, 30, 360, 240);
    form->Show();
    ::SetForegroundWindow(form->Handle());
    for (int i = 0; i < 20; ++i)
        Application->ProcessMessages();
    TsSkinProvider* sp = GetSkinProvider(form);
    ASSERT_NE(sp, nullptr);

    const int width = 480, height = 360;
    std::unique_ptr<TBitmap> shot(CreateBmp24(width, height));
    RECT popupRect{};
    // The popup's picture goes with its window: read while the menu shows.
    bool havePicture = false;
    int differ = -1, firstRow = -1;
    COLORREF pictured = 0, onScreen = 0;
    // Looked at as a user sees it: each time the menu loop has painted the
    // popup and gone idle (when Wine passes the drawing on to the screen),
    // until the screen shows the popup's right frame as its picture has it,
    // from the top item to the bottom one (each item draws its piece).
    auto watch = TMenuWatch::Until(
        [&](HWND Popup) {
            ::GetWindowRect(Popup, &popupRect);
            TBitmap* picture = MenuInfoArray.empty() ? nullptr : MenuInfoArray[0].Bmp;
            const int px = popupRect.right - 2 - popupRect.left, ph = popupRect.bottom - popupRect.top;
            havePicture = picture && px >= 0 && px < picture->Width() && ph == picture->Height();
            if (!havePicture)
                return false;
            HDC screen = ::GetDC(nullptr);
            ::BitBlt(shot->Canvas()->Handle(), 0, 0, width, height, screen, 0, 0, SRCCOPY);
            ::ReleaseDC(nullptr, screen);
            // The rows of the items' frame pieces: each item copies the
            // picture's rows beside it, a 3-pixel frame below its top.
            const auto menu = reinterpret_cast<HMENU>(::SendMessageW(Popup, MN_GETHMENU, 0, 0));
            const int count = menu ? ::GetMenuItemCount(menu) : 0;
            RECT first{}, last{};
            if (count <= 0 || !::GetMenuItemRect(nullptr, menu, 0, &first) ||
                !::GetMenuItemRect(nullptr, menu, count - 1, &last))
                return false;
            POINT origin{0, 0};
            ::ClientToScreen(Popup, &origin);
            const int top = 3 + int(first.top - origin.y), bottom = std::min(3 + int(last.bottom - origin.y), ph - 3);
            differ = 0;
            for (int y = top; y < bottom; ++y) {
                const uint8_t* p = picture->Rows().Pixel(px, y);
                const COLORREF want = RGB(p[2], p[1], p[0]);
                const COLORREF shown =
                    ::GetPixel(shot->Canvas()->Handle(), popupRect.right - 2, popupRect.top + y) & 0xFFFFFF;
                if (shown != want && differ++ == 0) {
                    firstRow = y;
                    pictured = want;
                    onScreen = shown;
                }
            }
            return differ == 0;
        },
        1500);
    RECT w;
    ::GetWindowRect(form->Handle(), &w);
    const TRect icon = sp->IconRect();
    const LPARAM at = MAKELPARAM(w.left + (icon.left + icon.right) / 2, w.top + (icon.top + icon.bottom) / 2);
    ::SendMessageW(form->Handle(), WM_NCLBUTTONDOWN, HTSYSMENU, at);
    ASSERT_EQ(watch->Opened, 1);

    ::CreateDirectoryW(Widen(KV_ARTIFACTS).c_str(), nullptr);
    const std::string path = std::string(KV_ARTIFACTS) + "/sysmenu-screen.png";
    EXPECT_TRUE(pngfile::Write(shot.get(), path)) << path;

    ASSERT_TRUE(havePicture) << "the popup's picture from the skin, of the popup's size";
    EXPECT_GT(popupRect.right - popupRect.left, 40);
    EXPECT_GE(popupRect.top, w.top) << "dropped below the icon";
    // The popup's right frame on the screen is the picture's.
    EXPECT_EQ(differ, 0) << "rows of the right frame differ after " << watch->Looked << " looks; the first, row " << firstRow << " of " << popupRect.bottom - popupRect.top << ", shows "
                         << std::hex << onScreen << " for " << pictured;
    TObject* o = form;
    FreeAndNil(o);
}
