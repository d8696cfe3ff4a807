// The skinned list view's column header: taken when the list makes it, let
// go when it goes, painted from the skin through the shared header painter
// (skin/wrappers/kvSBUtils_Header) on its own window, never inside a paint
// that is not its own.
#include "classlib/controls/Forms.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/controls/sListView.h"
#include "skin/core/sSkinManager.h"
#include "skin/wrappers/kvSBUtils_Header.h"
#include "skin/wrappers/kvSBUtils_Scroll.h"

namespace {

constexpr const wchar_t* HeaderKind = L"kvSkinListHeader";

bool IsHeaderClass(HWND Wnd)
{
    wchar_t name[32] = {};
    ::GetClassNameW(Wnd, name, 32);
    return ::lstrcmpiW(name, WC_HEADERW) == 0;
}

void HandleException()
{
    if (Application)
        Application->HandleException(nullptr);
}

} // namespace

// ---------------------------------------------------------------------------
// Taking and letting go of the header.

void TsCustomListView::HoldHeader(HWND Header)
{
    if (!FhHeaderProc || !::IsWindow(Header))
        return;
    const auto proc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(Header, GWLP_WNDPROC));
    if (!FhHeaderProc->Subclass(Header, HeaderKind))
        return;
    FhWndHeader = Header;
    FhDefHeaderProc = proc;
}

void TsCustomListView::ReleaseHeader()
{
    // The subclassing puts the header's procedure back only while it is
    // still the one in front; under a later subclasser it stays in the
    // chain, passing everything on, until the header goes.
    if (FhHeaderProc)
        FhHeaderProc->Release();
    FhWndHeader = nullptr;
    FhDefHeaderProc = nullptr;
}

void TsCustomListView::ParentNotify(TMessage& Message)
{
    try {
        const UINT event = LOWORD(Message.WParam);
        if (event != WM_CREATE && event != WM_DESTROY)
            return;
        const HWND child = reinterpret_cast<HWND>(Message.LParam);
        if (!child || !IsHeaderClass(child))
            return;
        if (event == WM_DESTROY) {
            // A header being destroyed is let go, never taken again.
            if (child == FhWndHeader)
                ReleaseHeader();
            return;
        }
        if (child == FhWndHeader)
            return;
        if (FhWndHeader)
            ReleaseHeader();
        HoldHeader(child);
    } catch (...) {
        HandleException();
    }
}

// ---------------------------------------------------------------------------
// Painting.

TRect TsCustomListView::GetHeaderColumnRect(int Index) { return HeaderPositionRect(FhWndHeader, Index); }

TkvHeaderLook TsCustomListView::HeaderLook()
{
    TkvHeaderLook look;
    look.Header = FhWndHeader;
    look.Manager = FCommonData ? FCommonData->GetSkinManager() : nullptr;
    look.List = Handle();
    look.BackColor = Color();
    look.Images = SmallImages();
    look.ImagesEnabled = Enabled();
    look.Hover = HoverColIndex;
    look.Pressed = FPressedColumn;
    return look;
}

bool TsCustomListView::HeaderPaintable()
{
    TsCommonData* d = FCommonData.get();
    if (!FhWndHeader || !d || !d->Skinned() || ViewStyle() != vsReport)
        return false;
    // Nothing before the list's picture is ready.
    return d->CacheBmp() && !d->CacheBmp()->Empty();
}

void TsCustomListView::HeaderRowPainted(int Height) { ListLineHeight = Height; }

void TsCustomListView::PaintHeader()
{
    if (!FhWndHeader || !::IsWindowVisible(FhWndHeader))
        return;
    // A window DC: outside the header's own paint its update region must
    // stay for the paint that comes.
    if (HDC dc = ::GetDC(FhWndHeader)) {
        PaintHeaderFor(*this, dc);
        ::ReleaseDC(FhWndHeader, dc);
    }
}

void TsCustomListView::ColumnSkinPaint(const TRect& R, int Index)
{
    try {
        TsCommonData* d = FCommonData.get();
        if (!FhWndHeader || !d || !d->Skinned())
            return;
        if (HDC dc = ::GetDC(FhWndHeader)) {
            PaintHeaderColumn(HeaderLook(), R, Index, dc);
            ::ReleaseDC(FhWndHeader, dc);
        }
    } catch (...) {
        HandleException();
    }
}

void TsCustomListView::PrintHeader(HDC DC)
{
    // The list's client area printed into DC: the header is its child and
    // is not printed with it, so its picture goes where it lies.
    if (!DC || !FhWndHeader || !::IsWindowVisible(FhWndHeader))
        return;
    TRect h;
    ::GetWindowRect(FhWndHeader, &h);
    ::MapWindowPoints(HWND_DESKTOP, Handle(), reinterpret_cast<POINT*>(&h), 2);
    SavedDC saved(DC);
    ::OffsetViewportOrgEx(DC, h.left, h.top, nullptr);
    ::IntersectClipRect(DC, 0, 0, h.Width(), h.Height());
    PaintHeaderFor(*this, DC);
}

// ---------------------------------------------------------------------------
// The header's window procedure.

void TsCustomListView::PassOnHeader(TMessage& Message)
{
    if (FhHeaderProc)
        FhHeaderProc->CallPrevious(Message);
}

void TsCustomListView::HeaderHitTest(TMessage& Message)
{
    const int index = HeaderHotColumn(FhWndHeader, Message.LParam);
    if (index != HoverColIndex) {
        HoverColIndex = index;
        PaintHeader();
    }
}

void TsCustomListView::HeaderButtonDown(TMessage& Message)
{
    FFlag = true;
    FPressedColumn = HeaderPressedColumn(FhWndHeader, Message.LParam);
    ::InvalidateRect(FhWndHeader, nullptr, FALSE);
}

void TsCustomListView::HeaderMessage(TMessage& Message)
{
    if (HeaderPaintMessage(*this, Message))
        return;
    switch (Message.Msg) {
    case WM_NCHITTEST:
        if (ColumnClick()) {
            TLifeWatch life(this);
            PassOnHeader(Message);
            if (life.Alive() && FhWndHeader && FHighlightHeaders)
                HeaderHitTest(Message);
            return;
        }
        break;
    case WM_LBUTTONUP:
        if (ColumnClick()) {
            FPressedColumn = -1;
            FFlag = false;
        }
        break;
    }
    TLifeWatch life(this);
    PassOnHeader(Message);
    if (!life.Alive() || !FhWndHeader)
        return;
    if (Message.Msg == WM_MOUSEMOVE && FFlag && ListSW)
        UpdateScrolls(ListSW, true);
    else if (Message.Msg == WM_LBUTTONDOWN && ColumnClick())
        HeaderButtonDown(Message);
}

void TsCustomListView::HeaderWndProc(TMessage& Message)
{
    try {
        if (Message.Msg == WM_NCDESTROY) {
            // The header goes whatever its procedure does.
            FhWndHeader = nullptr;
            FhDefHeaderProc = nullptr;
            PassOnHeader(Message);
            return;
        }
        TsCommonData* d = FCommonData.get();
        if (ViewStyle() != vsReport || !d || !d->Skinned()) {
            PassOnHeader(Message);
            return;
        }
        HeaderMessage(Message);
    } catch (...) {
        HandleException();
    }
}
