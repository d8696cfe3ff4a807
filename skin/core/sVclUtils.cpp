/*
 * Routes the library's command message SM_KORVEXCMD, with Cmd packed into WParam, to windows,
 * windowless controls and windowed controls, and broadcasts messages down control trees. Every
 * loop over children walks a copied list and checks again before each child, because a handler may
 * free or move a sibling. The flags InAnimationProcess and InBackgroundPaint are shared state that
 * silences SetParentUpdated. The rest answers questions about colour, readiness, owners, names and
 * layout.
 */
#include "skin/core/sVclUtils.h"

#include <algorithm>
#include <vector>

#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/SysUtils.h"

#include "skin/base/kvntUtils.h"
#include "skin/base/sInputSource.h"
#include "skin/core/sFormsSeam.h"
#include "skin/core/sSkinManager.h"

const UINT AlignToInt[3] = {DT_LEFT, DT_RIGHT, DT_CENTER};

UINT GetStringFlags(TControl* Control, TAlignment Alignment)
{
    // Alignment is an index into AlignToInt. A nil control gets the flags without right-to-left
    // mirroring.
    const UINT flags = AlignToInt[Alignment] | DT_EXPANDTABS | DT_VCENTER;
    return Control ? Control->DrawTextBiDiModeFlags(flags) : flags;
}

bool InAnimationProcess = false;
HDC kvPrintDC = nullptr;
bool InBackgroundPaint = false;

namespace {

// The visual-style library stays loaded for the life of the process.
struct TUxTheme {
    // When LoadLibraryW fails, both globals stay nullptr; a library without the export leaves
    // Kv_SetWindowTheme nullptr.
    TUxTheme()
    {
        uxthemeLib = ::LoadLibraryW(L"UXTHEME");
        if (uxthemeLib)
            Kv_SetWindowTheme =
                reinterpret_cast<TSetWindowTheme>(::GetProcAddress(uxthemeLib, "SetWindowTheme"));
    }
    // Runs at process exit. It frees the library and clears both globals, so later callers see
    // nullptr.
    ~TUxTheme()
    {
        if (uxthemeLib)
            ::FreeLibrary(uxthemeLib);
        uxthemeLib = nullptr;
        Kv_SetWindowTheme = nullptr;
    }
};

// Children are sent messages one by one and a handler may free or move a
// sibling meanwhile: the loops walk a copy and ask again before each step.
std::vector<TControl*> ChildrenOf(TWinControl* Parent)
{
    std::vector<TControl*> list;
    list.reserve(static_cast<size_t>(Parent->ControlCount()));
    for (int i = 0; i < Parent->ControlCount(); ++i)
        list.push_back(Parent->Controls(i));
    return list;
}

// Linear search, so a loop over n children costs about n² steps.
bool StillChildOf(TWinControl* Parent, TControl* Child)
{
    for (int i = 0; i < Parent->ControlCount(); ++i)
        if (Parent->Controls(i) == Child)
            return true;
    return false;
}

} // namespace

bool OldWindows()
{
    // The low byte of GetVersion is the major version: 5 gives true, 6 and above false.
    return LOBYTE(LOWORD(::GetVersion())) < 6;
}

HMODULE uxthemeLib = nullptr;
TSetWindowTheme Kv_SetWindowTheme = nullptr;
// The pointers above are constant-initialised. This object's constructor then fills them during
// static initialisation.
static TUxTheme UxTheme;

// ---------------------------------------------------------------------------
LRESULT SendAMessage(HWND Handle, int Cmd, LPARAM LParam)
{
    return ::SendMessageW(Handle, SM_KORVEXCMD, MakeKorvexWParam(Cmd), LParam);
}

LRESULT SendAMessage(TControl* Control, int Cmd, LPARAM LParam)
{
    if (!Control)
        return 0;
    // Windowed controls go through the TWinControl overload, so no window is created and a control
    // being destroyed answers 0.
    if (auto* win = dynamic_cast<TWinControl*>(Control))
        return SendAMessage(win, Cmd, LParam);
    return Control->Perform(SM_KORVEXCMD, MakeKorvexWParam(Cmd), LParam);
}

LRESULT SendAMessage(TWinControl* Control, int Cmd, LPARAM LParam)
{
    // HandleAllocated is checked first, so the send never creates a window.
    if (!Control || Control->IsDestroying() || !Control->HandleAllocated())
        return 0;
    return Control->SendAppMessage(SM_KORVEXCMD, MakeKorvexWParam(Cmd), LParam);
}

void SetBoolMsg(HWND Handle, int Cmd, bool Value)
{
    ::SendMessageW(Handle, SM_KORVEXCMD, MakeKorvexWParam(Cmd, Value ? 1 : 0), 0);
}

bool GetBoolMsg(TWinControl* Control, int Cmd)
{
    // Only the low byte counts: an answer of 0x100 reads false, 0x101 true.
    return (SendAMessage(Control, Cmd, 0) & 0xFF) != 0;
}

bool GetBoolMsg(HWND Handle, int Cmd)
{
    // This overload wants exactly 1, so an answer of 2 reads false.
    return SendAMessage(Handle, Cmd, 0) == 1;
}

void AddToAdapter(TWinControl* Control)
{
    if (!Control)
        return;
    const TComponentState state = Control->ComponentState();
    if (state.Contains(csDesigning) || state.Contains(csLoading))
        return;
    // A control with no parent form sends nothing, because the sender returns 0 for nil.
    SendAMessage(GetParentForm(Control), SMC_ADD_TO_ADAPTER, reinterpret_cast<LPARAM>(Control));
}

void SetParentUpdated(TWinControl* Parent)
{
    if (InAnimationProcess || InBackgroundPaint || !Parent)
        return;
    for (TControl* child : ChildrenOf(Parent)) {
        // Graphic children, children being destroyed and children that have left Parent are
        // skipped.
        if (!StillChildOf(Parent, child) || child->IsDestroying() || dynamic_cast<TGraphicControl*>(child))
            continue;
        if (auto* win = dynamic_cast<TWinControl*>(child)) {
            // A windowed child without a window, or one that is not showing, is not told.
            if (win->HandleAllocated() && win->Showing())
                SendAMessage(win->Handle(), SMC_PARENT_UPDATED, 0);
        } else {
            // A child that is neither graphic nor windowed goes through Perform.
            SendAMessage(child, SMC_PARENT_UPDATED, 0);
        }
    }
}

void SetParentUpdated(HWND Handle)
{
    if (InBackgroundPaint)
        return;
    // Unlike the control overload, this one does not check InAnimationProcess.
    TMessage m = MakeMessage(SM_KORVEXCMD, MakeKorvexWParam(SMC_PARENT_UPDATED), 0);
    BroadCastMsg(Handle, m);
}

void SendToProvider(TCustomForm* Form, TMessage& Message)
{
    if (!Form)
        return;
    for (int i = 0; i < Form->ComponentCount(); ++i) {
        TComponent* c = Form->Components(i);
        // Only the first provider that is not being destroyed gets the message; the loop then
        // stops.
        if (auto* provider = dynamic_cast<TsProviderSeam*>(c); provider && !c->IsDestroying()) {
            provider->DsgnWndProc(Message);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
namespace {

// The skin's notices (set, removal, refresh) but those of a manager that is
// off.
bool WrappedWindowsHear(const TMessage& Message)
{
    if (Message.Msg != SM_KORVEXCMD)
        return false;
    // Cmd sits in the high word of WParam.
    const int cmd = HIWORD(Message.WParam);
    if (cmd != SMC_SKIN_SET && cmd != SMC_SKIN_REMOVE && cmd != SMC_SKIN_REFRESH)
        return false;
    // While the default manager is off its wrappers pass every message on,
    // the question whether they skin too: the application's windows would
    // get the library's messages, and the wrappers need none.
    return !(DefaultManager && Message.LParam == reinterpret_cast<LPARAM>(DefaultManager) &&
             !DefaultManager->Active());
}

// Control's direct child windows that no control of the class library
// owns and that a wrapper skins: made before a skin, they must hear it come.
std::vector<HWND> WrappedForeignChildren(TWinControl* Control)
{
    std::vector<HWND> list;
    auto* form = dynamic_cast<TCustomForm*>(Control);
    const HWND client = form ? form->ClientHandle() : nullptr;
    // The MDI client is left out. Only windows with no class-library control that answer exactly 1
    // to SMC_IS_SKINNED are collected.
    for (HWND w = ::GetWindow(Control->Handle(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
        if (w != client && !FindControl(w) && GetBoolMsg(w, SMC_IS_SKINNED))
            list.push_back(w);
    return list;
}

} // namespace

void KorvexBroadCast(TWinControl* Control, TMessage& Message)
{
    if (!Control)
        return;
    // A child's handler may free Control, so life is checked before Control is touched again.
    const TLifeWatch life(Control);
    for (TControl* child : ChildrenOf(Control))
        if (StillChildOf(Control, child) && !child->IsDestroying())
            KorvexSendTo(child, Message);
    if (!WrappedWindowsHear(Message) || !life.Alive() || Control->IsDestroying() || !Control->HandleAllocated())
        return;
    for (HWND w : WrappedForeignChildren(Control))
        if (::IsWindow(w))
            ::SendMessageW(w, Message.Msg, Message.WParam, Message.LParam);
}

void KorvexSendTo(TControl* Control, TMessage& Message)
{
    auto* win = dynamic_cast<TWinControl*>(Control);
    // Mutual recursion with KorvexBroadCast: an unskinned windowed control passes the message to
    // its own children instead of handling it.
    if (!win || !win->HandleAllocated())
        Control->Perform(Message.Msg, Message.WParam, Message.LParam);
    else if (GetBoolMsg(win, SMC_IS_SKINNED))
        ::SendMessageW(win->Handle(), Message.Msg, Message.WParam, Message.LParam);
    else
        KorvexBroadCast(win, Message);
}

namespace {
struct TDirectChildren {
    HWND Parent;
    std::vector<HWND> List;
};

// EnumChildWindows visits every descendant, so only windows whose parent is Parent are kept.
// Returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectDirectChild(HWND Wnd, LPARAM Data)
{
    auto* found = reinterpret_cast<TDirectChildren*>(Data);
    if (::GetParent(Wnd) == found->Parent)
        found->List.push_back(Wnd);
    return TRUE;
}

void SendToWindows(const std::vector<HWND>& Windows, const TMessage& Message)
{
    for (HWND w : Windows)
        if (::IsWindow(w))
            ::SendMessageW(w, Message.Msg, Message.WParam, Message.LParam);
}
} // namespace

void KorvexBroadCast(HWND Handle, TMessage& Message)
{
    TDirectChildren children{Handle, {}};
    ::EnumChildWindows(Handle, CollectDirectChild, reinterpret_cast<LPARAM>(&children));
    SendToWindows(children.List, Message);
}

void BroadCastMsg(HWND Handle, TMessage& Message)
{
    std::vector<HWND> list;
    // Windows are collected first and sent to afterwards, so changes to the sibling list during
    // sends cannot break the walk.
    for (HWND w = ::GetTopWindow(Handle); w; w = ::GetWindow(w, GW_HWNDNEXT))
        if (::GetWindowLongW(w, GWL_STYLE) & WS_CHILD)
            list.push_back(w);
    SendToWindows(list, Message);
}

// ---------------------------------------------------------------------------
TColor GetControlColor(TControl* Control)
{
    if (!Control)
        return 0xFF00FF;
    // Only an answer of exactly 1 counts as skinned. The colour request is then sent with Perform,
    // and 0xFF00FF goes as its LParam.
    if (SendAMessage(Control, SMC_IS_SKINNED, 0) == 1)
        return ColorToRGB(static_cast<TColor>(
            Control->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_GET_BG_COLOR), 0xFF00FF)));
    return ColorToRGB(Control->Color());
}

TColor GetControlColor(HWND Handle)
{
    if (!Handle)
        return 0xFF00FF;
    return ColorToRGB(static_cast<TColor>(SendAMessage(Handle, SMC_GET_BG_COLOR, 0xFF00FF)));
}

// ControlIsReady but for the window.
static bool ReadyApartFromWindow(TControl* Control)
{
    const TControlState cs = Control->ControlState();
    if (cs.Contains(csCreating) || cs.Contains(csReadingState))
        return false;
    const TComponentState state = Control->ComponentState();
    if (state.Contains(csLoading) || Control->IsDestroying())
        return false;
    // Any control without a Parent reads as not ready, including a top-level form.
    return Control->Parent() != nullptr;
}

bool ControlIsReady(TWinControl* Control)
{
    return Control && Control->HandleAllocated() && ReadyApartFromWindow(Control);
}

bool ControlIsReady(TControl* Control)
{
    // A windowed control also needs an allocated window.
    if (auto* win = dynamic_cast<TWinControl*>(Control))
        return ControlIsReady(win);
    return Control && ReadyApartFromWindow(Control);
}

TCustomForm* GetOwnerForm(TComponent* Component)
{
    for (TComponent* c = Component; c; c = c->Owner())
        if (auto* form = dynamic_cast<TCustomForm*>(c))
            return form;
    return nullptr;
}

TCustomFrame* GetOwnerFrame(TComponent* Component)
{
    for (TComponent* c = Component; c; c = c->Owner())
        if (auto* frame = dynamic_cast<TCustomFrame*>(c))
            return frame;
    return nullptr;
}

bool AllEditSelected(TCustomEdit* Edit)
{
    // An empty text is all selected: SelStart 0 and SelLength 0 match size 0.
    return Edit && Edit->SelStart() == 0 && Edit->SelLength() == int(Edit->Text().size());
}

HWND GetParentFormHandle(HWND Handle)
{
    HWND result = Handle;
    // GetParent also returns the owner of a popup window, so the climb can pass through owners.
    for (HWND p = ::GetParent(Handle); p; p = ::GetParent(p))
        result = p;
    return result;
}

namespace {
TComponent* OwnedByName(TComponent* Owner, const UnicodeString& Name)
{
    // Both names are upper-cased, so the match ignores case.
    const UnicodeString wanted = UpperCase(Name);
    for (int i = 0; i < Owner->ComponentCount(); ++i)
        if (UpperCase(Owner->Components(i)->Name()) == wanted)
            return Owner->Components(i);
    return nullptr;
}
} // namespace

TComponent* GetControlByName(TWinControl* Parent, const UnicodeString& Name)
{
    if (!Parent)
        return nullptr;
    if (Name.find(L'.') == UnicodeString::npos)
        return OwnedByName(Parent, Name);
    // Only the first two dot-separated words are used. An empty part yields nil.
    const UnicodeString frameName = ExtractWord(1, Name, L".");
    const UnicodeString ctrlName = ExtractWord(2, Name, L".");
    if (frameName.empty() || ctrlName.empty())
        return nullptr;
    TComponent* frame = OwnedByName(Parent, frameName);
    // The first name must find a frame; any other component gives nil.
    return dynamic_cast<TCustomFrame*>(frame) ? OwnedByName(frame, ctrlName) : nullptr;
}

int GetCtrlRange(TWinControl* Parent, int Dimension)
{
    if (!Parent || (Dimension != 0 && Dimension != 1))
        return 0;
    // lo starts at Parent's size and hi at 0. Children at x 10 (width 20) and x 50 (width 30) give
    // 80 − 10 = 70. With no children, lo 200 and hi 0 give 0. A single child at x 250, width 10,
    // on a 200-wide parent gives 260 − 200 = 60.
    int lo = Dimension == 0 ? Parent->Width() : Parent->Height();
    int hi = 0;
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        const TControl* c = Parent->Controls(i);
        const int start = Dimension == 0 ? c->Left() : c->Top();
        const int end = start + (Dimension == 0 ? c->Width() : c->Height());
        lo = std::min(lo, start);
        hi = std::max(hi, end);
    }
    return lo < hi ? hi - lo : 0;
}

int GetAlignShift(TWinControl* Parent, TAlign Align, bool GraphCtrlsToo)
{
    if (!Parent)
        return 0;
    const bool vertical = Align == alTop || Align == alBottom;
    // Any other alignment, such as alClient or alNone, gives 0.
    if (!vertical && Align != alLeft && Align != alRight)
        return 0;
    int sum = 0;
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        const TControl* c = Parent->Controls(i);
        if (!c->Visible() || c->Align() != Align)
            continue;
        // Graphic controls count only with GraphCtrlsToo.
        if (!GraphCtrlsToo && !dynamic_cast<const TWinControl*>(c))
            continue;
        sum += vertical ? c->Height() : c->Width();
    }
    return sum;
}


TRect KVClientRect(HWND Handle)
{
    TRect client{};
    ::GetClientRect(Handle, &client);
    TRect window{};
    ::GetWindowRect(Handle, &window);
    ::MapWindowPoints(nullptr, Handle, reinterpret_cast<POINT*>(&window), 2);
    ::OffsetRect(&client, -window.left, -window.top);
    return client;
}


TRect WorkRect()
{
    TRect r{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

TPoint kvMousePos()
{
    return kvCursorPos();
}

bool LeftToRight(TControl* Control, bool Normal)
{
    const bool leftToRight = !Control || Control->BiDiMode() == bdLeftToRight;
    // A right-to-left control on a locale that is not middle-east still reads as left to right
    // here. With Normal false, both conditions must hold.
    if (Normal)
        return leftToRight || !SysLocale.MiddleEast;
    return !leftToRight && SysLocale.MiddleEast;
}


// ---------------------------------------------------------------------------
void RepaintsControls(TWinControl* Parent, bool)
{
    // Windowed children are invalidated, and graphic ones are repainted in the next routine. The
    // readiness check drops windowed children without a window.
    for (TControl* child : ChildrenOf(Parent))
        if (StillChildOf(Parent, child) && ControlIsReady(child) && !dynamic_cast<TGraphicControl*>(child))
            child->Invalidate();
}

void RepaintsGraphicControls(TWinControl* Parent)
{
    for (TControl* child : ChildrenOf(Parent))
        if (StillChildOf(Parent, child) && ControlIsReady(child) && dynamic_cast<TGraphicControl*>(child))
            child->Repaint();
}

void SetControlsEnabled(TWinControl* Parent, bool Value)
{
    // Only direct children are changed, and panels keep their own state.
    for (TControl* child : ChildrenOf(Parent))
        if (StillChildOf(Parent, child) && !dynamic_cast<TCustomPanel*>(child))
            child->SetEnabled(Value);
}

void SetPanelFocus(TWinControl* Parent)
{
    std::vector<TWinControl*> order;
    // The first control in tab order that is both enabled and a tab stop gets the focus. With
    // none, the focus stays where it is.
    Parent->GetTabOrderList(order);
    for (TWinControl* c : order)
        if (c->Enabled() && c->TabStop()) {
            c->SetFocus();
            return;
        }
}

void RepaintShadows(TWinControl* Parent, TBitmap* Bmp)
{
    (void)Parent;
    (void)Bmp;
}

bool CheckPanelFilled(TCustomPanel* Panel)
{
    for (int i = 0; i < Panel->ControlCount(); ++i) {
        TControl* c = Panel->Controls(i);
        // Only direct children are checked. Descendants of TEdit and TComboBox match too.
        if ((dynamic_cast<TEdit*>(c) || dynamic_cast<TComboBox*>(c)) && c->Text().empty())
            return false;
    }
    return true;
}
