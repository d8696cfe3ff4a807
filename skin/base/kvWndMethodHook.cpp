#include "skin/base/kvWndMethodHook.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Hooks released while another method stood in front of them.  Each goes
// as soon as it has left the chain or lost its control; one whose control
// lives and is never on top again goes with the control.
std::vector<TkvWndMethodHook*>& PassThroughs()
{
    static auto* list = new std::vector<TkvWndMethodHook*>;
    return *list;
}

} // namespace

TkvWndMethodHook::TkvWndMethodHook(TControl* Control, TWndMethod Target)
    : FControl(Control), FTarget(Target), FOld(Control->WindowProc)
{
    FControl.OnFreed = Bind(this, &TkvWndMethodHook::ControlFreed);
    Control->WindowProc = Method();
}

TkvWndMethodHook::~TkvWndMethodHook() = default;

size_t TkvWndMethodHook::PassThroughCount()
{
    return PassThroughs().size();
}

bool TkvWndMethodHook::OnTop() const
{
    return FControl && FControl->WindowProc == Method();
}

// Nothing holds a pass-through but the list: it goes with its entry.
void TkvWndMethodHook::Forget()
{
    std::erase(PassThroughs(), this);
    delete this;
}

void TkvWndMethodHook::Release(TkvWndMethodHook*& Hook)
{
    TkvWndMethodHook* h = std::exchange(Hook, nullptr);
    if (!h)
        return;
    h->FTarget = nullptr;
    TControl* c = h->FControl;
    if (!c) {
        delete h;
        return;
    }
    // A control being freed may still send messages through the hook; it
    // passes them on until the control's notification says it is gone.
    if (h->OnTop() && !c->IsDestroying()) {
        c->WindowProc = h->FOld;
        delete h;
        return;
    }
    PassThroughs().push_back(h);
}

void TkvWndMethodHook::ControlFreed(TObject*)
{
    if (!FTarget.Assigned())
        Forget();
}

void TkvWndMethodHook::Proc(TMessage& Message)
{
    // Nothing of this hook is touched after the call: the call may free it.
    if (FTarget) {
        const TWndMethod target = FTarget;
        target(Message);
        return;
    }
    const TWndMethod old = FOld;
    if (OnTop()) {
        // Out of the chain: nobody stands in front to hold this hook.
        FControl->WindowProc = old;
        Forget();
    }
    old(Message);
}
