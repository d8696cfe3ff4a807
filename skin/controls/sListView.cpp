// The skinned list view: life, colours, the window procedure, thumb
// tracking and custom drawing.  The header's subclassing and painting are
// in sListView_Header.cpp.
#include "skin/controls/sListView.h"

#include <windowsx.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "classlib/controls/ActnList.h"
#include "classlib/controls/Forms.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sRedrawOff.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/wrappers/kvSBUtils_Edits.h"

namespace {

void HandleException()
{
    if (Application)
        Application->HandleException(nullptr);
}

// The height of the first item's bounds: what one step of a bar that
// counts rows is in pixels.
int FirstItemHeight(HWND Wnd)
{
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    if (!::SendMessageW(Wnd, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)))
        return 0;
    return r.bottom - r.top;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and lifetime.

TsCustomListView::TsCustomListView(TComponent* AOwner) : TCustomListView(AOwner)
{
    FCommonData.reset(New<TsCommonData>(this, true));
    FCommonData->COC = COC_TsListView;
    FCommonData->BGChanged = true;
    FBoundLabel = new TsBoundLabel(this, FCommonData.get());
    ListLineHeight = Font()->Size();
    // The bevels this list publishes as its defaults (drawn with a BevelKind).
    SetBevelInner(bvLowered);
    SetBevelOuter(bvRaised);
    try {
        FhHeaderProc = MakeObjectInstance(Bind(this, &TsCustomListView::HeaderWndProc));
    } catch (...) {
        HandleException();
    }
}

TsCustomListView::~TsCustomListView()
{
    FreeScrollWrapper();
    delete std::exchange(FBoundLabel, nullptr);
    SetSmallImages(nullptr);
    SetLargeImages(nullptr);
    ReleaseHeader();
    FreeObjectInstance(FhHeaderProc);
    InitControl(false);
    FCommonData.reset();
}

void TsCustomListView::AfterConstruction()
{
    TCustomListView::AfterConstruction();
    // A list made in code is not loading; one read from a stream is marked
    // by its component state until Loaded.
    Loading = false;
}

void TsCustomListView::Loaded()
{
    Loading = true;
    TCustomListView::Loaded();
    Loading = false;
}

bool TsCustomListView::IsLoading() const
{
    return Loading || ComponentState().Contains(csLoading);
}

void TsCustomListView::FreeScrollWrapper()
{
    if (ListSW)
        UninitializeKVScroll(HandleAllocated() ? Handle() : nullptr, true, false, ListSW);
}

void TsCustomListView::CreateWnd()
{
    TCustomListView::CreateWnd();
    try {
        FCommonData->Loaded();
    } catch (...) {
        HandleException();
    }
    if (FCommonData->Skinned())
        FCommonData->ApplySectionColors();
    InitControl(true);
    // A header the list made before its messages reached this control.
    if (!FhWndHeader)
        if (HWND header = ::FindWindowExW(Handle(), nullptr, WC_HEADERW, nullptr))
            HoldHeader(header);
}

void TsCustomListView::InitControl(bool Skinned)
{
    const TLVAdvancedCustomDrawEvent own = Bind(this, &TsCustomListView::NewAdvancedCustomDraw);
    if (Skinned) {
        if (!(OnAdvancedCustomDraw == own)) {
            FOldAdvancedCustomDraw = OnAdvancedCustomDraw;
            OnAdvancedCustomDraw = own;
        }
        return;
    }
    if (OnAdvancedCustomDraw == own)
        OnAdvancedCustomDraw = FOldAdvancedCustomDraw;
    FOldAdvancedCustomDraw = TLVAdvancedCustomDrawEvent();
}

// ---------------------------------------------------------------------------
// Items and columns.

void TsCustomListView::SelectItem(int Index)
{
    if (Index < 0 || Index >= Items()->Count())
        return;
    TListItem* item = Items()->Item(Index);
    item->SetSelected(true);
    item->SetFocused(true);
    if (HandleAllocated())
        ::SendMessageW(Handle(), LVM_ENSUREVISIBLE, WPARAM(Index), FALSE);
}

int TsCustomListView::AllColWidth()
{
    if (!HandleAllocated())
        return 0;
    int sum = 0;
    for (int i = 0; i < Columns()->Count(); ++i) {
        const int w = int(::SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, WPARAM(i), 0));
        if (std::abs(w) > 999999)
            break;
        sum += w;
    }
    return sum;
}

// ---------------------------------------------------------------------------
// Background and custom drawing.

void TsCustomListView::PrepareCache()
{
    TsCommonData* d = FCommonData.get();
    InitCacheBmp(d);
    PaintItem(d, GetParentCache(d), true, 0, TRect(0, 0, Width(), Height()), TPoint(Left(), Top()), d->CacheBmp(),
              true);
    d->BGChanged = false;
}

void TsCustomListView::NewAdvancedCustomDraw(TCustomListView* Sender, const TRect& ARect, TCustomDrawStage Stage,
                                             bool& DefaultDraw)
{
    if (!ComponentState().Contains(csDesigning) && FOldAdvancedCustomDraw) {
        FOldAdvancedCustomDraw(Sender, ARect, Stage, DefaultDraw);
        return;
    }
    DefaultDraw = false;
    if (Stage != cdPrePaint && Stage != cdPreErase)
        return;
    DefaultDraw = true;
    TsCommonData* d = FCommonData.get();
    if (d && d->Skinned()) {
        d->SetUpdating(d->GetUpdating());
        if (d->IsUpdating())
            return;
        if (d->BGChanged)
            PrepareCache();
        if (!d->CustomColor())
            SetColor(GetBGColor(d, 0));
    }
    if (Stage == cdPreErase)
        DefaultDraw = false;
}

// ---------------------------------------------------------------------------
// The window procedure.

bool TsCustomListView::SkinnedNow()
{
    return !ControlState().Contains(csCreating) && FCommonData->Skinned();
}

void TsCustomListView::UpdateBars()
{
    if (ListSW)
        UpdateScrolls(ListSW, true);
}

bool TsCustomListView::SkinCommandBefore(TMessage& Message)
{
    const int cmd = Message.WParamHi;
    if (cmd != SMC_SKIN_SET)
        Items()->BeginUpdate();
    return true;
}

bool TsCustomListView::SkinCommandAfter(TMessage& Message)
{
    const int cmd = Message.WParamHi;
    TsCommonData* d = FCommonData.get();
    switch (cmd) {
    case SMC_SKIN_REMOVE:
        // The wrapper goes first: it gives back the colours it found, which
        // were already the skin's; the system's own come after it.
        FreeScrollWrapper();
        if (!d->CustomColor())
            SetColor(clWindow);
        if (!d->CustomFont())
            Font()->SetColor(clWindowText);
        Items()->EndUpdate();
        if (HandleAllocated())
            ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
        break;
    case SMC_SKIN_REFRESH:
        if (d->Skinned() && !IsLoading())
            FCommonData->ApplySectionColors();
        if (HandleAllocated() && Kv_UninitializeFlatSB)
            Kv_UninitializeFlatSB(Handle());
        RefreshEditScrolls(d, ListSW);
        if (HandleAllocated())
            ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
        Items()->EndUpdate();
        break;
    }
    return true;
}

bool TsCustomListView::OwnCommand(TMessage& Message)
{
    if (!FCommonData)
        return false;
    switch (Message.WParamHi) {
    case SMC_PARENT_UPDATED:
        PaintHeader();
        return true;
    case SMC_SCROLL_BEGIN:  // the skinned bars send full positions in LParam
        Message.Result = 1;
        return true;
    case SMC_GET_UPDATING:
        Message.Result = FCommonData->IsUpdating() ? 1 : 0;
        return true;
    }
    return false;
}

bool TsCustomListView::BeforeFrame(TMessage& Message)
{
    if (Message.Msg == WM_PARENTNOTIFY && FCommonData)
        ParentNotify(Message);
    return false;
}

void TsCustomListView::ThumbTrack(TMessage& Message, bool Vertical)
{
    // A zero LParam: the position is the word the system's bar sends.
    int pos = Message.LParam ? int(Message.LParam) : int(HIWORD(Message.WParam));
    const bool report = ViewStyle() == vsReport;
    if (Vertical && report && GroupView()) {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        ::GetScrollInfo(Handle(), SB_VERT, &si);
        nLastSBPos = si.nPos;
    }
    int delta = pos - nLastSBPos;
    if (!Vertical) {
        // A list's bar counts columns, and so does LVM_SCROLL in a list:
        // the difference goes as it is.
        ::SendMessageW(Handle(), LVM_SCROLL, WPARAM(delta), 0);
        PaintHeader();
        return;
    }
    if (delta == 0)
        return;
    // Without groups a report's bar counts rows; with groups pixels.
    if (report && !GroupView())
        delta *= FirstItemHeight(Handle());
    ::SendMessageW(Handle(), LVM_SCROLL, 0, LPARAM(delta));
}

void TsCustomListView::ClearHotColumn()
{
    if (HoverColIndex < 0)
        return;
    HoverColIndex = -2;
    PaintHeader();
}

bool TsCustomListView::DoPaint(TsPaintRequest& Request)
{
    if (!Request.Skinned)
        return false;
    TMessage& Message = Request.Message;
    if (Request.Erase()) {
        if (kvPrintDC) {
            Message.WParam = reinterpret_cast<WPARAM>(kvPrintDC);
            TCustomListView::WndProc(Message);
            return true;
        }
        if (FCommonData->IsUpdating()) {
            Message.Result = 1;
            return true;
        }
        return false;
    }
    if (Request.PrintClient()) {
        // The system's picture, then the skin's header over it.
        TLifeWatch life(this);
        FFrame.PassOn(Message);
        if (life.Alive() && FCommonData && SkinnedNow())
            PrintHeader(Request.DC());
        return true;
    }
    return false;
}

// The entries of the skinned list's own; true when the message is finished.
bool TsCustomListView::OwnSkinnedMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        {
            TsRedrawOff off(this);
            TCustomListView::WndProc(Message);
            if (!off.Alive())
                return true;
        }
        if (!HandleAllocated())
            return true;
        const int selected = int(::SendMessageW(Handle(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
        if (selected >= 0)
            ::SendMessageW(Handle(), LVM_REDRAWITEMS, WPARAM(selected), LPARAM(selected));
        return true;
    }
    case WM_HSCROLL:
        switch (LOWORD(Message.WParam)) {
        case SB_LINELEFT:
        case SB_LINERIGHT: TCustomListView::WndProc(Message); return true;
        case SB_THUMBTRACK: ThumbTrack(Message, false); return true;
        default: return false;
        }
    case WM_VSCROLL:
        UpdateBars();
        if (LOWORD(Message.WParam) == SB_THUMBTRACK) {
            ThumbTrack(Message, true);
            return true;
        }
        Message.LParam = 0;
        TCustomListView::WndProc(Message);
        return true;
    case LVM_SETCOLUMNA:
    case LVM_SETCOLUMNW:
    case LVM_INSERTCOLUMNA:
    case LVM_INSERTCOLUMNW:
        return ColumnWithoutImage(Message);
    }
    return false;
}

bool TsCustomListView::ColumnWithoutImage(TMessage& Message)
{
    // A column without an image shows none (and gets no room for one).  The
    // caller's record stays as it was: a copy without the image flag goes on.
    const auto* col = reinterpret_cast<const LVCOLUMNW*>(Message.LParam);
    if (!col || col->iImage != -1 || !(col->mask & LVCF_IMAGE))
        return false;
    // The record as long as the caller's mask says it is (the A and W forms
    // differ only in the text pointer's type).
    const bool sized = col->mask & (LVCF_MINWIDTH | LVCF_DEFAULTWIDTH | LVCF_IDEALWIDTH);
    LVCOLUMNW copy{};
    std::memcpy(&copy, col, sized ? sizeof(LVCOLUMNW) : offsetof(LVCOLUMNW, cxMin));
    copy.mask &= ~UINT(LVCF_IMAGE);
    const LPARAM given = Message.LParam;
    Message.LParam = reinterpret_cast<LPARAM>(&copy);
    FFrame.PassOn(Message);
    Message.LParam = given;
    return true;
}

void TsCustomListView::AfterInherited(TMessage& Message)
{
    if (!SkinnedNow())
        return;
    TsCommonData* d = FCommonData.get();
    switch (Message.Msg) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
        // Frame, skinned bars and header again.
        if (!IsDestroying())
            Perform(WM_NCPAINT, 0, 0);
        break;
    case WM_STYLECHANGED:
        if (!ControlState().Contains(csReadingState)) {
            ::SendMessageW(Handle(), LVM_SCROLL, 0, 0);
            UpdateBars();
        }
        break;
    case WM_NCPAINT: PaintHeader(); break;
    case WM_NCHITTEST:
        // The mouse is over the rows: no column is hot.
        if (FHighlightHeaders)
            ClearHotColumn();
        break;
    // Items came or went: the bars follow (both forms of the insert; the
    // virtual list's count and the emptied list too).
    case LVM_INSERTITEMA:
    case LVM_INSERTITEMW:
    case LVM_DELETEITEM:
    case LVM_DELETEALLITEMS:
    case LVM_SETITEMCOUNT:
    case LVM_REDRAWITEMS:
        if (!d->IsUpdating())
            UpdateBars();
        break;
    case CM_SHOWINGCHANGED:
        if (HandleAllocated() && Kv_UninitializeFlatSB)
            Kv_UninitializeFlatSB(Handle());
        RefreshEditScrolls(d, ListSW);
        break;
    }
}

void TsCustomListView::AfterMessage(TMessage& Message)
{
    // The label does not follow the enabled state here.
    if (FCommonData && Message.Msg != CM_ENABLEDCHANGED)
        BoundLabelFollows(FBoundLabel, this, TsDisabledKind{dkBlended}, Message);
}

void TsCustomListView::WndProc(TMessage& Message) { FFrame.WndProc(Message); }

void TsCustomListView::CMMouseLeave(TMessage& Message)
{
    if (FCommonData && FCommonData->Skinned() && ViewStyle() == vsReport)
        ClearHotColumn();
    TCustomListView::CMMouseLeave(Message);
}

// ---------------------------------------------------------------------------

KV_BEGIN_PUBLISHED(TsCustomListView, TCustomListView)
    static const std::initializer_list<const wchar_t*> bevels = {L"bvNone", L"bvLowered", L"bvRaised", L"bvSpace"};
    B.Ref(L"Action", &C::Action, &C::SetAction);
    B.Enum(L"BevelInner", &C::BevelInner, &C::SetBevelInner, bvLowered, bevels, L"TBevelCut");
    B.Enum(L"BevelKind", &C::BevelKind, &C::SetBevelKind, bkNone, {L"bkNone", L"bkTile", L"bkSoft", L"bkFlat"},
           L"TBevelKind");
    B.Enum(L"BevelOuter", &C::BevelOuter, &C::SetBevelOuter, bvRaised, bevels, L"TBevelCut");
    B.Set(L"BevelEdges", &C::BevelEdges, &C::SetBevelEdges, 15, {L"beLeft", L"beTop", L"beRight", L"beBottom"},
          L"TBevelEdges");
    B.Object(L"Groups", &C::Groups, &C::SetGroups);
    B.Ref(L"GroupHeaderImages", &C::GroupHeaderImages, &C::SetGroupHeaderImages);
    B.Object(L"BoundLabel", &C::BoundLabel);
    B.Object(L"SkinData", &C::SkinData);
    B.Bool(L"HighlightHeaders", &C::HighlightHeaders, &C::SetHighlightHeaders, true);
    B.Event(L"OnItemChecked", &C::OnItemChecked);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsListView, TsCustomListView)
    static_assert(sizeof(C) > 0); // all inherited
KV_END_PUBLISHED

void RegisterListViewClasses() { RegisterClasses<TsListView>(); }

namespace {
[[maybe_unused]] const bool kRegistered = (RegisterListViewClasses(), true);
} // namespace
