// sCalcUnit: the pop-up calculator (TsCalcForm), a small borderless skinned
// form streamed from the form resource TSCALCFORM: a display, digit and
// operator buttons, percent, square root, sign change, a one-value memory
// and clipboard copy and paste.  Every button and every typed key goes
// through one routine, CalcKey.
//
// The number edits (sCurrEdit) open it below or above themselves and take
// its result.  The calculator reaches its edit only through TsCalcEditor,
// which the number edit implements, so this unit names no edit class and
// the two units do not depend on each other's headers both ways.
//
// As a pop-up it is made at each opening and frees itself when it closes;
// any deactivation (a click elsewhere) closes it.  Closing is done once per
// showing, however many ways ask for it.  GUI thread only.
#pragma once

#include <windows.h>

#include <array>
#include <vector>

#include "classlib/controls/Forms.h"
#include "classlib/controls/Menus.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/editors/sFormParts.h"

class TsSkinManager;

// What the calculator asks of the edit that opened it.
class TsCalcEditor {
public:
    virtual ~TsCalcEditor() = default;
    // The value the calculator shows when it opens.
    virtual Extended CalcValue() = 0;
    // The result ('=' or Enter): the edit takes it as its value, takes the
    // focus back and selects its text.  The calculator closes afterwards
    // (the edit may already have closed it by taking the focus).
    virtual void CalcAccept(Extended Value) = 0;
    // Esc on a cleared display: the edit takes the focus back, its value
    // unchanged.
    virtual void CalcCancel() = 0;
    // The manager the edit is painted with (nil when none): the calculator
    // cuts its window's corners by that manager's skin.
    virtual TsSkinManager* CalcSkinManager() = 0;
};

// A button of the calculator's title bar (close or minimise).  With a skin
// it shows the skin's caption-button face in its state (hot, pressed) over
// the bar, as a skinned form's caption shows its buttons, and is as wide as
// the face; without a skin, or with a skin that has no such face, it is a
// speed button with its caption.
class TsCalcTitleButton : public TsSpeedButton {
    KV_CLASS(TsCalcTitleButton)
    KV_PUBLISHED
public:
    explicit TsCalcTitleButton(TComponent* AOwner);
    // The caption button it is: HTCLOSE (the default) or HTMINBUTTON.
    int Kind() const { return FKind; }
    void SetKind(int Value);
    // The skin's face it shows now; -1 when it shows the speed button's look.
    int Face();

protected:
    void Loaded() override;
    void PrepareCache() override;
    bool SkinCommandAfter(TMessage& Message) override;

private:
    int FKind = HTCLOSE;
    // As wide as the face while it shows one.
    void FitToFace();
};

// csFirst: the next digit starts a new number; csValid: a number is being
// entered; csError: locked until 'C'.
enum TsCalcState { csFirst, csValid, csError };

class TsCalcForm : public TForm {
    KV_CLASS(TsCalcForm)
    KV_PUBLISHED
public:
    // Reads TSCALCFORM.
    explicit TsCalcForm(TComponent* AOwner);
    ~TsCalcForm() override;

    // --- the streamed components (found by name once read)
    TMenuItem* OK1 = nullptr;
    TMenuItem* Cancel1 = nullptr;
    TsPanel* FMainPanel = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* N1 = nullptr;  // Copy
    TMenuItem* N2 = nullptr;  // Paste
    TsPanel* FCalculatorPanel = nullptr;
    TsPanel* FCalcPanel = nullptr;  // the memory indicator
    std::array<TsSpeedButton*, 26> sSpeedButtons{};  // sSpeedButton1 .. sSpeedButton26
    TsPanel* FDisplayPanel = nullptr;
    TsDragBar* sDragBar1 = nullptr;
    TsSpeedButton* sToolButton3 = nullptr;  // "_": minimise (a TsCalcTitleButton)
    TsSpeedButton* sToolButton1 = nullptr;  // "X": close (a TsCalcTitleButton)

    // --- the engine
    // One key: digits, ',' or '.', backspace (#8), '_' (sign), the
    // operators + - * / % =, Enter (#13), Esc (#27), 'C' (clear), 'Q'
    // (square root), 'R' (reciprocal), Ctrl+C (#3) and Ctrl+V (#22).
    void CalcKey(wchar_t Key);
    void Clear();
    // Locks the calculator showing "Error" until 'C'.
    void Error();
    // R with Precision significant digits; a value that is no finite
    // number (an overflow) is an error.
    void SetDisplay(Extended R);
    // The display as a number (0 in error or when it reads as none).
    Extended GetDisplay();
    // The form's own value is not kept (its edit takes the result through
    // TsCalcEditor): GetValue answers 0, SetValue shows 0 whatever it is
    // given.
    Extended GetValue() const { return 0; }
    void SetValue(Extended Value)
    {
        (void)Value;
        SetDisplay(0);
    }
    // In csFirst a new number starts: csValid and "0".
    void CheckFirst();
    void UpdateMemoryLabel();
    // The clipboard's text := the display; the display := the clipboard's
    // number (without the locale's money sign), "0" when it is none.
    void Copy();
    void Paste();

    const UnicodeString& DisplayText() const { return FText; }
    void SetDisplayText(const UnicodeString& Value);
    TsCalcState Status() const { return FStatus; }
    wchar_t Operator() const { return FOperator; }
    Extended Memory() const { return FMemory; }
    int Precision() const { return FPrecision; }
    void SetPrecision(int Value) { FPrecision = Value; }
    bool BeepOnError() const { return FBeepOnError; }
    void SetBeepOnError(bool Value) { FBeepOnError = Value; }
    TsCalcEditor* Editor() const { return FEditor; }
    void SetEditor(TsCalcEditor* Value) { FEditor = Value; }
    // Closes the form once per showing (a second request is no-op).
    void CloseUp();

    TNotifyEvent OnError;
    TNotifyEvent OnOk;
    TNotifyEvent OnCancel;
    TNotifyEvent OnResult;
    TNotifyEvent OnTextChange;
    TNotifyEvent OnDisplayChange;
    TKeyPressEvent OnCalcKey;

    // --- handlers named by the form resource
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDeactivate(TObject* Sender);
    void FormKeyPress(TObject* Sender, wchar_t& Key);
    void N1Click(TObject* Sender);
    void N2Click(TObject* Sender);
    void PopupMenu1Popup(TObject* Sender);
    void OK1Click(TObject* Sender);
    void Cancel1Click(TObject* Sender);
    void sToolButton1Click(TObject* Sender);
    void sToolButton3Click(TObject* Sender);
    // Digits (their digit in Tag), the other keys (by caption) and the
    // memory buttons.
    void DigitClick(TObject* Sender);
    void OperationClick(TObject* Sender);
    void MemoryClick(TObject* Sender);

    // A new region of the whole window without the rectangles cut from the
    // main panel's border mask (FillArOR); the caller owns it.
    HRGN GetRgnFromArOR() const;

protected:
    void Loaded() override;
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
    void DoShow() override;
    virtual void TextChanged();

private:
    TsCalcEditor* FEditor = nullptr;   // not owned; the edit owns the form
    UnicodeString FText = L"0";
    Extended FOperand = 0;
    Extended FMemory = 0;
    int FPrecision = 16;
    bool FBeepOnError = false;
    TsCalcState FStatus = csFirst;
    wchar_t FOperator = 0;
    bool FClosed = false;
    // The rectangles cut out of the window region, and the region's cut.
    std::vector<TRect> FArOR;
    TsPopupRegion FRegion;

    void FindComponents();
    void EnterDigit(wchar_t Key);
    void EnterSeparator();
    void Backspace();
    void Operation(wchar_t Key);
    void HandOver();
    void Escape();
    void Beep();
    // The manager whose skin cuts the region (the editor's), nil when none is active.
    TsSkinManager* RegionManager() const;
    void FillArOR(TsSkinManager* Manager, int Mask);
    void UpdateRegion();
};

// The hints of the title's close and minimise buttons: the system's own
// texts, read once; empty when the system has none.
const UnicodeString& CalcCloseHint();
const UnicodeString& CalcMinimizeHint();

// Registers the calculator and the classes its form resource streams with
// the form reader (also done when the unit is linked).
void RegisterCalcClasses();
