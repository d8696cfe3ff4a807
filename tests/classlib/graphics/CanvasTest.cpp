/*
 * Tests TCanvas and its graphics objects on 24-bit bitmaps and memory contexts. Text and shapes
 * are checked pixel by pixel. Other tests cover how TFont, TPen and TBrush handles are made,
 * replaced, selected into the context and released. Further tests check how a canvas lends its
 * context to code that draws on it directly and takes its selections back when the context goes.
 * Lock counting, colour conversion, the named colour table and setting properties by name are also
 * covered. WhiteBitmap gives each test a known background, so a count of pixels of one colour
 * measures what was drawn.
 */
#include <gtest/gtest.h>

#include "classlib/graphics/Graphics.h"
#include "support/HeapWatch.h"

#include <functional>
#include <memory>

namespace {

// The 24-bit format lets the pure colours used here read back unchanged through Pixels. The fill
// makes every pixel white.
std::unique_ptr<TBitmap> WhiteBitmap(int w, int h)
{
    std::unique_ptr<TBitmap> b(New<TBitmap>());
    b->SetPixelFormat(pf24bit);
    b->SetSize(w, h);
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(Rect(0, 0, w, h));
    return b;
}

// Counts exact matches only, so edge pixels drawn in blended shades are left out; the tests use
// lower bounds for that reason.
int CountPixels(TBitmap* b, TColor c)
{
    int n = 0;
    for (int y = 0; y < b->Height(); ++y)
        for (int x = 0; x < b->Width(); ++x)
            n += b->Canvas()->Pixels(x, y) == c;
    return n;
}

// Reads the logical font back from the GDI handle; if the read fails, lf stays zeroed.
LOGFONTW FontOf(HFONT h)
{
    LOGFONTW lf{};
    ::GetObjectW(h, sizeof(lf), &lf);
    return lf;
}

} // namespace

TEST(TCanvasText, TextLandsInThePixelsInTheFontColour)
{
    auto b = WhiteBitmap(60, 20);
    TCanvas* c = b->Canvas();
    c->Font()->SetColor(clRed);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(2, 2, L"Hello 한글");
    EXPECT_GT(CountPixels(b.get(), clRed), 10);
    EXPECT_GT(CountPixels(b.get(), clWhite), 100); // clear brush: no background box
    EXPECT_GT(c->TextWidth(L"Hello"), c->TextWidth(L"H"));
    EXPECT_GT(c->TextHeight(L"H"), 0);
}

// A colour change keeps the font's handle selected and gives the context the
// new text colour, so text drawn straight on the context takes it.
TEST(TCanvasText, AColourChangeKeepsTheFontSelectedAndTakesTheNewColour)
{
    auto b = WhiteBitmap(60, 20);
    TCanvas* c = b->Canvas();
    c->Font()->SetColor(clRed);
    HDC dc = c->Handle();
    const HGDIOBJ font = ::GetCurrentObject(dc, OBJ_FONT);
    EXPECT_EQ(c->Font()->Handle(), font);
    c->Font()->SetColor(clBlue);
    EXPECT_EQ(font, ::GetCurrentObject(dc, OBJ_FONT));
    // A plain RGB TColor converts straight to a COLORREF.
    EXPECT_EQ(COLORREF(clBlue), ::GetTextColor(dc));
    ::SetBkMode(dc, TRANSPARENT);
    ::TextOutW(dc, 2, 2, L"Hello", 5);
    EXPECT_GT(CountPixels(b.get(), clBlue), 10);
    EXPECT_EQ(CountPixels(b.get(), clRed), 0);
    // Another face is a new handle, selected at the next drawing.
    c->Font()->SetHeight(-20);
    EXPECT_EQ(c->Font()->Handle(), ::GetCurrentObject(c->Handle(), OBJ_FONT));
}

TEST(TCanvasText, TextRectClipsAndFillsWithAnOpaqueBrush)
{
    auto b = WhiteBitmap(60, 20);
    TCanvas* c = b->Canvas();
    c->Font()->SetColor(clBlack);
    c->Brush()->SetColor(clBlue);
    // The text is far wider than the 10-pixel rectangle. The brush fills the whole rectangle, and
    // the pixel at x 12 stays white, so the text is clipped to it.
    c->TextRect(Rect(0, 0, 10, 20), 0, 0, L"WWWWWWWW");
    EXPECT_EQ(clBlue, c->Pixels(9, 19)); // the whole rectangle is filled
    EXPECT_EQ(clWhite, c->Pixels(12, 5)); // nothing drawn past it
}

TEST(TFontHandle, MadeAgainAfterEveryChangeAndUsedByTheCanvas)
{
    std::unique_ptr<TFont> f(new TFont);
    EXPECT_EQ(L"Tahoma", f->Name());
    EXPECT_EQ(8, f->Size());
    EXPECT_EQ(clWindowText, f->Color());
    EXPECT_EQ(DEFAULT_CHARSET, f->Charset());

    LOGFONTW lf = FontOf(f->Handle());
    EXPECT_EQ(f->Height(), lf.lfHeight);
    f->SetSize(20);
    f->SetStyle({fsBold, fsItalic});
    lf = FontOf(f->Handle());
    // Size is in points. The handle's height is minus Size scaled from 72 per inch to
    // PixelsPerInch. For example, 20 points at 96 gives -MulDiv(20, 96, 72) = -27.
    EXPECT_EQ(-::MulDiv(20, f->PixelsPerInch(), 72), lf.lfHeight);
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_EQ(20, f->Size());

    // A canvas picks the changed font up at its next use.
    auto b = WhiteBitmap(10, 10);
    TCanvas* c = b->Canvas();
    c->Font()->SetHeight(-8);
    const int small = c->TextHeight(L"Xy");
    c->Font()->SetHeight(-30);
    // Going from height -8 to -30 should add more than 10 pixels to the measured text height.
    EXPECT_GT(c->TextHeight(L"Xy"), small + 10);
    EXPECT_EQ(c->Font()->Handle(), ::GetCurrentObject(c->Handle(), OBJ_FONT));
}

TEST(TFontAssign, CopiesAttributesAndTellsOnChange)
{
    struct Listener : TObject {
        int Calls = 0;
        void Changed(TObject*) { ++Calls; }
    } listener;
    std::unique_ptr<TFont> a(new TFont), b(new TFont);
    b->OnChange = Bind(&listener, &Listener::Changed);
    a->SetName(L"Arial");
    a->SetHeight(-13);
    a->SetColor(clRed);
    a->SetStyle({fsUnderline});
    a->SetCharset(HANGUL_CHARSET);
    b->Assign(a.get());
    // One Assign notifies once, even though five attributes changed.
    EXPECT_EQ(1, listener.Calls);
    EXPECT_EQ(L"Arial", b->Name());
    EXPECT_EQ(-13, b->Height());
    EXPECT_EQ(clRed, b->Color());
    EXPECT_TRUE(b->Style() == TFontStyles({fsUnderline}));
    EXPECT_EQ(HANGUL_CHARSET, b->Charset());

    // The same font again: the handle stays and no one is told; any one
    // attribute that differs makes a new font.
    const HFONT kept = b->Handle();
    b->Assign(a.get());
    EXPECT_EQ(1, listener.Calls);
    EXPECT_EQ(kept, b->Handle());
    const std::function<void(TFont*)> changes[] = {
        [](TFont* f) { f->SetName(L"Tahoma"); },   [](TFont* f) { f->SetHeight(-14); },
        [](TFont* f) { f->SetColor(clBlue); },     [](TFont* f) { f->SetStyle({fsBold}); },
        [](TFont* f) { f->SetCharset(ANSI_CHARSET); }, [](TFont* f) { f->SetPitch(fpFixed); }};
    int calls = listener.Calls;
    // Each variant differs from a in one attribute. Assigning it and then a again notifies both
    // times, so calls rises by two per variant.
    for (const auto& change : changes) {
        std::unique_ptr<TFont> other(new TFont);
        other->Assign(a.get());
        change(other.get());
        b->Assign(other.get());
        EXPECT_EQ(++calls, listener.Calls);
        b->Assign(a.get());
        EXPECT_EQ(++calls, listener.Calls);
    }
    std::unique_ptr<TBrush> brush(new TBrush);
    EXPECT_THROW(b->Assign(brush.get()), EConvertError);

    // An adopted handle gives its attributes and is owned from then on.
    LOGFONTW lf{};
    lf.lfHeight = -21;
    lf.lfWeight = FW_BOLD;
    lstrcpyW(lf.lfFaceName, L"Courier New");
    b->SetHandle(::CreateFontIndirectW(&lf));
    EXPECT_EQ(L"Courier New", b->Name());
    EXPECT_EQ(-21, b->Height());
    EXPECT_TRUE(b->Style().Contains(fsBold));
}

// An OnChange observer (a control's CM_FONTCHANGED among them) already gets
// a handle made from the new values; the old handle is deleted once the
// observers are done.
TEST(TGraphicsObjectChange, OnChangeSeesTheNewHandle)
{
    struct Listener : TObject {
        LOGFONTW Font{};
        LOGPEN Pen{};
        LOGBRUSH Brush{};
        HGDIOBJ Seen = nullptr;
        void FontChanged(TObject* s)
        {
            // The handle is read inside OnChange. The test later compares it with the font's
            // handle after the change, so the handle made before notifying is the one kept.
            Seen = static_cast<TFont*>(s)->Handle();
            Font = FontOf(static_cast<HFONT>(Seen));
        }
        void PenChanged(TObject* s) { ::GetObjectW(static_cast<TPen*>(s)->Handle(), sizeof(Pen), &Pen); }
        void BrushChanged(TObject* s) { ::GetObjectW(static_cast<TBrush*>(s)->Handle(), sizeof(Brush), &Brush); }
    } l;
    std::unique_ptr<TFont> font(new TFont);
    std::unique_ptr<TPen> pen(new TPen);
    std::unique_ptr<TBrush> brush(new TBrush);
    font->OnChange = Bind(&l, &Listener::FontChanged);
    pen->OnChange = Bind(&l, &Listener::PenChanged);
    brush->OnChange = Bind(&l, &Listener::BrushChanged);

    HGDIOBJ old = font->Handle();
    font->SetHeight(-30);
    EXPECT_EQ(-30, l.Font.lfHeight);
    // GetObjectType returns 0 for a deleted object, so the old handle is gone by the time
    // SetHeight returns.
    EXPECT_EQ(0u, ::GetObjectType(old));
    EXPECT_EQ(l.Seen, font->Handle());

    font->SetStyle({fsItalic});
    EXPECT_TRUE(l.Font.lfItalic);

    old = font->Handle();
    LOGFONTW lf{};
    lf.lfHeight = -17;
    lstrcpyW(lf.lfFaceName, L"Courier New");
    HFONT adopted = ::CreateFontIndirectW(&lf);
    font->SetHandle(adopted);
    // Observers see the adopted handle itself.
    EXPECT_EQ(adopted, l.Seen);
    EXPECT_EQ(-17, font->Height());
    // Adopting a handle deletes the one the font had before.
    EXPECT_EQ(0u, ::GetObjectType(old));

    old = pen->Handle();
    pen->SetWidth(5);
    EXPECT_EQ(5, l.Pen.lopnWidth.x);
    EXPECT_EQ(0u, ::GetObjectType(old));
    brush->SetColor(clRed);
    EXPECT_EQ(RGB(255, 0, 0), l.Brush.lbColor);
}

TEST(TCanvasShapes, PenBrushAndModes)
{
    auto b = WhiteBitmap(20, 20);
    TCanvas* c = b->Canvas();
    c->Pen()->SetColor(clRed);
    c->Brush()->SetColor(clLime);
    c->Rectangle(0, 0, 10, 10);
    // The pen draws the 1-pixel border at column 0, and the brush fills the inside.
    EXPECT_EQ(clRed, c->Pixels(0, 5));
    EXPECT_EQ(clLime, c->Pixels(5, 5));

    c->Brush()->SetStyle(bsClear);
    c->Pen()->SetStyle(psClear);
    c->Rectangle(10, 10, 20, 20);
    // With a clear pen and a clear brush, the rectangle leaves the white background as it was.
    EXPECT_EQ(clWhite, c->Pixels(10, 15));

    // XOR twice restores the picture.
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetColor(clWhite);
    c->Pen()->SetMode(pmXor);
    c->MoveTo(0, 15);
    c->LineTo(20, 15);
    // White XOR white gives black, and the second pass XORs it back to white. PenPos ends at the
    // end point of the last LineTo.
    EXPECT_EQ(clBlack, c->Pixels(5, 15));
    c->MoveTo(0, 15);
    c->LineTo(20, 15);
    EXPECT_EQ(clWhite, c->Pixels(5, 15));
    EXPECT_EQ(Point(20, 15), c->PenPos());

    c->Pen()->SetMode(pmCopy);
    c->Pen()->SetColor(clBlue);
    c->Brush()->SetColor(clBlue);
    // The triangle has its right angle at (19,0), and (18,2) lies inside it.
    c->Polygon({Point(12, 0), Point(19, 0), Point(19, 7)});
    EXPECT_EQ(clBlue, c->Pixels(18, 2));
}

TEST(TCanvasHandle, ForeignContextIsUsedAndGivenBackClean)
{
    auto b = WhiteBitmap(8, 8);
    MemoryDC dc(nullptr);
    HGDIOBJ before = ::GetCurrentObject(dc.Get(), OBJ_FONT);
    // The bitmap is taken from b by ReleaseHandle and selected into the memory context so the
    // context has pixels. SelectedObject puts the previous bitmap back on Restore.
    SelectedObject sel(dc.Get(), b->ReleaseHandle());
    {
        std::unique_ptr<TCanvas> c(new TCanvas);
        c->SetHandle(dc.Get());
        c->Brush()->SetColor(clRed);
        c->FillRect(Rect(0, 0, 4, 4));
        c->TextOut(0, 0, L"x");
        EXPECT_EQ(clRed, ::GetPixel(dc.Get(), 3, 3));
        // Letting the context go reselects the context's original font and leaves the canvas with
        // no handle, so drawing afterwards throws EInvalidOperation.
        c->SetHandle(nullptr);
        EXPECT_EQ(before, ::GetCurrentObject(dc.Get(), OBJ_FONT));
        EXPECT_FALSE(c->HandleAllocated());
        EXPECT_THROW(c->FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
    }
    // After ReleaseHandle the bitmap belongs to the test, so it is fetched from the context and
    // deleted once it is deselected.
    HBITMAP bmp = static_cast<HBITMAP>(::GetCurrentObject(dc.Get(), OBJ_BITMAP));
    sel.Restore();
    ::DeleteObject(bmp);
}

// Code that draws on Canvas->Handle() itself gets the canvas's current font,
// pen, brush, text colour and background, including changes made after the
// context was first handed out.
TEST(TCanvasHandle, DirectDrawingUsesTheCanvasObjects)
{
    auto b = WhiteBitmap(200, 80);
    TCanvas* c = b->Canvas();
    const int smallHeight = c->TextHeight(L"Wg");
    // The context is handed out before the font and brush change, and the later Handle call must
    // still bring those changes in.
    c->Handle();
    c->Font()->SetHeight(-40);
    c->Font()->SetStyle({fsBold});
    c->Font()->SetColor(clRed);
    c->Brush()->SetStyle(bsClear);

    HDC dc = c->Handle();
    EXPECT_EQ(c->Font()->Handle(), ::GetCurrentObject(dc, OBJ_FONT));
    EXPECT_EQ(c->Pen()->Handle(), ::GetCurrentObject(dc, OBJ_PEN));
    EXPECT_EQ(c->Brush()->Handle(), ::GetCurrentObject(dc, OBJ_BRUSH));
    RECT r{};
    ::DrawTextW(dc, L"Wg", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // TextExtent agrees with what DrawText computes on the same context.
    EXPECT_EQ(c->TextExtent(L"Wg"), TSize(r.right, r.bottom));
    EXPECT_GE(r.bottom, 40);
    EXPECT_GT(r.bottom, smallHeight * 2);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    EXPECT_GT(tm.tmWeight, FW_NORMAL);   // the face found may only come semi-bold

    RECT all = {0, 0, 200, 80};
    ::DrawTextW(c->Handle(), L"W", -1, &all, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(CountPixels(b.get(), clRed), 200);   // far more than an 8-point W covers
    EXPECT_EQ(clWhite, c->Pixels(199, 79));          // clear brush: no background box

    // A solid brush gives the text an opaque background in its colour.
    c->Brush()->SetColor(clYellow);
    all = {0, 0, 200, 80};
    ::DrawTextW(c->Handle(), L"W", -1, &all, DT_SINGLELINE | DT_NOPREFIX);
    // Yellow pixels can only come from the text's background box.
    EXPECT_GT(CountPixels(b.get(), clYellow), 20);
}

// Handing out the context any number of times selects each object once, and
// letting the context go puts its own objects back.
TEST(TCanvasHandle, SelectionsAreGivenBackWithTheContext)
{
    MemoryDC dc(nullptr);
    const HGDIOBJ font = ::GetCurrentObject(dc.Get(), OBJ_FONT);
    const HGDIOBJ pen = ::GetCurrentObject(dc.Get(), OBJ_PEN);
    const HGDIOBJ brush = ::GetCurrentObject(dc.Get(), OBJ_BRUSH);
    HFONT ours = nullptr;
    {
        std::unique_ptr<TCanvas> c(new TCanvas);
        c->SetHandle(dc.Get());
        // Handing out the context twice must not select twice; restoring exactly the originals
        // below shows it.
        c->Handle();
        c->Handle();
        c->Pen()->SetWidth(3);   // pen selected out and in again
        EXPECT_EQ(c->Pen()->Handle(), ::GetCurrentObject(c->Handle(), OBJ_PEN));
        ours = c->Font()->Handle();
        c->SetHandle(nullptr);
        EXPECT_EQ(font, ::GetCurrentObject(dc.Get(), OBJ_FONT));
        EXPECT_EQ(pen, ::GetCurrentObject(dc.Get(), OBJ_PEN));
        EXPECT_EQ(brush, ::GetCurrentObject(dc.Get(), OBJ_BRUSH));
        c->SetHandle(dc.Get());
        c->Handle();
    }
    // The canvas went while its font was in the context: the font is out of
    // it and freed.
    EXPECT_EQ(font, ::GetCurrentObject(dc.Get(), OBJ_FONT));
    EXPECT_EQ(0u, ::GetObjectType(ours));
}

TEST(TCanvasCopy, CopyRectAndStretchDraw)
{
    auto src = WhiteBitmap(4, 4);
    src->Canvas()->SetPixels(0, 0, clRed);
    auto dst = WhiteBitmap(8, 8);
    // The 4x4 source is stretched to 8x8, so the red pixel at (0,0) covers (0,0) to (1,1): (1,1)
    // is red and (2,2) is white.
    dst->Canvas()->CopyRect(Rect(0, 0, 8, 8), src->Canvas(), Rect(0, 0, 4, 4));
    EXPECT_EQ(clRed, dst->Canvas()->Pixels(1, 1));
    EXPECT_EQ(clWhite, dst->Canvas()->Pixels(2, 2));
    dst->Canvas()->SetCopyMode(cmNotSrcCopy);
    dst->Canvas()->StretchDraw(Rect(4, 4, 8, 8), src.get());
    // cmNotSrcCopy inverts the source: red 0x0000FF becomes 0xFFFF00, which is clAqua.
    EXPECT_EQ(clAqua, dst->Canvas()->Pixels(4, 4)); // red inverted
}

TEST(TCanvasLock, CountsNestedLocks)
{
    std::unique_ptr<TCanvas> c(new TCanvas);
    c->Lock();
    c->Lock();
    EXPECT_EQ(2, c->LockCount());
    c->Unlock();
    c->Unlock();
    EXPECT_EQ(0, c->LockCount());
    c->Unlock(); // one too many does no harm
    EXPECT_EQ(0, c->LockCount());
}

// A canvas that was locked gives back what its lock took when it goes (every
// control's canvas is locked while the control paints).
TEST(TCanvasLock, AFreedCanvasKeepsNoMemory)
{
    // Runs Lock, Unlock and a TryLock round on a fresh canvas, then frees it. The call before
    // measuring lets any one-time allocations happen first, so 100 runs may add at most 256 bytes.
    auto lockedAndFreed = [] {
        std::unique_ptr<TCanvas> c(new TCanvas);
        c->Lock();
        c->Unlock();
        if (c->TryLock())
            c->Unlock();
    };
    lockedAndFreed();
    const std::size_t before = HeapBusyBytes();
    for (int i = 0; i < 100; ++i)
        lockedAndFreed();
    const std::size_t after = HeapBusyBytes();
    EXPECT_LE(after, before + 256) << "the heaps grew by " << after - before << " bytes";
}

TEST(Colors, SystemColoursAndNames)
{
    EXPECT_EQ(TColor(::GetSysColor(COLOR_BTNFACE)), ColorToRGB(clBtnFace));
    EXPECT_EQ(TColor(::GetSysColor(COLOR_WINDOWTEXT)), ColorToRGB(clWindowText));
    // clNone and clDefault are not system colours and pass through unchanged, as does a plain RGB
    // value.
    EXPECT_EQ(clNone, ColorToRGB(clNone));
    EXPECT_EQ(clDefault, ColorToRGB(clDefault));
    EXPECT_EQ(0x123456, ColorToRGB(0x123456));

    struct Case {
        const wchar_t* Text;
        TColor Value;
        const wchar_t* Back;
    };
    // Each case parses Text and converts Value back. Names match regardless of case, clLtGray
    // comes back as clSilver, and decimal or $-hex text is accepted. A value with no name is
    // written as eight hex digits.
    for (Case c : {Case{L"clRed", 0x0000FF, L"clRed"}, Case{L"CLBTNFACE", clBtnFace, L"clBtnFace"},
                   Case{L"clLtGray", clSilver, L"clSilver"}, Case{L"$00123456", 0x123456, L"$00123456"},
                   Case{L"16711935", clFuchsia, L"clFuchsia"}, Case{L"clNone", 0x1FFFFFFF, L"clNone"},
                   Case{L"$FF000030", TColor(0xFF000030), L"$FF000030"}}) {
        EXPECT_EQ(c.Value, StringToColor(c.Text)) << c.Text;
        EXPECT_EQ(UnicodeString(c.Back), ColorToString(c.Value)) << c.Text;
    }
    EXPECT_THROW(StringToColor(L"clNoSuchColour"), EConvertError);
}

TEST(Colors, ColourTableOrder)
{
    struct Collector : TObject {
        std::vector<UnicodeString> Names;
        void Add(const UnicodeString& s) { Names.push_back(s); }
    } names;
    GetColorValues(Bind(&names, &Collector::Add));
    // The table holds 52 names in a fixed order. The indexes checked fix some positions, from
    // clBlack first to clWindowText last.
    ASSERT_EQ(52u, names.Names.size());
    EXPECT_EQ(L"clBlack", names.Names[0]);
    EXPECT_EQ(L"clWhite", names.Names[15]);
    EXPECT_EQ(L"clMedGray", names.Names[19]);
    EXPECT_EQ(L"clActiveBorder", names.Names[20]);
    EXPECT_EQ(L"clDefault", names.Names[29]);
    EXPECT_EQ(L"clNone", names.Names[45]);
    EXPECT_EQ(L"clWindowText", names.Names[51]);
}

// Form resources set font, brush and pen properties by name, with the
// colour and charset identifiers.
TEST(GraphicsObjectsPublished, PropertiesByName)
{
    std::unique_ptr<TFont> f(new TFont);
    SetStrProp(f.get(), L"Name", L"Arial");
    SetOrdProp(f.get(), L"Height", -11);
    SetSetProp(f.get(), L"Style", L"[fsBold,fsUnderline]");
    int64_t v = 0;
    ASSERT_TRUE(IdentToIntOfType(L"TColor", L"clBtnFace", v));
    SetOrdProp(f.get(), L"Color", v);
    // The identifier HANGEUL_CHARSET maps to the HANGUL_CHARSET value, and IntToIdentOfType maps
    // values back to identifiers.
    ASSERT_TRUE(IdentToIntOfType(L"TFontCharset", L"HANGEUL_CHARSET", v));
    SetOrdProp(f.get(), L"Charset", v);
    EXPECT_EQ(L"Arial", f->Name());
    EXPECT_EQ(-11, f->Height());
    EXPECT_TRUE(f->Style() == TFontStyles({fsBold, fsUnderline}));
    EXPECT_EQ(clBtnFace, f->Color());
    EXPECT_EQ(HANGUL_CHARSET, f->Charset());
    UnicodeString ident;
    EXPECT_TRUE(IntToIdentOfType(L"TFontCharset", DEFAULT_CHARSET, ident));
    EXPECT_EQ(L"DEFAULT_CHARSET", ident);

    std::unique_ptr<TPen> p(new TPen);
    SetEnumProp(p.get(), L"Mode", L"pmXor");
    EXPECT_EQ(pmXor, p->Mode());
    std::unique_ptr<TBrush> b(new TBrush);
    SetEnumProp(b.get(), L"Style", L"bsClear");
    EXPECT_EQ(bsClear, b->Style());
}
