// Edits, list boxes, tree views and grids under their wrappers: the skin's
// colours given to the control and its own given back, the frame painted
// from the section, the list box's top index, the tree's background, a
// grid's colour properties found by name and a data-aware grid's thumb drop.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "ScrollFixture.h"
#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/Grids.h"
#include "classlib/controls/StdCtrls.h"
#include "skin/base/sMessages.h"
#include "skin/core/sSkinManager.h"
#include "skin/wrappers/kvSBUtils_Edits.h"
#include "skin/wrappers/kvSBUtils_ListView.h"
#include "support/StdWrapFixture.h"
#include "support/WrapperPeek.h"

using namespace stdwraptest;

// An edit that publishes a focus colour of its own.
class TFocusEdit : public TEdit {
    // FocusColor is published as a TColor-typed property named "FocusColor". The edit tests check
    // that the wrapper changes it and gives it back.
    KV_CLASS(TFocusEdit)
    KV_PUBLISHED
public:
    explicit TFocusEdit(TComponent* AOwner) : TEdit(AOwner) {}
    // 0x00FF00 is the value the focus-colour test expects back after unwrapping.
    int FocusColor = 0x00FF00;
};
KV_BEGIN_PUBLISHED(TFocusEdit, TEdit)
    B.Int(L"FocusColor", &C::FocusColor, &C::FocusColor, 0, L"TColor");
KV_END_PUBLISHED

// The look object of a grid of another component family.
class TTestLook : public TPersistent {
    KV_CLASS(TTestLook)
    KV_PUBLISHED
public:
    // These starting values are what the grid test expects back. FixedGradientTo starts as clNone
    // and is expected back as clBtnFace.
    int GridLineColor = 0x111111;
    int FixedGradientTo = int(clNone);
};
KV_BEGIN_PUBLISHED(TTestLook, TPersistent)
    B.Int(L"GridLineColor", &C::GridLineColor, &C::GridLineColor, 0, L"TColor");
    B.Int(L"FixedGradientTo", &C::FixedGradientTo, &C::FixedGradientTo, 0, L"TColor");
KV_END_PUBLISHED

// A data-aware grid as the wrapper sees one: some colour properties, a
// title font, a look object and a data source, and a vertical bar.
class TTestGrid : public TCustomControl {
    KV_CLASS(TTestGrid)
    KV_PUBLISHED
public:
    // The title font starts at 0x222222, which is the colour expected back after unwrapping.
    explicit TTestGrid(TComponent* AOwner) : TCustomControl(AOwner) { FTitle.SetColor(0x222222); }
    // FixedColor starts as the clBtnFace constant but is expected back as ColorToRGB(clBtnFace),
    // its colour value.
    int FixedColor = int(clBtnFace);
    int SelectionColor = 0x333333;
    int DataSource = 0;
    // The getters are const, so const_cast lets them hand out mutable objects whose colours the
    // wrapper writes.
    TFont* TitleFont() const { return const_cast<TFont*>(&FTitle); }
    TTestLook* ControlLook() const { return const_cast<TTestLook*>(&FLook); }

protected:
    // WS_VSCROLL is added to the base parameters so the grid has the vertical bar that the
    // thumb-drop test drags.
    void CreateParams(TCreateParams& Params) override
    {
        TCustomControl::CreateParams(Params);
        Params.Style |= WS_VSCROLL;
    }

private:
    TFont FTitle;
    TTestLook FLook;
};
KV_BEGIN_PUBLISHED(TTestGrid, TCustomControl)
    B.Int(L"FixedColor", &C::FixedColor, &C::FixedColor, 0, L"TColor");
    B.Int(L"SelectionColor", &C::SelectionColor, &C::SelectionColor, 0, L"TColor");
    B.Int(L"DataSource", &C::DataSource, &C::DataSource, 0);
    B.Object(L"TitleFont", &C::TitleFont);
    B.Object(L"ControlLook", &C::ControlLook);
KV_END_PUBLISHED

// ---------------------------------------------------------------------------
// Edits and list boxes.

TEST_F(WrapperTest, EditTakesTheSkinsColoursAndGetsItsOwnBack)
{
    TEdit* edit = New<TEdit>(Form.get());
    edit->SetParent(Form.get());
    edit->SetBounds(10, 10, 120, 24);
    edit->SetColor(0x00AA00);
    edit->Font()->SetColor(0x0000AA);
    TsCommonData data(edit, true);
    // The section name passed at creation replaces whatever section data held.
    auto* w = CreateWnd<TkvEditWnd>(edit->Handle(), &data, Manager, L"COMBOBOX", false);
    EXPECT_EQ(data.SkinSection(), UnicodeString(L"COMBOBOX"));
    Printed(edit->Handle()); // the first paint gives the skin's colours
    // ParamsChanged reports that the first paint moved the skin's colours into the control.
    EXPECT_TRUE(TkvMainWndPeek::ParamsChanged(w));
    const TsGeneralData& g = Manager->gd[std::size_t(data.SkinIndex)];
    EXPECT_EQ(edit->Color(), GetBGColor(&data, 0));
    // The font colour comes from the section's HotFontColor at index 1, while the background comes
    // from GetBGColor for state 0.
    EXPECT_EQ(edit->Font()->Color(), g.HotFontColor[1]);
    UninitializeKVWnd(edit->Handle(), true, false, w);
    EXPECT_EQ(edit->Color(), TColor(0x00AA00));
    EXPECT_EQ(edit->Font()->Color(), TColor(0x0000AA));

    // Own colours kept: custom colour and custom font.  The font first: a
    // custom colour set on a skinned edit applies the section's colours.
    data.SetCustomFont(true);
    // With both custom flags set, the control's colours must survive wrapping and painting
    // unchanged.
    data.SetCustomColor(true);
    w = CreateWnd<TkvEditWnd>(edit->Handle(), &data, Manager, L"COMBOBOX", false);
    Printed(edit->Handle());
    EXPECT_EQ(edit->Color(), TColor(0x00AA00));
    EXPECT_EQ(edit->Font()->Color(), TColor(0x0000AA));
    UninitializeKVWnd(edit->Handle(), true, false, w);
}

TEST_F(WrapperTest, EditWithAFocusColourGetsBothAndBothBack)
{
    auto* edit = New<TFocusEdit>(Form.get());
    edit->SetParent(Form.get());
    edit->SetColor(0x00AA00);
    TsCommonData data(edit, true);
    auto* w = CreateWnd<TkvEditWnd>(edit->Handle(), &data, Manager, L"COMBOBOX", false);
    Printed(edit->Handle());
    const TColor skin = GetBGColor(&data, 0);
    EXPECT_EQ(edit->Color(), skin);
    // A published FocusColor gets the same skin background as Color. Unwrapping restores each of
    // them to its own earlier value.
    EXPECT_EQ(TColor(edit->FocusColor), skin);
    UninitializeKVWnd(edit->Handle(), true, false, w);
    EXPECT_EQ(edit->Color(), TColor(0x00AA00));
    EXPECT_EQ(edit->FocusColor, 0x00FF00);
}

TEST_F(WrapperTest, EditSectionIsTheCreatorsOrEdit)
{
    HWND h = Child(L"EDIT", WS_BORDER, 80, 20);
    // data has no control and starts with section BUTTON. The creator's section name overrides
    // that, and an empty name falls back to EDIT.
    TsCommonData data(nullptr, true);
    data.SetSkinSection(L"BUTTON");
    TOwned<TkvEditWnd> named(CreateWnd<TkvEditWnd>(h, &data, Manager, L"COMBOBOX", false));
    EXPECT_EQ(data.SkinSection(), UnicodeString(L"COMBOBOX")); // over the one it had
    named.reset();
    TOwned<TkvEditWnd> unnamed(CreateWnd<TkvEditWnd>(h, &data, Manager, L"", false));
    EXPECT_EQ(data.SkinSection(), UnicodeString(L"EDIT"));
    unnamed.reset();
    // With no window handle, only the object is made, and it already reports itself destroyed.
    TOwned<TkvEditWnd> none(CreateWnd<TkvEditWnd>(nullptr, nullptr, Manager, L"", false));
    EXPECT_TRUE(none->IsDestroyed()); // no window: only the object
    ::DestroyWindow(h);
}

// The views' refresh routines keep one wrapper of their kind while skinned,
// a new one on a new window, none once the skin no longer applies.
TEST_F(WrapperTest, EditAndTreeRefreshKeepTheirWrapperWhileSkinned)
{
    const struct {
        const char* Name;
        TWinControl* (*Make)(TComponent*);
        void (*Refresh)(TsCommonData*, TkvScrollWnd*&);
        bool Tree;
    } cases[] = {
        {"edit", [](TComponent* O) -> TWinControl* { return New<TMemo>(O); }, RefreshEditScrolls, false},
        {"tree", [](TComponent* O) -> TWinControl* { return New<TTreeView>(O); }, RefreshTreeScrolls, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TOwned<TWinControl> control(c.Make(Form.get()));
        control->SetParent(Form.get());
        control->SetBounds(10, 10, 120, 80);
        TsCommonData data(control.get(), true);
        data.SetSkinSection(L"EDIT");
        data.UpdateIndexes();
        ASSERT_TRUE(data.Skinned());
        TkvScrollWnd* sw = nullptr;
        // sw is passed by reference. Refresh fills it in, keeps it, replaces it or clears it,
        // depending on the window and the skin state.
        c.Refresh(&data, sw);
        ASSERT_NE(sw, nullptr);
        EXPECT_EQ(dynamic_cast<TkvTreeViewWnd*>(sw) != nullptr, c.Tree);
        // A tree wrapper is also a TkvEditWnd, so the edit check holds for both cases.
        EXPECT_NE(dynamic_cast<TkvEditWnd*>(sw), nullptr);
        EXPECT_EQ(sw->Handle(), control->Handle());
        EXPECT_EQ(Kv_GetScrollWndFromHwnd(control->Handle()), sw);
        TkvScrollWnd* first = sw;
        // Refreshing again on the same skinned window must return the very same object.
        c.Refresh(&data, sw);
        EXPECT_EQ(sw, first) << "kept";

        // Recreating the window leaves sw pointing at a wrapper whose window is gone. The next
        // refresh must notice this and build a new wrapper on the new handle.
        control->RecreateWnd();
        control->HandleNeeded();
        ASSERT_TRUE(sw->IsDestroyed()) << "its window went";
        c.Refresh(&data, sw);
        ASSERT_NE(sw, nullptr);
        EXPECT_FALSE(sw->IsDestroyed());
        EXPECT_EQ(sw->Handle(), control->Handle()) << "made again on the new window";

        // A SkinIndex of -1 makes data no longer skinned. Refresh then drops the wrapper and
        // unregisters it from the handle.
        data.SkinIndex = -1;  // the skin no longer applies
        c.Refresh(&data, sw);
        EXPECT_EQ(sw, nullptr);
        EXPECT_EQ(Kv_GetScrollWndFromHwnd(control->Handle()), nullptr);
    }
}

TEST_F(WrapperTest, EditFrameIsTheSectionsBorder)
{
    const int cx = 120, cy = 40;
    HWND h = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"text", WS_CHILD | WS_VISIBLE, 10, 10, cx, cy, Host(),
                               nullptr, nullptr, nullptr);
    TOwned<TkvEditWnd> w(CreateWnd<TkvEditWnd>(h, nullptr, Manager, L"BUTTON", true));
    TOwned<TBitmap> got = Printed(h);
    // cxLeftEdge is the frame's thickness, and the same width is used for all four edge strips
    // compared below.
    const int e = w->cxLeftEdge;
    ASSERT_GT(e, 0);
    TOwned<TBitmap> want = Section(Manager, L"BUTTON", 0, cx, cy, TPoint(10, 10), false);
    // The strips are compared in order: top, bottom, left and right. Each must match the BUTTON
    // section painted at the same size and place.
    EXPECT_EQ(DiffCount(got.get(), want.get(), TRect(0, 0, cx, e)), 0);
    EXPECT_EQ(DiffCount(got.get(), want.get(), TRect(0, cy - e, cx, cy)), 0);
    EXPECT_EQ(DiffCount(got.get(), want.get(), TRect(0, 0, e, cy)), 0);
    EXPECT_EQ(DiffCount(got.get(), want.get(), TRect(cx - e, 0, cx, cy)), 0);
    // Inside, the edit paints itself: its own white, no marker left.
    EXPECT_EQ(CountColor(got.get(), TRect(e, e, cx - e, cy - e), 0x00FF00), 0);
}

TEST_F(WrapperTest, DisabledEditShowsTheDisabledLook)
{
    TEdit* edit = New<TEdit>(Form.get());
    edit->SetParent(Form.get());
    edit->SetBounds(10, 10, 100, 24);
    TsCommonData data(edit, true);
    TOwned<TkvEditWnd> w(CreateWnd<TkvEditWnd>(edit->Handle(), &data, Manager, L"BUTTON", false));
    Printed(edit->Handle());
    // The wrapper's cache bitmap is sampled at (50,12), inside the 100 x 24 edit, once enabled and
    // once disabled. The two samples must differ.
    const TColor enabled = Px(data.CacheBmp(), 50, 12);
    edit->SetEnabled(false);
    Printed(edit->Handle());
    const TColor disabled = Px(data.CacheBmp(), 50, 12);
    EXPECT_NE(enabled, disabled);
}

// The built-in skin's own section: an edit and a list box show its frame
// round its field colour; the focused edit shows the frame's hot state.
TEST_F(WrapperTest, EditAndListBoxShowTheEditSection)
{
    const int section = Manager->GetSkinIndex(L"EDIT");
    ASSERT_TRUE(Manager->IsValidSkinIndex(section));
    const TsGeneralData& g = Manager->gd[std::size_t(section)];
    const int cx = 120, cy = 60;
    // The frame's strips (e wide) of Got against the section painted in State.
    auto frameDiff = [&](TBitmap* Got, TWinControl* C, int State, int E) {
        TOwned<TBitmap> want = Section(Manager, L"EDIT", State, cx, cy, TPoint(C->Left(), C->Top()), false);
        return DiffCount(Got, want.get(), TRect(0, 0, cx, E)) + DiffCount(Got, want.get(), TRect(0, cy - E, cx, cy)) +
               DiffCount(Got, want.get(), TRect(0, 0, E, cy)) + DiffCount(Got, want.get(), TRect(cx - E, 0, cx, cy));
    };
    {
        TOwned<TBitmap> plain = Section(Manager, L"EDIT", 0, cx, cy, TPoint(10, 10), false);
        TOwned<TBitmap> hot = Section(Manager, L"EDIT", 1, cx, cy, TPoint(10, 10), false);
        // The check at half height in column 0 shows a frame around the field. The top row then
        // shows that state 1, hot, differs from state 0.
        EXPECT_NE(Px(plain.get(), 0, cy / 2), ColorToRGB(g.Color)) << "a frame round the field";
        EXPECT_GT(DiffCount(plain.get(), hot.get(), TRect(0, 0, cx, 1)), 0) << "the hot frame looks otherwise";
    }
    // The form is shown so that SetFocus can move focus between the two controls later.
    Form->Show();
    TEdit* edit = New<TEdit>(Form.get());
    TListBox* list = New<TListBox>(Form.get());
    int top = 10;
    for (TWinControl* c : {static_cast<TWinControl*>(edit), static_cast<TWinControl*>(list)}) {
        c->SetParent(Form.get());
        c->SetBounds(10, top, cx, cy);
        c->SetColor(0x00AA00);
        // The controls are stacked 10 pixels apart, with the edit at y = 10 and the list at y =
        // 80.
        top += cy + 10;
    }
    for (TWinControl* c : {static_cast<TWinControl*>(edit), static_cast<TWinControl*>(list)}) {
        SCOPED_TRACE(c->ClassName().c_str());
        TsCommonData data(c, true);
        // Made as a form's control adapter makes them: the frame computed again.
        auto* w = CreateWnd<TkvEditWnd>(c->Handle(), &data, Manager, L"", true);
        // With an empty section name and no name held by data, the wrapper must settle on the EDIT
        // section.
        ASSERT_EQ(data.SkinIndex, section);
        TOwned<TBitmap> got = Printed(c->Handle());
        const int e = w->cxLeftEdge;
        ASSERT_GT(e, 0);
        EXPECT_EQ(frameDiff(got.get(), c, 0, e), 0);
        EXPECT_EQ(c->Color(), TColor(ColorToRGB(g.Color)));
        // The field is sampled 30 pixels left of the frame's inner right edge and 4 pixels above
        // its inner bottom.
        EXPECT_EQ(Px(got.get(), cx - e - 30, cy - e - 4), ColorToRGB(g.Color)) << "the field inside";

        // Only the edit is taken through focus. Focused, it shows the hot frame and HotColor. Once
        // focus moves to the list, it shows the plain frame again.
        if (c == edit) {
            edit->SetFocus();
            ASSERT_TRUE(data.Focused());
            got = Printed(c->Handle());
            EXPECT_EQ(frameDiff(got.get(), c, 1, e), 0) << "focused: the hot frame";
            EXPECT_EQ(Px(got.get(), cx - e - 30, cy - e - 4), ColorToRGB(g.HotColor));
            list->SetFocus();
            EXPECT_FALSE(data.Focused());
            got = Printed(c->Handle());
            EXPECT_EQ(frameDiff(got.get(), c, 0, e), 0) << "the plain frame again";
        }
        UninitializeKVWnd(c->Handle(), true, false, w);
        // Unwrapping must give back the 0x00AA00 set before wrapping, even though the skin changed
        // Color while wrapped.
        EXPECT_EQ(c->Color(), TColor(0x00AA00));
    }
}

TEST_F(WrapperTest, EmptyListBoxAnswersNoTopIndex)
{
    TListBox* list = New<TListBox>(Form.get());
    list->SetParent(Form.get());
    TsCommonData data(list, true);
    TOwned<TkvEditWnd> w(CreateWnd<TkvEditWnd>(list->Handle(), &data, Manager, L"COMBOBOX", false));
    // The wrapped empty list box answers LB_GETTOPINDEX with -1. Once it has one item, it answers
    // 0.
    EXPECT_EQ(::SendMessageW(list->Handle(), LB_GETTOPINDEX, 0, 0), -1);
    list->Items()->Add(L"one");
    EXPECT_EQ(::SendMessageW(list->Handle(), LB_GETTOPINDEX, 0, 0), 0);
}

// ---------------------------------------------------------------------------
// Tree views.

TEST_F(WrapperTest, TreeBackgroundIsTheHotColourAndComesBackAsItWas)
{
    HWND h = Child(WC_TREEVIEWW, 0, 100, 80);
    // The tree's own background value is kept exactly as the control reports it, so the restore
    // can be compared value for value.
    const COLORREF own = COLORREF(::SendMessageW(h, TVM_GETBKCOLOR, 0, 0));
    auto* w = CreateWnd<TkvTreeViewWnd>(h, nullptr, Manager, L"BUTTON", false);
    Printed(h);
    const TColor hot = Manager->gd[std::size_t(Manager->GetSkinIndex(L"BUTTON"))].HotColor;
    EXPECT_EQ(COLORREF(::SendMessageW(h, TVM_GETBKCOLOR, 0, 0)), COLORREF(ColorToRGB(hot)));

    TBitmap bmp(100, 80, pf24bit);
    ::SendMessageW(h, WM_ERASEBKGND, WPARAM(bmp.Canvas()->Handle()), 0);
    EXPECT_EQ(Px(&bmp, 50, 40), ColorToRGB(hot));

    UninitializeKVWnd(h, true, false, w);
    EXPECT_EQ(COLORREF(::SendMessageW(h, TVM_GETBKCOLOR, 0, 0)), own); // the value, not a colour constant
    ::DestroyWindow(h);
}

namespace {
struct TCustomDrawer {
    // The drawer does nothing. Its only role is that OnAdvancedCustomDraw is assigned.
    void Draw(TCustomTreeView*, const TRect&, TCustomDrawStage, bool&) {}
};
} // namespace

TEST_F(WrapperTest, TreeWithCustomDrawingErasesItself)
{
    TTreeView* tree = New<TTreeView>(Form.get());
    tree->SetParent(Form.get());
    tree->SetBounds(10, 10, 100, 80);
    TCustomDrawer drawer;
    tree->OnAdvancedCustomDraw = Bind(&drawer, &TCustomDrawer::Draw);
    TsCommonData data(tree, true);
    TOwned<TkvTreeViewWnd> w(CreateWnd<TkvTreeViewWnd>(tree->Handle(), &data, Manager, L"BUTTON", false));
    TBitmap bmp(100, 80, pf24bit);
    // The bitmap is filled green first. When the tree has its own custom drawing, the wrapper's
    // erase must not leave the hot colour at the centre.
    FillDC(bmp.Canvas()->Handle(), TRect(0, 0, 100, 80), 0x00FF00);
    ::SendMessageW(tree->Handle(), WM_ERASEBKGND, WPARAM(bmp.Canvas()->Handle()), 0);
    const TColor hot = Manager->gd[std::size_t(data.SkinIndex)].HotColor;
    EXPECT_NE(Px(&bmp, 50, 40), ColorToRGB(hot));
}

// A list or tree whose colours are its own (custom colour and font) keeps
// at the window level what the application set while the skin was on: the
// skin's removal writes back no colour saved when it came.
TEST_F(WrapperTest, CustomColouredListAndTreeKeepColoursSetUnderTheSkin)
{
    constexpr TColor back = 0x3366CC, ink = 0x224488;
    struct TCase {
        const char* Name;
        bool Tree;
        UINT GetBack, GetInk; // GetInk 0: the wrapper leaves the text colour alone
    };
    // The list case reads both colours back. The tree case reads only its background.
    for (const TCase& c : {TCase{"list", false, LVM_GETBKCOLOR, LVM_GETTEXTCOLOR},
                           TCase{"tree", true, TVM_GETBKCOLOR, 0}}) {
        SCOPED_TRACE(c.Name);
        TWinControl* ctrl = c.Tree ? static_cast<TWinControl*>(New<TTreeView>(Form.get()))
                                   : static_cast<TWinControl*>(New<TListView>(Form.get()));
        ctrl->SetParent(Form.get());
        ctrl->SetBounds(10, 10, 120, 80);
        TsCommonData data(ctrl, true);
        data.SetCustomFont(true);
        data.SetCustomColor(true);
        TkvMainWnd* w = c.Tree ? static_cast<TkvMainWnd*>(
                                     CreateWnd<TkvTreeViewWnd>(ctrl->Handle(), &data, Manager, L"BUTTON", false))
                               : CreateWnd<TkvListViewWnd>(ctrl->Handle(), &data, Manager, L"COMBOBOX", false);
        Printed(ctrl->Handle());
        // The colours are set after wrapping and the first paint. Unwrapping must leave these at
        // the window level rather than the ones in force before the skin came.
        ctrl->SetColor(back);
        ctrl->Font()->SetColor(ink);
        UninitializeKVWnd(ctrl->Handle(), true, false, w);
        EXPECT_EQ(COLORREF(::SendMessageW(ctrl->Handle(), c.GetBack, 0, 0)), COLORREF(back));
        if (c.GetInk) {
            EXPECT_EQ(COLORREF(::SendMessageW(ctrl->Handle(), c.GetInk, 0, 0)), COLORREF(ink));
        }
    }
}

// ---------------------------------------------------------------------------
// Grids.

TEST_F(WrapperTest, GridColoursByNameAndBack)
{
    auto* grid = New<TTestGrid>(Form.get());
    grid->SetParent(Form.get());
    grid->SetBounds(10, 10, 150, 100);
    TsCommonData data(grid, true);
    auto* w = CreateWnd<TkvGridWnd>(grid->Handle(), &data, Manager, L"COMBOBOX", false);
    Printed(grid->Handle());
    // The wrapper sets the colours by property name. FixedColor and FixedGradientTo take the
    // global colour, SelectionColor takes the highlight colour and the title font takes the global
    // font colour. GridLineColor is the half-and-half mix of the active edit colour and its font
    // colour.
    EXPECT_EQ(TColor(grid->FixedColor), Manager->GetGlobalColor());
    EXPECT_EQ(TColor(grid->SelectionColor), Manager->GetHighLightColor());
    EXPECT_EQ(grid->TitleFont()->Color(), Manager->GetGlobalFontColor());
    EXPECT_EQ(TColor(grid->ControlLook()->GridLineColor),
              MixColors(Manager->GetActiveEditColor(), Manager->GetActiveEditFontColor(), 0.5));
    EXPECT_EQ(TColor(grid->ControlLook()->FixedGradientTo), Manager->GetGlobalColor());

    UninitializeKVWnd(grid->Handle(), true, false, w);
    EXPECT_EQ(TColor(grid->FixedColor), ColorToRGB(clBtnFace)); // kept as its colour value
    EXPECT_EQ(grid->SelectionColor, 0x333333);
    EXPECT_EQ(grid->TitleFont()->Color(), TColor(0x222222));
    EXPECT_EQ(grid->ControlLook()->GridLineColor, 0x111111);
    EXPECT_EQ(TColor(grid->ControlLook()->FixedGradientTo), clBtnFace); // "none" comes back as the face colour
}

// The class library's own grid: the skin's gradient on its fixed cells
// while wrapped, its own style and colours back afterwards.
TEST_F(WrapperTest, LibraryGridTakesTheSkinsGradientAndGivesItBack)
{
    auto* grid = New<TDrawGrid>(Form.get());
    grid->SetParent(Form.get());
    grid->SetBounds(10, 10, 150, 100);
    grid->SetGradientStartColor(TColor(0x010203));
    TsCommonData data(grid, true);
    // The grid's own gradient start colour, 0x010203, is set before wrapping so its return can be
    // checked.
    auto* w = CreateWnd<TkvGridWnd>(grid->Handle(), &data, Manager, L"EDIT", false);
    Printed(grid->Handle());
    // While wrapped, the grid draws gradients. They run from the half mix of the global and active
    // edit colours to the global colour.
    EXPECT_EQ(grid->DrawingStyle(), gdsGradient);
    EXPECT_EQ(grid->GradientStartColor(), MixColors(Manager->GetGlobalColor(), Manager->GetActiveEditColor(), 0.5));
    EXPECT_EQ(grid->GradientEndColor(), Manager->GetGlobalColor());

    UninitializeKVWnd(grid->Handle(), true, false, w);
    // After unwrapping the grid is back to the classic style and its 0x010203 start colour, and
    // its end colour reads clBtnFace.
    EXPECT_EQ(grid->DrawingStyle(), gdsClassic);
    EXPECT_EQ(grid->GradientStartColor(), TColor(0x010203));
    EXPECT_EQ(grid->GradientEndColor(), clBtnFace);
}

TEST_F(WrapperTest, DataAwareGridLandsWhereTheThumbWasDropped)
{
    // The mouse messages below carry no position of their own, so the point the wrapper uses comes
    // from input.Cursor.
    TFakeInput input;
    auto* grid = New<TTestGrid>(Form.get());
    grid->SetParent(Form.get());
    grid->SetBounds(10, 10, 150, 120);
    // With a range of 0..99 and a page of 10, the highest position the system allows is 99 - 10 +
    // 1 = 90, the value checked at the end.
    SCROLLINFO si = Range(0, 99, 10, 0);
    ::SetScrollInfo(grid->Handle(), SB_VERT, &si, FALSE);
    TsCommonData data(grid, true);
    TOwned<TkvGridWnd> w(CreateWnd<TkvGridWnd>(grid->Handle(), &data, Manager, L"COMBOBOX", true));
    // The scroll parts are laid out before the bar's rectangle is read; otherwise that rectangle
    // could be empty.
    UpdateScrolls(w.get(), false);
    TRect bar;
    KV_GetVScrollRect(w.get(), grid->Handle(), bar);
    ASSERT_FALSE(bar.IsEmpty());
    // Dropped halfway down, then at the end: the grid stands where the
    // thumb was dropped, never a row past it.
    for (int dropAt : {int(bar.Height() / 2), int(bar.Height() + 50)}) {
        SCOPED_TRACE(dropAt);
        UpdateScrolls(w.get(), false);
        const int top = ::GetScrollPos(grid->Handle(), SB_VERT);
        KV_GetVScrollRect(w.get(), grid->Handle(), bar);
        int thumb = 0, thumbPos = 0;
        // thumbPos is the thumb's top. Pressing 2 pixels below it, at the bar's horizontal middle,
        // lands on the thumb.
        ASSERT_TRUE(Kv_CalcThumbSize(w->sBarVert, bar, thumb, thumbPos));
        const TPoint onThumb(bar.left + Thick / 2, thumbPos + 2);
        input.Cursor = onThumb;
        ::SendMessageW(grid->Handle(), WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(onThumb.x, onThumb.y));
        ASSERT_TRUE(w->fThumbTracking);
        input.Cursor = TPoint(onThumb.x, bar.top + dropAt);
        ::SendMessageW(grid->Handle(), WM_MOUSEMOVE, MK_LBUTTON, 0);
        ::SendMessageW(grid->Handle(), WM_LBUTTONUP, 0, 0);
        const int dropped = nLastSBPos; // the position the drop was sent with
        // The drop must move the grid away from where it stood, and it must end exactly at the
        // position the drop reported.
        EXPECT_NE(dropped, top);
        EXPECT_EQ(::GetScrollPos(grid->Handle(), SB_VERT), dropped);
    }
    EXPECT_EQ(::GetScrollPos(grid->Handle(), SB_VERT), 90); // the last valid position
}
