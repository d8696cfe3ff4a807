// The file and folder edits of sTooledit.
#include "skin/editors/sTooledit_Files.h"

#include <utility>

#include "classlib/controls/DropFiles.h"
#include "classlib/controls/Forms.h"
#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/kvntUtils.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/editors/kvPathDialog.h"
#include "skin/editors/sDialogs.h"

// ---------------------------------------------------------------------------
// The common base

TsFileDirEdit::TsFileDirEdit(TComponent* AOwner) : TsCustomComboEdit(AOwner)
{
    // Each edit class sets its own class-of-control code; the two derived constructors overwrite
    // this one.
    FCommonData->COC = COC_TsFileDirEdit;
    SetMaxLength(255);
}

void TsFileDirEdit::SetAcceptFiles(bool Value)
{
    // Setting the same value again does nothing, so the window is never registered or unregistered
    // twice in a row.
    if (FAcceptFiles == Value)
        return;
    // Without a window, or at design time, only the flag is stored; CreateWindowHandle applies it
    // once a window exists.
    if (HandleAllocated() && !Designing())
        AcceptDroppedFiles(Handle(), Value);
    FAcceptFiles = Value;
}

void TsFileDirEdit::CreateWindowHandle(const TCreateParams& Params)
{
    TsCustomComboEdit::CreateWindowHandle(Params);
    // The base creates the window first because registration needs the handle; a recreated window
    // therefore takes drops again.
    if (FAcceptFiles && HandleAllocated() && !Designing())
        AcceptDroppedFiles(Handle(), true);
}

void TsFileDirEdit::DestroyWindowHandle()
{
    // Unregistering comes before the base destroys the window, while Handle() still names it.
    if (FAcceptFiles && HandleAllocated() && !Designing())
        AcceptDroppedFiles(Handle(), false);
    TsCustomComboEdit::DestroyWindowHandle();
}

void TsFileDirEdit::DoBeforeDialog(UnicodeString& Name, bool& Action)
{
    // Without a handler, Name and Action stay as the caller set them, so the dialog opens on the
    // caller's text.
    if (OnBeforeDialog)
        OnBeforeDialog(this, Name, Action);
}

void TsFileDirEdit::DoAfterDialog(UnicodeString& Name, bool& Action)
{
    if (OnAfterDialog)
        OnAfterDialog(this, Name, Action);
}

void TsFileDirEdit::WndProc(TMessage& Message)
{
    // Dropped files are handled here and never reach the base window procedure.
    if (Message.Msg == WM_DROPFILES) {
        WMDropFiles(Message);
        return;
    }
    TsCustomComboEdit::WndProc(Message);
}

void TsFileDirEdit::WMDropFiles(TMessage& Message)
{
    Message.Result = 0;
    // Released however the names are taken (a refused name raises).
    TDroppedFiles files(reinterpret_cast<HDROP>(Message.WParam));
    // An empty name names nothing (a list without names may report one).
    std::vector<UnicodeString> names;
    // Names are collected before anything changes, so a drop with only empty names leaves the text
    // and the file list untouched.
    for (int i = 0; i < files.Count(); ++i)
        if (UnicodeString name = files.Name(i); !name.empty())
            names.push_back(std::move(name));
    if (names.empty())
        return;
    // The file list is emptied once per drop, before the first name arrives.
    ClearFileList();
    for (const UnicodeString& name : names) {
        ReceptFileDir(name);
        // Without multiple selection only the first non-empty name is taken: dropping a.txt and
        // b.txt gives just a.txt.
        if (!FMultipleDirs)
            break;
    }
    // Fires only after every taken name has been received; an exception from ReceptFileDir skips
    // it.
    if (OnDropFiles)
        OnDropFiles(this);
}

// ---------------------------------------------------------------------------
// The file name edit

TsFilenameEdit::TsFilenameEdit(TComponent* AOwner) : TsFileDirEdit(AOwner)
{
    FCommonData->COC = COC_TsFilenameEdit;
    FDefBmpID = FileEditGlyph;
    FHistory = new TStringList();
    // Every change to the history list is copied into the dialog's history by HistoryChanged.
    FHistory->OnChange = Bind(this, &TsFilenameEdit::HistoryChanged);
    // The dialog exists from construction on, so the setters that forward to FDialog never see it
    // null.
    CreateEditDialog();
}

TsFilenameEdit::~TsFilenameEdit()
{
    // Detaching the handler first keeps HistoryChanged from running while the list is being freed.
    FHistory->OnChange = TNotifyEvent();
    delete std::exchange(FHistory, nullptr);
}

void TsFilenameEdit::CreateEditDialog()
{
    TOpenDialog* dialog = nullptr;
    switch (FDialogKind) {
    case dkOpen: {
        auto* open = New<TsOpenDialog>(this);
        open->SetZipShowing(zsAsFile);
        dialog = open;
        break;
    }
    case dkSave: dialog = New<TsSaveDialog>(this); break;
    case dkOpenPicture: dialog = New<TOpenPictureDialog>(this); break;
    case dkSavePicture: dialog = New<TSavePictureDialog>(this); break;
    }
    // The old dialog is deleted only after its settings have been copied into the new one.
    if (FDialog) {
        // Everything but the title goes over to the new dialog.
        dialog->SetDefaultExt(FDialog->DefaultExt());
        dialog->SetFileEditStyle(FDialog->FileEditStyle());
        dialog->SetFileName(FDialog->FileName());
        dialog->SetFilter(FDialog->Filter());
        dialog->SetFilterIndex(FDialog->FilterIndex());
        dialog->SetInitialDir(FDialog->InitialDir());
        dialog->HistoryList() = FDialog->HistoryList();
        dialog->SetFiles(FDialog->Files());
        dialog->SetOptions(FDialog->Options());
        delete std::exchange(FDialog, nullptr);
    } else {
        // A first dialog gets the same filter and options that the published defaults declare.
        dialog->SetFilter(DefaultFileEditFilter);
        dialog->SetOptions(TOpenOptions{ofHideReadOnly, ofEnableSizing});
    }
    FDialog = dialog;
}

void TsFilenameEdit::SetDialogKind(TFileDialogKind Value)
{
    if (FDialogKind == Value)
        return;
    FDialogKind = Value;
    CreateEditDialog();
}

void TsFilenameEdit::SetDialogOptions(TOpenOptions Value)
{
    // Equal options return early and keep the dialog's Files.
    if (Value == FDialog->Options())
        return;
    // Multiple selection follows ofAllowMultiSelect; switching it off empties Files, so no earlier
    // multi-name list remains.
    FMultipleDirs = Value.Contains(ofAllowMultiSelect);
    FDialog->SetOptions(Value);
    if (!FMultipleDirs)
        ClearFileList();
}

void TsFilenameEdit::SetFileName(const UnicodeString& Value)
{
    // An empty name always passes, so the text can be cleared.
    if (!Value.empty() && !ValidFileName(Value))
        throw Exception(L"Invalid file name");
    SetText(Value);
    // Every assignment through SetFileName empties Files; ReceptFileDir therefore adds names only
    // after calling it.
    ClearFileList();
}

void TsFilenameEdit::SetHistoryList(TStrings* Value)
{
    FHistory->Assign(Value);
}

void TsFilenameEdit::HistoryChanged(TObject*)
{
    // The dialog's history is rebuilt in full on each change, in the list's order.
    std::vector<UnicodeString>& lines = FDialog->HistoryList();
    lines.clear();
    for (int i = 0; i < FHistory->Count(); ++i)
        lines.push_back(FHistory->Strings(i));
}

void TsFilenameEdit::ClearFileList()
{
    FDialog->SetFiles({});
}

void TsFilenameEdit::ReceptFileDir(const UnicodeString& AFileName)
{
    if (!FMultipleDirs) {
        SetFileName(AFileName);
        return;
    }
    // Files is read again after SetFileName has emptied it: dropping a.txt then b.txt sets the
    // text to a.txt and Files to [a.txt, b.txt].
    if (FDialog->Files().empty())
        SetFileName(AFileName);
    std::vector<UnicodeString> files = FDialog->Files();
    files.push_back(AFileName);
    FDialog->SetFiles(std::move(files));
}

void TsFilenameEdit::ButtonClick()
{
    TsFileDirEdit::ButtonClick();
    UnicodeString s = FileName();
    bool action = true;
    // The handler may change the starting name or veto the dialog by clearing Action.
    DoBeforeDialog(s, action);
    if (!action)
        return;
    // The dialog opens in the text's folder; a cancelled one leaves
    // InitialDir as it was.
    const UnicodeString initialDir = InitialDir();
    if (ValidFileName(s)) {
        const UnicodeString folder = ExtractFilePath(s);
        if (!folder.empty() && DirectoryExists(folder))
            SetInitialDir(folder);
        const UnicodeString name = ExtractFileName(s);
        // A name without a valid file part, such as a bare folder ending in '\', clears s, so the
        // dialog opens only in the folder.
        if (name.empty() || !ValidFileName(name))
            s.clear();
        FDialog->SetFileName(s);
    }
    FDialog->SetHelpContext(HelpContext());
    // From here Action is the dialog's own result, not the value left by the before-dialog
    // handler.
    action = FDialog->Execute();
    if (action)
        s = FDialog->FileName();
    // Focus returns to the edit before the after-dialog handler runs.
    if (CanFocus())
        SetFocus();
    DoAfterDialog(s, action);
    if (action) {
        // SetText is used here instead of SetFileName, so the Files chosen in the dialog are kept.
        SetText(s);
        // The folder comes from the dialog's file name, not from s, so a handler that rewrites s
        // does not move InitialDir.
        SetInitialDir(ExtractFilePath(FDialog->FileName()));
    } else {
        SetInitialDir(initialDir);
    }
}

// ---------------------------------------------------------------------------
// The folder edit

TsDirectoryEdit::TsDirectoryEdit(TComponent* AOwner) : TsFileDirEdit(AOwner)
{
    FCommonData->COC = COC_TsDirectoryEdit;
    FDefBmpID = DirectoryEditGlyph;
}

namespace {

// Each folder of a ';'-separated list converted, joined again with ";"
// between two that are not empty.
UnicodeString ConvertEach(const UnicodeString& Text, UnicodeString (*Convert)(const UnicodeString&))
{
    UnicodeString result;
    int pos = 1;
    // The loop ends only because ExtractSubStr moves pos past each part and its ';'; "a;;b" yields
    // the parts a, empty and b, and the result is joined as "a;b" when the empty part converts to
    // empty.
    while (pos <= int(Text.size())) {
        const UnicodeString part = Convert(ExtractSubStr(Text, pos, TsCharSet{L';'}));
        if (!result.empty() && !part.empty())
            result += L";";
        result += part;
    }
    return result;
}

} // namespace

UnicodeString TsDirectoryEdit::GetLongName()
{
    // Without MultipleDirs the whole text is converted as one path, ';' included.
    return FMultipleDirs ? ConvertEach(Text(), &ShortToLongPath) : ShortToLongPath(Text());
}

UnicodeString TsDirectoryEdit::GetShortName()
{
    return FMultipleDirs ? ConvertEach(Text(), &LongToShortPath) : LongToShortPath(Text());
}

void TsDirectoryEdit::ReceptFileDir(const UnicodeString& AFileName)
{
    // An existing file stands for its folder; a folder or a name that does not exist is kept as
    // given.
    const UnicodeString name = FileExists(AFileName) ? ExtractFilePath(AFileName) : AFileName;
    const UnicodeString text = Text();
    // With MultipleDirs, text "C:\A" plus a dropped "C:\B\x.txt" gives "C:\A;C:\B\".
    SetText(FMultipleDirs && !text.empty() ? text + L";" + name : name);
}

void TsDirectoryEdit::ButtonClick()
{
    TsFileDirEdit::ButtonClick();
    UnicodeString s = Text();
    bool action = true;
    DoBeforeDialog(s, action);
    if (!action)
        return;
    // An empty text falls back to InitialDir as the folder to open on.
    if (s.empty())
        s = FInitialDir;
    if (!s.empty() && DirectoryExists(s)) {
        // Unless NoChangeDir is set, the process's current directory moves to the starting folder.
        if (!FNoChangeDir)
            ChDir(s);
    } else {
        // A folder that does not exist is dropped, so the tree opens at its root.
        s.clear();
    }
    {
        // Freed however the dialog ends; the form clears PathDialogForm.
        TOwned<TPathDialogForm> form(New<TPathDialogForm>(Application));
        PathDialogForm = form.get();
        form->InitLngCaptions();
        TsShellTreeView* tree = form->sShellTreeView1;
        // The create button shows only with sdAllowCreate.
        form->sBitBtn3->SetVisible(FOptions.Contains(sdAllowCreate));
        if (tree->BoundLabel())
            tree->BoundLabel()->SetText(FDialogText);
        tree->SetRoot(FRoot);
        if (!s.empty())
            tree->SetPath(s);
        // Only OK on a folder that exists is a choice; the after-dialog
        // event hears whether one was made.
        action = false;
        // Only mrOk is considered; after any other result, s stays the starting folder.
        if (ShowModalThroughSeam(form.get()) == mrOk) {
            s = tree->Path();
            if (!s.empty() && DirectoryExists(s)) {
                // A confirmed folder becomes the next InitialDir.
                FInitialDir = s;
                SetText(s);
                action = true;
            }
        }
    }
    // The handler runs after the form is freed; after OK on a folder that does not exist, it sees
    // that path with Action False.
    DoAfterDialog(s, action);
}

// ---------------------------------------------------------------------------

KV_BEGIN_PUBLISHED(TsFileDirEdit, TsCustomComboEdit)
    B.Event(L"OnBeforeDialog", &C::OnBeforeDialog);
    B.Event(L"OnAfterDialog", &C::OnAfterDialog);
    B.Event(L"OnDropFiles", &C::OnDropFiles);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsFilenameEdit, TsFileDirEdit)
    B.Bool(L"AcceptFiles", &C::AcceptFiles, &C::SetAcceptFiles, false);
    B.Str(L"DefaultExt", &C::DefaultExt, &C::SetDefaultExt);
    // A FilterIndex of 1 is the default stored in the resource.
    B.Int(L"FilterIndex", &C::FilterIndex, &C::SetFilterIndex, 1);
    B.Str(L"InitialDir", &C::InitialDir, &C::SetInitialDir);
    B.Enum(L"DialogKind", &C::DialogKind, &C::SetDialogKind, dkOpen,
           {L"dkOpen", L"dkSave", L"dkOpenPicture", L"dkSavePicture"}, L"TFileDialogKind");
    B.Str(L"FileName", &C::FileName, &C::SetFileName);
    B.Str(L"Filter", &C::Filter, &C::SetFilter, DefaultFileEditFilter);
    B.Object(L"HistoryList", &C::HistoryList, &C::SetHistoryList);
    // This default matches the options CreateEditDialog gives a first dialog.
    B.Set(L"DialogOptions", &C::DialogOptions, &C::SetDialogOptions,
          TOpenOptions{ofHideReadOnly, ofEnableSizing}.Ord(),
          {L"ofReadOnly", L"ofOverwritePrompt", L"ofHideReadOnly", L"ofNoChangeDir", L"ofShowHelp",
           L"ofNoValidate", L"ofAllowMultiSelect", L"ofExtensionDifferent", L"ofPathMustExist",
           L"ofFileMustExist", L"ofCreatePrompt", L"ofShareAware", L"ofNoReadOnlyReturn",
           L"ofNoTestFileCreate", L"ofNoNetworkButton", L"ofNoLongNames", L"ofOldStyleDialog",
           L"ofNoDereferenceLinks", L"ofEnableIncludeNotify", L"ofEnableSizing",
           L"ofDontAddToRecent", L"ofForceShowHidden"},
          L"TOpenOptions");
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsDirectoryEdit, TsFileDirEdit)
    B.Bool(L"AcceptFiles", &C::AcceptFiles, &C::SetAcceptFiles, false);
    B.Set(L"DialogOptions", &C::DialogOptions, &C::SetDialogOptions,
          TSelectDirOpts{sdAllowCreate, sdPerformCreate, sdPrompt}.Ord(),
          {L"sdAllowCreate", L"sdPerformCreate", L"sdPrompt"}, L"TSelectDirOpts");
    B.Str(L"InitialDir", &C::InitialDir, &C::SetInitialDir);
    B.Str(L"DialogText", &C::DialogText, &C::SetDialogText);
    // The default root matches the one FRoot starts with.
    B.Str(L"Root", &C::Root, &C::SetRoot, L"rfDesktop");
    B.Bool(L"NoChangeDir", &C::NoChangeDir, &C::SetNoChangeDir, false);
    // Only the folder edit publishes MultipleDirs; the file edit derives it from DialogOptions.
    B.Bool(L"MultipleDirs", &C::MultipleDirs, &C::SetMultipleDirs, false);
KV_END_PUBLISHED

void RegisterFileEditClasses()
{
    RegisterClasses<TsFilenameEdit, TsDirectoryEdit>();
}

namespace {
// Evaluated during static initialization, so the edits are registered whenever the unit is linked;
// the value itself is never read.
[[maybe_unused]] const bool kRegistered = (RegisterFileEditClasses(), true);
} // namespace
