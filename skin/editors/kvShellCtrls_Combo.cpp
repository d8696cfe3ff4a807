// TkvCustomShellComboBox: the root, its children and the chain of folders
// down to the current one in an image combo, indented by depth.
#include <algorithm>
#include <memory>

#include "classlib/controls/ImgList.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/editors/kvShellCtrls_Private.h"

using namespace kvshell_detail;

namespace {

// The image list object over the system's small icons, shared by every
// shell combo that shows them; made by the first, freed with the program.
struct TSharedShellImages {
    // Stays null until the first Get; the destructor at program end frees it.
    TImageList* List = nullptr;
    ~TSharedShellImages() { delete List; }
    // Makes the image list object on first use and marks its images shared before handing it the
    // system's small icon handle, so every combo using it shows the same icons.
    TImageList* Get()
    {
        if (!List) {
            List = New<TImageList>(nullptr);
            List->SetShareImages(true);
            List->SetHandle(SystemImageList(false));
        }
        return List;
    }
} gSharedImages;

// Tells the combo's own images apart from the shared list, so only the shared one is ever dropped
// by SetImages(nullptr); a null list is never shared.
bool IsSharedImages(TCustomImageList* List) { return List && List == gSharedImages.List; }

} // namespace

TkvCustomShellComboBox::TkvCustomShellComboBox(TComponent* AOwner) : TsComboBoxEx(AOwner)
{
    // The icon size is read from the system list up front; without that list the 16 by 16 defaults
    // stay.
    FImagesHandle = SystemImageList(false);
    if (FImagesHandle)
        ImageList_GetIconSize(FImagesHandle, &FImageWidth, &FImageHeight);
}

TkvCustomShellComboBox::~TkvCustomShellComboBox()
{
    // Freed by a plain delete as well as by FreeAndNil: from here on nothing
    // is built again.  Letting go of the shared images comes first, while
    // the combo is still whole: it would otherwise make the window again,
    // and the new window a new list of folders that nobody frees.
    Destroying();
    // Partners are let go before anything else, so no linked view keeps a link to a half-freed
    // combo.
    FLinks.ClearAll();
    if (IsSharedImages(Images()))
        SetImages(nullptr);
    // Each item owns one folder; it is freed and its Data cleared here, item by item, while the
    // item list itself is left to the base class.
    for (int i = 0; i < ItemsEx()->Count(); ++i) {
        delete static_cast<TkvShellFolder*>(ItemsEx()->Items(i)->Data());
        ItemsEx()->Items(i)->SetData(nullptr);
    }
    // The root folder is separate from the top item's folder, so it is freed on its own.
    delete FRootFolder;
    FRootFolder = nullptr;
}

// ---------------------------------------------------------------------------
// Properties

void TkvCustomShellComboBox::SetRoot(const TkvRoot& Value)
{
    // The names are compared with SameText, so a root differing only in case changes nothing;
    // FOldRoot keeps the previous root for CreateRoot.
    if (SameText(Value, FRoot))
        return;
    FOldRoot = FRoot;
    FRoot = Value;
    RootChanged();
}

// The list is rebuilt first, then each linked tree and list is given the new root while FUpdating
// is held, so their changes do not come back into this combo.
void TkvCustomShellComboBox::RootChanged()
{
    {
        TFlagScope updating(FUpdating);
        ClearItems();
        CreateRoot();
    }
    for (auto kind : {TkvShellViewKind::Tree, TkvShellViewKind::List})
        if (IkvShellView* v = FLinks.Get(kind)) {
            TFlagScope updating(FUpdating);
            v->ViewSetRoot(FRoot);
        }
}

// The list is rebuilt even when Value equals the current types.
void TkvCustomShellComboBox::SetObjectTypes(TkvShellObjectTypes Value)
{
    FObjectTypes = Value;
    RootChanged();
}

TkvCustomShellTreeView* TkvCustomShellComboBox::ShellTreeView() const
{
    // The Tree slot holds only the view passed in by SetShellTreeView, so the cast is to that
    // view's own class.
    IkvShellView* v = FLinks.Get(TkvShellViewKind::Tree);
    return v ? static_cast<TkvCustomShellTreeView*>(v) : nullptr;
}

void TkvCustomShellComboBox::SetShellTreeView(TkvCustomShellTreeView* Value)
{
    FLinks.Set(TkvShellViewKind::Tree, Value, FRoot);
}

TkvCustomShellListView* TkvCustomShellComboBox::ShellListView() const
{
    IkvShellView* v = FLinks.Get(TkvShellViewKind::List);
    return v ? static_cast<TkvCustomShellListView*>(v) : nullptr;
}

void TkvCustomShellComboBox::SetShellListView(TkvCustomShellListView* Value)
{
    FLinks.Set(TkvShellViewKind::List, Value, FRoot);
}

void TkvCustomShellComboBox::ViewLink(IkvShellView* View)
{
    // A view of any other kind, such as another combo, is not linked.
    if (View->ViewKind() == TkvShellViewKind::Tree)
        SetShellTreeView(static_cast<TkvCustomShellTreeView*>(View));
    else if (View->ViewKind() == TkvShellViewKind::List)
        SetShellListView(static_cast<TkvCustomShellListView*>(View));
}

void TkvCustomShellComboBox::SetUseShellImages(bool Value)
{
    FUseShellImages = Value;
    // The shared list goes in only when the combo has no images of its own and is not being
    // designed; turning the option off drops only the shared list, never images the user set.
    if (Value && !Images() && !ComponentState().Contains(csDesigning))
        SetImages(gSharedImages.Get());
    else if (!Value && IsSharedImages(Images()))
        SetImages(nullptr);
    // (The list draws its pictures itself, from Images: no window to tell.)
    if (Images()) {
        // The sizes follow whatever images are set, or fall back to 16 by 16 without any.
        FImageWidth = Images()->Width();
        FImageHeight = Images()->Height();
    } else {
        FImageWidth = FImageHeight = 16;
    }
}

UnicodeString TkvCustomShellComboBox::Path()
{
    TkvShellFolder* f = GetFolder(ItemIndex());
    return f && ItemIndex() >= 0 ? NormalDir(f->PathName()) : UnicodeString();
}

void TkvCustomShellComboBox::SetPath(const UnicodeString& Value)
{
    // "." stands for the application's folder; ExpandFileName then turns a relative path into a
    // full one before the shell parses it.
    const UnicodeString path = Value == L"." ? GetAppPath() : Value;
    TPidl list = ParsePath(ExpandFileName(path));
    if (!list)
        throw Exception(Format(L"Error setting path: \"%s\"", path));
    SetPathFromID(list.get());
}

TkvShellFolder* TkvCustomShellComboBox::GetFolder(int Index)
{
    const int count = ItemsEx()->Count();
    if (count == 0 || Index < 0)
        return nullptr;
    return static_cast<TkvShellFolder*>(ItemsEx()->Items(std::min(Index, count - 1))->Data());
}

int TkvCustomShellComboBox::IndexFromID(PCItemIDList AbsoluteID)
{
    for (int i = ItemsEx()->Count() - 1; i >= 0; --i)
        if (auto* f = static_cast<TkvShellFolder*>(ItemsEx()->Items(i)->Data()))
            if (PidlsMatch(f->AbsoluteID(), AbsoluteID))
                return i;
    return -1;
}

int TkvCustomShellComboBox::GetShellImageIndex(TkvShellFolder* Folder)
{
    // -1 means no picture: shell images are off or there is no folder.
    return FUseShellImages && Folder ? ShellIconOf(Folder->AbsoluteID(), false, false) : -1;
}

// ---------------------------------------------------------------------------
// The window

void TkvCustomShellComboBox::CreateWnd()
{
    // Shell images are set again once the window exists.
    TsComboBoxEx::CreateWnd();
    SetUseShellImages(FUseShellImages);
    // Made by code (never loaded from a form), the control is live with its
    // window: without this it would ignore its partners for good.
    if (!ComponentState().Contains(csLoading))
        ExtUpdating = false;
    // The list is built only when it is empty and neither this combo nor its loading holds it
    // back.
    if (ItemsEx()->Count() == 0 && !GetUpdating())
        CreateRoot();
}

void TkvCustomShellComboBox::DestroyWnd()
{
    ClearItems();
    TsComboBoxEx::DestroyWnd();
}

void TkvCustomShellComboBox::Loaded()
{
    TsComboBoxEx::Loaded();
    // A combo rebuilt while FUpdating is held is not built again here; ExtUpdating is cleared only
    // after this, so partners were ignored up to this point.
    if (!FUpdating)
        CreateRoot();
    ExtUpdating = false;
}

bool TkvCustomShellComboBox::SkinCommandAfter(TMessage& Message)
{
    const bool finished = TsComboBoxEx::SkinCommandAfter(Message);
    // Only after the base finished a skin refresh does the background of the system icons follow
    // the combo's colour; that handle is the list every view shares.
    if (finished && Message.WParamHi == SMC_SKIN_REFRESH && FImagesHandle)
        ImageList_SetBkColor(FImagesHandle, COLORREF(ColorToRGB(Color())));
    return finished;
}

void TkvCustomShellComboBox::AfterMessage(TMessage& Message)
{
    // Only while the combo lives (its handlers may free it), after the
    // frame's steps and after a refresh that went on as an ordinary message.
    TsComboBoxEx::AfterMessage(Message);
    // Without the system icons there is no background to set.
    if (!FImagesHandle)
        return;
    // The colour is applied again when the showing state changes or when a skin refresh arrived as
    // an ordinary message.
    if (Message.Msg == CM_SHOWINGCHANGED || (Message.Msg == SM_KORVEXCMD && Message.WParamHi == SMC_SKIN_REFRESH))
        ImageList_SetBkColor(FImagesHandle, COLORREF(ColorToRGB(Color())));
}

void TkvCustomShellComboBox::ClearItems()
{
    // Folders are freed before the items go, and both the extended items and the plain Items are
    // cleared inside one update.
    TsComboItems* items = ItemsEx();
    items->BeginUpdate();
    for (int i = 0; i < items->Count(); ++i) {
        delete static_cast<TkvShellFolder*>(items->Items(i)->Data());
        items->Items(i)->SetData(nullptr);
    }
    items->Clear();
    Items()->Clear();
    items->EndUpdate();
}

// ---------------------------------------------------------------------------
// Building the list

int TkvCustomShellComboBox::InsertFolder(int Index, TkvShellFolder* Folder)
{
    // The caption always uses the system's extension rule, not ShowExt; the indent is the folder's
    // level, so deeper folders sit further right.
    auto* item = static_cast<TsComboItem*>(ItemsEx()->Insert(Index));
    item->SetCaption(Folder->DisplayName(TkvShowExtension::seSystem));
    const int image = GetShellImageIndex(Folder);
    item->SetImageIndex(image);
    item->SetSelectedImageIndex(image);
    item->SetIndend(Folder->Level());
    item->SetData(Folder);
    // The item's own index is returned, which is where the next child or chain step goes.
    return item->Index();
}

void TkvCustomShellComboBox::CreateRoot()
{
    // Nothing is built while loading, designing or destroying; Loaded builds it later.
    if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning) ||
        IsDestroying())
        return;
    ItemsEx()->BeginUpdate();
    try {
        ClearItems();
        delete FRootFolder;
        FRootFolder = nullptr;
        TkvShellFolder* old = nullptr;
        // No earlier folder is passed in; ResolveRootFolder works from the old and new root names.
        FRootFolder = ResolveRootFolder(old, FOldRoot, FRoot);
        // The top item gets its own folder with no parent, a copy over the root's list and shell
        // folder, so that item owns it while FRootFolder stays with the combo.
        auto* top = new TkvShellFolder(nullptr, FRootFolder->AbsoluteID(), FRootFolder->ShellFolder());
        auto* item = ItemsEx()->Add();
        item->SetCaption(top->DisplayName(TkvShowExtension::seSystem));
        const int image = GetShellImageIndex(top);
        item->SetImageIndex(image);
        item->SetSelectedImageIndex(image);
        item->SetIndend(0);
        item->SetData(top);
        // Init adds the root's children below the top item at index 0.
        Init();
    } catch (...) {
        ItemsEx()->EndUpdate();
        throw;
    }
    ItemsEx()->EndUpdate();
    // After a rebuild the top item (the root itself) is always the selection.
    SetItemIndex(0);
}

void TkvCustomShellComboBox::Init()
{
    ItemsEx()->BeginUpdate();
    try {
        AddItems(0, FRootFolder);
        // Only for the desktop root is the drives folder, when listed, opened one level further in
        // the list.
        if (FRoot == L"rfDesktop") {
            LPITEMIDLIST drives = nullptr;
            if (SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives)) && drives) {
                // The shell's list is freed once it has been searched for.
                const int at = IndexFromID(reinterpret_cast<PCItemIDList>(drives));
                ::CoTaskMemFree(drives);
                if (at >= 0)
                    AddItems(at, GetFolder(at));
            }
        }
    } catch (...) {
        ItemsEx()->EndUpdate();
        throw;
    }
    ItemsEx()->EndUpdate();
}

void TkvCustomShellComboBox::AddItems(int Index, TkvShellFolder* ParentFolder)
{
    // A missing folder (such as an index past an empty list) adds nothing.
    if (!ParentFolder)
        return;
    IShellFolder* sf = ParentFolder->ShellFolder();
    HRESULT hr = S_OK;
    std::vector<TPidl> items = EnumItems(sf, nullptr, ObjectTypesToFlags(FObjectTypes), &hr);
    // A failed enumeration raises rather than leaving a partial list.
    if (FAILED(hr))
        throw EOleError(L"The folder's items are not available: " + SysErrorMessage(uint32_t(hr)));
    // The shell's own order for the folder is used; stable_sort keeps the enumeration order among
    // items it reports as equal.
    std::stable_sort(items.begin(), items.end(),
                     [sf](const TPidl& a, const TPidl& b) { return CompareInFolder(sf, a.get(), b.get()) < 0; });
    ItemsEx()->BeginUpdate();
    try {
        for (size_t k = 0; k < items.size(); ++k) {
            // Items that are not folders may bind to nothing; own is released once the folder has
            // been built from it.
            IShellFolder* own = BindSubFolder(sf, items[k].get(), nullptr);
            // The unique_ptr frees the folder if inserting raises; once inserted, the item owns it
            // and the pointer lets go.
            std::unique_ptr<TkvShellFolder> folder(new TkvShellFolder(ParentFolder, items[k].get(), own));
            if (own)
                own->Release();
            // Children go right below Index in sorted order: with Index 0 and three children they
            // become items 1, 2 and 3.
            const int at = InsertFolder(Index + 1 + int(k), folder.get());
            folder.release();
            // The handler may change the picture only when there are pictures to show; only the
            // normal index is changed, not the selected one.
            if (OnGetImageIndex && (Images() || FUseShellImages)) {
                TsComboItem* item = ItemsEx()->Items(at);
                int image = item->ImageIndex();
                OnGetImageIndex(this, at, image);
                item->SetImageIndex(image);
            }
        }
    } catch (...) {
        ItemsEx()->EndUpdate();
        throw;
    }
    ItemsEx()->EndUpdate();
}

void TkvCustomShellComboBox::SetPathFromID(PCItemIDList ID)
{
    if (!ID)
        return;
    TPidl target = CopyPidl(ID);  // ID may be one of the items' own lists
    int index = -1;
    ItemsEx()->BeginUpdate();
    try {
        // The list is rebuilt from the root each time, so only the root, its children and the one
        // chain to the target remain.
        CreateRoot();
        TPidlChain chain(PidlChainList(target.get()));
        int found = -1;
        // The chain is searched from its deepest entry up: for Desktop, C:, C:\A, C:\A\B with C:
        // at item 3, the search stops at C:.
        size_t from = chain->size();
        while (from > 0 && found < 0) {
            --from;
            found = IndexFromID((*chain)[from]);
        }
        if (found >= 0) {
            int previous = found;
            // Each lower step of the chain is inserted right below the one before, so in that
            // example C:\A becomes item 4 and C:\A\B item 5.
            for (size_t i = from + 1; i < chain->size(); ++i) {
                TkvShellFolder* parent = GetFolder(previous);
                TPidl last(PidlLastCopy((*chain)[i]));
                IShellFolder* own = BindSubFolder(parent->ShellFolder(), last.get(), nullptr);
                std::unique_ptr<TkvShellFolder> folder(new TkvShellFolder(parent, last.get(), own));
                if (own)
                    own->Release();
                previous = InsertFolder(previous + 1, folder.get());
                folder.release();
            }
            // A target with no ancestor in the list leaves the selection as CreateRoot set it.
            index = IndexFromID(target.get());
        }
    } catch (...) {
        ItemsEx()->EndUpdate();
        throw;
    }
    ItemsEx()->EndUpdate();
    if (index >= 0)
        SetItemIndex(index);
}

void TkvCustomShellComboBox::TreeUpdate(PCItemIDList ID)
{
    // Nothing happens while this combo is updating, so a change it started does not come back.
    if (GetUpdating() || !ID)
        return;
    // A folder already shown as the current item is not rebuilt.
    if (TkvShellFolder* f = GetFolder(ItemIndex()))
        if (ItemIndex() >= 0 && PidlsMatch(f->AbsoluteID(), ID))
            return;
    TFlagScope updating(FUpdating);
    SetPathFromID(ID);
    // OnChange is raised here because the change came from a partner.
    if (OnChange)
        OnChange(this);
}

void TkvCustomShellComboBox::Change()
{
    // Changes made while the items are being rebuilt are not passed on.
    if (ItemsEx()->UpdateCount() > 0)
        return;
    TsComboBoxEx::Change();
    TkvShellFolder* f = ItemIndex() >= 0 ? GetFolder(ItemIndex()) : nullptr;
    // Partners follow only a real choice, not one made while updating or while the list is dropped
    // down.
    if (!f || GetUpdating() || DroppedDown())
        return;
    // The copy is passed to both partners, with FUpdating held so their answers do not return
    // here.
    TPidl abs = CopyPidl(f->AbsoluteID());
    TFlagScope updating(FUpdating);
    if (IkvShellView* tree = FLinks.Get(TkvShellViewKind::Tree))
        tree->ViewSetPathFromID(abs.get());
    if (IkvShellView* list = FLinks.Get(TkvShellViewKind::List))
        list->ViewTreeUpdate(abs.get());
}

void TkvCustomShellComboBox::Click()
{
    {
        TFlagScope updating(FUpdating);
        // The folder's list is copied because SetPathFromID rebuilds the items and frees f.
        if (TkvShellFolder* f = ItemIndex() >= 0 ? GetFolder(ItemIndex()) : nullptr) {
            // The chain below the chosen folder is listed anew.
            TPidl abs = CopyPidl(f->AbsoluteID());
            SetPathFromID(abs.get());
        }
    }
    // The base click runs after the scope, once FUpdating is released.
    TsComboBoxEx::Click();
}

// ---------------------------------------------------------------------------
// Published

KV_BEGIN_PUBLISHED(TkvCustomShellComboBox, TsComboBoxEx)
    static_assert(sizeof(C) > 0);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsShellComboBox, TkvCustomShellComboBox)
    B.Str(L"Root", &C::Root, &C::SetRoot, L"rfDesktop");
    B.Set(L"ObjectTypes", &C::ObjectTypes, &C::SetObjectTypes, 1, {L"otFolders", L"otNonFolders", L"otHidden"},
          L"TkvShellObjectTypes");
    B.Bool(L"UseShellImages", &C::UseShellImages, &C::SetUseShellImages, true);
    B.Ref(L"ShellTreeView", &C::ShellTreeView, &C::SetShellTreeView);
    B.Ref(L"ShellListView", &C::ShellListView, &C::SetShellListView);
    B.Event(L"OnGetImageIndex", &C::OnGetImageIndex);
KV_END_PUBLISHED
