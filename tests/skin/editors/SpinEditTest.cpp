// The spin edits on the built-in skin: the integer and decimal edits read,
// hold, step and write their values as tables under a comma-decimal and the
// Korean setting; typed keys, the wheel, the buttons held down with their
// auto-repeat on the test's timer clock (400 ms, then 100 ms), the
// geometry, a disabled edit drawing its buttons into its cache, teardown
// in several orders with the resources counted, and a contact sheet.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <string>
#include <vector>

#include "support/DateLocales.h"
#include "classlib/controls/Dialogs.h"
#include "classlib/rtl/TypInfo.h"
#include "support/ControlsFixture.h"
#include "support/SheetCells.h"
#include "skin/editors/sEdit.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/editors/sSpinEdit.h"
#include "support/FakeInput.h"
#include "support/FakeTimers.h"
#include "support/ResourceCount.h"

using namespace ctltest;
using namespace datetest;

namespace {

TOwned<TBitmap> Print(TWinControl* C)
{
    C->HandleNeeded();
    TOwned<TBitmap> b(New<TBitmap>(C->Width(), C->Height(), pf24bit));
    C->Perform(WM_PRINT, reinterpret_cast<WPARAM>(b->Canvas()->Handle()), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    ::GdiFlush();
    return b;
}

bool SamePixels(TBitmap* A, TBitmap* B, const TRect& R)
{
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x)
            if (Px(A, x, y) != Px(B, x, y))
                return false;
    return true;
}

struct TClicks : TObject {
    int Ups = 0, Downs = 0;
    bool Fail = false;
    void Up(TObject*)
    {
        ++Ups;
        if (Fail)
            throw Exception(L"단계 실패");
    }
    void Down(TObject*) { ++Downs; }
};

class SpinEdits : public ControlsTest {
protected:
    TsEdit* Other = nullptr;

    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->SetBounds(0, 0, 420, 320);
        Form->Show();
        Other = New<TsEdit>(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(300, 280, 100, 22);
    }
    template <class T> T* Place(int X = 10, int Y = 10)
    {
        auto* e = New<T>(Form.get());
        e->SetParent(Form.get());
        e->SetBounds(X, Y, 120, 22);
        e->HandleNeeded();
        return e;
    }
    static void Type(TWinControl* E, const std::wstring& Keys)
    {
        for (wchar_t k : Keys)
            ::SendMessageW(E->Handle(), WM_CHAR, k, 1);
    }
    static void Key(TWinControl* E, WORD VirtualKey) { ::SendMessageW(E->Handle(), WM_KEYDOWN, VirtualKey, 0); }
    static void Wheel(TWinControl* E, int Delta)
    {
        ::SendMessageW(E->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(Delta))), 0);
    }
    // A button's middle in the container's client area.
    static TPoint Middle(TControl* B) { return TPoint{B->Left() + B->Width() / 2, B->Top() + B->Height() / 2}; }
    static void Mouse(TsSpinButton* S, UINT Msg, const TPoint& P)
    {
        ::SendMessageW(S->Handle(), Msg, Msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(P.x, P.y));
    }
    void Leave(TWinControl* E)
    {
        E->SetFocus();
        Other->SetFocus();
    }
};

} // namespace

TEST_F(SpinEdits, IntegerValuesReadHeldAndWrittenUnderTwoSettings)
{
    struct Case {
        int Min, Max;
        const wchar_t* Text;
        int Read;            // Value of the text
        const wchar_t* Left; // the text after leaving the edit
    };
    const Case cases[] = {
        {0, 0, L"42", 42, L"42"},
        {0, 0, L"-7", -7, L"-7"},            // no range: any number
        {0, 0, L"", 0, L""},                 // no number: MinValue, left as it is
        {0, 0, L"12a", 0, L"12a"},
        {0, 0, L"99999999999", 0, L"99999999999"},  // beyond the integers
        {5, 10, L"", 5, L""},
        {5, 10, L"3", 3, L"5"},
        {5, 10, L"12", 12, L"10"},
        {-10, 10, L"", -10, L""},
        {-10, 10, L"-15", -15, L"-10"},
        {5, 1, L"3", 3, L"5"},               // crossed bounds: one of the two
        {5, 1, L"7", 7, L"1"},
        {5, 1, L"", 5, L"1"},                // MinValue itself lies above MaxValue
    };
    for (const TFormatSettings& s : {Dotted(), Korean()}) {
        TFormatSettingsScope scope(s);
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << "[" << k.Min << ", " << k.Max << "] '" << UnicodeString(k.Text).c_str()
                                            << "' with '" << char(s.DecimalSeparator) << "'");
            auto* e = Place<TsSpinEdit>();
            e->SetMinValue(k.Min);
            e->SetMaxValue(k.Max);
            e->SetText(k.Text);
            EXPECT_EQ(e->Value(), k.Read);
            Leave(e);
            EXPECT_EQ(e->Text(), k.Left);
            FreeAndNil(e);
        }
    }
    // Written values are held in the range at once.
    auto* e = Place<TsSpinEdit>();
    e->SetMinValue(-3);
    e->SetMaxValue(3);
    e->SetValue(9);
    EXPECT_EQ(e->Text(), L"3");
    SetIntProp(e, L"Value", -9);
    EXPECT_EQ(GetIntProp(e, L"Value"), -3);
}

// The user empties the text: it reads as MinValue, so the up button steps
// from the bottom of the range, and leaving keeps the empty text.
TEST_F(SpinEdits, AnEmptiedIntegerEditReadsAsMinValue)
{
    TFakeInput input;
    TFakeTimers timers(&input.Now);
    auto* e = Place<TsSpinEdit>();
    e->SetMinValue(-10);
    e->SetMaxValue(10);
    e->SetValue(4);
    e->SetFocus();
    e->SelectAll();
    Type(e, L"\b");
    ASSERT_EQ(e->Text(), L"");
    EXPECT_EQ(e->Value(), -10);
    Leave(e);
    EXPECT_EQ(e->Text(), L"") << "-10 is in the range: nothing to write back";
    TsSpinButton* s = e->Button();
    Mouse(s, WM_LBUTTONDOWN, Middle(s->UpButton()));
    Mouse(s, WM_LBUTTONUP, Middle(s->UpButton()));
    EXPECT_EQ(e->Text(), L"-9");
}

TEST_F(SpinEdits, IntegerStepsButtonsKeysAndTheWheel)
{
    struct Case {
        const char* What;
        int Min, Max, Increment, Start;
        int Up, Down;          // after one up step, after one down step from Start
    };
    const Case cases[] = {
        {"plain", 0, 0, 1, 5, 6, 4},
        {"by five in a range", 0, 12, 5, 10, 12, 5},
        {"at the top of the integers", 0, 0, 10, INT_MAX - 3, INT_MAX, INT_MAX - 13},
        {"at the bottom", 0, 0, 10, INT_MIN + 3, INT_MIN + 13, INT_MIN},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        auto* e = Place<TsSpinEdit>();
        e->SetMinValue(k.Min);
        e->SetMaxValue(k.Max);
        e->SetIncrement(k.Increment);
        e->SetValue(k.Start);
        e->Button()->UpButton()->Click();
        EXPECT_EQ(e->Value(), k.Up);
        e->SetValue(k.Start);
        Key(e, VK_DOWN);
        EXPECT_EQ(e->Value(), k.Down);
        FreeAndNil(e);
    }

    auto* e = Place<TsSpinEdit>();
    e->SetIncrement(2);
    struct Notch {
        int Delta, Value;
    } const notches[] = {{120, 2}, {60, 2}, {-240, -2}, {360, 4}, {-119, 4}};
    for (const Notch& n : notches) {
        Wheel(e, n.Delta);
        EXPECT_EQ(e->Value(), n.Value) << "delta " << n.Delta;
    }

    // OnUpClick takes the step's place; read-only steps nothing.
    TClicks clicks;
    e->OnUpClick = Bind(&clicks, &TClicks::Up);
    Key(e, VK_UP);
    EXPECT_EQ(clicks.Ups, 1);
    EXPECT_EQ(e->Value(), 4);
    e->OnUpClick = TNotifyEvent();
    e->SetReadOnly(true);
    e->Button()->UpButton()->Click();
    Wheel(e, 120);
    EXPECT_EQ(e->Value(), 4);
}

TEST_F(SpinEdits, TypedKeysOfTheIntegerEdit)
{
    struct Case {
        const char* What;
        int Min, Max;
        const wchar_t* Keys;
        const wchar_t* Shown;
    };
    const Case cases[] = {
        {"digits", 0, 100, L"123", L"123"},
        {"letters, separators and signs refused", 0, 100, L"1a.,2+-", L"12"},
        {"no minus where the range goes below zero", -50, 50, L"-12", L"12"},
        {"no minus with no range", 0, 0, L"-3", L"3"},
        {"Enter refused", 0, 0, L"4\r5", L"45"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        auto* e = Place<TsSpinEdit>();
        e->SetMinValue(k.Min);
        e->SetMaxValue(k.Max);
        e->SetFocus();
        Type(e, k.Keys);
        EXPECT_EQ(e->Text(), k.Shown);
        FreeAndNil(e);
    }
    // Below zero the value goes by the arrows, the wheel and the buttons.
    auto* e = Place<TsSpinEdit>();
    e->SetMinValue(-50);
    e->SetMaxValue(50);
    e->SetText(L"0");
    e->SetFocus();
    Key(e, VK_DOWN);
    Wheel(e, -120);
    e->Button()->DownButton()->Click();
    EXPECT_EQ(e->Text(), L"-3");
    // Without the editor nothing is typed or deleted; the buttons still step.
    e->SetText(L"7");
    e->SetEditorEnabled(false);
    e->SetSelStart(0);
    Type(e, L"12\b");
    Key(e, VK_DELETE);
    EXPECT_EQ(e->Text(), L"7");
    Key(e, VK_UP);
    EXPECT_EQ(e->Text(), L"8");
}

TEST_F(SpinEdits, DecimalValuesUnderTwoSettings)
{
    struct Case {
        const char* What;
        double Min, Max;
        int Places;
        double Set;
        const wchar_t* Comma;  // shown with the decimal comma
        const wchar_t* Point;  // with the Korean point
    };
    const Case cases[] = {
        {"two places", 0, 0, 2, 1.5, L"1,50", L"1.50"},
        {"none", 0, 0, 0, 2.5, L"3", L"3"},
        {"rounded half away", 0, 0, 1, -0.25, L"-0,3", L"-0.3"},
        {"held above", 0, 10, 2, 12.125, L"10,00", L"10.00"},
        {"held below", 1, 10, 3, -4, L"1,000", L"1.000"},
        {"crossed bounds", 5, 1, 1, 3, L"5,0", L"5.0"},
    };
    for (int korean = 0; korean < 2; ++korean) {
        TFormatSettingsScope scope(korean ? Korean() : Dotted());
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.What) + (korean ? ", Korean" : ", comma"));
            auto* e = Place<TsDecimalSpinEdit>();
            e->SetMinValue(k.Min);
            e->SetMaxValue(k.Max);
            e->SetDecimalPlaces(k.Places);
            e->SetValue(k.Set);
            EXPECT_EQ(e->Text(), korean ? k.Point : k.Comma);
            FreeAndNil(e);
        }
        // Typed text is read with the locale's separator; what is no number
        // reads as 0, written back held in the range when the edit is left.
        struct Typed {
            const wchar_t* Keys;
            double Value;
            const wchar_t* Left;
        } const typed[] = {
            {korean ? L"2.25" : L"2,25", 2.25, korean ? L"2.25" : L"2,25"},
            {L"-", 0, korean ? L"1.00" : L"1,00"},
            {korean ? L"7.5" : L"7,5", 7.5, korean ? L"7.5" : L"7,5"},   // a number in range stays as typed
            {korean ? L"12.5" : L"12,5", 12.5, korean ? L"10.00" : L"10,00"},
        };
        for (const Typed& t : typed) {
            auto* e = Place<TsDecimalSpinEdit>();
            e->SetMinValue(1);
            e->SetMaxValue(10);
            e->SetFocus();
            e->SelectAll();
            Type(e, t.Keys);
            EXPECT_TRUE(e->ChangedManually());
            EXPECT_DOUBLE_EQ(double(e->Value()), t.Value);
            Leave(e);
            EXPECT_EQ(e->Text(), t.Left);
            FreeAndNil(e);
        }
        // Places beyond what a number holds are kept as set and shown as 18.
        {
            auto* e = Place<TsDecimalSpinEdit>();
            e->SetDecimalPlaces(20);
            e->SetValue(1);
            EXPECT_EQ(e->DecimalPlaces(), 20);
            EXPECT_EQ(e->Text(), UnicodeString(korean ? L"1." : L"1,") + UnicodeString(18, L'0'));
            FreeAndNil(e);
        }
        // Stepping from the typed text.
        auto* e = Place<TsDecimalSpinEdit>();
        e->SetIncrement(0.25);
        e->SetFocus();
        Type(e, korean ? L"1.5" : L"1,5");
        Key(e, VK_UP);
        EXPECT_EQ(e->Text(), korean ? L"1.75" : L"1,75");
        Wheel(e, -240);
        EXPECT_EQ(e->Text(), korean ? L"1.25" : L"1,25");
        SetFloatProp(e, L"Value", 3);
        EXPECT_DOUBLE_EQ(GetFloatProp(e, L"Value"), 3.0);
        FreeAndNil(e);
    }
}

TEST_F(SpinEdits, TheDecimalButtonsReadTheTextFromThenOnUnlessReadOnly)
{
    auto* e = Place<TsDecimalSpinEdit>();
    e->SetValue(2);
    TClicks clicks;
    e->OnDownClick = Bind(&clicks, &TClicks::Down);
    e->SetReadOnly(true);
    e->Button()->DownButton()->Click();
    EXPECT_EQ(clicks.Downs, 0) << "read-only: a beep alone";
    EXPECT_FALSE(e->ChangedManually());
    e->SetReadOnly(false);
    e->Button()->DownButton()->Click();
    EXPECT_EQ(clicks.Downs, 1);
    EXPECT_TRUE(e->ChangedManually()) << "also when the handler takes the step's place";
    EXPECT_DOUBLE_EQ(double(e->Value()), 2.0);
}

TEST_F(SpinEdits, SeparatorsAndSignsTypedIntoTheDecimalEdit)
{
    TFormatSettingsScope scope(Dotted());
    struct Case {
        const char* What;
        bool System;
        int Places;
        const wchar_t* Keys;
        const wchar_t* Shown;
    };
    const Case cases[] = {
        {"the system's comma", true, 2, L"1,5", L"1,5"},
        {"a point is no separator here", true, 2, L"1.5", L"15"},
        {"one separator", true, 2, L"1,2,3", L"1,23"},
        {"no separator without places", true, 0, L"1,5", L"15"},
        {"either without the system's", false, 2, L"1.5", L"1.5"},
        {"and only one of the two", false, 2, L"1.5,2", L"1.52"},
        {"a sign at the start only", true, 2, L"-1-+2", L"-12"},
        {"no second sign", true, 2, L"+-3", L"+3"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        auto* e = Place<TsDecimalSpinEdit>();
        e->SetUseSystemDecSeparator(k.System);
        e->SetDecimalPlaces(k.Places);
        e->SetFocus();
        Type(e, k.Keys);
        EXPECT_EQ(e->Text(), k.Shown);
        FreeAndNil(e);
    }
    // A point typed without the system's separator still reads as a number.
    auto* e = Place<TsDecimalSpinEdit>();
    e->SetUseSystemDecSeparator(false);
    e->SetFocus();
    Type(e, L"2.5");
    EXPECT_DOUBLE_EQ(double(e->Value()), 2.5);
    // A separator before a sign that stands after the caret is refused.
    e->SetText(L"-5");
    e->SetSelStart(0);
    e->SetSelLength(0);
    Type(e, L",");
    EXPECT_EQ(e->Text(), L"-5");
}

TEST_F(SpinEdits, AHeldButtonRepeatsOnTheTimersClock)
{
    TFakeInput input;
    TFakeTimers timers(&input.Now);
    auto* e = Place<TsSpinEdit>();
    TsSpinButton* s = e->Button();
    TsRepeatSpeedButton* up = s->UpButton();

    // A short click steps once.
    Mouse(s, WM_LBUTTONDOWN, Middle(up));
    EXPECT_EQ(timers.IntervalOf(up->RepeatTimer()), 400u);
    Mouse(s, WM_LBUTTONUP, Middle(up));
    EXPECT_EQ(e->Value(), 1);
    EXPECT_FALSE(timers.Running(up->RepeatTimer()));
    EXPECT_EQ(::GetFocus(), e->Handle()) << "the press focuses the edit";

    // Held: a step after 400 ms, then one every 100 ms, and the release
    // over the button steps once more.
    e->SetValue(0);
    Mouse(s, WM_LBUTTONDOWN, Middle(up));
    timers.Advance(399);
    EXPECT_EQ(e->Value(), 0);
    timers.Advance(1);
    EXPECT_EQ(e->Value(), 1);
    EXPECT_EQ(timers.IntervalOf(up->RepeatTimer()), 100u);
    timers.Advance(99);
    EXPECT_EQ(e->Value(), 1);
    timers.Advance(251);
    EXPECT_EQ(e->Value(), 4);
    EXPECT_EQ(input.Now, 1750u) << "one clock for the cursor source and the timers";
    Mouse(s, WM_LBUTTONUP, Middle(up));
    EXPECT_EQ(e->Value(), 5);
    timers.Advance(1000);
    EXPECT_EQ(e->Value(), 5);

    // The down button; released away from it, no last step.
    TsRepeatSpeedButton* down = s->DownButton();
    Mouse(s, WM_LBUTTONDOWN, Middle(down));
    timers.Advance(600);
    EXPECT_EQ(e->Value(), 2);
    Mouse(s, WM_MOUSEMOVE, TPoint{-30, -30});
    Mouse(s, WM_LBUTTONUP, TPoint{-30, -30});
    EXPECT_EQ(e->Value(), 2);
    EXPECT_FALSE(timers.Running(down->RepeatTimer()));

    // The capture taken away (another window took the mouse): the repeat stops.
    e->SetValue(0);
    Mouse(s, WM_LBUTTONDOWN, Middle(up));
    timers.Advance(500);
    EXPECT_EQ(e->Value(), 2);
    ::ReleaseCapture();
    timers.Advance(300);
    EXPECT_EQ(e->Value(), 2);
    EXPECT_FALSE(timers.Running(up->RepeatTimer()));
    Mouse(s, WM_LBUTTONUP, Middle(up));

    // A step that fails stops the repeat; the application shows the error.
    TDialogSeamScope seam;
    TClicks clicks;
    clicks.Fail = true;
    e->OnUpClick = Bind(&clicks, &TClicks::Up);
    Mouse(s, WM_LBUTTONDOWN, Middle(up));
    timers.Advance(1000);
    EXPECT_EQ(clicks.Ups, 1);
    EXPECT_EQ(seam.Count(), 1u);
    EXPECT_FALSE(timers.Running(up->RepeatTimer()));
    clicks.Fail = false;
    Mouse(s, WM_LBUTTONUP, Middle(up));
    EXPECT_EQ(clicks.Ups, 2);
}

TEST_F(SpinEdits, TheButtonsStandInsideTheRightEdge)
{
    auto* e = Place<TsSpinEdit>(10, 10);
    TsSpinButton* s = e->Button();
    EXPECT_EQ(s->Parent(), e);
    EXPECT_EQ(e->SkinData()->SkinSection(), L"EDIT");
    EXPECT_EQ(s->UpButton()->SkinData()->SkinSection(), L"SPEEDBUTTON_SMALL");
    EXPECT_EQ(s->Width(), 18);
    EXPECT_EQ(s->Left(), e->Width() - 18 - 4);
    EXPECT_EQ(s->Top(), 0);
    EXPECT_EQ(s->Height(), e->Height() - 4);
    EXPECT_EQ(s->UpButton()->BoundsRect(), TRect(0, 0, 18, 9));
    EXPECT_EQ(s->DownButton()->BoundsRect(), TRect(0, 9, 18, 18));
    EXPECT_FALSE(s->TabStop());
    const LONG style = ::GetWindowLongW(e->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_FALSE(style & WS_BORDER);
    RECT r{};
    ::SendMessageW(e->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_LE(r.right, s->Left()) << "the text stops before the buttons";

    // A narrow container is widened to 15; a resized edit moves it.
    s->SetBounds(s->Left(), 0, 10, 18);
    EXPECT_EQ(s->Width(), 15);
    e->SetBounds(10, 10, 200, 30);
    EXPECT_EQ(s->Left(), 200 - 15 - 4);
    EXPECT_EQ(s->Height(), 26);
    EXPECT_EQ(s->UpButton()->Height() + s->DownButton()->Height(), 26);
    EXPECT_EQ(::SendMessageW(s->Handle(), WM_GETDLGCODE, 0, 0), LRESULT(DLGC_WANTARROWS));
}

TEST_F(SpinEdits, ADisabledSkinnedEditDrawsItsButtonsIntoItsCache)
{
    auto* e = Place<TsSpinEdit>(10, 10);
    e->SetValue(42);
    auto* plain = Place<TsEdit>(10, 50);
    plain->SetText(L"42");
    TsSpinButton* s = e->Button();

    // Enabled, the arrows are the edit's font colour on the button's face.
    TOwned<TBitmap> face(New<TBitmap>(s->Width(), s->Height(), pf24bit));
    s->PaintTo(face->Canvas()->Handle(), TPoint{0, 0});
    ::GdiFlush();
    const TColor arrow = Manager->gd[e->SkinData()->SkinIndex].FontColor[1];
    EXPECT_GT(CountColor(face.get(), TRect(0, 0, s->Width(), s->Height() / 2), arrow), 5) << "the up arrow";
    EXPECT_GT(CountColor(face.get(), TRect(0, s->Height() / 2, s->Width(), s->Height()), arrow), 5);

    e->SetEnabled(false);
    plain->SetEnabled(false);
    EXPECT_FALSE(s->Visible()) << "the real buttons are hidden";
    EXPECT_FALSE(s->Enabled());
    e->PrepareCache();
    plain->PrepareCache();
    TBitmap* disabled = e->SkinData()->CacheBmp();
    TBitmap* plainCache = plain->SkinData()->CacheBmp();
    const TRect buttons = Bounds(2 + s->Left(), 2 + s->Top(), s->Width(), s->Height());
    EXPECT_FALSE(SamePixels(disabled, plainCache, buttons)) << "the buttons are in the picture";
    TOwned<TBitmap> shifted(New<TBitmap>(e->Width(), e->Height(), pf24bit));
    ::BitBlt(shifted->Canvas()->Handle(), buttons.left, buttons.top, s->Width(), s->Height(), face->Canvas()->Handle(),
             0, 0, SRCCOPY);
    ::GdiFlush();
    EXPECT_FALSE(SamePixels(disabled, shifted.get(), buttons)) << "blended with the edit";
    EXPECT_TRUE(SamePixels(disabled, plainCache, TRect(2, 2, 30, e->Height() - 2))) << "the rest is a disabled edit's";
    SaveArtifact(disabled, "spinedit_disabled.png");

    // Enabled again, the real buttons come back.
    e->SetEnabled(true);
    EXPECT_TRUE(s->Visible());
    EXPECT_TRUE(s->Enabled());

    // Unskinned, the buttons stay and follow the edit's Enabled.
    Manager->SetActive(false);
    e->SetEnabled(false);
    EXPECT_TRUE(s->Visible());
    EXPECT_FALSE(s->UpButton()->Enabled());
    e->SetEnabled(true);
    EXPECT_TRUE(s->UpButton()->Enabled());
}

TEST_F(SpinEdits, FreedInAnyOrderWithNothingLeftBehind)
{
    TFakeInput input;
    TFakeTimers timers(&input.Now);
    auto work = [&](int Order) {
        TsBaseSpinEdit* e = Order == 1   ? static_cast<TsBaseSpinEdit*>(Place<TsDecimalSpinEdit>(10, 40))
                            : Order == 2 ? static_cast<TsBaseSpinEdit*>(Place<TsTimePicker>(10, 40))
                                         : static_cast<TsBaseSpinEdit*>(Place<TsSpinEdit>(10, 40));
        TsSpinButton* s = e->Button();
        Mouse(s, WM_LBUTTONDOWN, Middle(s->UpButton()));
        timers.Advance(450);
        TOwned<TBitmap> b = Print(e);
        e->SetEnabled(false);
        b = Print(e);
        switch (Order) {
        case 0:   // held down, with its timer running
            FreeAndNil(e);
            break;
        case 1:   // the container first
            Mouse(s, WM_LBUTTONUP, Middle(s->UpButton()));
            FreeAndNil(s);
            EXPECT_EQ(e->Button(), nullptr);
            b = Print(e);
            Key(e, VK_UP);
            FreeAndNil(e);
            break;
        default:   // with its form's window
            Mouse(s, WM_LBUTTONUP, Middle(s->UpButton()));
            e->SetParent(nullptr);
            FreeAndNil(e);
            break;
        }
        EXPECT_EQ(timers.RunningCount(), 0);
    };
    for (int order = 0; order < 3; ++order)
        work(order);
    const TResourceCount before = CountResources();
    for (int round = 0; round < 2; ++round)
        for (int order = 0; order < 3; ++order)
            work(order);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

// The spin edits for a reader to look at, as the form paints them, under
// both settings: numbers, decimals, times, a disabled one; then unskinned.
// Each skinned cell shows its buttons' section colours (mixed when
// disabled) and its text (in the edit section's text colour when enabled),
// each unskinned one its text and none of the buttons' section colours.
TEST_F(SpinEdits, ContactSheet)
{
    Other->SetBounds(700, 400, 100, 22);   // takes the focus, off the sheet
    int slot = 0;
    std::vector<TsBaseSpinEdit*> placed;
    auto at = [&](TsBaseSpinEdit* E) {
        E->SetBounds(10 + (slot % 3) * 130, 10 + (slot / 3) * 30, 120, 22);
        placed.push_back(E);
        ++slot;
    };
    for (const TFormatSettings& s : {Dotted(), Korean()}) {
        TFormatSettingsScope scope(s);
        auto* i = Place<TsSpinEdit>();
        i->SetMinValue(-100);
        i->SetMaxValue(100);
        i->SetValue(-42);
        at(i);
        auto* d = Place<TsDecimalSpinEdit>();
        d->SetValue(3.14159);
        at(d);
        auto* t = Place<TsTimePicker>();
        t->SetValue(EncodeTime(23, 59, 58, 0));
        at(t);
    }
    auto* d = Place<TsDecimalSpinEdit>();
    d->SetValue(1.5);
    d->SetEnabled(false);
    at(d);
    auto* t = Place<TsTimePicker>();
    t->SetShowSeconds(false);
    t->SetEnabled(false);
    at(t);
    Other->SetFocus();
    TOwned<TBitmap> skinned = Painted();
    Manager->SetActive(false);
    TOwned<TBitmap> plain = Painted();

    const int rows = 3 * 30 + 10, W = 400;
    TOwned<TBitmap> sheet(New<TBitmap>(W, 2 * rows, pf24bit));
    HDC dc = sheet->Canvas()->Handle();
    ::BitBlt(dc, 0, 0, W, rows, skinned->Canvas()->Handle(), 0, 0, SRCCOPY);
    ::BitBlt(dc, 0, rows, W, rows, plain->Canvas()->Handle(), 0, 0, SRCCOPY);
    ::GdiFlush();
    SaveArtifact(sheet.get(), "spinedit_sheet.png");
    ASSERT_EQ(slot, 8);

    Manager->SetActive(true);
    for (TsBaseSpinEdit* e : placed) {
        const UnicodeString section = e->SkinData()->SkinSection();
        const UnicodeString buttons = e->Button()->UpButton()->SkinData()->SkinSection();
        SCOPED_TRACE(testing::Message() << "spin edit at " << e->Left() << "," << e->Top());
        const TRect cell(e->Left(), e->Top(), e->Left() + e->Width(), e->Top() + e->Height());
        const TRect spin(cell.right - 20, cell.top, cell.right, cell.bottom);
        const TRect text(cell.left + 2, cell.top + 3, cell.left + 70, cell.bottom - 3);
        const TColor skinnedText = e->Enabled() ? sheettest::SectionText(Manager, section) : clNone;
        // A disabled edit mixes its buttons' colours with what lies behind.
        EXPECT_TRUE(e->Enabled() ? sheettest::ShowsSection(sheet.get(), spin, Manager, buttons, 20)
                                 : sheettest::ShowsOwnColours(sheet.get(), spin, 20));
        EXPECT_TRUE(sheettest::ShowsText(sheet.get(), text, skinnedText, 8));
        EXPECT_TRUE(sheettest::ShowsNoSection(sheet.get(), sheettest::Moved(spin, 0, rows), Manager, buttons));
        EXPECT_TRUE(sheettest::ShowsText(sheet.get(), sheettest::Moved(text, 0, rows),
                                         e->Enabled() ? clWindowText : clNone, 8));
    }
}
