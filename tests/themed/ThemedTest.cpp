// The look under a visual style: this program asks for the common controls
// of version 6 (Themed.rc) and runs in the shared Wine prefix, whose light
// theme a new prefix turns on.  The speed button's faces (push button,
// tool-bar button, divider), the bit button's owner-drawn face and the page
// control's unskinned close buttons are the theme's elements for their
// states, compared by pixels with the elements the theme itself draws; a
// skinned check box switches its native theme off and gets it back when
// the skin goes, and so does the window a wrapper takes and gives back.
#include <gtest/gtest.h>

#include <windows.h>

#include "classlib/controls/Forms.h"
#include "classlib/controls/ImgList.h"
#include "classlib/controls/Themes.h"
#include "classlib/graphics/Graphics.h"
#include "skin/controls/sBitBtn.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sPageControl.h"
#include "skin/controls/sRadioButton.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/controls/sTreeView.h"
#include "support/ControlsFixture.h"
#include "support/ManagerFixture.h"

using ctltest::CountColor;
using ctltest::Px;
using ctltest::SaveArtifact;

namespace {

// Pixels of R that differ between A (at R) and B (at R moved by Offset).
int Differ(TBitmap* A, TBitmap* B, const TRect& R, TPoint Offset = {})
{
    int n = 0;
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x)
            n += Px(A, x, y) != Px(B, x + Offset.x, y + Offset.y);
    return n;
}

// The element over Back, W x H: what the control should show.
TOwned<TBitmap> Element(const wchar_t* Class, int Part, int State, int W, int H, TColor Back, TRect R = {})
{
    TOwned<TBitmap> b(New<TBitmap>(W, H, pf24bit));
    b->Canvas()->Brush()->SetColor(Back);
    b->Canvas()->FillRect(TRect(0, 0, W, H));
    if (R.IsEmpty())
        R = TRect(0, 0, W, H);
    EXPECT_TRUE(ThemeServices()->DrawElement(nullptr, b->Canvas()->Handle(), Class, Part, State, R));
    ::GdiFlush();
    return b;
}

class Themed : public ::testing::Test {
protected:
    TOwned<TForm> Form{TForm::CreateNew(Application)};
    void SetUp() override
    {
        ASSERT_TRUE(ThemesEnabled()) << "the prefix's theme (ThemeActive) and the program's manifest";
        Form->SetBounds(0, 0, 320, 200);
        Form->Show();
    }
    TColor Back() { return ColorToRGB(Form->Color()); }
    // The form's client area as it paints, controls included.
    TOwned<TBitmap> Painted()
    {
        const TRect r = Form->ClientRect();
        TOwned<TBitmap> b(New<TBitmap>(r.Width(), r.Height(), pf24bit));
        Form->PaintTo(b->Canvas()->Handle(), 0, 0);
        ::GdiFlush();
        return b;
    }
};

} // namespace

// The speed button's face by state: a push button, or a tool-bar button
// when flat; a divider is the tool bar's separator.
TEST_F(Themed, SpeedButtonFacesAreTheThemesElements)
{
    auto* b = New<TsSpeedButton>(Form.get());
    b->SetParent(Form.get());
    b->SetBounds(20, 20, 60, 24);
    b->SetGroupIndex(1); // held down while Down
    b->SetAllowAllUp(true);
    TOwned<TBitmap> sheet(New<TBitmap>(5 * 64, 2 * 28, pf24bit));
    sheet->Canvas()->Brush()->SetColor(clWhite);
    sheet->Canvas()->FillRect(TRect(0, 0, sheet->Width(), sheet->Height()));
    enum { Normal, Hot, Pressed, Disabled };
    for (bool flat : {false, true}) {
        b->SetFlat(flat);
        for (int look : {Normal, Hot, Pressed, Disabled}) {
            SCOPED_TRACE(testing::Message() << (flat ? "flat " : "push ") << look);
            if (look == Hot)
                b->Perform(CM_MOUSEENTER, 0, 0);
            if (look == Pressed)
                b->SetDown(true);
            if (look == Disabled)
                b->SetEnabled(false);
            TOwned<TBitmap> got = Painted();
            static const int toolBar[] = {ttbNormal, ttbHot, ttbPressed, ttbDisabled};
            static const int push[] = {tbPushButtonNormal, tbPushButtonHot, tbPushButtonPressed,
                                       tbPushButtonDisabled};
            const int state = flat ? toolBar[look] : push[look];
            TOwned<TBitmap> want = flat ? Element(L"TOOLBAR", ttbButtonPart, state, 60, 24, Back())
                                        : Element(L"BUTTON", tbPushButtonPart, state, 60, 24, Back());
            // The rim, where neither caption nor glyph reaches.
            EXPECT_EQ(Differ(got.get(), want.get(), TRect(20, 20, 80, 23), TPoint(-20, -20)), 0);
            EXPECT_EQ(Differ(got.get(), want.get(), TRect(20, 20, 23, 44), TPoint(-20, -20)), 0);
            ::BitBlt(sheet->Canvas()->Handle(), look * 64 + 2, flat * 28 + 2, 60, 24, got->Canvas()->Handle(), 20,
                     20, SRCCOPY);
            b->Perform(CM_MOUSELEAVE, 0, 0);
            b->SetDown(false);
            b->SetEnabled(true);
        }
    }
    // The divider: the separator element, 4 pixels wide in the middle.
    b->SetButtonStyle(tbsDivider);
    TOwned<TBitmap> got = Painted();
    const int x = 60 / 2 - 1;
    TOwned<TBitmap> want = Element(L"TOOLBAR", ttbSeparatorPart, ttbNormal, 60, 24, Back(), TRect(x, 0, x + 4, 24));
    EXPECT_EQ(Differ(got.get(), want.get(), TRect(20, 20, 80, 44), TPoint(-20, -20)), 0);
    ::BitBlt(sheet->Canvas()->Handle(), 4 * 64 + 2, 2, 60, 24, got->Canvas()->Handle(), 20, 20, SRCCOPY);
    SaveArtifact(sheet.get(), "themed-speedbuttons.png");
}

// The bit button with an image-list glyph draws its own face: the push
// button's element for its state over the parent's picture, then the glyph.
TEST_F(Themed, BitButtonFacesAreTheThemesElements)
{
    TOwned<TImageList> images(New<TImageList>(nullptr));
    images->SetWidth(16);
    images->SetHeight(16);
    TOwned<TBitmap> red(New<TBitmap>(16, 16, pf24bit));
    red->Canvas()->Brush()->SetColor(clRed);
    red->Canvas()->FillRect(TRect(0, 0, 16, 16));
    images->Add(red.get(), nullptr);
    auto* b = New<TsBitBtn>(Form.get());
    b->SetParent(Form.get());
    b->SetBounds(20, 20, 75, 25);
    b->SetImages(images.get());
    b->SetImageIndex(0);
    b->HandleNeeded();
    TOwned<TBitmap> sheet(New<TBitmap>(5 * 80, 29, pf24bit));
    sheet->Canvas()->Brush()->SetColor(clWhite);
    sheet->Canvas()->FillRect(TRect(0, 0, sheet->Width(), sheet->Height()));
    const struct {
        const char* Name;
        UINT ItemState;
        bool Hot, Disabled;
        int State;
    } looks[] = {
        {"normal", 0, false, false, tbPushButtonNormal},
        {"hot", 0, true, false, tbPushButtonHot},
        {"pressed", ODS_SELECTED, true, false, tbPushButtonPressed},
        {"defaulted", ODS_FOCUS, false, false, tbPushButtonDefaulted},
        {"disabled", 0, false, true, tbPushButtonDisabled},
    };
    int i = 0;
    for (const auto& look : looks) {
        SCOPED_TRACE(look.Name);
        b->Perform(look.Hot ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
        b->SetEnabled(!look.Disabled);
        TOwned<TBitmap> got(New<TBitmap>(75, 25, pf24bit));
        got->Canvas()->Brush()->SetColor(clLime);
        got->Canvas()->FillRect(TRect(0, 0, 75, 25));
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.itemState = look.ItemState | (look.Disabled ? ODS_DISABLED : 0);
        dis.hwndItem = b->Handle();
        dis.hDC = got->Canvas()->Handle();
        dis.rcItem = TRect(0, 0, 75, 25);
        b->Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        ::GdiFlush();
        TOwned<TBitmap> want = Element(L"BUTTON", tbPushButtonPart, look.State, 75, 25, Back());
        EXPECT_EQ(Differ(got.get(), want.get(), TRect(0, 0, 75, 3)), 0) << "the element over the parent's colour";
        EXPECT_EQ(Differ(got.get(), want.get(), TRect(0, 0, 3, 25)), 0);
        EXPECT_GT(CountColor(got.get(), TRect(0, 0, 75, 25), RGB(255, 0, 0)), 100) << "the glyph";
        ::BitBlt(sheet->Canvas()->Handle(), i++ * 80 + 2, 2, 75, 25, got->Canvas()->Handle(), 0, 0, SRCCOPY);
    }
    b->SetEnabled(true);
    SaveArtifact(sheet.get(), "themed-bitbuttons.png");
}

// Without a skin each tab of the page control gets a small close button;
// under a visual style it is the theme's small caption close button for
// its state (normal, hot, pushed) over what lies behind it.
TEST_F(Themed, TabCloseButtonsAreTheThemesSmallCloseButton)
{
    auto* pc = New<TsPageControl>(Form.get());
    pc->SetParent(Form.get());
    pc->SetBounds(10, 10, 260, 150);
    for (const wchar_t* caption : {L"First page", L"Second page"}) {
        auto* s = New<TsTabSheet>(Form.get());
        s->SetCaption(caption);
        s->SetPageControl(pc);
    }
    pc->SetActivePage(pc->Pages(0));
    pc->SetShowCloseBtns(true);
    TsTabBtn* btn = static_cast<TsTabSheet*>(pc->Pages(1))->Btn;
    ASSERT_NE(btn, nullptr);
    const TRect r = btn->BoundsRect();
    ASSERT_EQ(r.Width(), 15);

    TOwned<TBitmap> sheet(New<TBitmap>(3 * 19, 19, pf24bit));
    sheet->Canvas()->Brush()->SetColor(clWhite);
    sheet->Canvas()->FillRect(TRect(0, 0, sheet->Width(), sheet->Height()));
    const struct {
        const char* Name;
        int State;
    } looks[] = {{"normal", twSmallCloseButtonNormal}, {"hot", twSmallCloseButtonHot},
                 {"pushed", twSmallCloseButtonPushed}};
    int i = 0;
    for (const auto& look : looks) {
        SCOPED_TRACE(look.Name);
        if (look.State == twSmallCloseButtonHot)
            btn->Perform(CM_MOUSEENTER, 0, 0);
        if (look.State == twSmallCloseButtonPushed)
            btn->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 7));
        // The element's opaque pixels: the same over white and over black.
        TOwned<TBitmap> overWhite = Element(L"WINDOW", twSmallCloseButtonPart, look.State, 15, 15, clWhite);
        TOwned<TBitmap> overBlack = Element(L"WINDOW", twSmallCloseButtonPart, look.State, 15, 15, clBlack);
        TOwned<TBitmap> got(New<TBitmap>(pc->Width(), pc->Height(), pf24bit));
        pc->PaintTo(got->Canvas()->Handle(), 0, 0);
        ::GdiFlush();
        int opaque = 0, differ = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x) {
                const TColor w = Px(overWhite.get(), x, y);
                if (w != Px(overBlack.get(), x, y))
                    continue;
                ++opaque;
                differ += Px(got.get(), r.left + x, r.top + y) != w;
            }
        EXPECT_GT(opaque, 100) << "the theme has a small close button";
        EXPECT_EQ(differ, 0) << "the button shows the element";
        ::BitBlt(sheet->Canvas()->Handle(), i++ * 19 + 2, 2, 15, 15, got->Canvas()->Handle(), r.left, r.top,
                 SRCCOPY);
    }
    // Let go away from the button: nothing closes.
    btn->Perform(WM_LBUTTONUP, 0, MAKELPARAM(-20, -20));
    EXPECT_EQ(pc->PageCount(), 2);
    SaveArtifact(sheet.get(), "themed-tabclosebuttons.png");
}

// A skinned check box or radio button paints everything itself; when the
// system tells it to change its focus cues it takes the native theme off
// its window, so that the native button never draws the theme's look.  When
// the skin goes, the native button has its theme back.
TEST_F(Themed, ASkinnedCheckBoxSwitchesTheNativeThemeOffAndGetsItBackWithoutTheSkin)
{
    using TGetWindowTheme = HANDLE(WINAPI*)(HWND);
    auto getWindowTheme = reinterpret_cast<TGetWindowTheme>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"uxtheme.dll"), "GetWindowTheme")));
    ASSERT_NE(getWindowTheme, nullptr);
    const struct {
        const char* Name;
        TButtonControl* (*Make)(TForm*);
    } kinds[] = {
        {"check box", [](TForm* F) -> TButtonControl* { return New<TsCheckBox>(F); }},
        {"radio button", [](TForm* F) -> TButtonControl* { return New<TsRadioButton>(F); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.Name);
        TOwned<TsSkinManager> manager(managertest::NewManager());
        TButtonControl* box = k.Make(Form.get());
        box->SetParent(Form.get());
        box->SetBounds(20, 20, 120, 20);
        box->SetCaption(L"Check");
        const HWND h = box->Handle();
        ASSERT_NE(getWindowTheme(h), nullptr) << "the native button opens its theme";
        ::SendMessageW(h, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
        EXPECT_EQ(getWindowTheme(h), nullptr) << "the theme is off";
        manager->SetActive(false);
        EXPECT_NE(getWindowTheme(h), nullptr) << "the theme is back without the skin";
        delete box;
    }
}

// The wrapper that paints a skinned tree view switches the native theme off
// its window; when the skin goes the wrapper gives the window back, the same
// window, with its theme.
TEST_F(Themed, AWrappedWindowGivenBackHasItsNativeThemeAgain)
{
    using TGetWindowTheme = HANDLE(WINAPI*)(HWND);
    auto getWindowTheme = reinterpret_cast<TGetWindowTheme>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"uxtheme.dll"), "GetWindowTheme")));
    ASSERT_NE(getWindowTheme, nullptr);
    TOwned<TsSkinManager> manager(managertest::NewManager());
    auto* tree = New<TsTreeView>(Form.get());
    tree->SetParent(Form.get());
    tree->SetBounds(20, 20, 160, 120);
    const HWND h = tree->Handle();
    ASSERT_NE(tree->ListSW, nullptr) << "the skin's scroll wrapper";
    EXPECT_EQ(getWindowTheme(h), nullptr) << "the theme is off";
    manager->SetActive(false);
    ASSERT_EQ(tree->ListSW, nullptr);
    ASSERT_EQ(tree->Handle(), h);
    EXPECT_NE(getWindowTheme(h), nullptr) << "the theme is back without the skin";
    delete tree;
}
