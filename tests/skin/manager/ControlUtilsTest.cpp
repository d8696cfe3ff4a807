// The control utilities: the command-message senders, the broadcast down a
// tree of controls, questions to controls, and painting graphic children
// and control trees.
#include <gtest/gtest.h>

#include <memory>

#include "RecordingControls.h"
#include "classlib/controls/ExtCtrls.h"
#include "classlib/graphics/GdiHandles.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/sConst.h"
#include "skin/core/sVclUtils.h"

using namespace recording;

namespace {

// SetUp and TearDown both clear the shared message log, so no test sees messages recorded by
// another. The form is created when the fixture is constructed and freed in TearDown.
class ControlUtils : public testing::Test {
protected:
    void SetUp() override { Log().clear(); }
    void TearDown() override
    {
        FreeAndNil(Form);
        Log().clear();
    }
    TRecForm* Form = NewForm(L"UtilsForm");
};

// The mask keeps only the low 24 colour bits of the COLORREF that GetPixel returns, so the result
// compares directly with TColor and RGB values.
TColor PixelAt(HDC DC, int X, int Y)
{
    return ::GetPixel(DC, X, Y) & 0xFFFFFF;
}

} // namespace

// Before the panel has a window, SendAMessage returns 0, creates no handle and records nothing.
// Once the window exists, the panel's handler answers 7. A graphic control is asked directly and
// answers without a window; a null control gives 0.
TEST_F(ControlUtils, SendAMessageNeverMakesAWindowAndAsksGraphicControlsDirectly)
{
    auto* panel = NewChild<TRecPanel>(Form, L"Panel");
    panel->Rec.OnCommand = [](TControl*, int, TMessage& m) { m.Result = 7; };
    EXPECT_EQ(SendAMessage(panel, SMC_GET_SKIN_INDEX), 0);
    EXPECT_FALSE(panel->HandleAllocated());
    EXPECT_TRUE(Log().empty());

    panel->HandleNeeded();
    EXPECT_EQ(SendAMessage(panel, SMC_GET_SKIN_INDEX), 7);

    auto* graphic = NewChild<TRecGraphic>(Form, L"Graphic");
    graphic->Rec.OnCommand = [](TControl*, int, TMessage& m) { m.Result = 0x1234; };
    EXPECT_EQ(SendAMessage(graphic, SMC_GET_SKIN_INDEX), 0x1234);
    EXPECT_EQ(SendAMessage(static_cast<TControl*>(nullptr), SMC_GET_SKIN_INDEX), 0);
}

TEST_F(ControlUtils, BoolAnswers)
{
    auto* panel = NewChild<TRecPanel>(Form, L"Panel");
    panel->HandleNeeded();
    // The handler answers 0x101, whose low byte is 1 but whose whole value is not 1. This value
    // tells the two overloads of GetBoolMsg apart.
    panel->Rec.OnCommand = [](TControl*, int, TMessage& m) { m.Result = 0x101; };
    // The control form reads the low byte; the window form wants exactly 1.
    EXPECT_TRUE(GetBoolMsg(panel, SMC_GET_UPDATING));
    EXPECT_FALSE(GetBoolMsg(panel->Handle(), SMC_GET_UPDATING));
    std::vector<int> arguments;
    // The handler records the low word of WParam, so true arrives as 1 and false as 0.
    panel->Rec.OnCommand = [&arguments](TControl*, int, TMessage& m) { arguments.push_back(m.WParamLo); };
    SetBoolMsg(panel->Handle(), SMC_SET_UPDATING, true);
    SetBoolMsg(panel->Handle(), SMC_SET_UPDATING, false);
    EXPECT_EQ(arguments, (std::vector<int>{1, 0}));
    // An ordinary window knows nothing of the library.
    TWinControl* plain = New<TPanel>(Form);
    plain->SetParent(Form);
    EXPECT_FALSE(GetBoolMsg(plain->Handle(), SMC_IS_SKINNED));
    EXPECT_EQ(SendAMessage(plain->Handle(), SMC_GET_PROVIDER), 0);
}

TEST_F(ControlUtils, BroadcastReachesSkinnedControlsInsideUnskinnedContainers)
{
    auto* plain = NewChild<TRecPanel>(Form, L"Plain");
    auto* inner = NewChild<TRecPanel>(plain, L"Inner", true);
    auto* innerGraphic = NewChild<TRecGraphic>(plain, L"InnerGraphic");
    auto* skinned = NewChild<TRecPanel>(Form, L"Skinned", true);
    auto* grandchild = NewChild<TRecPanel>(skinned, L"Grandchild", true);
    auto* noWindow = NewChild<TRecPanel>(Form, L"NoWindow", true);
    Form->HandleNeeded();
    plain->HandleNeeded();
    inner->HandleNeeded();
    skinned->HandleNeeded();
    grandchild->HandleNeeded();
    ::DestroyWindow(noWindow->Handle());  // a windowed control whose window is gone
    ASSERT_FALSE(noWindow->HandleAllocated());
    (void)innerGraphic;

    TMessage m = MakeMessage(SM_KORVEXCMD, MakeKorvexWParam(SMC_SKIN_SET), 77);
    // Grandchild has a window but sits inside Skinned. Skinned does not forward the message, so
    // Grandchild is absent from the receivers.
    KorvexBroadCast(Form, m);
    // A skinned container passes the message on itself; an unskinned one is
    // looked through; a control without its window is performed on.
    EXPECT_EQ(ReceiversOf(SMC_SKIN_SET), (std::vector<std::wstring>{L"Inner", L"InnerGraphic", L"Skinned", L"NoWindow"}));
    EXPECT_EQ(Log()[0].LParam, 77);
}

// Handling the message in First frees Second. The broadcast must still go on to Third and must not
// deliver to Second.
TEST_F(ControlUtils, BroadcastGoesOnPastAChildThatIsFreedMeanwhile)
{
    auto* first = NewChild<TRecGraphic>(Form, L"First");
    auto* second = NewChild<TRecGraphic>(Form, L"Second");
    NewChild<TRecGraphic>(Form, L"Third");
    first->Rec.OnCommand = [second](TControl*, int, TMessage&) {
        TObject* gone = second;
        FreeAndNil(gone);
    };
    TMessage m = MakeMessage(SM_KORVEXCMD, MakeKorvexWParam(SMC_SKIN_REFRESH), 0);
    KorvexBroadCast(Form, m);
    EXPECT_EQ(ReceiversOf(SMC_SKIN_REFRESH), (std::vector<std::wstring>{L"First", L"Third"}));
}

TEST_F(ControlUtils, BroadcastSkipsAChildBeingDestroyedAndReachesTheRest)
{
    auto* dying = NewChild<TRecGraphic>(Form, L"Dying");
    NewChild<TRecGraphic>(Form, L"After");
    // A control in the csDestroying state is passed over. The state is cleared afterwards, before
    // the form is freed in TearDown.
    dying->IncludeState(csDestroying);
    TMessage m = MakeMessage(SM_KORVEXCMD, MakeKorvexWParam(SMC_SKIN_REFRESH), 0);
    KorvexBroadCast(Form, m);
    EXPECT_EQ(ReceiversOf(SMC_SKIN_REFRESH), (std::vector<std::wstring>{L"After"}));
    dying->ExcludeState(csDestroying);
}

TEST_F(ControlUtils, WindowBroadcastsReachDirectChildrenOnly)
{
    auto* outer = NewChild<TRecPanel>(Form, L"Outer");
    NewChild<TRecPanel>(outer, L"Deep");
    NewChild<TRecPanel>(Form, L"Side");
    Form->HandleNeeded();
    for (int i = 0; i < Form->ControlCount(); ++i)
        static_cast<TWinControl*>(Form->Controls(i))->HandleNeeded();
    static_cast<TWinControl*>(outer->Controls(0))->HandleNeeded();

    TMessage m = MakeMessage(SM_KORVEXCMD, MakeKorvexWParam(SMC_BG_CHANGED), 0);
    KorvexBroadCast(Form->Handle(), m);
    auto direct = ReceiversOf(SMC_BG_CHANGED);
    std::sort(direct.begin(), direct.end());
    EXPECT_EQ(direct, (std::vector<std::wstring>{L"Outer", L"Side"}));

    Log().clear();
    // SetParentUpdated on a window handle follows the same rule as the broadcast: only Outer and
    // Side receive it.
    SetParentUpdated(Form->Handle());
    direct = ReceiversOf(SMC_PARENT_UPDATED);
    std::sort(direct.begin(), direct.end());
    EXPECT_EQ(direct, (std::vector<std::wstring>{L"Outer", L"Side"}));
}

// Only Shown is notified. Hidden is not visible, and the graphic control is never sent the
// message. While InAnimationProcess is set, nothing is sent at all.
TEST_F(ControlUtils, ParentUpdatedGoesToShowingWindowsAndNonGraphicControls)
{
    auto* shown = NewChild<TRecPanel>(Form, L"Shown");
    auto* hidden = NewChild<TRecPanel>(Form, L"Hidden");
    NewChild<TRecGraphic>(Form, L"Graphic");
    hidden->SetVisible(false);
    Form->Show();
    shown->HandleNeeded();
    hidden->HandleNeeded();
    SetParentUpdated(Form);
    EXPECT_EQ(ReceiversOf(SMC_PARENT_UPDATED), (std::vector<std::wstring>{L"Shown"}));

    Log().clear();
    InAnimationProcess = true;
    SetParentUpdated(Form);
    InAnimationProcess = false;
    EXPECT_TRUE(Log().empty());
    Form->Hide();
}

TEST_F(ControlUtils, ControlColour)
{
    // Both null forms return 0xFF00FF.
    EXPECT_EQ(GetControlColor(static_cast<TControl*>(nullptr)), 0xFF00FFu);
    EXPECT_EQ(GetControlColor(static_cast<HWND>(nullptr)), 0xFF00FFu);
    auto* plain = NewChild<TRecGraphic>(Form, L"Plain");
    plain->SetColor(clBtnFace);
    // An unskinned control reports its own Color, converted to RGB.
    EXPECT_EQ(GetControlColor(plain), ColorToRGB(clBtnFace));
    auto* skinned = NewChild<TRecGraphic>(Form, L"Skinned", true);
    skinned->Rec.OnCommand = [](TControl*, int cmd, TMessage& m) {
        if (cmd == SMC_GET_BG_COLOR)
            m.Result = 0x123456;
    };
    // A skinned control's answer to SMC_GET_BG_COLOR is used in place of its Color.
    EXPECT_EQ(GetControlColor(skinned), 0x123456u);
}

TEST_F(ControlUtils, ReadinessAndGeometryQuestions)
{
    auto* panel = NewChild<TRecPanel>(Form, L"Panel");
    // The windowed overload answers as the general one does.
    TControl* asControl = panel;
    // Both overloads need the window to exist and the control not to be loading.
    EXPECT_FALSE(ControlIsReady(panel));  // no window yet
    EXPECT_FALSE(ControlIsReady(asControl));
    panel->HandleNeeded();
    EXPECT_TRUE(ControlIsReady(panel));
    EXPECT_TRUE(ControlIsReady(asControl));
    panel->IncludeState(csLoading);
    EXPECT_FALSE(ControlIsReady(panel));
    EXPECT_FALSE(ControlIsReady(asControl));
    panel->ExcludeState(csLoading);
    EXPECT_FALSE(ControlIsReady(static_cast<TControl*>(nullptr)));
    EXPECT_FALSE(ControlIsReady(static_cast<TWinControl*>(nullptr)));

    auto* box = NewChild<TRecPanel>(Form, L"Box");
    box->SetBounds(0, 0, 100, 100);
    EXPECT_EQ(GetCtrlRange(box, 0), 0);
    auto* child = NewChild<TRecGraphic>(box, L"Child");
    child->SetBounds(120, 5, 30, 10);
    // The child reaches x = 120 + 30 = 150 inside a box 100 wide, and range 0 reports the 50
    // beyond that width. With no children, range 0 is 0.
    EXPECT_EQ(GetCtrlRange(box, 0), 50);
    EXPECT_EQ(GetCtrlRange(box, 1), 10);
    EXPECT_EQ(GetCtrlRange(box, 2), 0);

    auto* top = NewChild<TRecPanel>(box, L"Top");
    top->SetAlign(alTop);
    top->SetHeight(12);
    child->SetAlign(alTop);
    // Only the 12-pixel top-aligned panel counts here. Passing true also adds the top-aligned
    // child's height. For alClient the shift is 0.
    EXPECT_EQ(GetAlignShift(box, alTop, false), 12);
    EXPECT_EQ(GetAlignShift(box, alTop, true), 12 + child->Height());
    EXPECT_EQ(GetAlignShift(box, alClient, true), 0);

    EXPECT_EQ(GetOwnerForm(child), Form);
    EXPECT_EQ(GetOwnerFrame(child), nullptr) << "a form is no frame";
    auto* frame = New<TFrame>(Form);
    auto* onFrame = New<TButton>(frame);
    EXPECT_EQ(GetOwnerFrame(onFrame), frame);
    EXPECT_EQ(GetOwnerFrame(frame), frame) << "the component itself counts";
    EXPECT_EQ(GetOwnerFrame(nullptr), nullptr);
    // The name lookup ignores case, so "child" finds Child; the dotted name finds nothing and
    // gives nullptr.
    EXPECT_EQ(GetControlByName(Form, L"child"), child);
    EXPECT_EQ(GetControlByName(Form, L"Missing.Child"), nullptr);
    EXPECT_EQ(GetParentFormHandle(child->Parent()->Handle()), Form->Handle());
}

// Whether a control reads left to right: its BiDiMode counts only under a
// middle-east locale; not Normal asks the opposite.
TEST_F(ControlUtils, LeftToRightByBiDiModeAndLocale)
{
    const bool middleEast = SysLocale.MiddleEast;
    auto* panel = NewChild<TRecPanel>(Form, L"Panel");
    const struct {
        TBiDiMode Mode;
        bool MiddleEast;
        bool LeftToRight;
    } cases[] = {
        {bdLeftToRight, false, true},
        {bdLeftToRight, true, true},
        {bdRightToLeft, false, true},
        {bdRightToLeft, true, false},
        {bdRightToLeftNoAlign, true, false},
        {bdRightToLeftReadingOnly, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.Mode << ", middle east " << c.MiddleEast);
        SysLocale.MiddleEast = c.MiddleEast;
        panel->SetBiDiMode(c.Mode);
        EXPECT_EQ(LeftToRight(panel, true), c.LeftToRight);
        EXPECT_EQ(LeftToRight(panel, false), !c.LeftToRight);
    }
    SysLocale.MiddleEast = true;
    // With no control, the call reads left to right even under a middle-east locale.
    EXPECT_TRUE(LeftToRight(nullptr, true)) << "no control reads left to right";
    EXPECT_FALSE(LeftToRight(nullptr, false));
    SysLocale.MiddleEast = middleEast;
}

TEST_F(ControlUtils, AllEditSelectedOnlyForTheWholeText)
{
    auto* edit = New<TEdit>(Form);
    edit->SetParent(Form);
    edit->SetText(L"abcdef");
    edit->HandleNeeded();
    struct {
        int Start, Length;
        bool All;
    } cases[] = {{0, 6, true}, {0, 5, false}, {1, 5, false}, {0, 0, false}, {6, 0, false}};
    for (const auto& c : cases) {
        edit->SetSelStart(c.Start);
        edit->SetSelLength(c.Length);
        EXPECT_EQ(AllEditSelected(edit), c.All) << c.Start << "," << c.Length;
    }
    edit->SetText(L"");
    EXPECT_TRUE(AllEditSelected(edit)) << "nothing to leave out";
    EXPECT_FALSE(AllEditSelected(nullptr));
}

TEST_F(ControlUtils, ClientRectInWindowCoordinates)
{
    // A sizeable border gives the window a frame, so the client area is offset from the window's
    // top-left corner and the offsets checked below are non-zero.
    Form->SetBorderStyle(bsSizeable);
    RECT w{}, c{};
    ::GetWindowRect(Form->Handle(), &w);
    // Both offsets are measured from the window's top-left corner, and the width matches
    // GetClientRect.
    TRect r = KVClientRect(Form->Handle());
    POINT origin{0, 0};
    ::ClientToScreen(Form->Handle(), &origin);
    ::GetClientRect(Form->Handle(), &c);
    EXPECT_EQ(r.left, origin.x - w.left);
    EXPECT_EQ(r.top, origin.y - w.top);
    EXPECT_EQ(r.Width(), c.right);
}

TEST_F(ControlUtils, PaintControlsPutsGraphicChildrenOverTheParentsBackground)
{
    auto* parent = NewChild<TRecPanel>(Form, L"Parent");
    parent->SetBounds(0, 0, 60, 40);
    parent->SetColor(clWhite);
    auto* blue = NewChild<TRecGraphic>(parent, L"Blue");
    blue->SetBounds(4, 4, 10, 10);
    auto* hole = NewChild<TRecGraphic>(parent, L"Hole");
    hole->SetBounds(30, 4, 10, 10);
    hole->PaintColor = TColor(0xFF00FF);
    // Opaque children get their own colour behind them; the rest the parent's.
    parent->Rec.OnCommand = [](TControl*, int cmd, TMessage& m) {
        if (cmd == SMC_GET_BG_INFO) {
            auto* bg = reinterpret_cast<TkvBGInfo*>(m.LParam);
            bg->BgType = btFill;
            bg->Color = 0x00FFFF;
        }
    };
    parent->HandleNeeded();

    ScreenDC screen;
    MemoryDC dc(screen);
    GdiObject<HBITMAP> bmp(::CreateCompatibleBitmap(screen, 80, 60));
    SelectedObject sel(dc, bmp.Get());
    RECT all{0, 0, 80, 60};
    // The whole bitmap is first filled red (COLORREF 0x0000FF), so any pixel left red was not
    // painted.
    GdiObject<HBRUSH> red(::CreateSolidBrush(0x0000FF));
    ::FillRect(dc, &all, red.Get());

    // The origin (5, 5) shifts each child, so the blue child's pixels from 4 to 13 land at 9 to 18
    // in the DC. The hole, painted in 0xFF00FF, is left out and stays red, and so does the pixel
    // at (4, 4) outside every child.
    PaintControls(dc, parent, false, TPoint{5, 5}, nullptr);
    EXPECT_EQ(PixelAt(dc, 5 + 4, 5 + 4), 0xFF0000u);   // blue child, offset into DC
    EXPECT_EQ(PixelAt(dc, 5 + 13, 5 + 13), 0xFF0000u);
    EXPECT_EQ(PixelAt(dc, 5 + 30, 5 + 4), 0x0000FFu);  // key-colour child left out
    EXPECT_EQ(PixelAt(dc, 4, 4), 0x0000FFu);           // nothing outside the children
}

TEST_F(ControlUtils, SkinPaintToPaintsAControlTreeIntoABitmap)
{
    auto* outer = NewChild<TRecPanel>(Form, L"Outer");
    outer->SetBounds(0, 0, 50, 40);
    outer->PaintColor = clRed;
    auto* inner = NewChild<TRecPanel>(outer, L"Inner");
    inner->SetBounds(10, 10, 20, 15);
    inner->PaintColor = clBlue;
    Form->HandleNeeded();

    TBitmap bmp(60, 50, pf24bit);
    SkinPaintTo(&bmp, outer, 0, 0, nullptr);
    const HDC dc = bmp.Canvas()->Handle();
    // Inner covers x from 10 to 29 and y from 10 to 24, so (29, 24) is its last pixel and (30, 25)
    // falls back to Outer's red.
    EXPECT_EQ(PixelAt(dc, 2, 2), ColorToRGB(clRed));
    EXPECT_EQ(PixelAt(dc, 15, 15), ColorToRGB(clBlue));
    EXPECT_EQ(PixelAt(dc, 29, 24), ColorToRGB(clBlue));
    EXPECT_EQ(PixelAt(dc, 30, 25), ColorToRGB(clRed));

    // A hidden control shows what its parent shows there.
    Form->SetColor(clYellow);
    inner->SetVisible(false);
    TBitmap hidden(30, 20, pf24bit);
    SkinPaintTo(&hidden, inner, 0, 0, nullptr);
    // The hidden Inner renders as Outer's colour at that spot.
    EXPECT_EQ(PixelAt(hidden.Canvas()->Handle(), 3, 3), ColorToRGB(outer->Color()));
}
