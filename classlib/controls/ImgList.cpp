/*
 * Wraps a system image list whose handle is created on first need. Size, mask, growth step and
 * background colour live in fields until then; afterwards the live handle's own size and colour
 * answer. A size or mask change rebuilds an empty list through Recreate. Setters and image changes
 * call Change, which tells each registered TChangeLink and then OnChange. A handle held while
 * ShareImages is set is forgotten, not destroyed. Disabled images are drawn as an engraved
 * silhouette built from their mask.
 */
#include "classlib/controls/ImgList.h"

#include <algorithm>

#include "classlib/graphics/GdiHandles.h"

namespace {

COLORREF ToImageListColor(TColor Color)
{
    // clNone and clDefault have no RGB value, so they map to CLR_NONE and CLR_DEFAULT. Any other
    // colour goes through ColorToRGB, which turns system colours into plain RGB.
    if (Color == clNone)
        return CLR_NONE;
    if (Color == clDefault)
        return CLR_DEFAULT;
    return static_cast<COLORREF>(ColorToRGB(Color));
}

TColor FromImageListColor(COLORREF Color)
{
    // A system colour set earlier comes back from a live handle as its plain RGB value.
    if (Color == CLR_NONE)
        return clNone;
    if (Color == CLR_DEFAULT)
        return clDefault;
    return static_cast<TColor>(Color);
}

} // namespace

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList()
{
    // Unregistering from the back clears each link's sender, so a link destroyed later does not
    // call back into this freed list.
    while (!FClients.empty())
        UnRegisterChanges(FClients.back());
    FreeHandle();
}

void TCustomImageList::RegisterChanges(TChangeLink* Value)
{
    // Null and already registered links are ignored, and a link registered with another list is
    // moved here.
    if (!Value || std::find(FClients.begin(), FClients.end(), Value) != FClients.end())
        return;
    if (Value->Sender() && Value->Sender() != this)
        Value->Sender()->UnRegisterChanges(Value);
    Value->SetSender(this);
    FClients.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value)
{
    auto it = std::find(FClients.begin(), FClients.end(), Value);
    // Unknown links are ignored.
    if (it == FClients.end())
        return;
    FClients.erase(it);
    Value->SetSender(nullptr);
}

// ---------------------------------------------------------------------------
// TChangeLink

TChangeLink::~TChangeLink()
{
    if (FSender)
        FSender->UnRegisterChanges(this);
}

void TChangeLink::Change()
{
    // FSender is nullptr once the link is unregistered, so a handler must allow a null sender.
    if (OnChange)
        OnChange(FSender);
}

void TCustomImageList::FreeHandle()
{
    // A shared handle belongs to someone else and is only forgotten.
    if (FHandle && !FShareImages)
        ImageList_Destroy(FHandle);
    FHandle = nullptr;
}

void TCustomImageList::CreateHandle()
{
    // The list uses 32-bit colour, adds a mask when Masked, and grows AllocBy images at a time.
    UINT flags = ILC_COLOR32 | (FMasked ? ILC_MASK : 0);
    FHandle = ImageList_Create(FWidth, FHeight, flags, FAllocBy, FAllocBy);
    if (!FHandle)
        throw EOutOfResources(L"Unable to create an image list");
    // A shared handle was let go before; this one is ours.
    FShareImages = false;
    if (FBkColor != clNone)
        ImageList_SetBkColor(FHandle, ToImageListColor(FBkColor));
}

HIMAGELIST TCustomImageList::Handle()
{
    // Only Handle() creates a list on demand; Count, Draw and BkColor read FHandle directly and
    // never create one.
    if (!FHandle)
        CreateHandle();
    return FHandle;
}

void TCustomImageList::SetHandle(HIMAGELIST Value)
{
    if (Value == FHandle)
        return;
    // Whether the old handle is destroyed, and whether the new one will be, both depend on the
    // unchanged ShareImages flag.
    FreeHandle();
    FHandle = Value;
    if (FHandle) {
        int w = 0, h = 0;
        // The fields take the adopted list's size and colour so that a later Recreate keeps them.
        if (ImageList_GetIconSize(FHandle, &w, &h)) {
            FWidth = w;
            FHeight = h;
        }
        FBkColor = FromImageListColor(ImageList_GetBkColor(FHandle));
    }
    // Clients are told even when the handle is set to nullptr.
    Change();
}

// A list of another size or kind cannot be converted in place: start an
// empty one.  A shared list is let go untouched, since its owner (the system)
// still uses it.
void TCustomImageList::Recreate()
{
    // Without a handle nothing is rebuilt; CreateHandle reads the new fields later.
    if (!FHandle)
        return;
    FreeHandle();
    CreateHandle();
    Change();
}

int TCustomImageList::Width() const
{
    int w = FWidth, h = FHeight;
    // A live list answers; the field is used before a handle exists or if the query fails.
    if (FHandle)
        ImageList_GetIconSize(FHandle, &w, &h);
    return w;
}

int TCustomImageList::Height() const
{
    int w = FWidth, h = FHeight;
    if (FHandle)
        ImageList_GetIconSize(FHandle, &w, &h);
    return h;
}

void TCustomImageList::SetWidth(int Value)
{
    if (Value <= 0)
        throw EInvalidOperation(L"Invalid image size");
    if (Value == Width())
        return;
    FWidth = Value;
    // CreateHandle builds from the fields, so the other side is copied from the live list first.
    // Example: a 32x24 list given width 16 is recreated 16x24.
    FHeight = Height();
    Recreate();
}

void TCustomImageList::SetHeight(int Value)
{
    if (Value <= 0)
        throw EInvalidOperation(L"Invalid image size");
    if (Value == Height())
        return;
    FHeight = Value;
    FWidth = Width();
    Recreate();
}

void TCustomImageList::SetMasked(bool Value)
{
    if (Value == FMasked)
        return;
    FMasked = Value;
    // Both sides are taken from the live list before it is rebuilt with or without a mask.
    FWidth = Width();
    FHeight = Height();
    Recreate();
}

TColor TCustomImageList::BkColor() const
{
    return FHandle ? FromImageListColor(ImageList_GetBkColor(FHandle)) : FBkColor;
}

void TCustomImageList::SetBkColor(TColor Value)
{
    // The field is kept even with a handle, because DoDraw and a later CreateHandle read it.
    // Clients are told even if the colour did not change.
    FBkColor = Value;
    if (FHandle)
        ImageList_SetBkColor(FHandle, ToImageListColor(Value));
    Change();
}

int TCustomImageList::Count() const
{
    return FHandle ? ImageList_GetImageCount(FHandle) : 0;
}

void TCustomImageList::Clear()
{
    // Index -1 removes every image; clients are told even without a handle.
    if (FHandle)
        ImageList_Remove(FHandle, -1);
    Change();
}

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask)
{
    // A null or empty bitmap gives -1 and no notification.
    if (!Image || Image->Empty())
        return -1;
    // A bitmap selected into its canvas's context cannot be read by the list.
    Image->FreeContext();
    if (Mask)
        Mask->FreeContext();
    // Handle() creates the list on the first image, and an empty mask counts as none. A failed add
    // returns -1 and skips Change.
    int index = ImageList_Add(Handle(), Image->Handle(), Mask && !Mask->Empty() ? Mask->Handle() : nullptr);
    if (index >= 0)
        Change();
    return index;
}

int TCustomImageList::AddIcon(TIcon* Image)
{
    if (!Image || Image->Empty())
        return -1;
    int index = ImageList_AddIcon(Handle(), Image->Handle());
    if (index >= 0)
        Change();
    return index;
}

void TCustomImageList::Change()
{
    // A client may let go of its link while it is told.
    const std::vector<TChangeLink*> clients = FClients;
    // Looping over a copy keeps the loop valid if a handler changes FClients, and the membership
    // check skips links that an earlier handler unregistered.
    for (TChangeLink* link : clients)
        if (std::find(FClients.begin(), FClients.end(), link) != FClients.end())
            link->Change();
    if (FOnChange)
        FOnChange(this);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled)
{
    // Bad calls draw nothing instead of throwing; a list without a handle has no images.
    if (!Canvas || !FHandle || Index < 0 || Index >= Count())
        return;
    DoDraw(Index, Canvas, X, Y, ILD_NORMAL, Enabled);
}

void TCustomImageList::DoDraw(int Index, TCanvas* Canvas, int X, int Y, UINT Style, bool Enabled)
{
    HDC dc = Canvas->Handle();
    if (Enabled)
        ImageList_DrawEx(FHandle, Index, dc, X, Y, 0, 0, ToImageListColor(FBkColor), CLR_DEFAULT, Style);
    else
        DrawDisabled(Index, dc, X, Y);
}

// The image's silhouette (from its mask) in the highlight colour one pixel
// down and right, then in the shadow colour on top: the classic engraved look.
void TCustomImageList::DrawDisabled(int Index, HDC DC, int X, int Y)
{
    const int w = Width(), h = Height();
    MemoryDC monoDC(DC);
    GdiObject<HBITMAP> mono(CreateBitmap(w, h, 1, 1, nullptr));
    // If the memory DC or the bitmap cannot be made, the disabled image is not drawn.
    if (!monoDC || !mono)
        return;
    SelectedObject monoSel(monoDC, mono.Get());
    // White first, so pixels the mask leaves out count as background.
    PatBlt(monoDC, 0, 0, w, h, WHITENESS);
    ImageList_DrawEx(FHandle, Index, monoDC, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_MASK);

    // Mask bits 0 (image) take the text colour, 1 (background) the back colour;
    // DSPDxax then paints the brush where the source is white and keeps the rest.
    constexpr DWORD ROP_DSPDxax = 0x00E20746;
    TextColorScope text(DC, RGB(255, 255, 255));
    BkColorScope back(DC, RGB(0, 0, 0));
    // Each row holds a system colour index and an x and y offset. The highlight pass goes first,
    // so the shadow pass at offset 0 covers it except for the one-pixel edge.
    const int colours[2][3] = {{COLOR_BTNHIGHLIGHT, 1, 1}, {COLOR_BTNSHADOW, 0, 0}};
    for (const auto& c : colours) {
        GdiObject<HBRUSH> brush(CreateSolidBrush(GetSysColor(c[0])));
        SelectedObject brushSel(DC, brush.Get());
        BitBlt(DC, X + c[1], Y + c[2], w, h, monoDC, 0, 0, ROP_DSPDxax);
    }
}

KV_BEGIN_PUBLISHED(TCustomImageList, TComponent)
    B.Int(L"AllocBy", &C::AllocBy, &C::SetAllocBy, 4);
    B.Int(L"BkColor", &C::BkColor, &C::SetBkColor, clNone, L"TColor");
    B.Int(L"Height", &C::Height, &C::SetHeight, 16);
    B.Bool(L"Masked", &C::Masked, &C::SetMasked, true);
    B.Bool(L"ShareImages", &C::ShareImages, &C::SetShareImages, false);
    B.Int(L"Width", &C::Width, &C::SetWidth, 16);
    B.Event(L"OnChange", &C::OnChange, &C::SetOnChange);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TImageList, TCustomImageList)
    static_assert(sizeof(C) > 0); // all inherited
KV_END_PUBLISHED

void RegisterImgListClasses()
{
    RegisterClasses<TImageList>();
}

namespace {
// Form resources may name these classes as soon as this unit is linked in.
[[maybe_unused]] const bool kRegistered = (RegisterImgListClasses(), true);
} // namespace
