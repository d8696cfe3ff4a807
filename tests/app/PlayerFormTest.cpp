/*
 * Tests the viewer's main window, TPlayerForm, against a book set out in a temporary folder: a
 * movie beside the executable, an optional page-settings file in a folder named after the book, an
 * optional ini and a replaced command line. TBookFixture builds that layout and puts back the
 * command line and the global PlayerForm pointer. TDialogSeamScope catches the messages the form
 * would show, so their kind, text and answers can be checked without a real dialog. The tests
 * cover the resource layout, caption and size, checks on the movie, the command line, border
 * style, close confirmation and the built-in skin.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/AppTestUtils.h"
#include "app/VKBViewerMainFormUnit.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/core/sSkinManager.h"
#include "skin/forms/kvDials.h"
#include "skin/forms/sSkinMenus.h"

namespace {

// A book folder and the command line the main window reads, put back at
// the end of the scope.
class TBookFixture {
public:
    // Saves the command line before changing it and clears PlayerForm, so no earlier form is taken
    // as the main window. It writes MovieBytes as <exe name>.swf next to the executable; tests
    // that want a bad movie delete or overwrite that file.
    TBookFixture(const UnicodeString& exeName, std::vector<UnicodeString> args = {})
        : FSaved(ViewerCommandLine())
    {
        ViewerCommandLine().ExeName = Dir / exeName;
        ViewerCommandLine().Args = std::move(args);
        PlayerForm = nullptr;
        WriteBytes(ChangeFileExt(Dir / exeName, L".swf"), MovieBytes());
    }
    // Restores the saved command line and clears PlayerForm, so the next test starts with no main
    // window.
    ~TBookFixture()
    {
        ViewerCommandLine() = FSaved;
        PlayerForm = nullptr;
    }
    // The file goes to <Dir>\<book>_Page_Img\Page_var.txt as raw bytes, so a test can put any
    // bytes, ASCII or not, into it.
    void PageSettings(const UnicodeString& book, const std::string& content)
    {
        UnicodeString folder = Dir / (book + L"_Page_Img");
        CreateDirectoryW(folder.c_str(), nullptr);
        WriteBytes(folder + L"\\Page_var.txt", content);
    }
    void ViewerArgs(std::vector<UnicodeString> args) { ViewerCommandLine().Args = std::move(args); }
    // The form reads the command line, the ini and the book's files while it is created, so the
    // fixture must be set up before Create.
    TOwned<TPlayerForm> Create() { return TOwned<TPlayerForm>(New<TPlayerForm>(nullptr)); }

    TTempDir Dir;

private:
    TViewerCommandLine FSaved;
};

TEST(PlayerForm, ResourceGivesTheComponentsInOrder)
{
    TBookFixture book(L"launcher.exe");
    TOwned<TPlayerForm> form = book.Create();
    // The resource makes exactly five components, in this order.
    ASSERT_EQ(form->ComponentCount(), 5);
    EXPECT_EQ(form->Components(0), form->FlashPlayer);
    EXPECT_EQ(form->Components(1), form->imgSaveDialog);
    EXPECT_EQ(form->Components(2), form->fileSaveDialog);
    EXPECT_EQ(form->Components(3), form->FileOpenDialog);
    EXPECT_EQ(form->Components(4), form->sSkinManager1);
    ASSERT_NE(form->FlashPlayer, nullptr);
    ASSERT_NE(form->FileOpenDialog, nullptr);

    EXPECT_EQ(form->FlashPlayer->Align(), alClient);
    EXPECT_EQ(form->FlashPlayer->WMode(), L"Window");
    EXPECT_EQ(form->FlashPlayer->Quality(), L"High");
    EXPECT_EQ(form->FlashPlayer->Scale(), L"NoScale");
    EXPECT_TRUE(form->FlashPlayer->OnFSCommand == Bind(form.get(), &TPlayerForm::FlashPlayerFSCommand));

    TOpenOptions options = {ofHideReadOnly, ofNoChangeDir, ofEnableSizing};
    EXPECT_EQ(form->imgSaveDialog->Filter(), L"ImageFile|*.jpg,*.bmp");
    EXPECT_EQ(form->fileSaveDialog->Filter(), L"PDF 파일|*.pdf");
    EXPECT_EQ(form->FileOpenDialog->Filter(), L"텍스트 파일|*.txt");
    EXPECT_EQ(form->imgSaveDialog->Options(), options);
    EXPECT_EQ(form->fileSaveDialog->Options(), options);
    EXPECT_EQ(form->FileOpenDialog->Options(), options);

    // The designed 800x600 client size is kept, even though a window with no page settings opens
    // maximised.
    EXPECT_EQ(form->ClientWidth(), 800);   // designed size, kept while maximised
    EXPECT_EQ(form->ClientHeight(), 600);
    EXPECT_EQ(form->Position(), poMainFormCenter);
    EXPECT_EQ(form->Font()->Name(), L"Tahoma");
    EXPECT_EQ(form->Font()->Height(), -11);
    // Name is empty because the resource's name went through SetName, which captions the window
    // (see SetNameCaptionsTheMainWindow).
    EXPECT_EQ(form->Name(), L"");   // the name went to the caption
}

TEST(PlayerForm, WithoutPageSettingsTheTitleIsTheBookNameAndTheWindowMaximised)
{
    // With no page settings, only the exact name "launcher.exe" gets the fixed title; any other
    // name, including one that differs only in case, gives the file name without its extension.
    struct {
        UnicodeString Exe;
        UnicodeString Caption;
    } cases[] = {
        {L"launcher.exe", L"VKB EBook Viewer"},
        {L"Launcher.exe", L"Launcher"},   // exact comparison
        {L"MyBook.exe", L"MyBook"},
    };
    for (const auto& c : cases) {
        TBookFixture book(c.Exe);
        TOwned<TPlayerForm> form = book.Create();
        EXPECT_EQ(form->Caption(), c.Caption);
        EXPECT_EQ(form->WindowState(), wsMaximized);
        EXPECT_EQ(form->FlashPlayer->Movie(), ChangeFileExt(book.Dir / c.Exe, L".swf"));
        EXPECT_EQ(form->BorderStyle(), bsSizeable);
    }
}

TEST(PlayerForm, PageSettingsGiveTitleAndSize)
{
    // Sizes larger than the screen are cut to the screen size, and a normal window is centred, so
    // the expected values need the screen's size.
    int sw = Screen->Width(), sh = Screen->Height();
    ASSERT_GT(sw, 400);
    ASSERT_GT(sh, 300);
    struct {
        const char* Name;
        std::string Content;
        UnicodeString Caption;
        TWindowState State;
        // Only wsNormal cases check the size. A size above the screen is cut to the screen (width
        // sw+200 gives sw and Left 0). A width of 0 or less, a height of 0, or fullscreen=true
        // (exact case) after the size gives a maximised window. %26 in the title becomes "&", and
        // key names are matched by case, so "Title" leaves the caption empty.
        int Width, Height;   // checked when State is wsNormal
    } cases[] = {
        {"title and size", "&title=Tom %26 Jerry %26 Co&&width=400&&height=300&", L"Tom & Jerry & Co", wsNormal, 400, 300},
        {"wider than the screen", "&title=W&&width=" + std::to_string(sw + 200) + "&&height=300&", L"W", wsNormal, sw, 300},
        {"taller than the screen", "&title=H&&width=400&&height=" + std::to_string(sh + 1) + "&", L"H", wsNormal, 400, sh},
        {"width 0: height not read", "&title=Z&&width=0&&height=abc&", L"Z", wsMaximized, 0, 0},
        {"negative width", "&title=N&&width=-5&&height=300&", L"N", wsMaximized, 0, 0},
        {"height 0", "&title=N&&width=400&&height=0&", L"N", wsMaximized, 0, 0},
        {"fullscreen after the size", "&title=F&&width=400&&height=300&&fullscreen=true&", L"F", wsMaximized, 0, 0},
        {"fullscreen is exact", "&title=F&&width=400&&height=300&&fullscreen=TRUE&", L"F", wsNormal, 400, 300},
        {"%26 is case-sensitive, title missing", "&Title=x&&width=400&&height=300&", L"", wsNormal, 400, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TBookFixture book(L"Book.exe");
        book.PageSettings(L"Book", c.Content);
        TDialogSeamScope seam;
        TOwned<TPlayerForm> form = book.Create();
        // None of these cases shows a message: with width 0 the height is never read, so
        // "height=abc" there goes unreported.
        EXPECT_EQ(seam.Count(), 0u);
        EXPECT_EQ(form->Caption(), c.Caption);
        EXPECT_EQ(form->WindowState(), c.State);
        if (c.State == wsNormal) {
            EXPECT_EQ(form->Width(), c.Width);
            EXPECT_EQ(form->Height(), c.Height);
            // Centring, e.g. sw 1920 and width 400: Left = (1920 - 400) / 2 = 760.
            EXPECT_EQ(form->Left(), (sw - c.Width) / 2);
            EXPECT_EQ(form->Top(), (sh - c.Height) / 2);
        }
        EXPECT_EQ(form->FlashPlayer->Movie(), book.Dir / L"Book.swf");
    }
}

// A size that is no number is reported with the file and the key it came
// from, and counts as no size: the book plays in a maximised window.
TEST(PlayerForm, BadSizeIsReportedWithItsFileAndKeyAndTheBookPlaysMaximised)
{
    struct {
        std::string Settings;
        const wchar_t* Key;
    } cases[] = {
        {"&title=Bad&", L"width"},   // no width at all
        {"&title=Bad&&width=abc&&height=300&", L"width"},
        {std::string("&title=Bad&&width=\x93\xfe\x01\x7f&&height=300&"), L"width"},
        {"&title=Bad&&width=99999999999&&height=300&", L"width"},
        {"&title=Bad&&width=400&&height=tall&", L"height"},   // a valid width first
        {"&title=Bad&&width=400&&height=300px&", L"height"},
        {"&title=Bad&&width=400&", L"height"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Settings);
        TBookFixture book(L"Book.exe");
        book.PageSettings(L"Book", c.Settings);
        TDialogSeamScope seam;
        TOwned<TPlayerForm> form = book.Create();
        ASSERT_EQ(seam.Count(), 1u);
        EXPECT_EQ(seam.Last().Kind, TDialogKind::ShowMessage);
        // The message names the settings file by its full path and gives the bad key.
        EXPECT_EQ(seam.Last().Text, book.Dir / L"Book_Page_Img\\Page_var.txt 파일의 " + c.Key +
                                        L" 값이 올바르지 않습니다.\r\n창을 최대화하여 엽니다.");
        EXPECT_EQ(form->Caption(), L"Bad");
        EXPECT_EQ(form->WindowState(), wsMaximized);
        EXPECT_EQ(form->FlashPlayer->Movie(), book.Dir / L"Book.swf");
        // A bad size only changes the window state; the book still opens with its title and movie.
        EXPECT_TRUE(form->BookOpened());
    }
}

// A movie that is missing or no movie file is reported with its path, and
// the book is not opened: no movie is handed to the control.
TEST(PlayerForm, MissingOrDamagedMovieIsReportedAndTheBookNotOpened)
{
    // Writes n as four little-endian bytes, the length field after the three-byte signature and
    // one-byte version.
    auto le32 = [](uint32_t n) { return std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)}; };
    struct {
        const char* Name;
        bool Write;
        std::string Bytes;
        bool Opens;
    } cases[] = {
        {"missing", false, "", false},
        {"empty", true, "", false},
        {"shorter than a header", true, "FWS\x08\x08", false},
        {"another signature", true, "GIF89a\x01\x00\x01\x00", false},
        {"version 0", true, std::string("FWS\0", 4) + le32(8), false},
        {"cut short of its length", true, "FWS\x08" + le32(100) + std::string(50, 'x'), false},
        {"a length below its header", true, "FWS\x08" + le32(4), false},
        {"uncompressed, whole", true, "FWS\x08" + le32(20) + std::string(12, 'x'), true},
        {"longer than its length", true, "FWS\x08" + le32(8) + "tail", true},
        {"zlib, unpacked elsewhere", true, "CWS\x0a" + le32(5000) + "\x78\x9c", true},
        {"LZMA", true, "ZWS\x0d" + le32(5000) + le32(2) + "\x5d\0\0\x10\0xx", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TBookFixture book(L"Book.exe");
        UnicodeString movie = book.Dir / L"Book.swf";
        DeleteFileW(movie.c_str());
        if (c.Write)
            WriteBytes(movie, c.Bytes);
        TDialogSeamScope seam;
        TOwned<TPlayerForm> form = book.Create();
        // A rejected movie leaves Movie empty and shows a single message with the movie's path.
        EXPECT_EQ(form->BookOpened(), c.Opens);
        if (c.Opens) {
            EXPECT_EQ(seam.Count(), 0u);
            EXPECT_EQ(form->FlashPlayer->Movie(), movie);
        } else {
            ASSERT_EQ(seam.Count(), 1u);
            EXPECT_EQ(seam.Last().Kind, TDialogKind::ShowMessage);
            EXPECT_EQ(seam.Last().Text, movie + L" 파일이 없거나 손상되었습니다.\r\n책을 열 수 없습니다.");
            EXPECT_EQ(form->FlashPlayer->Movie(), L"");
        }
    }
    // A folder by the movie's name is no movie either.
    TBookFixture book(L"Book.exe");
    DeleteFileW((book.Dir / L"Book.swf").c_str());
    // A folder named like the movie fails the same check as a missing file.
    CreateDirectoryW((book.Dir / L"Book.swf").c_str(), nullptr);
    TDialogSeamScope seam;
    TOwned<TPlayerForm> form = book.Create();
    EXPECT_FALSE(form->BookOpened());
    EXPECT_EQ(seam.Count(), 1u);
}

TEST(PlayerForm, CommandLineChoosesTheBook)
{
    {
        // Another book named by the first argument; styles still from the viewer's ".ini".
        TBookFixture book(L"viewer.exe");
        // A first argument that names another executable makes that file's base name the book, for
        // its settings folder and its movie; the ini still comes from the viewer.
        UnicodeString other = book.Dir / L"book2.exe";
        book.ViewerArgs({other});
        book.PageSettings(L"book2", "&title=Second&&width=400&&height=300&");
        WriteBytes(book.Dir / L"book2.swf", MovieBytes());
        TOwned<TPlayerForm> form = book.Create();
        EXPECT_EQ(form->Caption(), L"Second");
        EXPECT_EQ(form->FlashPlayer->Movie(), book.Dir / L"book2.swf");
    }
    // Arguments holding "-p" are start pages, not books, so the executable stays the book.
    for (UnicodeString arg : {L"-p12", L"x-p5"}) {
        // A start page keeps the executable as the book.
        TBookFixture book(L"Book.exe", {arg});
        TOwned<TPlayerForm> form = book.Create();
        EXPECT_EQ(form->Caption(), L"Book");
        EXPECT_EQ(form->FlashPlayer->Movie(), book.Dir / L"Book.swf");
    }
}

TEST(PlayerForm, MainFormBorderStyleFromTheIni)
{
    struct {
        const char* Ini;
        TFormBorderStyle Expect;
    } cases[] = {
        {"[MainForm]\r\nBorderStyle=bsNone\r\n", bsNone},
        {"[MainForm]\r\nBorderStyle=bsnone\r\n", bsSizeable},
        {"[MainForm]\r\nBorderStyle=bsDialog\r\n", bsSizeable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Ini);
        TExeIni ini(c.Ini);
        TBookFixture book(L"Book.exe");
        TOwned<TPlayerForm> form = book.Create();
        EXPECT_EQ(form->BorderStyle(), c.Expect);
    }
}

// Every way the main window is to open maximised holds once it is shown,
// with its designed border and without one.
TEST(PlayerForm, OpensMaximisedWithAndWithoutBorder)
{
    // Three ways to open maximised: no settings file, fullscreen=true, and a height of 0.
    const char* settings[] = {
        nullptr,   // no page settings
        "&title=F&&width=400&&height=300&&fullscreen=true&",
        "&title=Z&&width=400&&height=0&",
    };
    for (const char* ini : {"", "[MainForm]\r\nBorderStyle=bsNone\r\n"}) {
        for (const char* content : settings) {
            SCOPED_TRACE(testing::Message() << ini << " / " << (content ? content : "no page settings"));
            TExeIni styles(ini);
            TBookFixture book(L"Book.exe");
            if (content)
                book.PageSettings(L"Book", content);
            TOwned<TPlayerForm> form = book.Create();
            // The window must be shown before IsZoomed can confirm that the maximised state took
            // effect.
            form->Show();
            EXPECT_TRUE(IsZoomed(form->Handle()));
            EXPECT_EQ(form->WindowState(), wsMaximized);
        }
    }
}

TEST(PlayerForm, StartPageIsShownAndPassedToTheMovie)
{
    struct {
        UnicodeString Arg;
        UnicodeString Page;
    } cases[] = {{L"-p12", L"12"}, {L"x-p5", L"p5"}, {L"-p", L""}};
    for (const auto& c : cases) {
        TBookFixture book(L"Book.exe", {c.Arg});
        TOwned<TPlayerForm> form = book.Create();
        TDialogSeamScope seam;
        form->FormShow(form.get());
        // FormShow shows the page in two messages and then sets _root.BOOKLOAD_FIRSTPAGE in the
        // movie.
        ASSERT_EQ(seam.Count(), 2u);
        EXPECT_EQ(seam.Requests[0].Kind, TDialogKind::ShowMessage);
        EXPECT_EQ(seam.Requests[0].Text, c.Page);
        EXPECT_EQ(seam.Requests[1].Text, c.Page);
        EXPECT_EQ(form->FlashPlayer->GetVariable(L"_root.BOOKLOAD_FIRSTPAGE"), c.Page);
    }
    // When the argument names another book there is no start page, so no message is shown and the
    // variable stays empty.
    TBookFixture book(L"Book.exe");
    book.ViewerArgs({book.Dir / L"other.exe"});
    WriteBytes(book.Dir / L"other.swf", MovieBytes());
    TOwned<TPlayerForm> form = book.Create();
    TDialogSeamScope seam;
    form->FormShow(form.get());
    EXPECT_EQ(seam.Count(), 0u);
    EXPECT_EQ(form->FlashPlayer->GetVariable(L"_root.BOOKLOAD_FIRSTPAGE"), L"");
}

TEST(PlayerForm, ClosingAsksAndNoKeepsTheWindow)
{
    TBookFixture book(L"Book.exe");
    TOwned<TPlayerForm> form = book.Create();
    struct {
        int Answer;
        TCloseAction Action;
    } cases[] = {{mrNo, caNone}, {mrYes, caFree}, {mrCancel, caFree}};
    for (const auto& c : cases) {
        TDialogSeamScope seam;
        seam.Answer(c.Answer);
        TCloseAction action = caHide;
        form->FormClose(form.get(), action);
        EXPECT_EQ(action, c.Action);
        ASSERT_EQ(seam.Count(), 1u);
        EXPECT_EQ(seam.Last().Kind, TDialogKind::MessageDlg);
        EXPECT_EQ(seam.Last().Text, L"종료하시겠습니까?");
        EXPECT_EQ(seam.Last().DlgType, mtInformation);
        EXPECT_EQ(seam.Last().Buttons, TMsgDlgButtons({mbYes, mbNo}));
    }

    // Through the window: No leaves it open and not freed.
    form->Show();
    TDialogSeamScope seam;
    seam.Answer(mrNo);
    // Close goes through the real close path; answering No leaves the window existing and visible.
    form->Close();
    EXPECT_EQ(seam.Count(), 1u);
    EXPECT_TRUE(IsWindow(form->Handle()));
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
}

TEST(PlayerForm, SetNameCaptionsTheMainWindow)
{
    TBookFixture book(L"Book.exe");
    TOwned<TPlayerForm> main = book.Create();
    TOwned<TPlayerForm> other = book.Create();
    // With PlayerForm set, SetName on another form captions the main window, not the form itself.
    PlayerForm = main.get();
    other->SetName(L"Title & more");
    EXPECT_EQ(main->Caption(), L"Title & more");
    EXPECT_EQ(other->Caption(), L"Book");
    EXPECT_EQ(other->Name(), L"");

    // Once the main window is gone its variable no longer points at it.
    main.reset();
    EXPECT_EQ(PlayerForm, nullptr);
    other->SetName(L"Later");
    EXPECT_EQ(other->Caption(), L"Later");
}

} // namespace

// The form's skin manager becomes DefaultManager, with its built-in skin loaded and active, the
// third-party mapping, menu support and creation hook in place.
TEST(PlayerForm, CarriesTheBuiltInSkinLoadedAndAnnounced)
{
    TBookFixture book(L"launcher.exe");
    TOwned<TPlayerForm> form = book.Create();
    TsSkinManager* sm = form->sSkinManager1;
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(DefaultManager, sm);
    EXPECT_EQ(sm->SkinName(), L"Calm Blue-Grey (internal)");
    EXPECT_EQ(sm->SkinDirectory(), L"C:\\Skins");
    EXPECT_TRUE(sm->SkinData->Active);
    EXPECT_GE(sm->GetSkinIndex(L"FORM"), 0);
    EXPECT_EQ(sm->ThirdParty()->GetString(tpButton), L"TButton");
    // No skin change is still in progress once the form is created.
    EXPECT_FALSE(aSkinChanging);
    // The viewer links the form skinning: menu settings and the creation hook.
    auto* support = dynamic_cast<TkvMenuSupport*>(sm->MenuSupport());
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(support->IcoLineSkin(), L"ICOLINE");
    EXPECT_EQ(support->ExtraLineFont()->Height(), -11);
    EXPECT_NE(dynamic_cast<TsSkinableMenus*>(sm->SkinableMenus()), nullptr);
    EXPECT_TRUE(sm->HookInstalled());
    EXPECT_NE(HookCallback, nullptr);
}
