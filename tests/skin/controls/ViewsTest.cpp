// The skinned views: the list view in report and virtual mode with its
// header painted from the built-in skin (states, free area, captions placed
// by their columns' formats, painting outside a paint, a print that is the
// screen's picture, also of a wrapped list's header, the header's subclassing
// across its life), its skinned bars kept current by inserts of both
// message forms, thumb tracking, the skin's colours given back on removal
// and a list made at run time following later skins; the memo and the
// tree view with skinned bars and their colours; streaming by class name,
// teardown orders and resource counts, and a contact sheet.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <vector>

#include "classlib/controls/ActnList.h"
#include "classlib/controls/ImgList.h"
#include "classlib/controls/SubclassWindow.h"
#include "classlib/streaming/FormReader.h"
#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/controls/sGauge.h"
#include "skin/controls/sListView.h"
#include "skin/controls/sMemo.h"
#include "skin/controls/sTreeView.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/wrappers/kvSBUtils_ListView.h"
#include "skin/wrappers/kvSBUtils_Scroll.h"
#include "support/ControlsFixture.h"
#include "support/FakeInput.h"
#include "support/ResourceCount.h"
#include "support/TextInk.h"

using namespace ctltest;

namespace {

// The window painted through WM_PRINT into a bitmap of its size.
TOwned<TBitmap> Printed(HWND Wnd, LPARAM Flags = PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND)
{
    TRect r;
    ::GetWindowRect(Wnd, &r);
    TOwned<TBitmap> b(New<TBitmap>(r.Width(), r.Height(), pf24bit));
    ::SendMessageW(Wnd, WM_PRINT, WPARAM(b->Canvas()->Handle()), Flags);
    ::GdiFlush();
    return b;
}

// Pixels of R in A that differ from B at Offset.
int DiffCount(TBitmap* A, const TRect& R, TBitmap* B, const TPoint& Offset = {0, 0})
{
    int n = 0;
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x)
            n += Px(A, x, y) != Px(B, x - R.left + Offset.x, y - R.top + Offset.y);
    return n;
}

struct TData : TObject {
    void Data(TObject*, TListItem* Item)
    {
        Item->SetCaption(L"row " + std::to_wstring(Item->Index()));
        Item->SubItems()->Add(std::to_wstring(Item->Index() * 7));
    }
};

class Views : public ControlsTest {
protected:
    TFakeInput Input;

    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->SetBounds(0, 0, 640, 480);
        Form->Show();
    }

    TsListView* NewList(const TRect& R, TViewStyle Style = vsReport, int Items = 40)
    {
        auto* lv = New<TsListView>(Form.get());
        lv->SetParent(Form.get());
        lv->SetBounds(R.left, R.top, R.Width(), R.Height());
        lv->SetViewStyle(Style);
        const struct {
            const wchar_t* Caption;
            int Width;
            TAlignment Alignment;
        } columns[] = {{L"Name", 100, taLeftJustify}, {L"Size", 70, taRightJustify}, {L"Kind", 60, taCenter}};
        for (const auto& c : columns) {
            TListColumn* col = lv->Columns()->Add();
            col->SetCaption(c.Caption);
            col->SetWidth(c.Width);
            col->SetAlignment(c.Alignment);
        }
        for (int i = 0; i < Items; ++i) {
            TListItem* item = lv->Items()->Add();
            item->SetCaption(L"item " + std::to_wstring(i));
            item->SubItems()->Add(std::to_wstring(i * 10));
            item->SubItems()->Add(L"file");
        }
        lv->HandleNeeded();
        return lv;
    }
    TColor EditColour()
    {
        return Manager->gd[size_t(Manager->GetSkinIndex(s_Edit))].Color;
    }
    TColor EditFontColour()
    {
        return Manager->gd[size_t(Manager->GetSkinIndex(s_Edit))].FontColor[1];
    }
    // The column section as the skin paints it, R's size, in State.
    TOwned<TBitmap> Column(TCustomListView* List, const TRect& R, int State)
    {
        TOwned<TBitmap> b(New<TBitmap>(R.Width(), R.Height(), pf24bit));
        PaintSection(b.get(), s_ColHeader, s_Button, State, Manager, TPoint(0, 0), ColorToRGB(List->Color()), nullptr);
        ::GdiFlush();
        return b;
    }
    static POINT ScreenCentre(HWND Wnd, const TRect& R)
    {
        POINT p{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
        ::ClientToScreen(Wnd, &p);
        return p;
    }
    // The wrapper's idea of the vertical bar agrees with the window's.
    static ::testing::AssertionResult BarsCurrent(TsCustomListView* List)
    {
        TkvScrollWnd* sw = List->ScrollWrapper();
        if (!sw || !sw->sBarVert)
            return ::testing::AssertionFailure() << "no skinned bars";
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        ::GetScrollInfo(List->Handle(), SB_VERT, &si);
        const SCROLLINFO& kept = sw->sBarVert->ScrollInfo;
        if (kept.nMax != si.nMax || kept.nPage != si.nPage)
            return ::testing::AssertionFailure() << "kept max " << kept.nMax << " page " << kept.nPage << ", window max "
                                                 << si.nMax << " page " << si.nPage;
        return ::testing::AssertionSuccess();
    }
};

// ---------------------------------------------------------------------------
// The list view.

TEST_F(Views, ReportHeaderIsPaintedFromTheSkinInItsStates)
{
    TsListView* lv = NewList(TRect(10, 10, 330, 190));
    ASSERT_TRUE(lv->SkinData()->Skinned());
    ASSERT_NE(lv->ScrollWrapper(), nullptr) << "skinned bars once the list shows";
    HWND header = lv->HeaderHandle();
    ASSERT_NE(header, nullptr);
    EXPECT_NE(TSubclassedWindow::Find(header, L"kvSkinListHeader"), nullptr);
    EXPECT_EQ(lv->Color(), EditColour());
    EXPECT_EQ(lv->Font()->Color(), EditFontColour());

    auto list = Printed(lv->Handle());
    SaveArtifact(list.get(), "listview-report.png");
    auto b = Printed(header);
    const TRect c0 = lv->GetHeaderColumnRect(0), c1 = lv->GetHeaderColumnRect(1), c2 = lv->GetHeaderColumnRect(2);
    ASSERT_EQ(c0.Width(), 100);
    EXPECT_EQ(lv->ListLineHeight, c0.Height());
    EXPECT_EQ(lv->AllColWidth(), 230);
    // Each column is the section with its caption drawn on it: the edges
    // are the section's, the middle differs.
    for (const TRect& c : {c0, c1, c2}) {
        auto ref = Column(lv, c, 0);
        EXPECT_EQ(DiffCount(b.get(), TRect(c.left, c.top, c.left + 3, c.bottom), ref.get()), 0);
        EXPECT_GT(DiffCount(b.get(), c, ref.get()), 10);
    }
    // The free area after the last column is an empty column in state 0.
    TRect client;
    ::GetClientRect(header, &client);
    const TRect rest(c2.right, 0, client.right, client.bottom);
    ASSERT_FALSE(::IsRectEmpty(&rest));
    EXPECT_EQ(DiffCount(b.get(), rest, Column(lv, rest, 0).get()), 0);

    // Hot under the mouse, back to normal over the rows.
    POINT p = ScreenCentre(header, c1);
    ::SendMessageW(header, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(lv->HoverColIndex, 1);
    b = Printed(header);
    auto hot = Column(lv, c1, 1);
    EXPECT_EQ(DiffCount(b.get(), TRect(c1.left, c1.top, c1.left + 3, c1.bottom), hot.get()), 0);
    RECT body;
    ::GetClientRect(lv->Handle(), &body);
    POINT q{body.right / 2, body.bottom / 2};
    ::ClientToScreen(lv->Handle(), &q);
    ::SendMessageW(lv->Handle(), WM_NCHITTEST, 0, MAKELPARAM(q.x, q.y));
    EXPECT_EQ(lv->HoverColIndex, -2);

    // Pressed while the button is down.
    ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((c0.left + c0.right) / 2, c0.bottom / 2));
    EXPECT_EQ(lv->PressedColumn(), 0);
    b = Printed(header);
    EXPECT_EQ(DiffCount(b.get(), TRect(c0.left, c0.top, c0.left + 3, c0.bottom), Column(lv, c0, 2).get()), 0);
    ::SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM((c0.left + c0.right) / 2, c0.bottom / 2));
    EXPECT_EQ(lv->PressedColumn(), -1);
    ::ReleaseCapture();
}

// Each caption is written in a box 5 pixels wider than its text, inset 4
// from its column's edges and placed as the column's format asks (left,
// right, centred), the text at the box's left edge: the same place whether
// the rows' first column shows an icon, an icon's room or neither.
TEST_F(Views, CaptionsStandWhereTheirFormatPlacesThem)
{
    TOwned<TImageList> images(New<TImageList>(nullptr));
    images->SetWidth(16);
    images->SetHeight(16);
    TOwned<TBitmap> icon(New<TBitmap>(16, 16, pf24bit));
    FillDC(icon->Canvas()->Handle(), TRect(0, 0, 16, 16), TColor(0xF0E0C8));
    images->Add(icon.get(), nullptr);
    const struct {
        const char* Name;
        TImageList* Small;
        int Image;
    } cases[] = {{"without images", nullptr, -1}, {"images but no icon", images.get(), -1},
                 {"an icon", images.get(), 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        auto* lv = New<TsListView>(Form.get());
        lv->SetParent(Form.get());
        lv->SetBounds(10, 10, 320, 180);
        lv->SetViewStyle(vsReport);
        lv->SetSmallImages(k.Small);
        const struct {
            const wchar_t* Caption;
            TAlignment Alignment;
        } columns[] = {
            {L"Name", taLeftJustify}, {L"Kind", taLeftJustify}, {L"Size", taRightJustify}, {L"Mode", taCenter}};
        for (const auto& k : columns) {
            TListColumn* col = lv->Columns()->Add();
            col->SetCaption(k.Caption);
            col->SetWidth(70);
            col->SetAlignment(k.Alignment);
        }
        for (int i = 0; i < 3; ++i) {
            TListItem* item = lv->Items()->Add();
            item->SetCaption(L"Name " + std::to_wstring(i));
            item->SetImageIndex(k.Image);
            for (const wchar_t* t : {L"Kind", L"Size", L"Mode"})
                item->SubItems()->Add(t);
        }
        HWND header = lv->HeaderHandle();
        ASSERT_NE(header, nullptr);
        ::RedrawWindow(lv->Handle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        auto captions = Printed(header, PRF_CLIENT);
        int section = Manager->GetSkinIndex(s_ColHeader);
        if (!Manager->IsValidSkinIndex(section))
            section = Manager->GetSkinIndex(s_Button);
        const uint32_t captionInk =
            textink::RgbOfColorRef(COLORREF(ColorToRGB(Manager->gd[size_t(section)].FontColor[1])));
        auto at = [&captions](int X, int Y) { return textink::RgbOfColorRef(COLORREF(Px(captions.get(), X, Y))); };
        HDC dc = ::GetDC(nullptr);
        const HGDIOBJ old = ::SelectObject(dc, HGDIOBJ(::SendMessageW(lv->Handle(), WM_GETFONT, 0, 0)));
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const TRect c = lv->GetHeaderColumnRect(i);
            SIZE extent{};
            ::GetTextExtentPoint32W(dc, columns[i].Caption, 4, &extent);
            const int box = int(extent.cx) + 5;
            int boxLeft = 4;
            if (columns[i].Alignment == taRightJustify)
                boxLeft = c.Width() - 4 - box;
            else if (columns[i].Alignment == taCenter)
                boxLeft = 4 + (c.Width() - 8 - box) / 2;
            const textink::TInkSpan head = textink::InkColumns(c, captionInk, at);
            ASSERT_GE(head.First, 0);
            EXPECT_GE(head.First - c.left, boxLeft);
            EXPECT_LE(head.First - c.left, boxLeft + 1);
        }
        ::SelectObject(dc, old);
        ::ReleaseDC(nullptr, dc);
        FreeAndNil(lv);
    }
}

TEST_F(Views, HeaderPaintedOutsideItsPaintLeavesTheUpdateRegion)
{
    TsListView* lv = NewList(TRect(10, 10, 330, 190));
    Printed(lv->Handle());
    HWND header = lv->HeaderHandle();
    ASSERT_TRUE(::IsWindowVisible(header));
    ::ValidateRect(header, nullptr);
    ::InvalidateRect(header, nullptr, FALSE);
    // Painting the header on a size change, a hover or a scroll must not
    // swallow the paint the header is owed.
    lv->PaintHeader();
    ::SendMessageW(lv->Handle(), WM_NCPAINT, 1, 0);
    RECT r{};
    EXPECT_TRUE(::GetUpdateRect(header, &r, FALSE));
    ::UpdateWindow(header);
    EXPECT_FALSE(::GetUpdateRect(header, &r, FALSE)) << "its own paint validates it";
}

// The header of the skinned list view and that of a standard list view
// under the list-view wrapper answer their paint messages through one
// entry: printed with its frame, each shows what the screen shows, with a
// hot column and a sort arrow.
TEST_F(Views, PrintedHeaderIsWhatTheScreenShows)
{
    TsListView* skinned = NewList(TRect(10, 10, 330, 190));
    auto* plain = New<TListView>(Form.get());
    plain->SetParent(Form.get());
    plain->SetBounds(10, 200, 320, 180);
    plain->SetViewStyle(vsReport);
    for (const wchar_t* caption : {L"Name", L"Size"}) {
        TListColumn* c = plain->Columns()->Add();
        c->SetCaption(caption);
        c->SetWidth(100);
    }
    for (int i = 0; i < 10; ++i)
        plain->Items()->Add()->SetCaption(L"item " + std::to_wstring(i));
    // Freed after the wrapper (left to leak when a check stops the test).
    auto* data = new TsCommonData(plain, true);
    auto* wrapper = CreateWnd<TkvListViewWnd>(plain->Handle(), data, Manager, L"EDIT", false);
    ASSERT_NE(wrapper->FhWndHeader, nullptr);
    // The skinned list's picture made: its header paints only after it.
    Printed(skinned->Handle());
    Application->ProcessMessages();

    const struct {
        const char* Name;
        HWND Header;
    } cases[] = {{"skinned list view", skinned->HeaderHandle()}, {"wrapped list view", wrapper->FhWndHeader}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        HWND header = k.Header;
        ASSERT_NE(header, nullptr);
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        ::SendMessageW(header, HDM_GETITEMW, 0, LPARAM(&item));
        item.fmt |= HDF_SORTUP;
        ::SendMessageW(header, HDM_SETITEMW, 0, LPARAM(&item));
        RECT c1{};
        ::SendMessageW(header, HDM_GETITEMRECT, 1, LPARAM(&c1));
        const POINT p = ScreenCentre(header, TRect(c1));
        ::SendMessageW(header, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));

        ::RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        TRect r;
        ::GetWindowRect(header, &r);
        TOwned<TBitmap> screen(New<TBitmap>(r.Width(), r.Height(), pf24bit));
        HDC dc = ::GetWindowDC(header);
        ::BitBlt(screen->Canvas()->Handle(), 0, 0, r.Width(), r.Height(), dc, 0, 0, SRCCOPY);
        ::ReleaseDC(header, dc);
        TOwned<TBitmap> printed(New<TBitmap>(r.Width(), r.Height(), pf24bit));
        FillDC(printed->Canvas()->Handle(), TRect(0, 0, r.Width(), r.Height()), TColor(0x00FF00));
        ::SendMessageW(header, WM_PRINT, WPARAM(printed->Canvas()->Handle()),
                       PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
        ::GdiFlush();
        EXPECT_EQ(CountColor(printed.get(), TRect(0, 0, r.Width(), r.Height()), TColor(0x00FF00)), 0);
        EXPECT_EQ(DiffCount(printed.get(), TRect(0, 0, r.Width(), r.Height()), screen.get()), 0);
    }
    UninitializeKVWnd(plain->Handle(), true, false, wrapper);
    delete data;
}

TEST_F(Views, HeaderIsLetGoWhenItGoesAndNeverCutsOutALaterSubclasser)
{
    TsListView* lv = NewList(TRect(10, 10, 330, 190));
    HWND header = lv->HeaderHandle();
    ASSERT_NE(header, nullptr);

    // Someone subclasses the header after the list did.
    int seen = 0;
    struct TWatch : TObject {
        int* Seen;
        TSubclassedWindow* W = nullptr;
        void Proc(TMessage& M)
        {
            if (M.Msg == WM_USER + 7)
                ++*Seen;
            W->CallPrevious(M);
        }
    } watch;
    watch.Seen = &seen;
    TSubclassedWindow later(Bind(&watch, &TWatch::Proc));
    watch.W = &later;
    ASSERT_TRUE(later.Subclass(header, L"test-later"));

    // The list hears that its header is being destroyed: it lets go and
    // does not take the dying header again.
    ::SendMessageW(lv->Handle(), WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, 0), LPARAM(header));
    EXPECT_EQ(lv->HeaderHandle(), nullptr);
    ::SendMessageW(header, WM_USER + 7, 0, 0);
    EXPECT_EQ(seen, 1) << "the later subclasser is still in the chain";

    // A header that is made again is taken.
    ::SendMessageW(lv->Handle(), WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, 0), LPARAM(header));
    EXPECT_EQ(lv->HeaderHandle(), header);
    later.Release();

    // A new window brings a new header, which is taken; the old one went.
    lv->SetReadOnly(true);
    lv->HandleNeeded();
    EXPECT_FALSE(::IsWindow(header));
    ASSERT_NE(lv->HeaderHandle(), nullptr);
    EXPECT_NE(lv->HeaderHandle(), header);
    EXPECT_NE(TSubclassedWindow::Find(lv->HeaderHandle(), L"kvSkinListHeader"), nullptr);
}

TEST_F(Views, InsertsOfBothFormsAndVirtualCountsKeepTheBarsCurrent)
{
    TsListView* lv = NewList(TRect(10, 10, 330, 190), vsReport, 2);
    ASSERT_NE(lv->ScrollWrapper(), nullptr);
    EXPECT_TRUE(BarsCurrent(lv));
    for (int i = 0; i < 30; ++i)
        lv->Items()->Add()->SetCaption(L"wide " + std::to_wstring(i));  // LVM_INSERTITEMW
    EXPECT_TRUE(BarsCurrent(lv));
    EXPECT_TRUE(lv->ScrollWrapper()->sBarVert->fScrollVisible);
    for (int i = 0; i < 20; ++i) {
        char text[] = "ansi";
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = 1000;
        item.pszText = text;
        ::SendMessageA(lv->Handle(), LVM_INSERTITEMA, 0, LPARAM(&item));
    }
    EXPECT_EQ(::SendMessageW(lv->Handle(), LVM_GETITEMCOUNT, 0, 0), 52);
    EXPECT_TRUE(BarsCurrent(lv));
    ::SendMessageW(lv->Handle(), LVM_DELETEITEM, 0, 0);
    EXPECT_TRUE(BarsCurrent(lv));

    // Virtual mode: the count alone.
    TData data;
    lv->SetOwnerData(true);
    lv->OnData = Bind(&data, &TData::Data);
    lv->HandleNeeded();
    lv->Items()->SetCount(500);
    EXPECT_TRUE(BarsCurrent(lv));
    EXPECT_EQ(lv->Items()->Item(321)->Caption(), L"row 321");
    lv->Items()->SetCount(3);
    EXPECT_TRUE(BarsCurrent(lv));
    lv->SelectItem(2);
    EXPECT_EQ(lv->ItemIndex(), 2);
    lv->SelectItem(3);  // past the items: nothing
    lv->SelectItem(-1);
    EXPECT_EQ(lv->ItemIndex(), 2);
}

TEST_F(Views, ThumbTrackingScrollsByRowsPixelsOrColumns)
{
    TsListView* lv = NewList(TRect(10, 10, 330, 190), vsReport, 60);
    const int rowHeight = lv->Items()->Item(0)->DisplayRect(drBounds).Height();
    ASSERT_GT(rowHeight, 0);
    auto top = [&] { return int(::SendMessageW(lv->Handle(), LVM_GETTOPINDEX, 0, 0)); };
    // Without groups the bar counts rows.
    nLastSBPos = 0;
    ::SendMessageW(lv->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 3);
    EXPECT_EQ(top(), 3);
    // With groups it counts pixels, from where the window stands.
    lv->SetGroupView(true);
    ::SendMessageW(lv->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 3 + 2 * rowHeight);
    EXPECT_EQ(top(), 5);
    lv->SetGroupView(false);

    // A list's horizontal bar counts columns of items.
    lv->SetViewStyle(vsList);
    const int perColumn = [&] {
        int n = 1;
        while (n < 60 && lv->Items()->Item(n)->DisplayRect(drBounds).left == 0)
            ++n;
        return n;
    }();
    ASSERT_LT(perColumn, 60);
    nLastSBPos = 0;
    ::SendMessageW(lv->Handle(), WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 2);
    EXPECT_EQ(top(), 2 * perColumn);
}

// Records the column records that reach the list's window.
class TSpyList : public TsListView {
public:
    using TsListView::TsListView;
    std::vector<UINT> Masks;
    void DefaultHandler(TMessage& M) override
    {
        if (M.Msg == LVM_INSERTCOLUMNW || M.Msg == LVM_SETCOLUMNW)
            Masks.push_back(reinterpret_cast<LVCOLUMNW*>(M.LParam)->mask);
        TsListView::DefaultHandler(M);
    }
};

TEST_F(Views, AColumnWithoutAnImageGetsNoImageFlag)
{
    auto* lv = New<TSpyList>(Form.get());
    lv->SetParent(Form.get());
    lv->SetViewStyle(vsReport);
    lv->HandleNeeded();
    ASSERT_TRUE(lv->SkinData()->Skinned());
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_IMAGE;
    col.pszText = const_cast<wchar_t*>(L"plain");
    col.cx = 50;
    col.iImage = -1;
    ::SendMessageW(lv->Handle(), LVM_INSERTCOLUMNW, 0, LPARAM(&col));
    col.iImage = 0;
    ::SendMessageW(lv->Handle(), LVM_SETCOLUMNW, 0, LPARAM(&col));
    ASSERT_EQ(lv->Masks.size(), 2u);
    EXPECT_FALSE(lv->Masks[0] & LVCF_IMAGE);
    EXPECT_TRUE(lv->Masks[1] & LVCF_IMAGE) << "a real image stays";
    col.cx = 70;
    ::SendMessageW(lv->Handle(), LVM_INSERTCOLUMNW, 1, LPARAM(&col));
    // The widths of the window's columns (the list's own collection is empty).
    EXPECT_EQ(lv->AllColWidth(), 0);
}

TEST_F(Views, SkinRemovalGivesTheColoursBackAndALaterSkinTakesThemAgain)
{
    TsListView* lv = NewList(TRect(10, 10, 330, 190));
    EXPECT_FALSE(lv->Loading) << "a list made at run time is not loading";
    ASSERT_NE(lv->ScrollWrapper(), nullptr);
    Manager->SetActive(false);
    EXPECT_EQ(lv->Color(), clWindow);
    EXPECT_EQ(lv->Font()->Color(), clWindowText);
    EXPECT_EQ(lv->ScrollWrapper(), nullptr);
    EXPECT_EQ(COLORREF(::SendMessageW(lv->Handle(), LVM_GETBKCOLOR, 0, 0)), ::GetSysColor(COLOR_WINDOW));

    // The skin comes back: a list made at run time takes its colours.
    Manager->SetActive(true);
    EXPECT_EQ(lv->Color(), EditColour());
    EXPECT_NE(lv->ScrollWrapper(), nullptr);

    // Its own colour is kept through both.
    lv->SkinData()->SetCustomColor(true);
    lv->SetColor(TColor(0x203040));
    Manager->SetActive(false);
    EXPECT_EQ(lv->Color(), TColor(0x203040));
    Manager->SetActive(true);
    EXPECT_EQ(lv->Color(), TColor(0x203040));
}

TEST_F(Views, MemoAndTreeViewGetSkinnedBarsAndTheirColoursBack)
{
    auto* memo = New<TsMemo>(Form.get());
    memo->SetParent(Form.get());
    memo->SetBounds(10, 200, 200, 120);
    memo->SetScrollBars(ssVertical);
    for (int i = 0; i < 40; ++i)
        memo->Lines()->Add(L"line " + std::to_wstring(i));
    auto* tree = New<TsTreeView>(Form.get());
    tree->SetParent(Form.get());
    tree->SetBounds(220, 200, 200, 120);
    for (int i = 0; i < 10; ++i) {
        TTreeNode* n = tree->Items()->AddChild(nullptr, L"Folder " + std::to_wstring(i));
        for (int j = 0; j < 4; ++j)
            tree->Items()->AddChild(n, L"file " + std::to_wstring(j));
        n->Expand(false);
    }
    // The skin is announced again: both take their skinned bars.
    Manager->SetActive(false);
    Manager->SetActive(true);
    ASSERT_NE(memo->ListSW, nullptr);
    ASSERT_NE(tree->ListSW, nullptr);
    EXPECT_TRUE(memo->ListSW->sBarVert->fScrollVisible);
    EXPECT_TRUE(tree->ListSW->sBarVert->fScrollVisible);
    auto m = Printed(memo->Handle());
    auto t = Printed(tree->Handle());
    SaveArtifact(m.get(), "memo.png");
    SaveArtifact(t.get(), "treeview.png");
    EXPECT_EQ(memo->Color(), EditColour());
    EXPECT_EQ(tree->Color(), EditColour());
    // The vertical bar at the right is painted from the skin: not the
    // system's grey.
    const TColor face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_NE(Commonest(m.get(), TRect(m->Width() - 12, 30, m->Width() - 4, 60), clNone), face);

    Manager->SetActive(false);
    EXPECT_EQ(memo->ListSW, nullptr);
    EXPECT_EQ(tree->ListSW, nullptr);
    EXPECT_EQ(memo->Color(), clWindow);
    EXPECT_EQ(memo->Font()->Color(), clWindowText);
    EXPECT_EQ(tree->Color(), clWindow);
    EXPECT_EQ(tree->Font()->Color(), clWindowText);

    EXPECT_EQ(GetNodeByText(tree, L"FOLDER 3"), tree->Items()->Item(3 * 5));
    EXPECT_EQ(GetNodeByText(tree, L"File 2"), tree->Items()->Item(3));
    EXPECT_EQ(GetNodeByText(tree, L"nothing"), nullptr);
    EXPECT_EQ(GetNodeByText(nullptr, L"x"), nullptr);
}

TEST_F(Views, StreamedByClassName)
{
    TOwned<TForm> form(TForm::CreateNew(Application));
    ReadComponentFromText(L"object F: TForm\n"
                          L"  object L: TsListView\n"
                          L"    ViewStyle = vsReport\n"
                          L"    HighlightHeaders = False\n"
                          L"    OwnerData = True\n"
                          L"  end\n"
                          L"  object M: TsMemo\n"
                          L"    DisabledKind = [dkGrayed]\n"
                          L"  end\n"
                          L"  object T: TsTreeView\n"
                          L"  end\n"
                          L"  object G: TsGauge\n"
                          L"    Progress = 80\n"
                          L"  end\n"
                          L"end",
                          form.get());
    auto* l = dynamic_cast<TsListView*>(form->FindComponent(L"L"));
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->HighlightHeaders());
    EXPECT_TRUE(l->OwnerData());
    EXPECT_FALSE(l->Loading);
    auto* m = dynamic_cast<TsMemo*>(form->FindComponent(L"M"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->DisabledKind(), TsDisabledKind{dkGrayed});
    EXPECT_NE(dynamic_cast<TsTreeView*>(form->FindComponent(L"T")), nullptr);
    auto* g = dynamic_cast<TsGauge*>(form->FindComponent(L"G"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Progress(), 80);
    EXPECT_TRUE(g->AnimTimer()->Enabled()) << "a streamed animated gauge starts its band";
}

TEST_F(Views, ContactSheetTeardownOrdersAndResourceCounts)
{
    TData data;
    struct TMade {
        TsListView* Report;
        TsListView* Virtual;
        TsMemo* Memo;
        TsTreeView* Tree;
    };
    auto make = [&] {
        TMade m{};
        m.Report = NewList(TRect(10, 10, 310, 170));
        m.Virtual = NewList(TRect(320, 10, 620, 170), vsReport, 0);
        m.Virtual->SetOwnerData(true);
        m.Virtual->OnData = Bind(&data, &TData::Data);
        m.Virtual->HandleNeeded();
        m.Virtual->Items()->SetCount(1000);
        m.Memo = New<TsMemo>(Form.get());
        m.Memo->SetParent(Form.get());
        m.Memo->SetBounds(10, 180, 300, 120);
        m.Memo->SetScrollBars(ssBoth);
        m.Memo->SetWordWrap(false);
        // The lines in one go: each line added alone costs a tenth of a
        // second under emulation, and this test is about teardown.
        UnicodeString text;
        for (int i = 0; i < 30; ++i)
            text += L"A memo line that is longer than the memo is wide, number " + std::to_wstring(i) + L"\r\n";
        m.Memo->Lines()->SetText(text);
        m.Tree = New<TsTreeView>(Form.get());
        m.Tree->SetParent(Form.get());
        m.Tree->SetBounds(320, 180, 300, 120);
        for (int i = 0; i < 12; ++i)
            m.Tree->Items()->AddChild(m.Tree->Items()->AddChild(nullptr, L"Node " + std::to_wstring(i)), L"leaf");
        Manager->SetActive(false);
        Manager->SetActive(true);
        return m;
    };
    auto sheet = [&](const TMade& m) {
        TOwned<TBitmap> b(New<TBitmap>(630, 310, pf24bit));
        ::PatBlt(b->Canvas()->Handle(), 0, 0, 630, 310, WHITENESS);
        // The report's second column hot.
        const TRect c1 = m.Report->GetHeaderColumnRect(1);
        const POINT p = ScreenCentre(m.Report->HeaderHandle(), c1);
        ::SendMessageW(m.Report->HeaderHandle(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
        for (TWinControl* c : std::initializer_list<TWinControl*>{m.Report, m.Virtual, m.Memo, m.Tree}) {
            auto part = Printed(c->Handle());
            ::BitBlt(b->Canvas()->Handle(), c->Left(), c->Top(), part->Width(), part->Height(),
                     part->Canvas()->Handle(), 0, 0, SRCCOPY);
        }
        ::GdiFlush();
        SaveArtifact(b.get(), "views.png");
    };
    // Orders: each control freed before the form, the manager gone first,
    // and the form freed with everything on it.
    auto round = [&](int order, bool save) {
        TMade m = make();
        if (save)
            sheet(m);
        Printed(m.Report->Handle());
        Printed(m.Virtual->Handle());
        // The header painted on its window: hot column, then none.
        const POINT p = ScreenCentre(m.Report->HeaderHandle(), m.Report->GetHeaderColumnRect(0));
        ::SendMessageW(m.Report->HeaderHandle(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
        m.Report->Perform(CM_MOUSELEAVE, 0, 0);
        EXPECT_EQ(m.Report->HoverColIndex, -2);
        switch (order) {
        case 0:
            delete m.Report;
            delete m.Virtual;
            delete m.Memo;
            delete m.Tree;
            break;
        case 1:
            FreeAndNil(Manager);
            delete m.Tree;
            delete m.Memo;
            delete m.Virtual;
            delete m.Report;
            Manager = managertest::NewManager();
            break;
        default:
            Form.reset(TForm::CreateNew(Application));
            Form->SetBounds(0, 0, 640, 480);
            Form->Show();
            break;
        }
    };
    round(0, true);
    round(1, false);
    round(2, false);
    const TResourceCount before = CountResources();
    for (int order = 0; order < 3; ++order)
        round(order, false);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

} // namespace

TEST_F(Views, TheListsPublishedActionBevelsGroupsAndCheckBoxesFromAFormResource)
{
    RegisterActnListClasses();
    RegisterImgListClasses();
    // A list made in code holds the bevels it publishes as defaults.
    TOwned<TsListView> fresh(New<TsListView>(nullptr));
    for (const wchar_t* name : {L"BevelInner", L"BevelOuter", L"BevelKind", L"BevelEdges"})
        EXPECT_EQ(GetOrdProp(fresh.get(), name), GetPropInfo(fresh.get(), name)->Default) << name;

    TOwned<TForm> f(TForm::CreateNew(Application));
    ReadComponentFromText(L"object F: TForm\n"
                          L"  object Act: TAction\n"
                          L"    Caption = 'Files'\n"
                          L"    Hint = 'the files'\n"
                          L"  end\n"
                          L"  object Heads: TImageList\n"
                          L"  end\n"
                          L"  object L: TsListView\n"
                          L"    Width = 300\n"
                          L"    Height = 200\n"
                          L"    ViewStyle = vsReport\n"
                          L"    Action = Act\n"
                          L"    BevelKind = bkFlat\n"
                          L"    BevelInner = bvNone\n"
                          L"    BevelEdges = [beTop, beBottom]\n"
                          L"    Checkboxes = True\n"
                          L"    GroupView = True\n"
                          L"    GroupHeaderImages = Heads\n"
                          L"    IconOptions.Arrangement = iaLeft\n"
                          L"    Groups = <\n"
                          L"      item\n"
                          L"        Header = '문서'\n"
                          L"        GroupID = 4\n"
                          L"        TitleImage = 0\n"
                          L"      end\n"
                          L"      item\n"
                          L"        Header = 'Pictures'\n"
                          L"        HeaderAlign = taCenter\n"
                          L"        State = [lgsCollapsible]\n"
                          L"      end>\n"
                          L"  end\n"
                          L"end",
                          f.get());
    auto* l = dynamic_cast<TsListView*>(f->FindComponent(L"L"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Action(), f->FindComponent(L"Act"));
    EXPECT_EQ(l->Hint(), L"the files") << "the action's hint";
    EXPECT_EQ(l->BevelKind(), bkFlat);
    EXPECT_EQ(l->BevelInner(), bvNone);
    EXPECT_EQ(l->BevelOuter(), bvRaised);
    EXPECT_EQ(l->BevelEdges(), (TBevelEdges{beTop, beBottom}));
    EXPECT_TRUE(l->Checkboxes());
    EXPECT_EQ(l->GroupHeaderImages(), f->FindComponent(L"Heads"));
    EXPECT_EQ(l->IconOptions()->Arrangement(), iaLeft);
    ASSERT_EQ(l->Groups()->Count(), 2);
    EXPECT_EQ(l->Groups()->Items(0)->Header(), L"문서");
    EXPECT_EQ(l->Groups()->Items(0)->GroupID(), 4);
    EXPECT_EQ(l->Groups()->Items(1)->GroupID(), 5) << "the next free number";
    EXPECT_EQ(l->Groups()->Items(1)->HeaderAlign(), taCenter);
    EXPECT_EQ(l->Groups()->Items(1)->State(), TListGroupStateSet{lgsCollapsible});

    // Skinned, with its items: the boxes and the checked event work as in
    // the class library's list.
    std::vector<UnicodeString> checked;
    struct TLog : TObject {
        std::vector<UnicodeString>* Lines;
        void Checked(TObject*, TListItem* Item) { Lines->push_back(Item->Caption()); }
    } log;
    log.Lines = &checked;
    l->OnItemChecked = Bind(&log, &TLog::Checked);
    l->SetParent(Form.get());
    l->Items()->Add()->SetCaption(L"a");
    l->Items()->Item(0)->SetChecked(true);
    EXPECT_EQ(checked, (std::vector<UnicodeString>{L"a"}));
    EXPECT_TRUE(::SendMessageW(l->Handle(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES);
}
