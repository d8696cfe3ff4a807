/*
 * Wraps the class library's message and input boxes and extends its dialog components. The colour
 * and path dialogs show forms that other units supply by registering a maker, which is kept in a
 * function-local static. Each Execute reads the current maker, builds the form through its seam
 * interface, sets it up, shows it modally and reads the choice back. The unique_ptr that holds the
 * seam frees the form on every path out, including exceptions. Registration of the classes for
 * form resources runs once, when the unit is linked in.
 */
#include "skin/editors/sDialogs.h"

#include "classlib/controls/Forms.h"
#include "classlib/rtl/FileUtils.h"
#include "skin/core/sSkinManager.h"

// ---------------------------------------------------------------------------
// Message and input boxes

void sShowMessageFmt(const UnicodeString& Msg, std::initializer_list<TFormatArg> Params)
{
    sShowMessage(Format(Msg, Params));
}

void sShowMessageFmt(const UnicodeString& Title, const UnicodeString& Msg, std::initializer_list<TFormatArg> Params)
{
    sShowMessage(Title, Format(Msg, Params));
}

// The class library's message form, with its own caption for the type;
// Title is not used.
TForm* sCreateMessageDialog(const UnicodeString&, const UnicodeString& Msg, TMsgDlgType DlgType,
                            TMsgDlgButtons Buttons)
{
    return CreateMessageDialog(Msg, DlgType, Buttons);
}

bool sInputQuery(const UnicodeString& ACaption, const UnicodeString& APrompt, UnicodeString& Value)
{
    return InputQuery(ACaption, APrompt, Value);
}

UnicodeString sInputBox(const UnicodeString& ACaption, const UnicodeString& APrompt, const UnicodeString& ADefault)
{
    // The result starts as ADefault, so a Cancel, which leaves Value untouched, hands the default
    // back.
    UnicodeString result = ADefault;
    sInputQuery(ACaption, APrompt, result);
    return result;
}

// ---------------------------------------------------------------------------
// The registered forms

namespace {

TsColorDialogFormMaker& ColorFormMaker()
{
    // A function-local static is initialized on first use, so a form unit may register its maker
    // from its own static initializer whatever the order of initialization between units.
    static TsColorDialogFormMaker maker = nullptr;
    return maker;
}

TsPathDialogFormMaker& PathFormMaker()
{
    static TsPathDialogFormMaker maker = nullptr;
    return maker;
}

} // namespace

TsColorDialogFormMaker RegisterColorDialogForm(TsColorDialogFormMaker Maker)
{
    // std::exchange answers the previous maker, so a caller can put it back later; registering
    // nullptr turns the form off again.
    return std::exchange(ColorFormMaker(), Maker);
}

TsPathDialogFormMaker RegisterPathDialogForm(TsPathDialogFormMaker Maker)
{
    return std::exchange(PathFormMaker(), Maker);
}

// ---------------------------------------------------------------------------
// Picture dialogs

void TsOpenPictureDialog::DoSelectionChange()
{
    // During destruction the base handler is skipped, so nothing reacts to a selection while the
    // dialog is being torn down.
    if (IsDestroying())
        return;
    TOpenPictureDialog::DoSelectionChange();
}

// ---------------------------------------------------------------------------
// Colour dialog

TsColorDialog::TsColorDialog(TComponent* AOwner) : TColorDialog(AOwner), FMainColors(new TStringList)
{
    // This default matches the published default of Options.
    SetOptions({cdFullOpen});
}

TsColorDialog::~TsColorDialog()
{
    delete FMainColors;
}

void TsColorDialog::SetMainColors(TStrings* Value)
{
    FMainColors->Assign(Value);
}

bool TsColorDialog::Execute()
{
    // The system's dialog also stands in while no colour form is linked in.
    TsColorDialogFormMaker maker = ColorFormMaker();
    // Any one of the three falls back to the system dialog, so the library's form shows only with
    // StandardDlg off, a skin manager present and a maker registered.
    if (FStandardDlg || !DefaultManager || !maker)
        return TColorDialog::Execute();
    return ExecuteInForm(maker);
}

bool TsColorDialog::ExecuteInForm(TsColorDialogFormMaker Maker)
{
    // Freed however the dialog ends.
    std::unique_ptr<TsColorDialogFormSeam> form = Maker();
    form->InitLngCaptions();
    form->SetOwnerDialog(this);
    // Only non-empty lists are handed over, so an empty list leaves the form's own palette as it
    // is.
    if (CustomColors()->Count() > 0)
        form->SetAddColors(CustomColors());
    if (FMainColors->Count() > 0)
        form->SetMainColors(FMainColors);

    TForm* f = form->Form();
    f->SetModalResult(mrCancel);
    f->SetBorderStyle(bsSingle);
    TControl* define = form->DefineButton();
    // With cdFullOpen the Define button is disabled and the form opens 545 wide, with the editor
    // showing; without it the button is enabled and the form is 235 wide.
    define->SetEnabled(!Options().Contains(cdFullOpen));
    f->SetWidth(define->Enabled() ? 235 : 545);
    // This runs after the width is chosen, so cdPreventFullOpen keeps a narrow form from being
    // widened.
    if (Options().Contains(cdPreventFullOpen))
        define->SetEnabled(false);
    form->HelpButton()->SetVisible(Options().Contains(cdShowHelp));
    form->PrepareForm();
    form->SetSelectedColor(Color());

    const TModalResult result = ShowModalThroughSeam(f);
    // Custom colours are read back whatever the result, so palette edits survive a Cancel; only
    // the chosen colour waits for OK.
    form->GetAddColors(CustomColors());
    DoClose();
    if (result == mrOk)
        SetColor(form->SelectedColor());
    return result == mrOk;
}

// ---------------------------------------------------------------------------
// Path dialog

bool TsPathDialog::Execute()
{
    TsPathDialogFormMaker maker = PathFormMaker();
    // Unlike the colour dialog there is no system fallback, so a missing form is an error.
    if (!maker)
        throw Exception(L"No folder dialog form is registered");

    UnicodeString start = FPath;
    // "." or a folder that does not exist makes the tree start at its first node instead of at a
    // path.
    if (start == L"." || !DirectoryExists(start))
        start.clear();
    // The current directory changes before the form is built, unless NoChangeDir is set or no
    // start folder is left.
    if (!FNoChangeDir && !start.empty())
        SetCurrentDir(start);

    // Freed however the dialog ends.
    std::unique_ptr<TsPathDialogFormSeam> form = maker();
    form->InitLngCaptions();
    form->CreateButton()->SetVisible(FOptions.Contains(sdAllowCreate));
    form->SetTreeCaption(FCaption);
    form->SetTreeRoot(FRoot);
    if (!start.empty())
        form->SetTreePath(start);
    else
        form->SelectFirstNode();

    // Any result but OK returns at once, leaving FPath unchanged.
    if (ShowModalThroughSeam(form->Form()) != mrOk)
        return false;
    // OK on nothing that is a folder (a virtual one, or one that went while
    // the form was open) chose nothing: the caller must not take the old
    // Path for the choice.
    const UnicodeString chosen = form->TreePath();
    if (chosen.empty() || !DirectoryExists(chosen))
        return false;
    FPath = chosen;
    return true;
}

// ---------------------------------------------------------------------------
// Published properties

KV_BEGIN_PUBLISHED(TsOpenDialog, TOpenDialog)
    B.Enum(L"ZipShowing", &C::ZipShowing, &C::SetZipShowing, zsAsFolder, {L"zsAsFolder", L"zsAsFile"},
           L"TsZipShowing");
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsSaveDialog, TSaveDialog)
    static_assert(sizeof(C) > 0); // nothing of its own
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsOpenPictureDialog, TOpenPictureDialog)
    static_assert(sizeof(C) > 0); // nothing of its own
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsSavePictureDialog, TSavePictureDialog)
    static_assert(sizeof(C) > 0); // nothing of its own
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsColorDialog, TColorDialog)
    B.Object(L"MainColors", &C::MainColors, &C::SetMainColors);
    B.Bool(L"StandardDlg", &C::StandardDlg, &C::SetStandardDlg, false);
    // The stored default {cdFullOpen} matches what the constructor sets, so an untouched dialog
    // writes no Options to the form resource.
    B.Set(L"Options", &C::Options, &C::SetOptions, TColorDialogOptions{cdFullOpen}.Ord(),
          {L"cdFullOpen", L"cdPreventFullOpen", L"cdShowHelp", L"cdSolidColor", L"cdAnyColor"},
          L"TColorDialogOptions");
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsPathDialog, TComponent)
    B.Str(L"Path", &C::Path, &C::SetPath);
    B.Str(L"Root", &C::Root, &C::SetRoot, L"rfDesktop");
    B.Str(L"Caption", &C::Caption, &C::SetCaption);
    B.Bool(L"NoChangeDir", &C::NoChangeDir, &C::SetNoChangeDir, false);
    B.Set(L"DialogOptions", &C::DialogOptions, &C::SetDialogOptions,
          TSelectDirOpts{sdAllowCreate, sdPerformCreate, sdPrompt}.Ord(),
          {L"sdAllowCreate", L"sdPerformCreate", L"sdPrompt"}, L"TSelectDirOpts");
KV_END_PUBLISHED

void RegisterDialogClasses()
{
    // The class library's dialog classes are registered before these descendants.
    RegisterDialogsClasses();
    RegisterClasses<TsOpenDialog, TsSaveDialog, TsOpenPictureDialog, TsSavePictureDialog, TsColorDialog,
                    TsPathDialog>();
}

namespace {
// Form resources may name these classes as soon as this unit is linked in.
[[maybe_unused]] const bool kRegistered = (RegisterDialogClasses(), true);
} // namespace
