/*
 * Builds a shared alpha image list, on first use, from the program's RCDATA PNG pictures named in
 * kvGlyphsResNames. It also implements TsGlyphMode, the published glyph settings of a combo-edit
 * control's button. TsGlyphMode stores the image list and the three indices itself. It forwards
 * Blend, Grayed and Hint to the owner's button, but Blend and Grayed only while that button is
 * ready. Changing the list or an index, or the list being freed, calls Invalidate, which resizes
 * the button to the glyph width and sets its frame count.
 */
#include "skin/paint/sGlyphUtils.h"

#include <windows.h>
#include <commctrl.h>

#include "classlib/rtl/Classes.h"
#include "skin/paint/kvAlphaImageList.h"
#include "skin/paint/kvPNG.h"
#include "skin/paint/kvPNG_Draw.h"

const wchar_t* const kvGlyphsResNames[kvGlyphsCount] = {L"SF", L"SR", L"SD", L"SE", L"SC"};

namespace {

// The shared list is null before first use and after FreeResImgList.
TsAlphaImageList* gResImgList = nullptr;

// Frees the list at shut-down.  It is made right after the list, so it goes
// before anything the list's making first brought to life.
struct TResImgListLife {
    ~TResImgListLife() { FreeResImgList(); }
};

// An icon of the RCDATA picture Name: the picture's alpha alone decides
// transparency (MakeIcon32 gives a 32-bit picture an all-opaque mask).
HICON GlyphIcon(const wchar_t* Name)
{
    try {
        // The picture is read from the program's own module.
        TResourceStream res(::GetModuleHandleW(nullptr), Name);
        TOwned<TPNGGraphic> png(New<TPNGGraphic>());
        png->LoadFromStream(&res);
        // Converting to 32 bits makes MakeIcon32 take transparency from the alpha channel.
        png->SetPixelFormat(pf32bit);
        return MakeIcon32(png.get());
    } catch (const Exception&) {
        return nullptr;  // a missing or damaged picture: the glyph is left out
    }
}

} // namespace

TsAlphaImageList* kvResImgList()
{
    // Once built, the same list is returned on every call.
    if (gResImgList)
        return gResImgList;
    TOwned<TsAlphaImageList> list(New<TsAlphaImageList>(nullptr));
    // Each image is 48 x 16. ImageCount sees three 16 x 16 frames side by side, since 48 / 16 = 3.
    list->SetWidth(48);
    list->SetHeight(16);
    HIMAGELIST h = list->Handle();
    for (const wchar_t* name : kvGlyphsResNames)
        if (HICON icon = GlyphIcon(name)) {
            // Index -1 appends, so a picture that fails to load shifts the later names down one
            // index. The list keeps its own copy, so the icon is destroyed here.
            ImageList_ReplaceIcon(h, -1, icon);
            ::DestroyIcon(icon);
        }
    gResImgList = list.release();
    // The guard is constructed on the first build only; its destructor calls FreeResImgList at
    // program exit.
    static TResImgListLife life;
    return gResImgList;
}

void FreeResImgList()
{
    // FreeAndNil also resets the pointer, so the next kvResImgList builds the list again.
    FreeAndNil(gResImgList);
}

// The three index properties default to -1, meaning no image.
KV_BEGIN_PUBLISHED(TsGlyphMode, TPersistent)
    B.Int(L"Blend", &C::Blend, &C::SetBlend);
    B.Bool(L"Grayed", &C::Grayed, &C::SetGrayed);
    B.Str(L"Hint", &C::Hint, &C::SetHint);
    B.Ref(L"Images", &C::Images, &C::SetImages);
    B.Int(L"ImageIndex", &C::ImageIndex, &C::SetImageIndex, -1);
    B.Int(L"ImageIndexHot", &C::ImageIndexHot, &C::SetImageIndexHot, -1);
    B.Int(L"ImageIndexPressed", &C::ImageIndexPressed, &C::SetImageIndexPressed, -1);
KV_END_PUBLISHED

TsGlyphMode::TsGlyphMode(TWinControl* AOwner) : FOwner(AOwner)
{
    // When the referenced list is freed, FImages turns null and the button is resized for the
    // built-in glyphs.
    FImages.OnFreed = Bind(this, &TsGlyphMode::ImagesFreed);
}

TsGlyphModeButton* TsGlyphMode::OwnerButton() const
{
    // An owner that does not implement TsGlyphModeOwner has no button.
    auto* owner = dynamic_cast<TsGlyphModeOwner*>(FOwner);
    return owner ? owner->GlyphButton() : nullptr;
}

bool TsGlyphMode::BtnIsReady() const
{
    if (!Btn)
        return false;
    TControl* c = Btn->ButtonControl();
    // A button whose control is loading or being destroyed is not touched.
    return c && !c->ComponentState().Contains(csLoading) && !c->IsDestroying();
}

TCustomImageList* TsGlyphMode::ListInUse() const
{
    // A missing list, or an index outside it, falls back to the built-in glyphs.
    if (FImages && FImageIndex >= 0 && FImageIndex < FImages->Count())
        return FImages;
    return kvResImgList();
}

int TsGlyphMode::ImageCount() const
{
    TCustomImageList* list = ListInUse();
    const int w = list->Width(), h = list->Height();
    // A 48 x 16 image gives 3 frames; a zero height, or a width that is not a multiple of the
    // height, counts as a single frame.
    return (h <= 0 || w % h != 0) ? 1 : w / h;
}

int TsGlyphMode::Width() const
{
    auto* owner = dynamic_cast<TsGlyphModeOwner*>(FOwner);
    // An owner whose button shows no glyph reports width 0.
    if (owner && !owner->ButtonHasGlyph())
        return 0;
    return ListInUse()->Width() / ImageCount();
}

int TsGlyphMode::Height() const
{
    return ListInUse()->Height();
}

void TsGlyphMode::Invalidate()
{
    TsGlyphModeButton* button = OwnerButton();
    if (!button || !button->ButtonControl())
        return;
    // The button is two pixels wider than a frame, so the built-in 16-pixel frames give 18.
    button->ButtonControl()->SetWidth(Width() + 2);
    button->SetNumGlyphs(ImageCount());
    button->InvalidateButton();
}

int TsGlyphMode::Blend() const
{
    // Reads give 0 or false, and writes are dropped, until the button is ready.
    return BtnIsReady() ? Btn->Blend() : 0;
}

void TsGlyphMode::SetBlend(int Value)
{
    if (BtnIsReady())
        Btn->SetBlend(Value);
}

bool TsGlyphMode::Grayed() const
{
    return BtnIsReady() && Btn->Grayed();
}

void TsGlyphMode::SetGrayed(bool Value)
{
    if (BtnIsReady())
        Btn->SetGrayed(Value);
}

UnicodeString TsGlyphMode::Hint() const
{
    TsGlyphModeButton* button = OwnerButton();
    if (button && button->ButtonControl())
        return button->ButtonControl()->Hint();
    // Without a button control, the owner's own hint is used.
    return FOwner ? FOwner->Hint() : UnicodeString();
}

void TsGlyphMode::SetHint(const UnicodeString& Value)
{
    TsGlyphModeButton* button = OwnerButton();
    if (button && button->ButtonControl())
        button->ButtonControl()->SetHint(Value);
}

void TsGlyphMode::SetImages(TCustomImageList* Value)
{
    // Setting the same list again does not invalidate the button; SetIndex does the same for
    // indices.
    if (FImages == Value)
        return;
    FImages = Value;
    Invalidate();
}

void TsGlyphMode::SetIndex(int& Field, int Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Invalidate();
}

void TsGlyphMode::SetImageIndex(int Value)
{
    SetIndex(FImageIndex, Value);
}

void TsGlyphMode::SetImageIndexHot(int Value)
{
    SetIndex(FImageIndexHot, Value);
}

void TsGlyphMode::SetImageIndexPressed(int Value)
{
    SetIndex(FImageIndexPressed, Value);
}
