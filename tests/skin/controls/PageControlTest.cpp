// The skinned page control and its pages: tab geometry over pages (hidden
// tabs, scroll position, close buttons) as tables; real page controls
// painted against the built-in skin on each side, with hidden tabs and with
// the skinned scroller when the tabs overflow; hot tabs and close buttons,
// pressed and released; close buttons from a section of their own and from
// each close image a skin may have (copies of the built-in skin with images
// or sections taken out); tabs of a skin without tab pictures; a page's
// border band; closing pages (freed from their own close event too), the
// unskinned close buttons, page deletion, many pages added and deleted,
// teardown orders and resource counts; a contact sheet.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/ImgList.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/Streams.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/streaming/FormReader.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sPageControl.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sSkinManager_Anim.h"
#include "skin/core/sStyleSimply.h"
#include "skin/core/sVclUtils.h"
#include "skin/core/sVclUtils_Anim.h"
#include "skin/paint/sAlphaGraph.h"
#include "support/BuiltinSkin.h"
#include "support/ControlsFixture.h"
#include "support/FakeInput.h"
#include "support/ResourceCount.h"
#include "support/TabListWatch.h"
#include "support/TempDir.h"

using namespace ctltest;

// ---------------------------------------------------------------------------
// Geometry over pages.

namespace {

// Four pages, the second without a tab: tabs 40 x 20 along the top of a
// 300 x 200 control, the fourth page active (tab 2).
TsPageTabs FourPages()
{
    TsPageTabs t;
    t.Layout.Size = TSize(300, 200);
    t.Layout.Tabs = {TRect(2, 2, 42, 22), TRect(42, 2, 82, 22), TRect(82, 2, 122, 22)};
    t.Layout.Active = 2;
    t.Layout.Client = TRect(4, 26, 296, 196);
    t.TabOfPage = {0, -1, 1, 2};
    t.CloseOfPage = {true, true, true, false};
    t.ActivePage = 3;
    t.CloseBtn = TSize(13, 11);
    return t;
}

} // namespace

TEST(PageTabGeometry, PagesTabsAndHiddenTabs)
{
    const TsPageTabs t = FourPages();
    const int tabOf[] = {0, -1, 1, 2, -1};
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(t.TabIndex(p), tabOf[p]) << p;
    EXPECT_EQ(t.PageOfTab(1), 2);
    EXPECT_EQ(t.PageOfTab(3), -1);
    EXPECT_EQ(t.PageOfTab(-1), -1);
    // A page's tab rectangle is its tab's; a hidden tab has none.
    EXPECT_EQ(t.SkinTabRect(2, false), t.Layout.SkinTabRect(1, false));
    EXPECT_EQ(t.SkinTabRect(3, true), TRect(80, 0, 124, 24));
    EXPECT_TRUE(t.SkinTabRect(1, false).IsEmpty());
    // The page under a point, by page index.
    const struct {
        TPoint P;
        int Page;
    } at[] = {{{10, 10}, 0}, {{60, 10}, 2}, {{100, 10}, 3}, {{200, 10}, -1}, {{60, 100}, -1}};
    for (const auto& c : at)
        EXPECT_EQ(t.PageAt(c.P), c.Page) << c.P.x << "," << c.P.y;
}

TEST(PageTabGeometry, CloseButtonsInTheTabsUpperRightCorners)
{
    TsPageTabs t = FourPages();
    EXPECT_EQ(t.CloseBtnRect(TRect(40, 0, 84, 24)), TRect(70, 1, 83, 12));
    // Inactive tab 1 (page 2) is painted at (42, 2, 81, 26).
    EXPECT_EQ(t.CloseBtnOf(2), TRect(67, 3, 80, 14));
    EXPECT_EQ(t.CloseBtnOf(0), TRect(27, 3, 40, 14));
    EXPECT_TRUE(t.CloseBtnOf(1).IsEmpty()) << "hidden tab";
    EXPECT_TRUE(t.CloseBtnOf(3).IsEmpty()) << "the page allows none";
    EXPECT_TRUE(t.CloseBtnOf(7).IsEmpty());
    const struct {
        TPoint P;
        int Page;
    } at[] = {
        {{70, 5}, 2},   // on page 2's button
        {{50, 5}, -1},  // on its tab, beside the button
        {{30, 10}, 0},
        {{100, 5}, -1}, // the active page has no button
        {{250, 5}, -1},
    };
    for (const auto& c : at)
        EXPECT_EQ(t.CloseBtnAt(c.P), c.Page) << c.P.x << "," << c.P.y;
    // The active page's button sits on its larger tab.
    t.CloseOfPage[3] = true;
    EXPECT_EQ(t.CloseBtnOf(3), TRect(110, 1, 123, 12));
    EXPECT_EQ(t.CloseBtnAt(TPoint(115, 5)), 3);
    // Without a picture there are no buttons.
    t.CloseBtn = TSize(0, 0);
    EXPECT_TRUE(t.CloseBtnOf(2).IsEmpty());
    EXPECT_EQ(t.CloseBtnAt(TPoint(70, 5)), -1);
    // Tabs at the bottom: the button still in the tab's upper right corner.
    t = FourPages();
    t.Layout.Position = tpBottom;
    t.Layout.Tabs = {TRect(2, 176, 42, 196), TRect(42, 176, 82, 196), TRect(82, 176, 122, 196)};
    t.Layout.Client = TRect(4, 4, 296, 172);
    const TRect tab = t.SkinTabRect(2, false);
    EXPECT_EQ(t.CloseBtnOf(2), TRect(tab.right - 14, tab.top + 1, tab.right - 1, tab.top + 12));
}

TEST(PageTabGeometry, ScrollPositionAndTabsOutOfView)
{
    TsPageTabs t;
    t.Layout.Size = TSize(150, 100);
    // Two tabs scrolled out to the left, three in view, one beyond the right edge.
    t.Layout.Tabs = {TRect(-78, 2, -38, 22), TRect(-38, 2, 2, 22), TRect(2, 2, 42, 22),
                     TRect(42, 2, 82, 22), TRect(82, 2, 122, 22), TRect(122, 2, 162, 22)};
    EXPECT_EQ(t.ScrollPosition(), 2);
    EXPECT_EQ(t.HiddenByScroll(150 - 3), 3);
    EXPECT_EQ(t.HiddenByScroll(150 - 36 - 3), 4) << "the scroller covers the fifth tab";
    t.Layout.Tabs[0] = TRect();
    EXPECT_EQ(t.HiddenByScroll(147), 2) << "empty rectangles are not tabs in view or out of it";
    t.Layout.Tabs = {TRect(-40, 2, 0, 22)};
    EXPECT_EQ(t.ScrollPosition(), 1) << "none in view: the tab count";
    t.Layout.Tabs.clear();
    EXPECT_EQ(t.ScrollPosition(), 0);
    EXPECT_EQ(t.HiddenByScroll(147), 0);
}

// ---------------------------------------------------------------------------
// Real page controls.

namespace {

class Pages : public ControlsTest {
protected:
    TFakeInput Input;

    TsPageControl* NewPages(int Count, TTabPosition Position = tpTop, int W = 300, int H = 200)
    {
        auto* pc = New<TsPageControl>(Form.get());
        pc->SetTabPosition(Position);
        pc->SetParent(Form.get());
        pc->SetBounds(10, 10, W, H);
        for (int i = 0; i < Count; ++i)
            AddPage(pc, L"Page " + IntToStr(i + 1));
        pc->SetActivePage(pc->Pages(0));
        Settle(pc);
        return pc;
    }

    TsTabSheet* AddPage(TsPageControl* Pc, const UnicodeString& Caption)
    {
        auto* s = New<TsTabSheet>(Form.get());
        s->SetCaption(Caption);
        s->SetPageControl(Pc);
        return s;
    }

    // The arrangement the control does once its tabs changed.
    static void Settle(TsPageControl* Pc)
    {
        Pc->HandleNeeded();
        DispatchPendingMessages();
    }

    // The control as the form paints it, in its own coordinates.
    TOwned<TBitmap> Shot(TsPageControl* Pc)
    {
        TOwned<TBitmap> all = Painted();
        TOwned<TBitmap> b(New<TBitmap>(Pc->Width(), Pc->Height(), pf24bit));
        ::BitBlt(b->Canvas()->Handle(), 0, 0, Pc->Width(), Pc->Height(), all->Canvas()->Handle(), Pc->Left(),
                 Pc->Top(), SRCCOPY);
        return b;
    }

    // Section Name in State over a plain Back, the size of R.
    TOwned<TBitmap> SectionOver(const wchar_t* Name, int State, const TRect& R, TColor Back)
    {
        TOwned<TBitmap> b(New<TBitmap>(R.Width(), R.Height(), pf24bit));
        TCacheInfo ci;
        ci.FillColor = Back;
        FillDC(b->Canvas()->Handle(), TRect(0, 0, R.Width(), R.Height()), Back);
        PaintItem(Manager->GetSkinIndex(Name), Name, ci, true, State, TRect(0, 0, R.Width(), R.Height()),
                  TPoint(0, 0), b.get(), Manager, -1, -1);
        return b;
    }

    // Pixels of line I (0 = the outer edge) of R away from the page, for
    // tabs at Position, that differ from Want; pixels inside Covered aside.
    static int EdgeDiff(TBitmap* Got, const TRect& R, TTabPosition Position, int I, TBitmap* Want,
                        const TRect& Covered = TRect())
    {
        int n = 0;
        auto cmp = [&](int x, int y) {
            if (!Covered.Contains(TPoint(x, y)))
                n += Px(Got, x, y) != Px(Want, x - R.left, y - R.top);
        };
        switch (Position) {
        case tpTop:
            for (int x = R.left; x < R.right; ++x)
                cmp(x, R.top + I);
            break;
        case tpBottom:
            for (int x = R.left; x < R.right; ++x)
                cmp(x, R.bottom - 1 - I);
            break;
        case tpLeft:
            for (int y = R.top; y < R.bottom; ++y)
                cmp(R.left + I, y);
            break;
        case tpRight:
            for (int y = R.top; y < R.bottom; ++y)
                cmp(R.right - 1 - I, y);
            break;
        }
        return n;
    }

    // What the window shows on the screen.
    static TOwned<TBitmap> OnScreen(TWinControl* C)
    {
        TOwned<TBitmap> b(New<TBitmap>(C->Width(), C->Height(), pf24bit));
        HDC dc = ::GetWindowDC(C->Handle());
        ::BitBlt(b->Canvas()->Handle(), 0, 0, C->Width(), C->Height(), dc, 0, 0, SRCCOPY);
        ::ReleaseDC(C->Handle(), dc);
        ::GdiFlush();
        return b;
    }

    static TPoint Centre(const TRect& R) { return TPoint((R.left + R.right) / 2, (R.top + R.bottom) / 2); }

    void Move(TsPageControl* Pc, const TPoint& P)
    {
        Input.Cursor = Pc->ClientToScreen(P);
        ::SendMessageW(Pc->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(P.x, P.y));
    }
    void Press(TsPageControl* Pc, const TPoint& P)
    {
        Move(Pc, P);
        ::SendMessageW(Pc->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(P.x, P.y));
    }
    void Release(TsPageControl* Pc, const TPoint& P)
    {
        Move(Pc, P);
        ::SendMessageW(Pc->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(P.x, P.y));
    }
};

struct TCloseLog {
    std::vector<int> Pages;
    bool CanClose = true;
    TkvCloseAction Action = kvaFree;
    std::function<void(int)> Also;
    void Close(TComponent*, int PageIndex, bool& CanCloseArg, TkvCloseAction& ActionArg)
    {
        Pages.push_back(PageIndex);
        CanCloseArg = CanClose;
        ActionArg = Action;
        if (Also)
            Also(PageIndex);
    }
};

const wchar_t* const kSideNames[] = {L"top", L"bottom", L"left", L"right"};

struct TPageEvents {
    bool Allow = true;
    void Changing(TObject*, bool& AllowChange) { AllowChange = Allow; }
};

} // namespace

TEST_F(Pages, EachSidePaintsItsPageAreaAndTabsFromTheSkin)
{
    const wchar_t* pageSections[] = {L"PAGECONTROL", L"PAGECONTROLBOTTOM", L"PAGECONTROLLEFT", L"PAGECONTROLRIGHT"};
    const wchar_t* tabSections[] = {L"TABTOP", L"TABBOTTOM", L"TABLEFT", L"TABRIGHT"};
    for (TTabPosition side : {tpTop, tpBottom, tpLeft, tpRight}) {
        SCOPED_TRACE(kSideNames[side]);
        TsPageControl* pc = NewPages(3, side);
        pc->SetActivePage(pc->Pages(1));
        TOwned<TBitmap> got = Shot(pc);
        SaveArtifact(got.get(), std::string("pagecontrol-") + std::string(kSideNames[side], kSideNames[side] + wcslen(kSideNames[side])) + ".png");
        const TsPageTabs tabs = pc->PageTabs();
        ASSERT_EQ(tabs.Layout.Count(), 3);
        EXPECT_EQ(pc->ChangedSkinSection, pageSections[side]);
        // The strip's background: what the form shows beside the tabs.
        const TRect strip = tabs.Layout.TabsRect();
        const TColor back = Px(got.get(), side == tpLeft ? 1 : strip.right - 2, side == tpTop ? 1 : strip.bottom - 2);
        // The page area, under the page that shows it, is its side's section.
        const TRect page = tabs.Layout.PageRect();
        TOwned<TBitmap> pageLook = SectionOver(pageSections[side], 0, page, back);
        // Its edge away from the tabs, and a line further in.
        const TTabPosition across[] = {tpBottom, tpTop, tpRight, tpLeft};
        EXPECT_EQ(EdgeDiff(got.get(), page, across[side], 0, pageLook.get()), 0);
        EXPECT_EQ(EdgeDiff(got.get(), page, across[side], 20, pageLook.get()), 0);
        // Tabs along their outer edges: the active one pressed (2), over them all.
        const TRect active = tabs.SkinTabRect(1, true);
        for (int p = 0; p < 3; ++p) {
            SCOPED_TRACE(p);
            const bool isActive = p == 1;
            const TRect r = tabs.SkinTabRect(p, isActive);
            TOwned<TBitmap> want = SectionOver(tabSections[side], isActive ? 2 : 0, r, back);
            for (int line = 0; line < 2; ++line)
                EXPECT_EQ(EdgeDiff(got.get(), r, side, line, want.get(), isActive ? TRect() : active), 0) << line;
        }
        TObject* o = pc;
        FreeAndNil(o);
    }
}

TEST_F(Pages, TheScrollerPaintsWithItsPageControlsManager)
{
    TsPageControl* pc = NewPages(12, tpTop, 240, 150);
    ASSERT_NE(pc->UpDown, nullptr);
    TsUpDown* ud = pc->UpDown;
    auto alone = [&] {
        TOwned<TBitmap> b(New<TBitmap>(ud->Width(), ud->Height(), pf24bit));
        ud->PaintTo(b->Canvas()->Handle(), 0, 0);
        ::GdiFlush();
        return b;
    };
    TOwned<TBitmap> skinned = alone();
    // The page control skinned by a manager of its own, the default one off:
    // the scroller keeps the skin's buttons.
    TOwned<TsSkinManager> own(managertest::NewManager());
    pc->SkinData()->SetSkinManager(own.get());
    Manager->SetActive(false);
    ASSERT_TRUE(pc->SkinData()->Skinned(true));
    ASSERT_EQ(pc->UpDown, ud);
    TOwned<TBitmap> got = alone();
    int differ = 0;
    for (int y = 0; y < ud->Height(); ++y)
        for (int x = 0; x < ud->Width(); ++x)
            differ += Px(got.get(), x, y) != Px(skinned.get(), x, y);
    EXPECT_EQ(differ, 0);
    TObject* o = pc;
    FreeAndNil(o);
    Manager->SetActive(true);
}

TEST_F(Pages, HiddenTabsKeepPagesAndTabsApart)
{
    TsPageControl* pc = NewPages(4);
    pc->Pages(1)->SetTabVisible(false);
    pc->SetActivePage(pc->Pages(3));
    Settle(pc);
    EXPECT_EQ(pc->TabIndex(), 2);
    EXPECT_EQ(pc->VisibleTabsCount(), 3);
    const TsPageTabs tabs = pc->PageTabs();
    EXPECT_EQ(tabs.TabOfPage, (std::vector<int>{0, -1, 1, 2}));
    // The page under a tab is found by page, not by tab.
    EXPECT_EQ(pc->GetTabUnderMouse(Centre(pc->TabRect(1))), 2);
    EXPECT_EQ(pc->GetTabUnderMouse(Centre(pc->TabRect(2))), 3);
    // The active tab is the active page's, painted pressed.
    TOwned<TBitmap> got = Shot(pc);
    const TRect strip = tabs.Layout.TabsRect();
    const TColor back = Px(got.get(), strip.right - 2, 1);
    const TRect active = tabs.SkinTabRect(3, true);
    EXPECT_EQ(active, pc->SkinTabRect(2, true));
    EXPECT_EQ(EdgeDiff(got.get(), active, tpTop, 0, SectionOver(L"TABTOP", 2, active, back).get()), 0);
    // Clicking the second tab shows the third page.
    const TPoint p = Centre(pc->TabRect(1));
    ::SendMessageW(pc->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    ::SendMessageW(pc->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(pc->ActivePage(), pc->Pages(2));
}

TEST_F(Pages, OverflowingTabsGetTheSkinnedScroller)
{
    TsPageControl* pc = NewPages(12, tpTop, 240, 150);
    ASSERT_NE(pc->UpDown, nullptr);
    TsUpDown* ud = pc->UpDown;
    EXPECT_EQ(::FindWindowExW(pc->Handle(), nullptr, UPDOWN_CLASSW, nullptr), nullptr) << "the system's is gone";
    EXPECT_EQ(ud->Left() + ud->Width(), pc->Width());
    EXPECT_EQ(ud->Top(), 0);
    EXPECT_EQ(ud->Orientation(), udHorizontal);
    EXPECT_EQ(ud->ButtonSkin(), L"UPDOWNBTN");
    EXPECT_EQ(ud->Position(), 0);
    const int hidden = pc->GetInVisibleItemCount();
    EXPECT_GT(hidden, 0);
    EXPECT_EQ(ud->Max(), hidden);
    TOwned<TBitmap> before = Shot(pc);
    // Painted from the first picture on, as it paints alone.
    TOwned<TBitmap> alone(New<TBitmap>(ud->Width(), ud->Height(), pf24bit));
    ud->PaintTo(alone->Canvas()->Handle(), 0, 0);
    int off = 0;
    for (int y = 0; y < ud->Height(); ++y)
        for (int x = 0; x < ud->Width(); ++x)
            off += Px(before.get(), ud->Left() + x, ud->Top() + y) != Px(alone.get(), x, y);
    EXPECT_EQ(off, 0);
    EXPECT_TRUE(ud->SkinPainting());
    // Its right arrow scrolls the tabs by one.
    const TPoint right(ud->Width() - 4, ud->Height() / 2);
    ::SendMessageW(ud->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(right.x, right.y));
    ::SendMessageW(ud->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(right.x, right.y));
    EXPECT_LT(pc->TabRect(0).right, 5);
    EXPECT_GT(pc->TabRect(1).left, 0);
    EXPECT_EQ(ud->Position(), 1);
    EXPECT_EQ(pc->PageTabs().ScrollPosition(), 1);
    TOwned<TBitmap> after = Shot(pc);
    SaveArtifact(after.get(), "pagecontrol-scrolled.png");
    int changed = 0;
    for (int y = 0; y < pc->TabRect(1).bottom; ++y)
        for (int x = 0; x < 120; ++x)
            changed += Px(after.get(), x, y) != Px(before.get(), x, y);
    EXPECT_GT(changed, 100) << "the strip shows other tabs";

    // With a hidden tab the scroller counts tabs, not pages.
    pc->Pages(2)->SetTabVisible(false);
    Settle(pc);
    EXPECT_EQ(ud->Position(), 0) << "new tabs start unscrolled";
    for (int i = 0; i < 2; ++i) {
        ::SendMessageW(ud->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(right.x, right.y));
        ::SendMessageW(ud->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(right.x, right.y));
    }
    EXPECT_EQ(pc->PageTabs().ScrollPosition(), 2);
    // Told again where the tabs stand, the scroller takes the tab index (the
    // page index, 3, would step past a tab).
    ud->SetPosition(0);
    pc->UpdateUpDown();
    EXPECT_EQ(ud->Position(), 2);

    // At the bottom it stands at the bottom right; multi-line tabs and tabs
    // on the sides never get it.
    TsPageControl* bottom = NewPages(12, tpBottom, 240, 150);
    ASSERT_NE(bottom->UpDown, nullptr);
    EXPECT_EQ(bottom->UpDown->Top() + bottom->UpDown->Height(), bottom->Height());
    bottom->SetMultiLine(true);
    Settle(bottom);
    EXPECT_EQ(bottom->UpDown, nullptr);
    TsPageControl* left = NewPages(12, tpLeft, 240, 150);
    EXPECT_EQ(left->UpDown, nullptr);

    // Without a skin the system's scroller comes back.
    Manager->SetActive(false);
    Settle(pc);
    EXPECT_EQ(pc->UpDown, nullptr);
    EXPECT_NE(::FindWindowExW(pc->Handle(), nullptr, UPDOWN_CLASSW, nullptr), nullptr);
}

namespace {

// The close picture's look in a button rectangle: red when hot or pressed.
bool Reddish(TColor C)
{
    return GetRValue(C) > 150 && GetGValue(C) < 130 && GetBValue(C) < 130;
}

// The pixels of a caption's colour in R: how many, and the columns they span.
struct TInk {
    int Count = 0;
    int Left = INT_MAX;
    int Right = -1;
};

TInk InkOf(TBitmap* B, const TRect& R, TColor Colour)
{
    TInk ink;
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x)
            if (Px(B, x, y) == Colour) {
                ++ink.Count;
                ink.Left = std::min(ink.Left, x);
                ink.Right = std::max(ink.Right, x);
            }
    return ink;
}

} // namespace

// A tab with a close button is wide enough for its whole caption and the
// button: the caption shows every pixel it shows without buttons, clear of
// the button (skinned: centred in what the button leaves), in every state
// of the button; without a skin beside the flat buttons.
TEST_F(Pages, EachTabHoldsItsWholeCaptionBesideItsCloseButton)
{
    const int tab = Manager->GetSkinIndex(L"TABTOP");
    ASSERT_GE(tab, 0);
    const TsGeneralData& look = Manager->gd[size_t(tab)];
    for (bool skinned : {true, false})
        for (TTabPosition side : {tpTop, tpBottom}) {
            SCOPED_TRACE(std::string(skinned ? "skinned " : "unskinned ") + (side == tpTop ? "top" : "bottom"));
            Manager->SetActive(skinned);
            TsPageControl* pc = NewPages(3, side);
            pc->SetActivePage(pc->Pages(1));
            Settle(pc);
            // The caption's colour: the text's (unskinned), the section's
            // normal or, on the active tab, hot colour.
            auto ink = [&](TBitmap* B, const TRect& T, int Page) {
                const TColor c = !skinned ? ColorToRGB(clBtnText)
                                          : ColorToRGB(Page == 1 ? look.HotFontColor[1] : look.FontColor[1]);
                return InkOf(B, T, c);
            };
            auto tabRect = [&](int Page) {
                return skinned ? pc->PageTabs().SkinTabRect(Page, Page == 1) : TRect(pc->TabRect(Page));
            };
            // Each caption's pixels, and how far in from its tab's left edge they start.
            std::vector<int> whole, indent;
            {
                TOwned<TBitmap> plain = Shot(pc);
                for (int p = 0; p < 3; ++p) {
                    const TInk i = ink(plain.get(), tabRect(p), p);
                    whole.push_back(i.Count);
                    indent.push_back(i.Left - tabRect(p).left);
                    EXPECT_GT(whole.back(), 10) << p;
                }
            }
            pc->SetShowCloseBtns(true);
            Settle(pc);
            const TPoint third = Centre(skinned ? pc->PageTabs().CloseBtnOf(2)
                                                : static_cast<TsTabSheet*>(pc->Pages(2))->Btn->BoundsRect());
            for (int state = 0; state < (skinned ? 3 : 1); ++state) {
                SCOPED_TRACE(state);
                if (state == 1)
                    Move(pc, third);
                if (state == 2)
                    Press(pc, third);
                TOwned<TBitmap> got = Shot(pc);
                for (int p = 0; p < 3; ++p) {
                    SCOPED_TRACE(p);
                    const TRect t = tabRect(p);
                    const TRect b = skinned ? pc->PageTabs().CloseBtnOf(p)
                                            : static_cast<TsTabSheet*>(pc->Pages(p))->Btn->BoundsRect();
                    ASSERT_FALSE(b.IsEmpty());
                    const TInk i = ink(got.get(), TRect(t.left, t.top, b.left, t.bottom), p);
                    EXPECT_EQ(i.Count, whole[size_t(p)]) << "the whole caption left of the button";
                    EXPECT_LT(i.Right, b.left - 1) << "a clear column before the button";
                    // Skinned, the caption is centred in what the button
                    // leaves: it starts as far in as without buttons.
                    if (skinned) {
                        EXPECT_LE(std::abs(i.Left - t.left - indent[size_t(p)]), 2) << "centred beside the button";
                    }
                }
            }
            Release(pc, TPoint(150, 150));
            TObject* o = pc;
            FreeAndNil(o);
        }
    Manager->SetActive(true);
}

TEST_F(Pages, CloseButtonsLightPressAndCloseOnlyTheirOwnPage)
{
    TsPageControl* pc = NewPages(4, tpTop, 400);
    TCloseLog log;
    pc->OnCloseBtnClick = Bind(&log, &TCloseLog::Close);
    pc->SetShowCloseBtns(true);
    Settle(pc);
    ASSERT_GE(pc->BtnIndex, 0);
    const TsMaskData& close = Manager->ma[size_t(pc->BtnIndex)];
    EXPECT_EQ(close.PropertyName, L"SICONCLOSE");
    EXPECT_EQ(pc->BtnWidth, WidthOfImage(close));
    EXPECT_EQ(pc->BtnHeight, HeightOfImage(close));
    EXPECT_EQ(pc->ComponentCount(), 0) << "no unskinned buttons while skinned";
    const TsPageTabs tabs = pc->PageTabs();
    const TRect b1 = tabs.CloseBtnOf(1), b2 = tabs.CloseBtnOf(2);
    ASSERT_FALSE(b1.IsEmpty());
    EXPECT_EQ(b1, pc->BtnRect(1));

    TOwned<TBitmap> normal = Shot(pc);
    EXPECT_FALSE(Reddish(Commonest(normal.get(), b1, clNone)));
    // Hot under the mouse (and its tab with it), normal beside it.
    Move(pc, Centre(b1));
    EXPECT_EQ(pc->CloseBtnState(1), 1);
    EXPECT_EQ(pc->CurItem, 1);
    TOwned<TBitmap> hot = Shot(pc);
    EXPECT_TRUE(Reddish(Commonest(hot.get(), b1, clNone)));
    EXPECT_FALSE(Reddish(Commonest(hot.get(), b2, clNone)));
    Move(pc, TPoint(b1.left - 8, b1.top + 2));
    EXPECT_EQ(pc->CloseBtnState(1), 0);
    EXPECT_EQ(pc->CurItem, 1);
    // Pressed: the press ends there (the page does not change).
    Press(pc, Centre(b1));
    EXPECT_EQ(pc->CloseBtnState(1), 2);
    EXPECT_EQ(pc->PressedBtn(), 1);
    EXPECT_EQ(pc->ActivePage(), pc->Pages(0));
    TOwned<TBitmap> pressed = Shot(pc);
    EXPECT_TRUE(Reddish(Commonest(pressed.get(), b1, clNone)));
    EXPECT_NE(Commonest(pressed.get(), b1, clNone), Commonest(hot.get(), b1, clNone));
    // Released over another tab's button: nothing closes.
    Release(pc, Centre(b2));
    EXPECT_EQ(pc->PressedBtn(), -1);
    EXPECT_TRUE(log.Pages.empty());
    // Released elsewhere, or pressed elsewhere and released on it: nothing.
    Press(pc, Centre(b1));
    Release(pc, TPoint(150, 150));
    Press(pc, TPoint(150, 150));
    Release(pc, Centre(b1));
    EXPECT_TRUE(log.Pages.empty());
    EXPECT_EQ(pc->PageCount(), 4);
    // Pressed and released on it: its page goes.
    TTabSheet* second = pc->Pages(1);
    Press(pc, Centre(b1));
    Release(pc, Centre(b1));
    EXPECT_EQ(log.Pages, std::vector<int>{1});
    EXPECT_EQ(pc->PageCount(), 3);
    EXPECT_EQ(pc->IndexOfPage(second), -1);
    EXPECT_EQ(pc->ActivePage(), pc->Pages(0));
    // The mouse leaving puts every button back.
    Move(pc, Centre(pc->PageTabs().CloseBtnOf(1)));
    pc->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(pc->CloseBtnState(1), 0);
    EXPECT_EQ(pc->CurItem, -1);
}

namespace {

// The pixels a picture covers whatever lies behind it (painted alike over
// white and over black by Draw), and how many of them Got does not show at
// R's top-left; pixels inside Skip aside.
struct TCover {
    int Opaque = 0;
    int Differ = 0;
};

TCover CoverDiff(TBitmap* Got, const TRect& R, const std::function<void(TBitmap*)>& Draw, const TRect& Skip = {})
{
    TOwned<TBitmap> over[2];
    for (int i = 0; i < 2; ++i) {
        over[i].reset(New<TBitmap>(R.Width(), R.Height(), pf24bit));
        FillDC(over[i]->Canvas()->Handle(), TRect(0, 0, R.Width(), R.Height()), i ? clBlack : clWhite);
        Draw(over[i].get());
    }
    ::GdiFlush();
    TCover c;
    for (int y = 0; y < R.Height(); ++y)
        for (int x = 0; x < R.Width(); ++x) {
            const TColor w = Px(over[0].get(), x, y);
            if (w != Px(over[1].get(), x, y) || Skip.Contains(TPoint(R.left + x, R.top + y)))
                continue;
            ++c.Opaque;
            c.Differ += Px(Got, R.left + x, R.top + y) != w;
        }
    return c;
}

// The box around the pixels of Colour in R, empty when there are none.
TRect InkBox(TBitmap* B, const TRect& R, TColor Colour)
{
    TRect box;
    bool any = false;
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x)
            if (Px(B, x, y) == Colour) {
                const TRect dot(x, y, x + 1, y + 1);
                if (any)
                    ::UnionRect(&box, &box, &dot);
                else
                    box = dot;
                any = true;
            }
    return box;
}

// The built-in skin as a folder of its own, its description edited.
struct TSkinCopy {
    TTempDir Dir;
    UnicodeString Name;

    explicit TSkinCopy(const std::function<void(std::string&)>& Edit)
    {
        static int made = 0;
        Name = L"Skin copy " + IntToStr(++made);
        const std::wstring skin = Dir.File(Name.c_str()) + L"\\";
        ::CreateDirectoryW(skin.c_str(), nullptr);
        ::CopyFileW(builtin::Path(L"builtin/MASTER.BMP").c_str(), (skin + L"MASTER.BMP").c_str(), FALSE);
        std::string text;
        {
            TFileStream in(builtin::Path(L"builtin/Options.dat"), fmOpenRead | fmShareDenyWrite);
            text.resize(std::size_t(in.Size()));
            in.ReadBuffer(text.data(), int32_t(text.size()));
        }
        Edit(text);
        TFileStream out(skin + L"Options.dat", fmCreate);
        out.WriteBuffer(text.data(), int32_t(text.size()));
    }
    void Use(TsSkinManager* Manager)
    {
        Manager->SetSkinDirectory(Dir.Path().c_str());
        Manager->SetSkinName(Name);
        ASSERT_TRUE(Manager->Active()) << "the copy loads";
    }
};

// Takes the line that starts with Start out of a description.
void DropLine(std::string& Text, const std::string& Start)
{
    const std::size_t at = Text.find("\r\n" + Start);
    ASSERT_NE(at, std::string::npos) << Start;
    Text.erase(at, Text.find("\r\n", at + 2) - at);
}

// Takes a section, heading and keys, out of a description.
void DropSection(std::string& Text, const std::string& Section)
{
    const std::size_t at = Text.find("\r\n[" + Section + "]\r\n");
    ASSERT_NE(at, std::string::npos) << Section;
    Text.erase(at, Text.find("\r\n[", at + 2) - at);
}

} // namespace

// A close button with a section of its own is 15 x 15: the section for the
// button's state under a bold red "X", which moves one pixel right and down
// while the button is pressed.
TEST_F(Pages, ACloseButtonSectionShowsUnderARedXThatSinksWhenPressed)
{
    TsPageControl* pc = NewPages(3, tpTop, 400);
    pc->SetShowCloseBtns(true);
    pc->SetCloseBtnSkin(L"BUTTON");
    Settle(pc);
    EXPECT_EQ(pc->BtnIndex, Manager->GetSkinIndex(L"BUTTON"));
    const TRect b = pc->PageTabs().CloseBtnOf(1);
    ASSERT_EQ(b.Width(), 15);
    ASSERT_EQ(b.Height(), 15);
    TRect ink[3];
    for (int state = 0; state < 3; ++state) {
        SCOPED_TRACE(state);
        if (state == 1)
            Move(pc, Centre(b));
        if (state == 2)
            Press(pc, Centre(b));
        ASSERT_EQ(pc->CloseBtnState(1), state);
        TOwned<TBitmap> got = Shot(pc);
        ink[state] = InkBox(got.get(), b, TColor(255));
        EXPECT_GE(ink[state].Width(), 4) << "the X";
        EXPECT_GE(ink[state].Height(), 4);
        // The section, around the X (its smoothed edge aside).
        TRect x = ink[state];
        ::InflateRect(&x, 1, 1);
        const TCover section = CoverDiff(got.get(), b, [&](TBitmap* B) {
            TCacheInfo ci;
            ci.FillColor = Px(B, 0, 0);
            PaintItem(Manager->GetSkinIndex(L"BUTTON"), L"BUTTON", ci, true, state, TRect(0, 0, 15, 15), TPoint(0, 0),
                      B, Manager, -1, -1);
        }, x);
        EXPECT_GT(section.Opaque, 60);
        EXPECT_EQ(section.Differ, 0) << "the section in the button's state";
    }
    EXPECT_EQ(ink[1], ink[0]) << "hot, the X stays";
    TRect sunk = ink[1];
    ::OffsetRect(&sunk, 1, 1);
    EXPECT_EQ(ink[2], sunk) << "pressed, the X sinks";
    Release(pc, TPoint(150, 150));
    EXPECT_EQ(pc->PageCount(), 3);
}

// The close picture comes from the skin in place: with neither close image
// there are no close buttons at all; without the small one the large one
// serves, at its own size.
TEST_F(Pages, NoCloseImageMeansNoButtonsAndTheLargeOneServesWithoutTheSmallOne)
{
    TsPageControl* pc = NewPages(3, tpTop, 400);
    pc->SetShowCloseBtns(true);
    Settle(pc);
    ASSERT_GE(pc->BtnIndex, 0);
    const TRect builtinBtn = pc->PageTabs().CloseBtnOf(1);
    ASSERT_FALSE(builtinBtn.IsEmpty());

    TSkinCopy neither([](std::string& T) {
        DropLine(T, "SICONCLOSE=");
        DropLine(T, "BICONCLOSE=");
    });
    neither.Use(Manager);
    Settle(pc);
    EXPECT_EQ(pc->BtnIndex, -1);
    EXPECT_TRUE(pc->BtnRect(1).IsEmpty());
    EXPECT_EQ(pc->ComponentCount(), 0) << "no flat buttons in their place";
    TOwned<TBitmap> with = Shot(pc);
    pc->SetShowCloseBtns(false);
    Settle(pc);
    TOwned<TBitmap> without = Shot(pc);
    int differ = 0;
    for (int y = 0; y < pc->Height(); ++y)
        for (int x = 0; x < pc->Width(); ++x)
            differ += Px(with.get(), x, y) != Px(without.get(), x, y);
    EXPECT_EQ(differ, 0) << "the control looks as without close buttons";
    pc->SetShowCloseBtns(true);
    Settle(pc);
    TCloseLog log;
    pc->OnCloseBtnClick = Bind(&log, &TCloseLog::Close);
    Press(pc, Centre(builtinBtn));
    Release(pc, Centre(builtinBtn));
    EXPECT_TRUE(log.Pages.empty());
    EXPECT_EQ(pc->PageCount(), 3);

    TSkinCopy noSmall([](std::string& T) { DropLine(T, "SICONCLOSE="); });
    noSmall.Use(Manager);
    Settle(pc);
    ASSERT_GE(pc->BtnIndex, 0);
    const TsMaskData& large = Manager->ma[size_t(pc->BtnIndex)];
    EXPECT_EQ(large.PropertyName, L"BICONCLOSE");
    EXPECT_EQ(TSize(pc->BtnWidth, pc->BtnHeight), TSize(WidthOfImage(large), HeightOfImage(large)));
    const TRect b = pc->PageTabs().CloseBtnOf(1);
    EXPECT_EQ(b.Width(), WidthOfImage(large));
    TOwned<TBitmap> got = Shot(pc);
    const TCover glyph = CoverDiff(got.get(), b, [&](TBitmap* B) {
        DrawSkinGlyph(B, TPoint(0, 0), 0, 1, large, MakeCacheInfo(B));
    });
    EXPECT_GT(glyph.Opaque, 10);
    EXPECT_EQ(glyph.Differ, 0) << "the large close image in the button";
    Manager->SetSkinName(managertest::BuiltinName());
}

// A skin without the top tabs' section has no tab pictures on any side and
// in any style: the tabs are their captions over what lies behind the strip.
TEST_F(Pages, ASkinWithoutTopTabsPaintsCaptionsAlone)
{
    TSkinCopy copy([](std::string& T) { DropSection(T, "TABTOP"); });
    copy.Use(Manager);
    ASSERT_LT(Manager->ConstData.IndexTabTop, 0);
    ASSERT_GE(Manager->GetSkinIndex(L"TABBOTTOM"), 0);
    const struct {
        const char* Name;
        TTabPosition Side;
        TTabStyle Style;
    } looks[] = {{"tabs at the bottom", tpBottom, tsTabs}, {"buttons", tpTop, tsButtons}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.Name);
        TsPageControl* pc = NewPages(3, look.Side);
        pc->SetStyle(look.Style);
        pc->SetActivePage(pc->Pages(1));
        Settle(pc);
        TOwned<TBitmap> got = Shot(pc);
        const TRect strip = pc->PageTabs().Layout.TabsRect();
        const TColor back = Px(got.get(), strip.right - 2, look.Side == tpTop ? 1 : strip.bottom - 2);
        for (int page : {0, 2}) {
            SCOPED_TRACE(page);
            const TRect r = pc->TabRect(page);
            ASSERT_FALSE(r.IsEmpty());
            const int edge = look.Side == tpTop ? r.top : r.bottom - 1;
            int off = 0;
            for (int x = r.left; x < r.right; ++x)
                off += Px(got.get(), x, edge) != back;
            EXPECT_EQ(off, 0) << "no tab's border";
            EXPECT_EQ(Commonest(got.get(), r, clNone), back) << "no tab's face";
            EXPECT_GT(Colours(got.get(), r).size(), 1u) << "the caption";
        }
        TObject* o = pc;
        FreeAndNil(o);
    }
    Manager->SetSkinName(managertest::BuiltinName());
}

// A sheet whose own tab section the skin lacks has a tab without a
// background, active or not: its caption over the strip.
TEST_F(Pages, ATabSectionTheSkinLacksLeavesTheTabItsCaptionAlone)
{
    TsPageControl* pc = NewPages(3);
    for (int page : {0, 2})
        static_cast<TsTabSheet*>(pc->Pages(page))->SetTabSkin(L"NOSUCHSECTION");
    Settle(pc);
    TOwned<TBitmap> got = Shot(pc);
    const TsPageTabs tabs = pc->PageTabs();
    const TColor back = Px(got.get(), tabs.Layout.TabsRect().right - 2, 1);
    for (int page : {0, 2}) {
        SCOPED_TRACE(page);
        const TRect r = tabs.SkinTabRect(page, page == 0);
        int off = 0;
        for (int x = r.left; x < r.right; ++x)
            off += Px(got.get(), x, r.top) != back;
        EXPECT_EQ(off, 0) << "no tab's border";
        const TRect above(r.left, r.top, r.right, tabs.Layout.PageRect().top);
        EXPECT_EQ(Commonest(got.get(), above, clNone), back) << "no tab's face";
        EXPECT_GT(Colours(got.get(), above).size(), 1u) << "the caption";
    }
    // The sheet between them keeps the common look.
    const TRect r = tabs.SkinTabRect(1, false);
    EXPECT_EQ(EdgeDiff(got.get(), r, tpTop, 0, SectionOver(L"TABTOP", 0, r, back).get(), tabs.SkinTabRect(0, true)),
              0);
}

// Owner-drawn tabs are the handler's alone: it hears, for each tab, whether
// the tab is hot or active; without a handler a tab shows only its
// background.
TEST_F(Pages, OwnerDrawnTabsAreTheHandlersAloneAndItHearsTheHotOneToo)
{
    struct THandler {
        std::map<int, bool> Lit;
        void Draw(TCustomTabControl*, int Index, const TRect&, bool Active) { Lit[Index] = Active; }
    } handler;
    TsPageControl* pc = NewPages(3);
    pc->SetHotTrack(true);
    pc->SetOwnerDraw(true);
    pc->OnDrawTab = Bind(&handler, &THandler::Draw);
    Settle(pc);
    Move(pc, Centre(pc->TabRect(1)));
    ASSERT_EQ(pc->CurItem, 1);
    Shot(pc);
    EXPECT_EQ(handler.Lit, (std::map<int, bool>{{0, true}, {1, true}, {2, false}}));

    pc->OnDrawTab = TDrawTabEvent();
    TOwned<TBitmap> got = Shot(pc);
    const TsPageTabs tabs = pc->PageTabs();
    const TColor back = Px(got.get(), tabs.Layout.TabsRect().right - 2, 1);
    const TRect r = tabs.SkinTabRect(2, false);
    TOwned<TBitmap> face = SectionOver(L"TABTOP", 0, r, back);
    int differ = 0;
    for (int y = r.top + 2; y < tabs.Layout.PageRect().top; ++y)
        for (int x = r.left + 2; x < r.right - 2; ++x)
            differ += Px(got.get(), x, y) != Px(face.get(), x - r.left, y - r.top);
    EXPECT_EQ(differ, 0) << "no caption";
}

// A press on a button-style tab shows it hot, also without hot tracking,
// while the page change it asks for is refused.  (With the page-change
// animation on, a refused change moves the mouse to the corner first.)
TEST_F(Pages, APressedButtonTabShowsHotWhileItsPageIsRefused)
{
    Manager->AnimEffects()->PageChange()->SetActive(false);
    TPageEvents events;
    events.Allow = false;
    TsPageControl* pc = NewPages(3);
    pc->SetStyle(tsButtons);
    pc->OnChanging = Bind(&events, &TPageEvents::Changing);
    Settle(pc);
    Form->Show();
    const TRect tab = pc->TabRect(1);
    const TPoint at = Centre(tab);
    Move(pc, at);
    auto looks = [&](int State) {
        TOwned<TBitmap> got = Shot(pc);
        const TColor back = Px(got.get(), pc->PageTabs().Layout.TabsRect().right - 2, 1);
        return EdgeDiff(got.get(), tab, tpTop, 0, SectionOver(L"BUTTON", State, tab, back).get()) == 0;
    };
    EXPECT_TRUE(looks(0)) << "not hot without hot tracking";
    ::SendMessageW(pc->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::SendMessageW(pc->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    ASSERT_EQ(pc->ActivePageIndex(), 0) << "the change refused";
    EXPECT_TRUE(looks(1)) << "pressed: hot";
    // Leaving the tab ends it.
    Move(pc, TPoint(pc->Width() - 5, pc->Height() - 5));
    EXPECT_TRUE(looks(0));
}

TEST_F(Pages, TheCloseEventNamesTheTabAndDecides)
{
    TsPageControl* pc = NewPages(5);
    TCloseLog log;
    pc->OnCloseBtnClick = Bind(&log, &TCloseLog::Close);
    pc->SetShowCloseBtns(true);
    pc->Pages(0)->SetTabVisible(false);
    pc->SetActivePage(pc->Pages(3));
    Settle(pc);
    auto click = [&](int Page) {
        const TRect b = pc->PageTabs().CloseBtnOf(Page);
        ASSERT_FALSE(b.IsEmpty()) << Page;
        Press(pc, Centre(b));
        Release(pc, Centre(b));
    };
    // The tab's index: the second page's tab is the first one shown.
    log.CanClose = false;
    click(1);
    EXPECT_EQ(log.Pages, std::vector<int>{0});
    EXPECT_EQ(pc->PageCount(), 5) << "refused";
    // Hidden rather than freed.
    log.CanClose = true;
    log.Action = kvaHide;
    click(2);
    EXPECT_EQ(pc->PageCount(), 5);
    EXPECT_FALSE(pc->Pages(2)->TabVisible());
    EXPECT_EQ(pc->ActivePage(), pc->Pages(3)) << "closing another page keeps the active one";
    // The active page gives way to the page that takes its place.
    log.Action = kvaFree;
    TTabSheet* last = pc->Pages(4);
    click(3);
    EXPECT_EQ(pc->PageCount(), 4);
    EXPECT_EQ(pc->ActivePage(), last);
    // The last page, active, gives way to the one before it with a tab.
    click(3);
    EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
    EXPECT_EQ(log.Pages, (std::vector<int>{0, 1, 1, 1}));
    // A page left of the active one closes: the active page stays, not the
    // page that comes to stand at its index.
    AddPage(pc, L"Page 6");
    AddPage(pc, L"Page 7");
    TTabSheet* active = pc->Pages(3);
    pc->SetActivePage(active);
    Settle(pc);
    click(1);
    EXPECT_EQ(pc->PageCount(), 4);
    EXPECT_EQ(pc->ActivePage(), active);
    EXPECT_EQ(log.Pages.back(), 0);
}

TEST_F(Pages, AClosedPageMayBeFreedByItsOwnEventAndTheControlToo)
{
    TsPageControl* pc = NewPages(3);
    pc->SetShowCloseBtns(true);
    Settle(pc);
    TCloseLog log;
    log.Also = [&](int Page) { DeletePage(pc->Pages(Page)); };
    pc->OnCloseBtnClick = Bind(&log, &TCloseLog::Close);
    TTabSheet* third = pc->Pages(2);
    const TRect b = pc->PageTabs().CloseBtnOf(1);
    Press(pc, Centre(b));
    Release(pc, Centre(b));
    EXPECT_EQ(pc->PageCount(), 2);
    EXPECT_EQ(pc->Pages(1), third) << "only the page closed went";
    Shot(pc);

    // The handler frees the whole control.
    log.Also = [&](int) {
        TObject* o = pc;
        FreeAndNil(o);
    };
    const TRect b2 = pc->PageTabs().CloseBtnOf(1);
    Press(pc, Centre(b2));
    Release(pc, Centre(b2));
    EXPECT_EQ(Form->ComponentCount(), 0) << "the pages went with the control that held them";
    Painted();
}

TEST_F(Pages, WithoutASkinEachTabGetsAFlatCloseButtonFreedWithItsPage)
{
    Manager->SetActive(false);
    for (TTabPosition side : {tpTop, tpLeft}) {
        SCOPED_TRACE(kSideNames[side]);
        TsPageControl* pc = NewPages(3, side);
        auto* plain = New<TTabSheet>(Form.get());  // a page of the class library gets none
        plain->SetPageControl(pc);
        static_cast<TsTabSheet*>(pc->Pages(2))->SetUseCloseBtn(false);
        pc->SetShowCloseBtns(true);
        Settle(pc);
        auto* first = static_cast<TsTabSheet*>(pc->Pages(0));
        ASSERT_NE(first->Btn, nullptr);
        EXPECT_EQ(first->Btn->Page, first);
        EXPECT_EQ(first->Btn->Parent(), pc);
        EXPECT_EQ(first->Btn->Caption(), L"X");
        EXPECT_TRUE(first->Btn->Flat());
        EXPECT_EQ(first->Btn->Font()->Color(), TColor(255));
        EXPECT_EQ(static_cast<TsTabSheet*>(pc->Pages(2))->Btn, nullptr);
        const TRect tab = pc->TabRect(0);
        const TRect want = side == tpLeft ? TRect(tab.left + 1, tab.top + 1, tab.left + 16, tab.top + 16)
                                          : TRect(tab.right - 16, tab.top + 1, tab.right - 1, tab.top + 16);
        EXPECT_EQ(first->Btn->BoundsRect(), want);
        EXPECT_EQ(pc->ComponentCount(), 2) << "two buttons, owned by the control";

        // A hidden tab hides its button; its tab back shows it again.
        first->SetTabVisible(false);
        Settle(pc);
        EXPECT_FALSE(first->Btn->Visible());
        first->SetTabVisible(true);
        Settle(pc);
        EXPECT_TRUE(first->Btn->Visible());

        // The close event refuses: nothing closes; or hides the tab.
        TCloseLog log;
        pc->OnCloseBtnClick = Bind(&log, &TCloseLog::Close);
        auto* second = static_cast<TsTabSheet*>(pc->Pages(1));
        log.CanClose = false;
        second->Btn->Click();
        EXPECT_EQ(pc->PageCount(), 4);
        EXPECT_TRUE(second->TabVisible());
        EXPECT_TRUE(second->Btn->Visible());
        log.CanClose = true;
        log.Action = kvaHide;
        first->Btn->Click();
        EXPECT_EQ(pc->PageCount(), 4);
        EXPECT_FALSE(first->TabVisible());
        // The event is given the tab's index: the second page's tab is the
        // first one shown now.
        log.Pages.clear();
        log.CanClose = false;
        Settle(pc);
        second->Btn->Click();
        EXPECT_EQ(log.Pages, std::vector<int>{0});
        log.CanClose = true;
        first->SetTabVisible(true);
        Settle(pc);
        log.Pages.clear();
        log.Action = kvaFree;
        // The click closes the page, which takes its button along.
        second->Btn->Click();
        EXPECT_EQ(log.Pages, std::vector<int>{1});
        EXPECT_EQ(pc->PageCount(), 3);
        EXPECT_EQ(pc->ComponentCount(), 1);
        Settle(pc);
        Painted();
        // Switching the buttons off frees them.
        pc->SetShowCloseBtns(false);
        EXPECT_EQ(pc->ComponentCount(), 0);
        EXPECT_EQ(first->Btn, nullptr);
        TObject* o = pc;
        FreeAndNil(o);
    }
    // Skinned again, the buttons are painted and the components go.
    TsPageControl* pc = NewPages(2);
    pc->SetShowCloseBtns(true);
    Settle(pc);
    EXPECT_EQ(pc->ComponentCount(), 2);
    Manager->SetActive(true);
    Settle(pc);
    EXPECT_EQ(pc->ComponentCount(), 0);
    EXPECT_FALSE(pc->BtnRect(0).IsEmpty());
}

TEST_F(Pages, DeletePageTakesAnyPageAndPicksANeighbour)
{
    TsPageControl* pc = NewPages(4);
    TTabSheet* a = pc->Pages(0);
    TTabSheet* b = pc->Pages(1);
    TTabSheet* c = pc->Pages(2);
    TTabSheet* d = pc->Pages(3);
    // The first page, active: the one to its right.
    DeletePage(a);
    EXPECT_EQ(pc->PageCount(), 3);
    EXPECT_EQ(pc->ActivePage(), b);
    // A middle page, active: the one to its left.  Only its own tab is
    // touched, however many tabs there are (the system measures all of
    // them again at each insertion).
    pc->SetActivePage(c);
    {
        TTabListWatch watch(pc);
        DeletePage(c);
        EXPECT_LE(watch.Inserted, 1);
        EXPECT_LE(watch.Deleted, 2);
        EXPECT_EQ(watch.Cleared, 0);
    }
    EXPECT_EQ(pc->ActivePage(), b);
    // Hidden tabs are passed over, from the page's new place on.
    pc->SetActivePage(d);
    b->SetTabVisible(false);
    DeletePage(d);
    EXPECT_EQ(pc->ActivePage(), nullptr) << "no page with a tab is left";
    EXPECT_EQ(pc->PageCount(), 1);
    DeletePage(nullptr);
    DeletePage(b);
    EXPECT_EQ(pc->PageCount(), 0);
    // Moved one place to the left and freed, an active page whose left
    // neighbour has no tab gives way to the next page with one after it.
    for (int i = 0; i < 4; ++i)
        AddPage(pc, L"Page " + IntToStr(i + 1));
    TTabSheet* first = pc->Pages(0);
    TTabSheet* last = pc->Pages(3);
    pc->Pages(1)->SetTabVisible(false);
    pc->SetActivePage(pc->Pages(2));
    DeletePage(pc->Pages(2));
    EXPECT_EQ(pc->ActivePage(), last);
    // Not the active one: the active page stays.
    DeletePage(first);
    EXPECT_EQ(pc->ActivePage(), last);
    EXPECT_EQ(pc->PageCount(), 2);
    Painted();
}

TEST_F(Pages, TwoHundredPagesComeAndGoWithoutLeftovers)
{
    TsPageControl* pc = NewPages(1);
    pc->SetShowCloseBtns(true);
    const int formComponents = Form->ComponentCount();
    auto round = [&](bool Skinned) {
        Manager->SetActive(Skinned);
        for (int i = 0; i < 200; ++i)
            AddPage(pc, L"Tab " + IntToStr(i));
        pc->SetActivePage(pc->Pages(150));
        Settle(pc);
        Move(pc, Centre(pc->TabRect(0)));
        Shot(pc);
        EXPECT_EQ(pc->PageCount(), 201);
        for (TPassLimit pass(pc->PageCount(), "deleting the pages"); pc->PageCount() > 1 && pass.Next();)
            DeletePage(pc->Pages(pc->PageCount() - 1));
        Settle(pc);
        Shot(pc);
        EXPECT_EQ(pc->PageCount(), 1);
        EXPECT_EQ(pc->Tabs()->Count(), 1);
        EXPECT_EQ(pc->ControlCount(), 1 + (Skinned ? 0 : 1)) << "the page (and its unskinned button)";
        EXPECT_EQ(pc->ComponentCount(), Skinned ? 0 : 1);
        EXPECT_EQ(Form->ComponentCount(), formComponents);
        EXPECT_EQ(pc->UpDown, nullptr);
    };
    round(true);
    round(false);
    const TResourceCount before = CountResources();
    round(true);
    round(false);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

TEST_F(Pages, TeardownInEveryOrderLeavesNothing)
{
    auto build = [&](bool CloseButtons) {
        TsPageControl* pc = NewPages(14, tpTop, 240, 150);  // with the scroller
        pc->SetShowCloseBtns(CloseButtons);
        Settle(pc);
        Move(pc, Centre(pc->TabRect(1)));
        Shot(pc);
        return pc;
    };
    const std::vector<std::function<void()>> orders = {
        // The control first, its pages with it.
        [&] {
            TObject* o = build(true);
            FreeAndNil(o);
        },
        // The pages first, then the control.
        [&] {
            TsPageControl* pc = build(true);
            for (TPassLimit pass(pc->PageCount(), "freeing the pages"); pc->PageCount() && pass.Next();)
                delete pc->Pages(0);
            TObject* o = pc;
            FreeAndNil(o);
        },
        // Unskinned buttons, freed with the whole form.
        [&] {
            Manager->SetActive(false);
            build(true);
            Form.reset(TForm::CreateNew(Application));
            Form->SetBounds(0, 0, 320, 240);
            Form->HandleNeeded();
            Manager->SetActive(true);
        },
        // The skin manager before the control.
        [&] {
            TsPageControl* pc = build(false);
            FreeAndNil(Manager);
            Settle(pc);
            Painted();
            TObject* o = pc;
            FreeAndNil(o);
            Manager = managertest::NewManager();
        },
    };
    for (auto& order : orders)
        order();
    const TResourceCount before = CountResources();
    for (auto& order : orders)
        order();
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
    EXPECT_EQ(Form->ComponentCount(), 0);
}

TEST_F(Pages, HotTabsRepaintByInvalidationWithoutPumpingMessages)
{
    TsPageControl* pc = NewPages(3);
    pc->SetHotTrack(true);
    Settle(pc);
    Form->Show();
    ::UpdateWindow(pc->Handle());
    // A message waiting in the queue stays there while the mouse moves.
    constexpr UINT probe = WM_APP + 0x155;
    ::PostMessageW(Form->Handle(), probe, 0, 0);
    const TRect tab1 = pc->TabRect(1);
    Move(pc, Centre(tab1));
    MSG msg;
    EXPECT_TRUE(::PeekMessageW(&msg, Form->Handle(), probe, probe, PM_REMOVE)) << "no messages pumped";
    EXPECT_EQ(pc->CurItem, 1);
    // What needs painting is the two tabs whose state changed, nothing else.
    RECT update{};
    ASSERT_TRUE(::GetUpdateRect(pc->Handle(), &update, FALSE));
    EXPECT_EQ(TRect(update), tab1);
    TOwned<TBitmap> got = Shot(pc);
    const TsPageTabs tabs = pc->PageTabs();
    const TColor back = Px(got.get(), tabs.Layout.TabsRect().right - 2, 1);
    const TRect r = tabs.SkinTabRect(1, false);
    TOwned<TBitmap> hot = SectionOver(L"TABTOP", 1, r, back);
    EXPECT_EQ(EdgeDiff(got.get(), r, tpTop, 0, hot.get(), tabs.SkinTabRect(0, true)), 0) << "painted hot";
    // What the invalidation brings to the screen is what a whole paint
    // shows: the strip on the window equals a fresh picture of it.
    ::UpdateWindow(pc->Handle());
    TOwned<TBitmap> screen = OnScreen(pc);
    const TRect strip = tabs.Layout.TabsRect();
    int differ = 0;
    for (int y = strip.top; y < strip.bottom; ++y)
        for (int x = strip.left; x < strip.right; ++x)
            differ += Px(screen.get(), x, y) != Px(got.get(), x, y);
    EXPECT_EQ(differ, 0);

    // The active tab never turns hot.
    Move(pc, Centre(pc->TabRect(0)));
    EXPECT_EQ(pc->CurItem, -1);
    ::ValidateRect(pc->Handle(), nullptr);
    // Below the strip nothing is hot.
    Move(pc, Centre(tab1));
    Move(pc, TPoint(150, 150));
    EXPECT_EQ(pc->CurItem, -1);
}

// The frame paint of a control that keeps its picture (a page area with a
// gradient) puts the picture on the window outside what the paint itself
// draws: the strip, the active page and the active tab.
TEST_F(Pages, TheFramePaintShowsThePictureAroundThePage)
{
    TsPageControl* pc = NewPages(3);
    pc->SkinData()->SetSkinSection(L"DRAGBAR");
    Form->Show();
    ::UpdateWindow(Form->Handle());
    Shot(pc);
    const TsPageTabs tabs = pc->PageTabs();
    const TRect strip = tabs.Layout.TabsRect();
    const TRect sheet = pc->ActivePage()->BoundsRect();
    const TRect active = tabs.SkinTabRect(0, true);
    constexpr TColor spoilt = TColor(0xFF00FF);
    {
        HDC dc = ::GetWindowDC(pc->Handle());
        FillDC(dc, TRect(0, 0, pc->Width(), pc->Height()), spoilt);
        ::ReleaseDC(pc->Handle(), dc);
    }
    ::SendMessageW(pc->Handle(), WM_NCPAINT, 1, 0);
    TOwned<TBitmap> screen = OnScreen(pc);
    ASSERT_TRUE(IsCached(pc->SkinData()));
    TBitmap* cache = pc->SkinData()->CacheBmp();
    ASSERT_NE(cache, nullptr);
    int around = 0, wrong = 0, left = 0;
    for (int y = 0; y < pc->Height(); ++y)
        for (int x = 0; x < pc->Width(); ++x) {
            const TPoint p(x, y);
            if (strip.Contains(p) || sheet.Contains(p) || active.Contains(p)) {
                left += strip.Contains(p) && !active.Contains(p) && Px(screen.get(), x, y) == spoilt;
                continue;
            }
            ++around;
            wrong += Px(screen.get(), x, y) != Px(cache, x, y);
        }
    EXPECT_GT(around, 100) << "the page area's frame";
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(left, 100) << "the strip is left to the paint";
}

// A page with a border: its aligned children stand inside the border, and
// the border band shows the page control's picture at the page's place,
// which a frame paint puts back on the window by itself.
TEST_F(Pages, APagesBorderBandShowsThePictureAroundItsChildren)
{
    TsPageControl* pc = NewPages(2);
    pc->SkinData()->SetSkinSection(L"DRAGBAR");
    auto* sheet = static_cast<TsTabSheet*>(pc->ActivePage());
    constexpr int border = 6;
    sheet->SetBorderWidth(border);
    auto* child = New<TPanel>(Form.get());
    child->SetParent(sheet);
    child->SetAlign(alClient);
    Form->Show();
    ::UpdateWindow(Form->Handle());
    Shot(pc);
    EXPECT_EQ(child->BoundsRect(), TRect(border, border, sheet->Width() - border, sheet->Height() - border));
    constexpr TColor spoilt = TColor(0xFF00FF);
    {
        HDC dc = ::GetWindowDC(sheet->Handle());
        FillDC(dc, TRect(0, 0, sheet->Width(), sheet->Height()), spoilt);
        ::ReleaseDC(sheet->Handle(), dc);
    }
    ::SendMessageW(sheet->Handle(), WM_NCPAINT, 1, 0);
    TOwned<TBitmap> screen = OnScreen(sheet);
    TBitmap* cache = pc->SkinData()->CacheBmp();
    ASSERT_NE(cache, nullptr);
    const TRect inner(border, border, sheet->Width() - border, sheet->Height() - border);
    int band = 0, wrong = 0;
    for (int y = 0; y < sheet->Height(); ++y)
        for (int x = 0; x < sheet->Width(); ++x) {
            if (inner.Contains(TPoint(x, y)))
                continue;
            ++band;
            wrong += Px(screen.get(), x, y) != Px(cache, sheet->Left() + x, sheet->Top() + y);
        }
    EXPECT_GT(band, 1000);
    EXPECT_EQ(wrong, 0) << "the picture at the page's place";
}

TEST_F(Pages, TabInsertsOfEitherKindMarkThePictureOutOfDate)
{
    TsPageControl* pc = NewPages(2);
    Shot(pc);
    for (UINT msg : {UINT(TCM_INSERTITEMA), UINT(TCM_INSERTITEMW)}) {
        EXPECT_FALSE(pc->SkinData()->BGChanged);
        TCITEMA item{};
        char text[] = "new";
        item.mask = TCIF_TEXT;
        item.pszText = text;
        ::SendMessageW(pc->Handle(), msg, 5, reinterpret_cast<LPARAM>(&item));
        EXPECT_TRUE(pc->SkinData()->BGChanged) << msg;
        Shot(pc);
    }
    ::SendMessageW(pc->Handle(), TCM_DELETEALLITEMS, 0, 0);
    EXPECT_TRUE(pc->SkinData()->BGChanged);
}

TEST_F(Pages, PagesShowThePageControlsPictureAndAnswerForIt)
{
    TsPageControl* pc = NewPages(2);
    auto* sheet = static_cast<TsTabSheet*>(pc->Pages(0));
    TOwned<TBitmap> got = Shot(pc);
    ASSERT_TRUE(sheet->Visible());
    auto Ask = [](TControl* C, int Cmd, LPARAM L = 0) { return C->Perform(SM_KORVEXCMD, MakeKorvexWParam(Cmd), L); };
    // A child on the page sees the control's picture at the page's place.
    TkvBGInfo info;
    ASSERT_EQ(Ask(sheet, SMC_GET_BG_INFO, reinterpret_cast<LPARAM>(&info)), 1);
    EXPECT_EQ(info.BgType, btCache);
    EXPECT_EQ(info.Bmp, pc->SkinData()->CacheBmp());
    EXPECT_EQ(info.Offset, TPoint(sheet->Left(), sheet->Top()));
    // Drawn for it: the same pixels.
    TOwned<TBitmap> drawn(New<TBitmap>(10, 10, pf24bit));
    TkvBGInfo please;
    please.PleaseDraw = true;
    please.DrawDC = drawn->Canvas()->Handle();
    please.R = TRect(0, 0, 10, 10);
    please.Offset = TPoint(20, 30);
    Ask(sheet, SMC_GET_BG_INFO, reinterpret_cast<LPARAM>(&please));
    EXPECT_EQ(Px(drawn.get(), 3, 4), Px(pc->SkinData()->CacheBmp(), sheet->Left() + 23, sheet->Top() + 34));
    // A child at the page's lower right corner reaches onto the control's
    // frame: every pixel drawn for it is the control's at the child's place.
    {
        TBitmap* cache = pc->SkinData()->CacheBmp();
        const TPoint at(sheet->Left() + sheet->Width() - 6, sheet->Top() + sheet->Height() - 6);
        please.Offset = TPoint(sheet->Width() - 6, sheet->Height() - 6);
        Ask(sheet, SMC_GET_BG_INFO, reinterpret_cast<LPARAM>(&please));
        int wrong = 0, kinds = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (at.x + x < cache->Width() && at.y + y < cache->Height()) {
                    wrong += Px(drawn.get(), x, y) != Px(cache, at.x + x, at.y + y);
                    kinds += Px(cache, at.x + x, at.y + y) != Px(cache, at.x, at.y);
                }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(kinds, 0) << "the frame as well as the page area";
    }
    EXPECT_EQ(Ask(sheet, SMC_IS_SKINNED), 1);
    EXPECT_EQ(Ask(sheet, SMC_GET_SKIN_INDEX), pc->SkinData()->SkinIndex + 1);
    EXPECT_EQ(Ask(sheet, SMC_GET_TEXTURED), 0) << "a plain page area";
    EXPECT_EQ(TColor(Ask(sheet, SMC_GET_BG_COLOR)), TColor(Ask(pc, SMC_GET_BG_COLOR)));
    // The page as painted is the page area's section.
    const TRect at = sheet->BoundsRect();
    EXPECT_EQ(Px(got.get(), at.left + 5, at.top + 5), Px(pc->SkinData()->CacheBmp(), at.left + 5, at.top + 5));
    EXPECT_FALSE(pc->SkinData()->RepaintIfMoved()) << "on a plain form a move does not change its picture";
    // The scroller asks its parent for a manager.
    EXPECT_EQ(Ask(pc, SMC_GET_MANAGER), reinterpret_cast<LRESULT>(Manager));
    // Sections of their own for single tabs.
    sheet->SetTabSkin(L"TOOLBUTTON");
    const TkvTabLayout l = pc->Layout();
    EXPECT_EQ(pc->TabSkinOf(l, 0).Section, L"TOOLBUTTON");
    EXPECT_EQ(pc->TabSkinOf(l, 1).Section, L"TABTOP");
    sheet->SetTabSkin(L"NOSUCHSECTION");
    EXPECT_FALSE(pc->TabSkinOf(l, 0).Valid()) << "a section the skin lacks: no tab picture";
}

TEST_F(Pages, ChangingPagesFadesAndARefusedChangeDropsTheCover)
{
    TsPageControl* pc = NewPages(3);
    Form->Show();
    TkvPageChange* anim = Manager->AnimEffects()->PageChange();
    anim->SetActive(true);
    anim->SetTime(24);
    auto* pause = kvAnimPause;
    kvAnimPause = [](DWORD) {};
    TPageEvents events;
    pc->OnChanging = Bind(&events, &TPageEvents::Changing);
    const TRect tab1 = pc->TabRect(1);
    ::SendMessageW(pc->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Centre(tab1).x, Centre(tab1).y));
    EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
    EXPECT_EQ(ow, nullptr) << "the cover went after the fade";
    EXPECT_FALSE(InAnimationProcess);
    events.Allow = false;
    const TRect tab2 = pc->TabRect(2);
    ::SendMessageW(pc->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Centre(tab2).x, Centre(tab2).y));
    EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
    EXPECT_EQ(ow, nullptr) << "a refused change drops the cover at once";
    EXPECT_EQ(kvSrcBmp, nullptr);
    EXPECT_TRUE(::IsWindowVisible(pc->Handle()));
    kvAnimPause = pause;
    anim->SetTime(0);
}

TEST_F(Pages, HintsOfTheTabUnderTheCursor)
{
    TsPageControl* pc = NewPages(2);
    pc->Pages(1)->SetHint(L"the second page");
    THintInfo info;
    info.CursorPos = Centre(pc->TabRect(1));
    Input.Cursor = pc->ClientToScreen(info.CursorPos);
    EXPECT_EQ(pc->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.HintStr, L"the second page");
    EXPECT_EQ(info.HintPos, TPoint(Input.Cursor.x + ::GetSystemMetrics(SM_CXCURSOR) / 2,
                                   Input.Cursor.y + ::GetSystemMetrics(SM_CYCURSOR) / 2));
    THintInfo elsewhere;
    elsewhere.CursorPos = TPoint(150, 150);
    elsewhere.HintStr = L"control";
    pc->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&elsewhere));
    EXPECT_EQ(elsewhere.HintStr, L"control");
}

TEST_F(Pages, ReadFromAFormResourceByClassName)
{
    TOwned<TForm> f(TForm::CreateNew(Application));
    ReadComponentFromText(L"object F: TForm\n"
                          L"  object Book: TsPageControl\n"
                          L"    Width = 300\n"
                          L"    Height = 200\n"
                          L"    ActivePage = Second\n"
                          L"    ShowCloseBtns = True\n"
                          L"    CloseBtnSkin = 'BUTTON'\n"
                          L"    object First: TsTabSheet\n"
                          L"      Caption = 'First'\n"
                          L"      UseCloseBtn = False\n"
                          L"    end\n"
                          L"    object Second: TsTabSheet\n"
                          L"      Caption = 'Second'\n"
                          L"      TabSkin = 'TOOLBUTTON'\n"
                          L"      SkinData.CustomColor = True\n"
                          L"    end\n"
                          L"  end\n"
                          L"end",
                          f.get());
    auto* pc = dynamic_cast<TsPageControl*>(f->FindComponent(L"Book"));
    ASSERT_NE(pc, nullptr);
    ASSERT_EQ(pc->PageCount(), 2);
    auto* second = dynamic_cast<TsTabSheet*>(pc->Pages(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(pc->ActivePage(), second);
    EXPECT_TRUE(pc->ShowCloseBtns());
    EXPECT_EQ(pc->CloseBtnSkin(), L"BUTTON");
    EXPECT_FALSE(static_cast<TsTabSheet*>(pc->Pages(0))->UseCloseBtn());
    EXPECT_EQ(second->TabSkin(), L"TOOLBUTTON");
    EXPECT_TRUE(second->SkinData()->CustomColor());
    EXPECT_EQ(pc->SkinData()->SkinSection(), L"PAGECONTROL");
    // A close button from a section of its own: 15 x 15.
    pc->UpdateBtnData();
    EXPECT_EQ(pc->BtnWidth, 15);
    EXPECT_EQ(pc->BtnHeight, 15);
}

TEST_F(Pages, TabHeightFromAFormResourcePlacesTheTabsImages)
{
    RegisterImgListClasses();
    TOwned<TForm> f(TForm::CreateNew(Application));
    ReadComponentFromText(L"object F: TForm\n"
                          L"  object Icons: TImageList\n"
                          L"    Width = 12\n"
                          L"    Height = 12\n"
                          L"  end\n"
                          L"  object Book: TsPageControl\n"
                          L"    Width = 300\n"
                          L"    Height = 200\n"
                          L"    Images = Icons\n"
                          L"    TabHeight = 40\n"
                          L"    object First: TsTabSheet\n"
                          L"      Caption = 'First'\n"
                          L"    end\n"
                          L"  end\n"
                          L"end",
                          f.get());
    auto* pc = dynamic_cast<TsPageControl*>(f->FindComponent(L"Book"));
    ASSERT_NE(pc, nullptr);
    pc->SetParent(Form.get());
    Settle(pc);
    EXPECT_EQ(pc->TabRect(0).Height(), 40);
    // (40 - 12 + 4) div 2 from the tab's corner.
    EXPECT_EQ(pc->GlyphRect(), TRect(16, 16, 28, 28));
    // The system's own height: the glyph follows the real tab.
    pc->SetTabHeight(0);
    const int real = pc->TabRect(0).Height();
    ASSERT_GT(real, 0);
    const int a = (real - 12 + 4) / 2;
    EXPECT_EQ(pc->GlyphRect(), TRect(a, a, a + 12, a + 12));
}

// A picture of the looks above, each under its caption; each tile shows
// its page area in its section's colour (the system's face without a skin)
// and the caption of every tab in view.
TEST_F(Pages, ContactSheet)
{
    constexpr int tileW = 270, tileH = 175, cols = 3;
    struct TTile {
        std::wstring Caption;
        TOwned<TBitmap> Picture;
    };
    std::vector<TTile> tiles;
    auto check = [&](TsPageControl* Pc, TBitmap* P) {
        const bool skinned = Manager->Active();
        const TsPageTabs tabs = Pc->PageTabs();
        const TRect page = Pc->ActivePage()->BoundsRect();
        const int body = Manager->GetSkinIndex(Pc->ChangedSkinSection);
        ASSERT_TRUE(!skinned || body >= 0);
        EXPECT_EQ(Commonest(P, page, clNone), skinned ? ColorToRGB(Manager->gd[size_t(body)].Color)
                                                      : ColorToRGB(clBtnFace));
        const wchar_t* sides[] = {L"TABTOP", L"TABBOTTOM", L"TABLEFT", L"TABRIGHT"};
        const TsGeneralData& look = Manager->gd[size_t(Manager->GetSkinIndex(sides[Pc->TabPosition()]))];
        const int inView = Pc->UpDown ? Pc->UpDown->Left() : Pc->Width();
        int captions = 0;
        for (int p = 0; p < Pc->PageCount(); ++p) {
            if (tabs.TabIndex(p) < 0)
                continue;
            const TRect t = skinned ? tabs.SkinTabRect(p, p == tabs.ActivePage) : TRect(Pc->TabRect(tabs.TabIndex(p)));
            if (t.IsEmpty() || t.left < 0 || t.right > inView)
                continue;
            int ink = 0;
            if (skinned)
                ink = InkOf(P, t, ColorToRGB(look.FontColor[1])).Count + InkOf(P, t, ColorToRGB(look.HotFontColor[1])).Count;
            else
                ink = InkOf(P, t, ColorToRGB(clBtnText)).Count;
            EXPECT_GT(ink, 10) << "the caption of page " << p;
            ++captions;
        }
        EXPECT_GE(captions, 2);
    };
    auto take = [&](TsPageControl* Pc, const wchar_t* Caption) {
        SCOPED_TRACE(std::string(Caption, Caption + wcslen(Caption)));
        tiles.push_back({Caption, Shot(Pc)});
        check(Pc, tiles.back().Picture.get());
        TObject* o = Pc;
        FreeAndNil(o);
    };
    const wchar_t* sides[] = {L"tabs on top, page 2 active, tab 3 hot", L"tabs at the bottom", L"tabs on the left",
                              L"tabs on the right"};
    for (TTabPosition side : {tpTop, tpBottom, tpLeft, tpRight}) {
        TsPageControl* pc = NewPages(3, side, 250, 140);
        pc->SetHotTrack(true);
        pc->SetActivePage(pc->Pages(1));
        Move(pc, Centre(pc->TabRect(2)));
        take(pc, sides[side]);
    }
    for (int state = 0; state < 3; ++state) {
        TsPageControl* pc = NewPages(3, tpTop, 250, 140);
        pc->SetShowCloseBtns(true);
        Settle(pc);
        const TPoint b = Centre(pc->PageTabs().CloseBtnOf(1));
        if (state > 0)
            Move(pc, b);
        if (state > 1)
            ::SendMessageW(pc->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.x, b.y));
        const wchar_t* captions[] = {L"close buttons", L"close button of tab 2 hot", L"close button of tab 2 pressed"};
        take(pc, captions[state]);
    }
    {
        TsPageControl* pc = NewPages(12, tpTop, 250, 140);
        ASSERT_NE(pc->UpDown, nullptr);
        EXPECT_TRUE(pc->UpDown->Visible());
        take(pc, L"12 tabs: the skinned scroller");
    }
    {
        TsPageControl* pc = NewPages(4, tpTop, 250, 140);
        pc->Pages(1)->SetTabVisible(false);
        pc->SetActivePage(pc->Pages(2));
        take(pc, L"page 2 hidden, page 3 active");
    }
    {
        Manager->SetActive(false);
        TsPageControl* pc = NewPages(3, tpTop, 250, 140);
        pc->SetShowCloseBtns(true);
        Settle(pc);
        take(pc, L"without a skin: flat close buttons");
        Manager->SetActive(true);
    }
    const int rows = int(tiles.size() + cols - 1) / cols;
    TOwned<TBitmap> sheet(New<TBitmap>(cols * tileW, rows * tileH, pf24bit));
    TCanvas* c = sheet->Canvas();
    FillDC(c->Handle(), TRect(0, 0, sheet->Width(), sheet->Height()), clWhite);
    c->Font()->SetName(L"Tahoma");
    c->Font()->SetHeight(-11);
    c->Brush()->SetStyle(bsClear);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int x = int(i % cols) * tileW + 8, y = int(i / cols) * tileH + 4;
        c->TextOut(x, y, tiles[i].Caption.c_str());
        TBitmap* p = tiles[i].Picture.get();
        ::BitBlt(c->Handle(), x, y + 18, p->Width(), p->Height(), p->Canvas()->Handle(), 0, 0, SRCCOPY);
    }
    SaveArtifact(sheet.get(), "pagecontrols.png");
}

TEST_F(Pages, TheFocusedControlFramesItsActiveCaptionAndADisabledOneGreysThem)
{
    auto* other = New<TButton>(Form.get());
    other->SetParent(Form.get());
    other->SetBounds(10, 180, 60, 20);
    Form->Show();
    // The pixels of tab picture A that differ from B, and the box they span.
    struct TChange {
        int Inside = 0, Outside = 0;
        TRect Box;
    };
    auto changed = [](TBitmap* A, TBitmap* B, const TRect& Tab) {
        TChange c;
        c.Box = TRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int y = 0; y < A->Height(); ++y)
            for (int x = 0; x < A->Width(); ++x) {
                if (Px(A, x, y) == Px(B, x, y))
                    continue;
                if (!Tab.Contains(TPoint(x, y))) {
                    ++c.Outside;
                    continue;
                }
                ++c.Inside;
                c.Box = TRect(std::min<int>(c.Box.left, x), std::min<int>(c.Box.top, y),
                              std::max<int>(c.Box.right, x + 1), std::max<int>(c.Box.bottom, y + 1));
            }
        return c;
    };
    for (TTabPosition side : {tpTop, tpBottom, tpLeft, tpRight}) {
        SCOPED_TRACE(kSideNames[side]);
        const bool upright = side == tpLeft || side == tpRight;
        // Wholly inside the form's client area, as the screen shows it.
        TsPageControl* pc = NewPages(2, side, 260, 160);
        pc->SetHotTrack(true);
        other->SetFocus();
        const TRect active = pc->PageTabs().SkinTabRect(0, true);
        TOwned<TBitmap> plain = Shot(pc);
        pc->SetFocus();
        ASSERT_TRUE(pc->Focused());
        TOwned<TBitmap> focused = Shot(pc);
        // A dotted frame around the caption: along the text, longer than
        // across it.
        const TChange f = changed(plain.get(), focused.get(), active);
        EXPECT_GT(f.Inside, 10);
        EXPECT_EQ(f.Outside, 0);
        if (upright)
            EXPECT_GT(f.Box.Height(), f.Box.Width());
        else
            EXPECT_GT(f.Box.Width(), f.Box.Height());
        EXPECT_TRUE(f.Box.left > active.left && f.Box.right < active.right && f.Box.top > active.top &&
                    f.Box.bottom < active.bottom)
            << "within the tab, off its edges";
        // On vertical tabs the hot tab carries it too, while focused.
        const TRect second = pc->PageTabs().SkinTabRect(1, false);
        Move(pc, Centre(second));
        ::UpdateWindow(pc->Handle());
        TOwned<TBitmap> hotFocused = Shot(pc);
        other->SetFocus();
        TOwned<TBitmap> hotPlain = Shot(pc);
        const TChange h = changed(hotPlain.get(), hotFocused.get(), active);
        EXPECT_GT(h.Inside, 10) << "the active tab's frame";
        EXPECT_EQ(h.Outside > 10, upright) << "the hot tab's frame";
        // On the screen both tabs drop their frames when the focus goes.
        ::UpdateWindow(pc->Handle());
        TOwned<TBitmap> screen = OnScreen(pc);
        EXPECT_EQ(changed(screen.get(), hotPlain.get(), active).Inside, 0);
        EXPECT_EQ(changed(screen.get(), hotPlain.get(), second).Inside, 0);
        Move(pc, TPoint(pc->Width() - 5, pc->Height() - 5));
        // Unfocused again, the picture is the plain one.
        EXPECT_EQ(changed(plain.get(), Shot(pc).get(), TRect()).Outside, 0);
        TObject* o = pc;
        FreeAndNil(o);
    }
    // Disabled, the captions take the disabled look.
    TsPageControl* pc = NewPages(2, tpTop, 260, 160);
    TOwned<TBitmap> plain = Shot(pc);
    pc->SetEnabled(false);
    TOwned<TBitmap> disabled = Shot(pc);
    const TRect second = pc->PageTabs().SkinTabRect(1, false);
    int greyed = 0;
    for (int y = second.top; y < second.bottom; ++y)
        for (int x = second.left; x < second.right; ++x)
            greyed += Px(plain.get(), x, y) != Px(disabled.get(), x, y);
    EXPECT_GT(greyed, 10);
}
