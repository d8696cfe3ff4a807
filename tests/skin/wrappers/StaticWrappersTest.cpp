// Statics, icons and bitmaps, links, size grips, up-down arrows and panels
// under their wrappers: painted through WM_PRINT and checked by pixels
// against the built-in skin's sections and glyphs.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "classlib/controls/ExtCtrls.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/core/sSkinManager.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/wrappers/kvSBUtils_Panels.h"
#include "skin/wrappers/kvSBUtils_Statics.h"
#include "support/FakeInput.h"
#include "support/StdWrapFixture.h"
#include "support/WrapperPeek.h"

using namespace stdwraptest;

namespace {

// The tests read this as whether the wrapper painted the window from the skin. A missing cache, an
// empty one, or one whose width differs from the window all count as not painted.
bool CachePainted(TkvMainWnd* W)
{
    TBitmap* c = W->CommonData()->CacheBmp();
    return c && !c->Empty() && c->Width() == W->WindowSize().cx;
}

} // namespace

// ---------------------------------------------------------------------------
// Static texts and links.

TEST_F(WrapperTest, StaticTextOverItsSection)
{
    // Painted says whether the wrapper should have filled its cache for this style. Right says the
    // text must end at the control's right edge rather than start at its left.
    struct TCase {
        const char* Name;
        DWORD Style, ExStyle;
        bool Painted;
        bool Right;
    } cases[] = {
        {"plain", 0, 0, true, false},
        {"right-aligned", 0, WS_EX_RIGHT, true, true},
        {"with a tab stop", WS_TABSTOP, 0, false, false},
        {"with a static edge", 0, WS_EX_STATICEDGE, false, false},
    };
    // Each case gets its own STATIC window on the host, wrapped with the "BUTTON" section. The
    // wrapper is released before its window is destroyed.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        HWND h = ::CreateWindowExW(c.ExStyle, L"STATIC", L"Label", WS_CHILD | WS_VISIBLE | c.Style, 10, 10, 100, 20,
                                   Host(), nullptr, nullptr, nullptr);
        TOwned<TkvStaticWnd> w(CreateWnd<TkvStaticWnd>(h, nullptr, Manager, L"BUTTON", false));
        TOwned<TBitmap> got = Printed(h);
        EXPECT_EQ(CachePainted(w.get()), c.Painted);
        // The text is located as the box of pixels that differ from the bare 100x20 section.
        // Right-aligned text must reach x 96 or more, and left-aligned text must start by x 2. The
        // width limit of 60 keeps the box to the word rather than the whole control.
        if (c.Painted) {
            TOwned<TBitmap> back = Section(Manager, L"BUTTON", 0, 100, 20);
            const TRect text = DiffBox(got.get(), back.get());
            ASSERT_FALSE(text.IsEmpty());
            if (c.Right)
                EXPECT_GE(text.right, 96);
            else
                EXPECT_LE(text.left, 2);
            EXPECT_LT(text.Width(), 60);
        }
        w.reset();
        ::DestroyWindow(h);
    }
}

// Only <a ...> and </a> tags are removed, in either case. Other tags such as <abbr> and loose
// angle brackets stay. An unclosed tag at the end is cut off together with the rest of the string,
// and an empty string stays empty.
TEST(WrapperRoutines, LinkTextLosesItsAnchorTags)
{
    const struct {
        const wchar_t* In;
        const wchar_t* Out;
    } cases[] = {
        {L"<A>here</A>", L"here"},
        {L"see <a href=\"https://example.org\">the site</a> now", L"see the site now"},
        {L"<A ID=\"x\">one</a> and <a>two</A>", L"one and two"},
        {L"a < b > c", L"a < b > c"},
        {L"<abbr>kept</abbr>", L"<abbr>kept</abbr>"},
        {L"cut <a href", L"cut "},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkDisplayText(c.In), UnicodeString(c.Out)) << UnicodeString(c.In).c_str();
}

// Both statics carry WS_TABSTOP, which keeps a plain static's wrapper from painting. The link's
// wrapper paints regardless.
TEST_F(WrapperTest, LinkWithTabStopIsPaintedAStaticIsNot)
{
    HWND a = Child(L"STATIC", WS_TABSTOP, 100, 20, L"<a>link</a>");
    HWND b = Child(L"STATIC", WS_TABSTOP, 100, 20, L"text");
    TOwned<TkvLinkWnd> link(CreateWnd<TkvLinkWnd>(a, nullptr, Manager, L"BUTTON", false));
    TOwned<TkvStaticWnd> text(CreateWnd<TkvStaticWnd>(b, nullptr, Manager, L"BUTTON", false));
    Printed(a);
    Printed(b);
    EXPECT_TRUE(CachePainted(link.get()));
    EXPECT_FALSE(CachePainted(text.get()));
}

// ---------------------------------------------------------------------------
// Pictures.

TEST_F(WrapperTest, BitmapStaticShowsItsPictureAndKeepsIt)
{
    HWND h = Child(L"STATIC", SS_BITMAP, 60, 30);
    TBitmap picture(8, 6, pf24bit);
    FillDC(picture.Canvas()->Handle(), TRect(0, 0, 8, 6), 0x0000FF);
    // ReleaseHandle takes the HBITMAP out of the TBitmap, so the test owns the handle and deletes
    // it after the window is gone.
    HBITMAP handle = picture.ReleaseHandle();
    ::SendMessageW(h, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(handle));
    // The static may show a copy of its own; the wrapper reads what it shows.
    auto shown = reinterpret_cast<HBITMAP>(::SendMessageW(h, STM_GETIMAGE, IMAGE_BITMAP, 0));
    ::MoveWindow(h, 10, 10, 60, 30, FALSE);

    // This wrapper is not owned by a TOwned. It is passed to UninitializeKVWnd further down
    // instead.
    auto* w = CreateWnd<TkvIconWnd>(h, nullptr, Manager, L"BUTTON", false);
    EXPECT_TRUE(w->IsBmp);
    TOwned<TBitmap> got = Printed(h);
    TOwned<TBitmap> back = Section(Manager, L"BUTTON", 0, 60, 30);
    // The 8x6 picture gives 48 pixels of 0x0000FF at the top-left. DiffBox then shows that nothing
    // outside that box differs from the section.
    EXPECT_EQ(CountColor(got.get(), TRect(0, 0, 8, 6), 0x0000FF), 48);
    const TRect box = DiffBox(got.get(), back.get());
    EXPECT_EQ(box, TRect(0, 0, 8, 6));

    // After unwrapping, GetObjectW on the bitmap the static showed must still succeed, so the
    // wrapper left the control's picture alive.
    UninitializeKVWnd(h, true, false, w);
    BITMAP info{};
    EXPECT_EQ(::GetObjectW(shown, sizeof(info), &info), int(sizeof(info))); // still the control's
    ::DestroyWindow(h);
    ::DeleteObject(handle);
}

TEST_F(WrapperTest, IconStaticShowsItsIcon)
{
    HWND h = Child(L"STATIC", SS_ICON, 60, 40);
    HICON icon = ::LoadIconW(nullptr, IDI_APPLICATION);
    ::SendMessageW(h, STM_SETICON, WPARAM(icon), 0);
    ::MoveWindow(h, 10, 10, 60, 40, FALSE);
    // The expected picture is the section with the stock application icon drawn at 0,0 at its
    // default size. The second check proves the icon really changed pixels.
    TOwned<TkvIconWnd> w(CreateWnd<TkvIconWnd>(h, nullptr, Manager, L"BUTTON", false));
    EXPECT_FALSE(w->IsBmp);
    TOwned<TBitmap> got = Printed(h);
    TOwned<TBitmap> want = Section(Manager, L"BUTTON", 0, 60, 40);
    ::DrawIconEx(want->Canvas()->Handle(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(DiffCount(got.get(), want.get()), 0);
    EXPECT_GT(DiffCount(got.get(), Section(Manager, L"BUTTON", 0, 60, 40).get()), 0);
}

// IsBmp is true for SS_BITMAP alone. Icon, black-rectangle and enhanced-metafile statics all give
// false.
TEST_F(WrapperTest, PictureKindByTheStaticsType)
{
    const struct {
        DWORD Type;
        bool IsBmp;
    } cases[] = {{SS_ICON, false}, {SS_BITMAP, true}, {SS_BLACKRECT, false}, {SS_ENHMETAFILE, false}};
    for (const auto& c : cases) {
        HWND h = Child(L"STATIC", c.Type, 20, 20);
        TOwned<TkvIconWnd> w(CreateWnd<TkvIconWnd>(h, nullptr, Manager, L"BUTTON", false));
        EXPECT_EQ(w->IsBmp, c.IsBmp) << c.Type;
        w.reset();
        ::DestroyWindow(h);
    }
}

// ---------------------------------------------------------------------------
// Size grips.

TEST_F(WrapperTest, SizeGripPaintsTheGripGlyphAndAnswersAsACorner)
{
    // This is the grip glyph's mask index in the global info section; the test needs the built-in
    // skin to provide one.
    const int i = Manager->GetMaskIndex(Manager->ConstData.IndexGLobalInfo, L"GLOBALINFO", L"GRIPIMAGE");
    ASSERT_GE(i, 0);
    HWND grip = Child(L"SCROLLBAR", SBS_SIZEBOX | SBS_SIZEGRIP, 20, 20);
    HWND bar = Child(L"SCROLLBAR", SBS_HORZ, 120, 18);
    TOwned<TkvSizerWnd> wg(CreateWnd<TkvSizerWnd>(grip, nullptr, Manager, L"", false));
    TOwned<TkvSizerWnd> wb(CreateWnd<TkvSizerWnd>(bar, nullptr, Manager, L"", false));

    // The grip answers HTBOTTOMRIGHT even for the point 0,0. The plain horizontal bar, probed
    // inside its own area, must not.
    EXPECT_EQ(::SendMessageW(grip, WM_NCHITTEST, 0, 0), HTBOTTOMRIGHT);
    // A real scroll bar is no size grip: it would resize its dialog.
    EXPECT_NE(::SendMessageW(bar, WM_NCHITTEST, 0, MAKELPARAM(70, 20)), HTBOTTOMRIGHT);

    TOwned<TBitmap> got = Printed(grip);
    const TsMaskData& md = Manager->ma[std::size_t(i)];
    TOwned<TBitmap> want(New<TBitmap>(20, 20, pf24bit));
    // The background of the expected picture is copied from the printed top-left pixel. The glyph
    // is then drawn flush with the bottom-right corner using image 0.
    FillDC(want->Canvas()->Handle(), TRect(0, 0, 20, 20), Px(got.get(), 0, 0));
    ::DrawSkinGlyph(want.get(), TPoint(20 - WidthOfImage(md), 20 - HeightOfImage(md)), 0, 1, md,
                    MakeCacheInfo(want.get()));
    EXPECT_EQ(DiffCount(got.get(), want.get()), 0);
    EXPECT_EQ(CountColor(got.get(), TRect(0, 0, 20, 20), 0x00FF00), 0);
}

// ---------------------------------------------------------------------------
// Up-down arrows.

TEST_F(WrapperTest, UpDownArrowsByCursorAndButton)
{
    // With cy 21, half is (21+1)/2 = 11 and the lower button starts at 21/2 = 10. The two halves
    // overlap on row 10, and the lower one, blitted second, wins that row.
    const int cx = 16, cy = 21; // odd: the halves share the middle row
    struct TCase {
        const char* Name;
        TPoint Cursor; // in window coordinates; (-50, -50) outside
        bool Press;
        int Top, Bottom;
    } cases[] = {
        {"outside", {-50, -50}, false, 0, 0},
        {"over the up arrow", {8, 4}, false, 1, 0},
        {"over the down arrow", {8, 17}, false, 0, 1},
        {"pressing the up arrow", {8, 4}, true, 2, 0},
    };
    const TConstantSkinData& cd = Manager->ConstData;
    ASSERT_GE(cd.MaskArrowTop, 0);
    ASSERT_GE(cd.MaskArrowBottom, 0);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // TFakeInput supplies the cursor position the wrapper reads. Here the position is set to
        // the window's screen rectangle plus the case's offset.
        TFakeInput input;
        HWND h = Child(UPDOWN_CLASSW, 0, cx, cy);
        TOwned<TkvSpinWnd> w(CreateWnd<TkvSpinWnd>(h, nullptr, Manager, L"", false));
        TRect r;
        ::GetWindowRect(h, &r);
        input.Cursor = TPoint(r.left + c.Cursor.x, r.top + c.Cursor.y);
        // Forcing bMousePressed makes the arrow under the cursor print as state 2. Otherwise it is
        // 1 when hot, and 0 when the cursor is elsewhere.
        w->bMousePressed = c.Press;
        TOwned<TBitmap> got = Printed(h);
        EXPECT_EQ(w->CommonData()->SkinSection(), UnicodeString(L"BUTTON"));
        EXPECT_EQ(w->Btn1State, c.Top);
        EXPECT_EQ(w->Btn2State, c.Bottom);

        TOwned<TBitmap> want(New<TBitmap>(cx, cy, pf24bit));
        const int half = (cy + 1) / 2;
        // The expected picture is built from two cx by half "BUTTON" sections, each in its arrow's
        // state with that arrow's glyph centred. They are placed at rows 0 and cy/2.
        for (auto [top, state, glyph] : {std::tuple{0, c.Top, cd.MaskArrowTop}, std::tuple{cy / 2, c.Bottom, cd.MaskArrowBottom}}) {
            TOwned<TBitmap> button = Section(Manager, L"BUTTON", state, cx, half, TPoint(10, 10), true, false);
            const TsMaskData& md = Manager->ma[std::size_t(glyph)];
            ::DrawSkinGlyph(button.get(), TPoint((cx - WidthOfImage(md)) / 2, (half - HeightOfImage(md)) / 2), state, 1,
                            md, MakeCacheInfo(button.get()));
            ::BitBlt(want->Canvas()->Handle(), 0, top, cx, half, button->Canvas()->Handle(), 0, 0, SRCCOPY);
        }
        EXPECT_EQ(DiffCount(got.get(), want.get()), 0);
        w.reset();
        ::DestroyWindow(h);
    }
}

TEST_F(WrapperTest, UpDownPressFollowsTheMouseButton)
{
    TFakeInput input;
    // In a horizontal 30x16 up-down, point 26,8 and a cursor 4 pixels from the right edge both lie
    // over the right arrow, which is Btn2.
    HWND h = Child(UPDOWN_CLASSW, UDS_HORZ, 30, 16);
    TOwned<TkvSpinWnd> w(CreateWnd<TkvSpinWnd>(h, nullptr, Manager, L"", false));
    TRect r;
    ::GetWindowRect(h, &r);
    input.Cursor = TPoint(r.right - 4, r.top + 8); // over the right arrow
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(26, 8));
    EXPECT_TRUE(w->bMousePressed);
    EXPECT_EQ(w->Btn2State, 2);
    EXPECT_EQ(w->Btn1State, 0);
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(26, 8));
    EXPECT_FALSE(w->bMousePressed);
    // After the release the cursor is still over the right arrow, so it drops from pressed (2) to
    // hot (1) rather than to 0.
    EXPECT_EQ(w->Btn2State, 1);
    ::ReleaseCapture();
}

// ---------------------------------------------------------------------------
// Panels.

TEST(WrapperRoutines, PanelSectionByItsBevels)
{
    // One panel is reused, so every case sets all three properties. A raised outer bevel alone
    // gives PANEL, and a lowered outer bevel alone or a single border gives PANEL_LOW. Two bevels
    // give GROUPBOX, and only a raised inner bevel gives CHECKBOX.
    TOwned<TPanel> p(New<TPanel>(nullptr));
    const struct {
        TBevelCut Outer, Inner;
        TBorderStyle Border;
        const wchar_t* Section;
    } cases[] = {
        {bvRaised, bvNone, bsNone, L"PANEL"},     {bvRaised, bvLowered, bsNone, L"GROUPBOX"},
        {bvLowered, bvNone, bsNone, L"PANEL_LOW"}, {bvLowered, bvRaised, bsNone, L"GROUPBOX"},
        {bvNone, bvNone, bsSingle, L"PANEL_LOW"}, {bvNone, bvRaised, bsNone, L"CHECKBOX"},
    };
    for (const auto& c : cases) {
        p->SetBevelOuter(c.Outer);
        p->SetBevelInner(c.Inner);
        p->SetBorderStyle(c.Border);
        EXPECT_EQ(TkvPanelWnd::SectionFor(p.get()), UnicodeString(c.Section));
    }
}

TEST_F(WrapperTest, PanelPaintsItsSectionAndCaption)
{
    TPanel* panel = New<TPanel>(Form.get());
    panel->SetParent(Form.get());
    panel->SetBounds(10, 10, 120, 50);
    panel->SetCaption(L"Panel");
    TsCommonData data(panel, true);
    TOwned<TkvPanelWnd> w(CreateWnd<TkvPanelWnd>(panel->Handle(), &data, Manager, L"BUTTON", false));
    // The wrapper must have kept a previous window procedure for the panel to fall back on.
    ASSERT_TRUE(TkvMainWndPeek::OldWndProc(w.get()).Assigned()); // through the panel's WindowProc
    TOwned<TBitmap> got = Printed(panel->Handle());
    TOwned<TBitmap> want = Section(Manager, L"BUTTON", 0, 120, 50, TPoint(10, 10), false, false);
    // Its cut corners show the form behind the panel.
    for (const TPoint& c : {TPoint(0, 0), TPoint(119, 0), TPoint(0, 49), TPoint(119, 49)}) {
        EXPECT_EQ(Px(got.get(), c.x, c.y), ColorToRGB(Form->Color())) << c.x << "," << c.y;
        ::SetPixel(want->Canvas()->Handle(), c.x, c.y, ColorToRGB(Form->Color()));
    }
    const TRect text = DiffBox(got.get(), want.get());
    ASSERT_FALSE(text.IsEmpty());
    // A text box within 20..100 across and 10..40 down of a 120x50 panel counts as centred. The
    // top 10 rows must match the section exactly.
    EXPECT_TRUE(text.left > 20 && text.right < 100 && text.top > 10 && text.bottom < 40); // centred
    EXPECT_EQ(DiffCount(got.get(), want.get(), TRect(0, 0, 120, 10)), 0);
}

TEST_F(WrapperTest, DialogPanelTakesTheGlobalColourAndGivesItBack)
{
    // The panel is owned by Application and freed here by FreeAndNil. While wrapped, it takes the
    // manager's global colour and gets "CHECKBOX" although "GROUPBOX" was asked. Unwrapping
    // restores 0x123456.
    TPanel* panel = New<TPanel>(Application);
    panel->SetParent(Form.get());
    panel->SetColor(0x123456);
    auto* w = CreateWnd<TkvDlgPanelWnd>(panel->Handle(), nullptr, Manager, L"GROUPBOX", false);
    EXPECT_EQ(w->Panel, panel);
    EXPECT_EQ(w->CommonData()->SkinSection(), UnicodeString(L"CHECKBOX"));
    EXPECT_EQ(panel->Color(), Manager->GetGlobalColor());
    UninitializeKVWnd(panel->Handle(), true, false, w);
    EXPECT_EQ(panel->Color(), TColor(0x123456));
    FreeAndNil(panel);

    // A bare static has no panel, and here the asked "CHECKBOX" turns into "GROUPBOX".
    HWND bare = Child(L"STATIC", 0, 50, 50);
    TOwned<TkvDlgPanelWnd> b(CreateWnd<TkvDlgPanelWnd>(bare, nullptr, Manager, L"CHECKBOX", false));
    EXPECT_EQ(b->Panel, nullptr);
    EXPECT_EQ(b->CommonData()->SkinSection(), UnicodeString(L"GROUPBOX"));
}

TEST_F(WrapperTest, NestedDialogPaneShowsItsSection)
{
    // TTarget counts the messages its window procedure receives. WM_NCPAINT returns 0 and never
    // reaches that procedure.
    TTarget pane(Host(), WS_CHILD | WS_VISIBLE, 80, 40);
    TOwned<TkvTransPanelWnd> w(CreateWnd<TkvTransPanelWnd>(pane.Handle, nullptr, Manager, L"BUTTON", false));
    TOwned<TBitmap> got = Printed(pane.Handle);
    EXPECT_EQ(DiffCount(got.get(), Section(Manager, L"BUTTON", 0, 80, 40).get()), 0);
    EXPECT_EQ(::SendMessageW(pane.Handle, WM_NCPAINT, 1, 0), 0);
    EXPECT_EQ(pane.Count(WM_NCPAINT), 0);
}
