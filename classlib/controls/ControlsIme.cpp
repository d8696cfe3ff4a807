// The input method a windowed control asks for while it has the focus:
// ImeMode opens or closes it and sets its conversion mode (imDisable takes
// it away from the window), ImeName switches to that input method's
// keyboard layout.  When the focus goes, a window that had it taken away
// gets it back and the layout from before is put back.  A control at
// imDontCare with no ImeName touches nothing.
#include "classlib/controls/Controls.h"

#include <vector>

#include "classlib/controls/ImeApi.h"

namespace {
HKL FindSystemLayout(const UnicodeString& Name)
{
    const int count = ::GetKeyboardLayoutList(0, nullptr);
    std::vector<HKL> layouts(count > 0 ? count : 0);
    if (!layouts.empty())
        layouts.resize(::GetKeyboardLayoutList(count, layouts.data()));
    for (HKL layout : layouts) {
        if (!::ImmIsIME(layout))
            continue;
        wchar_t buf[256] = {};
        if (::ImmGetDescriptionW(layout, buf, 255) > 0 && SameText(buf, Name))
            return layout;
    }
    return nullptr;
}

HKL CurrentSystemLayout() { return ::GetKeyboardLayout(0); }

void ActivateSystemLayout(HKL Layout) { ::ActivateKeyboardLayout(Layout, KLF_ACTIVATE); }

const TImeApi SystemApi = {
    ::ImmGetContext,         ::ImmReleaseContext,   ::ImmAssociateContextEx, ::ImmSetOpenStatus,
    ::ImmGetConversionStatus, ::ImmSetConversionStatus, FindSystemLayout,     CurrentSystemLayout,
    ActivateSystemLayout,
};
const TImeApi* CurrentApi = &SystemApi;

// The layout in use before a control switched to its ImeName (one control
// has the focus at a time).
HKL SavedLayout = nullptr;

// The conversion mode of the modes that set one (0: the mode sets none).
DWORD ConversionOf(TImeMode Mode)
{
    switch (Mode) {
    case imSAlpha: return IME_CMODE_ALPHANUMERIC;
    case imAlpha: return IME_CMODE_ALPHANUMERIC | IME_CMODE_FULLSHAPE;
    case imHira: return IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE;
    case imSKata: return IME_CMODE_NATIVE | IME_CMODE_KATAKANA;
    case imKata: return IME_CMODE_NATIVE | IME_CMODE_KATAKANA | IME_CMODE_FULLSHAPE;
    case imChinese: return IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE;
    case imSHanguel: return IME_CMODE_HANGUL;
    case imHanguel: return IME_CMODE_HANGUL | IME_CMODE_FULLSHAPE;
    default: return 0;
    }
}

void ApplyMode(HWND Wnd, TImeMode Mode)
{
    const TImeApi& api = *CurrentApi;
    if (Mode == imDisable) {
        api.AssociateContextEx(Wnd, nullptr, 0);
        return;
    }
    api.AssociateContextEx(Wnd, nullptr, IACE_DEFAULT);
    HIMC context = api.GetContext(Wnd);
    if (!context)
        return;
    if (Mode == imClose || Mode == imOpen) {
        api.SetOpenStatus(context, Mode == imOpen);
    } else {
        api.SetOpenStatus(context, TRUE);
        DWORD conversion = 0, sentence = 0;
        api.GetConversionStatus(context, &conversion, &sentence);
        api.SetConversionStatus(context, ConversionOf(Mode), sentence);
    }
    api.ReleaseContext(Wnd, context);
}
} // namespace

TImeApiScope::TImeApiScope(const TImeApi& Api) : FOld(CurrentApi) { CurrentApi = &Api; }
TImeApiScope::~TImeApiScope() { CurrentApi = FOld; }

void TWinControl::SetImeMode(TImeMode Value)
{
    const TImeMode old = FImeMode;
    FImeMode = Value;
    if (!Focused())
        return;
    // A window whose input method was taken away gets it back first.
    if (old == imDisable && Value != imDisable)
        CurrentApi->AssociateContextEx(FHandle, nullptr, IACE_DEFAULT);
    SetIme();
}

void TWinControl::SetImeName(const TImeName& Value)
{
    FImeName = Value;
    if (Focused())
        SetIme();
}

void TWinControl::SetIme()
{
    if (!FHandle || ComponentState().Contains(csDesigning))
        return;
    if (!FImeName.empty())
        if (HKL layout = CurrentApi->FindLayout(FImeName)) {
            if (!SavedLayout)
                SavedLayout = CurrentApi->CurrentLayout();
            CurrentApi->ActivateLayout(layout);
        }
    if (FImeMode != imDontCare)
        ApplyMode(FHandle, FImeMode);
}

void TWinControl::ResetIme()
{
    if (!FHandle || ComponentState().Contains(csDesigning))
        return;
    if (SavedLayout) {
        CurrentApi->ActivateLayout(SavedLayout);
        SavedLayout = nullptr;
    }
    if (FImeMode == imDisable)
        CurrentApi->AssociateContextEx(FHandle, nullptr, IACE_DEFAULT);
}
