// What the caption bar asks of a form where forms and dialogs differ: the
// caption's text with the added title, the icon, and the maximised MDI
// child whose buttons an MDI main form's menu line shows.  The buttons,
// their states and the painting are the caption bar's (sCaptionBar).
#include "skin/forms/sSkinProvider.h"

#include "skin/core/sStyleSimply.h"

namespace {

// The largest of the library's application icons that a caption of this
// room takes.
constexpr int LargeIconRoom = 16;

} // namespace

TsCaptionText TsSkinProvider::CaptionText()
{
    TsCaptionText t;
    if (!Form)
        return t;
    t.Text = Form->Caption();
    t.Enabled = Form->Enabled();
    t.Alignment = FCaptionAlignment;
    t.Added = FAddedTitle.get();
    return t;
}

// The TitleIcon glyph, else the form's icon, else the application's small
// icon, else the library's application icons, else the system's.
TsCaptionIcon TsSkinProvider::CaptionIcon(const TsFrameMetrics& M)
{
    TsCaptionIcon icon;
    TBitmap* glyph = FTitleIcon->Glyph();
    if (!glyph->Empty()) {
        const int autoSize = IconSizeForCaption(M.HeaderHeight() - 2);
        icon.Glyph = glyph;
        icon.GlyphSize = TSize{FTitleIcon->Width() ? FTitleIcon->Width() : autoSize,
                               FTitleIcon->Height() ? FTitleIcon->Height() : autoSize};
        return icon;
    }
    const TSize own{M.TitleIconWidth(), M.TitleIconHeight()};
    icon.Size = own;
    if (!Form->Icon()->Empty()) {
        icon.Icon = Form->Icon()->Handle();
        return icon;
    }
    if (Application && Application->Icon() && !Application->Icon()->Empty()) {
        icon.Icon = reinterpret_cast<HICON>(::SendMessageW(Application->Handle(), WM_GETICON, ICON_SMALL2, 0));
        return icon;
    }
    // The room below the icon's top; the icon's own room when that is none.
    const int room = M.CaptionHeight(true) - M.IconRect().top;
    const TSize sized{FTitleIcon->Width() ? FTitleIcon->Width() : room > 0 ? room : own.cx,
                      FTitleIcon->Height() ? FTitleIcon->Height() : room > 0 ? room : own.cy};
    if (sized.cy > LargeIconRoom && AppIconLarge && !AppIconLarge->Empty()) {
        icon.Icon = AppIconLarge->Handle();
        icon.Size = sized;
    } else if (AppIcon && !AppIcon->Empty()) {
        icon.Icon = AppIcon->Handle();
        icon.Size = sized;
    } else {
        icon.Icon = ::LoadIconW(nullptr, IDI_APPLICATION);
    }
    return icon;
}

bool TsSkinProvider::CaptionMDIForm()
{
    return Form && Form->FormStyle() == fsMDIForm;
}

TsMDIChildState TsSkinProvider::CaptionMDIChild()
{
    TsMDIChildState s;
    if (!Form || Form->FormStyle() != fsMDIForm)
        return s;
    TForm* active = Form->ActiveMDIChild();
    s.Zoomed = active && active->HandleAllocated() && ::IsZoomed(active->Handle());
    if (TsSystemMenu* menu = MaxChildProvider ? MaxChildProvider->SystemMenu() : nullptr) {
        s.HasMenu = true;
        s.EnabledMin = menu->EnabledMin();
        s.EnabledRestore = menu->EnabledRestore();
    }
    return s;
}
