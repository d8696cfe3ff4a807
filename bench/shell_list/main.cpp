// A folder of 10,000 files (made in the temporary folder and removed at the
// end) listed into the shell list view in virtual mode, sorted (folders
// first, then the shell's order), with the first screen of items fetched
// as the window shows them, against its floor: the same folder read with
// FindFirstFile/FindNextFile and the names sorted, in the same run, best of
// a few rounds taken in turn.  One line: listings per second of each and
// "ratio" (list view / floor, in time; the goal is at most 3).
//   shell_list.exe [files]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "classlib/controls/Forms.h"
#include "skin/editors/kvShellCtrls.h"
#include "skin/editors/kvShellSort.h"

namespace {

double Seconds(const std::function<void()>& Run)
{
    const auto t0 = std::chrono::steady_clock::now();
    Run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void ListWithFind(const std::wstring& Dir)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((Dir + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        std::abort();
    do {
        if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L".."))
            names.push_back(fd.cFileName);
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return CompareNamesNoCase(a, b) < 0; });
}

// The list made anew from the shell, then the items on screen asked for.
void ListWithView(TsShellListView* List, int Files)
{
    List->Refresh();
    if (List->FolderCount() != Files)
        std::abort();
    const int shown = int(::SendMessageW(List->Handle(), LVM_GETCOUNTPERPAGE, 0, 0));
    wchar_t buffer[MAX_PATH];
    for (int i = 0; i < shown && i < Files; ++i) {
        LVITEMW item{};
        item.iSubItem = 0;
        item.pszText = buffer;
        item.cchTextMax = MAX_PATH;
        ::SendMessageW(List->Handle(), LVM_GETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    wchar_t base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    std::wstring dir = std::wstring(base) + L"kvshelllist" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(dir.c_str(), nullptr);
    for (int i = 0; i < files; ++i) {
        std::wstring name = dir + L"\\file" + std::to_wstring((i * 7919) % files) + L".txt";
        HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ::CloseHandle(h);
    }
    double view = 1e9, floor = 1e9;
    {
        TOwned<TForm> form(TForm::CreateNew(Application));
        form->SetBounds(0, 0, 640, 480);
        auto* list = New<TsShellListView>(form.get());
        list->SetParent(form.get());
        list->SetBounds(0, 0, 600, 440);
        list->SetViewStyle(vsList);
        list->SetRoot(dir);
        list->HandleNeeded();
        for (int round = 0; round < 3; ++round) {
            floor = std::min(floor, Seconds([&] { ListWithFind(dir); }));
            view = std::min(view, Seconds([&] { ListWithView(list, files); }));
        }
    }
    std::printf("shell list view listing of %d files: %.2f/s, FindFirstFile and sort: %.2f/s, "
                "ratio %.2f (list view / floor, in time)\n",
                files, 1 / view, 1 / floor, view / floor);
    for (int i = 0; i < files; ++i)
        ::DeleteFileW((dir + L"\\file" + std::to_wstring(i) + L".txt").c_str());
    ::RemoveDirectoryW(dir.c_str());
    return 0;
}
