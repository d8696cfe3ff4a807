/*
 * Runs the pop-up calculator: its title-bar buttons, its display, its arithmetic engine, clipboard
 * use, the handlers its form resource names, and the cutting of its window region by the edit's
 * skin. Every key and button ends in CalcKey, which sends digits to EnterDigit, operators to
 * Operation and the rest to small routines that change FText through SetDisplayText or SetDisplay.
 * FStatus and FOperator carry the state between keys: csFirst makes the next digit start a new
 * number, and csError ignores every key but 'C'. Results go back through TsCalcEditor (HandOver,
 * Escape), and every call that may free the form is wrapped in a TLifeWatch. The classes register
 * themselves with the form reader when the unit is linked.
 */
#include "skin/editors/sCalcUnit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "classlib/controls/Clipbrd.h"
#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sSkinManager.h"
#include "skin/editors/sFormParts.h"
#include "skin/forms/sCaptionBar.h"
#include "skin/forms/sSkinProvider_SkinnedFrame.h"
#include "skin/paint/sGraphUtils.h"

namespace {

// FloatToStrF's widest precision.
constexpr int MaxCalcPrecision = 18;

// What the buttons other than the digits and the memory type.
struct TCaptionKey {
    const wchar_t* Caption;
    wchar_t Key;
};
constexpr TCaptionKey CaptionKeys[] = {
    {L".", L'.'},  {L"\u00b1", L'_'}, {L"+", L'+'},    {L"-", L'-'},   {L"*", L'*'},
    {L"/", L'/'},  {L"=", L'='},      {L"%", L'%'},    {L"C", L'C'},   {L"<-", 0x08},
    {L"sqrt", L'Q'}, {L"1/%", L'R'},
};

// Reads a string by its id from user32's string table; a text longer than the 128-character buffer
// comes back cut short.
UnicodeString LoadSystemString(UINT Id)
{
    // user32 is always loaded in a program with windows; without it (or
    // without the text) the hint stays empty.
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    if (!user32)
        return UnicodeString();
    wchar_t buf[128] = {};
    const int n = ::LoadStringW(user32, Id, buf, 128);
    return n > 0 ? UnicodeString(buf, size_t(n)) : UnicodeString();
}

// The keys handled by Operation; Enter is not among them, so CalcKey routes it separately.
bool IsOperator(wchar_t Key)
{
    switch (Key) {
    case L'+': case L'-': case L'*': case L'/': case L'%': case L'=': return true;
    default: return false;
    }
}

} // namespace

const UnicodeString& CalcCloseHint()
{
    // A function-local static, so the string is loaded on the first call only.
    static const UnicodeString hint = LoadSystemString(905);
    return hint;
}

const UnicodeString& CalcMinimizeHint()
{
    static const UnicodeString hint = LoadSystemString(900);
    return hint;
}

// ---------------------------------------------------------------------------
// The title bar's buttons

TsCalcTitleButton::TsCalcTitleButton(TComponent* AOwner) : TsSpeedButton(AOwner)
{
}

void TsCalcTitleButton::SetKind(int Value)
{
    // Any other value is ignored, leaving the kind it had.
    if (Value != HTCLOSE && Value != HTMINBUTTON)
        return;
    FKind = Value;
    FitToFace();
    if (FCommonData)
        FCommonData->Invalidate();
}

int TsCalcTitleButton::Face()
{
    TsCommonData* d = FCommonData.get();
    // Without a skinned common data there is no face, and callers fall back to the speed button's
    // own look.
    if (!d || !d->Skinned())
        return -1;
    // The small faces, as a frame of a thin title takes them.
    const TsCaptionFaces faces = CaptionFaces(d->GetSkinManager(), true, false);
    return FKind == HTMINBUTTON ? faces.Min : faces.Close;
}

void TsCalcTitleButton::FitToFace()
{
    if (IsDestroying())
        return;
    const int face = Face();
    if (face < 0)
        return;
    const TSize size = FrameFaceSize(FCommonData->GetSkinManager(), face);
    // Only a positive face width resizes the button; the height is left as it is.
    if (size.cx > 0 && size.cx != Width())
        SetWidth(size.cx);
}

void TsCalcTitleButton::Loaded()
{
    TsSpeedButton::Loaded();
    FitToFace();
}

bool TsCalcTitleButton::SkinCommandAfter(TMessage& Message)
{
    const bool done = TsSpeedButton::SkinCommandAfter(Message);
    // A new or refreshed skin can change the face's size, so the width is fitted again.
    if (Message.WParamHi == SMC_SKIN_SET || Message.WParamHi == SMC_SKIN_REFRESH)
        FitToFace();
    return done;
}

void TsCalcTitleButton::PrepareCache()
{
    TsCommonData* d = FCommonData.get();
    const int face = Face();
    // No face: the speed button draws its usual look.
    if (face < 0) {
        TsSpeedButton::PrepareCache();
        return;
    }
    InitCacheBmp(d);
    TBitmap* cache = d->CacheBmp();
    // The bar behind, then the face over it, vertically centred.
    const TCacheInfo ci = ControlBackground(this, d, false);
    // A background that is ready but zero wide ends the drawing here, before BGChanged is cleared.
    if (ci.Ready && ci.Bmp && ci.Bmp->Width() == 0)
        return;
    const HDC dc = cache->Canvas()->Handle();
    if (ci.Ready && ci.Bmp)
        ::BitBlt(dc, 0, 0, Width(), Height(), ci.Bmp->Canvas()->Handle(), Left() + ci.X, Top() + ci.Y, SRCCOPY);
    else
        FillDC(dc, TRect(0, 0, Width(), Height()), ci.FillColor);
    TsSkinManager* m = d->GetSkinManager();
    const TSize size = FrameFaceSize(m, face);
    DrawCaptionFace(m, cache, TPoint((Width() - size.cx) / 2, (Height() - size.cy) / 2), face, CurrentState(),
                    !Enabled());
    d->BGChanged = false;
}

// ---------------------------------------------------------------------------
// Life

TsCalcForm::TsCalcForm(TComponent* AOwner) : TForm(AOwner)
{
}

// The close and deactivate handlers are also cleared, so the steps of destruction do not run
// CloseUp or other handlers on a form being freed.
TsCalcForm::~TsCalcForm()
{
    // The edit is not asked anything while the form goes.
    FEditor = nullptr;
    OnClose = TCloseEvent();
    OnDeactivate = TNotifyEvent();
}

void TsCalcForm::FindComponents()
{
    auto find = [this](auto*& Field, const wchar_t* Name) { FindPart(this, Field, Name); };
    find(OK1, L"OK1");
    find(Cancel1, L"Cancel1");
    find(FMainPanel, L"FMainPanel");
    find(PopupMenu1, L"PopupMenu1");
    find(N1, L"N1");
    find(N2, L"N2");
    find(FCalculatorPanel, L"FCalculatorPanel");
    find(FCalcPanel, L"FCalcPanel");
    find(FDisplayPanel, L"FDisplayPanel");
    find(sDragBar1, L"sDragBar1");
    find(sToolButton3, L"sToolButton3");
    find(sToolButton1, L"sToolButton1");
    // Kinds are set only when the streamed buttons really are title buttons; plain speed buttons
    // keep their caption look.
    if (auto* b = dynamic_cast<TsCalcTitleButton*>(sToolButton3))
        b->SetKind(HTMINBUTTON);
    if (auto* b = dynamic_cast<TsCalcTitleButton*>(sToolButton1))
        b->SetKind(HTCLOSE);
    // The buttons are named from one: index 0 is found as "sSpeedButton1", index 25 as
    // "sSpeedButton26".
    for (size_t i = 0; i < sSpeedButtons.size(); ++i)
        find(sSpeedButtons[i], (L"sSpeedButton" + std::to_wstring(i + 1)).c_str());
}

void TsCalcForm::Loaded()
{
    // The fields are filled before the base class finishes loading, so everything that runs from
    // there on finds them.
    FindComponents();
    TForm::Loaded();
}

void TsCalcForm::CreateParams(TCreateParams& Params)
{
    TForm::CreateParams(Params);
    // A pop-up's shadow (the class is the calculator's alone).
    Params.WindowClass.style |= CS_DROPSHADOW;
}

void TsCalcForm::FormCreate(TObject*)
{
    if (sToolButton1)
        sToolButton1->SetHint(CalcCloseHint());
    if (sToolButton3)
        sToolButton3->SetHint(CalcMinimizeHint());
    FText = L"0";
}

void TsCalcForm::DoShow()
{
    // A form shown again (a calculator that hides rather than frees) may
    // close again.
    FClosed = false;
    TForm::DoShow();
}

void TsCalcForm::FormShow(TObject*)
{
    if (FEditor) {
        // CalcValue runs the edit's code, which may free this form; nothing is touched after it
        // unless the form is still there.
        TLifeWatch alive(this);
        const Extended v = FEditor->CalcValue();
        if (!alive.Alive())
            return;
        SetDisplay(v);
    }
    SetColor(DefaultManager && DefaultManager->Active() ? DefaultManager->GetGlobalColor() : clBtnFace);
}

void TsCalcForm::FormDeactivate(TObject*)
{
    // A click elsewhere closes the pop-up.
    if (!IsDestroying())
        CloseUp();
}

void TsCalcForm::CloseUp()
{
    // FClosed makes a second request (deactivation after the close button, say) do nothing until
    // DoShow clears it.
    if (FClosed || IsDestroying())
        return;
    FClosed = true;
    Close();
}

// ---------------------------------------------------------------------------
// Display

void TsCalcForm::SetDisplayText(const UnicodeString& Value)
{
    // An equal text changes nothing, so TextChanged and OnTextChange run only on a real change.
    if (FText == Value)
        return;
    FText = Value;
    TextChanged();
}

void TsCalcForm::TextChanged()
{
    if (FDisplayPanel) {
        // A trailing space keeps the digits off the panel's right edge; BGChanged makes the panel
        // redraw with the new caption.
        FDisplayPanel->SetCaption(FText + L" ");
        if (FDisplayPanel->SkinData())
            FDisplayPanel->SkinData()->BGChanged = true;
    }
    if (OnTextChange)
        OnTextChange(this);
}

Extended TsCalcForm::GetDisplay()
{
    // In error the text is "Error", which is read as 0 without parsing.
    if (FStatus == csError)
        return 0;
    Extended v = 0;
    return TryStrToFloat(Trim(FText), v) ? v : 0;
}

void TsCalcForm::SetDisplay(Extended R)
{
    // An overflow (or any result that is no number) is shown as an error,
    // never as a text the display could not read back.
    if (!std::isfinite(R)) {
        Error();
        return;
    }
    // The precision is held to 2..18: 16 stays 16, 1 becomes 2, 30 becomes 18.
    const int precision = std::clamp(FPrecision, 2, MaxCalcPrecision);
    const UnicodeString s = FloatToStrF(R, ffGeneral, precision, 0);
    // An unchanged text fires no OnDisplayChange.
    if (s == FText)
        return;
    SetDisplayText(s);
    if (OnDisplayChange)
        OnDisplayChange(this);
}

void TsCalcForm::CheckFirst()
{
    if (FStatus != csFirst)
        return;
    FStatus = csValid;
    SetDisplayText(L"0");
}

void TsCalcForm::Clear()
{
    FStatus = csFirst;
    // SetDisplay leaves FStatus alone, so the state stays csFirst and the next digit replaces the
    // "0".
    SetDisplay(0);
    // With '=' as the pending operator, the next Operation computes nothing and only takes the
    // display as its operand.
    FOperator = L'=';
}

void TsCalcForm::Beep()
{
    if (FBeepOnError)
        ::MessageBeep(0);
}

void TsCalcForm::Error()
{
    FStatus = csError;
    SetDisplayText(L"Error");
    Beep();
    if (OnError)
        OnError(this);
}

void TsCalcForm::UpdateMemoryLabel()
{
    if (FCalcPanel)
        FCalcPanel->SetCaption(FMemory != 0 ? L"M" : L"");
}

// ---------------------------------------------------------------------------
// The engine

void TsCalcForm::EnterDigit(wchar_t Key)
{
    CheckFirst();
    // A lone "0" counts as empty, so typing 5 gives "5", not "05".
    UnicodeString s = FText == L"0" ? UnicodeString() : FText;
    if (s.find_first_of(L"Ee") != UnicodeString::npos)
        return;
    // The sign is not counted as a digit: with Precision 16, "-" plus 16 digits is allowed;
    // Precision below 2 still allows 2.
    const size_t limit = size_t(std::max(2, FPrecision)) + (s.find(L'-') != UnicodeString::npos ? 1 : 0);
    if (s.size() < limit)
        SetDisplayText(s + Key);
    else
        Beep();
}

void TsCalcForm::EnterSeparator()
{
    CheckFirst();
    // A number shown with an exponent takes no decimal part.
    if (FText.find(FormatSettings.DecimalSeparator) == UnicodeString::npos &&
        FText.find_first_of(L"Ee") == UnicodeString::npos)
        SetDisplayText(FText + FormatSettings.DecimalSeparator);
}

void TsCalcForm::Backspace()
{
    CheckFirst();
    const size_t n = FText.size();
    // Removing the last digit, or the digit of "-5", leaves "0" rather than an empty text or a
    // lone sign.
    if (n <= 1 || (n == 2 && FText[0] == L'-'))
        SetDisplayText(L"0");
    else
        SetDisplayText(FText.substr(0, n - 1));
}

void TsCalcForm::Operation(wchar_t Key)
{
    // Only a number typed since the last operator is computed; pressing "+" twice just replaces
    // the pending operator.
    if (FStatus == csValid) {
        FStatus = csFirst;
        Extended r = GetDisplay();
        // Percent of the operand: 50 + 10 % gives r = 50*10/100 = 5 and then 55; 200 * 15 % gives
        // r = 0.15 and then 30.
        if (Key == L'%') {
            if (FOperator == L'*' || FOperator == L'/')
                r = r / 100;
            else if (FOperator == L'+' || FOperator == L'-')
                r = FOperand * r / 100;
        }
        switch (FOperator) {
        case L'*': SetDisplay(FOperand * r); break;
        case L'+': SetDisplay(FOperand + r); break;
        case L'-': SetDisplay(FOperand - r); break;
        case L'/':
            if (r == 0)
                Error();
            else
                SetDisplay(FOperand / r);
            break;
        default: break;
        }
    }
    FOperator = Key;
    // The result (0 after an error) becomes the left operand of the next operation.
    FOperand = GetDisplay();
    // OnResult may free the form, so HandOver runs only while it is still there.
    if (Key == L'\r' || Key == L'%' || Key == L'=') {
        TLifeWatch alive(this);
        if (OnResult)
            OnResult(this);
        if (!alive.Alive())
            return;
    }
    if (Key == L'=' && FStatus != csError)
        HandOver();
}

void TsCalcForm::HandOver()
{
    if (!FEditor)
        return;
    TLifeWatch alive(this);
    // The edit may close this form by taking the focus; it is then only
    // released (freed later), so it is still here to close once more.
    FEditor->CalcAccept(GetDisplay());
    if (alive.Alive())
        CloseUp();
}

void TsCalcForm::Escape()
{
    // The first Esc on a non-zero display only clears it; Esc on "0" cancels and closes.
    if (FText != L"0") {
        Clear();
        return;
    }
    TLifeWatch alive(this);
    if (FEditor)
        FEditor->CalcCancel();
    if (alive.Alive())
        CloseUp();
}

void TsCalcForm::CalcKey(wchar_t Key)
{
    // Lower-case letters are mapped, so 'c', 'q' and 'r' work as 'C', 'Q' and 'R'.
    if (Key >= L'a' && Key <= L'z')
        Key = wchar_t(Key - L'a' + L'A');
    // In error every key but 'C' becomes 0 before OnCalcKey sees it, and 0 falls through to the
    // default case.
    if (FStatus == csError && Key != L'C')
        Key = 0;
    if (OnCalcKey) {
        TLifeWatch alive(this);
        OnCalcKey(this, Key);
        if (!alive.Alive())
            return;
    }
    if (Key >= L'0' && Key <= L'9') {
        EnterDigit(Key);
        return;
    }
    if (IsOperator(Key)) {
        Operation(Key);
        return;
    }
    switch (Key) {
    case L',':
    case L'.': EnterSeparator(); break;
    case 0x08: Backspace(); break;
    case L'_': SetDisplay(-GetDisplay()); break;
    case L'\r':
        // Enter right after a result hands the shown value over; while a number is being typed it
        // first completes the pending operation.
        if (FStatus == csFirst)
            HandOver();
        else
            Operation(Key);
        break;
    case 0x1B: Escape(); break;
    case L'C': Clear(); break;
    case L'Q': {
        // csFirst first, so a digit typed after the root starts a new number instead of extending
        // the result.
        FStatus = csFirst;
        const Extended d = GetDisplay();
        if (d >= 0)
            SetDisplay(std::sqrt(d));
        else
            Error();
        break;
    }
    case L'R': {
        FStatus = csFirst;
        const Extended d = GetDisplay();
        if (d == 0)
            Error();
        else
            SetDisplay(1 / d);
        break;
    }
    case 0x03: Copy(); break;
    case 0x16: Paste(); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Clipboard

void TsCalcForm::Copy()
{
    Clipboard()->SetAsText(FText);
}

void TsCalcForm::Paste()
{
    // A locked calculator takes nothing but 'C'.
    if (FStatus == csError || !Clipboard()->HasFormat(CF_TEXT))
        return;
    UnicodeString s = Clipboard()->AsText();
    // The locale's money sign is removed before parsing, so text copied from a money field still
    // reads as a number.
    if (!FormatSettings.CurrencyString.empty())
        s = StringReplace(s, FormatSettings.CurrencyString, UnicodeString(), rfReplaceAll);
    Extended v = 0;
    if (TryStrToFloat(Trim(s), v))
        SetDisplay(v);
    else
        SetDisplayText(L"0");
}

// ---------------------------------------------------------------------------
// Buttons and menu

void TsCalcForm::FormKeyPress(TObject*, wchar_t& Key)
{
    CalcKey(Key);
}

void TsCalcForm::DigitClick(TObject* Sender)
{
    // Only a Tag from 0 to 9 is a digit; other senders are ignored.
    if (auto* c = dynamic_cast<TComponent*>(Sender); c && c->Tag() >= 0 && c->Tag() <= 9)
        CalcKey(wchar_t(L'0' + c->Tag()));
}

void TsCalcForm::OperationClick(TObject* Sender)
{
    auto* c = dynamic_cast<TControl*>(Sender);
    if (!c)
        return;
    const UnicodeString caption = c->Caption();
    // Captions are matched against CaptionKeys; a caption not in the table does nothing.
    for (const TCaptionKey& k : CaptionKeys)
        if (caption == k.Caption) {
            CalcKey(k.Key);
            return;
        }
}

void TsCalcForm::MemoryClick(TObject* Sender)
{
    auto* c = dynamic_cast<TControl*>(Sender);
    if (!c)
        return;
    const UnicodeString caption = c->Caption();
    // MC works even in error; the other memory buttons are ignored while the calculator is locked.
    if (caption == L"MC") {
        FMemory = 0;
        UpdateMemoryLabel();
        return;
    }
    if (FStatus == csError)
        return;
    FStatus = csFirst;
    if (caption == L"MS") {
        FMemory = GetDisplay();
        UpdateMemoryLabel();
    } else if (caption == L"MP") {
        FMemory = FMemory + GetDisplay();
        UpdateMemoryLabel();
    } else if (caption == L"MR") {
        // After csFirst, CheckFirst sets csValid, so an operator that follows uses the recalled
        // value as its second operand.
        CheckFirst();
        SetDisplay(FMemory);
    }
}

void TsCalcForm::N1Click(TObject*)
{
    Copy();
}

void TsCalcForm::N2Click(TObject*)
{
    Paste();
}

void TsCalcForm::PopupMenu1Popup(TObject*)
{
    // Paste is offered only while the clipboard holds text.
    if (N2)
        N2->SetEnabled(Clipboard()->HasFormat(CF_TEXT));
}

void TsCalcForm::OK1Click(TObject*)
{
    if (FStatus == csError) {
        Beep();
        return;
    }
    // Reformats the display to Precision before OnOk reads it.
    SetDisplay(GetDisplay());
    if (OnOk)
        OnOk(this);
}

void TsCalcForm::Cancel1Click(TObject*)
{
    if (OnCancel)
        OnCancel(this);
}

void TsCalcForm::sToolButton1Click(TObject*)
{
    CloseUp();
}

void TsCalcForm::sToolButton3Click(TObject*)
{
    // Minimises the whole application, not only this form.
    if (Application)
        Application->Minimize();
}

// ---------------------------------------------------------------------------
// Window region

TsSkinManager* TsCalcForm::RegionManager() const
{
    TsSkinManager* m = FEditor ? FEditor->CalcSkinManager() : nullptr;
    // An inactive manager counts as none, so the window keeps its full rectangle.
    return m && m->Active() ? m : nullptr;
}

void TsCalcForm::FillArOR(TsSkinManager* Manager, int Mask)
{
    FArOR.clear();
    if (!Manager || !Manager->IsValidImgIndex(Mask))
        return;
    const TsMaskData& md = Manager->ma[size_t(Mask)];
    // The mask's cut rows are added twice: for the top edge at y = 0, and for the bottom edge
    // starting WB rows above the form's height.
    AddRgn(FArOR, Width(), md, 0, false);
    AddRgn(FArOR, Width(), md, Height() - md.WB, true);
}

HRGN TsCalcForm::GetRgnFromArOR() const
{
    // The region starts as the whole window, and each rectangle of FArOR is subtracted from it in
    // turn.
    HRGN rgn = ::CreateRectRgn(0, 0, Width(), Height());
    for (const TRect& r : FArOR) {
        HRGN hole = ::CreateRectRgn(r.left, r.top, r.right, r.bottom);
        ::CombineRgn(rgn, rgn, hole, RGN_DIFF);
        ::DeleteObject(hole);
    }
    return rgn;
}

void TsCalcForm::UpdateRegion()
{
    if (!HandleAllocated())
        return;
    TsSkinManager* m = RegionManager();
    TsPopupRegion::TKey key;
    if (m && FMainPanel && FMainPanel->SkinData()) {
        const UnicodeString section = FMainPanel->SkinData()->SkinSection();
        const int index = m->GetSkinIndex(section);
        const int mask = m->IsValidSkinIndex(index) ? m->GetMaskIndex(index, section, s_BordersMask) : -1;
        key = {m, mask, Width(), Height()};
    }
    // A default key (no manager) empties the rectangles, so the region built is the whole window.
    if (!key.Manager)
        FArOR.clear();
    // Cut once per change of size or skin, not at every frame paint.
    FRegion.Update(Handle(), key, false, [&] {
        FillArOR(m, key.Mask);
        return GetRgnFromArOR();
    });
}

void TsCalcForm::WndProc(TMessage& Message)
{
    if (PopupSkipsErase(Message))
        return;
    // FRegion sees every message before the non-client paint, where UpdateRegion recomputes the
    // cut just before the frame is drawn.
    FRegion.Heard(Message);
    if (Message.Msg == WM_NCPAINT)
        UpdateRegion();
    TForm::WndProc(Message);
}

// ---------------------------------------------------------------------------

KV_BEGIN_PUBLISHED(TsCalcTitleButton, TsSpeedButton)
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsCalcForm, TForm)
    B.Method(L"FormCreate", &C::FormCreate);
    B.Method(L"FormShow", &C::FormShow);
    B.Method(L"FormDeactivate", &C::FormDeactivate);
    B.Method(L"FormKeyPress", &C::FormKeyPress);
    B.Method(L"N1Click", &C::N1Click);
    B.Method(L"N2Click", &C::N2Click);
    B.Method(L"PopupMenu1Popup", &C::PopupMenu1Popup);
    B.Method(L"OK1Click", &C::OK1Click);
    B.Method(L"Cancel1Click", &C::Cancel1Click);
    B.Method(L"sToolButton1Click", &C::sToolButton1Click);
    B.Method(L"sToolButton3Click", &C::sToolButton3Click);
    // DigitClick, OperationClick and MemoryClick each serve many buttons, told apart by Tag or by
    // caption.
    B.Method(L"DigitClick", &C::DigitClick);
    B.Method(L"OperationClick", &C::OperationClick);
    B.Method(L"MemoryClick", &C::MemoryClick);
KV_END_PUBLISHED

void RegisterCalcClasses()
{
    // Calling the units' registrations also links them in.
    RegisterPanelClasses();
    RegisterMenusClasses();
    // TsSpeedButton is registered too, as the form resource streams plain speed buttons as well.
    RegisterClasses<TsSpeedButton, TsCalcTitleButton, TsCalcForm>();
}

namespace {
// A namespace-scope initialiser, so registration happens during static initialisation whenever the
// unit is linked in.
[[maybe_unused]] const bool kRegistered = (RegisterCalcClasses(), true);
} // namespace
