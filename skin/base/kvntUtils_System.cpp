// System queries and the library's message boxes.
#include "skin/base/kvntUtils.h"

#include <windows.h>

#include "classlib/controls/Forms.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/sInputSource.h"
#include "skin/base/sMsgDlg.h"

namespace {

DWORD MajorVersion()
{
    OSVERSIONINFOW v = {};
    v.dwOSVersionInfoSize = sizeof(v);
    // Answers 0 when the query fails, which GetCaptionFontSize then treats as an old system.
    return GetVersionExW(&v) ? v.dwMajorVersion : 0;
}

bool CaptionFontMetrics(NONCLIENTMETRICSW& ncm, UINT size)
{
    // Cleared first so fields the system leaves untouched read as zero; cbSize tells the system
    // which layout of the record to fill.
    ncm = {};
    ncm.cbSize = size;
    return SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, size, &ncm, 0) != 0;
}

// Size of NONCLIENTMETRICSW with and without the padded-border field that
// Windows 6 added.
constexpr UINT MetricsSizeV6 = 504;
constexpr UINT MetricsSizeOld = 500;
static_assert(sizeof(NONCLIENTMETRICSW) >= MetricsSizeV6);

void ProcessApplicationMessages()
{
    if (Application) {
        Application->ProcessMessages();
        return;
    }
    MSG msg;
    // Without an Application, pumps the thread's queue directly until it is empty.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave the quit request for the main loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

int GetCaptionFontSize()
{
    NONCLIENTMETRICSW ncm;
    if (!CaptionFontMetrics(ncm, MajorVersion() >= 6 ? MetricsSizeV6 : MetricsSizeOld))
        return 0;
    // lfHeight follows the LOGFONT convention, so it is often negative (a character height); 0 is
    // answered when the query fails.
    return ncm.lfCaptionFont.lfHeight;
}

HFONT kvGetTitleFont()
{
    NONCLIENTMETRICSW ncm;
    if (!CaptionFontMetrics(ncm, MetricsSizeV6))
        return nullptr;
    // The caller owns the returned font and releases it with DeleteObject; null when the metrics
    // cannot be read.
    return CreateFontIndirectW(&ncm.lfCaptionFont);
}

HFONT kvGetTitleFont(int& Height)
{
    NONCLIENTMETRICSW ncm;
    if (!CaptionFontMetrics(ncm, MetricsSizeV6)) {
        // On failure Height comes from the version-sized query, which may succeed where the larger
        // record is refused.
        Height = GetCaptionFontSize();
        return nullptr;
    }
    Height = ncm.lfCaptionFont.lfHeight;
    return CreateFontIndirectW(&ncm.lfCaptionFont);
}

bool IsNTFamily()
{
    OSVERSIONINFOW v = {};
    v.dwOSVersionInfoSize = sizeof(v);
    if (!GetVersionExW(&v))
        return false;
    // Example: 5.0 gives false, 5.1 and 6.x give true.
    return v.dwMajorVersion > 5 || (v.dwMajorVersion == 5 && v.dwMinorVersion >= 1);
}

void Delay(DWORD MSecs)
{
    DWORD start = kvTickCount();
    // Messages keep being handled throughout the wait, and Sleep(1) stops the loop from spinning
    // between checks.
    while (kvTickCount() - start < MSecs) {
        ProcessApplicationMessages();
        Sleep(1);
    }
}

void ShowWarning(const UnicodeString& Text)
{
    sMessageDlg(Text, mtWarning, {mbOK}, 0);
}

void ShowError(const UnicodeString& Text)
{
    sMessageDlg(Text, mtError, {mbOK}, 0);
}

void Alert()
{
    ShowWarning(L"Alert");
}

void Alert(const UnicodeString& Text)
{
    ShowWarning(Text);
}

void Alert(int Number)
{
    ShowWarning(IntToStr(Number));
}

bool DeleteRequest()
{
    return CustomRequest(L"Delete this item?");
}

bool CustomRequest(const UnicodeString& Text)
{
    // True only when the dialog answers IDYES; any other result gives false.
    return sMessageDlg(Text, mtConfirmation, {mbYes, mbNo}, 0) == IDYES;
}
