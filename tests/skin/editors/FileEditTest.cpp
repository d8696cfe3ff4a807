// The file and folder edits on the built-in skin, in a folder tree the test
// makes: files dropped from the shell (a WM_DROPFILES the test builds, with
// a name far longer than 254 characters, Korean names, several names with
// and without multiple selection, a refused name, an empty drop), the drop
// handle released every time; the file edit's dialog through the class
// library's dialog seam (what it opens on, OK, Cancel, the events), its
// dialog kinds and settings; the folder edit's dialog (the library's folder
// form, answered through the seam: OK, Cancel, a folder that vanished,
// the current folder); long and short names; form resources; the buttons'
// built-in glyphs by pixels; teardown with the resources counted.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "classlib/controls/Dialogs.h"
#include "classlib/controls/DropFiles.h"
#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/streaming/FormReader.h"
#include "skin/base/kvntUtils.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/editors/kvPathDialog.h"
#include "skin/editors/sComboEdit.h"
#include "skin/editors/sDialogs.h"
#include "skin/editors/sTooledit.h"
#include "support/ControlsFixture.h"
#include "support/DroppedFiles.h"
#include "support/OnExceptionScope.h"
#include "support/ResourceCount.h"
#include "support/TempDir.h"

using namespace ctltest;
using namespace droptest;

namespace {

// Creates an empty file at Path, or empties one that is already there. A failed assertion here
// returns only from this helper, so the test that called it goes on running.
void MakeFile(const std::wstring& Path)
{
    HANDLE h = ::CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ::CloseHandle(h);
}

// A name far past the 254 characters a fixed buffer once held.
const std::wstring LongName = L"C:\\" + std::wstring(140, L'긴') + L"\\" + std::wstring(150, L'n') + L".txt";

// Prints the whole window, frame and client area, into a new 24-bit bitmap of the control's size.
// GdiFlush makes sure every queued drawing has reached the bitmap before its pixels are read.
TOwned<TBitmap> Print(TWinControl* C)
{
    C->HandleNeeded();
    TOwned<TBitmap> b(New<TBitmap>(C->Width(), C->Height(), pf24bit));
    C->Perform(WM_PRINT, reinterpret_cast<WPARAM>(b->Canvas()->Handle()), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    ::GdiFlush();
    return b;
}

// Compares the two pictures only inside R, so both must be at least as large as R. It stops at the
// first pixel that differs.
bool SamePixels(TBitmap* A, TBitmap* B, const TRect& R)
{
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x)
            if (Px(A, x, y) != Px(B, x, y))
                return false;
    return true;
}

// A combo edit whose button shows a chosen image of the built-in glyphs.
class TGlyphEdit : public TsComboEdit {
public:
    // FDefBmpID is set in the constructor, so the button is made with the image chosen by the
    // test. TGlyphEdit exists only so the test can reach that member.
    TGlyphEdit(TComponent* AOwner, int Image) : TsComboEdit(AOwner) { FDefBmpID = Image; }
};

// What the edits' events saw.
struct TEvents : TObject {
    // Counts the drops that the edits accepted. A refused drop or an empty drop leaves it
    // unchanged.
    int Drops = 0;
    // The message of each exception that reached the handler SetUp binds, in arrival order.
    std::vector<UnicodeString> Handled;
    std::vector<UnicodeString> Before;
    // When set, BeforeDialog clears Action, and the dialog does not open.
    bool RefuseBefore = false;
    // One entry for each after-dialog event: the name it was given and its Action. Action is false
    // when the dialog was cancelled.
    std::vector<std::pair<UnicodeString, bool>> After;
    // When not empty, AfterDialog writes this into Name. The file edit takes the new name as its
    // text; the folder edit does not.
    UnicodeString ReplaceAfter;
    // The edit's text while the after-dialog event runs.
    UnicodeString TextAfter;
    // Counts the drops that the edits reported.
    void Dropped(TObject*) { ++Drops; }
    // Bound as the exception handler, so a refused name lands here as a message and is not thrown
    // out of SendMessageW.
    void Failed(TObject*, Exception* E) { Handled.push_back(E->Message()); }
    void BeforeDialog(TObject*, UnicodeString& Name, bool& Action)
    {
        // The name is recorded even when the dialog is refused, so Before also counts the clicks
        // that opened nothing.
        Before.push_back(Name);
        if (RefuseBefore)
            Action = false;
    }
    void AfterDialog(TObject* Sender, UnicodeString& Name, bool& Action)
    {
        After.emplace_back(Name, Action);
        // Reads the sender's text while the event runs. This shows whether the edit took the
        // choice before raising the event.
        TextAfter = static_cast<TCustomEdit*>(Sender)->Text();
        if (!ReplaceAfter.empty())
            Name = ReplaceAfter;
    }
};

// Keeps the process's current folder across a test.
struct TCurrentDirKeeper {
    // Captures the current folder when the keeper is built. The destructor restores it, even when
    // an assertion ends the test early.
    UnicodeString Saved = GetCurrentDir();
    ~TCurrentDirKeeper() { SetCurrentDir(Saved); }
};

// A folder tree of its own: folders "A", "B" and "가 폴더", a file "f.txt".
class FileEdits : public ControlsTest {
protected:
    // The temporary folder tree that each test works in.
    TTempDir Dir;
    TEvents Events;
    // Optional, so that the scope can be made after the base SetUp and ended before the base
    // TearDown.
    std::optional<TOnExceptionScope> Errors;

    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->Show();
        for (const wchar_t* d : {L"A", L"B", L"가 폴더"})
            ::CreateDirectoryW(Dir.File(d).c_str(), nullptr);
        MakeFile(Dir.File(L"f.txt"));
        // Routes the class library's exceptions to Events.Failed from now until TearDown.
        Errors.emplace(Bind(&Events, &TEvents::Failed));
    }
    void TearDown() override
    {
        // Ends the exception scope first, so the handler stops before the base class frees the
        // form and its edits.
        Errors.reset();
        ControlsTest::TearDown();
    }
    template <class T>
    T* Place(int Y = 10)
    {
        auto* e = New<T>(Form.get());
        e->SetParent(Form.get());
        e->SetBounds(10, Y, 200, 21);
        // The events are bound before the window exists, so drops and dialogs on a fresh edit are
        // already recorded.
        e->OnDropFiles = Bind(&Events, &TEvents::Dropped);
        e->OnBeforeDialog = Bind(&Events, &TEvents::BeforeDialog);
        e->OnAfterDialog = Bind(&Events, &TEvents::AfterDialog);
        e->HandleNeeded();
        return e;
    }
    // Drops Names on E; true when the drop was released.
    static bool Drop(TWinControl* E, const std::vector<std::wstring>& Names)
    {
        // MakeDrop builds a real HDROP. SendMessageW runs the edit's handler synchronously.
        // Released then tells whether the edit released the handle, which every drop must do,
        // including refused and empty ones.
        HDROP drop = MakeDrop(Names);
        const LRESULT result = ::SendMessageW(E->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        EXPECT_EQ(result, 0);
        return Released(drop);
    }
    // The full path of Name inside the test's folder tree.
    UnicodeString Sub(const wchar_t* Name) const { return Dir.File(Name); }
};

} // namespace

// ---------------------------------------------------------------------------
// Drops

TEST_F(FileEdits, TheWindowTakesDropsOnlyWhileAcceptFilesIsSet)
{
    // Built without Place, so AcceptFiles is set before any window exists. The window made
    // afterwards must still register for drops.
    auto* e = New<TsFilenameEdit>(Form.get());
    e->SetParent(Form.get());
    EXPECT_FALSE(e->AcceptFiles());
    e->SetAcceptFiles(true);
    e->HandleNeeded();
    EXPECT_TRUE(AcceptsDroppedFiles(e->Handle())) << "a window made later is registered";
    e->SetAcceptFiles(false);
    EXPECT_FALSE(AcceptsDroppedFiles(e->Handle()));
    e->SetAcceptFiles(true);
    EXPECT_TRUE(AcceptsDroppedFiles(e->Handle()));
    // Destroys the window. HandleNeeded then makes a new one, which must be registered again from
    // the property.
    e->RecreateWnd();
    e->HandleNeeded();
    EXPECT_TRUE(AcceptsDroppedFiles(e->Handle())) << "and a window made again";
    // A folder edit starts without AcceptFiles, so its window is not registered.
    auto* d = Place<TsDirectoryEdit>(40);
    EXPECT_FALSE(AcceptsDroppedFiles(d->Handle()));
    d->SetAcceptFiles(true);
    EXPECT_TRUE(AcceptsDroppedFiles(d->Handle()));
}

TEST_F(FileEdits, TheFileEditTakesDroppedNamesWhole)
{
    // Only a lies inside the temporary tree. The other names need not exist, because a drop checks
    // only their form.
    const std::wstring a = Sub(L"A\\one.txt"), korean = L"D:\\책\\문서 하나.txt", c = L"C:\\c.doc";
    struct Case {
        const char* What;
        bool Multiple;
        std::vector<std::wstring> Names;
        UnicodeString Text;
        std::vector<UnicodeString> Files;
    } cases[] = {
        {"a name longer than 254 characters", false, {LongName}, LongName, {}},
        {"a Korean name", false, {korean}, korean, {}},
        {"three names: the first is taken", false, {a, LongName, c}, a, {}},
        {"three names with multiple selection", true, {a, LongName, c}, a, {a, LongName, c}},
        {"the long name first with multiple selection", true, {LongName, korean}, LongName, {LongName, korean}},
    };
    // Each case gets a fresh edit, starting from the text "C:\\old.txt" and zero drops. For
    // example, the three names without multiple selection give the text a and an empty file list.
    // With multiple selection, the same drop gives the text a and the list {a, LongName, c}.
    for (const Case& k : cases) {
        auto* e = Place<TsFilenameEdit>();
        TOpenOptions options = e->DialogOptions();
        if (k.Multiple)
            options.Include(ofAllowMultiSelect);
        e->SetDialogOptions(options);
        e->SetFileName(L"C:\\old.txt");
        Events.Drops = 0;
        EXPECT_TRUE(Drop(e, k.Names)) << k.What << ": the drop is released";
        EXPECT_EQ(e->FileName(), k.Text) << k.What;
        EXPECT_EQ(e->DialogFiles(), k.Files) << k.What;
        EXPECT_EQ(Events.Drops, 1) << k.What;
        FreeAndNil(e);
    }
    // No case above may have raised an exception through the handler.
    EXPECT_TRUE(Events.Handled.empty());

    // A second drop with multiple selection starts a new list.
    auto* e = Place<TsFilenameEdit>();
    e->SetDialogOptions(TOpenOptions{ofAllowMultiSelect});
    // The second drop, {korean}, replaces the list {a, c} and does not extend it. Afterwards the
    // text and the list both hold only korean.
    Drop(e, {a, c});
    Drop(e, {korean});
    EXPECT_EQ(e->FileName(), korean);
    EXPECT_EQ(e->DialogFiles(), (std::vector<UnicodeString>{korean}));
}

TEST_F(FileEdits, ARefusedNameOrAnEmptyDropChangesNothingAndIsReleased)
{
    auto* e = Place<TsFilenameEdit>();
    e->SetFileName(L"C:\\old.txt");
    // The first name holds '|', so the whole drop is refused. The valid second name is not taken
    // either, and the text stays "C:\\old.txt".
    EXPECT_TRUE(Drop(e, {L"C:\\a|b.txt", L"C:\\ok.txt"})) << "released although the name was refused";
    EXPECT_EQ(Events.Handled, (std::vector<UnicodeString>{L"Invalid file name"}));
    EXPECT_EQ(e->FileName(), L"C:\\old.txt");
    EXPECT_EQ(Events.Drops, 0);
    EXPECT_TRUE(Drop(e, {}));
    EXPECT_EQ(e->FileName(), L"C:\\old.txt");
    EXPECT_EQ(Events.Drops, 0) << "no names, no event";
    // A message without a drop handle.
    EXPECT_EQ(::SendMessageW(e->Handle(), WM_DROPFILES, 0, 0), 0);
    EXPECT_EQ(Events.Drops, 0);
}

TEST_F(FileEdits, TheFolderEditTakesFoldersAndFilesStandForTheirFolder)
{
    // A file stands for its folder, written with a trailing backslash. So f.txt becomes Dir.Path()
    // + "\\".
    const std::wstring file = Sub(L"f.txt"), folder = Sub(L"가 폴더"), folderOfFile = Dir.Path() + L"\\";
    struct Case {
        const char* What;
        bool Multiple;
        UnicodeString Start;
        UnicodeString Text;
    } cases[] = {
        {"three names on an empty edit: the first", false, L"", folderOfFile},
        {"three names with MultipleDirs", true, L"", folderOfFile + L";" + folder + L";" + LongName},
        {"a text that was there stays in front", true, L"X:\\전", L"X:\\전;" + folderOfFile + L";" + folder + L";" + LongName},
        {"without MultipleDirs a drop replaces the text", false, L"X:\\전", folderOfFile},
    };
    // With MultipleDirs, the dropped names are joined by ';' after any text already there, giving
    // "X:\\전;<root>\\;<folder>;<long>". Without MultipleDirs, only the first name is taken, and it
    // replaces the text.
    for (const Case& k : cases) {
        auto* e = Place<TsDirectoryEdit>();
        e->SetMultipleDirs(k.Multiple);
        e->SetText(k.Start);
        EXPECT_TRUE(Drop(e, {file, folder, LongName})) << k.What;
        EXPECT_EQ(e->Text(), k.Text) << k.What;
        FreeAndNil(e);
    }
    auto* e = Place<TsDirectoryEdit>();
    Drop(e, {LongName});
    EXPECT_EQ(e->Text(), LongName) << "a long folder name is whole";
    // Five accepted drops: one for each of the four cases and one for the final long name.
    EXPECT_EQ(Events.Drops, 5);
}

// ---------------------------------------------------------------------------
// The file edit's dialog

TEST_F(FileEdits, TheFileDialogOpensOnTheTextAndOKTakesTheChoice)
{
    // Both folders carry a trailing backslash, the form in which the edit reports InitialDir.
    const UnicodeString a = Sub(L"A") + L"\\", b = Sub(L"B") + L"\\";
    struct Case {
        const char* What;
        UnicodeString Text;
        UnicodeString OpensOn;    // the dialog's FileName
        UnicodeString OpensIn;    // its InitialDir
        int Answer;
        UnicodeString Chosen;
        UnicodeString TextAfter, DirAfter;
    } cases[] = {
        {"a file in a folder that exists", a + L"one.txt", a + L"one.txt", a, IDOK, b + L"두 번째.txt",
         b + L"두 번째.txt", b},
        {"a file in a folder that does not exist", Sub(L"없음\\x.txt"), Sub(L"없음\\x.txt"), L"C:\\start", IDOK,
         a + L"y.txt", a + L"y.txt", a},
        {"a folder without a file name", a, L"", a, IDOK, a + L"z.txt", a + L"z.txt", a},
        {"a text that is no file name", L"a|b", L"", L"C:\\start", IDOK, b + L"w.txt", b + L"w.txt", b},
        {"cancelled", a + L"one.txt", a + L"one.txt", a, IDCANCEL, L"", a + L"one.txt", L"C:\\start"},
        {"the long name, cancelled", LongName, LongName, L"C:\\start", IDCANCEL, L"", LongName, L"C:\\start"},
    };
    // The dialog opens on the text as FileName only when the text is a valid file name. It opens
    // in the text's folder when that folder exists, and in the edit's InitialDir otherwise. For
    // example, "<tree>\\없음\\x.txt" opens on that name in "C:\\start". On OK, the choice becomes
    // the text and its folder becomes InitialDir. On Cancel, both stay as they were.
    for (const Case& k : cases) {
        auto* e = Place<TsFilenameEdit>();
        e->SetInitialDir(L"C:\\start");
        e->SetText(k.Text);
        e->SetDialogTitle(L"파일 고르기");
        Events.After.clear();
        // The seam catches the dialog so that no real window opens. Answer sets the result it
        // returns and the name it hands back.
        TDialogSeamScope seam;
        seam.Answer(k.Answer, k.Chosen);
        e->DoClick();
        ASSERT_EQ(seam.Count(), 1u) << k.What;
        EXPECT_EQ(seam.Last().Kind, TDialogKind::OpenDialog) << k.What;
        EXPECT_EQ(seam.Last().Caption, L"파일 고르기") << k.What;
        EXPECT_EQ(seam.Last().FileName, k.OpensOn) << k.What;
        EXPECT_EQ(seam.Last().InitialDir, k.OpensIn) << k.What;
        EXPECT_EQ(seam.Last().Filter, DefaultFileEditFilter) << k.What;
        EXPECT_EQ(e->FileName(), k.TextAfter) << k.What;
        EXPECT_EQ(e->InitialDir(), k.DirAfter) << k.What;
        ASSERT_EQ(Events.After.size(), 1u) << k.What;
        // The after-dialog event fires on Cancel too, with Action false.
        EXPECT_EQ(Events.After[0].second, k.Answer == IDOK) << k.What << ": the after-dialog event's Action";
        if (k.Answer == IDOK) {
            EXPECT_EQ(Events.After[0].first, k.Chosen) << k.What;
        }
        // After the dialog closes, the focus is back on the edit.
        EXPECT_TRUE(e->Focused()) << k.What;
        FreeAndNil(e);
    }
}

TEST_F(FileEdits, TheDialogEventsCanStopTheDialogAndChangeTheChoice)
{
    auto* e = Place<TsFilenameEdit>();
    e->SetText(L"C:\\a.txt");
    {
        Events.RefuseBefore = true;
        TDialogSeamScope seam;
        e->DoClick();
        EXPECT_EQ(seam.Count(), 0u) << "refused before it opened";
        EXPECT_EQ(Events.Before, (std::vector<UnicodeString>{L"C:\\a.txt"}));
        EXPECT_TRUE(Events.After.empty());
        Events.RefuseBefore = false;
    }
    // The handler replaces the choice A\\고름.txt with B\\바뀜.txt.
    Events.ReplaceAfter = Sub(L"B\\바뀜.txt");
    TDialogSeamScope seam;
    seam.Answer(IDOK, Sub(L"A\\고름.txt"));
    e->DoClick();
    EXPECT_EQ(e->FileName(), Sub(L"B\\바뀜.txt")) << "the handler's name is the text";
    // InitialDir comes from the dialog's choice, not from the name the handler put in. So it is
    // A\\, not B\\.
    EXPECT_EQ(e->InitialDir(), Sub(L"A\\")) << "the folder of the dialog's choice";
    // The button click's own event comes first; a read-only edit opens nothing.
    e->SetReadOnly(true);
    e->DoClick();
    EXPECT_EQ(seam.Count(), 1u);
}

// Alt+Down opens the file dialog with the edit's help context.
TEST_F(FileEdits, TheFileDialogTakesTheEditsHelpContext)
{
    auto* e = Place<TsFilenameEdit>();
    e->SetHelpContext(321);
    e->SetFocus();
    TDialogSeamScope seam;
    ::SendMessageW(e->Handle(), WM_SYSKEYDOWN, VK_DOWN, 0x20000001);
    ASSERT_EQ(seam.Count(), 1u);
    auto* dialog = dynamic_cast<TCommonDialog*>(seam.Last().Dialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->HelpContext(), 321);
}

TEST_F(FileEdits, DialogKindsAndSettingsLiveInTheDialog)
{
    auto* e = Place<TsFilenameEdit>();
    // A new file edit owns a TsOpenDialog. Its settings read through the edit's properties, whose
    // defaults are checked here.
    ASSERT_NE(dynamic_cast<TsOpenDialog*>(e->Dialog()), nullptr);
    EXPECT_EQ(static_cast<TsOpenDialog*>(e->Dialog())->ZipShowing(), zsAsFile);
    EXPECT_EQ(e->Dialog()->Owner(), e);
    EXPECT_EQ(e->Filter(), DefaultFileEditFilter);
    EXPECT_EQ(e->DialogOptions(), (TOpenOptions{ofHideReadOnly, ofEnableSizing}));
    EXPECT_EQ(e->FilterIndex(), 1);
    EXPECT_EQ(e->SkinData()->COC, COC_TsFilenameEdit);
    EXPECT_EQ(e->MaxLength(), 255);

    // Each setting is made before the kind changes, so the loop can check that every one moves to
    // the new dialog.
    e->SetFilter(L"책|*.swf|모두|*.*");
    e->SetFilterIndex(2);
    e->SetDefaultExt(L"swf");
    e->SetInitialDir(Sub(L"A"));
    e->SetDialogTitle(L"제목");
    e->SetFileEditStyle(fsComboBox);
    e->HistoryList()->Add(L"C:\\h1.swf");
    e->HistoryList()->Add(L"C:\\h2.swf");
    e->SetDialogOptions(TOpenOptions{ofAllowMultiSelect, ofFileMustExist});
    Drop(e, {L"C:\\1.swf", L"C:\\2.swf"});
    const std::vector<UnicodeString> files{L"C:\\1.swf", L"C:\\2.swf"};
    struct Case {
        TFileDialogKind Kind;
        TDialogKind SeamKind;
        bool Picture, Save;
    } cases[] = {
        {dkSave, TDialogKind::SaveDialog, false, true},
        {dkOpenPicture, TDialogKind::OpenDialog, true, false},
        {dkSavePicture, TDialogKind::SaveDialog, true, true},
        {dkOpen, TDialogKind::OpenDialog, false, false},
    };
    for (const Case& k : cases) {
        // Each SetDialogKind builds a new dialog object. Filter, index, extension, folder,
        // options, style, name, files and history carry over to it; the title does not.
        TOpenDialog* old = e->Dialog();
        const UnicodeString oldName = old->FileName();
        e->SetDialogKind(k.Kind);
        TOpenDialog* d = e->Dialog();
        EXPECT_NE(d, old);
        EXPECT_EQ(dynamic_cast<TOpenPictureDialog*>(d) != nullptr, k.Picture) << k.Kind;
        EXPECT_EQ(d->Owner(), e);
        EXPECT_EQ(d->Filter(), L"책|*.swf|모두|*.*") << k.Kind;
        EXPECT_EQ(d->FilterIndex(), 2) << k.Kind;
        EXPECT_EQ(d->DefaultExt(), L"swf") << k.Kind;
        EXPECT_EQ(d->InitialDir(), Sub(L"A")) << k.Kind;
        EXPECT_EQ(d->Options(), (TOpenOptions{ofAllowMultiSelect, ofFileMustExist})) << k.Kind;
        EXPECT_EQ(d->FileEditStyle(), fsComboBox) << k.Kind;
        EXPECT_EQ(d->FileName(), oldName) << k.Kind;
        EXPECT_EQ(d->Files(), files) << k.Kind;
        EXPECT_EQ(d->HistoryList(), (std::vector<UnicodeString>{L"C:\\h1.swf", L"C:\\h2.swf"})) << k.Kind;
        EXPECT_EQ(d->Title(), L"") << "the title stays with the old dialog";
        TDialogSeamScope seam;
        e->DoClick();
        ASSERT_EQ(seam.Count(), 1u);
        EXPECT_EQ(seam.Last().Kind, k.SeamKind) << k.Kind;
        // No Answer is set on the seam here, so the dialog returns without a choice, and the list
        // from the drop survives.
        EXPECT_EQ(e->Dialog()->Files(), files) << "a cancelled dialog keeps the drop's list";
    }
    // The old dialogs are gone: after four changes of kind, the edit owns only its button and the
    // current dialog.
    EXPECT_EQ(e->ComponentCount(), 2) << "the button and one dialog";
    // Without multiple selection the list goes.
    e->SetDialogOptions(TOpenOptions{ofHideReadOnly});
    EXPECT_TRUE(e->DialogFiles().empty());
}

TEST_F(FileEdits, AnInvalidFileNameIsRefused)
{
    auto* e = Place<TsFilenameEdit>();
    e->SetDialogOptions(TOpenOptions{ofAllowMultiSelect});
    Drop(e, {L"C:\\1.txt", L"C:\\2.txt"});
    // Each bad name must throw "Invalid file name" and leave both the text and the two-name list
    // as they were. "C:/a" is refused for its forward slash.
    for (const wchar_t* bad : {L"a?b", L"C:\\x*.txt", L"<이름>", L"a\"b", L"C:/a"}) {
        try {
            e->SetFileName(bad);
            ADD_FAILURE() << "no error";
        } catch (const Exception& x) {
            EXPECT_EQ(x.Message(), L"Invalid file name");
        }
        EXPECT_EQ(e->FileName(), L"C:\\1.txt");
        EXPECT_EQ(e->DialogFiles().size(), 2u) << "nothing changes";
    }
    // An empty name is accepted, and it clears the file list as well.
    e->SetFileName(L"");
    EXPECT_EQ(e->FileName(), L"");
    EXPECT_TRUE(e->DialogFiles().empty());
    e->SetFileName(L"C:\\가\\나.txt");
    EXPECT_EQ(e->Text(), L"C:\\가\\나.txt");
}

// ---------------------------------------------------------------------------
// The folder edit's dialog: the library's folder form, answered through the
// dialog seam (the handler works the form as a user would and closes it).

TEST_F(FileEdits, TheFolderDialogTakesAChosenFolderOnOKOnly)
{
    // The folder edit can move the process's current folder, so the folder is kept and restored.
    TCurrentDirKeeper keep;
    // Vanish makes the folder before the click. The handler chooses it and then deletes it, so OK
    // lands on a folder that no longer exists.
    enum Answer { Ok, Cancel, Vanish };
    struct Case {
        const char* What;
        UnicodeString Text, InitialDir;
        UnicodeString OpensOn;  // the tree's path when it shows
        UnicodeString Choose;
        Answer How;
        UnicodeString TextAfter;
        bool Action;
    } cases[] = {
        {"OK on another folder", Sub(L"A"), L"", Sub(L"A"), Sub(L"가 폴더"), Ok, Sub(L"가 폴더"), true},
        {"cancelled", Sub(L"A"), L"", Sub(L"A"), Sub(L"B"), Cancel, Sub(L"A"), false},
        {"OK on a folder that vanished meanwhile", Sub(L"A"), L"", Sub(L"A"), Sub(L"C"), Vanish, Sub(L"A"), false},
        {"an empty text opens on InitialDir", L"", Sub(L"B"), Sub(L"B"), Sub(L"A"), Ok, Sub(L"A"), true},
        {"a text that is no folder opens on the root", Sub(L"없음"), L"", Dir.Path(), Sub(L"B"), Ok, Sub(L"B"), true},
    };
    for (const Case& k : cases) {
        auto* e = Place<TsDirectoryEdit>();
        e->SetRoot(Dir.Path());
        e->SetText(k.Text);
        e->SetInitialDir(k.InitialDir);
        e->SetDialogText(L"폴더를 고르십시오");
        e->SetDialogOptions(TSelectDirOpts{sdPrompt});
        Events.After.clear();
        // Creates the folder that will vanish, so the tree can select it.
        if (k.How == Vanish)
            ::CreateDirectoryW(k.Choose.c_str(), nullptr);
        TPathDialogForm* shown = nullptr;
        UnicodeString opensOn, root, label;
        bool create = true;
        // Works the form the way a user would. It first reads what the form shows, then picks
        // k.Choose, then closes the form with OK or Cancel.
        TDialogSeamScope seam([&](TDialogRequest& r) {
            // PathDialogForm points at the form only while it shows; after the click it is null
            // again.
            shown = PathDialogForm;
            EXPECT_EQ(r.Dialog, PathDialogForm);
            TsShellTreeView* tree = PathDialogForm->sShellTreeView1;
            opensOn = tree->Path();
            root = tree->Root();
            label = tree->BoundLabel()->Caption();
            // sBitBtn3 is the create button. The options here hold only sdPrompt, so it must be
            // hidden.
            create = PathDialogForm->sBitBtn3->Visible();
            tree->SetPath(k.Choose);
            if (k.How == Vanish)
                ::RemoveDirectoryW(k.Choose.c_str());
            return k.How == Cancel ? mrCancel : mrOk;
        });
        e->DoClick();
        ASSERT_EQ(seam.Count(), 1u) << k.What;
        EXPECT_EQ(seam.Last().Kind, TDialogKind::ModalForm);
        EXPECT_EQ(seam.Last().Caption, L"Select directory") << k.What;
        EXPECT_NE(shown, nullptr);
        EXPECT_EQ(PathDialogForm, nullptr) << "the form is freed";
        EXPECT_EQ(opensOn, k.OpensOn) << k.What;
        EXPECT_EQ(root, Dir.Path());
        EXPECT_EQ(label, L"폴더를 고르십시오");
        EXPECT_FALSE(create) << "the create button follows sdAllowCreate";
        EXPECT_EQ(e->Text(), k.TextAfter) << k.What;
        // On OK, the chosen folder becomes InitialDir; otherwise InitialDir keeps the case's
        // value. A vanished folder counts as not taken, and its Action is false.
        EXPECT_EQ(e->InitialDir(), k.Action ? k.Choose : k.InitialDir) << k.What;
        ASSERT_EQ(Events.After.size(), 1u) << k.What;
        EXPECT_EQ(Events.After[0].second, k.Action) << k.What << ": the after-dialog event's Action";
        if (k.Action) {
            EXPECT_EQ(Events.After[0].first, k.Choose) << k.What;
        }
        FreeAndNil(e);
    }
}

// The folder edit takes the chosen folder before the after-dialog event,
// which hears of it and changes nothing.
TEST_F(FileEdits, TheFolderEditsAfterDialogEventOnlyHears)
{
    // ReplaceAfter is set to B, but the text must end as the folder picked in the form.
    auto* e = Place<TsDirectoryEdit>();
    e->SetRoot(Dir.Path());
    e->SetText(Sub(L"A"));
    e->SetFocus();
    Events.ReplaceAfter = Sub(L"B");
    TDialogSeamScope seam([&](TDialogRequest&) {
        PathDialogForm->sShellTreeView1->SetPath(Sub(L"가 폴더"));
        return mrOk;
    });
    ::SendMessageW(e->Handle(), WM_SYSKEYDOWN, VK_DOWN, 0x20000001);
    ASSERT_EQ(seam.Count(), 1u);
    EXPECT_EQ(Events.TextAfter, Sub(L"가 폴더")) << "the choice is the text when the event runs";
    EXPECT_EQ(e->Text(), Sub(L"가 폴더")) << "the event's name is not taken";
    EXPECT_EQ(e->InitialDir(), Sub(L"가 폴더"));
    ASSERT_EQ(Events.After.size(), 1u);
    EXPECT_TRUE(Events.After[0].second);
    // Cleared so that no later use of Events replaces names.
    Events.ReplaceAfter.clear();
}

TEST_F(FileEdits, TheFolderEditMovesTheCurrentFolderUnlessToldNot)
{
    TCurrentDirKeeper keep;
    // The current folder starts at B, so any move is visible.
    SetCurrentDir(Sub(L"B"));
    auto* e = Place<TsDirectoryEdit>();
    e->SetRoot(Dir.Path());
    e->SetText(Sub(L"가 폴더"));
    bool create = false;
    UnicodeString current;
    TDialogSeamScope seam([&](TDialogRequest&) {
        create = PathDialogForm->sBitBtn3->Visible();
        current = GetCurrentDir();
        return mrCancel;
    });
    // With NoChangeDir, the current folder is still B while the form shows.
    e->SetNoChangeDir(true);
    e->DoClick();
    EXPECT_EQ(current, Sub(L"B"));
    EXPECT_TRUE(create) << "sdAllowCreate is a default";
    // Without it, the current folder moves to the edit's folder before the form shows.
    e->SetNoChangeDir(false);
    e->DoClick();
    EXPECT_EQ(current, Sub(L"가 폴더"));
    // Refused before it opened: nothing shows.
    Events.RefuseBefore = true;
    e->DoClick();
    EXPECT_EQ(seam.Count(), 2u);
    EXPECT_EQ(Events.Before.size(), 3u);
}

TEST_F(FileEdits, LongAndShortNamesOfEachFolder)
{
    ::CreateDirectoryW(Sub(L"A long folder name").c_str(), nullptr);
    const UnicodeString p1 = Sub(L"A long folder name"), p2 = Sub(L"가 폴더");
    const UnicodeString s1 = LongToShortPath(p1), s2 = LongToShortPath(p2);
    ASSERT_NE(s1, p1) << "the file system gives the folder a short name";
    auto* e = Place<TsDirectoryEdit>();
    e->SetText(p1);
    EXPECT_EQ(e->GetShortName(), s1);
    e->SetText(s1);
    EXPECT_EQ(e->GetLongName(), p1);
    e->SetMultipleDirs(true);
    struct Case {
        UnicodeString Text, Short;
    } cases[] = {
        {p1 + L";" + p2, s1 + L";" + s2},
        {p1 + L";;" + p2 + L";", s1 + L";" + s2},
        {L";" + p1, s1},
        {L"", L""},
    };
    // Empty entries are dropped: ";;", a leading ';' and a trailing ';' leave no empty names, and
    // an empty text gives an empty result.
    for (const Case& k : cases) {
        e->SetText(k.Text);
        EXPECT_EQ(e->GetShortName(), k.Short) << k.Text;
    }
    e->SetText(s1 + L";" + s2);
    EXPECT_EQ(e->GetLongName(), p1 + L";" + p2);
    // The file edit's names are its text.
    auto* f = Place<TsFilenameEdit>(40);
    f->SetFileName(s1 + L"\\a.txt");
    EXPECT_EQ(f->GetLongName(), s1 + L"\\a.txt");
    EXPECT_EQ(f->GetShortName(), s1 + L"\\a.txt");
}

TEST_F(FileEdits, FormResourcesReadTheEdits)
{
    // A bare form, into which the text resource below is read.
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    // Reads the properties in text-resource form, Korean strings included. Root is given as a name
    // in quotes.
    ReadComponentFromText(LR"(object Host: TForm
  object FileEdit: TsFilenameEdit
    Left = 4
    Top = 4
    Width = 150
    Height = 21
    AcceptFiles = True
    DefaultExt = 'swf'
    FilterIndex = 2
    InitialDir = 'C:\책'
    DialogKind = dkSave
    FileName = 'C:\책\표지.swf'
    Filter = '책|*.swf|모두|*.*'
    HistoryList.Strings = ('C:\a.swf' 'C:\b.swf')
    DialogOptions = [ofOverwritePrompt, ofEnableSizing]
  end
  object DirEdit: TsDirectoryEdit
    Left = 4
    Top = 30
    Width = 150
    Height = 21
    AcceptFiles = True
    DialogOptions = [sdPrompt]
    InitialDir = 'C:\책'
    DialogText = '폴더'
    Root = 'rfMyComputer'
    NoChangeDir = True
    MultipleDirs = True
  end
end
)",
                          form.get());
    auto* f = dynamic_cast<TsFilenameEdit*>(form->FindComponent(L"FileEdit"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->AcceptFiles());
    EXPECT_EQ(f->DialogKind(), dkSave);
    EXPECT_NE(dynamic_cast<TsSaveDialog*>(f->Dialog()), nullptr);
    EXPECT_EQ(f->DefaultExt(), L"swf");
    EXPECT_EQ(f->FilterIndex(), 2);
    EXPECT_EQ(f->InitialDir(), L"C:\\책");
    EXPECT_EQ(f->FileName(), L"C:\\책\\표지.swf");
    EXPECT_EQ(f->Filter(), L"책|*.swf|모두|*.*");
    EXPECT_EQ(f->Dialog()->HistoryList(), (std::vector<UnicodeString>{L"C:\\a.swf", L"C:\\b.swf"}));
    EXPECT_EQ(f->DialogOptions(), (TOpenOptions{ofOverwritePrompt, ofEnableSizing}));
    auto* d = dynamic_cast<TsDirectoryEdit*>(form->FindComponent(L"DirEdit"));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->AcceptFiles());
    // DialogOptions from the resource replaces the defaults and does not add to them.
    EXPECT_EQ(d->DialogOptions(), TSelectDirOpts{sdPrompt});
    EXPECT_EQ(d->InitialDir(), L"C:\\책");
    EXPECT_EQ(d->DialogText(), L"폴더");
    EXPECT_EQ(d->Root(), L"rfMyComputer");
    EXPECT_TRUE(d->NoChangeDir());
    EXPECT_TRUE(d->MultipleDirs());
    EXPECT_EQ(d->SkinData()->COC, COC_TsDirectoryEdit);
    // Defaults of a new folder edit.
    TOwned<TsDirectoryEdit> fresh(New<TsDirectoryEdit>(nullptr));
    EXPECT_EQ(fresh->Root(), L"rfDesktop");
    EXPECT_EQ(fresh->DialogOptions(), (TSelectDirOpts{sdAllowCreate, sdPerformCreate, sdPrompt}));
    EXPECT_FALSE(fresh->MultipleDirs());
    EXPECT_FALSE(fresh->AcceptFiles());
    EXPECT_EQ(fresh->MaxLength(), 255);
}

// ---------------------------------------------------------------------------
// Pictures and teardown

TEST_F(FileEdits, TheButtonsShowTheBuiltInFileAndFolderGlyphs)
{
    auto* file = Place<TsFilenameEdit>(10);
    auto* folder = Place<TsDirectoryEdit>(40);
    // The two glyph edits show the file glyph and the folder glyph, each without a file or folder
    // edit's own behaviour.
    auto* glyph0 = New<TGlyphEdit>(Form.get(), FileEditGlyph);
    auto* glyph1 = New<TGlyphEdit>(Form.get(), DirectoryEditGlyph);
    for (TsComboEdit* c : {glyph0, glyph1}) {
        c->SetParent(Form.get());
        // glyph0 is placed at Y=70 and glyph1 at Y=100.
        c->SetBounds(10, 70 + 30 * (c == glyph1), 200, 21);
        c->HandleNeeded();
    }
    auto* other = New<TsEdit>(Form.get());
    other->SetParent(Form.get());
    other->SetBounds(10, 150, 100, 21);
    // Focus goes to a fifth edit, so all four compared edits print in the same unfocused state.
    other->SetFocus();
    EXPECT_EQ(file->SkinData()->SkinSection(), L"EDIT");
    TOwned<TBitmap> f = Print(file), d = Print(folder), g0 = Print(glyph0), g1 = Print(glyph1);
    TsEditButton* b = file->Button();
    // The file edit's button rectangle, moved by EditButtonOffset on both axes. The same rectangle
    // is compared on all four pictures, since all the edits are 200 by 21.
    const TRect button = Bounds(b->Left() + EditButtonOffset, b->Top() + EditButtonOffset, b->Width(), b->Height());
    EXPECT_TRUE(SamePixels(f.get(), g0.get(), button));
    EXPECT_TRUE(SamePixels(d.get(), g1.get(), button));
    EXPECT_FALSE(SamePixels(f.get(), d.get(), button)) << "a file is not a folder";
    // The glyph is drawn: the button holds more than the edit's ground.
    EXPECT_GE(Colours(f.get(), button).size(), 3u);
}

TEST_F(FileEdits, TeardownLeavesNothingBehind)
{
    TCurrentDirKeeper keep;
    // One round exercises drops, a change of dialog kind, both dialogs answered OK, and printing,
    // then frees both edits.
    auto round = [&] {
        auto* f = Place<TsFilenameEdit>(10);
        f->SetAcceptFiles(true);
        Drop(f, {LongName});
        f->SetDialogKind(dkSavePicture);
        {
            TDialogSeamScope seam;
            seam.Answer(IDOK, Sub(L"A\\x.txt"));
            f->DoClick();
        }
        auto* d = Place<TsDirectoryEdit>(40);
        d->SetAcceptFiles(true);
        d->SetRoot(Dir.Path());
        Drop(d, {Sub(L"f.txt")});
        {
            TDialogSeamScope seam([&](TDialogRequest&) {
                PathDialogForm->sShellTreeView1->SetPath(Sub(L"B"));
                return mrOk;
            });
            d->DoClick();
        }
        Print(f);
        Print(d);
        // Each round adds two drops. After the first round Drops is 2, so the else branch runs;
        // after the second it is 4, so the first branch runs. The order of freeing alternates from
        // round to round.
        if (Events.Drops % 4 == 0) {
            FreeAndNil(d);
            FreeAndNil(f);
        } else {
            // f is taken off the form before it is freed, a different path through teardown.
            f->SetParent(nullptr);
            FreeAndNil(f);
            FreeAndNil(d);
        }
        // Handles messages posted during teardown before the next round starts.
        Application->ProcessMessages();
    };
    // Two rounds first, one of each freeing order, so that anything loaded once is not counted as
    // growth.
    round();
    round();
    const TResourceCount before = CountResources();
    for (int i = 0; i < 3; ++i)
        round();
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
    // None of the rounds may have raised an exception through the handler.
    EXPECT_TRUE(Events.Handled.empty());
}
