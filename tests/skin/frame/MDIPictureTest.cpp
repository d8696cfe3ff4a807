// The picture of an MDI main form that the animations take (its window image
// with its controls) shows its child forms where they stand, the top one
// over the others.
#include "skin/core/sVclUtils.h"
#include "support/FrameFixture.h"

using namespace frametest;

namespace {

class MDIPicture : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_EQ(Application->MainForm(), nullptr);
        Application->CreateForm(Main);
        Main->SetFormStyle(fsMDIForm);
        Main->SetBounds(0, 0, 600, 450);
        Main->Show();
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        TObject* o = Main;
        FreeAndNil(o);
        Application->ProcessMessages();
        FrameTest::TearDown();
    }
    // A child whose client area is all Colour.
    TForm* NewChild(const TRect& Bounds, TColor Colour)
    {
        TForm* child = TForm::CreateNew(Main);
        child->SetFormStyle(fsMDIChild);
        child->SetBounds(Bounds.left, Bounds.top, Bounds.Width(), Bounds.Height());
        // The colour rides in Tag so that one PaintChild handler can fill every child with its own
        // colour.
        child->SetTag(int(Colour));
        child->OnPaint = TNotifyEvent(this, &MDIPicture::PaintChild);
        child->Show();
        // Shown last, a child becomes the active MDI child; the test relies on this to put upper
        // on top.
        Application->ProcessMessages();
        return child;
    }
    void PaintChild(TObject* Sender)
    {
        auto* child = static_cast<TForm*>(Sender);
        child->Canvas()->Brush()->SetColor(TColor(child->Tag()));
        child->Canvas()->FillRect(child->ClientRect());
    }
    // Where a point of Child's client area stands in Main's window image.
    TPoint InPicture(TForm* Child, TPoint P) const
    {
        ::ClientToScreen(Child->Handle(), &P);
        // ClientToScreen gives the point in screen coordinates; taking away Main's window corner
        // gives coordinates in an image whose origin is the window's top-left, as the picture's
        // is.
        RECT w;
        ::GetWindowRect(Main->Handle(), &w);
        return TPoint(P.x - w.left, P.y - w.top);
    }
    TForm* Main = nullptr;
};

} // namespace

TEST_F(MDIPicture, ShowsTheChildFormsWhereTheyStand)
{
    // TColor keeps red in its low byte, so 0x0000FF is red; TRgb at 74 lists blue, green, red.
    constexpr TColor Red = TColor(0x0000FF), Blue = TColor(0xFF0000);
    TForm* lower = NewChild(TRect(10, 10, 250, 170), Red);
    // Upper starts at (120, 80) and lower ends at (250, 170), so they overlap; upper's client
    // point (20, 20) lies in that overlap, and (200, 120) lies right of lower's edge.
    TForm* upper = NewChild(TRect(120, 80, 360, 240), Blue);
    ASSERT_EQ(Main->ActiveMDIChild(), upper);
    TsSkinProvider* sp = ProviderOf(Main);
    ASSERT_NE(sp, nullptr);

    // The bitmap is the size of Main's window, so InPicture's coordinates index it directly.
    TOwned<TBitmap> picture(New<TBitmap>(Main->Width(), Main->Height(), pf24bit));
    SkinPaintTo(picture.get(), Main, 0, 0, sp);
    ::GdiFlush();
    const TRgb red{0, 0, 255}, blue{255, 0, 0};
    const TPoint lowerOnly = InPicture(lower, TPoint(20, 20));
    const TPoint overlap = InPicture(upper, TPoint(20, 20));
    const TPoint upperOnly = InPicture(upper, TPoint(200, 120));
    EXPECT_EQ(PixelAt(picture.get(), lowerOnly.x, lowerOnly.y), red);
    EXPECT_EQ(PixelAt(picture.get(), overlap.x, overlap.y), blue) << "the active child on top";
    EXPECT_EQ(PixelAt(picture.get(), upperOnly.x, upperOnly.y), blue);
    // Lower's client point (0, 300) lies below both children and left of upper, on the MDI
    // client's wall.
    const TPoint wall = InPicture(lower, TPoint(0, 300));
    EXPECT_NE(PixelAt(picture.get(), wall.x, wall.y), red);
    EXPECT_NE(PixelAt(picture.get(), wall.x, wall.y), blue);
}
