// An MDI main form freed the ways applications free it: with its children
// open (one maximised, one whose menu is merged into the bar), its
// children owned by it or by Application, skinned, unskinned or with the
// skin taken off first, or its window destroyed before the form.  Each
// ends without a fault and without a hang; a hang stops the program.
#include <windows.h>

#include <string>
#include <vector>

#include "support/FrameFixture.h"

using namespace frametest;

namespace {

// Counts the faults (access violations, illegal instructions) this thread
// takes while it lives, including those the system swallows in a callback.
class TFaultCount {
    static inline LONG Count = 0;
    static inline DWORD Thread = 0;
    PVOID FHandler;

    static LONG CALLBACK Heard(EXCEPTION_POINTERS* E)
    {
        const DWORD code = E->ExceptionRecord->ExceptionCode;
        if (::GetCurrentThreadId() == Thread &&
            (code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_ILLEGAL_INSTRUCTION))
            ::InterlockedIncrement(&Count);
        return EXCEPTION_CONTINUE_SEARCH;
    }

public:
    TFaultCount() : FHandler((Count = 0, Thread = ::GetCurrentThreadId(), ::AddVectoredExceptionHandler(1, &Heard))) {}
    ~TFaultCount() { ::RemoveVectoredExceptionHandler(FHandler); }
    TFaultCount(const TFaultCount&) = delete;
    TFaultCount& operator=(const TFaultCount&) = delete;
    static LONG Taken() { return Count; }
};

// What the children's forms are owned by, and how the main form goes.
enum class TOwner { Main, App };
enum class TEnd { Free, SkinOffThenFree, WindowFirst };

struct TTeardown {
    const char* Name;
    bool Skinned;
    TOwner Children;
    bool Maximised;
    TEnd End;
};

class MDITeardown : public FrameTest {
protected:
    // A menu of captioned entries, each with one item, by group index.
    static TMainMenu* MenuOf(TForm* Form, std::initializer_list<std::pair<const wchar_t*, int>> Entries)
    {
        auto* menu = New<TMainMenu>(Form);
        for (const auto& [caption, group] : Entries) {
            auto* item = New<TMenuItem>(Form);
            item->SetCaption(caption);
            item->SetGroupIndex(group);
            auto* sub = New<TMenuItem>(Form);
            sub->SetCaption(L"Item");
            item->Add(sub);
            menu->Items()->Add(item);
        }
        Form->SetMenu(menu);
        return menu;
    }
    // The application's MDI main form: File, Window (listing the children)
    // and Help.
    TForm* MainForm()
    {
        TForm* main = nullptr;
        Application->CreateForm(main);
        main->SetFormStyle(fsMDIForm);
        main->SetCaption(L"MDI main");
        main->SetBounds(0, 0, 640, 480);
        TMainMenu* menu = MenuOf(main, {{L"File", 0}, {L"Window", 5}, {L"Help", 9}});
        main->SetWindowMenu(menu->Items()->Items(1));
        main->Show();
        Application->ProcessMessages();
        return main;
    }
    // A child; WithMenu gives it an Edit entry that merges into the bar
    // between File and Window while it is the active one.
    static TForm* Child(TComponent* Owner, const wchar_t* Caption, bool WithMenu)
    {
        TForm* child = TForm::CreateNew(Owner);
        child->SetFormStyle(fsMDIChild);
        child->SetCaption(Caption);
        child->SetBounds(10, 10, 200, 120);
        if (WithMenu)
            MenuOf(child, {{L"Edit", 1}});
        child->Show();
        Application->ProcessMessages();
        return child;
    }
};

TEST_F(MDITeardown, AMainFormGoesWithItsChildrenOpenWithoutAFaultOrAHang)
{
    const TTeardown cases[] = {
        {"skinned, children of the main form", true, TOwner::Main, false, TEnd::Free},
        {"unskinned, children of the main form", false, TOwner::Main, false, TEnd::Free},
        {"skinned, a child maximised", true, TOwner::Main, true, TEnd::Free},
        {"unskinned, a child maximised", false, TOwner::Main, true, TEnd::Free},
        {"skinned, children of the application", true, TOwner::App, false, TEnd::Free},
        {"unskinned, children of the application, a child maximised", false, TOwner::App, true, TEnd::Free},
        {"the skin taken off first", true, TOwner::Main, false, TEnd::SkinOffThenFree},
        {"the skin taken off first, a child maximised", true, TOwner::App, true, TEnd::SkinOffThenFree},
        {"the window destroyed first", true, TOwner::Main, false, TEnd::WindowFirst},
        {"the window destroyed first, unskinned, a child maximised", false, TOwner::App, true, TEnd::WindowFirst},
    };
    for (const TTeardown& c : cases) {
        SCOPED_TRACE(c.Name);
        Manager->SetActive(c.Skinned);
        Application->ProcessMessages();
        TForm* main = MainForm();
        TComponent* owner = c.Children == TOwner::Main ? static_cast<TComponent*>(main) : Application;
        TForm* plain = Child(owner, L"Plain", false);
        TForm* merged = Child(owner, L"Merged", true);
        if (c.Maximised)
            merged->SetWindowState(wsMaximized);
        Application->ProcessMessages();
        ASSERT_EQ(main->ActiveMDIChild(), merged);
        ASSERT_EQ(main->Menu()->Merged(), merged->Menu()) << "the child's Edit merged into the bar";
        const HWND windows[] = {main->Handle(), main->ClientHandle(), plain->Handle(), merged->Handle()};

        TFaultCount faults;
        {
            TStepDeadline deadline(c.Name);
            if (c.End == TEnd::SkinOffThenFree) {
                Manager->SetActive(false);
                Application->ProcessMessages();
            }
            if (c.End == TEnd::WindowFirst)
                ::DestroyWindow(main->Handle());
            FreeAndNil(main);
            Application->ProcessMessages();
            if (c.Children == TOwner::App) {
                EXPECT_FALSE(plain->HandleAllocated()) << "the child's window went with its frame";
                FreeAndNil(plain);
                FreeAndNil(merged);
            }
            Application->ProcessMessages();
        }
        EXPECT_EQ(TFaultCount::Taken(), 0) << "faults taken in the teardown";
        for (HWND w : windows)
            EXPECT_FALSE(::IsWindow(w));
    }
}

} // namespace
