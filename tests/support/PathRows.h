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
// of values any path can take (Valid) is on at least one row: first the
// paths on which forms were seen to differ from forms made fresh, then rows
// added one by one, each the valid row that covers the most pairs not yet
// on a row (the MDI rows are many because only an MDI child is maximised).
// The contents are a fifth dimension handled apart: every form that holds
// the gallery's kinds holds every container kind, and its place among
// those rows turns the kinds round the containers (Spread), so that every
// kind is in every container kind on some row.  PathsTable checks both.
inline const TRow Rows[] = {
    // A scrolling form skinned in its constructor (it showed the system's
    // scroll bar at its first show).
    {O::None, S::Constructor, B::Nothing, true},
    // A skin removed (standard controls inside a standard panel and a
    // skinned panel kept the skin's picture).
    {O::Application, S::Removed, B::Nothing, false},
    // The focus moved while no skin was on (the button that had it kept its
    // focused look when the skin came back).
    {O::Application, S::Again, B::FocusMoved, false},
    // The first skin set on a running application, on a form the
    // application does not own, owned by its main form (the library's
    // controls stayed plain).
    {O::Form, S::Button, B::Nothing, false},
    // A scrolling form given its skin after its show, against the same form
    // made while the skin is on (which showed the system's scroll bar; it
    // makes its window at its show).
    {O::Application, S::Button, B::Nothing, true},
    // The first skin on an MDI child (its library's controls stayed plain).
    {O::MDI, S::Faded, B::Nothing, false},
    // An MDI main form skinned in its constructor, its child made after.
    {O::MDI, S::Constructor, B::Nothing, false},
    // An MDI child maximised before its skinner came, then restored by its
    // WindowState (the main form kept the maximised title and menu line).
    {O::MDI, S::Again, B::MaximisedBefore, false},
    // A form with a skinner of its own behind the active one, at the first
    // skin and after a change (it showed the active frame).
    {O::Application, S::Button, B::OwnSkinnerBehind, false},
    {O::Form, S::Changed, B::OwnSkinnerBehind, false},
    // A scrolling form given its skin after its show, then minimised and
    // restored (it lost its scroll bar).
    {O::Application, S::Button, B::MinimiseRestore, true},
    // An MDI main form with no child, its skin taken off and put back,
    // against the same form made while the skin is on (which showed an empty
    // menu line).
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
