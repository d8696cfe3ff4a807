// The items of a form's menu bar drawn on the skin's menu line: into the
// window image while the provider paints it, and onto the window where the
// system draws an item; hot items on the hot "MENUITEM", disabled ones
// faded into the line.  The line covers the system's whole bar, its
// captions in the colours of the section it was painted with; a skin
// without a "MENULINE" section still gets a bar with readable captions.
#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/Streams.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/kvntUtils.h"
#include "skin/forms/sSkinMenus.h"
#include "skin/paint/sGraphUtils.h"
#include "support/FrameFixture.h"
#include "support/PngFile.h"
#include "SkinCopy.h"

using namespace frametest;

namespace {

std::unique_ptr<TBitmap> CopyOf(TBitmap* Src, const TRect& R)
{
    auto b = std::make_unique<TBitmap>(R.Width(), R.Height(), pf24bit);
    ::BitBlt(b->Canvas()->Handle(), 0, 0, R.Width(), R.Height(), Src->Canvas()->Handle(), R.left, R.top, SRCCOPY);
    return b;
}

bool Same(TBitmap* A, TBitmap* B)
{
    for (int y = 0; y < A->Height(); ++y)
        for (int x = 0; x < A->Width(); ++x)
            if (!(PixelAt(A, x, y) == PixelAt(B, x, y)))
                return false;
    return true;
}

} // namespace

class MenuLine : public FrameTest {};

TEST_F(MenuLine, BarItemsAreDrawnOnTheSkinsMenuLine)
{
    TMainMenu* menu = nullptr;
    TOwned<TForm> form(NewForm(bsSizeable, L"Menu", [&](TForm* f) { menu = AddMenu(f, {L"File", L"Edit"}); }));
    TsSkinProvider* sp = ProviderOf(form.get());
    TBitmap* img = Image(sp);
    RECT w, item;
    ::GetWindowRect(form->Handle(), &w);
    ASSERT_TRUE(::GetMenuItemRect(form->Handle(), menu->Handle(), 1, &item));
    ::OffsetRect(&item, -w.left, -w.top);
    const TPoint origin = sp->Frame().ImageOrigin();
    const TRect inImage(item.left + origin.x, item.top + origin.y, item.right + origin.x, item.bottom + origin.y);
    TMenuItem* edit = menu->Items()->Items(1);
    ASSERT_TRUE(edit->OnAdvancedDrawItem.Assigned());
    const auto normal = CopyOf(img, inImage);

    // The system draws the item on the window (window coordinates): the same picture.
    TBitmap window(w.right - w.left, w.bottom - w.top, pf24bit);
    edit->OnAdvancedDrawItem(edit, window.Canvas(), TRect(item), TOwnerDrawState{odNoAccel});
    EXPECT_TRUE(Same(CopyOf(&window, TRect(item)).get(), normal.get()));

    edit->OnAdvancedDrawItem(edit, window.Canvas(), TRect(item), TOwnerDrawState{odSelected});
    EXPECT_FALSE(Same(CopyOf(&window, TRect(item)).get(), normal.get())) << "hot";

    edit->SetEnabled(false);
    img = Image(sp);
    EXPECT_FALSE(Same(CopyOf(img, inImage).get(), normal.get())) << "disabled, faded into the line";
}

// ---------------------------------------------------------------------------
// The line under the built-in skin and under copies of it changed as a case
// says (without "MENULINE", with unreadable menu text colours).

namespace {

std::string Narrow(const wchar_t* S)
{
    const std::wstring w(S);
    return std::string(w.begin(), w.end());
}

TRgb Rgb(TColor C)
{
    const auto c = uint32_t(ColorToRGB(C));
    return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
}

bool Has(TBitmap* B, const TRect& R, TRgb C)
{
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x)
            if (PixelAt(B, x, y) == C)
                return true;
    return false;
}

// The pixels of R that are not C: how many, and the first; empty when none.
std::string Unlike(TBitmap* B, const TRect& R, TRgb C)
{
    int n = 0;
    std::string first;
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x)
            if (!(PixelAt(B, x, y) == C) && n++ == 0) {
                std::ostringstream s;
                s << PixelAt(B, x, y) << " at (" << x << ", " << y << ")";
                first = s.str();
            }
    return n ? std::to_string(n) + " pixels, first " + first : std::string();
}

// The system's bar and its entries, in window coordinates.
struct TBar {
    TRect Band;
    std::vector<TRect> Items;
};

// The bar ends where the client area begins; it is as high as the system
// makes it (its height, not its place, is what Wine's menu bar info gets
// right).
TBar BarOf(TForm* Form, TMainMenu* Menu)
{
    TBar bar;
    const TRect w = WindowRectOf(Form->Handle());
    MENUBARINFO info{};
    info.cbSize = sizeof(info);
    EXPECT_TRUE(::GetMenuBarInfo(Form->Handle(), OBJID_MENU, 0, &info));
    POINT client{0, 0};
    ::ClientToScreen(Form->Handle(), &client);
    const int bottom = int(client.y - w.top), height = int(info.rcBar.bottom - info.rcBar.top);
    bar.Band = TRect(int(info.rcBar.left - w.left), bottom - height, int(info.rcBar.right - w.left), bottom);
    for (std::size_t i = 0; i < Menu->BarItems().size(); ++i) {
        RECT r{};
        EXPECT_TRUE(::GetMenuItemRect(Form->Handle(), Menu->Handle(), UINT(i), &r));
        ::OffsetRect(&r, -w.left, -w.top);
        bar.Items.push_back(TRect(r));
    }
    return bar;
}

const TsGeneralData& Section(TsSkinManager* Sm, const wchar_t* Name)
{
    const int i = Sm->GetSkinIndex(Name);
    EXPECT_TRUE(Sm->IsValidSkinIndex(i)) << Narrow(Name);
    return Sm->gd[std::size_t(std::max(i, 0))];
}

} // namespace

class MenuLineSkins : public FrameTest {
protected:
    std::unique_ptr<TSkinCopy> Copy;
    void UseCopy(const std::function<void(std::string&)>& Edit)
    {
        Copy.reset();
        Copy = std::make_unique<TSkinCopy>(Edit, L"Menu line skin");
        ASSERT_TRUE(Copy->LoadInto(*Manager));
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        Copy.reset();
    }
    // A form whose bar takes Lines lines at the form's width.
    TForm* MenuForm(TMainMenu*& Menu, int Width)
    {
        TForm* f = NewForm(bsSizeable, L"Menu", [&](TForm* F) {
            Menu = AddMenu(F, {L"File", L"Edit", L"View", L"Window", L"Options", L"Tools", L"About"});
            F->SetWidth(Width);
        });
        return f;
    }
};

// The bar under the built-in skin and under a copy without "MENULINE", on
// one line and on three: its band covers every row of the system's bar
// (the row under the entries included: no black row), the frame's sides
// run on past it, and every entry's caption is drawn in a colour that reads
// on the band: the line's own colours, else the main menu's text colour on
// the main menu's colour.  The four windows go to KV_ARTIFACTS/menu-line.png.
TEST_F(MenuLineSkins, BandCoversTheSystemsBarWithReadableCaptions)
{
    constexpr int Gap = 8;
    TBitmap sheet(3 * Gap + 480 + 150, Gap + 2 * (200 + Gap), pf24bit);
    FillDC(sheet.Canvas()->Handle(), TRect(0, 0, sheet.Width(), sheet.Height()), clWhite);
    int cell = 0;
    struct TCase {
        const char* Name;
        bool OwnSection;
        int Width, Lines;
    } cases[] = {{"built-in, one line", true, 480, 1},
                 {"built-in, three lines", true, 150, 3},
                 {"without MENULINE, one line", false, 480, 1},
                 {"without MENULINE, three lines", false, 150, 3}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.OwnSection)
            UseCopy([](std::string& T) { DropSection(T, "MENULINE"); });
        ASSERT_EQ(Manager->IsValidSkinIndex(Manager->GetSkinIndex(L"MENULINE")), c.OwnSection);
        TMainMenu* menu = nullptr;
        TOwned<TForm> form(MenuForm(menu, c.Width));
        TsSkinProvider* sp = ProviderOf(form.get());
        sp->FormActive = true;
        Image(sp);
        EXPECT_EQ(sp->LinesCount(), c.Lines);
        std::unique_ptr<TBitmap> shown(Shown(form.get()));
        const TBar bar = BarOf(form.get(), menu);
        ASSERT_EQ(bar.Band.Height(), c.Lines * (::GetSystemMetrics(SM_CYMENU) - 1) + 1);

        const TsGeneralData& line = Section(Manager.get(), c.OwnSection ? L"MENULINE" : L"MAINMENU");
        const TRgb band = Rgb(c.OwnSection ? line.HotColor : line.Color);
        const TRgb text = Rgb(line.FontColor[1]);
        // Every row of the band, right of the entries and under them, shows
        // the band.
        int clear = 0;
        for (const TRect& r : bar.Items)
            clear = std::max<int>(clear, r.right + 2);
        ASSERT_LT(clear, bar.Band.right);
        EXPECT_EQ(Unlike(shown.get(), TRect(clear, bar.Band.top, clear + 1, bar.Band.bottom), band), "");
        EXPECT_EQ(Unlike(shown.get(), TRect(bar.Band.left, bar.Band.bottom - 1, clear, bar.Band.bottom), band), "");
        // The frame's sides at the bar as below it.
        const int w = shown->Width(), below = bar.Band.bottom + 20;
        EXPECT_EQ(Unlike(shown.get(), TRect(0, bar.Band.top, 1, bar.Band.bottom), PixelAt(shown.get(), 0, below)), "");
        EXPECT_EQ(Unlike(shown.get(), TRect(w - 1, bar.Band.top, w, bar.Band.bottom), PixelAt(shown.get(), w - 1, below)),
                  "");
        for (std::size_t i = 0; i < bar.Items.size(); ++i)
            EXPECT_TRUE(Has(shown.get(), bar.Items[i], text)) << "caption of entry " << i;
        ::BitBlt(sheet.Canvas()->Handle(), Gap + (cell % 2) * (480 + Gap), Gap + (cell / 2) * (200 + Gap), w,
                 shown->Height(), shown->Canvas()->Handle(), 0, 0, SRCCOPY);
        ++cell;
    }
    ::CreateDirectoryW(Widen(KV_ARTIFACTS).c_str(), nullptr);
    const std::string path = std::string(KV_ARTIFACTS) + "/menu-line.png";
    EXPECT_TRUE(pngfile::Write(&sheet, path)) << path;
}

// A line painted with the section MenuLineSkin names writes its captions in
// that section's colours; one naming no section is the "MENULINE" line.
TEST_F(MenuLineSkins, CaptionsTakeTheColoursOfTheLinesSection)
{
    const TsGeneralData& tool = Section(Manager.get(), L"TOOLBAR");
    const TsGeneralData& line = Section(Manager.get(), L"MENULINE");
    ASSERT_NE(Rgb(tool.FontColor[1]), Rgb(line.FontColor[1]));
    struct TCase {
        const wchar_t* MenuLineSkin;
        const TsGeneralData& Expected;
    } cases[] = {{L"TOOLBAR", tool}, {L"NOSUCHSECTION", line}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.MenuLineSkin));
        TMainMenu* menu = nullptr;
        TOwned<TForm> form(MenuForm(menu, 480));
        TsSkinProvider* sp = ProviderOf(form.get());
        sp->SetMenuLineSkin(c.MenuLineSkin);
        sp->FormActive = true;
        Image(sp);
        std::unique_ptr<TBitmap> shown(Shown(form.get()));
        const TBar bar = BarOf(form.get(), menu);
        EXPECT_EQ(PixelAt(shown.get(), bar.Items.back().right + 2, bar.Band.top + 2), Rgb(c.Expected.HotColor));
        for (std::size_t i = 0; i < bar.Items.size(); ++i) {
            EXPECT_TRUE(Has(shown.get(), bar.Items[i], Rgb(c.Expected.FontColor[1]))) << "entry " << i;
            if (&c.Expected != &line) {
                EXPECT_FALSE(Has(shown.get(), bar.Items[i], Rgb(line.FontColor[1]))) << "entry " << i;
            }
        }
    }
}

// Without "MENULINE" a caption takes the first of the menus' and the skin's
// text colours that reads on its background (at 4.5:1), black or white
// when none does; a hot entry, on the hot "MENUITEM", the item's hot text
// colour first.
TEST_F(MenuLineSkins, WithoutTheSectionCaptionsTakeTheFirstReadableColour)
{
    // Colours as the description writes them (red in the low byte).
    const std::string white = "16777215", pale = "16579578"; // #FFFFFF, #FAFBFC
    struct TCase {
        const char* Name;
        std::function<void(std::string&)> Edit;
        const wchar_t* ExpectedSection; // nullptr: black
        bool Hot;
    } cases[] = {
        {"the main menu's", [](std::string&) {}, L"MAINMENU", false},
        {"the item's, the main menu's unreadable",
         [&](std::string& T) {
             SetKey(T, "MAINMENU", "FONTCOLOR", pale);
             SetKey(T, "MENUITEM", "FONTCOLOR", "25600"); // #006400
         },
         L"MENUITEM", false},
        {"the skin's, both menus' unreadable",
         [&](std::string& T) {
             SetKey(T, "MAINMENU", "FONTCOLOR", pale);
             SetKey(T, "MENUITEM", "FONTCOLOR", white);
             SetKey(T, "GLOBALINFO", "FONTCOLOR", "128"); // #800000
         },
         L"GLOBALINFO", false},
        {"black, none readable",
         [&](std::string& T) {
             SetKey(T, "MAINMENU", "FONTCOLOR", pale);
             SetKey(T, "MENUITEM", "FONTCOLOR", white);
             SetKey(T, "GLOBALINFO", "FONTCOLOR", white);
         },
         nullptr, false},
        {"hot: the item's hot text", [](std::string&) {}, L"MENUITEM", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        UseCopy([&](std::string& T) {
            DropSection(T, "MENULINE");
            c.Edit(T);
        });
        TMainMenu* menu = nullptr;
        TOwned<TForm> form(MenuForm(menu, 480));
        TsSkinProvider* sp = ProviderOf(form.get());
        TBitmap* img = Image(sp);
        const TBar bar = BarOf(form.get(), menu);
        TMenuItem* edit = menu->Items()->Items(1);
        const TRect& r = bar.Items[1];
        const TPoint o = sp->Frame().ImageOrigin();
        const TRect inImage(r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y);
        if (c.Hot)
            edit->OnAdvancedDrawItem(edit, img->Canvas(), inImage, TOwnerDrawState{odSelected});
        TRgb expected{};
        if (c.ExpectedSection) {
            const TsGeneralData& gd = Section(Manager.get(), c.ExpectedSection);
            expected = Rgb(c.Hot ? gd.HotFontColor[1] : gd.FontColor[1]);
        }
        EXPECT_TRUE(Has(img, inImage, expected)) << expected;
    }
}
