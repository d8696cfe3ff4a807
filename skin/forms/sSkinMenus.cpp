// The menu skinner's object and the hooking of the application's menus.
#include "skin/forms/sSkinMenus.h"

#include "classlib/controls/Forms.h"
#include "skin/core/sSkinManager.h"

// Publishes the four settings to the streaming system; the last arguments of UseExtraLine and
// ExtraLineWidth match the fields' initial values, false and 32.
KV_BEGIN_PUBLISHED(TkvMenuSupport, TPersistent)
    B.Str(L"IcoLineSkin", &C::IcoLineSkin, &C::SetIcoLineSkin);
    B.Bool(L"UseExtraLine", &C::UseExtraLine, &C::SetUseExtraLine, false);
    B.Int(L"ExtraLineWidth", &C::ExtraLineWidth, &C::SetExtraLineWidth, 32);
    B.Object(L"ExtraLineFont", &C::ExtraLineFont, &C::SetExtraLineFont);
KV_END_PUBLISHED

std::vector<TkvMenuInfo> MenuInfoArray;
bool kvCanHookMenu = false;
TFont* CustomMenuFont = nullptr;
TComponentRef<TsSkinProvider> MDISkinProvider;

namespace {

// The cached pictures go with the program.
struct TMenusUnitEnd {
    // This destructor runs during static destruction after main returns, so ClearCache is called
    // once as the program ends.
    ~TMenusUnitEnd() { ClearCache(); }
} MenusUnitEnd;

using TMeasure = TMenuMeasureItemEvent;
using TDraw = TAdvancedMenuDrawItemEvent;

// An event bound to one of our routines, whatever object it is bound to.
template <class Sig, class Fn>
bool IsOurs(const TMethod<Sig>& Event, Fn Routine)
{
    // Rebuilds a method from the event's own data object and Routine, so the comparison matches
    // only on the code pointer: an event bound to Routine on any TsSkinableMenus counts as ours.
    return Event.Assigned() && Event == TMethod<Sig>(static_cast<TsSkinableMenus*>(Event.Data()), Routine);
}

void SetPopupHandlers(TsSkinableMenus* Menus, TMenuItem* Item)
{
    // Fills only empty events, so an item keeps any draw or measure handler the application gave
    // it.
    if (!Item->OnAdvancedDrawItem.Assigned())
        Item->OnAdvancedDrawItem = TDraw(Menus, &TsSkinableMenus::sAdvancedDrawItem);
    if (!Item->OnMeasureItem.Assigned())
        Item->OnMeasureItem = TMeasure(Menus, &TsSkinableMenus::sMeasureItem);
}

void ClearPopupHandlers(TMenuItem* Item)
{
    // Clears an event only when it is bound to the popup routine, so the application's own
    // handlers survive unhooking.
    if (IsOurs(Item->OnAdvancedDrawItem, &TsSkinableMenus::sAdvancedDrawItem))
        Item->OnAdvancedDrawItem = nullptr;
    if (IsOurs(Item->OnMeasureItem, &TsSkinableMenus::sMeasureItem))
        Item->OnMeasureItem = nullptr;
}

void SetLineHandlers(TsSkinableMenus* Menus, TMenuItem* Item)
{
    // Unlike the popup handlers, the line handlers replace whatever the events held.
    Item->OnAdvancedDrawItem = TDraw(Menus, &TsSkinableMenus::sAdvancedDrawLineItem);
    Item->OnMeasureItem = TMeasure(Menus, &TsSkinableMenus::sMeasureLineItem);
}

void ClearLineHandlers(TMenuItem* Item)
{
    if (IsOurs(Item->OnAdvancedDrawItem, &TsSkinableMenus::sAdvancedDrawLineItem))
        Item->OnAdvancedDrawItem = nullptr;
    if (IsOurs(Item->OnMeasureItem, &TsSkinableMenus::sMeasureLineItem))
        Item->OnMeasureItem = nullptr;
}

// Clears Item's handlers bound to Menus; true when it had any.
bool ClearHandlersOf(TsSkinableMenus* Menus, TMenuItem* Item)
{
    // Matches on the bound object, not the routine, so this clears popup and line handlers alike
    // while leaving those bound to any other skinner.
    bool had = false;
    if (Item->OnAdvancedDrawItem.Assigned() && Item->OnAdvancedDrawItem.Data() == Menus) {
        Item->OnAdvancedDrawItem = nullptr;
        had = true;
    }
    if (Item->OnMeasureItem.Assigned() && Item->OnMeasureItem.Data() == Menus) {
        Item->OnMeasureItem = nullptr;
        had = true;
    }
    return had;
}

// Every item below Item, depth first.
template <class F>
void ForEachDescendant(TMenuItem* Item, F f)
{
    // Item itself is not visited; each child is passed to f before its own children, so the order
    // is depth-first pre-order.
    for (int i = 0; i < Item->Count(); ++i) {
        TMenuItem* child = Item->Items(i);
        f(child);
        ForEachDescendant(child, f);
    }
}

} // namespace

// ---------------------------------------------------------------------------
TkvMenuSupport::TkvMenuSupport() : FExtraLineFont(new TFont) {}

TkvMenuSupport::~TkvMenuSupport()
{
    FreeAndNil(FExtraLineFont);
}

void TkvMenuSupport::SetExtraLineFont(TFont* Value)
{
    FExtraLineFont->Assign(Value);
}

// ---------------------------------------------------------------------------
TsSkinableMenus::TsSkinableMenus(TComponent* AOwner) : FCaptionFont(new TFont), FOwner(AOwner) {}

TsSkinableMenus::~TsSkinableMenus()
{
    UnhookOwnItems();
    FOwner = nullptr;
    FreeAndNil(FCaptionFont);
    FreeAndNil(ExtraLineGlyph);
}

void TsSkinableMenus::SetCaptionFont(TFont* Value)
{
    FCaptionFont->Assign(Value);
}

TsSkinManager* TsSkinableMenus::Manager() const
{
    return static_cast<TsSkinManager*>(FOwner);
}

bool TsSkinableMenus::Designing() const
{
    return FOwner && FOwner->ComponentState().Contains(csDesigning);
}

void TsSkinableMenus::SetActive(bool Value)
{
    // InitItems runs only on a real change; it records the new state itself.
    if (Value != FActive)
        InitItems(Value);
}

void TsSkinableMenus::UpdateMenus()
{
    // Brings the menus in line with whether the manager's skin is active.
    if (Manager())
        SetActive(Manager()->SkinData->Active);
}

void TsSkinableMenus::InitItems(bool A)
{
    // The state is recorded before the early return, so at design time or without an application
    // Active still reports the request.
    FActive = A;
    if (Designing() || !Application || !Manager())
        return;
    // Even when hooking, popup items are unhooked (HookItem with false) unless the manager skins
    // popups.
    const bool popups = A && Manager()->SkinnedPopups();
    // Depth first through the application's components and what they own.
    auto visit = [&](auto&& self, TComponent* Owner) -> void {
        for (int i = 0; i < Owner->ComponentCount(); ++i) {
            TComponent* c = Owner->Components(i);
            // The top line belongs to InitMenuLine; HookItem on each top item touches only the
            // items below it.
            if (auto* mm = dynamic_cast<TMainMenu*>(c)) {
                InitMenuLine(mm, A);
                for (int j = 0; j < mm->Items()->Count(); ++j)
                    HookItem(mm->Items()->Items(j), popups);
            } else if (auto* pm = dynamic_cast<TPopupMenu*>(c)) {
                HookPopupMenu(pm, popups);
            } else if (auto* mi = dynamic_cast<TMenuItem*>(c)) {
                // Items of a main menu are reached through that menu above, so only items of other
                // menus, or of none, are hooked here.
                if (!dynamic_cast<TMainMenu*>(mi->GetParentMenu()))
                    HookItem(mi, popups);
            }
            // After c itself, the components c owns are visited, so menus on forms owned by the
            // application are reached.
            self(self, c);
        }
    };
    visit(visit, Application);
}

void TsSkinableMenus::UnhookOwnItems()
{
    if (!Application)
        return;
    // Unlike ForEachDescendant, this includes Item itself; the result tells whether any of these
    // items carried our handlers.
    auto clearBelow = [this](TMenuItem* Item) {
        bool had = ClearHandlersOf(this, Item);
        ForEachDescendant(Item, [&](TMenuItem* child) { had |= ClearHandlersOf(this, child); });
        return had;
    };
    auto visit = [&](auto&& self, TComponent* Owner) -> void {
        for (int i = 0; i < Owner->ComponentCount(); ++i) {
            TComponent* c = Owner->Components(i);
            if (auto* menu = dynamic_cast<TMenu*>(c)) {
                // A menu drawn by us goes back to the system's drawing.
                if (clearBelow(menu->Items()) && !menu->IsDestroying()) {
                    menu->SetOwnerDraw(false);
                    if (auto* popup = dynamic_cast<TPopupMenu*>(menu)) {
                        TMenuAnimation anim = popup->MenuAnimation();
                        // Undoes the maNone that HookPopupMenu includes while hooking.
                        anim.Exclude(maNone);
                        popup->SetMenuAnimation(anim);
                    }
                }
            } else if (auto* item = dynamic_cast<TMenuItem*>(c)) {
                clearBelow(item);
            }
            self(self, c);
        }
    };
    visit(visit, Application);
    // Set last, after every component has been visited.
    FActive = false;
}

// Here FActive is the parameter, not the member. Top-line items are skipped when hooking because
// InitMenuLine gives them line handlers.
void TsSkinableMenus::HookItem(TMenuItem* MenuItem, bool FActive)
{
    ForEachDescendant(MenuItem, [&](TMenuItem* child) {
        if (!FActive)
            ClearPopupHandlers(child);
        else if (!IsTopLine(child))
            SetPopupHandlers(this, child);
    });
}

void TsSkinableMenus::HookPopupMenu(TPopupMenu* Menu, bool Active)
{
    if (!Menu)
        return;
    // Owner drawing needs both Active and a manager that skins popups; the animation flag below
    // follows Active alone.
    Menu->SetOwnerDraw(Active && Manager() && Manager()->SkinnedPopups());
    TMenuAnimation anim = Menu->MenuAnimation();
    if (Active)
        anim.Include(maNone);
    else
        anim.Exclude(maNone);
    Menu->SetMenuAnimation(anim);
    // The root item of the popup is not visited, only the items below it.
    ForEachDescendant(Menu->Items(), [&](TMenuItem* item) {
        if (Active)
            SetPopupHandlers(this, item);
        else
            ClearPopupHandlers(item);
    });
}

void TsSkinableMenus::InitMenuLine(TMainMenu* Menu, bool A)
{
    if (!Menu || !Manager())
        return;
    // Unhooking takes the line handlers off the top items, leaving handlers the application set
    // itself.
    for (int i = 0; i < Menu->Items()->Count(); ++i) {
        TMenuItem* item = Menu->Items()->Items(i);
        if (!A) {
            ClearLineHandlers(item);
            continue;
        }
        // With the skin inactive no item is hooked, yet the owner drawing below is still set to A.
        if (!Manager()->SkinData->Active)
            continue;
        // The system keeps drawing a main menu while popups are not skinned.
        if (!Manager()->SkinnedPopups())
            return;
        SetLineHandlers(this, item);
    }
    // A menu being destroyed is left alone.
    if (!Menu->IsDestroying())
        Menu->SetOwnerDraw(A);
}

void TsSkinableMenus::InitItem(TMenuItem* Item, bool A)
{
    if (!Item)
        return;
    // Owner drawing is switched on the whole menu that holds Item, not on Item alone.
    if (TMenu* menu = Item->GetParentMenu())
        menu->SetOwnerDraw(A);
    // Top-line items get line handlers whatever the popup setting; other items get popup handlers
    // only when the manager skins popups.
    if (!A)
        ClearPopupHandlers(Item);
    else if (IsTopLine(Item))
        SetLineHandlers(this, Item);
    else if (Manager() && Manager()->SkinnedPopups())
        SetPopupHandlers(this, Item);
}

bool TsSkinableMenus::IsDivText(TMenuItem* Item) const
{
    const UnicodeString& c = Item->Caption();
    // "-" alone counts (its first and last character are the same dash), as does "-Print-";
    // "Print-" does not.
    return !c.empty() && c.front() == L'-' && c.back() == L'-';
}

bool TsSkinableMenus::IsTopLine(TMenuItem* Item) const
{
    auto* mm = dynamic_cast<TMainMenu*>(Item->GetParentMenu());
    // A top-line item is a direct child of the main menu's root item.
    return mm && Item->Parent() == mm->Items();
}

bool TsSkinableMenus::IsPopupItem(TMenuItem* Item) const
{
    return dynamic_cast<TPopupMenu*>(Item->GetParentMenu()) != nullptr;
}

TRect TsSkinableMenus::ItemRect(TMenuItem*, TRect R) const
{
    // Narrows the rectangle by FBorderWidth on each side: 0..100 with a width of 3 becomes 3..97.
    R.left += FBorderWidth;
    R.right -= FBorderWidth;
    return R;
}

int TsSkinableMenus::GetSkinBorderWidth()
{
    // -1 means not yet measured; a missing mask gives 0, and a mask whose BorderWidth is 0 or less
    // falls back to 3.
    if (FSkinBorderWidth < 0 && Manager()) {
        TsSkinManager* sm = Manager();
        const int mask = sm->GetMaskIndex(sm->GetSkinIndex(L"MAINMENU"), L"MAINMENU", L"BORDERSMASK");
        if (!sm->IsValidImgIndex(mask))
            FSkinBorderWidth = 0;
        else
            FSkinBorderWidth = sm->ma[mask].BorderWidth > 0 ? sm->ma[mask].BorderWidth : 3;
    }
    return FSkinBorderWidth;
}

int TsSkinableMenus::ExtraWidth(const TkvMenuInfo& mi) const
{
    // Nonzero only when the manager's support is a TkvMenuSupport with the extra line on and this
    // popup shows it.
    auto* support = Manager() ? dynamic_cast<TkvMenuSupport*>(Manager()->MenuSupport()) : nullptr;
    return support && support->UseExtraLine() && mi.HaveExtraLine ? support->ExtraLineWidth() : 0;
}

// ---------------------------------------------------------------------------
TMenuItem* GetFirstItem(TMenuItem* Item)
{
    // The first sibling of Item; nil for a nil item, a root item with no parent or an empty
    // parent.
    TMenuItem* parent = Item ? Item->Parent() : nullptr;
    return parent && parent->Count() > 0 ? parent->Items(0) : nullptr;
}

bool Breaked(TMenuItem* Item)
{
    TMenuItem* parent = Item->Parent();
    if (!parent)
        return Item->Break() != mbNone;
    // Checks every sibling from the first through Item itself; when IndexOf finds no match (-1)
    // the loop never runs and the answer is false.
    for (int i = 0; i <= parent->IndexOf(Item); ++i)
        if (parent->Items(i)->Break() != mbNone)
            return true;
    return false;
}

TSize GlyphSize(TMenuItem* Item, bool Flag)
{
    // Order of preference: the item's own bitmap, then (0, 0) under Flag, the parent's submenu
    // images, the menu's images and finally 16 by 16.
    if (Item->HasBitmap())
        return {Item->Bitmap()->Width(), Item->Bitmap()->Height()};
    if (Flag)
        return {0, 0};
    TMenuItem* parent = Item->Parent();
    if (parent && parent->SubMenuImages())
        return {parent->SubMenuImages()->Width(), parent->SubMenuImages()->Height()};
    TMenu* menu = Item->GetParentMenu();
    if (menu && menu->Images())
        return {menu->Images()->Width(), menu->Images()->Height()};
    return {16, 16};
}
