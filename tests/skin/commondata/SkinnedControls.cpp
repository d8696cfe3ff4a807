/*
 * Gives the test controls a shared part that owns their skin data, records every skin command they
 * receive and counts paints against skipped paints. It also builds a test skin by pushing sections
 * and masks straight into a skin manager's arrays, so an index is the position in adding order.
 * Command sends a skin command through the control's Perform.
 */
#include "SkinnedControls.h"

#include "skin/base/sMessages.h"

// Publishes each test class's SkinData as an object property on top of its base class.
#define KV_TEST_PUBLISH(Class, Base)                       \
    KV_BEGIN_PUBLISHED(Class, Base)                        \
        B.Object(L"SkinData", &C::SkinData);               \
    KV_END_PUBLISHED

KV_TEST_PUBLISH(TTestPanel, TPanel)
KV_TEST_PUBLISH(TTestControl, TCustomControl)
KV_TEST_PUBLISH(TTestGraphic, TGraphicControl)
KV_TEST_PUBLISH(TTestEdit, TEdit)

TSkinnedPart::TSkinnedPart(TControl* Owner, int COC)
{
    // The part owns this object; the destructor frees it.
    SkinData = new TsCommonData(Owner, true);
    SkinData->COC = COC;
}

TSkinnedPart::~TSkinnedPart()
{
    FreeAndNil(SkinData);
}

bool TSkinnedPart::Handle(TControl* Self, TMessage& Message)
{
    if (Message.Msg == SM_KORVEXCMD) {
        int cmd = HIWORD(Message.WParam);
        Commands.push_back(cmd);
        // Parent-updated is answered here and never reaches CommonWndProc: the control repaints
        // only when it is not updating.
        if (cmd == SMC_PARENT_UPDATED) {
            if (!SkinData->GetUpdating())
                Self->Repaint();
            return true;
        }
    }
    return CommonWndProc(Message, SkinData);
}

void TSkinnedPart::Paint()
{
    // An updating control only counts a skip. A real paint clears BGChanged, so the background
    // counts as current again.
    if (SkinData->GetUpdating()) {
        ++Skipped;
        return;
    }
    ++Paints;
    SkinData->BGChanged = false;
}

TTestSkin::TTestSkin()
{
    Manager = New<TsSkinManager>(nullptr);
}

TTestSkin::~TTestSkin()
{
    FreeAndNil(Manager);
}

int TTestSkin::AddSection(const TSection& S)
{
    TsGeneralData g;
    g.ClassName = S.Name;
    // Hot values copy the normal ones, so a section looks the same when hot.
    g.Transparency = g.HotTransparency = S.Transparency;
    g.Color = g.HotColor = S.Color;
    g.GradientPercent = g.HotGradientPercent = S.GradientPercent;
    g.ImagePercent = g.HotImagePercent = S.ImagePercent;
    g.GiveOwnFont = S.GiveOwnFont;
    g.FontColor[1] = g.HotFontColor[1] = S.FontColor;
    Manager->gd.push_back(g);
    return static_cast<int>(Manager->gd.size()) - 1;
}

int TTestSkin::AddBorder(const wchar_t* Section, int WL, int WT, int WR, int WB)
{
    TsMaskData md;
    md.ClassName = Section;
    md.PropertyName = L"BORDERSMASK";
    md.ImgType = itisaBorder;
    md.ImageCount = 3;
    // Three images side by side: widths 3,3,3,3 give a 24 by 8 rectangle.
    md.R = TRect(0, 0, 3 * (WL + WR + 2), WT + WB + 2);
    md.WL = static_cast<int16_t>(WL);
    md.WT = static_cast<int16_t>(WT);
    md.WR = static_cast<int16_t>(WR);
    md.WB = static_cast<int16_t>(WB);
    Manager->ma.push_back(md);
    int index = static_cast<int>(Manager->ma.size()) - 1;
    // The border is linked only to a section added earlier; otherwise it stays unlinked.
    int s = Manager->GetSkinIndex(Section);
    if (s >= 0)
        Manager->gd[s].BorderIndex = index;
    return index;
}

int TTestSkin::AddTexture(const wchar_t* Section, const wchar_t* Name)
{
    TsMaskData md;
    md.ClassName = Section;
    md.PropertyName = Name;
    md.ImgType = itisaTexture;
    md.R = TRect(0, 0, 8, 8);
    Manager->ma.push_back(md);
    return static_cast<int>(Manager->ma.size()) - 1;
}

void TTestSkin::Clear()
{
    // The manager object is kept, so controls holding its pointer still see the emptied skin.
    Manager->gd.clear();
    Manager->ma.clear();
}

LRESULT Command(TControl* Control, int Cmd, int Arg, LPARAM LParam)
{
    return Control->Perform(SM_KORVEXCMD, MakeKorvexWParam(Cmd, Arg), LParam);
}
