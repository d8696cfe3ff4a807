/*
 * The skin state of one control, form provider or wrapper: the manager and section it uses, the
 * indexes found for that section, its cache bitmap, and its update and repaint requests. Setting
 * the section or the manager stores it, finds the section again through UpdateIndexes, then sends
 * SM_KORVEXCMD with a refresh or remove command to a placed owner control or to the provider's
 * design procedure. The constructor and SetOwner set the owner object, control and component
 * pointers together; a provider owner has no control, so its requests go to the provider's form
 * window. A watch on the stored manager clears the pointer and indexes when that manager is freed.
 */
#include "skin/core/sCommonData.h"

#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/kvGlow.h"
#include "skin/core/sFormsSeam.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"

// RestrictDrawing is defined with the broadcast globals (sStyleSimply).

KV_BEGIN_PUBLISHED(TsCommonData, TPersistent)
    B.Bool(L"CustomColor", &C::CustomColor, &C::SetCustomColor, false);
    B.Bool(L"CustomFont", &C::CustomFont, &C::SetCustomFont, false);
    // Read through the field, so that a control using the default manager
    // stores no manager of its own.
    B.Ref(L"SkinManager", &C::FSkinManager, &C::SetSkinManager);
    B.Str(L"SkinSection", &C::SkinSection, &C::SetSkinSection);
KV_END_PUBLISHED

TCustomForm* ProviderForm(TsProviderSeam* Provider)
{
    // The form is the owner of the provider's component; nullptr when there is no provider, no
    // component, or the owner is not a form.
    TComponent* c = Provider ? Provider->ProviderComponent() : nullptr;
    return c ? dynamic_cast<TCustomForm*>(c->Owner()) : nullptr;
}

TsCommonData* SkinDataOf(TObject* Control)
{
    // Reads the published "SkinData" property through type information; nullptr when the value
    // read is not a TsCommonData.
    return Control ? dynamic_cast<TsCommonData*>(kvntUtils::GetObjProp(Control, L"SkinData")) : nullptr;
}

// The raw pointer serves reads, the watch calls ManagerGone when that manager is freed, so both
// are set here in one step.
void TsCommonData::StoreManager(TsSkinManager* Value)
{
    FSkinManager = Value;
    FManagerWatch = Value;
}

void TsCommonData::ManagerFreed()
{
    // With SkinIndex at -1, Skinned answers false until UpdateIndexes runs again, even though
    // GetSkinManager now falls back to DefaultManager.
    FSkinManager = nullptr;
    BorderIndex = SkinIndex = Texture = HotTexture = -1;
}

TsCommonData::TsCommonData(TObject* AOwner, bool CreateCacheBmp)
    : FOwnerControl(dynamic_cast<TControl*>(AOwner)), FOwnerObject(AOwner),
      FOwnerComponent(dynamic_cast<TComponent*>(AOwner))
{
    // The callback is bound before anything can store a manager, so every stored manager is
    // watched.
    FManagerWatch.OnFreed = Bind(this, &TsCommonData::ManagerGone);
    if (CreateCacheBmp)
        EnsureCacheBmp();
}

TBitmap* TsCommonData::EnsureCacheBmp()
{
    if (!FCacheBmp) {
        FCacheBmp = new TBitmap();
        // Pixel format is set only when the bitmap is made; the InitCacheBmp method sets it, and
        // the DIB handle type, on every call.
        FCacheBmp->SetPixelFormat(pf24bit);
    }
    return FCacheBmp;
}

void TsCommonData::FreeCacheBmp()
{
    FreeAndNil(FCacheBmp);
}

void TsCommonData::SetOwner(TObject* AOwner)
{
    FOwnerObject = AOwner;
    FOwnerControl = dynamic_cast<TControl*>(AOwner);
    FOwnerComponent = dynamic_cast<TComponent*>(AOwner);
}

TsCommonData::~TsCommonData()
{
    SkinIndex = Texture = HotTexture = -1;
    FOwnerControl = nullptr;
    FOwnerObject = nullptr;
    FOwnerComponent = nullptr;
    // Dropping the manager through StoreManager also clears the watch, so a later free of that
    // manager calls nothing on this object.
    StoreManager(nullptr);
    FreeCacheBmp();
    if (GlowID != -1) {
        HideGlow(GlowID);
        GlowID = -1;
    }
}

TsProviderSeam* TsCommonData::OwnerProvider() const
{
    // The provider cast is tried only when there is no owner control, so a control owner never
    // counts as a provider.
    return FOwnerControl ? nullptr : dynamic_cast<TsProviderSeam*>(FOwnerObject);
}

bool TsCommonData::OwnerLoading() const
{
    return FOwnerControl && FOwnerControl->ComponentState().Contains(csLoading);
}

TsSkinManager* TsCommonData::GetSkinManager() const
{
    return FSkinManager ? FSkinManager : DefaultManager;
}

bool TsCommonData::Skinned(bool CheckSkinActive) const
{
    TsSkinManager* m = GetSkinManager();
    // The cheap checks come first; the index is then checked against the manager's tables, because
    // it may be left from an older skin.
    if (!m || SkinIndex < 0 || (FOwnerComponent && FOwnerComponent->IsDestroying()) || m->IsDestroying())
        return false;
    if (CheckSkinActive && !(m->SkinData && m->SkinData->Active))
        return false;
    return m->IsValidSkinIndex(SkinIndex);
}

// ---------------------------------------------------------------------------
// Indexes, section and manager.

// A component at design time that a frame (or the frame itself) owns.
static bool DesignedInFrame(TObject* Owner)
{
    auto* c = dynamic_cast<TComponent*>(Owner);
    if (!c || !c->ComponentState().Contains(csDesigning))
        return false;
    // Walks the owner chain to any depth: a designed button on a frame on a form answers true.
    for (; c; c = c->Owner())
        if (dynamic_cast<TCustomFrame*>(c))
            return true;
    return false;
}

static WORD BackgroundKind(const TsGeneralData& g)
{
    // Example: ImagePercent 30 and GradientPercent 0 give BGT_TEXTURE (1); both above 0 give 3.
    WORD kind = 0;
    if (g.ImagePercent > 0)
        kind |= BGT_TEXTURE;
    if (g.GradientPercent > 0)
        kind |= BGT_GRADIENT;
    return kind;
}

void TsCommonData::UpdateIndexes()
{
    if (DesignedInFrame(FOwnerObject)) {
        SkinIndex = -1;
        return;
    }
    // Marks the cache out of date so the next paint rebuilds it from the new indexes.
    BGChanged = true;
    TsSkinManager* m = GetSkinManager();
    // A control made or repainted while its manager announces a removal
    // finds the skin going still in the tables: it takes none of it.
    SkinIndex = m && !m->RemovingSkin() ? m->GetSkinIndex(FSkinSection) : -1;
    BGType = SkinIndex >= 0 ? BackgroundKind(m->gd[SkinIndex]) : 0;
    CtrlSkinState = 0;
    if (SkinIndex >= 0) {
        BorderIndex = m->gd[SkinIndex].BorderIndex;
        Texture = m->GetTextureIndex(SkinIndex, FSkinSection, s_Pattern);
        HotTexture = m->GetTextureIndex(SkinIndex, FSkinSection, s_HotPattern);
        // Recomputes the no-cache bit from the new section; children are left as they are (false).
        UpdateSkinState(this, false);
    } else {
        // A skin without the section must not leave the old skin's border behind.
        BorderIndex = Texture = HotTexture = -1;
    }
}

WPARAM TsCommonData::RefreshOrRemove(TsSkinManager* Manager) const
{
    // Example: a section the new skin lacks leaves SkinIndex at -1, so the command is
    // SMC_SKIN_REMOVE.
    bool has = Manager && !Manager->gd.empty() && Manager->IsValidSkinIndex(SkinIndex);
    return MakeKorvexWParam(has ? SMC_SKIN_REFRESH : SMC_SKIN_REMOVE);
}

void TsCommonData::SetSkinSection(const UnicodeString& Value)
{
    // The stored value is upper-cased, so setting "button" over a stored "BUTTON" compares unequal
    // and indexes again.
    if (Value == FSkinSection)
        return;
    FSkinSection = Value.empty() ? UnicodeString(s_Unknown) : AnsiUpperCase(Value);
    TsSkinManager* m = GetSkinManager();
    if (!m || m->gd.empty())
        SkinIndex = -1;
    else
        UpdateIndexes();
    if (FOwnerControl) {
        TComponentState s = FOwnerControl->ComponentState();
        // A loading, reading, destroying or unparented control is not told; a loading one catches
        // up in Loaded.
        if (!s.Contains(csLoading) && !s.Contains(csReading) && !FOwnerControl->IsDestroying() && FOwnerControl->Parent())
            FOwnerControl->Perform(SM_KORVEXCMD, RefreshOrRemove(m), reinterpret_cast<LPARAM>(m));
    } else if (TsProviderSeam* p = OwnerProvider()) {
        BGChanged = true;
        // A provider's title background is built from the section, so it is freed to be built
        // again.
        p->FreeTitleBG();
    }
}

void TsCommonData::SetSkinManager(TsSkinManager* Value)
{
    if (FSkinManager == Value)
        return;
    // The default manager is stored as nullptr, so the published property, read through the field,
    // writes no manager.
    StoreManager(Value == DefaultManager ? nullptr : Value);
    // While the owner loads, only the manager is stored; Loaded indexes the section afterwards.
    if (OwnerLoading())
        return;
    if (Value && !Value->gd.empty())
        UpdateIndexes();
    else
        SkinIndex = -1;
    // The message is built once and goes either to the provider's design procedure or to a placed,
    // living owner control.
    TMessage msg = MakeMessage(SM_KORVEXCMD, RefreshOrRemove(Value), reinterpret_cast<LPARAM>(Value), 0);
    if (TsProviderSeam* p = OwnerProvider()) {
        p->DsgnWndProc(msg);
    } else if (FOwnerControl && FOwnerControl->Parent() && !FOwnerControl->IsDestroying()) {
        FOwnerControl->Perform(msg.Msg, msg.WParam, msg.LParam);
    }
}

void TsCommonData::ApplySectionColors()
{
    if (!FOwnerControl || !Skinned())
        return;
    const TsGeneralData& g = GetSkinManager()->gd[SkinIndex];
    // Values are set only when they differ, so an unchanged colour calls no setter.
    if (!FCustomColor && FOwnerControl->Color() != g.Color)
        FOwnerControl->SetColor(g.Color);
    if (!FCustomFont && FOwnerControl->Font()->Color() != g.FontColor[1])
        FOwnerControl->Font()->SetColor(g.FontColor[1]);
}

void TsCommonData::SetCustomColor(bool Value)
{
    if (FCustomColor == Value)
        return;
    FCustomColor = Value;
    // Only edit owners take the section colours again when the flag changes; every owner is
    // invalidated.
    if (Skinned() && dynamic_cast<TCustomEdit*>(FOwnerControl) && !OwnerLoading())
        ApplySectionColors();
    Invalidate();
}

void TsCommonData::SetCustomFont(bool Value)
{
    if (FCustomFont == Value)
        return;
    FCustomFont = Value;
    Invalidate();
}

void TsCommonData::Loaded()
{
    // UpdateData runs first, giving an empty section its default before the skinned checks below
    // read SkinIndex.
    UpdateData(this);
    if (!Skinned() || !FOwnerControl || !FOwnerControl->Parent() || OwnerLoading())
        return;
    if (auto* w = dynamic_cast<TWinControl*>(FOwnerControl))
        AddToAdapter(w);
    if (dynamic_cast<TCustomEdit*>(FOwnerControl) || Has(trTakesSectionColors))
        ApplySectionColors();
}

// ---------------------------------------------------------------------------
// Updating and repainting.

bool TsCommonData::GetUpdating()
{
    TsSkinManager* m = GetSkinManager();
    // Under a designing manager a control never counts as updating.
    if (!m || m->ComponentState().Contains(csDesigning))
        return false;
    // An uncached control paints from its parent, so only its own flag matters.
    if (!IsCached(this))
        return FUpdating;
    if (!FOwnerControl || FOwnerControl->IsDestroying())
        return FUpdating;
    if (FUpdating)
        return true;
    TWinControl* parent = FOwnerControl->Parent();
    // A cached control waits while its parent reports updating, or when it has no parent to paint
    // from.
    return !parent || GetBoolMsg(parent, SMC_GET_UPDATING);
}

// The provider's form window, made when needed.
static HWND ProviderFormHandle(TsProviderSeam* Provider)
{
    TCustomForm* f = ProviderForm(Provider);
    return f ? f->Handle() : nullptr;
}

void TsCommonData::BeginUpdate()
{
    FUpdating = true;
    // The bit is set before the owner or provider form hears SMC_BEGIN_UPDATE, so handlers of that
    // message already see it.
    CtrlSkinState |= CSS_INUPDATE;
    if (FOwnerControl)
        FOwnerControl->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_BEGIN_UPDATE), 0);
    else if (HWND h = ProviderFormHandle(OwnerProvider()))
        SendMessageW(h, SM_KORVEXCMD, MakeKorvexWParam(SMC_BEGIN_UPDATE), 0);
}

void TsCommonData::EndUpdate(bool Repaint)
{
    FUpdating = false;
    CtrlSkinState &= ~CSS_INUPDATE;
    if (FOwnerControl)
        FOwnerControl->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_END_UPDATE), 0);
    else if (HWND h = ProviderFormHandle(OwnerProvider()))
        SendMessageW(h, SM_KORVEXCMD, MakeKorvexWParam(SMC_END_UPDATE), 0);
    if (Repaint)
        Invalidate();
}

void TsCommonData::Invalidate()
{
    if (FOwnerControl) {
        TComponentState s = FOwnerControl->ComponentState();
        // A destroying or loading owner is skipped entirely; BGChanged stays as it was.
        if (FOwnerControl->IsDestroying() || s.Contains(csLoading))
            return;
        BGChanged = true;
        if (ControlIsReady(FOwnerControl))
            FOwnerControl->Invalidate();
    } else if (TsProviderSeam* p = OwnerProvider()) {
        BGChanged = true;
        TCustomForm* f = ProviderForm(p);
        if (f && f->HandleAllocated())
            RedrawWindow(f->Handle(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}

void TsCommonData::InitCacheBmp()
{
    if (!FCacheBmp)
        FCacheBmp = new TBitmap();
    FCacheBmp->SetPixelFormat(pf24bit);
    // The DIB handle type gives painters direct access to the pixels.
    FCacheBmp->SetHandleType(bmDIB);
    if (FOwnerControl)
        FCacheBmp->SetSize(FOwnerControl->Width(), FOwnerControl->Height());
}

void InitCacheBmp(TsCommonData* SkinData)
{
    // Unlike the method, an existing bitmap keeps its pixel format here.
    SkinData->EnsureCacheBmp();
    SkinData->CacheBmp()->SetHandleType(bmDIB);
    if (SkinData->OwnerControl())
        SkinData->CacheBmp()->SetSize(SkinData->OwnerControl()->Width(), SkinData->OwnerControl()->Height());
}

bool TsCommonData::ParentTextured()
{
    TWinControl* parent = FOwnerControl ? FOwnerControl->Parent() : nullptr;
    // The parent is asked by message, so it needs a window handle first.
    return parent && parent->HandleAllocated() && GetBoolMsg(parent, SMC_GET_TEXTURED);
}

bool TsCommonData::RepaintIfMoved()
{
    // These cases answer true without looking at the section.
    if (UrgentPainting || !Skinned() || !FOwnerControl ||
        FOwnerControl->ControlState().Contains(csCreating) || !FOwnerControl->Visible())
        return true;
    TsSkinManager* m = GetSkinManager();
    if (SkinIndex < 0 || SkinIndex >= static_cast<int>(m->gd.size()))
        return false;
    // Example: an enabled control whose section has Transparency 0 answers false; at Transparency
    // 50 the parent is asked whether it is textured.
    bool dependsOnBackground = !FOwnerControl->Enabled() || m->gd[SkinIndex].Transparency > 0;
    if (!dependsOnBackground)
        return false;
    TWinControl* parent = FOwnerControl->Parent();
    // A parent without a handle cannot be asked, so the control repaints.
    return parent && parent->HandleAllocated() ? GetBoolMsg(parent, SMC_GET_TEXTURED) : true;
}
