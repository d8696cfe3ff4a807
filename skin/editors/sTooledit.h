// sTooledit: the skinned date edit (TsCustomDateEdit, TsDateEdit), and the
// file and folder edits (sTooledit_Files.h).  The date edit is an edit
// with a button whose text is a masked date in the order of the locale's
// short date format; the button and the click key (Alt+Down) open the
// pop-up calendar, which the edit makes at the first opening and keeps.
// An optional range (MinDate, MaxDate) holds the date in.
//
// The date lives only in the text: it is written with the edit's own
// format (DefDateFormat: "DD/MM/YYYY" and the like, '/' standing for the
// date separator) and read back with the date routines of sDateUtils, so a
// field left blank (a blank year) makes no date.  Today is Date() and the
// locale is FormatSettings, both replaceable for a while (DateTime.h,
// SysUtils.h), so nothing here depends on the machine's clock or locale.
// While the edit has a window it listens on the application's window for
// WM_WININICHANGE and rebuilds its mask (keeping its date) for the new
// settings; DateFormatChanged does the same for every date edit on screen.
//
// GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/rtl/DateTime.h"
#include "skin/editors/sCustomComboEdit.h"
#include "skin/editors/sDateUtils.h"
#include "skin/editors/sMonthCalendar.h"
#include "skin/editors/sPopupClndr.h"
// The unit's file and folder edits.
#include "skin/editors/sTooledit_Files.h"

// The class-of-control codes (section "EDIT").
constexpr int COC_TsCustomDateEdit = 137;
constexpr int COC_TsDateEdit = 140;
// The built-in glyph of the date edit's button (the calendar).
constexpr int DateEditGlyph = 2;
// The pop-up's height, and what the today button adds to it.
constexpr int DatePopupHeight = 144;
constexpr int DatePopupTodayHeight = 16;
// The title a date edit starts with.
inline constexpr const wchar_t* DefaultDateDialogTitle = L"Date select";

enum TYearDigits { dyDefault, dyFour, dyTwo };

// A date offered by the pop-up: the handler may change it, or refuse it
// (CanAccept false), which keeps the pop-up open.
using TOnAcceptDate = TMethod<void(TObject* Sender, TDateTime& aDate, bool& CanAccept)>;

class TsCustomDateEdit : public TsCustomComboEdit, public TsCalendarEditor {
    KV_CLASS(TsCustomDateEdit)
    KV_PUBLISHED
public:
    explicit TsCustomDateEdit(TComponent* AOwner);
    ~TsCustomDateEdit() override;
    void Loaded() override;

    // --- the date
    // Read from the text: NullDate (or today with DefaultToday) when it
    // holds no date.
    TDateTime Date();
    // NullDate or a value that is no date shows the empty text (today with
    // DefaultToday); Modified tells whether the date changed.
    void SetDate(TDateTime Value);
    // SetDate, then the whole text selected.
    virtual void ApplyDate(TDateTime Value);
    // The format and the mask again for the present settings; the date
    // survives.
    virtual void UpdateMask();
    // The text holds something besides blanks and date separators.
    bool TextStored();
    // Reads the typed text as the locale reads dates (TryStrToDate) and
    // writes the date back in the edit's format.  Raises EConvertError
    // "Invalid Date" (the edit takes the focus back) when the text holds no
    // date; an empty text passes.
    bool CheckValidDate();
    UnicodeString GetDateMask();
    // "DD/MM/YYYY" and the like; '/' is the date separator.
    UnicodeString DateFormat() const { return FDateFormat; }
    // YearDigits dyFour, or dyDefault with a four-digit year in the
    // locale's short date format.
    bool FourDigitYear() const;

    // --- the pop-up
    void PopupWindowShow() override;
    // The pop-up calendar (nil before the first opening).
    TsPopupCalendar* Calendar() const { return FPopup; }

    // --- properties
    TDateTime MinDate() const { return FMinDate; }
    void SetMinDate(TDateTime Value);
    TDateTime MaxDate() const { return FMaxDate; }
    void SetMaxDate(TDateTime Value);
    wchar_t BlanksChar() const { return FBlanksChar; }
    void SetBlanksChar(wchar_t Value);
    TStrings* CalendarHints() const { return FCalendarHints; }
    void SetCalendarHints(TStrings* Value);
    bool CheckOnExit() const { return FCheckOnExit; }
    void SetCheckOnExit(bool Value) { FCheckOnExit = Value; }
    bool DefaultToday() const { return FDefaultToday; }
    void SetDefaultToday(bool Value) { FDefaultToday = Value; }
    UnicodeString DialogTitle() const { return FTitle; }
    void SetDialogTitle(const UnicodeString& Value) { FTitle = Value; }
    TCalDayOfWeek StartOfWeek() const { return FStartOfWeek; }
    void SetStartOfWeek(TCalDayOfWeek Value);
    TDaysOfWeek Weekends() const { return FWeekends; }
    void SetWeekends(TDaysOfWeek Value);
    TColor WeekendColor() const { return FWeekendColor; }
    void SetWeekendColor(TColor Value);
    TYearDigits YearDigits() const { return FYearDigits; }
    void SetYearDigits(TYearDigits Value);
    bool GetShowCurrentDate() const { return FShowCurrentDate; }
    void SetShowCurrentDate(bool Value) { FShowCurrentDate = Value; }
    bool ShowWeeks() const { return FShowWeeks; }
    void SetShowWeeks(bool Value);
    bool ShowTodayBtn() const { return FShowTodayBtn; }
    void SetShowTodayBtn(bool Value);
    TOnAcceptDate OnAcceptDate;
    TGetCellParams OnGetCellParams;
    TGetCellParams OnDrawDay;

    // --- TsCalendarEditor
    TWinControl* EditorControl() override { return this; }
    TsCommonData* EditorSkinData() override { return SkinData(); }
    void AcceptDate(TDateTime& ADate, bool& CanAccept) override;
    void DateAccepted(TDateTime ADate) override;
    bool ShowCurrentDate() override { return FShowCurrentDate; }

protected:
    void CreateWindowHandle(const TCreateParams& Params) override;
    void DestroyWindowHandle() override;
    void CMExit(TMessage& Message) override;
    void Change() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(wchar_t& Key) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The frame's hook: the skin messages reach the pop-up's controls, and
    // the mask is renewed (the date read with the old format first), before
    // the edit acts on them.
    bool SkinCommandBefore(TMessage& Message) override;

    // The pop-up takes the edit's calendar settings.
    void UpdatePopup();
    void UpdateFormat();

private:
    bool FormatSettingsChange(TMessage& Message);
    void Hook();
    void Unhook();
    void CalendarHintsChanged(TObject* Sender);
    bool Designing() const { return ComponentState().Contains(csDesigning); }
    // Today while DefaultToday (not designing), else NullDate.
    TDateTime EmptyDate() const;

    UnicodeString FTitle{DefaultDateDialogTitle};
    bool FDefaultToday = false;
    bool FHooked = false;
    bool FCheckOnExit = false;
    wchar_t FBlanksChar = L' ';
    TStringList* FCalendarHints = nullptr;   // owned
    TCalDayOfWeek FStartOfWeek = dowLocaleDefault;
    TDaysOfWeek FWeekends{dowSunday};
    TColor FWeekendColor = clRed;
    TYearDigits FYearDigits = dyFour;
    UnicodeString FDateFormat;
    bool FFormatting = false;
    TDateTime FMinDate = NullDate;
    TDateTime FMaxDate = NullDate;
    bool FShowCurrentDate = true;
    bool FShowWeeks = false;
    bool FShowTodayBtn = true;
    TsPopupCalendar* FPopup = nullptr;   // owned as a component of the edit
};

class TsDateEdit : public TsCustomDateEdit {
    KV_CLASS(TsDateEdit)
    KV_PUBLISHED
public:
    explicit TsDateEdit(TComponent* AOwner);
};

// S read with Format ("DD/MM/YYYY"...): EConvertError "Invalid Date" when it
// holds no date; an empty S is NullDate.
TDateTime StrToDateFmt(const UnicodeString& Format, const UnicodeString& S);
// The same, Default's date part when S holds no date.
TDateTime StrToDateFmtDef(const UnicodeString& Format, const UnicodeString& S, TDateTime Default);
// Every date edit on the screen's forms rebuilds its mask for the present
// settings (after a program changed FormatSettings).
void DateFormatChanged();
