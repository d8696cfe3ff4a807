// Help contexts (F1 and WM_HELP ask the application with the nearest
// context up the parents) and input methods (ImeMode and ImeName applied
// when the focus comes, given back when it goes), on controls a form
// resource makes.  Wine's windows have no input context, so the input
// method's calls go to a fake table that records them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/controls/Forms.h"
#include "classlib/controls/ImeApi.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/streaming/FormReader.h"

namespace {

// Form F carries HelpContext 10 and Box carries none, so Plain and NoIme inherit 10 through Box
// while Korean's own 7 wins; only Korean names a layout and a Hangul mode, and NoIme disables the
// input method.
const wchar_t* const FormText = LR"(object F: TForm
  Left = 60
  Top = 60
  Width = 300
  Height = 200
  HelpContext = 10
  object Box: TGroupBox
    Left = 8
    Top = 8
    Width = 200
    Height = 150
    object Plain: TEdit
      Left = 8
      Top = 16
      Width = 100
    end
    object Korean: TEdit
      Left = 8
      Top = 40
      Width = 100
      HelpContext = 7
      ImeMode = imHanguel
      ImeName = '한국어 입력기'
    end
    object NoIme: TEdit
      Left = 8
      Top = 64
      Width = 100
      ImeMode = imDisable
    end
  end
end
)";

struct THelpLog {
    std::vector<intptr_t> Contexts;
    // Records each context and sets CallHelp to false so no help system is started; returning true
    // marks the request handled.
    bool Help(WORD Command, THelpEventData Data, bool& CallHelp)
    {
        EXPECT_EQ(Command, HELP_CONTEXT);
        Contexts.push_back(Data);
        CallHelp = false;
        return true;
    }
};

// Each test gets a fresh form read from FormText, with the application's OnHelp bound to this
// fixture's Log.
class HelpIme : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reader finds TGroupBox and TEdit by class name, so they must be registered before
        // the text is read.
        RegisterStdCtrlsClasses();
        Form.reset(TForm::CreateNew(nullptr));
        ReadComponentFromText(FormText, Form.get());
        Application->OnHelp = Bind(&Log, &THelpLog::Help);
    }
    void TearDown() override
    {
        // Cleared before the fixture and its Log go, so no later help request reaches a freed log.
        Application->OnHelp = nullptr;
        Form.reset();
    }
    TEdit* Edit(const wchar_t* Name) { return static_cast<TEdit*>(Form->FindComponent(Name)); }

    TOwned<TForm> Form;
    THelpLog Log;
};

// ---------------------------------------------------------------------------
// The fake input method: every call is a line of the log.
std::vector<std::wstring> ImeLog;
// Opaque handles that are only returned, compared and printed, never used as real objects.
const HIMC FakeContext = reinterpret_cast<HIMC>(0x1234);
const HKL KoreanLayout = reinterpret_cast<HKL>(0xE0010412);
const HKL UsersLayout = reinterpret_cast<HKL>(0x04090409);

// Turns a window into its control's name so log lines read like "give back Korean"; a window that
// is no control prints "?".
std::wstring WindowName(HWND Wnd)
{
    TWinControl* c = TWinControl::FindControl(Wnd);
    return c ? c->Name().c_str() : L"?";
}
// Lowercase hex with no leading zeros, cut to unsigned: KoreanLayout prints "e0010412" and
// UsersLayout prints "4090409".
std::wstring Hex(uintptr_t V)
{
    wchar_t b[16];
    swprintf(b, 16, L"%x", unsigned(V));
    return b;
}

HIMC WINAPI FakeGetContext(HWND) { return FakeContext; }
BOOL WINAPI FakeReleaseContext(HWND, HIMC) { return TRUE; }
// With IACE_DEFAULT the window gets its default context back; without it the context is removed.
BOOL WINAPI FakeAssociate(HWND Wnd, HIMC, DWORD Flags)
{
    ImeLog.push_back((Flags & IACE_DEFAULT ? L"give back " : L"take away ") + WindowName(Wnd));
    return TRUE;
}
BOOL WINAPI FakeSetOpen(HIMC, BOOL Open)
{
    ImeLog.push_back(Open ? L"open" : L"close");
    return TRUE;
}
// The reported sentence mode is what a mode change keeps, which is why every conversion line ends
// in "sentence 8".
BOOL WINAPI FakeGetConversion(HIMC, DWORD* Conversion, DWORD* Sentence)
{
    *Conversion = IME_CMODE_ROMAN;
    *Sentence = IME_SMODE_PHRASEPREDICT;
    return TRUE;
}
BOOL WINAPI FakeSetConversion(HIMC, DWORD Conversion, DWORD Sentence)
{
    ImeLog.push_back(L"conversion " + Hex(Conversion) + L" sentence " + Hex(Sentence));
    return TRUE;
}
// Only the ImeName written in FormText resolves; any other name has no layout.
HKL FakeFindLayout(const UnicodeString& Name) { return Name == L"한국어 입력기" ? KoreanLayout : nullptr; }
// The layout NoIme's focus switches back to after Korean changed it.
HKL FakeCurrentLayout() { return UsersLayout; }
void FakeActivate(HKL Layout) { ImeLog.push_back(L"layout " + Hex(reinterpret_cast<uintptr_t>(Layout))); }

// Positional aggregate initialisation: the order must match TImeApi's fields.
const TImeApi FakeApi = {FakeGetContext,    FakeReleaseContext, FakeAssociate,     FakeSetOpen,  FakeGetConversion,
                         FakeSetConversion, FakeFindLayout,     FakeCurrentLayout, FakeActivate};

using Lines = std::vector<std::wstring>;

} // namespace

TEST_F(HelpIme, F1AsksTheApplicationWithTheNearestContextUpTheParents)
{
    EXPECT_EQ(Form->HelpContext(), 10);
    EXPECT_EQ(Edit(L"Korean")->HelpContext(), 7);
    // Through the message loop, as a key press comes.
    for (const wchar_t* name : {L"Korean", L"Plain"}) {
        ::PostMessageW(Edit(name)->Handle(), WM_KEYDOWN, VK_F1, 1);
        Application->ProcessMessages();
    }
    // Korean answers with its own 7; Plain has none and Box none, so the form's 10.
    EXPECT_EQ(Log.Contexts, (std::vector<intptr_t>{7, 10})) << "the edit's own, then the form's through the box";

    // WM_HELP from the system names the control asked about.
    Log.Contexts.clear();
    // Sent to the form, yet the handle names Korean, so Korean's context 7 is the one asked for.
    HELPINFO info{sizeof(info), HELPINFO_WINDOW, 0, Edit(L"Korean")->Handle(), 0, {0, 0}};
    EXPECT_EQ(::SendMessageW(Form->Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
    EXPECT_EQ(Log.Contexts, (std::vector<intptr_t>{7}));

    // No context anywhere: F1 is an ordinary key for the control.
    Log.Contexts.clear();
    Form->SetHelpContext(0);
    // With the form's context at 0 nothing up the chain has one: the key is not taken (0) and
    // OnHelp is never called.
    EXPECT_EQ(Edit(L"Plain")->Perform(CN_KEYDOWN, VK_F1, 0), 0);
    EXPECT_TRUE(Log.Contexts.empty());
}

TEST_F(HelpIme, TheInputMethodIsSetWhenTheFocusComesAndGivenBackWhenItGoes)
{
    TImeApiScope fake(FakeApi);
    ImeLog.clear();
    Form->Show();
    // Other programs on the same desktop may hold the foreground.
    ::SetForegroundWindow(Form->Handle());
    Edit(L"Plain")->SetFocus();
    Application->ProcessMessages();
    ASSERT_TRUE(Edit(L"Plain")->Focused());
    EXPECT_EQ(ImeLog, Lines{}) << "a control that does not care touches nothing";

    Edit(L"Korean")->SetFocus();
    // std::exchange hands over the log and empties it, so each focus change is checked on its own
    // lines.
    EXPECT_EQ(std::exchange(ImeLog, {}), (Lines{L"layout e0010412", L"give back Korean", L"open",
                                                L"conversion 9 sentence 8"}))
        << "the layout of its ImeName, then open in full-width Hangul with the sentence mode kept";
    Edit(L"NoIme")->SetFocus();
    // The user's layout comes back because Korean switched it, then NoIme loses its context.
    EXPECT_EQ(std::exchange(ImeLog, {}), (Lines{L"layout 4090409", L"take away NoIme"}));
    Edit(L"Plain")->SetFocus();
    EXPECT_EQ(std::exchange(ImeLog, {}), (Lines{L"give back NoIme"}));

    // A mode set while the control has the focus applies at once.
    const struct {
        TImeMode Mode;
        Lines Expected;
    } modes[] = {
        {imClose, {L"give back Plain", L"close"}},
        {imOpen, {L"give back Plain", L"open"}},
        {imSAlpha, {L"give back Plain", L"open", L"conversion 0 sentence 8"}},
        {imAlpha, {L"give back Plain", L"open", L"conversion 8 sentence 8"}},
        {imHira, {L"give back Plain", L"open", L"conversion 9 sentence 8"}},
        {imSKata, {L"give back Plain", L"open", L"conversion 3 sentence 8"}},
        {imKata, {L"give back Plain", L"open", L"conversion b sentence 8"}},
        {imChinese, {L"give back Plain", L"open", L"conversion 9 sentence 8"}},
        {imSHanguel, {L"give back Plain", L"open", L"conversion 1 sentence 8"}},
        {imDisable, {L"take away Plain"}},
        {imDontCare, {L"give back Plain"}},
    };
    for (const auto& m : modes) {
        // Plain keeps the focus, so each mode applies at once; every mode except imDisable first
        // gives the context back.
        Edit(L"Plain")->SetImeMode(m.Mode);
        EXPECT_EQ(std::exchange(ImeLog, {}), m.Expected) << int(m.Mode);
    }
}
