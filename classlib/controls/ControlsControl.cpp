// TControl: parent, bounds, visibility, text, colours and fonts, and its
// message dispatch.
#include "classlib/controls/Controls.h"

#include <algorithm>

#include "classlib/controls/ActnList.h"
#include "classlib/controls/ControlsPrivate.h"
#include "classlib/controls/Forms.h"

using namespace controls_detail;

// ---------------------------------------------------------------------------
// TControl
TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    // Perform always goes through WindowProc, so replacing it intercepts every message sent to the
    // control; by default it reaches WndProc.
    WindowProc = Bind(this, &TControl::WndProc);
    FFont = new TFont();
    // Any change to the font ends the font's link to the parent's font, through FontChanged.
    FFont->OnChange = Bind(this, &TControl::FontChanged);
    FConstraints = new TSizeConstraints(this);
}

TControl::~TControl()
{
    // Clears every outside reference to the control (mouse tracking, capture, the application, the
    // parent's list) before its own font and constraints are freed.
    if (MouseInControl == this)
        MouseInControl = nullptr;
    ReleaseControlCapture(this);
    if (Application)
        Application->ControlDestroyed(this);
    if (FParent)
        FParent->RemoveControl(this);
    delete FFont;
    delete FConstraints;
}

void TControl::BeforeDestruction()
{
    // Mouse tracking is dropped before the owned components are destroyed.
    StartDestruction();
    // Owned components go while this control is whole: one that puts back
    // the WindowProc it swapped, or talks to its owner, finds it intact.
    DestroyComponents();
}

void TControl::StartDestruction()
{
    TComponent::BeforeDestruction();
    if (MouseInControl == this)
        MouseInControl = nullptr;
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value)
{
    // Components that are not windowed controls are ignored as parents.
    if (auto* w = dynamic_cast<TWinControl*>(Value))
        SetParent(w);
}

void TControl::SetParent(TWinControl* AParent)
{
    if (FParent == AParent)
        return;
    // A parent inside this control would make the tree a loop.
    for (TControl* p = AParent; p; p = p->FParent)
        if (p == this)
            throw EInvalidOperation(L"A control cannot have itself as its parent");
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    CheckNewSize(AWidth, AHeight);
    // After the constraint check, negative sizes become zero.
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    // The old area is invalidated before the move so that it gets repainted.
    InvalidateControl(FVisible, false);
    bool resized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // Anchor distances follow the bounds now set; AnchorControls restores them afterwards when it
    // is the caller.
    UpdateAnchorRules();
    Invalidate();
    BoundsChanged();
    // As a window hears of its new place: whoever watches the control's
    // WindowProc (a label sticking to it) learns that it moved.
    Perform(WM_WINDOWPOSCHANGED, 0, 0);
    RequestAlign();
    // OnResize fires only when the size really changed, and not during loading.
    if (resized && !ComponentState().Contains(csLoading))
        Resize();
}

TRect TControl::GetClientRect() { return Rect(0, 0, FWidth, FHeight); }

// The frame size is kept: width 100 with client width 96 and a new client width of 200 gives width
// 204.
void TControl::SetClientWidth(int Value) { SetWidth(Value + (FWidth - ClientWidth())); }
void TControl::SetClientHeight(int Value) { SetHeight(Value + (FHeight - ClientHeight())); }

void TControl::SetClientSize(int W, int H)
{
    TRect r = GetClientRect();
    SetBounds(FLeft, FTop, W + (FWidth - r.Width()), H + (FHeight - r.Height()));
}

TPoint TControl::ClientOrigin()
{
    // Sums the offsets up the parent chain; a control without a parent gives its own left and top.
    if (!FParent)
        return {FLeft, FTop};
    TPoint o = FParent->ClientOrigin();
    return {o.x + FLeft, o.y + FTop};
}

void TControl::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    // The new value is stored before the notice, so handlers already see it.
    FVisible = Value;
    // A handler of the change (a page shown) may free the control.
    TLifeWatch life(this);
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
    if (life.Alive())
        RequestAlign();
}

void TControl::Show()
{
    // Ancestors are shown first, from the top of the chain down.
    if (FParent)
        FParent->Show();
    SetVisible(true);
}

void TControl::Hide() { SetVisible(false); }

void TControl::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

// A control without a parent reports false.
bool TControl::IsShowing() const { return FVisible && FParent && FParent->IsShowing(); }

void TControl::BringToFront() { SetZOrder(true); }

void TControl::SendToBack() { SetZOrder(false); }

void TControl::SetZOrder(bool TopMost)
{
    if (!FParent)
        return;
    // The order of the parent's list is the z-order, with the end on top; alignment ties and
    // anchoring also follow this order.
    auto& list = FParent->FControls;
    list.erase(std::find(list.begin(), list.end(), this));
    list.insert(TopMost ? list.end() : list.begin(), this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        ::SetWindowPos(w->FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    InvalidateControl(FVisible, true);
}

UnicodeString TControl::GetText() { return FText; }

void TControl::SetText(const UnicodeString& Value)
{
    // The new text is stored by DefaultHandler through WM_SETTEXT unless a replaced WindowProc
    // takes the message.
    if (GetText() == Value)
        return;
    // Through WindowProc, so that whoever subclasses the control sees it.
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
    Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetName(const UnicodeString& NewName)
{
    // A control made in code shows its name until given a caption.
    bool changeText = FControlStyle.Contains(csSetCaption) && !ComponentState().Contains(csLoading) &&
                      Name() == GetText() &&
                      !(Owner() && Owner()->ComponentState().Contains(csLoading));
    TComponent::SetName(NewName);
    if (changeText)
        SetText(NewName);
}

void TControl::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    FColor = Value;
    // An explicit colour stops following the parent.
    FParentColor = false;
    Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value)
{
    if (FParentColor == Value)
        return;
    FParentColor = Value;
    // Turning the link on copies the parent's value at once; turning it off keeps the current
    // value.
    if (FParent && Value)
        Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value)
{
    if (FParentFont == Value)
        return;
    FParentFont = Value;
    if (FParent && Value)
        Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::FontChanged(TObject*)
{
    // Because this also fires when the parent's font is assigned, CMParentFontChanged sets
    // FParentFont back afterwards, as CMParentColorChanged does after SetColor clears
    // FParentColor.
    FParentFont = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value)
{
    if (FCursor == Value)
        return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED, 0, 0);
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    TMessage m = MakeMessage(Msg, WParam, LParam);
    if (WindowProc)
        WindowProc(m);
    else
        WndProc(m);
    return m.Result;
}

void TControl::DefaultHandler(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETTEXT:
        // WParam is the buffer size in characters, including the terminator; at most WParam - 1
        // are copied and the count without the terminator is returned. Text Hello with WParam 4
        // copies Hel and returns 3. A zero size or a null buffer leaves Result untouched.
        if (Message.WParam > 0 && Message.LParam) {
            size_t n = std::min<size_t>(FText.size(), Message.WParam - 1);
            auto* buf = reinterpret_cast<wchar_t*>(Message.LParam);
            std::copy_n(FText.data(), n, buf);
            buf[n] = 0;
            Message.Result = LRESULT(n);
        }
        break;
    case WM_GETTEXTLENGTH:
        Message.Result = LRESULT(FText.size());
        break;
    case WM_SETTEXT:
        // A null pointer clears the text.
        FText = Message.LParam ? reinterpret_cast<const wchar_t*>(Message.LParam) : L"";
        Message.Result = 1;
        break;
    default:
        break;
    }
}

void TControl::WndProc(TMessage& Message)
{
    // The hint system sees every mouse move before it is dispatched, except at design time.
    if (Message.Msg == WM_MOUSEMOVE && Application && !ComponentState().Contains(csDesigning))
        Application->HintMouseMessage(this, Message);
    switch (Message.Msg) {
    case WM_MOUSEMOVE: WMMouseMove(Message); break;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
        // An automatic drag takes the press: no mouse-down, no click.
        if (FDragMode == dmAutomatic && !ComponentState().Contains(csDesigning))
            BeginAutoDrag(this, Message.LParam);
        else
            WMButtonDown(Message, mbLeft);
        break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: WMButtonDown(Message, mbRight); break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: WMButtonDown(Message, mbMiddle); break;
    case WM_LBUTTONUP: WMButtonUp(Message, mbLeft); break;
    case WM_RBUTTONUP: WMButtonUp(Message, mbRight); break;
    case WM_MBUTTONUP: WMButtonUp(Message, mbMiddle); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
    case CM_COLORCHANGED: CMColorChanged(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_TEXTCHANGED: CMTextChanged(Message); break;
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); break;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); break;
    case CM_HITTEST: CMHitTest(Message); break;
    case CM_BIDIMODECHANGED: CMBiDiModeChanged(Message); break;
    case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(Message); break;
    case WM_CONTEXTMENU: WMContextMenu(Message); break;
    default: DefaultHandler(Message); break;
    }
}

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

// The area is invalidated even when hiding, so that the parent repaints where the control was; the
// background is kept only when the control becomes visible and is opaque.
void TControl::CMVisibleChanged(TMessage&) { InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque)); }

void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMFontChanged(TMessage&) { Invalidate(); }

void TControl::CMTextChanged(TMessage&) { Invalidate(); }

void TControl::CMParentColorChanged(TMessage&)
{
    if (FParentColor && FParent) {
        SetColor(FParent->Color());
        FParentColor = true;
    }
}

void TControl::CMParentFontChanged(TMessage&)
{
    if (FParentFont && FParent) {
        FFont->Assign(FParent->Font());
        FParentFont = true;
    }
}

void TControl::CMHitTest(TMessage& Message) { Message.Result = HTCLIENT; }

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque)
{
    // The control has no window of its own to draw in, so its bounds are invalidated in the
    // parent's window. Nothing happens until the parent has a handle, and the background is erased
    // unless the control is opaque.
    if (!IsVisible || !FParent || !FParent->HandleAllocated())
        return;
    TRect r = BoundsRect();
    ::InvalidateRect(FParent->FHandle, &r, !IsOpaque);
}

void TControl::Repaint()
{
    if (!FVisible || !FParent || !FParent->HandleAllocated())
        return;
    // UpdateWindow makes the invalidated area paint at once, not at the next paint cycle.
    Invalidate();
    ::UpdateWindow(FParent->FHandle);
}

void TControl::Update()
{
    if (FParent)
        FParent->Update();
}

HWND TControl::ParentHandle() const { return FParent ? FParent->FHandle : nullptr; }

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

void TControl::Loaded()
{
    TComponent::Loaded();
    if (FParent) {
        // Parent colour, font and anchor distances were put off while loading and are now taken
        // from the parent's final state before the layout is requested.
        if (FParentColor)
            Perform(CM_PARENTCOLORCHANGED, 0, 0);
        if (FParentFont)
            Perform(CM_PARENTFONTCHANGED, 0, 0);
        UpdateAnchorRules();
        RequestAlign();
    }
}
