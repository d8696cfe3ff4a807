// A shell folder of the test's own, for the paths Wine's shell never takes:
// a folder without IShellFolder2 that gives its details through
// IShellDetails, folders that give a child's interface (or its second
// interface) in only one of the ways a folder may, and items the shell calls
// shared.  Its items are
// one-item lists that hold their name.  The objects live on the test's
// stack; their reference counts tell whether the model let go of all it took.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <set>
#include <string>

#include "skin/editors/kvShellPidl.h"

namespace fakeshell {

// A one-item list holding Name's UTF-16 units (free with DisposePIDL).
inline PItemIDList MakeItem(const std::wstring& Name)
{
    const size_t size = 2 + Name.size() * sizeof(wchar_t);
    PItemIDList list = ShellAllocZero(size + 2);
    list[0] = uint8_t(size & 0xFF);
    list[1] = uint8_t(size >> 8);
    std::memcpy(list + 2, Name.data(), Name.size() * sizeof(wchar_t));
    return list;
}

inline std::wstring ItemName(const void* Item)
{
    const auto* p = static_cast<const uint8_t*>(Item);
    const unsigned size = PidlItemSize(p);
    if (size < 2)
        return std::wstring();
    std::wstring name((size - 2) / sizeof(wchar_t), L'\0');
    std::memcpy(name.data(), p + 2, name.size() * sizeof(wchar_t));
    return name;
}

inline void WideStrRet(const std::wstring& Text, STRRET* Ret)
{
    Ret->uType = STRRET_WSTR;
    const size_t bytes = (Text.size() + 1) * sizeof(wchar_t);
    Ret->pOleStr = static_cast<LPWSTR>(::CoTaskMemAlloc(bytes));
    std::memcpy(Ret->pOleStr, Text.c_str(), bytes);
}

// Counts references without freeing: the test owns the object.
#define FAKESHELL_REFCOUNT(Iface)                                                       \
    LONG Refs = 1;                                                                      \
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Out) override           \
    {                                                                                   \
        if (IsEqualIID(Iid, IID_IUnknown) || IsEqualIID(Iid, IID_##Iface)) {            \
            *Out = static_cast<Iface*>(this);                                           \
            AddRef();                                                                   \
            return S_OK;                                                                \
        }                                                                               \
        *Out = nullptr;                                                                 \
        return E_NOINTERFACE;                                                           \
    }                                                                                   \
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++Refs); }                 \
    ULONG STDMETHODCALLTYPE Release() override { return ULONG(--Refs); }

// Column i of an item reads "<name>:<i>"; the titles "column <i>"; three
// columns.
class TFakeDetails : public IShellDetails {
public:
    FAKESHELL_REFCOUNT(IShellDetails)
    HRESULT STDMETHODCALLTYPE GetDetailsOf(PCUITEMID_CHILD Item, UINT Column, SHELLDETAILS* Details) override
    {
        if (Column > 3)
            return E_INVALIDARG;
        const std::wstring text = Item ? ItemName(Item) + L":" + std::to_wstring(Column)
                                       : L"column " + std::to_wstring(Column);
        Details->fmt = LVCFMT_LEFT;
        Details->cxChar = 10;
        WideStrRet(text, &Details->str);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ColumnClick(UINT) override { return E_NOTIMPL; }
};

// A folder that is an IShellFolder, and an IShellFolder2 only when Second
// says so (its second interface's own calls are never made).  A child's
// IShellFolder or IShellFolder2 comes from the ways that have an object to
// give that is one (null: that way refuses); its IShellDetails is Details, as
// the folder's view object.
class TFakeShellFolder : public IShellFolder2 {
public:
    LONG Refs = 1;
    bool Second = false;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Out) override
    {
        if (IsEqualIID(Iid, IID_IUnknown) || IsEqualIID(Iid, IID_IShellFolder) ||
            (Second && IsEqualIID(Iid, IID_IShellFolder2))) {
            *Out = static_cast<IShellFolder2*>(this);
            AddRef();
            return S_OK;
        }
        *Out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++Refs); }
    ULONG STDMETHODCALLTYPE Release() override { return ULONG(--Refs); }

    IShellFolder* Bound = nullptr;       // BindToObject
    IShellFolder* UIObject = nullptr;    // GetUIObjectOf
    IShellFolder* ViewObject = nullptr;  // CreateViewObject
    IShellDetails* Details = nullptr;    // CreateViewObject
    int DetailsAsked = 0;
    std::set<std::wstring> Shared;       // items whose attributes say SFGAO_SHARE
    // The windows the folder was handed: to list its items (which it
    // refuses: it has none), and for its view objects.
    HWND EnumOwner = nullptr;
    int EnumAsked = 0;
    HWND ViewWnd = nullptr;

    HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND, IBindCtx*, LPWSTR, ULONG*, PIDLIST_RELATIVE*, ULONG*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnumObjects(HWND Owner, SHCONTF, IEnumIDList** Out) override
    {
        EnumOwner = Owner;
        ++EnumAsked;
        *Out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE BindToObject(PCUIDLIST_RELATIVE, IBindCtx*, REFIID Iid, void** Out) override
    {
        return Give(Bound, Iid, Out);
    }
    HRESULT STDMETHODCALLTYPE BindToStorage(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void** Out) override
    {
        *Out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM, PCUIDLIST_RELATIVE A, PCUIDLIST_RELATIVE B) override
    {
        const int c = ItemName(A).compare(ItemName(B));
        return MAKE_HRESULT(SEVERITY_SUCCESS, 0, USHORT(short(c < 0 ? -1 : c > 0 ? 1 : 0)));
    }
    HRESULT STDMETHODCALLTYPE CreateViewObject(HWND Wnd, REFIID Iid, void** Out) override
    {
        ViewWnd = Wnd;
        if (IsEqualIID(Iid, IID_IShellDetails) && Details) {
            ++DetailsAsked;
            Details->AddRef();
            *Out = Details;
            return S_OK;
        }
        return Give(ViewObject, Iid, Out);
    }
    HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT Count, PCUITEMID_CHILD_ARRAY Items, SFGAOF* Attributes) override
    {
        SFGAOF got = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
        for (UINT i = 0; i < Count; ++i)
            if (!Shared.count(ItemName(Items[i])))
                got &= ~SFGAOF(SFGAO_SHARE);
            else
                got |= SFGAO_SHARE;
        *Attributes &= got;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND, UINT, PCUITEMID_CHILD_ARRAY, REFIID Iid, UINT*, void** Out) override
    {
        return Give(UIObject, Iid, Out);
    }
    HRESULT STDMETHODCALLTYPE GetDisplayNameOf(PCUITEMID_CHILD Item, SHGDNF, STRRET* Name) override
    {
        WideStrRet(ItemName(Item), Name);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetNameOf(HWND, PCUITEMID_CHILD, LPCWSTR, SHGDNF, PITEMID_CHILD* Out) override
    {
        if (Out)
            *Out = nullptr;
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE GetDefaultSearchGUID(GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumSearches(IEnumExtraSearch** Out) override
    {
        *Out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDefaultColumn(DWORD, ULONG*, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDefaultColumnState(UINT, SHCOLSTATEF*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDetailsEx(PCUITEMID_CHILD, const SHCOLUMNID*, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDetailsOf(PCUITEMID_CHILD, UINT, SHELLDETAILS*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MapColumnToSCID(UINT, SHCOLUMNID*) override { return E_NOTIMPL; }

private:
    static HRESULT Give(IShellFolder* Folder, REFIID Iid, void** Out)
    {
        *Out = nullptr;
        return Folder ? Folder->QueryInterface(Iid, Out) : E_NOINTERFACE;
    }
};

#undef FAKESHELL_REFCOUNT

}  // namespace fakeshell
