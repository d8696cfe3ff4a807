/*
 * Routes each dialog entry point (message boxes, message dialogs, ShowMessage, InputQuery, modal
 * forms, file and colour dialogs) first through one replaceable seam handler, and falls back to
 * the system dialog or to a form built here only when no seam is installed. TDialogSeamScope
 * installs a handler for its lifetime, records every request and answers from a queue, a handler
 * or a default. Message dialogs are TMessageForm objects laid out in dialog units measured from
 * the form's font. File and colour dialogs fill the system structures, and their hook procedures
 * find the dialog object through a window property to fire OnShow, OnClose and selection events.
 * The published property tables and class registration at static initialisation close the file.
 */
#include "classlib/controls/Dialogs.h"

#include "classlib/graphics/GdiHandles.h"
#include "classlib/rtl/SysUtils.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

TDialogSeamHandler& SeamHandler()
{
    // Constructed on first use; an empty function object means no seam is installed.
    static TDialogSeamHandler handler;
    return handler;
}

// The application's title (the executable's name unless set).
UnicodeString AppTitle()
{
    // Empty when there is no Application object.
    return Application ? Application->Title() : UnicodeString();
}

} // namespace

// ---------------------------------------------------------------------------
// Seam

TDialogSeamHandler SetDialogSeam(TDialogSeamHandler handler)
{
    // Returns the handler it replaced so that the caller can put it back; passing an empty handler
    // removes the seam.
    return std::exchange(SeamHandler(), std::move(handler));
}

bool DialogSeamInstalled()
{
    return static_cast<bool>(SeamHandler());
}

// Returns false and leaves result untouched when no seam is installed; otherwise result holds the
// handler's answer and req may carry values the handler wrote back (file names, colour, input
// text).
bool AskDialogSeam(TDialogRequest& req, int& result)
{
    // A copy, so that a handler may replace the seam while it answers.
    TDialogSeamHandler handler = SeamHandler();
    if (!handler)
        return false;
    result = handler(req);
    return true;
}

// The installed lambda holds this scope's address, so the scope must live as long as its seam is
// installed; scopes must end in reverse order of creation, since each destructor restores the
// handler it found.
TDialogSeamScope::TDialogSeamScope()
{
    FPrevious = SetDialogSeam([this](TDialogRequest& req) { return Handle(req); });
}

TDialogSeamScope::TDialogSeamScope(TDialogSeamHandler handler) : FHandler(std::move(handler))
{
    FPrevious = SetDialogSeam([this](TDialogRequest& req) { return Handle(req); });
}

TDialogSeamScope::~TDialogSeamScope()
{
    // Puts back whatever seam was installed before this scope, possibly none.
    SetDialogSeam(std::move(FPrevious));
}

// Answers are used first-in first-out, one per request; an empty fileName leaves the request's
// file names as the caller set them.
TDialogSeamScope& TDialogSeamScope::Answer(int result, const UnicodeString& fileName)
{
    FAnswers.push_back({result, fileName});
    return *this;
}

// Precedence is FHandler, then the next queued answer, then DefaultAnswer; with FHandler set the
// queue is never read. Example: Answer(IDOK, L"a.txt").Answer(IDCANCEL) gives the first request
// IDOK with FileName "a.txt" and Files {"a.txt"}, the second IDCANCEL and every later one
// DefaultAnswer.
int TDialogSeamScope::Handle(TDialogRequest& req)
{
    // Recorded before the answer writes into req, so Requests shows each request as it was asked.
    Requests.push_back(req);
    int result = DefaultAnswer;
    if (FHandler) {
        result = FHandler(req);
    } else if (!FAnswers.empty()) {
        TAnswer a = std::move(FAnswers.front());
        FAnswers.pop_front();
        result = a.Result;
        if (!a.FileName.empty()) {
            req.FileName = a.FileName;
            req.Files.assign(1, a.FileName);
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// Message boxes

int KvMessageBox(HWND owner, const UnicodeString& text, const UnicodeString& caption, UINT flags)
{
    TDialogRequest req;
    req.Kind = TDialogKind::MessageBox;
    req.Caption = caption;
    req.Text = text;
    req.Flags = flags;
    req.Owner = owner;
    int result = 0;
    if (AskDialogSeam(req, result))
        return result;
    // The seam's answer is returned as is; otherwise MessageBoxW's IDOK, IDCANCEL and similar
    // values come back unchanged.
    return MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
}

UnicodeString MsgDlgCaption(TMsgDlgType type)
{
    // Indexed by the type's value itself, so the entries follow the enumeration from mtWarning at
    // index 0 to mtCustom; any other value gives an empty caption.
    static const wchar_t* const captions[] = {L"Warning", L"Error", L"Information", L"Confirm", L""};
    return (type >= mtWarning && type <= mtCustom) ? captions[type] : L"";
}

UnicodeString MsgDlgButtonCaption(TMsgDlgBtn button)
{
    // Indexed by the button's value in enumeration order; '&' marks the accelerator letter.
    static const wchar_t* const captions[] = {
        L"&Yes", L"&No", L"OK", L"Cancel", L"&Abort", L"&Retry", L"&Ignore",
        L"&All", L"N&o to All", L"Yes to &All", L"&Help", L"&Close"};
    return (button >= mbYes && button <= mbClose) ? captions[button] : L"";
}

int MsgDlgButtonResult(TMsgDlgBtn button)
{
    // mbHelp maps to mrNone, so that button carries no modal result.
    static const int results[] = {
        mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore,
        mrAll, mrNoToAll, mrYesToAll, mrNone, mrClose};
    return (button >= mbYes && button <= mbClose) ? results[button] : mrNone;
}

namespace {

// A message dialog as our own form, shown modally and freed.
int ShowMessageForm(const UnicodeString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
    TOwned<TForm> form(CreateMessageDialog(Msg, DlgType, Buttons));
    // Overrides the poDesigned position that CreateMessageDialog set.
    form->SetPosition(poScreenCenter);
    return form->ShowModal();
}

int AskMessageDlg(TDialogKind Kind, const UnicodeString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                  int HelpCtx)
{
    TDialogRequest req;
    req.Kind = Kind;
    // mtCustom takes the application's title as caption; other types take their type caption.
    req.Caption = DlgType == mtCustom ? AppTitle() : MsgDlgCaption(DlgType);
    req.Text = Msg;
    req.DlgType = DlgType;
    req.Buttons = Buttons;
    req.HelpCtx = HelpCtx;
    // The active window of the calling thread's message queue, which may be none.
    req.Owner = GetActiveWindow();
    int result = 0;
    if (AskDialogSeam(req, result))
        return result;
    // Always our own form: the system's box would label its buttons in the
    // system's language instead of the captions above.
    return ShowMessageForm(Msg, DlgType, Buttons);
}

} // namespace

int MessageDlg(const UnicodeString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx)
{
    // The seam sees TDialogKind::MessageDlg, the only thing that tells it apart from ShowMessage.
    return AskMessageDlg(TDialogKind::MessageDlg, Msg, DlgType, Buttons, HelpCtx);
}

void ShowMessage(const UnicodeString& Msg)
{
    // mtCustom gives no icon and the application's title; the only button is OK and its result is
    // dropped.
    AskMessageDlg(TDialogKind::ShowMessage, Msg, mtCustom, {mbOK}, 0);
}

// ---------------------------------------------------------------------------
// The message form

namespace {

// The dialog type's icon, painted at its place on the form.
class TMessageIcon : public TGraphicControl {
    KV_CLASS(TMessageIcon)
public:
    TMessageIcon(TComponent* AOwner, HICON Icon) : TGraphicControl(AOwner), FIcon(Icon) {}

protected:
    // Draws at the control's own origin at 32 by 32 pixels; AddMessageIcon gives it bounds of
    // exactly that size.
    void Paint() override { DrawIconEx(Canvas()->Handle(), 0, 0, FIcon, 32, 32, 0, nullptr, DI_NORMAL); }

private:
    HICON FIcon;
};

// Component names of the buttons, indexed by TMsgDlgBtn in the same order as the caption and
// result tables.
const wchar_t* const kButtonNames[] = {
    L"Yes", L"No", L"OK", L"Cancel", L"Abort", L"Retry", L"Ignore",
    L"All", L"NoToAll", L"YesToAll", L"Help", L"Close"};

// Average character size of Font, the unit of dialog layouts.
TSize AverageCharSize(TFont* Font)
{
    ScreenDC dc;
    SelectedObject font(dc, Font->Handle());
    static const wchar_t sample[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    // Measures all 52 letters; the width below is their mean, rounded half up: cx 338 gives 338/26
    // = 13, (13+1)/2 = 7, the same as 338/52 = 6.5 rounded.
    GetTextExtentPoint32W(dc, sample, 52, &size);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    return TSize((size.cx / 26 + 1) / 2, tm.tmHeight);
}

TRect MeasureText(TFont* Font, const UnicodeString& Text, TRect Rect, UINT Flags)
{
    ScreenDC dc;
    SelectedObject font(dc, Font->Handle());
    // DT_CALCRECT only measures: Rect is adjusted to the text's extent and nothing is drawn.
    DrawTextW(dc, Text.c_str(), int(Text.size()), &Rect, Flags | DT_CALCRECT);
    return Rect;
}

// Where the parts of a message form go, in pixels of its font.
struct TMessageLayout {
    int HorzMargin = 0, VertMargin = 0, HorzSpacing = 0, VertSpacing = 0;
    int ButtonWidth = 0, ButtonHeight = 0, ButtonSpacing = 0, ButtonCount = 0;
    // Measured from (0,0), so right is the text's width and bottom its height.
    TRect Text;            // the text's extent from the origin
    int IconTextWidth = 0; // the icon and the text side by side
    int IconTextHeight = 0;
    int ButtonGroupWidth = 0;
};

// Dialog units: 4 per average character width, 8 per character height.
void SetDialogUnits(TMessageLayout& L, TFont* Font)
{
    // Horizontal dialog units are a quarter of the average character width, vertical ones an
    // eighth of its height. With units 7 by 16 pixels: HorzMargin 14, VertMargin 16, HorzSpacing
    // 18 (MulDiv rounds 17.5 up), ButtonWidth 88, ButtonHeight 28, ButtonSpacing 7.
    TSize units = AverageCharSize(Font);
    L.HorzMargin = MulDiv(8, units.cx, 4);
    L.VertMargin = MulDiv(8, units.cy, 8);
    L.HorzSpacing = MulDiv(10, units.cx, 4);
    L.VertSpacing = MulDiv(10, units.cy, 8);
    // Only the minimum; MeasureButtons widens it when a caption needs more.
    L.ButtonWidth = MulDiv(50, units.cx, 4);
    L.ButtonHeight = MulDiv(14, units.cy, 8);
    L.ButtonSpacing = MulDiv(4, units.cx, 4);
}

// Every button is as wide as the widest caption needs.
void MeasureButtons(TMessageLayout& L, TFont* Font, TMsgDlgButtons Buttons)
{
    for (int b = mbYes; b <= mbClose; ++b) {
        if (!Buttons.Contains(TMsgDlgBtn(b)))
            continue;
        ++L.ButtonCount;
        TRect r = MeasureText(Font, MsgDlgButtonCaption(TMsgDlgBtn(b)), TRect(), DT_LEFT | DT_SINGLELINE);
        // Caption width plus 8 pixels of padding; a caption 92 pixels wide gives 100, which
        // replaces a minimum of 88.
        L.ButtonWidth = std::max<int>(L.ButtonWidth, r.Width() + 8);
    }
    // Three buttons of 88 with spacing 7 give 3*88 + 2*7 = 278; an empty button set gives 0.
    L.ButtonGroupWidth = L.ButtonCount ? L.ButtonWidth * L.ButtonCount + L.ButtonSpacing * (L.ButtonCount - 1) : 0;
}

void MeasureIconAndText(TMessageLayout& L, TFont* Font, const UnicodeString& Msg, bool HasIcon)
{
    // The text is shown as given: an '&' (in a file name, say) is no accelerator.
    L.Text = MeasureText(Font, Msg, TRect(0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, 0),
                         DT_EXPANDTABS | DT_WORDBREAK | DT_NOPREFIX);
    L.IconTextWidth = L.Text.right;
    L.IconTextHeight = L.Text.bottom;
    if (HasIcon) {
        // The icon's 32 pixels plus spacing come before the text; the row is as tall as the taller
        // of icon and text.
        L.IconTextWidth += 32 + L.HorzSpacing;
        L.IconTextHeight = std::max(L.IconTextHeight, 32);
    }
}

TMessageLayout LayOutMessage(TFont* Font, const UnicodeString& Msg, bool HasIcon, TMsgDlgButtons Buttons)
{
    TMessageLayout layout;
    // Order matters: MeasureButtons starts from the ButtonWidth set here and MeasureIconAndText
    // uses HorzSpacing.
    SetDialogUnits(layout, Font);
    MeasureButtons(layout, Font, Buttons);
    MeasureIconAndText(layout, Font, Msg, HasIcon);
    return layout;
}

// Sizes the form to its contents, centred on the screen, and gives it its caption.
void PlaceMessageForm(TMessageForm* Form, const TMessageLayout& L, TMsgDlgType DlgType)
{
    // Client width is the wider of the icon-and-text row and the button row, plus a margin each
    // side. Example: text 300 wide with an icon and spacing 18 gives 350, buttons 278, margin 14:
    // width 378.
    Form->SetClientWidth(std::max(L.IconTextWidth, L.ButtonGroupWidth) + L.HorzMargin * 2);
    Form->SetClientHeight(L.IconTextHeight + L.ButtonHeight + L.VertSpacing + L.VertMargin * 2);
    // Centring uses Width and Height, read after the client size above has been set.
    Form->SetLeft(GetSystemMetrics(SM_CXSCREEN) / 2 - Form->Width() / 2);
    Form->SetTop(GetSystemMetrics(SM_CYSCREEN) / 2 - Form->Height() / 2);
    Form->SetCaption(DlgType == mtCustom ? AppTitle() : MsgDlgCaption(DlgType));
}

void AddMessageIcon(TMessageForm* Form, LPCWSTR IconId, const TMessageLayout& L)
{
    TMessageIcon* icon = New<TMessageIcon>(Form, LoadIconW(nullptr, IconId));
    icon->SetName(L"Image");
    icon->SetParent(Form);
    icon->SetBounds(L.HorzMargin, L.VertMargin, 32, 32);
}

TLabel* AddMessageText(TMessageForm* Form, const UnicodeString& Msg, const TMessageLayout& L)
{
    TLabel* message = New<TLabel>(Form);
    message->SetName(L"Message");
    message->SetParent(Form);
    message->SetWordWrap(true);
    message->SetShowAccelChar(false);
    message->SetCaption(Msg);
    // IconTextWidth - Text.right is 32 + HorzSpacing with an icon and 0 without, so the text
    // starts right of the icon: 14 + 50 = 64 in the example above.
    message->SetBounds(L.IconTextWidth - L.Text.right + L.HorzMargin, L.VertMargin, L.Text.right, L.Text.bottom);
    return message;
}

// One button per button asked for, in enumeration order, centred in a row
// under the text; Made receives each.
void AddMessageButtons(TMessageForm* Form, TMsgDlgButtons Buttons, const TMessageLayout& L,
                       TButton* (&Made)[mbClose + 1])
{
    // OK, else Yes, else Retry becomes the default and active control; when none of them was asked
    // for, no button is the default.
    TMsgDlgBtn defaultButton = Buttons.Contains(mbOK) ? mbOK : Buttons.Contains(mbYes) ? mbYes : mbRetry;
    // The Esc button is Cancel, else No, else OK; when none is present no button is the cancel
    // button.
    TMsgDlgBtn cancelButton = Buttons.Contains(mbCancel) ? mbCancel : Buttons.Contains(mbNo) ? mbNo : mbOK;
    // Centres the row in the client width, so PlaceMessageForm must have sized the form first.
    int x = (Form->ClientWidth() - L.ButtonGroupWidth) / 2;
    for (int i = mbYes; i <= mbClose; ++i) {
        TMsgDlgBtn b = TMsgDlgBtn(i);
        if (!Buttons.Contains(b))
            continue;
        TButton* button = New<TButton>(Form);
        button->SetName(kButtonNames[b]);
        button->SetParent(Form);
        button->SetCaption(MsgDlgButtonCaption(b));
        button->SetModalResult(MsgDlgButtonResult(b));
        if (b == defaultButton) {
            button->SetDefault(true);
            Form->SetActiveControl(button);
        }
        if (b == cancelButton)
            button->SetCancel(true);
        // All buttons share one top, a vertical spacing below the icon-and-text row.
        button->SetBounds(x, L.IconTextHeight + L.VertMargin + L.VertSpacing, L.ButtonWidth, L.ButtonHeight);
        x += L.ButtonWidth + L.ButtonSpacing;
        // Entries of buttons not asked for are left as they were.
        Made[b] = button;
    }
}

} // namespace

TButton* TMessageForm::Button(TMsgDlgBtn B) const
{
    // nullptr for values outside the enumeration.
    return (B >= mbYes && B <= mbClose) ? FButtons[B] : nullptr;
}

TForm* CreateMessageDialog(const UnicodeString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
    // One icon per type in type order; mtCustom has none, so its form gets no icon and no room for
    // one.
    static const LPCWSTR iconIds[] = {IDI_WARNING, IDI_ERROR, IDI_INFORMATION, IDI_QUESTION, nullptr};
    // Any other type value is treated as mtCustom.
    if (DlgType < mtWarning || DlgType > mtCustom)
        DlgType = mtCustom;

    // Application is the owner; the caller receives the form from release() below and must free
    // it.
    TOwned<TMessageForm> owned(New<TMessageForm>(Application));
    TMessageForm* form = owned.get();
    form->SetBorderStyle(bsDialog);
    form->SetKeyPreview(true);
    // Keeps the position PlaceMessageForm computes.
    form->SetPosition(poDesigned);

    const LPCWSTR iconId = iconIds[DlgType];
    const TMessageLayout layout = LayOutMessage(form->Font(), Msg, iconId != nullptr, Buttons);
    PlaceMessageForm(form, layout, DlgType);
    if (iconId)
        AddMessageIcon(form, iconId, layout);
    form->FMessage = AddMessageText(form, Msg, layout);
    AddMessageButtons(form, Buttons, layout, form->FButtons);
    return owned.release();
}

bool InputQuery(const UnicodeString& ACaption, const UnicodeString& APrompt, UnicodeString& Value)
{
    TDialogRequest req;
    req.Kind = TDialogKind::InputQuery;
    req.Caption = ACaption;
    req.Text = APrompt;
    // FileName carries the value both ways: the initial text to the seam and the answer back.
    req.FileName = Value;
    req.Owner = GetActiveWindow();
    int answer = 0;
    if (AskDialogSeam(req, answer)) {
        // Any seam answer but IDOK leaves Value unchanged.
        if (answer != IDOK)
            return false;
        Value = req.FileName;
        return true;
    }

    TOwned<TForm> owned(TForm::CreateNew(Application));
    TForm* form = owned.get();
    form->SetBorderStyle(bsDialog);
    form->SetCaption(ACaption);
    form->SetPosition(poScreenCenter);
    TSize units = AverageCharSize(form->Font());
    // 180 dialog units: a left margin of 8, the 164-unit prompt and edit, and 8 to the right.
    form->SetClientWidth(MulDiv(180, units.cx, 4));

    TLabel* prompt = New<TLabel>(form);
    prompt->SetParent(form);
    prompt->SetLeft(MulDiv(8, units.cx, 4));
    prompt->SetTop(MulDiv(8, units.cy, 8));
    prompt->SetCaption(APrompt);
    // A prompt wider than 164 dialog units is cut to that width and wrapped.
    if (prompt->Width() > MulDiv(164, units.cx, 4)) {
        prompt->SetWidth(MulDiv(164, units.cx, 4));
        prompt->SetWordWrap(true);
    }

    TEdit* edit = New<TEdit>(form);
    edit->SetParent(form);
    // The edit sits 5 pixels below the prompt and keeps its own default height.
    edit->SetBounds(prompt->Left(), prompt->Top() + prompt->Height() + 5, MulDiv(164, units.cx, 4), edit->Height());
    edit->SetMaxLength(255);
    edit->SetText(Value);
    form->SetActiveControl(edit);

    int buttonTop = edit->Top() + edit->Height() + 15;
    int buttonWidth = MulDiv(50, units.cx, 4);
    int buttonHeight = MulDiv(14, units.cy, 8);
    auto addButton = [&](TMsgDlgBtn b, int left) {
        TButton* button = New<TButton>(form);
        button->SetParent(form);
        button->SetCaption(MsgDlgButtonCaption(b));
        button->SetModalResult(MsgDlgButtonResult(b));
        button->SetBounds(MulDiv(left, units.cx, 4), buttonTop, buttonWidth, buttonHeight);
        return button;
    };
    // OK spans 38 to 88 and Cancel 92 to 142 dialog units: a gap of 4 and 38 units on either side
    // of 180, so the pair is centred.
    addButton(mbOK, 38)->SetDefault(true);
    addButton(mbCancel, 92)->SetCancel(true);
    form->SetClientHeight(buttonTop + buttonHeight + 13);

    // Selected, so typing replaces the initial value.
    edit->SelectAll();
    // Any other result, Cancel or closing the form, leaves Value unchanged.
    if (form->ShowModal() != mrOk)
        return false;
    Value = edit->Text();
    return true;
}

TModalResult ShowModalThroughSeam(TCustomForm* Form)
{
    TDialogRequest req;
    req.Kind = TDialogKind::ModalForm;
    req.Caption = Form->Caption();
    req.Dialog = Form;
    req.Owner = GetActiveWindow();
    int result = 0;
    if (AskDialogSeam(req, result)) {
        // The form is not shown; the seam's answer becomes its modal result so that code reading
        // ModalResult sees it.
        Form->SetModalResult(result);
        return result;
    }
    return Form->ShowModal();
}

// ---------------------------------------------------------------------------
// Common dialogs

bool UseLatestCommonDialogs = true;

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

void TCommonDialog::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TCommonDialog::DoClose()
{
    if (OnClose)
        OnClose(this);
}

// Splits at '|' into alternating description and patterns. "Text|*.txt|All|*.*" gives two pairs;
// "Text|*.txt|All" gives one and drops the odd part; an empty filter gives none.
std::vector<std::pair<UnicodeString, UnicodeString>> ParseDialogFilter(const UnicodeString& Filter)
{
    std::vector<UnicodeString> parts;
    size_t start = 0;
    for (;;) {
        size_t bar = Filter.find(L'|', start);
        parts.push_back(Filter.substr(start, bar == UnicodeString::npos ? UnicodeString::npos : bar - start));
        if (bar == UnicodeString::npos)
            break;
        start = bar + 1;
    }
    std::vector<std::pair<UnicodeString, UnicodeString>> pairs;
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        pairs.emplace_back(parts[i], parts[i + 1]);
    return pairs;
}

namespace {

// The system's form of a filter: "desc\0patterns\0...\0\0".
std::vector<wchar_t> FilterBuffer(const UnicodeString& filter)
{
    // Each string ends in a null and two more follow; an empty filter becomes two nulls, though
    // Execute then passes no filter at all.
    std::vector<wchar_t> buf;
    for (const auto& [desc, patterns] : ParseDialogFilter(filter)) {
        buf.insert(buf.end(), desc.begin(), desc.end());
        buf.push_back(0);
        buf.insert(buf.end(), patterns.begin(), patterns.end());
        buf.push_back(0);
    }
    buf.push_back(0);
    buf.push_back(0);
    return buf;
}

// Bit i of the option set selects flags[i]; {ofHideReadOnly, ofEnableSizing} gives
// OFN_HIDEREADONLY | OFN_ENABLESIZING, and ofOldStyleDialog adds nothing.
DWORD OpenOptionFlags(TOpenOptions options)
{
    // Bit i of the set is option i; the system's flags in the same order,
    // with the few holes the options skip.
    static const DWORD flags[] = {
        OFN_READONLY, OFN_OVERWRITEPROMPT, OFN_HIDEREADONLY, OFN_NOCHANGEDIR, OFN_SHOWHELP,
        OFN_NOVALIDATE, OFN_ALLOWMULTISELECT, OFN_EXTENSIONDIFFERENT, OFN_PATHMUSTEXIST,
        OFN_FILEMUSTEXIST, OFN_CREATEPROMPT, OFN_SHAREAWARE, OFN_NOREADONLYRETURN,
        OFN_NOTESTFILECREATE, OFN_NONETWORKBUTTON, OFN_NOLONGNAMES, 0 /* ofOldStyleDialog */,
        OFN_NODEREFERENCELINKS, OFN_ENABLEINCLUDENOTIFY, OFN_ENABLESIZING,
        OFN_DONTADDTORECENT, OFN_FORCESHOWHIDDEN};
    DWORD result = 0;
    // Only the 22 options in the table are read.
    for (unsigned i = 0; i < sizeof(flags) / sizeof(flags[0]); ++i)
        if (options.Contains(static_cast<TOpenOption>(i)))
            result |= flags[i];
    return result;
}

// Room for a long multi-selection.
constexpr size_t kFileBufferChars = 32 * 1024;

// The chosen names from the dialog's buffer: one full path, or (several
// names of a multi-selection) the folder, then each name, each ending in a
// null.  Only the name offset tells them apart (it points past the folder's
// null): what follows a single path may still be text of the proposed name.
std::vector<UnicodeString> ChosenFiles(const std::vector<wchar_t>& buf, WORD nameOffset)
{
    // Example: "C:\dir\0a.txt\0b.txt\0\0" with offset 7 = 6 + 1 gives "C:\dir\a.txt" and
    // "C:\dir\b.txt"; a single "C:\dir\a.txt" has offset 7, not 13, and stays one path. A folder
    // already ending in '\' is not given a second one.
    UnicodeString first = buf.data();
    if (nameOffset != first.size() + 1)
        return {first};
    if (!first.empty() && first.back() != L'\\')
        first += L'\\';
    std::vector<UnicodeString> files;
    // The list ends at the empty string of the final double null.
    for (const wchar_t* p = buf.data() + nameOffset; *p; p += wcslen(p) + 1)
        files.push_back(first + p);
    return files;
}

} // namespace

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

// Returns false with confirmed untouched when no seam is installed, so Execute goes on to the
// system dialog; a cancelled answer changes none of the dialog's fields.
bool TOpenDialog::ExecuteThroughSeam(bool& confirmed)
{
    TDialogRequest req;
    req.Kind = SeamKind();
    req.Caption = FTitle;
    req.Dialog = this;
    req.Owner = GetActiveWindow();
    req.FileName = FFileName;
    req.Filter = FFilter;
    req.FilterIndex = FFilterIndex;
    req.DefaultExt = FDefaultExt;
    req.InitialDir = FInitialDir;
    int result = 0;
    if (!AskDialogSeam(req, result))
        return false;
    confirmed = result == IDOK;
    if (confirmed) {
        FFileName = req.FileName;
        // An answer without a file list is a selection of the single FileName.
        FFiles = req.Files.empty() ? std::vector<UnicodeString>{req.FileName} : req.Files;
        FFilterIndex = req.FilterIndex;
    }
    return true;
}

UINT_PTR CALLBACK TOpenDialog::HookProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // wnd is the (empty) child template; the dialog window is its parent.
    switch (msg) {
    case WM_INITDIALOG: {
        // lCustData carries the dialog object from Execute; it is kept as a property of the child
        // so that later messages find it.
        auto* dlg = reinterpret_cast<TOpenDialog*>(reinterpret_cast<OPENFILENAMEW*>(lParam)->lCustData);
        SetPropW(wnd, L"KvCommonDialog", dlg);
        // The visible dialog window, not the template that receives the hook's messages.
        dlg->FHandle = GetParent(wnd);
        // An event must not unwind through the system dialog.
        try {
            dlg->DoShow();
        } catch (...) {
            if (Application)
                Application->HandleException(dlg);
        }
        // Returning 0 lets the system's own handling of each message go on.
        return 0;
    }
    case WM_NOTIFY:
        // Only selection changes are passed on; other notifications are ignored.
        if (reinterpret_cast<NMHDR*>(lParam)->code == CDN_SELCHANGE)
            if (auto* dlg = static_cast<TOpenDialog*>(GetPropW(wnd, L"KvCommonDialog")))
                dlg->SelectionChanged(GetParent(wnd));
        return 0;
    case WM_DESTROY:
        // RemovePropW both detaches and returns the object, so DoClose runs at most once per
        // dialog window.
        if (auto* dlg = static_cast<TOpenDialog*>(RemovePropW(wnd, L"KvCommonDialog"))) {
            try {
                dlg->DoClose();
            } catch (...) {
                if (Application)
                    Application->HandleException(dlg);
            }
            dlg->FHandle = nullptr;
        }
        return 0;
    }
    return 0;
}

void TOpenDialog::DoSelectionChange()
{
    if (OnSelectionChange)
        OnSelectionChange(this);
}

// FSelected keeps its previous value when the dialog reports no path.
void TOpenDialog::SelectionChanged(HWND Dialog)
{
    std::vector<wchar_t> path(kFileBufferChars, 0);
    // One character is held back so that the path keeps its terminating null.
    if (SendMessageW(Dialog, CDM_GETFILEPATH, path.size() - 1, reinterpret_cast<LPARAM>(path.data())) > 0)
        FSelected = path.data();
    // An event must not unwind through the system dialog.
    try {
        DoSelectionChange();
    } catch (...) {
        if (Application)
            Application->HandleException(this);
    }
}

// Returns false when the user cancels or the system dialog fails; FFileName, FFiles and
// FFilterIndex then keep their values.
bool TOpenDialog::Execute()
{
    bool confirmed = false;
    if (ExecuteThroughSeam(confirmed))
        return confirmed;

    std::vector<wchar_t> filter = FilterBuffer(FFilter);
    std::vector<wchar_t> file(kFileBufferChars, 0);
    // basic_string::copy writes no terminator; copying at most kFileBufferChars - 2 characters
    // leaves the buffer's zero fill to end the name.
    FFileName.copy(file.data(), std::min(FFileName.size(), kFileBufferChars - 2));
    UnicodeString defExt = FDefaultExt;
    // The default extension is passed on without its leading dot.
    if (!defExt.empty() && defExt[0] == L'.')
        defExt.erase(0, 1);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = GetActiveWindow();
    ofn.hInstance = GetModuleHandleW(nullptr);
    ofn.lpstrFilter = FFilter.empty() ? nullptr : filter.data();
    // A negative index is passed as 0.
    ofn.nFilterIndex = FFilterIndex < 0 ? 0 : DWORD(FFilterIndex);
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    ofn.lpstrInitialDir = FInitialDir.empty() ? nullptr : FInitialDir.c_str();
    ofn.lpstrTitle = FTitle.empty() ? nullptr : FTitle.c_str();
    ofn.lpstrDefExt = defExt.empty() ? nullptr : defExt.c_str();
    // With OFN_EXPLORER the hook sees an empty child template, which is why HookProc works with
    // the parent of its window.
    ofn.Flags = OpenOptionFlags(FOptions) | OFN_EXPLORER | OFN_ENABLEHOOK;
    ofn.lCustData = reinterpret_cast<LPARAM>(this);
    ofn.lpfnHook = &TOpenDialog::HookProc;

    if (Application)
        Application->ModalStarted();
    // FSelected is cleared before and after, so it holds a path only while the dialog is open.
    FSelected.clear();
    bool ok = RunDialog(ofn);
    if (Application)
        Application->ModalFinished();
    // Cleared here as well in case the hook never saw WM_DESTROY.
    FHandle = nullptr;
    FSelected.clear();
    if (!ok)
        return false;
    FFiles = ChosenFiles(file, ofn.nFileOffset);
    // In a multi-selection FFileName is the first full path.
    FFileName = FFiles.empty() ? UnicodeString() : FFiles.front();
    FFilterIndex = int(ofn.nFilterIndex);
    // The system reports back the read-only box and whether the extension differed; the options
    // follow it.
    if (ofn.Flags & OFN_READONLY)
        FOptions.Include(ofReadOnly);
    else
        FOptions.Exclude(ofReadOnly);
    if (ofn.Flags & OFN_EXTENSIONDIFFERENT)
        FOptions.Include(ofExtensionDifferent);
    else
        FOptions.Exclude(ofExtensionDifferent);
    return true;
}

bool TOpenDialog::RunDialog(OPENFILENAMEW& ofn)
{
    // The open dialog's system call; subclasses override only this to get the save dialog with the
    // same setup.
    return GetOpenFileNameW(&ofn) != FALSE;
}

bool TSaveDialog::RunDialog(OPENFILENAMEW& ofn)
{
    return GetSaveFileNameW(&ofn) != FALSE;
}

// ---------------------------------------------------------------------------
// Picture dialogs

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner)
{
    // Starts with the filter DefaultFilter builds; SetFilter can replace it.
    SetFilter(DefaultFilter());
}

UnicodeString TOpenPictureDialog::DefaultFilter()
{
    return GraphicFilter(GraphicClass<TGraphic>());
}

bool TSavePictureDialog::RunDialog(OPENFILENAMEW& ofn)
{
    // Derives from the open picture dialog, so it needs its own override to run the save dialog.
    return GetSaveFileNameW(&ofn) != FALSE;
}

// ---------------------------------------------------------------------------
// Colour dialog

TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner), FCustomColors(new TStringList) {}

TColorDialog::~TColorDialog()
{
    // The dialog owns the custom colour list.
    delete FCustomColors;
}

void TColorDialog::SetCustomColors(TStrings* Value)
{
    // Copies the lines; Value stays the caller's and the dialog keeps its own list.
    FCustomColors->Assign(Value);
}

void TColorDialog::ReadCustomColors(TStrings* Lines, COLORREF (&Colors)[16])
{
    for (int i = 0; i < 16; ++i) {
        // Keys run from ColorA to ColorP, one per custom colour slot.
        const UnicodeString text = Lines->Values(UnicodeString(L"Color") + wchar_t(L'A' + i));
        int value = 0;
        // Values are hex digits read with a '$' prefix and cut to 24 bits: "ColorA=FF0000" gives
        // 0xFF0000; a missing or unreadable value gives 0xFFFFFF.
        Colors[i] = !text.empty() && TryStrToInt(L"$" + text, value) ? COLORREF(value) & 0xFFFFFF : 0xFFFFFF;
    }
}

void TColorDialog::WriteCustomColors(const COLORREF (&Colors)[16], TStrings* Lines)
{
    // All 16 entries are rewritten with 6 hex digits, so an unreadable entry comes back as FFFFFF.
    Lines->Clear();
    for (int i = 0; i < 16; ++i)
        Lines->Add(UnicodeString(L"Color") + wchar_t(L'A' + i) + L"=" + IntToHex(int(Colors[i] & 0xFFFFFF), 6));
}

UINT_PTR CALLBACK TColorDialog::HookProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The hook sees the dialog window itself.
    switch (msg) {
    case WM_INITDIALOG: {
        auto* dlg = reinterpret_cast<TColorDialog*>(reinterpret_cast<CHOOSECOLORW*>(lParam)->lCustData);
        SetPropW(wnd, L"KvCommonDialog", dlg);
        // The colour dialog has no child template: this window is the dialog itself.
        dlg->FHandle = wnd;
        try {
            dlg->DoShow();
        } catch (...) {
            if (Application)
                Application->HandleException(dlg);
        }
        return 0;
    }
    case WM_DESTROY:
        if (auto* dlg = static_cast<TColorDialog*>(RemovePropW(wnd, L"KvCommonDialog"))) {
            try {
                dlg->DoClose();
            } catch (...) {
                if (Application)
                    Application->HandleException(dlg);
            }
            dlg->FHandle = nullptr;
        }
        return 0;
    }
    return 0;
}

bool TColorDialog::Execute()
{
    TDialogRequest req;
    req.Kind = TDialogKind::ColorDialog;
    req.Dialog = this;
    req.Owner = GetActiveWindow();
    req.Color = FColor;
    int answer = 0;
    // req.Color carries the initial colour to the seam and the chosen one back; only IDOK stores
    // it.
    if (AskDialogSeam(req, answer)) {
        if (answer != IDOK)
            return false;
        FColor = req.Color;
        return true;
    }

    // The system edits this array in place while the dialog runs.
    COLORREF custom[16];
    ReadCustomColors(FCustomColors, custom);
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = GetActiveWindow();
    cc.rgbResult = COLORREF(ColorToRGB(FColor));
    cc.lpCustColors = custom;
    // CC_RGBINIT starts the dialog at rgbResult, the current colour.
    cc.Flags = CC_RGBINIT | CC_ENABLEHOOK;
    static const DWORD flags[] = {CC_FULLOPEN, CC_PREVENTFULLOPEN, CC_SHOWHELP, CC_SOLIDCOLOR, CC_ANYCOLOR};
    // Option i selects flags[i], in the order of cdFullOpen to cdAnyColor.
    for (int i = cdFullOpen; i <= cdAnyColor; ++i)
        if (FOptions.Contains(TColorDialogOption(i)))
            cc.Flags |= flags[i];
    cc.lCustData = reinterpret_cast<LPARAM>(this);
    cc.lpfnHook = &TColorDialog::HookProc;

    // The modal phase ends however the dialog does.
    struct TModalPhase {
        // ModalFinished runs when the phase object is destroyed, so the modal phase ends even if
        // RunDialog throws.
        TModalPhase()
        {
            if (Application)
                Application->ModalStarted();
        }
        ~TModalPhase()
        {
            if (Application)
                Application->ModalFinished();
        }
    };
    bool ok = false;
    {
        TModalPhase phase;
        ok = RunDialog(cc);
    }
    FHandle = nullptr;
    // Custom colours are written back even when the dialog is cancelled.
    WriteCustomColors(custom, FCustomColors);
    if (ok)
        FColor = TColor(cc.rgbResult & 0xFFFFFF);
    return ok;
}

bool TColorDialog::RunDialog(CHOOSECOLORW& cc)
{
    return ChooseColorW(&cc) != FALSE;
}

// ---------------------------------------------------------------------------
// Published properties

KV_BEGIN_PUBLISHED(TCommonDialog, TComponent)
    B.Int(L"HelpContext", &C::HelpContext, &C::SetHelpContext, 0, L"THelpContext");
    B.Event(L"OnClose", &C::OnClose);
    B.Event(L"OnShow", &C::OnShow);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TOpenDialog, TCommonDialog)
    B.Str(L"DefaultExt", &C::DefaultExt, &C::SetDefaultExt);
    B.Str(L"FileName", &C::FileName, &C::SetFileName);
    B.Str(L"Filter", &C::Filter, &C::SetFilter);
    B.Int(L"FilterIndex", &C::FilterIndex, &C::SetFilterIndex, 1);
    B.Str(L"InitialDir", &C::InitialDir, &C::SetInitialDir);
    // The names follow the option bits in the same order as OpenOptionFlags' table; the default
    // set is ofHideReadOnly with ofEnableSizing.
    B.Set(L"Options", &C::Options, &C::SetOptions, TOpenOptions{ofHideReadOnly, ofEnableSizing}.Ord(),
          {L"ofReadOnly", L"ofOverwritePrompt", L"ofHideReadOnly", L"ofNoChangeDir", L"ofShowHelp",
           L"ofNoValidate", L"ofAllowMultiSelect", L"ofExtensionDifferent", L"ofPathMustExist",
           L"ofFileMustExist", L"ofCreatePrompt", L"ofShareAware", L"ofNoReadOnlyReturn",
           L"ofNoTestFileCreate", L"ofNoNetworkButton", L"ofNoLongNames", L"ofOldStyleDialog",
           L"ofNoDereferenceLinks", L"ofEnableIncludeNotify", L"ofEnableSizing",
           L"ofDontAddToRecent", L"ofForceShowHidden"},
          L"TOpenOptions");
    B.Str(L"Title", &C::Title, &C::SetTitle);
    B.Enum(L"FileEditStyle", &C::FileEditStyle, &C::SetFileEditStyle, fsEdit, {L"fsEdit", L"fsComboBox"},
           L"TFileEditStyle");
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TSaveDialog, TOpenDialog)
    static_assert(sizeof(C) > 0); // nothing of its own
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TOpenPictureDialog, TOpenDialog)
    static_assert(sizeof(C) > 0); // nothing of its own
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TSavePictureDialog, TOpenPictureDialog)
    static_assert(sizeof(C) > 0); // nothing of its own
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TColorDialog, TCommonDialog)
    B.Int(L"Color", &C::Color, &C::SetColor, clBlack, L"TColor");
    // Setting CustomColors goes through SetCustomColors, which copies into the dialog's own list.
    B.Object(L"CustomColors", &C::CustomColors, &C::SetCustomColors);
    // The names follow the option bits in the order of Execute's flag table.
    B.Set(L"Options", &C::Options, &C::SetOptions, 0,
          {L"cdFullOpen", L"cdPreventFullOpen", L"cdShowHelp", L"cdSolidColor", L"cdAnyColor"},
          L"TColorDialogOptions");
KV_END_PUBLISHED

void RegisterDialogsClasses()
{
    // Runs at static initialisation through kRegistered below, so form resources can name these
    // five classes.
    RegisterClasses<TOpenDialog, TSaveDialog, TOpenPictureDialog, TSavePictureDialog, TColorDialog>();
}

namespace {
// Form resources may name these classes as soon as this unit is linked in.
[[maybe_unused]] const bool kRegistered = (RegisterDialogsClasses(), true);
} // namespace
