/*
 * Defines the process-wide values declared in sConst.h, holds the saved Application hint setting
 * while hints are held back, and owns the two shell image lists. HoldBackHints and GiveBackHints
 * work as a pair over ShowHintStored and AppShowHint, and a second hold is refused. The image
 * lists are made on demand by InitShellImageLists and freed by the destructor of a file-level
 * static object, whose constructor also reads the system scroll-button width at start-up.
 */
#include "skin/base/sConst.h"

#include <shellapi.h>

#include "classlib/controls/Forms.h"
#include "classlib/controls/ImgList.h"

// Constant-initialised, so code that runs before this unit's start-up
// already sees the final values.
TCacheInfo EmptyCI{nullptr, -99, 0, 0, false};
TsColor sFuchsia{.C = clFuchsia};

bool kv_v5PaintMode = false;
bool kvOldGlyphsOrder = false;
int kvScrollBtnLength = 16;
TControl* TempControl = nullptr;
bool FadingForbidden = false;
bool StdTransparency = false;
bool MouseForbidden = false;
bool DrawSkinnedMDIWall = true;
bool DrawSkinnedMDIScrolls = true;
TForm* kvMagnForm = nullptr;
TsDisabledKind kvGlobalDisabledKind;
TCustomImageList* LargeShellImages = nullptr;
TCustomImageList* SmallShellImages = nullptr;

namespace {

// Application.ShowHint as it was when hints were held back.
bool ShowHintStored = false;
// Meaningful only while ShowHintStored is true.
bool AppShowHint = false;

} // namespace

bool HoldBackHints()
{
    if (ShowHintStored || !Application)
        return false;
    AppShowHint = Application->ShowHint();
    Application->SetShowHint(false);
    ShowHintStored = true;
    return true;
}

void GiveBackHints()
{
    if (!ShowHintStored)
        return;
    // Cleared before restoring, so a second call does nothing even when Application is gone.
    ShowHintStored = false;
    if (Application)
        Application->SetShowHint(AppShowHint);
}

bool HintsHeldBack()
{
    return ShowHintStored;
}

namespace {

// An image list over the system's file-icon list of the size SizeFlag picks.
TCustomImageList* NewShellImageList(UINT SizeFlag, const wchar_t* Name)
{
    SHFILEINFOW info = {};
    auto handle = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(L"", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SizeFlag));
    TCustomImageList* list = New<TCustomImageList>(nullptr);
    list->SetShareImages(true);
    list->SetHandle(handle);
    list->SetName(Name);
    return list;
}

void FreeShellImageList(TCustomImageList*& List)
{
    TCustomImageList* list = List;
    // The global is cleared before the delete, so nothing can reach a freed list through it.
    List = nullptr;
    delete list;
}

struct TConstUnit {
    TConstUnit()
    {
        // Replaces the default of 16 with the system's scroll-arrow width.
        kvScrollBtnLength = GetSystemMetrics(SM_CXHSCROLL);
    }
    ~TConstUnit()
    {
        FreeShellImageList(SmallShellImages);
        FreeShellImageList(LargeShellImages);
    }
};

TConstUnit ConstUnit;

} // namespace

void InitShellImageLists(bool /*Large*/, bool /*Small*/)
{
    if (!LargeShellImages)
        LargeShellImages = NewShellImageList(SHGFI_SHELLICONSIZE, L"sShellLargeImages");
    if (!SmallShellImages)
        SmallShellImages = NewShellImageList(SHGFI_SMALLICON, L"sShellSmallImages");
}
