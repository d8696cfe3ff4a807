// The PNG suite through the decoding core: every valid image with its size,
// format and pixels; every damaged one rejected.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/native/png/PngTestSupport.h"

namespace {

// The suite directory found under KV_FIXTURES; an empty string means it was not found, which both
// tests assert against before reading anything.
std::string Suite()
{
    return pngsuite::SuiteDir(KV_FIXTURES);
}

} // namespace

TEST(PngSuite, EveryValidImageDecodesToTheReferencePixels)
{
    const std::string dir = Suite();
    ASSERT_FALSE(dir.empty()) << "PNG suite not found";
    const auto entries = pngsuite::Entries(dir);
    // The rules list exactly 100 valid images, so a suite with files added or lost fails here
    // rather than being compared in part.
    ASSERT_EQ(entries.size(), 100u);
    for (const pngsuite::Entry& e : entries) {
        SCOPED_TRACE(e.File);
        pngtest::Decoding d;
        ASSERT_NO_THROW(d.Run(pngsuite::ReadFile(dir + "/" + e.File)));
        const TImageProperties& p = d.Decoder.ImageProperties();
        EXPECT_EQ(p.Width, uint32_t(e.Width));
        EXPECT_EQ(p.Height, uint32_t(e.Height));
        EXPECT_EQ(p.Interlaced, e.Interlace == 1);
        // Gamma handling is expected exactly when the suite entry carries a non-zero gamma value.
        EXPECT_EQ(p.Options.Contains(ioUseGamma), e.Gamma != 0);
        const std::vector<uint8_t> reference = pngsuite::Expected(dir, e);
        const std::vector<uint8_t> want = pngsuite::ReaderPixels(e, reference);
        EXPECT_EQ(d.Image.Layout.BitsPerPixel, pngsuite::ReaderBits(e, reference));
        const std::vector<uint8_t> got = pngsuite::ToRGBA(d.Image.ToDecoded());
        // An empty string means every pixel matched; otherwise the failure message describes the
        // first difference.
        EXPECT_EQ(pngsuite::FirstDifference(got, want, e.Width), "");
    }
}

TEST(PngSuite, EveryDamagedFileIsRejected)
{
    const std::string dir = Suite();
    ASSERT_FALSE(dir.empty());
    int count = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir + "/corrupt")) {
        SCOPED_TRACE(f.path().string());
        pngtest::Decoding d;
        EXPECT_THROW(d.Run(pngsuite::ReadFile(f.path().string())), Exception);
        ++count;
    }
    // The 14 damaged files must all be seen, so an emptied directory cannot pass.
    EXPECT_EQ(count, 14);
}
