/*
 * Implements the base label, TsLabel and TsEditLabel. Each paint first recolours the font from the
 * active default skin manager, paints an optional named skin section over the parent's background,
 * then draws the text. A flag shared across the unit tells the skin's recolouring during Paint
 * apart from the application's own font changes, which WndProc answers by resizing and
 * invalidating. The application's colour is saved when the skin first takes over and restored when
 * the skin is removed or UseSkinColor is switched off.
 */
#include "skin/controls/sLabel.h"

#include <utility>

#include "classlib/controls/Forms.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/controls/sLabel_Private.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sGraphUtils_Colors.h"

namespace slabel_detail {

// True only while Paint recolours a label's font. It is one flag for every label in this unit, and
// WndProc reads it to let the resulting CM_FONTCHANGED pass without effect.
bool PaintGuard = false;

// Returns the default manager only when it exists, has active skin data and is not being
// destroyed. Every caller treats nullptr as unskinned.
TsSkinManager* ActiveManager()
{
    TsSkinManager* m = DefaultManager;
    if (!m || !m->SkinData || !m->SkinData->Active || m->IsDestroying())
        return nullptr;
    return m;
}

// Returns the skin command code from the high word of WParam, or 0 for any other message.
int KorvexCommand(const TMessage& Message)
{
    return Message.Msg == SM_KORVEXCMD ? HIWORD(Message.WParam) : 0;
}

} // namespace slabel_detail

using namespace slabel_detail;

TCacheInfo GetParentCache(TControl* Control)
{
    // Without a control or parent, the info stays btUnknown with PleaseDraw off and is converted
    // as it is.
    TkvBGInfo info{};
    info.BgType = btUnknown;
    info.PleaseDraw = false;
    if (Control && Control->Parent())
        GetBGInfo(&info, Control->Parent(), false);
    return BGInfoToCI(&info);
}

// ---------------------------------------------------------------------------
// TsCustomLabel

TsCustomLabel::TsCustomLabel(TComponent* AOwner) : TCustomLabel(AOwner)
{
    SetTransparent(true);
}

void TsCustomLabel::SetSkinSection(const UnicodeString& Value)
{
    if (FSkinSection != Value) {
        FSkinSection = Value;
        Repaint();
    }
}

bool TsCustomLabel::DesignedInFrame() const
{
    // Applies only at design time. The whole owner chain is walked, so a frame anywhere above the
    // label counts.
    if (!ComponentState().Contains(csDesigning))
        return false;
    for (TComponent* o = Owner(); o; o = o->Owner())
        if (dynamic_cast<TCustomFrame*>(o))
            return true;
    return false;
}

TFont* TsCustomLabel::GetCurrentFont()
{
    if (TsSkinManager* m = ActiveManager()) {
        const int i = GetFontIndex(this, -1, m);
        // Uses the font colour of the label's skin index, or the manager's global font colour when
        // no index is found.
        const TColor c = i >= 0 ? m->gd[size_t(i)].FontColor[1] : m->GetGlobalFontColor();
        // The key colour means the skin gives no colour, so the font keeps the one it has.
        if (c != TColor(kvKeyColor))
            TakeSkinColour(c);
    }
    return Font();
}

void TsCustomLabel::TakeSkinColour(TColor Colour)
{
    TFont* font = Font();
    // Taking the colour the font already shows changes nothing, not even the saved own colour.
    if (Colour == font->Color())
        return;
    // A colour other than the skin's last one is the application's.
    if (!FSkinColoured || font->Color() != FSkinColour)
        FOwnColour = font->Color();
    FSkinColoured = true;
    FSkinColour = Colour;
    font->SetColor(Colour);
}

void TsCustomLabel::GiveOwnColourBack()
{
    // The flag is cleared in every case. The colour is restored only while the font still shows
    // the skin's, so a colour the application set meanwhile stays.
    if (std::exchange(FSkinColoured, false) && Font()->Color() == FSkinColour)
        Font()->SetColor(FOwnColour);
}

void TsCustomLabel::Paint()
{
    if (!IsDestroying()) {
        if (!PaintGuard) {
            // The font changes made here are the skin's, not the
            // application's: the label neither resizes nor repaints for them.
            TFlagScope guard(PaintGuard, true);
            TFont* f = GetCurrentFont();
            // An override may return a font other than Font(), and that font is copied in under
            // the guard.
            if (f != Font())
                Font()->Assign(f);
            TsSkinManager* m = ActiveManager();
            // A named skin section's font colour wins over the one GetCurrentFont gave.
            const int i = m && !FSkinSection.empty() ? m->GetSkinIndex(FSkinSection) : -1;
            if (i >= 0)
                TakeSkinColour(m->gd[size_t(i)].FontColor[1]);
        }
        // The section is painted even in a nested paint, where recolouring was skipped. Only
        // destruction skips it.
        PaintSection();
    }
    TCustomLabel::Paint();
}

void TsCustomLabel::PaintSection()
{
    TsSkinManager* m = ActiveManager();
    if (!m || FSkinSection.empty())
        return;
    const int i = m->GetSkinIndex(FSkinSection);
    if (i < 0)
        return;
    PaintItem(i, FSkinSection, GetParentCache(this), true, 0, TRect(0, 0, Width(), Height()), TPoint(Left(), Top()),
              Canvas()->Handle(), m);
}

void TsCustomLabel::DoDrawText(TRect& Rect, UINT Flags)
{
    if (Enabled() || !ActiveManager()) {
        TCustomLabel::DoDrawText(Rect, Flags);
        return;
    }
    // Disabled under a skin: one draw in 40 % font colour and 60 % what
    // the parent shows.
    const UnicodeString text = PrepareDrawText(Flags);
    // The disabled text is mixed with the parent's colour, or with the label's own Color when it
    // has no parent.
    const TColor back = Parent() ? GetControlColor(Parent()) : ColorToRGB(Color());
    HDC dc = Canvas()->Handle();
    SelectedObject font(dc, Font()->Handle());
    BkModeScope mode(dc, TRANSPARENT);
    TextColorScope colour(dc, ColorToRGB(MixColors(ColorToRGB(Font()->Color()), back, 0.4)));
    ::DrawTextW(dc, text.c_str(), int(text.size()), &Rect, Flags);
}

void TsCustomLabel::WndProc(TMessage& Message)
{
    // Outside destruction, the inherited handler never sees CM_FONTCHANGED. This branch does the
    // auto-size and repaint itself, and does neither for the skin's changes.
    if (Message.Msg == CM_FONTCHANGED && !IsDestroying()) {
        // The skin's own colour changes during a paint go no further.
        if (!PaintGuard) {
            if (AutoSize())
                AdjustBounds();
            Invalidate();
        }
        return;
    }
    TCustomLabel::WndProc(Message);
    // Skin commands are looked at only after the inherited handler has run.
    switch (KorvexCommand(Message)) {
    case SMC_SKIN_REMOVE:
        // The label shows what it shows without ever having had the skin.
        if (!IsDestroying() && Message.LParam == reinterpret_cast<LPARAM>(DefaultManager)) {
            GiveOwnColourBack();
            Invalidate();
        }
        break;
    case SMC_SKIN_REFRESH:
        // Only at design time does a skin refresh invalidate the label.
        if (ComponentState().Contains(csDesigning))
            Invalidate();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// TsLabel

TFont* TsLabel::GetCurrentFont()
{
    // Keeps the application's font untouched while destroying, unskinned, switched off or designed
    // inside a frame.
    if (IsDestroying() || !ActiveManager() || !FUseSkinColor || DesignedInFrame())
        return Font();
    return TsCustomLabel::GetCurrentFont();
}

void TsLabel::SetUseSkinColor(bool Value)
{
    if (FUseSkinColor == Value)
        return;
    FUseSkinColor = Value;
    // Switching the skin colour back on takes effect at the next paint, through GetCurrentFont.
    if (!Value)
        GiveOwnColourBack();
    Invalidate();
}

// ---------------------------------------------------------------------------
// TsEditLabel

TsEditLabel::TsEditLabel(TComponent* AOwner, TsBoundLabel* BoundStruct) : TsLabel(AOwner), BoundLabel(BoundStruct) {}

TsEditLabel* TsEditLabel::InternalCreate(TComponent* AOwner, TsBoundLabel* BoundStruct)
{
    return New<TsEditLabel>(AOwner, BoundStruct);
}

TsEditLabel::~TsEditLabel()
{
    // Clearing the pointer before the call means the bound label is told only once, whichever of
    // BeforeDestruction and the destructor runs first.
    if (TsBoundLabel* b = std::exchange(BoundLabel, nullptr))
        b->LabelGone(this);
}

void TsEditLabel::BeforeDestruction()
{
    if (TsBoundLabel* b = std::exchange(BoundLabel, nullptr))
        b->LabelGone(this);
    TsLabel::BeforeDestruction();
}

// ---------------------------------------------------------------------------
// Published properties

KV_BEGIN_PUBLISHED(TsCustomLabel, TCustomLabel)
    B.Bool(L"Transparent", &C::Transparent, &C::SetTransparent, true);
    B.Str(L"SkinSection", &C::SkinSection, &C::SetSkinSection);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsLabel, TsCustomLabel)
    B.Bool(L"UseSkinColor", &C::UseSkinColor, &C::SetUseSkinColor, true);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsEditLabel, TsLabel)
KV_END_PUBLISHED

void RegisterLabelClasses()
{
    // TsCustomLabel and TsEditLabel are left out: only these four classes are registered.
    RegisterClasses<TsLabel, TsWebLabel, TsStickyLabel, TsLabelFX>();
}

namespace {
// Form resources may name these classes as soon as this unit is linked in.
[[maybe_unused]] const bool kRegistered = (RegisterLabelClasses(), true);
} // namespace
