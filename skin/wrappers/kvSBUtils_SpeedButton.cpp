/*
 * Skins a windowless speed button by hooking its WindowProc. The constructor installs a hook that
 * routes the control's messages through kvWndProc. That method sends the skin command message to
 * KorvexCommand, paint messages to DoPaint and mouse enter/leave to MouseEnterLeave. Everything
 * else goes through PassOn to the WindowProc that was in place before. A paint builds the whole
 * picture in the skin data's cache bitmap (parent background, section state, caption, glyph,
 * disabled blend) and copies it to the DC the message carries. ImgRect and CaptionRect share one
 * layout taken from Layout, Margin and Spacing, and CurrentState supplies the state index to every
 * painting step.
 */
#include "skin/wrappers/kvSBUtils_SpeedButton.h"

#include "classlib/controls/Forms.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/kvWndMethodHook.h"
#include "skin/base/sMessages.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sBtnGlyph.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"

TkvSpeedButtonHandler::TkvSpeedButtonHandler(TControl* Btn, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                                             const UnicodeString& SkinSection, bool)
    : Ctrl(Btn), SkinData(ASkinData)
{
    // An explicit manager wins; SkinData is dereferenced on either branch, so it must not be null
    // here.
    SkinManager = ASkinManager ? ASkinManager : SkinData->GetSkinManager();
    // An existing section is kept; SkinSection only fills an empty one.
    if (SkinData->SkinSection().empty())
        SkinData->SetSkinSection(SkinSection);
    // From here on the control's messages reach kvWndProc. OldWndProc is read from the hook after
    // installing it, so PassOn reaches the method that was in place before.
    FHook = new TkvWndMethodHook(Ctrl, Bind(this, &TkvSpeedButtonHandler::kvWndProc));
    OldWndProc = FHook->Old();
}

TkvSpeedButtonHandler::~TkvSpeedButtonHandler()
{
    // The Destroyed flag lets the hook be released at most once.
    if (!Destroyed) {
        TkvWndMethodHook::Release(FHook);
        Destroyed = true;
    }
    SkinManager = nullptr;
}

TsSkinManager* TkvSpeedButtonHandler::Manager() const
{
    // This reads the skin data's current manager, not the SkinManager field, so IsManager compares
    // against whatever manager the skin data now has.
    return SkinData ? SkinData->GetSkinManager() : nullptr;
}

bool TkvSpeedButtonHandler::IsManager(LPARAM LParam) const
{
    TsSkinManager* m = Manager();
    // Skin commands carry the sending manager's pointer in LParam; a null manager never matches.
    return m && reinterpret_cast<LPARAM>(m) == LParam;
}

LRESULT TkvSpeedButtonHandler::CallPrevWndProc(TControl*, UINT Msg, WPARAM WParam, LPARAM& LParam)
{
    // With no previous method the message is swallowed and answers 0.
    if (!OldWndProc.Assigned())
        return 0;
    TMessage m = MakeMessage(Msg, WParam, LParam);
    OldWndProc(m);
    // LParam is written back so callers see any change the previous method made to it.
    LParam = m.LParam;
    return m.Result;
}

// ---------------------------------------------------------------------------
// The window procedure.

bool TkvSpeedButtonHandler::DoPaint(TsPaintRequest& Request)
{
    // Without a skin the button paints itself.
    if (!Request.Skinned || !Request.Paint())
        return false;
    // The paint draws into the DC carried in the message's WParam.
    KV_WMPaint(Request.Message);
    return true;
}

void TkvSpeedButtonHandler::kvWndProc(TMessage& Message)
{
    // The command message is checked first, so it never takes the paint path.
    if (Message.Msg == SM_KORVEXCMD) {
        KorvexCommand(Message);
        return;
    }
    if (IsPaintMessage(Message.Msg)) {
        // The request records whether the skin data is skinned; when DoPaint declines, the control
        // paints itself through its previous WindowProc.
        TsPaintRequest request{Message, SkinData->Skinned()};
        if (!DoPaint(request))
            PassOn(Message);
        return;
    }
    switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: MouseEnterLeave(Message); break;
    default: PassOn(Message); break;
    }
}

void TkvSpeedButtonHandler::RepaintIfVisible()
{
    if (Ctrl->Visible())
        Ctrl->Repaint();
}

void TkvSpeedButtonHandler::KorvexCommand(TMessage& Message)
{
    // The command code sits in the high word of WParam.
    switch (HIWORD(Message.WParam)) {
    case SMC_SKIN_SET:
        // Only the handler's own manager consumes this; a command from another manager goes on
        // down the chain.
        if (IsManager(Message.LParam))
            CommonWndProc(Message, SkinData);
        else
            PassOn(Message);
        return;
    case SMC_SKIN_REMOVE:
        // The command is always passed on after this, but the skin is dropped and the control
        // repainted only for the own manager and while the control is not being destroyed.
        if (IsManager(Message.LParam) && !Ctrl->IsDestroying()) {
            CommonWndProc(Message, SkinData);
            RepaintIfVisible();
        }
        PassOn(Message);
        return;
    case SMC_SKIN_REFRESH:
        // As with skin-set, a refresh from another manager is passed on instead of handled.
        if (IsManager(Message.LParam)) {
            CommonWndProc(Message, SkinData);
            RepaintIfVisible();
        } else {
            PassOn(Message);
        }
        return;
    case SMC_PARENT_UPDATED:
        // While the skin data is updating, the flag is cleared and the control repaints instead of
        // passing the message on.
        if (SkinData->GetUpdating()) {
            SkinData->SetUpdating(false);
            Ctrl->Repaint();
        } else {
            PassOn(Message);
        }
        return;
    // Answers 1 directly without passing the message on.
    case SMC_IS_SKINNED: Message.Result = 1; return;
    case SMC_REPAINT_NOW:
        // Updating is cleared and BGChanged is set before the repaint, and the message is then
        // passed on as well.
        SkinData->SetUpdating(false);
        SkinData->BGChanged = true;
        Ctrl->Repaint();
        PassOn(Message);
        return;
    // The result carries the global Application pointer.
    case SMC_GET_APPLICATION: Message.Result = reinterpret_cast<LRESULT>(Application); return;
    default: PassOn(Message); return;
    }
}

void TkvSpeedButtonHandler::MouseEnterLeave(TMessage& Message)
{
    // The hot flag is set before the previous handler runs, so the repaint afterwards sees it.
    SkinData->SetMouseAbove(Message.Msg == CM_MOUSEENTER);
    // The button's own handler may free this handler.
    if (Outlives(this, [&] { PassOn(Message); }))
        Ctrl->Repaint();
}

// ---------------------------------------------------------------------------
// Painting.

void TkvSpeedButtonHandler::KV_WMPaint(TMessage& Message)
{
    // A zero WParam paints nothing, but DoPaint still reports the message as answered.
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    if (!dc)
        return;
    SavedDC saved(dc);
    // The cache is built first, corners are updated with state 0, and then the control's Width ×
    // Height is copied from the cache's origin.
    PrepareCache();
    UpdateCorners(SkinData, 0);
    ::BitBlt(dc, 0, 0, Ctrl->Width(), Ctrl->Height(), SkinData->CacheBmp()->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TkvSpeedButtonHandler::PrepareCache()
{
    InitCacheBmp(SkinData);
    TBitmap* cache = SkinData->CacheBmp();
    // The cache canvas takes the control's font before anything is drawn or measured.
    cache->Canvas()->Font()->Assign(Ctrl->Font());
    TkvBGInfo info{};
    // The parent is asked for its background description only (PleaseDraw false); nothing is drawn
    // into a DC here.
    info.BgType = btUnknown;
    info.DrawDC = nullptr;
    info.PleaseDraw = false;
    GetBGInfo(&info, Ctrl->Parent(), false);
    // When the parent's cache is ready but has no bitmap or a zero width, this returns early. The
    // cache keeps its old content and BGChanged stays as it was.
    TCacheInfo ci = BGInfoToCI(&info);
    // A parent whose picture is not there yet: nothing to paint over.
    if (ci.Ready && (!ci.Bmp || ci.Bmp->Width() == 0))
        return;
    // The state is computed once and used for both the section painting and the corners.
    const int state = CurrentState();
    // The control's Left/Top position in the parent is passed so the parent's background lines up
    // under the button.
    PaintItem(SkinData, ci, true, state, TRect(0, 0, Ctrl->Width(), Ctrl->Height()), TPoint(Ctrl->Left(), Ctrl->Top()),
              cache, true);
    UpdateCorners(SkinData, state);
    DrawCaption();
    DrawGlyph();
    if (!Ctrl->Enabled()) {
        // A disabled button is blended against the parent's cache at the same position, after
        // caption and glyph are drawn.
        ci = GetParentCache(SkinData);
        BmpDisabledKind(cache, TsDisabledKind{dkBlended}, Ctrl->Parent(), ci, TPoint(Ctrl->Left(), Ctrl->Top()));
    }
    SkinData->BGChanged = false;
}

int TkvSpeedButtonHandler::CurrentState()
{
    // Down or exclusive gives 2; otherwise 1 when ControlIsActive, else 0. A control that is not a
    // TSpeedButton never reaches 2.
    if (TSpeedButton* b = Button())
        if (b->ButtonState() == bsDown || b->ButtonState() == bsExclusive)
            return 2;
    return ControlIsActive(SkinData) ? 1 : 0;
}

UnicodeString TkvSpeedButtonHandler::Caption()
{
    return Ctrl->Caption();
}

int TkvSpeedButtonHandler::GlyphWidth()
{
    TSpeedButton* b = Button();
    if (!b || b->Glyph()->Empty())
        return 0;
    // The glyph bitmap is a strip of NumGlyphs frames. For example, a 64-pixel glyph with 4 frames
    // gives 16; NumGlyphs 0 is treated as 1, giving 64.
    return b->Glyph()->Width() / std::max(b->NumGlyphs(), 1);
}

int TkvSpeedButtonHandler::GlyphHeight()
{
    TSpeedButton* b = Button();
    return !b || b->Glyph()->Empty() ? 0 : b->Glyph()->Height();
}

TSize TkvSpeedButtonHandler::TextRectSize()
{
    const UnicodeString caption = Caption();
    // An empty caption measures 0 × 0 without touching the cache.
    if (caption.empty())
        return {0, 0};
    // Measured in the control's font, in a box of at most 255 pixels.
    if (!SkinData->CacheBmp())
        InitCacheBmp(SkinData);
    TCanvas* canvas = SkinData->CacheBmp()->Canvas();
    canvas->Font()->Assign(Ctrl->Font());
    // DT_CALCRECT with DT_WORDBREAK wraps at 255 pixels and grows the bottom to the wrapped
    // height; the right edge can come back narrower than 255.
    TRect r(0, 0, 255, 0);
    kvDrawText(canvas->Handle(), caption, r, DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
    return {int(r.Width()), int(r.Height())};
}

TRect TkvSpeedButtonHandler::ImgRect()
{
    TSpeedButton* b = Button();
    // Without a TSpeedButton the defaults are glyph-left, margin -1 (centred) and spacing 4;
    // GlyphWidth is then 0.
    const TButtonLayout layout = b ? b->Layout() : blGlyphLeft;
    const int margin = b ? b->Margin() : -1, spacing = b ? b->Spacing() : 4;
    const int w = Ctrl->Width(), h = Ctrl->Height();
    const int gw = GlyphWidth(), gh = GlyphHeight();
    const TSize text = TextRectSize();
    const bool captioned = !Caption().empty();
    // Spacing counts on an axis only when there is both a glyph and a caption.
    const int sx = gw > 0 && captioned ? spacing : 0, sy = gh > 0 && captioned ? spacing : 0;
    // x0 and y0 centre the glyph + spacing + text block. For example, w 100, glyph 16, spacing 4
    // and text 40 give x0 = (100-16-4-40)/2 = 20.
    const int x0 = (w - gw - sx - int(text.cx)) / 2, y0 = (h - gh - sy - int(text.cy)) / 2;
    int left = 0, top = 0;
    switch (layout) {
    case blGlyphLeft:
        left = margin == -1 ? x0 : margin;
        top = (h - gh) / 2;
        break;
    case blGlyphRight:
        // This mirrors glyph-left. With the same numbers, left = 100-20-16 = 64, and the caption
        // ends up at 20..60 to its left.
        left = margin == -1 ? w - x0 - gw : w - gw - margin;
        top = (h - gh) / 2;
        break;
    case blGlyphTop:
        left = (w - gw) / 2;
        top = margin == -1 ? y0 : margin;
        break;
    case blGlyphBottom:
        left = (w - gw) / 2;
        top = margin == -1 ? h - y0 - gh : h - gh - margin;
        break;
    }
    // A pressed button shifts the glyph one pixel right and down.
    if (CurrentState() == 2) {
        ++left;
        ++top;
    }
    return TRect(left, top, left + gw, top + gh);
}

TRect TkvSpeedButtonHandler::CaptionRect()
{
    TSpeedButton* b = Button();
    const TButtonLayout layout = b ? b->Layout() : blGlyphLeft;
    const int margin = b ? b->Margin() : -1, spacing = b ? b->Spacing() : 4;
    const int w = Ctrl->Width(), h = Ctrl->Height();
    const TSize size = TextRectSize();
    const int tw = int(size.cx), th = int(size.cy);
    // The press shift p is added only on the centred axes; glyph-relative positions get it through
    // ImgRect.
    const int p = CurrentState() == 2 ? 1 : 0;
    const int middleX = p + (w - tw) / 2, middleY = p + (h - th) / 2;
    int left = 0, top = 0;
    // With a glyph, the caption follows it along the layout axis. With the numbers above (glyph
    // 20..36, spacing 4) it starts at 40, matching x0 + gw + spacing.
    if (GlyphWidth() > 0) {
        const TRect g = ImgRect();
        switch (layout) {
        case blGlyphLeft: left = g.right + spacing, top = middleY; break;
        case blGlyphRight: left = g.left - spacing - tw, top = middleY; break;
        case blGlyphTop: left = middleX, top = g.bottom + spacing; break;
        case blGlyphBottom: left = middleX, top = g.top - spacing - th; break;
        }
    } else if (margin == -1) {
        left = middleX;
        top = middleY;
    } else {
        // With no glyph and a margin, the caption keeps that margin from the layout's edge; that
        // axis gets no press shift.
        switch (layout) {
        case blGlyphLeft: left = margin, top = middleY; break;
        case blGlyphRight: left = w - margin - tw, top = middleY; break;
        case blGlyphTop: left = middleX, top = margin; break;
        case blGlyphBottom: left = middleX, top = h - margin - th; break;
        }
    }
    return TRect(left, top, left + tw, top + th);
}

void TkvSpeedButtonHandler::DrawCaption()
{
    if (Caption().empty())
        return;
    TCanvas* canvas = SkinData->CacheBmp()->Canvas();
    canvas->Font()->Assign(Ctrl->Font());
    // A clear brush lets the text draw over the skin background already in the cache.
    canvas->Brush()->SetStyle(bsClear);
    TRect r = CaptionRect();
    // The flags come from GetStringFlags with left justification, plus tab expansion and word
    // wrap.
    DoDrawText(r, GetStringFlags(Ctrl, taLeftJustify) | DT_EXPANDTABS | DT_WORDBREAK);
}

void TkvSpeedButtonHandler::DoDrawText(TRect& Rect, UINT Flags)
{
    // DT_SINGLELINE is removed so DT_WORDBREAK can wrap the caption as TextRectSize measured it.
    const UINT flags = Ctrl->DrawTextBiDiModeFlags(Flags) & ~UINT(DT_SINGLELINE);
    TCanvas* canvas = SkinData->CacheBmp()->Canvas();
    canvas->Font()->Assign(Ctrl->Font());
    const UnicodeString caption = Caption();
    // The last argument is true in every state except 0.
    kvWriteTextEx(canvas, caption.c_str(), true, Rect, flags, SkinData, CurrentState() != 0);
}

// The button's glyph as the library's speed button describes its own: the
// class-library button has no blend or grey settings; a disabled glyph of
// one frame is blended.
TsBtnGlyphInfo TkvSpeedButtonHandler::GlyphInfo()
{
    // Without a TSpeedButton the default-constructed info is returned unchanged.
    TsBtnGlyphInfo info;
    TSpeedButton* b = Button();
    if (!b)
        return info;
    info.Glyph = b->Glyph();
    info.ImgRect = ImgRect();
    info.NumGlyphs = b->NumGlyphs();
    info.Enabled = b->Enabled();
    info.Down = b->Down();
    info.State = CurrentState();
    // The disabled glyph kind is always blended, since the class-library button offers no choice.
    info.DisabledGlyphKind = TsDisabledGlyphKind{dgBlended};
    info.Skinned = true;
    TsSkinManager* m = Manager();
    // The section colour is set only for a valid skin index; otherwise it keeps its default.
    if (m && m->IsValidSkinIndex(SkinData->SkinIndex))
        info.SectionColor = m->gd[std::size_t(SkinData->SkinIndex)].Color;
    info.Active = ControlIsActive(SkinData);
    info.Width = Ctrl->Width();
    info.Height = Ctrl->Height();
    // The painter draws into the same cache that PrepareCache is building.
    info.Cache = SkinData->CacheBmp();
    return info;
}

void TkvSpeedButtonHandler::DrawGlyph()
{
    // Called after DrawCaption in PrepareCache, so the glyph lands on top of the text.
    DrawBtnGlyph(GlyphInfo());
}
