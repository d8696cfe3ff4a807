// Size limits and sizing to content, the change notification, the
// three-dimensional look and the bevelled frame of windowed controls.
#include "classlib/controls/Controls.h"

#include <algorithm>

// The major version is taken from the low byte of the low word of GetVersion's result.
bool NewStyleControls = LOBYTE(LOWORD(::GetVersion())) >= 4;

// ---------------------------------------------------------------------------
// TSizeConstraints

void TSizeConstraints::SetMaxHeight(int Value)
{
    // Negative values become 0, and 0 means no limit. A new nonzero maximum below the minimum
    // pulls the minimum down with it. For example, with a minimum of 50, SetMaxHeight(30) leaves
    // both at 30.
    Value = std::max(Value, 0);
    if (Value == FMaxHeight)
        return;
    FMaxHeight = Value;
    if (Value > 0 && Value < FMinHeight)
        FMinHeight = Value;
    Change();
}

void TSizeConstraints::SetMaxWidth(int Value)
{
    Value = std::max(Value, 0);
    if (Value == FMaxWidth)
        return;
    FMaxWidth = Value;
    if (Value > 0 && Value < FMinWidth)
        FMinWidth = Value;
    Change();
}

void TSizeConstraints::SetMinHeight(int Value)
{
    Value = std::max(Value, 0);
    if (Value == FMinHeight)
        return;
    FMinHeight = Value;
    // A minimum above a nonzero maximum pushes the maximum up, so a set limit pair never has min >
    // max.
    if (FMaxHeight > 0 && Value > FMaxHeight)
        FMaxHeight = Value;
    Change();
}

void TSizeConstraints::SetMinWidth(int Value)
{
    Value = std::max(Value, 0);
    if (Value == FMinWidth)
        return;
    FMinWidth = Value;
    if (FMaxWidth > 0 && Value > FMaxWidth)
        FMaxWidth = Value;
    Change();
}

void TSizeConstraints::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TSizeConstraints*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    // The fields are copied directly, without the setters' cross-adjusting, and a single Change
    // follows.
    FMinHeight = s->FMinHeight;
    FMaxHeight = s->FMaxHeight;
    FMinWidth = s->FMinWidth;
    FMaxWidth = s->FMaxWidth;
    Change();
}

void TSizeConstraints::Apply(int& Width, int& Height) const
{
    // Minimums are applied before maximums, so a maximum wins if the two ever conflict. For
    // example, a width of 10 with a minimum of 20 and a maximum of 100 becomes 20.
    if (FMinWidth > 0)
        Width = std::max(Width, FMinWidth);
    if (FMaxWidth > 0)
        Width = std::min(Width, FMaxWidth);
    if (FMinHeight > 0)
        Height = std::max(Height, FMinHeight);
    if (FMaxHeight > 0)
        Height = std::min(Height, FMaxHeight);
}

void TSizeConstraints::Change()
{
    // The owning control is resized first so the new limits take effect, and only then is OnChange
    // raised.
    if (FControl)
        FControl->AdjustSize();
    if (OnChange)
        OnChange(this);
}

// All four limits are published with a default of 0, meaning no limit.
KV_BEGIN_PUBLISHED(TSizeConstraints, TPersistent)
    B.Int(L"MaxHeight", &C::MaxHeight, &C::SetMaxHeight, 0);
    B.Int(L"MaxWidth", &C::MaxWidth, &C::SetMaxWidth, 0);
    B.Int(L"MinHeight", &C::MinHeight, &C::SetMinHeight, 0);
    B.Int(L"MinWidth", &C::MinWidth, &C::SetMinWidth, 0);
KV_END_PUBLISHED

// ---------------------------------------------------------------------------
// TControl

void TControl::Changed()
{
    // The sender's pointer travels in LParam.
    Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this));
}

void TControl::SetAutoSize(bool Value)
{
    if (FAutoSize == Value)
        return;
    FAutoSize = Value;
    // Turning auto-size on resizes the control at once. Turning it off leaves the current size
    // alone.
    if (Value)
        AdjustSize();
}

bool TControl::CanAutoSize(int&, int&)
{
    // The base class never proposes a size, so auto-size has no effect until an override returns
    // true.
    return false;
}

void TControl::AdjustSize()
{
    // This calls SetBounds with the unchanged bounds, and does nothing while the component is
    // loading.
    if (!ComponentState().Contains(csLoading))
        SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::CheckNewSize(int& NewWidth, int& NewHeight)
{
    // Auto-size is skipped for client-aligned controls and while loading. It works on copies, so a
    // false return leaves the requested size untouched. Constraints are applied afterwards, so
    // they also bound an auto-sized result.
    if (AutoSize() && FAlign != alClient && !ComponentState().Contains(csLoading)) {
        int w = NewWidth, h = NewHeight;
        if (CanAutoSize(w, h)) {
            NewWidth = w;
            NewHeight = h;
        }
    }
    if (FConstraints)
        FConstraints->Apply(NewWidth, NewHeight);
}

// ---------------------------------------------------------------------------
// TWinControl: the three-dimensional look.

void TWinControl::SetCtl3D(bool Value)
{
    // Setting Ctl3D explicitly always stops following the parent, even when the value does not
    // change.
    FParentCtl3D = false;
    if (FCtl3D == Value)
        return;
    FCtl3D = Value;
    Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::SetParentCtl3D(bool Value)
{
    if (FParentCtl3D == Value)
        return;
    FParentCtl3D = Value;
    if (FParent && !ComponentState().Contains(csReading))
        Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

void TWinControl::CMCtl3DChanged(TMessage&)
{
    // Children learn of the change through CM_PARENTCTL3DCHANGED and follow it only if they
    // inherit the setting.
    NotifyControls(CM_PARENTCTL3DCHANGED);
}

void TWinControl::CMParentCtl3DChanged(TMessage&)
{
    if (!FParentCtl3D || !FParent)
        return;
    // SetCtl3D clears FParentCtl3D, so it is set back afterwards to keep following the parent.
    SetCtl3D(FParent->Ctl3D());
    FParentCtl3D = true;
}

// ---------------------------------------------------------------------------
// TWinControl: the bevelled frame.
namespace {

UINT EdgeOf(TBevelCut Cut, bool Inner)
{
    switch (Cut) {
    case bvLowered: return Inner ? BDR_SUNKENINNER : BDR_SUNKENOUTER;
    case bvRaised: return Inner ? BDR_RAISEDINNER : BDR_RAISEDOUTER;
    // Any other cut contributes no edge to the frame.
    default: return 0;
    }
}

} // namespace

int TWinControl::BevelEdgeSize() const
{
    if (FBevelKind == bkNone)
        return 0;
    // Each of the inner and outer cuts that is not bvNone adds one BevelWidth. For example, a
    // width of 2 with both cuts set gives 4, and with bkNone the result is 0.
    return (FBevelInner != bvNone ? FBevelWidth : 0) + (FBevelOuter != bvNone ? FBevelWidth : 0);
}

void TWinControl::SetBevelKind(TBevelKind Value)
{
    if (FBevelKind == Value)
        return;
    FBevelKind = Value;
    // SWP_FRAMECHANGED makes the system recompute the non-client area through WM_NCCALCSIZE,
    // without recreating the window.
    if (HandleAllocated())
        ::SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TWinControl::SetBevelInner(TBevelCut Value)
{
    if (FBevelInner == Value)
        return;
    FBevelInner = Value;
    if (HandleAllocated())
        RecreateWnd();
}

void TWinControl::SetBevelOuter(TBevelCut Value)
{
    if (FBevelOuter == Value)
        return;
    FBevelOuter = Value;
    if (HandleAllocated())
        RecreateWnd();
}

void TWinControl::SetBevelEdges(TBevelEdges Value)
{
    if (FBevelEdges == Value)
        return;
    FBevelEdges = Value;
    if (HandleAllocated())
        RecreateWnd();
}

void TWinControl::SetBevelWidth(TBevelWidth Value)
{
    // Values below 1 are ignored.
    if (FBevelWidth == Value || Value < 1)
        return;
    FBevelWidth = Value;
    if (HandleAllocated())
        RecreateWnd();
}

void TWinControl::WMNCCalcSize(TMessage& Message)
{
    DefaultHandler(Message);
    const int e = BevelEdgeSize();
    // After the system's own border is taken, the client rectangle shrinks by the bevel size on
    // each chosen edge. A null LParam is left alone.
    if (e == 0 || !Message.LParam)
        return;
    RECT& r = *reinterpret_cast<RECT*>(Message.LParam);
    if (FBevelEdges.Contains(beLeft))
        r.left += e;
    if (FBevelEdges.Contains(beTop))
        r.top += e;
    if (FBevelEdges.Contains(beRight))
        r.right -= e;
    if (FBevelEdges.Contains(beBottom))
        r.bottom -= e;
}

void TWinControl::WMNCPaint(TMessage& Message)
{
    DefaultHandler(Message);
    // The client rectangle is mapped to screen coordinates and then offset by the window's origin.
    // That makes it relative to the window DC, whose origin is the window's top-left corner.
    if (BevelEdgeSize() == 0 || !FHandle)
        return;
    // The frame lies inside the system's border and around the client area.
    TRect w, c;
    ::GetWindowRect(FHandle, &w);
    ::GetClientRect(FHandle, &c);
    ::MapWindowPoints(FHandle, nullptr, reinterpret_cast<POINT*>(&c), 2);
    ::OffsetRect(&c, -w.left, -w.top);
    // BevelBounds grows the client rectangle back out by the same amounts WMNCCalcSize took,
    // giving exactly the ring reserved for the frame.
    TRect r = BevelBounds(c);
    HDC dc = ::GetWindowDC(FHandle);
    DrawBevel(dc, r);
    ::ReleaseDC(FHandle, dc);
}

TRect TWinControl::BevelBounds(const TRect& Client) const
{
    const int e = BevelEdgeSize();
    return TRect(Client.left - (FBevelEdges.Contains(beLeft) ? e : 0),
                 Client.top - (FBevelEdges.Contains(beTop) ? e : 0),
                 Client.right + (FBevelEdges.Contains(beRight) ? e : 0),
                 Client.bottom + (FBevelEdges.Contains(beBottom) ? e : 0));
}

void TWinControl::DrawBevel(HDC DC, RECT& R, UINT Flags) const
{
    // Only the chosen edges are drawn. The kind adds the soft or flat look, and the inner and
    // outer edge types are combined into a single DrawEdge call.
    UINT flags = Flags | (FBevelEdges.Contains(beLeft) ? BF_LEFT : 0) | (FBevelEdges.Contains(beTop) ? BF_TOP : 0) |
                 (FBevelEdges.Contains(beRight) ? BF_RIGHT : 0) | (FBevelEdges.Contains(beBottom) ? BF_BOTTOM : 0);
    if (FBevelKind == bkSoft)
        flags |= BF_SOFT;
    else if (FBevelKind == bkFlat)
        flags |= BF_FLAT;
    ::DrawEdge(DC, &R, EdgeOf(FBevelInner, true) | EdgeOf(FBevelOuter, false), flags);
}
