// The skinned frame's geometry as the provider reads it from its form, the
// non-client hit test, the window region cut from the skin's corners,
// snapping to the work area, the outline move and resize of rmBorder and
// the maximised size.  The arithmetic is TsFrameMetrics'
// (sSkinProvider_Metrics); this file gathers its facts and acts on them.
#include "skin/forms/sSkinProvider.h"

#include <algorithm>

#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/forms/sSkinMenus.h"
#include "skin/paint/sGraphUtils.h"

namespace {

bool Iconic(TCustomForm* Form)
{
    return Form->HandleAllocated() && ::IsIconic(Form->Handle());
}

} // namespace

// ---------------------------------------------------------------------------
// Facts and metrics.

int TsSkinProvider::GlobalMask(const wchar_t* Name)
{
    TsSkinManager* sm = Manager();
    return sm ? sm->GetMaskIndex(s_GlobalInfo, Name) : -1;
}

// What the skinned frame cannot read off the window itself.
void TsSkinProvider::ReadFrameFacts(TsFrameFacts& F)
{
    F.BorderStyle = Form->BorderStyle();
    F.MDIChild = Form->FormStyle() == fsMDIChild;
    F.FormBorderWidth = Form->BorderWidth();
    F.HasMenu = ShowsMainMenu();
    F.MenuPresent = MenuPresent();
    F.MenuLines = LinesCount();
    F.SysExHeight = FSysExHeight;
    ReadButtonFacts(F);
    ReadScrollFacts(F);
    F.IconVisible = IconVisible();
    F.TitleIconWidth = FTitleIcon->Width();
    F.TitleIconHeight = FTitleIcon->Height();
    F.GripVisible = IsGripVisible();
    const TSize grip = FrameFaceSize(Manager(), GlobalMask(s_GripImage));
    F.GripWidth = grip.cx;
    F.GripHeight = grip.cy;
}

void TsSkinProvider::ReadButtonFacts(TsFrameFacts& F)
{
    if (SystemMenu()) {
        const TsSysMenuState s = SysMenuState();
        F.VisibleClose = s.VisibleClose;
        F.VisibleMax = s.VisibleMax;
        F.VisibleMin = s.VisibleMin;
        F.EnabledMax = s.EnabledMax;
        F.EnabledMin = s.EnabledMin;
        F.EnabledRestore = s.EnabledRestore;
    }
    F.ShowHelp = Form->BorderIcons().Contains(biHelp);
    F.MDIButtons = MDIButtonsNeeded();
    CaptionBar().ReadButtonFacts(F);
}

int TsSkinProvider::CaptionHeight(bool CheckSkin)
{
    return FFrame.Current().CaptionHeight(CheckSkin);
}

int TsSkinProvider::SysBorderWidth(bool CheckSkin)
{
    return FFrame.Current().SysBorderWidth(CheckSkin);
}

int TsSkinProvider::SysBorderHeight(bool CheckSkin)
{
    return FFrame.Current().SysBorderHeight(CheckSkin);
}

int TsSkinProvider::BorderHeight(bool CheckSkin)
{
    return FFrame.Current().BorderHeight(CheckSkin);
}

int TsSkinProvider::HeaderHeight()
{
    return FFrame.Current().HeaderHeight();
}

int TsSkinProvider::MenuHeight()
{
    return ShowsMainMenu() ? ::GetSystemMetrics(SM_CYMENU) - 1 : 0;
}

// The form's window shows a menu bar: an MDI child's main menu shows in its
// main form's bar instead, and leaves the child no menu band to paint or to
// answer HTMENU for.
bool TsSkinProvider::ShowsMainMenu()
{
    return Form && Form->Menu() && Form->FormStyle() != fsMDIChild;
}

int TsSkinProvider::CaptionWidth()
{
    return FFrame.Current().ImageWidth();
}

int TsSkinProvider::OffsetX()
{
    return FFrame.Current().OffsetX();
}

int TsSkinProvider::OffsetY()
{
    return FFrame.Current().OffsetY();
}

TRect TsSkinProvider::IconRect()
{
    return FFrame.Current().IconRect();
}

bool TsSkinProvider::FormChanged()
{
    TBitmap* cache = FCommonData->CacheBmp();
    if (!cache)
        return true;
    const TsFrameMetrics& m = FFrame.Current();
    return cache->Width() != m.ImageWidth() || cache->Height() != m.Facts().Height;
}

bool TsSkinProvider::IsGripVisible()
{
    return FGripMode == gmRightBottom && Form && Form->HandleAllocated() && !::IsZoomed(Form->Handle()) &&
           (::GetWindowLongW(Form->Handle(), GWL_STYLE) & WS_THICKFRAME);
}

// The form has a system menu: its style has one, or the provider took the
// style bit away while it draws the caption buttons itself.
bool TsSkinProvider::IconVisible()
{
    if (!Form || !Form->HandleAllocated() || !FShowAppIcon)
        return false;
    const TFormBorderStyle bs = Form->BorderStyle();
    return (bs == bsSingle || bs == bsSizeable) &&
           (HaveSysMenu || (::GetWindowLongW(Form->Handle(), GWL_STYLE) & WS_SYSMENU));
}

bool TsSkinProvider::MenuPresent()
{
    if (!Form || Form->BorderStyle() == bsDialog || Form->FormStyle() == fsMDIChild || !Form->Menu())
        return false;
    auto visibleItem = [](TMainMenu* Menu) {
        for (int i = 0; i < Menu->Items()->Count(); ++i)
            if (Menu->Items()->Items(i)->Visible())
                return true;
        return false;
    };
    if (visibleItem(Form->Menu()))
        return true;
    TForm* child = Form->FormStyle() == fsMDIForm ? Form->ActiveMDIChild() : nullptr;
    return child && child->Menu() && visibleItem(child->Menu());
}

bool TsSkinProvider::MDIButtonsNeeded()
{
    if (!MaxChildProvider || !Form || Form->FormStyle() != fsMDIForm || !Form->Menu())
        return false;
    TForm* child = Form->ActiveMDIChild();
    return child && child->HandleAllocated() && ::IsZoomed(child->Handle()) &&
           child->BorderIcons().Contains(biSystemMenu);
}

// A maximised MDI child's icon heads the main form's menu bar.
bool TsSkinProvider::ChildIconPresent()
{
    return MDISkinProvider == this && ::ChildIconPresent();
}

// SysBorderWidth(True) without the rest of the facts (the menu lines are
// one of them).
int TsSkinProvider::SkinFrameWidth()
{
    TsFrameFacts f;
    f.Style = DWORD(::GetWindowLongW(Form->Handle(), GWL_STYLE));
    f.BorderForm = BorderForm != nullptr;
    TsSkinnedFrame::ReadSystemFacts(f);
    FFrame.ReadSkinFacts(f);
    return TsFrameMetrics(f).SysBorderWidth(true);
}

// The width of the menu-bar item at Pos; 0 when the system gives none.
int TsSkinProvider::MenuBarItemWidth(int Pos)
{
    TMainMenu* menu = Form->Menu();
    RECT r{};
    if (!menu || !::GetMenuItemRect(Form->Handle(), menu->Handle(), UINT(Pos), &r))
        return 0;
    return std::max(0, int(r.right - r.left));
}

// The menu lines of the skinned main menu.  A maximised child's icon takes
// the first place of the first line once, whatever width the system gives
// it (a failed or empty rectangle used to keep the count from ever moving
// past it).  Every entry of the bar takes its place, the active MDI child's
// merged items among the form's own, as the system lays the bar out.
int TsSkinProvider::LinesCount()
{
    if (FLinesCount >= 0)
        return FLinesCount;
    TMainMenu* menu = Form ? Form->Menu() : nullptr;
    if (!menu || !Form->HandleAllocated()) {
        FLinesCount = 1;
        return FLinesCount;
    }
    const int start = SkinFrameWidth();
    const int room = Form->Width() - 2 * start - 2 * Form->BorderWidth();
    int lines = 1, x = start, pos = 0;
    if (ChildIconPresent()) {
        x += MenuBarItemWidth(0);
        ++pos;
    }
    for (std::size_t i = 0, n = menu->BarItems().size(); i < n; ++i) {
        const int w = MenuBarItemWidth(pos++);
        // An item that does not fit goes to the next line; one alone on its
        // line stays there however wide it is.
        if (room < x + w && x != start) {
            ++lines;
            x = start;
        }
        x += w;
    }
    FLinesCount = lines;
    return FLinesCount;
}

// ---------------------------------------------------------------------------
// Hit test.

TPoint TsSkinProvider::FormLeftTop()
{
    if (!Form || !Form->HandleAllocated())
        return TPoint(0, 0);
    if (Form->FormStyle() == fsMDIChild) {
        const TsFrameMetrics m = Metrics();
        POINT p{0, 0};
        ::ClientToScreen(Form->Handle(), &p);
        p.x -= m.SysBorderWidth(true);
        p.y -= m.SysBorderHeight(true) + (Iconic(Form) ? 0 : m.CaptionHeight(true));
        return TPoint(p.x, p.y);
    }
    RECT r;
    ::GetWindowRect(Form->Handle(), &r);
    return TPoint(r.left, r.top);
}

TPoint TsSkinProvider::CursorToPoint(int X, int Y)
{
    const TPoint lt = FormLeftTop();
    return TPoint(X - lt.x, Y - lt.y);
}

// The frame's metrics answer, and the caption button under the cursor
// becomes hot.  (The application's own answer, OnExtHitTest, is asked by
// the border window's hit test alone.)
int TsSkinProvider::HTProcess(TMessage& Message)
{
    const TPoint p = CursorToPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    const int code = Metrics().HitTest(p);
    if (IsCaptionButtonCode(code))
        SetHotHT(code, true);
    else if (code != HTCAPTION && code != HTSYSMENU && code != HTMENU)
        SetHotHT(0, true);
    return code;
}

// ---------------------------------------------------------------------------
// Window region.

void TsSkinProvider::FillArOR()
{
    FFrame.FillArOR(TitleSkinIndex(), TitleSkinSection());
}

// Sets the window region.  The corners stay as FillArOR measured them:
// the region work of the next non-client paint starts only when the image
// is rebuilt again (setting the region asks for a paint of its own, so a
// region that marked itself changed would be set and painted for ever).
bool TsSkinProvider::UpdateRgn(bool Repaint)
{
    if (!Form || !Form->HandleAllocated() || !FDrawNonClientArea || InMenu)
        return false;
    const HWND wnd = Form->Handle();
    if (!HaveBorder(this) && !::IsIconic(wnd))
        return false;
    if (!FirstInitialized && KeepsOwnRegion(wnd))
        return false;
    // Forms are not docked into other controls by the class library, so
    // every form with a border keeps its own region.
    RgnChanging = true;
    RgnSize = FormWindowSize();
    HRGN rgn = FFrame.WindowRegion(true);
    RgnChanged = false;
    FFrame.SetRegion(rgn, Repaint);
    RgnChanging = false;
    return true;
}

TSize TsSkinProvider::FormWindowSize() const
{
    RECT r{};
    if (Form && Form->HandleAllocated())
        ::GetWindowRect(Form->Handle(), &r);
    return TSize(r.right - r.left, r.bottom - r.top);
}

void TsSkinProvider::UpdateRegion()
{
    FillArOR();
    UpdateRgn(false);
}

HRGN TsSkinProvider::CornerRegion()
{
    if (!Form || !Form->HandleAllocated())
        return nullptr;
    FillArOR();
    return FFrame.ArOR.empty() ? nullptr : FFrame.CornerRegion();
}

// ---------------------------------------------------------------------------
// Snapping.

TRect FormWorkArea(TCustomForm* Form)
{
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    HMONITOR mon = ::MonitorFromWindow(Form->Handle(), MONITOR_DEFAULTTONEAREST);
    if (mon && ::GetMonitorInfoW(mon, &mi))
        return TRect(mi.rcWork);
    RECT r;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return TRect(r);
}

void SnapCoordinate(int& V, int Edge, int Buffer, int Extent)
{
    if (std::abs(V + Extent - Edge) < Buffer)
        V = Edge - Extent;
}

// A position change that moves the form (a change of size or z-order alone
// carries no position to snap) lands on the nearest work-area edge within
// SnapBuffer pixels; the left and top edges win.
void TsSkinProvider::SnapPosition(WINDOWPOS& Pos)
{
    if ((Pos.flags & SWP_NOMOVE) || (Pos.x == 0 && Pos.y == 0))
        return;
    const TsFrameMetrics m = Metrics();
    const TRect wa = FormWorkArea(Form);
    const int d = m.DiffBorder();
    int x = Pos.x, y = Pos.y;
    SnapCoordinate(x, wa.right, FSnapBuffer, m.Facts().Width + d);
    SnapCoordinate(y, wa.bottom, FSnapBuffer, m.Facts().Height + d);
    SnapCoordinate(x, wa.left, FSnapBuffer, -d);
    SnapCoordinate(y, wa.top, FSnapBuffer, -m.DiffTitle());
    Pos.x = x;
    Pos.y = y;
}

// ---------------------------------------------------------------------------
// The outline move and resize of rmBorder: an inverted outline follows the
// mouse on the desktop and the form moves or takes its size when the
// button is released.

void TsOutlineDrag::TakeDesktop()
{
    if (FDC)
        return;
    FDesk = ::GetDesktopWindow();
    FDC = ::GetWindowDC(FDesk);
    if (!FDC)
        return;
    FSaved = ::SaveDC(FDC);
    ::SetROP2(FDC, R2_NOT);
    ::SelectObject(FDC, ::GetStockObject(NULL_BRUSH));
}

void TsOutlineDrag::ReleaseDesktop()
{
    if (!FDC)
        return;
    ::RestoreDC(FDC, FSaved);
    ::ReleaseDC(FDesk, FDC);
    FDC = nullptr;
    FDesk = nullptr;
}

void TsOutlineDrag::Reset()
{
    ReleaseDesktop();
    InProcess = Capture = StartPending = false;
    Direction = 0;
}

void TsSkinProvider::DrawFormBorder(int X, int Y)
{
    const HDC dc = Drag.DC();
    if (FResizeMode != rmBorder || !dc)
        return;
    POINT pts[5];
    if (Drag.Moving) {
        const int w = Form->Width(), h = Form->Height();
        pts[0] = {X, Y};
        pts[1] = {X + w, Y};
        pts[2] = {X + w, Y + h};
        pts[3] = {X, Y + h};
    } else {
        const TRect& o = Drag.Outline;
        pts[0] = {o.left, o.top};
        pts[1] = {o.right, o.top};
        pts[2] = {o.right, o.bottom};
        pts[3] = {o.left, o.bottom};
    }
    pts[4] = pts[0];
    if (Form->FormStyle() == fsMDIChild && MDISkinProvider && MDISkinProvider->Form) {
        TsSkinProvider* mp = MDISkinProvider;
        const TsFrameMetrics m = mp->Metrics();
        TForm* main = mp->Form;
        const int dx = m.SysBorderWidth(true) + main->Left() + main->BorderWidth() + 1;
        const int dy = 2 * m.SysBorderHeight(true) + main->Top() + m.CaptionHeight(true) +
                       (mp->MenuPresent() ? m.LinesHeight() : 0) + main->BorderWidth() - 2;
        for (POINT& p : pts) {
            p.x += dx;
            p.y += dy;
        }
    }
    ::Polyline(dc, pts, 5);
}

void TsSkinProvider::StartMove(int X, int Y)
{
    if (FResizeMode != rmBorder || Drag.InProcess)
        return;
    Drag.InProcess = true;
    Drag.TakeDesktop();
    TRect& o = Drag.Outline;
    o.top = Form->Top();
    o.left = Form->Left();
    if (Drag.Moving) {
        Drag.Last = TPoint(X, Y);
        DrawFormBorder(o.left, o.top);
        return;
    }
    const TSize minimum = MinTrackSize();
    Drag.MinSize = minimum;
    o.bottom = Form->Top() + Form->Height();
    o.right = Form->Left() + Form->Width();
    DrawFormBorder(0, 0);
}

// The mouse moved to P (screen coordinates) during an outline move.
void TsSkinProvider::TrackOutline(const TPoint& P)
{
    TRect& o = Drag.Outline;
    if (Drag.Moving) {
        Drag.Capture = false;
        if (!Drag.InProcess)
            return;
        DrawFormBorder(o.left, o.top);
        o.left += P.x - Drag.Last.x;
        o.top += P.y - Drag.Last.y;
        Drag.Last = P;
        DrawFormBorder(o.left, o.top);
        return;
    }
    if (Drag.Capture) {
        Drag.Last = P;
        Drag.Capture = false;
    }
    if (!Drag.InProcess)
        return;
    DrawFormBorder(0, 0);
    const int d = Drag.Direction;
    const bool top = d == HTTOP || d == HTTOPLEFT || d == HTTOPRIGHT;
    const bool left = d == HTLEFT || d == HTTOPLEFT || d == HTBOTTOMLEFT;
    const bool known = top || left || d == HTBOTTOM || d == HTRIGHT;
    const bool bottom = d == HTBOTTOM || d == HTBOTTOMLEFT || !known;
    const bool right = d == HTRIGHT || d == HTTOPRIGHT || !known;
    const TSize& minimum = Drag.MinSize;
    const TPoint& last = Drag.Last;
    if (top)
        o.top = std::min<int>(P.y + Form->Top() - last.y, o.bottom - minimum.cy);
    if (bottom)
        o.bottom = std::max<int>(P.y + Form->Top() + Form->Height() - last.y, Form->Top() + minimum.cy);
    if (left)
        o.left = std::min<int>(Form->Left() + P.x - last.x, o.right - minimum.cx);
    if (right)
        o.right = std::max<int>(Form->Left() + Form->Width() + P.x - last.x, Form->Left() + minimum.cx);
    DrawFormBorder(0, 0);
}

void TsSkinProvider::StopMove(int X, int Y)
{
    (void)X;
    (void)Y;
    if (!Drag.InProcess)
        return;
    // The state ends before the capture goes: its loss ends nothing more.
    const TRect o = Drag.Outline;
    DrawFormBorder(o.left, o.top);
    const bool pressOnly = Drag.Capture;
    const bool moving = Drag.Moving;
    Drag.Reset();
    ::ReleaseCapture();
    if (moving)
        ::MoveWindow(Form->Handle(), o.left, o.top, Form->Width(), Form->Height(), TRUE);
    else if (!pressOnly)
        ::MoveWindow(Form->Handle(), o.left, o.top, o.Width(), o.Height(), TRUE);
}

void TsSkinProvider::CancelOutline()
{
    if (!Drag.InProcess && !Drag.DC())
        return;
    if (Drag.DC() && Form && !Form->IsDestroying())
        DrawFormBorder(Drag.Outline.left, Drag.Outline.top);  // the outline drawn last, inverted away
    Drag.Reset();
    if (Form && Form->HandleAllocated() && ::GetCapture() == Form->Handle())
        ::ReleaseCapture();
}

// The smallest size the form may take: the form's own answer to the
// system's size question (the class library has no size constraints of
// its own to read).
TSize TsSkinProvider::MinTrackSize()
{
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize.x = ::GetSystemMetrics(SM_CXMINTRACK);
    mmi.ptMinTrackSize.y = ::GetSystemMetrics(SM_CYMINTRACK);
    TMessage m{WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi), 0};
    OldWndProc(m);
    return {int(mmi.ptMinTrackSize.x), int(mmi.ptMinTrackSize.y)};
}

// ---------------------------------------------------------------------------
// Maximised size.

// The maximised size.  Without a border window the region cuts the frame
// away on every side, so the window is the work area grown by the frame on
// every side and shows exactly the work area.  With one, the skin's taller
// title and its maximised height move the window up.
void TsSkinProvider::KV_WMGetMinMaxInfo(TMessage& Message)
{
    auto* mmi = reinterpret_cast<MINMAXINFO*>(Message.LParam);
    if (mmi && FDrawNonClientArea && Form->BorderStyle() != bsNone && Form->FormStyle() != fsMDIChild &&
        !Form->Parent()) {
        const TsFrameMetrics m = Metrics();
        const TsFrameFacts& f = m.Facts();
        const TRect wa = FormWorkArea(Form);
        const int b = m.SysBorderWidth(false);
        mmi->ptMaxSize.x = wa.Width() + 2 * b;
        if (!BorderForm) {
            mmi->ptMaxPosition.y = -b;
            mmi->ptMaxSize.y = wa.Height() + 2 * b;
        } else {
            int a = 0;
            if ((f.Style & WS_CAPTION) == WS_CAPTION) {
                const int skin = m.CaptionHeight(true), sys = m.CaptionHeight(false);
                a = skin > b + sys ? skin - sys - b : b;
            }
            const int e = f.ExTitleHeight == f.ExMaxHeight ? 0 : f.ExTitleHeight - f.ExMaxHeight + f.ExCenterOffs;
            mmi->ptMaxPosition.y = a - b - e;
            mmi->ptMaxSize.y = 2 * b + wa.Height() - a + e;
        }
        Message.Result = 0;
    }
    OldWndProc(Message);
}
