// What the form benchmarks (skin_change, form_create, control_resources)
// share: a skin manager holding the built-in skin and a second skin, forms
// of N controls written as the text a form resource holds and read by the
// form reader, the form settled until nothing is left to paint, and a
// forced full redraw of a form.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRounds.h"
#include "classlib/controls/Forms.h"

class TsSkinManager;

namespace bench {

// One kind of control on a benchmark form: its class and the property
// lines (besides its bounds) its form text gives it.
struct TControlKind {
    const char* Class;
    // The library's own control, or a standard one the manager's class
    // lists name for wrapping.
    bool Standard;
    const char* Props;
};

// The kinds a mixed form cycles through: the library's own and the
// standard ones, one after the other.
const std::vector<TControlKind>& MixedKinds();

// The size of one control on a benchmark form, and the grid the controls
// take: Columns a row.  A form of 500 fits a screen of 1024 x 768 (Wine's
// without a display), so that every control is shown and painted.
constexpr int ControlWidth = 54, ControlHeight = 21, CellWidth = 58, CellHeight = 23, Columns = 17;

// Whether all of the form's window lies on the screen (else the controls
// off it are never painted); says so when not.
bool OnScreen(TForm* Form);

// The form text of a form of N controls: the kinds of Kinds taken in turn,
// left to right in rows, as a form resource holds it.
std::string FormText(const std::vector<TControlKind>& Kinds, int N);

// Registers the kinds' classes with the form reader (once).
void RegisterKinds();

// The form made from Text by the form reader (owned by the application, so
// that the manager's broadcasts reach it), not shown yet.
TForm* ReadForm(const std::string& Text);

// The manager every form benchmark uses: the default manager, with the
// built-in skin as an internal skin and the skin folder the build drew as
// a second skin (the same look, read from a folder), the standard kinds'
// classes named for wrapping, and skin changes shown at once (no fade).
// Loaded with the built-in skin.
struct TBenchSkins {
    std::unique_ptr<TsSkinManager> Manager;
    std::wstring Builtin;   // the internal skin's name
    std::wstring Folder;    // the second skin's name (a folder of the skin directory)
};
TBenchSkins NewBenchSkins();

// A manager that loads the same two skins and tells nobody (inactive): the
// loads alone that references measure.
std::unique_ptr<TsSkinManager> NewLoader();

// Lets the application handle what is waiting until the form is idle: no
// message waiting (timers aside) and nothing left to paint in it or any of
// its children.
void Settle(TForm* Form);

// One forced full redraw of the form: every skinned control's picture and
// the form's frame marked for rebuilding, then the form, its frame and all
// its children invalidated and painted, and the form settled.
void ForceFullRedraw(TForm* Form);

} // namespace bench
