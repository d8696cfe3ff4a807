// The pop-up calendar through a small date edit of the test's own that
// implements TsCalendarEditor: the form resource, a day accepted by a
// release on it, by Enter and by the today button; a refused date keeping
// the pop-up open after a click, not after Enter; releases away from a day; Esc;
// the value; the window region cut once per change; teardown with the
// edit going first; a contact sheet of the calendars.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "CalendarFixture.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sMessages.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/editors/sEdit.h"
#include "skin/editors/sPopupClndr.h"
#include "support/ResourceCount.h"
#include "support/SheetCells.h"

using namespace caltest;

namespace {

class TTestDateEdit : public TsEdit, public TsCalendarEditor {
public:
    using TsEdit::TsEdit;
    int Offered = 0;
    bool Refuse = false;
    TDateTime Replace = 0;   // a date the handler puts in place of the offered one
    bool ShowToday = true;
    std::vector<int> Accepted;

    TWinControl* EditorControl() override { return this; }
    TsCommonData* EditorSkinData() override { return SkinData(); }
    void AcceptDate(TDateTime& ADate, bool& CanAccept) override
    {
        ++Offered;
        if (Replace.Val != 0)
            ADate = Replace;
        if (Refuse)
            CanAccept = false;
    }
    void DateAccepted(TDateTime ADate) override
    {
        Accepted.push_back(Ymd(ADate));
        SetText(FormatDateTime(L"yyyy-mm-dd", ADate));
    }
    bool ShowCurrentDate() override { return ShowToday; }
};

struct TDblClicks : TObject {
    int Count = 0;
    void DblClick(TObject*) { ++Count; }
};

class Popups : public CalendarTest {
protected:
    TTestDateEdit* Edit = nullptr;
    TsPopupCalendar* Popup = nullptr;

    void SetUp() override
    {
        CalendarTest::SetUp();
        Edit = New<TTestDateEdit>(Form.get());
        Edit->SetParent(Form.get());
        Edit->SetBounds(10, 10, 120, 22);
        Edit->SetText(L"x");
        // The edit owns its pop-up, as the date edit does.
        Popup = New<TsPopupCalendar>(Edit);
        Popup->SetEditor(Edit);
    }
    TsMonthCalendar* Cal() { return Popup->sMonthCalendar1; }
    TsCalendGrid* Grid() { return Cal()->Grid(); }
    void Open()
    {
        Popup->SetBounds(200, 60, 197, 144);
        Popup->Show();
        ASSERT_TRUE(Popup->Visible());
    }
    bool EditHasFocusAndSelection()
    {
        DWORD from = 0, to = 0;
        ::SendMessageW(Edit->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        return ::GetFocus() == Edit->Handle() && from == 0 && to == DWORD(Edit->Text().size());
    }
};

TEST_F(Popups, TheFormResource)
{
    EXPECT_EQ(Popup->Tag(), -98);
    EXPECT_EQ(Popup->BorderStyle(), bsNone);
    EXPECT_EQ(Popup->ClientWidth(), 189);
    EXPECT_EQ(Popup->ClientHeight(), 132);
    EXPECT_TRUE(Popup->KeyPreview());
    EXPECT_EQ(Popup->Font()->Name(), L"Tahoma");
    ASSERT_NE(Cal(), nullptr);
    EXPECT_EQ(Cal()->Align(), alClient);
    EXPECT_EQ(Cal()->BevelWidth(), 1);
    EXPECT_EQ(Cal()->BorderWidth(), 3);
    EXPECT_EQ(Cal()->SkinData()->SkinSection(), L"PANEL");
    ASSERT_NE(Popup->PopupMenu1, nullptr);
    EXPECT_EQ(Popup->N1->Caption(), L"&Copy");
    EXPECT_EQ(Popup->N2->Caption(), L"&Paste");
    EXPECT_FALSE(Popup->OK1->Visible());
    EXPECT_FALSE(Popup->Cancel1->Visible());
    EXPECT_EQ(Popup->PopupMenu(), nullptr) << "nothing opens the menu";
    Popup->HandleNeeded();
    EXPECT_TRUE(::GetClassLongW(Popup->Handle(), GCL_STYLE) & CS_DROPSHADOW);
    EXPECT_TRUE(::GetWindowLongW(Popup->Handle(), GWL_STYLE) & WS_CLIPSIBLINGS);
}

TEST_F(Popups, ShowingTakesTheSkinsColourAndTheEditsTodaySetting)
{
    Edit->ShowToday = false;
    Open();
    EXPECT_EQ(Popup->Color(), Manager->GetGlobalColor());
    EXPECT_FALSE(Cal()->ShowCurrentDate());
    EXPECT_EQ(Cal()->TitleBar()->Cursor(), crDefault);
    Popup->Close();
    Edit->ShowToday = true;
    Manager->SetActive(false);
    Open();
    EXPECT_EQ(Popup->Color(), clBtnFace);
    EXPECT_TRUE(Cal()->ShowCurrentDate());
}

TEST_F(Popups, AReleaseOnADayAcceptsItAndTheEditTakesTheFocus)
{
    Open();
    ClickCell(Grid(), 5, 2);   // Friday 10 May
    EXPECT_EQ(Edit->Offered, 1);
    EXPECT_EQ(Edit->Accepted, std::vector<int>{20240510});
    EXPECT_FALSE(Popup->Visible());
    EXPECT_TRUE(EditHasFocusAndSelection());
    EXPECT_FALSE(Grid()->Clicked);

    // The handler may put another date in place.
    Edit->Replace = EncodeDate(2024, 12, 24);
    Open();
    ClickCell(Grid(), 1, 3);
    EXPECT_EQ(Edit->Accepted.back(), 20241224);
}

TEST_F(Popups, ARefusedDateKeepsThePopupOpenForClicksNotForEnter)
{
    Open();
    Edit->Refuse = true;
    ClickCell(Grid(), 5, 2);
    EXPECT_EQ(Edit->Offered, 1);
    EXPECT_TRUE(Popup->Visible());
    Key(Grid(), VK_RETURN);
    EXPECT_EQ(Edit->Offered, 2);
    EXPECT_FALSE(Popup->Visible()) << "Enter closes the pop-up of a refused date";
    EXPECT_TRUE(Edit->Accepted.empty());
    EXPECT_EQ(Edit->Text(), L"x") << "nothing taken";
    EXPECT_EQ(::GetFocus(), Edit->Handle()) << "the edit has the focus back";

    // The next day picked is offered again and taken.
    Open();
    Edit->Refuse = false;
    ClickCell(Grid(), 6, 2);
    EXPECT_EQ(Edit->Offered, 3);
    EXPECT_EQ(Edit->Accepted, std::vector<int>{20240511});
    EXPECT_FALSE(Popup->Visible());

    // Enter accepts the selected day and closes.
    Open();
    Key(Grid(), VK_LEFT);
    Key(Grid(), VK_RETURN);
    EXPECT_EQ(Edit->Accepted.back(), 20240510);
    EXPECT_FALSE(Popup->Visible());
    EXPECT_TRUE(EditHasFocusAndSelection());
}

TEST_F(Popups, ReleasesAwayFromTheDayPickNothing)
{
    Cal()->SetShowWeeks(true);
    Open();
    struct Case {
        const char* What;
        int Col, Row;
    } const cases[] = {
        {"a heading", 3, 0},
        {"the week column", 0, 2},
        {"an empty cell", 1, 1},
        {"the empty last row", 3, 7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        ClickCell(Grid(), k.Col, k.Row);
        EXPECT_EQ(Edit->Offered, 0);
        EXPECT_TRUE(Popup->Visible());
    }
    // Pressed on one day, released on another: neither is offered.
    const TPoint down = Centre(Grid()->CellRect(3, 2)), up = Centre(Grid()->CellRect(5, 2));
    ::SendMessageW(Grid()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
    ::SendMessageW(Grid()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
    EXPECT_EQ(Edit->Offered, 0);
    EXPECT_TRUE(Popup->Visible());
}

TEST_F(Popups, EscCancelsAndTheTodayButtonAccepts)
{
    Open();
    Key(Grid(), VK_RIGHT);
    Key(Grid(), VK_ESCAPE);
    EXPECT_FALSE(Popup->Visible());
    EXPECT_EQ(Edit->Offered, 0);
    EXPECT_EQ(::GetFocus(), Edit->Handle());

    // 'T' selects today in the pop-up and picks nothing.
    Cal()->SetCalendarDate(EncodeDate(2023, 1, 9));
    Open();
    Char(Grid(), L'T');
    EXPECT_EQ(Ymd(Cal()->CalendarDate()), 20240515);
    EXPECT_EQ(Edit->Offered, 0);
    EXPECT_TRUE(Popup->Visible());

    Cal()->SetShowTodayBtn(true);
    Cal()->SetCalendarDate(EncodeDate(2023, 1, 9));
    Press(Cal()->TodayButton());
    EXPECT_EQ(Edit->Accepted, std::vector<int>{20240515});
    EXPECT_FALSE(Popup->Visible());
}

TEST_F(Popups, LosingTheActivationCloses)
{
    Open();
    ::SetForegroundWindow(Popup->Handle());
    ::SetActiveWindow(Popup->Handle());
    ASSERT_TRUE(Popup->Active());
    ::SetActiveWindow(Form->Handle());
    EXPECT_FALSE(Popup->Visible());
    EXPECT_EQ(Edit->Offered, 0);
}

TEST_F(Popups, ADoubleClickInAnEditsPopupIsNoDoubleClickOfTheCalendar)
{
    TDblClicks dbl;
    Cal()->OnDblClick = Bind(&dbl, &TDblClicks::DblClick);
    Open();
    const TPoint p = Centre(Grid()->CellRect(3, 3));
    ::SendMessageW(Grid()->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(dbl.Count, 0);
}

TEST_F(Popups, TheValueFromDatesTextsAndNothing)
{
    struct Case {
        TsCalendarValue Value;
        int Date;
    } const cases[] = {
        {TDateTime(EncodeDate(2021, 3, 4)), 20210304},
        {UnicodeString(L"3/4/2021"), 20210304},
        {UnicodeString(L" / / "), 20240515},   // separators and blanks: no date
        {UnicodeString(L"no date"), 20240515},
        {std::monostate{}, 20240515},
        {TDateTime(MaxDateTime + 5), 20240515},
    };
    for (const Case& k : cases) {
        Cal()->SetCalendarDate(EncodeDate(2000, 1, 1));
        Popup->SetValue(k.Value);
        EXPECT_EQ(Ymd(Popup->GetValue()), k.Date) << "case " << (&k - cases);
    }
}

TEST_F(Popups, APopupWithoutItsEditAcceptsAnyDay)
{
    // A pop-up of the form's: the edit may go before it.
    auto* popup = New<TsPopupCalendar>(Form.get());
    popup->SetEditor(Edit);
    FreeAndNil(Edit);
    EXPECT_EQ(popup->Editor(), nullptr);
    popup->Show();
    ClickCell(popup->sMonthCalendar1->Grid(), 5, 2);
    EXPECT_FALSE(popup->Visible());
    EXPECT_EQ(Ymd(popup->GetValue()), 20240510);
}

TEST_F(Popups, FreedWhileOpenInAnyOrderWithNothingLeftBehind)
{
    auto work = [this](int Order) {
        auto* edit = New<TTestDateEdit>(Form.get());
        edit->SetParent(Form.get());
        edit->SetBounds(10, 40, 120, 22);
        auto* popup = New<TsPopupCalendar>(Order == 2 ? static_cast<TComponent*>(Form.get()) : edit);
        popup->SetEditor(edit);
        popup->sMonthCalendar1->SetShowTodayBtn(true);
        popup->SetBounds(200, 60, 197, 160);
        popup->Show();
        ClickCell(popup->sMonthCalendar1->Grid(), 3, 3);
        popup->Show();
        TOwned<TBitmap> b(New<TBitmap>(197, 160, pf24bit));
        popup->PaintTo(b->Canvas()->Handle(), 0, 0);
        switch (Order) {
        case 0:   // the edit with its open pop-up
            FreeAndNil(edit);
            break;
        case 1:   // the pop-up, then its edit
            FreeAndNil(popup);
            FreeAndNil(edit);
            break;
        default:   // the edit, then the pop-up it did not own
            FreeAndNil(edit);
            ClickCell(popup->sMonthCalendar1->Grid(), 3, 3);
            FreeAndNil(popup);
            break;
        }
    };
    for (int order = 0; order < 3; ++order)
        work(order);   // warms caches up
    const TResourceCount before = CountResources();
    for (int round = 0; round < 2; ++round)
        for (int order = 0; order < 3; ++order)
            work(order);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

// Counts the moves and frame changes (SetWindowRgn sends them) a control's
// window gets, through its WindowProc.
struct TPosWatch : TObject {
    TControl* Control;
    TWndMethod Next;
    int Changes = 0;
    explicit TPosWatch(TControl* C) : Control(C), Next(C->WindowProc) { C->WindowProc = Bind(this, &TPosWatch::Proc); }
    ~TPosWatch() override { Control->WindowProc = Next; }
    void Proc(TMessage& M)
    {
        if (M.Msg == WM_WINDOWPOSCHANGED)
            ++Changes;
        Next(M);
    }
};

// Whether the window's region is the one cut from the mask (no region when
// the mask has no transparent corners).
::testing::AssertionResult RegionIsTheMasks(TWinControl* C, int Mask, TsSkinManager* Manager)
{
    GdiObject<HRGN> want(GetRgnForMask(Mask, C->Width(), C->Height(), Manager));
    GdiObject<HRGN> got(::CreateRectRgn(0, 0, 0, 0));
    const int kind = ::GetWindowRgn(C->Handle(), got.Get());
    if (!want.Get())
        return kind == ERROR ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "a region";
    if (kind == ERROR || !::EqualRgn(want.Get(), got.Get()))
        return ::testing::AssertionFailure() << "not the mask's region";
    return ::testing::AssertionSuccess();
}

// The pop-up's region is cut when it shows, when its size or the skin
// changes, not at every frame paint; without a skin the window is whole.
// The calendar takes the group box's section, whose border has transparent
// corners in the built-in skin (the panel's has none).
TEST_F(Popups, TheRegionIsCutOncePerChange)
{
    Cal()->SkinData()->SetSkinSection(L"GROUPBOX");
    Open();
    const int mask = Cal()->SkinData()->BorderIndex;
    GdiObject<HRGN> corners(GetRgnForMask(mask, Popup->Width(), Popup->Height(), Manager));
    ASSERT_TRUE(corners.Get()) << "a border with transparent corners";
    EXPECT_TRUE(RegionIsTheMasks(Popup, mask, Manager));
    {
        TPosWatch watch(Popup);
        for (int i = 0; i < 5; ++i) {
            Popup->Perform(WM_NCPAINT, 1, 0);
            ::RedrawWindow(Popup->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        }
        EXPECT_EQ(watch.Changes, 0) << "no region handed over at a paint";
    }
    Popup->SetBounds(200, 60, 230, 170);
    ::RedrawWindow(Popup->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(RegionIsTheMasks(Popup, mask, Manager)) << "the new size's";
    Manager->SetActive(false);
    ::RedrawWindow(Popup->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    GdiObject<HRGN> none(::CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(::GetWindowRgn(Popup->Handle(), none.Get()), ERROR) << "whole without the skin";
}

// The region helper both pop-ups cut with: once per key, again after a
// skin message; a region the window refuses is deleted and cut again next
// time; the resource count stays.
TEST_F(Popups, ThePopupRegionIsHandedOverOncePerKeyAndARefusedOneIsDeleted)
{
    TOwned<TForm> form(TForm::CreateNew(Application));
    form->SetBounds(300, 300, 100, 80);
    form->Show();
    int made = 0;
    auto make = [&] {
        ++made;
        return ::CreateEllipticRgn(0, 0, 100, 80);
    };
    TsPopupRegion region;
    const TsPopupRegion::TKey key{Manager, 1, 100, 80};
    EXPECT_TRUE(region.Update(form->Handle(), key, false, make));
    EXPECT_TRUE(region.Update(form->Handle(), key, false, make));
    EXPECT_EQ(made, 1);
    GdiObject<HRGN> got(::CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(::GetWindowRgn(form->Handle(), got.Get()), COMPLEXREGION);
    region.Heard(TMessage{SM_KORVEXCMD, MakeKorvexWParam(SMC_SKIN_REFRESH), 0, 0});
    region.Update(form->Handle(), key, false, make);
    EXPECT_EQ(made, 2) << "a skin message: cut again";
    region.Update(form->Handle(), TsPopupRegion::TKey{Manager, 1, 100, 81}, false, make);
    EXPECT_EQ(made, 3) << "another size";
    region.Update(form->Handle(), TsPopupRegion::TKey{}, false, make);
    EXPECT_EQ(made, 3) << "no manager: nothing to cut";
    EXPECT_EQ(::GetWindowRgn(form->Handle(), got.Get()), ERROR) << "the whole window";

    // A window that is gone refuses the region: it is deleted, and the next
    // Update tries again.
    HWND gone = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ::DestroyWindow(gone);
    region.Update(gone, key, false, make);   // warms up
    const TResourceCount before = CountResources();
    made = 0;
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(region.Update(gone, key, false, make));
    EXPECT_EQ(made, 20);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
    EXPECT_TRUE(region.Update(form->Handle(), key, false, make));
}

// A sheet of calendars for a reader to look at: a week from Sunday, from
// Monday with week numbers and two weekend days, the today button, the
// system's colours, and the pop-up.  Each skinned cell shows its calendar
// section's colours (on a quarter of it at least), the unskinned one none
// of them, and each its days.
TEST_F(Popups, ContactSheet)
{
    const int W = 200, H = 180;
    TOwned<TBitmap> sheet(New<TBitmap>(3 * W, 2 * H, pf24bit));
    sheet->Canvas()->Brush()->SetColor(clWhite);
    sheet->Canvas()->FillRect(TRect(0, 0, 3 * W, 2 * H));
    int slot = 0;
    struct TCell {
        TRect R;
        UnicodeString Section;
        bool Skinned;
    };
    std::vector<TCell> cells;
    auto shoot = [&](TWinControl* C, TsMonthCalendar* Calendar) {
        const int x = (slot % 3) * W + 4, y = (slot / 3) * H + 4;
        C->PaintTo(sheet->Canvas()->Handle(), x, y);
        ::GdiFlush();
        cells.push_back({Bounds(x, y, C->Width(), C->Height()), Calendar->SkinData()->SkinSection(), Manager->Active()});
        ++slot;
    };
    auto place = [&](auto&& Setup) {
        TsMonthCalendar* c = Place(200, 10);
        c->SetDay(20);
        Setup(c);
        c->UpdateCalendar();
        shoot(c, c);
        FreeAndNil(c);
    };
    place([](TsMonthCalendar*) {});
    place([](TsMonthCalendar* c) {
        c->SetStartOfWeek(dowMonday);
        c->SetWeekends(TDaysOfWeek{dowSaturday, dowSunday});
        c->SetShowWeeks(true);
    });
    place([](TsMonthCalendar* c) {
        c->SetBounds(c->Left(), c->Top(), 178, 160);
        c->SetShowTodayBtn(true);
    });
    Manager->SetActive(false);
    place([](TsMonthCalendar*) {});
    Manager->SetActive(true);
    Open();
    shoot(Popup, Cal());
    Cal()->SetShowTodayBtn(true);
    Popup->SetBounds(200, 60, 197, 160);
    shoot(Popup, Cal());
    SaveArtifact(sheet.get(), "calendar_sheet.png");
    ASSERT_EQ(slot, 6);
    for (const TCell& c : cells) {
        SCOPED_TRACE(testing::Message() << "calendar at " << c.R.left << "," << c.R.top << " " << c.Section.c_str());
        EXPECT_TRUE(c.Skinned ? sheettest::ShowsSection(sheet.get(), c.R, Manager, c.Section, c.R.Width() * c.R.Height() / 4)
                              : sheettest::ShowsNoSection(sheet.get(), c.R, Manager, c.Section));
        EXPECT_TRUE(sheettest::ShowsText(sheet.get(), c.R, clNone, 300));   // the days, the month
    }
}

} // namespace
