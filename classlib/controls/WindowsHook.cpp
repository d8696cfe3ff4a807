#include "classlib/controls/WindowsHook.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "classlib/controls/ControlsPrivate.h"

namespace hook_detail {
// One owner's place in its kind's chain.
struct TEntry {
    TWindowsHook* Owner = nullptr;
    int Kind = 0;
    THookHandler Handler;
    bool Live = true;  // false once removed: skipped by calls in progress
};
} // namespace hook_detail

using hook_detail::TEntry;

namespace {
constexpr int kKinds = WH_MAX - WH_MIN + 1;

using TEntries = std::vector<std::shared_ptr<TEntry>>;

// The owners of one kind, newest first, and the system's hook for them.
struct TKindChain {
    HHOOK System = nullptr;
    TEntries Entries;
};

// One handler being called: the chain as it stood when the system called
// the hook (owners that join meanwhile wait for the next call) and the
// place of the owner called.
struct TFrame {
    int Kind = 0;
    const TEntries* Chain = nullptr;
    size_t Index = 0;
    bool PassedOn = false;
};

struct TThreadHooks {
    std::array<TKindChain, kKinds> Kinds;
    std::vector<TFrame*> Frames;  // innermost last
};

// This thread's chains, in a system TLS slot rather than a thread_local: a
// hook may be removed by a static destructor at exit, when the runtime's
// thread-local storage is already gone.
DWORD HooksSlot()
{
    static const DWORD slot = ::TlsAlloc();
    return slot;
}

TThreadHooks* ThreadHooks()
{
    return static_cast<TThreadHooks*>(::TlsGetValue(HooksSlot()));
}

TThreadHooks& MakeThreadHooks()
{
    TThreadHooks* hooks = ThreadHooks();
    if (!hooks) {
        hooks = new TThreadHooks;
        ::TlsSetValue(HooksSlot(), hooks);
    }
    return *hooks;
}

// The table goes with the thread's last hook, once no call runs.
void ReleaseIfIdle(TThreadHooks* Hooks)
{
    if (!Hooks || !Hooks->Frames.empty())
        return;
    if (std::any_of(Hooks->Kinds.begin(), Hooks->Kinds.end(), [](const TKindChain& c) { return c.System; }))
        return;
    ::TlsSetValue(HooksSlot(), nullptr);
    delete Hooks;
}

bool ValidKind(int HookId) { return HookId >= WH_MIN && HookId <= WH_MAX; }

TKindChain& ChainOf(TThreadHooks& Hooks, int Kind) { return Hooks.Kinds[size_t(Kind - WH_MIN)]; }

// Keeps a handler's call on the thread's stack of frames.
class TFrameScope {
public:
    TFrameScope(TThreadHooks& Hooks, TFrame& Frame) : FHooks(Hooks) { FHooks.Frames.push_back(&Frame); }
    ~TFrameScope()
    {
        FHooks.Frames.pop_back();
        ReleaseIfIdle(&FHooks);
    }
    TFrameScope(const TFrameScope&) = delete;
    TFrameScope& operator=(const TFrameScope&) = delete;

private:
    TThreadHooks& FHooks;
};

// Calls the first owner still installed from Index down; after the last,
// the system's next hook.
LRESULT CallFrom(TThreadHooks& Hooks, int Kind, const TEntries& Chain, size_t Index, int Code, WPARAM WParam,
                 LPARAM LParam)
{
    while (Index < Chain.size() && !Chain[Index]->Live)
        ++Index;
    if (Index == Chain.size())
        return ::CallNextHookEx(ChainOf(Hooks, Kind).System, Code, WParam, LParam);
    const std::shared_ptr<TEntry> entry = Chain[Index];  // alive for this call whatever the handler removes
    TFrame frame{Kind, &Chain, Index, false};
    LRESULT result = 0;
    {
        TFrameScope scope(Hooks, frame);
        try {
            return entry->Handler(Code, WParam, LParam);
        } catch (...) {
            // An exception never unwinds through the system's dispatch.
            ControlsHandleException(nullptr);
        }
        // The owners below still hear what the failed handler did not pass on.
        if (!frame.PassedOn)
            result = CallFrom(Hooks, Kind, Chain, Index + 1, Code, WParam, LParam);
    }
    return result;
}

LRESULT Dispatch(int Kind, int Code, WPARAM WParam, LPARAM LParam)
{
    TThreadHooks* hooks = ThreadHooks();
    if (!hooks)
        return ::CallNextHookEx(nullptr, Code, WParam, LParam);
    TKindChain& chain = ChainOf(*hooks, Kind);
    if (Code < 0)
        return ::CallNextHookEx(chain.System, Code, WParam, LParam);
    const TEntries snapshot = chain.Entries;
    return CallFrom(*hooks, Kind, snapshot, 0, Code, WParam, LParam);
}

template <int Kind>
LRESULT CALLBACK HookProc(int Code, WPARAM WParam, LPARAM LParam)
{
    return Dispatch(Kind, Code, WParam, LParam);
}

template <int... Index>
constexpr auto MakeHookProcs(std::integer_sequence<int, Index...>)
{
    return std::array<HOOKPROC, sizeof...(Index)>{HookProc<WH_MIN + Index>...};
}
const auto HookProcs = MakeHookProcs(std::make_integer_sequence<int, kKinds>());
} // namespace

TWindowsHook::~TWindowsHook()
{
    Remove();
    // A call still running holds the entry; it must not reach back here.
    if (FEntry)
        FEntry->Owner = nullptr;
}

bool TWindowsHook::Install(int HookId, THookHandler Handler)
{
    if (Installed() || !Handler || !ValidKind(HookId))
        return false;
    TThreadHooks& hooks = MakeThreadHooks();
    TKindChain& chain = ChainOf(hooks, HookId);
    if (!chain.System) {
        chain.System =
            ::SetWindowsHookExW(HookId, HookProcs[size_t(HookId - WH_MIN)], nullptr, ::GetCurrentThreadId());
        if (!chain.System) {
            ReleaseIfIdle(&hooks);
            return false;
        }
    }
    if (FEntry)
        FEntry->Owner = nullptr;
    FEntry = std::make_shared<TEntry>();
    FEntry->Owner = this;
    FEntry->Kind = HookId;
    FEntry->Handler = std::move(Handler);
    chain.Entries.insert(chain.Entries.begin(), FEntry);
    return true;
}

void TWindowsHook::Remove()
{
    if (!Installed())
        return;
    FEntry->Live = false;
    TThreadHooks* hooks = ThreadHooks();
    if (!hooks)
        return;
    TKindChain& chain = ChainOf(*hooks, FEntry->Kind);
    std::erase(chain.Entries, FEntry);
    if (chain.Entries.empty() && chain.System)
        ::UnhookWindowsHookEx(std::exchange(chain.System, nullptr));
    ReleaseIfIdle(hooks);
}

bool TWindowsHook::Installed() const { return FEntry && FEntry->Live; }

HHOOK TWindowsHook::Handle() const
{
    TThreadHooks* hooks = ThreadHooks();
    return Installed() && hooks ? ChainOf(*hooks, FEntry->Kind).System : nullptr;
}

int TWindowsHook::HookId() const { return Installed() ? FEntry->Kind : 0; }

LRESULT TWindowsHook::CallNext(int Code, WPARAM WParam, LPARAM LParam) const
{
    TThreadHooks* hooks = ThreadHooks();
    if (hooks && FEntry)
        for (auto f = hooks->Frames.rbegin(); f != hooks->Frames.rend(); ++f) {
            TFrame& frame = **f;
            if ((*frame.Chain)[frame.Index] != FEntry)
                continue;
            frame.PassedOn = true;
            return CallFrom(*hooks, frame.Kind, *frame.Chain, frame.Index + 1, Code, WParam, LParam);
        }
    return ::CallNextHookEx(nullptr, Code, WParam, LParam);
}

TWindowsHook* TWindowsHook::Current(int HookId)
{
    TThreadHooks* hooks = ValidKind(HookId) ? ThreadHooks() : nullptr;
    if (!hooks)
        return nullptr;
    const TEntries& entries = ChainOf(*hooks, HookId).Entries;
    return entries.empty() ? nullptr : entries.front()->Owner;
}
