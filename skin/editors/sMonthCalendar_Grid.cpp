// The month calendar's day grid: cell drawing over what lies behind the
// calendar, the keys and the mouse.
#include "skin/editors/sMonthCalendar.h"

#include <windowsx.h>

#include "classlib/controls/Forms.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sSkinManager.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/paint/sGraphUtils_Colors.h"

namespace {

// Skin colours of the calendar's manager, when the calendar is skinned.
TsSkinManager* SkinOf(TsMonthCalendar* Calendar)
{
    TsCommonData* data = Calendar->SkinData();
    return data && data->Skinned() ? data->GetSkinManager() : nullptr;
}

} // namespace

// FOwner is null when the owner is not a TsMonthCalendar; every handler below then falls back to
// plain TDrawGrid behaviour, and DrawCell draws nothing.
TsCalendGrid::TsCalendGrid(TComponent* AOwner) : TDrawGrid(AOwner), FOwner(dynamic_cast<TsMonthCalendar*>(AOwner))
{
    SetCtl3D(false);
    SetBorderStyle(bsNone);
    SetFixedCols(0);
    SetFixedRows(1);
    SetColCount(7);
    SetRowCount(8);
    SetScrollBars(ssNone);
    SetOptions(TGridOptions{});
    SetAlign(alClient);
    SetTag(-98);
    // The calendar's colour (the cells are drawn over its background).
    SetParentColor(true);
}

void TsCalendGrid::CreateWnd()
{
    TDrawGrid::CreateWnd();
    // Default drawing is switched off once the window exists, so DrawCell paints every cell,
    // including its background.
    SetDefaultDrawing(false);
    Clicked = false;
    SizeCells();
}

void TsCalendGrid::SizeCells()
{
    // Integer division leaves a remainder. For example, a width of 250 with week numbers gives 8
    // columns of 31 pixels, and the 2 pixels left over on the right are painted by
    // PaintRightStrip. A height of 140 gives rows of 20 pixels.
    const int weeks = FOwner && FOwner->ShowWeeks() ? 1 : 0;
    SetDefaultColWidth(Width() / (7 + weeks));
    SetDefaultRowHeight(Height() / 7);
}

void TsCalendGrid::WMSize(TMessage& Message)
{
    TDrawGrid::WMSize(Message);
    // Cell sizes follow the grid's size, so they are recomputed after every resize.
    SizeCells();
}

// ---------------------------------------------------------------------------
// Selection and input

bool TsCalendGrid::SelectCell(int ACol, int ARow)
{
    if (!FOwner)
        return TDrawGrid::SelectCell(ACol, ARow);
    // A read-only calendar refuses the user's moves but not its own, which it makes while
    // FUpdating is set.
    if (FOwner->FReadOnly && !FOwner->FUpdating)
        return false;
    TDateTime date;
    // Headings, the week column and empty cells have no date and cannot be selected, so the
    // selection always rests on a day.
    if (!FOwner->CellDate(ACol, ARow, date))
        return false;
    return TDrawGrid::SelectCell(ACol, ARow);
}

void TsCalendGrid::Click()
{
    TDrawGrid::Click();
    // The calendar moving its own selection is no click of the user's.
    if (!FOwner || FOwner->FUpdating)
        return;
    // DayAt gives 0 for a cell without a day, and the date is then left as it is. Element 3 is the
    // day part, so only the day number changes.
    const int day = FOwner->Layout().DayAt(Col(), Row());
    if (day)
        FOwner->SetDateElement(3, day);
    // The calendar's own Click fires after the new day is set.
    FOwner->Click();
}

namespace {

// The date D days away, when there is one.
bool DaysAway(TDateTime From, int Days, TDateTime& Result)
{
    int y, m, d;
    // The shifted date is decoded and encoded again. A step whose result does not encode is
    // refused, and the date stays unchanged.
    DecodeDate(From + Days, y, m, d);
    TDateTime check;
    if (!TryEncodeDate(y, m, d, check))
        return false;
    Result = From + Days;
    return true;
}

} // namespace

void TsCalendGrid::KeyDown(WORD& Key, TShiftState Shift)
{
    if (!FOwner) {
        TDrawGrid::KeyDown(Key, Shift);
        return;
    }
    // A key is plain when none of Shift, Alt or Ctrl is held. Only plain arrow, plus and minus
    // keys step the date a day at a time.
    const bool plain = !Shift.Contains(ssShift) && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl);
    TDateTime next;
    switch (Key) {
    case VK_PRIOR:
        // PageUp goes back a month, or a year with Ctrl. Key is zeroed so the grid does not also
        // scroll.
        Shift.Contains(ssCtrl) ? FOwner->PrevYear() : FOwner->PrevMonth();
        Key = 0;
        return;
    case VK_NEXT:
        Shift.Contains(ssCtrl) ? FOwner->NextYear() : FOwner->NextMonth();
        Key = 0;
        return;
    case VK_LEFT:
    case VK_SUBTRACT:
    case VK_RIGHT:
    case VK_ADD:
        if (plain) {
            // Left and numpad minus step one day back; Right and numpad plus step one day forward.
            // For example, Right on 31 January gives 1 February, and SetCalendarDate then moves
            // the grid to that month.
            const int step = Key == VK_LEFT || Key == VK_SUBTRACT ? -1 : 1;
            if (DaysAway(FOwner->CalendarDate(), step, next))
                FOwner->SetCalendarDate(next);
            Key = 0;
            return;
        }
        // With a modifier held, these keys go to the grid's default handling.
        break;
    case VK_UP:
    case VK_DOWN:
        // Ctrl is dropped so that Up and Down move the selection as they do without it.
        Shift.Exclude(ssCtrl);
        break;
    default:
        break;
    }
    TDrawGrid::KeyDown(Key, Shift);
}

void TsCalendGrid::CalendarKeyPress(wchar_t& Key)
{
    // T or t selects today. Key is zeroed so the grid never sees the character.
    if (FOwner && (Key == L'T' || Key == L't')) {
        FOwner->SelectToday();
        Key = 0;
    }
}

void TsCalendGrid::KeyPress(wchar_t& Key)
{
    CalendarKeyPress(Key);
    // Only keys the calendar left unconsumed reach the grid.
    if (Key)
        TDrawGrid::KeyPress(Key);
}

// A release inside the open pop-up picks the day, but only over the day
// that the press selected: a release over a heading, the week column or an
// empty cell picks nothing.
void TsCalendGrid::ButtonReleased(TMessage& Message)
{
    TsCalendarPopupHost* popup = CalendarPopupHostOf(this);
    // Clicked is set while DayPicked runs, so a release that arrives during it picks nothing a
    // second time.
    if (!popup || !popup->PopupOpen() || Clicked || !FOwner)
        return;
    int col, row;
    MouseToCell(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam), col, row);
    TDateTime date;
    // The press has already moved Col and Row, so a release over another cell, or over a cell
    // without a date, is ignored.
    if (col != Col() || row != Row() || !FOwner->CellDate(col, row, date))
        return;
    // DayPicked can close the pop-up and free this grid, so Clicked is reset only while the grid
    // is still alive.
    TLifeWatch alive(this);
    Clicked = true;
    popup->DayPicked(this);
    if (alive.Alive())
        Clicked = false;
}

void TsCalendGrid::DoubleClicked()
{
    if (!FOwner || !FOwner->OnDblClick || !FOwner->ControlStyle().Contains(csDoubleClicks))
        return;
    // In a pop-up attached to an edit, a double-click does not fire OnDblClick, because the
    // release has already picked the day.
    if (TsCalendarPopupHost* popup = CalendarPopupHostOf(this); popup && popup->PopupEditor())
        return;
    FOwner->OnDblClick(FOwner);
}

void TsCalendGrid::WndProc(TMessage& Message) { FFrame.WndProc(Message); }

bool TsCalendGrid::DoPaint(TsPaintRequest& Request)
{
    // Only erase requests are handled here. Result 1 reports the background as erased, because the
    // cells paint it themselves.
    if (!Request.Erase())
        return false;
    Request.Message.Result = 1;
    return true;
}

bool TsCalendGrid::BeforeFrame(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        return true;
    case WM_LBUTTONUP: {
        // The grid handles the button-up first, so the selection and Click are done before
        // ButtonReleased checks the cell. Nothing runs if that handling freed the grid.
        TLifeWatch alive(this);
        TDrawGrid::WndProc(Message);
        if (alive.Alive())
            ButtonReleased(Message);
        return true;
    }
    case WM_LBUTTONDBLCLK: {
        TLifeWatch alive(this);
        TDrawGrid::WndProc(Message);
        if (alive.Alive())
            DoubleClicked();
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Painting

void TsCalendGrid::Paint()
{
    // Nothing is painted while loading or during destruction.
    if (ComponentState().Contains(csLoading) || IsDestroying())
        return;
    TDrawGrid::Paint();
    // The strip to the right of the last column falls outside every cell, so it is painted
    // separately.
    PaintRightStrip(Canvas());
}

void TsCalendGrid::PaintBackground(TCanvas* Canvas, const TRect& R)
{
    if (R.IsEmpty())
        return;
    TkvBGInfo info;
    // The calendar supplies what lies behind it. Without a calendar, the grid's own colour fills
    // the area.
    if (FOwner)
        GetBGInfo(&info, FOwner, false);
    else {
        info.BgType = btFill;
        info.Color = ColorToRGB(Color());
    }
    // With a cached background, the area is copied from the parent's bitmap at the grid's position
    // plus the given offset, so the cells match the calendar around them.
    if (info.BgType == btCache && info.Bmp) {
        ::BitBlt(Canvas->Handle(), R.left, R.top, R.Width(), R.Height(), info.Bmp->Canvas()->Handle(),
                 Left() + R.left + info.Offset.x, Top() + R.top + info.Offset.y, SRCCOPY);
        return;
    }
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(ColorToRGB(info.Color));
    Canvas->FillRect(R);
}

void TsCalendGrid::PaintRightStrip(TCanvas* Canvas)
{
    // The strip starts where the columns end, for example 8 × 31 = 248 in a grid 250 wide.
    PaintBackground(Canvas, TRect(ColCount() * DefaultColWidth(), 0, Width(), Height()));
}

void TsCalendGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState)
{
    if (!FOwner)
        return;
    TsMonthCalendar* cal = FOwner;
    const TsCalendarLayout lay = cal->Layout();
    const UnicodeString text = lay.CellText(ACol, ARow, FormatSettings);
    TCanvas* cv = Canvas();

    // 1. What lies behind the calendar, the last column and row reaching
    // the grid's edges.
    TRect back = ARect;
    // The last column and row 6 are stretched to the grid's edges, so the leftover pixels of the
    // division carry the same background.
    if (ACol == ColCount() - 1)
        back.right = Width();
    if (ARow == 6)
        back.bottom = Height();
    PaintBackground(cv, back);

    // 2. The grid's font, clear brush.
    cv->Font()->Assign(Font());
    cv->Brush()->SetColor(Color());
    cv->Brush()->SetStyle(bsClear);
    cv->Font()->SetStyle(TFontStyles{});
    bool selected = AState.Contains(gdSelected);
    // The selection is drawn only while the grid has focus, unless ShowSelectAlways is set.
    if (!cal->ShowSelectAlways() && !Focused())
        selected = false;

    TsSkinManager* skin = SkinOf(cal);
    TDateTime date;
    const bool isDay = ARow > 0 && cal->CellDate(ACol, ARow, date);
    // Only the date parts are compared, so the time of day has no effect.
    const bool today = isDay && cal->ShowCurrentDate() && DateOf(date).Val == Date().Val;
    if (today) {
        // 3. Today: a rounded mark in the weekend colour, white bold text.
        TRect r = ARect;
        r.left += 1;
        r.bottom += 1;
        const TColor base = skin ? skin->GetGlobalColor() : ColorToRGB(clBtnFace);
        cv->Pen()->SetStyle(psClear);
        cv->Brush()->SetStyle(bsSolid);
        // The mark is the weekend colour mixed with the skin's global colour, or with the button
        // face colour when there is no skin.
        cv->Brush()->SetColor(MixColors(ColorToRGB(cal->WeekendColor()), base, 0.3));
        cv->RoundRect(r.left, r.top, r.right, r.bottom, 8, 8);
        cv->Pen()->SetStyle(psSolid);
        cv->Font()->SetColor(TColor(0xFFFFFF));
        cv->Font()->SetStyle(TFontStyles{fsBold});
        cv->Brush()->SetStyle(bsClear);
    } else if (lay.IsWeekend(ACol, cal->Weekends())) {
        // 4. Weekend columns, their headings included.
        cv->Font()->SetColor(cal->WeekendColor());
    } else if (lay.IsWeekColumn(ACol)) {
        // 5. The week column: muted, bold numbers, a line on its right.
        if (ARow == 0) {
            // The heading of the week column uses a small face at size 6; the week numbers below
            // it are bold.
            cv->Font()->SetName(L"Small Fonts");
            cv->Font()->SetSize(6);
        } else
            cv->Font()->SetStyle(TFontStyles{fsBold});
        const TColor muted =
            skin ? MixColors(skin->GetGlobalFontColor(), skin->GetGlobalColor(), 0.3) : ColorToRGB(clGrayText);
        cv->Font()->SetColor(muted);
        cv->Pen()->SetColor(muted);
        cv->Pen()->SetStyle(psSolid);
        cv->MoveTo(ARect.right - 1, ARect.top);
        cv->LineTo(ARect.right - 1, ARect.bottom);
        // The text rectangle is narrowed so that the number keeps clear of the dividing line.
        ARect.right -= 3;
    } else {
        // 6. Plain cells in the skin's text colour.
        TColor font = clWindowText;
        if (skin && skin->GetGlobalFontColor() != TColor(0xFF00FF))
            font = skin->GetGlobalFontColor();
        cv->Font()->SetColor(font);
    }

    // 7. The selection.
    TRect sel = ARect;
    // Empty cells never show a selection.
    if (selected && !text.empty()) {
        cv->Font()->SetStyle(TFontStyles{fsBold});
        ::InflateRect(&sel, -2, -2);
        ::OffsetRect(&sel, 1, -1);
        // Today's cell keeps its rounded mark and only turns bold when selected.
        if (!today) {
            cv->Brush()->SetStyle(bsSolid);
            cv->Brush()->SetColor(skin ? skin->GetHighLightColor() : ColorToRGB(clHighlight));
            cv->FillRect(sel);
            cv->Font()->SetColor(skin ? skin->GetHighLightFontColor() : ColorToRGB(clHighlightText));
        }
        cv->Brush()->SetColor(Color());
        cv->Brush()->SetStyle(bsClear);
        cv->Pen()->SetStyle(psClear);
    }

    // 8. A day's own colours.
    if (isDay && !text.empty() && (cal->OnDrawDay || cal->OnGetCellParams)) {
        // A handler that leaves the background at NoDayBackground changes only the font, and no
        // fill is set.
        TColor background = NoDayBackground;
        // OnDrawDay takes precedence over OnGetCellParams. Its sender is the pop-up's edit control
        // when there is one, and otherwise this grid.
        if (cal->OnDrawDay) {
            TsCalendarPopupHost* popup = CalendarPopupHostOf(this);
            TWinControl* editor = popup ? popup->PopupEditor() : nullptr;
            TObject* sender = editor ? static_cast<TObject*>(editor) : static_cast<TObject*>(this);
            cal->OnDrawDay(sender, date, cv->Font(), background);
        } else
            cal->OnGetCellParams(this, date, cv->Font(), background);
        if (background != NoDayBackground) {
            cv->Brush()->SetStyle(bsSolid);
            cv->Brush()->SetColor(background);
        }
    }

    // 9. The text, centred.
    const TSize size = cv->TextExtent(text);
    // The text is centred. For example, text 14 wide in a cell 31 wide starts at left + 8.
    cv->TextRect(ARect, ARect.left + (ARect.Width() - size.cx) / 2, ARect.top + (ARect.Height() - size.cy) / 2, text);

    // 10. The focus.
    if (selected && !text.empty() && cv->Brush()->Style() != bsSolid && Focused()) {
        TRect focus = sel;
        ::InflateRect(&focus, 1, 1);
        cv->DrawFocusRect(focus);
    }
    // The pen is restored, since the today mark and the selection leave it clear.
    cv->Pen()->SetStyle(psSolid);
}

// TsCalendGrid publishes nothing beyond what it inherits.
KV_BEGIN_PUBLISHED(TsCalendGrid, TDrawGrid)
    static_assert(sizeof(C) > 0);   // all inherited
KV_END_PUBLISHED
