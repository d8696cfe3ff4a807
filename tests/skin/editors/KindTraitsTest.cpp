// What every kind of skinned control answers about itself: the traits the
// engine, the wrappers and the form skinner ask instead of its kind code.
#include <gtest/gtest.h>

#include <functional>

#include "classlib/controls/Forms.h"
#include "skin/controls/sBitBtn.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sGauge.h"
#include "skin/controls/sGroupBox.h"
#include "skin/controls/sListView.h"
#include "skin/controls/sMemo.h"
#include "skin/controls/sPageControl.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sRadioButton.h"
#include "skin/controls/sScrollBox.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/controls/sStatusBar.h"
#include "skin/controls/sTabControl.h"
#include "skin/controls/sToolBar.h"
#include "skin/controls/sTreeView.h"
#include "skin/core/sCommonData.h"
#include "skin/editors/sComboBox.h"
#include "skin/editors/sComboBoxes_Color.h"
#include "skin/editors/sComboEdit.h"
#include "skin/editors/sCurrencyEdit.h"
#include "skin/editors/sEdit.h"
#include "skin/editors/sMaskEdit.h"
#include "skin/editors/sMonthCalendar.h"
#include "skin/editors/sTooledit.h"
#include "skin/editors/sTooledit_Files.h"
#include "skin/forms/sFrameAdapter.h"
#include "skin/forms/sSkinProvider.h"
#include "skin/forms/sSkinProvider_Adapter.h"
#include "skin/controls/sSplitter.h"
#include "support/ControlsFixture.h"

using namespace ctltest;

namespace {

// Every trait the tests check, nine in all; each check loops over this array, so a trait left out
// here is never compared, while one listed is expected false unless a row names it.
constexpr TsTrait AllTraits[] = {
    trIgnoresMouseOver, trNoCommonGlow, trRedrawsFrame, trCaptionOnParent,     trTakesSectionColors,
    trGlowsOnHover,     trHotAlone,     trWaitsForAlign, trPartOfParentPicture,
};

// Gives the trait's name for failure messages; a value that matches none of the nine cases falls
// through to "?".
const char* TraitName(TsTrait T)
{
    switch (T) {
    case trIgnoresMouseOver: return "IgnoresMouseOver";
    case trNoCommonGlow: return "NoCommonGlow";
    case trRedrawsFrame: return "RedrawsFrame";
    case trCaptionOnParent: return "CaptionOnParent";
    case trTakesSectionColors: return "TakesSectionColors";
    case trGlowsOnHover: return "GlowsOnHover";
    case trPartOfParentPicture: return "PartOfParentPicture";
    case trHotAlone: return "HotAlone";
    case trWaitsForAlign: return "WaitsForAlign";
    }
    return "?";
}

// Builds a control of kind T owned by the form, places it on the form, and returns the skin data
// the traits are read from; most rows use it as their Maker.
template <class T>
TsCommonData* Make(TForm* Form)
{
    auto* c = New<T>(Form);
    c->SetParent(Form);
    return SkinDataOf(c);
}

// One row: Kind is printed with each failure, Maker builds the control on the given form, and
// Traits is the OR of the trait bits expected set, with every other trait in AllTraits expected
// clear.
struct TKindCase {
    const char* Kind;
    std::function<TsCommonData*(TForm*)> Maker;
    unsigned Traits;
};

class KindTraits : public ControlsTest {};

TEST_F(KindTraits, EachKindAnswersItsTraits)
{
    // Bits shared by the grouping controls; TsGroupBox, for one, adds trCaptionOnParent to this
    // pair, so three bits are expected set for it.
    constexpr unsigned container = trIgnoresMouseOver | trNoCommonGlow;
    const TKindCase cases[] = {
        {"TsButton", Make<TsButton>, trNoCommonGlow},
        {"TsBitBtn", Make<TsBitBtn>, trNoCommonGlow},
        {"TsSpeedButton", Make<TsSpeedButton>, trNoCommonGlow | trHotAlone},
        {"TsCheckBox", Make<TsCheckBox>, trCaptionOnParent},
        {"TsRadioButton", Make<TsRadioButton>, trCaptionOnParent},
        {"TsGroupBox", Make<TsGroupBox>, container | trCaptionOnParent},
        {"TsRadioGroup", Make<TsRadioGroup>, container | trCaptionOnParent},
        {"TsPanel", Make<TsPanel>, container},
        {"TsDragBar", Make<TsDragBar>, container},
        {"TsMonthCalendar", Make<TsMonthCalendar>, container},
        {"TsScrollBox", Make<TsScrollBox>, container},
        {"TsToolBar", Make<TsToolBar>, container},
        {"TsPageControl", Make<TsPageControl>, container},
        {"TsTabControl", Make<TsTabControl>, container},
        {"TsStatusBar", Make<TsStatusBar>, container},
        {"TsGauge", Make<TsGauge>, container},
        {"TsSplitter", Make<TsSplitter>, trPartOfParentPicture},
        {"TsEdit", Make<TsEdit>, trRedrawsFrame},
        {"TsMaskEdit", Make<TsMaskEdit>, trRedrawsFrame},
        {"TsMemo", Make<TsMemo>, trRedrawsFrame},
        {"TsListView", Make<TsListView>, trRedrawsFrame},
        {"TsTreeView", Make<TsTreeView>, trRedrawsFrame},
        {"TsCurrencyEdit", Make<TsCurrencyEdit>, trRedrawsFrame},
        {"TsComboEdit", Make<TsComboEdit>, trRedrawsFrame},
        {"TsDateEdit", Make<TsDateEdit>, trRedrawsFrame},
        {"TsFilenameEdit", Make<TsFilenameEdit>, trRedrawsFrame},
        {"TsDirectoryEdit", Make<TsDirectoryEdit>, trRedrawsFrame},
        {"TsComboBox", Make<TsComboBox>, trRedrawsFrame},
        {"TsColorBox", Make<TsColorBox>, trRedrawsFrame},
        {"TsFrameAdapter",
         [](TForm* F) {
             // The adapter is created on a frame that sits on the form, not on the form itself,
             // and the row reads the adapter's skin data.
             auto* frame = New<TFrame>(F);
             frame->SetParent(F);
             return SkinDataOf(New<TsFrameAdapter>(frame));
         },
         trNoCommonGlow | trWaitsForAlign},
        {"TsSkinProvider", [](TForm* F) { return New<TsSkinProvider>(F)->SkinData(); }, 0},
    };
    // Each row is built, then checked trait by trait: for TsSpeedButton, Traits holds
    // trNoCommonGlow and trHotAlone, so Has must be true for those two and false for the other
    // seven.
    for (const TKindCase& c : cases) {
        TsCommonData* d = c.Maker(Form.get());
        // A null skin data stops the whole test here, leaving the later rows unchecked.
        ASSERT_NE(d, nullptr) << c.Kind;
        for (TsTrait t : AllTraits)
            EXPECT_EQ(d->Has(t), (c.Traits & t) != 0) << c.Kind << " " << TraitName(t);
    }
}

// The items of a skinned form's control adapter (the form's own edits and
// buttons of the class library) glow under the mouse and nothing else.
TEST_F(KindTraits, AdapterItemsGlowOnHover)
{
    auto* provider = New<TsSkinProvider>(Form.get());
    // The adapter takes the provider, both item kinds take the adapter, and each item holds its
    // own skin data, read through get().
    TkvCtrlAdapter adapter(provider);
    TkvAdapterItem item(&adapter);
    TkvGraphItem graph(&adapter);
    for (TsCommonData* d : {item.SkinData.get(), graph.SkinData.get()})
        for (TsTrait t : AllTraits)
            EXPECT_EQ(d->Has(t), t == trGlowsOnHover) << TraitName(t);
}

// Traits a control adds join those of its code; a code outside the sets
// (and every code from 256 on) gives none.
TEST_F(KindTraits, OwnTraitsJoinThoseOfTheCode)
{
    // Skin data with no control behind it, so the code set on the next line is the only source of
    // code traits.
    TsCommonData d(nullptr, false);
    d.COC = 51;
    // Code 51 alone carries trIgnoresMouseOver, as checked below; the trait added here must appear
    // beside it, not replace it.
    d.AddTraits(trHotAlone);
    EXPECT_TRUE(d.Has(trHotAlone));
    EXPECT_TRUE(d.Has(trIgnoresMouseOver));
    EXPECT_EQ(TraitsOfCode(0), 0u);
    // Worked codes: 227 carries exactly trGlowsOnHover, and 97 carries two bits at once.
    EXPECT_EQ(TraitsOfCode(227), unsigned(trGlowsOnHover));
    EXPECT_EQ(TraitsOfCode(97), unsigned(trRedrawsFrame | trTakesSectionColors));
    // 307 is 51 plus 256, yet it gives nothing, so a code is not folded back onto the codes below
    // 256.
    EXPECT_EQ(TraitsOfCode(256 + 51), 0u);
    EXPECT_EQ(TraitsOfCode(-1), 0u);
}

} // namespace
