// The command message (SM_KORVEXCMD) as every skinned control answers it
// for its skin data: skin changes from above, state questions from itself
// and its children.
#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/sMessages.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"
#include "skin/core/sVclUtils.h"

namespace {

// Skin-manager commands carry the sending manager in LParam, so a control obeys only the manager
// it is bound to and ignores broadcasts from any other.
bool FromOwnManager(TsCommonData* SkinData, const TMessage& Message)
{
    return reinterpret_cast<TsSkinManager*>(Message.LParam) == SkinData->GetSkinManager();
}

// RDW_FRAME makes the non-client frame repaint as well, which is where an edit draws its skinned
// border; nothing happens until the window handle exists.
void RedrawEdit(TControl* Edit)
{
    auto* w = dynamic_cast<TWinControl*>(Edit);
    if (w && w->HandleAllocated())
        RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

// UpdateIndexes must run first, because UpdateSkinState reads the new SkinIndex to decide on
// CSS_NOCACHE; false leaves the children to their own messages.
void OnSkinSet(TsCommonData* SkinData, const TMessage& Message)
{
    if (!FromOwnManager(SkinData, Message))
        return;
    SkinData->UpdateIndexes();
    UpdateSkinState(SkinData, false);
    RestrictDrawing = false;
}

// The owner gets its standard colours back.
void RestoreStandardColors(TsCommonData* SkinData)
{
    TControl* c = SkinData->OwnerControl();
    // Edits get the window colours back unless CustomColor or CustomFont mark them as user-set;
    // other windowed controls reset only the font of their direct TLabel children, so labels
    // nested deeper keep their colour.
    if (dynamic_cast<TCustomEdit*>(c)) {
        if (!SkinData->CustomColor())
            c->SetColor(clWindow);
        if (!SkinData->CustomFont())
            c->Font()->SetColor(clWindowText);
        RedrawEdit(c);
    } else if (auto* w = dynamic_cast<TWinControl*>(c)) {
        for (int i = 0; i < w->ControlCount(); ++i)
            if (auto* label = dynamic_cast<TLabel*>(w->Controls(i)))
                label->Font()->SetColor(clWindowText);
    }
}

// When the manager is being destroyed the stored pointer is dropped, so later calls find no
// manager instead of a dying one.
void OnSkinRemove(TsCommonData* SkinData, const TMessage& Message)
{
    if (!FromOwnManager(SkinData, Message))
        return;
    TsSkinManager* m = SkinData->GetSkinManager();
    if (m && m->IsDestroying())
        SkinData->StoreManager(nullptr);
    // All four indexes become -1, so IsValidSkinIndex and IsValidImgIndex fail and lookups such as
    // SectionOf and Textured give no answer.
    SkinData->BorderIndex = SkinData->SkinIndex = SkinData->Texture = SkinData->HotTexture = -1;
    SkinData->SetUpdating(true);
    // The cache keeps its object but loses its pixels, freeing the memory without invalidating the
    // pointer.
    if (SkinData->CacheBmp())
        SkinData->CacheBmp()->SetSize(0, 0);
    RestoreStandardColors(SkinData);
}

// BGChanged forces the cache to be redrawn with the refreshed skin once updating is switched off
// again.
void OnSkinRefresh(TsCommonData* SkinData, const TMessage& Message)
{
    if (!FromOwnManager(SkinData, Message))
        return;
    SkinData->BGChanged = true;
    SkinData->SetUpdating(false);
    TControl* c = SkinData->OwnerControl();
    if (dynamic_cast<TCustomEdit*>(c) && SkinData->Skinned()) {
        SkinData->ApplySectionColors();
        RedrawEdit(c);
    }
    UpdateSkinState(SkinData, false);
}

void OnSectionUpdate(TsCommonData* SkinData)
{
    // Only the control's section is upper-cased before the comparison; GlobalSectionName is
    // compared as it stands.
    if (AnsiUpperCase(SkinData->SkinSection()) != GlobalSectionName)
        return;
    RestrictDrawing = false;
    SkinData->Invalidate();
}

// 1 when what a child sees here depends on where it stands, else 0; -1
// when the control is not skinned (no answer).
int Textured(TsCommonData* SkinData)
{
    TsSkinManager* m = SkinData->GetSkinManager();
    if (!m || !m->IsValidSkinIndex(SkinData->SkinIndex))
        return -1;
    const TsGeneralData& g = m->gd[SkinData->SkinIndex];
    TControl* c = SkinData->OwnerControl();
    // A fully transparent section shows its parent, so the parent's own answer is passed on.
    if (g.Transparency == 100 && c && c->Parent())
        return SkinData->ParentTextured();
    // For example GradientPercent 30 and ImagePercent 0 give 30, so the answer is 1.
    if (g.GradientPercent + g.ImagePercent > 0)
        return 1;
    // A plain section depends on its position only when RepaintIfMoved says so; the bool becomes 0
    // or 1.
    return SkinData->RepaintIfMoved();
}

// Arg 1 redraws at once without erasing. Children are told only when this control depends on its
// position, always with Arg 0, so they mark BGChanged and pass the message on down but do not
// redraw themselves.
void OnRepaintIfMoved(TsCommonData* SkinData, int Arg)
{
    bool b = SkinData->RepaintIfMoved();
    SkinData->BGChanged = SkinData->BGChanged || b;
    auto* w = dynamic_cast<TWinControl*>(SkinData->OwnerControl());
    if (!w)
        return;
    if (Arg == 1 && w->HandleAllocated())
        RedrawWindow(w->Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_NOERASE | RDW_NOINTERNALPAINT);
    if (!b)
        return;
    for (int i = 0; i < w->ControlCount(); ++i) {
        TControl* child = w->Controls(i);
        if (!child->IsDestroying())
            SendAMessage(child, SMC_REPAINT_IF_MOVED, 0);
    }
}

// The answer and "handled".
bool Answer(TMessage& Message, LRESULT Value)
{
    // Result carries the answer, and true tells the caller the message is handled.
    Message.Result = Value;
    return true;
}

} // namespace

// true means handled with Result set; false lets the control's own handling go on. WParam holds
// the command in its high word and a small argument in its low word.
bool CommonMessage(TMessage& Message, TsCommonData* SkinData)
{
    if (!SkinData || Message.Msg != SM_KORVEXCMD)
        return false;
    int arg = LOWORD(Message.WParam);
    switch (HIWORD(Message.WParam)) {
    case SMC_SKIN_SET:
        OnSkinSet(SkinData, Message);
        return false;
    case SMC_SKIN_REMOVE:
        OnSkinRemove(SkinData, Message);
        return false;
    case SMC_SKIN_REFRESH:
        OnSkinRefresh(SkinData, Message);
        return false;
    case SMC_IS_SKINNED:
        return Answer(Message, 1);
    case SMC_SET_UPDATING:
        SkinData->SetUpdating(arg == 1);
        return false;
    case SMC_SET_URGENT:
        SkinData->UrgentPainting = arg == 1;
        return false;
    case SMC_GET_UPDATING:
        // A control also counts as busy while its background is only marked as changed.
        return Answer(Message, SkinData->BGChanged || SkinData->IsUpdating());
    case SMC_GET_HALFVISIBLE:
        return Answer(Message, SkinData->HalfVisible);
    case SMC_BG_MAY_CHANGE:
        // Only an argument of 1 counts, and only for a transparent section, whose look depends on
        // what lies behind it.
        if (arg == 1 && BgIsTransparent(SkinData))
            SkinData->BGChanged = true;
        return false;
    case SMC_SECTION_UPDATE:
        OnSectionUpdate(SkinData);
        return false;
    case SMC_BG_CHANGED:
        SkinData->BGChanged = true;
        return false;
    case SMC_GET_TEXTURED: {
        int t = Textured(SkinData);
        if (t < 0)
            return false;
        // The textured value goes into both LParam and Result; an unskinned control leaves the
        // message unhandled.
        Message.LParam = t;
        return Answer(Message, t);
    }
    case SMC_REPAINT_IF_MOVED:
        OnRepaintIfMoved(SkinData, arg);
        return false;
    case SMC_GET_BG_COLOR:
        // The same colour GetBGColor gives the control's children.
        if (!SkinData->OwnerControl())
            return false;
        // ColorToRGB turns system colour constants into real RGB values for the asker.
        return Answer(Message, ColorToRGB(GetBGColor(SkinData, 0)));
    case SMC_SET_HALFVISIBLE:
        SkinData->HalfVisible = true;
        return false;
    case SMC_GET_SKIN_INDEX:
        // The index is shifted by one so that 0 means no section; for example SkinIndex -1 answers
        // 0. GetFontIndex subtracts the one again.
        return Answer(Message, SkinData->SkinIndex + 1);
    case SMC_GET_BG_INFO:
        if (Message.LParam)
            InitBGInfo(SkinData, reinterpret_cast<PkvBGInfo>(Message.LParam), 0);
        return false;
    case SMC_CTRL_STATE:
        // LParam 1 recomputes the state for this control and, through UpdateSkinState, for its
        // children; any other value reads CtrlSkinState back. Both count as handled.
        if (Message.LParam == 1)
            UpdateSkinState(SkinData, true);
        else
            Message.Result = SkinData->CtrlSkinState;
        return true;
    case SMC_GET_APPLICATION:
        // Result carries the Application pointer to the asker.
        Message.Result = reinterpret_cast<LRESULT>(Application);
        return false;
    default:
        return false;
    }
}
