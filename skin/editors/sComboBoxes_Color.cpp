// TsCustomColorBox / TsColorBox: the colour list, selection by value, the
// custom colour through the shared colour dialog, and the item drawing.
#include "skin/editors/sComboBoxes_Color.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "skin/base/kvntUtils.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/editors/sDialogs.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"

namespace {

// Text of the entry that PopulateList puts at index 0 when cbCustomColor is set; that item's
// object holds the custom colour, so the name stays fixed while the colour changes.
const wchar_t* const CustomEntryName = L"Custom...";

// The class library's colour table: 16 standard, 4 extended, then the system
// colours.
constexpr int ExtendedStart = 16;
constexpr int SystemStart = 20;

// One dialog for every colour box of the process, made at the first custom
// pick and freed with the unit.
TsColorDialog* SharedColorDialog()
{
    // Built on the first call with a null owner; only this static holder keeps it, so every colour
    // box reuses one dialog and its state.
    static TOwned<TsColorDialog> ColDlg;
    if (!ColDlg)
        ColDlg.reset(New<TsColorDialog>(nullptr));
    return ColDlg.get();
}

// Packs the colour value into the item's object pointer; GetColor casts it back through intptr_t.
// Nothing is allocated, so the items own nothing that needs freeing.
TObject* AsObject(TColor C) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(C)); }

// BeginUpdate for a scope, however it ends.
class TStringsUpdate {
    TStrings* FStrings;

public:
    explicit TStringsUpdate(TStrings* Strings) : FStrings(Strings) { FStrings->BeginUpdate(); }
    ~TStringsUpdate() { FStrings->EndUpdate(); }
    // Copying is forbidden so each BeginUpdate is matched by exactly one EndUpdate.
    TStringsUpdate(const TStringsUpdate&) = delete;
    TStringsUpdate& operator=(const TStringsUpdate&) = delete;
};

// Shrinks R by D on every side: (0,0,20,20) with D=1 gives (1,1,19,19). R is taken by value, so
// the caller's rect is unchanged.
TRect Inset(TRect R, int D)
{
    ::InflateRect(&R, -D, -D);
    return R;
}

// The text's top when it is centred on R.
int CentredTop(TCanvas* Canvas, const TRect& R, const UnicodeString& Text)
{
    // For R.top 0, height 20 and a text height of 14, the text top is 0 + (20 - 14) / 2 = 3.
    return R.top + (R.Height() - Canvas->TextHeight(Text)) / 2;
}

} // namespace

TsCustomColorBox::TsCustomColorBox(TComponent* AOwner) : TsCommonComboBox(AOwner)
{
    // Qualified with the base class because this class's SetStyle takes a TsColorBoxStyle and
    // hides the combo's own. Owner drawing is what sends each item through DrawItem and
    // DrawSkinItem.
    TsCommonComboBox::SetStyle(csOwnerDrawFixed);
    FCommonData->COC = COC_TsColorBox;
    // Without a window this only sets FNeedToPopulate, and CreateWnd builds the list later.
    PopulateList();
}

// ---------------------------------------------------------------------------
// Properties.

bool TsCustomColorBox::CanListSomething(TsColorBoxStyle Value) const
{
    // cbCustomColors counts only when an OnGetColors handler exists, because nothing else would
    // fill the list. cbIncludeNone, cbIncludeDefault and cbPrettyNames on their own list nothing.
    return Value.Contains(cbStandardColors) || Value.Contains(cbExtendedColors) ||
           Value.Contains(cbSystemColors) || Value.Contains(cbCustomColor) ||
           (Value.Contains(cbCustomColors) && OnGetColors);
}

void TsCustomColorBox::SetStyle(TsColorBoxStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    SetNothingToList(!CanListSomething(Value));
    PopulateList();
}

TColor TsCustomColorBox::Selected()
{
    // Without a window the list has no selection to read, so the colour stored by SetSelected or
    // DestroyWnd is returned.
    if (!HandleAllocated())
        return FSelectedColor;
    const int i = GetItemIndex();
    // No selection gives kvNoColorSelected, not GetColor(-1)'s clNone, so a selected None entry
    // and an empty selection stay distinguishable.
    return i == -1 ? kvNoColorSelected : GetColor(i);
}

bool TsCustomColorBox::HasCustomEntry()
{
    // When the style has cbCustomColor and the list is not empty, PopulateList has put the custom
    // entry at index 0.
    return FStyle.Contains(cbCustomColor) && FItems->Count() > 0;
}

void TsCustomColorBox::SetSelected(TColor C)
{
    // Stored even when a window exists, so PopulateList can fall back on it when the window shows
    // no selection.
    FSelectedColor = C;
    if (!HandleAllocated())
        return;
    int found = -1;
    const int n = FItems->Count();
    // Linear search for the first item whose colour equals C.
    for (int i = 0; i < n && found == -1; ++i)
        if (GetColor(i) == C)
            found = i;
    if (C != clBlack) {
        // A colour that is not listed goes into the custom entry. kvNoColorSelected is excluded,
        // so found stays -1 and the selection is cleared.
        if (found == -1 && HasCustomEntry() && C != kvNoColorSelected) {
            FItems->SetObjects(0, AsObject(C));
            found = 0;
        }
    } else if (HasCustomEntry()) {
        if (found == -1) {
            FItems->SetObjects(0, AsObject(C));
            found = 0;
        }
        if (found == 0 && GetColor(0) == C) {
            // Black has a name of its own: that entry rather than "Custom...".
            SetItemIndex(0);
            for (int i = 1; i < n; ++i)
                if (GetColor(i) == C) {
                    SetItemIndex(i);
                    break;
                }
            return;
        }
    }
    SetItemIndex(found);
}

void TsCustomColorBox::SetMargin(int Value)
{
    // The upper bound is Height()/2, with std::max keeping it at least 0 so the bounds passed to
    // clamp stay in order. With Height 22, Value 30 becomes 11 and -4 becomes 0.
    Value = std::clamp(Value, 0, std::max(Height() / 2, 0));
    if (FMargin == Value)
        return;
    FMargin = Value;
    // Each setter repaints only when its value actually changes.
    FCommonData->Invalidate();
}

void TsCustomColorBox::SetShowColorName(bool Value)
{
    if (FShowColorName == Value)
        return;
    FShowColorName = Value;
    FCommonData->Invalidate();
}

void TsCustomColorBox::SetDefaultColorColor(TColor Value)
{
    if (FDefaultColorColor == Value)
        return;
    FDefaultColorColor = Value;
    FCommonData->Invalidate();
}

void TsCustomColorBox::SetNoneColorColor(TColor Value)
{
    if (FNoneColorColor == Value)
        return;
    FNoneColorColor = Value;
    FCommonData->Invalidate();
}

#pragma push_macro("GetObject")
#undef GetObject
TColor TsCustomColorBox::GetColor(int Index)
{
    if (Index < 0)
        return clNone;
    // Reverses AsObject: the item's object pointer is read back as the colour value.
    return TColor(reinterpret_cast<intptr_t>(FItems->Objects(Index)));
}
#pragma pop_macro("GetObject")

// The item's display text: the raw or pretty name, or "Custom..." for the custom entry.
UnicodeString TsCustomColorBox::GetColorName(int Index) { return FItems->Strings(Index); }

// ---------------------------------------------------------------------------
// The list.

UnicodeString TsCustomColorBox::DisplayName(const UnicodeString& Name, bool Pretty)
{
    if (!Pretty)
        return Name;
    // rfind with position 0 is a starts-with test. "clMoneyGreen" becomes "MoneyGreen", and then
    // "Money Green".
    const UnicodeString bare = Name.rfind(L"cl", 0) == 0 ? Name.substr(2) : Name;
    UnicodeString result;
    for (wchar_t ch : bare) {
        // No blank goes before the first character, so "BtnFace" gives "Btn Face", not " Btn
        // Face".
        if (ch >= L'A' && ch <= L'Z' && !result.empty())
            result += L' ';
        result += ch;
    }
    return result;
}

void TsCustomColorBox::ColorCallBack(const UnicodeString& Name)
{
    // StringToColor uses the raw cl name, so the object holds the right colour even when the text
    // shown is the pretty one.
    FItems->AddObject(DisplayName(Name, FStyle.Contains(cbPrettyNames)), AsObject(StringToColor(Name)));
}

void TsCustomColorBox::PopulateList()
{
    if (!HandleAllocated()) {
        FNeedToPopulate = true;
        return;
    }
    {
        TStringsUpdate update(FItems);
        // The custom colour survives the rebuild; it is black when there was no custom entry.
        const TColor custom = HasCustomEntry() ? GetColor(0) : clBlack;
        // What the window shows is the selection to bring back; the colour
        // last given serves when it shows none.
        const int selected = FItems->Count() > 0 ? GetItemIndex() : -1;
        const TColor restore = selected >= 0 ? GetColor(selected) : FSelectedColor;
        FItems->Clear();
        // ColorCallBack adds one item per colour, in the table order that ExtendedStart and
        // SystemStart index.
        GetColorValues(Bind(this, &TsCustomColorBox::ColorCallBack));

        // Removes only the first item with colour C.
        auto removeColour = [this](TColor C) {
            for (int i = 0; i < FItems->Count(); ++i)
                if (GetColor(i) == C) {
                    FItems->Delete(i);
                    return;
                }
        };
        auto removeRange = [this](int From, int To) {
            // Deletes from the back, so deleting an item does not shift the ones still to delete.
            // The upper end is capped at Count-1, so a range that runs past the end deletes less,
            // or nothing.
            for (int i = std::min(To, FItems->Count() - 1); i >= From; --i)
                FItems->Delete(i);
        };
        // clNone and clDefault are among the system colours, so removing them shifts only system
        // indices. The range removals then go system, extended, standard, highest first, keeping
        // the lower start indices valid.
        if (!FStyle.Contains(cbIncludeNone))
            removeColour(clNone);
        if (!FStyle.Contains(cbIncludeDefault))
            removeColour(clDefault);
        if (!FStyle.Contains(cbSystemColors))
            removeRange(SystemStart, FItems->Count() - 1);
        if (!FStyle.Contains(cbExtendedColors))
            removeRange(ExtendedStart, SystemStart - 1);
        if (!FStyle.Contains(cbStandardColors))
            removeRange(0, ExtendedStart - 1);

        // Inserted only after the ranges are removed, since an item at 0 would have shifted every
        // range index by one.
        if (FStyle.Contains(cbCustomColor))
            FItems->InsertObject(0, CustomEntryName, AsObject(custom));
        // Runs last, so the handler sees the final list and may change any item in it, including
        // the custom one.
        if (FStyle.Contains(cbCustomColors) && OnGetColors)
            OnGetColors(this, FItems);

        // Finds the restored colour again in the new list. If it is gone, it goes into the custom
        // entry or clears the selection, as SetSelected decides.
        SetSelected(restore);
        FNeedToPopulate = false;
    }
    // Called after the update scope closes, so EndUpdate has already run when the enabled state is
    // set.
    SetNothingToList(FItems->Count() == 0);
}

void TsCustomColorBox::CreateWnd()
{
    TsCommonComboBox::CreateWnd();
    // Builds the list that was put off while there was no window, now that the selection can be
    // read from the window.
    if (FNeedToPopulate)
        PopulateList();
}

void TsCustomColorBox::DestroyWnd()
{
    // The window's selection is the one to bring back.
    if (HandleAllocated())
        FSelectedColor = Selected();
    TsCommonComboBox::DestroyWnd();
}

// ---------------------------------------------------------------------------
// The custom colour.

bool TsCustomColorBox::PickCustomColor()
{
    if (!HasCustomEntry())
        return false;
    TsColorDialog* dialog = SharedColorDialog();
    // ColorToRGB turns a system colour into plain RGB before the dialog shows it.
    dialog->SetColor(ColorToRGB(GetColor(0)));
    // Execute runs modally and the control may be freed meanwhile, so Alive is checked before
    // FItems is touched again.
    TLifeWatch alive(this);
    const bool ok = dialog->Execute();
    // The custom entry is checked again because the style or list may have changed while the
    // dialog was open. The dialog's result is returned even when it is not applied.
    if (!ok || !alive.Alive() || !HasCustomEntry())
        return ok;
    FItems->SetObjects(0, AsObject(dialog->Color()));
    // Repaints so the field shows the new swatch.
    Invalidate();
    return ok;
}

void TsCustomColorBox::KeyDown(WORD& Key, TShiftState Shift)
{
    // A key press marks any later selection as not coming from the list, so Select does not open
    // the dialog for keyboard moves.
    FListSelected = false;
    TsCommonComboBox::KeyDown(Key, Shift);
}

void TsCustomColorBox::KeyPress(wchar_t& Key)
{
    TLifeWatch alive(this);
    TsCommonComboBox::KeyPress(Key);
    if (!alive.Alive() || !HandleAllocated())
        return;
    // Enter on the custom entry opens the dialog; this is the keyboard path, since Select opens it
    // only after a list close-up.
    if (Key == VK_RETURN && FStyle.Contains(cbCustomColor) && GetItemIndex() == 0) {
        Key = 0;
        PickCustomColor();
    }
}

void TsCustomColorBox::CloseUp()
{
    TsCommonComboBox::CloseUp();
    // Set after OnCloseUp has run; Select consumes and clears it.
    FListSelected = true;
}

void TsCustomColorBox::Select()
{
    // Only a selection made from the closed-up list counts, and only once, because the flag is
    // cleared here.
    if (FListSelected) {
        FListSelected = false;
        if (FStyle.Contains(cbCustomColor) && GetItemIndex() == 0) {
            TLifeWatch alive(this);
            const bool picked = PickCustomColor();
            // A cancelled dialog cancels the choice's events too.
            if (!alive.Alive() || !picked)
                return;
        }
    }
    TsCommonComboBox::Select();
}

// ---------------------------------------------------------------------------
// Drawing.

TColor TsCustomColorBox::SwatchBorderColor(TColor Colour, bool Selected)
{
    const uint32_t c = uint32_t(Colour);
    // Each byte is tested separately. clWhite gets a black frame; a dark red such as 0x000000A0
    // gets white when selected and its own colour (no visible frame) otherwise.
    if ((c & 0xFF) > 192 || ((c >> 8) & 0xFF) > 192 || ((c >> 16) & 0xFF) > 192)
        return clBlack;
    return Selected ? clWhite : Colour;
}

TColor TsCustomColorBox::SwatchColor(int Index)
{
    TColor c = GetColor(Index);
    if (c == clDefault)
        c = FDefaultColorColor;
    else if (c == clNone)
        c = FNoneColorColor;
    // Resolves system colours to RGB, which SwatchBorderColor's byte tests need.
    return ColorToRGB(c);
}

void TsCustomColorBox::PaintSwatch(TCanvas* Canvas, const TRect& R, int Index, bool Selected)
{
    const TColor c = SwatchColor(Index);
    TBrush* brush = Canvas->Brush();
    brush->SetStyle(bsSolid);
    brush->SetColor(c);
    // Filled first, then framed, so the frame lies on top. The brush colour is left changed;
    // DrawItem restores it afterwards.
    Canvas->FillRect(R);
    brush->SetColor(SwatchBorderColor(c, Selected));
    Canvas->FrameRect(R);
}

void TsCustomColorBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    // The caller (the owner drawing of the string combo) set the brush.
    TCanvas* c = FCanvas;
    // The brush colour the caller set is kept so the text is drawn on the same background.
    const TColor back = c->Brush()->Color();
    c->FillRect(Rect);
    const bool field = State.Contains(odComboBoxEdit);
    // A square swatch, as wide as the item is high, at the item's left edge.
    TRect s(Rect.left, Rect.top, Rect.left + Rect.Height(), Rect.bottom);
    if (!FShowColorName && field)
        s.right = Rect.right - ButtonRect().Width();
    s = Inset(s, 1);
    PaintSwatch(c, s, Index, State.Contains(odSelected));
    // Restores the background that PaintSwatch replaced, for the opaque text.
    c->Brush()->SetColor(back);
    if (field && !FShowColorName)
        return;
    const UnicodeString name = GetColorName(Index);
    // The text starts 5 pixels right of the swatch.
    const int x = s.right + 5;
    // Clipped to what lies right of the swatch: an opaque text must not
    // cover it.
    c->TextRect(TRect(std::min(x, int(Rect.right)), Rect.top, Rect.right, Rect.bottom), x,
                CentredTop(c, Rect, name), name);
}

void TsCustomColorBox::DrawSkinItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    // Nothing selected leaves the field to the skin.
    if (Index < 0 || Index >= FItems->Count())
        return;
    // The closed field and the list items are drawn differently: the field goes over the skin's
    // cache, list items over a flat fill.
    if (State.Contains(odComboBoxEdit))
        DrawSkinField(Index, Rect, State);
    else
        DrawSkinListItem(Index, Rect, State);
}

void TsCustomColorBox::DrawSkinListItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    TCanvas* c = FCanvas;
    TBrush* brush = c->Brush();
    brush->SetStyle(bsSolid);
    const bool focused = State.Contains(odFocused);
    // A focused item gets the highlight fill, highlight text and a focus rectangle; the others get
    // the control's colour and font colour.
    if (focused) {
        brush->SetColor(clHighlight);
        c->Font()->SetColor(clHighlightText);
        c->FillRect(Rect);
        FocusRect(c, Rect);
    } else {
        brush->SetColor(Color());
        c->FillRect(Rect);
        c->Font()->SetColor(Font()->Color());
    }
    const TRect s = Inset(TRect(Rect.left, Rect.top, Rect.left + Rect.Height(), Rect.bottom), 1);
    PaintSwatch(c, s, Index, State.Contains(odSelected));
    // Clear brush so the text does not paint over the fill or the swatch.
    brush->SetStyle(bsClear);
    const UnicodeString name = GetColorName(Index);
    const int x = s.right + 5;
    c->TextRect(TRect(std::min(x, int(Rect.right)), Rect.top, Rect.right, Rect.bottom), x,
                CentredTop(c, Rect, name), name);
}

void TsCustomColorBox::DrawSkinField(int Index, const TRect& Rect, TOwnerDrawState State)
{
    TsCommonData* d = FCommonData.get();
    // The cached bitmap of the skinned control, which the field is drawn over.
    TBitmap* cache = d->CacheBmp();
    const int buttonWidth = ButtonRect().Width();
    // r is in the field's own coordinates, starting at 0,0; Rect gives its place on the control.
    TRect r(0, 0, Rect.Width(), Rect.Height());
    if (FShowButton)
        r.right -= buttonWidth + 3;
    if (r.Width() <= 0 || r.Height() <= 0 || !cache)
        return;

    // The field painted aside over the cache, so that the skin shows through.
    TBitmap bmp(r.Width(), r.Height(), pf24bit);
    TCanvas* c = bmp.Canvas();
    ::BitBlt(c->Handle(), 0, 0, r.Width(), r.Height(), cache->Canvas()->Handle(), Rect.left, Rect.top, SRCCOPY);
    c->Font()->Assign(Font());

    // A focus mark is shown only when the skin section's ShowFocus asks for one.
    const bool showFocus = State.Contains(odFocused) && d->Skinned() &&
                           d->GetSkinManager()->gd[std::size_t(d->SkinIndex)].ShowFocus;
    TRect place = r;
    if (showFocus) {
        if (FShowColorName) {
            // With a name, the highlight fills the field inset by 3 pixels horizontally and 1
            // vertically; without a name, only the focus rectangle is drawn.
            place = TRect(3, r.top + 1, r.right - 3, r.bottom - 1);
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(clHighlight);
            c->FillRect(place);
            c->Font()->SetColor(clHighlightText);
        }
        FocusRect(c, place);
    }

    TRect s = FShowColorName ? TRect(place.left, place.top, place.left + place.Height(), place.bottom) : place;
    if (!FShowColorName && FShowButton)
        s.right -= buttonWidth + 3;
    // The swatch is inset by the Margin property plus 1 pixel for the frame.
    s = Inset(s, FMargin + 1);
    // A large margin can leave no room, and then no swatch is drawn.
    if (s.Width() > 0 && s.Height() > 0)
        PaintSwatch(c, s, Index, State.Contains(odSelected));

    if (FShowColorName) {
        const UnicodeString name = GetColorName(Index);
        c->Brush()->SetStyle(bsClear);
        const int x = s.right + 5;
        const int y = CentredTop(c, place, name);
        // On the highlight the plain text is used; otherwise kvWriteTextEx draws it with the
        // skin's text settings for the active or inactive state.
        if (showFocus) {
            c->TextRect(TRect(std::min(x, int(place.right)), place.top, place.right, place.bottom), x, y, name);
        } else {
            TRect t(x, y, r.right, r.bottom);
            kvWriteTextEx(c, name.c_str(), true, t, DT_NOPREFIX, d, ControlIsActive(d));
        }
    }

    // A disabled list gets the skin's disabled look, blended against the cache at the field's
    // position.
    if (!ListEnabled())
        BmpDisabledKind(&bmp, DisabledKind(), Parent(), MakeCacheInfo(cache, 0, 0), TPoint(Rect.left, Rect.top));
    ::BitBlt(FCanvas->Handle(), Rect.left, Rect.top, r.Width(), r.Height(), c->Handle(), 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------
// Published properties

KV_BEGIN_PUBLISHED(TsCustomColorBox, TsCommonComboBox)
    B.Set(L"Style", &C::Style, &C::SetStyle, TsColorBoxStyle{cbStandardColors, cbExtendedColors, cbSystemColors}.Ord(),
          {L"cbStandardColors", L"cbExtendedColors", L"cbSystemColors", L"cbIncludeNone", L"cbIncludeDefault",
           L"cbCustomColor", L"cbPrettyNames", L"cbCustomColors"},
          L"TsColorBoxStyle");
    B.Int(L"Margin", &C::Margin, &C::SetMargin, 0);
    // Default clBlack matches FSelectedColor's starting value.
    B.Int(L"Selected", &C::Selected, &C::SetSelected, clBlack, L"TColor");
    B.Bool(L"ShowColorName", &C::ShowColorName, &C::SetShowColorName, true);
    B.Int(L"DefaultColorColor", &C::DefaultColorColor, &C::SetDefaultColorColor, clBlack, L"TColor");
    B.Int(L"NoneColorColor", &C::NoneColorColor, &C::SetNoneColorColor, clBlack, L"TColor");
    B.Event(L"OnGetColors", &C::OnGetColors);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsColorBox, TsCustomColorBox)
    static_assert(sizeof(C) > 0); // all inherited
KV_END_PUBLISHED

namespace {
// Registers TsColorBox once, during static initialisation.
[[maybe_unused]] const bool kRegistered = (RegisterClasses<TsColorBox>(), true);
} // namespace
