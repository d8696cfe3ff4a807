// What the calendar tests share: the built-in skin on a shown form, a
// clock standing on Wednesday 15 May 2024, English date settings with the
// week from Sunday, a known today prefix, the cursor where the test puts
// it, and the geometry of a calendar's cells in the form's picture.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include "classlib/rtl/DateTime.h"
#include "support/ControlsFixture.h"
#include "skin/editors/sMonthCalendar.h"
#include "support/FakeInput.h"

namespace caltest {

using namespace ctltest;

inline TFormatSettings EnglishSettings(int FirstDayOfWeek = 6)
{
    TFormatSettings s = DefaultDateSettings();
    s.FirstDayOfWeek = FirstDayOfWeek;
    return s;
}

// Puts s_Today for the scope's life.
class TTodayTextScope {
    UnicodeString FSaved;

public:
    explicit TTodayTextScope(const UnicodeString& Text) : FSaved(s_Today) { s_Today = Text; }
    ~TTodayTextScope() { s_Today = FSaved; }
    TTodayTextScope(const TTodayTextScope&) = delete;
    TTodayTextScope& operator=(const TTodayTextScope&) = delete;
};

// Sends a key to a control as the keyboard would, Ctrl held when asked.
inline void Key(TWinControl* C, WORD VirtualKey, bool Ctrl = false)
{
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = Ctrl ? 0x80 : 0;
    ::SetKeyboardState(keys);
    ::SendMessageW(C->Handle(), WM_KEYDOWN, VirtualKey, 0);
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
}

inline void Char(TWinControl* C, wchar_t Ch) { ::SendMessageW(C->Handle(), WM_CHAR, Ch, 0); }

// A press and a release at a client point of a windowed control.
inline void ClickAt(TWinControl* C, int X, int Y)
{
    ::SendMessageW(C->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y));
    ::SendMessageW(C->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(X, Y));
}

// A click on a control without a window (the speed buttons).
inline void Press(TControl* C)
{
    C->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    C->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

inline TPoint Centre(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }

// A click in the middle of a grid cell.
inline void ClickCell(TsCalendGrid* Grid, int ACol, int ARow)
{
    const TPoint p = Centre(Grid->CellRect(ACol, ARow));
    ClickAt(Grid, p.x, p.y);
}

inline int Ymd(TDateTime D)
{
    int y, m, d;
    DecodeDate(D, y, m, d);
    return y * 10000 + m * 100 + d;
}

class CalendarTest : public ControlsTest {
protected:
    TFixedDateClock Clock{EncodeDate(2024, 5, 15)};
    TDateClockScope ClockScope{Clock};
    TFormatSettingsScope Settings{EnglishSettings()};
    TTodayTextScope TodayText{L"Today:"};
    TFakeInput Input;

    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->SetBounds(0, 0, 420, 320);
        Form->Show();
    }

    TsMonthCalendar* Place(int X = 10, int Y = 10, TWinControl* Parent = nullptr)
    {
        auto* c = New<TsMonthCalendar>(Form.get());
        c->SetParent(Parent ? Parent : Form.get());
        c->SetBounds(X, Y, 178, 139);
        c->HandleNeeded();
        return c;
    }

    // A cell's rectangle in the form's client area.
    static TRect CellOnForm(TsMonthCalendar* C, int ACol, int ARow)
    {
        TRect r = C->Grid()->CellRect(ACol, ARow);
        ::OffsetRect(&r, C->Left() + C->Grid()->Left(), C->Top() + C->Grid()->Top());
        return r;
    }
};

} // namespace caltest
