// The skinned system menu of a form's provider or a dialog's skinner: the
// one place that answers which caption buttons a skinned window shows and
// allows.  It is a popup menu with the six standard entries (Restore,
// Move, Size, Minimize, Maximize, a line and Close), drawn by the skinned
// menus; the rules of what is shown and allowed are the owner's
// (TkvFrameOwner::SysMenuState), the commands go to the owner's window.
// A form's menu is built from the window's own system menu (its captions
// and the application's own commands); when the skin manager does not
// skin popups, the window's own menu drops instead, its entries enabled by
// the same rules.  Part of sSkinProvider.
#pragma once

#include "classlib/controls/Forms.h"
#include "classlib/controls/Menus.h"

class TsSkinnedFrame;

// Which entries of the system menu (and caption buttons) a window shows
// and allows now.
struct TsSysMenuState {
    bool VisibleClose = false, VisibleMax = false, VisibleMin = false, VisibleRestore = false, VisibleSize = false;
    bool EnabledMax = false, EnabledMin = false, EnabledRestore = false, EnabledMove = false, EnabledSize = false;
};

class TsSystemMenu : public TPopupMenu {
    KV_CLASS(TsSystemMenu)
public:
    // AOwner only places the menu (its drawing reads right to left where
    // the owner's form does); AFrame owns it.  FromWindow: captions and
    // shortcuts come from the window's system menu, with the application's
    // own commands between a line and Close; otherwise the library's
    // captions and Alt+F4 on Close.
    TsSystemMenu(TComponent* AOwner, TsSkinnedFrame* AFrame, bool FromWindow);

    // Rebuilds every item.
    void Generate();
    // Rebuilds the items when Full (or when there is no close item yet),
    // then sets the standard items' visibility and state.
    void UpdateItems(bool Full = false);
    // Puts the submenu of the available skins at the top.
    void MakeSkinItems();
    void UpdateGlyphs() {}

    TsSysMenuState State() const;
    bool VisibleClose() const { return State().VisibleClose; }
    bool VisibleMax() const { return State().VisibleMax; }
    bool VisibleMin() const { return State().VisibleMin; }
    bool VisibleRestore() const { return State().VisibleRestore; }
    bool VisibleSize() const { return State().VisibleSize; }
    bool EnabledMax() const { return State().EnabledMax; }
    bool EnabledMin() const { return State().EnabledMin; }
    bool EnabledRestore() const { return State().EnabledRestore; }
    bool EnabledMove() const { return State().EnabledMove; }
    bool EnabledSize() const { return State().EnabledSize; }

    void CommandClick(TObject* Sender);
    // The standard items' commands under their own names.
    void RestoreClick(TObject*) { CommandClick(ItemRestore); }
    void MoveClick(TObject*) { CommandClick(ItemMove); }
    void SizeClick(TObject*) { CommandClick(ItemSize); }
    void MinClick(TObject*) { CommandClick(ItemMinimize); }
    void MaxClick(TObject*) { CommandClick(ItemMaximize); }
    void CloseClick(TObject*) { CommandClick(ItemClose); }
    void SkinSelect(TObject* Sender);
    void ExtClick(TObject* Sender);

    int ExtItemsCount = 0;
    TMenuItem* ItemRestore = nullptr;
    TMenuItem* ItemMove = nullptr;
    TMenuItem* ItemSize = nullptr;
    TMenuItem* ItemMinimize = nullptr;
    TMenuItem* ItemMaximize = nullptr;
    TMenuItem* ItemClose = nullptr;

private:
    TsSkinnedFrame* FFrame;
    bool FFromWindow;

    void ForgetItems();
    TMenuItem* AddStandardItem(HMENU SysMenu, UINT Command);
    void AddSeparator();
};

// One class serves forms and dialogs (the frame answers the window's
// rules), under the names of the base and of the dialog's menu too.
using TsCustomSysMenu = TsSystemMenu;
using TkvSystemMenu = TsSystemMenu;
