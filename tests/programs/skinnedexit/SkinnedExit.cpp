// A skinned program's end, as the viewer's: the application started, then a
// main form that owns its skin manager (the packed skin and its name on the
// command line), skinned by the creation hook, closed through the message
// loop; main returns and the forms go while the program ends.  With "mdi"
// as third argument the main form is an MDI frame with a window menu, left
// open at the end with two children, one maximised with its menu merged
// into the bar: Application frees them all as the program ends.
// Exit codes: 0 ended whole; 2 a form went after a static made with the
// forms was destroyed; 3 a fault or an exception; 4 the form was not skinned.
#include <windows.h>

#include <exception>

#include "classlib/controls/Forms.h"
#include "classlib/controls/Menus.h"
#include "skin/core/sSkinManager.h"
#include "skin/forms/kvDials.h"
#include "skin/forms/sSkinProvider.h"

namespace {

// Made with the forms, after the application started, as the skin
// library's list of providers is; its destruction is noted in a flag that
// outlives it.
bool WitnessGone = false;
struct TWitness {
    ~TWitness() { WitnessGone = true; }
};
void MakeWitness()
{
    static TWitness witness;
}

[[noreturn]] void Fail(UINT Code)
{
    ::TerminateProcess(::GetCurrentProcess(), Code);
    for (;;) {
    }
}

LONG WINAPI FaultFilter(EXCEPTION_POINTERS*)
{
    Fail(3);
}

// A fault of the main thread, also one the system would swallow in a
// callback.
DWORD MainThread = 0;
LONG CALLBACK FaultHeard(EXCEPTION_POINTERS* E)
{
    const DWORD code = E->ExceptionRecord->ExceptionCode;
    if (::GetCurrentThreadId() == MainThread &&
        (code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_ILLEGAL_INSTRUCTION))
        Fail(3);
    return EXCEPTION_CONTINUE_SEARCH;
}

TMainMenu* MenuOf(TForm* Form, std::initializer_list<std::pair<const wchar_t*, int>> Entries)
{
    auto* menu = New<TMainMenu>(Form);
    for (const auto& [caption, group] : Entries) {
        auto* item = New<TMenuItem>(Form);
        item->SetCaption(caption);
        item->SetGroupIndex(group);
        auto* sub = New<TMenuItem>(Form);
        sub->SetCaption(L"Item");
        item->Add(sub);
        menu->Items()->Add(item);
    }
    Form->SetMenu(menu);
    return menu;
}

// The frame's children, owned by it: they are still open when Application
// frees it.
void OpenChildren(TForm* Main)
{
    for (bool merged : {false, true}) {
        TForm* child = TForm::CreateNew(Main);
        child->SetFormStyle(fsMDIChild);
        child->SetBounds(10, 10, 200, 120);
        if (merged)
            MenuOf(child, {{L"Edit", 1}});
        child->Show();
        if (merged)
            child->SetWindowState(wsMaximized);
    }
}

struct TEvents {
    void Close(TObject*, TCloseAction& Action) { Action = caFree; }
    void Destroy(TObject*)
    {
        if (WitnessGone)
            Fail(2);
    }
    void Error(TObject*, Exception*) { Fail(3); }
} Events;

} // namespace

int main()
{
    ::SetUnhandledExceptionFilter(FaultFilter);
    MainThread = ::GetCurrentThreadId();
    ::AddVectoredExceptionHandler(1, FaultHeard);
    const bool mdi = ParamStr(3) == L"mdi";
    std::set_terminate([] { Fail(3); });
    RegisterSkinFormsServices();
    Application->OnException = Bind(&Events, &TEvents::Error);
    Application->Initialize();

    TForm* form = nullptr;
    Application->CreateForm(form);
    if (mdi) {
        form->SetFormStyle(fsMDIForm);
        TMainMenu* menu = MenuOf(form, {{L"File", 0}, {L"Window", 5}, {L"Help", 9}});
        form->SetWindowMenu(menu->Items()->Items(1));
    } else {
        form->OnClose = Bind(&Events, &TEvents::Close);
    }
    form->OnDestroy = Bind(&Events, &TEvents::Destroy);
    auto* manager = New<TsSkinManager>(form);
    auto* skin = static_cast<TsStoredSkin*>(manager->InternalSkins()->Add());
    skin->SetName(ParamStr(2));
    skin->PackedData->LoadFromFile(ParamStr(1));
    manager->SetSkinName(ParamStr(2));
    MakeWitness();

    form->Show();
    if (mdi)
        OpenChildren(form);
    Application->ProcessMessages();
    TsSkinProvider* provider = GetSkinProvider(form);
    if (!provider || provider->RTInit || !provider->SkinData()->Skinned())
        return 4;
    ::PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
    Application->Run();
    return 0;
}
