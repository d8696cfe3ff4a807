/*
 * Builds a book folder around the built viewer, runs it, and drives its windows from outside: it
 * finds them by class within the viewer's process, clicks their buttons through posted
 * notifications and photographs them. A TBookRun writes the book's files when it is constructed,
 * so Start only launches what is already there, and its destructor kills the viewer however the
 * test ended. Photograph waits for a window to finish painting, then reads its screen area and
 * records its geometry, movie area and buttons. It saves the picture under its name and appends
 * the shot to the process-wide list that Shots and FindShot read.
 */
#include "ViewerSession.h"

#include <algorithm>

namespace {

// Puts the most significant byte first; BigEndian(0) is four zero bytes.
std::string BigEndian(uint32_t n)
{
    return {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
}

// The Korean code page's bytes of a UTF-8 text (the book's files are
// written in it).
std::string Cp949(const std::string& Utf8)
{
    // Each conversion first asks for the length, then fills a buffer of exactly that size; an
    // empty text gives an empty result.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), int(Utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), int(Utf8.size()), wide.data(), n);
    const int m = ::WideCharToMultiByte(949, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(m), '\0');
    ::WideCharToMultiByte(949, 0, wide.data(), n, out.data(), m, nullptr, nullptr);
    return out;
}

// Drops accelerator ampersands, so a caption "&Yes" compares equal to "Yes".
UnicodeString Plain(UnicodeString Text)
{
    std::erase(Text, L'&');
    return Text;
}

struct TButtonSearch {
    UnicodeString Caption;  // empty: every button
    std::vector<HWND> Found;
};

BOOL CALLBACK CollectButton(HWND W, LPARAM P)
{
    auto* s = reinterpret_cast<TButtonSearch*>(P);
    // Any class containing "utton" counts, which takes in both standard buttons and classes such
    // as TButton. Returning TRUE keeps the enumeration going over every descendant.
    if (IsWindowVisible(W) && ClassOf(W).find(L"utton") != UnicodeString::npos &&
        (s->Caption.empty() || Plain(TextOf(W)) == s->Caption))
        s->Found.push_back(W);
    return TRUE;
}

std::vector<HWND> ButtonsOf(HWND Window, const UnicodeString& Caption = UnicodeString())
{
    TButtonSearch s{Caption, {}};
    EnumChildWindows(Window, CollectButton, LPARAM(&s));
    return s.Found;
}

// GetSysColor returns red in the low byte; this repacks it as 0xRRGGBB.
uint32_t SysColourRgb(int Index)
{
    const COLORREF c = ::GetSysColor(Index);
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// The movie's window of a player window: the hosted control's, else the
// stand-in, which paints the movie's name on its own dark ground.
void NoteMovie(HWND Window, TShot& Shot)
{
    HWND flash = FlashOf(Window);
    if (!flash)
        return;
    if (HWND hosted = FindWindowExW(flash, nullptr, L"KvTestFlashMovie", nullptr)) {
        Shot.Movie = WindowArea(hosted);
        Shot.MovieBack = SysColourRgb(COLOR_WINDOW);
        Shot.MovieText = false;
    } else {
        Shot.Movie = WindowArea(flash);
        Shot.MovieBack = 0x202028;
        Shot.MovieText = true;
    }
}

struct TMenuSearch {
    DWORD Pid;
    HWND Found;
};

BOOL CALLBACK MatchMenu(HWND W, LPARAM P)
{
    auto* s = reinterpret_cast<TMenuSearch*>(P);
    DWORD owner = 0;
    GetWindowThreadProcessId(W, &owner);
    // "#32768" is the standard class of a pop-up menu window; returning FALSE stops at the first
    // visible one in the process.
    if (owner == s->Pid && IsWindowVisible(W) && ClassOf(W) == L"#32768") {
        s->Found = W;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK NotePaintPending(HWND W, LPARAM P)
{
    if (IsWindowVisible(W) && GetUpdateRect(W, nullptr, FALSE))
        *reinterpret_cast<bool*>(P) = true;
    return TRUE;
}

// The window or one of its shown children still has something to paint.
bool HasPaintPending(HWND Window)
{
    // With a null rectangle, GetUpdateRect only reports whether the update region is non-empty.
    bool pending = GetUpdateRect(Window, nullptr, FALSE) != FALSE;
    EnumChildWindows(Window, NotePaintPending, LPARAM(&pending));
    return pending;
}

} // namespace

std::vector<TShot>& Shots()
{
    static std::vector<TShot> shots;
    return shots;
}

const TShot* FindShot(const std::string& Name)
{
    for (const TShot& s : Shots())
        if (s.Name == Name)
            return &s;
    return nullptr;
}

TBookRun::TBookRun(const TBookSetup& Setup) : FSetup(Setup)
{
    // If the viewer cannot be read, no executable is written, and Start then fails.
    const std::string image = ReadBytes(TestExeDir() + L"\\..\\app\\viewer.exe");
    // The viewer under the book's name; a zero-length trailer: no installer.
    if (!image.empty())
        WriteBytes(Dir / L"E2EBook.exe", image + BigEndian(0));
    WriteBytes(Dir / L"E2EBook.swf", MovieBytes());
    WriteBytes(Dir / L"intro.swf", MovieBytes());
    WriteBytes(Dir / L"E2EBook_Page_Img\\Page_var.txt", Cp949(FSetup.PageSettings));
    WriteBytes(Dir / L"E2EBook_Page_Img\\contents\\Sample.PDF", "%PDF-1.4 sample");
    // Without ini text the book folder has no ini file at all.
    if (!FSetup.Ini.empty())
        WriteBytes(Dir / L"E2EBook.ini", FSetup.Ini);
}

TBookRun::~TBookRun()
{
    // Runs even when an assertion ends the test early, so no viewer outlives its run.
    Viewer.Kill();
}

bool TBookRun::Start()
{
    return FileThere(Dir / L"E2EBook.exe") && Viewer.Start(Dir / L"E2EBook.exe", FSetup.Args, Dir.Path());
}

HWND TBookRun::WaitPlayer(DWORD TimeoutMs)
{
    return WaitWindow(L"TPlayerForm", TimeoutMs);
}

// Polls the process's top-level windows of the class until one appears and takes the first one
// listed; returns nullptr on timeout.
HWND TBookRun::WaitWindow(const UnicodeString& Class, DWORD TimeoutMs)
{
    HWND found = nullptr;
    WaitFor(TimeoutMs, [&] {
        const std::vector<HWND> windows = TopWindows(Pid(), Class);
        found = windows.empty() ? nullptr : windows.front();
        return found != nullptr;
    });
    return found;
}

DWORD TBookRun::Quit(HWND Player)
{
    PostMessageW(Player, WM_CLOSE, 0, 0);
    // Closing raises the quit question. Returns STILL_ACTIVE when the question or its Yes button
    // never shows; otherwise returns the viewer's exit code.
    HWND question = WaitWindow(L"TMessageForm");
    if (!question || !PressButton(question, L"Yes"))
        return STILL_ACTIVE;
    return Viewer.WaitExit(ViewerWaitMs);
}

bool PressButton(HWND Window, const UnicodeString& Caption)
{
    // A form shows before its buttons do while the machine is busy.
    std::vector<HWND> found;
    WaitFor(ViewerWaitMs, [&] {
        found = ButtonsOf(Window, Caption);
        return !found.empty();
    });
    if (found.empty())
        return false;
    // Posts the click notification a button sends its parent, with the first match's control ID
    // and handle. Posting means the test does not block inside whatever the click opens.
    PostMessageW(Window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(found[0]), BN_CLICKED), LPARAM(found[0]));
    return true;
}

bool WaitGone(HWND Window, DWORD TimeoutMs)
{
    // A hidden window counts as gone, just as a destroyed one does.
    return WaitFor(TimeoutMs, [&] { return !IsWindow(Window) || !IsWindowVisible(Window); });
}

TShot& Photograph(HWND Window, const std::string& Name)
{
    // Shown and painted, frame and children, before the screen is read.
    WaitFor(ViewerWaitMs, [&] { return IsWindowVisible(Window) && !HasPaintPending(Window); });
    TShot shot;
    shot.Name = Name;
    std::string failure;
    // A screen that never came to show the drawing is reported, but the shot is still taken and
    // recorded.
    shot.Picture = ReadDrawnPicture(WindowArea(Window), failure);
    EXPECT_EQ(failure, "") << Name << ": the screen did not come to show the viewer's drawing";
    shot.Window = WindowArea(Window);
    RECT c{};
    GetClientRect(Window, &c);
    POINT origin{0, 0};
    ClientToScreen(Window, &origin);
    // Turns the client rectangle into screen coordinates by offsetting it with the client origin.
    shot.Client = TRect(origin.x, origin.y, origin.x + c.right, origin.y + c.bottom);
    shot.Style = GetWindowLongW(Window, GWL_STYLE);
    shot.Zoomed = IsZoomed(Window);
    // Menu shots are skipped by the frame and caption checks.
    shot.Menu = ClassOf(Window) == L"#32768";
    NoteMovie(Window, shot);
    for (HWND b : ButtonsOf(Window))
        shot.Buttons.push_back(WindowArea(b));
    shot.Picture.Save(Name);
    Shots().push_back(std::move(shot));
    return Shots().back();
}

HWND WaitMenuWindow(DWORD Pid, DWORD TimeoutMs)
{
    TMenuSearch s{Pid, nullptr};
    WaitFor(TimeoutMs, [&] {
        // Found is cleared before each pass, so a menu seen in an earlier poll is not reported.
        s.Found = nullptr;
        EnumWindows(MatchMenu, LPARAM(&s));
        return s.Found != nullptr;
    });
    return s.Found;
}
