// The list view in virtual mode (OwnerData): the window shows Items.Count
// items and asks OnData for each; searches go to OnDataFind; the list keeps
// no item objects.
#include <gtest/gtest.h>

#include <vector>

#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/Forms.h"

namespace {

// Reads an item's text from the window itself with LVM_GETITEMTEXTW, so the tests see what the
// list view shows and not the control's own objects. In virtual mode the window gets this text
// from OnData. The buffer starts zeroed, so a column the item leaves empty comes back as an empty
// string.
UnicodeString WindowText(HWND Wnd, int Item, int SubItem)
{
    wchar_t buffer[64] = {};
    LVITEMW lv{};
    lv.iSubItem = SubItem;
    lv.pszText = buffer;
    lv.cchTextMax = 64;
    SendMessageW(Wnd, LVM_GETITEMTEXTW, Item, reinterpret_cast<LPARAM>(&lv));
    return buffer;
}

// Handlers for OnData and OnDataFind. Asked counts the fills. Each item is built from its index
// alone: index 500 gives "item 500", sub item "size 5000" and image 500 % 3 = 2.
struct TSource : TObject {
    int Asked = 0;
    void Data(TObject*, TListItem* Item)
    {
        ++Asked;
        Item->SetCaption(L"item " + std::to_wstring(Item->Index()));
        Item->SubItems()->Add(L"size " + std::to_wstring(Item->Index() * 10));
        Item->SetImageIndex(Item->Index() % 3);
    }
    // Every string OnDataFind was given, in order, so a test can check that a window search
    // reached the handler.
    std::vector<UnicodeString> Searches;
    void Find(TObject*, TItemFind Find, const UnicodeString& FindString, const TPoint&, void*, int StartIndex,
              TSearchDirection, bool Wrap, int& Index)
    {
        Searches.push_back(FindString);
        // Only a partial search for "item 4" is answered, and the answer is 42, which is not that
        // item's index. Getting 42 back therefore shows the window took the handler's answer
        // instead of matching on its own. Every other search leaves Index as the caller passed it.
        if (Find == ifPartialString && FindString == L"item 4")
            Index = 42;
    }
};

// Builds a report-style list with only two columns, so sub item 1 shows under Size and nothing
// fills a third column. It is switched to virtual mode and OnData and OnDataFind are bound before
// any count is set.
class VirtualList : public ::testing::Test {
protected:
    TOwned<TForm> Form{TForm::CreateNew(nullptr)};
    TListView* List = nullptr;
    TSource Source;

    void SetUp() override
    {
        Form->SetBounds(0, 0, 400, 300);
        List = New<TListView>(Form.get());
        List->SetParent(Form.get());
        List->SetBounds(10, 10, 300, 200);
        List->SetViewStyle(vsReport);
        for (const wchar_t* caption : {L"Name", L"Size"})
            List->Columns()->Add()->SetCaption(caption);
        List->SetOwnerData(true);
        List->OnData = Bind(&Source, &TSource::Data);
        List->OnDataFind = Bind(&Source, &TSource::Find);
    }
};

TEST_F(VirtualList, TheWindowShowsTheCountAndAsksForEachItem)
{
    HWND wnd = List->Handle();
    // Reading Handle creates the window, which already carries the owner-data style.
    EXPECT_TRUE(GetWindowLongW(wnd, GWL_STYLE) & LVS_OWNERDATA);
    List->Items()->SetCount(1000);
    EXPECT_EQ(List->Items()->Count(), 1000);
    EXPECT_EQ(SendMessageW(wnd, LVM_GETITEMCOUNT, 0, 0), 1000);
    EXPECT_EQ(WindowText(wnd, 500, 0), L"item 500");
    EXPECT_EQ(WindowText(wnd, 500, 1), L"size 5000");
    EXPECT_EQ(WindowText(wnd, 3, 2), L"") << "a column the item does not fill";

    // An item asked for in code is filled the same way.
    TListItem* item = List->Items()->Item(7);
    EXPECT_EQ(item->Caption(), L"item 7");
    EXPECT_EQ(item->Index(), 7);
    // 7 % 3 = 1.
    EXPECT_EQ(item->ImageIndex(), 1);
    // The valid indexes are 0 to 999, so Count itself is out of range.
    EXPECT_THROW(List->Items()->Item(1000), EListError);

    // Selection goes through the window.
    List->SetItemIndex(250);
    EXPECT_EQ(List->ItemIndex(), 250);
    // Setting another index replaces the selection instead of adding to it.
    EXPECT_EQ(List->SelCount(), 1);
    List->SetItemIndex(3);
    EXPECT_EQ(List->SelCount(), 1);
    EXPECT_EQ(List->Selected()->Caption(), L"item 3");

    // No item objects of its own.
    EXPECT_THROW(List->Items()->Add(), EListError);
    EXPECT_THROW(List->Items()->Delete(0), EListError);

    // A new window gets the count again.
    List->SetColumnClick(false);
    EXPECT_NE(List->Handle(), wnd);
    EXPECT_TRUE(GetWindowLongW(List->Handle(), GWL_STYLE) & LVS_NOSORTHEADER);
    EXPECT_EQ(SendMessageW(List->Handle(), LVM_GETITEMCOUNT, 0, 0), 1000);
    EXPECT_EQ(WindowText(List->Handle(), 999, 0), L"item 999");

    // Clear sets the virtual count to 0 in the window as well.
    List->Items()->Clear();
    EXPECT_EQ(List->Items()->Count(), 0);
    EXPECT_EQ(SendMessageW(List->Handle(), LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(VirtualList, SearchesGoToOnDataFind)
{
    List->Items()->SetCount(100);
    LVFINDINFOW find{};
    // LVFI_PARTIAL reaches the handler as ifPartialString. A start of -1 searches from the first
    // item.
    find.flags = LVFI_PARTIAL | LVFI_STRING | LVFI_WRAP;
    find.psz = L"item 4";
    EXPECT_EQ(SendMessageW(List->Handle(), LVM_FINDITEMW, WPARAM(-1), reinterpret_cast<LPARAM>(&find)), 42);
    ASSERT_FALSE(Source.Searches.empty());
    EXPECT_EQ(Source.Searches.back(), L"item 4");
}

TEST_F(VirtualList, SwitchingModesDropsTheItemsAndCountIsOnlyForVirtualLists)
{
    List->Items()->SetCount(10);
    // Leaving virtual mode drops the count, and SetCount then throws. Real items work once more,
    // and switching back starts again from 0.
    List->SetOwnerData(false);
    EXPECT_EQ(List->Items()->Count(), 0);
    EXPECT_FALSE(GetWindowLongW(List->Handle(), GWL_STYLE) & LVS_OWNERDATA);
    EXPECT_THROW(List->Items()->SetCount(5), EListError);
    List->Items()->Add()->SetCaption(L"real");
    EXPECT_EQ(WindowText(List->Handle(), 0, 0), L"real");
    List->SetOwnerData(true);
    EXPECT_EQ(List->Items()->Count(), 0);
    EXPECT_EQ(SendMessageW(List->Handle(), LVM_GETITEMCOUNT, 0, 0), 0);
}

} // namespace

namespace {
// Edit handlers that log what they are told. Editing answers with Allow, so the test can refuse
// the edit.
struct TEditLog : TObject {
    bool Allow = true;
    std::vector<UnicodeString> Log;
    void Editing(TObject*, TListItem* Item, bool& AllowEdit)
    {
        Log.push_back(L"editing " + std::to_wstring(Item->Index()));
        AllowEdit = Allow;
    }
    void Edited(TObject*, TListItem* Item, UnicodeString& S) { Log.push_back(L"edited " + S); }
};
} // namespace

TEST_F(VirtualList, EditsAreAskedAndToldAndTheSelectionCanStayShown)
{
    List->Items()->SetCount(5);
    // By default the window hides the selection when it loses focus. SetHideSelection(false) adds
    // LVS_SHOWSELALWAYS.
    EXPECT_EQ(GetWindowLongW(List->Handle(), GWL_STYLE) & LVS_SHOWSELALWAYS, 0);
    List->SetHideSelection(false);
    EXPECT_NE(GetWindowLongW(List->Handle(), GWL_STYLE) & LVS_SHOWSELALWAYS, 0);

    TEditLog log;
    List->OnEditing = Bind(&log, &TEditLog::Editing);
    List->OnEdited = Bind(&log, &TEditLog::Edited);
    log.Allow = false;
    // The form is shown and the list focused before LVM_EDITLABELW. A result of 0 means no edit
    // box was opened, because OnEditing said no.
    Form->Show();
    List->SetFocus();
    EXPECT_EQ(SendMessageW(List->Handle(), LVM_EDITLABELW, 2, 0), 0) << "refused";
    NMLVDISPINFOW end{};
    end.hdr.hwndFrom = List->Handle();
    end.hdr.code = LVN_ENDLABELEDITW;
    end.item.iItem = 3;
    wchar_t text[] = L"바뀐 이름";
    end.item.pszText = text;
    // The end of the edit is delivered as CN_NOTIFY for item 3, and OnEdited logs the new text.
    List->Perform(CN_NOTIFY, 0, LPARAM(&end));
    end.item.pszText = nullptr;
    // A null text means the edit was cancelled, so OnEdited is not called and the log gains no
    // second "edited" entry.
    List->Perform(CN_NOTIFY, 0, LPARAM(&end));
    EXPECT_EQ(log.Log, (std::vector<UnicodeString>{L"editing 2", L"edited 바뀐 이름"}));
}
