// The tool-bar wrappers.
#include "skin/wrappers/kvSBUtils_ToolBar.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "classlib/graphics/GdiHandles.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Paint.h"

namespace {

// The words of Text split at spaces (empty words dropped).
std::vector<UnicodeString> Words(const UnicodeString& Text)
{
    // Splits at single spaces, so a run of spaces gives empty pieces, and those are dropped; the
    // loop ends once start passes the end. Example "a  b": piece "a", an empty piece at 2, then
    // "b" from 3 to the end.
    std::vector<UnicodeString> out;
    size_t start = 0;
    while (start <= Text.size()) {
        size_t end = Text.find(L' ', start);
        if (end == UnicodeString::npos)
            end = Text.size();
        if (end > start)
            out.push_back(Text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Joins Words[From, To) with single spaces; gives an empty string when From >= To.
UnicodeString Join(const std::vector<UnicodeString>& Words, size_t From, size_t To)
{
    UnicodeString s;
    for (size_t i = From; i < To; ++i) {
        if (i > From)
            s += L" ";
        s += Words[i];
    }
    return s;
}

// Fetches button text in two calls. The first call, with no buffer, returns the length in
// characters without the terminator, or a value of 0 or below when there is none.
UnicodeString ButtonText(HWND Bar, int Command)
{
    const LRESULT n = ::SendMessageW(Bar, TB_GETBUTTONTEXTW, WPARAM(Command), 0);
    if (n <= 0)
        return {};
    // Room for the terminator the control writes. The second call's returned count then trims the
    // string to the text alone.
    std::wstring s(size_t(n) + 1, L'\0');
    const LRESULT got = ::SendMessageW(Bar, TB_GETBUTTONTEXTW, WPARAM(Command), reinterpret_cast<LPARAM>(s.data()));
    s.resize(got > 0 ? size_t(got) : 0);
    return UnicodeString(s);
}

} // namespace

// ---------------------------------------------------------------------------
// TkvToolBarWnd

int TkvToolBarWnd::Count() const
{
    // The count includes separators, so indexes below match TB_GETITEMRECT and TB_GETBUTTON
    // indexes.
    return int(::SendMessageW(CtrlHandle, TB_BUTTONCOUNT, 0, 0));
}

TRect TkvToolBarWnd::GetButtonRect(int Index) const
{
    TRect r;
    // A failed query gives an empty rectangle. Callers use that emptiness to skip the button.
    if (!::SendMessageW(CtrlHandle, TB_GETITEMRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r)))
        return TRect();
    return r;
}

TRect TkvToolBarWnd::ButtonRect() const
{
    TRect all;
    const int n = Count();
    // Empty rectangles are left out, so they cannot pull the union towards the origin. Example:
    // (0,0,23,22) and (23,0,46,22) give (0,0,46,22).
    for (int i = 0; i < n; ++i) {
        const TRect r = GetButtonRect(i);
        if (r.IsEmpty())
            continue;
        if (all.IsEmpty())
            all = r;
        else
            ::UnionRect(&all, &all, &r);
    }
    return all;
}

void TkvToolBarWnd::PrepareCache()
{
    InitCtrlData(this);
    // Rebuilds only when the background was marked changed or the cache bitmap is missing or
    // empty.
    if (!SkinData->BGChanged && SkinData->CacheBmp() && !SkinData->CacheBmp()->Empty())
        return;
    // The changed mark is held while the global ::PrepareCache and the corner fill run, and
    // cleared only once the cache is rebuilt.
    SkinData->BGChanged = true;
    ::GetClientRect(CtrlHandle, &ClientRect);
    ::PrepareCache(SkinData, CtrlHandle, false);
    FillWrapperCorners(SkinData, 0, this);
    // The border is taken from the heights alone and assumed equal on both sides. Example: a
    // window 30 high with a client 26 high gives 2.
    BorderWidth = (WndSize.cy - ClientRect.Height()) / 2;
    SkinData->BGChanged = false;
}

bool TkvToolBarWnd::Updating()
{
    // The bar counts as updating when either its parent answers SMC_GET_UPDATING with true or its
    // own data already says so. The combined value is stored so that kvWndProc can clear it on
    // SMC_PARENT_UPDATED and then redraw.
    const bool updating = GetBoolMsg(ParentWnd, SMC_GET_UPDATING) || SkinData->GetUpdating();
    SkinData->SetUpdating(updating);
    return updating;
}

void TkvToolBarWnd::KV_WMPaint(HDC DC)
{
    TkvPaintScope paint(CtrlHandle, DC);
    InitCtrlData(this);
    // While the bar or its parent is updating, nothing is drawn. The redraw comes later from
    // SMC_PARENT_UPDATED.
    if (!Updating())
        KV_WMPrint(DC);
}

void TkvToolBarWnd::KV_WMPrint(HDC DC)
{
    PrepareCache();
    TBitmap* cache = SkinData->CacheBmp();
    if (!cache || cache->Empty())
        return;
    // The cache is window sized, so the composed bitmap is window sized too: background from the
    // cache, with the buttons drawn over it.
    TOwned<TBitmap> bmp(CreateBmp24(cache->Width(), cache->Height()));
    DrawButtons(bmp.get());
    TkvTargetDC dc(CtrlHandle, DC);
    // Only the client part is copied, from (b, b), because the target context is the client's.
    // Example: a 100×30 cache with b = 2 copies 96×26 to (0, 0).
    const int b = BorderWidth;
    ::BitBlt(dc, 0, 0, cache->Width() - 2 * b, cache->Height() - 2 * b, bmp->Canvas()->Handle(), b, b, SRCCOPY);
}

void TkvToolBarWnd::DrawButtons(TBitmap* Bmp)
{
    TBitmap* cache = SkinData->CacheBmp();
    ::BitBlt(Bmp->Canvas()->Handle(), 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0,
             SRCCOPY);
    // Button rectangles are in client coordinates. The bitmap is in window coordinates, hence the
    // shift by BorderWidth before each button is drawn.
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        TRect r = GetButtonRect(i);
        if (r.IsEmpty())
            continue;
        ::OffsetRect(&r, BorderWidth, BorderWidth);
        DrawBtn(i, r, Bmp->Canvas()->Handle());
    }
}

void TkvToolBarWnd::DrawSeparator(const TRect& R, TBitmap* Work)
{
    TsSkinManager* m = SkinData->GetSkinManager();
    const int index = ToolDividerIndex(m);
    // Without a DIVIDER section that has a valid borders mask, the separator keeps the plain
    // background already copied from the cache.
    if (index < 0)
        return;
    // A standard bar's divider lies one pixel right of the class library's.
    const int w = R.Width(), h = R.Height();
    // The divider is a 4-pixel-wide strip, kept 2 pixels off the top and bottom. Example: R 8×22
    // gives (3,2,7,20), painted at R's top-left plus (3,2).
    const TRect divider(w / 2 - 1, 2, w / 2 + 3, h - 2);
    PaintToolDivider(m, index, MakeCacheInfo(SkinData->CacheBmp(), 0, 0), divider,
                     TPoint(R.left + divider.left, R.top + divider.top), Work);
}

void TkvToolBarWnd::DrawButtonText(const TBBUTTON& Button, int State, int Pressed, int ImageHeight, TBitmap* Work,
                                   const TRect& R)
{
    // Buttons with command -1 have no text to ask for.
    if (Button.idCommand == -1)
        return;
    const UnicodeString text = ButtonText(CtrlHandle, Button.idCommand);
    if (text.empty())
        return;
    TsSkinManager* m = SkinData->GetSkinManager();
    TCanvas* canvas = Work->Canvas();
    AssignWndFont(canvas, CtrlHandle);
    canvas->Brush()->SetStyle(bsClear);
    const int lineHeight = canvas->TextHeight(L"W");
    const int w = R.Width(), h = R.Height(), p = Pressed;
    // The text area is inset 2 pixels, moved down past the image plus a 2-pixel gap, and shifted
    // by Pressed. Example: a 40×38 button with a 16-pixel image, not pressed, gives (2,20,38,36).
    const TRect t(p + 2, p + 2 + (ImageHeight ? ImageHeight + 2 : 0), w + p - 2, h + p - 2);
    // Takes the section's own font only when the control's skin index is valid and its section
    // sets GiveOwnFont.
    const bool ownFont = m->IsValidSkinIndex(SkinData->SkinIndex) && m->gd[size_t(SkinData->SkinIndex)].GiveOwnFont;
    const int toolButton = m->GetSkinIndex(L"TOOLBUTTON");
    auto write = [&](const UnicodeString& s, TRect r, unsigned flags) {
        // A hot or pressed button takes its text colours from the TOOLBUTTON section unless the
        // control's section gives its own font; in all other cases the control's own skin data is
        // used.
        if (State != 0 && !ownFont)
            kvWriteTextEx(canvas, s.c_str(), true, r, flags, toolButton, true, m);
        else
            kvWriteTextEx(canvas, s.c_str(), true, r, flags, SkinData, State != 0);
    };
    const std::vector<UnicodeString> words = Words(text);
    // With three or more words, the text is broken by hand into two lines. Example: "Save all open
    // files" becomes "Save all", centred, over "open files", cut with an ellipsis. Shorter text is
    // left to word-break.
    if (words.size() >= 3) {
        // All words but the last two, then the last two.
        write(Join(words, 0, words.size() - 2), TRect(t.left, t.top, t.right, t.top + lineHeight), DT_CENTER);
        write(Join(words, words.size() - 2, words.size()), TRect(t.left, t.top + lineHeight, t.right, t.bottom),
              DT_END_ELLIPSIS);
    } else {
        write(text, t, DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_END_ELLIPSIS);
    }
}

void TkvToolBarWnd::DrawBtn(int Index, const TRect& R, HDC DC)
{
    TBBUTTON button{};
    // TB_GETBUTTON fails for an index the bar does not have; nothing is drawn then.
    if (!::SendMessageW(CtrlHandle, TB_GETBUTTON, WPARAM(Index), reinterpret_cast<LPARAM>(&button)))
        return;
    TsSkinManager* m = SkinData->GetSkinManager();
    TBitmap* cache = SkinData->CacheBmp();
    const int w = R.Width(), h = R.Height();
    if (!m || w <= 0 || h <= 0)
        return;
    TOwned<TBitmap> work(CreateBmp24(w, h));
    const HDC wdc = work->Canvas()->Handle();
    if (button.fsStyle & BTNS_SEP) {
        ::BitBlt(wdc, 0, 0, w, h, cache->Canvas()->Handle(), R.left, R.top, SRCCOPY);
        DrawSeparator(R, work.get());
        ::BitBlt(DC, R.left, R.top, w, h, wdc, 0, 0, SRCCOPY);
        return;
    }
    // State 2 is pressed, 1 is the mouse over the button, 0 is normal. A disabled button always
    // stays 0.
    const bool enabled = (button.fsState & TBSTATE_ENABLED) != 0;
    int state = 0;
    if (enabled && (button.fsState & TBSTATE_PRESSED)) {
        state = 2;
    } else if (enabled) {
        // R is relative to the window, and the mouse position is compared after R is moved by the
        // window's screen origin.
        TRect onScreen = R;
        ::OffsetRect(&onScreen, WndRect.left, WndRect.top);
        state = ::PtInRect(&onScreen, kvMousePos()) ? 1 : 0;
    }
    // A pressed button's image and text move down and right by one pixel.
    const int p = state == 2 ? 1 : 0;
    const int toolButton = m->GetSkinIndex(L"TOOLBUTTON");
    if (toolButton >= 0)
        PaintItem(toolButton, L"TOOLBUTTON", MakeCacheInfo(cache, 0, 0), true, state, TRect(0, 0, w, h), R.TopLeft(),
                  work.get(), m, -1, -1);

    // Stays 0 without an image, so the text then starts at the top of the button.
    int ih = 0;
    auto list = reinterpret_cast<HIMAGELIST>(::SendMessageW(CtrlHandle, TB_GETIMAGELIST, 0, 0));
    if (button.iBitmap >= 0 && list) {
        int iw = 0;
        ::ImageList_GetIconSize(list, &iw, &ih);
        const int y = 4 + p;
        // The image is centred across the button and set 4 pixels (5 when pressed) from the top.
        // Example: w = 40 and a 16-pixel icon give x = 12.
        int x = p + (w - iw) / 2;
        if (button.fsStyle & BTNS_WHOLEDROPDOWN) {
            const int arrow = m->GetMaskIndex(m->ConstData.IndexScrollBottom, L"SCROLLBTNBOTTOM", L"GLYPHMASK");
            if (m->IsValidImgIndex(arrow)) {
                const TsMaskData& md = m->ma[size_t(arrow)];
                const TSize g = ToolGlyphFrameSize(md);
                DrawSkinGlyph(work.get(), TPoint(w + p - g.cx - 2, p + (h - g.cy) / 2), state, 1, md, EmptyCI);
                // With a drop-down arrow, the image and the arrow are centred together. Example: w
                // = 40, a 16-pixel icon and a 7-pixel arrow frame give x = 8.
                x = p + (w - (iw + g.cx)) / 2;
            }
        }
        // Drawn through the list's mask: the application's list keeps its
        // own background colour.
        ::ImageList_Draw(list, button.iBitmap, wdc, x, y, ILD_TRANSPARENT);
    }
    DrawButtonText(button, state, p, ih, work.get(), R);
    // A disabled button is blended with the cache area under it, factor 0.4. This is done after
    // the image and text are drawn, so they fade with it.
    if (!enabled) {
        TsColor noKey;
        noKey.C = clFuchsia;
        noKey.A = 0xFF;
        BlendTransRectangle(work.get(), 0, 0, cache, TRect(R.left, R.top, R.right - 1, R.bottom - 1), 0.4, noKey);
    }
    ::BitBlt(DC, R.left, R.top, w, h, wdc, 0, 0, SRCCOPY);
}

void TkvToolBarWnd::KV_WMNCPaint()
{
    // Only a bar with a client edge has a frame to paint.
    if (!(::GetWindowLongW(CtrlHandle, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
        return;
    InitCtrlData(this);
    if (Updating())
        return;
    PrepareCache();
    TBitmap* cache = SkinData->CacheBmp();
    if (!cache || cache->Empty())
        return;
    TkvTargetDC dc(CtrlHandle, nullptr, true);
    SavedDC saved(dc);
    TRect client;
    ::GetClientRect(CtrlHandle, &client);
    // The frame is as wide as half the horizontal gap between the window and its client, copied
    // from the window-sized cache.
    BitBltBorder(dc, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0,
                 (WndSize.cx - client.Width()) / 2);
}

bool TkvToolBarWnd::DoPaint(TsPaintRequest& Request)
{
    // An unskinned wrapper, or one with no skin data, leaves painting to the base wrapper.
    if (!WrapperSkinned(this) || !SkinData)
        return TkvMainWnd::DoPaint(Request);
    if (Request.Paint()) {
        // A hidden bar paints only into a given context.
        if (!::IsWindowVisible(CtrlHandle) && !Request.DC())
            return TkvMainWnd::DoPaint(Request);
        KV_WMPaint(Request.DC());
    } else if (Request.Erase()) {
        // The background is reported as erased. The paint path then covers the client from the
        // cache.
        Request.Message.Result = 1;
    } else if (Request.Print()) {
        KV_WMPrint(Request.DC());
    } else {
        return TkvMainWnd::DoPaint(Request);
    }
    return true;
}

void TkvToolBarWnd::kvWndProc(TMessage& Message)
{
    if (!WrapperSkinned(this) || !SkinData) {
        TkvMainWnd::kvWndProc(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED: {
        // A size or position change invalidates the cached background, so the next paint rebuilds
        // it.
        SkinData->BGChanged = true;
        // The non-client repaint is sent only when Survives reports true after the default
        // handling.
        if (Survives([&] { TkvMainWnd::kvWndProc(Message); }))
            ::SendMessageW(CtrlHandle, WM_NCPAINT, 1, 0);
        return;
    }
    case WM_NCPAINT:
        KV_WMNCPaint();
        return;
    }
    // Answers the parent's end of updating, only when this bar was itself held in the updating
    // state. The full redraw takes in the frame and the child windows.
    if (Message.Msg == SM_KORVEXCMD && Message.WParamHi == SMC_PARENT_UPDATED && SkinData->IsUpdating()) {
        SkinData->SetUpdating(false);
        ::RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        return;
    }
    TkvMainWnd::kvWndProc(Message);
}

// ---------------------------------------------------------------------------
// TkvToolBarVCLWnd

TkvToolBarVCLWnd::~TkvToolBarVCLWnd()
{
    // Puts back the bar's handlers if they are still the wrapper's own, so the bar holds no events
    // bound to a freed object.
    RestoreEvents();
}

void TkvToolBarVCLWnd::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                              const UnicodeString& SkinSection, bool Repaint)
{
    TkvMainWnd::Create(AHandle, ASkinData, ASkinManager, SkinSection, Repaint);
    // No button is hot at the start; TrackMouse sets this from mouse moves.
    HotButtonIndex = -1;
    // Only an owner control that is a tool bar gets wrapped. With any other owner, ToolBar stays
    // null and every handler falls through to the base wrapper.
    ToolBar = SkinData ? dynamic_cast<TToolBar*>(SkinData->OwnerControl()) : nullptr;
    if (!ToolBar)
        return;
    if (SkinSection.empty())
        SkinData->SetSkinSection(L"TOOLBAR");
    // The base Create may already have ended the wrapper. In that case no handlers are taken over.
    if (Destroyed)
        return;
    // The application's handlers are saved before being replaced. The wrapper's handlers call them
    // while the bar is not skinned, and RestoreEvents puts them back.
    FOldDraw = ToolBar->OnAdvancedCustomDraw;
    FOldDrawButton = ToolBar->OnAdvancedCustomDrawButton;
    ToolBar->OnAdvancedCustomDraw = Bind(this, &TkvToolBarVCLWnd::OurAdvancedCustomDraw);
    ToolBar->OnAdvancedCustomDrawButton = Bind(this, &TkvToolBarVCLWnd::OurAdvancedCustomDrawButton);
}

void TkvToolBarVCLWnd::RestoreEvents()
{
    if (!ToolBar)
        return;
    // Only handlers that are still ours: a later change by the application stays.
    if (ToolBar->OnAdvancedCustomDraw == Bind(this, &TkvToolBarVCLWnd::OurAdvancedCustomDraw))
        ToolBar->OnAdvancedCustomDraw = FOldDraw;
    if (ToolBar->OnAdvancedCustomDrawButton == Bind(this, &TkvToolBarVCLWnd::OurAdvancedCustomDrawButton))
        ToolBar->OnAdvancedCustomDrawButton = FOldDrawButton;
}

void TkvToolBarVCLWnd::BeforeDestruction()
{
    // However the window is given back, no event may reach a freed wrapper.
    RestoreEvents();
    TkvMainWnd::BeforeDestruction();
}

void TkvToolBarVCLWnd::RestoreStdParams()
{
    RestoreEvents();
    TkvMainWnd::RestoreStdParams();
}

TPoint TkvToolBarVCLWnd::BarPosition()
{
    // Refreshes the control data, WndPos included, before it is read.
    InitCtrlData(this);
    return WndPos;
}

TRect TkvToolBarVCLWnd::DisplayRect() const
{
    TRect r;
    ::GetClientRect(CtrlHandle, &r);
    TRect w;
    ::GetWindowRect(CtrlHandle, &w);
    // When the window is larger than its client, the client rectangle is given in window
    // coordinates; otherwise it is the plain client rectangle.
    if (r.Width() < w.Width() || r.Height() < w.Height())
        return KVClientRect(CtrlHandle);
    return r;
}

bool TkvToolBarVCLWnd::Painting() const
{
    return ToolBar && !Destroyed && SkinData && SkinData->Skinned();
}

void TkvToolBarVCLWnd::OurAdvancedCustomDraw(TToolBar* Sender, TRect& ARect, TCustomDrawStage Stage,
                                             bool& DefaultDraw)
{
    if (!Painting()) {
        // Unskinned, the bar draws as its application asks.
        DefaultDraw = true;
        // Forwards the call to the application's own handler, which may still change DefaultDraw.
        if (FOldDraw)
            FOldDraw(Sender, ARect, Stage, DefaultDraw);
        return;
    }
    SkinData->SetUpdating(SkinData->GetUpdating());
    // Every other stage is suppressed, so the bar draws nothing of its own over the skin.
    if (Stage != cdPrePaint) {
        DefaultDraw = false;
        return;
    }
    // While updating, the background is not painted. DefaultDraw is left as the caller passed it.
    if (SkinData->IsUpdating())
        return;
    PaintBackground();
}

void TkvToolBarVCLWnd::OurAdvancedCustomDrawButton(TToolBar* Sender, TToolButton* Button, TCustomDrawState State,
                                                   TCustomDrawStage Stage, TTBCustomDrawFlags& Flags,
                                                   bool& DefaultDraw)
{
    if (!Painting()) {
        DefaultDraw = true;
        if (FOldDrawButton)
            FOldDrawButton(Sender, Button, State, Stage, Flags, DefaultDraw);
        return;
    }
    // Default drawing is turned off at every stage. The skin draws the button once, at the
    // pre-paint stage.
    DefaultDraw = false;
    if (Stage != cdPrePaint)
        return;
    PaintButton(Button, State, Flags);
}

void TkvToolBarVCLWnd::DrawButtonEvent(TToolButton* Button, TCustomDrawState State, TTBCustomDrawFlags& Flags)
{
    bool defaultDraw = true;
    // Runs the same path as the bar's own pre-paint event. RepaintButton uses it to redraw a
    // single button outside the bar's paint cycle.
    OurAdvancedCustomDrawButton(ToolBar, Button, State, cdPrePaint, Flags, defaultDraw);
}

void TkvToolBarVCLWnd::WMNCPaint(HDC DC)
{
    if (SkinData->BGChanged || !SkinData->CacheBmp() || SkinData->CacheBmp()->Empty())
        PrepareCache();
    TkvTargetDC dc(CtrlHandle, DC, true);
    // Only the frame bands between the window and client edges are painted here; the client area
    // is left to the bar's paint.
    PaintFrameBands(dc);
}

void TkvToolBarVCLWnd::AnswerBGInfo(TMessage& Message)
{
    auto* bg = reinterpret_cast<PkvBGInfo>(Message.LParam);
    InitCtrlData(this);
    InitBGInfo(SkinData, bg, 0, CtrlHandle);
    const TRect d = DisplayRect();
    // The offset is moved by the client's origin within the window, so callers painting inside the
    // client get the right part of the background.
    bg->Offset.x += d.left;
    bg->Offset.y += d.top;
    Message.Result = 1;
}

bool TkvToolBarVCLWnd::Command(TMessage& Message)
{
    // The message is taken as aimed at this wrapper when its LParam is this bar's skin manager.
    const bool own = Message.LParam == reinterpret_cast<LPARAM>(SkinData->GetSkinManager());
    switch (Message.WParamHi) {
    case SMC_SKIN_REMOVE:
    case SMC_SKIN_REFRESH:
        if (own)
            DroppedButton = nullptr;
        return false;
    case SMC_GET_BG_INFO:
        AnswerBGInfo(Message);
        return true;
    }
    return false;
}

bool TkvToolBarVCLWnd::SkinnedMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCPAINT:
        // WM_NCPAINT is always consumed here. During an animation the frame is simply not painted.
        if (!InAnimationProcess)
            WMNCPaint(nullptr);
        return true;
    case CN_NOTIFY:
        // Drop-down and deletion notices are recorded, and the message then goes on for the bar's
        // own handling.
        Notified(Message);
        return false;
    }
    return false;
}

void TkvToolBarVCLWnd::AfterRoot(const TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SIZE:
        ::RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE);
        break;
    case WM_MOUSEMOVE:
        // The coordinates are read as signed 16-bit values, so a position left of or above the
        // client stays negative.
        TrackMouse(TPoint(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))));
        break;
    case CN_DROPDOWNCLOSED:
        DropDownClosed();
        break;
    case CM_MOUSELEAVE:
        MouseLeft();
        break;
    }
}

bool TkvToolBarVCLWnd::DoPaint(TsPaintRequest& Request)
{
    if (!ToolBar || !SkinData || !SkinData->Skinned())
        return TkvMainWnd::DoPaint(Request);
    // The background is reported as erased, because the custom-draw events paint it from the
    // cache.
    if (Request.Erase())
        Request.Message.Result = 1;
    else if (Request.Print())
        Print(Request.DC());
    else
        return TkvMainWnd::DoPaint(Request);
    return true;
}

void TkvToolBarVCLWnd::kvWndProc(TMessage& Message)
{
    if (!ToolBar || !SkinData) {
        TkvMainWnd::kvWndProc(Message);
        return;
    }
    // Order matters here: skin commands first, then skinned-only messages, then the common
    // handler, then the default handling, and finally the follow-up work.
    if (Message.Msg == SM_KORVEXCMD && Command(Message))
        return;
    const bool skinned = SkinData->Skinned();
    if (skinned && SkinnedMessage(Message))
        return;
    if (CommonWndProc(Message, SkinData))
        return;
    // AfterRoot runs only when the wrapper survived the default handling, the bar still exists,
    // and the bar was skinned before that handling.
    if (Survives([&] { TkvMainWnd::kvWndProc(Message); }) && ToolBar && skinned)
        AfterRoot(Message);
}
