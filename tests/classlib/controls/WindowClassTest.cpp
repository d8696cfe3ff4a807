// Window class names compare as the system compares them: without regard to
// case; and the library's own windows carry their named classes.
#include <gtest/gtest.h>

#include "classlib/controls/Forms.h"
#include "classlib/controls/UtilWindow.h"
#include "classlib/controls/WindowClass.h"

#include <commctrl.h>

// Each pair is checked in both orders, so the comparison must be symmetric; a name that is only a
// prefix of the other, as "Static" of "Statics", is no match.
TEST(WindowClass, NamesCompareWithoutRegardToCase)
{
    struct {
        const wchar_t* A;
        const wchar_t* B;
        bool Same;
    } const cases[] = {
        {L"Static", L"static", true},           {L"Static", L"STATIC", true},
        {L"TPUtilWindow", L"tputilwindow", true}, {L"#32770", L"#32770", true},
        {L"Static", L"Statics", false},         {L"Button", L"Static", false},
        {L"", L"", true},                       {L"", L"Static", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.A << "' / '" << c.B << "'");
        EXPECT_EQ(SameWindowClass(c.A, c.B), c.Same);
        EXPECT_EQ(SameWindowClass(c.B, c.A), c.Same);
    }
}

TEST(WindowClass, AWindowIsKnownByItsClassInAnyCase)
{
    // The class is given in capitals, so the WC_STATICW and lower-case names below must match
    // whatever spelling the system stores; a null handle must give false rather than fail.
    HWND label = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(label);
    for (const wchar_t* name : {WC_STATICW, L"static", L"STATIC"})
        EXPECT_TRUE(IsWindowClass(label, name)) << name;
    EXPECT_FALSE(IsWindowClass(label, WC_BUTTONW));
    EXPECT_FALSE(IsWindowClass(nullptr, WC_STATICW));
    ::DestroyWindow(label);

    // AllocateHWnd with an empty method still makes a window of the utility class, checked before
    // DeallocateHWnd frees it; the application's handle must carry ApplicationWindowClass.
    HWND util = AllocateHWnd(TWndMethod());
    EXPECT_TRUE(IsWindowClass(util, UtilWindowClass));
    DeallocateHWnd(util);
    EXPECT_TRUE(IsWindowClass(Application->Handle(), ApplicationWindowClass));
}
