// The combo boxes' shared frame on the built-in skin, for the owner-drawn
// family (string combo, colour box) and the skinned combo box alike: the
// section, the skin messages of the own manager (colours back on removal,
// the section's on a refresh) and another's left alone, the parent's
// update ending, read-only (one table of the messages refused and passed
// on the control and on its edit part, Tab leaving the control, no undo),
// and nothing left allocated once a combo is freed.
#include <gtest/gtest.h>

#include <windows.h>

#include <initializer_list>
#include <type_traits>
#include <vector>

#include "classlib/controls/StdCtrls.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sVclUtils.h"
#include "skin/editors/sComboBox.h"
#include "skin/editors/sComboBoxes.h"
#include "skin/editors/sComboBoxes_Color.h"
#include "support/ControlsFixture.h"
#include "tests/support/HeapWatch.h"

using namespace ctltest;

namespace {

struct TKeys : TObject {
    std::vector<WORD> Down, Up;
    void KeyDown(TObject*, WORD& Key, TShiftState) { Down.push_back(Key); }
    void KeyUp(TObject*, WORD& Key, TShiftState) { Up.push_back(Key); }
};

class ComboFrame : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->Show();
    }
    template <class T> T* Place(int Y, TComboBoxStyle Style = csDropDown)
    {
        auto* c = New<T>(Form.get());
        c->SetParent(Form.get());
        c->SetBounds(10, Y, 150, 22);
        if constexpr (!std::is_same_v<T, TsColorBox>) {
            c->SetStyle(Style);
            for (const wchar_t* s : {L"one", L"two", L"three"})
                c->Items()->Add(s);
        }
        c->HandleNeeded();
        return c;
    }
    static LRESULT Cmd(TControl* C, int Sub, LPARAM L = 0)
    {
        return C->Perform(SM_KORVEXCMD, MakeKorvexWParam(Sub), L);
    }
    LPARAM Own() const { return reinterpret_cast<LPARAM>(Manager); }
    const TsGeneralData& Section(TsCommonData* D) { return Manager->gd[std::size_t(D->SkinIndex)]; }
};

// The edit part of a combo with one, else nil.
HWND EditOf(TWinControl* C)
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ::GetComboBoxInfo(C->Handle(), &info);
    return info.hwndItem != C->Handle() ? info.hwndItem : nullptr;
}

} // namespace

TEST_F(ComboFrame, EveryComboTakesTheSkinMessagesOfItsOwnManager)
{
    TsCommonComboBox* common = Place<TsCommonComboBox>(10);
    TsColorBox* colours = Place<TsColorBox>(40);
    TsComboBox* combo = Place<TsComboBox>(70);
    int other = 0;
    for (TWinControl* c : std::initializer_list<TWinControl*>{common, colours, combo}) {
        SCOPED_TRACE(c->ClassName().c_str());
        TsCommonData* d = SkinDataOf(c);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->SkinSection(), L"COMBOBOX");
        EXPECT_EQ(Cmd(c, SMC_IS_SKINNED), 1);
        EXPECT_EQ(Cmd(c, SMC_GET_APPLICATION), reinterpret_cast<LRESULT>(Application));
        const TsGeneralData& g = Section(d);

        // Another manager's removal leaves the control alone; its own gives
        // the standard colours back, but not a colour of the application's.
        Cmd(c, SMC_SKIN_REMOVE, reinterpret_cast<LPARAM>(&other));
        EXPECT_TRUE(d->Skinned());
        Cmd(c, SMC_SKIN_REMOVE, Own());
        EXPECT_FALSE(d->Skinned());
        EXPECT_EQ(c->Color(), clWindow);
        EXPECT_EQ(c->Font()->Color(), clWindowText);
        Cmd(c, SMC_SKIN_SET, Own());
        EXPECT_TRUE(d->Skinned());
        // A refresh applies the section's colours.
        Cmd(c, SMC_SKIN_REFRESH, Own());
        EXPECT_EQ(c->Color(), g.Color);
        EXPECT_EQ(c->Font()->Color(), ColorToRGB(g.FontColor[1]));
        d->SetCustomColor(true);   // the application's colour
        c->SetColor(clYellow);
        Cmd(c, SMC_SKIN_REMOVE, Own());
        EXPECT_EQ(c->Color(), clYellow);
        Cmd(c, SMC_SKIN_SET, Own());
        Cmd(c, SMC_SKIN_REFRESH, Own());
        EXPECT_EQ(c->Color(), clYellow);
        d->SetCustomColor(false);

        // The parent's picture is ready: an updating combo paints again.
        d->SetUpdating(true);
        Cmd(c, SMC_PARENT_UPDATED);
        EXPECT_FALSE(d->IsUpdating());
    }
}

// A combo whose window is made under the skin shows the section's colours
// from the start, as one the skin reaches later does after its refresh;
// a colour of the application's stays.
TEST_F(ComboFrame, EveryComboMadeUnderTheSkinTakesTheSectionsColours)
{
    TsCommonComboBox* common = Place<TsCommonComboBox>(10);
    TsColorBox* colours = Place<TsColorBox>(40);
    TsComboBox* combo = Place<TsComboBox>(70);
    for (TWinControl* c : std::initializer_list<TWinControl*>{common, colours, combo}) {
        SCOPED_TRACE(c->ClassName().c_str());
        const TsGeneralData& g = Section(SkinDataOf(c));
        EXPECT_EQ(c->Color(), g.Color);
        EXPECT_EQ(c->Font()->Color(), ColorToRGB(g.FontColor[1]));
    }
    auto* own = New<TsCommonComboBox>(Form.get());
    SkinDataOf(own)->SetCustomColor(true);
    SkinDataOf(own)->SetCustomFont(true);
    own->SetColor(clYellow);
    own->Font()->SetColor(clNavy);
    own->SetParent(Form.get());
    own->HandleNeeded();
    EXPECT_EQ(own->Color(), clYellow);
    EXPECT_EQ(own->Font()->Color(), clNavy);
}

// Read-only, the control and its edit part refuse one list of messages:
// what would select, drop the list down or edit; other keys reach the
// application's handlers (and, past them, the form).
TEST_F(ComboFrame, ReadOnlyRefusesOneListOfMessages)
{
    const LPARAM alt = LPARAM(KF_ALTDOWN) << 16 | 1;
    struct Case {
        const char* What;
        UINT Msg;
        WPARAM Key;
        LPARAM Data;
        bool Refused;
    };
    const Case cases[] = {
        {"Tab", WM_KEYDOWN, VK_TAB, 1, false},
        {"Esc", WM_KEYDOWN, VK_ESCAPE, 1, false},
        {"F5", WM_KEYDOWN, VK_F5, 1, false},
        {"a letter", WM_KEYDOWN, 'A', 1, true},
        {"a keypad digit", WM_KEYDOWN, VK_NUMPAD5, 1, true},
        {"an arrow", WM_KEYDOWN, VK_DOWN, 1, true},
        {"F4 drops the list", WM_KEYDOWN, VK_F4, 1, true},
        {"Delete", WM_KEYDOWN, VK_DELETE, 1, true},
        {"Backspace", WM_KEYDOWN, VK_BACK, 1, true},
        {"Insert pastes with Shift", WM_KEYDOWN, VK_INSERT, 1, true},
        {"Tab up", WM_KEYUP, VK_TAB, 1, false},
        {"a letter up", WM_KEYUP, 'A', 1, true},
        {"Alt and a letter", WM_SYSKEYDOWN, 'F', alt, false},
        {"Alt and Left", WM_SYSKEYDOWN, VK_LEFT, alt, false},
        {"Alt and Down drops the list", WM_SYSKEYDOWN, VK_DOWN, alt, true},
        {"Alt and Backspace undoes", WM_SYSKEYDOWN, VK_BACK, alt, true},
        {"Alt and Down up", WM_SYSKEYUP, VK_DOWN, alt, true},
        {"Alt and a letter up", WM_SYSKEYUP, 'F', alt, false},
    };
    TKeys keys;
    TsCommonComboBox* common = Place<TsCommonComboBox>(10);
    TsComboBox* combo = Place<TsComboBox>(40);
    for (TWinControl* c : std::initializer_list<TWinControl*>{common, combo}) {
        c->OnKeyDown = Bind(&keys, &TKeys::KeyDown);
        c->OnKeyUp = Bind(&keys, &TKeys::KeyUp);
        dynamic_cast<TsComboFrameHost*>(c)->SetReadOnly(true);
        c->SetText(L"fixed");
        HWND edit = EditOf(c);
        ASSERT_NE(edit, nullptr);
        for (HWND target : {c->Handle(), edit}) {
            for (const Case& k : cases) {
                SCOPED_TRACE(::testing::Message() << c->ClassName().c_str() << (target == edit ? " edit: " : ": ")
                                                  << k.What);
                keys.Down.clear();
                keys.Up.clear();
                ::SendMessageW(target, k.Msg, k.Key, k.Data);
                const bool heard = !keys.Down.empty() || !keys.Up.empty();
                EXPECT_EQ(heard, !k.Refused);
                EXPECT_EQ(c->Text(), L"fixed");
                EXPECT_EQ(::SendMessageW(c->Handle(), CB_GETDROPPEDSTATE, 0, 0), 0);
            }
        }
    }
}

// Tab from a read-only string combo reaches its form, which moves on.
TEST_F(ComboFrame, TabLeavesAReadOnlyCombo)
{
    TsCommonComboBox* c = Place<TsCommonComboBox>(10, csDropDownList);
    TsCommonComboBox* next = Place<TsCommonComboBox>(40, csDropDownList);
    c->SetReadOnly(true);
    c->SetFocus();
    ASSERT_TRUE(c->Focused());
    c->Perform(CN_KEYDOWN, VK_TAB, 1);
    EXPECT_TRUE(next->Focused());
}

// Alt and Backspace in a read-only combo's edit part undoes nothing.
TEST_F(ComboFrame, ReadOnlyUndoesNothing)
{
    TsCommonComboBox* common = Place<TsCommonComboBox>(10);
    TsComboBox* combo = Place<TsComboBox>(40);
    for (TWinControl* c : std::initializer_list<TWinControl*>{common, combo}) {
        SCOPED_TRACE(c->ClassName().c_str());
        HWND edit = EditOf(c);
        ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
        for (wchar_t ch : {L'a', L'b'})
            ::SendMessageW(edit, WM_CHAR, ch, 1);
        ASSERT_EQ(c->Text(), L"ab");
        ASSERT_TRUE(::SendMessageW(edit, EM_CANUNDO, 0, 0));
        dynamic_cast<TsComboFrameHost*>(c)->SetReadOnly(true);
        ::SendMessageW(edit, WM_SYSKEYDOWN, VK_BACK, LPARAM(KF_ALTDOWN) << 16 | 0x2000 | 1);
        ::SendMessageW(edit, WM_UNDO, 0, 0);
        EXPECT_EQ(c->Text(), L"ab");
    }
}

// Made, painted, focused and freed, every combo gives back all it
// allocated: the skin data and bound label the frame holds included.
TEST_F(ComboFrame, AFreedComboLeavesNoAllocationBehind)
{
    auto once = [&](int Kind) {
        TWinControl* c = nullptr;
        switch (Kind) {
        case 0: c = Place<TsCommonComboBox>(10); break;
        case 1: c = Place<TsColorBox>(10); break;
        case 2: c = Place<TsComboBox>(10); break;
        default: {
            auto* e = New<TsComboBoxEx>(Form.get());
            e->SetParent(Form.get());
            e->ItemsEx()->AddItem(L"하나", -1, -1, -1, 0, nullptr);
            e->HandleNeeded();
            c = e;
            break;
        }
        }
        dynamic_cast<TsComboFrameHost*>(c)->BoundLabel()->SetText(L"라벨");
        TBitmap b(c->Width(), c->Height(), pf24bit);
        c->Perform(WM_PRINT, WPARAM(b.Canvas()->Handle()), PRF_CLIENT | PRF_NONCLIENT);
        c->SetFocus();
        Form->SetFocus();
        delete c;
    };
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        for (int i = 0; i < 3; ++i)
            once(kind);   // warms caches up
        const long before = LiveAllocations();
        for (int i = 0; i < 10; ++i)
            once(kind);
        EXPECT_EQ(LiveAllocations(), before);
    }
}
