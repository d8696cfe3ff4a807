// The shared handles of fonts, brushes and pens: identical objects use one
// GDI object, which goes with the last of them; a change gives an object a
// handle of its own.
#include <gtest/gtest.h>

#include "classlib/graphics/Graphics.h"
#include "support/count/CountObjects.h"

#include <memory>
#include <vector>

namespace {

struct TKinds {
    int Fonts, Brushes, Pens;
};

TKinds CountKinds()
{
    const TGdiKinds k = CountGdiKinds();
    return {k.Count[OBJ_FONT], k.Count[OBJ_BRUSH], k.Count[OBJ_PEN]};
}

// A canvas over a small bitmap that has written text and drawn a frame, so
// that its font, pen and brush are made and selected.  Attributes no other
// object in this program uses, so the counts show each handle.
std::unique_ptr<TBitmap> DrawnBitmap()
{
    std::unique_ptr<TBitmap> b(New<TBitmap>(8, 8, pf24bit));
    TCanvas* c = b->Canvas();
    c->Font()->SetName(L"Courier New");
    c->Font()->SetHeight(-23);
    c->Pen()->SetColor(TColor(0x123456));
    c->Brush()->SetColor(TColor(0x654321));
    c->Rectangle(0, 0, 8, 8);
    c->TextOut(0, 0, L"x");
    return b;
}

} // namespace

TEST(TGraphicsObjectSharing, IdenticalCanvasesShareAndTheLastOneReleases)
{
    const TKinds before = CountKinds();
    const int cached = SharedGdiHandleCount();
    std::vector<std::unique_ptr<TBitmap>> bitmaps;
    for (int i = 0; i < 20; ++i)
        bitmaps.push_back(DrawnBitmap());
    TKinds now = CountKinds();
    EXPECT_EQ(before.Fonts + 1, now.Fonts);
    EXPECT_EQ(before.Pens + 1, now.Pens);
    EXPECT_EQ(before.Brushes + 1, now.Brushes);
    TCanvas* first = bitmaps[0]->Canvas();
    for (auto& b : bitmaps) {
        EXPECT_EQ(first->Font()->Handle(), ::GetCurrentObject(b->Canvas()->Handle(), OBJ_FONT));
        EXPECT_EQ(first->Pen()->Handle(), ::GetCurrentObject(b->Canvas()->Handle(), OBJ_PEN));
        EXPECT_EQ(first->Brush()->Handle(), ::GetCurrentObject(b->Canvas()->Handle(), OBJ_BRUSH));
    }

    // A change gives that canvas a handle of its own, selected in its
    // context, and leaves the others theirs; changing back shares again.
    const HFONT shared = first->Font()->Handle();
    first->Font()->SetStyle({fsBold});
    first->TextOut(0, 0, L"x");
    EXPECT_NE(shared, first->Font()->Handle());
    EXPECT_EQ(first->Font()->Handle(), ::GetCurrentObject(first->Handle(), OBJ_FONT));
    EXPECT_EQ(shared, bitmaps[1]->Canvas()->Font()->Handle());
    EXPECT_EQ(before.Fonts + 2, CountKinds().Fonts);
    first->Font()->SetStyle({});
    EXPECT_EQ(shared, first->Font()->Handle());
    EXPECT_EQ(before.Fonts + 1, CountKinds().Fonts);

    // The handle lives while any user is left.
    bitmaps.resize(1);
    EXPECT_EQ(uint32_t(OBJ_FONT), ::GetObjectType(shared));
    bitmaps.clear();
    EXPECT_EQ(0u, ::GetObjectType(shared));
    now = CountKinds();
    EXPECT_EQ(before.Fonts, now.Fonts);
    EXPECT_EQ(before.Pens, now.Pens);
    EXPECT_EQ(before.Brushes, now.Brushes);
    EXPECT_EQ(cached, SharedGdiHandleCount());
}

TEST(TGraphicsObjectSharing, AdoptingAnotherFontsHandleSharesIt)
{
    const TKinds before = CountKinds();
    auto a = std::make_unique<TFont>();
    auto b = std::make_unique<TFont>();
    a->SetName(L"Courier New");
    a->SetHeight(-27);
    const HFONT h = a->Handle();
    b->SetHandle(h);
    EXPECT_EQ(-27, b->Height());
    EXPECT_EQ(h, b->Handle());
    a.reset();
    EXPECT_EQ(uint32_t(OBJ_FONT), ::GetObjectType(h));
    b.reset();
    EXPECT_EQ(0u, ::GetObjectType(h));

    // SetLogFont takes the shared handle of exactly those attributes (what
    // the font's properties do not carry included), so two fonts set from
    // one window font hold one handle.
    LOGFONTW lf{};
    lf.lfHeight = -19;
    lf.lfWeight = FW_SEMIBOLD;
    lf.lfQuality = NONANTIALIASED_QUALITY;
    lstrcpyW(lf.lfFaceName, L"Courier New");
    a = std::make_unique<TFont>();
    b = std::make_unique<TFont>();
    a->SetLogFont(lf);
    b->SetLogFont(lf);
    EXPECT_EQ(a->Handle(), b->Handle());
    LOGFONTW got{};
    ::GetObjectW(a->Handle(), sizeof(got), &got);
    EXPECT_EQ(FW_SEMIBOLD, got.lfWeight);
    EXPECT_EQ(NONANTIALIASED_QUALITY, got.lfQuality);
    EXPECT_EQ(before.Fonts + 1, CountKinds().Fonts);
    a.reset();
    b.reset();
    EXPECT_EQ(before.Fonts, CountKinds().Fonts);

    // A handle the cache did not make is owned alone, as before.
    a = std::make_unique<TFont>();
    const HFONT own = ::CreateFontIndirectW(&lf);
    a->SetHandle(own);
    a.reset();
    EXPECT_EQ(0u, ::GetObjectType(own));
}
