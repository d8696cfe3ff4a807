// The dialog skinner: TkvDialogWnd takes over a parentless standard dialog
// (window class "#32770") as a scroll wrapper and skins it the way a skin
// provider skins a form: one picture of the whole window (the "DIALOG"
// section, the "FORMTITLE" title, icon, caption text and caption buttons)
// kept in its skin data's cache bitmap, copied to the frame on
// WM_NCPAINT and to the client area on WM_ERASEBKGND; hit tests and clicks
// on its caption buttons, a skinned system menu, and a window region cut
// from the skin's transparent corners.  With the manager's extended
// borders a border window (TkvBorderForm) behind the dialog shows the
// image with the skin's shadow and wide frame, and the dialog's region
// leaves out the system frame.  The frame's facts, metrics, region,
// system menu and caption bar are the skinned frame's (TsSkinnedFrame), as
// a form's are.
//
// Part of unit kvDials; the creation hook makes it through TkvProvider.
//   kvDials_Dialog.cpp       creation, state queries, the window procedure,
//                            hit test, mouse, caption-button states, system menu
//   kvDials_DialogPaint.cpp  the window image, frame and client output, region
// GUI thread only.
#pragma once

#include <windows.h>

#include <vector>

#include "classlib/graphics/Graphics.h"
#include "skin/core/sVclUtils_Anim.h"
#include "skin/forms/sSkinProvider_ExBorders.h"
#include "skin/forms/sSkinProvider_Metrics.h"
#include "skin/forms/sSkinProvider_SkinnedFrame.h"
#include "skin/forms/sSkinProvider_SysMenu.h"
#include "skin/forms/sSkinProvider_Title.h"
#include "skin/wrappers/kvSBUtils_Scroll.h"

class TkvProvider;
class TkvDialogWnd;

// How a dialog's frame looks, read from its styles.
enum TkvBorderStyle { kvbsDialog, kvbsSingle, kvbsNone, kvbsSizeable, kvbsToolWindow, kvbsSizeToolWin };

// The border style of a dialog's styles: none for a popup without caption,
// sizeable with a sizing frame, dialog with a modal frame, else single
// (a fixed frame).
TkvBorderStyle DialogBorderStyle(DWORD Style);
// The form border style that has the same frame.
TFormBorderStyle FormBorderStyleOf(TkvBorderStyle Style);

class TkvDialogWnd : public TkvScrollWnd, public TsAnimShowSeam, public TkvFrameOwner {
    KV_CLASS(TkvDialogWnd)
public:
    ~TkvDialogWnd() override;
    void BeforeDestruction() override;
    void Create(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const UnicodeString& SkinSection,
                bool Repaint) override;
    // The paint hook (its frame's facts renewed first): skinned, the erase
    // paints the dialog's picture, a paint is the dialog's own unless
    // forbidden, a print or client print is the dialog's own procedure's;
    // unskinned (false), the scroll family's procedure takes them.
    bool DoPaint(TsPaintRequest& Request) override;
    void kvWndProc(TMessage& Message) override;

    // Reads the dialog's styles, icon, caption-button faces and caption
    // font; takes WS_SYSMENU away while the skin draws the buttons.
    void InitParams();
    // Places the dialog's top-left there now and again when it is first
    // shown; -1 keeps the dialog's own coordinate on that axis.
    void PlaceAt(int Left, int Top);
    // Makes (Active) or frees the border window; a dialog without a frame
    // of the skin (kvbsNone) gets none.
    void InitExBorders(bool Active);
    // The border window of a visible dialog placed behind it and shown
    // again (Redraw: its picture sent again even when the size stayed).
    void UpdateExBordersPos(bool Redraw);
    void KillAnimations() { CaptionBar().KillAnimations(); }

    // --- state queries (from the styles InitParams read)
    bool VisibleClose() const;
    bool VisibleMax() const;
    bool VisibleMin() const;
    bool VisibleHelp() const;
    bool VisibleRestore() const;
    bool EnabledClose() const;
    bool EnabledMax() const;
    bool EnabledMin() const;
    bool EnabledRestore() const;
    bool FormActive() const { return FFormActive; }
    bool Iconic() const;
    bool Zoomed() const;

    // --- geometry: the skinned frame's metrics fed with the dialog's facts
    TsSkinnedFrame& Frame() { return FFrame; }
    TsFrameMetrics Metrics() { return FFrame.Metrics(); }
    int CaptionHeight(bool CheckSkin) { return FFrame.Current().CaptionHeight(CheckSkin); }
    int HeaderHeight() { return FFrame.Current().HeaderHeight(); }
    int BorderHeight() { return FFrame.Current().SysBorderHeight(true); }
    int OffsetX() { return FFrame.Current().OffsetX(); }
    int OffsetY() { return FFrame.Current().OffsetY(); }
    TRect IconRect() { return FFrame.Current().IconRect(); }
    // The caption buttons' height, a button's face width, the room the
    // buttons take and the skin's bar behind them (mask MaskIndex).
    int ButtonHeight() { return FFrame.Current().Facts().ButtonHeight; }
    int SysButtonWidth(const TsCaptionButton& Button) { return CaptionBar().SysButtonWidth(Button); }
    int TitleBtnsWidth() { return FFrame.Current().TitleBtnsWidth(); }
    int BarWidth(int MaskIndex) { return CaptionBar().BarWidth(FFrame.Current(), MaskIndex); }
    // The skin's shadow around the image while a border window exists.
    TRect ShadowSize() const { return FFrame.ShadowSize(); }
    TsSystemMenu* SystemMenu() const { return FFrame.SystemMenu(); }
    TsCaptionBar& CaptionBar() { return FFrame.CaptionBar(); }

    // --- hit test and mouse
    // The caption button, icon or sizing border under the cursor (the
    // button becomes hot); 0 where the dialog's own procedure answers.
    int HTProcess(TMessage& Message);
    // The caption buttons' states: the caption bar's (see TsCaptionBar).
    void SetHotHT(int i, bool Repaint = true) { CaptionBar().SetHotHT(i, Repaint); }
    void SetPressedHT(int i) { CaptionBar().SetPressedHT(i); }
    void RepaintButton(int i) { CaptionBar().RepaintButton(i); }
    TsCaptionButton* ButtonByCode(int HitCode) { return CaptionBar().ButtonByCode(HitCode); }
    // A screen point relative to the window's top-left.
    TPoint CursorToPoint(int X, int Y);
    void DropSysMenu(int X, int Y);
    // The mouse message's point lies within 2 pixels of the window's edge
    // (the hot caption button goes out then).
    bool AboveBorder(TMessage& Message);

    // --- painting (kvDials_DialogPaint.cpp)
    void PaintAll() override;
    void PaintForm(HDC DC, bool SendUpdated);
    void PaintCaption(HDC DC);
    void PrepareTitleGlyph();
    void UpdateIconsIndexes() { CaptionBar().UpdateIconsIndexes(); }
    void Kv_WMPaint(TMessage& Msg);
    void Kv_WMNCPaint(TMessage& Message);
    // The caption buttons into the image, the strip behind them saved first.
    void PaintBorderIcons() { CaptionBar().PaintButtons(FFrame.Current()); }
    void FillArOR();
    void UpdateRgn(bool Repaint);

    // --- the show animation's view of the dialog (kvDials_DialogPaint.cpp)
    HWND RealWindow() override { return CtrlHandle; }
    HWND BorderWindow() override;
    TSize RenderImage() override;
    // The window image with the controls printed over its client part.
    void PaintInto(TBitmap* Bmp) override;
    TPoint BorderOffset() override;
    void ShowEnded(int MaxTransparency) override;

    // --- what the skinned frame asks of the dialog
    HWND FrameHandle() override { return CtrlHandle; }
    TsCommonData* FrameSkinData() override { return SkinData; }
    TkvBorderForm* FrameBorderForm() override { return BorderForm.get(); }
    void ReadFrameFacts(TsFrameFacts& F) override;
    TsSysMenuState SysMenuState() override;
    void FrameDoubleClick(int HitCode) override { CaptionDoubleClick(HitCode); }
    bool CaptionActive() override { return FFormActive; }
    bool CaptionBigOnFallBack() override { return true; }
    TsCaptionText CaptionText() override;
    int CaptionTitleIndex() override;
    TsCaptionIcon CaptionIcon(const TsFrameMetrics& M) override;

private:
    // First: the caption bar's records below are its.
    TsSkinnedFrame FFrame{*this};

public:
    // --- fields
    // The caption bar's, under the names the dialog's callers know.
    int& CurrentHT = CaptionBar().CurrentHT;
    bool FFormActive = true;
    bool FWMPaintForbidden = false;
    bool Initialized = false;
    TOwned<TkvBorderForm> BorderForm;
    TsCaptionButton& ButtonMin = CaptionBar().ButtonMin;
    TsCaptionButton& ButtonMax = CaptionBar().ButtonMax;
    TsCaptionButton& ButtonClose = CaptionBar().ButtonClose;
    TsCaptionButton& ButtonHelp = CaptionBar().ButtonHelp;
    TOwned<TBitmap> TitleGlyph;
    HICON TitleIcon = nullptr;
    TOwned<TFont> TitleFont;
    DWORD dwStyle = 0, dwExStyle = 0;
    bool RgnChanged = true;
    // The dialog is setting its window region: the non-client paint that
    // causes does not start another region update.
    bool InUpdateRgn = false;
    TkvBorderStyle BorderStyle = kvbsSingle;
    TkvProvider* Provider = nullptr;
    // The brush answered to WM_CTLCOLORDLG, kept while its colour holds.
    GdiHandleRef FDlgBrush;
    TColor FDlgBrushColor = clNone;

private:
    bool FSysMenuTaken = false; // InitParams took WS_SYSMENU away
    int FPlaceLeft = -1, FPlaceTop = -1;
    bool FPlacePending = false;

    void Place();
    void GiveBackLook();
    void SkinCommand(TMessage& Message);
    void AnswerBGInfo(TMessage& Message);
    void PassOnDialog(TMessage& Message);
    void AfterPassedOn(TMessage& Message);
    void OwnProc(TMessage& Message);
    void WalkControls();
    void WMSize(TMessage& Message);
    void WMSetText(TMessage& Message);
    void WMShowWindow(TMessage& Message);
    void AnimShow();
    void WMNCPaintMsg(TMessage& Message);
    void WMNCActivate(TMessage& Message);
    void WMEraseBkgnd(TMessage& Message);
    void WMPaintMsg(TMessage& Message);
    void WMCtlColorDlg(TMessage& Message);
    void Kv_WMNCHitTest(TMessage& Message);
    void WMNCLButtonDown(TMessage& Message);
    void Kv_WMNCLButtonDown(TMessage& Message);
    void Kv_WMLButtonUp(TMessage& Message, int HitCode);
    void WMNCLButtonDblClk(TMessage& Message);
    void CaptionDoubleClick(int HitCode);
    // A click the border window passed on (-1) takes the code of its point there.
    void BorderWindowCode(TMessage& Message);
    void WMWindowPosChanging(TMessage& Message);
    void WMNCRButtonUp(TMessage& Message);
    void Kv_WMNCActivate();
    void Kv_DrawStaticItem(TMessage& Message);
    void PaintDialogTitle(const TsFrameMetrics& M, TBitmap* TitleBand = nullptr);
    void PaintExtendedFrame(const TsFrameMetrics& M);
};
