/*
 * Hooks the window procedure of the TFrame that owns it and gives that frame its skin: every
 * message goes first through NewWndProc, which answers the library's commands, sends paint
 * messages to DoPaint and sends the rest to the skinned or unskinned path before passing them on
 * to OldWndProc. The state shared across calls lives in FCommonData: the skin index, the BGChanged
 * flag and the updating state decide whether a paint rebuilds the cache, copies it or fills the
 * frame directly. Skin set, refresh and removal reach the frame's children by Broadcast, and the
 * scroll wrappers in ListSW are freed or refreshed with the skin. A frame with a cache is painted
 * from that cache in WM_PAINT. A frame without one is painted from its erase.
 */
#include "skin/forms/sFrameAdapter.h"

#include <algorithm>

#include "skin/base/kvWndMethodHook.h"
#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/base/sStrings.h"
#include "skin/core/sAlphaGraph_Control.h"
#include "skin/core/sBorders.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/forms/sSkinMenus.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils_Scroll.h"

// Publishes the adapter's SkinData object as a property of the component's class.
KV_BEGIN_PUBLISHED(TsFrameAdapter, TComponent)
    B.Object(L"SkinData", &C::SkinData);
KV_END_PUBLISHED

void RegisterFrameAdapterClass()
{
    RegisterClasses<TsFrameAdapter>();
}

// Mixes one colour byte from the section's byte toward the parent's byte by Transparency percent,
// which is clamped to 0..100 first; for example, with Transparency 40, parent 200 and section 100,
// the result is 100 + 100*40/100 = 140, and Transparency 150 acts as 100 and gives the parent's
// byte.
int BlendColorByte(int Transparency, int ParentByte, int SectionByte)
{
    const int t = std::clamp(Transparency, 0, 100);
    return std::clamp(SectionByte + (ParentByte - SectionByte) * t / 100, 0, 255);
}

TsFrameAdapter::TsFrameAdapter(TComponent* AOwner) : TComponent(AOwner)
{
    // Only a TFrame can own the adapter; any other owner, or none, throws before any state is
    // made.
    auto* frame = dynamic_cast<TFrame*>(AOwner);
    if (!frame)
        throw Exception(kvs_FrameAdapterError1);
    FCommonData.reset(new TsCommonData(this, true));
    // An empty section, or one equal to the class name, falls back to the group box section.
    if (FCommonData->SkinSection().empty() || FCommonData->SkinSection() == UnicodeString(ClassName()))
        FCommonData->SetSkinSection(s_GroupBox);
    FCommonData->COC = COC_TsFrameAdapter;
    FCommonData->AddTraits(trWaitsForAlign);
    Frame = frame;
    FCommonData->SetOwnerControl(Frame);
    // The hook puts NewWndProc in front of the frame's procedure; OldWndProc keeps the procedure
    // it displaced, which receives every message the adapter does not swallow.
    FHook = new TkvWndMethodHook(Frame, Bind(this, &TsFrameAdapter::NewWndProc));
    OldWndProc = FHook->Old();
}

TsFrameAdapter::~TsFrameAdapter()
{
    // The scroll wrappers are freed before the hook is released and before the common data they
    // were refreshed from.
    FreeAndNil(ListSW);
    // A method put in front of the adapter since keeps its place.
    TkvWndMethodHook::Release(FHook);
    Frame = nullptr;
    FreeAndNil(FCommonData);
}

void TsFrameAdapter::AfterConstruction()
{
    TComponent::AfterConstruction();
    // Indexes are read now only while the frame has no window yet or its window reports itself
    // skinned.
    if (Frame && (!Frame->HandleAllocated() || GetBoolMsg(Frame, SMC_IS_SKINNED)))
        FCommonData->UpdateIndexes();
}

void TsFrameAdapter::Loaded()
{
    TComponent::Loaded();
    // Nothing is hooked at design time or without a skin manager.
    if (!Frame || ComponentState().Contains(csDesigning))
        return;
    TsSkinManager* sm = FCommonData->GetSkinManager();
    if (!sm)
        return;
    FCommonData->UpdateIndexes();
    if (sm->Active()) {
        HookPopups();
        // Only with the third-party rule is the frame handed to the control adapter, and only
        // while the skin is active.
        if (Skinned() && sm->SkinningRules().Contains(srThirdParty))
            AddToAdapter(Frame);
    }
}

bool TsFrameAdapter::Skinned() const
{
    TsSkinManager* sm = FCommonData ? FCommonData->GetSkinManager() : nullptr;
    // Skinned only while the manager is active, the common data is skinned and neither the adapter
    // nor its frame is being destroyed.
    return sm && sm->Active() && FCommonData->Skinned() && !IsDestroying() &&
           !Frame->IsDestroying();
}

bool TsFrameAdapter::ManagerOf(LPARAM LParam) const
{
    // Skin commands carry their sending manager in LParam; a command from any other manager is
    // left unanswered.
    return LParam == reinterpret_cast<LPARAM>(FCommonData->GetSkinManager());
}

void TsFrameAdapter::Broadcast(TMessage& Message)
{
    KorvexBroadCast(Frame, Message);
}

void TsFrameAdapter::HookPopups()
{
    TsSkinManager* sm = FCommonData->GetSkinManager();
    auto* menus = sm ? dynamic_cast<TsSkinableMenus*>(sm->SkinableMenus()) : nullptr;
    if (!menus || !sm->SkinnedPopups())
        return;
    // Each popup menu among the frame's components is hooked, and only when the manager skins
    // popups.
    for (int i = 0; i < Frame->ComponentCount(); ++i)
        if (auto* popup = dynamic_cast<TPopupMenu*>(Frame->Components(i)))
            menus->HookPopupMenu(popup, true);
}

void TsFrameAdapter::NewWndProc(TMessage& Message)
{
    // At design time, or after the frame is gone, the frame's own procedure gets everything
    // unchanged.
    if (ComponentState().Contains(csDesigning) || !Frame) {
        OldWndProc(Message);
        return;
    }
    // Commands answered here stop; the others (including the scroll and fading ones, which return
    // false after acting) continue down the chain.
    if (Message.Msg == SM_KORVEXCMD && Command(Message))
        return;
    // Every paint message, skinned or not, goes to the one paint hook; what
    // it leaves goes on to the frame's procedure.
    if (IsPaintMessage(Message.Msg)) {
        TsPaintRequest request{Message, Skinned()};
        if (!DoPaint(request))
            OldWndProc(Message);
        return;
    }
    // Unskinned: on a visibility change the indexes are read again and the children get a command
    // carrying the manager, so a skin that becomes active still reaches them.
    if (!Skinned()) {
        if ((Message.Msg == CM_VISIBLECHANGED || Message.Msg == CM_SHOWINGCHANGED) && Frame->HandleAllocated()) {
            FCommonData->UpdateIndexes();
            TMessage m{SM_KORVEXCMD, 0x10001, reinterpret_cast<LPARAM>(FCommonData->GetSkinManager()), 0};
            Broadcast(m);
        }
        OldWndProc(Message);
        return;
    }
    // Skinned commands that SkinnedCommand does not know go to the shared handler rather than to
    // the frame.
    if (Message.Msg == SM_KORVEXCMD) {
        if (!SkinnedCommand(Message))
            CommonWndProc(Message, FCommonData.get());
        return;
    }
    SkinnedMessage(Message);
}

// The command messages answered in every state; false for the others.
bool TsFrameAdapter::Command(TMessage& Message)
{
    switch (Message.WParamHi) {
    case SMC_SKIN_SET:
        if (!ManagerOf(Message.LParam))
            return false;
        // Children are told before the adapter's own data takes the skin, and popups are hooked
        // after.
        Broadcast(Message);
        CommonWndProc(Message, FCommonData.get());
        HookPopups();
        return true;
    case SMC_SKIN_REMOVE:
        if (!ManagerOf(Message.LParam))
            return false;
        // The scroll wrappers go first, before the common data drops the skin.
        FreeAndNil(ListSW);
        CommonWndProc(Message, FCommonData.get());
        Broadcast(Message);
        // SWP_FRAMECHANGED makes the system measure the frame's border again without moving or
        // sizing it, then the whole window is redrawn unskinned.
        if (Frame->HandleAllocated()) {
            ::SetWindowPos(Frame->Handle(), nullptr, 0, 0, 0, 0,
                           SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            ::RedrawWindow(Frame->Handle(), nullptr, nullptr, KV_REDRAW_ALL);
        }
        return true;
    case SMC_SKIN_REFRESH:
        if (!ManagerOf(Message.LParam))
            return false;
        CommonWndProc(Message, FCommonData.get());
        // Indexes are read after the shared handler so the children receive the refresh with the
        // new section in place.
        FCommonData->UpdateIndexes();
        Broadcast(Message);
        if (Frame->HandleAllocated())
            ::RedrawWindow(Frame->Handle(), nullptr, nullptr, KV_REDRAW_ALL);
        RefreshScrolls(FCommonData.get(), ListSW);
        return true;
    case SMC_IS_SKINNED:
        Message.Result = 1;
        return true;
    case SMC_STOP_FADING:
        Broadcast(Message);
        return false;
    case SMC_GET_SKIN_INDEX:
        // Answers the index plus one, so an index of -1 answers 0.
        Message.Result = FCommonData->SkinIndex + 1;
        return true;
    case SMC_GET_BG_INFO:
        InitBGInfo(FCommonData.get(), reinterpret_cast<PkvBGInfo>(Message.LParam), 0);
        return true;
    case SMC_SCROLL_BEGIN:
        // Redraw is held only for a frame whose picture depends on its surroundings; the end
        // command turns it on and repaints with the children.
        if (ScrollRedrawHeld())
            ::SendMessageW(Frame->Handle(), WM_SETREDRAW, 0, 0);
        return false;
    case SMC_SCROLL_END:
        if (ScrollRedrawHeld()) {
            ::SendMessageW(Frame->Handle(), WM_SETREDRAW, 1, 0);
            ::RedrawWindow(Frame->Handle(), nullptr, nullptr,
                           RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_INVALIDATE);
        }
        return false;
    case SMC_GET_APPLICATION:
        Message.Result = reinterpret_cast<LRESULT>(Application);
        return true;
    default:
        return false;
    }
}

// A frame whose picture depends on what lies behind it is not redrawn step
// by step while its parent scrolls: it is painted once when the scroll ends.
bool TsFrameAdapter::ScrollRedrawHeld()
{
    return Frame && Frame->HandleAllocated() &&
           (GetBoolMsg(Frame, SMC_GET_TEXTURED) || FCommonData->RepaintIfMoved());
}

bool TsFrameAdapter::SkinnedCommand(TMessage& Message)
{
    switch (Message.WParamHi) {
    case SMC_PARENT_UPDATED:
        // The updating state is left only when the frame is neither being recreated nor aligned;
        // then the frame and its children are repainted at once.
        if (FCommonData->IsUpdating() && !Frame->ControlState().Contains(csRecreating) &&
            !Frame->ControlState().Contains(csAligning)) {
            FCommonData->SetUpdating(false);
            ::RedrawWindow(Frame->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
        }
        return true;
    case SMC_SET_UPDATING:
        // A low word of 1 sets updating and any other value clears it; every child control gets
        // the same message.
        FCommonData->SetUpdating(Message.WParamLo == 1);
        for (int i = 0; i < Frame->ControlCount(); ++i)
            Frame->Controls(i)->Perform(Message.Msg, Message.WParam, Message.LParam);
        return true;
    case SMC_GET_UPDATING:
        // Answers 1 only while updating and while CSS_NOCACHE is not set in the skin state.
        Message.Result = !(FCommonData->CtrlSkinState & CSS_NOCACHE) && FCommonData->IsUpdating() ? 1 : 0;
        return true;
    case SMC_BG_MAY_CHANGE:
        if (BgIsTransparent(FCommonData.get()))
            FCommonData->BGChanged = true;
        return true;
    case SMC_GET_TEXTURED: {
        TsSkinManager* sm = FCommonData->GetSkinManager();
        bool textured = false;
        if (sm && sm->IsValidSkinIndex(FCommonData->SkinIndex)) {
            const TsGeneralData& gd = sm->gd[std::size_t(FCommonData->SkinIndex)];
            // Textured when the section mixes in a gradient or an image, or when it repaints on
            // moving; the answer goes into both LParam and Result.
            textured = gd.GradientPercent + gd.ImagePercent > 0 || FCommonData->RepaintIfMoved();
        }
        Message.LParam = Message.Result = textured ? 1 : 0;
        return true;
    }
    case SMC_GET_BG_COLOR:
        AnswerBGColor(Message);
        return true;
    default:
        return false;
    }
}

// The plain colour the frame's children see: a cached frame's own
// background colour; otherwise the section's colour over the parent's,
// mixed by the section's transparency in percent.
void TsFrameAdapter::AnswerBGColor(TMessage& Message)
{
    TsSkinManager* sm = FCommonData->GetSkinManager();
    // A cached frame, or one without a valid section, answers its own background colour.
    if (IsCached(FCommonData.get()) || !sm->IsValidSkinIndex(FCommonData->SkinIndex)) {
        Message.Result = LRESULT(GetBGColor(FCommonData.get(), 0));
        return;
    }
    const TsGeneralData& gd = sm->gd[std::size_t(FCommonData->SkinIndex)];
    const TColor section = ColorToRGB(gd.Color);
    if (gd.Transparency <= 0) {
        Message.Result = LRESULT(section);
        return;
    }
    TColor parent = ColorToRGB(Frame->Color());
    if (TWinControl* p = Frame->Parent(); p && p->HandleAllocated()) {
        const auto answer = TColor(::SendMessageW(p->Handle(), SM_KORVEXCMD, MakeKorvexWParam(SMC_GET_BG_COLOR), 0));
        // A parent that answers 0xFF00FF is not taken at its word; its own Color is used instead.
        parent = answer == TColor(0xFF00FF) ? ColorToRGB(p->Color()) : answer;
    }
    if (gd.Transparency >= 100) {
        Message.Result = LRESULT(parent);
        return;
    }
    // Worked example: Transparency 30, parent white, section black gives each byte 0 + 255*30/100
    // = 76.
    int bytes[3];
    for (int i = 0; i < 3; ++i)
        bytes[i] = BlendColorByte(gd.Transparency, (parent >> (8 * i)) & 0xFF, (section >> (8 * i)) & 0xFF);
    // The three bytes go back into the positions they were taken from, lowest byte first.
    Message.Result = LRESULT(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16));
}

void TsFrameAdapter::SkinnedMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_MOVE:
    case WM_SIZE: {
        // A resize always marks the background changed; a move does so only for a section that
        // repaints when moved, and an earlier mark is kept.
        const bool changed = FCommonData->BGChanged || Message.Msg == WM_SIZE || FCommonData->RepaintIfMoved();
        FCommonData->BGChanged = changed;
        if (changed) {
            TMessage m{SM_KORVEXCMD, 0x110001, 0, 0};
            Broadcast(m);
        }
        // After a resize the whole frame is invalidated with erase, so the new size is painted
        // from the erase.
        if (Message.Msg == WM_SIZE && Frame->HandleAllocated())
            ::InvalidateRect(Frame->Handle(), nullptr, TRUE);
        break;
    }
    case WM_NCPAINT:
        // The updating flag is set again from what GetUpdating reports; the frame's procedure
        // never sees the non-client paint.
        FCommonData->SetUpdating(FCommonData->GetUpdating());
        Message.Result = 0;
        return;
    case CM_VISIBLECHANGED:
        FCommonData->BGChanged = true;
        // The frame handles the change first, and then the adapter sends itself a refresh so the
        // section is read again for the shown frame.
        OldWndProc(Message);
        if (TsSkinManager* sm = FCommonData->GetSkinManager(); sm && Frame->HandleAllocated())
            ::SendMessageW(Frame->Handle(), SM_KORVEXCMD, MakeKorvexWParam(SMC_SKIN_REFRESH), reinterpret_cast<LPARAM>(sm));
        return;
    case CM_SHOWINGCHANGED:
        OldWndProc(Message);
        // The scroll wrappers are refreshed after the frame has shown or hidden its content.
        RefreshScrolls(FCommonData.get(), ListSW);
        if (TsSkinManager* sm = FCommonData->GetSkinManager(); sm && sm->SkinningRules().Contains(srThirdParty))
            AddToAdapter(Frame);
        return;
    case CM_MOUSEENTER:
        MouseEnter(Message);
        return;
    case WM_PARENTNOTIFY:
        if (ParentNotify(Message))
            return;
        break;
    }
    OldWndProc(Message);
}

// A child window made or destroyed: a new one is told the skin and reaches
// the form's control adapter; the scroll bars follow the frame's content.
bool TsFrameAdapter::ParentNotify(TMessage& Message)
{
    const WORD event = LOWORD(Message.WParam);
    // Only child creation and destruction are handled, and not while loading or while the frame
    // itself is being created; otherwise false lets the message pass on.
    if ((event != WM_CREATE && event != WM_DESTROY) || ComponentState().Contains(csLoading) ||
        Frame->ControlState().Contains(csCreating))
        return false;
    TsSkinManager* sm = FCommonData->GetSkinManager();
    if (event == WM_CREATE) {
        if (Frame->HandleAllocated()) {
            FCommonData->UpdateIndexes();
            TMessage m{SM_KORVEXCMD, 0x10001, reinterpret_cast<LPARAM>(sm), 0};
            Broadcast(m);
        }
        if (sm && sm->SkinningRules().Contains(srThirdParty))
            AddToAdapter(Frame);
    }
    // The frame handles the notice before the scroll bars are updated, so they see the child as it
    // now is.
    OldWndProc(Message);
    UpdateScrolls(ListSW.get(), false);
    return true;
}

// The mouse came onto the frame or one of its graphic children: a speed
// button other than the one entered that still shows the mouse is told it
// left, and the frame becomes the manager's active control.
void TsFrameAdapter::MouseEnter(TMessage& Message)
{
    OldWndProc(Message);
    // LParam carries the control that was entered.
    LeaveOtherSpeedButtons(Frame, reinterpret_cast<TControl*>(Message.LParam));
    if (DefaultManager && Frame->HandleAllocated())
        DefaultManager->SetActiveControl(Frame->Handle());
}

// The paint hook.  Skinned: a paint validates the window (the picture came
// with the erase) once the frame has a parent, a shown frame's erase paints
// its picture, a print paints it into the given context; the rest goes on
// to the frame's procedure.
bool TsFrameAdapter::DoPaint(TsPaintRequest& Request)
{
    // Unskinned paint messages all fall back to the frame's procedure.
    if (!Request.Skinned)
        return false;
    TMessage& Message = Request.Message;
    if (Request.Paint()) {
        // A frame without a parent paints through its own procedure.
        if (!Frame->Parent())
            return false;
        KV_WMPaint(Request.DC());
        Message.Result = 0;
        return true;
    }
    if (Request.Erase()) {
        if (!Frame->Showing())
            return false;
        EraseBkgnd(Message);
        return true;
    }
    if (Request.Print()) {
        Print(Message);
        return true;
    }
    return false;
}

void TsFrameAdapter::EraseBkgnd(TMessage& Message)
{
    // The erase is reported as done even when nothing is drawn, so the system does not erase over
    // the picture.
    Message.Result = 1;
    if (InAnimationProcess)
        return;
    FCommonData->SetUpdating(FCommonData->GetUpdating());
    // A cached frame whose background changed is skipped here; WM_PAINT rebuilds its cache and
    // paints it.
    if (!FCommonData->IsUpdating() && (!IsCached(FCommonData.get()) || !FCommonData->BGChanged))
        OurPaintHandler(reinterpret_cast<HDC>(Message.WParam));
}

void TsFrameAdapter::Print(TMessage& Message)
{
    // A print always leaves the updating state, so the picture is produced at once.
    FCommonData->SetUpdating(false);
    if (!ControlIsReady(Frame)) {
        OldWndProc(Message);
        return;
    }
    const HDC dc = reinterpret_cast<HDC>(Message.WParam);
    Message.Result = 0;
    // The picture goes into the context asked for, not into the window.
    if (IsCached(FCommonData.get()) || !dc || (InAnimationProcess && dc != kvPrintDC))
        OurPaintHandler(dc);
    else
        PaintUncached(dc);
    // The scroll bars are drawn into the same print context after the frame's picture.
    if (ListSW)
        Kv_NCPaint(ListSW.get(), Frame->Handle(), 0, 0, -1, dc);
}

void TsFrameAdapter::KV_WMPaint(HDC DC)
{
    // An uncached frame invalidates itself with erase, so its picture arrives through the erase;
    // the paint itself draws only a cached frame.
    if (!Frame->IsDestroying() && Frame->Parent() && !IsCached(FCommonData.get()))
        ::InvalidateRect(Frame->Handle(), nullptr, TRUE);
    PAINTSTRUCT ps;
    ::BeginPaint(Frame->Handle(), &ps);
    // A context given with the message is used; otherwise the window's context is taken here and
    // released below.
    const HDC dc = DC ? DC : ::GetDC(Frame->Handle());
    const int saved = ::SaveDC(dc);
    if (IsCached(FCommonData.get())) {
        FCommonData->SetUpdating(FCommonData->GetUpdating());
        if (!FCommonData->IsUpdating())
            OurPaintHandler(dc);
    }
    ::RestoreDC(dc, saved);
    if (!DC)
        ::ReleaseDC(Frame->Handle(), dc);
    ::EndPaint(Frame->Handle(), &ps);
}

void TsFrameAdapter::OurPaintHandler(HDC DC)
{
    // No context, or an animation in progress with any context other than the animation's print
    // context, paints nothing.
    if (!DC || (InAnimationProcess && DC != kvPrintDC))
        return;
    const TRect all(0, 0, Frame->Width(), Frame->Height());
    if (IsCached(FCommonData.get())) {
        const int saved = ::SaveDC(DC);
        FCommonData->SetUpdating(FCommonData->GetUpdating());
        if (!FCommonData->IsUpdating()) {
            const bool changed = FCommonData->BGChanged;
            // A changed background rebuilds the cache first, unless painting is urgent, in which
            // case the stale cache is copied.
            if (changed && !FCommonData->UrgentPainting)
                PrepareCache();
            CopyWinControlCache(Frame, FCommonData.get(), all, all, DC, false);
            PaintControls(DC, Frame, changed, TPoint(0, 0));
            // After the cache is copied and the graphic controls are drawn, the children are told
            // their parent is up to date.
            SetParentUpdated(Frame);
        }
        ::RestoreDC(DC, saved);
        return;
    }
    FCommonData->SetUpdating(false);
    // Painted into the frame's own context (the erase context may be clipped
    // to a smaller update region), except for an animation's print context.
    const HDC dc = DC == kvPrintDC ? DC : ::GetDC(Frame->Handle());
    PaintUncached(dc);
    if (dc != DC)
        ::ReleaseDC(Frame->Handle(), dc);
}

// A frame without a cache of its own: filled with its background colour,
// the skin's border copied over the fill.
void TsFrameAdapter::PaintUncached(HDC DC)
{
    const TRect all(0, 0, Frame->Width(), Frame->Height());
    // The skin's widest border; 0 means the section has no border to copy.
    const int w = SkinBorderMaxWidth(FCommonData.get());
    const int saved = ::SaveDC(DC);
    // Graphic controls are clipped out so the fill does not cover them; they are painted afresh at
    // the end.
    ExcludeControls(DC, Frame, kvtGraphic, 0, 0);
    const TColor color = GetBGColor(FCommonData.get(), 0);
    if (w > 0) {
        TBitmap border(all.Width(), all.Height(), pf24bit);
        // The border is drawn into a separate 24-bit picture of the frame's size, so only its
        // edges are copied over the fill.
        PaintBorderFast(border.Canvas()->Handle(), all, w, FCommonData.get(), 0);
        FillDC(DC, all, color);
        ::RestoreDC(DC, saved);
        BitBltBorder(DC, 0, 0, all.Width(), all.Height(), border.Canvas()->Handle(), 0, 0, w);
    } else {
        FillDC(DC, all, color);
        ::RestoreDC(DC, saved);
    }
    PaintControls(DC, Frame, true, TPoint(0, 0));
}

void TsFrameAdapter::PrepareCache()
{
    if (IsCached(FCommonData.get())) {
        FCommonData->InitCacheBmp();
        // The cache takes the frame's current size and font before the section is painted over the
        // parent's cache, at the frame's place in its parent.
        FCommonData->CacheBmp()->SetSize(Frame->Width(), Frame->Height());
        FCommonData->CacheBmp()->Canvas()->SetFont(Frame->Font());
        PaintItem(FCommonData.get(), GetParentCache(FCommonData.get()), false, 0, TRect(0, 0, Frame->Width(), Frame->Height()),
                  TPoint(Frame->Left(), Frame->Top()), FCommonData->CacheBmp(), false);
    }
    // The mark is cleared even for an uncached frame, so a later erase is not skipped.
    FCommonData->BGChanged = false;
}
