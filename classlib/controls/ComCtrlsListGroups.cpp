// A list view's groups and icon options.  The groups live in the window
// while it exists (LVM_INSERTGROUP; an item joins by LVIF_GROUPID) and are
// handed to a new window when it is made.
#include "classlib/controls/ComCtrls.h"

#include <algorithm>

namespace {
// TListGroupState element i is the system's group state bit of the same
// meaning.
const UINT GroupStateBits[] = {LVGS_NORMAL,    LVGS_HIDDEN,  LVGS_COLLAPSED, LVGS_NOHEADER,          LVGS_COLLAPSIBLE,
                               LVGS_FOCUSED,   LVGS_SELECTED, LVGS_SUBSETED, LVGS_SUBSETLINKFOCUSED};
// Indexed by TAlignment in UpdateGroups: taLeftJustify, taRightJustify and taCenter give left,
// right and centre, the same order as in the published enum.
const UINT HeaderAligns[] = {LVGA_HEADER_LEFT, LVGA_HEADER_RIGHT, LVGA_HEADER_CENTER};
const UINT FooterAligns[] = {LVGA_FOOTER_LEFT, LVGA_FOOTER_RIGHT, LVGA_FOOTER_CENTER};

// Builds the system's group state from the set by testing each ordinal 0 to 8 and adding the bit
// at that index; e.g. {lgsHidden, lgsCollapsed} gives LVGS_HIDDEN | LVGS_COLLAPSED, and lgsNormal
// adds nothing since LVGS_NORMAL is zero.
UINT StateBits(TListGroupStateSet State)
{
    UINT bits = 0;
    for (int i = 0; i < int(std::size(GroupStateBits)); ++i)
        if (State.Contains(TListGroupState(i)))
            bits |= GroupStateBits[i];
    return bits;
}
} // namespace

// ---------------------------------------------------------------------------
// TIconOptions

void TIconOptions::Changed()
{
    // The window takes these as styles when it is made.
    if (FListView && FListView->HandleAllocated())
        FListView->RecreateWnd();
}

void TIconOptions::SetArrangement(TIconArrangement Value)
{
    if (FArrangement != Value) {
        FArrangement = Value;
        Changed();
    }
}

void TIconOptions::SetAutoArrange(bool Value)
{
    if (FAutoArrange != Value) {
        FAutoArrange = Value;
        Changed();
    }
}

void TIconOptions::SetWrapText(bool Value)
{
    if (FWrapText != Value) {
        FWrapText = Value;
        Changed();
    }
}

// Copies all three fields and then recreates the window once, not once per field; a source of
// another type goes to the base Assign.
void TIconOptions::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TIconOptions*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    FArrangement = other->FArrangement;
    FAutoArrange = other->FAutoArrange;
    FWrapText = other->FWrapText;
    Changed();
}

TPersistent* TIconOptions::GetOwner() { return FListView; }

// ---------------------------------------------------------------------------
// TListGroup

template <class T>
void TListGroup::Put(T& Field, const T& Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Changed(false);
}

void TListGroup::SetHeader(const UnicodeString& Value) { Put(FHeader, Value); }
void TListGroup::SetFooter(const UnicodeString& Value) { Put(FFooter, Value); }
void TListGroup::SetSubtitle(const UnicodeString& Value) { Put(FSubtitle, Value); }
void TListGroup::SetGroupID(int Value) { Put(FGroupID, Value); }
void TListGroup::SetHeaderAlign(TAlignment Value) { Put(FHeaderAlign, Value); }
void TListGroup::SetFooterAlign(TAlignment Value) { Put(FFooterAlign, Value); }
void TListGroup::SetState(TListGroupStateSet Value) { Put(FState, Value); }
void TListGroup::SetTitleImage(int Value) { Put(FTitleImage, Value); }

// Copies every field, then reports a single change, so the window's groups are rebuilt once.
void TListGroup::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TListGroup*>(Source);
    if (!other) {
        TCollectionItem::Assign(Source);
        return;
    }
    FHeader = other->FHeader;
    FFooter = other->FFooter;
    FSubtitle = other->FSubtitle;
    FGroupID = other->FGroupID;
    FHeaderAlign = other->FHeaderAlign;
    FFooterAlign = other->FFooterAlign;
    FState = other->FState;
    FTitleImage = other->FTitleImage;
    Changed(false);
}

// The header names the group in lists of items; an empty header falls back to the inherited name.
UnicodeString TListGroup::GetDisplayName() { return FHeader.empty() ? TCollectionItem::GetDisplayName() : FHeader; }

// ---------------------------------------------------------------------------
// TListGroups

TListGroups::TListGroups(TCustomListView* ListView)
    : TCollection(TCollectionItemClass::Of<TListGroup>()), FListView(ListView)
{
}

TPersistent* TListGroups::GetOwner() { return FListView; }

// Raised on cnAdded so that the one Update that follows an addition is skipped; Added rebuilds
// instead.
void TListGroups::Notify(TCollectionItem*, TCollectionNotification Action)
{
    if (Action == cnAdded)
        FJoining = true;
}

// Lowers the flag, since Added does the rebuild itself.
void TListGroups::Added(TCollectionItem* Item)
{
    FJoining = false;
    // A new group takes a number no other group has.
    auto* group = static_cast<TListGroup*>(Item);
    // Only a negative ID is replaced: the new ID is one past the highest ID of the other groups,
    // or 0 when there are none; e.g. other IDs 0 and 3 give 4. An ID set beforehand is kept even
    // if another group has it.
    if (group->FGroupID < 0) {
        int id = 0;
        for (int i = 0; i < Count(); ++i)
            if (Items(i) != group)
                id = std::max(id, Items(i)->FGroupID + 1);
        group->FGroupID = id;
    }
    // Inside BeginUpdate/EndUpdate the rebuild is left for later.
    if (UpdateCount() == 0)
        FListView->UpdateGroups();
}

void TListGroups::Update(TCollectionItem*)
{
    // Swallows the update that belongs to an addition, then clears the flag so later changes
    // rebuild as usual.
    if (FJoining) {
        FJoining = false;
        return;
    }
    FListView->UpdateGroups();
}

// ---------------------------------------------------------------------------
// The window's groups.

void TCustomListView::UpdateGroups()
{
    // A virtual list is left without groups, and a list being destroyed or without a window has
    // nothing to rebuild.
    if (!HandleAllocated() || ComponentState().Contains(csDestroying) || FOwnerData)
        return;
    // Every group is removed and all are inserted again in collection order, so edits, deletions
    // and reordering all reach the window the same way.
    SendMessageW(FHandle, LVM_REMOVEALLGROUPS, 0, 0);
    for (int i = 0; i < FGroups->Count(); ++i) {
        TListGroup* g = FGroups->Items(i);
        LVGROUP group{};
        group.cbSize = sizeof(group);
        group.mask = LVGF_HEADER | LVGF_FOOTER | LVGF_GROUPID | LVGF_ALIGN | LVGF_STATE | LVGF_SUBTITLE |
                     LVGF_TITLEIMAGE;
        group.pszHeader = const_cast<wchar_t*>(g->Header().c_str());
        group.pszFooter = const_cast<wchar_t*>(g->Footer().c_str());
        group.pszSubtitle = const_cast<wchar_t*>(g->Subtitle().c_str());
        group.iGroupId = g->GroupID();
        // The mask holds every mapped state bit, so a state left out of the set is cleared in the
        // window and not inherited.
        group.stateMask = StateBits(TListGroupStateSet::FromOrd(~0u));
        group.state = StateBits(g->State());
        group.uAlign = HeaderAligns[g->HeaderAlign()] | FooterAligns[g->FooterAlign()];
        group.iTitleImage = g->TitleImage();
        // WPARAM(-1) appends, which keeps the window's order the same as the collection's.
        SendMessageW(FHandle, LVM_INSERTGROUP, WPARAM(-1), reinterpret_cast<LPARAM>(&group));
    }
    // The items the window holds go back into their groups.
    const int shown = std::min(int(SendMessageW(FHandle, LVM_GETITEMCOUNT, 0, 0)), FItems->Count());
    for (int i = 0; i < shown; ++i) {
        const int id = FItems->FItems[size_t(i)]->FGroupID;
        // A negative ID means no group, so the item is skipped.
        if (id < 0)
            continue;
        LVITEMW item{};
        item.mask = LVIF_GROUPID;
        item.iItem = i;
        item.iGroupId = id;
        SendMessageW(FHandle, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
}

// ---------------------------------------------------------------------------
// Published properties

KV_BEGIN_PUBLISHED(TIconOptions, TPersistent)
    B.Enum(L"Arrangement", &C::Arrangement, &C::SetArrangement, iaTop, {L"iaTop", L"iaLeft"}, L"TIconArrangement");
    B.Bool(L"AutoArrange", &C::AutoArrange, &C::SetAutoArrange, false);
    B.Bool(L"WrapText", &C::WrapText, &C::SetWrapText, true);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TListGroup, TCollectionItem)
    B.Str(L"Header", &C::Header, &C::SetHeader);
    B.Str(L"Footer", &C::Footer, &C::SetFooter);
    B.Str(L"Subtitle", &C::Subtitle, &C::SetSubtitle);
    // GroupID has no default value.
    B.Int(L"GroupID", &C::GroupID, &C::SetGroupID, TPropInfo::NoDefault);
    B.Enum(L"HeaderAlign", &C::HeaderAlign, &C::SetHeaderAlign, taLeftJustify,
           {L"taLeftJustify", L"taRightJustify", L"taCenter"}, L"TAlignment");
    B.Enum(L"FooterAlign", &C::FooterAlign, &C::SetFooterAlign, taLeftJustify,
           {L"taLeftJustify", L"taRightJustify", L"taCenter"}, L"TAlignment");
    B.Set(L"State", &C::State, &C::SetState, 1,
          {L"lgsNormal", L"lgsHidden", L"lgsCollapsed", L"lgsNoHeader", L"lgsCollapsible", L"lgsFocused",
           L"lgsSelected", L"lgsSubseted", L"lgsSubSetLinkFocused"},
          L"TListGroupStateSet");
    // -1 is the default and means no title image.
    B.Int(L"TitleImage", &C::TitleImage, &C::SetTitleImage, -1);
KV_END_PUBLISHED
