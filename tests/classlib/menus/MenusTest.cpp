// Menus over real HMENUs: entries and their states, rebuilding in place,
// the form's menu bar, command, owner-draw and context-menu routing,
// shortcuts, form resources, and handles freed with their owners.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/Menus.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/streaming/FormReader.h"
#include "support/PumpMessages.h"

namespace {

// Creates an item with the given owner (none by default), sets its caption and appends it last
// under Parent. It returns the item so the caller can set more on it.
TMenuItem* AddItem(TMenuItem* Parent, const UnicodeString& Caption, TComponent* Owner = nullptr)
{
    TMenuItem* item = New<TMenuItem>(Owner);
    item->SetCaption(Caption);
    Parent->Add(item);
    return item;
}

MENUITEMINFOW EntryInfo(HMENU Menu, UINT Pos)
{
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof(mii);
    // Reads the entry at position Pos (TRUE means by position), with its type, state, id, sub-menu
    // and item data. A failed read is a test failure, and the zeroed info is still returned.
    mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
    EXPECT_TRUE(GetMenuItemInfoW(Menu, Pos, TRUE, &mii));
    return mii;
}

UnicodeString EntryText(HMENU Menu, UINT Pos)
{
    // Reads by position into 256 characters. The text is what the entry holds, including & marks
    // and a tab with the shortcut text.
    wchar_t buf[256] = {};
    GetMenuStringW(Menu, Pos, buf, 256, MF_BYPOSITION);
    return buf;
}

// Records what the item events receive.
struct TRecorder : TObject {
    // Senders of Click, in the order they came.
    std::vector<TObject*> Clicks;
    int Measured = 0;
    int Popups = 0;
    TComponent* PopupComponent = nullptr;
    HDC DrawDC = nullptr;
    TRect DrawRect{};
    TOwnerDrawState DrawState;
    UnicodeString MeasureFont;
    // When set, Popup posts WM_CANCELMODE, so the menu it opens closes with no user.
    bool CloseOnPopup = true;

    void Click(TObject* Sender) { Clicks.push_back(Sender); }
    // Answers a fixed 123 x 45 so the test can see these values come back in the message's
    // structure, and notes the font the canvas had.
    void Measure(TObject*, TCanvas* Canvas, int& Width, int& Height)
    {
        ++Measured;
        MeasureFont = Canvas->Font()->Name();
        Width = 123;
        Height = 45;
    }
    // Fills the given rect red, so a pixel of the target DC shows the drawing went where the
    // message said.
    void Draw(TObject*, TCanvas* Canvas, TRect Rect, TOwnerDrawState State)
    {
        DrawDC = Canvas->Handle();
        DrawRect = Rect;
        DrawState = State;
        Canvas->Brush()->SetColor(clRed);
        Canvas->FillRect(Rect);
    }
    void Popup(TObject* Sender)
    {
        ++Popups;
        // The cast holds only because Popup is bound to the OnPopup of popup menus.
        PopupComponent = static_cast<TPopupMenu*>(Sender)->PopupComponent();
        // The menu loop handles this once the menu shows, and closes it.
        if (CloseOnPopup)
            PostMessageW(PopupList->Window(), WM_CANCELMODE, 0, 0);
    }
};

// Records the messages that reach a control's WindowProc.
struct TMessageLog : TObject {
    // The WindowProc that was in place. Proc forwards every message to it after logging, so the
    // control behaves as before; a test that installs Proc must put Old back before the log goes.
    TWndMethod Old;
    std::vector<UINT> Msgs;
    void Proc(TMessage& M)
    {
        Msgs.push_back(M.Msg);
        Old(M);
    }
    // How many logged messages equal Msg.
    int Count(UINT Msg) const { return int(std::count(Msgs.begin(), Msgs.end(), Msg)); }
};

// Ends a menu loop that failed to close, so that a failing test cannot hang,
// and says so: a menu it closed fails the test, however long the menu took.
class TSafetyTimer {
public:
    // Clears the shared flag. FId's initializer has already started the timer before this body
    // runs, so the timer is armed from construction until the destructor.
    TSafetyTimer() { Fired() = false; }
    // Kills the timer so it cannot fire in a later test.
    ~TSafetyTimer() { KillTimer(nullptr, FId); }
    TSafetyTimer(const TSafetyTimer&) = delete;
    TSafetyTimer& operator=(const TSafetyTimer&) = delete;
    // True only if EndStuckMenu has run since this object was made.
    bool Closed() const { return Fired(); }

private:
    // One at a time: the system's timer procedure takes no data of ours.
    static bool& Fired()
    {
        // One flag for every TSafetyTimer, so two alive at once would share it.
        static bool fired = false;
        return fired;
    }
    // Kills its own timer first so that it ends at most one menu. It runs only where messages are
    // dispatched, as in a menu's modal loop.
    static void CALLBACK EndStuckMenu(HWND, UINT, UINT_PTR Id, DWORD)
    {
        KillTimer(nullptr, Id);
        Fired() = true;
        EndMenu();
    }
    // With no window, SetTimer ignores the id 0 and returns a new one, which the destructor kills;
    // the timer fires after pump::WaitLimitMs.
    UINT_PTR FId = SetTimer(nullptr, 0, pump::WaitLimitMs, EndStuckMenu);
};

// A bitmap for owner drawing: its canvas's DC stands for the item's DC.
TOwned<TBitmap> WhiteBitmap(int W, int H)
{
    // White throughout, so any red or highlight colour read back was drawn by the code under test.
    TOwned<TBitmap> bmp(New<TBitmap>());
    bmp->SetPixelFormat(pf24bit);
    bmp->SetSize(W, H);
    bmp->Canvas()->Brush()->SetColor(clWhite);
    bmp->Canvas()->FillRect(Rect(0, 0, W, H));
    return bmp;
}

} // namespace

// ---------------------------------------------------------------------------
TEST(MenuItems, BecomeEntriesWithTheirStatesAndTexts)
{
    TOwned<TPopupMenu> popup(New<TPopupMenu>(nullptr));
    TMenuItem* root = popup->Items();
    TMenuItem* open = AddItem(root, L"&Open");
    open->SetShortCut(ShortCut('O', {ssCtrl}));
    open->SetChecked(true);
    open->SetDefault(true);
    AddItem(root, L"-");
    TMenuItem* off = AddItem(root, L"Off");
    off->SetEnabled(false);
    AddItem(root, L"Hidden")->SetVisible(false);
    TMenuItem* radio = AddItem(root, L"Radio");
    radio->SetRadioItem(true);
    radio->SetBreak(mbBreak);
    TMenuItem* sub = AddItem(root, L"Sub");
    AddItem(sub, L"Inner")->SetBreak(mbBarBreak);

    HMENU h = popup->Handle();
    ASSERT_TRUE(IsMenu(h));
    // Six items, one of them hidden, give five entries; the positions below count only entries.
    ASSERT_EQ(GetMenuItemCount(h), 5); // the hidden item has no entry

    struct Case {
        UINT Pos;
        const wchar_t* Text;
        UINT Type;
        UINT State;
    } cases[] = {
        {0, L"&Open\tCtrl+O", MFT_STRING, MFS_CHECKED | MFS_DEFAULT},
        {1, L"", MFT_SEPARATOR, 0},
        {2, L"Off", MFT_STRING, MFS_GRAYED},
        {3, L"Radio", MFT_RADIOCHECK | MFT_MENUBREAK, 0},
        {4, L"Sub", MFT_STRING, 0},
    };
    // Only the type and state bits named in the masks are compared, so other flags an entry
    // carries do not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Pos);
        MENUITEMINFOW mii = EntryInfo(h, c.Pos);
        EXPECT_EQ(mii.fType & (MFT_SEPARATOR | MFT_RADIOCHECK | MFT_MENUBREAK | MFT_MENUBARBREAK), c.Type);
        EXPECT_EQ(mii.fState & (MFS_CHECKED | MFS_GRAYED | MFS_DEFAULT), c.State);
        // A separator has no text to compare.
        if (c.Type != MFT_SEPARATOR) {
            EXPECT_EQ(EntryText(h, c.Pos), c.Text);
        }
    }
    // The entry's id is the item's command and its item data is the item itself, which links the
    // entry back to its item.
    EXPECT_EQ(EntryInfo(h, 0).wID, open->Command());
    EXPECT_EQ(EntryInfo(h, 0).dwItemData, reinterpret_cast<ULONG_PTR>(open));
    // The sub-menu is the item's own handle, with its entry.
    EXPECT_EQ(EntryInfo(h, 4).hSubMenu, sub->Handle());
    // Inner's bar break carries into the sub-menu's own entry.
    EXPECT_EQ(GetSubMenu(h, 4), sub->Handle());
    EXPECT_EQ(EntryText(sub->Handle(), 0), L"Inner");
    EXPECT_EQ(EntryInfo(sub->Handle(), 0).fType & MFT_MENUBARBREAK, UINT(MFT_MENUBARBREAK));
    // A leaf's entry has no sub-menu.
    EXPECT_EQ(EntryInfo(h, 0).hSubMenu, nullptr);
}

TEST(MenuItems, ChangesRebuildTheSameHandle)
{
    TOwned<TPopupMenu> popup(New<TPopupMenu>(nullptr));
    TMenuItem* a = AddItem(popup->Items(), L"A");
    TMenuItem* b = AddItem(popup->Items(), L"B");
    HMENU h = popup->Handle();

    // Each change below is checked on h, the handle taken before them.
    a->SetCaption(L"Alpha");
    EXPECT_EQ(EntryText(h, 0), L"Alpha");
    // A hidden item loses its entry, leaving one: "B".
    a->SetVisible(false);
    EXPECT_EQ(GetMenuItemCount(h), 1);
    EXPECT_EQ(EntryText(h, 0), L"B");
    a->SetVisible(true);
    // SetMenuIndex(0) moves b before a, which is visible again.
    b->SetMenuIndex(0);
    EXPECT_EQ(EntryText(h, 0), L"B");
    EXPECT_EQ(EntryText(h, 1), L"Alpha");

    // A leaf that gains a child opens a sub-menu; losing it closes it again.
    TMenuItem* child = AddItem(b, L"Child");
    // b's new child gives entry 0 a sub-menu, and that sub-menu is b's own handle.
    ASSERT_NE(GetSubMenu(h, 0), nullptr);
    EXPECT_EQ(GetSubMenu(h, 0), b->Handle());
    b->Remove(child);
    EXPECT_EQ(GetSubMenu(h, 0), nullptr);
    // child has no owner, so after Remove the test frees it.
    FreeAndNil(child);
    // Every change kept the first handle.
    EXPECT_EQ(popup->Handle(), h);
}

TEST(MenuItems, TreeRulesAndRadioGroups)
{
    TOwned<TPopupMenu> popup(New<TPopupMenu>(nullptr));
    TMenuItem* root = popup->Items();
    TMenuItem* r1 = AddItem(root, L"R1");
    TMenuItem* r2 = AddItem(root, L"R2");
    TMenuItem* other = AddItem(root, L"Other group");
    for (TMenuItem* r : {r1, r2, other})
        r->SetRadioItem(true);
    other->SetGroupIndex(1);
    // Checking a radio item unchecks the others of its group: r2 unchecks r1, while other, in
    // group 1, stays checked.
    r1->SetChecked(true);
    other->SetChecked(true);
    r2->SetChecked(true);
    EXPECT_FALSE(r1->Checked());
    EXPECT_TRUE(r2->Checked());
    EXPECT_TRUE(other->Checked());
    // The handle agrees: entry 0, r1, is not checked.
    EXPECT_EQ(GetMenuState(popup->Handle(), 0, MF_BYPOSITION) & MF_CHECKED, 0u);

    EXPECT_EQ(r1->Parent(), root);
    EXPECT_EQ(r1->GetParentMenu(), popup.get());
    // "r&2" finds "R2", so neither case nor the & mark counts.
    EXPECT_EQ(root->Find(L"r&2"), r2);
    // r1 already has a parent.
    EXPECT_THROW(root->Add(r1), EMenuError);      // already in a menu
    TMenuItem* loose = New<TMenuItem>(nullptr);
    // Position 9 is past the root's three items.
    EXPECT_THROW(root->Insert(9, loose), EMenuError);
    loose->Add(New<TMenuItem>(nullptr));
    // Adding loose under its own child would make a loop.
    EXPECT_THROW(loose->Items(0)->Add(loose), EMenuError); // a loop
    EXPECT_EQ(loose->GetParentMenu(), nullptr);
    // loose has no owner, so the test frees it, and its child goes with it.
    FreeAndNil(loose);
}

TEST(MenuItems, FoundByCommandHandleAndShortCutHiddenIncluded)
{
    TOwned<TPopupMenu> popup(New<TPopupMenu>(nullptr));
    TMenuItem* sub = AddItem(popup->Items(), L"Sub");
    TMenuItem* deep = AddItem(sub, L"Deep");
    deep->SetShortCut(VK_RETURN);
    deep->SetVisible(false);
    // Each lookup reaches deep even though it is hidden and one level down.
    EXPECT_EQ(popup->FindItem(deep->Command(), fkCommand), deep);
    EXPECT_EQ(popup->FindItem(reinterpret_cast<UINT_PTR>(sub->Handle()), fkHandle), sub);
    EXPECT_EQ(popup->FindItem(VK_RETURN, fkShortCut), deep);
    EXPECT_EQ(popup->FindItem(VK_ESCAPE, fkShortCut), nullptr);
    // A handle of 0 matches no item.
    EXPECT_EQ(popup->FindItem(0, fkHandle), nullptr);
    // Each item gets its own command.
    EXPECT_NE(sub->Command(), deep->Command());
}

// A pointer posted in a message is checked before use: freed items, their
// children freed with them, and anything else are not items.
TEST(MenuItems, ExistOnlyUntilFreed)
{
    TOwned<TPopupMenu> popup(New<TPopupMenu>(nullptr));
    TMenuItem* item = AddItem(popup->Items(), L"Item");
    TMenuItem* child = AddItem(item, L"Child");
    // Exists is true for a live item and for its child alike.
    EXPECT_TRUE(TMenuItem::Exists(item));
    EXPECT_TRUE(TMenuItem::Exists(child));
    const TMenuItem* gone = item;
    const TMenuItem* goneChild = child;
    // Freeing item frees child with it, so neither pointer is an item any longer.
    FreeAndNil(item);
    EXPECT_FALSE(TMenuItem::Exists(gone));
    EXPECT_FALSE(TMenuItem::Exists(goneChild));
    EXPECT_FALSE(TMenuItem::Exists(nullptr));
    // A pointer to another kind of object is not an item either.
    EXPECT_FALSE(TMenuItem::Exists(reinterpret_cast<const TMenuItem*>(popup.get())));
}

TEST(ShortCuts, TextsBothWays)
{
    struct Case {
        TShortCut ShortCut;
        const wchar_t* Text;
    } cases[] = {
        {16429, L"Ctrl+Ins"},   {scShift | VK_INSERT, L"Shift+Ins"}, {VK_RETURN, L"Enter"},
        {VK_ESCAPE, L"Esc"},    {scCtrl | 'O', L"Ctrl+O"},           {scAlt | VK_F4, L"Alt+F4"},
        {scShift | scCtrl | VK_DELETE, L"Shift+Ctrl+Del"},           {VK_F12, L"F12"},
        {'7', L"7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // Each case goes both ways: from the shortcut to its text, and from the text back to the
        // same shortcut. Shift is written before Ctrl.
        EXPECT_EQ(ShortCutToText(c.ShortCut), c.Text);
        EXPECT_EQ(TextToShortCut(c.Text), c.ShortCut);
    }
    // Text is read without regard to case.
    EXPECT_EQ(TextToShortCut(L"ctrl+o"), TShortCut(scCtrl | 'O'));
    // A trailing + with no key, or a key name that is not known, gives 0.
    EXPECT_EQ(TextToShortCut(L"Ctrl+"), 0);
    EXPECT_EQ(TextToShortCut(L"Ctrl+Nothing"), 0);
    EXPECT_EQ(ShortCutToText(0), L"");
    WORD key;
    TShiftState shift;
    // Splits the shortcut into key and shift state: 16429, which the cases show as Ctrl+Ins, gives
    // VK_INSERT and Ctrl.
    ShortCutToKey(16429, key, shift);
    EXPECT_EQ(key, VK_INSERT);
    EXPECT_TRUE(shift == TShiftState{ssCtrl});
}

// ---------------------------------------------------------------------------
TEST(MainMenu, SetOnTheFormAndCleared)
{
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    TMainMenu* menu = New<TMainMenu>(form.get());
    AddItem(menu->Items(), L"&File", form.get());
    form->SetMenu(menu);
    HWND wnd = form->Handle();
    // The form's window shows the menu's handle, and the menu records the window.
    EXPECT_EQ(GetMenu(wnd), menu->Handle());
    EXPECT_EQ(menu->WindowHandle(), wnd);

    // A new window gets the same menu; the old one did not destroy it.
    HMENU h = menu->Handle();
    form->RecreateWnd();
    EXPECT_TRUE(IsMenu(h));
    EXPECT_EQ(GetMenu(form->Handle()), h);

    // Taking the menu off clears both sides of the link but keeps the handle.
    form->SetMenu(nullptr);
    EXPECT_EQ(GetMenu(form->Handle()), nullptr);
    EXPECT_EQ(menu->WindowHandle(), nullptr);
    EXPECT_TRUE(IsMenu(h));

    // A menu freed while shown leaves the window without a menu.
    form->SetMenu(menu);
    // Freed directly although the form owns it: the form's Menu goes back to nullptr, the window
    // loses its menu and h is destroyed.
    FreeAndNil(menu);
    EXPECT_EQ(form->Menu(), nullptr);
    EXPECT_EQ(GetMenu(form->Handle()), nullptr);
    EXPECT_FALSE(IsMenu(h));
}

TEST(MainMenu, ChangesReachTheFormAsMenuChanged)
{
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    TMainMenu* menu = New<TMainMenu>(form.get());
    TMenuItem* file = AddItem(menu->Items(), L"File", form.get());
    form->SetMenu(menu);
    // The window is made before the hook goes in, so the log holds only what the changes below
    // send.
    form->HandleNeeded();
    TMessageLog log;
    log.Old = form->WindowProc;
    form->WindowProc = Bind(&log, &TMessageLog::Proc);
    file->SetCaption(L"&File");
    AddItem(file, L"Open", form.get());
    // Restored before the checks, and before log goes at the end of the test.
    form->WindowProc = log.Old;
    // At least one CM_MENUCHANGED each for the caption change and for the new child.
    EXPECT_GE(log.Count(CM_MENUCHANGED), 2);
    EXPECT_EQ(EntryText(GetMenu(form->Handle()), 0), L"&File");
    EXPECT_NE(GetSubMenu(GetMenu(form->Handle()), 0), nullptr);
}

TEST(MenuCommands, ReachOnClickThroughTheFormAndThePopupList)
{
    TRecorder rec;
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    TMainMenu* menu = New<TMainMenu>(form.get());
    TMenuItem* file = AddItem(menu->Items(), L"File", form.get());
    TMenuItem* open = AddItem(file, L"Open", form.get());
    TMenuItem* off = AddItem(file, L"Off", form.get());
    open->OnClick = Bind(&rec, &TRecorder::Click);
    off->OnClick = Bind(&rec, &TRecorder::Click);
    off->SetEnabled(false);
    form->SetMenu(menu);

    // The low word is the item's command; an lParam of 0 marks a menu command, not a control's.
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(open->Command(), 0), 0);
    // A disabled item's command is not clicked.
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(off->Command(), 0), 0);
    ASSERT_EQ(rec.Clicks.size(), 1u);
    EXPECT_EQ(rec.Clicks[0], open);

    TOwned<TPopupMenu> popup(New<TPopupMenu>(nullptr));
    TMenuItem* copy = AddItem(popup->Items(), L"Copy");
    copy->OnClick = Bind(&rec, &TRecorder::Click);
    // The popup list has a window once a popup menu exists, and popup commands go there.
    ASSERT_NE(PopupList->Window(), nullptr);
    SendMessageW(PopupList->Window(), WM_COMMAND, MAKEWPARAM(copy->Command(), 0), 0);
    ASSERT_EQ(rec.Clicks.size(), 2u);
    EXPECT_EQ(rec.Clicks[1], copy);
    // The form does not take the popup's command, nor a control's.
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(copy->Command(), 0), 0);
    // BN_CLICKED with a window in lParam is a control's notification, so open is not clicked even
    // though the id is its command.
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(open->Command(), BN_CLICKED),
                 reinterpret_cast<LPARAM>(form->Handle()));
    EXPECT_EQ(rec.Clicks.size(), 2u);
}

// ---------------------------------------------------------------------------
TEST(OwnerDraw, MessagesReachTheItemEventsWithACanvasOnTheItemDC)
{
    TRecorder rec;
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    TMainMenu* menu = New<TMainMenu>(form.get());
    TMenuItem* file = AddItem(menu->Items(), L"File", form.get());
    TMenuItem* open = AddItem(file, L"Open", form.get());
    form->SetMenu(menu);
    form->HandleNeeded();
    // Switched on with the handles made: every sub-menu follows.
    menu->SetOwnerDraw(true);
    // Switched on after HandleNeeded, so it must reach entries that already exist, both in the bar
    // and in File's sub-menu.
    open->OnMeasureItem = Bind(&rec, &TRecorder::Measure);
    open->OnAdvancedDrawItem = Bind(&rec, &TRecorder::Draw);
    EXPECT_EQ(EntryInfo(file->Handle(), 0).fType & MFT_OWNERDRAW, UINT(MFT_OWNERDRAW));
    EXPECT_EQ(EntryInfo(menu->Handle(), 0).fType & MFT_OWNERDRAW, UINT(MFT_OWNERDRAW));

    // Fields in order: the menu type, no control id, the item's command as itemID, a 10 x 10 start
    // that Measure overwrites, and no item data.
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, open->Command(), 10, 10, 0};
    EXPECT_TRUE(SendMessageW(form->Handle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)));
    EXPECT_EQ(rec.Measured, 1);
    EXPECT_EQ(mis.itemWidth, 123u);
    EXPECT_EQ(mis.itemHeight, 45u);
    // The measuring canvas carries the screen's menu font.
    EXPECT_EQ(rec.MeasureFont, Screen->MenuFont()->Name());

    TOwned<TBitmap> bmp = WhiteBitmap(60, 20);
    HDC dc = bmp->Canvas()->Handle();
    // The item's DC is the bitmap's. hwndItem holds File's sub-menu handle, as Windows passes it
    // for menus, and the state flags map to odSelected and odChecked.
    DRAWITEMSTRUCT dis{ODT_MENU, 0, open->Command(), ODA_DRAWENTIRE, ODS_SELECTED | ODS_CHECKED,
                       reinterpret_cast<HWND>(file->Handle()), dc, {10, 2, 50, 18}, 0};
    EXPECT_TRUE(SendMessageW(form->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)));
    EXPECT_EQ(rec.DrawDC, dc);
    EXPECT_TRUE(rec.DrawRect == Rect(10, 2, 50, 18));
    EXPECT_TRUE(rec.DrawState == (TOwnerDrawState{odSelected, odChecked}));
    // Inside the rect from (10, 2) to (50, 18) the item drew red; (5, 10) lies left of it and
    // stays white.
    EXPECT_EQ(bmp->Canvas()->Pixels(20, 10), clRed);
    EXPECT_EQ(bmp->Canvas()->Pixels(5, 10), clWhite);

    // An unknown id is left to the system.
    MEASUREITEMSTRUCT other{ODT_MENU, 0, 0xEFFF, 1, 1, 0};
    // No item has this id, so Measure is not called and the count stays at 1.
    SendMessageW(form->Handle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(rec.Measured, 1);
}

TEST(OwnerDraw, PopupItemsGoThroughThePopupListWithTheDefaultLookWithoutEvents)
{
    TOwned<TPopupMenu> popup(New<TPopupMenu>(nullptr));
    popup->SetOwnerDraw(true);
    TMenuItem* item = AddItem(popup->Items(), L"&Paste");
    item->SetShortCut(scShift | VK_INSERT);
    TMenuItem* line = AddItem(popup->Items(), L"-");
    // The separator's entry is owner-drawn too.
    EXPECT_EQ(EntryInfo(popup->Handle(), 1).fType & MFT_OWNERDRAW, UINT(MFT_OWNERDRAW));

    MEASUREITEMSTRUCT mis{ODT_MENU, 0, item->Command(), 0, 0, 0};
    EXPECT_TRUE(SendMessageW(PopupList->Window(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)));
    // Loose bounds on the default size of a caption with shortcut text: wider than 40 and at least
    // 16 high.
    EXPECT_GT(mis.itemWidth, 40u);
    EXPECT_GE(mis.itemHeight, 16u);
    MEASUREITEMSTRUCT sep{ODT_MENU, 0, line->Command(), 0, 0, 0};
    SendMessageW(PopupList->Window(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&sep));
    // A separator is measured at half a menu bar's height.
    EXPECT_EQ(int(sep.itemHeight), GetSystemMetrics(SM_CYMENU) / 2);

    TOwned<TBitmap> bmp = WhiteBitmap(int(mis.itemWidth), int(mis.itemHeight));
    DRAWITEMSTRUCT dis{ODT_MENU, 0, item->Command(), ODA_DRAWENTIRE, ODS_SELECTED,
                       reinterpret_cast<HWND>(popup->Handle()), bmp->Canvas()->Handle(),
                       {0, 0, LONG(mis.itemWidth), LONG(mis.itemHeight)}, 0};
    EXPECT_TRUE(SendMessageW(PopupList->Window(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)));
    // With no drawing events, the default look paints a selected item in clHighlight.
    EXPECT_EQ(bmp->Canvas()->Pixels(1, 1), ColorToRGB(clHighlight));
}

TEST(PopupMenu, PopupBlocksWhileTheMenuShows)
{
    TRecorder rec;
    TOwned<TPopupMenu> popup(New<TPopupMenu>(nullptr));
    popup->SetOwnerDraw(true);
    for (const wchar_t* caption : {L"One", L"Two"})
        AddItem(popup->Items(), caption)->OnMeasureItem = Bind(&rec, &TRecorder::Measure);
    popup->OnPopup = Bind(&rec, &TRecorder::Popup);
    // The cancel is posted before the call instead, so Popup itself does not post one.
    rec.CloseOnPopup = false;
    // Posted before the call: the menu loop closes the menu once it shows.
    PostMessageW(PopupList->Window(), WM_CANCELMODE, 0, 0);
    // Made before Popup, which does not return until the menu closes; the timer ends the menu if
    // the cancel did not.
    TSafetyTimer safety;
    popup->Popup(120, 80);
    EXPECT_FALSE(safety.Closed()) << "closed by the safety timer, not by WM_CANCELMODE";
    // OnPopup ran exactly once.
    EXPECT_EQ(rec.Popups, 1);
    // The items were measured while the menu was up, through the popup list.
    EXPECT_GE(rec.Measured, 2);
    // The point passed to Popup is kept.
    EXPECT_TRUE(popup->PopupPoint() == Point(120, 80));
}

TEST(PopupMenu, ContextMenuWalksUpToTheFirstPopupMenu)
{
    TRecorder formRec, labelRec;
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    form->SetBounds(100, 100, 320, 240);
    TPopupMenu* formMenu = New<TPopupMenu>(form.get());
    AddItem(formMenu->Items(), L"Form item", form.get());
    formMenu->OnPopup = Bind(&formRec, &TRecorder::Popup);
    TPopupMenu* labelMenu = New<TPopupMenu>(form.get());
    AddItem(labelMenu->Items(), L"Label item", form.get());
    labelMenu->OnPopup = Bind(&labelRec, &TRecorder::Popup);
    form->SetPopupMenu(formMenu);

    TPanel* panel = New<TPanel>(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(0, 0, 200, 150);
    TButton* button = New<TButton>(form.get());
    button->SetParent(panel);
    button->SetBounds(10, 10, 80, 25);
    TLabel* label = New<TLabel>(form.get());
    label->SetParent(panel);
    label->SetAutoSize(false);
    label->SetBounds(10, 60, 80, 20);
    label->SetPopupMenu(labelMenu);
    form->Show();
    // Each popup opened below blocks until the WM_CANCELMODE posted by TRecorder::Popup closes it;
    // the timer catches one that does not close.
    TSafetyTimer safety;

    // A windowed child without a menu hands the message up to the form's.
    TPoint onButton = button->ClientToScreen(TPoint(5, 5));
    // Neither the button nor the panel has a menu, so the form's menu opens, with the form as
    // PopupComponent and the message's point as PopupPoint.
    SendMessageW(button->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(button->Handle()),
                 MAKELPARAM(onButton.x, onButton.y));
    EXPECT_EQ(formRec.Popups, 1);
    EXPECT_EQ(formRec.PopupComponent, form.get());
    EXPECT_TRUE(formMenu->PopupPoint() == onButton);

    // A graphic child with its own menu takes the click over its parent's.
    TPoint onLabel = label->ClientToScreen(TPoint(5, 5));
    // The message goes to the panel at a point over the label, a graphic child, and the label's
    // menu is used, not the form's.
    SendMessageW(panel->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(panel->Handle()),
                 MAKELPARAM(onLabel.x, onLabel.y));
    EXPECT_EQ(labelRec.Popups, 1);
    EXPECT_EQ(labelRec.PopupComponent, label);
    EXPECT_EQ(formRec.Popups, 1);

    // From the keyboard: at the control's client origin.
    SendMessageW(form->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(form->Handle()), LPARAM(-1));
    // An lParam of -1 marks a keyboard request, and the menu opens at the form's client origin.
    EXPECT_EQ(formRec.Popups, 2);
    EXPECT_TRUE(formMenu->PopupPoint() == form->ClientToScreen(TPoint(0, 0)));

    // OnContextPopup may take the click; a menu without AutoPopup stays shut.
    struct THandler : TObject {
        void Take(TObject*, TPoint, bool& Handled) { Handled = true; }
    } handler;
    panel->OnContextPopup = Bind(&handler, &THandler::Take);
    TPoint onPanel = panel->ClientToScreen(TPoint(150, 100));
    // The handler's Handled makes the message answer 1 and opens no menu.
    EXPECT_EQ(SendMessageW(panel->Handle(), WM_CONTEXTMENU, 0, MAKELPARAM(onPanel.x, onPanel.y)), 1);
    panel->OnContextPopup = nullptr;
    formMenu->SetAutoPopup(false);
    // With AutoPopup off the form's menu stays shut, so Popups stays at 2.
    SendMessageW(panel->Handle(), WM_CONTEXTMENU, 0, MAKELPARAM(onPanel.x, onPanel.y));
    EXPECT_EQ(formRec.Popups, 2);
    EXPECT_FALSE(safety.Closed()) << "a menu stayed open";
}

TEST(PopupMenu, ShortCutsOfPopupAndMainMenusTakeKeysOnTheWayUp)
{
    TRecorder rec;
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    TMainMenu* menu = New<TMainMenu>(form.get());
    TMenuItem* file = AddItem(menu->Items(), L"File", form.get());
    TMenuItem* refresh = AddItem(file, L"Refresh", form.get());
    refresh->SetShortCut(VK_F5);
    refresh->OnClick = Bind(&rec, &TRecorder::Click);
    form->SetMenu(menu);
    // Given to the panel below, so it sits nearer to edit than the form's main menu does.
    TPopupMenu* popup = New<TPopupMenu>(form.get());
    // Hidden items still answer their keys.
    TMenuItem* ok = AddItem(popup->Items(), L"OK", form.get());
    ok->SetShortCut(VK_RETURN);
    // Hidden, yet its shortcut below still clicks it.
    ok->SetVisible(false);
    ok->OnClick = Bind(&rec, &TRecorder::Click);
    TMenuItem* cancel = AddItem(popup->Items(), L"Cancel", form.get());
    cancel->SetShortCut(VK_ESCAPE);
    cancel->SetEnabled(false);
    cancel->OnClick = Bind(&rec, &TRecorder::Click);

    TPanel* panel = New<TPanel>(form.get());
    panel->SetParent(form.get());
    panel->SetPopupMenu(popup);
    TEdit* edit = New<TEdit>(form.get());
    edit->SetParent(panel);
    form->HandleNeeded();

    // Perform returns 1 when a menu took the key. Return goes to ok in the panel's popup, and F5
    // passes it on to the form's main menu.
    EXPECT_EQ(edit->Perform(CN_KEYDOWN, VK_RETURN, 0), 1);
    EXPECT_EQ(edit->Perform(CN_KEYDOWN, VK_F5, 0), 1);
    ASSERT_EQ(rec.Clicks.size(), 2u);
    EXPECT_EQ(rec.Clicks[0], ok);
    EXPECT_EQ(rec.Clicks[1], refresh);
    // A disabled item lets its key go on.
    edit->Perform(CN_KEYDOWN, VK_ESCAPE, 0);
    // Escape passes the disabled cancel and clicks nothing.
    EXPECT_EQ(rec.Clicks.size(), 2u);
    // Alt comes with the key data.
    refresh->SetShortCut(scAlt | 'R');
    // 0x20000000 is bit 29 of the key data, which Windows sets when Alt is held; with it, 'R'
    // matches Alt+R.
    EXPECT_EQ(edit->Perform(CN_SYSKEYDOWN, 'R', 0x20000000), 1);
    EXPECT_EQ(rec.Clicks.size(), 3u);
}

// ---------------------------------------------------------------------------
namespace {

// Top items of Menu, one per caption, with their group indexes.
void AddGroups(TMainMenu* Menu, std::initializer_list<std::pair<const wchar_t*, int>> Items)
{
    // Each item gets a "sub" child so that it has a sub-menu handle, and Menu owns both.
    for (const auto& [caption, group] : Items) {
        TMenuItem* item = AddItem(Menu->Items(), caption, Menu);
        item->SetGroupIndex(group);
        AddItem(item, L"sub", Menu);
    }
}

std::vector<UnicodeString> BarTexts(HMENU Bar)
{
    std::vector<UnicodeString> texts;
    // The texts of the bar's entries, in position order.
    for (int i = 0; i < GetMenuItemCount(Bar); ++i)
        texts.push_back(EntryText(Bar, UINT(i)));
    return texts;
}

std::vector<UnicodeString> Captions(const std::vector<TMenuItem*>& Items)
{
    std::vector<UnicodeString> texts;
    // The captions of Items, in their order.
    for (TMenuItem* i : Items)
        texts.push_back(i->Caption());
    return texts;
}

} // namespace

// A main menu shows another main menu's items in its bar by GroupIndex: the
// other's items of a group replace its own of that group, the other groups
// take their place in ascending order.
TEST(MenuMerge, ItemsTakeTheirPlaceByGroupIndex)
{
    using TItems = std::initializer_list<std::pair<const wchar_t*, int>>;
    struct TCase {
        const char* Name;
        TItems Main, Merged;
        std::vector<UnicodeString> Bar;
    };
    // In "groups between", main has groups 0 and 9 and the other has only group 1, so Edit and
    // Tools go between File and Window. In "a group replaced", the other's group 1 replaces both
    // Edit and View. In "group 0 replaced", Doc replaces File, and Mid, in group 3, lands before
    // Help, in group 7.
    const TCase cases[] = {
        {"groups between", {{L"File", 0}, {L"Window", 9}}, {{L"Edit", 1}, {L"Tools", 1}},
         {L"File", L"Edit", L"Tools", L"Window"}},
        {"a group replaced", {{L"File", 0}, {L"Edit", 1}, {L"View", 1}, {L"Window", 9}}, {{L"Sheet", 1}},
         {L"File", L"Sheet", L"Window"}},
        {"before all", {{L"File", 5}}, {{L"First", 2}}, {L"First", L"File"}},
        {"after all", {{L"File", 0}}, {{L"A", 10}, {L"B", 11}}, {L"File", L"A", L"B"}},
        {"group 0 replaced", {{L"File", 0}, {L"Help", 7}}, {{L"Doc", 0}, {L"Mid", 3}},
         {L"Doc", L"Mid", L"Help"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Fresh menus for each case, freed at the end of the loop body.
        TOwned<TMainMenu> main(New<TMainMenu>(nullptr)), other(New<TMainMenu>(nullptr));
        AddGroups(main.get(), c.Main);
        AddGroups(other.get(), c.Merged);
        const HMENU bar = main->Handle();
        // The bar before merging, kept to compare with after Unmerge.
        const std::vector<UnicodeString> own = BarTexts(bar);
        main->Merge(other.get());
        EXPECT_EQ(main->Merged(), other.get());
        EXPECT_EQ(Captions(main->BarItems()), c.Bar);
        EXPECT_EQ(BarTexts(bar), c.Bar) << "the bar's entries";
        // The merge reuses the bar's handle.
        EXPECT_EQ(main->Handle(), bar);
        main->Unmerge(other.get());
        EXPECT_EQ(main->Merged(), nullptr);
        // Unmerge brings back exactly the entries recorded before the merge.
        EXPECT_EQ(BarTexts(bar), own);
    }
}

// Merged items live in the bar: changes show there, their commands and
// sub-menus are found through the bar's menu, and either menu may go first.
TEST(MenuMerge, MergedItemsFollowTheirMenuAndEitherMenuMayGoFirst)
{
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    TMainMenu* main = New<TMainMenu>(form.get());
    AddGroups(main, {{L"File", 0}, {L"Window", 9}});
    form->SetMenu(main);
    const HMENU bar = GetMenu(form->Handle());
    ASSERT_EQ(bar, main->Handle());
    // Unowned, so the test frees it, in each half of the test.
    auto* other = New<TMainMenu>(nullptr);
    AddGroups(other, {{L"Edit", 1}});
    TMenuItem* edit = other->Items()->Items(0);
    TRecorder rec;
    edit->Items(0)->OnClick = Bind(&rec, &TRecorder::Click);
    TMessageLog log;
    log.Old = form->WindowProc;
    form->WindowProc = Bind(&log, &TMessageLog::Proc);
    main->Merge(other);
    // Merge on its own tells the form.
    EXPECT_GE(log.Count(CM_MENUCHANGED), 1) << "the form redraws its bar";

    edit->SetCaption(L"&Edit");
    // Edit sits at position 1 of the bar, after File.
    EXPECT_EQ(EntryText(bar, 1), L"&Edit");
    // Group 2 goes between Edit, in group 1, and Window, in group 9.
    AddItem(other->Items(), L"More", other)->SetGroupIndex(2);
    EXPECT_EQ(BarTexts(bar), (std::vector<UnicodeString>{L"File", L"&Edit", L"More", L"Window"}));
    TMenuItem* hidden = other->Items()->Items(1);
    // Hiding More, the merged menu's second item, takes its entry out of the bar.
    hidden->SetVisible(false);
    EXPECT_EQ(GetMenuItemCount(bar), 3);
    // main finds the merged item by its handle, through the bar.
    EXPECT_EQ(main->FindItem(reinterpret_cast<UINT_PTR>(edit->Handle()), fkHandle), edit);
    EXPECT_EQ(GetSubMenu(bar, 1), edit->Handle());
    // The merged item's command reaches its OnClick through the form.
    SendMessageW(form->Handle(), WM_COMMAND, edit->Items(0)->Command(), 0);
    EXPECT_EQ(rec.Clicks, std::vector<TObject*>{edit->Items(0)});

    // The merged menu going leaves the bar as it was.
    const HMENU sub = edit->Handle();
    // Freeing other unmerges it: Merged is cleared, the bar loses Edit, and Edit's sub-menu is
    // destroyed.
    FreeAndNil(other);
    EXPECT_EQ(main->Merged(), nullptr);
    EXPECT_EQ(BarTexts(bar), (std::vector<UnicodeString>{L"File", L"Window"}));
    EXPECT_FALSE(IsMenu(sub));

    // The bar's menu going first leaves the merged menu whole.
    other = New<TMainMenu>(nullptr);
    AddGroups(other, {{L"Edit", 1}});
    main->Merge(other);
    const HMENU kept = other->Items()->Items(0)->Handle();
    // The bar comes off the form before main is freed.
    form->SetMenu(nullptr);
    FreeAndNil(main);
    // Edit's sub-menu outlives main and is back in other's own handle.
    EXPECT_TRUE(IsMenu(kept));
    EXPECT_EQ(GetSubMenu(other->Handle(), 0), kept);
    // Restored here because log, declared after form, is destroyed before it.
    form->WindowProc = log.Old;
    FreeAndNil(other);
    EXPECT_FALSE(IsMenu(kept));
}

// A menu's items are in one bar at a time.
TEST(MenuMerge, OneBarAtATime)
{
    TOwned<TMainMenu> a(New<TMainMenu>(nullptr)), b(New<TMainMenu>(nullptr)), other(New<TMainMenu>(nullptr));
    AddGroups(a.get(), {{L"A", 0}});
    AddGroups(b.get(), {{L"B", 0}});
    AddGroups(other.get(), {{L"X", 1}});
    a->Merge(other.get());
    // b takes other from a, and a's bar is its own again.
    b->Merge(other.get());
    EXPECT_EQ(a->Merged(), nullptr);
    EXPECT_EQ(b->Merged(), other.get());
    EXPECT_EQ(BarTexts(a->Handle()), std::vector<UnicodeString>{L"A"});
    EXPECT_EQ(BarTexts(b->Handle()), (std::vector<UnicodeString>{L"B", L"X"}));
    // other is merged into b, not a, so a's Unmerge does nothing.
    a->Unmerge(other.get());  // not a's: nothing
    EXPECT_EQ(b->Merged(), other.get());
    // Merging a menu into itself unmerges other and merges nothing.
    b->Merge(b.get());  // itself: nothing merged
    EXPECT_EQ(b->Merged(), nullptr);
}

// ---------------------------------------------------------------------------
TEST(MenuHandles, FreedWithTheirOwners)
{
    TMenuItem* sub = nullptr;
    HMENU root, subHandle;
    {
        TOwned<TPopupMenu> popup(New<TPopupMenu>(nullptr));
        sub = AddItem(popup->Items(), L"Sub");
        AddItem(sub, L"Inner");
        root = popup->Handle();
        subHandle = sub->Handle();
        ASSERT_TRUE(IsMenu(root));
        ASSERT_TRUE(IsMenu(subHandle));
    }
    EXPECT_FALSE(IsMenu(root));
    EXPECT_FALSE(IsMenu(subHandle));
    EXPECT_EQ(PopupList->Count(), 0);
    EXPECT_EQ(PopupList->Window(), nullptr);

    // A form frees its main menu's handles with its window and components.
    TForm* form = TForm::CreateNew(nullptr);
    // Owned by the form and freed with it.
    TMainMenu* menu = New<TMainMenu>(form);
    TMenuItem* file = AddItem(menu->Items(), L"File", form);
    AddItem(file, L"Open", form);
    form->SetMenu(menu);
    form->Show();
    root = menu->Handle();
    subHandle = file->Handle();
    FreeAndNil(form);
    EXPECT_FALSE(IsMenu(root));
    EXPECT_FALSE(IsMenu(subHandle));

    // A freed item takes its entry (and sub-menu) out of its parent.
    TOwned<TPopupMenu> popup(New<TPopupMenu>(nullptr));
    sub = AddItem(popup->Items(), L"Sub");
    AddItem(sub, L"Inner");
    AddItem(popup->Items(), L"After");
    subHandle = sub->Handle();
    // Freeing sub destroys its sub-menu and removes its entry, leaving "After" at position 0.
    FreeAndNil(sub);
    EXPECT_FALSE(IsMenu(subHandle));
    ASSERT_EQ(GetMenuItemCount(popup->Handle()), 1);
    EXPECT_EQ(EntryText(popup->Handle(), 0), L"After");
}

TEST(MenuReferences, ClearedWhenTheMenuGoes)
{
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    TPopupMenu* popup = New<TPopupMenu>(nullptr); // not a sibling: free notification
    form->SetPopupMenu(popup);
    popup->SetPopupComponent(form.get());
    FreeAndNil(popup);
    EXPECT_EQ(form->PopupMenu(), nullptr);

    TPopupMenu* owned = New<TPopupMenu>(form.get()); // a sibling: the owner's broadcast
    TPanel* panel = New<TPanel>(form.get());
    panel->SetPopupMenu(owned);
    owned->SetPopupComponent(panel);
    // Freeing the panel clears the popup's PopupComponent.
    FreeAndNil(panel);
    EXPECT_EQ(owned->PopupComponent(), nullptr);
    FreeAndNil(owned);
}

TEST(MenuResources, ItemsAndLinksAreRead)
{
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    // References such as Menu = MainMenu1 name components that are defined later in the same text,
    // and they end up pointing at those components.
    ReadComponentFromText(LR"(object MenuForm: TForm
  Menu = MainMenu1
  PopupMenu = PopupMenu1
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '파일(&F)'
      object Open1: TMenuItem
        Caption = '&Open'
        ShortCut = 16463
        Checked = True
      end
      object N1: TMenuItem
        Caption = '-'
      end
    end
  end
  object PopupMenu1: TPopupMenu
    AutoPopup = False
    MenuAnimation = [maNone]
    object Copy1: TMenuItem
      Caption = '&Copy'
      ShortCut = 16429
    end
    object OK1: TMenuItem
      Caption = 'OK'
      ShortCut = 13
      Visible = False
    end
  end
end)",
                          form.get());
    auto* menu = dynamic_cast<TMainMenu*>(form->FindComponent(L"MainMenu1"));
    auto* popup = dynamic_cast<TPopupMenu*>(form->FindComponent(L"PopupMenu1"));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(form->Menu(), menu);
    EXPECT_EQ(form->PopupMenu(), popup);
    ASSERT_EQ(menu->Items()->Count(), 1);
    TMenuItem* file = menu->Items()->Items(0);
    ASSERT_EQ(file->Count(), 2);
    EXPECT_EQ(file->Items(0)->Name(), L"Open1");
    EXPECT_TRUE(file->Items(0)->Checked());
    // Each item's parent component is the item or menu it sits in.
    EXPECT_EQ(file->Items(0)->GetParentComponent(), file);
    EXPECT_EQ(file->GetParentComponent(), menu);
    EXPECT_FALSE(popup->AutoPopup());
    EXPECT_TRUE(popup->MenuAnimation().Contains(maNone));
    ASSERT_EQ(popup->Items()->Count(), 2);
    EXPECT_EQ(ShortCutToText(popup->Items()->Items(0)->ShortCut()), L"Ctrl+Ins");

    HWND wnd = form->Handle();
    HMENU bar = GetMenu(wnd);
    ASSERT_EQ(bar, menu->Handle());
    EXPECT_EQ(EntryText(bar, 0), L"파일(&F)");
    EXPECT_EQ(EntryText(GetSubMenu(bar, 0), 0), L"&Open\tCtrl+O");
    // OK1 is hidden, so the popup's handle has only Copy1's entry.
    EXPECT_EQ(GetMenuItemCount(popup->Handle()), 1);
}

TEST(OwnerDraw, MenuCharChoosesTheItemByItsAccelerator)
{
    TOwned<TPopupMenu> popup(New<TPopupMenu>(nullptr));
    popup->SetOwnerDraw(true);
    TMenuItem* root = popup->Items();
    AddItem(root, L"&Copy");
    AddItem(root, L"Hidden &Paste")->SetVisible(false);
    AddItem(root, L"&Paste");
    AddItem(root, L"Save && &Run");
    AddItem(root, L"&Run all");
    // Results are MAKELRESULT(position, action): a single match executes and two matches select
    // the first, with case ignored. In "Save && &Run" the && is a literal &, so R is marked and
    // 's' matches nothing.
    struct Case {
        wchar_t Key;
        LRESULT Result;
    } cases[] = {
        {L'c', MAKELRESULT(0, MNC_EXECUTE)},
        {L'P', MAKELRESULT(1, MNC_EXECUTE)}, // the hidden item has no position
        {L'p', MAKELRESULT(1, MNC_EXECUTE)},
        {L'R', MAKELRESULT(2, MNC_SELECT)},  // two items share it; "&&" marks nothing
        {L'x', 0},
        {L'&', 0},
        {L's', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Key));
        // wParam carries the character and MF_POPUP, and lParam carries the popup's handle, the
        // menu to search.
        LRESULT r = SendMessageW(PopupList->Window(), WM_MENUCHAR, MAKEWPARAM(c.Key, MF_POPUP),
                                 reinterpret_cast<LPARAM>(popup->Handle()));
        EXPECT_EQ(r, c.Result);
    }
}
