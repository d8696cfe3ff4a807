// The hand-over of a skinned form's controls and scroll bars to window
// wrappers: the control adapter (the form's plain child controls of the
// classes the skin manager lists, sSkinProvider_Adapter) and the skinned
// scroll bars of an auto-scrolling form.
#include "skin/forms/sSkinProvider.h"

#include "skin/base/sMessages.h"
#include "skin/core/sSkinManager.h"
#include "skin/forms/sSkinProvider_Adapter.h"
#include "skin/wrappers/kvSBUtils_Scroll.h"

namespace {

bool Designing(const TComponent* C)
{
    return C->ComponentState().Contains(csDesigning);
}

} // namespace

void TsSkinProvider::AdapterCreate()
{
    if (Designing(this) || !FCommonData || !FCommonData->Skinned(false))
        return;
    if (!Adapter)
        Adapter.reset(new TkvCtrlAdapter(this));
    Adapter->AddAllItems(nullptr);
}

void TsSkinProvider::AddAllItems(TWinControl* Parent)
{
    if (Adapter)
        Adapter->AddAllItems(Parent);
}

void TsSkinProvider::AddNewItem(TWinControl* Control)
{
    if (Adapter && Adapter->IsControlSupported(Control))
        Adapter->AddNewItem(Control);
}

void TsSkinProvider::SendToAdapter(TMessage& Message)
{
    if (Designing(this) || !Adapter)
        return;
    TMessage copy = Message;
    Adapter->WndProc(copy);
}

void TsSkinProvider::FreeScrollWrapper(bool Repaint)
{
    if (!ListSW)
        return;
    const HWND wnd = Form && Form->HandleAllocated() ? Form->Handle() : nullptr;
    UninitializeKVScroll(wnd, true, Repaint, ListSW);
    // Only a form that had skinned bars gets its flat bars back.
    if (wnd && Kv_InitializeFlatSB)
        Kv_InitializeFlatSB(wnd);
}

void TsSkinProvider::ReleaseWrappers()
{
    AdapterRemove();
    FreeScrollWrapper(false);
}

void UpdateScrollWrapper(TsSkinProvider* Provider, TOwned<TkvScrollWnd>& ListSW)
{
    TForm* form = Provider->Form;
    if (Provider->IsDestroying() || !form || !form->HandleAllocated() ||
        !form->AutoScroll())
        return;
    const HWND wnd = form->Handle();
    TsCommonData* sd = Provider->SkinData();
    // The skinned bars live in the frame the provider draws.
    if (!sd || !sd->Skinned(true) || !Provider->DrawNonClientArea()) {
        if (ListSW) {
            UninitializeKVScroll(wnd, true, true, ListSW);
            if (Kv_InitializeFlatSB)
                Kv_InitializeFlatSB(wnd);
        }
        return;
    }
    if (Kv_UninitializeFlatSB)
        Kv_UninitializeFlatSB(wnd);
    if (ListSW && ListSW->IsDestroyed())
        FreeAndNil(ListSW);
    // A form already on the screen has the system's bars drawn in its frame
    // (its show paints the frame at once): the wrapper lays the frame out
    // again and draws its own.
    if (!ListSW && !Kv_GetScrollWndFromHwnd(wnd))
        ListSW.reset(
            CreateWnd<TkvScrollWnd>(wnd, sd, sd->GetSkinManager(), UnicodeString(), ::IsWindowVisible(wnd) != 0));
}

// The scroll bars of an auto-scrolling form sit in its non-client area:
// they take room from the client area and, when both show, make a square
// between them that sizes the form like a grip.  A bar the window's style
// asks for stands there before the skinned one does: the system's, until the
// wrapper (made when the provider starts, or when the skin comes back) has
// laid out the frame and shows its own.  Either takes its thickness from the
// client area, so the client's place in the window image (what the form
// tells the children that copy their background from it) is right before
// the skinned bars come too.
void TsSkinProvider::ReadScrollFacts(TsFrameFacts& F)
{
    if (!Form || !Form->HandleAllocated() || F.Iconic)
        return;
    const bool wrapped = ListSW && !ListSW->IsDestroyed();
    const LONG style = ::GetWindowLongW(Form->Handle(), GWL_STYLE);
    auto thickness = [&](TkvScrollBar* Bar, LONG Bit, int SystemMetric) {
        if (Bar && Bar->fScrollVisible)
            return GetScrollMetric(Bar, 1, false);
        return (style & Bit) ? ::GetSystemMetrics(SystemMetric) : 0;
    };
    F.HScrollHeight = thickness(wrapped ? ListSW->sBarHorz : nullptr, WS_HSCROLL, SM_CYHSCROLL);
    F.VScrollWidth = thickness(wrapped ? ListSW->sBarVert : nullptr, WS_VSCROLL, SM_CXVSCROLL);
    if (!wrapped)
        return;
    const HWND wnd = Form->Handle();
    TRect corner = KV_GetCornerRect(ListSW.get(), wnd);
    if (corner.IsEmpty())
        return;
    RECT w;
    ::GetWindowRect(wnd, &w);
    ::OffsetRect(&corner, -int(w.left), -int(w.top));
    F.ScrollCorner = corner;
}
