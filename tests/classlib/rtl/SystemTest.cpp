#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "classlib/rtl/System.h"
#include "support/Bounded.h"

namespace {
struct Listener : TObject {
    int Hits = 0;
    void A(TObject*) { ++Hits; }
    void B(TObject*) { Hits += 10; }
};
}

TEST(TMethodTest, BindsComparesAndClears)
{
    Listener l1, l2;
    TNotifyEvent e1 = Bind(&l1, &Listener::A);
    TNotifyEvent e2 = Bind(&l1, &Listener::A);
    TNotifyEvent e3 = Bind(&l1, &Listener::B);
    TNotifyEvent e4 = Bind(&l2, &Listener::A);
    EXPECT_TRUE(e1 == e2);
    EXPECT_FALSE(e1 == e3);
    EXPECT_FALSE(e1 == e4);
    e1(nullptr);
    e3(nullptr);
    EXPECT_EQ(l1.Hits, 11);
    e1 = nullptr;
    EXPECT_FALSE(e1.Assigned());
    EXPECT_TRUE(e1 == nullptr);
}

TEST(ExceptionTest, CarriesUnicodeMessage)
{
    try {
        throw EConvertError(L"'x' 종료");
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"'x' 종료");
        EXPECT_EQ(e.ClassName(), L"EConvertError");
        EXPECT_STREQ(e.what(), "'x' \xEC\xA2\x85\xEB\xA3\x8C");
    }
}

// The life watch: false once its object is destroyed, whatever else goes,
// and never confused by watches that end in another order.
TEST(LifeWatchTest, TellsWhetherItsObjectOutlivedACall)
{
    struct TPart : TObject {};
    auto* a = new TPart;
    auto* b = new TPart;
    TLifeWatch outer(a);
    {
        TLifeWatch first(b), second(a);
        delete b;
        EXPECT_FALSE(first.Alive());
        EXPECT_TRUE(second.Alive()) << "another object's end";
    }
    EXPECT_TRUE(Outlives(a, [] {}));
    EXPECT_FALSE(Outlives(a, [&] { delete a; }));
    EXPECT_FALSE(outer.Alive());
    auto* c = new TPart;
    auto late = std::make_unique<TLifeWatch>(c);
    TLifeWatch early(c);
    late.reset();  // a watch that ends before one made after it
    delete c;
    EXPECT_FALSE(early.Alive());
}

// Watches whose destructors never ran (their frames skipped by an exception
// the system swallowed in a callback), their stack used again by a later
// watch and then by anything: every object's end still finds the watches
// that live, and nothing loops or reads that stack.
TEST(LifeWatchTest, OutlastsWatchesWhoseDestructorsNeverRan)
{
    struct TPart : TObject {};
    TStepDeadline deadline("objects' ends after watches left undestroyed");
    alignas(TLifeWatch) unsigned char stack[sizeof(TLifeWatch)];
    auto* a = new TPart;
    auto* b = new TPart;
    new (stack) TLifeWatch(a);
    new (stack) TLifeWatch(b);
    {
        TLifeWatch watch(a);
        delete b;
        EXPECT_TRUE(watch.Alive());
        delete a;
        EXPECT_FALSE(watch.Alive());
    }
    std::memset(stack, 0xCC, sizeof stack);
    auto* c = new TPart;
    EXPECT_FALSE(Outlives(c, [&] { delete c; }));
    auto* d = new TPart;
    EXPECT_TRUE(Outlives(d, [] {}));
    delete d;
}

// More watches at once than the table first holds, every other object gone.
TEST(LifeWatchTest, WatchesManyObjectsAtOnce)
{
    struct TPart : TObject {};
    std::vector<TPart*> parts;
    std::vector<std::unique_ptr<TLifeWatch>> watches;
    for (int i = 0; i < 600; ++i) {
        parts.push_back(new TPart);
        watches.push_back(std::make_unique<TLifeWatch>(parts.back()));
    }
    for (std::size_t i = 0; i < parts.size(); i += 2)
        delete parts[i];
    for (std::size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(watches[i]->Alive(), i % 2 == 1) << i;
    watches.erase(watches.begin(), watches.begin() + 300);
    for (std::size_t i = 301; i < parts.size(); i += 2) {
        delete parts[i];
        EXPECT_FALSE(watches[i - 300]->Alive()) << i;
    }
    for (std::size_t i = 1; i < 300; i += 2)
        delete parts[i];
}
