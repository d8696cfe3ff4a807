#include "skin/editors/sMaskEdit.h"

#include <optional>
#include <utility>

#include "classlib/controls/Forms.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/controls/sCtrlFrame.h"
#include "skin/core/sMessages.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/paint/sGraphUtils_Sections.h"
#include "skin/paint/sGraphUtils_Text.h"

namespace {

// The frame copied from the cache is always this wide.
constexpr int MaskEditFrame = 2;

} // namespace

TsMaskEdit::TsMaskEdit(TComponent* AOwner) : TMaskEdit(AOwner)
{
    FControlStyle -= csSetCaption;
    FCommonData = new TsCommonData(this, true);
    FCommonData->COC = COC_TsMaskEdit;
    if (FCommonData->SkinSection().empty())
        FCommonData->SetSkinSection(L"EDIT");
    FBoundLabel = new TsBoundLabel(this, FCommonData);
}

TsMaskEdit::~TsMaskEdit()
{
    delete std::exchange(FBoundLabel, nullptr);
    delete std::exchange(FCommonData, nullptr);
}

void TsMaskEdit::AfterConstruction()
{
    TMaskEdit::AfterConstruction();
    FCommonData->Loaded();
}

void TsMaskEdit::Loaded()
{
    TMaskEdit::Loaded();
    FCommonData->Loaded();
}

void TsMaskEdit::SetDisabledKind(TsDisabledKind Value)
{
    if (FDisabledKind == Value)
        return;
    FDisabledKind = Value;
    FCommonData->Invalidate();
}

void TsMaskEdit::Change()
{
    if (ComponentState().Contains(csLoading))
        return;
    TMaskEdit::Change();
}

bool TsMaskEdit::IsActive()
{
    return ControlIsActive(FCommonData);
}

int TsMaskEdit::BorderWidth() const
{
    if (BorderStyle() != bsSingle)
        return 0;
    return Ctl3D() ? 3 : 2;
}

// ---------------------------------------------------------------------------
// Painting.

void TsMaskEdit::PrepareCache()
{
    TsCommonData* d = FCommonData;
    InitCacheBmp(d);
    TBitmap* cache = d->FCacheBmp;
    const TRect all(0, 0, Width(), Height());
    if (!d->Skinned()) {
        FillDC(cache->Canvas()->Handle(), all, Color());
        PaintText();
        return;
    }
    const TPoint at{Left(), Top()};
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
    if (edit.empty())
        return;
    TsCommonData* d = FCommonData;
    TCanvas* c = d->FCacheBmp->Canvas();
    c->Font()->Assign(Font());
    const int w = BorderWidth();
    const int h = kvTextHeight(c, edit);
    // At the top, where the system's edit puts its line, not centred.
    TRect r(w, w, Width() - w, w + h + 2);
    if (PasswordChar()) {
        const UnicodeString hidden(edit.size(), PasswordChar());
        kvWriteTextEx(c, hidden.c_str(), true, r, GetStringFlags(this, taLeftJustify) | DT_NOPREFIX, d, IsActive());
        return;
    }
    kvWriteTextEx(c, edit.c_str(), true, r, DT_NOPREFIX | DT_EXTERNALLEADING, d, IsActive());
}

void TsMaskEdit::OurPaintHandler(HDC DC)
{
    TsCommonData* d = FCommonData;
    if (!HandleAllocated())
        return;
    // Only the window's own paint validates its update region; a paint into
    // a given DC (a print) leaves it alone.
    std::optional<WindowPaint> paint;
    if (!InAnimationProcess && !DC)
        paint.emplace(Handle());
    d->FUpdating = d->GetUpdating();
    if (d->FUpdating)
        return;
    d->BGChanged = HalfVisibleChanged(this, d) || d->BGChanged;
    if (d->BGChanged)
        PrepareCache();
    UpdateCorners(d, 0);
    OnWindowDC(DC, [&](HDC dc) {
        ::BitBlt(dc, 0, 0, Width(), Height(), d->FCacheBmp->Canvas()->Handle(), 0, 0, SRCCOPY);
    });
}

bool TsMaskEdit::BorderMayPaint()
{
    TWinControl* parent = Parent();
    if (!parent || !Visible() || !parent->Visible() || ControlState().Contains(csCreating) || !HandleAllocated())
        return false;
    return !FCommonData->GetUpdating();
}

void TsMaskEdit::CopyBorder(HDC DC)
{
    TsCommonData* d = FCommonData;
    if (d->BGChanged)
        PrepareCache();
    UpdateCorners(d, 0);
    BitBltBorder(DC, 0, 0, Width(), Height(), d->FCacheBmp->Canvas()->Handle(), 0, 0, MaskEditFrame);
}

void TsMaskEdit::PaintBorder(HDC DC)
{
    if (BorderStyle() == bsNone || !BorderMayPaint())
        return;
    OnWindowDC(DC, [&](HDC dc) { CopyBorder(dc); });
}

// ---------------------------------------------------------------------------
// Window procedure.

bool TsMaskEdit::Command(TMessage& Message)
{
    TsCommonData* d = FCommonData;
    switch (Message.WParamHi) {
    case SMC_SKIN_SET:
        if (!OwnManagerCommand(Message, d))
            return false;
        CommonWndProc(Message, d);
        return true;
    case SMC_SKIN_REMOVE:
        if (!OwnManagerCommand(Message, d))
            return false;
        CommonWndProc(Message, d);
        Invalidate();
        return true;
    case SMC_SKIN_REFRESH:
        if (!OwnManagerCommand(Message, d))
            return false;
        CommonWndProc(Message, d);
        if (HandleAllocated())
            ::SendMessageW(Handle(), WM_NCPAINT, 0, 0);
        Repaint();
        return true;
    case SMC_PARENT_UPDATED:
        if (!d->GetUpdating())
            return false;
        d->SetUpdating(false);
        if (HandleAllocated()) {
            ::InvalidateRect(Handle(), nullptr, TRUE);
            ::SendMessageW(Handle(), WM_NCPAINT, 0, 0);
        }
        return true;
    case SMC_IS_SKINNED:
        Message.Result = 1;
        return true;
    case SMC_GET_APPLICATION:
        Message.Result = reinterpret_cast<LRESULT>(Application);
        return true;
    default:
        return false;
    }
}

void TsMaskEdit::AfterInherited(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFOCUS:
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

void TsMaskEdit::WndProc(TMessage& Message)
{
    TsCommonData* d = FCommonData;
    if (!d) {
        TMaskEdit::WndProc(Message);
        return;
    }
    if (Message.Msg == SM_KORVEXCMD && Command(Message))
        return;
    if (!ControlIsReady(this) || !d->Skinned(true)) {
        TMaskEdit::WndProc(Message);
        BoundLabelFollows(FBoundLabel, this, FDisabledKind, Message);
        return;
    }
    switch (Message.Msg) {
    case WM_SETTEXT:
        if (ComponentState().Contains(csDesigning))
            d->BGChanged = true;
        break;
    case WM_PAINT:
        // Active, the system draws the text and the caret; else the whole
        // picture, text included, comes from the cache.
        if (ControlIsActive(d)) {
            TMaskEdit::WndProc(Message);
            PaintBorder(nullptr);
        } else {
            OurPaintHandler(reinterpret_cast<HDC>(Message.WParam));
        }
        return;
    case WM_ERASEBKGND:
    case CN_DRAWITEM:
        d->FUpdating = d->GetUpdating();
        if (InAnimationProcess || d->FUpdating)
            return;
        TMaskEdit::WndProc(Message);
        return;
    case WM_NCPAINT:
        if (!InAnimationProcess && !d->GetUpdating())
            PaintBorder(nullptr);
        return;
    case WM_PRINT: {
        HDC dc = reinterpret_cast<HDC>(Message.WParam);
        d->SetUpdating(false);
        if (d->BGChanged)
            PrepareCache();
        UpdateCorners(d, 0);
        OurPaintHandler(dc);
        TBitmap* cache = d->FCacheBmp;
        BitBltBorder(dc, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, BorderWidth());
        return;
    }
    case CM_COLORCHANGED:
    case CM_CHANGED:
        d->BGChanged = true;
        break;
    default:
        break;
    }
    // An answer of the common procedure is not handed to the system's edit,
    // which would overwrite it.
    if (!CommonWndProc(Message, d))
        TMaskEdit::WndProc(Message);
    if (!FCommonData)
        return;
    AfterInherited(Message);
    BoundLabelFollows(FBoundLabel, this, FDisabledKind, Message);
}

KV_BEGIN_PUBLISHED(TsMaskEdit, TMaskEdit)
    B.Object(L"BoundLabel", &C::BoundLabel);
    B.Set(L"DisabledKind", &C::DisabledKind, &C::SetDisabledKind, 1, {L"dkBlended", L"dkGrayed"}, L"TsDisabledKind");
    B.Object(L"SkinData", &C::SkinData);
KV_END_PUBLISHED

namespace {
[[maybe_unused]] const bool kRegistered = (RegisterClasses<TsMaskEdit>(), true);
} // namespace
