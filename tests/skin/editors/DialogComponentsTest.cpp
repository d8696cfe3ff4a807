// The dialog components: the colour dialog on the system's dialog or on the
// library's colour form, the path dialog on the library's folder form (both
// forms played here by stand-ins behind their registration seams), the file
// and picture dialogs, their published defaults and their teardown.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/streaming/FormReader.h"
#include "skin/core/sSkinManager.h"
#include "skin/editors/sDialogs.h"
#include "support/ManagerFixture.h"
#include "tests/support/ResourceCount.h"

namespace {

// ---------------------------------------------------------------------------
// The colour form's stand-in: a plain form with the two buttons the dialog
// sets up, palettes as string lists, and the selected colour.
struct TColorFormStandIn;
TColorFormStandIn* ShownColorForm = nullptr;  // as the form's unit keeps it

// Each override records what the dialog handed over and answers from plain fields, so a test can
// read everything the dialog set up while the form is modal. AddSets and MainSets count palette
// assignments separately from the palette contents, which tells "assigned" apart from "left as
// made".
struct TColorFormStandIn : TsColorDialogFormSeam {
    // FForm is declared before Define and Help, so it already exists when those member
    // initializers pass it as the buttons' owner argument.
    TOwned<TForm> FForm{TForm::CreateNew(Application)};
    TButton* Define = New<TButton>(FForm.get());
    TButton* Help = New<TButton>(FForm.get());
    TStringList AddPal, MainPal;
    // Starts at clGreen rather than the dialog's colour, so seeing clRed inside the seam proves
    // SetSelectedColor was called before the form showed.
    TColor Selected = clGreen;
    TColorDialog* OwnerDialog = nullptr;
    bool Captions = false, Prepared = false;
    int AddSets = 0, MainSets = 0;

    TColorFormStandIn()
    {
        // Sixteen identical entries mark the palette the form makes for itself.
        // ColorDialogLeavesThePalettesAloneWithoutLines expects exactly this count to come back
        // through GetAddColors when no lines were handed in.
        for (int i = 0; i < 16; ++i)
            AddPal.Add(L"FFFFFF");
        FForm->HandleNeeded();  // so that a form left behind shows in the resource count
        // Published globally, so a seam callback, which only gets the request, can reach the form
        // the dialog made. The destructor clears it, so a null value after Execute shows the form
        // was freed.
        ShownColorForm = this;
    }
    ~TColorFormStandIn() override { ShownColorForm = nullptr; }
    TForm* Form() override { return FForm.get(); }
    void InitLngCaptions() override { Captions = true; }
    void SetOwnerDialog(TColorDialog* Dialog) override { OwnerDialog = Dialog; }
    void SetAddColors(TStrings* Lines) override
    {
        ++AddSets;
        // Assign replaces the whole list, so after this AddPal holds exactly the dialog's lines
        // and none of the sixteen defaults.
        AddPal.Assign(Lines);
    }
    void SetMainColors(TStrings* Lines) override
    {
        ++MainSets;
        MainPal.Assign(Lines);
    }
    // Reads back whatever AddPal holds at that moment, including edits a seam callback made, which
    // is how those edits reach the dialog's CustomColors.
    void GetAddColors(TStrings* Lines) override { Lines->Assign(&AddPal); }
    TControl* DefineButton() override { return Define; }
    TControl* HelpButton() override { return Help; }
    void PrepareForm() override { Prepared = true; }
    TColor SelectedColor() override { return Selected; }
    void SetSelectedColor(TColor Value) override { Selected = Value; }
};

// Handed to RegisterColorDialogForm as the maker, so each Execute builds a fresh form object and
// the previous one's flags never carry over.
std::unique_ptr<TsColorDialogFormSeam> MakeColorStandIn()
{
    return std::make_unique<TColorFormStandIn>();
}

// The folder form's stand-in: the tree keeps a root, a path and whether its
// first node was selected.
struct TPathFormStandIn;
TPathFormStandIn* ShownPathForm = nullptr;

struct TPathFormStandIn : TsPathDialogFormSeam {
    TOwned<TForm> FForm{TForm::CreateNew(Application)};
    TButton* Create = New<TButton>(FForm.get());
    UnicodeString TreeCaption, Root, Path = L"<none>";
    bool Captions = false, FirstNode = false;
    UnicodeString CurrentDirWhenMade;

    TPathFormStandIn()
    {
        FForm->HandleNeeded();
        ShownPathForm = this;
        // Taken at construction, so it shows the process's current folder at the moment the dialog
        // made the form, which reveals whether the dialog changed folders first.
        CurrentDirWhenMade = GetCurrentDir();
    }
    ~TPathFormStandIn() override { ShownPathForm = nullptr; }
    TForm* Form() override { return FForm.get(); }
    void InitLngCaptions() override { Captions = true; }
    TControl* CreateButton() override { return Create; }
    void SetTreeCaption(const UnicodeString& Value) override { TreeCaption = Value; }
    void SetTreeRoot(const TkvRoot& Value) override { Root = Value; }
    void SetTreePath(const UnicodeString& Value) override { Path = Value; }
    void SelectFirstNode() override { FirstNode = true; }
    // Returns whatever Path holds, so a seam callback that writes Path picks the folder the dialog
    // reads back on OK.
    UnicodeString TreePath() override { return Path; }
};

std::unique_ptr<TsPathDialogFormSeam> MakePathStandIn()
{
    return std::make_unique<TPathFormStandIn>();
}

// Registers a maker for its lifetime, then puts the previous one back.
template <class Maker, Maker (*Register)(Maker)>
class TRegistration {
    Maker FPrevious;

public:
    // Register hands back the maker it replaced. That value is kept so the destructor can restore
    // it, even when an assertion ends the test early. Passing nullptr registers no form at all,
    // which the fallback tests rely on.
    explicit TRegistration(Maker M) : FPrevious(Register(M)) {}
    ~TRegistration() { Register(FPrevious); }
};
using TColorFormRegistration = TRegistration<TsColorDialogFormMaker, &RegisterColorDialogForm>;
using TPathFormRegistration = TRegistration<TsPathDialogFormMaker, &RegisterPathDialogForm>;

// A folder that exists while the test runs.
struct TTempDir {
    UnicodeString Path;
    explicit TTempDir(const wchar_t* Name)
    {
        wchar_t tmp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, tmp);
        // GetTempPathW returns a folder ending in a backslash, so Name is appended directly. The
        // result of CreateDirectoryW is not checked, so a folder left over from an earlier run is
        // simply reused.
        Path = UnicodeString(tmp) + Name;
        ::CreateDirectoryW(Path.c_str(), nullptr);
    }
    // RemoveDirectoryW removes only an empty folder, and the tests never create anything inside
    // it.
    ~TTempDir() { ::RemoveDirectoryW(Path.c_str()); }
};

// Keeps the process's current folder across a test.
struct TCurrentDirKeeper {
    // Read when the keeper is constructed, before the test changes anything. Path tests also
    // restore this value at the start of each case.
    UnicodeString Saved = GetCurrentDir();
    ~TCurrentDirKeeper() { SetCurrentDir(Saved); }
};

class DialogComponents : public testing::Test {
protected:
    void TearDown() override
    {
        // Manager stays null in tests that never call UseSkin. Pumping messages afterwards lets
        // whatever the freed manager and forms posted be handled before the next test starts.
        FreeAndNil(Manager);
        Application->ProcessMessages();
    }
    void UseSkin()
    {
        // The dialogs take the skinned path only once this default manager exists, as
        // ColorDialogFallsToTheSystemDialog shows. A failed ASSERT here returns from UseSkin only,
        // not from the calling test.
        Manager = managertest::NewManager();
        ASSERT_EQ(DefaultManager, Manager);
    }
    TsSkinManager* Manager = nullptr;
};

} // namespace

// ---------------------------------------------------------------------------
// Colour dialog

// StandardDlg, no skin manager, or no colour form linked in: the system's
// colour dialog (its seam kind), and the colour chosen there.
TEST_F(DialogComponents, ColorDialogFallsToTheSystemDialog)
{
    // The colour form is registered on purpose, so that each of the first two cases proves the
    // system dialog is chosen even though a form could be made.
    TColorFormRegistration registered(&MakeColorStandIn);
    TOwned<TsColorDialog> dlg(New<TsColorDialog>(nullptr));
    dlg->SetColor(clRed);
    auto systemDialogRuns = [&](const char* Why) {
        SCOPED_TRACE(Why);
        // Answers IDOK only to the system colour dialog kind. Any other request is cancelled, so
        // Execute would return false and the first expectation would fail.
        TDialogSeamScope seam([](TDialogRequest& r) {
            r.Color = clBlue;
            return r.Kind == TDialogKind::ColorDialog ? IDOK : IDCANCEL;
        });
        dlg->SetColor(clRed);
        EXPECT_TRUE(dlg->Execute());
        ASSERT_EQ(seam.Count(), 1u);
        EXPECT_EQ(seam.Last().Kind, TDialogKind::ColorDialog);
        // Last() reports clRed even though the callback wrote clBlue into r. It therefore holds
        // the colour the dialog sent, while dlg->Color() shows the clBlue that came back.
        EXPECT_EQ(seam.Last().Color, clRed);
        EXPECT_EQ(dlg->Color(), clBlue);
        EXPECT_EQ(ShownColorForm, nullptr);
    };
    systemDialogRuns("no skin manager");
    UseSkin();
    dlg->SetStandardDlg(true);
    systemDialogRuns("StandardDlg");
    dlg->SetStandardDlg(false);
    {
        // Scoped in a block, so on exit `none` restores MakeColorStandIn. `registered` then
        // restores the original maker at the end of the test, in reverse order.
        TColorFormRegistration none(nullptr);
        systemDialogRuns("no colour form");
    }
}

// With a skin the colour form shows: the dialog's colours go in, the form
// is set up by the options, the choice comes back on OK, the custom colours
// in every case, and the form is gone afterwards.
TEST_F(DialogComponents, ColorDialogShowsTheColourFormWhileSkinned)
{
    UseSkin();
    TColorFormRegistration registered(&MakeColorStandIn);
    TOwned<TsColorDialog> dlg(New<TsColorDialog>(nullptr));
    // Counts OnClose. The loop's four OK runs plus the later cancel give 5, so the event fires on
    // both outcomes.
    struct TCloses : TObject {
        int N = 0;
        void Close(TObject*) { ++N; }
    } closes;
    dlg->OnClose = Bind(&closes, &TCloses::Close);

    struct TCase {
        TColorDialogOptions Options;
        bool DefineEnabled;
        int Width;
        bool HelpVisible;
    };
    // Width follows cdFullOpen alone: 545 with it, 235 without. Define is enabled only with empty
    // options; for example, {cdPreventFullOpen} gives 235 and disabled, and {} gives 235 and
    // enabled. Help shows only with cdShowHelp.
    const TCase cases[] = {
        {{cdFullOpen}, false, 545, false},
        {{}, true, 235, false},
        {{cdPreventFullOpen}, false, 235, false},
        {{cdFullOpen, cdShowHelp}, false, 545, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "options " << c.Options.Ord());
        dlg->SetOptions(c.Options);
        dlg->SetColor(clRed);
        TColorFormStandIn* shown = nullptr;
        bool defineEnabled = true, helpVisible = false;
        int width = 0, resultBefore = -1;
        TFormBorderStyle border = bsNone;
        // Everything is captured inside the callback because the form exists only while it is
        // modal. After Execute, ShownColorForm is null.
        TDialogSeamScope seam([&](TDialogRequest& r) {
            shown = ShownColorForm;
            EXPECT_EQ(r.Kind, TDialogKind::ModalForm);
            EXPECT_EQ(r.Dialog, shown->Form());
            defineEnabled = shown->Define->Enabled();
            helpVisible = shown->Help->Visible();
            width = shown->Form()->Width();
            // Read before the callback returns mrOk, so it shows the value the dialog gave the
            // form before showing it, which the test expects to be mrCancel.
            resultBefore = shown->Form()->ModalResult();
            border = shown->Form()->BorderStyle();
            EXPECT_TRUE(shown->Captions);
            EXPECT_TRUE(shown->Prepared);
            EXPECT_EQ(shown->OwnerDialog, dlg.get());
            EXPECT_EQ(shown->Selected, clRed);
            // Plays the user choosing yellow and editing the first custom slot. Both edits are
            // checked on the dialog after Execute.
            shown->Selected = clYellow;
            shown->AddPal.SetStrings(0, L"123456");
            return mrOk;
        });
        EXPECT_TRUE(dlg->Execute());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(defineEnabled, c.DefineEnabled);
        EXPECT_EQ(width, c.Width);
        EXPECT_EQ(helpVisible, c.HelpVisible);
        EXPECT_EQ(resultBefore, mrCancel);
        EXPECT_EQ(border, bsSingle);
        EXPECT_EQ(dlg->Color(), clYellow);
        // Still 16, because the dialog's CustomColors list starts empty. The form keeps its own
        // sixteen entries, and they come back with the edited first slot.
        EXPECT_EQ(dlg->CustomColors()->Count(), 16);
        EXPECT_EQ(dlg->CustomColors()->Strings(0), L"123456");
        EXPECT_EQ(ShownColorForm, nullptr) << "the form is freed";
    }
    EXPECT_EQ(closes.N, 4);

    // Cancel: the colour stays, the custom colours still come back, and the
    // lines the dialog holds reach both palettes.
    TStringList main;
    main.Add(L"FF0000");
    dlg->SetMainColors(&main);
    dlg->CustomColors()->Clear();
    // The dialog now holds one custom line and one main line. Each should be assigned to the form
    // exactly once, replacing the form's defaults.
    dlg->CustomColors()->Add(L"00FF00");
    dlg->SetColor(clRed);
    int addSets = -1, mainSets = -1;
    UnicodeString firstAdd, firstMain;
    TDialogSeamScope seam([&](TDialogRequest&) {
        addSets = ShownColorForm->AddSets;
        mainSets = ShownColorForm->MainSets;
        firstAdd = ShownColorForm->AddPal.Strings(0);
        firstMain = ShownColorForm->MainPal.Strings(0);
        ShownColorForm->Selected = clYellow;
        ShownColorForm->AddPal.Add(L"ABCDEF");
        return mrCancel;
    });
    EXPECT_FALSE(dlg->Execute());
    EXPECT_EQ(dlg->Color(), clRed);
    EXPECT_EQ(addSets, 1);
    EXPECT_EQ(mainSets, 1);
    EXPECT_EQ(firstAdd, L"00FF00");
    EXPECT_EQ(firstMain, L"FF0000");
    // Count 2: SetAddColors replaced AddPal with the single "00FF00", the callback added "ABCDEF",
    // and GetAddColors copied both back even though the answer was cancel.
    EXPECT_EQ(dlg->CustomColors()->Count(), 2);
    EXPECT_EQ(dlg->CustomColors()->Strings(1), L"ABCDEF");
    EXPECT_EQ(closes.N, 5);
}

// Empty lines leave the palettes as the form made them.
TEST_F(DialogComponents, ColorDialogLeavesThePalettesAloneWithoutLines)
{
    UseSkin();
    TColorFormRegistration registered(&MakeColorStandIn);
    TOwned<TsColorDialog> dlg(New<TsColorDialog>(nullptr));
    int sets = -1;
    TDialogSeamScope seam([&](TDialogRequest&) {
        // A fresh dialog holds no main or custom lines, so a sum of 0 shows neither palette setter
        // was called.
        sets = ShownColorForm->AddSets + ShownColorForm->MainSets;
        return mrCancel;
    });
    EXPECT_FALSE(dlg->Execute());
    EXPECT_EQ(sets, 0);
    EXPECT_EQ(dlg->CustomColors()->Count(), 16) << "the form's empty slots";
}

// A form that fails while it is up is still freed, and the modal count
// comes back.
TEST_F(DialogComponents, ColorFormIsFreedWhenTheDialogFails)
{
    UseSkin();
    TColorFormRegistration registered(&MakeColorStandIn);
    TOwned<TsColorDialog> dlg(New<TsColorDialog>(nullptr));
    // Taken before Execute, so the check afterwards shows the modal count was rebalanced even
    // though the modal run threw.
    const int level = Application->ModalLevel();
    // The return type is given explicitly because a lambda that only throws would otherwise deduce
    // void, which the seam's answer type does not fit.
    TDialogSeamScope seam([](TDialogRequest&) -> int { throw Exception(L"색 대화 상자 실패"); });
    EXPECT_THROW(dlg->Execute(), Exception);
    EXPECT_EQ(ShownColorForm, nullptr);
    EXPECT_EQ(Application->ModalLevel(), level);
}

// ---------------------------------------------------------------------------
// Path dialog

TEST_F(DialogComponents, PathDialogOpensOnThePathOrOnTheFirstNode)
{
    TPathFormRegistration registered(&MakePathStandIn);
    // Declared before the temporary folder, so the saved folder is restored first and the process
    // is no longer inside dir when RemoveDirectoryW runs.
    TCurrentDirKeeper keep;
    TTempDir dir(L"kvpathdlg");
    TOwned<TsPathDialog> dlg(New<TsPathDialog>(nullptr));
    dlg->SetCaption(L"폴더를 고르십시오");
    dlg->SetRoot(L"C:\\");

    struct TCase {
        UnicodeString Path;
        bool NoChangeDir;
        bool FirstNode;
        bool DirChanged;
    };
    const TCase cases[] = {
        {dir.Path, false, false, true},
        {dir.Path, true, false, false},
        {L".", false, true, false},
        {dir.Path + L"\\없는 폴더", false, true, false},
        {L"", false, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.NoChangeDir);
        // Reset each round, so a folder change made in an earlier case cannot make DirChanged look
        // true in this one.
        SetCurrentDir(keep.Saved);
        dlg->SetPath(c.Path);
        dlg->SetNoChangeDir(c.NoChangeDir);
        struct {
            UnicodeString TreeCaption, Root, Path, CurrentDirWhenMade;
            bool FirstNode = false, Captions = false;
        } seen;  // what the form was given
        TDialogSeamScope seam([&](TDialogRequest& r) {
            EXPECT_EQ(r.Dialog, ShownPathForm->Form());
            seen.TreeCaption = ShownPathForm->TreeCaption;
            seen.Root = ShownPathForm->Root;
            seen.Path = ShownPathForm->Path;
            seen.FirstNode = ShownPathForm->FirstNode;
            seen.Captions = ShownPathForm->Captions;
            seen.CurrentDirWhenMade = ShownPathForm->CurrentDirWhenMade;
            return mrCancel;
        });
        EXPECT_FALSE(dlg->Execute());
        EXPECT_TRUE(seen.Captions);
        EXPECT_EQ(seen.TreeCaption, L"폴더를 고르십시오");
        EXPECT_EQ(seen.Root, L"C:\\");
        EXPECT_EQ(seen.FirstNode, c.FirstNode);
        EXPECT_EQ(seen.Path, c.FirstNode ? UnicodeString(L"<none>") : c.Path);
        // SameText ignores case, since the same Windows folder may be spelled with different case
        // by the two sides.
        EXPECT_EQ(SameText(seen.CurrentDirWhenMade, dir.Path), c.DirChanged) << seen.CurrentDirWhenMade;
        EXPECT_EQ(dlg->Path(), c.Path) << "cancel keeps the path";
        EXPECT_EQ(ShownPathForm, nullptr) << "the form is freed";
    }
}

// OK stores a chosen folder that exists and reports True; OK on a folder
// that does not exist, or on none, stores nothing and reports False (no
// folder was chosen); the create button follows sdAllowCreate.
TEST_F(DialogComponents, PathDialogStoresOnlyAFolderThatExists)
{
    TPathFormRegistration registered(&MakePathStandIn);
    TCurrentDirKeeper keep;
    TTempDir dir(L"kvpathdlg2");
    TOwned<TsPathDialog> dlg(New<TsPathDialog>(nullptr));
    struct TCase {
        TSelectDirOpts Options;
        UnicodeString Chosen;
        UnicodeString Stored;
        bool CreateVisible;
        bool Result;
    };
    // Traced: the existing folder with OK is stored and gives true. The missing subfolder and the
    // empty choice leave the initial path and give false. The create button shows whenever
    // sdAllowCreate is set, whatever else is set with it.
    const TCase cases[] = {
        {{sdAllowCreate}, dir.Path, dir.Path, true, true},
        {{sdPrompt}, dir.Path + L"\\없음", L"처음", false, false},
        {{sdAllowCreate, sdPerformCreate}, L"", L"처음", true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Options.Ord());
        // Reset every round, so the stored value checked below comes only from this case's answer.
        dlg->SetPath(L"처음");
        dlg->SetDialogOptions(c.Options);
        // Starts opposite to the expectation, so the check fails if the callback never ran.
        bool createVisible = !c.CreateVisible;
        TDialogSeamScope seam([&](TDialogRequest&) {
            createVisible = ShownPathForm->Create->Visible();
            ShownPathForm->Path = c.Chosen;
            return mrOk;
        });
        EXPECT_EQ(dlg->Execute(), c.Result);
        EXPECT_EQ(dlg->Path(), c.Stored);
        EXPECT_EQ(createVisible, c.CreateVisible);
    }
}

TEST_F(DialogComponents, PathDialogWithoutAFolderFormSaysSo)
{
    TPathFormRegistration none(nullptr);
    TOwned<TsPathDialog> dlg(New<TsPathDialog>(nullptr));
    // A default seam that has no answers queued. Count() 0 shows the error came before any modal
    // form was shown.
    TDialogSeamScope seam;
    EXPECT_THROW(dlg->Execute(), Exception);
    EXPECT_EQ(seam.Count(), 0u);
}

// ---------------------------------------------------------------------------
// File and picture dialogs, published defaults

TEST_F(DialogComponents, PublishedDefaultsAndRegisteredClasses)
{
    TOwned<TsOpenDialog> open(New<TsOpenDialog>(nullptr));
    EXPECT_EQ(GetEnumProp(open.get(), L"ZipShowing"), L"zsAsFolder");
    SetEnumProp(open.get(), L"ZipShowing", L"zsAsFile");
    EXPECT_EQ(open->ZipShowing(), zsAsFile);

    TOwned<TsColorDialog> color(New<TsColorDialog>(nullptr));
    EXPECT_EQ(GetSetProp(color.get(), L"Options"), L"cdFullOpen");
    // The RTTI default must equal the ordinal of the value the constructor sets, which the
    // GetSetProp line above reads as cdFullOpen.
    EXPECT_EQ(GetPropInfo(color.get(), L"Options")->Default, int64_t(TColorDialogOptions{cdFullOpen}.Ord()));
    EXPECT_EQ(GetEnumProp(color.get(), L"StandardDlg"), L"False");
    EXPECT_TRUE(IsPublishedProp(color.get(), L"MainColors"));
    EXPECT_TRUE(IsPublishedProp(color.get(), L"CustomColors"));

    TOwned<TsPathDialog> path(New<TsPathDialog>(nullptr));
    EXPECT_EQ(GetStrProp(path.get(), L"Root"), L"rfDesktop");
    EXPECT_EQ(GetSetProp(path.get(), L"DialogOptions"), L"sdAllowCreate,sdPerformCreate,sdPrompt");
    EXPECT_EQ(GetEnumProp(path.get(), L"NoChangeDir"), L"False");

}

TEST_F(DialogComponents, FormResourcesReadTheComponents)
{
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    // Every component in the text is read with the form as its parent object, so each one is found
    // by name through FindComponent below.
    ReadComponentFromText(LR"(object Host: TForm
  object OpenDlg: TsOpenDialog
    ZipShowing = zsAsFile
    Filter = '책|*.swf'
  end
  object SaveDlg: TsSaveDialog
    DefaultExt = 'pdf'
  end
  object PictureDlg: TsOpenPictureDialog
    Filter = '그림|*.png'
  end
  object SavePictureDlg: TsSavePictureDialog
  end
  object ColorDlg: TsColorDialog
    Color = clRed
    MainColors.Strings = ('FF0000' '00FF00')
    StandardDlg = True
    Options = [cdShowHelp]
  end
  object PathDlg: TsPathDialog
    Path = 'C:\책'
    Root = 'rfMyComputer'
    Caption = '폴더'
    NoChangeDir = True
    DialogOptions = [sdPrompt]
  end
end
)",
                          form.get());
    auto* open = dynamic_cast<TsOpenDialog*>(form->FindComponent(L"OpenDlg"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->ZipShowing(), zsAsFile);
    EXPECT_EQ(open->Filter(), L"책|*.swf");
    auto* save = dynamic_cast<TsSaveDialog*>(form->FindComponent(L"SaveDlg"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->DefaultExt(), L"pdf");
    auto* picture = dynamic_cast<TsOpenPictureDialog*>(form->FindComponent(L"PictureDlg"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Filter(), L"그림|*.png");
    auto* savePicture = dynamic_cast<TsSavePictureDialog*>(form->FindComponent(L"SavePictureDlg"));
    ASSERT_NE(savePicture, nullptr);
    // The text gives this dialog no Filter, so it keeps the default picture filter and reports it
    // as not stored.
    EXPECT_FALSE(savePicture->IsFilterStored());
    auto* color = dynamic_cast<TsColorDialog*>(form->FindComponent(L"ColorDlg"));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->Color(), clRed);
    ASSERT_EQ(color->MainColors()->Count(), 2);
    EXPECT_EQ(color->MainColors()->Strings(1), L"00FF00");
    EXPECT_TRUE(color->StandardDlg());
    EXPECT_EQ(color->Options(), TColorDialogOptions{cdShowHelp});
    auto* path = dynamic_cast<TsPathDialog*>(form->FindComponent(L"PathDlg"));
    ASSERT_NE(path, nullptr);
    // In the form text the backslash is literal, and the C++ literal's doubled backslash is the
    // same single character.
    EXPECT_EQ(path->Path(), L"C:\\책");
    EXPECT_EQ(path->Root(), L"rfMyComputer");
    EXPECT_EQ(path->Caption(), L"폴더");
    EXPECT_TRUE(path->NoChangeDir());
    EXPECT_EQ(path->DialogOptions(), TSelectDirOpts{sdPrompt});
}

// The picture dialogs offer every picture format by default, tell a filter
// of their own from it, and run as an open and a save dialog.
TEST_F(DialogComponents, PictureDialogsFilterEveryPictureFormatTellAnotherFilterAndOpenAndSave)
{
    TOwned<TsOpenPictureDialog> open(New<TsOpenPictureDialog>(nullptr));
    TOwned<TsSavePictureDialog> save(New<TsSavePictureDialog>(nullptr));
    const UnicodeString all = GraphicFilter(GraphicClass<TGraphic>());
    // Guarding against an empty filter keeps the two equality checks below from passing trivially.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(open->Filter(), all);
    EXPECT_EQ(save->Filter(), all);
    EXPECT_FALSE(open->IsFilterStored());
    open->SetFilter(L"그림|*.png");
    EXPECT_TRUE(open->IsFilterStored());
    ASSERT_NE(open->Picture(), nullptr);

    TDialogSeamScope seam;
    // Answers are consumed in order, so the open dialog gets the first file name and the save
    // dialog gets the second.
    seam.Answer(IDOK, L"C:\\그림.png").Answer(IDOK, L"C:\\저장.bmp");
    EXPECT_TRUE(open->Execute());
    EXPECT_EQ(seam.Last().Kind, TDialogKind::OpenDialog);
    EXPECT_EQ(open->FileName(), L"C:\\그림.png");
    EXPECT_TRUE(save->Execute());
    EXPECT_EQ(seam.Last().Kind, TDialogKind::SaveDialog);
    EXPECT_EQ(save->FileName(), L"C:\\저장.bmp");
}

// A selection change that reaches the open picture dialog while it is being
// destroyed goes no further; before that it reaches OnSelectionChange.
TEST_F(DialogComponents, OpenPictureDialogIgnoresSelectionChangesWhileDestroyed)
{
    struct TRecorder : TObject {
        int N = 0;
        void Changed(TObject*) { ++N; }
    } rec;
    struct TProbeDialog : TsOpenPictureDialog {
        using TsOpenPictureDialog::TsOpenPictureDialog;
        // Calls DoSelectionChange from inside destruction. rec.N staying at 1 after FreeAndNil
        // shows that this call never reached the handler.
        ~TProbeDialog() override { DoSelectionChange(); }
    };
    // Held as a raw pointer because FreeAndNil frees the dialog and nulls the pointer itself.
    auto* dlg = New<TProbeDialog>(nullptr);
    dlg->OnSelectionChange = Bind(&rec, &TRecorder::Changed);
    dlg->DoSelectionChange();
    EXPECT_EQ(rec.N, 1);
    FreeAndNil(dlg);
    EXPECT_EQ(rec.N, 1);
}

// Executing the components with their forms gives back every window and
// GDI object.
TEST_F(DialogComponents, ExecutesLeaveNoResourcesBehind)
{
    UseSkin();
    TColorFormRegistration color(&MakeColorStandIn);
    TPathFormRegistration path(&MakePathStandIn);
    TCurrentDirKeeper keep;
    // Dialogs and seam live inside the lambda, so all of them are destroyed before the count is
    // taken. The two mrOk answers serve the colour form and then the path form, and
    // ProcessMessages handles what their windows posted.
    auto round = [] {
        TOwned<TsColorDialog> c(New<TsColorDialog>(nullptr));
        TOwned<TsPathDialog> p(New<TsPathDialog>(nullptr));
        TDialogSeamScope seam;
        seam.Answer(mrOk).Answer(mrOk);
        c->Execute();
        p->Execute();
        Application->ProcessMessages();
    };
    // The first round runs before the baseline, so one-time allocations are not counted as growth.
    // The two later rounds must then add nothing.
    round();
    const TResourceCount before = CountResources();
    round();
    round();
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}
