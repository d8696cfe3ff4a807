/*
 * Test fixtures for the viewer's movie commands, each putting back in its destructor what its
 * constructor changed. TBook saves the viewer's global command line and current folder, points the
 * command line at Dir\Book.exe, writes Book.swf and then makes a TPlayerForm, to which it passes
 * movie commands and whose variables it reads. TShellRecorder swaps the ViewerShellExecuteA
 * pointer for a function that appends each call to one static list. TRemovableDrive maps a
 * temporary folder to a drive letter as a removable Wine drive and unmaps it again.
 */
#include "CommandsTestUtils.h"

#include <cstdio>

#include "app/VKBViewerMainFormUnitFunctions.h"
#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/SysUtils.h"
#include "support/WineHost.h"

std::string Ansi(const UnicodeString& s)
{
    return UnicodeToAnsi(s);
}

// ---------------------------------------------------------------------------
TBook::TBook(std::vector<UnicodeString> args) : FSavedLine(ViewerCommandLine()), FSavedCurrentDir(GetCurrentDir())
{
    ViewerCommandLine().ExeName = Exe();
    ViewerCommandLine().Args = std::move(args);
    PlayerForm = nullptr;
    WriteBytes(Dir / L"Book.swf", MovieBytes());
    // The form is made last, once the command line and the movie file are in place.
    Form.reset(New<TPlayerForm>(nullptr));
}

TBook::~TBook()
{
    // The form goes first, while the command line and current folder it was made under still hold.
    Form.reset();
    ViewerCommandLine() = FSavedLine;
    PlayerForm = nullptr;
    SetCurrentDir(FSavedCurrentDir);
}

UnicodeString TBook::Put(const UnicodeString& relative, const std::string& bytes)
{
    UnicodeString path = Dir / relative;
    WriteBytes(path, bytes);
    return path;
}

void TBook::Command(const UnicodeString& command, const UnicodeString& args)
{
    Form->FlashPlayerFSCommand(Form->FlashPlayer, command, args);
}

UnicodeString TBook::Variable(const UnicodeString& name)
{
    return Form->FlashPlayer->GetVariable(name);
}

// ---------------------------------------------------------------------------
namespace {

TShellExecuteAProc SavedShellExecute = nullptr;

HINSTANCE WINAPI RecordShellExecute(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                                    INT show)
{
    auto text = [](LPCSTR s) { return s ? std::string(s) : std::string("(null)"); };
    TShellRecorder::Calls().push_back({owner, text(verb), text(file), text(parameters), text(directory), show});
    return reinterpret_cast<HINSTANCE>(2);   // "file not found", as for a function name
}

} // namespace

TShellRecorder::TShellRecorder()
{
    // The list is static and only cleared here, so its calls can still be read after the recorder
    // is gone.
    Calls().clear();
    SavedShellExecute = ViewerShellExecuteA;
    ViewerShellExecuteA = RecordShellExecute;
}

TShellRecorder::~TShellRecorder()
{
    ViewerShellExecuteA = SavedShellExecute;
}

std::vector<TShellCall>& TShellRecorder::Calls()
{
    static std::vector<TShellCall> calls;
    return calls;
}

// ---------------------------------------------------------------------------
bool TRemovableDrive::Define(wchar_t letter, const std::string& unixPath)
{
    return DefineWineDrive(letter, unixPath, DRIVE_REMOVABLE);
}

TRemovableDrive::TRemovableDrive(wchar_t letter) : FLetter(letter)
{
    Define(FLetter, std::string());   // a leftover of an interrupted run
    std::string host = HostPath(FFolder.Path());
    const char root[] = {char(FLetter), ':', '\\', '\0'};
    // For letter R the root is "R:\"; the drive counts as mapped only if the host path is known,
    // the definition succeeded and Windows reports the drive as removable.
    FMapped = !host.empty() && Define(FLetter, host) && GetDriveTypeA(root) == DRIVE_REMOVABLE;
}

TRemovableDrive::~TRemovableDrive()
{
    Define(FLetter, std::string());
}
