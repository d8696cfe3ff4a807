#include "skin/forms/kvDials.h"

#include <algorithm>
#include <memory>

#include "classlib/controls/Dialogs.h"
#include "classlib/controls/WindowClass.h"
#include "classlib/controls/WindowsHook.h"
#include "skin/base/sMessages.h"
#include "skin/base/sMsgDlg.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/forms/kvDials_Dialog.h"
#include "skin/forms/sSkinProvider.h"
#include "skin/wrappers/kvSBUtils_Menu.h"

HHOOK HookCallback = nullptr;
std::vector<TkvProvider*>* kvSupportedList = nullptr;
TkvMnuArray MnuArray;

namespace {

// The thread's one creation hook.  Its owner is the default skin manager,
// which removes it when its skin goes; no static destructor unhooks it at
// exit, where the system's state for the thread may be gone already.
TWindowsHook* CreationHook = nullptr;

// Frees every entry and the list itself; entries of forms empty their own
// slot while they go, so the list is taken out of reach first.
void FreeSupportedList()
{
    std::unique_ptr<std::vector<TkvProvider*>> list(kvSupportedList);
    kvSupportedList = nullptr;
    if (!list)
        return;
    for (TkvProvider*& entry : *list) {
        TObject* o = std::exchange(entry, nullptr);
        FreeAndNil(o);
    }
}

// Whatever is left goes with the program.
struct TDialsUnitEnd {
    ~TDialsUnitEnd()
    {
        ClearMnuArray();
        FreeSupportedList();
        MnuArray.shrink_to_fit();
    }
} DialsUnitEnd;

bool IsSkinnedWindow(HWND Handle)
{
    return GetBoolMsg(Handle, SMC_IS_SKINNED);
}

bool HasRule(TkvSkinningRule Rule)
{
    return DefaultManager && DefaultManager->SkinningRules().Contains(Rule);
}

// The form's window shows, and not in the middle of the show (whose own
// paints start a new skinner): the skinner comes to a form already drawn.
bool AlreadyOnScreen(TCustomForm* Form)
{
    return !Form->IsDestroying() && Form->HandleAllocated() && ::IsWindowVisible(Form->Handle()) &&
           !Form->FormState().Contains(fsShowing);
}

// How a form given a skinner starts it: at its first non-client message,
// or at once where the window is already drawn (an activation: a form
// already on screen; the first skin: every form that shows, also one whose
// show set the skin, whose first non-client messages have gone by).
enum class TStartAt { FirstPaint, Shown };

bool StartsNow(TForm* Form, TStartAt Start)
{
    if (Start == TStartAt::FirstPaint)
        return AlreadyOnScreen(Form);
    return !Form->IsDestroying() && Form->HandleAllocated() && ::IsWindowVisible(Form->Handle());
}

// The form gets the hook's skinner; on a form already drawn it starts at
// once and draws the form again, since no first non-client message will
// start it.
void AttachTo(TForm* Form, TStartAt Start)
{
    TkvProvider* entry = New<TkvProvider>(Form);
    kvSupportedList->push_back(entry);
    entry->InitForm(Form);
    if (TsSkinProvider* sp = entry->sp.Get(); sp && StartsNow(Form, Start))
        sp->StartOnScreen();
}

bool AttachFormSkinner(TCustomForm* Form, TStartAt Start = TStartAt::FirstPaint)
{
    auto* form = dynamic_cast<TForm*>(Form);
    if (!form || !kvSupportedList)
        return false;
    AttachTo(form, Start);
    // The children an MDI form has already: made with a parent, the hook
    // passed them over.
    if (form->FormStyle() == fsMDIForm)
        for (int i = 0; i < form->MDIChildCount(); ++i) {
            TForm* child = form->MDIChildren(i);
            if (!child || (child->HandleAllocated() && IsSkinnedWindow(child->Handle())))
                continue;
            AttachTo(child, Start);
        }
    return true;
}

// The dialog gets its skinner; an entry that made none leaves the list.
bool AttachDialogSkinner(HWND Handle)
{
    if (!kvSupportedList)
        return false;
    TkvProvider* entry = New<TkvProvider>(nullptr);
    kvSupportedList->push_back(entry);
    if (entry->InitSkin(Handle))
        return true;
    TObject* o = entry;
    FreeAndNil(o);
    return false;
}

// The popup-menu window gets its wrapper, kept among the open menus; the
// wrapper frees itself with its window.
bool AttachMenuWrapper(HWND Handle)
{
    if (Kv_GetScrollWndFromHwnd(Handle))
        return false;
    TkvMnuWnd* w = CreateWnd<TkvMnuWnd>(Handle, nullptr, DefaultManager, L"MAINMENU", false);
    if (w->IsDestroyed()) {
        FreeAndNil(w);
        return false;
    }
    MnuArray.push_back(w);
    return true;
}

void OnCreateWindow(HWND Handle, const CREATESTRUCTW* cs)
{
    if (!Handle || !cs)
        return;
    if (IS_INTRESOURCE(cs->lpszClass)) {
        const WORD atom = LOWORD(reinterpret_cast<ULONG_PTR>(cs->lpszClass));
        if (atom == 32770)
            AddSupportedForm(Handle, nullptr);
        else if (atom == 32768 && PopupMenuWanted(Handle))
            AttachMenuWrapper(Handle);
        return;
    }
    if (TakenAtCreation(Handle, *cs))
        AddSupportedForm(Handle, nullptr);
}

} // namespace

TkvProvider::TkvProvider(TComponent* AOwner) : TComponent(AOwner) {}

TkvProvider::~TkvProvider()
{
    // Whatever happened to its provider, the entry leaves no pointer to
    // itself behind.
    if (kvSupportedList) {
        auto& list = *kvSupportedList;
        if (auto it = std::find(list.begin(), list.end(), this); it != list.end())
            *it = nullptr;
    }
    // A dialog's entry gives the children their windows back first, then the dialog.
    for (TOwned<TkvMainWnd>& w : kvSkinnedCtrls)
        w.reset();
    kvSkinnedCtrls.clear();
    ListSW.reset();
}

void TkvProvider::InitForm(TForm* Form)
{
    sp = TsSkinProvider::CreateRT(Form, true);
    sp->Form = Form;
    sp->SetMakeSkinMenu(false);
}

LRESULT CALLBACK SkinHookCBT(int Code, WPARAM WParam, LPARAM LParam)
{
    const LRESULT result = CreationHook ? CreationHook->CallNext(Code, WParam, LParam)
                                        : ::CallNextHookEx(HookCallback, Code, WParam, LParam);
    if (!Application || Application->IsDestroying())
        return result;
    // Once the message loop has ended the forms are being freed: windows
    // that go or get activated now are left alone.
    if (Application->Terminated())
        return result;
    // An exception never unwinds through the system's window creation.
    try {
        switch (Code) {
        case HCBT_CREATEWND:
            OnCreateWindow(reinterpret_cast<HWND>(WParam),
                           LParam ? reinterpret_cast<CBT_CREATEWNDW*>(LParam)->lpcs : nullptr);
            break;
        case HCBT_DESTROYWND:
            CleanArray();
            break;
        case HCBT_ACTIVATE:
            AddSupportedForm(reinterpret_cast<HWND>(WParam), nullptr);
            break;
        }
    } catch (...) {
        Application->HandleException(nullptr);
    }
    return result;
}

bool TakenAtCreation(HWND Handle, const CREATESTRUCTW& cs)
{
    if (IsWindowClass(Handle, UtilWindowClass) || cs.dwExStyle == 0 || cs.style == 0)
        return false;
    // Before the main form has its window nothing is taken at creation:
    // activation takes the windows later.
    if (TCustomForm* main = Application ? Application->MainForm() : nullptr)
        if (!main->HandleAllocated() || main->Handle() == Handle)
            return false;
    // An MDI child is made with a parent (the MDI client) and is never
    // activated through the hook: it is taken here or not at all.
    return ::GetParent(Handle) == nullptr || (cs.dwExStyle & WS_EX_MDICHILD);
}

bool PopupMenuWanted(HWND Handle)
{
    return !AeroIsEnabled() && DefaultManager && DefaultManager->SkinnedPopups() && !IsSkinnedWindow(Handle);
}

TkvSkinnerKind SkinnerFor(HWND Handle, const CREATESTRUCTW* CreateStruct, TCustomForm*& Form)
{
    Form = nullptr;
    // Asked before the form search: a form in creation learns its handle here.
    if (!Handle || !DefaultManager || !Application || Application->IsDestroying() || IsSkinnedWindow(Handle))
        return skNone;
    const UnicodeString className =
        CreateStruct && !IS_INTRESOURCE(CreateStruct->lpszClass) && CreateStruct->lpszClass[0]
            ? UnicodeString(CreateStruct->lpszClass)
            : GetWndClassName(Handle);
    if (FindFormInList(Handle))
        return skNone;
    if (TCustomForm* form = FindFormOnScreen(Handle)) {
        if (form->Tag() == -98 || SameWindowClass(className, ApplicationWindowClass) ||
            SameWindowClass(className, L"TQRStandardPreview") || SameWindowClass(className, L"TfcPopup"))
            return skNone;
        if (!HasRule(dynamic_cast<TMessageForm*>(form) ? srStdDialogs : srStdForms))
            return skNone;
        Form = form;
        return skForm;
    }
    if (!SameWindowClass(className, DialogWindowClass) || ::GetParent(Handle) || !HasRule(srStdDialogs))
        return skNone;
    // While one skinned dialog is on screen, another is taken only with a toolbar.
    if (VisibleDlgCount() > 0 && !ControlExists(Handle, L"toolbarwindow32"))
        return skNone;
    return skDialog;
}

bool AddSupportedForm(HWND Handle, const CREATESTRUCTW* CreateStruct)
{
    TCustomForm* form = nullptr;
    switch (SkinnerFor(Handle, CreateStruct, form)) {
    case skForm:
        return AttachFormSkinner(form);
    case skDialog:
        return AttachDialogSkinner(Handle);
    default:
        return false;
    }
}

UnicodeString GetWndClassName(HWND Handle)
{
    wchar_t name[128] = {};
    const int n = ::GetClassNameW(Handle, name, 128);
    return UnicodeString(name, n > 0 ? static_cast<size_t>(n) : 0);
}

TkvProvider* FindFormInList(HWND Handle)
{
    if (!kvSupportedList || !Handle)
        return nullptr;
    for (TkvProvider* entry : *kvSupportedList)
        if (entry && entry->CtrlHandle == Handle)
            return entry;
    return nullptr;
}

TCustomForm* FindFormOnScreen(HWND Handle)
{
    if (!Screen)
        return nullptr;
    for (int i = Screen->CustomFormCount() - 1; i >= 0; --i) {
        TCustomForm* form = Screen->CustomForms(i);
        // A form without a window (one that is going, or a hidden one that
        // never had one) is not the window's and gets none from the search.
        if (!form || form->IsDestroying() || !form->HandleAllocated())
            continue;
        if (form->Handle() == Handle)
            return form;
        if (form->FormStyle() == fsMDIForm)
            for (int j = 0; j < form->MDIChildCount(); ++j)
                if (TForm* child = form->MDIChildren(j);
                    child && child->HandleAllocated() && child->Handle() == Handle)
                    return child;
    }
    return nullptr;
}

int VisibleDlgCount()
{
    return static_cast<int>(VisibleSkinnedDialogs().size());
}

std::vector<HWND> VisibleSkinnedDialogs()
{
    std::vector<HWND> visible;
    if (kvSupportedList)
        for (TkvProvider* entry : *kvSupportedList)
            if (entry && entry->ListSW && ::IsWindowVisible(entry->CtrlHandle))
                visible.push_back(entry->CtrlHandle);
    return visible;
}

bool ControlExists(HWND Handle, const UnicodeString& ClassName)
{
    for (HWND child = ::GetTopWindow(Handle); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        UnicodeString name = GetWndClassName(child);
        std::transform(name.begin(), name.end(), name.begin(), ::towlower);
        if (name == ClassName || ControlExists(child, ClassName))
            return true;
    }
    return false;
}

void BroadCastHwnd(HWND Handle, const TMessage& Message)
{
    for (HWND child = ::GetTopWindow(Handle); child; child = ::GetWindow(child, GW_HWNDNEXT))
        ::SendMessageW(child, Message.Msg, Message.WParam, Message.LParam);
}

void CleanArray()
{
    if (!kvSupportedList)
        return;
    // A dialog's entry goes with its window (DialogGone); one whose skinner
    // let go of the window earlier goes here.  Forms empty their own slot.
    for (TkvProvider*& entry : *kvSupportedList)
        if (entry && entry->ListSW && (entry->ListSW->IsDestroyed() || !::IsWindow(entry->CtrlHandle))) {
            TObject* o = std::exchange(entry, nullptr);
            FreeAndNil(o);
        }
}

void ClearMnuArray()
{
    MnuArray.clear();
}

void SkinFormsOnScreen()
{
    if (!Screen || !kvSupportedList)
        return;
    // The windows first: a skinner that starts may make or free forms.  A
    // minimised form starts its skinner too: the restore of a lone form
    // brings no activation that would give it one.
    std::vector<HWND> shown;
    for (int i = 0; i < Screen->CustomFormCount(); ++i) {
        TCustomForm* form = Screen->CustomForms(i);
        // MDI children come with their main form, as at its activation.
        if (form && !form->IsDestroying() && !form->Parent() && form->FormStyle() != fsMDIChild &&
            form->HandleAllocated() && ::IsWindowVisible(form->Handle()))
            shown.push_back(form->Handle());
    }
    // The hook's own rule decides, as at an activation.
    for (HWND wnd : shown) {
        TCustomForm* form = nullptr;
        if (::IsWindow(wnd) && SkinnerFor(wnd, nullptr, form) == skForm)
            AttachFormSkinner(form, TStartAt::Shown);
    }
}

bool InstallSkinHook()
{
    if (CreationHook)
        return false;
    auto fresh = std::make_unique<TWindowsHook>();
    if (!fresh->Install(WH_CBT, [](int Code, WPARAM WParam, LPARAM LParam) { return SkinHookCBT(Code, WParam, LParam); }))
        return false;
    if (!kvSupportedList)
        kvSupportedList = new std::vector<TkvProvider*>;
    CreationHook = fresh.release();
    HookCallback = CreationHook->Handle();
    return true;
}

void UnInstallSkinHook()
{
    ClearMnuArray();
    std::unique_ptr<TWindowsHook> hook(std::exchange(CreationHook, nullptr));
    if (hook)
        hook->Remove();
    FreeSupportedList();
    HookCallback = nullptr;
}
