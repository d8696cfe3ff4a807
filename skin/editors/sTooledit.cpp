/*
 * This is the skinned date edit, whose date exists only as text. Date parses it with FDateFormat,
 * and SetDate writes it back or falls to EmptyDate. UpdateMask rebuilds the format and mask from
 * YearDigits and the locale, keeping the date. It runs on loading, handle creation,
 * WM_WININICHANGE through the main-window hook, skin commands, property setters and
 * DateFormatChanged. The pop-up calendar is made at the first opening, kept, and given the edit's
 * settings by UpdatePopup. While it is dropped down, navigation keys go to its grid; otherwise +,
 * - and T step or set the date.
 */
#include "skin/editors/sTooledit.h"

#include <utility>

#include "classlib/controls/Forms.h"
#include "classlib/rtl/DateTime.h"
#include "skin/base/sMessages.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"
#include "skin/core/sVclUtils.h"

namespace {

bool IsNull(TDateTime D) { return D.Val == NullDate.Val; }

} // namespace

// ---------------------------------------------------------------------------
// Unit routines

TDateTime StrToDateFmt(const UnicodeString& Format, const UnicodeString& S)
{
    TDateTime d;
    // A failed parse becomes EConvertError "Invalid Date".
    if (!InternalStrToDate(Format, S, d))
        throw EConvertError(L"Invalid Date");
    return d;
}

TDateTime StrToDateFmtDef(const UnicodeString& Format, const UnicodeString& S, TDateTime Default)
{
    TDateTime d;
    if (!InternalStrToDate(Format, S, d))
        return DateOf(Default);
    return d;
}

namespace {
void UpdateDateEdits(TWinControl* Parent)
{
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        // Only windowed controls can hold children. The walk goes into each one, so date edits
        // nested in panels at any depth are reached.
        auto* w = dynamic_cast<TWinControl*>(Parent->Controls(i));
        if (!w)
            continue;
        if (auto* e = dynamic_cast<TsCustomDateEdit*>(w))
            e->UpdateMask();
        UpdateDateEdits(w);
    }
}
} // namespace

void DateFormatChanged()
{
    // Without a Screen there are no forms to walk.
    if (!Screen)
        return;
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (TCustomForm* f = Screen->Forms(i))
            UpdateDateEdits(f);
}

// ---------------------------------------------------------------------------
// Life

TsCustomDateEdit::TsCustomDateEdit(TComponent* AOwner) : TsCustomComboEdit(AOwner)
{
    FCommonData->COC = COC_TsCustomDateEdit;
    FDefBmpID = DateEditGlyph;
    FCalendarHints = new TStringList();
    FCalendarHints->OnChange = Bind(this, &TsCustomDateEdit::CalendarHintsChanged);
    SetWidth(86);
    // Only the format is built here. The mask comes from UpdateMask later (Loaded, a new window,
    // or TsDateEdit's constructor).
    UpdateFormat();
}

TsCustomDateEdit::~TsCustomDateEdit()
{
    // The hook goes first so the main window stops calling into this edit. The hints handler is
    // detached before the list is freed.
    Unhook();
    FreeAndNil(FPopup);
    if (FCalendarHints)
        FCalendarHints->OnChange = TNotifyEvent();
    FreeAndNil(FCalendarHints);
}

void TsCustomDateEdit::Loaded()
{
    TsCustomComboEdit::Loaded();
    UpdateMask();
}

void TsCustomDateEdit::CreateWindowHandle(const TCreateParams& Params)
{
    TsCustomComboEdit::CreateWindowHandle(Params);
    // UpdateMask runs once a window exists. The hook is set only at run time, and FHooked keeps it
    // from being added twice.
    if (HandleAllocated())
        UpdateMask();
    if (!Designing())
        Hook();
}

void TsCustomDateEdit::DestroyWindowHandle()
{
    Unhook();
    TsCustomComboEdit::DestroyWindowHandle();
}

void TsCustomDateEdit::Hook()
{
    if (FHooked || !Application)
        return;
    Application->HookMainWindow(Bind(this, &TsCustomDateEdit::FormatSettingsChange));
    FHooked = true;
}

void TsCustomDateEdit::Unhook()
{
    if (!FHooked)
        return;
    if (Application)
        Application->UnhookMainWindow(Bind(this, &TsCustomDateEdit::FormatSettingsChange));
    FHooked = false;
}

bool TsCustomDateEdit::FormatSettingsChange(TMessage& Message)
{
    // The application has read the new settings before its hooks hear of it.
    if (Message.Msg == WM_WININICHANGE && Application && Application->UpdateFormatSettings)
        UpdateMask();
    // False: the message is not taken as handled here.
    return false;
}

void TsCustomDateEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent && AComponent == FPopup)
        FPopup = nullptr;
    TsCustomComboEdit::Notification(AComponent, Operation);
}

// ---------------------------------------------------------------------------
// Format and mask

bool TsCustomDateEdit::FourDigitYear() const
{
    // dyTwo is always false; dyDefault follows NormalYears.
    return FYearDigits == dyFour || (FYearDigits == dyDefault && NormalYears());
}

void TsCustomDateEdit::UpdateFormat()
{
    FDateFormat = DefDateFormat(FourDigitYear());
}

UnicodeString TsCustomDateEdit::GetDateMask()
{
    return DefDateMask(FBlanksChar, FourDigitYear());
}

void TsCustomDateEdit::UpdateMask()
{
    // The date is read with the old format before UpdateFormat replaces it, then SetDate writes it
    // with the new one. Moving from dyTwo to dyFour thus rewrites the year with four digits
    // instead of losing it.
    const TDateTime d = Date();
    const UnicodeString oldFormat = FDateFormat;
    UpdateFormat();
    const UnicodeString mask = GetDateMask();
    // A changed format alone also resets the mask, even when the mask string is unchanged.
    if (mask != EditMask() || oldFormat != FDateFormat) {
        SetEditMask(UnicodeString());
        SetEditMask(mask);
    }
    UpdatePopup();
    SetDate(d);
}

// ---------------------------------------------------------------------------
// The date

TDateTime TsCustomDateEdit::EmptyDate() const
{
    // At design time an empty edit stays empty even with DefaultToday.
    return FDefaultToday && !Designing() ? ::Date() : NullDate;
}

TDateTime TsCustomDateEdit::Date()
{
    return StrToDateFmtDef(FDateFormat, Text(), EmptyDate());
}

void TsCustomDateEdit::SetDate(TDateTime Value)
{
    // A value out of range, or NullDate, becomes EmptyDate. When that is NullDate the text is
    // emptied.
    if (!ValidDate(Value) || IsNull(Value))
        Value = EmptyDate();
    const TDateTime old = Date();
    UnicodeString text;
    if (!IsNull(Value))
        DateTimeToString(text, FDateFormat, Value);
    SetText(text);
    // Dates read back from the text are compared, so setting the date already shown clears
    // Modified.
    SetModified(Date().Val != old.Val);
}

void TsCustomDateEdit::ApplyDate(TDateTime Value)
{
    SetDate(Value);
    SelectAll();
}

bool TsCustomDateEdit::TextStored()
{
    const wchar_t sep = FormatSettings.DateSeparator;
    // "  /  /    " from a blank mask holds only spaces and separators and counts as nothing
    // stored.
    for (wchar_t c : Text())
        if (c != L'\0' && c != L' ' && c != sep && c != FBlanksChar)
            return true;
    return false;
}

bool TsCustomDateEdit::CheckValidDate()
{
    if (!TextStored())
        return false;
    // While FFormatting is set, Change stops before the base, so SetDate's rewrite raises no
    // change event.
    TFlagScope formatting(FFormatting, true);
    try {
        // Read as the locale reads dates, and written back in the edit's
        // own format.
        TDateTime d;
        if (!TryStrToDate(std::wstring_view(Text()), d))
            throw EConvertError(L"Invalid Date");
        SetDate(d);
    } catch (...) {
        // On failure the edit takes the focus back if it can and lacks it. The exception goes on
        // to the caller.
        if (CanFocus() && !Focused())
            SetFocus();
        throw;
    }
    return true;
}

void TsCustomDateEdit::Change()
{
    if (!FFormatting)
        TsCustomComboEdit::Change();
}

void TsCustomDateEdit::CMExit(TMessage& Message)
{
    // Only a parsed text is clamped, to MaxDate first and else to MinDate. An empty text passes.
    // If CheckValidDate throws, the base CMExit is not reached.
    if (!Designing() && FCheckOnExit && CheckValidDate()) {
        const TDateTime d = Date();
        if (!IsNull(FMaxDate) && d > FMaxDate)
            SetDate(FMaxDate);
        else if (!IsNull(FMinDate) && d < FMinDate)
            SetDate(FMinDate);
    }
    TsCustomComboEdit::CMExit(Message);
}

// ---------------------------------------------------------------------------
// Range

void TsCustomDateEdit::SetMinDate(TDateTime Value)
{
    if (Value.Val == FMinDate.Val)
        return;
    // NullDate always clears the bound.
    if (!IsNull(Value) && !IsNull(FMaxDate) && Value > FMaxDate)
        return;
    FMinDate = Value;
    const TDateTime d = Date();
    // An empty edit holds no date to move.
    if (!IsNull(Value) && !IsNull(d) && d < Value)
        SetDate(Value);
}

void TsCustomDateEdit::SetMaxDate(TDateTime Value)
{
    if (Value.Val == FMaxDate.Val)
        return;
    if (!IsNull(Value) && !IsNull(FMinDate) && Value < FMinDate)
        return;
    FMaxDate = Value;
    const TDateTime d = Date();
    if (!IsNull(Value) && !IsNull(d) && d > Value)
        SetDate(Value);
}

// ---------------------------------------------------------------------------
// Properties

void TsCustomDateEdit::SetBlanksChar(wchar_t Value)
{
    if (Value < L' ')
        Value = L' ';
    if (Value == FBlanksChar)
        return;
    FBlanksChar = Value;
    UpdateMask();
}

void TsCustomDateEdit::SetYearDigits(TYearDigits Value)
{
    if (Value == FYearDigits)
        return;
    FYearDigits = Value;
    UpdateMask();
}

void TsCustomDateEdit::SetCalendarHints(TStrings* Value)
{
    FCalendarHints->Assign(Value);
}

void TsCustomDateEdit::CalendarHintsChanged(TObject*)
{
    // The calendar has four buttons to give hints to.
    FCalendarHints->OnChange = TNotifyEvent();
    while (FCalendarHints->Count() > 4)
        FCalendarHints->Delete(FCalendarHints->Count() - 1);
    FCalendarHints->OnChange = Bind(this, &TsCustomDateEdit::CalendarHintsChanged);
    if (!Designing())
        UpdatePopup();
}

void TsCustomDateEdit::SetStartOfWeek(TCalDayOfWeek Value)
{
    if (Value == FStartOfWeek)
        return;
    FStartOfWeek = Value;
    UpdatePopup();
}

void TsCustomDateEdit::SetWeekends(TDaysOfWeek Value)
{
    if (Value == FWeekends)
        return;
    FWeekends = Value;
    UpdatePopup();
}

void TsCustomDateEdit::SetWeekendColor(TColor Value)
{
    if (Value == FWeekendColor)
        return;
    FWeekendColor = Value;
    UpdatePopup();
}

void TsCustomDateEdit::SetShowWeeks(bool Value)
{
    if (Value == FShowWeeks)
        return;
    FShowWeeks = Value;
    UpdatePopup();
}

void TsCustomDateEdit::SetShowTodayBtn(bool Value)
{
    if (Value == FShowTodayBtn)
        return;
    FShowTodayBtn = Value;
    UpdatePopup();
}

// ---------------------------------------------------------------------------
// The pop-up

void TsCustomDateEdit::UpdatePopup()
{
    TsMonthCalendar* cal = FPopup ? FPopup->sMonthCalendar1 : nullptr;
    // Before the first opening there is no pop-up. PopupWindowShow calls this after making it.
    if (!cal)
        return;
    cal->SetStartOfWeek(FStartOfWeek);
    cal->SetWeekends(FWeekends);
    cal->SetWeekendColor(FWeekendColor);
    cal->SetShowWeeks(FShowWeeks);
    cal->SetShowTodayBtn(FShowTodayBtn);
    FPopup->SetFourDigitYear(FourDigitYear());
    // 144 pixels, or 160 with the today button.
    FPopup->SetHeight(DatePopupHeight + (FShowTodayBtn ? DatePopupTodayHeight : 0));
    cal->OnGetCellParams = OnGetCellParams;
    cal->OnDrawDay = OnDrawDay;
    TsSkinManager* manager = FCommonData->GetSkinManager();
    // The skin's global colour when skinned with a manager, else clBtnFace.
    FPopup->SetColor(FCommonData->Skinned() && manager ? manager->GetGlobalColor() : clBtnFace);
    for (int i = 0; i < 4; ++i) {
        TsTimerSpeedButton* b = cal->NavButton(i);
        if (!b)
            continue;
        // A line that went takes its hint with it.
        b->SetHint(i < FCalendarHints->Count() ? FCalendarHints->Strings(i) : UnicodeString());
        b->SetShowHint(ShowHint());
    }
}

void TsCustomDateEdit::PopupWindowShow()
{
    if (GetReadOnly() || DroppedDown())
        return;
    if (!FPopup)
        FPopup = New<TsPopupCalendar>(this);
    if (TsMonthCalendar* cal = FPopup->sMonthCalendar1) {
        TDateTime d = Date();
        // An empty edit opens the calendar on today.
        if (IsNull(d))
            d = ::Date();
        cal->SetCalendarDate(d);
        cal->SetControlStyle(cal->ControlStyle() - csDoubleClicks);
    }
    FPopup->SetEditor(this);
    UpdatePopup();
    SetPopupWindow(FPopup);
    TsCustomComboEdit::PopupWindowShow();
}

void TsCustomDateEdit::AcceptDate(TDateTime& ADate, bool& CanAccept)
{
    if (OnAcceptDate)
        OnAcceptDate(this, ADate, CanAccept);
}

void TsCustomDateEdit::DateAccepted(TDateTime ADate)
{
    // The pop-up is still open, so the text's change raised nothing.
    SetDate(ADate);
    if (OnChange)
        OnChange(this);
}

// ---------------------------------------------------------------------------
// Keys

void TsCustomDateEdit::KeyDown(WORD& Key, TShiftState Shift)
{
    TsCalendGrid* grid = DroppedDown() && FPopup && FPopup->sMonthCalendar1 ? FPopup->sMonthCalendar1->Grid() : nullptr;
    // Forwarding happens only while the pop-up's grid is showing. Key 0 keeps the edit from acting
    // too.
    if (grid) {
        switch (Key) {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_ADD:
        case VK_SUBTRACT:
            grid->Perform(WM_KEYDOWN, Key, 0);
            Key = 0;
            break;
        default:
            break;
        }
    } else if ((Key == VK_ADD || Key == VK_SUBTRACT) && Shift.Empty() && DirectInput() && !GetReadOnly()) {
        TDateTime base = Date();
        if (IsNull(base))
            base = Now();
        // Past 31.12.9999 or before 01.01.0001 there is no date: the edit
        // stays at the bound instead of losing its text.
        const TDateTime next = base + (Key == VK_ADD ? 1 : -1);
        ApplyDate(ValidDate(next) ? next : base);
        Key = 0;
    }
    TsCustomComboEdit::KeyDown(Key, Shift);
}

void TsCustomDateEdit::KeyPress(wchar_t& Key)
{
    const bool dateKey = Key == L'+' || Key == L'-' || Key == L'T' || Key == L't';
    TsCalendGrid* grid = DroppedDown() && FPopup && FPopup->sMonthCalendar1 ? FPopup->sMonthCalendar1->Grid() : nullptr;
    if (dateKey && grid) {
        grid->Perform(WM_CHAR, Key, 0);
        Key = 0;
    } else if (dateKey && DirectInput() && !GetReadOnly()) {
        if (Key == L'T' || Key == L't')
            ApplyDate(::Date());
        // Only T applies a date. '+' and '-' are just swallowed here, since the stepping happens
        // in KeyDown on the numeric pad keys.
        Key = 0;
    }
    TsCustomComboEdit::KeyPress(Key);
}

// ---------------------------------------------------------------------------
// Skin messages

bool TsCustomDateEdit::SkinCommandBefore(TMessage& Message)
{
    if (FPopup) {
        // A copy is broadcast so the pop-up cannot alter the message the edit then hands to its
        // base.
        TMessage copy = Message;
        KorvexBroadCast(FPopup, copy);
    }
    // UpdateMask reads the date with the old format before it takes the new
    // one; a new format first would lose the date.
    UpdateMask();
    return TsCustomComboEdit::SkinCommandBefore(Message);
}

// ---------------------------------------------------------------------------

TsDateEdit::TsDateEdit(TComponent* AOwner) : TsCustomDateEdit(AOwner)
{
    FCommonData->COC = COC_TsDateEdit;
    // A fixed starting mask that UpdateMask at once replaces with the locale's.
    SetEditMask(L"!90/90/0000;1; ");
    UpdateMask();
}

KV_BEGIN_PUBLISHED(TsCustomDateEdit, TsCustomComboEdit)
    B.Float(L"MinDate", &C::MinDate, &C::SetMinDate);
    B.Float(L"MaxDate", &C::MaxDate, &C::SetMaxDate);
    B.Bool(L"ShowCurrentDate", &C::GetShowCurrentDate, &C::SetShowCurrentDate, true);
    B.Bool(L"ShowWeeks", &C::ShowWeeks, &C::SetShowWeeks, false);
    B.Bool(L"ShowTodayBtn", &C::ShowTodayBtn, &C::SetShowTodayBtn, true);
    B.Event(L"OnDrawDay", &C::OnDrawDay);
    B.Event(L"OnGetCellParams", &C::OnGetCellParams);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsDateEdit, TsCustomDateEdit)
    B.Char(L"BlanksChar", &C::BlanksChar, &C::SetBlanksChar, L' ');
    B.Object(L"CalendarHints", &C::CalendarHints, &C::SetCalendarHints);
    B.Bool(L"CheckOnExit", &C::CheckOnExit, &C::SetCheckOnExit, false);
    B.Float(L"Date", &C::Date, &C::SetDate);
    B.Bool(L"DefaultToday", &C::DefaultToday, &C::SetDefaultToday, false);
    B.Str(L"DialogTitle", &C::DialogTitle, &C::SetDialogTitle, DefaultDateDialogTitle);
    B.Enum(L"PopupAlign", &C::PopupAlign, &C::SetPopupAlign, pwaRight, {L"pwaRight", L"pwaLeft"},
           L"TPopupWindowAlign");
    B.Int(L"PopupWidth", &C::PopupWidth, &C::SetPopupWidth, 197);
    B.Enum(L"StartOfWeek", &C::StartOfWeek, &C::SetStartOfWeek, dowLocaleDefault,
           {L"dowMonday", L"dowTuesday", L"dowWednesday", L"dowThursday", L"dowFriday", L"dowSaturday",
            L"dowSunday", L"dowLocaleDefault"},
           L"TCalDayOfWeek");
    // By default only Sunday is a weekend.
    B.Set(L"Weekends", &C::Weekends, &C::SetWeekends, TDaysOfWeek{dowSunday}.Ord(),
          {L"dowMonday", L"dowTuesday", L"dowWednesday", L"dowThursday", L"dowFriday", L"dowSaturday", L"dowSunday",
           L"dowLocaleDefault"},
          L"TDaysOfWeek");
    B.Int(L"WeekendColor", &C::WeekendColor, &C::SetWeekendColor, clRed, L"TColor");
    B.Enum(L"YearDigits", &C::YearDigits, &C::SetYearDigits, dyFour, {L"dyDefault", L"dyFour", L"dyTwo"},
           L"TYearDigits");
    B.Event(L"OnAcceptDate", &C::OnAcceptDate);
KV_END_PUBLISHED

namespace {
// The class is registered during static initialization.
[[maybe_unused]] const bool kRegistered = (RegisterClasses<TsDateEdit>(), true);
} // namespace
