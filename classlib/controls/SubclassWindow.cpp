#include "classlib/controls/SubclassWindow.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "classlib/controls/ControlsPrivate.h"
#include "classlib/controls/WindowLinks.h"

namespace subclass_detail {

// One subclasser's place in a window's chain.  Linked from Subclass until
// Release or the window's end; a layer that leaves while its method runs
// lives on unlinked until that call returns.
struct TLayer {
    TChain* Chain = nullptr;
    UnicodeString Kind;
    // The subclasser whose FLayer this is; nullptr once it let go of it.
    TSubclassedWindow* Holder = nullptr;
    // Out of the chain: its method is never called again.
    bool Released = false;
    // The next layer down; nullptr: the window's previous procedure.
    TLayer* Below = nullptr;
    // Calls of its method on the stack.
    int Calls = 0;
    bool SawNcDestroy = false;
};

// The chain of one window, linked to it in the window links.  Lives until
// the window is gone or the chain is empty and its procedure could leave,
// and never while one of its calls is still running.
struct TChain {
    HWND Wnd = nullptr;
    WNDPROC Previous = nullptr;  // the window's procedure when the chain began
    TLayer* Top = nullptr;
    std::vector<TLayer*> Unlinked;  // released while their method runs
    int Calls = 0;                   // calls through the chain on the stack
    bool WindowGone = false;
    bool PreviousSawNcDestroy = false;

    static LRESULT CALLBACK Proc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    static TChain* Of(HWND Wnd);

    LRESULT CallFrom(TLayer* Layer, UINT Msg, WPARAM WParam, LPARAM LParam);
    LRESULT CallLayer(TLayer* Layer, UINT Msg, WPARAM WParam, LPARAM LParam);
    LRESULT CallPreviousProc(UINT Msg, WPARAM WParam, LPARAM LParam);
    void Push(TLayer* Layer);
    void Unlink(TLayer* Layer);
    void Drop(TLayer* Layer);
    void WindowDestroyed(WPARAM WParam, LPARAM LParam);
    bool OnTop() const;
    void Settle();
};

} // namespace subclass_detail

using subclass_detail::TChain;
using subclass_detail::TLayer;

namespace {
using window_links::TLink;

// Counts a call through the chain; the last one to return lets the chain
// settle (which may free it: nothing touches the chain afterwards).
class TChainCall {
public:
    explicit TChainCall(TChain* Chain) : FChain(Chain) { ++FChain->Calls; }
    ~TChainCall()
    {
        --FChain->Calls;
        FChain->Settle();
    }
    TChainCall(const TChainCall&) = delete;
    TChainCall& operator=(const TChainCall&) = delete;

private:
    TChain* FChain;
};
} // namespace

namespace subclass_detail {

TChain* TChain::Of(HWND Wnd)
{
    return static_cast<TChain*>(window_links::Get(Wnd, TLink::Chain));
}

LRESULT CALLBACK TChain::Proc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    TChain* chain = Of(Wnd);
    // Only reachable when someone kept our procedure after the chain went.
    if (!chain)
        return ::DefWindowProcW(Wnd, Msg, WParam, LParam);
    TChainCall call(chain);
    const LRESULT result = chain->CallFrom(chain->Top, Msg, WParam, LParam);
    if (Msg == WM_NCDESTROY)
        chain->WindowDestroyed(WParam, LParam);
    return result;
}

LRESULT TChain::CallFrom(TLayer* Layer, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    TChainCall call(this);
    return Layer ? CallLayer(Layer, Msg, WParam, LParam) : CallPreviousProc(Msg, WParam, LParam);
}

LRESULT TChain::CallLayer(TLayer* Layer, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (Msg == WM_NCDESTROY)
        Layer->SawNcDestroy = true;
    // A copy: the subclasser may be freed by its own method.
    const TWndMethod method = Layer->Holder->FMethod;
    TMessage m = MakeMessage(Msg, WParam, LParam);
    ++Layer->Calls;
    try {
        method(m);
    } catch (...) {
        // An exception never unwinds through the system's dispatch.
        ControlsHandleException(nullptr);
    }
    if (--Layer->Calls == 0 && Layer->Released)
        Drop(Layer);
    return m.Result;
}

LRESULT TChain::CallPreviousProc(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (WindowGone)
        return 0;
    if (Msg == WM_NCDESTROY)
        PreviousSawNcDestroy = true;
    return ::CallWindowProcW(Previous, Wnd, Msg, WParam, LParam);
}

void TChain::Push(TLayer* Layer)
{
    Layer->Chain = this;
    Layer->Below = Top;
    Top = Layer;
}

// Out of the chain: the layer above it (and any unlinked layer still passing
// on from above it) passes on to the one below it from now on.
void TChain::Unlink(TLayer* Layer)
{
    Layer->Released = true;
    if (Top == Layer) {
        Top = Layer->Below;
    } else {
        for (TLayer* l = Top; l; l = l->Below)
            if (l->Below == Layer) {
                l->Below = Layer->Below;
                break;
            }
    }
    for (TLayer* l : Unlinked)
        if (l->Below == Layer)
            l->Below = Layer->Below;
    if (Layer->Calls > 0)
        Unlinked.push_back(Layer);
    else
        Drop(Layer);
}

// Frees a released layer whose calls have all returned.
void TChain::Drop(TLayer* Layer)
{
    std::erase(Unlinked, Layer);
    if (Layer->Holder)
        Layer->Holder->FLayer = nullptr;
    delete Layer;
}

// The procedures below ours keep state of their own until they see
// WM_NCDESTROY, so it reaches each of them even when a method kept it.
void TChain::WindowDestroyed(WPARAM WParam, LPARAM LParam)
{
    for (;;) {
        TLayer* unheard = Top;
        while (unheard && unheard->SawNcDestroy)
            unheard = unheard->Below;
        if (!unheard)
            break;
        CallFrom(unheard, WM_NCDESTROY, WParam, LParam);
    }
    if (!PreviousSawNcDestroy)
        CallPreviousProc(WM_NCDESTROY, WParam, LParam);
    // Every subclasser lets go; the calls still running find the window gone.
    for (TLayer* l : Unlinked)
        if (TSubclassedWindow* holder = std::exchange(l->Holder, nullptr))
            holder->FLayer = nullptr;
    while (TLayer* l = Top) {
        if (TSubclassedWindow* holder = std::exchange(l->Holder, nullptr))
            holder->FLayer = nullptr;
        Unlink(l);
    }
    if (OnTop())
        ::SetWindowLongPtrW(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Previous));
    window_links::Remove(Wnd, TLink::Chain);
    WindowGone = true;
}

bool TChain::OnTop() const
{
    return reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(Wnd, GWLP_WNDPROC)) == &TChain::Proc;
}

// Frees the chain once it is no longer needed and none of its calls runs.
void TChain::Settle()
{
    if (Calls > 0 || Top)
        return;
    if (!WindowGone) {
        // A window gone unheard (a procedure above ours kept its
        // WM_NCDESTROY) is gone all the same, and so is one whose handle
        // value now names another window: only the link goes.
        if (::IsWindow(Wnd) && Of(Wnd) == this) {
            if (!OnTop())
                return; // someone subclassed on top: pass everything on until it leaves
            ::SetWindowLongPtrW(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Previous));
        }
        window_links::Remove(Wnd, TLink::Chain, this);
    }
    delete this;
}

} // namespace subclass_detail

// ---------------------------------------------------------------------------
TSubclassedWindow::TSubclassedWindow(TWndMethod Method) : FMethod(Method) {}

TSubclassedWindow::~TSubclassedWindow()
{
    Release();
    // A released layer whose call still runs must not reach back here.
    if (FLayer)
        FLayer->Holder = nullptr;
}

bool TSubclassedWindow::Subclass(HWND Wnd, const UnicodeString& Kind)
{
    if (Active() || !FMethod || !::IsWindow(Wnd) ||
        ::GetWindowThreadProcessId(Wnd, nullptr) != ::GetCurrentThreadId())
        return false;
    if (Find(Wnd, Kind))
        return false;
    TChain* chain = TChain::Of(Wnd);
    if (!chain) {
        const auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(Wnd, GWLP_WNDPROC));
        if (!previous)
            return false;
        chain = new TChain;
        chain->Wnd = Wnd;
        chain->Previous = previous;
        window_links::Set(Wnd, TLink::Chain, chain);
        ::SetWindowLongPtrW(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TChain::Proc));
    }
    // A call of the method under the layer let go earlier keeps it no more.
    if (FLayer)
        FLayer->Holder = nullptr;
    auto* layer = new TLayer;
    layer->Kind = Kind;
    layer->Holder = this;
    chain->Push(layer);
    FLayer = layer;
    return true;
}

void TSubclassedWindow::Release()
{
    TLayer* layer = FLayer;
    if (!layer || layer->Released)
        return;
    TChain* chain = layer->Chain;
    // Unlink may free the layer (and clear FLayer); the chain settles after.
    TChainCall call(chain);
    chain->Unlink(layer);
}

bool TSubclassedWindow::Active() const { return FLayer && !FLayer->Released; }

HWND TSubclassedWindow::Handle() const { return Active() ? FLayer->Chain->Wnd : nullptr; }

void TSubclassedWindow::CallPrevious(TMessage& Message)
{
    Message.Result = CallPrevious(Message.Msg, Message.WParam, Message.LParam);
}

LRESULT TSubclassedWindow::CallPrevious(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    TLayer* layer = FLayer;
    if (!layer || layer->Chain->WindowGone)
        return 0;
    return layer->Chain->CallFrom(layer->Below, Msg, WParam, LParam);
}

TWndMethod TSubclassedWindow::Previous()
{
    return TWndMethod(this, static_cast<void (TSubclassedWindow::*)(TMessage&)>(&TSubclassedWindow::CallPrevious));
}

TSubclassedWindow* TSubclassedWindow::Find(HWND Wnd, const UnicodeString& Kind)
{
    if (TChain* chain = TChain::Of(Wnd))
        for (TLayer* l = chain->Top; l; l = l->Below)
            if (l->Kind == Kind)
                return l->Holder;
    return nullptr;
}

TObjectInstance MakeObjectInstance(TWndMethod Method) { return new TSubclassedWindow(Method); }

void FreeObjectInstance(TObjectInstance& Instance)
{
    delete std::exchange(Instance, nullptr);
}
