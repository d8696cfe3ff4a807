/*
 * Implements the skinned colour chooser form: it binds its streamed components by name, fills the
 * main and custom palettes from string lists, and keeps the hue-saturation field, the brightness
 * bar and its marker, the chosen-colour panel and the edits in step. Palette clicks, field drags,
 * bar drags and edit changes all end in SetCurrentColor or SetInternalColor, which write every
 * other view. The Changing flags, set through TFlagScope, name the source edit and stop rewritten
 * edits from re-entering their change handlers. FCustomUsed runs beside the custom palette's
 * colours to mark which cells hold a colour. ExecuteColorDialogForm builds, shows and frees the
 * form, and copies results into the request.
 */
#include "skin/editors/sColorDialog.h"

#include <algorithm>
#include <string>
#include <utility>

#include "classlib/controls/Dialogs.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/sStrings.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"
#include "skin/editors/sFormParts.h"
#include "skin/paint/sGraphUtils.h"

// Set by ExecuteColorDialogForm; the destructor clears it only while it still points at the form
// being destroyed.
TsColorDialogForm* sColorDialogForm = nullptr;

namespace {

// The picker's glyph: a pipette, drawn once per form on the key colour
// that the speed button takes from the bottom-left pixel.
void DrawPickerGlyph(TBitmap* Glyph)
{
    constexpr TColor key = 0xFF00FF;
    constexpr TColor ink = 0x404040;
    constexpr TColor glass = 0xE0E0E0;
    Glyph->SetPixelFormat(pf24bit);
    Glyph->SetSize(16, 16);
    HDC dc = Glyph->Canvas()->Handle();
    FillDC(dc, TRect(0, 0, 16, 16), key);
    // The bulb at the top right, the tube down to the tip at the bottom left.
    FillDC(dc, TRect(11, 1, 15, 5), ink);
    FillDC(dc, TRect(9, 4, 12, 7), ink);
    // Each pass steps the tube one pixel left and one down: i = 0 puts ink at x 7..8 on row 6 and
    // glass at (8, 5); i = 6 puts ink at x 1..2 on row 12.
    for (int i = 0; i < 7; ++i) {
        const int x = 8 - i, y = 6 + i;
        FillDC(dc, TRect(x - 1, y, x + 1, y + 1), ink);
        FillDC(dc, TRect(x, y - 1, x + 1, y), glass);
    }
    // The tip covers x 1..2 on rows 13..14, so the bottom-left pixel (0, 15) keeps the key colour
    // the button reads.
    FillDC(dc, TRect(1, 13, 3, 15), ink);
}

} // namespace

// ---------------------------------------------------------------------------
// Life

TsColorDialogForm::TsColorDialogForm(TComponent* AOwner) : TForm(AOwner)
{
}

TsColorDialogForm::~TsColorDialogForm()
{
    // The components are gone already (the form frees them first); what the
    // form owns itself goes last, so that no paint meets a freed picture.
    ReleaseCursorClip();
    // With the owner and the handlers dropped, a close or paint raised during teardown reaches
    // neither the dialog nor ExtBmp.
    FOwnerDialog = nullptr;
    OnClose = TCloseEvent();
    OnPaint = TNotifyEvent();
    // std::exchange nulls ExtBmp before the delete, so ColorPanelPaint's null check turns away any
    // later paint.
    delete std::exchange(ExtBmp, nullptr);
    if (sColorDialogForm == this)
        sColorDialogForm = nullptr;
}

void TsColorDialogForm::FindComponents()
{
    // The fields start null; the methods below check each field before use.
    auto find = [this](auto*& Field, const wchar_t* Name) { FindPart(this, Field, Name); };
    find(sSkinProvider1, L"sSkinProvider1");
    find(sBitBtn1, L"sBitBtn1");
    find(sBitBtn2, L"sBitBtn2");
    find(ColorPanel, L"ColorPanel");
    find(GradPanel, L"GradPanel");
    find(SelectedPanel, L"SelectedPanel");
    find(sREdit, L"sREdit");
    find(sGEdit, L"sGEdit");
    find(sBEdit, L"sBEdit");
    find(sBitBtn3, L"sBitBtn3");
    find(sBitBtn4, L"sBitBtn4");
    find(sLabel1, L"sLabel1");
    find(sLabel2, L"sLabel2");
    find(sHEdit, L"sHEdit");
    find(sSEdit, L"sSEdit");
    find(sVEdit, L"sVEdit");
    find(MainPal, L"MainPal");
    find(AddPal, L"AddPal");
    find(sEditDecimal, L"sEditDecimal");
    find(sEditHex, L"sEditHex");
    find(sLabel4, L"sLabel4");
    find(sLabel5, L"sLabel5");
    find(sLabel6, L"sLabel6");
    find(sBitBtn5, L"sBitBtn5");
    find(sSpeedButton1, L"sSpeedButton1");
}

void TsColorDialogForm::Loaded()
{
    // The fields are bound before the base Loaded runs.
    FindComponents();
    TForm::Loaded();
}

void TsColorDialogForm::FormCreate(TObject*)
{
    CurrCustomIndex = 0;
    // The field picture is built from ColorPanel's size at this moment.
    CreateExtBmp();
    // The glyph is drawn only when the button has a glyph bitmap.
    if (sSpeedButton1 && sSpeedButton1->Glyph())
        DrawPickerGlyph(sSpeedButton1->Glyph());
    // The streamed cells are all empty.
    FCustomUsed.assign(AddPal ? size_t(AddPal->CellCount()) : 0, false);
}

void TsColorDialogForm::FormShow(TObject*)
{
    // Without a dialog the form shows the colour it was given.
    SetCurrentColor(FOwnerDialog ? ColorToRGB(FOwnerDialog->ColorFormColor()) : SelectedColor());
    // The dialog is told only after every view shows the starting colour.
    if (FOwnerDialog)
        FOwnerDialog->ColorFormShow();
}

void TsColorDialogForm::FormClose(TObject*, TCloseAction&)
{
    // Ends a field or bar drag that still holds the cursor clip.
    ReleaseCursorClip();
}

void TsColorDialogForm::InitLngCaptions()
{
    // A control missing from the resource is skipped.
    auto caption = [](TControl* C, const UnicodeString& Text) {
        if (C)
            C->SetCaption(Text);
    };
    caption(sBitBtn1, kvs_MsgDlgOK);
    caption(sBitBtn2, kvs_MsgDlgCancel);
    caption(sBitBtn3, kvs_ColorDlgAdd);
    caption(sBitBtn4, kvs_ColorDlgDefine);
    caption(sBitBtn5, kvs_MsgDlgHelp);
    caption(sLabel1, kvs_ColorDlgMainPal);
    caption(sLabel2, kvs_ColorDlgAddPal);
    // The form's own title.
    SetCaption(kvs_ColorDlgTitle);
    auto bound = [](auto* Edit, const UnicodeString& Text) {
        if (Edit && Edit->BoundLabel())
            Edit->BoundLabel()->SetText(Text);
    };
    bound(sREdit, kvs_ColorDlgRed);
    bound(sGEdit, kvs_ColorDlgGreen);
    bound(sBEdit, kvs_ColorDlgBlue);
    bound(sEditHex, kvs_ColorDlgHex);
    bound(sEditDecimal, kvs_ColorDlgDecimal);
}

// ---------------------------------------------------------------------------
// Palettes

void TsColorDialogForm::SetMainColors(TStrings* Lines)
{
    if (MainPal && Lines)
        MainPal->SetColors(Lines);
}

void TsColorDialogForm::SetCustomLines(const std::vector<UnicodeString>& Lines, const std::vector<bool>& Used)
{
    if (!AddPal)
        return;
    TOwned<TStringList> list(New<TStringList>());
    for (size_t i = 0; i < Lines.size(); ++i)
        list->Add(i < Used.size() && Used[i] ? Lines[i] : UnicodeString(L"FFFFFF"));
    AddPal->SetColors(list.get());
    FCustomUsed = Used;
    // Padding or cutting the flags to the cell count keeps CustomCellUsed in line with the cells.
    FCustomUsed.resize(size_t(AddPal->CellCount()), false);
}

void TsColorDialogForm::SetCustomColors(TStrings* Lines)
{
    if (!AddPal || !Lines)
        return;
    const int n = AddPal->CellCount();
    std::vector<UnicodeString> lines(static_cast<size_t>(n));
    std::vector<bool> used(static_cast<size_t>(n), false);
    // Only the first CellCount lines are read; blank or whitespace-only lines and cells past the
    // end of Lines stay empty. Example: 16 cells and lines {"FF0000", " ", "00FF00"} mark cells 0
    // and 2 used.
    for (int i = 0; i < n && i < Lines->Count(); ++i) {
        const UnicodeString line = Trim(Lines->Strings(i));
        if (line.empty())
            continue;
        lines[size_t(i)] = line;
        used[size_t(i)] = true;
    }
    SetCustomLines(lines, used);
}

void TsColorDialogForm::GetCustomColors(TStrings* Lines) const
{
    if (!Lines)
        return;
    Lines->Clear();
    if (!AddPal)
        return;
    // One line for each cell the palette both has and lists a colour for; an empty cell writes an
    // empty line, so SetCustomColors reads the result back into the same cells.
    for (int i = 0; i < AddPal->CellCount() && i < AddPal->Colors()->Count(); ++i)
        Lines->Add(CustomCellUsed(i) ? AddPal->Colors()->Strings(i) : UnicodeString());
}

bool TsColorDialogForm::CustomCellUsed(int Index) const
{
    // Any index outside the flags, including -1 for no selection, counts as unused.
    return Index >= 0 && size_t(Index) < FCustomUsed.size() && FCustomUsed[size_t(Index)];
}

void TsColorDialogForm::MainPalChange(TObject* Sender)
{
    auto* pal = dynamic_cast<TsColorsPanel*>(Sender);
    // Sender may be either palette, as the AddPal test below shows; changes during loading or
    // teardown are ignored.
    if (!pal || IsDestroying() || ComponentState().Contains(csLoading))
        return;
    if (pal->ItemIndex() < 0)
        return;
    // An empty custom cell shows white but holds no colour.
    if (pal == AddPal && !CustomCellUsed(pal->ItemIndex()))
        return;
    SetCurrentColor(pal->ColorValue());
    // The field is repainted so its ring follows the new hue and saturation.
    RepaintPanel(ColorPanel);
}

void TsColorDialogForm::MainPalDblClick(TObject*)
{
    // Clicking OK through the button sets its modal result and closes with the colour the cell
    // set.
    if (sBitBtn1)
        sBitBtn1->Click();
}

void TsColorDialogForm::AddPalDblClick(TObject*)
{
    // Same as the main palette: the double click acts as OK.
    if (sBitBtn1)
        sBitBtn1->Click();
}

void TsColorDialogForm::ExitPanels()
{
    // A selected cell whose colour still equals the chosen colour keeps its selection.
    const TColor c = SelectedColor();
    if (MainPal && MainPal->ItemIndex() >= 0 && MainPal->ColorValue() != c)
        MainPal->SetItemIndex(-1);
    if (AddPal && AddPal->ItemIndex() >= 0 && AddPal->ColorValue() != c) {
        // The next colour added goes into the cell that was left.
        CurrCustomIndex = AddPal->ItemIndex();
        AddPal->SetItemIndex(-1);
    }
}

void TsColorDialogForm::sBitBtn3Click(TObject*)
{
    if (!AddPal || AddPal->CellCount() <= 0)
        return;
    const int n = AddPal->CellCount();
    std::vector<UnicodeString> lines;
    // The palette's full line list is rebuilt, with FFFFFF for any cell it lists no colour for, so
    // SetCustomLines gets one line per cell.
    for (int i = 0; i < n; ++i)
        lines.push_back(i < AddPal->Colors()->Count() ? AddPal->Colors()->Strings(i) : UnicodeString(L"FFFFFF"));
    std::vector<bool> used = FCustomUsed;
    used.resize(size_t(n), false);
    int index = AddPal->ItemIndex();
    // With no cell selected, the target is CurrCustomIndex clamped to the cells. Example with 16
    // cells: index 15 takes the colour and stays 15, so later additions keep overwriting cell 15.
    if (index < 0) {
        index = std::clamp(CurrCustomIndex, 0, n - 1);
        // The last cell takes every colour added once all are used.
        if (CurrCustomIndex < n - 1)
            ++CurrCustomIndex;
    }
    // The target cell takes the chosen colour as text and is marked used.
    lines[size_t(index)] = ColorToHexText(SelectedColor());
    used[size_t(index)] = true;
    SetCustomLines(lines, used);
}

// ---------------------------------------------------------------------------
// Buttons

void TsColorDialogForm::sBitBtn1Click(TObject*)
{
    // Setting the modal result closes the modal form.
    SetModalResult(mrOk);
}

void TsColorDialogForm::sBitBtn2Click(TObject*)
{
    SetModalResult(mrCancel);
}

void TsColorDialogForm::sBitBtn4Click(TObject*)
{
    // Widens to the constraints' maximum when one is set, otherwise to the full-editor width; the
    // button is then disabled since the editor is already open.
    SetWidth(Constraints()->MaxWidth() > 0 ? Constraints()->MaxWidth() : ColorFormFullWidth);
    if (sBitBtn4)
        sBitBtn4->SetEnabled(false);
}

void TsColorDialogForm::sBitBtn5Click(TObject*)
{
    // Without a dialog the help button does nothing.
    if (FOwnerDialog)
        FOwnerDialog->ColorFormHelp();
}

void TsColorDialogForm::sSpeedButton1Click(TObject*)
{
    RunScreenPicker();
}

// ---------------------------------------------------------------------------
// The common updates

TColor TsColorDialogForm::SelectedColor() const
{
    // SelectedPanel's colour is the one record of the chosen colour; 0 when the panel is missing.
    return SelectedPanel ? ColorToRGB(SelectedPanel->Color()) : 0;
}

void TsColorDialogForm::SetSelectedColor(TColor Value)
{
    if (SelectedPanel)
        SelectedPanel->SetColor(ColorToRGB(Value));
}

TColor TsColorDialogForm::GradToColor(int Coord) const
{
    // The row is scaled against the bar's height, taken as 0 when there is no bar.
    return ::GradToColor(InternalColor, Coord, GradPanel ? GradPanel->Height() : 0);
}

int TsColorDialogForm::GetColorCoord(TColor C) const
{
    return ::GetColorCoord(InternalColor, C, GradPanel ? GradPanel->Height() : 0);
}

void TsColorDialogForm::SetCurrentColor(TColor C)
{
    // Any missing panel or a form being destroyed makes the whole update a no-op.
    if (IsDestroying() || !SelectedPanel || !GradPanel || !ColorPanel)
        return;
    // A system colour is shown as the colour it stands for.
    C = ColorToRGB(C) & 0xFFFFFF;
    // ColorChanging stays set for this call and is restored on return, so the edits written below
    // do not run their change handlers into another update.
    TFlagScope changing(ColorChanging, true);
    SelectedPanel->SetColor(C);
    // When the colour comes from the bar (UseCoords), hue and saturation are kept and only
    // brightness moves; otherwise the HSV is recomputed and InternalColor becomes that hue and
    // saturation at full brightness.
    if (!UseCoords) {
        SelectedHsv = Rgb2Hsv(C);
        InternalColor = std::max(Hsv2Rgb(SelectedHsv.h, SelectedHsv.s, 1), 0);
    }
    const int barH = GradPanel->Height();
    // HsvChanging means the HSV edits are the source, so they keep what was typed. In bar mode
    // only one of S or V is written: with a 256-row bar, row 100 sets saturation and row 200 sets
    // brightness.
    if (!HsvChanging) {
        sHEdit->SetValue(SelectedHsv.h);
        if (!UseCoords) {
            sSEdit->SetValue(SelectedHsv.s * 100);
            sVEdit->SetValue(SelectedHsv.v * 100);
        } else if (GradY < barH / 2)
            sSEdit->SetValue(BarSaturationPercent(SelectedHsv.s, GradY, barH));
        else
            sVEdit->SetValue(BarValuePercent(GradY, barH));
    }
    // Likewise the RGB edits, the decimal edit and the hex edit are left alone while they are the
    // source.
    if (!RgbChanging) {
        sREdit->SetValue(RedOf(C));
        sGEdit->SetValue(GreenOf(C));
        sBEdit->SetValue(BlueOf(C));
    }
    if (!DecChanging)
        sEditDecimal->SetText(IntToStr(C));
    if (!HexChanging)
        sEditHex->SetText(ColorToHexText(C));
    // The ring moves only outside bar mode, since the bar changes neither hue nor saturation.
    if (!UseCoords) {
        const TsFieldPoint p = FieldCoord(SelectedHsv.h, SelectedHsv.s, ColorPanel->Width(), ColorPanel->Height());
        ColorCoord = TPoint(p.x, p.y);
    }
    // SetMarker repaints the bar and moves GradY to the new colour's row.
    SetMarker();
    // On an unskinned form the marker area is invalidated so FormPaint draws the marker again.
    if (!Skinned())
        InvalidateMarker();
    ExitPanels();
}

void TsColorDialogForm::SetInternalColor(int h, double s)
{
    // Unlike SetCurrentColor, the bar's row is kept and gives the brightness, and every edit is
    // written here, S and V included.
    if (IsDestroying() || !SelectedPanel || !GradPanel || !ColorPanel)
        return;
    TFlagScope changing(ColorChanging, true);
    SelectedHsv.h = h;
    SelectedHsv.s = s;
    // A new hue and saturation change the bar's whole gradient, which is why the bar is repainted
    // below.
    InternalColor = std::max(Hsv2Rgb(h, s, 1), 0);
    sHEdit->SetValue(h);
    sSEdit->SetValue(s * 100);
    sVEdit->SetValue(BarValuePercent(GradY, GradPanel->Height()));
    RepaintPanel(GradPanel);
    // The marker keeps its row: a new hue keeps the brightness chosen.
    const TColor c = GradToColor(GradY);
    sREdit->SetValue(RedOf(c));
    sGEdit->SetValue(GreenOf(c));
    sBEdit->SetValue(BlueOf(c));
    sEditDecimal->SetText(IntToStr(c));
    sEditHex->SetText(ColorToHexText(c));
    SelectedPanel->SetColor(c);
    const TsFieldPoint p = FieldCoord(h, s, ColorPanel->Width(), ColorPanel->Height());
    ColorCoord = TPoint(p.x, p.y);
    // The marker is not moved: its row is unchanged.
    ExitPanels();
}

void TsColorDialogForm::SetColorFromEdit(TColor Color, bool& Flag)
{
    // The updates rewrite the edits, which raises their change events.
    if (ColorChanging || IsDestroying() || ComponentState().Contains(csLoading))
        return;
    // Flag names the edit being typed in so SetCurrentColor leaves it as typed; it is restored on
    // return.
    TFlagScope source(Flag, true);
    SetCurrentColor(Color);
    // A typed colour no longer belongs to a main palette cell.
    if (MainPal)
        MainPal->SetItemIndex(-1);
    RepaintPanel(ColorPanel);
}

void TsColorDialogForm::sEditHexChange(TObject*)
{
    // A text that is no number (pasted: the mask takes any letter) leaves
    // the colour as it is.
    TColor c = 0;
    // c is used only when the text parses.
    if (sEditHex && TryHexTextToColor(sEditHex->Text(), c))
        SetColorFromEdit(c, HexChanging);
}

void TsColorDialogForm::sEditHexKeyPress(TObject*, wchar_t& Key)
{
    // A zero key drops the keystroke.
    if (!HexEditKeyAllowed(Key))
        Key = 0;
}

void TsColorDialogForm::sEditDecimalChange(TObject*)
{
    // The decimal edit's integer is turned into a colour by DecimalToColor.
    if (sEditDecimal && !ColorChanging)
        SetColorFromEdit(DecimalToColor(sEditDecimal->AsInteger()), DecChanging);
}

void TsColorDialogForm::sHEditChange(TObject*)
{
    // The colour is built from all three HSV edits, whichever of them changed.
    if (sHEdit && sSEdit && sVEdit && !ColorChanging)
        SetColorFromEdit(HsvEditsToColor(sHEdit->AsInteger(), double(sSEdit->Value()), double(sVEdit->Value())),
                         HsvChanging);
}

void TsColorDialogForm::sREditChange(TObject*)
{
    // The colour is built from all three RGB edits together.
    if (sREdit && sGEdit && sBEdit && !ColorChanging)
        SetColorFromEdit(RgbEditsToColor(sREdit->AsInteger(), sGEdit->AsInteger(), sBEdit->AsInteger()),
                         RgbChanging);
}

// ---------------------------------------------------------------------------
// The field

void TsColorDialogForm::CreateExtBmp()
{
    // Without the panel, or with a panel of no area, there is no picture and ColorPanelPaint draws
    // nothing.
    if (!ColorPanel)
        return;
    const int w = ColorPanel->Width(), h = ColorPanel->Height();
    if (w <= 0 || h <= 0)
        return;
    TOwned<TBitmap> bmp(New<TBitmap>(w, h, pf24bit));
    const TBitmapRows rows = bmp->Rows();
    // Each pixel takes FieldColor for its place; a 24-bit row stores blue, green, red in that
    // order.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor c = FieldColor(x, y, w, h);
            uint8_t* p = rows.Pixel(x, y);
            p[0] = BlueOf(c);
            p[1] = GreenOf(c);
            p[2] = RedOf(c);
        }
    // The new picture is stored first and the old one freed.
    delete std::exchange(ExtBmp, bmp.release());
}

void TsColorDialogForm::PaintCursor(int mX, int mY, TCanvas* Canvas)
{
    // A 10-pixel ellipse centred on the point: (50, 40) gives the box (45, 35)-(55, 45).
    Canvas->Ellipse(mX - 5, mY - 5, mX + 5, mY + 5);
}

void TsColorDialogForm::ColorPanelPaint(TObject*, TCanvas* Canvas)
{
    if (!Canvas || !ExtBmp || IsDestroying())
        return;
    Canvas->Draw(0, 0, ExtBmp);
    // While the mouse is held in the field the ring is left out; the mouse-up repaint brings it
    // back.
    if (ExPressed)
        return;
    // The canvas a panel paints on starts with a black pen and a white brush.
    Canvas->Pen()->SetColor(clBlack);
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetWidth(1);
    Canvas->Brush()->SetColor(clWhite);
    Canvas->Brush()->SetStyle(bsSolid);
    // In bar mode the stored ColorCoord is used; otherwise the ring is placed from the current
    // HSV.
    if (UseCoords)
        PaintCursor(ColorCoord.x, ColorCoord.y, Canvas);
    else {
        const TsFieldPoint p = FieldCoord(SelectedHsv.h, SelectedHsv.s, ColorPanel->Width(), ColorPanel->Height());
        PaintCursor(p.x, p.y, Canvas);
    }
}

void TsColorDialogForm::ColorPanelMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    if (!ColorPanel)
        return;
    if (ColorPanel->CanFocus())
        ColorPanel->SetFocus();
    // Set before the first pick so later moves keep picking until the button is released.
    ExPressed = true;
    const TsFieldPick pick = FieldPick(X, Y, ColorPanel->Width(), ColorPanel->Height());
    SetInternalColor(pick.h, pick.s);
    RepaintPanel(ColorPanel);
    // The cursor is held inside the field on screen until ReleaseCursorClip frees it.
    if (ColorPanel->HandleAllocated()) {
        const TPoint o = ColorPanel->ClientToScreen(TPoint(0, 0));
        const RECT r{o.x, o.y, o.x + ColorPanel->Width(), o.y + ColorPanel->Height()};
        ::ClipCursor(&r);
    }
}

void TsColorDialogForm::ColorPanelMouseMove(TObject*, TShiftState, int X, int Y)
{
    if (!ExPressed || !ColorPanel)
        return;
    // Each move picks again; no ring is drawn while pressed.
    const TsFieldPick pick = FieldPick(X, Y, ColorPanel->Width(), ColorPanel->Height());
    SetInternalColor(pick.h, pick.s);
}

void TsColorDialogForm::ColorPanelMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    ReleaseCursorClip();
    ExPressed = false;
    // Repainted so the ring left out during the drag shows again.
    RepaintPanel(ColorPanel);
}

void TsColorDialogForm::RepaintPanel(TsPanel* Panel)
{
    if (!Panel || IsDestroying())
        return;
    // The skin data's background is marked changed before the repaint.
    if (Panel->SkinData())
        Panel->SkinData()->BGChanged = true;
    Panel->Repaint();
}

// ---------------------------------------------------------------------------
// The bar and its marker

void TsColorDialogForm::GradPanelPaint(TObject*, TCanvas* Canvas)
{
    if (!Canvas || !GradPanel || IsDestroying())
        return;
    const int w = GradPanel->Width(), h = GradPanel->Height();
    HDC dc = Canvas->Handle();
    // The bar is filled one row at a time with BarRowColor for the current InternalColor.
    for (int row = 0; row < h; ++row)
        FillDC(dc, TRect(0, row, w, row + 1), BarRowColor(InternalColor, row, h));
}

void TsColorDialogForm::GradPanelMouseDown(TObject*, TMouseButton, TShiftState, int, int Y)
{
    if (!GradPanel)
        return;
    if (GradPanel->CanFocus())
        GradPanel->SetFocus();
    GradPressed = true;
    // The row is clamped to the bar: with a height of 200, Y = -5 gives 0 and Y = 250 gives 199; a
    // bar of no height gives 0.
    GradY = std::clamp(Y, 0, std::max(GradPanel->Height() - 1, 0));
    {
        // UseCoords holds only for this one update and is restored at the block's end.
        TFlagScope coords(UseCoords, true);
        SetCurrentColor(GradToColor(GradY));
    }
    // The marker area is redrawn at once; the cursor is then held in an 8-pixel strip right of the
    // bar, one row shorter than the bar.
    if (HandleAllocated()) {
        const TRect m = MarkerRect();
        ::RedrawWindow(Handle(), &m, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
        const TRect g = GradPanel->BoundsRect();
        const TPoint tl = ClientToScreen(TPoint(g.right, g.top));
        const RECT r{tl.x, tl.y, tl.x + 8, tl.y + g.Height() - 1};
        ::ClipCursor(&r);
    }
}

void TsColorDialogForm::GradPanelMouseMove(TObject*, TShiftState, int, int Y)
{
    if (!GradPressed || !GradPanel)
        return;
    // On an unskinned form the old marker area is invalidated before GradY moves.
    if (!Skinned())
        InvalidateMarker();
    // Same clamp as on mouse down.
    GradY = std::clamp(Y, 0, std::max(GradPanel->Height() - 1, 0));
    TFlagScope coords(UseCoords, true);
    SetCurrentColor(GradToColor(GradY));
}

void TsColorDialogForm::GradPanelMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    ReleaseCursorClip();
    GradPressed = false;
    InvalidateMarker();
}

TRect TsColorDialogForm::MarkerRect() const
{
    if (!GradPanel)
        return TRect(0, 0, 0, 0);
    const TRect g = GradPanel->BoundsRect();
    // From the bar's right edge to the form's width, never narrower than zero, and from the top to
    // 4 pixels below the bar.
    return TRect(g.right, 0, std::max<int>(Width(), g.right), g.bottom + 4);
}

TRect TsColorDialogForm::MarkerStrip() const
{
    const TRect g = GradPanel->BoundsRect();
    // 20 pixels wide, reaching 5 pixels above and below the bar.
    return TRect(g.right, g.top - 5, g.right + 20, g.bottom + 5);
}

void TsColorDialogForm::InvalidateMarker()
{
    if (!HandleAllocated() || !GradPanel)
        return;
    const TRect m = MarkerRect();
    ::InvalidateRect(Handle(), &m, TRUE);
}

void TsColorDialogForm::ReleaseCursorClip()
{
    // The clip is released only when a drag held it; both drag flags are cleared either way.
    if (ExPressed || GradPressed)
        ::ClipCursor(nullptr);
    ExPressed = GradPressed = false;
}

bool TsColorDialogForm::Skinned() const
{
    if (!sSkinProvider1 || !sSkinProvider1->SkinData())
        return false;
    TsSkinManager* m = sSkinProvider1->SkinData()->GetSkinManager();
    // Skinned only when the provider has skin data, its manager is active and the data reports
    // itself skinned.
    return m && m->Active() && sSkinProvider1->SkinData()->Skinned();
}

void TsColorDialogForm::EraseMarkerStrip(TCanvas* Canvas)
{
    const TRect strip = MarkerStrip();
    HDC dc = Canvas->Handle();
    // The parent's cached picture is reached through the OK button's skin data; without it the
    // cache info is empty.
    const TCacheInfo ci = sBitBtn1 && sBitBtn1->SkinData() ? GetParentCache(sBitBtn1->SkinData()) : TCacheInfo();
    if (ci.Ready && ci.Bmp) {
        // What the provider's picture shows there, without a marker.
        ::BitBlt(dc, strip.left, strip.top, strip.Width(), strip.Height(), ci.Bmp->Canvas()->Handle(),
                 ci.X + strip.left, ci.Y + strip.top, SRCCOPY);
        return;
    }
    // With no ready cache, the cache's fill colour is used when there is a cache bitmap or a skin,
    // the form's own colour otherwise.
    FillDC(dc, strip, ci.Bmp || Skinned() ? ci.FillColor : ColorToRGB(Color()));
}

void TsColorDialogForm::DrawBarCursor(TCanvas* Canvas, int X, int Y)
{
    TColor c = clBlack;
    // Skinned, the marker takes the skin's font colour; otherwise black.
    if (Skinned())
        c = sSkinProvider1->SkinData()->GetSkinManager()->GetGlobalFontColor();
    HDC dc = Canvas->Handle();
    // One run per row from -MarkerReach to MarkerReach around Y; a run with First 0 and Last 3
    // fills X to X + 3.
    for (int offset = -MarkerReach; offset <= MarkerReach; ++offset) {
        const TsMarkerRun run = MarkerRun(offset);
        FillDC(dc, TRect(X + run.First, Y + offset, X + run.Last + 1, Y + offset + 1), ColorToRGB(c));
    }
}

void TsColorDialogForm::PaintMarker(int mX, int mY)
{
    // Nothing is drawn while the form has no handle or is hidden.
    if (!HandleAllocated() || !Showing())
        return;
    DrawBarCursor(Canvas(), mX, mY);
}

void TsColorDialogForm::SetMarker()
{
    if (!GradPanel)
        return;
    // The bar is repainted first, then GradY follows the chosen colour; while hidden only GradY
    // changes.
    RepaintPanel(GradPanel);
    GradY = GetColorCoord(SelectedColor());
    if (!HandleAllocated() || !Showing())
        return;
    // The old marker is wiped from the strip before the new one is drawn.
    EraseMarkerStrip(Canvas());
    const TRect g = GradPanel->BoundsRect();
    PaintMarker(g.right, g.top + GradY);
}

void TsColorDialogForm::FormPaint(TObject*)
{
    if (IsDestroying() || !GradPanel)
        return;
    // The marker is drawn over whatever painted the client area.
    const TRect g = GradPanel->BoundsRect();
    // GradY is relative to the bar, so the bar's top is added.
    DrawBarCursor(Canvas(), g.right, g.top + GradY);
}

namespace {

// The marker's strip as the bar's own coordinates: (X - bar right, Y - bar top).
bool InMarkerStrip(const TRect& Marker, const TRect& Bar, int X, int Y)
{
    // Takes the marker rect's columns but the bar's rows, so points above or below the bar miss.
    TRect r = Marker;
    r.top = Bar.top;
    r.bottom = Bar.bottom;
    const POINT p{X, Y};
    return ::PtInRect(&r, p) != 0;
}

} // namespace

void TsColorDialogForm::FormMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!GradPanel)
        return;
    const TRect g = GradPanel->BoundsRect();
    // A click right of the bar becomes a bar click in bar rows: with the bar's top at 20, Y = 120
    // gives row 100.
    if (InMarkerStrip(MarkerRect(), g, X, Y))
        GradPanelMouseDown(GradPanel, Button, Shift, X - g.right, Y - g.top);
}

void TsColorDialogForm::FormMouseMove(TObject*, TShiftState Shift, int X, int Y)
{
    if (!GradPanel)
        return;
    const TRect g = GradPanel->BoundsRect();
    // Moves are forwarded only inside the strip; GradPanelMouseMove still ignores them unless a
    // drag is held.
    if (InMarkerStrip(MarkerRect(), g, X, Y))
        GradPanelMouseMove(GradPanel, Shift, X - g.right, Y - g.top);
}

void TsColorDialogForm::FormMouseUp(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!GradPanel)
        return;
    const TRect g = GradPanel->BoundsRect();
    // A drag that ends anywhere ends, and frees the cursor.
    if (GradPressed || InMarkerStrip(MarkerRect(), g, X, Y))
        GradPanelMouseUp(GradPanel, Button, Shift, X - g.right, Y - g.top);
}

// ---------------------------------------------------------------------------
// The entry point

bool ExecuteColorDialogForm(TsColorFormRequest& Request)
{
    // TOwned frees the form when this function returns; the destructor then clears
    // sColorDialogForm.
    TOwned<TsColorDialogForm> form(New<TsColorDialogForm>(Application));
    sColorDialogForm = form.get();
    form->InitLngCaptions();
    form->SetOwnerDialog(Request.Owner);
    // An empty list leaves the palette as streamed.
    if (Request.CustomColors && Request.CustomColors->Count() > 0)
        form->SetCustomColors(Request.CustomColors);
    if (Request.MainColors && Request.MainColors->Count() > 0)
        form->SetMainColors(Request.MainColors);
    // mrCancel is set up front, so the result is Cancel unless a handler sets another.
    form->SetModalResult(mrCancel);
    form->SetBorderStyle(bsSingle);
    // Without the whole editor at once, "Define colors" opens it.
    if (form->sBitBtn4)
        form->sBitBtn4->SetEnabled(!Request.FullOpen && !Request.PreventFullOpen);
    form->SetWidth(Request.FullOpen ? ColorFormFullWidth : ColorFormPalettesWidth);
    if (form->sBitBtn5)
        form->sBitBtn5->SetVisible(Request.ShowHelp);
    // The handle exists before the provider prepares the form.
    form->HandleNeeded();
    if (form->sSkinProvider1)
        form->sSkinProvider1->PrepareForm();
    // Set before showing so FormShow without a dialog shows this colour.
    form->SetSelectedColor(Request.Color);
    const bool ok = ShowModalThroughSeam(form.get()) == mrOk;
    // Colours added to the custom set stay there whatever the result.
    if (Request.CustomColors)
        form->GetCustomColors(Request.CustomColors);
    if (ok)
        Request.Color = form->SelectedColor();
    return ok;
}

// ---------------------------------------------------------------------------

KV_BEGIN_PUBLISHED(TsColorDialogForm, TForm)
    B.Method(L"FormCreate", &C::FormCreate);
    // Each name matches a handler named in the form resource.
    B.Method(L"FormShow", &C::FormShow);
    B.Method(L"FormClose", &C::FormClose);
    B.Method(L"FormPaint", &C::FormPaint);
    B.Method(L"FormMouseDown", &C::FormMouseDown);
    B.Method(L"FormMouseMove", &C::FormMouseMove);
    B.Method(L"FormMouseUp", &C::FormMouseUp);
    B.Method(L"sBitBtn1Click", &C::sBitBtn1Click);
    B.Method(L"sBitBtn2Click", &C::sBitBtn2Click);
    B.Method(L"sBitBtn3Click", &C::sBitBtn3Click);
    B.Method(L"sBitBtn4Click", &C::sBitBtn4Click);
    B.Method(L"sBitBtn5Click", &C::sBitBtn5Click);
    B.Method(L"MainPalChange", &C::MainPalChange);
    B.Method(L"MainPalDblClick", &C::MainPalDblClick);
    B.Method(L"AddPalDblClick", &C::AddPalDblClick);
    B.Method(L"ColorPanelMouseDown", &C::ColorPanelMouseDown);
    B.Method(L"ColorPanelMouseMove", &C::ColorPanelMouseMove);
    B.Method(L"ColorPanelMouseUp", &C::ColorPanelMouseUp);
    B.Method(L"ColorPanelPaint", &C::ColorPanelPaint);
    B.Method(L"GradPanelMouseDown", &C::GradPanelMouseDown);
    B.Method(L"GradPanelMouseMove", &C::GradPanelMouseMove);
    B.Method(L"GradPanelMouseUp", &C::GradPanelMouseUp);
    B.Method(L"GradPanelPaint", &C::GradPanelPaint);
    B.Method(L"sEditHexChange", &C::sEditHexChange);
    B.Method(L"sEditHexKeyPress", &C::sEditHexKeyPress);
    B.Method(L"sEditDecimalChange", &C::sEditDecimalChange);
    B.Method(L"sHEditChange", &C::sHEditChange);
    B.Method(L"sREditChange", &C::sREditChange);
    B.Method(L"sSpeedButton1Click", &C::sSpeedButton1Click);
KV_END_PUBLISHED

void RegisterColorDialogClasses()
{
    // Calling the units' registrations also links them in.
    RegisterPanelClasses();
    RegisterLabelClasses();
    // The classes the form resource streams, and the form itself.
    RegisterClasses<TsSkinProvider, TsBitBtn, TsSpeedButton, TsMaskEdit, TsCurrencyEdit, TsColorDialogForm>();
    // Makes this form the one the library's colour dialog shows.
    RegisterColorDialogFormSeam();
}

namespace {
// Running at static initialisation registers everything whenever the unit is linked.
[[maybe_unused]] const bool kRegistered = (RegisterColorDialogClasses(), true);
} // namespace
