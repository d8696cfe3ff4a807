// Page and tab controls, tool bars and status bars over their common-control
// windows.
#include <gtest/gtest.h>

#include <vector>

#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/Menus.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/streaming/FormReader.h"
#include "support/TabListWatch.h"

namespace {

// A form with no resource, 400 by 300 at the screen's origin, owned by the caller through TOwned,
// so that each test's controls have a parent window and are freed with it.
TOwned<TForm> NewForm()
{
    TOwned<TForm> f(TForm::CreateNew(nullptr));
    f->SetBounds(0, 0, 400, 300);
    return f;
}

// GetClassNameW fills at most 63 characters and the terminator. The tests expect the control's own
// class name, such as "TPageControl", rather than the common control's.
UnicodeString WindowClassOf(HWND wnd)
{
    wchar_t name[64] = {};
    GetClassNameW(wnd, name, 64);
    return name;
}

// The press and the release are sent, not posted, so the control has handled the click by the time
// this returns. X and Y are in the window's client coordinates.
void ClickAt(HWND Wnd, int X, int Y)
{
    SendMessageW(Wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y));
    SendMessageW(Wnd, WM_LBUTTONUP, 0, MAKELPARAM(X, Y));
}

// Each handler appends one word to Log, so a test can compare the events and their order against a
// list.
struct TEvents : TObject {
    std::vector<UnicodeString> Log;
    bool Allow = true;
    void Change(TObject*) { Log.push_back(L"change"); }
    void Changing(TObject*, bool& AllowChange)
    {
        Log.push_back(L"changing");
        // Allow decides the answer. False makes the page control keep its current page.
        AllowChange = Allow;
    }
    // Sender is taken to be a component; its Name tells the buttons apart in the log.
    void Click(TObject* Sender) { Log.push_back(L"click " + static_cast<TComponent*>(Sender)->Name()); }
    void DrawButton(TToolBar*, TToolButton* Button, TCustomDrawState State, TCustomDrawStage Stage,
                    TTBCustomDrawFlags& Flags, bool& DefaultDraw)
    {
        Log.push_back(L"draw " + Button->Name());
        // DefaultDraw is left as it came, so the bar still draws the button, only without edges.
        Flags += tbNoEdges;
    }
    // The panel is known by its text, so each owner-drawn panel needs a distinct one.
    void DrawPanel(TStatusBar*, TStatusPanel* Panel, const TRect&) { Log.push_back(L"panel " + Panel->Text()); }
};

} // namespace

TEST(PageControl, ATabClickShowsItsPageThroughTcnSelChange)
{
    TOwned<TForm> form = NewForm();
    form->Show();
    TEvents events;
    auto* pages = New<TPageControl>(form.get());
    pages->SetParent(form.get());
    pages->SetBounds(10, 10, 300, 200);
    pages->OnChange = Bind(&events, &TEvents::Change);
    pages->OnChanging = Bind(&events, &TEvents::Changing);
    std::vector<TTabSheet*> sheets;
    for (const wchar_t* caption : {L"One", L"Two", L"Three"}) {
        auto* sheet = New<TTabSheet>(form.get());
        sheet->SetCaption(caption);
        sheet->SetPageControl(pages);
        sheets.push_back(sheet);
    }
    pages->SetActivePage(sheets[0]);
    // Handle() makes the window if it is not there yet. From here on the tabs are read from the
    // common control itself.
    HWND wnd = pages->Handle();
    EXPECT_EQ(WindowClassOf(wnd), L"TPageControl");
    EXPECT_EQ(SendMessageW(wnd, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_TRUE(sheets[0]->Showing());
    EXPECT_FALSE(sheets[1]->Showing());
    // The page fills the page area.
    EXPECT_EQ(sheets[0]->BoundsRect(), pages->DisplayRect());

    TRect tab = pages->TabRect(1);
    // Clicks the middle of the second tab: a tab from left 60 to right 110 gives x 85.
    ClickAt(wnd, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    EXPECT_EQ(pages->ActivePage(), sheets[1]);
    EXPECT_EQ(SendMessageW(wnd, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(sheets[1]->Showing());
    EXPECT_FALSE(sheets[0]->Showing());
    // One click gives exactly one "changing" and then one "change".
    EXPECT_EQ(events.Log, (std::vector<UnicodeString>{L"changing", L"change"}));

    // OnChanging may refuse.
    events.Log.clear();
    events.Allow = false;
    tab = pages->TabRect(2);
    ClickAt(wnd, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    // With Allow false the click is refused: only "changing" is logged, and neither the control
    // nor its window leaves tab 1.
    EXPECT_EQ(pages->ActivePage(), sheets[1]);
    EXPECT_EQ(SendMessageW(wnd, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(events.Log, std::vector<UnicodeString>{L"changing"});
}

TEST(PageControl, TabsFollowTheSheets)
{
    TOwned<TForm> form = NewForm();
    auto* pages = New<TPageControl>(form.get());
    pages->SetParent(form.get());
    auto* a = New<TTabSheet>(form.get());
    auto* b = New<TTabSheet>(form.get());
    auto* c = New<TTabSheet>(form.get());
    for (TTabSheet* s : {a, b, c})
        s->SetPageControl(pages);
    a->SetCaption(L"A");
    b->SetCaption(L"B");
    c->SetCaption(L"C");
    pages->SetActivePage(c);
    // Hiding B's tab leaves the tabs A and C. C keeps page index 2 but becomes tab 1, and B has no
    // tab at all (-1).
    b->SetTabVisible(false);
    EXPECT_EQ(pages->Tabs()->Text(), L"A\r\nC\r\n");
    EXPECT_EQ(c->TabIndex(), 1);
    EXPECT_EQ(b->TabIndex(), -1);
    EXPECT_EQ(SendMessageW(pages->Handle(), TCM_GETCURSEL, 0, 0), 1);
    // Moving C to the front reorders the tabs as well as the pages.
    c->SetPageIndex(0);
    EXPECT_EQ(pages->Tabs()->Text(), L"C\r\nA\r\n");
    EXPECT_EQ(pages->Pages(0), c);
    // Freeing the active page shows the next one.
    TObject* o = c;
    // Freeing the sheet takes it out of the control. The pages are then A and B, and A becomes
    // active. B has no tab, so only A is listed.
    FreeAndNil(o);
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->ActivePage(), a);
    EXPECT_EQ(pages->Tabs()->Text(), L"A\r\n");
}

// A page moved takes its own tab along and leaves the others' alone:
// however many pages there are, one tab goes and comes back.
TEST(PageControl, AMovedPageMovesOnlyItsOwnTab)
{
    TOwned<TForm> form = NewForm();
    auto* pages = New<TPageControl>(form.get());
    pages->SetParent(form.get());
    pages->SetBounds(10, 10, 300, 200);
    constexpr int Count = 30;
    std::vector<TTabSheet*> sheets;
    for (int i = 0; i < Count; ++i) {
        auto* sheet = New<TTabSheet>(form.get());
        sheet->SetCaption(L"P" + IntToStr(i));
        // Each sheet gets a different image index, so a tab left holding another page's data would
        // show in the image as well as the caption.
        sheet->SetImageIndex(i);
        sheet->SetPageControl(pages);
        sheets.push_back(sheet);
    }
    sheets[5]->SetTabVisible(false);
    pages->SetActivePage(sheets[10]);
    const HWND wnd = pages->Handle();
    // The watch's counts are reset before each move. A move that changes the tab order must show
    // one insert and one delete, and never a clear of all the tabs.
    TTabListWatch watch(pages);
    const struct {
        int Page, To, Moved;  // Moved: whether its tab moves
    } moves[] = {
        {10, 0, 1},          // the active page to the front
        {0, Count - 1, 1},   // the first page to the end
        {3, 100, 1},         // past the end: to the end
        {5, 20, 0},          // a page without a tab
        {7, 8, 1},           // one place to the right
        {25, 2, 1},
        {12, 10, 0},         // to its own place
        {22, 21, 0},         // past a page without a tab only
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << "P" << m.Page << " to " << m.To);
        watch.Reset();
        sheets[size_t(m.Page)]->SetPageIndex(m.To);
        EXPECT_EQ(watch.Inserted, m.Moved);
        EXPECT_EQ(watch.Deleted, m.Moved);
        EXPECT_EQ(watch.Cleared, 0);
        // The tabs are the pages with a tab, in page order, with their
        // captions, images and pages; the active page's tab is selected.
        std::vector<TTabSheet*> shown;
        for (int i = 0; i < pages->PageCount(); ++i)
            if (pages->Pages(i)->TabVisible())
                shown.push_back(pages->Pages(i));
        // The window holds one tab for each page whose tab is visible, no more and no less.
        ASSERT_EQ(SendMessageW(wnd, TCM_GETITEMCOUNT, 0, 0), LRESULT(shown.size()));
        for (size_t t = 0; t < shown.size(); ++t) {
            wchar_t text[16] = {};
            TCITEMW item{};
            item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
            item.pszText = text;
            item.cchTextMax = 16;
            // TCM_GETITEMW fills up to 16 characters of text, the image and lParam. lParam holds
            // the sheet that the control stored with the tab.
            ASSERT_TRUE(SendMessageW(wnd, TCM_GETITEMW, t, reinterpret_cast<LPARAM>(&item)));
            EXPECT_EQ(UnicodeString(text), shown[t]->Caption()) << t;
            EXPECT_EQ(item.iImage, shown[t]->ImageIndex()) << t;
            EXPECT_EQ(reinterpret_cast<TTabSheet*>(item.lParam), shown[t]) << t;
        }
        EXPECT_EQ(pages->ActivePage(), sheets[10]);
        // P10 stays active through every move. The window's selection must follow P10's tab index
        // wherever the other tabs go.
        EXPECT_EQ(SendMessageW(wnd, TCM_GETCURSEL, 0, 0), sheets[10]->TabIndex());
    }
    // P3 went to the end. The last move crossed only the tabless P5, so P5 now sits at 20 and P22
    // at 21.
    EXPECT_EQ(pages->Pages(Count - 1), sheets[3]);
    EXPECT_EQ(pages->Pages(20), sheets[5]);
    EXPECT_EQ(pages->Pages(21), sheets[22]);
}

TEST(TabControl, TabsIndexAndStyles)
{
    TOwned<TForm> form = NewForm();
    auto* tabs = New<TTabControl>(form.get());
    tabs->SetParent(form.get());
    tabs->Tabs()->Add(L"first");
    tabs->Tabs()->Add(L"second");
    tabs->SetTabIndex(1);
    tabs->SetTabPosition(tpBottom);
    tabs->SetStyle(tsButtons);
    // Once the window exists, the tab position and style set above show as TCS_BOTTOM and
    // TCS_BUTTONS.
    HWND wnd = tabs->Handle();
    LONG style = GetWindowLongW(wnd, GWL_STYLE);
    EXPECT_TRUE(style & TCS_BOTTOM);
    EXPECT_TRUE(style & TCS_BUTTONS);
    EXPECT_EQ(SendMessageW(wnd, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(tabs->Tabs()->Strings(1), L"second");
    // The rectangle comes from the window, so a positive width shows that the tab is really laid
    // out.
    TRect first = tabs->TabRect(0);
    EXPECT_GT(first.Width(), 0);
    // A new style remakes the window; tabs and index stay.
    tabs->SetStyle(tsTabs);
    EXPECT_EQ(tabs->Tabs()->Count(), 2);
    EXPECT_EQ(tabs->TabIndex(), 1);
}

TEST(ToolBar, ButtonsLiveInTheBarsWindowAndClickThroughIt)
{
    TOwned<TForm> form = NewForm();
    form->Show();
    TEvents events;
    auto* bar = New<TToolBar>(form.get());
    bar->SetParent(form.get());
    // Each button gets a name for the click log, a style and the bar as parent, and all of them
    // share one click handler.
    auto add = [&](const wchar_t* name, TToolButtonStyle style) {
        auto* b = New<TToolButton>(form.get());
        b->SetName(name);
        b->SetStyle(style);
        b->SetParent(bar);
        b->OnClick = Bind(&events, &TEvents::Click);
        return b;
    };
    TToolButton* plain = add(L"Plain", tbsButton);
    TToolButton* sep = add(L"Sep", tbsSeparator);
    TToolButton* check = add(L"Check", tbsCheck);
    HWND wnd = bar->Handle();
    EXPECT_EQ(WindowClassOf(wnd), L"TToolBar");
    EXPECT_EQ(bar->Align(), alTop);
    // The separator counts as a button of the window, so three.
    EXPECT_EQ(SendMessageW(wnd, TB_BUTTONCOUNT, 0, 0), 3);
    TBBUTTON tb{};
    SendMessageW(wnd, TB_GETBUTTON, 1, reinterpret_cast<LPARAM>(&tb));
    // The second button is a separator, carrying the command id that its control gave it.
    EXPECT_EQ(tb.fsStyle & BTNS_SEP, BTNS_SEP);
    EXPECT_EQ(tb.idCommand, sep->CommandId());
    EXPECT_EQ(bar->Buttons(2), check);
    // The buttons take the bounds the bar gives them.
    TRect r;
    // The rectangle of item 2 is in the bar's client coordinates, the same ones the control's
    // bounds use.
    SendMessageW(wnd, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(check->BoundsRect(), r);

    // A button's Left and Top are in bar coordinates, so 5 pixels in from its corner lands on it.
    ClickAt(wnd, plain->Left() + 5, plain->Top() + 5);
    ClickAt(wnd, check->Left() + 5, check->Top() + 5);
    EXPECT_EQ(events.Log, (std::vector<UnicodeString>{L"click Plain", L"click Check"}));
    // A check button stays down after its click; a plain button does not.
    EXPECT_TRUE(check->Down());
    EXPECT_FALSE(plain->Down());
    check->SetDown(false);
    // TB_ISBUTTONCHECKED takes the command id, not the button's position. SetDown(false) clears
    // the check in the window too.
    EXPECT_EQ(SendMessageW(wnd, TB_ISBUTTONCHECKED, check->CommandId(), 0), 0);

    // Freeing a button takes it off the bar.
    TObject* o = sep;
    FreeAndNil(o);
    EXPECT_EQ(SendMessageW(wnd, TB_BUTTONCOUNT, 0, 0), 2);
    EXPECT_EQ(bar->ButtonCount(), 2);
}

TEST(ToolBar, ADropDownButtonsMenuShowsAndItsClosingIsPostedToTheBar)
{
    TOwned<TForm> form = NewForm();
    form->Show();
    auto* bar = New<TToolBar>(form.get());
    bar->SetParent(form.get());
    auto* menu = New<TPopupMenu>(form.get());
    auto* item = New<TMenuItem>(menu);
    item->SetCaption(L"Item");
    menu->Items()->Add(item);
    auto* b = New<TToolButton>(form.get());
    b->SetStyle(tbsDropDown);
    b->SetDropdownMenu(menu);
    b->SetParent(bar);
    // The watch records only CN_DROPDOWNCLOSED and passes every message on to the bar's previous
    // WindowProc.
    struct TWatch {
        TWndMethod Old;
        std::vector<UINT> Seen;
        void Proc(TMessage& m)
        {
            if (m.Msg == CN_DROPDOWNCLOSED)
                Seen.push_back(m.Msg);
            Old(m);
        }
    } watch;
    // The old WindowProc is kept before it is replaced, and put back at the end. The watch is a
    // local destroyed before the form, so the bar must not call into it afterwards.
    watch.Old = bar->WindowProc;
    bar->WindowProc = Bind(&watch, &TWatch::Proc);

    // The menu closes as soon as it shows.
    PostMessageW(PopupList->Window(), WM_CANCELMODE, 0, 0);
    // Builds TBN_DROPDOWN as the bar's window would send it to its parent, naming the button by
    // its command id.
    NMTOOLBARW nt{};
    nt.hdr.hwndFrom = bar->Handle();
    nt.hdr.idFrom = UINT_PTR(GetDlgCtrlID(bar->Handle()));
    nt.hdr.code = TBN_DROPDOWN;
    nt.iItem = b->CommandId();
    // Sent to the form, the bar's parent. The menu it shows is ended by the posted WM_CANCELMODE,
    // and its popup component is set to the button.
    SendMessageW(form->Handle(), WM_NOTIFY, nt.hdr.idFrom, reinterpret_cast<LPARAM>(&nt));
    EXPECT_EQ(menu->PopupComponent(), b);
    EXPECT_TRUE(watch.Seen.empty()) << "posted, not sent while the notification runs";
    // Delivers the posted CN_DROPDOWNCLOSED to the bar.
    Application->ProcessMessages();
    EXPECT_EQ(watch.Seen, std::vector<UINT>{CN_DROPDOWNCLOSED});
    bar->WindowProc = watch.Old;
}

TEST(ToolBar, CustomDrawingReachesTheButtonEvent)
{
    TOwned<TForm> form = NewForm();
    form->Show();
    TEvents events;
    auto* bar = New<TToolBar>(form.get());
    bar->SetParent(form.get());
    bar->OnAdvancedCustomDrawButton = Bind(&events, &TEvents::DrawButton);
    auto* b = New<TToolButton>(form.get());
    b->SetName(L"Btn");
    b->SetParent(bar);
    // RDW_UPDATENOW paints before RedrawWindow returns, so the custom-draw events have run by
    // then.
    RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_FALSE(events.Log.empty());
    EXPECT_EQ(events.Log.front(), L"draw Btn");
}

TEST(ToolBar, EdgeBordersTakeRoomOutsideTheClientArea)
{
    TOwned<TForm> form = NewForm();
    auto* bar = New<TToolBar>(form.get());
    bar->SetParent(form.get());
    bar->SetEdgeBorders({ebLeft, ebTop});
    RECT window, client;
    GetWindowRect(bar->Handle(), &window);
    GetClientRect(bar->Handle(), &client);
    // The client area is two pixels narrower and two shorter than the window. Only the left and
    // top edges take room; right and bottom take none.
    EXPECT_EQ(client.right, window.right - window.left - 2);
    EXPECT_EQ(client.bottom, window.bottom - window.top - 2);
}

TEST(StatusBar, PanelsBecomeTheWindowsParts)
{
    TOwned<TForm> form = NewForm();
    form->Show();
    TEvents events;
    auto* bar = New<TStatusBar>(form.get());
    bar->SetParent(form.get());
    bar->OnDrawPanel = Bind(&events, &TEvents::DrawPanel);
    TStatusPanel* p0 = bar->Panels()->Add();
    p0->SetText(L"Ready");
    p0->SetWidth(100);
    TStatusPanel* p1 = bar->Panels()->Add();
    p1->SetText(L"Ln 1");
    p1->SetAlignment(taCenter);
    p1->SetWidth(60);
    TStatusPanel* p2 = bar->Panels()->Add();
    p2->SetText(L"drawn");
    p2->SetStyle(psOwnerDraw);

    HWND wnd = bar->Handle();
    EXPECT_EQ(WindowClassOf(wnd), L"TStatusBar");
    EXPECT_EQ(bar->Align(), alBottom);
    int edges[4] = {};
    // SB_GETPARTS returns the part count and each part's right edge: 100, then 100 + 60 = 160, and
    // -1 for the last part, which runs to the window's end.
    EXPECT_EQ(SendMessageW(wnd, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 3);
    EXPECT_EQ(edges[0], 100);
    EXPECT_EQ(edges[1], 160);
    EXPECT_EQ(edges[2], -1);
    wchar_t text[64] = {};
    SendMessageW(wnd, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"Ready");
    SendMessageW(wnd, SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(text));
    // The leading tab character is how the status bar centres a part's text, here from taCenter.
    EXPECT_STREQ(text, L"\tLn 1");

    events.Log.clear();
    RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_FALSE(events.Log.empty());
    // The owner-drawn panel reaches OnDrawPanel while the bar paints.
    EXPECT_EQ(events.Log.back(), L"panel drawn");

    p0->SetWidth(120);
    SendMessageW(wnd, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges));
    // Widening the first panel by 20 moves the later edges too: 120 + 60 = 180.
    EXPECT_EQ(edges[1], 180);

    bar->SetSimpleText(L"Busy");
    bar->SetSimplePanel(true);
    EXPECT_NE(SendMessageW(wnd, SB_ISSIMPLE, 0, 0), 0);
    // In simple mode the first part shows the simple text.
    text[0] = 0;
    SendMessageW(wnd, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"Busy");
}

TEST(ComCtrlsResource, APageControlAndItsSheetsFromAFormResource)
{
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    // Reads the text into the form already made, creating the components it names as children of
    // the form.
    ReadComponentFromText(LR"(object Form1: TForm
  object Pages: TPageControl
    Width = 300
    Height = 200
    ActivePage = Second
    object First: TTabSheet
      Caption = 'First'
    end
    object Second: TTabSheet
      Caption = 'Second'
    end
  end
  object Status: TStatusBar
    SimplePanel = True
    SimpleText = 'ok'
    Panels = <
      item
        Text = 'a'
        Width = 70
      end>
  end
end)",
                          form.get());
    // Looked up by the names given in the text. The casts rely on the types the text declares.
    auto* pages = static_cast<TPageControl*>(form->FindComponent(L"Pages"));
    auto* status = static_cast<TStatusBar*>(form->FindComponent(L"Status"));
    ASSERT_EQ(pages->PageCount(), 2);
    // ActivePage is given by name in the text and resolves to the sheet read after it.
    EXPECT_EQ(pages->ActivePage()->Name(), L"Second");
    EXPECT_EQ(pages->Tabs()->Text(), L"First\r\nSecond\r\n");
    EXPECT_EQ(SendMessageW(pages->Handle(), TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(status->Panels()->Count(), 1);
    EXPECT_EQ(status->Panels()->Items(0)->Width(), 70);
    EXPECT_NE(SendMessageW(status->Handle(), SB_ISSIMPLE, 0, 0), 0);
}
