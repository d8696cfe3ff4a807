// The skinned splitter.
#include "skin/controls/sSplitter.h"

#include "classlib/controls/Forms.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sConst.h"
#include "skin/base/sMessages.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph_Fast.h"
#include "skin/paint/sGraphUtils.h"

// The control style is replaced whole rather than added to, and the starting width of 6 matches
// the published default.
TsSplitter::TsSplitter(TComponent* AOwner)
    : TSplitter(AOwner), FCommonData(new TsCommonData(this, false)), FGlyph(new TBitmap)
{
    FCommonData->COC = COC_TsSplitter;
    FCommonData->AddTraits(trPartOfParentPicture);
    SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks});
    SetWidth(6);
}

// EndSizing(false) releases any parent watch and gives the hints back without repainting a control
// that is being freed; FGlyph is owned and deleted here.
TsSplitter::~TsSplitter()
{
    // Freed in the middle of a drag: the hints come back all the same.
    EndSizing(false);
    FCommonData.reset();
    delete FGlyph;
    FGlyph = nullptr;
}

// FFrame.Loaded runs both after construction and after the splitter is loaded from a stream.
void TsSplitter::AfterConstruction()
{
    TSplitter::AfterConstruction();
    FFrame.Loaded();
}

void TsSplitter::Loaded()
{
    TSplitter::Loaded();
    FFrame.Loaded();
}

void TsSplitter::SetGlyph(TBitmap* Value)
{
    // Assign copies the bitmap's content, so the caller keeps ownership of Value.
    FGlyph->Assign(Value);
    Repaint();
}

// ---------------------------------------------------------------------------
// The drag.

void TsSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Hints are held back before the inherited MouseDown starts the drag; every path that ends the
    // drag goes through EndSizing, which gives them back.
    HoldBackHints();
    if (AutoSnap() && Parent()) {
        // Closed neighbours come back to the splitter's side.
        for (int i = 0; i < Parent()->ControlCount(); ++i) {
            TControl* c = Parent()->Controls(i);
            // Only top- and left-aligned splitters snap: a zero-sized neighbour is moved to the
            // splitter's own Top or Left, so it lies at the splitter's side again.
            if (Align() == alTop && c->Height() == 0)
                c->SetTop(Top());
            else if (Align() == alLeft && c->Width() == 0)
                c->SetLeft(Left());
        }
    }
    TSplitter::MouseDown(Button, Shift, X, Y);
    // FSizing is set after the inherited call, and the parent's capture is watched so that a drag
    // which loses the mouse elsewhere still ends.
    FSizing = true;
    WatchParentCapture();
    // In rsUpdate the pressed look (state 2 in PaintSkinned) shows at once.
    if (ResizeStyle() == rsUpdate)
        Repaint();
}

void TsSplitter::MouseMove(TShiftState Shift, int X, int Y)
{
    // Sizing() is read before and after the inherited call; a change from true to false while
    // FSizing is still set means the drag ended without a MouseUp here.
    const bool wasSizing = Sizing();
    TSplitter::MouseMove(Shift, X, Y);
    // The button came up where the splitter did not see it.
    if (FSizing && wasSizing && !Sizing())
        EndSizing(true);
}

void TsSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TSplitter::MouseUp(Button, Shift, X, Y);
    EndSizing(true);
}

// Called from MouseUp, MouseMove, the parent watch and the destructor; only the first call after a
// drag can repaint, because FSizing is cleared here.
void TsSplitter::EndSizing(bool Repainting)
{
    // Released, not freed: this may run inside the watch's own call.
    if (FParentWatch)
        FParentWatch->Release();
    const bool was = FSizing;
    FSizing = false;
    if (was && Repainting && ResizeStyle() == rsUpdate)
        Repaint();
    GiveBackHints();
}

void TsSplitter::WatchParentCapture()
{
    // A watch that is still active is kept, and without a parent handle there is nothing to
    // subclass, so no watch is set.
    if ((FParentWatch && FParentWatch->Active()) || !Parent() || !Parent()->HandleAllocated())
        return;
    FParentWatch.reset();
    FWatchedWnd = Parent()->Handle();
    auto watch = std::make_unique<TSubclassedWindow>(Bind(this, &TsSplitter::ParentDragProc));
    // The new watch is kept only when subclassing worked; otherwise FParentWatch stays empty and
    // the drag ends only through the mouse methods.
    if (watch->Subclass(FWatchedWnd, L"TsSplitterDrag"))
        FParentWatch = std::move(watch);
}

void TsSplitter::ParentDragProc(TMessage& Message)
{
    // The parent's own handling runs first, before the splitter looks at the message.
    FParentWatch->CallPrevious(Message);
    // WM_CAPTURECHANGED carries the window that gains the capture in LParam; capture moving to the
    // watched parent itself does not count as lost.
    const bool lost = Message.Msg == WM_CANCELMODE ||
                      (Message.Msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(Message.LParam) != FWatchedWnd);
    if (lost && FSizing) {
        // StopSizing ends the inherited drag, then EndSizing brings back the look and the hints.
        StopSizing();
        EndSizing(true);
    }
}

// ---------------------------------------------------------------------------
// Painting.

void TsSplitter::DrawGlyph(TBitmap* Target, const TPoint& At)
{
    const int w = FGlyph->Width(), h = FGlyph->Height();
    // 32-bit glyphs are blended by their own alpha through CopyBmp32; any other format is drawn
    // with the bitmap's transparent colour.
    if (FGlyph->PixelFormat() == pf32bit) {
        // Laid by its own alpha, every pixel of the glyph read inside it.
        CopyBmp32(TRect(At.x, At.y, At.x + w, At.y + h), TRect(0, 0, w, h), Target, FGlyph, EmptyCI, false,
                  kvNoColor, 0, false);
        return;
    }
    FGlyph->SetTransparent(true);
    Target->Canvas()->Draw(At.x, At.y, FGlyph);
}

void TsSplitter::PaintSkinned()
{
    const TRect r = ClientRect();
    FCommonData->InitCacheBmp();
    TBitmap* cache = FCommonData->CacheBmp();
    // State is 0 normal and 1 when ControlIsActive; a press in rsUpdate makes it 2, which
    // overrides the active state.
    int state = ControlIsActive(FCommonData.get()) ? 1 : 0;
    if (FSizing && ResizeStyle() == rsUpdate)
        state = 2;
    TkvBGInfo bg{};
    if (Parent())
        GetBGInfo(&bg, Parent(), false);
    // The parent's background info goes to PaintItem so that the section is painted over what lies
    // behind the splitter at its Left and Top.
    PaintItem(FCommonData.get(), BGInfoToCI(&bg), true, state, r, TPoint(Left(), Top()), cache, true);
    if (!FGlyph->Empty())
        DrawGlyph(cache, TPoint((Width() - FGlyph->Width()) / 2, (Height() - FGlyph->Height()) / 2));
    ::BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), cache->Canvas()->Handle(), 0, 0, SRCCOPY);
    // The cache is freed after each paint, so every paint builds it again.
    FCommonData->FreeCacheBmp();
    // At design time a dotted XOR rectangle outlines the splitter.
    if (ComponentState().Contains(csDesigning)) {
        TCanvas* c = Canvas();
        c->Pen()->SetStyle(psDot);
        c->Pen()->SetMode(pmXor);
        c->Pen()->SetColor(TColor(0xFFD8CE));
        c->Brush()->SetStyle(bsClear);
        c->Rectangle(0, 0, Width(), Height());
    }
    if (OnPaint)
        OnPaint(this);
}

void TsSplitter::Paint()
{
    if (FCommonData->Skinned()) {
        PaintSkinned();
        return;
    }
    TSplitter::Paint();
    if (FGlyph->Empty())
        return;
    const TPoint at((Width() - FGlyph->Width()) / 2, (Height() - FGlyph->Height()) / 2);
    // Unskinned: a non-32-bit glyph goes straight to the canvas, while a 32-bit one is blended
    // over a 24-bit copy of the pixels already painted there, and that copy is then put back.
    if (FGlyph->PixelFormat() != pf32bit) {
        FGlyph->SetTransparent(true);
        Canvas()->Draw(at.x, at.y, FGlyph);
        return;
    }
    // Over a copy of what the splitter shows there.
    const int w = FGlyph->Width(), h = FGlyph->Height();
    TOwned<TBitmap> under(CreateBmp24(w, h));
    ::BitBlt(under->Canvas()->Handle(), 0, 0, w, h, Canvas()->Handle(), at.x, at.y, SRCCOPY);
    DrawGlyph(under.get(), TPoint(0, 0));
    ::BitBlt(Canvas()->Handle(), at.x, at.y, w, h, under->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------
// The window procedure.

bool TsSplitter::SkinCommandAfter(TMessage& Message)
{
    // Every skin command except SMC_SKIN_SET repaints the splitter.
    if (Message.WParamHi != SMC_SKIN_SET)
        Repaint();
    return true;
}

bool TsSplitter::DoPaint(TsPaintRequest& Request)
{
    // Paint draws all of it.
    if (!Request.Skinned || !Request.Erase())
        return false;
    // A skinned erase is reported as done with Result 1 and nothing painted, since Paint covers
    // the whole client area; unskinned requests and other paint requests go on as usual.
    Request.Message.Result = 1;
    return true;
}

bool TsSplitter::OwnSkinnedMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_MOUSEWHEEL:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
        // These messages mark the background as changed, so the next paint takes the parent's
        // picture again; they still go on to the inherited handling.
        FCommonData->BGChanged = true;
        break;
    case WM_NCPAINT:
        // No non-client area is painted.
        Message.Result = 1;
        return true;
    }
    // A parent-updated command ends the updating state and repaints; without updating it falls
    // through to the other handling.
    if (Message.Msg == SM_KORVEXCMD && Message.WParamHi == SMC_PARENT_UPDATED && FCommonData->IsUpdating()) {
        FCommonData->SetUpdating(false);
        Repaint();
        return true;
    }
    return false;
}

void TsSplitter::AfterInherited(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_ENTER:
    case CM_EXIT:
        // Focus is gained through WM_SETFOCUS or CM_ENTER and lost through the other two; the
        // mouse-above flag is cleared in every case.
        FCommonData->SetFocused(Message.Msg == WM_SETFOCUS || Message.Msg == CM_ENTER);
        FCommonData->SetMouseAbove(false);
        FCommonData->BGChanged = true;
        Repaint();
        break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // While the splitter has focus, entering and leaving leave the look alone, and at design
        // time hovering is ignored.
        if (!FCommonData->Focused() && !ComponentState().Contains(csDesigning)) {
            FCommonData->SetMouseAbove(Message.Msg == CM_MOUSEENTER);
            FCommonData->BGChanged = true;
            Repaint();
        }
        break;
    }
}

void TsSplitter::WndProc(TMessage& Message) { FFrame.WndProc(Message); }

KV_BEGIN_PUBLISHED(TsSplitter, TSplitter)
    B.Object(L"Glyph", &C::Glyph, &C::SetGlyph);
    B.Object(L"SkinData", &C::SkinData);
    B.Int(L"Width", &C::Width, &C::SetWidth, 6);
KV_END_PUBLISHED
