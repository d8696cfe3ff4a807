// sEditFrame: what the edit-like skinned controls have alike on the control
// frame (TsSkinFrame, contract in skin/controls/FRAME.md): the skin data,
// the disabled kind and the bound label with their life, the skinned way
// taken only with an active skin, and the bound label following the
// control after every message.  The edit (sEdit) and the masked edit
// (sMaskEdit), and through them every editor built on them, are made of
// it; each writes only its own command entries, painting and steps.  The
// host also copies the edit's cache to the screen, whole or as the frame.
// GUI thread only.
#pragma once

#include <windows.h>

#include "classlib/graphics/GdiHandles.h"
#include "skin/base/sConst.h"
#include "skin/core/sCommonData.h"
#include "skin/wrappers/sSkinFrame.h"

class TsBoundLabel;
class TsSpeedButton;

// The whole window's DC (frame included), saved on the way in, restored and
// released on the way out: the edits paint their frame, and while inactive
// their whole picture, through it.
class TsWindowDC {
public:
    explicit TsWindowDC(HWND Wnd) : FWnd(Wnd), FDC(::GetWindowDC(Wnd)), FSaved(FDC ? ::SaveDC(FDC) : 0) {}
    ~TsWindowDC()
    {
        if (!FDC)
            return;
        ::RestoreDC(FDC, FSaved);
        ::ReleaseDC(FWnd, FDC);
    }
    TsWindowDC(const TsWindowDC&) = delete;
    TsWindowDC& operator=(const TsWindowDC&) = delete;
    HDC DC() const { return FDC; }

private:
    HWND FWnd;
    HDC FDC;
    int FSaved;
};

class TsEditFrameHost : public TsSkinFrameHost {
public:
    TsCommonData* SkinData() const { return FCommonData.get(); }
    TsBoundLabel* BoundLabel() const { return FBoundLabel; }
    TsDisabledKind DisabledKind() const { return FDisabledKind; }
    // Stored, then SkinData.Invalidate.
    void SetDisabledKind(TsDisabledKind Value);
    // Rebuilds the cache bitmap: the section, the text, the disabled look.
    virtual void PrepareCache() = 0;

protected:
    // From the control's constructor, after its own style changes: the skin
    // data (with a cache bitmap) and at once its class-of-control code, then
    // the bound label.
    void CreateSkinData(int COC);
    // From the control's destructor: the bound label, then the skin data,
    // each reference cleared before it is freed.
    void FreeSkinData();

    // The whole cached picture onto DC, or onto the whole window, frame
    // included, when DC is 0; only the window's own paint (not a print, not
    // during a form animation) validates its update region.  Nothing while
    // updating; first the cache is rebuilt when out of date, unless
    // UrgentWaits and an urgent paint is pending.
    void PaintCache(HDC DC, bool UrgentWaits);
    // The cache's frame, Width wide, onto DC (rebuilt first when out of date).
    void CopyBorder(HDC DC, int Width);
    // Runs Paint on DC, or on the whole window's DC when DC is 0; either way
    // the DC comes back as it was.
    template <class TPaint> void OnWindowDC(HDC DC, TPaint&& Paint);

    // TsSkinFrameHost
    TWinControl* FrameControl() override = 0;
    TsCommonData* FrameSkinData() override { return FCommonData.get(); }
    // Ready, skinned and the skin active.
    bool FrameSkinned() override;
    // The bound label follows (while the skin data lives).
    void AfterMessage(TMessage& Message) override;

    TsSkinFrame FFrame{*this};
    TOwned<TsCommonData> FCommonData;  // owned, freed last
    TsDisabledKind FDisabledKind{dkBlended};
    TsBoundLabel* FBoundLabel = nullptr;  // owned
};

template <class TPaint> void TsEditFrameHost::OnWindowDC(HDC DC, TPaint&& Paint)
{
    if (DC) {
        SavedDC saved(DC);
        Paint(DC);
        return;
    }
    TWinControl* c = FrameControl();
    if (!c->HandleAllocated())
        return;
    TsWindowDC w(c->Handle());
    if (w.DC())
        Paint(w.DC());
}

// A button that lives inside an edit (the combo edit's, the spin buttons)
// painted onto DC at P, the edit's window coordinates: from its cache when
// FromCache (skinned), else by its own painting, moved there and clipped
// to its size; DC comes back as it was.
void PaintButtonTo(TsSpeedButton* Button, HDC DC, const TPoint& P, bool FromCache);
