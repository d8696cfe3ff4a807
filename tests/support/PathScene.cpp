#include "support/PathScene.h"

#include <algorithm>
#include <utility>

#include "classlib/controls/Menus.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sPanel.h"
#include "skin/core/sSkinManager.h"
#include "skin/editors/sEdit.h"
#include "skin/forms/sSkinProvider.h"
#include "support/GalleryHosts.h"
#include "support/PumpMessages.h"

namespace paths {

const wchar_t* const OtherSkinName = L"Other";

const char* NameOf(TOwner V)
{
    static const char* const names[] = {"Application", "Form", "MDI", "MDIMain", "None", "Modal"};
    return names[int(V)];
}

const char* NameOf(TSource V)
{
    static const char* const names[] = {"Constructor", "Button", "Faded", "Changed", "Removed", "Again"};
    return names[int(V)];
}

const char* NameOf(TBetween V)
{
    static const char* const names[] = {"Nothing",        "FocusMoved",      "MinimiseRestore",
                                        "MaximisedBefore", "MaximisedAfter", "OwnSkinnerBehind"};
    return names[int(V)];
}

std::string NameOf(const TRow& R)
{
    return std::string(NameOf(R.Owner)) + "_" + NameOf(R.Source) + "_" + NameOf(R.Between) + (R.Tall ? "_Tall" : "");
}

bool Valid(const TRow& R)
{
    // Only an MDI child is maximised inside its main form.
    if ((R.Between == TBetween::MaximisedBefore || R.Between == TBetween::MaximisedAfter) && R.Owner != TOwner::MDI)
        return false;
    // The focus moves while no skin is on: before the first skin, or after a removal.
    if (R.Between == TBetween::FocusMoved &&
        (R.Source == TSource::Constructor || R.Source == TSource::Changed))
        return false;
    // A skin set in the constructor comes before any child.
    if (R.Between == TBetween::MaximisedBefore && R.Source == TSource::Constructor)
        return false;
    // An MDI main form's own contents are its bar and its menu.
    return !(R.Owner == TOwner::MDIMain && R.Tall);
}

TSkin FinalSkin(TSource S)
{
    switch (S) {
    case TSource::Removed:
        return TSkin::None;
    case TSource::Changed:
        return TSkin::Other;
    default:
        return TSkin::Builtin;
    }
}

gallery::TGallerySpread Spread(int Contents)
{
    gallery::TGallerySpread s;
    for (const gallery::TGalleryHost& h : gallery::ContainerHosts())
        s.Hosts.push_back(&h);
    const int hosts = int(s.Hosts.size());
    // A quarter of the kinds on a form: kind k is on the forms whose
    // Contents leaves k's remainder by 4, and the containers turn by one
    // every four forms, so that forty forms in a row put every kind in
    // every container.
    s.Where = [Contents, hosts](int Index) {
        return Index % 4 == Contents % 4 ? (Index / 4 + Contents / 4) % hosts : -1;
    };
    // A standard control on the class-name lists in every container.
    s.Everywhere = {"standard button"};
    s.Columns = 5;
    s.Width = 188;
    s.WindowsAtOnce = false;
    return s;
}

namespace {

constexpr int BarTop = 8, BarHeight = 26, BarButtonWidth = 96;
constexpr int SpreadTop = BarTop + BarHeight + 8;
// The main form that owns the form looked at, above it.
constexpr int MainHeight = 160;

const wchar_t* const BarCaptions[bbCount] = {L"", L"Skin on", L"Skin off", L"Other skin", L"Nothing"};
// The buttons' names in the findings.
const char* const BarNames[bbCount] = {"skin off/on button", "skin on button", "skin off button", "other skin button",
                                       "button that does nothing"};

template <class T>
T* Put(TForm* Owner, TWinControl* Parent, const TRect& B, const wchar_t* Caption)
{
    T* c = New<T>(Owner);
    c->SetParent(Parent);
    c->SetBounds(B.left, B.top, B.Width(), B.Height());
    c->SetCaption(Caption);
    return c;
}

TMainMenu* AddMenu(TForm* Form)
{
    auto* menu = New<TMainMenu>(Form);
    for (const wchar_t* c : {L"File", L"Window", L"Help"}) {
        auto* item = New<TMenuItem>(Form);
        item->SetCaption(c);
        menu->Items()->Add(item);
    }
    Form->SetMenu(menu);
    return menu;
}

TRect ScreenRectOf(HWND Wnd)
{
    RECT r{};
    ::GetWindowRect(Wnd, &r);
    return r;
}

TRect ScreenRectOf(TControl* C)
{
    if (auto* w = dynamic_cast<TWinControl*>(C); w && w->HandleAllocated())
        return ScreenRectOf(w->Handle());
    TRect r = C->BoundsRect();
    const TPoint o = C->Parent()->ClientToScreen(TPoint(0, 0));
    ::OffsetRect(&r, o.x, o.y);
    return r;
}

void RunUntilIdle()
{
    EXPECT_TRUE(PumpMessagesUntil(NothingWaiting)) << "messages kept coming";
}

} // namespace

// The buttons of one form, and what the application does when they are clicked.
struct TScene::TBar {
    TScene* Scene = nullptr;
    TPathForm* Form = nullptr;
    TsButton* Buttons[bbCount] = {};

    void Toggle(TObject*)
    {
        Scene->FManager->SetActive(!Scene->FManager->Active());
        Scene->SyncCaptions();
    }
    void On(TObject*)
    {
        // The first skin is named; a skin taken off is put back.
        if (Scene->FManager->SkinName().empty())
            Scene->FManager->SetSkinName(Scene->FFirstSkin);
        else
            Scene->FManager->SetActive(true);
        Scene->SyncCaptions();
    }
    void Off(TObject*)
    {
        Scene->FManager->SetActive(false);
        Scene->SyncCaptions();
    }
    void Other(TObject*)
    {
        Scene->FManager->SetSkinName(OtherSkinName);
        Scene->SyncCaptions();
    }
    void Nothing(TObject*) {}
};

TScene::TScene(TsSkinManager* Manager, TNewManager NewManager, const TRow& Row, int Contents, bool Reference,
               const UnicodeString& FirstSkin)
    : FManager(Manager), FNewManager(std::move(NewManager)), FFirstSkin(FirstSkin), FRow(Row), FContents(Contents),
      FReference(Reference)
{
}

TScene::~TScene()
{
    // The gallery lets go of what it wrapped by hand before its form goes,
    // and of the folder its shell views show after.
    if (FGallery)
        FGallery->FreeHandWrapped();
    if (FLooked == FMain)
        FLooked = nullptr;
    for (TPathForm** f : {&FFront, &FLooked, &FMain}) {
        TObject* o = std::exchange(*f, nullptr);
        FreeAndNil(o);
        RunUntilIdle();
    }
    FGallery.reset();
}

bool TScene::SkinInConstructor() const
{
    return !FReference && FRow.Source != TSource::Button && FRow.Source != TSource::Faded;
}

void TScene::SetTheSkin(TPathForm& F)
{
    // As the sample's constructor does, before its controls: the form owns
    // the application's manager.
    FManager = FNewManager(&F);
    FManager->SetSkinName(FFirstSkin);
}

void TScene::SyncCaptions()
{
    const bool on = FManager->SkinData->Active;
    for (const auto& b : FBars)
        b->Buttons[bbToggle]->SetCaption(on ? L"Skin off" : L"Skin on");
}

void TScene::AddBar(TPathForm& F, TWinControl* Parent, int Focus)
{
    auto bar = std::make_unique<TBar>();
    bar->Scene = this;
    bar->Form = &F;
    const TNotifyEvent handlers[bbCount] = {Bind(bar.get(), &TBar::Toggle), Bind(bar.get(), &TBar::On),
                                            Bind(bar.get(), &TBar::Off), Bind(bar.get(), &TBar::Other),
                                            Bind(bar.get(), &TBar::Nothing)};
    for (int i = 0; i < bbCount; ++i) {
        const int left = 8 + i * (BarButtonWidth + 8);
        bar->Buttons[i] = Put<TsButton>(&F, Parent, TRect(left, BarTop, left + BarButtonWidth, BarTop + BarHeight),
                                         BarCaptions[i]);
        bar->Buttons[i]->OnClick = handlers[i];
    }
    if (Focus >= 0)
        F.SetActiveControl(bar->Buttons[Focus]);
    FBars.push_back(std::move(bar));
    SyncCaptions();
}

void TScene::MakeMain(TPathForm& F)
{
    F.SetCaption(L"Main form");
    F.SetBounds(0, 0, 480, MainHeight);
    if (FRow.Owner == TOwner::MDI || FRow.Owner == TOwner::MDIMain)
        F.SetFormStyle(fsMDIForm);
    if (SkinInConstructor())
        SetTheSkin(F);
    AddMenu(&F);
    if (FRow.Owner == TOwner::MDIMain) {
        // The form looked at: its buttons on a bar along its top.
        auto* bar = Put<TsPanel>(&F, &F, TRect(0, 0, 480, SpreadTop), L"");
        bar->SetAlign(alTop);
        if (FRow.Between == TBetween::OwnSkinnerBehind)
            New<TsSkinProvider>(&F);
        AddBar(F, bar, LookedFocus);
    }
    if (FRow.Owner == TOwner::Form) {
        Put<TsEdit>(&F, &F, TRect(8, 8, 148, 30), L"Edit");
        Put<TsCheckBox>(&F, &F, TRect(160, 8, 280, 30), L"Check box")->SetChecked(true);
        Put<TsButton>(&F, &F, TRect(8, 40, 108, 68), L"Button");
        Put<TButton>(&F, &F, TRect(120, 40, 220, 68), L"Standard");
    }
}

void TScene::MakeLooked(TPathForm& F)
{
    F.SetCaption(L"Form");
    const int top = FRow.Owner == TOwner::Form ? MainHeight + 10 : 0;
    F.SetBounds(0, top, 400, 300);
    if (FRow.Owner == TOwner::MDI)
        F.SetFormStyle(fsMDIChild);
    if (SkinInConstructor() && !FMain)
        SetTheSkin(F);
    if (FRow.Between == TBetween::OwnSkinnerBehind)
        New<TsSkinProvider>(&F);
    AddBar(F, &F, LookedFocus);
    FGallery = std::make_unique<gallery::TGallery>(FManager, &F, TPoint(0, SpreadTop), Spread(FContents));
    const TPoint end = FGallery->SpreadEnd();
    // Taller contents than the form: half of them show, the form scrolls.
    F.SetClientSize(end.x, FRow.Tall ? end.y / 2 : end.y);
}

void TScene::MakeFront(TPathForm& F)
{
    F.SetCaption(L"In front");
    const TRect looked = ScreenRectOf(TopLevel()->Handle());
    F.SetBounds(looked.right + 10, 0, 8 + bbCount * (BarButtonWidth + 8) + 16, 120);
    AddBar(F, &F, FrontFocus);
}

void TScene::Make()
{
    if (FRow.Owner == TOwner::Form || FRow.Owner == TOwner::MDI || FRow.Owner == TOwner::MDIMain) {
        TPathMainForm::NextRecipe = [this](TPathForm& F) { MakeMain(F); };
        TPathMainForm* main = nullptr;
        Application->CreateForm(main);
        TPathMainForm::NextRecipe = nullptr;
        FMain = main;
        // An MDI main form shows once it has the size its child needs.
        if (FRow.Owner != TOwner::MDI) {
            FMain->Show();
            ::SetForegroundWindow(FMain->Handle());
            RunUntilIdle();
        }
    }
    if (FRow.Owner == TOwner::MDIMain) {
        FLooked = FMain;
    } else {
        MakeLooked();
        if (FRow.Owner == TOwner::Modal)
            return;
        if (FRow.Owner == TOwner::MDI)
            FMain->Show();
        FLooked->Show();
        ::SetForegroundWindow(TopLevel()->Handle());
        RunUntilIdle();
    }
    if (FRow.Between == TBetween::OwnSkinnerBehind)
        ShowFront();
}

void TScene::MakeLooked()
{
    TComponent* owner = nullptr;
    switch (FRow.Owner) {
    case TOwner::Application:
        owner = Application;
        break;
    case TOwner::Form:
    case TOwner::MDI:
        owner = FMain;
        break;
    default:
        break;
    }
    FLooked = New<TPathForm>(owner, [this](TPathForm& F) { MakeLooked(F); });
    if (FRow.Owner == TOwner::MDI) {
        // The main form holds the child whole.
        FMain->SetClientSize(FLooked->Width() + 8, FLooked->Height() + 8);
        FLooked->SetBounds(0, 0, FLooked->Width(), FLooked->Height());
        // Made in its final state, once its main form has its size.
        if (FReference && FRow.Between == TBetween::MaximisedAfter)
            FLooked->SetWindowState(wsMaximized);
    }
}

void TScene::ShowFront()
{
    // In front of a modal form, a form it owns.
    TComponent* owner = FRow.Owner == TOwner::Modal ? static_cast<TComponent*>(FLooked) : Application;
    FFront = New<TPathForm>(owner, [this](TPathForm& F) { MakeFront(F); });
    FFront->Show();
    ::SetForegroundWindow(FFront->Handle());
    if (FRow.Owner != TOwner::Modal)
        RunUntilIdle();
}

TsButton* TScene::Bar(TPathForm* Form, TBarButton B) const
{
    for (const auto& b : FBars)
        if (b->Form == Form)
            return b->Buttons[B];
    return nullptr;
}

bool TScene::Scrolls() const
{
    return FGallery && FGallery->SpreadEnd().y > FLooked->ClientHeight();
}

void TScene::Click(TBarButton B)
{
    TsButton* button = Bar(Active(), B);
    (FFront ? FrontFocus : LookedFocus) = B;
    const LPARAM at = MAKELPARAM(button->Width() / 2, button->Height() / 2);
    ::PostMessageW(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(button->Handle(), WM_LBUTTONUP, 0, at);
}

std::vector<std::pair<std::string, TRect>> TScene::Places(TForm* Form) const
{
    std::vector<std::pair<std::string, TRect>> places;
    // The title and menu line: the window above its client area.
    POINT o{0, 0};
    ::ClientToScreen(Form->Handle(), &o);
    const TRect window = ScreenRectOf(Form->Handle());
    places.push_back({"title and menu line", TRect(window.left, window.top, window.right, o.y)});
    for (const auto& b : FBars)
        if (b->Form == Form || (Form == FMain && b->Form == FLooked && FRow.Owner == TOwner::MDI))
            for (int i = 0; i < bbCount; ++i)
                places.push_back({BarNames[i], ScreenRectOf(b->Buttons[i])});
    if (FGallery && (Form == FLooked || (Form == FMain && FRow.Owner == TOwner::MDI))) {
        const auto& hosts = Spread(FContents).Hosts;
        for (size_t i = 0; i < FGallery->Containers().size(); ++i)
            if (TWinControl* c = FGallery->Containers()[i])
                places.push_back({std::string(hosts[i]->Name) + " (container)", ScreenRectOf(c)});
        for (const gallery::TGalleryItem& i : FGallery->Items())
            places.push_back({std::string(i.Kind->Name) + " in " + (i.Host ? i.Host->Name : "form"),
                           FGallery->PictureRect(i)});
    }
    if (Form == FMain && FRow.Owner == TOwner::Form)
        for (int i = 0; i < Form->ControlCount(); ++i)
            places.push_back({"main form's " + UnicodeToAnsi(Form->Controls(i)->ClassName()),
                           ScreenRectOf(Form->Controls(i))});
    return places;
}

std::vector<TScene::TTopLevel> TScene::TopLevels() const
{
    std::vector<TTopLevel> forms;
    if (FMain)
        forms.push_back({"main form", FMain});
    if (FLooked && FLooked != FMain && FRow.Owner != TOwner::MDI)
        forms.push_back({"form", FLooked});
    if (FFront)
        forms.push_back({"form in front", FFront});
    return forms;
}

} // namespace paths
