// Every view that takes the skinned bars' thumb drags, dragged as a user
// drags: a press on the thumb, moves, a release, through the windows' own
// procedures.  The view stands where the thumb stands during the drag and
// stays where the release leaves it: list views (wrapped, library, shell),
// memo, tree views (wrapped, library, shell), the scroll box, a data-aware
// grid, a virtual tree and the dropped lists of combo boxes.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "classlib/controls/ComCtrls.h"
#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/StdCtrls.h"
#include "skin/controls/sListView.h"
#include "skin/controls/sMemo.h"
#include "skin/controls/sScrollBox.h"
#include "skin/controls/sTreeView.h"
#include "skin/editors/kvShellCtrls.h"
#include "skin/editors/sComboBox.h"
#include "skin/editors/sComboBoxes.h"
#include "skin/wrappers/kvSBUtils_Combo.h"
#include "skin/wrappers/kvSBUtils_Edits.h"
#include "skin/wrappers/kvSBUtils_ListView.h"
#include "skin/wrappers/kvSBUtils_Scroll.h"
#include "skin/wrappers/kvSBUtils_VirtualTree.h"
#include "support/FakeInput.h"
#include "support/TempDir.h"
#include "support/WrapperFixture.h"

using namespace wraptest;

namespace {

// A data-aware grid as far as its wrapper can see it: a window with a
// vertical bar and a "DataSource".
class TDragGrid : public TCustomControl {
    KV_CLASS(TDragGrid)
    KV_PUBLISHED
public:
    explicit TDragGrid(TComponent* AOwner) : TCustomControl(AOwner) {}
    int DataSource = 1;

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TCustomControl::CreateParams(Params);
        Params.Style |= WS_VSCROLL;
    }
};

// A tree of another family: it shows the rows from the position its
// window's bar holds when it is told of a thumb.
class TDragVirtualTree : public TCustomControl {
public:
    explicit TDragVirtualTree(TComponent* AOwner) : TCustomControl(AOwner) {}
    int Top = 0;

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TCustomControl::CreateParams(Params);
        Params.Style |= WS_VSCROLL;
    }
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == WM_VSCROLL &&
            (LOWORD(Message.WParam) == SB_THUMBTRACK || LOWORD(Message.WParam) == SB_THUMBPOSITION)) {
            SCROLLINFO si{};
            si.cbSize = sizeof(si);
            si.fMask = SIF_POS;
            ::GetScrollInfo(Handle(), SB_VERT, &si);
            Top = si.nPos;
            return;
        }
        TCustomControl::WndProc(Message);
    }
};

// A view that stands where its bar's last request put it and keeps every
// request it heard.  Given skin data of its own it keeps a wrapper of its
// own too, which goes with the skin and comes back with it, as the
// library's controls keep theirs.
class TRecordingView : public TCustomControl {
public:
    explicit TRecordingView(TComponent* AOwner) : TCustomControl(AOwner) {}
    ~TRecordingView() override { DropWrapper(); }
    int Top = 0;
    std::vector<int> Codes;
    TsCommonData* OwnData = nullptr;
    TkvScrollWnd* OwnWrapper = nullptr;
    void Refresh()
    {
        OwnData->UpdateIndexes();
        RefreshScrolls(OwnData, OwnWrapper);
    }
    void DropWrapper() { UninitializeKVScroll(HandleAllocated() ? Handle() : nullptr, true, false, OwnWrapper); }

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TCustomControl::CreateParams(Params);
        Params.Style |= WS_VSCROLL;
    }
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == WM_VSCROLL) {
            const int code = LOWORD(Message.WParam);
            Codes.push_back(code);
            if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION)
                Top = HIWORD(Message.WParam);
            return;
        }
        if (!OwnData || Message.Msg != SM_KORVEXCMD) {
            TCustomControl::WndProc(Message);
            return;
        }
        if (Message.WParamHi == SMC_IS_SKINNED) {
            Message.Result = 1; // the skin's messages reach it with or without its wrapper
            return;
        }
        TCustomControl::WndProc(Message);
        if (Message.WParamHi == SMC_SKIN_REMOVE)
            DropWrapper();
        else if (Message.WParamHi == SMC_SKIN_REFRESH)
            Refresh();
    }
};

} // namespace

KV_BEGIN_PUBLISHED(TDragGrid, TCustomControl)
    B.Int(L"DataSource", &C::DataSource, &C::DataSource, 0);
KV_END_PUBLISHED

namespace {

const int Rows = 100;

SCROLLINFO WindowBar(HWND Wnd, int Bar)
{
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    ::GetScrollInfo(Wnd, Bar, &si);
    return si;
}

int ListTop(HWND List)
{
    return int(::SendMessageW(List, LVM_GETTOPINDEX, 0, 0));
}

// The first visible item's place among the visible items.
int TreeTop(HWND Tree)
{
    int n = 0;
    for (auto it = HTREEITEM(::SendMessageW(Tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)); it;
         it = HTREEITEM(::SendMessageW(Tree, TVM_GETNEXTITEM, TVGN_PREVIOUSVISIBLE, LPARAM(it))))
        ++n;
    return n - 1;
}

HWND ComboList(HWND Combo)
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ::GetComboBoxInfo(Combo, &info);
    return info.hwndList;
}

// A view under test: its window with the skinned bar, the bar, and where
// the view stands in the bar's units.
struct TView {
    HWND Wnd = nullptr;
    bool Vertical = true;
    std::function<int()> Top;
    // The control whose window it is, when it may make its window anew.
    TWinControl* Control = nullptr;
    HWND Now() const { return Control ? Control->Handle() : Wnd; }
    // The scroll requests the view heard, when it keeps them.
    std::function<std::vector<int>()> Requests;
};

struct TDragCase {
    const char* Kind;
    std::function<TView()> Make;
};

SCROLLINFO Range(int Max, UINT Page)
{
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    si.nMax = Max;
    si.nPage = Page;
    return si;
}

// Items 0.. in a report or list view.
template <class L>
void Fill(L* List, TViewStyle Style)
{
    List->SetViewStyle(Style);
    TListColumn* c = List->Columns()->Add();
    c->SetCaption(L"Name");
    c->SetWidth(120);
    List->Items()->BeginUpdate();
    for (int i = 0; i < Rows; ++i)
        List->Items()->Add()->SetCaption(L"item " + std::to_wstring(i));
    List->Items()->EndUpdate();
}

template <class T>
void FillTree(T* Tree)
{
    Tree->Items()->BeginUpdate();
    for (int i = 0; i < Rows; ++i)
        Tree->Items()->AddChild(nullptr, L"node " + std::to_wstring(i));
    Tree->Items()->EndUpdate();
}

// A list style's bar counts columns of items.
std::function<int()> ListColumn(HWND List)
{
    RECT first{LVIR_BOUNDS, 0, 0, 0};
    ::SendMessageW(List, LVM_GETITEMRECT, 0, LPARAM(&first));
    int perColumn = 1;
    for (RECT r{LVIR_BOUNDS, 0, 0, 0}; perColumn < Rows; ++perColumn, r = RECT{LVIR_BOUNDS, 0, 0, 0}) {
        ::SendMessageW(List, LVM_GETITEMRECT, perColumn, LPARAM(&r));
        if (r.left != first.left)
            break;
    }
    return [List, perColumn] { return ListTop(List) / perColumn; };
}

std::function<int()> ListBoxTop(HWND List)
{
    return [List] { return int(::SendMessageW(List, LB_GETTOPINDEX, 0, 0)); };
}

class ThumbDrag : public WrapperTest {
protected:
    TFakeInput Input;
    TTempDir Dir;
    // Run last to first when a case ends.
    std::vector<std::function<void()>> Undo;

    void SetUp() override
    {
        WrapperTest::SetUp();
        Form->SetBounds(0, 0, 640, 480);
        Form->Show();
    }
    void TearDown() override
    {
        UndoAll();
        WrapperTest::TearDown();
    }
    void UndoAll()
    {
        for (auto it = Undo.rbegin(); it != Undo.rend(); ++it)
            (*it)();
        Undo.clear();
    }
    template <class T>
    T* Place(int Width = 240, int Height = 160)
    {
        auto* c = New<T>(Form.get());
        c->SetParent(Form.get());
        c->SetBounds(10, 10, Width, Height);
        Undo.push_back([c] { delete c; });
        return c;
    }
    // A window of the class library wrapped by a wrapper of class W.
    template <class W>
    void Wrap(TWinControl* C, const wchar_t* Section = L"EDIT")
    {
        auto* data = new TsCommonData(C, true);
        TkvMainWnd* w = CreateWnd<W>(C->Handle(), data, Manager, Section, true);
        const HWND h = C->Handle();
        Undo.push_back([h, w, data]() mutable {
            UninitializeKVWnd(h, true, false, w);
            delete data;
        });
    }
    // Folders d000.. in the temporary folder, for the shell views.
    void MakeFolders()
    {
        for (int i = 0; i < Rows; ++i) {
            wchar_t name[8];
            ::swprintf(name, 8, L"d%03d", i);
            ::CreateDirectoryW(Dir.File(name).c_str(), nullptr);
        }
    }
    // The list drops and paints: the combo box is asked for the list's
    // colours, and the list gets its wrapper.
    static HWND Drop(HWND Combo)
    {
        ::SendMessageW(Combo, CB_SHOWDROPDOWN, TRUE, 0);
        const HWND list = ComboList(Combo);
        ::UpdateWindow(list);
        return list;
    }

    // The window that gets the mouse: the one holding the capture, or the
    // one under it.
    static HWND MouseTarget(HWND Wnd)
    {
        const HWND c = ::GetCapture();
        return c ? c : Wnd;
    }
    static LPARAM ClientPoint(HWND Wnd, TPoint P)
    {
        ::ScreenToClient(Wnd, &P);
        return MAKELPARAM(P.x, P.y);
    }
    void Press(HWND Wnd, const TPoint& P)
    {
        Input.Cursor = P;
        if (::GetCapture() == Wnd) {
            // A dropped list holds the mouse: the press comes to it as a
            // client press outside its client area.
            ::SendMessageW(Wnd, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(Wnd, P));
            return;
        }
        const LRESULT hit = ::SendMessageW(Wnd, WM_NCHITTEST, 0, MAKELPARAM(P.x, P.y));
        ::SendMessageW(Wnd, WM_NCLBUTTONDOWN, WPARAM(hit), MAKELPARAM(P.x, P.y));
    }
    void MoveTo(HWND Wnd, const TPoint& P)
    {
        Input.Cursor = P;
        const HWND to = MouseTarget(Wnd);
        ::SendMessageW(to, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(to, P));
    }
    void Release(HWND Wnd, const TPoint& P)
    {
        Input.Cursor = P;
        const HWND to = MouseTarget(Wnd);
        ::SendMessageW(to, WM_LBUTTONUP, 0, ClientPoint(to, P));
    }

    // The thumb of View's bar as it stands: the point in its middle, the
    // pixels it can travel, the positions they stand for and how far along
    // it already is.
    struct TGrip {
        TPoint At;
        bool Vertical = true;
        int Room = 0, Span = 0, Offset = 0;
        TPoint Along(int D) const { return Vertical ? TPoint(At.x, At.y + D) : TPoint(At.x + D, At.y); }
    };
    static void GripOf(const TView& View, TGrip& G)
    {
        ASSERT_NE(View.Wnd, nullptr);
        TkvScrollWnd* w = Kv_GetScrollWrapper(View.Wnd);
        ASSERT_NE(w, nullptr) << "skinned bars";
        const int kind = View.Vertical ? SB_VERT : SB_HORZ;
        TkvScrollBar* bar = w->Bar(kind);
        ASSERT_NE(bar, nullptr);
        UpdateScrolls(w, true);
        ASSERT_TRUE(bar->fScrollVisible);
        const SCROLLINFO si = WindowBar(View.Wnd, kind);
        G.Span = si.nMax - si.nMin + 1 - std::max(int(si.nPage), 1);
        ASSERT_GE(G.Span, 6) << "the view scrolls";
        TRect r;
        GetBarRectByType(w, kind, View.Wnd, r);
        Kv_GetRealScrollRect(bar, r);
        const TkvBarGeometry g = Kv_BarGeometry(bar, r);
        ASSERT_TRUE(g.HasThumb);
        G.Vertical = View.Vertical;
        G.Room = g.Track - g.ThumbSize;
        G.Offset = g.ThumbStart - g.Start - g.Arrow;
        G.At = View.Vertical ? TPoint(r.left + r.Width() / 2, g.ThumbStart + g.ThumbSize / 2)
                             : TPoint(g.ThumbStart + g.ThumbSize / 2, r.top + r.Height() / 2);
    }
    // Where a thumb moved by D pixels from G puts the view, give or take one.
    static ::testing::AssertionResult StandsFor(const TView& View, const TGrip& G, int D)
    {
        const int want = ::MulDiv(std::clamp(G.Offset + D, 0, G.Room), G.Span, G.Room);
        const int got = View.Top();
        if (std::abs(got - want) <= 1)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "moved " << D << " from " << G.Offset << " of " << G.Room
                                             << " px: at " << got << ", the thumb stands for " << want << " of "
                                             << G.Span;
    }

    // Presses the thumb of View's bar, drags it halfway along its room, past
    // the end, back to a third, and lets it go there.
    void Drag(const TView& View)
    {
        TGrip g;
        ASSERT_NO_FATAL_FAILURE(GripOf(View, g));
        ASSERT_EQ(View.Top(), 0);
        Press(View.Wnd, g.At);
        ASSERT_TRUE(IsThumbTracking(View.Wnd)) << "the press took the thumb";
        MoveTo(View.Wnd, g.Along(g.Room / 2));
        EXPECT_TRUE(StandsFor(View, g, g.Room / 2)) << "halfway";
        MoveTo(View.Wnd, g.Along(g.Room + 40));
        EXPECT_EQ(View.Top(), g.Span) << "past the end";
        MoveTo(View.Wnd, g.Along(g.Room / 3));
        EXPECT_TRUE(StandsFor(View, g, g.Room / 3)) << "back to a third";
        const int during = View.Top();
        Release(View.Wnd, g.Along(g.Room / 3));
        EXPECT_FALSE(IsThumbTracking(View.Wnd));
        EXPECT_EQ(View.Top(), during) << "the release leaves it there";
    }

    // A change of the skin while the thumb is held.  BarsStay: the view
    // keeps its skinned bars through it.
    struct TSkinChange {
        const char* Kind;
        bool BarsStay;
        std::function<void()> Do, Back;
    };

    // Presses the thumb, drags it a quarter of its room, changes the skin,
    // drags on and lets go.  Under a skin that keeps the skinned bars the
    // drag goes on; a removal ends it where the thumb stands, as a release
    // would.  Either way no press, capture or timer of the bar is left, and
    // with the skin back a new press drags the thumb again.
    void DragAcross(const TView& Made, const TSkinChange& Change)
    {
        TView View = Made;
        TGrip g;
        ASSERT_NO_FATAL_FAILURE(GripOf(View, g));
        ASSERT_EQ(View.Top(), 0);
        Press(View.Wnd, g.At);
        ASSERT_TRUE(IsThumbTracking(View.Wnd)) << "the press took the thumb";
        MoveTo(View.Wnd, g.Along(g.Room / 4));
        ASSERT_TRUE(StandsFor(View, g, g.Room / 4)) << "before the change";
        const int dropped = View.Top();
        Undo.push_back(Change.Back);
        Change.Do();
        if (Change.BarsStay) {
            EXPECT_TRUE(IsThumbTracking(View.Wnd)) << "the drag goes on under the new skin";
            EXPECT_EQ(::GetCapture(), View.Wnd) << "the bar keeps the mouse";
            MoveTo(View.Wnd, g.Along(g.Room / 2));
            EXPECT_TRUE(StandsFor(View, g, g.Room / 2)) << "the view follows the thumb after the change";
            MoveTo(View.Wnd, g.Along(g.Room / 3));
            EXPECT_TRUE(StandsFor(View, g, g.Room / 3)) << "and back";
            const int during = View.Top();
            Release(View.Wnd, g.Along(g.Room / 3));
            EXPECT_EQ(View.Top(), during) << "the release leaves it there";
        } else {
            EXPECT_FALSE(IsThumbTracking(View.Wnd)) << "the drag ended with the skinned bars";
            EXPECT_NE(::GetCapture(), View.Wnd) << "the mouse is let go";
            // (a memo makes its window anew without the skin, from the top)
            const bool same = View.Now() == View.Wnd;
            View.Wnd = View.Now();
            if (same) {
                EXPECT_EQ(View.Top(), dropped) << "the view stays where the thumb was";
            }
            const int after = View.Top();
            MoveTo(View.Wnd, g.Along(g.Room / 2));
            Release(View.Wnd, g.Along(g.Room / 2));
            EXPECT_EQ(View.Top(), after) << "the button let go later moves nothing";
        }
        if (View.Requests) {
            std::vector<int> closing = View.Requests();
            std::erase(closing, SB_THUMBTRACK);
            EXPECT_EQ(closing, (std::vector<int>{SB_THUMBPOSITION, SB_ENDSCROLL}))
                << "the view heard the drag end once, as a release ends it";
        }
        EXPECT_FALSE(IsThumbTracking(View.Wnd));
        EXPECT_EQ(::GetCapture(), HWND(nullptr)) << "no capture left";
        EXPECT_EQ(kvScrollState.ActivePortion, -1) << "no press left";
        for (const UINT_PTR id : {SB_TIMER_FIRST_REPEAT, SB_TIMER_REPEAT, SB_TIMER_HOVER})
            EXPECT_FALSE(::KillTimer(View.Wnd, id)) << "a timer of the bar left: " << std::hex << id;

        Undo.pop_back();
        Change.Back();
        View.Wnd = View.Now();
        TGrip again;
        ASSERT_NO_FATAL_FAILURE(GripOf(View, again));
        Press(View.Wnd, again.At);
        ASSERT_TRUE(IsThumbTracking(View.Wnd)) << "a new press takes the thumb";
        MoveTo(View.Wnd, again.Along(again.Room / 4));
        EXPECT_TRUE(StandsFor(View, again, again.Room / 4)) << "the new drag";
        Release(View.Wnd, again.Along(again.Room / 4));
        EXPECT_FALSE(IsThumbTracking(View.Wnd));
        EXPECT_EQ(::GetCapture(), HWND(nullptr));
    }

    // Views that keep the requests of their bar: one its wrapper stays on
    // through a skin's removal, one that drops its own wrapper with the skin.
    std::vector<TDragCase> RecordingCases()
    {
        auto view = [this](TRecordingView* V) {
            SCROLLINFO si = Range(Rows - 1, 10);
            ::SetScrollInfo(V->Handle(), SB_VERT, &si, FALSE);
            TView t{V->Handle(), true, [V] { return V->Top; }};
            t.Requests = [V] { return V->Codes; };
            return t;
        };
        return {
            {"view whose wrapper stays",
             [=, this] {
                 auto* v = Place<TRecordingView>();
                 Wrap<TkvScrollWnd>(v);
                 return view(v);
             }},
            {"view with a wrapper of its own",
             [=, this] {
                 auto* v = Place<TRecordingView>();
                 auto* data = new TsCommonData(v, true);
                 data->SetSkinSection(L"EDIT");
                 v->OwnData = data;
                 v->Refresh();
                 Undo.push_back([v, data] {
                     v->DropWrapper();
                     v->OwnData = nullptr;
                     delete data;
                 });
                 return view(v);
             }},
        };
    }

    std::vector<TDragCase> Cases()
    {
        auto listTop = [](HWND h) { return [h] { return ListTop(h); }; };
        auto treeTop = [](HWND h) { return [h] { return TreeTop(h); }; };
        return {
            {"list-view wrapper, report",
             [=, this] {
                 auto* l = Place<TListView>();
                 Fill(l, vsReport);
                 Wrap<TkvListViewWnd>(l);
                 return TView{l->Handle(), true, listTop(l->Handle())};
             }},
            {"list-view wrapper, list",
             [=, this] {
                 auto* l = Place<TListView>(240, 100);
                 Fill(l, vsList);
                 Wrap<TkvListViewWnd>(l);
                 return TView{l->Handle(), false, ListColumn(l->Handle())};
             }},
            {"library list view, report",
             [=, this] {
                 auto* l = Place<TsListView>();
                 Fill(l, vsReport);
                 l->HandleNeeded();
                 return TView{l->Handle(), true, listTop(l->Handle())};
             }},
            {"library list view, list",
             [=, this] {
                 auto* l = Place<TsListView>(240, 100);
                 Fill(l, vsList);
                 l->HandleNeeded();
                 return TView{l->Handle(), false, ListColumn(l->Handle())};
             }},
            {"shell list view",
             [=, this] {
                 MakeFolders();
                 auto* l = Place<TsShellListView>();
                 l->SetRoot(Dir.Path());
                 l->SetViewStyle(vsReport);
                 l->HandleNeeded();
                 return TView{l->Handle(), true, listTop(l->Handle())};
             }},
            {"memo",
             [=, this] {
                 auto* m = Place<TsMemo>();
                 m->SetScrollBars(ssVertical);
                 UnicodeString text;
                 for (int i = 0; i < Rows; ++i)
                     text += L"line " + std::to_wstring(i) + L"\r\n";
                 m->Lines()->SetText(text);
                 m->HandleNeeded();
                 ::SendMessageW(m->Handle(), EM_SETSEL, 0, 0);
                 ::SendMessageW(m->Handle(), EM_SCROLLCARET, 0, 0);
                 return TView{m->Handle(), true,
                              [m] { return int(::SendMessageW(m->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0)); }, m};
             }},
            {"tree-view wrapper",
             [=, this] {
                 auto* t = Place<TTreeView>();
                 FillTree(t);
                 Wrap<TkvTreeViewWnd>(t);
                 return TView{t->Handle(), true, treeTop(t->Handle())};
             }},
            {"library tree view",
             [=, this] {
                 auto* t = Place<TsTreeView>();
                 FillTree(t);
                 t->HandleNeeded();
                 return TView{t->Handle(), true, treeTop(t->Handle())};
             }},
            {"shell tree view",
             [=, this] {
                 MakeFolders();
                 auto* t = Place<TsShellTreeView>();
                 t->SetRoot(Dir.Path());
                 t->HandleNeeded();
                 return TView{t->Handle(), true, treeTop(t->Handle())};
             }},
            {"scroll box",
             [=, this] {
                 auto* b = Place<TsScrollBox>();
                 auto* tall = New<TPanel>(b);
                 tall->SetParent(b);
                 tall->SetBounds(0, 0, 150, 1000);
                 b->VertScrollBar()->SetTracking(true);
                 b->HandleNeeded();
                 return TView{b->Handle(), true, [b] { return b->VertScrollBar()->Position(); }};
             }},
            {"data-aware grid",
             [=, this] {
                 auto* g = Place<TDragGrid>();
                 SCROLLINFO si = Range(Rows - 1, 10);
                 ::SetScrollInfo(g->Handle(), SB_VERT, &si, FALSE);
                 Wrap<TkvGridWnd>(g, L"COMBOBOX");
                 const HWND h = g->Handle();
                 return TView{h, true, [h] { return ::GetScrollPos(h, SB_VERT); }};
             }},
            {"virtual tree",
             [=, this] {
                 auto* v = Place<TDragVirtualTree>();
                 SCROLLINFO si = Range(Rows - 1, 10);
                 ::SetScrollInfo(v->Handle(), SB_VERT, &si, FALSE);
                 Wrap<TkvVirtualTreeViewWnd>(v);
                 return TView{v->Handle(), true, [v] { return v->Top; }};
             }},
            {"wrapped combo box's list",
             [=, this] {
                 // (a combo box's list has a bar only when the combo box asks for one)
                 const HWND h =
                     ::CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 10,
                                       10, 150, 200, Form->Handle(), nullptr, nullptr, nullptr);
                 for (int i = 0; i < Rows; ++i)
                     ::SendMessageW(h, CB_ADDSTRING, 0, LPARAM((L"item " + std::to_wstring(i)).c_str()));
                 auto* w = CreateWnd<TkvComboBoxWnd>(h, nullptr, Manager, L"COMBOBOX", false);
                 Undo.push_back([h, w] {
                     ::SendMessageW(h, CB_SHOWDROPDOWN, FALSE, 0);
                     delete w;
                     ::DestroyWindow(h);
                 });
                 const HWND list = Drop(h);
                 return TView{list, true, ListBoxTop(list)};
             }},
            {"library combo box's list",
             [=, this] {
                 auto* c = Place<TsComboBox>(150, 22);
                 c->SetStyle(csDropDownList);
                 for (int i = 0; i < Rows; ++i)
                     c->Items()->Add(L"item " + std::to_wstring(i));
                 Undo.push_back([c] { c->SetDroppedDown(false); });
                 const HWND list = Drop(c->Handle());
                 return TView{list, true, ListBoxTop(list)};
             }},
            {"common combo box's list",
             [=, this] {
                 auto* c = Place<TsCommonComboBox>(150, 22);
                 c->SetStyle(csDropDownList);
                 for (int i = 0; i < Rows; ++i)
                     c->Items()->Add(L"item " + std::to_wstring(i));
                 Undo.push_back([c] { c->SetDroppedDown(false); });
                 const HWND list = Drop(c->Handle());
                 return TView{list, true, ListBoxTop(list)};
             }},
        };
    }
};

} // namespace

TEST_F(ThumbDrag, EveryViewFollowsItsDraggedThumbAndStaysWhereItIsLetGo)
{
    for (const TDragCase& c : Cases()) {
        SCOPED_TRACE(c.Kind);
        Drag(c.Make());
        UndoAll();
    }
}

TEST_F(ThumbDrag, SkinChangeMidDragLetsTheDragGoOnOrEndsItCleanly)
{
    // A form of the application: the manager's broadcasts reach it.
    Form.reset(TForm::CreateNew(Application));
    Form->SetBounds(0, 0, 640, 480);
    Form->Show();
    const std::wstring other = L"Another skin";
    managertest::AddBuiltin(Manager, other);
    const std::vector<TSkinChange> changes = {
        {"another skin", true, [&] { Manager->SetSkinName(other); },
         [&] { Manager->SetSkinName(managertest::BuiltinName()); }},
        {"colours", true, [&] { Manager->SetHueOffset(60); }, [&] { Manager->SetHueOffset(0); }},
        {"skin removed", false, [&] { Manager->SetActive(false); }, [&] { Manager->SetActive(true); }},
    };
    const std::set<std::string> views = {"list-view wrapper, report", "library list view, report", "memo",
                                         "tree-view wrapper", "library tree view", "view whose wrapper stays",
                                         "view with a wrapper of its own"};
    std::vector<TDragCase> all = Cases();
    for (TDragCase& c : RecordingCases())
        all.push_back(std::move(c));
    for (const TDragCase& c : all) {
        if (!views.count(c.Kind))
            continue;
        for (const TSkinChange& change : changes) {
            SCOPED_TRACE(std::string(c.Kind) + ", " + change.Kind);
            DragAcross(c.Make(), change);
            UndoAll();
        }
    }
}
