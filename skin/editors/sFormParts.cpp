// What the library's streamed forms do alike.
#include "skin/editors/sFormParts.h"

#include "skin/core/sSkinManager.h"

bool PopupSkipsErase(TMessage& Message)
{
    if (Message.Msg != WM_ERASEBKGND || !DefaultManager || !DefaultManager->Active())
        return false;
    Message.Result = 1;
    return true;
}
