// Skinned push and bit buttons on the built-in skin: owner-drawn while
// skinned, the window region renewed once per change, the default frame
// with the focus, teardown in their own OnClick, and a contact sheet.
#include <gtest/gtest.h>

#include <vector>

#include "classlib/controls/ActnList.h"
#include "classlib/controls/ImgList.h"
#include "classlib/controls/StdCtrls.h"
#include "skin/base/sConst.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sBitBtn.h"
#include "skin/controls/sButton.h"
#include "skin/core/sFade.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "support/ControlsFixture.h"
#include "tests/support/ResourceCount.h"

using namespace ctltest;

namespace {

// Counts its cache rebuilds.
class TCountingButton : public TsButton {
    KV_CLASS(TCountingButton)
public:
    explicit TCountingButton(TComponent* AOwner) : TsButton(AOwner) {}
    // Incremented before the base PrepareCache runs, so it counts every call. Tests read it after
    // paints to tell a cache rebuild from a copy of the cache.
    int Rebuilds = 0;
    void PrepareCache() override
    {
        ++Rebuilds;
        TsButton::PrepareCache();
    }
};

// Records the state of each cache rebuild.
class TStateButton : public TsButton {
    KV_CLASS(TStateButton)
public:
    explicit TStateButton(TComponent* AOwner) : TsButton(AOwner) {}
    // Gets one entry per PrepareCache call, in call order. Each entry is CurrentState() taken just
    // before the base rebuild.
    std::vector<int> States;
    void PrepareCache() override
    {
        States.push_back(CurrentState());
        TsButton::PrepareCache();
    }
};

struct TFreeOnClick : TObject {
    int Clicks = 0;
    int MouseUps = 0;
    // Frees the sender through a local copy, so FreeAndNil nulls only that copy. The test's own
    // pointer to the button is left unchanged, and the test checks the window instead.
    void Click(TObject* Sender)
    {
        ++Clicks;
        TObject* o = Sender;
        FreeAndNil(o);
    }
    // Only counts calls. Its arguments are ignored, so one object can be bound to several buttons.
    void MouseUp(TObject*, TMouseButton, TShiftState, int, int) { ++MouseUps; }
};

// Masking with BS_TYPEMASK strips the other style bits. That lets BS_OWNERDRAW, BS_PUSHBUTTON and
// BS_DEFPUSHBUTTON be compared exactly.
UINT ButtonType(TWinControl* C) { return ::GetWindowLongW(C->Handle(), GWL_STYLE) & BS_TYPEMASK; }

// If the window has no region, GetWindowRgn returns ERROR and the box is returned as constructed.
// The temporary region is deleted on both paths.
TRect RegionBox(HWND Wnd)
{
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    TRect box;
    if (::GetWindowRgn(Wnd, rgn) != ERROR)
        ::GetRgnBox(rgn, &box);
    ::DeleteObject(rgn);
    return box;
}

// A window with no region set gets ERROR from GetWindowRgn, so false means the full window
// rectangle is used.
bool HasRegion(HWND Wnd)
{
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    const bool has = ::GetWindowRgn(Wnd, rgn) != ERROR;
    ::DeleteObject(rgn);
    return has;
}

// The button's picture, painted as its WM_PAINT paints.
TOwned<TBitmap> Paint(TWinControl* C)
{
    // A handle is needed first, because the paint acts on the real window and its region.
    C->HandleNeeded();
    TOwned<TBitmap> b(New<TBitmap>(C->Width(), C->Height(), pf24bit));
    // The bitmap's device context goes in wParam, so the control paints into that context instead
    // of the screen.
    C->Perform(WM_PAINT, reinterpret_cast<WPARAM>(b->Canvas()->Handle()), 0);
    ::GdiFlush();
    return b;
}

// Loops over A's size only, so B must be at least as large as A. Returns false at the first
// differing pixel.
bool SamePixels(TBitmap* A, TBitmap* B)
{
    for (int y = 0; y < A->Height(); ++y)
        for (int x = 0; x < A->Width(); ++x)
            if (Px(A, x, y) != Px(B, x, y))
                return false;
    return true;
}

class PushButtons : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        FadingForbidden = true;   // states show at once
    }
    void TearDown() override
    {
        // Reset whatever a test set it to, since several tests turn fading back on.
        FadingForbidden = false;
        ControlsTest::TearDown();
    }
    template <class T>
    T* Place(int X, int Y)
    {
        // Each button is owned and parented by the form, so the form's teardown frees any button a
        // test doesn't free itself. The 75 x 25 size is assumed by the region, InnerDiff and
        // ButtonFace checks below.
        T* b = New<T>(Form.get());
        b->SetParent(Form.get());
        b->SetBounds(X, Y, 75, 25);
        b->SetCaption(L"확인");
        return b;
    }
};

} // namespace

TEST_F(PushButtons, OwnerDrawnWhileSkinnedTheSystemsDefaultFrameOnceTheSkinGoes)
{
    auto* def = Place<TsButton>(10, 10);
    def->SetDefault(true);
    auto* other = Place<TsButton>(100, 10);
    auto* edit = New<TEdit>(Form.get());
    edit->SetParent(Form.get());
    edit->SetTop(60);
    Form->Show();

    // Skinned, the focus moves the default look, never the window style.
    struct Step {
        TWinControl* Focus;
        int DefState, OtherState;
    } skinned[] = {{edit, 1, 0}, {other, 0, 1}, {edit, 1, 0}};
    for (const Step& s : skinned) {
        s.Focus->SetFocus();
        EXPECT_EQ(ButtonType(def), UINT(BS_OWNERDRAW)) << s.Focus->ClassName();
        EXPECT_EQ(ButtonType(other), UINT(BS_OWNERDRAW)) << s.Focus->ClassName();
        EXPECT_EQ(def->CurrentState(), s.DefState) << s.Focus->ClassName();
    }
    // The window region is applied by a paint, so one paint must come before the check.
    Paint(def);
    EXPECT_TRUE(HasRegion(def->Handle()));

    // Without the skin the system's own styles come back, and move.
    Manager->SetActive(false);
    EXPECT_FALSE(HasRegion(def->Handle())) << "the full rectangle again";
    struct Unskinned {
        TWinControl* Focus;
        UINT Def, Other;
    } plain[] = {{edit, BS_DEFPUSHBUTTON, BS_PUSHBUTTON}, {other, BS_PUSHBUTTON, BS_DEFPUSHBUTTON},
                 {edit, BS_DEFPUSHBUTTON, BS_PUSHBUTTON}};
    for (const Unskinned& s : plain) {
        s.Focus->SetFocus();
        EXPECT_EQ(ButtonType(def), s.Def) << s.Focus->ClassName();
        EXPECT_EQ(ButtonType(other), s.Other) << s.Focus->ClassName();
    }
    // Reactivating restores owner drawing at once, with no focus change needed.
    Manager->SetActive(true);
    EXPECT_EQ(ButtonType(def), UINT(BS_OWNERDRAW));
}

TEST_F(PushButtons, TheRegionIsRenewedOncePerChangeNotAtEveryPaint)
{
    auto* btn = Place<TCountingButton>(10, 10);
    btn->HandleNeeded();
    // The first paint builds the cache once. RegionChanged is false again once the new region has
    // been applied to the window.
    Paint(btn);
    EXPECT_EQ(btn->Rebuilds, 1);
    EXPECT_FALSE(btn->RegionChanged());
    // The region's right edge equals the button width, 75.
    EXPECT_EQ(RegionBox(btn->Handle()).right, 75);
    Paint(btn);
    Paint(btn);
    EXPECT_EQ(btn->Rebuilds, 1) << "a repaint copies the cache";

    // A size change marks the cache stale, so the next paint rebuilds it (count 2) and the region
    // widens to 100.
    btn->SetWidth(100);
    Paint(btn);
    EXPECT_EQ(btn->Rebuilds, 2);
    EXPECT_EQ(RegionBox(btn->Handle()).right, 100);
    EXPECT_FALSE(btn->RegionChanged());

    // Rebuilds outside painting (a fade's) make regions that never reach
    // the window: none is left behind.
    Paint(btn);
    const TResourceCount before = CountResources();
    for (int i = 0; i < 20; ++i) {
        // Widths alternate between 100 and 101, so every pass is a real change. A leak of even one
        // object per rebuild shows up as growth over 20 passes.
        btn->SetWidth(100 + i % 2);
        // The command sits in the high word of wParam. Both prepare-cache commands rebuild outside
        // painting before the paint runs.
        btn->Perform(SM_KORVEXCMD, MAKEWPARAM(0, SMC_PREPARE_CACHE), 0);
        btn->Perform(SM_KORVEXCMD, MAKEWPARAM(0, SMC_PREPARE_CACHE), 0);
        Paint(btn);
    }
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

TEST_F(PushButtons, APaintIntoAGivenContextLeavesTheWindowsPendingPaint)
{
    auto* btn = Place<TsButton>(10, 10);
    Form->Show();
    Paint(btn);  // the window region set (that paint invalidates the window)
    ::UpdateWindow(Form->Handle());
    ::InvalidateRect(btn->Handle(), nullptr, FALSE);
    // A paint into a given context must not validate the window, so the update rectangle is still
    // there afterwards.
    Paint(btn);
    RECT r{};
    EXPECT_TRUE(::GetUpdateRect(btn->Handle(), &r, FALSE)) << "the screen still gets its paint";
    ::UpdateWindow(btn->Handle());
    EXPECT_FALSE(::GetUpdateRect(btn->Handle(), &r, FALSE));
}

TEST_F(PushButtons, StatesPaintTheSkinsButtonAndAContactSheet)
{
    auto* btn = Place<TsButton>(10, 10);
    auto* bit = Place<TsBitBtn>(10, 50);
    TOwned<TImageList> images(New<TImageList>(nullptr));
    images->SetWidth(16);
    images->SetHeight(16);
    TOwned<TBitmap> red(New<TBitmap>(16, 16, pf24bit));
    red->Canvas()->Brush()->SetColor(clRed);
    red->Canvas()->FillRect(TRect(0, 0, 16, 16));
    images->Add(red.get(), nullptr);
    bit->SetImages(images.get());
    bit->SetImageIndex(0);

    for (TWinControl* b : std::initializer_list<TWinControl*>{btn, bit}) {
        auto* skin = SkinDataOf(b);
        // Marks the background changed before each capture, as the other state tests do, so each
        // picture is painted for the current state.
        auto repaint = [&] {
            skin->BGChanged = true;
            return Paint(b);
        };
        TOwned<TBitmap> normal = repaint();
        b->Perform(CM_MOUSEENTER, 0, 0);
        TOwned<TBitmap> hot = repaint();
        b->Perform(CM_MOUSELEAVE, 0, 0);
        // SetDown is reached through the concrete type. Anything that is not a TsButton here is
        // the TsBitBtn.
        if (auto* sb = dynamic_cast<TsButton*>(b))
            sb->SetDown(true);
        else
            static_cast<TsBitBtn*>(b)->SetDown(true);
        TOwned<TBitmap> pressed = repaint();
        if (auto* sb = dynamic_cast<TsButton*>(b))
            sb->SetDown(false);
        else
            static_cast<TsBitBtn*>(b)->SetDown(false);
        b->SetEnabled(false);
        TOwned<TBitmap> disabled = repaint();
        b->SetEnabled(true);

        EXPECT_FALSE(SamePixels(normal.get(), hot.get())) << b->ClassName();
        EXPECT_FALSE(SamePixels(normal.get(), pressed.get())) << b->ClassName();
        EXPECT_FALSE(SamePixels(normal.get(), disabled.get())) << b->ClassName();
        // The commonest colour over the whole 75 x 25 button differs from the form's colour, so
        // the face comes from the skin.
        EXPECT_NE(Commonest(normal.get(), TRect(0, 0, 75, 25), clNone), FormColour()) << "the skin's face";

        // Four 75-pixel pictures at x 0, 80, 160 and 240 leave 5-pixel white gaps. A 25-pixel
        // picture at y 2 leaves 2 pixels above and 3 below in the 30-pixel sheet.
        TOwned<TBitmap> sheet(New<TBitmap>(4 * 80, 30, pf24bit));
        sheet->Canvas()->Brush()->SetColor(clWhite);
        sheet->Canvas()->FillRect(TRect(0, 0, 320, 30));
        int x = 0;
        for (TBitmap* p : {normal.get(), hot.get(), pressed.get(), disabled.get()}) {
            ::BitBlt(sheet->Canvas()->Handle(), x, 2, 75, 25, p->Canvas()->Handle(), 0, 0, SRCCOPY);
            x += 80;
        }
        SaveArtifact(sheet.get(), std::string("pushbuttons_") + (b == btn ? "button" : "bitbtn") + ".png");
    }
    // The image-list glyph shows on the bit button.
    TOwned<TBitmap> withGlyph = Paint(bit);
    // More than 100 of the glyph's 256 red pixels must fall inside ImgRect.
    EXPECT_GT(CountColor(withGlyph.get(), bit->ImgRect(), RGB(255, 0, 0)), 100);
}

TEST_F(PushButtons, FreedByItsOwnOnClickTheHintsComeBackAndNothingLeaks)
{
    Form->Show();
    Application->SetShowHint(true);
    const TResourceCount before = CountResources();
    for (int kind = 0; kind < 2; ++kind) {
        TFreeOnClick handler;
        // Both kinds are handled through TButton, so the same OnClick binding and messages serve
        // each.
        TButton* b = kind == 0 ? static_cast<TButton*>(Place<TsButton>(10, 10)) : Place<TsBitBtn>(10, 10);
        b->OnClick = Bind(&handler, &TFreeOnClick::Click);
        HWND wnd = b->Handle();
        ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        ::SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(handler.Clicks, 1) << kind;
        EXPECT_FALSE(::IsWindow(wnd)) << kind;
        // Even though the button vanished mid-message, hints are left switched on and not held
        // back.
        EXPECT_TRUE(Application->ShowHint()) << kind;
        EXPECT_FALSE(HintsHeldBack()) << kind;
    }
    // Compared once, after both kinds, against the baseline taken before either was made.
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

TEST_F(PushButtons, AReleaseWhosePressBeganElsewhereReachesOnlyTheBitButton)
{
    TFreeOnClick counts;
    auto* btn = Place<TsButton>(10, 10);
    auto* bit = Place<TsBitBtn>(10, 50);
    btn->OnMouseUp = Bind(&counts, &TFreeOnClick::MouseUp);
    // The form is not shown here, so the handle is created explicitly before sending to it.
    btn->HandleNeeded();
    ::SendMessageW(btn->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(counts.MouseUps, 0);
    bit->OnMouseUp = Bind(&counts, &TFreeOnClick::MouseUp);
    ::SendMessageW(bit->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(counts.MouseUps, 1);
}

TEST_F(PushButtons, FreedWhileFadingOrAfterTheSkinWentWhileHotNothingIsLeft)
{
    FadingForbidden = false;
    // Shared caches and glyphs are created on first use. Making and freeing this button before the
    // baseline keeps them out of the growth count.
    auto* warm = Place<TsButton>(10, 10);   // caches and glyphs warmed up
    Paint(warm);
    warm->Perform(CM_MOUSEENTER, 0, 0);
    warm->Perform(CM_MOUSELEAVE, 0, 0);
    TObject* o = warm;
    FreeAndNil(o);

    const TResourceCount before = CountResources();
    // The false pass frees the buttons while their fades run. The true pass frees them after the
    // skin was removed while they were hot.
    for (bool removeSkin : {false, true}) {
        auto* btn = Place<TsButton>(10, 10);
        auto* bit = Place<TsBitBtn>(10, 50);
        for (TWinControl* b : std::initializer_list<TWinControl*>{btn, bit}) {
            b->Perform(SM_KORVEXCMD, 0, 0);   // nothing asked: passes by
            Paint(b);
            b->Perform(CM_MOUSEENTER, 0, 0);  // a fade starts where the skin fades
        }
        if (removeSkin) {
            Manager->SetActive(false);
            // No button is default here, so without the skin the style falls back to plain
            // BS_PUSHBUTTON, and both regions are gone.
            EXPECT_EQ(ButtonType(btn), UINT(BS_PUSHBUTTON));
            EXPECT_FALSE(HasRegion(btn->Handle()));
            EXPECT_FALSE(HasRegion(bit->Handle()));
        }
        o = btn;
        FreeAndNil(o);
        o = bit;
        FreeAndNil(o);
        // Restores the skin for the next pass and for the fixture. In the first pass it is already
        // active.
        Manager->SetActive(true);
    }
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

TEST_F(PushButtons, WithoutTheSkinTheBitButtonStillShowsItsImageListGlyph)
{
    TOwned<TImageList> images(New<TImageList>(nullptr));
    images->SetWidth(16);
    images->SetHeight(16);
    TOwned<TBitmap> red(New<TBitmap>(16, 16, pf24bit));
    red->Canvas()->Brush()->SetColor(clRed);
    red->Canvas()->FillRect(TRect(0, 0, 16, 16));
    images->Add(red.get(), nullptr);
    auto* bit = Place<TsBitBtn>(10, 10);
    bit->SetImages(images.get());
    bit->SetImageIndex(0);
    Manager->SetActive(false);

    TOwned<TBitmap> plain = Paint(bit);
    EXPECT_GT(CountColor(plain.get(), TRect(0, 0, 75, 25), RGB(255, 0, 0)), 100);
    // With the red pixels left out, the commonest colour is the system button face, so the
    // unskinned drawing painted the button.
    EXPECT_EQ(Commonest(plain.get(), TRect(0, 0, 75, 25), RGB(255, 0, 0)), ColorToRGB(clBtnFace));
    // Freeing the list leaves the button without it.
    images.reset();
    EXPECT_EQ(bit->Images(), nullptr);
    TOwned<TBitmap> none = Paint(bit);
    EXPECT_EQ(CountColor(none.get(), TRect(0, 0, 75, 25), RGB(255, 0, 0)), 0);
}

TEST_F(PushButtons, ActionsGiveTheEnabledStateAndTheBitButtonsImage)
{
    TOwned<TImageList> images(New<TImageList>(nullptr));
    images->SetWidth(16);
    images->SetHeight(16);
    TOwned<TBitmap> red(New<TBitmap>(16, 16, pf24bit));
    red->Canvas()->Brush()->SetColor(clRed);
    red->Canvas()->FillRect(TRect(0, 0, 16, 16));
    images->Add(red.get(), nullptr);
    // Two images, so that index 1, which the action asks for, exists.
    images->Add(red.get(), nullptr);
    auto* list = New<TActionList>(Form.get());
    list->SetImages(images.get());
    auto* action = New<TAction>(Form.get());
    action->SetActionList(list);
    action->SetImageIndex(1);

    auto* btn = Place<TsButton>(10, 10);
    auto* bit = Place<TsBitBtn>(10, 50);
    TOwned<TBitmap> enabled = Paint(btn);
    btn->SetAction(action);
    bit->SetAction(action);
    // Assigning the action hands its list's images and its index to the bit button, and the glyph
    // width comes from the list.
    EXPECT_EQ(bit->Images(), images.get());
    EXPECT_EQ(bit->ImageIndex(), 1);
    EXPECT_EQ(bit->GlyphWidth(), 16) << "the image list gives the glyph";

    action->SetEnabled(false);
    EXPECT_FALSE(btn->Enabled());
    EXPECT_FALSE(bit->Enabled());
    SkinDataOf(btn)->BGChanged = true;
    EXPECT_FALSE(SamePixels(enabled.get(), Paint(btn).get())) << "the disabled look";
    // An action's update message copies its state again.
    btn->SetEnabled(true);
    // The update message carries the action in lParam. It copies the action's disabled state over
    // the manual SetEnabled(true).
    btn->Perform(CM_ACTIONUPDATE, 0, reinterpret_cast<LPARAM>(action));
    EXPECT_FALSE(btn->Enabled());
}

TEST_F(PushButtons, ABitButtonReadWithAGlyphAndAnImageListKeepsTheList)
{
    TOwned<TImageList> images(New<TImageList>(nullptr));
    images->SetWidth(20);
    images->SetHeight(20);
    TOwned<TBitmap> pic(New<TBitmap>(20, 20, pf24bit));
    images->Add(pic.get(), nullptr);
    TOwned<TBitmap> square(New<TBitmap>(16, 16, pf24bit));
    TOwned<TBitmap> glyph(New<TBitmap>(32, 16, pf24bit));
    auto* bit = Place<TsBitBtn>(10, 10);
    // csLoading makes the setters below behave as they do while a form is being read. Loaded then
    // settles glyph against image list.
    bit->IncludeState(csLoading);
    bit->SetGlyph(square.get());
    bit->SetImages(images.get());
    bit->SetImageIndex(0);
    bit->Loaded();
    // With a valid index the image list wins: the glyph is emptied and the size, 20 x 20, comes
    // from the list.
    EXPECT_TRUE(bit->Glyph()->Empty());
    EXPECT_EQ(bit->GlyphWidth(), 20);
    EXPECT_EQ(bit->GlyphHeight(), 20);
    // An index outside the list leaves the glyph alone.
    auto* other = Place<TsBitBtn>(10, 50);
    other->IncludeState(csLoading);
    other->SetGlyph(glyph.get());
    other->SetImages(images.get());
    // The list holds one image, so index 3 is out of range and the 32 x 16 glyph stays. It is read
    // as two 16 x 16 frames, giving a width of 16.
    other->SetImageIndex(3);
    other->Loaded();
    EXPECT_FALSE(other->Glyph()->Empty());
    EXPECT_EQ(other->GlyphWidth(), 16) << "two square frames";
}

TEST_F(PushButtons, AClickDuringAFadeShowsThePressedLookAtOnce)
{
    FadingForbidden = false;
    // Fading is switched on only for the skin's BUTTON section, with 20 iterations. That keeps the
    // fade running when the press arrives.
    auto& g = Manager->gd[size_t(Manager->GetSkinIndex(L"BUTTON"))];
    g.FadingEnabled = true;
    g.FadingIterations = 20;
    auto* btn = Place<TStateButton>(10, 10);
    btn->SetAnimatEvents({aeMouseEnter, aeMouseLeave, aeMouseDown, aeMouseUp});
    Form->Show();
    Paint(btn);
    btn->Perform(CM_MOUSEENTER, 0, 0);
    ::SendMessageW(btn->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_NE(btn->Fade(), nullptr);
    // The fade has not reached its last iteration when the button goes down.
    ASSERT_LT(btn->Fade()->FadeLevel, btn->Fade()->Iterations);

    // Cleared so that only the rebuilds caused by the release are recorded.
    btn->States.clear();
    ::SendMessageW(btn->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_FALSE(btn->States.empty());
    // The first rebuild shows state 2, pressed, before the release's fade moves away from it.
    // ForcedPressed is cleared afterwards.
    EXPECT_EQ(btn->States.front(), 2) << "the pressed look, before the release fades";
    EXPECT_NE(btn->States.back(), 2);
    EXPECT_FALSE(btn->Core().ForcedPressed);
    // The release's own fade runs to its end.
    for (int i = 0; i < 40 && btn->Fade(); ++i)
        btn->Fade()->Timer();
    g.FadingEnabled = false;
}

// The skin's BUTTON section alone in State, 75 x 25 over Back.
TOwned<TBitmap> ButtonFace(TsSkinManager* Manager, int State, TColor Back)
{
    TOwned<TBitmap> b(New<TBitmap>(75, 25, pf24bit));
    // A common-data object with no owning control, pointed at the BUTTON section, so PaintItem
    // draws the bare section with no caption or glyph.
    TsCommonData data(nullptr, true);
    data.SetSkinManager(Manager);
    data.SetSkinSection(L"BUTTON");
    TCacheInfo ci;
    // The fill colour stands for what lies behind the section, passed in as Back.
    ci.FillColor = Back;
    PaintItem(&data, ci, true, State, TRect(0, 0, 75, 25), TPoint(0, 0), b.get(), true);
    return b;
}

// Pixels of the button's inside (the corners are the region's) that differ.
int InnerDiff(TBitmap* Got, TBitmap* Want)
{
    // A 4-pixel margin on each side of 75 x 25 leaves 67 x 17 = 1139 pixels, clear of the corners
    // the region cuts.
    const TRect inner(4, 4, 71, 21);
    int diff = 0;
    for (int y = inner.top; y < inner.bottom; ++y)
        for (int x = inner.left; x < inner.right; ++x)
            diff += Px(Got, x, y) != Px(Want, x, y);
    return diff;
}

TEST_F(PushButtons, TheFaceIsTheSkinsButtonSectionInEachState)
{
    auto* btn = Place<TsButton>(10, 10);
    // The caption is emptied, so the painted face can be compared with the bare section.
    btn->SetCaption(L"");
    for (int state : {0, 2}) {
        // SetDown(true) gives state 2 and SetDown(false) gives state 0, matching the ButtonFace
        // state painted for comparison.
        btn->SetDown(state == 2);
        SkinDataOf(btn)->BGChanged = true;
        TOwned<TBitmap> got = Paint(btn);
        EXPECT_EQ(InnerDiff(got.get(), ButtonFace(Manager, state, FormColour()).get()), 0) << "state " << state;
    }
}

// Held down, the button looks pressed while the mouse is over it, hot while
// the held mouse is outside, and pressed again when it comes back.
TEST_F(PushButtons, HeldDownTheButtonLooksPressedWhileTheMouseIsOverIt)
{
    auto* btn = Place<TsButton>(10, 10);
    btn->SetCaption(L"");
    Form->Show();
    TOwned<TBitmap> pressed = ButtonFace(Manager, 2, FormColour());
    auto look = [&] {
        SkinDataOf(btn)->BGChanged = true;
        return Paint(btn);
    };
    btn->Perform(CM_MOUSEENTER, 0, 0);
    ::SendMessageW(btn->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The press must be registered as a held left button before the looks are checked.
    ASSERT_TRUE(btn->ControlState().Contains(csLButtonDown));
    EXPECT_EQ(btn->CurrentState(), 2);
    EXPECT_EQ(InnerDiff(look().get(), pressed.get()), 0) << "held over the button";
    btn->Perform(CM_MOUSELEAVE, 0, 0);
    // Leaving while held drops to state 1, which is the focused look rather than pressed.
    EXPECT_EQ(btn->CurrentState(), 1) << "held outside: focused, not pressed";
    EXPECT_GT(InnerDiff(look().get(), pressed.get()), 0);
    btn->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(btn->CurrentState(), 2);
    EXPECT_EQ(InnerDiff(look().get(), pressed.get()), 0) << "back over the button";
    ::SendMessageW(btn->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_NE(btn->CurrentState(), 2);
}

TEST_F(PushButtons, TheBitButtonsGlyphIsPaintedWhereItsLayoutPutsIt)
{
    TOwned<TImageList> images(New<TImageList>(nullptr));
    images->SetWidth(16);
    images->SetHeight(16);
    TOwned<TBitmap> red(New<TBitmap>(16, 16, pf24bit));
    red->Canvas()->Brush()->SetColor(clRed);
    red->Canvas()->FillRect(TRect(0, 0, 16, 16));
    images->Add(red.get(), nullptr);
    auto* bit = Place<TsBitBtn>(10, 10);
    // Enlarged to 120 x 60, so each layout has room to place a 16 x 16 glyph apart from the
    // caption.
    bit->SetBounds(10, 10, 120, 60);
    bit->SetImages(images.get());
    bit->SetImageIndex(0);
    for (TButtonLayout layout : {blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom})
        for (bool down : {false, true}) {
            bit->SetLayout(layout);
            bit->SetDown(down);
            TOwned<TBitmap> got = Paint(bit);
            // Starts inverted, so the first red pixel sets all four edges. With no red it stays
            // inverted and the comparison fails. A glyph at (x, y) gives (x, y)-(x+16, y+16).
            TRect found(120, 60, -1, -1);
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 120; ++x)
                    if (Px(got.get(), x, y) == RGB(255, 0, 0)) {
                        found.left = std::min<LONG>(found.left, x);
                        found.top = std::min<LONG>(found.top, y);
                        found.right = std::max<LONG>(found.right, x + 1);
                        found.bottom = std::max<LONG>(found.bottom, y + 1);
                    }
            const TRect want = bit->ImgRect();
            EXPECT_TRUE(found.left == want.left && found.top == want.top && found.right == want.right &&
                        found.bottom == want.bottom)
                << "layout " << layout << (down ? " down" : "") << ": found (" << found.left << "," << found.top
                << ")-(" << found.right << "," << found.bottom << "), want (" << want.left << "," << want.top << ")";
        }
}

TEST_F(PushButtons, AButtonThatShrinksHasItsUnskinnedParentRepaintTheOldCorners)
{
    auto* btn = Place<TsButton>(10, 10);
    Form->Show();
    Paint(btn);
    // Shrinks from 75 x 25 to 60 x 20, so the old corners at 85 and 35 lie outside the new bounds.
    btn->SetBounds(10, 10, 60, 20);
    ::ValidateRect(Form->Handle(), nullptr);
    Paint(btn);
    HRGN update = ::CreateRectRgn(0, 0, 0, 0);
    ::GetUpdateRgn(Form->Handle(), update, FALSE);
    // The old bottom-right corner (75 x 25 at 10, 10) lies outside the new bounds.
    EXPECT_TRUE(::PtInRegion(update, 10 + 74, 10 + 24));
    EXPECT_TRUE(::PtInRegion(update, 10 + 74, 10));
    EXPECT_TRUE(::PtInRegion(update, 10, 10 + 24));
    // (40, 20) lies inside the new 60 x 20 bounds, so it must not be invalidated.
    EXPECT_FALSE(::PtInRegion(update, 10 + 30, 10 + 10)) << "only the corners";
    ::DeleteObject(update);
    // Growing leaves the parent alone.
    btn->SetBounds(10, 10, 80, 30);
    ::ValidateRect(Form->Handle(), nullptr);
    Paint(btn);
    RECT r;
    EXPECT_FALSE(::GetUpdateRect(Form->Handle(), &r, FALSE));
}
