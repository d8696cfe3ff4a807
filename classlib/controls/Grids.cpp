/*
 * Implements TDrawGrid, an owner-drawn grid whose cells all share one width and height and sit
 * from the client area's top-left corner without scrolling. The property setters keep the counts,
 * the fixed counts and the current cell consistent through Changed and ClampCurrent, then repaint.
 * CellRect and MouseToCell convert between cells and client pixels with the same step: cell size
 * plus line width. Keys and clicks go through FocusCell, which asks SelectCell, repaints only the
 * old and new cells, then clicks. Paint walks the visible cells, fills them when DefaultDrawing is
 * on, hands each to DrawCell and paints its lines last.
 */
#include "classlib/controls/Grids.h"

#include <algorithm>

#include "classlib/controls/Forms.h"
#include "classlib/graphics/GdiHandles.h"

TDrawGrid::TDrawGrid(TComponent* AOwner) : TCustomControl(AOwner)
{
    // Opaque: Paint fills every pixel of the client area itself, so nothing beneath needs drawing
    // first.
    FControlStyle = {csCaptureMouse, csOpaque, csDoubleClicks};
    FWidth = 320;
    FHeight = 120;
    FColor = clWindow;
    FParentColor = false;
    FTabStop = true;
}

// ---------------------------------------------------------------------------
// Properties

void TDrawGrid::Changed()
{
    // Clamping comes before the repaint so Paint never marks a current cell that the new counts
    // put outside the grid or among the fixed cells.
    ClampCurrent();
    Invalidate();
}

// The current cell stays a cell of the grid outside the fixed ones (or the
// first cell after them when there is none).
void TDrawGrid::ClampCurrent()
{
    // Upper bounds go first and the fixed lower bounds last, so the lower bound wins. The setters
    // keep FFixedCols at most FColCount - 1, so the result is still inside the grid. Example:
    // cutting 5 columns to 3 with FCol 4 gives FCol 2, and raising FixedCols to 3 with FCol 1
    // gives FCol 3.
    if (FCol >= FColCount)
        FCol = FColCount - 1;
    if (FRow >= FRowCount)
        FRow = FRowCount - 1;
    if (FCol < FFixedCols)
        FCol = FFixedCols;
    if (FRow < FFixedRows)
        FRow = FFixedRows;
}

void TDrawGrid::SetColCount(int Value)
{
    // Fewer than one column is raised to one. Shrinking the count pulls FixedCols down so that at
    // least one column stays non-fixed: ColCount 1 turns FixedCols 1 into 0.
    if (Value < 1)
        Value = 1;
    if (Value != FColCount) {
        FColCount = Value;
        if (FFixedCols >= FColCount)
            FFixedCols = FColCount - 1;
        Changed();
    }
}

void TDrawGrid::SetRowCount(int Value)
{
    // Same rules as SetColCount, for rows.
    if (Value < 1)
        Value = 1;
    if (Value != FRowCount) {
        FRowCount = Value;
        if (FFixedRows >= FRowCount)
            FFixedRows = FRowCount - 1;
        Changed();
    }
}

void TDrawGrid::SetFixedCols(int Value)
{
    // Unlike the count setters, this throws instead of clamping, because a fixed count equal to
    // the count would leave no cell that could be current. With 5 columns, only 0 to 4 are
    // accepted.
    if (Value < 0 || Value >= FColCount)
        throw EInvalidOperation(L"Fixed column count must be less than column count");
    if (Value != FFixedCols) {
        FFixedCols = Value;
        Changed();
    }
}

void TDrawGrid::SetFixedRows(int Value)
{
    if (Value < 0 || Value >= FRowCount)
        throw EInvalidOperation(L"Fixed row count must be less than row count");
    if (Value != FFixedRows) {
        FFixedRows = Value;
        Changed();
    }
}

void TDrawGrid::SetDefaultColWidth(int Value)
{
    // Negative sizes become 0. A width of 0 with no vertical lines makes the column step 0, so
    // MouseToCell finds no cell and Paint draws none. Sizes never change which cell is current, so
    // a repaint is enough.
    if (Value < 0)
        Value = 0;
    if (Value != FDefaultColWidth) {
        FDefaultColWidth = Value;
        Invalidate();
    }
}

void TDrawGrid::SetDefaultRowHeight(int Value)
{
    if (Value < 0)
        Value = 0;
    if (Value != FDefaultRowHeight) {
        FDefaultRowHeight = Value;
        Invalidate();
    }
}

void TDrawGrid::SetGridLineWidth(int Value)
{
    // The line width is part of the step between cells (see VertLineWidth), so changing it moves
    // every cell except the first.
    if (Value < 0)
        Value = 0;
    if (Value != FGridLineWidth) {
        FGridLineWidth = Value;
        Invalidate();
    }
}

void TDrawGrid::SetOptions(TGridOptions Value)
{
    if (!(Value == FOptions)) {
        FOptions = Value;
        Invalidate();
    }
}

void TDrawGrid::SetDefaultDrawing(bool Value)
{
    if (Value != FDefaultDrawing) {
        FDefaultDrawing = Value;
        Invalidate();
    }
}

void TDrawGrid::SetFixedColor(TColor Value)
{
    if (Value != FFixedColor) {
        FFixedColor = Value;
        Invalidate();
    }
}

void TDrawGrid::SetDrawingStyle(TGridDrawingStyle Value)
{
    if (Value != FDrawingStyle) {
        FDrawingStyle = Value;
        Invalidate();
    }
}

void TDrawGrid::SetGradientStartColor(TColor Value)
{
    if (Value != FGradientStartColor) {
        FGradientStartColor = Value;
        Invalidate();
    }
}

void TDrawGrid::SetGradientEndColor(TColor Value)
{
    if (Value != FGradientEndColor) {
        FGradientEndColor = Value;
        Invalidate();
    }
}

void TDrawGrid::SetBorderStyle(TBorderStyle Value)
{
    if (Value != FBorderStyle) {
        FBorderStyle = Value;
        // The client-edge style is only read when the window is created, so a live window must be
        // recreated to show a new border; without a handle, CreateParams picks it up later.
        if (HandleAllocated())
            RecreateWnd();
    }
}

void TDrawGrid::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    // bsSingle gives the sunken client-edge frame.
    if (FBorderStyle == bsSingle)
        Params.ExStyle |= WS_EX_CLIENTEDGE;
    // Without these redraw class styles a resize does not invalidate the whole window. Cells keep
    // their place from the top-left, so only the newly exposed area needs painting.
    Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// ---------------------------------------------------------------------------
// Cells

// Lines take room only where the options draw them: a grid without vertical
// (horizontal) lines has its columns (rows) touching.
int TDrawGrid::VertLineWidth() const
{
    // If either vertical option is set, every column gets the gap, even where PaintLines paints
    // nothing. With goFixedVertLine alone, the gaps between non-fixed columns show the background
    // that Paint filled first.
    return FOptions.Contains(goVertLine) || FOptions.Contains(goFixedVertLine) ? FGridLineWidth : 0;
}

int TDrawGrid::HorzLineWidth() const
{
    return FOptions.Contains(goHorzLine) || FOptions.Contains(goFixedHorzLine) ? FGridLineWidth : 0;
}

TRect TDrawGrid::CellRect(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount)
        return TRect{0, 0, 0, 0};
    // Example with width 64, height 24 and line width 1 on both axes: cell (2, 1) starts at x = 2
    // * 65 = 130 and y = 1 * 25 = 25. It covers x 130 to 193 and y 25 to 48, leaving x 194 and y
    // 49 for the lines.
    const int x = ACol * (FDefaultColWidth + VertLineWidth());
    const int y = ARow * (FDefaultRowHeight + HorzLineWidth());
    return TRect{x, y, x + FDefaultColWidth, y + FDefaultRowHeight};
}

void TDrawGrid::MouseToCell(int X, int Y, int& ACol, int& ARow)
{
    ACol = ARow = -1;
    // Same step as CellRect: with w = 65, X = 194 (a line pixel) gives column 2, and X = 195 gives
    // column 3.
    const int w = FDefaultColWidth + VertLineWidth(), h = FDefaultRowHeight + HorzLineWidth();
    // A zero step returns before it could be divided by.
    if (X < 0 || Y < 0 || w <= 0 || h <= 0)
        return;
    // A point on a grid line belongs to the cell before it.
    const int c = X / w, r = Y / h;
    // Points past the last column or row give -1, -1. Fixed cells are returned like any other, and
    // FocusCell refuses them later.
    if (c < FColCount && r < FRowCount)
        ACol = c, ARow = r;
}

bool TDrawGrid::SelectCell(int ACol, int ARow)
{
    // Without a handler every cell may be selected; the handler vetoes a cell by clearing
    // CanSelect.
    bool can = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, can);
    return can;
}

void TDrawGrid::FocusCell(int ACol, int ARow)
{
    // Fixed and out-of-range cells are refused before SelectCell, so the handler never sees them.
    if (ACol < FFixedCols || ACol >= FColCount || ARow < FFixedRows || ARow >= FRowCount)
        return;
    if (!SelectCell(ACol, ARow))
        return;
    // Only the two cells involved are invalidated, without erasing since Paint fills them.
    if (ACol != FCol || ARow != FRow) {
        if (HandleAllocated()) {
            const TRect old = CellRect(FCol, FRow);
            InvalidateRect(Handle(), &old, FALSE);
        }
        FCol = ACol;
        FRow = ARow;
        if (HandleAllocated()) {
            const TRect now = CellRect(FCol, FRow);
            InvalidateRect(Handle(), &now, FALSE);
        }
    }
    // Click fires even when the cell did not change, as when the current cell is clicked again.
    // SetCol and SetRow skip that case themselves.
    Click();
}

void TDrawGrid::SetCol(int Value)
{
    // FocusCell ignores a fixed or out-of-range value, so Col keeps its old value and nothing is
    // thrown.
    if (Value != FCol)
        FocusCell(Value, FRow);
}

void TDrawGrid::SetRow(int Value)
{
    if (Value != FRow)
        FocusCell(FCol, Value);
}

// ---------------------------------------------------------------------------
// Input

void TDrawGrid::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Asking for the arrow keys keeps a dialog from using them to move focus away, so KeyDown
        // receives them.
        Message.Result = DLGC_WANTARROWS;
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        TCustomControl::WndProc(Message);
        // The current cell shows the focus.
        if (HandleAllocated()) {
            const TRect cell = CellRect(FCol, FRow);
            // Focus changes nothing in Paint except the current cell's state, so only that cell is
            // invalidated.
            InvalidateRect(Handle(), &cell, FALSE);
        }
        return;
    case WM_ERASEBKGND:
        // Reporting the background as erased skips the default erase, which would otherwise flash
        // the window colour before Paint.
        Message.Result = 1;   // Paint covers the whole client area
        return;
    default:
        TCustomControl::WndProc(Message);
    }
}

void TDrawGrid::KeyDown(WORD& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    int c = FCol, r = FRow;
    const bool ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
    // A step into a fixed cell or off the grid is dropped by FocusCell, so at an edge the arrow
    // key does nothing.
    case VK_LEFT: --c; break;
    case VK_RIGHT: ++c; break;
    case VK_UP: --r; break;
    case VK_DOWN: ++r; break;
    // The whole grid is shown: a page is the grid.
    case VK_PRIOR: r = FFixedRows; break;
    // Page Down goes to the last row and keeps the column.
    case VK_NEXT: r = FRowCount - 1; break;
    case VK_HOME:
        // Home goes to the first non-fixed column, and Ctrl+Home also to the first non-fixed row.
        // End and Ctrl+End do the same at the last column and row.
        c = FFixedCols;
        if (ctrl)
            r = FFixedRows;
        break;
    case VK_END:
        c = FColCount - 1;
        if (ctrl)
            r = FRowCount - 1;
        break;
    // Other keys leave the current cell alone.
    default: return;
    }
    // FocusCell is skipped when nothing moved, so a repeated Home does not click again.
    if (c != FCol || r != FRow)
        FocusCell(c, r);
}

void TDrawGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Only left clicks take focus and move the current cell; other buttons go straight to the base
    // handler.
    if (Button == mbLeft && CanFocus() && !Focused())
        SetFocus();
    if (Button == mbLeft) {
        int c, r;
        MouseToCell(X, Y, c, r);
        // A click outside every cell gives c == -1 and moves nothing.
        if (c >= 0)
            FocusCell(c, r);
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------
// Painting

void TDrawGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState)
{
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, ARect, AState);
}

void TDrawGrid::PaintFixedGround(TCanvas* Canvas, const TRect& Cell)
{
    // Classic and themed styles, and cells with no height, get a solid FixedColor fill.
    if (FDrawingStyle != gdsGradient || Cell.Height() <= 0) {
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(FFixedColor);
        Canvas->FillRect(Cell);
        return;
    }
    // ColorToRGB turns system colours into plain RGB first, because the vertices need channel
    // values.
    const COLORREF from = ColorToRGB(FGradientStartColor), to = ColorToRGB(FGradientEndColor);
    TRIVERTEX v[2] = {};
    v[0].x = Cell.left;
    v[0].y = Cell.top;
    // TRIVERTEX channels are 16-bit, so each 8-bit channel goes into the high byte: 255 becomes
    // 0xFF00 and 128 becomes 0x8000.
    v[0].Red = COLOR16(GetRValue(from) << 8);
    v[0].Green = COLOR16(GetGValue(from) << 8);
    v[0].Blue = COLOR16(GetBValue(from) << 8);
    v[1].x = Cell.right;
    v[1].y = Cell.bottom;
    v[1].Red = COLOR16(GetRValue(to) << 8);
    v[1].Green = COLOR16(GetGValue(to) << 8);
    v[1].Blue = COLOR16(GetBValue(to) << 8);
    // One rectangle runs from vertex 0 (top-left, start colour) to vertex 1 (bottom-right, end
    // colour), and RECT_V shades it from top to bottom.
    GRADIENT_RECT r{0, 1};
    ::GdiGradientFill(Canvas->Handle(), v, 2, &r, 1, GRADIENT_FILL_RECT_V);
}

// The lines right of and below a cell, in the gap that follows it.
void TDrawGrid::PaintLines(TCanvas* Canvas, int ACol, int ARow, const TRect& Cell)
{
    // A cell is fixed when either its row or its column is. Every cell of a fixed row, including
    // its non-fixed columns, takes the fixed options and colour.
    const bool fixed = ACol < FFixedCols || ARow < FFixedRows;
    const bool vert = FOptions.Contains(fixed ? goFixedVertLine : goVertLine);
    const bool horz = FOptions.Contains(fixed ? goFixedHorzLine : goHorzLine);
    // Non-fixed lines are silver, or gray on a silver grid so that they stay visible.
    TColor line = ColorToRGB(Color()) == ColorToRGB(clSilver) ? clGray : clSilver;
    if (fixed && FDrawingStyle == gdsGradient) {
        // Two thirds of the gradient's end colour: a seam, not a rule.
        const COLORREF end = ColorToRGB(FGradientEndColor);
        // Example: an end colour of RGB(240, 240, 240) gives lines of RGB(160, 160, 160).
        line = TColor(RGB(GetRValue(end) * 2 / 3, GetGValue(end) * 2 / 3, GetBValue(end) * 2 / 3));
    } else if (fixed)
        line = clBlack;
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(line);
    const int vw = VertLineWidth(), hw = HorzLineWidth();
    // Each line runs one gap width past the cell, the vertical one downward and the horizontal one
    // rightward. This fills the corner where the row and column gaps cross.
    if (vert && vw > 0)
        Canvas->FillRect(TRect{Cell.right, Cell.top, Cell.right + vw, Cell.bottom + hw});
    if (horz && hw > 0)
        Canvas->FillRect(TRect{Cell.left, Cell.bottom, Cell.right + vw, Cell.bottom + hw});
}

void TDrawGrid::Paint()
{
    TCanvas* canvas = Canvas();
    const TRect client = ClientRect();
    const bool focused = Focused();
    // What no cell covers.
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    // Filling the whole client area first covers the space right of and below the last cells and
    // any gap without lines.
    canvas->FillRect(client);

    // Only the cells that start inside the client area (however many the
    // grid has); cells of no width or height show nothing.
    const int colStep = FDefaultColWidth + VertLineWidth(), rowStep = FDefaultRowHeight + HorzLineWidth();
    // The rounded-up division counts the cells that start left of the right edge, capped at
    // ColCount. Example: a 200-pixel client with a step of 65 gives (200 + 64) / 65 = 4 columns,
    // the fourth starting at 195.
    const int cols = colStep > 0 ? std::min(FColCount, int((client.right + colStep - 1) / colStep)) : 0;
    const int rows = rowStep > 0 ? std::min(FRowCount, int((client.bottom + rowStep - 1) / rowStep)) : 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const TRect cell = CellRect(c, r);
            TGridDrawState state;
            // A fixed cell gets only gdFixed. Only the current non-fixed cell is selected, and it
            // is focused only while the grid has focus.
            if (c < FFixedCols || r < FFixedRows)
                state += gdFixed;
            else if (c == FCol && r == FRow) {
                state += gdSelected;
                if (focused)
                    state += gdFocused;
            }
            if (FDefaultDrawing && state.Contains(gdFixed)) {
                PaintFixedGround(canvas, cell);
                canvas->Font()->SetColor(Font()->Color());
            } else if (FDefaultDrawing) {
                TColor fill = Color();
                // The focused current cell keeps the grid colour and shows only the focus
                // rectangle, unless goDrawFocusSelected is set. An unfocused current cell is
                // highlighted.
                if (state.Contains(gdSelected) && (!state.Contains(gdFocused) || FOptions.Contains(goDrawFocusSelected)))
                    fill = clHighlight;
                canvas->Brush()->SetStyle(bsSolid);
                canvas->Brush()->SetColor(fill);
                canvas->FillRect(cell);
                canvas->Font()->SetColor(fill == clHighlight ? clHighlightText : Font()->Color());
            }
            // The brush is reset whether or not the grid filled the cell, so a handler's FillRect
            // paints in the fixed colour or the grid colour.
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(state.Contains(gdFixed) ? FFixedColor : Color());
            // DrawCell runs for every visible cell even with DefaultDrawing off; the cell then
            // shows only the first background fill until the handler paints it.
            DrawCell(c, r, cell, state);
            if (FDefaultDrawing && state.Contains(gdFocused))
                canvas->DrawFocusRect(cell);
            PaintLines(canvas, c, r, cell);
        }
    }
}

KV_BEGIN_PUBLISHED(TDrawGrid, TCustomControl)
    B.Enum(L"BorderStyle", &C::BorderStyle, &C::SetBorderStyle, bsSingle, {L"bsNone", L"bsSingle"}, L"TBorderStyle");
    B.Int(L"ColCount", &C::ColCount, &C::SetColCount, 5);
    B.Int(L"DefaultColWidth", &C::DefaultColWidth, &C::SetDefaultColWidth, 64);
    B.Bool(L"DefaultDrawing", &C::DefaultDrawing, &C::SetDefaultDrawing, true);
    B.Int(L"DefaultRowHeight", &C::DefaultRowHeight, &C::SetDefaultRowHeight, 24);
    B.Enum(L"DrawingStyle", &C::DrawingStyle, &C::SetDrawingStyle, gdsClassic,
           {L"gdsClassic", L"gdsThemed", L"gdsGradient"}, L"TGridDrawingStyle");
    B.Int(L"FixedColor", &C::FixedColor, &C::SetFixedColor, clBtnFace, L"TColor");
    B.Int(L"FixedCols", &C::FixedCols, &C::SetFixedCols, 1);
    B.Int(L"FixedRows", &C::FixedRows, &C::SetFixedRows, 1);
    B.Int(L"GradientEndColor", &C::GradientEndColor, &C::SetGradientEndColor, clBtnFace, L"TColor");
    B.Int(L"GradientStartColor", &C::GradientStartColor, &C::SetGradientStartColor, clWhite, L"TColor");
    B.Int(L"GridLineWidth", &C::GridLineWidth, &C::SetGridLineWidth, 1);
    B.Set(L"Options", &C::Options, &C::SetOptions,
          TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect}.Ord(),
          {L"goFixedVertLine", L"goFixedHorzLine", L"goVertLine", L"goHorzLine", L"goRangeSelect",
           L"goDrawFocusSelected", L"goRowSizing", L"goColSizing", L"goRowMoving", L"goColMoving", L"goEditing",
           L"goTabs", L"goRowSelect", L"goAlwaysShowEditor", L"goThumbTracking"},
          L"TGridOptions");
    B.Enum(L"ScrollBars", &C::ScrollBars, &C::SetScrollBars, ssBoth,
           {L"ssNone", L"ssHorizontal", L"ssVertical", L"ssBoth"}, L"TScrollStyle");
    B.Event(L"OnDrawCell", &C::OnDrawCell);
    B.Event(L"OnSelectCell", &C::OnSelectCell);
KV_END_PUBLISHED
