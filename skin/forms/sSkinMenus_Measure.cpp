// Measuring menu items by the skin's rules, and the extra-line query.
#include <cmath>

#include "classlib/controls/Forms.h"
#include "skin/core/sSkinManager.h"
#include "skin/forms/sSkinMenus.h"

namespace {

// The custom menu font when one is set, otherwise the screen's menu font.
TFont* MenuFont()
{
    return CustomMenuFont ? CustomMenuFont : Screen->MenuFont();
}

// The form the menu belongs to, through the owners of the item.
TCustomForm* OwnerForm(TMenuItem* Item)
{
    // The walk starts at the item itself and follows the Owner links; the first form met is the
    // answer.
    for (TComponent* c = Item; c; c = c->Owner())
        if (auto* form = dynamic_cast<TCustomForm*>(c))
            return form;
    return nullptr;
}

int TextWidthOf(TCanvas* Canvas, const UnicodeString& Text)
{
    // DT_CALCRECT only measures: it widens this 1-pixel rectangle to the text's single-line width,
    // with tabs expanded.
    RECT r{0, 0, 1, 0};
    ::DrawTextW(Canvas->Handle(), Text.c_str(), static_cast<int>(Text.size()), &r,
                DT_CALCRECT | DT_NOCLIP | DT_EXPANDTABS | DT_SINGLELINE);
    return r.right - r.left;
}

// Round(x): to the nearest integer, halves to the even neighbour.
int RoundEven(double X)
{
    // Under the default rounding mode nearbyint rounds halves to even, so 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<int>(std::nearbyint(X));
}

UnicodeString WithoutAmpersands(UnicodeString S)
{
    // Every ampersand goes, so "&File" becomes "File" and "&&" disappears entirely.
    std::erase(S, L'&');
    return S;
}

} // namespace

void TsSkinableMenus::UseMenuFont(TCanvas* Canvas, TMenuItem* Item) const
{
    Canvas->SetFont(MenuFont());
    // The owner form's charset replaces the menu font's, so the text measures in the form's
    // script; with no owner form the menu font's charset stays.
    if (TCustomForm* form = OwnerForm(Item))
        Canvas->Font()->SetCharset(form->Font()->Charset());
}

UnicodeString TsSkinableMenus::MeasuredText(TMenuItem* Item) const
{
    // The result depends on CurrentItemType, which sMeasureItem sets just before it calls here;
    // GetItemWidth gets whatever type was set last.
    switch (CurrentItemType) {
    case smCaption:
        return L"-" + Item->Caption() + L"-";
    case smDivider:
        return UnicodeString();
    default:
        // The shortcut text is appended straight to the caption, with no gap.
        return Item->Caption() + ShortCutToText(Item->ShortCut());
    }
}

bool TsSkinableMenus::QueryExtraLine(TMenuItem* FirstItem)
{
    // The application's handler may measure items or open popups, which
    // would ask again: a nested query answers no line.
    if (InExtraLineQuery)
        return false;
    // The flag is cleared when the guard leaves scope, however the handler exits.
    TFlagScope guard(InExtraLineQuery, true);
    ExtraLineSection = L"EXTRALINE";
    // The previous glyph is freed so that a handler which sets none leaves no stale picture.
    FreeAndNil(ExtraLineGlyph);
    ExtraLineCaption = L"Use OnGetExtraLineData event";
    bool visible = true;
    if (Manager() && Manager()->OnGetMenuExtraLineData.Assigned())
        Manager()->OnGetMenuExtraLineData(FirstItem, ExtraLineSection, ExtraLineCaption, ExtraLineGlyph, visible);
    ExtraLineCaption = WithoutAmpersands(ExtraLineCaption);
    // A hidden line keeps no glyph.
    if (!visible)
        FreeAndNil(ExtraLineGlyph);
    return visible;
}

void TsSkinableMenus::sMeasureItem(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item || item->IsDestroying())
        return;
    kvCanHookMenu = true;
    TkvMenuInfo mi = GetMenuInfo(item, 0, 0, nullptr);
    // This must be set before MeasuredText reads it below.
    CurrentItemType = item->IsLine() ? smDivider : IsDivText(item) ? smCaption : smNormal;
    // The extra line is decided only when the menu info has no first item yet; otherwise the
    // stored HaveExtraLine is used.
    if (!mi.FirstItem) {
        mi.FirstItem = GetFirstItem(item);
        mi.HaveExtraLine = false;
        // The skin-selection submenu of the system menu never shows the line.
        if (!InExtraLineQuery && !Designing() && mi.FirstItem && mi.FirstItem->Name() != L"SkinSelectItem") {
            mi.HaveExtraLine = QueryExtraLine(mi.FirstItem);
        }
    }
    UseMenuFont(ACanvas, item);
    if (item->Default())
        ACanvas->Font()->SetStyle(ACanvas->Font()->Style() + fsBold);
    const int tw = TextWidthOf(ACanvas, MeasuredText(item));
    // Two glyph widths, plus the text, three margins and the spacing; for example glyph 16, text
    // 60, margin 4 and spacing 8 give 32+60+12+8 = 112.
    Width = 2 * GlyphSize(item, false).cx + tw + 3 * FMargin + FSpacing;
    // An item that starts a new column (Breaked) gets no extra-line width.
    if (mi.HaveExtraLine && !Breaked(item))
        Width += ExtraWidth(mi);
    Height = GetItemHeight(ACanvas, item);
}

int TsSkinableMenus::GetItemHeight(TCanvas* Canvas, TMenuItem* Item)
{
    Canvas->SetFont(MenuFont());
    if (Item->IsLine())
        return 2;
    // The text height is 1.25 times the height of "W", rounded half to even: 13 gives 16.25, so
    // 16; 14 gives 17.5, so 18.
    const int text = RoundEven(Canvas->TextHeight(L"W") * 1.25);
    // A caption item ignores the glyph height.
    if (IsDivText(Item))
        return text + 2 * FMargin;
    return std::max(text, static_cast<int>(GlyphSize(Item, false).cy)) + 2 * FMargin;
}

int TsSkinableMenus::ParentHeight(TCanvas* Canvas, TMenuItem* Item)
{
    TMenuItem* parent = Item->Parent();
    if (!parent)
        return 0;
    int tallest = 0, column = 0;
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* it = parent->Items(i);
        if (!it->Visible())
            continue;
        // A Break item closes the running column, and its own height starts the next one; the
        // tallest column is the result.
        if (it->Break() != mbNone) {
            tallest = std::max(tallest, column);
            column = 0;
        }
        column += GetItemHeight(Canvas, it);
    }
    return std::max(tallest, column);
}

// Each column adds its widest item plus 12, and each Break item adds 4 more. For example, columns
// of widest 100 and 80 with one break give 112+92+4 = 208. Measuring here also resets
// CurrentItemType and may run the extra-line query.
int TsSkinableMenus::ParentWidth(TCanvas* Canvas, TMenuItem* Item)
{
    TMenuItem* parent = Item->Parent();
    if (!parent)
        return 0;
    int total = 0, widest = 0, breaks = 0;
    bool any = false;
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* it = parent->Items(i);
        if (!it->Visible())
            continue;
        // A Break on the first visible item closes no column but is still counted.
        if (it->Break() != mbNone && any) {
            total += widest + 12;
            widest = 0;
        }
        if (it->Break() != mbNone)
            ++breaks;
        int w = 0, h = 0;
        sMeasureItem(it, Canvas, w, h);
        widest = std::max(widest, w);
        any = true;
    }
    if (any)
        total += widest + 12;
    return total + 4 * breaks;
}

int TsSkinableMenus::GetItemWidth(TCanvas* Canvas, TMenuItem* Item, const TkvMenuInfo& mi)
{
    // Unlike sMeasureItem, this sets no font and ignores Breaked.
    const int tw = TextWidthOf(Canvas, MeasuredText(Item));
    int width = 2 * GlyphSize(Item, false).cx + tw + 3 * FMargin + FSpacing;
    if (mi.HaveExtraLine)
        width += ExtraWidth(mi);
    return width;
}

void TsSkinableMenus::sMeasureLineItem(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item)
        return;
    // One pixel less than the system's menu-bar height.
    Height = ::GetSystemMetrics(SM_CYMENU) - 1;
    ACanvas->SetFont(MenuFont());
    Width = ACanvas->TextWidth(WithoutAmpersands(item->Caption()));
    TMenu* menu = item->GetParentMenu();
    // The image width plus 6 is added only when the menu has images and the item has an index.
    if (menu && menu->Images() && item->ImageIndex() >= 0)
        Width += menu->Images()->Width() + 6;
}
