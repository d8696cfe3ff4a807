/*
 * Tests TColorDialog and the picture dialogs three ways: a subclass overrides RunDialog to play
 * the system's part and record the CHOOSECOLORW it is handed, a TDialogSeamScope answers Execute
 * with no window at all, and the real system dialog is driven by posting a button command from its
 * OnShow handler. Custom colours travel as lines named ColorA to ColorP whose values are six hex
 * digits read straight as a COLORREF, so "00FF00" becomes 0x00FF00 and 0x123456 is written back as
 * "123456". Each real-dialog test first asserts that no seam is installed, because an installed
 * seam would answer in the system's place.
 */
#include <gtest/gtest.h>

#include "classlib/controls/Dialogs.h"
#include "classlib/graphics/Graphics.h"
#include "classlib/rtl/SysUtils.h"

#include <dlgs.h>

namespace {

// A colour dialog whose system part is played by the test: it keeps what
// the dialog was given and answers as the system would.
class TScriptedColorDialog : public TColorDialog {
public:
    using TColorDialog::TColorDialog;
    CHOOSECOLORW Given{};
    // The sixteen custom colours are copied apart from Given, which keeps only the pointer, so the
    // test sees what the dialog handed in before RunDialog changes a slot.
    COLORREF GivenCustom[16] = {};
    bool Confirm = true;
    COLORREF Chosen = 0;
    int SetCustom = -1;  // a custom slot the user changes, or -1

protected:
    bool RunDialog(CHOOSECOLORW& cc) override
    {
        Given = cc;
        std::copy(cc.lpCustColors, cc.lpCustColors + 16, GivenCustom);
        // Writing into the array plays the user editing one custom slot; slot 2 reads back as the
        // "ColorC" line and slot 5 as "ColorF".
        if (SetCustom >= 0)
            cc.lpCustColors[SetCustom] = 0x123456;
        cc.rgbResult = Chosen;
        // rgbResult is set even when Confirm is false, so the cancel case shows that the dialog
        // ignores the colour on Cancel.
        return Confirm;
    }
};

} // namespace

TEST(ColorDialog, GivesTheSystemItsSettingsAndTakesBackTheChoice)
{
    TOwned<TScriptedColorDialog> dlg(New<TScriptedColorDialog>(nullptr));
    dlg->SetColor(clRed);
    dlg->SetOptions({cdFullOpen, cdShowHelp});
    dlg->CustomColors()->Add(L"ColorA=00FF00");
    // No "ColorB" line is given at all, so slot 1 is white as well, like the unreadable slot 2.
    dlg->CustomColors()->Add(L"ColorC=zz");  // unreadable: white
    dlg->Chosen = 0x00FF80;
    dlg->SetCustom = 2;
    ASSERT_TRUE(dlg->Execute());

    const CHOOSECOLORW& g = dlg->Given;
    EXPECT_EQ(g.rgbResult, COLORREF(0x0000FF)) << "red, as the system writes colours";
    // CC_RGBINIT is expected although no option asks for it, since a starting colour is always
    // passed; options left out must leave their flags clear.
    EXPECT_EQ(g.Flags & (CC_RGBINIT | CC_FULLOPEN | CC_SHOWHELP), DWORD(CC_RGBINIT | CC_FULLOPEN | CC_SHOWHELP));
    EXPECT_FALSE(g.Flags & (CC_PREVENTFULLOPEN | CC_SOLIDCOLOR | CC_ANYCOLOR));
    // No owner was given, so the dialog is expected to be owned by the thread's active window.
    EXPECT_EQ(g.hwndOwner, GetActiveWindow());
    EXPECT_EQ(dlg->GivenCustom[0], COLORREF(0x00FF00));
    EXPECT_EQ(dlg->GivenCustom[1], COLORREF(0xFFFFFF));
    EXPECT_EQ(dlg->GivenCustom[2], COLORREF(0xFFFFFF));
    EXPECT_EQ(dlg->Color(), TColor(0x00FF80));
    // After Execute the list holds all sixteen names from A to P, with every unset slot written
    // back as FFFFFF.
    ASSERT_EQ(dlg->CustomColors()->Count(), 16);
    EXPECT_EQ(dlg->CustomColors()->Strings(0), L"ColorA=00FF00");
    EXPECT_EQ(dlg->CustomColors()->Strings(2), L"ColorC=123456");
    EXPECT_EQ(dlg->CustomColors()->Strings(15), L"ColorP=FFFFFF");

    // Cancel keeps the colour and still takes the custom colours back.
    dlg->Confirm = false;
    dlg->SetCustom = 5;
    // Execute returns false here, yet slot 5's new value still reaches the list while the colour
    // stays 0x00FF80.
    EXPECT_FALSE(dlg->Execute());
    EXPECT_EQ(dlg->Color(), TColor(0x00FF80));
    EXPECT_EQ(dlg->CustomColors()->Values(L"ColorF"), L"123456");
}

TEST(ColorDialog, SeamAnswersWithAColour)
{
    TOwned<TColorDialog> dlg(New<TColorDialog>(nullptr));
    dlg->SetColor(clRed);
    // The request carries the dialog's colour in (red) and the handler's colour out (blue);
    // returning IDOK makes Execute return true and the dialog take blue.
    TDialogSeamScope seam([](TDialogRequest& r) {
        r.Color = clBlue;
        return IDOK;
    });
    EXPECT_TRUE(dlg->Execute());
    EXPECT_EQ(seam.Last().Kind, TDialogKind::ColorDialog);
    EXPECT_EQ(seam.Last().Color, clRed);
    EXPECT_EQ(seam.Last().Dialog, dlg.get());
    EXPECT_EQ(dlg->Color(), clBlue);

    // A scope with no handler answers Cancel, so the colour set just before stays red.
    TDialogSeamScope cancel;
    dlg->SetColor(clRed);
    EXPECT_FALSE(dlg->Execute());
    EXPECT_EQ(dlg->Color(), clRed);
}

namespace {

// Show posts rather than sends the command, so it arrives through the dialog's own message loop
// after OnShow returns; Button picks OK or Cancel.
struct TColorDriver : TObject {
    int Shows = 0, Closes = 0;
    WPARAM Button = IDOK;
    void Show(TObject* Sender)
    {
        ++Shows;
        PostMessageW(static_cast<TCommonDialog*>(Sender)->Handle(), WM_COMMAND, Button, 0);
    }
    void Close(TObject*) { ++Closes; }
};

} // namespace

// The system's dialog shows, tells of its showing and closing, counts as a
// modal phase, and gives the colour it was opened on when confirmed.
TEST(ColorDialog, RealDialogShowsAndCloses)
{
    ASSERT_FALSE(DialogSeamInstalled());
    TColorDriver driver;
    TOwned<TColorDialog> dlg(New<TColorDialog>(nullptr));
    dlg->OnShow = Bind(&driver, &TColorDriver::Show);
    dlg->OnClose = Bind(&driver, &TColorDriver::Close);
    dlg->SetColor(TColor(0x336699));
    const int level = Application->ModalLevel();
    int levelInside = -1;
    // The handler records the modal level at the moment the dialog's modal phase begins, to show
    // it is one above the level outside.
    struct TLevel : TObject {
        int* Out;
        void Begin(TObject*) { *Out = Application->ModalLevel(); }
    } watch;
    watch.Out = &levelInside;
    Application->OnModalBegin = Bind(&watch, &TLevel::Begin);
    EXPECT_TRUE(dlg->Execute());
    Application->OnModalBegin = {};
    // Confirming without touching the dialog gives back the colour it was opened on.
    EXPECT_EQ(dlg->Color(), TColor(0x336699));
    EXPECT_EQ(driver.Shows, 1);
    EXPECT_EQ(driver.Closes, 1);
    EXPECT_EQ(levelInside, level + 1);
    EXPECT_EQ(Application->ModalLevel(), level);
    // The handle is valid only while the dialog is up and is null again after it closes.
    EXPECT_EQ(dlg->Handle(), nullptr);

    driver.Button = IDCANCEL;
    dlg->SetColor(clRed);
    EXPECT_FALSE(dlg->Execute());
    EXPECT_EQ(dlg->Color(), clRed);
    EXPECT_EQ(driver.Closes, 2);
}

TEST(ColorDialog, PublishedAndRegistered)
{
    TOwned<TColorDialog> dlg(New<TColorDialog>(nullptr));
    // An empty option set reads as an empty string, while setting accepts a bracketed,
    // comma-separated list.
    EXPECT_EQ(GetSetProp(dlg.get(), L"Options"), L"");
    SetSetProp(dlg.get(), L"Options", L"[cdFullOpen, cdAnyColor]");
    EXPECT_EQ(dlg->Options(), (TColorDialogOptions{cdFullOpen, cdAnyColor}));
    EXPECT_TRUE(IsPublishedProp(dlg.get(), L"CustomColors"));
    EXPECT_EQ(GetIntProp(dlg.get(), L"Color"), clBlack);
    // Each of these class names must be registered so that it can be found by name.
    for (const wchar_t* name : {L"TColorDialog", L"TOpenPictureDialog", L"TSavePictureDialog"})
        EXPECT_TRUE(GetClass(name).Assigned()) << name;
}

TEST(PictureDialog, FiltersEveryPictureFormatAndSavesAsASaveDialog)
{
    TOwned<TOpenPictureDialog> open(New<TOpenPictureDialog>(nullptr));
    TOwned<TSavePictureDialog> save(New<TSavePictureDialog>(nullptr));
    // Both picture dialogs filter on every format registered under the TGraphic base, which
    // includes *.bmp.
    EXPECT_EQ(open->Filter(), GraphicFilter(GraphicClass<TGraphic>()));
    EXPECT_NE(open->Filter().find(L"*.bmp"), UnicodeString::npos);
    EXPECT_EQ(save->Filter(), open->Filter());
    // Under a seam the picture dialogs report the open and save kinds of a plain file dialog.
    TDialogSeamScope seam;
    open->Execute();
    EXPECT_EQ(seam.Last().Kind, TDialogKind::OpenDialog);
    save->Execute();
    EXPECT_EQ(seam.Last().Kind, TDialogKind::SaveDialog);
}

namespace {

// Types a name into the shown open dialog, tells the dialog's hook that the
// selection changed, as the dialog does, then cancels.
struct TSelector : TObject {
    std::vector<UnicodeString> Seen;
    // Enumeration callback: it skips children without the "KvCommonDialog" property and, at the
    // first one that has it, stores its handle in Out and returns FALSE to stop.
    static BOOL CALLBACK FindHook(HWND Wnd, LPARAM Out)
    {
        if (!GetPropW(Wnd, L"KvCommonDialog"))
            return TRUE;
        *reinterpret_cast<HWND*>(Out) = Wnd;
        return FALSE;
    }
    void Show(TObject* Sender)
    {
        HWND dlg = static_cast<TCommonDialog*>(Sender)->Handle();
        HWND hook = nullptr;
        EnumChildWindows(dlg, &FindHook, reinterpret_cast<LPARAM>(&hook));
        EXPECT_NE(hook, nullptr);
        const wchar_t* name = L"그림.bmp";
        // The name is set in both edt1 and cmb13, so it lands in whichever of the two the shown
        // dialog uses as its name box.
        SendMessageW(dlg, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(name));
        SendMessageW(dlg, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(name));
        OFNOTIFYW notify{};
        notify.hdr.hwndFrom = dlg;
        notify.hdr.code = CDN_SELCHANGE;
        // A hand-built CDN_SELCHANGE sent to the hook makes the dialog read the selection, which
        // Changed then sees through FileName.
        SendMessageW(hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
        PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
    }
    void Changed(TObject* Sender) { Seen.push_back(static_cast<TOpenDialog*>(Sender)->FileName()); }
};

} // namespace

// While the dialog is up FileName tells the selected file; a cancelled
// dialog leaves the proposed name.
TEST(OpenDialog, SelectionChangesTellTheSelectedFile)
{
    ASSERT_FALSE(DialogSeamInstalled());
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    const UnicodeString dir = UnicodeString(tmp) + L"kvselchange";
    CreateDirectoryW(dir.c_str(), nullptr);

    TSelector selector;
    TOwned<TOpenPictureDialog> dlg(New<TOpenPictureDialog>(nullptr));
    dlg->SetInitialDir(dir);
    dlg->SetFileName(L"제안.bmp");
    dlg->OnShow = Bind(&selector, &TSelector::Show);
    dlg->OnSelectionChange = Bind(&selector, &TSelector::Changed);
    // Execute returns false because the selector cancels.
    EXPECT_FALSE(dlg->Execute());
    ASSERT_FALSE(selector.Seen.empty());
    // The typed name is resolved against the initial folder; SameText is used because the case of
    // the path may differ.
    EXPECT_TRUE(SameText(selector.Seen.back(), dir + L"\\그림.bmp")) << selector.Seen.back();
    // After the cancel, FileName is the proposed name again, not the selection seen while the
    // dialog was up.
    EXPECT_EQ(dlg->FileName(), L"제안.bmp");
    RemoveDirectoryW(dir.c_str());
}
