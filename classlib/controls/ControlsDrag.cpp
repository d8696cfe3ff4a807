// Dragging: one drag at a time, on the GUI thread.  A hidden window holds
// the mouse while a drag runs (the source may be a system control that
// wants the capture for itself, or a graphic control with no window at
// all): its mouse moves carry the drag from target to target, the left
// button's release drops it, and the right button, a cancel-mode message
// or the capture taken away cancel it.  Escape cancels it through the
// focused control's key handling (the hidden window never has the keys).
#include "classlib/controls/Controls.h"

#include <windowsx.h>

#include <cstdlib>

#include "classlib/controls/ControlsPrivate.h"
#include "classlib/controls/UtilWindow.h"
#include "classlib/rtl/ComponentRef.h"

using namespace controls_detail;

namespace {
// How far the mouse moves from the press before a drag that waits starts.
constexpr int DefaultDragThreshold = 5;

// The press a control is handling now (see TPressScope).
const TControl* PressControl = nullptr;
TPoint PressPoint;
} // namespace

namespace controls_detail {
TPressScope::TPressScope(TControl* Control, LPARAM Pos) : FOldControl(PressControl), FOldPoint(PressPoint)
{
    PressControl = Control;
    PressPoint = Control->ClientToScreen(TPoint(GET_X_LPARAM(Pos), GET_Y_LPARAM(Pos)));
}

TPressScope::~TPressScope()
{
    PressControl = FOldControl;
    PressPoint = FOldPoint;
}
} // namespace controls_detail

// ---------------------------------------------------------------------------
// The drag that runs.  It frees itself when it ends.
class TDragSession : public TObject {
    KV_CLASS(TDragSession)
public:
    TDragSession(TControl* Source, TDragObject* Object, const TPoint& Start, int Threshold, bool Started);
    ~TDragSession() override;

    static TDragSession* Active;

    TControl* Source() const { return FSource; }
    TDragObject* Object() const { return FObject; }
    // Takes the mouse; a drag that starts at once goes to its first target.
    void Begin();
    // Ends the drag: a drop on the target that accepts it, or a cancel.
    void Finish(bool Drop);

private:
    void WndProc(TMessage& Message);
    void MouseMoved(const TPoint& Pos);
    void MoveTo(const TPoint& Pos);
    bool AskTarget(TControl* Target, const TPoint& Pos, TDragState State);
    TObject* SourceForTargets() const;
    TPoint ScreenPos(LPARAM Pos) const;
    void SourceFreed(TObject* Sender);
    void TargetFreed(TObject* Sender) { FAccepted = false; }
    void LetGo();

    TComponentRef<TControl> FSource;
    TDragObject* FObject;
    TOwned<TDragObject> FOwnedObject;  // the object the library made, if it made it
    TComponentRef<TControl> FTarget;
    bool FAccepted = false;
    TPoint FStart;
    int FThreshold;
    bool FStarted;
    bool FFinishing = false;
    HWND FCapture = nullptr;
};

TDragSession* TDragSession::Active = nullptr;

TDragSession::TDragSession(TControl* Source, TDragObject* Object, const TPoint& Start, int Threshold, bool Started)
    : FObject(Object), FStart(Start), FThreshold(Threshold), FStarted(Started)
{
    if (!FObject) {
        FOwnedObject.reset(new TDragControlObject(Source));
        FObject = FOwnedObject.get();
    }
    FObject->DragPos = Start;
    FSource = Source;
    FSource.OnFreed = Bind(this, &TDragSession::SourceFreed);
    FTarget.OnFreed = Bind(this, &TDragSession::TargetFreed);
}

TDragSession::~TDragSession()
{
    if (Active == this)
        Active = nullptr;
    LetGo();
}

void TDragSession::Begin()
{
    Active = this;
    FCapture = AllocateHWnd(Bind(this, &TDragSession::WndProc));
    ::SetCapture(FCapture);
    if (FStarted)
        MoveTo(FStart);
}

// Gives the mouse back and the capture window up.
void TDragSession::LetGo()
{
    if (!FCapture)
        return;
    HWND capture = FCapture;
    FCapture = nullptr;
    if (::GetCapture() == capture)
        ::ReleaseCapture();
    DeallocateHWnd(capture);
}

TObject* TDragSession::SourceForTargets() const
{
    if (auto* control = dynamic_cast<TDragControlObject*>(FObject))
        return control->Control();
    return FObject;
}

TPoint TDragSession::ScreenPos(LPARAM Pos) const
{
    POINT p{GET_X_LPARAM(Pos), GET_Y_LPARAM(Pos)};
    ::ClientToScreen(FCapture, &p);
    return TPoint(p.x, p.y);
}

bool TDragSession::AskTarget(TControl* Target, const TPoint& Pos, TDragState State)
{
    const TPoint local = Target->ScreenToClient(Pos);
    bool accept = false;
    Target->DragOver(SourceForTargets(), local.x, local.y, State, accept);
    return accept;
}

void TDragSession::MoveTo(const TPoint& Pos)
{
    TLifeWatch life(this);
    FObject->DragPos = Pos;
    TControl* target = FindDragTarget(Pos, false);
    if (target != FTarget.Get()) {
        if (TControl* old = FTarget) {
            FTarget = nullptr;
            FAccepted = false;
            AskTarget(old, Pos, dsDragLeave);
            if (!life.Alive())
                return;
        }
        FTarget = target;
        FAccepted = false;
        if (target) {
            const bool accept = AskTarget(target, Pos, dsDragEnter);
            if (!life.Alive())
                return;
            FAccepted = accept && FTarget.Get() == target;
        }
    } else if (target) {
        const bool accept = AskTarget(target, Pos, dsDragMove);
        if (!life.Alive())
            return;
        FAccepted = accept && FTarget.Get() == target;
    }
    if (this == Active)
        ::SetCursor(CursorHandle(FObject->GetDragCursor(FAccepted, Pos.x, Pos.y)));
}

void TDragSession::MouseMoved(const TPoint& Pos)
{
    if (!FStarted) {
        // A drag that waits starts once the mouse has left the press's square.
        if (std::abs(Pos.x - FStart.x) < FThreshold && std::abs(Pos.y - FStart.y) < FThreshold)
            return;
        FStarted = true;
    }
    MoveTo(Pos);
}

void TDragSession::Finish(bool Drop)
{
    if (FFinishing)
        return;
    FFinishing = true;
    if (Active == this)
        Active = nullptr;
    LetGo();
    ::SetCursor(CursorHandle(crDefault));
    // The handlers below may free the source, the target or this drag's
    // owner; each is asked through its weak reference.
    TControl* target = FStarted ? FTarget.Get() : nullptr;
    const TPoint pos = FObject->DragPos;
    const bool dropped = Drop && target && FAccepted;
    TPoint local;
    if (target) {
        local = target->ScreenToClient(pos);
        if (dropped) {
            FObject->FDropped = true;
            target->DragDrop(SourceForTargets(), local.x, local.y);
        } else {
            bool ignored = false;
            target->DragOver(SourceForTargets(), local.x, local.y, dsDragLeave, ignored);
        }
    }
    if (TControl* source = FSource) {
        if (dropped && FTarget)
            source->DoEndDrag(FTarget.Get(), local.x, local.y);
        else
            source->DoEndDrag(nullptr, 0, 0);
    }
    delete this;
}

// The source went while its drag ran: the drag goes quietly (no handler of
// a half-freed control is called).
void TDragSession::SourceFreed(TObject*)
{
    if (FFinishing)
        return;
    FFinishing = true;
    delete this;
}

void TDragSession::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_MOUSEMOVE: MouseMoved(ScreenPos(Message.LParam)); break;
    case WM_LBUTTONUP: {
        TLifeWatch life(this);
        if (FStarted)
            MoveTo(ScreenPos(Message.LParam));
        if (life.Alive())
            Finish(true);
        break;
    }
    case WM_RBUTTONDOWN: case WM_CANCELMODE: Finish(false); break;
    case WM_CAPTURECHANGED:
        // Someone else took the mouse (our own release comes with FCapture cleared).
        if (FCapture && reinterpret_cast<HWND>(Message.LParam) != FCapture)
            Finish(false);
        break;
    default:
        Message.Result = FCapture ? ::DefWindowProcW(FCapture, Message.Msg, Message.WParam, Message.LParam) : 0;
        break;
    }
}

// ---------------------------------------------------------------------------
// Drag objects.
TCursor TDragObject::GetDragCursor(bool Accepted, int, int) { return Accepted ? crDrag : crNoDrop; }

TCursor TDragControlObject::GetDragCursor(bool Accepted, int, int)
{
    return Accepted ? FControl->DragCursor() : crNoDrop;
}

// ---------------------------------------------------------------------------
// TControl's side.
void TControl::BeginDrag(bool Immediate, int Threshold)
{
    // Docking is not built: a control that docks starts nothing.
    if (FDragKind != dkDrag || ComponentState().Contains(csDesigning) || TDragSession::Active)
        return;
    TPoint start;
    if (PressControl == this) {
        start = PressPoint;
    } else {
        POINT p{};
        ::GetCursorPos(&p);
        start = TPoint(p.x, p.y);
    }
    // The drag has the mouse from now on: no click follows the release.
    ReleaseControlCapture(this);
    FControlState -= csLButtonDown;
    FControlState -= csClicked;
    TDragObject* object = nullptr;
    TLifeWatch life(this);
    DoStartDrag(object);
    if (!life.Alive() || TDragSession::Active)
        return;
    auto* session = new TDragSession(this, object, start, Threshold < 0 ? DefaultDragThreshold : Threshold, Immediate);
    session->Begin();
}

void TControl::EndDrag(bool Drop)
{
    if (TDragSession* s = TDragSession::Active; s && s->Source() == this)
        s->Finish(Drop);
}

bool TControl::Dragging() const
{
    const TDragSession* s = TDragSession::Active;
    return s && s->Source() == this;
}

void TControl::DoStartDrag(TDragObject*& DragObject)
{
    if (OnStartDrag)
        OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y)
{
    if (OnEndDrag)
        OnEndDrag(this, Target, X, Y);
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    Accept = static_cast<bool>(OnDragOver);
    if (OnDragOver)
        OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int X, int Y)
{
    if (OnDragDrop)
        OnDragDrop(this, Source, X, Y);
}

// ---------------------------------------------------------------------------
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled)
{
    TWinControl* w = FindVCLWindow(Pos);
    if (!w)
        return nullptr;
    if (TControl* c = w->ControlAtPos(w->ScreenToClient(Pos), AllowDisabled))
        return c;
    return w;
}

void CancelDrag()
{
    if (TDragSession* s = TDragSession::Active)
        s->Finish(false);
}

TDragObject* CurrentDragObject() { return TDragSession::Active ? TDragSession::Active->Object() : nullptr; }

namespace controls_detail {
void BeginAutoDrag(TControl* Control, LPARAM Pos)
{
    TPressScope press(Control, Pos);
    Control->BeginDrag(true);
}
} // namespace controls_detail
