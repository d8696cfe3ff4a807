// The skinned column header's geometry and pictures.
#include "skin/wrappers/kvSBUtils_Header.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "classlib/graphics/GdiHandles.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/wrappers/kvSBUtils_Paint.h"

namespace {

// Where the parts of one column go inside its picture: the text's
// rectangle, the sort arrow (image index, -1 none) and the column image.
struct TColumnLayout {
    TRect Text;
    int Arrow = -1;
    TPoint ArrowPos;
    bool Image = false;
    TPoint ImagePos;
};

// Lays out a column of Width x Height whose text is Extent wide: the text
// inset by 4 and 1, after an image of ImageSize when the column shows one,
// the arrow 6 pixels after the text; aligned by the format's low bits
// (right: ending before the arrow; centred: image, text and arrow centred
// together).  A text that does not fit falls back to the left, after the
// image; pressed moves text and image by one pixel.
TColumnLayout LayoutColumn(int Width, int Height, int Format, int Extent, int Arrow, TSize ArrowSize, bool Image,
                           TSize ImageSize, bool Pressed)
{
    TColumnLayout l;
    const TRect inner(4, 1, Width - 4, Height - 1);
    const int imageW = Image ? int(ImageSize.cx) + 4 : 0;
    const int arrowW = Arrow >= 0 ? int(ArrowSize.cx) + 6 : 0;
    // The text's rectangle is a little wider than its ink.
    const int textWidth = Extent + 5;
    int textLeft = inner.left + imageW;
    switch (Format & HDF_JUSTIFYMASK) {
    case HDF_RIGHT: textLeft = std::max<int>(inner.right - arrowW - textWidth, inner.left + imageW); break;
    case HDF_CENTER:
        textLeft = std::max<int>(inner.left + (inner.Width() - imageW - textWidth - arrowW) / 2, inner.left) + imageW;
        break;
    default: break;
    }
    const int textRight = std::min<int>(textLeft + textWidth, inner.right - arrowW);
    l.Text = TRect(textLeft, inner.top, std::max(textRight, textLeft), inner.bottom);
    l.Arrow = Arrow;
    l.ArrowPos = TPoint(l.Text.right + 6, (Height - int(ArrowSize.cy)) / 2);
    l.Image = Image;
    l.ImagePos = TPoint(textLeft - imageW, (Height - int(ImageSize.cy)) / 2);
    if (Pressed) {
        OffsetRect(&l.Text, 1, 1);
        ++l.ImagePos.y;
    }
    return l;
}

void PaintColumnContent(const TkvHeaderLook& Look, TBitmap& Bmp, int Index, int State, int SectionIndex)
{
    TsSkinManager* m = Look.Manager;
    wchar_t text[258] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;
    item.pszText = text;
    item.cchTextMax = 258;
    if (!::SendMessageW(Look.Header, HDM_GETITEMW, WPARAM(Index), reinterpret_cast<LPARAM>(&item)))
        return;
    TCanvas* canvas = Bmp.Canvas();
    // The canvas's own font: the text writer sets its colour, which would
    // put back a font selected beside it.
    AssignWndFont(canvas, Look.List);
    HDC bdc = canvas->Handle();
    BkModeScope mode(bdc, TRANSPARENT);
    TCustomImageList* images = Look.Images;
    const bool image = images && (item.fmt & (HDF_IMAGE | HDF_OWNERDRAW));
    int arrow = -1;
    if (item.fmt & HDF_SORTDOWN)
        arrow = m->GetMaskIndex(m->ConstData.IndexScrollBottom, s_ScrollBtnBottom, s_GlyphMask);
    else if (item.fmt & HDF_SORTUP)
        arrow = m->GetMaskIndex(m->ConstData.IndexScrollTop, s_ScrollBtnTop, s_GlyphMask);
    const TSize arrowSize = arrow >= 0 ? m->MaskSize(arrow) : TSize{0, 0};
    SIZE extent{};
    ::GetTextExtentPoint32W(bdc, text, ::lstrlenW(text), &extent);
    const TColumnLayout l = LayoutColumn(Bmp.Width(), Bmp.Height(), item.fmt, int(extent.cx), arrow, arrowSize, image,
                                         image ? TSize{images->Width(), images->Height()} : TSize{0, 0}, State == 2);
    if (l.Arrow >= 0)
        DrawSkinGlyph(&Bmp, l.ArrowPos, State, 1, m->ma[size_t(l.Arrow)], MakeCacheInfo(&Bmp));
    TRect r = l.Text;
    kvWriteTextEx(canvas, text, true, r, DT_END_ELLIPSIS | DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER, SectionIndex,
                  State != 0, m);
    if (l.Image)
        images->Draw(canvas, l.ImagePos.x, l.ImagePos.y, item.iImage, Look.ImagesEnabled);
}

} // namespace

int HeaderIndexOfPosition(HWND Header, int Position)
{
    if (!Header || Position < 0)
        return -1;
    return int(::SendMessageW(Header, HDM_ORDERTOINDEX, WPARAM(Position), 0));
}

TRect HeaderPositionRect(HWND Header, int Position)
{
    // The column shown at a position is found through the order array
    // whatever the header's style, so that each column's rectangle goes with
    // its own text.
    TRect r;
    if (!Header || !::SendMessageW(Header, HDM_GETITEMRECT, WPARAM(HeaderIndexOfPosition(Header, Position)),
                                   reinterpret_cast<LPARAM>(&r)))
        return TRect();
    return r;
}

int HeaderPositionAt(HWND Header, const TPoint& P)
{
    if (!Header)
        return -2;
    POINT p{P.x, P.y};
    ::ScreenToClient(Header, &p);
    const int count = int(::SendMessageW(Header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const TRect r = HeaderPositionRect(Header, i);
        if (::PtInRect(&r, p))
            return i;
    }
    return -2;
}

int HeaderHotColumn(HWND Header, LPARAM ScreenPoint)
{
    const int position = HeaderPositionAt(Header, TPoint(GET_X_LPARAM(ScreenPoint), GET_Y_LPARAM(ScreenPoint)));
    return position >= 0 ? HeaderIndexOfPosition(Header, position) : -2;
}

int HeaderPressedColumn(HWND Header, LPARAM ClientPoint)
{
    if (!Header)
        return -1;
    HDHITTESTINFO hit{};
    hit.pt = {GET_X_LPARAM(ClientPoint), GET_Y_LPARAM(ClientPoint)};
    ::SendMessageW(Header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    return hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN) ? -1 : hit.iItem;
}

int HeaderColumnState(int Index, int Hover, int Pressed)
{
    if (Pressed >= 0)
        return Index >= 0 && Pressed == Index ? 2 : 0;
    return Index >= 0 && Index == Hover ? 1 : 0;
}

void PaintHeaderColumn(const TkvHeaderLook& Look, const TRect& R, int Index, HDC DC)
{
    const int w = R.Width(), h = R.Height();
    if (w <= 0 || h <= 0 || !Look.Manager || !DC)
        return;
    TBitmap bmp(w, h, pf24bit);
    const int state = HeaderColumnState(Index, Look.Hover, Look.Pressed);
    const int index = PaintSection(&bmp, s_ColHeader, s_Button, state, Look.Manager, TPoint(0, 0),
                                   ColorToRGB(Look.BackColor), nullptr);
    if (Index >= 0)
        PaintColumnContent(Look, bmp, Index, state, index);
    ::GdiFlush();
    ::BitBlt(DC, R.left, R.top, w, h, bmp.Canvas()->Handle(), 0, 0, SRCCOPY);
}

int PaintHeaderColumns(const TkvHeaderLook& Look, HDC DC)
{
    if (!Look.Header || !DC)
        return 0;
    const int count = int(::SendMessageW(Look.Header, HDM_GETITEMCOUNT, 0, 0));
    int right = 0, height = 0;
    for (int p = 0; p < count; ++p) {
        const TRect r = HeaderPositionRect(Look.Header, p);
        if (::IsRectEmpty(&r))
            continue;
        height = r.Height();
        PaintHeaderColumn(Look, r, HeaderIndexOfPosition(Look.Header, p), DC);
        right = std::max<int>(right, r.right);
    }
    TRect client;
    ::GetClientRect(Look.Header, &client);
    if (count == 0)
        height = client.Height();
    // What lies right of the last column looks like an empty column.
    const TRect rest(right, 0, client.right, client.bottom);
    if (!::IsRectEmpty(&rest))
        PaintHeaderColumn(Look, rest, -2, DC);
    return height;
}

// ---------------------------------------------------------------------------
// The paint entry.

void PaintHeaderFor(TkvHeaderPaintHost& Host, HDC DC)
{
    if (!DC || !Host.HeaderPaintable())
        return;
    if (const int h = PaintHeaderColumns(Host.HeaderLook(), DC); h > 0)
        Host.HeaderRowPainted(h);
}

bool HeaderPaintMessage(TkvHeaderPaintHost& Host, TMessage& Message)
{
    switch (Message.Msg) {
    case WM_PAINT: {
        TkvPaintScope paint(Host.HeaderLook().Header, reinterpret_cast<HDC>(Message.WParam));
        PaintHeaderFor(Host, paint.DC());
        Message.Result = 0;
        return true;
    }
    case WM_PRINTCLIENT:
        PaintHeaderFor(Host, reinterpret_cast<HDC>(Message.WParam));
        Message.Result = 0;
        return true;
    case WM_ERASEBKGND: Message.Result = 1; return true;
    case WM_PRINT: Host.PassOnHeader(Message); return true;
    default: return false;
    }
}
