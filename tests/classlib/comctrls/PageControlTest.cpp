// The page control's pages and tabs: tab indexes and page indexes apart
// once tabs are hidden, the tab rectangles they name, the active page, the
// events a click asks and the ones code does not, and pages added and
// deleted one by one.
#include <gtest/gtest.h>

#include <vector>

#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/Forms.h"

namespace {

struct TPageEvents : TObject {
    std::vector<UnicodeString> Log;
    bool Allow = true;
    void Change(TObject*) { Log.push_back(L"change"); }
    void Changing(TObject*, bool& AllowChange)
    {
        Log.push_back(L"changing");
        AllowChange = Allow;
    }
};

class PageControls : public ::testing::Test {
protected:
    TOwned<TForm> Form{TForm::CreateNew(nullptr)};
    TPageControl* Pages = nullptr;
    std::vector<TTabSheet*> Sheets;
    TPageEvents Events;

    void SetUp() override
    {
        Form->SetBounds(0, 0, 400, 300);
        Pages = New<TPageControl>(Form.get());
        Pages->SetParent(Form.get());
        Pages->SetBounds(10, 10, 360, 250);
        for (const wchar_t* c : {L"A", L"B", L"C", L"D"})
            Sheets.push_back(Add(c));
        Pages->SetActivePage(Sheets[0]);
        Pages->OnChange = Bind(&Events, &TPageEvents::Change);
        Pages->OnChanging = Bind(&Events, &TPageEvents::Changing);
    }

    TTabSheet* Add(const wchar_t* Caption)
    {
        auto* s = New<TTabSheet>(Form.get());
        s->SetCaption(Caption);
        s->SetPageControl(Pages);
        return s;
    }

    static void Free(TTabSheet* Sheet)
    {
        TObject* o = Sheet;
        FreeAndNil(o);
    }

    int TabAt(const TRect& R) { return Pages->IndexOfTabAt((R.left + R.right) / 2, (R.top + R.bottom) / 2); }
};

} // namespace

TEST_F(PageControls, HiddenTabsSeparateTabIndexesFromPageIndexes)
{
    Form->Show();
    Sheets[1]->SetTabVisible(false);
    const int page[] = {0, 1, 2, 3}, tab[] = {0, -1, 1, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Sheets[i]->PageIndex(), page[i]) << i;
        EXPECT_EQ(Sheets[i]->TabIndex(), tab[i]) << i;
    }
    EXPECT_EQ(Pages->Tabs()->Text(), L"A\r\nC\r\nD\r\n");
    // TabRect takes a tab index: the second tab is page C's.
    EXPECT_EQ(Pages->Tabs()->Objects(1), Sheets[2]);
    EXPECT_EQ(TabAt(Pages->TabRect(1)), 1);
    EXPECT_TRUE(Pages->TabRect(3).IsEmpty());
    // Its tab back, each later page's tab index grows by one.
    Sheets[1]->SetTabVisible(true);
    EXPECT_EQ(Sheets[3]->TabIndex(), 3);
    EXPECT_EQ(Pages->Tabs()->Text(), L"A\r\nB\r\nC\r\nD\r\n");
}

TEST_F(PageControls, TheActivePageAndTheSelectedTab)
{
    Sheets[1]->SetTabVisible(false);
    Pages->SetActivePage(Sheets[3]);
    EXPECT_EQ(Pages->TabIndex(), 2);
    EXPECT_EQ(Pages->ActivePageIndex(), 3);
    EXPECT_TRUE(Sheets[3]->Visible());
    EXPECT_FALSE(Sheets[0]->Visible());
    // A page of another control is not taken.
    auto* other = New<TPageControl>(Form.get());
    other->SetParent(Form.get());
    auto* stranger = New<TTabSheet>(Form.get());
    stranger->SetPageControl(other);
    Pages->SetActivePage(stranger);
    EXPECT_EQ(Pages->ActivePage(), Sheets[3]);
    // The active page's tab hidden: no tab is selected, the page still shows.
    Sheets[3]->SetTabVisible(false);
    EXPECT_EQ(Pages->TabIndex(), -1);
    EXPECT_EQ(Pages->ActivePage(), Sheets[3]);
    // Code changes the page without asking anybody.
    EXPECT_TRUE(Events.Log.empty());
}

TEST_F(PageControls, PagesAddedAndDeletedLeaveTheOtherTabsAndTheActivePage)
{
    Pages->SetActivePage(Sheets[2]);
    // A page before the active one: the selection follows the active page.
    Free(Sheets[0]);
    EXPECT_EQ(Pages->Tabs()->Text(), L"B\r\nC\r\nD\r\n");
    EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
    EXPECT_EQ(Pages->TabIndex(), 1);
    // A new page's tab comes last; the selection stays.
    TTabSheet* e = Add(L"E");
    EXPECT_EQ(Pages->Tabs()->Text(), L"B\r\nC\r\nD\r\nE\r\n");
    EXPECT_EQ(Pages->TabIndex(), 1);
    EXPECT_EQ(e->PageIndex(), 3);
    // A page without a tab goes without touching the tabs.
    Sheets[3]->SetTabVisible(false);
    Free(Sheets[3]);
    EXPECT_EQ(Pages->Tabs()->Text(), L"B\r\nC\r\nE\r\n");
    EXPECT_EQ(Pages->TabIndex(), 1);
    // The active page: the next one shows; the last one: the first.
    Free(Sheets[2]);
    EXPECT_EQ(Pages->ActivePage(), e);
    EXPECT_EQ(Pages->TabIndex(), 1);
    Free(e);
    EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
    EXPECT_EQ(Pages->TabIndex(), 0);
    Free(Sheets[1]);
    EXPECT_EQ(Pages->ActivePage(), nullptr);
    EXPECT_EQ(Pages->Tabs()->Count(), 0);
    EXPECT_EQ(Pages->TabIndex(), -1);
    EXPECT_TRUE(Events.Log.empty()) << "no events for pages that go";
}

TEST_F(PageControls, AClickAsksOnChangingAndHiddenTabsAreSkipped)
{
    Form->Show();
    Sheets[1]->SetTabVisible(false);
    const TRect r = Pages->TabRect(1);
    ::SendMessageW(Pages->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    ::SendMessageW(Pages->Handle(), WM_LBUTTONUP, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
    EXPECT_EQ(Events.Log, (std::vector<UnicodeString>{L"changing", L"change"}));
    // Keyboard stepping passes over the hidden page.
    Events.Log.clear();
    Pages->SelectNextPage(false);
    EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
    Events.Allow = false;
    Pages->SelectNextPage(true);
    EXPECT_EQ(Pages->ActivePage(), Sheets[0]) << "refused";
    EXPECT_EQ(Events.Log, (std::vector<UnicodeString>{L"changing", L"change", L"changing"}));
}

TEST_F(PageControls, TabHeightSetsTheTabsHeightAndZeroGivesTheSystemsBack)
{
    Pages->HandleNeeded();
    const int systems = Pages->TabRect(0).Height();
    ASSERT_GT(systems, 0);
    const TRect page = Pages->DisplayRect();
    Pages->SetTabHeight(40);
    EXPECT_EQ(Pages->TabRect(0).Height(), 40);
    EXPECT_GT(Pages->DisplayRect().top, page.top) << "the page area moves down with the taller tabs";
    EXPECT_EQ(Sheets[0]->Top(), Pages->DisplayRect().top);
    // A new window takes it too.
    Pages->RecreateWnd();
    EXPECT_EQ(Pages->TabRect(0).Height(), 40);
    Pages->SetTabHeight(0);
    EXPECT_EQ(Pages->TabRect(0).Height(), systems);
}
