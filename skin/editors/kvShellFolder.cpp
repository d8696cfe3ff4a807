/*
 * Wraps shell items for the skinned shell controls. A TkvShellFolder holds an item's relative and
 * absolute item-id lists, the folder object it hangs under, and an optional bound IShellFolder,
 * and it answers attribute, name, rename and column-detail questions by asking the shell through
 * the folder that holds the item. Free functions bind interfaces for an item by trying several
 * routes, turn STRRET results into strings, compare lists through the desktop, and build folder
 * objects from a path, a special root name or an enumeration. One desktop folder object, made on
 * first use, is the default parent: each other object's absolute list starts as its parent's list
 * with its own ID appended. Column details must be loaded by LoadColumnDetails before GetDetails
 * reads them.
 */
#include "skin/editors/kvShellFolder.h"

#include <shellapi.h>

#include <memory>

#include "classlib/rtl/DateTime.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/editors/kvShellMask.h"

namespace {

// The shell needs OLE on the GUI thread while this unit is in use.
struct TOleScope {
    // S_FALSE, returned when OLE is already initialised on the thread, also counts as success and
    // is balanced by OleUninitialize as well.
    HRESULT Result = ::OleInitialize(nullptr);
    ~TOleScope()
    {
        if (SUCCEEDED(Result))
            ::OleUninitialize();
    }
} gOle;

UnicodeString AnsiDecoder(const char* Text, size_t Length)
{
    // A zero length, or a failed size query, gives an empty string. Conversion uses the ANSI code
    // page.
    if (!Length)
        return UnicodeString();
    int n = ::MultiByteToWideChar(CP_ACP, 0, Text, int(Length), nullptr, 0);
    UnicodeString s(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_ACP, 0, Text, int(Length), s.data(), n);
    return s;
}

// Strings of the STRRET_WSTR kind are allocated by the shell with the COM task allocator and are
// freed with it here.
void FreeTaskString(const char16_t* Text) { ::CoTaskMemFree(const_cast<char16_t*>(Text)); }

template <class I>
void ReleaseRef(I*& P)
{
    if (P)
        P->Release();
    // The pointer is nulled so repeated calls, as in the destructor, do nothing more.
    P = nullptr;
}

}  // namespace

UnicodeString StrRetText(PCItemIDList ID, STRRET& Ret)
{
    // Only the union member named by uType is copied. An unknown kind goes on with nothing but its
    // kind.
    TkvStrRet r;
    r.Kind = Ret.uType;
    switch (Ret.uType) {
    case STRRET_WSTR:
        r.WStr = reinterpret_cast<const char16_t*>(Ret.pOleStr);
        Ret.pOleStr = nullptr;  // freed below, once
        break;
    case STRRET_OFFSET:
        r.Offset = Ret.uOffset;
        break;
    case STRRET_CSTR:
        r.CStr = Ret.cStr;
        break;
    default:
        break;
    }
    // The item's size goes along with ID; a null ID gives zero.
    size_t itemSize = ID ? PidlItemSize(ID) : 0;
    return StrRetText(ID, itemSize, r, AnsiDecoder, FreeTaskString);
}

static UnicodeString NameOf(IShellFolder* Folder, PCItemIDList ID, DWORD Flags)
{
    STRRET ret{};
    ret.uType = STRRET_WSTR;
    // A failed query gives an empty name rather than an error.
    if (FAILED(Folder->GetDisplayNameOf(reinterpret_cast<PCUITEMID_CHILD>(ID), Flags, &ret)))
        return UnicodeString();
    return StrRetText(ID, ret);
}

UnicodeString ItemDisplayName(IShellFolder* Folder, PCItemIDList ID, DWORD Flags, TkvShowExtension ShowExt)
{
    // A null folder gives a fixed marker text instead of raising.
    if (!Folder)
        return L"parentfolder = nil";
    UnicodeString name = NameOf(Folder, ID, Flags);
    if (ShowExt != TkvShowExtension::seSystem) {
        UnicodeString parsing = NameOf(Folder, ID, SHGDN_FORPARSING);
        // The parsing name is checked on disk, and only an existing non-directory counts as a file
        // for the extension rule.
        DWORD attr = ::GetFileAttributesW(parsing.c_str());
        bool isFile = attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
        name = ApplyShowExtension(name, parsing, isFile, ShowExt);
    }
    // A name beginning with "::{" from a non-normal query is replaced by the normal display name.
    // The second call asks for SHGDN_NORMAL, so it cannot recurse again.
    if (name.rfind(L"::{", 0) == 0 && Flags != SHGDN_NORMAL)
        return ItemDisplayName(Folder, ID, SHGDN_NORMAL, ShowExt);
    return name;
}

PItemIDList DesktopRootPidl()
{
    LPITEMIDLIST list = nullptr;
    HRESULT hr = ::SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &list);
    // The caller owns the returned list. Failure raises with the system message for the result
    // code.
    if (FAILED(hr) || !list)
        throw EOleError(L"The desktop's item-id list is not available: " + SysErrorMessage(uint32_t(hr)));
    return reinterpret_cast<PItemIDList>(list);
}

IShellFolder* GetDesktopInterface()
{
    IShellFolder* desktop = nullptr;
    HRESULT hr = ::SHGetDesktopFolder(&desktop);
    // The caller owns the returned reference and must release it.
    if (FAILED(hr) || !desktop)
        throw EOleError(L"The desktop folder is not available: " + SysErrorMessage(uint32_t(hr)));
    return desktop;
}

bool PidlsMatch(PCItemIDList A, PCItemIDList B)
{
    // A null list matches only another null list.
    if (!A || !B)
        return A == B;
    IShellFolder* desktop = GetDesktopInterface();
    HRESULT hr = desktop->CompareIDs(0, reinterpret_cast<PCUIDLIST_RELATIVE>(A), reinterpret_cast<PCUIDLIST_RELATIVE>(B));
    desktop->Release();
    // Lists are compared as absolute lists from the desktop. The low word of the result, read as
    // signed, is zero when they are equal.
    return SUCCEEDED(hr) && short(HRESULT_CODE(hr)) == 0;
}

int ShellIconOf(PCItemIDList List, bool Large, bool Open)
{
    SHFILEINFOW info{};
    // Small icons unless Large is set; the open-state icon when Open is set. The index is into the
    // system image list, and a failed call leaves the zeroed structure, so 0.
    UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX | (Open ? SHGFI_OPENICON : 0) | (Large ? 0 : SHGFI_SMALLICON);
    ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(List), 0, &info, sizeof info, flags);
    return info.iIcon;
}

namespace {

// Iid of ID bound by the desktop (a new reference), or null.
void* DesktopBind(PCItemIDList ID, REFIID Iid)
{
    void* out = nullptr;
    IShellFolder* desktop = GetDesktopInterface();
    if (FAILED(desktop->BindToObject(reinterpret_cast<PCUIDLIST_RELATIVE>(ID), nullptr, Iid, &out)))
        out = nullptr;
    desktop->Release();
    return out;
}

// Ask Parent for Iid of the item ID in the four ways a folder may give it:
// bound as a child, as a UI object of the item, as the parent's view
// object, and last bound by the desktop.
void* BindItemInterface(IShellFolder* Parent, PCItemIDList ID, HWND Wnd, REFIID Iid)
{
    // A null parent gives null without trying the desktop.
    if (!Parent)
        return nullptr;
    void* out = nullptr;
    auto child = reinterpret_cast<PCUIDLIST_RELATIVE>(ID);
    if (SUCCEEDED(Parent->BindToObject(child, nullptr, Iid, &out)) && out)
        return out;
    auto item = reinterpret_cast<PCUITEMID_CHILD>(ID);
    out = nullptr;
    if (SUCCEEDED(Parent->GetUIObjectOf(Wnd, 1, &item, Iid, nullptr, &out)) && out)
        return out;
    out = nullptr;
    if (SUCCEEDED(Parent->CreateViewObject(Wnd, Iid, &out)) && out)
        return out;
    return DesktopBind(ID, Iid);
}

}  // namespace

IShellFolder* BindSubFolder(IShellFolder* Parent, PCItemIDList ID, HWND Wnd)
{
    return static_cast<IShellFolder*>(BindItemInterface(Parent, ID, Wnd, IID_IShellFolder));
}

IShellDetails* BindShellDetails(IShellFolder* Parent, PCItemIDList ID, HWND Wnd)
{
    return static_cast<IShellDetails*>(BindItemInterface(Parent, ID, Wnd, IID_IShellDetails));
}

IShellFolder2* BindShellFolder2(IShellFolder* Parent, PCItemIDList ID, HWND Wnd)
{
    if (Win32MajorVersion < 5)
        return nullptr;
    // On a system with major version below 5 there is no second folder interface. Otherwise the
    // desktop is asked first, then the parent as a UI object, then the parent as a bind.
    void* out = DesktopBind(ID, IID_IShellFolder2);
    if (!out && Parent) {
        auto item = reinterpret_cast<PCUITEMID_CHILD>(ID);
        if (FAILED(Parent->GetUIObjectOf(Wnd, 1, &item, IID_IShellFolder2, nullptr, &out)))
            out = nullptr;
        if (!out && FAILED(Parent->BindToObject(reinterpret_cast<PCUIDLIST_RELATIVE>(ID), nullptr,
                                                IID_IShellFolder2, &out)))
            out = nullptr;
    }
    return static_cast<IShellFolder2*>(out);
}

bool FolderHasChildren(IShellFolder* SF, DWORD Flags)
{
    if (!SF)
        return false;
    // Critical-error dialogs (for example for an empty drive) are suppressed during enumeration,
    // and the old mode is restored afterwards.
    UINT old = ::SetErrorMode(SEM_FAILCRITICALERRORS);
    bool any = false;
    IEnumIDList* items = nullptr;
    if (SUCCEEDED(SF->EnumObjects(nullptr, Flags, &items)) && items) {
        LPITEMIDLIST id = nullptr;
        ULONG got = 0;
        // One item is enough. Only the first is fetched and freed.
        any = items->Next(1, &id, &got) == S_OK;
        ::CoTaskMemFree(id);
        items->Release();
    }
    ::SetErrorMode(old);
    return any;
}

// ---------------------------------------------------------------------------
// TkvShellFolder

TkvShellFolder* DesktopFolder()
{
    // Kept from its first use until the program ends (before the unit's OLE
    // scope ends: it is made after it).
    static std::unique_ptr<TkvShellFolder> desktop(new TkvShellFolder(TkvShellFolder::TDesktopTag{}));
    return desktop.get();
}

// The desktop object's relative and absolute lists are both the desktop's own list. If that list
// cannot be had, the interface is released before the error goes on, so nothing leaks.
TkvShellFolder::TkvShellFolder(TDesktopTag)
    : FPIDL(nullptr), FFullPIDL(nullptr), FParent(nullptr), FIShellFolder(GetDesktopInterface()), FLevel(0)
{
    try {
        FFullPIDL = DesktopRootPidl();
    } catch (...) {
        ReleaseRef(FIShellFolder);
        throw;
    }
    FPIDL = PidlClone(FFullPIDL);
}

TkvShellFolder::TkvShellFolder(TkvShellFolder* AParent, PCItemIDList ID, IShellFolder* SF)
    : FPIDL(nullptr), FFullPIDL(nullptr), FParent(AParent ? AParent : DesktopFolder()), FIShellFolder(SF),
      // The parent's ancestors: one more than the parent's level, none
      // under the desktop.
      FLevel(AParent && AParent->FParent ? AParent->FLevel + 1 : 0)
{
    // The ID is cloned and SF gains its own reference, so the caller keeps and releases its own.
    FPIDL = PidlClone(ID);
    FFullPIDL = PidlAppend(FParent->FFullPIDL, ID);
    if (FIShellFolder)
        FIShellFolder->AddRef();
}

TkvShellFolder::~TkvShellFolder()
{
    // The detail interfaces bound lazily by GetDetailInterface are released too.
    ReleaseRef(FIShellFolder2);
    ReleaseRef(FIShellDetails);
    ReleaseRef(FIShellFolder);
    DisposePIDL(FPIDL);
    DisposePIDL(FFullPIDL);
}

IShellFolder* TkvShellFolder::ParentShellFolder()
{
    // The caller gets a new reference. The desktop object, having no parent, gets the desktop
    // interface. A parent without an interface gives null.
    if (!FParent)
        return GetDesktopInterface();
    if (FParent->FIShellFolder)
        FParent->FIShellFolder->AddRef();
    return FParent->FIShellFolder;
}

IShellFolder* TkvShellFolder::HoldingFolder(PCUITEMID_CHILD& Item)
{
    Item = reinterpret_cast<PCUITEMID_CHILD>(FPIDL);
    // A one-item relative list is held by the parent's folder. A deeper one, such as the absolute
    // list FolderFromAbsolutePidl stores under the desktop, is resolved through SHBindToParent,
    // with Item pointing at its last item.
    if (PidlCount(FPIDL) <= 1)
        return ParentShellFolder();
    // Not every folder answers for a deeper list than its own children.
    void* out = nullptr;
    if (FAILED(::SHBindToParent(reinterpret_cast<PCIDLIST_ABSOLUTE>(FFullPIDL), IID_IShellFolder, &out, &Item)) ||
        !out) {
        // On failure Item is reset to the relative list and null is returned.
        Item = reinterpret_cast<PCUITEMID_CHILD>(FPIDL);
        return nullptr;
    }
    return static_cast<IShellFolder*>(out);
}

ULONG TkvShellFolder::Attributes(ULONG Asked)
{
    PCUITEMID_CHILD item = nullptr;
    IShellFolder* holder = HoldingFolder(item);
    if (!holder)
        return 0;
    ULONG attrs = Asked;
    if (FAILED(holder->GetAttributesOf(1, &item, &attrs)))
        attrs = 0;
    holder->Release();
    // The shell may set bits that were not asked for, so only the asked ones are kept. No holder,
    // or a failed query, gives 0.
    return attrs & Asked;
}

// This global chooses which mask Properties asks for first.
bool UseAllFolderAttributes = true;

TkvShellFolderCapabilities TkvShellFolder::Capabilities()
{
    using C = TkvShellFolderCapability;
    ULONG a = Attributes(0x177);  // copy, move, link, rename, delete, property sheet, drop target
    TkvShellFolderCapabilities caps;
    if (a & SFGAO_CANCOPY)
        caps.Include(C::fcCanCopy);
    if (a & SFGAO_CANDELETE)
        caps.Include(C::fcCanDelete);
    if (a & SFGAO_CANLINK)
        caps.Include(C::fcCanLink);
    if (a & SFGAO_CANMOVE)
        caps.Include(C::fcCanMove);
    if (a & SFGAO_CANRENAME)
        caps.Include(C::fcCanRename);
    if (a & SFGAO_DROPTARGET)
        caps.Include(C::fcDropTarget);
    if (a & SFGAO_HASPROPSHEET)
        caps.Include(C::fcHasPropSheet);
    return caps;
}

TkvShellFolderProperties TkvShellFolder::Properties()
{
    using P = TkvShellFolderProperty;
    TkvShellFolderProperties props;
    ULONG a = Attributes(UseAllFolderAttributes ? 0xFC000 : 0x38000);
    if (a & SFGAO_GHOSTED)
        props.Include(P::fpCut);
    if (a & SFGAO_LINK)
        props.Include(P::fpIsLink);
    if (a & SFGAO_READONLY)
        props.Include(P::fpReadOnly);
    if (a & SFGAO_SHARE)
        props.Include(P::fpShared);
    // The four file-system bits are asked for in a separate query.
    a = Attributes(SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_REMOVABLE | SFGAO_VALIDATE);
    if (a & SFGAO_FILESYSTEM)
        props.Include(P::fpFileSystem);
    if (a & SFGAO_FILESYSANCESTOR)
        props.Include(P::fpFileSystemAncestor);
    if (a & SFGAO_REMOVABLE)
        props.Include(P::fpRemovable);
    if (a & SFGAO_VALIDATE)
        props.Include(P::fpValidate);
    return props;
}

static bool IsZipName(const UnicodeString& Name) { return LowerCase(ExtractFileExt(Name)) == L".zip"; }

bool TkvShellFolder::IsFolder(const UnicodeString& Name, bool OpenZipFiles)
{
    // The zip test looks at Name's extension, not at the item. With OpenZipFiles true it is
    // skipped, and the tree calls this with an empty name and true.
    if (!OpenZipFiles && IsZipName(Name))
        return false;
    return Attributes(SFGAO_FOLDER) != 0;
}

bool TkvShellFolder::IsFile(const UnicodeString& Name, bool OpenZipFiles)
{
    // When zips are not opened, a zip name counts as a file. Otherwise a file is a file-system
    // item with neither the folder bit nor the link bit.
    if (!OpenZipFiles && IsZipName(Name))
        return true;
    ULONG a = Attributes(SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_LINK);
    return (a & SFGAO_FILESYSTEM) && !(a & (SFGAO_FOLDER | SFGAO_LINK));
}

bool TkvShellFolder::IsFileFolder()
{
    ULONG a = Attributes(SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_LINK);
    return (a & SFGAO_FILESYSTEM) && (a & SFGAO_FOLDER) && !(a & SFGAO_LINK);
}

bool TkvShellFolder::IsReadOnly() { return Attributes(SFGAO_READONLY) != 0; }
bool TkvShellFolder::SubFolders() { return Attributes(SFGAO_HASSUBFOLDER) != 0; }

UnicodeString TkvShellFolder::DisplayName(TkvShowExtension ShowExt)
{
    // The in-folder name is asked of the parent's folder, and the parent reference is released
    // afterwards.
    IShellFolder* parent = ParentShellFolder();
    UnicodeString name = ItemDisplayName(parent, FPIDL, SHGDN_INFOLDER, ShowExt);
    ReleaseRef(parent);
    return name;
}

UnicodeString TkvShellFolder::PathName()
{
    IShellFolder* desktop = GetDesktopInterface();
    // The parsing name of the absolute list, asked of the desktop. ItemDisplayName swaps in the
    // normal name when that name begins with "::{".
    UnicodeString name = ItemDisplayName(desktop, FFullPIDL, SHGDN_FORPARSING, TkvShowExtension::seSystem);
    desktop->Release();
    return name;
}

namespace {

// List with its last item replaced by Item (a one-item list).
PItemIDList WithLastItem(PCItemIDList List, PCItemIDList Item)
{
    PItemIDList base = PidlClone(List);
    // A one-item list becomes empty when its last item is cut, so the result is Item alone.
    PidlCutLast(base);
    PItemIDList joined = PidlAppend(base, Item);
    DisposePIDL(base);
    return joined;
}

}  // namespace

bool TkvShellFolder::Rename(const UnicodeString& NewName)
{
    // Without the rename attribute the call returns false without raising.
    if (!Attributes(SFGAO_CANRENAME))
        return false;
    PCUITEMID_CHILD item = nullptr;
    IShellFolder* holder = HoldingFolder(item);
    LPITEMIDLIST renamed = nullptr;
    HRESULT hr = E_FAIL;
    if (holder) {
        hr = holder->SetNameOf(nullptr, item, NewName.c_str(), SHGDN_NORMAL,
                               reinterpret_cast<PITEMID_CHILD*>(&renamed));
        holder->Release();
    }
    if (FAILED(hr) || !renamed) {
        ::CoTaskMemFree(renamed);
        throw Exception(Format(L"Rename to %s failed", NewName));
    }
    // The new item takes the old one's place at the end of both lists: the
    // absolute list stays the holding folder's list with the new child.
    auto child = reinterpret_cast<PItemIDList>(renamed);
    PItemIDList relative = WithLastItem(FPIDL, child);
    PItemIDList full = WithLastItem(FFullPIDL, child);
    ::CoTaskMemFree(renamed);
    DisposePIDL(FPIDL);
    DisposePIDL(FFullPIDL);
    FPIDL = relative;
    FFullPIDL = full;
    return true;
}

static UnicodeString FileDetail(const WIN32_FIND_DATAW& Data, int Column)
{
    bool folder = (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    switch (Column) {
    // Columns are 1 size, 2 extension, 3 modified time, 4 attributes. Folders give "-1" for size
    // and time. The size joins the high and low halves into 64 bits.
    case 1:
        return folder ? L"-1"
                      : IntToStr(int64_t((uint64_t(Data.nFileSizeHigh) << 32) | Data.nFileSizeLow));
    case 2:
        return ExtractFileExt(Data.cFileName);
    case 3: {
        FILETIME local;
        WORD dosDate = 0, dosTime = 0;
        if (folder || !::FileTimeToLocalFileTime(&Data.ftLastWriteTime, &local) ||
            !::FileTimeToDosDateTime(&local, &dosDate, &dosTime))
            return L"-1";
        TDateTime day, time;
        // The time goes through DOS date and time, so seconds come in steps of two. For example,
        // dosTime (10<<11)|(30<<5)|15 gives 10:30:30.
        if (!TryEncodeDate(1980 + (dosDate >> 9), (dosDate >> 5) & 15, dosDate & 31, day) ||
            !TryEncodeTime(dosTime >> 11, (dosTime >> 5) & 63, (dosTime & 31) * 2, 0, time))
            return L"-1";
        return FormatDateTime(L"c", TDateTime(double(day) + double(time)));
    }
    case 4:
        return IntToStr(int64_t(Data.dwFileAttributes));
    default:
        return UnicodeString();
    }
}

IUnknown* TkvShellFolder::GetDetailInterface()
{
    // The interfaces are asked for only once, even when none is found. IShellDetails is tried
    // first and IShellFolder2 only when it is missing. Binding uses FViewHandle, which is set by
    // LoadColumnDetails.
    if (!FDetailsAsked && FIShellFolder) {
        FDetailsAsked = true;
        FIShellDetails = BindShellDetails(FIShellFolder, FFullPIDL, FViewHandle);
        if (!FIShellDetails) {
            // None before Windows 2000 (BindShellFolder2 checks).
            FIShellFolder2 = BindShellFolder2(FIShellFolder, FFullPIDL, FViewHandle);
            // The folder may be its own second interface where no binding
            // gives one (the desktop, whose list is empty, binds to nothing).
            void* out = nullptr;
            if (!FIShellFolder2 && SUCCEEDED(FIShellFolder->QueryInterface(IID_IShellFolder2, &out)) && out)
                FIShellFolder2 = static_cast<IShellFolder2*>(out);
        }
    }
    // The second folder interface is returned when there is one, else the details interface, which
    // may be null.
    return FIShellFolder2 ? static_cast<IUnknown*>(FIShellFolder2) : FIShellDetails;
}

IShellDetails* TkvShellFolder::GetShellDetails()
{
    GetDetailInterface();
    return FIShellDetails;
}

IShellFolder2* TkvShellFolder::GetShellFolder2()
{
    GetDetailInterface();
    return FIShellFolder2;
}

void TkvShellFolder::LoadColumnDetails(TkvShellFolder* RootFolder, HWND AWnd, int ColumnCount)
{
    // Details already loaded for at least ColumnCount columns are kept. With no RootFolder nothing
    // is loaded.
    if (int(FDetails.size()) >= ColumnCount || !RootFolder)
        return;
    FDetails.clear();
    FViewHandle = AWnd;
    IShellFolder2* folder2 = RootFolder->GetShellFolder2();
    IShellDetails* details = folder2 ? nullptr : RootFolder->GetShellDetails();
    if (folder2 || details) {
        // RootFolder is the folder holding this item, and it is asked about this item's relative
        // ID. A column that fails gives an empty string.
        auto item = reinterpret_cast<PCUITEMID_CHILD>(FPIDL);
        for (int i = 1; i <= ColumnCount; ++i) {
            SHELLDETAILS d{};
            HRESULT hr = folder2 ? folder2->GetDetailsOf(item, UINT(i), &d) : details->GetDetailsOf(item, UINT(i), &d);
            FDetails.push_back(SUCCEEDED(hr) ? StrRetText(FPIDL, d.str) : UnicodeString());
        }
        return;
    }
    if (!RootFolder->Properties().Contains(TkvShellFolderProperty::fpFileSystem)) {
        // Nothing to tell of the item, but the columns are known.
        FDetails.assign(size_t(ColumnCount), UnicodeString());
        return;
    }
    WIN32_FIND_DATAW data{};
    // A file-system item with no detail interface is read from disk. If it cannot be found, the
    // call raises with the system error code.
    HANDLE h = ::FindFirstFileW(PathName().c_str(), &data);
    if (h == INVALID_HANDLE_VALUE)
        throw Exception(Format(L"Unable to retrieve folder details for \"%s\". Error code $%x",
                               DisplayName(), int(::GetLastError())));
    ::FindClose(h);
    for (int i = 1; i <= ColumnCount; ++i)
        FDetails.push_back(FileDetail(data, i));
}

namespace {
// The entry of column Index is Index - 1, and so is the number a string
// list's index error names.
[[noreturn]] void DetailIndexError(int Index)
{
    throw EStringListError(Format(L"List index out of bounds (%d)", Index - 1));
}
} // namespace

UnicodeString TkvShellFolder::GetDetails(int Index)
{
    if (FDetails.empty())
        throw Exception(Format(L"%s: Missing call to LoadColumnDetails", DisplayName()));
    // Columns are 1-based. Index 3 reads entry 2, and Index 0 raises naming -1.
    if (Index < 1 || Index > int(FDetails.size()))
        DetailIndexError(Index);
    return FDetails[size_t(Index - 1)];
}

void TkvShellFolder::SetDetails(int Index, const UnicodeString& Value)
{
    // A column already loaded is replaced; the one after the last is added.
    if (Index < 1 || Index > int(FDetails.size()) + 1)
        DetailIndexError(Index);
    if (Index <= int(FDetails.size()))
        FDetails[size_t(Index - 1)] = Value;
    else
        FDetails.push_back(Value);
}

// The closed-state icon of the absolute list.
int TkvShellFolder::ImageIndex(bool LargeIcon) { return ShellIconOf(FFullPIDL, LargeIcon, false); }

// ---------------------------------------------------------------------------

TkvShellFolder* FolderFromAbsolutePidl(PCItemIDList ID)
{
    IShellFolder* desktop = GetDesktopInterface();
    // An empty list, or an item that binds to no folder, stores the desktop's interface instead.
    // The absolute list becomes the relative ID under the desktop object.
    IShellFolder* own = PidlCount(ID) ? BindSubFolder(desktop, ID, nullptr) : nullptr;
    auto* folder = new TkvShellFolder(DesktopFolder(), ID, own ? own : desktop);
    ReleaseRef(own);
    desktop->Release();
    return folder;
}

TkvShellFolder* ResolveRootFolder(TkvShellFolder* OldFolder, const TkvRoot& OldRoot, TkvRoot& Root)
{
    TkvShellFolder* folder = nullptr;
    TkvRootFolder special{};
    // A special root name maps to a system folder location. Any other non-empty name is a path,
    // and "D:" becomes "D:\" before parsing.
    if (RootFolderFromName(Root, special)) {
        LPITEMIDLIST list = nullptr;
        if (SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, RootFolderCSIDL(special), &list)) && list) {
            folder = FolderFromAbsolutePidl(reinterpret_cast<PItemIDList>(list));
            ::CoTaskMemFree(list);
        }
    } else if (!Root.empty()) {
        UnicodeString path = Root;
        if (path.back() == L':')
            path += L'\\';
        folder = FolderFromPath(ExpandFileName(path));
    }
    // On failure Root is set back to OldRoot and OldFolder stays the caller's. Only on success is
    // the old folder freed.
    if (!folder) {
        Root = OldRoot;
        throw Exception(L"Error Setting Path");
    }
    delete OldFolder;
    return folder;
}

TkvShellFolder* FolderFromPath(const UnicodeString& Path)
{
    IShellFolder* desktop = GetDesktopInterface();
    LPITEMIDLIST list = nullptr;
    UnicodeString path = Path;
    // A name the desktop cannot parse gives null, not an error.
    HRESULT hr = desktop->ParseDisplayName(nullptr, nullptr, path.data(), nullptr, &list, nullptr);
    desktop->Release();
    if (FAILED(hr) || !list)
        return nullptr;
    TkvShellFolder* folder = FolderFromAbsolutePidl(reinterpret_cast<PItemIDList>(list));
    ::CoTaskMemFree(list);
    return folder;
}

std::vector<TkvListedItem> ListFolder(TkvShellFolder* Folder, TkvShellObjectTypes Types, const UnicodeString& Mask,
                                      HWND Owner)
{
    std::vector<TkvListedItem> items;
    if (!Folder || !Folder->ShellFolder())
        return items;
    IEnumIDList* list = nullptr;
    if (FAILED(Folder->ShellFolder()->EnumObjects(Owner, ObjectTypesToFlags(Types), &list)) || !list)
        return items;
    LPITEMIDLIST id = nullptr;
    ULONG got = 0;
    // Enumeration stops at the first result that is not exactly one item.
    while (list->Next(1, &id, &got) == S_OK && got == 1) {
        auto child = reinterpret_cast<PItemIDList>(id);
        // Only folders have an interface of their own to bind: asking a file
        // for one costs a failed bind or two per item.
        ULONG attrs = SFGAO_FOLDER;
        auto item0 = reinterpret_cast<PCUITEMID_CHILD>(id);
        bool isFolder = SUCCEEDED(Folder->ShellFolder()->GetAttributesOf(1, &item0, &attrs)) && (attrs & SFGAO_FOLDER);
        IShellFolder* own = isFolder ? BindSubFolder(Folder->ShellFolder(), child, nullptr) : nullptr;
        // unique_ptr guards the object until push_back has taken it. Each returned entry's folder
        // is owned by the caller.
        std::unique_ptr<TkvShellFolder> item(new TkvShellFolder(Folder, child, own));
        ReleaseRef(own);
        ::CoTaskMemFree(id);
        id = nullptr;
        // Folders are always taken. An empty mask takes every item. Otherwise the name with its
        // extension shown is matched against the mask list.
        const bool taken = isFolder || Mask.empty() || MatchesMaskList(item->DisplayName(TkvShowExtension::seShow), Mask);
        items.push_back({item.get(), isFolder, taken});
        item.release();
    }
    list->Release();
    return items;
}

std::vector<TkvShellFolder*> EnumerateFolder(TkvShellFolder* Folder, TkvShellObjectTypes Types,
                                             const UnicodeString& Mask)
{
    std::vector<TkvShellFolder*> items;
    for (const TkvListedItem& i : ListFolder(Folder, Types, Mask)) {
        // Items the mask did not take are freed here. The caller owns the rest.
        if (i.Taken)
            items.push_back(i.Folder);
        else
            delete i.Folder;
    }
    return items;
}
