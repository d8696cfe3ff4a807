// The controls' names for form resources: cursor names and published
// property tables.
#include "classlib/controls/Controls.h"

#include "classlib/controls/Menus.h"

// Cursor names, for form resources ("Cursor = crHandPoint").
namespace {
// One row per cursor name written in form resources. Both lookups scan CursorIdents in order.
struct TCursorIdent {
    TCursor Value;
    const wchar_t* Name;
};
// IntToCursor returns the first row with a matching value, so each value appears here once. crDrag
// and crMultiDrag have names here, though CursorHandle shows them as the arrow.
const TCursorIdent CursorIdents[] = {
    {crDefault, L"crDefault"}, {crNone, L"crNone"}, {crArrow, L"crArrow"}, {crCross, L"crCross"},
    {crIBeam, L"crIBeam"}, {crSizeNESW, L"crSizeNESW"}, {crSizeNS, L"crSizeNS"}, {crSizeNWSE, L"crSizeNWSE"},
    {crSizeWE, L"crSizeWE"}, {crUpArrow, L"crUpArrow"}, {crHourGlass, L"crHourGlass"}, {crDrag, L"crDrag"},
    {crNoDrop, L"crNoDrop"}, {crHSplit, L"crHSplit"}, {crVSplit, L"crVSplit"}, {crMultiDrag, L"crMultiDrag"},
    {crSQLWait, L"crSQLWait"}, {crNo, L"crNo"}, {crAppStart, L"crAppStart"}, {crHelp, L"crHelp"},
    {crHandPoint, L"crHandPoint"}, {crSizeAll, L"crSizeAll"},
};
// The comparison ignores case, so "CRHANDPOINT" yields crHandPoint. On no match, Value is left as
// it was and false is returned.
bool CursorToInt(const UnicodeString& Ident, int64_t& Value)
{
    for (const TCursorIdent& c : CursorIdents)
        if (_wcsicmp(c.Name, Ident.c_str()) == 0) {
            Value = c.Value;
            return true;
        }
    return false;
}
// An unlisted value gives false and leaves Ident unchanged.
bool IntToCursor(int64_t Value, UnicodeString& Ident)
{
    for (const TCursorIdent& c : CursorIdents)
        if (c.Value == Value) {
            Ident = c.Name;
            return true;
        }
    return false;
}
// The call runs during this file's static initialization; the bool exists only to hold that call.
// The name L"TCursor" matches the type name given to the Cursor and DragCursor properties below.
const bool CursorIdentsRegistered = (RegisterIntegerConsts(L"TCursor", CursorToInt, IntToCursor), true);
} // namespace

// ---------------------------------------------------------------------------
// Published properties.
namespace {
// BevelCutNames serves both BevelInner and BevelOuter, and BevelEdgeNames serves BevelEdges.
const std::initializer_list<const wchar_t*> AlignNames = {L"alNone", L"alTop", L"alBottom", L"alLeft",
                                                          L"alRight", L"alClient", L"alCustom"};
const std::initializer_list<const wchar_t*> BevelCutNames = {L"bvNone", L"bvLowered", L"bvRaised", L"bvSpace"};
const std::initializer_list<const wchar_t*> BevelEdgeNames = {L"beLeft", L"beTop", L"beRight", L"beBottom"};
} // namespace

// Each line registers a property by name with its getter and setter and, for most, a default
// value. Events register only the handler member.
KV_BEGIN_PUBLISHED(TControl, TComponent)
    B.Int(L"Left", &C::Left, &C::SetLeft);
    B.Int(L"Top", &C::Top, &C::SetTop);
    B.Int(L"Width", &C::Width, &C::SetWidth);
    B.Int(L"Height", &C::Height, &C::SetHeight);
    B.Enum(L"Align", &C::Align, &C::SetAlign, alNone, AlignNames, L"TAlign");
    // Default 3 sets the bits of the first two listed names, akLeft and akTop.
    B.Set(L"Anchors", &C::Anchors, &C::SetAnchors, 3, {L"akLeft", L"akTop", L"akRight", L"akBottom"}, L"TAnchors");
    B.Str(L"Caption", &C::Caption, &C::SetCaption);
    // Color gives TPropInfo::NoDefault where the other Int properties give a number.
    B.Int(L"Color", &C::Color, &C::SetColor, TPropInfo::NoDefault, L"TColor");
    // The Parent* flags default to true, so a new control follows its parent's color, font, hints
    // and bidi mode.
    B.Bool(L"ParentColor", &C::ParentColor, &C::SetParentColor, true);
    B.Object(L"Font", &C::Font, &C::SetFont);
    B.Object(L"Constraints", &C::Constraints, &C::SetConstraints);
    B.Bool(L"ParentFont", &C::ParentFont, &C::SetParentFont, true);
    B.Bool(L"Visible", &C::Visible, &C::SetVisible, true);
    B.Bool(L"Enabled", &C::Enabled, &C::SetEnabled, true);
    // Cursor and DragCursor are integers of type TCursor, whose names come from the table
    // registered above. For example, "Cursor = crHandPoint" is read through CursorToInt.
    B.Int(L"Cursor", &C::Cursor, &C::SetCursor, crDefault, L"TCursor");
    B.Str(L"Hint", &C::Hint, &C::SetHint);
    B.Bool(L"ShowHint", &C::ShowHint, &C::SetShowHint, false);
    B.Bool(L"ParentShowHint", &C::ParentShowHint, &C::SetParentShowHint, true);
    B.Ref(L"PopupMenu", &C::PopupMenu, &C::SetPopupMenu);
    B.Enum(L"BiDiMode", &C::BiDiMode, &C::SetBiDiMode, bdLeftToRight,
           {L"bdLeftToRight", L"bdRightToLeft", L"bdRightToLeftNoAlign", L"bdRightToLeftReadingOnly"}, L"TBiDiMode");
    B.Bool(L"ParentBiDiMode", &C::ParentBiDiMode, &C::SetParentBiDiMode, true);
    B.Event(L"OnClick", &C::OnClick);
    B.Event(L"OnDblClick", &C::OnDblClick);
    B.Event(L"OnMouseDown", &C::OnMouseDown);
    B.Event(L"OnMouseUp", &C::OnMouseUp);
    B.Event(L"OnMouseMove", &C::OnMouseMove);
    B.Event(L"OnMouseEnter", &C::OnMouseEnter);
    B.Event(L"OnMouseLeave", &C::OnMouseLeave);
    B.Event(L"OnResize", &C::OnResize);
    B.Event(L"OnContextPopup", &C::OnContextPopup);
    B.Int(L"HelpContext", &C::HelpContext, &C::SetHelpContext, 0, L"THelpContext");
    B.Int(L"DragCursor", &C::DragCursor, &C::SetDragCursor, crDrag, L"TCursor");
    B.Enum(L"DragKind", &C::DragKind, &C::SetDragKind, dkDrag, {L"dkDrag", L"dkDock"}, L"TDragKind");
    B.Enum(L"DragMode", &C::DragMode, &C::SetDragMode, dmManual, {L"dmManual", L"dmAutomatic"}, L"TDragMode");
    B.Event(L"OnStartDrag", &C::OnStartDrag);
    B.Event(L"OnDragOver", &C::OnDragOver);
    B.Event(L"OnDragDrop", &C::OnDragDrop);
    B.Event(L"OnEndDrag", &C::OnEndDrag);
    B.Event(L"OnStartDock", &C::OnStartDock);
    B.Event(L"OnEndDock", &C::OnEndDock);
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TWinControl, TControl)
    B.Int(L"TabOrder", &C::TabOrder, &C::SetTabOrder, -1);
    B.Bool(L"TabStop", &C::TabStop, &C::SetTabStop, false);
    B.Bool(L"DoubleBuffered", &C::DoubleBuffered, &C::SetDoubleBuffered, false);
    B.Bool(L"ParentBackground", &C::ParentBackground, &C::SetParentBackground, false);
    B.Int(L"BorderWidth", &C::BorderWidth, &C::SetBorderWidth, 0);
    B.Bool(L"Ctl3D", &C::Ctl3D, &C::SetCtl3D, true);
    B.Bool(L"ParentCtl3D", &C::ParentCtl3D, &C::SetParentCtl3D, true);
    B.Event(L"OnEnter", &C::OnEnter);
    B.Event(L"OnExit", &C::OnExit);
    B.Event(L"OnKeyDown", &C::OnKeyDown);
    B.Event(L"OnKeyUp", &C::OnKeyUp);
    B.Event(L"OnKeyPress", &C::OnKeyPress);
    B.Event(L"OnMouseWheel", &C::OnMouseWheel);
    B.Enum(L"ImeMode", &C::ImeMode, &C::SetImeMode, imDontCare,
           {L"imDisable", L"imClose", L"imOpen", L"imDontCare", L"imSAlpha", L"imAlpha", L"imHira", L"imSKata",
            L"imKata", L"imChinese", L"imSHanguel", L"imHanguel"},
           L"TImeMode");
    B.Str(L"ImeName", &C::ImeName, &C::SetImeName);
    // Default 15 sets the bits of all four listed edges.
    B.Set(L"BevelEdges", &C::BevelEdges, &C::SetBevelEdges, 15, BevelEdgeNames, L"TBevelEdges");
    // BevelInner defaults to bvRaised and BevelOuter to bvLowered, over the same names.
    B.Enum(L"BevelInner", &C::BevelInner, &C::SetBevelInner, bvRaised, BevelCutNames, L"TBevelCut");
    B.Enum(L"BevelKind", &C::BevelKind, &C::SetBevelKind, bkNone, {L"bkNone", L"bkTile", L"bkSoft", L"bkFlat"},
           L"TBevelKind");
    B.Enum(L"BevelOuter", &C::BevelOuter, &C::SetBevelOuter, bvLowered, BevelCutNames, L"TBevelCut");
    B.Int(L"BevelWidth", &C::BevelWidth, &C::SetBevelWidth, 1, L"TBevelWidth");
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TGraphicControl, TControl)
KV_END_PUBLISHED

KV_BEGIN_PUBLISHED(TCustomControl, TWinControl)
KV_END_PUBLISHED
