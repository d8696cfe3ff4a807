/*
 * Tests of component ownership, free notifications, naming, the default Assign, collections and
 * the class registry. TWatcher records every notification it gets and, when destroyed, appends "~"
 * and its name to gLog, adding whether the owner it was made with was then being destroyed.
 * Components are made with New<T>, freed by delete or FreeAndNil, and the tests compare the
 * notifications, counts and gLog entries that result.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestComponents.h"

namespace {

// Records the notifications it receives.
class TWatcher : public TComponent {
    KV_CLASS(TWatcher)
public:
    // The first owner is kept because Owner() no longer names it once the owner frees this
    // component.
    explicit TWatcher(TComponent* AOwner) : TComponent(AOwner), FirstOwner(AOwner) {}
    TComponent* FirstOwner;
    std::vector<std::pair<TComponent*, TOperation>> Seen;
    bool OwnerDestroying = false;
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        Seen.push_back({AComponent, Operation});
    }
    ~TWatcher() override
    {
        if (FirstOwner && !Owner()) // freed by its owner
            OwnerDestroying = FirstOwner->IsDestroying();
        // A component without a name logs just "~".
        gLog.push_back(L"~" + Name() + (OwnerDestroying ? L" owner destroying" : L""));
    }
};

} // namespace

TEST(Component, OwnerFreesOwnedAndFreedComponentLeavesItsOwner)
{
    gLog.clear();
    auto* owner = New<TComponent>(nullptr);
    auto* a = New<TWatcher>(owner);
    a->SetName(L"A");
    auto* b = New<TWatcher>(owner);
    b->SetName(L"B");
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(b->ComponentIndex(), 1);
    // FindComponent ignores case: "b" finds B.
    EXPECT_EQ(owner->FindComponent(L"b"), b);

    // A sibling joining is announced to the owned components.
    auto* c = New<TWatcher>(owner);
    // Creating c tells a, already owned by the same owner, with opInsert.
    EXPECT_EQ(a->Seen.back(), (std::pair<TComponent*, TOperation>{c, opInsert}));

    TObject* obj = c;
    // FreeAndNil frees c and sets obj to null; c leaves its owner, so the count drops back to 2.
    FreeAndNil(obj);
    EXPECT_EQ(owner->ComponentCount(), 2);

    delete owner;
    // The unnamed c is already gone when it logs "~"; the owner then frees B before A, last owned
    // first, and each sees its owner being destroyed.
    EXPECT_EQ(gLog, (std::vector<std::wstring>{L"~", L"~B owner destroying", L"~A owner destroying"}));
}

TEST(Component, FreeNotificationReachesEveryClient)
{
    auto* formA = New<TComponent>(nullptr);
    auto* formB = New<TComponent>(nullptr);
    auto* target = New<TComponent>(formA);
    auto* stranger = New<TWatcher>(formB); // other owner: needs the list
    auto* sibling = New<TWatcher>(formA);  // same owner: hears the owner's broadcast
    auto* orphan = New<TWatcher>(nullptr);
    target->FreeNotification(stranger);
    target->FreeNotification(sibling);
    target->FreeNotification(orphan);
    delete target;
    // Each client, whatever its owner, must have seen target with opRemove.
    for (TWatcher* w : {stranger, sibling, orphan})
        EXPECT_NE(std::find(w->Seen.begin(), w->Seen.end(), std::make_pair(target, opRemove)), w->Seen.end());

    // Removed notifications are not delivered; the client's own end unlinks.
    auto* t2 = New<TComponent>(nullptr);
    t2->FreeNotification(orphan);
    // Removed again before target is freed, so orphan must hear nothing.
    t2->RemoveFreeNotification(orphan);
    orphan->Seen.clear();
    delete t2;
    EXPECT_TRUE(orphan->Seen.empty());
    auto* t3 = New<TComponent>(nullptr);
    t3->FreeNotification(orphan);
    delete orphan; // t3 must not call it later
    delete t3;
    delete formA;
    delete formB;
}

namespace {
// Tells what IsDestroying answered when its destructor ran.
class TStateProbe : public TComponent {
public:
    // FSaw refers to the caller's flag, which the destructor sets.
    TStateProbe(TComponent* AOwner, bool& Saw) : TComponent(AOwner), FSaw(Saw) {}
    ~TStateProbe() override { FSaw = IsDestroying(); }

private:
    bool& FSaw;
};
} // namespace

TEST(Component, IsDestroyingFromTheStartOfFreeingAlsoForWhatItOwns)
{
    bool aloneSaw = false, ownedSaw = false;
    auto* owner = New<TComponent>(nullptr);
    auto* owned = New<TStateProbe>(owner, ownedSaw);
    TObject* alone = New<TStateProbe>(nullptr, aloneSaw);
    EXPECT_FALSE(owner->IsDestroying());
    EXPECT_FALSE(owned->IsDestroying());
    // Freed the class library's way, the state is set before any destructor.
    FreeAndNil(alone);
    EXPECT_TRUE(aloneSaw);
    // A plain delete of the owner: what it owns is told before it goes.
    delete owner;
    EXPECT_TRUE(ownedSaw);
}

TEST(Component, Names)
{
    std::unique_ptr<TComponent> owner(New<TComponent>(nullptr));
    auto* a = New<TComponent>(owner.get());
    auto* b = New<TComponent>(owner.get());
    a->SetName(L"Button1");
    // Refused: a leading digit, a space, a dot and a non-ASCII letter.
    for (const wchar_t* bad : {L"1abc", L"a b", L"a.b", L"\uD55C"})
        EXPECT_THROW(b->SetName(bad), EComponentError) << bad;
    // Differs from a's name only in case, so it counts as taken.
    EXPECT_THROW(b->SetName(L"BUTTON1"), EComponentError);
    a->SetName(L"button1"); // own name in another case
    b->SetName(L"_x9");
    // An empty name is allowed, and FindComponent(L"") then finds no component.
    b->SetName(L"");
    EXPECT_EQ(a->Name(), L"button1");
    EXPECT_EQ(owner->FindComponent(L""), nullptr);
    try {
        b->SetName(L"Button1");
        FAIL();
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), L"A component named Button1 already exists");
    }
}

TEST(Persistent, AssignDefaultsToAnError)
{
    TTestSub a, b;
    try {
        a.Assign(&b);
        FAIL();
    } catch (const EConvertError& e) {
        // The message names the class of both the source and the target.
        EXPECT_EQ(e.Message(), L"Cannot assign a TTestSub to a TTestSub");
    }
    try {
        a.Assign(nullptr);
        FAIL();
    } catch (const EConvertError& e) {
        // A null source is named "nil" in the message.
        EXPECT_EQ(e.Message(), L"Cannot assign a nil to a TTestSub");
    }
}

namespace {
class TCountingCollection : public TCollection {
public:
    using TCollection::TCollection;
    std::vector<TCollectionItem*> Updates;
    // Records each item passed; a null entry means the whole collection.
    void Update(TCollectionItem* Item) override { Updates.push_back(Item); }
};
} // namespace

TEST(Collection, ItemsIndexesAndUpdates)
{
    TCountingCollection coll(TCollectionItemClass::Of<TTestItem>());
    auto* a = coll.Add();
    auto* b = coll.Add();
    // Insert(0) puts c first and moves a to index 1.
    auto* c = coll.Insert(0);
    EXPECT_NE(dynamic_cast<TTestItem*>(a), nullptr);
    EXPECT_EQ(coll.Count(), 3);
    EXPECT_EQ(c->Index(), 0);
    EXPECT_EQ(a->Index(), 1);
    EXPECT_EQ(coll.FindItemID(b->ID()), b);
    EXPECT_EQ(a->GetOwner(), &coll);

    coll.Updates.clear();
    // Inside the update bracket nothing is reported; EndUpdate then reports once with null, for
    // the Delete and the freed item together.
    coll.BeginUpdate();
    coll.Delete(0);
    delete a; // an item freed elsewhere leaves its collection
    coll.EndUpdate();
    EXPECT_EQ(coll.Updates, (std::vector<TCollectionItem*>{nullptr}));
    EXPECT_EQ(coll.Count(), 1);
    EXPECT_EQ(coll.Items(0), b);
    EXPECT_THROW(coll.Items(1), EListError);

    // Items that cannot copy themselves make Assign fail like the library's.
    TCollection other(TCollectionItemClass::Of<TTestItem>());
    other.Add();
    // The test items cannot copy themselves, so Assign raises EConvertError.
    EXPECT_THROW(coll.Assign(&other), EConvertError);
    TCollection empty(TCollectionItemClass::Of<TTestItem>());
    // Assigning an empty collection needs no item copy and leaves none.
    coll.Assign(&empty);
    EXPECT_EQ(coll.Count(), 0);
}

TEST(ClassRegistry, FindsByNameAndCreatesWithOwner)
{
    RegisterTestClasses();
    EXPECT_FALSE(GetClass(L"TNothing").Assigned());
    EXPECT_THROW(FindClass(L"TNothing"), EClassNotFound);
    std::unique_ptr<TComponent> owner(New<TComponent>(nullptr));
    gLog.clear();
    // Lookup ignores case; Create passes the owner, and AfterConstruction runs once.
    TComponent* c = FindClass(L"ttestcomp").Create(owner.get());
    EXPECT_EQ(c->ClassName(), L"TTestComp");
    EXPECT_EQ(c->Owner(), owner.get());
    EXPECT_EQ(gLog, (std::vector<std::wstring>{L"TTestComp.AfterConstruction"}));
}
