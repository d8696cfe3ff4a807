/*
 * Builds the skinned system menu as a popup of menu items. Generate clears it and adds, in order:
 * five standard entries, a line, the application's own commands read from the window's system menu
 * (followed by a line when there are any), and Close. UpdateItems then shows and enables the
 * standard entries by the owner's SysMenuState, which is read again on every query. Standard
 * entries send their command to the owner's SysMenuCommand, application entries post WM_SYSCOMMAND
 * to the window, and skin entries set the manager's skin name. TsSkinProvider::DropSysMenu pops
 * this menu up when the manager skins popups; otherwise it greys entries of the window's own
 * system menu by the same state and tracks that menu instead.
 */
#include "skin/forms/sSkinProvider_SysMenu.h"

#include <memory>

#include "classlib/rtl/Lists.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/sStrings.h"
#include "skin/core/sSkinManager.h"
#include "skin/forms/sSkinMenus.h"
#include "skin/forms/sSkinProvider.h"
#include "skin/forms/sSkinProvider_SkinnedFrame.h"

namespace {

// Name of the parent item of the skin submenu. Its children take this name plus their index.
// DropSysMenu looks for it at position 0 to remove an earlier submenu before MakeSkinItems adds a
// fresh one.
const wchar_t* const SkinItemName = L"SkinSelectItem";

// One entry of the window's system menu: its caption and shortcut text
// (split at the tab); False when its text cannot be read.
bool ReadEntry(HMENU Menu, UINT Id, UINT Flags, UnicodeString& Caption, UnicodeString& ShortCutText)
{
    // GetMenuStringW answers 0 both for an empty text and for a missing entry, and either counts
    // as unreadable here; longer texts are cut to the buffer.
    wchar_t buf[256] = {};
    if (::GetMenuStringW(Menu, Id, buf, 255, Flags) <= 0)
        return false;
    const UnicodeString text(buf);
    // Split at the first tab only: "Close\tAlt+F4" gives caption "Close" and shortcut "Alt+F4"; a
    // text without a tab keeps it whole and has an empty shortcut.
    const size_t tab = text.find(L'\t');
    Caption = tab == UnicodeString::npos ? text : text.substr(0, tab);
    ShortCutText = tab == UnicodeString::npos ? UnicodeString() : text.substr(tab + 1);
    return true;
}

// The six standard items: a form's menu names them after its own (kvI*),
// a dialog's as the dialog skinner always has (mi*).
struct TStandardItem {
    UINT Command;
    const wchar_t* FormName;
    const wchar_t* DialogName;
    // Caption used when the window's own entry cannot be read, or when there is no window menu at
    // all (a dialog's).
    UnicodeString* Fallback;
    // The TsSystemMenu member that AddStandardItem points at the new item, so UpdateItems can
    // reach it.
    TMenuItem* TsSystemMenu::*Field;
};

// Linear search over the six entries; a command not in the table answers the Restore entry.
const TStandardItem& StandardItem(UINT Command)
{
    static const TStandardItem items[] = {
        {SC_RESTORE, L"kvIR", L"miRestore", &kvs_RestoreStr, &TsSystemMenu::ItemRestore},
        {SC_MOVE, L"kvIM", L"miMove", &kvs_MoveStr, &TsSystemMenu::ItemMove},
        {SC_SIZE, L"kvIS", L"miSize", &kvs_SizeStr, &TsSystemMenu::ItemSize},
        {SC_MINIMIZE, L"kvIN", L"miMinimize", &kvs_MinimizeStr, &TsSystemMenu::ItemMinimize},
        {SC_MAXIMIZE, L"kvIX", L"miMaximize", &kvs_MaximizeStr, &TsSystemMenu::ItemMaximize},
        {SC_CLOSE, L"kvIC", L"miClose", &kvs_CloseStr, &TsSystemMenu::ItemClose},
    };
    for (const TStandardItem& i : items)
        if (i.Command == Command)
            return i;
    return items[0];
}

// Alt+F4, the close entry's shortcut when the window's menu does not say.
constexpr TShortCut CloseShortCut = TShortCut(0x8073);

// A null item is skipped, as happens when Generate left the menu empty.
void SetState(TMenuItem* Item, bool Visible, bool Enabled)
{
    if (!Item)
        return;
    Item->SetVisible(Visible);
    Item->SetEnabled(Enabled);
}

} // namespace

TsSystemMenu::TsSystemMenu(TComponent* AOwner, TsSkinnedFrame* AFrame, bool FromWindow)
    : TPopupMenu(AOwner), FFrame(AFrame), FFromWindow(FromWindow)
{
    SetName(L"SysMenu");
    // Built at once; when a form's window has no system menu yet, the menu stays empty and without
    // a close item, so the next UpdateItems tries again.
    Generate();
}

TsSysMenuState TsSystemMenu::State() const
{
    return FFrame->Owner().SysMenuState();
}

void TsSystemMenu::ForgetItems()
{
    // Clears the pointers whenever the items are cleared, so none of them outlives a rebuild.
    ItemRestore = ItemMove = ItemSize = ItemMinimize = ItemMaximize = ItemClose = nullptr;
}

TMenuItem* TsSystemMenu::AddStandardItem(HMENU SysMenu, UINT Command)
{
    const TStandardItem& s = StandardItem(Command);
    UnicodeString caption, shortcut;
    // sys is null for a dialog's menu, which therefore always takes the fallback captions and no
    // shortcut text.
    const bool read = SysMenu && ReadEntry(SysMenu, Command, MF_BYCOMMAND, caption, shortcut);
    if (!read) {
        caption = *s.Fallback;
        shortcut.clear();
    }
    auto* item = New<TMenuItem>(this);
    item->SetCaption(caption);
    item->SetName(FFromWindow ? s.FormName : s.DialogName);
    item->OnClick = Bind(this, &TsSystemMenu::CommandClick);
    // The tag carries the system command that CommandClick reads back.
    item->SetTag(intptr_t(Command));
    // Close takes the shortcut written in the window's menu; failing that, only a dialog's menu
    // gets Alt+F4, and a form's gets none.
    if (Command == SC_CLOSE && !shortcut.empty())
        item->SetShortCut(TextToShortCut(shortcut));
    else if (Command == SC_CLOSE && !FFromWindow)
        item->SetShortCut(CloseShortCut);
    Items()->Add(item);
    this->*s.Field = item;
    return item;
}

void TsSystemMenu::AddSeparator()
{
    auto* line = New<TMenuItem>(this);
    line->SetCaption(L"-");
    Items()->Add(line);
}

void TsSystemMenu::Generate()
{
    Items()->Clear();
    ForgetItems();
    ExtItemsCount = 0;
    HMENU sys = nullptr;
    // A form's menu without a window or a system menu gets no items at all, not even the standard
    // ones.
    if (FFromWindow) {
        const HWND wnd = FFrame->Handle();
        sys = wnd ? ::GetSystemMenu(wnd, FALSE) : nullptr;
        if (!sys)
            return;
    }
    for (UINT command : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
        AddStandardItem(sys, command);
    AddSeparator();
    // Walks the window's system menu by position, copying each entry that carries an application
    // command as an item whose tag is that command.
    const int n = sys ? ::GetMenuItemCount(sys) : 0;
    for (int pos = 0; pos < n; ++pos) {
        const UINT id = ::GetMenuItemID(sys, pos);
        // Commands of the application only: the system's lie at 0xF000 and
        // above, a submenu answers -1 and carries no command to post.
        if (id == UINT(-1) || int(id) >= 0xF000)
            continue;
        UnicodeString caption, shortcut;
        // Read by position, because the id alone does not identify the entry as reliably as its
        // place.
        if (!ReadEntry(sys, UINT(pos), MF_BYPOSITION, caption, shortcut))
            continue;
        auto* item = New<TMenuItem>(this);
        item->SetCaption(caption);
        item->SetTag(intptr_t(id));
        if (!shortcut.empty())
            item->SetShortCut(TextToShortCut(shortcut));
        item->OnClick = Bind(this, &TsSystemMenu::ExtClick);
        Items()->Add(item);
        ++ExtItemsCount;
    }
    // With no application commands the menu is the five entries, one line, and Close.
    if (ExtItemsCount > 0)
        AddSeparator();
    AddStandardItem(sys, SC_CLOSE);
}

void TsSystemMenu::UpdateItems(bool Full)
{
    // A missing close item means the last Generate found no system menu, so the menu is built
    // again. Of the visibility rules, Move is always shown and Close always enabled.
    if (Full || !ItemClose)
        Generate();
    const TsSysMenuState s = State();
    SetState(ItemRestore, s.VisibleRestore, s.EnabledRestore);
    SetState(ItemMove, true, s.EnabledMove);
    SetState(ItemSize, s.VisibleSize, s.EnabledSize);
    SetState(ItemMinimize, s.VisibleMin, s.EnabledMin);
    SetState(ItemMaximize, s.VisibleMax, s.EnabledMax);
    SetState(ItemClose, s.VisibleClose, true);
}

void TsSystemMenu::MakeSkinItems()
{
    TsSkinManager* sm = FFrame->Manager();
    if (!sm)
        return;
    TStringList names;
    // Lists every skin the manager knows; with none, no submenu is added.
    sm->GetSkinNames(&names, stAllSkins);
    if (names.Count() == 0)
        return;
    auto* parent = New<TMenuItem>(this);
    parent->SetCaption(kvs_AvailSkins);
    parent->SetName(SkinItemName);
    // The submenu and a line go to positions 0 and 1, above the standard entries.
    Items()->Insert(0, parent);
    auto* line = New<TMenuItem>(this);
    line->SetCaption(L"-");
    Items()->Insert(1, line);
    for (int i = 0; i < names.Count(); ++i) {
        auto* item = New<TMenuItem>(this);
        item->SetCaption(names[i]);
        item->OnClick = Bind(this, &TsSystemMenu::SkinSelect);
        item->SetName(UnicodeString(SkinItemName) + IntToStr(i));
        item->SetRadioItem(true);
        // Radio items; only the one whose name equals the current skin name is checked.
        item->SetChecked(names[i] == sm->SkinName());
        // Items 20, 40, 60 and so on start a new column, so each column holds at most 20 skins.
        if (i > 0 && i % 20 == 0)
            item->SetBreak(mbBreak);
        parent->Add(item);
    }
}

// ---------------------------------------------------------------------------
// Clicks

void TsSystemMenu::CommandClick(TObject* Sender)
{
    // The named *Click handlers pass an item pointer that may be null; the cast then fails and
    // nothing happens.
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item)
        return;
    const WPARAM command = WPARAM(item->Tag());
    FFrame->Owner().SysMenuCommand(command);
    // Restore and maximise change the window's state, so the entries are set again (without a
    // rebuild).
    if (command == SC_RESTORE || command == SC_MAXIMIZE)
        UpdateItems(false);
}

void TsSystemMenu::ExtClick(TObject* Sender)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    const HWND wnd = FFrame->Handle();
    if (item && wnd)
        ::PostMessageW(wnd, WM_SYSCOMMAND, WPARAM(item->Tag()), 0);
}

void TsSystemMenu::SkinSelect(TObject* Sender)
{
    TsSkinManager* sm = FFrame->Manager();
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!sm || !item)
        return;
    UnicodeString name = item->Caption();
    // Strips every '&' from the caption before it is used as a skin name.
    std::erase(name, L'&');
    // When the name contains the internal-skin marker, anything after the marker is cut off. The
    // marker is not searched for when it is empty.
    const size_t internal = kvs_InternalSkin.empty() ? UnicodeString::npos : name.find(kvs_InternalSkin);
    if (internal != UnicodeString::npos)
        name.resize(internal + kvs_InternalSkin.size());
    sm->SetSkinName(name);
}

// ---------------------------------------------------------------------------
// The form's rules

namespace {

bool BigBorder(TCustomForm* Form)
{
    return Form->BorderStyle() == bsSingle || Form->BorderStyle() == bsSizeable;
}

} // namespace

// Without a form, every entry is hidden and disabled. HaveSysMenu gates the visibility of Close,
// Max, Min and Restore, but not of Size. Example: a sizeable, normal form with both icons shows
// Max, Min and Restore; it enables Max, Min and Move, but not Restore.
TsSysMenuState TsSkinProvider::SysMenuState()
{
    TsSysMenuState s;
    if (!Form)
        return s;
    const bool iconic = Form->HandleAllocated() && ::IsIconic(Form->Handle());
    const bool mdiChild = Form->FormStyle() == fsMDIChild;
    const bool big = BigBorder(Form);
    const TBorderIcons icons = Form->BorderIcons();
    const TWindowState ws = Form->WindowState();
    const TFormBorderStyle bs = Form->BorderStyle();
    s.VisibleClose = HaveSysMenu;
    s.VisibleMax = s.VisibleClose && (iconic || mdiChild || (big && icons.Contains(biMaximize)));
    s.VisibleMin = s.VisibleClose && (iconic || mdiChild || (big && icons.Contains(biMinimize)));
    s.VisibleRestore = s.VisibleClose && (mdiChild || big);
    s.VisibleSize = mdiChild || (bs != bsNone && bs != bsDialog && bs != bsToolWindow);
    s.EnabledMax = icons.Contains(biMaximize) && (mdiChild || (ws != wsMaximized && big));
    s.EnabledMin = icons.Contains(biMinimize) && ws != wsMinimized;
    s.EnabledRestore = (icons.Contains(biMaximize) && ws != wsNormal) || ws == wsMinimized;
    s.EnabledMove = ws != wsMaximized;
    // Only a single border or a minimised window disables sizing; the border style decides
    // visibility separately.
    s.EnabledSize = bs != bsSingle && !iconic;
    return s;
}

// The main form minimises the application.
void TsSkinProvider::SysMenuCommand(WPARAM Command)
{
    // The application's main form minimises the whole application and refreshes the entries
    // itself; every other command goes to the base handler.
    if (Command == SC_MINIMIZE && Application && Form == Application->MainForm()) {
        Application->Minimize();
        if (SystemMenu())
            SystemMenu()->UpdateItems(false);
        return;
    }
    TkvFrameOwner::SysMenuCommand(Command);
}

// ---------------------------------------------------------------------------
// Dropping the menu

namespace {

void EnableSysMenuItem(HMENU Menu, UINT Command, bool Enabled)
{
    ::EnableMenuItem(Menu, Command, MF_BYCOMMAND | (Enabled ? 0 : MF_GRAYED | MF_DISABLED));
}

} // namespace

// Draws nothing without a system menu object or a form window.
void TsSkinProvider::DropSysMenu(int X, int Y)
{
    TsSkinManager* sm = Manager();
    TsSystemMenu* sysMenu = SystemMenu();
    if (!sysMenu || !Form || !Form->HandleAllocated())
        return;
    TsSkinableMenus* menus = sm ? dynamic_cast<TsSkinableMenus*>(sm->SkinableMenus()) : nullptr;
    if (sm && sm->SkinnedPopups() && menus) {
        // A menu with commands of the application is read again each time.
        sysMenu->UpdateItems(sysMenu->ExtItemsCount > 0);
        if (FMakeSkinMenu) {
            TMenuItem* root = sysMenu->Items();
            if (root->Count() > 0 && root->Items(0)->Name() == SkinItemName) {
                TMenuItem* old = root->Items(0);
                // Removes the previous skin submenu and the line under it before MakeSkinItems
                // inserts them again, so repeated drops do not stack submenus.
                old->Clear();
                delete old;
                if (root->Count() > 0 && root->Items(0)->IsLine())
                    delete root->Items(0);
            }
            sysMenu->MakeSkinItems();
        }
        menus->HookPopupMenu(sysMenu, true);
        sysMenu->SetWindowHandle(Form->Handle());
        sysMenu->Popup(X, Y);
        return;
    }
    // Unskinned path: WS_VISIBLE is taken off while the entries of the window's own menu are
    // enabled, then put back. The style is read again before restoring, so other changes made in
    // between are kept.
    const HWND wnd = Form->Handle();
    const LONG style = ::GetWindowLongW(wnd, GWL_STYLE);
    ::SetWindowLongW(wnd, GWL_STYLE, style & ~WS_VISIBLE);
    HMENU sys = ::GetSystemMenu(wnd, FALSE);
    TsSystemMenu* m = sysMenu;
    const bool iconic = ::IsIconic(wnd);
    EnableSysMenuItem(sys, SC_RESTORE, m->VisibleRestore() && m->EnabledRestore());
    EnableSysMenuItem(sys, SC_MOVE, m->EnabledMove() && !iconic);
    // Size is offered only while the window is in its normal state, and Move only while it is not
    // minimised, beyond the owner's rules.
    EnableSysMenuItem(sys, SC_SIZE, m->VisibleSize() && m->EnabledSize() && Form->WindowState() == wsNormal);
    EnableSysMenuItem(sys, SC_MINIMIZE, m->VisibleMin() && m->EnabledMin());
    EnableSysMenuItem(sys, SC_MAXIMIZE, m->VisibleMax() && m->EnabledMax());
    EnableSysMenuItem(sys, SC_CLOSE, m->VisibleClose());
    ::SetWindowLongW(wnd, GWL_STYLE, ::GetWindowLongW(wnd, GWL_STYLE) | WS_VISIBLE);
    // TPM_RETURNCMD makes TrackPopupMenu return the chosen id (0 when dismissed) instead of
    // sending it. The id is then posted only while the window still exists.
    const int command = int(::TrackPopupMenu(sys, TPM_RETURNCMD | TPM_RIGHTBUTTON, X, Y, 0, wnd, nullptr));
    if (command != 0 && ::IsWindow(wnd))
        ::PostMessageW(wnd, WM_SYSCOMMAND, WPARAM(command), 0);
}
