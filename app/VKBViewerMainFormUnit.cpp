#include "app/VKBViewerMainFormUnit.h"

#include <windows.h>

#include <memory>

#include "app/INIController.h"
#include "app/VKBTxtParser.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/core/sSkinManager.h"
#include "skin/forms/kvDials.h"

TPlayerForm* PlayerForm = nullptr;

namespace {

// Form resources name their component classes.  Calling each unit's
// registration also links that unit in.
const bool ClassesRegistered = [] {
    RegisterFlashClasses();
    RegisterDialogsClasses();
    RegisterSkinManagerClasses();
    RegisterSkinFormsServices();
    RegisterClass<TPlayerForm>();
    return true;
}();

} // namespace

KV_BEGIN_PUBLISHED(TPlayerForm, TForm)
    B.Method(L"FormCreate", &C::FormCreate);
    B.Method(L"FormShow", &C::FormShow);
    B.Method(L"FormClose", &C::FormClose);
    B.Method(L"FlashPlayerFSCommand", &C::FlashPlayerFSCommand);
KV_END_PUBLISHED

TViewerCommandLine& ViewerCommandLine()
{
    static TViewerCommandLine* line = [] {
        auto* l = new TViewerCommandLine;
        l->ExeName = ParamStr(0);
        for (int i = 1; i <= ParamCount(); ++i)
            l->Args.push_back(ParamStr(i));
        return l;
    }();
    return *line;
}

UnicodeString BookPath(const TViewerCommandLine& CommandLine)
{
    if (!CommandLine.Args.empty() && Pos(L"-p", CommandLine.Args[0]) == 0)
        return CommandLine.Args[0];
    return CommandLine.ExeName;
}

bool StartPage(const TViewerCommandLine& CommandLine, UnicodeString& Page)
{
    if (CommandLine.Args.empty() || Pos(L"-p", CommandLine.Args[0]) == 0)
        return false;
    Page = Copy(CommandLine.Args[0], 3, int(CommandLine.Args[0].size()));
    return true;
}

TPlayerForm::TPlayerForm(TComponent* AOwner) : TForm(AOwner)
{
}

TPlayerForm::~TPlayerForm()
{
    // A later caption must not reach a destroyed window.
    if (PlayerForm == this)
        PlayerForm = nullptr;
}

namespace {

template <class T>
T* Owned(TComponent* Owner, const wchar_t* Name)
{
    return dynamic_cast<T*>(Owner->FindComponent(Name));
}

} // namespace

void TPlayerForm::Loaded()
{
    // The form's fields name the components its resource made.
    FlashPlayer = Owned<TShockwaveFlash>(this, L"FlashPlayer");
    imgSaveDialog = Owned<TSaveDialog>(this, L"imgSaveDialog");
    fileSaveDialog = Owned<TSaveDialog>(this, L"fileSaveDialog");
    FileOpenDialog = Owned<TOpenDialog>(this, L"FileOpenDialog");
    sSkinManager1 = Owned<TsSkinManager>(this, L"sSkinManager1");
    TForm::Loaded();
}

void TPlayerForm::SetName(const UnicodeString& Value)
{
    // The main window is the one form of this class; before the application
    // object has stored it, the caption goes to this window.
    TPlayerForm* target = PlayerForm ? PlayerForm : this;
    target->SetCaption(Value);
}

void TPlayerForm::FormCreate(TObject* Sender)
{
    INIController* ini = INIController::GetInstance();
    ini->Load();
    if (ini->GetMainFormBorderStyle() == L"bsNone")
        SetBorderStyle(bsNone);

    const TViewerCommandLine& line = ViewerCommandLine();
    UnicodeString book = BookPath(line);
    UnicodeString settings =
        ExtractFilePath(book) + ChangeFileExt(ExtractFileName(book), L"") + L"_Page_Img\\Page_var.txt";

    {
        std::unique_ptr<VKBTxtParser> parser(new VKBTxtParser);
        if (parser->Load(settings) == -1) {
            UnicodeString name = ChangeFileExt(ExtractFileName(book), L"");
            SetName(name == L"launcher" ? UnicodeString(L"VKB EBook Viewer") : name);
            SetWindowState(wsMaximized);
        } else {
            SetName(StringReplace(parser->Get(L"title"), L"%26", L"&", {rfReplaceAll}));
            ApplyPageSize(*parser, settings);
            if (parser->Get(L"fullscreen") == L"true")
                SetWindowState(wsMaximized);
        }
    }

    // A book without its movie has nothing to show: the reader is told and
    // the window is never shown (the entry function asks BookOpened).
    UnicodeString movie = ChangeFileExt(book, L".swf");
    if (!IsMovieFile(movie)) {
        ShowMessage(movie + L" 파일이 없거나 손상되었습니다.\r\n책을 열 수 없습니다.");
        return;
    }
    FlashPlayer->SetMovie(movie);
    FBookOpened = true;
}

void TPlayerForm::ApplyPageSize(const VKBTxtParser& Parser, const UnicodeString& SettingsPath)
{
    // A size that is no number is reported with its file and key, and
    // counts as no size: the window opens maximised, as for a width of 0.
    auto read = [&](const wchar_t* Key) {
        int value = 0;
        if (!TryStrToInt(Parser.Get(Key), value)) {
            ShowMessage(SettingsPath + L" 파일의 " + Key + L" 값이 올바르지 않습니다.\r\n창을 최대화하여 엽니다.");
            return 0;
        }
        return value;
    };
    int width = read(L"width");
    int height = width >= 1 ? read(L"height") : 0;
    if (width >= 1 && height >= 1) {
        int w = Screen->Width() < width ? Screen->Width() : width;
        int h = Screen->Height() < height ? Screen->Height() : height;
        SetWidth(w);
        SetHeight(h);
        SetTop((Screen->Height() - Height()) / 2);
        SetLeft((Screen->Width() - Width()) / 2);
    } else {
        SetWindowState(wsMaximized);
    }
}

bool IsMovieFile(const UnicodeString& Path)
{
    HANDLE file = ::CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    unsigned char header[8] = {};
    DWORD got = 0;
    LARGE_INTEGER size{};
    bool read = ::ReadFile(file, header, sizeof(header), &got, nullptr) && ::GetFileSizeEx(file, &size);
    ::CloseHandle(file);
    if (!read || got < sizeof(header))
        return false;
    // "FWS" (uncompressed), "CWS" (zlib) or "ZWS" (LZMA), a version, and
    // the length of the whole movie; only an uncompressed file can be
    // held against that length without unpacking it.
    if ((header[0] != 'F' && header[0] != 'C' && header[0] != 'Z') || header[1] != 'W' || header[2] != 'S' ||
        header[3] == 0)
        return false;
    uint32_t length = header[4] | uint32_t(header[5]) << 8 | uint32_t(header[6]) << 16 | uint32_t(header[7]) << 24;
    return header[0] != 'F' || (length >= sizeof(header) && uint64_t(size.QuadPart) >= length);
}

void TPlayerForm::FormShow(TObject* Sender)
{
    UnicodeString page;
    if (!StartPage(ViewerCommandLine(), page))
        return;
    ShowMessage(page);
    FlashPlayer->SetVariable(L"_root.BOOKLOAD_FIRSTPAGE", page);
    ShowMessage(FlashPlayer->GetVariable(L"_root.BOOKLOAD_FIRSTPAGE"));
}

void TPlayerForm::FormClose(TObject* Sender, TCloseAction& Action)
{
    if (MessageDlg(L"종료하시겠습니까?", mtInformation, {mbYes, mbNo}, 0) == mrNo)
        Action = caNone;
    else
        Action = caFree;
}
