/*
 * Gives a skinned window its frame: facts read from the window, the system, the skin and the owner
 * are turned into cached TsFrameMetrics, the region is built from the skin's border and title
 * masks, and a system menu is created on demand. TkvFrameOwner supplies default answers to the
 * frame's questions about its owner, such as fully opaque, not modal, caption drawn. Metrics are
 * rebuilt only when marked stale or not yet built. FillArOR must run before CornerRegion, which
 * cuts the holes FillArOR collected. A region passed to SetRegion belongs to the system once
 * accepted and is freed here when refused.
 */
#include "skin/forms/sSkinProvider_SkinnedFrame.h"

#include "skin/base/sSkinProps.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sSkinManager.h"
#include "skin/paint/sGraphUtils.h"

// True only when the window answers the private query with KV_OWN_REGION itself.
bool KeepsOwnRegion(HWND Wnd)
{
    return ::SendMessageW(Wnd, KV_OWN_REGION_MSG, KV_OWN_REGION, 0) == LRESULT(KV_OWN_REGION);
}

// Gives one face of a mask: with a bitmap, its width is split among ImageCount faces and its
// height halved, so 300x40 with three faces gives 100x20; a zero ImageCount gives width 0. A null
// manager or bad index gives 0x0.
TSize FrameFaceSize(const TsSkinManager* Manager, int MaskIndex)
{
    if (!Manager || !Manager->IsValidImgIndex(MaskIndex))
        return {0, 0};
    const TsMaskData& md = Manager->ma[std::size_t(MaskIndex)];
    if (md.Bmp)
        return {md.ImageCount > 0 ? md.Bmp->Width() / md.ImageCount : 0, md.Bmp->Height() / 2};
    return {WidthOfImage(md), HeightOfImage(md)};
}

// ---------------------------------------------------------------------------
// What an owner answers unless it says otherwise.

void TkvFrameOwner::SysMenuCommand(WPARAM Command)
{
    // With no frame handle the command is dropped.
    if (const HWND wnd = FrameHandle())
        ::SendMessageW(wnd, WM_SYSCOMMAND, Command, 0);
}

bool TkvFrameOwner::CaptionDrawn()
{
    return true;
}

bool TkvFrameOwner::CaptionBigOnFallBack()
{
    return false;
}

TsTitleButtons* TkvFrameOwner::CaptionTitleButtons()
{
    return nullptr;
}

bool TkvFrameOwner::CaptionMDIForm()
{
    return false;
}

TsMDIChildState TkvFrameOwner::CaptionMDIChild()
{
    return {};
}

int TkvFrameOwner::FrameExtHitTest(TMessage&)
{
    return 0;
}

// 255 is fully opaque.
BYTE TkvFrameOwner::FrameAlpha()
{
    return 255;
}

TRect TkvFrameOwner::FrameClientHole()
{
    return TRect();
}

bool TkvFrameOwner::FrameModal()
{
    return false;
}

// ---------------------------------------------------------------------------

TsSkinnedFrame::TsSkinnedFrame(TkvFrameOwner& Owner) : FOwner(Owner) {}

TsSkinnedFrame::~TsSkinnedFrame() = default;

TsSkinManager* TsSkinnedFrame::Manager() const
{
    // Null when there is no skin data.
    TsCommonData* sd = SkinData();
    return sd ? sd->GetSkinManager() : nullptr;
}

TRect TsSkinnedFrame::ShadowSize() const
{
    TsSkinManager* sm = Manager();
    // The shadow counts only with a border window and a manager; otherwise the rectangle is empty.
    return BorderForm() && sm ? sm->FormShadowSize : TRect();
}

// ---------------------------------------------------------------------------
// Facts and metrics.

void TsSkinnedFrame::ReadSystemFacts(TsFrameFacts& F)
{
    // System metrics are read afresh on every fact reading.
    F.CxFrame = ::GetSystemMetrics(SM_CXFRAME);
    F.CxDlgFrame = ::GetSystemMetrics(SM_CXDLGFRAME);
    F.CyCaption = ::GetSystemMetrics(SM_CYCAPTION);
    F.CySmCaption = ::GetSystemMetrics(SM_CYSMCAPTION);
    F.CyMenu = ::GetSystemMetrics(SM_CYMENU);
}

void TsSkinnedFrame::ReadSkinFacts(TsFrameFacts& F) const
{
    TsSkinManager* sm = Manager();
    const TsSkinData* sd = sm ? sm->SkinData : nullptr;
    // With no skin loaded the skin fields keep their defaults.
    if (!sd)
        return;
    F.ExBorderWidth = sd->ExBorderWidth;
    F.ExTitleHeight = sd->ExTitleHeight;
    F.ExMaxHeight = sd->ExMaxHeight;
    F.ExCenterOffs = sd->ExCenterOffs;
    F.ExDrawMode = sd->ExDrawMode;
    F.BILeftMargin = sd->BILeftMargin;
    F.BIRightMargin = sd->BIRightMargin;
    F.BISpacing = sd->BISpacing;
    F.BIVAlign = sd->BIVAlign;
}

TsFrameFacts TsSkinnedFrame::ReadFacts() const
{
    TsFrameFacts f;
    const HWND wnd = Handle();
    // With no window handle the facts stay default-constructed.
    if (!wnd)
        return f;
    RECT w, c;
    ::GetWindowRect(wnd, &w);
    ::GetClientRect(wnd, &c);
    f.Width = int(w.right - w.left);
    f.Height = int(w.bottom - w.top);
    // The client rectangle starts at 0,0, so its right and bottom are the client width and height.
    f.ClientWidth = int(c.right);
    f.ClientHeight = int(c.bottom);
    f.Style = DWORD(::GetWindowLongW(wnd, GWL_STYLE));
    f.Iconic = ::IsIconic(wnd) != 0;
    f.Zoomed = ::IsZoomed(wnd) != 0;
    f.BorderForm = BorderForm() != nullptr;
    f.Shadow = ShadowSize();
    ReadSystemFacts(f);
    ReadSkinFacts(f);
    // The owner goes last, so it can change anything read before.
    FOwner.ReadFrameFacts(f);
    return f;
}

// The reference stays valid only until the metrics are next rebuilt.
const TsFrameMetrics& TsSkinnedFrame::Current()
{
    if (FStale || !FMetrics) {
        // A message the reading sends may mark the facts changed again:
        // they are then read once more at the next question.
        FStale = false;
        FMetrics = TsFrameMetrics(ReadFacts());
    }
    return *FMetrics;
}

// ---------------------------------------------------------------------------
// Window region.

void TsSkinnedFrame::FillArOR(int TitleIndex, const UnicodeString& TitleSection)
{
    // Cleared first, so an early return leaves no holes from a previous skin.
    ArOR.clear();
    TsSkinManager* sm = Manager();
    TsCommonData* sd = SkinData();
    if (!sm || !sd || !Handle())
        return;
    const TsFrameMetrics& m = Current();
    const int width = m.ImageWidth(), height = m.Facts().Height;
    if (sm->IsValidImgIndex(sd->BorderIndex))
        AddBorderHoles(ArOR, width, height, sm->ma[std::size_t(sd->BorderIndex)]);
    // The title mask is looked up only for a valid title skin index.
    if (sm->IsValidSkinIndex(TitleIndex)) {
        const int mask = sm->GetMaskIndex(TitleIndex, TitleSection, s_BordersMask);
        if (sm->IsValidImgIndex(mask))
            AddRgn(ArOR, width, sm->ma[std::size_t(mask)], 0, false);
    }
}

// Cuts the holes last collected by FillArOR from the image-wide rectangle.
HRGN TsSkinnedFrame::CornerRegion()
{
    const TsFrameMetrics& m = Current();
    return RegionWithout(m.ImageWidth(), m.Facts().Height, ArOR);
}

HRGN TsSkinnedFrame::WindowRegion(bool CutZoomedFrame)
{
    // Held by value, since CornerRegion below calls Current again and may rebuild the cached
    // metrics.
    const TsFrameMetrics m = Current();
    const TsFrameFacts& f = m.Facts();
    if (BorderForm()) {
        const TRect r = m.ExBorderRegion();
        return ::CreateRectRgn(r.left, r.top, r.right, r.bottom);
    }
    // A zoomed frame loses its system border on every side: a 1936x1056 window with 8-pixel
    // borders keeps 8,8 to 1928,1048.
    if (CutZoomedFrame && f.Zoomed && !f.SizeConstrained && !f.MDIChild) {
        const int sbw = m.SysBorderWidth(false), sbh = m.SysBorderHeight(false);
        return ::CreateRectRgn(sbw, sbh, f.Width - sbw, f.Height - sbh);
    }
    return CornerRegion();
}

bool TsSkinnedFrame::SetRegion(HRGN Rgn, bool Repaint)
{
    // The system owns the region once it is set; a refused one is ours to free.
    const HWND wnd = Handle();
    // With no handle nothing is set, and the region is freed below.
    if (wnd && ::SetWindowRgn(wnd, Rgn, Repaint ? TRUE : FALSE))
        return true;
    if (Rgn)
        ::DeleteObject(Rgn);
    return false;
}

// ---------------------------------------------------------------------------
// System menu.

TsSystemMenu* TsSkinnedFrame::MakeSystemMenu(TComponent* MenuOwner, bool FromWindow)
{
    // Created once; later calls return the same menu whatever arguments they pass.
    if (!FSystemMenu)
        FSystemMenu.reset(New<TsSystemMenu>(MenuOwner, this, FromWindow));
    return FSystemMenu.get();
}

void TsSkinnedFrame::FreeSystemMenu()
{
    // The next MakeSystemMenu call creates a fresh menu.
    FSystemMenu.reset();
}
