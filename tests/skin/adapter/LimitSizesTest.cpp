// A form of standard controls under a folder skin whose sizes stand at the
// 32-bit limits (border and title sizes, glow sizes and margins, a fade's
// steps): the loader's bounds hold where the work is done, so the frame's
// picture, the caption's glow, the close button's glow and a hovered
// button's fade stay as small and as short as those bounds allow.  Counted
// in pixels and timer steps, never by a clock.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/Streams.h"
#include "skin/base/sMaskData.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sButton.h"
#include "skin/core/sFade.h"
#include "skin/forms/sSkinProvider_ExBorders.h"
#include "support/FakeInput.h"
#include "support/FakeTimers.h"
#include "support/FrameFixture.h"
#include "support/TempDir.h"

using namespace frametest;

namespace {

const std::string IntMax = "2147483647";

std::string ReadText(const std::wstring& Path)
{
    TFileStream in(Path, fmOpenRead | fmShareDenyWrite);
    std::string text(std::size_t(in.Size()), '\0');
    in.ReadBuffer(text.data(), int32_t(text.size()));
    return text;
}

// Text with the keys of Section set to Value: lines of those keys the
// section had are dropped, the new ones go right below its head.
std::string WithKeys(std::string Text, const std::string& Section, std::initializer_list<const char*> Keys,
                     const std::string& Value)
{
    const std::string head = "[" + Section + "]\r\n";
    const std::size_t start = Text.find(head);
    EXPECT_NE(start, std::string::npos) << Section;
    if (start == std::string::npos)
        return Text;
    const std::size_t body = start + head.size();
    std::string lines;
    for (const char* key : Keys) {
        const std::size_t end = Text.find("\n[", body);
        const std::size_t at = Text.find("\n" + std::string(key) + "=", body - 1);
        if (at != std::string::npos && (end == std::string::npos || at < end))
            Text.erase(at + 1, Text.find('\n', at + 1) - at);
        lines += std::string(key) + "=" + Value + "\r\n";
    }
    return Text.insert(body, lines);
}

// The built-in skin as a folder skin with every size it may give at
// INT_MAX, a fading button section, and a glow picture for the close button.
struct TLimitSkin {
    static constexpr const wchar_t* Name = L"Limits";
    TTempDir Dir;

    TLimitSkin()
    {
        const std::wstring skin = Dir.Path() + L"\\" + Name + L"\\";
        ::CreateDirectoryW(skin.c_str(), nullptr);
        ::CopyFileW(Widen(KV_BUILT_SKIN "/builtin/MASTER.BMP").c_str(), (skin + L"MASTER.BMP").c_str(), FALSE);
        ::CopyFileW(Widen(KV_FIXTURES "/glow/closeglow.png").c_str(), (skin + L"CLOSEGLOW.PNG").c_str(), FALSE);
        std::string text = ReadText(Widen(KV_BUILT_SKIN "/builtin/Options.dat"));
        text = WithKeys(text, "GLOBALINFO",
                        {"BORDERWIDTH", "TITLEHEIGHT", "MAXHEIGHT", "FORMOFFSET", "CENTEROFFSET", "BISPACE", "BIVALIGN",
                         "BILEFT", "BIRIGHT", "BICONCLOSEGLOWMARGIN", "BICONMAXGLOWMARGIN", "BICONMINGLOWMARGIN",
                         "SHADOW1BLUR", "SHADOW1OFFSET"},
                        IntMax);
        text = WithKeys(text, "GLOBALINFO", {"BICONCLOSEGLOW0"}, "!CLOSEGLOW.PNG!1!0!3");
        for (const char* section : {"FORM", "FORMTITLE", "BUTTON", "EDIT"})
            text = WithKeys(text, section, {"GSIZE", "HGSIZE", "GLOWMARGIN", "FADINGITERATIONS"}, IntMax);
        text = WithKeys(text, "BUTTON", {"FADINGENABLED"}, "TRUE");
        TFileStream out(skin + L"Options.dat", fmCreate);
        out.WriteBuffer(text.data(), int32_t(text.size()));
    }
};

bool Skinned(TWinControl* C)
{
    return C->HandleAllocated() && C->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_IS_SKINNED), 0) == 1;
}

template <class T>
T* Place(TForm* Form, int Left, int Top, int Width = 75, int Height = 25)
{
    T* c = New<T>(Form);
    c->SetParent(Form);
    c->SetBounds(Left, Top, Width, Height);
    return c;
}

class LimitSizes : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        Manager->ThirdLists[tpEdit]->SetText(L"TEdit\nTListBox");
        Manager->SetExtendedBorders(true);
        Manager->SetSkinDirectory(Skin.Dir.Path());
        Manager->SetSkinName(TLimitSkin::Name);
        ASSERT_EQ(Manager->SkinName(), UnicodeString(TLimitSkin::Name));
    }

    // A shown form of a standard button, edit and list box, and one of the
    // skin's own buttons, painted.  Wide enough that the caption keeps room
    // between the icon and the caption buttons at their bounded margins.
    TForm* NewControlsForm()
    {
        TForm* f = NewForm(bsSizeable, L"Limits", [this](TForm* F) {
            F->SetBounds(20, 20, 1100, 260);
            Button = Place<TButton>(F, 8, 8);
            Edit = Place<TEdit>(F, 100, 8, 120, 21);
            List = Place<TListBox>(F, 100, 40, 120, 60);
            for (int i = 0; i < 20; ++i)
                List->Items()->Add(L"line");
            Own = Place<TsButton>(F, 8, 110);
            Own->SetCaption(L"Fade");
            Own->SetAnimatEvents(TkvAnimatEvents{aeMouseEnter, aeMouseLeave});
        });
        ::RedrawWindow(f->Handle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Application->ProcessMessages();
        return f;
    }

    TLimitSkin Skin;
    TButton* Button = nullptr;
    TEdit* Edit = nullptr;
    TListBox* List = nullptr;
    TsButton* Own = nullptr;
};

} // namespace

// The frame is as wide and the title as high as the bounds, the window's
// picture (the border window's too) no larger than the window grown by
// them, the caption's glow mask no wider than its blur bound allows, and
// the close button's glow stands off by the bounded margin.
TEST_F(LimitSizes, TheFramesPictureAndItsGlowsStayWithinTheBounds)
{
    TFakeInput input;
    TOwned<TForm> form(NewControlsForm());
    for (TWinControl* c : {static_cast<TWinControl*>(Button), static_cast<TWinControl*>(Edit),
                           static_cast<TWinControl*>(List), static_cast<TWinControl*>(Own)})
        EXPECT_TRUE(Skinned(c));
    TsSkinProvider* sp = ProviderOf(form.get());
    ASSERT_NE(sp->BorderForm.get(), nullptr);
    sp->FormActive = true;
    TBitmap* img = Image(sp);
    sp->UpdateExBordersPos(true, 255);

    const TsFrameMetrics m = sp->Metrics();
    EXPECT_EQ(m.SysBorderWidth(true), kvMaxSkinBorder);
    EXPECT_EQ(m.CaptionHeight(true), kvMaxSkinTitle);
    const TRect w = WindowRectOf(form->Handle()), s = sp->ShadowSize();
    EXPECT_LE(img->Width(), w.Width() + 2 * kvMaxSkinBorder + s.left + s.right);
    EXPECT_LE(img->Height(), w.Height() + kvMaxSkinTitle + kvMaxSkinBorder + s.top + s.bottom);
    const TRect b = WindowRectOf(sp->BorderForm->Handle());
    EXPECT_EQ(b.Width(), img->Width());
    EXPECT_EQ(b.Height(), img->Height());

    // The active caption's glow mask: the text's place, grown by the blur's margin.
    ASSERT_NE(sp->FGlow1.get(), nullptr) << "the caption glows";
    const int glowMargin = kvMaxSkinGlow + 4;
    const TRect room = m.CaptionTextRoom();
    EXPECT_LE(sp->FGlow1->Width(), room.Width() + 2 * glowMargin);
    EXPECT_LE(sp->FGlow1->Height(), room.Height() + 2 * glowMargin);

    // The close button hovered through the border window.
    const TRect r = sp->ButtonClose.Rect;
    input.Cursor = TPoint(b.left + CentreOf(r).x, b.top + CentreOf(r).y);
    ASSERT_EQ(BorderHitAt(sp->BorderForm.get(), CentreOf(r)).Code, HTCLOSE);
    auto* fade = dynamic_cast<TkvSBAnimation*>(sp->ButtonClose.Timer);
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(fade->AForm, nullptr);
    EXPECT_EQ(FadeWindowRect(fade), TRect(b.left + r.left - kvMaxSkinGlow, b.top + r.top - kvMaxSkinGlow,
                                          b.left + r.left - kvMaxSkinGlow + 40, b.top + r.top - kvMaxSkinGlow + 34))
        << "the glow picture's own size (40 x 34), off by the bounded margin";
}

// The section's fade (FADINGITERATIONS at INT_MAX) on the timers' own tick
// path: the hovered button reaches its hot look, and the left one its
// normal look, each within the bounded steps.
TEST_F(LimitSizes, AHoveredButtonsFadeEndsWithinTheBoundedSteps)
{
    TFakeTimers timers;
    TOwned<TForm> form(NewControlsForm());
    ASSERT_TRUE(Skinned(Own));
    for (const UINT mouse : {UINT(CM_MOUSEENTER), UINT(CM_MOUSELEAVE)}) {
        SCOPED_TRACE(mouse == CM_MOUSEENTER ? "entered" : "left");
        Own->Perform(mouse, 0, 0);
        TsFadeTimer* fade = Own->Fade();
        ASSERT_NE(fade, nullptr) << "the button fades";
        ASSERT_TRUE(timers.Running(fade));
        const DWORD interval = timers.IntervalOf(fade);
        int steps = 0;
        while (Own->Fade() && steps < 20 * kvMaxFadeIterations) {
            timers.Advance(interval);
            ++steps;
        }
        EXPECT_EQ(Own->Fade(), nullptr) << "the fade ended";
        EXPECT_GT(steps, 1) << "frames between the looks";
        EXPECT_LE(steps, kvMaxFadeIterations + 1);
    }
}
