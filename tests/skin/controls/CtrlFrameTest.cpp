// The control frame through the smallest windowed control built on it: the
// command table, the cache protocol (rebuilt only when out of date, or
// while partly outside its parent), mouse and fades, the disabled look,
// hints given back when the control goes, and paints during a form
// animation.
#include <gtest/gtest.h>

#include <windows.h>

#include "skin/base/sMessages.h"
#include "skin/controls/sCtrlFrame.h"
#include "skin/core/sFade.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "support/ControlsFixture.h"
#include "support/ResourceCount.h"

using namespace ctltest;

namespace {

// The smallest windowed control built on TsCtrlFrame. Its window procedure goes through the frame,
// and it counts each call of the frame's hooks so the tests can see which ones the frame made.
class TFramedBox : public TCustomControl, public TsFrameHost {
public:
    explicit TFramedBox(TComponent* AOwner) : TCustomControl(AOwner)
    {
        FCommonData = New<TsCommonData>(this, true);
    }
    ~TFramedBox() override
    {
        // The frame is dropped first, so any message arriving during teardown takes the plain
        // TCustomControl path in WndProc. FCommonData is then cleared before the delete, so
        // FrameSkinData gives null while the data is being destroyed.
        Frame.reset();
        TsCommonData* d = FCommonData;
        FCommonData = nullptr;
        delete d;
    }
    std::unique_ptr<TsCtrlFrame> Frame = std::make_unique<TsCtrlFrame>(*this);
    TsCommonData* FCommonData;
    // These count cache rebuilds and the skin-removed and skin-set hooks. The tests compare them
    // before and after paints and commands.
    int Prepared = 0, Removed = 0, SetAdapted = 0;
    // The cache is filled with this colour after the section is painted (none
    // when clNone): what the corner mending then changes shows.
    TColor Fill = clNone;

    TWinControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return FCommonData; }
    void InheritedWndProc(TMessage& Message) override { TCustomControl::WndProc(Message); }
    void SkinSetAdapt() override { ++SetAdapted; }
    void SkinRemovedAdapt() override { ++Removed; }
    // The frame calls this when it needs the cache. It paints the section between BeginCache and
    // EndCache, in state 1 while the control is active and 0 otherwise. When Fill is set, it then
    // overwrites the whole cache with that colour.
    void PrepareCache() override
    {
        ++Prepared;
        const TCacheInfo ci = Frame->BeginCache();
        PaintItem(FCommonData, ci, true, ControlIsActive(FCommonData) ? 1 : 0, TRect(0, 0, Width(), Height()),
                  TPoint(Left(), Top()), FCommonData->CacheBmp(), true);
        if (Fill != clNone)
            FillDC(FCommonData->CacheBmp()->Canvas()->Handle(), TRect(0, 0, Width(), Height()), Fill);
        Frame->EndCache();
    }
    // Messages pass through the frame while it exists. After the destructor has reset it, they get
    // the control's default handling.
    void WndProc(TMessage& Message) override
    {
        if (Frame)
            Frame->WndProc(Message);
        else
            TCustomControl::WndProc(Message);
    }
};

// This builds the reference picture. The named section is painted in State at W x H over Back,
// through a TsCommonData that belongs to no control. The result is what a control of that size in
// that state should show.
TOwned<TBitmap> SectionOver(TsSkinManager* Manager, const wchar_t* Name, int State, int W, int H, TColor Back)
{
    TOwned<TBitmap> b(New<TBitmap>(W, H, pf24bit));
    TsCommonData data(nullptr, true);
    data.SetSkinManager(Manager);
    data.SetSkinSection(Name);
    TCacheInfo ci;
    ci.FillColor = Back;
    PaintItem(&data, ci, true, State, TRect(0, 0, W, H), TPoint(0, 0), b.get(), true);
    return b;
}

// This counts the pixels in R of A that differ from Want at the same offset from Want's origin, so
// 0 means an exact match. For example, with R = (20,20,80,44), A's pixel (21,20) is compared with
// Want's pixel (1,0).
int DiffAt(TBitmap* A, const TRect& R, TBitmap* Want)
{
    int n = 0;
    for (int y = 0; y < R.Height(); ++y)
        for (int x = 0; x < R.Width(); ++x)
            n += Px(A, R.left + x, R.top + y) != Px(Want, x, y);
    return n;
}

class CtrlFrame : public ControlsTest {
protected:
    // The box is 60x24 at X,Y on the form. Its AnimatEvents are emptied so that entering and
    // leaving change the state at once, without a fade. Its handle is created so it can take
    // messages.
    TFramedBox* NewBox(int X = 20, int Y = 20, const wchar_t* Section = L"BUTTON")
    {
        auto* b = New<TFramedBox>(Form.get());
        b->FCommonData->SetSkinSection(Section);
        b->Frame->AnimatEvents = TkvAnimatEvents{};
        b->SetBounds(X, Y, 60, 24);
        b->SetParent(Form.get());
        b->HandleNeeded();
        return b;
    }
    TOwned<TBitmap> Want(int State) { return SectionOver(Manager, L"BUTTON", State, 60, 24, FormColour()); }
    // This sends skin command Sub with L as its argument through SM_KORVEXCMD. It returns the
    // control's answer.
    LRESULT Cmd(TControl* C, int Sub, LPARAM L) { return C->Perform(SM_KORVEXCMD, MakeKorvexWParam(Sub), L); }
};

TEST_F(CtrlFrame, CommandsOfOtherManagersPassAndOwnOnesAct)
{
    TFramedBox* unskinned = NewBox(20, 60, L"NOSUCHSECTION");
    EXPECT_FALSE(unskinned->FCommonData->Skinned());
    EXPECT_EQ(Cmd(unskinned, SMC_IS_SKINNED, 0), 1) << "answered unskinned too";

    TFramedBox* b = NewBox();
    int other = 0;
    // The address of a local int stands for a manager other than Manager. The frame must ignore
    // these commands and call neither hook.
    for (int sub : {SMC_SKIN_SET, SMC_SKIN_REMOVE, SMC_SKIN_REFRESH})
        Cmd(b, sub, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(b->SetAdapted + b->Removed, 0);
    EXPECT_TRUE(b->FCommonData->Skinned());
    EXPECT_EQ(Cmd(b, SMC_GET_APPLICATION, 0), reinterpret_cast<LRESULT>(Application));

    Cmd(b, SMC_SKIN_REMOVE, reinterpret_cast<LPARAM>(Manager));
    EXPECT_EQ(b->Removed, 1);
    EXPECT_FALSE(b->FCommonData->Skinned());
    Cmd(b, SMC_SKIN_SET, reinterpret_cast<LPARAM>(Manager));
    EXPECT_EQ(b->SetAdapted, 1);
    EXPECT_TRUE(b->FCommonData->Skinned());
}

TEST_F(CtrlFrame, TheCacheIsRebuiltOnlyWhenOutOfDate)
{
    TFramedBox* b = NewBox();
    EXPECT_EQ(DiffAt(Painted().get(), b->BoundsRect(), Want(0).get()), 0);
    const int first = b->Prepared;
    EXPECT_GE(first, 1);
    Painted();
    Painted();
    EXPECT_EQ(b->Prepared, first) << "a repaint copies the cache";
    b->FCommonData->Invalidate();
    Painted();
    EXPECT_EQ(b->Prepared, first + 1);

    // Partly outside the form's client area: rebuilt at every paint.
    TFramedBox* edge = NewBox(Form->ClientWidth() - 30, 20);
    Painted();
    const int n = edge->Prepared;
    Painted();
    EXPECT_EQ(edge->Prepared, n + 1);
}

TEST_F(CtrlFrame, MouseMakesItHotAndFadesStepToTheEnd)
{
    TFramedBox* b = NewBox();
    int entered = 0;
    struct TCounter {
        int* N;
        void Hit(TObject*) { ++*N; }
    } counter{&entered};
    b->OnMouseEnter = Bind(&counter, &TCounter::Hit);
    Painted();
    b->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(DiffAt(Painted().get(), b->BoundsRect(), Want(1).get()), 0);
    b->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(DiffAt(Painted().get(), b->BoundsRect(), Want(0).get()), 0);

    // Fading is switched on for the BUTTON section with four iterations. With aeMouseEnter set,
    // entering starts a FadeTimer instead of switching state at once.
    auto& g = Manager->gd[size_t(Manager->GetSkinIndex(L"BUTTON"))];
    g.FadingEnabled = true;
    g.FadingIterations = 4;
    b->Frame->AnimatEvents = TkvAnimatEvents{aeMouseEnter};
    b->Perform(CM_MOUSEENTER, 0, 0);
    ASSERT_NE(b->Frame->FadeTimer, nullptr);
    // The loop drives the timer by hand and stops once the frame has freed it. The cap of ten
    // steps keeps the loop finite.
    for (int i = 0; i < 10 && b->Frame->FadeTimer; ++i)
        b->Frame->FadeTimer->Timer();
    EXPECT_EQ(b->Frame->FadeTimer, nullptr) << "the timer's last step stops and frees it";
    EXPECT_EQ(DiffAt(Painted().get(), b->BoundsRect(), Want(1).get()), 0);

    // Freed in the middle of a fade.
    b->Perform(CM_MOUSELEAVE, 0, 0);
    b->Perform(CM_MOUSEENTER, 0, 0);
    ASSERT_NE(b->Frame->FadeTimer, nullptr);
    // The resources are counted before the box is freed with its fade under way. The count after
    // the next paint must not have grown beyond the allowance in `allowed`.
    const TResourceCount before = CountResources();
    FreeAndNil(b);
    Painted();
    TResourceCount allowed;
    EXPECT_TRUE(NoResourceGrowth(before, CountResources(), allowed));
}

TEST_F(CtrlFrame, DisabledLookAndHintsGivenBackByAFreedHolder)
{
    TFramedBox* b = NewBox();
    b->Frame->DisabledKind = TsDisabledKind{dkGrayed};
    b->SetEnabled(false);
    b->FCommonData->Invalidate();
    auto got = Painted();
    const TRect r = b->BoundsRect();
    int coloured = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const TColor c = Px(got.get(), x, y);
            // A grayed control paints every pixel with equal red, green and blue. Any pixel whose
            // channels differ is counted here.
            coloured += GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c);
        }
    EXPECT_EQ(coloured, 0);

    Application->SetShowHint(true);
    // Hold switches the application's hints off. Freeing the box must switch them back on.
    b->Frame->Hints.Hold();
    EXPECT_FALSE(Application->ShowHint());
    TsHintHold other;
    other.Hold();  // someone holds them already: nothing to give back later
    EXPECT_FALSE(other.Holding());
    FreeAndNil(b);
    EXPECT_TRUE(Application->ShowHint());
    EXPECT_FALSE(HintsHeldBack());
}

TEST_F(CtrlFrame, DuringAFormAnimationOnlyThePrintContextIsServed)
{
    TFramedBox* b = NewBox();
    Painted();
    TOwned<TBitmap> target(New<TBitmap>(60, 24, pf24bit));
    HDC dc = target->Canvas()->Handle();
    FillDC(dc, TRect(0, 0, 60, 24), clFuchsia);
    InAnimationProcess = true;
    // During a form animation, a paint into an ordinary DC leaves it untouched, so the fuchsia
    // fill survives.
    b->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    EXPECT_EQ(CountColor(target.get(), TRect(0, 0, 60, 24), ColorToRGB(clFuchsia)), 60 * 24);
    // The paint is served only when the DC is the one in kvPrintDC. Both globals are reset
    // afterwards so that later tests paint normally.
    kvPrintDC = dc;
    b->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    kvPrintDC = nullptr;
    InAnimationProcess = false;
    EXPECT_EQ(DiffAt(target.get(), TRect(0, 0, 60, 24), Want(0).get()), 0);
}

} // namespace

// The paint handler mends the border corners from the frame of the state
// the cache shows: a hot control takes its hot frame's transparent corners.
TEST_F(CtrlFrame, TheCornersAreMendedFromTheFrameOfTheStateShown)
{
    TFramedBox* b = NewBox();
    // With the cache all green, every corner pixel that the paint handler mends shows as the form
    // colour instead of green.
    b->Fill = TColor(0x00FF00);
    TsCommonData* d = b->FCommonData;
    ASSERT_TRUE(Manager->IsValidImgIndex(d->BorderIndex));
    const TsMaskData& md = Manager->ma[size_t(d->BorderIndex)];
    TBitmap* image = ImageBitmapOf(md);
    ASSERT_TRUE(image && md.ImageCount > 1 && md.WL > 0 && md.WT > 0);
    ASSERT_NE(FrameOf(md, 0), FrameOf(md, 1));
    // The normal frame's top-left corner all opaque, the hot frame's all
    // transparent (the key colour).
    for (int state : {0, 1}) {
        // This finds the left edge of a state's frame in the image strip: R.left plus the frame
        // index times the width of one frame. For example, with R 120 wide, 4 images and frame 1,
        // x0 = R.left + 30.
        const int x0 = md.R.left + FrameOf(md, state) * md.R.Width() / md.ImageCount;
        FillDC(image->Canvas()->Handle(), TRect(x0, md.R.top, x0 + md.WL, md.R.top + md.WT),
               state ? TColor(0xFF00FF) : clBlack);
    }
    Form->Show();
    const TRect corner(0, 0, md.WL, md.WT);
    for (bool hot : {false, true}) {
        SCOPED_TRACE(hot ? "hot" : "normal");
        b->Perform(hot ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
        // The cache is marked out of date so that the next paint rebuilds it in the new state.
        d->BGChanged = true;
        TOwned<TBitmap> got(New<TBitmap>(60, 24, pf24bit));
        b->Perform(WM_PAINT, reinterpret_cast<WPARAM>(got->Canvas()->Handle()), 0);
        ::GdiFlush();
        // The normal frame's black corner is opaque, so the corner keeps the cache's green. The
        // hot frame's corner is the key colour, so all WL x WT of its pixels take the form colour.
        EXPECT_EQ(CountColor(got.get(), corner, TColor(0x00FF00)), hot ? 0 : md.WL * md.WT);
        EXPECT_EQ(CountColor(got.get(), corner, FormColour()), hot ? md.WL * md.WT : 0);
    }
}
