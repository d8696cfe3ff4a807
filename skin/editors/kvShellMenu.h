// The shell's commands on one item: its context menu (with the views told
// of the chosen verb before and after it runs), a verb run by name, and the
// item's default action.  GUI thread only.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "classlib/controls/Controls.h"
#include "skin/editors/kvShellFolder.h"

// What a view that shows shell items wants to know of the context menu's
// commands: ExecuteCommand before the shell runs the verb (Handled keeps the
// shell from running it), CommandCompleted after it.  Verbs are the shell's
// ANSI verbs ("open", "rename", "delete", "paste", ...).
class IkvShellCommandVerb {
public:
    virtual void ExecuteCommand(const UnicodeString& Verb, bool& Handled) = 0;
    virtual void CommandCompleted(const UnicodeString& Verb, bool Succeeded) = 0;

protected:
    ~IkvShellCommandVerb() = default;
};

// True while a view is being filled in a way that must not list folders yet
// (the path dialog sets it); the list view then does not populate.
extern bool DontFoldersGenerate;

// The context menu being tracked (nil otherwise): a view's window procedure
// hands it the menu's drawing messages.
IContextMenu2* TrackedContextMenu();

// Chooses a command of a context menu: TrackPopupMenu at the screen point
// by default; answers the command id (0: none).  Tests replace it to choose
// a verb without a menu on the screen.
using TkvContextMenuTracker = UINT (*)(HMENU Menu, IContextMenu* Shell, HWND Owner, POINT Screen);
TkvContextMenuTracker SetContextMenuTracker(TkvContextMenuTracker Tracker);
// The ANSI verb of a command chosen from a menu filled from id 1 (empty
// when the shell names none).
UnicodeString ContextMenuVerb(IContextMenu* Shell, UINT Command);

// The item's context menu at the owner's client point (X, Y); nothing for a
// nil folder or when the shell offers no menu.
void InvokeContextMenu(TWinControl* Owner, TkvShellFolder* AFolder, int X, int Y);
// Runs an ANSI verb on the item through its context menu; nil does nothing.
// True when the shell ran it.
bool InvokeVerb(TkvShellFolder* Folder, const AnsiString& Verb);
// The item's default action (ShellExecuteEx, the item's list, SW_SHOW):
// the call's result.
bool ExecuteDefault(TkvShellFolder* Folder);

// Every execution the views ask of the shell (opening an item, its default
// action) goes through ShellExecuteExW by default; tests replace it so that
// nothing is started.
using TkvShellExecuteFunc = bool (*)(SHELLEXECUTEINFOW& Info);
TkvShellExecuteFunc SetShellExecuteFunc(TkvShellExecuteFunc Func);
// Opens a file-system item with no verb, in its folder, shown as Show says.
bool ShellOpenPath(HWND Wnd, const UnicodeString& Path, const UnicodeString& Directory, int Show);
