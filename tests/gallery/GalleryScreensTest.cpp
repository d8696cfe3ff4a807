// The gallery on a real screen (Xvfb, Wine's X11 driver): the controls of
// the library and the standard controls the wrappers take that the class
// library has, on one skinned form, photographed with the built-in skin and
// with a second skin (the built-in one recoloured by the manager's
// HueOffset) into KV_ARTIFACTS/gallery-builtin.png and
// gallery-recoloured.png, each control cut from the built-in skin's
// photograph by its bounds (gallery-control-<name>.png, the pictures the
// README's list of controls shows), and each pop-up the controls open
// photographed as it shows once opened (gallery-popup-<name>.png).  By
// pixels, every control and pop-up shows the colours of its own section in
// each skin, none black, and its parts do on their own pixels: a field its
// text, a list its ground, its scroll bar in the skin's colours and its
// selected row's text, the colour dialog its brightness marker, a report
// list view its captions where their columns' formats place them.  Each control is checked
// on the very pixels its picture holds.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

#include "support/Gallery.h"
#include "GalleryLook.h"
#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/Dialogs.h"
#include "skin/core/sSkinManager.h"
#include "skin/forms/kvDials.h"
#include "support/FakeInput.h"
#include "support/ManagerFixture.h"
#include "support/TextInk.h"

using namespace gallery;

namespace {

// The skins the gallery is shown in: the built-in skin and its recoloured copy.
struct TSkinShot {
    int HueOffset;
    const char* Picture;
};
constexpr TSkinShot Skins[] = {{0, "gallery-builtin"}, {120, "gallery-recoloured"}};

class GalleryScreens : public ::testing::Test {
protected:
    // The cursor is the test's, away from every control.
    TFakeInput Input;
    // No message box waits on the screen: an error shown is recorded.
    TDialogSeamScope Dialogs;
    std::unique_ptr<TsSkinManager> Manager;

    void SetUp() override
    {
        // Proved here, not on a first reading inside a popup menu's loop.
        PrepareScreenReading();
        Input.Cursor = TPoint(1270, 1010);
        RegisterSkinFormsServices();
        Manager.reset(managertest::NewManager());
        // Each skin shows at once, without the fade into it.
        Manager->AnimEffects()->SkinChanging()->SetActive(false);
    }
    void TearDown() override
    {
        Manager.reset();
        for (const TDialogRequest& r : Dialogs.Requests)
            ADD_FAILURE() << "a message shown: " << r.Text;
    }

    void ShowSkin(TGallery& G, int HueOffset)
    {
        Manager->SetHueOffset(HueOffset);
        Pump(5);
        ::RedrawWindow(G.Form()->Handle(), nullptr, nullptr,
                       RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump(5);
        ::GdiFlush();
    }
};

// WCAG's contrast ratio of two colours (0xRRGGBB).
double Contrast(uint32_t A, uint32_t B)
{
    auto lum = [](uint32_t C) {
        auto ch = [](uint32_t V) {
            const double c = double(V & 0xFF) / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * ch(C >> 16) + 0.7152 * ch(C >> 8) + 0.0722 * ch(C);
    };
    const double a = lum(A), b = lum(B);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Controls a user must be able to see or read, beyond their section's
// colours: the grip and the splitter stand out from what lies behind them
// (the grip with its picture), the label with effects reads on the form.
testing::AssertionResult StandsOut(const TGallery& G, const TGalleryItem& Item, const TPhoto& Photo)
{
    const std::string name = Item.Kind->Name;
    const TRect r = G.ScreenRect(Item);
    const uint32_t ground = RgbOf(GroundOf(G, Item));
    int other = 0, all = 0;
    std::unordered_set<uint32_t> colours;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const uint32_t c = Photo.At(x, y);
            colours.insert(c);
            other += c != ground;
            ++all;
        }
    if (name == "grip" && colours.size() < 2)
        return testing::AssertionFailure() << "one flat colour";
    if (name == "splitter" && other * 2 < all)
        return testing::AssertionFailure() << other << " of " << all << " pixels differ from what lies behind";
    if (name == "label with effects") {
        const uint32_t text = RgbOf(LabelFXText);
        int ink = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                ink += Photo.At(x, y) == text;
        const double ratio = Contrast(text, ground);
        if (ink < 20 || ratio < 4.5)
            return testing::AssertionFailure() << ink << " text pixels, contrast " << ratio << ":1";
    }
    return testing::AssertionSuccess();
}

// A list view in report view: each column's caption stands where its
// column's format places it, whatever the rows show: in a box 5 pixels
// wider than its text, inset 4 from the column's edges, at the left, at the
// right or centred, the text from the box's left edge; in the header's
// colours over the skin's column section.  (No column of the gallery has a
// header image or a sort arrow, which move the box further.)
testing::AssertionResult CaptionsStandByTheirFormat(const TGallery& G, const TGalleryItem& Item, const TPhoto& Photo)
{
    auto* lv = dynamic_cast<TCustomListView*>(Item.Control);
    if (!lv || lv->ViewStyle() != vsReport)
        return testing::AssertionSuccess();
    const HWND list = lv->Handle();
    const HWND header = ::FindWindowExW(list, nullptr, WC_HEADERW, nullptr);
    if (!header || !::IsWindowVisible(header))
        return testing::AssertionFailure() << "no header shown";
    TsSkinManager* m = G.Manager();
    int section = m->GetSkinIndex(L"COLHEADER");
    if (!m->IsValidSkinIndex(section))
        section = m->GetSkinIndex(L"BUTTON");
    const uint32_t captionInk = RgbOf(m->gd[size_t(section)].FontColor[1]);
    auto at = [&Photo](int X, int Y) { return Photo.At(X, Y); };
    const int count = int(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    auto r = testing::AssertionSuccess();
    bool ok = true;
    RECT client{};
    ::GetClientRect(list, &client);
    HDC dc = ::GetDC(nullptr);
    const HGDIOBJ oldFont = ::SelectObject(dc, HGDIOBJ(::SendMessageW(list, WM_GETFONT, 0, 0)));
    for (int i = 0; i < count; ++i) {
        RECT c{};
        wchar_t text[260] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_FORMAT;
        item.pszText = text;
        item.cchTextMax = 260;
        if (!::SendMessageW(header, HDM_GETITEMRECT, WPARAM(i), LPARAM(&c)) ||
            !::SendMessageW(header, HDM_GETITEMW, WPARAM(i), LPARAM(&item)) ||
            (item.fmt & (HDF_IMAGE | HDF_BITMAP | HDF_SORTUP | HDF_SORTDOWN)))
            continue;
        // A column the list shows only in part is cut.
        RECT shown = c;
        ::MapWindowPoints(header, list, reinterpret_cast<POINT*>(&shown), 2);
        if (shown.left < client.left || shown.right > client.right)
            continue;
        ::MapWindowPoints(header, HWND_DESKTOP, reinterpret_cast<POINT*>(&c), 2);
        const textink::TInkSpan head = textink::InkColumns(c, captionInk, at);
        // A column without a caption shows none.
        if (head.First < 0)
            continue;
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, text, ::lstrlenW(text), &extent);
        const int width = int(c.right - c.left), box = int(extent.cx) + 5;
        int boxLeft = 4;
        if ((item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
            boxLeft = std::max(width - 4 - box, 4);
        else if ((item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
            boxLeft = std::max(4 + (width - 8 - box) / 2, 4);
        const int off = head.First - int(c.left) - boxLeft;
        r << "column " << i << ": caption starts " << off << " px from its box; ";
        ok = ok && off >= 0 && off <= 1;
    }
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(nullptr, dc);
    if (!ok)
        return testing::AssertionFailure() << r.message();
    return r;
}

std::string FileName(const char* Name)
{
    std::string s = Name;
    for (char& c : s)
        if (c == ' ')
            c = '-';
    return s;
}

} // namespace

TEST_F(GalleryScreens, EveryControlShowsItsSectionInBothSkins)
{
    TGallery g(Manager.get(), TPoint(10, 10));
    for (const TSkinShot& skin : Skins) {
        SCOPED_TRACE(skin.Picture);
        ShowSkin(g, skin.HueOffset);
        RECT fr;
        ::GetWindowRect(g.Form()->Handle(), &fr);
        const TPhoto photo = TPhoto::OfScreen(fr);
        EXPECT_TRUE(photo.Save(skin.Picture));
        ASSERT_TRUE(photo.Shown());
        for (const TGalleryItem& item : g.Items()) {
            SCOPED_TRACE(item.Kind->Name);
            const int shown = ShownSection(g, item);
            ASSERT_TRUE(Manager->IsValidSkinIndex(shown)) << "skinned";
            EXPECT_EQ(Manager->gd[size_t(shown)].ClassName, UnicodeString(item.Kind->Section));
            const TPhoto alone = photo.Part(g.PictureRect(item));
            EXPECT_TRUE(ShowsItsSection(g, item, alone));
            for (const TLookPart& part : ControlParts(g, item))
                EXPECT_TRUE(ShowsPart(photo, part));
            EXPECT_TRUE(StandsOut(g, item, alone));
            EXPECT_TRUE(CaptionsStandByTheirFormat(g, item, photo));
            if (skin.HueOffset == 0) {
                EXPECT_TRUE(alone.Save("gallery-control-" + FileName(item.Kind->Name)));
            }
        }
    }
}

TEST_F(GalleryScreens, EveryPopupShowsItsSection)
{
    TGallery g(Manager.get(), TPoint(10, 10));
    ShowSkin(g, 0);
    for (const TGalleryPopup& popup : GalleryPopups()) {
        SCOPED_TRACE(popup.Name);
        TRect area;
        TPhoto photo;
        std::vector<TLookPart> parts;
        // As it shows once opened, without a redraw of the test's own: a
        // popup menu read each time its loop has gone idle, the others once
        // the test's loop has run until the screen shows them.
        const bool shown = popup.Show(g, [&](HWND Popup) {
            RECT r;
            ::GetWindowRect(Popup, &r);
            area = r;
            photo = TPhoto(popup.OwnLoop ? ReadScreenOnce(area) : ReadScreenWhenShown(area));
            parts = PopupParts(Manager.get(), popup.Look, Popup);
            return bool(photo.Shown());
        });
        ASSERT_TRUE(shown);
        EXPECT_TRUE(photo.Save("gallery-popup-" + FileName(popup.Name)));
        ASSERT_TRUE(photo.Shown());
        const TSize size{area.Width(), area.Height()};
        std::unordered_set<uint32_t> colours = SectionColours(Manager.get(), popup.Section, size, nullptr, clNone);
        if (popup.Also)
            colours.merge(SectionColours(Manager.get(), popup.Also, size, nullptr, clNone));
        EXPECT_TRUE(ShowsSection(photo, area, colours));
        // Each part on its own pixels: a scroll bar left with the system's
        // look or a selected row without its text fails here, whatever
        // the rest of the pop-up shows.
        for (const TLookPart& part : parts)
            EXPECT_TRUE(ShowsPart(photo, part));
    }
}
