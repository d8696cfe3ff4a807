#include <gtest/gtest.h>

#include "ResourceCount.h"
#include "classlib/controls/Dialogs.h"
#include "classlib/controls/Forms.h"
#include "skin/core/sFormsSeam.h"

namespace {

// An error that reaches a window procedure or an event dispatch ends in the
// application's handler, which shows it in a message box.  In a test nobody
// closes that box: the run would wait for it until its time limit.  So the
// application's OnException points here before each test (and again after
// it, should the test have left a handler of its own): such an error fails
// the running test at once.  A test that answers dialogs (its dialog seam
// installed) still gets the box it may expect, through the seam.
class TErrorsFailTheTest : public testing::EmptyTestEventListener {
public:
    void Install()
    {
        if (Application)
            Application->OnException = Bind(this, &TErrorsFailTheTest::Raised);
    }

private:
    void OnTestStart(const testing::TestInfo&) override { Install(); }
    void OnTestEnd(const testing::TestInfo&) override { Install(); }
    void Raised(TObject*, Exception* E)
    {
        if (DialogSeamInstalled()) {
            Application->ShowException(E);
            return;
        }
        ADD_FAILURE() << "an error reached the application's handler (in a window procedure or an event): \""
                      << (E ? E->Message() : UnicodeString()) << "\"";
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Before any test makes a timer or a hook, so that leak checks see them all.
    WatchTimersAndHooks();
    // The manager refuses a skin until the form skinning is registered.  Most
    // test programs test the library without it, on purpose; those that want
    // it register it themselves (RegisterSkinFormsServices), some while
    // their statics are made, before this.
    if (!FormsServicesRegistered())
        RegisterFormsServices({});
    testing::InitGoogleTest(&argc, argv);
    // gtest owns the listener and keeps it to the end of the process.
    auto* errors = new TErrorsFailTheTest;
    testing::UnitTest::GetInstance()->listeners().Append(errors);
    errors->Install();
    return RUN_ALL_TESTS();
}
