// What the library's streamed forms do alike.
#include "skin/editors/sFormParts.h"

#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sMessages.h"
#include "skin/core/sSkinManager.h"

bool PopupSkipsErase(TMessage& Message)
{
    if (Message.Msg != WM_ERASEBKGND || !DefaultManager || !DefaultManager->Active())
        return false;
    Message.Result = 1;
    return true;
}

bool TsPopupRegion::Apply(HWND Wnd, const TKey& Key, HRGN Rgn, bool Redraw)
{
    // A refused region is deleted by SetWindowRegion; the key is kept only
    // for a region the window holds.
    FHeld = SetWindowRegion(Wnd, Rgn, Redraw);
    FKey = Key;
    return FHeld;
}

void TsPopupRegion::Heard(const TMessage& Message)
{
    if (Message.Msg != SM_KORVEXCMD)
        return;
    switch (Message.WParamHi) {
    case SMC_SKIN_SET:
    case SMC_SKIN_REMOVE:
    case SMC_SKIN_REFRESH:
        Forget();
        break;
    default:
        break;
    }
}
