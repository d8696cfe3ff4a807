// The caption buttons of a skinned form: their faces in the current skin,
// their layout and drawing into the window image, the repaint of one
// button when its state changes, the hot and pressed tracking, and the
// hints of the user's title buttons.  Places come from the frame's metrics,
// the same that the hit test uses.
//
// A state change shows at once: the buttons' fade animation and glow
// windows come with the extended-border window.
#include "skin/forms/sSkinProvider.h"

#include <algorithm>

#include "skin/base/kvntUtils.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/kvGlow.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/forms/sSkinMenus.h"
#include "skin/paint/sGraphUtils.h"

namespace {

// The canvas device context of a bitmap, the source or target of the raw GDI copies below.
HDC DCOf(TBitmap* Bmp)
{
    return Bmp->Canvas()->Handle();
}

// False while the form has no window handle, so a form that is not yet created counts as not
// minimised.
bool Iconic(TCustomForm* Form)
{
    return Form->HandleAllocated() && ::IsIconic(Form->Handle());
}

// False while the form has no window handle, so a form that is not yet created counts as not
// maximised.
bool Zoomed(TCustomForm* Form)
{
    return Form->HandleAllocated() && ::IsZoomed(Form->Handle());
}

} // namespace

bool TsSkinProvider::PaintsCaptionButtons() const
{
    return true;
}

// Picks each caption button's face among the skin's global-info masks. The big set is used when
// BigButtons holds, else the small set. When the chosen close face does not exist, all four
// buttons take the big set, and the MDI child buttons fall back in turn. HaveAlignment is true
// exactly for buttons using the big set. Every index is set before FactsChanged is called.
void TsSkinProvider::UpdateIconsIndexes()
{
    TsSkinManager* sm = Manager();
    // With no manager or no valid global-info section, every index keeps its previous value.
    if (!sm || !sm->IsValidSkinIndex(sm->ConstData.IndexGLobalInfo))
        return;
    const int gi = sm->ConstData.IndexGLobalInfo;
    auto mask = [&](const wchar_t* Name) { return sm->GetMaskIndex(gi, s_GlobalInfo, Name); };
    ButtonMin.HitCode = HTMINBUTTON;
    ButtonMax.HitCode = HTMAXBUTTON;
    ButtonClose.HitCode = HTCLOSE;
    bool aligned;
    if (BigButtons(this)) {
        ButtonMin.ImageIndex = mask(s_BiconMin);
        ButtonMax.ImageIndex = mask(s_BiconMax);
        // The close face made for a lone close button is used only when neither maximise nor
        // minimise is visible and the skin has that face. A dialog showing only close gets it; any
        // other form gets the common big close face.
        const bool others = SystemMenu() && (SystemMenu()->VisibleMax() || SystemMenu()->VisibleMin());
        const int alone = mask(s_BiCloseAlone);
        ButtonClose.ImageIndex = others || !sm->IsValidImgIndex(alone) ? mask(s_BiconClose) : alone;
        ButtonHelp.ImageIndex = mask(s_BiconHelp);
        aligned = true;
    } else {
        ButtonClose.ImageIndex = mask(s_SiconClose);
        ButtonMin.ImageIndex = mask(s_SiconMin);
        ButtonMax.ImageIndex = mask(s_SiconMax);
        ButtonHelp.ImageIndex = mask(s_SiconHelp);
        // Only help falls back to the big face here; the other three stay small and aligned stays
        // false.
        if (!sm->IsValidImgIndex(ButtonHelp.ImageIndex))
            ButtonHelp.ImageIndex = mask(s_BiconHelp);
        aligned = false;
    }
    const bool mdiForm = Form && Form->FormStyle() == fsMDIForm;
    // A missing close face, big or small, switches the whole set to big faces.
    if (!sm->IsValidImgIndex(ButtonClose.ImageIndex)) {
        ButtonClose.ImageIndex = mask(s_BiconClose);
        ButtonMin.ImageIndex = mask(s_BiconMin);
        ButtonMax.ImageIndex = mask(s_BiconMax);
        ButtonHelp.ImageIndex = mask(s_BiconHelp);
        aligned = true;
        if (mdiForm) {
            MDIMin.ImageIndex = mask(s_BiconMin);
            MDIMax.ImageIndex = mask(s_BiconMax);
            MDIClose.ImageIndex = mask(s_BiconClose);
        }
        // The MDI buttons' alignment is set even on a form that is not an MDI main form, whose MDI
        // faces are left untouched.
        MDIMin.HaveAlignment = MDIMax.HaveAlignment = MDIClose.HaveAlignment = true;
    } else if (mdiForm) {
        MDIMin.ImageIndex = mask(s_SiconMin);
        MDIMax.ImageIndex = mask(s_SiconMax);
        MDIClose.ImageIndex = mask(s_SiconClose);
        MDIMin.HaveAlignment = MDIMax.HaveAlignment = MDIClose.HaveAlignment = false;
        // With no small MDI minimise face in the skin, the MDI buttons reuse the form's own three
        // faces and are aligned.
        if (!sm->IsValidImgIndex(MDIMin.ImageIndex)) {
            MDIMin.ImageIndex = ButtonMin.ImageIndex;
            MDIMax.ImageIndex = ButtonMax.ImageIndex;
            MDIClose.ImageIndex = ButtonClose.ImageIndex;
            MDIMin.HaveAlignment = MDIMax.HaveAlignment = MDIClose.HaveAlignment = true;
        }
    }
    ButtonMin.HaveAlignment = ButtonMax.HaveAlignment = ButtonClose.HaveAlignment = ButtonHelp.HaveAlignment = aligned;
    // The title-button face, given to user buttons with skin data in PaintBorderIcons.
    UserBtnIndex = mask(s_TitleButtonMask);
    FactsChanged();
}

// Maps a hit code to its button. Codes from HTUDBTN upward index the user's title buttons, so
// HTUDBTN+2 is the third one. A code past the last title button, or one with no button, gives
// nullptr.
TsCaptionButton* TsSkinProvider::ButtonByCode(int HitCode)
{
    switch (HitCode) {
    case HTMINBUTTON: return &ButtonMin;
    case HTMAXBUTTON: return &ButtonMax;
    case HTCLOSE: return &ButtonClose;
    case HTHELP: return &ButtonHelp;
    case HTMDICLOSE: return &MDIClose;
    case HTMDIMAX: return &MDIMax;
    case HTMDIMIN: return &MDIMin;
    default:
        if (HitCode >= HTUDBTN && HitCode < HTUDBTN + FTitleButtons->Count())
            return &FTitleButtons->Items(HitCode - HTUDBTN)->BtnData;
        return nullptr;
    }
}

// A system button's face in its state: faint while normal on an inactive
// form, and whenever it is disabled.
void TsSkinProvider::DrawCaptionButton(TsCaptionButton& Btn, int Face, bool Enabled)
{
    TsSkinManager* sm = Manager();
    TBitmap* cache = FCommonData->FCacheBmp;
    // An empty rectangle means the button has no place in the current layout, so nothing is drawn.
    if (!sm || !cache || !sm->IsValidImgIndex(Face) || Btn.Rect.IsEmpty())
        return;
    // While a fade timer runs, the image keeps the normal face (state 0) and the fade draws the
    // new state over it. A negative state is drawn as 0.
    const int state = Btn.Timer ? 0 : std::max(Btn.State, 0);
    // Mode 2 is the faint face, 1 the plain one. For example, a hovered button (state 1, no timer)
    // draws plain even when disabled, while a normal button (state 0) on an inactive form draws
    // faint.
    const bool faint = (state == 0 || Btn.Timer) && (!FormActive || !Enabled);
    DrawSkinGlyph(cache, Btn.Rect.TopLeft(), state, faint ? 2 : 1, sm->ma[std::size_t(Face)], MakeCacheInfo(cache));
}

// A title button's glyph, centred in R; a pressed button's moves one pixel
// right and down.
void TsSkinProvider::DrawTitleGlyph(TsTitleButton* Button, const TRect& R, bool Pressed, TBitmap* Dst)
{
    TBitmap* glyph = Button->Glyph();
    TBitmap* cache = Dst ? Dst : FCommonData->FCacheBmp;
    // A title button without a glyph, or with no target image, draws nothing.
    if (glyph->Empty() || !cache)
        return;
    // Centring: in a 20-pixel-wide rectangle a 16-pixel glyph starts 2 pixels in, or 3 when
    // pressed.
    const int x = R.left + (R.Width() - glyph->Width()) / 2 + (Pressed ? 1 : 0);
    const int y = R.top + (R.Height() - glyph->Height()) / 2 + (Pressed ? 1 : 0);
    // A 32-bit glyph is blended through its own alpha.
    if (glyph->PixelFormat() == pf32bit) {
        CopyByMask(TRect(x, y, x + glyph->Width(), y + glyph->Height()), TRect(0, 0, glyph->Width(), glyph->Height()),
                   cache, glyph, MakeCacheInfo(cache), false);
        return;
    }
    // Other glyphs are copied to 24 bits, and the colour of their bottom-left pixel becomes
    // transparent.
    TBitmap bmp;
    bmp.Assign(glyph);
    bmp.SetPixelFormat(pf24bit);
    const TColor key = TColor(::GetPixel(DCOf(&bmp), 0, bmp.Height() - 1));
    CopyTransBitmaps(cache, &bmp, x, y, ColorToSColor(key));
}

// Draws every caption button into the window image at its place in the frame metrics. The user's
// title buttons get their hit codes, faces and places again on each call.
void TsSkinProvider::PaintBorderIcons()
{
    if (!HaveBorder(this) || !FCommonData->FCacheBmp)
        return;
    RestoreBtnsBG();
    const TsFrameMetrics m = Metrics();
    const TsButtonPlaces& l = m.Buttons();
    const TsFrameFacts& f = m.Facts();
    ButtonClose.Place(l.Close);
    ButtonMax.Place(l.Max);
    ButtonMin.Place(l.Min);
    ButtonHelp.Place(l.Help);
    DrawCaptionButton(ButtonClose, ButtonClose.ImageIndex, true);
    // A maximised form's maximise button follows the restore permission, and a minimised form's
    // minimise button does the same.
    DrawCaptionButton(ButtonMax, MaxFace(), Zoomed(Form) ? f.EnabledRestore : f.EnabledMax);
    DrawCaptionButton(ButtonMin, MinFace(), Iconic(Form) ? f.EnabledRestore : f.EnabledMin);
    DrawCaptionButton(ButtonHelp, ButtonHelp.ImageIndex, true);
    TsSkinManager* sm = Manager();
    for (int i = 0; i < FTitleButtons->Count(); ++i) {
        TsTitleButton* b = FTitleButtons->Items(i);
        // Hit codes follow the collection order, so ButtonByCode(HTUDBTN + i) finds this button
        // again.
        b->BtnData.HitCode = unsigned(HTUDBTN + i);
        // A button without skin data gets face -1; DrawCaptionButton then skips it, and only its
        // glyph is drawn.
        b->BtnData.ImageIndex = b->UseSkinData() && sm->IsValidImgIndex(UserBtnIndex) ? UserBtnIndex : -1;
        // The layout must hold one title place for each title button.
        b->BtnData.Place(l.Title[std::size_t(i)]);
        if (b->BtnData.Rect.IsEmpty())
            continue;
        DrawCaptionButton(b->BtnData, b->BtnData.ImageIndex, b->Enabled());
        // State 2 is pressed, which shifts the glyph by one pixel.
        DrawTitleGlyph(b, b->BtnData.Rect, b->BtnData.State == 2);
    }
    if (f.MDIButtons)
        DrawMDIButtons(m);
}

// The maximised MDI child's buttons at the right end of the menu line.
void TsSkinProvider::DrawMDIButtons(const TsFrameMetrics& M)
{
    const TsButtonPlaces& l = M.Buttons();
    TsSystemMenu* childMenu = MaxChildProvider ? MaxChildProvider->SystemMenu() : nullptr;
    MDIMin.Place(l.MDIMin);
    MDIMax.Place(l.MDIMax);
    MDIClose.Place(l.MDIClose);
    int face;
    bool disabled;
    // Buttons come from ButtonByCode, and their faces and disabled flags from ButtonFaceOf.
    for (int code : {HTMDIMIN, HTMDIMAX, HTMDICLOSE}) {
        TsCaptionButton* b = ButtonByCode(code);
        if (!ButtonFaceOf(code, face, disabled))
            continue;
        // Minimise counts as enabled only while a maximised child's provider has a system menu
        // that allows minimising. An inactive main form draws all three as disabled.
        const bool enabled = FormActive && !disabled && (code != HTMDIMIN || (childMenu && childMenu->EnabledMin()));
        DrawCaptionButton(*b, face, enabled);
    }
}

// The face a button shows now and whether it is disabled; False for a
// code without button.
bool TsSkinProvider::ButtonFaceOf(int HitCode, int& Face, bool& Disabled)
{
    TsCaptionButton* b = ButtonByCode(HitCode);
    // For an unknown code, Face and Disabled are left untouched.
    if (!b)
        return false;
    TsSystemMenu* childMenu = MaxChildProvider ? MaxChildProvider->SystemMenu() : nullptr;
    Disabled = false;
    Face = b->ImageIndex;
    switch (HitCode) {
    case HTMAXBUTTON:
        Face = MaxFace();
        // On a minimised form the maximise button follows EnabledMax; otherwise a zoomed form
        // checks restore instead. Without a system menu the button is never disabled.
        if (Iconic(Form))
            Disabled = SystemMenu() && !SystemMenu()->EnabledMax();
        else
            Disabled = SystemMenu() && !(Zoomed(Form) ? SystemMenu()->EnabledRestore() : SystemMenu()->EnabledMax());
        break;
    case HTMINBUTTON:
        Face = MinFace();
        if (SystemMenu())
            Disabled = !(Iconic(Form) ? SystemMenu()->EnabledRestore() : SystemMenu()->EnabledMin());
        break;
    case HTMDIMAX: {
        TForm* active = Form->ActiveMDIChild();
        // While the active child is zoomed, the child's maximise button shows NormFace(MDIMax)
        // instead of its own index.
        if (active && active->HandleAllocated() && ::IsZoomed(active->Handle()))
            Face = NormFace(MDIMax);
        Disabled = childMenu && !childMenu->EnabledRestore();
        break;
    }
    case HTMDIMIN:
        Disabled = childMenu && !childMenu->EnabledMin();
        break;
    default:
        // Codes reach here only through ButtonByCode, so the title-button index is in range.
        if (HitCode >= HTUDBTN)
            Disabled = !FTitleButtons->Items(HitCode - HTUDBTN)->Enabled();
        break;
    }
    return true;
}

// One button's new state into the image, on the background saved before
// the buttons were drawn, and from the image to the window.
void TsSkinProvider::RepaintButton(int HitCode)
{
    TsCaptionButton* b = ButtonByCode(HitCode);
    TBitmap* cache = FCommonData->FCacheBmp;
    // A fading button is not painted here: the animation takes its current state, with pressing
    // given other arguments than hot or normal.
    if (b && ButtonFades(HitCode)) {
        // The image keeps the button's normal face; the fade shows the new one over it.
        if (b->State >= 0 && !b->Rect.IsEmpty() && Form->HandleAllocated())
            StartSBAnimation(b, b->State, b->State == 2 ? 1 : 10, b->State != 0, &FFrame);
        return;
    }
    if (!b)
        return;
    // A negative state only loses its glow.
    if (b->State < 0) {
        DropGlow(*b);
        return;
    }
    if (b->Rect.IsEmpty() || !cache || !Form->HandleAllocated())
        return;
    // A button reaching into the icon rectangle is not repainted.
    if (IconRect().right >= b->Rect.left)
        return;
    int face;
    bool disabled;
    // The result is not checked because b is known to exist, which makes ButtonFaceOf return true.
    ButtonFaceOf(HitCode, face, disabled);
    if (HitCode == HTMDIMIN && disabled)
        return;
    const TRect& r = b->Rect;
    if (TempBmp && !TempBmp->Empty()) {
        // TempBmp is a saved strip from the right end of the image, so image x maps to strip x -
        // stripLeft. With an 800-pixel image and a 120-pixel strip, stripLeft is 679, and a button
        // at x 700 reads strip column 21.
        const int stripLeft = cache->Width() - TempBmp->Width() - 1;
        ::BitBlt(DCOf(cache), r.left, r.top, r.Width(), r.Height(), DCOf(TempBmp.get()), r.left - stripLeft, r.top, SRCCOPY);
    }
    TsSkinManager* sm = Manager();
    if (sm->IsValidImgIndex(face)) {
        int mode;
        // A system button is faint when disabled, or when normal on an inactive form. A title
        // button is faint only when normal on an inactive form. For example, a disabled hot
        // minimise button on an active form gets mode 2.
        if (HitCode < HTUDBTN)
            mode = (disabled || b->State == 0) && (disabled || !FormActive) ? 2 : 1;
        else
            mode = b->State == 0 && !FormActive ? 2 : 1;
        DrawSkinGlyph(cache, r.TopLeft(), b->State, mode, sm->ma[std::size_t(face)], MakeCacheInfo(cache));
    }
    if (HitCode >= HTUDBTN)
        DrawTitleGlyph(FTitleButtons->Items(HitCode - HTUDBTN), r, b->State == 2);
    // Only the button's rectangle goes to the screen; the rest of the window is not repainted.
    CopyButtonToWindow(r);
    // Painted directly, the button shows its glow only while the mouse is over it.
    const bool glowing = HitCode == HTMINBUTTON || HitCode == HTMAXBUTTON || HitCode == HTCLOSE;
    // The glow is kept only for a hot minimise, maximise or close button.
    if (!(b->State == 1 && glowing))
        DropGlow(*b);
}

// Setting the id to -1 makes a second call do nothing.
void TsSkinProvider::DropGlow(TsCaptionButton& Btn)
{
    if (Btn.GlowID >= 0)
        HideGlow(Btn.GlowID);
    Btn.GlowID = -1;
}

// A state change of the button fades (every one but the MDI child's
// buttons) when the manager allows glowing or the form has a border window.
bool TsSkinProvider::ButtonFades(int HitCode)
{
    if (HitCode == HTMDIMIN || HitCode == HTMDIMAX || HitCode == HTMDICLOSE)
        return false;
    TsSkinManager* sm = Manager();
    return BorderForm || (sm && sm->AllowGlowing());
}

// Gives -1 for a code without a button.
int TsSkinProvider::FrameButtonFace(int HitCode)
{
    int face = -1;
    bool disabled = false;
    ButtonFaceOf(HitCode, face, disabled);
    return face;
}

// Fills Dst at (0,0) with the background behind the button. It takes the saved strip when there is
// one, else the current image, which may still hold the old face. Dst must be at least as large as
// the button.
void TsSkinProvider::FrameButtonBackground(const TsCaptionButton& Btn, TBitmap* Dst)
{
    TBitmap* cache = FCommonData->FCacheBmp;
    if (!cache)
        return;
    const TRect& r = Btn.Rect;
    if (TempBmp && !TempBmp->Empty()) {
        const int stripLeft = cache->Width() - TempBmp->Width() - 1;
        ::BitBlt(DCOf(Dst), 0, 0, r.Width(), r.Height(), DCOf(TempBmp.get()), r.left - stripLeft, r.top, SRCCOPY);
    } else {
        ::BitBlt(DCOf(Dst), 0, 0, r.Width(), r.Height(), DCOf(cache), r.left, r.top, SRCCOPY);
    }
}

void TsSkinProvider::FrameButtonGlyph(int HitCode, TBitmap* Dst, bool Pressed)
{
    // Only user title buttons have a glyph; it is centred in the whole of Dst.
    if (HitCode >= HTUDBTN && HitCode - HTUDBTN < FTitleButtons->Count())
        DrawTitleGlyph(FTitleButtons->Items(HitCode - HTUDBTN), TRect(0, 0, Dst->Width(), Dst->Height()), Pressed, Dst);
}

void TsSkinProvider::CopyButtonToWindow(const TRect& R)
{
    const TsFrameMetrics m = Metrics();
    const TRect& s = m.Facts().Shadow;
    // The image has the shadow, and with a border window extra border and title, around the
    // window, so these are subtracted. With a 10-pixel left shadow and no border window, image x
    // 300 becomes window x 290.
    const int x = R.left - s.left - (BorderForm ? m.DiffBorder() : 0);
    const int y = R.top - s.top - (BorderForm ? m.DiffTitle() : 0);
    const HWND wnd = Form->Handle();
    HDC dc = ::GetWindowDC(wnd);
    const int saved = ::SaveDC(dc);
    ::BitBlt(dc, x, y, R.Width(), R.Height(), DCOf(FCommonData->FCacheBmp), R.left, R.top, SRCCOPY);
    ::RestoreDC(dc, saved);
    ::ReleaseDC(wnd, dc);
}

// The mouse is over the button HitCode now (0 or -1: over none).  A button
// that becomes hot asks the system to say when the mouse leaves the frame,
// so that it does not stay lit.
void TsSkinProvider::SetHotHT(int HitCode, bool Repaint)
{
    // Without non-client drawing there is no hot tracking at all.
    if (!FDrawNonClientArea)
        return;
    // CurrentHT -1 and a new code of 0 both mean no button, so this change is ignored.
    if (HitCode == CurrentHT || (CurrentHT == -1 && HitCode == 0))
        return;
    if (CurrentHT > 0)
        if (TsCaptionButton* old = ButtonByCode(CurrentHT)) {
            // A negative state is never overwritten by hover.
            if (old->State >= 0)
                old->State = 0;
            if (CurrentHT >= HTUDBTN)
                HideTitleButtonHint(FTitleButtons->Items(CurrentHT - HTUDBTN));
            if (Repaint)
                RepaintButton(CurrentHT);
        }
    CurrentHT = HitCode;
    if (TsCaptionButton* now = ButtonByCode(HitCode)) {
        if (now->State >= 0)
            now->State = 1;
        if (HitCode >= HTUDBTN)
            ShowTitleButtonHint(FTitleButtons->Items(HitCode - HTUDBTN));
        if (Form && Form->HandleAllocated()) {
            // TME_NONCLIENT asks for WM_NCMOUSELEAVE when the mouse leaves the window's frame.
            TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE | TME_NONCLIENT, Form->Handle(), 0};
            ::TrackMouseEvent(&tme);
        }
    }
    // Moving to another button ends any press.
    bBtnPressed = false;
    if (Repaint)
        RepaintButton(CurrentHT);
}

void TsSkinProvider::SetPressedHT(int HitCode)
{
    // Unlike SetHotHT, the previous button is always repainted.
    if (HitCode != CurrentHT && CurrentHT != 0)
        if (TsCaptionButton* old = ButtonByCode(CurrentHT)) {
            if (old->State >= 0)
                old->State = 0;
            RepaintButton(CurrentHT);
        }
    CurrentHT = HitCode;
    TsCaptionButton* b = ButtonByCode(HitCode);
    // A press on maximise is refused when maximising is not allowed and restoring is not allowed
    // on a zoomed form. No button is current afterwards, nothing is repainted, and bBtnPressed
    // keeps its value.
    if (HitCode == HTMAXBUTTON && SystemMenu() &&
        !(SystemMenu()->EnabledMax() || (Zoomed(Form) && SystemMenu()->EnabledRestore()))) {
        CurrentHT = 0;
        return;
    }
    // The child's restore button is pressed as far as the child allows it.
    const bool mdiMaxLocked = HitCode == HTMDIMAX && MaxChildProvider && MaxChildProvider->SystemMenu() &&
                              !MaxChildProvider->SystemMenu()->EnabledRestore();
    if (b && b->State >= 0 && !mdiMaxLocked)
        b->State = 2;
    bBtnPressed = true;
    RepaintButton(CurrentHT);
}

// ---------------------------------------------------------------------------
// Title-button hints.

void ShowTitleButtonHint(TsTitleButton* Button)
{
    // Any earlier hint window of this button is freed first, so a button has at most one.
    HideTitleButtonHint(Button);
    const UnicodeString hint = Button->Hint();
    if (hint.empty())
        return;
    auto* wnd = new THintWindow(Application);
    Button->HintWnd = wnd;
    wnd->SetColor(clInfoBk);
    const TPoint mouse = kvMousePos();
    // The hint wraps at 800 pixels and opens 8 pixels right of and 16 below the mouse.
    TRect r = wnd->CalcHintRect(800, hint, nullptr);
    ::OffsetRect(&r, mouse.x + 8, mouse.y + 16);
    TsTitleButtons* owner = dynamic_cast<TsTitleButtons*>(Button->Collection());
    if (owner && owner->FOwner && owner->FOwner->Form && owner->FOwner->Form->HandleAllocated()) {
        const TRect wa = FormWorkArea(owner->FOwner->Form);
        // Pushed back into the form's work area. For example, a right edge at 1950 in a work area
        // ending at 1920 moves the hint 30 pixels left.
        if (r.right > wa.right)
            ::OffsetRect(&r, wa.right - r.right, 0);
        if (r.bottom > wa.bottom)
            ::OffsetRect(&r, 0, wa.bottom - r.bottom);
    }
    r.bottom += 4;
    wnd->SetCaption(hint);
    wnd->SetBoundsRect(r);
    const HWND h = wnd->Handle();
    ::SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    BOOL animate = FALSE, fade = FALSE;
    ::SystemParametersInfoW(SPI_GETTOOLTIPANIMATION, 0, &animate, 0);
    ::SystemParametersInfoW(SPI_GETTOOLTIPFADE, 0, &fade, 0);
    // The fade needs both system tooltip settings, a hint shorter than 100 characters, and an
    // available AnimateWindowProc; the window is shown without activation in either case.
    if (hint.size() < 100 && AnimateWindowProc && animate && fade)
        AnimateWindowProc(h, 200, AW_BLEND);
    ::ShowWindow(h, SW_SHOWNOACTIVATE);
    wnd->Invalidate();
}

void HideTitleButtonHint(TsTitleButton* Button)
{
    if (Button->HintWnd) {
        // The field is cleared before the window is freed.
        TObject* o = std::exchange(Button->HintWnd, nullptr);
        FreeAndNil(o);
    }
}
