// The scroll-bar engine: the bars' room in the frame, geometry, hit tests,
// presses with auto-repeat, thumb dragging, hover, capture loss and the
// requests the window receives.  Cursor and timers are steered by the test.
#include <gtest/gtest.h>

#include "classlib/controls/ExtCtrls.h"
#include "support/HeapWatch.h"
#include "ScrollFixture.h"

using namespace wraptest;

// ---------------------------------------------------------------------------
// Geometry.

struct TGeometryCase {
    // Each case gives the bar's length along its axis, its range, page and position, and the thumb
    // size and offset the geometry is expected to give for a 16-pixel arrow. With a length of 200
    // the track between the arrows is 200 - 2 * 16 = 168 pixels.
    const char* Name;
    int Length, Min, Max;
    UINT Page;
    int Pos;
    int ThumbSize, ThumbOffset; // offset from the track's start
    // HasThumb is false when the page covers the whole range or the bar is too short. ButtonsFit
    // is false when the length is under two arrows.
    bool HasThumb, ButtonsFit;
};

// Each case runs once for a horizontal and once for a vertical bar, both placed to start at 100
// along their axis, so the expectations hold for either kind.
TEST(ScrollGeometry, ThumbAndPartsAlongABar)
{
    // In "middle", page 10 of a range of 100 gives a thumb of 168 * 10 / 100 = 16.8, expected as
    // 17. The thumb then travels 168 - 17 = 151 pixels, and position 45 of the 90 reachable ones
    // gives 75.5, expected as 76. In "bottom", position 90 is the largest valid one (99 - 10 + 1),
    // so the offset is 151. In "page 0" the thumb is as long as an arrow. In "tiny page", 168 /
    // 10000 is raised to the least size of 10.
    const TGeometryCase cases[] = {
        {"top", 200, 0, 99, 10, 0, 17, 0, true, true},
        {"bottom", 200, 0, 99, 10, 90, 17, 151, true, true},
        {"middle", 200, 0, 99, 10, 45, 17, 76, true, true},
        {"page 0: arrow-long thumb", 200, 0, 99, 0, 99, 16, 152, true, true},
        {"page covers the range", 200, 0, 99, 100, 0, 168, 0, false, true},
        {"tiny page: at least 10", 200, 0, 9999, 1, 0, 10, 0, true, true},
        {"nMin not 0", 200, 50, 149, 10, 140, 17, 151, true, true},
        {"shorter than two arrows", 30, 0, 99, 10, 0, 10, 0, false, false},
    };
    for (const TGeometryCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new bar for each case, so nothing set by one case reaches the next.
        TkvScrollBar bar;
        // The length is set here directly; the geometry reads the arrow length from the bar.
        bar.nArrowLength = 16;
        bar.ScrollInfo = Range(c.Min, c.Max, c.Page, c.Pos);
        for (WORD type : {WORD(SB_HORZ), WORD(SB_VERT)}) {
            bar.nBarType = type;
            // The bar is 17 pixels thick, and along its axis it runs from 100 to 100 + Length.
            const TRect r = type == SB_HORZ ? TRect(100, 50, 100 + c.Length, 67) : TRect(50, 100, 67, 100 + c.Length);
            const TkvBarGeometry g = Kv_BarGeometry(&bar, r);
            EXPECT_EQ(g.ButtonsFit, c.ButtonsFit);
            EXPECT_EQ(g.HasThumb, c.HasThumb);
            if (c.HasThumb) {
                EXPECT_EQ(g.ThumbSize, c.ThumbSize);
                // ThumbStart is absolute: the bar's start at 100, then the 16-pixel arrow, then
                // the offset within the track.
                EXPECT_EQ(g.ThumbStart, 100 + 16 + c.ThumbOffset);
            }
            // Hit testing answers what painting draws.
            EXPECT_EQ(g.PortionAt(100), SBP_LINE_BEFORE);
            // The last pixel of the bar still belongs to the second arrow, and the pixel one past
            // the end belongs to nothing.
            EXPECT_EQ(g.PortionAt(100 + c.Length - 1), SBP_LINE_AFTER);
            EXPECT_EQ(g.PortionAt(100 + c.Length), SBP_NONE);
            if (c.HasThumb) {
                EXPECT_EQ(g.PortionAt(g.ThumbStart), SBP_THUMB);
                EXPECT_EQ(g.PortionAt(g.ThumbStart + g.ThumbSize - 1), SBP_THUMB);
                // A page-before area exists only when the thumb does not touch the first arrow,
                // whose end is at 116. In "top" the thumb starts at 116, so this check is skipped.
                if (g.ThumbStart > 116) {
                    EXPECT_EQ(g.PortionAt(g.ThumbStart - 1), SBP_PAGE_BEFORE);
                }
                // A page-after area exists only when the thumb ends before the second arrow. In
                // "bottom" the thumb ends at 116 + 151 + 17 = 284 = 300 - 16, so this check is
                // skipped.
                if (g.ThumbStart + g.ThumbSize < 100 + c.Length - 16) {
                    EXPECT_EQ(g.PortionAt(g.ThumbStart + g.ThumbSize), SBP_PAGE_AFTER);
                }
            } else if (c.ButtonsFit) {
                // Both arrows fit but there is no thumb: the middle of the track answers nothing.
                EXPECT_EQ(g.PortionAt(100 + c.Length / 2), SBP_NONE);
            } else {
                // In a bar shorter than two arrows, the arrows split the length at its middle.
                // With 30 pixels, 100..114 are the first arrow and 115..129 the second.
                EXPECT_EQ(g.PortionAt(100 + c.Length / 2 - 1), SBP_LINE_BEFORE);
                EXPECT_EQ(g.PortionAt(100 + c.Length / 2), SBP_LINE_AFTER);
            }
        }
    }
}

// Kv_ThumbPosition maps a thumb offset within a 168-pixel track back to a position, clamped to the
// range. In {0, 99, 10, 151, 90}, the farthest offset 168 - 17 = 151 gives 90 = 99 - 10 + 1. An
// offset of 1000 also gives 90, and -5 gives the minimum. With page 0 the farthest offset is 152,
// and it reaches 99 itself. A page of 100 that covers the range gives the minimum at any offset.
TEST(ScrollGeometry, DraggedThumbMapsOntoValidPositions)
{
    struct TCase {
        int Min, Max;
        UINT Page;
        int Offset, Expected;
    } cases[] = {
        {0, 99, 10, 0, 0},      {0, 99, 10, 151, 90},    {0, 99, 10, 1000, 90}, {0, 99, 10, -5, 0},
        {20, 119, 10, 0, 20},   {20, 119, 10, 151, 110}, {-50, 49, 10, 0, -50}, {0, 99, 0, 152, 99},
        {0, 99, 100, 50, 0},
    };
    for (const auto& c : cases) {
        TkvScrollBar bar;
        bar.nArrowLength = 16;
        bar.ScrollInfo = Range(c.Min, c.Max, c.Page, c.Min);
        // These are the thumb sizes the geometry test expects for this track: 16 for a zero page,
        // 17 otherwise.
        const int thumb = c.Page == 0 ? 16 : 17;
        EXPECT_EQ(Kv_ThumbPosition(&bar, c.Offset, 168, thumb), c.Expected)
            << c.Min << ".." << c.Max << " page " << c.Page << " at " << c.Offset;
    }
}

// The routines named by the bar's kind answer only for a bar of that kind;
// the ...Portion forms also answer nothing beside the bar, the
// ...ScrollPortion forms look along it only.
TEST(ScrollGeometry, PortionByKindOfBar)
{
    using TPortion = int (*)(TkvScrollBar*, HWND, const TRect&, const TPoint&);
    struct TCase {
        const char* Name;
        TPortion Routine;
        WORD Kind;
        // When AlongOnly is set, the routine looks only at the coordinate along the bar and
        // ignores the one across it.
        bool AlongOnly;
    } cases[] = {
        {"HorzScrollPortion", Kv_GetHorzScrollPortion, SB_HORZ, true},
        {"VertScrollPortion", Kv_GetVertScrollPortion, SB_VERT, true},
        {"HorzPortion", Kv_GetHorzPortion, SB_HORZ, false},
        {"VertPortion", Kv_GetVertPortion, SB_VERT, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (WORD type : {WORD(SB_HORZ), WORD(SB_VERT)}) {
            TkvScrollBar bar;
            bar.nArrowLength = 16;
            bar.ScrollInfo = Range(0, 99, 10, 0);
            bar.nBarType = type;
            // Both bars span 200 pixels from 100, so the last arrow covers 284..299.
            const bool h = type == SB_HORZ;
            const TRect r = h ? TRect(100, 50, 300, 67) : TRect(50, 100, 67, 300);
            // onLast lies in the last arrow. beside has the same position along the bar but lies
            // outside the bar's 17-pixel thickness.
            const TPoint onLast = h ? TPoint(295, 55) : TPoint(55, 295);
            const TPoint beside = h ? TPoint(295, 80) : TPoint(80, 295);
            const bool mine = type == c.Kind;
            // A routine given a bar of the other kind answers nothing, even on the arrow.
            EXPECT_EQ(c.Routine(&bar, nullptr, r, onLast), mine ? SBP_LINE_AFTER : SBP_NONE);
            EXPECT_EQ(c.Routine(&bar, nullptr, r, beside), mine && c.AlongOnly ? SBP_LINE_AFTER : SBP_NONE);
        }
        // A null bar answers nothing.
        EXPECT_EQ(c.Routine(nullptr, nullptr, TRect(0, 0, 10, 10), TPoint(1, 1)), SBP_NONE);
    }
}

// ScrollMessagePos fits a position into a 16-bit word. Anything above 65535 becomes 0xFFFF.
// Negative values keep their sign when the word is read as a short, and any value below -32768
// becomes -32768.
TEST(ScrollGeometry, MessagePositionsAreSixteenBitWords)
{
    EXPECT_EQ(ScrollMessagePos(0), 0);
    EXPECT_EQ(ScrollMessagePos(65535), 0xFFFF);
    EXPECT_EQ(ScrollMessagePos(70000), 0xFFFF);
    EXPECT_EQ(short(ScrollMessagePos(-5)), -5);
    EXPECT_EQ(short(ScrollMessagePos(-40000)), -32768);
}

// The arrow length is the global kvScrollBtnLength unless the skin's scroll-top section has
// ReservedBoolean set. In that case it is the height of that section's mask image.
TEST(ScrollGeometry, ArrowLengthOfSkinWhenItsSectionAsksForIt)
{
    TsSkinManager* m = managertest::NewManager();
    TTarget t(nullptr, WS_POPUP | WS_VSCROLL);
    TOwned<TkvScrollWnd> w(CreateWnd<TkvScrollWnd>(t.Handle, nullptr, m, L"COMBOBOX", false));
    TkvScrollBar* bar = w->sBarVert;
    const int top = m->ConstData.IndexScrollTop;
    ASSERT_TRUE(m->IsValidSkinIndex(top));
    const int frame = HeightOfImage(m->ma[std::size_t(m->ConstData.MaskScrollTop)]);
    // kvScrollBtnLength is a process-wide global, so its value is saved here and put back before
    // the test ends.
    const int saved = kvScrollBtnLength;
    // The global is set to a value different from the image height, so the two sources can be told
    // apart.
    kvScrollBtnLength = frame - 5;
    EXPECT_EQ(ArrowLength(bar), frame - 5);
    m->gd[std::size_t(top)].ReservedBoolean = true;
    EXPECT_EQ(ArrowLength(bar), frame);
    // Thumb and hit test follow it: the thumb starts right after the arrow.
    bar->ScrollInfo = Range(0, 99, 10, 0);
    // The bar starts at 0, so the thumb start equals the arrow length, and the pixel just before
    // it is still in the arrow.
    const TRect r(0, 0, 17, 200);
    EXPECT_EQ(Kv_BarGeometry(bar, r).ThumbStart, frame);
    EXPECT_EQ(Kv_BarGeometry(bar, r).PortionAt(frame - 1), SBP_LINE_BEFORE);
    kvScrollBtnLength = saved;
    // The wrapper goes before the manager it was created with.
    w.reset();
    FreeAndNil(m);
}

// ---------------------------------------------------------------------------
// The frame.

TEST_F(ScrollTest, BarsTakeTheirRoomOutOfTheClientArea)
{
    struct TCase {
        const char* Name;
        DWORD Style, ExStyle;
        int Width, Height;
        bool HShown, VShown;
    } cases[] = {
        {"both", WS_HSCROLL | WS_VSCROLL, 0, 160, 120, true, true},
        {"left bar", WS_HSCROLL | WS_VSCROLL, WS_EX_LEFTSCROLLBAR, 160, 120, true, true},
        {"bordered", WS_HSCROLL | WS_VSCROLL | WS_BORDER, 0, 160, 120, true, true},
        {"too low for the horizontal bar", WS_HSCROLL | WS_VSCROLL, 0, 160, Thick - 1, false, true},
        {"vertical only", WS_VSCROLL, 0, 160, 120, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Make is called with each case's extended style, size and style.
        Make(c.ExStyle, c.Width, c.Height, c.Style);
        // WS_BORDER adds a one-pixel edge on each side.
        const int edge = (c.Style & WS_BORDER) ? 1 : 0;
        EXPECT_EQ(W->sBarHorz->fScrollVisible, c.HShown);
        EXPECT_EQ(W->sBarVert->fScrollVisible, c.VShown);
        EXPECT_EQ(W->cxLeftEdge, edge);
        EXPECT_EQ(W->cyBottomEdge, edge);
        const TRect client = Client();
        // In "left bar" the client area starts after the bar, at Thick, and runs to 160. In
        // "bordered" it runs from 1 to 160 - 1 - Thick.
        const int left = edge + (c.ExStyle ? Thick : 0);
        EXPECT_EQ(client.left, left);
        EXPECT_EQ(client.right, c.Width - edge - (c.ExStyle ? 0 : Thick));
        // In the "too low" case the window is Thick - 1 high, so the horizontal bar is hidden and
        // the client area keeps the full height.
        EXPECT_EQ(client.bottom, c.Height - edge - (c.HShown ? Thick : 0));
        // The wrapper and the target are torn down, in that order, before the next case makes new
        // ones.
        UninitializeKVScroll(T->Handle, true, false, W);
        T.reset();
    }
}

// Changing the extended style and sending SWP_FRAMECHANGED makes the wrapper move the vertical bar
// to the window's left edge and shift the client area by one bar's width.
TEST_F(ScrollTest, ExtendedStyleChangeMovesTheVerticalBar)
{
    Make();
    EXPECT_EQ(Client().left, 0);
    ::SetWindowLongW(T->Handle, GWL_EXSTYLE, WS_EX_LEFTSCROLLBAR);
    ::SetWindowPos(T->Handle, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    EXPECT_TRUE(W->fLeftScrollbar);
    EXPECT_EQ(Client().left, Thick);
    TRect w;
    ::GetWindowRect(T->Handle, &w);
    EXPECT_EQ(VBar().left, w.left);
}

TEST_F(ScrollTest, HitTests)
{
    Make();
    EXPECT_EQ(HitTest(OnV(40)), HTVSCROLL);
    EXPECT_EQ(HitTest(OnH(40)), HTHSCROLL);
    // The corner of a window that does not close its parent's client area
    // is the window's own business.
    const TRect corner = KV_GetCornerRect(W, T->Handle);
    ASSERT_FALSE(corner.IsEmpty());
    // The log is cleared, so the count below shows only this hit test.
    T->Clear();
    EXPECT_NE(HitTest(TPoint(corner.left + 2, corner.top + 2)), HTBOTTOMRIGHT);
    // The corner's hit test is handed to the window's own procedure exactly once.
    EXPECT_EQ(T->Count(WM_NCHITTEST), 1);

    // Placed on the bottom-right of the form's client area it sizes the form.
    TRect fc;
    ::GetClientRect(Host(), &fc);
    ::SetWindowPos(T->Handle, nullptr, fc.right - 160, fc.bottom - 120, 160, 120, SWP_NOZORDER);
    const TRect c2 = KV_GetCornerRect(W, T->Handle);
    EXPECT_EQ(HitTest(TPoint(c2.left + 2, c2.top + 2)), HTBOTTOMRIGHT);

    // A bar whose range cannot scroll answers nothing.
    SCROLLINFO si = Range(0, 5, 10, 0);
    si.fMask |= SIF_DISABLENOSCROLL;
    ::SetScrollInfo(T->Handle, SB_VERT, &si, FALSE);
    EXPECT_EQ(HitTest(OnV(40)), HTNOWHERE);
}

// ---------------------------------------------------------------------------
// Presses.

TEST_F(ScrollTest, ArrowRepeatsAfterTheFirstDelayWhileTheMouseStaysOnIt)
{
    Make();
    // The point is three pixels above the bottom of the vertical bar, inside the down arrow.
    const TPoint down = OnV(VBar().Height() - 3);
    // The press sends one SB_LINEDOWN at once and takes the capture. It wraps that request in
    // exactly one SMC_SCROLL_BEGIN and one SMC_SCROLL_END.
    Press(HTVSCROLL, down);
    EXPECT_EQ(T->ScrollCodes(WM_VSCROLL), (std::vector<int>{SB_LINEDOWN}));
    EXPECT_EQ(kvScrollState.ActivePortion, SBP_LINE_AFTER);
    EXPECT_EQ(::GetCapture(), T->Handle);
    EXPECT_EQ(T->Count(SM_KORVEXCMD, SMC_SCROLL_BEGIN), 1);
    EXPECT_EQ(T->Count(SM_KORVEXCMD, SMC_SCROLL_END), 1);

    Tick(SB_TIMER_FIRST_REPEAT); // 300 ms: no request, the repeat starts
    EXPECT_EQ(T->ScrollCodes(WM_VSCROLL).size(), 1u);
    // After the first delay, each repeat tick sends one more line request.
    Tick(SB_TIMER_REPEAT);
    Tick(SB_TIMER_REPEAT);
    EXPECT_EQ(T->ScrollCodes(WM_VSCROLL), (std::vector<int>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN}));

    Input.Cursor = OnV(40); // off the arrow: paused, still pressed
    Tick(SB_TIMER_REPEAT);
    EXPECT_EQ(T->ScrollCodes(WM_VSCROLL).size(), 3u);
    // Off the arrow, the arrow is no longer shown pressed (-1), but the press itself stays active,
    // so the repeat resumes when the cursor comes back.
    EXPECT_EQ(kvScrollState.ShownPortion, -1);
    EXPECT_EQ(kvScrollState.ActivePortion, SBP_LINE_AFTER);
    Input.Cursor = down;
    Tick(SB_TIMER_REPEAT);
    EXPECT_EQ(T->ScrollCodes(WM_VSCROLL).size(), 4u);

    // Releasing adds SB_ENDSCROLL, clears the active portion, stops the repeat timer and lets go
    // of the capture.
    Release();
    EXPECT_EQ(T->ScrollCodes(WM_VSCROLL).back(), SB_ENDSCROLL);
    EXPECT_EQ(kvScrollState.ActivePortion, -1);
    EXPECT_EQ(kvScrollState.RepeatTimer, 0u);
    EXPECT_NE(::GetCapture(), T->Handle);
}

TEST_F(ScrollTest, LeftSideBarRepeatsToo)
{
    Make(WS_EX_LEFTSCROLLBAR);
    // With the bar on the left, three pixels from the top is the up arrow, and it repeats the same
    // way.
    const TPoint up = OnV(3);
    Press(HTVSCROLL, up);
    Tick(SB_TIMER_FIRST_REPEAT);
    Tick(SB_TIMER_REPEAT);
    EXPECT_EQ(T->ScrollCodes(WM_VSCROLL), (std::vector<int>{SB_LINEUP, SB_LINEUP}));
    Release();
}

TEST_F(ScrollTest, PageAreasAndDisabledArrows)
{
    Make();
    // Position 45 of 0..99 with page 10 puts the thumb mid-track, leaving page areas just after
    // the top arrow and just before the bottom one.
    SetRange(SB_VERT, Range(0, 99, 10, 45));
    UpdateScrolls(W, false);
    Press(HTVSCROLL, OnV(Arrow() + 2));
    Release();
    Press(HTVSCROLL, OnV(VBar().Height() - Arrow() - 2));
    Release();
    // Each press and release pair gives its page request followed by SB_ENDSCROLL.
    EXPECT_EQ(T->ScrollCodes(WM_VSCROLL), (std::vector<int>{SB_PAGEUP, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL}));

    T->Clear();
    // SBF_LEFT_DISABLED disables the first arrow, the top one on a vertical bar. A press on it
    // sends nothing, starts no press and takes no capture.
    W->sBarVert->fScrollFlags |= SBF_LEFT_DISABLED;
    Press(HTVSCROLL, OnV(2));
    EXPECT_TRUE(T->All(WM_VSCROLL).empty());
    EXPECT_EQ(kvScrollState.ActivePortion, -1);
    EXPECT_NE(::GetCapture(), T->Handle);
}

TEST_F(ScrollTest, ThumbDragSendsPositionsFromMinToTheLargestValid)
{
    struct TCase {
        const char* Name;
        int Bar, Min, Max;
    } cases[] = {{"vertical", SB_VERT, 0, 99}, {"horizontal from 20", SB_HORZ, 20, 119}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Make();
        SetRange(c.Bar, Range(c.Min, c.Max, 10, c.Min));
        UpdateScrolls(W, false);
        const bool v = c.Bar == SB_VERT;
        const UINT msg = v ? WM_VSCROLL : WM_HSCROLL;
        const UINT hit = v ? HTVSCROLL : HTHSCROLL;
        // Arrow() + 3 lies on the thumb while it sits at the minimum.
        const TPoint onThumb = v ? OnV(Arrow() + 3) : OnH(Arrow() + 3);
        Press(hit, onThumb);
        EXPECT_TRUE(W->fThumbTracking);
        EXPECT_EQ(nLastSBPos, c.Min);

        const int len = v ? VBar().Height() : HBar().Width();
        // Dragging past the end gives the largest valid position, Max - page + 1: 90 for 0..99 and
        // 110 for 20..119.
        MoveTo(v ? OnV(len + 50) : OnH(len + 50)); // past the end
        // The clamped position does not change, so no request is sent; this is why exactly four
        // messages are expected.
        MoveTo(v ? OnV(len + 60) : OnH(len + 60)); // no change, no request
        MoveTo(onThumb);
        // Releasing sends SB_THUMBPOSITION with the last tracked position, here Min, and then
        // SB_ENDSCROLL.
        Release();
        const auto got = T->All(msg);
        ASSERT_EQ(got.size(), 4u);
        EXPECT_EQ(LOWORD(got[0].WParam), SB_THUMBTRACK);
        EXPECT_EQ(HIWORD(got[0].WParam), c.Max - 10 + 1);
        EXPECT_EQ(LOWORD(got[1].WParam), SB_THUMBTRACK);
        EXPECT_EQ(HIWORD(got[1].WParam), c.Min);
        EXPECT_EQ(LOWORD(got[2].WParam), SB_THUMBPOSITION);
        EXPECT_EQ(HIWORD(got[2].WParam), c.Min);
        EXPECT_EQ(LOWORD(got[3].WParam), SB_ENDSCROLL);
        EXPECT_FALSE(W->fThumbTracking);
        UninitializeKVScroll(T->Handle, true, false, W);
        T.reset();
    }
}

TEST_F(ScrollTest, WindowTakingFullPositionsGetsThemInLParam)
{
    Make();
    SetRange(SB_VERT, Range(0, 100000, 1000, 0));
    UpdateScrolls(W, false);
    // Answering 1 to SMC_SCROLL_BEGIN marks a window that takes full positions.
    T->Answers[SMC_SCROLL_BEGIN] = 1;
    Press(HTVSCROLL, OnV(Arrow() + 3));
    MoveTo(OnV(VBar().Height() + 40));
    Release();
    const auto got = T->All(WM_VSCROLL);
    ASSERT_FALSE(got.empty());
    // The 16-bit word saturates at 0xFFFF, while LParam carries the whole position, 100000 - 1000
    // + 1 = 99001.
    EXPECT_EQ(HIWORD(got[0].WParam), 0xFFFF);
    EXPECT_EQ(got[0].LParam, 100000 - 1000 + 1);
}

// The release of a press on a control's bar reaches the control's window,
// unless the program's seam says the control keeps it.
TEST_F(ScrollTest, ReleaseReachesTheControlUnlessTheProgramKeepsIt)
{
    Make();
    TOwned<TPanel> owner(New<TPanel>(nullptr));
    W->CommonData()->SetOwnerControl(owner.get());
    // The seam is a plain function pointer, so its lambdas cannot capture. The owner is reached
    // through a static instead.
    static TControl* kept = nullptr;
    kept = owner.get();
    // With no seam, or a seam that answers false, the window gets the button release. When the
    // seam answers true for the owner control, the release is kept from it.
    const struct {
        TkvKeepsScrollRelease Seam;
        int Releases;
    } cases[] = {
        {nullptr, 1},
        {[](TControl* C) { return C == kept; }, 0},
        {[](TControl*) { return false; }, 1},
    };
    for (const auto& c : cases) {
        kvKeepsScrollRelease = c.Seam;
        T->Clear();
        Press(HTVSCROLL, OnV(3));
        Release();
        EXPECT_EQ(T->Count(WM_LBUTTONUP), c.Releases);
        // SB_ENDSCROLL is sent whether or not the release is kept.
        EXPECT_EQ(T->ScrollCodes(WM_VSCROLL).back(), SB_ENDSCROLL);
    }
    // The seam and the owner are global or shared state, so they are reset for later tests.
    kvKeepsScrollRelease = nullptr;
    W->CommonData()->SetOwnerControl(nullptr);
}

namespace {

// What the window could see of the press when each scroll request came.
struct TSeenRequest {
    // These fields record the request code, whether the thumb counted as dragged, and whether the
    // window held the capture at that moment.
    int Code;
    bool Tracking, Captured;
    bool operator==(const TSeenRequest&) const = default;
};
// PrintTo lets gtest print these records when the comparison below fails.
void PrintTo(const TSeenRequest& R, std::ostream* Os)
{
    *Os << "{code " << R.Code << (R.Tracking ? ", dragged" : "") << (R.Captured ? ", captured" : "") << "}";
}
// The hook procedure has no context argument, so what it records goes into globals.
std::vector<TSeenRequest> SeenRequests;
HWND SeenWnd = nullptr;

// A WH_CALLWNDPROC hook sees each sent WM_VSCROLL before the window's procedure does. This lets it
// record the drag and capture state as they were when the request arrived.
LRESULT CALLBACK SeeRequests(int Code, WPARAM WParam, LPARAM LParam)
{
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(LParam);
    if (Code == HC_ACTION && m->hwnd == SeenWnd && m->message == WM_VSCROLL)
        SeenRequests.push_back({LOWORD(m->wParam), IsThumbTracking(m->hwnd), ::GetCapture() == m->hwnd});
    return ::CallNextHookEx(nullptr, Code, WParam, LParam);
}

} // namespace

// The release lets the mouse go before the closing requests; the dropped
// thumb still counts as dragged while the window hears where it went.
TEST_F(ScrollTest, ReleaseLetsTheMouseGoThenTellsWhereTheThumbWasDropped)
{
    Make();
    SeenRequests.clear();
    SeenWnd = T->Handle;
    // The hook covers only this thread, which is where the requests are sent.
    const HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &SeeRequests, nullptr, ::GetCurrentThreadId());
    Press(HTVSCROLL, OnV(Arrow() + 3));
    MoveTo(OnV(Arrow() + 40));
    Release();
    Press(HTVSCROLL, OnV(VBar().Height() - 3));
    Release();
    ::UnhookWindowsHookEx(hook);
    // The thumb position is reported after the capture is released but while the thumb still
    // counts as dragged. SB_ENDSCROLL comes after both are cleared. An arrow press sends its line
    // request while the capture is still held.
    EXPECT_EQ(SeenRequests, (std::vector<TSeenRequest>{{SB_THUMBTRACK, true, true},
                                                        {SB_THUMBPOSITION, true, false},
                                                        {SB_ENDSCROLL, false, false},
                                                        {SB_LINEDOWN, false, true},
                                                        {SB_ENDSCROLL, false, false}}));
    EXPECT_FALSE(W->fThumbTracking);
    EXPECT_NE(::GetCapture(), T->Handle);
}

TEST_F(ScrollTest, LostCaptureEndsThePress)
{
    Make();
    TTarget other(Host());
    Press(HTVSCROLL, OnV(VBar().Height() - 3));
    ::SetCapture(other.Handle);
    EXPECT_EQ(T->ScrollCodes(WM_VSCROLL), (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
    EXPECT_EQ(kvScrollState.ActivePortion, -1);
    EXPECT_EQ(kvScrollState.RepeatTimer, 0u);
    Tick(SB_TIMER_REPEAT); // a tick still on its way sends nothing
    EXPECT_EQ(T->ScrollCodes(WM_VSCROLL).size(), 2u);
    ::ReleaseCapture();

    // A drag cancelled keeps the position reached.
    T->Clear();
    Press(HTVSCROLL, OnV(Arrow() + 3));
    MoveTo(OnV(VBar().Height()));
    ::SendMessageW(T->Handle, WM_CANCELMODE, 0, 0);
    EXPECT_EQ(T->ScrollCodes(WM_VSCROLL), (std::vector<int>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
    EXPECT_FALSE(W->fThumbTracking);
    EXPECT_EQ(kvScrollState.ActivePortion, -1);
}

TEST_F(ScrollTest, TeardownMidPressLeavesNoPressBehind)
{
    Make();
    Press(HTVSCROLL, OnV(VBar().Height() - 3));
    UninitializeKVScroll(T->Handle, true, false, W); // wrapper first
    EXPECT_EQ(kvScrollState.ActivePortion, -1);
    EXPECT_EQ(kvScrollState.MouseWnd, nullptr);
    EXPECT_NE(::GetCapture(), T->Handle);

    // The window is wrapped again so the second order of teardown can be tried.
    W = CreateWnd<TkvScrollWnd>(T->Handle, nullptr, Manager, L"COMBOBOX", true);
    Press(HTVSCROLL, OnV(VBar().Height() - 3));
    ::DestroyWindow(T->Handle); // window first
    // When the window is destroyed first, the wrapper is marked destroyed, its bars are gone and
    // the shared press state is cleared.
    EXPECT_TRUE(W->IsDestroyed());
    EXPECT_EQ(W->sBarVert, nullptr);
    EXPECT_EQ(kvScrollState.ActivePortion, -1);
    EXPECT_EQ(kvScrollState.MouseWnd, nullptr);
}

// A wrapper that lets go of its window mid-drag, or is freed while the
// window stays (the skin went from a control that keeps its own wrapper),
// ends the drag as a release would: the window hears where the thumb was
// let go, and the mouse is free.
TEST_F(ScrollTest, WrapperGoingMidDragEndsTheDragAsAReleaseWould)
{
    const struct {
        const char* Name;
        // W is passed by reference so that either way can set the fixture's pointer to null.
        void (*Go)(HWND Wnd, TkvScrollWnd*& W);
    } cases[] = {
        {"let go", [](HWND Wnd, TkvScrollWnd*& W) { UninitializeKVScroll(Wnd, true, false, W); }},
        {"freed", [](HWND, TkvScrollWnd*& W) { FreeAndNil(W); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Make();
        Press(HTVSCROLL, OnV(Arrow() + 3));
        MoveTo(OnV(Arrow() + 40));
        c.Go(T->Handle, W);
        ASSERT_EQ(W, nullptr);
        const auto got = T->All(WM_VSCROLL);
        EXPECT_EQ(T->ScrollCodes(WM_VSCROLL), (std::vector<int>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
        // Indexing is done only when all three requests arrived, so a failed count does not read
        // past the end.
        if (got.size() == 3) {
            EXPECT_EQ(HIWORD(got[1].WParam), HIWORD(got[0].WParam)) << "where the thumb was let go";
        }
        EXPECT_NE(::GetCapture(), T->Handle);
        EXPECT_EQ(kvScrollState.ActivePortion, -1);
        T.reset();
    }
}

// Bars that lose their skin without their wrapper hearing of it (no
// broadcast reaches a window that is no control of the class library): the
// press ends at the next message as a release would, and the hover stops.
TEST_F(ScrollTest, SkinGoneUnheardEndsThePressAtTheNextMessage)
{
    Make();
    const TPoint grip = OnV(Arrow() + 3);
    Input.Cursor = grip;
    ::SendMessageW(T->Handle, WM_NCMOUSEMOVE, HTVSCROLL, MAKELPARAM(grip.x, grip.y));
    ASSERT_EQ(kvScrollState.HoverWnd, T->Handle);
    Press(HTVSCROLL, grip);
    MoveTo(OnV(Arrow() + 40));
    // The skin is turned off without the wrapper being told; the next mouse move is what ends the
    // press.
    Manager->SetActive(false);
    MoveTo(OnV(Arrow() + 60));
    const auto got = T->All(WM_VSCROLL);
    EXPECT_EQ(T->ScrollCodes(WM_VSCROLL), (std::vector<int>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
    if (got.size() == 3) {
        EXPECT_EQ(HIWORD(got[1].WParam), HIWORD(got[0].WParam)) << "where the thumb was let go";
    }
    EXPECT_FALSE(W->fThumbTracking);
    EXPECT_NE(::GetCapture(), T->Handle);
    EXPECT_EQ(kvScrollState.ActivePortion, -1);
    // KillTimer fails when no such timer exists, which shows that the hover timer is already gone.
    EXPECT_FALSE(::KillTimer(T->Handle, SB_TIMER_HOVER)) << "the hover stopped";
    // The manager is shared by the fixture, so it is turned back on.
    Manager->SetActive(true);
}

namespace {

// A window that destroys itself on its first scroll request, as a form may
// close on a click.
WNDPROC SelfDestroyingOld = nullptr;
LRESULT CALLBACK SelfDestroying(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (Msg == WM_VSCROLL) {
        ::DestroyWindow(Wnd);
        return 0;
    }
    // Every other message goes to the procedure that was replaced.
    return ::CallWindowProcW(SelfDestroyingOld, Wnd, Msg, WParam, LParam);
}

} // namespace

TEST_F(ScrollTest, WindowDestroyedByTheFirstRequestOfAPressEndsThePress)
{
    // What the window frees on the request (the bars) is overwritten at once
    // and held back: a read of it afterwards faults, a write is counted.
    TFreedMemoryWatch watch;
    for (const char* where : {"arrow", "page area"}) {
        SCOPED_TRACE(where);
        Make();
        // SetWindowLongPtrW returns the old procedure, which SelfDestroying calls for all other
        // messages.
        SelfDestroyingOld = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(T->Handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SelfDestroying)));
        // Wrapped again over the window's new procedure.
        UninitializeKVScroll(T->Handle, true, false, W);
        W = CreateWnd<TkvScrollWnd>(T->Handle, nullptr, Manager, L"COMBOBOX", true);
        const HWND h = T->Handle;
        // Three pixels from the bottom is the down arrow; thirty pixels from the bottom lies in
        // the page area below the thumb.
        Press(HTVSCROLL, std::string(where) == "arrow" ? OnV(VBar().Height() - 3) : OnV(VBar().Height() - 30));
        EXPECT_FALSE(::IsWindow(h));
        EXPECT_TRUE(W->IsDestroyed());
        EXPECT_EQ(kvScrollState.ActivePortion, -1);
        EXPECT_EQ(kvScrollState.MouseWnd, nullptr);
        EXPECT_EQ(kvScrollState.RepeatTimer, 0u);
        EXPECT_EQ(::GetCapture(), nullptr);
        // The window is gone, so the test frees the wrapper itself.
        delete W;
        W = nullptr;
        T.reset();
    }
    EXPECT_EQ(watch.Writes(), 0u) << "nothing written to a freed block";
}

TEST_F(ScrollTest, SwallowedAndPassedMessages)
{
    Make();
    ::SendMessageW(T->Handle, WM_NCRBUTTONDOWN, HTVSCROLL, 0);
    ::SendMessageW(T->Handle, WM_NCRBUTTONUP, HTVSCROLL, 0);
    ::SendMessageW(T->Handle, WM_SYSCOMMAND, 0xF077, 0);
    ::SendMessageW(T->Handle, WM_SYSCOMMAND, SC_HSCROLL | HTHSCROLL, 0);
    // Right-button presses and releases on a bar, and both WM_SYSCOMMAND messages sent here, are
    // kept from the window's own procedure.
    EXPECT_EQ(T->Count(WM_NCRBUTTONDOWN) + T->Count(WM_NCRBUTTONUP) + T->Count(WM_SYSCOMMAND), 0);
    ::SendMessageW(T->Handle, WM_NCRBUTTONDOWN, HTCLIENT, 0);
    // The same press over the client area passes through.
    EXPECT_EQ(T->Count(WM_NCRBUTTONDOWN), 1);

    // The window's own timer reaches it while a bar is pressed.
    Press(HTVSCROLL, OnV(VBar().Height() - 3));
    // Timer 5 is not one of the engine's, so it passes on to the window during the press.
    Tick(5);
    const auto timers = T->All(WM_TIMER);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].WParam, 5u);
    Release();
}

TEST_F(ScrollTest, HoverFollowsTheCursorAndStopsWhenItLeaves)
{
    Make();
    Input.Cursor = OnV(40);
    ::SendMessageW(T->Handle, WM_NCMOUSEMOVE, HTVSCROLL, 0);
    EXPECT_EQ(kvScrollState.HoverBar, 1);
    EXPECT_EQ(kvScrollState.HoverWnd, T->Handle);
    EXPECT_NE(kvScrollState.HoverTimer, 0u);
    Input.Cursor = OnV(2);
    // Each hover tick reads the cursor again and updates the part under it.
    Tick(SB_TIMER_HOVER);
    EXPECT_EQ(kvScrollState.HoverPortion, SBP_LINE_BEFORE);
    // A cursor far outside the window ends the hover on the next tick, clearing the bar, the timer
    // and the window.
    Input.Cursor = TPoint(-500, -500);
    Tick(SB_TIMER_HOVER);
    EXPECT_EQ(kvScrollState.HoverBar, -1);
    EXPECT_EQ(kvScrollState.HoverTimer, 0u);
    EXPECT_EQ(kvScrollState.HoverWnd, nullptr);
}

// ---------------------------------------------------------------------------
// Setting the state.

TEST_F(ScrollTest, SetScrollInfoReachesTheWindowAndShowsOrHidesTheBar)
{
    Make();
    SCROLLINFO si = Range(0, 199, 20, 150);
    // The call returns the position that was set.
    EXPECT_EQ(Kv_SetScrollInfo(T->Handle, SB_VERT, si, true), 150);
    SCROLLINFO now{};
    now.cbSize = sizeof(now);
    now.fMask = SIF_ALL;
    ::GetScrollInfo(T->Handle, SB_VERT, &now);
    EXPECT_EQ(now.nPos, 150); // the window's own state, which the next paint reads
    EXPECT_EQ(now.nMax, 199);
    SCROLLINFO copy{};
    // GetBarScrollInfo reads the copy the wrapper keeps.
    GetBarScrollInfo(T->Handle, SB_VERT, copy);
    EXPECT_EQ(copy.nPos, 150);

    si = Range(0, 10, 20, 0); // cannot scroll: hidden
    Kv_SetScrollInfo(T->Handle, SB_VERT, si, true);
    // A range that cannot scroll also clears WS_VSCROLL in the window's style.
    EXPECT_FALSE(::GetWindowLongW(T->Handle, GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(W->sBarVert->fScrollVisible);
    si = Range(0, 99, 10, 0);
    Kv_SetScrollInfo(T->Handle, SB_VERT, si, true);
    EXPECT_TRUE(W->sBarVert->fScrollVisible);

    // No wrapper: the system's call.
    TTarget plain(Host(), WS_CHILD | WS_VSCROLL);
    EXPECT_EQ(Kv_SetScrollInfo(plain.Handle, SB_VERT, Range(0, 99, 10, 30), false), 30);
    GetBarScrollInfo(plain.Handle, SB_VERT, copy);
    // For a window with no wrapper there is no copy, so cbSize stays 0.
    EXPECT_EQ(copy.cbSize, 0u);
}
