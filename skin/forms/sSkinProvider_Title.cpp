/*
 * Publishes and implements the properties behind a provider's title buttons, title icon and added
 * title. Every setter that changes what the caption layout reads calls the provider's
 * FactsChanged, so its frame reads the metrics again; changes to visibility, text and font also
 * redraw the caption through UpdateSkinCaption. Buttons reach their provider through their
 * collection's FOwner, which the collection clears when it is destroyed. Hints are shown and freed
 * per button through its own HintWnd.
 */
#include "skin/forms/sSkinProvider_Title.h"

#include "skin/core/sVclUtils.h"
#include "skin/forms/sSkinProvider.h"

// Enabled, UseSkinData and Visible are published with a default of true, matching the fields'
// initial values.
KV_BEGIN_PUBLISHED(TsTitleButton, TCollectionItem)
    B.Bool(L"Enabled", &C::Enabled, &C::SetEnabled, true);
    B.Object(L"Glyph", &C::Glyph);
    B.Str(L"Hint", &C::Hint, &C::SetHint);
    B.Str(L"Name", &C::Name, &C::SetName);
    B.Bool(L"UseSkinData", &C::UseSkinData, &C::SetUseSkinData, true);
    B.Bool(L"Visible", &C::Visible, &C::SetVisible, true);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsTitleIcon, TPersistent)
    B.Object(L"Glyph", &C::Glyph);
    B.Int(L"Height", &C::Height, &C::SetHeight, 0);
    B.Int(L"Width", &C::Width, &C::SetWidth, 0);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TkvAddedTitle, TPersistent)
    B.Str(L"Text", &C::Text, &C::SetText);
    B.Object(L"Font", &C::Font);
KV_END_PUBLISHED

namespace {

// Null for an item outside a TsTitleButtons collection, or once that collection has cleared its
// owner.
TsSkinProvider* ProviderOfButton(TCollection* Collection)
{
    auto* buttons = dynamic_cast<TsTitleButtons*>(Collection);
    return buttons ? buttons->FOwner : nullptr;
}

} // namespace

TsTitleButton::TsTitleButton(TCollection* Collection) : TCollectionItem(Collection), FGlyph(new TBitmap)
{
    // A glyph change is a layout fact too: it reaches FactsChanged through GlyphChanged.
    FGlyph->OnChange = Bind(this, &TsTitleButton::GlyphChanged);
    // A new button is named after its class until it is given a name.
    if (FName.empty())
        FName = ClassName();
}

void TsTitleButton::FactsChanged()
{
    if (TsSkinProvider* p = ProviderOfButton(Collection()))
        p->FactsChanged();
}

TsTitleButton::~TsTitleButton()
{
    // Its fade goes first: it points at this button's record.
    KillAnimation(BtnData);
    // The hint window is freed before the glyph, while the button is still whole.
    HideTitleButtonHint(this);
    FreeAndNil(FGlyph);
}

void TsTitleButton::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TsTitleButton*>(Source);
    if (!src) {
        // Any other source is left to the base class.
        TCollectionItem::Assign(Source);
        return;
    }
    // Everything but the visibility, which stays the button's own.
    FUseSkinData = src->FUseSkinData;
    FName = src->FName;
    FGlyph->Assign(src->FGlyph);
    FEnabled = src->FEnabled;
    FHint = src->FHint;
    OnMouseDown = src->OnMouseDown;
    OnMouseUp = src->OnMouseUp;
    // Event handlers are copied along with the data, then the provider is told.
    FactsChanged();
}

void TsTitleButton::SetEnabled(bool Value)
{
    FEnabled = Value;
    FactsChanged();
}

void TsTitleButton::SetVisible(bool Value)
{
    // An unchanged visibility neither marks the facts nor redraws, unlike SetEnabled, which always
    // reports.
    if (FVisible == Value)
        return;
    FVisible = Value;
    FactsChanged();
    if (TsSkinProvider* p = ProviderOfButton(Collection()))
        UpdateSkinCaption(p);
}

void TsTitleButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TsTitleButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

UnicodeString TsTitleButton::GetDisplayName()
{
    return FName;
}

TsTitleButtons::TsTitleButtons(TsSkinProvider* AOwner)
    : TCollection(TCollectionItemClass::Of<TsTitleButton>()), FOwner(AOwner)
{
}

TsTitleButtons::~TsTitleButtons()
{
    // The items must not reach a provider that is going.
    FOwner = nullptr;
}

TPersistent* TsTitleButtons::GetOwner()
{
    return FOwner;
}

void TsTitleButtons::Notify(TCollectionItem* Item, TCollectionNotification Action)
{
    // Every notification (an item added, removed or changed) marks the provider's facts stale.
    TCollection::Notify(Item, Action);
    if (FOwner)
        FOwner->FactsChanged();
}

TsTitleIcon::TsTitleIcon(TsSkinProvider* AOwner) : FOwner(AOwner), FGlyph(new TBitmap) {}

void TsTitleIcon::SetHeight(int Value)
{
    // The size is reported even when unchanged.
    FHeight = Value;
    if (FOwner)
        FOwner->FactsChanged();
}

void TsTitleIcon::SetWidth(int Value)
{
    FWidth = Value;
    if (FOwner)
        FOwner->FactsChanged();
}

TsTitleIcon::~TsTitleIcon()
{
    FreeAndNil(FGlyph);
}

TkvAddedTitle::TkvAddedTitle(TsSkinProvider* AOwner) : FOwner(AOwner), FFont(new TFont) {}

TkvAddedTitle::~TkvAddedTitle()
{
    FreeAndNil(FFont);
}

void TkvAddedTitle::SetText(const UnicodeString& Value)
{
    FText = Value;
    if (FOwner)
        UpdateSkinCaption(FOwner);
}

void TkvAddedTitle::SetFont(TFont* Value)
{
    FFont->Assign(Value);
    if (FOwner)
        UpdateSkinCaption(FOwner);
}

TPersistent* TkvAddedTitle::GetOwner()
{
    return FOwner;
}

// ---------------------------------------------------------------------------
// Title-button hints.

void ShowTitleButtonHint(TsTitleButton* Button)
{
    // Any earlier hint is freed first, so a button has at most one.
    HideTitleButtonHint(Button);
    const UnicodeString hint = Button->Hint();
    if (hint.empty())
        return;
    Button->HintWnd.reset(new THintWindow(nullptr));
    THintWindow* wnd = Button->HintWnd.get();
    wnd->SetColor(clInfoBk);
    const TPoint mouse = kvMousePos();
    // Measured at a width of at most 800, then placed 8 pixels right of and 16 below the cursor.
    TRect r = wnd->CalcHintRect(800, hint, nullptr);
    ::OffsetRect(&r, mouse.x + 8, mouse.y + 16);
    TsTitleButtons* owner = dynamic_cast<TsTitleButtons*>(Button->Collection());
    if (owner && owner->FOwner && owner->FOwner->Form && owner->FOwner->Form->HandleAllocated()) {
        // Pulled back inside the form's work area on the right and bottom. Example: right 1930
        // against a work area ending at 1920 shifts the hint 10 pixels left.
        const TRect wa = FormWorkArea(owner->FOwner->Form);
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
    // Fades in over 200 ms only for hints under 100 characters, when AnimateWindowProc exists and
    // the system has both tooltip animation and fade turned on.
    if (hint.size() < 100 && AnimateWindowProc && animate && fade)
        AnimateWindowProc(h, 200, AW_BLEND);
    ::ShowWindow(h, SW_SHOWNOACTIVATE);
    wnd->Invalidate();
}

void HideTitleButtonHint(TsTitleButton* Button)
{
    Button->HintWnd.reset();
}
