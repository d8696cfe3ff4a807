/*
 * Counts what the process holds live: GDI objects in total, regions and each type, menus, icons
 * and cursors, windows, timers, hooks and busy heap bytes. Timers and hooks cannot be read back
 * from the system. WatchTimersAndHooks therefore patches the executable's import table so its
 * calls to user32's timer and hook functions go through watchers, and those watchers record
 * successes in a mutex-guarded tally. Only calls made after the patch, and made by the executable
 * itself, are seen; CountResources patches on its first use. GDI objects, menus and icons are
 * found by probing every small handle value.
 */
#include "CountObjects.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <set>
#include <utility>

namespace {

// ---- timers and hooks: the executable's own calls, watched ----

struct TTally {
    // Guards both sets, because timers and hooks can be set from any thread.
    std::mutex Lock;
    // One entry per live timer; setting an id again replaces the system's timer and keeps one
    // entry.
    std::set<std::pair<HWND, UINT_PTR>> Timers;
    std::set<HHOOK> Hooks;
};

TTally& Tally()
{
    static TTally* tally = new TTally; // never freed: timers may be killed by static destructors
    return *tally;
}

using TSetTimer = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC);
using TKillTimer = BOOL(WINAPI*)(HWND, UINT_PTR);
using TSetHookW = HHOOK(WINAPI*)(int, HOOKPROC, HINSTANCE, DWORD);
using TUnhook = BOOL(WINAPI*)(HHOOK);

// The user32 entry points, saved before the redirect so the watchers reach the real functions.
TSetTimer RealSetTimer;
TKillTimer RealKillTimer;
TSetHookW RealSetHookW, RealSetHookA;
TUnhook RealUnhook;

UINT_PTR WINAPI WatchedSetTimer(HWND Wnd, UINT_PTR Id, UINT Elapse, TIMERPROC Proc)
{
    // A thread timer set as SetTimer(nullptr, 0, ...) that answers 7 is stored as (null, 7), which
    // KillTimer(nullptr, 7) later erases.
    const UINT_PTR result = RealSetTimer(Wnd, Id, Elapse, Proc);
    if (result) {
        std::lock_guard<std::mutex> lock(Tally().Lock);
        // A window's timer is named by its id; a thread timer by the id answered.
        Tally().Timers.insert({Wnd, Wnd ? Id : result});
    }
    return result;
}

BOOL WINAPI WatchedKillTimer(HWND Wnd, UINT_PTR Id)
{
    // Only a successful kill forgets the timer, so a failed one still counts.
    const BOOL result = RealKillTimer(Wnd, Id);
    if (result) {
        std::lock_guard<std::mutex> lock(Tally().Lock);
        Tally().Timers.erase({Wnd, Id});
    }
    return result;
}

HHOOK AddHook(HHOOK Hook)
{
    // A failed hook call answers null, which is not recorded.
    if (Hook) {
        std::lock_guard<std::mutex> lock(Tally().Lock);
        Tally().Hooks.insert(Hook);
    }
    return Hook;
}

HHOOK WINAPI WatchedSetHookW(int Id, HOOKPROC Proc, HINSTANCE Module, DWORD Thread)
{
    return AddHook(RealSetHookW(Id, Proc, Module, Thread));
}

HHOOK WINAPI WatchedSetHookA(int Id, HOOKPROC Proc, HINSTANCE Module, DWORD Thread)
{
    return AddHook(RealSetHookA(Id, Proc, Module, Thread));
}

BOOL WINAPI WatchedUnhook(HHOOK Hook)
{
    const BOOL result = RealUnhook(Hook);
    if (result) {
        std::lock_guard<std::mutex> lock(Tally().Lock);
        Tally().Hooks.erase(Hook);
    }
    return result;
}

// Points every import-table entry of Module that holds Original at Replacement.
void Redirect(HMODULE Module, void* Original, void* Replacement)
{
    auto* base = reinterpret_cast<BYTE*>(Module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // Nothing is patched when user32 lacks the export or the module imports nothing.
    if (!Original || !dir.VirtualAddress)
        return;
    // Walks each import descriptor until the zero-named one, and each bound address until the zero
    // entry; the address table is read-only, hence the protection change.
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d)
        for (auto* t = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk); t->u1.Function; ++t) {
            if (reinterpret_cast<void*>(t->u1.Function) != Original)
                continue;
            DWORD old = 0;
            ::VirtualProtect(&t->u1.Function, sizeof(t->u1.Function), PAGE_READWRITE, &old);
            t->u1.Function = reinterpret_cast<ULONG_PTR>(Replacement);
            ::VirtualProtect(&t->u1.Function, sizeof(t->u1.Function), old, &old);
        }
}

template <class F>
F Export(HMODULE Module, const char* Name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(Module, Name)));
}

template <class F>
void Watch(HMODULE User, const char* Name, F& Real, F Watched)
{
    // Real must be stored before the redirect, since a watcher may run as soon as the entry
    // changes.
    Real = Export<F>(User, Name);
    Redirect(::GetModuleHandleW(nullptr), reinterpret_cast<void*>(Real), reinterpret_cast<void*>(Watched));
}

// A thread timer, with a null window, stays counted until KillTimer removes it.
int LiveTimers()
{
    std::lock_guard<std::mutex> lock(Tally().Lock);
    auto& timers = Tally().Timers;
    // A window takes its timers with it when it is destroyed.
    for (auto it = timers.begin(); it != timers.end();)
        it = it->first && !::IsWindow(it->first) ? timers.erase(it) : std::next(it);
    return int(timers.size());
}

int LiveHooks()
{
    std::lock_guard<std::mutex> lock(Tally().Lock);
    return int(Tally().Hooks.size());
}

// ---- GDI and USER handle tables ----

bool UnderWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

// Calls Found with the type of every live entry of the GDI handle table.
template <class F>
void WalkGdiTable(F Found)
{
    // A handle value whose GetObjectType answers nonzero names a live object of that type.
    for (ULONG_PTR index = 1; index < 0x10000; ++index)
        if (const DWORD type = ::GetObjectType(reinterpret_cast<HGDIOBJ>(index)))
            Found(type);
}

void CountGdiTable(TResourceCount& Count)
{
    WalkGdiTable([&](DWORD Type) {
        ++Count.Gdi;
        Count.Regions += Type == OBJ_REGION;
    });
}

// GetIconInfo makes copies of the icon's bitmaps, which are deleted here so that probing does not
// add GDI objects.
bool IsIconOrCursor(HANDLE Handle)
{
    ICONINFO info{};
    if (!::GetIconInfo(static_cast<HICON>(Handle), &info))
        return false;
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    return true;
}

void CountUserTable(TResourceCount& Count)
{
    const bool wine = UnderWine();
    // Under Wine the probe starts at 0x20 and tries every second value; on Windows it tries each
    // value from 1.
    const ULONG_PTR first = wine ? 0x20 : 1, step = wine ? 2 : 1;
    for (ULONG_PTR low = first; low < 0x10000; low += step) {
        const auto handle = reinterpret_cast<HANDLE>(low);
        // A handle counts as a menu or as an icon, never as both.
        if (::IsMenu(static_cast<HMENU>(handle)))
            ++Count.Menus;
        else if (IsIconOrCursor(handle))
            ++Count.Icons;
    }
}

BOOL CALLBACK CountWindow(HWND, LPARAM Param)
{
    ++*reinterpret_cast<int*>(Param);
    return TRUE;
}

// Counts a top-level window of this process and every descendant; windows of other processes are
// passed over.
BOOL CALLBACK CountOwnWindow(HWND Wnd, LPARAM Param)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(Wnd, &pid);
    if (pid == ::GetCurrentProcessId()) {
        ++*reinterpret_cast<int*>(Param);
        // Descendants, all levels (EnumChildWindows walks the whole tree).
        ::EnumChildWindows(Wnd, CountWindow, Param);
    }
    return TRUE;
}

int LiveWindows()
{
    int count = 0;
    ::EnumWindows(CountOwnWindow, reinterpret_cast<LPARAM>(&count));
    // EnumWindows does not list message-only windows, so they are walked separately under
    // HWND_MESSAGE.
    for (HWND w = nullptr; (w = ::FindWindowExW(HWND_MESSAGE, w, nullptr, nullptr));)
        CountOwnWindow(w, reinterpret_cast<LPARAM>(&count));
    return count;
}

} // namespace

void WatchTimersAndHooks()
{
    static std::once_flag once;
    // Patches once per process, however often counts are taken.
    std::call_once(once, [] {
        HMODULE user = ::GetModuleHandleW(L"user32.dll");
        Watch(user, "SetTimer", RealSetTimer, &WatchedSetTimer);
        Watch(user, "KillTimer", RealKillTimer, &WatchedKillTimer);
        Watch(user, "SetWindowsHookExW", RealSetHookW, &WatchedSetHookW);
        Watch(user, "SetWindowsHookExA", RealSetHookA, &WatchedSetHookA);
        Watch(user, "UnhookWindowsHookEx", RealUnhook, &WatchedUnhook);
    });
}

TResourceCount CountResources()
{
    // Without the watch in place, no timers or hooks made before this call are seen.
    WatchTimersAndHooks();
    TResourceCount count;
    CountUserTable(count);
    count.Windows = LiveWindows();
    count.Timers = LiveTimers();
    count.Hooks = LiveHooks();
    // Last: the icon test above makes and frees bitmaps.
    CountGdiTable(count);
    return count;
}

std::size_t HeapBusyBytes()
{
    // Nothing is allocated during the walk (the heap being walked is locked).
    HANDLE heaps[512];
    // GetProcessHeaps answers the total number of heaps, which can exceed the array, so only the
    // stored handles are walked.
    const DWORD n = std::min<DWORD>(::GetProcessHeaps(DWORD(std::size(heaps)), heaps), DWORD(std::size(heaps)));
    std::size_t busy = 0;
    for (DWORD i = 0; i < n; ++i) {
        // A heap that cannot be locked is skipped.
        if (!::HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY e{};
        while (::HeapWalk(heaps[i], &e))
            if (e.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                busy += e.cbData;
        ::HeapUnlock(heaps[i]);
    }
    return busy;
}

TGdiKinds CountGdiKinds()
{
    TGdiKinds kinds;
    WalkGdiTable([&](DWORD Type) {
        // Kinds are indexed by the OBJ_ type value; a type beyond the array is not counted.
        if (Type < std::size(kinds.Count))
            ++kinds.Count[Type];
    });
    return kinds;
}
