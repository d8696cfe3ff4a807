// The library's folder dialog form over a folder tree the test makes, on
// the built-in skin: the form as its resource streams it and its captions
// from the library's strings (Korean ones included, exactly); the path
// dialog component shown modally and driven from the test (accepted,
// cancelled, a folder that vanished, "." and a missing folder); creating
// folders ("New folder" 1, then 2, a number taken by a file skipped, a
// folder that cannot be made reported with the library's own text), OK and Cancel
// while a new folder's name is edited; the form by pixels against the
// skin; teardown with the resources counted; a contact sheet with the file
// and folder edits.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/controls/Dialogs.h"
#include "classlib/rtl/FileUtils.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/base/sStrings.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/editors/kvPathDialog.h"
#include "skin/editors/sDialogs.h"
#include "skin/editors/sTooledit.h"
#include "support/ControlsFixture.h"
#include "support/KernelHandleCount.h"
#include "support/ModalSteps.h"
#include "support/ResourceCount.h"
#include "support/SheetCells.h"
#include "support/TempDir.h"

using namespace ctltest;
using namespace modaltest;

namespace {

// The shown window as it is on the screen, frame included, after a full
// repaint; Client is where its client area lies in the picture.
TOwned<TBitmap> OnScreen(TWinControl* C, TPoint* Client = nullptr)
{
    ::RedrawWindow(C->Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Application->ProcessMessages();
    RECT r{};
    ::GetWindowRect(C->Handle(), &r);
    TOwned<TBitmap> shot(New<TBitmap>(r.right - r.left, r.bottom - r.top, pf24bit));
    HDC dc = ::GetWindowDC(C->Handle());
    ::BitBlt(shot->Canvas()->Handle(), 0, 0, r.right - r.left, r.bottom - r.top, dc, 0, 0, SRCCOPY);
    ::ReleaseDC(C->Handle(), dc);
    ::GdiFlush();
    if (Client) {
        const TPoint o = C->ClientToScreen(TPoint(0, 0));
        *Client = TPoint(o.x - r.left, o.y - r.top);
    }
    return shot;
}

TOwned<TBitmap> ClientPicture(TWinControl* C)
{
    TPoint client;
    TOwned<TBitmap> shot = OnScreen(C, &client);
    const TRect r = C->ClientRect();
    TOwned<TBitmap> b(New<TBitmap>(r.Width(), r.Height(), pf24bit));
    ::BitBlt(b->Canvas()->Handle(), 0, 0, r.Width(), r.Height(), shot->Canvas()->Handle(), client.x, client.y,
             SRCCOPY);
    ::GdiFlush();
    return b;
}

std::vector<UnicodeString> ChildTexts(TTreeNode* Node)
{
    std::vector<UnicodeString> texts;
    for (int i = 0; Node && i < Node->Count(); ++i)
        texts.push_back(Node->Item(i)->Text());
    return texts;
}

// Types Text into the tree's label editor in place of what it holds.
void TypeLabel(TTreeView* Tree, const UnicodeString& Text)
{
    HWND edit = reinterpret_cast<HWND>(::SendMessageW(Tree->Handle(), TVM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(edit, nullptr);
    ::SetWindowTextW(edit, Text.c_str());
}

// The focus is on the tree or on its label editor.
bool FocusIn(TWinControl* C)
{
    HWND focus = ::GetFocus();
    return focus && (focus == C->Handle() || ::IsChild(C->Handle(), focus));
}

// Keeps the process's current folder across a test.
struct TCurrentDirKeeper {
    UnicodeString Saved = GetCurrentDir();
    ~TCurrentDirKeeper() { SetCurrentDir(Saved); }
};

// Sets the library's strings for a while.
struct TStringsScope {
    UnicodeString* Target;
    UnicodeString Saved;
    TStringsScope(UnicodeString& S, const UnicodeString& Value) : Target(&S), Saved(S) { S = Value; }
    ~TStringsScope() { *Target = Saved; }
};

// A folder tree of its own: "A" (with "A\inner"), "B", "가 폴더".
class PathDialogs : public ControlsTest {
protected:
    TTempDir Dir;
    TCurrentDirKeeper Keep;
    TOwned<TPathDialogForm> Shown;

    void SetUp() override
    {
        ControlsTest::SetUp();
        for (const wchar_t* d : {L"A", L"A\\inner", L"B", L"가 폴더"})
            ::CreateDirectoryW(Dir.File(d).c_str(), nullptr);
    }
    void TearDown() override
    {
        Shown.reset();
        ControlsTest::TearDown();
    }
    UnicodeString Sub(const wchar_t* Name) const { return Dir.File(Name); }
    // The form shown (not modally) over the test's tree, on Path.
    TPathDialogForm* Show(const UnicodeString& Path)
    {
        Shown.reset(New<TPathDialogForm>(Application));
        Shown->InitLngCaptions();
        Shown->SetLeft(20);
        Shown->SetTop(20);
        Shown->sShellTreeView1->SetRoot(Dir.Path());
        Shown->sShellTreeView1->SetPath(Path);
        Shown->Show();
        Application->ProcessMessages();
        return Shown.get();
    }
    TOwned<TsPathDialog> NewDialog(const UnicodeString& Path)
    {
        TOwned<TsPathDialog> d(New<TsPathDialog>(nullptr));
        d->SetRoot(Dir.Path());
        d->SetPath(Path);
        return d;
    }
};

} // namespace

TEST_F(PathDialogs, TheFormAsItsResourceStreamsIt)
{
    TOwned<TPathDialogForm> f(New<TPathDialogForm>(Application));
    EXPECT_EQ(f->Caption(), L"Select directory");
    EXPECT_EQ(f->Position(), poScreenCenter);
    EXPECT_EQ(f->Width(), 319);
    EXPECT_EQ(f->Height(), 397);
    EXPECT_EQ(f->Constraints()->MinWidth(), 275);
    EXPECT_EQ(f->Constraints()->MinHeight(), 250);
    EXPECT_TRUE(f->HandleAllocated()) << "made with its window, so the tree lists folders";
    ASSERT_NE(f->sSkinProvider1, nullptr);
    EXPECT_EQ(f->sSkinProvider1->SkinData()->SkinSection(), L"DIALOG");
    EXPECT_EQ(f->sSkinProvider1->CaptionAlignment(), taCenter);
    EXPECT_EQ(f->sSkinProvider1->GripMode(), gmRightBottom);
    EXPECT_FALSE(f->sSkinProvider1->ShowAppIcon());

    struct Place {
        TWinControl* C;
        int L, T, W, H;
        const wchar_t* Section;
        int TabOrder;
        TAnchors Anchors;
    } places[] = {
        {f->sShellTreeView1, 8, 20, 295, 299, L"EDIT", 0, TAnchors{akLeft, akTop, akRight, akBottom}},
        {f->sBitBtn1, 137, 328, 75, 25, L"BUTTON", 1, TAnchors{akRight, akBottom}},
        {f->sBitBtn2, 214, 328, 75, 25, L"BUTTON", 2, TAnchors{akRight, akBottom}},
        {f->sBitBtn3, 12, 328, 75, 25, L"BUTTON", 3, TAnchors{akLeft, akBottom}},
        {f->sEdit1, 8, 288, 289, 21, L"EDIT", -1, TAnchors{akLeft, akTop}},
    };
    for (const Place& p : places) {
        ASSERT_NE(p.C, nullptr) << p.L << "," << p.T;
        EXPECT_TRUE(p.C->BoundsRect() == Bounds(p.L, p.T, p.W, p.H)) << p.C->Name();
        EXPECT_EQ(SkinDataOf(p.C)->SkinSection(), p.Section) << p.C->Name();
        EXPECT_EQ(p.C->Anchors(), p.Anchors) << p.C->Name();
        if (p.TabOrder >= 0) {
            EXPECT_EQ(p.C->TabOrder(), p.TabOrder) << p.C->Name();
        }
    }
    EXPECT_TRUE(f->sBitBtn1->Default());
    EXPECT_EQ(f->sBitBtn1->ModalResult(), mrOk);
    EXPECT_TRUE(f->sBitBtn2->Cancel());
    EXPECT_EQ(f->sBitBtn2->ModalResult(), mrCancel);
    EXPECT_EQ(f->sBitBtn3->ModalResult(), mrNone);
    for (TsBitBtn* b : {f->sBitBtn1, f->sBitBtn2, f->sBitBtn3})
        EXPECT_FALSE(b->ShowFocus()) << b->Name();
    EXPECT_FALSE(f->sEdit1->Visible());
    TsShellTreeView* tree = f->sShellTreeView1;
    EXPECT_EQ(tree->Indent(), 19);
    EXPECT_FALSE(tree->ShowRoot());
    EXPECT_EQ(tree->ObjectTypes(), TkvShellObjectTypes{TkvShellObjectType::otFolders});
    EXPECT_TRUE(tree->UseShellImages());
    EXPECT_FALSE(tree->AutoRefresh());
    EXPECT_EQ(tree->ShowExt(), TkvShowExtension::seSystem);
    EXPECT_TRUE(tree->BoundLabel()->Active());
    EXPECT_EQ(tree->BoundLabel()->Caption(), L" ");
    EXPECT_EQ(tree->BoundLabel()->Indent(), 4);
    EXPECT_EQ(tree->BoundLabel()->Layout(), sclTopLeft);
    EXPECT_EQ(tree->Root(), L"rfDesktop");

    // The library's texts, exactly as they are set (Korean ones too).
    {
        TStringsScope t(kvs_SelectDir, L"폴더 선택"), ok(kvs_MsgDlgOK, L"확인"), cancel(kvs_MsgDlgCancel, L"취소"),
            create(kvs_Create, L"만들기");
        f->InitLngCaptions();
    }
    EXPECT_EQ(f->Caption(), L"폴더 선택");
    EXPECT_EQ(f->sBitBtn1->Caption(), L"확인");
    EXPECT_EQ(f->sBitBtn2->Caption(), L"취소");
    EXPECT_EQ(f->sBitBtn3->Caption(), L"만들기");
    f->InitLngCaptions();
    EXPECT_EQ(f->Caption(), L"Select directory");
    EXPECT_EQ(f->sBitBtn1->Caption(), L"OK");
    EXPECT_EQ(f->sBitBtn2->Caption(), L"Cancel");
    EXPECT_EQ(f->sBitBtn3->Caption(), L"Create");
    EXPECT_EQ(PathDialogForm, nullptr) << "only a caller sets the variable";
}

// OK and Create follow whether the tree's path is a folder that exists.
TEST_F(PathDialogs, OKAndCreateFollowTheChosenFolder)
{
    TPathDialogForm* f = Show(Sub(L"A"));
    TsShellTreeView* tree = f->sShellTreeView1;
    EXPECT_TRUE(f->sBitBtn1->Enabled());
    EXPECT_TRUE(f->sBitBtn3->Enabled());
    TTreeNode* a = tree->Selected();
    ASSERT_NE(a, nullptr);
    a->Expand(false);
    ASSERT_EQ(ChildTexts(a), (std::vector<UnicodeString>{L"inner"}));
    // A folder gone since the tree listed it: choosing it disables both.
    ::RemoveDirectoryW(Sub(L"A\\inner").c_str());
    tree->SetSelected(a->Item(0));
    EXPECT_FALSE(f->sBitBtn1->Enabled());
    EXPECT_FALSE(f->sBitBtn3->Enabled());
    tree->SetSelected(a);
    EXPECT_TRUE(f->sBitBtn1->Enabled());
    EXPECT_TRUE(f->sBitBtn3->Enabled());
}

// The path dialog component shows the form modally; the test works it
// from inside the modal loop as a user would.
TEST_F(PathDialogs, ThePathDialogAcceptsOnlyAFolderThatExists)
{
    ::CreateDirectoryW(Sub(L"C").c_str(), nullptr);
    enum How { Ok, Cancel, Vanish };
    struct Case {
        const char* What;
        UnicodeString Path;     // the component's Path at Execute
        UnicodeString OpensOn;  // the tree's path when it shows
        UnicodeString Choose;
        How Close;
        bool Result;
        UnicodeString PathAfter;
    } cases[] = {
        {"OK on another folder", Sub(L"A"), Sub(L"A"), Sub(L"가 폴더"), Ok, true, Sub(L"가 폴더")},
        {"cancelled", Sub(L"A"), Sub(L"A"), Sub(L"B"), Cancel, false, Sub(L"A")},
        {"OK on a folder that vanished", Sub(L"A"), Sub(L"A"), Sub(L"C"), Vanish, false, Sub(L"A")},
        {"\".\" opens on the first node", L".", Dir.Path(), Sub(L"A\\inner"), Ok, true, Sub(L"A\\inner")},
        {"a missing folder opens on the first node", Sub(L"없음"), Dir.Path(), Sub(L"B"), Ok, true, Sub(L"B")},
    };
    for (const Case& k : cases) {
        TOwned<TsPathDialog> d = NewDialog(k.Path);
        d->SetCaption(L"책을 둘 폴더");
        d->SetNoChangeDir(true);
        UnicodeString opensOn, label, caption;
        bool visible = false;
        TModalSteps steps;
        steps.Then([&] {
            TPathDialogForm* f = PathDialogForm;
            ASSERT_NE(f, nullptr);
            visible = f->Visible();
            caption = f->Caption();
            opensOn = f->sShellTreeView1->Path();
            label = f->sShellTreeView1->BoundLabel()->Caption();
            f->sShellTreeView1->SetPath(k.Choose);
            if (k.Close == Vanish)
                ::RemoveDirectoryW(k.Choose.c_str());
            TModalSteps::PostClick(k.Close == Cancel ? f->sBitBtn2 : f->sBitBtn1);
        });
        EXPECT_EQ(d->Execute(), k.Result) << k.What;
        EXPECT_TRUE(steps.Done()) << k.What;
        EXPECT_TRUE(visible) << k.What;
        EXPECT_EQ(caption, L"Select directory");
        EXPECT_EQ(label, L"책을 둘 폴더");
        EXPECT_EQ(opensOn, k.OpensOn) << k.What;
        EXPECT_EQ(d->Path(), k.PathAfter) << k.What;
        EXPECT_EQ(PathDialogForm, nullptr) << k.What;
    }
}

TEST_F(PathDialogs, CreateMakesNewFoldersAndStartsEditingTheName)
{
    TPathDialogForm* f = Show(Sub(L"A"));
    TsShellTreeView* tree = f->sShellTreeView1;
    f->sBitBtn3->Click();
    EXPECT_TRUE(DirectoryExists(Sub(L"A\\New folder1")));
    EXPECT_EQ(tree->Path(), Sub(L"A\\New folder1"));
    ASSERT_NE(tree->Selected(), nullptr);
    EXPECT_EQ(tree->Selected()->Text(), L"New folder1");
    EXPECT_TRUE(tree->IsEditing()) << "its name is being edited";
    EXPECT_TRUE(FocusIn(tree));
    // Cancel while the name is edited keeps the form open.
    f->SetModalResult(mrNone);
    f->sBitBtn2->Click();
    EXPECT_EQ(f->ModalResult(), mrNone);
    tree->Selected()->EndEdit(true);

    // A second one under the same parent is number 2.
    tree->SetPath(Sub(L"A"));
    f->sBitBtn3->Click();
    EXPECT_TRUE(DirectoryExists(Sub(L"A\\New folder2")));
    EXPECT_EQ(tree->Selected()->Text(), L"New folder2");
    EXPECT_EQ(ChildTexts(tree->Selected()->Parent()),
              (std::vector<UnicodeString>{L"inner", L"New folder1", L"New folder2"}));

    // OK while the name is edited commits the name and keeps the form open.
    ASSERT_TRUE(tree->IsEditing());
    TypeLabel(tree, L"새 폴더");
    f->sBitBtn1->Click();
    EXPECT_EQ(f->ModalResult(), mrNone);
    EXPECT_FALSE(tree->IsEditing());
    EXPECT_TRUE(tree->Focused());
    EXPECT_TRUE(DirectoryExists(Sub(L"A\\새 폴더")));
    EXPECT_FALSE(DirectoryExists(Sub(L"A\\New folder2")));
    Application->ProcessMessages();  // the parent is built anew
    EXPECT_EQ(tree->Path(), Sub(L"A\\새 폴더"));
    f->sBitBtn1->Click();
    EXPECT_EQ(f->ModalResult(), mrOk);
    f->SetModalResult(mrNone);
    f->sBitBtn2->Click();
    EXPECT_EQ(f->ModalResult(), mrCancel);

    // A number taken by a file is skipped.
    ::CloseHandle(::CreateFileW(Sub(L"B\\New folder1").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    EXPECT_EQ(TPathDialogForm::NewFolderPath(Sub(L"B")), Sub(L"B\\New folder2"));
    EXPECT_EQ(TPathDialogForm::NewFolderPath(Sub(L"B") + L"\\"), Sub(L"B\\New folder2"));
    EXPECT_EQ(TPathDialogForm::NewFolderPath(L""), L"") << "no folder of the file system";
    tree->SetPath(Sub(L"B"));
    TDialogSeamScope seam;  // a box here would be the error of a failed folder
    f->sBitBtn3->Click();
    EXPECT_EQ(seam.Count(), 0u);
    EXPECT_TRUE(DirectoryExists(Sub(L"B\\New folder2")));
    EXPECT_EQ(tree->Path(), Sub(L"B\\New folder2"));
}

TEST_F(PathDialogs, AFolderThatCannotBeMadeIsReported)
{
    ::CreateDirectoryW(Sub(L"다 폴더").c_str(), nullptr);
    TPathDialogForm* f = Show(Dir.Path());
    TsShellTreeView* tree = f->sShellTreeView1;
    tree->Refresh(tree->Items()->GetFirstNode());
    tree->SetPath(Sub(L"다 폴더"));
    ::RemoveDirectoryW(Sub(L"다 폴더").c_str());
    TDialogSeamScope seam;
    seam.Answer(IDOK);
    f->sBitBtn3->Click();
    ASSERT_EQ(seam.Count(), 1u);
    EXPECT_EQ(seam.Last().Kind, TDialogKind::MessageBox);
    EXPECT_EQ(seam.Last().Text, L"Directory " + Sub(L"다 폴더") + L"\\New folder1 can`t be created!");
    EXPECT_EQ(seam.Last().Caption, L"Error");
    EXPECT_EQ(seam.Last().Flags & MB_ICONMASK, UINT(MB_ICONHAND));
    EXPECT_FALSE(DirectoryExists(Sub(L"다 폴더")));
    EXPECT_EQ(tree->Path(), Sub(L"다 폴더")) << "nothing else changes";
    EXPECT_FALSE(tree->IsEditing());
}

// The whole road through the component: a folder made, renamed while OK is
// pressed, then chosen.
TEST_F(PathDialogs, AFolderMadeInTheDialogIsTheChoice)
{
    TOwned<TsPathDialog> d = NewDialog(Sub(L"B"));
    TModalSteps steps;
    bool editing = false, open = false;
    steps.Then([&] { PathDialogForm->sBitBtn3->Click(); })
        .Then([&] {
            editing = PathDialogForm->sShellTreeView1->IsEditing();
            TypeLabel(PathDialogForm->sShellTreeView1, L"사진");
            PathDialogForm->sBitBtn1->Click();
        })
        .Then([&] {
            open = PathDialogForm && PathDialogForm->Visible();
            TModalSteps::PostClick(PathDialogForm->sBitBtn1);
        });
    EXPECT_TRUE(d->Execute());
    EXPECT_TRUE(steps.Done());
    EXPECT_TRUE(editing);
    EXPECT_TRUE(open) << "OK while editing kept the form";
    EXPECT_EQ(d->Path(), Sub(L"B\\사진"));
    EXPECT_EQ(GetCurrentDir(), Sub(L"B")) << "the dialog opened there";
}

// The form against the built-in skin: the dialog's background around the
// tree and between the buttons, the tree in the skin's field colour, the
// skin's buttons.
TEST_F(PathDialogs, ThePictureAgainstTheBuiltInSkin)
{
    TPathDialogForm* f = Show(Sub(L"A"));
    ASSERT_TRUE(f->sSkinProvider1->SkinData()->Skinned());
    TOwned<TBitmap> b = ClientPicture(f);
    const int dialog = Manager->GetSkinIndex(L"DIALOG");
    const int edit = Manager->GetSkinIndex(L"EDIT");
    ASSERT_GE(dialog, 0);
    ASSERT_GE(edit, 0);
    const TColor back = ColorToRGB(Manager->gd[size_t(dialog)].Color);
    EXPECT_EQ(Px(b.get(), 3, 200), back) << "left of the tree";
    EXPECT_EQ(Px(b.get(), 110, 340), back) << "between Create and OK";
    const TRect treeRect = f->sShellTreeView1->BoundsRect();
    EXPECT_EQ(Commonest(b.get(), TRect(treeRect.left + 40, treeRect.bottom - 60, treeRect.right - 40, treeRect.bottom - 20),
                        clNone),
              ColorToRGB(Manager->gd[size_t(edit)].Color))
        << "the tree's empty ground";
    // The buttons are the skin's: not the form's background, and text on them.
    const TRect ok = f->sBitBtn1->BoundsRect();
    EXPECT_NE(Px(b.get(), ok.left + 4, ok.top + 4), back);
    EXPECT_GE(Colours(b.get(), ok).size(), 3u);
    // The tree shows the folders: the root row and the selected folder's row
    // hold more than the ground.
    TTreeNode* a = f->sShellTreeView1->Selected();
    ASSERT_NE(a, nullptr);
    const TRect text = a->DisplayRect(true);
    const TRect row = Bounds(treeRect.left + 2 + text.left, treeRect.top + 2 + text.top, text.Width(), text.Height());
    EXPECT_GE(Colours(b.get(), row).size(), 2u);
}

TEST_F(PathDialogs, TeardownLeavesNothingBehind)
{
    auto round = [&](int N) {
        TOwned<TsPathDialog> d = NewDialog(Sub(L"A"));
        d->SetNoChangeDir(true);
        TModalSteps steps;
        steps.Then([&] {
            PathDialogForm->sShellTreeView1->SetPath(Sub(L"가 폴더"));
            PathDialogForm->sBitBtn3->Click();
        })
            .Then([&] {
                PathDialogForm->sShellTreeView1->Selected()->EndEdit(true);
                TModalSteps::PostClick(N % 2 ? PathDialogForm->sBitBtn2 : PathDialogForm->sBitBtn1);
            });
        d->Execute();
        ClientPicture(Show(Sub(L"B")));
        Shown.reset();
        Application->ProcessMessages();
    };
    round(0);
    round(1);
    const int handles = CountKernelHandles();
    const TResourceCount before = CountResources();
    for (int i = 0; i < 4; ++i)
        round(i);
    EXPECT_LE(CountKernelHandles(), handles);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}

// The form skinned with a new folder being named, unskinned, and the file
// and folder edits: build/artifacts/path_dialog_sheet.png.  Checked by
// pixels: the skinned form shows its section, its buttons theirs and its
// tree its folders; unskinned, none of those sections; each edit its
// section (mixed when disabled) and its path, unskinned no section.
TEST_F(PathDialogs, ContactSheet)
{
    TOwned<TBitmap> sheet(New<TBitmap>(700, 560, pf24bit));
    HDC dc = sheet->Canvas()->Handle();
    ::PatBlt(dc, 0, 0, 700, 560, WHITENESS);
    TPoint client;
    auto place = [&](TWinControl* C, int X, int Y) {
        TOwned<TBitmap> shot = OnScreen(C, &client);
        client = TPoint(client.x + X, client.y + Y);
        ::BitBlt(dc, X, Y, shot->Width(), shot->Height(), shot->Canvas()->Handle(), 0, 0, SRCCOPY);
        return Bounds(X, Y, shot->Width(), shot->Height());
    };
    TPathDialogForm* f = Show(Sub(L"가 폴더"));
    f->sShellTreeView1->BoundLabel()->SetText(L"폴더를 고르십시오");
    f->sBitBtn3->Click();
    const UnicodeString formSection = f->sSkinProvider1->SkinData()->SkinSection();
    const UnicodeString buttonSection = f->sBitBtn1->SkinData()->SkinSection();
    // Where the buttons and the tree lie on the sheet, for the form placed last.
    auto parts = [&] {
        std::vector<TRect> out;
        for (TControl* c : {static_cast<TControl*>(f->sBitBtn1), static_cast<TControl*>(f->sBitBtn2),
                            static_cast<TControl*>(f->sBitBtn3), static_cast<TControl*>(f->sShellTreeView1)})
            out.push_back(Bounds(client.x + c->Left(), client.y + c->Top(), c->Width(), c->Height()));
        return out;
    };
    const TRect skinnedForm = place(f, 10, 10);
    const std::vector<TRect> skinnedParts = parts();
    f->sShellTreeView1->Selected()->EndEdit(true);
    Manager->SetActive(false);
    Application->ProcessMessages();
    const TRect plainForm = place(f, 350, 10);
    const std::vector<TRect> plainParts = parts();
    Manager->SetActive(true);
    Shown.reset();

    // The edits on the test's form, skinned and not.
    Form->SetBounds(0, 0, 330, 150);
    Form->Show();
    auto* file = New<TsFilenameEdit>(Form.get());
    file->SetParent(Form.get());
    file->SetBounds(10, 10, 300, 21);
    file->SetFileName(Sub(L"A\\문서.txt"));
    auto* folder = New<TsDirectoryEdit>(Form.get());
    folder->SetParent(Form.get());
    folder->SetBounds(10, 40, 300, 21);
    folder->SetText(Sub(L"가 폴더"));
    auto* empty = New<TsDirectoryEdit>(Form.get());
    empty->SetParent(Form.get());
    empty->SetBounds(10, 70, 300, 21);
    empty->SetEnabled(false);
    Application->ProcessMessages();
    TOwned<TBitmap> skinned = Painted();
    Manager->SetActive(false);
    Application->ProcessMessages();
    TOwned<TBitmap> plain = Painted();
    Manager->SetActive(true);
    ::BitBlt(dc, 10, 440, skinned->Width(), skinned->Height(), skinned->Canvas()->Handle(), 0, 0, SRCCOPY);
    ::BitBlt(dc, 350, 440, plain->Width(), plain->Height(), plain->Canvas()->Handle(), 0, 0, SRCCOPY);
    ::GdiFlush();
    SaveArtifact(sheet.get(), "path_dialog_sheet.png");

    TBitmap* s = sheet.get();
    EXPECT_TRUE(sheettest::ShowsSection(s, skinnedForm, Manager, formSection, 200));
    EXPECT_TRUE(sheettest::ShowsNoSection(s, plainForm, Manager, formSection));
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "button " << i);
        EXPECT_TRUE(sheettest::ShowsSection(s, skinnedParts[i], Manager, buttonSection, 20));
        EXPECT_TRUE(sheettest::ShowsNoSection(s, plainParts[i], Manager, buttonSection));
        EXPECT_TRUE(sheettest::ShowsText(s, skinnedParts[i], clNone, 20));
        EXPECT_TRUE(sheettest::ShowsText(s, plainParts[i], clNone, 20));
    }
    EXPECT_TRUE(sheettest::ShowsText(s, skinnedParts[3], clNone, 100));   // the folders
    EXPECT_TRUE(sheettest::ShowsText(s, plainParts[3], clNone, 100));
    for (TCustomEdit* e : {static_cast<TCustomEdit*>(file), static_cast<TCustomEdit*>(folder),
                           static_cast<TCustomEdit*>(empty)}) {
        SCOPED_TRACE(testing::Message() << "edit at " << e->Top());
        const UnicodeString section = dynamic_cast<TsFilenameEdit*>(e)
                                          ? static_cast<TsFilenameEdit*>(e)->SkinData()->SkinSection()
                                          : static_cast<TsDirectoryEdit*>(e)->SkinData()->SkinSection();
        const TRect field = Bounds(10 + e->Left(), 440 + e->Top(), e->Width() - 24, e->Height());
        const TRect text(field.left + 2, field.top + 3, field.right - 4, field.bottom - 3);
        EXPECT_TRUE(e->Enabled() ? sheettest::ShowsSection(s, field, Manager, section, 20)
                                 : sheettest::ShowsOwnColours(s, field, 20));
        EXPECT_TRUE(sheettest::ShowsNoSection(s, sheettest::Moved(field, 340, 0), Manager, section));
        if (!e->Text().empty()) {
            EXPECT_TRUE(sheettest::ShowsText(s, text, clNone, 100));
            EXPECT_TRUE(sheettest::ShowsText(s, sheettest::Moved(text, 340, 0), clNone, 100));
        }
    }
}
