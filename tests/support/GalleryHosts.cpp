/*
 * Builds the table of containers the gallery's kinds can be put in, and the test-case name of
 * each. Every maker except "form"'s goes through Filling, which makes the control on the form,
 * parents it there and aligns it to the whole client area. A maker answers the control the kinds
 * go in, which is the container itself or a part made inside it. The "form" entry has no maker, so
 * the kinds go on the form itself.
 */
#include "support/GalleryHosts.h"

#include <cctype>
#include <type_traits>

#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"
#include "skin/controls/sGroupBox.h"
#include "skin/controls/sPageControl.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sScrollBox.h"
#include "skin/controls/sTabControl.h"
#include "skin/forms/sFrameAdapter.h"

namespace gallery {

namespace {

// Only panels and group boxes take a caption. A panel shows its caption only when it is not empty,
// so "panel" and "captioned panel" differ just by that.
template <class T>
TWinControl* Filling(TForm* Form, const wchar_t* Caption = L"")
{
    T* c = New<T>(Form);
    c->SetParent(Form);
    c->SetAlign(alClient);
    if constexpr (std::is_base_of_v<TCustomPanel, T>) {
        c->SetCaption(Caption);
        c->SetShowCaption(*Caption != 0);
    } else if constexpr (std::is_base_of_v<TCustomGroupBox, T>) {
        c->SetCaption(Caption);
    }
    return c;
}

} // namespace

const std::vector<TGalleryHost>& ContainerHosts()
{
    // The table is static, made on the first call and kept, so pointers to its entries (such as a
    // spread's Hosts) stay valid. The 18 and 30 are the Top pixels kept free for a caption or
    // tabs.
    static const std::vector<TGalleryHost> hosts = {
        {"form", nullptr},
        {"panel", [](TForm* F) { return Filling<TsPanel>(F); }},
        {"standard panel", [](TForm* F) { return Filling<TPanel>(F); }},
        {"captioned panel", [](TForm* F) { return Filling<TsPanel>(F, L"Panel"); }},
        {"group box", [](TForm* F) { return Filling<TsGroupBox>(F, L"Group box"); }, 18},
        {"radio group", [](TForm* F) { return Filling<TsRadioGroup>(F, L"Radio group"); }, 18},
        {"scroll box", [](TForm* F) { return Filling<TsScrollBox>(F); }},
        {"tab sheet",
         [](TForm* F) -> TWinControl* {
             // The page control fills the form, but the kinds go on its one sheet, which is made
             // the active page so that it shows.
             TWinControl* pc = Filling<TsPageControl>(F);
             auto* sheet = New<TsTabSheet>(F);
             sheet->SetCaption(L"Sheet");
             sheet->SetPageControl(static_cast<TsPageControl*>(pc));
             static_cast<TsPageControl*>(pc)->SetActivePageIndex(0);
             return sheet;
         }},
        {"frame",
         [](TForm* F) -> TWinControl* {
             TWinControl* frame = Filling<TFrame>(F);
             // The adapter is made on the frame, and the frame is what is answered as the kinds'
             // parent.
             New<TsFrameAdapter>(frame);
             return frame;
         }},
        {"tab control",
         [](TForm* F) -> TWinControl* {
             TWinControl* t = Filling<TsTabControl>(F);
             static_cast<TsTabControl*>(t)->Tabs()->Add(L"Tab");
             // One tab, selected, so the control shows a tab above the kinds.
             static_cast<TsTabControl*>(t)->SetTabIndex(0);
             return t;
         },
         30},
    };
    return hosts;
}

std::string HostCaseName(const TGalleryHost& Host)
{
    std::string n;
    // The cast keeps std::isalnum away from negative chars. For example, "captioned panel" gives
    // "captionedpanel".
    for (const char* c = Host.Name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            n += *c;
    return n;
}

} // namespace gallery
