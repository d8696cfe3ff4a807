// A skinned dialog shown and hidden with desktop composition on: it is
// layered while its own procedure handles the show, and only then; a
// dialog made layered stays so.  Without composition nothing changes.
#include "DialogFixture.h"

using namespace dlgtest;

namespace {

class DialogComposition : public DialogTest {};

bool Layered(LONG ExStyle)
{
    return (ExStyle & WS_EX_LAYERED) != 0;
}

} // namespace

TEST_F(DialogComposition, LayeredOnlyWhileItsOwnProcedureHandlesTheShow)
{
    struct TCase {
        const char* Name;
        bool Composition;
        DWORD ExStyle;          // the dialog's own
        bool LayeredInHandling;
    };
    const TCase cases[] = {
        {"composition on", true, 0, true},
        {"composition on, a layered dialog", true, WS_EX_LAYERED, true},
        {"composition off", false, 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TsCompositionScope composition(c.Composition);
        const HWND d = NewDialog(TDialogTemplate(kBoxStyle, L"Shown", 20, 20, 160, 80, c.ExStyle), false);
        ASSERT_NE(SkinnerOf(d), nullptr);
        const bool own = Layered(c.ExStyle);
        for (const bool shown : {true, false}) {
            SCOPED_TRACE(shown ? "shown" : "hidden");
            Log.Shows.clear();
            ::ShowWindow(d, shown ? SW_SHOW : SW_HIDE);
            Application->ProcessMessages();
            ASSERT_EQ(Log.Shows.size(), 1u);
            EXPECT_EQ(Log.Shows[0].Shown, shown);
            EXPECT_EQ(Layered(Log.Shows[0].ExStyle), c.LayeredInHandling);
            EXPECT_EQ(Layered(::GetWindowLongW(d, GWL_EXSTYLE)), own) << "as it was afterwards";
            EXPECT_EQ(::IsWindowVisible(d) != 0, shown);
        }
        ::DestroyWindow(d);
        Application->ProcessMessages();
    }
}
