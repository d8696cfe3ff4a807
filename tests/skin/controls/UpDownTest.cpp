// The skinned up-down control: its buttons' geometry, limits, hot states
// and arrows as tables; its look against the built-in skin's scroll-button
// sections over a skinned panel; hot, pressed and held (the system's own
// repeat ticks, the release read at the injected cursor), disabled and at
// its limits; the fallbacks to the standard look; teardown.
#include <gtest/gtest.h>

#include <windows.h>

#include "classlib/streaming/FormReader.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMaskData.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sUpDown.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sStyleSimply.h"
#include "skin/paint/sAlphaGraph.h"
#include "support/ControlsFixture.h"
#include "support/FakeInput.h"
#include "support/ResourceCount.h"

using namespace ctltest;

// ---------------------------------------------------------------------------
// Geometry and rules.

TEST(UpDownGeometry, ButtonHalvesLimitsHotStatesAndArrows)
{
    const struct {
        TSize Size;
        bool Vertical;
        TRect First, Second;
    } halves[] = {
        {{17, 22}, true, {0, 0, 17, 11}, {0, 11, 17, 22}},
        {{17, 23}, true, {0, 0, 17, 11}, {0, 11, 17, 23}},  // the odd row goes to the lower button
        {{33, 17}, false, {0, 0, 16, 17}, {16, 0, 33, 17}},
        {{1, 1}, true, {0, 0, 1, 0}, {0, 0, 1, 1}},
    };
    for (const auto& c : halves) {
        SCOPED_TRACE(testing::Message() << c.Size.cx << "x" << c.Size.cy);
        EXPECT_EQ(UpDownFirstRect(c.Size, c.Vertical), c.First);
        EXPECT_EQ(UpDownSecondRect(c.Size, c.Vertical), c.Second);
    }

    EXPECT_EQ(UpDownLimit(sbkTop, 2, 9), 9);
    EXPECT_EQ(UpDownLimit(sbkRight, 2, 9), 9);
    EXPECT_EQ(UpDownLimit(sbkBottom, 2, 9), 2);
    EXPECT_EQ(UpDownLimit(sbkLeft, 2, 9), 2);
    EXPECT_EQ(UpDownFirstKind(true), sbkTop);
    EXPECT_EQ(UpDownSecondKind(false), sbkRight);

    const TSize v(17, 23);
    const struct {
        TPoint P;
        bool FirstOff, SecondOff;
        TsDrawingState State;
    } hot[] = {
        {{8, 3}, false, false, dsPrevUp},
        {{8, 10}, false, false, dsPrevUp},
        {{8, 11}, false, false, dsNextUp},
        {{8, 3}, true, false, dsDefault},   // an inaccessible button never lights
        {{8, 20}, false, true, dsDefault},
        {{8, 20}, true, false, dsNextUp},
        {{30, 3}, false, false, dsDefault}, // outside the control
        {{8, -1}, false, false, dsDefault},
    };
    for (const auto& c : hot) {
        SCOPED_TRACE(testing::Message() << c.P.x << "," << c.P.y);
        EXPECT_EQ(UpDownHotState(c.P, v, true, c.FirstOff, c.SecondOff), c.State);
    }

    EXPECT_EQ(UpDownArrowPos(TSize(17, 11), TSize(7, 4)), TPoint(5, 3));
    EXPECT_EQ(UpDownArrowPos(TSize(7, 4), TSize(7, 4)), TPoint(0, 0));
    EXPECT_EQ(UpDownArrowPos(TSize(17, 3), TSize(7, 4)).y, 0) << "one row short: drawn, cut";
    EXPECT_LT(UpDownArrowPos(TSize(17, 2), TSize(7, 4)).y, 0) << "two rows short: left out";
    EXPECT_LT(UpDownArrowPos(TSize(5, 11), TSize(7, 4)).x, 0);
}

// ---------------------------------------------------------------------------
// Painted up-downs on a skinned panel.

namespace {

class UpDowns : public ControlsTest {
protected:
    TsPanel* Panel = nullptr;
    TFakeInput Input;

    void SetUp() override
    {
        ControlsTest::SetUp();
        Panel = New<TsPanel>(Form.get());
        Panel->SetBevelOuter(bvNone);
        Panel->SetParent(Form.get());
        Panel->SetBounds(0, 0, 300, 200);
    }

    TsUpDown* NewUpDown(int W, int H, TUDOrientation Orientation = udVertical)
    {
        auto* ud = New<TsUpDown>(Form.get());
        ud->SetOrientation(Orientation);
        ud->SetParent(Panel);
        ud->SetBounds(20, 30, W, H);
        ud->SetMax(10);
        ud->SetPosition(5);
        ud->HandleNeeded();
        return ud;
    }

    // The control as it paints.
    TOwned<TBitmap> Shot(TsUpDown* Ud)
    {
        Panel->PaintTo(TOwned<TBitmap>(New<TBitmap>(300, 200, pf24bit))->Canvas()->Handle(), 0, 0);
        TOwned<TBitmap> b(New<TBitmap>(Ud->Width(), Ud->Height(), pf24bit));
        Ud->PaintTo(b->Canvas()->Handle(), 0, 0);
        ::GdiFlush();
        return b;
    }

    // What a button of Kind in State looks like: its section over the
    // panel's picture, its arrow centred (unless it does not fit).
    TOwned<TBitmap> Look(TsUpDown* Ud, TsBtnKind Kind, int State, bool Arrow = true)
    {
        const TConstantSkinData& c = Manager->ConstData;
        const bool first = Kind == sbkTop || Kind == sbkLeft;
        const bool vertical = Kind == sbkTop || Kind == sbkBottom;
        const TSize size(Ud->Width(), Ud->Height());
        const TRect r = first ? UpDownFirstRect(size, vertical) : UpDownSecondRect(size, vertical);
        int section = -1, glyph = -1;
        const wchar_t* name = L"";
        switch (Kind) {
        case sbkTop: section = c.IndexScrollTop, glyph = c.MaskArrowTop, name = L"SCROLLBTNTOP"; break;
        case sbkBottom: section = c.IndexScrollBottom, glyph = c.MaskArrowBottom, name = L"SCROLLBTNBOTTOM"; break;
        case sbkLeft: section = c.IndexScrollLeft, glyph = c.MaskArrowLeft, name = L"SCROLLBTNLEFT"; break;
        case sbkRight: section = c.IndexScrollRight, glyph = c.MaskArrowRight, name = L"SCROLLBTNRIGHT"; break;
        }
        TOwned<TBitmap> b(New<TBitmap>(r.Width(), r.Height(), pf24bit));
        const TCacheInfo ci = GetParentCacheHwnd(Ud->Handle());
        PaintItem(section, name, ci, true, State, TRect(0, 0, r.Width(), r.Height()),
                  TPoint(Ud->Left() + r.left, Ud->Top() + r.top), b.get(), Manager, -1, -1);
        const TsMaskData& md = Manager->ma[size_t(glyph)];
        const TPoint p = UpDownArrowPos(TSize(r.Width(), r.Height()), TSize(WidthOfImage(md), HeightOfImage(md)));
        if (Arrow && p.x >= 0 && p.y >= 0)
            DrawSkinGlyph(b.get(), p, State, 1, md, MakeCacheInfo(b.get()));
        return b;
    }

    // Pixels of R in Got that differ from Want (laid at R's top-left).
    static int Diff(TBitmap* Got, const TRect& R, TBitmap* Want)
    {
        int n = 0;
        for (int y = R.top; y < R.bottom; ++y)
            for (int x = R.left; x < R.right; ++x)
                n += Px(Got, x, y) != Px(Want, x - R.left, y - R.top);
        return n;
    }

    TRect First(TsUpDown* Ud) { return UpDownFirstRect(TSize(Ud->Width(), Ud->Height()), Ud->Orientation() == udVertical); }
    TRect Second(TsUpDown* Ud) { return UpDownSecondRect(TSize(Ud->Width(), Ud->Height()), Ud->Orientation() == udVertical); }

    // The mouse over client point P of the control: the cursor goes there
    // and the system asks the control where it is.
    void Hover(TsUpDown* Ud, const TPoint& P)
    {
        const TPoint s = Ud->ClientToScreen(P);
        Input.Cursor = s;
        ::SendMessageW(Ud->Handle(), WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y));
    }
    void Down(TsUpDown* Ud, const TPoint& P)
    {
        Hover(Ud, P);
        ::SendMessageW(Ud->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(P.x, P.y));
    }
    void Up(TsUpDown* Ud, const TPoint& At)
    {
        Input.Cursor = Ud->ClientToScreen(At);
        ::SendMessageW(Ud->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(At.x, At.y));
    }
    // One tick of the system's own repeat while the button is held.
    static void Tick(TsUpDown* Ud) { ::SendMessageW(Ud->Handle(), WM_TIMER, 1, 0); }
};

} // namespace

TEST_F(UpDowns, EachButtonPaintsItsSectionAndArrowOnItsHalf)
{
    for (int h : {22, 23}) {
        SCOPED_TRACE(h);
        TsUpDown* ud = NewUpDown(17, h);
        TOwned<TBitmap> got = Shot(ud);
        TOwned<TBitmap> top = Look(ud, sbkTop, 0), bottom = Look(ud, sbkBottom, 0);
        EXPECT_EQ(top->Height(), 11);
        EXPECT_EQ(bottom->Height(), h - 11);
        EXPECT_EQ(Diff(got.get(), First(ud), top.get()), 0);
        EXPECT_EQ(Diff(got.get(), Second(ud), bottom.get()), 0);
        // The arrow is there: the button differs from its bare section.
        EXPECT_GT(Diff(got.get(), First(ud), Look(ud, sbkTop, 0, false).get()), 0);
        if (h == 23)
            SaveArtifact(got.get(), "updown-vertical.png");
    }
    TsUpDown* horz = NewUpDown(33, 17, udHorizontal);
    TOwned<TBitmap> got = Shot(horz);
    EXPECT_EQ(Diff(got.get(), First(horz), Look(horz, sbkLeft, 0).get()), 0);
    EXPECT_EQ(Diff(got.get(), Second(horz), Look(horz, sbkRight, 0).get()), 0);
}

TEST_F(UpDowns, HotPressedHeldAndReleasedWhereTheCursorIs)
{
    TsUpDown* ud = NewUpDown(17, 40);
    const TPoint top(8, 5), bottom(8, 35);
    Hover(ud, bottom);
    EXPECT_EQ(ud->DrawingState(), dsNextUp);
    TOwned<TBitmap> hot = Shot(ud);
    EXPECT_EQ(Diff(hot.get(), Second(ud), Look(ud, sbkBottom, 1).get()), 0);
    EXPECT_EQ(Diff(hot.get(), First(ud), Look(ud, sbkTop, 0).get()), 0);

    // Held: the first step at the press, then the system's repeat steps on
    // while the button stays down, in the pressed look.
    Down(ud, bottom);
    EXPECT_EQ(ud->Position(), 4);
    EXPECT_EQ(ud->DrawingState(), dsNextDown);
    Tick(ud);
    Tick(ud);
    Tick(ud);
    EXPECT_EQ(ud->Position(), 1);
    EXPECT_EQ(Diff(Shot(ud).get(), Second(ud), Look(ud, sbkBottom, 2).get()), 0);
    // Hit tests while held leave the pressed look alone.
    Hover(ud, top);
    EXPECT_EQ(ud->DrawingState(), dsNextDown);
    // Released over the upper button: that one is hot now, not the one pressed.
    Up(ud, top);
    EXPECT_EQ(ud->DrawingState(), dsPrevUp);

    // Released outside the control: nothing hot.
    Down(ud, top);
    EXPECT_EQ(ud->DrawingState(), dsPrevDown);
    Up(ud, TPoint(40, 5));
    EXPECT_EQ(ud->DrawingState(), dsDefault);
    // The mouse leaving clears a press that never came up.
    Down(ud, top);
    ud->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(ud->DrawingState(), dsDefault);
}

TEST_F(UpDowns, AButtonAtItsLimitLooksDisabledAndNeverLights)
{
    TsUpDown* ud = NewUpDown(17, 40);
    ud->SetPosition(10);
    const TPoint top(8, 5), bottom(8, 35);
    Hover(ud, top);
    EXPECT_EQ(ud->DrawingState(), dsDefault);
    Down(ud, top);
    EXPECT_EQ(ud->DrawingState(), dsDefault);
    Up(ud, top);
    TOwned<TBitmap> atLimit = Shot(ud);
    // The same look as the upper button of a disabled control.
    ud->SetEnabled(false);
    TOwned<TBitmap> disabled = Shot(ud);
    ud->SetEnabled(true);
    EXPECT_EQ(Diff(atLimit.get(), First(ud), disabled.get()), 0);
    EXPECT_GT(Diff(atLimit.get(), First(ud), Look(ud, sbkTop, 0).get()), 0);
    EXPECT_EQ(Diff(atLimit.get(), Second(ud), Look(ud, sbkBottom, 0).get()), 0);
    Hover(ud, bottom);
    EXPECT_EQ(ud->DrawingState(), dsNextUp);

    // Without ShowInaccessibility it is a button like any other.
    ud->SetShowInaccessibility(false);
    Hover(ud, top);
    EXPECT_EQ(ud->DrawingState(), dsPrevUp);
    EXPECT_EQ(Diff(Shot(ud).get(), First(ud), Look(ud, sbkTop, 1).get()), 0);
    // Pressed at its limit it cannot step, so it stays hot; released over
    // itself it is still the hot one (not the other button).
    Down(ud, top);
    EXPECT_EQ(ud->Position(), 10);
    EXPECT_EQ(ud->DrawingState(), dsPrevUp);
    Up(ud, top);
    EXPECT_EQ(ud->DrawingState(), dsPrevUp);

    // A horizontal control at Min: the left button disabled, the right one
    // turns hot and pressed.
    TsUpDown* horz = NewUpDown(33, 17, udHorizontal);
    horz->SetPosition(0);
    Hover(horz, TPoint(5, 8));
    EXPECT_EQ(horz->DrawingState(), dsDefault);
    Down(horz, TPoint(28, 8));
    EXPECT_EQ(horz->DrawingState(), dsNextDown);
    EXPECT_EQ(horz->Position(), 1);
    Up(horz, TPoint(28, 8));
}

TEST_F(UpDowns, ButtonsTooSmallForTheirArrowsStillLookDisabled)
{
    // 4-pixel buttons: the arrows are left out.
    TsUpDown* ud = NewUpDown(17, 8);
    TOwned<TBitmap> enabled = Shot(ud);
    EXPECT_EQ(Diff(enabled.get(), First(ud), Look(ud, sbkTop, 0, false).get()), 0);
    ud->SetEnabled(false);
    TOwned<TBitmap> disabled = Shot(ud);
    EXPECT_GT(Diff(disabled.get(), First(ud), enabled.get()), 0);
    EXPECT_GT(Diff(disabled.get(), Second(ud), Look(ud, sbkBottom, 0, false).get()), 0);
}

TEST_F(UpDowns, SectionsAndFallbacks)
{
    TsUpDown* ud = NewUpDown(17, 23);
    TOwned<TBitmap> plain = Shot(ud);
    // A ButtonSkin the skin lacks leaves each button its own section.
    ud->SetButtonSkin(L"NOSUCHSECTION");
    EXPECT_EQ(Diff(Shot(ud).get(), TRect(0, 0, 17, 23), plain.get()), 0);
    // One it has paints both buttons.
    ud->SetButtonSkin(L"BUTTON");
    EXPECT_GT(Diff(Shot(ud).get(), TRect(0, 0, 17, 23), plain.get()), 0);
    ud->SetButtonSkin(L"");
    EXPECT_TRUE(ud->SkinPainting());

    // A skin without the horizontal sections: a horizontal control paints
    // as the standard one, a vertical one stays skinned.
    TsUpDown* horz = NewUpDown(33, 17, udHorizontal);
    auto* std = New<TUpDown>(Form.get());
    std->SetOrientation(udHorizontal);
    std->SetParent(Panel);
    std->SetBounds(100, 30, 33, 17);
    std->SetMax(10);
    std->SetPosition(5);
    std->HandleNeeded();
    TConstantSkinData& c = Manager->ConstData;
    const int16_t saved = c.IndexScrollLeft;
    c.IndexScrollLeft = -1;
    EXPECT_FALSE(horz->SkinPainting());
    EXPECT_TRUE(ud->SkinPainting());
    TOwned<TBitmap> want(New<TBitmap>(33, 17, pf24bit));
    std->PaintTo(want->Canvas()->Handle(), 0, 0);
    TOwned<TBitmap> got(New<TBitmap>(33, 17, pf24bit));
    horz->PaintTo(got->Canvas()->Handle(), 0, 0);
    ::GdiFlush();
    c.IndexScrollLeft = saved;
    EXPECT_EQ(Diff(got.get(), TRect(0, 0, 33, 17), want.get()), 0);

    // Without a skin the system paints.
    Manager->SetActive(false);
    EXPECT_FALSE(ud->SkinPainting());
    Manager->SetActive(true);
    EXPECT_TRUE(ud->SkinPainting());
}

TEST_F(UpDowns, ReadFromAFormResourceAndFreedWithoutLeaks)
{
    const wchar_t* text = LR"(object Host: TForm
  object Arrows: TsUpDown
    Left = 4
    Top = 4
    Width = 17
    Height = 23
    ButtonSkin = 'UPDOWNBTN'
    ShowInaccessibility = False
    DisabledKind = [dkGrayed]
    Max = 20
    Position = 3
  end
end
)";
    TOwned<TForm> f(TForm::CreateNew(Application));
    ReadComponentFromText(text, f.get());
    auto* ud = dynamic_cast<TsUpDown*>(f->FindComponent(L"Arrows"));
    ASSERT_NE(ud, nullptr);
    EXPECT_EQ(ud->ButtonSkin(), L"UPDOWNBTN");
    EXPECT_FALSE(ud->ShowInaccessibility());
    EXPECT_TRUE(ud->DisabledKind() == TsDisabledKind{dkGrayed});
    EXPECT_EQ(ud->Position(), 3);

    auto round = [&] {
        TsUpDown* u = NewUpDown(17, 23);
        Hover(u, TPoint(8, 3));
        Shot(u);
        u->SetEnabled(false);
        Shot(u);
        TObject* o = u;
        FreeAndNil(o);
    };
    round();
    const TResourceCount before = CountResources();
    for (int i = 0; i < 3; ++i)
        round();
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}
