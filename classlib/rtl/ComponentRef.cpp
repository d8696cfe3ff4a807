#include "classlib/rtl/ComponentRef.h"

// The component that hears the watched one's free notification for its
// reference (a reference itself moves; this one stays where it is).
class TComponentWatch::TWatcher : public TComponent {
public:
    explicit TWatcher(TComponentWatch* Ref) : TComponent(nullptr), FRef(Ref) {}
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // The reference may be freed by its holder here: nothing of this
        // watcher is touched after.
        if (Operation == opRemove && AComponent && AComponent == FRef->FComponent)
            FRef->Freed();
    }
    TComponentWatch* FRef;
};

TComponentWatch::TComponentWatch() = default;

TComponentWatch::~TComponentWatch()
{
    if (FComponent && FWatcher)
        FComponent->RemoveFreeNotification(FWatcher.get());
}

TComponentWatch::TComponentWatch(TComponentWatch&& Other) noexcept
    : OnFreed(std::exchange(Other.OnFreed, nullptr)), FComponent(std::exchange(Other.FComponent, nullptr)),
      FWatcher(std::move(Other.FWatcher))
{
    if (FWatcher)
        FWatcher->FRef = this;
}

TComponentWatch& TComponentWatch::operator=(TComponentWatch&& Other) noexcept
{
    if (this == &Other)
        return *this;
    Watch(nullptr);
    OnFreed = std::exchange(Other.OnFreed, nullptr);
    FComponent = std::exchange(Other.FComponent, nullptr);
    FWatcher = std::move(Other.FWatcher);
    if (FWatcher)
        FWatcher->FRef = this;
    return *this;
}

void TComponentWatch::Watch(TComponent* Component)
{
    if (Component == FComponent)
        return;
    if (FComponent && FWatcher)
        FComponent->RemoveFreeNotification(FWatcher.get());
    FComponent = Component;
    if (!Component)
        return;
    if (!FWatcher)
        FWatcher = std::make_unique<TWatcher>(this);
    Component->FreeNotification(FWatcher.get());
}

void TComponentWatch::Freed()
{
    TComponent* gone = std::exchange(FComponent, nullptr);
    Cleared();
    const TNotifyEvent onFreed = OnFreed;
    if (onFreed)
        onFreed(gone);
}
