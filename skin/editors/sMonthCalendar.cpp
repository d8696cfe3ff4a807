// The month calendar: its parts, its date and navigation, the year menu and
// the skin commands.  The grid's drawing and input are in
// sMonthCalendar_Grid.cpp.
#include "skin/editors/sMonthCalendar.h"

#include <algorithm>
#include <iterator>

#include "classlib/controls/Forms.h"
#include "skin/base/sInputSource.h"
#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sFormsSeam.h"
#include "skin/core/sSkinManager.h"
#include "skin/editors/sDateUtils.h"

namespace {

// The system's "Today:" (string 4163 of the common controls), or empty.
UnicodeString SystemTodayText()
{
    // The library is loaded only to read the string and is freed at once. A missing library, or a
    // string that is not there, leaves the text empty, and TodayCaption then falls back to its own
    // prefix.
    UnicodeString text;
    if (HMODULE lib = ::LoadLibraryW(L"comctl32.dll")) {
        wchar_t buf[128] = {};
        // LoadStringW copies at most 127 characters and returns how many it copied, or 0 when the
        // string is absent. Only a positive count is kept, so a failed load never leaves a partial
        // text.
        const int n = ::LoadStringW(lib, 4163, buf, int(std::size(buf)));
        if (n > 0)
            text.assign(buf, size_t(n));
        ::FreeLibrary(lib);
    }
    return text;
}

} // namespace

// Set during the static initialisation of this unit, before any calendar is built. TodayCaption
// reads it on every call, so a later assignment changes every caption made after it.
UnicodeString s_Today = SystemTodayText();

UnicodeString TodayCaption(TDateTime Today, const TFormatSettings& Settings)
{
    // The literal prefix is quoted so that FormatDateTime copies it unchanged. mmmm gives the long
    // month name, d the day without a leading zero, and yyyy four digits.
    if (s_Today.empty())
        return FormatDateTime(L"\"Today: \" mmmm d, yyyy", Today, Settings);
    // The format begins with a space, so the system prefix and the date join with exactly one
    // space.
    return s_Today + FormatDateTime(L" mmmm d, yyyy", Today, Settings);
}

TsCalendarPopupHost* CalendarPopupHostOf(TControl* Control)
{
    // dynamic_cast gives nil both when there is no parent form and when the form is not a pop-up
    // host, so callers need only one null check.
    return dynamic_cast<TsCalendarPopupHost*>(GetParentForm(Control));
}

// ---------------------------------------------------------------------------
// Construction

TsMonthCalendar::TsMonthCalendar(TComponent* AOwner) : TsPanel(AOwner)
{
    FCommonData->COC = COC_TsMonthCalendar;

    // The drag bar is the title. A double click selects today, and a press opens the year menu.
    FDragBar = New<TsDragBar>(this);
    FDragBar->SkinData()->SetSkinSection(s_DragBar);
    FDragBar->SetColor(clActiveCaption);
    FDragBar->SetAlign(alTop);
    // A Top of -1 keeps the bar above the spacer, because top-aligned controls are stacked by
    // their Top.
    FDragBar->SetTop(-1);
    FDragBar->OnDblClick = Bind(this, &TsMonthCalendar::TitleDblClick);
    FDragBar->OnMouseDown = Bind(this, &TsMonthCalendar::TitleClick);
    FDragBar->SetParent(this);

    FSpacer = New<TsPanel>(this);
    FSpacer->SkinData()->SetSkinSection(s_CheckBox);
    FSpacer->SetCaption(L"");
    FSpacer->SetBevelOuter(bvNone);
    FSpacer->SetAlign(alTop);
    // The spacer is 3 pixels high and starts just under the title bar.
    FSpacer->SetBounds(0, FDragBar->Height(), Width(), 3);
    FSpacer->SetParent(this);

    FGrid = New<TsCalendGrid>(this);
    FGrid->SetParent(this);

    SetBorderWidth(3);
    SetBevelWidth(1);
    SetCaption(L" ");
    // The date starts as today, which matches the default of UseCurrentDate being true.
    FDate = Date();
    SetBounds(Left(), Top(), 178, 139);

    // "<<" and "<" from the left, ">" and ">>" from the right: aligned once
    // all four stand in order.
    static const wchar_t* const captions[4] = {L"<<", L"<", L">", L">>"};
    // Alignment is held off while the buttons are made, so the Left values 0, 40, 80 and 120
    // decide their order. The left pair stands as "<<" then "<", and the right pair as ">" then
    // ">>".
    FDragBar->DisableAlign();
    for (int i = 0; i < 4; ++i) {
        auto* b = New<TsTimerSpeedButton>(this);
        b->SkinData()->SetSkinSection(s_WebButton);
        b->SetFlat(true);
        b->SetCaption(captions[i]);
        b->SetAlign(i < 2 ? alLeft : alRight);
        b->SetLeft(i * 40);
        // All four buttons share NavClick, which tells them apart by comparing Sender with FBtns.
        b->OnClick = Bind(this, &TsMonthCalendar::NavClick);
        b->SetParent(FDragBar);
        FBtns[i] = b;
    }
    FDragBar->EnableAlign();

    FTodayBtn = New<TsSpeedButton>(this);
    // The button is built hidden and without a parent. CreateWnd shows it and UpdateProps gives it
    // a parent, both only when ShowTodayBtn is set.
    FTodayBtn->SetVisible(false);
    FTodayBtn->SetFlat(true);
    FTodayBtn->SetAlign(alBottom);
    FTodayBtn->SetHeight(18);
    FTodayBtn->SetAnimatEvents(TkvAnimatEvents{});
    FTodayBtn->SkinData()->SetSkinSection(s_ToolButton);
    FTodayBtn->Font()->SetStyle(TFontStyles{fsBold});
    FTodayBtn->SetCaption(TodayCaption(FDate));
    FTodayBtn->OnClick = Bind(this, &TsMonthCalendar::TodayClick);

    // The first layout selects the cell of FDate, sets the title caption and invalidates the grid.
    CalendarUpdate(false);
}

TsMonthCalendar::~TsMonthCalendar() = default;

void TsMonthCalendar::Loaded()
{
    TsPanel::Loaded();
    // The title and its buttons are pointed at the calendar's skin manager only when that manager
    // was stored with the form.
    if (FShowTitle && FCommonData->ManagerStored()) {
        TsSkinManager* manager = FCommonData->GetSkinManager();
        FDragBar->SkinData()->SetSkinManager(manager);
        for (TsTimerSpeedButton* b : FBtns)
            b->SkinData()->SetSkinManager(manager);
    }
}

void TsMonthCalendar::CreateWnd()
{
    TsPanel::CreateWnd();
    if (FShowTodayBtn)
        FTodayBtn->SetVisible(true);
    // The cells are sized once the window exists. UpdateProps then sets the column counts and the
    // today button's parent.
    FGrid->SizeCells();
    UpdateProps();
}

void TsMonthCalendar::UpdateProps()
{
    // With a nil parent the button leaves the layout, so the grid gets its space.
    FTodayBtn->SetParent(FShowTodayBtn ? this : nullptr);
    // Columns first: the fixed ones must stay fewer.
    FGrid->SetColCount(7 + int(FShowWeeks));
    // With ShowWeeks the grid has 8 columns and the first is fixed for the week numbers. Without
    // it there are 7 columns and no fixed one.
    FGrid->SetFixedCols(int(FShowWeeks));
    UpdateCalendar();
}

// ---------------------------------------------------------------------------
// Settings

void TsMonthCalendar::SetShowTitle(bool Value)
{
    if (FShowTitle == Value)
        return;
    FShowTitle = Value;
    // Hiding the bar and removing its parent takes it out of the top-aligned stack.
    FDragBar->SetVisible(Value);
    FDragBar->SetParent(Value ? this : nullptr);
    // The title goes back above the spacer.
    if (Value)
        FDragBar->SetTop(-1);
}

void TsMonthCalendar::SetShowTodayBtn(bool Value)
{
    if (FShowTodayBtn == Value)
        return;
    FShowTodayBtn = Value;
    FTodayBtn->SetVisible(Value);
    FTodayBtn->SetParent(Value ? this : nullptr);
    CalendarUpdate(false);
}

void TsMonthCalendar::SetShowWeeks(bool Value)
{
    if (FShowWeeks == Value)
        return;
    FShowWeeks = Value;
    // Cell sizes are recomputed before UpdateProps changes the column count, and then the whole
    // calendar repaints.
    FGrid->SizeCells();
    UpdateProps();
    Invalidate();
}

void TsMonthCalendar::SetShowCurrentDate(bool Value)
{
    if (FShowCurrentDate == Value)
        return;
    FShowCurrentDate = Value;
    // Only the grid's picture depends on this flag, so the title is left as it is.
    FGrid->Invalidate();
}

void TsMonthCalendar::SetShowSelectAlways(bool Value)
{
    if (FShowSelectAlways == Value)
        return;
    FShowSelectAlways = Value;
    FGrid->Invalidate();
}

void TsMonthCalendar::SetWeekendColor(TColor Value)
{
    if (FWeekendColor == Value)
        return;
    FWeekendColor = Value;
    // Both the calendar's skin picture and the grid are redrawn.
    FCommonData->Invalidate();
    FGrid->Invalidate();
}

void TsMonthCalendar::SetWeekends(TDaysOfWeek Value)
{
    if (FWeekends == Value)
        return;
    FWeekends = Value;
    UpdateCalendar();
}

void TsMonthCalendar::SetStartOfWeek(TCalDayOfWeek Value)
{
    if (FStartOfWeek == Value)
        return;
    FStartOfWeek = Value;
    // A new first weekday moves every day to another cell, so the layout and the selection are
    // rebuilt.
    UpdateCalendar();
}

void TsMonthCalendar::SetUseCurrentDate(bool Value)
{
    // Setting false only stops the date following today. Setting true jumps to today at once when
    // the day differs, and that fires OnChange.
    FUseCurrentDate = Value;
    if (Value) {
        const TDateTime today = Date();
        // DateOf drops the time part, so a stored time on today's day does not count as a change.
        if (DateOf(FDate).Val != today.Val)
            DateChanged(today, false);
    }
}

// ---------------------------------------------------------------------------
// The date

int TsMonthCalendar::GetDateElement(int Index) const
{
    int y, m, d;
    // Each element is read by decoding FDate afresh. An Index outside 1..3 gives 0.
    DecodeDate(FDate, y, m, d);
    switch (Index) {
    case 1: return y;
    case 2: return m;
    case 3: return d;
    default: return 0;
    }
}

void TsMonthCalendar::SetDateElement(int Index, int Value)
{
    TDateTime next;
    // DateWithElement builds the date with one part replaced. When it refuses, nothing changes and
    // OnChange does not fire.
    if (!DateWithElement(FDate, Index, Value, next))
        return;
    FUseCurrentDate = false;
    // Only a change of day keeps the title and the grid's picture. A new year or month needs the
    // full layout.
    DateChanged(next, Index == 3);
}

void TsMonthCalendar::SetCalendarDate(TDateTime Value)
{
    // The raw values are compared, so a different time on the same day still counts as a change.
    if (Value.Val == FDate.Val)
        return;
    int y, m, d;
    // A value whose decoded parts do not encode back is refused with EConvertError, before FDate
    // changes.
    DecodeDate(Value, y, m, d);
    TDateTime check;
    if (!TryEncodeDate(y, m, d, check))
        throw EConvertError(L"Invalid calendar date");
    DateChanged(Value, false);
}

void TsMonthCalendar::DateChanged(TDateTime Value, bool DayOnly)
{
    // The date is stored before the layout, because Layout reads FDate. OnChange fires last, after
    // the grid already shows the new date.
    FDate = Value;
    CalendarUpdate(DayOnly);
    Change();
}

void TsMonthCalendar::Change()
{
    if (OnChange)
        OnChange(this);
}

TsCalendarLayout TsMonthCalendar::Layout() const
{
    int y, m, d;
    DecodeDate(FDate, y, m, d);
    // The layout is rebuilt from FDate, the first weekday and the week column on every call, so it
    // always matches the current settings.
    return TsCalendarLayout(y, m, FirstDay(), FShowWeeks);
}

int TsMonthCalendar::FirstDay() const { return CalendarFirstDay(FStartOfWeek, FormatSettings); }

int TsMonthCalendar::DaysThisMonth() const { return DaysPerMonth(Year(), Month()); }

bool TsMonthCalendar::CellDate(int ACol, int ARow, TDateTime& Date) const
{
    const TsCalendarLayout lay = Layout();
    const int day = lay.DayAt(ACol, ARow);
    // Cells that the layout maps to no day give 0, and so false. TryEncodeDate guards the rest.
    return day && TryEncodeDate(lay.Year(), lay.Month(), day, Date);
}

void TsMonthCalendar::CalendarUpdate(bool DayOnly)
{
    const TsCalendarLayout lay = Layout();
    FMonthOffset = lay.MonthOffset();
    int col, row;
    lay.CellOfDay(Day(), col, row);
    // The grid's selection follows the date, whatever ReadOnly says.
    FUpdating = true;
    try {
        // FUpdating is set around the move of the selection and is cleared on both the normal and
        // the exceptional exit, so it never stays set.
        FGrid->FocusCell(col, row);
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
    if (DayOnly)
        return;
    // Months in the date run from 1, while LongMonthNames is indexed from 0.
    FDragBar->SetCaption(FormatSettings.LongMonthNames[lay.Month() - 1] + L" " + IntToStr(lay.Year()));
    FGrid->Invalidate();
}

void TsMonthCalendar::UpdateCalendar() { CalendarUpdate(false); }

// All four steps go through SetCalendarDate, so they relay the month out and fire OnChange.
void TsMonthCalendar::NextMonth() { SetCalendarDate(ChangeMonthDate(FDate, 1)); }

void TsMonthCalendar::PrevMonth() { SetCalendarDate(ChangeMonthDate(FDate, -1)); }

void TsMonthCalendar::NextYear() { SetCalendarDate(ChangeYearDate(FDate, 1)); }

void TsMonthCalendar::PrevYear() { SetCalendarDate(ChangeYearDate(FDate, -1)); }

void TsMonthCalendar::SelectToday() { SetCalendarDate(Date()); }

// ---------------------------------------------------------------------------
// The parts' events

void TsMonthCalendar::NavClick(TObject* Sender)
{
    // The buttons are matched in the order of the captions array: a year back, a month back, a
    // month forward, a year forward.
    if (Sender == FBtns[0])
        PrevYear();
    else if (Sender == FBtns[1])
        PrevMonth();
    else if (Sender == FBtns[2])
        NextMonth();
    else if (Sender == FBtns[3])
        NextYear();
}

void TsMonthCalendar::TitleDblClick(TObject*) { SelectToday(); }

void TsMonthCalendar::TodayClick(TObject*)
{
    SelectToday();
    // In the pop-up the today button also picks the day.
    if (TsCalendarPopupHost* popup = CalendarPopupHostOf(this); popup && popup->PopupOpen())
        popup->DayPicked(this);
}

// ---------------------------------------------------------------------------
// The year menu

TMenuItem* TsMonthCalendar::NewYearItem(int Year, const UnicodeString& Caption, int SelYear, int SelMonth)
{
    auto* item = New<TMenuItem>(PopMenu);
    item->SetCaption(Caption);
    // The year is kept in Tag, so MonthItemClick can read it from a month item's parent.
    item->SetTag(Year);
    // Only the selected year and its selected month are marked default and checked. These marks
    // are made once, with the menu.
    const bool current = Year == SelYear;
    if (current) {
        item->SetDefault(true);
        item->SetChecked(true);
    }
    for (int m = 1; m <= 12; ++m) {
        auto* month = New<TMenuItem>(PopMenu);
        month->SetCaption(FormatSettings.LongMonthNames[m - 1]);
        month->OnClick = Bind(this, &TsMonthCalendar::MonthItemClick);
        if (current && m == SelMonth) {
            month->SetDefault(true);
            month->SetChecked(true);
        }
        item->Add(month);
    }
    return item;
}

void TsMonthCalendar::MakePopup()
{
    // The menu is built once, so later clicks reuse it with its years centred on the year of the
    // first click.
    if (PopMenu)
        return;
    PopMenu = New<TPopupMenu>(this);
    const int y = Year(), m = Month();
    // Each decade is a submenu of ten years; for example, First = y-54 covers y-54 to y-45.
    auto decade = [&](int First) {
        auto* item = New<TMenuItem>(PopMenu);
        item->SetCaption(IntToStr(First) + L".." + IntToStr(First + 9));
        for (int year = First; year <= First + 9; ++year)
            item->Add(NewYearItem(year, IntToStr(year), y, m));
        PopMenu->Items()->Add(item);
    };
    // Five decades below start at y-54, y-44, y-34, y-24 and y-14 and end at y-5. Ten plain items
    // follow for y-4 to y+5, then four decades from y+6 through y+45.
    for (int first = y - 54; first <= y - 14; first += 10)
        decade(first);
    for (int year = y - 4; year <= y + 5; ++year)
        PopMenu->Items()->Add(NewYearItem(year, L"  " + IntToStr(year), y, m));
    for (int first = y + 6; first <= y + 36; first += 10)
        decade(first);
    TsSkinManager* manager = FCommonData->GetSkinManager();
    if (FCommonData->Skinned() && manager && manager->SkinnedPopups())
        HookYearMenu(true);
}

void TsMonthCalendar::HookYearMenu(bool Active)
{
    TsSkinManager* manager = FCommonData->GetSkinManager();
    // Both the manager and its menu skinner must exist. Passing false to HookPopupMenu gives the
    // menu back.
    if (PopMenu && manager && manager->SkinableMenus())
        manager->SkinableMenus()->HookPopupMenu(PopMenu, Active);
}

void TsMonthCalendar::TitleClick(TObject*, TMouseButton, TShiftState Shift, int, int)
{
    // The second press of a double click is the double click's (today).
    if (Shift.Contains(ssDouble))
        return;
    MakePopup();
    // Above the mouse, but never above the top of the screen.
    const TPoint p = kvCursorPos();
    // SM_YVIRTUALSCREEN is the top of the screen area spanning all monitors. With a monitor above
    // the primary one, the menu may therefore open above y = 0.
    const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    // The menu opens 120 pixels above the cursor, but never higher than that top.
    PopMenu->Popup(int(p.x), std::max(int(p.y) - 120, top));
}

// The year and the month at once, the day cut to that month: choosing
// another year must not depend on the old day fitting in the old month.
void TsMonthCalendar::MonthItemClick(TObject* Sender)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    // Sender must be a month item inside a year item, because the year comes from the parent's
    // Tag.
    if (!item || !item->Parent())
        return;
    const int year = int(item->Parent()->Tag());
    // MenuIndex 0..11 is the month, as NewYearItem adds the twelve months in order.
    const int month = item->MenuIndex() + 1;
    TDateTime next;
    // The day is cut to the target month: day 31 in February gives 29 in a leap year and 28
    // otherwise.
    if (!TryEncodeDate(year, month, std::min(Day(), DaysPerMonth(year, month)), next))
        return;
    FUseCurrentDate = false;
    SetCalendarDate(next);
}

// ---------------------------------------------------------------------------
// Skin commands

bool TsMonthCalendar::SkinCommandAfter(TMessage& Message)
{
    // The panel handles the command first, and its result is ignored.
    TsPanel::SkinCommandAfter(Message);
    const int cmd = Message.WParamHi;
    // Only the removal and the refresh of the skin concern the calendar. Every other command is
    // reported as handled.
    if (cmd != SMC_SKIN_REMOVE && cmd != SMC_SKIN_REFRESH)
        return true;
    TsSkinManager* manager = FCommonData->GetSkinManager();
    // A refresh puts the menu under the skin and a removal gives it back.
    if (PopMenu && manager && manager->SkinnedPopups())
        HookYearMenu(cmd == SMC_SKIN_REFRESH);
    UpdateCalendar();
    // Repaint draws the grid at once instead of waiting for the next paint.
    FGrid->Repaint();
    return true;
}

// ---------------------------------------------------------------------------
KV_BEGIN_PUBLISHED(TsMonthCalendar, TsPanel)
    B.Float(L"CalendarDate", &C::CalendarDate, &C::SetCalendarDate);
    B.Int(L"Day", &C::Day, &C::SetDay, 0);
    B.Int(L"Month", &C::Month, &C::SetMonth, 0);
    B.Int(L"Year", &C::Year, &C::SetYear, 0);
    B.Bool(L"ReadOnly", &C::ReadOnly, &C::SetReadOnly, false);
    // The names follow the enum's order, and the default, dowLocaleDefault, is the last.
    B.Enum(L"StartOfWeek", &C::StartOfWeek, &C::SetStartOfWeek, dowLocaleDefault,
           {L"dowMonday", L"dowTuesday", L"dowWednesday", L"dowThursday", L"dowFriday", L"dowSaturday",
            L"dowSunday", L"dowLocaleDefault"},
           L"TCalDayOfWeek");
    B.Bool(L"ShowCurrentDate", &C::ShowCurrentDate, &C::SetShowCurrentDate, true);
    B.Bool(L"ShowSelectAlways", &C::ShowSelectAlways, &C::SetShowSelectAlways, true);
    B.Bool(L"ShowTitle", &C::ShowTitle, &C::SetShowTitle, true);
    B.Bool(L"ShowTodayBtn", &C::ShowTodayBtn, &C::SetShowTodayBtn, false);
    B.Bool(L"ShowWeeks", &C::ShowWeeks, &C::SetShowWeeks, false);
    B.Bool(L"UseCurrentDate", &C::UseCurrentDate, &C::SetUseCurrentDate, true);
    B.Int(L"WeekendColor", &C::WeekendColor, &C::SetWeekendColor, clRed, L"TColor");
    // The default set holds Sunday alone, stored as the set's ordinal bits.
    B.Set(L"Weekends", &C::Weekends, &C::SetWeekends, TDaysOfWeek{dowSunday}.Ord(),
          {L"dowMonday", L"dowTuesday", L"dowWednesday", L"dowThursday", L"dowFriday", L"dowSaturday", L"dowSunday",
           L"dowLocaleDefault"},
          L"TDaysOfWeek");
    B.Event(L"OnChange", &C::OnChange);
    B.Event(L"OnGetCellParams", &C::OnGetCellParams);
KV_END_PUBLISHED

void RegisterMonthCalendarClasses()
{
    RegisterClasses<TsMonthCalendar>();
}

namespace {
// The registration runs during static initialisation, so linking the unit is enough. The bool
// exists only to force the call.
[[maybe_unused]] const bool kRegistered = (RegisterMonthCalendarClasses(), true);
} // namespace
