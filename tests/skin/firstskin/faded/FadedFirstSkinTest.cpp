// The first skin set on a running application with the skin change faded
// in (tests/skin/firstskin has it shown at once): while the change runs the
// forms are frozen and every control holds back its painting; once the
// fade ends every control kind in every container kind shows what the
// same form made under the skin shows, on a form the change gave its
// skinner and on a form the skinning rules leave without one.
#include <gtest/gtest.h>

#include <string>

#include "skin/core/sSkinManager.h"
#include "support/FirstSkinFixture.h"

using namespace firstskin;

namespace {

class FadedFirstSkinIn : public FirstSkin, public testing::WithParamInterface<gallery::TGalleryHost> {};

TEST_P(FadedFirstSkinIn, EveryControlInEveryContainerShowsTheFirstSkinAtOnce)
{
    ExpectTheGalleryShowsTheFirstSkin(GetParam(), true, std::string("firstskin-faded-") + GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(Containers, FadedFirstSkinIn, testing::ValuesIn(gallery::ContainerHosts()),
                         [](const testing::TestParamInfo<gallery::TGalleryHost>& I) {
                             return gallery::HostCaseName(I.param);
                         });

// Forms the skinning rules leave alone keep no skinner, but the library's
// controls on them take the skin: what the controls held back while the
// change ran is drawn once it ends (classic group frames and plain check
// glyphs are left otherwise).
TEST_F(FirstSkin, AFormLeftWithoutASkinnerShowsTheFadedInSkin)
{
    Manager->SetFSkinningRules(TkvSkinningRules{});
    ExpectTheGalleryShowsTheFirstSkin(HostNamed("group box"), true, "firstskin-left-alone");
}

} // namespace
