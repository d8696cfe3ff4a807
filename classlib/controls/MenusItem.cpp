// TMenuItem: the item tree, its properties, and the HMENU entries made from it.
#include "classlib/controls/Menus.h"

#include <algorithm>
#include <unordered_set>

#include "classlib/rtl/SysUtils.h"

namespace {
// Command ids in use, process-wide: WM_COMMAND carries no menu, so an id
// must name one item among all menus.  0 is never given out, and ids stay
// below the system commands (0xF000).
constexpr WORD FirstCommand = 1;
// The pool holds LastCommand + 1 flags and is indexed directly by id, so slot 0 exists but is
// never marked in use.
constexpr WORD LastCommand = 0xEFFF;

std::vector<bool>& CommandPool()
{
    // Never freed: items may still go while the program's statics are destroyed.
    static auto* pool = new std::vector<bool>(LastCommand + 1, false);
    return *pool;
}

// Scans upward from 1 and hands out the lowest free id, so freed ids are reused first: with 1 to 3
// taken and 2 freed, the next item gets 2. LastCommand is below the WORD maximum, so ++id cannot
// wrap; after 0xEFFF it reaches 0xF000, the loop ends and the error is thrown.
WORD UniqueCommand()
{
    auto& pool = CommandPool();
    for (WORD id = FirstCommand; id <= LastCommand; ++id)
        if (!pool[id]) {
            pool[id] = true;
            return id;
        }
    throw EMenuError(L"Too many menu items");
}

// Ids outside 1 to LastCommand are ignored, so the unused slot 0 is never touched.
void FreeCommand(WORD Id)
{
    if (Id >= FirstCommand && Id <= LastCommand)
        CommandPool()[Id] = false;
}

// An '&' followed by a character is dropped and that character is copied as it is, so "&File"
// gives "File" and "A&&B" gives "A&B". A trailing '&' is dropped.
UnicodeString StripHotkey(const UnicodeString& Text)
{
    UnicodeString s;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == L'&' && i + 1 < Text.size())
            ++i;
        else if (Text[i] == L'&')
            continue;
        s += Text[i];
    }
    return s;
}

// mbNone adds no type flag, leaving the entry's other fType bits as they are.
UINT BreakType(TMenuBreak Break)
{
    switch (Break) {
    case mbBreak: return MFT_MENUBREAK;
    case mbBarBreak: return MFT_MENUBARBREAK;
    default: return 0;
    }
}
} // namespace

// ---------------------------------------------------------------------------
namespace {
// Every menu item alive (menus live on the GUI thread).
std::unordered_set<const TMenuItem*>& LiveItems()
{
    // Addresses go in when an item is constructed and come out at the very start of its
    // destructor.
    static std::unordered_set<const TMenuItem*> items;
    return items;
}
} // namespace

// The id is taken in the member initialiser. When the pool is exhausted, EMenuError leaves the
// constructor, so the item is never built or registered.
TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(UniqueCommand())
{
    LiveItems().insert(this);
}

bool TMenuItem::Exists(const TMenuItem* Item)
{
    // nullptr answers false without a lookup.
    return Item && LiveItems().count(Item) != 0;
}

TMenuItem::~TMenuItem()
{
    // Taken out first, so Exists already answers false while the rest of the teardown runs.
    LiveItems().erase(this);
    // Marks the item csDestroying, which Remove and SubItemChanged test to skip rebuilding and
    // change notices while the children go.
    Destroying();
    // The parent is still alive, so it rebuilds its own handle and tells its menu that this entry
    // has gone.
    if (FParent)
        FParent->Remove(this);
    // The entries go first: destroying a menu destroys the sub-menus it
    // still holds, and those belong to the children.
    if (FHandle)
        while (::GetMenuItemCount(FHandle) > 0 && ::RemoveMenu(FHandle, 0, MF_BYPOSITION)) {
        }
    // Children are taken from the back. FParent is cleared before each is freed, so the child's
    // destructor does not call Remove on this half-destroyed item.
    while (!FItems.empty()) {
        TMenuItem* child = FItems.back();
        FItems.pop_back();
        child->FParent = nullptr;
        FreeAndNil(child);
    }
    // The handle is now empty, so destroying it cannot destroy a child's sub-menu a second time.
    if (FHandle)
        ::DestroyMenu(FHandle);
    delete FBitmap;
    // Returns the id to the pool for the next item.
    FreeCommand(FCommand);
}

TMenuItem* TMenuItem::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EMenuError(L"Menu index out of range");
    return FItems[static_cast<size_t>(Index)];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

// Rules: a nullptr item is ignored, an item that already has a parent is rejected, and Index may
// equal Count, which appends.
void TMenuItem::Insert(int Index, TMenuItem* Item)
{
    if (!Item)
        return;
    if (Item->FParent)
        throw EMenuError(L"Menu inserted twice");
    if (Index < 0 || Index > Count())
        throw EMenuError(L"Menu index out of range");
    // Walks from this item up to the root. Inserting one of these ancestors would make the tree a
    // loop.
    for (TMenuItem* p = this; p; p = p->FParent)
        if (p == Item)
            throw EMenuError(L"A menu item cannot hold itself");
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
    // Without a handle there is nothing to update; Handle fills it from FItems when first asked
    // for.
    if (FHandle)
        RebuildHandle();
    // Our own entry may have gained its sub-menu.
    MenuChanged(true);
}

void TMenuItem::Delete(int Index) { Remove(Items(Index)); }

// An item that is not a child here is silently ignored.
void TMenuItem::Remove(TMenuItem* Item)
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    Item->FParent = nullptr;
    // While this item is being destroyed, the entries are only emptied; there is no rebuild and no
    // change notice.
    if (ComponentState().Contains(csDestroying)) {
        // Going as well: the entries only have to let go of the sub-menus.
        if (FHandle)
            while (::GetMenuItemCount(FHandle) > 0 && ::RemoveMenu(FHandle, 0, MF_BYPOSITION)) {
            }
        return;
    }
    if (FHandle)
        RebuildHandle();
    MenuChanged(true);
}

// Each FreeAndNil runs the child's destructor, whose Remove call pops it from FItems, and that is
// what ends the loop. FreeAndNil clears only the local copy.
void TMenuItem::Clear()
{
    while (!FItems.empty()) {
        TMenuItem* child = FItems.back();
        FreeAndNil(child);
    }
}

int TMenuItem::IndexOf(const TMenuItem* Item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TMenuItem* TMenuItem::Find(UnicodeString ACaption) const
{
    // Both sides are stripped of hotkey marks, and the first matching child in order wins.
    ACaption = StripHotkey(ACaption);
    for (TMenuItem* item : FItems)
        if (SameText(StripHotkey(item->FCaption), ACaption))
            return item;
    return nullptr;
}

int TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(int Value)
{
    if (!FParent)
        return;
    TMenuItem* parent = FParent;
    // Clamped to the sibling range: among 3 siblings, 7 becomes 2 and -1 becomes 0. After the
    // erase, Value is at most the new size, so the insert position is valid.
    Value = std::clamp(Value, 0, parent->Count() - 1);
    if (Value == MenuIndex())
        return;
    parent->FItems.erase(parent->FItems.begin() + MenuIndex());
    parent->FItems.insert(parent->FItems.begin() + Value, this);
    // The parent rebuilds its handle through SubItemChanged, so the new order reaches the HMENU.
    MenuChanged(true);
}

TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* item = this;
    // Only a menu's root has FMenu set, so the walk must reach the root.
    while (item->FParent)
        item = item->FParent;
    return item->FMenu;
}

bool TMenuItem::IsTopLevel() const
{
    // True only for direct children of a main menu's root.
    return FParent && FParent->FMenu && dynamic_cast<TMainMenu*>(FParent->FMenu);
}

bool TMenuItem::IsOwnerDraw() const
{
    TMenu* menu = GetParentMenu();
    // Items are owner-drawn when their menu asks for it or has an image list, the list being drawn
    // by the item itself.
    return menu && (menu->OwnerDraw() || menu->Images());
}

TCustomImageList* TMenuItem::ImageList() const
{
    // The parent's SubMenuImages take precedence over the menu's Images.
    if (FParent && FParent->FSubMenuImages)
        return FParent->FSubMenuImages;
    TMenu* menu = GetParentMenu();
    return menu ? menu->Images() : nullptr;
}

// ---------------------------------------------------------------------------
// Handles
HMENU TMenuItem::Handle()
{
    if (!FHandle) {
        // A root asks its menu, which gives a menu bar for a main menu. Every other item makes a
        // popup menu.
        FHandle = FMenu ? FMenu->CreateMenuHandle() : ::CreatePopupMenu();
        if (!FHandle)
            throw EMenuError(L"Cannot create a menu");
        // Fills the new handle. AppendEntry calls Handle on each child that has children, so the
        // sub-menus below are made at the same time.
        RebuildHandle();
    }
    return FHandle;
}

namespace {
// An entry the class library made: it carries its item.
bool OwnEntry(HMENU Menu, int Pos)
{
    // AppendEntry stores the item's address as the entry's data, so nonzero data marks an entry
    // the library made.
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_DATA;
    return ::GetMenuItemInfoW(Menu, UINT(Pos), TRUE, &mii) && mii.dwItemData != 0;
}
} // namespace

void TMenuItem::RebuildHandle()
{
    // Non-null only when this is a main menu's root, i.e. a menu bar.
    auto* bar = dynamic_cast<TMainMenu*>(FMenu);
    // A bar keeps the entries the system put there: a maximised MDI child's
    // system menu at the head, its buttons at the tail (the MDI client takes
    // them away again, and frees the icon picture it made for them).
    for (int i = ::GetMenuItemCount(FHandle) - 1; i >= 0; --i)
        if (!bar || OwnEntry(FHandle, i))
            ::RemoveMenu(FHandle, UINT(i), MF_BYPOSITION);
    if (!bar) {
        for (TMenuItem* child : FItems)
            if (child->FVisible)
                AppendEntry(child);
        return;
    }
    // Only system entries are left at this point. Skipping the leading ones that carry a sub-menu
    // puts the items after a maximised child's system menu and before the tail buttons.
    int pos = 0;
    while (pos < ::GetMenuItemCount(FHandle) && ::GetSubMenu(FHandle, pos))
        ++pos;
    // BarItems already holds only visible items, this menu's and the merged one's, in bar order.
    for (TMenuItem* child : bar->BarItems())
        AppendEntry(child, pos++);
}

void TMenuItem::RebuildTree()
{
    // Children are handled first. The rebuild here then re-enters them, reusing the handles they
    // already have, and only handles already made are rebuilt.
    for (TMenuItem* child : FItems)
        child->RebuildTree();
    if (FHandle)
        RebuildHandle();
}

void TMenuItem::AppendEntry(TMenuItem* Child, int Pos)
{
    bool ownerDraw = Child->IsOwnerDraw();
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
    // A line becomes a system separator only when it is not owner-drawn; an owner-drawn line keeps
    // its text and is drawn by its item.
    mii.fType = BreakType(Child->FBreak) | (Child->FRadioItem ? MFT_RADIOCHECK : 0) |
                (ownerDraw ? MFT_OWNERDRAW : 0) | (Child->IsLine() && !ownerDraw ? MFT_SEPARATOR : 0);
    mii.fState = (Child->FChecked ? MFS_CHECKED : 0) | (Child->FEnabled ? 0 : MFS_GRAYED) |
                 (Child->FDefault ? MFS_DEFAULT : 0);
    mii.wID = Child->FCommand;
    // An item with children gets its sub-menu, made here when it does not exist yet.
    mii.hSubMenu = Child->Count() > 0 ? Child->Handle() : nullptr;
    // This address is what OwnEntry tests and what owner-draw messages carry back to the item.
    mii.dwItemData = reinterpret_cast<ULONG_PTR>(Child);
    // The system shows the shortcut's text right-aligned after a tab.
    UnicodeString text = Child->FCaption;
    if (Child->FShortCut)
        text += L"\t" + ShortCutToText(Child->FShortCut);
    // A system separator takes no text.
    if (!Child->IsLine() || ownerDraw) {
        mii.fMask |= MIIM_STRING;
        // text is a local, so this pointer is only used by the InsertMenuItemW call below.
        mii.dwTypeData = text.data();
        mii.cch = static_cast<UINT>(text.size());
    }
    // A glyph is given to the system only for system-drawn entries; owner-drawn ones draw their
    // own.
    if (!ownerDraw && Child->HasBitmap()) {
        mii.fMask |= MIIM_BITMAP;
        mii.hbmpItem = Child->FBitmap->Handle();
    }
    ::InsertMenuItemW(FHandle, static_cast<UINT>(Pos < 0 ? ::GetMenuItemCount(FHandle) : Pos), TRUE, &mii);
}

// ---------------------------------------------------------------------------
// Change propagation: the parent rebuilds the entry, the menu hears of it.
void TMenuItem::MenuChanged(bool Rebuild)
{
    // A root has no parent and tells its menu directly, with no source, meaning the whole menu.
    if (FParent)
        FParent->SubItemChanged(this, Rebuild);
    else if (FMenu)
        FMenu->MenuChanged(FMenu, nullptr, Rebuild);
}

void TMenuItem::MergedChanged(bool Rebuild)
{
    // Nothing is done while this root or its menu is being destroyed.
    if (ComponentState().Contains(csDestroying) || !FMenu || FMenu->ComponentState().Contains(csDestroying))
        return;
    if (Rebuild && FHandle)
        RebuildHandle();
    // The menu is told with no source and Rebuild false.
    FMenu->MenuChanged(FMenu, nullptr, false);
}

// Only the direct parent, whose handle holds the changed entry, rebuilds; the call passes false
// further up. Example: a caption change on File>Open rebuilds File's handle, and the menu hears
// (Open, false). A change on top item File rebuilds the root's handle, and the menu hears (File,
// true).
void TMenuItem::SubItemChanged(TMenuItem* Source, bool Rebuild)
{
    if (ComponentState().Contains(csDestroying))
        return;
    if (Rebuild && FHandle)
        RebuildHandle();
    if (FParent)
        FParent->SubItemChanged(Source, false);
    else if (FMenu)
        FMenu->MenuChanged(FMenu, Source, Rebuild);
}

void TMenuItem::SetCaption(const UnicodeString& Value)
{
    // Equal values return early, so nothing is rebuilt. Every setter below follows the same
    // pattern.
    if (FCaption == Value)
        return;
    FCaption = Value;
    MenuChanged(true);
}

void TMenuItem::SetShortCut(TShortCut Value)
{
    if (FShortCut == Value)
        return;
    FShortCut = Value;
    MenuChanged(true);
}

void TMenuItem::SetChecked(bool Value)
{
    if (FChecked == Value)
        return;
    FChecked = Value;
    // Siblings' flags are cleared directly. The single MenuChanged rebuilds the parent's whole
    // handle, so their entries are updated with this one.
    if (Value && FRadioItem)
        TurnSiblingsOff();
    MenuChanged(true);
}

void TMenuItem::TurnSiblingsOff()
{
    if (!FParent)
        return;
    // A radio group is the radio items with the same parent and the same GroupIndex.
    for (TMenuItem* item : FParent->FItems)
        if (item != this && item->FRadioItem && item->FGroupIndex == FGroupIndex)
            item->FChecked = false;
}

void TMenuItem::SetRadioItem(bool Value)
{
    if (FRadioItem == Value)
        return;
    FRadioItem = Value;
    // An item that is already checked and becomes a radio item takes the check from its group.
    if (FChecked && FRadioItem)
        TurnSiblingsOff();
    MenuChanged(true);
}

void TMenuItem::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    MenuChanged(true);
}

void TMenuItem::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    MenuChanged(true);
}

void TMenuItem::SetDefault(bool Value)
{
    if (FDefault == Value)
        return;
    // One default item per sub-menu, as the system allows.
    if (Value && FParent)
        for (TMenuItem* item : FParent->FItems)
            if (item != this)
                item->FDefault = false;
    FDefault = Value;
    MenuChanged(true);
}

void TMenuItem::SetBreak(TMenuBreak Value)
{
    if (FBreak == Value)
        return;
    FBreak = Value;
    MenuChanged(true);
}

void TMenuItem::SetGroupIndex(int Value)
{
    if (FGroupIndex == Value)
        return;
    FGroupIndex = Value;
    // Moving a checked radio item into another group unchecks that group's other items.
    if (FChecked && FRadioItem)
        TurnSiblingsOff();
    MenuChanged(true);
}

TBitmap* TMenuItem::Bitmap()
{
    // Made on first read. Its OnChange is bound, so changes to the picture rebuild this item's
    // entry.
    if (!FBitmap) {
        FBitmap = new TBitmap();
        FBitmap->OnChange = Bind(this, &TMenuItem::BitmapChanged);
    }
    return FBitmap;
}

void TMenuItem::SetBitmap(TBitmap* Value)
{
    // nullptr empties an existing glyph without making one.
    if (Value)
        Bitmap()->Assign(Value);
    else if (FBitmap)
        FBitmap->Assign(nullptr);
}

void TMenuItem::BitmapChanged(TObject*) { MenuChanged(true); }

void TMenuItem::SetImageIndex(int Value)
{
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    MenuChanged(true);
}

void TMenuItem::SetSubMenuImages(TCustomImageList* Value)
{
    if (FSubMenuImages == Value)
        return;
    // The free notification lets Notification clear the pointer when the list is freed.
    if (FSubMenuImages)
        FSubMenuImages->RemoveFreeNotification(this);
    FSubMenuImages = Value;
    if (Value)
        Value->FreeNotification(this);
    // The children's images come from this list through ImageList, so each child's entry is
    // rebuilt.
    for (TMenuItem* item : FItems)
        item->MenuChanged(true);
}

void TMenuItem::Click()
{
    // A disabled item ignores clicks.
    if (FEnabled && OnClick)
        OnClick(this);
}

// ---------------------------------------------------------------------------
// Component tree: streamed items name their menu or item as parent.
TComponent* TMenuItem::GetParentComponent() const
{
    // Top items name their menu as parent; deeper items name their item.
    if (FParent && FParent->FMenu)
        return FParent->FMenu;
    return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value)
{
    // Leaves the old parent first, because Insert rejects an item that already has a parent.
    if (FParent)
        FParent->Remove(this);
    if (auto* menu = dynamic_cast<TMenu*>(Value))
        menu->Items()->Add(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(Value))
        item->Add(this);
}

void TMenuItem::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    // With a Root given, only the children that Root owns are reported.
    for (TMenuItem* item : FItems)
        if (!Root || item->Owner() == Root)
            Proc(item);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FSubMenuImages)
        FSubMenuImages = nullptr;
}

// ---------------------------------------------------------------------------
KV_BEGIN_PUBLISHED(TMenuItem, TComponent)
    B.Enum(L"Break", &C::Break, &C::SetBreak, mbNone, {L"mbNone", L"mbBreak", L"mbBarBreak"}, L"TMenuBreak");
    B.Str(L"Caption", &C::Caption, &C::SetCaption);
    B.Bool(L"Checked", &C::Checked, &C::SetChecked, false);
    B.Bool(L"Default", &C::Default, &C::SetDefault, false);
    B.Bool(L"Enabled", &C::Enabled, &C::SetEnabled, true);
    B.Int(L"GroupIndex", &C::GroupIndex, &C::SetGroupIndex, 0);
    B.Str(L"Hint", &C::Hint, &C::SetHint);
    B.Int(L"ImageIndex", &C::ImageIndex, &C::SetImageIndex, -1);
    B.Bool(L"RadioItem", &C::RadioItem, &C::SetRadioItem, false);
    B.Int(L"ShortCut", &C::ShortCut, &C::SetShortCut, 0, L"TShortCut");
    B.Ref(L"SubMenuImages", &C::SubMenuImages, &C::SetSubMenuImages);
    B.Bool(L"Visible", &C::Visible, &C::SetVisible, true);
    // Reading this property goes through Bitmap(), which makes an empty glyph when there is none.
    B.Object(L"Bitmap", &C::Bitmap, &C::SetBitmap);
    B.Event(L"OnClick", &C::OnClick);
    B.Event(L"OnDrawItem", &C::OnDrawItem);
    B.Event(L"OnAdvancedDrawItem", &C::OnAdvancedDrawItem);
    B.Event(L"OnMeasureItem", &C::OnMeasureItem);
KV_END_PUBLISHED
