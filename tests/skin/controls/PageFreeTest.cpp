// A page control or tab control freed by a handler its own page change runs:
// OnChanging, OnChange, the new page shown, the old one hidden, OnExit of a
// control on the old page.  Every way a page changes (a tab clicked, the
// keyboard's next page, code, the active page freed or deleted, a close
// button) on the class library's page control, the skinned one with and
// without a skin, and the tab control; under the freed-memory poison nothing
// is touched once freed, and nothing is freed twice.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/StdCtrls.h"
#include "skin/controls/sPageControl.h"
#include "support/ControlsFixture.h"
#include "support/FakeInput.h"
#include "support/HeapWatch.h"

using namespace ctltest;

namespace {

enum TPcKind { pcClassLib, pcSkinned, pcUnskinned, pcTabs };
const char* const kPcNames[] = {"TPageControl", "TsPageControl skinned", "TsPageControl unskinned", "TTabControl"};

enum TStep { stChanging, stChange, stShown, stHidden, stExit };
const char* const kStepNames[] = {"OnChanging", "OnChange", "new page shown", "old page hidden", "OnExit on the old page"};

enum TTrigger { trClick, trKeys, trCode, trFreeActive, trDeletePage, trCloseFree, trCloseHide };
const char* const kTriggerNames[] = {"tab clicked", "next page",   "code",       "active page freed",
                                     "DeletePage",  "closed, freed", "closed, hidden"};

// What each way of changing pages runs of the application's code.
struct TWay {
    // Steps lists every point at which a handler may free the control for this trigger; the test
    // builds a fresh control for each step.
    TTrigger Trigger;
    std::vector<TStep> Steps;
};
// A trigger runs only the steps listed for it, so trCode, which lists no OnChanging or OnChange,
// is never tested with those handlers.
const TWay kWays[] = {
    {trClick, {stChanging, stChange, stShown, stHidden}},
    {trKeys, {stChanging, stChange, stShown, stHidden, stExit}},
    {trCode, {stShown, stHidden, stExit}},
    {trFreeActive, {stShown}},
    {trDeletePage, {stShown}},
    {trCloseFree, {stShown}},
    {trCloseHide, {stShown, stHidden}},
};

// Each kind takes a tab click; for example trKeys with pcTabs falls to the default and is skipped,
// and the close triggers need pcSkinned because NewControl turns the close buttons on only for
// that kind.
bool Applies(TPcKind Kind, TTrigger Trigger)
{
    switch (Trigger) {
    case trClick: return true;
    case trDeletePage: return Kind == pcSkinned || Kind == pcUnskinned;
    case trCloseFree:
    case trCloseHide: return Kind == pcSkinned;  // the skinned close buttons
    default: return Kind != pcTabs;
    }
}

// The one handler of a case: frees the control, once.
struct TFreeControl : TObject {
    // Target is cleared before it is freed, so a second call frees nothing, while Runs still
    // counts it and the test's check for one run catches the repeat.
    TObject* Target = nullptr;
    int Runs = 0;
    void Free()
    {
        ++Runs;
        TObject* o = std::exchange(Target, nullptr);
        FreeAndNil(o);
    }
    void Notify(TObject*) { Free(); }
    void Changing(TObject*, bool&) { Free(); }
};

// A page's visibility heard after the page handled it, as an application
// that watches its pages does.
struct TVisibilityHook : TObject {
    // Saved holds the page's earlier window procedure; Proc calls it first, so Act runs only after
    // the page has handled the message itself.
    TWndMethod Saved;
    WPARAM When = 0;
    std::function<void()> Act;
    void Install(TWinControl* Page, WPARAM Visible, std::function<void()> A)
    {
        Saved = Page->WindowProc;
        Page->WindowProc = Bind(this, &TVisibilityHook::Proc);
        When = Visible;
        Act = std::move(A);
    }
    void Proc(TMessage& Message)
    {
        Saved(Message);
        // When is 1 for shown and 0 for hidden; Act is taken out before it is called, so it runs
        // at most once, even if the call sends the page another visibility message.
        if (Message.Msg == CM_VISIBLECHANGED && Message.WParam == When && Act)
            std::exchange(Act, nullptr)();
    }
};

struct TCloseAs {
    TkvCloseAction Action = kvaFree;
    // Close always lets the tab close and hands back the action that Trigger chose, either free or
    // hide.
    void Close(TComponent*, int, bool& CanClose, TkvCloseAction& ActionArg)
    {
        CanClose = true;
        ActionArg = Action;
    }
};

class PageFree : public ControlsTest {
protected:
    TFakeInput Input;

    void SetUp() override
    {
        ControlsTest::SetUp();
        Form->Show();
    }

    static void Pump() { DispatchPendingMessages(); }

    // Centre uses integer halves, so the rectangle (10, 10, 31, 20) gives the point (20, 15).
    static TPoint Centre(const TRect& R) { return TPoint((R.left + R.right) / 2, (R.top + R.bottom) / 2); }

    // Click sets the fake cursor's screen position so that code reading the cursor agrees with the
    // message; the button-up is sent only if the button-down left the window alive, and the
    // capture is released in either case.
    void Click(TWinControl* C, const TPoint& P)
    {
        const HWND wnd = C->Handle();
        Input.Cursor = C->ClientToScreen(P);
        ::SendMessageW(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(P.x, P.y));
        ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(P.x, P.y));
        if (::IsWindow(wnd))
            ::SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(P.x, P.y));
        ::ReleaseCapture();
    }

    TCustomTabControl* NewControl(TPcKind Kind, std::vector<TTabSheet*>& Sheets, std::vector<TEdit*>& Edits)
    {
        TCustomTabControl* c;
        if (Kind == pcTabs) {
            auto* tabs = New<TTabControl>(Form.get());
            tabs->Tabs()->SetText(L"A\r\nB\r\nC");
            c = tabs;
        } else {
            TPageControl* pc = Kind == pcClassLib ? New<TPageControl>(Form.get()) : New<TsPageControl>(Form.get());
            c = pc;
        }
        c->SetParent(Form.get());
        c->SetBounds(10, 10, 280, 180);
        if (auto* pc = dynamic_cast<TPageControl*>(c)) {
            for (const wchar_t* caption : {L"A", L"B", L"C"}) {
                TTabSheet* s = Kind == pcClassLib ? New<TTabSheet>(Form.get()) : New<TsTabSheet>(Form.get());
                s->SetCaption(caption);
                s->SetPageControl(pc);
                auto* e = New<TEdit>(Form.get());
                e->SetParent(s);
                e->SetBounds(8, 8, 80, 22);
                Sheets.push_back(s);
                Edits.push_back(e);
            }
            // Page A is made active first, so each trigger moves the selection to B (index 1) or
            // removes A.
            pc->SetActivePage(Sheets[0]);
            if (auto* s = dynamic_cast<TsPageControl*>(pc); s && Kind == pcSkinned)
                s->SetShowCloseBtns(true);
        }
        // The handle is created and pending messages are drained so the trigger starts from a
        // settled window.
        c->HandleNeeded();
        Pump();
        return c;
    }

    void Trigger(TTrigger T, TCustomTabControl* C, const std::vector<TTabSheet*>& Sheets, TCloseAs& CloseAs)
    {
        // pc is null for a tab control; Applies keeps every trigger except a click away from that
        // kind.
        auto* pc = dynamic_cast<TPageControl*>(C);
        switch (T) {
        case trClick: Click(C, Centre(C->TabRect(1))); break;
        case trKeys: pc->SelectNextPage(true); break;
        case trCode: pc->SetActivePage(Sheets[1]); break;
        case trFreeActive: {
            TObject* o = Sheets[0];
            FreeAndNil(o);
            break;
        }
        case trDeletePage: DeletePage(Sheets[0]); break;
        case trCloseFree:
        case trCloseHide: {
            auto* s = static_cast<TsPageControl*>(pc);
            CloseAs.Action = T == trCloseFree ? kvaFree : kvaHide;
            s->OnCloseBtnClick = Bind(&CloseAs, &TCloseAs::Close);
            // Tab 0's close button is clicked; an ASSERT here returns only from Trigger, and the
            // test's own checks then report the case.
            const TRect b = s->PageTabs().CloseBtnOf(0);
            ASSERT_FALSE(b.IsEmpty());
            Click(C, Centre(b));
            break;
        }
        }
    }
};

} // namespace

TEST_F(PageFree, AControlFreedByAHandlerOfItsPageChangeIsLeftAlone)
{
    for (TPcKind kind : {pcClassLib, pcSkinned, pcUnskinned, pcTabs}) {
        // The skin manager is on for every kind except pcUnskinned.
        Manager->SetActive(kind != pcUnskinned);
        for (const TWay& way : kWays) {
            if (!Applies(kind, way.Trigger))
                continue;
            for (TStep step : way.Steps) {
                // A tab control has no pages, so only OnChanging and OnChange are tested for it.
                if (kind == pcTabs && step != stChanging && step != stChange)
                    continue;
                const std::string what = std::string(kPcNames[kind]) + ", " + kTriggerNames[way.Trigger] + ", " +
                                         kStepNames[step];
                std::vector<TTabSheet*> sheets;
                std::vector<TEdit*> edits;
                TCustomTabControl* c = NewControl(kind, sheets, edits);
                // The handle is read before the trigger because c is freed during it; afterwards
                // IsWindow shows whether the window went.
                const HWND wnd = c->Handle();
                TFreeControl handler;
                handler.Target = c;
                TVisibilityHook hook;
                TCloseAs closeAs;
                switch (step) {
                case stChanging: c->OnChanging = Bind(&handler, &TFreeControl::Changing); break;
                case stChange: c->OnChange = Bind(&handler, &TFreeControl::Notify); break;
                // For the shown step the hook watches page B for WParam 1, and for the hidden step
                // it watches page A for 0.
                case stShown: hook.Install(sheets[1], 1, [&] { handler.Free(); }); break;
                case stHidden: hook.Install(sheets[0], 0, [&] { handler.Free(); }); break;
                case stExit:
                    // The old page's edit needs focus so that leaving the page fires its OnExit.
                    edits[0]->SetFocus();
                    ASSERT_EQ(::GetFocus(), edits[0]->Handle()) << what;
                    edits[0]->OnExit = Bind(&handler, &TFreeControl::Notify);
                    break;
                }
                {
                    // The watch covers only the trigger, so any write it reports happened during
                    // the page change.
                    TFreedMemoryWatch freed;
                    Trigger(way.Trigger, c, sheets, closeAs);
                    EXPECT_EQ(handler.Runs, 1) << what;
                    EXPECT_FALSE(::IsWindow(wnd)) << what;
                    EXPECT_EQ(freed.Writes(), 0u) << what << ": written to after it was freed";
                }
                EXPECT_EQ(Form->ComponentCount(), 0) << what << ": the pages and their controls went with it";
                // If no handler ran, the control is freed here so the next case starts with an
                // empty form.
                if (handler.Runs == 0) {
                    TObject* o = c;
                    FreeAndNil(o);
                }
                // Messages left by the destroyed windows are drained before the next case.
                Pump();
            }
        }
    }
    Manager->SetActive(true);
}

// A page freed from the handler of the change its own freeing started:
// it is not freed a second time.
TEST_F(PageFree, APageFreedWhileTheNextOneShowsGoesOnce)
{
    // Only the kinds that are a TPageControl are tested, because the test needs pages it can free.
    for (TPcKind kind : {pcClassLib, pcSkinned}) {
        std::vector<TTabSheet*> sheets;
        std::vector<TEdit*> edits;
        auto* pc = static_cast<TPageControl*>(NewControl(kind, sheets, edits));
        TVisibilityHook hook;
        int runs = 0;
        // The application frees the rest of the pages when one goes.
        hook.Install(sheets[1], 1, [&] {
            ++runs;
            // The loop is bounded by the page count at the moment the hook runs, so a page that is
            // never removed cannot make it spin forever.
            for (TPassLimit pass(pc->PageCount(), "freeing the pages"); pc->PageCount() > 0 && pass.Next();) {
                TObject* o = pc->Pages(0);
                FreeAndNil(o);
            }
        });
        {
            TFreedMemoryWatch freed;
            TObject* o = sheets[0];
            FreeAndNil(o);
            EXPECT_EQ(freed.Writes(), 0u) << kPcNames[kind];
        }
        EXPECT_EQ(runs, 1) << kPcNames[kind];
        EXPECT_EQ(pc->PageCount(), 0) << kPcNames[kind];
        EXPECT_EQ(pc->ActivePage(), nullptr) << kPcNames[kind];
        // The edits went with their pages, so the page control is the one component the form still
        // owns.
        EXPECT_EQ(Form->ComponentCount(), 1) << kPcNames[kind] << ": only the control is left";
        TObject* o = pc;
        FreeAndNil(o);
    }
}
