// Wrappers that live while their skin goes and comes back: each edit-like
// kind takes the skin's values again every time a skin is set and gives the
// control exactly its own back at every removal; the owner control's
// opaqueness is the wrapper's only while it holds the control.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <vector>

#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/StdCtrls.h"
#include "skin/base/kvntUtils.h"
#include "skin/core/sSkinManager.h"
#include "skin/wrappers/kvSBUtils_Buttons.h"
#include "skin/wrappers/kvSBUtils_Edits.h"
#include "skin/wrappers/kvSBUtils_ListView.h"
#include "skin/wrappers/kvSBUtils_Panels.h"
#include "skin/wrappers/kvSBUtils_VirtualTree.h"
#include "support/ResourceCount.h"
#include "support/StdWrapFixture.h"

using namespace stdwraptest;

namespace {

// A grid of another component family, as far as the grid wrapper sees it.
class TCycleGrid : public TCustomControl {
    // The grid's whole published face is the class's own members plus the FixedColor entry
    // registered below the namespace.
    KV_CLASS(TCycleGrid)
    KV_PUBLISHED
public:
    explicit TCycleGrid(TComponent* AOwner) : TCustomControl(AOwner) {}
    // Part of the grid kind's values: it starts at this value, which the test records as the
    // control's own, and the skin must set it to something else.
    int FixedColor = 0x123456;
};

// Published in this order as hoOwnerDraw and hoVisible.
enum TCycleHeaderOption { choOwnerDraw, choVisible };

class TCycleHeader : public TPersistent {
    KV_CLASS(TCycleHeader)
    KV_PUBLISHED
public:
    // Starts without choOwnerDraw, so the virtual tree's own values show it off and the skinned
    // values must show it on.
    TSet<TCycleHeaderOption> Options{choVisible};
};

// A virtual tree: the header the wrapper draws through the control's events.
class TCycleTree : public TCustomControl {
    KV_CLASS(TCycleTree)
    KV_PUBLISHED
public:
    explicit TCycleTree(TComponent* AOwner) : TCustomControl(AOwner) {}
    // Hands out the member header through a const getter, so the published Header property reaches
    // the same object for the tree's whole life.
    TCycleHeader* Header() const { return const_cast<TCycleHeader*>(&FHeader); }
    // Unassigned in the control's own state; the virtual tree's values read whether each is
    // assigned as 0 or 1, so skinning must assign both and removal must clear both.
    TAdvancedHeaderPaintEvent OnAdvancedHeaderDraw;
    THeaderPaintQueryElementsEvent OnHeaderDrawQueryElements;

private:
    TCycleHeader FHeader;
};

} // namespace

// Publishes FixedColor under that name, read and written through the same field.
KV_BEGIN_PUBLISHED(TCycleGrid, TCustomControl)
    B.Int(L"FixedColor", &C::FixedColor, &C::FixedColor, 0, L"TColor");
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TCycleHeader, TPersistent)
    B.Set(L"Options", &C::Options, &C::Options, 0, {L"hoOwnerDraw", L"hoVisible"});
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TCycleTree, TCustomControl)
    B.Object(L"Header", &C::Header);
    // Both header events are published so that they are reachable as properties as well as
    // members.
    B.Event(L"OnAdvancedHeaderDraw", &C::OnAdvancedHeaderDraw);
    B.Event(L"OnHeaderDrawQueryElements", &C::OnHeaderDrawQueryElements);
KV_END_PUBLISHED

namespace {

using TValues = std::vector<long long>;

// One kind of edit-like wrapper: its control, and the values the skin
// changes in it.
struct TEditKind {
    const char* Name;
    // Builds the control owned by the given component; the test parents it itself.
    std::function<TWinControl*(TComponent* Owner)> Make;
    // The wrapper class attached to the control; the list box shares the edit's class.
    TkvWndClass Class;
    // Reads, in a fixed order, every value the skin changes, so the vectors compare index by
    // index.
    std::function<TValues(TWinControl*)> Values;
};

TValues ColoursOf(TWinControl* C)
{
    return {C->Color(), C->Font()->Color()};
}

// Appends More after V; for example, With({1, 2}, {3}) gives {1, 2, 3}.
TValues With(TValues V, std::initializer_list<long long> More)
{
    V.insert(V.end(), More);
    return V;
}

// Asks the control's window with both parameters zero; the answer, such as the list view's
// colours, is widened to long long so it fits in TValues.
long long Send(TWinControl* C, UINT Msg)
{
    return ::SendMessageW(C->Handle(), Msg, 0, 0);
}

// Each kind's own values and skinned values must differ at every index, which the first test
// checks.
const TEditKind EditKinds[] = {
    {"edit", [](TComponent* O) -> TWinControl* { return New<TEdit>(O); }, TkvWndClass::Of<TkvEditWnd>(), ColoursOf},
    {"list box", [](TComponent* O) -> TWinControl* { return New<TListBox>(O); }, TkvWndClass::Of<TkvEditWnd>(),
     ColoursOf},
    {"list view",
     [](TComponent* O) -> TWinControl* {
         auto* l = New<TListView>(O);
         // Report style is set before the handle is made in Place.
         l->SetViewStyle(vsReport);
         return l;
     },
     TkvWndClass::Of<TkvListViewWnd>(),
     [](TWinControl* C) {
         // Adds the colours the list view common control itself reports, so the test covers the
         // window as well as the Delphi-style properties.
         return With(ColoursOf(C), {Send(C, LVM_GETBKCOLOR), Send(C, LVM_GETTEXTBKCOLOR), Send(C, LVM_GETTEXTCOLOR)});
     }},
    {"tree view", [](TComponent* O) -> TWinControl* { return New<TTreeView>(O); }, TkvWndClass::Of<TkvTreeViewWnd>(),
     [](TWinControl* C) { return TValues{C->Font()->Color(), Send(C, TVM_GETBKCOLOR)}; }},
    {"grid", [](TComponent* O) -> TWinControl* { return New<TCycleGrid>(O); }, TkvWndClass::Of<TkvGridWnd>(),
     [](TWinControl* C) { return With(ColoursOf(C), {static_cast<TCycleGrid*>(C)->FixedColor}); }},
    {"virtual tree", [](TComponent* O) -> TWinControl* { return New<TCycleTree>(O); },
     TkvWndClass::Of<TkvVirtualTreeViewWnd>(),
     [](TWinControl* C) {
         // Make for this kind always builds a TCycleTree, so the cast holds.
         auto* t = static_cast<TCycleTree*>(C);
         // The three flags enter the vector as 0 or 1.
         return With(ColoursOf(C), {t->OnAdvancedHeaderDraw.Assigned(), t->OnHeaderDrawQueryElements.Assigned(),
                                    t->Header()->Options.Contains(choOwnerDraw)});
     }},
};

// Gives each control the same parent, bounds and colours, so its own values are known before any
// wrapper exists.
TWinControl* Place(TWinControl* C, TWinControl* Parent)
{
    C->SetParent(Parent);
    C->SetBounds(10, 10, 160, 80);
    C->SetColor(0x0A0B0C);
    C->Font()->SetColor(0x0C0B0A);
    // Makes the window now, since a wrapper is created on the control's handle.
    C->HandleNeeded();
    return C;
}

bool Opaque(TControl* C)
{
    return C->ControlStyle().Contains(csOpaque);
}

// The manager's removal as the window hears it: the command, then the skin
// cleared (the window's section no longer found until a skin is set).
void RemoveSkin(HWND Wnd, TsCommonData& Data, TsSkinManager* Manager)
{
    // The command goes first, while the skin index still names the skin; only then is the index
    // cleared.
    Command(Wnd, SMC_SKIN_REMOVE, LPARAM(Manager));
    Data.SkinIndex = -1;
}

} // namespace

TEST_F(WrapperTest, EditLikeWrappersTakeTheSkinAgainAfterEachRemoval)
{
    for (const TEditKind& k : EditKinds) {
        SCOPED_TRACE(k.Name);
        // Controls are owned by the form, yet each is deleted at the end of its pass so the next
        // kind starts alone.
        TWinControl* c = Place(k.Make(Form.get()), Form.get());
        const HWND h = c->Handle();
        TsCommonData data(c, true);
        // Read before the wrapper is created, so these are the control's own values.
        const TValues own = k.Values(c);
        // Every edit-like kind is attached with the COMBOBOX section.
        TkvMainWnd* w = k.Class.Create(h, &data, Manager, L"COMBOBOX", false);
        Printed(h); // the first paint gives the skin's values
        const TValues skin = k.Values(c);
        // Each value must be changed by the skin, or the comparisons after removal would prove
        // nothing.
        for (size_t i = 0; i < own.size(); ++i)
            EXPECT_NE(skin[i], own[i]) << "value " << i << " not skinned";
        // A second round checks that a removal after a re-set still restores exactly the control's
        // own values.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            RemoveSkin(h, data, Manager);
            Printed(h);
            EXPECT_EQ(k.Values(c), own);
            Command(h, SMC_SKIN_SET, LPARAM(Manager));
            Printed(h);
            EXPECT_EQ(k.Values(c), skin);
        }
        // A new skin's refresh, then the wrapper let go of: its own values again.
        Command(h, SMC_SKIN_REFRESH, LPARAM(Manager));
        EXPECT_EQ(k.Values(c), skin);
        // Letting the wrapper go must restore the own values even while a skin is set.
        UninitializeKVWnd(h, true, false, w);
        EXPECT_EQ(k.Values(c), own);
        delete c;
    }
}

TEST_F(WrapperTest, SkinGoingAndComingBackLeaksNothing)
{
    std::vector<TWinControl*> controls;
    std::vector<TOwned<TsCommonData>> data;
    // Wrappers are kept so each can be let go with its own handle at the end.
    std::vector<TkvMainWnd*> wrappers;
    for (const TEditKind& k : EditKinds) {
        controls.push_back(Place(k.Make(Form.get()), Form.get()));
        data.emplace_back(new TsCommonData(controls.back(), true));
        wrappers.push_back(k.Class.Create(controls.back()->Handle(), data.back().get(), Manager, L"COMBOBOX", false));
    }
    // Each pass paints, removes, paints unskinned, then sets the skin again without painting.
    auto cycle = [&] {
        for (size_t i = 0; i < controls.size(); ++i) {
            const HWND c = controls[i]->Handle();
            Printed(c);
            RemoveSkin(c, *data[i], Manager);
            Printed(c);
            Command(c, SMC_SKIN_SET, LPARAM(Manager));
        }
    };
    cycle(); // warm-up: the skin's caches made once
    // The count is taken only after the warm-up, so caches made once are not seen as growth.
    const TResourceCount before = CountResources();
    for (int n = 0; n < 20; ++n)
        cycle();
    // Paints once more so the last set of each control is drawn before counting.
    for (size_t i = 0; i < controls.size(); ++i)
        Printed(controls[i]->Handle());
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
    for (size_t i = 0; i < controls.size(); ++i)
        UninitializeKVWnd(controls[i]->Handle(), true, false, wrappers[i]);
}

// Each case attaches a wrapper, then checks csOpaque while wrapped, after removal, after a re-set
// and after letting go.
TEST_F(WrapperTest, OwnerKeepsItsOwnOpaquenessOnceLetGo)
{
    const struct {
        const char* Name;
        std::function<TWinControl*(TComponent* Owner)> Make;
        TkvWndClass Class;
        const wchar_t* Section;
    } cases[] = {
        {"edit (not opaque)", [](TComponent* O) -> TWinControl* { return New<TEdit>(O); },
         TkvWndClass::Of<TkvEditWnd>(), L"COMBOBOX"},
        {"list box (opaque)", [](TComponent* O) -> TWinControl* { return New<TListBox>(O); },
         TkvWndClass::Of<TkvEditWnd>(), L"COMBOBOX"},
        {"list view (left alone)", [](TComponent* O) -> TWinControl* { return New<TListView>(O); },
         TkvWndClass::Of<TkvListViewWnd>(), L"COMBOBOX"},
        {"button (not opaque)", [](TComponent* O) -> TWinControl* { return New<TButton>(O); },
         TkvWndClass::Of<TkvBtnWnd>(), L""},
        {"group box (not opaque)", [](TComponent* O) -> TWinControl* { return New<TGroupBox>(O); },
         TkvWndClass::Of<TkvGroupBoxWnd>(), L"BUTTON"},
        {"panel (opaque)", [](TComponent* O) -> TWinControl* { return New<TPanel>(O); },
         TkvWndClass::Of<TkvPanelWnd>(), L""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        TWinControl* c = Place(k.Make(Form.get()), Form.get());
        // Read before the wrapper exists: the control's own opaqueness.
        const bool own = Opaque(c);
        TsCommonData data(c, true);
        TkvMainWnd* w = k.Class.Create(c->Handle(), &data, Manager, k.Section, false);
        const bool listView = dynamic_cast<TCustomListView*>(c) != nullptr;
        // While wrapped every control is opaque except the list view, which keeps its own bit.
        EXPECT_EQ(Opaque(c), own || !listView);
        Printed(c->Handle());
        // A removal may give the bit back early, never the control's own;
        // a skin set again takes it again.
        RemoveSkin(c->Handle(), data, Manager);
        // A control that was not opaque may or may not still have the bit here, so only the opaque
        // case is checked.
        if (own) {
            EXPECT_TRUE(Opaque(c));
        }
        Command(c->Handle(), SMC_SKIN_SET, LPARAM(Manager));
        EXPECT_EQ(Opaque(c), own || !listView);
        UninitializeKVWnd(c->Handle(), true, false, w);
        // After letting go, the bit is exactly the control's own again, in both directions.
        EXPECT_EQ(Opaque(c), own);
        delete c;
    }
}
