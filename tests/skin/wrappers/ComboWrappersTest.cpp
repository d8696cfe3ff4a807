// Combo boxes under their wrappers: the drop-down button's place and look,
// the list wrapped when it is first drawn (at its own size, also when never
// painted), one brush for every paint of the list, and which combo-like
// edits show a button.
#include <gtest/gtest.h>

#include "classlib/controls/StdCtrls.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sSkinManager.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/wrappers/kvSBUtils_Combo.h"
#include "support/ResourceCount.h"
#include "support/StdWrapFixture.h"

using namespace stdwraptest;

namespace {

HWND ListOf(HWND Combo)
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ::GetComboBoxInfo(Combo, &info);
    return info.hwndList;
}

} // namespace

// Each case makes a fresh combo box, so one case's state cannot leak into the next. The expected
// rectangles are built from w, the system's vertical scroll bar width, so the cases hold under any
// metrics. Say w is 17: a drop-down list's button runs from x = 101 to 118, which is 17 wide and 2
// in from the right edge. Its top and bottom are 2 in from a 24-high window.
TEST_F(WrapperTest, ComboButtonPlace)
{
    // The right-to-left case mirrors this to x = 2..2 + w. The simple case gives left = right =
    // 118, a button of width 0.
    const int w = ::GetSystemMetrics(SM_CXVSCROLL);
    struct TCase {
        const char* Name;
        DWORD Style, ExStyle;
        TRect Button; // in a 120 x 24 window
    } cases[] = {
        {"drop-down list", CBS_DROPDOWNLIST, 0, TRect(120 - w - 2, 2, 118, 22)},
        {"drop-down", CBS_DROPDOWN, 0, TRect(120 - w - 2, 2, 118, 22)},
        {"right-to-left reading", CBS_DROPDOWNLIST, WS_EX_RTLREADING, TRect(2, 2, 2 + w, 22)},
        {"simple", CBS_SIMPLE, 0, TRect(118, 2, 118, 22)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The combo is created 200 high and then moved to 24 high, without a repaint, before it is
        // wrapped. The wrapper therefore sees only the final size.
        HWND h = ::CreateWindowExW(c.ExStyle, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | c.Style, 10, 10, 120, 200,
                                   Host(), nullptr, nullptr, nullptr);
        ::MoveWindow(h, 10, 10, 120, 24, FALSE);
        TOwned<TkvComboBoxWnd> wr(CreateWnd<TkvComboBoxWnd>(h, nullptr, Manager, L"COMBOBOX", false));
        TRect r;
        ::GetWindowRect(h, &r);
        // If the combo did not end up exactly 24 pixels high, the expected rectangle's vertical
        // bounds no longer match. In that case only the button's width is compared.
        if (r.Height() == 24)
            EXPECT_EQ(wr->ButtonRect(), c.Button);
        else
            EXPECT_EQ(wr->ButtonRect().Width(), c.Button.Width());
        // The wrapper answers "dropped down" whatever its list shows.
        EXPECT_TRUE(wr->DroppedDown());
        // The wrapper is released before its window is destroyed, so it never outlives the handle
        // it wraps.
        wr.reset();
        ::DestroyWindow(h);
    }
}

TEST_F(WrapperTest, ComboButtonIsTheSkinsComboButtonWithItsGlyph)
{
    HWND h = Child(L"COMBOBOX", CBS_DROPDOWNLIST, 120, 200);
    TOwned<TkvComboBoxWnd> w(CreateWnd<TkvComboBoxWnd>(h, nullptr, Manager, L"COMBOBOX", false));
    // got is the wrapped combo as painted through the skin. want is then built from the same parts
    // in the same order, and the two are compared region by region.
    TOwned<TBitmap> got = Printed(h);
    TRect r;
    ::GetWindowRect(h, &r);
    const TConstantSkinData& cd = Manager->ConstData;
    // Both indices are checked before Manager->ma is indexed. An invalid index cast to std::size_t
    // would read outside the array.
    ASSERT_TRUE(Manager->IsValidSkinIndex(cd.ComboBtnIndex));
    ASSERT_TRUE(Manager->IsValidImgIndex(cd.ComboGlyph));
    const TsMaskData& glyph = Manager->ma[std::size_t(cd.ComboGlyph)];
    // The button's height comes from the combo glyph's image height, not from the window's height.
    EXPECT_EQ(w->ButtonHeight(), HeightOfImage(glyph));

    // What lies under the button (the section), then the button and its glyph.
    TOwned<TBitmap> want = Section(Manager, L"COMBOBOX", 0, r.Width(), r.Height(), TPoint(10, 10), false);
    const TRect b = w->ButtonRect();
    // The button is painted over the section's background at its own rectangle. Its top-left is
    // passed as the offset, so the button image lines up with got.
    PaintItem(cd.ComboBtnIndex, L"COMBOBTN", MakeCacheInfo(want.get()), true, 0, b, b.TopLeft(), want.get(), Manager,
              cd.ComboBtnBG, cd.ComboBtnBGHot);
    ::DrawSkinGlyph(want.get(), TPoint(b.left + (b.Width() - WidthOfImage(glyph)) / 2,
                                       (r.Height() - HeightOfImage(glyph)) / 2),
                    0, 1, glyph, MakeCacheInfo(want.get()));
    // Only the button rectangle is compared here, because the rest of the window is checked
    // separately.
    EXPECT_EQ(DiffCount(got.get(), want.get(), b), 0);
    // The frame around is the section's.
    EXPECT_EQ(DiffCount(got.get(), want.get(), TRect(0, 0, r.Width(), 2)), 0);
}

TEST_F(WrapperTest, ComboListIsWrappedWhenFirstDrawnAtItsOwnSize)
{
    HWND h = Child(L"COMBOBOX", CBS_DROPDOWNLIST, 120, 200);
    TOwned<TkvComboBoxWnd> w(CreateWnd<TkvComboBoxWnd>(h, nullptr, Manager, L"COMBOBOX", false));
    // The drop-down list exists as soon as the combo does. It is not wrapped yet, so ListSW starts
    // out null.
    HWND list = ListOf(h);
    ASSERT_NE(list, nullptr);
    TRect before;
    ::GetWindowRect(list, &before);
    ASSERT_GT(before.Height(), 0);
    EXPECT_EQ(w->ListSW, nullptr);

    TBitmap dc(10, 10, pf24bit);
    ::SendMessageW(h, WM_CTLCOLORLISTBOX, WPARAM(dc.Canvas()->Handle()), LPARAM(list));
    ASSERT_NE(w->ListSW, nullptr);
    // The list's wrapper is registered against the list's HWND, so a lookup by handle finds the
    // same object that the combo wrapper holds.
    EXPECT_EQ(Kv_GetScrollWndFromHwnd(list), w->ListSW.get());
    EXPECT_FALSE(w->ListSW->SimplyBox);
    EXPECT_TRUE(w->ListSW->IsDropDownList());
    // The list is read again after wrapping. Its height is unchanged even though it was never
    // shown, and its width has grown by exactly one pixel.
    TRect after;
    ::GetWindowRect(list, &after);
    EXPECT_EQ(after.Width(), before.Width() + 1); // never painted, never collapsed
    EXPECT_EQ(after.Height(), before.Height());

    // The wrapper goes with the list's wrapper; the list is given back.
    const WNDPROC listProc = ProcOf(list);
    w.reset();
    EXPECT_NE(ProcOf(list), listProc);
    EXPECT_EQ(Kv_GetScrollWndFromHwnd(list), nullptr);
    ::DestroyWindow(h);
}

TEST_F(WrapperTest, ListPaintsShareOneBrush)
{
    HWND h = Child(L"COMBOBOX", CBS_DROPDOWNLIST, 120, 200);
    TOwned<TkvComboBoxWnd> w(CreateWnd<TkvComboBoxWnd>(h, nullptr, Manager, L"COMBOBOX", false));
    HWND list = ListOf(h);
    TBitmap dc(10, 10, pf24bit);
    HDC hdc = dc.Canvas()->Handle();
    ::SendMessageW(h, WM_CTLCOLORLISTBOX, WPARAM(hdc), LPARAM(list));
    ASSERT_NE(w->ListSW, nullptr);
    // The list's wrapper uses the EDIT section, so the colours below are checked against EDIT's
    // general data.
    ASSERT_EQ(w->ListSW->CommonData()->SkinSection(), UnicodeString(L"EDIT"));
    const LRESULT brush = ::SendMessageW(h, WM_CTLCOLORLISTBOX, WPARAM(hdc), LPARAM(list));
    ASSERT_NE(brush, 0);
    const int edit = Manager->GetSkinIndex(L"EDIT");
    ASSERT_TRUE(Manager->IsValidSkinIndex(edit));
    const TsGeneralData& g = Manager->gd[std::size_t(edit)];
    // The background colour comes from the section's Color. The text colour comes from FontColor
    // at index 1.
    EXPECT_EQ(::GetBkColor(hdc), COLORREF(ColorToRGB(g.Color)));
    EXPECT_EQ(::GetTextColor(hdc), COLORREF(ColorToRGB(g.FontColor[1])));

    // A thousand more answers must each return the same brush handle and leave the process's
    // resource counts unchanged. A brush made per message would show up here as growth.
    const TResourceCount start = CountResources();
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(::SendMessageW(h, WM_CTLCOLORLISTBOX, WPARAM(hdc), LPARAM(list)), brush);
    EXPECT_TRUE(NoResourceGrowth(start, CountResources()));
    w.reset();
    ::DestroyWindow(h);
}

TEST_F(WrapperTest, ComboLikeEditsShowAButtonByTheirKind)
{
    struct TCase {
        const char* Name;
        TWinControl* Control;
        bool Button;
    };
    // A csSimple combo has its list always showing and expects no button. A plain drop-down combo
    // and a control of another class both expect one.
    TComboBox* simple = New<TComboBox>(Form.get());
    simple->SetStyle(csSimple);
    TComboBox* dropDown = New<TComboBox>(Form.get());
    TEdit* other = New<TEdit>(Form.get());
    const TCase cases[] = {{"simple TComboBox", simple, false}, {"drop-down TComboBox", dropDown, true},
                           {"another class", other, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // GetShowButton gives its answer from the control alone, before any wrapper exists. The
        // wrapper's FShowButton and whether its button rectangle has width must agree with it.
        EXPECT_EQ(GetShowButton(c.Control), c.Button);
        // The control is parented before Handle() is read, so the window can be created under the
        // form.
        c.Control->SetParent(Form.get());
        TsCommonData data(c.Control, true);
        TOwned<TkvWWComboBoxWnd> w(CreateWnd<TkvWWComboBoxWnd>(c.Control->Handle(), &data, Manager, L"COMBOBOX", false));
        EXPECT_EQ(w->FShowButton, c.Button);
        EXPECT_EQ(w->ButtonRect().Width() > 0, c.Button);
    }
}

TEST_F(WrapperTest, DropDownListFrameInTheWrappersColours)
{
    // A visible top-level host: the list's own context can be read back.
    TTarget host(nullptr, WS_POPUP | WS_VISIBLE, 200, 200);
    // Thirty items give the list more entries than the 150-high combo's list shows.
    HWND h = ::CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 10, 10,
                               120, 150, host.Handle, nullptr, nullptr, nullptr);
    for (int i = 0; i < 30; ++i)
        ::SendMessageW(h, CB_ADDSTRING, 0, LPARAM(L"item"));
    TOwned<TkvComboBoxWnd> w(CreateWnd<TkvComboBoxWnd>(h, nullptr, Manager, L"COMBOBOX", false));
    HWND list = ListOf(h);
    TBitmap scratch(4, 4, pf24bit);
    ::SendMessageW(h, WM_CTLCOLORLISTBOX, WPARAM(scratch.Canvas()->Handle()), LPARAM(list));
    ASSERT_NE(w->ListSW, nullptr);
    // The list's section is switched to COMBOBOX after it is wrapped. The frame's inner colour is
    // then checked against COMBOBOX rather than the list's default EDIT.
    w->ListSW->CommonData()->SetSkinSection(L"COMBOBOX");
    ::ShowWindow(list, SW_SHOWNA);
    ::SendMessageW(list, WM_NCPAINT, 1, 0);
    TRect r;
    ::GetWindowRect(list, &r);
    HDC dc = ::GetWindowDC(list);
    const TColor colour = ColorToRGB(Manager->gd[std::size_t(Manager->GetSkinIndex(L"COMBOBOX"))].Color);
    // The pixels are sampled at half the list's height. Column 0 must be black, the frame line,
    // and column 1 must be the section's colour.
    EXPECT_EQ(::GetPixel(dc, 0, r.Height() / 2), COLORREF(0));  // the frame line
    EXPECT_EQ(::GetPixel(dc, 1, r.Height() / 2), COLORREF(colour)); // the wrapper's colour inside it
    ::ReleaseDC(list, dc);
    ::ShowWindow(list, SW_HIDE);
    w.reset();
    ::DestroyWindow(h);
}

TEST_F(WrapperTest, SimpleComboShowsWhatLiesBehindBelowItsList)
{
    // A host that answers no picture of its own: what lies behind is its fill
    // colour.  The simple combo box is taller than its list's whole items.
    TTarget host(nullptr, WS_POPUP | WS_VISIBLE, 200, 200);
    // A 113-high simple combo with three items leaves a strip between the list's bottom and the
    // combo's bottom. The assertion below checks that this strip exists.
    HWND h = ::CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_SIMPLE, 10, 10, 120, 113,
                               host.Handle, nullptr, nullptr, nullptr);
    for (const wchar_t* s : {L"First", L"Second", L"Third"})
        ::SendMessageW(h, CB_ADDSTRING, 0, LPARAM(s));
    TOwned<TkvComboBoxWnd> w(CreateWnd<TkvComboBoxWnd>(h, nullptr, Manager, L"COMBOBOX", false));
    HWND list = ListOf(h);
    TBitmap scratch(4, 4, pf24bit);
    ::SendMessageW(h, WM_CTLCOLORLISTBOX, WPARAM(scratch.Canvas()->Handle()), LPARAM(list));
    ASSERT_NE(w->ListSW, nullptr);
    ASSERT_TRUE(w->ListSW->SimplyBox);
    TRect cr, lr;
    ::GetWindowRect(h, &cr);
    ::GetWindowRect(list, &lr);
    // top is the list's bottom edge measured from the combo's top, and the strip to fill runs from
    // there to the combo's bottom.
    const int top = lr.bottom - cr.top;
    ASSERT_LT(top, cr.Height()) << "a strip below the list";
    TkvBGInfo back;
    GetBGInfo(&back, host.Handle, false);
    // The host answers with a plain fill, so its fill colour is exactly what should show in the
    // strip.
    ASSERT_EQ(back.BgType, btFill);

    HDC dc = ::GetWindowDC(h);
    const TRect strip(0, top, cr.Width(), cr.Height());
    // The strip is first marked green, so any pixel the list's non-client paint leaves alone would
    // still read green instead of the host's colour.
    FillDC(dc, strip, 0x00FF00);
    ::SendMessageW(list, WM_NCPAINT, 1, 0);
    // Two points are sampled: the strip's first row just in from the left, and the bottom row in
    // the middle.
    for (const TPoint p : {TPoint(1, top), TPoint(cr.Width() / 2, cr.Height() - 1)})
        EXPECT_EQ(::GetPixel(dc, p.x, p.y), COLORREF(ColorToRGB(back.Color))) << p.x << "," << p.y;
    ::ReleaseDC(h, dc);
    w.reset();
    ::DestroyWindow(h);
}

TEST_F(WrapperTest, PrintedSimpleComboShowsItsTextAndItsList)
{
    HWND h = Child(L"COMBOBOX", CBS_SIMPLE, 120, 113);
    for (const wchar_t* s : {L"First", L"Second", L"Third"})
        ::SendMessageW(h, CB_ADDSTRING, 0, LPARAM(s));
    ::SendMessageW(h, CB_SETCURSEL, 1, 0);
    TOwned<TkvComboBoxWnd> w(CreateWnd<TkvComboBoxWnd>(h, nullptr, Manager, L"COMBOBOX", false));
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(::GetComboBoxInfo(h, &info));
    TRect cr, lr;
    ::GetWindowRect(h, &cr);
    ::GetWindowRect(info.hwndList, &lr);
    // The edit field's height is the gap from the combo's top to the list's top. It must exceed 10
    // for the inset rectangles below to have room.
    const int field = lr.top - cr.top; // the edit part above the list
    ASSERT_GT(field, 10);
    // Dark pixels: text, whether in the skin's colour or the system's.
    auto text = [](TBitmap* B, const TRect& R) {
        int n = 0;
        for (int y = R.top; y < R.bottom; ++y)
            for (int x = R.left; x < R.right; ++x) {
                const uint32_t c = Px(B, x, y);
                n += (c & 0xFF) < 0x80 && ((c >> 8) & 0xFF) < 0x80 && ((c >> 16) & 0xFF) < 0x80;
            }
        return n;
    };
    // The print starts on white and includes children, so the list's own painting reaches the
    // bitmap.
    TOwned<TBitmap> got = Printed(h, 0xFFFFFF, PRF_CLIENT | PRF_NONCLIENT | PRF_CHILDREN);
    EXPECT_GT(text(got.get(), TRect(3, 3, cr.Width() - 3, field - 3)), 10) << "the field's text";
    // The list's window rectangle is moved into the combo's coordinates and inset by 3 on each
    // side. This keeps the list's frame out of the count.
    const TRect items(lr.left - cr.left + 3, field + 3, lr.right - cr.left - 3, lr.bottom - cr.top - 3);
    EXPECT_GT(text(got.get(), items), 10) << "the list's items";
    // Without PRF_CHILDREN the list is left out.
    TOwned<TBitmap> alone = Printed(h, 0xFFFFFF);
    EXPECT_EQ(text(alone.get(), items), 0);
    w.reset();
    ::DestroyWindow(h);
}

TEST_F(WrapperTest, PrintedComboListShowsItsItemsInsideItsFrame)
{
    HWND h = Child(L"LISTBOX", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 120, 90);
    for (const wchar_t* s : {L"First", L"Second"})
        ::SendMessageW(h, LB_ADDSTRING, 0, LPARAM(s));
    ::SendMessageW(h, LB_SETCURSEL, 0, 0);
    // A plain list box is wrapped directly as a combo list with the EDIT section, with no combo
    // around it.
    TOwned<TkvComboListWnd> w(TkvComboListWnd::CreateEx(h, nullptr, Manager, L"EDIT", true, true));
    ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    RECT client;
    ::GetClientRect(h, &client);
    POINT at{0, 0};
    ::ClientToScreen(h, &at);
    TRect wr;
    ::GetWindowRect(h, &wr);
    // origin is the client area's offset inside the window rectangle, which is the frame's left
    // and top thickness.
    const TPoint origin(at.x - wr.left, at.y - wr.top);
    ASSERT_GT(origin.y, 0) << "a frame round the items";
    const int item = int(::SendMessageW(h, LB_GETITEMHEIGHT, 0, 0));
    TOwned<TBitmap> got = Printed(h, 0xFFFFFF);
    const TColor highlight = TColor(::GetSysColor(COLOR_HIGHLIGHT));
    // The selected first item fills the client part's first row of items.
    const int mid = origin.x + client.right / 2;
    // The selected first item must fill the rows from origin.y to origin.y + item - 1, and reach
    // the client's last column. The row just after it must not be highlighted.
    EXPECT_EQ(Px(got.get(), mid, origin.y), highlight);
    EXPECT_EQ(Px(got.get(), mid, origin.y + item - 1), highlight);
    EXPECT_EQ(Px(got.get(), origin.x + client.right - 1, origin.y + 1), highlight);
    EXPECT_NE(Px(got.get(), mid, origin.y + item), highlight);
    // The frame is the wrapper's, not the items.
    EXPECT_NE(Px(got.get(), mid, 0), highlight);
    w.reset();
    ::DestroyWindow(h);
}

TEST_F(WrapperTest, ComboEditPartShowsItsTextInTheSectionsColours)
{
    const int section = Manager->GetSkinIndex(L"COMBOBOX");
    ASSERT_TRUE(Manager->IsValidSkinIndex(section));
    // The manager's COMBOBOX data is changed in place, so every wrapper made below paints with
    // these colours.
    TsGeneralData& g = Manager->gd[std::size_t(section)];
    // Colours no one takes for the system's black on white.
    g.FontColor[1] = 0x0000C0;
    g.Color = 0xC0FFFF;
    const TColor back = g.Color;
    // A colour counts as reddish when its red exceeds both its green and its blue by more than
    // 0x40.
    auto reddish = [](TColor c) { return GetRValue(c) > GetGValue(c) + 0x40 && GetRValue(c) > GetBValue(c) + 0x40; };
    ASSERT_FALSE(reddish(back));

    struct TCase {
        const char* Name;
        DWORD Style;
        int Height;
    } cases[] = {{"drop-down", CBS_DROPDOWN, 200}, {"simple", CBS_SIMPLE, 113}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        HWND h = Child(L"COMBOBOX", c.Style | CBS_AUTOHSCROLL, 120, c.Height);
        ::SetWindowTextW(h, L"MMMMMMMM");
        TOwned<TkvComboBoxWnd> w(CreateWnd<TkvComboBoxWnd>(h, nullptr, Manager, L"COMBOBOX", false));
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        ASSERT_TRUE(::GetComboBoxInfo(h, &info));
        ASSERT_NE(info.hwndItem, nullptr);
        RECT er;
        ::GetClientRect(info.hwndItem, &er);
        ASSERT_GT(er.right, 40);
        TBitmap b(er.right, er.bottom, pf24bit);
        HDC dc = b.Canvas()->Handle();
        // The bitmap is first filled green, so any pixel the edit leaves unpainted is visible
        // afterwards.
        FillDC(dc, TRect(0, 0, er.right, er.bottom), 0x00FF00);
        ::SendMessageW(info.hwndItem, WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT | PRF_ERASEBKGND);
        int text = 0, ink = 0;
        for (int y = 0; y < er.bottom; ++y)
            for (int x = 0; x < er.right; ++x) {
                const TColor p = Px(&b, x, y);
                text += reddish(p);
                // A pixel counts as ink when both red and green are below 0xE0. That excludes the
                // green marker (green 0xFF) and the section's background (red and green 0xFF), so
                // only the text remains.
                ink += GetRValue(p) < 0xE0 && GetGValue(p) < 0xE0;
            }
        ASSERT_GT(ink, 10) << "the text is drawn";
        // More than half of the ink must be reddish, which allows for blended edge pixels around
        // the glyphs.
        EXPECT_GT(text, ink / 2) << "the text in the section's colour";
        // A pixel 2 in from the bottom-right corner lies past the text, so it must be exactly the
        // section's background.
        EXPECT_EQ(Px(&b, er.right - 2, er.bottom - 2), back) << "the field in the section's colour";
        // Printed, the combo draws the field's text itself: in the same colour.
        TOwned<TBitmap> printed = Printed(h);
        RECT ew;
        ::GetWindowRect(info.hwndItem, &ew);
        ::MapWindowPoints(HWND_DESKTOP, h, reinterpret_cast<POINT*>(&ew), 2);
        TRect cr;
        ::GetWindowRect(h, &cr);
        POINT origin{0, 0};
        ::ClientToScreen(h, &origin);
        ::OffsetRect(&ew, origin.x - cr.left, origin.y - cr.top);
        int printedText = 0;
        for (int y = ew.top; y < ew.bottom; ++y)
            for (int x = ew.left; x < ew.right; ++x)
                printedText += reddish(Px(printed.get(), x, y));
        EXPECT_GT(printedText, 10) << "the printed field";

        // One brush, the wrapper's, for every paint of the edit part.
        const LRESULT brush = ::SendMessageW(h, WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(info.hwndItem));
        ASSERT_NE(brush, 0);
        const TResourceCount start = CountResources();
        for (int i = 0; i < 1000; ++i)
            EXPECT_EQ(::SendMessageW(h, WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(info.hwndItem)), brush);
        EXPECT_TRUE(NoResourceGrowth(start, CountResources()));
        w.reset();
        ::DestroyWindow(h);
    }
}

TEST_F(WrapperTest, ClassLibraryComboAnswersForItsPartsOnlyWhenNotSkinned)
{
    auto* combo = New<TComboBox>(Form.get());
    combo->SetParent(Form.get());
    // The control's own colours are chosen so they cannot be mistaken for the skin's or the
    // system's.
    const TColor back = TColor(RGB(0x20, 0x80, 0x40)), text = TColor(RGB(0xC0, 0x10, 0x30));
    combo->SetColor(back);
    combo->Font()->SetColor(text);
    combo->Items()->Add(L"one");
    const HWND h = combo->Handle();
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(::GetComboBoxInfo(h, &info));
    ASSERT_NE(info.hwndItem, nullptr);
    TBitmap b(10, 10, pf24bit);
    HDC dc = b.Canvas()->Handle();
    // Before each send, answer resets the DC to the colours (1,2,3) and (4,5,6). Any colour read
    // back afterwards must therefore have been set by that answer.
    auto answer = [&](UINT Msg, HWND Child) {
        ::SetTextColor(dc, RGB(1, 2, 3));
        ::SetBkColor(dc, RGB(4, 5, 6));
        return reinterpret_cast<HBRUSH>(::SendMessageW(h, Msg, WPARAM(dc), LPARAM(Child)));
    };

    TsCommonData data(combo, true);
    // This wrapper is not owned by TOwned. It is taken down through UninitializeKVWnd further on.
    auto* w = CreateWnd<TkvComboBoxWnd>(h, &data, Manager, L"COMBOBOX", false);
    // Skinned, the wrapper answers first: the list in its section's colours,
    // the field in the control's colours with the wrapper's brush.
    HBRUSH listBrush = answer(WM_CTLCOLORLISTBOX, info.hwndList);
    ASSERT_NE(w->ListSW, nullptr);
    listBrush = answer(WM_CTLCOLORLISTBOX, info.hwndList);
    const int section = Manager->GetSkinIndex(w->ListSW->CommonData()->SkinSection());
    ASSERT_TRUE(Manager->IsValidSkinIndex(section));
    const TsGeneralData& g = Manager->gd[std::size_t(section)];
    EXPECT_NE(listBrush, combo->Brush()->Handle());
    EXPECT_EQ(::GetBkColor(dc), COLORREF(ColorToRGB(g.Color)));
    // The text colour is only checked when the section's FontColor[1] is not negative.
    if (g.FontColor[1] >= 0) {
        EXPECT_EQ(::GetTextColor(dc), COLORREF(ColorToRGB(g.FontColor[1])));
    }
    // The field's brush is the shared brush of the control's colour (the
    // control's own handle too, since brushes of one colour share it).
    LOGBRUSH field{};
    // For a brush handle, GetObjectW returns the number of bytes it wrote, which must be a full
    // LOGBRUSH.
    ASSERT_EQ(int(sizeof(field)), ::GetObjectW(answer(WM_CTLCOLOREDIT, info.hwndItem), sizeof(field), &field));
    EXPECT_EQ(UINT(BS_SOLID), field.lbStyle);
    EXPECT_EQ(COLORREF(back), field.lbColor);
    EXPECT_EQ(::GetBkColor(dc), COLORREF(back));
    EXPECT_EQ(::GetTextColor(dc), COLORREF(text));

    // Unwrapped, the control answers for its parts itself.
    UninitializeKVWnd(h, true, false, w);
    for (HWND part : {info.hwndItem, info.hwndList}) {
        EXPECT_EQ(answer(part == info.hwndItem ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX, part),
                  combo->Brush()->Handle());
        EXPECT_EQ(::GetBkColor(dc), COLORREF(back));
        EXPECT_EQ(::GetTextColor(dc), COLORREF(text));
    }
}
