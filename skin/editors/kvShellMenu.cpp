/*
 * Runs the shell's commands on one item. The context menu is taken from the folder that really
 * holds the item, and a replaceable tracker picks a command from it. An owner view that implements
 * IkvShellCommandVerb may handle the verb itself; otherwise the shell invokes it. The default
 * action and path opens go through a replaceable execute function. gTracked holds the menu's
 * IContextMenu2 only while the menu is up.
 */
#include "skin/editors/kvShellMenu.h"

#include <shellapi.h>

#include "classlib/controls/Forms.h"
#include "classlib/rtl/SysUtils.h"

bool DontFoldersGenerate = false;

namespace {

// Owns one reference while set; only TTrackedScope sets and clears it.
IContextMenu2* gTracked = nullptr;

UINT TrackOnScreen(HMENU Menu, IContextMenu*, HWND Owner, POINT Screen)
{
    // TPM_RETURNCMD makes the call answer the chosen id (0 when dismissed) instead of posting
    // WM_COMMAND to Owner.
    return UINT(::TrackPopupMenu(Menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, Screen.x, Screen.y, 0, Owner, nullptr));
}

TkvContextMenuTracker gTracker = TrackOnScreen;

bool SystemExecute(SHELLEXECUTEINFOW& Info) { return ::ShellExecuteExW(&Info) != FALSE; }

TkvShellExecuteFunc gExecute = SystemExecute;

// The item's context menu from the folder that holds it; nil when none.
IContextMenu* ItemMenu(TkvShellFolder* Folder, HWND Owner)
{
    PCUITEMID_CHILD item = nullptr;
    IShellFolder* holder = Folder->HoldingFolder(item);
    if (!holder)
        return nullptr;
    void* out = nullptr;
    const HRESULT hr = holder->GetUIObjectOf(Owner, 1, &item, IID_IContextMenu, nullptr, &out);
    // The holder is needed only for this call; the caller releases the menu returned.
    holder->Release();
    return SUCCEEDED(hr) ? static_cast<IContextMenu*>(out) : nullptr;
}

// Holds the tracked menu's second interface while the menu is up.
class TTrackedScope {
public:
    explicit TTrackedScope(IContextMenu* Menu)
    {
        void* out = nullptr;
        if (SUCCEEDED(Menu->QueryInterface(IID_IContextMenu2, &out)))
            gTracked = static_cast<IContextMenu2*>(out);
    }
    ~TTrackedScope()
    {
        if (gTracked)
            gTracked->Release();
        gTracked = nullptr;
    }
    TTrackedScope(const TTrackedScope&) = delete;
    TTrackedScope& operator=(const TTrackedScope&) = delete;
};

struct TMenuHandle {
    // May be null when the menu cannot be made; InvokeContextMenu then shows nothing.
    HMENU Handle = ::CreatePopupMenu();
    ~TMenuHandle()
    {
        if (Handle)
            ::DestroyMenu(Handle);
    }
};

} // namespace

IContextMenu2* TrackedContextMenu() { return gTracked; }

TkvContextMenuTracker SetContextMenuTracker(TkvContextMenuTracker Tracker)
{
    TkvContextMenuTracker old = gTracker;
    // A null tracker restores the default; the old one is returned so a test can put it back.
    gTracker = Tracker ? Tracker : TrackOnScreen;
    return old;
}

UnicodeString ContextMenuVerb(IContextMenu* Shell, UINT Command)
{
    if (!Shell || Command == 0)
        return UnicodeString();
    char verb[256] = {};
    // Ids start at 1, so the shell's offset is one less: command 5 asks for offset 4.
    if (FAILED(Shell->GetCommandString(Command - 1, GCS_VERBA, nullptr, verb, sizeof verb)))
        return UnicodeString();
    // Terminated by hand in case the shell filled the whole buffer.
    verb[sizeof verb - 1] = 0;
    return AnsiToUnicode(verb);
}

void InvokeContextMenu(TWinControl* Owner, TkvShellFolder* AFolder, int X, int Y)
{
    if (!AFolder || !Owner)
        return;
    HWND owner = Owner->Handle();
    IContextMenu* shell = ItemMenu(AFolder, owner);
    if (!shell)
        return;
    TMenuHandle menu;
    UINT command = 0;
    // Ids 1 to 0x7FFF keep 0 free to mean that nothing was chosen.
    if (menu.Handle && SUCCEEDED(shell->QueryContextMenu(menu.Handle, 0, 1, 0x7FFF, CMF_EXPLORE | CMF_CANRENAME))) {
        POINT pt{X, Y};
        ::ClientToScreen(owner, &pt);
        // The scope ends before the command runs, so TrackedContextMenu is null while it runs.
        TTrackedScope tracked(shell);
        command = gTracker(menu.Handle, shell, owner, pt);
    }
    if (command) {
        const UnicodeString verb = ContextMenuVerb(shell, command);
        auto* view = dynamic_cast<IkvShellCommandVerb*>(Owner);
        bool handled = false;
        if (view)
            view->ExecuteCommand(verb, handled);
        // A verb the view handled counts as succeeded in CommandCompleted.
        bool ok = handled;
        if (!handled) {
            CMINVOKECOMMANDINFO info{};
            info.cbSize = sizeof info;
            info.hwnd = owner;
            // The offset is passed in place of a verb string, as the shell allows.
            info.lpVerb = MAKEINTRESOURCEA(command - 1);
            info.nShow = SW_SHOWNORMAL;
            ok = shell->InvokeCommand(&info) == S_OK;
        }
        if (view)
            view->CommandCompleted(verb, ok);
    }
    shell->Release();
}

bool InvokeVerb(TkvShellFolder* Folder, const AnsiString& Verb)
{
    if (!Folder)
        return false;
    IContextMenu* shell = ItemMenu(Folder, nullptr);
    if (!shell)
        return false;
    CMINVOKECOMMANDINFO info{};
    info.cbSize = sizeof info;
    // The shell may return before the command finishes, so True means it was started.
    info.fMask = CMIC_MASK_ASYNCOK;
    info.lpVerb = Verb.c_str();
    info.nShow = SW_SHOWNORMAL;
    const bool ok = shell->InvokeCommand(&info) == S_OK;
    shell->Release();
    return ok;
}

bool ExecuteDefault(TkvShellFolder* Folder)
{
    if (!Folder)
        return false;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.hwnd = Application ? Application->Handle() : nullptr;
    info.lpIDList = const_cast<uint8_t*>(Folder->AbsoluteID());
    info.nShow = SW_SHOW;
    // Through gExecute, so tests can keep anything from starting.
    return gExecute(info);
}

TkvShellExecuteFunc SetShellExecuteFunc(TkvShellExecuteFunc Func)
{
    TkvShellExecuteFunc old = gExecute;
    gExecute = Func ? Func : SystemExecute;
    return old;
}

bool ShellOpenPath(HWND Wnd, const UnicodeString& Path, const UnicodeString& Directory, int Show)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = Wnd;
    info.lpFile = Path.c_str();
    // An empty Directory passes null and leaves the working directory to the shell.
    info.lpDirectory = Directory.empty() ? nullptr : Directory.c_str();
    info.nShow = Show;
    return gExecute(info);
}
