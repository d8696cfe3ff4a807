// Alignment and anchors: where a parent places its aligned and anchored
// children.
#include "classlib/controls/Controls.h"

#include <algorithm>

void TControl::SetAlign(TAlign Value)
{
    // Only a real change goes on. Any side or client alignment resets the anchors to left and top,
    // so an aligned control carries no right or bottom anchor into AnchorControls; alNone and
    // alCustom keep the anchors they had.
    if (FAlign == Value)
        return;
    FAlign = Value;
    if (Value != alNone && Value != alCustom)
        FAnchors = {akLeft, akTop};
    RequestAlign();
}

void TControl::SetAnchors(TAnchors Value)
{
    FAnchors = Value;
    // The distances to the right and bottom edges are taken from the current bounds at once, so a
    // newly set right or bottom anchor holds the control where it stands now.
    UpdateAnchorRules();
}

void TControl::UpdateAnchorRules()
{
    // Records how far the control's right and bottom edges sit from the parent's client edges,
    // only for unaligned controls with a parent; e.g. client width 200, left 50, width 100 gives
    // FAnchorRight 50.
    if (!FParent || FAlign != alNone)
        return;
    TRect r = FParent->GetClientRect();
    FAnchorRight = r.Width() - (FLeft + FWidth);
    FAnchorBottom = r.Height() - (FTop + FHeight);
}

void TControl::RequestAlign()
{
    // A control that is aligned, or anchored other than left and top, makes the whole parent lay
    // out again; a plainly placed one only tells the parent its bounds changed.
    if (FParent && (FAlign != alNone || FAnchors != TAnchors{akLeft, akTop}))
        FParent->Realign();
    else if (FParent)
        FParent->ControlBoundsChanged(this);
}

void TWinControl::EnableAlign()
{
    // Each call undoes one DisableAlign; only the step that brings the level to zero runs a
    // realign, and only if one was asked for meanwhile. Calls beyond zero do nothing.
    if (FAlignLevel > 0 && --FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded))
        Realign();
}

void TWinControl::Realign()
{
    // Layout is put off while disabled, loading, being destroyed or already aligning; the flag
    // remembers it for EnableAlign. The csAligning check stops the child SetBounds calls made
    // below from starting a nested Realign through RequestAlign.
    if (FAlignLevel > 0 || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying) ||
        FControlState.Contains(csAligning)) {
        FControlState += csAlignmentNeeded;
        return;
    }
    FControlState -= csAlignmentNeeded;
    TRect r = GetClientRect();
    AdjustClientRect(r);
    TStateScope state(FControlState, csAligning);
    AlignControls(nullptr, r);
}

void TWinControl::FlipChildren(bool AllLevels)
{
    if (FControls.empty())
        return;
    // Mirrors each child across the client width: width 300, left 20, width 80 gives a new left of
    // 200.
    const int width = GetClientRect().Width();
    // The loop walks a copy, so handlers run by SetBounds or SetAlign that change FControls do not
    // disturb it.
    const std::vector<TControl*> children = FControls;
    // Realigns asked for while flipping are held back and run at most once by EnableAlign.
    DisableAlign();
    for (TControl* c : children) {
        c->SetBounds(width - c->FLeft - c->FWidth, c->FTop, c->FWidth, c->FHeight);
        if (c->FAlign == alLeft)
            c->SetAlign(alRight);
        else if (c->FAlign == alRight)
            c->SetAlign(alLeft);
        const bool l = c->FAnchors.Contains(akLeft), r = c->FAnchors.Contains(akRight);
        // Only a single horizontal anchor is swapped; a control anchored on both sides or neither
        // keeps its anchors.
        if (l != r) {
            TAnchors a = c->FAnchors;
            a -= l ? akLeft : akRight;
            a += l ? akRight : akLeft;
            c->SetAnchors(a);
        }
    }
    EnableAlign();
    // Windowed children are flipped after this level has been laid out again.
    if (AllLevels)
        for (TControl* c : children)
            if (auto* w = dynamic_cast<TWinControl*>(c))
                w->FlipChildren(true);
}

void TWinControl::AdjustClientRect(TRect& Rect)
{
    // Shrinks the rectangle by the border on every side. A rectangle too small for the border
    // collapses to zero size instead of turning inside out: with width 10 and border 8, right
    // becomes 2 and is then raised to left at 8.
    Rect.left += FBorderWidth;
    Rect.top += FBorderWidth;
    Rect.right -= FBorderWidth;
    Rect.bottom -= FBorderWidth;
    if (Rect.right < Rect.left) Rect.right = Rect.left;
    if (Rect.bottom < Rect.top) Rect.bottom = Rect.top;
}

TRect TControl::AnchoredBounds(int ClientWidth, int ClientHeight) const
{
    // Computes the bounds the anchors call for without changing the control. A right anchor
    // together with a left one stretches the width; a right anchor alone moves the control. For
    // example, client 300, FAnchorRight 50 and left 20 with both anchors give width 230. Width and
    // height stop at zero, but positions may go negative.
    const bool l = FAnchors.Contains(akLeft), r = FAnchors.Contains(akRight);
    const bool t = FAnchors.Contains(akTop), b = FAnchors.Contains(akBottom);
    int x = FLeft, y = FTop, w = FWidth, h = FHeight;
    if (FAlign == alNone && r) {
        if (l)
            w = std::max(0, ClientWidth - FAnchorRight - x);
        else
            x = ClientWidth - FAnchorRight - w;
    }
    if (FAlign == alNone && b) {
        if (t)
            h = std::max(0, ClientHeight - FAnchorBottom - y);
        else
            y = ClientHeight - FAnchorBottom - h;
    }
    return Bounds(x, y, w, h);
}

// Anchored (not aligned) children keep their distances to the right and
// bottom edges they are anchored to.
void TWinControl::AnchorControls()
{
    TRect client = GetClientRect();
    for (TControl* c : FControls) {
        // A control still being read takes its anchor distances when loaded,
        // against the parent's final size.
        if (c->FAlign != alNone || c->ComponentState().Contains(csLoading))
            continue;
        if (!c->FAnchors.Contains(akRight) && !c->FAnchors.Contains(akBottom))
            continue;
        const TRect r = c->AnchoredBounds(client.Width(), client.Height());
        // SetBounds recomputes the anchor distances from the new bounds. Restoring the old ones
        // keeps them when the size was clamped: client 40, left 20, FAnchorRight 50 gives width 0,
        // which would otherwise store 20 and lose the layout when the parent grows back.
        int ar = c->FAnchorRight, ab = c->FAnchorBottom;
        c->SetBounds(r.left, r.top, r.Width(), r.Height());
        c->FAnchorRight = ar;
        c->FAnchorBottom = ab;
    }
}

// The visible children aligned to A, stacked in the order of their position.
std::vector<TControl*> TWinControl::AlignedControls(TAlign A) const
{
    std::vector<TControl*> list;
    // Invisible children take no room.
    for (TControl* c : FControls)
        if (c->FAlign == A && c->FVisible)
            list.push_back(c);
    // Top and left controls are ordered by their near edge and bottom and right ones by their far
    // edge, outermost first. The sort is stable, so ties keep the order of FControls.
    std::stable_sort(list.begin(), list.end(), [A](TControl* x, TControl* y) {
        switch (A) {
        case alTop: return x->FTop < y->FTop;
        case alBottom: return x->FTop + x->FHeight > y->FTop + y->FHeight;
        case alLeft: return x->FLeft < y->FLeft;
        case alRight: return x->FLeft + x->FWidth > y->FLeft + y->FWidth;
        default: return false;
        }
    });
    return list;
}

// Puts C against the side of Rect that A names and takes its room from Rect.
void TWinControl::PlaceAligned(TControl* C, TAlign A, TRect& Rect)
{
    // Top and bottom controls keep their height and left and right ones keep their width. A client
    // control fills whatever is left and does not shrink Rect, so several client controls get the
    // same area.
    int w = Rect.Width(), h = Rect.Height();
    switch (A) {
    case alTop:
        C->SetBounds(Rect.left, Rect.top, w, C->FHeight);
        Rect.top += C->FHeight;
        break;
    case alBottom:
        C->SetBounds(Rect.left, Rect.bottom - C->FHeight, w, C->FHeight);
        Rect.bottom -= C->FHeight;
        break;
    case alLeft:
        C->SetBounds(Rect.left, Rect.top, C->FWidth, h);
        Rect.left += C->FWidth;
        break;
    case alRight:
        C->SetBounds(Rect.right - C->FWidth, Rect.top, C->FWidth, h);
        Rect.right -= C->FWidth;
        break;
    case alClient:
        C->SetBounds(Rect.left, Rect.top, w, h);
        break;
    default:
        break;
    }
    // Once a control overflows the room, the rectangle collapses to zero size, and later controls
    // on that axis get zero extent: a height of 50 with an 80-high top control leaves height 0.
    if (Rect.bottom < Rect.top) Rect.bottom = Rect.top;
    if (Rect.right < Rect.left) Rect.right = Rect.left;
}

void TWinControl::AlignControls(TControl*, TRect& Rect)
{
    // Anchored children are moved first. Top and bottom controls then take the full width, left
    // and right controls share the height that remains between them, and a client control gets the
    // rest.
    AnchorControls();
    static const TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign a : order)
        for (TControl* c : AlignedControls(a))
            PlaceAligned(c, a, Rect);
}
