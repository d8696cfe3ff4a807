// Damaged skins are refused with an exception of the class library, and the
// skin that was loaded before stays whole: its tables, images, global
// values and indexes, the announced state, and aSkinChanging cleared.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "classlib/rtl/IniFiles.h"
#include "skin/base/kvSkinPack.h"
#include "skin/core/sSkinManager_Stored.h"
#include "skin/core/sStyleSimply.h"
#include "support/LoadTestUtil.h"
#include "tests/support/ResourceCount.h"

using namespace loadtest;

namespace {

// The skin every damage test starts from has two sections, GLOBALINFO and BUTTON, and four images:
// an "@" region of the master bitmap, a bitmap border, a PNG glyph and a JPEG pattern. Each damage
// test edits one substring of this text through Replace, so a refusal can be pinned on that edit
// alone.
const std::string GoodOptions =
    "[GLOBALINFO]\r\nVERSION=6.0\r\nMASTERBITMAP=MASTER.BMP\r\nBOXCHECKED=@0010 0020 0040 0060 3 1\r\n"
    "[BUTTON]\r\nCOLOR=255\r\nBORDERSMASK=!B.BMP!3!1!0\r\nGLYPHMASK=!G.PNG!1!0!2\r\nPATTERN=P.JPG\r\n";

// Writes the options text and every image file GoodOptions names. Altered text still comes with
// intact images, so only the description is damaged. Image tests instead pass the good text and
// damage a file afterwards.
void WriteGoodSkin(const TSkinFolder& f, const std::string& Options = GoodOptions)
{
    f.Options(Options);
    f.Bmp(L"MASTER.BMP", Solid(64, 64, Rgb(90, 90, 200)).get());
    f.Bmp(L"B.BMP", Solid(30, 20, Rgb(200, 90, 90)).get());
    f.Png(L"G.PNG", PngBytes(8, 8, [](int, int) { return Rgb(10, 20, 30, 40); }));
    f.CopyJpeg(L"pattern299.jpg", L"P.JPG");
}

// Replaces only the first occurrence of From. From must occur in Text: otherwise find gives npos,
// and std::string::replace throws std::out_of_range for a position past the end.
std::string Replace(std::string Text, const std::string& From, const std::string& To)
{
    Text.replace(Text.find(From), From.size(), To);
    return Text;
}

// Reads Options.dat into a memory ini and loads it with default settings. The folder is the skin
// path, so image names in the text are looked up in that folder.
void LoadFolder(TsSkinStore& s, const TSkinFolder& f)
{
    TMemIniFile ini(f.File(L"Options.dat"));
    TsSkinSource src;
    src.SkinFile = &ini;
    src.SkinPath = f.SkinPath();
    s.LoadSkin(src, {});
}

// Everything a failed load must leave as it was.
struct Snapshot {
    // Section names in table order, so a reordering also counts as a change.
    std::vector<UnicodeString> Sections;
    // Addresses, not pixels: mask bitmaps first, then pattern images. A load that rebuilt an image
    // with the same content still shows as a change, and so does one that moved an entry from one
    // table to the other.
    std::vector<const void*> Images;
    const void* Master;
    double Version;
    UnicodeString Path;
    // Compared byte for byte in operator==, so every index it holds must match.
    TConstantSkinData Const;

    // Fills the members in declaration order. The two vectors start empty and are filled from the
    // store's tables.
    static Snapshot Of(TTestStore& s)
    {
        Snapshot n{{}, {}, s.MasterBitmap, s.Data.Version, s.Data.SkinPath, s.ConstData};
        for (const TsGeneralData& g : s.gd)
            n.Sections.push_back(g.ClassName);
        for (const TsMaskData& m : s.ma)
            n.Images.push_back(m.Bmp);
        for (const TsPatternData& p : s.pa)
            n.Images.push_back(p.Img);
        return n;
    }
    bool operator==(const Snapshot& o) const
    {
        return Sections == o.Sections && Images == o.Images && Master == o.Master && Version == o.Version &&
               Path == o.Path && std::memcmp(&Const, &o.Const, sizeof(Const)) == 0;
    }
};

// Each test starts from a store that holds the good skin and is marked active. ExpectRefused then
// checks that a refused load keeps both.
class Damaged : public ::testing::Test {
protected:
    TSkinFolder good;
    TTestStore store;

    void SetUp() override
    {
        WriteGoodSkin(good);
        LoadFolder(store, good);
        store.Data.Active = true;
        // The four images include the 299-pixel JPEG, which the loader turns into a texture entry
        // rather than a pattern.
        ASSERT_EQ(store.gd.size(), 2u);
        ASSERT_EQ(store.ma.size(), 4u);
    }

    // Load must fail with an exception of the class library and change
    // nothing.
    void ExpectRefused(const std::string& What, const std::function<void()>& Load)
    {
        // Labels every failure below with the damaged value or file name, since the callers run
        // many cases in one loop.
        SCOPED_TRACE(What);
        const Snapshot before = Snapshot::Of(store);
        bool refused = false;
        try {
            // The scope sets aSkinChanging while it lives. It is a local of the try block, so it
            // is destroyed during unwinding before any handler runs. The check after the handlers
            // therefore shows that the flag is cleared on the failing path too.
            TsSkinChangeScope change(store.SkinData);
            EXPECT_TRUE(aSkinChanging);
            Load();
        } catch (const Exception& e) {
            // Only a class-library exception with a message counts. A Load that returns normally
            // leaves refused false.
            refused = !e.Message().empty();
        } catch (...) {
            // Any other exception type is caught here, so it fails this case without ending the
            // caller's loop.
            ADD_FAILURE() << "an exception outside the class library's family";
        }
        EXPECT_TRUE(refused);
        // The snapshot taken before must match exactly: the same sections, the same image objects,
        // master, version and path, and the same constant indexes.
        EXPECT_TRUE(Snapshot::Of(store) == before);
        EXPECT_FALSE(aSkinChanging);
        EXPECT_TRUE(store.Data.Active);
    }
};

TEST_F(Damaged, DescriptionsWithBadNumbersOrNoFramesAreRefused)
{
    // Each pair swaps one substring of GoodOptions. The edits are a letter inside an "@" number,
    // an "@" region cut to three numbers, a border frame count of 0, a negative second number, the
    // border rewritten as a "^" region, a SHADOW1OFFSET given as text, and a GRADIENTDATA whose
    // second field is not a number.
    const std::pair<std::string, std::string> edits[] = {
        {"@0010 0020 0040 0060 3 1", "@00x0 0020 0040 0060 3 1"},
        {"@0010 0020 0040 0060 3 1", "@0010 0020 0040"},
        {"!B.BMP!3!1!0", "!B.BMP!0!1!0"},
        {"!B.BMP!3!1!0", "!B.BMP!3!-1!0"},
        {"!B.BMP!3!1!0", "^0000 0000 0030 0020 0000 0000 0000 0000 0 1 4 0"},
        {"VERSION=6.0", "VERSION=6.0\r\nSHADOW1OFFSET=two"},
        {"COLOR=255", "GRADIENTDATA=255;x;100;0;0"},
    };
    for (const auto& e : edits) {
        // Each case gets a fresh folder that holds the good images and one edit. The store keeps
        // the skin from SetUp throughout, since every refused load must leave it as it was.
        TSkinFolder bad;
        WriteGoodSkin(bad, Replace(GoodOptions, e.first, e.second));
        // The lambda captures bad by reference. ExpectRefused calls it at once, while bad is still
        // alive.
        ExpectRefused(e.second, [&] { LoadFolder(store, bad); });
    }
}

TEST_F(Damaged, TruncatedOrCorruptImagesAreRefused)
{
    // Each file in turn is cut to its first third, for example 300 bytes down to 100, while the
    // other three stay whole.
    for (const wchar_t* file : {L"MASTER.BMP", L"B.BMP", L"G.PNG", L"P.JPG"}) {
        TSkinFolder bad;
        WriteGoodSkin(bad);
        const std::string bytes = ReadBytes(bad.File(file));
        WriteBytes(bad.File(file), bytes.substr(0, bytes.size() / 3));
        // Narrows the wide name character by character for the trace label; the names are plain
        // ASCII.
        ExpectRefused(std::string(file, file + wcslen(file)), [&] { LoadFolder(store, bad); });
    }
}

TEST_F(Damaged, BrokenPackedSkinsAreRefused)
{
    TTempDir out;
    // The good skin is packed, and three broken packs are made from it or beside it. Cut.plz loses
    // its last 200 bytes, Text.plz is an options text rather than a pack, and NoOptions.plz packs
    // an image but no Options.dat. Missing.plz is never written.
    PackDir(good.SkinPath(), out.File(L"Good.plz"));
    const std::string packed = ReadBytes(out.File(L"Good.plz"));
    WriteBytes(out.File(L"Cut.plz"), packed.substr(0, packed.size() - 200));
    WriteBytes(out.File(L"Text.plz"), "[GLOBALINFO]\r\n");
    TSkinFolder imagesOnly;
    imagesOnly.Bmp(L"B.BMP", Solid(30, 20, Rgb(1, 2, 3)).get());
    PackDir(imagesOnly.SkinPath(), out.File(L"NoOptions.plz"));

    for (const wchar_t* name : {L"Cut.plz", L"Text.plz", L"NoOptions.plz", L"Missing.plz"})
        ExpectRefused(std::string(name, name + wcslen(name)),
                      [&] { store.ReloadPackedSkin(out.File(name), out.Path() + L"\\", {}); });

    // The cut pack again, this time as the packed data of a stored skin reached by name through
    // ReloadSkin. The out folder has no subfolder named Cut.
    TsStoredSkins skins(nullptr);
    auto* cut = static_cast<TsStoredSkin*>(skins.Add());
    cut->SetName(L"Cut");
    cut->PackedData->LoadFromFile(out.File(L"Cut.plz"));
    UnicodeString name = L"Cut";
    ExpectRefused("internal", [&] { store.ReloadSkin(out.Path() + L"\\", name, &skins, {}); });
    // A refused reload leaves the caller's name as it was. The stored stream keeps its full size,
    // 200 bytes short of the good pack.
    EXPECT_EQ(name, L"Cut");
    EXPECT_EQ(cut->PackedData->Size(), int64_t(packed.size() - 200));
}

// A missing image is left out: the skin loads without it.
TEST_F(Damaged, MissingImagesAreSkipped)
{
    TSkinFolder partial;
    WriteGoodSkin(partial);
    // Both images are deleted rather than damaged. The loader leaves their keys out instead of
    // refusing the skin, and the bitmap border still loads.
    DeleteFileW(partial.File(L"G.PNG").c_str());
    DeleteFileW(partial.File(L"P.JPG").c_str());
    LoadFolder(store, partial);
    EXPECT_EQ(store.GetMaskIndex(L"BUTTON", L"GLYPHMASK"), -1);
    EXPECT_EQ(store.GetMaskIndex(L"BUTTON", L"PATTERN"), -1);
    EXPECT_GE(store.GetMaskIndex(L"BUTTON", L"BORDERSMASK"), 0);
}

// Refused loads free what they had built.
TEST_F(Damaged, RefusedLoadsLeaveNoGdiObjects)
{
    TSkinFolder bad;
    // An extra LAST section holds an "@" region with a single number, so every load throws
    // EConvertError. attempt swallows only that class, so any other exception escapes and fails
    // the test.
    WriteGoodSkin(bad, GoodOptions + "[LAST]\r\nBORDERSMASK=@0010\r\n");
    auto attempt = [&] {
        try {
            LoadFolder(store, bad);
        } catch (const EConvertError&) {
        }
    };
    // One refused load runs before the baseline, so whatever the first attempt allocates for good
    // is already counted. The twenty later attempts must then leave the resource count unchanged,
    // as NoResourceGrowth judges.
    attempt();
    const TResourceCount before = CountResources();
    for (int i = 0; i < 20; ++i)
        attempt();
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

} // namespace

namespace {

// Skins of other authors: texts in text keys and "!" values that name no
// image file are no images, and do not refuse the skin.
TEST_F(Damaged, TextValuesThatLookLikeImagesLoadAsText)
{
    TSkinFolder f;
    // GLOBALINFO gets AUTHOR=!Me and a DESCRIPTION holding "#". BUTTON gets "@", "^" and "!"
    // texts, and its NOTES names no image file. The load succeeds, the texts are kept as written,
    // and no mask entry is added.
    WriteGoodSkin(f, Replace(Replace(GoodOptions, "VERSION=6.0",
                                     "VERSION=6.0\r\nAUTHOR=!Me\r\nDESCRIPTION=Dark skin #2"),
                             "COLOR=255", "COLOR=255\r\nAUTHOR=@skinner\r\nDESCRIPTION=^up\r\nNOTES=!readme!x"));
    LoadFolder(store, f);
    EXPECT_EQ(store.Data.Author, L"!Me");
    EXPECT_EQ(store.Data.Description, L"Dark skin #2");
    EXPECT_EQ(store.ma.size(), 4u) << "the images are those of the good skin";
    EXPECT_EQ(store.GetMaskIndex(L"BUTTON", L"NOTES"), -1);
}

// A number past a field's range becomes the field's limit, never a wrapped
// value of the other sign.
TEST_F(Damaged, LargeNumbersTakeTheLimitsOfTheirFields)
{
    TSkinFolder f;
    // After the file name, the first number is the frame count, and the fourth to sixth become WL,
    // WT and WR. 40000 and 70000 become 32767 and -70000 becomes -32768, the limits of a 16-bit
    // signed field, while 5 passes unchanged. GSIZE=300 takes kvMaxSkinGlow and HGSIZE=-5 is
    // raised to 0.
    WriteGoodSkin(f, Replace(Replace(GoodOptions, "!B.BMP!3!1!0", "!B.BMP!40000!1!0!70000!5!-70000!7"),
                             "COLOR=255", "COLOR=255\r\nGSIZE=300\r\nHGSIZE=-5"));
    LoadFolder(store, f);
    const TsMaskData& m = store.ma[store.GetMaskIndex(L"BUTTON", L"BORDERSMASK")];
    EXPECT_EQ(m.ImageCount, 32767);
    EXPECT_EQ(m.WL, 32767);
    EXPECT_EQ(m.WR, -32768);
    EXPECT_EQ(m.WT, 5);
    const TsGeneralData& button = store.gd[store.GetSkinIndex(L"BUTTON")];
    EXPECT_EQ(button.GlowSize, kvMaxSkinGlow);
    EXPECT_EQ(button.HotGlowSize, 0);
}

// Sizes at the 32-bit limits load bounded to what painting can use: a
// frame or title no larger than a screen could use, glows and blurs of a
// sane size, fades of a bounded number of steps, transparencies in percent.
TEST_F(Damaged, SizesAtTheIntegerLimitsAreBounded)
{
    // INT_MAX and INT_MIN as written in a description.
    const std::string big = "2147483647", small = "-2147483648";
    std::string globals;
    // Every global key gets INT_MAX. The checks below group the fields by the limit each one
    // takes: border, title or glow.
    for (const char* key : {"BORDERWIDTH", "TITLEHEIGHT", "MAXHEIGHT", "FORMOFFSET", "CENTEROFFSET", "BISPACE",
                            "BIVALIGN", "BILEFT", "BIRIGHT", "BICONCLOSEGLOWMARGIN", "BICONMAXGLOWMARGIN",
                            "BICONMINGLOWMARGIN", "SHADOW1BLUR", "SHADOW1OFFSET"})
        globals += std::string(key) + "=" + big + "\r\n";
    std::string section;
    for (const char* key : {"GSIZE", "HGSIZE", "GLOWMARGIN", "FADINGITERATIONS", "TRANSPARENCY", "HOTTRANSPARENCY"})
        section += std::string(key) + "=" + big + "\r\n";
    TSkinFolder f;
    // Global keys go right after the VERSION line, and section keys right after COLOR in BUTTON.
    WriteGoodSkin(f, Replace(Replace(GoodOptions, "VERSION=6.0\r\n", "VERSION=6.0\r\n" + globals), "COLOR=255\r\n",
                             "COLOR=255\r\n" + section));
    LoadFolder(store, f);
    const TsSkinData& d = store.Data;
    for (int v : {int(d.ExBorderWidth), int(d.ExContentOffs), int(d.BISpacing), int(d.BIVAlign), int(d.BILeftMargin),
                  int(d.BIRightMargin)})
        EXPECT_EQ(v, kvMaxSkinBorder);
    for (int v : {int(d.ExTitleHeight), int(d.ExMaxHeight), int(d.ExCenterOffs)})
        EXPECT_EQ(v, kvMaxSkinTitle);
    for (int v : {int(d.BICloseGlowMargin), int(d.BIMaxGlowMargin), int(d.BIMinGlowMargin), int(d.Shadow1Blur),
                  int(d.Shadow1Offset)})
        EXPECT_EQ(v, kvMaxSkinGlow);
    const TsGeneralData& button = store.gd[store.GetSkinIndex(L"BUTTON")];
    EXPECT_EQ(button.GlowSize, kvMaxSkinGlow);
    EXPECT_EQ(button.HotGlowSize, kvMaxSkinGlow);
    EXPECT_EQ(button.GlowMargin, kvMaxSkinGlow);
    EXPECT_EQ(button.FadingIterations, kvMaxFadeIterations) << "a fade's steps";
    // Transparencies are percentages, so INT_MAX becomes 100.
    EXPECT_EQ(button.Transparency, 100);
    EXPECT_EQ(button.HotTransparency, 100);

    // The lower limits take the lower bounds.
    TSkinFolder g;
    // INT_MIN for a few keys. BORDERWIDTH stops at 0, while the content offset may go down to
    // -kvMaxSkinBorder. SHADOW1BLUR stops at -1, the same value the rich skin of the loader tests
    // gets with no SHADOW1BLUR at all.
    WriteGoodSkin(g, Replace(Replace(GoodOptions, "VERSION=6.0\r\n",
                                     "VERSION=6.0\r\nBORDERWIDTH=" + small + "\r\nFORMOFFSET=" + small +
                                         "\r\nSHADOW1BLUR=" + small + "\r\n"),
                             "COLOR=255\r\n",
                             "COLOR=255\r\nFADINGITERATIONS=" + small + "\r\nTRANSPARENCY=" + small +
                                 "\r\nHOTTRANSPARENCY=" + small + "\r\n"));
    LoadFolder(store, g);
    EXPECT_EQ(store.Data.ExBorderWidth, 0);
    EXPECT_EQ(store.Data.ExContentOffs, -kvMaxSkinBorder);
    EXPECT_EQ(store.Data.Shadow1Blur, -1);
    const TsGeneralData& lowered = store.gd[store.GetSkinIndex(L"BUTTON")];
    EXPECT_EQ(lowered.FadingIterations, 0);
    EXPECT_EQ(lowered.Transparency, 0);
    EXPECT_EQ(lowered.HotTransparency, 0);
}

TEST_F(Damaged, DescriptionsWithoutSectionsAreRefused)
{
    // One text is empty and one holds only a remark, so neither has a section. Both are refused
    // from a folder and from a pack, although all the image files are present.
    for (const std::string& options : {std::string(), std::string("; nothing but a remark\r\n\r\n")}) {
        TSkinFolder empty;
        WriteGoodSkin(empty, options);
        ExpectRefused("folder", [&] { LoadFolder(store, empty); });
        TTempDir out;
        PackDir(empty.SkinPath(), out.File(L"Empty.plz"));
        ExpectRefused("packed", [&] { store.ReloadPackedSkin(out.File(L"Empty.plz"), out.Path() + L"\\", {}); });
    }
}

TEST_F(Damaged, ErrorsQuoteLongValuesInPart)
{
    const std::string huge(1000000, 'x');
    // A value of a million characters, once as an "@" region and once as a border frame count.
    for (const std::string& value : {"@" + huge, "!B.BMP!" + huge + "x!1!0"}) {
        TSkinFolder bad;
        WriteGoodSkin(bad, Replace(GoodOptions, "!B.BMP!3!1!0", value));
        // Only EConvertError is caught. A load that succeeds is reported, and any other exception
        // escapes and fails the test.
        try {
            LoadFolder(store, bad);
            ADD_FAILURE() << "loaded";
        } catch (const EConvertError& e) {
            // The message stays under 400 characters, names the key, and gives the value's length
            // instead of its text. The lengths are 1000001 for the region and 1000012 for the
            // border value, and both contain 1000.
            EXPECT_LT(e.Message().size(), 400u);
            EXPECT_NE(e.Message().find(L"BORDERSMASK"), UnicodeString::npos);
            EXPECT_NE(e.Message().find(L"1000"), UnicodeString::npos) << "the value's length is told";
        }
    }
}

} // namespace
