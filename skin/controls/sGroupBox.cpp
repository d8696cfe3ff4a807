#include "skin/controls/sGroupBox.h"

#include <algorithm>

#include "classlib/controls/Forms.h"
#include "classlib/graphics/GdiHandles.h"
#include "skin/base/kvntUtils.h"
#include "skin/base/sMessages.h"
#include "skin/base/sSkinProps.h"
#include "skin/core/sGraphUtils_Sections.h"
#include "skin/core/sGraphUtils_Text.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtils.h"
#include "skin/paint/sGraphUtils.h"

namespace {
int Cmd(const TMessage& M) { return HIWORD(M.WParam); }
} // namespace

// ---------------------------------------------------------------------------
// TsGroupBox

TsGroupBox::TsGroupBox(TComponent* AOwner) : TGroupBox(AOwner), FCommonData(new TsCommonData(this, true))
{
    FControlStyle -= csOpaque;
    FCommonData->COC = COC_TsGroupBox;
}

TsGroupBox::~TsGroupBox() { FCommonData.reset(); }

void TsGroupBox::AfterConstruction()
{
    TGroupBox::AfterConstruction();
    FFrame.Loaded(true);
}

void TsGroupBox::Loaded()
{
    TGroupBox::Loaded();
    FFrame.Loaded(true);
}

void TsGroupBox::AdjustClientRect(TRect& Rect)
{
    if (IsDestroying())
        return;
    TGroupBox::AdjustClientRect(Rect);
    Rect.top += FCaptionYOffset;
}

int TsGroupBox::TextHeight()
{
    TCanvas* c = FCommonData->CacheBmp()->Canvas();
    return std::max(4, c->TextHeight(L"W")) + 2;
}

TRect TsGroupBox::CaptionRect()
{
    TsGroupCaptionFacts f;
    f.Width = Width();
    f.TextWidth = kvTextWidth(FCommonData->CacheBmp()->Canvas(), Caption());
    f.TextHeight = TextHeight();
    f.CaptionYOffset = FCaptionYOffset;
    f.Skinned = FCommonData->Skinned();
    f.Layout = FCaptionLayout;
    f.RightToLeft = UseRightToLeftAlignment();
    f.BevelWidth = BevelWidth();
    return GroupCaptionRect(f);
}

void TsGroupBox::Paint()
{
    if (FCommonData && FCommonData->Skinned(true))
        PaintToDC(Canvas()->Handle());
    else
        TGroupBox::Paint();
}

void TsGroupBox::SetCaptionLayout(TsCaptionLayout Value)
{
    if (Value == FCaptionLayout)
        return;
    FCaptionLayout = Value;
    if (!Caption().empty())
        FCommonData->Invalidate();
}

void TsGroupBox::SetCaptionYOffset(int Value)
{
    if (Value == FCaptionYOffset)
        return;
    FCaptionYOffset = Value;
    FCommonData->Invalidate();
    Realign();
}

void TsGroupBox::SetCaptionSkin(const UnicodeString& Value)
{
    if (Value == FCaptionSkin)
        return;
    FCaptionSkin = Value;
    FCommonData->Invalidate();
}

void TsGroupBox::CMFontChanged(TMessage& Message)
{
    TGroupBox::CMFontChanged(Message);
    if (!FCommonData)
        return;
    FCommonData->CacheBmp()->Canvas()->Font()->Assign(Font());
    if (!Caption().empty())
        FCommonData->Invalidate();
}

// The part of the parent's picture behind the caption strip (CR's height,
// the full width), clipped to that picture.
void TsGroupBox::CopyParentStrip(const TCacheInfo& CI, const TRect& CR)
{
    TBitmap* cache = FCommonData->CacheBmp();
    const TRect src(Left() + CI.X, Top() + CI.Y, Left() + CI.X + Width(), Top() + CI.Y + CR.Height());
    const TRect bmp(0, 0, CI.Bmp->Width(), CI.Bmp->Height());
    TRect part{};
    if (!IntersectRect(&part, &src, &bmp))
        return;
    BitBlt(cache->Canvas()->Handle(), part.left - src.left, part.top - src.top, part.Width(), part.Height(),
           CI.Bmp->Canvas()->Handle(), part.left, part.top, SRCCOPY);
}

void TsGroupBox::PrepareCache()
{
    TsCommonData* d = FCommonData.get();
    const bool behindChanged = d->BGChanged;
    d->InitCacheBmp();
    TBitmap* cache = d->CacheBmp();
    cache->Canvas()->Font()->Assign(Font());
    const TCacheInfo ci = GetParentCache(d);
    const TRect cr = CaptionRect();
    // The caption strip shows what lies behind the box.
    if (ci.Ready && ci.Bmp)
        CopyParentStrip(ci, cr);
    else if (Parent())
        FillDC(cache->Canvas()->Handle(), TRect(0, 0, Width(), cr.bottom), ci.FillColor);
    const int y0 = GroupFrameTop(cr, FCaptionYOffset);
    PaintItem(d, ci, false, 0, TRect(0, y0, Width(), Height()), TPoint(Left(), Top() + y0), cache, true);
    if (!Caption().empty())
        WriteText(cr, ci);
    d->BGChanged = false;
    // What lies behind the children changed with this picture: they rebuild
    // theirs at their next paint (and only then).
    if (behindChanged && HandleAllocated()) {
        TMessage m = MakeMessage(SM_KORVEXCMD, MakeKorvexWParam(SMC_BG_CHANGED), 0, 0);
        KorvexBroadCast(this, m);
    }
}

void TsGroupBox::WriteText(TRect R, TCacheInfo CI)
{
    TsCommonData* d = FCommonData.get();
    TsSkinManager* m = d->GetSkinManager();
    TBitmap* cache = d->CacheBmp();
    const int state = Focused() ? 1 : 0;
    if (m && !FCaptionSkin.empty()) {
        // The caption's own section over the box's picture where it stands.
        const int index = m->GetSkinIndex(FCaptionSkin.c_str());
        if (m->IsValidSkinIndex(index))
            PaintItem(index, FCaptionSkin, MakeCacheInfo(cache, 0, 0), true, state, R, R.TopLeft(), cache, m);
    } else if (m) {
        const int index = m->GetSkinIndex(s_CheckBox);
        if (CI.Ready && m->IsValidSkinIndex(index))
            PaintItem(index, s_CheckBox, CI, true, state, R, TPoint(Left() + R.left, Top() + R.top), cache, m);
        else
            FillDC(cache->Canvas()->Handle(), R, CI.FillColor);
    }
    TCanvas* canvas = cache->Canvas();
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetStyle(bsClear);
    const UnicodeString caption = Caption();
    kvWriteTextEx(canvas, caption.c_str(), true, R, DT_CENTER | DT_VCENTER | DT_SINGLELINE, d, false);
}

void TsGroupBox::PaintToDC(HDC DC)
{
    TsCommonData* d = FCommonData.get();
    if (!d || !d->Skinned(true) || IsDestroying())
        return;
    if (!Visible() && !ComponentState().Contains(csDesigning))
        return;
    if (InAnimationProcess && (!DC || DC != kvPrintDC))
        return;
    d->SetUpdating(d->GetUpdating());
    if (d->IsUpdating())
        return;
    if (d->RepaintIfMoved() && Parent()) {
        const TRect pr = Parent()->ClientRect();
        const TPoint tl(Left() + 1, Top() + 1), br(Left() + Width() - 1, Top() + Height() - 1);
        d->HalfVisible = !PtInRect(&pr, tl) || !PtInRect(&pr, br);
    } else {
        d->HalfVisible = false;
    }
    if (!d->UrgentPainting)
        PrepareCache();
    CopyWinControlCache(this, d, TRect(0, 0, 0, 0), TRect(0, 0, Width(), Height()), DC, false, 0, 0);
    ::PaintControls(DC, this, true, TPoint(0, 0));
    SetParentUpdated(this);
}

// --- the command message, skinned or not

bool TsGroupBox::SkinCommandBefore(TMessage& Message)
{
    if (Cmd(Message) == SMC_SKIN_SET)
        KorvexBroadCast(this, Message);
    return true;
}

bool TsGroupBox::SkinCommandAfter(TMessage& Message)
{
    if (Cmd(Message) != SMC_SKIN_SET) {
        KorvexBroadCast(this, Message);
        FCommonData->BGChanged = true;
        Repaint();
    }
    return true;
}

bool TsGroupBox::ForeignSkinCommand(TMessage& Message)
{
    KorvexBroadCast(this, Message);
    return true;
}

bool TsGroupBox::OwnCommand(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    if (Cmd(Message) != SMC_GET_BG_INFO || FCaptionSkin.empty() || !Message.LParam || !d)
        return false;
    // With a caption section of its own the box answers from its picture
    // whatever its section is.
    auto* info = reinterpret_cast<PkvBGInfo>(Message.LParam);
    info->Bmp = d->CacheBmp();
    info->Offset = TPoint(0, 0);
    info->BgType = btCache;
    return true;
}

bool TsGroupBox::SkinnedCommand(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    switch (Cmd(Message)) {
    case SMC_PARENT_UPDATED:
        if (!d->IsUpdating())
            return false;
        d->SetUpdating(d->GetUpdating());
        if (Showing() && !d->IsUpdating())
            RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        return true;
    case SMC_SET_URGENT:
        CommonWndProc(Message, d);
        if (d->UrgentPainting)
            PrepareCache();
        return true;
    case SMC_GET_UPDATING:
        // The picture is rebuilt at every paint; until then a change marks
        // the children's background as not ready.
        Message.Result = d->BGChanged || d->GetUpdating() ? 1 : 0;
        return true;
    default:
        CommonMessage(Message, d);
        return true;
    }
}

void TsGroupBox::AfterInherited(TMessage& Message)
{
    if (Message.Msg == WM_SIZE && ComponentState().Contains(csDesigning) && HandleAllocated())
        ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void TsGroupBox::WMPaintSkinned(TMessage& Message)
{
    PAINTSTRUCT ps{};
    HDC given = reinterpret_cast<HDC>(Message.WParam);
    if (!given)
        BeginPaint(Handle(), &ps);
    HDC dc = given ? given : GetDC(Handle());
    PaintToDC(dc);
    if (!given) {
        ReleaseDC(Handle(), dc);
        EndPaint(Handle(), &ps);
    }
    Message.Result = 0;
}

bool TsGroupBox::DoPaint(TsPaintRequest& Request)
{
    if (!Request.Skinned)
        return false;
    if (Request.Paint()) {
        WMPaintSkinned(Request.Message);
    } else if (Request.Erase()) {
        Request.Message.Result = 1;
        if (ComponentState().Contains(csDesigning))
            TGroupBox::WndProc(Request.Message);
    } else if (Request.Print()) {
        FCommonData->SetUpdating(false);
        PaintToDC(Request.DC());
    } else {
        return false;
    }
    return true;
}

bool TsGroupBox::OwnSkinnedMessage(TMessage& Message)
{
    TsCommonData* d = FCommonData.get();
    if (Message.Msg == SM_KORVEXCMD)
        return SkinnedCommand(Message);
    switch (Message.Msg) {
    case WM_MOVE:
        d->BGChanged = d->BGChanged || d->RepaintIfMoved();
        return false;
    case WM_WINDOWPOSCHANGED:
    case CM_VISIBLECHANGED:
        d->BGChanged = true;
        return false;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        TGroupBox::WndProc(Message);
        return true;
    case CM_TEXTCHANGED:
        d->Invalidate();
        return true;
    }
    return false;
}

void TsGroupBox::WndProc(TMessage& Message) { FFrame.WndProc(Message); }

// ---------------------------------------------------------------------------
// TsGroupButton

TsGroupButton::TsGroupButton(TsRadioGroup* RadioGroup) : TsRadioButton(RadioGroup), FGroup(RadioGroup)
{
    SkinData()->SetSkinManager(RadioGroup->SkinData()->StoredManager());
    SkinData()->SetSkinSection(s_RadioButton);
    SetShowFocus(true);
    RadioGroup->FButtons.push_back(this);
    SetVisible(false);
    SetEnabled(RadioGroup->Enabled());
    SetParentShowHint(false);
    OnClick = Bind(RadioGroup, &TsRadioGroup::ButtonClick);
    SetTabStop(false);
    SkinData()->SetCustomFont(RadioGroup->SkinData()->CustomFont());
    SetAnimatEvents(RadioGroup->AnimatEvents());
    SetParent(RadioGroup);
}

TsGroupButton::~TsGroupButton()
{
    auto& list = FGroup->FButtons;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TsGroupButton::SetCellBounds(const TRect& R)
{
    const bool autoSize = FAutoSize;
    FAutoSize = false;
    SetBounds(R.left, R.top, R.Width(), R.Height());
    FAutoSize = autoSize;
}

int TsGroupButton::OwnIndex() const
{
    const auto& list = FGroup->FButtons;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

bool TsGroupButton::CanModify()
{
    FInModifying = true;
    bool allowed = false;
    try {
        allowed = FGroup->CanModify(OwnIndex());
    } catch (...) {
        FInModifying = false;
        throw;
    }
    FInModifying = false;
    return allowed;
}

void TsGroupButton::CNCommand(TMessage& Message)
{
    if (FInClick || FInModifying || ComponentState().Contains(csLoading))
        return;
    FInClick = true;
    // The group's OnClick may rebuild its items, and so free this button.
    TLifeWatch alive(this);
    try {
        const WORD code = HIWORD(Message.WParam);
        if ((code == BN_CLICKED || code == BN_DOUBLECLICKED) && FGroup->CanModify(OwnIndex()))
            TsRadioButton::CNCommand(Message);
    } catch (...) {
        // The click's exception ends here, not in the system's dispatch.
        if (Application)
            Application->HandleException(alive.Alive() ? this : nullptr);
    }
    if (alive.Alive())
        FInClick = false;
}

void TsGroupButton::KeyDown(WORD& Key, TShiftState Shift)
{
    TsRadioButton::KeyDown(Key, Shift);
    FGroup->KeyDown(Key, Shift);
}

void TsGroupButton::KeyPress(wchar_t& Key)
{
    TsRadioButton::KeyPress(Key);
    FGroup->KeyPress(Key);
    if ((Key == L'\b' || Key == L' ') && !FGroup->CanModify(OwnIndex()))
        Key = 0;
}

// ---------------------------------------------------------------------------
// TsRadioGroup

TsRadioGroup::TsRadioGroup(TComponent* AOwner) : TsGroupBox(AOwner)
{
    FControlStyle = {csSetCaption, csDoubleClicks};
    auto* items = New<TStringList>();
    items->OnChange = Bind(this, &TsRadioGroup::ItemsChange);
    FItems = items;
}

TsRadioGroup::~TsRadioGroup()
{
    SetButtonCount(0);
    static_cast<TStringList*>(FItems)->OnChange = TNotifyEvent();
    delete FItems;
}

TsGroupButton* TsRadioGroup::Buttons(int Index) const
{
    return Index >= 0 && Index < ButtonCount() ? FButtons[size_t(Index)] : nullptr;
}

bool TsRadioGroup::CanModify(int NewIndex)
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, NewIndex, allow);
    return allow;
}

void TsRadioGroup::SetItemIndex(int Value)
{
    if (FReading) {
        FItemIndex = Value;
        return;
    }
    Value = std::clamp(Value, -1, ButtonCount() - 1);
    if (Value == FItemIndex)
        return;
    if (TsGroupButton* old = Buttons(FItemIndex))
        old->SetChecked(false);
    FItemIndex = Value;
    if (TsGroupButton* now = Buttons(FItemIndex))
        now->SetChecked(true);
}

void TsRadioGroup::SetColumns(int Value)
{
    Value = std::clamp(Value, 1, 16);
    if (Value == FColumns)
        return;
    FColumns = Value;
    ArrangeButtons();
    Invalidate();
}

void TsRadioGroup::SetButtonCount(int Value)
{
    while (ButtonCount() < Value)
        New<TsGroupButton>(this);
    while (ButtonCount() > Value)
        delete FButtons.back();
}

void TsRadioGroup::ButtonClick(TObject* Sender)
{
    if (FUpdating)
        return;
    auto it = std::find(FButtons.begin(), FButtons.end(), Sender);
    FItemIndex = it == FButtons.end() ? -1 : int(it - FButtons.begin());
    Changed();
    Click();
}

void TsRadioGroup::ItemsChange(TObject*)
{
    if (FReading || ComponentState().Contains(csLoading))
        return;
    if (FItemIndex >= FItems->Count())
        FItemIndex = FItems->Count() - 1;
    UpdateButtons();
    // The buttons take their skin data and size again.
    for (TsGroupButton* b : std::vector<TsGroupButton*>(FButtons))
        b->Loaded();
}

void TsRadioGroup::UpdateButtons()
{
    if (FReading || ComponentState().Contains(csLoading))
        return;
    SetButtonCount(FItems->Count());
    for (int i = 0; i < ButtonCount(); ++i)
        FButtons[size_t(i)]->SetCaption(FItems->Strings(i));
    ArrangeButtons();
    Invalidate();
}

void TsRadioGroup::ArrangeButtons()
{
    if (FButtons.empty() || FReading || ComponentState().Contains(csLoading))
        return;
    TRadioGroupLayout layout;
    layout.Count = ButtonCount();
    layout.Columns = FColumns;
    layout.Width = Width();
    layout.Height = Height();
    layout.TextHeight = RadioGroupTextHeight(Font());
    // Right to left, each button fills its column and puts its glyph at its
    // right edge (its own alignment); the columns keep their order.
    layout.Mirror = false;
    const bool deferred = HandleAllocated();
    HDWP batch = deferred ? BeginDeferWindowPos(layout.Count) : nullptr;
    for (int i = 0; i < layout.Count; ++i) {
        TsGroupButton* b = FButtons[size_t(i)];
        b->SkinData()->SetSkinManager(FCommonData->StoredManager());
        b->SetBiDiMode(BiDiMode());
        const TRect r = RadioGroupButtonRect(layout, i);
        if (batch && b->HandleAllocated())
            batch = DeferWindowPos(batch, b->Handle(), nullptr, r.left, r.top, r.Width(), r.Height(),
                                   SWP_NOZORDER | SWP_NOACTIVATE);
        else
            b->SetCellBounds(r);
    }
    if (batch)
        EndDeferWindowPos(batch);
    for (TsGroupButton* b : FButtons)
        b->SetVisible(true);
}

void TsRadioGroup::Loaded()
{
    TsGroupBox::Loaded();
    UpdateButtons();
    // An index read beyond the items is the last one, as when it is set.
    FItemIndex = std::clamp(FItemIndex, -1, ButtonCount() - 1);
    if (TsGroupButton* b = Buttons(FItemIndex)) {
        FUpdating = true;
        b->SetChecked(true);
        FUpdating = false;
    }
}

void TsRadioGroup::ReadState(TReader* Reader)
{
    FReading = true;
    try {
        TsGroupBox::ReadState(Reader);
    } catch (...) {
        FReading = false;
        throw;
    }
    FReading = false;
    UpdateButtons();
}

bool TsRadioGroup::SkinCommandBefore(TMessage& Message)
{
    if (Cmd(Message) == SMC_SKIN_REFRESH)
        ArrangeButtons();
    return TsGroupBox::SkinCommandBefore(Message);
}

void TsRadioGroup::WMSize(TMessage& Message)
{
    TsGroupBox::WMSize(Message);
    ArrangeButtons();
}

void TsRadioGroup::CMEnabledChanged(TMessage& Message)
{
    TsGroupBox::CMEnabledChanged(Message);
    for (TsGroupButton* b : FButtons) {
        b->SetEnabled(Enabled());
        b->SkinData()->BGChanged = true;
    }
}

void TsRadioGroup::CMFontChanged(TMessage& Message)
{
    TsGroupBox::CMFontChanged(Message);
    ArrangeButtons();
}

// ---------------------------------------------------------------------------
// Published properties

KV_BEGIN_PUBLISHED(TsGroupBox, TGroupBox)
    B.Object(L"SkinData", &C::SkinData);
    B.Enum(L"CaptionLayout", &C::CaptionLayout, &C::SetCaptionLayout, sGroupBox::clTopLeft,
           {L"clTopLeft", L"clTopCenter", L"clTopRight"}, L"TsCaptionLayout");
    B.Int(L"CaptionYOffset", &C::CaptionYOffset, &C::SetCaptionYOffset, 0);
    B.Str(L"CaptionSkin", &C::CaptionSkin, &C::SetCaptionSkin);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TsRadioGroup, TsGroupBox)
    B.Set(L"AnimatEvents", &C::AnimatEvents, &C::SetAnimatEvents, TkvAnimatEvents{aeGlobalDef}.Ord(),
          {L"aeMouseEnter", L"aeMouseLeave", L"aeMouseDown", L"aeMouseUp", L"aeGlobalDef"}, L"TkvAnimatEvents");
    B.Int(L"Columns", &C::Columns, &C::SetColumns, 1);
    B.Object(L"Items", &C::Items, &C::SetItems);
    B.Int(L"ItemIndex", &C::ItemIndex, &C::SetItemIndex, -1);
    B.Event(L"OnChanging", &C::OnChanging);
KV_END_PUBLISHED

void RegisterGroupBoxClasses() { RegisterClasses<TsGroupBox, TsRadioGroup>(); }

namespace {
// Form resources may name these classes as soon as this unit is linked in.
[[maybe_unused]] const bool kRegistered = (RegisterGroupBoxClasses(), true);
} // namespace
