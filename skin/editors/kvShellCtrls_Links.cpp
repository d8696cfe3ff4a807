// The links between shell views, and what the views share.
#include "skin/editors/kvShellCtrls_Private.h"

#include <shellapi.h>

// Keeps at most one linked view per view kind in FViews, each slot holding the view and its
// component. Set replaces a slot's link: it unlinks the old view, gives the new one the root, then
// calls its ViewLink. Unlink and ClearAll empty slots, and ClearAll also tells each linked view of
// it. Alongside are the system image list fetch and kvshell_detail helpers that compare, enumerate
// and parse shell item-id lists.
void TkvShellLinks::Set(TkvShellViewKind Kind, IkvShellView* Value, const TkvRoot& Root)
{
    TLink& slot = FViews[int(Kind)];
    if (Get(Kind) == Value)
        return;
    if (IkvShellView* old = Get(Kind)) {
        // The slot is emptied before ViewUnlink, so a call back into Unlink from the old view
        // finds nothing left to clear.
        slot = TLink{};
        old->ViewUnlink(FSelf);
    }
    if (!Value)
        return;
    slot.View = Value;
    slot.Component = Value->ViewComponent();
    Value->ViewSetRoot(Root);
    Value->ViewLink(FSelf);
}

void TkvShellLinks::Unlink(IkvShellView* View)
{
    if (!View)
        return;
    const TkvShellViewKind kind = View->ViewKind();
    if (Get(kind) == View)
        FViews[int(kind)] = TLink{};
}

void TkvShellLinks::ClearAll()
{
    for (TLink& slot : FViews) {
        // A slot without a component is emptied but its view is not told.
        IkvShellView* old = slot.Component ? slot.View : nullptr;
        slot = TLink{};
        if (old)
            old->ViewUnlink(FSelf);
    }
}

HIMAGELIST SystemImageList(bool Large)
{
    SHFILEINFOW info{};
    const UINT flags = SHGFI_SYSICONINDEX | (Large ? 0 : SHGFI_SMALLICON);
    // With SHGFI_SYSICONINDEX the return value is the system image list handle; the drive root
    // only serves as an item to ask about.
    return reinterpret_cast<HIMAGELIST>(::SHGetFileInfoW(L"C:\\", 0, &info, sizeof info, flags));
}

namespace kvshell_detail {

int CompareInFolder(IShellFolder* Folder, PCItemIDList A, PCItemIDList B)
{
    if (!Folder)
        return 0;
    HRESULT hr = Folder->CompareIDs(0, reinterpret_cast<PCUIDLIST_RELATIVE>(A), reinterpret_cast<PCUIDLIST_RELATIVE>(B));
    // CompareIDs puts the order in the low 16 bits of the code; the cast to short makes 0xFFFF
    // into -1.
    return FAILED(hr) ? 0 : short(HRESULT_CODE(hr));
}

std::vector<TPidl> EnumItems(IShellFolder* Folder, HWND Owner, DWORD Flags, HRESULT* Result)
{
    std::vector<TPidl> items;
    if (Result)
        *Result = E_POINTER;
    if (!Folder)
        return items;
    IEnumIDList* list = nullptr;
    // A folder on a drive without a medium must not ask the user.
    const UINT oldMode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
    HRESULT hr = Folder->EnumObjects(Owner, Flags, &list);
    ::SetErrorMode(oldMode);
    if (Result)
        *Result = hr;
    // S_FALSE (no items) also gives an empty list, while Result reports S_FALSE.
    if (hr != S_OK || !list)
        return items;
    LPITEMIDLIST id = nullptr;
    ULONG got = 0;
    // Each id is copied into a TPidl and the shell's copy freed at once.
    while (list->Next(1, &id, &got) == S_OK && got == 1) {
        items.push_back(CopyPidl(reinterpret_cast<PCItemIDList>(id)));
        ::CoTaskMemFree(id);
        id = nullptr;
    }
    list->Release();
    return items;
}

TPidl ParsePath(const UnicodeString& Path)
{
    if (Path.empty())
        return nullptr;
    IShellFolder* desktop = GetDesktopInterface();
    LPITEMIDLIST list = nullptr;
    UnicodeString path = Path;
    // ParseDisplayName needs a writable buffer, so Path is copied first.
    HRESULT hr = desktop->ParseDisplayName(nullptr, nullptr, path.data(), nullptr, &list, nullptr);
    desktop->Release();
    if (FAILED(hr) || !list)
        return nullptr;
    TPidl copy = CopyPidl(reinterpret_cast<PCItemIDList>(list));
    ::CoTaskMemFree(list);
    return copy;
}

} // namespace kvshell_detail
