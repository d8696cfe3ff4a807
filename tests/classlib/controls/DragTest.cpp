// Dragging: a drag begun from OnMouseDown or by DragMode dmAutomatic moves
// from target to target with the mouse, drops on the one that accepts it,
// and ends without a drop on Escape, the right button, a lost capture or
// CancelDrag; the controls and their handlers come from a form resource.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/controls/Forms.h"
#include "classlib/streaming/FormReader.h"
#include "support/HeapWatch.h"

namespace {

class TDragPanel : public TCustomControl {
    KV_CLASS(TDragPanel)
public:
    explicit TDragPanel(TComponent* AOwner) : TCustomControl(AOwner) { FControlStyle += csAcceptsControls; }
};

class TDragSpot : public TGraphicControl {
    KV_CLASS(TDragSpot)
public:
    explicit TDragSpot(TComponent* AOwner) : TGraphicControl(AOwner) {}
};

std::wstring NameOf(TObject* Object)
{
    if (!Object)
        return L"none";
    if (auto* c = dynamic_cast<TComponent*>(Object))
        return c->Name().c_str();
    return Object->ClassName().c_str();
}

const wchar_t* StateName(TDragState State)
{
    return State == dsDragEnter ? L"enter" : State == dsDragLeave ? L"leave" : L"move";
}

// The handlers the form resource binds: each writes one line.
class TDragForm : public TForm {
    KV_CLASS(TDragForm)
    KV_PUBLISHED
public:
    explicit TDragForm(TComponent* AOwner) : TForm(AOwner, 0) {}
    std::vector<std::wstring> Log;
    // The drag object OnStartDrag hands out (nullptr: the library's own).
    TDragObject* OwnObject = nullptr;
    // Freed by the target's OnDragDrop.
    TControl* FreeOnDrop = nullptr;

    void Line(const std::wstring& S) { Log.push_back(S); }
    void SourceMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int)
    {
        Line(L"down " + NameOf(Sender));
        static_cast<TControl*>(Sender)->BeginDrag(false);
    }
    void StartDrag(TObject* Sender, TDragObject*& Object)
    {
        Line(L"start " + NameOf(Sender));
        Object = OwnObject;
    }
    // Every control hears the drag; only the targets accept it.
    void DragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)
    {
        Accept = NameOf(Sender) != L"Source";
        std::wstring line = L"over " + NameOf(Sender) + L" " + StateName(State);
        if (State != dsDragLeave)
            line += L" " + std::to_wstring(X) + L"," + std::to_wstring(Y);
        Line(line);
        (void)Source;
    }
    void DragDrop(TObject* Sender, TObject* Source, int X, int Y)
    {
        Line(L"drop " + NameOf(Sender) + L" " + std::to_wstring(X) + L"," + std::to_wstring(Y) + L" from " +
             NameOf(Source));
        if (FreeOnDrop) {
            TObject* o = FreeOnDrop;
            FreeOnDrop = nullptr;
            FreeAndNil(o);
        }
    }
    void EndDrag(TObject* Sender, TObject* Target, int X, int Y)
    {
        Line(L"end " + NameOf(Sender) + L" -> " + NameOf(Target) + L" " + std::to_wstring(X) + L"," +
             std::to_wstring(Y));
    }
    void AnyClick(TObject* Sender) { Line(L"click " + NameOf(Sender)); }
    void AnyMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) { Line(L"down " + NameOf(Sender)); }
};

KV_BEGIN_PUBLISHED(TDragForm, TForm)
    B.Method(L"SourceMouseDown", &C::SourceMouseDown);
    B.Method(L"StartDrag", &C::StartDrag);
    B.Method(L"DragOver", &C::DragOver);
    B.Method(L"DragDrop", &C::DragDrop);
    B.Method(L"EndDrag", &C::EndDrag);
    B.Method(L"AnyClick", &C::AnyClick);
    B.Method(L"AnyMouseDown", &C::AnyMouseDown);
KV_END_PUBLISHED

const wchar_t* const FormText = LR"(object F: TDragForm
  Left = 120
  Top = 90
  Width = 420
  Height = 320
  object Source: TDragPanel
    Left = 10
    Top = 10
    Width = 80
    Height = 60
    DragCursor = crHandPoint
    OnMouseDown = SourceMouseDown
    OnStartDrag = StartDrag
    OnDragOver = DragOver
    OnEndDrag = EndDrag
  end
  object Target: TDragPanel
    Left = 200
    Top = 10
    Width = 100
    Height = 80
    OnDragOver = DragOver
    OnDragDrop = DragDrop
  end
  object Spot: TDragSpot
    Left = 200
    Top = 150
    Width = 40
    Height = 40
    OnDragOver = DragOver
    OnDragDrop = DragDrop
  end
  object Auto: TDragPanel
    Left = 10
    Top = 150
    Width = 80
    Height = 60
    DragMode = dmAutomatic
    OnClick = AnyClick
    OnMouseDown = AnyMouseDown
    OnStartDrag = StartDrag
    OnEndDrag = EndDrag
  end
  object Dock: TDragPanel
    Left = 100
    Top = 230
    Width = 50
    Height = 40
    DragKind = dkDock
    OnStartDrag = StartDrag
  end
end
)";

class Drag : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterClasses<TDragPanel, TDragSpot>();
        Form.reset(New<TDragForm>(nullptr));
        ReadComponentFromText(FormText, Form.get());
        Form->Show();
        // Over every other program's window on the shared desktop.
        ::SetWindowPos(Form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Application->ProcessMessages();
        // The system's cursor is far from every press the test makes.
        ::SetCursorPos(0, 0);
    }
    void TearDown() override
    {
        CancelDrag();
        Form.reset();
    }

    TControl* Control(const wchar_t* Name) { return static_cast<TControl*>(Form->FindComponent(Name)); }
    TPoint At(const wchar_t* Name, int X, int Y) { return Control(Name)->ClientToScreen(TPoint(X, Y)); }
    // The left button goes down on the control at (X, Y) of its client area.
    void Press(const wchar_t* Name, int X, int Y)
    {
        TControl* c = Control(Name);
        if (auto* w = dynamic_cast<TWinControl*>(c))
            ::SendMessageW(w->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y));
        else
            ::SendMessageW(c->Parent()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                           MAKELPARAM(X + c->Left(), Y + c->Top()));
    }
    // A mouse message to whatever holds the mouse, at a screen point.
    void Mouse(UINT Msg, const TPoint& Screen)
    {
        HWND capture = ::GetCapture();
        ASSERT_NE(capture, nullptr);
        POINT p{Screen.x, Screen.y};
        ::ScreenToClient(capture, &p);
        ::SendMessageW(capture, Msg, Msg == WM_MOUSEMOVE ? MK_LBUTTON : 0, MAKELPARAM(p.x, p.y));
    }
    void Move(const TPoint& Screen) { Mouse(WM_MOUSEMOVE, Screen); }
    void Release(const TPoint& Screen) { Mouse(WM_LBUTTONUP, Screen); }
    std::vector<std::wstring> Take() { return std::exchange(Form->Log, {}); }
    static bool CursorIs(const wchar_t* Id) { return ::GetCursor() == ::LoadCursorW(nullptr, Id); }

    TOwned<TDragForm> Form;
};

using Lines = std::vector<std::wstring>;

} // namespace

TEST_F(Drag, TheFormResourceGivesTheDragProperties)
{
    EXPECT_EQ(Control(L"Source")->DragCursor(), crHandPoint);
    EXPECT_EQ(Control(L"Source")->DragMode(), dmManual);
    EXPECT_EQ(Control(L"Auto")->DragMode(), dmAutomatic);
    EXPECT_EQ(Control(L"Dock")->DragKind(), dkDock);
    EXPECT_EQ(Control(L"Target")->DragCursor(), crDrag);
    EXPECT_TRUE(Control(L"Spot")->OnDragDrop);
}

TEST_F(Drag, FromOnMouseDownItStartsPastTheThresholdFromThePressAndDropsOnTheTarget)
{
    Press(L"Source", 20, 20);
    EXPECT_EQ(Take(), (Lines{L"down Source", L"start Source"}));
    EXPECT_TRUE(Control(L"Source")->Dragging());
    // Three pixels from the press: still waiting (the cursor, far away, is
    // not where the drag starts).
    Move(At(L"Source", 23, 22));
    EXPECT_EQ(Take(), Lines{});
    Move(At(L"Source", 30, 20));
    EXPECT_EQ(Take(), (Lines{L"over Source enter 30,20"}));
    EXPECT_TRUE(CursorIs(IDC_NO)) << "the source refuses itself";
    Move(At(L"Target", 10, 10));
    EXPECT_EQ(Take(), (Lines{L"over Source leave", L"over Target enter 10,10"}));
    EXPECT_TRUE(CursorIs(IDC_HAND)) << "the source's DragCursor over a target that accepts";
    Move(At(L"Target", 12, 11));
    EXPECT_EQ(Take(), (Lines{L"over Target move 12,11"}));
    // The release moves the drag to where the button came up, then drops it.
    Release(At(L"Target", 12, 11));
    EXPECT_EQ(Take(), (Lines{L"over Target move 12,11", L"drop Target 12,11 from Source",
                             L"end Source -> Target 12,11"}));
    EXPECT_FALSE(Control(L"Source")->Dragging());
    EXPECT_EQ(CurrentDragObject(), nullptr);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(Drag, EscapeTheRightButtonALostCaptureOrCancelDragEndItWithoutADrop)
{
    auto* source = static_cast<TWinControl*>(Control(L"Source"));
    const struct {
        const char* Name;
        std::function<void()> Cancel;
    } ways[] = {
        {"Escape", [&] { source->Perform(CN_KEYDOWN, VK_ESCAPE, 0); }},
        {"right button", [&] { ::SendMessageW(::GetCapture(), WM_RBUTTONDOWN, MK_RBUTTON, 0); }},
        {"capture taken", [&] { ::SetCapture(Form->Handle()); }},
        {"CancelDrag", [] { CancelDrag(); }},
    };
    for (const auto& way : ways) {
        Press(L"Source", 20, 20);
        Move(At(L"Target", 10, 10));
        Take();
        way.Cancel();
        EXPECT_EQ(Take(), (Lines{L"over Target leave", L"end Source -> none 0,0"})) << way.Name;
        EXPECT_EQ(CurrentDragObject(), nullptr) << way.Name;
        ::ReleaseCapture();
    }
    // Let go before the drag started: it ends, no target heard of it.
    Press(L"Source", 20, 20);
    Release(At(L"Source", 21, 20));
    EXPECT_EQ(Take(), (Lines{L"down Source", L"start Source", L"end Source -> none 0,0"}));
    // Escape with no drag running is an ordinary key.
    EXPECT_EQ(source->Perform(CN_KEYDOWN, VK_ESCAPE, 0), 0);
}

TEST_F(Drag, AnAutomaticDragTakesThePressAndAGraphicControlTakesTheDrop)
{
    Press(L"Auto", 10, 10);
    EXPECT_EQ(Take(), (Lines{L"start Auto"})) << "no OnMouseDown, and the drag runs at once";
    EXPECT_TRUE(Control(L"Auto")->Dragging());
    Move(At(L"Spot", 5, 6));
    EXPECT_EQ(Take(), (Lines{L"over Spot enter 5,6"}));
    Release(At(L"Spot", 5, 6));
    EXPECT_EQ(Take(), (Lines{L"over Spot move 5,6", L"drop Spot 5,6 from Auto", L"end Auto -> Spot 5,6"}))
        << "and no click";

    // A control that docks starts nothing: docking is not built.
    Control(L"Dock")->BeginDrag(true);
    EXPECT_FALSE(Control(L"Dock")->Dragging());
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(Drag, TargetsSeeAProgramsOwnDragObject)
{
    TOwned<TDragObject> own(new TDragObject());
    Form->OwnObject = own.get();
    Press(L"Source", 20, 20);
    EXPECT_EQ(CurrentDragObject(), own.get());
    Move(At(L"Target", 30, 30));
    Release(At(L"Target", 30, 30));
    EXPECT_EQ(Take(), (Lines{L"down Source", L"start Source", L"over Target enter 30,30", L"over Target move 30,30",
                             L"drop Target 30,30 from TDragObject", L"end Source -> Target 30,30"}));
    EXPECT_TRUE(own->Dropped());
}

TEST_F(Drag, ControlsFreedWhileTheDragRunsAreNotTouched)
{
    TFreedMemoryWatch watch;
    // The target frees itself when it takes the drop: the source hears of no target.
    Form->FreeOnDrop = Control(L"Target");
    Press(L"Source", 20, 20);
    Move(At(L"Target", 10, 10));
    Release(At(L"Target", 10, 10));
    EXPECT_EQ(Form->FindComponent(L"Target"), nullptr);
    EXPECT_EQ(Take().back(), L"end Source -> none 0,0");

    // The source goes in the middle: the drag goes with it, quietly.
    Press(L"Source", 20, 20);
    Move(At(L"Spot", 10, 10));
    Take();
    TObject* source = Control(L"Source");
    FreeAndNil(source);
    EXPECT_EQ(CurrentDragObject(), nullptr);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(watch.Writes(), 0u);
}
