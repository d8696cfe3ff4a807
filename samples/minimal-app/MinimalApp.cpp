// The smallest skinned application: one form with a skin manager holding
// the built-in skin, a few of the library's controls and standard ones,
// and a button that takes the skin off and puts it back.  The page that
// explains it is docs/using-the-library.md.
#include <windows.h>

#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/Streams.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sLabel.h"
#include "skin/core/sSkinManager.h"
#include "skin/editors/sEdit.h"
#include "skin/forms/kvDials.h"

namespace {

const wchar_t* const BuiltinSkin = L"Built-in";

// A control of class T on Parent at (Left, Top), Width wide.
template <class T>
T* Place(TWinControl* Parent, int Left, int Top, int Width, const UnicodeString& Caption)
{
    T* control = New<T>(Parent);  // the parent owns it and frees it
    control->SetParent(Parent);
    control->SetBounds(Left, Top, Width, 24);
    control->SetCaption(Caption);
    return control;
}

} // namespace

class TMainForm : public TForm {
    KV_CLASS(TMainForm)
public:
    // Made in code: no form resource is read.
    explicit TMainForm(TComponent* Owner) : TForm(Owner, 0)
    {
        SetCaption(L"Minimal skinned application");
        SetBounds(100, 100, 420, 260);

        // The form owns its manager; the first manager made is the default
        // one, which skins every form and dialog of the program.
        Manager = New<TsSkinManager>(this);
        // Standard controls taken over by class name: push buttons by
        // default; here edits and check boxes too.
        Manager->ThirdLists[tpEdit]->Add(L"TEdit");
        Manager->ThirdLists[tpCheckBox]->Add(L"TCheckBox");
        // The built-in skin, packed by the build and linked in as a resource
        // (MinimalApp.rc).
        auto* skin = static_cast<TsStoredSkin*>(Manager->InternalSkins()->Add());
        skin->SetName(BuiltinSkin);
        TResourceStream packed(::GetModuleHandleW(nullptr), L"BUILTINSKIN");
        skin->PackedData->LoadFromStream(&packed);
        Manager->SetSkinName(BuiltinSkin);

        // The library's controls.
        Place<TsLabel>(this, 16, 16, 380, L"The library's controls:");
        Place<TsEdit>(this, 16, 40, 180, L"A skinned edit");
        Place<TsCheckBox>(this, 210, 40, 180, L"A skinned check box");
        TsButton* change = Place<TsButton>(this, 16, 180, 180, L"Skin off");
        change->OnClick = Bind(this, &TMainForm::ChangeSkin);
        // Standard controls, taken over by the lists above.
        Place<TLabel>(this, 16, 84, 380, L"Standard controls:");
        Place<TEdit>(this, 16, 108, 180, L"A standard edit");
        Place<TCheckBox>(this, 210, 108, 180, L"A standard check box");
        Place<TButton>(this, 16, 140, 180, L"A standard button");
    }

private:
    TsSkinManager* Manager = nullptr;

    void ChangeSkin(TObject* Sender)
    {
        Manager->SetActive(!Manager->Active());
        static_cast<TsButton*>(Sender)->SetCaption(Manager->Active() ? L"Skin off" : L"Skin on");
    }
};

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    try {
        // Before the first skin is set: the manager refuses a skin without it.
        RegisterSkinFormsServices();
        Application->Initialize();
        TMainForm* form = nullptr;
        Application->CreateForm(form);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(&e);
    }
    return 0;
}
