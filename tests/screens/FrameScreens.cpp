// Skinned forms of the viewer's four border styles on a real screen: this
// program runs under Xvfb in a Wine prefix of its own with Wine's X11
// driver (tests/screens/x11run), shows the forms, takes the screen and
// writes it to KV_ARTIFACTS/frame-screens.png once the screen shows what the
// forms drew.  A smoke run: it checks that the skin's title and buttons
// reached the screen and that the rounded corners let the screen behind
// show through.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/ManagerFixture.h"
#include "support/PaintTestUtils.h"
#include "support/ScreenReading.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"
#include "skin/forms/kvDials.h"
#include "skin/forms/sSkinProvider.h"
#include "skin/paint/sGraphUtils.h"

using namespace managertest;

namespace {

struct TShown {
    const wchar_t* Caption;
    TFormBorderStyle Style;
    TPoint At;
    TOwned<TForm> Form;
};

} // namespace

TEST(FrameScreens, SkinnedFormsOfEachStyleOnTheScreen)
{
    RegisterSkinFormsServices();
    std::unique_ptr<TsSkinManager> manager(NewManager());
    TShown shown[] = {{L"Sizeable", bsSizeable, {30, 30}},
                                 {L"None", bsNone, {390, 30}},
                                 {L"Dialog", bsDialog, {30, 270}},
                                 {L"Size tool window", bsSizeToolWin, {390, 270}}};
    for (TShown& s : shown) {
        s.Form.reset(TForm::CreateNew(Application));
        s.Form->SetBorderStyle(s.Style);
        s.Form->SetCaption(s.Caption);
        s.Form->SetBounds(s.At.x, s.At.y, 320, 200);
        auto* label = New<TLabel>(s.Form.get());
        label->SetParent(s.Form.get());
        label->SetBounds(16, 16, 280, 20);
        label->SetCaption(UnicodeString(L"A skinned form: ") + s.Caption);
        s.Form->Show();
    }
    ::SetForegroundWindow(shown[0].Form->Handle());
    for (int i = 0; i < 20; ++i)
        Application->ProcessMessages();
    for (TShown& s : shown)
        ::RedrawWindow(s.Form->Handle(), nullptr, nullptr,
                       RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);

    const int width = 740, height = 500;
    const TScreenReading shot = ReadScreenWhenShown(TRect(0, 0, width, height));
    ::CreateDirectoryW(Widen(KV_ARTIFACTS).c_str(), nullptr);
    const std::string path = std::string(KV_ARTIFACTS) + "/frame-screens.png";
    EXPECT_TRUE(shot.SavePng(path)) << path;
    ASSERT_TRUE(shot.Shown());

    const uint32_t behind = shot.At(width - 5, height - 5);
    for (TShown& s : shown) {
        SCOPED_TRACE(std::string(s.Caption, s.Caption + wcslen(s.Caption)));
        TsSkinProvider* sp = GetSkinProvider(s.Form.get());
        ASSERT_NE(sp, nullptr);
        RECT w;
        ::GetWindowRect(s.Form->Handle(), &w);
        TBitmap* img = sp->SkinData()->CacheBmp();
        ASSERT_NE(img, nullptr);
        if (s.Style == bsNone)
            continue;
        const TsFrameMetrics m = sp->Metrics();
        const TPoint title(m.IconRect().right + 60, m.SysBorderHeight(false) + m.CaptionHeight(true) / 2);
        EXPECT_EQ(shot.At(w.left + title.x, w.top + title.y), (PixelOf(img, title.x, title.y) & 0xFFFFFF))
            << "the title on the screen";
        const TRect close = sp->ButtonClose.Rect;
        const TPoint c((close.left + close.right) / 2, (close.top + close.bottom) / 2);
        EXPECT_EQ(shot.At(w.left + c.x, w.top + c.y), (PixelOf(img, c.x, c.y) & 0xFFFFFF))
            << "the close button on the screen";
        EXPECT_EQ(shot.At(w.left, w.top), behind) << "the corner cut away";
    }
}
