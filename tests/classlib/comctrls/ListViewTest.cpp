// The list view over its "SysListView32" window: columns in the header,
// items with their sub-items, selection, colours and custom drawing.
#include <gtest/gtest.h>

#include <vector>

#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/ImgList.h"
#include "classlib/rtl/SysUtils.h"

namespace {

TOwned<TForm> NewForm()
{
    TOwned<TForm> f(TForm::CreateNew(nullptr));
    f->SetBounds(0, 0, 400, 300);
    return f;
}

// iSubItem 0 is the item's caption and 1 and up are its sub-items. At most 63 characters come
// back, and the result is empty when the window has no text, since the buffer starts zeroed.
UnicodeString ItemText(HWND Wnd, int Item, int SubItem)
{
    wchar_t buffer[64] = {};
    LVITEMW lv{};
    lv.iSubItem = SubItem;
    lv.pszText = buffer;
    lv.cchTextMax = 64;
    SendMessageW(Wnd, LVM_GETITEMTEXTW, Item, reinterpret_cast<LPARAM>(&lv));
    return buffer;
}

// Format holds the header item's HDF_ flags.
struct THeaderItem {
    UnicodeString Text;
    int Width;
    int Format;
};

// Reads the text, the width (cxy) and the format of header item Index, straight from the header
// window.
THeaderItem HeaderItem(HWND Header, int Index)
{
    wchar_t buffer[64] = {};
    HDITEMW hd{};
    hd.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    hd.pszText = buffer;
    hd.cchTextMax = 64;
    SendMessageW(Header, HDM_GETITEMW, Index, reinterpret_cast<LPARAM>(&hd));
    return {buffer, hd.cxy, hd.fmt};
}

// A report view with three columns and two rows.
TListView* NewReport(TForm* Form)
{
    auto* lv = New<TListView>(Form);
    lv->SetParent(Form);
    lv->SetBounds(10, 10, 300, 200);
    lv->SetViewStyle(vsReport);
    const struct {
        const wchar_t* Caption;
        int Width;
        TAlignment Alignment;
    } columns[] = {{L"Name", 100, taLeftJustify}, {L"Size", 60, taRightJustify}, {L"Kind", 80, taCenter}};
    // The columns come before the items. Each item's sub-items fill the columns after the first in
    // order, so "-size" lands under "Size".
    for (const auto& c : columns) {
        TListColumn* col = lv->Columns()->Add();
        col->SetCaption(c.Caption);
        col->SetWidth(c.Width);
        col->SetAlignment(c.Alignment);
    }
    for (const wchar_t* name : {L"alpha", L"beta"}) {
        TListItem* item = lv->Items()->Add();
        item->SetCaption(name);
        item->SubItems()->Add(UnicodeString(name) + L"-size");
        item->SubItems()->Add(UnicodeString(name) + L"-kind");
    }
    return lv;
}

// Records every stage. At pre-paint it fills the given rectangle red and answers DefaultDraw with
// Default; false leaves the window's own painting out.
struct TDrawLog : TObject {
    std::vector<TCustomDrawStage> Stages;
    bool Default = true;
    void Draw(TCustomListView* Sender, const TRect& R, TCustomDrawStage Stage, bool& DefaultDraw)
    {
        Stages.push_back(Stage);
        if (Stage == cdPrePaint) {
            Sender->Canvas()->Brush()->SetColor(clRed);
            Sender->Canvas()->FillRect(R);
            DefaultDraw = Default;
        }
    }
};

} // namespace

TEST(ListView, AReportViewShowsTheColumnsInItsHeaderAndTheItemsInItsRows)
{
    TOwned<TForm> form = NewForm();
    TListView* lv = NewReport(form.get());
    HWND wnd = lv->Handle();
    // The header is the list window's child of class SysHeader32.
    HWND header = FindWindowExW(wnd, nullptr, L"SysHeader32", nullptr);
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 3);
    THeaderItem size = HeaderItem(header, 1);
    EXPECT_EQ(size.Text, L"Size");
    EXPECT_EQ(size.Width, 60);
    // taRightJustify shows as HDF_RIGHT and taCenter as HDF_CENTER.
    EXPECT_EQ(size.Format & HDF_JUSTIFYMASK, HDF_RIGHT);
    EXPECT_EQ(HeaderItem(header, 2).Format & HDF_JUSTIFYMASK, HDF_CENTER);
    EXPECT_EQ(SendMessageW(wnd, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(ItemText(wnd, 1, 0), L"beta");
    EXPECT_EQ(ItemText(wnd, 1, 2), L"beta-kind");

    // Changes reach the window: a column's caption, an inserted item, a
    // sub-item, a deleted item and column.
    lv->Columns()->Items(0)->SetCaption(L"File");
    EXPECT_EQ(HeaderItem(header, 0).Text, L"File");
    // Inserting at 0 moves alpha down to row 1, which is checked below.
    TListItem* first = lv->Items()->Insert(0);
    first->SetCaption(L"zero");
    first->SubItems()->Add(L"0 KB");
    EXPECT_EQ(ItemText(wnd, 0, 0), L"zero");
    EXPECT_EQ(ItemText(wnd, 0, 1), L"0 KB");
    EXPECT_EQ(ItemText(wnd, 1, 0), L"alpha");
    // Item 1 is now alpha. Its first sub-item is column 1.
    lv->Items()->Item(1)->SubItems()->SetStrings(0, L"1 KB");
    EXPECT_EQ(ItemText(wnd, 1, 1), L"1 KB");
    // Deletes beta, now at row 2.
    lv->Items()->Delete(2);
    EXPECT_EQ(SendMessageW(wnd, LVM_GETITEMCOUNT, 0, 0), 2);
    lv->Columns()->Delete(2);
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 2);
    // With two items, index 5 is out of range and throws.
    EXPECT_THROW(lv->Items()->Item(5), EListError);
}

TEST(ListView, ItemsColumnsAndSelectionSurviveANewWindow)
{
    TOwned<TForm> form = NewForm();
    TListView* lv = NewReport(form.get());
    HWND wnd = lv->Handle();
    lv->SetSelected(lv->Items()->Item(1));
    EXPECT_EQ(lv->ItemIndex(), 1);
    EXPECT_EQ(lv->SelCount(), 1);
    // The user drags a column wider.
    SendMessageW(wnd, LVM_SETCOLUMNWIDTH, 0, 140);
    EXPECT_EQ(lv->Columns()->Items(0)->Width(), 140);

    // Read-only remakes the window, as the new handle shows. Items, column width and selection
    // must all carry over to it.
    lv->SetReadOnly(true);
    HWND again = lv->Handle();
    EXPECT_NE(again, wnd);
    EXPECT_FALSE(GetWindowLongW(again, GWL_STYLE) & LVS_EDITLABELS);
    EXPECT_EQ(SendMessageW(again, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(ItemText(again, 0, 2), L"alpha-kind");
    EXPECT_EQ(SendMessageW(again, LVM_GETCOLUMNWIDTH, 0, 0), 140);
    EXPECT_EQ(lv->Selected(), lv->Items()->Item(1));
    EXPECT_TRUE(lv->Items()->Item(1)->Selected());
    EXPECT_FALSE(lv->Items()->Item(0)->Selected());

    // The view changes in place.
    lv->SetViewStyle(vsList);
    EXPECT_EQ(lv->Handle(), again);
    EXPECT_EQ(GetWindowLongW(again, GWL_STYLE) & LVS_TYPEMASK, LVS_LIST);
}

TEST(ListView, ColourAndFontColourReachTheWindow)
{
    TOwned<TForm> form = NewForm();
    TListView* lv = NewReport(form.get());
    // A plain TColor has the same layout as a COLORREF, so the window reports the same number, for
    // the background and for the text's background.
    lv->SetColor(TColor(0x102030));
    lv->Font()->SetColor(TColor(0x405060));
    HWND wnd = lv->Handle();
    EXPECT_EQ(SendMessageW(wnd, LVM_GETBKCOLOR, 0, 0), 0x102030);
    EXPECT_EQ(SendMessageW(wnd, LVM_GETTEXTBKCOLOR, 0, 0), 0x102030);
    EXPECT_EQ(SendMessageW(wnd, LVM_GETTEXTCOLOR, 0, 0), 0x405060);
    // A system colour is given as its value.
    lv->SetColor(clBtnFace);
    // clBtnFace is not a COLORREF; the window receives what GetSysColor gives.
    EXPECT_EQ(COLORREF(SendMessageW(wnd, LVM_GETBKCOLOR, 0, 0)), GetSysColor(COLOR_BTNFACE));
}

TEST(ListView, AdvancedCustomDrawPaintsTheControlOrLetsTheWindowDraw)
{
    TOwned<TForm> form = NewForm();
    TListView* lv = NewReport(form.get());
    TDrawLog log;
    lv->OnAdvancedCustomDraw = Bind(&log, &TDrawLog::Draw);
    // A 300 by 200, 24-bit bitmap whose DC the list prints into.
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(300, 200);
    HDC dc = bmp.Canvas()->Handle();

    log.Default = false;
    // WM_PRINTCLIENT paints into the bitmap before returning. With DefaultDraw false only the
    // pre-paint stage runs, and nothing covers the red at (150, 150).
    SendMessageW(lv->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    EXPECT_EQ(log.Stages, std::vector<TCustomDrawStage>{cdPrePaint});
    EXPECT_EQ(GetPixel(dc, 150, 150), RGB(255, 0, 0));

    // Drawing on: the window paints its rows over it and the post-paint
    // stage follows.
    log.Stages.clear();
    log.Default = true;
    SendMessageW(lv->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    EXPECT_EQ(log.Stages, (std::vector<TCustomDrawStage>{cdPrePaint, cdPostPaint}));
}

namespace {
// The item's check box in the window: 0 none, 1 clear, 2 ticked.
int WindowCheck(TListView* Lv, int Index)
{
    // The state image index sits in bits 12 to 15 of the state: INDEXTOSTATEIMAGEMASK(2) is
    // 0x2000, and shifted right by 12 gives 2.
    return int(SendMessageW(Lv->Handle(), LVM_GETITEMSTATE, Index, LVIS_STATEIMAGEMASK) >> 12);
}

struct TCheckLog : TObject {
    std::vector<UnicodeString> Log;
    // Logs the item's caption with its tick after each OnItemChecked, such as "beta off".
    void Checked(TObject*, TListItem* Item) { Log.push_back(Item->Caption() + (Item->Checked() ? L" on" : L" off")); }
};

// What the list sends its window, through its WindowProc.
struct TSpy : TObject {
    TControl* Control = nullptr;
    TWndMethod Old;
    std::vector<UnicodeString> Log;
    // Replaces the control's WindowProc with Proc, keeping the old one. Detach must run before the
    // spy goes.
    void Attach(TControl* C)
    {
        Control = C;
        Old = C->WindowProc;
        C->WindowProc = Bind(this, &TSpy::Proc);
    }
    void Detach() { Control->WindowProc = Old; }
    void Proc(TMessage& M)
    {
        switch (M.Msg) {
        case LVM_REMOVEALLGROUPS: Log.push_back(L"remove all"); break;
        case LVM_INSERTGROUP: {
            // LParam points to the LVGROUP being inserted.
            const auto* g = reinterpret_cast<const LVGROUP*>(M.LParam);
            Log.push_back(L"group " + UnicodeString(g->pszHeader) + L" " + IntToStr(g->iGroupId) + L" image " +
                          IntToStr(g->iTitleImage));
            break;
        }
        case LVM_ENABLEGROUPVIEW: Log.push_back(L"group view " + IntToStr(int(M.WParam))); break;
        case LVM_SETIMAGELIST:
            // Only the group-header image list is logged; other image lists pass unlogged.
            if (M.WParam == LVSIL_GROUPHEADER)
                Log.push_back(M.LParam ? L"header images" : L"no header images");
            break;
        case LVM_INSERTITEMW: case LVM_SETITEMW: {
            const auto* i = reinterpret_cast<const LVITEMW*>(M.LParam);
            // Only inserts and updates that carry a group id are logged.
            if (i->mask & LVIF_GROUPID)
                Log.push_back(L"item " + IntToStr(i->iItem) + L" in " + IntToStr(i->iGroupId));
            break;
        }
        default: break;
        }
        Old(M);
    }
};
} // namespace

TEST(ListView, CheckBoxesKeepTheirTicksAndTellOfChanges)
{
    TOwned<TForm> form(NewForm());
    TListView* lv = NewReport(form.get());
    lv->SetCheckboxes(true);
    // Boxes and the tick are set before the window exists and must reach it once it is made.
    lv->Items()->Item(1)->SetChecked(true);
    TCheckLog log;
    lv->OnItemChecked = Bind(&log, &TCheckLog::Checked);
    lv->HandleNeeded();
    EXPECT_TRUE(SendMessageW(lv->Handle(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES);
    // The window's state images: 1 for alpha's clear box, 2 for beta's tick.
    EXPECT_EQ(WindowCheck(lv, 0), 1);
    EXPECT_EQ(WindowCheck(lv, 1), 2);
    EXPECT_TRUE(log.Log.empty()) << "boxes given to new items are no change";

    lv->Items()->Item(0)->SetChecked(true);
    // The user's click comes as the window's own state change.
    LVITEMW off{};
    off.stateMask = LVIS_STATEIMAGEMASK;
    off.state = INDEXTOSTATEIMAGEMASK(1);
    // State image 1 is a clear box. Set in the window, it is reported as "beta off", after "alpha
    // on" from the line above.
    SendMessageW(lv->Handle(), LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&off));
    EXPECT_EQ(log.Log, (std::vector<UnicodeString>{L"alpha on", L"beta off"}));

    // Without boxes and back: the ticks stay with the items.
    log.Log.clear();
    lv->SetCheckboxes(false);
    EXPECT_FALSE(SendMessageW(lv->Handle(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES);
    lv->SetCheckboxes(true);
    EXPECT_TRUE(lv->Items()->Item(0)->Checked());
    EXPECT_FALSE(lv->Items()->Item(1)->Checked());
    // Turned off and on again, the window gets each item's tick back from the items, and this
    // raises no event.
    EXPECT_EQ(WindowCheck(lv, 0), 2);
    EXPECT_TRUE(log.Log.empty());
}

TEST(ListView, GroupsAndTheirHeaderImagesGoToTheWindowWithTheItemsInThem)
{
    TOwned<TForm> form(NewForm());
    TListView* lv = NewReport(form.get());
    TOwned<TImageList> images(New<TImageList>(nullptr));
    TListGroup* first = lv->Groups()->Add();
    first->SetHeader(L"첫째");
    TListGroup* second = lv->Groups()->Add();
    second->SetHeader(L"둘째");
    second->SetTitleImage(0);
    // Group ids are numbered from 0 in the order the groups were added.
    EXPECT_EQ(first->GroupID(), 0);
    EXPECT_EQ(second->GroupID(), 1) << "a new group takes the next number";
    lv->Items()->Item(0)->SetGroupID(1);
    lv->Items()->Item(1)->SetGroupID(0);
    lv->SetGroupView(true);
    lv->SetGroupHeaderImages(images.get());

    // Wine's list shows no groups: what reaches the window is checked.
    TSpy spy;
    // Attached before the handle, so the messages that make the window's groups are logged.
    spy.Attach(lv);
    lv->HandleNeeded();
    EXPECT_EQ(spy.Log, (std::vector<UnicodeString>{L"header images", L"remove all", L"group 첫째 0 image -1",
                                                   L"group 둘째 1 image 0", L"group view 1", L"item 0 in 1",
                                                   L"item 1 in 0"}));
    spy.Log.clear();
    second->SetHeader(L"두 번째");
    // A changed header rebuilds every group and re-sends each item's group. The header images and
    // the group view are not sent again.
    EXPECT_EQ(spy.Log, (std::vector<UnicodeString>{L"remove all", L"group 첫째 0 image -1", L"group 두 번째 1 image 0",
                                                   L"item 0 in 1", L"item 1 in 0"}));
    spy.Log.clear();
    lv->Items()->Item(1)->SetGroupID(1);
    // Freeing the image list takes it off the list view, which tells its window there are no
    // header images.
    images.reset();
    EXPECT_EQ(spy.Log, (std::vector<UnicodeString>{L"item 1 in 1", L"no header images"}));
    EXPECT_EQ(lv->GroupHeaderImages(), nullptr);
    spy.Detach();
}

TEST(ListView, IconOptionsAreTheWindowsArrangementStyles)
{
    TOwned<TForm> form(NewForm());
    TListView* lv = NewReport(form.get());
    lv->HandleNeeded();
    // Reads the style of the current handle each time, in case an option remade the window.
    auto style = [&] { return DWORD(GetWindowLongW(lv->Handle(), GWL_STYLE)); };
    EXPECT_EQ(style() & (LVS_ALIGNLEFT | LVS_AUTOARRANGE | LVS_NOLABELWRAP), 0u);
    lv->IconOptions()->SetArrangement(iaLeft);
    lv->IconOptions()->SetAutoArrange(true);
    lv->IconOptions()->SetWrapText(false);
    EXPECT_EQ(style() & (LVS_ALIGNLEFT | LVS_AUTOARRANGE | LVS_NOLABELWRAP),
              DWORD(LVS_ALIGNLEFT | LVS_AUTOARRANGE | LVS_NOLABELWRAP));
    EXPECT_EQ(lv->Items()->Count(), 2) << "the items are handed to the new window";
    EXPECT_EQ(ItemText(lv->Handle(), 1, 0), L"beta");
}
