// The library's message and input boxes as a person meets them: real
// system boxes and class-library forms, shown under the built-in skin with
// its creation hook, looked at and closed from inside their own modal loops
// (no test waits on a window): every button set with its default and Esc
// answer, Korean texts, placement per axis, the exception path, teardown,
// and a contact sheet.
#include <algorithm>
#include <functional>
#include <set>

#include "DialogFixture.h"
#include "classlib/controls/Forms.h"
#include "classlib/controls/StdCtrls.h"
#include "skin/editors/sDialogs.h"
#include "support/PngFile.h"
#include "tests/support/ResourceCount.h"
#include "tests/support/SheetCells.h"

using namespace dlgtest;

namespace {

UnicodeString ClassOf(HWND Wnd)
{
    wchar_t name[64] = {};
    ::GetClassNameW(Wnd, name, 64);
    return name;
}

UnicodeString TextOf(HWND Wnd)
{
    wchar_t text[512] = {};
    ::GetWindowTextW(Wnd, text, 512);
    return text;
}

// While it lives, each window of class Class that this thread activates is
// handed to Look once, through a message posted at its activation: Look so
// runs inside the window's own modal loop, when the window is up.
class TModalDriver {
public:
    TModalDriver(const UnicodeString& Class, std::function<void(HWND)> Look) : FClass(Class), FLook(std::move(Look))
    {
        static const ATOM cls = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = &Proc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.lpszClassName = L"KvModalDriver";
            return ::RegisterClassW(&wc);
        }();
        (void)cls;
        FWnd = ::CreateWindowExW(0, L"KvModalDriver", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
        ::SetWindowLongPtrW(FWnd, GWLP_USERDATA, LONG_PTR(this));
        Current = this;
        FHook = ::SetWindowsHookExW(WH_CBT, &HookProc, nullptr, ::GetCurrentThreadId());
    }
    ~TModalDriver()
    {
        ::UnhookWindowsHookEx(FHook);
        Current = nullptr;
        ::DestroyWindow(FWnd);
    }
    // Runs Then(Wnd) after the messages posted so far, unless Wnd is gone by then.
    void After(HWND Wnd, std::function<void(HWND)> Then)
    {
        FThen = std::move(Then);
        ::PostMessageW(FWnd, WM_APP + 1, WPARAM(Wnd), 0);
    }
    int Looked = 0;

private:
    UnicodeString FClass;
    std::function<void(HWND)> FLook, FThen;
    std::set<HWND> FSeen;
    HWND FWnd = nullptr;
    HHOOK FHook = nullptr;
    static inline TModalDriver* Current = nullptr;

    static LRESULT CALLBACK HookProc(int Code, WPARAM WParam, LPARAM LParam)
    {
        HWND w = reinterpret_cast<HWND>(WParam);
        if (Code == HCBT_ACTIVATE && Current && ClassOf(w) == Current->FClass && Current->FSeen.insert(w).second)
            ::PostMessageW(Current->FWnd, WM_APP, WParam, 0);
        return ::CallNextHookEx(nullptr, Code, WParam, LParam);
    }
    static LRESULT CALLBACK Proc(HWND W, UINT M, WPARAM WP, LPARAM LP)
    {
        auto* self = reinterpret_cast<TModalDriver*>(::GetWindowLongPtrW(W, GWLP_USERDATA));
        if (self && M == WM_APP) {
            ++self->Looked;
            self->FLook(HWND(WP));
        } else if (self && M == WM_APP + 1 && ::IsWindow(HWND(WP)) && self->FThen) {
            self->FThen(HWND(WP));
        }
        return ::DefWindowProcW(W, M, WP, LP);
    }
};

// What a system message box shows.
struct TBoxLook {
    UnicodeString Caption, Text;
    std::vector<int> Buttons;  // visible command buttons, by id
    int Focused = 0;           // the button that has the focus: Enter presses it
    HICON Icon = nullptr;      // the icon it shows
    TRect Bounds;
};

TBoxLook LookAt(HWND Box)
{
    TBoxLook look;
    look.Caption = TextOf(Box);
    look.Bounds = WindowRectOf(Box);
    if (HWND f = ::GetFocus(); f && ::GetParent(f) == Box)
        look.Focused = ::GetDlgCtrlID(f);
    for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO, IDHELP})
        if (HWND b = ::GetDlgItem(Box, id); b && ::IsWindowVisible(b) && ClassOf(b) == L"Button")
            look.Buttons.push_back(id);
    for (HWND c = ::GetWindow(Box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (ClassOf(c) != L"Static" || !::IsWindowVisible(c))
            continue;
        if ((::GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            look.Icon = look.Icon ? look.Icon : reinterpret_cast<HICON>(::SendMessageW(c, STM_GETICON, 0, 0));
        else if (!TextOf(c).empty())
            look.Text = TextOf(c);
    }
    return look;
}

// A form's whole window as it shows: the frame that WM_PRINT draws, the
// client as the form paints it, then its windowed controls.
TOwned<TBitmap> Printed(HWND Wnd)
{
    const TRect r = WindowRectOf(Wnd);
    TOwned<TBitmap> b(New<TBitmap>(r.Width(), r.Height(), pf24bit));
    const HDC dc = b->Canvas()->Handle();
    int saved = ::SaveDC(dc);
    ::SendMessageW(Wnd, WM_PRINT, WPARAM(dc), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    ::RestoreDC(dc, saved);
    POINT client{0, 0};
    ::ClientToScreen(Wnd, &client);
    client.x -= r.left;
    client.y -= r.top;
    auto* form = static_cast<TCustomForm*>(FindControl(Wnd));
    // The client as the form paints it on screen (its graphic controls
    // included), then its windowed controls.
    saved = ::SaveDC(dc);
    ::SetViewportOrgEx(dc, client.x, client.y, nullptr);
    form->Perform(WM_PAINT, WPARAM(dc), 0);
    ::RestoreDC(dc, saved);
    for (int i = 0; i < form->ControlCount(); ++i) {
        TControl* c = form->Controls(i);
        if (!c->Visible())
            continue;
        if (auto* w = dynamic_cast<TWinControl*>(c)) {
            w->PaintTo(dc, client.x + w->Left(), client.y + w->Top());
            continue;
        }
        // The skin paints graphic controls through a bitmap compatible with
        // the screen, which the headless driver leaves without colours:
        // here they paint straight into the picture, over the form's plain
        // background beside them.
        const COLORREF behind = ::GetPixel(dc, client.x + c->Left() - 1, client.y + c->Top());
        const HBRUSH brush = ::CreateSolidBrush(behind);
        const RECT area{client.x + c->Left(), client.y + c->Top(), client.x + c->Left() + c->Width(),
                        client.y + c->Top() + c->Height()};
        ::FillRect(dc, &area, brush);
        ::DeleteObject(brush);
        saved = ::SaveDC(dc);
        ::SetViewportOrgEx(dc, client.x + c->Left(), client.y + c->Top(), nullptr);
        ::IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
        c->Perform(WM_PAINT, WPARAM(dc), 0);
        ::RestoreDC(dc, saved);
    }
    ::GdiFlush();
    return b;
}

TEdit* EditOf(TCustomForm* Form)
{
    for (int i = 0; i < Form->ComponentCount(); ++i)
        if (auto* e = dynamic_cast<TEdit*>(Form->Components(i)))
            return e;
    return nullptr;
}

TButton* ButtonOf(TCustomForm* Form, int ModalResult)
{
    for (int i = 0; i < Form->ComponentCount(); ++i)
        if (auto* b = dynamic_cast<TButton*>(Form->Components(i)); b && b->ModalResult() == ModalResult)
            return b;
    return nullptr;
}

const wchar_t* const kQuestion = L"변경 내용을 저장하시겠습니까?";

// A 32 x 32 picture on a ground no icon uses, drawn by Draw.
TOwned<TBitmap> IconCell(const std::function<void(HDC)>& Draw)
{
    TOwned<TBitmap> b(New<TBitmap>(32, 32, pf24bit));
    b->Canvas()->Brush()->SetColor(TColor(0xFF00FF));
    b->Canvas()->FillRect(TRect(0, 0, 32, 32));
    Draw(b->Canvas()->Handle());
    ::GdiFlush();
    return b;
}

// Success when the message form shows the system's icon Id at its place, by
// pixels, or no icon for nullptr.
testing::AssertionResult ShowsIcon(TCustomForm* Form, LPCWSTR Id)
{
    TControl* icon = nullptr;
    for (int i = 0; i < Form->ControlCount(); ++i)
        if (Form->Controls(i)->ClassName() == L"TMessageIcon")
            icon = Form->Controls(i);
    if (!Id)
        return icon ? testing::AssertionFailure() << "an icon on a form of no type" : testing::AssertionSuccess();
    if (!icon)
        return testing::AssertionFailure() << "no icon";
    TOwned<TBitmap> shown = IconCell([&](HDC dc) { icon->Perform(WM_PAINT, WPARAM(dc), 0); });
    TOwned<TBitmap> wanted = IconCell([&](HDC dc) {
        ::DrawIconEx(dc, 0, 0, ::LoadIconW(nullptr, Id), 32, 32, 0, nullptr, DI_NORMAL);
    });
    int differ = 0, drawn = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const COLORREF w = ::GetPixel(wanted->Canvas()->Handle(), x, y);
            differ += ::GetPixel(shown->Canvas()->Handle(), x, y) != w;
            drawn += w != RGB(0xFF, 0x00, 0xFF);
        }
    if (drawn < 100)
        return testing::AssertionFailure() << "the system's icon draws only " << drawn << " pixels";
    if (differ)
        return testing::AssertionFailure() << differ << " pixels differ from the system's icon";
    return testing::AssertionSuccess();
}

class SkinMessageBox : public DialogTest {};

} // namespace

// The system's box: the buttons of each set, the first one focused, the
// icon and caption of the dialog type (or the title), the text as given;
// the button pressed is the result.
TEST_F(SkinMessageBox, EveryButtonSetShowsItsButtonsFirstOneFocused)
{
    struct TCase {
        TMsgDlgType Type;
        TMsgDlgButtons Set;
        const wchar_t* Title;
        const wchar_t* Caption;
        std::vector<int> Buttons;  // in their order on the box
        LPCWSTR Icon;              // the system's icon of the type; none for nullptr
    };
    const TCase cases[] = {
        {mtConfirmation, {mbYes, mbNo, mbCancel}, L"", L"Confirm", {IDYES, IDNO, IDCANCEL}, IDI_QUESTION},
        {mtWarning, {mbOK, mbCancel}, L"", L"Warning", {IDOK, IDCANCEL}, IDI_WARNING},
        {mtError, {mbRetry, mbCancel}, L"", L"Error", {IDRETRY, IDCANCEL}, IDI_ERROR},
        {mtError, {mbAbort, mbRetry, mbIgnore}, L"오류", L"오류", {IDABORT, IDRETRY, IDIGNORE}, IDI_ERROR},
        {mtConfirmation, {mbYes, mbNo}, L"저장", L"저장", {IDYES, IDNO}, IDI_QUESTION},
        {mtInformation, {}, L"", L"Information", {IDOK}, IDI_INFORMATION},
        {mtCustom, {mbOK, mbHelp}, L"", L"", {IDOK, IDHELP}, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "buttons " << c.Set.Ord());
        const int pressed = c.Buttons.size() > 1 && c.Buttons.back() != IDHELP ? c.Buttons.back() : c.Buttons.front();
        TBoxLook look;
        TModalDriver driver(L"#32770", [&](HWND box) {
            look = LookAt(box);
            ::PostMessageW(box, WM_COMMAND, pressed, 0);
        });
        const int result = sMessageDlg(c.Title, kQuestion, c.Type, c.Set, 0);
        ASSERT_EQ(driver.Looked, 1);
        EXPECT_EQ(result, pressed);
        EXPECT_EQ(look.Caption, c.Caption);
        EXPECT_EQ(look.Text, kQuestion);
        std::vector<int> buttons = look.Buttons, expected = c.Buttons;
        std::sort(buttons.begin(), buttons.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(buttons, expected);
        EXPECT_EQ(look.Focused, c.Buttons.front());
        EXPECT_EQ(look.Icon, c.Icon ? ::LoadIconW(nullptr, c.Icon) : nullptr);
        EXPECT_EQ(DlgLeft, -1);
        EXPECT_EQ(DlgTop, -1);
    }
}

// The system's box has an owner, so the creation hook leaves it unskinned
// (owned dialogs keep the standard look); the box is still placed where it
// was asked to go, each axis apart, and the globals are back at -1 after.
TEST_F(SkinMessageBox, PlacedOnEachAxisApart)
{
    auto boundsFor = [&](int X, int Y) {
        TRect bounds;
        bool skinned = true;
        TModalDriver driver(L"#32770", [&](HWND box) {
            bounds = WindowRectOf(box);
            skinned = SkinnerOf(box) != nullptr;
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(sMessageDlgPos(L"자리", mtInformation, {mbOK}, 0, X, Y), IDOK);
        EXPECT_EQ(driver.Looked, 1);
        EXPECT_FALSE(skinned);
        EXPECT_EQ(DlgLeft, -1);
        EXPECT_EQ(DlgTop, -1);
        return bounds;
    };
    const TRect own = boundsFor(-1, -1);
    ASSERT_GT(own.Width(), 0);
    struct TCase {
        int X, Y, Left, Top;
    };
    const TCase cases[] = {{30, -1, 30, int(own.top)},
                           {-1, 40, int(own.left), 40},
                           {30, 40, 30, 40},
                           {0, 0, 0, 0},
                           {-1, -1, int(own.left), int(own.top)}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        const TRect r = boundsFor(c.X, c.Y);
        EXPECT_EQ(r.left, c.Left);
        EXPECT_EQ(r.top, c.Top);
        EXPECT_EQ(r.Width(), own.Width());
        EXPECT_EQ(r.Height(), own.Height());
    }
}

// A box that fails still ends its modal phase, leaves the globals at -1 and
// takes its placing hook away; the next box is not moved.
TEST_F(SkinMessageBox, AFailedBoxLeavesNothingBehind)
{
    const int level = Application->ModalLevel();
    const TResourceCount before = CountResources();
    {
        TDialogSeamScope seam([](TDialogRequest&) -> int { throw Exception(L"상자 실패"); });
        EXPECT_THROW(sMessageDlgPos(L"m", mtError, {mbOK}, 0, 5, 6), Exception);
        EXPECT_THROW(sMessageDlgPos(L"m", mtError, {mbOK}, 0, 5, -1), Exception);
    }
    EXPECT_EQ(Application->ModalLevel(), level);
    EXPECT_EQ(DlgLeft, -1);
    EXPECT_EQ(DlgTop, -1);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));

    TRect bounds;
    TModalDriver driver(L"#32770", [&](HWND box) {
        bounds = WindowRectOf(box);
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    sShowMessage(L"다음 상자");
    EXPECT_NE(bounds.left, 5);
    EXPECT_NE(bounds.top, 6);
}

TEST_F(SkinMessageBox, FormattedMessageComesOutAsGiven)
{
    TDialogSeamScope seam;
    sShowMessageFmt(L"%s 파일이 저장되었습니다. (%d)", {L"안내서.PDF", 3});
    EXPECT_EQ(seam.Last().Text, L"안내서.PDF 파일이 저장되었습니다. (3)");
    EXPECT_EQ(seam.Last().Caption, L"");
    sShowMessageFmt(L"알림", L"%s", {L"끝"});
    EXPECT_EQ(seam.Last().Caption, L"알림");
    EXPECT_EQ(seam.Last().Text, L"끝");
    EXPECT_EQ(seam.Last().Flags, UINT(MB_OK | MB_TOPMOST | MB_SETFOREGROUND));
}

// The class library's message form: its caption (the type's, whatever the
// title), its default and cancel buttons, and the skin the creation hook
// gives it when it shows.
TEST_F(SkinMessageBox, MessageFormTakesItsTypesCaptionAndItsDefaultAndCancelButtons)
{
    struct TCase {
        const wchar_t* Title;
        TMsgDlgType Type;
        TMsgDlgButtons Set;
        const wchar_t* Caption;  // nullptr: the application's title
        TMsgDlgBtn Default, Cancel;
    };
    const TCase cases[] = {
        {L"저장", mtConfirmation, {mbYes, mbNo, mbCancel}, L"Confirm", mbYes, mbCancel},
        {L"제목", mtCustom, {mbOK}, nullptr, mbOK, mbOK},
        {L"", mtWarning, {mbOK, mbCancel}, L"Warning", mbOK, mbCancel},
        {L"", mtConfirmation, {mbYes, mbNo}, L"Confirm", mbYes, mbNo},
        {L"", mtError, {mbAbort, mbRetry, mbIgnore}, L"Error", mbRetry, mbOK},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "buttons " << c.Set.Ord());
        TOwned<TForm> form(sCreateMessageDialog(c.Title, kQuestion, c.Type, c.Set));
        auto* mf = dynamic_cast<TMessageForm*>(form.get());
        ASSERT_NE(mf, nullptr);
        EXPECT_EQ(mf->Caption(), c.Caption ? UnicodeString(c.Caption) : Application->Title());
        EXPECT_EQ(mf->Message()->Caption(), kQuestion);
        for (int b = mbYes; b <= mbClose; ++b) {
            TButton* button = mf->Button(TMsgDlgBtn(b));
            EXPECT_EQ(button != nullptr, c.Set.Contains(TMsgDlgBtn(b))) << b;
            if (button) {
                EXPECT_EQ(button->Default(), b == c.Default) << b;
                EXPECT_EQ(button->Cancel(), b == c.Cancel) << b;
            }
        }
    }

    // Each type's icon, as the system's box shows it.
    const std::pair<TMsgDlgType, LPCWSTR> icons[] = {{mtWarning, IDI_WARNING},
                                                     {mtError, IDI_ERROR},
                                                     {mtInformation, IDI_INFORMATION},
                                                     {mtConfirmation, IDI_QUESTION},
                                                     {mtCustom, nullptr}};
    for (const auto& [type, id] : icons) {
        SCOPED_TRACE(testing::Message() << "type " << int(type));
        TOwned<TForm> form(sCreateMessageDialog(L"", kQuestion, type, {mbOK}));
        EXPECT_TRUE(ShowsIcon(form.get(), id));
    }

    // Shown under the skin: Enter gives the default button's result, Esc the
    // cancel button's (none for Abort/Retry/Ignore).
    for (const TCase& c : cases) {
        for (UINT key : {VK_RETURN, VK_ESCAPE}) {
            SCOPED_TRACE(testing::Message() << "buttons " << c.Set.Ord() << " key " << key);
            TOwned<TForm> form(sCreateMessageDialog(c.Title, kQuestion, c.Type, c.Set));
            bool skinned = false;
            TModalDriver* self = nullptr;
            TModalDriver driver(L"TMessageForm", [&](HWND wnd) {
                skinned = GetSkinProvider(form.get()) != nullptr;
                TWinControl* focused = form->ActiveControl();
                ASSERT_NE(focused, nullptr);
                ::PostMessageW(focused->Handle(), WM_KEYDOWN, key, 1);
                ::PostMessageW(focused->Handle(), WM_KEYUP, key, 0xC0000001);
                // A key that closes nothing must not leave the test waiting.
                self->After(wnd, [&](HWND) { form->SetModalResult(-1); });
            });
            self = &driver;
            // Without a cancel button Esc leaves the form open (until the guard closes it).
            const TMsgDlgBtn b = key == VK_RETURN ? c.Default : c.Cancel;
            EXPECT_EQ(form->ShowModal(), c.Set.Contains(b) ? MsgDlgButtonResult(b) : -1);
            EXPECT_TRUE(skinned);
        }
    }
}

// The input box: the prompt and caption as given, the edit holding the
// value; OK takes what was typed, Cancel keeps the value.
TEST_F(SkinMessageBox, InputBoxGivesTheTypedTextOnOkAndTheDefaultOnCancel)
{
    struct TCase {
        int Button;
        const wchar_t* Typed;
        bool Result;
        const wchar_t* Value;
    };
    const TCase cases[] = {{mrOk, L"새 이름", true, L"새 이름"},
                           {mrCancel, L"버릴 이름", false, L"옛 이름"},
                           {mrOk, L"", true, L""}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Button);
        UnicodeString shownText, shownCaption;
        bool skinned = false, prompted = false;
        TModalDriver driver(L"TForm", [&](HWND wnd) {
            auto* form = dynamic_cast<TCustomForm*>(FindControl(wnd));
            ASSERT_NE(form, nullptr);
            shownCaption = form->Caption();
            skinned = GetSkinProvider(form) != nullptr;
            for (int i = 0; i < form->ComponentCount(); ++i)
                if (auto* l = dynamic_cast<TLabel*>(form->Components(i)))
                    prompted = prompted || l->Caption() == L"이름을 입력하십시오:";
            TEdit* edit = EditOf(form);
            ASSERT_NE(edit, nullptr);
            shownText = edit->Text();
            edit->SetText(c.Typed);
            ButtonOf(form, c.Button)->Click();
        });
        UnicodeString value = L"옛 이름";
        EXPECT_EQ(sInputQuery(L"이름 바꾸기", L"이름을 입력하십시오:", value), c.Result);
        EXPECT_EQ(value, c.Value);
        EXPECT_EQ(shownCaption, L"이름 바꾸기");
        EXPECT_EQ(shownText, L"옛 이름");
        EXPECT_TRUE(prompted);
        EXPECT_TRUE(skinned);
    }

    TModalDriver driver(L"TForm", [&](HWND wnd) { ButtonOf(static_cast<TCustomForm*>(FindControl(wnd)), mrCancel)->Click(); });
    EXPECT_EQ(sInputBox(L"제목", L"값:", L"기본값"), L"기본값");

    TDialogSeamScope seam;
    seam.Answer(IDOK, L"입력한 값");
    EXPECT_EQ(sInputBox(L"제목", L"값:", L"기본값"), L"입력한 값");
    EXPECT_EQ(seam.Last().Kind, TDialogKind::InputQuery);
    EXPECT_EQ(seam.Last().FileName, L"기본값");
    EXPECT_EQ(sInputBox(L"제목", L"값:", L"기본값"), L"기본값");
}

// Boxes, message forms and input boxes give back every window, GDI object,
// hook and timer they took.
TEST_F(SkinMessageBox, ShownBoxesLeaveNoResourcesBehind)
{
    auto round = [&] {
        TModalDriver box(L"#32770", [](HWND b) { ::PostMessageW(b, WM_COMMAND, IDNO, 0); });
        sMessageDlgPos(L"제목", kQuestion, mtConfirmation, {mbYes, mbNo}, 0, 10, -1);
        TModalDriver input(L"TForm", [](HWND w) { ButtonOf(static_cast<TCustomForm*>(FindControl(w)), mrOk)->Click(); });
        sInputBox(L"제목", L"값:", L"기본값");
        TOwned<TForm> form(sCreateMessageDialog(L"", kQuestion, mtWarning, {mbOK}));
        TModalDriver message(L"TMessageForm", [&](HWND) { static_cast<TMessageForm*>(form.get())->Button(mbOK)->Click(); });
        form->ShowModal();
        form.reset();
        Application->ProcessMessages();
    };
    round();  // the system's icons and fonts are loaded once
    const TResourceCount before = CountResources();
    round();
    round();
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

// A picture for a reader: the skinned message form and the skinned input
// box side by side.  (The system's box keeps the standard look, which the
// headless driver cannot print.)  Each shows its form's section, its
// buttons' section and its text (the message, the prompt), by pixels.
TEST_F(SkinMessageBox, ContactSheet)
{
    std::vector<TOwned<TBitmap>> shots;
    struct TShot {
        UnicodeString Form, Button;   // sections
        TRect ButtonAt, TextAt;       // in the shot
    };
    std::vector<TShot> parts;
    // Where the client's point P of Wnd lies in its whole-window picture.
    auto inShot = [](HWND Wnd, const TRect& R) {
        POINT client{0, 0};
        ::ClientToScreen(Wnd, &client);
        const TRect w = WindowRectOf(Wnd);
        const int dx = client.x - w.left, dy = client.y - w.top;
        return TRect(R.left + dx, R.top + dy, R.right + dx, R.bottom + dy);
    };
    auto record = [&](HWND Wnd, TCustomForm* Form, TControl* Button, TControl* Text) {
        // The buttons are standard ones, which the skin wraps.
        TsSkinProvider* p = GetSkinProvider(Form);
        parts.push_back({p ? p->SkinData()->SkinSection() : UnicodeString(), UnicodeString(L"BUTTON"),
                         inShot(Wnd, Bounds(Button->Left(), Button->Top(), Button->Width(), Button->Height())),
                         inShot(Wnd, Bounds(Text->Left(), Text->Top(), Text->Width(), Text->Height()))});
    };
    {
        TOwned<TForm> form(sCreateMessageDialog(L"확인", kQuestion, mtConfirmation, {mbYes, mbNo, mbCancel}));
        TModalDriver driver(L"TMessageForm", [&](HWND wnd) {
            ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
            shots.push_back(Printed(wnd));
            auto* mf = static_cast<TMessageForm*>(form.get());
            record(wnd, mf, mf->Button(mbYes), mf->Message());
            mf->Button(mbYes)->Click();
        });
        form->ShowModal();
    }
    {
        TModalDriver driver(L"TForm", [&](HWND wnd) {
            auto* form = static_cast<TCustomForm*>(FindControl(wnd));
            EditOf(form)->SetText(L"새 이름");
            ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
            shots.push_back(Printed(wnd));
            TControl* prompt = nullptr;
            for (int i = 0; i < form->ControlCount(); ++i)
                if (dynamic_cast<TLabel*>(form->Controls(i)))
                    prompt = form->Controls(i);
            ASSERT_NE(prompt, nullptr);
            record(wnd, form, ButtonOf(form, mrOk), prompt);
            ButtonOf(form, mrOk)->Click();
        });
        sInputBox(L"이름 바꾸기", L"이름을 입력하십시오:", L"옛 이름");
    }
    ASSERT_EQ(shots.size(), 2u);
    ASSERT_EQ(parts.size(), 2u);
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(testing::Message() << (i ? "input box " : "message form ") << parts[i].Form.c_str());
        TBitmap* shot = shots[i].get();
        const TRect all(0, 0, shot->Width(), shot->Height());
        ASSERT_FALSE(parts[i].Form.empty()) << "not skinned";
        EXPECT_TRUE(sheettest::ShowsSection(shot, all, Manager.get(), parts[i].Form, all.Width() * all.Height() / 4));
        EXPECT_TRUE(sheettest::ShowsSection(shot, parts[i].ButtonAt, Manager.get(), parts[i].Button, 20));
        EXPECT_TRUE(sheettest::ShowsText(shot, parts[i].TextAt, clNone, 40));
    }
    int width = 8, height = 0;
    for (auto& s : shots) {
        width += s->Width() + 8;
        height = std::max(height, s->Height());
    }
    TOwned<TBitmap> sheet(New<TBitmap>(width, height + 16, pf24bit));
    sheet->Canvas()->Brush()->SetColor(clWhite);
    sheet->Canvas()->FillRect(TRect(0, 0, width, height + 16));
    int x = 8;
    for (auto& s : shots) {
        sheet->Canvas()->Draw(x, 8, s.get());
        x += s->Width() + 8;
    }
    const std::string dir = KV_ARTIFACTS;
    ::CreateDirectoryA(dir.c_str(), nullptr);
    pngfile::Write(sheet.get(), dir + "/message-boxes.png");
}
