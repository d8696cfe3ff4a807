// A weak reference to a component that something else owns: it reads
// nullptr from the moment the component is freed (its free notification),
// and may tell its holder then.  What every object that keeps a pointer to
// a component freed elsewhere holds, in place of a hand-written watcher.
//
//   TComponentRef<TsSkinManager> Manager;
//   Manager = sm;                          // watched from now on
//   if (Manager) Manager->...              // nullptr once sm is freed
//   Manager.OnFreed = Bind(this, &TMine::ManagerFreed);
//
// A reference is moved, never copied.  The component's own type need be
// complete only where a reference is assigned.
#pragma once

#include <memory>
#include <utility>

#include "classlib/rtl/Classes.h"

class TComponentWatch {
public:
    TComponentWatch();
    virtual ~TComponentWatch();
    TComponentWatch(const TComponentWatch&) = delete;
    TComponentWatch& operator=(const TComponentWatch&) = delete;
    TComponentWatch(TComponentWatch&& Other) noexcept;
    TComponentWatch& operator=(TComponentWatch&& Other) noexcept;

    // The component watched now (nullptr: none, or it was freed).
    TComponent* Watched() const { return FComponent; }
    // Told after the watched component was freed, the reference already
    // empty; Sender is the component, half gone: only its address may be
    // used.  The handler may free the reference.
    TNotifyEvent OnFreed;

protected:
    // Watches Component (nullptr: nothing) in place of the one before.
    void Watch(TComponent* Component);
    // The component went: a typed reference forgets its pointer.
    virtual void Cleared() {}

private:
    class TWatcher;
    void Freed();
    TComponent* FComponent = nullptr;
    std::unique_ptr<TWatcher> FWatcher;  // made with the first watched component
};

template <class T>
class TComponentRef : public TComponentWatch {
public:
    TComponentRef() = default;
    TComponentRef(T* Component) { *this = Component; }
    ~TComponentRef() override = default;
    TComponentRef(TComponentRef&& Other) noexcept
        : TComponentWatch(std::move(Other)), FPtr(std::exchange(Other.FPtr, nullptr))
    {
    }
    TComponentRef& operator=(TComponentRef&& Other) noexcept
    {
        TComponentWatch::operator=(std::move(Other));
        FPtr = std::exchange(Other.FPtr, nullptr);
        return *this;
    }
    TComponentRef& operator=(T* Component)
    {
        Watch(Component);
        FPtr = Component;
        return *this;
    }

    T* Get() const { return FPtr; }
    operator T*() const { return FPtr; }
    T* operator->() const { return FPtr; }

protected:
    void Cleared() override { FPtr = nullptr; }

private:
    T* FPtr = nullptr;
};
