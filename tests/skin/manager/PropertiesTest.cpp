// The manager's properties and defaults, its skin directory and skin lists,
// internal skins saved as files, and the version switch.
#include <gtest/gtest.h>

#include <memory>

#include "FakeFormsServices.h"
#include "classlib/controls/Dialogs.h"
#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/IniFiles.h"
#include "classlib/rtl/Lists.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/kvntUtils.h"
#include "support/ManagerFixture.h"

using namespace managertest;

namespace {

// Runs once during static initialization. Only the fake forms services are needed, because nothing
// is streamed from a resource here; the first test asserts it.
const bool Registered = [] {
    UseFakeFormsServices();
    return true;
}();

// A scratch folder of skins, removed with what it holds.
struct TSkinFolder {
    // The folder name carries the tick count, so runs started at different ticks use separate
    // folders. The destructor clears the folder with its contents.
    UnicodeString Dir = GetCurrentDir() + L"\\skins-" + IntToStr(static_cast<int>(::GetTickCount()));
    TSkinFolder() { CreateDir(Dir); }
    ~TSkinFolder() { ClearDir(Dir, true); }
    // Writes Text to a file under Dir. The default single "x" is enough for tests that only need
    // the file to exist.
    void File(const UnicodeString& Name, const std::string& Text = "x")
    {
        TStringStream s(Text);
        s.SaveToFile(Dir + L"\\" + Name);
    }
    // A subfolder is listed as a skin only when Options.dat is inside it; WithDescription decides
    // whether that file is written.
    void Folder(const UnicodeString& Name, bool WithDescription)
    {
        CreateDir(Dir + L"\\" + Name);
        if (WithDescription)
            File(Name + L"\\Options.dat");
    }
    // A loadable skin folder: one section, FOLDERONLY, beside the globals.
    void SkinFolder(const UnicodeString& Name, const std::string& Version = "6.4")
    {
        CreateDir(Dir + L"\\" + Name);
        // FOLDERONLY exists only in the folder copy, and BUTTON only in the built-in packed skin.
        // The section list therefore tells which of two same-named skins was loaded.
        File(Name + L"\\Options.dat", "[GLOBALINFO]\r\nVERSION=" + Version + "\r\n[FOLDERONLY]\r\nCOLOR=255\r\n");
    }
    // The built-in skin as a packed file.
    void Packed(const UnicodeString& Name)
    {
        // Copies the built-in packed skin's bytes unchanged under the new name with the .plz
        // extension.
        TMemoryStream m;
        m.LoadFromFile(BuiltinPackedFile());
        m.SaveToFile(Dir + L"\\" + Name + L".plz");
    }
};

// UnPackedFirst set for the scope, put back after it.
struct TUnPackedFirstScope {
    // Member initializers run before the constructor body, so the previous value is captured
    // before the body overwrites it.
    bool Saved = UnPackedFirst;
    explicit TUnPackedFirstScope(bool Value) { UnPackedFirst = Value; }
    ~TUnPackedFirstScope() { UnPackedFirst = Saved; }
};

// Copies a string list's lines in order, so whole lists can be compared with EXPECT_EQ.
std::vector<std::wstring> Lines(TStrings* S)
{
    std::vector<std::wstring> v;
    for (int i = 0; i < S->Count(); ++i)
        v.push_back(S->Strings(i));
    return v;
}

} // namespace

TEST(ManagerProperties, ANewManagerHasItsDeclaredDefaults)
{
    ASSERT_TRUE(Registered);
    std::unique_ptr<TsSkinManager> sm(New<TsSkinManager>(nullptr));
    // Created while no other manager is alive, this first manager becomes the default.
    EXPECT_TRUE(sm->IsDefault());
    EXPECT_TRUE(sm->Active());
    EXPECT_FALSE(sm->ExtendedBorders());
    EXPECT_TRUE(sm->SkinnedPopups());
    EXPECT_EQ(sm->Saturation(), 0);
    EXPECT_EQ(sm->HueOffset(), 0);
    // The default directory is the lower-case c:\Skins, not the C:\Skins streamed in the lifecycle
    // test.
    EXPECT_EQ(sm->SkinDirectory(), L"c:\\Skins");
    EXPECT_EQ(sm->SkinningRules(), (TkvSkinningRules{srStdForms, srStdDialogs, srThirdParty}));
    EXPECT_EQ(sm->Version(), L"6.53");
    EXPECT_EQ(sm->GetSkinInfo(), L"N/A");
    EXPECT_FALSE(sm->SkinData->Active);
    EXPECT_TRUE(sm->AnimEffects()->SkinChanging()->Active());
    EXPECT_EQ(sm->AnimEffects()->SkinChanging()->Time(), 100);
    // The animation settings point back at the manager that created them.
    EXPECT_EQ(sm->AnimEffects()->Manager, sm.get());
    EXPECT_EQ(sm->ThirdParty()->GetString(tpButton), L"TButton");

    // The menu skinner and its settings come from the form skinning.
    auto* menus = dynamic_cast<TFakeMenus*>(sm->SkinableMenus());
    ASSERT_NE(menus, nullptr);
    EXPECT_EQ(menus->Owner, sm.get());
    EXPECT_NE(dynamic_cast<TFakeMenuSupport*>(sm->MenuSupport()), nullptr);

    // A second manager is not the default and leaves the first in place.
    std::unique_ptr<TsSkinManager> second(New<TsSkinManager>(nullptr));
    EXPECT_FALSE(second->IsDefault());
    EXPECT_EQ(DefaultManager, sm.get());
    // Clearing IsDefault on a manager that is not the default changes nothing; the first stays the
    // default.
    second->SetIsDefault(false);
    EXPECT_EQ(DefaultManager, sm.get());
}

TEST(ManagerProperties, SkinDirectoryIsResolvedAgainstTheProgramFolder)
{
    std::unique_ptr<TsSkinManager> sm(New<TsSkinManager>(nullptr));
    const UnicodeString app = GetAppPath();  // with its "\"
    UnicodeString up = app.substr(0, app.size() - 1);
    up = up.substr(0, up.find_last_of(L"\\/") + 1);
    const struct {
        const wchar_t* Value;
        UnicodeString Expected;
    } cases[] = {
        {L"..\\Skins", up + L"Skins\\"},
        {L".\\Skins", app + L"Skins\\"},
        {L"./Skins", app + L"Skins\\"},
        {L"Skins", app + L"Skins\\"},
        {L"C:\\Skins", L"C:\\Skins\\"},
        {L"\\\\server\\share\\Skins", L"\\\\server\\share\\Skins\\"},
    };
    // Relative values, with either slash and with or without a leading dot, resolve against the
    // program folder. Drive and UNC paths are kept. Every result ends in one backslash, and
    // SkinData->SkinPath mirrors it.
    for (const auto& c : cases) {
        sm->SetSkinDirectory(c.Value);
        EXPECT_EQ(sm->GetFullSkinDirectory(), c.Expected) << c.Value;
        EXPECT_EQ(sm->SkinData->SkinPath, c.Expected) << c.Value;
    }
}

TEST(ManagerProperties, SkinListsTakeInternalSkinsFoldersWithADescriptionAndPackedFiles)
{
    TSkinFolder skins;
    skins.Folder(L"Folder skin", true);
    skins.Folder(L"No description", false);
    // Skipped despite its description, like "No description", which has none.
    skins.Folder(L".hidden", true);
    skins.File(L"Packed.v2.plz");
    // Upper.PLZ and notes.txt are left out of every list below, while Packed.v2.plz appears as
    // Packed.
    skins.File(L"Upper.PLZ");
    skins.File(L"notes.txt");
    std::unique_ptr<TsSkinManager> sm(New<TsSkinManager>(nullptr));
    AddBuiltin(sm.get(), L"Zeta internal");
    sm->SetSkinDirectory(skins.Dir);

    TStringList names;
    // The return value here is Zeta internal, the one internal skin; the list holds folder, packed
    // and internal names together.
    EXPECT_EQ(sm->GetSkinNames(&names), L"Zeta internal");
    EXPECT_EQ(Lines(&names), (std::vector<std::wstring>{L"Folder skin", L"Packed", L"Zeta internal"}));
    // stPacked keeps packed files and internal skins, stUnpacked keeps folders and internal skins,
    // and GetExternalSkinNames leaves the internal ones out.
    sm->GetSkinNames(&names, stPacked);
    EXPECT_EQ(Lines(&names), (std::vector<std::wstring>{L"Packed", L"Zeta internal"}));
    sm->GetSkinNames(&names, stUnpacked);
    EXPECT_EQ(Lines(&names), (std::vector<std::wstring>{L"Folder skin", L"Zeta internal"}));
    sm->GetExternalSkinNames(&names);
    EXPECT_EQ(Lines(&names), (std::vector<std::wstring>{L"Folder skin", L"Packed"}));
    const UnicodeString random = sm->GetRandomSkin();
    EXPECT_TRUE(random == L"Folder skin" || random == L"Packed" || random == L"Zeta internal") << random;

    // names was filled just before, so a count of 0 shows a missing directory clears the list as
    // well as returning an empty string.
    sm->SetSkinDirectory(skins.Dir + L"\\missing");
    EXPECT_EQ(sm->GetExternalSkinNames(&names), L"");
    EXPECT_EQ(names.Count(), 0);
}

TEST(ManagerProperties, SkinInfoAndSectionsOfTheActiveSkin)
{
    std::unique_ptr<TsSkinManager> sm(NewManager());
    {
        // Under format settings that use a comma, the version still reads 6.4.
        TFormatSettingsScope comma(L',', L'.');
        EXPECT_EQ(sm->GetSkinInfo(), L"6.4");
    }
    TStringList sections;
    sm->GetSkinSections(&sections);
    // One line per entry of gd, in gd's order, as the first line matching gd[0] shows.
    ASSERT_EQ(sections.Count(), static_cast<int>(sm->gd.size()));
    EXPECT_EQ(sections.Strings(0), sm->gd[0].ClassName);
    EXPECT_GE(sections.IndexOf(L"BUTTON"), 0);
}

TEST(ManagerProperties, InternalSkinsAreSavedAsPackedFiles)
{
    TSkinFolder out;
    std::unique_ptr<TsSkinManager> sm(New<TsSkinManager>(nullptr));
    AddBuiltin(sm.get(), L"Kept");
    // Dialog requests are recorded in seam instead of being shown, so the two error messages can
    // be read back in order.
    TDialogSeamScope seam;
    sm->ExtractInternalSkin(L"Kept", out.Dir);
    // The file is named "<skin> extracted.plz" and matches the built-in packed file's size.
    EXPECT_EQ(GetFileSize(out.Dir + L"\\Kept extracted.plz"), GetFileSize(BuiltinPackedFile()));
    // The lookup is case-sensitive: "kept" is not found. A directory that does not exist is
    // reported rather than created.
    sm->ExtractInternalSkin(L"kept", out.Dir);
    sm->ExtractInternalSkin(L"Kept", out.Dir + L"\\missing");
    ASSERT_EQ(seam.Count(), 2u);
    EXPECT_EQ(seam.Requests[0].Text, L"Skin does not exists.");
    EXPECT_EQ(seam.Requests[1].Text, L"Directory does not exists.");
}

TEST(ManagerProperties, ExtractionStaysInTheFolderAndRefusesABadIndex)
{
    TSkinFolder out;
    CreateDir(out.Dir + L"\\inner");
    const UnicodeString outside = GetCurrentDir() + L"\\Escaped extracted.plz";
    DeleteFile(outside);
    std::unique_ptr<TsSkinManager> sm(New<TsSkinManager>(nullptr));
    AddBuiltin(sm.get(), L"..\\..\\Escaped");
    AddBuiltin(sm.get(), L"C:/Rooted");
    TDialogSeamScope seam;
    sm->ExtractByIndex(0, out.Dir + L"\\inner");
    sm->ExtractByIndex(1, out.Dir + L"\\inner");
    // Backslashes, slashes and the colon become underscores: ..\..\Escaped gives .._.._Escaped,
    // and C:/Rooted gives C__Rooted.
    EXPECT_TRUE(FileExists(out.Dir + L"\\inner\\.._.._Escaped extracted.plz"));
    EXPECT_TRUE(FileExists(out.Dir + L"\\inner\\C__Rooted extracted.plz"));
    EXPECT_FALSE(FileExists(outside));
    // Both -1 and 2, one past the last of two skins, are refused with the same message. The two
    // extractions above showed nothing, which is why the count is 2.
    for (int bad : {-1, 2})
        sm->ExtractByIndex(bad, out.Dir);
    ASSERT_EQ(seam.Count(), 2u);
    EXPECT_EQ(seam.Last().Text, L"Skin does not exists.");
}

TEST(ManagerProperties, AFailedColourReloadKeepsTheColoursOfTheSkinInPlace)
{
    std::unique_ptr<TsSkinManager> sm(NewManager());
    sm->SetHueOffset(10);
    // The skin's data goes bad under the manager: the next reload fails.
    TsStoredSkin* stored = static_cast<TsStoredSkin*>(sm->InternalSkins()->GetItem(0));
    TStringStream garbage("PLzf garbage");
    stored->PackedData->LoadFromStream(&garbage);
    // Each colour setter reloads the skin. On failure the property keeps its previous value, 10
    // for the hue and 0 for saturation, and the old skin stays active.
    EXPECT_ANY_THROW(sm->SetHueOffset(40));
    EXPECT_EQ(sm->HueOffset(), 10);
    EXPECT_ANY_THROW(sm->SetSaturation(30));
    EXPECT_EQ(sm->Saturation(), 0);
    EXPECT_TRUE(sm->SkinData->Active);
}

// A folder and a packed file of one name: the packed file wins unless
// UnPackedFirst is set, and a colour reload keeps to the same choice.
TEST(ManagerProperties, UnPackedFirstChoosesBetweenAFolderAndAPackedSkinOfOneName)
{
    TSkinFolder skins;
    skins.SkinFolder(L"Twin");
    skins.Packed(L"Twin");
    for (bool folderFirst : {false, true}) {
        SCOPED_TRACE(folderFirst ? "folder first" : "packed first");
        // Restored at the end of each pass, so the global UnPackedFirst is left as it was found.
        TUnPackedFirstScope flag(folderFirst);
        std::unique_ptr<TsSkinManager> sm(New<TsSkinManager>(nullptr));
        sm->SetSkinDirectory(skins.Dir);
        sm->SetSkinName(L"Twin");
        TStringList sections;
        // Hue 0 checks the first load; 30 forces a colour reload, which must pick the same source.
        for (int hue : {0, 30}) {
            sm->SetHueOffset(hue);
            ASSERT_TRUE(sm->SkinData->Active) << hue;
            sm->GetSkinSections(&sections);
            EXPECT_EQ(sections.IndexOf(L"FOLDERONLY") >= 0, folderFirst) << hue;
            EXPECT_EQ(sections.IndexOf(L"BUTTON") >= 0, !folderFirst) << hue;
            EXPECT_EQ(sm->SkinIsPacked, !folderFirst) << hue;
        }
    }
}

// A skin older than 6.0 is reported only in design mode, one newer than
// 6.99 always; the bounds themselves are not reported.
TEST(ManagerProperties, OldAndNewSkinVersionsAreReported)
{
    // The expected old-version message is this text with its opening and the skin's name placed in
    // front, as built below.
    const UnicodeString old = L"\" skin. Please, update a skins to latest or link with the Korvex support for "
                              L"upgrading of existing skin.\r\n\r\nThis notification occurs in design-time only for "
                              L"your information and will not occur in real-time.";
    const UnicodeString newer = L"This version of the skin have not complete support by used Korvex package "
                                L"release.\r\nComponents must be updated up to latest version for using this skin.";
    // 5.99 is reported only in design mode, the bounds 6.0 and 6.99 never, and 7.0 in both modes.
    const struct {
        const char* Version;
        bool Design;
        bool Old, New;
    } cases[] = {
        {"5.99", true, true, false},  {"5.99", false, false, false}, {"6.0", true, false, false},
        {"6.99", true, false, false}, {"6.99", false, false, false}, {"7.0", false, false, true},
        {"7.0", true, false, true},
    };
    TSkinFolder skins;
    for (const auto& c : cases) {
        const UnicodeString name = L"v" + Widen(c.Version);
        SCOPED_TRACE(std::string(c.Version) + (c.Design ? " design" : " run"));
        skins.SkinFolder(name, c.Version);
        // The owner's designing state passes to the manager, as the ASSERT confirms. sm is owned
        // by owner and freed with it at the end of each pass.
        std::unique_ptr<TComponent> owner(new TComponent(nullptr));
        owner->SetDesigning(c.Design);
        auto* sm = New<TsSkinManager>(owner.get());
        ASSERT_EQ(sm->ComponentState().Contains(csDesigning), c.Design);
        sm->SetSkinDirectory(skins.Dir);
        // A fresh seam per case, so shown holds only the messages of this skin's load.
        TDialogSeamScope seam;
        sm->SetSkinName(name);
        EXPECT_TRUE(sm->SkinData->Active);
        std::vector<std::wstring> shown;
        for (const auto& r : seam.Requests)
            shown.push_back(r.Text);
        std::vector<std::wstring> expected;
        if (c.Old)
            expected.push_back(L"You are using an old version of the \"" + name + old);
        if (c.New)
            expected.push_back(newer);
        EXPECT_EQ(shown, expected);
    }
}

// Lines of common sections lose their blanks (comments keep them) and are
// merged into the skin in use at once.
TEST(ManagerProperties, CommonSectionsLoseTheirBlanksAndJoinTheSkinAtOnce)
{
    std::unique_ptr<TsSkinManager> sm(NewManager());
    TStringList common;
    // Blanks are dropped from section and key lines, so [MY SECTION] becomes [MYSECTION]. The
    // comment line keeps its text as written.
    common.SetText(L"[MY SECTION]\r\nPARENT CLASS = BUTTON\r\nHOT COLOR = 77\r\n; a note, as written\r\n");
    sm->SetCommonSections(&common);
    EXPECT_EQ(sm->CommonSections()->Strings(0), L"[MYSECTION]");
    EXPECT_EQ(sm->CommonSections()->Strings(3), L"; a note, as written");
    // The merged section is found by its blank-free name at once, and its parent class and hot
    // colour have reached gd.
    const int added = sm->GetSkinIndex(L"MYSECTION");
    ASSERT_GE(added, 0);
    EXPECT_EQ(sm->gd[added].ParentClass, L"BUTTON");
    EXPECT_EQ(sm->gd[added].HotColor, 77);
    EXPECT_TRUE(sm->SkinData->Active);
}

// The active default manager asks for the classic dialogs, which it can
// skin, while its rules include the standard dialogs; a manager that is not
// the default leaves the switch alone.
TEST(ManagerProperties, TheDefaultManagerChoosesTheDialogStyle)
{
    // UseLatestCommonDialogs is a global, saved here and restored after the block so later tests
    // see it unchanged.
    const bool saved = UseLatestCommonDialogs;
    {
        std::unique_ptr<TsSkinManager> sm(NewManager());
        EXPECT_FALSE(UseLatestCommonDialogs);
        // Dropping srStdDialogs asks for the latest dialogs; putting it back asks for the classic
        // ones again.
        sm->SetFSkinningRules({srStdForms, srThirdParty});
        EXPECT_TRUE(UseLatestCommonDialogs);
        sm->SetFSkinningRules({srStdForms, srStdDialogs, srThirdParty});
        EXPECT_FALSE(UseLatestCommonDialogs);
        // An inactive default manager also asks for the latest dialogs, and reactivating it
        // returns to the classic ones.
        sm->SetActive(false);
        EXPECT_TRUE(UseLatestCommonDialogs);
        sm->SetActive(true);
        EXPECT_FALSE(UseLatestCommonDialogs);

        // The second manager is not the default, so neither switching it off nor clearing its
        // rules moves the switch.
        std::unique_ptr<TsSkinManager> second(NewManager());
        ASSERT_FALSE(second->IsDefault());
        second->SetActive(false);
        second->SetFSkinningRules({});
        EXPECT_FALSE(UseLatestCommonDialogs);
    }
    UseLatestCommonDialogs = saved;
}

TEST(ManagerProperties, TheVersionSwitchIsAnyCaseButExact)
{
    TDialogSeamScope seam;
    // Only the first list produces the message. /kvverx carries extra text, and -kvver, first in
    // its list, is not taken.
    CheckVersionSwitch({L"book.exe", L"/KVVER"});
    CheckVersionSwitch({L"-kvver", L"/kvverx"});
    ASSERT_EQ(seam.Count(), 1u);
    EXPECT_EQ(seam.Requests[0].Text, L"Korvex v6.53");
}

TEST(ManagerProperties, SaveToIniWritesSectionsThatReadBackTheSame)
{
    std::unique_ptr<TsSkinManager> sm(New<TsSkinManager>(nullptr));
    // An internal skin filled straight from ini lines, with no packed data behind it.
    auto* skin = static_cast<TsStoredSkin*>(sm->InternalSkins()->Add());
    TMemIniFile source;
    TStringList lines;
    lines.SetText(L"[BUTTON]\r\nCOLOR=255\r\nFONTCOLOR=1\r\nTCLEFT=2\r\nSHOWFOCUS=TRUE\r\nGRADIENT=0;50;1\r\n"
                  L"[MYBUTTON]\r\nPARENTCLASS=BUTTON\r\nHOTCOLOR=77\r\n");
    source.SetStrings(&lines);
    skin->LoadFromIni(skin->GeneralData(), &source);

    TMemIniFile saved;
    // Skin 0 is written. MYBUTTON gains COLOR=255 from BUTTON, so inherited values are saved in
    // resolved form.
    sm->SaveToIni(0, &saved);
    EXPECT_EQ(saved.ReadString(L"MYBUTTON", L"PARENTCLASS", L""), L"BUTTON");
    EXPECT_EQ(saved.ReadString(L"MYBUTTON", L"COLOR", L""), L"255");  // inherited values are written out
    sm->SaveToIni(5, &saved);                                         // no such skin: nothing

    // A second internal skin reads back what was saved. The loop compares it with the first
    // section by section, in order.
    auto* again = static_cast<TsStoredSkin*>(sm->InternalSkins()->Add());
    again->LoadFromIni(again->GeneralData(), &saved);
    ASSERT_EQ(again->GeneralData()->Count(), skin->GeneralData()->Count());
    for (int i = 0; i < skin->GeneralData()->Count(); ++i) {
        const TsSkinGeneral& a = *skin->GeneralData()->GetItem(i);
        const TsSkinGeneral& b = *again->GeneralData()->GetItem(i);
        EXPECT_EQ(b.FSectionName, a.FSectionName);
        EXPECT_EQ(b.FParentClass, a.FParentClass);
        // The four values are compared as one vector so a mismatch shows them all at once,
        // labelled with the section name.
        EXPECT_EQ((std::vector<int>{int(b.FColor), int(b.FHotColor), b.FFadingIterations, b.FShowFocus}),
                  (std::vector<int>{int(a.FColor), int(a.FHotColor), a.FFadingIterations, a.FShowFocus}))
            << a.FSectionName;
        EXPECT_EQ(b.FFontColor, a.FFontColor) << a.FSectionName;
        EXPECT_EQ(b.FGradientData, a.FGradientData) << a.FSectionName;
    }
}
