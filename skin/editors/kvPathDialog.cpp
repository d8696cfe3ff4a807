/*
 * The folder dialog form binds its streamed components by name once loaded and anchors them when
 * created, so that the tree grows with the form. It keeps OK and Create enabled only while the
 * tree's path is an existing folder. Create makes a numbered new folder below the selected one,
 * then selects it and starts editing its name. While a name is being edited, OK and Cancel only
 * end the edit and the form stays open.
 */
#include "skin/editors/kvPathDialog.h"

#include <climits>
#include <string>
#include <type_traits>

#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sStrings.h"
#include "skin/wrappers/kvSBUtils_Scroll.h"

TPathDialogForm* PathDialogForm = nullptr;

// ---------------------------------------------------------------------------
// Life

TPathDialogForm::TPathDialogForm(TComponent* AOwner) : TForm(AOwner) {}

TPathDialogForm::~TPathDialogForm()
{
    // The global is cleared only when it refers to this form, so freeing any other instance leaves
    // it alone.
    if (PathDialogForm == this)
        PathDialogForm = nullptr;
}

void TPathDialogForm::AfterConstruction()
{
    TForm::AfterConstruction();
    HandleNeeded();
}

void TPathDialogForm::FindComponents()
{
    auto find = [this](auto*& Field, const wchar_t* Name) {
        // The component is cast to the field's own type; a missing component, or one of another
        // type, leaves the field nil, and each use here checks for that.
        Field = dynamic_cast<std::remove_reference_t<decltype(Field)>>(FindComponent(Name));
    };
    find(sShellTreeView1, L"sShellTreeView1");
    find(sBitBtn1, L"sBitBtn1");
    find(sBitBtn2, L"sBitBtn2");
    find(sSkinProvider1, L"sSkinProvider1");
    find(sBitBtn3, L"sBitBtn3");
    find(sEdit1, L"sEdit1");
}

void TPathDialogForm::Loaded()
{
    // The fields are bound before the base class finishes loading.
    FindComponents();
    TForm::Loaded();
}

void TPathDialogForm::DoShow()
{
    // The path may have been given before any selection change.
    UpdateButtons();
    TForm::DoShow();
}

void TPathDialogForm::FormCreate(TObject*)
{
    if (!sShellTreeView1)
        return;
    TAnchors anchors = sShellTreeView1->Anchors();
    anchors.Include(akRight);
    anchors.Include(akBottom);
    sShellTreeView1->SetAnchors(anchors);
    // OK and Cancel follow the bottom-right corner and Create the bottom-left.
    for (TsBitBtn* b : {sBitBtn1, sBitBtn2})
        if (b)
            b->SetAnchors(TAnchors{akRight, akBottom});
    if (sBitBtn3)
        sBitBtn3->SetAnchors(TAnchors{akLeft, akBottom});
    RefreshScrolls(sShellTreeView1->SkinData(), sShellTreeView1->ListSW);
}

void TPathDialogForm::InitLngCaptions()
{
    SetCaption(kvs_SelectDir);
    auto caption = [](TControl* C, const UnicodeString& Text) {
        if (C)
            C->SetCaption(Text);
    };
    caption(sBitBtn1, kvs_MsgDlgOK);
    caption(sBitBtn2, kvs_MsgDlgCancel);
    caption(sBitBtn3, kvs_Create);
}

// ---------------------------------------------------------------------------
// The tree and the buttons

void TPathDialogForm::UpdateButtons()
{
    const bool folder = sShellTreeView1 && DirectoryExists(sShellTreeView1->Path());
    // Cancel stays enabled whatever the path.
    for (TsBitBtn* b : {sBitBtn1, sBitBtn3})
        if (b)
            b->SetEnabled(folder);
}

void TPathDialogForm::sShellTreeView1Change(TObject*, TTreeNode*)
{
    UpdateButtons();
}

void TPathDialogForm::sBitBtn1Click(TObject*)
{
    // OK while a folder's name is being edited commits the name and keeps
    // the form open.
    if (sShellTreeView1 && sShellTreeView1->IsEditing()) {
        SetModalResult(mrNone);
        if (TTreeNode* node = sShellTreeView1->Selected())
            node->EndEdit(false);
        if (sShellTreeView1->CanFocus())
            sShellTreeView1->SetFocus();
        return;
    }
    SetModalResult(mrOk);
}

void TPathDialogForm::sBitBtn2Click(TObject*)
{
    // Cancel only ends the editing of a name (the tree drops the edit).
    SetModalResult(sShellTreeView1 && sShellTreeView1->IsEditing() ? mrNone : mrCancel);
}

UnicodeString TPathDialogForm::NewFolderPath(const UnicodeString& Parent)
{
    // No folder of the file system (a virtual one): nowhere to make it.
    if (Parent.empty())
        return UnicodeString();
    // For example, Parent C:\Data gives C:\Data\New folder1, or New folder2 when a folder or a
    // file already has the first name.
    const UnicodeString base = NormalDir(Parent) + NewFolderName;
    for (int n = 1; n < INT_MAX; ++n) {
        const UnicodeString name = base + std::to_wstring(n);
        // A file of that name takes the number as well: making a folder
        // there would fail.
        if (!DirectoryExists(name) && !FileExists(name))
            return name;
    }
    return UnicodeString();
}

void TPathDialogForm::sBitBtn3Click(TObject*)
{
    if (!sShellTreeView1)
        return;
    TkvShellFolder* folder = sShellTreeView1->SelectedFolder();
    if (!folder || !sShellTreeView1->Selected())
        return;
    const UnicodeString name = NewFolderPath(folder->PathName());
    // CreateDir's result is not read; the existence check below decides.
    if (!name.empty())
        CreateDir(name);
    if (name.empty() || !DirectoryExists(name)) {
        // An empty name shows the message with no path in it.
        ShowError(L"Directory " + name + L" can`t be created!");
        return;
    }
    // The refresh builds the selected node anew and selects the new one.
    sShellTreeView1->Refresh(sShellTreeView1->Selected());
    RefreshScrolls(sShellTreeView1->SkinData(), sShellTreeView1->ListSW);
    // The new node is looked for among the children of the refreshed node.
    SelectNewFolder(sShellTreeView1->Selected(), name);
}

void TPathDialogForm::SelectNewFolder(TTreeNode* Parent, const UnicodeString& Path)
{
    for (int i = 0; Parent && i < Parent->Count(); ++i) {
        TTreeNode* child = Parent->Item(i);
        TkvShellFolder* f = sShellTreeView1->FolderOf(child);
        // Paths are compared without regard to case, and children without a shell folder are
        // skipped; when nothing matches, nothing is selected.
        if (!f || !SameText(f->PathName(), Path))
            continue;
        sShellTreeView1->SetSelected(child);
        if (sShellTreeView1->CanFocus())
            sShellTreeView1->SetFocus();
        child->Expand(false);
        sShellTreeView1->SetPath(Path);
        // Starts editing the new folder's name, so it can be renamed at once.
        child->EditText();
        return;
    }
}

// ---------------------------------------------------------------------------

KV_BEGIN_PUBLISHED(TPathDialogForm, TForm)
    B.Method(L"FormCreate", &C::FormCreate);
    B.Method(L"sShellTreeView1Change", &C::sShellTreeView1Change);
    B.Method(L"sBitBtn1Click", &C::sBitBtn1Click);
    B.Method(L"sBitBtn2Click", &C::sBitBtn2Click);
    B.Method(L"sBitBtn3Click", &C::sBitBtn3Click);
KV_END_PUBLISHED

void RegisterPathDialogClasses()
{
    RegisterClasses<TsSkinProvider, TsBitBtn, TsEdit, TsShellTreeView, TPathDialogForm>();
    RegisterPathDialogFormSeam();
}

namespace {
// Runs during this unit's static initialization, so linking the unit is enough to register it.
[[maybe_unused]] const bool kRegistered = (RegisterPathDialogClasses(), true);
} // namespace
