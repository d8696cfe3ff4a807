// The pop-up calculator: its form as the resource streams it, the engine
// driven by keys (a table of key sequences under two locales) and by clicks
// on its buttons, division by zero, overflow, the memory and the clipboard,
// its picture against the built-in skin and its window region, the pop-up
// of a calculator edit opened, accepted ('=' and Enter), cancelled and
// closed from outside, teardown in several orders with the resource count,
// and a contact sheet of the calculator and the number edits.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "classlib/controls/Clipbrd.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/editors/sCalcUnit.h"
#include "skin/editors/sCurrEdit.h"
#include "skin/editors/sCurrencyEdit.h"
#include "skin/editors/sCustomComboEdit_Popup.h"
#include "skin/editors/sEdit.h"
#include "skin/forms/sCaptionBar.h"
#include "skin/forms/sSkinProvider_SkinnedFrame.h"
#include "support/ControlsFixture.h"
#include "support/FakeInput.h"
#include "tests/support/ResourceCount.h"

using namespace ctltest;

namespace {

struct TLocale {
    const char* Name;
    wchar_t Decimal;
    wchar_t Thousand;
    const wchar_t* Currency;
};
constexpr TLocale Comma{"comma decimal", L',', L'.', L"\u20ac"};
constexpr TLocale Korean{"Korean", L'.', L',', L"\u20a9"};

TFormatSettings SettingsOf(const TLocale& L)
{
    TFormatSettings s = FormatSettings;
    s.DecimalSeparator = L.Decimal;
    s.ThousandSeparator = L.Thousand;
    s.CurrencyString = L.Currency;
    return s;
}

// A display text written with '.' as the decimal point, in Locale's.
UnicodeString InLocale(const wchar_t* Text, const TLocale& Locale)
{
    UnicodeString s = Text;
    for (wchar_t& c : s)
        if (c == L'.')
            c = Locale.Decimal;
    return s;
}

// A section painted alone over a plain background.
TOwned<TBitmap> SectionOver(TsSkinManager* Manager, const wchar_t* Name, int State, int W, int H, TColor Back)
{
    TOwned<TBitmap> b(New<TBitmap>(W, H, pf24bit));
    TsCommonData data(nullptr, true);
    data.SetSkinManager(Manager);
    data.SetSkinSection(Name);
    TCacheInfo ci;
    ci.FillColor = Back;
    PaintItem(&data, ci, true, State, TRect(0, 0, W, H), TPoint(0, 0), b.get(), true);
    return b;
}

TOwned<TBitmap> Print(TWinControl* C)
{
    C->HandleNeeded();
    TOwned<TBitmap> b(New<TBitmap>(C->Width(), C->Height(), pf24bit));
    C->Perform(WM_PRINT, reinterpret_cast<WPARAM>(b->Canvas()->Handle()), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    ::GdiFlush();
    return b;
}

class Calcs : public ControlsTest {
protected:
    TsEdit* Other = nullptr;
    int Changes = 0;
    int Closes = 0;
    TCloseEvent EditClose;

    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->SetBounds(40, 40, 420, 300);
        Form->Show();
        Other = New<TsEdit>(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(300, 260, 100, 22);
        Other->SetFocus();
    }
    // A calculator of its own (no edit), not shown.
    TsCalcForm* NewCalc()
    {
        auto* c = New<TsCalcForm>(Form.get());
        c->HandleNeeded();
        return c;
    }
    static void Keys(TsCalcForm* C, const std::wstring& Keys)
    {
        for (wchar_t k : Keys)
            ::SendMessageW(C->Handle(), WM_CHAR, k, 1);
    }
    static TsSpeedButton* ButtonOf(TsCalcForm* C, const wchar_t* Caption)
    {
        for (TsSpeedButton* b : C->sSpeedButtons)
            if (b && b->Caption() == Caption)
                return b;
        return nullptr;
    }
    // A click on the button through its panel's window, the cursor there too.
    static void Click(TsSpeedButton* B, TFakeInput& Input)
    {
        TWinControl* p = B->Parent();
        const TPoint at{B->Left() + B->Width() / 2, B->Top() + B->Height() / 2};
        Input.Cursor = p->ClientToScreen(at);
        const LPARAM pos = MAKELPARAM(at.x, at.y);
        ::SendMessageW(p->Handle(), WM_MOUSEMOVE, 0, pos);
        ::SendMessageW(p->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, pos);
        ::SendMessageW(p->Handle(), WM_LBUTTONUP, 0, pos);
    }

    TsCalcEdit* PlaceEdit(int X = 150, int Y = 40)
    {
        auto* e = New<TsCalcEdit>(Form.get());
        e->SetParent(Form.get());
        e->SetBounds(X, Y, 120, 21);
        e->HandleNeeded();
        e->SetValue(12.5L);
        e->OnChange = Bind(this, &Calcs::Changed);
        Changes = 0;
        return e;
    }
    void Changed(TObject*) { ++Changes; }
    // Opens the edit's calculator with a click on its button; counts the
    // calculator's closings on the way to the edit's handler.
    TsCalcForm* Open(TsCalcEdit* E, TFakeInput& Input)
    {
        TsEditButton* b = E->Button();
        const TPoint p{b->Left() + b->Width() / 2, b->Top() + b->Height() / 2};
        Input.Cursor = E->ClientToScreen(p);
        ::SendMessageW(E->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        ::SendMessageW(E->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        ::SendMessageW(E->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        TsCalcForm* c = E->Calculator();
        if (c) {
            EditClose = c->OnClose;
            c->OnClose = Bind(this, &Calcs::Closed);
        }
        Closes = 0;
        return c;
    }
    void Closed(TObject* Sender, TCloseAction& Action)
    {
        ++Closes;
        EditClose(Sender, Action);
    }
};

// ---------------------------------------------------------------------------

TEST_F(Calcs, TheFormAsItsResourceStreamsIt)
{
    TsCalcForm* c = NewCalc();
    EXPECT_EQ(c->Tag(), -98);
    EXPECT_EQ(c->BorderStyle(), bsNone);
    EXPECT_EQ(c->ClientWidth(), 214);
    EXPECT_EQ(c->ClientHeight(), 172);
    EXPECT_TRUE(c->KeyPreview());
    EXPECT_EQ(c->Caption(), UnicodeString(L"Calculator"));
    EXPECT_TRUE(::GetClassLongW(c->Handle(), GCL_STYLE) & CS_DROPSHADOW);
    ASSERT_NE(c->FMainPanel, nullptr);
    ASSERT_NE(c->FDisplayPanel, nullptr);
    ASSERT_NE(c->FCalcPanel, nullptr);
    ASSERT_NE(c->sDragBar1, nullptr);
    ASSERT_NE(c->PopupMenu1, nullptr);
    EXPECT_EQ(c->FMainPanel->SkinData()->SkinSection(), L"PANEL");
    EXPECT_EQ(c->FDisplayPanel->SkinData()->SkinSection(), L"EDIT");
    EXPECT_EQ(c->sDragBar1->SkinData()->SkinSection(), L"DRAGBAR");
    EXPECT_TRUE(c->FCalculatorPanel->BoundsRect() == Bounds(3, 27, 208, 142));
    EXPECT_TRUE(c->FDisplayPanel->BoundsRect() == Bounds(5, 5, 198, 20));
    EXPECT_EQ(c->FDisplayPanel->Caption(), UnicodeString(L"0 "));
    EXPECT_EQ(c->DisplayText(), UnicodeString(L"0"));
    EXPECT_EQ(c->Status(), csFirst);

    // Every button, where the resource puts it, with its section.
    // "=" takes the slot the hidden "1/%" leaves, above its own.
    struct Place {
        const wchar_t* Caption;
        int X, Y, W, H = 20;
    };
    const Place places[] = {
        {L"MC", 5, 51, 31},  {L"7", 38, 51, 31},    {L"/", 137, 51, 31}, {L"sqrt", 170, 51, 31},
        {L"MR", 5, 73, 31},  {L"%", 170, 73, 31},   {L"MS", 5, 95, 31},  {L"1/%", 170, 95, 31},
        {L"MP", 5, 117, 31}, {L"0", 38, 117, 31},   {L"\u00b1", 71, 117, 31}, {L"=", 170, 95, 31, 42},
        {L"<-", 89, 29, 55}, {L"C", 146, 29, 55},
    };
    for (const Place& p : places) {
        TsSpeedButton* b = ButtonOf(c, p.Caption);
        ASSERT_NE(b, nullptr) << std::wstring(p.Caption);
        EXPECT_TRUE(b->BoundsRect() == Bounds(p.X, p.Y, p.W, p.H)) << std::wstring(p.Caption);
        EXPECT_EQ(b->SkinData()->SkinSection(), L"SPEEDBUTTON_SMALL");
        EXPECT_EQ(b->Parent(), c->FCalculatorPanel);
    }
    for (TsSpeedButton* b : c->sSpeedButtons)
        ASSERT_NE(b, nullptr);
    EXPECT_FALSE(ButtonOf(c, L"1/%")->Visible());
    EXPECT_EQ(ButtonOf(c, L"7")->Tag(), 7);
    EXPECT_EQ(ButtonOf(c, L"C")->Font()->Color(), clMaroon);
    EXPECT_EQ(c->PopupMenu1->Items()->Count(), 4);
    FreeAndNil(c);
}

TEST_F(Calcs, KeySequencesUnderEachLocale)
{
    struct Case {
        const wchar_t* Keys;
        const wchar_t* Display;  // '.' stands for the locale's separator
        TsCalcState State;
    };
    const Case cases[] = {
        {L"7+8=", L"15", csFirst},
        {L"200+10%", L"220", csFirst},            // 10 % of 200 added
        {L"50*10%", L"5", csFirst},
        {L"3+4*2=", L"14", csFirst},              // left to right
        {L"10-4-", L"6", csFirst},
        {L"1.5*2=", L"3", csFirst},
        {L"1,5*2=", L"3", csFirst},               // ',' types the separator too
        {L"0.1+0.2=", L"0.3", csFirst},
        {L"1/3=", L"0.3333333333333333", csFirst},
        {L"2*=", L"2", csFirst},                  // no second operand: nothing computed
        {L"05", L"5", csValid},                   // the digit replaces "0"
        {L"1..2", L"1.2", csValid},
        {L"5_", L"-5", csValid},
        {L"5_\b", L"0", csValid},                 // backspace on "-5"
        {L"987\b", L"98", csValid},
        {L"9\b\b", L"0", csValid},
        {L"12345678901234567", L"1234567890123456", csValid},    // 16 digits at most
        {L"1234567890123456_7", L"-1234567890123456", csValid},  // 17 with the sign
        {L"2Q", L"1.414213562373095", csFirst},
        {L"4R", L"0.25", csFirst},
        {L"7+8\r", L"15", csFirst},               // Enter computes
        {L"5\x1b", L"0", csFirst},                // Esc clears a display that is not "0"
        {L"5/0=", L"Error", csError},
        {L"5/0=7+9=Q", L"Error", csError},        // locked
        {L"5/0=C", L"0", csFirst},
        {L"5/0=c12", L"12", csValid},             // lower case works
        {L"9_Q", L"Error", csError},              // square root of a negative
        {L"0R", L"Error", csError},               // reciprocal of zero
    };
    TsCalcForm* c = NewCalc();
    for (const TLocale* locale : {&Korean, &Comma}) {
        TFormatSettingsScope scope(SettingsOf(*locale));
        for (const Case& k : cases) {
            Keys(c, L"C");
            Keys(c, k.Keys);
            EXPECT_EQ(c->DisplayText(), InLocale(k.Display, *locale)) << locale->Name << ": " << std::wstring(k.Keys);
            EXPECT_EQ(c->Status(), k.State) << locale->Name << ": " << std::wstring(k.Keys);
            EXPECT_EQ(c->FDisplayPanel->Caption(), c->DisplayText() + L" ") << "the display panel shows it";
        }
    }
    FreeAndNil(c);
}

TEST_F(Calcs, ErrorsOverflowAndTheirEvents)
{
    TsCalcForm* c = NewCalc();
    int errors = 0;
    struct TCounter {
        int& N;
        void Count(TObject*) { ++N; }
    } counter{errors};
    c->OnError = Bind(&counter, &TCounter::Count);
    // Overflow: 1E4000 times itself is beyond any Extended.
    Clipboard()->SetAsText(L"1E4000");
    Keys(c, L"C\x16");
    EXPECT_EQ(c->DisplayText(), UnicodeString(L"1E4000"));
    TsSpeedButton* ms = ButtonOf(c, L"MS");
    TsSpeedButton* mr = ButtonOf(c, L"MR");
    TsSpeedButton* mp = ButtonOf(c, L"MP");
    c->MemoryClick(ms);
    c->MemoryClick(mr);
    Keys(c, L"*");
    c->MemoryClick(mr);
    Keys(c, L"=");
    EXPECT_EQ(c->DisplayText(), UnicodeString(L"Error"));
    EXPECT_EQ(c->Status(), csError);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(c->GetDisplay(), 0);

    // The memory overflows: recalled, it is an error too.
    Clipboard()->SetAsText(L"1E4932");
    Keys(c, L"C\x16");
    c->MemoryClick(ms);
    c->MemoryClick(mp);
    c->MemoryClick(mr);
    EXPECT_EQ(c->DisplayText(), UnicodeString(L"Error"));
    EXPECT_EQ(errors, 2);
    // Locked: the memory and paste wait for 'C'.
    c->MemoryClick(ms);
    Clipboard()->SetAsText(L"3");
    c->Paste();
    EXPECT_EQ(c->DisplayText(), UnicodeString(L"Error"));
    Keys(c, L"C");
    EXPECT_EQ(c->DisplayText(), UnicodeString(L"0"));
    FreeAndNil(c);
}

// The form keeps no value of its own (its edit takes the result): whatever
// it is given it shows 0, and it answers 0 whatever it shows.
TEST_F(Calcs, ItsOwnValueIsNeitherKeptNorRead)
{
    TsCalcForm* c = NewCalc();
    Keys(c, L"42");
    EXPECT_EQ(c->GetValue(), 0);
    c->SetValue(7);
    EXPECT_EQ(c->DisplayText(), UnicodeString(L"0"));
    FreeAndNil(c);
}

TEST_F(Calcs, TheMemoryAndItsIndicator)
{
    TsCalcForm* c = NewCalc();
    TFakeInput input;
    c->Show();
    auto memory = [&](const wchar_t* Caption) { Click(ButtonOf(c, Caption), input); };
    memory(L"MS");
    EXPECT_EQ(c->FCalcPanel->Caption(), UnicodeString()) << "MS of 0: no indicator";
    Keys(c, L"5");
    memory(L"MS");
    EXPECT_EQ(c->Memory(), 5);
    EXPECT_EQ(c->FCalcPanel->Caption(), UnicodeString(L"M"));
    Keys(c, L"3");
    memory(L"MP");
    EXPECT_EQ(c->Memory(), 8);
    Keys(c, L"C");
    memory(L"MR");
    EXPECT_EQ(c->DisplayText(), UnicodeString(L"8"));
    EXPECT_EQ(c->Status(), csValid) << "a recalled number is entered";
    Keys(c, L"+1=");
    EXPECT_EQ(c->DisplayText(), UnicodeString(L"9"));
    memory(L"MC");
    EXPECT_EQ(c->Memory(), 0);
    EXPECT_EQ(c->FCalcPanel->Caption(), UnicodeString());
    FreeAndNil(c);
}

TEST_F(Calcs, ClicksOnTheButtonsGoThroughTheSameEngine)
{
    TsCalcForm* c = NewCalc();
    TFakeInput input;
    c->Show();
    for (const wchar_t* caption : {L"7", L"+", L"8", L"=", L"*", L"2", L"=", L"sqrt"})
        Click(ButtonOf(c, caption), input);
    EXPECT_EQ(c->DisplayText(), UnicodeString(L"5.477225575051661"));
    for (const wchar_t* caption : {L"C", L"1", L"2", L"<-", L"\u00b1", L".", L"5"})
        Click(ButtonOf(c, caption), input);
    EXPECT_EQ(c->DisplayText(), UnicodeString(L"-1.5"));
    FreeAndNil(c);
}

TEST_F(Calcs, TheClipboardUnderEachLocale)
{
    struct Case {
        const TLocale* Locale;
        const wchar_t* Pasted;
        const wchar_t* Display;
    };
    const Case cases[] = {
        {&Korean, L"\u20a91234.5", L"1234.5"},     // the money sign is dropped
        {&Korean, L" -7 ", L"-7"},
        {&Korean, L"1,234", L"0"},                 // thousands separators are no number
        {&Korean, L"abc", L"0"},
        {&Comma, L"12,5 \u20ac", L"12,5"},
        {&Comma, L"12.5", L"0"},
        {&Comma, L"2e3", L"2000"},
    };
    TsCalcForm* c = NewCalc();
    for (const Case& k : cases) {
        TFormatSettingsScope scope(SettingsOf(*k.Locale));
        Keys(c, L"C9");
        Clipboard()->SetAsText(k.Pasted);
        Keys(c, L"\x16");
        EXPECT_EQ(c->DisplayText(), UnicodeString(k.Display)) << k.Locale->Name << " '" << std::wstring(k.Pasted) << "'";
    }
    Keys(c, L"C42.5\x03");
    EXPECT_EQ(Clipboard()->AsText(), UnicodeString(L"42.5")) << "Ctrl+C copies the display";

    // Paste is offered only while the clipboard holds text.
    c->PopupMenu1Popup(c->PopupMenu1);
    EXPECT_TRUE(c->N2->Enabled());
    Clipboard()->Clear();
    c->PopupMenu1Popup(c->PopupMenu1);
    EXPECT_FALSE(c->N2->Enabled());
    Keys(c, L"\x16");
    EXPECT_EQ(c->DisplayText(), UnicodeString(L"42.5")) << "nothing to paste";
    FreeAndNil(c);
}

// Every slot of the keypad holds a button a user can press ("=" takes two).
TEST_F(Calcs, TheKeypadHasNoEmptySlot)
{
    TsCalcForm* c = NewCalc();
    for (int y : {51, 73, 95, 117})
        for (int x : {5, 38, 71, 104, 137, 170}) {
            const TPoint centre(x + 15, y + 10);
            bool covered = false;
            for (int i = 0; i < c->FCalculatorPanel->ControlCount(); ++i) {
                TControl* b = c->FCalculatorPanel->Controls(i);
                covered = covered || (dynamic_cast<TsSpeedButton*>(b) && b->Visible() && b->BoundsRect().Contains(centre));
            }
            EXPECT_TRUE(covered) << x << ", " << y;
        }
    FreeAndNil(c);
}

// The colours of a skin image's frame State that are wholly its own (key
// colour left out, and for an image with alpha the see-through and
// half-through pixels): what shows of it exactly over any background.
std::set<TColor> OpaqueColours(TsSkinManager* M, int Mask, int State)
{
    std::set<TColor> out;
    const TsMaskData& md = M->ma[size_t(Mask)];
    TBitmap* src = md.Bmp ? md.Bmp : M->MasterBitmap;
    const TSize size = FrameFaceSize(M, Mask);
    const TPoint at = md.Bmp ? TPoint(State * size.cx, 0) : TPoint(md.R.left + State * size.cx, md.R.top);
    ::GdiFlush();
    const TBitmapRows rows = src->Rows();
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            const uint8_t* p = rows.Pixel(at.x + x, at.y + y);
            if (rows.BytesPerPixel == 4 && p[3] != 255)
                continue;
            const TColor c = TColor(RGB(p[2], p[1], p[0]));
            if (c != TColor(0xFF00FF))
                out.insert(c);
        }
    return out;
}

// The title's buttons are the skin's caption-button faces, as a skinned
// form's caption shows them, over the title bar: normal, hot under the
// mouse and pressed, each showing its face's own colours and none of a
// speed button's box.
TEST_F(Calcs, TitleButtonsAreTheSkinsCaptionFaces)
{
    TsCalcForm* c = NewCalc();
    c->SetBounds(0, 0, 214, 172);
    c->Show();
    const TsCaptionFaces faces = CaptionFaces(Manager, true, false);
    ASSERT_TRUE(Manager->IsValidImgIndex(faces.Close));
    ASSERT_TRUE(Manager->IsValidImgIndex(faces.Min));
    // What a speed button's box shows that neither the bar nor a face does.
    const TRect bar = c->sDragBar1->BoundsRect();
    const TColor ground = Commonest(SectionOver(Manager, L"DRAGBAR", 0, bar.Width(), bar.Height(), clWhite).get(),
                                    TRect(0, 0, bar.Width(), bar.Height()), clNone);
    std::set<TColor> box;
    for (auto [colour, n] : Colours(SectionOver(Manager, L"SPEEDBUTTON", 0, 20, 18, ground).get(), TRect(0, 0, 20, 18)))
        box.insert(colour);
    for (auto [colour, n] : Colours(SectionOver(Manager, L"DRAGBAR", 0, bar.Width(), bar.Height(), clWhite).get(),
                                    TRect(0, 0, bar.Width(), bar.Height())))
        box.erase(colour);
    for (int face : {faces.Close, faces.Min})
        for (int state = 0; state < 3; ++state)
            for (TColor colour : OpaqueColours(Manager, face, state))
                box.erase(colour);
    ASSERT_FALSE(box.empty());

    struct {
        const char* Name;
        TsSpeedButton* Button;
        int Face;
    } buttons[] = {{"close", c->sToolButton1, faces.Close}, {"minimise", c->sToolButton3, faces.Min}};
    for (const auto& k : buttons) {
        SCOPED_TRACE(k.Name);
        ASSERT_NE(k.Button, nullptr);
        EXPECT_EQ(k.Button->Width(), FrameFaceSize(Manager, k.Face).cx);
        const TRect r = Bounds(bar.left + k.Button->Left(), bar.top + k.Button->Top(), k.Button->Width(),
                               k.Button->Height());
        TOwned<TBitmap> normal;
        for (int state = 0; state < 3; ++state) {
            SCOPED_TRACE(state);
            if (state == 1)
                k.Button->Perform(CM_MOUSEENTER, 0, 0);
            else if (state == 2)
                k.Button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            TOwned<TBitmap> b(New<TBitmap>(214, 172, pf24bit));
            c->PaintTo(b->Canvas()->Handle(), 0, 0);
            ::GdiFlush();
            const std::set<TColor> own = OpaqueColours(Manager, k.Face, state);
            int ownPixels = 0, boxPixels = 0;
            for (auto [colour, n] : Colours(b.get(), r)) {
                ownPixels += own.count(colour) ? n : 0;
                boxPixels += box.count(colour) ? n : 0;
            }
            EXPECT_GE(ownPixels, 4) << "the face";
            EXPECT_EQ(boxPixels, 0) << "a box";
            if (state == 0) {
                normal.reset(b.release());
                continue;
            }
            int differ = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    differ += Px(b.get(), x, y) != Px(normal.get(), x, y);
            EXPECT_GT(differ, 0) << "differs from the normal face";
        }
        // Let go outside the button: no click, no close.
        k.Button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(-50, -50));
        k.Button->Perform(CM_MOUSELEAVE, 0, 0);
    }
    EXPECT_TRUE(c->Visible());
}

// The calculator painted against the built-in skin: the panel, the display
// in the EDIT section, the buttons in SPEEDBUTTON_SMALL (BUTTON's look).
TEST_F(Calcs, ThePictureShowsTheSkinsSections)
{
    TsCalcForm* c = NewCalc();
    c->SetBounds(0, 0, 214, 172);
    c->Show();
    TOwned<TBitmap> b(New<TBitmap>(214, 172, pf24bit));
    c->PaintTo(b->Canvas()->Handle(), 0, 0);
    ::GdiFlush();
    auto section = [&](const wchar_t* Name) -> const TsGeneralData& {
        const int i = Manager->GetSkinIndex(Name);
        EXPECT_GE(i, 0) << std::wstring(Name);
        return Manager->gd[size_t(i)];
    };
    const TColor panel = ColorToRGB(section(L"PANEL").Color);
    const TColor edit = ColorToRGB(section(L"EDIT").Color);
    // The calculator panel's own surface shows between the buttons.
    const TPoint calcAt{c->FCalculatorPanel->Left(), c->FCalculatorPanel->Top()};
    EXPECT_EQ(Px(b.get(), calcAt.x + 36, calcAt.y + 60), panel);
    EXPECT_EQ(Px(b.get(), calcAt.x + 100, calcAt.y + 72), panel);
    // The display is an edit field.
    const TRect display = Bounds(calcAt.x + 5, calcAt.y + 5, 198, 20);
    EXPECT_EQ(Commonest(b.get(), TRect(display.left + 3, display.top + 3, display.right - 3, display.bottom - 3), clNone),
              edit);
    // A button is its section over the panel, with its caption: its top
    // rows (above the caption, inside the corners) are the section's own.
    TsSpeedButton* seven = ButtonOf(c, L"7");
    TOwned<TBitmap> want = SectionOver(Manager, L"SPEEDBUTTON_SMALL", 0, 31, 20, panel);
    const TPoint at{calcAt.x + seven->Left(), calcAt.y + seven->Top()};
    int differ = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 3; x < 28; ++x)
            differ += Px(b.get(), at.x + x, at.y + y) != Px(want.get(), x, y);
    EXPECT_EQ(differ, 0);
    const TRect r = Bounds(at.x + 3, at.y + 3, 25, 14);
    EXPECT_GT(Colours(b.get(), r).size(), 2u) << "the caption";
    SaveArtifact(b.get(), "calculator.png");

    // A typed number changes the display and nothing else.
    Keys(c, L"123");
    TOwned<TBitmap> typed(New<TBitmap>(214, 172, pf24bit));
    c->PaintTo(typed->Canvas()->Handle(), 0, 0);
    ::GdiFlush();
    int changedOutside = 0, changedInside = 0;
    for (int y = 0; y < 172; ++y)
        for (int x = 0; x < 214; ++x)
            if (Px(b.get(), x, y) != Px(typed.get(), x, y))
                ++(display.Contains(TPoint{x, y}) ? changedInside : changedOutside);
    EXPECT_GT(changedInside, 10);
    EXPECT_EQ(changedOutside, 0);
    FreeAndNil(c);
}

// Shown as a pop-up of a skinned edit, the window loses the corners the
// PANEL border's mask leaves transparent; the region is cut once per size.
TEST_F(Calcs, TheWindowRegionFollowsThePanelsBorderMask)
{
    TFakeInput input;
    TsCalcEdit* e = PlaceEdit();
    TsCalcForm* c = Open(e, input);
    ASSERT_NE(c, nullptr);
    c->Perform(WM_NCPAINT, 1, 0);
    const int section = Manager->GetSkinIndex(L"PANEL");
    const int mask = Manager->GetMaskIndex(section, L"PANEL", s_BordersMask);
    HRGN want = GetRgnForMask(mask, c->Width(), c->Height(), Manager);
    HRGN got = ::CreateRectRgn(0, 0, 0, 0);
    const int kind = ::GetWindowRgn(c->Handle(), got);
    if (want) {
        EXPECT_NE(kind, ERROR);
        EXPECT_TRUE(::EqualRgn(want, got));
        ::DeleteObject(want);
    } else {
        EXPECT_EQ(kind, SIMPLEREGION) << "no transparent corners: the whole window";
    }
    ::DeleteObject(got);

    // Without the skin the window is whole again, and painting it leaves
    // its place and size alone.
    Manager->SetActive(false);
    c->Perform(WM_NCPAINT, 1, 0);
    HRGN none = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(::GetWindowRgn(c->Handle(), none), ERROR) << "no region";
    ::DeleteObject(none);
    RECT before{}, after{};
    ::GetWindowRect(c->Handle(), &before);
    ::RedrawWindow(c->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ::GetWindowRect(c->Handle(), &after);
    EXPECT_TRUE(TRect(before) == TRect(after));
    Manager->SetActive(true);
}

TEST_F(Calcs, ThePopupOpensUnderTheEditShowingItsValue)
{
    TFakeInput input;
    TsCalcEdit* e = PlaceEdit();
    const int owned = e->ComponentCount();
    TsCalcForm* c = Open(e, input);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(e->DroppedDown());
    EXPECT_EQ(c->Owner(), e);
    EXPECT_EQ(c->Editor(), static_cast<TsCalcEditor*>(e));
    EXPECT_EQ(c->Precision(), 16);
    EXPECT_FALSE(c->sDragBar1->Visible());
    EXPECT_EQ(c->Height(), 148) << "without its title bar";
    EXPECT_EQ(c->Width(), CalcPopupWidth);
    EXPECT_EQ(c->DisplayText(), UnicodeString(L"12.5"));
    const TPoint p = Form->ClientToScreen(TPoint{e->Left(), e->Top()});
    const TRect edit = Bounds(p.x, p.y, e->Width(), e->Height());
    const TPoint want = PopupWindowPlace(edit, TSize{c->Width(), c->Height()}, pwaRight, MonitorWorkAreaOf(edit));
    EXPECT_EQ(c->Left(), want.x);
    EXPECT_EQ(c->Top(), want.y);
    // A second click closes it (and it frees itself).
    Open(e, input);
    EXPECT_FALSE(e->DroppedDown());
    Application->ProcessMessages();
    EXPECT_EQ(e->ComponentCount(), owned);
    // Read-only, nothing opens and nothing is made.
    e->SetReadOnly(true);
    e->PopupWindowShow();
    EXPECT_EQ(e->ComponentCount(), owned);
    EXPECT_EQ(e->PopupWindow(), nullptr);
}

TEST_F(Calcs, AcceptedWithEqualsOrEnterTheEditTakesTheResult)
{
    struct Case {
        const wchar_t* Keys;
        Extended Value;
    };
    const Case cases[] = {
        {L"7+8=", 15},
        {L"7+8\r\r", 15},      // the first Enter computes, the second hands over
        {L"=", 12.5L},         // the value it opened with
        {L"\r", 12.5L},
        {L"1/4=", 0.25L},
        {L"1/8=", 0.13L},      // the edit keeps its two decimal places
    };
    for (const Case& k : cases) {
        TFakeInput input;
        TsCalcEdit* e = PlaceEdit();
        const int owned = e->ComponentCount();
        TsCalcForm* c = Open(e, input);
        ASSERT_NE(c, nullptr);
        Keys(c, k.Keys);
        EXPECT_EQ(e->Value(), k.Value) << std::wstring(k.Keys);
        EXPECT_EQ(e->PopupWindow(), nullptr) << std::wstring(k.Keys);
        EXPECT_FALSE(e->DroppedDown());
        EXPECT_EQ(Closes, 1) << std::wstring(k.Keys) << ": closed once, however many ways ask";
        EXPECT_EQ(Changes, 1) << std::wstring(k.Keys) << ": the hand-over raises OnChange, changed or not";
        EXPECT_TRUE(e->Focused()) << "the edit takes the focus back";
        EXPECT_EQ(e->SelLength(), int(e->EditText().size())) << "its text selected";
        Application->ProcessMessages();
        EXPECT_EQ(e->ComponentCount(), owned) << "the calculator freed itself";
        FreeAndNil(e);
    }
}

TEST_F(Calcs, CancelledErrorAndClosedFromOutside)
{
    TFakeInput input;
    TsCalcEdit* e = PlaceEdit();
    // Esc clears, a second Esc closes without touching the value.
    TsCalcForm* c = Open(e, input);
    Keys(c, L"99\x1b");
    EXPECT_TRUE(e->DroppedDown());
    EXPECT_EQ(c->DisplayText(), UnicodeString(L"0"));
    Keys(c, L"\x1b");
    EXPECT_FALSE(e->DroppedDown());
    EXPECT_EQ(Closes, 1);
    EXPECT_EQ(e->Value(), 12.5L);
    EXPECT_EQ(Changes, 0);
    EXPECT_TRUE(e->Focused());
    Application->ProcessMessages();

    // An error hands nothing over and stays open.
    c = Open(e, input);
    Keys(c, L"5/0=");
    EXPECT_TRUE(e->DroppedDown());
    EXPECT_EQ(c->DisplayText(), UnicodeString(L"Error"));
    Keys(c, L"=\r");
    EXPECT_TRUE(e->DroppedDown()) << "locked: only 'C'";
    EXPECT_EQ(e->Value(), 12.5L);

    // A click elsewhere (another window active) closes it.
    Other->SetFocus();
    EXPECT_FALSE(e->DroppedDown());
    EXPECT_EQ(Closes, 1);
    EXPECT_EQ(e->Value(), 12.5L);
    Application->ProcessMessages();
}

TEST_F(Calcs, TeardownInAnyOrderLeavesNothing)
{
    auto round = [&](int Order) {
        TFakeInput input;
        TsCalcEdit* e = PlaceEdit();
        TsCalcForm* c = Open(e, input);
        Keys(c, L"12+3");
        Print(e);
        switch (Order) {
        case 0: FreeAndNil(e); break;  // the calculator open
        case 1:
            Keys(c, L"=");              // closed, not yet freed
            FreeAndNil(e);
            break;
        case 2:
            Manager->SetActive(false);  // the skin goes while it is open
            c->Perform(WM_NCPAINT, 1, 0);
            Keys(c, L"C\x1b");
            Manager->SetActive(true);
            FreeAndNil(e);
            break;
        case 3:
            Other->SetFocus();          // closed from outside, freed by itself
            Application->ProcessMessages();
            FreeAndNil(e);
            break;
        case 4: delete e; break;        // without BeforeDestruction
        default: break;
        }
        Application->ProcessMessages();
    };
    // The form goes with an edit whose calculator is open.
    auto hostGoes = [&] {
        TFakeInput input;
        TOwned<TForm> host(TForm::CreateNew(Application));
        host->SetBounds(50, 50, 300, 200);
        host->Show();
        auto* e = New<TsCalcEdit>(host.get());
        e->SetParent(host.get());
        e->SetBounds(10, 10, 120, 21);
        EXPECT_NE(Open(e, input), nullptr);
        host.reset();
        Application->ProcessMessages();
    };
    // Warm-up: what every later round shares.
    round(3);
    hostGoes();
    const TResourceCount before = CountResources();
    for (int order = 0; order < 5; ++order)
        round(order);
    hostGoes();
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

// The calculator (with its title bar and as a pop-up) and the number edits
// in one picture: build/artifacts/numbers_contact_sheet.png.
TEST_F(Calcs, ContactSheet)
{
    TFakeInput input;
    Form->SetBounds(0, 0, 720, 420);
    TOwned<TBitmap> sheet(New<TBitmap>(690, 280, pf24bit));
    HDC dc = sheet->Canvas()->Handle();
    ::PatBlt(dc, 0, 0, 690, 280, WHITENESS);

    // Number edits (a calculator edit over a currency edit): normal,
    // focused, disabled.
    std::vector<TWinControl*> edits;
    for (int col = 0; col < 3; ++col) {
        TsCalcEdit* e = PlaceEdit(10 + col * 130, 10);
        e->SetValue(1234.5L * (col + 1));
        auto* money = New<TsCurrencyEdit>(Form.get());
        money->SetParent(Form.get());
        money->SetBounds(10 + col * 130, 40, 120, 21);
        money->SetValue(-98765.4321L);
        if (col == 2) {
            e->SetEnabled(false);
            money->SetEnabled(false);
        }
        edits.push_back(e);
        edits.push_back(money);
    }
    TOwned<TBitmap> form = Painted();
    ::BitBlt(dc, 0, 0, 400, 70, form->Canvas()->Handle(), 0, 0, SRCCOPY);
    for (size_t i = 0; i < edits.size(); ++i) {
        TWinControl* e = edits[i];
        if (i / 2 == 1)
            e->SetFocus();
        TOwned<TBitmap> b = Print(e);
        ::BitBlt(dc, e->Left(), e->Top(), e->Width(), e->Height(), b->Canvas()->Handle(), 0, 0, SRCCOPY);
        Other->SetFocus();
    }

    // The calculator with its title bar, a number and the memory set.
    TsCalcForm* c = NewCalc();
    Keys(c, L"1234.5");
    c->MemoryClick(ButtonOf(c, L"MS"));
    Keys(c, L"*2");
    c->PaintTo(dc, 10, 90);
    // The pop-up of an edit, in error.
    TsCalcEdit* e = PlaceEdit(260, 90);
    TsCalcForm* p = Open(e, input);
    ASSERT_NE(p, nullptr);
    Keys(p, L"5/0=");
    p->PaintTo(dc, 240, 120);
    ::BitBlt(dc, 260, 90, e->Width(), e->Height(), Print(e)->Canvas()->Handle(), 0, 0, SRCCOPY);
    // Unskinned.
    Manager->SetActive(false);
    Keys(c, L"C7+8=");
    c->PaintTo(dc, 470, 90);
    Manager->SetActive(true);
    ::GdiFlush();
    SaveArtifact(sheet.get(), "numbers_contact_sheet.png");
    EXPECT_GT(Colours(sheet.get(), TRect(0, 0, 690, 280)).size(), 20u);
    // Each picture in its own look: the skinned calculator and the pop-up
    // on the skin's panel surface, the unskinned one in the system's face;
    // the edits' fields in the skin's edit colour.
    const TColor panel = ColorToRGB(Manager->gd[size_t(Manager->GetSkinIndex(L"PANEL"))].Color);
    const TColor field = ColorToRGB(Manager->gd[size_t(Manager->GetSkinIndex(L"EDIT"))].Color);
    EXPECT_GT(CountColor(sheet.get(), Bounds(10, 90, 214, 172), panel), 500);
    EXPECT_GT(CountColor(sheet.get(), Bounds(240, 120, 214, 148), panel), 500);
    EXPECT_GT(CountColor(sheet.get(), Bounds(470, 90, 214, 172), ColorToRGB(clBtnFace)), 500);
    EXPECT_EQ(CountColor(sheet.get(), Bounds(470, 90, 214, 172), panel), 0);
    EXPECT_GT(CountColor(sheet.get(), Bounds(10, 10, 120, 21), field), 300);
    FreeAndNil(c);
}

} // namespace
