/*
 * Tests the message dialog form from CreateMessageDialog, and the MessageDlg and InputQuery calls.
 * Some tests check the built forms directly: button order, captions, modal results, the icon and
 * the sizing. Modal runs are driven by idle steps from support/ModalSteps. Each step waits until
 * the dialog is the active window, then posts a click, a key press or typed text to it. The seam
 * tests install a TDialogSeamScope, which records each request and answers it from a queue, so
 * nothing is shown. The tests that need a real modal loop first assert that no seam is installed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "classlib/controls/Dialogs.h"
#include "classlib/controls/ExtCtrls.h"
#include "support/ModalSteps.h"

namespace {

// Returns null when the owned form is not a TMessageForm, so callers assert on it before using its
// members.
TMessageForm* AsMessageForm(const TOwned<TForm>& f)
{
    return dynamic_cast<TMessageForm*>(f.get());
}

// Buttons of a form, left to right.
std::vector<TButton*> ButtonsOf(TWinControl* form)
{
    // Scans only the form's direct children, so a button nested inside a panel is not found.
    // Sorting by Left gives the on-screen order, whatever order the controls were created in.
    std::vector<TButton*> result;
    for (int i = 0; i < form->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TButton*>(form->Controls(i)))
            result.push_back(b);
    std::sort(result.begin(), result.end(), [](TButton* a, TButton* b) { return a->Left() < b->Left(); });
    return result;
}

} // namespace

TEST(MessageForm, ButtonsFollowTheSetInOrderWithResultsDefaultAndCancel)
{
    struct Expect {
        const wchar_t* name;
        const wchar_t* caption;
        int result;
        bool isDefault;
        bool isCancel;
    };
    // Each case gives the set as written, and expect lists the buttons left to right. The fourth
    // case shows that the set's order does not matter: Help, Cancel, No, Yes comes out Yes, No,
    // Cancel, Help, and Help carries mrNone. No becomes the cancel button only when there is no
    // Cancel button. The empty set gives a form with no buttons at all.
    struct Case {
        TMsgDlgButtons buttons;
        std::vector<Expect> expect;
    } cases[] = {
        {{mbYes, mbNo}, {{L"Yes", L"&Yes", mrYes, true, false}, {L"No", L"&No", mrNo, false, true}}},
        {{mbCancel, mbOK}, {{L"OK", L"OK", mrOk, true, false}, {L"Cancel", L"Cancel", mrCancel, false, true}}},
        {{mbAbort, mbRetry, mbIgnore},
         {{L"Abort", L"&Abort", mrAbort, false, false},
          {L"Retry", L"&Retry", mrRetry, true, false},
          {L"Ignore", L"&Ignore", mrIgnore, false, false}}},
        {{mbHelp, mbCancel, mbNo, mbYes},
         {{L"Yes", L"&Yes", mrYes, true, false},
          {L"No", L"&No", mrNo, false, false},
          {L"Cancel", L"Cancel", mrCancel, false, true},
          {L"Help", L"&Help", mrNone, false, false}}},
        {{mbYesToAll, mbNoToAll, mbAll},
         {{L"All", L"&All", mrAll, false, false},
          {L"NoToAll", L"N&o to All", mrNoToAll, false, false},
          {L"YesToAll", L"Yes to &All", mrYesToAll, false, false}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        TOwned<TForm> form(CreateMessageDialog(L"Text", mtConfirmation, c.buttons));
        ASSERT_TRUE(AsMessageForm(form));
        EXPECT_EQ(form->ClassName(), L"TMessageForm");
        std::vector<TButton*> buttons = ButtonsOf(form.get());
        // Streams the set's ordinal so that a failing case can be told apart.
        ASSERT_EQ(buttons.size(), c.expect.size()) << c.buttons.Ord();
        for (size_t i = 0; i < buttons.size(); ++i) {
            const Expect& e = c.expect[i];
            EXPECT_EQ(buttons[i]->Name(), e.name);
            EXPECT_EQ(buttons[i]->Caption(), e.caption);
            EXPECT_EQ(buttons[i]->ModalResult(), e.result) << e.name;
            EXPECT_EQ(buttons[i]->Default(), e.isDefault) << e.name;
            EXPECT_EQ(buttons[i]->Cancel(), e.isCancel) << e.name;
            // All buttons share one row, and each one lies inside the client area.
            EXPECT_EQ(buttons[i]->Top(), buttons[0]->Top());
            EXPECT_LE(buttons[i]->BoundsRect().right, form->ClientWidth());
            EXPECT_LE(buttons[i]->BoundsRect().bottom, form->ClientHeight());
        }
    }
}

TEST(MessageForm, CaptionAndIconByType)
{
    // mtCustom takes the application's title as its caption and gets no icon.
    struct Case {
        TMsgDlgType type;
        UnicodeString caption;
        bool icon;
    } cases[] = {
        {mtWarning, L"Warning", true},
        {mtError, L"Error", true},
        {mtInformation, L"Information", true},
        {mtConfirmation, L"Confirm", true},
        {mtCustom, Application->Title(), false},
    };
    for (const Case& c : cases) {
        TOwned<TForm> form(CreateMessageDialog(L"종료하시겠습니까?", c.type, {mbOK}));
        EXPECT_EQ(form->Caption(), c.caption);
        // The icon is looked up by the component name Image, so finding that name is the test for
        // the icon.
        EXPECT_EQ(form->FindComponent(L"Image") != nullptr, c.icon) << c.caption;
        EXPECT_EQ(form->BorderStyle(), bsDialog);
        TLabel* message = AsMessageForm(form)->Message();
        ASSERT_TRUE(message);
        EXPECT_EQ(message->Name(), L"Message");
        EXPECT_EQ(message->Caption(), L"종료하시겠습니까?");
        if (auto* image = dynamic_cast<TControl*>(form->FindComponent(L"Image"))) {
            EXPECT_EQ(image->Width(), 32);
            // The message starts to the right of the icon, and the icon ends above the button row.
            EXPECT_GT(message->Left(), image->BoundsRect().right) << "the text beside the icon";
            EXPECT_LE(image->BoundsRect().bottom, AsMessageForm(form)->Button(mbOK)->Top());
        }
    }
}

TEST(MessageForm, SizedToTheText)
{
    TOwned<TForm> small(CreateMessageDialog(L"Hi", mtCustom, {mbOK}));
    TOwned<TForm> wide(CreateMessageDialog(UnicodeString(60, L'W'), mtCustom, {mbOK}));
    TOwned<TForm> tall(CreateMessageDialog(L"one\ntwo\nthree\nfour", mtCustom, {mbOK}));
    UnicodeString many;
    // 200 repetitions of "word " give 1000 characters broken by spaces, so the label has to wrap
    // rather than widen the form past the screen.
    for (int i = 0; i < 200; ++i)
        many += L"word ";
    TOwned<TForm> words(CreateMessageDialog(many, mtCustom, {mbOK}));
    EXPECT_GT(wide->ClientWidth(), small->ClientWidth());
    EXPECT_GT(tall->ClientHeight(), small->ClientHeight());
    // Lines wrap at half the screen's width.
    EXPECT_LE(words->Width(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GT(words->ClientHeight(), tall->ClientHeight());
    TLabel* m = AsMessageForm(tall)->Message();
    // Four lines give a label at least four times the height of the one-line label.
    EXPECT_GE(m->Height(), 4 * AsMessageForm(small)->Message()->Height());
    EXPECT_LE(m->BoundsRect().bottom, AsMessageForm(tall)->Button(mbOK)->Top());
}

TEST(MessageForm, AmpersandsOfTheTextAreShownAsTheyAre)
{
    // A file name such as "Q&A.pdf" in a message keeps its '&'.
    TOwned<TForm> amp(CreateMessageDialog(L"Q&A.pdf 파일이 저장되었습니다.", mtCustom, {mbOK}));
    TOwned<TForm> plain(CreateMessageDialog(L"QA.pdf 파일이 저장되었습니다.", mtCustom, {mbOK}));
    TLabel* m = AsMessageForm(amp)->Message();
    // The '&' is counted as a visible character, so this label is wider than the same text without
    // it.
    EXPECT_GT(m->Width(), AsMessageForm(plain)->Message()->Width());
    // The label draws the text as the form measured it.
    TRect laidOut = m->BoundsRect();
    // AdjustBounds measures the label again from its own text, so unchanged bounds mean the label
    // and the form measured the text the same way.
    m->AdjustBounds();
    EXPECT_EQ(m->BoundsRect(), laidOut);
}

namespace {

// Clicks a button of the active message form from the modal loop's idle
// turn.
struct TClicker {
    // This default is what the modal test relies on: an unset Target clicks No.
    TMsgDlgBtn Target = mbNo;
    WPARAM Key = 0;   // when set, a key press on the focused control instead
    int Clicks = 0;
    // Null while no window is active, or while the active window is not a message form of this
    // library.
    static TMessageForm* ActiveForm() { return dynamic_cast<TMessageForm*>(FindControl(GetActiveWindow())); }
    void Click()
    {
        TMessageForm* form = ActiveForm();
        ++Clicks;
        // The key-down and key-up pair goes to whichever control has focus, so Enter and Escape
        // reach the form's default and cancel handling. The lParam values follow the Win32
        // keystroke message layout.
        if (Key) {
            HWND focus = GetFocus();
            PostMessageW(focus, WM_KEYDOWN, Key, 1);
            PostMessageW(focus, WM_KEYUP, Key, 0xC0000001);
        } else if (TButton* b = form->Button(Target)) {
            // The click is posted rather than sent, so the modal loop handles it as its next
            // message.
            PostMessageW(b->Handle(), BM_CLICK, 0, 0);
        }
    }
};

int RunWithClicker(TClicker& clicker, const std::function<int()>& show)
{
    // The idle steps exist only while show runs. The condition is tested on every idle turn of the
    // modal loop that show starts.
    modaltest::TIdleSteps steps;
    // Once the form is up: until then each idle turn looks again.
    steps.ThenWhen([] { return TClicker::ActiveForm() != nullptr; }, [&clicker] { clicker.Click(); });
    return show();
}

} // namespace

TEST(MessageForm, ModalFormEndsWithTheClickedButtonsResult)
{
    TOwned<TForm> form(CreateMessageDialog(L"종료하시겠습니까?", mtInformation, {mbYes, mbNo}));
    TClicker clicker;
    // One click on the default target No ends ShowModal with mrNo. The form is then hidden but
    // still owned here.
    int result = RunWithClicker(clicker, [&] { return form->ShowModal(); });
    EXPECT_EQ(clicker.Clicks, 1);
    EXPECT_EQ(result, mrNo);
    EXPECT_FALSE(form->Showing());
}

TEST(MessageForm, MessageDlgShowsOurFormWithTheLibrarysCaptions)
{
    // A real modal loop is needed, because with a seam installed MessageDlg would be answered from
    // the seam's queue.
    ASSERT_FALSE(DialogSeamInstalled());
    bool saved = UseLatestCommonDialogs;
    // When key is set, target is not used: Enter picks the default Yes and Escape picks Cancel.
    // The last case turns UseLatestCommonDialogs on and still expects the clicker to find a
    // TMessageForm.
    struct Case {
        bool latest;
        TMsgDlgBtn target;
        WPARAM key;
        int result;
    } cases[] = {
        {false, mbNo, 0, mrNo},
        {false, mbCancel, 0, mrCancel},
        {false, mbYes, VK_RETURN, mrYes},    // the default button
        {false, mbYes, VK_ESCAPE, mrCancel}, // the cancel button
        {true, mbNo, 0, mrNo},               // not the system's localized box
    };
    for (const Case& c : cases) {
        // UseLatestCommonDialogs is global state, saved above and restored after the loop.
        UseLatestCommonDialogs = c.latest;
        TClicker clicker;
        clicker.Target = c.target;
        clicker.Key = c.key;
        int result = RunWithClicker(
            clicker, [] { return MessageDlg(L"Save?", mtConfirmation, {mbYes, mbNo, mbCancel}, 0); });
        EXPECT_EQ(result, c.result) << c.target << " key " << c.key;
    }
    UseLatestCommonDialogs = saved;
}

TEST(MessageForm, SeamAnswersModalForms)
{
    TOwned<TForm> form(CreateMessageDialog(L"x", mtCustom, {mbYes, mbNo}));
    // While the scope lives, ShowModalThroughSeam records the request and returns the queued
    // answer without running a modal loop. The answer is also stored in the form's ModalResult.
    TDialogSeamScope seam;
    seam.Answer(mrYes);
    EXPECT_EQ(ShowModalThroughSeam(form.get()), mrYes);
    EXPECT_EQ(form->ModalResult(), mrYes);
    ASSERT_EQ(seam.Count(), 1u);
    EXPECT_EQ(seam.Last().Kind, TDialogKind::ModalForm);
    EXPECT_EQ(seam.Last().Dialog, form.get());
    // A form made with mtCustom reports the application's title as its caption.
    EXPECT_EQ(seam.Last().Caption, Application->Title());
}

TEST(MessageForm, SeamSeesMessageDlgWithTypeCaptionAndButtons)
{
    TDialogSeamScope seam;
    // Only one answer is queued, so the second call falls back to mrCancel. It is still recorded,
    // which is why Count is 2.
    seam.Answer(mrNo);
    EXPECT_EQ(MessageDlg(L"종료하시겠습니까?", mtInformation, {mbYes, mbNo}, 0), mrNo);
    EXPECT_EQ(MessageDlg(L"again", mtWarning, {mbOK}, 7), mrCancel);   // nothing queued
    ASSERT_EQ(seam.Count(), 2u);
    const TDialogRequest& r = seam.Requests[0];
    EXPECT_EQ(r.Kind, TDialogKind::MessageDlg);
    EXPECT_EQ(r.Text, L"종료하시겠습니까?");
    // The recorded caption comes from the dialog type, the same caption the form itself would
    // show.
    EXPECT_EQ(r.Caption, L"Information");
    EXPECT_EQ(r.DlgType, mtInformation);
    EXPECT_EQ(r.Buttons, (TMsgDlgButtons{mbYes, mbNo}));
    EXPECT_EQ(seam.Requests[1].HelpCtx, 7);
    EXPECT_EQ(seam.Requests[1].Caption, L"Warning");
}

namespace {

// Types into the edit of the active dialog and presses one of its buttons,
// from the modal loop's idle turn.
struct TTypist {
    UnicodeString Text;
    TModalResult Press = mrOk;
    // Accepts any custom form, so the input dialog is found as well as message forms.
    static TCustomForm* ActiveForm() { return dynamic_cast<TCustomForm*>(FindControl(GetActiveWindow())); }
    void Type()
    {
        TCustomForm* form = ActiveForm();
        // One pass over the direct children: every edit gets Text, and every button whose result
        // is Press is clicked. The click is posted while SetWindowTextW acts at once, so the text
        // is in place before the click is handled, whichever child comes first.
        for (int i = 0; i < form->ControlCount(); ++i) {
            if (auto* edit = dynamic_cast<TEdit*>(form->Controls(i)))
                SetWindowTextW(edit->Handle(), Text.c_str());
            if (auto* b = dynamic_cast<TButton*>(form->Controls(i)); b && b->ModalResult() == Press)
                PostMessageW(b->Handle(), BM_CLICK, 0, 0);
        }
    }
};

bool RunInputQuery(TTypist& typist, UnicodeString& value)
{
    modaltest::TIdleSteps steps;
    // Once the dialog is up: until then each idle turn looks again.
    steps.ThenWhen([] { return TTypist::ActiveForm() != nullptr; }, [&typist] { typist.Type(); });
    // value goes to InputQuery unchanged, and it is written only when OK ends the dialog.
    return InputQuery(L"입력", L"이름:", value);
}

} // namespace

TEST(InputQuery, OkTakesTheTextCancelKeepsTheValue)
{
    ASSERT_FALSE(DialogSeamInstalled());
    UnicodeString value = L"old";
    TTypist typist;
    typist.Text = L"새 이름";
    EXPECT_TRUE(RunInputQuery(typist, value));
    EXPECT_EQ(value, L"새 이름");

    typist.Text = L"ignored";
    // Pressing Cancel drops the typed text, and value keeps the result of the first run.
    typist.Press = mrCancel;
    EXPECT_FALSE(RunInputQuery(typist, value));
    EXPECT_EQ(value, L"새 이름");
}

TEST(InputQuery, SeamSeesCaptionPromptAndValue)
{
    TDialogSeamScope seam;
    // The answer pairs IDOK with the text the dialog should return. The second call finds the
    // queue empty, returns false and leaves value alone. The request records the prompt in Text
    // and the starting value in FileName.
    seam.Answer(IDOK, L"typed");
    UnicodeString value = L"default";
    EXPECT_TRUE(InputQuery(L"Caption", L"Prompt", value));
    EXPECT_EQ(value, L"typed");
    EXPECT_FALSE(InputQuery(L"Caption", L"Prompt", value));
    EXPECT_EQ(value, L"typed");
    ASSERT_EQ(seam.Count(), 2u);
    EXPECT_EQ(seam.Requests[0].Kind, TDialogKind::InputQuery);
    EXPECT_EQ(seam.Requests[0].Caption, L"Caption");
    EXPECT_EQ(seam.Requests[0].Text, L"Prompt");
    EXPECT_EQ(seam.Requests[0].FileName, L"default");
}
