// The unit's older names for what the frame's metrics, its caption bar and
// the drawing scopes do now: sizes and places asked by window or by
// provider, and pieces of the window image.  Part of sSkinProvider.
#include "skin/forms/sSkinProvider.h"

#include "skin/base/sMaskData.h"
#include "skin/core/sSkinManager.h"
#include "skin/forms/kvDials_Dialog.h"
#include "skin/forms/sSkinProvider_ExBorders.h"

namespace {

// The metrics of the frame a border window shows; nullptr without one.
const TsFrameMetrics* MetricsOf(TkvBorderForm* BorderForm)
{
    // The frame's current metrics are used only when both the border window and its frame exist;
    // every wrapper below answers 0 otherwise.
    return BorderForm && BorderForm->FFrame ? &BorderForm->FFrame->Current() : nullptr;
}

// Style bits of the window; a null handle gives 0, so every style test below fails and the callers
// fall back to no border.
LONG StyleOf(HWND Handle)
{
    return Handle ? ::GetWindowLongW(Handle, GWL_STYLE) : 0;
}

HDC DCOf(TBitmap* Bmp)
{
    return Bmp->Canvas()->Handle();
}

} // namespace

// ---------------------------------------------------------------------------
// TsSkinProvider

TPoint TsSkinProvider::RBGripPoint(int MaskIndex)
{
    // The grip face's top-left inside the window image: the right and bottom edges less the face,
    // the skinned border and the shadow, less one. Example: image 400 wide, face 16, border 4,
    // right shadow 10 gives x = 400-16-4-10-1 = 369. An invalid mask index leaves the face 0 by 0.
    const TsFrameMetrics m = Metrics();
    TsSkinManager* sm = Manager();
    TSize face{};
    if (sm && sm->IsValidImgIndex(MaskIndex)) {
        const TsMaskData& md = sm->ma[std::size_t(MaskIndex)];
        face = TSize(WidthOfImage(md), HeightOfImage(md));
    }
    const TRect& s = m.Facts().Shadow;
    return TPoint(m.ImageWidth() - face.cx - m.SysBorderWidth(true) - s.right - 1,
                  m.ImageHeight() - face.cy - m.SysBorderWidth(true) - s.bottom - 1);
}

HRGN TsSkinProvider::GetRgnFromArOR(int X, int Y)
{
    // The frame's corner region is shifted by X, Y only when there is one; a null region is passed
    // on unchanged.
    HRGN rgn = FFrame.CornerRegion();
    if (rgn)
        ::OffsetRgn(rgn, X, Y);
    return rgn;
}

void TsSkinProvider::MakeTitleBG()
{
    // The old title background is dropped first, so what KeepTitleBG keeps comes from the current
    // metrics.
    CaptionBar().TitleBG.reset();
    CaptionBar().KeepTitleBG(Metrics());
}

void TsSkinProvider::SaveBGForBtns(bool Full)
{
    (void)Full;
    CaptionBar().SaveBGForBtns(Metrics());
}

void TsSkinProvider::RestoreBtnsBG()
{
    TBitmap* img = FCommonData ? FCommonData->CacheBmp() : nullptr;
    TBitmap* saved = CaptionBar().TempBmp.get();
    // Nothing is restored without a cache image or a non-empty saved copy. The copy goes back at
    // the image's top edge, flush with its right edge, where it was taken.
    if (!img || !saved || saved->Empty())
        return;
    ::BitBlt(DCOf(img), img->Width() - saved->Width(), 0, saved->Width(), saved->Height(), DCOf(saved), 0, 0,
             SRCCOPY);
}

// ---------------------------------------------------------------------------
// Unit routines

int SysBorderWidth(HWND Handle, TkvBorderForm* BorderForm, bool CheckSkin)
{
    // The border window's frame answers when there is one; otherwise the style decides: a sizing
    // frame gives the system frame width, a plain border the dialog frame width, anything else 0.
    if (const TsFrameMetrics* m = MetricsOf(BorderForm))
        return m->SysBorderWidth(CheckSkin);
    const LONG style = StyleOf(Handle);
    if (style & WS_THICKFRAME)
        return ::GetSystemMetrics(SM_CXFRAME);
    if (style & WS_BORDER)
        return ::GetSystemMetrics(SM_CXDLGFRAME);
    return 0;
}

int SysBorderHeight(HWND Handle, TkvBorderForm* BorderForm, bool CheckSkin)
{
    // With a border window the height is 0; without one it equals the width.
    return BorderForm ? 0 : SysBorderWidth(Handle, BorderForm, CheckSkin);
}

int SkinTitleHeight(TkvBorderForm* BorderForm)
{
    const TsFrameMetrics* m = MetricsOf(BorderForm);
    return m ? m->SkinTitleHeight() : 0;
}

int SkinBorderWidth(TkvBorderForm* BorderForm)
{
    const TsFrameMetrics* m = MetricsOf(BorderForm);
    return m ? m->Facts().ExBorderWidth : 0;
}

int DiffTitle(TkvBorderForm* BorderForm)
{
    const TsFrameMetrics* m = MetricsOf(BorderForm);
    return m ? m->DiffTitle() : 0;
}

int DiffBorder(TkvBorderForm* BorderForm)
{
    const TsFrameMetrics* m = MetricsOf(BorderForm);
    return m ? m->DiffBorder() : 0;
}

TPoint SkinMenuOffset(TsSkinProvider* Provider)
{
    // Without a border window the menu keeps its system place.
    if (!Provider || !Provider->BorderForm)
        return TPoint(0, 0);
    const TsFrameMetrics m = Provider->Metrics();
    // The offset is how far the skinned border and caption exceed the system ones. Example:
    // skinned border 6 against 4, caption 30 against 23 and border heights 6 against 4 give (2,
    // 9).
    return TPoint(m.SysBorderWidth(true) - m.SysBorderWidth(false),
                  m.CaptionHeight(true) + m.SysBorderHeight(true) - m.CaptionHeight(false) - m.SysBorderHeight(false));
}

bool IsGripVisible(TsSkinProvider* Provider)
{
    return Provider && Provider->IsGripVisible();
}

bool HasSizingFrame(HWND Handle)
{
    return (StyleOf(Handle) & WS_THICKFRAME) != 0;
}

int TitleIconWidth(TsSkinProvider* Provider)
{
    return Provider ? Provider->Metrics().TitleIconWidth() : 0;
}

int TitleIconHeight(TsSkinProvider* Provider)
{
    return Provider ? Provider->Metrics().TitleIconHeight() : 0;
}

int GetWindowWidth(HWND Handle)
{
    RECT r{};
    ::GetWindowRect(Handle, &r);
    return r.right - r.left;
}

int GetWindowHeight(HWND Handle)
{
    RECT r{};
    ::GetWindowRect(Handle, &r);
    return r.bottom - r.top;
}

int GetClientWidth(HWND Handle)
{
    RECT r{};
    ::GetClientRect(Handle, &r);
    return r.right - r.left;
}

int GetClientHeight(HWND Handle)
{
    RECT r{};
    ::GetClientRect(Handle, &r);
    return r.bottom - r.top;
}

void DrawAppIcon(TsSkinProvider* Provider)
{
    // The icon is drawn only when the provider has a form and a cache image to draw into.
    if (Provider && Provider->Form && Provider->SkinData()->CacheBmp())
        Provider->CaptionBar().DrawIcon(Provider->Metrics());
}

void StartSBAnimation(TsCaptionButton* Btn, int State, int Iterations, bool Up, TsSkinProvider* Provider,
                      TkvDialogWnd* Dialog)
{
    // The provider's frame wins over the dialog's; with neither, no animation starts.
    if (TsSkinnedFrame* frame = Provider ? &Provider->Frame() : Dialog ? &Dialog->Frame() : nullptr)
        StartSBAnimation(Btn, State, Iterations, Up, frame);
}
