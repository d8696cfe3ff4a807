// The manager's life: read from a form resource (the skin loaded while its
// name is read, announced in Loaded), the creation hook (one per thread,
// installed with the first announcement, removed with the skin), failed
// loads, and GDI objects across many skin changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "FakeFormsServices.h"
#include "support/ManagerFixture.h"
#include "RecordingControls.h"
#include "classlib/rtl/FileUtils.h"
#include "skin/core/sStyleSimply.h"
#include "skin/core/sVclUtils.h"

using namespace managertest;
using namespace recording;

namespace {

// Notes what it found when Loaded came, before and after the manager's own.
class TRecordingSkinManager : public TsSkinManager {
    KV_CLASS(TRecordingSkinManager)
public:
    using TsSkinManager::TsSkinManager;
    struct TSnapshot {
        bool Loading = false;
        size_t Sections = 0;
        bool Announced = false;
        size_t SkinSets = 0;
        bool Hooked = false;
    };
    TSnapshot Before, After;
    void Loaded() override
    {
        Before = Take();
        TsSkinManager::Loaded();
        After = Take();
    }

private:
    TSnapshot Take()
    {
        return {ComponentState().Contains(csLoading), gd.size(), SkinData->Active, ReceiversOf(SMC_SKIN_SET).size(),
                HookInstalled()};
    }
};

// The streamed text names THostForm as the root's class, so it must be registered before
// ReadComponentResFromStream can create the form.
class THostForm : public TForm {
    KV_CLASS(THostForm)
public:
    explicit THostForm(TComponent* AOwner) : TForm(AOwner, 0) {}
};

// Runs once during static initialization. It switches on the fake forms services and registers
// each class the host text names. SetUp asserts the value, so every test depends on it.
const bool Registered = [] {
    UseFakeFormsServices();
    RegisterSkinManagerClasses();
    RegisterClasses<TRecordingSkinManager, THostForm>();
    return true;
}();

// Loads the whole file and appends two upper-case hex digits per byte, starting a new line after
// every 64th byte (i % 64 == 63). A 130-byte file gives lines of 128, 128 and 4 characters, the
// layout used inside Data = {...} below.
std::string Hex(const std::wstring& File)
{
    TMemoryStream data;
    data.LoadFromFile(File);
    std::string hex;
    const auto* bytes = static_cast<const uint8_t*>(data.Memory());
    char two[3];
    for (int64_t i = 0; i < data.Size(); ++i) {
        std::snprintf(two, sizeof two, "%02X", bytes[i]);
        hex += two;
        if (i % 64 == 63)
            hex += "\n";
    }
    return hex;
}

// Converts each wchar_t to char one at a time, so the text stays intact only when every character
// fits in a char.
std::string Narrow(const std::wstring& S)
{
    return std::string(S.begin(), S.end());
}

// The main form's text, as the viewer stores its manager.
std::string HostText()
{
    // The built-in skin is embedded under InternalSkins and SkinName names it, so the skin can be
    // found while properties are still being read. SkinDirectory, SkinInfo and both ThirdParty
    // strings are checked back in the first test.
    return "object HostForm: THostForm\n"
           "  object sSkinManager1: TRecordingSkinManager\n"
           "    InternalSkins = <\n"
           "      item\n"
           "        Name = '" + Narrow(BuiltinName()) + "'\n"
           "        Data = {" + Hex(BuiltinPackedFile()) + "}\n"
           "      end>\n"
           "    SkinDirectory = 'C:\\Skins'\n"
           "    SkinName = '" + Narrow(BuiltinName()) + "'\n"
           "    SkinInfo = '6.4'\n"
           "    ThirdParty.ThirdEdits = ' '\n"
           "    ThirdParty.ThirdButtons = 'TButton'\n"
           "  end\n"
           "end\n";
}

class ManagerLifecycle : public testing::Test {
protected:
    // DefaultManager must be null here. A manager left alive by an earlier test would keep the
    // default role and the creation hook, and the checks below would see its state.
    void SetUp() override
    {
        ASSERT_TRUE(Registered);
        ASSERT_EQ(DefaultManager, nullptr) << "a manager of another test is still alive";
        Log().clear();
    }
    // Host owns the manager, so freeing Host destroys the manager too; Watcher is freed after it.
    void TearDown() override
    {
        FreeAndNil(Host);
        FreeAndNil(Watcher);
        Log().clear();
    }
    // Host is owned by Application. The manager is looked up by its streamed name and must be the
    // recording subclass, or the test stops at the ASSERT.
    void ReadHost()
    {
        Host = New<THostForm>(Application);
        TStringStream text(HostText());
        ReadComponentResFromStream(&text, Host);
        Manager = dynamic_cast<TRecordingSkinManager*>(Host->FindComponent(L"sSkinManager1"));
        ASSERT_NE(Manager, nullptr);
    }
    THostForm* Host = nullptr;
    TRecordingSkinManager* Manager = nullptr;
    // Created by the fixture before ReadHost runs, Watcher is the one recording form, so it is the
    // only receiver the announcement checks can expect.
    TRecForm* Watcher = NewForm(L"Watcher");
};

} // namespace

TEST_F(ManagerLifecycle, SkinLoadsWhileTheResourceIsReadAndIsAnnouncedInLoaded)
{
    ReadHost();
    // When Loaded came the skin was there, unannounced, and nobody told.
    EXPECT_TRUE(Manager->Before.Loading);
    // A section count above zero while csLoading is still set shows the skin was read during
    // streaming, before Loaded.
    EXPECT_GT(Manager->Before.Sections, 0u);
    EXPECT_FALSE(Manager->Before.Announced);
    EXPECT_EQ(Manager->Before.SkinSets, 0u);
    EXPECT_FALSE(Manager->Before.Hooked);
    // Loaded announced it once, to the other forms, and installed the hook.
    EXPECT_TRUE(Manager->After.Announced);
    // THostForm records nothing, so Watcher is the only window that can appear here; the check is
    // that it was told exactly once.
    EXPECT_EQ(ReceiversOf(SMC_SKIN_SET), (std::vector<std::wstring>{L"Watcher"}));
    EXPECT_TRUE(Manager->After.Hooked);
    EXPECT_TRUE(ThreadHasCreationHook());
    // A first announcement repaints nothing.
    EXPECT_TRUE(ReceiversOf(SMC_SKIN_REFRESH).empty());

    EXPECT_EQ(DefaultManager, Manager);
    EXPECT_EQ(Manager->SkinName(), BuiltinName());
    EXPECT_EQ(Manager->SkinDirectory(), L"C:\\Skins");
    EXPECT_EQ(Manager->GetSkinInfo(), L"6.4");
    ASSERT_NE(Manager->MenuSupport(), nullptr);
    EXPECT_EQ(Manager->MenuSupport()->IcoLineSkin(), L"ICOLINE");
    // Each ThirdParty string becomes one line of its list, hence the trailing CRLF; the single
    // space given for ThirdEdits stays a line of its own.
    EXPECT_EQ(Manager->ThirdLists[tpButton]->Text(), L"TButton\r\n");
    EXPECT_EQ(Manager->ThirdLists[tpEdit]->Text(), L" \r\n");
    EXPECT_FALSE(aSkinChanging);
}

TEST_F(ManagerLifecycle, CreationHookLivesWithTheSkin)
{
    ReadHost();
    ASSERT_TRUE(ThreadHasCreationHook());
    // Switching off removes the hook and tells Watcher SMC_SKIN_REMOVE; switching on again puts
    // the hook back.
    Manager->SetActive(false);
    EXPECT_FALSE(ThreadHasCreationHook());
    EXPECT_EQ(ReceiversOf(SMC_SKIN_REMOVE), (std::vector<std::wstring>{L"Watcher"}));
    Manager->SetActive(true);
    EXPECT_TRUE(ThreadHasCreationHook());
    // Freeing the host frees the manager it owns, which removes the hook and leaves no default
    // manager.
    FreeAndNil(Host);
    EXPECT_FALSE(ThreadHasCreationHook());
    EXPECT_EQ(DefaultManager, nullptr);
}

TEST_F(ManagerLifecycle, ASecondDefaultManagerTakesTheThreadsOneHook)
{
    ReadHost();
    const HHOOK first = CreationHookHandle();
    // Manager is already the default, so this one starts as non-default; the unique_ptr owns it
    // because it has no owner.
    std::unique_ptr<TsSkinManager> second(New<TsSkinManager>(nullptr));
    EXPECT_FALSE(second->IsDefault());
    EXPECT_FALSE(second->HookInstalled());
    AddBuiltin(second.get());
    second->SetSkinName(BuiltinName());
    EXPECT_EQ(CreationHookHandle(), first);  // a manager that is not the default hooks nothing

    // Taking the default role moves the hook to second. The thread's handle stays the same, and
    // Manager no longer reports holding it.
    second->SetIsDefault(true);
    EXPECT_EQ(DefaultManager, second.get());
    EXPECT_TRUE(second->HookInstalled());
    EXPECT_FALSE(Manager->HookInstalled());
    EXPECT_EQ(CreationHookHandle(), first);  // still the one hook
    FreeAndNil(Host);                // the former default lets go of nothing
    // The hook survives because second, now the default, holds it; only freeing second removes it.
    EXPECT_TRUE(ThreadHasCreationHook());
    second.reset();
    EXPECT_FALSE(ThreadHasCreationHook());
    EXPECT_EQ(DefaultManager, nullptr);
}

TEST_F(ManagerLifecycle, ADamagedSkinFileLeavesThePreviousSkinAndNoFlagsSet)
{
    ReadHost();
    const size_t sections = Manager->gd.size();
    // A scratch folder under the working directory; each damaged case overwrites the same
    // Broken.plz.
    const UnicodeString dir = GetCurrentDir() + L"\\damaged-skins";
    CreateDir(dir);
    // The first case contains zero bytes, so it is built with its explicit length of 15; the plain
    // C-string constructor would stop at the first zero.
    const std::string damagedFiles[] = {std::string("PLzf\x02\x00\x00\x00garbage", 15), "not a packed skin at all"};
    for (const std::string& bytes : damagedFiles) {
        TStringStream damaged(bytes);
        damaged.SaveToFile(dir + L"\\Broken.plz");
        Manager->SetSkinDirectory(dir);
        Log().clear();
        EXPECT_ANY_THROW(Manager->SetSkinName(L"Broken"));
        // After a throwing load the previous skin stays loaded and named, gd keeps its size, and
        // both flags are back to false.
        EXPECT_TRUE(Manager->SkinData->Active);
        EXPECT_EQ(Manager->gd.size(), sections);
        EXPECT_EQ(Manager->SkinName(), BuiltinName());
        EXPECT_FALSE(aSkinChanging);
        EXPECT_FALSE(RestrictDrawing);
        EXPECT_TRUE(ReceiversOf(SMC_SKIN_SET).empty());
    }
    DeleteFile(dir + L"\\Broken.plz");
    RemoveDir(dir);
}

TEST_F(ManagerLifecycle, AFailingAnnouncementUnlocksTheFormsAndClearsTheFlags)
{
    ReadHost();
    // Grumpy belongs to Watcher, so it hears SMC_SKIN_SET as part of Watcher's tree.
    auto* grumpy = NewChild<TRecGraphic>(Watcher, L"Grumpy");
    grumpy->Rec.OnCommand = [](TControl*, int cmd, TMessage&) {
        if (cmd == SMC_SKIN_SET) {
            // Checked from inside the handler, so these prove the flags are set while the
            // announcement runs.
            EXPECT_TRUE(RestrictDrawing);
            EXPECT_TRUE(aSkinChanging);
            throw Exception(L"cannot take it");
        }
    };
    // The exception reaches the caller, yet the three flags are reset and the skin stays active.
    EXPECT_THROW(Manager->SetSkinName(BuiltinName()), Exception);
    EXPECT_FALSE(RestrictDrawing);
    EXPECT_FALSE(aSkinChanging);
    EXPECT_FALSE(InAnimationProcess);
    EXPECT_TRUE(Manager->SkinData->Active);
}

TEST_F(ManagerLifecycle, GdiObjectsStayTheSameAcrossAHundredSkinChanges)
{
    ReadHost();
    // A second internal copy gives SetSkinName a different skin to switch to each time.
    AddBuiltin(Manager, L"Second copy");
    Manager->SetSkinName(L"Second copy");  // warm-up: every cache filled once
    Manager->SetSkinName(BuiltinName());
    // Counted only after the warm-up, so objects that caches create once are not seen as growth.
    const TResourceCount before = CountResources();
    for (int i = 0; i < 50; ++i) {
        Manager->SetSkinName(L"Second copy");
        Manager->SetSkinName(BuiltinName());
    }
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}
