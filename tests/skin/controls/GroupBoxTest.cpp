// Skinned group boxes and radio groups on the built-in skin: the frame under
// a caption strip of the parent, the caption's place, what the box answers
// its children and the chain of containers down to a check box, the radio
// group's columns, keys, refusals and right-to-left placement, form
// resources, teardown, and a contact sheet.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "classlib/streaming/FormReader.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sGroupBox.h"
#include "skin/controls/sPanel.h"
#include "support/ControlsFixture.h"
#include "support/HeapWatch.h"
#include "support/ResourceCount.h"

using namespace ctltest;

namespace {

struct TMiddleEastScope {
    bool Saved = SysLocale.MiddleEast;
    TMiddleEastScope() { SysLocale.MiddleEast = true; }
    ~TMiddleEastScope() { SysLocale.MiddleEast = Saved; }
};

class TCountingCheckBox : public TsCheckBox {
    KV_CLASS(TCountingCheckBox)
public:
    using TsCheckBox::TsCheckBox;
    int Rebuilds = 0;
    void PrepareCache() override
    {
        ++Rebuilds;
        TsCheckBox::PrepareCache();
    }
};

struct TGroupLog : TObject {
    TsRadioGroup* Group = nullptr;
    std::vector<int> Clicks;  // ItemIndex at each click of the group
    int Refused = -1;         // the index OnChanging refuses
    std::vector<int> Asked;
    bool Rebuild = false;  // the click puts new items in (every button is made anew)
    void Click(TObject*)
    {
        Clicks.push_back(Group->ItemIndex());
        if (Rebuild) {
            Group->Items()->Clear();
            Group->Items()->Add(L"새 항목");
        }
    }
    void Changing(TObject*, int NewIndex, bool& Allow)
    {
        Asked.push_back(NewIndex);
        if (NewIndex == Refused)
            Allow = false;
    }
};

class GroupBoxes : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        FadingForbidden = true;
    }
    void TearDown() override
    {
        FadingForbidden = false;
        ControlsTest::TearDown();
    }
    template <class T>
    T* Put(TWinControl* Parent, const TRect& R, const wchar_t* Caption = L"")
    {
        T* c = New<T>(Form.get());
        c->SetParent(Parent);
        c->SetBounds(R.left, R.top, R.Width(), R.Height());
        c->SetCaption(Caption);
        c->HandleNeeded();
        return c;
    }
    TkvBGInfo AskBG(TWinControl* Parent)
    {
        TkvBGInfo info;
        Parent->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_GET_BG_INFO), reinterpret_cast<LPARAM>(&info));
        return info;
    }
    LRESULT AskUpdating(TWinControl* Parent)
    {
        return Parent->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_GET_UPDATING), 0);
    }
    TsRadioGroup* NewRadioGroup(TGroupLog& Log, int Count, int Columns, const TRect& R = TRect(10, 10, 310, 140))
    {
        auto* g = Put<TsRadioGroup>(Form.get(), R, L"크기");
        g->SetColumns(Columns);
        for (int i = 0; i < Count; ++i)
            g->Items()->Add(UnicodeString(L"항목 ") + UnicodeString(std::to_wstring(i).c_str()));
        Log.Group = g;
        g->OnClick = Bind(&Log, &TGroupLog::Click);
        g->OnChanging = Bind(&Log, &TGroupLog::Changing);
        // The form stays hidden: the buttons get their windows here.
        for (int i = 0; i < g->ButtonCount(); ++i)
            g->Buttons(i)->HandleNeeded();
        return g;
    }
    TRadioGroupLayout LayoutOf(TsRadioGroup* G)
    {
        TRadioGroupLayout l;
        l.Count = G->ButtonCount();
        l.Columns = G->Columns();
        l.Width = G->Width();
        l.Height = G->Height();
        l.TextHeight = RadioGroupTextHeight(G->Font());
        return l;
    }
    // The skin's group-box outline colour: the border image's first pixel
    // of its top edge's middle piece.
    TColor TextColour(const wchar_t* Section)
    {
        return ColorToRGB(Manager->gd[size_t(Manager->GetSkinIndex(Section))].FontColor[1]);
    }
};

} // namespace

TEST_F(GroupBoxes, TheFrameLiesBelowACaptionStripOfTheParentAndTheCaptionCutsIt)
{
    auto* box = Put<TsGroupBox>(Form.get(), TRect(10, 10, 210, 110), L"그룹 상자");
    ASSERT_TRUE(box->SkinData()->Skinned(true));
    EXPECT_EQ(box->SkinData()->SkinSection(), UnicodeString(L"GROUPBOX"));
    auto b = Painted();
    SaveArtifact(b.get(), "groupbox_plain.png");
    const TRect cr = box->CaptionRect();
    const int y0 = cr.Height() / 2;
    EXPECT_EQ(cr.left, 6);
    EXPECT_EQ(Px(b.get(), 10 + 150, 10 + 1), FormColour()) << "the strip above the frame shows the form";
    EXPECT_NE(Px(b.get(), 10 + 150, 10 + y0), FormColour()) << "the frame's top edge";
    EXPECT_NE(Px(b.get(), 10, 10 + 60), FormColour()) << "its left edge";
    EXPECT_NE(Px(b.get(), 10 + 199, 10 + 60), FormColour()) << "its right edge";
    EXPECT_EQ(Px(b.get(), 10 + 100, 10 + 50), FormColour()) << "the inside shows the form";
    // The caption interrupts the top edge and is written in the section's colour.
    EXPECT_EQ(Px(b.get(), 10 + cr.left + 1, 10 + y0), FormColour());
    const TRect onForm(10 + cr.left, 10 + cr.top, 10 + cr.right, 10 + cr.bottom);
    EXPECT_GT(CountColor(b.get(), onForm, TextColour(L"GROUPBOX")), 0);
}

TEST_F(GroupBoxes, CaptionPlacesOffsetsAndANarrowBox)
{
    auto* box = Put<TsGroupBox>(Form.get(), TRect(10, 10, 210, 110), L"Caption");
    const TRect left = box->CaptionRect();
    box->SetCaptionLayout(TsGroupBox::clTopCenter);
    const TRect centre = box->CaptionRect();
    box->SetCaptionLayout(TsGroupBox::clTopRight);
    const TRect right = box->CaptionRect();
    EXPECT_EQ(left.Width(), centre.Width());
    EXPECT_LT(left.left, centre.left);
    EXPECT_LT(centre.left, right.left);
    EXPECT_EQ(right.right, 200 - 6);
    // A negative offset lifts the caption; the frame starts at the top edge.
    auto b = Painted();
    EXPECT_EQ(Px(b.get(), 10 + 100, 10), FormColour());
    box->SetCaptionYOffset(-4);
    EXPECT_EQ(box->CaptionRect().top, -4);
    b = Painted();
    EXPECT_NE(Px(b.get(), 10 + 100, 10), FormColour()) << "the frame's top edge at the top";
    // The client area follows the offset.
    box->SetCaptionYOffset(6);
    auto* inner = Put<TsPanel>(box, TRect(0, 0, 10, 10));
    inner->SetAlign(alClient);
    box->Realign();
    const int top6 = inner->Top();
    box->SetCaptionYOffset(0);
    box->Realign();
    EXPECT_EQ(top6 - inner->Top(), 6);
    // A box narrower than its caption ends the caption at its right edge.
    box->SetCaptionLayout(TsGroupBox::clTopLeft);
    box->SetWidth(40);
    EXPECT_EQ(box->CaptionRect().right, 40);
}

TEST_F(GroupBoxes, ChildrenAreToldWhatLiesBehindThemAndWhetherItIsReady)
{
    auto* panel = Put<TsPanel>(Form.get(), TRect(10, 10, 290, 190));
    panel->SetBevelOuter(bvNone);
    panel->SkinData()->SetSkinSection(L"DRAGBAR");  // a gradient: the panel keeps a picture
    auto* box = Put<TsGroupBox>(panel, TRect(20, 30, 220, 150), L"G");
    Painted();
    // The group box lets its parent show: the answer is the panel's picture
    // at the box's place.
    TkvBGInfo info = AskBG(box);
    ASSERT_EQ(info.BgType, btCache);
    EXPECT_EQ(info.Bmp, panel->SkinData()->CacheBmp());
    EXPECT_EQ(info.Offset.x, 20);
    EXPECT_EQ(info.Offset.y, 30);
    EXPECT_EQ(AskUpdating(box), 0);
    box->SkinData()->Invalidate();
    EXPECT_EQ(AskUpdating(box), 1) << "its picture is out of date";
    Painted();
    EXPECT_EQ(AskUpdating(box), 0);
    // With a caption section of its own it answers from its own picture.
    box->SetCaptionSkin(L"BUTTON");
    Painted();
    info = AskBG(box);
    EXPECT_EQ(info.BgType, btCache);
    EXPECT_EQ(info.Bmp, box->SkinData()->CacheBmp());
    EXPECT_EQ(info.Offset.x, 0);
    EXPECT_EQ(info.Offset.y, 0);
}

// A child that keeps its picture learns that the box behind it changed.
TEST_F(GroupBoxes, ACachedChildShowsTheBoxsNewPicture)
{
    // form -> panel -> group box (its inside shows the panel) -> panel that
    // keeps a picture of what lies behind it.
    auto* outer = Put<TsPanel>(Form.get(), TRect(10, 10, 290, 190));
    outer->SetBevelOuter(bvNone);
    outer->SkinData()->SetSkinSection(L"DRAGBAR");
    auto* box = Put<TsGroupBox>(outer, TRect(20, 20, 220, 150), L"G");
    auto* inner = Put<TsPanel>(box, TRect(20, 40, 120, 100));
    inner->SetBevelOuter(bvNone);
    inner->SkinData()->SetSkinSection(L"CHECKBOX");
    ASSERT_EQ(inner->SkinData()->CtrlSkinState & CSS_NOCACHE, 0) << "it keeps its picture";
    // The inner panel's pixels against the outer panel's picture at its place.
    auto wrong = [&] {
        auto b = Painted();
        TBitmap* behind = outer->SkinData()->CacheBmp();
        int n = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x)
                n += Px(b.get(), 10 + 40 + x, 10 + 60 + y) != Px(behind, 40 + x, 60 + y);
        return n;
    };
    EXPECT_EQ(wrong(), 0);
    // The outer panel writes a caption across the middle, behind the box and
    // the inner panel: the inner panel shows it.
    outer->SetCaption(L"MMMMMMMMMMMMMMMMMMMMMMMM");
    EXPECT_EQ(wrong(), 0);
}

TEST_F(GroupBoxes, ACheckBoxInTheChainShowsWhatLiesBehindItAtEveryPaint)
{
    // form -> panel (a gradient, cached) -> group box -> check box.
    auto* panel = Put<TsPanel>(Form.get(), TRect(10, 10, 290, 190));
    panel->SetBevelOuter(bvNone);
    panel->SkinData()->SetSkinSection(L"DRAGBAR");
    auto* box = Put<TsGroupBox>(panel, TRect(20, 20, 220, 150), L"G");
    auto* check = Put<TCountingCheckBox>(box, TRect(20, 40, 120, 60), L"확인");
    Painted();
    const int first = check->Rebuilds;
    EXPECT_GE(first, 1);
    // Made anew at every paint, like the group box around it.
    Painted();
    EXPECT_GT(check->Rebuilds, first);
    // The panel grows: its gradient behind the check box changed, and the
    // check box shows it: its last column, beside its caption, is the
    // panel's gradient as it runs on beside the box.
    panel->SetHeight(230);
    box->SetCaption(L"새 그룹");
    auto b = Painted();
    const int right = 10 + 20 + check->Left() + check->Width() - 1;
    const int top = 10 + 20 + check->Top();
    for (int y = 0; y < check->Height(); ++y)
        EXPECT_EQ(Px(b.get(), right, top + y), Px(b.get(), right + 3, top + y)) << y;
    EXPECT_NE(Px(b.get(), right + 3, 10 + 1), Px(b.get(), right + 3, 10 + 200)) << "a gradient";
}

TEST_F(GroupBoxes, TheRadioGroupPutsItsButtonsInColumnsTheLastColumnMayHoldNone)
{
    TGroupLog log;
    auto* g = NewRadioGroup(log, 9, 4);
    ASSERT_EQ(g->ButtonCount(), 9);
    const TRadioGroupLayout l = LayoutOf(g);
    const int bw = (300 - 10) / 4;
    for (int i = 0; i < 9; ++i) {
        const TRect want = RadioGroupButtonRect(l, i);
        TsGroupButton* b = g->Buttons(i);
        EXPECT_EQ(b->Left(), want.left) << i;
        EXPECT_EQ(b->Top(), want.top) << i;
        EXPECT_TRUE(b->Visible()) << i;
        EXPECT_EQ(b->SkinData()->SkinSection(), UnicodeString(L"RADIOBUTTON"));
        EXPECT_LT(b->Left(), 8 + 3 * bw) << "the fourth column is empty";
        EXPECT_FALSE(b->TabStop());
    }
    // Columns stay within 1 .. 16; ItemIndex within the buttons.
    const std::pair<int, int> columns[] = {{0, 1}, {-1, 1}, {17, 16}, {3, 3}};
    for (auto [set, want] : columns) {
        g->SetColumns(set);
        EXPECT_EQ(g->Columns(), want) << set;
    }
    const std::pair<int, int> indexes[] = {{20, 8}, {-2, -1}, {4, 4}};
    for (auto [set, want] : indexes) {
        g->SetItemIndex(set);
        EXPECT_EQ(g->ItemIndex(), want) << set;
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(g->Buttons(i)->Checked(), i == want) << set << " #" << i;
    }
    // A low, narrow group still gives every button a size.
    g->SetBounds(10, 10, 12, 16);
    for (int i = 0; i < 9; ++i) {
        EXPECT_GE(g->Buttons(i)->Width(), 1) << i;
        EXPECT_GE(g->Buttons(i)->Height(), 1) << i;
    }
    // Disabled together.
    g->SetEnabled(false);
    EXPECT_FALSE(g->Buttons(3)->Enabled());
    g->SetEnabled(true);
    EXPECT_TRUE(g->Buttons(3)->Enabled());
}

// A group's button fills its cell whatever its caption would size it to,
// so that no skin change moves it.
TEST_F(GroupBoxes, TheRadioGroupsButtonsKeepTheirCellsThroughSkinChangesAndMirroring)
{
    TGroupLog log;
    auto* g = NewRadioGroup(log, 2, 1, TRect(10, 10, 160, 80));
    auto cells = [&](const char* When) {
        SCOPED_TRACE(When);
        const TRadioGroupLayout l = LayoutOf(g);
        for (int i = 0; i < g->ButtonCount(); ++i)
            EXPECT_EQ(g->Buttons(i)->BoundsRect(), RadioGroupButtonRect(l, i)) << i;
    };
    cells("made");
    Manager->SetHueOffset(120);
    cells("recoloured");
    Manager->SetActive(false);
    cells("no skin");
    Manager->SetActive(true);
    cells("skinned again");
    g->Buttons(0)->SetCaption(L"A caption longer than before");
    cells("a new caption");
    // The group places its buttons itself; mirroring the children leaves them.
    g->FlipChildren(true);
    cells("mirrored");
}

TEST_F(GroupBoxes, TheRadioGroupAnswersTheKeyboardAcrossColumns)
{
    TGroupLog log;
    auto* g = NewRadioGroup(log, 5, 2);
    g->SetItemIndex(0);
    Form->Show();
    g->Buttons(0)->SetFocus();
    log.Clicks.clear();
    std::vector<int> seen;
    for (WORD key : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_UP, VK_LEFT}) {
        TWinControl* focused = Form->ActiveControl();
        ASSERT_NE(focused, nullptr);
        focused->Perform(CN_KEYDOWN, key, 0);
        seen.push_back(g->ItemIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 2, 1}));
    EXPECT_EQ(log.Clicks, (std::vector<int>{1, 2, 3, 2, 1}));
    EXPECT_TRUE(g->Buttons(1)->Focused());
    // A refused button takes the focus but not the check.
    log.Refused = 2;
    Form->ActiveControl()->Perform(CN_KEYDOWN, VK_DOWN, 0);
    EXPECT_TRUE(g->Buttons(2)->Focused());
    EXPECT_EQ(g->ItemIndex(), 1);
    EXPECT_FALSE(g->Buttons(2)->Checked());
    Form->ActiveControl()->Perform(CN_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(g->ItemIndex(), 3);
    // The space key on a button checks it.
    TsGroupButton* b4 = g->Buttons(4);
    b4->Perform(WM_KEYDOWN, VK_SPACE, 0);
    b4->Perform(WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(g->ItemIndex(), 4);
}

TEST_F(GroupBoxes, ARefusingOnChangingKeepsTheOldButtonForClicksSpaceAndArrows)
{
    TGroupLog log;
    auto* g = NewRadioGroup(log, 4, 1);
    g->SetItemIndex(1);
    log.Refused = 2;
    log.Clicks.clear();
    TsGroupButton* b2 = g->Buttons(2);
    ::SendMessageW(b2->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ::SendMessageW(b2->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(g->ItemIndex(), 1);
    b2->Perform(WM_KEYDOWN, VK_SPACE, 0);
    b2->Perform(WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(g->ItemIndex(), 1);
    EXPECT_TRUE(g->Buttons(1)->Checked());
    EXPECT_FALSE(b2->Checked());
    // The system's click (a button that gets the focus) is asked too.
    b2->Perform(CN_COMMAND, MAKEWPARAM(0, BN_CLICKED), 0);
    EXPECT_EQ(g->ItemIndex(), 1);
    EXPECT_TRUE(log.Clicks.empty());
    EXPECT_GE(log.Asked.size(), 3u);
    // An allowed one goes through.
    TsGroupButton* b3 = g->Buttons(3);
    ::SendMessageW(b3->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ::SendMessageW(b3->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(g->ItemIndex(), 3);
    EXPECT_EQ(log.Clicks, std::vector<int>{3});
}

// Without a skin the system's button reports the click (BN_CLICKED); an
// OnClick that rebuilds the items frees the clicked button inside its own
// command, which then must not write to it.
TEST_F(GroupBoxes, AClickWhoseHandlerRebuildsTheItemsLeavesTheFreedButtonAlone)
{
    Manager->SetActive(false);
    TGroupLog log;
    auto* g = NewRadioGroup(log, 3, 1);
    log.Rebuild = true;
    TsGroupButton* b1 = g->Buttons(1);
    HWND wnd = b1->Handle();
    {
        TFreedMemoryWatch freed;
        ::SendMessageW(g->Handle(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(wnd), BN_CLICKED), LPARAM(wnd));
        EXPECT_GT(freed.Held(), 0u);
        EXPECT_EQ(freed.Writes(), 0u) << "written to after it was freed";
    }
    EXPECT_EQ(log.Clicks, std::vector<int>{1});
    EXPECT_FALSE(::IsWindow(wnd));
    ASSERT_EQ(g->ButtonCount(), 1);
    EXPECT_EQ(g->Buttons(0)->Caption(), UnicodeString(L"새 항목"));
    Manager->SetActive(true);
}

TEST_F(GroupBoxes, RightToLeftButtonsStayInTheirColumnsWithTheGlyphAtTheRight)
{
    TMiddleEastScope middleEast;
    TGroupLog log;
    auto* g = NewRadioGroup(log, 6, 3);
    g->SetBiDiMode(bdRightToLeft);
    for (int i = 0; i < 6; ++i)
        g->Buttons(i)->HandleNeeded();  // made again for the reading order
    g->SetHeight(131);  // arranged again
    const int bw = (300 - 10) / 3;
    for (int i = 0; i < 6; ++i) {
        TsGroupButton* b = g->Buttons(i);
        const int cellLeft = 8 + (i / 2) * bw;
        EXPECT_EQ(b->Left(), cellLeft) << i;
        EXPECT_LE(b->Left() + b->Width(), cellLeft + bw) << i;
        EXPECT_EQ(b->BiDiMode(), bdRightToLeft) << i;
        EXPECT_GT(b->CheckRect().left, b->Width() / 2) << "the glyph at the right edge, #" << i;
    }
    auto pic = Painted();
    SaveArtifact(pic.get(), "radiogroup_rtl.png");
    // Read right to left, each caption stands beside its glyph at the right,
    // none in the left part of its cell.
    const TColor text = TextColour(L"RADIOBUTTON");
    for (int i = 0; i < 6; ++i) {
        TsGroupButton* b = g->Buttons(i);
        const TRect onForm(10 + b->Left(), 10 + b->Top(), 10 + b->Left() + b->Width(), 10 + b->Top() + b->Height());
        const TRect leftPart(onForm.left, onForm.top, onForm.left + b->Width() / 4, onForm.bottom);
        EXPECT_GT(CountColor(pic.get(), onForm, text), 0) << i;
        EXPECT_EQ(CountColor(pic.get(), leftPart, text), 0) << i;
    }
}

TEST_F(GroupBoxes, ReadFromAFormResourceByNameTheButtonsMadeFromTheItems)
{
    TOwned<TForm> form(TForm::CreateNew(Application));
    ReadComponentFromText(L"object F: TForm\n"
                          L"  object Box: TsGroupBox\n"
                          L"    Caption = 'box'\n"
                          L"    CaptionLayout = clTopCenter\n"
                          L"    CaptionYOffset = 2\n"
                          L"    CaptionSkin = 'BUTTON'\n"
                          L"    object Inside: TsCheckBox\n"
                          L"      Caption = 'inside'\n"
                          L"    end\n"
                          L"  end\n"
                          L"  object Sizes: TsRadioGroup\n"
                          L"    Width = 200\n"
                          L"    Height = 120\n"
                          L"    ItemIndex = 1\n"
                          L"    Columns = 2\n"
                          L"    Items.Strings = ('small' 'medium' 'large')\n"
                          L"  end\n"
                          L"  object Beyond: TsRadioGroup\n"
                          L"    ItemIndex = 7\n"
                          L"    Items.Strings = ('a' 'b')\n"
                          L"  end\n"
                          L"end",
                          form.get());
    auto* box = dynamic_cast<TsGroupBox*>(form->FindComponent(L"Box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->CaptionLayout(), TsGroupBox::clTopCenter);
    EXPECT_EQ(box->CaptionYOffset(), 2);
    EXPECT_EQ(box->CaptionSkin(), UnicodeString(L"BUTTON"));
    auto* inside = dynamic_cast<TsCheckBox*>(form->FindComponent(L"Inside"));
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->Parent(), box);
    auto* sizes = dynamic_cast<TsRadioGroup*>(form->FindComponent(L"Sizes"));
    ASSERT_NE(sizes, nullptr);
    ASSERT_EQ(sizes->ButtonCount(), 3);
    EXPECT_EQ(sizes->ItemIndex(), 1);
    EXPECT_TRUE(sizes->Buttons(1)->Checked());
    EXPECT_EQ(sizes->Buttons(2)->Caption(), UnicodeString(L"large"));
    EXPECT_GT(sizes->Buttons(2)->Left(), sizes->Buttons(0)->Left());
    auto* beyond = dynamic_cast<TsRadioGroup*>(form->FindComponent(L"Beyond"));
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(beyond->ItemIndex(), 1) << "an index read beyond the items is the last one";
    EXPECT_TRUE(beyond->Buttons(1)->Checked());
}

TEST_F(GroupBoxes, AContactSheetOfBoxesAndGroups)
{
    Form->SetBounds(0, 0, 360, 300);
    auto* panel = Put<TsPanel>(Form.get(), TRect(0, 0, 320, 240));
    panel->SetBevelOuter(bvNone);
    auto* left = Put<TsGroupBox>(panel, TRect(5, 5, 155, 75), L"왼쪽");
    Put<TsCheckBox>(left, TRect(10, 20, 140, 40), L"확인")->SetChecked(true);
    auto* grayed = Put<TsCheckBox>(left, TRect(10, 44, 140, 64), L"회색");
    grayed->SetAllowGrayed(true);
    grayed->SetState(cbGrayed);
    auto* centre = Put<TsGroupBox>(panel, TRect(165, 5, 315, 75), L"가운데");
    centre->SetCaptionLayout(TsGroupBox::clTopCenter);
    Put<TsRadioButton>(centre, TRect(10, 20, 140, 40), L"하나")->SetChecked(true);
    Put<TsRadioButton>(centre, TRect(10, 44, 140, 64), L"둘");
    TGroupLog log;
    auto* g = NewRadioGroup(log, 6, 2, TRect(5, 85, 315, 180));
    g->SetParent(panel);
    g->SetItemIndex(3);
    auto* lifted = Put<TsGroupBox>(panel, TRect(5, 190, 315, 235), L"위로");
    lifted->SetCaptionYOffset(-3);
    lifted->SetCaptionLayout(TsGroupBox::clTopRight);
    auto b = Painted();
    SaveArtifact(b.get(), "groupbox_sheet.png");
    // Every box drew its frame: the panel's surface does not run through it.
    const TColor surface = Commonest(b.get(), TRect(2, 2, 318, 238), clNone);
    for (TWinControl* c : std::initializer_list<TWinControl*>{left, centre, g, lifted})
        EXPECT_NE(Px(b.get(), c->Left(), c->Top() + c->Height() / 2), surface) << c->Caption().c_str();
}

TEST_F(GroupBoxes, TeardownInAnyOrderLeaksNothing)
{
    auto round = [&](int order) {
        auto* box = Put<TsGroupBox>(Form.get(), TRect(10, 10, 210, 110), L"G");
        auto* check = Put<TsCheckBox>(box, TRect(10, 20, 120, 40), L"c");
        TGroupLog log;
        auto* g = NewRadioGroup(log, 5, 2, TRect(10, 120, 310, 230));
        g->SetItemIndex(2);
        Painted();
        switch (order) {
        case 0:
            delete box;  // the check box goes with it
            delete g;
            break;
        case 1:
            delete check;
            delete g->Buttons(4);  // a button freed by someone else leaves its group
            EXPECT_EQ(g->ButtonCount(), 4);
            g->Items()->Clear();
            delete g;
            delete box;
            break;
        default:
            Manager->SetActive(false);
            Painted();
            delete g;
            delete box;
            Manager->SetActive(true);
            break;
        }
        Painted();
    };
    round(0);
    const TResourceCount before = CountResources();
    for (int order = 0; order < 3; ++order)
        round(order);
    EXPECT_TRUE(NoResourceGrowth(before, CountResources()));
}
