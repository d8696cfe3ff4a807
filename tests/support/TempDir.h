// A fresh temporary folder for one test, removed with its contents afterwards.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

// Makes a new folder under the system's temporary path, named from the process id and a counter
// that starts at the tick count, and deletes it with everything in it when destroyed. The
// constructor tries successive numbers until CreateDirectoryW succeeds; Path and File give the
// folder and names inside it. Removal walks the tree depth first, files before their folder.
class TTempDir {
    std::wstring FPath;

    static void RemoveTree(const std::wstring& dir)
    {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = fd.cFileName;
                // The listing includes these two entries; recursing into them would walk the
                // parent instead.
                if (name == L"." || name == L"..")
                    continue;
                std::wstring full = dir + L"\\" + name;
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(full);
                else {
                    // A read-only file would otherwise refuse DeleteFileW.
                    SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(full.c_str());
                }
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        // RemoveDirectoryW removes only an empty folder, hence contents first.
        RemoveDirectoryW(dir.c_str());
    }

public:
    TTempDir()
    {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        // Names taken by earlier runs are passed over; a folder that cannot
        // be made at all fails the test rather than looping.
        const unsigned first = GetTickCount();
        for (unsigned n = first;; ++n) {
            FPath = std::wstring(base) + L"kvrtl" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(n);
            if (CreateDirectoryW(FPath.c_str(), nullptr))
                break;
            // Gives up once 1001 names have been tried.
            if (n - first >= 1000) {
                ADD_FAILURE() << "no temporary folder could be made in " << base;
                break;
            }
        }
    }
    ~TTempDir() { RemoveTree(FPath); }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::wstring& Path() const { return FPath; }
    std::wstring File(const std::wstring& name) const { return FPath + L"\\" + name; }
};
