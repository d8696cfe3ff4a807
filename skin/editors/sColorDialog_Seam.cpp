// The colour form as the library's colour dialog drives it (sDialogs'
// TsColorDialogFormSeam): one object holds the form and stands for the
// dialog towards it, so the form never names the class library's dialog
// and sDialogs never names the form.
#include "skin/editors/sColorDialog.h"

#include "skin/editors/sDialogs.h"

namespace {

class TsColorFormSeam final : public TsColorDialogFormSeam, public TsColorFormOwner {
public:
    TsColorFormSeam() : FForm(New<TsColorDialogForm>(Application)) { sColorDialogForm = FForm.get(); }
    // The form clears sColorDialogForm when it goes.
    ~TsColorFormSeam() override { FForm->SetOwnerDialog(nullptr); }

    TForm* Form() override { return FForm.get(); }
    void InitLngCaptions() override { FForm->InitLngCaptions(); }
    void SetOwnerDialog(TColorDialog* Dialog) override
    {
        FDialog = Dialog;
        FForm->SetOwnerDialog(Dialog ? this : nullptr);
    }
    void SetAddColors(TStrings* Lines) override { FForm->SetCustomColors(Lines); }
    void SetMainColors(TStrings* Lines) override { FForm->SetMainColors(Lines); }
    void GetAddColors(TStrings* Lines) override { FForm->GetCustomColors(Lines); }
    TControl* DefineButton() override { return FForm->sBitBtn4; }
    TControl* HelpButton() override { return FForm->sBitBtn5; }
    void PrepareForm() override
    {
        FForm->HandleNeeded();
        if (FForm->sSkinProvider1)
            FForm->sSkinProvider1->PrepareForm();
    }
    TColor SelectedColor() override { return FForm->SelectedColor(); }
    void SetSelectedColor(TColor Value) override { FForm->SetSelectedColor(Value); }

    // What the form asks of its dialog.
    TColor ColorFormColor() override { return FDialog ? FDialog->Color() : FForm->SelectedColor(); }
    void ColorFormShow() override
    {
        if (FDialog)
            FDialog->DoShow();
    }
    void ColorFormHelp() override
    {
        if (FDialog)
            Application->HelpContext(FDialog->HelpContext());
    }

private:
    TOwned<TsColorDialogForm> FForm;
    TColorDialog* FDialog = nullptr;  // not owned
};

std::unique_ptr<TsColorDialogFormSeam> MakeColorFormSeam()
{
    return std::make_unique<TsColorFormSeam>();
}

} // namespace

void RegisterColorDialogFormSeam()
{
    RegisterColorDialogForm(&MakeColorFormSeam);
}
