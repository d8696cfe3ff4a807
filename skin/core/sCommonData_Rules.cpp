// The rules of TsCommonData: default sections by class-of-control code,
// the cache rules, the active (hot or focused) state, the font section and
// the glow trigger.
#include "skin/core/sCommonData.h"

#include <algorithm>
#include <array>

#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Forms.h"
#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/kvGlow.h"
#include "skin/core/sFormsSeam.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"

namespace {

// One entry maps the inclusive code range First..Last to a section name; {11, 18} covers eight
// codes.
struct TCodeSection {
    int First, Last;
    const wchar_t* Section;
};

// Codes not listed take the owner's class name.
constexpr TCodeSection CodeSections[] = {
    {2, 8, s_Edit},           {10, 10, s_Edit},          {11, 18, s_ComboBox},     {19, 19, s_Bar},
    {20, 20, s_BarTitle},     {32, 32, s_CheckBox},      {33, 33, s_RadioButton},  {41, 41, s_Edit},
    {51, 51, s_Panel},        {52, 52, s_PanelLow},      {53, 54, s_ToolBar},      {56, 56, s_DragBar},
    {57, 57, s_TabSheet},     {58, 58, s_PanelLow},      {59, 59, s_Panel},        {60, 60, s_ToolBar},
    {68, 68, s_Panel},        {73, 73, s_Panel},         {74, 74, s_GroupBox},     {75, 75, s_Splitter},
    {76, 76, s_Edit},         {78, 78, s_Edit},          {81, 82, s_ComboBox},     {83, 84, s_Edit},
    {92, 92, s_SpeedButton},  {93, 94, s_Button},        {95, 95, s_SpeedButton},  {96, 97, s_Edit},
    {98, 98, s_ToolButton},   {131, 131, s_Edit},        {140, 140, s_Edit},       {141, 141, s_PageControl},
    {143, 143, s_PageControl}, {151, 151, s_StatusBar},  {152, 152, s_CheckBox},   {161, 161, s_Gauge},
    {165, 165, s_TrackBar},   {226, 226, s_GroupBox},    {227, 227, s_Edit},
};

// Code 97: an edit-like control that is no edit of the class library.
constexpr int CodeEditLike = 97;

// The traits the codes give, code by code; codes from 256 on give none.
constexpr auto CodeTraits = [] {
    // The table is built at compile time and starts zeroed, so a code that no rule matches has no
    // traits.
    std::array<unsigned short, 256> t{};
    for (int c = 0; c < 256; ++c) {
        unsigned bits = 0;
        if (sForbidMouse.Contains(c))
            bits |= trIgnoresMouseOver;
        // Buttons show their glow themselves.
        if (sCanNotBeHot.Contains(c) || c == COC_TsSpeedButton || c == COC_TsButton || c == COC_TsBitBtn)
            bits |= trNoCommonGlow;
        if (sEditCtrls.Contains(c))
            bits |= trRedrawsFrame;
        if (c == COC_TsCheckBox || c == COC_TsRadioButton || c == COC_TsGroupBox)
            bits |= trCaptionOnParent;
        if (c == CodeEditLike)
            bits |= trTakesSectionColors;
        if (c == COC_TkvAdapterItem)
            bits |= trGlowsOnHover;
        // Every trait flag fits into 16 bits.
        t[std::size_t(c)] = static_cast<unsigned short>(bits);
    }
    return t;
}();

// Gives null without a manager or with an invalid index, for example -1 after the skin is removed.
const TsGeneralData* SectionOf(TsCommonData* SkinData)
{
    TsSkinManager* m = SkinData->GetSkinManager();
    return m && m->IsValidSkinIndex(SkinData->SkinIndex) ? &m->gd[SkinData->SkinIndex] : nullptr;
}

// Works the same way as SectionOf, but for the border image list with BorderIndex.
const TsMaskData* BorderOf(TsCommonData* SkinData)
{
    TsSkinManager* m = SkinData->GetSkinManager();
    return m && m->IsValidImgIndex(SkinData->BorderIndex) ? &m->ma[SkinData->BorderIndex] : nullptr;
}

// Plain containers may paint straight from their parent's cache.
bool MayGoWithoutCache(TControl* Control)
{
    // Frames are scrolling controls too.
    return dynamic_cast<TScrollingWinControl*>(Control) || dynamic_cast<TPanel*>(Control) ||
           dynamic_cast<TPageControl*>(Control);
}

} // namespace

unsigned TraitsOfCode(int COC)
{
    // Negative codes and codes from 256 on fall outside the table and give 0.
    return COC >= 0 && COC < 256 ? CodeTraits[std::size_t(COC)] : 0;
}

UnicodeString ControlClassCode(int COC)
{
    // The scan follows table order and the first matching range wins; a code with no range, for
    // example 9, gives an empty string.
    for (const TCodeSection& c : CodeSections)
        if (COC >= c.First && COC <= c.Last)
            return c.Section;
    return UnicodeString();
}

void UpdateData(TsCommonData* SkinData)
{
    // A section set explicitly is kept, and only the indexes are refreshed.
    if (!SkinData->SkinSection().empty()) {
        SkinData->UpdateIndexes();
        return;
    }
    UnicodeString section = ControlClassCode(SkinData->COC);
    if (section.empty() && SkinData->OwnerObject())
        section = SkinData->OwnerObject()->ClassName();
    SkinData->SetSkinSection(section);
}

int SkinBorderMaxWidth(TsCommonData* SkinData)
{
    const TsMaskData* md = BorderOf(SkinData);
    // A border with the 2 bit set in DrawMode adds no width.
    if (!md || (md->DrawMode & 2))
        return 0;
    // The widest side wins; sides 3, 5, 3, 5 give 5.
    return std::max({md->WL, md->WT, md->WR, md->WB});
}

bool BgIsTransparent(TsCommonData* SkinData)
{
    const TsGeneralData* g = SectionOf(SkinData);
    return g && g->Transparency > 0;
}

bool ControlIsActive(TsCommonData* SkinData)
{
    TControl* c = SkinData->OwnerControl();
    // Disabled, destroying or design-time controls are never active.
    if (!c || !c->Enabled())
        return false;
    TComponentState s = c->ComponentState();
    if (c->IsDestroying() || s.Contains(csDesigning))
        return false;
    // The control's own focus flag is checked first, then the system's focus, and the mouse last.
    if (SkinData->Focused())
        return true;
    // The system is asked only when the control may have the focus.
    if (c->MayHaveFocus())
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->HandleAllocated() && w->Focused())
            return true;
    return SkinData->MouseAbove() && !SkinData->Has(trIgnoresMouseOver);
}

bool IsCached(TsCommonData* SkinData)
{
    // During animation or in v5 paint mode everything counts as cached.
    if (InAnimationProcess || kv_v5PaintMode)
        return true;
    // A control flagged CSS_NOCACHE still counts as cached while it is active, since hot and
    // focused states are painted from its own cache.
    return !(SkinData->CtrlSkinState & CSS_NOCACHE) || ControlIsActive(SkinData);
}

bool IsCacheRequired(TsCommonData* SkinData)
{
    if (kv_v5PaintMode) {
        // In v5 paint mode the bitmap is created here, so callers always find one.
        SkinData->EnsureCacheBmp();
        return true;
    }
    const TsGeneralData* g = SectionOf(SkinData);
    if (!g)
        return false;
    // Wide borders need a cache: WL 16 plus WR 16 gives 32, which is over 30.
    if (const TsMaskData* md = BorderOf(SkinData); md && (md->WL + md->WR > 30 || md->WT + md->WB > 30))
        return true;
    if (g->Transparency == 100) {
        TControl* c = SkinData->OwnerControl();
        if (!c || !c->Parent())
            return true;
        // Only a parent that keeps a cache of its own has one to read from.
        return (SendAMessage(c->Parent(), SMC_CTRL_STATE, 0) & CSS_NOCACHE) == 0;
    }
    // A partly transparent section has to blend with its background, so it needs a cache.
    if (g->Transparency > 0)
        return true;
    return g->ImagePercent != 0 || g->GradientPercent != 0;
}

void UpdateSkinState(TsCommonData* SkinData, bool UpdateChildren)
{
    // The flag is cleared first, so each call recomputes it from scratch.
    SkinData->CtrlSkinState &= ~CSS_NOCACHE;
    if (TControl* c = SkinData->OwnerControl()) {
        // Only scrolling controls, panels and page controls may go without a cache.
        if (MayGoWithoutCache(c) && !IsCacheRequired(SkinData))
            SkinData->CtrlSkinState |= CSS_NOCACHE;
        auto* w = dynamic_cast<TWinControl*>(c);
        if (UpdateChildren && w)
            for (int i = 0; i < w->ControlCount(); ++i)
                SendAMessage(w->Controls(i), SMC_CTRL_STATE, 1);
    } else if (TsProviderSeam* p = SkinData->OwnerProvider()) {
        auto* form = dynamic_cast<TForm*>(ProviderForm(p));
        bool mdiParent = form && form->FormStyle() == fsMDIForm;
        // An MDI parent form always keeps its cache.
        if (!IsCacheRequired(SkinData) && !mdiParent)
            SkinData->CtrlSkinState |= CSS_NOCACHE;
    }
}

// Walks up the parents for a section that gives its own font. A parent's answer 4 means index 3;
// if gd[3].Transparency is 60 the search goes on to that parent's parent; otherwise index 3 is
// used when GiveOwnFont is set, else DefaultIndex.
int GetFontIndex(TControl* Control, int DefaultIndex, TsSkinManager* Manager)
{
    TWinControl* parent = Control ? Control->Parent() : nullptr;
    if (!parent)
        return DefaultIndex;
    LRESULT answer = SendAMessage(parent, SMC_GET_SKIN_INDEX, 0);
    TsSkinManager* m = Manager ? Manager : DefaultManager;
    int i = static_cast<int>(answer) - 1;
    // The walk ends with DefaultIndex at a parent that gives no valid index.
    if (answer == 0 || !m || !m->IsValidSkinIndex(i))
        return DefaultIndex;
    if (m->gd[i].Transparency > 50)
        return GetFontIndex(parent, DefaultIndex, Manager);
    return m->gd[i].GiveOwnFont ? i : DefaultIndex;
}

// ---------------------------------------------------------------------------
// Glow.

namespace {

void HideOwnGlow(TsCommonData* SkinData)
{
    // GlowID -1 means that no glow is shown.
    if (SkinData->GlowID != -1)
        HideGlow(SkinData->GlowID);
    SkinData->GlowID = -1;
}

// The window a control's glow belongs to: the form's parent control, the
// MDI main form for an MDI child, else the form.
HWND GlowHost(TControl* Control)
{
    TCustomForm* form = GetParentForm(Control);
    if (!form)
        return nullptr;
    // A form placed inside another control has its glow drawn in that parent control.
    if (form->Parent())
        return form->Parent()->Handle();
    auto* f = dynamic_cast<TForm*>(form);
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (f && f->FormStyle() == fsMDIChild && main && main->HandleAllocated() && ProviderOf(main->Handle()))
        return main->Handle();
    return form->Handle();
}

TRect WindowClip(HWND Wnd)
{
    TRect r;
    // A whole-window device context gives a clip box in window coordinates.
    HDC dc = GetWindowDC(Wnd);
    GetClipBox(dc, &r);
    ReleaseDC(Wnd, dc);
    return r;
}

// The visible part of a graphic control in its own coordinates, from the
// clip box of its parent's device context.
TRect GraphicRealRect(TControl* Control)
{
    TRect c;
    HWND parent = Control->Parent()->Handle();
    HDC dc = GetDC(parent);
    GetClipBox(dc, &c);
    ReleaseDC(parent, dc);
    int l = Control->Left(), t = Control->Top(), w = Control->Width(), h = Control->Height();
    // Clips the bounds to the parent's clip box. With Left -5 the left edge is 5; with Left 90,
    // Width 20 and a clip right of 100 the right edge is 10.
    return TRect(l < 0 ? -l : 0, t < 0 ? -t : 0, l + w > c.right ? c.right - l : w, t + h > c.bottom ? c.bottom - t : h);
}

} // namespace

void ShowGlowingIfNeeded(TsCommonData* SkinData, bool Clicked, HWND Handle)
{
    TsSkinManager* m = SkinData->GetSkinManager();
    const TsGeneralData* g = SectionOf(SkinData);
    // Glow needs a manager that allows it and a section with at least one glow.
    if (!m || !m->AllowGlowing() || !g || g->GlowCount < 1)
        return;
    TRect R, RealRect;
    HWND host = nullptr;
    if (TControl* c = SkinData->OwnerControl()) {
        // The glow goes away when the mouse has left, while the left button is down, or on a click
        // while a glow is shown.
        if (!SkinData->MouseAbove() || c->ControlState().Contains(csLButtonDown) || (Clicked && SkinData->GlowID != -1)) {
            HideOwnGlow(SkinData);
            return;
        }
        host = GlowHost(c);
        if (!host)
            return;
        if (auto* w = dynamic_cast<TWinControl*>(c)) {
            GetWindowRect(w->Handle(), &R);
            RealRect = WindowClip(w->Handle());
        } else {
            if (!c->Parent())
                return;
            TPoint p = c->Parent()->ClientToScreen(TPoint(c->Left(), c->Top()));
            R = Bounds(p.x, p.y, c->Width(), c->Height());
            RealRect = GraphicRealRect(c);
        }
    } else if (Handle) {
        GetWindowRect(Handle, &R);
        RealRect = WindowClip(Handle);
        host = GetParentFormHandle(Handle);
    } else {
        return;
    }
    // A glow shown before would otherwise stay on the screen with no owner.
    HideOwnGlow(SkinData);
    // The new ID is kept so that HideOwnGlow can remove this glow later.
    SkinData->GlowID = ShowGlow(R, RealRect, SkinData->SkinSection(), s_Glow, g->GlowMargin, 255, host, m);
}

// Takes no action, and the skin data stays as it is.
void AlignShadow(TsCommonData*) {}
