// Activation of a skinned form with desktop composition on: the system's
// default handling must draw no caption of its own, so the form is hidden
// from it (WS_VISIBLE off) for that time instead of covered by the caption
// cover; without composition the cover stays.  Observed below the provider,
// in the form's own procedure, while the system activates and deactivates
// the form.
#include <vector>

#include "support/FrameFixture.h"

using namespace frametest;

namespace {

// A form that notes what its own procedure sees of activation: the style,
// whether a caption cover is up, and the drawing switches around it.
class TSpyForm : public TForm {
public:
    using TForm::TForm;
    struct TSeen {
        UINT Msg;
        WPARAM WParam;
        bool Visible;  // WS_VISIBLE in the style then
        bool Covered;  // the provider's caption cover was up
    };
    std::vector<TSeen> Seen;

    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == WM_NCACTIVATE || Message.Msg == WM_SETREDRAW) {
            TsSkinProvider* sp = GetSkinProvider(this);
            Seen.push_back({Message.Msg, Message.WParam, (::GetWindowLongW(Handle(), GWL_STYLE) & WS_VISIBLE) != 0,
                            sp && sp->CaptForm});
        }
        TForm::WndProc(Message);
    }
};

TSpyForm* NewSpyForm()
{
    auto* f = TForm::CreateNew<TSpyForm>(Application);
    f->SetCaption(L"Spy");
    f->SetBounds(60, 60, 320, 200);
    return f;
}

bool HasVisibleStyle(HWND Wnd)
{
    return (::GetWindowLongW(Wnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

class Composition : public FrameTest {};

} // namespace

// Deactivated and activated again by the system: with composition on, the
// form's own handling sees it hidden, no cover is made and its drawing is
// not switched off (it is not being shown animated); with composition off
// the cover lies over the caption while the form stays visible.  Either way
// the form is visible again afterwards and knows whether it is active.
TEST_F(Composition, ActivationHidesTheFormFromTheSystemsCaption)
{
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "composition on" : "composition off");
        TsCompositionScope composition(on);
        TOwned<TSpyForm> spy(NewSpyForm());
        spy->Show();
        TOwned<TForm> other(NewForm(bsSizeable, L"Other"));
        ::SetActiveWindow(spy->Handle());
        Application->ProcessMessages();
        TsSkinProvider* sp = ProviderOf(spy.get());
        ASSERT_NE(sp, nullptr);
        const HWND wnd = spy->Handle();
        for (const bool active : {false, true}) {
            SCOPED_TRACE(active ? "activated" : "deactivated");
            spy->Seen.clear();
            ::SetActiveWindow(active ? wnd : other->Handle());
            ASSERT_EQ(spy->Seen.size(), 1u) << "one activation message and no drawing switch";
            const TSpyForm::TSeen& s = spy->Seen[0];
            EXPECT_EQ(s.Msg, UINT(WM_NCACTIVATE));
            EXPECT_EQ(s.WParam != 0, active);
            EXPECT_EQ(s.Visible, !on);
            EXPECT_EQ(s.Covered, !on);
            EXPECT_TRUE(HasVisibleStyle(wnd));
            EXPECT_TRUE(::IsWindowVisible(wnd));
            EXPECT_EQ(sp->CaptForm, nullptr);
            EXPECT_EQ(sp->FormActive, active);
        }
    }
}

// Shown with the show animation, the form is activated while the animation
// holds it: with composition on its drawing is switched off before the
// default handling and on after it, and the handling sees it hidden,
// uncovered.
TEST_F(Composition, AnimatedShowHoldsDrawingAroundActivation)
{
    ASSERT_TRUE(Manager->AnimEffects()->FormShow()->Active());
    TsCompositionScope composition(true);
    TOwned<TSpyForm> spy(NewSpyForm());
    // The provider started before the show, as for a form shown again.
    spy->HandleNeeded();
    spy->Perform(WM_NCHITTEST, 0, 0);
    TsSkinProvider* sp = ProviderOf(spy.get());
    ASSERT_NE(sp, nullptr);
    ASSERT_FALSE(sp->RTInit);
    spy->Show();
    Application->ProcessMessages();
    const std::vector<TSpyForm::TSeen>& seen = spy->Seen;
    std::size_t at = 0;
    while (at < seen.size() && !(seen[at].Msg == WM_NCACTIVATE && seen[at].WParam))
        ++at;
    ASSERT_LT(at, seen.size()) << "activated as it showed";
    ASSERT_GT(at, 0u);
    ASSERT_LT(at + 1, seen.size());
    EXPECT_EQ(seen[at - 1].Msg, UINT(WM_SETREDRAW));
    EXPECT_EQ(seen[at - 1].WParam, 0u);
    EXPECT_FALSE(seen[at].Visible);
    EXPECT_FALSE(seen[at].Covered);
    EXPECT_EQ(seen[at + 1].Msg, UINT(WM_SETREDRAW));
    EXPECT_EQ(seen[at + 1].WParam, 1u);
    EXPECT_TRUE(HasVisibleStyle(spy->Handle()));
    EXPECT_TRUE(sp->FormActive);
    EXPECT_EQ(sp->LockCount, 0);
}
