// The flags of a skin change, the list of skinned forms and the broadcasts
// that announce a skin change.  (The skin's global values and constant
// indexes are in sSkinTables.h.)
#pragma once

#include <cstdint>
#include <vector>

#include "classlib/controls/Messages.h"
#include "skin/base/sConst.h"
#include "skin/base/sSkinTables.h"

class TIcon;

// Raised while a skin is loaded and announced, and while it is removed;
// painting and animation code read them to skip work.
extern bool aSkinChanging;
extern bool aSkinRemoving;

// ---------------------------------------------------------------------------
// The skinned forms and the skin-change broadcast.
class TCustomForm;

// The upper-cased section of the last UpdateSkinSection.
extern UnicodeString GlobalSectionName;
// Raised while a new skin is announced: skinned controls do not paint.
extern bool RestrictDrawing;

// Sets a flag for a scope and puts the old value back however it is left.
class TFlagScope {
    bool& FFlag;
    bool FOld;

public:
    TFlagScope(bool& Flag, bool Value) : FFlag(Flag), FOld(Flag) { FFlag = Value; }
    ~TFlagScope() { FFlag = FOld; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;
};

// The program file's small and large icons, read when the first skin
// manager is made; freed at shutdown.
extern TIcon* AppIcon;
extern TIcon* AppIconLarge;

// The forms that have a form skinner, in order of arrival: the skinner
// adds its form when it starts (IntSkinForm) and removes it when it stops
// (IntUnSkinForm, which puts the last entry in its place).  The broadcasts
// and the locking of forms walk it.
const std::vector<TCustomForm*>& HookedComponents();
void IntSkinForm(TCustomForm* Form);
void IntUnSkinForm(TCustomForm* Form);

// Message to every form of the program and its controls, whoever owns the
// form (a form with a skinner is reached once, through SendToHooked; a form
// inside another control, through its parent), then SendToHooked.  A form
// that goes away meanwhile is skipped; the others still get the message.
// No window is made for it.
void AppBroadCastS(TMessage& Message);
// Message to every skinned form and its controls, and to every visible
// skinned system dialog.
void SendToHooked(TMessage& Message);
// Freezes the drawing of the visible top-level skinned forms of Manager
// while a skin changes (nothing while the application is minimised), and
// remembers which it froze.
void LockForms(TComponent* Manager);
// Unfreezes the forms Manager froze that are still skinned; with Repaint
// the visible ones show the new look at once.  A form hidden meanwhile only
// loses its frozen mark: its drawing comes back when it is shown.
void UnLockForms(TComponent* Manager, bool Repaint = true);
