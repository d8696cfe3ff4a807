// The edits' command messages on the built-in skin: what each edit answers
// itself, skinned or not; the skin messages of its own manager acted on and
// another manager's left alone; and the parts (the combo edit's button, the
// spin edit's buttons) following the edit through them.
#include <gtest/gtest.h>

#include <windows.h>

#include "skin/base/sMessages.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sVclUtils.h"
#include "skin/editors/sComboEdit.h"
#include "skin/editors/sEdit.h"
#include "skin/editors/sMaskEdit.h"
#include "skin/editors/sSpinEdit.h"
#include "skin/paint/sGraphUtils_Colors.h"
#include "support/ControlsFixture.h"

using namespace ctltest;

namespace {

class EditFrame : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->Show();
    }
    template <class T> T* Place(int Y)
    {
        auto* e = New<T>(Form.get());
        e->SetParent(Form.get());
        e->SetBounds(10, Y, 140, 22);
        e->HandleNeeded();
        return e;
    }
    static LRESULT Cmd(TControl* C, int Sub, LPARAM L = 0)
    {
        return C->Perform(SM_KORVEXCMD, MakeKorvexWParam(Sub), L);
    }
    LPARAM Own() const { return reinterpret_cast<LPARAM>(Manager); }
    // Whether the window waits for a paint, after it was made up to date.
    static bool Invalidated(TWinControl* C)
    {
        return ::GetUpdateRect(C->Handle(), nullptr, FALSE) != FALSE;
    }
    static void Validate(TWinControl* C) { ::ValidateRect(C->Handle(), nullptr); }
};

TEST_F(EditFrame, EachEditAnswersItsQueriesSkinnedOrNot)
{
    TsEdit* edit = Place<TsEdit>(10);
    TsMaskEdit* mask = Place<TsMaskEdit>(40);
    TsComboEdit* combo = Place<TsComboEdit>(70);
    for (bool active : {true, false}) {
        Manager->SetActive(active);
        for (TWinControl* e : std::initializer_list<TWinControl*>{edit, mask, combo}) {
            EXPECT_EQ(Cmd(e, SMC_IS_SKINNED), 1) << e->ClassName() << active;
            EXPECT_EQ(Cmd(e, SMC_GET_APPLICATION), reinterpret_cast<LRESULT>(Application));
        }
        // No texture behind the edit's children.
        TMessage textured{SM_KORVEXCMD, MakeKorvexWParam(SMC_GET_TEXTURED), 5, 0};
        edit->WndProc(textured);
        EXPECT_EQ(textured.LParam, 0);
    }
    Manager->SetActive(true);

    // Skinned, the edit's colour is its section's (unskinned its own, as the
    // edit's own test shows).
    EXPECT_EQ(TColor(Cmd(edit, SMC_GET_BG_COLOR)), ColorToRGB(GetBGColor(edit->SkinData(), 0)));

    // What lies behind the combo edit's button starts inside its frame.
    for (TBorderStyle border : {bsSingle, bsNone}) {
        combo->SetBorderStyle(border);
        TkvBGInfo info;
        Cmd(combo, SMC_GET_BG_INFO, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.Offset, (TPoint{combo->BorderWidth(), combo->BorderWidth()}));
        EXPECT_EQ(info.Offset.x, border == bsSingle ? 3 : 0);
    }
    EXPECT_EQ(Cmd(combo, SMC_GET_BG_INFO), 0) << "without a record";

    // The button never waits for the combo edit, which the plain mask edit's
    // children do while it is updating.
    for (TsMaskEdit* e : {mask, static_cast<TsMaskEdit*>(combo)})
        e->SkinData()->SetUpdating(true);
    EXPECT_EQ(Cmd(mask, SMC_GET_UPDATING), 1);
    EXPECT_EQ(Cmd(combo, SMC_GET_UPDATING), 0);
}

TEST_F(EditFrame, TheOwnManagersSkinMessagesActAndAnothersPass)
{
    TsEdit* edit = Place<TsEdit>(10);
    TsMaskEdit* mask = Place<TsMaskEdit>(40);
    TsComboEdit* combo = Place<TsComboEdit>(70);
    TsSpeedButton* button = combo->Button();
    int other = 0;
    for (TWinControl* e : std::initializer_list<TWinControl*>{edit, mask, combo}) {
        TsCommonData* d = SkinDataOf(e);
        ASSERT_TRUE(d->Skinned()) << e->ClassName();
        Cmd(e, SMC_SKIN_REMOVE, reinterpret_cast<LPARAM>(&other));
        EXPECT_TRUE(d->Skinned()) << "another manager's removal";
        Validate(e);
        Cmd(e, SMC_SKIN_REMOVE, Own());
        EXPECT_FALSE(d->Skinned()) << e->ClassName();
        Cmd(e, SMC_SKIN_SET, Own());
        EXPECT_TRUE(d->Skinned());
    }
    EXPECT_TRUE(Invalidated(mask)) << "the removal repaints the mask edit";

    // The button takes the combo edit's skin messages.
    Cmd(combo, SMC_SKIN_REMOVE, Own());
    EXPECT_FALSE(button->SkinData()->Skinned());
    Cmd(combo, SMC_SKIN_SET, Own());
    EXPECT_TRUE(button->SkinData()->Skinned());

    // A refresh redraws the edit with its frame.
    Validate(edit);
    Cmd(edit, SMC_SKIN_REFRESH, Own());
    EXPECT_TRUE(Invalidated(edit));

    // The parent's picture is ready: an updating edit paints again.
    for (TWinControl* e : std::initializer_list<TWinControl*>{edit, mask}) {
        TsCommonData* d = SkinDataOf(e);
        d->SetUpdating(true);
        Validate(e);
        Cmd(e, SMC_PARENT_UPDATED);
        EXPECT_FALSE(d->IsUpdating()) << e->ClassName();
    }
    EXPECT_TRUE(Invalidated(mask)) << "invalidated, not painted at once";
}

TEST_F(EditFrame, TheSpinButtonsFollowTheEdit)
{
    TsSpinEdit* e = Place<TsSpinEdit>(10);
    TsSpinButton* s = e->Button();
    TsCommonData* d = e->SkinData();

    // A skin set reaches both buttons and enables them.
    for (TsRepeatSpeedButton* b : {s->UpButton(), s->DownButton()})
        b->SetEnabled(false);
    Cmd(e, SMC_SKIN_SET, reinterpret_cast<LPARAM>(&d));
    EXPECT_FALSE(s->UpButton()->Enabled()) << "not another manager's";
    Cmd(e, SMC_SKIN_SET, Own());
    for (TsRepeatSpeedButton* b : {s->UpButton(), s->DownButton()})
        EXPECT_TRUE(b->Enabled());
    EXPECT_TRUE(s->Visible());

    // Skinned, the edit's colour is the section's; disabled, half the
    // parent's, and the edit draws the buttons itself.
    EXPECT_EQ(TColor(Cmd(e, SMC_GET_BG_COLOR)), GetBGColor(d, 0));
    e->SetEnabled(false);
    EXPECT_FALSE(s->Visible());
    EXPECT_EQ(TColor(Cmd(e, SMC_GET_BG_COLOR)), MixColors(GetControlColor(Form.get()), GetBGColor(d, 0), 0.5));
    Cmd(e, SMC_SKIN_REFRESH, Own());
    EXPECT_FALSE(s->Visible()) << "a refresh keeps them hidden";
    Cmd(e, SMC_SKIN_REMOVE, Own());
    EXPECT_TRUE(s->Visible()) << "unskinned, the real buttons show";

    // The time picker takes no wheel.
    TsTimePicker* t = Place<TsTimePicker>(40);
    t->SetText(L"10:20:30");
    TMessage wheel{CM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0, 0};
    t->WndProc(wheel);
    EXPECT_EQ(wheel.Result, 0);
    EXPECT_EQ(t->Text(), L"10:20:30");
}

} // namespace
