/*
 * Implements the skinned single-line edit on the shared edit frame host. The frame's window
 * procedure sends each message through the hooks here, and they choose whether the system's edit,
 * the cache bitmap or both do the painting. PrepareCache builds the cache from the skin section,
 * then the text, then the disabled look when disabled. PaintBorder and the WM_PRINT path copy only
 * the frame strip of that cache, and the helpers at the top give its width. Most paths first
 * refresh the updating flag and draw nothing while it is set or a form animation runs;
 * AfterInherited clears the flag when the parent reports an update.
 */
#include "skin/editors/sEdit.h"

#include "classlib/controls/Forms.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/controls/sCtrlFrame.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"

namespace {

// Gives the pixels of a single-style border. For example, bsSingle with Ctl3D gives 2 and a flat
// one gives 1; any other border style gives 0, so only bevels can count.
int SingleBorder(TCustomEdit* Edit)
{
    if (Edit->BorderStyle() != bsSingle)
        return 0;
    return Edit->Ctl3D() ? 2 : 1;
}

// Gives one pixel for each bevel that is not bvNone, so the result runs from 0 to 2.
int BevelCount(TWinControl* Control)
{
    return (Control->BevelInner() != bvNone ? 1 : 0) + (Control->BevelOuter() != bvNone ? 1 : 0);
}

} // namespace

// With a single border only the border counts and bevels are ignored. Without one, each set bevel
// adds a pixel, so a raised inner and outer bevel give 2.
int EditFrameWidth(TCustomEdit* Edit)
{
    if (Edit->BorderStyle() == bsSingle)
        return SingleBorder(Edit);
    return BevelCount(Edit);
}

// The print frame counts only the single border and never bevels, so a borderless edit prints no
// frame strip.
int EditPrintFrameWidth(TCustomEdit* Edit) { return SingleBorder(Edit); }

// Bevels add to the inset only when BevelKind is set. For example, a Ctl3D single border with two
// bevels gives 4 with a bevel kind and 2 without one.
int EditTextInset(TCustomEdit* Edit)
{
    return SingleBorder(Edit) + (Edit->BevelKind() != bkNone ? BevelCount(Edit) : 0);
}

// ---------------------------------------------------------------------------

TsEdit::TsEdit(TComponent* AOwner) : TEdit(AOwner)
{
    // The skin data must exist before any hook runs, because the hooks read FCommonData without a
    // null check; OwnCommand is the one exception.
    CreateSkinData(COC_TsEdit);
}

TsEdit::~TsEdit()
{
    FreeSkinData();
}

void TsEdit::AfterConstruction()
{
    TEdit::AfterConstruction();
    // The frame is told both after construction and after streaming, so its Loaded step runs
    // whether or not the control is read from a form.
    FFrame.Loaded();
}

void TsEdit::Loaded()
{
    TEdit::Loaded();
    FFrame.Loaded();
}

void TsEdit::PrepareCache()
{
    TsCommonData* d = FCommonData.get();
    InitCacheBmp(d);
    // Passes 1 for the section's active look and 0 for the normal one.
    const int state = ControlIsActive(d) ? 1 : 0;
    PaintItem(d, GetParentCache(d), true, state, TRect(0, 0, Width(), Height()), TPoint{Left(), Top()},
              d->CacheBmp(), false);
    // The text goes on after the section so it lies over the background, and the disabled look
    // goes last so it covers both.
    PaintText();
    if (!Enabled())
        PaintDisabledLook(this, d, FDisabledKind);
    // Marks the cache current, so PaintCache and CopyBorder skip rebuilding it until something
    // sets BGChanged again.
    d->BGChanged = false;
}

void TsEdit::PaintText()
{
    TsCommonData* d = FCommonData.get();
    TCanvas* c = d->CacheBmp()->Canvas();
    c->Font()->Assign(Font());
    // The field inside the frame and the bevels, one pixel in from the
    // top-left; one line in it, no prefixes.
    const int a = EditTextInset(this);
    // For example, an inset of 2 on a 100x21 edit gives the rectangle (3,3)-(98,19).
    TRect r(a + 1, a + 1, Width() - a, Height() - a);
    UnicodeString text = Text();
    // Each character is replaced by the password character, so the cache shows as many characters
    // as the real text but never the text itself.
    if (PasswordChar())
        text = UnicodeString(text.size(), PasswordChar());
    kvWriteTextEx(c, text.c_str(), true, r, GetStringFlags(this, Alignment()) | 0x830, d, ControlIsActive(d));
}

void TsEdit::PaintBorder()
{
    TsCommonData* d = FCommonData.get();
    // The frame needs a window handle, because it is drawn through the window's DC.
    if (InAnimationProcess || !HandleAllocated())
        return;
    // Stores the value GetUpdating computes so that IsUpdating tests the current state.
    d->SetUpdating(d->GetUpdating());
    if (d->IsUpdating())
        return;
    // A null DC makes OnWindowDC use the whole window's DC, so the frame lands in the non-client
    // area.
    OnWindowDC(nullptr, [&](HDC dc) { CopyBorder(dc, EditFrameWidth(this)); });
}

void TsEdit::ApplySkinColours()
{
    TsCommonData* d = FCommonData.get();
    TsSkinManager* m = d->GetSkinManager();
    // With no manager, or with an index outside its skin table, the colours are left unchanged.
    if (!m || !m->IsValidSkinIndex(d->SkinIndex))
        return;
    const TsGeneralData& g = m->gd[d->SkinIndex];
    const bool active = ControlIsActive(d);
    const TColor colour = active ? g.HotColor : g.Color;
    // Index 1 of the font colour arrays is used in both states.
    const TColor fontColour = active ? g.HotFontColor[1] : g.FontColor[1];
    // A colour is set only when it differs and no custom one was chosen, so repeated paints do not
    // set the same value again.
    if (!d->CustomColor() && Color() != colour)
        SetColor(colour);
    if (!d->CustomFont() && Font()->Color() != fontColour)
        Font()->SetColor(fontColour);
}

// ---------------------------------------------------------------------------
// The frame's hooks

bool TsEdit::SkinCommandAfter(TMessage& Message)
{
    // Redraws the frame, the background and the client together, so a refreshed skin appears at
    // once.
    if (Message.WParamHi == SMC_SKIN_REFRESH && !InAnimationProcess && HandleAllocated())
        ::RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
    return true;
}

bool TsEdit::OwnCommand(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    if (!d)
        return false;
    switch (Message.WParamHi) {
    case SMC_GET_TEXTURED:
        Message.LParam = 0;
        return true;
    case SMC_GET_BG_COLOR:
        // Skinned, CommonWndProc answers with the section's colour.
        if (d->Skinned())
            return false;
        // Unskinned, the answer is the control's own colour converted with ColorToRGB, which
        // resolves system colour constants.
        Message.Result = ColorToRGB(Color());
        return true;
    default:
        return false;
    }
}

void TsEdit::PaintSkinned(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    d->SetUpdating(d->GetUpdating());
    // BeginPaint and EndPaint validate the update region; without them Windows would keep sending
    // WM_PAINT.
    if (InAnimationProcess || d->IsUpdating()) {
        // Not now: the request is only validated.
        PAINTSTRUCT ps{};
        ::BeginPaint(Handle(), &ps);
        ::EndPaint(Handle(), &ps);
        return;
    }
    // The colours are applied before the system's edit paints, so it draws in the skin's hot or
    // normal colours.
    ApplySkinColours();
    // When disabled, the whole cached picture is copied instead, using WParam as the DC; a WParam
    // of 0 means the whole window.
    if (Enabled())
        TEdit::WndProc(Message);
    else
        OurPaintHandler(reinterpret_cast<HDC>(Message.WParam));
}

void TsEdit::PrintWithFrame(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    // A print ignores any wait for the parent: the updating flag is cleared and the cache is
    // rebuilt unconditionally.
    d->SetUpdating(false);
    PrepareCache();
    UpdateCorners(d, 0);
    const int fw = EditPrintFrameWidth(this);
    const int w = d->CacheBmp()->Width();
    const int h = d->CacheBmp()->Height();
    HDC cache = d->CacheBmp()->Canvas()->Handle();
    BitBltBorder(dc, 0, 0, w, h, cache, 0, 0, fw);
    // PaintCache rebuilds the cache again only if BGChanged was set in the meantime.
    OurPaintHandler(dc);
    // Disabled, the picture is the whole control, as on the screen: the
    // system's print would lay its own disabled look over it (its frame
    // inside the skin's, its grey text lower than the picture's).
    if (!Enabled())
        return;
    // The client area is printed over the picture, inside the frame;
    // the caller gets its DC back as it gave it.
    const int saved = ::SaveDC(dc);
    // For example, fw 2 on a 100x21 cache moves the origin to (2,2) and clips to 96x17 before the
    // frame passes the print on.
    POINT old{};
    ::OffsetViewportOrgEx(dc, fw, fw, &old);
    ::IntersectClipRect(dc, 0, 0, w - 2 * fw, h - 2 * fw);
    FFrame.PassOn(Message);
    ::RestoreDC(dc, saved);
}

void TsEdit::PassUnlessWaiting(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    d->SetUpdating(d->GetUpdating());
    // Unlike the masked edit's version, a disabled edit does not get the erase, because its whole
    // picture comes from the cache.
    if (!InAnimationProcess && !d->IsUpdating() && Enabled())
        TEdit::WndProc(Message);
}

bool TsEdit::DoPaint(TsPaintRequest& Request)
{
    // Returning false leaves unskinned requests to the default handling.
    if (!Request.Skinned)
        return false;
    if (Request.Paint())
        PaintSkinned(Request.Message);
    else if (Request.Erase())
        PassUnlessWaiting(Request.Message);
    else if (Request.Print())
        PrintWithFrame(Request.Message);
    else
        return false;  // WM_PRINTCLIENT: the system's client print
    return true;
}

bool TsEdit::OwnSkinnedMessage(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    switch (Message.Msg) {
    case CN_DRAWITEM:
        PassUnlessWaiting(Message);
        return true;
    // The frame always comes from the cache and never from the system; during an animation nothing
    // is drawn, yet the message still counts as handled.
    case WM_NCPAINT:
        if (!InAnimationProcess)
            PaintBorder();
        return true;
    case CM_COLORCHANGED:
        // A custom colour marks the cache stale, and returning false lets the message continue.
        if (d->CustomColor())
            d->BGChanged = true;
        return false;
    default:
        return false;
    }
}

void TsEdit::AfterInherited(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    switch (Message.Msg) {
    case WM_SIZE:
        // The frame must be redrawn at the new size; WM_NCPAINT comes back through WndProc to
        // PaintBorder.
        if (HandleAllocated())
            ::SendMessageW(Handle(), WM_NCPAINT, 0, 0);
        break;
    case WM_KILLFOCUS:
    case CM_EXIT:
        // Clearing the focus and hover states and marking the cache stale makes the next paint use
        // the normal look instead of the active one.
        d->SetFocused(false);
        d->SetMouseAbove(false);
        d->BGChanged = true;
        if (Visible())
            Repaint();
        break;
    case WM_SETTEXT:
    case WM_SETFONT:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
        // Skipped while the form is streaming, when values are still arriving, and during
        // animations.
        if (!ComponentState().Contains(csLoading) && !InAnimationProcess) {
            d->Invalidate();
            if (HandleAllocated())
                ::SendMessageW(Handle(), WM_NCPAINT, 0, 0);
        }
        break;
    default:
        // When the parent reports an update while this edit was waiting, the wait ends and both
        // the client and the frame are repainted.
        if (Message.Msg == SM_KORVEXCMD && Message.WParamHi == SMC_PARENT_UPDATED && d->IsUpdating()) {
            d->SetUpdating(false);
            Repaint();
            if (HandleAllocated())
                ::SendMessageW(Handle(), WM_NCPAINT, 0, 0);
        }
        break;
    }
}

KV_BEGIN_PUBLISHED(TsEdit, TEdit)
    B.Object(L"SkinData", &C::SkinData);
    B.Object(L"BoundLabel", &C::BoundLabel);
    B.Set(L"DisabledKind", &C::DisabledKind, &C::SetDisabledKind, 1, {L"dkBlended", L"dkGrayed"}, L"TsDisabledKind");
KV_END_PUBLISHED

namespace {
// Registers the class during static initialisation; the comma expression yields true so that a
// constant can hold the result.
[[maybe_unused]] const bool kRegistered = (RegisterClasses<TsEdit>(), true);
} // namespace
