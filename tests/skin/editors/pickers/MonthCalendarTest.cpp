// The month calendar on the built-in skin: its month grid, today's mark,
// the selected day, weekend columns and week numbers by pixels for a week
// from Sunday and from Monday; the keys, the mouse and the navigation
// buttons; the year menu; skin changes; and teardown in every order with
// the resource count.
#include <gtest/gtest.h>

#include <windows.h>

#include <utility>
#include <vector>

#include "CalendarFixture.h"
#include "classlib/controls/Menus.h"
#include "skin/base/sMessages.h"
#include "skin/core/sFormsSeam.h"
#include "skin/paint/sGraphUtils_Colors.h"
#include "support/MenuWatch.h"
#include "support/ResourceCount.h"

using namespace caltest;

namespace {

struct TCalendarEvents : TObject {
    int Changes = 0, Clicks = 0, DblClicks = 0;
    void Change(TObject*) { ++Changes; }
    void Click(TObject*) { ++Clicks; }
    void DblClick(TObject*) { ++DblClicks; }
    // Saturdays get a yellow background.
    void CellParams(TObject*, TDateTime Date, TFont*, TColor& Background)
    {
        if (DayOfWeek(Date) == 7)
            Background = clYellow;
    }
};

class Calendars : public CalendarTest {
protected:
    const TsGeneralData& Section(TsMonthCalendar* C) { return Manager->gd[C->SkinData()->SkinIndex]; }
    // What the grid paints behind its cells: the calendar's own section.
    TColor Background(TsMonthCalendar* C) { return ColorToRGB(Section(C).Color); }
    TColor TextColour() { return Manager->GetGlobalFontColor(); }
    // Pixels of a cell other than the background.
    int Ink(TBitmap* B, TsMonthCalendar* C, int Col, int Row)
    {
        const TRect r = CellOnForm(C, Col, Row);
        return r.Width() * r.Height() - CountColor(B, r, Background(C));
    }
};

TEST_F(Calendars, PartsAndDefaults)
{
    TsMonthCalendar* c = Place();
    EXPECT_EQ(c->SkinData()->SkinSection(), L"PANEL");
    EXPECT_EQ(Ymd(c->CalendarDate()), 20240515);
    EXPECT_TRUE(c->UseCurrentDate());
    EXPECT_EQ(c->StartOfWeek(), dowLocaleDefault);
    EXPECT_EQ(c->Weekends(), TDaysOfWeek{dowSunday});
    EXPECT_EQ(c->WeekendColor(), clRed);
    EXPECT_EQ(c->BorderWidth(), 3);
    EXPECT_EQ(c->BevelWidth(), 1);
    EXPECT_EQ(c->TitleBar()->Caption(), L"May 2024");
    EXPECT_EQ(c->TitleBar()->SkinData()->SkinSection(), L"DRAGBAR");
    EXPECT_EQ(c->TodayButton()->Caption(), L"Today: May 15, 2024");
    EXPECT_FALSE(c->TodayButton()->Visible());
    EXPECT_EQ(c->Grid()->Tag(), -98);
    EXPECT_EQ(c->Grid()->RowCount(), 8);
    EXPECT_EQ(c->Grid()->ColCount(), 7);
    // The cells share the grid out and touch: seven rows fill it.
    EXPECT_EQ(c->Grid()->DefaultColWidth(), c->Grid()->Width() / 7);
    EXPECT_EQ(c->Grid()->DefaultRowHeight(), c->Grid()->Height() / 7);
    EXPECT_EQ(c->Grid()->CellRect(0, 6).bottom, 7 * c->Grid()->DefaultRowHeight());
    // "<<" and "<" on the left, ">" and ">>" on the right, in that order.
    const wchar_t* captions[4] = {L"<<", L"<", L">", L">>"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c->NavButton(i)->Caption(), captions[i]);
        EXPECT_EQ(c->NavButton(i)->SkinData()->SkinSection(), L"WEBBUTTON");
        EXPECT_TRUE(Manager->IsValidSkinIndex(c->NavButton(i)->SkinData()->SkinIndex)) << "the skin has the section";
        if (i > 0) {
            EXPECT_LT(c->NavButton(i - 1)->Left(), c->NavButton(i)->Left());
        }
    }
    // Against the bar's edges, inside its bevel.
    const int inset = c->TitleBar()->BevelInset();
    EXPECT_EQ(c->NavButton(0)->Left(), inset);
    EXPECT_EQ(c->NavButton(3)->Left() + c->NavButton(3)->Width(), c->TitleBar()->ClientWidth() - inset);

    // Without the system's prefix the button says so itself (the format's
    // own blank and the one after its quoted text).
    TTodayTextScope none{L""};
    EXPECT_EQ(TodayCaption(EncodeDate(2024, 1, 2)), L"Today:  January 2, 2024");
}

// The first weekday decides where day 1 stands and which column is Sunday.
TEST_F(Calendars, DayOneAndWeekendsFollowTheFirstWeekday)
{
    struct Case {
        TCalDayOfWeek Start;
        int LocaleFirst;
        int DayOneCol, SundayCol;
    } const cases[] = {
        {dowSunday, 6, 3, 0},
        {dowMonday, 6, 2, 6},
        {dowLocaleDefault, 0, 2, 6},   // the locale's week from Monday
        {dowLocaleDefault, 6, 3, 0},
        {dowWednesday, 6, 0, 4},       // day 1 takes the first column
        {dowThursday, 6, 6, 3},        // day 1 takes the last column of row 1
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "start " << k.Start << " locale " << k.LocaleFirst);
        TFormatSettingsScope locale{EnglishSettings(k.LocaleFirst)};
        TsMonthCalendar* c = Place();
        c->SetStartOfWeek(k.Start);
        c->UpdateCalendar();
        TOwned<TBitmap> b = Painted();
        for (int col = 0; col < 7; ++col)
            EXPECT_EQ(Ink(b.get(), c, col, 1) > 0, col >= k.DayOneCol) << "row 1, column " << col;
        // The Sunday column is red, its heading too; no other column is.
        for (int col = 0; col < 7; ++col) {
            const int red = CountColor(b.get(), CellOnForm(c, col, 0), clRed) +
                            CountColor(b.get(), CellOnForm(c, col, 2), clRed);
            EXPECT_EQ(red > 0, col == k.SundayCol) << "column " << col;
        }
        FreeAndNil(c);
    }
}

TEST_F(Calendars, TodayIsMarkedAndTheSelectedDayHighlighted)
{
    TsMonthCalendar* c = Place();
    c->SetDay(20);   // Monday 20 May: row 4, column 1; today 15 May: row 3, column 3
    ASSERT_EQ(c->Grid()->Col(), 1);
    ASSERT_EQ(c->Grid()->Row(), 4);
    TOwned<TBitmap> b = Painted();
    SaveArtifact(b.get(), "calendar_may2024.png");

    const TColor mark = MixColors(clRed, Manager->GetGlobalColor(), 0.3);
    const TRect today = CellOnForm(c, 3, 3);
    EXPECT_GT(CountColor(b.get(), today, mark), today.Width() * today.Height() / 2) << "the rounded mark";
    EXPECT_GT(CountColor(b.get(), today, clWhite), 0) << "white text";
    EXPECT_EQ(CountColor(b.get(), today, Manager->GetHighLightColor()), 0);

    const TRect sel = CellOnForm(c, 1, 4);
    EXPECT_GT(CountColor(b.get(), sel, Manager->GetHighLightColor()), sel.Width() * sel.Height() / 3);
    EXPECT_GT(CountColor(b.get(), sel, Manager->GetHighLightFontColor()), 0);
    EXPECT_EQ(CountColor(b.get(), sel, mark), 0);

    // A plain day: the skin's text over the calendar's background; an empty cell: nothing.
    EXPECT_GT(CountColor(b.get(), CellOnForm(c, 2, 2), TextColour()), 0);
    EXPECT_EQ(Ink(b.get(), c, 0, 1), 0);
    EXPECT_EQ(Ink(b.get(), c, 6, 6), 0);
    // The strip right of the last column shows the background too.
    const TRect grid = CellOnForm(c, 6, 1);
    const int gridRight = c->Left() + c->Grid()->Left() + c->Grid()->Width();
    EXPECT_EQ(Ink(b.get(), c, 6, 6), 0);
    EXPECT_EQ(CountColor(b.get(), TRect(grid.right, grid.top, gridRight, grid.bottom), Background(c)),
              (gridRight - grid.right) * grid.Height());

    // Without ShowCurrentDate today is a plain day; without ShowSelectAlways an
    // unfocused grid shows no selection.
    c->SetShowCurrentDate(false);
    c->SetShowSelectAlways(false);
    Form->SetFocus();
    b = Painted();
    EXPECT_EQ(CountColor(b.get(), today, mark), 0);
    EXPECT_EQ(CountColor(b.get(), sel, Manager->GetHighLightColor()), 0);
    EXPECT_GT(CountColor(b.get(), today, TextColour()), 0);
}

TEST_F(Calendars, WeekNumbersHaveAColumnOfTheirOwn)
{
    TsMonthCalendar* c = Place();
    c->SetStartOfWeek(dowMonday);
    c->SetWeekends(TDaysOfWeek{dowSaturday, dowSunday});
    c->SetShowWeeks(true);
    EXPECT_EQ(c->Grid()->ColCount(), 8);
    EXPECT_EQ(c->Grid()->FixedCols(), 1);
    EXPECT_EQ(c->Grid()->DefaultColWidth(), c->Grid()->Width() / 8);
    TOwned<TBitmap> b = Painted();
    SaveArtifact(b.get(), "calendar_weeks.png");

    const TColor muted = MixColors(Manager->GetGlobalFontColor(), Manager->GetGlobalColor(), 0.3);
    for (int row = 0; row <= 5; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        const TRect r = CellOnForm(c, 0, row);
        // The line on the column's right, over the whole cell.
        EXPECT_EQ(CountColor(b.get(), TRect(r.right - 1, r.top, r.right, r.bottom), muted), r.Height());
        // Text ("Wk" in a small font, the numbers bold and muted), never in
        // the weekend colour.
        const TRect text(r.left, r.top, r.right - 1, r.bottom);
        EXPECT_LT(CountColor(b.get(), text, Background(c)), text.Width() * text.Height());
        if (row > 0) {
            EXPECT_GT(CountColor(b.get(), text, muted), 0);
        }
        EXPECT_EQ(CountColor(b.get(), r, clRed), 0);
    }
    EXPECT_EQ(c->Layout().CellText(0, 0), L"Wk");
    EXPECT_EQ(c->Layout().CellText(0, 1), L"18");
    // Saturday and Sunday are the last two weekday columns.
    EXPECT_GT(CountColor(b.get(), CellOnForm(c, 6, 0), clRed), 0);
    EXPECT_GT(CountColor(b.get(), CellOnForm(c, 7, 0), clRed), 0);
    EXPECT_EQ(CountColor(b.get(), CellOnForm(c, 5, 0), clRed), 0);
    // The week column is no day: a click there changes nothing.
    const int before = Ymd(c->CalendarDate());
    ClickCell(c->Grid(), 0, 2);
    EXPECT_EQ(Ymd(c->CalendarDate()), before);
}

TEST_F(Calendars, DaysGetTheirOwnColoursFromTheHandler)
{
    TCalendarEvents ev;
    TsMonthCalendar* c = Place();
    c->OnGetCellParams = Bind(&ev, &TCalendarEvents::CellParams);
    TOwned<TBitmap> b = Painted();
    // Saturday 4 May (column 6, row 1) and not Friday 3 May.
    EXPECT_GT(CountColor(b.get(), CellOnForm(c, 6, 1), clYellow), 0);
    EXPECT_EQ(CountColor(b.get(), CellOnForm(c, 5, 1), clYellow), 0);
    EXPECT_EQ(CountColor(b.get(), CellOnForm(c, 6, 0), clYellow), 0) << "headings are no days";
}

TEST_F(Calendars, KeysMoveTheDate)
{
    TsMonthCalendar* c = Place();
    TCalendarEvents ev;
    c->OnChange = Bind(&ev, &TCalendarEvents::Change);
    c->Grid()->SetFocus();
    struct Step {
        WORD Key;
        bool Ctrl;
        int Date;
    } const steps[] = {
        {VK_LEFT, false, 20240514},     {VK_RIGHT, false, 20240515},   {VK_ADD, false, 20240516},
        {VK_SUBTRACT, false, 20240515}, {VK_UP, false, 20240508},      {VK_UP, true, 20240501},
        {VK_UP, false, 20240501},       // row 0 holds the headings
        {VK_LEFT, false, 20240430},     // across the month's start
        {VK_DOWN, false, 20240430},     // row 6 of April is empty
        {VK_PRIOR, false, 20240330},    {VK_NEXT, true, 20250330},     {VK_PRIOR, true, 20240330},
        {VK_NEXT, false, 20240430},
        // With Ctrl, Left is the grid's own step, which stops at the row's start.
        {VK_LEFT, true, 20240429},      {VK_LEFT, true, 20240428},     {VK_LEFT, true, 20240428},
    };
    int changes = 0;
    for (const Step& s : steps) {
        Key(c->Grid(), s.Key, s.Ctrl);
        EXPECT_EQ(Ymd(c->CalendarDate()), s.Date) << "key " << s.Key << (s.Ctrl ? " with Ctrl" : "");
        // The selection follows the date.
        int col, row;
        c->Layout().CellOfDay(c->Day(), col, row);
        EXPECT_EQ(std::make_pair(c->Grid()->Col(), c->Grid()->Row()), std::make_pair(col, row));
        changes = ev.Changes;
    }
    EXPECT_GT(changes, 0);
    EXPECT_EQ(c->TitleBar()->Caption(), L"April 2024");
    // 'T' selects today and is swallowed.
    Char(c->Grid(), L't');
    EXPECT_EQ(Ymd(c->CalendarDate()), 20240515);
    EXPECT_EQ(c->TitleBar()->Caption(), L"May 2024");

    // The first day there is: stepping back is no error, just nothing.
    c->SetCalendarDate(EncodeDate(1, 1, 1));
    Key(c->Grid(), VK_LEFT);
    Key(c->Grid(), VK_PRIOR);
    EXPECT_EQ(Ymd(c->CalendarDate()), 10101);
    // Nor is stepping on from the last: by a day, a month or a year.
    c->SetCalendarDate(EncodeDate(9999, 12, 30));
    Key(c->Grid(), VK_RIGHT);
    ASSERT_EQ(Ymd(c->CalendarDate()), 99991231);
    const int changesAtTheEnd = ev.Changes;
    const Step last[] = {{VK_RIGHT, false, 99991231}, {VK_ADD, false, 99991231}, {VK_NEXT, false, 99991231},
                         {VK_NEXT, true, 99991231}};
    for (const Step& s : last) {
        SCOPED_TRACE(testing::Message() << "key " << s.Key << (s.Ctrl ? " with Ctrl" : "") << " on 31 December 9999");
        Key(c->Grid(), s.Key, s.Ctrl);
        EXPECT_EQ(Ymd(c->CalendarDate()), s.Date);
    }
    EXPECT_EQ(ev.Changes, changesAtTheEnd);
    EXPECT_EQ(c->TitleBar()->Caption(), L"December 9999");
    EXPECT_THROW(c->SetCalendarDate(TDateTime(MaxDateTime + 10)), EConvertError);
}

TEST_F(Calendars, ClicksPickDaysUnlessReadOnly)
{
    TsMonthCalendar* c = Place();
    TCalendarEvents ev;
    c->OnChange = Bind(&ev, &TCalendarEvents::Change);
    c->OnClick = Bind(&ev, &TCalendarEvents::Click);
    ClickCell(c->Grid(), 5, 2);   // Friday 10 May
    EXPECT_EQ(Ymd(c->CalendarDate()), 20240510);
    EXPECT_FALSE(c->UseCurrentDate()) << "the user picked a day";
    EXPECT_EQ(ev.Changes, 1);
    EXPECT_EQ(ev.Clicks, 1);
    // Headings and empty cells pick nothing.
    ClickCell(c->Grid(), 5, 0);
    ClickCell(c->Grid(), 1, 1);
    ClickCell(c->Grid(), 6, 6);
    EXPECT_EQ(Ymd(c->CalendarDate()), 20240510);
    EXPECT_EQ(ev.Changes, 1);

    // Read-only: clicks do nothing, buttons and keys still move.
    c->SetReadOnly(true);
    ClickCell(c->Grid(), 2, 2);
    EXPECT_EQ(Ymd(c->CalendarDate()), 20240510);
    Key(c->Grid(), VK_RIGHT);
    EXPECT_EQ(Ymd(c->CalendarDate()), 20240511);
    Press(c->NavButton(2));
    EXPECT_EQ(Ymd(c->CalendarDate()), 20240611);
    EXPECT_EQ(c->Grid()->Col(), 2) << "the selection follows the date";

    // Program changes move the selection without a click event.
    const int clicks = ev.Clicks;
    c->SetCalendarDate(EncodeDate(2024, 6, 20));
    EXPECT_EQ(ev.Clicks, clicks);
}

TEST_F(Calendars, ButtonsTitleAndTodayNavigate)
{
    TsMonthCalendar* c = Place();
    struct Step {
        int Button;
        int Date;
    } const steps[] = {{0, 20230515}, {1, 20230415}, {2, 20230515}, {3, 20240515}};
    for (const Step& s : steps) {
        Press(c->NavButton(s.Button));
        EXPECT_EQ(Ymd(c->CalendarDate()), s.Date) << "button " << s.Button;
    }
    // A month's last day reaches the next month's last; 29 February a year on is 28.
    c->SetCalendarDate(EncodeDate(2024, 1, 31));
    Press(c->NavButton(2));
    EXPECT_EQ(Ymd(c->CalendarDate()), 20240229);
    Press(c->NavButton(3));
    EXPECT_EQ(Ymd(c->CalendarDate()), 20250228);

    // A double click on the title and the today button select today.
    c->TitleBar()->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 5));
    EXPECT_EQ(Ymd(c->CalendarDate()), 20240515);
    c->SetShowTodayBtn(true);
    EXPECT_TRUE(c->TodayButton()->Visible());
    EXPECT_EQ(c->TodayButton()->Parent(), c);
    c->SetCalendarDate(EncodeDate(2020, 2, 2));
    Press(c->TodayButton());
    EXPECT_EQ(Ymd(c->CalendarDate()), 20240515);
    c->SetShowTodayBtn(false);
    EXPECT_EQ(c->TodayButton()->Parent(), nullptr);

    // UseCurrentDate brings today back.
    c->SetCalendarDate(EncodeDate(2020, 2, 2));
    c->SetUseCurrentDate(true);
    EXPECT_EQ(Ymd(c->CalendarDate()), 20240515);

    // Hiding the title unparents it; showing puts it back above the grid.
    c->SetShowTitle(false);
    EXPECT_EQ(c->TitleBar()->Parent(), nullptr);
    c->SetShowTitle(true);
    EXPECT_EQ(c->TitleBar()->Parent(), c);
    EXPECT_LT(c->TitleBar()->Top(), c->Grid()->Top());
}

TEST_F(Calendars, TheYearMenuOpensAboveTheCursorAndPicksYearAndMonth)
{
    TsMonthCalendar* c = Place();
    c->SetCalendarDate(EncodeDate(2024, 2, 29));
    Input.Cursor = TPoint{300, 400};
    {
        TMenuWatch watch;
        c->TitleBar()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 5));
        c->TitleBar()->Perform(WM_LBUTTONUP, 0, MAKELPARAM(60, 5));
        EXPECT_EQ(watch.Opened, 1);
    }
    TPopupMenu* menu = c->YearMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->PopupPoint() == TPoint(300, 280)) << "120 pixels above the cursor";
    // Near the top of the screen the menu stays on it.
    Input.Cursor = TPoint{300, 50};
    {
        TMenuWatch watch;
        c->TitleBar()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 5));
        c->TitleBar()->Perform(WM_LBUTTONUP, 0, MAKELPARAM(60, 5));
    }
    EXPECT_EQ(c->YearMenu(), menu) << "made once";
    EXPECT_TRUE(menu->PopupPoint() == TPoint(300, ::GetSystemMetrics(SM_YVIRTUALSCREEN)));

    // Five decades before, ten years round the year, four decades after.
    TMenuItem* items = menu->Items();
    ASSERT_EQ(items->Count(), 19);
    EXPECT_EQ(items->Items(0)->Caption(), L"1970..1979");
    EXPECT_EQ(items->Items(4)->Caption(), L"2010..2019");
    EXPECT_EQ(items->Items(5)->Caption(), L"  2020");
    EXPECT_EQ(items->Items(14)->Caption(), L"  2029");
    EXPECT_EQ(items->Items(15)->Caption(), L"2030..2039");
    EXPECT_EQ(items->Items(18)->Caption(), L"2060..2069");
    EXPECT_EQ(items->Items(0)->Count(), 10);
    TMenuItem* current = items->Items(9);
    EXPECT_EQ(current->Tag(), 2024);
    EXPECT_TRUE(current->Default() && current->Checked());
    EXPECT_EQ(current->Count(), 12);
    EXPECT_EQ(current->Items(1)->Caption(), L"February");
    EXPECT_TRUE(current->Items(1)->Checked());
    EXPECT_FALSE(items->Items(8)->Checked());

    // 29 February 2024 to February 2023: the day is cut, the year still changes.
    TMenuItem* y2023 = items->Items(8);
    ASSERT_EQ(y2023->Tag(), 2023);
    y2023->Items(1)->Click();
    EXPECT_EQ(Ymd(c->CalendarDate()), 20230228);
    // A year inside a decade item.
    items->Items(0)->Items(3)->Items(11)->Click();
    EXPECT_EQ(Ymd(c->CalendarDate()), 19731228);
    EXPECT_EQ(c->TitleBar()->Caption(), L"December 1973");
    EXPECT_FALSE(c->UseCurrentDate());
}

// The manager's menu skinner as the calendar reaches it: it notes which
// menus it is asked to skin or give back.
struct THookRecorder : TsMenusSeam {
    std::vector<std::pair<TPopupMenu*, bool>> Hooks;
    void UpdateMenus() override {}
    void SetSkinBorderWidth(int) override {}
    TBitmap* PopupPicture(TMenuItem*, HWND) override { return nullptr; }
    void DrawWndBorder(HWND, TBitmap*) override {}
    void HookPopupMenu(TPopupMenu* Menu, bool Active) override { Hooks.emplace_back(Menu, Active); }
};

TEST_F(Calendars, TheYearMenuIsSkinnedWithTheCalendar)
{
    // A manager whose menu skinner is the recorder.
    const TsFormsServices saved = FormsServices();
    TsFormsServices services;
    services.CreateMenus = [](TsSkinManager*) -> TsMenusSeam* { return new THookRecorder; };
    RegisterFormsServices(services);
    FreeAndNil(Manager);
    Manager = managertest::NewManager();
    RegisterFormsServices(saved);
    auto* menus = dynamic_cast<THookRecorder*>(Manager->SkinableMenus());
    ASSERT_NE(menus, nullptr);

    TsMonthCalendar* c = Place();
    c->MakePopup();
    using Hooks = std::vector<std::pair<TPopupMenu*, bool>>;
    EXPECT_EQ(menus->Hooks, (Hooks{{c->YearMenu(), true}}));
    menus->Hooks.clear();
    Manager->SetActive(false);
    EXPECT_EQ(menus->Hooks, (Hooks{{c->YearMenu(), false}}));
    menus->Hooks.clear();
    Manager->SetActive(true);
    ASSERT_FALSE(menus->Hooks.empty());
    EXPECT_EQ(menus->Hooks.back(), std::make_pair(c->YearMenu(), true));

    // Without popups skinned the menu is left to the system.
    menus->Hooks.clear();
    Manager->SetSkinnedPopups(false);
    TsMonthCalendar* other = Place(200, 10);
    other->MakePopup();
    EXPECT_TRUE(menus->Hooks.empty());
}

TEST_F(Calendars, DoubleClicksInTheGridReachTheCalendar)
{
    TsMonthCalendar* c = Place();
    TCalendarEvents ev;
    c->OnDblClick = Bind(&ev, &TCalendarEvents::DblClick);
    const TPoint p = Centre(c->Grid()->CellRect(3, 3));
    ::SendMessageW(c->Grid()->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(ev.DblClicks, 1);
    c->SetControlStyle(c->ControlStyle() - csDoubleClicks);
    ::SendMessageW(c->Grid()->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(ev.DblClicks, 1);
}

// A form of the test's own that hosts a calendar as a pop-up would: the
// calendar asks whatever form it lies on, and knows no pop-up class.
class TPickerForm : public TForm, public TsCalendarPopupHost {
public:
    TPickerForm(TComponent* AOwner, int Dummy) : TForm(AOwner, Dummy) {}
    bool Open = true;
    TWinControl* Editor = nullptr;
    std::vector<TObject*> Picks;
    std::vector<TObject*> DrawSenders;
    bool PopupOpen() override { return Open; }
    void DayPicked(TObject* Sender) override { Picks.push_back(Sender); }
    TWinControl* PopupEditor() override { return Editor; }
    void DrawDay(TObject* Sender, TDateTime, TFont*, TColor&) { DrawSenders.push_back(Sender); }
};

TEST_F(Calendars, ACalendarOnAPopupHostOffersItsPicksToTheHost)
{
    TOwned<TPickerForm> host(TForm::CreateNew<TPickerForm>(Application));
    host->SetBounds(300, 100, 200, 180);
    host->Show();
    auto* c = New<TsMonthCalendar>(host.get());
    c->SetParent(host.get());
    c->SetBounds(5, 5, 178, 160);
    c->SetShowTodayBtn(true);
    c->HandleNeeded();
    TCalendarEvents ev;
    c->OnDblClick = Bind(&ev, &TCalendarEvents::DblClick);

    // Open: a release on a day and the today button are picks; a release
    // on a heading is none.  Closed: nothing is picked.
    ClickCell(c->Grid(), 5, 2);
    ASSERT_EQ(host->Picks.size(), 1u);
    EXPECT_EQ(host->Picks[0], c->Grid());
    ClickCell(c->Grid(), 3, 0);
    EXPECT_EQ(host->Picks.size(), 1u);
    Press(c->TodayButton());
    ASSERT_EQ(host->Picks.size(), 2u);
    EXPECT_EQ(host->Picks[1], c);
    host->Open = false;
    ClickCell(c->Grid(), 4, 2);
    Press(c->TodayButton());
    EXPECT_EQ(host->Picks.size(), 2u);

    // With an edit behind the host, the edit is the days' sender and a
    // double click is the pop-up's, not the calendar's.
    const TPoint p = Centre(c->Grid()->CellRect(3, 3));
    ::SendMessageW(c->Grid()->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(ev.DblClicks, 1) << "no edit: the calendar's own";
    TWinControl* edit = Form.get();
    host->Editor = edit;
    ::SendMessageW(c->Grid()->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(ev.DblClicks, 1);
    c->OnDrawDay = Bind(host.get(), &TPickerForm::DrawDay);
    TOwned<TBitmap> b(New<TBitmap>(200, 180, pf24bit));
    host->PaintTo(b->Canvas()->Handle(), 0, 0);
    ASSERT_FALSE(host->DrawSenders.empty());
    EXPECT_EQ(host->DrawSenders.front(), edit);
}

TEST_F(Calendars, WithoutASkinTheSystemColoursShow)
{
    TsMonthCalendar* c = Place();
    c->SetDay(20);
    Manager->SetActive(false);
    ASSERT_FALSE(c->SkinData()->Skinned());
    TOwned<TBitmap> b = Painted();
    SaveArtifact(b.get(), "calendar_unskinned.png");
    EXPECT_GT(CountColor(b.get(), CellOnForm(c, 1, 4), ColorToRGB(clHighlight)), 0);
    const TColor mark = MixColors(clRed, ColorToRGB(clBtnFace), 0.3);
    EXPECT_GT(CountColor(b.get(), CellOnForm(c, 3, 3), mark), 0);
    EXPECT_GT(CountColor(b.get(), CellOnForm(c, 2, 2), ColorToRGB(clWindowText)), 0);
    // And back.
    Manager->SetActive(true);
    b = Painted();
    EXPECT_GT(CountColor(b.get(), CellOnForm(c, 1, 4), Manager->GetHighLightColor()), 0);
}

// ---------------------------------------------------------------------------
// Teardown

TEST_F(Calendars, FreedInAnyOrderWithNothingLeftBehind)
{
    auto work = [this](int Order) {
        TOwned<TForm> form(TForm::CreateNew(Application));
        form->SetBounds(0, 0, 300, 240);
        form->Show();
        auto* c = New<TsMonthCalendar>(form.get());
        c->SetParent(form.get());
        c->SetShowWeeks(true);
        c->SetShowTodayBtn(true);
        c->SetBounds(5, 5, 190, 160);
        {
            TMenuWatch watch;
            c->TitleBar()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 5));
            c->TitleBar()->Perform(WM_LBUTTONUP, 0, MAKELPARAM(60, 5));
        }
        ClickCell(c->Grid(), 3, 3);
        TOwned<TBitmap> b(New<TBitmap>(300, 240, pf24bit));
        form->PaintTo(b->Canvas()->Handle(), 0, 0);
        switch (Order) {
        case 0:   // the calendar, then its form
            FreeAndNil(c);
            break;
        case 1:   // with its form
            break;
        case 2:   // the manager first: the calendar loses its skin and goes on unskinned
            FreeAndNil(Manager);
            form->PaintTo(b->Canvas()->Handle(), 0, 0);
            Key(c->Grid(), VK_NEXT);
            form.reset();
            Manager = managertest::NewManager();
            break;
        default:   // its parent first (owned by the form)
            c->SetParent(nullptr);
            form->PaintTo(b->Canvas()->Handle(), 0, 0);
            break;
        }
    };
    for (int order = 0; order < 4; ++order)
        work(order);   // warms caches up
    const TResourceCount before = CountResources();
    for (int round = 0; round < 2; ++round)
        for (int order = 0; order < 4; ++order)
            work(order);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

TEST(CalendarNoManager, WorksWithoutAnySkinManager)
{
    TFixedDateClock clock{EncodeDate(2024, 5, 15)};
    TDateClockScope scope{clock};
    TFormatSettingsScope settings{EnglishSettings()};
    ASSERT_EQ(DefaultManager, nullptr);
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    form->SetBounds(0, 0, 300, 240);
    form->Show();
    auto* c = New<TsMonthCalendar>(form.get());
    c->SetParent(form.get());
    c->SetBounds(5, 5, 178, 139);
    ClickCell(c->Grid(), 3, 3);
    EXPECT_EQ(Ymd(c->CalendarDate()), 20240515);
    TOwned<TBitmap> b(New<TBitmap>(300, 240, pf24bit));
    form->PaintTo(b->Canvas()->Handle(), 0, 0);
    c->MakePopup();
    EXPECT_FALSE(c->YearMenu()->OwnerDraw());
}

} // namespace
