// TMenu, the main menu, popup menus and the popup list's window.
#include "classlib/controls/Menus.h"

#include <algorithm>

#include "classlib/controls/UtilWindow.h"

namespace {
// Depth first through the item tree, hidden items included (a hidden item
// with a shortcut still answers its key).
template <class Pred>
TMenuItem* FindInTree(TMenuItem* Item, Pred Matches)
{
    // Children are tested in order, and each child's whole subtree is searched before the next
    // sibling is tested, so the first match in depth-first order wins. For a root holding A (with
    // sub-item B) and then C, where B and C both match, B is returned. The root itself is never
    // tested.
    for (int i = 0; i < Item->Count(); ++i) {
        TMenuItem* child = Item->Items(i);
        if (Matches(child))
            return child;
        if (TMenuItem* found = FindInTree(child, Matches))
            return found;
    }
    return nullptr;
}

// The character a caption marks with '&' (0 for none; "&&" is a literal '&').
wchar_t Accelerator(const UnicodeString& Caption)
{
    // The bound i + 1 < size keeps the look-ahead in range, so a trailing '&' marks nothing.
    // Example: "Save && &Quit" skips the pair at index 5 through the ++i below, then finds '&' at
    // 8 and returns 'Q'. "A&" returns 0.
    for (size_t i = 0; i + 1 < Caption.size(); ++i)
        if (Caption[i] == L'&') {
            if (Caption[i + 1] != L'&')
                return Caption[i + 1];
            ++i;
        }
    return 0;
}

// When the high word of its argument is zero, CharUpperW converts that one character and returns
// it in the low word instead of reading the value as a string pointer. Folding both the typed key
// and the accelerator this way makes the match ignore case, and Fold(0) stays 0.
wchar_t Fold(wchar_t C) { return static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(::CharUpperW(reinterpret_cast<LPWSTR>(C)))); }

// Walks from the item itself up through its parents, so one disabled sub-menu anywhere above an
// enabled item still turns off that item's shortcut.
bool ParentsEnabled(const TMenuItem* Item)
{
    for (const TMenuItem* p = Item; p; p = p->Parent())
        if (!p->Enabled())
            return false;
    return true;
}
} // namespace

// Never freed: popup menus may still go while the program's statics are
// destroyed.
TPopupList* PopupList = new TPopupList();

// ---------------------------------------------------------------------------
// TMenu
TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner)
{
    // The root item is created with the menu as its owner and freed in the destructor. FMenu lets
    // code that holds only an item, such as Merge and Merged, find the menu the item belongs to.
    FItems = New<TMenuItem>(this);
    FItems->FMenu = this;
}

TMenu::~TMenu()
{
    // Marks the menu as destroying first, so the MenuChanged calls that unmerging and freeing the
    // items can cause return at once instead of rebuilding or firing OnChange.
    Destroying();
    // Out of the bar it is merged into; the menu merged into it let go.
    if (TMenuItem* host = FItems->FMergedWith) {
        // Both links are cleared before the host rebuilds, so its MergedChanged no longer sees
        // this menu's items.
        host->FMerged = nullptr;
        FItems->FMergedWith = nullptr;
        host->MergedChanged(true);
    }
    // The menu merged into this one keeps no pointer to the root freed below, so its later
    // MenuChanged calls stop forwarding here.
    if (TMenuItem* merged = FItems->FMerged) {
        merged->FMergedWith = nullptr;
        FItems->FMerged = nullptr;
    }
    // A window frees the menu it shows: take ours back first.
    if (FWindowHandle && FItems->HandleAllocated() && ::IsWindow(FWindowHandle) &&
        ::GetMenu(FWindowHandle) == FItems->FHandle)
        ::SetMenu(FWindowHandle, nullptr);
    FreeAndNil(FItems);
}

void TMenu::SetOwnerDraw(bool Value)
{
    // Setting the same value does nothing. A change goes through MenuChanged with no source and
    // Rebuild set, which rebuilds every sub-menu.
    if (FOwnerDraw == Value)
        return;
    FOwnerDraw = Value;
    MenuChanged(this, nullptr, true);
}

void TMenu::SetImages(TCustomImageList* Value)
{
    if (FImages == Value)
        return;
    // The free notification moves from the old list to the new one. Notification can then clear
    // FImages when the list in use is freed, and a list no longer used does not call back.
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (Value)
        Value->FreeNotification(this);
    MenuChanged(this, nullptr, true);
}

// Value is read according to Kind: a command number, a menu handle or a shortcut. The search
// checks the root's handle (for handles only), then this menu's tree, then the tree of the menu
// merged into it. Hidden items are searched too.
TMenuItem* TMenu::FindItem(UINT_PTR Value, TFindItemKind Kind) const
{
    auto find = [&](TMenuItem* Root) -> TMenuItem* {
        switch (Kind) {
        case fkCommand:
            return FindInTree(Root, [Value](TMenuItem* i) { return i->Command() == Value; });
        case fkHandle:
            return FindInTree(Root, [Value](TMenuItem* i) {
                // A zero Value never matches, and an item without an allocated handle is never
                // compared.
                return Value && i->HandleAllocated() && reinterpret_cast<UINT_PTR>(i->FHandle) == Value;
            });
        case fkShortCut:
            // Shortcut 0 stands for none, so items without a shortcut never match, even for Value
            // 0.
            return FindInTree(Root,
                              [Value](TMenuItem* i) { return i->ShortCut() != 0 && i->ShortCut() == Value; });
        }
        return nullptr;
    };
    // FindInTree never tests the root it starts from, so the root's own handle (the bar or the
    // popup itself) is checked here.
    if (Kind == fkHandle && Value && FItems->HandleAllocated() && reinterpret_cast<UINT_PTR>(FItems->FHandle) == Value)
        return FItems;
    if (TMenuItem* found = find(FItems))
        return found;
    // The items of a merged menu are entries of this bar too.
    return FItems->FMerged ? find(FItems->FMerged) : nullptr;
}

bool TMenu::DispatchCommand(WORD ACommand)
{
    // Returns false when no item has the command, which lets DispatchToMenus go on to the next
    // popup menu.
    TMenuItem* item = FindItem(ACommand, fkCommand);
    if (!item)
        return false;
    item->Click();
    return true;
}

bool TMenu::DispatchPopup(HMENU AHandle)
{
    // WM_INITMENUPOPUP gives the handle of the sub-menu about to open. The item that owns that
    // sub-menu is clicked before the sub-menu is shown.
    TMenuItem* item = FindItem(reinterpret_cast<UINT_PTR>(AHandle), fkHandle);
    if (!item)
        return false;
    // The item may fill its sub-menu now (OnClick of the opening item).
    item->Click();
    return true;
}

bool TMenu::ProcessMenuChar(TMessage& Message)
{
    // WM_MENUCHAR brings the typed character in the low word of WParam and, in LParam, the handle
    // of the menu it was typed in. An unknown menu or a zero key leaves the message to the system.
    TMenuItem* parent = FindItem(static_cast<UINT_PTR>(Message.LParam), fkHandle);
    wchar_t key = Fold(static_cast<wchar_t>(LOWORD(Message.WParam)));
    if (!parent || !key)
        return false;
    // Positions count the visible entries, as the system's do.
    std::vector<int> matches;
    // Hidden items are skipped without being counted; disabled items are counted but never match.
    // Example: visible "&Open", hidden "&Print", visible "&Paste" and "E&xit". Typing 'p' folds to
    // 'P', so Paste is the only match, at position 1, and its item is run.
    int pos = 0;
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (!item->Visible())
            continue;
        if (item->Enabled() && Fold(Accelerator(item->Caption())) == key)
            matches.push_back(pos);
        ++pos;
    }
    if (matches.empty())
        return false;
    // One match runs the item (MNC_EXECUTE); several matches only select the first one
    // (MNC_SELECT).
    Message.Result = MAKELRESULT(matches.front(), matches.size() == 1 ? MNC_EXECUTE : MNC_SELECT);
    return true;
}

bool TMenu::IsShortCut(TMessage& Message)
{
    // The virtual key in WParam and the shift keys read from the key data in LParam make one
    // shortcut value. A value of 0 means the key cannot be a shortcut.
    TShortCut sc = ::ShortCut(LOWORD(Message.WParam), KeyDataToShiftState(Message.LParam));
    if (sc == 0)
        return false;
    TMenuItem* item = FindItem(sc, fkShortCut);
    // FindItem also returns hidden items, so a hidden item's shortcut still fires, but the item
    // and every item above it must be enabled.
    if (!item || !ParentsEnabled(item))
        return false;
    item->Click();
    return true;
}

void TMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild)
{
    // While the menu is being destroyed, nothing is rebuilt, fired or forwarded.
    if (ComponentState().Contains(csDestroying))
        return;
    // A menu-wide change (owner drawing, images) reaches every sub-menu.
    if (Source == nullptr && Rebuild)
        FItems->RebuildTree();
    // OnChange is held back while the menu is loading, but the rebuild above still runs.
    if (!ComponentState().Contains(csLoading) && OnChange)
        OnChange(Sender, Source, Rebuild);
    // The bar this menu is merged into shows its items too.
    if (FItems->FMergedWith)
        FItems->FMergedWith->MergedChanged(Rebuild);
}

// The menu's streamed children are the root item's children.
void TMenu::GetChildren(TGetChildProc Proc, TComponent* Root) { FItems->GetChildren(Proc, Root); }

void TMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Losing the image list rebuilds the menu, just as changing the list does.
    if (Operation == opRemove && AComponent == FImages) {
        FImages = nullptr;
        MenuChanged(this, nullptr, true);
    }
}

// ---------------------------------------------------------------------------
// TMainMenu
void TMainMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild)
{
    // The window that shows the bar hears of every change through CM_MENUCHANGED. This is skipped
    // while loading, while destroying, or once the window is gone.
    TMenu::MenuChanged(Sender, Source, Rebuild);
    if (FWindowHandle && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying) &&
        ::IsWindow(FWindowHandle))
        ::SendMessageW(FWindowHandle, CM_MENUCHANGED, 0, 0);
}

void TMainMenu::Merge(TMainMenu* Menu)
{
    // Both a null Menu and this menu itself mean unmerge. Merging the menu that is already merged,
    // or unmerging when nothing is merged, returns at once.
    TMenuItem* other = Menu && Menu != this ? Menu->Items() : nullptr;
    if (FItems->FMerged == other || ComponentState().Contains(csDestroying))
        return;
    // The old merged menu's back link is cleared before the new one is set.
    if (FItems->FMerged)
        FItems->FMerged->FMergedWith = nullptr;
    // One bar at a time shows a menu's items.
    if (other && other->FMergedWith)
        if (auto* bar = dynamic_cast<TMainMenu*>(other->FMergedWith->FMenu))
            bar->Unmerge(Menu);
    // The links go both ways: BarItems and FindItem use FMerged, and MenuChanged forwarding uses
    // FMergedWith.
    FItems->FMerged = other;
    if (other)
        other->FMergedWith = FItems;
    FItems->MergedChanged(true);
}

void TMainMenu::Unmerge(TMainMenu* Menu)
{
    // Only the menu that is merged can be unmerged; passing any other Menu leaves the bar as it
    // is.
    if (Menu && FItems->FMerged == Menu->Items())
        Merge(nullptr);
}

TMainMenu* TMainMenu::Merged() const
{
    // Returns null when nothing is merged, or when the merged root's menu is not a TMainMenu.
    return FItems->FMerged ? dynamic_cast<TMainMenu*>(FItems->FMerged->FMenu) : nullptr;
}

std::vector<TMenuItem*> TMainMenu::BarItems() const
{
    // Walks both item lists as a merge by GroupIndex, which relies on each list being ordered by
    // GroupIndex; hidden items are left out. Example: own groups 0, 1, 1, 3 and merged groups 1, 2
    // give own 0, merged 1 (both own 1s dropped), merged 2, then own 3.
    std::vector<TMenuItem*> bar;
    const std::vector<TMenuItem*>& own = FItems->FItems;
    // Lets the walk run the same way when nothing is merged.
    const std::vector<TMenuItem*> none;
    const std::vector<TMenuItem*>& merged = FItems->FMerged ? FItems->FMerged->FItems : none;
    auto add = [&bar](TMenuItem* Item) {
        if (Item->Visible())
            bar.push_back(Item);
    };
    size_t i = 0, j = 0;
    while (i < own.size() || j < merged.size()) {
        if (j == merged.size() || (i < own.size() && own[i]->GroupIndex() < merged[j]->GroupIndex())) {
            add(own[i++]);
        } else if (i == own.size() || merged[j]->GroupIndex() < own[i]->GroupIndex()) {
            add(merged[j++]);
        } else {
            // One group in both: the merged menu's items take the place of ours.
            const int group = own[i]->GroupIndex();
            while (i < own.size() && own[i]->GroupIndex() == group)
                ++i;
            while (j < merged.size() && merged[j]->GroupIndex() == group)
                add(merged[j++]);
        }
    }
    return bar;
}

// ---------------------------------------------------------------------------
// TPopupMenu
TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) { PopupList->Add(this); }

// The last popup menu to go frees the popup list's window.
TPopupMenu::~TPopupMenu() { PopupList->Remove(this); }

void TPopupMenu::SetPopupComponent(TComponent* Value)
{
    if (FPopupComponent == Value)
        return;
    // As with Images, the free notification follows the component, so Notification can clear the
    // pointer when that component is freed.
    if (FPopupComponent)
        FPopupComponent->RemoveFreeNotification(this);
    FPopupComponent = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TMenu::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupComponent)
        FPopupComponent = nullptr;
}

void TPopupMenu::DoPopup(TObject* Sender)
{
    if (OnPopup)
        OnPopup(Sender);
}

UINT TPopupMenu::TrackFlags() const
{
    // Indexed by FAlignment, so this order must match paLeft, paRight, paCenter as published
    // below.
    static const UINT align[] = {TPM_LEFTALIGN, TPM_RIGHTALIGN, TPM_CENTERALIGN};
    UINT flags = align[FAlignment] | (FTrackButton == tbLeftButton ? TPM_LEFTBUTTON : TPM_RIGHTBUTTON);
    // maNone wins over any direction set with it. Example: paRight, tbRightButton and
    // {maLeftToRight, maTopToBottom} give TPM_RIGHTALIGN | TPM_RIGHTBUTTON | TPM_HORPOSANIMATION |
    // TPM_VERPOSANIMATION.
    if (FMenuAnimation.Contains(maNone))
        return flags | TPM_NOANIMATION;
    if (FMenuAnimation.Contains(maLeftToRight)) flags |= TPM_HORPOSANIMATION;
    if (FMenuAnimation.Contains(maRightToLeft)) flags |= TPM_HORNEGANIMATION;
    if (FMenuAnimation.Contains(maTopToBottom)) flags |= TPM_VERPOSANIMATION;
    if (FMenuAnimation.Contains(maBottomToTop)) flags |= TPM_VERNEGANIMATION;
    return flags;
}

// TrackPopupMenu returns when the menu closes. The chosen item's WM_COMMAND and the menu's other
// messages go to the popup list's window, which finds the right menu through DispatchToMenus.
void TPopupMenu::Popup(int X, int Y)
{
    FPopupPoint = {X, Y};
    DoPopup(this);
    // After OnPopup, which may change the items.
    HMENU menu = Handle();
    ::TrackPopupMenu(menu, TrackFlags(), X, Y, 0, PopupList->Window(), nullptr);
}

// ---------------------------------------------------------------------------
// TPopupList
TPopupList::~TPopupList()
{
    if (FWindow)
        DeallocateHWnd(FWindow);
}

void TPopupList::Add(TPopupMenu* Menu)
{
    // The window is made for the first popup menu and is shared by all of them.
    if (FMenus.empty() && !FWindow)
        FWindow = AllocateHWnd(Bind(this, &TPopupList::WndProc));
    FMenus.push_back(Menu);
}

void TPopupList::Remove(TPopupMenu* Menu)
{
    // A menu not in the list is ignored. The window goes with the last menu and is made again by
    // the next Add.
    auto it = std::find(FMenus.begin(), FMenus.end(), Menu);
    if (it != FMenus.end())
        FMenus.erase(it);
    if (FMenus.empty() && FWindow) {
        DeallocateHWnd(FWindow);
        FWindow = nullptr;
    }
}

bool TPopupList::DispatchToMenus(TMessage& Message)
{
    // A copy: a handler may free popup menus.
    std::vector<TPopupMenu*> menus = FMenus;
    for (TPopupMenu* menu : menus) {
        // Skips any menu that an earlier handler removed from the list, so no pointer to a freed
        // menu is followed.
        if (std::find(FMenus.begin(), FMenus.end(), menu) == FMenus.end())
            continue;
        switch (Message.Msg) {
        case WM_COMMAND:
            if (menu->DispatchCommand(LOWORD(Message.WParam)))
                return true;
            break;
        case WM_INITMENUPOPUP:
            if (menu->DispatchPopup(reinterpret_cast<HMENU>(Message.WParam)))
                return true;
            break;
        case WM_MEASUREITEM:
            if (MenuMeasureItem(menu, reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam)))
                return true;
            break;
        case WM_DRAWITEM:
            if (MenuDrawItem(menu, reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam)))
                return true;
            break;
        case WM_MENUCHAR:
            if (menu->ProcessMenuChar(Message))
                return true;
            break;
        // Any other message returns false at once, without asking the menus.
        default:
            return false;
        }
    }
    return false;
}

void TPopupList::WndProc(TMessage& Message)
{
    // The handle is read before dispatching, because a handler that frees the last popup menu
    // makes Remove free the window and set FWindow to null.
    HWND wnd = FWindow;
    switch (Message.Msg) {
    case WM_COMMAND:
    case WM_INITMENUPOPUP:
        if (DispatchToMenus(Message)) {
            // WM_COMMAND and WM_INITMENUPOPUP report handling with 0, and measure and draw
            // messages with TRUE. For WM_MENUCHAR, the result that ProcessMenuChar wrote is kept.
            Message.Result = 0;
            return;
        }
        break;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        if (DispatchToMenus(Message)) {
            Message.Result = TRUE;
            return;
        }
        break;
    case WM_MENUCHAR:
        if (DispatchToMenus(Message))
            return;
        break;
    default:
        break;
    }
    // Messages that no menu took get the system's default handling.
    Message.Result = ::DefWindowProcW(wnd, Message.Msg, Message.WParam, Message.LParam);
}

// ---------------------------------------------------------------------------
KV_BEGIN_PUBLISHED(TMenu, TComponent)
    B.Ref(L"Images", &C::Images, &C::SetImages);
    B.Bool(L"OwnerDraw", &C::OwnerDraw, &C::SetOwnerDraw, false);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TMainMenu, TMenu)
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TPopupMenu, TMenu)
    B.Enum(L"Alignment", &C::Alignment, &C::SetAlignment, paLeft, {L"paLeft", L"paRight", L"paCenter"},
           L"TPopupAlignment");
    B.Bool(L"AutoPopup", &C::AutoPopup, &C::SetAutoPopup, true);
    // The names follow the set's element order, with maNone last. The default 0 is the empty set,
    // which adds no animation flag in TrackFlags.
    B.Set(L"MenuAnimation", &C::MenuAnimation, &C::SetMenuAnimation, 0,
          {L"maLeftToRight", L"maRightToLeft", L"maTopToBottom", L"maBottomToTop", L"maNone"}, L"TMenuAnimation");
    B.Enum(L"TrackButton", &C::TrackButton, &C::SetTrackButton, tbRightButton, {L"tbRightButton", L"tbLeftButton"},
           L"TTrackButton");
    B.Event(L"OnPopup", &C::OnPopup);
KV_END_PUBLISHED

void RegisterMenusClasses() { RegisterClasses<TMainMenu, TPopupMenu, TMenuItem>(); }

namespace {
// Runs RegisterMenusClasses during static initialisation; the comma expression lets the call serve
// as the initialiser of a constant.
[[maybe_unused]] const bool kRegistered = (RegisterMenusClasses(), true);
} // namespace
