// sGroupBox: the skinned group box (TsGroupBox), the skinned radio group
// (TsRadioGroup) and the radio button it makes for each item
// (TsGroupButton).  The group box paints its frame from its skin section
// below a caption strip that shows its parent's background, writes its
// caption over a small section of its own, and is a container: skin
// messages go on to its children, it answers their background questions
// (CONTAINERS.md) and its graphic children are painted with it.  The radio
// group puts its buttons in columns with one deferred window-position
// batch.  GUI thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/Lists.h"
#include "skin/base/sConst.h"
#include "skin/controls/sGroupBox_Layout.h"
#include "skin/controls/sRadioButton.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/wrappers/sSkinFrame.h"

class TsGroupBox : public TGroupBox, public TsSkinFrameHost {
    KV_CLASS(TsGroupBox)
    KV_PUBLISHED
public:
    using TsCaptionLayout = sGroupBox::TsCaptionLayout;
    using enum sGroupBox::TsCaptionLayout;

    explicit TsGroupBox(TComponent* AOwner);
    ~TsGroupBox() override;
    void AfterConstruction() override;
    void Loaded() override;
    void WndProc(TMessage& Message) override;

    // Where the caption is written (cache coordinates).
    TRect CaptionRect();
    // Paints the whole box, children that paint themselves left out, into DC.
    void PaintToDC(HDC DC);
    // Rebuilds the cache bitmap (at every paint).
    void PrepareCache();
    // The caption over its section in R; CI is what lies behind the box.
    void WriteText(TRect R, TCacheInfo CI);
    // The height of the caption line.
    int TextHeight();

    TsCommonData* SkinData() const { return FCommonData.get(); }
    TsCaptionLayout CaptionLayout() const { return FCaptionLayout; }
    void SetCaptionLayout(TsCaptionLayout Value);
    int CaptionYOffset() const { return FCaptionYOffset; }
    void SetCaptionYOffset(int Value);
    UnicodeString CaptionSkin() const { return FCaptionSkin; }
    void SetCaptionSkin(const UnicodeString& Value);

protected:
    void AdjustClientRect(TRect& Rect) override;
    void Paint() override;
    void CMFontChanged(TMessage& Message) override;

    // TsSkinFrameHost: a container passes the skin messages on to its
    // children, of any manager.
    TControl* FrameControl() override { return this; }
    TsCommonData* FrameSkinData() override { return FCommonData.get(); }
    void InheritedWndProc(TMessage& Message) override { TGroupBox::WndProc(Message); }
    bool SkinCommandBefore(TMessage& Message) override;
    bool SkinCommandAfter(TMessage& Message) override;
    bool ForeignSkinCommand(TMessage& Message) override;
    bool OwnCommand(TMessage& Message) override;
    bool DoPaint(TsPaintRequest& Request) override;
    bool OwnSkinnedMessage(TMessage& Message) override;
    void AfterInherited(TMessage& Message) override;

    TsSkinFrame FFrame{*this};
    TOwned<TsCommonData> FCommonData;

private:
    bool SkinnedCommand(TMessage& Message);
    void WMPaintSkinned(TMessage& Message);
    void CopyParentStrip(const TCacheInfo& CI, const TRect& CR);

    TsCaptionLayout FCaptionLayout = clTopLeft;
    int FCaptionYOffset = 0;
    UnicodeString FCaptionSkin;
};

class TsRadioGroup;

// A button of a skinned radio group: made, placed and freed by its group,
// never streamed.  Whether it may be checked its group decides (CanModify).
class TsGroupButton : public TsRadioButton {
    KV_CLASS(TsGroupButton)
public:
    explicit TsGroupButton(TsRadioGroup* RadioGroup);
    ~TsGroupButton() override;
    bool CanModify() override;
    // Its cell of the group, whatever size its caption would give it.
    void SetCellBounds(const TRect& R);

protected:
    // A group's button keeps its cell: no caption, font or skin change
    // sizes it (or moves its glyph and text within the group).
    bool CanAutoSize(int& NewWidth, int& NewHeight) override
    {
        (void)NewWidth;
        (void)NewHeight;
        return false;
    }
    void CNCommand(TMessage& Message) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(wchar_t& Key) override;

private:
    int OwnIndex() const;
    TsRadioGroup* FGroup;
    bool FInClick = false;
    bool FInModifying = false;
};

class TsRadioGroup : public TsGroupBox {
    KV_CLASS(TsRadioGroup)
    KV_PUBLISHED
public:
    explicit TsRadioGroup(TComponent* AOwner);
    ~TsRadioGroup() override;
    void Loaded() override;
    void ReadState(TReader* Reader) override;
    // Whether the button of NewIndex may be checked: OnChanging's answer,
    // True without one.
    virtual bool CanModify(int NewIndex);
    // The group places its buttons itself (right to left where it reads
    // so): mirroring leaves them alone.
    void FlipChildren(bool AllLevels) override { (void)AllLevels; }

    TStrings* Items() const { return FItems; }
    void SetItems(TStrings* Value) { FItems->Assign(Value); }
    int ItemIndex() const { return FItemIndex; }
    // Clamped to -1 .. the last button; only stored while the group is read.
    void SetItemIndex(int Value);
    int Columns() const { return FColumns; }
    // 1 .. 16.
    void SetColumns(int Value);
    TkvAnimatEvents AnimatEvents() const { return FAnimatEvents; }
    void SetAnimatEvents(TkvAnimatEvents Value) { FAnimatEvents = Value; }
    int ButtonCount() const { return static_cast<int>(FButtons.size()); }
    TsGroupButton* Buttons(int Index) const;

    TkvIndexChangingEvent OnChanging;

protected:
    // The buttons are arranged again before a skin refresh.
    bool SkinCommandBefore(TMessage& Message) override;
    void WMSize(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;

private:
    friend class TsGroupButton;
    void ItemsChange(TObject* Sender);
    void UpdateButtons();
    void SetButtonCount(int Value);
    void ArrangeButtons();
    void ButtonClick(TObject* Sender);

    TStrings* FItems = nullptr;  // owned
    TkvAnimatEvents FAnimatEvents{aeGlobalDef};
    int FItemIndex = -1;
    int FColumns = 1;
    bool FReading = false;
    bool FUpdating = false;
    std::vector<TsGroupButton*> FButtons;  // in item order; owned by the group as components
};

// Registers the group box and the radio group with the form reader (also
// done when the unit is linked).
void RegisterGroupBoxClasses();
