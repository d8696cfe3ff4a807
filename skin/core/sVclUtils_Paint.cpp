// Painting graphic children into a device context and a control tree into
// a bitmap.
#include <vector>

#include "classlib/controls/ComCtrls.h"
#include "classlib/graphics/GdiHandles.h"
#include "classlib/rtl/TypInfo.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sConst.h"
#include "skin/core/sFormsSeam.h"
#include "skin/core/sVclUtils.h"

namespace {

// A child whose top-left pixel in the off-screen picture has this colour is left out of the copy
// to DC.
constexpr TColor KeyColor = 0xFF00FF;
constexpr LPARAM PrintFlags = PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND;

bool Designing(const TComponent* Component)
{
    return Component->ComponentState().Contains(csDesigning);
}

// What Control shows behind its children: a skinned control answers
// SMC_GET_BG_INFO; any other one is a fill with its background colour.
TkvBGInfo AskBackground(TControl* Control)
{
    TkvBGInfo bg{};
    // btUnknown marks "no answer": a skinned control fills bg through the pointer sent as LPARAM.
    bg.BgType = btUnknown;
    const WPARAM wp = MakeKorvexWParam(SMC_GET_BG_INFO);
    const auto lp = reinterpret_cast<LPARAM>(&bg);
    auto* win = dynamic_cast<TWinControl*>(Control);
    // Perform is used when there is no window handle to send to.
    if (win && win->HandleAllocated())
        ::SendMessageW(win->Handle(), SM_KORVEXCMD, wp, lp);
    else
        Control->Perform(SM_KORVEXCMD, wp, lp);
    if (bg.BgType == btUnknown) {
        bg.BgType = btFill;
        const auto answered =
            static_cast<TColor>(Control->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_GET_BG_COLOR), 0));
        // A zero answer counts as none, so the control's own colour, turned into RGB, is used
        // instead.
        bg.Color = answered ? answered : ColorToRGB(Control->Color());
    }
    return bg;
}

void FillRectWith(HDC DC, const TRect& R, TColor Color)
{
    // The brush is deleted when it leaves scope.
    GdiObject<HBRUSH> brush(::CreateSolidBrush(ColorToRGB(Color)));
    ::FillRect(DC, &R, brush.Get());
}

// Fills R of DC with what Background shows at (X, Y) of its bitmap, or its colour.
void FillWithBackground(HDC DC, const TRect& R, const TkvBGInfo& Background, int X, int Y)
{
    // X and Y give the point of the cached bitmap that lies under R's top-left corner.
    if (Background.BgType == btCache && Background.Bmp)
        ::BitBlt(DC, R.left, R.top, R.Width(), R.Height(), Background.Bmp->Canvas()->Handle(), X, Y, SRCCOPY);
    else
        FillRectWith(DC, R, Background.Color);
}

// Tool buttons that are buttons paint themselves; separators and dividers
// are painted with the other graphic children.
bool IsToolButtonButton(TControl* Control)
{
    auto* b = dynamic_cast<TToolButton*>(Control);
    return b && (b->Style() == tbsButton || b->Style() == tbsCheck || b->Style() == tbsDropDown);
}

bool TakesPart(HDC DC, TControl* Child, const TPoint& Offset)
{
    // Only windowless children are drawn here; windowed children paint in their own windows.
    if (!dynamic_cast<TGraphicControl*>(Child) || Child->IsDestroying())
        return false;
    if (!(Child->Visible() || Designing(Child)) || Child->Width() < 1 || Child->Height() < 1)
        return false;
    if (Child->ControlStyle().Contains(csNoDesignVisible) || IsToolButtonButton(Child))
        return false;
    // Offset moves the child's parent coordinates into DC's; a child wholly outside DC's clip
    // region takes no part.
    TRect r = Child->BoundsRect();
    ::OffsetRect(&r, Offset.x, Offset.y);
    return ::RectVisible(DC, &r) != FALSE;
}

bool ClipIsEmpty(HDC DC)
{
    TRect clip{};
    // Empty means either no clip region at all or a clip box without area.
    return ::GetClipBox(DC, &clip) == NULLREGION || clip.Width() <= 0 || clip.Height() <= 0;
}

// The child's picture in Target at its own position, over Background.
void PaintChildInto(HDC Target, TWinControl* Parent, TControl* Child, const TkvBGInfo& Background,
                    const TPoint& BgOffset)
{
    const TRect bounds = Child->BoundsRect();
    // An opaque child covers its whole rectangle, so its colour is enough beneath it. Any other
    // child gets the background slice at its position plus the background's offset.
    if (Child->ControlStyle().Contains(csOpaque))
        FillRectWith(Target, bounds, GetControlColor(Child));
    else
        FillWithBackground(Target, bounds, Background, bounds.left + BgOffset.x, bounds.top + BgOffset.y);

    // SavedDC restores origin and clip when it goes, so the next child starts again in the
    // parent's coordinates.
    SavedDC saved(Target);
    ::SetViewportOrgEx(Target, bounds.left, bounds.top, nullptr);
    ::IntersectClipRect(Target, 0, 0, bounds.Width(), bounds.Height());
    // The parent's csPaintCopy is passed down for this one paint and removed again, even when the
    // paint throws.
    const bool paintCopy = Parent->ControlState().Contains(csPaintCopy);
    if (paintCopy)
        Child->SetControlState(Child->ControlState() + csPaintCopy);
    try {
        Child->Perform(WM_PAINT, reinterpret_cast<WPARAM>(Target), 0);
    } catch (...) {
        if (paintCopy)
            Child->SetControlState(Child->ControlState() - csPaintCopy);
        throw;
    }
    if (paintCopy)
        Child->SetControlState(Child->ControlState() - csPaintCopy);
}

// The child lies partly outside what DC shows.
bool PartlyHidden(HDC DC, const TRect& Bounds)
{
    TRect clip{};
    ::GetClipBox(DC, &clip);
    TRect inside{};
    ::IntersectRect(&inside, &clip, &Bounds);
    // True unless the whole of Bounds lies inside the clip box.
    return !::EqualRect(&inside, &Bounds);
}

} // namespace

void PaintControls(HDC DC, TWinControl* Parent, bool, const TPoint& Offset, HWND)
{
    if (!Parent || !(Parent->Visible() || Designing(Parent)) || Parent->ControlCount() == 0)
        return;
    // When DC shows nothing, Parent is only marked half visible and nothing is painted.
    if (ClipIsEmpty(DC)) {
        SendAMessage(Parent, SMC_SET_HALFVISIBLE, 0);
        return;
    }
    // Asked once and used for every child.
    const TkvBGInfo background = AskBackground(Parent);
    const TPoint bgOffset = background.Offset;
    std::vector<TControl*> taking;
    for (int i = 0; i < Parent->ControlCount(); ++i)
        if (TakesPart(DC, Parent->Controls(i), Offset))
            taking.push_back(Parent->Controls(i));
    // Children are collected first, so no bitmap is made when none takes part.
    if (taking.empty())
        return;

    // Children are painted at their parent positions into a bitmap the size of Parent, then copied
    // shifted by Offset: a child at (10, 5) with Offset (3, 4) is copied from (10, 5) to (13, 9).
    ScreenDC screen;
    MemoryDC mem(screen);
    GdiObject<HBITMAP> bmp(::CreateCompatibleBitmap(screen, Parent->Width(), Parent->Height()));
    SelectedObject selected(mem, bmp.Get());
    auto* form = dynamic_cast<TCustomForm*>(Parent);
    for (TControl* child : taking) {
        // Aligned children of an MDI parent form are asked to repaint at once before they are
        // drawn.
        if (form && form->FormStyle() == fsMDIForm && child->Align() != alNone)
            child->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_REPAINT_NOW), 0);
        TRect onDC = child->BoundsRect();
        ::OffsetRect(&onDC, Offset.x, Offset.y);
        // A child cut by DC's clip box is marked half visible but is still painted.
        if (PartlyHidden(DC, onDC))
            SendAMessage(child, SMC_SET_HALFVISIBLE, 0);
        PaintChildInto(mem, Parent, child, background, bgOffset);
    }
    for (TControl* child : taking) {
        // Only the low 24 bits of the pixel are compared.
        if ((::GetPixel(mem, child->Left(), child->Top()) & 0xFFFFFF) == KeyColor)
            continue;
        ::BitBlt(DC, child->Left() + Offset.x, child->Top() + Offset.y, child->Width(), child->Height(), mem,
                 child->Left(), child->Top(), SRCCOPY);
    }
}

// ---------------------------------------------------------------------------
namespace {

void PaintHiddenControl(TBitmap* Bmp, TControl* Ctrl, int Left, int Top)
{
    // The fill lands at (Left, Top) of Bmp but samples the parent's background where the control
    // sits in its parent, so the hidden control shows the background under it.
    const TkvBGInfo bg = AskBackground(Ctrl->Parent());
    const TRect r = Bounds(Left, Top, Ctrl->Width(), Ctrl->Height());
    FillWithBackground(Bmp->Canvas()->Handle(), r, bg, bg.Offset.x + Ctrl->Left(), bg.Offset.y + Ctrl->Top());
}

// The client area of a form with an extended-border window is opaque in
// the window image.
void MakeClientOpaque(TBitmap* Bmp, TControl* Ctrl, TsProviderSeam* Provider)
{
    if (Bmp->PixelFormat() != pf32bit)
        return;
    ::GdiFlush();
    TRect r = Ctrl->ClientRect();
    ::OffsetRect(&r, Provider->OffsetX(), Provider->OffsetY());
    TRect all = Bounds(0, 0, Bmp->Width(), Bmp->Height());
    ::IntersectRect(&r, &r, &all);
    for (int y = r.top; y < r.bottom; ++y) {
        auto* row = static_cast<uint8_t*>(Bmp->ScanLine(y));
        for (int x = r.left; x < r.right; ++x)
            row[x * 4 + 3] = 255;
    }
}

void PaintTree(TBitmap* Bmp, TControl* Ctrl, int Left, int Top, TsProviderSeam* Provider);

void PaintWindowedChildren(TBitmap* Bmp, TWinControl* Ctrl)
{
    const HDC dc = Bmp->Canvas()->Handle();
    for (int i = 0; i < Ctrl->ControlCount(); ++i) {
        auto* child = dynamic_cast<TWinControl*>(Ctrl->Controls(i));
        // Hidden windowed children are left out.
        if (!child || !child->Visible())
            continue;
        SavedDC saved(dc);
        ::OffsetViewportOrgEx(dc, child->Left(), child->Top(), nullptr);
        // With no provider, each child is clipped to its own size.
        PaintTree(Bmp, child, child->Left(), child->Top(), nullptr);
    }
}

// An MDI parent form's child forms stand in its client window, over the
// form's own picture (the client window's wall would cover them), each where
// it stands there; the lowest first, so that the top one ends on top.
void PaintMDIChildren(TBitmap* Bmp, TWinControl* Win)
{
    auto* form = dynamic_cast<TCustomForm*>(Win);
    if (!form || form->FormStyle() != fsMDIForm || !form->HandleAllocated() || !form->ClientHandle())
        return;
    std::vector<TForm*> children;
    // MDIChildren returns nil past the last child, which ends the loop.
    for (int i = 0; TForm* child = form->MDIChildren(i); ++i)
        children.push_back(child);
    const HDC dc = Bmp->Canvas()->Handle();
    RECT client{};
    ::GetClientRect(form->ClientHandle(), &client);
    ::MapWindowPoints(form->ClientHandle(), form->Handle(), reinterpret_cast<POINT*>(&client), 2);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        TForm* child = *it;
        SavedDC saved(dc);
        ::IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
        ::OffsetViewportOrgEx(dc, client.left + child->Left(), client.top + child->Top(), nullptr);
        SkinPaintTo(Bmp, child, child->Left(), child->Top(), nullptr);
    }
}

void PaintTree(TBitmap* Bmp, TControl* Ctrl, int Left, int Top, TsProviderSeam* Provider)
{
    const HDC dc = Bmp->Canvas()->Handle();
    // With an extended-border window the image reaches beyond the control's own size, so it is not
    // clipped to it.
    if (!Provider || !Provider->HasBorderForm())
        ::IntersectClipRect(dc, 0, 0, Ctrl->Width(), Ctrl->Height());
    auto* win = dynamic_cast<TWinControl*>(Ctrl);
    if (!win) {
        // A windowless control prints itself through Perform; it has no children to follow.
        Ctrl->Perform(WM_PRINT, reinterpret_cast<WPARAM>(dc), PrintFlags);
        return;
    }
    // A tab sheet's border is drawn by its page control.
    const int border = dynamic_cast<TTabSheet*>(win) ? win->BorderWidth() : 0;
    // A tab sheet's picture is shifted in by its border width, and shifted back after its
    // children.
    if (border)
        ::OffsetViewportOrgEx(dc, border, border, nullptr);
    // A control of the library prints itself, with its skin or without.
    if (GetBoolMsg(win, SMC_IS_SKINNED))
        ::SendMessageW(win->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dc), PrintFlags);
    else
        win->PaintTo(dc, 0, 0);
    // The print leaves the origin at the client area.
    PaintMDIChildren(Bmp, win);
    PaintWindowedChildren(Bmp, win);
    if (border)
        ::OffsetViewportOrgEx(dc, -border, -border, nullptr);
}

} // namespace

void SkinPaintTo(TBitmap* Bmp, TControl* Ctrl, int Left, int Top, TComponent* SkinProvider)
{
    if (!Bmp || !Ctrl)
        return;
    // An invisible control that has a parent and no provider gets its parent's background instead;
    // any other invisible control draws nothing.
    if (!Ctrl->Visible()) {
        if (!SkinProvider && Ctrl->Parent())
            PaintHiddenControl(Bmp, Ctrl, Left, Top);
        return;
    }
    auto* provider = dynamic_cast<TsProviderSeam*>(SkinProvider);
    {
        // Restores the clip and origin that PaintTree changes, leaving the caller's canvas as it
        // was.
        SavedDC saved(Bmp->Canvas()->Handle());
        PaintTree(Bmp, Ctrl, Left, Top, provider);
    }
    // Done after all painting, so no later drawing changes the alpha set here.
    if (provider && provider->HasBorderForm())
        MakeClientOpaque(Bmp, Ctrl, provider);
}
