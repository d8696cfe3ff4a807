// The pages of the skinned page control and the unskinned close buttons.
#include "classlib/controls/Forms.h"
#include "classlib/controls/Themes.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sPageControl.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sGraphUtils.h"

// ---------------------------------------------------------------------------
// TsTabBtn

TsTabBtn::TsTabBtn(TComponent* AOwner) : TsSpeedButton(AOwner)
{
    // Flat look, then the caption and font that the unthemed paint shows.
    SetFlat(true);
    UpdateGlyph();
}

// The page's link back is cleared only while it still points at this button, so a page that
// already holds another button keeps it.
TsTabBtn::~TsTabBtn()
{
    if (Page && Page->Btn == this)
        Page->Btn = nullptr;
    Page = nullptr;
}

// These settings are seen only when no theme is active, or when the theme fails to draw the part,
// because TsSpeedButton::Paint then shows the caption.
void TsTabBtn::UpdateGlyph()
{
    SetCaption(L"X");
    Font()->SetStyle(TFontStyles{fsBold});
    Font()->SetColor(TColor(255));
}

void TsTabBtn::Paint()
{
    if (!ThemesEnabled()) {
        TsSpeedButton::Paint();
        return;
    }
    TCanvas* c = Canvas();
    const HDC dc = c->Handle();
    // What lies behind the button, then the system's small close button.
    if (TWinControl* p = Parent(); p && p->HandleAllocated()) {
        // The saved DC state undoes the origin shift when this block ends. The parent erases as if
        // the DC started at the button's Left and Top, and the close button is then drawn at 0,0
        // of the button.
        SavedDC saved(dc);
        ::OffsetWindowOrgEx(dc, Left(), Top(), nullptr);
        ::SendMessageW(p->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    }
    // Pressed wins over hot: a button held down with the mouse still on it is drawn pushed.
    const int state = FState == bsDown ? twSmallCloseButtonPushed
                      : FMouseInControl ? twSmallCloseButtonHot
                                        : twSmallCloseButtonNormal;
    const RECT r{0, 0, Width(), Height()};
    // If DrawElement reports failure, the speed button's own paint is used instead.
    if (!ThemeServices()->DrawElement(Parent() ? Parent()->Handle() : nullptr, dc, L"WINDOW", twSmallCloseButtonPart,
                                      state, r))
        TsSpeedButton::Paint();
}

// ---------------------------------------------------------------------------
// TsTabSheet

TsTabSheet::TsTabSheet(TComponent* AOwner) : TTabSheet(AOwner) {}

TsTabSheet::~TsTabSheet()
{
    // This runs before TTabSheet's destructor, while PageControl() still names the control, so the
    // control can drop this page from its hot, pressed and closing pointers.
    if (TsPageControl* pages = SkinnedPages())
        pages->ForgetPage(this);
    // The close button goes with its page.
    if (TsTabBtn* b = Btn) {
        // Both links are cut before the free, so the button's destructor finds Page null and
        // leaves this half-destroyed sheet alone.
        Btn = nullptr;
        b->Page = nullptr;
        TObject* o = b;
        FreeAndNil(o);
    }
}

void TsTabSheet::CreateParams(TCreateParams& Params)
{
    TTabSheet::CreateParams(Params);
    // Without the redraw-on-resize class styles, a size change does not invalidate the whole page.
    Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

TsPageControl* TsTabSheet::SkinnedPages() const
{
    // Null when the page has no page control, or has one that is not a TsPageControl.
    return dynamic_cast<TsPageControl*>(PageControl());
}

bool TsTabSheet::PagesSkinned() const
{
    TsPageControl* pages = SkinnedPages();
    // True only when all three hold: a TsPageControl owns the page, it has skin data, and that
    // data reports itself skinned.
    return pages && pages->SkinData() && pages->SkinData()->Skinned();
}

void TsTabSheet::SetTabSkin(const UnicodeString& Value)
{
    if (FTabSkin == Value)
        return;
    FTabSkin = Value;
    TsPageControl* pages = SkinnedPages();
    // The new name is kept even when the control can't repaint now: it is reading, hidden, has no
    // window or has no skin data.
    if (!pages || pages->Reading() || !pages->Visible() || !pages->HandleAllocated() || !pages->SkinData())
        return;
    // BGChanged marks the control's kept picture as stale, so the redraw builds it again instead
    // of copying the old tabs. RDW_FRAME includes the non-client area.
    pages->SkinData()->BGChanged = true;
    ::RedrawWindow(pages->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void TsTabSheet::SetButtonSkin(const UnicodeString& Value)
{
    if (FButtonSkin == Value)
        return;
    FButtonSkin = Value;
    // A button skin change only needs the skin data's Invalidate, unlike SetTabSkin, which also
    // sets BGChanged and redraws at once.
    if (TsPageControl* pages = SkinnedPages(); pages && pages->SkinData())
        pages->SkinData()->Invalidate();
}

void TsTabSheet::SetUseCloseBtn(bool Value)
{
    if (FUseCloseBtn == Value)
        return;
    FUseCloseBtn = Value;
    if (TsPageControl* pages = SkinnedPages(); pages && pages->SkinData()) {
        // Showing or hiding close buttons changes how the tabs are laid out, so the layout is
        // marked changed before the repaint.
        pages->LayoutChanged();
        pages->SkinData()->Invalidate();
    }
}

// ---------------------------------------------------------------------------
// Painting: the page shows the page control's picture at its place.

void TsTabSheet::EraseFromPages(HDC DC)
{
    TsPageControl* pages = SkinnedPages();
    // The control and its skin data are used without a null test, which relies on the skinned
    // paint path being the only caller.
    TsCommonData* d = pages->SkinData();
    d->SetUpdating(d->GetUpdating());
    // Nothing is drawn without a DC, while the control is updating, or during an animation unless
    // the DC is the animation's print DC.
    if (!DC || (InAnimationProcess && DC != kvPrintDC) || d->IsUpdating())
        return;
    // The part of the control's picture under the page is copied. For example, a 200x100 page at
    // 4,24 takes 4..204 by 24..124 of the cache into 0..200 by 0..100 of DC. PaintControls then
    // draws the page's controls into the same DC.
    CopyWinControlCache(this, d, TRect(Left(), Top(), Left() + Width(), Top() + Height()), TRect(0, 0, Width(), Height()),
                        DC, false, 0, 0);
    ::PaintControls(DC, this, true, TPoint(0, 0));
}

void TsTabSheet::PaintBorder(HDC Given)
{
    TsPageControl* pages = SkinnedPages();
    TsCommonData* d = pages->SkinData();
    // With no border, while updating, or with no cached picture, the border stays as the system
    // drew it.
    if (BorderWidth() <= 0 || d->IsUpdating() || !d->CacheBmp())
        return;
    // Only the animation's print DC is drawn into directly. Otherwise the window DC is fetched
    // here and released after the copy.
    const bool print = InAnimationProcess && Given && Given == kvPrintDC;
    const HDC dc = print ? Given : ::GetWindowDC(Handle());
    // The BorderWidth-wide ring is copied from the cache at the page's Left and Top.
    BitBltBorder(dc, 0, 0, Width(), Height(), d->CacheBmp()->Canvas()->Handle(), Left(), Top(), BorderWidth());
    if (!print)
        ::ReleaseDC(Handle(), dc);
}

bool TsTabSheet::Command(TMessage& Message)
{
    TsPageControl* pages = SkinnedPages();
    TsCommonData* d = pages->SkinData();
    const bool skinned = PagesSkinned();
    // own: the manager passed in LParam is the one this control's skin data uses.
    const bool own = d && Message.LParam == reinterpret_cast<LPARAM>(d->GetSkinManager());
    switch (HIWORD(Message.WParam)) {
    case SMC_SKIN_SET:
        KorvexBroadCast(this, Message);
        return true;
    case SMC_SKIN_REMOVE:
        if (own)
            Repaint();
        KorvexBroadCast(this, Message);
        return true;
    case SMC_SKIN_REFRESH:
        // A refresh repaints only a visible page, and only for this control's own manager.
        if (own && Visible())
            Repaint();
        KorvexBroadCast(this, Message);
        return true;
    case SMC_PARENT_UPDATED:
        if (HandleAllocated())
            ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
        // The page is redrawn with erase first, so its controls then update over a fresh
        // background.
        SetParentUpdated(this);
        return true;
    case SMC_GET_UPDATING:
        // An unskinned page answers false and leaves the query unanswered here.
        if (!skinned)
            return false;
        Message.Result = d->IsUpdating() ? 1 : 0;
        return true;
    case SMC_GET_TEXTURED: {
        if (!skinned)
            return false;
        TsSkinManager* m = d->GetSkinManager();
        const TsGeneralData& g = m->gd[size_t(d->SkinIndex)];
        // Textured when the skin section's gradient or image share is above zero, or when the skin
        // data repaints on move. For example, GradientPercent 0 and ImagePercent 30 give 1. The
        // answer goes in both LParam and Result.
        const int t = g.GradientPercent > 0 || g.ImagePercent > 0 || d->RepaintIfMoved() ? 1 : 0;
        Message.LParam = t;
        Message.Result = t;
        return true;
    }
    case SMC_GET_BG_COLOR:
        if (!skinned)
            return false;
        // The page has no colour of its own; it relays the control's answer.
        Message.Result = SendAMessage(pages, SMC_GET_BG_COLOR);
        return true;
    case SMC_GET_SKIN_INDEX:
        // Index plus one, so 0 means no skin data and a section at index 0 answers 1.
        Message.Result = d ? d->SkinIndex + 1 : 0;
        return true;
    case SMC_GET_BG_INFO: {
        if (!skinned || !Message.LParam)
            return false;
        auto* info = reinterpret_cast<PkvBGInfo>(Message.LParam);
        // The child's place on the page is a place on the page control.
        if (info->PleaseDraw) {
            info->Offset.x += Left();
            info->Offset.y += Top();
        }
        pages->AnswerBGInfo(info);
        // When the cache itself is handed back, AnswerBGInfo has reset the offset to 0,0, so the
        // page's position is added afterwards.
        if (info->BgType == btCache && !info->PleaseDraw) {
            info->Offset.x += Left();
            info->Offset.y += Top();
        }
        Message.Result = 1;
        return true;
    }
    case SMC_CTRL_STATE:
        // LParam 1 pushes the state request down to each control of this page. Any other value
        // only reads the state.
        if (Message.LParam == 1) {
            for (int i = 0; i < ControlCount(); ++i)
                SendAMessage(Controls(i), SMC_CTRL_STATE, 1);
            return true;
        }
        Message.Result = d ? d->CtrlSkinState : 0;
        return true;
    }
    // Commands not handled above go to AnswerFrameQuery.
    return AnswerFrameQuery(Message);
}

// Messages go through FFrame rather than straight to TTabSheet::WndProc. BeforeFrame calls
// TTabSheet::WndProc itself when the control has no skin data.
void TsTabSheet::WndProc(TMessage& Message) { FFrame.WndProc(Message); }

bool TsTabSheet::BeforeFrame(TMessage& Message)
{
    // A page of another page control, or of one without skin data: the
    // class library's page alone.
    TsPageControl* pages = SkinnedPages();
    // false lets the frame's skinned path go on; true below means the class library has already
    // handled the message.
    if (pages && pages->SkinData())
        return false;
    TTabSheet::WndProc(Message);
    return true;
}

bool TsTabSheet::ForeignSkinCommand(TMessage& Message) { return Command(Message); }

bool TsTabSheet::OwnCommand(TMessage& Message) { return Command(Message); }

bool TsTabSheet::FrameSkinned() { return PagesSkinned(); }

bool TsTabSheet::PagesDestroying() const
{
    // While the page or its control is being destroyed, the paint paths draw nothing from the
    // control's picture.
    return IsDestroying() || SkinnedPages()->IsDestroying();
}

bool TsTabSheet::DoPaint(TsPaintRequest& Request)
{
    if (!Request.Skinned)
        return false;
    // csPaintCopy lets a page that is not showing still paint into a copy.
    const bool showing = Showing() || ControlState().Contains(csPaintCopy);
    TMessage& Message = Request.Message;
    // The erase does all the drawing: the page's part of the control's picture and its controls.
    // Result 1 tells Windows the background is erased.
    if (Request.Erase()) {
        if (PagesDestroying() || !showing)
            return false;
        EraseFromPages(Request.DC());
        Message.Result = 1;
        return true;
    }
    if (Request.Paint()) {
        if (!Visible())
            return false;
        // Everything is painted in the erase.
        if (!Request.DC()) {
            // Invalidating the whole client with erase makes BeginPaint send WM_ERASEBKGND for all
            // of it, and that message draws the page. EndPaint then validates, so WM_PAINT does
            // not repeat.
            if (Parent() && !PagesDestroying())
                ::InvalidateRect(Handle(), nullptr, TRUE);
            PAINTSTRUCT ps{};
            ::BeginPaint(Handle(), &ps);
            ::EndPaint(Handle(), &ps);
        }
        Message.Result = 0;
        return true;
    }
    // Printing draws exactly as the erase does.
    if (Request.Print()) {
        if (!PagesDestroying())
            EraseFromPages(Request.DC());
        Message.Result = 0;
        return true;
    }
    return false;
}

bool TsTabSheet::OwnSkinnedMessage(TMessage& Message)
{
    const bool designing = ComponentState().Contains(csDesigning);
    switch (Message.Msg) {
    case WM_NCPAINT:
        // With no border, or when not showing and not painting a copy, the default non-client
        // paint runs.
        if (BorderWidth() <= 0 || !(Showing() || ControlState().Contains(csPaintCopy)))
            break;
        // Inside PaintBorder, WParam is only compared with the animation's print DC; any other
        // value makes it use the window DC.
        PaintBorder(reinterpret_cast<HDC>(Message.WParam));
        Message.Result = 1;
        return true;
    case WM_MOUSEMOVE:
        if (!designing && DefaultManager)
            DefaultManager->SetActiveControl(nullptr);
        break;
    case WM_PARENTNOTIFY: {
        const UINT event = LOWORD(Message.WParam);
        // Only child creation and destruction are handled here, and not at design time or while
        // the control is reading.
        if ((event != WM_CREATE && event != WM_DESTROY) || designing || SkinnedPages()->Reading())
            break;
        // The inherited handler may free the page. TLifeWatch shows whether the page still exists
        // before it is handed to the adapter; destruction notices are passed on without adapting.
        TLifeWatch alive(this);
        TTabSheet::WndProc(Message);
        if (alive.Alive() && event == WM_CREATE)
            AddToAdapter(this);
        return true;
    }
    }
    return false;
}
