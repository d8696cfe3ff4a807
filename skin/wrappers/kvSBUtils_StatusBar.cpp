// The status-bar wrapper and the panel painting both status bars share.
#include "skin/wrappers/kvSBUtils_StatusBar.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Paint.h"

namespace kvStatusPanels {

int PanelMask(TsCommonData* SkinData)
{
    // SkinData may be null; then there is no manager, the condition short-circuits before
    // SkinIndex is read, and the result is -1.
    TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
    if (!m || !m->IsValidSkinIndex(SkinData->SkinIndex))
        return -1;
    const int mask = m->GetMaskIndex(SkinData->SkinIndex, SkinData->SkinSection(), L"STATUSPANELMASK");
    return m->IsValidImgIndex(mask) ? mask : -1;
}

void DrawPanelFrame(TsCommonData* SkinData, int Mask, const TRect& R)
{
    TsSkinManager* m = SkinData->GetSkinManager();
    // Mask must be a result of PanelMask that is 0 or more, because it is cast to size_t and used
    // directly as an index into the manager's ma list. The frame goes straight into the cache
    // bitmap, with an empty cache info.
    DrawSkinRect(SkinData->CacheBmp(), R, true, EmptyCI, m->ma[size_t(Mask)], 0, true, m);
}

int DividerMask(TsSkinManager* Manager, int& DividerIndex)
{
    // DividerIndex is set on every path, to -1 when there is no manager or no "DIVIDER" section,
    // so the caller may read it even when the result is -1.
    DividerIndex = Manager ? Manager->GetSkinIndex(L"DIVIDER") : -1;
    if (DividerIndex < 0)
        return -1;
    const int mask = Manager->GetMaskIndex(DividerIndex, L"DIVIDER", L"BORDERSMASK");
    return Manager->IsValidImgIndex(mask) ? mask : -1;
}

void DrawDividerStrip(TsCommonData* SkinData, int DividerIndex, const TRect& Strip)
{
    TBitmap* cache = SkinData->CacheBmp();
    // A strip of zero or negative width or height draws nothing, and neither does a wrapper that
    // has no cache bitmap yet.
    if (Strip.Width() <= 0 || Strip.Height() <= 0 || !cache)
        return;
    // The section is painted into a separate 24-bit bitmap of the strip's size, over the cache
    // seen from Strip's top-left corner, and then copied into the cache. TOwned frees that bitmap
    // on return.
    TOwned<TBitmap> strip(CreateBmp24(Strip.Width(), Strip.Height()));
    PaintItem(DividerIndex, L"DIVIDER", MakeCacheInfo(cache, 0, 0), true, 0, TRect(0, 0, Strip.Width(), Strip.Height()),
              Strip.TopLeft(), strip.get(), SkinData->GetSkinManager(), -1, -1);
    ::BitBlt(cache->Canvas()->Handle(), Strip.left, Strip.top, Strip.Width(), Strip.Height(),
             strip->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// Example: a part at (10,2)-(110,20) shrinks to (11,3)-(109,19), then loses 1 off the bottom, 2
// off the left and 4 off the right, giving (13,3)-(105,18).
TRect TextRect(const TRect& P)
{
    TRect t = P;
    ::InflateRect(&t, -1, -1);
    t.bottom -= 1;
    t.left += 2;
    t.right -= 4;
    return t;
}

} // namespace kvStatusPanels

namespace {

// The text of a part as the window keeps it (Part: SB_SIMPLEID for the
// simple text); empty for an owner-drawn part, whose "text" is its data.
UnicodeString WindowPartText(HWND Wnd, int Part)
{
    // SB_GETTEXTLENGTH packs the text length into the low word and the drawing type into the high
    // word.
    const LRESULT info = ::SendMessageW(Wnd, SB_GETTEXTLENGTHW, WPARAM(Part), 0);
    const int len = LOWORD(info);
    if (len == 0 || (HIWORD(info) & SBT_OWNERDRAW))
        return {};
    // One extra wide character makes room for the terminator that SB_GETTEXT writes.
    std::wstring s(size_t(len) + 1, L'\0');
    ::SendMessageW(Wnd, SB_GETTEXTW, WPARAM(Part), reinterpret_cast<LPARAM>(s.data()));
    // The string is cut at the first null, looking no further than len, so it holds only the text.
    s.resize(wcsnlen(s.c_str(), size_t(len)));
    return UnicodeString(s);
}

} // namespace

// ---------------------------------------------------------------------------
// TkvStatusBarWnd

void TkvStatusBarWnd::Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                             const UnicodeString& SkinSection, bool Repaint)
{
    // The base sets up SkinData; without it the wrapper adds nothing more.
    TkvMainWnd::Create(AHandle, ASkinData, ASkinManager, SkinSection, Repaint);
    if (!SkinData)
        return;
    if (SkinSection.empty())
        SkinData->SetSkinSection(L"STATUSBAR");
    // This is null when the owner is not a class-library status bar. PartText, PartAlignment,
    // AssignTextFont and WMNCPaint then take their other path.
    StatusBar = dynamic_cast<TStatusBar*>(SkinData->OwnerControl());
}

bool TkvStatusBarWnd::SimplePanel() const
{
    return ::SendMessageW(CtrlHandle, SB_ISSIMPLE, 0, 0) == 1;
}

int TkvStatusBarWnd::PartsCount() const
{
    return int(::SendMessageW(CtrlHandle, SB_GETPARTS, 0, 0));
}

TRect TkvStatusBarWnd::PartRect(int Index) const
{
    TRect r;
    ::SendMessageW(CtrlHandle, SB_GETRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r));
    return r;
}

UnicodeString TkvStatusBarWnd::PartText(int Index) const
{
    // A bar with no parts shows no text, even in simple mode.
    if (PartsCount() == 0)
        return {};
    const bool simple = SimplePanel();
    if (!StatusBar)
        return WindowPartText(CtrlHandle, simple ? SB_SIMPLEID : Index);
    // A class-library bar with no panels shows its SimpleText, just as it does in simple mode.
    if (simple || StatusBar->Panels()->Count() == 0)
        return StatusBar->SimpleText();
    // An index outside the panel list, such as -1 when the bar is not simple, gets empty text.
    if (Index < 0 || Index >= StatusBar->Panels()->Count())
        return {};
    // An owner-drawn panel of the class library's bar shows its Text too.
    return StatusBar->Panels()->Items(Index)->Text();
}

TAlignment TkvStatusBarWnd::PartAlignment(int Index, UnicodeString& Text) const
{
    if (StatusBar) {
        // Only a real panel of a class-library bar has its own alignment; its simple text is
        // left-aligned and keeps any leading tabs.
        const bool panel = !SimplePanel() && Index >= 0 && Index < StatusBar->Panels()->Count();
        return panel ? StatusBar->Panels()->Items(Index)->Alignment() : taLeftJustify;
    }
    // A raw bar's text asks for its alignment with leading tabs: one
    // centres it, two put it on the right.
    int tabs = 0;
    // At most two tabs are taken. "\t\tReady" becomes "Ready", right-aligned, and "\t\t\tX" stops
    // after two tabs, leaving "\tX" right-aligned.
    while (tabs < 2 && tabs < int(Text.size()) && Text[size_t(tabs)] == L'\t')
        ++tabs;
    Text.erase(0, size_t(tabs));
    return tabs == 0 ? taLeftJustify : tabs == 1 ? taCenter : taRightJustify;
}

void TkvStatusBarWnd::AssignTextFont(TCanvas* Canvas) const
{
    if (StatusBar)
        Canvas->Font()->Assign(StatusBar->Font());
    else
        AssignWndFont(Canvas, CtrlHandle);
}

void TkvStatusBarWnd::PaintPanels()
{
    if (SimplePanel()) {
        // Index -1 selects the simple text, which spans the whole bar less one pixel at the top,
        // the right and the bottom.
        InternalDrawPanel(-1, TRect(0, 1, WndSize.cx - 1, WndSize.cy - 1));
        return;
    }
    const int n = PartsCount();
    // Each part's rectangle comes from SB_GETRECT in client coordinates.
    for (int i = 0; i < n; ++i)
        DrawPanel(i, PartRect(i));
}

void TkvStatusBarWnd::DrawPanel(int Index, TRect R)
{
    ::InflateRect(&R, -1, -1);
    InternalDrawPanel(Index, R);
}

void TkvStatusBarWnd::InternalDrawPanel(int Index, const TRect& P)
{
    TsSkinManager* m = SkinData->GetSkinManager();
    if (m && m->IsValidSkinIndex(SkinData->SkinIndex)) {
        const bool simple = Index < 0;
        const int mask = kvStatusPanels::PanelMask(SkinData);
        if (mask >= 0) {
            // With a panel image, a simple bar gets one frame over the whole window, and each part
            // gets a frame over its own rectangle.
            kvStatusPanels::DrawPanelFrame(SkinData, mask, simple ? TRect(0, 0, WndSize.cx, WndSize.cy) : P);
        } else if (!simple && Index < PartsCount() - 1) {
            int divider;
            const int dm = kvStatusPanels::DividerMask(m, divider);
            if (dm >= 0) {
                // The strip is one pixel narrower than the divider mask and sits flush with the
                // part's right edge, running from y 1 down to the height less one.
                const int w = m->MaskSize(dm).cx - 1;
                kvStatusPanels::DrawDividerStrip(SkinData, divider,
                                                 TRect(P.right - w, 1, P.right, 1 + WndSize.cy - 2));
            }
        }
    }
    // The text is fetched after the frame so that it is written over it. Alignment tabs are
    // stripped before the empty check, so a text made only of tabs draws nothing.
    UnicodeString text = PartText(Index);
    const TAlignment alignment = PartAlignment(Index, text);
    if (text.empty())
        return;
    TCanvas* canvas = SkinData->CacheBmp()->Canvas();
    AssignTextFont(canvas);
    const TRect t = kvStatusPanels::TextRect(P);
    // CutText shortens the text to the width of the text rectangle before it is drawn.
    DoDrawText(CutText(canvas, text, t.Width()), t, GetStringFlags(StatusBar, alignment));
}

void TkvStatusBarWnd::DoDrawText(const UnicodeString& Text, TRect R, UINT Flags)
{
    TCanvas* canvas = SkinData->CacheBmp()->Canvas();
    AssignTextFont(canvas);
    canvas->Brush()->SetStyle(bsClear);
    // The text is always drawn on a single line and vertically centred, whatever flags the caller
    // passes.
    kvWriteTextEx(canvas, Text.c_str(), true, R, Flags | DT_SINGLELINE | DT_VCENTER, SkinData, false);
}

void TkvStatusBarWnd::PrepareCache()
{
    ::InitCacheBmp(SkinData);
    // The cache is resized to the window on every rebuild.
    SkinData->CacheBmp()->SetSize(WndSize.cx, WndSize.cy);
    const TCacheInfo ci = GetParentCacheHwnd(CtrlHandle);
    // The section is painted over the parent's cached background at the window's position, and the
    // panels go on top. Clearing BGChanged afterwards lets the non-client paint reuse this cache.
    PaintItem(SkinData, ci, false, 0, TRect(0, 0, WndSize.cx, WndSize.cy), WndPos, SkinData->CacheBmp(), true);
    PaintPanels();
    SkinData->BGChanged = false;
}

void TkvStatusBarWnd::WMPaint(HDC DC)
{
    InitCtrlData(this);
    // A window of zero width or height paints nothing.
    if (WndSize.cx <= 0 || WndSize.cy <= 0)
        return;
    TkvTargetDC dc(CtrlHandle, DC);
    // The cache is rebuilt on every client paint, so it matches the current parts and texts.
    PrepareCache();
    ::BitBlt(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->CacheBmp()->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TkvStatusBarWnd::WMNCPaint(HDC DC)
{
    InitCtrlData(this);
    if (!StatusBar || WndSize.cx <= 0 || WndSize.cy <= 0)
        return;
    TkvTargetDC dc(CtrlHandle, DC, true);
    // The cache is rebuilt only when the background has changed or there is no cache; otherwise
    // the last client paint's picture is used.
    if (SkinData->BGChanged || !SkinData->CacheBmp())
        PrepareCache();
    // Only a border BorderWidth pixels wide is copied from the cache.
    BitBltBorder(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->CacheBmp()->Canvas()->Handle(), 0, 0,
                 StatusBar->BorderWidth());
}

bool TkvStatusBarWnd::SkinnedMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCPAINT:
        // During an animation the non-client paint is skipped, but the message is still taken, so
        // the root procedure never sees it.
        if (!InAnimationProcess)
            WMNCPaint(nullptr);
        return true;
    }
    return false;
}

bool TkvStatusBarWnd::DoPaint(TsPaintRequest& Request)
{
    if (!SkinData || !SkinData->Skinned() || Request.Print())
        return TkvMainWnd::DoPaint(Request);
    if (Request.Paint() && !Request.DC()) {
        // A screen paint is done by the erase that BeginPaint asks for.
        ::InvalidateRect(CtrlHandle, nullptr, TRUE);
        // The paint scope is opened and closed at once, which performs the erase and ends the
        // paint.
        TkvPaintScope paint(CtrlHandle, nullptr);
        return true;
    }
    // A paint into a given context (a print), the erase and the client print
    // paint there.
    WMPaint(Request.DC());
    if (Request.Erase())
        Request.Message.Result = 1;
    return true;
}

void TkvStatusBarWnd::kvWndProc(TMessage& Message)
{
    const bool skinned = SkinData && SkinData->Skinned();
    if (skinned && SkinnedMessage(Message))
        return;
    // After a resize, the part rectangles and the cache are outdated, so the whole bar is
    // invalidated with an erase, which repaints it through DoPaint. This happens only if the
    // wrapper survived the root procedure.
    if (Survives([&] { TkvMainWnd::kvWndProc(Message); }) && skinned && !Destroyed && Message.Msg == WM_SIZE)
        ::RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
}
