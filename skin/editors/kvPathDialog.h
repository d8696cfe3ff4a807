// kvPathDialog: the library's folder dialog (TPathDialogForm), a skinned
// form streamed from the form resource TPATHDIALOGFORM with a shell tree of
// folders and OK, Cancel and Create buttons.  The folder edit
// (TsDirectoryEdit) and the path dialog component (TsPathDialog) show it;
// the component reaches it through sDialogs' TsPathDialogFormSeam, which
// this unit registers when it is linked (kvPathDialog_Seam.cpp), so
// sDialogs never names the form.
//
// The form lives only while it is shown: its caller creates it (owner
// Application) into PathDialogForm, shows it modally and frees it; the form
// clears PathDialogForm when it goes.  GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/Forms.h"
#include "skin/controls/sBitBtn.h"
#include "skin/editors/kvShellCtrls.h"
#include "skin/editors/sEdit.h"
#include "skin/forms/sSkinProvider.h"

// The name a new folder starts with; a number follows it.
inline constexpr const wchar_t* NewFolderName = L"New folder";

class TPathDialogForm : public TForm {
    KV_CLASS(TPathDialogForm)
    KV_PUBLISHED
public:
    // Reads TPATHDIALOGFORM.
    explicit TPathDialogForm(TComponent* AOwner);
    ~TPathDialogForm() override;
    // The window is made with the form: the shell tree lists its folders
    // only once it has a window, and callers set its root and path before
    // the form shows.
    void AfterConstruction() override;

    // --- the streamed components (found by name once read)
    TsShellTreeView* sShellTreeView1 = nullptr;
    TsBitBtn* sBitBtn1 = nullptr;  // OK
    TsBitBtn* sBitBtn2 = nullptr;  // Cancel
    TsSkinProvider* sSkinProvider1 = nullptr;
    TsBitBtn* sBitBtn3 = nullptr;  // Create
    TsEdit* sEdit1 = nullptr;      // hidden; nothing refers to it

    // The captions from the library's strings.
    void InitLngCaptions();
    // The first free name for a new folder below Parent: Parent's path, a
    // '\', "New folder" and 1, 2, ...; taken by a folder or by a file alike.
    // Empty when every number is taken.
    static UnicodeString NewFolderPath(const UnicodeString& Parent);

    // --- handlers named by the form resource
    void FormCreate(TObject* Sender);
    void sShellTreeView1Change(TObject* Sender, TTreeNode* Node);
    void sBitBtn1Click(TObject* Sender);
    void sBitBtn2Click(TObject* Sender);
    void sBitBtn3Click(TObject* Sender);

protected:
    void Loaded() override;
    void DoShow() override;

private:
    void FindComponents();
    // OK and Create follow whether the tree's path is a folder that exists.
    void UpdateButtons();
    // After Create: selects the child of Parent whose folder is Path and
    // starts editing its name.
    void SelectNewFolder(TTreeNode* Parent, const UnicodeString& Path);
};

// The form being shown (nil when none); cleared when that form goes.
extern TPathDialogForm* PathDialogForm;

// Registers the form and the classes its form resource streams with the
// form reader, and the form as the one the library's path dialog
// (TsPathDialog) shows (also done when the unit is linked).
void RegisterPathDialogClasses();
// The form as the one TsPathDialog shows (kvPathDialog_Seam.cpp).
void RegisterPathDialogFormSeam();
