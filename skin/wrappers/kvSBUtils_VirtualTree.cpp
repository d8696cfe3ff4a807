/*
 * Skins a control known only through its published property names. SaveStdParams records the
 * control's own colours, header options and theming. SetSkinParams puts skin colours in their
 * place and puts the wrapper's handlers into the header-drawing events that are empty.
 * RestoreStdParams gives the saved values back and takes the handlers out. FSaved and FEventsOwned
 * link these steps: restoring skips the control's own values when nothing was saved, and it puts
 * hoOwnerDraw back only where the wrapper set it. The window procedure paints the frame from the
 * skin data's cache and keeps the scroll position at the thumb while it is dragged.
 */
#include "skin/wrappers/kvSBUtils_VirtualTree.h"

#include "classlib/graphics/GdiHandles.h"
#include "classlib/rtl/TypInfo.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Paint.h"

namespace {

bool Has(TObject* Obj, const wchar_t* Name)
{
    // A null object counts as lacking the property, so a chain through ObjOf on a control without
    // the parent object ends in the caller's default.
    return Obj && kvntUtils::HasProperty(Obj, Name);
}

TObject* ObjOf(TObject* Obj, const wchar_t* Name)
{
    return Obj ? kvntUtils::GetObjProp(Obj, Name) : nullptr;
}

const wchar_t* const sOnDraw = L"OnAdvancedHeaderDraw";
const wchar_t* const sOnQuery = L"OnHeaderDrawQueryElements";

// A published colour or number of Obj, Default when it has none.
int IntOf(TObject* Obj, const wchar_t* Name, int Default = 0)
{
    // With no such property the default is used: for example, a header without "Color" is saved as
    // clBtnFace.
    return Has(Obj, Name) ? kvntUtils::GetIntProp(Obj, Name) : Default;
}

TFont* HeaderFont(TObject* Header)
{
    return dynamic_cast<TFont*>(ObjOf(Header, L"Font"));
}

} // namespace

TObject* TkvVirtualTreeViewWnd::Control() const
{
    // Without skin data this is nil, and every property step below then does nothing.
    return SkinData ? SkinData->OwnerControl() : nullptr;
}

TSize TkvVirtualTreeViewWnd::GetBorderDimensions()
{
    TSize r;
    const LONG style = ::GetWindowLongW(CtrlHandle, GWL_STYLE), ex = ::GetWindowLongW(CtrlHandle, GWL_EXSTYLE);
    // Each frame element in the window's styles lowers both values by its size: WS_BORDER by 1,
    // WS_EX_CLIENTEDGE by the system edge metrics.
    if (style & WS_BORDER) {
        --r.cx;
        --r.cy;
    }
    if (style & WS_THICKFRAME) {
        r.cx -= ::GetSystemMetrics(SM_CXDLGFRAME);
        r.cy -= ::GetSystemMetrics(SM_CYDLGFRAME);
    }
    if (ex & WS_EX_CLIENTEDGE) {
        r.cx -= ::GetSystemMetrics(SM_CXEDGE);
        r.cy -= ::GetSystemMetrics(SM_CYEDGE);
    }
    return r;
}

// ---------------------------------------------------------------------------
// Colours and events

void TkvVirtualTreeViewWnd::SaveStdParams()
{
    TkvEditWnd::SaveStdParams();
    TObject* c = Control();
    if (!c)
        return;
    // Set as soon as a control exists, even when it publishes none of the objects below; absent
    // values keep their defaults, and restoring skips those properties anyway.
    FSaved = true;
    if (TObject* vet = ObjOf(c, L"VETColors")) {
        CompressedTextColor = IntOf(vet, L"CompressedTextColor");
        FileTextColor = IntOf(vet, L"FileTextColor");
        FolderTextColor = IntOf(vet, L"FolderTextColor");
    }
    TObject* header = ObjOf(c, L"Header");
    // Records whether hoOwnerDraw was already on, so restoring puts the option back as it was
    // rather than clearing it.
    OwnerDraw = kvntUtils::CheckSetProp(header, L"Options", L"hoOwnerDraw");
    HeaderColor = IntOf(header, L"Color", int(clBtnFace));
    if (TFont* f = HeaderFont(header))
        HeaderFontColor = f->Color();
    TObject* column = ObjOf(c, L"PaintInfoColumn");
    ColumnColor = IntOf(column, L"Color", int(clBtnFace));
    ColumnStyle = IntOf(column, L"Style");
    // A control without "Themed" counts as themed.
    Themed = IntOf(c, L"Themed", 1) != 0;
}

bool TkvVirtualTreeViewWnd::InstallEvent(const wchar_t* Name, const TMethodValue& Handler)
{
    TObject* c = Control();
    PropInfo = c ? GetPropInfo(c, Name) : nullptr;
    // Refuses when the control lacks the property, when it is not an event, or when it already
    // holds a handler, so a handler the application assigned is never replaced.
    if (!PropInfo || PropInfo->Kind != tkMethod || GetMethodProp(c, Name).Assigned())
        return false;
    try {
        SetMethodProp(c, Name, Handler);
    } catch (const EPropertyError&) {
        return false; // an event of another signature is left alone
    }
    return true;
}

void TkvVirtualTreeViewWnd::RemoveEvent(const wchar_t* Name)
{
    TObject* c = Control();
    if (!Has(c, Name))
        return;
    // An event the application assigned itself stays as it is.
    const TMethodValue v = GetMethodProp(c, Name);
    // The method's data pointer being this wrapper marks the handler as the one InstallEvent put
    // in.
    if (v.Assigned() && v.Data() == this)
        SetMethodProp(c, Name, TMethodValue());
}

void TkvVirtualTreeViewWnd::BeforeDestruction()
{
    // The handlers are taken out before the base tears down, so the control cannot call into a
    // freed wrapper.
    if (!Destroyed) {
        RemoveEvent(sOnDraw);
        RemoveEvent(sOnQuery);
    }
    TkvEditWnd::BeforeDestruction();
}

void TkvVirtualTreeViewWnd::SetSkinParams()
{
    TkvEditWnd::SetSkinParams();
    TObject* c = Control();
    TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
    if (!c || !m || !m->IsValidSkinIndex(SkinData->SkinIndex))
        return;
    if (TObject* vet = ObjOf(c, L"VETColors")) {
        // Element 1 of the section's HotFontColor serves as all three file-view text colours.
        const int hot = m->gd[size_t(SkinData->SkinIndex)].HotFontColor[1];
        SetIntPropIfPresent(vet, L"CompressedTextColor", hot);
        SetIntPropIfPresent(vet, L"FileTextColor", hot);
        SetIntPropIfPresent(vet, L"FolderTextColor", hot);
    }
    // The header is drawn by the wrapper only where the application left
    // the drawing events empty.
    if (InstallEvent(sOnDraw, TAdvancedHeaderPaintEvent(this, &TkvVirtualTreeViewWnd::AdvancedHeaderDraw))) {
        InstallEvent(sOnQuery, THeaderPaintQueryElementsEvent(this, &TkvVirtualTreeViewWnd::HeaderDrawQueryElements));
        if (TObject* header = ObjOf(c, L"Header"); Has(header, L"Options")) {
            SetSetPropValue(header, L"Options", L"hoOwnerDraw", true);
            FEventsOwned = true;
        }
    }
    // The column colour, the header colour and font, the redraw and switching the control's
    // theming off are all done only for a control that publishes PaintInfoColumn.
    if (TObject* column = ObjOf(c, L"PaintInfoColumn")) {
        SetIntPropIfPresent(column, L"Color", m->GetGlobalColor());
        SetIntPropIfPresent(column, L"Style", 1);
        TObject* header = ObjOf(c, L"Header");
        SetIntPropIfPresent(header, L"Color", m->GetActiveEditColor());
        if (TFont* f = HeaderFont(header))
            f->SetColor(m->GetGlobalFontColor());
        if (::IsWindow(CtrlHandle))
            ::RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
        SetIntPropIfPresent(c, L"Themed", 0);
    }
}

void TkvVirtualTreeViewWnd::RestoreStdParams()
{
    TkvEditWnd::RestoreStdParams();
    TObject* c = Control();
    // The base restore has already run; the control's own values are given back only when they
    // were saved and the control is not being destroyed.
    if (!c || !FSaved || (dynamic_cast<TComponent*>(c) &&
                          static_cast<TComponent*>(c)->IsDestroying()))
        return;
    if (TObject* vet = ObjOf(c, L"VETColors")) {
        SetIntPropIfPresent(vet, L"CompressedTextColor", CompressedTextColor);
        SetIntPropIfPresent(vet, L"FileTextColor", FileTextColor);
        SetIntPropIfPresent(vet, L"FolderTextColor", FolderTextColor);
    }
    // Safe to call unconditionally: RemoveEvent clears only an event that still holds this
    // wrapper's handler.
    RemoveEvent(sOnDraw);
    RemoveEvent(sOnQuery);
    TObject* header = ObjOf(c, L"Header");
    if (FEventsOwned) {
        SetSetPropValue(header, L"Options", L"hoOwnerDraw", OwnerDraw);
        FEventsOwned = false;
    }
    // What the control had, not a fixed look.
    if (TObject* column = ObjOf(c, L"PaintInfoColumn")) {
        SetIntPropIfPresent(c, L"Themed", Themed ? 1 : 0);
        SetIntPropIfPresent(column, L"Color", ColumnColor);
        SetIntPropIfPresent(column, L"Style", ColumnStyle);
        SetIntPropIfPresent(header, L"Color", HeaderColor);
        if (TFont* f = HeaderFont(header))
            f->SetColor(HeaderFontColor);
    }
}

// ---------------------------------------------------------------------------
// The header handlers

void TkvVirtualTreeViewWnd::HeaderDrawQueryElements(TObject*, THeaderPaintInfo&, THeaderPaintElements& Elements)
{
    // hpeHeaderGlyph is left out of the set the wrapper asks to draw.
    Elements = THeaderPaintElements{hpeBackground, hpeDropMark, hpeSortGlyph, hpeText};
}

void TkvVirtualTreeViewWnd::AdvancedHeaderDraw(TObject*, THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements)
{
    // Returns without drawing anything when the wrapper is going, repainting is held back, the
    // skin is off or there is no canvas.
    if (Destroyed || DontRepaint || !SkinData || !SkinData->Skinned() || !PaintInfo.TargetCanvas)
        return;
    if (PaintInfo.Column) {
        DrawColumn(PaintInfo, Elements);
        return;
    }
    // The header area right of the columns.
    TsSkinManager* m = SkinData->GetSkinManager();
    // With no skin section (-1) the area right of the columns is left unpainted.
    if (SkinData->SkinIndex != -1)
        FillDC(PaintInfo.TargetCanvas->Handle(), PaintInfo.PaintRectangle,
               ColorToRGB(m->gd[size_t(SkinData->SkinIndex)].Color));
}

void TkvVirtualTreeViewWnd::DrawColumn(THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements)
{
    TsSkinManager* m = SkinData->GetSkinManager();
    // Falls back to the button section when the skin has no column-header section; index stays
    // negative when it has neither.
    UnicodeString section = s_ColHeader;
    int index = m->GetSkinIndex(section);
    if (index < 0) {
        section = s_Button;
        index = m->GetSkinIndex(section);
    }
    // Pressed beats hover: a pressed column under the mouse is state 2.
    const int state = PaintInfo.IsDownIndex ? 2 : PaintInfo.IsHoverIndex ? 1 : 0;
    const TRect& r = PaintInfo.PaintRectangle;
    const int w = r.Width(), h = r.Height();
    if (w <= 0 || h <= 0)
        return;
    TBitmap bmp(w, h, pf24bit);
    HDC target = PaintInfo.TargetCanvas->Handle();
    if (Elements.Contains(hpeBackground)) {
        TCacheInfo ci;
        // This fill colour counts only without a cache, because the next line replaces the whole
        // cache info when the cache has content.
        ci.FillColor = ColorToRGB(index >= 0 ? m->gd[size_t(index)].Color : clBtnFace);
        if (SkinData->CacheBmp() && !SkinData->CacheBmp()->Empty())
            ci = MakeCacheInfo(SkinData->CacheBmp(), 0, 0);
        // r.TopLeft() places the bitmap at the column's position in the cache, so the skin item
        // lines up with the background behind it.
        PaintItem(index, section, ci, true, state, TRect(0, 0, w, h), r.TopLeft(), &bmp, m);
        ::GdiFlush();
        ::BitBlt(target, r.left, r.top, w, h, bmp.Canvas()->Handle(), 0, 0, SRCCOPY);
        // A call that includes hpeBackground paints only the background; text and sort glyph are
        // drawn only in a call without it.
        return;
    }
    ::BitBlt(bmp.Canvas()->Handle(), 0, 0, w, h, target, r.left, r.top, SRCCOPY);
    TObject* header = ObjOf(Control(), L"Header");
    TCollectionItem* column = PaintInfo.Column;
    const UnicodeString text = Has(column, L"Text") ? GetStrProp(column, L"Text") : UnicodeString();
    auto writeText = [&](unsigned Flags) {
        if (text.empty())
            return;
        if (TFont* f = HeaderFont(header))
            bmp.Canvas()->Font()->Assign(f);
        TRect t = PaintInfo.TextRectangle;
        // Moves the text rectangle into bitmap coordinates: a column at left 100 with text from
        // 104 to 180 gives 4 to 80.
        OffsetRect(&t, -r.left, -r.top);
        kvWriteTextEx(bmp.Canvas(), text.c_str(), true, t, Flags, index, state != 0, m);
    };
    // With hpeDropMark in the set, the text is written instead after the sort glyph with ellipsis
    // flags, whether or not hpeText is asked.
    if (Elements.Contains(hpeText) && !Elements.Contains(hpeDropMark))
        writeText(0);
    if (Elements.Contains(hpeSortGlyph) && PaintInfo.ShowSortGlyph) {
        // A nonzero SortDirection picks the scroll-up glyph; zero picks scroll-down.
        const bool up = IntOf(header, L"SortDirection") != 0;
        const int glyph = up ? m->GetMaskIndex(m->ConstData.IndexScrollTop, s_ScrollBtnTop, s_GlyphMask)
                             : m->GetMaskIndex(m->ConstData.IndexScrollBottom, s_ScrollBtnBottom, s_GlyphMask);
        if (glyph >= 0) {
            const TSize size = m->MaskSize(glyph);
            // The glyph is centred vertically: a 24-pixel header with an 8-pixel glyph gives y =
            // 8.
            DrawSkinGlyph(&bmp, TPoint(PaintInfo.SortGlyphPos.x - r.left, (h - int(size.cy)) / 2), state, 1,
                          m->ma[size_t(glyph)], MakeCacheInfo(&bmp));
        }
    }
    if (Elements.Contains(hpeDropMark)) {
        // coWrapCaption chooses word breaking; otherwise the caption stays on one line. Both cut
        // off with an ellipsis.
        const bool wrap = kvntUtils::CheckSetProp(column, L"Options", L"coWrapCaption");
        writeText(wrap ? DT_END_ELLIPSIS | DT_WORDBREAK | DT_VCENTER : DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
    }
    ::GdiFlush();
    ::BitBlt(target, r.left, r.top, w, h, bmp.Canvas()->Handle(), 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------
// The window procedure

void TkvVirtualTreeViewWnd::NCPaint(TMessage& Message)
{
    InitCtrlData(this);
    if (RecheckUpdating(SkinData))
        return;
    // A changed background first reapplies the skin params, unless they already changed, and then
    // rebuilds the cache that the border is copied from.
    if (SkinData->BGChanged) {
        if (!ParamsChanged)
            SetSkinParams();
        ::PrepareCache(SkinData, CtrlHandle, DlgMode);
    }
    FillWrapperCorners(SkinData, 0, this);
    HDC dc = ::GetWindowDC(CtrlHandle);
    {
        SavedDC saved(dc);
        // The cache's border goes in first; then the control prints itself into the same DC, and
        // Kv_NCPaint runs last, so its drawing lies over both.
        BitBltBorder(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->CacheBmp()->Canvas()->Handle(), 0, 0, cxLeftEdge);
        LPARAM none = 0;
        CallPrevWndProc(CtrlHandle, WM_PRINT, WPARAM(dc), none);
        Kv_NCPaint(this, CtrlHandle, 0, 0, -1, dc);
    }
    ::ReleaseDC(CtrlHandle, dc);
    Message.Result = 0;
}

void TkvVirtualTreeViewWnd::Print(TMessage& Message)
{
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    InitCtrlData(this);
    SkinData->SetUpdating(false);
    if (SkinData->BGChanged) {
        if (!ParamsChanged)
            SetSkinParams();
        // Unlike NCPaint, the cache is rebuilt here only outside dialog mode.
        if (!DlgMode)
            ::PrepareCache(SkinData, CtrlHandle, DlgMode);
    }
    // A false result means the wrapper was freed during the print, so no member is touched
    // afterwards.
    if (dc && !PrintClient(dc))
        return;
    if (!PassOnAlive(Message) || !dc)
        return;
    FillWrapperCorners(SkinData, 0, this);
    // Unlike NCPaint, the border is copied only when the cache has content.
    if (SkinData->CacheBmp() && !SkinData->CacheBmp()->Empty())
        BitBltBorder(dc, 0, 0, WndSize.cx, WndSize.cy, SkinData->CacheBmp()->Canvas()->Handle(), 0, 0, cxLeftEdge);
    Kv_NCPaint(this, CtrlHandle, 0, 0, -1, dc);
}

bool TkvVirtualTreeViewWnd::PrintClient(HDC DC)
{
    // The control's client part, below its header when that shows.
    TObject* header = ObjOf(Control(), L"Header");
    // The client part starts below a visible header: with cxLeftEdge 2 and a 20-pixel header, it
    // is drawn from (2, 22).
    const int top = kvntUtils::CheckSetProp(header, L"Options", L"hoVisible") ? IntOf(header, L"Height") : 0;
    SavedDC saved(DC);
    ::OffsetViewportOrgEx(DC, cxLeftEdge, cxLeftEdge + top, nullptr);
    LPARAM none = 0;
    // Survives reports whether the wrapper still exists after the control's WM_PRINTCLIENT.
    return Survives([&] { CallPrevWndProc(CtrlHandle, WM_PRINTCLIENT, WPARAM(DC), none); });
}

void TkvVirtualTreeViewWnd::ThumbTrack(const TMessage& Message)
{
    const int kind = Message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT;
    TkvScrollBar* bar = Bar(kind);
    if (!bar)
        return;
    // Starts from the wrapper's scroll-bar copy, but applies only the position: the track position
    // becomes the window's position, without a redraw (FALSE).
    SCROLLINFO si = bar->ScrollInfo;
    si.cbSize = sizeof(si);
    si.fMask = SIF_POS;
    si.nPos = si.nTrackPos;
    ::SetScrollInfo(CtrlHandle, kind, &si, FALSE);
}

bool TkvVirtualTreeViewWnd::DoPaint(TsPaintRequest& Request)
{
    if (Destroyed || !SkinData || !SkinData->Skinned())
        return TkvEditWnd::DoPaint(Request);
    // An erase request is answered 1 without erasing; a print request goes to Print; any other
    // request goes to the base.
    if (Request.Erase())
        Request.Message.Result = 1;
    else if (Request.Print())
        Print(Request.Message);
    else
        return TkvEditWnd::DoPaint(Request);
    return true;
}

void TkvVirtualTreeViewWnd::kvWndProc(TMessage& Message)
{
    if (Destroyed || !SkinData || !SkinData->Skinned()) {
        TkvEditWnd::kvWndProc(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_NCPAINT:
        // WM_NCPAINT of a hidden window goes to the base unpainted.
        if (::IsWindowVisible(CtrlHandle)) {
            NCPaint(Message);
            return;
        }
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // The position is adjusted first, and the message still goes on to the base afterwards.
        if (LOWORD(Message.WParam) == SB_THUMBTRACK)
            ThumbTrack(Message);
        break;
    default: break;
    }
    TkvEditWnd::kvWndProc(Message);
}
