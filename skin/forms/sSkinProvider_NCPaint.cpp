// The window image: one picture of the whole window painted from the skin
// (the form's section and border, the title bar with icon and caption
// text, the menu line with its items, the size grip and the caption
// buttons), kept in the cache bitmap of the provider's skin data and
// rebuilt only when the background changed.  Nothing here reaches the
// screen: the frame output copies pieces of the image to the window.
#include "skin/forms/sSkinProvider.h"

#include <algorithm>

#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sBorders.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/forms/sSkinMenus.h"
#include "skin/paint/sGraphUtils.h"

namespace {

constexpr const wchar_t* s_MenuLine = L"MENULINE";

int State(bool Active)
{
    return Active ? 1 : 0;
}

HDC DCOf(TBitmap* Bmp)
{
    return Bmp->Canvas()->Handle();
}

void DrawIcon(HDC DC, int X, int Y, HICON Icon, int W, int H)
{
    // A zero size would draw the icon at its own size, over the caption.
    if (Icon && W > 0 && H > 0)
        ::DrawIconEx(DC, X, Y, Icon, W, H, 0, nullptr, DI_NORMAL);
}

// The menu line's colour in a skin without a section for it: the main
// menu's, else the skin's global colour.
TColor MenuLineFallbackColor(TsSkinManager* Sm)
{
    const int menu = Sm->GetSkinIndex(s_MainMenu);
    return Sm->IsValidSkinIndex(menu) ? ColorToRGB(Sm->gd[std::size_t(menu)].Color) : Sm->GetGlobalColor();
}

} // namespace

TBitmap* TsSkinProvider::PrepareImage(const TsFrameMetrics& M)
{
    TBitmap* cache = FCommonData->CacheBmp();
    if (cache)
        return cache;
    cache = FCommonData->EnsureCacheBmp();
    cache->SetPixelFormat(BorderForm ? pf32bit : pf24bit);
    cache->SetSize(M.ImageWidth(), M.ImageHeight());
    UpdateSkinState(FCommonData.get(), false);
    // The children find their skin state again now that the form keeps an image.
    if (!Form->ComponentState().Contains(csLoading)) {
        TMessage m{SM_KORVEXCMD, MakeKorvexWParam(SMC_CTRL_STATE), 1, 0};
        KorvexBroadCast(Form, m);
    }
    return cache;
}

void TsSkinProvider::PaintAll()
{
    TsSkinManager* sm = Manager();
    if (!Form || !sm || !Form->HandleAllocated() || Form->ControlState().Contains(csCreating))
        return;
    const TsFrameMetrics m = Metrics();
    TBitmap* cache = PrepareImage(m);
    if (Form->FormStyle() == fsMDIForm && MenuChanged) {
        TForm* child = Form->ActiveMDIChild();
        if (child && child->HandleAllocated() && ::IsZoomed(child->Handle()) &&
            child->FormState().Contains(fsShowing))
            return;
    }
    if (FCommonData->BGChanged) {
        if (Form->Parent() && Form->FormStyle() != fsMDIChild)
            FCommonData->CtrlSkinState &= ~CSS_NOCACHE;
        RgnChanged = true;
        // With a border window the image carries alpha, whoever made the bitmap.
        const TPixelFormat format = BorderForm ? pf32bit : pf24bit;
        if (cache->PixelFormat() != format)
            cache->SetPixelFormat(format);
        cache->SetSize(m.ImageWidth(), m.ImageHeight());
        if (sm->IsValidSkinIndex(FCommonData->SkinIndex)) {
            PaintBase(m);
            if (IsGripVisible() && IsCached(FCommonData.get())) {
                // The grip asks the form for its background: no rebuild meanwhile.
                FCommonData->BGChanged = false;
                PaintGrip(DCOf(cache), this);
            }
            const TCacheInfo ci = MakeCacheInfo(cache, m.OffsetX(), m.OffsetY());
            TsCaptionBar& bar = CaptionBar();
            // In ExMode the title goes over the extended-border picture, below.
            if (!m.ExMode() && FDrawNonClientArea)
                bar.PaintTitle(m);
            PaintMenuLine(m, ci);
            bar.KeepTitleBG(m);
            if (!m.ExMode() && FDrawNonClientArea)
                bar.PaintText(m);
            PaintMDIArea(m);
            if (BorderForm)
                PaintExtendedFrame(m);
            if (m.CaptionHeight(true) > 0 && FDrawNonClientArea && HaveBorder(this))
                bar.PaintButtons(m);
        }
        MenuChanged = false;
        FCommonData->BGChanged = false;
        PaintOnPaintIntoImage(m);
        FirstInitialized = true;
        FCommonData->BGChanged = false;
    }
    FCommonData->SetUpdating(false);
}

// The MDI client's room in the image, for the client window to show: what
// the aligned controls leave of the client area.
void TsSkinProvider::PaintMDIArea(const TsFrameMetrics& M)
{
    if (Form->FormStyle() != fsMDIForm || !MDIForm)
        return;
    TsSkinManager* sm = Manager();
    const int area = sm->GetSkinIndex(L"MDIAREA");
    if (!sm->IsValidSkinIndex(area))
        return;
    TBitmap* cache = FCommonData->CacheBmp();
    const TRect& s = M.Facts().Shadow;
    const int bw = M.BorderWidth(true);
    TRect r;
    r.left = GetAlignShift(Form, alLeft) + bw + s.left;
    r.top = GetAlignShift(Form, alTop) + (MenuPresent() ? M.LinesHeight() : 0) + M.TitleBottom() + Form->BorderWidth() +
            (M.MenuHeight() != 0 ? 1 : 0);
    r.right = cache->Width() - bw - GetAlignShift(Form, alRight) - s.right;
    r.bottom = cache->Height() - bw - GetAlignShift(Form, alBottom) - s.bottom;
    if (r.IsEmpty())
        return;
    PaintItem(area, L"MDIAREA", MakeCacheInfo(cache), false, 0, r, r.TopLeft(), DCOf(cache), sm);
}

void TsSkinProvider::PaintExtendedFrame(const TsFrameMetrics& M)
{
    TBitmap* cache = FCommonData->CacheBmp();
    if (!cache)
        return;
    if (!M.ExMode()) {
        // The top corners are the title's when the skin frames its title,
        // else the form's own with the top-left kept small.
        TsSkinManager* sm = Manager();
        const int title = TitleSkinIndex();
        const int titleMask = sm->IsValidSkinIndex(title) ? sm->gd[std::size_t(title)].BorderIndex : -1;
        const bool titleCorners = sm->IsValidImgIndex(titleMask);
        BorderForm->ShadowTemplate =
            PaintExBorderAlpha(cache, M.Facts().Shadow, sm, FormActive,
                               titleCorners ? titleMask : FCommonData->BorderIndex, FCommonData->BorderIndex,
                               titleCorners ? 0 : 8);
        return;
    }
    BorderForm->ShadowTemplate =
        PaintExModeTemplate(cache, M.Facts().Shadow, Manager(), FormActive, M.BorderWidth(true));
    // The title band as the picture left it: the title's pieces painted
    // over it keep the picture's opacity, and a caption frame takes its
    // background from it.  A skin without the picture still gets its title.
    TBitmap band(M.ImageWidth(), std::max(1, M.TitleBottom()), pf32bit);
    ::BitBlt(DCOf(&band), 0, 0, band.Width(), band.Height(), DCOf(cache), 0, 0, SRCCOPY);
    if (FDrawNonClientArea) {
        CaptionBar().PaintTitle(M);
        CaptionBar().PaintText(M, &band);
    }
    KeepAlphaOfChangedPixels(cache, &band);
}

// The form's section and border over the window inside the shadow.
void TsSkinProvider::PaintBase(const TsFrameMetrics& M)
{
    TsSkinManager* sm = Manager();
    TBitmap* cache = FCommonData->CacheBmp();
    const TRect fr = M.FrameRect();
    const TRect& s = M.Facts().Shadow;
    const int state = State(FormActive);
    if (FCommonData->CtrlSkinState & CSS_NOCACHE) {
        if (BorderForm)
            FillDC(DCOf(cache), TRect(s.left, s.top, cache->Width() - s.right, cache->Height() - s.bottom), FormColor());
        else
            FillDC(DCOf(cache),
                   TRect(0, 0, cache->Width(), M.CaptionHeight(true) + M.BorderWidth(true) + M.LinesHeight() + 1),
                   FormColor());
        // In ExMode the extended-border picture is the frame.
        if (!M.ExMode())
            PaintBorderFast(DCOf(cache), fr, M.BorderWidth(true), FCommonData.get(), state);
        return;
    }
    TCacheInfo ci = EmptyCI;
    if (Form->Parent()) {
        TkvBGInfo info;
        GetBGInfo(&info, Form->Parent(), false);
        ci = BGInfoToCI(&info);
    }
    const TPoint offset(Form->Left(), Form->Top());
    if ((HaveBorder(this) || Form->Parent()) && !M.ExMode())
        PaintItem(FCommonData.get(), ci, false, state, fr, offset, cache, Form->Parent() != nullptr);
    else
        PaintItemBG(FCommonData->SkinIndex, FCommonData->SkinSection(), ci, state, fr, offset, cache, sm);
}

int TsSkinProvider::MenuLineSkinIndex()
{
    TsSkinManager* sm = Manager();
    if (!sm)
        return -1;
    if (!FMenuLineSkin.empty()) {
        const int own = sm->GetSkinIndex(FMenuLineSkin);
        if (sm->IsValidSkinIndex(own))
            return own;
    }
    const int line = sm->GetSkinIndex(s_MenuLine);
    return sm->IsValidSkinIndex(line) ? line : -1;
}

// The menu line's section and the items of the main menu (with a
// maximised MDI child's icon and the active child's merged items), drawn
// by their own handlers into the image where the system placed them.
void TsSkinProvider::PaintMenuLine(const TsFrameMetrics& M, const TCacheInfo& CI)
{
    TMainMenu* menu = Form->Menu();
    if (!menu || !MenuPresent() || M.MenuHeight() <= 0)
        return;
    TsSkinManager* sm = Manager();
    TBitmap* cache = FCommonData->CacheBmp();
    const TRect& s = M.Facts().Shadow;
    const int top = M.TitleBottom(), linesH = M.LinesHeight(), width = cache->Width();
    // The system's bar: its lines and the row under them, which the frame
    // output shows with the bar.
    const int bandH = linesH + 1;
    const TRect band(s.left, top, width - s.right, top + bandH);
    const int line = MenuLineSkinIndex();
    if (sm->IsValidSkinIndex(line)) {
        // The section spans the window, its own sides over the frame's.
        PaintItem(line, sm->gd[std::size_t(line)].ClassName, CI, true, State(FormActive), band, TPoint(s.left, top),
                  cache, sm);
    } else {
        // A stand-in colour between the frame's sides, which stay as the
        // form's section painted them.
        const int sbw = M.SysBorderWidth(true);
        FillDC(DCOf(cache), TRect(band.left + sbw, band.top, band.right - sbw, band.bottom), MenuLineFallbackColor(sm));
    }
    MenuLineBmp->SetSize(std::max<int>(0, M.ImageWidth() - s.left - s.right), bandH);
    const int y = M.OffsetY() - linesH - Form->BorderWidth() - (BorderForm ? 0 : 1);
    MenuLineOrigin = TPoint(M.OffsetX() - Form->BorderWidth(), y);
    ::BitBlt(DCOf(MenuLineBmp.get()), 0, 0, MenuLineBmp->Width(), bandH, DCOf(cache), MenuLineOrigin.x, y, SRCCOPY);
    int pos = 0;
    if (ChildIconPresent()) {
        TForm* child = Form->ActiveMDIChild();
        HICON icon = child && !child->Icon()->Empty() ? child->Icon()->Handle()
                     : AppIcon && !AppIcon->Empty()  ? AppIcon->Handle()
                                                     : ::LoadIconW(nullptr, IDI_APPLICATION);
        const int size = M.MenuHeight() - 2;
        DrawIcon(DCOf(cache), s.left + M.SysBorderWidth(true) + 1, top + 1, icon, size, size);
        // The icon takes the first place of the bar once, whatever its width.
        ++pos;
    }
    if (AeroIsEnabled())
        if (auto* menus = dynamic_cast<TsSkinableMenus*>(sm->SkinableMenus()))
            menus->InitMenuLine(menu, FDrawNonClientArea);
    RECT wr;
    ::GetWindowRect(Form->Handle(), &wr);
    const int dx = -int(wr.left) + M.DiffBorder() + s.left;
    const int dy = -int(wr.top) + M.DiffTitle() + s.top + (FSysExHeight ? 4 : 0);
    // The bar's entries in the system's places, the active MDI child's merged
    // items among them; each takes its place whether it is drawn here or not.
    for (TMenuItem* item : menu->BarItems()) {
        RECT r;
        const bool placed = ::GetMenuItemRect(Form->Handle(), menu->Handle(), UINT(pos++), &r) != FALSE;
        // An item the system cannot place, or that the skinned menus do not
        // draw, is left out; the next keeps its own place.
        if (!placed || !item->OnMeasureItem || !item->OnAdvancedDrawItem)
            continue;
        // The system lays a changed bar out at the frame's next layout (the
        // MDI client's refresh of the window list paints before that).
        if (::IsRectEmpty(&r)) {
            MenuLineOwed = true;
            continue;
        }
        const TRect ir(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
        item->OnAdvancedDrawItem(item, cache->Canvas(), ir, TOwnerDrawState{odNoAccel, odReserved1});
    }
}

// The form's OnPaint draws into the client part of the image.
void TsSkinProvider::PaintOnPaintIntoImage(const TsFrameMetrics& M)
{
    if (!Form->OnPaint || !IsCached(FCommonData.get()))
        return;
    TCanvas* canvas = Form->Canvas();
    HDC dc = DCOf(FCommonData->CacheBmp());
    const int saved = ::SaveDC(dc);
    ::SetViewportOrgEx(dc, M.OffsetX(), M.OffsetY(), nullptr);
    canvas->SetHandle(dc);
    try {
        Form->OnPaint(Form);
    } catch (...) {
        canvas->SetHandle(nullptr);
        ::RestoreDC(dc, saved);
        throw;
    }
    canvas->SetHandle(nullptr);
    ::RestoreDC(dc, saved);
}

// The size grip in a device context of image coordinates, over what the
// form shows there.
void PaintGrip(HDC DC, TsSkinProvider* Provider)
{
    TsSkinManager* sm = Provider->SkinData()->GetSkinManager();
    const int mask = sm ? sm->GetMaskIndex(s_GlobalInfo, s_GripImage) : -1;
    TBitmap* cache = Provider->SkinData()->CacheBmp();
    if (!sm || !sm->IsValidImgIndex(mask) || !cache)
        return;
    const TsMaskData& md = sm->ma[std::size_t(mask)];
    const TsFrameMetrics m = Provider->Metrics();
    const int gw = WidthOfImage(md), gh = HeightOfImage(md);
    if (gw <= 0 || gh <= 0)
        return;
    TBitmap grip(gw, gh, pf24bit);
    const TPoint p = m.GripPoint();
    TkvBGInfo info;
    info.R = TRect(0, 0, gw, gh);
    GetBGInfo(&info, Provider->Form, false);
    const TRect& s = m.Facts().Shadow;
    const int sbw = m.SysBorderWidth(true), w = cache->Width(), h = cache->Height();
    if (info.BgType == btFill) {
        FillDC(DCOf(&grip), TRect(0, 0, gw, gh), info.Color);
        const int border = Provider->SkinData()->BorderIndex;
        const int dx = sm->MaskWidthRight(border) - sbw, dy = sm->MaskWidthBottom(border) - sbw;
        if (dx > 0 && dy > 0)
            ::BitBlt(DCOf(&grip), gw - dx, 0, dx, gh, DCOf(cache), w - sm->MaskWidthRight(border) - s.right,
                     h - sbw - gh - s.bottom, SRCCOPY);
        if (dy > 0)
            ::BitBlt(DCOf(&grip), 0, gh - dy, gw, dy, DCOf(cache), w - sbw - gw - s.right,
                     h - sm->MaskWidthBottom(border) - s.bottom, SRCCOPY);
    } else {
        ::BitBlt(DCOf(&grip), 0, 0, gw, gh, DCOf(cache), p.x, p.y, SRCCOPY);
    }
    DrawSkinGlyph(&grip, TPoint(0, 0), 0, 1, md, MakeCacheInfo(&grip));
    ::BitBlt(DC, p.x, p.y, gw, gh, DCOf(&grip), 0, 0, SRCCOPY);
}
