// The frame adapter: only a frame takes one, it takes over the frame's
// window procedure and gives it back, and a see-through section's colour
// is mixed with its parent's by the transparency in percent.
#include "classlib/streaming/FormReader.h"
#include "skin/base/sMessages.h"
#include "skin/base/sStrings.h"
#include "skin/core/sVclUtils.h"
#include "skin/forms/sFrameAdapter.h"
#include "support/FrameFixture.h"

using namespace frametest;

namespace {

// A speed button of the skin's kind as far as the adapter sees one: skin
// data with the speed button's kind code and trait, and the mouse leaving it.
class TFakeSpeedButton : public TGraphicControl {
    // KV_CLASS here and the published block after the class expose SkinData as a published object
    // property of this fake control.
    KV_CLASS(TFakeSpeedButton)
    KV_PUBLISHED
public:
    // The fake owns its skin data, which is created with the control itself as owner control; the
    // destructor frees it.
    explicit TFakeSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), Data(new TsCommonData(this, false))
    {
        // The kind code and the trHotAlone trait make the frame's mouse-enter handling in the last
        // test treat this control as a speed button.
        Data->COC = COC_TsSpeedButton;
        Data->AddTraits(trHotAlone);
    }
    ~TFakeSpeedButton() override { FreeAndNil(Data); }
    TsCommonData* SkinData() const { return Data; }
    // Each CM_MOUSELEAVE is counted and clears the mouse-above flag before the normal handling
    // runs, so a test can count how often the frame reported a leave.
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == CM_MOUSELEAVE) {
            ++Leaves;
            Data->SetMouseAbove(false);
        }
        TGraphicControl::WndProc(Message);
    }
    TsCommonData* Data;
    // The tests expect 1 here for a button still marked as under the mouse, and 0 for the entered
    // button and for an unmarked one.
    int Leaves = 0;
};

} // namespace

KV_BEGIN_PUBLISHED(TFakeSpeedButton, TGraphicControl)
    B.Object(L"SkinData", &C::SkinData);
KV_END_PUBLISHED

class FrameAdapter : public FrameTest {};

TEST_F(FrameAdapter, OnlyAFrameTakesOne)
{
    TOwned<TForm> form(NewForm(bsSizeable));
    try {
        // Constructing the adapter on a form must throw; reaching FAIL means no exception was
        // raised.
        New<TsFrameAdapter>(form.get());
        FAIL() << "an adapter on a form";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), kvs_FrameAdapterError1);
    }
}

TEST_F(FrameAdapter, TakesTheWindowProcedureAndGivesItBack)
{
    TOwned<TForm> form(NewForm(bsSizeable));
    auto* frame = New<TFrame>(form.get());
    frame->SetParent(form.get());
    frame->SetBounds(10, 10, 120, 80);
    // The frame's own method is saved before the adapter exists, so it can be compared after the
    // adapter is freed.
    const TWndMethod own = frame->WindowProc;
    auto* adapter = New<TsFrameAdapter>(frame);
    adapter->SkinData()->SetSkinSection(s_Dialog);
    adapter->SkinData()->UpdateIndexes();
    EXPECT_FALSE(frame->WindowProc == own);
    EXPECT_TRUE(GetBoolMsg(frame, SMC_IS_SKINNED));
    // Destroying the adapter must put back exactly the saved method.
    TObject* o = adapter;
    FreeAndNil(o);
    EXPECT_TRUE(frame->WindowProc == own);
}

TEST_F(FrameAdapter, TransparencyMixesInPercent)
{
    struct TCase {
        int Transparency, Parent, Section, Expected;
    };
    // A transparency of 0 gives the section, 100 gives the parent and 50 the midpoint (200 and 100
    // give 150); values outside 0..100 are clamped, so 150 gives the parent and -5 the section.
    const TCase cases[] = {{0, 200, 100, 100}, {100, 200, 100, 200}, {50, 200, 100, 150}, {25, 0, 255, 192},
                           {50, 255, 255, 255}, {150, 10, 20, 10}, {-5, 10, 20, 20}};
    for (const TCase& c : cases)
        EXPECT_EQ(BlendColorByte(c.Transparency, c.Parent, c.Section), c.Expected) << c.Transparency;
}

TEST_F(FrameAdapter, ReadFromAFramesResource)
{
    // The text reader can only create a TsFrameAdapter by its class name after this registration.
    RegisterFrameAdapterClass();
    TOwned<TForm> form(NewForm(bsSizeable));
    auto* frame = New<TFrame>(form.get());
    frame->SetParent(form.get());
    // The adapter is nested under the frame, and its section is set through the published SkinData
    // path.
    ReadComponentFromText(L"object Fr: TFrame\n"
                          L"  object Adapter: TsFrameAdapter\n"
                          L"    SkinData.SkinSection = 'DIALOG'\n"
                          L"  end\n"
                          L"end",
                          frame);
    auto* adapter = dynamic_cast<TsFrameAdapter*>(frame->FindComponent(L"Adapter"));
    ASSERT_NE(adapter, nullptr);
    // Frame is filled in from the owner during reading, not from the text.
    EXPECT_EQ(adapter->Frame, frame);
    EXPECT_EQ(adapter->SkinData()->SkinSection(), UnicodeString(s_Dialog));
    EXPECT_EQ(SkinDataOf(adapter), adapter->SkinData());
    EXPECT_TRUE(GetBoolMsg(frame, SMC_IS_SKINNED));
}

TEST_F(FrameAdapter, MouseEnteringTellsOtherSpeedButtonsTheyWereLeft)
{
    TOwned<TForm> form(NewForm(bsSizeable));
    auto* frame = New<TFrame>(form.get());
    frame->SetParent(form.get());
    frame->SetBounds(10, 10, 200, 80);
    auto* adapter = New<TsFrameAdapter>(frame);
    adapter->SkinData()->SetSkinSection(s_Dialog);
    adapter->SkinData()->UpdateIndexes();
    // The three buttons are one still marked as under the mouse, one that the mouse enters, and
    // one that is never marked.
    TFakeSpeedButton* buttons[3];
    for (TFakeSpeedButton*& b : buttons) {
        b = New<TFakeSpeedButton>(frame);
        b->SetParent(frame);
    }
    buttons[0]->Data->SetMouseAbove(true); // still shows the mouse
    buttons[1]->Data->SetMouseAbove(true); // the one entered
    // The active control is cleared first, so the last check shows that the enter message made the
    // frame's window active.
    Manager->SetActiveControl(nullptr);
    // The LPARAM carries the entered control as a TControl pointer.
    frame->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(static_cast<TControl*>(buttons[1])));
    EXPECT_EQ(buttons[0]->Leaves, 1);
    EXPECT_EQ(buttons[1]->Leaves, 0) << "the entered button keeps the mouse";
    EXPECT_EQ(buttons[2]->Leaves, 0) << "a button without the mouse is left alone";
    EXPECT_EQ(Manager->ActiveControl(), frame->Handle());
}

// Scrolling its parent holds the redrawing of a frame whose picture depends
// on what lies behind it, and paints it once at the end.
TEST_F(FrameAdapter, ScrollingHoldsRedrawingBackUntilItEnds)
{
    TOwned<TForm> form(NewForm(bsSizeable));
    auto* frame = New<TFrame>(form.get());
    frame->SetParent(form.get());
    frame->SetBounds(10, 10, 120, 80);
    auto* adapter = New<TsFrameAdapter>(frame);
    adapter->SkinData()->UpdateIndexes();
    // Frames marked this way are the ones whose drawing is held back while their parent scrolls.
    adapter->SkinData()->UrgentPainting = true;  // painted whenever it moves
    form->Show();
    // Processing messages first lets the frame's window exist and become visible before its style
    // is checked.
    Application->ProcessMessages();
    const HWND h = frame->Handle();
    ASSERT_TRUE(::GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE);
    ::SendMessageW(h, SM_KORVEXCMD, MakeKorvexWParam(SMC_SCROLL_BEGIN), 0);
    EXPECT_FALSE(::GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) << "no redrawing while it scrolls";
    ::SendMessageW(h, SM_KORVEXCMD, MakeKorvexWParam(SMC_SCROLL_END), 0);
    // SMC_SCROLL_END puts the visible style back.
    EXPECT_TRUE(::GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE);
}
