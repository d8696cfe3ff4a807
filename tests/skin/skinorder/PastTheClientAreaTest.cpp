// Controls whose lower part reaches past the client area of an
// auto-scrolling form (over its horizontal scroll bar and its frame).  The
// form's skinned scroll bars come when it is first activated, and their
// wrapper lays them out at its next frame computation; until then the
// system's bars stand in their place.  The form's background answer (where
// its client area lies in its window image, which children copy what lies
// behind them from) must hold meanwhile too: a tool bar keeps the picture of
// what lay behind it when it first painted, and one made on a form created
// under a skin would keep a copy taken a scroll bar's thickness too low
// (past the image's bottom: the parent's fill), where the same bar given the
// skin later shows the image's own pixels.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/HostileSkin.h"
#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/ExtCtrls.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sToolBar.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sVclUtils.h"
#include "skin/wrappers/kvSBUtils_Scroll.h"
#include "support/FakeInput.h"
#include "support/FrameFixture.h"
#include "support/StdWrapFixture.h"

using namespace frametest;
using namespace hostiletest;
using stdwraptest::CountColor;
using stdwraptest::DiffBox;
using stdwraptest::DiffCount;

namespace {

constexpr TColor Marker = 0x00FF00;

// What lies behind a control shows through every section.
const THostile HalfTransparent{
    "sections half transparent",
    [](const std::string& T) { return WithKeys(T, {"TRANSPARENCY", "HOTTRANSPARENCY"}, "50"); }};

// A form that scrolls: a panel beyond its client area gives it both bars.
TForm* NewScrollingForm()
{
    TForm* f = TForm::CreateNew(Application);
    f->SetBounds(20, 20, 400, 240);
    f->HandleNeeded();
    auto* beyond = New<TPanel>(f);
    beyond->SetParent(f);
    beyond->SetBounds(600, 500, 40, 40);
    return f;
}

// Where the window's client area lies in it.
TPoint ClientOrigin(HWND Wnd)
{
    RECT w{};
    ::GetWindowRect(Wnd, &w);
    POINT c{0, 0};
    ::ClientToScreen(Wnd, &c);
    return TPoint(c.x - w.left, c.y - w.top);
}

struct TBarKind {
    const char* Name;
    TToolBar* (*Make)(TForm* F);
};

// Two captioned buttons, without edges.
template <class T>
TToolBar* CaptionedBar(TForm* F)
{
    T* bar = New<T>(F);
    bar->SetAlign(alNone);
    bar->SetParent(F);
    bar->SetShowCaptions(true);
    bar->SetButtonWidth(50);
    bar->SetEdgeBorders(TEdgeBorders{});
    for (const wchar_t* s : {L"Cut", L"Copy"}) {
        auto* b = New<TToolButton>(F);
        b->SetParent(bar);
        b->SetCaption(s);
    }
    return bar;
}

// The class library's tool bar taken by the tool-bar wrapper, and the
// library's own; both paint through the one tool-bar painter.
const TBarKind Bars[] = {
    {"standard tool bar", CaptionedBar<TToolBar>},
    {"skinned tool bar", CaptionedBar<TsToolBar>},
};

struct TPictures {
    TOwned<TBitmap> Printed, Painted;
};

class PastTheClientArea : public FrameTest {
protected:
    // The cursor away from every control: no button is hot.
    TFakeInput Input;
    THostileSkin Skin{HalfTransparent};

    void TearDown() override
    {
        Manager->SetSkinName(BuiltinName());
        FrameTest::TearDown();
    }
    void SetUp() override
    {
        Input.Cursor = TPoint(3000, 3000);
        FrameTest::SetUp();
        Manager->AnimEffects()->SkinChanging()->SetActive(false);
        Manager->SetSkinDirectory(Skin.Dir.Path());
        TStringList* bars = Manager->ThirdLists[size_t(tpToolBar)];
        if (bars->IndexOf(L"TToolBar") < 0)
            bars->Add(L"TToolBar");
    }

    // The bar under the skin named Hostile, its lower 8 rows past the client
    // area: made on a form created under the skin, or on a form shown under
    // the built-in skin before it came.
    TPictures Pictures(const TBarKind& Kind, bool MadeUnderTheSkin)
    {
        Manager->SetSkinName(MadeUnderTheSkin ? UnicodeString(THostileSkin::Name) : UnicodeString(BuiltinName()));
        TOwned<TForm> form(NewScrollingForm());
        TToolBar* bar = Kind.Make(form.get());
        bar->SetBounds(20, form->ClientHeight() - 18, 180, 26);
        form->Show();
        ::SetForegroundWindow(form->Handle());
        Application->ProcessMessages();
        if (!MadeUnderTheSkin) {
            Manager->SetSkinName(THostileSkin::Name);
            Application->ProcessMessages();
        }
        EXPECT_EQ(Manager->SkinName(), UnicodeString(THostileSkin::Name));
        EXPECT_TRUE(::GetWindowLongW(form->Handle(), GWL_STYLE) & WS_HSCROLL);
        EXPECT_EQ(bar->Top() + 18, form->ClientHeight()) << "the bar reaches past the client area";
        EXPECT_TRUE(GetBoolMsg(bar->Handle(), SMC_IS_SKINNED));
        ::RedrawWindow(form->Handle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        TPictures p;
        p.Printed = stdwraptest::Printed(bar->Handle(), Marker, PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
        p.Painted.reset(New<TBitmap>(bar->Width(), bar->Height(), pf24bit));
        FillDC(p.Painted->Canvas()->Handle(), TRect(0, 0, bar->Width(), bar->Height()), Marker);
        bar->PaintTo(p.Painted->Canvas()->Handle(), 0, 0);
        return p;
    }
};

// Where two pictures differ.
std::string DiffAt(TBitmap* A, TBitmap* B)
{
    const TRect r = DiffBox(A, B);
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

} // namespace

TEST_F(PastTheClientArea, ToolBarsMadeUnderASkinShowWhatTheyShowWhenTheSkinComesLater)
{
    for (const TBarKind& k : Bars) {
        SCOPED_TRACE(k.Name);
        const TPictures under = Pictures(k, true), later = Pictures(k, false);
        TBitmap* a = under.Printed.get();
        EXPECT_EQ(CountColor(a, TRect(0, 0, a->Width(), a->Height()), Marker), 0) << "printed whole";
        EXPECT_EQ(DiffCount(a, later.Printed.get()), 0) << "printed, in " << DiffAt(a, later.Printed.get());
        TBitmap* b = under.Painted.get();
        EXPECT_EQ(DiffCount(b, later.Painted.get()), 0) << "painted to a bitmap, in " << DiffAt(b, later.Painted.get());
    }
}

// What the form answers a child that asks what lies behind it: its window
// image (a half-transparent form section keeps one), the client area where
// the window has it, before and after the skinned bars take the system's
// place.
TEST_F(PastTheClientArea, TheFormsBackgroundHasTheClientAreaWhereTheWindowHasIt)
{
    Manager->SetSkinName(THostileSkin::Name);
    TOwned<TForm> form(NewScrollingForm());
    const HWND wnd = form->Handle();
    const auto expectAnswer = [&](const char* When) {
        SCOPED_TRACE(When);
        TkvBGInfo info;
        GetBGInfo(&info, form.get(), false);
        EXPECT_EQ(info.BgType, btCache);
        const TPoint client = ClientOrigin(wnd);
        EXPECT_EQ(info.Offset.x, client.x);
        EXPECT_EQ(info.Offset.y, client.y);
    };
    ASSERT_TRUE(::GetWindowLongW(wnd, GWL_STYLE) & WS_HSCROLL);
    ASSERT_TRUE(::GetWindowLongW(wnd, GWL_STYLE) & WS_VSCROLL);
    expectAnswer("made, the system's bars");
    form->Show();
    ::SetForegroundWindow(wnd);
    Application->ProcessMessages();
    ASSERT_NE(Kv_GetScrollWrapper(wnd), nullptr);
    expectAnswer("shown, the skinned bars");
}
