// The skinned speed button: layout tables with the text size given, its
// looks against the built-in skin's sections painted by the engine, groups,
// the drop-down menu (closed by a message-filter hook), hints, fades stepped
// by hand, and teardown in the awkward moments.
#include <gtest/gtest.h>

#include <windows.h>

#include "classlib/controls/ActnList.h"
#include "classlib/controls/Menus.h"
#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/core/sFade.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/paint/kvAlphaImageList.h"
#include "support/ControlsFixture.h"
#include "support/FakeInput.h"
#include "support/ResourceCount.h"

using namespace ctltest;

namespace {

// ---------------------------------------------------------------------------
// Layout, with the text and glyph sizes given.
class TLayoutButton : public TsSpeedButton {
public:
    using TsSpeedButton::TsSpeedButton;
    // The layout tests set these fields to drive CaptionRect and ImgRect without a real font or
    // glyph: Text stands for the measured text size, GW and GH for the glyph size, and State for
    // the button's state. In this file, State 2 is the pressed state.
    TSize Text{30, 14};
    int GW = 16, GH = 16, State = 0;
    TSize TextRectSize() override { return Text; }
    int GlyphWidth() override { return GW; }
    int GlyphHeight() override { return GH; }
    int CurrentState() override { return State; }
};

// One expected result, unpressed and unreflected, for a layout and alignment. In every row the
// caption rect is 33 wide, three more than the 30-pixel text. For the vertical layouts the glyph
// top is (40 - 16 - 4 - 14) div 2 = 3, and the caption starts at 19 + 4 = 23.
struct LayoutCase {
    TButtonLayout Layout;
    TAlignment Alignment;
    TRect Caption, Image;
};

// 100 x 40, text 30 x 14, glyph 16 x 16, Spacing 4, Margin -1: the group
// glyph + 4 + text is 50 wide, 25 left over on each side when centred.
const LayoutCase kLayouts[] = {
    {blGlyphLeft, taLeftJustify, {18, 13, 52, 27}, {0, 12, 16, 28}},
    {blGlyphLeft, taCenter, {44, 13, 77, 27}, {25, 12, 41, 28}},
    {blGlyphLeft, taRightJustify, {69, 13, 102, 27}, {50, 12, 66, 28}},
    {blGlyphRight, taLeftJustify, {-1, 13, 32, 27}, {30, 12, 46, 28}},
    {blGlyphRight, taCenter, {24, 13, 57, 27}, {59, 12, 75, 28}},
    {blGlyphRight, taRightJustify, {49, 13, 82, 27}, {84, 12, 100, 28}},
    {blGlyphTop, taCenter, {34, 23, 67, 37}, {43, 3, 59, 19}},
    {blGlyphBottom, taCenter, {34, 3, 67, 17}, {43, 21, 59, 37}},
};

// R is taken by value, so the caller's rect stays as it was; only the returned copy is shifted.
TRect Moved(TRect R, int Dx, int Dy)
{
    ::OffsetRect(&R, Dx, Dy);
    return R;
}

// Each table row is checked four times, for pressed and unpressed, reflected and not. Pressing
// shifts both rects by one pixel right and down. Reflection lifts only the image, by 16 / 6 = 2 in
// integer arithmetic.
TEST(SpeedButtonLayout, CaptionAndImageRectsForEveryLayoutAlignmentPressedAndReflected)
{
    TOwned<TLayoutButton> b(New<TLayoutButton>(nullptr));
    b->SetBounds(0, 0, 100, 40);
    b->SetCaption(L"text");
    for (const LayoutCase& c : kLayouts)
        for (int pressed = 0; pressed < 2; ++pressed)
            for (int reflected = 0; reflected < 2; ++reflected) {
                // Labels any failure with the combination it came from, since one test walks all
                // 32 cases.
                SCOPED_TRACE(testing::Message() << "layout " << c.Layout << " alignment " << c.Alignment
                                                << " pressed " << pressed << " reflected " << reflected);
                b->SetLayout(c.Layout);
                b->SetAlignment(c.Alignment);
                // CurrentState is overridden, so setting the field is enough to make the layout
                // see a pressed button.
                b->State = pressed ? 2 : 0;
                b->SetReflected(reflected != 0);
                EXPECT_TRUE(b->CaptionRect() == Moved(c.Caption, pressed, pressed));
                // The reflection below the glyph lifts it by a sixth of its height.
                EXPECT_TRUE(b->ImgRect() == Moved(c.Image, pressed, pressed - (reflected ? 16 / 6 : 0)));
            }
}

// The arrow zone and the margin both come off the width before the glyph-and-text group is placed.
TEST(SpeedButtonLayout, MarginAndArrowZoneNarrowTheGroup)
{
    TOwned<TLayoutButton> b(New<TLayoutButton>(nullptr));
    b->SetBounds(0, 0, 100, 40);
    b->SetCaption(L"text");
    b->SetMargin(2);  // GenMargin 5
    b->SetButtonStyle(tbsDropDown);
    b->SetWidth(100);
    // The drop-down style reserves 16 pixels at the right for the arrow.
    EXPECT_EQ(b->ArrowWidth(), 16);
    // (100 - 16 - 16 - 4 - 30) div 2 - 5 = 12 on each side of the group.
    EXPECT_TRUE(b->CaptionRect() == TRect(36, 13, 69, 27));
    // The glyph starts at 12 + 5 = 17, and the caption at 17 + 16 + 4 - 1 = 36, matching the
    // table's one-pixel lead.
    EXPECT_TRUE(b->ImgRect() == TRect(17, 12, 33, 28));
    // Width less twice the Margin property and the arrow, less glyph and spacing.
    EXPECT_EQ(b->MaxCaptionWidth(), 100 - 4 - 16 - 16 - 4);
    // No caption: no spacing, the glyph alone is centred.
    b->Text = {0, 0};
    b->SetCaption(L"");
    // An empty caption with a zero text size leaves no room to report at all.
    EXPECT_EQ(b->MaxCaptionWidth(), 0);
    // With no text and no spacing, (100 - 16 - 16) div 2 = 34, written here as GenMargin 5 plus
    // 29.
    EXPECT_TRUE(b->ImgRect() == TRect(5 + 29, 12, 5 + 29 + 16, 28));
}

// The glyph size comes from Glyph when one is set, and from the image list only when ImageIndex
// picks a valid image.
TEST(SpeedButtonLayout, GlyphSizeTakesGlyphBeforeImageList)
{
    TOwned<TImageList> list(New<TImageList>(nullptr));
    list->SetWidth(20);
    list->SetHeight(10);
    TOwned<TBitmap> image(New<TBitmap>(20, 10, pf24bit));
    list->Add(image.get(), nullptr);
    TOwned<TsSpeedButton> b(New<TsSpeedButton>(nullptr));
    // With neither a glyph nor images, the size is zero.
    EXPECT_EQ(b->GlyphWidth(), 0);
    b->SetImages(list.get());
    EXPECT_EQ(b->GlyphWidth(), 0) << "ImageIndex -1 is not valid";
    b->SetImageIndex(0);
    EXPECT_EQ(b->GlyphWidth(), 20);
    EXPECT_EQ(b->GlyphHeight(), 10);
    TOwned<TBitmap> glyph(New<TBitmap>(32, 16, pf24bit));
    b->SetGlyph(glyph.get());
    // Two frames side by side split the 32-wide bitmap into 16-wide glyphs, so the width reported
    // is 16, not 32.
    b->SetNumGlyphs(2);
    EXPECT_EQ(b->GlyphWidth(), 16);
    EXPECT_EQ(b->GlyphHeight(), 16);
    // The list holds a single image, so index 5 is not valid and the Glyph's size still applies.
    b->SetImageIndex(5);
    EXPECT_EQ(b->GlyphWidth(), 16);
    // After loading, a valid image-list glyph wins and Glyph is cleared.
    b->SetImageIndex(0);
    // Loaded is called directly here, standing for the end of streaming.
    b->Loaded();
    EXPECT_TRUE(b->Glyph()->Empty());
    EXPECT_EQ(b->GlyphHeight(), 10);
    // Freeing the list elsewhere must reach the button, or Images would go on pointing at freed
    // memory.
    list.reset();
    EXPECT_EQ(b->Images(), nullptr) << "a freed list is forgotten";
}

// Blend is held to the range 0 to 100, and out-of-range values are clamped rather than refused.
TEST(SpeedButtonProps, BlendClampsShowCaptionKeepsTheCaptionAndDropDownWidens)
{
    TOwned<TsSpeedButton> b(New<TsSpeedButton>(nullptr));
    b->SetBlend(-5);
    EXPECT_EQ(b->GetBlend(), 0);
    b->SetBlend(150);
    EXPECT_EQ(b->GetBlend(), 100);

    b->SetCaption(L"Save");
    b->SetShowCaption(false);
    // ShowCaption only hides the text when it is painted; Caption keeps its value.
    EXPECT_EQ(b->Caption(), UnicodeString(L"Save")) << "stored with the form";
    EXPECT_TRUE(b->ShownCaption().empty());
    b->SetShowCaption(true);
    EXPECT_EQ(b->ShownCaption(), UnicodeString(L"Save"));

    const int w = b->Width();
    b->SetButtonStyle(tbsDropDown);
    // The drop-down style widens the button by the 16-pixel arrow zone, and leaving that style
    // gives the width back.
    EXPECT_EQ(b->Width(), w + 16);
    b->SetButtonStyle(tbsCheck);
    EXPECT_EQ(b->Width(), w);

    TOwned<TsTimerSpeedButton> t(New<TsTimerSpeedButton>(nullptr));
    // A timer speed button starts out four pixels narrower than it is high.
    EXPECT_EQ(t->Width(), t->Height() - 4);
}

// ---------------------------------------------------------------------------
// Painted buttons on a form.
TOwned<TBitmap> SectionOver(TsSkinManager* Manager, const wchar_t* Name, int State, int W, int H, TColor Back)
{
    // The caller owns the returned bitmap; it holds the section's look at W by H.
    TOwned<TBitmap> b(New<TBitmap>(W, H, pf24bit));
    TsCommonData data(nullptr, true);
    data.SetSkinManager(Manager);
    data.SetSkinSection(Name);
    TCacheInfo ci;
    // The section is painted over Back, so any transparent parts show the colour that lies behind
    // a real button.
    ci.FillColor = Back;
    PaintItem(&data, ci, true, State, TRect(0, 0, W, H), TPoint(0, 0), b.get(), true);
    return b;
}

// Pixels of R in A that differ from Want read from WantAt on.
int DiffAt(TBitmap* A, const TRect& R, TBitmap* Want, TPoint WantAt = TPoint(0, 0))
{
    // Counts mismatches rather than stopping at the first one, so a test can ask for zero, for
    // some, or for a share.
    int n = 0;
    for (int y = 0; y < R.Height(); ++y)
        for (int x = 0; x < R.Width(); ++x)
            n += Px(A, R.left + x, R.top + y) != Px(Want, WantAt.x + x, WantAt.y + y);
    return n;
}

// Uses the base fixture's Form, Manager, Painted and FormColour: buttons go on the form, and their
// looks are compared with sections painted by the same manager.
class SpeedButtons : public ControlsTest {
protected:
    // Buttons use the BUTTON section, so Want can paint the expected look. An empty set of
    // animation events lets state changes paint at once, unless a test sets events of its own.
    TsSpeedButton* NewButton(int X = 20, int Y = 20, int W = 60, int H = 24)
    {
        auto* b = New<TsSpeedButton>(Form.get());
        b->SkinData()->SetSkinSection(L"BUTTON");
        b->SetAnimatEvents(TkvAnimatEvents{});
        b->SetBounds(X, Y, W, H);
        b->SetParent(Form.get());
        return b;
    }
    // The default size matches NewButton's 60 by 24, so DiffAt can compare the whole button rect.
    TOwned<TBitmap> Want(int State, int W = 60, int H = 24)
    {
        return SectionOver(Manager, L"BUTTON", State, W, H, FormColour());
    }
    // Perform delivers the mouse messages straight to the control. The default point (5, 5) lies
    // in the button's body, away from a drop-down arrow zone.
    void Press(TControl* B, int X = 5, int Y = 5) { B->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y)); }
    void Release(TControl* B, int X = 5, int Y = 5) { B->Perform(WM_LBUTTONUP, 0, MAKELPARAM(X, Y)); }
    // Changes the manager's entry for the BUTTON section, so fading reaches every button that uses
    // it. It relies on the built-in skin having that section.
    void MakeFading(int Iterations)
    {
        auto& g = Manager->gd[size_t(Manager->GetSkinIndex(L"BUTTON"))];
        g.FadingEnabled = true;
        g.FadingIterations = Iterations;
    }
};

TEST_F(SpeedButtons, StatesShowTheSectionsLook)
{
    TsSpeedButton* b = NewButton();
    const TRect r = b->BoundsRect();
    EXPECT_EQ(DiffAt(Painted().get(), r, Want(0).get()), 0) << "normal";

    // Entering makes the button hot, state 1, which is painted with the section's second look.
    b->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(b->CurrentState(), 1);
    EXPECT_EQ(DiffAt(Painted().get(), r, Want(1).get()), 0) << "hot";

    Press(b);
    EXPECT_EQ(b->CurrentState(), 2);
    EXPECT_EQ(DiffAt(Painted().get(), r, Want(2).get()), 0) << "pressed";
    // Released without a click handler; the mouse then leaves, so nothing keeps the hot look.
    Release(b);
    b->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(DiffAt(Painted().get(), r, Want(0).get()), 0) << "back to normal";

    b->SetGroupIndex(3);
    // A group index with AllowAllUp lets Down be set and cleared freely.
    b->SetAllowAllUp(true);
    b->SetDown(true);
    EXPECT_EQ(DiffAt(Painted().get(), r, Want(2).get()), 0) << "down";

    // The class library's Flat changes nothing of the skinned look.
    b->SetDown(false);
    b->SetFlat(true);
    EXPECT_EQ(DiffAt(Painted().get(), r, Want(0).get()), 0) << "flat";

    // Check and text buttons draw as buttons.
    for (TToolButtonStyle s : {tbsCheck, tbsTextButton}) {
        b->SetButtonStyle(s);
        EXPECT_EQ(DiffAt(Painted().get(), r, Want(0).get()), 0) << s;
    }
}

TEST_F(SpeedButtons, DisabledLooksByKind)
{
    TsSpeedButton* b = NewButton();
    const TRect r = b->BoundsRect();
    auto normal = Want(0);
    const TColor back = FormColour();
    b->SetEnabled(false);

    // An empty set of kinds paints a disabled button exactly as an enabled one.
    b->SetDisabledKind(TsDisabledKind{});
    EXPECT_EQ(DiffAt(Painted().get(), r, normal.get()), 0) << "no kind: the enabled look";

    b->SetDisabledKind(TsDisabledKind{dkGrayed});
    auto grey = Painted();
    // Counts pixels whose red, green and blue differ; a grey pixel has all three equal.
    int coloured = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const TColor c = Px(grey.get(), x, y);
            coloured += GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c);
        }
    EXPECT_EQ(coloured, 0) << "grayed: every pixel grey";

    b->SetDisabledKind(TsDisabledKind{dkBlended});
    auto blended = Painted();
    int outside = 0, changed = 0;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
            const TColor got = Px(blended.get(), r.left + x, r.top + y), was = Px(normal.get(), x, y);
            // A one-level margin on each side allows for rounding in the blend.
            auto between = [](int v, int a, int b) { return v >= std::min(a, b) - 1 && v <= std::max(a, b) + 1; };
            outside += !between(GetRValue(got), GetRValue(was), GetRValue(back)) ||
                       !between(GetGValue(got), GetGValue(was), GetGValue(back)) ||
                       !between(GetBValue(got), GetBValue(was), GetBValue(back));
            changed += got != was;
        }
    EXPECT_EQ(outside, 0) << "blended: between the look and what lies behind";
    // More than half the pixels must change, so a blend that left the look alone would fail.
    EXPECT_GT(changed, r.Width() * r.Height() / 2);
}

TEST_F(SpeedButtons, SeparatorDividerAndDropDownZone)
{
    TsSpeedButton* sep = NewButton(10, 10, 20, 24);
    sep->SetButtonStyle(tbsSeparator);
    TsSpeedButton* div = NewButton(40, 10, 20, 24);
    div->SetButtonStyle(tbsDivider);
    TsSpeedButton* drop = NewButton(70, 10, 60, 24);
    drop->SetButtonStyle(tbsDropDown);
    // The drop-down style widened the 60-wide button by the 16-pixel arrow zone.
    ASSERT_EQ(drop->Width(), 76);
    auto got = Painted();
    const TColor back = FormColour();

    // All 20 × 24 = 480 pixels of the separator are the form's colour.
    EXPECT_EQ(CountColor(got.get(), sep->BoundsRect(), back), 20 * 24) << "a separator shows what lies behind";

    // The divider's checks below rely on the skin having a border mask for the divider section.
    ASSERT_GE(Manager->GetMaskIndex(Manager->GetSkinIndex(s_Divider), s_Divider, s_BordersMask), 0);
    const TRect d = div->BoundsRect();
    // The first six columns of the divider are background; columns 9 and 10, at its middle, are
    // mostly not.
    EXPECT_EQ(CountColor(got.get(), TRect(d.left, d.top, d.left + 6, d.bottom), back), 6 * 24);
    EXPECT_LT(CountColor(got.get(), TRect(d.left + 9, d.top, d.left + 11, d.bottom), back), 2 * 24)
        << "the divider's line in the middle";

    // The body is the first 60 columns, which must equal a plain 60-wide button; the arrow zone
    // follows it.
    const TRect body(drop->Left(), drop->Top(), drop->Left() + 60, drop->Top() + 24);
    EXPECT_EQ(DiffAt(got.get(), body, Want(0).get()), 0);
    const TRect zone(body.right, body.top, body.right + 16, body.bottom);
    auto zoneWant = Want(0, 16, 24);
    ASSERT_GE(Manager->ConstData.MaskArrowBottom, 0);
    const int diff = DiffAt(got.get(), zone, zoneWant.get());
    EXPECT_GT(diff, 0) << "the arrow is drawn";
    // The top four rows of the zone match the section's look, so the arrow is drawn only below
    // them.
    EXPECT_EQ(DiffAt(got.get(), TRect(zone.left, zone.top, zone.right, zone.top + 4), zoneWant.get()), 0)
        << "the zone is the section's look around the arrow";
}

TEST_F(SpeedButtons, ByDefaultItLooksLikeAButton)
{
    auto* b = New<TsSpeedButton>(Form.get());
    b->SetAnimatEvents(TkvAnimatEvents{});
    b->SetBounds(20, 20, 60, 24);
    b->SetParent(Form.get());
    // A speed button uses SPEEDBUTTON unless it is told otherwise, yet its pixels are compared
    // here with BUTTON's look.
    EXPECT_EQ(b->SkinData()->SkinSection(), L"SPEEDBUTTON");
    ASSERT_TRUE(b->SkinData()->Skinned()) << "the built-in skin has the speed button's section";
    EXPECT_EQ(DiffAt(Painted().get(), b->BoundsRect(), Want(0).get()), 0);
}

TEST_F(SpeedButtons, WithoutTheSectionTheButtonIsUnskinnedButHearsTheMouse)
{
    auto* b = New<TsSpeedButton>(Form.get());
    b->SkinData()->SetSkinSection(L"NOSUCHSECTION");
    b->SetBounds(20, 20, 60, 24);
    b->SetParent(Form.get());
    EXPECT_FALSE(b->SkinData()->Skinned()) << "the skin has no such section";
    int entered = 0;
    // A local counter, bound as the OnMouseEnter handler, counts the events that reach the button.
    struct TCounter {
        int* N;
        void Hit(TObject*) { ++*N; }
    } counter{&entered};
    b->OnMouseEnter = Bind(&counter, &TCounter::Hit);
    b->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(b->SkinData()->MouseAbove());
    // The button still answers 1 to SMC_IS_SKINNED even though its SkinData is not skinned.
    EXPECT_EQ(b->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_IS_SKINNED), 0), 1);
    Painted();
    // An unskinned button never gets a fade timer, even after it has been hot and painted.
    EXPECT_EQ(b->Fade(), nullptr);
}

TEST_F(SpeedButtons, GroupedButtonsReleaseEachOther)
{
    TsSpeedButton* a = NewButton(10, 10);
    TsSpeedButton* b = NewButton(80, 10);
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    // A press and release in a group leaves the button down.
    Press(a);
    Release(a);
    EXPECT_TRUE(a->Down());
    // Pressing another button of the same group releases the first.
    Press(b);
    Release(b);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    auto got = Painted();
    EXPECT_EQ(DiffAt(got.get(), a->BoundsRect(), Want(0).get()), 0);
    // The down button paints with the pressed look, and the released one with the normal look.
    EXPECT_EQ(DiffAt(got.get(), b->BoundsRect(), Want(2).get()), 0);
    // Without AllowAllUp the down button stays down.
    Press(b);
    Release(b);
    EXPECT_TRUE(b->Down());
}

TEST_F(SpeedButtons, AnActionGivesItsCaptionStateAndImage)
{
    TOwned<TImageList> images(New<TImageList>(nullptr));
    images->SetWidth(16);
    images->SetHeight(16);
    TOwned<TBitmap> pic(New<TBitmap>(16, 16, pf24bit));
    images->Add(pic.get(), nullptr);
    // Two images are added so that index 1 is a valid choice for the action.
    images->Add(pic.get(), nullptr);
    auto* list = New<TActionList>(Form.get());
    list->SetImages(images.get());
    auto* action = New<TAction>(Form.get());
    action->SetActionList(list);
    // A non-ASCII caption checks that the text passes through unchanged.
    action->SetCaption(L"열기");
    action->SetImageIndex(1);

    TsSpeedButton* b = NewButton();
    b->SetAction(action);
    EXPECT_EQ(b->Caption(), UnicodeString(L"열기"));
    EXPECT_EQ(b->Images(), images.get());
    EXPECT_EQ(b->ImageIndex(), 1);
    action->SetEnabled(false);
    // The action's Enabled is followed both ways without any call on the button.
    EXPECT_FALSE(b->Enabled());
    action->SetEnabled(true);
    EXPECT_TRUE(b->Enabled());
}

TEST_F(SpeedButtons, AListOrMenuFreedElsewhereIsForgottenAndTheLookFollows)
{
    TOwned<TImageList> images(New<TImageList>(nullptr));
    images->SetWidth(16);
    images->SetHeight(16);
    TOwned<TBitmap> red(New<TBitmap>(16, 16, pf24bit));
    red->Canvas()->Brush()->SetColor(clRed);
    red->Canvas()->FillRect(TRect(0, 0, 16, 16));
    images->Add(red.get(), nullptr);
    TOwned<TPopupMenu> menu(New<TPopupMenu>(nullptr));
    TsSpeedButton* b = NewButton();
    b->SetImages(images.get());
    b->SetImageIndex(0);
    b->SetDropdownMenu(menu.get());
    // The 16 by 16 red image gives up to 256 red pixels; more than 100 shows that the glyph was
    // drawn.
    EXPECT_GT(CountColor(Painted().get(), b->BoundsRect(), ColorToRGB(clRed)), 100);

    // The list goes: the button forgets it and paints without it.
    images.reset();
    EXPECT_EQ(b->Images(), nullptr);
    EXPECT_EQ(CountColor(Painted().get(), b->BoundsRect(), ColorToRGB(clRed)), 0);
    // The menu goes: a drop-down press finds none.
    menu.reset();
    // Asserted, because the press below relies on the menu pointer having been cleared.
    ASSERT_EQ(b->DropdownMenu(), nullptr);
    b->SetButtonStyle(tbsDropDown);
    // Width() - 3 falls inside the arrow zone, where a drop-down press would open the menu.
    Press(b, b->Width() - 3);
    Release(b, b->Width() - 3);
    EXPECT_FALSE(b->IsDroppedDown());
}

// ---------------------------------------------------------------------------
// Drop-down menu.
// Closes a popup menu as soon as its window gets its first message: the
// hook sees the menu window ("#32768") and posts the menu loop its end.
struct TMenuCloser {
    // Static, so that the hook procedure can pass each message on through CallNextHookEx.
    static inline HHOOK Hook = nullptr;
    // Counts the messages seen by the menu window; the constructor resets it, and tests reset it
    // between menus.
    static inline int Seen = 0;
    static LRESULT CALLBACK Proc(int Code, WPARAM W, LPARAM L)
    {
        // For a WH_CALLWNDPROC hook, L points to the message about to be delivered.
        const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(L);
        // Sixteen characters are enough for the menu window's class name and its terminator.
        wchar_t cls[16] = {};
        // Posts WM_CANCELMODE to PopupList's window only on the first message the menu window gets
        // (Seen++ == 0), so each menu is ended once.
        if (Code == HC_ACTION && cwp && ::GetClassNameW(cwp->hwnd, cls, 16) && lstrcmpW(cls, L"#32768") == 0 &&
            Seen++ == 0)
            ::PostMessageW(PopupList->Window(), WM_CANCELMODE, 0, 0);
        // Every message is passed on, so the menu and other hooks still see it.
        return ::CallNextHookEx(Hook, Code, W, L);
    }
    TMenuCloser()
    {
        Seen = 0;
        // The hook covers only this thread, so it sees the menus these tests open and no others.
        Hook = ::SetWindowsHookExW(WH_CALLWNDPROC, Proc, nullptr, ::GetCurrentThreadId());
    }
    // Unhooking in the destructor ties the hook to the closer's scope in each test.
    ~TMenuCloser() { ::UnhookWindowsHookEx(Hook); }
};

// Set as the menu's OnPopup handler, it records what holds at the moment the menu pops up.
struct TPopupWatch {
    TsSpeedButton* Button = nullptr;
    int Calls = 0;
    bool DroppedInside = false, FlagInside = false, Raise = false;
    void OnPopup(TObject*)
    {
        ++Calls;
        // Both drop-down flags are read from inside OnPopup, while the menu is still being shown.
        DroppedInside = Button->IsDroppedDown();
        FlagInside = SpeedButtonDropDownOpen();
        // Raise throws out of OnPopup, to test that the button undoes its state when the popup
        // fails.
        if (Raise)
            throw Exception(L"no menu now");
    }
    // An empty handler, assigned so that the button has an OnClick.
    void Click(TObject*) {}
};

class DropDowns : public SpeedButtons {
protected:
    TPopupWatch Watch;
    TsSpeedButton* Button = nullptr;
    TPopupMenu* Menu = nullptr;
    void SetUp() override
    {
        SpeedButtons::SetUp();
        // Owned by the form; the single item gives the menu something to show.
        Menu = New<TPopupMenu>(Form.get());
        auto* item = New<TMenuItem>(Menu);
        item->SetCaption(L"Item");
        Menu->Items()->Add(item);
        Menu->OnPopup = Bind(&Watch, &TPopupWatch::OnPopup);
        Button = NewButton(20, 20, 60, 24);
        Button->SetButtonStyle(tbsDropDown);
        Button->SetDropdownMenu(Menu);
        // Set after the button exists, since OnPopup reads the button through this pointer.
        Watch.Button = Button;
    }
    // After any drop-down, the button's flag, the global flag and the application's hints must all
    // be back.
    void ExpectAllClear()
    {
        EXPECT_FALSE(Button->IsDroppedDown());
        EXPECT_FALSE(SpeedButtonDropDownOpen());
        EXPECT_TRUE(Application->ShowHint()) << "hints are back";
    }
};

TEST_F(DropDowns, MenuOpensBelowTheButtonAndEverythingClearsWhenItCloses)
{
    TMenuCloser closer;
    Press(Button);  // no OnClick: anywhere on the button
    EXPECT_EQ(Watch.Calls, 1);
    EXPECT_TRUE(Watch.DroppedInside && Watch.FlagInside);
    // Seen is nonzero once Press has returned, so the popup ran its menu loop before returning.
    EXPECT_GT(TMenuCloser::Seen, 0) << "Popup returned only once the menu had run";
    EXPECT_EQ(Menu->PopupComponent(), Button);
    // For the 24-high button, client row 25 turned to screen coordinates gives the popup point's
    // y.
    EXPECT_EQ(Menu->PopupPoint().y, Button->ClientToScreen(TPoint(0, 25)).y);
    // The button is up again once the menu has closed.
    EXPECT_EQ(Button->ButtonState(), bsUp);
    ExpectAllClear();
}

TEST_F(DropDowns, TheButtonIsLeftWhenTheCursorIsElsewhereAfterTheMenu)
{
    TFakeInput input;
    TMenuCloser closer;
    Button->Perform(CM_MOUSEENTER, 0, 0);
    ASSERT_TRUE(Button->SkinData()->MouseAbove());
    // Over the button when the menu closes: still hot.
    input.Cursor = Button->ClientToScreen(TPoint(5, 5));
    Press(Button);
    EXPECT_TRUE(Button->SkinData()->MouseAbove());
    // Chosen from the menu far below: the button hears that it was left.
    input.Cursor = Button->ClientToScreen(TPoint(5, 200));
    // Seen is reset so that the closer ends this second menu as well.
    TMenuCloser::Seen = 0;  // the closer ends each menu once
    Press(Button);
    EXPECT_FALSE(Button->SkinData()->MouseAbove());
    // The rect is the button's bounds, 20 to 80 by 20 to 44; it paints with the normal look.
    EXPECT_EQ(DiffAt(Painted().get(), TRect(20, 20, 80, 44), Want(0).get()), 0);
}

TEST_F(DropDowns, WithOnClickOnlyTheArrowZoneOpensTheMenu)
{
    TMenuCloser closer;
    Button->OnClick = Bind(&Watch, &TPopupWatch::Click);
    // At x = 10 in the body the press is a click and opens no menu.
    Press(Button, 10, 5);
    Release(Button, 10, 5);
    EXPECT_EQ(Watch.Calls, 0);
    // Width() - 5 lies in the arrow zone; a press there opens the menu without any release.
    Press(Button, Button->Width() - 5, 5);
    EXPECT_EQ(Watch.Calls, 1);
    ExpectAllClear();
}

TEST_F(DropDowns, AnOnPopupThatRaisesLeavesNothingSet)
{
    Watch.Raise = true;
    // The exception from OnPopup reaches the caller of Press.
    EXPECT_THROW(Press(Button), Exception);
    EXPECT_EQ(Watch.Calls, 1);
    ExpectAllClear();
    EXPECT_EQ(Button->ButtonState(), bsUp);
    // The next press opens the menu again.
    Watch.Raise = false;
    // The closer is created only for this second press, which must open and run the menu again.
    TMenuCloser closer;
    Press(Button);
    EXPECT_EQ(Watch.Calls, 2);
}

// ---------------------------------------------------------------------------
// Hints, fades, teardown.
struct TFreeOnClick {
    TsSpeedButton* Button = nullptr;
    // Frees the button from inside its own click and nulls the pointer, which the round then
    // checks.
    void Click(TObject*) { FreeAndNil(Button); }
};

TEST_F(SpeedButtons, HintsAreOffWhileHeldAndBackWhenFreedInItsOwnClick)
{
    Application->SetShowHint(true);
    TsSpeedButton* b = NewButton();
    // While the button is held, the application's hints are off.
    Press(b);
    EXPECT_FALSE(Application->ShowHint());
    Release(b);
    EXPECT_TRUE(Application->ShowHint());

    auto round = [&] {
        TFreeOnClick freer{NewButton()};
        freer.Button->OnClick = Bind(&freer, &TFreeOnClick::Click);
        // Keeps a pointer for Release, since the click run during the release nulls freer.Button.
        TControl* c = freer.Button;
        Press(c);
        EXPECT_FALSE(Application->ShowHint());
        // Painting while held lets the round exercise the pressed look before the button is freed.
        Painted();
        Release(c);
        EXPECT_EQ(freer.Button, nullptr);
        EXPECT_TRUE(Application->ShowHint());
        EXPECT_FALSE(HintsHeldBack());
        Painted();
    };
    round();  // fills the caches the skin keeps for these looks
    // The baseline is taken after one round, so only growth across the later rounds counts.
    const TResourceCount before = CountResources();
    round();
    round();
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

TEST_F(SpeedButtons, HintsComeBackWhenAHeldButtonIsFreed)
{
    Application->SetShowHint(true);
    TsSpeedButton* b = NewButton();
    Press(b);
    ASSERT_FALSE(Application->ShowHint());
    // Freeing a button that is still held must give the hints back.
    FreeAndNil(b);
    EXPECT_TRUE(Application->ShowHint());
    EXPECT_FALSE(HintsHeldBack());
}

TEST_F(SpeedButtons, AFadeStepsToTheHotLookAndEnds)
{
    // Four iterations for the BUTTON section, so the fade runs in a few steps.
    MakeFading(4);
    TsSpeedButton* b = NewButton();
    // With the enter and leave events set, the hot state starts a fade instead of painting at
    // once.
    b->SetAnimatEvents(TkvAnimatEvents{aeMouseEnter, aeMouseLeave});
    Painted();
    b->Perform(CM_MOUSEENTER, 0, 0);
    ASSERT_NE(b->Fade(), nullptr);
    // The test keeps the timer to check its iteration count; after this it reads Fade() afresh.
    TsAnimTimer* t = b->Fade();
    EXPECT_EQ(t->Iterations, 4);
    // A frame between the looks shows while the fade runs.
    auto mid = Painted();
    EXPECT_GT(DiffAt(mid.get(), b->BoundsRect(), Want(1).get()), 0);
    // Steps the timer by hand, at most ten times; Fade() becomes null once the fade has ended.
    for (int i = 0; i < 10 && b->Fade(); ++i)
        b->Fade()->Timer();
    EXPECT_EQ(b->Fade(), nullptr);
    EXPECT_EQ(DiffAt(Painted().get(), b->BoundsRect(), Want(1).get()), 0);
}

TEST_F(SpeedButtons, FreedWhileFadingOrWhileHotWhenTheSkinGoesLeavesNothing)
{
    MakeFading(6);
    auto round = [&] {
        TsSpeedButton* b = NewButton();
        b->SetAnimatEvents(TkvAnimatEvents{aeMouseEnter});
        Painted();
        b->Perform(CM_MOUSEENTER, 0, 0);
        EXPECT_NE(b->Fade(), nullptr);
        // One step of the fade, then the button is freed while it is still fading.
        b->Fade()->Timer();
        FreeAndNil(b);
        Painted();
    };
    // The first round fills the skin's caches before the baseline is taken.
    round();
    const TResourceCount before = CountResources();
    round();
    round();
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));

    // The skin removed while the mouse is over the button.
    TsSpeedButton* hot = NewButton();
    hot->Perform(CM_MOUSEENTER, 0, 0);
    Painted();
    // The command carries Manager as its LPARAM, so the button acts on it.
    hot->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_SKIN_REMOVE), reinterpret_cast<LPARAM>(Manager));
    EXPECT_FALSE(hot->SkinData()->Skinned());
    // The removal leaves no fade timer behind.
    EXPECT_EQ(hot->Fade(), nullptr);
    Painted();
    FreeAndNil(hot);
    Painted();
    // Checked against the same baseline as the fade rounds.
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

TEST_F(SpeedButtons, SkinCommandsOfAnotherManagerAreNotActedOn)
{
    TsSpeedButton* b = NewButton();
    Painted();
    int other = 0;
    // The LPARAM points to a plain int rather than this Manager, so the removal is not acted on.
    b->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_SKIN_REMOVE), reinterpret_cast<LPARAM>(&other));
    EXPECT_TRUE(b->SkinData()->Skinned());
    EXPECT_EQ(DiffAt(Painted().get(), b->BoundsRect(), Want(0).get()), 0);
}

TEST_F(SpeedButtons, OverlappingSiblingsArePaintedIntoTheCacheByIntersection)
{
    // A sibling that crosses the button with none of its corners inside.
    TsSpeedButton* b = NewButton(20, 20, 60, 24);
    auto* bar = New<TsSpeedButton>(Form.get());
    bar->SkinData()->SetSkinSection(L"BUTTON");
    // The bar spans 40 to 50 by 10 to 70, crossing the 20 to 80 by 20 to 44 button with no corner
    // inside it.
    bar->SetBounds(40, 10, 10, 60);
    bar->SetParent(Form.get());
    Painted();
    // BGChanged makes the repaint rebuild the cache, including the siblings behind the button.
    b->SkinData()->BGChanged = true;
    b->GraphRepaint();
    TBitmap* cache = b->SkinData()->CacheBmp();
    auto lone = Want(0);
    // Cache columns 20 to 30 are form columns 40 to 50, where the bar lies.
    EXPECT_GT(DiffAt(cache, TRect(20, 0, 30, 24), lone.get(), TPoint(20, 0)), 0) << "the crossing sibling shows";
    // Columns 0 to 15, rows 4 to 20, lie clear of the bar and match the lone look.
    EXPECT_EQ(DiffAt(cache, TRect(0, 4, 15, 20), lone.get(), TPoint(0, 4)), 0);
}

} // namespace

namespace {

// Every style in every state, with a caption and a built-in glyph, for a
// reader to look at: build/artifacts/speed-buttons.png.
TEST_F(SpeedButtons, ContactSheet)
{
    // Six columns of 84 and six rows of 32, plus room for the 8-pixel inset and the form's edges.
    Form->SetBounds(0, 0, 6 * 84 + 16, 6 * 32 + 40);
    const TToolButtonStyle styles[] = {tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider, tbsTextButton};
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col) {
            TsSpeedButton* b = NewButton(8 + col * 84, 8 + row * 32, 60, 26);
            b->SetCaption(L"Aa");
            b->SetImages(kvResImgList());
            // Cycles the built-in glyphs by row, so no index reaches past the list.
            b->SetImageIndex(row % kvGlyphsCount);
            b->SetNumGlyphs(3);  // normal, hot and pressed frames side by side
            b->SetButtonStyle(styles[row]);
            // Column 0 is normal, 1 hot, 2 pressed, 3 down in a group of its own row, 4 disabled
            // with the default kind, and 5 disabled and grayed.
            switch (col) {
            case 1: b->Perform(CM_MOUSEENTER, 0, 0); break;
            case 2: Press(b); break;
            case 3:
                b->SetGroupIndex(10 + row);
                b->SetAllowAllUp(true);
                b->SetDown(true);
                break;
            case 4: b->SetEnabled(false); break;
            case 5:
                b->SetDisabledKind(TsDisabledKind{dkGrayed});
                b->SetEnabled(false);
                break;
            }
        }
    auto sheet = Painted();
    SaveArtifact(sheet.get(), "speed-buttons.png");
    // Normal and hot buttons differ from each other, on every visible style.
    int differing = 0;
    for (int row = 0; row < 6; ++row) {
        if (styles[row] == tbsSeparator || styles[row] == tbsDivider)
            continue;
        // The own pointer frees normal at the end of each pass through the loop.
        auto normal = New<TBitmap>(60, 26, pf24bit);
        TOwned<TBitmap> own(normal);
        ::BitBlt(normal->Canvas()->Handle(), 0, 0, 60, 26, sheet->Canvas()->Handle(), 8, 8 + row * 32, SRCCOPY);
        // The hot button sits 84 pixels to the right, at x = 92.
        differing += DiffAt(sheet.get(), TRect(92, 8 + row * 32, 152, 34 + row * 32), normal) > 0;
    }
    // Four rows: the six styles less the separator and the divider, which the loop skips.
    EXPECT_EQ(differing, 4);
}

} // namespace
