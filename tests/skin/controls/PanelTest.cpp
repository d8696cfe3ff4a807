// The skinned panels: the colour grid's geometry, colours and selection
// (clamped to its cells), the background a panel gives its children and the
// chain of containers, the grip's copy, the drag bar, the look against the
// built-in skin's PANEL and DRAGBAR sections, the grip skinned and plain,
// every panel printed without a skin as it paints, streaming by class name
// and teardown.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "classlib/streaming/FormReader.h"
#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sPanel.h"
#include "skin/core/sGraphUtils_BGInfo.h"
#include "skin/core/sVclUtils.h"
#include "skin/editors/sMonthCalendar.h"
#include "skin/paint/sGraphUtils_Colors.h"
#include "support/ControlsFixture.h"
#include "support/PumpMessages.h"
#include "support/ResourceCount.h"

using namespace ctltest;

namespace {

// ---------------------------------------------------------------------------
// The colour grid without a window.

TEST(ColorsPanel, DefaultGridCellsAndColours)
{
    TOwned<TsColorsPanel> p(New<TsColorsPanel>(nullptr));
    ASSERT_EQ(p->CellCount(), 10);
    EXPECT_TRUE(p->ColorsArray[0].R == TRect(6, 6, 27, 27));
    EXPECT_TRUE(p->ColorsArray[9].R == TRect(114, 33, 135, 54));
    // An empty list grows to one white entry a cell.
    ASSERT_EQ(p->Count(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(p->Colors()->Strings(i), UnicodeString(L"FFFFFF"));
        EXPECT_EQ(p->ColorsArray[i].Color, clWhite);
        EXPECT_EQ(p->ColorsArray[i].Index, i);
    }
}

TEST(ColorsPanel, EntriesReadAsRRGGBB)
{
    struct Case {
        const wchar_t* Entry;
        TColor Color;
    };
    const Case cases[] = {
        {L"FF0000", 0x0000FF},          // pure red
        {L"ff8000 orange and more", 0x0080FF},
        {L"0000FFH", 0xFF0000},         // a trailing H is dropped
        {L"AB000000", 0x00AB00},       // a byte above red lands on green
        {L"12345678", 0x785634},
        {L"not hex", 0},
        {L"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << static_cast<int>(&c - cases));
        EXPECT_EQ(ColorsPanelEntryColor(c.Entry), c.Color);
    }
    TOwned<TsColorsPanel> p(New<TsColorsPanel>(nullptr));
    TOwned<TStringList> list(New<TStringList>());
    list->Add(L"FF0000");
    list->Add(L"00FF00 green");
    p->SetColors(list.get());
    EXPECT_EQ(p->ColorsArray[0].Color, 0x0000FF);
    EXPECT_EQ(p->ColorsArray[1].Color, 0x00FF00);
    EXPECT_EQ(p->ColorsArray[2].Color, clWhite);
    EXPECT_EQ(p->Count(), 10);
}

struct ChangeCounter {
    int N = 0;
    void Changed(TObject*) { ++N; }
};

TEST(ColorsPanel, HitTestingAndSelectionStayWithinTheCells)
{
    TOwned<TsColorsPanel> p(New<TsColorsPanel>(nullptr));
    ChangeCounter changes;
    p->OnChange = Bind(&changes, &ChangeCounter::Changed);
    struct Hit {
        TPoint P;
        int Item;
    };
    const Hit hits[] = {
        {{6, 6}, 0},     {{26, 26}, 0},   {{30, 10}, 0},  // the gap belongs to the earlier cell
        {{33, 10}, 1},   {{0, 0}, 0},     {{140, 60}, -1}, {{135, 54}, 9}, {{141, 10}, -1},
    };
    for (const Hit& h : hits)
        EXPECT_EQ(p->GetItemByCoord(h.P), h.Item) << h.P.x << ", " << h.P.y;

    TOwned<TStringList> list(New<TStringList>());
    list->Add(L"FF0000");
    list->Add(L"00FF00");
    p->SetColors(list.get());
    p->SetItemIndex(1);
    EXPECT_EQ(changes.N, 1);
    EXPECT_EQ(p->ColorValue(), 0x00FF00);
    EXPECT_TRUE(p->ColorsArray[1].Selected);
    p->SetItemIndex(1);
    EXPECT_EQ(changes.N, 1) << "the same index fires nothing";
    p->SetItemIndex(0);
    EXPECT_FALSE(p->ColorsArray[1].Selected);
    EXPECT_EQ(p->OldSelected, 1);

    // Beyond the cells (or below -1) is no selection, never a read past them.
    p->SetItemIndex(50);
    EXPECT_EQ(p->ItemIndex(), -1);
    EXPECT_EQ(p->ColorValue(), 0xFFFFFF);
    p->SetItemIndex(-7);
    EXPECT_EQ(p->ItemIndex(), -1);
    // Fewer cells leave a selection of a cell that went as none.
    p->SetItemIndex(9);
    p->SetRowCount(1);
    EXPECT_EQ(p->CellCount(), 5);
    EXPECT_EQ(p->ItemIndex(), -1);
    EXPECT_EQ(p->ColorValue(), 0xFFFFFF);
    // A longer list than cells keeps its extra strings without cells.
    EXPECT_EQ(p->Count(), 10);
}

// ---------------------------------------------------------------------------
// Panels on a form with the built-in skin.

class Panels : public ControlsTest {
protected:
    template <class T>
    T* NewPanel(TWinControl* Parent, const TRect& R)
    {
        T* p = New<T>(Form.get());
        p->SetParent(Parent);
        p->SetBounds(R.left, R.top, R.Width(), R.Height());
        p->SetBevelOuter(bvNone);
        p->HandleNeeded();
        return p;
    }
    TkvBGInfo AskBG(TWinControl* Parent)
    {
        TkvBGInfo info;
        Parent->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_GET_BG_INFO), reinterpret_cast<LPARAM>(&info));
        return info;
    }
    TColor SectionColor(const wchar_t* Section)
    {
        const int i = Manager->GetSkinIndex(Section);
        EXPECT_GE(i, 0);
        return i < 0 ? clNone : ColorToRGB(Manager->gd[size_t(i)].Color);
    }
};

TEST_F(Panels, PlainPanelShowsItsSectionBorderAndCaption)
{
    TsPanel* p = NewPanel<TsPanel>(Form.get(), TRect(10, 10, 130, 50));
    p->SetCaption(L"Panel");
    ASSERT_TRUE(p->SkinData()->Skinned());
    EXPECT_EQ(p->SkinData()->SkinSection(), UnicodeString(L"PANEL"));
    auto b = Painted();
    SaveArtifact(b.get(), "panels_plain.png");
    const TColor surface = SectionColor(L"PANEL");
    EXPECT_EQ(Px(b.get(), 20, 14), surface);
    EXPECT_NE(Px(b.get(), 10, 10), surface) << "the outline";
    EXPECT_EQ(Px(b.get(), 5, 5), FormColour());
    // The caption's text lies centred on the panel's full height.
    const TRect textBand(11, 11, 129, 49);
    EXPECT_GT(CountColor(b.get(), textBand, ColorToRGB(Manager->gd[size_t(Manager->GetSkinIndex(L"PANEL"))].FontColor[1])), 0);
    // WM_PRINT (animations, window pictures) gives the same picture, and an
    // uncached panel keeps no cache bitmap afterwards.
    TOwned<TBitmap> printed(New<TBitmap>(120, 40, pf24bit));
    p->Perform(WM_PRINT, reinterpret_cast<WPARAM>(printed->Canvas()->Handle()), PRF_CLIENT);
    ::GdiFlush();
    EXPECT_EQ(Px(printed.get(), 10, 4), surface);
    EXPECT_EQ(Px(printed.get(), 0, 0), Px(b.get(), 10, 10));
    if (!p->UsesCache()) {
        EXPECT_EQ(p->SkinData()->CacheBmp(), nullptr);
    }
    // ShowCaption False: nothing but the surface inside the outline.
    p->SetShowCaption(false);
    b = Painted();
    EXPECT_EQ(Colours(b.get(), TRect(12, 12, 128, 48)).size(), 1u);
}

// A borderless panel whose section is an opaque plain colour paints itself
// straight (no cache): it shows that colour, the one its children are told
// they stand on, not its parent's.
TEST_F(Panels, ABorderlessOpaquePanelShowsItsSectionsColourAsItsChildrenAreTold)
{
    TsPanel* p = NewPanel<TsPanel>(Form.get(), TRect(10, 10, 130, 50));
    p->SkinData()->SetSkinSection(L"ICOLINE");  // a plain colour without a border
    p->SetShowCaption(false);
    ASSERT_TRUE(p->SkinData()->Skinned());
    ASSERT_FALSE(p->UsesCache());
    const TColor own = SectionColor(L"ICOLINE");
    ASSERT_NE(own, FormColour());
    auto b = Painted();
    EXPECT_EQ(Colours(b.get(), TRect(10, 10, 130, 50)).size(), 1u);
    EXPECT_EQ(Px(b.get(), 12, 12), own);
    const TkvBGInfo info = AskBG(p);
    EXPECT_EQ(info.BgType, btFill);
    EXPECT_EQ(ColorToRGB(info.Color), own);
}

// With a border and a custom colour, the inside shows the custom colour
// where the section is opaque or see-through; a translucent section shows
// the colour a child of the section would see: its own colour blended with
// the parent's.
TEST_F(Panels, InsideItsBorderACustomColourGivesWayToATranslucentSection)
{
    TsPanel* p = NewPanel<TsPanel>(Form.get(), TRect(10, 10, 130, 50));
    p->SetShowCaption(false);
    p->SetColor(TColor(0x2040C0));
    p->SkinData()->SetCustomColor(true);
    ASSERT_GT(SkinBorderMaxWidth(p->SkinData()), 0) << "the section has a border";
    TsGeneralData& panel = Manager->gd[size_t(p->SkinData()->SkinIndex)];
    const int kept = panel.Transparency;
    for (int t : {0, 50, 100}) {
        SCOPED_TRACE(t);
        panel.Transparency = t;  // the skin edited in memory
        auto b = Painted();
        const TColor want = t == 50 ? ColorToRGB(MixColors(FormColour(), ColorToRGB(panel.Color), 0.5))
                                    : TColor(0x2040C0);
        EXPECT_EQ(Px(b.get(), 70, 30), want);
    }
    panel.Transparency = kept;
}

// The rows of R that hold Colour: first and last (-1, -1 when none).
std::pair<int, int> RowsWith(TBitmap* Bmp, const TRect& R, TColor Colour)
{
    int first = -1, last = -1;
    for (int y = R.top; y < R.bottom; ++y)
        if (CountColor(Bmp, TRect(R.left, y, R.right, y + 1), Colour) > 0) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last};
}

TEST_F(Panels, CaptionIsCentredOnTheFullHeightWhateverTheBevelsAndFollowsAlignment)
{
    TsPanel* plain = NewPanel<TsPanel>(Form.get(), TRect(10, 10, 150, 60));
    TsPanel* bevelled = NewPanel<TsPanel>(Form.get(), TRect(160, 10, 300, 60));
    for (TsPanel* p : {plain, bevelled})
        p->SetCaption(L"Wg");
    bevelled->SetBevelOuter(bvRaised);
    bevelled->SetBevelInner(bvLowered);
    bevelled->SetBevelWidth(4);
    bevelled->SetBorderWidth(2);
    EXPECT_EQ(bevelled->BevelInset(), 10);
    TsPanel* left = NewPanel<TsPanel>(Form.get(), TRect(10, 80, 150, 120));
    left->SetCaption(L"Wg");
    left->SetAlignment(taLeftJustify);
    TsPanel* right = NewPanel<TsPanel>(Form.get(), TRect(160, 80, 300, 120));
    right->SetCaption(L"Wg");
    right->SetAlignment(taRightJustify);
    auto b = Painted();
    SaveArtifact(b.get(), "panels_captions.png");
    const TColor text = ColorToRGB(Manager->gd[size_t(Manager->GetSkinIndex(L"PANEL"))].FontColor[1]);
    auto rowsPlain = RowsWith(b.get(), TRect(11, 11, 149, 59), text);
    auto rowsBevelled = RowsWith(b.get(), TRect(161, 11, 299, 59), text);
    ASSERT_GE(rowsPlain.first, 0);
    EXPECT_EQ(rowsPlain, rowsBevelled);
    // Left-justified text starts within the inset, right-justified ends there.
    int leftmost = 1000, rightmost = -1;
    for (int x = 11; x < 149; ++x)
        if (CountColor(b.get(), TRect(x, 81, x + 1, 119), text) > 0)
            leftmost = std::min(leftmost, x);
    for (int x = 161; x < 299; ++x)
        if (CountColor(b.get(), TRect(x, 81, x + 1, 119), text) > 0)
            rightmost = std::max(rightmost, x);
    EXPECT_LT(leftmost, 10 + 20);
    EXPECT_GT(rightmost, 300 - 20);
}

TEST_F(Panels, ChildAsksThePanelForItsBackground)
{
    TsPanel* outer = NewPanel<TsPanel>(Form.get(), TRect(10, 10, 210, 110));
    outer->SkinData()->SetSkinSection(L"DRAGBAR");  // a gradient: the panel keeps a cache
    TsPanel* inner = NewPanel<TsPanel>(outer, TRect(20, 30, 120, 70));
    inner->SkinData()->SetSkinSection(L"DRAGBAR");
    Painted();
    TkvBGInfo info = AskBG(outer);
    ASSERT_EQ(info.BgType, btCache);
    EXPECT_EQ(info.Bmp, outer->SkinData()->CacheBmp());
    // The inner panel's picture is the outer's cache where it lies.
    TCacheInfo ci = BGInfoToCI(&info);
    EXPECT_TRUE(ci.Ready);
    auto b = Painted();
    SaveArtifact(b.get(), "panels_nested.png");
    // Gradients run top to bottom: the outer's row at the inner's top shows
    // through nowhere (the inner paints its own section), but the outer's
    // own rows above and below differ.
    EXPECT_NE(Px(b.get(), 15, 12), Px(b.get(), 15, 105));
}

TEST_F(Panels, ChainRepaintsOnlyWhenSomethingBehindChanged)
{
    // form -> outer panel (cached) -> inner panel (cached); the inner's
    // OnPaint runs each time its cache is rebuilt.
    struct Rebuilds {
        int N = 0;
        void Paint(TObject*, TCanvas*) { ++N; }
    } rebuilds;
    TsPanel* outer = NewPanel<TsPanel>(Form.get(), TRect(10, 10, 210, 110));
    outer->SkinData()->SetSkinSection(L"DRAGBAR");
    TsPanel* inner = NewPanel<TsPanel>(outer, TRect(20, 30, 120, 70));
    inner->SkinData()->SetSkinSection(L"DRAGBAR");
    inner->SetOnPaint(Bind(&rebuilds, &Rebuilds::Paint));
    Painted();
    const int first = rebuilds.N;
    EXPECT_GE(first, 1);
    Painted();
    Painted();
    EXPECT_EQ(rebuilds.N, first) << "nothing behind changed";
    // The outer panel grows: what lies behind the inner one changed.
    outer->SetHeight(150);
    // (nothing set by hand: the change reaches the inner panel by itself)
    Painted();
    EXPECT_GT(rebuilds.N, first);
}

// A gradient runs over the panel's new size once it is resized: a
// see-through child shows on the screen what lies behind it now, as a fresh
// paint shows it, whether the resize moved it (its anchors follow an edge
// that moved) or left it where it was (its anchors follow an edge that did
// not move, or none).
TEST_F(Panels, AResizedGradientRepaintsTheChildrenStandingOnIt)
{
    enum class Grows { Height, Width, Both };
    struct Case {
        const char* Name;
        TAnchors Anchors;
        Grows Resize;
    };
    const TAnchors none{akLeft, akTop}, right{akTop, akRight}, bottom{akLeft, akBottom}, corner{akRight, akBottom},
        stretched{akLeft, akTop, akRight};
    const Case cases[] = {
        {"none, taller", none, Grows::Height},          {"none, wider", none, Grows::Width},
        {"none, both", none, Grows::Both},              {"right, taller", right, Grows::Height},
        {"right, wider", right, Grows::Width},          {"right, both", right, Grows::Both},
        {"bottom, taller", bottom, Grows::Height},      {"bottom, wider", bottom, Grows::Width},
        {"bottom, both", bottom, Grows::Both},          {"corner, taller", corner, Grows::Height},
        {"corner, wider", corner, Grows::Width},        {"corner, both", corner, Grows::Both},
        {"stretched, taller", stretched, Grows::Height}, {"stretched, wider", stretched, Grows::Width},
    };
    Form->Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Form->SetBounds(0, 0, 240, 140);
        TOwned<TsPanel> outer(New<TsPanel>(nullptr));
        outer->SetParent(Form.get());
        outer->SetBevelOuter(bvNone);
        outer->SetAlign(alClient);
        // The gradient runs along the edge that grows: top to bottom, or
        // across for a wider panel.
        outer->SkinData()->SetSkinSection(c.Resize == Grows::Width ? L"PROGRESSV" : L"DRAGBAR");
        TsPanel* child = New<TsPanel>(outer.get());
        child->SetParent(outer.get());
        child->SetBevelOuter(bvNone);
        child->SetBounds(20, 30, 100, 40);
        child->SetAnchors(c.Anchors);
        child->SkinData()->SetSkinSection(L"CHECKBOX");  // shows what lies behind it
        ::UpdateWindow(Form->Handle());
        DispatchPendingMessages();
        const auto onScreen = [&] {
            TOwned<TBitmap> b(New<TBitmap>(child->Width(), child->Height(), pf24bit));
            HDC dc = ::GetDC(child->Handle());
            ::BitBlt(b->Canvas()->Handle(), 0, 0, child->Width(), child->Height(), dc, 0, 0, SRCCOPY);
            ::ReleaseDC(child->Handle(), dc);
            ::GdiFlush();
            return b;
        };
        const auto differing = [&](TBitmap* A, TBitmap* B) {
            int n = 0;
            for (int y = 0; y < child->Height(); ++y)
                for (int x = 0; x < child->Width(); ++x)
                    n += Px(A, x, y) != Px(B, x, y);
            return n;
        };
        const TRect placed = child->BoundsRect();
        const auto before = onScreen();

        const int dw = c.Resize == Grows::Height ? 0 : 200, dh = c.Resize == Grows::Width ? 0 : 200;
        Form->SetBounds(0, 0, Form->Width() + dw, Form->Height() + dh);
        DispatchPendingMessages();
        const auto shown = onScreen();
        const bool follows = (dw && c.Anchors.Contains(akRight)) || (dh && c.Anchors.Contains(akBottom));
        ASSERT_EQ(child->BoundsRect() != placed, follows) << "the anchors place the child";
        ::RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const auto fresh = onScreen();
        EXPECT_GT(differing(before.get(), fresh.get()), 0) << "the gradient behind the child changed";
        EXPECT_EQ(differing(shown.get(), fresh.get()), 0) << "the old background left on the screen";
    }
    Form->Hide();
}

// A child window gets no WM_ACTIVATEAPP: the bar takes its colour from its
// top-level form's activation, also when it reached the form on a panel,
// and from its new form when it moves.
TEST_F(Panels, TheDragBarsColourFollowsItsFormsActivation)
{
    const TWndMethod formProc = Form->WindowProc;
    Form->Show();
    TsPanel* holder = New<TsPanel>(Form.get());
    TsDragBar* bar = New<TsDragBar>(Form.get());
    bar->SetParent(holder);  // not on a form yet
    holder->SetParent(Form.get());
    bar->HandleNeeded();
    TOwned<TForm> other(TForm::CreateNew(Application));
    other->SetBounds(330, 0, 200, 100);
    other->Show();
    const TWndMethod otherProc = other->WindowProc;
    auto activate = [](TForm* F) {
        ::SetForegroundWindow(F->Handle());
        ::SetActiveWindow(F->Handle());
    };
    const std::pair<TForm*, TColor> steps[] = {
        {Form.get(), clActiveCaption}, {other.get(), clInactiveCaption}, {Form.get(), clActiveCaption}};
    for (auto [form, colour] : steps) {
        activate(form);
        ASSERT_TRUE(form->Active());
        EXPECT_EQ(bar->Color(), colour) << (form == Form.get() ? "its form" : "the other form") << " active";
    }
    // Unskinned, the panel shows the colour.
    Manager->SetActive(false);
    activate(other.get());
    auto b = Painted();
    const TPoint centre = Form->ScreenToClient(bar->ClientToScreen(TPoint(bar->Width() / 2, bar->Height() / 2)));
    EXPECT_EQ(Px(b.get(), centre.x, centre.y), ColorToRGB(clInactiveCaption));
    Manager->SetActive(true);

    // Moved to the active form, the bar takes that form's state at once.
    bar->SetParent(other.get());
    EXPECT_EQ(bar->Color(), clActiveCaption);
    activate(Form.get());
    EXPECT_EQ(bar->Color(), clInactiveCaption);
    EXPECT_TRUE(Form->WindowProc == formProc) << "the old form is left alone";
    // The bar goes before its form, and another with its form.
    FreeAndNil(bar);
    EXPECT_TRUE(other->WindowProc == otherProc);
    auto* last = New<TsDragBar>(other.get());
    last->SetParent(other.get());
    other.reset();
    activate(Form.get());
    EXPECT_TRUE(Form->Active());
}

TEST_F(Panels, DragBarDragsItsFormWithTheLeftButtonOnly)
{
    TsDragBar* bar = New<TsDragBar>(Form.get());
    bar->SetParent(Form.get());
    EXPECT_EQ(bar->Align(), alTop);
    EXPECT_EQ(bar->Height(), 20);
    EXPECT_EQ(bar->SkinData()->SkinSection(), UnicodeString(L"DRAGBAR"));
    EXPECT_EQ(bar->DraggedControl(), nullptr) << "made in code: nothing to drag yet";
    auto b = Painted();
    SaveArtifact(b.get(), "panels_dragbar.png");
    // The bar's gradient: its top row is lighter than its bottom one.
    EXPECT_NE(Px(b.get(), 100, 0), Px(b.get(), 100, 19));

    // Activation colours (a child gets them from its form's activation).
    bar->FormActivated(false);
    EXPECT_EQ(bar->Color(), clInactiveCaption);
    bar->FormActivated(true);
    EXPECT_EQ(bar->Color(), clActiveCaption);

    // A dragged control that is freed is forgotten.
    TsPanel* target = New<TsPanel>(Form.get());
    bar->SetDraggedControl(target);
    FreeAndNil(target);
    EXPECT_EQ(bar->DraggedControl(), nullptr);
}

// A grip painted the class library's way (here its section is missing from
// the skin) copies the corner behind its linked control.
TEST_F(Panels, GripCopiesTheCornerBehindItsLinkedControlClipped)
{
    TsPanel* outer = NewPanel<TsPanel>(Form.get(), TRect(10, 10, 110, 90));
    outer->SkinData()->SetSkinSection(L"DRAGBAR");
    TsPanel* linked = NewPanel<TsPanel>(outer, TRect(50, 40, 100, 80));
    linked->SkinData()->SetSkinSection(L"DRAGBAR");  // cached: it answers with its picture
    TsGrip* grip = NewPanel<TsGrip>(Form.get(), TRect(200, 150, 220, 170));
    grip->SkinData()->SetSkinSection(L"NOSUCHSECTION");
    ASSERT_FALSE(grip->SkinData()->Skinned());
    grip->Transparent = true;
    grip->SetLinkedControl(linked);
    auto b = Painted();
    SaveArtifact(b.get(), "panels_grip.png");
    // The grip shows the bottom-right 20 x 20 of the linked panel's picture:
    // grip (5, 5) is linked (35, 25), at (95, 75) on the form.
    for (int y : {0, 5, 19})
        EXPECT_EQ(Px(b.get(), 205, 150 + y), Px(b.get(), 95, 70 + y)) << y;
    // With an offset that reaches past the bitmap nothing is read beyond it.
    linked->SetBounds(90, 70, 60, 60);
    Painted();
}

TEST_F(Panels, GripForgetsALinkedControlThatIsFreedFirst)
{
    TsPanel* linked = NewPanel<TsPanel>(Form.get(), TRect(10, 10, 110, 90));
    TsGrip* grip = NewPanel<TsGrip>(Form.get(), TRect(200, 150, 220, 170));
    grip->SkinData()->SetSkinSection(L"NOSUCHSECTION");  // painted the class library's way
    grip->Transparent = true;
    grip->SetLinkedControl(linked);
    Painted();
    delete linked;
    EXPECT_EQ(grip->LinkedControl(), nullptr);
    // Painted again, it fills itself as without a linked control.
    auto b = Painted();
    const auto colours = Colours(b.get(), grip->BoundsRect());
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours.begin()->first, ColorToRGB(grip->Color()));
}

TEST_F(Panels, ColorsPanelCellsAndSelectionFrames)
{
    TsColorsPanel* p = New<TsColorsPanel>(Form.get());
    p->SetParent(Form.get());
    p->SetBounds(10, 10, 140, 60);
    TOwned<TStringList> list(New<TStringList>());
    list->Add(L"FF0000");
    list->Add(L"00FF00");
    list->Add(L"0000FF");
    p->SetColors(list.get());
    p->HandleNeeded();
    p->SetItemIndex(1);
    auto b = Painted();
    SaveArtifact(b.get(), "panels_colors.png");
    EXPECT_EQ(Px(b.get(), 10 + 16, 10 + 16), 0x0000FF);
    EXPECT_EQ(Px(b.get(), 10 + 43, 10 + 16), 0x00FF00);
    EXPECT_EQ(Px(b.get(), 10 + 70, 10 + 16), 0xFF0000);
    // Cell 1 at (33, 6, 54, 27): white one pixel out, black two out.
    EXPECT_EQ(Px(b.get(), 10 + 32, 10 + 16), 0xFFFFFF);
    EXPECT_EQ(Px(b.get(), 10 + 31, 10 + 16), 0x000000);
    EXPECT_NE(Px(b.get(), 10 + 5, 10 + 16), 0x000000) << "cell 0 is not framed";

    // A click between cells 0 and 1 selects cell 0; outside every grown cell clears.
    p->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 10));
    p->Perform(WM_LBUTTONUP, 0, MAKELPARAM(30, 10));
    EXPECT_EQ(p->ItemIndex(), 0);
    // The grown cells cover the default 140 x 60; a wider panel has room outside them.
    p->SetWidth(200);
    p->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(180, 30));
    p->Perform(WM_LBUTTONUP, 0, MAKELPARAM(180, 30));
    EXPECT_EQ(p->ItemIndex(), -1);
    EXPECT_EQ(p->ColorValue(), 0xFFFFFF);

    // An OnPaint handler draws the grid itself: the panel paints neither
    // its cells nor the selection's frames, skinned or not.
    struct Handler {
        void Paint(TObject*, TCanvas*) {}
    } handler;
    p->SetItemIndex(1);
    p->SetOnPaint(Bind(&handler, &Handler::Paint));
    for (bool skinned : {true, false}) {
        SCOPED_TRACE(skinned ? "skinned" : "unskinned");
        Manager->SetActive(skinned);
        auto c = Painted();
        EXPECT_NE(Px(c.get(), 10 + 43, 10 + 16), 0x00FF00) << "no cell";
        EXPECT_NE(Px(c.get(), 10 + 32, 10 + 16), 0xFFFFFF) << "no white frame";
        EXPECT_NE(Px(c.get(), 10 + 31, 10 + 16), 0x000000) << "no black frame";
    }
    Manager->SetActive(true);
}

TEST_F(Panels, StreamedByClassNameAndTheStreamedBarDragsItsForm)
{
    TOwned<TForm> form(TForm::CreateNew(Application));
    ReadComponentFromText(L"object F: TForm\n"
                          L"  object Body: TsPanel\n"
                          L"    Caption = 'body'\n"
                          L"    object Bar: TsDragBar\n"
                          L"    end\n"
                          L"    object Box: TsContainer\n"
                          L"    end\n"
                          L"    object Grip: TsGrip\n"
                          L"    end\n"
                          L"    object Palette: TsColorsPanel\n"
                          L"      ColCount = 2\n"
                          L"      RowCount = 1\n"
                          L"      ItemIndex = 1\n"
                          L"    end\n"
                          L"    object Std: TsStdColorsPanel\n"
                          L"    end\n"
                          L"  end\n"
                          L"end",
                          form.get());
    for (const wchar_t* name : {L"Body", L"Bar", L"Box", L"Grip", L"Palette", L"Std"})
        EXPECT_NE(dynamic_cast<TsPanel*>(form->FindComponent(name)), nullptr);
    auto* bar = dynamic_cast<TsDragBar*>(form->FindComponent(L"Bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->DraggedControl(), form.get()) << "read from a form resource: drags its form";
    auto* palette = dynamic_cast<TsColorsPanel*>(form->FindComponent(L"Palette"));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->CellCount(), 2);
    EXPECT_EQ(palette->ItemIndex(), 1);
    EXPECT_EQ(palette->Count(), 10) << "the ten entries made before RowCount shrank stay";
}

TEST_F(Panels, AStreamedItemIndexWaitsForTheGridItNames)
{
    // A resource may give ItemIndex before the grid's size (the writer puts
    // it before RowCount): the index is checked once the grid is read whole.
    struct Case {
        const wchar_t* Index;
        int Loaded;
    } const cases[] = {{L"12", 12}, {L"47", 47}, {L"48", -1}, {L"-3", -1}};
    for (const Case& c : cases) {
        TOwned<TForm> form(TForm::CreateNew(Application));
        ReadComponentFromText(UnicodeString(L"object F: TForm\n"
                                            L"  object Palette: TsColorsPanel\n"
                                            L"    ItemIndex = ") +
                                  c.Index +
                                  L"\n"
                                  L"    ColCount = 8\n"
                                  L"    RowCount = 6\n"
                                  L"  end\n"
                                  L"end",
                              form.get());
        auto* palette = dynamic_cast<TsColorsPanel*>(form->FindComponent(L"Palette"));
        ASSERT_NE(palette, nullptr);
        SCOPED_TRACE(testing::PrintToString(UnicodeString(c.Index)));
        ASSERT_EQ(palette->CellCount(), 48);
        EXPECT_EQ(palette->ItemIndex(), c.Loaded);
        for (const TsColInfo& cell : palette->ColorsArray)
            EXPECT_EQ(cell.Selected, cell.Index == c.Loaded) << cell.Index;
    }
}

TEST_F(Panels, TeardownInAnyOrderLeaksNothing)
{
    auto round = [&](int order) {
        TsPanel* outer = NewPanel<TsPanel>(Form.get(), TRect(10, 10, 210, 110));
        outer->SkinData()->SetSkinSection(L"DRAGBAR");
        TsPanel* inner = NewPanel<TsPanel>(outer, TRect(20, 30, 120, 70));
        TsColorsPanel* colors = New<TsColorsPanel>(Form.get());
        colors->SetParent(inner);
        colors->SetItemIndex(2);
        TsDragBar* bar = New<TsDragBar>(Form.get());
        bar->SetParent(outer);
        bar->SetDraggedControl(inner);
        Painted();
        switch (order) {
        case 0:
            delete outer;  // its children go with it
            break;
        case 1:
            delete colors;
            delete inner;
            delete bar;
            delete outer;
            break;
        default:
            outer->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_SKIN_REMOVE), reinterpret_cast<LPARAM>(Manager));
            Painted();
            delete inner;  // the colours panel with it
            delete bar;
            delete outer;
            break;
        }
        Painted();
    };
    round(0);
    const TResourceCount before = CountResources();
    for (int order = 0; order < 3; ++order)
        round(order);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

} // namespace

namespace {

// A panel that counts the prints it gets.
class TPrintCount : public TsPanel {
public:
    using TsPanel::TsPanel;
    int Prints = 0;
    void WndProc(TMessage& Message) override
    {
        Prints += Message.Msg == WM_PRINT;
        TsPanel::WndProc(Message);
    }
};

} // namespace

// Printed (WM_PRINT, or a picture of the control tree as the animations
// take it) without a skin, or with a skin that lacks its section, every
// panel shows its plain look: nothing of the target is left as it was, and
// the print is what the panel paints, pixel for pixel (its windowed
// children, which a print of the panel alone leaves out, aside).
TEST_F(Panels, EveryPanelPrintsWithoutASkinOrItsSection)
{
    using TMake = std::function<TsPanel*(TWinControl*, const TRect&)>;
    auto make = [&]<class T>(T*) -> TMake {
        return [this](TWinControl* P, const TRect& R) { return static_cast<TsPanel*>(NewPanel<T>(P, R)); };
    };
    const struct {
        const char* Name;
        TMake Make;
    } kinds[] = {
        {"panel", make(static_cast<TsPanel*>(nullptr))},
        {"drag bar", make(static_cast<TsDragBar*>(nullptr))},
        {"container", make(static_cast<TsContainer*>(nullptr))},
        {"grip", make(static_cast<TsGrip*>(nullptr))},
        {"colours panel", make(static_cast<TsColorsPanel*>(nullptr))},
        {"standard colours panel", make(static_cast<TsStdColorsPanel*>(nullptr))},
        {"month calendar", make(static_cast<TsMonthCalendar*>(nullptr))},
    };
    constexpr TColor untouched = TColor(0xFF00FF);
    for (int way = 0; way < 2; ++way)
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(k.Name) + (way ? ", the section missing" : ", no skin"));
            Manager->SetActive(way == 1);
            TsPanel* p = k.Make(Form.get(), TRect(10, 10, 190, 170));
            p->SetCaption(L"Printed");
            if (way == 1)
                p->SkinData()->SetSkinSection(L"NOSUCHSECTION");
            ASSERT_FALSE(p->SkinData()->Skinned());
            const TRect all(0, 0, p->Width(), p->Height());
            TOwned<TBitmap> printed(New<TBitmap>(p->Width(), p->Height(), pf24bit));
            FillDC(printed->Canvas()->Handle(), all, untouched);
            ::SendMessageW(p->Handle(), WM_PRINT, WPARAM(printed->Canvas()->Handle()), PRF_CLIENT | PRF_ERASEBKGND);
            ::GdiFlush();
            EXPECT_EQ(CountColor(printed.get(), all, untouched), 0) << "WM_PRINT";
            TOwned<TBitmap> painted(New<TBitmap>(p->Width(), p->Height(), pf24bit));
            FillDC(painted->Canvas()->Handle(), all, untouched);
            p->PaintTo(painted->Canvas()->Handle(), 0, 0);
            ::GdiFlush();
            int compared = 0, differ = 0;
            for (int y = 0; y < p->Height(); ++y)
                for (int x = 0; x < p->Width(); ++x) {
                    bool child = false;
                    for (int i = 0; i < p->ControlCount() && !child; ++i)
                        child = dynamic_cast<TWinControl*>(p->Controls(i)) && p->Controls(i)->Visible() &&
                                p->Controls(i)->BoundsRect().Contains(TPoint(x, y));
                    if (child)
                        continue;
                    ++compared;
                    differ += Px(printed.get(), x, y) != Px(painted.get(), x, y);
                }
            EXPECT_GT(compared, 100);
            EXPECT_EQ(differ, 0) << "the print is the painted look";
            TOwned<TBitmap> tree(New<TBitmap>(p->Width(), p->Height(), pf24bit));
            FillDC(tree->Canvas()->Handle(), all, untouched);
            SkinPaintTo(tree.get(), p, 0, 0, nullptr);
            ::GdiFlush();
            EXPECT_EQ(CountColor(tree.get(), all, untouched), 0) << "SkinPaintTo";
            // A grip is a fill of its colour; the others show more.
            if (dynamic_cast<TsGrip*>(p))
                EXPECT_EQ(Colours(tree.get(), all).size(), 1u) << "a fill";
            else
                EXPECT_GT(Colours(tree.get(), all).size(), 1u) << "more than a fill";
            delete p;
        }
    Manager->SetActive(true);
}

// A picture of a control tree prints a panel, skinned or not: the panel
// paints its own look without a skin.
TEST_F(Panels, APictureOfTheTreePrintsPanelsSkinnedOrNot)
{
    for (bool skinned : {true, false}) {
        SCOPED_TRACE(skinned);
        Manager->SetActive(skinned);
        auto* p = NewPanel<TPrintCount>(Form.get(), TRect(10, 10, 110, 60));
        TOwned<TBitmap> b(New<TBitmap>(100, 50, pf24bit));
        SkinPaintTo(b.get(), p, 0, 0, nullptr);
        EXPECT_EQ(p->Prints, 1);
        delete p;
    }
    Manager->SetActive(true);
}

// Skinned, the grip is a panel of its section: the built-in skin's
// see-through "CHECKBOX" shows what lies behind it and nothing of its own,
// linked or not.  Without a skin it is a plain fill of its colour.
TEST_F(Panels, TheSkinnedGripIsAPanelOfItsSectionAndThePlainOneAFill)
{
    TsPanel* host = NewPanel<TsPanel>(Form.get(), TRect(180, 130, 240, 190));
    host->SkinData()->SetSkinSection(L"DRAGBAR");  // a gradient from top to bottom
    host->SetShowCaption(false);
    TsGrip* grip = NewPanel<TsGrip>(host, TRect(36, 36, 60, 60));
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked);
        grip->Transparent = linked;
        grip->SetLinkedControl(linked ? host : nullptr);
        TOwned<TBitmap> b = Painted();
        // Each row of the grip shows the host's row beside it.
        int differ = 0;
        for (int y = 166; y < 190; ++y)
            for (int x = 216; x < 240; ++x)
                differ += Px(b.get(), x, y) != Px(b.get(), 200, y);
        EXPECT_EQ(differ, 0);
    }
    grip->Transparent = false;
    grip->SetLinkedControl(nullptr);
    Manager->SetActive(false);
    TOwned<TBitmap> b = Painted();
    const auto colours = Colours(b.get(), TRect(216, 166, 240, 190));
    EXPECT_EQ(colours.size(), 1u) << "nothing drawn over the fill";
    EXPECT_EQ(colours.begin()->first, ColorToRGB(grip->Color()));
    Manager->SetActive(true);
}

// A see-through panel on a form without a skinner, two check boxes filling
// it: the form's colour changed, the panel and its check boxes show the
// new colour once the messages have run, as a fresh paint shows them.
TEST_F(Panels, ASeeThroughPanelShowsItsFormsNewColour)
{
    Manager->SetFSkinningRules(TkvSkinningRules{srStdDialogs});  // no skinner for the form
    Form->Show();
    ASSERT_FALSE(GetBoolMsg(Form->Handle(), SMC_IS_SKINNED)) << "the form has no skinner";
    TsPanel* panel = NewPanel<TsPanel>(Form.get(), TRect(20, 20, 100, 100));
    panel->SkinData()->SetSkinSection(L"CHECKBOX");  // shows what lies behind it
    panel->SetShowCaption(false);
    for (int i = 0; i < 2; ++i) {
        auto* box = New<TsCheckBox>(panel);
        box->SetParent(panel);
        box->SetBounds(0, 40 * i, 80, 40);
        box->SetCaption(L"Box");
    }
    ASSERT_TRUE(PumpMessagesUntil(NothingWaiting));
    const auto onScreen = [&] {
        TOwned<TBitmap> b(New<TBitmap>(80, 80, pf24bit));
        HDC dc = ::GetDC(Form->Handle());
        ::BitBlt(b->Canvas()->Handle(), 0, 0, 80, 80, dc, 20, 20, SRCCOPY);
        ::ReleaseDC(Form->Handle(), dc);
        ::GdiFlush();
        return b;
    };
    const auto before = onScreen();
    Form->SetColor(TColor(0x3080C0));
    ASSERT_TRUE(PumpMessagesUntil(NothingWaiting));
    const auto shown = onScreen();
    ::RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const auto fresh = onScreen();
    int changed = 0, stale = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            changed += Px(before.get(), x, y) != Px(fresh.get(), x, y);
            stale += Px(shown.get(), x, y) != Px(fresh.get(), x, y);
        }
    EXPECT_GT(changed, 80 * 80 / 2) << "the new colour shows behind the panel";
    EXPECT_EQ(stale, 0) << "of 6400 pixels, the old colour left";
    Form->Hide();
}
