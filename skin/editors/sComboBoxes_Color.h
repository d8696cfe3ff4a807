// sComboBoxes: the colour box, a string combo whose items are named colours
// (each item's object is its TColor) drawn with a swatch, with an optional
// "Custom..." entry at the top that opens the library's colour dialog.
// GUI thread only.
#pragma once

#include "skin/editors/sComboBoxes.h"

class TsCustomColorBox;

enum TsColorBoxStyles {
    cbStandardColors,  // the 16 standard colours
    cbExtendedColors,  // clMoneyGreen, clSkyBlue, clCream, clMedGray
    cbSystemColors,    // the system colours (clNone and clDefault among them)
    cbIncludeNone,     // keep clNone among the system colours
    cbIncludeDefault,  // keep clDefault among the system colours
    cbCustomColor,     // the "Custom..." entry at index 0
    cbPrettyNames,     // "Money Green" for clMoneyGreen
    cbCustomColors     // OnGetColors may change the list
};
using TsColorBoxStyle = TSet<TsColorBoxStyles>;

using TGetColorsEvent = TMethod<void(TsCustomColorBox* Sender, TStrings* Items)>;

// The value Selected reads when no item is selected.
constexpr TColor kvNoColorSelected = TColor(0xFF000000);

// The class-of-control code of the colour box.
constexpr int COC_TsColorBox = 9;

class TsCustomColorBox : public TsCommonComboBox {
    KV_CLASS(TsCustomColorBox)
    KV_PUBLISHED
public:
    explicit TsCustomColorBox(TComponent* AOwner);

    // The colour style; the combo's own style stays csOwnerDrawFixed.
    TsColorBoxStyle Style() const { return FStyle; }
    // Rebuilds the list.  A style that can list nothing (none of the
    // standard, extended, system or custom bits, and no application
    // colours) leaves the control disabled without touching Enabled.
    void SetStyle(TsColorBoxStyle Value);

    // Without a window the colour kept for it; kvNoColorSelected when no
    // item is selected; else the selected item's colour.
    TColor Selected();
    // Selects the first item of colour C; with cbCustomColor a colour not
    // in the list goes into "Custom..." (black prefers the named entry).
    void SetSelected(TColor C);

    int Margin() const { return FMargin; }
    // Cut to [0, Height div 2].
    void SetMargin(int Value);
    bool ShowColorName() const { return FShowColorName; }
    void SetShowColorName(bool Value);
    TColor DefaultColorColor() const { return FDefaultColorColor; }
    void SetDefaultColorColor(TColor Value);
    TColor NoneColorColor() const { return FNoneColorColor; }
    void SetNoneColorColor(TColor Value);

    // clNone for an index below 0, else the item's colour.
    TColor GetColor(int Index);
    UnicodeString GetColorName(int Index);

    // Shows the shared colour dialog on the custom entry's colour; on OK the
    // entry takes the choice.  False when cancelled, or when there is no
    // custom entry to take a choice.
    virtual bool PickCustomColor();

    TGetColorsEvent OnGetColors;

    void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
    void DrawSkinItem(int Index, const TRect& Rect, TOwnerDrawState State) override;

    // The swatch's frame: black around a light colour (any byte above 192),
    // white around a dark selected one, else the colour itself.  Colour is
    // an RGB value.
    static TColor SwatchBorderColor(TColor Colour, bool Selected);
    // The display name of a cl name (pretty: "cl" dropped, a blank before
    // every later capital).
    static UnicodeString DisplayName(const UnicodeString& Name, bool Pretty);

protected:
    void CreateWnd() override;
    void DestroyWnd() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(wchar_t& Key) override;
    void CloseUp() override;
    void Select() override;
    // Builds the colour list now, or marks it for the window to come.
    void PopulateList();

private:
    // The colour a swatch shows: clDefault and clNone replaced, as RGB.
    TColor SwatchColor(int Index);
    // Fills R with the swatch colour and frames it.
    void PaintSwatch(TCanvas* Canvas, const TRect& R, int Index, bool Selected);
    void DrawSkinListItem(int Index, const TRect& Rect, TOwnerDrawState State);
    void DrawSkinField(int Index, const TRect& Rect, TOwnerDrawState State);
    bool HasCustomEntry();
    bool CanListSomething(TsColorBoxStyle Value) const;
    void ColorCallBack(const UnicodeString& Name);

    TsColorBoxStyle FStyle{cbStandardColors, cbExtendedColors, cbSystemColors};
    bool FNeedToPopulate = false;
    bool FListSelected = false;
    TColor FDefaultColorColor = clBlack;
    TColor FNoneColorColor = clBlack;
    TColor FSelectedColor = clBlack;
    bool FShowColorName = true;
    int FMargin = 0;
};

class TsColorBox : public TsCustomColorBox {
    KV_CLASS(TsColorBox)
    KV_PUBLISHED
public:
    explicit TsColorBox(TComponent* AOwner) : TsCustomColorBox(AOwner) {}
};
