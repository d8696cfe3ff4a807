// sTooledit (file and folder edits): two edits with a button that fill
// themselves from a dialog.  TsFilenameEdit opens an open, save or picture
// file dialog that it owns (every dialog setting of the edit lives in that
// dialog); TsDirectoryEdit opens the library's folder dialog form
// (kvPathDialog).  Their base TsFileDirEdit takes files dropped from the
// shell while AcceptFiles is set, and raises the before- and after-dialog
// events.  Neither uses the pop-up window of the edit with a button: the
// button opens a modal dialog instead.
//
// A dropped name is read whole, however long.  The after-dialog event sees
// Action True only when the user confirmed a choice (OK, and for the
// folder edit a folder that exists); the text changes only then, and a
// cancelled file dialog leaves InitialDir as it was.
//
// GUI thread only.
#pragma once

#include <windows.h>

#include <vector>

#include "classlib/controls/Dialogs.h"
#include "skin/editors/kvShellTypes.h"
#include "skin/editors/sCustomComboEdit.h"

// The class-of-control codes (section "EDIT").
constexpr int COC_TsFileDirEdit = 132;
constexpr int COC_TsFilenameEdit = 133;
constexpr int COC_TsDirectoryEdit = 134;
// The built-in glyphs of their buttons (a file, a folder).
constexpr int FileEditGlyph = 0;
constexpr int DirectoryEditGlyph = 1;
// The filter a file name edit starts with.
inline constexpr const wchar_t* DefaultFileEditFilter = L"All files (*.*)|*.*";

// Before a dialog opens (Name: what it opens on; Action False: it does not
// open) and after it closed (Name: the choice; Action: whether it is taken).
using TExecOpenDialogEvent = TMethod<void(TObject* Sender, UnicodeString& Name, bool& Action)>;

class TsFileDirEdit : public TsCustomComboEdit {
    KV_CLASS(TsFileDirEdit)
    KV_PUBLISHED
public:
    explicit TsFileDirEdit(TComponent* AOwner);
    void WndProc(TMessage& Message) override;

    virtual UnicodeString GetLongName() = 0;
    virtual UnicodeString GetShortName() = 0;
    // One dropped name arrives.
    virtual void ReceptFileDir(const UnicodeString& AFileName) = 0;
    // Before a drop's names arrive.
    virtual void ClearFileList() {}

    // The window takes files dropped from the shell (never at design time).
    bool AcceptFiles() const { return FAcceptFiles; }
    void SetAcceptFiles(bool Value);

    TNotifyEvent OnDropFiles;
    TExecOpenDialogEvent OnBeforeDialog;
    TExecOpenDialogEvent OnAfterDialog;

protected:
    void CreateWindowHandle(const TCreateParams& Params) override;
    void DestroyWindowHandle() override;
    virtual void DoBeforeDialog(UnicodeString& Name, bool& Action);
    virtual void DoAfterDialog(UnicodeString& Name, bool& Action);
    void WMDropFiles(TMessage& Message);
    bool Designing() const { return ComponentState().Contains(csDesigning); }

    bool FMultipleDirs = false;

private:
    bool FAcceptFiles = false;
};

enum TFileDialogKind { dkOpen, dkSave, dkOpenPicture, dkSavePicture };

class TsFilenameEdit : public TsFileDirEdit {
    KV_CLASS(TsFilenameEdit)
    KV_PUBLISHED
public:
    explicit TsFilenameEdit(TComponent* AOwner);
    ~TsFilenameEdit() override;

    UnicodeString GetLongName() override { return FileName(); }
    UnicodeString GetShortName() override { return FileName(); }
    // One name without multiple selection becomes FileName (an invalid one
    // raises); with it, every name joins the dialog's Files, the first also
    // becoming FileName.
    void ReceptFileDir(const UnicodeString& AFileName) override;
    // Empties the dialog's Files.
    void ClearFileList() override;

    // The dialog the button opens (owned; replaced when DialogKind changes).
    TOpenDialog* Dialog() const { return FDialog; }

    // The text.  A name that is not empty and not a valid file name raises
    // "Invalid file name" and changes nothing; otherwise the dialog's Files
    // are emptied.
    UnicodeString FileName() { return Text(); }
    void SetFileName(const UnicodeString& Value);
    TFileDialogKind DialogKind() const { return FDialogKind; }
    void SetDialogKind(TFileDialogKind Value);
    // Multiple selection (ofAllowMultiSelect) lets drops add many names.
    TOpenOptions DialogOptions() const { return FDialog->Options(); }
    void SetDialogOptions(TOpenOptions Value);

    // The dialog's settings.
    const UnicodeString& DefaultExt() const { return FDialog->DefaultExt(); }
    void SetDefaultExt(const UnicodeString& Value) { FDialog->SetDefaultExt(Value); }
    int FilterIndex() const { return FDialog->FilterIndex(); }
    void SetFilterIndex(int Value) { FDialog->SetFilterIndex(Value); }
    const UnicodeString& InitialDir() const { return FDialog->InitialDir(); }
    void SetInitialDir(const UnicodeString& Value) { FDialog->SetInitialDir(Value); }
    const UnicodeString& Filter() const { return FDialog->Filter(); }
    void SetFilter(const UnicodeString& Value) { FDialog->SetFilter(Value); }
    const UnicodeString& DialogTitle() const { return FDialog->Title(); }
    void SetDialogTitle(const UnicodeString& Value) { FDialog->SetTitle(Value); }
    TFileEditStyle FileEditStyle() const { return FDialog->FileEditStyle(); }
    void SetFileEditStyle(TFileEditStyle Value) { FDialog->SetFileEditStyle(Value); }
    const std::vector<UnicodeString>& DialogFiles() const { return FDialog->Files(); }
    // The dialog's history, as lines; changes reach the dialog at once.
    TStrings* HistoryList() const { return FHistory; }
    void SetHistoryList(TStrings* Value);

protected:
    void ButtonClick() override;

private:
    void CreateEditDialog();
    void HistoryChanged(TObject* Sender);

    TOpenDialog* FDialog = nullptr;     // owned as a component of the edit
    TFileDialogKind FDialogKind = dkOpen;
    TStringList* FHistory = nullptr;    // owned
};

class TsDirectoryEdit : public TsFileDirEdit {
    KV_CLASS(TsDirectoryEdit)
    KV_PUBLISHED
public:
    explicit TsDirectoryEdit(TComponent* AOwner);

    // The folder (each folder with MultipleDirs) in its long or short form.
    UnicodeString GetLongName() override;
    UnicodeString GetShortName() override;
    // A name of an existing file stands for its folder (ending in '\');
    // with MultipleDirs a name joins a text that is not empty after ";",
    // otherwise it replaces the text.
    void ReceptFileDir(const UnicodeString& AFileName) override;

    TSelectDirOpts DialogOptions() const { return FOptions; }
    void SetDialogOptions(TSelectDirOpts Value) { FOptions = Value; }
    const UnicodeString& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const UnicodeString& Value) { FInitialDir = Value; }
    // The text above the folder tree.
    const UnicodeString& DialogText() const { return FDialogText; }
    void SetDialogText(const UnicodeString& Value) { FDialogText = Value; }
    const TkvRoot& Root() const { return FRoot; }
    void SetRoot(const TkvRoot& Value) { FRoot = Value; }
    bool NoChangeDir() const { return FNoChangeDir; }
    void SetNoChangeDir(bool Value) { FNoChangeDir = Value; }
    bool MultipleDirs() const { return FMultipleDirs; }
    void SetMultipleDirs(bool Value) { FMultipleDirs = Value; }

protected:
    void ButtonClick() override;

private:
    TSelectDirOpts FOptions{sdAllowCreate, sdPerformCreate, sdPrompt};
    UnicodeString FInitialDir;
    UnicodeString FDialogText;
    TkvRoot FRoot = L"rfDesktop";
    bool FNoChangeDir = false;
};

// Registers the edits for form resources (also done when the unit is linked).
void RegisterFileEditClasses();
