// The dialog half of TkvProvider: the dialog skinner made for a parentless
// standard dialog, and the wrappers its child controls get, picked by
// window class and by the type field of the window's style.
#include <algorithm>

#include "skin/base/sMessages.h"
#include "skin/base/sMsgDlg.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sStyleSimply.h"
#include "skin/core/sVclUtils.h"
#include "skin/forms/kvDials.h"
#include "skin/forms/kvDials_Dialog.h"
#include "skin/wrappers/kvSBUtils_Buttons.h"
#include "skin/wrappers/kvSBUtils_Combo.h"
#include "skin/wrappers/kvSBUtils_Edits.h"
#include "skin/wrappers/kvSBUtils_ListView.h"
#include "skin/wrappers/kvSBUtils_Panels.h"
#include "skin/wrappers/kvSBUtils_Statics.h"
#include "skin/wrappers/kvSBUtils_Tabs.h"
#include "skin/wrappers/kvSBUtils_ToolBar.h"

namespace {

// What a child window gets: its wrapper class and section, and what the
// dialog and the wrapper are told.
struct TkvWrapperChoice {
    // Left unassigned when the child keeps its standard look; AddControl then applies only
    // AllowsPaint and answers True without making a wrapper.
    TkvWndClass Class;
    const wchar_t* Section = L"";
    bool AllowsPaint = false; // the dialog's own WM_PAINT is let through again
    bool DialogLook = false;  // the wrapper keeps DlgMode
    bool Panel = false;       // no geometry step
    int LeftOffset = -1;      // an up-down's painted part (-1: untouched)
};

DWORD StyleOf(HWND Wnd)
{
    return DWORD(::GetWindowLongW(Wnd, GWL_STYLE));
}

// Statics showing a picture of their own.
bool IsPictureStatic(DWORD Type)
{
    return Type == SS_ICON || Type == SS_BITMAP || Type == SS_ENHMETAFILE;
}

// Statics that draw themselves or are plain fills: left alone.
bool IsUnwrappedStatic(DWORD Type)
{
    return Type == SS_OWNERDRAW || Type == SS_GRAYRECT || Type == SS_WHITERECT || Type == SS_SIMPLE;
}

bool IsCheckType(DWORD Type)
{
    switch (Type) {
    case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE:
    case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON:
        return true;
    default:
        return false;
    }
}

// Builds a choice with every flag at its default (paint still forbidden, no dialog look, geometry
// step kept, LeftOffset -1); callers set the flags they need afterwards.
template <class T>
TkvWrapperChoice Choice(const wchar_t* Section)
{
    TkvWrapperChoice c;
    c.Class = TkvWndClass::Of<T>();
    c.Section = Section;
    return c;
}

TkvWrapperChoice StaticChoice(DWORD Style)
{
    // Only the type field decides: SS_ICON gets the icon wrapper, SS_SIMPLE gets none, and
    // SS_LEFT, which is in neither list, gets the static wrapper.
    const DWORD type = Style & SS_TYPEMASK;
    if (IsPictureStatic(type))
        return Choice<TkvIconWnd>(s_CheckBox);
    if (IsUnwrappedStatic(type))
        return {};
    return Choice<TkvStaticWnd>(s_CheckBox);
}

TkvWrapperChoice ButtonChoice(DWORD Style)
{
    // Group boxes and the check and radio types are picked out; every other button type falls
    // through to the plain button wrapper.
    const DWORD type = Style & BS_TYPEMASK;
    if (type == BS_GROUPBOX)
        return Choice<TkvGroupBoxWnd>(s_GroupBox);
    if (IsCheckType(type))
        return Choice<TkvCheckBoxWnd>(s_CheckBox);
    return Choice<TkvBtnWnd>(L"BUTTON");
}

// The wrapper of a child window of lower-cased class Name and style S;
// an empty class for a window that keeps its standard look.
TkvWrapperChoice ChooseWrapper(const UnicodeString& Name, DWORD S, HWND Wnd)
{
    // Starts empty and is returned unchanged for any class not listed below.
    TkvWrapperChoice c;
    if (Name == L"static")
        return StaticChoice(S);
    if (Name == L"#32770" || Name == L"shbrowseforfolder")
        return Choice<TkvTransPanelWnd>(s_CheckBox);
    if (Name == L"tpanel" || Name == L"tsilentpaintpanel") {
        c = Choice<TkvDlgPanelWnd>(L"PANEL");
        c.Panel = true;
        return c;
    }
    if (Name == L"edit") {
        // A hidden edit gets no wrapper, yet its flags are still set, so it still lets the
        // dialog's WM_PAINT through in AddControl.
        if (::IsWindowVisible(Wnd))
            c = Choice<TkvEditWnd>(L"EDIT");
        c.AllowsPaint = c.DialogLook = true;
        return c;
    }
    if (Name == L"button")
        return ButtonChoice(S);
    if (Name == L"combobox" || Name == L"comboboxex32") {
        c = Choice<TkvComboBoxWnd>(L"COMBOBOX");
        c.AllowsPaint = true;
        // Only the plain combo box keeps the dialog look; the extended one does not.
        c.DialogLook = Name == L"combobox";
        return c;
    }
    if (Name == L"combolbox") {
        c = Choice<TkvEditWnd>(L"COMBOBOX");
        c.AllowsPaint = true;
        return c;
    }
    if (Name == L"scrollbar")
        return Choice<TkvSizerWnd>(s_CheckBox);
    if (Name == L"systabcontrol32")
        return (S & TCS_OWNERDRAWFIXED) ? c : Choice<TkvTabControlWnd>(L"PAGECONTROL");
    if (Name == L"listbox") {
        c = Choice<TkvEditWnd>(L"EDIT");
        c.DialogLook = true;
        return c;
    }
    if (Name == L"syslistview32") {
        c = Choice<TkvListViewWnd>(L"EDIT");
        c.DialogLook = true;
        return c;
    }
    if (Name == L"systreeview32") {
        c = Choice<TkvTreeViewWnd>(L"EDIT");
        c.DialogLook = true;
        return c;
    }
    if (Name == L"msctls_updown32") {
        c = Choice<TkvSpinWnd>(L"SPEEDBUTTON_SMALL");
        c.LeftOffset = 2;
        return c;
    }
    if (Name == L"link window" || Name == L"syslink")
        return Choice<TkvLinkWnd>(s_CheckBox);
    if (Name == L"toolbarwindow32")
        return Choice<TkvToolBarWnd>((S & TBSTYLE_WRAPABLE) ? L"BAR" : s_CheckBox);
    return c;
}

UnicodeString LowerClassName(HWND Wnd)
{
    UnicodeString name = GetWndClassName(Wnd);
    // The names are lowered character by character, so ChooseWrapper's lower-case literals match
    // class names in any case.
    std::transform(name.begin(), name.end(), name.begin(), ::towlower);
    return name;
}

bool ManagerActive()
{
    return DefaultManager && DefaultManager->Active();
}

} // namespace

bool TkvProvider::InitSkin(HWND aHandle)
{
    // CtrlHandle is recorded before any early return; a second call on an entry that already has
    // its wrapper answers True without walking the children again.
    CtrlHandle = aHandle;
    if (ListSW)
        return true;
    // Without a skin nothing is made, and the entry must not stay listed.
    if (!ManagerActive())
        return false;
    BiDiLeft = (::GetWindowLongW(CtrlHandle, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
    // InitDialog can leave ListSW empty when the new wrapper is already destroyed.
    InitDialog(CtrlHandle, ListSW);
    if (!ListSW)
        return false;
    ListSW->Provider = this;
    ListSW->OnWindowGone = Bind(this, &TkvProvider::DialogGone);
    ListSW->PlaceAt(DlgLeft, DlgTop);
    // Children are wrapped before InitParams reads the dialog's styles. The skin-set command then
    // carries the manager in LParam, which the dialog's SkinCommand compares with its own manager.
    if (!InitHwndControls(CtrlHandle))
        return false;
    ListSW->InitParams();
    ::SendMessageW(CtrlHandle, SM_KORVEXCMD, MakeKorvexWParam(SMC_SKIN_SET), reinterpret_cast<LPARAM>(DefaultManager));
    return true;
}

bool TkvProvider::InitHwndControls(HWND hWnd)
{
    // Depth first: a child's own children are wrapped before the child itself, and the first False
    // ends the whole walk.
    for (HWND child = ::GetTopWindow(hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!InitHwndControls(child))
            return false;
        // Windows without WS_CHILD are still searched for children but get no wrapper themselves.
        if ((StyleOf(child) & WS_CHILD) && !AddControl(child))
            return false;
    }
    return true;
}

bool TkvProvider::AddControl(HWND aHwnd)
{
    // Controls already skinned are passed over, so repeated walks (WalkControls on DM_SETDEFID or
    // the refresh message) never wrap a control twice; True keeps the walk going.
    if (!aHwnd || GetBoolMsg(aHwnd, SMC_IS_SKINNED) || !ListSW)
        return true;
    const TkvWrapperChoice c = ChooseWrapper(LowerClassName(aHwnd), StyleOf(aHwnd), aHwnd);
    // This runs before the class check, so a choice with no wrapper can still re-enable the
    // dialog's WM_PAINT.
    if (c.AllowsPaint)
        ListSW->FWMPaintForbidden = false;
    if (!c.Class.Assigned())
        return true;
    // kvDlgMode stays set only while the wrapper is made and is restored when the scope ends.
    TFlagScope dialogMode(kvDlgMode, true);
    TOwned<TkvMainWnd> w(c.Class.Create(aHwnd, nullptr, ListSW->CommonData()->GetSkinManager(), c.Section, true));
    // A window that could not be taken over keeps its look.
    if (!w || w->IsDestroyed())
        return true;
    if (c.DialogLook)
        w->SetDlgMode(true);
    // The offset reaches only a wrapper that really is a spin wrapper; for an up-down it is 2.
    if (c.LeftOffset >= 0)
        if (auto* spin = dynamic_cast<TkvSpinWnd*>(w.get()))
            spin->lOffset = c.LeftOffset;
    // When the child's window goes, ControlGone drops the wrapper's slot.
    w->OnWindowGone = Bind(this, &TkvProvider::ControlGone);
    if (!c.Panel)
        InitCtrlData(w.get());
    kvSkinnedCtrls.push_back(std::move(w));
    return true;
}

void TkvProvider::DialogGone(TObject*)
{
    // FreeAndNil works on a local copy, so the entry frees itself; per the header its destructor
    // empties its slot in kvSupportedList, and nothing of this may be touched afterwards.
    TObject* self = this;
    FreeAndNil(self);
}

void TkvProvider::ControlGone(TObject* Sender)
{
    auto it = std::find_if(kvSkinnedCtrls.begin(), kvSkinnedCtrls.end(),
                           [&](const TOwned<TkvMainWnd>& w) { return w.get() == Sender; });
    if (it == kvSkinnedCtrls.end())
        return;
    // Out of the list first, freed after.
    TOwned<TkvMainWnd> gone = std::move(*it);
    kvSkinnedCtrls.erase(it);
}

TkvMainWnd* TkvProvider::FindCtrlInList(HWND hwnd) const
{
    // A linear search that skips empty slots; the first wrapper with the handle wins.
    for (const TOwned<TkvMainWnd>& w : kvSkinnedCtrls)
        if (w && w->Handle() == hwnd)
            return w.get();
    return nullptr;
}

void InitDialog(HWND AHandle, TOwned<TkvDialogWnd>& Wnd)
{
    // Flat scroll bars are taken off the window only when that function is present, and a wrapper
    // whose window went is dropped so a new one is made.
    if (ManagerActive()) {
        if (Kv_UninitializeFlatSB)
            Kv_UninitializeFlatSB(AHandle);
        if (Wnd && Wnd->IsDestroyed())
            Wnd.reset();
        if (!Wnd) {
            // Made with the default manager, the dialog section and no repaint; a wrapper that
            // comes out already destroyed is dropped at once.
            Wnd.reset(CreateWnd<TkvDialogWnd>(AHandle, nullptr, DefaultManager, s_Dialog, false));
            if (Wnd->IsDestroyed())
                Wnd.reset();
        }
        return;
    }
    // Without an active manager the wrapper is freed and the window's flat scroll bars are set up
    // again when that function is present.
    Wnd.reset();
    if (Kv_InitializeFlatSB)
        Kv_InitializeFlatSB(AHandle);
}

UnicodeString GetWndText(HWND hwnd)
{
    const int n = ::GetWindowTextLengthW(hwnd);
    if (n <= 0)
        return {};
    // One extra slot holds the terminator. For a length of 5 the buffer is 6 and 5 characters are
    // kept; when nothing is copied the string is empty.
    std::wstring s(std::size_t(n) + 1, L'\0');
    const int got = ::GetWindowTextW(hwnd, s.data(), n + 1);
    s.resize(got > 0 ? std::size_t(got) : 0);
    return UnicodeString(s);
}

void PrintHwndControls(HWND hWnd, HDC DC)
{
    for (HWND child = ::GetTopWindow(hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // Each child's origin shift is undone by RestoreDC before its next sibling. Inside the
        // recursion the shifts add up: a child at (10,20) in hWnd's client area with its own child
        // at (5,5) prints that child at (15,25).
        const int saved = ::SaveDC(DC);
        RECT r;
        ::GetWindowRect(child, &r);
        POINT p{r.left, r.top};
        ::ScreenToClient(::GetParent(child), &p);
        POINT org;
        ::GetWindowOrgEx(DC, &org);
        ::SetWindowOrgEx(DC, org.x - p.x, org.y - p.y, nullptr);
        const DWORD s = StyleOf(child);
        // Hidden or non-child windows are not printed, but the recursion below still visits their
        // children.
        if ((s & WS_CHILD) && (s & WS_VISIBLE))
            ::SendMessageW(child, WM_PRINT, WPARAM(DC), PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
        PrintHwndControls(child, DC);
        ::RestoreDC(DC, saved);
    }
}
