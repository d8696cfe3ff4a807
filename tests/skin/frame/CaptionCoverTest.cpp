// The caption cover: while a skinned form's caption changes (and while it
// is activated), a borderless window of the library's own lies over what
// the system draws of its own caption and menu bar, and goes again.  Its
// place for each kind of form, and none while the form's drawing is held
// back.
#include <algorithm>
#include <functional>
#include <vector>

#include "skin/forms/sSkinMenus.h"
#include "support/FrameFixture.h"

using namespace frametest;

namespace {

// The library's own windows (Tag -98) shown and placed while it runs: the
// cover's place, and the windows below it then, nearest first.
class TCoverWatch {
public:
    struct TShown {
        TRect Rect;
        std::vector<HWND> Below;
    };
    TCoverWatch()
    {
        Current() = this;
        FHook = ::SetWindowsHookExW(WH_CALLWNDPROC, &TCoverWatch::Proc, nullptr, ::GetCurrentThreadId());
    }
    ~TCoverWatch()
    {
        ::UnhookWindowsHookEx(FHook);
        Current() = nullptr;
    }
    TCoverWatch(const TCoverWatch&) = delete;
    TCoverWatch& operator=(const TCoverWatch&) = delete;
    std::vector<TShown> Shown;

private:
    static TCoverWatch*& Current()
    {
        static TCoverWatch* current = nullptr;
        return current;
    }
    static LRESULT CALLBACK Proc(int Code, WPARAM WParam, LPARAM LParam)
    {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(LParam);
        TCoverWatch* w = Current();
        if (Code == HC_ACTION && w && m->message == WM_WINDOWPOSCHANGED) {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(m->lParam);
            auto* form = dynamic_cast<TForm*>(FindControl(m->hwnd));
            if (form && form->Tag() == -98 && (pos->flags & SWP_SHOWWINDOW)) {
                RECT r;
                ::GetWindowRect(m->hwnd, &r);
                TShown s{TRect(r), {}};
                for (HWND h = ::GetWindow(m->hwnd, GW_HWNDNEXT); h; h = ::GetWindow(h, GW_HWNDNEXT))
                    s.Below.push_back(h);
                w->Shown.push_back(s);
            }
        }
        return ::CallNextHookEx(nullptr, Code, WParam, LParam);
    }
    HHOOK FHook = nullptr;
};

TRect WindowOf(HWND Wnd)
{
    RECT r;
    ::GetWindowRect(Wnd, &r);
    return TRect(r);
}

// The top of the client area on the screen.
int ClientTop(HWND Wnd)
{
    POINT p{0, 0};
    ::ClientToScreen(Wnd, &p);
    return p.y;
}

// The frame of the system on each side of a window: what lies beside its
// client area.
int SideFrame(HWND Wnd)
{
    RECT c;
    ::GetClientRect(Wnd, &c);
    return (WindowOf(Wnd).Width() - c.right) / 2;
}

HWND MainOf(HWND Child)
{
    return ::GetParent(::GetParent(Child));
}

class CaptionCover : public FrameTest {
protected:
    void TearDown() override
    {
        MDISkinProvider = nullptr;
        FrameTest::TearDown();
    }
};

// What a case makes (the window whose caption changes; what it made goes
// into Made, freed in reverse order), how it is told (a new caption, or
// going inactive), with its drawing held back or not, and where the cover
// is expected.
struct TCoverCase {
    const char* Name;
    bool ExtendedBorders;
    std::function<HWND(std::vector<TObject*>& Made)> Make;
    std::function<TRect(HWND Retitled)> Expected;  // none: no cover
    bool Locked = false;
    bool Deactivated = false;
};

} // namespace

// The cover lies over the rows above the client area, right above its form
// (an MDI child's above every window, its own z-order being among the
// client window's children); with extended borders the system's caption is
// outside the window's region, and the cover takes the menu bar alone, one
// row more than a menu line.  While the form's drawing is held back there is
// none: nothing would show through it anyway.
TEST_F(CaptionCover, PlacedOverWhatTheSystemDrawsOfItsCaption)
{
    auto form = [this](TFormBorderStyle Style, bool Menu) {
        return [this, Style, Menu](std::vector<TObject*>& Made) {
            TForm* f = NewForm(Style, L"Cover", [&](TForm* F) {
                if (Menu)
                    AddMenu(F, {L"File", L"Edit"});
            });
            Made.push_back(f);
            return f->Handle();
        };
    };
    // An MDI child (maximised, or behind a second child when Behind).
    auto mdi = [](bool Maximised, bool Behind = false) {
        return [Maximised, Behind](std::vector<TObject*>& Made) {
            TForm* main = nullptr;
            Application->CreateForm(main);
            Made.push_back(main);
            main->SetFormStyle(fsMDIForm);
            main->SetBounds(0, 0, 600, 450);
            AddMenu(main, {L"File"});
            main->Show();
            TForm* child = TForm::CreateNew(main);
            child->SetFormStyle(fsMDIChild);
            child->SetCaption(L"Child");
            child->SetBounds(30, 20, 240, 160);
            child->Show();
            if (Maximised)
                child->SetWindowState(wsMaximized);
            if (Behind) {
                TForm* front = TForm::CreateNew(main);
                front->SetFormStyle(fsMDIChild);
                front->SetBounds(60, 40, 240, 160);
                front->Show();
            }
            Application->ProcessMessages();
            return child->Handle();
        };
    };
    // The rows above the client area: the caption and the menu bar.
    auto header = [](HWND Wnd) {
        const TRect w = WindowOf(Wnd);
        return TRect(w.left, w.top, w.right, ClientTop(Wnd));
    };
    auto mainHeader = [header](HWND Child) { return header(MainOf(Child)); };
    // Inside the system's side frames, the menu bar's rows just above the
    // client area and one more: none without a menu.
    auto menuBar = [](int Height) {
        return [Height](HWND Wnd) {
            const TRect w = WindowOf(Wnd);
            const int frame = SideFrame(Wnd), top = ClientTop(Wnd);
            return TRect(w.left + frame, top - Height, w.right - frame, top);
        };
    };
    const TCoverCase cases[] = {
        {"sizeable", false, form(bsSizeable, false), header},
        {"dialog", false, form(bsDialog, false), header},
        {"with a menu", false, form(bsSizeable, true), header},
        {"MDI child", false, mdi(false), header},
        {"MDI child behind another", false, mdi(false, true), header},
        {"maximised MDI child: the main form's caption", false, mdi(true), mainHeader},
        {"extended borders with a menu", true, form(bsSizeable, true), menuBar(::GetSystemMetrics(SM_CYMENU))},
        {"extended borders without a menu", true, form(bsSizeable, false), menuBar(0)},
        {"deactivated", false, form(bsSizeable, false), header, false, true},
        {"deactivated, extended borders with a menu", true, form(bsSizeable, true),
         menuBar(::GetSystemMetrics(SM_CYMENU)), false, true},
        // The border window shows the caption: the system has nothing to show.
        {"deactivated, extended borders without a menu", true, form(bsSizeable, false), nullptr, false, true},
        {"locked", false, form(bsSizeable, true), nullptr, true},
        {"MDI child, its main form locked", false, mdi(false), nullptr, true},
        {"locked, deactivated", false, form(bsSizeable, true), nullptr, true, true},
    };
    for (const TCoverCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Manager->SetExtendedBorders(c.ExtendedBorders);
        std::vector<TObject*> made;
        const HWND wnd = c.Make(made);
        auto* retitled = dynamic_cast<TForm*>(FindControl(wnd));
        ASSERT_NE(retitled, nullptr);
        const bool mdiChild = retitled->FormStyle() == fsMDIChild;
        // A maximised child's caption shows in its main form's.
        const HWND covered = mdiChild && ::IsZoomed(wnd) ? MainOf(wnd) : wnd;
        TsSkinProvider* sp = ProviderOf(dynamic_cast<TForm*>(FindControl(covered)));
        ASSERT_NE(sp, nullptr);
        const HWND held = mdiChild ? MainOf(wnd) : wnd;
        if (c.Locked)
            ::SendMessageW(held, WM_SETREDRAW, 0, 0);
        {
            TCoverWatch watch;
            if (c.Deactivated)
                ::SendMessageW(wnd, WM_NCACTIVATE, FALSE, 0);
            else
                retitled->SetCaption(L"Retitled");
            if (!c.Expected) {
                EXPECT_TRUE(watch.Shown.empty());
            } else {
                ASSERT_EQ(watch.Shown.size(), 1u);
                const TCoverWatch::TShown& s = watch.Shown[0];
                EXPECT_EQ(s.Rect, c.Expected(wnd));
                ASSERT_FALSE(s.Below.empty());
                if (covered == wnd && mdiChild)
                    EXPECT_NE(std::find(s.Below.begin(), s.Below.end(), MainOf(wnd)), s.Below.end())
                        << "above the main form";
                else
                    EXPECT_EQ(s.Below[0], covered) << "right above its form";
            }
        }
        if (c.Locked)
            ::SendMessageW(held, WM_SETREDRAW, 1, 0);
        EXPECT_EQ(sp->CaptForm, nullptr) << "the cover goes again";
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            TObject* o = *it;
            FreeAndNil(o);
        }
        MDISkinProvider = nullptr;
        Application->ProcessMessages();
    }
}
