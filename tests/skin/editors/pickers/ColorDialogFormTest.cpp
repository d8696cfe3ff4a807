// The colour form: as its resource streams it, choosing in the field and on
// the bar by clicks (the pixels the choice came from, the marker on its
// row), the edits as sources (hexadecimal text red first, decimal, RGB,
// HSB), the palettes and the custom colours (added in order, an empty cell,
// a white added on purpose, Cancel against OK), the form shown modally and
// closed from the test through posted messages or the dialog seam, the
// screen picker, the form by pixels against the built-in skin, teardown
// with the resource count, and a contact sheet.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/controls/Clipbrd.h"
#include "classlib/controls/Dialogs.h"
#include "skin/base/sSkinProps.h"
#include "skin/base/sStrings.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/editors/sColorDialog.h"
#include "skin/editors/sDialogs.h"
#include "support/ControlsFixture.h"
#include "support/FakeInput.h"
#include "tests/support/ResourceCount.h"

using namespace ctltest;

namespace {

constexpr TColor Red = 0x0000FF;
constexpr TColor Green = 0x00FF00;
constexpr TColor Blue = 0xFF0000;
constexpr TColor White = 0xFFFFFF;

const wchar_t* const MainColours[] = {
    L"8080FF", L"80FFFF", L"80FF80", L"80FF00", L"FFFF80", L"FF8000", L"C080FF", L"FF80FF",
    L"0000FF", L"00FFFF", L"00FF80", L"40FF00", L"FFFF00", L"C08000", L"C08080", L"FF00FF",
    L"404080", L"4080FF", L"00FF00", L"808000", L"804000", L"FF8080", L"400080", L"8000FF",
    L"000080", L"0080FF", L"008000", L"408000", L"FF0000", L"A00000", L"800080", L"FF0080",
    L"000040", L"004080", L"004000", L"004040", L"800000", L"400000", L"400040", L"800040",
    L"000000", L"008080", L"408080", L"808080", L"808040", L"C0C0C0", L"400040", L"FFFFFF",
};

// Sends a click (down and up) at P in C's client area, the cursor there too.
void ClickAt(TWinControl* C, TPoint P, TFakeInput& Input, bool Up = true)
{
    Input.Cursor = C->ClientToScreen(P);
    const LPARAM pos = MAKELPARAM(P.x, P.y);
    ::SendMessageW(C->Handle(), WM_MOUSEMOVE, 0, pos);
    ::SendMessageW(C->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, pos);
    if (Up)
        ::SendMessageW(C->Handle(), WM_LBUTTONUP, 0, pos);
}

void DragTo(TWinControl* C, TPoint P, TFakeInput& Input)
{
    Input.Cursor = C->ClientToScreen(P);
    ::SendMessageW(C->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(P.x, P.y));
}

void Release(TWinControl* C, TPoint P)
{
    ::SendMessageW(C->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(P.x, P.y));
}

// Types Text over the whole of the edit's text.
void TypeInto(TWinControl* Edit, const std::wstring& Text)
{
    Edit->SetFocus();
    ::SendMessageW(Edit->Handle(), EM_SETSEL, 0, -1);
    for (wchar_t c : Text)
        ::SendMessageW(Edit->Handle(), WM_CHAR, c, 1);
}

TPoint CellCentre(TsColorsPanel* Pal, int Index)
{
    const TRect r = Pal->ColorsArray[size_t(Index)].R;
    return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The shown window as it is on the screen, frame included, after a full
// repaint; Client is where its client area lies in the picture.
TOwned<TBitmap> OnScreen(TWinControl* C, TPoint* Client = nullptr)
{
    ::RedrawWindow(C->Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Application->ProcessMessages();
    RECT r{};
    ::GetWindowRect(C->Handle(), &r);
    TOwned<TBitmap> shot(New<TBitmap>(r.right - r.left, r.bottom - r.top, pf24bit));
    HDC dc = ::GetWindowDC(C->Handle());
    ::BitBlt(shot->Canvas()->Handle(), 0, 0, r.right - r.left, r.bottom - r.top, dc, 0, 0, SRCCOPY);
    ::ReleaseDC(C->Handle(), dc);
    ::GdiFlush();
    if (Client) {
        const TPoint o = C->ClientToScreen(TPoint(0, 0));
        *Client = TPoint(o.x - r.left, o.y - r.top);
    }
    return shot;
}

// The client area as it is on the screen.
TOwned<TBitmap> ClientPicture(TWinControl* C)
{
    TPoint client;
    TOwned<TBitmap> shot = OnScreen(C, &client);
    const TRect r = C->ClientRect();
    TOwned<TBitmap> b(New<TBitmap>(r.Width(), r.Height(), pf24bit));
    ::BitBlt(b->Canvas()->Handle(), 0, 0, r.Width(), r.Height(), shot->Canvas()->Handle(), client.x, client.y,
             SRCCOPY);
    ::GdiFlush();
    return b;
}

// A dialog that records what the form asked of it.
struct TOwnerDialog : TsColorFormOwner {
    TColor Color = 0x336699;
    int Shows = 0;
    int Helps = 0;
    TColor ColorFormColor() override { return Color; }
    void ColorFormShow() override { ++Shows; }
    void ColorFormHelp() override { ++Helps; }
};

class ColorForms : public ControlsTest {
protected:
    TFakeInput Input;
    TOwned<TsColorDialogForm> Dlg;
    // What a modal run does once the form's loop starts.
    std::function<void(TsColorDialogForm*)> WhileModal;
    int ModalStarts = 0;

    void TearDown() override
    {
        Application->OnModalBegin = TNotifyEvent();
        Dlg.reset();
        ControlsTest::TearDown();
    }
    // The form shown at its full width, without a dialog.
    TsColorDialogForm* Shown(TColor Start = Red)
    {
        Dlg.reset(New<TsColorDialogForm>(Application));
        Dlg->SetLeft(20);
        Dlg->SetTop(20);
        Dlg->SetSelectedColor(Start);
        Dlg->Show();
        Application->ProcessMessages();
        return Dlg.get();
    }
    void ModalBegan(TObject*)
    {
        ++ModalStarts;
        // The form shown by the entry point, else the one a test shows.
        TsColorDialogForm* f = sColorDialogForm ? sColorDialogForm : Dlg.get();
        if (WhileModal && f)
            WhileModal(f);
    }
    void OnModal(std::function<void(TsColorDialogForm*)> Do)
    {
        WhileModal = std::move(Do);
        Application->OnModalBegin = Bind(this, &ColorForms::ModalBegan);
    }
    static void PostClick(TWinControl* C, TPoint P, bool Double = false)
    {
        const LPARAM pos = MAKELPARAM(P.x, P.y);
        ::PostMessageW(C->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, pos);
        ::PostMessageW(C->Handle(), WM_LBUTTONUP, 0, pos);
        if (Double) {
            ::PostMessageW(C->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, pos);
            ::PostMessageW(C->Handle(), WM_LBUTTONUP, 0, pos);
        }
    }
    static void PostButton(TWinControl* B) { ::PostMessageW(B->Handle(), BM_CLICK, 0, 0); }
};

// ---------------------------------------------------------------------------

TEST_F(ColorForms, TheFormAsItsResourceStreamsIt)
{
    TOwned<TsColorDialogForm> f(New<TsColorDialogForm>(Application));
    EXPECT_EQ(f->Caption(), UnicodeString(L"Color"));
    EXPECT_EQ(f->BorderStyle(), bsSingle);
    EXPECT_EQ(f->BorderIcons(), (TBorderIcons{biSystemMenu, biMinimize}));
    EXPECT_EQ(f->Position(), poScreenCenter);
    EXPECT_EQ(f->Constraints()->MinWidth(), 235);
    EXPECT_EQ(f->Constraints()->MaxWidth(), 541);
    EXPECT_EQ(f->Constraints()->MinHeight(), 416);
    EXPECT_EQ(f->Constraints()->MaxHeight(), 416);
    EXPECT_EQ(f->ClientWidth(), 532);
    ASSERT_NE(f->sSkinProvider1, nullptr);
    EXPECT_EQ(f->sSkinProvider1->SkinData()->SkinSection(), L"DIALOG");
    EXPECT_EQ(f->sSkinProvider1->CaptionAlignment(), taCenter);
    EXPECT_TRUE(f->sSkinProvider1->ScreenSnap());
    EXPECT_FALSE(f->sSkinProvider1->ShowAppIcon());

    struct Place {
        TControl* C;
        int L, T, W, H;
        const wchar_t* Section;
        int TabOrder;
    } places[] = {
        {f->MainPal, 1, 21, 223, 167, L"CHECKBOX", 13},
        {f->AddPal, 1, 205, 223, 59, L"CHECKBOX", 14},
        {f->sBitBtn4, 8, 268, 209, 25, L"BUTTON", 12},
        {f->sEditHex, 142, 302, 70, 21, L"EDIT", 0},
        {f->sEditDecimal, 142, 323, 70, 19, L"EDIT", 1},
        {f->sBitBtn1, 7, 352, 69, 25, L"BUTTON", 8},
        {f->sBitBtn2, 77, 352, 69, 25, L"BUTTON", 9},
        {f->sBitBtn5, 147, 352, 69, 25, L"BUTTON", 10},
        {f->ColorPanel, 234, 8, 260, 260, L"CHECKBOX", 15},
        {f->GradPanel, 502, 8, 20, 260, L"CHECKBOX", 16},
        {f->SelectedPanel, 236, 276, 131, 69, L"EDIT", 17},
        {f->sHEdit, 394, 276, 33, 19, L"EDIT", 2},
        {f->sSEdit, 394, 300, 33, 19, L"EDIT", 3},
        {f->sVEdit, 394, 324, 33, 19, L"EDIT", 4},
        {f->sREdit, 494, 276, 33, 19, L"EDIT", 5},
        {f->sGEdit, 494, 300, 33, 19, L"EDIT", 6},
        {f->sBEdit, 494, 324, 33, 19, L"EDIT", 7},
        {f->sBitBtn3, 236, 352, 291, 25, L"BUTTON", 11},
        {f->sSpeedButton1, 20, 308, 37, 33, L"SPEEDBUTTON", -1},
    };
    for (const Place& p : places) {
        ASSERT_NE(p.C, nullptr) << std::wstring(p.Section) << " at " << p.L << "," << p.T;
        EXPECT_TRUE(p.C->BoundsRect() == Bounds(p.L, p.T, p.W, p.H)) << p.C->Name();
        EXPECT_EQ(SkinDataOf(p.C)->SkinSection(), p.Section) << p.C->Name();
        if (auto* w = dynamic_cast<TWinControl*>(p.C); w && p.TabOrder >= 0) {
            EXPECT_EQ(w->TabOrder(), p.TabOrder) << p.C->Name();
        }
    }
    for (TsLabel* l : {f->sLabel1, f->sLabel2, f->sLabel4, f->sLabel5, f->sLabel6})
        ASSERT_NE(l, nullptr);
    EXPECT_EQ(f->sLabel4->Caption(), UnicodeString(L"o"));
    EXPECT_EQ(f->sLabel5->Caption(), UnicodeString(L"%"));
    EXPECT_TRUE(f->sLabel6->BoundsRect().TopLeft() == TPoint(429, 328));

    // The main palette's 48 colours in row order, 8 to a row; the custom
    // palette's 16 cells all empty.
    ASSERT_EQ(f->MainPal->CellCount(), 48);
    EXPECT_EQ(f->MainPal->ColCount(), 8);
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(ColorToHexText(f->MainPal->ColorsArray[size_t(i)].Color), UnicodeString(MainColours[i])) << i;
    ASSERT_EQ(f->AddPal->CellCount(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(f->AddPal->ColorsArray[size_t(i)].Color, White) << i;
        EXPECT_FALSE(f->CustomCellUsed(i)) << i;
    }

    // Buttons, edits and their streamed texts; the field's picture made at
    // creation.
    EXPECT_TRUE(f->sBitBtn1->Default());
    EXPECT_TRUE(f->sBitBtn2->Cancel());
    EXPECT_EQ(f->sBitBtn2->ModalResult(), mrCancel);
    EXPECT_FALSE(f->sBitBtn4->Enabled());
    EXPECT_FALSE(f->sBitBtn1->ShowFocus());
    EXPECT_TRUE(f->sSpeedButton1->Flat());
    EXPECT_FALSE(f->sSpeedButton1->Glyph()->Empty());
    EXPECT_EQ(f->sEditHex->EditMask(), UnicodeString(L"AAAAAA;1; "));
    EXPECT_EQ(f->sEditHex->MaxLength(), 6);
    EXPECT_EQ(f->sEditHex->CharCase(), ecUpperCase);
    EXPECT_EQ(f->sEditDecimal->Alignment(), taLeftJustify);
    EXPECT_EQ(f->sHEdit->DecimalPlaces(), 0u);
    EXPECT_EQ(f->sHEdit->DisplayFormat(), UnicodeString(L"0"));
    EXPECT_EQ(f->sEditHex->BoundLabel()->Caption(), UnicodeString(L"Hex - "));
    EXPECT_EQ(f->sHEdit->BoundLabel()->Caption(), UnicodeString(L"H :"));
    EXPECT_EQ(f->sBEdit->BoundLabel()->Caption(), UnicodeString(L"Blue :"));
    EXPECT_EQ(f->SelectedPanel->Tag(), -98);
    EXPECT_TRUE(f->SelectedPanel->SkinData()->CustomColor());
    EXPECT_EQ(f->SelectedPanel->Color(), clGreen);
    ASSERT_NE(f->ExtBmp, nullptr);
    EXPECT_EQ(f->ExtBmp->Width(), 260);
    EXPECT_EQ(f->CurrCustomIndex, 0);

    // The library's texts, except the units and the H, S and B labels.
    const UnicodeString savedOK = kvs_MsgDlgOK, savedRed = kvs_ColorDlgRed, savedTitle = kvs_ColorDlgTitle;
    kvs_MsgDlgOK = L"확인";
    kvs_ColorDlgRed = L"빨강 :";
    kvs_ColorDlgTitle = L"색";
    f->InitLngCaptions();
    kvs_MsgDlgOK = savedOK;
    kvs_ColorDlgRed = savedRed;
    kvs_ColorDlgTitle = savedTitle;
    EXPECT_EQ(f->sBitBtn1->Caption(), UnicodeString(L"확인"));
    EXPECT_EQ(f->sREdit->BoundLabel()->Caption(), UnicodeString(L"빨강 :"));
    EXPECT_EQ(f->Caption(), UnicodeString(L"색"));
    EXPECT_EQ(f->sBitBtn3->Caption(), kvs_ColorDlgAdd);
    EXPECT_EQ(f->sBitBtn4->Caption(), kvs_ColorDlgDefine);
    EXPECT_EQ(f->sLabel2->Caption(), kvs_ColorDlgAddPal);
    EXPECT_EQ(f->sEditDecimal->BoundLabel()->Caption(), kvs_ColorDlgDecimal);
    EXPECT_EQ(f->sHEdit->BoundLabel()->Caption(), UnicodeString(L"H :"));
    EXPECT_EQ(f->sLabel4->Caption(), UnicodeString(L"o"));
}

TEST_F(ColorForms, EveryViewShowsTheColourSet)
{
    TsColorDialogForm* f = Shown();
    struct Case {
        TColor C;
        const wchar_t* Hex;
        int H, S, V;
    } cases[] = {
        {Red, L"FF0000", 0, 100, 100},
        {Green, L"00FF00", 120, 100, 100},
        {0x804020, L"204080", 220, 75, 50},
        {0x808080, L"808080", 0, 0, 50},
        {clBtnFace, nullptr, -1, -1, -1},  // a system colour is shown as its colour
    };
    for (const Case& c : cases) {
        f->SetCurrentColor(c.C);
        const TColor rgb = ColorToRGB(c.C);
        EXPECT_EQ(f->SelectedColor(), rgb);
        EXPECT_EQ(f->sEditHex->Text(), ColorToHexText(rgb));
        if (c.Hex) {
            EXPECT_EQ(f->sEditHex->Text(), UnicodeString(c.Hex));
        }
        EXPECT_EQ(f->sEditDecimal->AsInteger(), rgb);
        EXPECT_EQ(f->sREdit->AsInteger(), RedOf(rgb));
        EXPECT_EQ(f->sGEdit->AsInteger(), GreenOf(rgb));
        EXPECT_EQ(f->sBEdit->AsInteger(), BlueOf(rgb));
        if (c.H >= 0) {
            EXPECT_EQ(f->sHEdit->AsInteger(), c.H) << std::hex << c.C;
            EXPECT_EQ(f->sSEdit->AsInteger(), c.S) << std::hex << c.C;
            EXPECT_EQ(f->sVEdit->AsInteger(), c.V) << std::hex << c.C;
        }
        // The marker stands on the row of the colour (the colour is on its
        // own hue's bar at full saturation and brightness).
        EXPECT_EQ(f->GradY, GetColorCoord(f->InternalColor, rgb, 260));
        EXPECT_FALSE(f->ColorChanging);
    }
    f->SetCurrentColor(Red);
    EXPECT_EQ(f->GradY, 128) << "pure red sits in the bar's middle";
}

TEST_F(ColorForms, ClicksInTheFieldChooseHueAndSaturationAndKeepTheBarsRow)
{
    TsColorDialogForm* f = Shown(Red);
    ASSERT_EQ(f->GradY, 128);
    TWinControl* field = f->ColorPanel;

    // The top-left corner: hue 0, saturation 1, the brightness of the bar.
    ClickAt(field, TPoint(0, 0), Input);
    EXPECT_EQ(f->sHEdit->AsInteger(), 0);
    EXPECT_EQ(f->sSEdit->AsInteger(), 100);
    EXPECT_EQ(f->InternalColor, Red);
    EXPECT_EQ(f->SelectedColor(), Red);

    // Half way across, on the top row: cyan, the marker's row kept.
    ClickAt(field, TPoint(130, 0), Input, false);
    EXPECT_TRUE(f->ExPressed);
    EXPECT_EQ(f->sHEdit->AsInteger(), 180);
    EXPECT_EQ(f->SelectedColor(), TColor(0xFFFF00));
    EXPECT_EQ(f->sEditHex->Text(), UnicodeString(L"00FFFF"));
    EXPECT_EQ(f->GradY, 128);
    // The cursor is kept in the field while the button is held.
    RECT clip{};
    ::GetClipCursor(&clip);
    const TPoint o = field->ClientToScreen(TPoint(0, 0));
    EXPECT_EQ(clip.left, o.x);
    EXPECT_EQ(clip.top, o.y);
    EXPECT_EQ(clip.right - clip.left, 260);

    // A drag: hue 90 at half saturation, the colour from the bar's row.
    DragTo(field, TPoint(65, 130), Input);
    EXPECT_EQ(f->sHEdit->AsInteger(), 90);
    EXPECT_EQ(f->sSEdit->AsInteger(), 50);
    EXPECT_EQ(f->InternalColor, Hsv2Rgb(90, 0.5, 1));
    EXPECT_EQ(f->SelectedColor(), GradToColor(f->InternalColor, 128, 260));
    // Dragged beyond the field: its edge.
    DragTo(field, TPoint(400, -30), Input);
    EXPECT_EQ(f->sHEdit->AsInteger(), 359);
    EXPECT_EQ(f->sSEdit->AsInteger(), 100);
    Release(field, TPoint(400, -30));
    EXPECT_FALSE(f->ExPressed);
    ::GetClipCursor(&clip);
    EXPECT_GT(clip.right - clip.left, 260) << "the cursor is free again";

    // The bottom row: saturation near 0.
    ClickAt(field, TPoint(10, 259), Input);
    EXPECT_EQ(f->sSEdit->AsInteger(), 0);
    EXPECT_LT(f->SelectedHsv.s, 0.01);

    // The field as painted: its picture, and the ring where it was clicked.
    TypeInto(f->sEditHex, L"80FF00");  // hue 90 at saturation 1: ring on the top row
    TOwned<TBitmap> b = ClientPicture(f);
    const TPoint at{234, 8};
    const TsFieldPoint ring = FieldCoord(f->SelectedHsv.h, f->SelectedHsv.s, 260, 260);
    EXPECT_EQ(ring.y, 0);
    int same = 0, checked = 0;
    for (int y = 20; y < 260; y += 37)
        for (int x = 3; x < 260; x += 41) {
            ++checked;
            same += Px(b.get(), at.x + x, at.y + y) == FieldColor(x, y, 260, 260);
        }
    EXPECT_EQ(same, checked) << "the field away from the ring";
    EXPECT_EQ(Px(b.get(), at.x + ring.x - 5, at.y + ring.y + 1), clBlack) << "the ring's outline";
    EXPECT_EQ(Px(b.get(), at.x + ring.x, at.y + ring.y + 2), clWhite) << "the ring's inside";
}

TEST_F(ColorForms, ClicksOnTheBarChooseBrightnessAndMoveTheMarker)
{
    TsColorDialogForm* f = Shown(Red);
    TWinControl* bar = f->GradPanel;

    struct Case {
        int Row;
        int Value;  // the brightness edit
    } cases[] = {{0, 100}, {60, 100}, {128, 100}, {195, 50}, {250, 8}};
    for (const Case& c : cases) {
        ClickAt(bar, TPoint(10, c.Row), Input);
        const TColor want = GradToColor(Red, c.Row, 260);
        EXPECT_EQ(f->SelectedColor(), want) << c.Row;
        EXPECT_EQ(f->InternalColor, Red) << "the bar keeps its hue";
        EXPECT_EQ(f->GradY, GetColorCoord(Red, want, 260)) << c.Row;
        EXPECT_LE(std::abs(f->GradY - c.Row), 2) << c.Row;
        if (c.Row >= 130) {
            EXPECT_EQ(f->sVEdit->AsInteger(), c.Value) << c.Row;
        }
        EXPECT_EQ(f->sEditHex->Text(), ColorToHexText(want)) << c.Row;
        EXPECT_FALSE(f->UseCoords);
        EXPECT_FALSE(f->GradPressed);
    }

    // The strip right of the bar drags like the bar itself (through the
    // form's own mouse messages).
    const TPoint strip{523, 8 + 40};
    ClickAt(f, strip, Input, false);
    EXPECT_TRUE(f->GradPressed);
    EXPECT_EQ(f->SelectedColor(), GradToColor(Red, 40, 260));
    DragTo(f, TPoint(524, 8 + 220), Input);
    EXPECT_EQ(f->SelectedColor(), GradToColor(Red, 220, 260));
    // Released outside the strip: the drag still ends.
    Release(f, TPoint(100, 100));
    EXPECT_FALSE(f->GradPressed);
    RECT clip{};
    ::GetClipCursor(&clip);
    EXPECT_GT(clip.right - clip.left, 8);

    // The marker as painted: a triangle pointing left at the bar's right
    // edge, on the marker's row, in black when nothing is skinned.
    Manager->SetActive(false);
    f->SetCurrentColor(Red);
    ASSERT_EQ(f->GradY, 128);
    TOwned<TBitmap> b = ClientPicture(f);
    const int x = 522, y = 8 + 128;
    for (int offset = -4; offset <= 4; ++offset) {
        const TsMarkerRun run = MarkerRun(offset);
        for (int dx = run.First; dx <= run.Last; ++dx)
            EXPECT_EQ(Px(b.get(), x + dx, y + offset), clBlack) << dx << "," << offset;
        EXPECT_NE(Px(b.get(), x + run.First - 1, y + offset), clBlack) << offset;
    }
    EXPECT_NE(Px(b.get(), x + 3, y + 6), clBlack);
    // The bar's rows as painted.
    for (int row : {0, 1, 64, 128, 129, 200, 259})
        EXPECT_EQ(Px(b.get(), 502 + 10, 8 + row), BarRowColor(Red, row, 260)) << row;
}

TEST_F(ColorForms, TheEditsAreSourcesTooAndTheHexTextIsRedFirst)
{
    TsColorDialogForm* f = Shown(0x808080);
    // The hexadecimal text selects green; the others follow.
    TypeInto(f->sEditHex, L"00FF00");
    EXPECT_EQ(f->SelectedColor(), Green);
    EXPECT_EQ(f->sEditDecimal->Text(), UnicodeString(L"65280"));
    EXPECT_EQ(f->sREdit->AsInteger(), 0);
    EXPECT_EQ(f->sGEdit->AsInteger(), 255);
    EXPECT_EQ(f->sBEdit->AsInteger(), 0);
    EXPECT_EQ(f->sHEdit->AsInteger(), 120);
    EXPECT_EQ(f->sEditHex->Text(), UnicodeString(L"00FF00")) << "the source edit is not rewritten";
    // Backspace takes a mistyped digit back.
    TypeInto(f->sEditHex, L"00FF0F\b0");
    EXPECT_EQ(f->sEditHex->Text(), UnicodeString(L"00FF00"));
    EXPECT_EQ(f->SelectedColor(), Green);
    // Keys that are no hexadecimal digits are refused.
    const UnicodeString before = f->sEditHex->Text();
    ::SendMessageW(f->sEditHex->Handle(), EM_SETSEL, 0, 0);
    ::SendMessageW(f->sEditHex->Handle(), WM_CHAR, L'G', 1);
    ::SendMessageW(f->sEditHex->Handle(), WM_CHAR, L'-', 1);
    EXPECT_EQ(f->sEditHex->Text(), before);
    EXPECT_EQ(f->SelectedColor(), Green);
    // A pasted text that is no number (the mask takes letters), or an
    // emptied one, keeps the colour rather than choosing black.
    f->sEditHex->SelectAll();
    Clipboard()->SetAsText(L"XYZ123");
    f->sEditHex->PasteFromClipboard();
    ASSERT_EQ(f->sEditHex->Text(), UnicodeString(L"XYZ123"));
    EXPECT_EQ(f->SelectedColor(), Green);
    EXPECT_EQ(f->sEditDecimal->Text(), UnicodeString(L"65280"));
    f->sEditHex->SelectAll();
    ::SendMessageW(f->sEditHex->Handle(), WM_CLEAR, 0, 0);
    ASSERT_EQ(Trim(f->sEditHex->Text()), UnicodeString());
    EXPECT_EQ(f->SelectedColor(), Green);
    // (A required mask left half empty would refuse to let the focus go.)
    TypeInto(f->sEditHex, L"00FF00");

    // The decimal number 255 is red: FF0000.
    TypeInto(f->sEditDecimal, L"255");
    EXPECT_EQ(f->SelectedColor(), Red);
    EXPECT_EQ(f->sEditHex->Text(), UnicodeString(L"FF0000"));

    // Red, green and blue; a value beyond 255 counts as 255.
    TypeInto(f->sBEdit, L"128");
    EXPECT_EQ(f->SelectedColor(), TColor(0x8000FF));
    EXPECT_EQ(f->sEditHex->Text(), UnicodeString(L"FF0080"));
    TypeInto(f->sGEdit, L"999");
    EXPECT_EQ(f->SelectedColor(), TColor(0x80FFFF));

    // Hue, saturation and brightness.
    TypeInto(f->sHEdit, L"240");
    TypeInto(f->sSEdit, L"100");
    TypeInto(f->sVEdit, L"100");
    EXPECT_EQ(f->SelectedColor(), TColor(0xFF0000));
    EXPECT_EQ(f->sEditHex->Text(), UnicodeString(L"0000FF"));
    EXPECT_EQ(f->sHEdit->AsInteger(), 240);
    EXPECT_FALSE(f->HexChanging || f->DecChanging || f->HsvChanging || f->RgbChanging || f->ColorChanging);
}

TEST_F(ColorForms, PalettesChooseAndAnEmptyCustomCellChangesNothing)
{
    TsColorDialogForm* f = Shown(0x808080);
    // A main palette cell (the ninth: 0000FF, blue).
    ClickAt(f->MainPal, CellCentre(f->MainPal, 8), Input);
    EXPECT_EQ(f->MainPal->ItemIndex(), 8);
    EXPECT_EQ(f->SelectedColor(), TColor(0xFF0000));
    EXPECT_EQ(f->sEditHex->Text(), UnicodeString(L"0000FF"));
    // Another way of choosing takes the palette's selection away.
    ClickAt(f->GradPanel, TPoint(5, 200), Input);
    EXPECT_EQ(f->MainPal->ItemIndex(), -1);

    // An empty custom cell shows white but changes nothing.
    const TColor now = f->SelectedColor();
    ClickAt(f->AddPal, CellCentre(f->AddPal, 3), Input);
    EXPECT_EQ(f->AddPal->ItemIndex(), 3);
    EXPECT_EQ(f->SelectedColor(), now);

    // A double click on a main palette cell chooses it and closes with OK.
    const TPoint cell = CellCentre(f->MainPal, 18);
    ::SendMessageW(f->MainPal->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
    ::SendMessageW(f->MainPal->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(cell.x, cell.y));
    ::SendMessageW(f->MainPal->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
    EXPECT_EQ(f->SelectedColor(), Green);
    EXPECT_EQ(f->ModalResult(), mrOk);
}

TEST_F(ColorForms, CustomColoursFillInOrderAndAWhiteAddedCanBeChosen)
{
    TsColorDialogForm* f = Shown(Red);
    std::vector<TColor> added;
    for (int i = 0; i < 18; ++i) {
        const TColor c = MakeColor(10 * i, 255 - 10 * i, 7);
        f->SetCurrentColor(c);
        f->sBitBtn3->Click();
        added.push_back(c);
        EXPECT_EQ(f->CurrCustomIndex, std::min(i + 1, 15)) << i;
    }
    // Sixteen cells in order; the last took every colour after the cells ran out.
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(f->AddPal->ColorsArray[size_t(i)].Color, added[size_t(i)]) << i;
        EXPECT_TRUE(f->CustomCellUsed(i));
    }
    EXPECT_EQ(f->AddPal->ColorsArray[15].Color, added[17]);

    // Choosing a filled cell chooses its colour; a colour chosen elsewhere
    // takes the selection away, and the next colour goes into that cell.
    ClickAt(f->AddPal, CellCentre(f->AddPal, 4), Input);
    EXPECT_EQ(f->SelectedColor(), added[4]);
    f->SetCurrentColor(White);
    EXPECT_EQ(f->AddPal->ItemIndex(), -1);
    EXPECT_EQ(f->CurrCustomIndex, 4);
    f->sBitBtn3->Click();
    EXPECT_EQ(f->AddPal->Colors()->Strings(4), UnicodeString(L"FFFFFF"));
    EXPECT_TRUE(f->CustomCellUsed(4));
    // The white added on purpose is a colour like any other.
    f->SetCurrentColor(Green);
    ClickAt(f->AddPal, CellCentre(f->AddPal, 4), Input);
    EXPECT_EQ(f->SelectedColor(), White);

    // Handed lines: an empty line is an empty cell; read back the same way.
    TOwned<TStringList> lines(New<TStringList>());
    lines->Add(L"FFFFFF");
    lines->Add(L"");
    lines->Add(L"  ");
    lines->Add(L"00FF00");
    f->SetCustomColors(lines.get());
    EXPECT_TRUE(f->CustomCellUsed(0));
    EXPECT_FALSE(f->CustomCellUsed(1));
    EXPECT_FALSE(f->CustomCellUsed(2));
    EXPECT_TRUE(f->CustomCellUsed(3));
    EXPECT_FALSE(f->CustomCellUsed(15));
    // An empty cell selected keeps its selection; "Add" fills it.
    f->SetCurrentColor(0x123456);
    ClickAt(f->AddPal, CellCentre(f->AddPal, 2), Input);
    EXPECT_EQ(f->SelectedColor(), TColor(0x123456));
    f->sBitBtn3->Click();
    EXPECT_EQ(f->AddPal->Colors()->Strings(2), UnicodeString(L"563412"));
    EXPECT_TRUE(f->CustomCellUsed(2));

    // The lines read back are the set as it stands, the added colour in it.
    TOwned<TStringList> back(New<TStringList>());
    f->GetCustomColors(back.get());
    ASSERT_EQ(back->Count(), 16);
    EXPECT_EQ(back->Strings(0), UnicodeString(L"FFFFFF"));
    EXPECT_EQ(back->Strings(1), UnicodeString());
    EXPECT_EQ(back->Strings(2), UnicodeString(L"563412"));
    EXPECT_EQ(back->Strings(3), UnicodeString(L"00FF00"));
    EXPECT_EQ(back->Strings(15), UnicodeString());
}

// The form shown modally by its entry point and closed from the test: the
// messages are posted when the modal loop starts, so nothing waits.
TEST_F(ColorForms, ShownModallyOKKeepsTheChoiceAndEitherKeepsTheCustomColours)
{
    ASSERT_FALSE(DialogSeamInstalled());
    TOwnerDialog owner;
    owner.Color = 0x336699;
    struct Case {
        const char* What;
        bool Ok;
    } cases[] = {{"OK", true}, {"Cancel", false}};
    for (const Case& c : cases) {
        TOwned<TStringList> custom(New<TStringList>());
        custom->Add(L"123456");
        TsColorFormRequest r;
        r.Color = Red;
        r.CustomColors = custom.get();
        r.Owner = &owner;
        int width = 0;
        OnModal([&](TsColorDialogForm* f) {
            width = f->Width();
            // Choose the main palette's green, add it, then close.
            PostClick(f->MainPal, CellCentre(f->MainPal, 18));
            PostButton(f->sBitBtn3);
            PostButton(c.Ok ? f->sBitBtn1 : f->sBitBtn2);
        });
        ModalStarts = 0;
        const int shows = owner.Shows;
        EXPECT_EQ(ExecuteColorDialogForm(r), c.Ok) << c.What;
        EXPECT_EQ(ModalStarts, 1);
        EXPECT_EQ(owner.Shows, shows + 1) << "the dialog's DoShow";
        EXPECT_EQ(width, 541) << "the whole editor, within the form's constraints";
        EXPECT_EQ(sColorDialogForm, nullptr) << "the form is freed";
        EXPECT_EQ(r.Color, c.Ok ? Green : Red) << c.What;
        ASSERT_EQ(custom->Count(), 16) << c.What;
        // Every form starts adding at the first cell; the added colour stays
        // after Cancel too.
        EXPECT_EQ(custom->Strings(0), UnicodeString(L"00FF00")) << c.What;
        EXPECT_EQ(custom->Strings(1), UnicodeString()) << c.What;
    }
    Application->OnModalBegin = TNotifyEvent();

    // A double click chooses and closes.
    TsColorFormRequest r;
    r.Owner = &owner;
    OnModal([&](TsColorDialogForm* f) { PostClick(f->MainPal, CellCentre(f->MainPal, 28), true); });
    EXPECT_TRUE(ExecuteColorDialogForm(r));
    EXPECT_EQ(r.Color, Red) << "the cell FF0000";
}

// The library's colour dialog shows this form (the form registers itself
// with the dialog when its unit is linked): the dialog's colour first, its
// DoShow and help context reached, the choice back after OK only, the
// custom colours whatever the result.
TEST_F(ColorForms, TheLibrarysColourDialogShowsThisForm)
{
    ASSERT_FALSE(DialogSeamInstalled());
    struct THelp {
        int Context = -1;
        bool Help(WORD Command, THelpEventData Data, bool& CallHelp)
        {
            EXPECT_EQ(Command, HELP_CONTEXT);
            Context = int(Data);
            CallHelp = false;
            return true;
        }
    } help;
    Application->OnHelp = Bind(&help, &THelp::Help);
    struct Case {
        const char* What;
        bool Ok;
    } cases[] = {{"OK", true}, {"Cancel", false}};
    for (const Case& c : cases) {
        TOwned<TsColorDialog> dlg(New<TsColorDialog>(Application));
        dlg->SetColor(Blue);
        dlg->SetHelpContext(77);
        dlg->SetOptions(TColorDialogOptions{cdFullOpen, cdShowHelp});
        int shows = 0;
        struct TShows {
            int* Count;
            void Show(TObject*) { ++*Count; }
        } counter{&shows};
        dlg->OnShow = Bind(&counter, &TShows::Show);
        TColor shown = clNone;
        OnModal([&](TsColorDialogForm* f) {
            shown = f->SelectedColor();
            PostButton(f->sBitBtn5);
            PostClick(f->MainPal, CellCentre(f->MainPal, 18));
            PostButton(f->sBitBtn3);
            PostButton(c.Ok ? f->sBitBtn1 : f->sBitBtn2);
        });
        EXPECT_EQ(dlg->Execute(), c.Ok) << c.What;
        EXPECT_EQ(shown, Blue) << "the dialog's colour first";
        EXPECT_EQ(shows, 1) << "the dialog's OnShow";
        EXPECT_EQ(help.Context, 77);
        EXPECT_EQ(sColorDialogForm, nullptr) << "the form is freed";
        EXPECT_EQ(dlg->Color(), c.Ok ? Green : Blue) << c.What;
        ASSERT_GT(dlg->CustomColors()->Count(), 0) << c.What;
        EXPECT_EQ(dlg->CustomColors()->Strings(0), UnicodeString(L"00FF00")) << c.What << ": the added colour stays";
        help.Context = -1;
    }
    Application->OnModalBegin = TNotifyEvent();
    Application->OnHelp = THelpEvent();
}

TEST_F(ColorForms, TheRequestsLayoutAndTheDialogSeam)
{
    TOwnerDialog owner;
    struct Case {
        bool FullOpen, PreventFullOpen, ShowHelp;
        int Width;
        bool DefineEnabled;
    } cases[] = {
        {true, false, false, 541, false},
        {false, false, true, 235, true},
        {false, true, false, 235, false},
    };
    for (const Case& c : cases) {
        TsColorFormRequest r;
        r.FullOpen = c.FullOpen;
        r.PreventFullOpen = c.PreventFullOpen;
        r.ShowHelp = c.ShowHelp;
        r.Owner = &owner;
        int width = 0;
        bool define = false, help = false;
        int helps = owner.Helps;
        OnModal([&](TsColorDialogForm* f) {
            width = f->Width();
            define = f->sBitBtn4->Enabled();
            help = f->sBitBtn5->Visible();
            if (help)
                PostButton(f->sBitBtn5);
            if (define)
                PostButton(f->sBitBtn4);
            ::PostMessageW(f->Handle(), WM_CLOSE, 0, 0);
        });
        EXPECT_FALSE(ExecuteColorDialogForm(r)) << "closed by its window: a Cancel";
        EXPECT_EQ(width, c.Width);
        EXPECT_EQ(define, c.DefineEnabled);
        EXPECT_EQ(help, c.ShowHelp);
        EXPECT_EQ(owner.Helps, helps + (c.ShowHelp ? 1 : 0));
    }
    // The dialog's colour is shown first, and the dialog hears of it.
    TsColorDialogForm* f = Shown();
    f->Hide();
    f->SetOwnerDialog(&owner);
    const int shows = owner.Shows;
    f->Show();
    EXPECT_EQ(f->SelectedColor(), owner.Color);
    EXPECT_EQ(owner.Shows, shows + 1);
    f->SetOwnerDialog(nullptr);
    // "Define colors" widens the form to the whole editor and disables itself.
    f->SetWidth(235);
    f->sBitBtn4->SetEnabled(true);
    f->sBitBtn4->Click();
    EXPECT_EQ(f->Width(), 541);
    EXPECT_FALSE(f->sBitBtn4->Enabled());
    Dlg.reset();

    // Through the dialog seam nothing is shown: the answer is the result.
    Application->OnModalBegin = TNotifyEvent();
    TDialogSeamScope seam;
    seam.Answer(mrOk);
    TsColorFormRequest r;
    r.Color = 0x123456;
    EXPECT_TRUE(ExecuteColorDialogForm(r));
    EXPECT_EQ(r.Color, TColor(0x123456));
    ASSERT_EQ(seam.Count(), 1u);
    EXPECT_EQ(seam.Last().Kind, TDialogKind::ModalForm);
    EXPECT_EQ(seam.Last().Caption, kvs_ColorDlgTitle);
    EXPECT_FALSE(ExecuteColorDialogForm(r)) << "the seam's default answer cancels";
}

TEST_F(ColorForms, TheScreenPickerChoosesAPixelOfTheFrozenScreen)
{
    TsColorDialogForm* f = Shown(Red);
    constexpr TColor picked = 0x2A7B3C;
    TRect panelAt{}, wantPanel{};
    TColor preview = 0;
    OnModal([&](TsColorDialogForm* d) {
        // (Set before the picker's loop starts.)
        EXPECT_NE(d->b, nullptr);
        // The preview panel lies exactly over the chosen colour's panel.
        TMonitor* m = d->Monitor();
        const TPoint s = d->SelectedPanel->ClientToScreen(TPoint(0, 0));
        wantPanel = Bounds(s.x - m->Left() - 1, s.y - m->Top() - 1, d->SelectedPanel->Width(),
                           d->SelectedPanel->Height());
        panelAt = d->PickPanel->BoundsRect();
        preview = ColorToRGB(d->PickPanel->Color());
        // A known screen: every pixel tells where it is.
        const TBitmapRows rows = d->b->Rows();
        for (int y = 0; y < rows.Height; ++y)
            for (int x = 0; x < rows.Width; ++x) {
                uint8_t* p = rows.Pixel(x, y);
                p[0] = 0x3C;
                p[1] = uint8_t(y);
                p[2] = uint8_t(x);
            }
        FillDC(d->b->Canvas()->Handle(), Bounds(40, 30, 1, 1), picked);
        TWinControl* pick = d->PickPanel->Parent();
        ::PostMessageW(pick->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(70, 50));
        ::PostMessageW(pick->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 30));
        ::PostMessageW(pick->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(40, 30));
    });
    f->sSpeedButton1->Click();
    EXPECT_TRUE(panelAt == wantPanel);
    EXPECT_EQ(preview, Red);
    EXPECT_EQ(f->PickColor, picked);
    EXPECT_EQ(f->SelectedColor(), picked);
    EXPECT_EQ(f->sEditHex->Text(), ColorToHexText(picked));
    EXPECT_EQ(f->b, nullptr);
    EXPECT_EQ(f->PickPanel, nullptr);

    // Esc closes it and the colour stays.
    OnModal([&](TsColorDialogForm* d) {
        TWinControl* pick = d->PickPanel->Parent();
        ::PostMessageW(pick->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
    });
    f->sSpeedButton1->Click();
    EXPECT_EQ(f->SelectedColor(), picked);
    EXPECT_EQ(f->b, nullptr);
}

// The form against the built-in skin: the dialog's own background behind
// the controls, the palettes' cells, the chosen colour's panel, the field,
// the bar and the marker in the skin's font colour.
TEST_F(ColorForms, ThePictureAgainstTheBuiltInSkin)
{
    TsColorDialogForm* f = Shown(0x2080C0);
    ASSERT_TRUE(f->sSkinProvider1->SkinData()->Skinned());
    TOwned<TBitmap> b = ClientPicture(f);
    const int dialog = Manager->GetSkinIndex(L"DIALOG");
    ASSERT_GE(dialog, 0);
    const TColor back = ColorToRGB(Manager->gd[size_t(dialog)].Color);
    EXPECT_EQ(Px(b.get(), 229, 4), back) << "between the palettes and the field";
    EXPECT_EQ(Px(b.get(), 530, 200), back) << "right of the marker";
    // Cells of both palettes.
    for (int i : {0, 9, 27, 47}) {
        const TPoint p = CellCentre(f->MainPal, i);
        EXPECT_EQ(Px(b.get(), 1 + p.x, 21 + p.y), f->MainPal->ColorsArray[size_t(i)].Color) << i;
    }
    EXPECT_EQ(Px(b.get(), 1 + CellCentre(f->AddPal, 5).x, 205 + CellCentre(f->AddPal, 5).y), White);
    // The chosen colour inside its panel's frame.
    EXPECT_EQ(Commonest(b.get(), Bounds(240, 280, 120, 60), clNone), TColor(0x2080C0));
    // The field and the bar.
    EXPECT_EQ(Px(b.get(), 234 + 200, 8 + 200), FieldColor(200, 200, 260, 260));
    for (int row : {0, 100, 200})
        EXPECT_EQ(Px(b.get(), 502 + 5, 8 + row), BarRowColor(f->InternalColor, row, 260)) << row;
    // The marker in the skin's font colour.
    const TColor ink = ColorToRGB(Manager->GetGlobalFontColor());
    EXPECT_EQ(Px(b.get(), 522 + 3, 8 + f->GradY), ink);
    EXPECT_NE(Px(b.get(), 522 + 3, 8 + f->GradY + 7), ink);
    // The buttons are the skin's: not the form's background.
    EXPECT_NE(Px(b.get(), 7 + 34, 352 + 3), back);
}

// Bitmaps live as long as the form: a form closed but not yet freed still
// paints its field.
TEST_F(ColorForms, AClosedFormStillPaintsAndTeardownLeavesNothing)
{
    TsColorDialogForm* f = Shown(Red);
    f->Close();
    ASSERT_NE(f->ExtBmp, nullptr);
    f->Show();
    TOwned<TBitmap> b = ClientPicture(f);
    EXPECT_EQ(Px(b.get(), 234 + 100, 8 + 100), FieldColor(100, 100, 260, 260));
    Dlg.reset();

    auto round = [&](bool Modal) {
        if (Modal) {
            TsColorFormRequest r;
            OnModal([&](TsColorDialogForm* d) {
                PostClick(d->ColorPanel, TPoint(30, 30));
                PostClick(d->GradPanel, TPoint(5, 30));
                PostButton(d->sBitBtn3);
                PostButton(d->sBitBtn1);
            });
            ExecuteColorDialogForm(r);
            Application->OnModalBegin = TNotifyEvent();
        } else {
            TsColorDialogForm* d = Shown(Green);
            ClickAt(d->ColorPanel, TPoint(50, 60), Input, false);
            DragTo(d->ColorPanel, TPoint(80, 90), Input);
            Release(d->ColorPanel, TPoint(80, 90));
            ClickAt(d->GradPanel, TPoint(5, 150), Input);
            TypeInto(d->sEditHex, L"C0FFEE");
            d->sBitBtn3->Click();
            OnModal([&](TsColorDialogForm* x) {
                ::PostMessageW(x->PickPanel->Parent()->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
            });
            d->sSpeedButton1->Click();
            Application->OnModalBegin = TNotifyEvent();
            ClientPicture(d);
            Dlg.reset();
        }
        Application->ProcessMessages();
    };
    round(false);
    round(true);
    const TResourceCount before = CountResources();
    for (int i = 0; i < 3; ++i) {
        round(false);
        round(true);
    }
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

// The form skinned at both widths and unskinned, with the screen picker's
// preview: build/artifacts/colour_dialog_sheet.png.
TEST_F(ColorForms, ContactSheet)
{
    TOwned<TBitmap> sheet(New<TBitmap>(1130, 900, pf24bit));
    HDC dc = sheet->Canvas()->Handle();
    ::PatBlt(dc, 0, 0, 1130, 900, WHITENESS);
    auto place = [&](TWinControl* C, int X, int Y) {
        TOwned<TBitmap> shot = OnScreen(C);
        ::BitBlt(dc, X, Y, shot->Width(), shot->Height(), shot->Canvas()->Handle(), 0, 0, SRCCOPY);
    };

    // Skinned, at full width, with custom colours, a palette cell chosen
    // and a hue taken from the field.
    TsColorDialogForm* f = Shown(0x2080C0);
    for (TColor c : {TColor(0x2080C0), White, TColor(0x7F3F00)}) {
        f->SetCurrentColor(c);
        f->sBitBtn3->Click();
    }
    ClickAt(f->MainPal, CellCentre(f->MainPal, 13), Input);
    ClickAt(f->ColorPanel, TPoint(150, 60), Input);
    ClickAt(f->GradPanel, TPoint(5, 170), Input);
    place(f, 10, 10);
    // The palettes alone.
    f->SetWidth(235);
    place(f, 570, 10);
    // Unskinned.
    f->SetWidth(541);
    Manager->SetActive(false);
    Application->ProcessMessages();
    TypeInto(f->sEditHex, L"40C080");
    place(f, 10, 450);
    Manager->SetActive(true);
    ::GdiFlush();
    SaveArtifact(sheet.get(), "colour_dialog_sheet.png");
    EXPECT_GT(Colours(sheet.get(), TRect(0, 0, 1130, 900)).size(), 200u);
}

} // namespace
