// A program that forgets to register the form skinning: its first skin is
// refused, before anything changed, with an error naming the remedy; once
// registered, the same skin is set on the same manager, and a form shown is
// skinned, its popup menu too (the manager takes its menu skinner then).
// The packed skin and its name come on the command line.
// Exit codes: 0 as said; 1 the skin was set unregistered; 2 the error does
// not name RegisterSkinFormsServices; 3 the refused skin changed something;
// 4 registered, the form was not skinned; 5 another error or a fault;
// 6 registered, the manager has no menu skinner or menu settings; 7 the
// form's popup menu is left to the system's drawing.
#include <windows.h>

#include <exception>

#include "classlib/controls/Forms.h"
#include "classlib/controls/Menus.h"
#include "skin/core/sSkinManager.h"
#include "skin/forms/kvDials.h"
#include "skin/forms/sSkinProvider.h"

namespace {

LONG WINAPI FaultFilter(EXCEPTION_POINTERS*)
{
    ::TerminateProcess(::GetCurrentProcess(), 5);
    return EXCEPTION_CONTINUE_SEARCH;
}

int Run()
{
    TOwned<TsSkinManager> manager(New<TsSkinManager>(nullptr));
    auto* skin = static_cast<TsStoredSkin*>(manager->InternalSkins()->Add());
    skin->SetName(ParamStr(2));
    skin->PackedData->LoadFromFile(ParamStr(1));
    try {
        manager->SetSkinName(ParamStr(2));
        return 1;
    } catch (const EInvalidOperation& e) {
        if (e.Message().find(L"RegisterSkinFormsServices()") == UnicodeString::npos)
            return 2;
    }
    if (!manager->SkinName().empty() || manager->SkinData->Active)
        return 3;

    RegisterSkinFormsServices();
    manager->SetSkinName(ParamStr(2));
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    TPopupMenu* popup = New<TPopupMenu>(form.get());
    TMenuItem* item = New<TMenuItem>(form.get());
    item->SetCaption(L"Item");
    popup->Items()->Add(item);
    form->SetPopupMenu(popup);
    form->Show();
    Application->ProcessMessages();
    TsSkinProvider* provider = GetSkinProvider(form.get());
    if (!provider || !provider->SkinData()->Skinned())
        return 4;
    if (!manager->SkinableMenus() || !manager->MenuSupport())
        return 6;
    return popup->OwnerDraw() && item->OnAdvancedDrawItem.Assigned() ? 0 : 7;
}

} // namespace

int main()
{
    ::SetUnhandledExceptionFilter(FaultFilter);
    try {
        return Run();
    } catch (...) {
        return 5;
    }
}
