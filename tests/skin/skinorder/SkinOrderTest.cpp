// Every control of the gallery (one skinned form holding every control,
// tests/support/Gallery.h), made on a form created under a skin, shows
// what it shows when the skin comes to the form already shown: printed
// (WM_PRINT) and painted to a bitmap (PaintTo), pixel for pixel.  A
// control without a window is cut from its parent's printed picture (the
// form's, but for the splitter) and painted alone, as its parent paints
// it.  The form too: printed (frame and client area), and painted with
// every control on it.  Under a skin whose sections are half transparent
// (what lies behind a control shows through it, also where a control
// reaches past the form) and one whose borders are as wide as a skin can
// give them.  The gauge's moving light band is stopped: it shows the
// clock, not the skin.
//
// The gallery's form is larger than the screen the tests have: the system
// keeps it within the screen, so the controls of its right and bottom edges
// reach past the form's picture (and the label with effects lies wholly
// outside it: its printed cut shows nothing, its own painting does).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/HostileSkin.h"
#include "classlib/controls/Dialogs.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/controls/sGauge.h"
#include "skin/paint/sGraphUtils.h"
#include "support/FakeInput.h"
#include "support/FrameFixture.h"
#include "support/Gallery.h"

using namespace frametest;
using namespace hostiletest;

namespace {

constexpr TColor Marker = 0x00FF00;

const THostile Skins[] = {
    {"sections half transparent",
     [](const std::string& T) { return WithKeys(T, {"TRANSPARENCY", "HOTTRANSPARENCY"}, "50"); }},
    {"border images at the limit", BordersAtTheLimit},
};

TOwned<TBitmap> NewPicture(int W, int H)
{
    TOwned<TBitmap> b(New<TBitmap>(std::max(W, 1), std::max(H, 1), pf24bit));
    FillDC(b->Canvas()->Handle(), TRect(0, 0, b->Width(), b->Height()), Marker);
    return b;
}

TOwned<TBitmap> Printed(HWND Wnd)
{
    RECT r{};
    ::GetWindowRect(Wnd, &r);
    TOwned<TBitmap> b = NewPicture(r.right - r.left, r.bottom - r.top);
    // A form leaves the origin at its client area (for the children
    // printed next): the picture's own coordinates come back after it.
    SavedDC saved(b->Canvas()->Handle());
    ::SendMessageW(Wnd, WM_PRINT, WPARAM(b->Canvas()->Handle()), PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
    return b;
}

// A rectangle of the window's client area in its printed picture.
TRect InWindow(HWND Wnd, TRect R)
{
    RECT w{};
    ::GetWindowRect(Wnd, &w);
    POINT client{0, 0};
    ::ClientToScreen(Wnd, &client);
    ::OffsetRect(&R, client.x - w.left, client.y - w.top);
    return R;
}

TOwned<TBitmap> PaintedTo(TWinControl* C)
{
    TOwned<TBitmap> b = NewPicture(C->Width(), C->Height());
    C->PaintTo(b->Canvas()->Handle(), 0, 0);
    return b;
}

// A control without a window painted alone, as its parent paints it (the
// origin at the control's corner).
TOwned<TBitmap> PaintedAlone(TControl* C)
{
    TOwned<TBitmap> b = NewPicture(C->Width(), C->Height());
    SavedDC saved(b->Canvas()->Handle());
    ::IntersectClipRect(b->Canvas()->Handle(), 0, 0, C->Width(), C->Height());
    C->Perform(WM_PAINT, WPARAM(b->Canvas()->Handle()), 0);
    return b;
}

// R of Bmp, as a picture of its own.
TOwned<TBitmap> Cut(TBitmap* Bmp, const TRect& R)
{
    TOwned<TBitmap> b = NewPicture(R.Width(), R.Height());
    ::BitBlt(b->Canvas()->Handle(), 0, 0, R.Width(), R.Height(), Bmp->Canvas()->Handle(), R.left, R.top, SRCCOPY);
    return b;
}

// The pixels that differ between A and B, and the smallest rectangle
// holding them; read row by row.
struct TDiff {
    int Count = 0;
    TRect Box{};
};

TDiff Compare(TBitmap* A, TBitmap* B)
{
    TDiff d;
    if (A->Width() != B->Width() || A->Height() != B->Height()) {
        d.Count = -1;
        return d;
    }
    const TBitmapRows a = A->Rows(), b = B->Rows();
    TRect box(a.Width, a.Height, -1, -1);
    for (int y = 0; y < a.Height; ++y) {
        if (std::memcmp(a.Row(y), b.Row(y), std::size_t(a.Width) * 3) == 0)
            continue;
        for (int x = 0; x < a.Width; ++x)
            if (std::memcmp(a.Pixel(x, y), b.Pixel(x, y), 3) != 0) {
                ++d.Count;
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    }
    if (d.Count)
        d.Box = box;
    return d;
}

std::ostream& operator<<(std::ostream& Out, const TDiff& D)
{
    if (D.Count < 0)
        return Out << "sizes differ";
    return Out << D.Count << " pixels in (" << D.Box.left << "," << D.Box.top << ")-(" << D.Box.right << ","
               << D.Box.bottom << ")";
}

// Each control's two pictures, in the gallery's order (no painted one for
// a standard window without a control).
struct TShot {
    std::vector<std::string> Names;
    std::vector<TOwned<TBitmap>> Printed, Painted;
};

class SkinOrder : public FrameTest {
protected:
    // The cursor away from every control: nothing is hot.
    TFakeInput Input;
    // No message box waits on the screen: an error shown is recorded.
    TDialogSeamScope Dialogs;

    void SetUp() override
    {
        Input.Cursor = TPoint(3000, 3000);
        FrameTest::SetUp();
        // The skin shows at once, without the fade into it.
        Manager->AnimEffects()->SkinChanging()->SetActive(false);
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        for (const TDialogRequest& r : Dialogs.Requests)
            ADD_FAILURE() << "a message shown: " << r.Text;
    }

    // The gallery under the skin named Hostile: made on a form created
    // under it, or on a form shown under the built-in skin before it came.
    TShot Shoot(bool MadeUnderTheSkin)
    {
        Manager->SetSkinName(MadeUnderTheSkin ? UnicodeString(THostileSkin::Name) : UnicodeString(BuiltinName()));
        gallery::TGallery g(Manager.get());
        const gallery::TGalleryItem* gauge = g.Item("gauge");
        EXPECT_TRUE(gauge);
        if (auto* c = gauge ? dynamic_cast<TsGauge*>(gauge->Control) : nullptr)
            c->SetAnimated(false);
        if (!MadeUnderTheSkin)
            Manager->SetSkinName(THostileSkin::Name);
        gallery::Pump(5);
        EXPECT_EQ(Manager->SkinName(), UnicodeString(THostileSkin::Name));
        ::RedrawWindow(g.Form()->Handle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // A control without a window is cut from its parent's printed
        // picture (taken once a parent).
        std::map<HWND, TOwned<TBitmap>> parents;
        TShot s;
        for (const gallery::TGalleryItem& i : g.Items()) {
            s.Names.push_back(i.Kind->Name);
            const HWND wnd = i.Wnd();
            if (auto* w = dynamic_cast<TWinControl*>(i.Control)) {
                s.Printed.push_back(Printed(wnd));
                s.Painted.push_back(PaintedTo(w));
            } else if (!i.Control) {
                // A standard window without a control of the class
                // library: printed only.
                s.Printed.push_back(Printed(wnd));
                s.Painted.emplace_back();
            } else {
                TOwned<TBitmap>& parent = parents[wnd];
                if (!parent)
                    parent = Printed(wnd);
                s.Printed.push_back(Cut(parent.get(), InWindow(wnd, i.Control->BoundsRect())));
                s.Painted.push_back(PaintedAlone(i.Control));
            }
        }
        // The form itself, its frame and what it paints of its client area.
        s.Names.push_back("the form");
        s.Printed.push_back(Printed(g.Form()->Handle()));
        s.Painted.push_back(PaintedTo(g.Form()));
        return s;
    }
};

} // namespace

TEST_F(SkinOrder, EveryControlMadeUnderASkinShowsWhatItShowsWhenTheSkinComesLater)
{
    for (const THostile& h : Skins) {
        SCOPED_TRACE(h.Name);
        THostileSkin skin(h);
        Manager->SetSkinDirectory(skin.Dir.Path());
        const TShot under = Shoot(true), later = Shoot(false);
        ASSERT_EQ(under.Names, later.Names);
        for (std::size_t i = 0; i < under.Names.size(); ++i) {
            SCOPED_TRACE(under.Names[i]);
            const TDiff printed = Compare(under.Printed[i].get(), later.Printed[i].get());
            EXPECT_EQ(printed.Count, 0) << "printed: " << printed;
            if (!under.Painted[i])
                continue;
            const TDiff painted = Compare(under.Painted[i].get(), later.Painted[i].get());
            EXPECT_EQ(painted.Count, 0) << "painted to a bitmap: " << painted;
        }
        Manager->SetSkinName(BuiltinName());
    }
}
