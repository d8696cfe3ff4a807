// The colour form's screen picker: a frozen copy of the form's monitor
// shown on a borderless form over it; the pointer shows the colour under it
// in a preview panel over the chosen colour's panel, a click takes that
// colour and Esc leaves it.
#include "skin/editors/sColorDialog.h"

#include <utility>

#include "classlib/controls/ExtCtrls.h"
#include "skin/paint/sGraphUtils.h"

namespace {

// Clears what the picker leaves in the form's fields, however it ends.
class TPickerScope {
public:
    TPickerScope(TBitmap*& Shot, TPanel*& Panel, TForm*& Form) : FShot(Shot), FPanel(Panel), FForm(Form) {}
    ~TPickerScope()
    {
        FShot = nullptr;
        FPanel = nullptr;
        FForm = nullptr;
    }
    TPickerScope(const TPickerScope&) = delete;
    TPickerScope& operator=(const TPickerScope&) = delete;

private:
    TBitmap*& FShot;
    TPanel*& FPanel;
    TForm*& FForm;
};

// The monitor's picture as it is now.
TOwned<TBitmap> CopyScreen(const TRect& Monitor)
{
    TOwned<TBitmap> shot(New<TBitmap>(Monitor.Width(), Monitor.Height(), pf24bit));
    HDC screen = ::GetDC(nullptr);
    if (screen) {
        ::BitBlt(shot->Canvas()->Handle(), 0, 0, Monitor.Width(), Monitor.Height(), screen, Monitor.left, Monitor.top,
                 SRCCOPY);
        ::ReleaseDC(nullptr, screen);
    }
    ::GdiFlush();
    return shot;
}

} // namespace

void TsColorDialogForm::RunScreenPicker()
{
    // One picker at a time (a click on the button while one runs).
    if (FPickForm || !SelectedPanel)
        return;
    TMonitor* monitor = Monitor();
    const TRect area = monitor ? monitor->BoundsRect() : TRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                                                                  ::GetSystemMetrics(SM_CYSCREEN));
    if (area.Width() <= 0 || area.Height() <= 0)
        return;
    TOwned<TBitmap> shot = CopyScreen(area);

    // The library's own window: the skinning hook leaves it alone.
    TOwned<TForm> pick(TForm::CreateNew(Application));
    pick->SetTag(-98);
    pick->SetVisible(false);
    pick->SetDoubleBuffered(true);
    pick->SetBorderStyle(bsNone);
    pick->SetCursor(crCross);
    pick->SetKeyPreview(true);
    pick->SetBounds(area.left, area.top, area.Width(), area.Height());
    pick->SetWindowState(wsMaximized);

    // The preview lies exactly over the chosen colour's panel.
    auto* panel = New<TPanel>(pick.get());
    panel->SetParent(pick.get());
    panel->SetBevelOuter(bvNone);
    panel->SetBorderStyle(bsSingle);
    panel->SetCtl3D(false);
    panel->SetCaption(UnicodeString());
    const TPoint at = SelectedPanel->ClientToScreen(TPoint(0, 0));
    panel->SetBounds(at.x - area.left - 1, at.y - area.top - 1, SelectedPanel->Width(), SelectedPanel->Height());
    panel->SetColor(SelectedPanel->Color());

    pick->OnPaint = Bind(this, &TsColorDialogForm::PickFormPaint);
    pick->OnMouseMove = Bind(this, &TsColorDialogForm::PickFormMouseMove);
    pick->OnMouseDown = Bind(this, &TsColorDialogForm::PickFormMouseDown);
    pick->OnKeyDown = Bind(this, &TsColorDialogForm::PickFormKeyDown);

    TPickerScope scope(b, PickPanel, FPickForm);
    b = shot.get();
    PickPanel = panel;
    FPickForm = pick.get();
    FPickOrigin = area.TopLeft();
    pick->ShowModal();
    // The form (and its panel) go before the screen copy they paint.
    pick.reset();
}

TColor TsColorDialogForm::ScreenPixel(int X, int Y) const
{
    if (!b || !FPickForm)
        return PickColor;
    // The pointer's place on the frozen screen, wherever the picker's
    // client area came to lie.
    const TPoint p = FPickForm->ClientToScreen(TPoint(X, Y));
    const int x = p.x - FPickOrigin.x, y = p.y - FPickOrigin.y;
    if (x < 0 || y < 0 || x >= b->Width() || y >= b->Height())
        return PickColor;
    const uint8_t* px = b->Rows().Pixel(x, y);
    return MakeColor(px[2], px[1], px[0]);
}

void TsColorDialogForm::PickFormPaint(TObject*)
{
    if (!b || !FPickForm)
        return;
    const TPoint o = FPickForm->ClientToScreen(TPoint(0, 0));
    ::BitBlt(FPickForm->Canvas()->Handle(), FPickOrigin.x - o.x, FPickOrigin.y - o.y, b->Width(), b->Height(),
             b->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TsColorDialogForm::PickFormMouseMove(TObject*, TShiftState, int X, int Y)
{
    PickColor = ScreenPixel(X, Y);
    if (PickPanel)
        PickPanel->SetColor(PickColor);
}

void TsColorDialogForm::PickFormMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    PickColor = ScreenPixel(X, Y);
    SetCurrentColor(PickColor);
    RepaintPanel(ColorPanel);
    if (FPickForm)
        FPickForm->Close();
}

void TsColorDialogForm::PickFormKeyDown(TObject*, WORD& Key, TShiftState)
{
    if (Key == VK_ESCAPE && FPickForm)
        FPickForm->Close();
}
