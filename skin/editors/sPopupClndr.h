// sPopupClndr: the pop-up calendar (TsPopupCalendar), the borderless form
// from the form resource TSPOPUPCALENDAR that holds one month calendar and
// drops down under a date edit.  A click on a day, the today button or
// Enter offers the date to the edit, which may change or refuse it; an
// accepted date goes into the edit and the pop-up closes, a refused one
// leaves it open.  Esc and losing the activation close it.
//
// The pop-up knows its edit only through TsCalendarEditor, which the date
// edit implements, so that this unit needs nothing of the date edit's.
// GUI thread only.
#pragma once

#include <windows.h>

#include <variant>

#include "classlib/controls/Forms.h"
#include "classlib/controls/Menus.h"
#include "classlib/rtl/ComponentRef.h"
#include "skin/editors/sFormParts.h"
#include "skin/editors/sMonthCalendar.h"

class TsCommonData;

// The date edit as its pop-up calendar sees it.
class TsCalendarEditor {
public:
    virtual ~TsCalendarEditor() = default;
    // The edit's control: it takes the focus back, and while it lives the
    // pop-up may call it (its free notification ends that).
    virtual TWinControl* EditorControl() = 0;
    // The edit's skin data; its manager decides the pop-up's look.
    virtual TsCommonData* EditorSkinData() = 0;
    // The edit's OnAcceptDate: the handler may change ADate or refuse it
    // (CanAccept false).
    virtual void AcceptDate(TDateTime& ADate, bool& CanAccept) = 0;
    // An accepted date goes into the edit (its date, then its OnChange).
    virtual void DateAccepted(TDateTime ADate) = 0;
    // The edit's ShowCurrentDate, which the calendar takes on showing.
    virtual bool ShowCurrentDate() = 0;
};

using TCloseUpEvent = TMethod<void(TObject* Sender, bool Accept)>;

// What SetValue takes: no value (Null or Empty), a date, or a date's text.
using TsCalendarValue = std::variant<std::monostate, TDateTime, UnicodeString>;

class TsPopupCalendar : public TForm, public TsCalendarPopupHost {
    KV_CLASS(TsPopupCalendar)
    KV_PUBLISHED
public:
    explicit TsPopupCalendar(TComponent* AOwner);
    ~TsPopupCalendar() override;

    // Components of the form resource.
    TsMonthCalendar* sMonthCalendar1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* N2 = nullptr;
    TMenuItem* OK1 = nullptr;
    TMenuItem* Cancel1 = nullptr;

    // The edit that owns the pop-up (nil: a pop-up on its own, which accepts
    // every date).  Cleared when the edit's control is freed.
    TsCalendarEditor* Editor() const { return FEditor; }
    void SetEditor(TsCalendarEditor* Value);
    bool FourDigitYear() const { return FFourDigitYear; }
    void SetFourDigitYear(bool Value) { FFourDigitYear = Value; }
    // Fires OnCloseUp.
    virtual void CloseUp(bool Accept);
    TCloseUpEvent OnCloseUp;

    // The calendar's date (today while designing).
    TDateTime GetValue();
    // A date, or a date's text (date separators and blanks alone mean
    // none); no value, and text that is no date, give today.
    void SetValue(const TsCalendarValue& Value);

    // Handlers the form resource binds.
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormShow(TObject* Sender);
    void FormDeactivate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    // A day picked (a release on it, the today button): offered to the edit.
    void CalendarClick(TObject* Sender);
    void sToolButton1Click(TObject* Sender);
    void sToolButton3Click(TObject* Sender);

    void WndProc(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // TsCalendarPopupHost: open while visible; a picked day is offered as a
    // click on the calendar is; the edit's control.
    bool PopupOpen() override { return Visible(); }
    void DayPicked(TObject* Sender) override { CalendarClick(Sender); }
    TWinControl* PopupEditor() override { return FEditor ? FEditor->EditorControl() : nullptr; }

protected:
    void Loaded() override;
    void CreateParams(TCreateParams& Params) override;
    void KeyPress(wchar_t& Key) override;

private:
    // Offers the calendar's date to the edit; accepted, it goes in, the edit
    // takes the focus and the pop-up closes (hidden first when HideFirst).
    // False when the edit refused it: the pop-up stays open.
    bool OfferDate(bool HideFirst);
    // A visible, enabled edit takes the focus, its text selected with AutoSelect.
    void FocusEditor();
    // The window region without the transparent corners of the calendar's
    // border (the whole window without a skin), cut when the skin or the
    // size changed; Redraw as SetWindowRgn's.
    void ApplyRegion(bool Redraw);
    TsSkinManager* ActiveManager();
    void EditorFreed(TObject*) { FEditor = nullptr; }

    TsCalendarEditor* FEditor = nullptr;
    TComponentRef<TComponent> FEditorComponent;  // its control; freed, it takes FEditor along
    bool FFourDigitYear = false;
    TsPopupRegion FRegion;
};

// Registers the pop-up's classes with the form reader (also done when the
// unit is linked).
void RegisterPopupCalendarClasses();
