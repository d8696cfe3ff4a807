/*
 * Builds a test form that holds one of each skinned and standard control kind, and gives ways to
 * open each pop-up and to tear the controls down. GalleryKinds lists each kind with its size, a
 * maker that places and fills the control, and skin section names. TGallery's constructor walks
 * that list in order, lays the controls out in rows, and records each result as a TGalleryItem
 * before showing the form. Windows the library does not skin itself (the up-down, a raw STATIC)
 * get a hand-made wrapper kept in FWrapped. Item looks kinds up by name, so the pop-ups and the
 * grip depend on the names in the kinds table.
 */
#include "Gallery.h"

#include <commctrl.h>

#include <algorithm>

#include "classlib/controls/Buttons.h"
#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Menus.h"
#include "classlib/controls/StdCtrls.h"
#include "skin/base/sDefaults.h"
#include "skin/controls/sBitBtn.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sGauge.h"
#include "skin/controls/sGroupBox.h"
#include "skin/controls/sLabel.h"
#include "skin/controls/sListView.h"
#include "skin/controls/sMemo.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sRadioButton.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/controls/sTreeView.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sSkinManager.h"
#include "skin/editors/sComboBox.h"
#include "skin/editors/sComboBoxes.h"
#include "skin/editors/sComboEdit.h"
#include "skin/editors/sEdit.h"
#include "skin/editors/sMaskEdit.h"
#include "skin/editors/sMonthCalendar.h"
#include "skin/editors/sPopupClndr.h"
#include "skin/wrappers/kvSBUtils.h"
#include "skin/wrappers/kvSBUtils_Statics.h"
#include "skin/wrappers/sScrollBox.h"
#include "skin/wrappers/sSplitter.h"
#include "skin/wrappers/sStatusBar.h"
#include "skin/wrappers/sTabControl.h"
#include "skin/wrappers/sToolBar.h"

namespace gallery {

// Each round is one pass of the application's message processing; a count of zero or less pumps
// nothing.
void Pump(int Rounds)
{
    for (int i = 0; i < Rounds; ++i)
        Application->ProcessMessages();
}

// Pairs a hand-made wrapper with the skin data it was made with. The destructor body frees the
// wrapper before the member Data is destroyed, so the wrapper is let go while its data still
// exists.
struct TGallery::THandWrapped {
    std::unique_ptr<TsCommonData> Data;
    TkvMainWnd* Wrapper = nullptr;
    ~THandWrapped() { FreeAndNil(Wrapper); }
};

// The skin data starts out in a unique_ptr, so it is freed if CreateWnd throws; it is released
// only when it is handed on to AddWrapped.
template <class TWrapper>
TWrapper* TGallery::Wrap(HWND Wnd, const wchar_t* Section)
{
    auto data = std::make_unique<TsCommonData>(nullptr, true);
    TWrapper* w = CreateWnd<TWrapper>(Wnd, data.get(), FManager, Section, true);
    AddWrapped(w, data.release());
    return w;
}

// FWrapped keeps each wrapper and its data alive until the destructor clears the list.
// FreeControls does not touch this list.
void TGallery::AddWrapped(TkvMainWnd* Wrapper, TsCommonData* Data)
{
    auto h = std::make_unique<THandWrapped>();
    h->Data.reset(Data);
    h->Wrapper = Wrapper;
    FWrapped.push_back(std::move(h));
}

namespace {

// The date edit the pop-up calendar knows: an edit that takes the date
// picked (the library's date edit is not there yet).
class TGalleryDateEdit : public TsEdit, public TsCalendarEditor {
public:
    using TsEdit::TsEdit;
    TWinControl* EditorControl() override { return this; }
    TsCommonData* EditorSkinData() override { return SkinData(); }
    // Leaves the picked date and the accept flag as they came, so every pick is taken.
    void AcceptDate(TDateTime&, bool&) override {}
    // Writes the date in the same yyyy-mm-dd form as the text DateEdit starts with.
    void DateAccepted(TDateTime ADate) override { SetText(FormatDateTime(L"yyyy-mm-dd", ADate)); }
    bool ShowCurrentDate() override { return true; }
};

// Parent defaults to the form. B is turned into position and size: TRect(8, 8, 108, 36) gives a
// 100 by 28 control at (8, 8).
template <class T>
T* Place(TGallery& G, const TRect& B, TWinControl* Parent = nullptr)
{
    T* c = New<T>(G.Form());
    c->SetParent(Parent ? Parent : G.Form());
    c->SetBounds(B.left, B.top, B.Width(), B.Height());
    return c;
}

// The raw-window slot stays null; Wnd and FreeControls use it to tell library controls from the
// raw STATIC window.
TMade Made(TControl* C)
{
    return TMade{C, nullptr};
}

template <class T>
TMade Captioned(TGallery& G, const TRect& B, const wchar_t* Caption)
{
    T* c = Place<T>(G, B);
    c->SetCaption(Caption);
    return Made(c);
}

// The control starts checked, so that it is shown in its checked state.
template <class T>
TMade Checked(TGallery& G, const TRect& B, const wchar_t* Caption)
{
    T* c = Place<T>(G, B);
    c->SetCaption(Caption);
    c->SetChecked(true);
    return Made(c);
}

// Report style with two columns and eight rows, "item 0" to "item 7", each with a size sub-item of
// i * 10 (0 to 70).
template <class T>
void FillList(T* L)
{
    const struct {
        const wchar_t* Caption;
        int Width;
    } columns[] = {{L"Name", 90}, {L"Size", 60}};
    L->SetViewStyle(vsReport);
    for (const auto& c : columns) {
        TListColumn* col = L->Columns()->Add();
        col->SetCaption(c.Caption);
        col->SetWidth(c.Width);
    }
    for (int i = 0; i < 8; ++i) {
        TListItem* item = L->Items()->Add();
        item->SetCaption(L"item " + IntToStr(i));
        item->SubItems()->Add(IntToStr(i * 10));
    }
}

template <class T>
TMade ListView(TGallery& G, const TRect& B)
{
    T* l = Place<T>(G, B);
    FillList(l);
    return Made(l);
}

// Three folders with three files each; only the first folder is expanded, so that both expanded
// and collapsed nodes show.
template <class T>
TMade Tree(TGallery& G, const TRect& B)
{
    T* t = Place<T>(G, B);
    for (int i = 0; i < 3; ++i) {
        TTreeNode* n = t->Items()->AddChild(nullptr, L"Folder " + IntToStr(i));
        for (int j = 0; j < 3; ++j)
            t->Items()->AddChild(n, L"file " + IntToStr(j));
        if (i == 0)
            n->Expand(false);
    }
    return Made(t);
}

template <class T>
TMade Memo(TGallery& G, const TRect& B)
{
    T* m = Place<T>(G, B);
    for (int i = 0; i < 3; ++i)
        m->Lines()->Add(L"line " + IntToStr(i));
    return Made(m);
}

template <class T>
TMade Combo(TGallery& G, const TRect& B)
{
    T* c = Place<T>(G, B);
    c->SetStyle(csDropDownList);
    // More items than the list shows, so that a dropped list scrolls (and
    // takes the skin's list wrapper).
    for (int i = 0; i < 20; ++i)
        c->Items()->Add(L"item " + IntToStr(i));
    // Selects "item 1", so that the closed combo shows a text.
    c->SetItemIndex(1);
    return Made(c);
}

template <class T>
TMade Tabs(TGallery& G, const TRect& B)
{
    T* t = Place<T>(G, B);
    for (const wchar_t* s : {L"First", L"Second"})
        t->Tabs()->Add(s);
    t->SetTabIndex(0);
    return Made(t);
}

// The alignment is cleared before parenting, so that the bar takes B instead of docking to an edge
// of the form.
template <class T>
TMade Bar(TGallery& G, const TRect& B)
{
    T* bar = New<T>(G.Form());
    bar->SetAlign(alNone);
    bar->SetParent(G.Form());
    bar->SetBounds(B.left, B.top, B.Width(), B.Height());
    return Made(bar);
}

// The buttons show their captions at a width of 50, with no edge borders drawn around the bar.
template <class T>
TMade ToolBar(TGallery& G, const TRect& B)
{
    TMade m = Bar<T>(G, B);
    auto* bar = static_cast<T*>(m.Control);
    bar->SetShowCaptions(true);
    bar->SetButtonWidth(50);
    bar->SetEdgeBorders(TEdgeBorders{});
    for (const wchar_t* s : {L"Cut", L"Copy"}) {
        auto* b = New<TToolButton>(G.Form());
        b->SetParent(bar);
        b->SetCaption(s);
    }
    return m;
}

// Two panels of 80 pixels each; the size grip is turned off.
template <class T>
TMade StatusBar(TGallery& G, const TRect& B)
{
    TMade m = Bar<T>(G, B);
    auto* bar = static_cast<T*>(m.Control);
    bar->SetSizeGrip(false);
    for (const wchar_t* s : {L"Ready", L"Line 1"}) {
        TStatusPanel* p = bar->Panels()->Add();
        p->SetWidth(80);
        p->SetText(s);
    }
    return m;
}

TMade Gauge(TGallery& G, const TRect& B)
{
    auto* g = Place<TsGauge>(G, B);
    g->SetProgress(60);
    return Made(g);
}

TMade RadioGroup(TGallery& G, const TRect& B)
{
    auto* g = Place<TsRadioGroup>(G, B);
    g->SetCaption(L"Radio group");
    g->Items()->Add(L"One");
    g->Items()->Add(L"Two");
    g->SetItemIndex(0);
    return Made(g);
}

// The bounds are applied again after the alignment is cleared, so that the bar ends up at B.
// Dragging it moves the whole form.
TMade DragBar(TGallery& G, const TRect& B)
{
    auto* d = Place<TsDragBar>(G, B);
    d->SetAlign(alNone);
    d->SetBounds(B.left, B.top, B.Width(), B.Height());
    d->SetCaption(L"Drag bar");
    d->SetDraggedControl(G.Form());
    return Made(d);
}

// Six colour entries; an item index of 1 selects the second of them.
TMade ColorsPanel(TGallery& G, const TRect& B)
{
    auto* p = Place<TsColorsPanel>(G, B);
    TOwned<TStringList> colours(New<TStringList>());
    for (const wchar_t* c : {L"C0392B", L"E67E22", L"F1C40F", L"27AE60", L"2980B9", L"8E44AD"})
        colours->Add(c);
    p->SetColors(colours.get());
    p->SetItemIndex(1);
    return Made(p);
}

// Shows the bottom-right corner of the panel.
TMade Grip(TGallery& G, const TRect& B)
{
    // Precondition: the "panel" item already exists. GalleryKinds lists it before "grip", and the
    // constructor makes kinds in table order.
    auto* g = Place<TsGrip>(G, B);
    g->Transparent = true;
    g->SetLinkedControl(dynamic_cast<TWinControl*>(G.Item("panel")->Control));
    return Made(g);
}

TMade Calendar(TGallery& G, const TRect& B)
{
    return Made(Place<TsMonthCalendar>(G, B));
}

TMade MaskEdit(TGallery& G, const TRect& B)
{
    auto* e = Place<TsMaskEdit>(G, B);
    e->SetEditMask(L"000-0000;1;_");
    e->SetText(L"1234567");
    return Made(e);
}

// Records the editor in G.DateEditor for ShowCalendar. FreeControls clears it again.
TMade DateEdit(TGallery& G, const TRect& B)
{
    auto* e = Place<TGalleryDateEdit>(G, B);
    e->SetText(L"2024-05-15");
    G.DateEditor = e;
    return Made(e);
}

// For the 150 by 70 kind, the inner panel is 75 by 210.
TMade ScrollBox(TGallery& G, const TRect& B)
{
    auto* box = Place<TsScrollBox>(G, B);
    // Taller than the box, so that it scrolls.
    auto* tall = New<TPanel>(box);
    tall->SetParent(box);
    tall->SetBounds(0, 0, B.Width() / 2, B.Height() * 3);
    return Made(box);
}

// A splitter between two panels of a panel of its own.
TMade Splitter(TGallery& G, const TRect& B)
{
    auto* host = Place<TsPanel>(G, B);
    auto* left = New<TsPanel>(G.Form());
    left->SetParent(host);
    left->SetAlign(alLeft);
    // For the 150-wide kind the left panel is 71 wide, and the 8-pixel splitter starts at x 71, so
    // it sits about the middle.
    left->SetWidth(B.Width() / 2 - 4);
    auto* bar = New<TsSplitter>(G.Form());
    bar->SetAlign(alLeft);
    bar->SetBounds(B.Width() / 2 - 4, 0, 8, B.Height());
    bar->SetParent(host);
    auto* rest = New<TsPanel>(G.Form());
    rest->SetParent(host);
    rest->SetAlign(alClient);
    // The splitter itself is returned, so that the item's rectangle and the hover target are the
    // bar and not its host panel.
    return Made(bar);
}

TMade PageControl(TGallery& G, const TRect& B)
{
    auto* pc = Place<TPageControl>(G, B);
    for (const wchar_t* s : {L"Page", L"Other"}) {
        auto* sheet = New<TTabSheet>(pc);
        sheet->SetPageControl(pc);
        sheet->SetCaption(s);
    }
    // Two sheets are added, and the first one is made active.
    pc->SetActivePageIndex(0);
    return Made(pc);
}

TMade ListBox(TGallery& G, const TRect& B)
{
    auto* l = Place<TListBox>(G, B);
    for (int i = 0; i < 8; ++i)
        l->Items()->Add(L"entry " + IntToStr(i));
    return Made(l);
}

TMade UpDown(TGallery& G, const TRect& B)
{
    auto* u = Place<TUpDown>(G, B);
    u->SetMax(10);
    u->SetPosition(5);
    // The up-down's window gets a hand-made spin wrapper, under the same section as its kind.
    G.Wrap<TkvSpinWnd>(u->Handle(), L"SPEEDBUTTON_SMALL");
    return Made(u);
}

// A plain Win32 STATIC window, a child of the form that uses the form's font. It is wrapped by
// hand and returned with a null Control, so the item refers to it only through RawWnd.
TMade Static(TGallery& G, const TRect& B)
{
    HWND w = ::CreateWindowExW(0, L"STATIC", L"Static text", WS_CHILD | WS_VISIBLE | SS_LEFT, B.left, B.top,
                               B.Width(), B.Height(), G.Form()->Handle(), nullptr, ::GetModuleHandleW(nullptr),
                               nullptr);
    ::SendMessageW(w, WM_SETFONT, WPARAM(G.Form()->Font()->Handle()), 0);
    G.Wrap<TkvStaticWnd>(w, L"CHECKBOX");
    return TMade{nullptr, w};
}

} // namespace

// The table is built once on first call and lives for the whole program. TGalleryItem keeps
// pointers to its entries, so they stay valid. Entry order sets the layout order, and any kind
// found through Item must come before the kinds that look it up.
const std::vector<TGalleryKind>& GalleryKinds()
{
    static const std::vector<TGalleryKind> kinds = {
        // The library's controls.
        {"push button", 100, 28, [](TGallery& G, const TRect& B) { return Captioned<TsButton>(G, B, L"Button"); }, L"BUTTON"},
        {"bit button", 100, 28, [](TGallery& G, const TRect& B) {
             auto* b = Place<TsBitBtn>(G, B);
             b->SetKind(bkOK);
             return Made(b);
         }, L"BUTTON"},
        {"speed button", 100, 28, [](TGallery& G, const TRect& B) { return Captioned<TsSpeedButton>(G, B, L"Speed"); }, L"SPEEDBUTTON"},
        {"timer speed button", 100, 28, [](TGallery& G, const TRect& B) { return Captioned<TsTimerSpeedButton>(G, B, L"Repeat"); }, L"SPEEDBUTTON"},
        {"check box", 110, 22, [](TGallery& G, const TRect& B) { return Checked<TsCheckBox>(G, B, L"Check box"); }, L"CHECKBOX", L"BOXCHECKED"},
        {"radio button", 110, 22, [](TGallery& G, const TRect& B) { return Checked<TsRadioButton>(G, B, L"Radio"); }, L"RADIOBUTTON", L"RADIOCHECKED"},
        {"group box", 150, 70, [](TGallery& G, const TRect& B) { return Captioned<TsGroupBox>(G, B, L"Group box"); }, L"GROUPBOX"},
        {"radio group", 150, 70, RadioGroup, L"GROUPBOX"},
        {"panel", 150, 50, [](TGallery& G, const TRect& B) { return Captioned<TsPanel>(G, B, L"Panel"); }, L"PANEL"},
        {"container", 150, 50, [](TGallery& G, const TRect& B) { return Made(Place<TsContainer>(G, B)); }, L"PANEL"},
        {"drag bar", 150, 24, DragBar, L"DRAGBAR"},
        {"grip", 24, 24, Grip, L"CHECKBOX", nullptr, L"PANEL"},
        {"colours panel", 150, 60, ColorsPanel, L"PANEL"},
        {"standard colours panel", 150, 60, [](TGallery& G, const TRect& B) { return Made(Place<TsStdColorsPanel>(G, B)); }, L"PANEL"},
        {"gauge", 150, 22, Gauge, L"GAUGE"},
        {"list view", 180, 100, ListView<TsListView>, L"EDIT"},
        {"memo", 150, 70, Memo<TsMemo>, L"EDIT"},
        {"tree view", 150, 100, Tree<TsTreeView>, L"EDIT"},
        {"label", 90, 18, [](TGallery& G, const TRect& B) { return Captioned<TsLabel>(G, B, L"Label"); }, L"GLOBALINFO"},
        {"web label", 90, 18, [](TGallery& G, const TRect& B) { return Captioned<TsWebLabel>(G, B, L"Web label"); }, L"GLOBALINFO"},
        // Its text takes the second font colour of "GLOBALINFO", which the
        // built-in skin does not give: its own colour, white, over its shadow.
        {"label with effects", 110, 22, [](TGallery& G, const TRect& B) { return Captioned<TsLabelFX>(G, B, L"Label FX"); }, L"GLOBALINFO", nullptr, nullptr, clWhite},
        {"edit", 140, 22, [](TGallery& G, const TRect& B) { return Captioned<TsEdit>(G, B, L"Edit"); }, L"EDIT"},
        {"mask edit", 140, 22, MaskEdit, L"EDIT"},
        {"combo edit", 140, 22, [](TGallery& G, const TRect& B) { return Captioned<TsComboEdit>(G, B, L"Combo edit"); }, L"EDIT"},
        {"date edit", 140, 22, DateEdit, L"EDIT"},
        {"combo box", 140, 24, Combo<TsComboBox>, L"COMBOBOX"},
        {"string combo", 140, 24, Combo<TsCommonComboBox>, L"COMBOBOX"},
        {"month calendar", 178, 139, Calendar, L"PANEL"},
        {"scroll box", 150, 70, ScrollBox, L"PANEL_LOW"},
        {"splitter", 150, 50, Splitter, L"SPLITTER"},
        {"status bar", 200, 22, StatusBar<TsStatusBar>, L"STATUSBAR"},
        {"tab control", 180, 70, Tabs<TsTabControl>, L"PAGECONTROL"},
        {"tool bar", 180, 26, ToolBar<TsToolBar>, L"TOOLBAR"},
        // The standard controls the wrappers take.
        {"standard button", 100, 28, [](TGallery& G, const TRect& B) { return Captioned<TButton>(G, B, L"Standard"); }, L"BUTTON"},
        {"standard bit button", 100, 28, [](TGallery& G, const TRect& B) {
             auto* b = Place<TBitBtn>(G, B);
             b->SetKind(bkCancel);
             return Made(b);
         }, L"BUTTON"},
        {"standard speed button", 100, 28, [](TGallery& G, const TRect& B) { return Captioned<TSpeedButton>(G, B, L"Std speed"); }, L"SPEEDBUTTON"},
        {"standard check box", 110, 22, [](TGallery& G, const TRect& B) { return Checked<TCheckBox>(G, B, L"Std check"); }, L"CHECKBOX", L"BOXCHECKED"},
        {"standard radio button", 110, 22, [](TGallery& G, const TRect& B) { return Checked<TRadioButton>(G, B, L"Std radio"); }, L"CHECKBOX", L"RADIOCHECKED"},
        {"standard group box", 150, 70, [](TGallery& G, const TRect& B) { return Captioned<TGroupBox>(G, B, L"Std group"); }, L"GROUPBOX"},
        {"standard panel", 150, 50, [](TGallery& G, const TRect& B) { return Captioned<TPanel>(G, B, L"Std panel"); }, L"PANEL"},
        {"standard edit", 140, 22, [](TGallery& G, const TRect& B) { return Captioned<TEdit>(G, B, L"Std edit"); }, L"EDIT"},
        {"standard memo", 150, 70, Memo<TMemo>, L"EDIT"},
        {"standard list box", 150, 70, ListBox, L"EDIT"},
        // The adapter leaves the wrapper its own section: the edits'.
        {"standard combo box", 140, 24, Combo<TComboBox>, L"EDIT"},
        {"standard list view", 180, 100, ListView<TListView>, L"EDIT"},
        {"standard tree view", 150, 100, Tree<TTreeView>, L"EDIT"},
        {"standard page control", 180, 80, PageControl, L"PAGECONTROL"},
        {"standard tab control", 180, 70, Tabs<TTabControl>, L"PAGECONTROL"},
        {"standard tool bar", 180, 26, ToolBar<TToolBar>, L"TOOLBAR"},
        {"standard status bar", 200, 22, StatusBar<TStatusBar>, L"STATUSBAR"},
        {"standard up-down", 18, 28, UpDown, L"SPEEDBUTTON_SMALL"},
        {"standard static", 100, 18, Static, L"CHECKBOX"},
    };
    return kinds;
}

// ---------------------------------------------------------------------------
// The pop-ups.

namespace {

// Returns the drop-down list's window from GetComboBoxInfo, or null if the call fails.
HWND DroppedList(HWND Combo)
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    return ::GetComboBoxInfo(Combo, &info) ? info.hwndList : nullptr;
}

// Returns false if no item has that name or its control is not a T. Otherwise the list is dropped,
// checked, and closed again whether or not it showed. WhileOpen runs only while the list is
// visible.
template <class T>
bool ShowComboList(TGallery& G, const char* Name, const std::function<void(HWND)>& WhileOpen)
{
    const TGalleryItem* item = G.Item(Name);
    auto* c = item ? dynamic_cast<T*>(item->Control) : nullptr;
    if (!c)
        return false;
    c->SetDroppedDown(true);
    Pump();
    const HWND list = DroppedList(c->Handle());
    const bool shown = list && ::IsWindowVisible(list);
    if (shown)
        WhileOpen(list);
    c->SetDroppedDown(false);
    Pump();
    return shown;
}

// Returns false once FreeControls has cleared DateEditor, or if the editor is of another type.
bool ShowCalendar(TGallery& G, const std::function<void(HWND)>& WhileOpen)
{
    auto* edit = dynamic_cast<TGalleryDateEdit*>(G.DateEditor);
    if (!edit)
        return false;
    // Made for each drop, and freed when closed.
    TOwned<TsPopupCalendar> popup(New<TsPopupCalendar>(nullptr));
    popup->SetEditor(edit);
    // The screen point just below the edit's bottom-left corner, where the calendar is placed at
    // 197 by 144.
    TPoint at = edit->ClientToScreen(TPoint(0, edit->Height()));
    popup->SetBounds(at.x, at.y, 197, 144);
    popup->Show();
    Pump();
    const bool shown = popup->Visible() && ::IsWindowVisible(popup->Handle());
    if (shown)
        WhileOpen(popup->Handle());
    popup->Close();
    Pump();
    return shown;
}

// Closes the menu the form's popup menu opens once its loop is idle with the
// popup shown, after WhileOpen has seen it: no test waits on a menu.
class TMenuCloser {
public:
    // Registers itself before installing the hook, so that Proc finds it on the first message. The
    // hook only watches messages sent on the calling thread.
    explicit TMenuCloser(const std::function<void(HWND)>& WhileOpen) : FWhileOpen(WhileOpen)
    {
        Current() = this;
        FHook = ::SetWindowsHookExW(WH_CALLWNDPROC, &TMenuCloser::Proc, nullptr, ::GetCurrentThreadId());
    }
    // Unhooks before clearing the slot, so Proc never runs with the slot empty while this closer
    // is meant to be active.
    ~TMenuCloser()
    {
        ::UnhookWindowsHookEx(FHook);
        Current() = nullptr;
    }
    TMenuCloser(const TMenuCloser&) = delete;
    TMenuCloser& operator=(const TMenuCloser&) = delete;
    // Set on the first idle of the menu loop; ShowMenu returns it.
    bool Opened = false;

private:
    // A single shared slot, so only one closer can be active at a time.
    static TMenuCloser*& Current()
    {
        static TMenuCloser* current = nullptr;
        return current;
    }
    // WM_ENTERIDLE with MSGF_MENU is sent to the menu's owner when the menu loop goes idle. Opened
    // makes WhileOpen run only once, though idle messages repeat. EndMenu then closes the menu.
    // Every message is also passed on to CallNextHookEx.
    static LRESULT CALLBACK Proc(int Code, WPARAM WParam, LPARAM LParam)
    {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(LParam);
        TMenuCloser* c = Current();
        if (Code == HC_ACTION && c && !c->Opened && m->message == WM_ENTERIDLE && m->wParam == MSGF_MENU &&
            m->lParam) {
            c->Opened = true;
            c->FWhileOpen(reinterpret_cast<HWND>(m->lParam));
            ::EndMenu();
        }
        return ::CallNextHookEx(nullptr, Code, WParam, LParam);
    }
    // Holds a reference, so the caller's function must outlive the closer; in ShowMenu it does.
    const std::function<void(HWND)>& FWhileOpen;
    HHOOK FHook = nullptr;
};

// Returns false if there is no popup menu. It also returns false if the menu loop never went idle,
// because Opened is then never set.
bool ShowMenu(TGallery& G, const std::function<void(HWND)>& WhileOpen)
{
    if (!G.Menu())
        return false;
    TMenuCloser closer(WhileOpen);
    const TPoint at = G.Form()->ClientToScreen(TPoint(40, 40));
    G.Menu()->Popup(at.x, at.y);
    Pump();
    return closer.Opened;
}

} // namespace

// The item names used here must match names in GalleryKinds: "combo box", "string combo" and
// "standard combo box".
const std::vector<TGalleryPopup>& GalleryPopups()
{
    static const std::vector<TGalleryPopup> popups = {
        {"combo box list", [](TGallery& G, const std::function<void(HWND)>& W) { return ShowComboList<TsComboBox>(G, "combo box", W); }, L"EDIT", L"SCROLLBAR1V"},
        {"string combo list", [](TGallery& G, const std::function<void(HWND)>& W) { return ShowComboList<TsCommonComboBox>(G, "string combo", W); }, L"EDIT", L"SCROLLBAR1V"},
        {"standard combo list", [](TGallery& G, const std::function<void(HWND)>& W) { return ShowComboList<TComboBox>(G, "standard combo box", W); }, L"EDIT", L"SCROLLBAR1V"},
        {"pop-up calendar", ShowCalendar, L"PANEL"},
        {"popup menu", ShowMenu, L"MAINMENU"},
    };
    return popups;
}

// ---------------------------------------------------------------------------
// The form.

namespace {

constexpr int Margin = 8;
// A row wraps when the next control's right edge plus the margin would pass 1180. At x 1100, a
// control 100 wide needs 1208, so it starts a new row.
constexpr int FormClientWidth = 1180;

void AddMenu(TGallery& G)
{
    auto* menu = New<TPopupMenu>(G.Form());
    for (const wchar_t* s : {L"Open", L"Save", L"-", L"Close"}) {
        auto* item = New<TMenuItem>(menu);
        item->SetCaption(s);
        menu->Items()->Add(item);
    }
    G.SetMenu(menu);
}

// The manager's lists name the standard controls it takes over.
void NameStandardClasses(TsSkinManager* Manager)
{
    const struct {
        TkvThirdPartyTypes Kind;
        std::initializer_list<const wchar_t*> Names;
    } lists[] = {
        {tpEdit, {L"TEdit", L"TMemo", L"TListBox"}},
        {tpButton, {L"TButton"}},
        {tpBitBtn, {L"TBitBtn"}},
        {tpCheckBox, {L"TCheckBox", L"TRadioButton"}},
        {tpComboBox, {L"TComboBox"}},
        {tpGroupBox, {L"TGroupBox"}},
        {tpListView, {L"TListView"}},
        {tpPanel, {L"TPanel"}},
        {tpTreeView, {L"TTreeView"}},
        {tpPageControl, {L"TPageControl"}},
        {tpTabControl, {L"TTabControl"}},
        {tpToolBar, {L"TToolBar"}},
        {tpStatusBar, {L"TStatusBar"}},
        {tpSpeedButton, {L"TSpeedButton"}},
    };
    // A name is added only if the list does not hold it yet, so each new gallery does not add it
    // again.
    for (const auto& l : lists) {
        TStringList* names = Manager->ThirdLists[size_t(l.Kind)];
        for (const wchar_t* n : l.Names)
            if (names->IndexOf(n) < 0)
                names->Add(n);
    }
}

} // namespace

TGallery::TGallery(TsSkinManager* Manager, const TPoint& Origin) : FManager(Manager)
{
    // The manager's lists are filled before any control is made.
    NameStandardClasses(Manager);
    FForm = TForm::CreateNew(Application);
    FForm->SetCaption(L"Gallery");
    // The width and height here are provisional; SetClientSize sets the final size after the
    // layout.
    FForm->SetBounds(Origin.x, Origin.y, FormClientWidth + 20, 200);
    // The form has its window before the makers run; Static and UpDown pass handles to Win32 and
    // to the wrappers.
    FForm->HandleNeeded();
    AddMenu(*this);
    // Left to right in rows as tall as their tallest control.
    int x = Margin, y = Margin, rowHeight = 0;
    for (const TGalleryKind& k : GalleryKinds()) {
        // Starts a new row below the tallest control of the current one.
        if (x + k.Width + Margin > FormClientWidth) {
            x = Margin;
            y += rowHeight + Margin;
            rowHeight = 0;
        }
        const TRect r(x, y, x + k.Width, y + k.Height);
        const TMade m = k.Make(*this, r);
        FItems.push_back(TGalleryItem{&k, m.Control, m.Wnd});
        x += k.Width + Margin;
        rowHeight = std::max(rowHeight, k.Height);
    }
    // The client area ends one margin below the last row.
    FForm->SetClientSize(FormClientWidth, y + rowHeight + Margin);
    FForm->Show();
    ::SetForegroundWindow(FForm->Handle());
    // Gives the shown form and its controls time to create and paint before any test looks at
    // them.
    Pump(10);
}

TGallery::~TGallery()
{
    // The hand-made wrappers let go of their windows first.
    FWrapped.clear();
    TObject* f = FForm;
    FreeAndNil(f);
    FForm = nullptr;
    // Lets the messages caused by freeing the form run before the destructor returns.
    Pump();
}

// Reversing FItems in place does no harm, because the list is cleared at the end. One pump round
// follows each free, so each free is handled before the next one starts. Raw windows have no
// control and are destroyed with DestroyWindow.
void TGallery::FreeControls(bool LastFirst)
{
    if (LastFirst)
        std::reverse(FItems.begin(), FItems.end());
    for (TGalleryItem& i : FItems) {
        if (i.Control)
            delete i.Control;
        else if (i.RawWnd)
            ::DestroyWindow(i.RawWnd);
        Pump(1);
    }
    FItems.clear();
    // After this, ShowCalendar returns false.
    DateEditor = nullptr;
}

// A linear search by kind name that returns the first match. It returns null for an unknown name,
// and for any name once FreeControls has run.
const TGalleryItem* TGallery::Item(const char* Name) const
{
    for (const TGalleryItem& i : FItems)
        if (std::string(i.Kind->Name) == Name)
            return &i;
    return nullptr;
}

// A windowed control gives its own handle. A control without a window gives its parent's handle.
// Otherwise the result is RawWnd, which is null when there is nothing.
HWND TGalleryItem::Wnd() const
{
    if (auto* w = dynamic_cast<TWinControl*>(Control))
        return w->Handle();
    if (Control && Control->Parent())
        return Control->Parent()->Handle();
    return RawWnd;
}

TRect TGallery::ScreenRect(const TGalleryItem& Item) const
{
    // A control without a window of its own has bounds in its parent's client area. With bounds
    // (8, 8, 108, 36) and a client origin at (18, 41) on screen, the result is (26, 49, 126, 77).
    if (Item.Control && !dynamic_cast<TWinControl*>(Item.Control) && Item.Control->Parent()) {
        TRect r = Item.Control->BoundsRect();
        const TPoint o = Item.Control->Parent()->ClientToScreen(TPoint(0, 0));
        ::OffsetRect(&r, o.x, o.y);
        return r;
    }
    RECT r{};
    ::GetWindowRect(Item.Wnd(), &r);
    return r;
}

} // namespace gallery
