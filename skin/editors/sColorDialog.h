// sColorDialog: the skinned colour chooser (TsColorDialogForm) that the
// library's colour dialog shows in place of the system's.  The form is
// streamed from the form resource TSCOLORDIALOGFORM and skinned by its own
// provider.  Its left half holds the main palette and the palette of
// additional (custom) colours; its right half, shown when the form is
// widened, a hue-saturation field, a brightness bar with its marker, the
// chosen colour, edits for hue, saturation, brightness, red, green, blue,
// the hexadecimal text (RRGGBB, red first) and the decimal number, and a
// screen colour picker.  Every way of choosing ends in SetCurrentColor or
// SetInternalColor, which rewrite every other view; the guard flags keep
// the change events that rewriting raises from feeding back.
//
// The arithmetic (field, bar, marker, edit values, hexadecimal text) is in
// sColorDialog_Maths; the screen picker in sColorDialog_Picker.cpp.
//
// The additional palette knows which of its cells hold a colour apart from
// the colours they show, so a white added on purpose can be chosen like any
// other; its lines write an empty cell as an empty line.  What is added
// while the form is shown counts only when the form closes with OK.
//
// The dialog component reaches the form through ExecuteColorDialogForm, or
// drives it step by step through its public members (InitLngCaptions,
// SetOwnerDialog, SetMainColors, SetCustomColors, the width and the buttons
// sBitBtn4 and sBitBtn5, SelectedColor, ShowModal, CustomColors).
// GUI thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "classlib/controls/Forms.h"
#include "classlib/graphics/Graphics.h"
#include "skin/controls/sBitBtn.h"
#include "skin/controls/sLabel.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/editors/sColorDialog_Maths.h"
#include "skin/editors/sCurrencyEdit.h"
#include "skin/editors/sMaskEdit.h"
#include "skin/forms/sSkinProvider.h"

// What the form asks of the dialog that shows it.
class TsColorFormOwner {
public:
    virtual ~TsColorFormOwner() = default;
    // The colour the form shows first.
    virtual TColor ColorFormColor() = 0;
    // The form is being shown (the dialog's DoShow).
    virtual void ColorFormShow() = 0;
    // The help button was clicked.
    virtual void ColorFormHelp() = 0;
};

// The form's widths: the palettes alone, and the whole editor.
constexpr int ColorFormPalettesWidth = 235;
constexpr int ColorFormFullWidth = 545;

class TsColorDialogForm : public TForm {
    KV_CLASS(TsColorDialogForm)
    KV_PUBLISHED
public:
    // Reads TSCOLORDIALOGFORM.
    explicit TsColorDialogForm(TComponent* AOwner);
    ~TsColorDialogForm() override;

    // --- the streamed components (found by name once read)
    TsSkinProvider* sSkinProvider1 = nullptr;
    TsBitBtn* sBitBtn1 = nullptr;  // OK
    TsBitBtn* sBitBtn2 = nullptr;  // Cancel
    TsPanel* ColorPanel = nullptr;     // the hue-saturation field
    TsPanel* GradPanel = nullptr;      // the brightness bar
    TsPanel* SelectedPanel = nullptr;  // the chosen colour
    TsCurrencyEdit* sREdit = nullptr;
    TsCurrencyEdit* sGEdit = nullptr;
    TsCurrencyEdit* sBEdit = nullptr;
    TsBitBtn* sBitBtn3 = nullptr;  // add to the custom colours
    TsBitBtn* sBitBtn4 = nullptr;  // define colours (widens the form)
    TsLabel* sLabel1 = nullptr;
    TsLabel* sLabel2 = nullptr;
    TsCurrencyEdit* sHEdit = nullptr;
    TsCurrencyEdit* sSEdit = nullptr;
    TsCurrencyEdit* sVEdit = nullptr;
    TsColorsPanel* MainPal = nullptr;
    TsColorsPanel* AddPal = nullptr;
    TsCurrencyEdit* sEditDecimal = nullptr;
    TsMaskEdit* sEditHex = nullptr;
    TsLabel* sLabel4 = nullptr;
    TsLabel* sLabel5 = nullptr;
    TsLabel* sLabel6 = nullptr;
    TsBitBtn* sBitBtn5 = nullptr;  // help
    TsSpeedButton* sSpeedButton1 = nullptr;  // the screen picker

    // --- owned pictures and the screen picker's parts
    // The hue-saturation field, made once at creation; freed with the form
    // (a paint may still need it after the form closed).
    TBitmap* ExtBmp = nullptr;
    // Not used by the form; kept for the dialog.
    std::vector<TColor> TopColors;
    // While the screen picker runs: its preview panel and the frozen copy
    // of the screen (nil otherwise).
    TPanel* PickPanel = nullptr;
    TBitmap* b = nullptr;

    // --- the chooser's state
    // The chosen hue and saturation at full brightness (the bar's middle).
    TColor InternalColor = 0;
    // The last colour under the screen picker.
    TColor PickColor = 0;
    TsHSV SelectedHsv;
    // The cursor ring's place in the field.
    TPoint ColorCoord{0, 0};
    bool ExPressed = false;    // the mouse is held in the field
    bool GradPressed = false;  // the mouse is held on the bar
    int GradY = 0;             // the marker's row on the bar
    int CurrCustomIndex = 0;   // the next custom cell to fill
    bool UseCoords = false;    // the colour being set comes from the bar
    bool ColorChanging = false;
    bool HexChanging = false;
    bool DecChanging = false;
    bool HsvChanging = false;
    bool RgbChanging = false;

    // --- what the dialog calls
    // The texts from the library's strings.
    void InitLngCaptions();
    TsColorFormOwner* OwnerDialog() const { return FOwnerDialog; }
    void SetOwnerDialog(TsColorFormOwner* Value) { FOwnerDialog = Value; }
    // The main palette takes Lines (RRGGBB each) and makes its cells again.
    void SetMainColors(TStrings* Lines);
    // The custom palette takes Lines: an empty (or blank) line is an empty
    // cell, any other a colour.
    void SetCustomColors(TStrings* Lines);
    // The custom colours as they stand, one line a cell, an empty cell as
    // an empty line.
    void GetCustomColors(TStrings* Lines) const;
    // Whether the custom cell holds a colour.
    bool CustomCellUsed(int Index) const;
    // The colour of the panel that shows the choice.
    TColor SelectedColor() const;
    void SetSelectedColor(TColor Value);

    // --- the views
    // The common update: every view but the one being edited shows C.
    void SetCurrentColor(TColor C);
    // The field's choice: hue h and saturation s, the bar's row kept.
    void SetInternalColor(int h, double s);
    TColor GradToColor(int Coord) const;
    int GetColorCoord(TColor C) const;
    // The marker moved to the chosen colour's row.
    void SetMarker();
    void PaintMarker(int mX, int mY);
    // The cursor ring (an ellipse with the canvas's pen and brush).
    void PaintCursor(int mX, int mY, TCanvas* Canvas);
    // The form's area right of the bar where the marker lives.
    TRect MarkerRect() const;
    // An edit's colour, with Flag naming that edit as the source.
    void SetColorFromEdit(TColor Color, bool& Flag);
    // A palette whose selected cell no longer shows the chosen colour
    // loses its selection.
    void ExitPanels();
    void CreateExtBmp();
    // The screen picker: a frozen copy of the screen, chosen from by a click.
    void RunScreenPicker();

    // --- handlers named by the form resource
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormPaint(TObject* Sender);
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void sBitBtn1Click(TObject* Sender);
    void sBitBtn2Click(TObject* Sender);
    void sBitBtn3Click(TObject* Sender);
    void sBitBtn4Click(TObject* Sender);
    void sBitBtn5Click(TObject* Sender);
    void MainPalChange(TObject* Sender);
    void MainPalDblClick(TObject* Sender);
    void AddPalDblClick(TObject* Sender);
    void ColorPanelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ColorPanelMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void ColorPanelMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ColorPanelPaint(TObject* Sender, TCanvas* Canvas);
    void GradPanelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void GradPanelMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void GradPanelMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void GradPanelPaint(TObject* Sender, TCanvas* Canvas);
    void sEditHexChange(TObject* Sender);
    void sEditHexKeyPress(TObject* Sender, wchar_t& Key);
    void sEditDecimalChange(TObject* Sender);
    void sHEditChange(TObject* Sender);
    void sREditChange(TObject* Sender);
    void sSpeedButton1Click(TObject* Sender);

protected:
    void Loaded() override;

private:
    TsColorFormOwner* FOwnerDialog = nullptr;  // not owned
    // Which custom cells hold a colour.
    std::vector<bool> FCustomUsed;
    // The screen picker's form while it runs (owned by the application,
    // freed by the picker).
    TForm* FPickForm = nullptr;
    // The frozen screen's top-left corner on the screen.
    TPoint FPickOrigin{0, 0};

    void FindComponents();
    void SetCustomLines(const std::vector<UnicodeString>& Lines, const std::vector<bool>& Used);
    // The field or the bar drawn again from the current colour.
    void RepaintPanel(TsPanel* Panel);
    void InvalidateMarker();
    void ReleaseCursorClip();
    // The marker's strip right of the bar, in form client coordinates.
    TRect MarkerStrip() const;
    void EraseMarkerStrip(TCanvas* Canvas);
    void DrawBarCursor(TCanvas* Canvas, int X, int Y);
    bool Skinned() const;
    // The screen picker's handlers.
    void PickFormPaint(TObject* Sender);
    void PickFormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void PickFormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PickFormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    TColor ScreenPixel(int X, int Y) const;
};

// The form being shown by the dialog (nil when none); cleared when that
// form goes.
extern TsColorDialogForm* sColorDialogForm;

// What the dialog gives the form and takes back.
struct TsColorFormRequest {
    // In: the colour shown first; out: the colour chosen (after OK).
    TColor Color = 0;
    // The main palette's colours (nil or empty: the form's own).
    TStrings* MainColors = nullptr;
    // In: the custom colours (nil or empty: none); out: the custom set as
    // the user left it, whatever the result.  An empty cell is an empty line.
    TStrings* CustomColors = nullptr;
    // The whole editor at once; without it the "Define colors" button opens
    // it, unless PreventFullOpen.
    bool FullOpen = true;
    bool PreventFullOpen = false;
    bool ShowHelp = false;
    // The dialog (nil: none); its colour replaces Color when the form shows.
    TsColorFormOwner* Owner = nullptr;
};

// Creates the form (owner Application) into sColorDialogForm, shows it
// modally through the dialog seam and frees it; true after OK.
bool ExecuteColorDialogForm(TsColorFormRequest& Request);

// Registers the form and the classes its form resource streams with the
// form reader, and the form as the one the library's colour dialog
// (TsColorDialog) shows (also done when the unit is linked).
void RegisterColorDialogClasses();
// The form as the one TsColorDialog shows (sColorDialog_Seam.cpp).
void RegisterColorDialogFormSeam();
