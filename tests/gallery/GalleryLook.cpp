#include <gtest/gtest.h>

#include "GalleryLook.h"

#include <algorithm>
#include <sstream>

#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sLabel.h"
#include "skin/controls/sUpDown.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sSkinManager.h"
#include "skin/forms/sSkinProvider.h"
#include "skin/forms/sSkinProvider_Adapter.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils.h"
#include "tests/support/PngFile.h"

#ifndef KV_ARTIFACTS
#error "KV_ARTIFACTS names the folder of test pictures"
#endif

namespace gallery {

uint32_t RgbOf(TColor C)
{
    const COLORREF c = COLORREF(ColorToRGB(C));
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

namespace {

uint32_t Rgb(TColor C)
{
    return RgbOf(C);
}

uint32_t PixelOf(const TBitmapRows& Rows, int X, int Y)
{
    const uint8_t* p = Rows.Pixel(X, Y);
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

void AddPainted(std::unordered_set<uint32_t>& Out, TBitmap* Bmp)
{
    const TBitmapRows rows = Bmp->Rows();
    for (int y = 0; y < rows.Height; ++y)
        for (int x = 0; x < rows.Width; ++x)
            Out.insert(PixelOf(rows, x, y));
}

// The colours of the first state of an image of "GLOBALINFO" or else of
// Section, its key colour left out.
void AddGlyph(std::unordered_set<uint32_t>& Out, TsSkinManager* M, const wchar_t* Section, const wchar_t* Glyph)
{
    int i = M->GetMaskIndex(L"GLOBALINFO", Glyph);
    if (!M->IsValidImgIndex(i))
        i = M->GetMaskIndex(Section, Glyph);
    if (!M->IsValidImgIndex(i))
        return;
    const TsMaskData& md = M->ma[size_t(i)];
    TBitmap* src = md.Bmp ? md.Bmp : M->MasterBitmap;
    if (!src)
        return;
    const TRect r = md.Bmp ? TRect(0, 0, md.Bmp->Width(), md.Bmp->Height()) : md.R;
    const int w = WidthOfImage(md) > 0 ? WidthOfImage(md) : r.Width();
    const int h = HeightOfImage(md) > 0 ? HeightOfImage(md) : r.Height();
    TBitmap copy(w, h, pf24bit);
    ::BitBlt(copy.Canvas()->Handle(), 0, 0, w, h, src->Canvas()->Handle(), r.left, r.top, SRCCOPY);
    ::GdiFlush();
    std::unordered_set<uint32_t> colours;
    AddPainted(colours, &copy);
    colours.erase(0xFF00FF);
    Out.insert(colours.begin(), colours.end());
}

} // namespace

TPhoto TPhoto::OfScreen(const TRect& Area)
{
    TPhoto p;
    const TRect screen(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    p.FArea = TRect(std::max(Area.left, screen.left), std::max(Area.top, screen.top),
                    std::min(Area.right, screen.right), std::min(Area.bottom, screen.bottom));
    if (p.FArea.IsEmpty())
        return TPhoto();
    const int w = p.FArea.Width(), h = p.FArea.Height();
    TBitmap shot(w, h, pf24bit);
    {
        ScreenDC screenDC;
        ::BitBlt(shot.Canvas()->Handle(), 0, 0, w, h, screenDC, p.FArea.left, p.FArea.top, SRCCOPY);
    }
    ::GdiFlush();
    const TBitmapRows rows = shot.Rows();
    p.FPixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.FPixels[size_t(y) * size_t(w) + size_t(x)] = PixelOf(rows, x, y);
    return p;
}

uint32_t TPhoto::At(int X, int Y) const
{
    if (!FArea.Contains(TPoint(X, Y)))
        return 0;
    return FPixels[size_t(Y - FArea.top) * size_t(FArea.Width()) + size_t(X - FArea.left)];
}

TPhoto TPhoto::Part(const TRect& Area) const
{
    TPhoto p;
    p.FArea = TRect(std::max(Area.left, FArea.left), std::max(Area.top, FArea.top), std::min(Area.right, FArea.right),
                    std::min(Area.bottom, FArea.bottom));
    if (p.FArea.IsEmpty())
        return TPhoto();
    p.FPixels.reserve(size_t(p.FArea.Width()) * size_t(p.FArea.Height()));
    for (int y = p.FArea.top; y < p.FArea.bottom; ++y)
        for (int x = p.FArea.left; x < p.FArea.right; ++x)
            p.FPixels.push_back(At(x, y));
    return p;
}

bool TPhoto::Save(const std::string& Name) const
{
    if (FArea.IsEmpty())
        return false;
    TBitmap bmp(FArea.Width(), FArea.Height(), pf24bit);
    const TBitmapRows rows = bmp.Rows();
    for (int y = 0; y < rows.Height; ++y)
        for (int x = 0; x < rows.Width; ++x) {
            const uint32_t v = At(FArea.left + x, FArea.top + y);
            uint8_t* p = rows.Pixel(x, y);
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
            p[2] = uint8_t(v >> 16);
        }
    const std::string dir = KV_ARTIFACTS;
    ::CreateDirectoryA(dir.c_str(), nullptr);
    return pngfile::Write(&bmp, dir + "/" + Name + ".png");
}

std::unordered_set<uint32_t> SectionColours(TsSkinManager* Manager, const wchar_t* Section, const TSize& Size,
                                            const wchar_t* Glyph, TColor Ground)
{
    std::unordered_set<uint32_t> out;
    const int index = Manager->GetSkinIndex(Section);
    if (!Manager->IsValidSkinIndex(index))
        return out;
    TCacheInfo ci;
    ci.FillColor = Ground;
    ci.Ready = false;
    const int w = std::max<int>(Size.cx, 4), h = std::max<int>(Size.cy, 4);
    for (int state = 0; state < 2; ++state) {
        TBitmap b(w, h, pf24bit);
        FillDC(b.Canvas()->Handle(), TRect(0, 0, w, h), Ground);
        PaintItem(index, Section, ci, true, state, TRect(0, 0, w, h), TPoint(0, 0), &b, Manager);
        ::GdiFlush();
        AddPainted(out, &b);
    }
    // What a control left with the system's look shows too.
    for (int i = COLOR_SCROLLBAR; i <= COLOR_MENUBAR; ++i)
        out.erase(Rgb(TColor(::GetSysColor(i))));
    out.erase(0xFFFFFF);
    const TsGeneralData& g = Manager->gd[size_t(index)];
    for (int i = 1; i <= 5; ++i)
        for (TColor c : {g.FontColor[i], g.HotFontColor[i]})
            if (c != TColor(-1) && c != clNone)
                out.insert(Rgb(c));
    if (Glyph)
        AddGlyph(out, Manager, Section, Glyph);
    out.erase(Rgb(Ground));
    out.erase(0x000000);
    return out;
}

TColor GroundOf(const TGallery& G, const TGalleryItem& Item)
{
    TsSkinManager* m = G.Manager();
    TWinControl* parent = Item.Control ? Item.Control->Parent() : G.Form();
    int index = -1;
    if (parent && parent != G.Form())
        index = int(parent->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_GET_SKIN_INDEX), 0)) - 1;
    if (!m->IsValidSkinIndex(index))
        index = m->GetSkinIndex(L"FORM");
    return m->IsValidSkinIndex(index) ? m->gd[size_t(index)].Color : clBtnFace;
}

int ShownSection(const TGallery& G, const TGalleryItem& Item)
{
    TsSkinManager* m = G.Manager();
    if (auto* label = dynamic_cast<TsCustomLabel*>(Item.Control))
        return GetFontIndex(label, m->ConstData.IndexGLobalInfo, m);
    // The skinned up-down keeps no skin data: its first button tells.
    if (auto* upDown = dynamic_cast<TsUpDown*>(Item.Control))
        return upDown->SkinPainting() ? upDown->ButtonSection(UpDownFirstKind(upDown->Orientation() == udVertical))
                                      : -1;
    if (Item.Control) {
        const LRESULT r = Item.Control->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_GET_SKIN_INDEX), 0);
        if (r > 0)
            return int(r) - 1;
    }
    if (!Item.Control || dynamic_cast<TWinControl*>(Item.Control))
        if (TkvMainWnd* w = Kv_GetScrollWndFromHwnd(Item.Wnd()))
            return w->SkinData ? w->SkinData->SkinIndex : -1;
    // A standard graphic control: the handler the form's adapter gave it.
    if (TsSkinProvider* sp = GetSkinProvider(G.Form()); sp && sp->Adapter)
        for (const auto& g : sp->Adapter->GraphItems)
            if (g->Ctrl == Item.Control && g->SkinData)
                return g->SkinData->SkinIndex;
    return -1;
}

testing::AssertionResult ShowsSection(const TPhoto& Photo, const TRect& Area,
                                      const std::unordered_set<uint32_t>& Colours)
{
    int own = 0, black = 0, all = 0;
    for (int y = Area.top; y < Area.bottom; ++y)
        for (int x = Area.left; x < Area.right; ++x) {
            const uint32_t c = Photo.At(x, y);
            ++all;
            own += Colours.count(c) != 0;
            black += (c & 0xF0F0F0) == 0;
        }
    // A few pixels: the outline of a field, the glyph of a check box, the
    // letters of a label.
    const int wanted = std::min(12, all / 8);
    if (own >= wanted && black * 3 < all)
        return testing::AssertionSuccess() << own << " of " << all << " pixels the section's own";
    return testing::AssertionFailure() << own << " of " << all << " pixels the section's own (" << wanted
                                       << " wanted, " << Colours.size() << " colours), " << black << " black";
}

testing::AssertionResult ShowsItsSection(const TGallery& G, const TGalleryItem& Item, const TPhoto& Photo)
{
    const TRect r = G.ScreenRect(Item);
    const TGalleryKind& k = *Item.Kind;
    std::unordered_set<uint32_t> colours = SectionColours(G.Manager(), k.Shows ? k.Shows : k.Section,
                                                          TSize{r.Width(), r.Height()}, k.Glyph, GroundOf(G, Item));
    if (k.OwnColour != clNone)
        colours.insert(RgbOf(k.OwnColour));
    return ShowsSection(Photo, r, colours);
}

} // namespace gallery
