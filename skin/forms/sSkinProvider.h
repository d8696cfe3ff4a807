// The skin provider: the component that skins one form.  It is placed on a
// form by the developer (streamed) or put there at run time by the
// window-creation hook (CreateRT), takes over the form's WindowProc with
// NewWndProc, owns the form's skin state (SkinData, section "FORM") and
// everything the skinned frame needs, and gives the form back when it goes.
//
// The unit is split by topic:
//   sSkinProvider.cpp          construction, start, applying a skin, destruction
//   sSkinProvider_Props.cpp    published properties and their setters
//   sSkinProvider_Units.cpp    the unit's routines (composition, caption cover,
//                              GetSkinProvider, drawing holds, main-form updates)
//   sSkinProvider_WndProc.cpp  the window procedure's dispatch and its
//                              command-message tables
//   sSkinProvider_Messages.cpp the window messages of the skinned state
//   sSkinProvider_Mouse.cpp    non-client clicks and system commands
//   sSkinProvider_Paint.cpp    the paint hook (WM_PAINT, WM_ERASEBKGND,
//                              WM_PRINT, WM_PRINTCLIENT), showing and sizing
//   sSkinProvider_Metrics.*   the frame's geometry in one object (facts in,
//                              sizes, places and the hit test out)
//   sSkinProvider_SkinnedFrame.* what the provider and the dialog skinner
//                              share of their frames: facts, kept metrics,
//                              region, system menu, caption bar, the border
//                              window's and fades' view of the owner
//   sCaptionBar.*              the caption bar: buttons, their states and
//                              the mouse, title, icon, caption text
//   sSkinProvider_Frame.cpp    the facts read off the form, the hit test,
//                              the window region, snapping, the outline
//                              move and resize, the maximised size
//   sSkinProvider_NCPaint.cpp  the window image painted from the skin
//   sSkinProvider_Output.cpp   the image copied to the frame and the client
//   sSkinProvider_Caption.cpp  what the caption bar asks of the form
//   sSkinProvider_ExBorders.* the extended-border window and the owner
//                              interface it shares with the fades
//   sSkinProvider_Anim.cpp     the caption buttons' fade animation
//   sSkinProvider_Wrappers.cpp the hand-over of controls and scroll bars to
//                              window wrappers
//   sSkinProvider_Title.*      title buttons and their hints, title icon,
//                              added title
//   sSkinProvider_SysMenu.*    the system menu's rules
//   sSkinProvider_Seams.cpp    what the engine reaches through its seams
//   sSkinProvider_Forwards.cpp the unit's older names for what the frame,
//                              its metrics and its caption bar do now
// GUI thread only.
#pragma once

#include <windows.h>
#include <windowsx.h>

#include <optional>
#include <vector>

#include "classlib/controls/Forms.h"
#include "classlib/controls/Menus.h"
#include "classlib/graphics/Graphics.h"
#include "classlib/rtl/Classes.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sFormsSeam.h"
#include "skin/core/sRedrawOff.h"
#include "skin/core/sVclUtils_Anim.h"
#include "skin/forms/sSkinProvider_ExBorders.h"
#include "skin/forms/sSkinProvider_Metrics.h"
#include "skin/forms/sSkinProvider_SkinnedFrame.h"
#include "skin/forms/sSkinProvider_SysMenu.h"
#include "skin/forms/sSkinProvider_Title.h"
#include "skin/wrappers/sSkinFrame.h"

class TsSkinManager;
class TsSkinProvider;
class TkvScrollWnd;  // window wrappers: the scroll bars of an auto-scrolling form
class TkvCtrlAdapter;
class TkvWndMethodHook;
class TsWheelTarget;
class TkvDialogWnd;

// Class-of-control code of a provider's skin data.
constexpr int COC_TsSkinProvider = 224;

// Bit of SkinData.CtrlSkinState: a menu change arrived while drawing was held back.
constexpr WORD CSS_MENUOWED = 0x400;

enum TsGripMode { gmNone, gmRightBottom };
enum TsResizeMode { rmStandard, rmBorder };
enum TShowAction { saIgnore, saRestore, saMinimize, saMaximize };

using TAOR = std::vector<TRect>;
using TAddItemEvent = TMethod<void(TObject* Item, bool& CanBeAdded, UnicodeString& SkinSection)>;
using TkvNCHitTest = TMethod<void(TMessage& Msg)>;

// The state of a provider's outline move or resize (rmBorder): an inverted
// outline follows the mouse on the desktop, and the form moves or takes its
// size when the button is released.  The desktop's device context is held
// only while an outline runs: it goes back when the outline ends, when the
// form loses the capture, and with the provider.
class TsOutlineDrag {
public:
    TsOutlineDrag() = default;
    TsOutlineDrag(const TsOutlineDrag&) = delete;
    TsOutlineDrag& operator=(const TsOutlineDrag&) = delete;
    ~TsOutlineDrag() { ReleaseDesktop(); }

    bool InProcess = false;     // an outline runs
    bool Capture = false;       // the mouse was captured and the first move is still to come
    bool Moving = false;        // it moves the form (False: it sizes it)
    bool StartPending = false;  // a click on the frame started it: the system's move loop stays out
    int Direction = 0;          // the border dragged
    TRect Outline{};            // where the outline lies, on the screen
    TPoint Last{};              // the mouse's point last seen
    TSize MinSize{};            // the form's smallest size

    // The desktop's context, set up to invert what is drawn on it.
    void TakeDesktop();
    void ReleaseDesktop();
    HDC DC() const { return FDC; }
    // Back to no outline, the context given back.
    void Reset();

private:
    HWND FDesk = nullptr;
    HDC FDC = nullptr;
    int FSaved = 0;
};

class TsSkinProvider : public TComponent, public TsProviderSeam, public TsAnimShowSeam, public TkvFrameOwner {
    KV_CLASS(TsSkinProvider)
    KV_PUBLISHED
public:
    // The design-time and streaming constructor.  Raises when AOwner is not
    // a form.  At run time a provider that finds a started provider on the
    // form stays inert; one that finds a run-time provider not started yet
    // replaces it.
    explicit TsSkinProvider(TComponent* AOwner);
    // The run-time provider the hook puts on a form: it has taken over the
    // window procedure but does nothing until the form's first non-client
    // message (or visibility change).  InitRT is not consulted.
    static TsSkinProvider* CreateRT(TComponent* AOwner, bool InitRT = true);
    // A run-time provider put on a form already on screen: no first
    // non-client message will start it, so it starts now and has the whole
    // form drawn again (frame, client, every control).  Safe inside the
    // system's activation: it only invalidates.
    void StartOnScreen();
    ~TsSkinProvider() override;

    void AfterConstruction() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Starts a provider: composition transitions off, the skin applied, the
    // adapter made, the system menu and title buttons updated.
    void LoadInit();
    // Applies the current skin to the form.
    void PrepareForm();
    // Removes WS_SYSMENU while the skin draws the caption buttons, puts it
    // back otherwise.
    void CheckSysMenu(bool Skinned);
    // Hooks or unhooks the form's menus to the skinned menus.
    void InitMenuItems(bool Active);
    // Has the main menu measure itself again; False while one runs.
    bool UpdateMenu();
    void RepaintMenu();
    void RepaintMenuItem(TMenuItem* Item, const TRect& R, TOwnerDrawState State);
    UnicodeString TitleSkinSection() const;
    int TitleSkinIndex();
    // The section the menu line is painted with and its captions take their
    // colours from: MenuLineSkin when the skin has it, else "MENULINE"; -1
    // when the skin has neither.
    int MenuLineSkinIndex();
    // The design-time entry; nothing at run time.
    void DsgnWndProc(TMessage& Message) override { (void)Message; }

    // The window procedure that replaces the form's WindowProc.
    void NewWndProc(TMessage& Message);
    // The caption cover form's window procedure and its paint hook.
    void NewCaptFormProc(TMessage& Message);
    static bool CaptFormPaint(TsPaintRequest& Request);

    // The virtual slot of the control adapter (made by the adapter's unit).
    virtual void AdapterCreate();
    void AdapterRemove();

    // --- published
    TkvAddedTitle* AddedTitle() const { return FAddedTitle.get(); }
    bool AllowExtBorders() const { return FAllowExtBorders; }
    void SetAllowExtBorders(bool Value);
    TAlignment CaptionAlignment() const { return FCaptionAlignment; }
    void SetCaptionAlignment(TAlignment Value);
    bool DrawNonClientArea() const { return FDrawNonClientArea; }
    void SetDrawNonClientArea(bool Value);
    TsCommonData* SkinData() const { return FCommonData.get(); }
    TsGripMode GripMode() const { return FGripMode; }
    void SetGripMode(TsGripMode Value)
    {
        FGripMode = Value;
        FactsChanged();
    }
    bool MakeSkinMenu() const { return FMakeSkinMenu; }
    void SetMakeSkinMenu(bool Value) { FMakeSkinMenu = Value; }
    const UnicodeString& MenuLineSkin() const { return FMenuLineSkin; }
    void SetMenuLineSkin(const UnicodeString& Value);
    TsResizeMode ResizeMode() const { return FResizeMode; }
    void SetResizeMode(TsResizeMode Value) { FResizeMode = Value; }
    bool ScreenSnap() const { return FScreenSnap; }
    void SetScreenSnap(bool Value) { FScreenSnap = Value; }
    int SnapBuffer() const { return FSnapBuffer; }
    void SetSnapBuffer(int Value) { FSnapBuffer = Value; }
    bool ShowAppIcon() const { return FShowAppIcon; }
    void SetShowAppIcon(bool Value);
    TsTitleButtons* TitleButtons() const { return FTitleButtons.get(); }
    void SetTitleButtons(TsTitleButtons* Value);
    TsTitleIcon* TitleIcon() const { return FTitleIcon.get(); }
    const UnicodeString& TitleSkin() const { return FTitleSkin; }
    void SetTitleSkin(const UnicodeString& Value);
    bool UseGlobalColor() const { return FUseGlobalColor; }
    void SetUseGlobalColor(bool Value);
    // The application's own answer to the extended-border window's hit test
    // (a Result of 0 leaves the skin's).
    TkvNCHitTest OnExtHitTest;
    TAddItemEvent OnSkinItem;

    // --- TsProviderSeam
    TComponent* ProviderComponent() override { return this; }
    TComponent* ProviderManager() override;
    void SetInAnimation(bool Value) override { FInAnimation = Value; }
    bool HasBorderForm() override { return BorderForm != nullptr; }
    void FreezeBorderForm() override;
    bool DrawsNonClientArea() override { return FDrawNonClientArea; }
    void UpdateRegion() override;
    void UpdateBorderPos() override;
    int OffsetX() override;
    int OffsetY() override;
    void FreeTitleBG() override;
    TsAnimShowSeam* AnimShow() override;
    HRGN CornerRegion() override;
    TPoint BorderFormOffset() override;

    // --- TsAnimShowSeam
    HWND RealWindow() override;
    HWND BorderWindow() override;
    TSize RenderImage() override;
    void PaintInto(TBitmap* Bmp) override;
    TPoint BorderOffset() override;
    void ShowEnded(int MaxTransparency) override;

    // --- TkvFrameOwner: what the skinned frame asks of the form
    HWND FrameHandle() override;
    TsCommonData* FrameSkinData() override { return FCommonData.get(); }
    TkvBorderForm* FrameBorderForm() override { return BorderForm.get(); }
    void ReadFrameFacts(TsFrameFacts& F) override;
    TsSysMenuState SysMenuState() override;
    void SysMenuCommand(WPARAM Command) override;
    bool CaptionDrawn() override { return FDrawNonClientArea; }
    bool CaptionActive() override { return FormActive; }
    TsCaptionText CaptionText() override;
    int CaptionTitleIndex() override { return TitleSkinIndex(); }
    TsCaptionIcon CaptionIcon(const TsFrameMetrics& M) override;
    TsTitleButtons* CaptionTitleButtons() override { return FTitleButtons.get(); }
    bool CaptionMDIForm() override;
    TsMDIChildState CaptionMDIChild() override;
    int FrameExtHitTest(TMessage& Message) override;
    void FrameDoubleClick(int HitCode) override;
    BYTE FrameAlpha() override;
    TRect FrameClientHole() override;
    bool FrameModal() override;

    // The form's skinned frame: its facts and metrics, region, system menu
    // and caption bar.
    TsSkinnedFrame& Frame() { return FFrame; }
    TsSystemMenu* SystemMenu() const { return FFrame.SystemMenu(); }
    TsCaptionBar& CaptionBar() { return FFrame.CaptionBar(); }

    // --- the frame's geometry, hit test, region and moves (sSkinProvider_Frame.cpp)
    // The geometry every painter and hit test asks, kept by the frame until
    // a fact changes (FactsChanged).
    TsFrameMetrics Metrics() { return FFrame.Metrics(); }
    void FactsChanged() { FFrame.FactsChanged(); }
    // The menu lines are counted again (and the facts read again).
    void LinesChanged()
    {
        FLinesCount = -1;
        FactsChanged();
    }
    // Hit code of the point of a WM_NCHITTEST; the caption button there
    // becomes hot.
    int HTProcess(TMessage& Message);
    // Height of the title bar in the window image (skin) or on the window (system).
    int CaptionHeight(bool CheckSkin = true);
    int SysBorderWidth(bool CheckSkin = true);
    int SysBorderHeight(bool CheckSkin = true);
    int BorderHeight(bool CheckSkin = true);
    int HeaderHeight();
    int MenuHeight();
    // The width of the window image.
    int CaptionWidth();
    TRect IconRect();
    bool IconVisible();
    // The window image no longer fits the window.
    bool FormChanged();
    bool IsGripVisible();
    bool MenuPresent();
    bool MDIButtonsNeeded();
    int LinesCount();
    // The window's top-left on the screen, and a screen point relative to it.
    TPoint FormLeftTop();
    TPoint CursorToPoint(int X, int Y);
    // The transparent corners of the skin (the frame's ArOR).
    void FillArOR();
    // True when the region was set (a repainting one asks for a new paint).
    bool UpdateRgn(bool Repaint);
    // The size of the form's window, which its region is cut for.
    TSize FormWindowSize() const;
    // A moving position change lands on a near work-area edge (ScreenSnap).
    void SnapPosition(WINDOWPOS& Pos);
    // The outline move and resize of rmBorder.
    TsOutlineDrag Drag;
    void StartMove(int X, int Y);
    void TrackOutline(const TPoint& P);
    void StopMove(int X, int Y);
    // Ends this form's outline move or resize without moving the form (its
    // capture lost, the form or provider going); nothing when none runs.
    void CancelOutline();
    void DrawFormBorder(int X, int Y);
    void KV_WMGetMinMaxInfo(TMessage& Message);

    // --- the window image (sSkinProvider_NCPaint.cpp)
    // Rebuilds the window image when the background changed.
    void PaintAll() override;

    // --- the frame output and client painting (sSkinProvider_Output.cpp)
    void KV_WMNCPaint(TMessage& Message);
    // The frame bands of the window image to DC (window coordinates).
    // The menu line and BorderWidth bands of a form with a border window,
    // in window coordinates.
    void PaintBorderWindowBands(HDC DC);
    void PaintCaption(HDC DC);
    // The client part of the window image to DC (client coordinates).
    void PaintForm(HDC DC, bool SendUpdated);
    void KV_WMEraseBkGnd(TMessage& Message, HDC DC);
    void OurPaintHandler(TMessage& Message);
    // The colour the client area shows.
    TColor FormColor();

    // --- caption buttons: the caption bar's (see TsCaptionBar)
    void UpdateIconsIndexes()
    {
        if (Form)
            CaptionBar().UpdateIconsIndexes();
    }
    void RepaintButton(int HitCode) { CaptionBar().RepaintButton(HitCode); }
    void SetHotHT(int HitCode, bool Repaint = true) { CaptionBar().SetHotHT(HitCode, Repaint); }
    void SetPressedHT(int HitCode) { CaptionBar().SetPressedHT(HitCode); }
    TsCaptionButton* ButtonByCode(int HitCode) { return CaptionBar().ButtonByCode(HitCode); }

    // --- the unit's names for sizes, places and pieces of the window image
    // that the frame's metrics and caption bar answer now
    // (sSkinProvider_Forwards.cpp)
    int BorderWidth(bool CheckSkin = true) { return Metrics().BorderWidth(CheckSkin); }
    int GetLinesCount() { return LinesCount(); }
    // The caption buttons' height, a button's face width, how many system
    // buttons the caption shows, the MDI buttons' size, a title button's
    // width, the room the buttons take and the skin's bar behind them.
    int ButtonHeight() { return Metrics().Facts().ButtonHeight; }
    int SysButtonWidth(const TsCaptionButton& Button) { return CaptionBar().SysButtonWidth(Button); }
    int SysButtonsCount() { return Metrics().SysButtonsCount(); }
    int SmallButtonWidth() { return Metrics().Facts().SmallButtonWidth; }
    int SmallButtonHeight() { return Metrics().Facts().SmallButtonHeight; }
    int UserButtonWidth(TsTitleButton* Button) { return CaptionBar().UserButtonWidth(Button); }
    int TitleBtnsWidth() { return Metrics().TitleBtnsWidth(); }
    int BarWidth(int MaskIndex) { return CaptionBar().BarWidth(Metrics(), MaskIndex); }
    // Top-left, in the image, of a picture of mask MaskIndex's frame size
    // set in the frame's bottom-right corner (the size grip's place).
    TPoint RBGripPoint(int MaskIndex);
    // A new region of the image's rectangle at (X, Y) without the skin's
    // transparent corners (ArOR); the caller owns it.
    HRGN GetRgnFromArOR(int X = 0, int Y = 0);
    // The caption buttons into the image, the strip behind them saved first.
    void PaintBorderIcons() { CaptionBar().PaintButtons(Metrics()); }
    // A new snapshot of the title band (kept while the border looks the same
    // in every state, which is what its presence tells).
    void MakeTitleBG();
    // The strip behind the caption buttons saved, over the title and menu
    // rows whatever Full says, and put back into the image.
    void SaveBGForBtns(bool Full = true);
    void RestoreBtnsBG();

    // --- what later parts of the frame add
    void InitExBorders(bool Active);
    void UpdateExBordersPos(bool Redraw = true, int Blend = 255);
    void KillAnimations() { CaptionBar().KillAnimations(); }
    TRect ShadowSize() { return FFrame.ShadowSize(); }
    void DropSysMenu(int X, int Y);
    void HookMDI(bool Active);

    // --- the wrappers' hand-over (sSkinProvider_Wrappers.cpp)
    // Every listed child control of Parent (the form when nil) to a wrapper.
    void AddAllItems(TWinControl* Parent);
    void AddNewItem(TWinControl* Control);
    void SendToAdapter(TMessage& Message);
    // Frees the skinned scroll bars of the form (ListSW).
    void FreeScrollWrapper(bool Repaint = true);
    // The adapter and the scroll wrapper go (before the provider gives the
    // form's WindowProc back: the scroll wrapper sits in front of it).
    void ReleaseWrappers();

private:
    // First: the caption bar's records below are its.
    TsSkinnedFrame FFrame{*this};

public:
    // --- fields, in the order the provider's Parts name them
    bool RgnChanged = true;
    // The window size the region was last cut for (UpdateRgn, the
    // non-client paint).
    TSize RgnSize{};
    // The caption bar's, under the names the provider's callers know.
    int& CurrentHT = CaptionBar().CurrentHT;
    bool FMakeSkinMenu = false;
    bool FShowAppIcon = true;
    bool ControlsChanged = false;
    bool HaveSysMenu = false;
    TAlignment FCaptionAlignment = taLeftJustify;
    TOwned<TsTitleIcon> FTitleIcon;
    TOwned<TsTitleButtons> FTitleButtons;
    TsGripMode FGripMode = gmNone;
    TOwned<TsCommonData> FCommonData;
    TsResizeMode FResizeMode = rmStandard;
    bool FirstInitialized = false;
    bool FScreenSnap = false;
    int FSnapBuffer = 10;
    bool FUseGlobalColor = true;
    UnicodeString FTitleSkin;
    UnicodeString FMenuLineSkin;
    bool FDrawNonClientArea = true;
    bool FAllowExtBorders = true;
    TOwned<TkvAddedTitle> FAddedTitle;
    int LockCount = 0;
    bool ClearButtons = false;
    bool MenusInitialized = false;
    bool RegionChanged = true, CaptChanged = true, CaptRgnChanged = true;
    TOwned<TBitmap>& FGlow1 = CaptionBar().FGlow1;
    TOwned<TBitmap>& FGlow2 = CaptionBar().FGlow2;
    TsCaptionButton& ButtonMin = CaptionBar().ButtonMin;
    TsCaptionButton& ButtonMax = CaptionBar().ButtonMax;
    TsCaptionButton& ButtonClose = CaptionBar().ButtonClose;
    TsCaptionButton& ButtonHelp = CaptionBar().ButtonHelp;
    TsCaptionButton& MDIMin = CaptionBar().MDIMin;
    TsCaptionButton& MDIMax = CaptionBar().MDIMax;
    TsCaptionButton& MDIClose = CaptionBar().MDIClose;
    TRect LastClientRect{};
    bool FSysExHeight = false;
    int FTitleSkinIndex = -1;
    bool RTInit = false;
    bool RTEmpty = false;
    bool AeroInvalidate = false;
    bool InMenu = false;
    // The form is an MDI child made while the active child was maximised,
    // from its WM_CREATE to its first paint: it comes up maximised and
    // paints no frame of its own until then.
    bool MDICreating = false;
    // The MDI child was last sized maximised (MDIChildSized).
    bool SizedZoomed = false;
    // A system command of the MDI child runs: it brings the main form up
    // to date itself.
    bool InMDICommand = false;
    bool FInAnimation = false;
    TShowAction ShowAction = saIgnore;
    bool fAnimating = false;
    TOwned<TkvScrollWnd> ListSW;
    TOwned<TkvCtrlAdapter> Adapter;
    bool RgnChanging = false;
    bool MenuChanged = true;
    // The menu line was painted while the system had not laid its bar out
    // yet (entries without a place, after the bar changed): it is made again
    // once the system has, at the frame's next layout.
    bool MenuLineOwed = false;
    TWndMethod OldWndProc;
    // Puts NewWndProc in front of the form's WindowProc; released, it stays
    // as a pass-through while a later subclasser stands in front of it.
    TkvWndMethodHook* FFormHook = nullptr;
    TOwned<TObject> MDIForm;
    bool FormActive = false;
    TOwned<TBitmap> MenuLineBmp;
    TPoint MenuLineOrigin{};  // where MenuLineBmp's top-left lies in the window image
    TForm* Form = nullptr;
    int FLinesCount = -1;
    TForm* CaptForm = nullptr;
    TWndMethod OldCaptFormProc;
    TOwned<TkvBorderForm> BorderForm;

    // The provider took over the form's WindowProc (and gives it back).
    bool HookedWndProc() const { return FHooked; }

    // The provider's liveness rule: a handler whose call may free the
    // provider (a message passed on, a command sent, a pause that pumps
    // messages) touches it afterwards only when this answers true.  Call
    // runs; the answer is whether the provider still lives and is not
    // being destroyed (IsDestroying: freed alone or with its form).
    template <class F>
    [[nodiscard]] bool Survives(F&& Call)
    {
        return Outlives(this, std::forward<F>(Call)) && !IsDestroying();
    }
    // The message passed on to the form's own WindowProc; the same answer.
    [[nodiscard]] bool PassOnAlive(TMessage& Message)
    {
        return Survives([&] { OldWndProc(Message); });
    }

private:
    bool FHooked = false;

    void TakeOverForm();
    // What the provider keeps of its window's state (active, maximised),
    // read from the window: a skinner that starts on a window already on
    // screen, or whose skin comes back, heard none of the messages that
    // set it.
    void ReadWindowState();
    // Every control hears that its background changed, and the whole form
    // is invalidated: a skinner that starts on a form on screen.
    void DrawAgainWhole();
    // The form given back; one that showed the skin and stays gets its own
    // look back (ShowOwnLook).
    void GiveBackForm(bool ShowedSkin);
    // A form that stays when its skinner goes, the skin staying: its own
    // colour, every control's picture made again, the whole form redrawn,
    // as on a form that never had a skinner.
    void ShowOwnLook();
    void FreeOwned();
    // A run-time provider's start on its first non-client message.
    void StartRT();
    bool ManagerOf(LPARAM LParam);
    TsSkinManager* Manager() const;
    void ApplyGlobalColor();
    void BackgroundChanged() { FCommonData->BGChanged = true; }

    // sSkinProvider_Frame.cpp
    void ReadButtonFacts(TsFrameFacts& F);
    void ReadScrollFacts(TsFrameFacts& F);
    int GlobalMask(const wchar_t* Name);
    int SkinFrameWidth();
    bool ChildIconPresent();
    int MenuBarItemWidth(int Pos);
    TSize MinTrackSize();

    // sSkinProvider_NCPaint.cpp
    void PaintBase(const TsFrameMetrics& M);
    void PaintMDIArea(const TsFrameMetrics& M);
    void PaintExtendedFrame(const TsFrameMetrics& M);
    void PaintMenuLine(const TsFrameMetrics& M, const TCacheInfo& CI);

    // sSkinProvider_Output.cpp
    bool BehindMaximisedChild();
    void PaintThinFrame(HDC DC);
    void PrintWithBorderWindow(HDC DC);
    void PrintWithoutBorderWindow(HDC DC);
    void PaintOnPaintIntoImage(const TsFrameMetrics& M);
    TBitmap* PrepareImage(const TsFrameMetrics& M);

    // sSkinProvider_WndProc.cpp
    bool ServeAlways(TMessage& Message);
    void SkinRemove(TMessage& Message);
    void AnswerBGInfo(TMessage& Message);
    void UnskinnedProc(TMessage& Message);
    void UnskinnedSkinSet(TMessage& Message);
    void SkinnedCommand(TMessage& Message);
    void SkinnedSkinSet(TMessage& Message);
    void SkinnedRefresh(TMessage& Message);
    void SkinnedMessage(TMessage& Message);

    // sSkinProvider_Messages.cpp
    void WMCreate(TMessage& Message);
    // Whether the MDI child being created comes up maximised (MDICreating).
    void NoteMDICreation();
    // The child made while the active child was maximised, at its first paint.
    void ComeUpMaximised();
    void WMSetRedraw(TMessage& Message);
    void WMShowWindow(TMessage& Message);
    void SkinMDIChildren();
    void MDIChildActivated();
    bool ShowsMainMenu();
    void CutMDIChildCache();
    void MDIChildSysCommand(TMessage& Message);
    void MDIChildRestore(TMessage& Message, bool Hold);
    void MDIChildSized(WPARAM Kind);
    void WMChildActivate(TMessage& Message);
    static void MDIChildGone();
    void WMMeasureItem(TMessage& Message);
    void WMWindowPosChanging(TMessage& Message);
    void WMWindowPosChanged(TMessage& Message);
    void WMNCHitTest(TMessage& Message);
    void WMNCCalcSize(TMessage& Message);
    void WMNCPaint(TMessage& Message);
    void WMNCRButtonUp(TMessage& Message);
    void WMInitMenuPopup(TMessage& Message);
    void WMMouseMove(TMessage& Message);
    // The MDI icon form of the menu loop (sSkinProvider_MDIIcons.cpp).
    void WMEnterMenuLoop(TMessage& Message);
    void WMExitMenuLoop(TMessage& Message);
    void MdiIcoFormPaint(TObject* Sender);
    void FreeMDIIcons();
    bool ShowsMDIIcons() const;
    void WMParentNotify(TMessage& Message);
    void WMMDIActivate(TMessage& Message);
    void WMExitSizeMove(TMessage& Message);
    void WMMouseLeave(TMessage& Message);
    void CMVisibleChanged(TMessage& Message);
    void CMMouseEnter(TMessage& Message);
    void CMMenuChanged(TMessage& Message);
    void CMControlListChange(TMessage& Message);
    void CMFloat(TMessage& Message);
    void KV_CMMouseWheel(TMessage& Message);

    // sSkinProvider_Mouse.cpp
    void WMNCLButtonDown(TMessage& Message);
    void NCLButtonDownUnframed(TMessage& Message);
    void WMNCLButtonUp(TMessage& Message, int HitCode);
    void CaptionButtonUp(TMessage& Message, int HitCode);
    void WMNCLButtonDblClk(TMessage& Message);
    void WMSysCommand(TMessage& Message);
    int ReleaseHitCode(TMessage& Message);
    int BorderWindowCode(TMessage& Message);
    void OutlineButtonDown(TMessage& Message, int Code);
    void MDIButtonUp(int HitCode);

    // sSkinProvider_Paint.cpp
    void WMSize(TMessage& Message);
    void WMActivate(TMessage& Message);
    void WMSetText(TMessage& Message);
    // The paint hook: WM_PAINT, WM_ERASEBKGND, WM_PRINT and WM_PRINTCLIENT,
    // skinned or not; false leaves the message to the form's procedure.
    bool DoPaint(TsPaintRequest& Request);
    void WMPaint(TMessage& Message);
    void WMEraseBkgnd(TMessage& Message);
    void WMNCActivate(TMessage& Message);
    void WMPrint(TMessage& Message);
    void CMShowingChanged(TMessage& Message);
    void ShowAnimated(TMessage& Message);
};

// ---------------------------------------------------------------------------
// Unit state shared by the providers (GUI thread only).

// The provider of the maximised MDI child whose buttons the main form's menu line shows.
extern TComponentRef<TsSkinProvider> MaxChildProvider;

// ---------------------------------------------------------------------------
// Unit routines.

// Desktop composition (AeroIsEnabled is the engine's).
void InitDwmApi();
void InitDwm(HWND Handle, bool Enable, bool Refresh = false);
HRESULT CallDwmSetWindowAttribute(HWND Handle, DWORD Attribute, const void* Value, DWORD Size);
// Style bits of a window (Index GWL_STYLE or GWL_EXSTYLE) set (On) or
// cleared for the length of a scope, so that the default handling of a
// message sees the window so; at the end the bits the scope changed are put
// back as they were, however the scope ends, while the window exists.  An
// inactive scope changes nothing.
class TsStyleBitsScope {
public:
    TsStyleBitsScope(HWND Wnd, int Index, LONG Bits, bool On, bool Active = true);
    ~TsStyleBitsScope();
    TsStyleBitsScope(const TsStyleBitsScope&) = delete;
    TsStyleBitsScope& operator=(const TsStyleBitsScope&) = delete;

private:
    HWND FWnd;
    int FIndex;
    bool FOn;
    LONG FChanged = 0;  // the bits this scope turned over
};

// The provider that serves the component's form; nullptr when none.
TsSkinProvider* GetSkinProvider(TComponent* Component);
bool CtrlIsReadyForHook(TWinControl* Control);
// Holds back a skinned form's drawing for the length of a scope (its skin
// data updating, its window's drawing off), and an MDI child's main form's
// too with MDIAlso.  Each comes back however the scope ends, a handler that
// raises included: the skin data while its provider lives, the window while
// its form lives (TsRedrawOff).
class TsDrawingForbidden {
public:
    explicit TsDrawingForbidden(TsSkinProvider* Provider, bool MDIAlso = false);
    ~TsDrawingForbidden() { Permit(); }
    TsDrawingForbidden(const TsDrawingForbidden&) = delete;
    TsDrawingForbidden& operator=(const TsDrawingForbidden&) = delete;
    // Drawing permitted now, the form's first; the scope's end does nothing more.
    void Permit();

private:
    class TForbidden {
    public:
        explicit TForbidden(TsSkinProvider* Provider);
        ~TForbidden();
        TForbidden(const TForbidden&) = delete;
        TForbidden& operator=(const TForbidden&) = delete;

    private:
        TsSkinProvider* FProvider;
        TLifeWatch FLife;
        std::optional<TsRedrawOff> FRedraw;
    };
    std::optional<TForbidden> FForm, FMain;
};
// Repaints the caption after its text, icon or alignment changed.
void UpdateSkinCaption(TsSkinProvider* Provider);
void UpdateMainForm(bool Repaint = true);
// Gives an auto-scrolling form skinned scroll bars, or takes them back.
void UpdateScrollWrapper(TsSkinProvider* Provider, TOwned<TkvScrollWnd>& ListSW);
// The cover form hides the system's caption drawing while the caption changes.
void ShowCaptionCover(TsSkinProvider* Provider, bool FullHeight = false);
void FreeCaptionCover(TsSkinProvider* Provider);
// The MDI icon form while a menu loop shows it, else nil.
TForm* CurrentMDIIconsForm();
bool HaveBorder(TsSkinProvider* Provider);
bool InAnimation(TsSkinProvider* Provider);
bool IsBorderUnchanged(int MaskIndex, TsSkinManager* Manager);
// The size grip into a device context of image coordinates.
void PaintGrip(HDC DC, TsSkinProvider* Provider);
// The work area of the form's monitor.
TRect FormWorkArea(TCustomForm* Form);
// V moves onto Edge - Extent when it lies within Buffer pixels of it.
void SnapCoordinate(int& V, int Edge, int Buffer, int Extent);
// Hides a window by making it layered with an empty picture (True), or
// shows it again.
bool HideByLayering(TWinControl* Control, bool Hide);

// ---------------------------------------------------------------------------
// The unit's older routines, answered by the frame's metrics, the caption
// bar and the scopes that do the work now (sSkinProvider_Forwards.cpp).

// Drawing held back for as long as the answer is kept (see
// TsDrawingForbidden), and given back before its end.
[[nodiscard]] inline TsDrawingForbidden ForbidDrawing(TsSkinProvider* Provider, bool MDIAlso = false)
{
    return TsDrawingForbidden(Provider, MDIAlso);
}
inline void PermitDrawing(TsDrawingForbidden& Forbidden) { Forbidden.Permit(); }
// A window's frame: with a border window its metrics answer (the skin's
// extended border with CheckSkin); without one the frame its styles give.
int SysBorderWidth(HWND Handle, TkvBorderForm* BorderForm, bool CheckSkin);
// 0 with a border window, else SysBorderWidth.
int SysBorderHeight(HWND Handle, TkvBorderForm* BorderForm, bool CheckSkin);
// The skin's extended title height and border width, and how much the
// border window's caption and frame are wider than the system's; 0 each
// without a border window.
int SkinTitleHeight(TkvBorderForm* BorderForm);
int SkinBorderWidth(TkvBorderForm* BorderForm);
int DiffTitle(TkvBorderForm* BorderForm);
int DiffBorder(TkvBorderForm* BorderForm);
// How far the skin's menu line lies from the system's with extended
// borders ((0, 0) without).
TPoint SkinMenuOffset(TsSkinProvider* Provider);
bool IsGripVisible(TsSkinProvider* Provider);
// The window's style has a sizing frame.
bool HasSizingFrame(HWND Handle);
// The title icon's size (0 when it is hidden).
int TitleIconWidth(TsSkinProvider* Provider);
int TitleIconHeight(TsSkinProvider* Provider);
// The sizes of a window's rectangle and client rectangle.
int GetWindowWidth(HWND Handle);
int GetWindowHeight(HWND Handle);
int GetClientWidth(HWND Handle);
int GetClientHeight(HWND Handle);
// The title icon into the provider's window image.
void DrawAppIcon(TsSkinProvider* Provider);
// The innermost control under a screen point, inside Control, that takes
// the wheel turns no other control took (the skinned scroll box); nullptr
// when none.
TsWheelTarget* ScrollBoxAtPoint(TWinControl* Control, const TPoint& ScreenPoint);
// A caption button's fade started or turned, for a form's provider or a
// skinned dialog (the other nil): the fade of their frame.
void StartSBAnimation(TsCaptionButton* Btn, int State, int Iterations, bool Up, TsSkinProvider* Provider,
                      TkvDialogWnd* Dialog);
