// What the shell views' implementation files share.
#pragma once

#include <memory>

#include "classlib/controls/Forms.h"
#include "skin/editors/kvShellCtrls.h"

namespace kvshell_detail {

// The hourglass while the shell is asked for a folder's items.
class TWaitCursor {
    TCursor FOld;

public:
    TWaitCursor() : FOld(Screen ? Screen->Cursor() : crDefault)
    {
        if (Screen)
            Screen->SetCursor(crHourGlass);
    }
    ~TWaitCursor()
    {
        if (Screen)
            Screen->SetCursor(FOld);
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// Sets a flag for a scope and gives the old value back.
class TFlagScope {
    bool& FFlag;
    bool FOld;

public:
    explicit TFlagScope(bool& Flag, bool Value = true) : FFlag(Flag), FOld(Flag) { FFlag = Value; }
    ~TFlagScope() { FFlag = FOld; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;
};

// An item-id list of our own, freed with DisposePIDL.
struct TPidlFree {
    void operator()(uint8_t* List) const { DisposePIDL(List); }
};
using TPidl = std::unique_ptr<uint8_t, TPidlFree>;
inline TPidl CopyPidl(PCItemIDList List) { return TPidl(List ? PidlClone(List) : nullptr); }

// A chain of PidlChainList, freed with it.
struct TChainFree {
    void operator()(std::vector<PItemIDList>* Chain) const { PidlChainFree(Chain); }
};
using TPidlChain = std::unique_ptr<std::vector<PItemIDList>, TChainFree>;

// The order of two items of Folder (its CompareIDs, signed 16-bit); items
// of a folder without an interface compare equal.
int CompareInFolder(IShellFolder* Folder, PCItemIDList A, PCItemIDList B);

// Items of Folder (a new list each), read with the given flags and owner
// window; empty when the shell refuses (Result, when given, says how).
std::vector<TPidl> EnumItems(IShellFolder* Folder, HWND Owner, DWORD Flags, HRESULT* Result = nullptr);

// The absolute list the shell's desktop parses Path into; nullptr when it
// cannot.
TPidl ParsePath(const UnicodeString& Path);

} // namespace kvshell_detail
