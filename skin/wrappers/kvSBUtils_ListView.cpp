/*
 * TkvListViewWnd subclasses a list view's header child and, while a skin is active, answers the
 * header's paint, hit-test and button messages through the shared header routines, keeping the
 * hover and pressed column indices that those pictures read. It also gives the list its background
 * and text colours from the skin, saving the window's own colours first so they can be restored.
 * Thumb tracking becomes LVM_SCROLL, and a printed list gets the skinned header drawn over it. A
 * header is held when the wrapper is created, when a new header child announces its WM_CREATE, or
 * when a skin command from the wrapper's own manager arrives with no header held; it is released
 * on unskinning and forgotten on WM_NCDESTROY.
 */
#include "skin/wrappers/kvSBUtils_ListView.h"

#include <algorithm>
#include <cstdlib>

#include "classlib/controls/Forms.h"
#include "classlib/controls/ImgList.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Header.h"
#include "skin/wrappers/kvSBUtils_Paint.h"

namespace {

// True only when the wrapper has a skin manager and LParam carries that same manager's pointer, so
// skin commands from other managers are ignored.
bool IsOwnManager(TsCommonData* SkinData, LPARAM LParam)
{
    TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
    return m && reinterpret_cast<LPARAM>(m) == LParam;
}

bool IsHeaderClass(HWND Wnd)
{
    wchar_t name[32] = {};
    ::GetClassNameW(Wnd, name, 32);
    return ::lstrcmpiW(name, WC_HEADERW) == 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Life and colours

TkvListViewWnd::~TkvListViewWnd()
{
    FreeObjectInstance(FhHeaderProc);
}

void TkvListViewWnd::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                            const UnicodeString& SkinSection, bool Repaint)
{
    // The base is created first; if it ended destroyed, no header state or subclassing is set up.
    TkvEditWnd::Create(AHandle, ASkinData, ASkinManager, SkinSection, Repaint);
    if (Destroyed)
        return;
    FPressedColumn = -1;
    HoverColIndex = -1;
    // The instance routes the header's messages to HeaderWndProc of this object; it is freed in
    // the destructor.
    FhHeaderProc = MakeObjectInstance(Bind(this, &TkvListViewWnd::HeaderWndProc));
    // A header that exists already is held now; headers made later come through ParentNotify or
    // RetakeHeader.
    if (HWND header = ::FindWindowExW(AHandle, nullptr, WC_HEADERW, nullptr); header && !FhWndHeader)
        HoldHeader(header);
}

TCustomListView* TkvListViewWnd::Owner() const
{
    return SkinData ? dynamic_cast<TCustomListView*>(SkinData->OwnerControl()) : nullptr;
}

void TkvListViewWnd::SaveStdParams()
{
    TkvEditWnd::SaveStdParams();
    if (!::IsWindow(CtrlHandle))
        return;
    // The flag is set only once colours are actually read, so RestoreStdParams never sends colours
    // that were not captured.
    FColoursSaved = true;
    StdBkColor = COLORREF(::SendMessageW(CtrlHandle, LVM_GETBKCOLOR, 0, 0));
    StdTextBkColor = COLORREF(::SendMessageW(CtrlHandle, LVM_GETTEXTBKCOLOR, 0, 0));
    StdTextColor = COLORREF(::SendMessageW(CtrlHandle, LVM_GETTEXTCOLOR, 0, 0));
}

void TkvListViewWnd::SetSkinParams()
{
    TkvEditWnd::SetSkinParams();
    ApplyListColours();
}

void TkvListViewWnd::ApplyListColours()
{
    if (!::IsWindow(CtrlHandle) || !SkinData)
        return;
    COLORREF back = ColorToRGB(clWindow), text = ColorToRGB(clWindowText);
    // In dialog mode the system window colours are used; otherwise the skin section's colour and
    // its second font colour, and an invalid skin index changes nothing.
    if (!DlgMode) {
        TsSkinManager* m = SkinData->GetSkinManager();
        if (!m || !m->IsValidSkinIndex(SkinData->SkinIndex))
            return;
        const TsGeneralData& g = m->gd[size_t(SkinData->SkinIndex)];
        back = ColorToRGB(g.Color);
        text = ColorToRGB(g.FontColor[1]);
    }
    // Only what differs is sent: a list that redraws for each of these
    // would otherwise paint forever.
    auto set = [&](UINT Get, UINT Set, COLORREF Value) {
        if (COLORREF(::SendMessageW(CtrlHandle, Get, 0, 0)) != Value)
            ::SendMessageW(CtrlHandle, Set, 0, LPARAM(Value));
    };
    // A custom colour or font belongs to the application, so the skin leaves that colour alone.
    if (!SkinData->CustomColor()) {
        set(LVM_GETBKCOLOR, LVM_SETBKCOLOR, back);
        set(LVM_GETTEXTBKCOLOR, LVM_SETTEXTBKCOLOR, back);
    }
    if (!SkinData->CustomFont())
        set(LVM_GETTEXTCOLOR, LVM_SETTEXTCOLOR, text);
}

void TkvListViewWnd::RestoreStdParams()
{
    // The subclassing itself stays for a skin that comes back (it goes
    // with the wrapper).
    ReleaseHeader();
    // The window's own colours, as they were (CLR_NONE included: a list
    // without a background of its own); a custom colour or font was never
    // the skin's, and the application may have changed it meanwhile.
    if (::IsWindow(CtrlHandle) && FColoursSaved) {
        const bool customColor = SkinData && SkinData->CustomColor();
        const bool customFont = SkinData && SkinData->CustomFont();
        if (!customColor) {
            ::SendMessageW(CtrlHandle, LVM_SETBKCOLOR, 0, LPARAM(StdBkColor));
            ::SendMessageW(CtrlHandle, LVM_SETTEXTBKCOLOR, 0, LPARAM(StdTextBkColor));
        }
        if (!customFont)
            ::SendMessageW(CtrlHandle, LVM_SETTEXTCOLOR, 0, LPARAM(StdTextColor));
    }
    TkvEditWnd::RestoreStdParams();
}

// ---------------------------------------------------------------------------
// Queries

TViewStyle TkvListViewWnd::ViewStyle()
{
    // The owner control's view style is preferred; without one the window is asked, and any view
    // not listed counts as vsList.
    if (TCustomListView* lv = Owner())
        return lv->ViewStyle();
    switch (::SendMessageW(CtrlHandle, LVM_GETVIEW, 0, 0)) {
    case LV_VIEW_ICON: return vsIcon;
    case LV_VIEW_DETAILS: return vsReport;
    case LV_VIEW_SMALLICON: return vsSmallIcon;
    default: return vsList;
    }
}

int TkvListViewWnd::AllColWidth()
{
    TCustomListView* lv = Owner();
    if (!lv)
        return 0;
    int sum = 0;
    // Each column's width comes from the window; a width beyond ±999999 ends the sum, so only the
    // columns before it count. Without an owner control the result is 0.
    for (int i = 0; i < lv->Columns()->Count(); ++i) {
        const int w = int(::SendMessageW(CtrlHandle, LVM_GETCOLUMNWIDTH, WPARAM(i), 0));
        if (std::abs(w) > 999999)
            break;
        sum += w;
    }
    return sum;
}

// Index is a display position, not an item index; HeaderPositionRect maps it through the order
// array.
TRect TkvListViewWnd::GetHeaderColumnRect(int Index) { return HeaderPositionRect(FhWndHeader, Index); }

int TkvListViewWnd::HeaderColumnAt(const TPoint& P) { return HeaderPositionAt(FhWndHeader, P); }

// ---------------------------------------------------------------------------
// The header

void TkvListViewWnd::HoldHeader(HWND Header)
{
    if (!FhHeaderProc)
        return;
    // The procedure is read before subclassing so FhDefHeaderProc keeps the one in place before;
    // both fields are set only when the subclassing succeeds.
    const auto proc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(Header, GWLP_WNDPROC));
    if (!FhHeaderProc->Subclass(Header, L"kvListHeader"))
        return;
    FhWndHeader = Header;
    FhDefHeaderProc = proc;
}

void TkvListViewWnd::ReleaseHeader()
{
    if (FhHeaderProc)
        FhHeaderProc->Release();
    // Cleared whether or not there is an instance, so no stale handle survives a release.
    FhWndHeader = nullptr;
    FhDefHeaderProc = nullptr;
}

void TkvListViewWnd::RepaintHeader()
{
    // No erase is asked for, since the painted columns cover the client area; UpdateWindow paints
    // at once.
    if (FhWndHeader) {
        ::InvalidateRect(FhWndHeader, nullptr, FALSE);
        ::UpdateWindow(FhWndHeader);
    }
}

// Built afresh each call, so the pictures always use the current hover and pressed indices and the
// owner's current colour, images and enabled state.
TkvHeaderLook TkvListViewWnd::HeaderLook()
{
    TkvHeaderLook look;
    look.Header = FhWndHeader;
    look.Manager = SkinData ? SkinData->GetSkinManager() : nullptr;
    look.List = CtrlHandle;
    TCustomListView* lv = Owner();
    look.BackColor = lv ? lv->Color() : clWindow;
    look.Images = lv ? lv->SmallImages() : nullptr;
    look.ImagesEnabled = !lv || lv->Enabled();
    look.Hover = HoverColIndex;
    look.Pressed = FPressedColumn;
    return look;
}

// Only the report view paints columns; in other views a paint is answered with nothing drawn.
bool TkvListViewWnd::HeaderPaintable() { return FhWndHeader && ViewStyle() == vsReport; }

// The header's row height from the last paint that drew columns becomes the list's line height.
void TkvListViewWnd::HeaderRowPainted(int Height) { ListLineHeight = Height; }

void TkvListViewWnd::PaintHeader(HDC DC)
{
    if (!FhWndHeader || ViewStyle() != vsReport)
        return;
    TkvPaintScope paint(FhWndHeader, DC);
    PaintHeaderFor(*this, paint.DC());
}

void TkvListViewWnd::ColumnSkinPaint(const TRect& ControlRect, int cIndex, HDC DC)
{
    if (DC) {
        PaintHeaderColumn(HeaderLook(), ControlRect, cIndex, DC);
        return;
    }
    // Without a DC, the header window's own DC is taken and given back after the column is
    // painted.
    HDC dc = ::GetDC(FhWndHeader);
    PaintHeaderColumn(HeaderLook(), ControlRect, cIndex, dc);
    ::ReleaseDC(FhWndHeader, dc);
}

void TkvListViewWnd::HeaderHitTest(TMessage& Message)
{
    const int index = HeaderHotColumn(FhWndHeader, Message.LParam);
    // Repaints only when the hot column changes: moving from column 2 to 3 sets 3 and repaints;
    // moving within column 3 does nothing; leaving the columns gives -2.
    if (index != HoverColIndex) {
        HoverColIndex = index;
        RepaintHeader();
    }
}

void TkvListViewWnd::HeaderButtonDown(TMessage& Message)
{
    FFlag = true;
    // A press on a divider yields -1, so dragging a column's edge shows no pressed column; the
    // invalidation paints at the next WM_PAINT.
    FPressedColumn = HeaderPressedColumn(FhWndHeader, Message.LParam);
    ::InvalidateRect(FhWndHeader, nullptr, FALSE);
}

void TkvListViewWnd::HeaderWndProc(TMessage& Message)
{
    // Exceptions are reported through the application and never leave the window procedure.
    try {
        // The header is forgotten when it goes, in any view and skinned or
        // not; until a skin is on, its messages pass straight on.
        if (Message.Msg == WM_NCDESTROY)
            HeaderDestroyed(Message);
        else if (!HeaderSkinned())
            PassOnHeader(Message);
        else
            HeaderMessage(Message);
    } catch (...) {
        if (Application)
            Application->HandleException(nullptr);
    }
}

void TkvListViewWnd::HeaderMessage(TMessage& Message)
{
    // Passing a message on can destroy this wrapper, so Alive is checked before any field is
    // touched afterwards.
    TLifeWatch life(this);
    if (ViewStyle() != vsReport) {
        PassOnHeader(Message);
        return;
    }
    if (HeaderPaintMessage(*this, Message))
        return;
    switch (Message.Msg) {
    case WM_WINDOWPOSCHANGING:
        // The list's skinned frame is drawn again around the moved header.
        if (SkinData->Skinned() && ::IsWindowVisible(CtrlHandle))
            ::SendMessageW(CtrlHandle, WM_NCPAINT, 0, 0);
        if (life.Alive())
            PassOnHeader(Message);
        return;
    case WM_NCHITTEST:
        // The header's own hit test runs first so Result stays its answer; the hot column comes
        // from the same screen point.
        PassOnHeader(Message);
        if (life.Alive() && FhWndHeader)
            HeaderHitTest(Message);
        return;
    case WM_LBUTTONUP:
        // Cleared before the header's own handling, so anything painted from then on shows the
        // column released.
        FPressedColumn = -1;
        PassOnHeader(Message);
        return;
    default:
        PassOnHeader(Message);
        // The press is recorded after the header's own handling, and only if the wrapper and the
        // header survived it.
        if (life.Alive() && FhWndHeader && Message.Msg == WM_LBUTTONDOWN)
            HeaderButtonDown(Message);
        return;
    }
}

void TkvListViewWnd::HeaderDestroyed(TMessage& Message)
{
    // Forgotten first: the header is going whatever its procedure does.
    FhWndHeader = nullptr;
    FhDefHeaderProc = nullptr;
    // Passed on so the header's own procedure still gets its last message.
    PassOnHeader(Message);
}

void TkvListViewWnd::PassOnHeader(TMessage& Message)
{
    if (FhHeaderProc)
        FhHeaderProc->CallPrevious(Message);
}

// ---------------------------------------------------------------------------
// The list's window procedure

void TkvListViewWnd::ThumbTrack(TMessage& Message, bool Vertical)
{
    // A non-zero LParam carries the full position (SMC_SCROLL_BEGIN answers 1 for that); otherwise
    // the 16-bit position in WParam's high word is used.
    const int p = Message.LParam ? int(Message.LParam) : int(HIWORD(Message.WParam));
    if (Vertical && p == nLastSBPos)
        return;
    int d = p - nLastSBPos;
    // A report's bar counts rows and the request pixels; a list's bar and
    // the request both count columns, so the difference goes as it is.
    if (Vertical && ViewStyle() == vsReport) {
        // LVIR_BOUNDS goes in the left field as LVM_GETITEMRECT expects; item 0's height is the
        // row height. Moving the bar from row 10 to 13 with 17-pixel rows scrolls 3 × 17 = 51
        // pixels.
        TRect r(LVIR_BOUNDS, 0, 0, 0);
        ::SendMessageW(CtrlHandle, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
        d *= int(r.Height());
    }
    ::SendMessageW(CtrlHandle, LVM_SCROLL, Vertical ? 0 : WPARAM(d), Vertical ? LPARAM(d) : 0);
}

void TkvListViewWnd::ParentNotify(const TMessage& Message)
{
    // Only creations matter; a child that is not a header or is the one already held is ignored.
    if (LOWORD(Message.WParam) != WM_CREATE)
        return;
    const HWND child = reinterpret_cast<HWND>(Message.LParam);
    if (!child || !IsHeaderClass(child) || child == FhWndHeader)
        return;
    // A new header takes the place of the one held.
    if (FhWndHeader)
        ReleaseHeader();
    HoldHeader(child);
}

void TkvListViewWnd::PrintHeader(HDC DC)
{
    if (!DC || !FhWndHeader || ViewStyle() != vsReport)
        return;
    const TRect c = ClientPart();
    TRect h;
    ::GetWindowRect(FhWndHeader, &h);
    ::MapWindowPoints(HWND_DESKTOP, CtrlHandle, reinterpret_cast<POINT*>(&h), 2);
    // The origin moves to the list's client part, clipping keeps the header inside it, then the
    // origin moves to the header's top-left so the columns paint in header client coordinates;
    // SavedDC restores the DC afterwards.
    SavedDC saved(DC);
    ::OffsetViewportOrgEx(DC, c.left, c.top, nullptr);
    ::IntersectClipRect(DC, 0, 0, c.Width(), c.Height());
    ::OffsetViewportOrgEx(DC, h.left, h.top, nullptr);
    PaintHeaderFor(*this, DC);
}

bool TkvListViewWnd::PassToEdit(TMessage& Message)
{
    // False when this wrapper did not survive the base handling; callers then stop at once.
    return Survives([&] { TkvEditWnd::kvWndProc(Message); });
}

bool TkvListViewWnd::HeaderSkinned() const
{
    // The header's look comes from the skin's column section, not from the
    // list's: a skin without the list's section (a dialog's list takes
    // "EDIT") leaves the list its own frame, but its header is skinned.
    TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
    return !Destroyed && m && !m->IsDestroying() && m->SkinData && m->SkinData->Active &&
           !m->gd.empty();
}

void TkvListViewWnd::ClearHeaderStates()
{
    if (HoverColIndex >= 0 || FPressedColumn >= 0) {
        // Leaving the header clears both indices, repainting only when one was set.
        HoverColIndex = FPressedColumn = -1;
        RepaintHeader();
    }
}

void TkvListViewWnd::UnskinnedMessage(TMessage& Message)
{
    const bool header = HeaderSkinned();
    if (header && Message.Msg == WM_NCHITTEST)
        ClearHeaderStates();
    // Decided before the message is passed on, and acted on only if the wrapper survives.
    const bool refresh = Message.Msg == SM_KORVEXCMD && Message.WParamHi == SMC_SKIN_REFRESH &&
                         IsOwnManager(SkinData, Message.LParam);
    // A header made meanwhile is held all the same: the skin may come
    // later, and the header's messages pass straight on until it does.
    if (!PassToEdit(Message))
        return;
    if (Message.Msg == WM_PARENTNOTIFY)
        ParentNotify(Message);
    else if (refresh && HeaderSkinned())
        RepaintHeader();
}

void TkvListViewWnd::RetakeHeader(const TMessage& Message)
{
    if (Destroyed || FhWndHeader || !IsOwnManager(SkinData, Message.LParam))
        return;
    if (HWND header = ::FindWindowExW(CtrlHandle, nullptr, WC_HEADERW, nullptr))
        HoldHeader(header);
}

bool TkvListViewWnd::DoPaint(TsPaintRequest& Request)
{
    // The list's colours before it paints (the header's, while only that is
    // skinned), the edit wrapper's painting, the skin's header over a print.
    const bool skinned = !Destroyed && SkinData && SkinData->Skinned();
    // An unskinned list whose header is skinned still gets the colours; a skinned one gets only
    // the colours after a parameter change, otherwise the full skin parameters.
    if (Request.Paint()) {
        if (!skinned) {
            if (HeaderSkinned())
                ApplyListColours();
        } else if (ParamsChanged) {
            ApplyListColours();
        } else {
            SetSkinParams();
        }
    }
    // The header is drawn over the picture only for a print, and only when the edit painting
    // succeeded.
    if (PaintAsEdit(Request) && skinned && Request.Print())
        PrintHeader(Request.DC());
    return true;
}

void TkvListViewWnd::kvWndProc(TMessage& Message)
{
    // A skin that comes back after its removal gets the header again.
    if (Message.Msg == SM_KORVEXCMD && (Message.WParamHi == SMC_SKIN_SET || Message.WParamHi == SMC_SKIN_REFRESH))
        RetakeHeader(Message);
    if (Destroyed || !SkinData || !SkinData->Skinned()) {
        UnskinnedMessage(Message);
        return;
    }
    if (Message.Msg == SM_KORVEXCMD) {
        switch (Message.WParamHi) {
        case SMC_SKIN_REFRESH: {
            const bool own = IsOwnManager(SkinData, Message.LParam);
            if (PassToEdit(Message) && own)
                RepaintHeader();
            return;
        }
        // Answered as the index plus one: index 0 answers 1.
        case SMC_GET_SKIN_INDEX: Message.Result = SkinData->SkinIndex + 1; return;
        case SMC_SCROLL_BEGIN: Message.Result = 1; return; // full positions in LParam
        default: TkvEditWnd::kvWndProc(Message); return;
        }
    }
    switch (Message.Msg) {
    case WM_NCHITTEST: ClearHeaderStates(); break;
    case WM_NCPAINT: Message.Result = 0; break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Thumb tracking is handled here alone and not passed on; for other vertical scroll codes
        // LParam is cleared before the base sees the message.
        if (LOWORD(Message.WParam) == SB_THUMBTRACK) {
            ThumbTrack(Message, Message.Msg == WM_VSCROLL);
            return;
        }
        if (Message.Msg == WM_VSCROLL)
            Message.LParam = 0;
        break;
    default: break;
    }
    if (!PassToEdit(Message))
        return;
    switch (Message.Msg) {
    case WM_STYLECHANGED:
    case LVM_ARRANGE:
    case LVM_INSERTITEMA:
    case LVM_INSERTITEMW:
        // After the base handling, style changes, arrangement and insertions update the scroll
        // bars unless the skin data is updating.
        if (!SkinData->IsUpdating())
            UpdateScrolls(this, true);
        break;
    case WM_LBUTTONUP: ::ReleaseCapture(); break;
    case WM_PARENTNOTIFY: ParentNotify(Message); break;
    default: break;
    }
}
