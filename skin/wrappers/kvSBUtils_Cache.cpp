// Routines the wrappers share: their geometry, the cache of a window without
// painting of its own, its corners, and a few questions and messages.
#include <algorithm>

#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils.h"

void KorvexBroadCastCheck(TControl* Control, HWND Handle, TMessage& Message)
{
    // A class-library windowed control is preferred; a bare handle is used otherwise. With
    // neither, nothing is sent.
    if (auto* w = dynamic_cast<TWinControl*>(Control))
        KorvexBroadCast(w, Message);
    else if (Handle)
        KorvexBroadCast(Handle, Message);
}

bool MayBeHot(TsCommonData* SkinData)
{
    TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
    // Hot painting is possible only when the border image has more than one frame. A negative skin
    // index or an invalid border index gives false.
    if (!m || SkinData->SkinIndex < 0 || !m->IsValidImgIndex(SkinData->BorderIndex))
        return false;
    return m->ma[std::size_t(SkinData->BorderIndex)].ImageCount > 1;
}

void SetIntPropIfPresent(TObject* Obj, const UnicodeString& PropName, int Value)
{
    if (Obj && kvntUtils::HasProperty(Obj, PropName))
        kvntUtils::SetIntProp(Obj, PropName, Value);
}

TColor GetColorPropIfPresent(TObject* Obj, const UnicodeString& PropName)
{
    // A missing object or property yields 0. A present value goes through ColorToRGB, so system
    // colours come back as RGB.
    if (!Obj || !kvntUtils::HasProperty(Obj, PropName))
        return 0;
    return ColorToRGB(static_cast<TColor>(kvntUtils::GetIntProp(Obj, PropName)));
}

TComponent* FindControlByHandle(HWND Handle, TComponent* Component)
{
    if (!Handle || !Component)
        return nullptr;
    // The search walks the component tree depth first and returns the first match. Handle() is
    // read only when HandleAllocated holds, and a null handle or component yields nullptr.
    for (int i = 0; i < Component->ComponentCount(); ++i) {
        TComponent* c = Component->Components(i);
        auto* w = dynamic_cast<TWinControl*>(c);
        if (w && w->HandleAllocated() && w->Handle() == Handle)
            return c;
        if (TComponent* found = FindControlByHandle(Handle, c))
            return found;
    }
    return nullptr;
}

void InitCtrlData(HWND Wnd, HWND& ParentWnd, TRect& WndRect, TRect& ParentRect, TSize& WndSize, TPoint& WndPos,
                  const UnicodeString&)
{
    ::GetWindowRect(Wnd, &WndRect);
    ParentWnd = ::GetParent(Wnd);
    // For a window without a parent, ParentRect stays empty and WndPos stays in screen
    // coordinates. Otherwise WndPos is relative to the parent's client area. The last parameter is
    // not read.
    ParentRect = TRect();
    if (ParentWnd)
        ::GetWindowRect(ParentWnd, &ParentRect);
    WndSize = {WndRect.Width(), WndRect.Height()};
    WndPos = WndRect.TopLeft();
    if (ParentWnd)
        ::ScreenToClient(ParentWnd, &WndPos);
}

void InitCtrlData(TkvMainWnd* Wnd)
{
    InitCtrlData(Wnd->CtrlHandle, Wnd->ParentWnd, Wnd->WndRect, Wnd->ParentRect, Wnd->WndSize, Wnd->WndPos,
                 Wnd->Caption);
}

// ---------------------------------------------------------------------------
// The cache.
namespace {

void PaintDialogLook(TBitmap* Bmp, TColor BorderColor)
{
    // The plain look fills the whole bitmap with clWindow and draws a one-pixel frame in the
    // border colour; the brush is freed right after.
    const TRect all(0, 0, Bmp->Width(), Bmp->Height());
    HDC dc = Bmp->Canvas()->Handle();
    FillDC(dc, all, clWindow);
    HBRUSH frame = ::CreateSolidBrush(ColorToRGB(BorderColor));
    ::FrameRect(dc, &all, frame);
    ::DeleteObject(frame);
}

// The skin's frame colour for the plain dialog look; the key colour means
// the skin has none.
TColor DialogBorderColor()
{
    // Without a manager or skin data this returns the key colour, which PrepareCache treats as
    // having no border colour.
    TsSkinData* d = DefaultManager ? DefaultManager->SkinData : nullptr;
    return d ? d->BorderColor : clFuchsia;
}

// The cache of a disabled control mixed with what lies behind it.
void ApplyDisabledLook(TsCommonData* SkinData, HWND Wnd)
{
    TControl* c = SkinData->OwnerControl();
    // Only a disabled owner control is dimmed; a bare window without an owner is left untouched.
    if (!c || c->Enabled())
        return;
    // The global kind is reset to blended before the message and read back after it, so whatever
    // the message leaves there decides the look.
    kvGlobalDisabledKind = TsDisabledKind{dkBlended};
    SendAMessage(Wnd, 35, 0); // the control prepares its disabled look
    BmpDisabledKind(SkinData->CacheBmp(), kvGlobalDisabledKind, c->Parent(), GetParentCache(SkinData),
                    TPoint(c->Left(), c->Top()));
}

} // namespace

void PrepareCache(TsCommonData* SkinData, HWND Wnd, bool DlgMode)
{
    // Nothing happens unless BGChanged is set, so a repeated call without a change keeps the
    // existing cache.
    if (!SkinData || !Wnd || !SkinData->BGChanged)
        return;
    TRect r;
    ::GetWindowRect(Wnd, &r);
    const TCacheInfo ci = GetParentCacheHwnd(Wnd);
    InitCacheBmp(SkinData);
    SkinData->CacheBmp()->SetSize(r.Width(), r.Height());
    const TColor border = DialogBorderColor();
    if (DlgMode && border != clFuchsia) {
        PaintDialogLook(SkinData->CacheBmp(), border);
    } else {
        HWND parent = ::GetParent(Wnd);
        TPoint pos = r.TopLeft();
        if (!parent || !::ScreenToClient(parent, &pos))
            return; // not placed yet: BGChanged stays set
        TsSkinManager* m = SkinData->GetSkinManager();
        if (m && m->IsValidSkinIndex(SkinData->SkinIndex)) {
            // Focus and hover share frame 1; there is no pressed frame here.
            const int state = SkinData->Focused() || SkinData->MouseAbove() ? 1 : 0;
            PaintItem(SkinData, ci, false, state, TRect(0, 0, r.Width(), r.Height()), pos, SkinData->CacheBmp(),
                      !DlgMode);
        }
    }
    // If the skin index is invalid, the cache is not painted, yet the disabled look still applies
    // and BGChanged is cleared.
    ApplyDisabledLook(SkinData, Wnd);
    SkinData->BGChanged = false;
}

// ---------------------------------------------------------------------------
// Corners.
namespace {

// One corner: Size pixels from Src (inside the image) to Dst (inside the
// window picture).
struct TCorner {
    TPoint Src, Dst;
    TSize Size;
};

// What lies behind one window pixel: the parent's cached pixel, or the fill
// colour; false when there is nothing to take.
class TBehind {
public:
    TBehind(const TCacheInfo& CI, bool Only24) : FCI(CI)
    {
        if (CI.Ready && CI.Bmp)
            FRows = RowsOf(CI.Bmp);
        // With Only24, a parent cache that is not 3 bytes per pixel is dropped, and Pixel then
        // finds nothing behind the window.
        if (Only24 && FRows.BytesPerPixel != 3)
            FRows = TBitmapRows();
        FFill = ColorToRGB(CI.FillColor);
    }
    bool Pixel(int X, int Y, uint8_t* Out) const
    {
        // With no parent cache ready, every pixel takes the fill colour, unless the fill is the
        // key colour itself.
        if (!FCI.Ready) {
            if (FFill == clFuchsia)
                return false;
            Out[0] = GetBValue(FFill);
            Out[1] = GetGValue(FFill);
            Out[2] = GetRValue(FFill);
            return true;
        }
        // Window coordinates are turned into parent-cache coordinates by the offset in the cache
        // info. A pixel outside that cache yields false.
        const int x = FCI.X + X, y = FCI.Y + Y;
        if (FRows.Empty() || FRows.BytesPerPixel < 3 || x < 0 || y < 0 || x >= FRows.Width || y >= FRows.Height)
            return false;
        const uint8_t* p = FRows.Pixel(x, y);
        Out[0] = p[0];
        Out[1] = p[1];
        Out[2] = p[2];
        return true;
    }

private:
    TCacheInfo FCI;
    TBitmapRows FRows;
    TColor FFill;
};

bool IsKey(const uint8_t* P)
{
    // The three bytes are compared in the B, G, R order the rows store them in.
    return P[0] == 0xFF && P[1] == 0x00 && P[2] == 0xFF;
}

// What the corner fill has done (see CornerWork).
TkvCornerWork Work;

// The steps [First, Last) along one axis of a corner of Size pixels whose
// source starts at Src and whose place in the window at Dst: where the
// frame (FrameFrom, FrameTo in the image) and the cache (0, CacheTo) meet.
// A skin's margins may be far larger than either.
void CornerSteps(int Size, int Src, int FrameFrom, int FrameTo, int Dst, int CacheTo, int& First, int& Last)
{
    // The arithmetic is 64-bit, so huge skin margins cannot overflow. For example, Size 5, Src 10,
    // FrameFrom 12, FrameTo 40, Dst -1 and CacheTo 100 give first max(0, 2, 1) = 2 and last min(5,
    // 30, 101) = 5, so the steps are [2, 5).
    const int64_t first = std::max({int64_t(0), int64_t(FrameFrom) - Src, -int64_t(Dst)});
    const int64_t last = std::min({int64_t(Size), int64_t(FrameTo) - Src, int64_t(CacheTo) - Dst});
    First = int(first);
    // Last is never below First, so a corner clipped away entirely yields no steps and adds
    // nothing to Pixels.
    Last = int(std::max(first, last));
}

void FillCorner(const TBitmapRows& Image, const TRect& Frame, const TBitmapRows& Cache, const TBehind& Behind,
                const TCorner& C)
{
    int x0, x1, y0, y1;
    CornerSteps(C.Size.cx, C.Src.x, Frame.left, Frame.right, C.Dst.x, Cache.Width, x0, x1);
    CornerSteps(C.Size.cy, C.Src.y, Frame.top, Frame.bottom, C.Dst.y, Cache.Height, y0, y1);
    // Pixels counts the whole clipped area, including pixels that are not the key colour.
    Work.Pixels += uint64_t(x1 - x0) * uint64_t(y1 - y0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (!IsKey(Image.Pixel(C.Src.x + x, C.Src.y + y)))
                continue;
            const int dx = C.Dst.x + x, dy = C.Dst.y + y;
            uint8_t bgr[3];
            // Where nothing lies behind, the cache pixel keeps whatever the face painted there.
            if (Behind.Pixel(dx, dy, bgr)) {
                uint8_t* d = Cache.Pixel(dx, dy);
                d[0] = bgr[0];
                d[1] = bgr[1];
                d[2] = bgr[2];
            }
        }
}

} // namespace

void FillWrapperCorners(TsCommonData* SkinData, int State, TkvMainWnd* Wnd)
{
    TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
    if (!m || !Wnd || Wnd->DlgMode || !m->IsValidImgIndex(SkinData->BorderIndex) || !SkinData->CacheBmp() ||
        Wnd->WndSize.cx <= 1 || Wnd->WndSize.cy <= 1)
        return;
    TCacheInfo ci = GetParentCacheHwnd(Wnd->CtrlHandle);
    TsMaskData md = m->ma[std::size_t(SkinData->BorderIndex)];
    // An image with a bitmap but no frame count is read as three frames over the whole bitmap,
    // with MaskType 1.
    if (md.ImageCount == 0 && md.Bmp) {
        md.MaskType = 1;
        md.ImageCount = 3;
        md.R = TRect(0, 0, md.Bmp->Width(), md.Bmp->Height());
    }
    if (md.ImageCount <= 0)
        return;
    // The parent cache offset is moved by the window's place in its parent, so TBehind can be
    // asked in window coordinates.
    if (ci.Ready) {
        ci.X += Wnd->WndPos.x;
        ci.Y += Wnd->WndPos.y;
    }
    // The state is clamped to the frames available: state 2 on a two-frame image uses frame 1.
    State = std::clamp(State, 0, md.ImageCount - 1);
    const int frameW = md.R.Width() / md.ImageCount;
    // MaskType + 1 divides the height. For example, a 300 x 40 image with 3 frames and MaskType 1
    // gives 100 x 20 frames, and state 1 starts at x = 300 * 1 / 3 = 100.
    const int frameH = md.R.Height() / (md.MaskType + 1);
    const TPoint frame(md.R.left + md.R.Width() * State / md.ImageCount, md.R.top);
    const TBitmapRows image = RowsOf(ImageBitmapOf(md));
    const TBitmapRows cache = RowsOf(SkinData->CacheBmp());
    if (image.Empty() || image.BytesPerPixel < 3 || cache.Empty() || cache.BytesPerPixel < 3)
        return;
    const TBehind behind(ci, md.MaskType == 0);
    // The state's frame, inside the image: a corner takes no pixel beyond it.
    TRect frameRect(frame.x, frame.y, frame.x + frameW, frame.y + frameH);
    const TRect imageRect(0, 0, image.Width, image.Height);
    ::IntersectRect(&frameRect, &frameRect, &imageRect);
    const int w = Wnd->WndSize.cx, h = Wnd->WndSize.cy;
    // The corners are top-left, bottom-left, bottom-right and top-right, each sized by the skin's
    // margins on its two sides.
    const TCorner corners[4] = {
        {frame, {0, 0}, {md.WL, md.WT}},
        {{frame.x, frame.y + frameH - md.WB}, {0, h - md.WB}, {md.WL, md.WB}},
        {{frame.x + frameW - md.WR, frame.y + frameH - md.WB}, {w - md.WR, h - md.WB}, {md.WR, md.WB}},
        {{frame.x + frameW - md.WR, frame.y}, {w - md.WR, 0}, {md.WR, md.WT}},
    };
    // A fill is counted once per call that reaches this point, even if every corner turns out
    // empty.
    ++Work.Fills;
    for (const TCorner& c : corners)
        FillCorner(image, frameRect, cache, behind, c);
}

TkvCornerWork CornerWork()
{
    return Work;
}

void SendCommandToTopParent(HWND Handle)
{
    HWND top = Handle;
    // GetParent also returns the owner of an owned top-level window, so the climb can pass beyond
    // the parent chain. A null handle sends nothing.
    while (HWND p = ::GetParent(top))
        top = p;
    if (top)
        ::SendMessageW(top, SM_KORVEXCMD, MakeKorvexWParam(SMC_ADD_TO_ADAPTER, 0), 0);
}
