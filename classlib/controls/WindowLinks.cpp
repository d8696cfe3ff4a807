/*
 * Keeps one process-wide map per link kind from a window handle to its object, all behind one SRW
 * lock. Get takes the lock shared and the three writers take it exclusive, so lookups on different
 * threads never wait for each other.
 */
#include "classlib/controls/WindowLinks.h"

#include <unordered_map>

namespace window_links {

namespace {

constexpr int KindCount = 3;

struct TTable {
    // Windows are made and looked up on any thread of the process.
    SRWLOCK Lock = SRWLOCK_INIT;
    // Indexed by int(Kind), so KindCount must match the number of TLink values.
    std::unordered_map<HWND, void*> Links[KindCount];
};

TTable& Table()
{
    // Never freed: windows still go away while the program's statics are
    // destroyed.
    static auto* table = new TTable;
    return *table;
}

} // namespace

void Set(HWND Wnd, TLink Kind, void* Value)
{
    // A null link is never stored, so a nullptr from Get always means the window has no link.
    if (!Value) {
        Remove(Wnd, Kind);
        return;
    }
    TTable& t = Table();
    ::AcquireSRWLockExclusive(&t.Lock);
    t.Links[int(Kind)][Wnd] = Value;
    ::ReleaseSRWLockExclusive(&t.Lock);
}

void* Get(HWND Wnd, TLink Kind)
{
    // A null handle answers nullptr without taking the lock.
    if (!Wnd)
        return nullptr;
    TTable& t = Table();
    ::AcquireSRWLockShared(&t.Lock);
    const auto& links = t.Links[int(Kind)];
    const auto it = links.find(Wnd);
    void* value = it != links.end() ? it->second : nullptr;
    ::ReleaseSRWLockShared(&t.Lock);
    return value;
}

void* Remove(HWND Wnd, TLink Kind)
{
    TTable& t = Table();
    ::AcquireSRWLockExclusive(&t.Lock);
    auto& links = t.Links[int(Kind)];
    const auto it = links.find(Wnd);
    void* value = nullptr;
    if (it != links.end()) {
        value = it->second;
        links.erase(it);
    }
    ::ReleaseSRWLockExclusive(&t.Lock);
    return value;
}

void Remove(HWND Wnd, TLink Kind, const void* Value)
{
    TTable& t = Table();
    ::AcquireSRWLockExclusive(&t.Lock);
    auto& links = t.Links[int(Kind)];
    const auto it = links.find(Wnd);
    // A link that now names another object is left in place.
    if (it != links.end() && it->second == Value)
        links.erase(it);
    ::ReleaseSRWLockExclusive(&t.Lock);
}

} // namespace window_links
