// Counts the changes to a tab control's list of tabs that reach its window
// (tabs inserted, deleted one by one, all deleted), heard through the
// control's WindowProc as an application that subclasses it would.  The
// control must outlive the watch, which puts the saved procedure back.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "classlib/controls/Controls.h"

struct TTabListWatch : TObject {
    int Inserted = 0;
    int Deleted = 0;
    int Cleared = 0;

    explicit TTabListWatch(TControl* Control) : FControl(Control), FSaved(Control->WindowProc)
    {
        Control->WindowProc = Bind(this, &TTabListWatch::Proc);
    }
    ~TTabListWatch() override { FControl->WindowProc = FSaved; }
    TTabListWatch(const TTabListWatch&) = delete;
    TTabListWatch& operator=(const TTabListWatch&) = delete;

    void Reset() { Inserted = Deleted = Cleared = 0; }

private:
    void Proc(TMessage& Message)
    {
        switch (Message.Msg) {
        case TCM_INSERTITEMA:
        case TCM_INSERTITEMW: ++Inserted; break;
        case TCM_DELETEITEM: ++Deleted; break;
        case TCM_DELETEALLITEMS: ++Cleared; break;
        }
        FSaved(Message);
    }

    TControl* FControl;
    TWndMethod FSaved;
};
