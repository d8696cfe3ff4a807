/*
 * Parses a skin's gradient text into pieces and paints them into a bitmap. Pieces are painted as
 * rows through kvPaint::PaintGradRows, or, when the first piece's Mode1 is 2, as four shaded
 * triangles through msimg32's GradientFill. A static object loads the library at start-up and
 * resolves GradientFill once; without it, the triangle mode paints nothing.
 */
#include "skin/paint/sGradient.h"

#include <algorithm>

#include "classlib/rtl/SysUtils.h"
#include "skin/base/kvntUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGradient_Fill.h"

// Null until UnitLife's constructor resolves it, and again after its destructor.
TGradientFill kvGradientFill = nullptr;

namespace {

// Loads msimg32 at start-up and lets it go at the end.
struct TUnitLife {
    HMODULE Lib = nullptr;
    TUnitLife()
    {
        Lib = ::LoadLibraryW(L"msimg32.dll");
        if (Lib)
            kvGradientFill = reinterpret_cast<TGradientFill>(::GetProcAddress(Lib, "GradientFill"));
    }
    ~TUnitLife()
    {
        // The pointer is cleared before the module is unloaded, so nothing calls into a freed
        // library.
        kvGradientFill = nullptr;
        if (Lib)
            ::FreeLibrary(Lib);
    }
} UnitLife;

TRIVERTEX Vertex(LONG X, LONG Y, TColor C)
{
    TRIVERTEX v = {};
    v.x = X;
    v.y = Y;
    // TRIVERTEX channels are 16-bit, so each 8-bit channel goes to the high byte: 0x80 becomes
    // 0x8000.
    v.Red = COLOR16(RedOf(C) << 8);
    v.Green = COLOR16(GreenOf(C) << 8);
    v.Blue = COLOR16(BlueOf(C) << 8);
    return v;
}

// Four triangles from the corners to the centre, one colour a vertex.
void PaintTriangles(TBitmap* Bmp, const TRect& R, const TsGradArray& Data)
{
    if (!kvGradientFill)
        return;
    TColor colors[5];
    for (int k = 0; k < 5; ++k)
        colors[k] = k < int(Data.size()) ? Data[std::size_t(k)].Color1 : colors[k - 1];
    TRIVERTEX v[5] = {
        Vertex(R.left, R.top, colors[0]),
        Vertex(R.left + R.Width() / 2, R.top + R.Height() / 2, colors[1]),
        Vertex(R.right, R.top, colors[2]),
        Vertex(R.right, R.bottom, colors[3]),
        Vertex(R.left, R.bottom, colors[4]),
    };
    // Vertex 1 is the centre, and each triangle joins it to two corners.
    GRADIENT_TRIANGLE t[4] = {{0, 1, 2}, {1, 2, 3}, {0, 1, 4}, {4, 1, 3}};
    kvGradientFill(Bmp->Canvas()->Handle(), v, 5, t, 4, GRADIENT_FILL_TRIANGLE);
}

} // namespace

void PrepareGradArray(const UnicodeString& Text, TsGradArray& Data)
{
    // Words are the runs between ";"s; every five make a piece, of which
    // the first four are read.  The words are read in place: a skin load
    // prepares every section's gradients.
    Data.clear();
    if (Text.empty())
        return;
    const std::wstring_view text(Text);
    const auto nextWord = [&text](size_t& At) {
        while (At < text.size() && text[At] == L';')
            ++At;
        const size_t start = At;
        while (At < text.size() && text[At] != L';')
            ++At;
        return text.substr(start, At - start);
    };
    size_t words = 0;
    // The first pass only counts words; runs of ";" are skipped, so the only empty word is the one
    // past the end.
    for (size_t at = 0; !nextWord(at).empty();)
        ++words;
    // An incomplete trailing group is dropped: 12 words make 2 pieces, and the last 2 words are
    // ignored.
    Data.resize(words / 5);
    // Unreadable text raises as StrToInt does.
    const auto number = [](std::wstring_view Word) {
        int v;
        return TryTextToInt(Word, v) ? v : StrToInt(UnicodeString(Word));
    };
    size_t at = 0;
    for (TsGradPie& p : Data) {
        // Negative colours become 0, and Percent is held to 0..100.
        p.Color1 = std::max(0, number(nextWord(at)));
        p.Color2 = std::max(0, number(nextWord(at)));
        p.Percent = std::clamp(number(nextWord(at)), 0, 100);
        p.Mode1 = number(nextWord(at));
        nextWord(at);
    }
}

void PaintGrad(TBitmap* Bmp, const TRect& R, const UnicodeString& Text)
{
    TsGradArray data;
    PrepareGradArray(Text, data);
    PaintGrad(Bmp, R, data, 0, 0);
}

void PaintGrad(TBitmap* Bmp, const TRect& R, const TsGradArray& Data, int OffsetX, int OffsetY)
{
    if (!Bmp || Bmp->Empty() || Data.empty())
        return;
    // R is clipped to the bitmap before either painter sees it.
    const TRect clipped(std::max<LONG>(R.left, 0), std::max<LONG>(R.top, 0), std::min<LONG>(R.right, Bmp->Width()),
                        std::min<LONG>(R.bottom, Bmp->Height()));
    // The triangle mode is decided by the first piece alone.
    if (Data[0].Mode1 == 2) {
        if (!clipped.IsEmpty())
            PaintTriangles(Bmp, clipped, Data);
        return;
    }
    std::vector<TkvGradPiece> pieces;
    pieces.reserve(Data.size());
    for (const TsGradPie& p : Data)
        pieces.push_back({p.Color1, p.Color2, p.Percent, p.Mode1, p.Mode2});
    kvPaint::PaintGradRows(RowsOf(Bmp), KvRect(clipped), pieces, OffsetY);
}
