// Skinned check boxes and radio buttons on the built-in skin: every check
// state in every look against the skin's own glyphs, the caption beside the
// glyph (either side, wrapped), own glyph strips and image pairs, the press
// by mouse and space key, read-only boxes, form resources, teardown, and a
// contact sheet.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "classlib/controls/ImgList.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/streaming/FormReader.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sRadioButton.h"
#include "skin/core/sFade.h"
#include "skin/paint/sAlphaGraph.h"
#include "support/ControlsFixture.h"
#include "support/ResourceCount.h"

using namespace ctltest;

namespace {

// Holds SysLocale.MiddleEast (right-to-left alignment is honoured) for a scope.
struct TMiddleEastScope {
    // Saved is set by its member initializer, which runs before the constructor body, so it holds
    // the value from before the scope and the destructor puts that value back.
    bool Saved = SysLocale.MiddleEast;
    TMiddleEastScope() { SysLocale.MiddleEast = true; }
    ~TMiddleEastScope() { SysLocale.MiddleEast = Saved; }
};

// Counts its cache rebuilds.
class TCountingCheckBox : public TsCheckBox {
    KV_CLASS(TCountingCheckBox)
public:
    using TsCheckBox::TsCheckBox;
    int Rebuilds = 0;
    // Each call is counted before the base builds the cache, so a counting box paints exactly as a
    // plain TsCheckBox does.
    void PrepareCache() override
    {
        ++Rebuilds;
        TsCheckBox::PrepareCache();
    }
};

// The methods are bound to a control's events: Ups keeps every released key in order, Clicks
// counts every click, including clicks that free the sender.
struct TKeyLog : TObject {
    std::vector<WORD> Ups;
    int Clicks = 0;
    void KeyUp(TObject*, WORD& Key, TShiftState) { Ups.push_back(Key); }
    void Click(TObject*) { ++Clicks; }
    // The click is counted first because the sender is gone afterwards. Sender is copied into o so
    // that FreeAndNil clears only the local copy.
    void FreeSender(TObject* Sender)
    {
        ++Clicks;
        TObject* o = Sender;
        FreeAndNil(o);
    }
};

// The control's picture, painted as its WM_PAINT paints.
TOwned<TBitmap> Paint(TWinControl* C)
{
    // The handle is made first so the paint runs on a created window, as it would on screen.
    C->HandleNeeded();
    // The bitmap has the control's own size, so its pixel coordinates are the control's client
    // coordinates.
    TOwned<TBitmap> b(New<TBitmap>(C->Width(), C->Height(), pf24bit));
    // The bitmap's DC goes in WPARAM so the paint lands in the bitmap. GdiFlush then finishes any
    // batched GDI drawing before pixels are read.
    C->Perform(WM_PAINT, reinterpret_cast<WPARAM>(b->Canvas()->Handle()), 0);
    ::GdiFlush();
    return b;
}

// Frame Frame of skin image Mask drawn as Mode over Back: what a box shows
// in its glyph rectangle.
TOwned<TBitmap> GlyphOver(TsSkinManager* M, int Mask, int Frame, int Mode, TColor Back)
{
    // Mask must be a valid index into the skin's image list. Callers pass ConstData indices, and
    // the first test asserts that they are not negative.
    const TsMaskData& md = M->ma[size_t(Mask)];
    // The bitmap is one glyph in size, so it lines up pixel for pixel with a control's CheckRect.
    const int w = WidthOfImage(md), h = HeightOfImage(md);
    TOwned<TBitmap> b(New<TBitmap>(w, h, pf24bit));
    // The background is filled first because the glyph is drawn over it. The comparison then holds
    // only when the box draws over the same colour, which callers pass as the form colour.
    b->Canvas()->Brush()->SetColor(Back);
    b->Canvas()->FillRect(TRect(0, 0, w, h));
    DrawSkinGlyph(b.get(), TPoint(0, 0), Frame, Mode, md, MakeCacheInfo(b.get(), 0, 0));
    return b;
}

// Pixels of R in A that differ from Want (Want's origin at R's).
int DiffAt(TBitmap* A, const TRect& R, TBitmap* Want)
{
    // Every pixel of R is compared with the pixel at the same offset in Want. For a 16x16 glyph
    // that makes 256 comparisons, so Want must be at least R's size.
    int n = 0;
    for (int y = 0; y < R.Height(); ++y)
        for (int x = 0; x < R.Width(); ++x)
            n += Px(A, R.left + x, R.top + y) != Px(Want, x, y);
    return n;
}

bool SamePixels(TBitmap* A, TBitmap* B)
{
    // Bitmaps of different sizes count as different without reading pixels, which also keeps
    // DiffAt inside B.
    if (A->Width() != B->Width() || A->Height() != B->Height())
        return false;
    return DiffAt(A, TRect(0, 0, A->Width(), A->Height()), B) == 0;
}

// A strip of square frames, one solid colour each.
TOwned<TBitmap> Strip(std::initializer_list<TColor> Colours, int Size = 16)
{
    // Frame i starts at x = i * Size. Three colours at the default size give a 48x16 strip with
    // frames at x 0, 16 and 32.
    TOwned<TBitmap> b(New<TBitmap>(int(Colours.size()) * Size, Size, pf24bit));
    int x = 0;
    for (TColor c : Colours) {
        b->Canvas()->Brush()->SetColor(c);
        b->Canvas()->FillRect(TRect(x, 0, x + Size, Size));
        x += Size;
    }
    return b;
}

class CheckBoxes : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // FadingForbidden is switched off again in TearDown, before the base tear-down runs.
        FadingForbidden = true;  // states show at once
    }
    void TearDown() override
    {
        FadingForbidden = false;
        ControlsTest::TearDown();
    }
    template <class T>
    T* Place(int X, int Y, const wchar_t* Caption = L"확인 상자")
    {
        // The form owns each placed control, so controls a test does not delete are freed with the
        // form. The handle is made at once so skin data and CheckRect are ready.
        T* c = New<T>(Form.get());
        c->SetParent(Form.get());
        c->SetLeft(X);
        c->SetTop(Y);
        c->SetCaption(Caption);
        c->HandleNeeded();
        return c;
    }
    TColor TextColour(const wchar_t* Section)
    {
        // This is the section's font colour at index 1, converted to RGB so it can be compared
        // with painted pixels.
        return ColorToRGB(Manager->gd[size_t(Manager->GetSkinIndex(Section))].FontColor[1]);
    }
    // The looks every box is checked in, and how each is reached and left.
    enum TLook { lkNormal, lkHot, lkPressed, lkDisabled };
    // Each look is entered, painted and left again, so the next look starts from the normal one.
    // The press is a button-down at (3,3) with no button-up, so it never clicks or toggles. The
    // mouse-leave ends it, as the key-and-mouse test shows, and a disabled box is enabled again.
    TOwned<TBitmap> PaintIn(TWinControl* C, TLook Look)
    {
        switch (Look) {
        case lkNormal: break;
        case lkHot: C->Perform(CM_MOUSEENTER, 0, 0); break;
        case lkPressed: C->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3)); break;
        case lkDisabled: C->SetEnabled(false); break;
        }
        TOwned<TBitmap> b = Paint(C);
        if (Look == lkDisabled)
            C->SetEnabled(true);
        else if (Look != lkNormal)
            C->Perform(CM_MOUSELEAVE, 0, 0);  // the hot look and the press end
        return b;
    }
};

} // namespace

TEST_F(CheckBoxes, EveryStateInEveryLookShowsTheSkinsGlyphAndAContactSheet)
{
    // ConstData holds the index of each check glyph in the skin's images, or -1 when the skin has
    // none.
    const TConstantSkinData& c = Manager->ConstData;
    struct Kind {
        const char* Name;
        bool Radio;
        int State;  // TCheckBoxState, or Checked for a radio button
        int Mask;
    } const kinds[] = {
        {"box unchecked", false, cbUnchecked, c.CheckBoxUnChecked},
        {"box checked", false, cbChecked, c.CheckBoxChecked},
        {"box grayed", false, cbGrayed, c.CheckBoxGrayed},
        {"radio unchecked", true, 0, c.RadioButtonUnChecked},
        {"radio checked", true, 1, c.RadioButtonChecked},
    };
    // The frames run parallel to the looks: normal uses frame 0, hot frame 1 and pressed frame 2.
    // Disabled is compared with frame 0 and is expected to differ from it.
    const TLook looks[] = {lkNormal, lkHot, lkPressed, lkDisabled};
    const int frames[] = {0, 1, 2, 0};
    const int cellW = 130, cellH = 26;
    // The contact sheet has four columns, one per look, and five rows, one per kind, with 130x26
    // cells.
    TOwned<TBitmap> sheet(New<TBitmap>(4 * cellW, 5 * cellH, pf24bit));
    sheet->Canvas()->Brush()->SetColor(clWhite);
    sheet->Canvas()->FillRect(TRect(0, 0, sheet->Width(), sheet->Height()));
    int row = 0;
    for (const Kind& k : kinds) {
        // This is asserted before the mask indexes Manager->ma, because -1 would not be a valid
        // index.
        ASSERT_GE(k.Mask, 0) << k.Name;
        TWinControl* box;
        if (k.Radio) {
            auto* r = Place<TsRadioButton>(10, 10);
            r->SetChecked(k.State == 1);
            box = r;
        } else {
            auto* b = Place<TsCheckBox>(10, 10);
            // Grayed is allowed before the state is set, so cbGrayed can be taken.
            b->SetAllowGrayed(true);
            b->SetState(TCheckBoxState(k.State));
            box = b;
        }
        ASSERT_TRUE(SkinDataOf(box)->Skinned(true)) << k.Name;
        EXPECT_EQ(SkinDataOf(box)->SkinSection(), UnicodeString(k.Radio ? L"RADIOBUTTON" : L"CHECKBOX"));
        const TRect glyph = k.Radio ? static_cast<TsRadioButton*>(box)->CheckRect()
                                    : static_cast<TsCheckBox*>(box)->CheckRect();
        EXPECT_EQ(glyph.left, 2) << "the margin";
        TOwned<TBitmap> normal;
        for (int i = 0; i < 4; ++i) {
            TOwned<TBitmap> got = PaintIn(box, looks[i]);
            TOwned<TBitmap> want = GlyphOver(Manager, k.Mask, frames[i], 1, FormColour());
            if (looks[i] == lkDisabled) {
                // Blended with the form: not the enabled look.
                EXPECT_GT(DiffAt(got.get(), glyph, want.get()), 0) << k.Name << " disabled";
            } else {
                EXPECT_EQ(DiffAt(got.get(), glyph, want.get()), 0) << k.Name << " look " << i;
            }
            // The caption is written in the section's font colour.
            if (looks[i] != lkDisabled) {
                // Only the part right of the glyph is searched, so this finds caption pixels and
                // not glyph pixels.
                EXPECT_GT(CountColor(got.get(), TRect(glyph.right, 0, got->Width(), got->Height()),
                                     TextColour(L"CHECKBOX")), 0)
                    << k.Name << " look " << i;
            }
            ::BitBlt(sheet->Canvas()->Handle(), i * cellW + 2, row * cellH + 2, got->Width(), got->Height(),
                     got->Canvas()->Handle(), 0, 0, SRCCOPY);
            // The normal paint is kept so it can be compared with a fresh paint after the hot and
            // pressed looks have been left.
            if (i == 0)
                normal = std::move(got);
        }
        // A box that is not pressed any more has its normal look back.
        EXPECT_TRUE(SamePixels(normal.get(), Paint(box).get())) << k.Name;
        // Each kind gets a fresh control at the same place, so every row of the sheet is drawn
        // from the same origin.
        delete box;
        ++row;
    }
    SaveArtifact(sheet.get(), "checks_states.png");
}

TEST_F(CheckBoxes, AGrayedBoxOnASkinWithoutItsGlyphShowsNoGlyph)
{
    auto* box = Place<TsCheckBox>(10, 10);
    box->SetAllowGrayed(true);
    // The index is cleared after the box exists, and the box is first set checked. The glyph area
    // is therefore measured while a glyph is still available.
    Manager->ConstData.CheckBoxGrayed = -1;  // a skin without "BOXGRAYED"
    box->SetState(cbChecked);
    const TRect glyph = box->CheckRect();
    box->SetState(cbGrayed);
    TOwned<TBitmap> grayed = Paint(box);
    EXPECT_TRUE(box->CheckRect() == glyph) << "the glyph area keeps its place and size";
    // Every pixel of the area must be form colour: a 16x16 area must count 256.
    EXPECT_EQ(CountColor(grayed.get(), glyph, FormColour()), glyph.Width() * glyph.Height()) << "nothing in it";
    EXPECT_GT(CountColor(grayed.get(), TRect(glyph.right, 0, grayed->Width(), grayed->Height()), TextColour(L"CHECKBOX")),
              0)
        << "the caption is still written";
}

TEST_F(CheckBoxes, OwnGlyphStripsShowTheirFrameByStateAndSizeTheGlyphArea)
{
    auto* box = Place<TsCheckBox>(10, 10);
    // Auto-size is off, so the bounds of 140x30 stay fixed and the glyph's place can be worked out
    // from them.
    box->SetAutoSize(false);
    box->SetBounds(10, 10, 140, 30);
    box->SetAlignment(taLeftJustify);  // the glyph at the right edge
    TOwned<TBitmap> strip = Strip({clRed, clLime, clBlue});
    box->SetGlyphChecked(strip.get());
    // The checked glyph measures the glyph area in every state; unchecked,
    // the skin's glyph shows in it at its own size, from the same edge.
    const TsMaskData& md = Manager->ma[size_t(Manager->ConstData.CheckBoxUnChecked)];
    // The 16-pixel strip frame sets the area. Its right edge is 140 - 2 = 138 and its left is 122.
    // Vertically it is centred: (30 - 16) / 2 = 7, so it spans 7 to 23.
    EXPECT_EQ(box->CheckRect(), TRect(140 - 2 - 16, 7, 140 - 2, 23));
    const int mw = WidthOfImage(md), mh = HeightOfImage(md);
    // The skin glyph keeps the same right margin and is centred by its own height. With a 13-pixel
    // glyph that gives top (30 - 13) / 2 = 8.
    const TRect skinGlyph(140 - 2 - mw, (30 - mh) / 2, 140 - 2, (30 - mh) / 2 + mh);
    EXPECT_EQ(DiffAt(Paint(box).get(), skinGlyph,
                     GlyphOver(Manager, Manager->ConstData.CheckBoxUnChecked, 0, 1, FormColour()).get()),
              0);
    box->SetChecked(true);
    EXPECT_EQ(box->CheckRect(), TRect(140 - 2 - 16, 7, 140 - 2, 23));
    box->SetAlignment(taRightJustify);
    // At height 22 the 16-pixel frame is centred at top 3, with the glyph now on the left.
    box->SetBounds(10, 10, 140, 22);
    const TRect g = box->CheckRect();
    // The centre of the frame is read, so edge blending cannot change the colour that is checked.
    const TPoint mid(g.left + 8, g.top + 8);
    struct Step {
        TLook Look;
        TColor Want;
    } const steps[] = {{lkNormal, clRed}, {lkHot, clLime}, {lkPressed, clBlue}};
    for (const Step& s : steps)
        EXPECT_EQ(Px(PaintIn(box, s.Look).get(), mid.x, mid.y), ColorToRGB(s.Want)) << "look " << s.Look;
    // A bitmap that is no strip of square frames shows whole in every state.
    TOwned<TBitmap> one(New<TBitmap>(40, 16, pf24bit));
    one->Canvas()->Brush()->SetColor(clYellow);
    one->Canvas()->FillRect(TRect(0, 0, 40, 16));
    // At 40x16 the width is no whole number of 16-pixel frames, so the whole bitmap is the glyph.
    // The area grows to 40 wide and all 640 of its pixels must be yellow.
    box->SetGlyphChecked(one.get());
    EXPECT_EQ(box->CheckRect().Width(), 40);
    for (TLook look : {lkNormal, lkHot, lkPressed}) {
        TOwned<TBitmap> b = PaintIn(box, look);
        EXPECT_EQ(CountColor(b.get(), box->CheckRect(), ColorToRGB(clYellow)), 40 * 16) << "look " << look;
    }
    // An own unchecked glyph of another size is drawn whole in an area of
    // its own size, not cut to the checked glyph's.
    TOwned<TBitmap> big(New<TBitmap>(24, 24, pf24bit));
    big->Canvas()->Brush()->SetColor(clAqua);
    big->Canvas()->FillRect(TRect(0, 0, 24, 24));
    // The box is 22 high and the glyph 24, so only 22 rows can show: 22 * 24 = 528 aqua pixels are
    // expected.
    box->SetGlyphUnChecked(big.get());
    box->SetChecked(false);
    EXPECT_EQ(box->CheckRect().Width(), 24);
    EXPECT_EQ(CountColor(Paint(box).get(), TRect(0, 0, box->Width(), box->Height()), ColorToRGB(clAqua)),
              std::min(24, box->Height()) * 24);
}

TEST_F(CheckBoxes, AnImagePairRepaintsOnlyForTheStateItBelongsTo)
{
    // The list's images are red at index 0, lime at 1 and blue at 2.
    TOwned<TImageList> images(New<TImageList>(nullptr));
    images->SetWidth(16);
    images->SetHeight(16);
    for (TColor c : {clRed, clLime, clBlue}) {
        TOwned<TBitmap> b(New<TBitmap>(16, 16, pf24bit));
        b->Canvas()->Brush()->SetColor(c);
        b->Canvas()->FillRect(TRect(0, 0, 16, 16));
        images->Add(b.get(), nullptr);
    }
    auto* box = Place<TsCheckBox>(10, 10);
    box->SetImages(images.get());
    box->SetImgChecked(0);
    box->SetImgUnchecked(1);
    TOwned<TBitmap> b = Paint(box);
    // The box starts unchecked, so it shows ImgUnchecked, index 1 (lime): 16 * 16 = 256 pixels.
    EXPECT_EQ(CountColor(b.get(), box->CheckRect(), ColorToRGB(clLime)), 256);
    // After a paint the cached picture is current, so BGChanged is clear.
    EXPECT_FALSE(box->SkinData()->BGChanged);
    box->SetImgChecked(2);
    EXPECT_FALSE(box->SkinData()->BGChanged) << "unchecked: the checked image is not shown";
    box->SetImgUnchecked(2);
    // The index of the image now shown changed, so the picture must be rebuilt.
    EXPECT_TRUE(box->SkinData()->BGChanged);
    b = Paint(box);
    EXPECT_EQ(CountColor(b.get(), box->CheckRect(), ColorToRGB(clBlue)), 256);

    // One index alone makes no pair: in either state the box shows the
    // skin's glyph, as a box without images does, or its own glyph.
    auto* plain = Place<TsCheckBox>(10, 40);
    box->SetImgChecked(0);
    box->SetImgUnchecked(-1);
    for (bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "checked" : "unchecked");
        box->SetChecked(checked);
        plain->SetChecked(checked);
        b = Paint(box);
        TOwned<TBitmap> skinGlyph = Paint(plain);
        const TRect g = box->CheckRect();
        EXPECT_TRUE(g == plain->CheckRect());
        // Both paints have the control's size, so the same coordinates are compared in both
        // bitmaps.
        int differ = 0;
        for (int y = g.top; y < g.bottom; ++y)
            for (int x = g.left; x < g.right; ++x)
                differ += Px(b.get(), x, y) != Px(skinGlyph.get(), x, y);
        EXPECT_EQ(differ, 0) << "the skin's glyph";
    }
    TOwned<TBitmap> own(New<TBitmap>(16, 16, pf24bit));
    own->Canvas()->Brush()->SetColor(clYellow);
    own->Canvas()->FillRect(TRect(0, 0, 16, 16));
    // The own glyph wins over image index 0, so no red is painted.
    box->SetGlyphChecked(own.get());
    b = Paint(box);
    EXPECT_EQ(CountColor(b.get(), box->CheckRect(), ColorToRGB(clYellow)), 256) << "the own glyph";
    EXPECT_EQ(CountColor(b.get(), box->CheckRect(), ColorToRGB(clRed)), 0);
    // Now the box is unchecked with a complete pair 1/2, which would show blue until the list is
    // freed.
    box->SetGlyphChecked(nullptr);
    box->SetChecked(false);
    box->SetImgChecked(1);
    box->SetImgUnchecked(2);
    // The list freed: the skin's glyph again.
    images.reset();
    EXPECT_EQ(box->Images(), nullptr);
    b = Paint(box);
    EXPECT_EQ(CountColor(b.get(), box->CheckRect(), ColorToRGB(clBlue)), 0);
}

TEST_F(CheckBoxes, AnImageListFreedElsewhereIsForgottenAndTheBoxRepaints)
{
    TOwned<TImageList> images(New<TImageList>(nullptr));
    images->SetWidth(16);
    images->SetHeight(16);
    TOwned<TBitmap> lime(New<TBitmap>(16, 16, pf24bit));
    lime->Canvas()->Brush()->SetColor(clLime);
    lime->Canvas()->FillRect(TRect(0, 0, 16, 16));
    images->Add(lime.get(), nullptr);
    auto* box = Place<TsCheckBox>(10, 10);
    box->SetImages(images.get());
    box->SetImgChecked(0);
    // Both indices are 0, so the box shows lime in either state.
    box->SetImgUnchecked(0);
    TOwned<TBitmap> b = Paint(box);
    EXPECT_EQ(CountColor(b.get(), box->CheckRect(), ColorToRGB(clLime)), 256);
    // Freeing the list elsewhere must clear the box's Images and mark its picture for rebuilding.
    images.reset();
    EXPECT_EQ(box->Images(), nullptr);
    EXPECT_TRUE(box->SkinData()->BGChanged) << "the picture is made again";
    b = Paint(box);
    EXPECT_EQ(CountColor(b.get(), box->CheckRect(), ColorToRGB(clLime)), 0);
}

TEST_F(CheckBoxes, TheGlyphSideFollowsAlignmentAndReadingOrder)
{
    // MiddleEast is on so the BiDi mode actually moves the glyph.
    TMiddleEastScope middleEast;
    auto* box = Place<TsCheckBox>(10, 10);
    box->SetAutoSize(false);
    box->SetBounds(10, 10, 140, 22);
    const int w = WidthOfImage(Manager->ma[size_t(Manager->ConstData.CheckBoxUnChecked)]);
    struct Case {
        TAlignment Alignment;
        TBiDiMode BiDi;
        bool GlyphLeft;
    } const cases[] = {
        {taRightJustify, bdLeftToRight, true},
        {taLeftJustify, bdLeftToRight, false},
        {taRightJustify, bdRightToLeft, false},
        {taLeftJustify, bdRightToLeft, true},
    };
    const TColor text = TextColour(L"CHECKBOX");
    for (const Case& c : cases) {
        box->SetAlignment(c.Alignment);
        box->SetBiDiMode(c.BiDi);
        const TRect g = box->CheckRect();
        // A glyph on the right keeps the 2-pixel margin from the 140-pixel edge: its left is 140 -
        // w - 2.
        EXPECT_EQ(g.left, c.GlyphLeft ? 2 : 140 - w - 2) << c.Alignment << "/" << c.BiDi;
        TOwned<TBitmap> b = Paint(box);
        const TOwned<TBitmap> want = GlyphOver(Manager, Manager->ConstData.CheckBoxUnChecked, 0, 1, FormColour());
        EXPECT_EQ(DiffAt(b.get(), g, want.get()), 0) << c.Alignment << "/" << c.BiDi;
        // The caption stands on the other side.
        const TRect glyphSide = c.GlyphLeft ? TRect(0, 0, 17, 22) : TRect(124, 0, 140, 22);
        const TRect textSide = c.GlyphLeft ? TRect(20, 0, 140, 22) : TRect(0, 0, 120, 22);
        EXPECT_EQ(CountColor(b.get(), glyphSide, text), 0) << c.Alignment << "/" << c.BiDi;
        EXPECT_GT(CountColor(b.get(), textSide, text), 0) << c.Alignment << "/" << c.BiDi;
    }
}

TEST_F(CheckBoxes, AWordWrappedCaptionTakesSeveralLinesInTheRoomBesideTheGlyph)
{
    auto* box = Place<TsCheckBox>(10, 10, L"첫째 줄 둘째 줄 셋째 줄 넷째 줄");
    box->SetAutoSize(false);
    box->SetBounds(10, 10, 90, 60);
    const TColor text = TextColour(L"CHECKBOX");
    // The lambda returns the height from the first to the last row holding caption-coloured
    // pixels. Rows 5 to 17 give 13; with no text it gives -1 - (-1) + 1 = 1.
    auto rows = [&](TBitmap* B) {
        int first = -1, last = -1;
        for (int y = 0; y < B->Height(); ++y)
            if (CountColor(B, TRect(0, y, B->Width(), y + 1), text) > 0) {
                if (first < 0)
                    first = y;
                last = y;
            }
        return last - first + 1;
    };
    TOwned<TBitmap> oneLine = Paint(box);
    box->SetWordWrap(true);
    TOwned<TBitmap> wrapped = Paint(box);
    const int lineHeight = rows(oneLine.get());
    // A wrapped caption spans at least twice the height of a single line.
    EXPECT_GE(rows(wrapped.get()), 2 * lineHeight) << "two lines or more";
    // Nothing of it runs into the glyph's column.
    EXPECT_EQ(CountColor(wrapped.get(), TRect(0, 0, box->CheckRect().right + 2, 60), text), 0);
    SaveArtifact(wrapped.get(), "checks_wrapped.png");
}

TEST_F(CheckBoxes, AnAutoSizedBoxIsItsGlyphMarginsAndCaption)
{
    // The empty caption leaves only the glyph and margins to measure; AdjustSize is called
    // directly.
    auto* box = Place<TsCheckBox>(10, 10, L"");
    const TsMaskData& md = Manager->ma[size_t(Manager->ConstData.CheckBoxUnChecked)];
    const int gw = WidthOfImage(md), gh = HeightOfImage(md);
    box->AdjustSize();
    // The width is the glyph plus two margins of 2, and the height is at least 4 plus 2. With a
    // 13x13 glyph the box is 17x15.
    EXPECT_EQ(box->Width(), gw + 4);
    EXPECT_EQ(box->Height(), std::max(gh, 4) + 2);
    box->SetCaption(L"Caption");
    const TSize text = GetStringSize(box->Font()->Handle(), L"Caption");
    // Setting the caption resizes the box by itself. The text adds its width plus 8. With a
    // 13-pixel glyph and 45-pixel text the box is 13 + 4 + 45 + 8 = 70 wide.
    EXPECT_EQ(box->Width(), gw + 4 + int(text.cx) + 8);
    EXPECT_EQ(box->Height(), std::max(gh, int(text.cy) + 4) + 2);
    box->SetTextIndent(5);
    // The text indent adds its 5 pixels to that width.
    EXPECT_EQ(box->Width(), gw + 4 + int(text.cx) + 5 + 8);
    // An auto-sized radio button never wraps.
    auto* radio = Place<TsRadioButton>(10, 40);
    radio->SetWordWrap(true);
    radio->Invalidate();
    // WordWrap reads false after Invalidate, even though it was set true.
    EXPECT_FALSE(radio->WordWrap());
}

TEST_F(CheckBoxes, SpaceAndMouseTogglePressedBoxesAnyKeysReleaseEndsAPress)
{
    auto* box = Place<TsCheckBox>(10, 10);
    // Grayed is allowed, so toggles run unchecked, then grayed, then checked. The key press
    // therefore gives cbGrayed and the mouse gives cbChecked.
    box->SetAllowGrayed(true);
    TKeyLog log;
    box->OnKeyUp = Bind(&log, &TKeyLog::KeyUp);
    box->OnClick = Bind(&log, &TKeyLog::Click);
    // Space down, Shift released: the press ends there, one toggle.
    box->Perform(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(box->Pressed());
    // Releasing any key ends the press, and the press toggles once.
    box->Perform(WM_KEYUP, VK_SHIFT, 0);
    EXPECT_EQ(box->State(), cbGrayed);
    EXPECT_FALSE(box->Pressed());
    // Space released after it: no press any more, nothing toggles.
    box->Perform(WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(box->State(), cbGrayed);
    EXPECT_EQ(log.Ups, (std::vector<WORD>{VK_SHIFT, VK_SPACE})) << "each release reaches OnKeyUp once";
    // The mouse: pressed, released.
    box->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    box->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(box->State(), cbChecked);
    // A press the mouse took away (it left the box) is no click.
    box->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    box->Perform(CM_MOUSELEAVE, 0, 0);
    box->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(box->State(), cbChecked);
    // The two clicks are the key press and the first mouse press; the press that was taken away
    // adds none.
    EXPECT_EQ(log.Clicks, 2);
    // The picture follows the state.
    const TOwned<TBitmap> want = GlyphOver(Manager, Manager->ConstData.CheckBoxChecked, 0, 1, FormColour());
    EXPECT_EQ(DiffAt(Paint(box).get(), box->CheckRect(), want.get()), 0);

    // A press the focus took away is no press either: the focus goes
    // elsewhere with space held and comes back by the Tab key, whose release
    // the box gets.
    auto* other = Place<TsCheckBox>(10, 40);
    // The form is shown so focus can move between the two boxes.
    Form->Show();
    box->SetFocus();
    ::SendMessageW(box->Handle(), WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(box->Pressed());
    other->SetFocus();
    // Focus leaving the box ends the press without toggling it.
    EXPECT_FALSE(box->Pressed());
    box->SetFocus();
    ::SendMessageW(box->Handle(), WM_KEYUP, VK_TAB, 0);
    EXPECT_EQ(box->State(), cbChecked) << "coming back toggles nothing";
}

TEST_F(CheckBoxes, AReadOnlyBoxTakesNoPressAndNoHotLookSkinnedOrNot)
{
    // Each pass uses fresh controls, so the skinned and unskinned passes do not share state.
    for (bool skinned : {true, false}) {
        Manager->SetActive(skinned);
        auto* box = Place<TsCheckBox>(10, 10);
        auto* radio = Place<TsRadioButton>(10, 40);
        box->SetReadOnly(true);
        radio->SetReadOnly(true);
        TOwned<TBitmap> normal = Paint(box);
        // Each control gets the input both through Perform and through its window procedure, so
        // neither path may change a read-only control.
        for (TWinControl* c : std::initializer_list<TWinControl*>{box, radio}) {
            c->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
            c->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
            c->Perform(WM_KEYDOWN, VK_SPACE, 0);
            c->Perform(WM_KEYUP, VK_SPACE, 0);
            ::SendMessageW(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
            ::SendMessageW(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        }
        EXPECT_EQ(box->State(), cbUnchecked) << skinned;
        EXPECT_FALSE(radio->Checked()) << skinned;
        if (skinned) {
            box->Perform(CM_MOUSEENTER, 0, 0);
            EXPECT_TRUE(SamePixels(normal.get(), Paint(box).get())) << "no hot look";
        }
        delete box;
        delete radio;
    }
    // The skin is turned back on in case the last pass left it off.
    Manager->SetActive(true);
}

TEST_F(CheckBoxes, ARadioButtonCheckedByTheMouseUnchecksItsSiblingsAndShowsIt)
{
    auto* a = Place<TsRadioButton>(10, 10, L"가");
    auto* b = Place<TsRadioButton>(10, 40, L"나");
    a->SetChecked(true);
    TKeyLog log;
    b->OnClick = Bind(&log, &TKeyLog::Click);
    // The button-down alone checks nothing; the button is checked on release.
    b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_FALSE(b->Checked()) << "checked on release";
    b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
    EXPECT_EQ(log.Clicks, 1);
    const TConstantSkinData& c = Manager->ConstData;
    EXPECT_EQ(DiffAt(Paint(a).get(), a->CheckRect(), GlyphOver(Manager, c.RadioButtonUnChecked, 0, 1, FormColour()).get()), 0);
    EXPECT_EQ(DiffAt(Paint(b).get(), b->CheckRect(), GlyphOver(Manager, c.RadioButtonChecked, 0, 1, FormColour()).get()), 0);
    // The space key checks too; the native button keeps the state it reads.
    a->Perform(WM_KEYDOWN, VK_SPACE, 0);
    a->Perform(WM_KEYUP, VK_SPACE, 0);
    EXPECT_TRUE(a->Checked());
    // The native button is asked directly, so its own check state must match the control's.
    EXPECT_EQ(::SendMessageW(a->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(::SendMessageW(b->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Told a third state, a radio button keeps the one it has.
    ::SendMessageW(a->Handle(), BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_TRUE(a->Checked());
}

TEST_F(CheckBoxes, ABoxFreedByItsOwnClickStopsTouchingItself)
{
    for (int kind = 0; kind < 2; ++kind) {
        TKeyLog log;
        // The cast gives the conditional expression a common type.
        TWinControl* c = kind == 0 ? static_cast<TWinControl*>(Place<TsCheckBox>(10, 10))
                                   : Place<TsRadioButton>(10, 10);
        c->OnClick = Bind(&log, &TKeyLog::FreeSender);
        // The handle is kept because the control is freed inside its own click handler.
        HWND wnd = c->Handle();
        ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        ::SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        EXPECT_EQ(log.Clicks, 1) << kind;
        // No window with that handle remains, so the click freed the whole control.
        EXPECT_FALSE(::IsWindow(wnd)) << kind;
    }
}

TEST_F(CheckBoxes, APrintShowsTheSkinnedPictureAlone)
{
    // The native button's own print never paints over the skinned picture.
    auto* box = Place<TsCheckBox>(10, 10);
    box->SetChecked(true);
    TOwned<TBitmap> painted = Paint(box);
    // The print flags ask for background, client and non-client parts; any native drawing in them
    // would make the pixels differ.
    TOwned<TBitmap> printed(New<TBitmap>(box->Width(), box->Height(), pf24bit));
    ::SendMessageW(box->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(printed->Canvas()->Handle()),
                   PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
    ::GdiFlush();
    EXPECT_TRUE(SamePixels(painted.get(), printed.get()));
}

TEST_F(CheckBoxes, WithoutTheSkinTheNativeMarkShowsTheState)
{
    auto* box = Place<TsCheckBox>(10, 10);
    auto* radio = Place<TsRadioButton>(10, 40);
    box->SetAllowGrayed(true);
    box->SetState(cbGrayed);
    radio->SetChecked(true);
    // A paint first, so the box is fully skinned before the native state is read.
    Paint(box);
    // Skinned, the state lives in the control alone.
    EXPECT_EQ(::SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    Manager->SetActive(false);
    // With the skin gone, the native button takes the control's state: grayed reads as
    // indeterminate.
    EXPECT_EQ(::SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    EXPECT_EQ(::SendMessageW(radio->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    // The class library's click again.
    ::SendMessageW(box->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(box->State(), cbChecked);
    Manager->SetActive(true);
    // The native state set while unskinned stays when the skin comes back.
    EXPECT_EQ(::SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED) << "set before the skin came";
    EXPECT_TRUE(box->SkinData()->Skinned(true));
}

TEST_F(CheckBoxes, ReadFromAFormResourceByName)
{
    // CreateNew makes an empty form, and the text below supplies its children.
    TOwned<TForm> form(TForm::CreateNew(Application));
    ReadComponentFromText(L"object F: TForm\n"
                          L"  object Box: TsCheckBox\n"
                          L"    Caption = 'box'\n"
                          L"    AllowGrayed = True\n"
                          L"    State = cbGrayed\n"
                          L"    Margin = 4\n"
                          L"    TextIndent = 3\n"
                          L"    ReadOnly = True\n"
                          L"    ShowFocus = False\n"
                          L"  end\n"
                          L"  object Ticked: TsCheckBox\n"
                          L"    Checked = True\n"
                          L"  end\n"
                          L"  object Radio: TsRadioButton\n"
                          L"    Caption = 'radio'\n"
                          L"    Checked = True\n"
                          L"    AutoSize = False\n"
                          L"    Width = 150\n"
                          L"  end\n"
                          L"end",
                          form.get());
    // dynamic_cast gives null for a name that is missing or of another class; the ASSERTs stop the
    // test there.
    auto* box = dynamic_cast<TsCheckBox*>(form->FindComponent(L"Box"));
    auto* ticked = dynamic_cast<TsCheckBox*>(form->FindComponent(L"Ticked"));
    auto* radio = dynamic_cast<TsRadioButton*>(form->FindComponent(L"Radio"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(ticked, nullptr);
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(box->State(), cbGrayed);
    EXPECT_EQ(box->Margin(), 4);
    EXPECT_EQ(box->TextIndent(), 3);
    EXPECT_TRUE(box->ReadOnly());
    EXPECT_FALSE(box->ShowFocus());
    EXPECT_TRUE(ticked->Checked()) << "a checked box read is checked";
    EXPECT_TRUE(radio->Checked());
    EXPECT_FALSE(radio->AutoSize());
    EXPECT_EQ(radio->Width(), 150);
}

TEST_F(CheckBoxes, FreedWhileFadingOrAfterTheSkinWentNothingIsLeft)
{
    // This test needs fading, so it turns the switch off again after the fixture's SetUp.
    FadingForbidden = false;
    // The skin is loaded again when it comes back: its sections fade anew each round.
    auto fades = [&](bool On) {
        for (const wchar_t* section : {L"CHECKBOX", L"RADIOBUTTON"}) {
            auto& g = Manager->gd[size_t(Manager->GetSkinIndex(section))];
            g.FadingEnabled = On;
            g.FadingIterations = 10;
        }
    };
    // Order 0 deletes while the fade runs, order 1 deletes after the skin is gone, and order 2
    // runs the fade to its end first.
    auto round = [&](int order) {
        fades(true);
        auto* box = Place<TsCheckBox>(10, 10);
        auto* radio = Place<TsRadioButton>(10, 40);
        box->SetAnimatEvents({aeMouseEnter, aeMouseLeave, aeMouseDown, aeMouseUp});
        radio->SetAnimatEvents({aeMouseEnter, aeMouseLeave, aeMouseDown, aeMouseUp});
        for (TWinControl* c : std::initializer_list<TWinControl*>{box, radio}) {
            Paint(c);
            // The mouse entering starts the hot fade that each order ends in its own way.
            c->Perform(CM_MOUSEENTER, 0, 0);
        }
        switch (order) {
        case 0:
            delete box;  // while its fade runs
            delete radio;
            break;
        case 1:
            Manager->SetActive(false);
            delete radio;
            delete box;
            Manager->SetActive(true);
            break;
        default:
            EXPECT_NE(box->Fade(), nullptr) << "the mouse's entry fades";
            EXPECT_NE(radio->Fade(), nullptr) << "the mouse's entry fades";
            // Up to 20 timer ticks are allowed for a 10-iteration fade. A finished fade clears
            // Fade().
            for (int i = 0; i < 20 && box->Fade(); ++i)
                box->Fade()->Timer();
            EXPECT_EQ(box->Fade(), nullptr);
            delete box;
            delete radio;
            break;
        }
    };
    // Two warm-up rounds run before the baseline, so resources made once on first use are already
    // counted in it.
    round(0);
    round(2);
    const TResourceCount before = CountResources();
    for (int order = 0; order < 3; ++order)
        round(order);
    // All three orders together must leave no more resources than the baseline.
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
    // Fading is switched off again on both sections.
    fades(false);
}
