// A form's skinner reads the form as it stands when it starts, whichever
// way the form got the skin: made under it, the skin named in the form's
// constructor (as docs/using-the-library.md's sample does, the form the
// application's main form), the skin set on the running application or
// while the form was minimised; the fade of the skin change off and on; a
// minimise and restore after.
// Read once the messages have run and compared with the same form made
// under the skin and shown the same way: an auto-scrolling form's bars
// (the skin's, not the system's) and an MDI main form's menu line (every
// entry drawn).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "classlib/controls/Forms.h"
#include "classlib/controls/Menus.h"
#include "classlib/controls/StdCtrls.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sSkinManager_Anim.h"
#include "skin/forms/sSkinProvider.h"
#include "support/FirstSkinFixture.h"
#include "support/TextInk.h"

using namespace firstskin;

namespace {

using TContents = std::function<void(TForm*)>;

// The application's main form as the sample makes it (Application's
// CreateForm): its place, the skin named when Next names a manager, then
// its contents (or its contents first, which makes its window there).
struct TMaking {
    TsSkinManager* NamesTheSkin = nullptr;
    TContents Contents;
    bool ContentsFirst = false;
};

class TWriterForm : public TForm {
public:
    static TMaking& Next()
    {
        static TMaking next;
        return next;
    }

    explicit TWriterForm(TComponent* Owner) : TForm(Owner, 0)
    {
        SetCaption(L"Main form");
        SetBounds(40, 40, 320, 240);
        if (Next().ContentsFirst)
            Next().Contents(this);
        if (Next().NamesTheSkin)
            Next().NamesTheSkin->SetSkinName(managertest::BuiltinName());
        if (!Next().ContentsFirst)
            Next().Contents(this);
    }
};

// Where the form's skin comes from.
enum class TSkinFrom {
    MadeUnderIt,
    NamedInTheConstructor,
    NamedAfterTheContents,
    SetAfterTheShow,
    SetWhileMinimised, // then restored
};

struct TPath {
    const char* Name;
    TSkinFrom From;
    bool Faded;                // the skin change fades in
    bool MinimisedAndRestored; // afterwards
};

const TPath Paths[] = {
    {"made under the skin", TSkinFrom::MadeUnderIt, false, false},
    {"made under the skin, minimised and restored", TSkinFrom::MadeUnderIt, false, true},
    {"named in the constructor", TSkinFrom::NamedInTheConstructor, false, false},
    {"named in the constructor, faded", TSkinFrom::NamedInTheConstructor, true, false},
    {"named in the constructor, minimised and restored", TSkinFrom::NamedInTheConstructor, false, true},
    {"named in the constructor after the contents", TSkinFrom::NamedAfterTheContents, false, false},
    {"set after the show", TSkinFrom::SetAfterTheShow, false, false},
    {"set after the show, faded", TSkinFrom::SetAfterTheShow, true, false},
    {"set after the show, minimised and restored", TSkinFrom::SetAfterTheShow, false, true},
    {"set after the show, faded, minimised and restored", TSkinFrom::SetAfterTheShow, true, true},
    {"set while minimised, then restored", TSkinFrom::SetWhileMinimised, false, false},
    {"set while minimised, faded, then restored", TSkinFrom::SetWhileMinimised, true, false},
};

// A button far below the form's bottom: the form scrolls.
void TallContents(TForm* Form)
{
    auto* b = New<TButton>(Form);
    b->SetParent(Form);
    b->SetBounds(16, 400, 100, 24);
    b->SetCaption(L"Below");
}

// An MDI main form whose main menu's Window entry lists the children.
void MDIContents(TForm* Form)
{
    Form->SetFormStyle(fsMDIForm);
    auto* menu = New<TMainMenu>(Form);
    for (const wchar_t* caption : {L"File", L"Window", L"Help"}) {
        auto* item = New<TMenuItem>(Form);
        item->SetCaption(caption);
        auto* sub = New<TMenuItem>(Form);
        sub->SetCaption(L"Item");
        item->Add(sub);
        menu->Items()->Add(item);
    }
    // A child's entries of group 1 go between File and Window.
    menu->Items()->Items(1)->SetGroupIndex(5);
    menu->Items()->Items(2)->SetGroupIndex(9);
    Form->SetMenu(menu);
    Form->SetWindowMenu(menu->Items()->Items(1));
}

// An MDI child with a menu of its own, which merges into the main form's
// bar while the child is active.
void ChildWithItsMenu(TForm* Main)
{
    TForm* child = TForm::CreateNew(Main);
    child->SetFormStyle(fsMDIChild);
    child->SetCaption(L"Child");
    child->SetBounds(10, 10, 200, 120);
    auto* menu = New<TMainMenu>(child);
    auto* item = New<TMenuItem>(child);
    item->SetCaption(L"Edit");
    item->SetGroupIndex(1);
    auto* sub = New<TMenuItem>(child);
    sub->SetCaption(L"Item");
    item->Add(sub);
    menu->Items()->Add(item);
    child->SetMenu(menu);
    child->Show();
}

// The form's vertical bar (screen coordinates): the right edge of its
// client area, as wide as the system's bar.
TRect VerticalBar(HWND Form)
{
    const TRect inside = InsideTheFrame(Form);
    return TRect(inside.right - ::GetSystemMetrics(SM_CXVSCROLL), inside.top, inside.right, inside.bottom);
}

// The entries of the form's menu bar where the system places them (screen
// coordinates).
std::vector<TPlace> MenuEntries(HWND Form)
{
    std::vector<TPlace> places;
    const HMENU bar = ::GetMenu(Form);
    for (int i = 0, n = ::GetMenuItemCount(bar); i < n; ++i) {
        RECT r{};
        ::GetMenuItemRect(Form, bar, UINT(i), &r);
        places.push_back({"menu entry " + std::to_string(i), r});
    }
    return places;
}

// The pixels of Area (screen coordinates) that stand out from their row's
// commonest colour: a caption's letters on a plain line.
int InkIn(const TWindowPicture& P, const TRect& Area)
{
    int ink = 0;
    for (int y = Area.top; y < Area.bottom; ++y) {
        std::vector<uint32_t> row;
        for (int x = Area.left; x < Area.right; ++x)
            row.push_back(P.At(x - P.Window.left, y - P.Window.top));
        uint32_t ground = 0;
        int most = 0;
        for (uint32_t c : row)
            if (const int n = int(std::count(row.begin(), row.end(), c)); n > most) {
                most = n;
                ground = c;
            }
        for (uint32_t c : row)
            ink += textink::Distance(c, ground) >= 120;
    }
    return ink;
}

// What the window shows: its picture with the pixels its window region
// leaves out (the skin's rounded corners) blacked, whatever its surface
// holds there.
TWindowPicture Shows(HWND Form)
{
    TWindowPicture p = Picture(Form);
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    if (::GetWindowRgn(Form, region) != ERROR)
        for (int y = 0; y < p.Height; ++y)
            for (int x = 0; x < p.Width; ++x)
                if (!::PtInRegion(region, x, y))
                    p.Pixels[std::size_t(y) * std::size_t(p.Width) + std::size_t(x)] = 0;
    ::DeleteObject(region);
    return p;
}

std::string WithoutCommas(std::string S)
{
    S.erase(std::remove(S.begin(), S.end(), ','), S.end());
    return S;
}

class SkinnerStart : public FirstSkin {
protected:
    // The form made along Path as the application's main form and shown;
    // its picture once the messages have run.
    TWindowPicture Along(const TPath& Path, const TContents& Contents, const TContents& Then)
    {
        FreshManager();
        Manager->AnimEffects()->SkinChanging()->SetActive(Path.Faded);
        if (Path.From == TSkinFrom::MadeUnderIt) {
            Manager->SetSkinName(managertest::BuiltinName());
            RunUntilIdle();
        }
        const bool named =
            Path.From == TSkinFrom::NamedInTheConstructor || Path.From == TSkinFrom::NamedAfterTheContents;
        TForm* form = MainForm(named ? Manager.get() : nullptr, Contents, Then,
                               Path.From == TSkinFrom::NamedAfterTheContents);
        if (Path.From == TSkinFrom::SetWhileMinimised)
            Command(form, SC_MINIMIZE);
        if (Path.From == TSkinFrom::SetAfterTheShow || Path.From == TSkinFrom::SetWhileMinimised)
            SetTheFirstSkin(Path.Faded);
        Timers.Advance(AfterTheSet);
        RunUntilIdle();
        if (Path.MinimisedAndRestored)
            Command(form, SC_MINIMIZE);
        if (Path.MinimisedAndRestored || Path.From == TSkinFrom::SetWhileMinimised)
            Command(form, SC_RESTORE);
        EXPECT_NE(GetSkinProvider(form), nullptr) << Path.Name;
        const TWindowPicture seen = Shows(form->Handle());
        Free(form);
        return seen;
    }
    // A system command (minimise, restore) as the caption buttons give it.
    static void Command(TForm* Form, WPARAM Which)
    {
        ::SendMessageW(Form->Handle(), WM_SYSCOMMAND, Which, 0);
        RunUntilIdle();
        EXPECT_EQ(::IsIconic(Form->Handle()) != 0, Which == SC_MINIMIZE);
    }
    // Then gets the form once it shows.
    TForm* MainForm(TsSkinManager* NamesTheSkin, const TContents& Contents, const TContents& Then,
                    bool ContentsFirst = false)
    {
        EXPECT_EQ(Application->MainForm(), nullptr);
        TWriterForm::Next() = {NamesTheSkin, Contents, ContentsFirst};
        TWriterForm* form = nullptr;
        Application->CreateForm(form);
        form->Show();
        RunUntilIdle();
        if (Then) {
            Then(form);
            RunUntilIdle();
        }
        return form;
    }
    // Every path against the same form made under the skin and shown.
    // Reference checks that the reference shows what the skin draws.
    void ExpectEveryPathAsMadeUnderTheSkin(const std::string& Name, const TContents& Contents,
                                           const std::function<std::vector<TPlace>(HWND)>& Places,
                                           const std::function<void(const TWindowPicture&, HWND)>& Reference,
                                           const TContents& Then = nullptr)
    {
        std::vector<std::pair<const TPath*, TWindowPicture>> seen;
        for (const TPath& p : Paths)
            seen.emplace_back(&p, Along(p, Contents, Then));
        FreshManager();
        Manager->SetSkinName(managertest::BuiltinName());
        RunUntilIdle();
        TForm* made = MainForm(nullptr, Contents, Then);
        const TWindowPicture reference = Shows(made->Handle());
        Reference(reference, made->Handle());
        const std::vector<TPlace> places = Places(made->Handle());
        for (const auto& [path, picture] : seen) {
            SCOPED_TRACE(path->Name);
            ASSERT_EQ(picture.Width, reference.Width);
            ASSERT_EQ(picture.Height, reference.Height);
            Expect(Examine(picture, reference, made->Handle(), places), picture, reference,
                   Name + "-" + FileName(WithoutCommas(path->Name)));
        }
        Free(made);
    }
};

// The pixels of the vertical bar, row by row from the client area's top.
std::vector<uint32_t> BarPixels(const TWindowPicture& P, HWND Form)
{
    std::vector<uint32_t> px;
    const TRect bar = VerticalBar(Form);
    for (int y = bar.top; y < bar.bottom; ++y)
        for (int x = bar.left; x < bar.right; ++x)
            px.push_back(P.At(x - P.Window.left, y - P.Window.top));
    return px;
}

// The system's bar: the same contents on a form the skin leaves alone,
// with the same client area.
std::vector<uint32_t> SystemBar(HWND Like)
{
    RECT like{};
    ::GetClientRect(Like, &like);
    TForm* plain = TForm::CreateNew(Application);
    plain->SetTag(-98);
    plain->SetBounds(400, 40, 320, 240);
    TallContents(plain);
    plain->Show();
    RunUntilIdle();
    RECT r{};
    ::GetClientRect(plain->Handle(), &r);
    plain->SetBounds(plain->Left(), plain->Top(), plain->Width() + like.right - r.right,
                     plain->Height() + like.bottom - r.bottom);
    RunUntilIdle();
    const std::vector<uint32_t> bar = BarPixels(Picture(plain->Handle()), plain->Handle());
    Free(plain);
    return bar;
}

// The client area's width of a form of the same size with nothing to
// scroll, made under the skin.
int UnscrolledClientWidth()
{
    TForm* plain = TForm::CreateNew(Application);
    plain->SetBounds(400, 40, 320, 240);
    plain->Show();
    RunUntilIdle();
    RECT r{};
    ::GetClientRect(plain->Handle(), &r);
    Free(plain);
    return int(r.right);
}

// An auto-scrolling form (a control below its bottom) shows the skin's
// vertical bar at its first show and after a minimise and restore, however
// it got the skin: the skinner the hook starts at the form's first
// non-client message hears nothing of the show, and the frame laid out
// again as the restored form's region is cut must keep the bar's room.
TEST_F(SkinnerStart, AScrollingFormShowsTheSkinsBarWhicheverWayItGotTheSkin)
{
    ExpectEveryPathAsMadeUnderTheSkin(
        "scrolling", TallContents,
        [](HWND Form) { return std::vector<TPlace>{{"the vertical bar", VerticalBar(Form)}}; },
        [](const TWindowPicture& Reference, HWND Form) {
            ASSERT_TRUE(::GetWindowLongW(Form, GWL_STYLE) & WS_VSCROLL) << "the form scrolls";
            RECT client{};
            ::GetClientRect(Form, &client);
            ASSERT_LT(int(client.right), UnscrolledClientWidth()) << "the bar has its room";
            EXPECT_GT(InkIn(Reference, VerticalBar(Form)), 20) << "the bar shows its arrows";
            const std::vector<uint32_t> skinned = BarPixels(Reference, Form), system = SystemBar(Form);
            ASSERT_EQ(skinned.size(), system.size());
            int same = 0;
            for (std::size_t i = 0; i < skinned.size(); ++i)
                same += skinned[i] == system[i];
            EXPECT_LT(same * 2, int(skinned.size())) << "the bar is the skin's, not the system's: " << same << " of "
                                                     << skinned.size() << " pixels as the system draws them";
        });
}

// An MDI main form shows every entry of its menu line, however it got the
// skin: alone, and with a child whose menu merges into the bar.  The
// window list's refresh paints the line before the system has laid out the
// bar the skin has just made owner-drawn, its entries without places yet.
TEST_F(SkinnerStart, AnMDIMainFormShowsItsMenuLineWhicheverWayItGotTheSkin)
{
    const struct {
        const char* Name;
        TContents Then;
        std::size_t Entries;
    } cases[] = {{"alone", nullptr, 3}, {"with a child", ChildWithItsMenu, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectEveryPathAsMadeUnderTheSkin(
            std::string("mdi-menu-line-") + FileName(c.Name), MDIContents, MenuEntries,
            [&](const TWindowPicture& Reference, HWND Form) {
                const std::vector<TPlace> entries = MenuEntries(Form);
                ASSERT_EQ(entries.size(), c.Entries);
                for (const TPlace& e : entries)
                    EXPECT_GT(InkIn(Reference, e.Area), 10) << e.Name << " shows its caption";
            },
            c.Then);
    }
}

} // namespace
