/*
 * Runs the drop-down calendar form. After the form resource loads, its parts are bound by name,
 * and SetEditor attaches the edit; a component reference on the edit's control clears FEditor when
 * that control is freed. A picked day, Enter, Esc, the buttons and deactivation all end in
 * OfferDate, FocusEditor and Close. After each call into the edit, a TLifeWatch check is made,
 * because the edit's handlers may free this form. The window region follows the skin: it is
 * forgotten on each show and applied again after every non-client paint.
 */
#include "skin/editors/sPopupClndr.h"

#include "classlib/controls/StdCtrls.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sSkinManager.h"
#include "skin/editors/sFormParts.h"

KV_BEGIN_PUBLISHED(TsPopupCalendar, TForm)
    B.Method(L"FormKeyDown", &C::FormKeyDown);
    B.Method(L"FormShow", &C::FormShow);
    B.Method(L"FormDeactivate", &C::FormDeactivate);
    B.Method(L"FormClose", &C::FormClose);
    B.Method(L"CalendarClick", &C::CalendarClick);
    B.Method(L"sToolButton1Click", &C::sToolButton1Click);
    B.Method(L"sToolButton3Click", &C::sToolButton3Click);
KV_END_PUBLISHED

void RegisterPopupCalendarClasses()
{
    RegisterMenusClasses();
    RegisterMonthCalendarClasses();
    RegisterClass<TsPopupCalendar>();
}

namespace {
// Linking the unit is enough: the classes register during static initialisation.
[[maybe_unused]] const bool kRegistered = (RegisterPopupCalendarClasses(), true);
} // namespace

TsPopupCalendar::TsPopupCalendar(TComponent* AOwner) : TForm(AOwner)
{
    // When the edit's control is freed, EditorFreed clears FEditor, so no later call reaches a
    // dead edit.
    FEditorComponent.OnFreed = Bind(this, &TsPopupCalendar::EditorFreed);
}

TsPopupCalendar::~TsPopupCalendar() { SetEditor(nullptr); }

void TsPopupCalendar::Loaded()
{
    // The fields are bound from the loaded components before TForm::Loaded runs the rest of the
    // loading.
    FindPart(this, sMonthCalendar1, L"sMonthCalendar1");
    FindPart(this, PopupMenu1, L"PopupMenu1");
    FindPart(this, N1, L"N1");
    FindPart(this, N2, L"N2");
    FindPart(this, OK1, L"OK1");
    FindPart(this, Cancel1, L"Cancel1");
    TForm::Loaded();
}

void TsPopupCalendar::SetEditor(TsCalendarEditor* Value)
{
    if (FEditor == Value)
        return;
    FEditor = Value;
    FEditorComponent = Value ? Value->EditorControl() : nullptr;
}

void TsPopupCalendar::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Every method checks sMonthCalendar1 for null, so the form stays usable after the calendar is
    // freed.
    if (AComponent == sMonthCalendar1)
        sMonthCalendar1 = nullptr;
}

void TsPopupCalendar::CloseUp(bool Accept)
{
    if (OnCloseUp)
        OnCloseUp(this, Accept);
}

void TsPopupCalendar::CreateParams(TCreateParams& Params)
{
    TForm::CreateParams(Params);
    Params.Style |= WS_CLIPSIBLINGS;
    Params.WindowClass.style |= CS_DROPSHADOW;
}

// ---------------------------------------------------------------------------
// The value

TDateTime TsPopupCalendar::GetValue()
{
    // While designing, or without a calendar, the value is today.
    if (ComponentState().Contains(csDesigning) || !sMonthCalendar1)
        return Date();
    return sMonthCalendar1->CalendarDate();
}

void TsPopupCalendar::SetValue(const TsCalendarValue& Value)
{
    if (!sMonthCalendar1)
        return;
    TDateTime date = Date();
    if (const TDateTime* d = std::get_if<TDateTime>(&Value)) {
        int y, m, day;
        DecodeDate(*d, y, m, day);
        TDateTime check;
        // A date is taken only if it decodes to a date that encodes again; otherwise the value
        // falls back to today.
        if (TryEncodeDate(y, m, day, check))
            date = *d;
    } else if (const UnicodeString* text = std::get_if<UnicodeString>(&Value)) {
        // Date separators are stripped only to test for emptiness. Text made of nothing but
        // separators and blanks gives today, and parsing still uses the full text.
        UnicodeString digits;
        for (wchar_t c : *text)
            if (c != FormatSettings.DateSeparator)
                digits += c;
        TDateTime parsed;
        if (!Trim(digits).empty() && TryStrToDate(*text, parsed, FormatSettings))
            date = parsed;
    }
    sMonthCalendar1->SetCalendarDate(date);
}

// ---------------------------------------------------------------------------
// Accepting and closing

void TsPopupCalendar::FocusEditor()
{
    TWinControl* edit = FEditor ? FEditor->EditorControl() : nullptr;
    // The focus goes back only to an edit control that is visible, enabled and able to take it.
    if (!edit || !edit->Visible() || !edit->Enabled() || !edit->CanFocus())
        return;
    edit->SetFocus();
    if (auto* e = dynamic_cast<TCustomEdit*>(edit); e && e->AutoSelect())
        e->SelectAll();
}

bool TsPopupCalendar::OfferDate(bool HideFirst)
{
    if (!sMonthCalendar1)
        return false;
    TDateTime date = sMonthCalendar1->CalendarDate();
    bool accept = true;
    TLifeWatch alive(this);
    if (FEditor)
        FEditor->AcceptDate(date, accept);
    // The handler may have freed the edit, and with it this pop-up.
    if (!alive.Alive())
        return false;
    if (!accept)
        return false;
    if (FEditor)
        FEditor->DateAccepted(date);
    // The date was accepted, so true is returned even if putting it into the edit freed the
    // pop-up.
    if (!alive.Alive())
        return true;
    // A click hides the form first; Enter closes it without hiding.
    if (HideFirst)
        Hide();
    FocusEditor();
    if (alive.Alive())
        Close();
    return true;
}

void TsPopupCalendar::CalendarClick(TObject*) { OfferDate(true); }

void TsPopupCalendar::FormKeyDown(TObject*, WORD& Key, TShiftState)
{
    switch (Key) {
    case VK_RETURN: {
        // Enter closes the pop-up whether or not the date was taken (a
        // refused click leaves it open).
        Key = 0;
        TLifeWatch alive(this);
        // If the date is refused, Enter still returns focus to the edit and closes the form.
        if (OfferDate(false) || !alive.Alive())
            break;
        FocusEditor();
        if (alive.Alive())
            Close();
        break;
    }
    case VK_ESCAPE: {
        Key = 0;
        TLifeWatch alive(this);
        FocusEditor();
        if (alive.Alive())
            Close();
        break;
    }
    default:
        break;
    }
}

void TsPopupCalendar::KeyPress(wchar_t& Key)
{
    TForm::KeyPress(Key);
    // Characters the form leaves unconsumed reach the grid's calendar keys, so T selects today
    // even while the form has the focus.
    if (Key && sMonthCalendar1)
        sMonthCalendar1->Grid()->CalendarKeyPress(Key);
}

void TsPopupCalendar::FormDeactivate(TObject*) { Close(); }

void TsPopupCalendar::FormClose(TObject*, TCloseAction&)
{
    // Clicked is reset so that a release after the next showing is not ignored.
    if (sMonthCalendar1)
        sMonthCalendar1->Grid()->Clicked = false;
}

void TsPopupCalendar::sToolButton1Click(TObject*) { Close(); }

void TsPopupCalendar::sToolButton3Click(TObject*) { Application->Minimize(); }

// ---------------------------------------------------------------------------
// Look

TsSkinManager* TsPopupCalendar::ActiveManager()
{
    // The edit's skin data decides the look; the calendar's is used only when there is no edit.
    TsCommonData* data = FEditor ? FEditor->EditorSkinData() : nullptr;
    if (!data && sMonthCalendar1)
        data = sMonthCalendar1->SkinData();
    TsSkinManager* manager = data ? data->GetSkinManager() : nullptr;
    return manager && manager->Active() ? manager : nullptr;
}

void TsPopupCalendar::ApplyRegion(bool Redraw)
{
    if (!HandleAllocated() || !sMonthCalendar1)
        return;
    TsSkinManager* manager = ActiveManager();
    const int mask = sMonthCalendar1->SkinData()->BorderIndex;
    TsPopupRegion::TKey key;
    // Without an active manager the key stays default. Update recuts the region only when the key
    // changes, that is, when the skin, border or size changed.
    if (manager)
        key = {manager, mask, Width(), Height()};
    FRegion.Update(Handle(), key, Redraw, [&] { return GetRgnForMask(mask, Width(), Height(), manager); });
}

void TsPopupCalendar::FormShow(TObject*)
{
    if (!sMonthCalendar1)
        return;
    sMonthCalendar1->TitleBar()->SetCursor(crDefault);
    // Cut anew for each showing: the skin may have changed while hidden.
    FRegion.Forget();
    ApplyRegion(true);
    SetColor(DefaultManager && DefaultManager->Active() ? DefaultManager->GetGlobalColor() : clBtnFace);
    if (FEditor)
        sMonthCalendar1->SetShowCurrentDate(FEditor->ShowCurrentDate());
}

void TsPopupCalendar::WndProc(TMessage& Message)
{
    if (PopupSkipsErase(Message))
        return;
    FRegion.Heard(Message);
    TLifeWatch alive(this);
    TForm::WndProc(Message);
    // The region is checked again after each non-client paint, without a redraw, so it keeps up
    // with skin changes.
    if (alive.Alive() && Message.Msg == WM_NCPAINT)
        ApplyRegion(false);
}
