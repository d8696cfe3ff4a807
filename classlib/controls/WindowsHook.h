// Owners of hooks of the current thread (window creation, messages...).
// A thread may hold any number of owners of one kind: they form one chain
// per kind, for which the first owner installs the system's hook
// (SetWindowsHookExW, this thread only) and the last one to go removes it.
// The newest owner is called first and passes on with CallNext, to the next
// older owner and after the oldest to the system's next hook.  Owners go in
// any order, also while the chain is being called.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

// Runs for every call of the hook with a code of 0 or more (the others go
// straight to the next hook); answers what the hook procedure returns,
// usually CallNext's answer.
using THookHandler = std::function<LRESULT(int Code, WPARAM WParam, LPARAM LParam)>;

namespace hook_detail {
struct TEntry;
}

class TWindowsHook {
public:
    TWindowsHook() = default;
    ~TWindowsHook();
    TWindowsHook(const TWindowsHook&) = delete;
    TWindowsHook& operator=(const TWindowsHook&) = delete;

    // Joins this thread's chain of kind HookId (WH_CBT, WH_GETMESSAGE...) at
    // its top.  Refused (false) when this owner holds a hook already or when
    // the system refuses the kind (one that cannot be hooked per thread).
    bool Install(int HookId, THookHandler Handler);
    // Leaves the chain; a call of the handler that is running finishes first.
    void Remove();
    bool Installed() const;
    // The system's hook of the thread's chain of this kind.
    HHOOK Handle() const;
    int HookId() const;
    // Passes the call the handler is answering on to the next owner down
    // the chain (or the system's next hook).  Outside a call of the handler
    // it goes straight to the system's next hook.
    LRESULT CallNext(int Code, WPARAM WParam, LPARAM LParam) const;

    // The newest owner of kind HookId on this thread, or nullptr.
    static TWindowsHook* Current(int HookId);

private:
    // Kept after Remove while a call of the handler may still pass on.
    std::shared_ptr<hook_detail::TEntry> FEntry;
};
