// A test's own handler of the errors that reach the application (to record
// those it provokes), in place for the scope's life; the handler before it
// (the test main's, which fails the test) comes back after.
#pragma once

#include "classlib/controls/Forms.h"

class TOnExceptionScope {
    TExceptionEvent FSaved;
    bool FEnded = false;

public:
    explicit TOnExceptionScope(TExceptionEvent Handler) : FSaved(Application->OnException)
    {
        Application->OnException = Handler;
    }
    ~TOnExceptionScope() { End(); }
    // Puts the handler before back now (before the test's clean-up, whose
    // errors are no longer the test's to record).
    void End()
    {
        if (!FEnded)
            Application->OnException = FSaved;
        FEnded = true;
    }
    TOnExceptionScope(const TOnExceptionScope&) = delete;
    TOnExceptionScope& operator=(const TOnExceptionScope&) = delete;
};
