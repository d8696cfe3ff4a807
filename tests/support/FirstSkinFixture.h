// What the tests of the first skin set on a running application share: a
// manager made with no skin name (the skin it will set among its internal
// skins), the skin set as a program's button sets it followed by 0.6 s of
// the application's life, and the comparison of what a form then holds
// with the same form made under the skin (named places, the client area
// and the frame around it), the pictures kept under KV_ARTIFACTS on any
// difference.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "classlib/controls/Forms.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sSkinManager_Anim.h"
#include "skin/forms/kvDials.h"
#include "support/FakeInput.h"
#include "support/FakeTimers.h"
#include "support/Gallery.h"
#include "support/GalleryHosts.h"
#include "support/ManagerFixture.h"
#include "support/NoticeLimit.h"
#include "support/PumpMessages.h"
#include "support/WindowPicture.h"

namespace firstskin {

using namespace winpicture;

inline const bool Registered = [] {
    RegisterSkinFormsServices();
    return true;
}();

// Long enough for any fade of a skin change to end.
constexpr DWORD AfterTheSet = 600;

// Where a picture differs from its reference: the named places, the client
// area and the frame around it.
struct TPlace {
    std::string Name;
    TRect Area;
};

struct TFindings {
    std::string Places;
    TDifference Inside, Frame;
    int Compared = 0;

    bool Clean() const { return Places.empty() && Inside.Differ == 0 && Frame.Differ == 0; }
};

inline TFindings Examine(const TWindowPicture& Shown, const TWindowPicture& Reference, HWND Form, const std::vector<TPlace>& Places)
{
    TFindings f;
    for (const TPlace& p : Places) {
        const TDifference d = Compare(Shown, Reference, p.Area);
        f.Compared += d.Compared > 0;
        if (d.Differ > 0)
            f.Places += Describe(p.Name, d);
    }
    f.Inside = Compare(Shown, Reference, InsideTheFrame(Form));
    const TDifference whole = Compare(Shown, Reference, Shown.Window);
    f.Frame = {whole.Compared - f.Inside.Compared, whole.Differ - f.Inside.Differ, whole.Black - f.Inside.Black};
    return f;
}

// Checks the findings; on any difference both pictures are kept under
// KV_ARTIFACTS (Name-shown.png, Name-made-under-the-skin.png).
inline void Expect(const TFindings& F, const TWindowPicture& Shown, const TWindowPicture& Reference, const std::string& Name)
{
    EXPECT_EQ(F.Places, "") << Name << ": what differs from the form made under the skin:";
    EXPECT_EQ(F.Inside.Differ, 0) << Name << Describe("inside the frame", F.Inside);
    EXPECT_EQ(F.Frame.Differ, 0) << Name << Describe("the frame", F.Frame);
    if (!F.Clean()) {
        Save(Shown, FileName(Name) + "-shown.png");
        Save(Reference, FileName(Name) + "-made-under-the-skin.png");
    }
}

// Frees a form and lets its going run.
inline void Free(TForm*& Form)
{
    TObject* o = std::exchange(Form, nullptr);
    FreeAndNil(o);
    RunUntilIdle();
}

// The container kind named Name.
inline const gallery::TGalleryHost& HostNamed(const std::string& Name)
{
    for (const gallery::TGalleryHost& h : gallery::ContainerHosts())
        if (Name == h.Name)
            return h;
    ADD_FAILURE() << "no container kind " << Name;
    return gallery::ContainerHosts().front();
}

class FirstSkin : public testing::Test {
protected:
    // The cursor away from every control: nothing is hot.
    TFakeInput Input;
    // The fades and moving bands run on the test's clock.
    TFakeTimers Timers{&Input.Now};
    TOwned<TsSkinManager> Manager;
    TNoticeLimit Limit;

    void SetUp() override
    {
        ASSERT_TRUE(Registered);
        ASSERT_TRUE(Limit.Hooked());
        Input.Cursor = TPoint(3000, 3000);
        FreshManager();
    }
    // The application's manager: the skin it will set is among its
    // internal skins, and no skin is named yet.
    void FreshManager()
    {
        Manager.reset();
        RunUntilIdle();
        Manager.reset(New<TsSkinManager>(nullptr));
        ASSERT_EQ(DefaultManager, Manager.get());
        managertest::AddBuiltin(Manager.get());
        ASSERT_FALSE(Manager->SkinData->Active);
        // Forms show at once: a show's own fade ends by painting the whole
        // form, which would hide what the skin change left.
        Manager->AnimEffects()->FormShow()->SetActive(false);
    }
    void TearDown() override
    {
        Manager.reset();
        Application->ProcessMessages();
    }

    // The skin named as a program's button names it, then 0.6 s of the
    // application's life (its messages, its timers).
    void SetTheFirstSkin(bool Faded)
    {
        Manager->AnimEffects()->SkinChanging()->SetActive(Faded);
        Limit.Step("the first skin set", [&] {
            Manager->SetSkinName(managertest::BuiltinName());
            RunUntilIdle();
            Timers.Advance(AfterTheSet);
            RunUntilIdle();
        });
        ASSERT_TRUE(Manager->SkinData->Active);
    }

    // The gallery, its kinds in Host's container, made with no skin and
    // given the first skin, against the same gallery made under the skin.
    void ExpectTheGalleryShowsTheFirstSkin(const gallery::TGalleryHost& Host, bool Faded, const std::string& Name)
    {
        TWindowPicture shown;
        std::vector<TPlace> places;
        {
            gallery::TGallery g(Manager.get(), TPoint(0, 0), &Host);
            RunUntilIdle();
            SetTheFirstSkin(Faded);
            shown = Picture(g.Form()->Handle());
            for (const gallery::TGalleryItem& i : g.Items())
                places.push_back({i.Kind->Name, g.ScreenRect(i)});
            const TFindings self = Examine(shown, shown, g.Form()->Handle(), places);
            EXPECT_GT(self.Compared, int(places.size()) - 3) << "kinds on the form's picture";
        }
        RunUntilIdle();
        gallery::TGallery made(Manager.get(), TPoint(0, 0), &Host);
        RunUntilIdle();
        const TWindowPicture reference = Picture(made.Form()->Handle());
        ASSERT_EQ(reference.Width, shown.Width);
        ASSERT_EQ(reference.Height, shown.Height);
        Expect(Examine(shown, reference, made.Form()->Handle(), places), shown, reference, Name);
    }
};

} // namespace firstskin
