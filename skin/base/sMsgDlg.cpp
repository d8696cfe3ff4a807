#include "skin/base/sMsgDlg.h"

#include "classlib/controls/Forms.h"
#include "classlib/controls/WindowClass.h"
#include "classlib/controls/WindowsHook.h"

int DlgLeft = -1;
int DlgTop = -1;

namespace {

UINT IconOf(TMsgDlgType DlgType)
{
    switch (DlgType) {
    case mtWarning: return MB_ICONEXCLAMATION;
    case mtError: return MB_ICONHAND;
    case mtInformation: return MB_ICONASTERISK;
    case mtConfirmation: return MB_ICONQUESTION;
    default: return 0;
    }
}

UINT LayoutOf(TMsgDlgButtons B)
{
    if (B.Contains(mbOK))
        return B.Contains(mbCancel) ? MB_OKCANCEL : MB_OK;
    if (B.Contains(mbAbort) || B.Contains(mbIgnore))
        return MB_ABORTRETRYIGNORE;
    if (B.Contains(mbYes) || B.Contains(mbNo))
        return B.Contains(mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
    if (B.Contains(mbRetry))
        return MB_RETRYCANCEL;
    return MB_OK;
}

// Places the box the system shows while it lives, each axis apart (-1
// keeps the system's coordinate on that axis).  The creation hook's dialog
// skinner places the boxes it takes, but it takes no box with an owner, and
// every box here has one: without this the position would go unused.  The
// box is placed once, when it is first activated, so that a box the user
// moved stays where it was put.  Its hook is one of the thread's creation
// hooks beside the skinning hook and those of boxes shown meanwhile.
class TBoxPlacer {
public:
    TBoxPlacer(HWND Owner, int X, int Y) : FOwner(Owner), FX(X), FY(Y)
    {
        if (X != -1 || Y != -1)
            FHook.Install(WH_CBT,
                          [this](int Code, WPARAM WParam, LPARAM LParam) { return Hooked(Code, WParam, LParam); });
    }
    TBoxPlacer(const TBoxPlacer&) = delete;
    TBoxPlacer& operator=(const TBoxPlacer&) = delete;

private:
    HWND FOwner;
    int FX, FY;
    bool FPlaced = false;
    TWindowsHook FHook;  // last: it goes first

    bool IsTheBox(HWND Wnd) const
    {
        return IsWindowClass(Wnd, DialogWindowClass) && ::GetWindow(Wnd, GW_OWNER) == FOwner;
    }
    void Place(HWND Box)
    {
        FPlaced = true;
        RECT r;
        ::GetWindowRect(Box, &r);
        const int x = FX != -1 ? FX : int(r.left);
        const int y = FY != -1 ? FY : int(r.top);
        ::SetWindowPos(Box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
    LRESULT Hooked(int Code, WPARAM WParam, LPARAM LParam)
    {
        const auto wnd = reinterpret_cast<HWND>(WParam);
        if (Code == HCBT_ACTIVATE && !FPlaced && IsTheBox(wnd))
            Place(wnd);
        return FHook.CallNext(Code, WParam, LParam);
    }
};

// The box counts as a modal phase of the application.  It is owned by the
// thread's active window, or by the application window when there is none.
// It does not go through Application->MessageBox, which would put the
// application's title in place of the empty caption of a custom box.
int ShowApplicationMessageBox(const UnicodeString& Text, const UnicodeString& Caption, UINT Style, int X, int Y)
{
    if (!Application) {
        HWND owner = GetActiveWindow();
        TBoxPlacer placer(owner, X, Y);
        return KvMessageBox(owner, Text, Caption, Style);
    }
    struct TModalPhase {
        TModalPhase() { Application->ModalStarted(); }
        ~TModalPhase() { Application->ModalFinished(); }
    } phase;
    HWND active = GetActiveWindow();
    HWND owner = active ? active : Application->Handle();
    TBoxPlacer placer(owner, X, Y);
    return KvMessageBox(owner, Text, Caption, Style);
}

// Puts the placement globals back however the box ends.
struct TPlacement {
    TPlacement(int X, int Y)
    {
        DlgLeft = X;
        DlgTop = Y;
    }
    ~TPlacement()
    {
        DlgLeft = -1;
        DlgTop = -1;
    }
};

} // namespace

UINT sMessageDlgStyle(TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
    UINT style = IconOf(DlgType) | MB_TOPMOST | MB_SETFOREGROUND | LayoutOf(Buttons);
    if (Buttons.Contains(mbHelp))
        style |= MB_HELP;
    return style;
}

int sMessageDlgPosHelp(const UnicodeString& Title, const UnicodeString& Msg, TMsgDlgType DlgType,
                       TMsgDlgButtons Buttons, int HelpCtx, int X, int Y, const UnicodeString& HelpFileName)
{
    UnicodeString caption = Title.empty() ? MsgDlgCaption(DlgType) : Title;
    UINT style = sMessageDlgStyle(DlgType, Buttons);
    TPlacement placement(X, Y);
    return ShowApplicationMessageBox(Msg, caption, style, X, Y);
}

int sMessageDlg(const UnicodeString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx)
{
    return sMessageDlgPosHelp(UnicodeString(), Msg, DlgType, Buttons, HelpCtx, -1, -1, UnicodeString());
}

int sMessageDlg(const UnicodeString& Title, const UnicodeString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                int HelpCtx)
{
    return sMessageDlgPosHelp(Title, Msg, DlgType, Buttons, HelpCtx, -1, -1, UnicodeString());
}

int sMessageDlgPos(const UnicodeString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx, int X, int Y)
{
    return sMessageDlgPosHelp(UnicodeString(), Msg, DlgType, Buttons, HelpCtx, X, Y, UnicodeString());
}

int sMessageDlgPos(const UnicodeString& Title, const UnicodeString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                   int HelpCtx, int X, int Y)
{
    return sMessageDlgPosHelp(Title, Msg, DlgType, Buttons, HelpCtx, X, Y, UnicodeString());
}

void sShowMessage(const UnicodeString& Msg)
{
    sShowMessagePos(Msg, -1, -1);
}

void sShowMessage(const UnicodeString& Title, const UnicodeString& Msg)
{
    sShowMessagePos(Title, Msg, -1, -1);
}

void sShowMessagePos(const UnicodeString& Msg, int X, int Y)
{
    sMessageDlgPos(Msg, mtCustom, {mbOK}, 0, X, Y);
}

void sShowMessagePos(const UnicodeString& Title, const UnicodeString& Msg, int X, int Y)
{
    sMessageDlgPos(Title, Msg, mtCustom, {mbOK}, 0, X, Y);
}
