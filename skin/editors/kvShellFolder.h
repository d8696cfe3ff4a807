// One item of the shell namespace (TkvShellFolder) and the shell calls under
// it: the desktop's list and folder, display names from STRRET answers,
// binding a folder's own interface and listing a folder's items.  The item
// holds its own copies of its relative and absolute item-id lists and a
// reference to its folder interface.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "skin/editors/kvShellNames.h"
#include "skin/editors/kvShellPidl.h"
#include "skin/editors/kvShellTypes.h"

// The text of a shell answer; a wide answer is freed here, once.
UnicodeString StrRetText(PCItemIDList ID, STRRET& Ret);
// The name of ID in Folder; "parentfolder = nil" without a folder.
UnicodeString ItemDisplayName(IShellFolder* Folder, PCItemIDList ID, DWORD Flags, TkvShowExtension ShowExt);
// The desktop's list (free with DisposePIDL); raises EOleError on failure.
PItemIDList DesktopRootPidl();
// The desktop folder, a new reference; raises EOleError on failure.
IShellFolder* GetDesktopInterface();
bool PidlsMatch(PCItemIDList A, PCItemIDList B);
int ShellIconOf(PCItemIDList List, bool Large, bool Open);
// Set by the application: Properties asks for the slow attributes too
// (read-only, hidden) while this is True.
extern bool UseAllFolderAttributes;

// ID's own folder interface (a new reference), or null: bound by Parent,
// else Parent's UI object for ID, else Parent's view object, else bound by
// the desktop.
IShellFolder* BindSubFolder(IShellFolder* Parent, PCItemIDList ID, HWND Wnd);
// The same four ways for the details interface of ID.
IShellDetails* BindShellDetails(IShellFolder* Parent, PCItemIDList ID, HWND Wnd);
// ID's second folder interface: bound by the desktop, else Parent's UI
// object for ID, else bound by Parent; null before Windows 2000.
IShellFolder2* BindShellFolder2(IShellFolder* Parent, PCItemIDList ID, HWND Wnd);
bool FolderHasChildren(IShellFolder* SF, DWORD Flags);

class TkvShellFolder {
    PItemIDList FPIDL;
    PItemIDList FFullPIDL;
    TkvShellFolder* FParent;  // not owned
    IShellFolder* FIShellFolder;
    // The details interfaces of the item's folder, looked for once.
    IShellFolder2* FIShellFolder2 = nullptr;
    IShellDetails* FIShellDetails = nullptr;
    bool FDetailsAsked = false;
    int FLevel;
    HWND FViewHandle = nullptr;  // handed to the shell when details are bound
    std::vector<UnicodeString> FDetails;

    struct TDesktopTag {};
    explicit TkvShellFolder(TDesktopTag);
    friend TkvShellFolder* DesktopFolder();

    ULONG Attributes(ULONG Asked);

public:
    // ID is relative to AParent (to the desktop without one); SF is the
    // item's own folder interface, or null.  Both are copied / referenced.
    TkvShellFolder(TkvShellFolder* AParent, PCItemIDList ID, IShellFolder* SF);
    ~TkvShellFolder();
    TkvShellFolder(const TkvShellFolder&) = delete;
    TkvShellFolder& operator=(const TkvShellFolder&) = delete;

    // The folder given to the constructor, DesktopFolder() without one (nil
    // for the desktop item alone).
    TkvShellFolder* Parent() const { return FParent; }
    // The number of ancestors of the parent given to the constructor: 0 for
    // an item made without one or under the desktop.
    int Level() const { return FLevel; }
    PCItemIDList RelativeID() const { return FPIDL; }
    PCItemIDList AbsoluteID() const { return FFullPIDL; }
    IShellFolder* ShellFolder() const { return FIShellFolder; }
    // The parent's folder interface (the desktop's for the desktop item), a
    // new reference to release; null when the parent has none.
    IShellFolder* ParentShellFolder();
    // The folder that really holds the item, a new reference (null when
    // there is none), and the item's one-item list in it.  An item whose
    // list relative to its parent is longer than one item (one made from a
    // deep absolute list without a parent) is held by the folder at the end
    // of its absolute list less one, not by the parent.
    IShellFolder* HoldingFolder(PCUITEMID_CHILD& Item);

    TkvShellFolderCapabilities Capabilities();
    TkvShellFolderProperties Properties();
    bool IsFolder(const UnicodeString& Name = UnicodeString(), bool OpenZipFiles = true);
    bool IsFile(const UnicodeString& Name = UnicodeString(), bool OpenZipFiles = true);
    bool IsFileFolder();
    bool IsReadOnly();
    bool SubFolders();

    // Renames the item in the folder that holds it and takes its new lists
    // (each with its last item replaced by the new one); without the right
    // to rename, False; a refused rename raises "Rename to %s failed" and the
    // item keeps its lists.
    bool Rename(const UnicodeString& NewName);

    UnicodeString DisplayName(TkvShowExtension ShowExt = TkvShowExtension::seSystem);
    UnicodeString PathName();

    // The window handed to the shell when the details interfaces are bound.
    void SetViewHandle(HWND Wnd) { FViewHandle = Wnd; }
    // The details interface of the item's own folder: its IShellFolder2
    // when one is found, else its IShellDetails; looked for at the first
    // question (null without a folder interface).  The interfaces stay the
    // item's: no reference is handed out.
    IUnknown* GetDetailInterface();
    IShellDetails* GetShellDetails();
    IShellFolder2* GetShellFolder2();

    // Detail columns 1 .. ColumnCount (column 0 is the name), read once from
    // RootFolder's details interface (IShellFolder2, else IShellDetails), or
    // for a file-system root from the file itself: size (-1 for folders),
    // extension, modification time, attributes.  A file that cannot be read
    // raises.
    void LoadColumnDetails(TkvShellFolder* RootFolder, HWND AWnd, int ColumnCount);
    // Column Index (1-based); raises "%s: Missing call to LoadColumnDetails"
    // before any were loaded, and the string list's index error for a
    // column that was not loaded.
    UnicodeString GetDetails(int Index);
    // Replaces a loaded column or adds the one after the last; any other
    // index raises the string list's index error.
    void SetDetails(int Index, const UnicodeString& Value);
    int ImageIndex(bool LargeIcon);
};

// The desktop's item, made at its first use and kept by the unit: the parent
// of every item made without one.
TkvShellFolder* DesktopFolder();

// An item for an absolute list: its own folder interface, the desktop's when
// it has none.
TkvShellFolder* FolderFromAbsolutePidl(PCItemIDList ID);
// The item for a root: a TkvRootFolder name ("rfMyComputer") or a path
// ("D:" is taken as "D:\\").  On success OldFolder is freed; on failure Root
// becomes OldRoot again, OldFolder stays, and "Error Setting Path" is raised.
TkvShellFolder* ResolveRootFolder(TkvShellFolder* OldFolder, const TkvRoot& OldRoot, TkvRoot& Root);
// An item for a file-system path; null when the desktop cannot parse it.
TkvShellFolder* FolderFromPath(const UnicodeString& Path);
// One item of a folder as listed: its kind, and whether the mask takes it.
struct TkvListedItem {
    TkvShellFolder* Folder;  // the caller frees it
    bool IsFolder;
    bool Taken;
};
// Every item of Folder of the given types; folders are always taken, other
// items when their DisplayName(seShow) matches one of Mask's words (all
// without a word).  Owner is the window the shell may show its own prompts
// over while it lists (none: it shows none).
std::vector<TkvListedItem> ListFolder(TkvShellFolder* Folder, TkvShellObjectTypes Types, const UnicodeString& Mask,
                                      HWND Owner = nullptr);
// The items of ListFolder that are taken (the others freed).  The caller
// frees them.
std::vector<TkvShellFolder*> EnumerateFolder(TkvShellFolder* Folder, TkvShellObjectTypes Types,
                                             const UnicodeString& Mask);
