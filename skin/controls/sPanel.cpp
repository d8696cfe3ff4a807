#include "skin/controls/sPanel.h"

#include <algorithm>
#include <utility>

#include "classlib/controls/Forms.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/kvWndMethodHook.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMaskData.h"
#include "skin/base/sMessages.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sBorders.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sAlphaGraph.h"
#include "skin/paint/sGraphUtils.h"

namespace {

int Cmd(const TMessage& M) { return HIWORD(M.WParam); }

} // namespace

// ---------------------------------------------------------------------------
// TsPanel

TsPanel::TsPanel(TComponent* AOwner) : TPanel(AOwner)
{
    FCommonData.reset(New<TsCommonData>(this, true));
    FCommonData->COC = COC_TsPanel;
}

TsPanel::~TsPanel()
{
    FCommonData.reset();
}

void TsPanel::AfterConstruction()
{
    TPanel::AfterConstruction();
    FFrame.Loaded();
    TakeSkinAtLoad();
}

void TsPanel::Loaded()
{
    TPanel::Loaded();
    FFrame.Loaded();
    TakeSkinAtLoad();
}

void TsPanel::TakeSkinAtLoad()
{
    // Made under a skin, the panel is as one the skin reached later
    // (SMC_SKIN_SET): a skin paints it over what lies behind it, so its
    // parent's picture does not leave its place out.
    if (FCommonData && FCommonData->Skinned())
        FControlStyle -= csOpaque;
}

int TsPanel::BevelInset() const
{
    int bevels = (BevelInner() != bvNone ? 1 : 0) + (BevelOuter() != bvNone ? 1 : 0);
    return BevelWidth() * bevels + BorderWidth();
}

bool TsPanel::UsesCache()
{
    return FCommonData && IsCached(FCommonData.get()) && !FCommonData->CustomColor();
}

void TsPanel::Paint()
{
    TPanel::Paint();
    if (FOnPaint && Showing())
        FOnPaint(this, Canvas());
}

void TsPanel::PaintWindow(HDC DC)
{
    TPanel::PaintWindow(DC);
    OurPaint(DC, true);
}

void TsPanel::PrepareCache()
{
    if (!FCommonData)
        return;
    if (!IsCached(FCommonData.get()) && !InAnimationProcess && !dynamic_cast<TsColorsPanel*>(this))
        return;
    const bool behindChanged = FCommonData->BGChanged;
    FCommonData->InitCacheBmp();
    // The border mask's centre is filled for the drag bar only.
    PaintSkinControl(FCommonData.get(), Parent(), dynamic_cast<TsDragBar*>(this) != nullptr, 0,
                     TRect(0, 0, Width(), Height()), TPoint(Left(), Top()), FCommonData->CacheBmp(), true);
    TRect r = ClientRect();
    InflateRect(&r, -BevelInset(), -BevelInset());
    WriteText(r, FCommonData->CacheBmp()->Canvas());
    if (FOnPaint)
        FOnPaint(this, FCommonData->CacheBmp()->Canvas());
    FCommonData->BGChanged = false;
    // What lies behind the children changed with this picture: they rebuild
    // theirs at their next paint (and only then).
    if (behindChanged && HandleAllocated()) {
        TMessage m = MakeMessage(SM_KORVEXCMD, MakeKorvexWParam(SMC_BG_CHANGED), 0, 0);
        KorvexBroadCast(this, m);
    }
}

void TsPanel::WriteText(TRect R, TCanvas* aCanvas, HDC aDC)
{
    if (!ShowCaption() || !FCommonData)
        return;
    TOwned<TCanvas> temp;
    TCanvas* canvas = aCanvas;
    if (!canvas) {
        if (!aDC)
            return;
        temp.reset(New<TCanvas>());
        temp->SetHandle(aDC);
        canvas = temp.get();
    }
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetStyle(bsClear);
    // One line, centred on the full height whatever the bevels.
    const int th = canvas->TextHeight(L"W");
    R.top = (Height() - th) / 2;
    R.bottom = R.top + th;
    const UINT flags = GetStringFlags(this, Alignment());
    const UnicodeString caption = Caption();
    kvWriteTextEx(canvas, caption.c_str(), Enabled(), R, flags, FCommonData.get(), false);
    if (temp)
        temp->SetHandle(nullptr);
}

void TsPanel::PaintCached(HDC DC)
{
    FCommonData->SetUpdating(FCommonData->GetUpdating());
    if (FCommonData->IsUpdating())
        return;
    const bool needRepaint = FCommonData->HalfVisible || FCommonData->BGChanged;
    if (FCommonData->RepaintIfMoved()) {
        TRect clip{};
        GetClipBox(DC, &clip);
        FCommonData->HalfVisible = clip.Width() != Width() || clip.Height() != Height();
    } else
        FCommonData->HalfVisible = false;
    if (needRepaint && !FCommonData->UrgentPainting)
        PrepareCache();
    CopyWinControlCache(this, FCommonData.get(), TRect(0, 0, 0, 0), TRect(0, 0, Width(), Height()), DC, false, 0, 0);
    ::PaintControls(DC, this, needRepaint && FCommonData->RepaintIfMoved(), TPoint(0, 0));
}

void TsPanel::PaintDirect(HDC DC)
{
    FCommonData->SetUpdating(false);
    const int b = SkinBorderMaxWidth(FCommonData.get());
    TRect r(0, 0, Width(), Height());
    const int saved = SaveDC(DC);
    ExcludeControls(DC, this, kvtGraphic, 0, 0);

    TkvBGInfo info;
    if (FCommonData->CustomColor()) {
        info.Color = ColorToRGB(Color());
        info.BgType = btFill;
    } else
        GetBGInfo(&info, Parent(), false);

    const TsSkinManager* manager = FCommonData->GetSkinManager();
    // A section that hides nothing of what lies behind it.
    const bool clear = manager && manager->IsValidSkinIndex(FCommonData->SkinIndex) &&
                       manager->gd[size_t(FCommonData->SkinIndex)].Transparency == 100;
    TOwned<TBitmap> border;
    auto paintBorder = [&](TColor Inner) {
        border.reset(CreateBmp24(Width(), Height()));
        TRect inner = PaintBorderFast(border->Canvas()->Handle(), r, b, FCommonData.get(), 0);
        FillDC(DC, inner, Inner);
        BitBltBorder(DC, 0, 0, Width(), Height(), border->Canvas()->Handle(), 0, 0, b);
        return inner;
    };
    if (clear && info.BgType == btCache && info.Bmp) {
        FCommonData->SetUpdating(FCommonData->GetUpdating());
        if (!FCommonData->IsUpdating()) {
            HDC src = info.Bmp->Canvas()->Handle();
            if (b == 0)
                BitBlt(DC, 0, 0, Width(), Height(), src, info.Offset.x, info.Offset.y, SRCCOPY);
            else {
                paintBorder(info.Color);
                BitBlt(DC, b, b, Width() - 2 * b, Height() - 2 * b, src, info.Offset.x + b, info.Offset.y + b,
                       SRCCOPY);
            }
        }
    } else if (b == 0)
        // A borderless panel of an opaque section shows the section's colour,
        // the colour its children are told they stand on.
        FillDC(DC, r, clear || FCommonData->CustomColor() ? info.Color : GetBGColor(FCommonData.get(), 0));
    else
        // Inside the border: what lies behind a see-through section, else
        // the colour a child sees (a translucent section blends the parent's
        // colour with its own, a custom colour or not).
        paintBorder(clear ? info.Color : GetBGColor(FCommonData.get(), 0));

    TRect tr = ClientRect();
    InflateRect(&tr, -BevelInset(), -BevelInset());
    WriteText(tr, nullptr, DC);
    if (FOnPaint)
        FOnPaint(this, Canvas());
    RestoreDC(DC, saved);
    ::PaintControls(DC, this, true, TPoint(0, 0));
}

void TsPanel::OurPaint(HDC DC, bool SendUpdated)
{
    // A copy painted off screen (PaintTo) paints a hidden form's panels too.
    if (!FCommonData || !FCommonData->Skinned() || !(Showing() || ControlState().Contains(csPaintCopy)))
        return;
    if (!DC)
        DC = Canvas()->Handle();
    if (UsesCache() || dynamic_cast<TsColorsPanel*>(this) || InAnimationProcess)
        PaintCached(DC);
    else
        PaintDirect(DC);
    if (SendUpdated)
        SetParentUpdated(this);
}

void TsPanel::AnswerBGInfo(PkvBGInfo Info)
{
    if (FCommonData->BGChanged && !FCommonData->GetUpdating())
        PrepareCache();
    InitBGInfo(FCommonData.get(), Info, 0);
    // A panel with a non-client frame: the children's offsets start inside it.
    if (ClientRect().Width() != Width() && Info->BgType == btCache && !Info->PleaseDraw) {
        Info->Offset.x += BevelInset();
        Info->Offset.y += BevelInset();
    }
}

void TsPanel::RedrawAll()
{
    if (HandleAllocated())
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
}

// --- the command message, skinned or not

bool TsPanel::SkinCommandBefore(TMessage& Message)
{
    if (Cmd(Message) != SMC_SKIN_REFRESH)
        FControlStyle -= csOpaque;
    if (Cmd(Message) == SMC_SKIN_SET)
        KorvexBroadCast(this, Message);
    return true;
}

bool TsPanel::SkinCommandAfter(TMessage& Message)
{
    if (Cmd(Message) == SMC_SKIN_REMOVE)
        Invalidate();
    else if (Cmd(Message) == SMC_SKIN_REFRESH && HandleAllocated() && !ComponentState().Contains(csLoading)) {
        InvalidateRect(Handle(), nullptr, TRUE);
        RedrawAll();
    }
    if (Cmd(Message) != SMC_SKIN_SET)
        KorvexBroadCast(this, Message);
    return true;
}

bool TsPanel::ForeignSkinCommand(TMessage& Message)
{
    if (Cmd(Message) != SMC_SKIN_REFRESH)
        FControlStyle -= csOpaque;
    KorvexBroadCast(this, Message);
    return true;
}

bool TsPanel::OwnCommand(TMessage& Message)
{
    if (Message.WParamHi != SMC_GET_BG_INFO)
        return false;
    if (FCommonData && Message.LParam)
        AnswerBGInfo(reinterpret_cast<PkvBGInfo>(Message.LParam));
    return true;
}

bool TsPanel::WMPaintSkinned(TMessage& Message)
{
    if (!Visible() && !ComponentState().Contains(csDesigning))
        return false;
    PAINTSTRUCT ps{};
    HDC given = reinterpret_cast<HDC>(Message.WParam);
    HDC dc = given ? given : BeginPaint(Handle(), &ps);
    FCommonData->SetUpdating(FCommonData->GetUpdating());
    if (UsesCache() && !FCommonData->IsUpdating()) {
        const int saved = SaveDC(dc);
        FControlState += csCustomPaint;
        Canvas()->Lock();
        Canvas()->SetHandle(dc);
        OurPaint(dc, true);
        Canvas()->SetHandle(nullptr);
        Canvas()->Unlock();
        RestoreDC(dc, saved);
        FControlState -= csCustomPaint;
    } else if (!FControlStyle.Contains(csParentBackground))
        OurPaint(dc, true);
    if (!given)
        EndPaint(Handle(), &ps);
    Message.Result = 0;
    return true;
}

void TsPanel::WMPrintSkinned(TMessage& Message)
{
    FCommonData->SetUpdating(false);
    if (!ControlIsReady(this))
        return;
    const bool temporary = !UsesCache() && !dynamic_cast<TsColorsPanel*>(this);
    if (temporary)
        FCommonData->InitCacheBmp();
    PrepareCache();
    UpdateCorners(FCommonData.get(), 0);
    // A printed picture is a copy painted off screen, also of a hidden form.
    const bool copying = FControlState.Contains(csPaintCopy);
    FControlState += csPaintCopy;
    OurPaint(reinterpret_cast<HDC>(Message.WParam), false);
    if (!copying)
        FControlState -= csPaintCopy;
    if (temporary)
        FCommonData->FreeCacheBmp();
}

bool TsPanel::SkinnedCommand(TMessage& Message)
{
    switch (Cmd(Message)) {
    case SMC_PARENT_UPDATED:
        if (FCommonData->IsUpdating()) {
            FCommonData->SetUpdating(false);
            FCommonData->SetUpdating(FCommonData->GetUpdating());
            if (!FCommonData->IsUpdating())
                RedrawAll();
        }
        SetParentUpdated(this);
        return true;
    case SMC_GET_UPDATING:
        Message.Result = FCommonData->GetUpdating() ? 1 : 0;
        return true;
    default:
        CommonMessage(Message, FCommonData.get());
        return true;
    }
}

bool TsPanel::OwnSkinnedMessage(TMessage& Message)
{
    if (Message.Msg == SM_KORVEXCMD)
        return SkinnedCommand(Message);
    switch (Message.Msg) {
    case WM_SIZE:
        FCommonData->BGChanged = true;
        return false;
    case WM_WINDOWPOSCHANGING:
        if (BgIsTransparent(FCommonData.get()))
            FCommonData->BGChanged = true;
        return false;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        TPanel::WndProc(Message);
        return true;
    case CM_VISIBLECHANGED:
        FCommonData->BGChanged = true;
        FCommonData->SetUpdating(false);
        TPanel::WndProc(Message);
        return true;
    case CM_COLORCHANGED:
        if (FCommonData->CustomColor())
            FCommonData->BGChanged = true;
        return false;
    case CM_PARENTCOLORCHANGED:
        // The parent's new colour shows through a see-through panel, and a
        // parent without a skinner (a form's plain client) tells it nothing
        // else: it paints again, and its paint tells its children.
        if (!FCommonData->CustomColor() && BgIsTransparent(FCommonData.get())) {
            FCommonData->BGChanged = true;
            if (HandleAllocated())
                InvalidateRect(Handle(), nullptr, TRUE);
        }
        return false;
    case CM_TEXTCHANGED:
        if (Parent())
            FCommonData->Invalidate();
        return true;
    }
    return false;
}

void TsPanel::AfterInherited(TMessage& Message)
{
    if (Message.Msg == WM_SETFONT && !Caption().empty()) {
        FCommonData->BGChanged = true;
        Repaint();
    } else if (Message.Msg == CM_ENABLEDCHANGED)
        FCommonData->Invalidate();
}

bool TsPanel::DoPaint(TsPaintRequest& Request)
{
    TMessage& Message = Request.Message;
    if (!Request.Skinned) {
        if (Request.Erase()) {
            if (!FOnPaint)
                TPanel::WndProc(Message);
        } else if (Request.Print()) {
            if (HDC dc = Request.DC())
                PrintPlain(dc);
        } else {
            return false;
        }
        return true;
    }
    if (Request.Paint())
        return WMPaintSkinned(Message);
    if (Request.Erase()) {
        FCommonData->SetUpdating(FCommonData->GetUpdating());
        // Whether a see-through panel keeps a cache follows its parent's,
        // which may have changed since: the erase decides as the paint after
        // it will, or neither of them draws the panel.
        UpdateSkinState(FCommonData.get(), false);
        if (!UsesCache() && !FCommonData->IsUpdating())
            OurPaint(Request.DC(), true);
        Message.Result = 1;
        return true;
    }
    if (Request.Print()) {
        WMPrintSkinned(Message);
        return true;
    }
    return false;
}

// Without a skin a printed panel shows the class library's look (bevels,
// caption, what a panel built on it paints), as a copy painted off screen
// (a hidden form's panel too), and the OnPaint handler's drawing over it.
void TsPanel::PrintPlain(HDC DC)
{
    const bool copying = FControlState.Contains(csPaintCopy);
    FControlState += csPaintCopy;
    {
        SavedDC saved(DC);
        Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
        Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    }
    if (!copying)
        FControlState -= csPaintCopy;
    // Paint leaves the handler out while the panel is not showing.
    if (FOnPaint && !Showing()) {
        Canvas()->Lock();
        Canvas()->SetHandle(DC);
        FOnPaint(this, Canvas());
        Canvas()->SetHandle(nullptr);
        Canvas()->Unlock();
    }
}

void TsPanel::AfterMessage(TMessage& Message)
{
    if (Message.Msg == CM_MOUSEENTER && FOnMouseEnter)
        FOnMouseEnter(this);
    else if (Message.Msg == CM_MOUSELEAVE && FOnMouseLeave)
        FOnMouseLeave(this);
}

void TsPanel::WndProc(TMessage& Message) { FFrame.WndProc(Message); }

// ---------------------------------------------------------------------------
// TsDragBar

TsDragBar::TsDragBar(TComponent* AOwner) : TsPanel(AOwner)
{
    FCommonData->COC = COC_TsDragBar;
    SetCaption(L" ");
    SetAlign(alTop);
    SetHeight(20);
    Font()->SetColor(clCaptionText);
    Font()->SetStyle(TFontStyles{fsBold});
    SetColor(clActiveCaption);
    SetCursor(crHandPoint);
    SetParentBackground(false);
}

void TsDragBar::ReadState(TReader* Reader)
{
    if (Reader && Reader->Parent() && !FDraggedControl)
        if (auto* parent = dynamic_cast<TControl*>(Reader->Parent()))
            SetDraggedControl(GetParentForm(parent, true));
    TsPanel::ReadState(Reader);
}

void TsDragBar::SetDraggedControl(TControl* Value)
{
    FDraggedControl = Value;
}

void TsDragBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TsPanel::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft && FDraggedControl) {
        ReleaseCapture();
        FDraggedControl->Perform(WM_SYSCOMMAND, SC_DRAGMOVE, 0);  // drag by the caption
    }
}

void TsDragBar::FormActivated(bool Active)
{
    SetColor(Active ? clActiveCaption : clInactiveCaption);
}

TsDragBar::~TsDragBar() { TkvWndMethodHook::Release(FFormHook); }

void TsDragBar::SetParent(TWinControl* AParent)
{
    TsPanel::SetParent(AParent);
    WatchForm();
}

void TsDragBar::CreateWnd()
{
    TsPanel::CreateWnd();
    // A bar placed on a panel before the panel reached its form.
    WatchForm();
}

// A child window never gets WM_ACTIVATEAPP, so the bar hears its top-level
// form's own activation: the CM_ACTIVATE and CM_DEACTIVATE the form performs
// on itself (WM_ACTIVATE, a modal loop), through the form's WindowProc.  That
// leaves the class library's forms alone.  A shown form gives its state at
// once; a hidden one is activated when it shows.
void TsDragBar::WatchForm()
{
    TCustomForm* form = IsDestroying() || ComponentState().Contains(csDesigning)
                            ? nullptr
                            : GetParentForm(this, true);
    if (FFormHook && FFormHook->Control() == form)
        return;
    TkvWndMethodHook::Release(FFormHook);
    if (!form)
        return;
    FFormHook = new TkvWndMethodHook(form, Bind(this, &TsDragBar::FormWndProc));
    if (form->Visible())
        FormActivated(form->Active());
}

void TsDragBar::FormWndProc(TMessage& Message)
{
    if (Message.Msg == CM_ACTIVATE || Message.Msg == CM_DEACTIVATE)
        FormActivated(Message.Msg == CM_ACTIVATE);
    // Nothing of the bar is touched after this: the form's message may free it.
    const TWndMethod old = FFormHook->Old();
    old(Message);
}

void TsDragBar::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_ACTIVATEAPP) {
        FormActivated(Message.WParam != 0);
        return;
    }
    TsPanel::WndProc(Message);
    if (Message.Msg == SM_KORVEXCMD && Cmd(Message) == SMC_SKIN_REMOVE) {
        SetColor(clActiveCaption);
        SetParentBackground(false);
    }
}

// ---------------------------------------------------------------------------
// TsGrip

TsGrip::TsGrip(TComponent* AOwner) : TsPanel(AOwner)
{
    SetCaption(L" ");
    FCommonData->SetSkinSection(L"CHECKBOX");
    SetAlign(alNone);
    SetHeight(20);
    SetWidth(20);
}

void TsGrip::SetLinkedControl(TWinControl* Value)
{
    FLinkedControl = Value;
}

// Reached without a skin (a skinned grip paints as a panel of its section):
// the corner of what lies behind the linked control, or a plain fill.
void TsGrip::Paint()
{
    if (!ControlIsReady(this) || Width() <= 0 || Height() <= 0)
        return;
    PaintGripBackground(Canvas()->Handle());
}

void TsGrip::PaintGripBackground(HDC dc)
{
    FCommonData->BGChanged = false;
    const TRect all(0, 0, Width(), Height());
    if (Transparent && FLinkedControl) {
        TkvBGInfo info;
        GetBGInfo(&info, FLinkedControl, false);
        TCacheInfo ci = BGInfoToCI(&info);
        if (ci.Ready && ci.Bmp) {
            // The bottom-right corner of what lies behind the linked
            // control's client area, clipped to the bitmap.
            const TRect client = FLinkedControl->ClientRect();
            int sx = ci.X + client.Width() - Width();
            int sy = ci.Y + client.Height() - Height();
            TRect src(sx, sy, sx + Width(), sy + Height());
            TRect bmp(0, 0, ci.Bmp->Width(), ci.Bmp->Height());
            TRect part{};
            FillDC(dc, all, ColorToRGB(clBtnFace));
            if (IntersectRect(&part, &src, &bmp))
                BitBlt(dc, part.left - sx, part.top - sy, part.Width(), part.Height(), ci.Bmp->Canvas()->Handle(),
                       part.left, part.top, SRCCOPY);
            return;
        }
        FillDC(dc, all, ci.FillColor);
        return;
    }
    FillDC(dc, all, FCommonData->Skinned() ? GetBGColor(FCommonData.get(), 0) : ColorToRGB(Color()));
}

// ---------------------------------------------------------------------------
// TsColorsPanel

TColor ColorsPanelEntryColor(const UnicodeString& Entry)
{
    const UnicodeString word = ExtractWord(1, Entry, TsCharSet(L" \r\n"));
    const auto v = static_cast<uint32_t>(HexToInt(word));
    // RRGGBB to a TColor (red in the lowest byte): the high half comes
    // down, the lowest byte goes up.  A byte above red (a number of seven
    // or eight digits) thus lands on green: "AB000000" is $00AB00.
    return static_cast<TColor>(((v >> 16) + ((v & 0xFF) << 16)) | (v & 0xFF00));
}

TsColorsPanel::TsColorsPanel(TComponent* AOwner) : TsPanel(AOwner)
{
    SetCaption(L" ");
    FColors = New<TStringList>();
    SetHeight(60);
    SetWidth(140);
}

TsColorsPanel::~TsColorsPanel()
{
    delete std::exchange(FColors, nullptr);
}

void TsColorsPanel::AfterConstruction()
{
    TsPanel::AfterConstruction();
    GenerateColors();
}

void TsColorsPanel::Loaded()
{
    TsPanel::Loaded();
    // ItemIndex was kept as read; now the cells are all there to hold it.
    GenerateColors();
}

void TsColorsPanel::SetLayoutValue(int& Field, int Value)
{
    if (Field == Value)
        return;
    Field = Value;
    GenerateColors();
    FCommonData->Invalidate();
}

void TsColorsPanel::SetColors(TStrings* Value)
{
    FColors->Assign(Value);
    GenerateColors();
    FCommonData->Invalidate();
}

void TsColorsPanel::GenerateColors()
{
    ColorsArray.clear();
    const int rows = std::max(FRowCount, 0);
    const int cols = std::max(FColCount, 0);
    int i = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c, ++i) {
            TsColInfo info;
            if (i < FColors->Count())
                info.Color = ColorsPanelEntryColor(FColors->Strings(i));
            else {
                info.Color = clWhite;
                FColors->Add(L"FFFFFF");
            }
            info.Index = i;
            info.Selected = i == FItemIndex;
            info.R.left = FItemMargin + c * (FItemWidth + FItemMargin);
            info.R.top = FItemMargin + r * (FItemHeight + FItemMargin);
            info.R.right = info.R.left + FItemWidth;
            info.R.bottom = info.R.top + FItemHeight;
            ColorsArray.push_back(info);
        }
    // A selection beyond the cells that are left is no selection, once the
    // grid's size is known (a form resource may give ItemIndex first).
    if (!Reading() && (FItemIndex < -1 || FItemIndex >= CellCount()))
        FItemIndex = -1;
}

bool TsColorsPanel::Reading() const
{
    return ComponentState().Contains(csLoading) || ComponentState().Contains(csReading);
}

int TsColorsPanel::GetItemByCoord(const TPoint& P) const
{
    for (const TsColInfo& c : ColorsArray) {
        TRect r = c.R;
        InflateRect(&r, FItemMargin, FItemMargin);
        if (PtInRect(&r, P))
            return c.Index;
    }
    return -1;
}

TColor TsColorsPanel::ColorValue() const
{
    if (FItemIndex < 0 || FItemIndex >= CellCount())
        return 0xFFFFFF;
    return ColorsArray[FItemIndex].Color;
}

void TsColorsPanel::SetItemIndex(int Value)
{
    // While loading, RowCount and ColCount may still follow: Loaded checks
    // the index against the finished grid.
    if (Reading()) {
        FItemIndex = Value;
        return;
    }
    // Selections stay within the cells: anything outside is no selection.
    if (FItemIndex >= CellCount())
        FItemIndex = -1;
    if (Value < -1 || Value >= CellCount())
        Value = -1;
    if (Value == FItemIndex)
        return;
    if (FItemIndex != -1)
        ColorsArray[FItemIndex].Selected = false;
    OldSelected = FItemIndex;
    FItemIndex = Value;
    if (Value != -1)
        ColorsArray[Value].Selected = true;
    if (OnChange)
        OnChange(this);
    Repaint();
}

void TsColorsPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TsPanel::MouseDown(Button, Shift, X, Y);
    if (CanFocus())
        SetFocus();
    SetItemIndex(GetItemByCoord(TPoint(X, Y)));
}

void TsColorsPanel::PaintColors(HDC DC)
{
    for (const TsColInfo& c : ColorsArray)
        FillDC(DC, c.R, ColorToRGB(c.Color));
}

void TsColorsPanel::PaintSelection(HDC DC)
{
    if (FItemIndex < 0 || FItemIndex >= CellCount() || FOnPaint)
        return;
    TRect r = ColorsArray[FItemIndex].R;
    InflateRect(&r, 1, 1);
    GdiObject<HBRUSH> white(CreateSolidBrush(0xFFFFFF));
    FrameRect(DC, &r, white.Get());
    InflateRect(&r, 1, 1);
    GdiObject<HBRUSH> black(CreateSolidBrush(0));
    FrameRect(DC, &r, black.Get());
    if (Focused()) {
        InflateRect(&r, 2, 2);
        DrawFocusRect(DC, &r);
    }
}

void TsColorsPanel::OurPaint(HDC DC, bool SendUpdated)
{
    if (IsDestroying() || !FCommonData)
        return;
    if (Parent() && Parent()->ControlState().Contains(csCreating))
        return;
    if (!DC)
        DC = Canvas()->Handle();
    if (FCommonData->Skinned()) {
        FCommonData->SetUpdating(FCommonData->GetUpdating());
        if (!FCommonData->IsUpdating()) {
            FCommonData->InitCacheBmp();
            if (Parent()) {
                const TRect pr = Parent()->ClientRect();
                const TPoint tl(Left(), Top()), br(Left() + Width(), Top() + Height());
                FCommonData->HalfVisible = !(PtInRect(&pr, tl) && PtInRect(&pr, br));
            }
            TBitmap* cache = FCommonData->CacheBmp();
            if (!FCommonData->UrgentPainting) {
                PaintItem(FCommonData.get(), GetParentCache(FCommonData.get()), false, 0, TRect(0, 0, Width(), Height()),
                          TPoint(Left(), Top()), cache, false);
                FCommonData->BGChanged = false;
                if (!FOnPaint)
                    PaintColors(cache->Canvas()->Handle());
            }
            if (FOnPaint)
                FOnPaint(this, cache->Canvas());
            CopyWinControlCache(this, FCommonData.get(), TRect(0, 0, 0, 0), TRect(0, 0, Width(), Height()), DC, true);
            ::PaintControls(DC, this, true, TPoint(0, 0));
            if (SendUpdated)
                SetParentUpdated(this);
        }
    } else {
        TsPanel::OurPaint(DC, SendUpdated);
        Perform(WM_NCPAINT, 0, 0);
        if (!FOnPaint)
            PaintColors(DC);
    }
    PaintSelection(DC);
}

void TsColorsPanel::WndProc(TMessage& Message)
{
    TsPanel::WndProc(Message);
    if ((Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) && FItemIndex != -1 && FColors)
        Repaint();
}

// ---------------------------------------------------------------------------
// Published properties

KV_BEGIN_PUBLISHED(TsPanel, TPanel)
    B.Object(L"SkinData", &C::SkinData);
    B.Event(L"OnPaint", &C::OnPaint, &C::SetOnPaint);
    B.Event(L"OnMouseEnter", &C::FOnMouseEnter);
    B.Event(L"OnMouseLeave", &C::FOnMouseLeave);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsDragBar, TsPanel)
    B.Ref(L"DraggedControl", &C::DraggedControl, &C::SetDraggedControl);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsContainer, TsPanel)
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsGrip, TsPanel)
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsColorsPanel, TsPanel)
    B.Int(L"ColCount", &C::ColCount, &C::SetColCount, 5);
    B.Object(L"Colors", &C::Colors, &C::SetColors);
    B.Int(L"ItemIndex", &C::ItemIndex, &C::SetItemIndex, -1);
    B.Int(L"ItemHeight", &C::ItemHeight, &C::SetItemHeight, 21);
    B.Int(L"ItemWidth", &C::ItemWidth, &C::SetItemWidth, 21);
    B.Int(L"ItemMargin", &C::ItemMargin, &C::SetItemMargin, 6);
    B.Int(L"RowCount", &C::RowCount, &C::SetRowCount, 2);
    B.Event(L"OnChange", &C::OnChange);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsStdColorsPanel, TsColorsPanel)
KV_END_PUBLISHED

void RegisterPanelClasses()
{
    RegisterClasses<TsPanel, TsDragBar, TsContainer, TsGrip, TsColorsPanel, TsStdColorsPanel>();
}

namespace {
// Form resources may name these classes as soon as this unit is linked in.
[[maybe_unused]] const bool kRegistered = (RegisterPanelClasses(), true);
} // namespace
