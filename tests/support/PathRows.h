// The paths of the tests of paths (tests/skin/paths and paths/more, each
// half of the rows): a table of rows, each a path an application takes.
#pragma once

#include <iterator>

#include "support/PathScene.h"

namespace paths {

namespace table {

using O = TOwner;
using S = TSource;
using B = TBetween;

// The rows.  The values of the four columns are paired so that every pair
// of values any path can take (Valid) is on at least one row: the rows that
// show what went wrong first, then rows added one by one, each the valid
// row that covers the most pairs not yet on a row (the MDI rows are many
// because only an MDI child is maximised).  The contents are a fifth
// dimension handled apart: every form that holds the gallery's kinds holds
// every container kind, and its place among those rows turns the kinds
// round the containers (Spread), so that every kind is in every container
// kind on some row.  PathsTable checks both.
inline const TRow Rows[] = {
    // A scrolling form skinned in its constructor: the system's scroll bar
    // at the first show.
    {O::None, S::Constructor, B::Nothing, true},
    // A skin removed: the standard controls inside a standard panel and a
    // skinned panel keep the skin's picture.
    {O::Application, S::Removed, B::Nothing, false},
    // The focus moved while no skin was on: the button that had it keeps
    // its focused look when the skin comes back.
    {O::Application, S::Again, B::FocusMoved, false},
    // The first skin set on a running application: the library's controls
    // of a form the application does not own (owned by the main form, an
    // MDI child) stay plain.
    {O::Form, S::Button, B::Nothing, false},
    // A scrolling form made while a skin is on (here the one made fresh)
    // shows the system's scroll bar; given the skin after its show, the
    // skin's.
    {O::Application, S::Button, B::Nothing, true},
    {O::MDI, S::Faded, B::Nothing, false},
    {O::MDI, S::Constructor, B::Nothing, false},
    // An MDI child maximised before its skinner came, then restored by its
    // WindowState: the main form keeps the maximised title and menu line.
    {O::MDI, S::Again, B::MaximisedBefore, false},
    // A form with a skinner of its own behind the active one: the active
    // frame at the first skin and after a change.
    {O::Application, S::Button, B::OwnSkinnerBehind, false},
    {O::Form, S::Changed, B::OwnSkinnerBehind, false},
    // A scrolling form given its skin after its show, then minimised and
    // restored.
    {O::Application, S::Button, B::MinimiseRestore, true},
    // An MDI main form made under the skin (here the one made fresh) shows
    // an empty menu line until a child comes or the skin is set again.
    {O::MDIMain, S::Again, B::Nothing, false},
    // The rest of the pairs.
    {O::Modal, S::Faded, B::FocusMoved, true},
    {O::MDI, S::Changed, B::MaximisedAfter, true},
    {O::None, S::Faded, B::MinimiseRestore, false},
    {O::Modal, S::Removed, B::OwnSkinnerBehind, true},
    {O::Form, S::Again, B::MinimiseRestore, true},
    {O::Modal, S::Constructor, B::MinimiseRestore, false},
    {O::MDIMain, S::Constructor, B::OwnSkinnerBehind, false},
    {O::MDIMain, S::Button, B::FocusMoved, false},
    {O::None, S::Removed, B::FocusMoved, false},
    {O::MDIMain, S::Changed, B::MinimiseRestore, false},
    {O::None, S::Again, B::OwnSkinnerBehind, false},
    {O::Modal, S::Changed, B::Nothing, false},
    {O::MDI, S::Button, B::MaximisedBefore, true},
    {O::MDI, S::Removed, B::MinimiseRestore, false},
    {O::Form, S::Faded, B::FocusMoved, false},
    {O::Application, S::Faded, B::OwnSkinnerBehind, false},
    {O::MDI, S::Constructor, B::MaximisedAfter, false},
    {O::Form, S::Constructor, B::Nothing, false},
    {O::MDIMain, S::Faded, B::Nothing, false},
    {O::None, S::Button, B::Nothing, false},
    {O::Modal, S::Button, B::Nothing, false},
    {O::Application, S::Constructor, B::Nothing, false},
    {O::Form, S::Removed, B::Nothing, false},
    {O::MDIMain, S::Removed, B::Nothing, false},
    {O::None, S::Changed, B::Nothing, false},
    {O::Modal, S::Again, B::Nothing, false},
    {O::Application, S::Changed, B::Nothing, false},
    {O::MDI, S::Constructor, B::OwnSkinnerBehind, false},
    {O::MDI, S::Button, B::FocusMoved, false},
    {O::MDI, S::Button, B::MaximisedAfter, false},
    {O::MDI, S::Faded, B::MaximisedBefore, false},
    {O::MDI, S::Faded, B::MaximisedAfter, false},
    {O::MDI, S::Changed, B::MaximisedBefore, false},
    {O::MDI, S::Removed, B::MaximisedBefore, false},
    {O::MDI, S::Removed, B::MaximisedAfter, false},
    {O::MDI, S::Again, B::MaximisedAfter, false},
};

} // namespace table

using table::Rows;
inline constexpr int RowCount = int(std::size(Rows));

// The contents of row Index: its place among the rows whose form holds the
// gallery's kinds.
inline int ContentsOf(int Index)
{
    int n = 0;
    for (int i = 0; i < Index; ++i)
        n += TScene::HoldsTheGallery(Rows[i]);
    return n;
}

} // namespace paths
