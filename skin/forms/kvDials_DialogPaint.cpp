// The dialog skinner's painting: the window image rebuilt from the skin
// when the background changed (the "DIALOG" section, the "FORMTITLE"
// title with icon and caption text, the caption buttons), the frame bands
// and the client part copied from it, and the window region cut from the
// skin's transparent corners.  Every place comes from the skinned frame's
// metrics, the same the hit test asks.
#include "skin/forms/kvDials_Dialog.h"

#include <algorithm>

#include "classlib/controls/WindowClass.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/forms/kvDials.h"
#include "skin/forms/sSkinProvider.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"

namespace {

HDC DCOf(TBitmap* Bmp)
{
    return Bmp->Canvas()->Handle();
}

} // namespace

// ---------------------------------------------------------------------------
// Geometry.

// What the skinned frame cannot read off the window itself.
void TkvDialogWnd::ReadFrameFacts(TsFrameFacts& f)
{
    f.BorderStyle = FormBorderStyleOf(BorderStyle);
    f.VisibleClose = VisibleClose();
    f.VisibleMax = VisibleMax();
    f.VisibleMin = VisibleMin();
    f.ShowHelp = VisibleHelp();
    f.EnabledMax = EnabledMax();
    f.EnabledMin = EnabledMin();
    f.EnabledRestore = EnabledRestore();
    f.EnabledClose = EnabledClose();
    CaptionBar().ReadButtonFacts(f);
    // A close button without a face is not placed; the others keep their
    // room (and their hit test) without one.
    for (int* w : {&f.MaxWidth, &f.MinWidth, &f.HelpWidth})
        if (*w <= 0)
            *w = 21;
    f.DialogTitle = true;
    f.IconVisible = TitleIcon != nullptr;
    f.TitleIconWidth = ::GetSystemMetrics(SM_CXSMICON);
    f.TitleIconHeight = ::GetSystemMetrics(SM_CYSMICON);
}

// ---------------------------------------------------------------------------
// What the caption bar asks of the dialog.

TsCaptionText TkvDialogWnd::CaptionText()
{
    TsCaptionText t;
    t.Text = Caption;
    return t;
}

int TkvDialogWnd::CaptionTitleIndex()
{
    TsSkinManager* sm = SkinData ? SkinData->GetSkinManager() : nullptr;
    return sm ? sm->GetSkinIndex(s_FormTitle) : -1;
}

// The dialog's own icon at the small icon's size, from its resource.
TsCaptionIcon TkvDialogWnd::CaptionIcon(const TsFrameMetrics& M)
{
    TsCaptionIcon icon;
    icon.Icon = TitleIcon;
    icon.Size = TSize{M.TitleIconWidth(), M.TitleIconHeight()};
    icon.FromResource = true;
    return icon;
}

void TkvDialogWnd::PrepareTitleGlyph()
{
    auto icon = reinterpret_cast<HICON>(::SendMessageW(CtrlHandle, WM_GETICON, ICON_SMALL, 0));
    if (!icon)
        icon = reinterpret_cast<HICON>(::SendMessageW(CtrlHandle, WM_GETICON, ICON_BIG, 0));
    TitleIcon = icon;
    if (!icon)
        return;
    const int w = ::GetSystemMetrics(SM_CXSMICON), h = ::GetSystemMetrics(SM_CYSMICON);
    if (!TitleGlyph)
        TitleGlyph.reset(new TBitmap);
    TitleGlyph->SetPixelFormat(pf24bit);
    TitleGlyph->SetSize(w, h);
    FillDC(DCOf(TitleGlyph.get()), TRect(0, 0, w, h), TColor(0xFF00FF));
    if (auto copy = static_cast<HICON>(::CopyImage(icon, IMAGE_ICON, w, h, LR_COPYFROMRESOURCE))) {
        ::DrawIconEx(DCOf(TitleGlyph.get()), 0, 0, copy, w, h, 0, nullptr, DI_NORMAL);
        ::DestroyIcon(copy);
    }
}

// ---------------------------------------------------------------------------
// The window image.

void TkvDialogWnd::PaintAll()
{
    InitCtrlData(this);
    TsSkinManager* sm = SkinData->GetSkinManager();
    if (!sm)
        return;
    const TsFrameMetrics m = Metrics();
    // With a border window the image carries the shadow's alpha.
    const TPixelFormat format = BorderForm ? pf32bit : pf24bit;
    TBitmap* cache = SkinData->CacheBmp();
    if (!cache) {
        cache = SkinData->EnsureCacheBmp();
        cache->SetPixelFormat(format);
        cache->SetSize(m.ImageWidth(), m.ImageHeight());
    }
    if (!SkinData->BGChanged)
        return;
    RgnChanged = true;
    cache->SetPixelFormat(format);
    cache->SetSize(m.ImageWidth(), m.ImageHeight());
    if (sm->IsValidSkinIndex(SkinData->SkinIndex)) {
        const int state = FormActive() ? 1 : 0;
        // In ExMode the extended-border picture is the frame and the title,
        // which goes over it (PaintExtendedFrame).
        if (m.ExMode()) {
            PaintItemBG(SkinData->SkinIndex, SkinData->SkinSection(), EmptyCI, state, m.FrameRect(), TPoint(0, 0),
                        cache, sm);
        } else {
            PaintItem(SkinData, EmptyCI, false, state, m.FrameRect(), TPoint(0, 0), cache, false);
            PaintDialogTitle(m);
        }
        if (BorderForm)
            PaintExtendedFrame(m);
        CaptionBar().KeepTitleBG(m);
        if (m.CaptionHeight(true) > 0)
            CaptionBar().PaintButtons(m);
    }
    SkinData->BGChanged = false;
}

// The shadow and the rounded corners around the opaque window: the top
// corners are the title's when the skin frames its title, else the
// dialog's own (the top-left kept small).
void TkvDialogWnd::PaintExtendedFrame(const TsFrameMetrics& M)
{
    TsSkinManager* sm = SkinData->GetSkinManager();
    if (M.ExMode()) {
        TBitmap* cache = SkinData->CacheBmp();
        BorderForm->ShadowTemplate = PaintExModeTemplate(cache, M.Facts().Shadow, sm, FormActive(), -1);
        // The title's pieces keep the picture's opacity where they go over it.
        TBitmap band(M.ImageWidth(), std::max(1, M.TitleBottom()), pf32bit);
        ::BitBlt(DCOf(&band), 0, 0, band.Width(), band.Height(), DCOf(cache), 0, 0, SRCCOPY);
        PaintDialogTitle(M, &band);
        KeepAlphaOfChangedPixels(cache, &band);
        return;
    }
    const int title = sm->GetSkinIndex(s_FormTitle);
    const int titleMask = sm->IsValidSkinIndex(title) ? sm->GetMaskIndex(title, s_FormTitle, s_BordersMask) : -1;
    const bool titleCorners = sm->IsValidImgIndex(titleMask);
    BorderForm->ShadowTemplate =
        PaintExBorderAlpha(SkinData->CacheBmp(), M.Facts().Shadow, sm, FormActive(),
                           titleCorners ? titleMask : SkinData->BorderIndex, SkinData->BorderIndex, titleCorners ? 0 : 8);
}

// The title band (not in ExMode, where the extended-border picture is its
// ground), the icon and the caption.
void TkvDialogWnd::PaintDialogTitle(const TsFrameMetrics& M, TBitmap* TitleBand)
{
    CaptionBar().PaintTitle(M);
    CaptionBar().PaintText(M, TitleBand);
}

// ---------------------------------------------------------------------------
// Output.

void TkvDialogWnd::PaintCaption(HDC DC)
{
    if (BorderForm)
        return;
    if (SkinData->BGChanged) {
        PaintAll();
        SkinData->SetUpdating(false);
    }
    TBitmap* cache = SkinData->CacheBmp();
    if (!cache)
        return;
    const TsFrameMetrics m = Metrics();
    const TsFrameFacts& f = m.Facts();
    const HDC src = DCOf(cache);
    const int top = m.OffsetY(), left = m.OffsetX();
    const int right = f.Width - left - f.ClientWidth, bottom = f.Height - top - f.ClientHeight;
    // Header, left, bottom and right bands around the client area.
    ::BitBlt(DC, 0, 0, f.Width, top, src, 0, 0, SRCCOPY);
    ::BitBlt(DC, 0, top, left, f.Height - top, src, 0, top, SRCCOPY);
    ::BitBlt(DC, left, f.Height - bottom, f.Width - left, bottom, src, left, f.Height - bottom, SRCCOPY);
    ::BitBlt(DC, f.Width - right, top, right, f.Height - top, src, f.Width - right, top, SRCCOPY);
}

void TkvDialogWnd::PaintForm(HDC DC, bool SendUpdated)
{
    if (SkinData->BGChanged)
        PaintAll();
    TBitmap* cache = SkinData->CacheBmp();
    if (!cache)
        return;
    const TsFrameMetrics m = Metrics();
    ::BitBlt(DC, 0, 0, m.Facts().ClientWidth, m.Facts().ClientHeight, DCOf(cache), m.OffsetX(), m.OffsetY(), SRCCOPY);
    if (!SendUpdated)
        return;
    for (HWND child = ::GetTopWindow(CtrlHandle); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetWindowLongW(child, GWL_STYLE) & WS_CHILD)
            SetParentUpdated(child);
}

void TkvDialogWnd::Kv_WMPaint(TMessage& Msg)
{
    const HDC given = reinterpret_cast<HDC>(Msg.WParam);
    const HDC dc = given ? given : ::GetDC(CtrlHandle);
    const int saved = ::SaveDC(dc);
    SkinData->SetUpdating(false);
    for (HWND child = ::GetTopWindow(CtrlHandle); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const DWORD s = DWORD(::GetWindowLongW(child, GWL_STYLE));
        if (!(s & WS_VISIBLE))
            continue;
        // See-through children take the dialog's background from under them.
        if (IsWindowClass(child, WC_STATICW) && (s & WS_TABSTOP))
            continue;
        if ((s & 7) == 7)
            continue;
        RECT r;
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, CtrlHandle, reinterpret_cast<POINT*>(&r), 2);
        ::ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    PaintForm(dc, true);
    ::RestoreDC(dc, saved);
    if (!given)
        ::ReleaseDC(CtrlHandle, dc);
}

void TkvDialogWnd::Kv_WMNCPaint(TMessage& Message)
{
    (void)Message;
    WalkControls();
    const DWORD style = DWORD(::GetWindowLongW(CtrlHandle, GWL_STYLE));
    if (!InUpdateRgn && RgnChanged && (BorderStyle != kvbsNone || (style & WS_THICKFRAME))) {
        FillArOR();
        RgnChanged = false;
        UpdateRgn(true);
    }
    const HDC dc = ::GetWindowDC(CtrlHandle);
    const int saved = ::SaveDC(dc);
    PaintCaption(dc);
    if ((sBarHorz && sBarHorz->fScrollVisible) || (sBarVert && sBarVert->fScrollVisible))
        Kv_NCPaint(this, CtrlHandle, 0, 0, -1, dc);
    ::RestoreDC(dc, saved);
    ::ReleaseDC(CtrlHandle, dc);
    SkinData->SetUpdating(false);
    InUpdateRgn = false;
}

// ---------------------------------------------------------------------------
// Window region.

void TkvDialogWnd::FillArOR()
{
    InitCtrlData(this);
    TsSkinManager* sm = SkinData->GetSkinManager();
    FFrame.FillArOR(sm ? sm->GetSkinIndex(s_FormTitle) : -1, s_FormTitle);
}

void TkvDialogWnd::UpdateRgn(bool Repaint)
{
    if (BorderStyle == kvbsNone && !Iconic())
        return;
    if (KeepsOwnRegion(CtrlHandle))
        return;
    InUpdateRgn = true;
    // The border window shows the frame and title when there is one.
    // Without a repaint no non-client paint follows to clear the flag: left
    // set, it would keep the dialog from updating its region again.
    if (!FFrame.SetRegion(FFrame.WindowRegion(false), Repaint) || !Repaint)
        InUpdateRgn = false;
}

// ---------------------------------------------------------------------------
// The show animation's view of the dialog.

HWND TkvDialogWnd::BorderWindow()
{
    return BorderForm ? BorderForm->Handle() : nullptr;
}

TSize TkvDialogWnd::RenderImage()
{
    SkinData->BGChanged = true;
    PaintAll();
    TBitmap* cache = SkinData->CacheBmp();
    return cache ? TSize{cache->Width(), cache->Height()} : TSize{WndSize.cx, WndSize.cy};
}

void TkvDialogWnd::PaintInto(TBitmap* Bmp)
{
    const HDC dc = Bmp->Canvas()->Handle();
    if (TBitmap* cache = SkinData->CacheBmp())
        ::BitBlt(dc, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, SRCCOPY);
    const int saved = ::SaveDC(dc);
    ::SetWindowOrgEx(dc, -OffsetX(), -OffsetY(), nullptr);
    PrintHwndControls(CtrlHandle, dc);
    ::RestoreDC(dc, saved);
}

TPoint TkvDialogWnd::BorderOffset()
{
    return Metrics().ImageOrigin();
}

// The animation took the dialog's region for its own window: the dialog
// gets its skinned region back.
void TkvDialogWnd::ShowEnded(int MaxTransparency)
{
    (void)MaxTransparency;
    RgnChanged = true;
    UpdateRgn(false);
}
