// Help on a control: F1, or WM_HELP from the system, asks the application's
// help with the first non-zero HelpContext from the control up through its
// parents; where none of them has one, the key and the message are left to
// the system.
#include "classlib/controls/Controls.h"

#include "classlib/controls/Forms.h"

namespace {
// Asks the application's help for Control's context, or its nearest
// parent's; false when none has one.
bool HelpFor(TControl* Control)
{
    for (; Control; Control = Control->Parent())
        if (const THelpContext context = Control->HelpContext()) {
            if (Application)
                Application->HelpContext(context);
            return true;
        }
    return false;
}
} // namespace

bool TWinControl::AskHelp() { return HelpFor(this); }

void TWinControl::WMHelp(TMessage& Message)
{
    const auto* info = reinterpret_cast<const HELPINFO*>(Message.LParam);
    if (info && info->iContextType == HELPINFO_WINDOW) {
        TWinControl* asked = FindControl(static_cast<HWND>(info->hItemHandle));
        if (HelpFor(asked ? asked : this)) {
            Message.Result = 1;
            return;
        }
    }
    DefaultHandler(Message);
}
