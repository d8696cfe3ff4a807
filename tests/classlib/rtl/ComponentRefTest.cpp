// The weak component reference: empty from the moment its component is
// freed, telling its holder, following moves, and never reaching a
// component or reference that is gone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "classlib/rtl/ComponentRef.h"

namespace {

struct TPart : TComponent {
    KV_CLASS(TPart)
public:
    using TComponent::TComponent;
};

// Records what a reference tells of its component.
struct THolder {
    TComponentRef<TPart> Ref;
    std::vector<TObject*> Told;
    bool RefSeenEmpty = true;
    THolder() { Ref.OnFreed = Bind(this, &THolder::Freed); }
    void Freed(TObject* Sender)
    {
        Told.push_back(Sender);
        RefSeenEmpty = RefSeenEmpty && !Ref;
    }
};

} // namespace

TEST(ComponentRef, EmptiesAndTellsWhenItsComponentIsFreed)
{
    auto* part = new TPart(nullptr);
    THolder h;
    h.Ref = part;
    EXPECT_EQ(h.Ref.Get(), part);
    EXPECT_EQ(h.Ref->Owner(), nullptr);
    const TObject* address = part;
    delete part;
    EXPECT_EQ(h.Ref.Get(), nullptr);
    EXPECT_EQ(h.Ref.Watched(), nullptr);
    ASSERT_EQ(h.Told.size(), 1u);
    EXPECT_EQ(h.Told[0], address) << "the address, to find what it was";
    EXPECT_TRUE(h.RefSeenEmpty) << "already empty when the holder is told";
}

TEST(ComponentRef, AnOwnedComponentFreedWithItsOwnerIsHeardOf)
{
    auto* owner = new TPart(nullptr);
    auto* part = new TPart(owner);
    THolder h;
    h.Ref = part;
    delete owner;
    EXPECT_EQ(h.Ref.Get(), nullptr);
    EXPECT_EQ(h.Told.size(), 1u);
}

TEST(ComponentRef, AnotherComponentOrNoneEndsTheWatch)
{
    auto first = std::make_unique<TPart>(nullptr);
    auto second = std::make_unique<TPart>(nullptr);
    THolder h;
    h.Ref = first.get();
    h.Ref = second.get();
    first.reset();
    EXPECT_EQ(h.Ref.Get(), second.get());
    EXPECT_TRUE(h.Told.empty());
    h.Ref = nullptr;
    second.reset();
    EXPECT_TRUE(h.Told.empty());
}

// A reference gone first leaves nothing behind in the component: freeing
// it later reaches no freed memory (the sanitizer build would say).
TEST(ComponentRef, AReferenceFreedFirstIsForgottenByItsComponent)
{
    auto* part = new TPart(nullptr);
    {
        auto h = std::make_unique<THolder>();
        h->Ref = part;
    }
    delete part;
    SUCCEED();
}

TEST(ComponentRef, MovesKeepTheWatch)
{
    auto* part = new TPart(nullptr);
    std::vector<TComponentRef<TPart>> refs;
    for (int i = 0; i < 20; ++i)  // the vector grows and moves its references
        refs.emplace_back(part);
    TComponentRef<TPart> moved(std::move(refs[3]));
    EXPECT_EQ(refs[3].Get(), nullptr);
    EXPECT_EQ(moved.Get(), part);
    refs.erase(refs.begin());
    delete part;
    EXPECT_EQ(moved.Get(), nullptr);
    for (const TComponentRef<TPart>& r : refs)
        EXPECT_EQ(r.Get(), nullptr);
}

// The holder may let go of the reference (and itself) when it is told.
TEST(ComponentRef, TheHolderMayFreeTheReferenceWhenTold)
{
    struct TItem {
        TComponentRef<TPart> Ref;
    };
    struct TList {
        std::vector<std::unique_ptr<TItem>> Items;
        void Freed(TObject*)
        {
            std::erase_if(Items, [](const std::unique_ptr<TItem>& i) { return !i->Ref; });
        }
    } list;
    auto* a = new TPart(nullptr);
    auto* b = new TPart(nullptr);
    for (TPart* p : {a, b, a}) {
        list.Items.push_back(std::make_unique<TItem>());
        list.Items.back()->Ref = p;
        list.Items.back()->Ref.OnFreed = Bind(&list, &TList::Freed);
    }
    delete a;
    ASSERT_EQ(list.Items.size(), 1u);
    EXPECT_EQ(list.Items[0]->Ref.Get(), b);
    delete b;
    EXPECT_TRUE(list.Items.empty());
}
