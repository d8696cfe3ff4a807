#include <gtest/gtest.h>

#include "GalleryLook.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>

#include "classlib/controls/StdCtrls.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sLabel.h"
#include "skin/controls/sUpDown.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sSkinManager.h"
#include "skin/editors/sColorDialog.h"
#include "skin/editors/sComboBoxes.h"
#include "skin/forms/sSkinProvider.h"
#include "skin/forms/sSkinProvider_Adapter.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils.h"
#include "tests/support/TextInk.h"

#ifndef KV_ARTIFACTS
#error "KV_ARTIFACTS names the folder of test pictures"
#endif

namespace gallery {

uint32_t RgbOf(TColor C)
{
    return textink::RgbOfColorRef(COLORREF(ColorToRGB(C)));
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

TPhoto::TPhoto(TScreenReading Reading) : FReading(std::move(Reading))
{
    // A picture without its pixels holds none of the area.
    if (FReading.Pixels.size() != std::size_t(FReading.Area.Width()) * std::size_t(FReading.Area.Height()))
        FReading.Area = TRect();
}

TPhoto TPhoto::OfScreen(const TRect& Area)
{
    return TPhoto(ReadScreenWhenShown(Area));
}

TPhoto TPhoto::Part(const TRect& Area) const
{
    TRect cut;
    if (!::IntersectRect(&cut, &Area, &FReading.Area))
        return TPhoto();
    // The part of a reading: what the whole reading found, its own pixels.
    TScreenReading part;
    part.Area = cut;
    part.Settled = FReading.Settled;
    part.Readings = FReading.Readings;
    part.Compared = FReading.Compared;
    part.Difference = FReading.Difference;
    part.Pixels.reserve(size_t(cut.Width()) * size_t(cut.Height()));
    for (int y = cut.top; y < cut.bottom; ++y)
        for (int x = cut.left; x < cut.right; ++x)
            part.Pixels.push_back(At(x, y));
    return TPhoto(std::move(part));
}

bool TPhoto::Save(const std::string& Name) const
{
    const std::string dir = KV_ARTIFACTS;
    ::CreateDirectoryA(dir.c_str(), nullptr);
    return FReading.SavePng(dir + "/" + Name + ".png");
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
            return w->CommonData() ? w->CommonData()->SkinIndex : -1;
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

namespace {

int Distance(uint32_t A, uint32_t B)
{
    return std::abs(int(A >> 16) - int(B >> 16)) + std::abs(int((A >> 8) & 0xFF) - int((B >> 8) & 0xFF)) +
           std::abs(int(A & 0xFF) - int(B & 0xFF));
}

// A pixel of a text in colour Text drawn on Ground: at least half way from
// the ground to the text's colour (a smoothed stroke's edge is not), and
// nearer the text than the ground.  No pixel is, for a text of the
// ground's own colour.
bool TextPixel(uint32_t C, uint32_t Text, uint32_t Ground)
{
    const int span = Distance(Text, Ground);
    return span >= 60 && Distance(C, Ground) * 2 >= span && Distance(C, Text) < Distance(C, Ground);
}

TRect ScreenClient(HWND Wnd)
{
    RECT c{};
    ::GetClientRect(Wnd, &c);
    POINT o{0, 0};
    ::ClientToScreen(Wnd, &o);
    return TRect(o.x, o.y, o.x + c.right, o.y + c.bottom);
}

// The colours of the skin's vertical scroll bar: track, thumb, buttons.
std::unordered_set<uint32_t> BarColours(TsSkinManager* M, const TSize& Size)
{
    std::unordered_set<uint32_t> out;
    for (const wchar_t* s : {L"SCROLLBAR1V", L"SCROLLSLIDERV", L"SCROLLBTNTOP", L"SCROLLBTNBOTTOM"})
        out.merge(SectionColours(M, s, Size, nullptr, clNone));
    return out;
}

void AddListParts(std::vector<TLookPart>& Parts, TsSkinManager* M, HWND List)
{
    const TRect client = ScreenClient(List);
    const int edit = M->GetSkinIndex(L"EDIT");
    if (!M->IsValidSkinIndex(edit))
        return;
    // Mostly the list's ground: its items' texts and the selection take a
    // small part of it.
    const TsGeneralData& g = M->gd[size_t(edit)];
    Parts.push_back(TLookPart{"list area", client, {RgbOf(g.Color)}, 50});

    // A list with more items than it shows scrolls, with the skin's bar in
    // the strip between its client area and its right border.
    const LRESULT count = ::SendMessageW(List, LB_GETCOUNT, 0, 0);
    const LRESULT item = ::SendMessageW(List, LB_GETITEMHEIGHT, 0, 0);
    if (count > 0 && item > 0 && count * item > client.Height()) {
        RECT w{};
        ::GetWindowRect(List, &w);
        const int border = client.left - w.left;
        TRect bar(client.right, client.top, w.right - border, client.bottom);
        if (bar.Width() < 8)
            bar = TRect();
        // The thumb alone covers a good part of the bar.
        Parts.push_back(TLookPart{"scroll bar", bar, BarColours(M, TSize{bar.Width(), bar.Height()}), 25});
    }

    // The selected row, when the list shows it whole: its text, in the
    // selection's colours or the list's own (a list that has not the focus
    // may show its selection without the band).
    const LRESULT sel = ::SendMessageW(List, LB_GETCURSEL, 0, 0);
    RECT r{};
    if (sel < 0 || ::SendMessageW(List, LB_GETITEMRECT, WPARAM(sel), LPARAM(&r)) == LB_ERR)
        return;
    TRect row(r);
    ::OffsetRect(&row, client.left, client.top);
    TRect shown;
    if (!::IntersectRect(&shown, &row, &client) || !::EqualRect(&shown, &row))
        return;
    Parts.push_back(TLookPart{"selected row", row, {}, 0, {RgbOf(clHighlightText), RgbOf(g.FontColor[1])}, 12});
}

// The marker beside the colour dialog's brightness bar: a small triangle
// in the skin's text colour, in the strip right of the bar.
void AddMarkerPart(std::vector<TLookPart>& Parts, TsSkinManager* M, HWND Dialog)
{
    auto* f = dynamic_cast<TsColorDialogForm*>(FindControl(Dialog));
    if (!f || !f->GradPanel)
        return;
    const TRect bar = ScreenClient(f->GradPanel->Handle());
    TRect strip(bar.right, bar.top - 5, bar.right + 8, bar.bottom + 5);
    Parts.push_back(TLookPart{"brightness marker", strip, {}, 0, {RgbOf(M->GetGlobalFontColor())}, 20});
}

} // namespace

testing::AssertionResult ShowsPart(const TPhoto& Photo, const TLookPart& Part)
{
    if (Part.Area.IsEmpty())
        return testing::AssertionFailure() << Part.Name << ": not shown";
    // The part's ground: its most common colour.
    std::unordered_map<uint32_t, int> counts;
    for (int y = Part.Area.top; y < Part.Area.bottom; ++y)
        for (int x = Part.Area.left; x < Part.Area.right; ++x)
            ++counts[Photo.At(x, y)];
    const uint32_t ground =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    int own = 0, text = 0, all = 0;
    for (const auto& [c, n] : counts) {
        all += n;
        if (Part.Colours.count(c))
            own += n;
        if (std::any_of(Part.Texts.begin(), Part.Texts.end(), [&](uint32_t t) { return TextPixel(c, t, ground); }))
            text += n;
    }
    const bool ok = own * 100 >= Part.Share * all && text >= Part.TextPixels;
    auto r = ok ? testing::AssertionSuccess() : testing::AssertionFailure();
    r << Part.Name << ": " << own << " of " << all << " pixels the part's own (" << Part.Share << "% wanted)";
    if (!Part.Texts.empty())
        r << ", " << text << " of its text (" << Part.TextPixels << " wanted)";
    return r;
}

std::vector<TLookPart> PopupParts(TsSkinManager* Manager, TPopupLook Look, HWND Popup)
{
    std::vector<TLookPart> parts;
    switch (Look) {
    case TPopupLook::List:
        AddListParts(parts, Manager, Popup);
        break;
    case TPopupLook::ColourDialog:
        AddMarkerPart(parts, Manager, Popup);
        break;
    case TPopupLook::Whole:
        break;
    }
    return parts;
}

std::vector<TLookPart> ControlParts(const TGallery& G, const TGalleryItem& Item)
{
    std::vector<TLookPart> parts;
    auto* c = dynamic_cast<TWinControl*>(Item.Control);
    const bool edit = dynamic_cast<TCustomEdit*>(c) != nullptr;
    const bool combo = dynamic_cast<TsCommonCombo*>(c) || dynamic_cast<TCustomComboBox*>(c);
    if (!edit && !combo)
        return parts;
    TsSkinManager* m = G.Manager();
    const int shown = ShownSection(G, Item);
    if (!m->IsValidSkinIndex(shown))
        return parts;
    // Inside the frame, left of a drop-down button.
    TRect field = G.ScreenRect(Item);
    ::InflateRect(&field, -3, -3);
    if (combo)
        field.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    const TsGeneralData& g = m->gd[size_t(shown)];
    TLookPart p{"edit field", field, {}, 0, {}, 12};
    // The section's text colours, the control's own, or the selection's.
    for (TColor t : {g.FontColor[1], g.HotFontColor[1], c->Font()->Color(), TColor(clHighlightText)})
        if (t != clNone && t != TColor(-1))
            p.Texts.push_back(RgbOf(t));
    parts.push_back(p);
    return parts;
}

} // namespace gallery
