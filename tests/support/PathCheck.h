// The check of the tests of paths (tests/skin/paths and paths/more, each
// half of the rows of support/PathRows.h): once the row's path has run,
// with the messages handled and nothing painted, printed or updated by the
// test, every form of the path (frame, menu line, every control) shows
// what the same forms made fresh in the path's final state and shown the
// same way show.  On any difference both pictures are kept under
// KV_ARTIFACTS, named after the row.  A program includes this once and
// instantiates its rows.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "skin/controls/sButton.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sSkinManager_Anim.h"
#include "skin/forms/kvDials.h"
#include "support/FakeInput.h"
#include "support/FakeTimers.h"
#include "support/HostileSkin.h"
#include "support/ManagerFixture.h"
#include "support/ModalSteps.h"
#include "support/NoticeLimit.h"
#include "support/PathRows.h"
#include "support/PathScene.h"
#include "support/WindowPicture.h"

namespace paths {

using namespace winpicture;
using table::B;
using table::O;
using table::S;

inline const bool Registered = [] {
    RegisterSkinFormsServices();
    return true;
}();

// Long enough for any fade of a skin change to end.
constexpr DWORD AfterEachStep = 600;

// A top-level form's picture once its path has run, and the places
// compared on it.
struct TLook {
    std::string Role;
    HWND Wnd = nullptr;
    TWindowPicture Picture;
    std::vector<std::pair<std::string, TRect>> Places;
};

inline std::vector<TLook> Looks(const TScene& Scene)
{
    std::vector<TLook> looks;
    for (const TScene::TTopLevel& t : Scene.TopLevels()) {
        TLook l;
        l.Role = t.Role;
        l.Wnd = t.Form->Handle();
        l.Picture = Picture(l.Wnd);
        BlackOutsideTheRegion(l.Picture, l.Wnd);
        l.Places = Scene.Places(t.Form);
        looks.push_back(std::move(l));
    }
    return looks;
}

// The built-in skin's master bitmap with red and blue exchanged: another
// skin, whose every picture differs.
inline std::string SwapRedAndBlue(std::string Bmp)
{
    const auto i32 = [&](std::size_t At) {
        int32_t v;
        std::memcpy(&v, Bmp.data() + At, 4);
        return v;
    };
    const int32_t bits = i32(10), width = i32(18), height = std::abs(i32(22));
    const int depth = uint8_t(Bmp[28]) | (uint8_t(Bmp[29]) << 8);
    EXPECT_TRUE(depth == 24 || depth == 32) << "the master bitmap's depth " << depth;
    const std::size_t pixel = std::size_t(depth / 8), row = ((std::size_t(width) * std::size_t(depth) + 31) / 32) * 4;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            char* p = Bmp.data() + bits + std::size_t(y) * row + std::size_t(x) * pixel;
            std::swap(p[0], p[2]);
        }
    return Bmp;
}

// The folder of the other skin, made once.
inline const std::wstring& OtherSkinFolder()
{
    static hostiletest::THostileSkin folder;
    static const bool made = [] {
        folder.Add(OtherSkinName, SwapRedAndBlue(hostiletest::BuiltinMaster()), hostiletest::BuiltinOptions());
        return true;
    }();
    EXPECT_TRUE(made);
    return folder.Dir.Path();
}

class Paths : public testing::TestWithParam<int> {
protected:
    // The cursor away from every control: nothing is hot.
    TFakeInput Input;
    // The fades and moving bands run on the test's clock.
    TFakeTimers Timers{&Input.Now};
    TOwned<TsSkinManager> Manager;
    TNoticeLimit Limit;

    const TRow& Row() const { return Rows[GetParam()]; }

    void SetUp() override
    {
        ASSERT_TRUE(Registered);
        ASSERT_TRUE(Limit.Hooked());
        Input.Cursor = TPoint(3000, 3000);
    }
    void TearDown() override
    {
        Manager.reset();
        Application->ProcessMessages();
    }

    // The application's manager, owned by Owner, with no skin named: the
    // built-in skin among its internal skins, the other skin's folder set,
    // its standard classes named, forms shown at once (a show's own fade
    // ends by painting the whole form, which would hide what the path
    // left), a skin change faded in when Faded.
    static TsSkinManager* NewManager(TComponent* Owner, bool Faded)
    {
        auto* m = New<TsSkinManager>(Owner);
        EXPECT_EQ(DefaultManager, m);
        managertest::AddBuiltin(m);
        m->SetSkinDirectory(OtherSkinFolder());
        gallery::NameStandardClasses(m);
        m->AnimEffects()->FormShow()->SetActive(false);
        m->AnimEffects()->SkinChanging()->SetActive(Faded);
        return m;
    }
    // The application's manager made before its forms, Skin already named
    // when given (none made when Make is false: the first form makes it).
    void FreshManager(TSkin Skin, bool Faded, bool Make = true)
    {
        Manager.reset();
        RunUntilIdle();
        if (!Make)
            return;
        Manager.reset(NewManager(nullptr, Faded));
        if (Skin == TSkin::Builtin)
            Manager->SetSkinName(managertest::BuiltinName());
        else if (Skin == TSkin::Other)
            Manager->SetSkinName(OtherSkinName);
        ASSERT_EQ(Manager->SkinData->Active, Skin != TSkin::None);
    }

    using TSteps = std::vector<std::pair<std::string, std::function<void()>>>;

    // What the user and the application do on the row's path, once its
    // forms are shown.
    TSteps PathSteps(TScene& Scene) const
    {
        const TRow& r = Row();
        TSteps steps;
        const auto click = [&](const char* Name, TBarButton Button) {
            steps.push_back({Name, [&Scene, Button] { Scene.Click(Button); }});
        };
        const auto windowState = [&](const char* Name, TWindowState State) {
            steps.push_back({Name, [&Scene, State] { Scene.Looked()->SetWindowState(State); }});
        };
        const auto sysCommand = [&](const char* Name, WPARAM Command) {
            steps.push_back({Name, [&Scene, Command] {
                                 ::PostMessageW(Scene.TopLevel()->Handle(), WM_SYSCOMMAND, Command, 0);
                             }});
        };
        if (r.Between == B::FocusMoved && (r.Source == S::Button || r.Source == S::Faded))
            click("the focus moved with no skin on", bbNothing);
        if (r.Between == B::MaximisedBefore && r.Source != S::Again)
            windowState("the child maximised", wsMaximized);
        switch (r.Source) {
        case S::Constructor:
            break;
        case S::Button:
        case S::Faded:
            click("the first skin set", bbOn);
            break;
        case S::Changed:
            click("the other skin set", bbOther);
            break;
        case S::Removed:
            if (r.Between == B::FocusMoved) {
                click("the skin taken off", bbOff);
                click("the focus moved with no skin on", bbNothing);
            } else {
                click("the skin taken off", bbToggle);
            }
            break;
        case S::Again:
            if (r.Between == B::FocusMoved) {
                click("the skin taken off", bbOff);
                click("the skin put back from another button", bbOn);
            } else {
                click("the skin taken off", bbToggle);
                if (r.Between == B::MaximisedBefore)
                    windowState("the child maximised", wsMaximized);
                click("the skin put back", bbToggle);
            }
            break;
        }
        if (r.Between == B::MinimiseRestore) {
            sysCommand("minimised", SC_MINIMIZE);
            sysCommand("restored", SC_RESTORE);
        }
        if (r.Between == B::MaximisedBefore)
            windowState("the child restored", wsNormal);
        if (r.Between == B::MaximisedAfter)
            windowState("the child maximised", wsMaximized);
        return steps;
    }

    // Makes the scene, runs Steps (each followed by its messages and
    // 0.6 s of the application's life) and answers what its forms show: a
    // modal form is shown modally and looked at from inside its loop.
    std::vector<TLook> Run(TScene& Scene, const TSteps& Steps)
    {
        std::vector<TLook> looks;
        Scene.Make();
        if (Row().Owner != O::Modal) {
            for (const auto& [name, step] : Steps)
                Limit.Step(name, [&] {
                    step();
                    RunUntilIdle();
                    Timers.Advance(AfterEachStep);
                    RunUntilIdle();
                });
            if (Steps.empty()) {
                Timers.Advance(AfterEachStep);
                RunUntilIdle();
            }
            return Looks(Scene);
        }
        modaltest::TIdleSteps idle(pump::LongWaitMs);
        const auto then = [&](const std::function<void()>& Step) {
            idle.Then(Step).Then([&] { Timers.Advance(AfterEachStep); });
        };
        if (Row().Between == B::OwnSkinnerBehind)
            then([&] { Scene.ShowFront(); });
        for (const auto& step : Steps)
            then(step.second);
        then([] {});
        idle.Then([&] {
            looks = Looks(Scene);
            Scene.Looked()->SetModalResult(mrOk);
        });
        Scene.Looked()->ShowModal();
        EXPECT_TRUE(idle.Done()) << "the modal form closed before its path ran";
        return looks;
    }
};

TEST_P(Paths, EveryFormLooksAsTheSameFormsMadeInTheFinalState)
{
    const TRow& row = Row();
    const std::string name = "paths-" + NameOf(row);
    const bool faded = row.Source == S::Faded;
    // A skin that comes from the constructor comes with the manager the
    // first form makes.
    FreshManager(TSkin::None, faded, row.Source == S::Button || faded);
    std::vector<TLook> shown;
    int lookedFocus = -1, frontFocus = -1;
    {
        TScene path(Manager.get(), [faded](TComponent* Owner) { return NewManager(Owner, faded); }, row,
                    ContentsOf(GetParam()), false, managertest::BuiltinName());
        shown = Run(path, PathSteps(path));
        lookedFocus = path.LookedFocus;
        frontFocus = path.FrontFocus;
    }
    ASSERT_FALSE(shown.empty());
    FreshManager(FinalSkin(row.Source), false);
    TScene made(Manager.get(), nullptr, row, ContentsOf(GetParam()), true, managertest::BuiltinName());
    made.LookedFocus = lookedFocus;
    made.FrontFocus = frontFocus;
    const std::vector<TLook> reference = Run(made, {});
    // The forms fit the screen: only a tall row's form scrolls.
    ASSERT_EQ(made.Scrolls(), row.Tall);
    ASSERT_EQ(reference.size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        const TLook& s = shown[i];
        const TLook& r = reference[i];
        SCOPED_TRACE(s.Role);
        ASSERT_EQ(s.Role, r.Role);
        const std::string file = FileName(name + "-" + s.Role);
        if (s.Picture.Width != r.Picture.Width || s.Picture.Height != r.Picture.Height) {
            ADD_FAILURE() << name << ", the " << s.Role << ": " << s.Picture.Width << " x " << s.Picture.Height
                          << " pixels, made fresh " << r.Picture.Width << " x " << r.Picture.Height;
            Save(s.Picture, file + "-shown.png");
            Save(r.Picture, file + "-made-fresh.png");
            continue;
        }
        std::string places;
        for (const auto& [placeName, area] : s.Places)
            if (const TDifference d = Compare(s.Picture, r.Picture, area); d.Differ > 0)
                places += Describe(placeName, d);
        const TDifference inside = Compare(s.Picture, r.Picture, InsideTheFrame(r.Wnd));
        const TDifference whole = Compare(s.Picture, r.Picture, s.Picture.Window);
        const TDifference frame{whole.Compared - inside.Compared, whole.Differ - inside.Differ,
                                whole.Black - inside.Black};
        EXPECT_EQ(places, "") << name << ", the " << s.Role << ": what differs from the same form made fresh:";
        EXPECT_EQ(inside.Differ, 0) << name << ", the " << s.Role << Describe("inside the frame", inside);
        EXPECT_EQ(frame.Differ, 0) << name << ", the " << s.Role << Describe("the frame", frame);
        if (!places.empty() || whole.Differ > 0) {
            Save(s.Picture, file + "-shown.png");
            Save(r.Picture, file + "-made-fresh.png");
        }
    }
}

} // namespace paths
