// The control adapter: finding a form's listed controls, wrapping them,
// recolouring its labels, and giving all of it back.
#include "skin/forms/sSkinProvider_Adapter.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "classlib/controls/Buttons.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/Lists.h"
#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"
#include "skin/core/sVclUtils.h"
#include "skin/forms/sFrameAdapter.h"
#include "skin/forms/sOwnSkinLook.h"
#include "skin/forms/sSkinProvider.h"
#include "skin/wrappers/kvSBUtils_Buttons.h"
#include "skin/wrappers/kvSBUtils_Combo.h"
#include "skin/wrappers/kvSBUtils_Edits.h"
#include "skin/wrappers/kvSBUtils_ListView.h"
#include "skin/wrappers/kvSBUtils_Panels.h"
#include "skin/wrappers/kvSBUtils_SpeedButton.h"
#include "skin/wrappers/kvSBUtils_StatusBar.h"
#include "skin/wrappers/kvSBUtils_Tabs.h"
#include "skin/wrappers/kvSBUtils_ToolBar.h"
#include "skin/wrappers/kvSBUtils_VirtualTree.h"

namespace {

// Keeps AddAllItems from running inside itself (wrappers made while it walks
// the controls send messages that ask for it again), whichever adapter's it is.
bool bFlag = false;

// The tags that keep a control from the adapter: the library's own windows,
// and labels the application wants left as they are.
constexpr intptr_t TagLibraryOwn = -98;
constexpr intptr_t TagKeepLabel = 98;

bool AnswersSkinned(TControl* Control)
{
    return LOBYTE(Control->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_IS_SKINNED), 0)) != 0;
}

// Takes the item out of the list, then frees it.
template <class T>
void EraseAndFree(std::vector<TOwned<T>>& Items, T* Item)
{
    auto it = std::find_if(Items.begin(), Items.end(), [&](const TOwned<T>& i) { return i.get() == Item; });
    if (it == Items.end())
        return;
    TOwned<T> gone = std::move(*it);
    Items.erase(it);
}

// Takes every item out of the list, the last first, freeing each.
template <class T>
void FreeAll(std::vector<TOwned<T>>& Items)
{
    while (!Items.empty()) {
        TOwned<T> gone = std::move(Items.back());
        Items.pop_back();
    }
}

TOwned<TsCommonData> NewItemSkinData(TkvCtrlAdapter* Adapter)
{
    TOwned<TsCommonData> data(new TsCommonData(nullptr, true));
    data->COC = COC_TkvAdapterItem;
    if (TsSkinManager* sm = Adapter->Manager())
        data->SetSkinManager(sm);
    return data;
}

} // namespace

const TkvWndClass& AdapterWrapperClass(int Kind)
{
    // In the order of TkvThirdPartyTypes; empty: no wrapper of that kind.
    static const TkvWndClass classes[kvThirdPartyCount] = {
        TkvWndClass::Of<TkvEditWnd>(),       // tpEdit
        TkvWndClass::Of<TkvBtnWnd>(),        // tpButton
        TkvWndClass::Of<TkvBitBtnWnd>(),     // tpBitBtn
        TkvWndClass::Of<TkvCheckBoxWnd>(),   // tpCheckBox
        TkvWndClass::Of<TkvComboBoxWnd>(),   // tpComboBox
        TkvWndClass::Of<TkvGridWnd>(),       // tpGrid
        TkvWndClass::Of<TkvGroupBoxWnd>(),   // tpGroupBox
        TkvWndClass::Of<TkvListViewWnd>(),   // tpListView
        TkvWndClass::Of<TkvPanelWnd>(),      // tpPanel
        TkvWndClass::Of<TkvTreeViewWnd>(),   // tpTreeView
        TkvWndClass::Of<TkvWWComboBoxWnd>(), // tpwwEdit
        TkvWndClass::Of<TkvGridEhWnd>(),     // tpGridEh
        TkvWndClass::Of<TkvVirtualTreeViewWnd>(), // tpVirtualTree
        TkvWndClass::Of<TkvPageControlWnd>(), // tpPageControl
        TkvWndClass::Of<TkvTabControlWnd>(),  // tpTabControl
        TkvWndClass::Of<TkvToolBarVCLWnd>(),  // tpToolBar
        TkvWndClass::Of<TkvStatusBarWnd>(),   // tpStatusBar
        TkvWndClass(),                       // tpSpeedButton: graph items
    };
    static const TkvWndClass none;
    return Kind >= 0 && Kind < kvThirdPartyCount ? classes[Kind] : none;
}

int ThirdListOf(TsSkinManager* Manager, const UnicodeString& ClassName)
{
    if (!Manager)
        return -1;
    const int lists = std::min<int>(int(Manager->ThirdLists.size()), kvThirdPartyCount);
    for (int k = 0; k < lists; ++k)
        if (TStringList* names = Manager->ThirdLists[size_t(k)])
            for (int j = 0; j < names->Count(); ++j)
                if (names->Strings(j) == ClassName)
                    return k;
    return -1;
}

// ---------------------------------------------------------------------------
// Items

TkvAdapterItem::TkvAdapterItem(TkvCtrlAdapter* AAdapter) : SkinData(NewItemSkinData(AAdapter)), Adapter(AAdapter) {}

TkvAdapterItem::~TkvAdapterItem()
{
    // The wrapper first: giving the control back reads the skin data.
    FreeWrapper();
}

void TkvAdapterItem::FreeWrapper()
{
    ScrollWnd.reset();
}

void TkvAdapterItem::DoHook(TWinControl* Control)
{
    if (Control->Tag() == TagLibraryOwn || !Control->HandleAllocated() || !Control->Parent() ||
        AnswersSkinned(Control))
        return;
    WinCtrl = Control;
    SkinData->SetOwner(Control);
    // The wrapper hears of the focus and the mouse from now on: a control
    // that took the focus while there was no skin starts focused, and one
    // the class library told of the mouse (nothing moves it to tell the
    // wrapper) starts hot.
    SkinData->SetFocused(Control->Focused());
    const bool mouseIn = MouseControl() == Control && Control->Enabled();
    SkinData->SetMouseAbove(mouseIn);
    TsSkinManager* sm = SkinData->GetSkinManager();
    const TkvWndClass& cls = AdapterWrapperClass(ThirdListOf(sm, Control->ClassName()));
    if (cls.Assigned())
        ScrollWnd.reset(cls.Create(Control->Handle(), SkinData.get(), sm, SkinData->SkinSection(), true));
    if (!ScrollWnd)
        return;
    ScrollWnd->OnWindowGone = Bind(Adapter, &TkvCtrlAdapter::WrapperWindowGone);
    // The manager's control under the mouse, as a move over it makes it.
    if (mouseIn && DefaultManager && DefaultManager->ActiveControl() != Control->Handle())
        DefaultManager->SetActiveControl(Control->Handle());
    // A control already on screen was drawn without its wrapper (an MDI
    // child shows its controls as its window is made, before its skinner's
    // first paint makes the adapter): it is drawn again through it, its
    // background and the windows inside it (a page control's pages) too.
    if (::IsWindowVisible(Control->Handle()))
        ::RedrawWindow(Control->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

TkvGraphItem::TkvGraphItem(TkvCtrlAdapter* AAdapter) : SkinData(NewItemSkinData(AAdapter)), Adapter(AAdapter) {}

TkvGraphItem::~TkvGraphItem()
{
    // The handler first: giving the button back reads the skin data.
    Handler.reset();
}

bool TkvGraphItem::HandlerGone() const
{
    return !Handler;
}

void TkvGraphItem::DoHook(TControl* Control)
{
    if (Control->Tag() == TagLibraryOwn)
        return;
    Ctrl = Control;
    SkinData->SetOwner(Control);
    Handler.reset(new TkvSpeedButtonHandler(Control, SkinData.get(), SkinData->GetSkinManager(),
                                            SkinData->SkinSection(), true));
    // The handler hears the mouse enter and leave from now on: a button the
    // class library told of the mouse before starts hot.
    if (MouseControl() == Control && Control->Enabled()) {
        SkinData->SetMouseAbove(true);
        Control->Invalidate();
    }
}

// ---------------------------------------------------------------------------
// The adapter

TkvCtrlAdapter::TkvCtrlAdapter(TsSkinProvider* AProvider) : Provider(AProvider) {}

TkvCtrlAdapter::~TkvCtrlAdapter()
{
    CleanItems();
    {
        // Every item goes, also when another adapter is freeing its own.
        TFlagScope removing(bRemoving, true);
        FreeAll(Items);
        FreeAll(GraphItems);
    }
    RestoreLabels();
}

TsSkinManager* TkvCtrlAdapter::Manager() const
{
    return Provider && Provider->SkinData() ? Provider->SkinData()->GetSkinManager() : nullptr;
}

bool TkvCtrlAdapter::AskProvider(TControl* Ctrl, UnicodeString& SkinSection)
{
    bool canBeAdded = true;
    if (Provider && Provider->OnSkinItem)
        Provider->OnSkinItem(Ctrl, canBeAdded, SkinSection);
    return canBeAdded;
}

namespace {

// The list of each class met during one walk of AddAllItems, so that the
// manager's lists are read once a class rather than once a control (the
// adapter walks the whole form whenever a window is made on it); a list
// changed during a walk (by an OnSkinItem handler) holds from the next one.
// Classes are told apart by their type's name, whose text is one per type
// in the program (hashing it as text would cost more than the lists).
std::unordered_map<const char*, int>* WalkLists = nullptr;

int ListOf(TsSkinManager* Manager, TControl* Control)
{
    if (!WalkLists)
        return ThirdListOf(Manager, Control->ClassName());
    const auto [it, added] = WalkLists->try_emplace(typeid(*Control).name(), -1);
    if (added)
        it->second = ThirdListOf(Manager, Control->ClassName());
    return it->second;
}

} // namespace

bool TkvCtrlAdapter::IsControlSupported(TComponent* Control)
{
    auto* c = dynamic_cast<TControl*>(Control);
    if (!c || c->Tag() == TagLibraryOwn)
        return false;
    auto* w = dynamic_cast<TWinControl*>(c);
    const bool frame = w && dynamic_cast<TCustomFrame*>(w);
    // A windowed control other than a frame is taken only when the manager
    // lists its class: that is asked first, for it sends no message (the
    // adapter asks every control of the form whenever a window is made).
    if (w && !frame && ListOf(Manager(), c) < 0)
        return false;
    if (w && (!CtrlIsReadyForHook(w) || AnswersSkinned(w)))
        return false;
    UnicodeString section;
    if (frame || dynamic_cast<TCustomLabel*>(c))
        return AskProvider(c, section);
    if (dynamic_cast<TSpeedButton*>(c))
        return ListOf(Manager(), c) >= 0 && AskProvider(c, section);
    // Other windowed controls are asked about in AddNewItem.
    return w != nullptr;
}

TkvAdapterItem* TkvCtrlAdapter::GetItem(int Index)
{
    return Index >= 0 && Index < Count() ? Items[size_t(Index)].get() : nullptr;
}

int TkvCtrlAdapter::IndexOf(TControl* Ctrl) const
{
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i]->WinCtrl == Ctrl)
            return int(i);
    return -1;
}

void TkvCtrlAdapter::Watch(TComponentWatch& Ref)
{
    Ref.OnFreed = Bind(this, &TkvCtrlAdapter::ControlFreed);
}

void TkvCtrlAdapter::AddAllItems(TWinControl* OwnerCtrl)
{
    TsSkinManager* sm = Manager();
    if (bFlag || !sm || !sm->SkinningRules().Contains(srThirdParty))
        return;
    // One guard for the whole walk: wrappers made on the way send messages
    // that ask for another walk.
    TFlagScope guard(bFlag, true);
    if (!OwnerCtrl)
        OwnerCtrl = Provider ? Provider->Form : nullptr;
    CleanItems();
    if (!OwnerCtrl)
        return;
    std::unordered_map<const char*, int> lists;
    WalkLists = &lists;
    struct TForget {
        ~TForget() { WalkLists = nullptr; }
    } forget;
    std::unordered_set<TWinControl*> visited;
    AddChildren(OwnerCtrl, visited);
}

void TkvCtrlAdapter::AddChildren(TWinControl* Owner, std::unordered_set<TWinControl*>& Visited)
{
    // A control is reached both as owned component and as child: its own
    // controls are walked once.
    if (!Visited.insert(Owner).second)
        return;
    // A control that owns nothing and holds nothing has nothing to walk.
    auto descend = [&](TComponent* C) {
        auto* w = dynamic_cast<TWinControl*>(C);
        if (w && w->HandleAllocated() && w->Parent() && (w->ComponentCount() > 0 || w->ControlCount() > 0))
            AddChildren(w, Visited);
    };
    // Wrapping sends messages: the owner's components and controls are
    // counted afresh at every step.
    for (int i = 0; i < Owner->ComponentCount(); ++i) {
        TComponent* c = Owner->Components(i);
        TakeControl(c);
        descend(c);
    }
    for (int i = 0; i < Owner->ControlCount(); ++i) {
        TControl* c = Owner->Controls(i);
        TakeControl(c);
        descend(c);
    }
}

void TkvCtrlAdapter::TakeControl(TComponent* Component)
{
    if (!IsControlSupported(Component))
        return;
    if (auto* w = dynamic_cast<TWinControl*>(Component))
        AddNewItem(w, UnicodeString());
    else if (auto* label = dynamic_cast<TCustomLabel*>(Component))
        SkinLabel(label);
    else if (auto* button = dynamic_cast<TSpeedButton*>(Component))
        AddNewItem(button);
}

void TkvCtrlAdapter::AddNewItem(TWinControl* Ctrl, UnicodeString SkinSection)
{
    if (!Ctrl || Ctrl->Tag() == TagLibraryOwn || !Ctrl->Parent() || AnswersSkinned(Ctrl))
        return;
    if (!AskProvider(Ctrl, SkinSection))
        return;
    if (auto* frame = dynamic_cast<TCustomFrame*>(Ctrl)) {
        AdaptFrame(frame);
        return;
    }
    TkvAdapterItem* item = GetItem(IndexOf(Ctrl));
    if (!item) {
        item = Items.emplace_back(new TkvAdapterItem(this)).get();
        item->WinCtrl = Ctrl;
        Watch(item->WinCtrl);
    } else if (!item->WrapperGone()) {
        return;
    }
    // An empty section leaves the wrapper's own.
    if (!SkinSection.empty())
        item->SkinData->SetSkinSection(SkinSection);
    item->FreeWrapper();
    item->DoHook(Ctrl);
    // A control that could not be wrapped is not kept.
    if (item->WrapperGone())
        EraseAndFree(Items, item);
}

void TkvCtrlAdapter::AddNewItem(TSpeedButton* Ctrl)
{
    if (!Ctrl || Ctrl->Tag() == TagLibraryOwn || !Ctrl->Parent() ||
        Ctrl->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_IS_SKINNED), 0) == 1)
        return;
    UnicodeString section = L"SPEEDBUTTON";
    if (!AskProvider(Ctrl, section))
        return;
    TkvGraphItem* item = nullptr;
    for (const TOwned<TkvGraphItem>& g : GraphItems)
        if (g->Ctrl == Ctrl)
            item = g.get();
    if (!item) {
        item = GraphItems.emplace_back(new TkvGraphItem(this)).get();
        item->Ctrl = Ctrl;
        Watch(item->Ctrl);
    } else if (!item->HandlerGone()) {
        return;
    }
    // The section follows the button's look, whatever the event answered.
    item->SkinData->SetSkinSection(Ctrl->Flat() ? L"SPEEDBUTTON_SMALL" : L"SPEEDBUTTON");
    item->Handler.reset();
    item->DoHook(Ctrl);
    if (item->HandlerGone())
        EraseAndFree(GraphItems, item);
}

void TkvCtrlAdapter::AdaptFrame(TCustomFrame* Frame)
{
    // The frame gets a frame adapter of its own (it owns it, and it stays
    // through skin changes); a frame that answers as skinned has one, so
    // none is made twice.  The controls on the frame are wrapped as the walk
    // goes into it.
    auto* frame = dynamic_cast<TFrame*>(Frame);
    if (!frame)
        return;
    auto* adapter = New<TsFrameAdapter>(frame);
    adapter->SkinData()->SetSkinSection(s_GroupBox);
    adapter->SkinData()->UpdateIndexes();
    if (frame->HandleAllocated())
        ::RedrawWindow(frame->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void TkvCtrlAdapter::RemoveItem(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    // The last item takes the slot; the item goes once out of the list.
    TOwned<TkvAdapterItem> gone = std::move(Items[size_t(Index)]);
    if (size_t(Index) + 1 < Items.size())
        Items[size_t(Index)] = std::move(Items.back());
    Items.pop_back();
}

void TkvCtrlAdapter::CleanItems()
{
    // Taken out first, freed after: freeing a wrapper may send messages.
    TkvAdapterItems dead;
    for (TOwned<TkvAdapterItem>& i : Items)
        if (i->WrapperGone())
            dead.push_back(std::move(i));
    std::erase(Items, nullptr);
    TkvGraphItems deadGraph;
    for (TOwned<TkvGraphItem>& g : GraphItems)
        if (g->HandlerGone())
            deadGraph.push_back(std::move(g));
    std::erase(GraphItems, nullptr);
    FreeAll(dead);
    FreeAll(deadGraph);
}

void TkvCtrlAdapter::RemoveAllItems()
{
    if (bRemoving)
        return;
    TFlagScope removing(bRemoving, true);
    FreeAll(Items);
    FreeAll(GraphItems);
}

void TkvCtrlAdapter::WndProc(TMessage& Message)
{
    // The windows first: a control hearing the message may change the items.
    std::vector<HWND> targets;
    for (const TOwned<TkvAdapterItem>& item : Items)
        if (!item->WrapperGone() && item->WinCtrl && item->WinCtrl->Parent())
            targets.push_back(item->ScrollWnd->Handle());
    for (HWND h : targets)
        if (::IsWindow(h))
            ::SendMessageW(h, Message.Msg, Message.WParam, Message.LParam);
}

void TkvCtrlAdapter::WrapperWindowGone(TObject* Wrapper)
{
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i]->ScrollWnd.get() == Wrapper) {
            RemoveItem(int(i));
            return;
        }
}

void TkvCtrlAdapter::ControlFreed(TObject* Control)
{
    (void)Control;  // half gone: its references are empty now
    for (size_t i = Items.size(); i-- > 0;)
        if (i < Items.size() && !Items[i]->WinCtrl)
            RemoveItem(int(i));
    for (size_t i = GraphItems.size(); i-- > 0;)
        if (i < GraphItems.size() && !GraphItems[i]->Ctrl)
            EraseAndFree(GraphItems, GraphItems[i].get());
    std::erase_if(FLabels, [](const TLabelLook& l) { return !l.Label; });
}

// ---------------------------------------------------------------------------
// Labels

void TkvCtrlAdapter::SkinLabel(TCustomLabel* Label)
{
    // Labels of the library paint from the skin themselves.
    if (Label->Tag() == TagKeepLabel || dynamic_cast<TsOwnSkinLook*>(Label))
        return;
    TsSkinManager* sm = Manager();
    if (!sm)
        return;
    const TColor skinColor = sm->GetGlobalFontColor();
    auto it = std::find_if(FLabels.begin(), FLabels.end(), [&](const TLabelLook& l) { return l.Label == Label; });
    if (it == FLabels.end()) {
        FLabels.push_back({Label, Label->Font()->Color(), Label->Transparent(), skinColor});
        Watch(FLabels.back().Label);
    } else {
        // What the application set since is its own now.
        if (Label->Font()->Color() != it->SkinColor)
            it->OwnColor = Label->Font()->Color();
        if (!Label->Transparent())
            it->OwnTransparent = false;
        it->SkinColor = skinColor;
    }
    Label->SetTransparent(true);
    Label->Font()->SetColor(skinColor);
}

void TkvCtrlAdapter::RestoreLabels()
{
    const std::vector<TLabelLook> labels = std::exchange(FLabels, {});
    for (const TLabelLook& l : labels) {
        if (!l.Label || l.Label->IsDestroying())
            continue;
        // A colour the application gave meanwhile stays.
        if (l.Label->Font()->Color() == l.SkinColor)
            l.Label->Font()->SetColor(l.OwnColor);
        if (l.Label->Transparent() && !l.OwnTransparent)
            l.Label->SetTransparent(false);
    }
}
