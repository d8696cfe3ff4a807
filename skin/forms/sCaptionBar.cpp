// The caption bar of a skinned frame (see sCaptionBar.h): the buttons'
// faces and states, the mouse on them, and the title band of the window
// image, for forms and dialogs alike.
#include "skin/forms/sCaptionBar.h"

#include <algorithm>

#include "classlib/controls/Forms.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sInputSource.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/kvGlow.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/forms/sSkinProvider.h"
#include "skin/forms/sSkinProvider_ExBorders.h"
#include "skin/forms/sSkinProvider_SkinnedFrame.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"

namespace {

// DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER
constexpr UINT CaptionFlags = 0x8824;
// The skin's bar behind the caption buttons, in the frame's section.
constexpr const wchar_t* s_TitleBar = L"TITLEBAR";

HDC DCOf(TBitmap* Bmp)
{
    return Bmp->Canvas()->Handle();
}

int FaceWidth(const TsSkinManager* Manager, int MaskIndex)
{
    return FrameFaceSize(Manager, MaskIndex).cx;
}

bool IsMDICode(int HitCode)
{
    return HitCode == HTMDIMIN || HitCode == HTMDIMAX || HitCode == HTMDICLOSE;
}

// The buttons whose hot face a glow may take.
bool GlowingCode(int HitCode)
{
    return HitCode == HTMINBUTTON || HitCode == HTMAXBUTTON || HitCode == HTCLOSE;
}

// The skin's "CAPTION" frame around a caption's text rectangle, over a copy
// of the title band (the one given, else one taken from the image now).
// Answers the frame's rectangle.
TRect PaintCaptionFrame(TBitmap* Image, TBitmap* TitleBand, const TsFrameMetrics& M, const UnicodeString& Caption,
                        const TRect& TextR, int CaptionIndex, bool Active, TsSkinManager* Sm)
{
    TRect frame = TextR;
    kvDrawText(DCOf(Image), Caption, frame, CaptionFlags | DT_CALCRECT);
    frame = TRect(frame.left - 4, frame.top - 2, frame.right + 4, frame.bottom + 2);
    TBitmap own;
    TBitmap* band = TitleBand;
    if (!band) {
        band = &own;
        own.SetPixelFormat(pf32bit);
        own.SetSize(M.ImageWidth(), M.TitleBottom());
        ::BitBlt(DCOf(&own), 0, 0, own.Width(), own.Height(), DCOf(Image), 0, 0, SRCCOPY);
    }
    PaintItem(CaptionIndex, s_Caption, MakeCacheInfo(band, frame.left, frame.top), true, Active ? 1 : 0, frame,
              TPoint(0, 0), Image, Sm);
    return frame;
}

} // namespace

TsCaptionBar::TsCaptionBar(TsSkinnedFrame& Frame) : TempBmp(new TBitmap), FFrame(Frame)
{
    ButtonMin.HitCode = HTMINBUTTON;
    ButtonMax.HitCode = HTMAXBUTTON;
    ButtonClose.HitCode = HTCLOSE;
    ButtonHelp.HitCode = HTHELP;
    MDIMin.HitCode = HTMDIMIN;
    MDIMax.HitCode = HTMDIMAX;
    MDIClose.HitCode = HTMDICLOSE;
}

// The owner may be gone already: only the bar's own records are let go of.
TsCaptionBar::~TsCaptionBar()
{
    for (TsCaptionButton* b : {&ButtonMin, &ButtonMax, &ButtonClose, &ButtonHelp, &MDIMin, &MDIMax, &MDIClose})
        KillAnimation(*b);
}

TsSkinManager* TsCaptionBar::Manager() const
{
    return FFrame.Manager();
}

TBitmap* TsCaptionBar::Image() const
{
    TsCommonData* sd = FFrame.SkinData();
    return sd ? sd->CacheBmp() : nullptr;
}

bool TsCaptionBar::Active()
{
    return FFrame.Owner().CaptionActive();
}

TsTitleButtons* TsCaptionBar::TitleButtons()
{
    return FFrame.Owner().CaptionTitleButtons();
}

TsTitleButton* TsCaptionBar::TitleButton(int HitCode)
{
    TsTitleButtons* t = TitleButtons();
    if (!t || HitCode < HTUDBTN || HitCode >= HTUDBTN + t->Count())
        return nullptr;
    return t->Items(HitCode - HTUDBTN);
}

TsCaptionButton* TsCaptionBar::ButtonByCode(int HitCode)
{
    switch (HitCode) {
    case HTMINBUTTON: return &ButtonMin;
    case HTMAXBUTTON: return &ButtonMax;
    case HTCLOSE: return &ButtonClose;
    case HTHELP: return &ButtonHelp;
    case HTMDICLOSE: return &MDIClose;
    case HTMDIMAX: return &MDIMax;
    case HTMDIMIN: return &MDIMin;
    default: {
        TsTitleButton* b = TitleButton(HitCode);
        return b ? &b->BtnData : nullptr;
    }
    }
}

void TsCaptionBar::KillAnimations()
{
    for (TsCaptionButton* b : {&ButtonMin, &ButtonMax, &ButtonClose, &ButtonHelp, &MDIMin, &MDIMax, &MDIClose})
        KillAnimation(*b);
    if (TsTitleButtons* t = TitleButtons())
        for (int i = 0; i < t->Count(); ++i)
            KillAnimation(t->Items(i)->BtnData);
}

// ---------------------------------------------------------------------------
// Faces.

TsCaptionFaces CaptionFaces(TsSkinManager* Manager, bool Small, bool CloseAlone)
{
    TsCaptionFaces f;
    TsSkinManager* sm = Manager;
    if (!sm || !sm->IsValidSkinIndex(sm->ConstData.IndexGLobalInfo))
        return f;
    const int gi = sm->ConstData.IndexGLobalInfo;
    auto mask = [&](const wchar_t* Name) { return sm->GetMaskIndex(gi, s_GlobalInfo, Name); };
    auto bigFaces = [&] {
        const int alone = mask(s_BiCloseAlone);
        f.Close = CloseAlone && sm->IsValidImgIndex(alone) ? alone : mask(s_BiconClose);
        f.Min = mask(s_BiconMin);
        f.Max = mask(s_BiconMax);
        f.Help = mask(s_BiconHelp);
        f.Big = true;
    };
    if (!Small) {
        bigFaces();
    } else {
        f.Close = mask(s_SiconClose);
        f.Min = mask(s_SiconMin);
        f.Max = mask(s_SiconMax);
        f.Help = mask(s_SiconHelp);
        if (!sm->IsValidImgIndex(f.Help))
            f.Help = mask(s_BiconHelp);
    }
    if (!sm->IsValidImgIndex(f.Close)) {
        bigFaces();
        f.FellBack = true;
    }
    return f;
}

void DrawCaptionFace(TsSkinManager* Manager, TBitmap* Dst, const TPoint& P, int Face, int State, bool Faint)
{
    if (!Manager || !Dst || !Manager->IsValidImgIndex(Face))
        return;
    DrawSkinGlyph(Dst, P, std::max(State, 0), Faint ? 2 : 1, Manager->ma[std::size_t(Face)], MakeCacheInfo(Dst));
}

// The big faces for a frame of a single or sizing border, the small ones
// for the others; the lone close face for a close button alone among big
// faces (see TkvFrameOwner::CaptionBigOnFallBack for a skin without the
// small close face).
void TsCaptionBar::UpdateIconsIndexes()
{
    TsSkinManager* sm = Manager();
    CaptionSkinIndex = sm ? sm->GetSkinIndex(s_Caption) : -1;
    if (!sm || !sm->IsValidSkinIndex(sm->ConstData.IndexGLobalInfo))
        return;
    const int gi = sm->ConstData.IndexGLobalInfo;
    auto mask = [&](const wchar_t* Name) { return sm->GetMaskIndex(gi, s_GlobalInfo, Name); };
    // The owner's facts alone: the window's own are not needed here.
    TsFrameFacts f;
    FFrame.Owner().ReadFrameFacts(f);
    const bool big = f.BorderStyle == bsSingle || f.BorderStyle == bsSizeable;
    const bool alone = !(f.VisibleMax || f.VisibleMin) && (big || FFrame.Owner().CaptionBigOnFallBack());
    const TsCaptionFaces faces = CaptionFaces(sm, !big, alone);
    ButtonClose.ImageIndex = faces.Close;
    ButtonMin.ImageIndex = faces.Min;
    ButtonMax.ImageIndex = faces.Max;
    ButtonHelp.ImageIndex = faces.Help;
    for (TsCaptionButton* b : {&ButtonMin, &ButtonMax, &ButtonClose, &ButtonHelp})
        b->HaveAlignment = faces.Big;
    // An MDI main form's child buttons are small, unless the skin has only
    // big faces or no small ones for them.
    const bool fallback = faces.FellBack;
    if (FFrame.Owner().CaptionMDIForm()) {
        MDIMin.ImageIndex = mask(fallback ? s_BiconMin : s_SiconMin);
        MDIMax.ImageIndex = mask(fallback ? s_BiconMax : s_SiconMax);
        MDIClose.ImageIndex = mask(fallback ? s_BiconClose : s_SiconClose);
        bool mdiAligned = fallback;
        if (!fallback && !sm->IsValidImgIndex(MDIMin.ImageIndex)) {
            MDIMin.ImageIndex = ButtonMin.ImageIndex;
            MDIMax.ImageIndex = ButtonMax.ImageIndex;
            MDIClose.ImageIndex = ButtonClose.ImageIndex;
            mdiAligned = true;
        }
        MDIMin.HaveAlignment = MDIMax.HaveAlignment = MDIClose.HaveAlignment = mdiAligned;
    }
    UserBtnIndex = mask(s_TitleButtonMask);
    FFrame.FactsChanged();
}

// The restore face of the maximise (and the minimised window's minimise)
// button, in the size of the button's own faces; the frame's own section's
// when the skin's global faces have none.
int TsCaptionBar::NormFace(const TsCaptionButton& Btn)
{
    TsSkinManager* sm = Manager();
    if (!sm)
        return -1;
    const bool small = !Btn.HaveAlignment;
    int i = sm->GetMaskIndex(s_GlobalInfo, small ? s_SiconNorm : s_BiconNorm);
    if (!sm->IsValidImgIndex(i))
        i = sm->GetMaskIndex(s_GlobalInfo, small ? s_BiconNorm : s_SiconNorm);
    if (!sm->IsValidImgIndex(i))
        if (TsCommonData* sd = FFrame.SkinData())
            i = sm->GetMaskIndex(sd->SkinIndex, sd->SkinSection(), s_BiconNorm);
    return i;
}

int TsCaptionBar::FaceOf(int HitCode, bool& Disabled)
{
    return FaceOf(HitCode, Disabled, FFrame.Current().Facts());
}

int TsCaptionBar::FaceOf(int HitCode, bool& Disabled, const TsFrameFacts& f)
{
    Disabled = false;
    TsCaptionButton* b = ButtonByCode(HitCode);
    if (!b)
        return -1;
    switch (HitCode) {
    case HTMAXBUTTON:
        if (f.Zoomed && !f.Iconic) {
            Disabled = !f.EnabledRestore;
            return NormFace(*b);
        }
        Disabled = !f.EnabledMax;
        return b->ImageIndex;
    case HTMINBUTTON:
        if (f.Iconic) {
            Disabled = !f.EnabledRestore;
            return NormFace(*b);
        }
        Disabled = !f.EnabledMin;
        return b->ImageIndex;
    case HTCLOSE:
        Disabled = !f.EnabledClose;
        return b->ImageIndex;
    case HTMDIMAX: {
        const TsMDIChildState child = FFrame.Owner().CaptionMDIChild();
        Disabled = child.HasMenu && !child.EnabledRestore;
        return child.Zoomed ? NormFace(*b) : b->ImageIndex;
    }
    case HTMDIMIN: {
        const TsMDIChildState child = FFrame.Owner().CaptionMDIChild();
        Disabled = child.HasMenu && !child.EnabledMin;
        return b->ImageIndex;
    }
    default:
        if (TsTitleButton* t = TitleButton(HitCode))
            Disabled = !t->Enabled();
        return b->ImageIndex;
    }
}

int TsCaptionBar::UserButtonWidth(TsTitleButton* Button)
{
    TsSkinManager* sm = Manager();
    const int glyph = Button->Glyph()->Empty() ? 0 : Button->Glyph()->Width() + 2;
    const int face = sm && sm->IsValidImgIndex(UserBtnIndex)
                         ? sm->ma[std::size_t(UserBtnIndex)].R.Width() /
                               std::max<int>(1, sm->ma[std::size_t(UserBtnIndex)].ImageCount)
                         : 21;
    return std::max(glyph, face);
}

// Read while the facts are read: nothing here asks the frame's metrics.
void TsCaptionBar::ReadButtonFacts(TsFrameFacts& F)
{
    TsSkinManager* sm = Manager();
    const int maxFace = F.Zoomed && !F.Iconic ? NormFace(ButtonMax) : ButtonMax.ImageIndex;
    const int minFace = F.Iconic ? NormFace(ButtonMin) : ButtonMin.ImageIndex;
    F.CloseWidth = FaceWidth(sm, ButtonClose.ImageIndex);
    F.MaxWidth = FaceWidth(sm, maxFace);
    F.MinWidth = FaceWidth(sm, minFace);
    F.HelpWidth = FaceWidth(sm, ButtonHelp.ImageIndex);
    const TSize close = FrameFaceSize(sm, ButtonClose.ImageIndex);
    F.ButtonHeight = close.cy > 0 ? close.cy : 21;
    // Big faces follow the skin's vertical alignment.  The buttons of a
    // single or sizing border are spaced, and those that fell back to big
    // faces when the owner counts them as a big frame's.
    F.BigButtons = F.BorderStyle == bsSingle || F.BorderStyle == bsSizeable ||
                   (FFrame.Owner().CaptionBigOnFallBack() && sm && ButtonClose.ImageIndex >= 0 &&
                    ButtonClose.ImageIndex == sm->GetMaskIndex(s_GlobalInfo, s_BiconClose));
    F.ButtonsAligned = ButtonClose.HaveAlignment;
    F.TitleButtons.clear();
    if (TsTitleButtons* t = TitleButtons())
        for (int i = 0; i < t->Count(); ++i) {
            TsTitleButton* b = t->Items(i);
            F.TitleButtons.push_back({b->Visible(), b->Enabled(), UserButtonWidth(b)});
        }
    const TSize small = FrameFaceSize(sm, MDIClose.ImageIndex);
    F.SmallButtonWidth = small.cx > 0 ? small.cx : 16;
    F.SmallButtonHeight = small.cy > 0 ? small.cy : 16;
    F.MDIMinWidth = FaceWidth(sm, MDIMin.ImageIndex);
    F.MDICloseWidth = small.cx;
    F.CaptionFrame = CaptionSkinIndex >= 0;
}

// ---------------------------------------------------------------------------
// The buttons in the window image.

// A button's face in its state: faint while it is disabled, and while it
// is normal on an inactive window.  While a fade runs the image keeps the
// normal face: the fade's window shows the others over it.
void TsCaptionBar::DrawButton(TsCaptionButton& Btn, int Face, bool Enabled)
{
    TsSkinManager* sm = Manager();
    TBitmap* img = Image();
    if (!sm || !img || !sm->IsValidImgIndex(Face) || Btn.Rect.IsEmpty())
        return;
    const int state = Btn.Timer ? 0 : std::max(Btn.State, 0);
    const bool faint = !Enabled || (state == 0 && !Active());
    DrawCaptionFace(sm, img, Btn.Rect.TopLeft(), Face, state, faint);
}

// A title button's glyph, centred in R of Dst; a pressed button's moves one
// pixel right and down.
void TsCaptionBar::DrawTitleGlyph(TsTitleButton* Button, const TRect& R, bool Pressed, TBitmap* Dst)
{
    TBitmap* glyph = Button->Glyph();
    if (glyph->Empty() || !Dst)
        return;
    const int x = R.left + (R.Width() - glyph->Width()) / 2 + (Pressed ? 1 : 0);
    const int y = R.top + (R.Height() - glyph->Height()) / 2 + (Pressed ? 1 : 0);
    if (glyph->PixelFormat() == pf32bit) {
        CopyByMask(TRect(x, y, x + glyph->Width(), y + glyph->Height()), TRect(0, 0, glyph->Width(), glyph->Height()),
                   Dst, glyph, MakeCacheInfo(Dst), false);
        return;
    }
    TBitmap bmp;
    bmp.Assign(glyph);
    bmp.SetPixelFormat(pf24bit);
    const TColor key = TColor(::GetPixel(DCOf(&bmp), 0, bmp.Height() - 1));
    CopyTransBitmaps(Dst, &bmp, x, y, ColorToSColor(key));
}

void TsCaptionBar::PaintButtons(const TsFrameMetrics& M)
{
    TBitmap* img = Image();
    TsSkinManager* sm = Manager();
    if (!img || !sm)
        return;
    SaveBGForBtns(M);
    const TsButtonPlaces& l = M.Buttons();
    ButtonClose.Place(l.Close);
    ButtonMax.Place(l.Max);
    ButtonMin.Place(l.Min);
    ButtonHelp.Place(l.Help);
    bool disabled;
    // The faces by the facts the image is painted from.
    for (int code : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON, HTHELP}) {
        const int face = FaceOf(code, disabled, M.Facts());
        DrawButton(*ButtonByCode(code), face, !disabled);
    }
    if (TsTitleButtons* t = TitleButtons())
        for (int i = 0; i < t->Count() && std::size_t(i) < l.Title.size(); ++i) {
            TsTitleButton* b = t->Items(i);
            b->BtnData.HitCode = unsigned(HTUDBTN + i);
            b->BtnData.ImageIndex = b->UseSkinData() && sm->IsValidImgIndex(UserBtnIndex) ? UserBtnIndex : -1;
            b->BtnData.Place(l.Title[std::size_t(i)]);
            if (b->BtnData.Rect.IsEmpty())
                continue;
            DrawButton(b->BtnData, b->BtnData.ImageIndex, b->Enabled());
            DrawTitleGlyph(b, b->BtnData.Rect, b->BtnData.State == 2, img);
        }
    if (M.Facts().MDIButtons)
        DrawMDIButtons(M);
}

// The maximised MDI child's buttons at the right end of the menu line:
// faint unless the main form is active and the child allows them.
void TsCaptionBar::DrawMDIButtons(const TsFrameMetrics& M)
{
    const TsButtonPlaces& l = M.Buttons();
    MDIMin.Place(l.MDIMin);
    MDIMax.Place(l.MDIMax);
    MDIClose.Place(l.MDIClose);
    const TsMDIChildState child = FFrame.Owner().CaptionMDIChild();
    bool disabled;
    for (int code : {HTMDIMIN, HTMDIMAX, HTMDICLOSE}) {
        const int face = FaceOf(code, disabled, M.Facts());
        const bool enabled = Active() && !disabled && (code != HTMDIMIN || (child.HasMenu && child.EnabledMin));
        DrawButton(*ButtonByCode(code), face, enabled);
    }
}

// The strip behind the buttons before they are drawn, aligned with the
// image's right edge and as tall as the title and the menu line (an MDI
// main form's child buttons lie there), in the image's own format: a fade
// over a border window takes its alpha from it.
void TsCaptionBar::SaveBGForBtns(const TsFrameMetrics& M)
{
    TBitmap* img = Image();
    if (!img || !TempBmp)
        return;
    const TsFrameFacts& f = M.Facts();
    int w = M.SysBorderWidth(true) + M.TitleBtnsWidth() + f.Shadow.right + 10;
    if (f.MDIButtons)
        w = std::max<int>(w, M.SysBorderWidth(true) + 3 * f.SmallButtonWidth + f.Shadow.right + 3 + 10);
    w = std::min<int>(w, img->Width());
    const int h = std::min<int>(M.TitleBottom() + M.SysBorderWidth(false) + M.MenuHeight(), img->Height());
    TempBmp->SetPixelFormat(img->PixelFormat());
    TempBmp->SetSize(std::max(w, 0), std::max(h, 0));
    ::BitBlt(DCOf(TempBmp.get()), 0, 0, w, h, DCOf(img), img->Width() - w, 0, SRCCOPY);
}

void TsCaptionBar::ButtonBackground(const TsCaptionButton& Btn, TBitmap* Dst)
{
    TBitmap* img = Image();
    if (!img || !Dst)
        return;
    const TRect& r = Btn.Rect;
    if (TempBmp && !TempBmp->Empty())
        ::BitBlt(DCOf(Dst), 0, 0, r.Width(), r.Height(), DCOf(TempBmp.get()), r.left - (img->Width() - TempBmp->Width()),
                 r.top, SRCCOPY);
    else
        ::BitBlt(DCOf(Dst), 0, 0, r.Width(), r.Height(), DCOf(img), r.left, r.top, SRCCOPY);
}

void TsCaptionBar::ButtonGlyph(int HitCode, TBitmap* Dst, bool Pressed)
{
    if (TsTitleButton* b = TitleButton(HitCode))
        DrawTitleGlyph(b, TRect(0, 0, Dst->Width(), Dst->Height()), Pressed, Dst);
}

// ---------------------------------------------------------------------------
// One button's new state.

// Every button but the MDI child's fades while the manager allows glowing
// or a border window shows the frame.
bool TsCaptionBar::Fades(int HitCode)
{
    if (IsMDICode(HitCode))
        return false;
    TsSkinManager* sm = Manager();
    return FFrame.BorderForm() || (sm && sm->AllowGlowing());
}

void TsCaptionBar::RepaintButton(int HitCode)
{
    TsCaptionButton* b = ButtonByCode(HitCode);
    if (!b)
        return;
    const HWND wnd = FFrame.Handle();
    const bool shown = wnd && ::IsWindowVisible(wnd);
    if (Fades(HitCode)) {
        // The image keeps the button's normal face; the fade shows the new one over it.
        if (b->State >= 0 && !b->Rect.IsEmpty() && shown)
            StartSBAnimation(b, b->State, b->State == 2 ? 1 : 10, b->State != 0, &FFrame);
        return;
    }
    if (b->State < 0) {
        DropGlow(*b);
        return;
    }
    TBitmap* img = Image();
    TsSkinManager* sm = Manager();
    if (b->Rect.IsEmpty() || !img || !sm)
        return;
    const TRect& r = b->Rect;
    // A button over the icon is not the bar's to draw.
    if (FFrame.Current().IconRect().right >= r.left)
        return;
    bool disabled;
    const int face = FaceOf(HitCode, disabled);
    if (HitCode == HTMDIMIN && disabled)
        return;
    if (TempBmp && !TempBmp->Empty())
        ::BitBlt(DCOf(img), r.left, r.top, r.Width(), r.Height(), DCOf(TempBmp.get()),
                 r.left - (img->Width() - TempBmp->Width()), r.top, SRCCOPY);
    DrawCaptionFace(sm, img, r.TopLeft(), face, b->State, disabled || (b->State == 0 && !Active()));
    if (TsTitleButton* t = TitleButton(HitCode))
        DrawTitleGlyph(t, r, b->State == 2, img);
    if (shown)
        CopyButtonToWindow(r);
    // Painted directly, the button shows its glow only while the mouse is over it.
    if (!(b->State == 1 && GlowingCode(HitCode)))
        DropGlow(*b);
}

void TsCaptionBar::CopyButtonToWindow(const TRect& R)
{
    const TsFrameMetrics& m = FFrame.Current();
    const TRect& s = m.Facts().Shadow;
    const bool ex = FFrame.BorderForm() != nullptr;
    const int x = R.left - s.left - (ex ? m.DiffBorder() : 0);
    const int y = R.top - s.top - (ex ? m.DiffTitle() : 0);
    const HWND wnd = FFrame.Handle();
    HDC dc = ::GetWindowDC(wnd);
    if (!dc)
        return;
    const int saved = ::SaveDC(dc);
    ::BitBlt(dc, x, y, R.Width(), R.Height(), DCOf(Image()), R.left, R.top, SRCCOPY);
    ::RestoreDC(dc, saved);
    ::ReleaseDC(wnd, dc);
}

void TsCaptionBar::DropGlow(TsCaptionButton& Btn)
{
    if (Btn.GlowID >= 0)
        HideGlow(Btn.GlowID);
    Btn.GlowID = -1;
}

// ---------------------------------------------------------------------------
// The mouse.

// The system says when the mouse leaves the window's frame: there no hit
// test comes to put the hot button out.
void TsCaptionBar::TrackLeave()
{
    if (const HWND wnd = FFrame.Handle())
        kvTrackLeave(wnd, TME_LEAVE | TME_NONCLIENT);
}

void TsCaptionBar::SetHotHT(int HitCode, bool Repaint)
{
    if (!FFrame.Owner().CaptionDrawn())
        return;
    if (HitCode == CurrentHT || (CurrentHT == -1 && HitCode == 0))
        return;
    if (CurrentHT > 0)
        if (TsCaptionButton* old = ButtonByCode(CurrentHT)) {
            if (old->State >= 0)
                old->State = 0;
            if (TsTitleButton* t = TitleButton(CurrentHT))
                HideTitleButtonHint(t);
            if (Repaint)
                RepaintButton(CurrentHT);
        }
    CurrentHT = HitCode;
    if (TsCaptionButton* now = ButtonByCode(HitCode)) {
        if (now->State >= 0)
            now->State = 1;
        if (TsTitleButton* t = TitleButton(HitCode))
            ShowTitleButtonHint(t);
        TrackLeave();
    }
    FPressed = false;
    if (Repaint)
        RepaintButton(CurrentHT);
}

// The maximise button is pressed only while it may act (maximise, or
// restore a maximised window); the MDI child's restore button as far as
// the child allows it.
void TsCaptionBar::SetPressedHT(int HitCode)
{
    if (HitCode != CurrentHT && CurrentHT != 0)
        if (TsCaptionButton* old = ButtonByCode(CurrentHT)) {
            if (old->State >= 0)
                old->State = 0;
            RepaintButton(CurrentHT);
        }
    CurrentHT = HitCode;
    if (HitCode == HTMAXBUTTON) {
        const TsFrameFacts& f = FFrame.Current().Facts();
        if (!(f.EnabledMax || (f.Zoomed && f.EnabledRestore))) {
            CurrentHT = 0;
            return;
        }
    }
    bool locked = false;
    if (HitCode == HTMDIMAX) {
        const TsMDIChildState child = FFrame.Owner().CaptionMDIChild();
        locked = child.HasMenu && !child.EnabledRestore;
    }
    TsCaptionButton* b = ButtonByCode(HitCode);
    if (b && b->State >= 0 && !locked)
        b->State = 2;
    FPressed = true;
    RepaintButton(CurrentHT);
}

// ---------------------------------------------------------------------------
// The title band.

void TsCaptionBar::PaintTitle(const TsFrameMetrics& M)
{
    TBitmap* img = Image();
    TsSkinManager* sm = Manager();
    if (M.CaptionHeight(true) <= 0 || !img || !sm)
        return;
    const TRect fr = M.FrameRect();
    const int title = FFrame.Owner().CaptionTitleIndex();
    // In ExMode the extended-border picture is the title's ground.
    if (sm->IsValidSkinIndex(title) && !M.ExMode())
        PaintItem(title, sm->gd[std::size_t(title)].ClassName, MakeCacheInfo(img, M.OffsetX(), M.OffsetY()), true,
                  Active() ? 1 : 0, TRect(fr.left, fr.top, fr.right, M.Facts().Iconic ? fr.bottom : M.TitleBottom()),
                  TPoint(0, 0), img, sm);
    DrawIcon(M);
    DrawTitleBar(M);
}

// The skin's bar behind the caption buttons, when the frame's section has one.
void TsCaptionBar::DrawTitleBar(const TsFrameMetrics& M)
{
    // A dialog's title has no bar behind its buttons.
    if (M.SysButtonsCount() <= 0 || M.Facts().DialogTitle)
        return;
    TsSkinManager* sm = Manager();
    TsCommonData* sd = FFrame.SkinData();
    TBitmap* img = Image();
    const int bar = sm->GetMaskIndex(sd->SkinIndex, sd->SkinSection(), s_TitleBar);
    if (!sm->IsValidImgIndex(bar))
        return;
    const TsMaskData& md = sm->ma[std::size_t(bar)];
    const int width = BarWidth(M, bar);
    DrawSkinRect(img, TRect(M.ImageWidth() - width, 0, img->Width(), M.CaptionHeight(true) + M.SysBorderHeight(false)),
                 true, EmptyCI, md, Active() ? 1 : 0, true, sm);
}

int TsCaptionBar::SysButtonWidth(const TsCaptionButton& Btn)
{
    const int w = FrameFaceSize(Manager(), Btn.ImageIndex).cx;
    return Manager() && Manager()->IsValidImgIndex(Btn.ImageIndex) ? w : 21;
}

int TsCaptionBar::BarWidth(const TsFrameMetrics& M, int MaskIndex)
{
    TsSkinManager* sm = Manager();
    if (!sm || !sm->IsValidImgIndex(MaskIndex))
        return M.TitleBtnsWidth();
    const TsMaskData& md = sm->ma[std::size_t(MaskIndex)];
    const int side = md.Bmp ? md.Bmp->Width() / 9 : WidthOfImage(md);
    return M.TitleBtnsWidth() + 2 * side;
}

void TsCaptionBar::DrawIcon(const TsFrameMetrics& M)
{
    if (!M.Facts().IconVisible)
        return;
    const TsCaptionIcon icon = FFrame.Owner().CaptionIcon(M);
    TBitmap* img = Image();
    const TRect r = M.IconRect();
    if (TBitmap* glyph = icon.Glyph; glyph && !glyph->Empty()) {
        if (glyph->PixelFormat() == pf32bit) {
            CopyByMask(TRect(r.left, r.top, r.left + glyph->Width(), r.top + glyph->Height()),
                       TRect(0, 0, glyph->Width(), glyph->Height()), img, glyph, EmptyCI, false);
        } else {
            glyph->SetTransparent(true);
            glyph->SetTransparentColor(TColor(0xFF00FF));
            img->Canvas()->StretchDraw(TRect(r.left, r.top, r.left + icon.GlyphSize.cx, r.top + icon.GlyphSize.cy),
                                       glyph);
        }
        return;
    }
    const int w = icon.Size.cx, h = icon.Size.cy;
    // A zero size would draw the icon at its own size, over the caption.
    if (w <= 0 || h <= 0)
        return;
    const HDC dc = DCOf(img);
    if (!icon.FromResource) {
        if (icon.Icon)
            ::DrawIconEx(dc, r.left, r.top, icon.Icon, w, h, 0, nullptr, DI_NORMAL);
        return;
    }
    const auto copy = icon.Icon ? static_cast<HICON>(::CopyImage(icon.Icon, IMAGE_ICON, w, h, LR_COPYFROMRESOURCE))
                                : nullptr;
    ::DrawIconEx(dc, r.left, r.top, copy ? copy : ::LoadIconW(nullptr, IDI_APPLICATION), w, h, 0, nullptr, DI_NORMAL);
    if (copy)
        ::DestroyIcon(copy);
}

// The caption text in the title section's colours (the frame's own when
// the skin has no title section) with its glow, on the skin's "CAPTION"
// frame when it has one, and a form's added title after it.
void TsCaptionBar::PaintText(const TsFrameMetrics& M, TBitmap* TitleBand)
{
    TBitmap* img = Image();
    TsSkinManager* sm = Manager();
    TsCommonData* sd = FFrame.SkinData();
    if (M.CaptionHeight(true) <= 0 || !img || !sm || !sd)
        return;
    TRect textR = M.CaptionTextRoom();
    const TsCaptionText text = FFrame.Owner().CaptionText();
    const UnicodeString added = text.Added ? text.Added->Text() : UnicodeString();
    // An empty caption still shows the skin's caption frame.
    if (textR.IsEmpty())
        return;
    int title = FFrame.Owner().CaptionTitleIndex();
    if (!sm->IsValidSkinIndex(title))
        title = sd->SkinIndex;
    if (!sm->IsValidSkinIndex(title))
        return;
    const bool dialog = M.Facts().DialogTitle;
    TCanvas* cv = img->Canvas();
    SIZE addSize{0, 0};
    if (!added.empty()) {
        cv->SetFont(text.Added->Font());
        ::GetTextExtentPoint32W(cv->Handle(), added.c_str(), int(added.size()), &addSize);
    }
    // The font and its height from one reading of the system's metrics.
    int height = 0;
    if (HFONT f = kvGetTitleFont(height))
        cv->Font()->SetHandle(f);
    cv->Font()->SetHeight(height);
    // A form's caption takes the menu font's character set; a dialog's
    // keeps the caption font's own.
    if (Screen && !dialog)
        cv->Font()->SetCharset(Screen->MenuFont()->Charset());
    const UnicodeString& caption = text.Text;
    SIZE capSize{0, 0};
    ::GetTextExtentPoint32W(cv->Handle(), caption.c_str(), int(caption.size()), &capSize);
    textR.top += (textR.Height() - capSize.cy) / 2;
    textR.bottom = textR.top + capSize.cy;
    const int textW = capSize.cx + addSize.cx + 4;
    if (text.Alignment == taRightJustify) {
        if (textW < textR.Width())
            textR.left = textR.right - textW;
    } else if (text.Alignment == taCenter) {
        const int l = std::max<int>(textR.left, textR.left + (textR.Width() - textW) / 2);
        textR.left = l;
        textR.right = std::min<int>(textR.right, l + capSize.cx);
    }
    const bool active = Active();
    TRect frame;
    int section = title;
    const bool framed = CaptionSkinIndex >= 0 && sm->IsValidSkinIndex(CaptionSkinIndex);
    if (framed) {
        frame = PaintCaptionFrame(img, TitleBand, M, caption, textR, CaptionSkinIndex, active, sm);
        section = CaptionSkinIndex;
    }
    // The glow of the text's section; a dialog's framed caption has none.
    const TsGeneralData& gd = sm->gd[std::size_t(section)];
    const int glow = active ? gd.HotGlowSize : gd.GlowSize;
    if (glow > 0 && !(framed && dialog))
        kvDrawGlowForText(img, caption.c_str(), textR, CaptionFlags, 15, glow, active ? gd.HotGlowColor : gd.GlowColor,
                          active ? FGlow1 : FGlow2);
    TRect r = textR;
    kvWriteTextEx(cv, caption.c_str(), text.Enabled, r, CaptionFlags, section, active, sm);
    if (framed)
        textR.left = frame.right;
    else
        textR.left += capSize.cx;
    // The added title takes the title's colours, framed caption or not.
    if (!added.empty())
        PaintAddedTitle(text.Added, textR, addSize.cx, title);
}

void TsCaptionBar::PaintAddedTitle(TkvAddedTitle* Added, TRect TextR, int AddWidth, int Section)
{
    TsSkinManager* sm = Manager();
    TCanvas* cv = Image()->Canvas();
    TextR.left += 4;
    TextR.right = TextR.left + AddWidth + 4;
    if (AddWidth <= 4)
        return;
    const bool active = Active();
    cv->SetFont(Added->Font());
    const TColor own = Added->Font()->Color();
    const TsGeneralData& gd = sm->gd[std::size_t(Section)];
    if (own == TColor(0x1FFFFFFF) || own == clWindowText)
        cv->Font()->SetColor(active ? gd.HotFontColor[1] : gd.FontColor[1]);
    else if (!active)
        cv->Font()->SetColor(MixColors(gd.FontColor[1], own, 0.5));
    ::SetBkMode(cv->Handle(), TRANSPARENT);
    ::SetTextColor(cv->Handle(), ColorToRGB(cv->Font()->Color()));
    kvDrawText(cv->Handle(), Added->Text(), TextR, CaptionFlags);
}

// A picture of the title band, kept while it stays the same in every state.
void TsCaptionBar::KeepTitleBG(const TsFrameMetrics& M)
{
    TBitmap* img = Image();
    TsCommonData* sd = FFrame.SkinData();
    if (!img || !sd || !IsBorderUnchanged(sd->BorderIndex, Manager()))
        return;
    if (TitleBG && TitleBG->Width() == M.ImageWidth())
        return;
    TitleBG.reset(new TBitmap);
    TitleBG->SetPixelFormat(img->PixelFormat());
    TitleBG->SetSize(M.ImageWidth(), std::min<int>(M.TitleBottom(), img->Height()));
    ::BitBlt(DCOf(TitleBG.get()), 0, 0, TitleBG->Width(), TitleBG->Height(), DCOf(img), 0, 0, SRCCOPY);
}
