// Edits and memos: the "EDIT" window, its selection and styles, and a memo's
// lines.
#include "classlib/controls/StdCtrls.h"

#include <algorithm>
#include <memory>

// ---------------------------------------------------------------------------
// TCustomEdit

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    // A single-line edit starts at 121 by 21 pixels in the window colour, and its brush takes that
    // same colour from the start.
    FControlStyle = {csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
    FWidth = 121;
    FHeight = 21;
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    FBrush->SetColor(FColor);
}

// Maps the alignment to an ES_ style through a table in the order left, right, centre, the same
// order as the published names. Under right-to-left alignment, left and right swap and centre
// stays: taLeftJustify with RTL gives ES_RIGHT.
DWORD TCustomEdit::AlignmentStyle() const
{
    TAlignment a = FAlignment;
    if (UseRightToLeftAlignment() && a != taCenter)
        a = a == taLeftJustify ? taRightJustify : taLeftJustify;
    static const DWORD styles[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
    return styles[a];
}

// These style bits are read only when the window is created, so each setter that changes one of
// them calls RecreateWnd. A single border becomes a sunken client edge under new-style controls
// with Ctl3D, and a plain WS_BORDER otherwise.
void TCustomEdit::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, L"EDIT");
    Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL | AlignmentStyle();
    if (FBorderStyle == bsSingle) {
        if (NewStyleControls && Ctl3D())
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            Params.Style |= WS_BORDER;
    }
    if (FReadOnly)
        Params.Style |= ES_READONLY;
    if (!FHideSelection)
        Params.Style |= ES_NOHIDESEL;
    if (FCharCase == ecUpperCase)
        Params.Style |= ES_UPPERCASE;
    else if (FCharCase == ecLowerCase)
        Params.Style |= ES_LOWERCASE;
    if (FOEMConvert)
        Params.Style |= ES_OEMCONVERT;
}

// Hands the window the state the fields hold while no window exists: length limit, password char,
// modified flag and selection. This must follow the base CreateWnd, which sets FHandle.
void TCustomEdit::CreateWnd()
{
    TWinControl::CreateWnd();
    SendMessageW(FHandle, EM_LIMITTEXT, FMaxLength, 0);
    if (FPasswordChar)
        SendMessageW(FHandle, EM_SETPASSWORDCHAR, FPasswordChar, 0);
    SendMessageW(FHandle, EM_SETMODIFY, FModified, 0);
    SendMessageW(FHandle, EM_SETSEL, FSelStart, FSelStart + FSelLength);
}

// Reads the window's modified flag and selection into the fields before the base destroys the
// handle, while the getters still ask the window. A RecreateWnd then keeps both through CreateWnd.
void TCustomEdit::DestroyWnd()
{
    FModified = Modified();
    FSelStart = SelStart();
    FSelLength = SelLength();
    TWinControl::DestroyWnd();
}

// A negative value is stored as 0.
void TCustomEdit::SetMaxLength(int Value)
{
    FMaxLength = Value < 0 ? 0 : Value;
    if (HandleAllocated())
        SendMessageW(FHandle, EM_LIMITTEXT, FMaxLength, 0);
}

void TCustomEdit::SetReadOnly(bool Value)
{
    if (FReadOnly == Value)
        return;
    FReadOnly = Value;
    if (HandleAllocated())
        SendMessageW(FHandle, EM_SETREADONLY, Value, 0);
}

// The repaint shows the text under the new mask at once.
void TCustomEdit::SetPasswordChar(wchar_t Value)
{
    if (FPasswordChar == Value)
        return;
    FPasswordChar = Value;
    if (HandleAllocated()) {
        SendMessageW(FHandle, EM_SETPASSWORDCHAR, Value, 0);
        Invalidate();
    }
}

// The case style exists only at creation; RecreateWnd keeps text, selection and modified flag
// through DestroyWnd and CreateWnd.
void TCustomEdit::SetCharCase(TEditCharCase Value)
{
    if (FCharCase == Value)
        return;
    FCharCase = Value;
    RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool Value)
{
    if (FHideSelection == Value)
        return;
    FHideSelection = Value;
    RecreateWnd();
}

void TCustomEdit::SetOEMConvert(bool Value)
{
    if (FOEMConvert == Value)
        return;
    FOEMConvert = Value;
    RecreateWnd();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    RecreateWnd();
}

void TCustomEdit::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    RecreateWnd();
}

// The window's own flag counts once it exists, because typing sets it there and not in FModified.
bool TCustomEdit::Modified()
{
    if (HandleAllocated())
        return SendMessageW(FHandle, EM_GETMODIFY, 0, 0) != 0;
    return FModified;
}

void TCustomEdit::SetModified(bool Value)
{
    FModified = Value;
    if (HandleAllocated())
        SendMessageW(FHandle, EM_SETMODIFY, Value, 0);
}

// EM_GETSEL writes the selection start into the DWORD that WParam points to.
int TCustomEdit::SelStart()
{
    if (!HandleAllocated())
        return FSelStart;
    DWORD start = 0;
    SendMessageW(FHandle, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    return int(start);
}

// Collapses the selection to a caret at Value, with length zero.
void TCustomEdit::SetSelStart(int Value)
{
    FSelStart = std::max(Value, 0);
    FSelLength = 0;
    if (HandleAllocated())
        SendMessageW(FHandle, EM_SETSEL, Value, Value);
}

int TCustomEdit::SelLength()
{
    if (!HandleAllocated())
        return FSelLength;
    DWORD start = 0, end = 0;
    SendMessageW(FHandle, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return int(end) - int(start);
}

// Keeps the current start and extends the selection from it: start 3 and Value 4 select characters
// 3 to 7.
void TCustomEdit::SetSelLength(int Value)
{
    int start = SelStart();
    FSelLength = std::max(Value, 0);
    if (HandleAllocated())
        SendMessageW(FHandle, EM_SETSEL, start, start + Value);
}

// Start and length are both clamped to the text: in "hello", start 3 and length 10 give length 2
// and the result "lo".
UnicodeString TCustomEdit::SelText()
{
    UnicodeString text = GetText();
    size_t start = std::min(size_t(std::max(SelStart(), 0)), text.size());
    size_t len = std::min(size_t(std::max(SelLength(), 0)), text.size() - start);
    return text.substr(start, len);
}

// Without a window the replacement is made in the text, and the caret goes after the inserted
// part: "abcdef" with start 2, length 2 and "XYZ" gives "abXYZef" with FSelStart 5.
void TCustomEdit::SetSelText(const UnicodeString& Value)
{
    if (HandleAllocated()) {
        SendMessageW(FHandle, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
        return;
    }
    UnicodeString text = GetText();
    size_t start = std::min(size_t(FSelStart), text.size());
    size_t len = std::min(size_t(FSelLength), text.size() - start);
    text.replace(start, len, Value);
    SetText(text);
    FSelStart = int(start + Value.size());
    FSelLength = 0;
}

// EM_SETSEL with 0 and -1 selects the whole text.
void TCustomEdit::SelectAll()
{
    if (HandleAllocated())
        SendMessageW(FHandle, EM_SETSEL, 0, -1);
    else {
        FSelStart = 0;
        FSelLength = int(GetText().size());
    }
}

// Perform routes these through WndProc, so paste and cut reach WMPaste and WMCut.
void TCustomEdit::CopyToClipboard() { Perform(WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { Perform(WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { Perform(WM_PASTE, 0, 0); }

// With no window there is nothing to undo, and CanUndo reports false.
void TCustomEdit::Undo()
{
    if (HandleAllocated())
        SendMessageW(FHandle, WM_UNDO, 0, 0);
}

bool TCustomEdit::CanUndo() { return HandleAllocated() && SendMessageW(FHandle, EM_CANUNDO, 0, 0) != 0; }

// Of the notifications only EN_CHANGE is acted on, and none goes on to the base. Paste and cut go
// to their own handlers instead of the base.
void TCustomEdit::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_COMMAND:
        if (HIWORD(Message.WParam) == EN_CHANGE)
            Change();
        break;
    case WM_PASTE:
        WMPaste(Message);
        break;
    case WM_CUT:
        WMCut(Message);
        break;
    default:
        TWinControl::WndProc(Message);
    }
}

// Selecting all on entry is for single-line windows only, and is skipped while csLButtonDown is
// set so a mouse click can place the caret.
void TCustomEdit::CMEnter(TMessage& Message)
{
    if (FAutoSelect && !FControlState.Contains(csLButtonDown) && HandleAllocated() &&
        !(GetWindowLongW(FHandle, GWL_STYLE) & ES_MULTILINE))
        SelectAll();
    TWinControl::CMEnter(Message);
}

void TCustomEdit::CMTextChanged(TMessage& Message)
{
    TWinControl::CMTextChanged(Message);
    // A window tells of its own changes (EN_CHANGE); without one, nobody
    // would, and a multi-line window does not tell of a WM_SETTEXT.
    if (!HandleAllocated() || (GetWindowLongW(FHandle, GWL_STYLE) & ES_MULTILINE))
        Change();
}

// Only a single border looks different with Ctl3D, since CreateParams chooses the client edge or
// WS_BORDER from it.
void TCustomEdit::CMCtl3DChanged(TMessage& Message)
{
    if (NewStyleControls && FBorderStyle == bsSingle)
        RecreateWnd();
    TWinControl::CMCtl3DChanged(Message);
}

void TCustomEdit::Change()
{
    Changed();
    if (OnChange)
        OnChange(this);
}

// ---------------------------------------------------------------------------
// The lines of a memo: the window's lines once it exists, the lines of the
// text before that.
namespace {

// Presents the memo's lines as a TStrings. Without a window, each call builds a TStringList from
// the memo's text and writes it back. With a window, each call works on the window's lines through
// the EM_ line messages.
class TMemoStrings : public TStrings {
    TCustomMemo* FMemo;

    // A null result picks the text-list path in every method below.
    HWND Wnd() const { return FMemo->HandleAllocated() ? FMemo->Handle() : nullptr; }

    // The caller owns the new list: SetTextLines deletes it after writing it back, and the readers
    // wrap it in a unique_ptr.
    TStringList* TextLines() const
    {
        auto* l = new TStringList();
        l->SetText(FMemo->Text());
        return l;
    }

    void SetTextLines(TStringList* Lines)
    {
        FMemo->SetText(Lines->Text());
        delete Lines;
    }

public:
    explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}

    // Without a window the index is clamped to 0..Count. With a window, EM_LINEINDEX gives the
    // character offset of the line, and S plus a line break goes in before it.
    void Insert(int Index, const UnicodeString& S) override
    {
        HWND wnd = Wnd();
        if (!wnd) {
            TStringList* l = TextLines();
            l->Insert(std::clamp(Index, 0, l->Count()), S);
            SetTextLines(l);
            return;
        }
        LRESULT start = SendMessageW(wnd, EM_LINEINDEX, Index, 0);
        UnicodeString line = S + L"\r\n";
        if (start < 0) {
            // After the last line, which has no line break of its own.
            start = SendMessageW(wnd, EM_LINEINDEX, Index - 1, 0);
            if (start < 0)
                return;
            start += SendMessageW(wnd, EM_LINELENGTH, start, 0);
            line = L"\r\n" + S;
        }
        SendMessageW(wnd, EM_SETSEL, start, start);
        SendMessageW(wnd, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }

    // Deletes from the line start to the next line's start, so the line's break goes with it. The
    // last line is deleted only up to its end, so the break before it stays. An index out of range
    // deletes nothing.
    void Delete(int Index) override
    {
        HWND wnd = Wnd();
        if (!wnd) {
            TStringList* l = TextLines();
            if (Index >= 0 && Index < l->Count())
                l->Delete(Index);
            SetTextLines(l);
            return;
        }
        LRESULT start = SendMessageW(wnd, EM_LINEINDEX, Index, 0);
        if (start < 0)
            return;
        LRESULT end = SendMessageW(wnd, EM_LINEINDEX, Index + 1, 0);
        if (end < 0)
            end = start + SendMessageW(wnd, EM_LINELENGTH, start, 0);
        SendMessageW(wnd, EM_SETSEL, start, end);
        SendMessageW(wnd, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(L""));
    }

    void Clear() override { FMemo->SetText(UnicodeString()); }

protected:
    UnicodeString Get(int Index) const override
    {
        HWND wnd = Wnd();
        if (!wnd) {
            std::unique_ptr<TStringList> l(TextLines());
            return Index >= 0 && Index < l->Count() ? l->Strings(Index) : UnicodeString();
        }
        // EM_LINELENGTH takes a character offset, not a line number, so the line's start is found
        // first.
        LRESULT start = SendMessageW(wnd, EM_LINEINDEX, Index, 0);
        if (start < 0)
            return UnicodeString();
        LRESULT len = SendMessageW(wnd, EM_LINELENGTH, start, 0);
        // EM_GETLINE takes the buffer size in its first word.
        UnicodeString s(size_t(std::max<LRESULT>(len, 1)), L'\0');
        s[0] = wchar_t(s.size());
        LRESULT got = SendMessageW(wnd, EM_GETLINE, Index, reinterpret_cast<LPARAM>(s.data()));
        // EM_GETLINE returns the number of characters copied, with no terminating null. The clamp
        // keeps the size within 0..len, so an empty line, read through its one-character buffer,
        // comes back empty.
        s.resize(size_t(std::clamp<LRESULT>(got, 0, len)));
        return s;
    }

    int GetCount() const override
    {
        HWND wnd = Wnd();
        if (!wnd) {
            std::unique_ptr<TStringList> l(TextLines());
            return l->Count();
        }
        // For "a\r\nb\r\n" the window counts 3 lines, the last one empty, so 2 is returned. Empty
        // text gives 1 line of length 0, and so 0.
        int n = int(SendMessageW(wnd, EM_GETLINECOUNT, 0, 0));
        // The empty line after a final line break is no line of the list.
        if (n > 0 && SendMessageW(wnd, EM_LINELENGTH, SendMessageW(wnd, EM_LINEINDEX, n - 1, 0), 0) == 0)
            --n;
        return n;
    }

    void SetTextStr(const UnicodeString& Value) override { FMemo->SetText(Value); }

    // Drawing stops while updating. Turning WM_SETREDRAW back on does not repaint by itself, so
    // the memo is invalidated. Before the window exists this does nothing.
    void SetUpdateState(bool Updating) override
    {
        if (HWND wnd = Wnd()) {
            SendMessageW(wnd, WM_SETREDRAW, !Updating, 0);
            if (!Updating)
                FMemo->Invalidate();
        }
    }
};

} // namespace

// ---------------------------------------------------------------------------
// TCustomMemo

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(new TMemoStrings(this))
{
    // Unlike an edit, a memo can be any height, and it does not select all on entry.
    FWidth = 185;
    FHeight = 89;
    SetAutoSelect(false);
    FControlStyle -= csFixedHeight;
}

// The memo owns its lines object.
TCustomMemo::~TCustomMemo() { delete FLines; }

void TCustomMemo::CreateParams(TCreateParams& Params)
{
    TCustomEdit::CreateParams(Params);
    // The table is indexed by FScrollBars in the order ssNone, ssHorizontal, ssVertical, ssBoth,
    // as in the published names.
    static const DWORD bars[] = {0, WS_HSCROLL, WS_VSCROLL, WS_HSCROLL | WS_VSCROLL};
    Params.Style |= ES_MULTILINE | bars[FScrollBars];
    // A wrapped memo breaks long lines instead of scrolling sideways.
    if (FWordWrap)
        Params.Style &= ~DWORD(ES_AUTOHSCROLL);
}

// Scroll bars and wrapping are style bits, so a change rebuilds the window.
void TCustomMemo::SetScrollBars(TScrollStyle Value)
{
    if (FScrollBars == Value)
        return;
    FScrollBars = Value;
    RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    RecreateWnd();
}

// ---------------------------------------------------------------------------
// Published properties

KV_BEGIN_PUBLISHED(TCustomEdit, TWinControl)
    B.Enum(L"Alignment", &C::Alignment, &C::SetAlignment, taLeftJustify,
           {L"taLeftJustify", L"taRightJustify", L"taCenter"}, L"TAlignment");
    B.Bool(L"AutoSelect", &C::AutoSelect, &C::SetAutoSelect, true);
    B.Enum(L"BorderStyle", &C::BorderStyle, &C::SetBorderStyle, bsSingle, {L"bsNone", L"bsSingle"}, L"TBorderStyle");
    B.Enum(L"CharCase", &C::CharCase, &C::SetCharCase, ecNormal, {L"ecNormal", L"ecUpperCase", L"ecLowerCase"},
           L"TEditCharCase");
    B.Bool(L"HideSelection", &C::HideSelection, &C::SetHideSelection, true);
    // The default of 0 means no limit of the edit's own.
    B.Int(L"MaxLength", &C::MaxLength, &C::SetMaxLength, 0);
    B.Bool(L"OEMConvert", &C::OEMConvert, &C::SetOEMConvert, false);
    // At the default of 0, CreateWnd sends no password char, so the text shows as typed.
    B.Char(L"PasswordChar", &C::PasswordChar, &C::SetPasswordChar, 0);
    B.Bool(L"ReadOnly", &C::ReadOnly, &C::SetReadOnly, false);
    B.Str(L"Text", &C::Text, &C::SetText);
    B.Event(L"OnChange", &C::OnChange);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TEdit, TCustomEdit)
    static_assert(sizeof(C) > 0); // all inherited
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TCustomMemo, TCustomEdit)
    B.Object(L"Lines", &C::Lines, &C::SetLines);
    B.Enum(L"ScrollBars", &C::ScrollBars, &C::SetScrollBars, ssNone,
           {L"ssNone", L"ssHorizontal", L"ssVertical", L"ssBoth"}, L"TScrollStyle");
    B.Bool(L"WordWrap", &C::WordWrap, &C::SetWordWrap, true);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TMemo, TCustomMemo)
    static_assert(sizeof(C) > 0); // all inherited
KV_END_PUBLISHED
