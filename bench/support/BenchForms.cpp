/*
 * Lays out benchmark forms as form-resource text, reads them through the form reader, and builds
 * the skin managers the form benchmarks share. FormText places N controls on a Columns-wide grid.
 * ReadForm registers the classes before reading. NewBenchSkins gives a manager that holds the
 * internal skin and the skin folder and loads the internal one; NewLoader loads the same two skins
 * while inactive. Settle pumps the application's messages until the form and its descendants have
 * nothing left to paint. ForceFullRedraw marks each skinned picture as changed, repaints
 * everything and then settles.
 */
#include "BenchForms.h"

#include <cstdio>

#include "classlib/controls/ExtCtrls.h"
#include "classlib/controls/StdCtrls.h"
#include "classlib/streaming/FormReader.h"
#include "skin/base/sMessages.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sGauge.h"
#include "skin/controls/sGroupBox.h"
#include "skin/controls/sLabel.h"
#include "skin/controls/sMemo.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sRadioButton.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sSkinManager.h"
#include "skin/editors/sComboBox.h"
#include "skin/editors/sEdit.h"
#include "skin/forms/kvDials.h"
#include "skin/forms/sSkinProvider.h"

namespace bench {

const std::vector<TControlKind>& MixedKinds()
{
    static const std::vector<TControlKind> kinds = {
        {"TsButton", false, "Caption = 'Button'"},
        {"TButton", true, "Caption = 'Button'"},
        {"TsCheckBox", false, "Caption = 'Check'"},
        {"TCheckBox", true, "Caption = 'Check'"},
        {"TsEdit", false, "Text = 'Edit'"},
        {"TEdit", true, "Text = 'Edit'"},
        {"TsPanel", false, "Caption = 'Panel'"},
        {"TPanel", true, "Caption = 'Panel'"},
        {"TsRadioButton", false, "Caption = 'Radio'"},
        {"TRadioButton", true, "Caption = 'Radio'"},
        {"TsGroupBox", false, "Caption = 'Group'"},
        {"TGroupBox", true, "Caption = 'Group'"},
        {"TsComboBox", false, "Items.Strings = ('one' 'two')"},
        {"TComboBox", true, "Items.Strings = ('one' 'two')"},
        {"TsMemo", false, "Lines.Strings = ('memo')"},
        {"TMemo", true, "Lines.Strings = ('memo')"},
        {"TsSpeedButton", false, "Caption = 'Speed'"},
        {"TListBox", true, "Items.Strings = ('one' 'two')"},
        {"TsLabel", false, "Caption = 'Label'"},
        {"TsGauge", false, "Progress = 40"},
    };
    return kinds;
}

std::string FormText(const std::vector<TControlKind>& Kinds, int N)
{
    std::string text = "object BenchForm: TForm\n  Left = 0\n  Top = 0\n  Caption = 'Benchmark form'\n";
    // Rows round up: for N = 500, (500 + 16) / 17 = 30 rows, so the client area is 17 * 58 + 4 =
    // 990 by 30 * 23 + 4 = 694.
    const int rows = (N + Columns - 1) / Columns;
    char line[160];
    std::snprintf(line, sizeof line, "  ClientWidth = %d\n  ClientHeight = %d\n", Columns * CellWidth + 4,
                  rows * CellHeight + 4);
    text += line;
    for (int i = 0; i < N; ++i) {
        // Kinds must not be empty, because the index is taken modulo its size. Control i sits in
        // column i % Columns and row i / Columns. For example, i = 20 lands at Left 2 + 3 * 58 =
        // 176 and Top 2 + 23 = 25, and takes MixedKinds()[0], a TsButton.
        const TControlKind& k = Kinds[size_t(i) % Kinds.size()];
        std::snprintf(line, sizeof line,
                      "  object C%d: %s\n    Left = %d\n    Top = %d\n    Width = %d\n    Height = %d\n", i, k.Class,
                      2 + (i % Columns) * CellWidth, 2 + (i / Columns) * CellHeight, ControlWidth, ControlHeight);
        text += line;
        // A kind's property text becomes one indented line just before its object's end.
        text += std::string("    ") + k.Props + "\n  end\n";
    }
    text += "end\n";
    return text;
}

void RegisterKinds()
{
    // The static's initializer runs once per process, so later calls register nothing again.
    static const bool done = [] {
        RegisterClasses<TButton, TCheckBox, TEdit, TPanel, TRadioButton, TGroupBox, TComboBox, TMemo, TListBox>();
        RegisterClasses<TsButton, TsCheckBox, TsEdit, TsPanel, TsRadioButton, TsGroupBox, TsComboBox, TsMemo,
                        TsSpeedButton, TsLabel, TsGauge>();
        return true;
    }();
    (void)done;
}

TForm* ReadForm(const std::string& Text)
{
    RegisterKinds();
    // CreateNew gives an empty form that reads no resource of its own, so the text supplies all of
    // its properties and controls.
    TForm* form = TForm::CreateNew(Application);
    ReadComponentFromUtf8(Text, form);
    return form;
}

namespace {

// The manager's class lists name the standard kinds for wrapping.
void NameStandardClasses(TsSkinManager* Manager)
{
    const struct {
        TkvThirdPartyTypes Kind;
        std::initializer_list<const wchar_t*> Names;
    } lists[] = {
        {tpEdit, {L"TEdit", L"TMemo", L"TListBox"}},
        {tpButton, {L"TButton"}},
        {tpCheckBox, {L"TCheckBox", L"TRadioButton"}},
        {tpComboBox, {L"TComboBox"}},
        {tpGroupBox, {L"TGroupBox"}},
        {tpPanel, {L"TPanel"}},
    };
    for (const auto& l : lists) {
        // The lists are indexed by kind. The IndexOf check keeps a name from being added twice
        // when the list already holds it.
        TStringList* names = Manager->ThirdLists[size_t(l.Kind)];
        for (const wchar_t* n : l.Names)
            if (names->IndexOf(n) < 0)
                names->Add(n);
    }
}

} // namespace

namespace {

// The built-in skin as an internal skin, and the folder the build drew it
// into (KV_SKIN_DIR/builtin) as a skin of the skin directory.
void AddSkins(TsSkinManager* Manager)
{
    auto* item = static_cast<TsStoredSkin*>(Manager->InternalSkins()->Add());
    item->SetName(Widen(KV_INTERNAL_SKIN_NAME));
    // The internal skin's bytes come from the file the build names, read when the manager is set
    // up.
    item->PackedData->LoadFromFile(Widen(KV_INTERNAL_SKIN_FILE));
    Manager->SetSkinDirectory(Widen(KV_SKIN_DIR));
}

} // namespace

TBenchSkins NewBenchSkins()
{
    RegisterSkinFormsServices();
    TBenchSkins skins;
    skins.Manager.reset(New<TsSkinManager>(nullptr));
    TsSkinManager* sm = skins.Manager.get();
    // The change animation is switched off before any skin is set, so the first load has no fade
    // either.
    sm->AnimEffects()->SkinChanging()->SetActive(false);
    NameStandardClasses(sm);
    AddSkins(sm);
    skins.Builtin = Widen(KV_INTERNAL_SKIN_NAME);
    skins.Folder = L"builtin";
    // The skin name is set last, once the internal skin and the skin directory are both in place.
    sm->SetSkinName(skins.Builtin);
    return skins;
}

std::unique_ptr<TsSkinManager> NewLoader()
{
    std::unique_ptr<TsSkinManager> loader(New<TsSkinManager>(nullptr));
    // Made inactive before the skins are added, so the loads reach no form.
    loader->SetActive(false);
    AddSkins(loader.get());
    return loader;
}

namespace {

BOOL CALLBACK FindUpdate(HWND Wnd, LPARAM Param)
{
    // A non-zero result means the window's update region is not empty. Returning FALSE stops the
    // enumeration at the first such window.
    if (::GetUpdateRect(Wnd, nullptr, FALSE)) {
        *reinterpret_cast<bool*>(Param) = true;
        return FALSE;
    }
    return TRUE;
}

bool LeftToPaint(HWND Wnd)
{
    // EnumChildWindows walks every descendant, not only direct children, so one call covers the
    // whole tree.
    bool found = ::GetUpdateRect(Wnd, nullptr, FALSE) != FALSE;
    if (!found)
        ::EnumChildWindows(Wnd, FindUpdate, reinterpret_cast<LPARAM>(&found));
    return found;
}

BOOL CALLBACK MarkWindow(HWND Wnd, LPARAM)
{
    ::SendMessageW(Wnd, SM_KORVEXCMD, MakeKorvexWParam(SMC_BG_CHANGED), 0);
    return TRUE;
}

// The graphic controls (no window of their own) below Parent.
void MarkGraphicControls(TWinControl* Parent)
{
    // Windowed controls are reached by MarkWindow through EnumChildWindows. Only graphic controls,
    // which have no window, get the message here through Perform, and the method recurses into
    // windowed containers to find the graphic ones inside them.
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        TControl* c = Parent->Controls(i);
        if (auto* w = dynamic_cast<TWinControl*>(c))
            MarkGraphicControls(w);
        else
            c->Perform(SM_KORVEXCMD, MakeKorvexWParam(SMC_BG_CHANGED), 0);
    }
}

} // namespace

bool OnScreen(TForm* Form)
{
    RECT r{};
    ::GetWindowRect(Form->Handle(), &r);
    // The window rectangle is in screen coordinates and is checked against the primary screen's
    // size.
    const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
    if (r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h)
        return true;
    std::printf("the form (%ld x %ld at %ld, %ld) does not fit the screen (%d x %d)\n", r.right - r.left,
                r.bottom - r.top, r.left, r.top, w, h);
    return false;
}

void Settle(TForm* Form)
{
    const HWND wnd = Form->Handle();
    // A round where input other than timer messages is still queued just pumps again. Timer
    // messages are masked out because a running timer would keep the queue from ever looking
    // empty. Ten thousand rounds bound the wait.
    for (int round = 0; round < 10000; ++round) {
        Application->ProcessMessages();
        if (HIWORD(::GetQueueStatus(QS_ALLINPUT)) & ~QS_TIMER)
            continue;
        if (!LeftToPaint(wnd))
            return;
        ::UpdateWindow(wnd);
    }
    std::printf("the form did not settle\n");
}

void ForceFullRedraw(TForm* Form)
{
    const HWND wnd = Form->Handle();
    // The form's own skin data is marked as well, so its frame is rebuilt together with the
    // controls.
    if (TsSkinProvider* sp = GetSkinProvider(Form))
        if (sp->SkinData())
            sp->SkinData()->BGChanged = true;
    ::EnumChildWindows(wnd, MarkWindow, 0);
    MarkGraphicControls(Form);
    ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle(Form);
}

} // namespace bench
