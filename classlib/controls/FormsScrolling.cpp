// Scrolling controls: their scroll bars, ranges that follow the children,
// scrolling the children, and the scroll box.
#include "classlib/controls/Forms.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TControlScrollBar

TControlScrollBar::TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind)
    : FControl(AControl), FKind(AKind)
{
}

// The scroll bar reports its control as its owner.
TPersistent* TControlScrollBar::GetOwner() { return FControl; }

// Copies another scroll bar's settings; any other source goes to TPersistent::Assign. Visible and
// Range are set before Position, so the position is clamped against the range those two give.
// Outside reading, the SetRange call also turns the control's AutoScroll off.
void TControlScrollBar::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TControlScrollBar*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    FIncrement = other->FIncrement;
    FMargin = other->FMargin;
    FTracking = other->FTracking;
    SetVisible(other->FVisible);
    SetRange(other->FRange);
    SetPosition(other->FPosition);
}

void TControlScrollBar::SetMargin(int Value)
{
    // A negative margin counts as 0. The margin is added to each automatic range, so the ranges
    // are computed again.
    FMargin = std::max(Value, 0);
    FControl->CalcAutoRange();
}

void TControlScrollBar::SetRange(int Value)
{
    // A range set by hand turns AutoScroll off, as the ranges are no
    // longer the children's.
    if (!FControl->ComponentState().Contains(csReading))
        FControl->FAutoScroll = false;
    FRange = std::max(Value, 0);
    FControl->UpdateScrollBars();
}

// Unlike SetRange, this leaves AutoScroll alone and does not update the bars; CalcAutoRange and
// SetAutoScroll call UpdateScrollBars after it.
void TControlScrollBar::SetAutoRange(int Value) { FRange = std::max(Value, 0); }

void TControlScrollBar::SetVisible(bool Value)
{
    FVisible = Value;
    FControl->UpdateScrollBars();
}

void TControlScrollBar::SetPosition(int Value)
{
    // While reading, FCalcRange is not yet known: the value is stored unclamped and nothing
    // scrolls.
    if (FControl->ComponentState().Contains(csReading)) {
        FPosition = Value;
        return;
    }
    // Children move against the bar: going from 10 to 30 on a horizontal bar calls ScrollBy(-20,
    // 0).
    Value = std::clamp(Value, 0, FCalcRange);
    if (Value != FPosition) {
        int old = FPosition;
        FPosition = Value;
        if (FKind == sbHorizontal)
            FControl->ScrollBy(old - Value, 0);
        else
            FControl->ScrollBy(0, old - Value);
    }
    // The system bar is set even when the value did not change, so a clamped value shows on it
    // too.
    if (FControl->HandleAllocated() && FShown)
        ::SetScrollPos(FControl->Handle(), BarCode(), FPosition, TRUE);
}

void TControlScrollBar::Apply(bool Show, int PageSize)
{
    FShown = Show;
    FPageSize = std::max(PageSize, 0);
    // The largest position is the range less the page: a range of 500 with a 200 page gives 300,
    // with nMax 499 so the thumb covers 200 of 500. A hidden bar's largest position is 0.
    FCalcRange = Show ? std::max(FRange - FPageSize, 0) : 0;
    HWND wnd = FControl->Handle();
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    si.nMax = Show ? FRange - 1 : 0;
    si.nPage = Show ? UINT(FPageSize) : 0;
    si.nPos = std::min(FPosition, FCalcRange);
    ::SetScrollInfo(wnd, BarCode(), &si, TRUE);
    ::ShowScrollBar(wnd, BarCode(), Show);
    // A shrunken range pulls the position back and scrolls the children with it: position 250 with
    // range 400 and page 200 moves to 200, shifting the children 50 back.
    if (FPosition > FCalcRange)
        SetPosition(FCalcRange);
}

void TControlScrollBar::ScrollMessage(TMessage& Message)
{
    // Lines move by Increment and pages by the page size; SetPosition clamps the result. Any other
    // code, such as SB_ENDSCROLL, returns without setting Result.
    int pos = FPosition;
    switch (LOWORD(Message.WParam)) {
    case SB_LINEUP: pos -= FIncrement; break;
    case SB_LINEDOWN: pos += FIncrement; break;
    case SB_PAGEUP: pos -= FPageSize; break;
    case SB_PAGEDOWN: pos += FPageSize; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = FCalcRange; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // Without Tracking, dragging the thumb does nothing until it is released.
        if (LOWORD(Message.WParam) == SB_THUMBTRACK && !FTracking)
            return;
        // The 32-bit track position (the message carries 16 bits).
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_TRACKPOS;
        // If GetScrollInfo fails, the 16-bit position from the message is used.
        pos = ::GetScrollInfo(FControl->Handle(), BarCode(), &si) ? si.nTrackPos : HIWORD(Message.WParam);
        break;
    }
    default: return;
    }
    SetPosition(pos);
    Message.Result = 0;
}

// ---------------------------------------------------------------------------
// TScrollingWinControl

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner), FHorzScrollBar(new TControlScrollBar(this, sbHorizontal)),
      FVertScrollBar(new TControlScrollBar(this, sbVertical))
{
}

TScrollingWinControl::~TScrollingWinControl()
{
    // The control owns both bars.
    delete FHorzScrollBar;
    delete FVertScrollBar;
}

void TScrollingWinControl::SetAutoScroll(bool Value)
{
    if (FAutoScroll == Value)
        return;
    FAutoScroll = Value;
    // Turning AutoScroll off empties both ranges, so both bars hide; turning it on measures the
    // children again.
    if (Value)
        CalcAutoRange();
    else {
        FHorzScrollBar->SetAutoRange(0);
        FVertScrollBar->SetAutoRange(0);
        UpdateScrollBars();
    }
}

void TScrollingWinControl::EnableAutoRange()
{
    // Only the call that brings the count to zero recomputes; a call with the count already at
    // zero does nothing.
    if (FAutoRangeCount > 0 && --FAutoRangeCount == 0)
        CalcAutoRange();
}

int TScrollingWinControl::AutoRange(TScrollBarKind Kind) const
{
    bool horz = Kind == sbHorizontal;
    // Children lie in scrolled coordinates, so the position is added back to get the content
    // extent. For example, position 40 and a child at Left 100, Width 150 give 290; a
    // right-aligned 50-wide child and a margin of 10 make 350. Client-aligned and far-anchored
    // children add nothing.
    int pos = horz ? FHorzScrollBar->FPosition : FVertScrollBar->FPosition;
    int range = 0, alignMargin = 0;
    for (TControl* c : FControls) {
        if (!c->Visible())
            continue;
        TAlign nearSide = horz ? alLeft : alTop, farSide = horz ? alRight : alBottom;
        TAnchorKind nearAnchor = horz ? akLeft : akTop, farAnchor = horz ? akRight : akBottom;
        bool nearOnly = c->Anchors().Contains(nearAnchor) && !c->Anchors().Contains(farAnchor);
        if (c->Align() == nearSide || (c->Align() == alNone && nearOnly))
            range = std::max(range, pos + (horz ? c->Left() + c->Width() : c->Top() + c->Height()));
        else if (c->Align() == farSide)
            alignMargin += horz ? c->Width() : c->Height();
    }
    return range + alignMargin + (horz ? FHorzScrollBar->FMargin : FVertScrollBar->FMargin);
}

void TScrollingWinControl::CalcAutoRange()
{
    // Skipped while ranges are disabled, while ScrollBy moves the children (their new bounds would
    // call back here), and while loading, after which Loaded calls it.
    if (FAutoRangeCount > 0 || FScrolling || ComponentState().Contains(csLoading))
        return;
    if (FAutoScroll) {
        FHorzScrollBar->SetAutoRange(AutoRange(sbHorizontal));
        FVertScrollBar->SetAutoRange(AutoRange(sbVertical));
    }
    UpdateScrollBars();
}

void TScrollingWinControl::UpdateScrollBars()
{
    // FUpdatingBars stops re-entry: showing a bar resizes the client area, and the size message
    // can align and come back here. TDone clears the flag even if an exception leaves.
    if (!HandleAllocated() || FUpdatingBars || ComponentState().Contains(csLoading))
        return;
    // A minimised window has no client area to measure the ranges against:
    // its bars stay as they are until it is restored and sized again.
    if (::IsIconic(FHandle))
        return;
    TStateScope<TControlStateItem> aligning(FControlState, csAligning);
    FUpdatingBars = true;
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{FUpdatingBars};
    // The client size without bars, then the bars each range needs, each
    // bar taking room from the other direction.
    RECT r;
    ::GetClientRect(FHandle, &r);
    LONG style = ::GetWindowLongW(FHandle, GWL_STYLE);
    int cxv = ::GetSystemMetrics(SM_CXVSCROLL), cyh = ::GetSystemMetrics(SM_CYHSCROLL);
    // The size the client would have with no bars: a 300 by 200 client that shows a 17-wide
    // vertical bar gives w 317.
    int w = r.right + ((style & WS_VSCROLL) ? cxv : 0);
    int h = r.bottom + ((style & WS_HSCROLL) ? cyh : 0);
    TControlScrollBar* hb = FHorzScrollBar;
    TControlScrollBar* vb = FVertScrollBar;
    bool needH = hb->FVisible && hb->FRange > w;
    bool needV = vb->FVisible && vb->FRange > h;
    // A horizontal bar takes height, so it can make the vertical bar needed: with h 200, cyh 17
    // and a vertical range of 190, 190 > 183 needs it.
    if (needH && !needV)
        needV = vb->FVisible && vb->FRange > h - cyh;
    if (needV && !needH)
        needH = hb->FVisible && hb->FRange > w - cxv;
    // Each page is the room the other bar leaves.
    hb->Apply(needH, w - (needV ? cxv : 0));
    vb->Apply(needV, h - (needH ? cyh : 0));
}

void TScrollingWinControl::AdjustClientRect(TRect& Rect)
{
    // Children are aligned in the scrolled content: horizontal position 30 with range 500 in a
    // 300-wide client gives a rect from -30, 500 wide.
    int w = std::max(FHorzScrollBar->FRange, Rect.Width());
    int h = std::max(FVertScrollBar->FRange, Rect.Height());
    Rect = Bounds(-FHorzScrollBar->FPosition, -FVertScrollBar->FPosition, w, h);
    TWinControl::AdjustClientRect(Rect);
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect)
{
    // The client rect is taken first so the second pass can see whether the bars changed it.
    const TRect before = GetClientRect();
    TWinControl::AlignControls(AControl, Rect);
    CalcAutoRange();
    // A bar shown or hidden for the new ranges changed the client area the
    // controls were just aligned in, and its size message found this
    // alignment running: align them once more in the area the bars leave.
    if (GetClientRect() == before)
        return;
    Rect = GetClientRect();
    AdjustClientRect(Rect);
    TWinControl::AlignControls(AControl, Rect);
    CalcAutoRange();
}

void TScrollingWinControl::ControlBoundsChanged(TControl*) { CalcAutoRange(); }

void TScrollingWinControl::CreateWnd()
{
    TWinControl::CreateWnd();
    CalcAutoRange();
}

void TScrollingWinControl::Loaded()
{
    TWinControl::Loaded();
    CalcAutoRange();
}

void TScrollingWinControl::ScrollBy(int DeltaX, int DeltaY)
{
    if (DeltaX == 0 && DeltaY == 0)
        return;
    // While set, moving children does not recompute the ranges; AutoRange adds the position back,
    // so scrolling leaves the extent as it was.
    FScrolling = true;
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{FScrolling};
    // Alignment waits until every child has moved. The loop runs over a copy of the list in case
    // SetBounds changes FControls.
    DisableAlign();
    std::vector<TControl*> list = FControls;
    for (TControl* c : list)
        c->SetBounds(c->Left() + DeltaX, c->Top() + DeltaY, c->Width(), c->Height());
    EnableAlign();
    Invalidate();
}

void TScrollingWinControl::ScrollInView(TControl* AControl)
{
    // Only direct children are scrolled into view.
    if (!AControl || AControl->Parent() != this)
        return;
    TRect client = GetClientRect();
    auto scroll = [](TControlScrollBar* Bar, int Lo, int Size, int ClientSize) {
        // A child before the client area is brought to its near edge. One past the far edge has
        // its far edge aligned, or its near edge when it is larger than the client: Left 250,
        // Width 100 in a 300-wide client adds 50 to the position.
        if (Lo < 0)
            Bar->SetPosition(Bar->Position() + Lo);
        else if (Lo + Size > ClientSize)
            Bar->SetPosition(Bar->Position() + (Size > ClientSize ? Lo : Lo + Size - ClientSize));
    };
    scroll(FHorzScrollBar, AControl->Left(), AControl->Width(), client.Width());
    scroll(FVertScrollBar, AControl->Top(), AControl->Height(), client.Height());
}

void TScrollingWinControl::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Our own bars send no window; a child's bar goes to the child.
        if (Message.LParam == 0) {
            (Message.Msg == WM_HSCROLL ? FHorzScrollBar : FVertScrollBar)->ScrollMessage(Message);
            return;
        }
        break;
    case CM_CONTROLCHANGE:
    case CM_SHOWINGCHANGED:
        // Added, removed, shown or hidden children change the extent, so the ranges follow after
        // the base handling.
        TWinControl::WndProc(Message);
        CalcAutoRange();
        return;
    default:
        break;
    }
    TWinControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// TScrollBox

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner)
{
    // The defaults a new scroll box starts with.
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    FWidth = 185;
    FHeight = 41;
}

void TScrollBox::CreateParams(TCreateParams& Params)
{
    TScrollingWinControl::CreateParams(Params);
    // The single border is the client-edge extended style.
    if (FBorderStyle == bsSingle)
        Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TScrollBox::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    // The window is created again, as the extended style is given at creation.
    RecreateWnd();
}

// ---------------------------------------------------------------------------
// Published properties

KV_BEGIN_PUBLISHED(TControlScrollBar, TPersistent)
    B.Int(L"Increment", &C::Increment, &C::SetIncrement, 8);
    B.Int(L"Margin", &C::Margin, &C::SetMargin, 0);
    // Range and Position are read with csReading set, so loading a range does not turn AutoScroll
    // off and the position is kept unclamped until the ranges are known.
    B.Int(L"Range", &C::Range, &C::SetRange, 0);
    B.Int(L"Position", &C::Position, &C::SetPosition, 0);
    B.Bool(L"Tracking", &C::Tracking, &C::SetTracking, false);
    B.Bool(L"Visible", &C::Visible, &C::SetVisible, true);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TScrollingWinControl, TWinControl)
    B.Bool(L"AutoScroll", &C::AutoScroll, &C::SetAutoScroll, true);
    B.Object(L"HorzScrollBar", &C::HorzScrollBar, &C::SetHorzScrollBar);
    B.Object(L"VertScrollBar", &C::VertScrollBar, &C::SetVertScrollBar);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TScrollBox, TScrollingWinControl)
    B.Enum(L"BorderStyle", &C::BorderStyle, &C::SetBorderStyle, bsSingle, {L"bsNone", L"bsSingle"}, L"TBorderStyle");
KV_END_PUBLISHED
