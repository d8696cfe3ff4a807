// sDialogs: the library's message and input boxes and its dialog
// components.  The message boxes are the system's own (sMsgDlg, which the
// engine uses too); the components are thin descendants of the class
// library's dialogs.  The colour dialog shows the library's colour form and
// the path dialog the library's folder form; those forms live in units of
// their own, which make themselves known here through a registered maker
// (RegisterColorDialogForm, RegisterPathDialogForm).  GUI thread only.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <memory>

#include "classlib/controls/Dialogs.h"
#include "classlib/graphics/Graphics.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/sConst.h"
#include "skin/base/sMsgDlg.h"

// ---------------------------------------------------------------------------
// Message and input boxes (sMessageDlg and sShowMessage: skin/base/sMsgDlg.h)

// Format(Msg, Params), then sShowMessage.
void sShowMessageFmt(const UnicodeString& Msg, std::initializer_list<TFormatArg> Params);
void sShowMessageFmt(const UnicodeString& Title, const UnicodeString& Msg, std::initializer_list<TFormatArg> Params);

// The class library's message form, captioned as the class library
// captions the type (the application's title for mtCustom); Title is not
// used.  The caller shows and frees the form.
TForm* sCreateMessageDialog(const UnicodeString& Title, const UnicodeString& Msg, TMsgDlgType DlgType,
                            TMsgDlgButtons Buttons);

// The class library's input box: OK gives true and the entered text in
// Value, Cancel false and Value unchanged.
bool sInputQuery(const UnicodeString& ACaption, const UnicodeString& APrompt, UnicodeString& Value);
// The entered text after OK, ADefault after Cancel.
UnicodeString sInputBox(const UnicodeString& ACaption, const UnicodeString& APrompt, const UnicodeString& ADefault);

// ---------------------------------------------------------------------------
// The forms the dialog components show, as the components drive them.

// The colour dialog form.  Its maker creates the form (owner Application)
// into its unit's variable for the form being shown; deleting the object
// frees the form and clears that variable.
class TsColorDialogFormSeam {
public:
    virtual ~TsColorDialogFormSeam() = default;
    virtual TForm* Form() = 0;
    // The captions from the library's strings.
    virtual void InitLngCaptions() = 0;
    // The dialog that shows the form (its Color is shown first, its
    // DoShow is called when the form shows).
    virtual void SetOwnerDialog(TColorDialog* Dialog) = 0;
    // The palettes take these colour lines and make their cells again.
    virtual void SetAddColors(TStrings* Lines) = 0;
    virtual void SetMainColors(TStrings* Lines) = 0;
    // The additional palette's colour lines now.
    virtual void GetAddColors(TStrings* Lines) = 0;
    // The button that opens the full colour editor, and the help button.
    virtual TControl* DefineButton() = 0;
    virtual TControl* HelpButton() = 0;
    // The form's skin provider prepares the form.
    virtual void PrepareForm() = 0;
    // The colour of the panel that shows the choice.
    virtual TColor SelectedColor() = 0;
    virtual void SetSelectedColor(TColor Value) = 0;
};

// The folder dialog form with its shell tree.  Its maker creates the form
// (owner Application) into its unit's variable; deleting the object frees
// the form and clears that variable.
class TsPathDialogFormSeam {
public:
    virtual ~TsPathDialogFormSeam() = default;
    virtual TForm* Form() = 0;
    virtual void InitLngCaptions() = 0;
    // The button that creates a folder.
    virtual TControl* CreateButton() = 0;
    // The text of the tree's bound label.
    virtual void SetTreeCaption(const UnicodeString& Value) = 0;
    virtual void SetTreeRoot(const TkvRoot& Value) = 0;
    virtual void SetTreePath(const UnicodeString& Value) = 0;
    // Selects the tree's first node when it has one.
    virtual void SelectFirstNode() = 0;
    virtual UnicodeString TreePath() = 0;
};

using TsColorDialogFormMaker = std::unique_ptr<TsColorDialogFormSeam> (*)();
using TsPathDialogFormMaker = std::unique_ptr<TsPathDialogFormSeam> (*)();

// Each answers the maker it replaces (nullptr: none).
TsColorDialogFormMaker RegisterColorDialogForm(TsColorDialogFormMaker Maker);
TsPathDialogFormMaker RegisterPathDialogForm(TsPathDialogFormMaker Maker);

// ---------------------------------------------------------------------------
// Dialog components

enum TsZipShowing { zsAsFolder, zsAsFile };

class TsOpenDialog : public TOpenDialog {
    KV_CLASS(TsOpenDialog)
    KV_PUBLISHED
public:
    explicit TsOpenDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
    // Travels with the component; nothing here reads it.
    TsZipShowing ZipShowing() const { return FZipShowing; }
    void SetZipShowing(TsZipShowing Value) { FZipShowing = Value; }

private:
    TsZipShowing FZipShowing = zsAsFolder;
};

class TsSaveDialog : public TSaveDialog {
    KV_CLASS(TsSaveDialog)
    KV_PUBLISHED
public:
    explicit TsSaveDialog(TComponent* AOwner) : TSaveDialog(AOwner) {}
};

// What both picture dialogs add to their class-library ancestor: a picture
// of their own, and Filter stored in a form resource only when it is not
// the default one.
template <class TAncestor>
class TsPictureDialogOf : public TAncestor {
public:
    explicit TsPictureDialogOf(TComponent* AOwner) : TAncestor(AOwner) {}
    TPicture* Picture() const { return FPicture.get(); }
    bool IsFilterStored() const { return this->Filter() != this->DefaultFilter(); }

private:
    TOwned<TPicture> FPicture{new TPicture};
};

class TsOpenPictureDialog : public TsPictureDialogOf<TOpenPictureDialog> {
    KV_CLASS(TsOpenPictureDialog)
    KV_PUBLISHED
public:
    explicit TsOpenPictureDialog(TComponent* AOwner) : TsPictureDialogOf(AOwner) {}
    // Nothing while the dialog is being destroyed.
    void DoSelectionChange() override;
};

class TsSavePictureDialog : public TsPictureDialogOf<TSavePictureDialog> {
    KV_CLASS(TsSavePictureDialog)
    KV_PUBLISHED
public:
    explicit TsSavePictureDialog(TComponent* AOwner) : TsPictureDialogOf(AOwner) {}
};

// The system's colour dialog while StandardDlg is set or no skin manager
// exists (or no colour form is registered); otherwise the library's colour
// form.
class TsColorDialog : public TColorDialog {
    KV_CLASS(TsColorDialog)
    KV_PUBLISHED
public:
    explicit TsColorDialog(TComponent* AOwner);
    ~TsColorDialog() override;

    bool Execute() override;

    TStrings* MainColors() const { return FMainColors; }
    void SetMainColors(TStrings* Value);
    bool StandardDlg() const { return FStandardDlg; }
    void SetStandardDlg(bool Value) { FStandardDlg = Value; }

private:
    TStrings* FMainColors = nullptr;  // owned
    bool FStandardDlg = false;
    bool ExecuteInForm(TsColorDialogFormMaker Maker);
};

// Lets the user choose a folder in the library's folder dialog form.
class TsPathDialog : public TComponent {
    KV_CLASS(TsPathDialog)
    KV_PUBLISHED
public:
    explicit TsPathDialog(TComponent* AOwner) : TComponent(AOwner) {}

    // True when the user pressed OK on a folder that exists, which Path
    // then holds; otherwise false and Path unchanged.  Without a registered
    // folder form it raises an Exception.
    bool Execute();

    const UnicodeString& Path() const { return FPath; }
    void SetPath(const UnicodeString& Value) { FPath = Value; }
    const TkvRoot& Root() const { return FRoot; }
    void SetRoot(const TkvRoot& Value) { FRoot = Value; }
    const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& Value) { FCaption = Value; }
    bool NoChangeDir() const { return FNoChangeDir; }
    void SetNoChangeDir(bool Value) { FNoChangeDir = Value; }
    TSelectDirOpts DialogOptions() const { return FOptions; }
    void SetDialogOptions(TSelectDirOpts Value) { FOptions = Value; }

private:
    UnicodeString FPath;
    TkvRoot FRoot = L"rfDesktop";
    UnicodeString FCaption;
    bool FNoChangeDir = false;
    TSelectDirOpts FOptions{sdAllowCreate, sdPerformCreate, sdPrompt};
};

// Registers the classes of this unit for form resources.
void RegisterDialogClasses();
