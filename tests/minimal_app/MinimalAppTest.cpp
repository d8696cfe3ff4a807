// The minimal application of docs/using-the-library.md (samples/minimal-app)
// started as a user starts it: its form and its controls, the library's and
// the standard ones, skinned; its button takes the skin off and puts it
// back; it closes whole.  Asked from this process with the skin's command
// message, which every skinned window answers.
#include <gtest/gtest.h>

#include <windows.h>

#include "skin/base/sMessages.h"
#include "support/AppTestUtils.h"
#include "support/ViewerProcess.h"

namespace {

// The window's answer to the skin's command Cmd; 0 when it gives none in time.
LRESULT Ask(HWND Wnd, int Cmd)
{
    DWORD_PTR answer = 0;
    if (!::SendMessageTimeoutW(Wnd, SM_KORVEXCMD, MakeKorvexWParam(Cmd), 0, SMTO_ABORTIFHUNG, pump::LongWaitMs,
                               &answer))
        return 0;
    return LRESULT(answer);
}

// The form's control of window class Class (one of each on the form).
HWND Child(HWND Form, const wchar_t* Class)
{
    return ::FindWindowExW(Form, nullptr, Class, nullptr);
}

} // namespace

TEST(MinimalApp, ShowsItsFormSkinnedAndChangesTheSkinFromItsButton)
{
    TViewerProcess app;
    const UnicodeString exe = TestExeDir() + L"\\..\\samples\\minimal-app\\minimal-app.exe";
    ASSERT_TRUE(app.Start(exe, L"", TestExeDir())) << "cannot start " << exe;
    HWND form = nullptr;
    ASSERT_TRUE(WaitFor(pump::LongWaitMs, [&] {
        for (HWND w : TopWindows(app.Id()))
            if (TextOf(w) == L"Minimal skinned application")
                form = w;
        return form != nullptr;
    })) << "the application's form did not show";

    HWND change = Child(form, L"TsButton");
    // The library's controls answer with their section in the skin (its
    // index + 1, 0 unskinned); a standard control answers 1 while the
    // library's wrapper has it.
    struct TPart {
        const wchar_t* Text;
        HWND Wnd;
        int Cmd;
    } parts[] = {
        {L"the library's button", change, SMC_GET_SKIN_INDEX},
        {L"the library's edit", Child(form, L"TsEdit"), SMC_GET_SKIN_INDEX},
        {L"the library's check box", Child(form, L"TsCheckBox"), SMC_GET_SKIN_INDEX},
        {L"a standard button", Child(form, L"TButton"), SMC_IS_SKINNED},
        {L"a standard edit", Child(form, L"TEdit"), SMC_IS_SKINNED},
        {L"a standard check box", Child(form, L"TCheckBox"), SMC_IS_SKINNED},
    };
    for (const TPart& p : parts)
        ASSERT_NE(p.Wnd, nullptr) << p.Text;
    auto isSkinned = [](const TPart& P) { return (Ask(P.Wnd, P.Cmd) & 0xFF) > 0; };
    auto skinned = [&](bool Want) {
        for (const TPart& p : parts)
            if (isSkinned(p) != Want)
                return false;
        return true;
    };
    EXPECT_NE(Ask(form, SMC_GET_PROVIDER), 0) << "the form has no skin provider";
    EXPECT_TRUE(WaitFor(pump::LongWaitMs, [&] { return skinned(true); }));
    for (const TPart& p : parts)
        EXPECT_TRUE(isSkinned(p)) << p.Text << " is not skinned";

    // Off, then on again, from the button.
    ::SendMessageTimeoutW(change, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, pump::LongWaitMs, nullptr);
    EXPECT_TRUE(WaitFor(pump::LongWaitMs, [&] { return skinned(false) && TextOf(change) == L"Skin on"; }))
        << "the skin did not come off";
    ::SendMessageTimeoutW(change, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, pump::LongWaitMs, nullptr);
    EXPECT_TRUE(WaitFor(pump::LongWaitMs, [&] { return skinned(true) && TextOf(change) == L"Skin off"; }))
        << "the skin did not come back";
    EXPECT_NE(Ask(form, SMC_GET_PROVIDER), 0);

    ::PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.WaitExit(pump::LongWaitMs), 0u) << "the application did not end";
}
