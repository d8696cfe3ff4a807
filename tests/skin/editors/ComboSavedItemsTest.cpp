// The items a combo keeps aside while its window is made anew: a new window
// that refuses one of them raises, and the list kept aside goes all the same.
#include <gtest/gtest.h>

#include "classlib/rtl/SysUtils.h"
#include "skin/editors/sComboBoxes.h"
#include "support/ControlsFixture.h"
#include "tests/support/HeapWatch.h"

using namespace ctltest;

namespace {

// A combo whose window refuses one text, as a list out of memory would.
class TRefusingCombo : public TsCommonComboBox {
public:
    explicit TRefusingCombo(TComponent* AOwner) : TsCommonComboBox(AOwner) {}
    UnicodeString Refused;

protected:
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == CB_ADDSTRING && !Refused.empty() &&
            Refused == reinterpret_cast<const wchar_t*>(Message.LParam)) {
            Message.Result = CB_ERR;
            return;
        }
        TsCommonComboBox::WndProc(Message);
    }
};

class ComboSavedItems : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->Show();
    }
};

} // namespace

TEST_F(ComboSavedItems, AnItemTheNewWindowRefusesRaisesAndTheKeptListGoes)
{
    auto* c = New<TRefusingCombo>(Form.get());
    c->SetParent(Form.get());
    c->SetBounds(10, 10, 150, 22);
    c->HandleNeeded();
    auto round = [&] {
        c->Refused.clear();
        c->Items()->Clear();
        for (const wchar_t* s : {L"하나", L"둘", L"셋", L"넷"})
            c->Items()->Add(s);
        c->Refused = L"셋";
        EXPECT_THROW(c->RecreateWnd(), EOutOfResources);
        ASSERT_TRUE(c->HandleAllocated());
        // What came before the refused item is in the new window.
        EXPECT_EQ(c->Items()->Count(), 2);
        EXPECT_EQ(c->Items()->Strings(1), L"둘");
    };
    round();
    const long before = LiveAllocations();
    for (int i = 0; i < 5; ++i)
        round();
    // Each leak would be the list and its four strings.
    EXPECT_LE(LiveAllocations() - before, 2);
}
