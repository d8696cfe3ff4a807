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

namespace {

TkvHeaderLook LookOf(TsCustomListView* List, HWND Header, int Pressed)
{
    TkvHeaderLook look;
    look.Header = Header;
    look.Manager = List->SkinData()->GetSkinManager();
    look.List = List->Handle();
    look.BackColor = List->Color();
    look.Images = List->SmallImages();
    look.ImagesEnabled = List->Enabled();
    look.Hover = List->HoverColIndex;
    look.Pressed = Pressed;
    return look;
}

} // namespace

void TsCustomListView::PaintHeaderTo(HDC DC)
{
    TsCommonData* d = FCommonData.get();
    if (!DC || !FhWndHeader || !d || !d->Skinned() || ViewStyle() != vsReport)
        return;
    // Nothing before the list's picture is ready.
    if (!d->CacheBmp() || d->CacheBmp()->Empty())
        return;
    if (const int h = PaintHeaderColumns(LookOf(this, FhWndHeader, FPressedColumn), DC); h > 0)
        ListLineHeight = h;
}

void TsCustomListView::PaintHeader()
{
    if (!FhWndHeader || !::IsWindowVisible(FhWndHeader))
        return;
    // A window DC: outside the header's own paint its update region must
    // stay for the paint that comes.
    if (HDC dc = ::GetDC(FhWndHeader)) {
        PaintHeaderTo(dc);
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
            PaintHeaderColumn(LookOf(this, FhWndHeader, FPressedColumn), R, Index, dc);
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
    PaintHeaderTo(DC);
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
    switch (Message.Msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = ::BeginPaint(FhWndHeader, &ps);
        PaintHeaderTo(dc);
        ::EndPaint(FhWndHeader, &ps);
        Message.Result = 0;
        return;
    }
    case WM_PRINTCLIENT:
        PaintHeaderTo(reinterpret_cast<HDC>(Message.WParam));
        Message.Result = 0;
        return;
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_PRINT: {
        // The header's own print first (frame and all), the skin's columns
        // over it.
        const HWND header = FhWndHeader;
        TLifeWatch life(this);
        PassOnHeader(Message);
        if (life.Alive() && FhWndHeader == header)
            PaintHeaderTo(reinterpret_cast<HDC>(Message.WParam));
        return;
    }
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
