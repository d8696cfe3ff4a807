/*
 * Implements the skinned masked edit on the shared edit frame host. The system draws the text and
 * caret only while the control is active, and the frame is then laid over them from the cache.
 * Otherwise the whole picture, text included, is copied from the cache. Unskinned, PrepareCache
 * fills the cache with the control's colour; skinned, it draws the section with or without its
 * frame according to the border style. The frame's hooks route paint, erase, print and
 * client-print requests, end the parent wait on SMC_PARENT_UPDATED, and mark the cache stale on
 * colour and change messages.
 */
#include "skin/editors/sMaskEdit.h"

#include "classlib/controls/Forms.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/controls/sCtrlFrame.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"

TsMaskEdit::TsMaskEdit(TComponent* AOwner) : TMaskEdit(AOwner)
{
    FControlStyle -= csSetCaption;
    CreateSkinData(COC_TsMaskEdit);
    // EDIT is set only when the skin data came with an empty section name.
    if (FCommonData->SkinSection().empty())
        FCommonData->SetSkinSection(L"EDIT");
}

TsMaskEdit::~TsMaskEdit()
{
    FreeSkinData();
}

void TsMaskEdit::AfterConstruction()
{
    TMaskEdit::AfterConstruction();
    FFrame.Loaded();
}

void TsMaskEdit::Loaded()
{
    TMaskEdit::Loaded();
    FFrame.Loaded();
}

void TsMaskEdit::Change()
{
    // Change is not raised while streaming, so handlers do not fire for loaded values.
    if (ComponentState().Contains(csLoading))
        return;
    TMaskEdit::Change();
}

bool TsMaskEdit::IsActive()
{
    return ControlIsActive(FCommonData.get());
}

int TsMaskEdit::BorderWidth() const
{
    if (BorderStyle() != bsSingle)
        return 0;
    // For example, bsSingle with Ctl3D gives 3 and a flat one gives 2. The value serves both as
    // the text offset and as the print frame width.
    return Ctl3D() ? 3 : 2;
}

// ---------------------------------------------------------------------------
// Painting.

void TsMaskEdit::PrepareCache()
{
    TsCommonData* d = FCommonData.get();
    InitCacheBmp(d);
    TBitmap* cache = d->CacheBmp();
    const TRect all(0, 0, Width(), Height());
    // Unskinned, there is no frame and no disabled look, and BGChanged stays set, so every paint
    // rebuilds the cache.
    if (!d->Skinned()) {
        FillDC(cache->Canvas()->Handle(), all, Color());
        PaintText();
        return;
    }
    const TPoint at{Left(), Top()};
    // A single border draws the section with its frame and active state; otherwise only the
    // background is drawn, in state 0.
    if (BorderStyle() == bsSingle)
        PaintItem(d, GetParentCache(d), true, IsActive() ? 1 : 0, all, at, cache, false);
    else
        PaintItemBG(d, GetParentCache(d), 0, all, at, cache);
    PaintText();
    if (!Enabled())
        PaintDisabledLook(this, d, FDisabledKind);
    d->BGChanged = false;
}

void TsMaskEdit::PaintText()
{
    const UnicodeString edit = EditText();
    // An empty edit text leaves the cache without any text.
    if (edit.empty())
        return;
    TsCommonData* d = FCommonData.get();
    TCanvas* c = d->CacheBmp()->Canvas();
    c->Font()->Assign(Font());
    const int w = BorderWidth();
    const int h = kvTextHeight(c, edit);
    // At the top, where the system's edit puts its line, not centred.
    TRect r(w, w, Width() - w, w + h + 2);
    if (PasswordChar()) {
        const UnicodeString hidden(edit.size(), PasswordChar());
        // A masked text is drawn as that many password characters, always left-justified.
        kvWriteTextEx(c, hidden.c_str(), true, r, GetStringFlags(this, taLeftJustify) | DT_NOPREFIX, d, IsActive());
        return;
    }
    // The plain text is drawn without the alignment setting.
    kvWriteTextEx(c, edit.c_str(), true, r, DT_NOPREFIX | DT_EXTERNALLEADING, d, IsActive());
}

void TsMaskEdit::OurPaintHandler(HDC DC)
{
    // UrgentWaits is false, so the cache is rebuilt even while an urgent paint is pending.
    PaintCache(DC, false);
}

bool TsMaskEdit::BorderMayPaint()
{
    TWinControl* parent = Parent();
    if (!parent || !Visible() || !parent->Visible() || ControlState().Contains(csCreating) || !HandleAllocated())
        return false;
    return !FCommonData->GetUpdating();
}

void TsMaskEdit::PaintBorder(HDC DC)
{
    if (BorderStyle() == bsNone || !BorderMayPaint())
        return;
    // The frame strip copied is MaskEditFrame wide, not BorderWidth.
    OnWindowDC(DC, [&](HDC dc) { CopyBorder(dc, MaskEditFrame); });
}

// ---------------------------------------------------------------------------
// Window procedure.

bool TsMaskEdit::SkinCommandAfter(TMessage& Message)
{
    switch (Message.WParamHi) {
    case SMC_SKIN_REMOVE:
        Invalidate();
        break;
    case SMC_SKIN_REFRESH:
        // On a refresh the frame is redrawn first, then the client repaints synchronously.
        if (HandleAllocated())
            ::SendMessageW(Handle(), WM_NCPAINT, 0, 0);
        Repaint();
        break;
    default:
        break;
    }
    return true;
}

bool TsMaskEdit::OwnCommand(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    // Only SMC_PARENT_UPDATED while waiting is handled here; every other command goes to the
    // default handling.
    if (!d || Message.WParamHi != SMC_PARENT_UPDATED || !d->GetUpdating())
        return false;
    d->SetUpdating(false);
    if (HandleAllocated()) {
        ::InvalidateRect(Handle(), nullptr, TRUE);
        ::SendMessageW(Handle(), WM_NCPAINT, 0, 0);
    }
    return true;
}

void TsMaskEdit::PassUnlessWaiting(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    d->SetUpdating(d->GetUpdating());
    // Unlike the plain edit's version, a disabled control still passes the message on.
    if (!InAnimationProcess && !d->IsUpdating())
        TMaskEdit::WndProc(Message);
}

void TsMaskEdit::PrintSkinned(HDC DC)
{
    TsCommonData* d = FCommonData.get();
    d->SetUpdating(false);
    if (d->BGChanged)
        PrepareCache();
    UpdateCorners(d, 0);
    OurPaintHandler(DC);
    TBitmap* cache = d->CacheBmp();
    // After the whole picture, the frame strip is copied again at BorderWidth wide.
    BitBltBorder(DC, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, BorderWidth());
}

void TsMaskEdit::PrintClientPart(HDC DC)
{
    // The cache holds the frame too: the whole picture, as a print of the
    // window shows it (with what a descendant adds, the button), and its
    // client part at the context's origin.
    RECT w, c;
    ::GetWindowRect(Handle(), &w);
    ::GetClientRect(Handle(), &c);
    POINT at{0, 0};
    ::ClientToScreen(Handle(), &at);
    TOwned<TBitmap> whole(CreateBmp24(w.right - w.left, w.bottom - w.top));
    // The whole window is printed into a bitmap of the window's size through the control's own
    // procedure.
    TMessage print = MakeMessage(WM_PRINT, WPARAM(whole->Canvas()->Handle()), PRF_CLIENT | PRF_NONCLIENT);
    TLifeWatch life(this);
    FFrame.WndProc(print);
    // The copy happens only if the control survived the nested print. It starts at the client
    // origin's offset in the window: a window at (100,50) with its client at (102,52) copies from
    // (2,2).
    if (life.Alive())
        ::BitBlt(DC, 0, 0, c.right, c.bottom, whole->Canvas()->Handle(), at.x - w.left, at.y - w.top, SRCCOPY);
}

bool TsMaskEdit::DoPaint(TsPaintRequest& Request)
{
    if (!Request.Skinned)
        return false;
    TsCommonData* d = FCommonData.get();
    if (Request.Paint()) {
        // Active, the system draws the text and the caret; else the whole
        // picture, text included, comes from the cache.
        if (ControlIsActive(d)) {
            TMaskEdit::WndProc(Request.Message);
            // After the system paints, the frame is copied again from the cache over the
            // non-client area.
            PaintBorder(nullptr);
        } else {
            OurPaintHandler(Request.DC());
        }
    } else if (Request.Erase()) {
        PassUnlessWaiting(Request.Message);
    } else if (Request.Print()) {
        PrintSkinned(Request.DC());
    } else if (Request.DC()) {
        PrintClientPart(Request.DC());
    }
    return true;
}

bool TsMaskEdit::OwnSkinnedMessage(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    switch (Message.Msg) {
    case WM_SETTEXT:
        // Setting the text marks the cache stale only at design time.
        if (ComponentState().Contains(csDesigning))
            d->BGChanged = true;
        return false;
    case CN_DRAWITEM:
        PassUnlessWaiting(Message);
        return true;
    case WM_NCPAINT:
        if (!InAnimationProcess && !d->GetUpdating())
            PaintBorder(nullptr);
        return true;
    case CM_COLORCHANGED:
    case CM_CHANGED:
        // Both messages mark the cache stale and then continue on.
        d->BGChanged = true;
        return false;
    default:
        return false;
    }
}

void TsMaskEdit::AfterInherited(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFOCUS:
        // Gaining focus invalidates the control so that the active look gets painted.
        Invalidate();
        break;
    case WM_SETFONT:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
        FCommonData->Invalidate();
        break;
    default:
        break;
    }
}

KV_BEGIN_PUBLISHED(TsMaskEdit, TMaskEdit)
    B.Object(L"BoundLabel", &C::BoundLabel);
    B.Set(L"DisabledKind", &C::DisabledKind, &C::SetDisabledKind, 1, {L"dkBlended", L"dkGrayed"}, L"TsDisabledKind");
    B.Object(L"SkinData", &C::SkinData);
KV_END_PUBLISHED

namespace {
// Registers the class during static initialisation; the comma expression yields true for the
// constant to hold.
[[maybe_unused]] const bool kRegistered = (RegisterClasses<TsMaskEdit>(), true);
} // namespace
