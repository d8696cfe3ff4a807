// The folder form as the library's path dialog drives it (sDialogs'
// TsPathDialogFormSeam): one object holds the form, so sDialogs never
// names the form.
#include "skin/editors/kvPathDialog.h"

#include "skin/controls/sBoundLabel.h"
#include "skin/editors/sDialogs.h"

namespace {

class TPathFormSeam final : public TsPathDialogFormSeam {
public:
    TPathFormSeam() : FForm(New<TPathDialogForm>(Application)) { PathDialogForm = FForm.get(); }
    // The form clears PathDialogForm when it goes.

    TForm* Form() override { return FForm.get(); }
    void InitLngCaptions() override { FForm->InitLngCaptions(); }
    TControl* CreateButton() override { return FForm->sBitBtn3; }
    void SetTreeCaption(const UnicodeString& Value) override
    {
        if (TsShellTreeView* tree = FForm->sShellTreeView1; tree && tree->BoundLabel())
            tree->BoundLabel()->SetText(Value);
    }
    void SetTreeRoot(const TkvRoot& Value) override { FForm->sShellTreeView1->SetRoot(Value); }
    void SetTreePath(const UnicodeString& Value) override { FForm->sShellTreeView1->SetPath(Value); }
    void SelectFirstNode() override
    {
        TsShellTreeView* tree = FForm->sShellTreeView1;
        if (tree->Items()->Count() > 0)
            tree->SetSelected(tree->Items()->Item(0));
    }
    UnicodeString TreePath() override { return FForm->sShellTreeView1->Path(); }

private:
    TOwned<TPathDialogForm> FForm;
};

std::unique_ptr<TsPathDialogFormSeam> MakePathFormSeam()
{
    return std::make_unique<TPathFormSeam>();
}

} // namespace

void RegisterPathDialogFormSeam()
{
    RegisterPathDialogForm(&MakePathFormSeam);
}
