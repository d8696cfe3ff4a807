// The page control's close buttons: the picture a skin gives them, the
// unskinned buttons, and closing a page.
#include <algorithm>

#include "skin/base/sMaskData.h"
#include "skin/controls/sPageControl.h"
#include "skin/core/sRedrawOff.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"

void TsPageControl::UpdateBtnData()
{
    // Without a skin manager the previous picture data stays as it is; every later path first
    // resets it, so a failed lookup leaves no button (index -1, size 0×0).
    TsSkinManager* m = FCommonData ? FCommonData->GetSkinManager() : nullptr;
    if (!m)
        return;
    BtnIndex = -1;
    BtnWidth = BtnHeight = 0;
    // A section of the button's own is painted at the fixed sTabBtnSize square; when the skin
    // lacks it, BtnIndex stays negative and the size stays 0.
    if (!FCloseBtnSkin.empty()) {
        BtnIndex = m->GetSkinIndex(FCloseBtnSkin);
        if (BtnIndex >= 0)
            BtnWidth = BtnHeight = sTabBtnSize;
        return;
    }
    const int global = m->ConstData.IndexGLobalInfo;
    // The small close icon is preferred, and the big one is the fallback.
    BtnIndex = m->GetMaskIndex(global, L"GLOBALINFO", L"SICONCLOSE");
    if (BtnIndex < 0)
        BtnIndex = m->GetMaskIndex(global, L"GLOBALINFO", L"BICONCLOSE");
    if (!m->IsValidImgIndex(BtnIndex)) {
        BtnIndex = -1;
        return;
    }
    const TsMaskData& md = m->ma[size_t(BtnIndex)];
    BtnWidth = WidthOfImage(md);
    BtnHeight = HeightOfImage(md);
}

void TsPageControl::FreeButtons()
{
    for (int i = 0; i < PageCount(); ++i)
        if (auto* sheet = dynamic_cast<TsTabSheet*>(Pages(i)); sheet && sheet->Btn) {
            TObject* b = sheet->Btn;
            FreeAndNil(b);  // the button clears sheet->Btn
        }
}

void TsPageControl::ArrangeButtons()
{
    // Skinned buttons are painted on the tabs themselves, so the unskinned button controls are
    // freed whenever a skin is on or close buttons are off.
    if (!FShowCloseBtns || Skinned()) {
        FreeButtons();
        return;
    }
    if (!HandleAllocated() || Reading() || IsDestroying())
        return;
    for (int i = 0; i < PageCount(); ++i) {
        auto* sheet = dynamic_cast<TsTabSheet*>(Pages(i));
        if (!sheet)
            continue;
        const int tab = sheet->TabIndex();
        // A negative tab index means the page's tab is hidden; its button is hidden too but kept.
        if (tab < 0 || !sheet->UseCloseBtn()) {
            if (sheet->Btn)
                sheet->Btn->SetVisible(false);
            continue;
        }
        if (!sheet->Btn) {
            auto* b = New<TsTabBtn>(this);
            b->SetBounds(0, 0, sTabBtnSize, sTabBtnSize);
            b->OnClick = Bind(this, &TsPageControl::CloseClick);
            b->Page = sheet;
            sheet->Btn = b;
            b->SetParent(this);
        }
        const TRect r = TabRect(tab);
        // The button sits 1 pixel inside the tab's left edge for left tabs, otherwise inside its
        // right edge: a tab at (10,2,90,22) gets a button at (74,3).
        const int left = TabPosition() == tpLeft ? r.left + 1 : r.right - sTabBtnSize - 1;
        sheet->Btn->SetBounds(left, r.top + 1, sTabBtnSize, sTabBtnSize);
        // A tab scrolled out of view has an empty rectangle, so its button is hidden.
        sheet->Btn->SetVisible(!r.IsEmpty());
    }
}

void TsPageControl::CloseClick(TObject* Sender)
{
    auto* btn = dynamic_cast<TsTabBtn*>(Sender);
    TsTabSheet* page = btn ? btn->Page : nullptr;
    const int index = IndexOfPage(page);
    if (index < 0)
        return;
    FClosingPage = page;
    TLifeWatch alive(this);
    bool canClose = true;
    TkvCloseAction action = kvaFree;
    // The page's tab index, as the skinned buttons report it.
    if (OnCloseBtnClick)
        OnCloseBtnClick(this, page->TabIndex(), canClose, action);
    // The handler may free the whole control; nothing may touch members after that.
    if (!alive.Alive())
        return;
    // The field is read back instead of the local page because the handler may free that page; a
    // null value then closes nothing.
    TTabSheet* closing = FClosingPage;
    FClosingPage = nullptr;
    if (canClose && closing)
        ClosePage(closing, action);
}

// Frees or hides Page.  A closed active page gives way to the page that
// takes its place (or the last one); any other page leaves the active one
// as it is.
void TsPageControl::ClosePage(TTabSheet* Page, TkvCloseAction Action)
{
    // The active state and index are taken before freeing, since freeing shifts the later pages
    // down.
    const bool wasActive = Page == ActivePage();
    const int index = ActivePageIndex();
    TsRedrawOff off(this);
    if (Action == kvaFree) {
        TObject* o = Page;
        FreeAndNil(o);
    } else {
        Page->SetTabVisible(false);
    }
    if (!off.Alive())
        return;
    // The page now at the old index (or the last one) is tried first, then the pages before it.
    // For example, with five pages where the active page 4 is freed, the search starts at 3. If no
    // tab is visible, next stays null.
    if (wasActive && PageCount() > 0) {
        const int start = std::min(index, PageCount() - 1);
        TTabSheet* next = nullptr;
        for (int i = start; i < PageCount() && !next; ++i)
            if (Pages(i)->TabVisible())
                next = Pages(i);
        for (int i = start - 1; i >= 0 && !next; --i)
            if (Pages(i)->TabVisible())
                next = Pages(i);
        // Showing the next page runs the application's code: it may free
        // this control.
        SetActivePage(next);
        if (!off.Alive())
            return;
    }
    LayoutChanged();
    off.Restore();
    if (HandleAllocated()) {
        // This forces the cached picture to be rebuilt, and RDW_UPDATENOW repaints the control and
        // its pages at once.
        FCommonData->BGChanged = true;
        ::RedrawWindow(Handle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}
