/*
 * Builds a test gallery: one form, or containers placed on a form the caller passes in, holding
 * every library control kind and the standard controls the skin manager takes over, each made by a
 * factory in a static table of rows. PlaceKinds walks that table, lays the kinds out left to right
 * in wrapped rows and records each as a TGalleryItem with its control or raw window, a neighbour,
 * and its host. Pop-up helpers open a named item's list, calendar, calculator, dialog or menu, let
 * a callback look at the window, then close it. Hand-wrapped raw windows and the temporary folder
 * live as long as the gallery.
 */
#include "Gallery.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

#include "classlib/controls/Buttons.h"
#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/Grids.h"
#include "classlib/controls/ImgList.h"
#include "classlib/controls/Menus.h"
#include "classlib/controls/StdCtrls.h"
#include "skin/base/sDefaults.h"
#include "skin/controls/sBitBtn.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sGauge.h"
#include "skin/controls/sGroupBox.h"
#include "skin/controls/sLabel.h"
#include "skin/controls/sListView.h"
#include "skin/controls/sMemo.h"
#include "skin/controls/sPageControl.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sRadioButton.h"
#include "skin/controls/sScrollBox.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/controls/sStatusBar.h"
#include "skin/controls/sTabControl.h"
#include "skin/controls/sToolBar.h"
#include "skin/controls/sTreeView.h"
#include "skin/controls/sUpDown.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sSkinManager.h"
#include "skin/editors/kvPathDialog.h"
#include "skin/editors/kvShellCtrls.h"
#include "skin/editors/sCalcUnit.h"
#include "skin/editors/sColorDialog.h"
#include "skin/editors/sComboBox.h"
#include "skin/editors/sComboBoxes.h"
#include "skin/editors/sComboBoxes_Color.h"
#include "skin/editors/sComboEdit.h"
#include "skin/editors/sCurrEdit.h"
#include "skin/editors/sCurrencyEdit.h"
#include "skin/editors/sDialogs.h"
#include "skin/editors/sEdit.h"
#include "skin/editors/sMaskEdit.h"
#include "skin/editors/sMonthCalendar.h"
#include "skin/editors/sPopupClndr.h"
#include "skin/editors/sSpinEdit.h"
#include "skin/editors/sTooledit.h"
#include "skin/paint/sGraphUtils.h"
#include "skin/wrappers/kvSBUtils.h"
#include "skin/wrappers/kvSBUtils_Statics.h"
#include "skin/controls/sSplitter.h"
#include "support/MenuWatch.h"
#include "support/TempDir.h"

namespace gallery {

// Runs the application's message loop Rounds times, so that windows just shown, dropped or closed
// get to paint and settle before anything looks at them.
void Pump(int Rounds)
{
    for (int i = 0; i < Rounds; ++i)
        Application->ProcessMessages();
}

// Holds a wrapper made by hand for a window, together with its common data. The destructor body
// frees the wrapper before the Data member is destroyed, so the wrapper goes while its data still
// exists.
struct TGallery::THandWrapped {
    std::unique_ptr<TsCommonData> Data;
    TkvMainWnd* Wrapper = nullptr;
    ~THandWrapped() { FreeAndNil(Wrapper); }
};

// Attaches a wrapper of type TWrapper to Wnd with the given skin section. The data sits in a
// unique_ptr until AddWrapped takes it, so it is freed if CreateWnd throws.
template <class TWrapper>
TWrapper* TGallery::Wrap(HWND Wnd, const wchar_t* Section)
{
    auto data = std::make_unique<TsCommonData>(nullptr, true);
    TWrapper* w = CreateWnd<TWrapper>(Wnd, data.get(), FManager, Section, true);
    AddWrapped(w, data.release());
    return w;
}

// Takes ownership of Data; Wrapper is freed by THandWrapped's destructor when FWrapped is cleared.
void TGallery::AddWrapped(TkvMainWnd* Wrapper, TsCommonData* Data)
{
    auto h = std::make_unique<THandWrapped>();
    h->Data.reset(Data);
    h->Wrapper = Wrapper;
    FWrapped.push_back(std::move(h));
}

namespace {

// Makes a control owned by the gallery's form, so the form frees it, and parents it to Parent or,
// when that is null, to the gallery's current parent, which may be a container rather than the
// form.
template <class T>
T* Place(TGallery& G, const TRect& B, TWinControl* Parent = nullptr)
{
    T* c = New<T>(G.Form());
    c->SetParent(Parent ? Parent : G.Parent());
    c->SetBounds(B.left, B.top, B.Width(), B.Height());
    return c;
}

// Wraps a control as an item with no raw window and no neighbour.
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

template <class T>
TMade Checked(TGallery& G, const TRect& B, const wchar_t* Caption)
{
    T* c = Place<T>(G, B);
    c->SetCaption(Caption);
    c->SetChecked(true);
    return Made(c);
}

// Gives a list view two report columns and eight rows; row i has the caption "item i" and the
// sub-item i*10, so row 3 reads "item 3" and "30".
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

// Three folders of three files each; only the first folder is expanded, so the tree shows both
// open and closed nodes.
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
    // Selects the second item, so the field shows text and the dropped list has a selected row.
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

// Alignment is cleared before parenting and bounds, so the rectangle given decides where the bar
// sits rather than an edge of its parent.
template <class T>
TMade Bar(TGallery& G, const TRect& B)
{
    T* bar = New<T>(G.Form());
    bar->SetAlign(alNone);
    bar->SetParent(G.Parent());
    bar->SetBounds(B.left, B.top, B.Width(), B.Height());
    return Made(bar);
}

template <class T>
TMade ToolBar(TGallery& G, const TRect& B)
{
    TMade m = Bar<T>(G, B);
    // Bar returns the control as a TControl*; it was made as T, so the cast back is exact.
    auto* bar = static_cast<T*>(m.Control);
    bar->SetShowCaptions(true);
    bar->SetButtonWidth(50);
    // An empty set of edge borders, so no border lines are drawn around the bar.
    bar->SetEdgeBorders(TEdgeBorders{});
    for (const wchar_t* s : {L"Cut", L"Copy"}) {
        auto* b = New<TToolButton>(G.Form());
        b->SetParent(bar);
        b->SetCaption(s);
    }
    return m;
}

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

// The drag bar drags the gallery's form itself.
TMade DragBar(TGallery& G, const TRect& B)
{
    auto* d = Place<TsDragBar>(G, B);
    // Place has already set bounds; the alignment is cleared and the bounds set again, so any
    // alignment applied at parenting does not keep its position.
    d->SetAlign(alNone);
    d->SetBounds(B.left, B.top, B.Width(), B.Height());
    d->SetCaption(L"Drag bar");
    d->SetDraggedControl(G.Form());
    return Made(d);
}

TMade ColorsPanel(TGallery& G, const TRect& B)
{
    // The colour list is built in a string list owned by TOwned and freed on return, after
    // SetColors has been given it.
    auto* p = Place<TsColorsPanel>(G, B);
    TOwned<TStringList> colours(New<TStringList>());
    for (const wchar_t* c : {L"C0392B", L"E67E22", L"F1C40F", L"27AE60", L"2980B9", L"8E44AD"})
        colours->Add(c);
    p->SetColors(colours.get());
    p->SetItemIndex(1);
    return Made(p);
}

// In the right end of a panel of a gradient, which it shows through its
// see-through section (and copies the corner of without a skin).  The
// panel is the form's: the grip alone is the gallery's item.
TMade Grip(TGallery& G, const TRect& B)
{
    // The host panel spans all of B; only the grip is returned as the item.
    auto* host = Place<TsPanel>(G, B);
    host->SkinData()->SetSkinSection(L"DRAGBAR");
    host->SetShowCaption(false);
    host->SetBevelOuter(bvNone);
    // The grip is a square as tall as B at the host's right end, in the host's coordinates: for B
    // 60 wide and 24 tall it covers (36, 0) to (60, 24).
    const int side = B.Height();
    auto* g = Place<TsGrip>(G, TRect(B.Width() - side, 0, B.Width(), side), host);
    g->Transparent = true;
    g->SetLinkedControl(host);
    return Made(g);
}

TMade LabelFX(TGallery& G, const TRect& B)
{
    auto* l = Place<TsLabelFX>(G, B);
    l->SetCaption(L"Label FX");
    // A custom kind so that the text colour set next is used; the shadow likewise takes custom
    // values only in smCustom mode.
    l->Kind()->SetKindType(ktCustom);
    l->Kind()->SetColor(LabelFXText);
    l->Shadow()->SetMode(smCustom);
    l->Shadow()->SetColor(TColor(0xBDB3A9));
    l->Shadow()->SetBlurCount(2);
    l->Shadow()->SetDistance(1);
    return Made(l);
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

TMade DateEdit(TGallery& G, const TRect& B)
{
    auto* e = Place<TsDateEdit>(G, B);
    e->SetDate(EncodeDate(2024, 5, 15));
    return Made(e);
}

TMade SpinEdit(TGallery& G, const TRect& B)
{
    auto* e = Place<TsSpinEdit>(G, B);
    e->SetMaxValue(100);
    e->SetValue(42);
    return Made(e);
}

TMade DecimalSpinEdit(TGallery& G, const TRect& B)
{
    auto* e = Place<TsDecimalSpinEdit>(G, B);
    // A step of a quarter, so 3.75 is reachable from zero in whole steps.
    e->SetIncrement(0.25L);
    e->SetValue(3.75L);
    return Made(e);
}

TMade TimePicker(TGallery& G, const TRect& B)
{
    auto* e = Place<TsTimePicker>(G, B);
    e->SetValue(EncodeTime(14, 30, 15, 0));
    return Made(e);
}

template <class T>
TMade NumEdit(TGallery& G, const TRect& B)
{
    auto* e = Place<T>(G, B);
    e->SetValue(1234.5L);
    return Made(e);
}

TMade FilenameEdit(TGallery& G, const TRect& B)
{
    auto* e = Place<TsFilenameEdit>(G, B);
    e->SetFileName(L"C:\\Books\\novel.epub");
    return Made(e);
}

TMade DirectoryEdit(TGallery& G, const TRect& B)
{
    auto* e = Place<TsDirectoryEdit>(G, B);
    e->SetText(L"C:\\Books");
    return Made(e);
}

// Two pictures of plain colours, so that the field and the list show them.
TMade ImageCombo(TGallery& G, const TRect& B)
{
    // The image list is owned by the form, so it outlives this call and the combo's use of it.
    auto* images = New<TImageList>(G.Form());
    for (TColor c : {TColor(0x3C14DC), TColor(0x32CD32)}) {
        // Each bitmap is local and is added to the list before the loop moves on.
        TBitmap b(16, 16, pf24bit);
        FillDC(b.Canvas()->Handle(), TRect(0, 0, 16, 16), c);
        images->Add(&b, nullptr);
    }
    auto* c = Place<TsComboBoxEx>(G, B);
    c->SetImages(images);
    const struct {
        const wchar_t* Caption;
        int Image, Indent;
    } items[] = {{L"Red book", 0, 0}, {L"Green book", 1, 1}, {L"No picture", -1, 0}};
    // Twelve items cycle through the three entries, so the list scrolls; i = 4 takes entry 4 % 3 =
    // 1, "Green book" with picture 1 and indent 1, while entries with picture -1 show none.
    for (int i = 0; i < 12; ++i) {
        const auto& it = items[size_t(i) % std::size(items)];
        c->ItemsEx()->AddItem(it.Caption, it.Image, -1, -1, it.Indent, nullptr);
    }
    c->SetItemIndex(0);
    return Made(c);
}

TMade ColorBox(TGallery& G, const TRect& B)
{
    auto* c = Place<TsColorBox>(G, B);
    c->SetSelected(clTeal);
    return Made(c);
}

// Roots a shell view at the gallery's temporary folder and forces its window, so it fills with the
// folder's contents now rather than at first paint.
template <class T>
T* ShellView(TGallery& G, const TRect& B)
{
    T* v = Place<T>(G, B);
    v->SetRoot(G.Folder());
    v->HandleNeeded();
    return v;
}

TMade ShellList(TGallery& G, const TRect& B)
{
    auto* l = ShellView<TsShellListView>(G, B);
    l->SetViewStyle(vsReport);
    return Made(l);
}

TMade SkinnedUpDown(TGallery& G, const TRect& B)
{
    auto* u = Place<TsUpDown>(G, B);
    u->SetMax(10);
    u->SetPosition(5);
    return Made(u);
}

// Three pages with their close buttons.
TMade SkinnedPages(TGallery& G, const TRect& B)
{
    auto* pc = Place<TsPageControl>(G, B);
    for (const wchar_t* s : {L"Page", L"Other", L"Third"}) {
        auto* sheet = New<TsTabSheet>(G.Form());
        sheet->SetCaption(s);
        sheet->SetPageControl(pc);
    }
    pc->SetShowCloseBtns(true);
    pc->SetActivePageIndex(0);
    return Made(pc);
}

// The edit a label stands beside, on the right of the kind's bounds.
constexpr int LabelledEditWidth = 110;

TsEdit* LabelledEdit(TGallery& G, const TRect& B, const wchar_t* Text)
{
    auto* e = Place<TsEdit>(G, TRect(B.right - LabelledEditWidth, B.top, B.right, B.bottom));
    e->SetText(Text);
    return e;
}

// The edit is made first so the label can attach to it; the edit is returned as the neighbour, so
// PictureRect covers both.
TMade StickyLabel(TGallery& G, const TRect& B)
{
    TsEdit* e = LabelledEdit(G, B, L"Sticks");
    auto* l = Place<TsStickyLabel>(G, B);
    l->SetCaption(L"Sticky label");
    l->SetAttachTo(e);
    l->Adjust(true);
    return TMade{l, nullptr, e};
}

// The item's control is the bound label's own label, with the edit as its neighbour.
TMade BoundLabel(TGallery& G, const TRect& B)
{
    TsEdit* e = LabelledEdit(G, B, L"Bound");
    e->BoundLabel()->SetText(L"Bound label");
    e->BoundLabel()->SetActive(true);
    return TMade{e->BoundLabel()->TheLabel(), nullptr, e};
}

TMade ScrollBox(TGallery& G, const TRect& B)
{
    auto* box = Place<TsScrollBox>(G, B);
    // Taller than the box, so that it scrolls.
    auto* tall = New<TPanel>(box);
    tall->SetParent(box);
    // Half as wide and three times as tall as the box: for a box 70 tall the panel is 210 tall.
    tall->SetBounds(0, 0, B.Width() / 2, B.Height() * 3);
    return Made(box);
}

// A splitter between two panels of a panel of its own.
TMade Splitter(TGallery& G, const TRect& B)
{
    // For B 150 wide the left panel is 150/2 - 4 = 71 wide, the splitter sits from 71 to 79, and
    // the right panel fills the rest. Only the splitter is the gallery's item.
    auto* host = Place<TsPanel>(G, B);
    auto* left = New<TsPanel>(G.Form());
    left->SetParent(host);
    left->SetAlign(alLeft);
    left->SetWidth(B.Width() / 2 - 4);
    auto* bar = New<TsSplitter>(G.Form());
    bar->SetAlign(alLeft);
    bar->SetBounds(B.Width() / 2 - 4, 0, 8, B.Height());
    bar->SetParent(host);
    auto* rest = New<TsPanel>(G.Form());
    rest->SetParent(host);
    rest->SetAlign(alClient);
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

// A grid of a heading row and column and a few cells, drawn by the grid.
TMade Grid(TGallery& G, const TRect& B)
{
    auto* grid = Place<TDrawGrid>(G, B);
    grid->SetColCount(4);
    grid->SetRowCount(4);
    grid->SetDefaultColWidth(40);
    grid->SetDefaultRowHeight(20);
    return Made(grid);
}

TMade StandardUpDown(TGallery& G, const TRect& B)
{
    // A standard up-down, which the manager does not take over; it is wrapped by hand below.
    auto* u = Place<TUpDown>(G, B);
    u->SetMax(10);
    u->SetPosition(5);
    // Handle() makes the window if needed, so the wrapper has a window to attach to.
    G.Wrap<TkvSpinWnd>(u->Handle(), L"SPEEDBUTTON_SMALL");
    return Made(u);
}

TMade Static(TGallery& G, const TRect& B)
{
    // A raw Win32 static window with no control object, parented to the gallery's parent window.
    HWND w = ::CreateWindowExW(0, L"STATIC", L"Static text", WS_CHILD | WS_VISIBLE | SS_LEFT, B.left, B.top,
                               B.Width(), B.Height(), G.Parent()->Handle(), nullptr, ::GetModuleHandleW(nullptr),
                               nullptr);
    ::SendMessageW(w, WM_SETFONT, WPARAM(G.Form()->Font()->Handle()), 0);
    G.Wrap<TkvStaticWnd>(w, L"CHECKBOX");
    // No control, only the window: FreeControls destroys it with DestroyWindow and Wnd returns it
    // as is.
    return TMade{nullptr, w};
}

} // namespace

namespace {

// Every kind in rows of like heights, as the form shows them left to right:
// the library's controls, then the standard controls the wrappers take.
using TKindRow = std::vector<TGalleryKind>;

// Built once on first call and kept for the program's life, so each item's Kind pointer into this
// table stays valid. Each entry gives a name, a width, a height, a factory and one or more skin
// section names; later fields are optional.
const std::vector<TKindRow>& GalleryRows()
{
    static const std::vector<TKindRow> rows = {
        // Buttons, check controls, boxes.
        {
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
        },
        // Panels, gauge, up-down, labels.
        {
            {"container", 150, 50, [](TGallery& G, const TRect& B) { return Made(Place<TsContainer>(G, B)); }, L"PANEL"},
            {"drag bar", 150, 24, DragBar, L"DRAGBAR"},
            {"grip", 60, 24, Grip, L"CHECKBOX", nullptr, L"DRAGBAR"},
            {"colours panel", 150, 60, ColorsPanel, L"PANEL"},
            {"standard colours panel", 150, 60, [](TGallery& G, const TRect& B) { return Made(Place<TsStdColorsPanel>(G, B)); }, L"PANEL"},
            {"gauge", 150, 22, Gauge, L"GAUGE"},
            // Its buttons show the scroll buttons' sections (the upper one
            // first), see-through in the built-in skin but for their arrows.
            {"up-down", 18, 28, SkinnedUpDown, L"SCROLLBTNTOP", L"GLYPHMASK"},
            {"label", 90, 18, [](TGallery& G, const TRect& B) { return Captioned<TsLabel>(G, B, L"Label"); }, L"GLOBALINFO"},
            {"web label", 90, 18, [](TGallery& G, const TRect& B) { return Captioned<TsWebLabel>(G, B, L"Web label"); }, L"GLOBALINFO"},
            // A dark text of its own over a soft light shadow, readable on
            // the form.
            {"label with effects", 110, 22, LabelFX, L"GLOBALINFO", nullptr, nullptr, LabelFXText},
        },
        // Views.
        {
            {"list view", 180, 100, ListView<TsListView>, L"EDIT"},
            {"memo", 150, 70, Memo<TsMemo>, L"EDIT"},
            {"tree view", 150, 100, Tree<TsTreeView>, L"EDIT"},
            {"shell tree", 180, 100, [](TGallery& G, const TRect& B) { return Made(ShellView<TsShellTreeView>(G, B)); }, L"EDIT"},
            {"shell list", 320, 100, ShellList, L"EDIT"},
        },
        // Edits.
        {
            {"edit", 140, 22, [](TGallery& G, const TRect& B) { return Captioned<TsEdit>(G, B, L"Edit"); }, L"EDIT"},
            {"mask edit", 140, 22, MaskEdit, L"EDIT"},
            {"combo edit", 140, 22, [](TGallery& G, const TRect& B) { return Captioned<TsComboEdit>(G, B, L"Combo edit"); }, L"EDIT"},
            {"date edit", 140, 22, DateEdit, L"EDIT"},
            {"spin edit", 110, 22, SpinEdit, L"EDIT"},
            {"decimal spin edit", 110, 22, DecimalSpinEdit, L"EDIT"},
            {"time picker", 100, 22, TimePicker, L"EDIT"},
            {"calculator edit", 130, 22, NumEdit<TsCalcEdit>, L"EDIT"},
        },
        // More edits, and combos.
        {
            {"currency edit", 130, 22, NumEdit<TsCurrencyEdit>, L"EDIT"},
            {"file name edit", 170, 22, FilenameEdit, L"EDIT"},
            {"directory edit", 170, 22, DirectoryEdit, L"EDIT"},
            {"combo box", 140, 24, Combo<TsComboBox>, L"COMBOBOX"},
            {"string combo", 140, 24, Combo<TsCommonComboBox>, L"COMBOBOX"},
            {"image combo", 150, 24, ImageCombo, L"COMBOBOX"},
            {"colour box", 150, 24, ColorBox, L"COMBOBOX"},
        },
        // A combo, labels beside edits, bars.
        {
            {"shell combo", 180, 24, [](TGallery& G, const TRect& B) { return Made(ShellView<TsShellComboBox>(G, B)); }, L"COMBOBOX"},
            {"sticky label", 210, 22, StickyLabel, L"GLOBALINFO"},
            {"bound label", 210, 22, BoundLabel, L"GLOBALINFO"},
            {"status bar", 200, 22, StatusBar<TsStatusBar>, L"STATUSBAR"},
            {"tool bar", 180, 26, ToolBar<TsToolBar>, L"TOOLBAR"},
        },
        // The month calendar, boxes, tabs.
        {
            {"month calendar", 178, 139, Calendar, L"PANEL"},
            {"scroll box", 150, 70, ScrollBox, L"PANEL_LOW"},
            {"splitter", 150, 50, Splitter, L"SPLITTER"},
            {"tab control", 180, 70, Tabs<TsTabControl>, L"PAGECONTROL"},
            {"page control", 260, 100, SkinnedPages, L"PAGECONTROL"},
        },
        // The standard controls the wrappers take: buttons, check controls, boxes, edit, static, up-down.
        {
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
            {"standard static", 100, 18, Static, L"CHECKBOX"},
            {"standard up-down", 18, 28, StandardUpDown, L"SPEEDBUTTON_SMALL"},
        },
        // Lists, views, pages.
        {
            {"standard memo", 150, 70, Memo<TMemo>, L"EDIT"},
            {"standard list box", 150, 70, ListBox, L"EDIT"},
            // The adapter leaves the wrapper its own section: the edits'.
            {"standard combo box", 140, 24, Combo<TComboBox>, L"EDIT"},
            {"standard list view", 180, 100, ListView<TListView>, L"EDIT"},
            {"standard tree view", 150, 100, Tree<TTreeView>, L"EDIT"},
            {"standard page control", 180, 80, PageControl, L"PAGECONTROL"},
        },
        // Tabs, bars, grid.
        {
            {"standard tab control", 180, 70, Tabs<TTabControl>, L"PAGECONTROL"},
            {"standard tool bar", 180, 26, ToolBar<TToolBar>, L"TOOLBAR"},
            {"standard status bar", 200, 22, StatusBar<TStatusBar>, L"STATUSBAR"},
            {"standard grid", 170, 86, Grid, L"EDIT"},
        },
    };
    // PlaceKinds numbers the kinds in this order across all rows, and callers' Take and Where
    // functions depend on that numbering.
    return rows;
}

} // namespace

// ---------------------------------------------------------------------------
// The pop-ups.

namespace {

// The list window of a combo box, or null when GetComboBoxInfo fails.
HWND DroppedList(HWND Combo)
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    return ::GetComboBoxInfo(Combo, &info) ? info.hwndList : nullptr;
}

// Opens the named item's drop-down list, lets Look see it if it became visible, then closes it.
// Returns false if no item has that name, if its control is not a T, or if the list did not show.
template <class T>
bool ShowComboList(TGallery& G, const char* Name, const std::function<bool(HWND)>& Look)
{
    const TGalleryItem* item = G.Item(Name);
    auto* c = item ? dynamic_cast<T*>(item->Control) : nullptr;
    if (!c)
        return false;
    // Pumping after dropping gives the list time to appear before its visibility is tested.
    c->SetDroppedDown(true);
    Pump();
    const HWND list = DroppedList(c->Handle());
    const bool shown = list && ::IsWindowVisible(list);
    if (shown)
        Look(list);
    c->SetDroppedDown(false);
    Pump();
    return shown;
}

// The named item's control as a T, or null when the name is unknown or the control is of another
// type.
template <class T>
T* ItemControl(TGallery& G, const char* Name)
{
    const TGalleryItem* item = G.Item(Name);
    return item ? dynamic_cast<T*>(item->Control) : nullptr;
}

// The date edit's own pop-up, made at its first opening and kept.
bool ShowCalendar(TGallery& G, const std::function<bool(HWND)>& Look)
{
    // The popup is reached through the edit after it has been shown, since the edit makes it at
    // first opening.
    auto* edit = ItemControl<TsDateEdit>(G, "date edit");
    if (!edit)
        return false;
    edit->PopupWindowShow();
    Pump();
    TsPopupCalendar* popup = edit->Calendar();
    // All three must hold: the popup exists, the edit reports itself dropped down, and the popup's
    // window is visible.
    const bool shown = popup && edit->DroppedDown() && ::IsWindowVisible(popup->Handle());
    if (shown)
        Look(popup->Handle());
    edit->PopupWindowClose();
    Pump();
    return shown;
}

// The calculator edit's pop-up: made at each opening, it frees itself once closed.
bool ShowCalculator(TGallery& G, const std::function<bool(HWND)>& Look)
{
    auto* edit = ItemControl<TsCalcEdit>(G, "calculator edit");
    if (!edit)
        return false;
    edit->PopupWindowShow();
    Pump();
    TsCalcForm* calc = edit->Calculator();
    const bool shown = calc && edit->DroppedDown() && ::IsWindowVisible(calc->Handle());
    if (shown)
        Look(calc->Handle());
    edit->PopupWindowClose();
    Pump();
    // Succeeds only if the calculator was seen and the edit no longer holds one after closing,
    // which checks that the pop-up freed itself.
    return shown && !edit->Calculator();
}

// A form of the library shown beside the gallery while Look sees it, then
// freed: the forms a dialog component or an edit's button shows modally,
// made here from their form resources.
bool ShowForm(TForm* Form, const std::function<bool(HWND)>& Look)
{
    // TOwned frees the form on every path out of this function, after Close.
    TOwned<TForm> f(Form);
    f->SetLeft(40);
    f->SetTop(40);
    f->Show();
    // Five rounds, more than the other pop-ups, for a whole form to show and paint its controls.
    Pump(5);
    const bool shown = f->Visible() && ::IsWindowVisible(f->Handle());
    if (shown)
        Look(f->Handle());
    f->Close();
    Pump();
    return shown;
}

bool ShowColorDialog(TGallery&, const std::function<bool(HWND)>& Look)
{
    // Made with the application as owner; ShowForm frees it when done.
    auto* f = New<TsColorDialogForm>(Application);
    f->SetSelectedColor(TColor(0x2080C0));
    return ShowForm(f, Look);
}

bool ShowPathDialog(TGallery& G, const std::function<bool(HWND)>& Look)
{
    auto* f = New<TPathDialogForm>(Application);
    // The dialog's tree is rooted at the temporary folder, so it shows the folders FillFolder
    // made.
    f->sShellTreeView1->SetRoot(G.Folder());
    return ShowForm(f, Look);
}

// The library's message box as a form (the system's own box is left with
// the system's look: it always has an owner).
bool ShowMessageForm(TGallery&, const std::function<bool(HWND)>& Look)
{
    return ShowForm(sCreateMessageDialog(L"Gallery", L"The library's controls and the standard controls it skins, on one form.", mtInformation,
                                         TMsgDlgButtons{mbOK}),
                    Look);
}

// The form's popup menu, looked at from inside the menu's loop each time it
// has gone idle until Look has seen it (for at least 30 s: a look comes at
// most every 20 ms), then closed: no test waits on a menu.
bool ShowMenu(TGallery& G, const std::function<bool(HWND)>& Look)
{
    // No menu has been set, so there is nothing to show.
    if (!G.Menu())
        return false;
    // The watch calls Look from inside the menu's loop, since Popup does not return while the menu
    // is open.
    auto watch = TMenuWatch::Until(Look, 1500);
    const TPoint at = G.Form()->ClientToScreen(TPoint(40, 40));
    G.Menu()->Popup(at.x, at.y);
    Pump();
    // Opened counts the times the watch saw the menu; zero means Look never ran.
    return watch->Opened > 0;
}

} // namespace

// Built once on first call. Each entry gives a name, the function that opens the pop-up, skin
// section names, and optionally a look kind and a flag.
const std::vector<TGalleryPopup>& GalleryPopups()
{
    static const std::vector<TGalleryPopup> popups = {
        {"combo box list", [](TGallery& G, const std::function<bool(HWND)>& W) { return ShowComboList<TsComboBox>(G, "combo box", W); }, L"EDIT", L"SCROLLBAR1V", TPopupLook::List},
        {"string combo list", [](TGallery& G, const std::function<bool(HWND)>& W) { return ShowComboList<TsCommonComboBox>(G, "string combo", W); }, L"EDIT", L"SCROLLBAR1V", TPopupLook::List},
        {"image combo list", [](TGallery& G, const std::function<bool(HWND)>& W) { return ShowComboList<TsComboBoxEx>(G, "image combo", W); }, L"EDIT", L"SCROLLBAR1V", TPopupLook::List},
        {"colour box list", [](TGallery& G, const std::function<bool(HWND)>& W) { return ShowComboList<TsColorBox>(G, "colour box", W); }, L"EDIT", L"SCROLLBAR1V", TPopupLook::List},
        {"standard combo list", [](TGallery& G, const std::function<bool(HWND)>& W) { return ShowComboList<TComboBox>(G, "standard combo box", W); }, L"EDIT", L"SCROLLBAR1V", TPopupLook::List},
        {"pop-up calendar", ShowCalendar, L"PANEL"},
        {"calculator", ShowCalculator, L"PANEL", L"SPEEDBUTTON"},
        {"colour dialog", ShowColorDialog, L"DIALOG", L"BUTTON", TPopupLook::ColourDialog},
        {"path dialog", ShowPathDialog, L"DIALOG", L"EDIT"},
        {"message box", ShowMessageForm, L"DIALOG", L"BUTTON"},
        {"popup menu", ShowMenu, L"MAINMENU", nullptr, TPopupLook::Whole, true},
    };
    return popups;
}

// ---------------------------------------------------------------------------
// The form.

namespace {

// The gap in pixels between controls, between rows, and between the content and its surroundings.
constexpr int Margin = 8;
// The client width of the gallery's own form; a container is later made to have this width inside.
constexpr int FormClientWidth = 1180;

// The popup menu has three commands and a separator ("-"); it is owned by the form and handed to
// the gallery with SetMenu.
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

} // namespace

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
        {tpGrid, {L"TDrawGrid"}},
    };
    for (const auto& l : lists) {
        // Each list is indexed by the kind's enum value.
        TStringList* names = Manager->ThirdLists[size_t(l.Kind)];
        for (const wchar_t* n : l.Names)
            if (names->IndexOf(n) < 0)
                names->Add(n);
    }
}

// Holds the temporary directory for the gallery's lifetime; it is kept behind a unique_ptr so
// FFolder can be filled from its path.
struct TGallery::TFolder {
    TTempDir Dir;
};

namespace {

// A folder of a few folders and files inside Temp, so that the shell views
// and the folder dialog show a tree and a list; its path.
UnicodeString FillFolder(const std::wstring& Temp)
{
    const std::wstring path = Temp + L"\\Library";
    ::CreateDirectoryW(path.c_str(), nullptr);
    for (const wchar_t* d : {L"Books", L"Books\\Novels", L"Pictures"})
        ::CreateDirectoryW((path + L"\\" + d).c_str(), nullptr);
    for (const wchar_t* f : {L"notes.txt", L"novel.epub", L"cover.bmp"}) {
        const HANDLE h = ::CreateFileW((path + L"\\" + f).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        DWORD written = 0;
        ::WriteFile(h, "gallery", 7, &written, nullptr);
        ::CloseHandle(h);
    }
    return path;
}

} // namespace

// FFolder's initializer reads FTemp, so FTemp must be declared before FFolder in the class for it
// to exist by then. The form is created with a temporary height and sized to its content once all
// kinds are placed.
TGallery::TGallery(TsSkinManager* Manager, const TPoint& Origin, const TGalleryHost* Host)
    : FTemp(std::make_unique<TFolder>()), FFolder(FillFolder(FTemp->Dir.Path())), FManager(Manager)
{
    NameStandardClasses(Manager);
    FForm = TForm::CreateNew(Application);
    FForm->SetCaption(L"Gallery");
    FForm->SetBounds(Origin.x, Origin.y, FormClientWidth + 20, 200);
    // A form handle before any kinds are placed, for the controls that need a parent window when
    // they are made.
    FForm->HandleNeeded();
    AddMenu(*this);
    FParent = FForm;
    const int top = Host ? Host->Top : 0;
    // With a host, kinds go into the container it makes on the form; Top moves the first row down.
    if (Host && Host->Make) {
        FParent = Host->Make(FForm);
        FParent->HandleNeeded();
    }
    // Each table row starts a new row on the form, and every kind is taken.
    const int bottom = PlaceKinds(Margin, Margin + top, FormClientWidth, Host, true,
                                  [](int, const TGalleryKind&) { return true; });
    FForm->SetClientSize(FormClientWidth, bottom + Margin);
    // A container's client area is the form's less its edges and tabs.
    if (FParent != FForm)
        FForm->SetClientSize(2 * FormClientWidth - FParent->ClientWidth(),
                             2 * (bottom + Margin) - FParent->ClientHeight());
    FForm->Show();
    ::SetForegroundWindow(FForm->Handle());
    // Ten rounds so the form is shown and painted before the caller looks at it.
    Pump(10);
}

namespace {

// What a container kind's edges and tabs take of the control made on the
// form, Width wide, measured once on a form of its own with windows (a page
// control places its sheet only once it has one).
TSize HostFrame(const TGalleryHost* Host, int Width)
{
    static std::map<std::pair<const TGalleryHost*, int>, TSize> frames;
    const auto key = std::make_pair(Host, Width);
    if (const auto it = frames.find(key); it != frames.end())
        return it->second;
    // A scratch form with no owner, freed by TOwned on return; only its measurements are kept.
    TOwned<TForm> form(TForm::CreateNew(nullptr));
    form->SetBounds(0, 0, Width + 100, 600);
    TWinControl* container = Host->Make(form.get());
    TWinControl* outer = container;
    // The control made directly on the form, found by walking parents from the container up to the
    // form.
    while (outer->Parent() && outer->Parent() != form.get())
        outer = outer->Parent();
    outer->SetAlign(alNone);
    outer->SetBounds(0, 0, Width, 400);
    // Client sizes are only right once the container has a window, which is why a form of its own
    // is used here.
    container->HandleNeeded();
    // For example, an outer control 400 tall whose container has a client area 370 tall gives a
    // frame 30 tall.
    const TSize frame(outer->Width() - container->ClientWidth(), outer->Height() - container->ClientHeight());
    frames[key] = frame;
    return frame;
}

} // namespace

TGallery::TGallery(TsSkinManager* Manager, TForm* Form, const TPoint& At, const TGallerySpread& Spread)
    : FTemp(std::make_unique<TFolder>()), FFolder(FillFolder(FTemp->Dir.Path())), FManager(Manager), FForm(Form),
      FOwnsForm(false)
{
    NameStandardClasses(Manager);
    // Fewer than one column is treated as one.
    const int columns = std::max(Spread.Columns, 1);
    int top = At.y, rowBottom = At.y;
    for (size_t h = 0; h < Spread.Hosts.size(); ++h) {
        const TGalleryHost* host = Spread.Hosts[h];
        // Cells fill rows left to right. With 3 columns and a width of 300, host 4 falls in column
        // 1 of the second grid row at At.x + 308, below the tallest cell of the first grid row.
        const size_t column = h % size_t(columns);
        if (column == 0 && h > 0)
            top = rowBottom + Margin;
        const int left = At.x + int(column) * (Spread.Width + Margin);
        // A kind goes in this cell when Spread.Where assigns its table index to this host, or when
        // its name is in Everywhere, which places it in every cell.
        const auto take = [&](int Index, const TGalleryKind& K) {
            return Spread.Where(Index) == int(h) ||
                   std::find(Spread.Everywhere.begin(), Spread.Everywhere.end(), K.Name) != Spread.Everywhere.end();
        };
        TWinControl* container = nullptr;
        int bottom = 0;
        // A host with no Make function stands for the form itself.
        if (!host->Make) {
            // The form's own part: the kinds straight on the form.
            FParent = FForm;
            bottom = PlaceKinds(left, top + host->Top, left + Spread.Width, host, false, take);
        } else {
            container = host->Make(FForm);
            // The control made on the form (a page control around its sheet).
            TWinControl* outer = container;
            while (outer->Parent() && outer->Parent() != FForm)
                outer = outer->Parent();
            outer->SetAlign(alNone);
            // A provisional height of 400; it is replaced below once the kinds are placed.
            outer->SetBounds(left, top, Spread.Width, 400);
            TSize frame;
            // With WindowsAtOnce the frame is measured on this form right away; otherwise it comes
            // from the cached measurement on a scratch form.
            if (Spread.WindowsAtOnce) {
                container->HandleNeeded();
                frame = TSize(outer->Width() - container->ClientWidth(), outer->Height() - container->ClientHeight());
            } else {
                frame = HostFrame(host, Spread.Width);
            }
            FParent = container;
            // Kinds are placed in the container's client coordinates, narrowed by the frame's
            // width.
            const int inside = PlaceKinds(Margin, Margin + host->Top, Spread.Width - frame.cx, host, false, take);
            // The container as tall as its kinds, with its edges and tabs.
            outer->SetHeight(inside + Margin + frame.cy);
            bottom = top + outer->Height();
        }
        // One entry per host, in host order; null for the form's own part.
        FContainers.push_back(container);
        rowBottom = std::max(rowBottom, bottom);
    }
    // The current parent goes back to the form for any controls made later.
    FParent = FForm;
    // The point just past the grid: all columns across, and one margin below the tallest cell of
    // the last grid row.
    FSpreadEnd = TPoint(At.x + columns * (Spread.Width + Margin), rowBottom + Margin);
}

int TGallery::PlaceKinds(int Left, int Top, int Right, const TGalleryHost* Host, bool RowsApart,
                         const std::function<bool(int Index, const TGalleryKind& Kind)>& Take)
{
    // Left to right in rows as tall as their tallest control, each row of
    // the table on a row of its own (RowsApart) or packed, wrapped where
    // the next does not fit; a kind wider than the room is narrowed to it.
    int x = Left, y = Top, rowHeight = 0, index = 0;
    for (const TKindRow& row : GalleryRows()) {
        bool rowStarts = RowsApart;
        for (const TGalleryKind& k : row) {
            if (!Take(index++, k))
                continue;
            // A kind is at most as wide as the room less a margin: with Left 8 and Right 300, a
            // kind 320 wide is narrowed to 284.
            const int width = std::min(k.Width, Right - Margin - Left);
            // A new row starts only after something is already on the current row, so the first
            // kind placed never wraps, even if it is narrower than the room.
            if (x > Left && (rowStarts || x + width + Margin > Right)) {
                x = Left;
                y += rowHeight + Margin;
                rowHeight = 0;
            }
            rowStarts = false;
            const TRect r(x, y, x + width, y + k.Height);
            const TMade m = k.Make(*this, r);
            // The item keeps a pointer into the static kind table, plus the host it was placed
            // for.
            FItems.push_back(TGalleryItem{&k, m.Control, m.Wnd, m.Beside, Host});
            x += width + Margin;
            rowHeight = std::max(rowHeight, k.Height);
        }
    }
    // The bottom of the last row; if nothing was taken this is simply Top.
    return y + rowHeight;
}

// The number of kinds in the table, and so the count of indexes Take and Where can be given.
int KindCount()
{
    int n = 0;
    for (const TKindRow& row : GalleryRows())
        n += int(row.size());
    return n;
}

// Frees the hand-made wrappers and their data, leaving the controls and windows they wrapped in
// place.
void TGallery::FreeHandWrapped()
{
    FWrapped.clear();
}

TGallery::~TGallery()
{
    // The hand-made wrappers let go of their windows first.
    FWrapped.clear();
    if (FOwnsForm) {
        TObject* f = FForm;
        FreeAndNil(f);
    }
    // Cleared whether or not the gallery owned the form.
    FForm = nullptr;
    // Lets the messages from freeing windows be handled before returning.
    Pump();
}

// Frees each item's control, or destroys its raw window, pumping once after each one. LastFirst
// reverses FItems first so the last-made item goes first; the list is emptied either way.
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
}

// A linear search by kind name; the first match wins, so with a kind placed in several cells, the
// first cell placed is the one found. Returns null when no item has that name.
const TGalleryItem* TGallery::Item(const char* Name) const
{
    for (const TGalleryItem& i : FItems)
        if (std::string(i.Kind->Name) == Name)
            return &i;
    return nullptr;
}

// A windowed control gives its own handle; a graphic control, which has none, gives its parent's;
// an item with no control gives its raw window.
HWND TGalleryItem::Wnd() const
{
    if (auto* w = dynamic_cast<TWinControl*>(Control))
        return w->Handle();
    if (Control && Control->Parent())
        return Control->Parent()->Handle();
    return RawWnd;
}

// A graphic control's bounds are relative to its parent's client area, so they are shifted by that
// area's screen origin; any other item uses its window's screen rectangle.
TRect TGallery::ScreenRect(const TGalleryItem& Item) const
{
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

// The item's screen rectangle grown to include its neighbour's window when the neighbour is a
// windowed control, so a label and the edit beside it are covered together.
TRect TGallery::PictureRect(const TGalleryItem& Item) const
{
    TRect r = ScreenRect(Item);
    if (auto* beside = dynamic_cast<TWinControl*>(Item.Beside)) {
        RECT b{};
        ::GetWindowRect(beside->Handle(), &b);
        ::UnionRect(&r, &r, &b);
    }
    return r;
}

} // namespace gallery
