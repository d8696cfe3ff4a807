// Fonts, brushes, pens and the canvas.
#include "classlib/graphics/Graphics.h"

#include <algorithm>

namespace {

// Computed once, on the first call, by the initialising lambda; later calls return the stored
// value. If no screen context is available, or the device reports zero or less, the value falls
// back to 96, so the MulDiv divisions in TFont never divide by zero.
int ScreenPixelsPerInch()
{
    static const int ppi = [] {
        ScreenDC dc;
        int v = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 0;
        return v > 0 ? v : 96;
    }();
    return ppi;
}

// A colour as GDI takes it: system colours resolved, and the marks of clNone
// and clDefault dropped (GDI would read them as palette flags).
COLORREF GdiColor(TColor c)
{
    // System colours are resolved to RGB first. A top byte of 0x01 or 0x02 passes through whole;
    // any other top byte is cleared. For example, 0x20123456 becomes 0x00123456.
    const uint32_t v = uint32_t(ColorToRGB(c));
    const uint32_t flags = v & 0xFF000000u;
    return flags == 0x01000000u || flags == 0x02000000u ? v : v & 0x00FFFFFFu;
}

} // namespace

// ---------------------------------------------------------------------------
KV_BEGIN_PUBLISHED(TFont, TGraphicsObject)
    RegisterGraphicsIdents();
    B.Int(L"Charset", &C::Charset, &C::SetCharset, DEFAULT_CHARSET, L"TFontCharset");
    B.Int(L"Color", &C::Color, &C::SetColor, clWindowText, L"TColor");
    // Height and Size are two views of the same FHeight: SetSize converts points to pixels and
    // goes through SetHeight.
    B.Int(L"Height", &C::Height, &C::SetHeight, TPropInfo::NoDefault);
    B.Str(L"Name", &C::Name, &C::SetName, L"Tahoma");
    B.Enum(L"Pitch", &C::Pitch, &C::SetPitch, fpDefault, {L"fpDefault", L"fpVariable", L"fpFixed"}, L"TFontPitch");
    B.Int(L"Size", &C::Size, &C::SetSize, TPropInfo::NoDefault);
    B.Set(L"Style", &C::Style, &C::SetStyle, 0, {L"fsBold", L"fsItalic", L"fsUnderline", L"fsStrikeOut"},
          L"TFontStyles");
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TBrush, TGraphicsObject)
    RegisterGraphicsIdents();
    B.Int(L"Color", &C::Color, &C::SetColor, clWhite, L"TColor");
    B.Enum(L"Style", &C::Style, &C::SetStyle, bsSolid,
           {L"bsSolid", L"bsClear", L"bsHorizontal", L"bsVertical", L"bsFDiagonal", L"bsBDiagonal", L"bsCross",
            L"bsDiagCross"},
           L"TBrushStyle");
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TPen, TGraphicsObject)
    RegisterGraphicsIdents();
    B.Int(L"Color", &C::Color, &C::SetColor, clBlack, L"TColor");
    // RequiredState indexes its raster-operation table by Mode, and that table lists the
    // operations in the order of these names.
    B.Enum(L"Mode", &C::Mode, &C::SetMode, pmCopy,
           {L"pmBlack", L"pmWhite", L"pmNop", L"pmNot", L"pmCopy", L"pmNotCopy", L"pmMergePenNot", L"pmMaskPenNot",
            L"pmMergeNotPen", L"pmMaskNotPen", L"pmMerge", L"pmNotMerge", L"pmMask", L"pmNotMask", L"pmXor",
            L"pmNotXor"},
           L"TPenMode");
    // TPen::Handle indexes its GDI style table by Style, in the order of these names.
    B.Enum(L"Style", &C::Style, &C::SetStyle, psSolid,
           {L"psSolid", L"psDash", L"psDot", L"psDashDot", L"psDashDotDot", L"psClear", L"psInsideFrame"},
           L"TPenStyle");
    B.Int(L"Width", &C::Width, &C::SetWidth, 1);
KV_END_PUBLISHED

// ---------------------------------------------------------------------------
void TGraphicsObject::Changed()
{
    // The detached handle is held in old until the method returns, so it is released only after
    // OnChange has let a canvas select it out of its context.
    GdiHandleRef old = DetachHandle();
    if (OnChange)
        OnChange(this);
}

// ---------------------------------------------------------------------------
TFont::TFont() : FPixelsPerInch(ScreenPixelsPerInch())
{
    // A negative LOGFONT height asks for character height. At 96 pixels per inch, 8 points gives
    // MulDiv(8, 96, 72) = 11 (10.67 rounded), stored as -11.
    FHeight = -::MulDiv(8, FPixelsPerInch, 72);
}

void TFont::Assign(TPersistent* Source)
{
    // Anything that is not a TFont goes to the base class Assign at the end.
    if (auto* f = dynamic_cast<TFont*>(Source)) {
        if (f == this)
            return;
        // The size in points is what carries over between resolutions.
        const int height =
            f->FPixelsPerInch == FPixelsPerInch ? f->FHeight : -::MulDiv(f->Size(), FPixelsPerInch, 72);
        // An identical font keeps its handle, and the canvas that holds it
        // keeps it selected: controls assign their font before every
        // drawing, and a new handle is a font realised anew.  Only the
        // colour differing is a colour change (SetColor).
        const bool sameFace = f->FName == FName && height == FHeight && f->FStyle == FStyle &&
                              f->FCharset == FCharset && f->FPitch == FPitch;
        if (sameFace) {
            SetColor(f->FColor);
            return;
        }
        FName = f->FName;
        FHeight = height;
        FColor = f->FColor;
        FStyle = f->FStyle;
        FCharset = f->FCharset;
        FPitch = f->FPitch;
        Changed();
        return;
    }
    TGraphicsObject::Assign(Source);
}

void TFont::SetName(const UnicodeString& Value)
{
    // An empty name is ignored, so the font always keeps some face name.
    if (Value.empty() || Value == FName)
        return;
    FName = Value;
    Changed();
}

int TFont::Size() const
{
    // Rounds through MulDiv: a height of -11 at 96 ppi gives 11*72/96 = 8.25, reported as 8, so
    // SetSize(8) followed by Size() round-trips.
    return -::MulDiv(FHeight, 72, FPixelsPerInch);
}

void TFont::SetSize(int Value)
{
    SetHeight(-::MulDiv(Value, FPixelsPerInch, 72));
}

void TFont::SetHeight(int Value)
{
    // The equality check keeps the current handle, and the canvas selection, when nothing changes.
    if (Value == FHeight)
        return;
    FHeight = Value;
    Changed();
}

void TFont::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    // The colour is no part of the GDI font: the handle stays (a canvas
    // holding it only sets its text colour anew).
    if (OnChange)
        OnChange(this);
}

void TFont::SetStyle(TFontStyles Value)
{
    if (Value == FStyle)
        return;
    FStyle = Value;
    Changed();
}

void TFont::SetCharset(TFontCharset Value)
{
    if (Value == FCharset)
        return;
    FCharset = Value;
    Changed();
}

void TFont::SetPitch(TFontPitch Value)
{
    if (Value == FPitch)
        return;
    FPitch = Value;
    Changed();
}

HFONT TFont::Handle()
{
    // The handle is built lazily from the fields. Through GdiHandleRef::Font, fonts with identical
    // attributes share one cached GDI handle, and a failure throws instead of returning null.
    if (!FHandle) {
        LOGFONTW lf{};
        lf.lfHeight = FHeight;
        lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = FStyle.Contains(fsItalic);
        lf.lfUnderline = FStyle.Contains(fsUnderline);
        lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
        lf.lfCharSet = FCharset;
        lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
        lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        lf.lfQuality = DEFAULT_QUALITY;
        lf.lfPitchAndFamily = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
        // lstrcpynW truncates a longer name to LF_FACESIZE - 1 characters and always terminates
        // it.
        lstrcpynW(lf.lfFaceName, FName.c_str(), LF_FACESIZE);
        FHandle = GdiHandleRef::Font(lf);
        if (!FHandle)
            throw EOutOfResources(L"Out of system resources");
    }
    return static_cast<HFONT>(FHandle.Get());
}

void TFont::SetHandle(HFONT Value)
{
    if (Value == FHandle.Get())
        return;
    LOGFONTW lf{};
    // A null handle skips the check. It leaves the font with no handle and with its fields
    // unchanged, so the next Handle() call builds one again from the fields.
    if (Value && ::GetObjectW(Value, sizeof(lf), &lf) != sizeof(lf))
        throw EInvalidGraphic(L"Invalid font handle");
    // The old handle outlives OnChange, which lets a canvas select it out.
    GdiHandleRef old = std::move(FHandle);
    // If the handle came from the shared cache, Adopt adds a reference to it. Otherwise this font
    // now owns the handle, and Reset will delete it with DeleteObject.
    FHandle = GdiHandleRef::Adopt(Value);
    if (Value)
        SetAttributes(lf);
    if (OnChange)
        OnChange(this);
}

void TFont::SetLogFont(const LOGFONTW& Value)
{
    // Reference counts for a new entry: 1 after Font, 2 after SetHandle adopts it, then back to 1
    // when shared goes out of scope at return.
    GdiHandleRef shared = GdiHandleRef::Font(Value);
    if (!shared)
        throw EOutOfResources(L"Out of system resources");
    // SetHandle takes a reference of its own; this one goes at the end.
    SetHandle(static_cast<HFONT>(shared.Get()));
}

void TFont::SetAttributes(const LOGFONTW& lf)
{
    // The colour and the pixels-per-inch value are not part of a LOGFONT and keep their current
    // values. The height is stored exactly as given.
    FName = lf.lfFaceName;
    FHeight = lf.lfHeight;
    FStyle = TFontStyles();
    // Only weights of FW_BOLD (700) and above count as bold, so a semibold weight of 600 reads
    // back as not bold.
    if (lf.lfWeight >= FW_BOLD)
        FStyle.Include(fsBold);
    if (lf.lfItalic)
        FStyle.Include(fsItalic);
    if (lf.lfUnderline)
        FStyle.Include(fsUnderline);
    if (lf.lfStrikeOut)
        FStyle.Include(fsStrikeOut);
    FCharset = lf.lfCharSet;
    // The low two bits of lfPitchAndFamily hold the pitch; the family bits above them are ignored.
    switch (lf.lfPitchAndFamily & 3) {
    case FIXED_PITCH: FPitch = fpFixed; break;
    case VARIABLE_PITCH: FPitch = fpVariable; break;
    default: FPitch = fpDefault;
    }
}

// ---------------------------------------------------------------------------
void TBrush::Assign(TPersistent* Source)
{
    if (auto* b = dynamic_cast<TBrush*>(Source)) {
        if (b == this)
            return;
        FColor = b->FColor;
        FStyle = b->FStyle;
        // Changed runs even when the source holds equal values, so the handle is always dropped
        // and rebuilt.
        Changed();
        return;
    }
    TGraphicsObject::Assign(Source);
}

void TBrush::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    // A cleared brush that gets a colour paints again.
    if (FStyle == bsClear)
        FStyle = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value)
{
    if (Value == FStyle)
        return;
    FStyle = Value;
    Changed();
}

HBRUSH TBrush::Handle()
{
    if (!FHandle) {
        LOGBRUSH lb{};
        // The colour is filled in for every style. For a hollow brush, GdiHandleRef::Brush leaves
        // it out of the cache key, so all clear brushes share one handle.
        lb.lbColor = GdiColor(FColor);
        // bsSolid and bsClear map directly. Every later style is a hatch whose code is its
        // distance from bsHorizontal, which relies on the enum's order.
        switch (FStyle) {
        case bsSolid: lb.lbStyle = BS_SOLID; break;
        case bsClear: lb.lbStyle = BS_HOLLOW; break;
        default:
            lb.lbStyle = BS_HATCHED;
            lb.lbHatch = FStyle - bsHorizontal; // HS_HORIZONTAL .. HS_DIAGCROSS in the same order
        }
        FHandle = GdiHandleRef::Brush(lb);
        if (!FHandle)
            throw EOutOfResources(L"Out of system resources");
    }
    return static_cast<HBRUSH>(FHandle.Get());
}

// ---------------------------------------------------------------------------
void TPen::Assign(TPersistent* Source)
{
    if (auto* p = dynamic_cast<TPen*>(Source)) {
        if (p == this)
            return;
        FColor = p->FColor;
        FWidth = p->FWidth;
        FStyle = p->FStyle;
        FMode = p->FMode;
        Changed();
        return;
    }
    TGraphicsObject::Assign(Source);
}

void TPen::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    Changed();
}

void TPen::SetWidth(int Value)
{
    // Negative widths are ignored without an error.
    if (Value < 0 || Value == FWidth)
        return;
    FWidth = Value;
    Changed();
}

void TPen::SetStyle(TPenStyle Value)
{
    if (Value == FStyle)
        return;
    FStyle = Value;
    Changed();
}

void TPen::SetMode(TPenMode Value)
{
    if (Value == FMode)
        return;
    FMode = Value;
    Changed();
}

HPEN TPen::Handle()
{
    if (!FHandle) {
        static const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
        LOGPEN lp{};
        // FStyle indexes the table in declaration order, so psClear maps to PS_NULL.
        lp.lopnStyle = styles[FStyle];
        lp.lopnWidth.x = FWidth;
        lp.lopnColor = GdiColor(FColor);
        FHandle = GdiHandleRef::Pen(lp);
        if (!FHandle)
            throw EOutOfResources(L"Out of system resources");
    }
    return static_cast<HPEN>(FHandle.Get());
}

// ---------------------------------------------------------------------------
TCanvas::TCanvas() : FFont(new TFont), FBrush(new TBrush), FPen(new TPen)
{
    // Each part's OnChange is bound to the canvas, so a change to the font, brush or pen restores
    // that part's selection. RequiredState then selects the new handle before the next drawing.
    FFont->OnChange = Bind(this, &TCanvas::FontChanged);
    FBrush->OnChange = Bind(this, &TCanvas::BrushChanged);
    FPen->OnChange = Bind(this, &TCanvas::PenChanged);
}

TCanvas::~TCanvas()
{
    // Releasing the context first restores the selections, so the font, pen and brush handles are
    // no longer selected into a context when the objects are deleted.
    SetHandle(nullptr);
    delete FFont;
    delete FBrush;
    delete FPen;
}

HDC TCanvas::Handle()
{
    // Whoever draws on the context directly (DrawText, BitBlt of a pattern)
    // finds the canvas's font, pen and brush in it, with the text colour and
    // background the canvas's own text calls use.
    RequiredState(csHandleValid | csFontValid | csPenValid | csBrushValid);
    return FHandle;
}

void TCanvas::SetHandle(HDC Value)
{
    if (Value == FHandle)
        return;
    // The previous context gets its selections restored before the canvas switches away from it.
    DeselectHandles();
    FHandle = Value;
    // The stored pen position is carried over to the new context.
    if (FHandle)
        ::MoveToEx(FHandle, FPenPos.x, FPenPos.y, nullptr);
}

void TCanvas::DeselectHandles()
{
    FFontSel.Restore();
    FPenSel.Restore();
    FBrushSel.Restore();
}

void TCanvas::RequiredState(int State)
{
    // CreateHandle may leave the canvas without a context, and then every drawing call throws
    // here.
    if (!FHandle) {
        CreateHandle();
        if (!FHandle)
            throw EInvalidOperation(L"Canvas does not allow drawing");
    }
    // RequiredState selects a part again only when its selector is inactive. FSelectedFont
    // remembers which font handle went in, and FontChanged compares against it.
    if ((State & csFontValid) && !FFontSel.Active()) {
        FSelectedFont = FFont->Handle();
        FFontSel = SelectedObject(FHandle, FSelectedFont);
        ::SetTextColor(FHandle, GdiColor(FFont->Color()));
    }
    if ((State & csPenValid) && !FPenSel.Active()) {
        // R2_COPYPEN sits at index 4, matching pmCopy, the published default.
        static const int rops[] = {R2_BLACK,       R2_WHITE,     R2_NOP,      R2_NOT,
                                   R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                   R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN,
                                   R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,   R2_NOTXORPEN};
        FPenSel = SelectedObject(FHandle, FPen->Handle());
        ::SetROP2(FHandle, rops[FPen->Mode()]);
    }
    if ((State & csBrushValid) && !FBrushSel.Active()) {
        // The brush also sets the background: its colour behind text and hatches, opaque only for
        // a solid brush, transparent for hatched and clear brushes.
        FBrushSel = SelectedObject(FHandle, FBrush->Handle());
        ::SetBkColor(FHandle, GdiColor(FBrush->Color()));
        ::SetBkMode(FHandle, FBrush->Style() == bsSolid ? OPAQUE : TRANSPARENT);
    }
}

void TCanvas::FontChanged(TObject*)
{
    // The same handle (its colour changed): it stays selected, the context
    // takes the new text colour.
    if (FFontSel.Active() && FFont->HandleAllocated() && FFont->Handle() == FSelectedFont) {
        ::SetTextColor(FHandle, GdiColor(FFont->Color()));
        return;
    }
    FFontSel.Restore();
}

void TCanvas::PenChanged(TObject*)
{
    FPenSel.Restore();
}

void TCanvas::BrushChanged(TObject*)
{
    FBrushSel.Restore();
}

void TCanvas::Changing()
{
    if (OnChanging)
        OnChanging(this);
}

void TCanvas::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TCanvas::Lock()
{
    FLock.Enter();
    ++FLockCount;
}

void TCanvas::Unlock()
{
    // An Unlock without a matching Lock or successful TryLock is ignored, which keeps the count
    // from going negative.
    if (FLockCount <= 0)
        return;
    --FLockCount;
    FLock.Leave();
}

bool TCanvas::TryLock()
{
    if (!FLock.TryEnter())
        return false;
    ++FLockCount;
    return true;
}

TPoint TCanvas::PenPos()
{
    // The position is read back from the context, since GDI calls made on it directly may have
    // moved it. Without a context, or if the call fails, the stored position is returned.
    if (FHandle) {
        POINT p;
        if (::GetCurrentPositionEx(FHandle, &p))
            FPenPos = p;
    }
    return FPenPos;
}

TRect TCanvas::ClipRect()
{
    RequiredState(csHandleValid);
    TRect r;
    ::GetClipBox(FHandle, &r);
    return r;
}

TColor TCanvas::Pixels(int X, int Y)
{
    RequiredState(csHandleValid);
    return static_cast<TColor>(::GetPixel(FHandle, X, Y)); // CLR_INVALID (-1) outside the surface
}

void TCanvas::SetPixels(int X, int Y, TColor Value)
{
    // Every drawing call is bracketed the same way: Changing before the context is touched,
    // Changed after it is drawn on.
    Changing();
    RequiredState(csHandleValid);
    ::SetPixel(FHandle, X, Y, GdiColor(Value));
    Changed();
}

void TCanvas::FillRect(const TRect& Rect)
{
    Changing();
    RequiredState(csHandleValid | csBrushValid);
    ::FillRect(FHandle, &Rect, FBrush->Handle());
    Changed();
}

void TCanvas::FrameRect(const TRect& Rect)
{
    Changing();
    RequiredState(csHandleValid | csBrushValid);
    ::FrameRect(FHandle, &Rect, FBrush->Handle());
    Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    Changing();
    RequiredState(csHandleValid | csPenValid | csBrushValid);
    ::Rectangle(FHandle, X1, Y1, X2, Y2);
    Changed();
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3)
{
    Changing();
    RequiredState(csHandleValid | csPenValid | csBrushValid);
    ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
    Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    Changing();
    RequiredState(csHandleValid | csPenValid | csBrushValid);
    ::Ellipse(FHandle, X1, Y1, X2, Y2);
    Changed();
}

void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
    Changing();
    RequiredState(csHandleValid | csPenValid | csBrushValid);
    ::Pie(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
    Changed();
}

void TCanvas::Polygon(const TPoint* Points, int Count)
{
    // Empty input returns before Changing, so no change notifications are sent.
    if (!Points || Count <= 0)
        return;
    Changing();
    RequiredState(csHandleValid | csPenValid | csBrushValid);
    ::Polygon(FHandle, Points, Count);
    Changed();
}

void TCanvas::Polyline(const TPoint* Points, int Count)
{
    if (!Points || Count <= 0)
        return;
    Changing();
    RequiredState(csHandleValid | csPenValid | csBrushValid);
    ::Polyline(FHandle, Points, Count);
    Changed();
}

void TCanvas::MoveTo(int X, int Y)
{
    // The position is stored even without a context, and SetHandle applies it when one arrives.
    FPenPos = TPoint(X, Y);
    if (FHandle)
        ::MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y)
{
    Changing();
    RequiredState(csHandleValid | csPenValid | csBrushValid);
    ::LineTo(FHandle, X, Y);
    FPenPos = TPoint(X, Y);
    Changed();
}

void TCanvas::DrawFocusRect(const TRect& Rect)
{
    Changing();
    RequiredState(csHandleValid | csBrushValid);
    ::DrawFocusRect(FHandle, &Rect);
    Changed();
}

void TCanvas::TextOut(int X, int Y, const UnicodeString& Text)
{
    Changing();
    RequiredState(csHandleValid | csFontValid | csBrushValid);
    ::ExtTextOutW(FHandle, X, Y, 0, nullptr, Text.c_str(), UINT(Text.size()), nullptr);
    // ExtTextOutW is called here without moving the current position, so the canvas moves it
    // itself: past the text by its width.
    FPenPos = TPoint(X + TextWidth(Text), Y);
    ::MoveToEx(FHandle, FPenPos.x, FPenPos.y, nullptr);
    Changed();
}

void TCanvas::TextRect(const TRect& Rect, int X, int Y, const UnicodeString& Text)
{
    Changing();
    RequiredState(csHandleValid | csFontValid | csBrushValid);
    // Output is clipped to Rect. Unless the brush is clear, the rectangle is also filled with the
    // background colour the brush set.
    UINT options = ETO_CLIPPED;
    if (FBrush->Style() != bsClear)
        options |= ETO_OPAQUE;
    ::ExtTextOutW(FHandle, X, Y, options, &Rect, Text.c_str(), UINT(Text.size()), nullptr);
    Changed();
}

TSize TCanvas::TextExtent(const UnicodeString& Text)
{
    RequiredState(csHandleValid | csFontValid);
    TSize s;
    ::GetTextExtentPoint32W(FHandle, Text.c_str(), int(Text.size()), &s);
    return s;
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic)
{
    if (!Graphic || Graphic->Empty())
        return;
    // The graphic is drawn at its natural size by stretching it into a rectangle of exactly that
    // size.
    StretchDraw(Bounds(X, Y, Graphic->Width(), Graphic->Height()), Graphic);
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic)
{
    if (!Graphic || Graphic->Empty())
        return;
    Changing();
    // Only the context is required; the graphic draws onto the canvas with whatever objects it
    // needs itself.
    RequiredState(csHandleValid);
    Graphic->Draw(this, Rect);
    Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect)
{
    if (!Source)
        return;
    Changing();
    RequiredState(csHandleValid | csFontValid | csBrushValid);
    // Taking the source's Handle makes sure the source has a context with its own font, pen and
    // brush selected.
    HDC src = Source->Handle();
    {
        // COLORONCOLOR removes dropped rows and columns when shrinking rather than blending them,
        // and the blit uses the canvas's copy mode as its raster operation.
        StretchModeScope mode(FHandle, COLORONCOLOR);
        ::StretchBlt(FHandle, Dest.left, Dest.top, Dest.Width(), Dest.Height(), src, SourceRect.left, SourceRect.top,
                     SourceRect.Width(), SourceRect.Height(), DWORD(FCopyMode));
    }
    Changed();
}
