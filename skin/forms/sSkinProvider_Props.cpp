// A provider's published properties and their setters.
#include "skin/forms/sSkinProvider.h"

#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/forms/sSkinMenus.h"

// Registers the provider's published properties (name, getter, optional setter, default and, for
// enumerations, the value names) and defines their setters. Each setter returns at once when the
// value is unchanged, then stores it. It then carries the change to the form only as far as the
// form's state allows. While loading, at design time, with no form or with no window handle, often
// only the field changes; otherwise the setter marks the background changed and asks for a
// caption, non-client or frame repaint. The setters share the form pointer, the common skin data
// and the skin manager.
KV_BEGIN_PUBLISHED(TsSkinProvider, TComponent)
    B.Object(L"AddedTitle", &C::AddedTitle);
    B.Bool(L"AllowExtBorders", &C::AllowExtBorders, &C::SetAllowExtBorders, true);
    B.Enum(L"CaptionAlignment", &C::CaptionAlignment, &C::SetCaptionAlignment, taLeftJustify,
           {L"taLeftJustify", L"taRightJustify", L"taCenter"}, L"TAlignment");
    B.Bool(L"DrawNonClientArea", &C::DrawNonClientArea, &C::SetDrawNonClientArea, true);
    B.Object(L"SkinData", &C::SkinData);
    B.Enum(L"GripMode", &C::GripMode, &C::SetGripMode, gmNone, {L"gmNone", L"gmRightBottom"}, L"TsGripMode");
    B.Bool(L"MakeSkinMenu", &C::MakeSkinMenu, &C::SetMakeSkinMenu, false);
    B.Str(L"MenuLineSkin", &C::MenuLineSkin, &C::SetMenuLineSkin);
    B.Enum(L"ResizeMode", &C::ResizeMode, &C::SetResizeMode, rmStandard, {L"rmStandard", L"rmBorder"},
           L"TsResizeMode");
    B.Bool(L"ScreenSnap", &C::ScreenSnap, &C::SetScreenSnap, false);
    B.Int(L"SnapBuffer", &C::SnapBuffer, &C::SetSnapBuffer, 10);
    B.Bool(L"ShowAppIcon", &C::ShowAppIcon, &C::SetShowAppIcon, true);
    B.Object(L"TitleButtons", &C::TitleButtons, &C::SetTitleButtons);
    B.Object(L"TitleIcon", &C::TitleIcon);
    B.Str(L"TitleSkin", &C::TitleSkin, &C::SetTitleSkin);
    B.Bool(L"UseGlobalColor", &C::UseGlobalColor, &C::SetUseGlobalColor, true);
KV_END_PUBLISHED

namespace {

// True while the component is being streamed in; setters then only store the value and leave the
// window untouched.
bool Loading(const TComponent* C)
{
    return C->ComponentState().Contains(csLoading);
}

// A null form yields false before any handle call is made.
bool VisibleForm(TForm* Form)
{
    return Form && Form->HandleAllocated() && Form->Visible();
}

} // namespace

void TsSkinProvider::SetAllowExtBorders(bool Value)
{
    if (FAllowExtBorders == Value)
        return;
    FAllowExtBorders = Value;
    // While loading, or before the form has a window handle, only the field changes.
    if (Loading(this) || !Form || !Form->HandleAllocated())
        return;
    // The borders are rebuilt, the background marked changed and the frame invalidated, so the
    // non-client area is repainted with the new setting.
    InitExBorders(true);
    BackgroundChanged();
    ::RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TsSkinProvider::SetCaptionAlignment(TAlignment Value)
{
    if (FCaptionAlignment == Value)
        return;
    FCaptionAlignment = Value;
    // The background is marked changed even for a hidden form; only the caption redraw waits for
    // visibility.
    BackgroundChanged();
    if (VisibleForm(Form))
        UpdateSkinCaption(this);
}

void TsSkinProvider::SetShowAppIcon(bool Value)
{
    if (FShowAppIcon == Value)
        return;
    FShowAppIcon = Value;
    // The icon changes the frame's facts as well as its image, so both are marked changed before
    // the non-client repaint.
    FactsChanged();
    BackgroundChanged();
    if (VisibleForm(Form))
        ::SendMessageW(Form->Handle(), WM_NCPAINT, 0, 0);
}

void TsSkinProvider::SetTitleSkin(const UnicodeString& Value)
{
    if (FTitleSkin == Value)
        return;
    FTitleSkin = Value;
    // Drops the index found for the old section name.
    FTitleSkinIndex = -1;
    BackgroundChanged();
    if (!VisibleForm(Form))
        return;
    // With an extended border window the title is repainted by repositioning that window at full
    // opacity (255); otherwise a WM_NCPAINT redraws the frame.
    if (BorderForm)
        UpdateExBordersPos(true, 255);
    else
        ::SendMessageW(Form->Handle(), WM_NCPAINT, 0, 0);
}

void TsSkinProvider::SetMenuLineSkin(const UnicodeString& Value)
{
    if (FMenuLineSkin == Value)
        return;
    FMenuLineSkin = Value;
    // Only at design time is the skin data invalidated.
    if (ComponentState().Contains(csDesigning))
        FCommonData->Invalidate();
}

void TsSkinProvider::SetUseGlobalColor(bool Value)
{
    if (FUseGlobalColor == Value)
        return;
    FUseGlobalColor = Value;
    if (!Form)
        return;
    TsSkinManager* sm = Manager();
    // The global color is used only when skinned, enabled, with no custom color and with a
    // manager; every other case, including turning the option off, sets clBtnFace.
    if (FCommonData->Skinned() && Value && !FCommonData->CustomColor() && sm)
        Form->SetColor(sm->GetGlobalColor());
    else
        Form->SetColor(clBtnFace);
}

void TsSkinProvider::SetTitleButtons(TsTitleButtons* Value)
{
    // Copies the given buttons' settings into the provider's own object; Value itself is not kept.
    FTitleButtons->Assign(Value);
}

void TsSkinProvider::SetDrawNonClientArea(bool Value)
{
    if (FDrawNonClientArea == Value)
        return;
    FDrawNonClientArea = Value;
    // At design time or with no form, only the field changes.
    if (ComponentState().Contains(csDesigning) || !Form)
        return;
    TsSkinManager* sm = Manager();
    // Null when there is no manager or its menus are not TsSkinableMenus; the menu-line calls are
    // then skipped.
    auto* menus = sm ? dynamic_cast<TsSkinableMenus*>(sm->SkinableMenus()) : nullptr;
    if (Value) {
        CheckSysMenu(true);
        // CheckSysMenu always runs when enabling; the repaint work needs a showing, skinned form.
        if (!Form->Showing() || !FCommonData->Skinned())
            return;
        BackgroundChanged();
        CaptionBar().TitleBG.reset();
        if (menus)
            menus->InitMenuLine(Form->Menu(), true);
        InitExBorders(sm->ExtendedBorders());
        ::RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_INVALIDATE);
        UpdateScrollWrapper(this, ListSW);
        return;
    }
    // Turning off tears down the borders and menu line first; the window-level steps below need a
    // handle.
    InitExBorders(false);
    if (menus)
        menus->InitMenuLine(Form->Menu(), false);
    if (!Form->HandleAllocated())
        return;
    // Null theme arguments give the window back its default visual theme.
    if (uxthemeLib && Kv_SetWindowTheme)
        Kv_SetWindowTheme(Form->Handle(), nullptr, nullptr);
    UpdateScrollWrapper(this, ListSW);
    // Gives back the system menu style when the form had one.
    if (HaveSysMenu)
        ::SetWindowLongW(Form->Handle(), GWL_STYLE, ::GetWindowLongW(Form->Handle(), GWL_STYLE) | WS_SYSMENU);
    // A null region returns the window to its full rectangle; TRUE redraws it.
    if (Form->Showing())
        ::SetWindowRgn(Form->Handle(), nullptr, TRUE);
}
