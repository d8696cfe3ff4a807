// sMonthCalendar: the skinned month calendar (TsMonthCalendar) and its day
// grid (TsCalendGrid).  The calendar is a panel holding a title bar with
// the month and year and four navigation buttons, the grid of days under a
// row of weekday names (with an optional column of week numbers) and an
// optional today button at the bottom.  A click on the title opens a menu
// of years and months.  The grid draws every cell itself over what lies
// behind the calendar; which day stands where is TsCalendarLayout's
// (sMonthCalendar_Layout), asked with the first weekday of the calendar's
// choice or of FormatSettings.  Today is Date(), so an injected clock and
// injected format settings decide everything a test looks at.
// GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/controls/Grids.h"
#include "classlib/controls/Menus.h"
#include "classlib/rtl/DateTime.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/editors/sMonthCalendar_Layout.h"
#include "skin/wrappers/sSkinFrame.h"

class TsMonthCalendar;

// The form a calendar lies on, when that form is the pop-up of an edit (the
// pop-up calendar implements it): the calendar asks it, and so needs
// nothing of the pop-up's.
class TsCalendarPopupHost {
public:
    virtual ~TsCalendarPopupHost() = default;
    // The pop-up is open: a day picked in its calendar is offered to the edit.
    virtual bool PopupOpen() = 0;
    // A day was picked (a release on it, the today button): the pop-up
    // offers it to its edit, and may close and be freed meanwhile.
    virtual void DayPicked(TObject* Sender) = 0;
    // The edit whose pop-up this is, nil for a pop-up on its own.
    virtual TWinControl* PopupEditor() = 0;
};

// The pop-up host of the form Control lies on; nil when that form is none.
TsCalendarPopupHost* CalendarPopupHostOf(TControl* Control);

// The class-of-control code of the calendar (section "PANEL").
constexpr int COC_TsMonthCalendar = 59;

// Per-day colours: the handler may change the day's font and give it a
// background; Background stays 0xFF00FF (clFuchsia) for none.
using TGetCellParams = TMethod<void(TObject* Sender, TDateTime Date, TFont* AFont, TColor& Background)>;
constexpr TColor NoDayBackground = 0xFF00FF;

// The prefix of the today button's caption: the system's "Today:" when it
// has one (read once at start-up), else empty and the button says
// "Today: " itself.  A plain variable, so that a program (or a test) can
// put a text of its own.
extern UnicodeString s_Today;
// The today button's caption for Today: s_Today then " mmmm d, yyyy", or
// "Today: mmmm d, yyyy" without s_Today.
UnicodeString TodayCaption(TDateTime Today, const TFormatSettings& Settings = FormatSettings);

// The grid runs on the frame every skinned control shares, without skin
// data of its own: it paints every cell and the strip beside them, so the
// paint hook takes the erase, skinned or not; the mouse and the clicks come
// before the frame.
class TsCalendGrid : public TDrawGrid, public TsSkinFrameHost {
    KV_CLASS(TsCalendGrid)
    KV_PUBLISHED
public:
    explicit TsCalendGrid(TComponent* AOwner);

    TsMonthCalendar* Calendar() const { return FOwner; }
    // Set while the pop-up calendar accepts the date that a release in the
    // grid picked, so that the acceptance does not run twice.
    bool Clicked = false;

    // The keys that are the calendar's own ('T' selects today); Key becomes
    // 0 when one was taken.
    void CalendarKeyPress(wchar_t& Key);

    // The cell's state-dependent drawing, public for the calendar's painting.
    void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) override;

protected:
    void CreateWnd() override;
    void Paint() override;
    bool SelectCell(int ACol, int ARow) override;
    void Click() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(wchar_t& Key) override;
    void WMSize(TMessage& Message) override;
    void WndProc(TMessage& Message) override;

private:
    friend class TsMonthCalendar;
    // The cell sizes that share the grid's width and height out.
    void SizeCells();
    // What lies behind the calendar, copied (or filled) into R of Canvas.
    void PaintBackground(TCanvas* Canvas, const TRect& R);
    // The strip right of the last column.
    void PaintRightStrip(TCanvas* Canvas);
    void ButtonReleased(TMessage& Message);
    void DoubleClicked();

    // TsSkinFrameHost
    TControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return nullptr; }
    void InheritedWndProc(TMessage& Message) override { TDrawGrid::WndProc(Message); }
    bool FrameAnswersQueries() override { return false; }
    bool BeforeFrame(TMessage& Message) override;
    bool DoPaint(TsPaintRequest& Request) override;

    TsMonthCalendar* FOwner = nullptr;   // the calendar that made the grid
    TsSkinFrame FFrame{*this};
};

class TsMonthCalendar : public TsPanel {
    KV_CLASS(TsMonthCalendar)
    KV_PUBLISHED
public:
    explicit TsMonthCalendar(TComponent* AOwner);
    ~TsMonthCalendar() override;
    void Loaded() override;

    // --- navigation
    void NextMonth();
    void PrevMonth();
    void NextYear();
    void PrevYear();
    // Lays the month out again, redrawing the title and the grid.
    virtual void UpdateCalendar();

    // --- published
    TDateTime CalendarDate() const { return FDate; }
    void SetCalendarDate(TDateTime Value);
    // 1 year, 2 month, 3 day of CalendarDate.
    int GetDateElement(int Index) const;
    void SetDateElement(int Index, int Value);
    int Year() const { return GetDateElement(1); }
    void SetYear(int Value) { SetDateElement(1, Value); }
    int Month() const { return GetDateElement(2); }
    void SetMonth(int Value) { SetDateElement(2, Value); }
    int Day() const { return GetDateElement(3); }
    void SetDay(int Value) { SetDateElement(3, Value); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    TCalDayOfWeek StartOfWeek() const { return FStartOfWeek; }
    void SetStartOfWeek(TCalDayOfWeek Value);
    bool ShowCurrentDate() const { return FShowCurrentDate; }
    void SetShowCurrentDate(bool Value);
    bool ShowSelectAlways() const { return FShowSelectAlways; }
    void SetShowSelectAlways(bool Value);
    bool ShowTitle() const { return FShowTitle; }
    void SetShowTitle(bool Value);
    bool ShowTodayBtn() const { return FShowTodayBtn; }
    void SetShowTodayBtn(bool Value);
    bool ShowWeeks() const { return FShowWeeks; }
    void SetShowWeeks(bool Value);
    bool UseCurrentDate() const { return FUseCurrentDate; }
    void SetUseCurrentDate(bool Value);
    TColor WeekendColor() const { return FWeekendColor; }
    void SetWeekendColor(TColor Value);
    TDaysOfWeek Weekends() const { return FWeekends; }
    void SetWeekends(TDaysOfWeek Value);
    TNotifyEvent OnChange;
    TGetCellParams OnGetCellParams;
    // Set by the date edit for its pop-up: called with the edit as Sender
    // in place of OnGetCellParams.
    TGetCellParams OnDrawDay;

    // --- the parts
    TsCalendGrid* Grid() const { return FGrid; }
    TsDragBar* TitleBar() const { return FDragBar; }
    TsSpeedButton* TodayButton() const { return FTodayBtn; }
    // "<<", "<", ">", ">>".
    TsTimerSpeedButton* NavButton(int Index) const { return FBtns[Index]; }
    // The year menu, made at the first click on the title; nil before.
    TPopupMenu* YearMenu() const { return PopMenu; }

    // The month as the grid shows it now.
    TsCalendarLayout Layout() const;
    // The first column's weekday, 0 Monday .. 6 Sunday.
    int FirstDay() const;
    int DaysThisMonth() const;
    // The date in a day cell; false for the headings, the week column and
    // the empty cells.
    bool CellDate(int ACol, int ARow, TDateTime& Date) const;
    // Builds the year menu around the selected year (once).
    void MakePopup();

protected:
    void CreateWnd() override;
    // Fires OnChange.
    virtual void Change();
    // The layout again; DayOnly keeps the title and the grid's picture but
    // moves the selection.
    void CalendarUpdate(bool DayOnly);
    void UpdateProps();
    // The panel's hook: after the panel (and its children) took a removed or
    // refreshed skin, the year menu, the layout and the grid follow.
    bool SkinCommandAfter(TMessage& Message) override;

    TPopupMenu* PopMenu = nullptr;   // owned (a component of the calendar)

private:
    friend class TsCalendGrid;
    // Event handlers of the parts.
    void TitleClick(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void TitleDblClick(TObject* Sender);
    void TodayClick(TObject* Sender);
    void NavClick(TObject* Sender);
    void MonthItemClick(TObject* Sender);
    // The year item's sub-items: the twelve months.
    TMenuItem* NewYearItem(int Year, const UnicodeString& Caption, int SelYear, int SelMonth);
    // Today, set by the user (the date stops following today).
    void SelectToday();
    // Puts the menu under the skin of the calendar's manager, or gives it back.
    void HookYearMenu(bool Active);
    // The date changed by the user or the program: laid out and announced.
    void DateChanged(TDateTime Value, bool DayOnly);

    TDateTime FDate;
    int FMonthOffset = 1;
    bool FReadOnly = false;
    TCalDayOfWeek FStartOfWeek = dowLocaleDefault;
    bool FUpdating = false;
    bool FUseCurrentDate = true;
    TDaysOfWeek FWeekends{dowSunday};
    TColor FWeekendColor = clRed;
    bool FShowTitle = true;
    bool FShowCurrentDate = true;
    bool FShowWeeks = false;
    bool FShowTodayBtn = false;
    bool FShowSelectAlways = true;
    TsCalendGrid* FGrid = nullptr;          // owned as components of the calendar
    TsDragBar* FDragBar = nullptr;
    TsPanel* FSpacer = nullptr;
    TsSpeedButton* FTodayBtn = nullptr;
    TsTimerSpeedButton* FBtns[4] = {};
};

// Registers the calendar's classes with the form reader (also done when the
// unit is linked).
void RegisterMonthCalendarClasses();
