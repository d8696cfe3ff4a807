// The time picker: a spin edit whose text is "hh:mm:ss" (or "hh:mm").
#include <algorithm>

#include "classlib/controls/Forms.h"
#include "skin/editors/sSpinEdit.h"

namespace {

bool IsDigit(wchar_t C) { return C >= L'0' && C <= L'9'; }

// The two digits of the field at 1-based Pos of S; -1 unless both are digits.
int Pair(const UnicodeString& S, int Pos)
{
    // A pair needs two characters from Pos on, so Pos + 1 may not pass the end: in "12:3" Pos 4
    // gives 5 > 4 and -1.
    if (Pos < 1 || size_t(Pos) + 1 > S.size())
        return -1;
    const wchar_t a = S[size_t(Pos) - 1], b = S[size_t(Pos)];
    // "09" gives 0 * 10 + 9 = 9; a blank or a colon in either place gives -1.
    return IsDigit(a) && IsDigit(b) ? (a - L'0') * 10 + (b - L'0') : -1;
}

UnicodeString TwoDigits(int V)
{
    // Only the last two digits are kept: 7 gives "07", 123 gives "23".
    return UnicodeString(1, wchar_t(L'0' + V / 10 % 10)) + wchar_t(L'0' + V % 10);
}

// 1-based places of the colons in "hh:mm:ss". The caret is kept off them.
bool IsColon(int P) { return P == 3 || P == 6; }

} // namespace

TsTimePicker::TsTimePicker(TComponent* AOwner) : TsBaseSpinEdit(AOwner) {}

void TsTimePicker::Loaded()
{
    TsBaseSpinEdit::Loaded();
    // A value (or a format) read from the form resource is shown now.
    if (FPendingFields) {
        FPendingFields = false;
        WriteFields();
    }
    if (Text().empty())
        SetText(EmptyText());
    // A fully selected text puts FPos past the end, and the next digit typed starts again at 1
    // (KeyPress). Otherwise the first hour digit is highlighted.
    if (AllSelected())
        FPos = TextLength() + 1;
    else
        SetPos(1, true);
}

void TsTimePicker::SetUse12Hour(bool Value)
{
    FUse12Hour = Value;
    // The modulus SetHour turns round at: with 12, hour 12 becomes 0.
    MaxHour = Value ? 12 : 24;
}

// ---------------------------------------------------------------------------
// The value

bool TsTimePicker::DecodeValue()
{
    const UnicodeString t = Text();
    // A text of any other length, such as a partly typed one, holds no time.
    if (int(t.size()) != TextLength())
        return false;
    // Fields sit at 1, 4 and 7. Without seconds, place 7 is never read and the seconds count as 0.
    const int h = Pair(t, 1), m = Pair(t, 4), s = FShowSeconds ? Pair(t, 7) : 0;
    if (h < 0 || m < 0 || s < 0)
        return false;
    fHour = h;
    fMin = m;
    fSec = s;
    return true;
}

TDateTime TsTimePicker::Value()
{
    TDateTime v = 0;
    // DecodeValue checks digits only, so "25:00" decodes. TryEncodeTime then refuses it, and 0 is
    // returned.
    if (DecodeValue() && TryEncodeTime(fHour, fMin, Sec(), 0, v))
        return v;
    return 0;
}

void TsTimePicker::WriteFields()
{
    // fHour 9, fMin 5, fSec 0 give "09:05:00", or "09:05" without seconds.
    UnicodeString t = TwoDigits(fHour) + L":" + TwoDigits(fMin);
    if (FShowSeconds)
        t += L":" + TwoDigits(fSec);
    if (ComponentState().Contains(csLoading))
        FPendingFields = true;
    else
        SetText(t);
}

void TsTimePicker::SetValue(TDateTime V)
{
    int h, m, s, ms;
    // Only the time of day is kept; the milliseconds are dropped.
    DecodeTime(V, h, m, s, ms);
    fHour = h;
    fMin = m;
    fSec = s;
    WriteFields();
}

void TsTimePicker::SetShowSeconds(bool Value)
{
    if (Value == FShowSeconds)
        return;
    // The value is read in the old layout before FShowSeconds changes what DecodeValue reads.
    // SetValue then writes it in the new layout.
    const TDateTime v = this->Value();
    FShowSeconds = Value;
    SetValue(v);
    if (Visible() && !ComponentState().Contains(csLoading))
        Invalidate();
}

// ---------------------------------------------------------------------------
// Stepping

void TsTimePicker::SetHour(int H)
{
    // Round the clock; a MaxHour set to nothing turns nothing (rather than
    // looping for ever).
    if (MaxHour > 0)
        H = (H % MaxHour + MaxHour) % MaxHour;
    // The double modulus keeps negatives in range: with MaxHour 24, -1 gives (-1 % 24 + 24) % 24 =
    // 23, and 24 gives 0.
    fHour = H;
}

void TsTimePicker::SetMin(int M)
{
    // A single carry is enough for steps of one: minute 60 becomes 0 with the hour one up, and -1
    // becomes 59 with the hour one down.
    if (M >= 60) {
        SetHour(fHour + 1);
        M -= 60;
    } else if (M < 0) {
        SetHour(fHour - 1);
        M += 60;
    }
    fMin = M;
}

void TsTimePicker::SetSec(int S)
{
    // Carries run on through SetMin to SetHour: 23:59:59 plus one second becomes 00:00:00 with
    // MaxHour 24.
    if (S >= 60) {
        SetMin(fMin + 1);
        S -= 60;
    } else if (S < 0) {
        SetMin(fMin - 1);
        S += 60;
    }
    fSec = S;
}

TkvTimePortion TsTimePicker::Portion()
{
    // Selection start, 0-based: 0 to 2 is the hours with their colon, 3 to 5 the minutes. From 6
    // on it is seconds, or minutes when seconds are hidden.
    DWORD start = 0, end = 0;
    if (HandleAllocated())
        ::SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    else
        start = DWORD(std::max(0, SelStart()));
    if (start < 3)
        return tvHours;
    if (start < 6 || !FShowSeconds)
        return tvMinutes;
    return tvSeconds;
}

void TsTimePicker::Step(int Delta)
{
    const TkvTimePortion portion = Portion();
    if (ReadOnly()) {
        if (FDoBeep)
            Beep();
        return;
    }
    // A text that holds no time is left as it is.
    if (!DecodeValue())
        return;
    // Portion was taken before any text was touched, so the field under the caret is the one
    // stepped.
    switch (portion) {
    case tvHours: SetHour(fHour + Delta); break;
    case tvMinutes: SetMin(fMin + Delta); break;
    case tvSeconds: SetSec(fSec + Delta); break;
    }
    WriteFields();
    if (ComponentState().Contains(csLoading))
        return;
    // The stepped field is selected (0-based start). FPos goes to its second digit: 1-based 5 for
    // the minutes.
    const int start = portion == tvHours ? 0 : portion == tvMinutes ? 3 : 6;
    SetSelStart(start);
    FPos = start + 2;
    SetSelLength(2);
}

void TsTimePicker::UpClick(TObject*) { Step(1); }
void TsTimePicker::DownClick(TObject*) { Step(-1); }

// ---------------------------------------------------------------------------
// The caret

bool TsTimePicker::MayHighlight()
{
    const TComponentState s = ComponentState();
    // Nothing is selected while loading, while designing, or on a hidden control.
    return !s.Contains(csLoading) && !s.Contains(csDesigning) && Visible();
}

void TsTimePicker::HighlightPos(int P)
{
    if (!MayHighlight())
        return;
    // FPos is 1-based and the selection 0-based, so P 4 selects index 3, the first minute digit.
    SetSelStart(P - 1);
    SetSelLength(1);
}

void TsTimePicker::SetPos(int P, bool Highlight)
{
    // A caret on a colon moves back one: 3 to 2, 6 to 5.
    FPos = IsColon(P) ? P - 1 : P;
    if (Highlight)
        HighlightPos(FPos);
}

void TsTimePicker::IncPos()
{
    int p = FPos + 1;
    // Moving right jumps a colon (2 to 4, 5 to 7) and stops at TextLength.
    if (IsColon(p))
        ++p;
    FPos = std::min(p, TextLength());
    HighlightPos(FPos);
}

void TsTimePicker::ReplaceAtPos(int P, wchar_t C)
{
    UnicodeString t = Text();
    // A non-editable control or a P outside the text changes nothing. One character is
    // overwritten, so the length never changes.
    if (!Editable() || P < 1 || int(t.size()) < P)
        return;
    t[size_t(P) - 1] = C;
    SetText(t);
}

bool TsTimePicker::AllSelected()
{
    const int length = int(Text().size());
    // An empty text never counts as all selected.
    return length > 0 && SelStart() == 0 && SelLength() >= length;
}

// ---------------------------------------------------------------------------
// Keys and mouse

bool TsTimePicker::IsValidChar(wchar_t Key)
{
    if (!EditorEnabled() || Key == L'\b' || Key == L'\r')
        return false;
    // Control keys (copy and the like) pass on; only digits go into the
    // text, and only where they make a time: hours up to 23 whatever the
    // clock turns round at, minutes and seconds up to 59.
    if (!IsDigit(Key))
        return Key < L' ';
    const UnicodeString t = Text();
    int field = 0, other = 0;
    bool first = false;
    switch (FPos) {
    // For a first digit the other digit is the one after it; for a second digit, the one before.
    case 1: case 4: case 7: first = true; other = FPos + 1; field = FPos; break;
    case 2: case 5: case 8: other = FPos - 1; field = FPos - 1; break;
    // Any other caret place lets the digit through unchecked.
    default: return true;
    }
    // A missing or non-digit partner counts as 0.
    const wchar_t o = size_t(other) <= t.size() ? t[size_t(other) - 1] : L'0';
    const int otherDigit = IsDigit(o) ? o - L'0' : 0;
    // Over "19:30" at FPos 1, key 2 makes 2 * 10 + 9 = 29 > 23 and is refused. At FPos 5 over
    // "12:34", key 7 makes 37 and passes.
    const int n = first ? (Key - L'0') * 10 + otherDigit : otherDigit * 10 + (Key - L'0');
    return n <= (field == 1 ? 23 : 59);
}

void TsTimePicker::KeyPress(wchar_t& Key)
{
    if (!Key)
        return;
    // Over a whole selection typing starts at the first digit, and is
    // checked there.
    if (IsDigit(Key) && AllSelected())
        SetPos(1, true);
    if (!IsValidChar(Key)) {
        Key = 0;
        if (FDoBeep)
            Beep();
        return;
    }
    if (!IsDigit(Key)) {
        // Copy, cut and the like: the edit's own.
        TsBaseSpinEdit::KeyPress(Key);
        return;
    }
    // The base may clear the key. Only a surviving digit overwrites the character at the caret.
    // Key is then cleared so the edit does not insert it as well, and the caret moves right.
    TsBaseSpinEdit::KeyPress(Key);
    if (!Key)
        return;
    ReplaceAtPos(FPos, Key);
    Key = 0;
    IncPos();
}

void TsTimePicker::KeyDown(WORD& Key, TShiftState Shift)
{
    const bool plain = Shift.Empty();
    // From the first digit of the minutes or seconds (4 or 7), left jumps the colon to 2 or 5,
    // never below 1.
    auto left = [&] {
        int p = FPos - 1;
        if (FPos == 4 || FPos == 7)
            --p;
        SetPos(std::max(1, p), true);
    };
    switch (Key) {
    case VK_BACK:
    case VK_DELETE:
        // Over a full selection the text becomes EmptyText. Otherwise the digit at the caret turns
        // to '0'; Back then moves left and Delete stays.
        if (AllSelected()) {
            SetSelLength(0);
            SetSelStart(0);
            if (Editable())
                SetText(EmptyText());
            SetPos(1, true);
        } else {
            ReplaceAtPos(FPos, L'0');
            if (Key == VK_BACK)
                left();
            else
                HighlightPos(FPos);
        }
        Key = 0;
        break;
    case VK_LEFT:
        if (plain) {
            left();
            Key = 0;
        } else {
            // With modifiers the edit extends the selection itself; FPos only follows by one.
            FPos = std::max(1, FPos - 1);
        }
        break;
    case VK_RIGHT:
        if (plain) {
            IncPos();
            Key = 0;
        } else {
            FPos = std::min(TextLength(), FPos + 1);
        }
        break;
    case VK_UP:
        UpClick(this);
        Key = 0;
        break;
    case VK_DOWN:
        DownClick(this);
        Key = 0;
        break;
    case VK_SPACE:
        // A space would break the layout and is dropped.
        Key = 0;
        break;
    case VK_END:
        FPos = TextLength();
        if (plain) {
            HighlightPos(FPos);
            Key = 0;
        }
        break;
    case VK_HOME:
        if (plain) {
            HighlightPos(1);
            Key = 0;
        } else {
            // The selection the edit grows to the start begins after the
            // highlighted digit.
            SetSelStart(FPos);
        }
        FPos = 1;
        break;
    default:
        break;
    }
    // Every key still reaches the base, the handled ones as 0.
    TsBaseSpinEdit::KeyDown(Key, Shift);
}

void TsTimePicker::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TsBaseSpinEdit::MouseUp(Button, Shift, X, Y);
    if (SelLength() == 0)
        SetPos(std::min(TextLength(), SelStart() + 1), true);
}

void TsTimePicker::ShowValueOnExit()
{
    // Only a value the check changes is written back: a text that holds no
    // time stays as it was typed.
    const TDateTime v = Value();
    if (CheckValue(v).Val != v.Val)
        SetValue(CheckValue(v));
}

KV_BEGIN_PUBLISHED(TsTimePicker, TsBaseSpinEdit)
    B.Float(L"Date", &C::Value, &C::SetValue);
    // Date, Time and Value are three names for the same getter and setter.
    B.Float(L"Time", &C::Value, &C::SetValue);
    B.Float(L"Value", &C::Value, &C::SetValue);
    B.Bool(L"DoBeep", &C::DoBeep, &C::SetDoBeep, false);
    B.Bool(L"ShowSeconds", &C::ShowSeconds, &C::SetShowSeconds, true);
    B.Bool(L"Use12Hour", &C::Use12Hour, &C::SetUse12Hour, false);
KV_END_PUBLISHED
