// Animated change of a control's look: steps and cross-fade weights, the
// frames drawn into an off-screen target, and a control animation that
// leaves no flag, device context, bitmap or window behind, also when the
// control's painting fails.
#include <gtest/gtest.h>

#include <vector>

#include "classlib/controls/Forms.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sMessages.h"
#include "skin/core/sFormsSeam.h"
#include "skin/core/sVclUtils.h"
#include "skin/core/sVclUtils_Anim.h"
#include "skin/paint/sGraphUtils.h"
#include "tests/skin/effects/EffectsTestUtil.h"

using namespace fxtest;

namespace {

// Counts the calls of the pause hook during one test. The AnimFixture constructor zeroes it, and
// the tests compare it with the step count, e.g. 12 for a 100 ms animation.
int gPauses = 0;
// Installed as kvAnimPause so that each pause between frames is counted. The duration it is handed
// is ignored.
void CountPause(DWORD)
{
    ++gPauses;
}

// Paints green; records what the animation machinery says while it paints.
class TAnimControl : public TCustomControl {
    KV_CLASS(TAnimControl)
public:
    using TCustomControl::TCustomControl;
    // When set, Paint throws, but only after recording the flags below. A failing paint therefore
    // still shows whether it ran inside the animation.
    bool Fail = false;
    bool SawAnimation = false;
    bool SawPrintDC = false;

protected:
    void Paint() override
    {
        // Both flags are ORed, so a later paint outside the animation cannot clear a state seen
        // once during it.
        SawAnimation = SawAnimation || InAnimationProcess;
        SawPrintDC = SawPrintDC || kvPrintDC != nullptr;
        if (Fail)
            throw Exception(L"paint failed");
        Canvas()->Brush()->SetColor(clGreen);
        Canvas()->FillRect(ClientRect());
    }
};

// Each test runs with CountPause as the global pause hook and a zeroed counter. The destructor
// puts the previous hook back, so no test leaves its hook to the next.
struct AnimFixture : ::testing::Test {
    // As a member initializer this runs before the constructor body, so it captures the hook
    // before CountPause replaces it.
    void (*oldPause)(DWORD) = kvAnimPause;
    AnimFixture()
    {
        kvAnimPause = CountPause;
        gPauses = 0;
    }
    // Restores the saved hook even where a test installed its own, such as LookAtCover or
    // LookAtZOrder.
    ~AnimFixture() override { kvAnimPause = oldPause; }

    // A shown 200 x 150 form and a control on it at (10, 10, 40 x 30).
    TOwned<TForm> form{TForm::CreateNew(nullptr)};
    // Only places the control; it does not show the form, so it can also add a control to a form
    // that is already shown.
    TAnimControl* AddControl()
    {
        auto* ctrl = New<TAnimControl>(form.get());
        ctrl->SetParent(form.get());
        ctrl->SetBounds(10, 10, 40, 30);
        return ctrl;
    }
    TAnimControl* ShowFormWithControl()
    {
        form->SetBounds(0, 0, 200, 150);
        TAnimControl* ctrl = AddControl();
        form->Show();
        return ctrl;
    }
};

} // namespace

// These expectations are the only definition of the curve seen here. AnimSteps gives 0 steps for 0
// and 7 and 12 steps for 100. CrossFadeWeight runs from 255 at step 0 through 234 at step 1 down
// to 3 at step 12, not 0.
TEST(AnimSteps, StepsAndWeights)
{
    EXPECT_EQ(AnimSteps(0), 0);
    EXPECT_EQ(AnimSteps(7), 0);
    EXPECT_EQ(AnimSteps(100), 12);
    std::vector<int> w;
    for (int i = 0; i <= 12; ++i)
        w.push_back(CrossFadeWeight(i, 12));
    EXPECT_EQ(w.front(), 255);
    EXPECT_EQ(w[1], 234);
    EXPECT_EQ(w.back(), 3);
}

// The callback runs after each drawn frame and records the red byte the target then shows.
TEST_F(AnimFixture, CrossFadeDrawsEveryFrameThenTheNewImage)
{
    auto src = loadtest::Solid(4, 4, Rgb(255, 0, 0));
    auto dst = loadtest::Solid(4, 4, Rgb(0, 0, 255));
    auto target = loadtest::Solid(4, 4, Rgb(0, 0, 0));
    std::vector<int> reds;
    CrossFade(src.get(), dst.get(), 12, target->Canvas()->Handle(),
              [&] { reds.push_back(PixelOf(target.get(), 1, 1).R); });
    ASSERT_EQ(reds.size(), 14u) << "13 mixed frames and the new image";
    // Red old image at weight 255 gives (255 * 255) >> 8 = 254. The blue new image adds no red, so
    // the reds must not rise, and the last is 0.
    EXPECT_EQ(reds.front(), (255 * 255) >> 8) << "the old image at weight 255";
    EXPECT_TRUE(std::is_sorted(reds.rbegin(), reds.rend()));
    EXPECT_EQ(reds.back(), 0);
    EXPECT_EQ(gPauses, 12);

    reds.clear();
    gPauses = 0;
    // With zero steps only the new image is drawn, once, and no pause is taken.
    CrossFade(src.get(), dst.get(), 0, target->Canvas()->Handle(), [&] { reds.push_back(PixelOf(target.get(), 1, 1).R); });
    EXPECT_EQ(reds, std::vector<int>{0}) << "no steps: the new image at once";
    EXPECT_EQ(gPauses, 0);
}

TEST_F(AnimFixture, ControlAnimationCleansUpAfterItselfAlsoWhenPaintingFails)
{
    TAnimControl* ctrl = ShowFormWithControl();
    Application->ProcessMessages();
    // The baseline is taken after pending messages are handled, so painting left over from showing
    // the form is not counted as growth.
    const TResourceCount before = CountResources();

    PrepareForAnimation(ctrl);
    ASSERT_TRUE(ow);
    EXPECT_TRUE(::IsWindowVisible(ow->Handle()));
    AnimShowControl(ctrl, 100);
    EXPECT_TRUE(ctrl->SawAnimation);
    EXPECT_TRUE(ctrl->SawPrintDC);
    EXPECT_EQ(gPauses, 12);

    ctrl->Fail = true;
    EXPECT_THROW(AnimShowControl(ctrl, 100), Exception);
    // The first pass checks the globals after the throwing call. The second checks them after a 0
    // ms animation. The loop's last call runs one more animation before the resource count.
    for (bool after : {false, true}) {
        EXPECT_FALSE(InAnimationProcess) << after;
        EXPECT_EQ(kvPrintDC, nullptr) << after;
        EXPECT_EQ(ow, nullptr) << after;
        EXPECT_EQ(kvSrcBmp, nullptr) << after;
        EXPECT_EQ(kvDstBmp, nullptr) << after;
        ctrl->Fail = false;
        AnimShowControl(ctrl, 0);
    }
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

// PrepareForAnimation leaves a cover window (ow) and a source bitmap waiting for the animation.
// Deleting the control first must free both, and the next control must animate from nothing.
TEST_F(AnimFixture, KeptCoverGoesWithItsControl)
{
    TAnimControl* ctrl = ShowFormWithControl();
    PrepareForAnimation(ctrl);
    ASSERT_TRUE(ow);
    delete ctrl;  // before its animation ran
    EXPECT_EQ(ow, nullptr);
    EXPECT_EQ(kvSrcBmp, nullptr);
    // The next animation starts afresh.
    TAnimControl* next = AddControl();
    AnimShowControl(next, 16);
    EXPECT_TRUE(next->SawAnimation);
    EXPECT_EQ(ow, nullptr);
}

// LayeredFrameAlpha takes a frame, a divisor and a maximum. Frames at or past the last give the
// maximum, and so does a divisor of 0, e.g. 200. AeroFrameRect grows from a half-size rectangle
// centred in 200 x 100 at frame 0 to the whole area at the last frame.
TEST(LayeredShow, FrameAlphaAndAeroRectangles)
{
    struct Case {
        int Frame, Divisor, Alpha;
    } cases[] = {{0, 12, 21}, {11, 12, 255}, {12, 12, 255}, {11, 13, 235}, {12, 13, 255}, {0, 0, 200}};
    for (const Case& c : cases)
        EXPECT_EQ(LayeredFrameAlpha(c.Frame, c.Divisor, c.Divisor ? 255 : 200), c.Alpha) << c.Frame << "/" << c.Divisor;
    EXPECT_EQ(AeroFrameRect(0, 12, 200, 100), TRect(50, 25, 150, 75));
    EXPECT_EQ(AeroFrameRect(6, 12, 200, 100), TRect(25, 12, 175, 88)) << "halves round to even";
    EXPECT_EQ(AeroFrameRect(12, 12, 200, 100), TRect(0, 0, 200, 100));
}

namespace {

// A form or dialog as the forms layer presents it to a layered show.
struct TShowStub : TsAnimShowSeam {
    // Real must be set before the show runs, since RealWindow and RenderImage read it. Border is
    // optional, and BorderWindow returns null without it.
    TForm* Real = nullptr;
    TForm* Border = nullptr;
    bool Fail = false, SawAnimation = false, SawPrintDC = false;
    // -1 until ShowEnded runs, so a show that never ended is told apart from any transparency
    // value.
    int EndedWith = -1;
    HWND RealWindow() override { return Real->Handle(); }
    HWND BorderWindow() override { return Border ? Border->Handle() : nullptr; }
    // The image is 8 pixels larger each way, matching BorderOffset's 4 pixels on every side.
    TSize RenderImage() override { return TSize{Real->Width() + 8, Real->Height() + 8}; }
    void PaintInto(TBitmap* Bmp) override
    {
        // Assigned rather than ORed, so these reflect the last paint. SawPrintDC holds only when
        // kvPrintDC is the very DC of the bitmap being painted.
        SawAnimation = InAnimationProcess;
        SawPrintDC = kvPrintDC == Bmp->Canvas()->Handle();
        if (Fail)
            throw Exception(L"paint failed");
    }
    TPoint BorderOffset() override { return TPoint(4, 4); }
    bool GiveRegion = false;
    std::vector<TPoint> AlphaAt;  // image points whose alpha is read at the end
    std::vector<int> Alphas;
    // Reads alphas from kvDstBmp, so this relies on the destination bitmap still existing when the
    // show ends.
    void ShowEnded(int MaxTransparency) override
    {
        EndedWith = MaxTransparency;
        for (const TPoint& p : AlphaAt)
            Alphas.push_back(PixelOf(kvDstBmp, p.x, p.y).A);
    }
    HRGN BorderRegion() override { return GiveRegion ? ::CreateRectRgn(0, 0, 10, 10) : nullptr; }
};

// The real form is shown at (100, 100), 120 x 80. The border form is borderless and has a window
// but is never shown here, and the stub gets it only where a test assigns it.
struct LayeredFixture : AnimFixture {
    TOwned<TForm> real{TForm::CreateNew(nullptr)};
    TOwned<TForm> border{TForm::CreateNew(nullptr)};
    TShowStub stub;
    LayeredFixture()
    {
        real->SetBounds(100, 100, 120, 80);
        border->SetBorderStyle(bsNone);
        border->Handle();
        real->Show();
        Application->ProcessMessages();
        stub.Real = real.get();
    }
};

} // namespace

TEST_F(LayeredFixture, FormShowsItsBorderWindowAroundTheForm)
{
    stub.Border = border.get();
    // The 230 comes back through ShowEnded. The border window must end visible and layered, placed
    // 4 pixels up and left of the form and 8 wider, per BorderOffset and RenderImage.
    AnimShowForm(stub, 100, 230, atAero);
    EXPECT_TRUE(stub.SawAnimation);
    EXPECT_TRUE(stub.SawPrintDC);
    EXPECT_EQ(gPauses, 12);
    EXPECT_EQ(stub.EndedWith, 230);
    EXPECT_FALSE(InAnimationProcess);
    EXPECT_EQ(kvDstBmp, nullptr);
    HWND h = border->Handle();
    EXPECT_TRUE(::IsWindowVisible(h));
    EXPECT_TRUE(::GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_LAYERED);
    RECT r;
    ::GetWindowRect(h, &r);
    RECT f;
    ::GetWindowRect(real->Handle(), &f);
    EXPECT_EQ(r.left, f.left - 4);
    EXPECT_EQ(r.top, f.top - 4);
    EXPECT_EQ(r.right - r.left, real->Width() + 8);
}

TEST_F(LayeredFixture, DialogImageIsOpaqueWhereTheDialogDrawsItself)
{
    RECT wr, cr;
    ::GetWindowRect(real->Handle(), &wr);
    ::GetClientRect(real->Handle(), &cr);
    POINT c{0, 0};
    ::ClientToScreen(real->Handle(), &c);
    ASSERT_GT(c.y, wr.top) << "the fixture's dialog has a title";
    // The client origin's offset within the window rectangle, plus the 4-pixel border offset,
    // locates it in the rendered image.
    const int cx = c.x - wr.left + 4, cy = c.y - wr.top + 4;  // the client origin in the image
    // The points are the client's first and last pixel, the pixel just above the client (in the
    // title), and the image corner outside the form.
    stub.AlphaAt = {TPoint(cx, cy), TPoint(cx + cr.right - 1, cy + cr.bottom - 1), TPoint(cx, cy - 1), TPoint(0, 0)};
    // With extended borders the skin's alpha stays around the client area.
    stub.Border = border.get();
    AnimShowDlg(stub, 0, 255, atFading);
    EXPECT_EQ(stub.Alphas, (std::vector<int>{255, 255, 0, 0}));
    // Without, the whole image is the dialog.
    stub.Border = nullptr;
    stub.Alphas.clear();
    AnimShowDlg(stub, 0, 255, atFading);
    EXPECT_EQ(stub.Alphas, (std::vector<int>{255, 255, 255, 255}));
}

TEST_F(LayeredFixture, ShowsPutEverythingBackAlsoWhenPaintingFails)
{
    const TResourceCount before = CountResources();
    // 100 ms gives 12 steps, and the window count must return to its baseline once the show ends.
    AnimShowDlg(stub, 100, 255, atFading);
    EXPECT_EQ(gPauses, 12) << "13 frames";
    EXPECT_EQ(stub.EndedWith, 255);
    EXPECT_EQ(CountResources().Windows, before.Windows) << "the dialog's own animation window is gone";

    stub.Fail = true;
    EXPECT_THROW(AnimShowDlg(stub, 100, 255, atFading), Exception);
    stub.Border = border.get();
    // The second failure goes through the form path with a border window, so both show kinds must
    // restore the globals after an exception.
    EXPECT_THROW(AnimShowForm(stub, 0, 255, atFading), Exception);
    EXPECT_FALSE(InAnimationProcess);
    EXPECT_EQ(kvPrintDC, nullptr);
    EXPECT_EQ(kvDstBmp, nullptr);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

namespace {

// A provider whose form shows through a layered show.
struct TProviderStub : TsProviderSeam {
    // Its address is the answer TProvidedForm gives to SMC_GET_PROVIDER.
    TComponent Component{nullptr};
    TShowStub* Show = nullptr;
    TComponent* ProviderComponent() override { return &Component; }
    TComponent* ProviderManager() override { return nullptr; }
    void SetInAnimation(bool) override {}
    // Reports a border form only when a show with a border is attached.
    bool HasBorderForm() override { return Show && Show->Border; }
    void FreezeBorderForm() override {}
    bool DrawsNonClientArea() override { return true; }
    void UpdateRegion() override {}
    void UpdateBorderPos() override {}
    int OffsetX() override { return 4; }
    int OffsetY() override { return 4; }
    void DsgnWndProc(TMessage&) override {}
    // Null when no show is attached; the cut-corner test relies on that to take the cross-fade
    // path.
    TsAnimShowSeam* AnimShow() override { return Show; }
    int Corners = 0;
    // Counts its calls, and each call creates a new elliptic region the size of the 100 x 60 form.
    HRGN CornerRegion() override
    {
        ++Corners;
        return ::CreateEllipticRgn(0, 0, 100, 60);
    }
};

// A form that names its provider when asked.
class TProvidedForm : public TForm {
public:
    using TForm::TForm;
    TProviderStub* Provider = nullptr;
    void WndProc(TMessage& Message) override
    {
        // Answers only once a provider is set; every other message, and this one before then, goes
        // to the form.
        if (Message.Msg == SM_KORVEXCMD && HIWORD(Message.WParam) == SMC_GET_PROVIDER && Provider) {
            Message.Result = reinterpret_cast<LRESULT>(&Provider->Component);
            return;
        }
        TForm::WndProc(Message);
    }
};

} // namespace

TEST_F(AnimFixture, SkinnedFormChangesLookThroughALayeredShow)
{
    ASSERT_TRUE(kvLayered());
    TOwned<TProvidedForm> form(TForm::CreateNew<TProvidedForm>(nullptr));
    TOwned<TForm> border(TForm::CreateNew(nullptr));
    border->SetBorderStyle(bsNone);
    form->SetBounds(50, 50, 100, 60);
    form->Show();
    border->Handle();
    Application->ProcessMessages();
    TShowStub show;
    show.Real = form.get();
    show.Border = border.get();
    show.GiveRegion = true;
    TProviderStub provider;
    provider.Show = &show;
    form->Provider = &provider;
    const TResourceCount before = CountResources();

    // The kept cover from PrepareForAnimation must be freed by the layered show, as the
    // expectation on ow checks.
    PrepareForAnimation(form.get());
    AnimShowControl(form.get(), 100, 255, atFading);
    EXPECT_TRUE(show.SawAnimation);
    EXPECT_EQ(gPauses, 12);
    EXPECT_EQ(show.EndedWith, 255);
    EXPECT_FALSE(InAnimationProcess);
    EXPECT_EQ(ow, nullptr) << "the kept cover went too";
    EXPECT_EQ(kvSrcBmp, nullptr);
    EXPECT_TRUE(::IsWindowVisible(border->Handle())) << "the border window carries the last frame";
    {
        GdiObject<HRGN> rgn(::CreateRectRgn(0, 0, 0, 0));
        // A single-rectangle window region, such as BorderRegion's 10 x 10 one, reads
        // SIMPLEREGION; ERROR would mean no region was set.
        EXPECT_EQ(::GetWindowRgn(border->Handle(), rgn.Get()), SIMPLEREGION) << "the border window's region";
    }
    EXPECT_EQ(provider.Corners, 0) << "a layered show needs no cut cover";
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));

    show.Fail = true;
    EXPECT_THROW(AnimShowControl(form.get(), 100, 255, atFading), Exception);
    EXPECT_FALSE(InAnimationProcess);
    EXPECT_EQ(kvDstBmp, nullptr);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

namespace {

HWND gCover = nullptr;
// Stays ERROR when no cover window was found during a pause.
int gCoverRegion = ERROR;
// Between two frames: the shape of the cover the frames are drawn on.
void LookAtCover(DWORD)
{
    ++gPauses;
    // Looks up a top-level window of class TOutputWindow. GetWindowRgn copies that window's region
    // into rgn, which GdiObject then frees.
    gCover = ::FindWindowW(L"TOutputWindow", nullptr);
    GdiObject<HRGN> rgn(::CreateRectRgn(0, 0, 0, 0));
    gCoverRegion = gCover ? ::GetWindowRgn(gCover, rgn.Get()) : ERROR;
}

} // namespace

TEST_F(AnimFixture, FormWithCutCornersFadesThroughACoverOfItsShape)
{
    TOwned<TProvidedForm> form(TForm::CreateNew<TProvidedForm>(nullptr));
    form->SetBounds(50, 50, 100, 60);
    form->Show();
    Application->ProcessMessages();
    // With AnimShow null there is no layered show. The cover is shaped by CornerRegion once, so
    // its region is the ellipse, read as COMPLEXREGION.
    TProviderStub provider;  // no layered show: the form cross-fades
    form->Provider = &provider;
    const TResourceCount before = CountResources();
    // Set after the baseline. The fixture's destructor still restores the original hook.
    kvAnimPause = LookAtCover;

    AnimShowControl(form.get(), 16, 255, atFading);
    // 16 ms gives 2 pauses.
    EXPECT_EQ(gPauses, 2);
    EXPECT_EQ(provider.Corners, 1);
    EXPECT_NE(gCover, nullptr);
    EXPECT_EQ(gCoverRegion, COMPLEXREGION);
    EXPECT_FALSE(::IsWindow(gCover)) << "the cover is gone";
    EXPECT_TRUE(NoResourceGrowth(before, CountResources())) << "the region went with the cover";
}

namespace {

HWND gReal = nullptr;
HWND gInFrontOfCover = nullptr;
LONG gInFrontStyle = 0;  // extended style of the window right in front of the form
// Between two frames: the window right in front of the form, and the one in front of that.
void LookAtZOrder(DWORD)
{
    // GW_HWNDPREV gives the window just above in z-order: first the cover over the form, then
    // whatever lies above that cover.
    ++gPauses;
    HWND cover = ::GetWindow(gReal, GW_HWNDPREV);
    gInFrontStyle = cover ? ::GetWindowLongW(cover, GWL_EXSTYLE) : 0;
    gInFrontOfCover = cover ? ::GetWindow(cover, GW_HWNDPREV) : nullptr;
}

} // namespace

TEST_F(AnimFixture, LayeredShowCoverLiesRightInFrontOfTheForm)
{
    // In the first pass another window lies over the form; in the second the form is topmost. In
    // both, the layered cover must sit directly above the form, and when topmost must be topmost
    // itself.
    for (bool topmost : {false, true}) {
        TOwned<TProvidedForm> form(TForm::CreateNew<TProvidedForm>(nullptr));
        TOwned<TForm> border(TForm::CreateNew(nullptr));
        TOwned<TForm> front(TForm::CreateNew(nullptr));
        border->SetBorderStyle(bsNone);
        border->Handle();
        form->SetBounds(50, 50, 100, 60);
        front->SetBounds(60, 60, 50, 30);
        form->Show();
        front->Show();
        Application->ProcessMessages();
        // These flags keep position, size and activation, so only the z-order changes.
        const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
        ::SetWindowPos(form->Handle(), topmost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0, keep);
        if (!topmost)
            ::SetWindowPos(front->Handle(), HWND_TOP, 0, 0, 0, 0, keep);  // the form lies under another window
        TShowStub show;
        show.Real = form.get();
        show.Border = border.get();
        TProviderStub provider;
        provider.Show = &show;
        form->Provider = &provider;
        gReal = form->Handle();
        gInFrontOfCover = nullptr;
        gInFrontStyle = 0;
        kvAnimPause = LookAtZOrder;

        AnimShowControl(form.get(), 16, 255, atFading);
        const LONG ex = gInFrontStyle;
        EXPECT_TRUE(ex & WS_EX_LAYERED) << "the frames lie over the form itself; topmost " << topmost;
        if (topmost)
            EXPECT_TRUE(ex & WS_EX_TOPMOST) << "over a topmost form";
        else
            EXPECT_EQ(gInFrontOfCover, front->Handle()) << "under the windows that lie over the form";
    }
}
