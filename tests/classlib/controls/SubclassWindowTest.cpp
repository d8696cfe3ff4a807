// Subclassing a window by handle and owning a thread's hooks: a chain of
// subclassers on a stock button, leaving it from any place, at any time and
// in any number, the window's destruction, refusals, and exceptions at the
// boundary; several hooks of one kind on a thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/controls/Forms.h"
#include "classlib/controls/SubclassWindow.h"
#include "classlib/controls/WindowLinks.h"
#include "classlib/controls/WindowsHook.h"
#include "support/HeapWatch.h"
#include "support/OnExceptionScope.h"
#include "support/ResourceCount.h"

namespace {

// An id in the WM_APP range, which the stock button does not handle, so it passes through every
// layer and its default answer is 0.
constexpr UINT WM_PROBE = WM_APP + 11;

// One log shared by every test and every subclasser; each check clears it first.
std::vector<std::wstring>& Log()
{
    static std::vector<std::wstring> log;
    return log;
}

// A subclasser that logs what it sees and passes it on (or keeps the
// messages it is told to keep).
struct TLogger {
    std::wstring Name;
    // The message id this logger swallows instead of passing down the chain; tests set it to
    // WM_NCDESTROY to see whether lower layers still hear it.
    UINT Keep = 0;
    // Bound to this object's Proc; the object must stay at one address while subclassed, which is
    // why layers are kept in unique_ptr.
    TSubclassedWindow Sub{Bind(this, &TLogger::Proc)};
    explicit TLogger(std::wstring AName) : Name(std::move(AName)) {}

    // Only the three messages the tests look for are logged, so the button's other traffic does
    // not clutter the log.
    void Proc(TMessage& m)
    {
        if (m.Msg == WM_PROBE || m.Msg == WM_NCDESTROY || m.Msg == WM_GETTEXT)
            Log().push_back(Name + L":" + std::to_wstring(m.Msg));
        if (m.Msg == Keep)
            return;
        Sub.CallPrevious(m);
    }
};

struct TButtonWindow {
    // A stock BUTTON, so there is a procedure of the system's own at the bottom of every chain.
    HWND Wnd = ::CreateWindowExW(0, L"BUTTON", L"Press", WS_POPUP | BS_PUSHBUTTON, 0, 0, 80, 24, nullptr, nullptr,
                                 nullptr, nullptr);
    // The procedure the window had before any subclassing; tests compare against it to prove the
    // chain gave back exactly this one.
    WNDPROC Original = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(Wnd, GWLP_WNDPROC));
    ~TButtonWindow()
    {
        // Some tests destroy the window themselves, so it is destroyed only if it still exists.
        if (::IsWindow(Wnd))
            ::DestroyWindow(Wnd);
    }
    WNDPROC Proc() const { return reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(Wnd, GWLP_WNDPROC)); }
    // WM_GETTEXT goes down through every layer and is answered by the button itself, so "Press"
    // coming back proves the chain reaches the bottom.
    std::wstring Text() const
    {
        wchar_t buf[32] = {};
        ::SendMessageW(Wnd, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(buf));
        return buf;
    }
};

// The chain keeps its state in one link of the window.
bool CarriesChain(HWND Wnd) { return window_links::Get(Wnd, window_links::TLink::Chain) != nullptr; }

// The names that logged WM_PROBE, top first.
std::vector<std::wstring> ProbeLog()
{
    // Keeps only the WM_PROBE entries and strips the ":id" suffix, leaving the layer names in the
    // order they ran.
    std::vector<std::wstring> names;
    for (const std::wstring& entry : Log())
        if (entry.ends_with(L":" + std::to_wstring(WM_PROBE)))
            names.push_back(entry.substr(0, entry.find(L':')));
    return names;
}

// Clears the log, sends one probe and returns the names that saw it, top first.
std::vector<std::wstring> Probe(HWND Wnd)
{
    Log().clear();
    ::SendMessageW(Wnd, WM_PROBE, 0, 0);
    return ProbeLog();
}

// Blocks of ours alive now, the log's own let go first.
long LiveBlocks()
{
    // Assigning an empty vector frees the log's buffer, which clear() would keep, so that buffer
    // is not counted among the live blocks.
    Log() = {};
    return LiveAllocations();
}

// The decimal ids as they appear after the colon in log entries.
const std::wstring GetText = std::to_wstring(WM_GETTEXT);
const std::wstring NcDestroy = std::to_wstring(WM_NCDESTROY);

// The class a creation hook sees, or empty (an atom, or another window the
// system makes on the way, such as an input-method window).
bool CreatesAButton(int Code, LPARAM LParam)
{
    // Only window creation is of interest; the other CBT codes are passed over.
    if (Code != HCBT_CREATEWND)
        return false;
    auto* cbt = reinterpret_cast<CBT_CREATEWNDW*>(LParam);
    // The class may be given as an atom, which must not be read as a string, so it is tested with
    // IS_INTRESOURCE before the case-blind compare.
    return !IS_INTRESOURCE(cbt->lpcs->lpszClass) && ::lstrcmpiW(cbt->lpcs->lpszClass, L"BUTTON") == 0;
}

// Collects the message of each exception routed to the handler that TOnExceptionScope installs.
struct TExceptionLog {
    std::vector<UnicodeString> Messages;
    void OnException(TObject*, Exception* E) { Messages.push_back(E->Message()); }
};

} // namespace

TEST(SubclassedWindow, TwoStackedSubclassersGiveTheButtonBackInEitherOrder)
{
    // The same steps run twice, once releasing the lower subclasser first and once the upper one.
    for (bool lowerFirst : {true, false}) {
        SCOPED_TRACE(lowerFirst ? "lower released first" : "upper released first");
        TButtonWindow button;
        ASSERT_TRUE(button.Wnd);
        TLogger lower(L"lower"), upper(L"upper");
        ASSERT_TRUE(lower.Sub.Subclass(button.Wnd, L"lower"));
        ASSERT_TRUE(upper.Sub.Subclass(button.Wnd, L"upper"));
        EXPECT_EQ(TSubclassedWindow::Find(button.Wnd, L"lower"), &lower.Sub);

        Log().clear();
        EXPECT_EQ(button.Text(), L"Press") << "the button's own answer comes back through both";
        // The newest subclasser is on top, so upper sees the message before lower does.
        EXPECT_EQ(Log(), (std::vector<std::wstring>{L"upper:" + GetText, L"lower:" + GetText}));

        TLogger& first = lowerFirst ? lower : upper;
        TLogger& second = lowerFirst ? upper : lower;
        first.Sub.Release();
        EXPECT_FALSE(first.Sub.Active());
        EXPECT_EQ(TSubclassedWindow::Find(button.Wnd, first.Name), nullptr);
        Log().clear();
        EXPECT_EQ(button.Text(), L"Press");
        // Only the remaining subclasser still sees the message, whichever one left.
        EXPECT_EQ(Log(), (std::vector<std::wstring>{second.Name + L":" + GetText}));

        second.Sub.Release();
        EXPECT_EQ(button.Proc(), button.Original) << "exactly the procedure it had";
        EXPECT_FALSE(CarriesChain(button.Wnd));
        Log().clear();
        EXPECT_EQ(button.Text(), L"Press");
        EXPECT_TRUE(Log().empty());
    }
}

TEST(SubclassedWindow, UnderAForeignSubclasserItPassesOnUntilItCanLeave)
{
    TButtonWindow button;
    TLogger ours(L"ours");
    ASSERT_TRUE(ours.Sub.Subclass(button.Wnd, L"ours"));
    // Someone else's raw subclassing on top, then ours is released.
    static WNDPROC below = nullptr;
    struct Foreign {
        static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
        {
            return ::CallWindowProcW(below, w, m, wp, lp);
        }
    };
    below = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(button.Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Foreign::Proc)));
    // Ours is released while a foreign procedure sits above it, so the window's procedure cannot
    // be put back yet.
    ours.Sub.Release();
    EXPECT_EQ(button.Proc(), &Foreign::Proc) << "the foreign procedure is left alone";
    Log().clear();
    EXPECT_EQ(button.Text(), L"Press");
    // The message still passes through ours' place in the chain, but its method is not called.
    EXPECT_TRUE(Log().empty()) << "a released subclasser's method is never called again";

    // The foreign one leaves; ours goes with the next message it passes on.
    ::SetWindowLongPtrW(button.Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(below));
    // This message goes through ours' leftover place, and the test expects that place to be
    // removed as it passes, giving back the original procedure.
    EXPECT_EQ(button.Text(), L"Press");
    EXPECT_EQ(button.Proc(), button.Original);
    EXPECT_FALSE(CarriesChain(button.Wnd));
}

TEST(SubclassedWindow, DestroyingTheWindowEndsEverySubclassAndTheLowestStillSeesNcDestroy)
{
    TButtonWindow button;
    TLogger lower(L"lower"), upper(L"upper");
    // Upper swallows WM_NCDESTROY, yet lower must still hear it, so the chain delivers that
    // message to each layer itself.
    upper.Keep = WM_NCDESTROY; // does not pass it on
    ASSERT_TRUE(lower.Sub.Subclass(button.Wnd, L"lower"));
    ASSERT_TRUE(upper.Sub.Subclass(button.Wnd, L"upper"));
    Log().clear();
    ::DestroyWindow(button.Wnd);
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"upper:" + NcDestroy, L"lower:" + NcDestroy}));
    EXPECT_FALSE(lower.Sub.Active());
    EXPECT_FALSE(upper.Sub.Active());
    EXPECT_EQ(lower.Sub.Handle(), nullptr);
    // After the window is gone, CallPrevious has nowhere to go and returns 0.
    EXPECT_EQ(upper.Sub.CallPrevious(WM_PROBE, 0, 0), 0);
    // Both can take a new window.
    TButtonWindow next;
    EXPECT_TRUE(lower.Sub.Subclass(next.Wnd, L"lower"));
}

TEST(SubclassedWindow, RefusesASecondSubclassOfTheSameKindAndWhatItCannotTake)
{
    TButtonWindow button;
    TLogger a(L"a"), b(L"b");
    ASSERT_TRUE(a.Sub.Subclass(button.Wnd, L"wrapper"));
    // A second subclasser with the same name on the same window is refused.
    EXPECT_FALSE(b.Sub.Subclass(button.Wnd, L"wrapper")) << "never subclass a window twice";
    TButtonWindow other;
    EXPECT_FALSE(a.Sub.Subclass(other.Wnd, L"wrapper")) << "one window per subclasser";
    EXPECT_FALSE(b.Sub.Subclass(nullptr, L"x"));
    // Made and destroyed at once, so the handle is stale.
    HWND dead = ::CreateWindowExW(0, L"BUTTON", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ::DestroyWindow(dead);
    EXPECT_FALSE(b.Sub.Subclass(dead, L"x"));
    // The desktop window belongs to another thread, and the call is expected to fail.
    EXPECT_FALSE(b.Sub.Subclass(::GetDesktopWindow(), L"x")) << "a window of another thread";
    a.Sub.Release();
    EXPECT_TRUE(b.Sub.Subclass(button.Wnd, L"wrapper")) << "free again once released";
    b.Sub.Release();
}

// A window carries as many subclassers as come; each leaves the chain from
// wherever it stands, at once, and the last one gives the window back.
TEST(SubclassedWindow, ManyLayersLeaveFromAnyPlaceAtOnce)
{
    TButtonWindow button;
    // Counted after the button exists, so only what the layers and their chain allocate is
    // compared.
    const long before = LiveBlocks();
    {
        constexpr int kLayers = 20;
        std::vector<std::unique_ptr<TLogger>> layers;
        std::vector<std::wstring> expected; // top first
        for (int i = 0; i < kLayers; ++i) {
            layers.push_back(std::make_unique<TLogger>(L"m" + std::to_wstring(i)));
            ASSERT_TRUE(layers.back()->Sub.Subclass(button.Wnd, layers.back()->Name)) << i;
            // Each new layer goes on top, so its name goes to the front of the expected order.
            expected.insert(expected.begin(), layers.back()->Name);
        }
        EXPECT_EQ(Probe(button.Wnd), expected);
        EXPECT_EQ(button.Text(), L"Press");

        // From the middle, the top and the bottom in turn.
        for (int i : {10, 19, 0, 5, 18, 1}) {
            layers[size_t(i)]->Sub.Release();
            EXPECT_EQ(TSubclassedWindow::Find(button.Wnd, layers[size_t(i)]->Name), nullptr);
            std::erase(expected, layers[size_t(i)]->Name);
            EXPECT_EQ(Probe(button.Wnd), expected) << "after m" << i << " left";
        }
        TLogger again(L"m10");
        // The name m10 is free again at once after its release, and the new layer goes on top.
        ASSERT_TRUE(again.Sub.Subclass(button.Wnd, L"m10")) << "a place left is taken again at once";
        expected.insert(expected.begin(), L"m10");
        EXPECT_EQ(Probe(button.Wnd), expected);
        again.Sub.Release();
        for (int i : {7, 2, 16, 12, 3, 4, 17, 9, 6, 15, 11, 13, 8, 14})
            layers[size_t(i)].reset();
        EXPECT_EQ(button.Proc(), button.Original);
        EXPECT_FALSE(CarriesChain(button.Wnd));
        EXPECT_EQ(button.Text(), L"Press");
    }
    // Measured after the block, when every layer and the log buffer are gone.
    EXPECT_EQ(LiveBlocks(), before) << "every layer and the chain freed";
}

// Layers that leave while a message goes down the chain: the message still
// reaches every layer that stays below and the window's own procedure.
TEST(SubclassedWindow, LeavingWhileAMessageIsHandledKeepsTheRestOfTheChain)
{
    struct TActor {
        std::wstring Name;
        std::function<void()> Act; // once, on the next WM_GETTEXT, before passing it on
        TSubclassedWindow Sub{Bind(this, &TActor::Proc)};
        void Proc(TMessage& m)
        {
            if (m.Msg == WM_GETTEXT) {
                Log().push_back(Name);
                // std::exchange empties Act before it runs, so each action runs once and may
                // safely release layers, itself included.
                if (auto act = std::exchange(Act, nullptr))
                    act();
            }
            Sub.CallPrevious(m);
        }
    };
    using TNames = std::vector<std::wstring>;
    struct TCase {
        const char* Name;
        std::function<void(TActor& Top, TActor& Mid, TActor& Low)> MidDoes;
        TNames First, Then;
    };
    // Each case gives the names that saw the first WM_GETTEXT, during which mid acts, and then the
    // names that saw the next one; for example, when mid releases low before passing on, the first
    // message already skips low, giving top, mid.
    const TCase cases[] = {
        {"the middle leaves", [](TActor&, TActor& m, TActor&) { m.Sub.Release(); },
         {L"top", L"mid", L"low"}, {L"top", L"low"}},
        {"the middle lets the one below go", [](TActor&, TActor&, TActor& l) { l.Sub.Release(); },
         {L"top", L"mid"}, {L"top", L"mid"}},
        {"the middle lets the one above go", [](TActor& t, TActor&, TActor&) { t.Sub.Release(); },
         {L"top", L"mid", L"low"}, {L"mid", L"low"}},
        // The middle, out of the chain already, passes on past the one below.
        {"the middle leaves, then lets the one below go",
         [](TActor&, TActor& m, TActor& l) {
             m.Sub.Release();
             l.Sub.Release();
         },
         {L"top", L"mid"}, {L"top"}},
        {"all leave", [](TActor& t, TActor& m, TActor& l) { t.Sub.Release(); l.Sub.Release(); m.Sub.Release(); },
         {L"top", L"mid"}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TButtonWindow button;
        const long before = LiveBlocks();
        {
            TActor low{L"low"}, mid{L"mid"}, top{L"top"};
            ASSERT_TRUE(low.Sub.Subclass(button.Wnd, L"low"));
            ASSERT_TRUE(mid.Sub.Subclass(button.Wnd, L"mid"));
            ASSERT_TRUE(top.Sub.Subclass(button.Wnd, L"top"));
            // Captures c and the three actors by reference; they all outlive both messages sent
            // below.
            mid.Act = [&] { c.MidDoes(top, mid, low); };
            Log().clear();
            EXPECT_EQ(button.Text(), L"Press") << "the answer still comes from the button";
            EXPECT_EQ(Log(), c.First);
            Log().clear();
            EXPECT_EQ(button.Text(), L"Press");
            EXPECT_EQ(Log(), c.Then);
            // The original procedure is back exactly when no layer is left.
            EXPECT_EQ(button.Proc() == button.Original, c.Then.empty());
        }
        EXPECT_EQ(button.Proc(), button.Original);
        EXPECT_EQ(LiveBlocks(), before);
    }
}

// Destroyed under its layers (one of them let go before, or from inside a
// message going down the chain): every layer hears WM_NCDESTROY once, all
// end inactive, and nothing of the chain is left.
TEST(SubclassedWindow, AWindowDestroyedUnderItsLayersLeavesNothingBehind)
{
    { TButtonWindow warm; }
    const TResourceCount resources = CountResources();
    const long before = LiveBlocks();
    {
        TButtonWindow button;
        std::vector<std::unique_ptr<TLogger>> layers;
        for (int i = 0; i < 12; ++i) {
            layers.push_back(std::make_unique<TLogger>(L"d" + std::to_wstring(i)));
            ASSERT_TRUE(layers.back()->Sub.Subclass(button.Wnd, layers.back()->Name));
        }
        // Layer 6 has already left, so 11 of the 12 layers should hear WM_NCDESTROY.
        layers[6]->Sub.Release();
        Log().clear();
        ::DestroyWindow(button.Wnd);
        const auto heard = [](const std::wstring& e) { return e.ends_with(NcDestroy); };
        EXPECT_EQ(std::count_if(Log().begin(), Log().end(), heard), 11) << "every layer but the one let go";
        for (const auto& l : layers)
            EXPECT_FALSE(l->Sub.Active());
    }
    {
        TButtonWindow button;
        struct TDestroyer {
            HWND Wnd = nullptr;
            TSubclassedWindow Sub{Bind(this, &TDestroyer::Proc)};
            void Proc(TMessage& m)
            {
                // The window is destroyed from inside a message while the probe is still going
                // down the chain.
                if (m.Msg == WM_PROBE)
                    ::DestroyWindow(Wnd);
                Sub.CallPrevious(m);
            }
        } destroyer;
        TLogger low(L"low");
        destroyer.Wnd = button.Wnd;
        ASSERT_TRUE(low.Sub.Subclass(button.Wnd, L"low"));
        ASSERT_TRUE(destroyer.Sub.Subclass(button.Wnd, L"destroyer"));
        Log().clear();
        // The window is gone before the probe reaches the button, so the call returns 0.
        EXPECT_EQ(::SendMessageW(button.Wnd, WM_PROBE, 0, 0), 0);
        EXPECT_FALSE(::IsWindow(button.Wnd));
        // Low hears only WM_NCDESTROY; the probe is not passed on below a destroyed window.
        EXPECT_EQ(Log(), (std::vector<std::wstring>{L"low:" + NcDestroy})) << "the probe went nowhere after";
        EXPECT_FALSE(destroyer.Sub.Active());
        EXPECT_FALSE(low.Sub.Active());
    }
    EXPECT_EQ(LiveBlocks(), before);
    EXPECT_TRUE(NoResourceGrowth(resources, CountResources()));
}

TEST(SubclassedWindow, ASubclasserFreedByItsOwnMethodLeavesWhenTheMessageReturns)
{
    TButtonWindow button;
    struct TSelfFreeing {
        TSubclassedWindow* Sub = nullptr;
        int Calls = 0;
        void Proc(TMessage& m)
        {
            ++Calls;
            if (m.Msg == WM_PROBE) {
                // The subclasser is deleted inside its own method; the test expects the chain to
                // remove it once this message returns.
                delete std::exchange(Sub, nullptr);
                m.Result = 42;
                return;
            }
            Sub->CallPrevious(m);
        }
    } self;
    self.Sub = new TSubclassedWindow(Bind(&self, &TSelfFreeing::Proc));
    ASSERT_TRUE(self.Sub->Subclass(button.Wnd, L"self"));
    EXPECT_EQ(::SendMessageW(button.Wnd, WM_PROBE, 0, 0), 42);
    EXPECT_EQ(button.Proc(), button.Original);
    // From here on the method must not be called again, so the count stays put.
    int calls = self.Calls;
    EXPECT_EQ(button.Text(), L"Press");
    EXPECT_EQ(self.Calls, calls);
}

TEST(SubclassedWindow, AnExceptionInTheMethodIsHandledAndTheWindowGoesOn)
{
    TExceptionLog log;
    TOnExceptionScope errors(Bind(&log, &TExceptionLog::OnException));
    TButtonWindow button;
    struct TThrower {
        TSubclassedWindow Sub{Bind(this, &TThrower::Proc)};
        void Proc(TMessage& m)
        {
            if (m.Msg == WM_PROBE)
                throw Exception(L"boom");
            Sub.CallPrevious(m);
        }
    } thrower;
    ASSERT_TRUE(thrower.Sub.Subclass(button.Wnd, L"thrower"));
    ::SendMessageW(button.Wnd, WM_PROBE, 0, 0);
    EXPECT_EQ(log.Messages, (std::vector<UnicodeString>{L"boom"}));
    EXPECT_EQ(button.Text(), L"Press");
}

TEST(SubclassedWindow, AnObjectInstanceIsMadeBeforeItsWindowAndFreedWithIt)
{
    TButtonWindow button;
    struct THeader {
        TObjectInstance Instance = nullptr;
        int Probes = 0;
        void Proc(TMessage& m)
        {
            Probes += m.Msg == WM_PROBE;
            Instance->CallPrevious(m);
        }
    } header;
    header.Instance = MakeObjectInstance(Bind(&header, &THeader::Proc));
    // Made but not yet attached to any window, so it is not active.
    EXPECT_FALSE(header.Instance->Active());
    ASSERT_TRUE(header.Instance->Subclass(button.Wnd, L"header"));
    ::SendMessageW(button.Wnd, WM_PROBE, 0, 0);
    EXPECT_EQ(header.Probes, 1);
    EXPECT_EQ(button.Text(), L"Press");
    FreeObjectInstance(header.Instance);
    // FreeObjectInstance also sets the caller's pointer to null and gives the window its original
    // procedure back.
    EXPECT_EQ(header.Instance, nullptr);
    EXPECT_EQ(button.Proc(), button.Original);
}

// ---------------------------------------------------------------------------
// Several owners of one kind on a thread: each hears every window made, the
// newest first, and they go in any order; one system hook serves them and
// goes with the last.
TEST(WindowsHook, SeveralHooksOfOneKindHearEveryWindowAndGoInAnyOrder)
{
    { TButtonWindow warm; }
    const TResourceCount resources = CountResources();
    // All six orders in which three hooks can be removed.
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders) {
        SCOPED_TRACE(testing::Message() << "removed in the order " << order[0] << order[1] << order[2]);
        std::vector<int> heard;
        TWindowsHook hooks[3];
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(hooks[i].Install(WH_CBT, [&, i](int Code, WPARAM WParam, LPARAM LParam) {
                if (CreatesAButton(Code, LParam))
                    heard.push_back(i);
                return hooks[i].CallNext(Code, WParam, LParam);
            }));
        // Current returns the most recently installed owner of that kind.
        EXPECT_EQ(TWindowsHook::Current(WH_CBT), &hooks[2]);
        // Three owners share one system hook, so the count rises by one only.
        EXPECT_EQ(CountResources().Hooks, resources.Hooks + 1);
        // An owner that already holds a hook refuses a second, even of another kind.
        EXPECT_FALSE(hooks[0].Install(WH_GETMESSAGE, [](int, WPARAM, LPARAM) -> LRESULT { return 0; }))
            << "one hook per owner";
        std::vector<int> left = {2, 1, 0};
        // Runs order.size() + 1 times: one check before any removal and one after each, ending
        // with no owner left.
        for (size_t step = 0;; ++step) {
            heard.clear();
            { TButtonWindow button; }
            EXPECT_EQ(heard, left) << "newest first";
            if (step == order.size())
                break;
            hooks[order[step]].Remove();
            EXPECT_FALSE(hooks[order[step]].Installed());
            std::erase(left, order[step]);
        }
        EXPECT_EQ(TWindowsHook::Current(WH_CBT), nullptr);
        EXPECT_TRUE(NoResourceGrowth(resources, CountResources())) << "the system's hook went with the last";
    }
}

// Owners that go while the chain is being called are passed over; those
// that stay still hear the call, and the window is made.
TEST(WindowsHook, OwnersThatGoWhileTheChainIsCalledArePassedOver)
{
    { TButtonWindow warm; }
    const TResourceCount resources = CountResources();
    std::vector<std::wstring> heard;
    TWindowsHook low, mid, top;
    std::function<void()> midDoes;
    // Installs a WH_CBT handler that logs Name for each button created, runs *Act once if set,
    // then passes on.
    auto install = [&](TWindowsHook& Hook, const wchar_t* Name, std::function<void()>* Act) {
        return Hook.Install(WH_CBT, [&Hook, Name, Act, &heard](int Code, WPARAM WParam, LPARAM LParam) {
            if (CreatesAButton(Code, LParam)) {
                heard.push_back(Name);
                if (Act && *Act)
                    std::exchange(*Act, nullptr)();
            }
            return Hook.CallNext(Code, WParam, LParam);
        });
    };
    ASSERT_TRUE(install(low, L"low", nullptr));
    ASSERT_TRUE(install(mid, L"mid", &midDoes));
    ASSERT_TRUE(install(top, L"top", nullptr));
    auto make = [&] {
        heard.clear();
        TButtonWindow button;
        EXPECT_TRUE(button.Wnd);
        return heard;
    };
    using TNames = std::vector<std::wstring>;
    // Top is already running when mid removes it, so this creation still ends at low; from the
    // next one on top is passed over.
    midDoes = [&] { top.Remove(); };  // the one above, whose call runs
    EXPECT_EQ(make(), (TNames{L"top", L"mid", L"low"}));
    EXPECT_EQ(make(), (TNames{L"mid", L"low"}));
    // Low is removed before mid passes on, so this very creation skips it.
    midDoes = [&] { low.Remove(); };  // the one below, before passing on
    EXPECT_EQ(make(), (TNames{L"mid"}));
    EXPECT_EQ(make(), (TNames{L"mid"}));
    // Mid removes itself and then passes on; low is already gone, so nothing more hears it and the
    // next creation is heard by none.
    midDoes = [&] { mid.Remove(); };  // itself, then passing on
    EXPECT_EQ(make(), (TNames{L"mid"}));
    EXPECT_EQ(make(), TNames{});
    EXPECT_TRUE(NoResourceGrowth(resources, CountResources()));
}

TEST(WindowsHook, AHandlerThatThrowsOrRemovesItsHookLetsTheWindowBeMade)
{
    TExceptionLog log;
    TOnExceptionScope errors(Bind(&log, &TExceptionLog::OnException));
    TWindowsHook hook;
    int calls = 0;
    ASSERT_TRUE(hook.Install(WH_CBT, [&](int Code, WPARAM WParam, LPARAM LParam) -> LRESULT {
        if (!CreatesAButton(Code, LParam))
            return hook.CallNext(Code, WParam, LParam);
        // The first button's call throws; the test expects the exception to reach the scope's
        // handler and the window still to be made.
        if (++calls == 1)
            throw Exception(L"hook failed");
        hook.Remove(); // the running handler stays alive until it returns
        return hook.CallNext(Code, WParam, LParam);
    }));
    {
        TButtonWindow first;
        EXPECT_TRUE(first.Wnd);
    }
    {
        TButtonWindow second;
        EXPECT_TRUE(second.Wnd);
    }
    { TButtonWindow third; }
    // The third button is made after the hook removed itself, so the handler ran only twice.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(hook.Installed());
    EXPECT_EQ(log.Messages, (std::vector<UnicodeString>{L"hook failed"}));
}
