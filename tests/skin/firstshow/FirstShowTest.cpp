// Forms shown with nothing forced: what a control painted by itself, read
// from the window's surface once the messages have run (no repaint, print
// or update of the test's own), is what the skin paints when the form is
// repainted whole.  Every control kind of the gallery in every kind of
// container; the push buttons of panels beside those that were always
// drawn; a push button of a form without a skinner minimised and restored.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "classlib/controls/Buttons.h"
#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/controls/sBitBtn.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sGroupBox.h"
#include "skin/controls/sPageControl.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sScrollBox.h"
#include "skin/controls/sTabControl.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sSkinManager_Anim.h"
#include "skin/forms/kvDials.h"
#include "skin/forms/sFrameAdapter.h"
#include "skin/forms/sSkinProvider.h"
#include "support/FakeInput.h"
#include "support/FakeTimers.h"
#include "support/Gallery.h"
#include "support/ManagerFixture.h"
#include "support/NoticeLimit.h"
#include "support/PngFile.h"
#include "support/PumpMessages.h"

namespace gallery {
// The cases name their container.
void PrintTo(const TGalleryHost& H, std::ostream* Out)
{
    *Out << H.Name;
}
} // namespace gallery

namespace {

const bool Registered = [] {
    RegisterSkinFormsServices();
    return true;
}();

// A top-level window's picture as its surface holds it (frame and children
// included, also where the window reaches past the screen): 0xRRGGBB, row by
// row from the top.
struct TPicture {
    RECT Window{};
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;

    uint32_t At(int X, int Y) const { return Pixels[std::size_t(Y) * std::size_t(Width) + std::size_t(X)]; }
};

TPicture Picture(HWND Wnd)
{
    TPicture p;
    ::GetWindowRect(Wnd, &p.Window);
    p.Width = p.Window.right - p.Window.left;
    p.Height = p.Window.bottom - p.Window.top;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = p.Width;
    bi.bmiHeader.biHeight = -p.Height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    GdiObject<HBITMAP> dib(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    MemoryDC mem(nullptr);
    if (!dib || !bits || !mem)
        return p;
    {
        SelectedObject sel(mem, dib.Get());
        const HDC dc = ::GetWindowDC(Wnd);
        ::BitBlt(mem, 0, 0, p.Width, p.Height, dc, 0, 0, SRCCOPY);
        ::ReleaseDC(Wnd, dc);
    }
    ::GdiFlush();
    const auto* px = static_cast<const uint32_t*>(bits);
    p.Pixels.assign(px, px + std::size_t(p.Width) * std::size_t(p.Height));
    for (uint32_t& v : p.Pixels)
        v &= 0xFFFFFF;
    return p;
}

// How the first show's picture of an area (screen coordinates) differs from
// the full repaint's: the pixels that differ, and of them the black ones.
struct TDifference {
    int Compared = 0, Differ = 0, Black = 0;
};

TDifference Compare(const TPicture& Shown, const TPicture& Full, const TRect& Area)
{
    TDifference d;
    RECT r{};
    if (!::IntersectRect(&r, &Area, &Shown.Window) || Shown.Pixels.empty() || Full.Pixels.size() != Shown.Pixels.size())
        return d;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const int px = x - Shown.Window.left, py = y - Shown.Window.top;
            const uint32_t a = Shown.At(px, py), b = Full.At(px, py);
            ++d.Compared;
            if (a != b) {
                ++d.Differ;
                d.Black += a == 0;
            }
        }
    return d;
}

// Writes the picture under KV_ARTIFACTS for a reader to look at.
void Save(const TPicture& P, const std::string& Name)
{
    if (P.Pixels.empty())
        return;
    TBitmap bmp(P.Width, P.Height, pf24bit);
    const TBitmapRows rows = bmp.Rows();
    for (int y = 0; y < P.Height; ++y)
        for (int x = 0; x < P.Width; ++x) {
            const uint32_t v = P.At(x, y);
            uint8_t* px = rows.Pixel(x, y);
            px[0] = uint8_t(v);
            px[1] = uint8_t(v >> 8);
            px[2] = uint8_t(v >> 16);
        }
    const std::string dir = KV_ARTIFACTS;
    ::CreateDirectoryA(dir.c_str(), nullptr);
    pngfile::Write(&bmp, dir + "/" + Name);
}

std::string Describe(const std::string& Name, const TDifference& D)
{
    std::ostringstream s;
    s << "\n  " << Name << ": " << D.Differ << " of " << D.Compared << " pixels (" << D.Black << " of them black)";
    return s.str();
}

// The form's client area with its scroll bars (screen coordinates): the
// frame around it shows whether the form is active, which a program running
// beside the test may change between two pictures.
TRect InsideTheFrame(HWND Form)
{
    RECT r{};
    ::GetClientRect(Form, &r);
    POINT o{0, 0};
    ::ClientToScreen(Form, &o);
    ::OffsetRect(&r, o.x, o.y);
    const LONG style = ::GetWindowLongW(Form, GWL_STYLE);
    if (style & WS_VSCROLL)
        r.right += ::GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        r.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
    return r;
}

// Runs the messages until none is waiting (a bounded dispatch: paints that
// ask for paints for ever fail the test).
void RunUntilIdle()
{
    EXPECT_TRUE(PumpMessagesUntil(NothingWaiting)) << "messages kept coming";
}

// The whole form painted again by the skin, as the reference.
TPicture RepaintedWhole(HWND Form)
{
    ::RedrawWindow(Form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    RunUntilIdle();
    return Picture(Form);
}

TRect ScreenRectOf(TControl* C)
{
    if (auto* w = dynamic_cast<TWinControl*>(C); w && w->HandleAllocated()) {
        RECT r{};
        ::GetWindowRect(w->Handle(), &r);
        return r;
    }
    TRect r = C->BoundsRect();
    const TPoint o = C->Parent()->ClientToScreen(TPoint(0, 0));
    ::OffsetRect(&r, o.x, o.y);
    return r;
}

class FirstShow : public testing::Test {
protected:
    // The cursor away from every control: nothing is hot.
    TFakeInput Input;
    // No fade or moving band runs between the two pictures.
    TFakeTimers Timers;
    TOwned<TsSkinManager> Manager;
    TNoticeLimit Limit;

    void SetUp() override
    {
        ASSERT_TRUE(Registered);
        ASSERT_TRUE(Limit.Hooked());
        Input.Cursor = TPoint(3000, 3000);
        Manager.reset(managertest::NewManager());
        ASSERT_EQ(DefaultManager, Manager.get());
    }
    void TearDown() override
    {
        Manager.reset();
        Application->ProcessMessages();
    }
};

// The push buttons of the three panels were black at the first show, those
// of the form and the group box drawn, as were a bit button and a standard
// button in a panel.
TEST_F(FirstShow, PushButtonsInPanelsAreDrawnAtTheFirstShow)
{
    TOwned<TForm> form(TForm::CreateNew(Application));
    form->SetBounds(40, 40, 560, 300);
    struct TPlaced {
        std::string Name;
        TControl* Control;
    };
    std::vector<TPlaced> placed;
    const auto container = [&](TWinControl* C, const TRect& B, const wchar_t* Caption) {
        C->SetParent(form.get());
        C->SetBounds(B.left, B.top, B.Width(), B.Height());
        if (auto* p = dynamic_cast<TCustomPanel*>(C)) {
            p->SetCaption(Caption);
            p->SetShowCaption(*Caption != 0);
        } else if (auto* g = dynamic_cast<TCustomGroupBox*>(C)) {
            g->SetCaption(Caption);
        }
        return C;
    };
    const auto button = [&](const std::string& Name, TButtonControl* B, TWinControl* Parent, int Top) {
        B->SetParent(Parent);
        B->SetBounds(10, Top, 100, 28);
        B->SetCaption(L"Button");
        placed.push_back({Name, B});
    };
    TWinControl* panel = container(New<TsPanel>(form.get()), TRect(130, 10, 250, 130), L"");
    TWinControl* stdPanel = container(New<TPanel>(form.get()), TRect(260, 10, 380, 130), L"");
    TWinControl* captioned = container(New<TsPanel>(form.get()), TRect(390, 10, 510, 130), L"Panel");
    TWinControl* group = container(New<TsGroupBox>(form.get()), TRect(130, 140, 250, 250), L"Group");
    button("on the form", New<TsButton>(form.get()), form.get(), 10);
    button("in a panel", New<TsButton>(form.get()), panel, 10);
    button("in a standard panel", New<TsButton>(form.get()), stdPanel, 10);
    button("in a captioned panel", New<TsButton>(form.get()), captioned, 10);
    button("in a group box", New<TsButton>(form.get()), group, 30);
    button("bit button in a panel", New<TsBitBtn>(form.get()), panel, 60);
    button("standard button in a panel", New<TButton>(form.get()), stdPanel, 60);

    TPicture shown;
    Limit.Step("the form shown", [&] {
        form->Show();
        RunUntilIdle();
        shown = Picture(form->Handle());
    });
    ASSERT_NE(GetSkinProvider(form.get()), nullptr) << "the form is skinned";
    const TPicture full = RepaintedWhole(form->Handle());
    std::string differ;
    for (const TPlaced& p : placed)
        if (const TDifference d = Compare(shown, full, ScreenRectOf(p.Control)); d.Differ > 0 || d.Compared == 0)
            differ += Describe(p.Name, d);
    EXPECT_EQ(differ, "") << "buttons that differ from the full repaint:";
    EXPECT_EQ(Compare(shown, full, InsideTheFrame(form->Handle())).Differ, 0) << "the form inside its frame";
}

// A skinned push button on a form the skin leaves alone (no skinner) comes
// back drawn from the minimised form; the focus is in an edit beside it, so
// that the button's own focus does not change (which repaints it).
TEST_F(FirstShow, PushButtonOfAFormWithoutASkinnerIsDrawnWhenTheFormIsRestored)
{
    Manager->SetFSkinningRules(TkvSkinningRules{});
    TOwned<TForm> form(TForm::CreateNew(Application));
    form->SetBounds(40, 40, 300, 200);
    auto* b = New<TsButton>(form.get());
    b->SetParent(form.get());
    b->SetBounds(20, 20, 100, 28);
    b->SetCaption(L"Button");
    auto* e = New<TEdit>(form.get());
    e->SetParent(form.get());
    e->SetBounds(20, 80, 100, 22);
    form->SetActiveControl(e);
    form->Show();
    RunUntilIdle();
    ASSERT_EQ(GetSkinProvider(form.get()), nullptr);
    ASSERT_TRUE(b->SkinData()->Skinned());
    TPicture restored;
    Limit.Step("the form minimised and restored", [&] {
        ::SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        RunUntilIdle();
        ASSERT_TRUE(::IsIconic(form->Handle()));
        ::SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        RunUntilIdle();
        ASSERT_FALSE(::IsIconic(form->Handle()));
        restored = Picture(form->Handle());
    });
    const TPicture full = RepaintedWhole(form->Handle());
    const TDifference d = Compare(restored, full, ScreenRectOf(b));
    EXPECT_GT(d.Compared, 0);
    EXPECT_EQ(d.Differ, 0) << Describe("the push button", d);
    EXPECT_EQ(Compare(restored, full, InsideTheFrame(form->Handle())).Differ, 0) << "the form inside its frame";
}

// The containers the gallery's kinds go in.
template <class T>
TWinControl* Filling(TForm* Form, const wchar_t* Caption = L"")
{
    T* c = New<T>(Form);
    c->SetParent(Form);
    c->SetAlign(alClient);
    if constexpr (std::is_base_of_v<TCustomPanel, T>) {
        c->SetCaption(Caption);
        c->SetShowCaption(*Caption != 0);
    } else if constexpr (std::is_base_of_v<TCustomGroupBox, T>) {
        c->SetCaption(Caption);
    }
    return c;
}

const gallery::TGalleryHost Hosts[] = {
    {"form", nullptr},
    {"panel", [](TForm* F) { return Filling<TsPanel>(F); }},
    {"standard panel", [](TForm* F) { return Filling<TPanel>(F); }},
    {"captioned panel", [](TForm* F) { return Filling<TsPanel>(F, L"Panel"); }},
    {"group box", [](TForm* F) { return Filling<TsGroupBox>(F, L"Group box"); }, 18},
    {"radio group", [](TForm* F) { return Filling<TsRadioGroup>(F, L"Radio group"); }, 18},
    {"scroll box", [](TForm* F) { return Filling<TsScrollBox>(F); }},
    {"tab sheet",
     [](TForm* F) -> TWinControl* {
         TWinControl* pc = Filling<TsPageControl>(F);
         auto* sheet = New<TsTabSheet>(F);
         sheet->SetCaption(L"Sheet");
         sheet->SetPageControl(static_cast<TsPageControl*>(pc));
         static_cast<TsPageControl*>(pc)->SetActivePageIndex(0);
         return sheet;
     }},
    {"frame",
     [](TForm* F) -> TWinControl* {
         TWinControl* frame = Filling<TFrame>(F);
         New<TsFrameAdapter>(frame);
         return frame;
     }},
    {"tab control",
     [](TForm* F) -> TWinControl* {
         TWinControl* t = Filling<TsTabControl>(F);
         static_cast<TsTabControl*>(t)->Tabs()->Add(L"Tab");
         static_cast<TsTabControl*>(t)->SetTabIndex(0);
         return t;
     },
     30},
};

class FirstShowIn : public FirstShow, public testing::WithParamInterface<gallery::TGalleryHost> {};

// The form shows at once: the show's animation ends by painting the whole
// form, which would hide what the controls painted by themselves.
TEST_P(FirstShowIn, EveryKindIsDrawnAtTheFirstShow)
{
    const gallery::TGalleryHost& host = GetParam();
    Manager->AnimEffects()->FormShow()->SetActive(false);
    std::unique_ptr<gallery::TGallery> g;
    TPicture shown;
    Limit.Step(std::string("the gallery shown in a ") + host.Name, [&] {
        g = std::make_unique<gallery::TGallery>(Manager.get(), TPoint(0, 0), &host);
        RunUntilIdle();
        shown = Picture(g->Form()->Handle());
    });
    ASSERT_NE(GetSkinProvider(g->Form()), nullptr) << "the form is skinned";
    const TPicture full = RepaintedWhole(g->Form()->Handle());
    std::string differ;
    int compared = 0;
    for (const gallery::TGalleryItem& i : g->Items()) {
        const TDifference d = Compare(shown, full, g->ScreenRect(i));
        compared += d.Compared > 0;
        if (d.Differ > 0)
            differ += Describe(i.Kind->Name, d);
    }
    EXPECT_EQ(differ, "") << "kinds that differ from the full repaint:";
    EXPECT_GT(compared, int(g->Items().size()) - 3) << "kinds on the form's picture";
    const TDifference whole = Compare(shown, full, InsideTheFrame(g->Form()->Handle()));
    EXPECT_EQ(whole.Differ, 0) << Describe("the form inside its frame", whole);
    if (!differ.empty() || whole.Differ > 0) {
        std::string name = std::string("firstshow-") + host.Name;
        for (char& c : name)
            if (c == ' ')
                c = '-';
        Save(shown, name + "-shown.png");
        Save(full, name + "-repainted.png");
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, FirstShowIn, testing::ValuesIn(Hosts),
                         [](const testing::TestParamInfo<gallery::TGalleryHost>& I) {
                             std::string n;
                             for (const char* c = I.param.Name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     n += *c;
                             return n;
                         });

} // namespace

