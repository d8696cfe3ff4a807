// Tree views and grids: the edit wrapper with their own colours.
#include <windows.h>

#include <commctrl.h>

#include "classlib/controls/ComCtrls.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/core/sSkinManager.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Edits.h"
#include "skin/wrappers/kvSBUtils_Paint.h"

// ---------------------------------------------------------------------------
// TkvTreeViewWnd

void TkvTreeViewWnd::SaveStdParams()
{
    // The tree's background is read before SetSkinParams replaces it; it may be CLR_NONE.
    TkvEditWnd::SaveStdParams();
    StdTreeBkColor = COLORREF(::SendMessageW(CtrlHandle, TVM_GETBKCOLOR, 0, 0));
}

void TkvTreeViewWnd::SetSkinParams()
{
    // ParamsChanged is set even on the early returns, so the paint paths do not retry; this
    // wrapper never calls the edit wrapper's SetSkinParams, so the control's Color is not changed.
    ParamsChanged = true;
    if (!SkinData)
        return;
    TColor colour = clWindow;
    if (!DlgMode) {
        TsSkinManager* m = SkinData->GetSkinManager();
        if (!m || !m->IsValidSkinIndex(SkinData->SkinIndex))
            return;
        const TsGeneralData& g = m->gd[std::size_t(SkinData->SkinIndex)];
        if (TControl* c = SkinData->OwnerControl()) {
            if (!SkinData->CustomFont() && c->Font()->Color() != g.HotFontColor[1])
                c->Font()->SetColor(g.HotFontColor[1]);
            // A custom colour, or a control Color already equal to the section's hot colour,
            // leaves the tree's background as it is.
            if (SkinData->CustomColor() || g.HotColor == c->Color())
                return;
        }
        colour = g.HotColor;
    }
    ::SendMessageW(CtrlHandle, TVM_SETBKCOLOR, 0, LPARAM(ColorToRGB(colour)));
}

void TkvTreeViewWnd::RestoreStdParams()
{
    TkvEditWnd::RestoreStdParams();
    // The tree's own background as it was (CLR_NONE: the system's); a
    // custom colour is the application's, whatever it is now.
    if (::IsWindow(CtrlHandle) && !(SkinData && SkinData->CustomColor()))
        ::SendMessageW(CtrlHandle, TVM_SETBKCOLOR, 0, LPARAM(StdTreeBkColor));
}

bool TkvTreeViewWnd::DoPaint(TsPaintRequest& Request)
{
    // Only the erase is handled here; paints and prints go to the edit wrapper.
    if (!Request.Erase() || !SkinData || !SkinData->Skinned() || Destroyed)
        return TkvEditWnd::DoPaint(Request);
    TMessage& Message = Request.Message;
    {
        auto* tree = dynamic_cast<TCustomTreeView*>(SkinData->OwnerControl());
        // A tree with an advanced custom-draw handler gets the erase passed on untouched.
        if (tree && tree->OnAdvancedCustomDraw.Assigned()) {
            PassOn(Message); // the tree erases its own background
            return true;
        }
        if (RecheckUpdating(SkinData))
            return true;
        InitCtrlData(this);
        if (SkinData->BGChanged)
            ::PrepareCache(SkinData, CtrlHandle, DlgMode);
        TsSkinManager* m = SkinData->GetSkinManager();
        // The fill uses the same colours SetSkinParams gives the tree: clWindow in dialog mode,
        // otherwise the section's hot colour.
        const TColor back = DlgMode ? clWindow : m->gd[std::size_t(SkinData->SkinIndex)].HotColor;
        TkvTargetDC dc(CtrlHandle, Request.DC());
        FillDC(dc, TRect(0, 0, WndSize.cx, WndSize.cy), back);
        Message.Result = 0;
        return true;
    }
}

void TkvTreeViewWnd::kvWndProc(TMessage& Message)
{
    // After a left-button release, the mouse capture is also released, provided the wrapper
    // survived the base handling.
    if (Survives([&] { TkvEditWnd::kvWndProc(Message); }) && Message.Msg == WM_LBUTTONUP)
        ::ReleaseCapture();
}

// ---------------------------------------------------------------------------
// TkvGridWnd

namespace {

TsSkinManager* ManagerOf(TsCommonData* SkinData)
{
    return SkinData ? SkinData->GetSkinManager() : nullptr;
}

TColor GlobalColor(TsSkinManager* M, TsCommonData*) { return M->GetGlobalColor(); }
TColor GlobalFontColor(TsSkinManager* M, TsCommonData*) { return M->GetGlobalFontColor(); }
// The gradient start is the halfway mix (0.5) of the global colour and the active edit colour.
TColor GradientFrom(TsSkinManager* M, TsCommonData*) { return MixColors(M->GetGlobalColor(), M->GetActiveEditColor(), 0.5); }
// Black when the manager has no skin data.
TColor SkinBorderColor(TsSkinManager* M, TsCommonData*) { return M->SkinData ? M->SkinData->BorderColor : clBlack; }
TColor LineColor(TsSkinManager* M, TsCommonData*)
{
    // The grid lines are the halfway mix of the active edit colour and its font colour.
    return MixColors(M->GetActiveEditColor(), M->GetActiveEditFontColor(), 0.5);
}
TColor Highlight(TsSkinManager* M, TsCommonData*) { return M->GetHighLightColor(); }
TColor HighlightFont(TsSkinManager* M, TsCommonData*) { return M->GetHighLightFontColor(); }
TColor GlobalInfoColor(TsSkinManager* M, TsCommonData*)
{
    // The colour of the global info section, or the global colour when that index is invalid.
    const int i = M->ConstData.IndexGLobalInfo;
    return M->IsValidSkinIndex(i) ? M->gd[std::size_t(i)].Color : M->GetGlobalColor();
}
TColor SectionFontColor(TsSkinManager* M, TsCommonData* D)
{
    // The section's font colour at index 1, or black for an invalid index.
    return M->IsValidSkinIndex(D->SkinIndex) ? M->gd[std::size_t(D->SkinIndex)].FontColor[1] : clBlack;
}

// One colour of a grid, published by the grid itself or by one of its
// objects (Holder), directly or as the colour of a font property.
struct TGridColor {
    // Null means the grid itself; otherwise it names an object property of the grid that holds the
    // colour.
    const wchar_t* Holder;
    const wchar_t* Name;
    // When set, Name is a TFont property and its Color is used.
    bool Font;
    // When set, the value read is turned into RGB with ColorToRGB before it is saved.
    bool AsRGB;
    TColor TkvGridWnd::*Field;
    // The skin's value for this colour, written by SetSkinParams.
    TColor (*Skin)(TsSkinManager*, TsCommonData*);
};

// In the order they are saved: a later entry for the same field wins.
const TGridColor GridColors[] = {
    {nullptr, L"FixedColor", false, true, &TkvGridWnd::FixedColor, GlobalColor},
    {nullptr, L"GradientStartColor", false, false, &TkvGridWnd::FixedGradientFrom, GradientFrom},
    {nullptr, L"GradientEndColor", false, false, &TkvGridWnd::FixedGradientTo, GlobalColor},
    {nullptr, L"TitleFont", true, false, &TkvGridWnd::TitleFontColor, GlobalFontColor},
    {L"ControlLook", L"FixedFont", true, true, &TkvGridWnd::TitleFontColor, GlobalFontColor},
    {L"ControlLook", L"GridFixedLineColor", false, false, &TkvGridWnd::GridFixedLineColor, SkinBorderColor},
    {L"ControlLook", L"GridLineColor", false, false, &TkvGridWnd::GridLineColor, LineColor},
    {L"ControlLook", L"FixedGradientFrom", false, false, &TkvGridWnd::FixedGradientFrom, GradientFrom},
    {L"ControlLook", L"FixedGradientTo", false, false, &TkvGridWnd::FixedGradientTo, GlobalColor},
    {nullptr, L"SelectionColor", false, false, &TkvGridWnd::SelectionColor, Highlight},
    {nullptr, L"SelectionTextColor", false, false, &TkvGridWnd::SelectionTextColor, HighlightFont},
    {nullptr, L"FooterColor", false, false, &TkvGridWnd::FooterColor, GlobalInfoColor},
    {nullptr, L"FooterCellColor", false, false, &TkvGridWnd::FooterCellColor, GlobalInfoColor},
    {nullptr, L"TitleColor", false, false, &TkvGridWnd::TitleColor, GlobalInfoColor},
    {nullptr, L"IndicatorIconColor", false, false, &TkvGridWnd::IndColor, SectionFontColor},
};

// A grid drawing style that paints its fixed cells with a gradient.
constexpr int GradientDrawingStyle = 2;

TObject* HolderOf(TObject* Grid, const TGridColor& C)
{
    // Null when the named object property is empty, which makes Present false.
    return C.Holder ? kvntUtils::GetObjProp(Grid, C.Holder) : Grid;
}

bool Present(TObject* Grid, const TGridColor& C)
{
    TObject* h = HolderOf(Grid, C);
    if (!h || !kvntUtils::HasProperty(h, C.Name))
        return false;
    // A font entry counts only when the property really holds a TFont.
    return !C.Font || dynamic_cast<TFont*>(kvntUtils::GetObjProp(h, C.Name));
}

// Call only after Present; a holder object's clNone is saved as clBtnFace, so a clNone
// ControlLook.GridLineColor comes back as clBtnFace.
TColor ReadColor(TObject* Grid, const TGridColor& C)
{
    TObject* h = HolderOf(Grid, C);
    TColor v = C.Font ? static_cast<TFont*>(kvntUtils::GetObjProp(h, C.Name))->Color()
                      : static_cast<TColor>(kvntUtils::GetIntProp(h, C.Name));
    if (C.Holder && v == clNone)
        v = clBtnFace;
    return C.AsRGB ? ColorToRGB(v) : v;
}

void WriteColor(TObject* Grid, const TGridColor& C, TColor Value)
{
    TObject* h = HolderOf(Grid, C);
    if (C.Font)
        static_cast<TFont*>(kvntUtils::GetObjProp(h, C.Name))->SetColor(Value);
    else
        kvntUtils::SetIntProp(h, C.Name, static_cast<int>(Value));
}

// Bit 31 marks the drawing style; the 15 table entries use bits 0 to 14, so the two never overlap.
constexpr unsigned DrawingStyleBit = 1u << 31;

} // namespace

bool TkvGridWnd::StylesOffWanted(const UnicodeString&, bool) const
{
    return false; // a grid keeps its visual style
}

void TkvGridWnd::SaveStdParams()
{
    TkvEditWnd::SaveStdParams();
    TControl* grid = SkinData ? SkinData->OwnerControl() : nullptr;
    // Saved is cleared on each save, so a property that has since vanished is not restored.
    Saved = 0;
    if (!grid)
        return;
    for (size_t i = 0; i < std::size(GridColors); ++i)
        if (Present(grid, GridColors[i])) {
            // When two entries share a field, both present, the later read wins:
            // ControlLook.FixedFont overwrites what TitleFont stored, and both bits are set, so
            // both get that value back.
            this->*GridColors[i].Field = ReadColor(grid, GridColors[i]);
            Saved |= 1u << i;
        }
    if (kvntUtils::HasProperty(grid, L"DrawingStyle")) {
        DrawingStyle = kvntUtils::GetIntProp(grid, L"DrawingStyle");
        Saved |= DrawingStyleBit;
    }
}

void TkvGridWnd::SetSkinParams()
{
    TkvEditWnd::SetSkinParams();
    TControl* grid = SkinData->OwnerControl();
    TsSkinManager* m = ManagerOf(SkinData);
    if (!grid || !m)
        return;
    if (kvntUtils::HasProperty(grid, L"DrawingStyle"))
        kvntUtils::SetIntProp(grid, L"DrawingStyle", GradientDrawingStyle);
    for (const TGridColor& c : GridColors)
        if (Present(grid, c))
            WriteColor(grid, c, c.Skin(m, SkinData));
}

void TkvGridWnd::RestoreStdParams()
{
    TkvEditWnd::RestoreStdParams();
    TControl* grid = SkinData ? SkinData->OwnerControl() : nullptr;
    if (!grid || grid->IsDestroying())
        return;
    if (Saved & DrawingStyleBit)
        kvntUtils::SetIntProp(grid, L"DrawingStyle", DrawingStyle);
    for (size_t i = 0; i < std::size(GridColors); ++i)
        if ((Saved & (1u << i)) && Present(grid, GridColors[i]))
            WriteColor(grid, GridColors[i], this->*GridColors[i].Field);
}

void TkvGridWnd::DataAwareScroll(const TMessage& Message)
{
    const int code = Message.WParamLo;
    // Only the thumb codes matter, and only when a skinned vertical bar exists.
    if ((code != SB_THUMBPOSITION && code != SB_THUMBTRACK) || !sBarVert)
        return;
    // Where the thumb is dragged (the bar's track position, set just before
    // the request) or was dropped (the last position the engine sent; the
    // bar's record may have been read from the window since).  The engine's
    // positions already run from nMin to the last valid one.
    SCROLLINFO si = sBarVert->ScrollInfo;
    si.cbSize = sizeof(si);
    // The copy keeps the bar's record, but SIF_POS applies only the position, without redrawing.
    si.fMask = SIF_POS;
    si.nPos = code == SB_THUMBTRACK ? sBarVert->ScrollInfo.nTrackPos : nLastSBPos;
    ::SetScrollInfo(CtrlHandle, SB_VERT, &si, FALSE);
}

bool TkvGridWnd::DoPaint(TsPaintRequest& Request)
{
    if (!SkinData || !SkinData->Skinned() || Destroyed)
        return TkvEditWnd::DoPaint(Request);
    if (Request.Erase()) {
        // The grid's background is never erased: updating is rechecked and the request is claimed.
        RecheckUpdating(SkinData);
        return true;
    }
    // The edit wrapper's paint, then the grid's steps: the client printed
    // over the printed frame, the bars after a paint.
    if (Request.Print()) {
        // The printed frame comes first; the grid then prints its client area over it, unless the
        // wrapper went.
        if (PaintAsEdit(Request) && Request.DC())
            ToClient(Request.DC(), WM_PAINT, Request.Message.LParam);
        return true;
    }
    if (Request.Paint()) {
        // Bars are drawn again after each paint that the wrapper survives.
        if (PaintAsEdit(Request))
            UpdateScrolls(this, true);
        return true;
    }
    return TkvEditWnd::DoPaint(Request);
}

void TkvGridWnd::kvWndProc(TMessage& Message)
{
    if (!SkinData || !SkinData->Skinned() || Destroyed) {
        TkvEditWnd::kvWndProc(Message);
        return;
    }
    TControl* grid = SkinData->OwnerControl();
    switch (Message.Msg) {
    case WM_VSCROLL:
        // Runs before the grid gets the message, so the window's own bar already holds the skinned
        // bar's position.
        if (grid && kvntUtils::HasProperty(grid, L"DataSource"))
            DataAwareScroll(Message);
        break;
    }
    if (!Survives([&] { TkvEditWnd::kvWndProc(Message); }))
        return;
    switch (Message.Msg) {
    case WM_WINDOWPOSCHANGED:
        // A change of position or size repaints the visible frame at once.
        if (::IsWindowVisible(CtrlHandle))
            ::SendMessageW(CtrlHandle, WM_NCPAINT, 0, 0);
        break;
    }
    if (Message.Msg == SM_KORVEXCMD && Message.WParamHi == SMC_SKIN_REMOVE && grid &&
        reinterpret_cast<LPARAM>(ManagerOf(SkinData)) == Message.LParam &&
        kvntUtils::HasProperty(grid, L"ScrollBars")) {
        // The grid makes its own scroll bars again.
        const int bars = kvntUtils::GetIntProp(grid, L"ScrollBars");
        // On skin removal by its own manager, setting ScrollBars to 0 and then back to the saved
        // value makes the grid build its own bars again.
        kvntUtils::SetIntProp(grid, L"ScrollBars", 0);
        kvntUtils::SetIntProp(grid, L"ScrollBars", bars);
    }
}
